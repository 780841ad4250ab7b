// The wizard's effects step: one of the user's clips plays in a windowless player, every frame
// composed with the item's crop and rotation and the chosen preset at its strength; the presets
// are browsed by category with thumbnails rendered in the background.
#include "src/start/ProjectWizard.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/effects/UpdaterCurrPresetPage.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/media/DecoderFactory.h"
#include "src/start/ProjectWizardHost.h"
#include "src/start/WizardEffectPreview.h"
#include "src/templateeditor/PresetBrowserParts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Unscaled cell size for the preset browser. The placeholder picture is fitted into ThumbHeight -
// 18 so that a caption line has room, and BrowserEffectsMouseMove measures captions against
// ThumbWidth, so a change here moves both.
constexpr int32_t ThumbWidth = 120;
constexpr int32_t ThumbHeight = 90;

// Bridge between the background thumbnail updater and the form. The updater works against the
// IPresetThumbnailHost interface and hands back finished pictures by index. The form owns this
// object through FThumbHost, and the object keeps just a reference to the form.
class TWizardThumbnailHost : public IPresetThumbnailHost
{
public:
    explicit TWizardThumbnailHost(TFormWizardProject &Form) : FForm(Form) {}
    QString PresetCategoryCaption() override { return FForm.BtnCategoryList->Caption(); }
    void StorePresetThumbnail(int32_t Index, const TBitmap32 &Thumbnail) override
    {
        // The same index addresses the image list and the browser, which is why both are cleared
        // together when a category is loaded.
        StorePresetThumbnailAt(*FForm.PrewImageList, FForm.BrowserEffects, Index, Thumbnail);
    }
    int32_t PresetFrameIndex() override { return -1; }

private:
    TFormWizardProject &FForm;
};

// Side of the square still in device pixels: 160 at scale 1.0, 240 at scale 1.5. The lower bound
// of 1 keeps a bitmap of this size from being empty.
int32_t PreviewSide()
{
    return std::max(1, int32_t(std::lround(160.0 * double(ScreenScale))));
}

// Fits Still into a Side x Side square with its shape kept.
void FitStill(TBitmap32 &Still, int32_t Side)
{
    // An empty bitmap has no proportions to keep, so it simply gets the square size. This is how a
    // photo or frame that could not be read still ends up with a usable still.
    if (Still.Empty())
        Still.SetSize(Side, Side);
    else
        ResizeBitmap32(&Still, Side, Side, true);
}

} // namespace

