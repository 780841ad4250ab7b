// The censorship editor's window as a whole: its controls, its life, the close query, the first-use
// hint and the three entry routines with the write-back of the working copy.
#include "src/censor/FormCensorship.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/gr32/Canvas.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/censor/CensorBrowser.h"
#include "src/censor/FormCensorshipParts.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/FormParts.h"
#include "src/cutting/WzRubberbandLayer.h"
#include "src/effects/Censors.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImagePanel.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/LayerTrack.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>

// Set by TShownCensorForm for as long as an editor is open and null otherwise, so code that
// reaches the editor through it has to check for null.
TFormCensorship *FormCensorship = nullptr;

using cutting::Make;
using cutting::MakeLabel;
using cutting::MakePanel;
using cutting::Scale;

// The order matters: controls and timers are built first, then the form events are assigned, and
// DoCreate comes last because it fires OnCreate, whose handler FormCreate already works on the
// preview, the strip and the buttons.
TFormCensorship::TFormCensorship(TComponent *AOwner) : TForm(AOwner)
{
    cutting::SetUpClipWindow(this, "FormCensorship", u"Цензура", {1200, 668}, {1200, 668});
    BuildControls();
    BuildParams();

    PreviewTimer = cutting::MakeTimer(this, "PreviewTimer", 55, &TFormCensorship::PreviewTimerTimer);
    TimerPlayPhoto = cutting::MakeTimer(this, "TimerPlayPhoto", 100, &TFormCensorship::TimerPlayPhotoTimer);
    SeekTimer_ = cutting::MakeTimer(this, "SeekTimer_", 200, &TFormCensorship::SeekTimer_Timer);

    OnCreate = [this](TObject *Sender) { FormCreate(Sender); };
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    OnCloseQuery = [this](TObject *Sender, bool &CanClose) { CanClose = FormCloseQuery(Sender); };
    OnDestroy = [this](TObject *Sender) { FormDestroy(Sender); };
    DoCreate();
}

TFormCensorship::~TFormCensorship()
{
    // Fires OnDestroy from here, while the members still exist, so that FormDestroy can release
    // them in its own order instead of the order of declaration.
    DoDestroy();
}

