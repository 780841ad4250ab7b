/*
 * Takes pauses out of one video in three pages: choosing the file, marking the fragments to drop,
 * and choosing where the result goes. The fragments live in the ruler's time layer; the list box,
 * the two markers, the edits and the thumbnails are views of them, so a change goes to the layer
 * first and the refresh methods follow. LoadFile comes before all other work, since it sets the
 * length, the frame rate and the player the rest relies on. The ruler counts milliseconds, the
 * player and decoder microseconds. A search thread fills the list through callbacks, playback
 * jumps over listed pauses, and the host produces the result.
 */
#include "src/audiotools/RemovePausesForm.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/audiotools/RemovePausesHost.h"
#include "src/audiotools/RemovePausesOutput.h"
#include "src/audiotools/VideoStill.h"
#include "src/cutting/AspectMenu.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/cutting/CutFragments.h"
#include "src/cutting/FormParts.h"
#include "src/cutting/PlayerSteps.h"
#include "src/cutting/VolumePopup.h"
#include "src/cutting/ruler/WavePeaks.h"
#include "src/cutting/ruler/WavePosbar.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/DecoderFactory.h"
#include "src/project/BlurredBackground.h"
#include "src/project/VideoItemFile.h"
#include "src/render/ExportQueries.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The application is ending: a wait of the tool stops its work and returns.
bool AppEndingForPauses()
{
    // Without an Application object the answer is no.
    return Application != nullptr && Application->Terminated();
}

// Pauses taken out of the ruler's list with the pictures they own, which go with them unless the
// list takes them back.
struct TKeptIntervals {
    std::vector<TIntervalData> List;
    int32_t Selected = -1;
    TKeptIntervals() = default;
    // Not copyable: two holders of the same raw pictures would delete them twice.
    TKeptIntervals(const TKeptIntervals &) = delete;
    TKeptIntervals &operator=(const TKeptIntervals &) = delete;
    ~TKeptIntervals()
    {
        // Frees whichever list ended up here: the earlier pauses after a finished search, or the
        // emptied list when the earlier pauses were swapped back.
        for (TIntervalData &i : List)
            delete i.Bitmap;
    }
};

using cutting::Make;
using cutting::MakePanel;
using cutting::Scale;

QString PausesLang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("VERSION260"), QLatin1String(Key), QString::fromUtf16(Default));
}

QString Lang935(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("VERSION935"), QLatin1String(Key), QString::fromUtf16(Default));
}

TsBitBtn *MakeButton(TForm *Form, TWinControl *Parent, const char *Name, const char16_t *Caption)
{
    auto *b = Make<TsBitBtn>(Form, Parent, Name);
    b->SetCaption(QString::fromUtf16(Caption));
    return b;
}

// A search setting's range and the value it falls back to.
struct TSettingRange {
    double Lo, Hi, Default;
};
// In percent; the search gets it divided by 100, so 8.0 becomes 0.08.
constexpr TSettingRange ThresholdRange{0.2, 80.0, 8.0};
// This range and the next are in seconds; ReadSearchSettings turns them into milliseconds.
constexpr TSettingRange MinPauseRange{0.1, 10.0, 1.0};
constexpr TSettingRange BufferRange{0.0, 5.0, 0.2};

double SettingValue(const QString &Text, const TSettingRange &R)
{
    return SearchSettingValue(Text, R.Lo, R.Hi, R.Default);
}

} // namespace

TFormRemovingPauses::TFormRemovingPauses(TComponent *AOwner, TRemovePausesHost &Host)
    : TForm(AOwner), FHost(Host)
{
    SetName(QStringLiteral("FormRemovingPauses"));
    SetCaption(QString::fromUtf16(u"Удаление пауз"));
    SetPosition(poOwnerFormCenter);
    SetColor(clWhite);
    SetShowHint(true);
    SetClientWidth(Scale(1184));
    SetClientHeight(Scale(660));
    // The video record and the player exist before BuildLayout, which already asks HasVideo while
    // it lays out the first page.
    FVideoMain = std::make_unique<TVideoItemFile>();
    FPlayer = std::make_unique<TFFPlayer>();
    BuildLayout();
    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION260"));
    // The settings' texts carry the unit in the program's language.
    for (TsEdit *edit : {EditVolumeThreshold, EditMinPause, EditSofteningBuffer})
        ClampSearchEdit(edit);
    ReadPlace();
    FOpenFolder = cutting::ToolOpenFolder(FHost.StartPanelShown(), FHost.OpenDialogFolder());
    FThreadSearchPauses = std::make_unique<TThreadSearchPauses>(this);
    // The callbacks hold a weak pointer to FAlive and no share in it. It expires with the form's
    // members, and a callback that comes later returns before touching the form.
    std::weak_ptr<bool> alive = FAlive;
    // Runs for each pause the search adds. The first one is selected at once, so the user sees a
    // result early; the later ones extend the list and leave the selection alone.
    FThreadSearchPauses->OnFindIntervalEvent = [this, alive](TObject *, int32_t Index) {
        if (alive.expired())
            return;
        RefreshList();
        if (Index == 0)
            SelectFragment(0);
        RefreshRuler();
    };
    FThreadSearchPauses->InitBitmap = [this, alive](int32_t Index) {
        if (!alive.expired())
            InitFragmentBitmap(Index);
    };
    FThreadSearchPauses->OnProgress = [this, alive](TObject *, int32_t Progress) {
        if (!alive.expired())
            SearchProgress(Progress);
    };
    FThreadSearchPauses->OnWorkFinished = [this, alive](TObject *) {
        if (!alive.expired())
            CloseProgress();
    };
    // An empty message becomes "?", because ButtonFindPausesClick tells a failure from a success
    // by FSearchError not being empty.
    FThreadSearchPauses->OnWorkError = [this, alive](TObject *, const QString &Message) {
        if (alive.expired())
            return;
        FSearchError = Message.isEmpty() ? QStringLiteral("?") : Message;
        CloseProgress();
    };
    // Every close stops playback and both stages of the search and stores the window's place. A
    // result of mrOk reports nothing here, as the button that produced it has sent its own event;
    // FClosedByButton tells the other two endings apart.
    OnClose = [this](TObject *, TCloseAction &) {
        PausePlayback();
        WritePlace();
        HideVolumeCuttingPopup();
        FThreadSearchPauses->BreakExtractData();
        FThreadSearchPauses->BreakSearchPauses();
        if (ModalResult() != mrOk)
            FHost.UsageEvent(QStringLiteral("ResultRemPause"),
                             FClosedByButton ? QStringLiteral("NoChange") : QStringLiteral("Cancel"));
    };
    SetActivePage(0);
    RegisterDragDrop(this, this);
}

TFormRemovingPauses::~TFormRemovingPauses()
{
    *FAlive = false;
    RevokeDragDrop(this);
    // The worker is stopped and destroyed while the list and controls its callbacks write to still
    // exist.
    if (FThreadSearchPauses)
        FThreadSearchPauses->Stop();
    FThreadSearchPauses.reset();
    if (FPlayer) {
        // Unhooked before Stop, so that the state change it causes does not reach a form that is
        // being taken down.
        FPlayer->SetOnPosition(nullptr);
        FPlayer->SetOnPlayState(nullptr);
        FPlayer->Stop(true);
    }
    // An exception leaving a destructor ends the program, so this one is logged and dropped.
    try {
        FreeVolumeCuttingPopup();
    } catch (...) {
        LogSwallowedException("TFormRemovingPauses.FreeVolumeCuttingPopup");
    }
    if (AudioWavePosbar)
        AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime().ClearIntervals();
}

// The form is built inside the lambda, where BuildToolWindow runs it with the error text at hand.
// The pointer stays null unless the construction completes.
std::unique_ptr<TFormRemovingPauses> TFormRemovingPauses::Create(TComponent *AOwner, TRemovePausesHost &Host)
{
    std::unique_ptr<TFormRemovingPauses> form;
    cutting::BuildToolWindow("TFormRemovingPauses.Create",
                             ReadLangString(QStringLiteral("FormRemovingPauses"),
                                            QStringLiteral("MSG_ERR_REMOVING_PAUSES_OPEN"),
                                            QString::fromUtf16(u"Не удалось открыть удаление пауз")),
                             [&] { form = std::make_unique<TFormRemovingPauses>(AOwner, Host); });
    return form;
}