// Builds the controls of the step once, then the timers and the player, and fills the categories
// last. Pages[PageEffects] and ManagerEffects must exist before the call. The controls are created
// with the form as owner and are freed with it, so the raw pointers in the class must not be
// deleted.
void TFormWizardProject::BuildEffectsPage()
{
    // This path also serves as the identity of the "no effect" entry: sorting, captions and
    // selection compare against it.
    FNameNoEffects = ProgramFolder + QStringLiteral("Data/Presets/No_Effects.eff");
    PrewImageList = std::make_unique<TBitmap32List>();
    FThumbHost = std::make_unique<TWizardThumbnailHost>(*this);
    FPaintBitMap = std::make_unique<TBitmap32>();
    FPageBitmap = std::make_unique<TBitmap32>();
    TPanel *page = Pages[PageEffects];

    const auto button = [&](TWinControl *Parent, const char *Name, const QString &Caption, int32_t X,
                            int32_t Y, int32_t W) {
        auto *b = new TButton(this);
        // As in the VCL, giving a control a name can also change its caption, so the caption is
        // set after the name.
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(Parent);
        b->SetCaption(Caption);
        b->SetBounds(X, Y, W, 26);
        return b;
    };
    const auto toggle = [&](TWinControl *Parent, const char *Name, const QString &Caption, int32_t X,
                            int32_t Y, int32_t W, int32_t Group) {
        auto *b = new TSpeedButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(Parent);
        b->SetCaption(Caption);
        b->SetBounds(X, Y, W, 26);
        // A speed button stays pressed only when it belongs to a nonzero group, and AllowAllUp
        // lets the sole button of a group be released again. Play and mute get different groups so
        // that pressing one does not release the other.
        b->SetGroupIndex(Group);
        b->SetAllowAllUp(true);
        return b;
    };

    // Category selector and browser on the left.
    BtnBackCategory = button(page, "BtnBackCategory", QStringLiteral("<"), 16, 4, 28);
    BtnCategoryList = button(page, "BtnCategoryList", QString(), 48, 4, 220);
    BtnNextCategory = button(page, "BtnNextCategory", QStringLiteral(">"), 272, 4, 28);
    BtnBackCategory->OnClick = [this](TObject *Sender) { BtnBackCategoryClick(Sender); };
    BtnNextCategory->OnClick = [this](TObject *Sender) { BtnNextCategoryClick(Sender); };
    BtnCategoryList->OnClick = [this](TObject *) {
        // With no categories there is nothing to choose, so no empty menu pops up. Otherwise the
        // menu opens at the button's lower left corner.
        if (PopupMenuPresetCategoryes->Items()->Count() == 0)
            return;
        const TPoint at = BtnCategoryList->ClientToScreen({0, BtnCategoryList->Height()});
        PopupMenuPresetCategoryes->Popup(at.X, at.Y);
    };
    PopupMenuPresetCategoryes = new TPopupMenu(this);
    PopupMenuPresetCategoryes->SetName(QStringLiteral("PopupMenuPresetCategoryes"));
    // The list box stays hidden: it holds the raw category names and the current row, while the
    // user sees the button and the menu. PresetCategoryMenuClick keeps the three in step.
    ListBoxPresetCategoryesList = new TListBox(this);
    ListBoxPresetCategoryesList->SetName(QStringLiteral("ListBoxPresetCategoryesList"));
    ListBoxPresetCategoryesList->SetParent(page);
    ListBoxPresetCategoryesList->SetVisible(false);

    BrowserEffects = new TImageEnMView(this);
    BrowserEffects->SetName(QStringLiteral("BrowserEffects"));
    BrowserEffects->SetParent(page);
    BrowserEffects->SetBounds(16, 36, 290, 330);
    BrowserEffects->SetThumbWidth(ThumbWidth);
    BrowserEffects->SetThumbHeight(ThumbHeight);
    BrowserEffects->SetVertBorder(4);
    BrowserEffects->SetHorizBorder(8);
    BrowserEffects->SetSelectionWidth(3);
    BrowserEffects->SetTextHeight(16);
    BrowserEffects->SetCaptionKeepsEnd(false); // preset names read from their start
    BrowserEffects->SetThumbnailsBackground(TColor(0xF8F8F8));
    BrowserEffects->SetGridWidth(2);
    BrowserEffects->OnImageSelect = [this](TObject *, int32_t Index) { BrowserEffectsImageSelect(Index); };
    // A press chooses the preset at once (the browser selects on mouse down).
    BrowserEffects->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        BrowserEffects->SetTag(0);
    };
    BrowserEffects->OnImageDraw2 = [this](TObject *, int32_t Index, int32_t Left, int32_t Top, const TRect &,
                                          TCanvas *Canvas) {
        BrowserEffectsImageDraw2(Index, Left, Top, Canvas);
    };
    BrowserEffects->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        BrowserEffectsMouseMove(X, Y);
    };
    BrowserEffects->SetShowHint(true);
    // The mark is made once at 24 units times the screen scale, for example 36 pixels at 1.5, and
    // reused for each waiting thumbnail.
    FPendingMark = WizardPendingMark(int32_t(std::lround(24.0 * double(ScreenScale))));

    // Strength under the browser.
    PosBarPresetVal = new TPosbar(this);
    PosBarPresetVal->SetName(QStringLiteral("PosBarPresetVal"));
    PosBarPresetVal->SetParent(page);
    PosBarPresetVal->SetBounds(16, 378, 160, 20);
    PosBarPresetVal->SetMin(0);
    PosBarPresetVal->SetMax(100);
    PosBarPresetVal->SetPosition(100);
    // One handler serves the start, the movement and the end of a drag, so the label, the
    // manager's strength and the picture follow the bar in all three phases.
    const PosBar::TPositionEvent strength = [this](TObject *Sender, TMovingState, int64_t) {
        PosBarPresetValChangePosMoving(Sender);
    };
    PosBarPresetVal->OnChangePosBegin = strength;
    PosBarPresetVal->OnChangePosMoving = strength;
    PosBarPresetVal->OnChangePosEnd = strength;
    LabelPresetVal = new TLabel(this);
    LabelPresetVal->SetName(QStringLiteral("LabelPresetVal"));
    LabelPresetVal->SetParent(page);
    LabelPresetVal->SetCaption(QStringLiteral("100%"));
    LabelPresetVal->SetBounds(182, 380, 44, 18);
    SpeedButtonEffectClear =
        button(page, "SpeedButtonEffectClear", QString::fromUtf16(u"Сбросить"), 226, 375, 80);
    SpeedButtonEffectClear->SetEnabled(false);
    SpeedButtonEffectClear->OnClick = [this](TObject *Sender) { SpeedButtonEffectClearClick(Sender); };

    // The player on the right: the picture at 16:9 over its bottom bar.
    PanelPlayer = new TPanel(this);
    PanelPlayer->SetName(QStringLiteral("PanelPlayer"));
    PanelPlayer->SetParent(page);
    PanelPlayer->SetBevelOuter(bvNone);
    PanelPlayer->SetShowCaption(false);
    PanelPlayer->SetColor(TColor(0x202020));
    PanelPlayer->SetBounds(320, 36, 424, 280);
    PanelVYQ = new TPanel(this);
    PanelVYQ->SetName(QStringLiteral("PanelVYQ"));
    PanelVYQ->SetParent(PanelPlayer);
    PanelVYQ->SetBevelOuter(bvNone);
    PanelVYQ->SetShowCaption(false);
    PanelVYQ->SetColor(clBlack);
    // 424 / 16 * 9 is 238.5, which rounds to 239; the rest of the 280 high player panel stays free
    // below the picture.
    PanelVYQ->SetBounds(0, 0, 424, int32_t(std::lround(424 / 16.0 * 9)));
    VyqProjectView = new TImage(this);
    VyqProjectView->SetName(QStringLiteral("VyqProjectView"));
    VyqProjectView->SetParent(PanelVYQ);
    LabelWait = new TLabel(this);
    LabelWait->SetName(QStringLiteral("LabelWait"));
    LabelWait->SetParent(PanelVYQ);
    LabelWait->SetCaption(QString::fromUtf16(u"Подождите..."));
    LabelWait->SetBounds(170, 110, 100, 18);
    LabelWait->SetVisible(false);
    // Needs both PanelVYQ and VyqProjectView, so it comes after they are created.
    RealignPreviewView();

    ProgressBar = new TPosbar(this);
    ProgressBar->SetName(QStringLiteral("ProgressBar"));
    ProgressBar->SetParent(page);
    ProgressBar->SetBounds(320, 320, 424, 16);
    // The bar counts milliseconds and the player microseconds, hence the factor 1000 in the seeks:
    // bar position 1500 becomes 1500000. While the bar moves, seeks are delayed ones; the end of
    // the drag makes an immediate one.
    ProgressBar->OnChangePosBegin = [this](TObject *, TMovingState, int64_t P) {
        ProgressBarChangePosBegin(int32_t(P));
    };
    ProgressBar->OnChangePosMoving = [this](TObject *, TMovingState, int64_t P) {
        SeekPreview(P * 1000, false);
    };
    ProgressBar->OnChangePosEnd = [this](TObject *, TMovingState, int64_t P) {
        ProgressBarChangePosEnd(int32_t(P));
    };
    LabelTime = new TLabel(this);
    LabelTime->SetName(QStringLiteral("LabelTime"));
    LabelTime->SetParent(page);
    LabelTime->SetCaption(QStringLiteral("00:00:00.000"));
    LabelTime->SetBounds(320, 344, 100, 18);
    ButtonBackStep = button(page, "ButtonBackStep", QStringLiteral("|<"), 462, 340, 40);
    ButtonPlay = toggle(page, "ButtonPlay", QString::fromUtf16(u"Пуск"), 506, 340, 64, 1);
    ButtonNextStep = button(page, "ButtonNextStep", QStringLiteral(">|"), 574, 340, 40);
    ButtonPlayerMute = toggle(page, "ButtonPlayerMute", QString::fromUtf16(u"Звук"), 680, 340, 64, 2);
    ButtonPlay->OnClick = [this](TObject *Sender) { ButtonPlayClick(Sender); };
    ButtonBackStep->OnClick = [this](TObject *Sender) { ButtonBackStepClick(Sender); };
    ButtonNextStep->OnClick = [this](TObject *Sender) { ButtonNextStepClick(Sender); };
    ButtonPlayerMute->OnClick = [this](TObject *Sender) { ButtonPlayerMuteClick(Sender); };

    TimerView = new TTimer(this);
    TimerView->SetName(QStringLiteral("TimerView"));
    TimerView->SetEnabled(false);
    // Just a starting value: TimerViewTimer sets its own interval on each tick that gets that far,
    // 20 ms while a video plays and 100 ms otherwise.
    TimerView->SetInterval(33);
    TimerView->SetOnTimer([this](TObject *Sender) { TimerViewTimer(Sender); });
    TimerSeek = new TTimer(this);
    TimerSeek->SetName(QStringLiteral("TimerSeek"));
    TimerSeek->SetEnabled(false);
    // The delay that merges the seeks of a drag, and also the retry period while the player is
    // busy with an earlier seek.
    TimerSeek->SetInterval(100);
    TimerSeek->SetOnTimer([this](TObject *Sender) { TimerSeekTimer(Sender); });
    TimerPlayPhoto = new TTimer(this);
    TimerPlayPhoto->SetName(QStringLiteral("TimerPlayPhoto"));
    TimerPlayPhoto->SetEnabled(false);
    TimerPlayPhoto->SetInterval(20);
    TimerPlayPhoto->SetOnTimer([this](TObject *Sender) { TimerPlayPhotoTimer(Sender); });

    FFPlayer = std::make_unique<TFFPlayer>();
    // The handlers below change labels, buttons and timers directly, so they have to run in the
    // main thread.
    FFPlayer->SetTriggerEventInMainThread(true);
    FFPlayer->SetOnFileOpen([this](TObject *, int64_t Duration, int32_t, int32_t, int32_t &, int32_t &) {
        FFPlayerFileOpen(Duration);
    });
    FFPlayer->SetOnPosition([this](TObject *, int64_t Pts) { FFPlayerPosition(Pts); });
    // The header only forward-declares the player, so the state travels as a plain integer and
    // FFPlayerState casts it back to TPlayState.
    FFPlayer->SetOnPlayState([this](TObject *, TPlayState State) { FFPlayerState(int32_t(State)); });

    LoadPresetCategories();
}