// Builds the window from the outside in: the close and apply bar, the parameter panel on the
// right, and a client panel holding the hint on top, the strip with its player bar at the bottom
// and the preview in the space left. Handlers are attached at the end. The objects behind them,
// such as the player and the working copy, come later in FormCreate.
void TFormCensorship::BuildControls()
{
    const cutting::TCloseApplyBar bottom = cutting::MakeCloseApplyBar(this, this);
    ButtonClose = bottom.Close;
    ButtonApply = bottom.Apply;
    ButtonApply->SetHint(QString::fromUtf16(u"Сохранить изменения"));
    ButtonClose->SetHint(QString::fromUtf16(u"Отменить изменения"));

    PanelParams = MakePanel(this, this, "PanelParams", alRight);
    PanelParams->SetWidth(Scale(330));
    auto *left = MakePanel(this, this, "PanelPlayer", alClient);

    PanelCensorHint = MakePanel(this, left, "PanelCensorHint", alTop);
    PanelCensorHint->SetHeight(Scale(48));
    PanelCensorHint->SetColor(TColor(0xF2EBCA));
    LabelCensorHint = MakeLabel(this, PanelCensorHint, "LabelCensorHint",
                                u"Добавьте одну или несколько областей цензуры на объекты, которые хотите "
                                u"скрыть. Если объект движется, добавьте анимацию области.",
                                Scale(12), Scale(8));
    LabelCensorHint->SetWordWrap(true);
    LabelCensorHint->SetAutoSize(false);
    LabelCensorHint->SetBounds(Scale(12), Scale(6), Scale(760), Scale(36));
    LabelCensorHint->SetAnchors({akLeft, akTop, akRight});
    ButtonCloseCensorHint = Make<TImageButton>(this, PanelCensorHint, "ButtonCloseCensorHint");
    DrawClipGlyph(ButtonCloseCensorHint->NormalImage(), TClipGlyph::Stop, Scale(14), true);
    ButtonCloseCensorHint->SetBounds(Scale(820), Scale(4), Scale(16), Scale(16));
    ButtonCloseCensorHint->SetAnchors({akTop, akRight});
    ButtonCloseCensorHint->OnClick = [this](TObject *S) { ButtonCloseCensorHintClick(S); };

    PanelCensorBrowser = MakePanel(this, left, "PanelCensorBrowser", alBottom);
    PanelCensorBrowser->SetHeight(Scale(140));
    auto *bar = MakePanel(this, PanelCensorBrowser, "PanelPlayerBottom", alTop);
    bar->SetHeight(Scale(44));
    LabelTime = MakeLabel(this, bar, "LabelTime", u"00:00 / 00:00", Scale(12), Scale(14));
    const auto glyphButton = [this, bar](const char *Name, TClipGlyph Glyph, int32_t X) {
        auto *b = Make<TImageButton>(this, bar, Name);
        DrawClipGlyph(b->NormalImage(), Glyph, Scale(30), true);
        b->SetBounds(X, Scale(7), Scale(30), Scale(30));
        return b;
    };
    ButtonBackStep = glyphButton("ButtonBackStep", TClipGlyph::StepBack, Scale(300));
    ButtonPlay = glyphButton("ButtonPlay", TClipGlyph::Play, Scale(336));
    // The play button shows two states, so the single glyph drawn by glyphButton is followed by
    // the play and pause pair. FormClose reads the same state through Down().
    DrawPlayPauseGlyphs(*ButtonPlay, Scale(30), true);
    ButtonPlay->SetHint(HINT_CENSORSHIP_PLAY);
    ButtonNextStep = glyphButton("ButtonNextStep", TClipGlyph::StepNext, Scale(372));
    // This button stands left of the zoom bar and zooms out; ButtonCensorBrowserScale1, on the
    // right, zooms in. FormCreate hands them to the strip in those roles.
    ButtonCensorBrowserScale2 = Make<TImageButton>(this, bar, "ButtonCensorBrowserScale2");
    ButtonCensorBrowserScale2->SetBounds(Scale(560), Scale(12), Scale(20), Scale(20));
    PosbarScale = Make<TPosbar>(this, bar, "PosbarScale");
    PosbarScale->SetBounds(Scale(584), Scale(16), Scale(120), Scale(12));
    // The highest zoom index, StripZoomSteps - 1: the bar's positions 0 to 16 are the 17 zoom
    // steps. A change to the number of steps has to be repeated here.
    PosbarScale->SetMax(16);
    ButtonCensorBrowserScale1 = Make<TImageButton>(this, bar, "ButtonCensorBrowserScale1");
    ButtonCensorBrowserScale1->SetBounds(Scale(708), Scale(12), Scale(20), Scale(20));
    // Created with the form as owner, which frees it as it does any component; there is no delete
    // to add.
    CensorBrowser = new TCensorBrowser(this);
    CensorBrowser->SetName(QStringLiteral("CensorBrowser"));
    CensorBrowser->SetParent(PanelCensorBrowser);
    CensorBrowser->SetAlign(alClient);
    CensorBrowser->Font().Name = QStringLiteral("Noto Sans");
    CensorBrowser->Font().Height = -11;

    PlayerClientPanel = MakePanel(this, left, "PlayerClientPanel", alClient);
    PreviewImage = Make<TImage32>(this, PlayerClientPanel, "PreviewImage");
    PreviewImage->SetAlign(alClient);
    PreviewImage->SetScaleMode(smScale);
    PreviewImage->SetBitmapAlign(baCenter);
    PreviewImage->Bitmap().SetResampler(std::make_unique<TNearestResampler>());
    PreviewImage->SetColor(TColor(0x818181));
    // The player's own surface stays out of sight: the editor copies each frame itself.
    PanelPreview = Make<TPanel>(this, PlayerClientPanel, "PanelPreview");
    PanelPreview->SetBounds(-100, -100, 12, 8);
    PanelPreview->SetVisible(false);

    ButtonPlay->OnClick = [this](TObject *S) { ButtonPlayClick(S); };
    ButtonNextStep->OnClick = [this](TObject *S) { ButtonNextStepClick(S); };
    ButtonBackStep->OnClick = [this](TObject *S) { ButtonBackStepClick(S); };
    CensorBrowser->OnBeginChangeTime = [this](TObject *S) { CensorBrowserBeginChangeTime(S); };
    CensorBrowser->OnMoveChangeTime = [this](TObject *S) { CensorBrowserMoveChangeTime(S); };
    CensorBrowser->OnEndChangeTime = [this](TObject *S) { CensorBrowserEndChangeTime(S); };
    CensorBrowser->OnSelectFrame = [this](TObject *S) { CensorBrowserSelectFrame(S); };
    CensorBrowser->OnMoveFrame = [this](TObject *S, int32_t I, bool C, int64_t N, int64_t O) {
        CensorBrowserMoveFrame(S, I, C, N, O);
    };
    PreviewImage->OnMouseMove = [this](TObject *S, TShiftState Sh, int32_t X, int32_t Y, TCustomLayer *L) {
        PreviewImageMouseMove(S, Sh, X, Y, L);
    };
    PreviewImage->OnMouseUp = [this](TObject *S, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y,
                                     TCustomLayer *L) { PreviewImageMouseUp(S, B, Sh, X, Y, L); };
    PreviewImage->OnResize = [this](TObject *S) { PreviewImageResize(S); };
}