// Builds all three pages at once; SetActivePage later just switches which one is visible. The
// controls are made before the handlers and refresh calls that use them, and the closing refresh
// needs the list, the ruler and the edits to exist.
void TFormRemovingPauses::BuildLayout()
{
    const cutting::TWizardFrame frame = cutting::MakeWizardFrame(this, 20);
    PanelTop = frame.Top;
    LabelPage = frame.Heading;
    PanelBottom = frame.Bottom;
    ButtonClose = frame.Close;
    ButtonNext = frame.Next;
    ButtonSave = frame.Save;
    ButtonBack = frame.Back;
    // Notes that the Close button was used, so that OnClose can report it differently from other
    // ways of closing.
    ButtonClose->OnClick = [this](TObject *) {
        PausePlayback();
        FClosedByButton = true;
    };
    // Next and Save are the same step forward under two captions; LayoutBottomButtons shows one of
    // them at a time.
    ButtonNext->OnClick = [this](TObject *) { ButtonNextClick(); };
    ButtonSave->OnClick = [this](TObject *) { ButtonNextClick(); };
    ButtonBack->OnClick = [this](TObject *) { ButtonBackClick(); };

    // Page 0: the chosen video.
    const cutting::TVideoChoice choice = cutting::MakeVideoChoice(this, u"Выбрать видео");
    PanelPageSelectVideo = choice.Page;
    sPanelVideo = choice.Panel;
    Image2 = choice.Still;
    sBitBtnAddVideo = choice.Choose;
    sBitBtnAddVideo->OnClick = [this](TObject *) {
        TOpenDialog dialog(this);
        dialog.InitialDir = FOpenFolder;
        dialog.Options = {ofHideReadOnly, ofFileMustExist, ofEnableSizing};
        dialog.Filter =
            Lang935("CAPTION_VIDEO_FILES", u"Видеофайлы") +
            QStringLiteral("|*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;"
                           "*.NSV;*.OGM;*.RM;*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.MTS;*.M2T;*.MOD|") +
            Lang935("CAPTION_ALL_FILES", u"Все файлы") + QStringLiteral("|*.*");
        // Drags are refused while the dialog is open.
        sBitBtnAddVideo->SetTag(1);
        // A cancelled dialog leaves an empty name, which LoadFile turns down without a message.
        const QString name = dialog.Execute() ? dialog.FileName : QString();
        sBitBtnAddVideo->SetTag(0);
        Repaint();
        LoadFile(name);
    };
    Image2->OnDblClick = [this](TObject *) { sBitBtnAddVideo->Click(); };
    sPanelVideo->Margins().SetBounds(Scale(20), Scale(20), Scale(20), Scale(20));
    PanelPageSelectVideo->OnResize = [this](TObject *) { PanelPageSelectVideoResize(); };
    PanelPageSelectVideoResize();

    // Page 1: search settings and fragments at the left, the player and the waveform ruler.
    PanelPageCutting = MakePanel(this, this, "PanelPageCutting", alClient);
    auto *left = MakePanel(this, PanelPageCutting, "sPanelCutLeft", alLeft);
    left->SetWidth(Scale(300));
    auto *search = MakePanel(this, left, "GroupBoxSearch", alTop);
    search->SetHeight(Scale(150));
    cutting::MakeLabel(this, search, "LabelSearch", u"Автоматический поиск пауз", Scale(10), Scale(4));
    // Makes one search setting: a label and an edit whose text is put in order on leaving it or on
    // Enter. The starting texts are written with a comma, which is replaced by the locale's
    // decimal sign: "8,0 %" becomes "8.0 %" where that is a dot.
    const auto setting = [this, search](const char *Name, const char *LabelName, const char16_t *Caption,
                                        const char16_t *Text, int32_t Y) {
        cutting::MakeLabel(this, search, LabelName, Caption, Scale(10), Y + Scale(3));
        auto *e = Make<TsEdit>(this, search, Name);
        e->SetBounds(Scale(190), Y, Scale(90), Scale(24));
        e->SetText(QString::fromUtf16(Text).replace(QLatin1Char(','), QLocale().decimalPoint()));
        e->OnExit = [this, e](TObject *) { ClampSearchEdit(e); };
        e->OnKeyDown = [this, e](TObject *, uint16_t &Key, TShiftState) {
            if (Key == VK_RETURN)
                ClampSearchEdit(e);
        };
        return e;
    };
    EditVolumeThreshold =
        setting("EditVolumeThreshold", "LabelVolumeThreshold", u"Порог громкости:", u"8,0 %", Scale(26));
    EditMinPause = setting("EditMinPause", "LabelMinPause", u"Минимальная пауза:", u"1,0 сек.", Scale(54));
    EditSofteningBuffer =
        setting("EditSofteningBuffer", "LabelSofteningBuffer", u"Смягчающий буфер:", u"0,2 сек.", Scale(82));
    ButtonFindPauses = MakeButton(this, search, "ButtonFindPauses", u"Найти паузы");
    ButtonFindPauses->SetBounds(Scale(10), Scale(112), Scale(270), Scale(32));
    ButtonFindPauses->OnClick = [this](TObject *) { ButtonFindPausesClick(); };
    auto *listLabel = Make<TsLabel>(this, left, "LabelFragments");
    listLabel->SetCaption(QString::fromUtf16(u"Удаляемые фрагменты:"));
    listLabel->SetAlign(alTop);
    auto *deletePanel = MakePanel(this, left, "sPanelDelete", alBottom);
    deletePanel->SetHeight(Scale(92));
    ButtonAddFragment = MakeButton(this, deletePanel, "ButtonAddFragment", u"Добавить новый фрагмент");
    ButtonAddFragment->SetBounds(Scale(10), Scale(6), Scale(280), Scale(38));
    ButtonAddFragment->OnClick = [this](TObject *) { ButtonAddFragmentClick(); };
    ButtonAddFragment->SetEnabled(false);
    ButtonDeleteFragment = MakeButton(this, deletePanel, "ButtonDeleteFragment", u"Удалить фрагмент");
    ButtonDeleteFragment->SetBounds(Scale(10), Scale(48), Scale(280), Scale(38));
    ButtonDeleteFragment->OnClick = [this](TObject *) { DeleteSelectedFragment(); };
    ListBoxCutting = Make<TListBox>(this, left, "ListBoxCutting");
    // The list helper gets FListIndexMouse and FOverDeleteIcon to keep up to date. DrawFragment
    // reads the first for the row under the mouse, the click handler below reads the second.
    cutting::SetUpFragmentList(
        ListBoxCutting, FListIndexMouse, FOverDeleteIcon,
        [this](int32_t Index, const TRect &Rect, bool Selected) { DrawFragment(Index, Rect, Selected); },
        [] { return true; }, [] { return PausesLang("CAPTION_HINT_REMOVE_PAUSES", u"Удалить фрагмент"); });
    // One click either selects a row or deletes it, depending on whether the mouse is over the
    // row's delete icon. DeleteSelectedFragment works on ItemIndex, so it counts on the press
    // having moved the selection to that row.
    ListBoxCutting->OnClick = [this](TObject *) {
        PausePlayback();
        if (FOverDeleteIcon)
            DeleteSelectedFragment();
        else
            SelectFragment(ListBoxCutting->ItemIndex());
    };

    auto *right = MakePanel(this, PanelPageCutting, "sPanelRight", alClient);
    const cutting::TFirstUseHint hint = cutting::MakeFirstUseHint(
        this, right,
        QString::fromUtf16(u"Найдите паузы автоматически или отметьте на шкале фрагменты, которые нужно "
                           u"удалить.\nПри воспроизведении удаляемые фрагменты пропускаются."),
        "FormRemovingPausesHint");
    PanelHint = hint.Panel;
    LabelHint = hint.Label;
    ButtonCloseHint = hint.Close;
    auto *bottom = MakePanel(this, right, "PlayerBottomPanel", alBottom);
    bottom->SetHeight(Scale(220));
    const auto glyph = [this, bottom](const char *Name, TClipGlyph Glyph, int32_t X) {
        auto *b = Make<TImageButton>(this, bottom, Name);
        DrawClipGlyph(b->NormalImage(), Glyph, Scale(33), true);
        b->SetBounds(X, Scale(4), Scale(33), Scale(33));
        return b;
    };
    ButtonBackStep = glyph("ButtonBackStep", TClipGlyph::StepBack, Scale(10));
    ButtonPlay = glyph("ButtonPlay", TClipGlyph::Play, Scale(53));
    DrawPlayPauseGlyphs(*ButtonPlay, Scale(33), true);
    ButtonNextStep = glyph("ButtonNextStep", TClipGlyph::StepNext, Scale(96));
    ButtonMute = glyph("ButtonMute", TClipGlyph::SoundOn, Scale(139));
    ButtonMute->SetHint(ReadLangString(QStringLiteral("VERSION210"),
                                       QStringLiteral("CAPTION_VOLUME_CHANGE_HINT"),
                                       QString::fromUtf16(u"Изменить уровень громкости")));
    // Acts on the press, and ButtonPlayClick switches the Down state itself.
    ButtonPlay->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        ButtonPlayClick();
    };
    ButtonBackStep->OnClick = [this](TObject *) { ButtonBackStepClick(); };
    ButtonNextStep->OnClick = [this](TObject *) { ButtonNextStepClick(); };
    ButtonMute->OnClick = [this](TObject *) { ButtonMuteClick(); };
    LabelCurTime = Make<TsLabel>(this, bottom, "LabelCurTime");
    // Its width follows the text, and LabelDuration stands right behind it; ShowCurrentTime
    // therefore moves LabelDuration with each new time.
    LabelCurTime->SetAutoSize(true);
    LabelCurTime->SetLeft(Scale(190));
    LabelCurTime->SetTop(Scale(12));
    LabelCurTime->SetCaption(QStringLiteral("00:00:00.000"));
    LabelDuration = Make<TsLabel>(this, bottom, "LabelDuration");
    LabelDuration->SetBounds(LabelCurTime->Left() + LabelCurTime->Width(), Scale(12), Scale(200), Scale(18));
    AudioWavePosbar = Make<TAudioWavePosbar>(this, bottom, "AudioWavePosbar");
    AudioWavePosbar->SetBounds(0, Scale(44), bottom->Width(), Scale(130));
    AudioWavePosbar->SetAnchors({akLeft, akTop, akRight});
    AudioWavePosbar->AudioWavePosbarBlock()->BgColor = TColor32(0xFFF4F4F4);
    AudioWavePosbar->OnSelectInterval = [this](TObject *) {
        PausePlayback();
        SelectFragment(AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime().SelectInterval());
    };
    // Playing looks at the play button, which PausePlayback releases, so the old state has to be
    // read first.
    AudioWavePosbar->OnBeginChangeTime = [this](TObject *) {
        FDragWhilePlaying = Playing();
        PausePlayback();
    };
    // During the drag just the time label follows, in microseconds as ShowCurrentTime takes them;
    // the player is moved when the drag ends.
    AudioWavePosbar->OnMoveChangeTime = [this](TObject *) {
        ShowCurrentTime(int64_t(AudioWavePosbar->TimePosbarBlock()->TimePosition()) * 1000);
    };
    // The flag is read and cleared before the seek, so that this drag's state cannot leak into a
    // later one.
    AudioWavePosbar->OnEndChangeTime = [this](TObject *) {
        const bool resume = FDragWhilePlaying && FPlayerOpen;
        FDragWhilePlaying = false;
        if (FPlayerOpen)
            FPlayer->Seek(AudioWavePosbar->TimePosbarBlock()->TimePosition() * 1000, {sfBackward}, true);
        if (resume) {
            // A drag during playback only moves it: it goes on past the pause it was dropped in.
            ButtonPlay->SetDown(true);
            ResumeAtPlayhead();
        }
        UpdateFragmentButtons();
    };
    // The same handler serves both marker events. The last argument tells a marker still being
    // dragged from one that was dropped.
    AudioWavePosbar->OnMoveMarker = [this](TObject *, int32_t Index, bool, int64_t NewTime, int64_t) {
        MarkerMoved(Index, NewTime, false);
    };
    AudioWavePosbar->OnAfterMoveMarker = [this](TObject *, int32_t Index, bool, int64_t NewTime, int64_t) {
        MarkerMoved(Index, NewTime, true);
    };
    // The zoom: out, the slider, in; at the bar's top right.
    const auto zoomGlyph = [](TImageButton *B, bool In) {
        const int32_t s = Scale(20);
        QImage image(s, s, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter, so that the drawing is finished before the image
            // is handed to the bitmap.
            QPainter p(&image);
            p.setPen(QPen(QColor(60, 60, 60), std::max(1, s / 8)));
            p.drawLine(s / 4, s / 2, s - s / 4, s / 2);
            if (In)
                p.drawLine(s / 2, s / 4, s / 2, s - s / 4);
        }
        TBitmap bitmap;
        bitmap.AssignImage(image);
        B->NormalImage().SetGraphic(&bitmap);
    };
    ButtonAudioWavePosbarScale2 = Make<TImageButton>(this, bottom, "ButtonAudioWavePosbarScale2");
    zoomGlyph(ButtonAudioWavePosbarScale2, false);
    PosbarScale = Make<TPosbar>(this, bottom, "PosbarScale");
    ButtonAudioWavePosbarScale1 = Make<TImageButton>(this, bottom, "ButtonAudioWavePosbarScale1");
    zoomGlyph(ButtonAudioWavePosbarScale1, true);
    // Laid out from the right edge before scaling: the zoom-in button takes the last 20, the
    // slider 120 and the zoom-out button 20, with gaps of 6 between them. The right anchors set
    // below keep them there when the window widens.
    const int32_t zoomRight = bottom->Width() - Scale(10);
    ButtonAudioWavePosbarScale1->SetBounds(zoomRight - Scale(20), Scale(12), Scale(20), Scale(20));
    PosbarScale->SetBounds(zoomRight - Scale(146), Scale(16), Scale(120), Scale(12));
    ButtonAudioWavePosbarScale2->SetBounds(zoomRight - Scale(172), Scale(12), Scale(20), Scale(20));
    for (TControl *c : std::initializer_list<TControl *>{ButtonAudioWavePosbarScale1, PosbarScale,
                                                         ButtonAudioWavePosbarScale2})
        c->SetAnchors({akTop, akRight});
    AudioWavePosbar->SetButtonScaleUp(ButtonAudioWavePosbarScale1);
    AudioWavePosbar->SetButtonScaleDown(ButtonAudioWavePosbarScale2);
    AudioWavePosbar->SetScalePosbar(PosbarScale);
    AudioWavePosbar->OnChangeScale = [this](TObject *) { AudioWavePosbarChangeScale(); };
    AudioWavePosbar->AudioWavePosbarBlock()->UpdateScaleControls();

    // The selected pause's begin and end: set here, typed, or a frame at a time.
    cutting::MakeBeginEndRowFor(*this, bottom);
    // The call above fills in this pane, its buttons and its edits, so nothing may touch them
    // earlier.
    sPaneCutBgnEnd->SetBounds(Scale(10), Scale(178), Scale(520), Scale(40));
    CutBeginButton->SetHint(QString::fromUtf16(u"Установить как начало фрагмента"));
    CutEndButton->SetHint(QString::fromUtf16(u"Установить как конец  фрагмента"));
    PanelPreview = Make<TClipVideoSurface>(this, right, "PanelPreview");
    PanelPreview->SetAlign(alClient);
    PanelPreview->SetColor(clBlack);

    // Page 2: the two results.
    PanelPageCreate = MakePanel(this, this, "PanelPageCreate", alClient);
    ButtonAddToProject = MakeButton(this, PanelPageCreate, "ButtonAddToProject", u"Добавить в проект");
    ButtonAddToProject->SetHint(
        QString::fromUtf16(u"Добавить видео без пауз в проект для последующей обработки"));
    ButtonAddToProject->SetBounds(Scale(340), Scale(150), Scale(500), Scale(64));
    ButtonAddToProject->OnClick = [this](TObject *) { ButtonAddToProjectClick(); };
    ButtonOtherFormats = MakeButton(this, PanelPageCreate, "ButtonOtherFormats", u"Сохранить видео");
    ButtonOtherFormats->SetHint(QString::fromUtf16(u"Сохранение видео без пауз в любом формате"));
    ButtonOtherFormats->SetBounds(Scale(340), Scale(230), Scale(500), Scale(64));
    ButtonOtherFormats->OnClick = [this](TObject *) { ButtonOtherFormatsClick(); };
    // The menu asks back through three callbacks: whether there is a picture to act on, which
    // ratio the user chose, and what to do with a choice. A choice without two positive numbers
    // means the file's own ratio.
    const cutting::TAspectMenu aspectMenu = cutting::MakeAspectMenu(
        this, [this] { return HasVideo() && Image2->Visible(); }, [this] { return FVideoMain->DARUserInfo; },
        [this](TPoint DAR) {
            if (DAR.X > 0 && DAR.Y > 0)
                SetUserAspect(DAR.X, DAR.Y);
            else
                PopupMenuVideoDARAutoClick();
        });
    PopupMenuVideo = aspectMenu.Menu;
    MenuItemDAR = aspectMenu.Aspect;
    Image2->SetPopupMenu(PopupMenuVideo);
    PanelPreview->SetPopupMenu(PopupMenuVideo);

    // Nothing to play yet; LoadFile switches these on when the player has opened the file.
    ButtonPlay->SetEnabled(false);
    ButtonBackStep->SetEnabled(false);
    ButtonNextStep->SetEnabled(false);
    // Brings the edits, markers and fragment buttons into their state without a selection. It
    // reads the list, the ruler and the edits, so it stands at the end.
    ShowSelectedFragment();
}