// The item being previewed, or null when the index is unset or no longer fits the list. The
// pointer goes into the FileItems vector, so it must not be kept across a change to that list.
const TWizardFileItem *TFormWizardProject::PreviewItem() const
{
    if (FPeviewClipIndex < 0 || FPeviewClipIndex >= int32_t(FileItems.size()))
        return nullptr;
    return &FileItems[size_t(FPeviewClipIndex)];
}

bool TFormWizardProject::PreviewIsVideo() const
{
    const TWizardFileItem *item = PreviewItem();
    return item != nullptr && item->IsVideoFile;
}

// True only for a video that has a play state, is not paused and is in psPlay or psResume. A photo
// "plays" through TimerPlayPhoto instead, so code that cares about both kinds tests that timer as
// well.
bool TFormWizardProject::PlayerPlaying() const
{
    return PreviewIsVideo() && FFPlayer->HasPlayState() && !FFPlayer->Paused() &&
           (FFPlayer->PlayState() == psPlay || FFPlayer->PlayState() == psResume);
}

// The list keeps the stored category names, and the host turns each into the text to show. Presets
// are not loaded here; that happens in ListBoxPresetCategoryesListClick.
void TFormWizardProject::LoadPresetCategories()
{
    const auto caption = [this](int32_t Row) {
        return FHost.EffectsCategoryName(ListBoxPresetCategoryesList->Items().Strings(Row));
    };
    presetbrowser::FillCategories(*ManagerEffects, *ListBoxPresetCategoryesList, *PopupMenuPresetCategoryes,
                                  this, caption, [this](int32_t Row) { PresetCategoryMenuClick(Row); });
    if (ListBoxPresetCategoryesList->Items().Count() > 0)
        BtnCategoryList->SetCaption(caption(0));
}

// Chooses the clip to preview and readies two things from it: the running preview and
// FVideoPreview, the still from which preset thumbnails are rendered. The first video wins,
// otherwise the first item: photo, video, photo gives index 1. The path then splits into the same
// file as before, a new video, or a new photo.
void TFormWizardProject::PrepareEffectPreview()
{
    if (FileItems.empty())
        return;
    const int32_t side = PreviewSide();
    // Until this bitmap exists, loading a category and starting the thumbnail updater both return
    // without doing anything.
    if (!FVideoPreview)
        FVideoPreview = std::make_unique<TBitmap32>(side, side);
    int32_t index = 0;
    for (size_t i = 0; i < FileItems.size(); ++i)
        if (FileItems[i].IsVideoFile) {
            index = int32_t(i);
            break;
        }
    FPeviewClipIndex = index;
    const TWizardFileItem &item = FileItems[size_t(index)];
    // Same clip as last time: the opened player and the still are kept, and the preview just goes
    // back to the start of the cut.
    if (item.FileName == FPreviewFileName) {
        SeekPreview(item.CutBegin * 1000, true);
        TimerView->SetEnabled(true);
        return;
    }
    FPreviewFileName = item.FileName;
    // The minimum drops to 0 first and is raised last, so it does not pass the maximum on the way.
    // Going from 0..5000 to a cut at 60000 of length 10000, the steps are 0..5000, 0..70000,
    // 60000..70000.
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(item.CutBegin + item.Duration);
    ProgressBar->SetMin(item.CutBegin);
    ProgressBar->SetPosition(ProgressBar->Min());
    LabelTime->SetCaption(WizardPlayerTime(0));
    if (item.IsVideoFile) {
        // No drawing while the player changes files; FFPlayerFileOpen switches the timer on again.
        TimerView->SetEnabled(false);
        OpenPreviewVideo(item.FileName);
        // Starts from a plain square, so a frame that cannot be decoded does not leave the
        // previous clip's picture behind. The still is decoded separately from the player, at the
        // start of the cut.
        FVideoPreview->SetSize(side, side);
        try {
            std::unique_ptr<TBitmap32> frame;
            if (DecodeFrameToBitmap(item.FileName, item.CutBegin * 1000, frame, QString()) && frame) {
                // Relies on DARInfo, which OpenPreviewVideo has just read from the stream, so the
                // file must be opened before this. The frame is brought to its display shape
                // first, and crop and rotation are applied to that.
                const TPoint shown = WizardDisplaySize(frame->Width(), frame->Height(), DARInfo);
                if (shown.Y != frame->Height() && shown.Y > 0)
                    ResizeBitmap32(frame.get(), shown.X, shown.Y, false);
                CropAndRotateBitmap(*frame, item.CropInfo, item.RotateAngle);
                FVideoPreview->Assign(*frame);
            }
        } catch (...) {
            // A still that fails is logged and replaced by the plain square; the user gets no
            // message and the step remains usable.
            LogSwallowedException("TFormWizardProject.PrepareEffectPreview");
            FVideoPreview->SetSize(side, side);
        }
        FitStill(*FVideoPreview, side);
        return;
    }
    // When a photo follows a video, the player is stopped so that the old clip does not go on
    // behind the photo.
    if (FFPlayer->HasPlayState())
        FFPlayer->Stop(true);
    DARInfo = {1, 1};
    // A photo has no frame rate of its own. 40 ms means 25 steps a second, and the step buttons
    // read this value from the manager.
    ManagerEffects->FFrameDuration = 40;
    FFrameDuration = 40;
    FVideoPreview->SetSize(side, side);
    try {
        QImage photo(item.FileName);
        if (!photo.isNull()) {
            photo = photo.convertToFormat(QImage::Format_ARGB32);
            // The photo is fitted to the panel's width and its height follows: 1696x1200 in a
            // panel 424 wide becomes 424x300. Small photos are enlarged the same way. The lower
            // bounds keep very flat pictures from getting a height of 0.
            const int32_t w = std::max(1, PanelPlayer->Width());
            const int32_t h = std::max(1, int32_t(double(w) / photo.width() * photo.height()));
            const QImage scaled = photo.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            FPaintBitMap->SetSize(scaled.width(), scaled.height());
            // Copied row by row because the two bitmaps need not share a row layout; both hold 32
            // bits per pixel, which the cast depends on.
            for (int32_t y = 0; y < scaled.height(); ++y)
                std::copy_n(reinterpret_cast<const TColor32 *>(scaled.constScanLine(y)), scaled.width(),
                            FPaintBitMap->ScanLine(y));
            // The two bitmaps differ on purpose. FPaintBitMap stays uncropped, as TimerViewTimer
            // passes it to the composition together with the item's crop and rotation.
            // FVideoPreview gets both applied here, since the thumbnails are made from it as it
            // is.
            FVideoPreview->Assign(*FPaintBitMap);
            CropAndRotateBitmap(*FVideoPreview, item.CropInfo, item.RotateAngle);
        } else {
            // An unreadable photo empties the source, so the previous photo is not drawn in its
            // place.
            FPaintBitMap->SetSize(0, 0);
        }
    } catch (...) {
        LogSwallowedException("TFormWizardProject.PrepareEffectPreview");
        FVideoPreview->SetSize(side, side);
    }
    FitStill(*FVideoPreview, side);
    // No frames arrive for a photo, so the first drawing has to be requested explicitly.
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
    ButtonPlayerMute->SetEnabled(false);
}