// Brings the editor to an empty, stopped state and creates what it owns: the photo bitmap, the
// effects copy, the player, the rubber band and the working copy. No source is known yet. The Show
// routines below fill in the target pointer, the orientation and the media after the constructor
// returns.
void TFormCensorship::FormCreate(TObject *)
{
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION200"));
    UpdateAreaCaptions();
    // Starts as true, meaning nothing has changed so far; WriteBack combines it with its own
    // comparison to report NoChange.
    FTrackingNoChange = true;
    HFlip = VFlip = false;
    FVideoItem = nullptr;
    FVideoLayerTrack = nullptr;
    FVyqLayer = nullptr;
    FLayerTrack = nullptr;
    FListCensorAreasIndexMouse = FListCensorPointsIndexMouse = -1;
    FAngleRotate = 0;
    FLockSeek = false;
    FDistance = 0;

    BitMapPhoto = std::make_unique<TBitmap32>();
    ManagerEffect = std::make_unique<TVideoEffectsManager>();
    Player = std::make_unique<TMyFFPlayer>();
    Player->NoRotateApplyFilter = true;
    Player->MSG_Prepare_Subtitle.clear();
    // Looks Player up at the time of the call, so it may be called only between FormCreate and
    // FormDestroy, which frees the player.
    SeekWaiting = [this](int64_t T) { Player->Seek(T, true); };

    // The layer registers itself with the preview's layer collection, which owns it from then on;
    // CensorLayer is a plain pointer for access.
    CensorLayer = new TWzRubberbandLayer(&PreviewImage->Layers());
    CensorLayer->SetCropMode(true);
    CensorLayer->SetScaled(true);
    CensorLayer->SetFrameStipple(
        {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0x7F000000, 0x7F000000, 0x7F000000, 0x7F000000});
    // The pattern advances 0.4 entries per pixel, so its 8 entries cover 20 pixels: 10 of opaque
    // green, then 10 of half-transparent black.
    CensorLayer->SetFrameStippleStep(0.4f);
    CensorLayer->SetHandleSize(4);
    CensorLayer->OnResizing = [this](TObject *S, const TFloatRect &Old, TFloatRect &New, TDragState D,
                                     TShiftState Sh) { CensorLayerResizing(S, Old, New, D, Sh); };
    CensorLayer->SetVisible(false);

    FChangeTimePosition = false;
    FCensors = std::make_unique<TCensors>();
    UpdateAreaButtons();
    UpdatePointButtons();
    PlayState = psStop;

    // Kept in a member because the strip's drawers do not own their pictures: the list has to live
    // as long as the strip paints from it.
    FStripPictures = std::make_unique<TBitmap32List>();
    CensorBrowser->SetCensorBrowserBitmaps(DrawCensorStripPictures(*FStripPictures));
    CensorBrowser->SetButtonScaleUp(ButtonCensorBrowserScale1);
    CensorBrowser->SetButtonScaleDown(ButtonCensorBrowserScale2);
    CensorBrowser->SetScalePosbar(PosbarScale);
    CensorBrowser->CensorBrowserBlock().SetScale(1.0);
    // The strip gets a bare pointer to the working copy. LoadWorkingCopy therefore refills this
    // same object instead of replacing it, and FormDestroy takes the pointer back before freeing
    // it.
    CensorBrowser->CensorBrowserBlock().SetCensors(FCensors.get());
}

// Stops activity but frees nothing: after ShowModal returns, RunEditor still reads the preview
// bitmap's size and the working copy for the write-back and the outcome. The freeing waits for
// FormDestroy.
void TFormCensorship::FormClose(TObject *, TCloseAction &)
{
    // The click handler is used to end playback, so closing takes the same path as the user's own
    // click; the Down test keeps it from running when nothing plays.
    if (ButtonPlay->Down())
        ButtonPlayClick(ButtonPlay);
    PreviewTimer->SetEnabled(false);
    TimerPlayPhoto->SetEnabled(false);
    SeekTimer_->SetEnabled(false);
    if (FThreadRBResizing)
        FThreadRBResizing->Stop();
}

void TFormCensorship::FormDestroy(TObject *)
{
    // The refresh thread goes first: it asks for ticks that read the copy and the bitmaps.
    FThreadRBResizing.reset();
    // The strip lets go of the areas before they are freed, or a late paint or mouse event would
    // read freed memory.
    CensorBrowser->CensorBrowserBlock().SetCensors(nullptr);
    FCensors.reset();
    ManagerEffect.reset();
    SeekTimer_->SetEnabled(false);
    PreviewTimer->SetEnabled(false);
    Player.reset();
    BitMapPhoto.reset();
}