bool TFormRemovingPauses::HasVideo() const
{
    // FVideoMain is not null from the constructor on: an empty record stands there until LoadFile
    // replaces it with a loaded one.
    return !FVideoMain->VideoFile.isEmpty();
}

std::vector<TIntervalData> &TFormRemovingPauses::IntervalsRef() const
{
    // The ruler owns this list and every method works on it directly, without a copy. Adding a
    // fragment may move the elements, so a reference to one should not be kept across an
    // insertion.
    return *AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime().IntervalsPtr();
}

const std::vector<TIntervalData> &TFormRemovingPauses::Intervals() const
{
    return IntervalsRef();
}

// Copies the times alone. The picture pointers stay behind, so their ownership remains with the
// ruler's list.
TPauseIntervals TFormRemovingPauses::PauseIntervals() const
{
    TPauseIntervals out;
    for (const TIntervalData &i : IntervalsRef())
        out.push_back({i.TimeStart, i.TimeEnd, i.PrecisionTimeEnd});
    return out;
}

// With three pauses listed, an Index of 0 to 2 overwrites, 3 appends and anything else is ignored.
// The picture of an overwritten pause stays as it is until InitFragmentBitmap renews it.
void TFormRemovingPauses::StorePauseInterval(int32_t Index, const TPauseInterval &Interval)
{
    std::vector<TIntervalData> &list = IntervalsRef();
    if (Index < 0 || size_t(Index) > list.size())
        return;
    if (size_t(Index) == list.size())
        list.push_back(TIntervalData{});
    TIntervalData &d = list[size_t(Index)];
    d.TimeStart = Interval.TimeStart;
    d.TimeEnd = Interval.TimeEnd;
    d.PrecisionTimeEnd = Interval.PrecisionTimeEnd;
}

void TFormRemovingPauses::ReadPlace()
{
    cutting::ReadFormPlace(this, "FrmRemovingPauses");
}

void TFormRemovingPauses::WritePlace()
{
    cutting::WriteFormPlace(this, "FrmRemovingPauses");
}

void TFormRemovingPauses::LayoutBottomButtons()
{
    // Visibility is settled before the layout call, which needs to be given the one forward button
    // that shows.
    ButtonNext->SetVisible(FActivePage == 0);
    ButtonSave->SetVisible(FActivePage > 0);
    cutting::LayoutWizardButtons(ButtonClose, ButtonNext->Visible() ? ButtonNext : ButtonSave, ButtonBack);
}

// Shows one page and works out the heading and the bottom buttons again. Calling it with the
// current page is the way to refresh them, as SetCallingFromTimeline and the aspect commands do.
// An index outside 0 to 2 is brought to the nearest page.
void TFormRemovingPauses::SetActivePage(int32_t Index)
{
    FActivePage = std::clamp(Index, 0, 2);
    PanelPageSelectVideo->SetVisible(FActivePage == 0);
    PanelPageCutting->SetVisible(FActivePage == 1);
    PanelPageCreate->SetVisible(FActivePage == 2);
    PanelTop->SetVisible(FActivePage != 1);
    switch (FActivePage) {
    case 0:
        LabelPage->SetCaption(PausesLang("CAPTION_REMOVING_PAUSES_LBL1", u"Выберите исходное видео"));
        ButtonNext->SetEnabled(HasVideo());
        break;
    case 1:
        LabelPage->SetCaption(PausesLang("CAPTION_REMOVING_PAUSES_LBL2", u"Задайте фрагменты пауз"));
        // Without a single pause there is nothing to remove, so the step to the results stays
        // closed.
        ButtonSave->SetEnabled(!Intervals().empty());
        break;
    default:
        LabelPage->SetCaption(PausesLang("CAPTION_REMOVING_PAUSES_LBL3", u"Выберите формат видео"));
        // The last page goes on through its own two buttons.
        ButtonSave->SetEnabled(false);
        break;
    }
    // In timeline mode the video is the clip's: the first page cannot be reached.
    ButtonBack->SetEnabled(FActivePage > (FCallingFromTimeline ? 1 : 0));
    ButtonBack->SetVisible(true);
    LayoutBottomButtons();
    Invalidate();
}

void TFormRemovingPauses::ButtonNextClick()
{
    PausePlayback();
    // The conditions behind the buttons' enabled state are tested again, so the step does not rest
    // on that state being up to date.
    if ((FActivePage == 0 && !HasVideo()) || (FActivePage == 1 && Intervals().empty()))
        return;
    // Pauses that cover the whole video, such as one from 0 to 10000 ms in a video of 10 s, would
    // leave an empty result. FDuration is in microseconds, hence the division.
    if (FActivePage == 1 && !AnythingLeftToSave(Intervals(), FDuration / 1000)) {
        ShowMessageBox(
            PausesLang("MSG_REMOVE_PAUSES_IMPOSIBLE_SAVE", u"Нет никакой области видео для сохранения."), 64);
        return;
    }
    if (FActivePage < 2)
        SetActivePage(FActivePage + 1);
}

void TFormRemovingPauses::ButtonBackClick()
{
    PausePlayback();
    // The Enabled test is also what keeps timeline mode off the first page.
    if (ButtonBack->Enabled() && FActivePage > 0)
        SetActivePage(FActivePage - 1);
}

void TFormRemovingPauses::SetCallingFromTimeline(bool Value)
{
    FCallingFromTimeline = Value;
    if (Value) {
        ButtonAddToProject->SetCaption(PausesLang("CAPTION_REPLACE_REMOVING_PAUSES", u"Заменить в проекте"));
        ButtonAddToProject->SetHint(PausesLang(
            "HINT_REPLACE_REMOVING_PAUSES", u"Заменить исходное видео в проекте на видеофрагменты без пауз"));
    }
    // Enters the same page again, because the lowest page Back may reach depends on the mode.
    SetActivePage(FActivePage);
}