// Replaces the file in the player. FPeviewClipIndex and FPreviewFileName must already be set: the
// range comes from PreviewItem, and UpdatePreviewFilters looks at the stored name, not at the
// parameter. Filters, audio device and mute state are set before Open so that they apply from the
// start.
void TFormWizardProject::OpenPreviewVideo(const QString &FileName)
{
    // Both timers use the player, so they are stopped before the running seek is aborted and the
    // old file is closed.
    TimerView->SetEnabled(false);
    TimerSeek->SetEnabled(false);
    FFPlayer->SeekAbort();
    FFPlayer->Stop(true);
    FFPlayer->SetBackColor(PanelPlayer->Color());
    UpdatePreviewFilters();
    FFPlayer->InitSDL();
    FFPlayer->SetAudioDevice(QString());
    FFPlayer->SetMute(ButtonPlayerMute->Down());
    const bool opened = FFPlayer->Open(FileName, nullptr, true);
    // The bar and the transport buttons follow the result. After a failure they are disabled, the
    // player's own message is shown, and the stream is not queried.
    ProgressBar->SetEnabled(opened);
    ButtonPlay->SetEnabled(opened);
    ButtonBackStep->SetEnabled(opened);
    ButtonNextStep->SetEnabled(opened);
    if (!opened) {
        ShowMessageBox(FFPlayer->LastErrMsg(), MB_OK);
        return;
    }
    const TWizardFileItem *item = PreviewItem();
    const int64_t begin = item != nullptr ? item->CutBegin : 0;
    ProgressBar->SetMin(0);
    ProgressBar->SetMax(begin + (item != nullptr ? item->Duration : 0));
    ProgressBar->SetMin(begin);
    // Defaults for streams that report no usable aspect or frame rate; the checks for positive
    // values below also keep zeros out of the divisions.
    DARInfo = {1, 1};
    FFrameDuration = 40.0;
    if (TFFDecoder *decoder = FFPlayer->Decoder()) {
        const TVideoStreamInfo info = GetFFDecoderVideoStreamInfo(decoder, nullptr);
        if (info.DAR.num > 0 && info.DAR.den > 0)
            DARInfo = {info.DAR.num, info.DAR.den};
        // Milliseconds per frame: 30000/1001 gives about 33.37. The fraction stays in
        // FFrameDuration, where the back step needs it, while the manager receives the whole
        // number 33.
        if (info.FrameRate.num > 0 && info.FrameRate.den > 0)
            FFrameDuration = 1000.0 / (double(info.FrameRate.num) / info.FrameRate.den);
    }
    ManagerEffects->FFrameDuration = int64_t(FFrameDuration);
    // A cut that begins at the start of the file needs no seek.
    if (begin > 0)
        SeekPreview(begin * 1000, true);
}

void TFormWizardProject::UpdatePreviewFilters()
{
    // These hue values change nothing: no added brightness, saturation factor 1, no hue shift.
    // Deinterlacing is appended when the host asks for it, except for files with the suffix MP3 in
    // either letter case.
    QString filters = QStringLiteral(" hue=b=0.00:s=1.00:H=0.00");
    if (FHost.Deinterlacing() && QFileInfo(FPreviewFileName).suffix().toUpper() != QLatin1String("MP3"))
        filters += QStringLiteral(", yadif");
    FFPlayer->SetVideoFilters(filters);
}