// Decides whether the window may close. Save passes at once; otherwise the working copy is
// compared with the list of the clip or layer being edited, and the user is asked only when they
// differ.
bool TFormCensorship::FormCloseQuery(TObject *)
{
    if (ModalResult() == mrOk)
        return true;
    const auto same = [this](const TCensors *Target) { return !Target || FCensors->IsEqual(Target); };
    // The entry routines each set one of these three targets, so one comparison counts and the
    // others are skipped. A target that has no list yet equals an empty working copy, so opening
    // and closing the editor without adding an area asks nothing.
    bool equal = true;
    if (FVideoItem)
        equal = equal &&
                (FVideoItem->Censors() ? FCensors->IsEqual(FVideoItem->Censors()) : FCensors->Count() == 0);
    if (FVideoLayerTrack)
        equal = equal &&
                (FVideoLayerTrack->Censors ? same(FVideoLayerTrack->Censors.get()) : FCensors->Count() == 0);
    if (FLayerTrack)
        equal = equal && (FLayerTrack->Censors ? same(FLayerTrack->Censors.get()) : FCensors->Count() == 0);
    if (equal)
        return true;
    // Escape, like the box's close, goes back to the editor with the changes: only No drops them.
    const int32_t answer = ShowMessageBoxStyled(
        MSG_QUERY_CENSOR_APPLY, MB_ICONQUESTION | MB_YESNO | MB_ESCAPECLOSES, Caption(), nullptr);
    if (answer == IDYES) {
        // Yes becomes the Save result, which is what makes RunEditor write the copy back.
        SetModalResult(mrOk);
        return true;
    }
    // No closes with the modal result left as it was, not mrOk, so RunEditor writes nothing.
    // IDCANCEL keeps the window open.
    return answer != IDCANCEL;
}

void TFormCensorship::ButtonCloseCensorHintClick(TObject *)
{
    PanelCensorHint->SetVisible(false);
    Invalidate();
    // The hint is remembered separately for video and still sources: closing it here for a photo
    // leaves it showing for videos. RunEditor reads the setting back by the same distinction.
    const bool video = IsVideoSource();
    censorparts::WriteHintSetting(video, false);
}

// TypeItem 1 is the video clip; a clip of another type counts as a photo. Layers are not clips, so
// this is false for them.
bool TFormCensorship::IsPhotoClip() const
{
    return FVideoItem && FVideoItem->TypeItem != 1;
}

// True for a video clip and for a video layer. A picture layer sets FLayerTrack instead and is
// neither this nor a photo clip.
bool TFormCensorship::IsVideoSource() const
{
    return (FVideoItem && FVideoItem->TypeItem == 1) || FVideoLayerTrack;
}

// Null without a working copy, without a selection, or when the list box and the copy disagree
// about the count. The area belongs to FCensors, so the pointer must not be kept across a Clear or
// Assign of the copy.
TCensorArea *TFormCensorship::SelectedArea() const
{
    if (!FCensors)
        return nullptr;
    const int32_t i = ListCensorAreas->ItemIndex();
    return i >= 0 && i < FCensors->Count() ? FCensors->GetCensorArea(i) : nullptr;
}

int32_t TFormCensorship::StripCursor() const
{
    // The strip keeps 64-bit milliseconds while areas and key points work with 32 bits; the
    // narrowing holds up to about 24 days.
    return int32_t(CensorBrowser->CensorBrowserBlock().TimePosition());
}

void TFormCensorship::SetStripCursor(int64_t Ms)
{
    CensorBrowser->CensorBrowserBlock().SetTimePosition(Ms);
}