// Puts a new video in the tool. Until its record is loaded and a frame is decoded nothing has
// changed, so a refused file leaves the earlier video and its pauses in place. After that the
// ruler, the player and the frame rate are set up anew and page 1 opens. A player that cannot open
// the file does not make it fail: the play and step buttons stay off, and the pauses can still be
// marked.
bool TFormRemovingPauses::LoadFile(const QString &FileName)
{
    if (FileName.isEmpty())
        return false;
    const QString refused = Lang935("MSG_ERR_ADD_VIDEO1", u"Не удалось добавить видеофайл ");
    auto probe = std::make_unique<TVideoItemFile>();
    if (!probe->LoadFromFileVideo(FileName) || probe->VideoStreamCount() == 0 || probe->FileDuration() < 50) {
        ShowMessageBox(refused, 64);
        return false;
    }
    std::unique_ptr<TBitmap32> still;
    // The picture comes from the middle of the file, at 5000000 µs for one of 10 s; when that
    // cannot be decoded, the beginning is tried.
    if (!DecodeFrameToBitmap(FileName, probe->FileDuration() / 2, still, QString()) &&
        !DecodeFrameToBitmap(FileName, 0, still, QString())) {
        ShowMessageBox(refused, 64);
        return false;
    }
    // From here on the new file replaces the old one.
    PausePlayback();
    FVideoMain = std::move(probe);
    // Size keeps the picture size as it was found. The aspect commands change VideoSize and start
    // again from Size each time.
    FVideoMain->Size = FVideoMain->VideoSize;
    ShowStill(still->Image());
    FDuration = FVideoMain->FileDuration();
    // From one hour on, 3600000000 µs, the labels show an hours place.
    FHourOut = FDuration >= int64_t(3600) * 1000000;
    const int64_t endMs = FDuration / 1000;
    // The listed pauses belong to the earlier file, so they go before the ruler gets its new
    // length.
    ClearFragments();
    TAudioWavePosbarBlock *block = AudioWavePosbar->AudioWavePosbarBlock();
    block->SetEndTime(int32_t(endMs));
    block->SetStartTime(0);
    block->SetTimePosition(0);
    block->UpdateScaleControls();
    LabelDuration->SetCaption(QStringLiteral(" / ") + UsToTimeStr(FDuration, FHourOut, true));
    ShowCurrentTime(0);
    // The bar's worker reads the waveform of the track's file, over the whole cut.
    block->SetFileName(FVideoMain->VideoFile);
    if (audiowave::TAudioTrack *track = block->AudioTrack()) {
        track->Duration = endMs;
        track->CutBegin = 0;
        track->CutEnd = endMs;
    }

    // Stays false until Open succeeds; the other methods take it as leave to use the player.
    FPlayerOpen = false;
    FPlayer->SetBackColor(PanelPreview->Color());
    // The two callbacks below write to controls, which may be touched on the main thread only.
    FPlayer->SetTriggerEventInMainThread(true);
    std::weak_ptr<bool> alive = FAlive;
    FPlayer->SetOnPosition([this, alive](TObject *, int64_t APTS) {
        if (!alive.expired())
            PlayerPosition(APTS);
    });
    // When the player reaches the end or stops by itself, releasing the button also makes Playing
    // false.
    FPlayer->SetOnPlayState([this, alive](TObject *, TPlayState State) {
        if (!alive.expired() && (State == psEnd || State == psStop))
            ButtonPlay->SetDown(false);
    });
    FFrameDuration = 0;
    // No pause to watch for; ResumeAtPlayhead looks for the next one when playback starts.
    FNextPauseIndex = -1;
    if (FPlayer->Open(FVideoMain->VideoFile, PanelPreview, true)) {
        FPlayerOpen = true;
        // Seconds to microseconds: 0.04 becomes 40000.
        FFrameDuration = int64_t(FPlayer->FrameDelay() * 1000000.0);
    } else {
        ShowMessageBox(FPlayer->LastErrMsg(), 0);
    }
    // When the player gives no frame length, the one found by probing the file is used; it is in
    // milliseconds, so 40.0 also becomes 40000.
    if (FFrameDuration <= 0 && FVideoMain->FrameDuration() > 0)
        FFrameDuration = int64_t(std::lround(FVideoMain->FrameDuration() * 1000.0));
    // A player that cannot tell the frame length still steps by a 25 fps frame.
    FFrameDuration = CuttingFrameDuration(FFrameDuration);
    // The rate is kept as a fraction next to the whole microseconds, because many rates do not fit
    // those: at 30000/1001 a frame lasts 33366.67 µs, and counting in steps of 33366 would be 2 ms
    // off after 3000 frames.
    const TAVRational played = FPlayerOpen ? FPlayer->FrameDelayRate() : TAVRational{};
    FRate = CutRateOfFrame({{played.num, played.den}, {FVideoMain->FrameRate.num, FVideoMain->FrameRate.den}},
                           FFrameDuration);
    // Where the sound starts first, each picture shows its frame's time, as in the cutting tool.
    {
        TFFDecoder probe;
        // Only the stream times are wanted here, so no pictures are decoded.
        probe.PicturesWanted = false;
        TVideoStreamInfo picture;
        // The shift is the start of the picture stream less the start of the file, and it is
        // applied when both are known; a start of -1 means the file tells none.
        if (probe.LoadFile(FVideoMain->VideoFile) && probe.GetFileStreamInfo().StartTime != -1 &&
            probe.GetFirstVideoStreamInfo(picture) && picture.StartTime >= 0)
            FRate = WithPicturesLate(FRate, picture.StartTimeScaled - probe.GetFileStreamInfo().StartTime);
    }
    ButtonPlay->SetEnabled(FPlayerOpen);
    ButtonBackStep->SetEnabled(FPlayerOpen);
    ButtonNextStep->SetEnabled(FPlayerOpen);
    block->SetFileName(FileName);
    SetActivePage(1);
    UpdateFragmentButtons();
    return true;
}

// Decodes the still again from the current file, for a changed aspect ratio or when there is no
// kept picture to draw. Any failure gives false and leaves the picture on screen; exceptions are
// logged and go no further.
bool TFormRemovingPauses::ShowVideoStill()
{
    if (!HasVideo())
        return false;
    try {
        const QString file = FVideoMain->VideoFile;
        std::unique_ptr<TBitmap32> still;
        // An unknown or negative length reads as 0, so the first attempt is then made at the
        // beginning.
        if ((!DecodeFrameToBitmap(file, std::max<int64_t>(0, GetMediaFileDuration(file) / 2), still,
                                  QString()) &&
             !DecodeFrameToBitmap(file, 0, still, QString())) ||
            !still)
            return false;
        ShowStill(still->Image());
        return true;
    } catch (...) {
        LogSwallowedException("TFormRemovingPauses.ShowVideoStill");
        return false;
    }
}

// Settles which aspect ratio holds, keeps the frame shaped by it in VideoBitMap, and draws it. A
// ratio chosen by the user wins over what the file says.
void TFormRemovingPauses::ShowStill(const QImage &Frame)
{
    TVideoItemFile &v = *FVideoMain;
    if (v.DARUserInfo.X >= 1 && v.DARUserInfo.Y >= 1) {
        v.PARInfo = {100, 100};
        v.DARInfo = v.DARUserInfo;
    } else {
        // A file that tells no ratio keeps what probing it found.
        TPoint par, dar;
        if (ReadVideoAspectRatios(v.VideoFile, par, dar) && dar.X > 0 && dar.Y > 0) {
            v.PARInfo = par;
            v.DARInfo = dar;
        }
    }
    const QImage shaped = cutting::AspectStill(Frame, v.DARInfo, v.MetaInfo.AngleRotate);
    // Kept at full size, so that a resize of the window can scale it again without decoding.
    VideoBitMap = std::make_unique<TBitmap32>(shaped.width(), shaped.height());
    {
        QImage target = VideoBitMap->Image();
        QPainter painter(&target);
        // Source mode replaces the pixels together with their alpha; the default mode would blend
        // them with what the new bitmap holds.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, shaped);
    }
    RedrawVideoStill();
}

void TFormRemovingPauses::RedrawVideoStill()
{
    // ShowVideoStill comes back here through ShowStill, but with VideoBitMap set by then, so the
    // two call each other once at most.
    if (!VideoBitMap) {
        ShowVideoStill();
        return;
    }
    // The still gets the space above the button, less the margins, the button's height and 10
    // more. A page 1184 wide with margins of 20 gives a box 1144 wide.
    TMargins &m = sPanelVideo->Margins();
    const int32_t room = sBitBtnAddVideo->Top();
    const TPoint box{PanelPageSelectVideo->Width() - m.Left() - m.Right(),
                     room - m.Top() - m.Bottom() - sBitBtnAddVideo->Height() - 10};
    const TPoint size = videostill::FitStillSize({VideoBitMap->Width(), VideoBitMap->Height()}, box);
    TFont font;
    font.Name = Font().Name;
    font.Size = 14;
    font.Color = clWhite;
    const QImage drawn = videostill::CaptionedStill(VideoBitMap->Image(), size, FVideoMain->VideoFile, font,
                                                    sPanelVideo->Color(), FStillCaption);
    TBitmap32 bitmap(drawn.width(), drawn.height());
    {
        QImage target = bitmap.Image();
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, drawn);
    }
    Image2->SetBitmap(bitmap);
    // The panel is shrunk to the drawn picture and centred; in a low window the top stops at 0, so
    // that the picture does not start above the page.
    sPanelVideo->SetBounds((PanelPageSelectVideo->Width() - drawn.width()) / 2,
                           std::max(0, int32_t(std::lround((room - drawn.height()) / 2.0))), drawn.width(),
                           drawn.height());
}

// With a picture the still is fitted again. Without one the empty panel fills the space inside the
// margins, at least 1 by 1 however small the page gets.
void TFormRemovingPauses::PanelPageSelectVideoResize()
{
    if (HasVideo() && VideoBitMap) {
        RedrawVideoStill();
        return;
    }
    TMargins &m = sPanelVideo->Margins();
    const int32_t room = sBitBtnAddVideo->Top();
    const int32_t width = std::max(1, PanelPageSelectVideo->Width() - m.Left() - m.Right());
    const int32_t height = std::max(1, room - m.Top() - m.Bottom());
    sPanelVideo->SetBounds((PanelPageSelectVideo->Width() - width) / 2,
                           std::max(0, int32_t(std::lround((room - height) / 2.0))), width, height);
}

// Forces a ratio chosen by the user on the video, the still and the player. The width stays and
// the height follows: 720 by 576 at 16:9 becomes 720 by 405.
void TFormRemovingPauses::SetUserAspect(int32_t X, int32_t Y)
{
    if (!HasVideo() || FVideoMain->TypeItem != 1)
        return;
    TVideoItemFile &v = *FVideoMain;
    // Starts from the size as found, so that one choice after another does not build on the
    // previous result.
    v.VideoSize = v.Size;
    v.DARUserInfo = v.DARInfo = {X, Y};
    v.PARInfo = {100, 100};
    v.VideoSize.Y = int32_t(std::lround(double(v.VideoSize.X) / X * Y));
    ShowVideoStill();
    FPlayer->AspectRatio = double(X) / Y;
    SetActivePage(FActivePage);
}