// Common entry for moving the preview; TimeUs is in microseconds. A photo just needs a redraw. For
// a video the target goes into FSeekPosition and TimerSeek carries it out. Because each delayed
// call restarts the 100 ms wait, targets of 2000, 2100 and 2200 ms in quick succession end in one
// seek to 2200.
void TFormWizardProject::SeekPreview(int64_t TimeUs, bool Immediate)
{
    ShowPlayerTime(TimeUs / 1000);
    LabelWait->SetVisible(false);
    if (PreviewIsVideo()) {
        FSeekPosition = TimeUs;
        TimerSeek->SetEnabled(false);
        if (!Immediate) {
            TimerSeek->SetEnabled(true);
            return;
        }
        // An immediate seek first ends the running one and waits for it, in at most 200 rounds of
        // up to 10 ms, about two seconds. CheckSynchronize keeps running calls queued for the main
        // thread meanwhile.
        FFPlayer->SeekAbort();
        // Bounded: a seek the player never ends must not hang the window.
        for (int32_t i = 0; i < 200 && FFPlayer->IsSeeking(); ++i)
            CheckSynchronize(10);
        // The timer is enabled before its handler is called directly: if the player is still busy,
        // the handler returns early and the timer tries again later. On success the handler
        // switches it off.
        TimerSeek->SetEnabled(true);
        TimerSeekTimer(TimerSeek);
        return;
    }
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
}

// Passes the latest FSeekPosition to the player once the player is free. While this timer is
// enabled, FFPlayerPosition ignores reported positions, so an old one cannot pull the bar back
// from the requested place.
void TFormWizardProject::TimerSeekTimer(TObject *)
{
    if (FFPlayer->IsSeeking())
        return;
    TimerSeek->SetEnabled(false);
    if (FFPlayer->HasPlayState())
        FFPlayer->Seek(FSeekPosition, {}, false);
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
}

void TFormWizardProject::ShowPlayerTime(int64_t Ms)
{
    LabelTime->SetCaption(WizardPlayerTime(Ms));
}

// Holds playback for the length of a drag. FBarDragging stops position events of a paused player
// from moving the bar under the mouse.
void TFormWizardProject::ProgressBarChangePosBegin(int32_t Position)
{
    FBarDragging = true;
    if (PlayerPlaying() || ButtonPlay->Down() || TimerPlayPhoto->Enabled()) {
        // Set before Pause, because FFPlayerState ignores state changes while this flag is on. The
        // play button therefore stays down during the drag, and the release knows that it has to
        // resume.
        FResumeAfter = true;
        if (PlayerPlaying())
            FFPlayer->Pause();
        TimerPlayPhoto->SetEnabled(false);
    }
    SeekPreview(int64_t(Position) * 1000, false);
}

// Seeks to the exact release point without the delay, then resumes if the start of the drag had
// interrupted playback.
void TFormWizardProject::ProgressBarChangePosEnd(int32_t Position)
{
    SeekPreview(int64_t(Position) * 1000, true);
    FBarDragging = false;
    if (!FResumeAfter)
        return;
    // Cleared before Resume so that the player's state events reach the buttons again.
    FResumeAfter = false;
    if (PlayerPlaying() || TimerPlayPhoto->Enabled())
        return;
    if (PreviewIsVideo())
        FFPlayer->Resume();
    else
        TimerPlayPhoto->SetEnabled(true);
    ButtonPlay->SetDown(true);
}

void TFormWizardProject::FFPlayerFileOpen(int64_t DurationUs)
{
    (void)DurationUs;
    // The cut's range set by OpenPreviewVideo stays: playback is held inside it.
    TimerView->SetTag(3);
    // The tag of 3 asks TimerViewTimer for forced drawings, one per counted tick, so the opened
    // clip appears even though nothing is playing or requesting a redraw.
    TimerView->SetEnabled(true);
    const TFFDecoder *decoder = FFPlayer->Decoder();
    // Mute is offered only when the opened file has an audio stream.
    ButtonPlayerMute->SetEnabled(decoder != nullptr && FFPlayer->Decoder()->AudioStreamCount() > 0);
}

// Follows the player and keeps it inside the cut; PositionUs is in microseconds. With a cut at
// 5000 lasting 10000, a position of 8000000 puts the bar at 8000 and shows 3000 in the label. From
// 15000 on, playback pauses and returns to 5000.
void TFormWizardProject::FFPlayerPosition(int64_t PositionUs)
{
    // With a seek pending, the reported position is still the old one.
    if (FClose || TimerSeek->Tag() == 1 || TimerSeek->Enabled())
        return;
    const TWizardFileItem *item = PreviewItem();
    if (item == nullptr || !item->IsVideoFile)
        return;
    FUpdatePosition = true;
    const int64_t b = item->CutBegin, e = item->CutBegin + item->Duration, p = PositionUs / 1000;
    ShowPlayerTime(std::min(std::max<int64_t>(p, 0), e) - b);
    // Moves the bar after a frame step or a seek while paused, unless the user is holding it.
    if (FFPlayer->Paused() && PositionUs >= 0 && !FBarDragging)
        ProgressBar->SetPosition(std::clamp(p, b, e));
    if (PlayerPlaying()) {
        if (p >= e) {
            FFPlayer->Pause();
            ButtonPlay->SetDown(false);
            SeekPreview(b * 1000, true);
        } else {
            ProgressBar->SetPosition(std::clamp(p, b, e));
        }
    }
    FUpdatePosition = true;
}

// Carries the player's state over to the buttons. Pauses made for a drag are skipped through
// FResumeAfter, since the user still considers the clip to be playing.
void TFormWizardProject::FFPlayerState(int32_t State)
{
    if (FResumeAfter || FClose)
        return;
    try {
        switch (TPlayState(State)) {
        case psPlay:
        case psResume:
            ButtonPlay->SetDown(true);
            FFPlayer->SetMute(ButtonPlayerMute->Down());
            break;
        case psPause:
            ButtonPlay->SetDown(!FFPlayer->Paused());
            break;
        case psStop:
            ButtonPlay->SetDown(false);
            break;
        // At the end of the file the player is paused and sent back to the start of the cut. The
        // next-frame button stays disabled until ButtonPlayClick resumes playback.
        case psEnd: {
            ButtonPlay->SetDown(false);
            ButtonNextStep->SetEnabled(false);
            FFPlayer->Pause();
            const TWizardFileItem *item = PreviewItem();
            SeekPreview((item != nullptr ? item->CutBegin : 0) * 1000, false);
            break;
        }
        default:
            break;
        }
    } catch (...) {
        LogSwallowedException("TFormWizardProject.FFPlayerState");
    }
}

// Playback of a photo: the bar advances by the timer's own interval, so 20 ms of bar time pass per
// tick and effects that depend on time can run. With a maximum of 5000, position 4960 moves to
// 4980, and the next tick returns to the minimum and stops.
void TFormWizardProject::TimerPlayPhotoTimer(TObject *)
{
    const int64_t interval = TimerPlayPhoto->Interval();
    if (ProgressBar->Max() - ProgressBar->Position() > interval) {
        ProgressBar->SetPosition(ProgressBar->Position() + interval);
    } else {
        ProgressBar->SetPosition(ProgressBar->Min());
        TimerPlayPhoto->SetEnabled(false);
        ButtonPlay->SetDown(false);
    }
    ShowPlayerTime(ProgressBar->Position());
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
}