namespace
{

// The editor in its global while it is open; freed and cleared on every way out.
class TShownCensorForm
{
public:
    TShownCensorForm() : FForm(std::make_unique<TFormCensorship>(nullptr)) { FormCensorship = FForm.get(); }
    // The body runs before the member FForm is destroyed, so the global is already null while the
    // form tears itself down. Two of these must not overlap: the inner one would clear the global
    // of the outer.
    ~TShownCensorForm() { FormCensorship = nullptr; }
    TShownCensorForm(const TShownCensorForm &) = delete;
    TShownCensorForm &operator=(const TShownCensorForm &) = delete;
    TFormCensorship &operator*() const { return *FForm; }

private:
    std::unique_ptr<TFormCensorship> FForm;
};

// Fills the editor's own effects manager from the source's saved text. Because it is a separate
// copy, TakeOrientation can switch effects off in it without touching the clip or layer.
void LoadEffects(TFormCensorship &F, const QString &EffectsData)
{
    if (EffectsData.isEmpty())
        F.ManagerEffect->ClearEffects();
    else
        F.ManagerEffect->LoadFromString(EffectsData, true, false);
}

// Sums the copy's rotation effects into the angle and switches them off: the editor turns the
// picture itself. The flips are read as they are.
void TakeOrientation(TFormCensorship &F, int32_t StartAngle)
{
    // StartAngle is the turn stored in the media itself, 0 for clips. With 90 there and an enabled
    // 180 effect the sum is 270 and RotateItemIndex becomes 3. A left turn counts as 270, which
    // keeps the effects' share from going negative.
    int32_t angle = StartAngle;
    for (int32_t i = 0; i < F.ManagerEffect->SysEffectsCount(); ++i) {
        TImageEffect *e = F.ManagerEffect->GetSysEffect(i);
        if (auto *r = dynamic_cast<TRotate90RightEffect *>(e)) {
            // Enabled is read before it is cleared; the other way round the turn would be lost.
            angle += r->Enabled ? 90 : 0;
            r->Enabled = false;
        } else if (auto *l = dynamic_cast<TRotate90LeftEffect *>(e)) {
            angle += l->Enabled ? 270 : 0;
            l->Enabled = false;
        } else if (auto *h = dynamic_cast<TRotate180Effect *>(e)) {
            angle += h->Enabled ? 180 : 0;
            h->Enabled = false;
        }
    }
    F.FAngleRotate = angle;
    F.RotateItemIndex = int32_t(std::lround(angle / 90.0)) % 4;
    F.HFlip = F.ManagerEffect->FlipHEffect() && F.ManagerEffect->FlipHEffect()->Enabled;
    F.VFlip = F.ManagerEffect->FlipVEffect() && F.ManagerEffect->FlipVEffect()->Enabled;
}

void SetShownSize(TFormCensorship &F, const TPoint &S)
{
    // A quarter turn swaps the sides: 1920 x 1080 at index 1 gives limits of 1080 wide and 1920
    // high. RotateItemIndex has to be final before this is called.
    const bool quarter = F.RotateItemIndex == 1 || F.RotateItemIndex == 3;
    F.WidthMaxValue = quarter ? S.Y : S.X;
    F.HeightMaxValue = quarter ? S.X : S.Y;
}

// The working copy from the target's list, turned to the orientation shown.
void LoadWorkingCopy(TFormCensorship &F, const TCensors *Target)
{
    // Needs FAngleRotate, HFlip and VFlip already set, since RecalcAreas turns the areas by them.
    // Without a target list the copy stays empty and the editor starts with no areas.
    F.FCensors->Clear();
    if (Target) {
        try {
            F.FCensors->Assign(*Target);
        } catch (const Exception &) {
            LogSwallowedException("TFormCensorship.LoadWorkingCopy", QString());
            // A failed Assign may have copied some of the areas; the copy is emptied so that the
            // editor does not start from half a list.
            F.FCensors->Clear();
        }
    }
    F.FCensors->RecalcAreas(F.FAngleRotate, F.HFlip, F.VFlip);
    // Blank rows first, one per area, because selecting and captioning need rows to exist;
    // UpdateAreaCaptions at the end writes their texts.
    for (int32_t i = 0; i < F.FCensors->Count(); ++i)
        F.ListCensorAreas->Items().Add(QStringLiteral(" "));
    if (F.FCensors->Count() > 0) {
        F.ListCensorAreas->SetItemIndex(0);
        // Setting the index from code is not a click, so the handler is run by hand to make the
        // first area the current one.
        F.ListCensorAreasClick(nullptr);
    }
    F.UpdateAreaButtons();
    F.UpdatePointButtons();
    F.UpdateAreaCaptions();
}

// Opens the video, up to six tries; false when every try failed.
bool OpenVideo(TFormCensorship &F)
{
    // The callbacks are attached before the first attempt, so states and positions reported while
    // the media opens already reach the form.
    F.Player->SetOnState([&F](TObject *S, TPlayState State) { F.PlayerPlayStateChange(S, State); });
    F.Player->SetOnPosition([&F](TObject *S, int64_t P) { F.PlayerPositionChange(S, P); });
    F.Player->SetVideoSize({0, 0});
    bool opened = false;
    for (int32_t attempt = 0; attempt < 6 && !opened; ++attempt)
        opened = F.OpenPlayerMedia();
    return opened;
}

void StartAt(TFormCensorship &F, int64_t PositionUs)
{
    // At the very start there is nothing to seek to: the strip is put at 0 and the form is told of
    // position 0 as if the player had reported it. From 1 µs on, the player seeks and redraws.
    // Both ways end paused.
    if (PositionUs < 1) {
        F.CensorBrowser->CensorBrowserBlock().SetTimePosition(0);
        F.PlayerPositionChange(&F, 0);
    } else {
        F.Player->Seek(PositionUs, true);
        F.Player->ForceRefresh();
    }
    F.PlayState = psPause;
}

// A PNG over opaque light grey, so its transparent parts show grey; false when it is no PNG.
bool LoadPngOnGrey(TBitmap32 &Target, const QString &File)
{
    QImage png;
    // The format is forced, so a file that has the extension but other contents is refused here,
    // and the callers fall back to LoadPictureToBitmap32.
    if (!png.load(File, "PNG"))
        return false;
    png = png.convertToFormat(QImage::Format_ARGB32);
    TBitmap32 picture;
    picture.SetSize(png.width(), png.height());
    // The rows go in through a QImage view of the bitmap, one at a time because the two images may
    // pad their rows differently. Format_ARGB32 above gives the four bytes per pixel that the copy
    // counts on.
    QImage target = picture.Image();
    for (int32_t y = 0; y < png.height(); ++y)
        std::memcpy(target.scanLine(y), png.constScanLine(y), size_t(png.width()) * 4);
    Target.SetSize(picture.Width(), picture.Height());
    Target.Clear(0xFFBFBFBF);
    // Blending over the grey fill makes use of the PNG's alpha; an opaque draw would carry the
    // transparent pixels over as they are.
    picture.SetDrawMode(dmBlend);
    Target.Draw(0, 0, picture);
    return true;
}

bool IsPng(const QString &File)
{
    return ExtractFileExt(File).toLower() == QStringLiteral(".png");
}

// A still source on the preview, paused, areas addable when there is a picture.
void ShowStill(TFormCensorship &F)
{
    // BitMapPhoto has to be loaded by now. The two timer handlers are called directly, so their
    // first pass is done before the modal loop can deliver a tick.
    F.PreviewImage->Bitmap().Assign(*F.BitMapPhoto);
    F.SetRepaintCredit(1);
    F.PreviewTimerTimer(F.PreviewTimer);
    F.TimerPlayPhotoTimer(F.TimerPlayPhoto);
    F.ButtonAddArea->SetEnabled(!F.BitMapPhoto->Empty());
    F.PlayState = psPause;
}

TCensorEditOutcome Outcome(const TFormCensorship &F, int32_t Result, bool NoChange)
{
    TCensorEditOutcome o;
    o.ModalResult = Result;
    o.Areas = F.FCensors->Count();
    // KeyPoints is the largest number found in one area, not the sum: areas with 2 and 5 key
    // points give 5.
    for (int32_t i = 0; i < F.FCensors->Count(); ++i)
        o.KeyPoints = std::max(o.KeyPoints, F.FCensors->GetCensorArea(i)->Count());
    o.NoChange = NoChange;
    return o;
}

// The working copy into Target: as one undo step of the host when it changes something, straight
// without a host. A layer stores its areas unturned and unmirrored.
bool WriteBack(TFormCensorship &F, TCensors &Target, TCensorshipHost *Host, TCensorEditKind Kind)
{
    const TBitmap32 &shown = F.PreviewImage->Bitmap();
    F.FCensors->SrcSize = {shown.Width(), shown.Height()};
    // The areas of a layer are stored unturned, so for a quarter turn the source size is the shown
    // size with its sides swapped: 1080 x 1920 on screen is recorded as 1920 x 1080.
    if (F.FVideoLayerTrack && (F.FAngleRotate == 90 || F.FAngleRotate == 270 || F.FAngleRotate == -90))
        F.FCensors->SrcSize = {shown.Height(), shown.Width()};
    // Equal lists end here without a call to the host, so saving an unchanged copy adds no undo
    // step.
    if (F.FCensors->IsEqual(&Target))
        return F.FTrackingNoChange;
    // Compared before the edit runs: after Assign the target equals the copy and the answer would
    // mean nothing.
    const bool noChange = F.FTrackingNoChange && F.FCensors->IsEqualToTracking(&Target);
    // Captures locals by reference, so RunEdit has to call it before returning and must not store
    // it. For a layer it also turns the working copy itself back, after which the copy no longer
    // matches the picture shown; only its counts are read from then on.
    const auto edit = [&] {
        if (Kind == TCensorEditKind::Layer)
            F.FCensors->RecalcAreas(0, false, false);
        Target.Assign(*F.FCensors);
    };
    if (Host)
        Host->RunEdit(Kind, edit);
    else
        edit();
    return noChange;
}

// A layer's list, made on the first save.
std::function<TCensors *()> LayerCensors(std::shared_ptr<TCensors> &List)
{
    // Refers to the track's own pointer, so the new list lands in the track. It runs only on Save,
    // which leaves a cancelled track without a list.
    return [&List] {
        if (!List)
            List = std::make_shared<TCensors>();
        return List.get();
    };
}

// Shows the opened editor; Save writes the working copy into the target Target gives (none: nothing
// is written).
TCensorEditOutcome RunEditor(TFormCensorship &F, bool Video, const std::function<TCensors *()> &Target,
                             TCensorshipHost *Host, TCensorEditKind Kind)
{
    // The common last stretch of the three entry routines. The source must be open and the working
    // copy loaded; this shows the window, waits for it and collects the result while the form is
    // still alive.
    F.UpdateAreaButtons();
    F.UpdatePointButtons();
    F.PanelCensorHint->SetVisible(censorparts::ReadHintSetting(Video));
    F.PreviewImageResize(F.PreviewImage);
    F.PreviewTimer->SetEnabled(true);
    const int32_t result = F.ShowModal();
    bool noChange = false;
    // Target is asked only after Save, because asking may create the list. On other results
    // noChange stays false, and callers should look at ModalResult first.
    if (result == mrOk)
        if (TCensors *target = Target())
            noChange = WriteBack(F, *target, Host, Kind);
    return Outcome(F, result, noChange);
}

} // namespace