// Goes back to the ratio of the file. Clearing DARUserInfo is what lets ShowStill use the file's
// values again, so it comes before the still is redrawn.
void TFormRemovingPauses::PopupMenuVideoDARAutoClick()
{
    if (!HasVideo() || FVideoMain->TypeItem != 1)
        return;
    TVideoItemFile &v = *FVideoMain;
    v.DARUserInfo = {0, 0};
    v.VideoSize = v.Size;
    TPoint par, dar;
    if (ReadVideoAspectRatios(v.VideoFile, par, dar)) {
        v.PARInfo = par;
        v.DARInfo = dar;
        if (dar.X > 0 && dar.Y > 0)
            v.VideoSize.Y = int32_t(std::lround(double(v.VideoSize.X) * dar.Y / dar.X));
    } else if (v.VideoSize.X > 0 && v.VideoSize.Y > 0) {
        // With no ratio in the file the pixel size gives one: for 1920 by 1080 the divisor is 120,
        // the display ratio 16:9 and the pixel ratio 120:120, that is square pixels.
        const int32_t g = GreatestCommonDivisor(v.VideoSize.X, v.VideoSize.Y);
        v.DARInfo = {v.VideoSize.X / g, v.VideoSize.Y / g};
        v.PARInfo = {v.VideoSize.X / v.DARInfo.X, v.VideoSize.Y / v.DARInfo.Y};
    }
    ShowVideoStill();
    // Takes back the ratio that SetUserAspect had forced on the player.
    FPlayer->AspectRatio = 0.0;
    SetActivePage(FActivePage);
}

void TFormRemovingPauses::PopupMenuVideoDAR4_3Click()
{
    SetUserAspect(4, 3);
}

void TFormRemovingPauses::PopupMenuVideoDAR5_4Click()
{
    SetUserAspect(5, 4);
}

void TFormRemovingPauses::PopupMenuVideoDAR16_9Click()
{
    SetUserAspect(16, 9);
}

double TFormRemovingPauses::PlayerAspectRatio() const
{
    return FPlayer->AspectRatio;
}

// Empties the layer, its selection and the list box together. ShowSelectedFragment comes after
// them, as it reads the list box to find that nothing is selected and then clears the markers and
// edits.
void TFormRemovingPauses::ClearFragments()
{
    TAudioWavePosbarLayerTime &layer = AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime();
    layer.ClearIntervals();
    layer.SetSelectInterval(-1);
    ListBoxCutting->Items().Clear();
    ShowSelectedFragment();
    RefreshRuler();
}

// Rebuilds the rows from the intervals. Clearing the box loses its selection, so the row number is
// kept and set again when that row still exists.
void TFormRemovingPauses::RefreshList()
{
    const int32_t keep = ListBoxCutting->ItemIndex();
    ListBoxCutting->Items().Clear();
    const QString caption = PausesLang("CAPTION_REMOVING_PAUSES", u"Пауза ");
    int32_t n = 0;
    for (const TIntervalData &i : Intervals())
        ListBoxCutting->Items().Add(caption + QString::number(++n) + QStringLiteral("   ") +
                                    UsToTimeStr(i.TimeStart * 1000, FHourOut, true) + QStringLiteral(" - ") +
                                    UsToTimeStr(i.TimeEnd * 1000, FHourOut, true));
    // This restores a position, not a particular pause. After an insertion or a deletion the
    // caller selects the right one with SelectFragment.
    if (keep >= 0 && keep < n)
        ListBoxCutting->SetItemIndex(keep);
    ButtonDeleteFragment->SetEnabled(ListBoxCutting->ItemIndex() >= 0);
    // Only on the cutting page does this button depend on the number of pauses; the last page
    // keeps it off.
    if (FActivePage == 1)
        ButtonSave->SetEnabled(n > 0);
    UpdateFragmentButtons();
}

void TFormRemovingPauses::RefreshRuler()
{
    TAudioWavePosbarLayerTime &layer = AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime();
    // The layer works out which intervals are in view before the repaint, or a changed list would
    // be drawn from the earlier ones.
    layer.UpdateVisibleIntervals();
    AudioWavePosbar->InvalidateComponent(false);
}

// Sets the selection in the list box and the ruler together, moves the player to the start of the
// pause and loads its markers. An index outside the list means no selection, so callers may pass
// -1.
void TFormRemovingPauses::SelectFragment(int32_t Index)
{
    const int32_t n = int32_t(Intervals().size());
    const int32_t s = Index >= 0 && Index < n ? Index : -1;
    ListBoxCutting->SetItemIndex(s);
    AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime().SetSelectInterval(s);
    ButtonDeleteFragment->SetEnabled(s >= 0);
    // Playback stops before the seek: a player still running would leave the chosen start at once.
    if (s >= 0 && FPlayerOpen) {
        PausePlayback();
        FPlayer->Seek(Intervals()[size_t(s)].TimeStart * 1000, {sfBackward}, true);
    }
    ShowSelectedFragment();
    RefreshRuler();
}

// Loads FMarkers from the selected pause and shows them on the ruler and in the edits. Without a
// selection the markers are removed and the row of edits is greyed. The selected row of the list
// box decides which pause it is.
void TFormRemovingPauses::ShowSelectedFragment()
{
    const int32_t s = ListBoxCutting->ItemIndex();
    const std::vector<TIntervalData> &list = Intervals();
    TAudioWavePosbarLayerMarkers &layer = AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerMarkers();
    const bool selected = s >= 0 && size_t(s) < list.size();
    sPaneCutBgnEnd->SetEnabled(selected);
    for (TMaskEdit *e : {CutBeginEdit, CutEndEdit})
        e->SetColor(selected ? clWhite : TColor(0xE8E8E8));
    if (!selected) {
        // The greyed edits keep no times of a pause that is gone: they read as a new window's.
        FMarkers.Begin = FMarkers.End = 0;
        ShowEdits();
        layer.Markers().clear();
        layer.UpdateVisibleMarkers();
        AudioWavePosbar->InvalidateComponent(false);
        UpdateFragmentButtons();
        return;
    }
    FMarkers.Begin = list[size_t(s)].TimeStart;
    FMarkers.End = list[size_t(s)].TimeEnd;
    FMarkers.StartTime = 0;
    FMarkers.EndTime = FDuration / 1000;
    // FMarkers gets the frame length and rate too, so that it can place typed, nudged and playhead
    // times by itself.
    FMarkers.FrameUs = FFrameDuration;
    FMarkers.Rate = FRate;
    FMarkers.FileDurationUs = FDuration;
    // A marker dragged with the mouse stays between the neighbouring pauses.
    layer.TimeMin = s > 0 ? list[size_t(s) - 1].TimeEnd : 0;
    // With pauses at 1000-2000, 5000-6000 and 9000-9500 ms, a marker of the middle one may move
    // between 2000 and 9000. The last pause is bounded by the end of the file.
    layer.TimeMax = size_t(s) + 1 < list.size() ? list[size_t(s) + 1].TimeStart : FMarkers.EndTime;
    ApplyMarkers();
    UpdateFragmentButtons();
}

// Marker 0 is the begin and marker 1 the end, the numbering MarkerMoved relies on. The two are
// created again here after ShowSelectedFragment has cleared them.
void TFormRemovingPauses::ApplyMarkers()
{
    TAudioWavePosbarLayerMarkers &layer = AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerMarkers();
    TMarkers &m = layer.Markers();
    if (m.size() < 2)
        m.assign(2, TMarkerData{});
    m[0].Time = FMarkers.Begin;
    m[1].Time = FMarkers.End;
    m[0].Visible = m[1].Visible = true;
    layer.UpdateVisibleMarkers();
    AudioWavePosbar->InvalidateComponent(false);
    ShowEdits();
}

void TFormRemovingPauses::ShowEdits()
{
    // The flag keeps CutEditTyped from taking the form's own text for typing. Afterwards the edits
    // match FMarkers, so both typed marks are dropped.
    FShowingEdits = true;
    cutting::ShowMarkerEdits(CutBeginEdit, CutEndEdit, FMarkers.Begin, FMarkers.End);
    FShowingEdits = false;
    FBeginTyped = FEndTyped = false;
}

// The way from FMarkers back into the list, for buttons, typed times, nudges and dropped markers
// alike. The clamped times go to FMarkers and the pause both, so that the views and the list
// cannot drift apart.
void TFormRemovingPauses::StoreMarkersToFragment(bool BeginChanged)
{
    const int32_t s = ListBoxCutting->ItemIndex();
    std::vector<TIntervalData> &list = IntervalsRef();
    if (s < 0 || size_t(s) >= list.size())
        return;
    // Typed times and steps know nothing of the neighbours: the pause is kept between them.
    const TCutRec c = ClampPauseToNeighbours(list, s, FMarkers.Begin, FMarkers.End, FDuration / 1000);
    FMarkers.Begin = c.CutBegin;
    FMarkers.End = c.CutEnd;
    list[size_t(s)].TimeStart = c.CutBegin;
    list[size_t(s)].TimeEnd = c.CutEnd;
    ApplyMarkers();
    // The thumbnail is the frame at the start of the pause, so a moved end needs no new decoding.
    if (BeginChanged)
        InitFragmentBitmap(s);
    RefreshList();
    RefreshRuler();
}

// Typed text is otherwise taken over when its edit loses the focus. NudgeMarker calls this first,
// so that a step starts from the time just typed and not from the marker before it.
void TFormRemovingPauses::ApplyFocusedEdit()
{
    if (CutBeginEdit->Focused())
        CutBeginEditExit();
    else if (CutEndEdit->Focused())
        CutEndEditExit();
}

void TFormRemovingPauses::CutBeginButtonClick()
{
    if (ListBoxCutting->ItemIndex() < 0)
        return;
    // Paused first, so that the playhead does not run on while its position is taken.
    PausePlayback();
    FMarkers.BeginAtPlayhead(AudioWavePosbar->TimePosbarBlock()->TimePosition());
    StoreMarkersToFragment(true);
}

void TFormRemovingPauses::CutEndButtonClick()
{
    if (ListBoxCutting->ItemIndex() < 0)
        return;
    PausePlayback();
    FMarkers.EndAtPlayhead(AudioWavePosbar->TimePosbarBlock()->TimePosition());
    StoreMarkersToFragment(false);
}

// Marks that the user typed into an edit; for the begin, CutBeginEditExit looks at the mark. Text
// written by the form itself is let through without a mark.
void TFormRemovingPauses::CutEditTyped(bool Begin)
{
    if (FShowingEdits)
        return;
    (Begin ? FBeginTyped : FEndTyped) = true;
    PausePlayback();
}

// Passing through the edit without typing changes nothing, unless Forced asks for it. Without that
// test a mere change of focus would store the pause again and decode its picture.
void TFormRemovingPauses::CutBeginEditExit(bool Forced)
{
    if (!HasVideo() || ListBoxCutting->ItemIndex() < 0 || (!FBeginTyped && !Forced))
        return;
    // A text that FMarkers does not accept leaves the pause as it was.
    if (!FMarkers.Typed(true, CutBeginEdit->Text())) {
        FBeginTyped = false;
        return;
    }
    StoreMarkersToFragment(true);
}