// Draws the preview: takes the current video frame or the stored photo, composes it with the
// item's crop and rotation and the effects, and shows the page. Other methods don't draw; they set
// FUpdatePosition and enable this timer. While idle it keeps ticking at the slower rate and skips
// the composition.
void TFormWizardProject::TimerViewTimer(TObject *)
{
    if (AppClosing)
        return;
    const TWizardFileItem *item = PreviewItem();
    if (item == nullptr)
        return;
    if (FClose) {
        TimerView->SetEnabled(false);
        return;
    }
    if (TimerSeek->Tag() == 1 || FFPlayer->IsSeeking())
        return;
    const bool video = item->IsVideoFile;
    const bool playing = PlayerPlaying();
    TimerView->SetInterval(playing ? 20 : 100);
    // Guards against a tick arriving while an earlier one is still composing; such a tick is
    // dropped.
    if (FStartPaint)
        return;
    FStartPaint = true;
    const bool enabled = TimerView->Enabled();
    try {
        TBitmap32 work;
        bool draw = true;
        if (video) {
            int64_t pts = 0;
            // Without a frame, FUpdatePosition stays set, so the requested drawing is made up for
            // on a later tick.
            if (!FFPlayer->CopyCurrentFrame(work, pts) || work.Width() == 0) {
                // No picture yet: two more tries.
                TimerView->SetTag(2);
                draw = false;
            } else {
                // The effects take their time in milliseconds from here. For a photo the bar's
                // position plays that part.
                ManagerEffects->FCurrentPTS = FFPlayer->CurrentPTS() / 1000;
            }
        } else {
            ManagerEffects->FCurrentPTS = ProgressBar->Position();
        }
        if (draw && (playing || TimerPlayPhoto->Enabled() || FUpdatePosition || TimerView->Tag() > 0)) {
            // Cleared before composing, so a request that comes in during the work is kept for the
            // next tick.
            FUpdatePosition = false;
            // The composition gets a copy, which leaves the loaded photo intact for the next
            // drawing.
            if (!video)
                work.Assign(*FPaintBitMap);
            ComposeWizardPreview(work, video, DARInfo, *item, ManagerEffects.get(),
                                 std::max(1, VyqProjectView->Width()), FRatio, *FPageBitmap);
            // The view gets its own copy of the pixels because FPageBitmap is reused on the next
            // drawing.
            VyqProjectView->SetPicture(std::as_const(*FPageBitmap).Image().copy());
        }
    } catch (...) {
        LogSwallowedException("TFormWizardProject.TimerViewTimer");
    }
    TimerView->SetEnabled(enabled);
    FStartPaint = false;
    // Counts down the forced drawings: 3, 2, 1, 0. A tick without a frame sets the tag to 2, which
    // becomes 1 here, so the following tick still tries to draw.
    if (TimerView->Tag() > 0)
        TimerView->SetTag(TimerView->Tag() - 1);
}

// Fits the view into its panel for the ratio in FRatio, so it is needed again after either one
// changes. It only flags the redraw; the next TimerView tick carries it out.
void TFormWizardProject::RealignPreviewView()
{
    const TRect r = WizardPreviewViewRect({PanelVYQ->ClientWidth(), PanelVYQ->ClientHeight()}, FRatio);
    VyqProjectView->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    VyqProjectView->SetVisible(true);
    FUpdatePosition = true;
}

// Returns the step to no effects. The category list is loaded only while this step is showing; the
// manager is cleared in either case.
void TFormWizardProject::ResetEffectSelection()
{
    if (FStep == PageEffects) {
        ListBoxPresetCategoryesListClick(ListBoxPresetCategoryesList);
        try {
            // Focusing a control that cannot take the focus raises an error in the VCL, so this is
            // tested first. A failure is logged and the reset goes on.
            if (BrowserEffects->CanFocus())
                BrowserEffects->SetFocus();
        } catch (...) {
            LogSwallowedException("TFormWizardProject.ResetEffectSelection");
        }
    }
    ManagerEffects->ClearEffects();
    // Read after clearing, so the bar and label show the strength the manager now holds.
    PosBarPresetVal->SetPosition(ManagerEffects->Alpha());
    LabelPresetVal->SetCaption(QString::number(PosBarPresetVal->Position()) + u'%');
}

// Toggles playback. A photo switches its timer; a video goes by the player's Paused state and does
// nothing until a file has a play state.
void TFormWizardProject::ButtonPlayClick(TObject *)
{
    const TWizardFileItem *item = PreviewItem();
    if (item == nullptr)
        return;
    if (!item->IsVideoFile) {
        TimerPlayPhoto->SetEnabled(!TimerPlayPhoto->Enabled());
        ButtonPlay->SetDown(TimerPlayPhoto->Enabled());
        return;
    }
    if (!FFPlayer->HasPlayState())
        return;
    if (FFPlayer->Paused()) {
        // Drops a resume left over from a drag, so that FFPlayerState does not ignore the coming
        // events.
        FResumeAfter = false;
        ButtonPlay->SetDown(true);
        ButtonNextStep->SetEnabled(true);
        FFPlayer->Resume();
        TimerView->SetEnabled(true);
        return;
    }
    FFPlayer->Pause();
    ButtonPlay->SetDown(false);
    // On pause the bar is set from the player's current time rather than left at the last reported
    // position.
    if (TimerSeek->Tag() != 1)
        ProgressBar->SetPosition(
            std::clamp<int64_t>(FFPlayer->CurrentPTS() / 1000, 0, item->CutBegin + item->Duration));
}

// Goes back one frame by finding the current frame number and returning to the start of the one
// before. With 40 ms frames, position 1000 is frame 25 and becomes 960. A video does not go below
// the start of its cut, a photo not below 0.
void TFormWizardProject::ButtonBackStepClick(TObject *)
{
    const TWizardFileItem *item = PreviewItem();
    if (item == nullptr)
        return;
    int64_t position;
    if (item->IsVideoFile) {
        const int64_t n = int64_t(double(ProgressBar->Position()) / FFrameDuration);
        position = std::max<int64_t>(int64_t(double(n - 1) * FFrameDuration), item->CutBegin);
        ProgressBar->SetPosition(position);
        SeekPreview(position * 1000, true);
    } else {
        // The lower bound of 1 avoids dividing by zero when the frame duration was truncated to 0.
        // Whole division also lines the position up with the frame grid: 1010 with step 40 gives
        // (25 - 1) * 40 = 960.
        const int64_t step = std::max<int64_t>(ManagerEffects->FFrameDuration, 1);
        position = std::max<int64_t>((ProgressBar->Position() / step - 1) * step, 0);
        ProgressBar->SetPosition(position);
    }
    // For a photo this call shows the new time and requests the drawing. For a video it places the
    // same target on TimerSeek once more.
    SeekPreview(ProgressBar->Position() * 1000, false);
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
}