TCensorEditOutcome ShowCensorshipForVideoItem(TVideoItem &Item, int64_t PositionUs, TCensorshipHost *Host)
{
    // Lives to the end of the routine, so the outcome is complete before the form is freed on
    // return.
    TShownCensorForm dialog;
    TFormCensorship &f = *dialog;
    f.FVideoItem = &Item;
    auto *videoFile = Item.TypeItem == 1 ? dynamic_cast<TVideoItemFile *>(&Item) : nullptr;
    auto *photo = dynamic_cast<TVideoItemPhoto *>(&Item);
    LoadEffects(f, Item.EffectsData);
    TakeOrientation(f, 0);
    const TPoint size = videoFile ? videoFile->VideoSize : photo ? photo->PhotoSize : TPoint{0, 0};
    SetShownSize(f, size);
    LoadWorkingCopy(f, Item.Censors());
    bool video = false;
    if (videoFile) {
        video = true;
        // Set before opening, so positions reported meanwhile meet the clip's length instead of
        // the strip's default end of 1000 ms.
        f.CensorBrowser->CensorBrowserBlock().SetEndTime(int32_t(Item.Duration));
        if (OpenVideo(f)) {
            StartAt(f, PositionUs);
            TCensorBrowserBlock &b = f.CensorBrowser->CensorBrowserBlock();
            b.SetStartTime(0);
            // At least 1 ms, so a clip of zero duration still leaves the strip a range. The cut
            // marks follow once both ends are known.
            b.SetEndTime(int32_t(std::max<int64_t>(Item.Duration, 1)));
            b.SetCutBegin(int32_t(videoFile->CutBegin));
            b.SetCutEnd(int32_t(videoFile->CutEnd));
            f.ButtonAddArea->SetEnabled(true);
        } else {
            // The editor still opens after this message, and the areas already stored can be seen
            // in the list.
            ShowMessageBoxStyled(MSG_ERR_OPEN_SEL_FILE, MB_ICONERROR | MB_OK, f.Caption(), nullptr);
        }
    } else {
        // The strip is hidden for a still, but it is given its range and position all the same,
        // because StripCursor reads the time from it.
        f.PanelCensorBrowser->SetVisible(Item.TypeItem == 1);
        TCensorBrowserBlock &b = f.CensorBrowser->CensorBrowserBlock();
        b.SetStartTime(0);
        b.SetEndTime(int32_t(std::max<int64_t>(Item.Duration, 1)));
        b.SetTimePosition(0);
        const QString file = photo ? photo->PhotoFile : QString();
        // Three ways to the picture: a PNG is laid over grey; a PNG that cannot be read that way
        // goes through the general loader; other items supply their own preview.
        if (!(photo && IsPng(file) && LoadPngOnGrey(*f.BitMapPhoto, file))) {
            if (photo && IsPng(file))
                LoadPictureToBitmap32(f.BitMapPhoto.get(), file, -1, -1);
            else
                Item.GetPreview(f.BitMapPhoto.get(), QString());
        }
        // The limits now come from the bitmap really shown, and the preview turns it no further.
        // FAngleRotate is left alone; LoadWorkingCopy has already used it on the areas.
        SetShownSize(f, {f.BitMapPhoto->Width(), f.BitMapPhoto->Height()});
        f.RotateItemIndex = 0;
        f.HFlip = f.VFlip = false;
        ShowStill(f);
    }
    return RunEditor(
        f, video,
        [&Item] {
            // Created on Save at the earliest, so cancelling leaves a clip without areas as it
            // was.
            if (!Item.Censors())
                Item.CreateCensors();
            return Item.Censors();
        },
        Host, TCensorEditKind::Clip);
}