void TFormRemovingPauses::CutEndEditExit(bool)
{
    if (HasVideo() && ListBoxCutting->ItemIndex() >= 0 && FMarkers.Typed(false, CutEndEdit->Text()))
        StoreMarkersToFragment(false);
}

// Moves one end of the selected pause by a step. The focused edit is applied before the step, and
// the result goes through StoreMarkersToFragment to be kept between the neighbours.
void TFormRemovingPauses::NudgeMarker(bool Begin, bool Later)
{
    if (!HasVideo() || ListBoxCutting->ItemIndex() < 0)
        return;
    PausePlayback();
    ApplyFocusedEdit();
    FMarkers.Nudge(Begin, Later);
    StoreMarkersToFragment(Begin);
}

// Follows a marker on the ruler, Index 0 for the begin and 1 for the end. While it is dragged, the
// time goes straight into the pause and its edit; on the drop it is snapped to a frame and stored
// in full. The player shows the picture under the marker either way.
void TFormRemovingPauses::MarkerMoved(int32_t Index, int64_t TimeMs, bool Complete)
{
    const int32_t s = ListBoxCutting->ItemIndex();
    std::vector<TIntervalData> &list = IntervalsRef();
    if (s < 0 || size_t(s) >= list.size() || Index < 0 || Index > 1)
        return;
    const int64_t endMs = FDuration / 1000;
    // A drop on the very end of the file is left unsnapped below, so that a pause can reach the
    // end instead of stopping at the start of the last frame.
    int64_t t = std::clamp<int64_t>(TimeMs, 0, endMs);
    // A dropped marker lands on the start of its frame, as the buttons put it.
    if (Complete && t < endMs)
        t = SnapToFrameMs(t, FFrameDuration, FRate);
    (Index == 0 ? FMarkers.Begin : FMarkers.End) = t;
    if (Complete) {
        StoreMarkersToFragment(Index == 0);
    } else {
        // The pause follows the marker at once; it is kept between its neighbours on the drop.
        (Index == 0 ? list[size_t(s)].TimeStart : list[size_t(s)].TimeEnd) = t;
        // Set around the write, so that the changing text is not taken for typing.
        FShowingEdits = true;
        (Index == 0 ? CutBeginEdit : CutEndEdit)->SetText(UsToTimeStr(t * 1000, true, true));
        FShowingEdits = false;
        RefreshRuler();
    }
    SeekTo(t * 1000);
}

void TFormRemovingPauses::SeekTo(int64_t Us)
{
    if (!FPlayerOpen)
        return;
    // A drag asks faster than frames decode: a seek still running gives way to the newest.
    if (FPlayer->IsSeeking())
        FPlayer->SeekAbort();
    // Asks for no wait, unlike the other seeks, so that the marker keeps up with the mouse.
    FPlayer->Seek(Us, {sfBackward}, false);
}

void TFormRemovingPauses::ButtonBackStepClick()
{
    // At the beginning there is no earlier picture to step to.
    if (!FPlayerOpen || AudioWavePosbar->TimePosbarBlock()->TimePosition() == 0)
        return;
    PausePlayback();
    StepToPictureBefore(*FPlayer);
    // The time of the picture the step shows.
    PlayerPosition(std::max<int64_t>(0, FPlayer->CurrentPTS()));
}

void TFormRemovingPauses::ButtonNextStepClick()
{
    if (!FPlayerOpen)
        return;
    PausePlayback();
    // The step gets the frame length, the file's length and the rate along with the player, and
    // the time then shown is that of the picture reached. A negative time stamp counts as 0.
    StepToPictureAfter(*FPlayer, FFrameDuration, FDuration, FRate);
    PlayerPosition(std::max<int64_t>(0, FPlayer->CurrentPTS()));
}

// Opens the volume popup, or hides it when it is already up. The values are read from the open
// player first, so that the popup starts at the sound actually heard.
void TFormRemovingPauses::ButtonMuteClick()
{
    if (IsVolumeCuttingPopupActive()) {
        HideVolumeCuttingPopup();
        return;
    }
    if (FPlayerOpen) {
        FPlayerMute = FPlayer->Mute();
        FPlayerAudioVolume = int32_t(FPlayer->AudioVolume());
    }
    ShowVolumeCuttingPopupOver(
        ButtonMute, [this](TObject *, bool NewMute, int32_t NewVolume) { VolumeChanged(NewMute, NewVolume); },
        &FPlayerMute, &FPlayerAudioVolume, {AudioWavePosbar, ListBoxCutting});
}

// Keeps the values in the form as well as in the player: ButtonPlayClick sets them again at each
// start, and a change made without an open player is not lost. The volume is held between 0 and
// 128.
void TFormRemovingPauses::VolumeChanged(bool NewMute, int32_t NewVolume)
{
    FPlayerMute = NewMute;
    FPlayerAudioVolume = std::clamp(NewVolume, 0, 128);
    if (FPlayerOpen) {
        FPlayer->SetMute(FPlayerMute);
        FPlayer->SetAudioVolume(TAudioVolume(FPlayerAudioVolume));
    }
    DrawClipGlyph(ButtonMute->NormalImage(), FPlayerMute ? TClipGlyph::SoundOff : TClipGlyph::SoundOn,
                  Scale(33), true);
    ButtonMute->Invalidate();
}

void TFormRemovingPauses::AudioWavePosbarChangeScale()
{
    // The buttons and the slider show the zoom the bar has now.
    AudioWavePosbar->AudioWavePosbarBlock()->UpdateScaleControls();
    AudioWavePosbar->InvalidateComponent(false);
}

// Removes the selected pause and selects the one that takes its place. The rows are rebuilt before
// the selection is set, as the row numbers have changed by then.
void TFormRemovingPauses::DeleteSelectedFragment()
{
    const int32_t s = ListBoxCutting->ItemIndex();
    if (s < 0 || s >= int32_t(Intervals().size()))
        return;
    AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime().DeleteInterval(s);
    RefreshList();
    // Of three pauses, deleting index 2 selects index 1 and deleting index 0 selects the new index
    // 0. Deleting the sole pause gives -1, no selection.
    SelectFragment(std::min(s, int32_t(Intervals().size()) - 1));
}

// The edits are put in order first, so that they show the very values the search will use.
void TFormRemovingPauses::ReadSearchSettings(double &Threshold, int32_t &MinPauseMs, int32_t &BufferMs)
{
    for (TsEdit *e : {EditVolumeThreshold, EditMinPause, EditSofteningBuffer})
        ClampSearchEdit(e);
    Threshold = SettingValue(EditVolumeThreshold->Text(), ThresholdRange);
    const double minPause = SettingValue(EditMinPause->Text(), MinPauseRange);
    const double buffer = SettingValue(EditSofteningBuffer->Text(), BufferRange);
    // Rounded and not cut, because a decimal fraction times 1000 may come out just below the whole
    // number.
    MinPauseMs = int32_t(std::lround(minPause * 1000));
    BufferMs = int32_t(std::lround(buffer * 1000));
}

// Runs the search behind a modal progress window. The worker starts before the window shows, and
// its callbacks fill the list and finally close the window. Ending by Cancel or an error brings
// the earlier pauses back; a search that finds none leaves the list empty and says so.
void TFormRemovingPauses::ButtonFindPausesClick()
{
    PausePlayback();
    if (!HasVideo())
        return;
    if (FVideoMain->AudioStreamCount() == 0) {
        ShowMessageBox(PausesLang("MSG_REMOVE_PAUSES_NOT_AUDIO",
                                  u"Для автоматического удаления пауз видео должно быть со звуком."),
                       64);
        return;
    }
    // Off while the search runs; RefreshList sets ButtonSave again by the number of pauses.
    ButtonNext->SetEnabled(false);
    ButtonSave->SetEnabled(false);
    double threshold = 0;
    int32_t minPause = 0, buffer = 0;
    ReadSearchSettings(threshold, minPause, buffer);
    // The pauses listed before are kept aside: a search that is cancelled or fails puts them back.
    TKeptIntervals kept;
    // Swapped out before ClearFragments, which would otherwise clear these pauses for good. A swap
    // moves the picture pointers without copying them, so each picture keeps one owner. The
    // selected row is also read before the list box is emptied.
    kept.List.swap(IntervalsRef());
    kept.Selected = ListBoxCutting->ItemIndex();
    ClearFragments();
    FSearchError.clear();
    auto progress = std::make_unique<TProgressForm>(this);
    progress->SetSettingsDlg(this, true);
    progress->SetCaption(Lang935("CAPTION_WAIT_PROCESSING", u"Идет обработка..."));
    // SearchProgress and CloseProgress reach the window through this pointer.
    FProgress = progress.get();
    FThreadSearchPauses->SetFileName(FVideoMain->VideoFile);
    // The edit holds percent and the worker takes a fraction.
    FThreadSearchPauses->SetVolumeThreshold(threshold / 100.0);
    FThreadSearchPauses->SetMinDurationPause(minPause);
    FThreadSearchPauses->SetSofteningBufferDuration(buffer);
    // Reset before the start, since the worker may report its end at any moment afterwards.
    FSearchEnded = false;
    FThreadSearchPauses->StartSearchPauses();
    // Cancel stops the search at once: a close of the window only presses Cancel and waits for the
    // work to end, and a stopped search sends no end, so the window is closed here afterwards.
    progress->CancelBtn->OnClick = [this, p = progress.get(),
                                    pressed = progress->CancelBtn->OnClick](TObject *Sender) {
        // The window's own Cancel handler, saved when the lambda was made, still runs first.
        if (pressed)
            pressed(Sender);
        StopSearch();
        // Queued, so that the window gets its result after this click has been handled. The call
        // is tied to the window's widget and is dropped when that is gone.
        QMetaObject::invokeMethod(
            p->Widget(), [p] { p->SetModalResult(mrCancel); }, Qt::QueuedConnection);
    };
    // The end may come before the window shows: the modal run then ends at once.
    progress->OnShow = [this, p = progress.get()](TObject *) {
        if (FSearchEnded)
            p->SetModalResult(mrOk);
    };
    progress->ShowModal();
    // The window is freed just below; callbacks that come late find null and leave it alone.
    FProgress = nullptr;
    // Read while the window still exists.
    const bool stopped = progress->Stop;
    progress.reset();
    if (stopped || !FSearchError.isEmpty()) {
        if (stopped)
            StopSearch();
        // The list as it was before the search, its selection too.
        ClearFragments();
        // The cleared list goes to kept in exchange, so its destructor has none of the restored
        // pictures to free.
        IntervalsRef().swap(kept.List);
        RefreshList();
        const int32_t s = kept.Selected < int32_t(Intervals().size()) ? kept.Selected : -1;
        // The selection is set piece by piece and not through SelectFragment, which would also
        // move the player to the pause.
        ListBoxCutting->SetItemIndex(s);
        AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime().SetSelectInterval(s);
        ButtonDeleteFragment->SetEnabled(s >= 0);
        ShowSelectedFragment();
        RefreshRuler();
        ShowMessageBox(stopped
                           ? PausesLang("MSG_WORK_WAS_STOPPED", u"Процесс поиска остановлен пользователем.")
                           : FSearchError,
                       64);
    } else if (Intervals().empty()) {
        ShowMessageBox(
            PausesLang("MSG_REMOVE_PAUSES_NOT_FOUND", u"С текущими параметрами поиска пауз не найдено."), 64);
    }
    RefreshList();
    RefreshRuler();
}