// A video is stepped by the player itself while it is before the end of the cut, and the bar
// follows through FFPlayerPosition. A photo moves to the next multiple of the frame duration: 1010
// with step 40 becomes 1040.
void TFormWizardProject::ButtonNextStepClick(TObject *)
{
    const TWizardFileItem *item = PreviewItem();
    if (item == nullptr)
        return;
    if (item->IsVideoFile) {
        if (FFPlayer->HasPlayState() && FFPlayer->CurrentPTS() / 1000 < item->CutBegin + item->Duration) {
            FFPlayer->StepToNextFrame();
            ButtonPlay->SetDown(false);
        }
    } else {
        const int64_t step = std::max<int64_t>(ManagerEffects->FFrameDuration, 1);
        ProgressBar->SetPosition((ProgressBar->Position() / step + 1) * step);
        ShowPlayerTime(ProgressBar->Position());
    }
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
}

void TFormWizardProject::ButtonPlayerMuteClick(TObject *)
{
    // The button's own state is the mute flag.
    const bool muted = ButtonPlayerMute->Down();
    FFPlayer->SetMute(muted);
    // The hint names what the next press does, so it offers sound on while muted.
    ButtonPlayerMute->SetHint(muted ? CAPTION_SOUND_ON : CAPTION_SOUND_OFF);
}

// Applies the strength in percent to the manager at once. The redraw is requested as well, because
// a paused clip or a photo would otherwise keep its old picture.
void TFormWizardProject::PosBarPresetValChangePosMoving(TObject *)
{
    LabelPresetVal->SetCaption(QString::number(PosBarPresetVal->Position()) + u'%');
    ManagerEffects->SetAlpha(int32_t(PosBarPresetVal->Position()));
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
}

// Goes back to the no-effect entry at full strength. The bar is set first because
// BrowserEffectsImageSelect reads the strength from it when it loads a preset. With an empty
// browser the manager is cleared directly.
void TFormWizardProject::SpeedButtonEffectClearClick(TObject *)
{
    PosBarPresetVal->SetPosition(100);
    LabelPresetVal->SetCaption(QStringLiteral("100%"));
    if (BrowserEffects->ImageCount() > 0) {
        BrowserEffects->SetSelectedImage(0);
        BrowserEffectsImageSelect(0);
    } else {
        ManagerEffects->ClearImageEffects();
        SpeedButtonEffectClear->SetEnabled(false);
    }
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
}