TCensorEditOutcome ShowCensorshipForVideoLayer(TVideoLayerTrack &Track, TCensorshipHost *Host)
{
    TShownCensorForm dialog;
    TFormCensorship &f = *dialog;
    f.FVideoLayerTrack = &Track;
    // The first layer may be missing or of another type. Then the angle, size and start time fall
    // back to zero and the strip keeps its default range.
    auto *image = dynamic_cast<TVyqLayerImage *>(Track.GetVyqLayerFromIndex(0));
    TVyqImage *vyq = image ? image->Image() : nullptr;
    LoadEffects(f, Track.EffectsData);
    TakeOrientation(f, vyq ? vyq->MetaAngle : 0);
    SetShownSize(f, vyq ? vyq->VideoSize : TPoint{0, 0});
    LoadWorkingCopy(f, Track.Censors.get());
    if (OpenVideo(f)) {
        StartAt(f, vyq ? vyq->VideoCurrentTime() : 0);
        TCensorBrowserBlock &b = f.CensorBrowser->CensorBrowserBlock();
        if (vyq) {
            b.SetStartTime(0);
            // The layer's times are microseconds and the strip's are milliseconds: 12500000
            // becomes 12500. StartAt above takes the microseconds unchanged.
            b.SetEndTime(int32_t(std::max<int64_t>(vyq->VideoDuration() / 1000, 1)));
            b.SetCutBegin(int32_t(vyq->VideoCutBgn() / 1000));
            b.SetCutEnd(int32_t(vyq->VideoCutEnd() / 1000));
        }
        f.ButtonAddArea->SetEnabled(true);
    } else {
        // A layer that cannot play gives its areas no times: say so, as for a clip.
        ShowMessageBoxStyled(MSG_ERR_OPEN_SEL_FILE, MB_ICONERROR | MB_OK, f.Caption(), nullptr);
    }
    return RunEditor(f, true, LayerCensors(Track.Censors), Host, TCensorEditKind::Layer);
}