void TFormRemovingPauses::SearchProgress(int32_t Percent)
{
    if (FProgress && FProgress->ProgressBar)
        FProgress->ProgressBar->SetPosition(Percent);
}

void TFormRemovingPauses::StopSearch()
{
    // Asks both stages to break off, as the search may be in either the reading of the sound or
    // the looking for pauses.
    FThreadSearchPauses->BreakExtractData();
    FThreadSearchPauses->BreakSearchPauses();
    // Without a file the worker lets go of it and of its sound; the next search decodes again.
    FThreadSearchPauses->SetFileName(QString());
}

// Serves a finished search and a failed one. FSearchEnded is set first: when the window is not
// visible yet, its OnShow finds the flag and ends the modal run.
void TFormRemovingPauses::CloseProgress()
{
    FSearchEnded = true;
    if (!FProgress)
        return;
    // With Cancel still offered the progress window takes a close for a cancel and stays open.
    FProgress->CancelBtn->SetEnabled(false);
    if (FProgress->Visible())
        FProgress->SetModalResult(mrOk);
}

// Called before nearly every edit, so that the playhead stands still under it. Releasing the
// button also makes Playing false, so a caller that needs the old state has to read it beforehand.
void TFormRemovingPauses::PausePlayback()
{
    if (FPlayerOpen && !FPlayer->Paused())
        FPlayer->Pause();
    if (ButtonPlay)
        ButtonPlay->SetDown(false);
}

// Switches between playing and pausing. The Down state is changed first because ResumeAtPlayhead
// and the position reports rely on it.
void TFormRemovingPauses::ButtonPlayClick()
{
    if (!FPlayerOpen)
        return;
    ButtonPlay->SetDown(!ButtonPlay->Down());
    if (ButtonPlay->Down()) {
        // In the last half second, playing starts again from the beginning: in a video of 10000
        // ms, a position of 9600 plus 500 is past the end.
        if (FPlayer->CurrentPTS() / 1000 + 500 >= FDuration / 1000) {
            FPlayer->Seek(0, {sfBackward}, true);
            AudioWavePosbar->TimePosbarBlock()->SetTimePosition(0);
        }
        // Playback runs without a selected pause, so the list, the ruler and the markers let go of
        // it together.
        ListBoxCutting->SetItemIndex(-1);
        AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime().SetSelectInterval(-1);
        ButtonDeleteFragment->SetEnabled(false);
        ShowSelectedFragment();
        // The popup's mute and volume last through playback.
        FPlayer->SetMute(FPlayerMute);
        FPlayer->SetAudioVolume(TAudioVolume(FPlayerAudioVolume));
        ResumeAtPlayhead();
    } else {
        FPlayer->Pause();
    }
    UpdateFragmentButtons();
    RefreshRuler();
    ButtonPlay->SetHint(ButtonPlay->Down() ? Lang935("CAPTION_PLAYER_PAUSE", u"Пауза")
                                           : Lang935("CAPTION_PLAYER_PLAY", u"Воспроизвести"));
}

void TFormRemovingPauses::ResumeAtPlayhead()
{
    // Playback starts past the pauses the playhead is in, then watches for the next one.
    const int64_t at = AudioWavePosbar->TimePosbarBlock()->TimePosition();
    // A playhead outside all pauses gives a negative index, and playback then goes on from where
    // it stands.
    const int32_t inside = FragmentIndexAt(Intervals(), at);
    FNextPauseIndex = NextFragmentIndex(Intervals(), at);
    if (inside >= 0) {
        // The playhead is already inside this pause, so the largest possible position is passed in
        // to have it count as reached. The result tells where to go on and which pause comes next.
        const TPauseSkip skip =
            SkipPauses(Intervals(), inside, std::numeric_limits<int64_t>::max(), FFrameDuration);
        FNextPauseIndex = skip.Next;
        // Held to the file's length, since a pause may reach the very end.
        const int64_t to = std::min(skip.SeekUs, FDuration);
        FPlayer->Seek(to, {sfBackward}, true);
        AudioWavePosbar->TimePosbarBlock()->SetTimePosition(int32_t(to / 1000));
        ShowCurrentTime(to);
    }
    FPlayer->Resume();
    ButtonPlay->SetHint(Lang935("CAPTION_PLAYER_PAUSE", u"Пауза"));
}

// Shows a time and returns the one shown, so that PlayerPosition can put the playhead on the same
// spot. At 25 fps with no shift, 1234000 µs is nearest to the frame that starts at 1240000.
int64_t TFormRemovingPauses::ShowCurrentTime(int64_t PositionUs)
{
    // To the nearest frame, never past the ruler's end.
    int64_t us = std::max<int64_t>(PositionUs, 0);
    if (FFrameDuration > 0)
        us = NearestFrameStartUs(us, FFrameDuration, FRate);
    us = std::min<int64_t>(us, int64_t(AudioWavePosbar->AudioWavePosbarBlock()->EndTime()) * 1000);
    LabelCurTime->SetCaption(UsToTimeStr(us, FHourOut, true));
    LabelDuration->SetLeft(LabelCurTime->Left() + LabelCurTime->Width());
    return us;
}

// Hands the video and its pauses to the host's save wizard, set up for the length, name,
// proportions and frame size of the result. The tool closes with mrOk when the wizard is done, and
// comes back otherwise.
void TFormRemovingPauses::ButtonOtherFormatsClick()
{
    PausePlayback();
    if (!HasVideo() || Intervals().empty())
        return;
    TVideoWizardParams params;
    InitVideoWizardParams(params);
    params.Mode = 1;
    params.TitleForm = ReadLangString(QStringLiteral("VERSION240"), QStringLiteral("CAPTION_SAVE_VIDEO"),
                                      QString::fromUtf16(u"Plavico - Сохранение видео"));
    // What is left after the cuts: a video of 60000 ms with pauses of 12000 ms in total gives
    // 48000.
    params.ProjectDurationInMs = FDuration / 1000 - TotalFragmentsDuration(Intervals());
    params.ProjectFileName = RemovePausesFileName(
        FVideoMain->VideoFile, PausesLang("CAPTION_REMOVING_PAUSES_FILENAME", u"-Без пауз"));
    params.ProjectProportions =
        RemovePausesProportions(FVideoMain->VideoSize, FVideoMain->MetaInfo.AngleRotate);
    // The video keeps its source's picture: the size the wizard shows is the one written.
    TFFDecoder probe;
    const TPoint kept = ToolSourceFrameSize(probe, *FVideoMain);
    params.KeptFrameW = kept.X;
    params.KeptFrameH = kept.Y;
    // The wizard stands in for the tool while it shows.
    params.OnShowEvent = [this](TObject *) { Hide(); };
    FHost.UsageEvent(QStringLiteral("ResultRemPause"), QStringLiteral("Save"));
    int32_t result = 0;
    QString error;
    // Exceptions end here as logged text, so that the tool, hidden by the wizard, can be shown
    // again before the user is told.
    try {
        result = FHost.SaveWithoutPauses(this, params, *FVideoMain, PausesOfIntervals(Intervals()));
    } catch (const std::exception &E) {
        error = QString::fromUtf8(E.what());
        LogSwallowedException("TFormRemovingPauses.ButtonOtherFormatsClick");
    } catch (...) {
        error = QStringLiteral("?");
        LogSwallowedException("TFormRemovingPauses.ButtonOtherFormatsClick");
    }
    if (result == vwrDone) {
        SetModalResult(mrOk);
        return;
    }
    // Reached when the wizard ended without a result; the tool was hidden by OnShowEvent and has
    // to return.
    if (!Visible())
        Show();
    if (!error.isEmpty())
        ShowMessageBox(Lang935("MSG_ERR_FILE_SAVE", u"Ошибка сохранения файла. Файл не сохранен.") +
                           QStringLiteral("\n") + error,
                       64);
}

// Has the host put the remaining parts in the project, replacing the clip in timeline mode. The
// host works inside this call and reports through the lambda, so the progress window is shown
// without a modal run of its own.
void TFormRemovingPauses::ButtonAddToProjectClick()
{
    PausePlayback();
    if (!HasVideo() || Intervals().empty())
        return;
    FHost.UsageEvent(QStringLiteral("ResultRemPause"), QStringLiteral("AddToProject"));
    TProgressForm progress(this);
    progress.SetSettingsDlg(this, true);
    progress.SetCaption(Lang935("CAPTION_WAIT_PROCESSING", u"Идет обработка..."));
    progress.Show();
    bool done = false;
    QString error;
    try {
        done = FHost.PutPartsInProject(*FVideoMain, PausesOfIntervals(Intervals()), FCallingFromTimeline,
                                       [&progress](int32_t Percent) {
                                           if (progress.ProgressBar)
                                               progress.ProgressBar->SetPosition(Percent);
                                           // Lets the progress window repaint and receive a click
                                           // on Cancel, which nothing else would do during the
                                           // work. A result of false then asks the host to stop.
                                           QCoreApplication::processEvents();
                                           return !progress.Stop && !AppEndingForPauses();
                                       });
    } catch (const std::exception &E) {
        error = QString::fromUtf8(E.what());
        if (AppLog)
            AppLog->LogE(QStringLiteral("TFormRemovingPauses.ButtonAddToProjectClick: ") + error);
    }
    // Taken before the window is hidden, so that the hiding cannot be mixed up with a stop by the
    // user.
    const bool stopped = progress.Stop;
    progress.Hide();
    // The application's end asks nothing more of the user.
    if (AppEndingForPauses())
        return;
    if (stopped) {
        ShowMessageBox(PausesLang("MSG_ADD_TO_PROJECT_WAS_STOPPED",
                                  u"Процесс добавления в проект был остановлен пользователем."),
                       64);
        return;
    }
    if (done) {
        SetModalResult(mrOk);
        return;
    }
    // The project is as it was; the user hears why nothing was added.
    QString text = Lang935("MSG_ERR_ADD_VIDEO", u"Не удалось добавить видео. Возможно файл имеет "
                                                u"неправильный формат или открыт в другой программе.");
    if (!error.isEmpty())
        text += QStringLiteral("\n") + error;
    ShowMessageBox(text, 64);
}