// Rebuilds the browser for the selected category and starts rendering its thumbnails. It works on
// controls, so calls from another thread are turned away. If the row is unchanged, the items are
// kept and just the updater is started.
void TFormWizardProject::ListBoxPresetCategoryesListClick(TObject *)
{
    if (QCoreApplication::instance() == nullptr ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    try {
        const int32_t row = ListBoxPresetCategoryesList->ItemIndex();
        // Leaves before FOldLoadIDx is touched, so the category is still loaded by a later call,
        // once there is a row and a still.
        if (row < 0 || !FVideoPreview)
            return;
        if (row != FOldLoadIDx) {
            FOldLoadIDx = row;
            // The thread must not draw into items that are about to go.
            StopPresetPreviewUpdater();
            TStringList files;
            ManagerEffects->LoadPresetListByIdx(row, files);
            // The no-effect file is dropped from the listing and appended once by hand, so it
            // appears exactly once whether or not the category contains it. Absolute paths are
            // compared because the same file can be spelled in different ways.
            const QString none = QFileInfo(FNameNoEffects).absoluteFilePath();
            std::vector<QString> presets;
            for (int32_t i = 0; i < files.Count(); ++i)
                if (QFileInfo::exists(files.Strings(i)) &&
                    QFileInfo(files.Strings(i)).absoluteFilePath() != none)
                    presets.push_back(files.Strings(i));
            presets.push_back(FNameNoEffects);
            const auto names = [this](const QString &Base) { return FHost.PresetDisplayName(Base, true); };
            // The sort is stable, so presets that compare equal keep the order of the listing.
            std::stable_sort(presets.begin(), presets.end(), [&](const QString &A, const QString &B) {
                return CompareWizardEffectItems(A, B, FNameNoEffects, row == 0, names) < 0;
            });
            BrowserEffects->Clear();
            PrewImageList->Clear();
            // A common placeholder shown until the real thumbnails arrive. It is fitted into
            // 120x72, so a square still comes out as 72x72.
            const QImage plain = std::as_const(*FVideoPreview)
                                     .Image()
                                     .scaled(ThumbWidth, ThumbHeight - 18, Qt::KeepAspectRatio);
            for (const QString &file : presets) {
                const int32_t i = BrowserEffects->AppendImage(plain);
                BrowserEffects->SetImageFileName(i, file);
                // Marks the item as waiting. BrowserEffectsImageDraw2 draws the pending mark on it
                // until the tag becomes TagDone.
                BrowserEffects->SetImageTag(i, TUpdaterCurrPresetPage::TagToDraw);
                const QString base = QFileInfo(file).completeBaseName();
                const QString shown = FHost.PresetDisplayName(base, true);
                BrowserEffects->SetImageBottomText(
                    i, file == FNameNoEffects ? ReadLangString(QStringLiteral("VERSION100"),
                                                               QStringLiteral("CAPTION_NO_EFFECTS"),
                                                               QString::fromUtf16(u"Без эффектов"))
                                              : (shown.isEmpty() ? base : shown));
            }
            CheckSynchronize(0);
            BrowserEffects->SetSelectedImage(0);
        }
        // Stands outside the reload so that returning to an unchanged category also starts the
        // updater for it.
        StartPresetPreviewUpdater();
    } catch (...) {
        LogSwallowedException("TFormWizardProject.ListBoxPresetCategoryesListClick");
    }
}

// Common path for the menu and the two arrow buttons. The caption is set before the list handler
// runs, since StartPresetPreviewUpdater passes that caption on. Afterwards the chosen preset is
// selected again if this row is the category it was taken from.
void TFormWizardProject::PresetCategoryMenuClick(int32_t Row)
{
    if (Row < 0 || Row >= ListBoxPresetCategoryesList->Items().Count())
        return;
    ListBoxPresetCategoryesList->SetItemIndex(Row);
    BtnCategoryList->SetCaption(FHost.EffectsCategoryName(ListBoxPresetCategoryesList->Items().Strings(Row)));
    ListBoxPresetCategoryesListClick(ListBoxPresetCategoryesList);
    // The browser's items count from the no-effect item 0, as PresetIndex does.
    presetbrowser::ReselectPreset(*BrowserEffects, Row == ManagerEffects->CategoryIndex,
                                  ManagerEffects->PresetIndex, ManagerEffects->PresetIndex > 0,
                                  [this](int32_t Index) { BrowserEffectsImageSelect(Index); });
}

void TFormWizardProject::BtnBackCategoryClick(TObject *)
{
    const int32_t count = ListBoxPresetCategoryesList->Items().Count();
    // Without categories there is no row to move to; otherwise the neighbouring row takes the same
    // path as a menu choice.
    if (count > 0)
        PresetCategoryMenuClick(
            presetbrowser::NextCategory(ListBoxPresetCategoryesList->ItemIndex(), count, false));
}

void TFormWizardProject::BtnNextCategoryClick(TObject *)
{
    const int32_t count = ListBoxPresetCategoryesList->Items().Count();
    if (count > 0)
        PresetCategoryMenuClick(
            presetbrowser::NextCategory(ListBoxPresetCategoryesList->ItemIndex(), count, true));
}

// Loads the chosen preset into the manager and remembers its category and index, which
// PresetCategoryMenuClick uses to select it again. An index out of range leaves the manager as it
// is and disables the clear button.
void TFormWizardProject::BrowserEffectsImageSelect(int32_t Index)
{
    // The browser is disabled while a preset loads so that no other choice comes in between.
    // Exceptions are caught below, so the line that enables it again is reached.
    BrowserEffects->SetEnabled(false);
    QString file;
    const QString none = QFileInfo(FNameNoEffects).absoluteFilePath();
    try {
        if (Index >= 0 && Index < BrowserEffects->ImageCount()) {
            const QFileInfo info(BrowserEffects->ImageFileName(Index));
            // Only the last suffix is replaced, so a preset named Soft.v2.eff keeps its full name
            // Soft.v2.
            file = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".eff");
        }
        // The no-effect entry is recognised by its path and its file is not read; the image
        // effects are simply removed.
        if (!file.isEmpty() && QFileInfo(file).absoluteFilePath() == none) {
            ManagerEffects->ClearImageEffects();
            ManagerEffects->CategoryIndex = ListBoxPresetCategoryesList->ItemIndex();
            ManagerEffects->PresetIndex = Index;
        } else if (!file.isEmpty() && QFileInfo::exists(file)) {
            ManagerEffects->LoadPresetFromFile(file);
            ManagerEffects->CategoryIndex = ListBoxPresetCategoryesList->ItemIndex();
            ManagerEffects->PresetIndex = Index;
            // Set after loading, so the new preset runs at the strength the bar shows.
            ManagerEffects->SetAlpha(int32_t(PosBarPresetVal->Position()));
        }
    } catch (...) {
        LogSwallowedException("TFormWizardProject.BrowserEffectsImageSelect");
    }
    BrowserEffects->SetEnabled(true);
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
    SpeedButtonEffectClear->SetEnabled(!file.isEmpty() && QFileInfo(file).absoluteFilePath() != none);
}

// Called for each drawn thumbnail. Finished items and indexes outside the browser are left alone;
// the others get the mark 8 pixels in from the cell's top left corner.
void TFormWizardProject::BrowserEffectsImageDraw2(int32_t Index, int32_t Left, int32_t Top, TCanvas *Canvas)
{
    if (Canvas == nullptr || Index < 0 || Index >= BrowserEffects->ImageCount() ||
        BrowserEffects->ImageTag(Index) == TUpdaterCurrPresetPage::TagDone)
        return;
    Canvas->Draw(Left + 8, Top + 8, FPendingMark);
}

void TFormWizardProject::BrowserEffectsMouseMove(int32_t X, int32_t Y)
{
    const int32_t i = BrowserEffects->ImageAtPos(X, Y);
    // Moving to another item closes the hint on display, so it does not linger with the previous
    // preset's name.
    if (i != FEffectHintIndex && Application)
        Application->CancelHint();
    FEffectHintIndex = i;
    if (i < 0 || i >= BrowserEffects->ImageCount()) {
        BrowserEffects->SetHint(QString());
        return;
    }
    const QString file = BrowserEffects->ImageFileName(i);
    const QString base = QFileInfo(file).completeBaseName();
    // In the user's own category their names come first; elsewhere the shipped ones.
    const bool userFirst = BtnCategoryList->Caption() == QString(CAPTION_USER_PRESET_CATEGORY_NAME);
    QString caption = FHost.PresetDisplayName(base, userFirst);
    // Without a display name the no-effect entry uses the caption it already has in the browser,
    // and other presets use their file name.
    if (caption.isEmpty())
        caption = file == FNameNoEffects ? BrowserEffects->ImageBottomText(i) : base;
    // A doubled ampersand is the escaped form used in captions. It becomes a single one so that
    // both the hint and the width measured below match the visible text.
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    // Only a caption cut short under its picture needs the hint.
    const int32_t width = QFontMetrics(BrowserEffects->Font().ToQFont()).horizontalAdvance(caption);
    // The name counts as cut from two scaled pixels before the full width: from 118 at scale 1.0,
    // from 117 at 1.5.
    const bool cut = width >= ThumbWidth - int32_t(std::lround(2.0 * double(ScreenScale)));
    BrowserEffects->SetHint(cut ? caption : QString());
}

// Starts rendering thumbnails from the current still; without a still there is nothing to render
// from. Starting and stopping go through the same mutex and pointer.
void TFormWizardProject::StartPresetPreviewUpdater()
{
    if (FVideoPreview)
        presetbrowser::StartUpdater(CS_CurPrewUpdater, CurPrewUpdater, *BrowserEffects, FThumbHost.get(),
                                    *FVideoPreview, BtnCategoryList->Caption());
}

// Must be called before the browser's items are replaced, since the updater delivers its pictures
// by item index.
void TFormWizardProject::StopPresetPreviewUpdater()
{
    presetbrowser::StopUpdater(CS_CurPrewUpdater, CurPrewUpdater);
}