TCensorEditOutcome ShowCensorshipForPictureLayer(TLayerTrack &Track, TVyqLayerPicture &Layer,
                                                 TCensorshipHost *Host)
{
    TShownCensorForm dialog;
    TFormCensorship &f = *dialog;
    f.FLayerTrack = &Track;
    f.FVyqLayer = &Layer;
    f.ManagerEffect->ClearEffects();
    TVyqImage *vyq = Layer.Image();
    const QString file = vyq ? vyq->FileName() : QString();
    f.FAngleRotate = 0;
    f.HFlip = f.VFlip = false;
    if (ExtractFileExt(file).toLower() == QStringLiteral(".jpg")) {
        // Orientation values of the EXIF standard, translated into the angle and flips the editor
        // uses. Values without a case leave the picture as stored.
        switch (GetExifOrientation(file)) {
        case 2:
            f.HFlip = true;
            break;
        case 3:
            f.FAngleRotate = 180;
            break;
        case 4:
            f.VFlip = true;
            break;
        case 6:
            f.FAngleRotate = 90;
            break;
        case 8:
            f.FAngleRotate = 270;
            break;
        default:
            break;
        }
    }
    f.RotateItemIndex = f.FAngleRotate / 90;
    TCensorBrowserBlock &b = f.CensorBrowser->CensorBrowserBlock();
    b.SetStartTime(0);
    // A picture has no length of its own, so the strip spans the time the layer is on the track,
    // at least 1 ms.
    b.SetEndTime(int32_t(std::max<int64_t>(Track.CutEnd - Track.CutBegin, 1)));
    b.SetTimePosition(0);
    if (!(IsPng(file) && LoadPngOnGrey(*f.BitMapPhoto, file))) {
        LoadPictureToBitmap32(f.BitMapPhoto.get(), file, -1, -1);
        // The pairing is crossed on purpose of direction: index 1 calls Rotate270 and index 3
        // calls Rotate90. PNG files loaded above skip this, their angle being 0.
        if (f.RotateItemIndex == 1)
            f.BitMapPhoto->Rotate270();
        else if (f.RotateItemIndex == 2)
            f.BitMapPhoto->Rotate180();
        else if (f.RotateItemIndex == 3)
            f.BitMapPhoto->Rotate90();
    }
    const TPoint s = vyq ? vyq->ImageSize() : TPoint{0, 0};
    // Scaled to the layer's image size when both sides are known, so the areas are edited on a
    // picture of the same dimensions.
    if (!f.BitMapPhoto->Empty() && s.X > 0 && s.Y > 0)
        ResizeBitmap32(f.BitMapPhoto.get(), s.X, s.Y, true);
    f.BitMapPhoto->ResetAlpha();
    // The picture is upright now: the preview turns nothing more.
    f.RotateItemIndex = 0;
    f.HFlip = f.VFlip = false;
    SetShownSize(f, {f.BitMapPhoto->Width(), f.BitMapPhoto->Height()});
    // Comes after the flips are cleared but with FAngleRotate kept, so the stored areas are turned
    // by the angle and not mirrored. Moving it up would change how they are placed.
    LoadWorkingCopy(f, Track.Censors.get());
    // No player runs for a picture, so the form is told of position 0 by hand.
    f.PlayerPositionChange(&f, 0);
    ShowStill(f);
    return RunEditor(f, false, LayerCensors(Track.Censors), Host, TCensorEditKind::Layer);
}