// Goes by the button and not by the player: during a jump over a pause the player halts for a
// moment while the button stays down, and this still counts as playing.
bool TFormRemovingPauses::Playing() const
{
    return FPlayerOpen && ButtonPlay && ButtonPlay->Down();
}

// Handles each position the player reports, and the step buttons call it too. While playing it
// first jumps over the next pause if that has been reached; then it moves the time label, the
// playhead and the buttons. With a pause from 5000 to 7000 ms, playback arriving at 5 s goes on at
// about 7 s.
void TFormRemovingPauses::PlayerPosition(int64_t PositionUs)
{
    if (Playing() && FNextPauseIndex >= 0) {
        const TPauseSkip skip = SkipPauses(Intervals(), FNextPauseIndex, PositionUs, FFrameDuration);
        if (skip.SeekUs >= 0) {
            // Moved on before the seek: a position reported during the seek would otherwise meet
            // the same pause again.
            FNextPauseIndex = skip.Next;
            if (skip.SeekUs >= FDuration) {
                // The pause runs to the end: playback ends where it begins.
                PausePlayback();
            } else {
                // The player is halted directly and not through PausePlayback, which would release
                // the button and end the skipping.
                FPlayer->Pause();
                FPlayer->Seek(skip.SeekUs, {sfBackward}, true);
                FPlayer->Resume();
                PositionUs = skip.SeekUs;
            }
        }
    }
    // The playhead stands at the time shown: the frame's, where the picture comes later in it.
    const int64_t ms = std::clamp<int64_t>(ShowCurrentTime(PositionUs) / 1000, 0, FDuration / 1000);
    AudioWavePosbar->TimePosbarBlock()->SetTimePosition(int32_t(ms));
    AudioWavePosbar->InvalidateComponent(true);
    // Off on the last frame: with 10 s at 40 ms a frame, a step forward is possible below 9960 ms.
    ButtonNextStep->SetEnabled(FPlayerOpen && PositionUs / 1000 < (FDuration - FFrameDuration) / 1000);
    if (!Playing())
        UpdateFragmentButtons();
}

// Moves the playhead from outside the player: playback stops, the time is held within the file,
// and the buttons are worked out for the new place.
void TFormRemovingPauses::SetPlayhead(int64_t TimeMs)
{
    PausePlayback();
    const int64_t ms = std::clamp<int64_t>(TimeMs, 0, FDuration / 1000);
    if (FPlayerOpen)
        FPlayer->Seek(ms * 1000, {sfBackward}, true);
    // After the seek, whose position reports may come while it waits.
    AudioWavePosbar->TimePosbarBlock()->SetTimePosition(int32_t(ms));
    UpdateFragmentButtons();
    RefreshRuler();
}

// Works out from the playhead and the selection which fragment buttons make sense. It has to run
// after each change of either, and of the list itself.
void TFormRemovingPauses::UpdateFragmentButtons()
{
    if (!ButtonAddFragment)
        return;
    const int64_t at = AudioWavePosbar->TimePosbarBlock()->TimePosition();
    // A new pause can be added when playback stands still, the playhead is before the end of the
    // file, and the place is free.
    ButtonAddFragment->SetEnabled(HasVideo() && !Playing() && at < FDuration / 1000 &&
                                  CanAddFragmentAt(Intervals(), at));
    const std::vector<TIntervalData> &list = Intervals();
    const int32_t s = ListBoxCutting->ItemIndex();
    const bool selected = s >= 0 && size_t(s) < list.size();
    const bool first = selected && s == 0, last = selected && size_t(s) + 1 == list.size();
    // With pauses at 1000-2000 and 5000-6000 ms and the second selected, its begin may be set with
    // the playhead between the two limits 2000 and 6000, neither included.
    CutBeginButton->SetEnabled(selected && at < list[size_t(s)].TimeEnd &&
                               (first || list[size_t(s) - 1].TimeEnd < at));
    // With the first of those two selected, its end may be set between 1000 and 5000, again
    // without the limits. The last pause has no upper limit here.
    CutEndButton->SetEnabled(selected && list[size_t(s)].TimeStart < at &&
                             (last || at < list[size_t(s) + 1].TimeStart));
}

// Adds a pause at the playhead. Pausing comes first and the buttons are worked out again after it,
// because the Add button is off during playback; its state then serves as the test of whether the
// place is free.
void TFormRemovingPauses::ButtonAddFragmentClick()
{
    PausePlayback();
    UpdateFragmentButtons();
    if (!ButtonAddFragment->Enabled())
        return;
    const int64_t at = AudioWavePosbar->TimePosbarBlock()->TimePosition();
    const int32_t index = InsertFragmentAt(IntervalsRef(), at, FDuration / 1000);
    if (index < 0)
        return;
    // The picture is made before the rows are drawn, and the row has to exist before it can be
    // selected.
    InitFragmentBitmap(index);
    RefreshList();
    SelectFragment(index);
    UpdateFragmentButtons();
}

// Rewrites a search setting as its value within the range, followed by the unit. An edit other
// than the first two is taken for the buffer.
void TFormRemovingPauses::ClampSearchEdit(TsEdit *Edit)
{
    // The unit is trimmed and gets exactly one blank before it, whatever blanks the language file
    // has.
    const QString sec = QStringLiteral(" ") + Lang935("CAPTION_SEC_", u"сек.").trimmed();
    const TSettingRange &range = Edit == EditVolumeThreshold ? ThresholdRange
                                 : Edit == EditMinPause      ? MinPauseRange
                                                             : BufferRange;
    const QString text = SearchSettingText(SettingValue(Edit->Text(), range),
                                           Edit == EditVolumeThreshold ? QStringLiteral(" %") : sec);
    // Written only when it differs, so that passing through an orderly edit sets off no change.
    if (text != Edit->Text())
        Edit->SetText(text);
}

HRESULT TFormRemovingPauses::DragEnter(IDataObject *DataObj, uint32_t, TPoint, uint32_t &Effect)
{
    // Decides whether the dragged files are accepted and keeps the answer in IsDragOnlyVideos,
    // which DragOver and Drop read. The button's Tag is 1 while the open dialog is up, and a
    // missing data object counts as no files.
    return cutting::VideoDragEnter(sPanelVideo, DataObj ? DataObj->Files() : QStringList(),
                                   sBitBtnAddVideo->Tag() == 1, FActivePage == 0, IsDragOnlyVideos, Effect);
}

HRESULT TFormRemovingPauses::DragOver(uint32_t, TPoint Pt, uint32_t &Effect)
{
    return cutting::VideoDragOver(sPanelVideo, Pt, sBitBtnAddVideo->Tag() == 1, IsDragOnlyVideos, Effect);
}

HRESULT TFormRemovingPauses::DragLeave()
{
    cutting::ClearDropZone(sPanelVideo);
    return DRAGDROP_S_OK;
}

HRESULT TFormRemovingPauses::Drop(IDataObject *DataObj, uint32_t, TPoint, uint32_t &Effect)
{
    cutting::ClearDropZone(sPanelVideo);
    Effect = DROPEFFECT_COPY;
    // The window may have been disabled or have left the first page since the drag began, so this
    // is tested again.
    if (!Enabled() || FActivePage != 0 || !IsDragOnlyVideos)
        return DRAGDROP_S_FALSE;
    // Of several dropped files the first that exists is loaded.
    const QString name = cutting::FirstExistingFile(DataObj ? DataObj->Files() : QStringList());
    if (name.isEmpty())
        return DRAGDROP_S_OK;
    PausePlayback();
    LoadFile(name);
    return DRAGDROP_S_OK;
}

// Makes the thumbnail of a pause from the frame at its start. If that frame cannot be decoded, or
// an exception is caught, the earlier picture stays.
void TFormRemovingPauses::InitFragmentBitmap(int32_t Index)
{
    std::vector<TIntervalData> &list = IntervalsRef();
    if (Index < 0 || size_t(Index) >= list.size() || !HasVideo())
        return;
    try {
        std::unique_ptr<TBitmap32> frame;
        if (!DecodeFrameToBitmap(FVideoMain->VideoFile, list[size_t(Index)].TimeStart * 1000, frame,
                                 QString()) ||
            !frame)
            return;
        const QImage thumb = cutting::FragmentThumbnail(frame->Image(), FVideoMain->MetaInfo.AngleRotate);
        auto bitmap = std::make_unique<TBitmap32>(thumb.width(), thumb.height());
        {
            QImage target = bitmap->Image();
            QPainter painter(&target);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, thumb);
        }
        TIntervalData &d = list[size_t(Index)];
        // The old picture goes only when the new one is complete. The interval holds a raw
        // pointer, so release passes the ownership to it.
        delete d.Bitmap;
        d.Bitmap = bitmap.release();
    } catch (...) {
        LogSwallowedException("TFormRemovingPauses.InitFragmentBitmap");
    }
    ListBoxCutting->Invalidate();
}

// Paints one row of the list as a card: thumbnail, number, times and length. It gathers the data
// from the interval and leaves the drawing to DrawFragmentCard.
void TFormRemovingPauses::DrawFragment(int32_t Index, const TRect &Rect, bool Selected)
{
    TCanvas *c = ListBoxCutting->Canvas();
    // The rows and the intervals are changed one after the other, so a row asked for in between
    // may have no interval.
    if (!c || Index < 0 || size_t(Index) >= Intervals().size() || !HasVideo())
        return;
    const TIntervalData &d = Intervals()[size_t(Index)];
    // The language files give the units with or without blanks around them.
    const auto unit = [](const QString &Text, bool After) {
        return QStringLiteral(" ") + Text.trimmed() + (After ? QStringLiteral(" ") : QString());
    };
    const TFragmentLengthCaptions captions{
        unit(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_HOUR_"),
                            QString::fromUtf16(u"ч.")),
             true),
        unit(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_MIN_"),
                            QString::fromUtf16(u"мин.")),
             true),
        unit(ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("CAPTION_SEC_"),
                            QString::fromUtf16(u"сек.")),
             true),
        unit(ReadLangString(QStringLiteral("VERSION210"), QStringLiteral("CAPTION_MSEC_"),
                            QString::fromUtf16(u"мс")),
             false)};
    cutting::TFragmentCard card;
    card.Selected = Selected;
    card.Hot = Index == FListIndexMouse;
    card.Deletable = true;
    // A deep copy, so that the card does not depend on the interval's bitmap, which a new
    // thumbnail would delete.
    if (d.Bitmap)
        card.Thumbnail = d.Bitmap->Image().copy();
    card.Title = PausesLang("CAPTION_REMOVING_PAUSES", u"Пауза ") + QString::number(Index + 1);
    card.Times = UsToTimeStr(d.TimeStart * 1000, true, true) + QStringLiteral(" - ") +
                 UsToTimeStr(d.TimeEnd * 1000, true, true);
    card.Length = FragmentLengthText(d.TimeEnd - d.TimeStart, captions);
    cutting::DrawFragmentCard(*c, Rect, card);
}
