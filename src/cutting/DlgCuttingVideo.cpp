/*
 * Runs a three-page window that picks a video, marks fragments in it and saves them. Opening a
 * source resets the ruler, opens the player for the frame length and rate, and then fills the
 * fragment list. Edits pass through FMarkers: ApplyMarkers shows them on the ruler and in the
 * edits, StoreMarkersInFragment writes them to the selected fragment. Seeks are collected by a
 * timer, and the player's times come back through PlayerPosition. Markers and fragments count
 * milliseconds, the player microseconds. Saving works on a copy of the fragments and leaves the
 * unaltered ones with the host for the next opening.
 */
#include "src/cutting/DlgCuttingVideo.h"

#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/ffmedia/FileEnd.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/cutting/AspectMenu.h"
#include "src/cutting/ClipGlyphs.h"
#include "src/cutting/ClipVideoSurface.h"
#include "src/cutting/ClipWindowsHost.h"
#include "src/cutting/CuttingCreateVideo.h"
#include "src/cutting/CuttingSave.h"
#include "src/cutting/FormParts.h"
#include "src/cutting/PlayerSteps.h"
#include "src/cutting/VolumePopup.h"
#include "src/cutting/ruler/TimePosbar.h"
#include "src/cutting/ruler/TimePosbarSkin.h"
#include "src/export/FormCreateVideo.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ExportDialogVariant.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/DecoderFactory.h"
#include "src/project/VideoItemFile.h"
#include "src/render/ExportJob.h"
#include "src/render/ExportQueries.h"
#include "src/render/FrmMain.h"
#include "src/sharedforms/DroppedFiles.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

using cutting::Make;
using cutting::MakePanel;
using cutting::Scale;

// The folder the fragments were last saved to, from one use of the tool to the next.
QString CuttingSaveFolderValue()
{
    return QStringLiteral("FrmCutting_SaveFolder");
}

QString Lang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("FormCuttingVideo"), QLatin1String(Key),
                          QString::fromUtf16(Default));
}

// "Clip 2": a language file's caption comes without its trailing blank.
QString FragmentTitle(int32_t Index)
{
    QString title = Lang("CAPTION_CUTTING", u"Клип ");
    if (!title.isEmpty() && !title.back().isSpace())
        title += QLatin1Char(' ');
    // Index counts from 0 and the title from 1. Titles follow the row, so later fragments are
    // renumbered after an insertion or deletion.
    return title + QString::number(Index + 1);
}

TsBitBtn *MakeButton(TFormCuttingVideo *Form, TWinControl *Parent, const char *Name, const char16_t *Caption)
{
    auto *b = Make<TsBitBtn>(Form, Parent, Name);
    b->SetCaption(QString::fromUtf16(Caption));
    return b;
}

// The source-format route's questions, answered by the save dialog and a message box.
class TWindowSaveAsk : public TCuttingSaveAsk
{
public:
    // Owner: the window the question belongs to (the one on top), else the tool.
    TWindowSaveAsk(TFormCuttingVideo &Form, const QString &SourceFile, TComponent *Owner = nullptr)
        : FForm(Form), FSourceFile(SourceFile), FOwner(Owner != nullptr ? Owner : &Form)
    {
    }
    bool AskFileName(QString &Name) override
    {
        // A handler set on the form answers in place of the dialog.
        if (FForm.AskSaveName)
            return FForm.AskSaveName(Name);
        TSaveDialog dialog(&FForm);
        // The source's own extension is the default, because this route keeps the source's format.
        const QString ext = QFileInfo(FSourceFile).suffix();
        dialog.FileName = Name;
        dialog.Title = CAPTION_CUT_SAVEDIALOG;
        dialog.Options = {ofHideReadOnly, ofEnableSizing};
        dialog.DefaultExt = ext;
        dialog.Filter = SourceFormatFilter(FSourceFile, CAPTION_FILES);
        if (!dialog.Execute())
            return false;
        // Name is changed only on acceptance; a cancelled dialog leaves the caller's value.
        Name = dialog.FileName;
        return true;
    }
    bool AskReplace(const QStringList &Existing) override
    {
        // Owned by the window on top, so that it is drawn above it with or without a window manager.
        TMessageDialogStyle style;
        InitMessageDialogStyle(style);
        style.Owner = FOwner;
        // Anything but a clear yes counts as a refusal, closing the box included.
        return ShowMessageBoxStyled(ReplaceFragmentsQuestion(Existing), MB_YESNO | MB_ICONQUESTION, QString(),
                                    &style) == IDYES;
    }

private:
    // The asks are locals within the form's own methods and callbacks, so the form outlives this
    // reference.
    TFormCuttingVideo &FForm;
    QString FSourceFile;
    TComponent *FOwner;
};

} // namespace

// The order matters. The video object must exist before SetActivePage, which looks at its file
// name; the controls must exist before they are translated; and the stored place is read after the
// default size is set.
TFormCuttingVideo::TFormCuttingVideo(TComponent *AOwner, TClipWindowsHost *Host) : TForm(AOwner), FHost(Host)
{
    SetName(QStringLiteral("FormCuttingVideo"));
    SetCaption(QString::fromUtf16(u"Нарезка видео"));
    SetPosition(poOwnerFormCenter);
    SetColor(clWhite);
    SetShowHint(true);
    SetClientWidth(Scale(1184));
    SetClientHeight(Scale(629));
    Constraints().SetMinWidth(Scale(1200));
    Constraints().SetMinHeight(Scale(668));
    // The host's flag is to tell of this window's saves, so one left from an earlier window is
    // cleared.
    if (FHost)
        FHost->SetConversionEnded(false);
    FVideo = std::make_unique<TVideoItemFile>();
    FDecoder = std::make_unique<TFFDecoder>();
    FPlayer = std::make_unique<TFFPlayer>();
    BuildLayout();
    TranslateForm(this, QString());
    ReadPlace();
    SetActivePage(0);
    RegisterDragDrop(this, this);
}

// FAlive goes false before anything else, so that a player callback still under way finds the form
// gone and returns.
TFormCuttingVideo::~TFormCuttingVideo()
{
    *FAlive = false;
    RevokeDragDrop(this);
    HideVolumeCuttingPopup();
    // An exception that left a destructor would end the program, so failures in storing the place
    // or sending the event are logged here.
    try {
        WritePlace();
        if (TrackingAPI != nullptr)
            TrackingAPI->SendEvent(QStringLiteral("FnSplitVideo"),
                                   SplitVideoEventValue(Converted(), FSaving.ConvSrcFormat()));
    } catch (...) {
        LogSwallowedException("TFormCuttingVideo.FormClose");
    }
    if (FPlayer) {
        // The callbacks are detached before the stop, since stopping could otherwise report into a
        // form being taken apart.
        FPlayer->SetOnPosition(nullptr);
        FPlayer->SetOnPlayState(nullptr);
        FPlayer->Stop(true);
    }
}

// The pointer is filled once the constructor has finished, so a return after a failed build gives
// null, which the caller has to check for.
std::unique_ptr<TFormCuttingVideo> TFormCuttingVideo::Create(TComponent *AOwner, TClipWindowsHost *Host)
{
    std::unique_ptr<TFormCuttingVideo> form;
    cutting::BuildToolWindow("TFormCuttingVideo.Create",
                             Lang("MSG_ERR_CUTTING_OPEN", u"Не удалось открыть нарезку видео"),
                             [&] { form = std::make_unique<TFormCuttingVideo>(AOwner, Host); });
    return form;
}

// Creates the controls of all three pages once and connects them. Which page shows is left to
// SetActivePage, and the player controls stay disabled until OpenPlayer.
void TFormCuttingVideo::BuildLayout()
{
    const cutting::TWizardFrame frame = cutting::MakeWizardFrame(this, 56);
    PanelTop = frame.Top;
    LabelPage = frame.Heading;
    PanelBottom = frame.Bottom;
    ButtonClose = frame.Close;
    ButtonNext = frame.Next;
    ButtonSave = frame.Save;
    ButtonBack = frame.Back;
    ButtonClose->OnClick = [this](TObject *) { PausePlayback(); };
    ButtonSave->Font().Style.Include(fsBold);
    ButtonSave->FontChanged();
    // Next and Save are two looks of the same step forward; LayoutBottomButtons shows one of them
    // at a time.
    ButtonNext->OnClick = [this](TObject *) { ButtonNextClick(); };
    ButtonSave->OnClick = [this](TObject *) { ButtonNextClick(); };
    ButtonBack->OnClick = [this](TObject *) { ButtonBackClick(); };

    // Page 0: the chosen video.
    const cutting::TVideoChoice choice = cutting::MakeVideoChoice(this, u"Выбрать видео для нарезки...");
    PanelPageSelectVideo = choice.Page;
    sPanelVideo = choice.Panel;
    Image2 = choice.Still;
    sBitBtnAddVideo = choice.Choose;
    Image2->OnDblClick = [this](TObject *) { sBitBtnAddVideo->Click(); };
    sBitBtnAddVideo->OnClick = [this](TObject *) { sBitBtnAddVideoClick(); };

    // Page 1: fragments, player and ruler.
    PanelPageCutting = MakePanel(this, this, "PanelPageCutting", alClient);
    auto *left = MakePanel(this, PanelPageCutting, "sPanelCutLeft", alLeft);
    left->SetWidth(Scale(300));
    auto *listLabel = Make<TsLabel>(this, left, "LabelFragments");
    listLabel->SetCaption(QString::fromUtf16(u"Сохраняемые фрагменты:"));
    listLabel->SetAlign(alTop);
    auto *addPanel = MakePanel(this, left, "sPanel8", alBottom);
    addPanel->SetHeight(Scale(50));
    ButtonAddCutting = MakeButton(this, addPanel, "ButtonAddCutting", u"Добавить новый фрагмент");
    ButtonAddCutting->SetBounds(Scale(10), Scale(6), Scale(280), Scale(38));
    // Typed times are taken over before the new fragment becomes the selected one, or they would
    // be lost to the fragment they were meant for.
    ButtonAddCutting->OnClick = [this](TObject *) {
        CutBeginEditExit();
        CutEndEditExit();
        PausePlayback();
        AddFragment();
    };
    ListBoxCutting = Make<TListBox>(this, left, "ListBoxCutting");
    // The delete condition given here is the one DeleteSelectedFragment tests again: the last
    // fragment cannot go.
    cutting::SetUpFragmentList(
        ListBoxCutting, FListIndexMouse, FOverDeleteIcon,
        [this](int32_t Index, const TRect &Rect, bool Selected) { DrawFragment(Index, Rect, Selected); },
        [this] { return FFragments.Count() > 1; },
        [] { return Lang("CAPTION_HINT_CUTTING_DEL", u"Удалить обрезку"); });
    ListBoxCutting->OnClick = [this](TObject *) { ListClick(); };

    auto *right = MakePanel(this, PanelPageCutting, "sPanel2", alClient);
    const cutting::TFirstUseHint hint = cutting::MakeFirstUseHint(
        this, right,
        QString::fromUtf16(
            u"Для определения начала и конца нужного фрагмента видео передвигайте голубые маркеры вдоль "
            u"линии "
            u"плеера.\nЧтобы начать работу с новым фрагментом, нажмите кнопку \"Добавить новый фрагмент\"."),
        "FormCuttingVideoHint");
    PanelHint = hint.Panel;
    LabelHint = hint.Label;
    ButtonCloseHint = hint.Close;

    auto *bottom = MakePanel(this, right, "PlayerBottomPanel", alBottom);
    bottom->SetHeight(Scale(190));
    LabelCurTime = Make<TsLabel>(this, bottom, "LabelCurTime");
    LabelCurTime->SetCaption(QStringLiteral("00:00:00.000"));
    LabelCurTime->SetBounds(Scale(10), Scale(4), Scale(90), Scale(18));
    LabelDuration = Make<TsLabel>(this, bottom, "LabelDuration");
    LabelDuration->SetCaption(QStringLiteral(" / 00:00:00.000"));
    LabelDuration->SetBounds(Scale(100), Scale(4), Scale(110), Scale(18));
    TimePosbar = Make<TTimePosbar>(this, bottom, "TimePosbar");
    TimePosbar->SetBounds(0, Scale(24), bottom->Width(), Scale(84));
    TimePosbar->SetAnchors({akLeft, akTop, akRight});
    TimePosbar->SetMarkerNumberVisible(false);
    FRulerSkin = std::make_unique<TTimePosbarSkin>();
    FRulerSkin->ApplyTo(*TimePosbar);
    TimePosbar->OnBeginChangeTime = [this](TObject *) { PausePlayback(); };
    // The ruler counts milliseconds and the player microseconds: 1500 on the ruler asks for
    // 1500000, plus PhaseUs if the rate is valid.
    TimePosbar->OnEndChangeTime = [this](TObject *) {
        // The picture of the frame the playhead is in, which comes that much later where the sound
        // starts first.
        RequestSeek(TimePosbar->TimePosbarBlock()->TimePosition() * 1000 +
                    (FRate.Valid() ? FRate.PhaseUs : 0));
    };
    // While the playhead is dragged just the label follows; the seek waits for the end of the
    // drag.
    TimePosbar->OnMoveChangeTime = [this](TObject *) {
        LabelCurTime->SetCaption(
            UsToTimeStr(TimePosbar->TimePosbarBlock()->TimePosition() * 1000, FHourOut, true));
    };
    // During a marker drag the picture follows the snapped time, but FMarkers and the fragment
    // stay as they are until the marker is released.
    TimePosbar->OnMoveMarker = [this](TObject *, int32_t, bool, int64_t NewTime, int64_t) {
        RequestSeek(
            FirstFrameFromUs(SnapToFrameMs(NewTime, FFrameDuration, FRate) * 1000, FFrameDuration, FRate));
    };
    TimePosbar->OnAfterMoveMarker = [this](TObject *, int32_t Index, bool, int64_t NewTime, int64_t) {
        // The drawn markers exist only after a file was opened, so fewer than two means there is
        // nothing to cut yet.
        TMarkers &m = TimePosbar->TimePosbarBlock()->LayerMarkers->Markers();
        if (m.size() < 2)
            return;
        // A dragged marker lands on the start of its frame, as the buttons put it.
        const int64_t t = std::clamp<int64_t>(SnapToFrameMs(NewTime, FFrameDuration, FRate), 0,
                                              TimePosbar->TimePosbarBlock()->EndTime());
        (Index == 0 ? FMarkers.Begin : FMarkers.End) = t;
        // Puts the drawn marker on the snapped time too, since the ruler left it where the mouse
        // did.
        ApplyMarkers();
        // The thumbnail shows the fragment's first frame, so it is decoded again for the begin
        // marker alone.
        StoreMarkersInFragment(Index == 0);
    };

    // The row has to exist before its pane is placed here and its two buttons are disabled at the
    // end of this method.
    cutting::MakeBeginEndRowFor(*this, bottom);
    sPaneCutBgnEnd->SetBounds(Scale(10), Scale(112), Scale(520), Scale(70));

    auto *buttons = MakePanel(this, bottom, "PanelPlayerBottomBtns", alNone);
    buttons->SetBounds(Scale(560), Scale(112), Scale(173), Scale(41));
    const auto glyph = [this, buttons](const char *Name, TClipGlyph Glyph, int32_t X) {
        auto *b = Make<TImageButton>(this, buttons, Name);
        DrawClipGlyph(b->NormalImage(), Glyph, Scale(33), true);
        b->SetBounds(X, Scale(4), Scale(33), Scale(33));
        return b;
    };
    ButtonBackStep = glyph("ButtonBackStep", TClipGlyph::StepBack, 0);
    ButtonPlay = glyph("ButtonPlay", TClipGlyph::Play, Scale(43));
    DrawPlayPauseGlyphs(*ButtonPlay, Scale(33), true);
    ButtonNextStep = glyph("ButtonNextStep", TClipGlyph::StepNext, Scale(86));
    ButtonMute = glyph("ButtonMute", TClipGlyph::SoundOn, Scale(129));
    ButtonMute->SetHint(CAPTION_VOLUME_CHANGE_HINT);
    ButtonMute->OnClick = [this](TObject *) { ButtonMuteClick(); };
    ButtonPlay->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int32_t, int32_t) {
        ButtonPlayClick();
    };
    ButtonBackStep->OnClick = [this](TObject *) { ButtonBackStepClick(); };
    ButtonNextStep->OnClick = [this](TObject *) { ButtonNextStepClick(); };

    Panel1 = Make<TClipVideoSurface>(this, right, "Panel1");
    Panel1->SetAlign(alClient);
    Panel1->SetColor(clBlack);

    // Page 2: the two ways to save.
    PanelPageCreate = MakePanel(this, this, "PanelPageCreate", alClient);
    ButtonSourceFormat =
        MakeButton(this, PanelPageCreate, "ButtonSourceFormat", u"Сохранить видео в исходном формате");
    ButtonSourceFormat->SetBounds(Scale(340), Scale(150), Scale(500), Scale(64));
    ButtonOtherFormats =
        MakeButton(this, PanelPageCreate, "ButtonOtherFormats", u"Сохранить видео в другом формате");
    ButtonOtherFormats->SetBounds(Scale(340), Scale(230), Scale(500), Scale(64));
    LabelCopyEnds = Make<TsLabel>(this, PanelPageCreate, "LabelCopyEnds");
    LabelCopyEnds->SetCaption(Lang("CAPTION_CUT_COPY_RECODED",
                                   u"В этом формате изображение кодируется заново: фрагменты начнутся и "
                                   u"кончатся на отметках."));
    LabelCopyEnds->SetBounds(Scale(340), Scale(216), Scale(500), Scale(14));
    // Shown by SetActivePage when copying the source format cannot keep the ends exact.
    LabelCopyEnds->SetVisible(false);
    ButtonSourceFormat->OnClick = [this](TObject *) { ButtonSourceFormatClick(); };
    ButtonOtherFormats->OnClick = [this](TObject *) { ButtonOtherFormatsClick(); };

    const cutting::TAspectMenu aspectMenu = cutting::MakeAspectMenu(
        this, [this] { return HasSource() && Image2->Visible(); }, [this] { return FVideo->DARUserInfo; },
        [this](TPoint DAR) { DisplayAspectClick(DAR); });
    PopupMenuVideo = aspectMenu.Menu;
    MenuItemDAR = aspectMenu.Aspect;
    Image2->SetPopupMenu(PopupMenuVideo);
    Panel1->SetPopupMenu(PopupMenuVideo);

    // Stays off until RequestSeek starts it; its interval is the time within which several
    // requests become one.
    SeekTimer = new TTimer(this);
    SeekTimer->SetName(QStringLiteral("SeekTimer_"));
    SeekTimer->SetEnabled(false);
    SeekTimer->SetInterval(200);
    SeekTimer->SetOnTimer([this](TObject *) { SeekTimerTimer(); });
    // One seek to the requested place once the first file is open, and one refresh of the time label.
    TimerSeekPosition = new TTimer(this);
    TimerSeekPosition->SetName(QStringLiteral("TimerSeekPosition"));
    TimerSeekPosition->SetInterval(400);
    TimerSeekPosition->SetOnTimer([this](TObject *) { TimerSeekPositionTimer(); });
    TimerPosition = new TTimer(this);
    TimerPosition->SetName(QStringLiteral("TimerPosition"));
    TimerPosition->SetInterval(200);
    TimerPosition->SetOnTimer([this](TObject *) { TimerPositionTimer(); });

    // Nothing can be played or marked before OpenPlayer has run; it enables these controls again.
    for (TControl *c : std::initializer_list<TControl *>{ButtonPlay, ButtonBackStep, ButtonNextStep,
                                                         TimePosbar, CutBeginButton, CutEndButton})
        c->SetEnabled(false);
}

// FVideo is replaced but not left null, so an empty file name is the sign that nothing is open.
bool TFormCuttingVideo::HasSource() const
{
    return !FVideo->VideoFile.isEmpty();
}

void TFormCuttingVideo::ReadPlace()
{
    cutting::ReadFormPlace(this, "FrmCutting");
    if (FHost)
        FOpenFolder = cutting::ToolOpenFolder(FHost->StartPanelShown(), FHost->OpenDialogFolder());
    // Settings that cannot be read are logged and leave FSaving without a remembered folder; the
    // window opens all the same.
    try {
        TRegistry reg;
        if (reg.OpenKey(cutting::SettingsSubkey(), true) && reg.ValueExists(CuttingSaveFolderValue()))
            FSaving.SetLastFolder(reg.ReadString(CuttingSaveFolderValue()));
    } catch (const ERegistryException &) {
        LogSwallowedException("TFormCuttingVideo.ReadPlace");
    }
}

// With a host its flag counts, otherwise the form's own.
bool TFormCuttingVideo::Converted() const
{
    return FHost ? FHost->ConversionEnded() : FConverted;
}

void TFormCuttingVideo::SetConverted()
{
    FConverted = true;
    if (FHost) {
        FHost->SetConversionEnded(true);
        // The fragments just written are the ones this file opens with next, in place of any before.
        FHost->KeptCutsFile = QFileInfo(FVideo->VideoFile).absoluteFilePath();
        // These are the fragments with the user's own marker times, not the copy that CutsToSave
        // adjusts for the export.
        FHost->KeptCuts = FFragments.Cuts();
    }
}

// Exceptions are left to the caller, the destructor, which logs them. An empty folder is not
// written, so the one stored earlier survives.
void TFormCuttingVideo::WritePlace()
{
    cutting::WriteFormPlace(this, "FrmCutting");
    TRegistry reg;
    if (!FSaving.LastFolder().isEmpty() && reg.OpenKey(cutting::SettingsSubkey(), true))
        reg.WriteString(CuttingSaveFolderValue(), FSaving.LastFolder());
}

void TFormCuttingVideo::LayoutBottomButtons()
{
    ButtonNext->SetVisible(FActivePage == 0);
    ButtonSave->SetVisible(FActivePage > 0);
    ButtonBack->SetVisible(FActivePage > 0);
    // Exactly one of Next and Save is visible by now, and that one gets the place in the row.
    cutting::LayoutWizardButtons(ButtonClose, ButtonNext->Visible() ? ButtonNext : ButtonSave, ButtonBack);
}

// Decides in one place what each page shows and enables. Calling it again with the current page is
// the way to refresh the buttons after a change.
void TFormCuttingVideo::SetActivePage(int32_t Index)
{
    FActivePage = std::clamp(Index, 0, 2);
    PanelPageSelectVideo->SetVisible(FActivePage == 0);
    PanelPageCutting->SetVisible(FActivePage == 1);
    PanelPageCreate->SetVisible(FActivePage == 2);
    PanelTop->SetVisible(FActivePage != 1);
    const bool file = HasSource();
    switch (FActivePage) {
    case 0:
        LabelPage->SetCaption(Lang("CAPTION_CUTTING_LBL1", u"Выберите исходное видео"));
        ButtonNext->SetEnabled(file);
        break;
    case 1:
        LabelPage->SetCaption(Lang("CAPTION_CUTTING_LBL2", u"Разделите файл на фрагменты"));
        ButtonSave->SetEnabled(FFragments.Count() > 0);
        break;
    default:
        LabelPage->SetCaption(Lang("CAPTION_CUTTING_LBL3", u"Выберите формат видео"));
        // The last page has no step forward; saving starts from its own two buttons.
        ButtonSave->SetEnabled(false);
        {
            // Without the main window there is nothing to save through.
            const bool canSave = FHost != nullptr && FHost->ExportSource() != nullptr && HasSource();
            // EnterSavePage is asked only when saving is possible at all. Its answer can change
            // after a failed copy, which is why SavingEnded enters this page anew.
            ButtonSourceFormat->SetEnabled(canSave && FSaving.EnterSavePage(FVideo->VideoFile));
            ButtonOtherFormats->SetEnabled(canSave);
            // Reads the state the button was given just above, so the two must stay in this order.
            LabelCopyEnds->SetVisible(ButtonSourceFormat->Enabled() &&
                                      !CopiedEndsAreExact(FVideo->VideoFile));
        }
        break;
    }
    ButtonBack->SetEnabled(FActivePage > 0);
    LayoutBottomButtons();
    Invalidate();
}

void TFormCuttingVideo::FocusActivePage()
{
    TsPanel *page = FActivePage == 0   ? PanelPageSelectVideo
                    : FActivePage == 1 ? PanelPageCutting
                                       : PanelPageCreate;
    // SetFocus raises an exception on a control that cannot take the focus, for example in a
    // hidden window.
    if (page->CanFocus())
        page->SetFocus();
}

// Serves both Next and Save. Typed times are taken over before the page changes, so that the save
// page works with what the edits show.
void TFormCuttingVideo::ButtonNextClick()
{
    PausePlayback();
    if (FActivePage == 1) {
        CutBeginEditExit();
        CutEndEditExit();
    }
    // Page 1 needs a file, page 2 a fragment.
    if ((FActivePage == 0 && !HasSource()) || (FActivePage == 1 && FFragments.Count() == 0))
        return;
    if (FActivePage < 2)
        SetActivePage(FActivePage + 1);
}

void TFormCuttingVideo::ButtonBackClick()
{
    PausePlayback();
    if (FActivePage > 0)
        SetActivePage(FActivePage - 1);
}

// Opens a file in two stages: everything that can refuse it runs on local objects or is undone,
// and after that the ruler, player, markers and list are rebuilt for it. On false the former
// source and its fragments are still in place.
bool TFormCuttingVideo::OpenSourceVideo(const QString &FileName)
{
    if (FileName.isEmpty())
        return false;
    const QString refused = Lang("MSG_ERR_ADD_VIDEO1", u"Не удалось добавить видеофайл ");
    auto probe = std::make_unique<TVideoItemFile>();
    // A file that will not load, one without a video stream and one with a FileDuration below 50
    // get the same refusal.
    if (!probe->LoadFromFileVideo(FileName) || probe->VideoStreamCount() == 0 || probe->FileDuration() < 50) {
        ShowMessageBox(refused, 64);
        return false;
    }
    auto decoder = std::make_unique<TFFDecoder>();
    if (!decoder->LoadFile(FileName) || decoder->FirstVideoStreamIndex() < 0) {
        ShowMessageBox(refused, 64);
        return false;
    }
    // The same file opened again keeps the fragments the user has; another file brings back those
    // saved last from it.
    const QString path = QFileInfo(FileName).absoluteFilePath();
    std::vector<TCutRec> restored;
    // Has to be looked up before the exchange below, while FVideo still names the old file.
    if (HasSource() && QFileInfo(FVideo->VideoFile).absoluteFilePath() == path)
        restored = FFragments.Cuts();
    else if (FHost && FHost->KeptCutsFile == path)
        restored = FHost->KeptCuts;
    // The old source stays until the new one is known to be usable.
    std::unique_ptr<TVideoItemFile> previous = std::exchange(FVideo, std::move(probe));
    // BuildSourcePreview reads both members, so the angle is exchanged together with the video and
    // put back with it.
    const int32_t previousAngle = std::exchange(FAngleRotate, FVideo->MetaInfo.AngleRotate);
    if (!BuildSourcePreview()) {
        FVideo = std::move(previous);
        FAngleRotate = previousAngle;
        ShowMessageBox(refused, 64);
        SetActivePage(0);
        return false;
    }
    // The decoder changes hands only after the preview worked; until then thumbnails would still
    // come from the old file.
    FDecoder = std::move(decoder);
    FSaving.SourceOpened();
    // The fragments reach the end of the file: its pictures may start late, or its sound run longer.
    FDuration = CuttingSourceLengthUs(FVideo->FileDuration(), ReadFileEndUs(*FDecoder));
    // Rounded down, so a marker at the end does not pass it: 12345678 microseconds give 12345.
    const int64_t endMs = FDuration / 1000;
    FVideo->Size = FVideo->VideoSize;
    const TPoint out = CuttingOutputSize(FVideo->VideoSize, 0);
    VideoWidth = out.X;
    VideoHeigth = out.Y;
    // From one hour on, the times are shown with an hour part.
    FHourOut = FDuration >= int64_t(3600) * 1000000;

    TTimePosbarBlock *block = TimePosbar->TimePosbarBlock();
    // The ruler holds milliseconds in 32 bits, enough for about 24 days.
    block->SetEndTime(int32_t(endMs));
    block->SetStartTime(0);
    block->SetTimePosition(0);
    TMarkers &m = block->LayerMarkers->Markers();
    m.assign(2, TMarkerData{});
    m[0].Visible = true;
    m[1].Visible = false;

    // Must run before FMarkers is set up, because it finds the frame length and the rate. Its
    // result is not needed here: without a player the file still opens with a substitute frame
    // length.
    OpenPlayer();
    FMarkers = TCutMarkers{};
    FMarkers.EndTime = endMs;
    FMarkers.FrameUs = FFrameDuration;
    FMarkers.Rate = FRate;
    FMarkers.FileDurationUs = FDuration;
    FFragments.Clear();
    ListBoxCutting->Items().Clear();
    // Matches neither a row nor -1 for no selection, so the next SelectFragment is sure to load
    // its markers.
    OldItemIndex = -2;
    AddFragment();
    // Within the file as it is now, each once.
    if (!restored.empty()) {
        const std::vector<TCutRec> &kept = restored;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (i > 0) {
                // The first fragment exists already. Each further one is added with its forerunner
                // selected, so that it takes row i.
                ListBoxCutting->SetItemIndex(int32_t(i) - 1);
                AddFragment();
            }
            TCutRec &cut = FFragments.Cut(int32_t(i));
            // With a file of 10000, a kept cut from 8000 to 12000 becomes 8000 to 10000, and one
            // from 11000 to 12000 becomes an empty cut at 10000.
            cut.CutBegin = std::clamp<int64_t>(kept[i].CutBegin, 0, endMs);
            // The begin just limited is the lower bound here, so the end cannot come before it.
            cut.CutEnd = std::clamp<int64_t>(kept[i].CutEnd, cut.CutBegin, endMs);
            UpdateFragmentThumbnail(int32_t(i));
        }
        // Without this a single restored fragment would keep the markers AddFragment loaded, as
        // row 0 would count as selected already.
        OldItemIndex = -2;
        ListBoxCutting->SetItemIndex(0);
        SelectFragment();
    }
    LabelDuration->SetCaption(QStringLiteral(" / ") + UsToTimeStr(endMs * 1000, FHourOut, true));
    SetActivePage(1);
    return true;
}

// Draws the still for page 0 from the middle of the file, or from its start when that place cannot
// be decoded. On failure it returns before the old still is touched.
bool TFormCuttingVideo::BuildSourcePreview()
{
    std::unique_ptr<TBitmap32> frame;
    const QString file = FVideo->VideoFile;
    const int64_t middle = std::max<int64_t>(0, GetMediaFileDuration(file) / 2);
    if (!DecodeFrameToBitmap(file, middle, frame, QString()) &&
        !DecodeFrameToBitmap(file, 0, frame, QString()))
        return false;
    QImage picture = frame->Image().copy();
    TPoint par, dar;
    // An aspect ratio picked by the user wins over the one read from the file.
    if (FVideo->DARUserInfo.X >= 1 && FVideo->DARUserInfo.Y >= 1)
        dar = FVideo->DARUserInfo;
    else
        ReadVideoAspectRatios(file, par, dar);
    FSourcePreview = cutting::AspectStill(picture, dar, FAngleRotate);
    TBitmap32 shown;
    shown.SetSize(FSourcePreview.width(), FSourcePreview.height());
    QImage target = shown.Image();
    target.fill(Qt::black);
    {
        QPainter p(&target);
        p.drawImage(0, 0, FSourcePreview);
    }
    Image2->SetBitmap(shown);
    return true;
}

// Uses the form's own decoder, not the player, so that fetching a thumbnail does not move the
// picture on show.
bool TFormCuttingVideo::GetVideoBitmap(int64_t Position, TBitmap32 &Bitmap)
{
    if (!FDecoder || FDecoder->FirstVideoStreamIndex() < 0)
        return false;
    // When the plain seek fails, a second one with sfAny is tried at the same place before giving
    // up.
    if (!FDecoder->Seek(std::max<int64_t>(0, Position)) &&
        !FDecoder->Seek(std::max<int64_t>(0, Position), {sfAny}))
        return false;
    return FDecoder->Decode() && FDecoder->CopyToBitmap(Bitmap);
}

void TFormCuttingVideo::UpdateFragmentThumbnail(int32_t Index)
{
    if (Index < 0 || Index >= FFragments.Count())
        return;
    TBitmap32 frame;
    // The same computation as in SelectFragment, so the thumbnail is the picture that selecting
    // the fragment seeks to. If it cannot be decoded, the former thumbnail stays.
    if (!GetVideoBitmap(FirstFrameFromUs(FFragments.Cut(Index).CutBegin * 1000, FFrameDuration, FRate),
                        frame))
        return;
    FFragments.Thumbnail(Index) = cutting::FragmentThumbnail(frame.Image(), FAngleRotate);
}

void TFormCuttingVideo::SetDisplayAspect(TPoint DAR)
{
    FVideo->DARUserInfo = DAR;
    const TPoint src = FVideo->VideoSize;
    // Keeps the width and fits the height: 720 by 576 at 16:9 becomes 720 by 405. A ratio with a
    // zero part goes back to the size of the video itself.
    if (DAR.X > 0 && DAR.Y > 0 && src.X > 0)
        FVideo->Size = {src.X, int32_t(std::lround(src.X * double(DAR.Y) / DAR.X))};
    else
        FVideo->Size = src;
    const TPoint out = CuttingOutputSize(FVideo->Size, 0);
    VideoWidth = out.X;
    VideoHeigth = out.Y;
}

void TFormCuttingVideo::DisplayAspectClick(TPoint DAR)
{
    if (!HasSource())
        return;
    SetDisplayAspect(DAR);
    // Follows SetDisplayAspect, because the still is drawn with the ratio stored there.
    BuildSourcePreview();
    // 0 stands for no ratio of the user's own.
    FPlayer->AspectRatio = DAR.X > 0 && DAR.Y > 0 ? double(DAR.X) / DAR.Y : 0.0;
    SetActivePage(FActivePage);
}

// ---- fragments

void TFormCuttingVideo::AddFragment()
{
    // The new fragment is placed by the selected row, and the returned index keeps the list box in
    // step with FFragments; both must have the same order, as rows are used as fragment indexes
    // everywhere.
    const int32_t at = FFragments.Add(ListBoxCutting->ItemIndex(), FFrameDuration, FDuration);
    const QString text = Lang("CAPTION_CUTTING", u"Клип ") + QString::number(ListBoxCutting->Count() + 1);
    if (at < ListBoxCutting->Count())
        ListBoxCutting->Items().Insert(at, text);
    else
        ListBoxCutting->Items().Add(text);
    UpdateFragmentThumbnail(at);
    ListBoxCutting->SetItemIndex(at);
    ListBoxCutting->Invalidate();
    // Setting the row in code does not raise the list's click event, so the selection is handled
    // by hand.
    SelectFragment();
}

bool TFormCuttingVideo::FragmentsMarked() const
{
    const std::vector<TCutRec> &cuts = FFragments.Cuts();
    if (!HasSource() || cuts.empty())
        return false;
    // One fragment over the whole file is what opening creates, so it does not count as work: for
    // a file of 10000000 microseconds that is 0 to 10000.
    return cuts.size() > 1 || cuts[0].CutBegin != 0 || cuts[0].CutEnd != FDuration / 1000;
}

// Asks before marked fragments are lost. After a save the modal result is mrOk and nothing is
// asked, since the fragments were handed to the host.
bool TFormCuttingVideo::CloseQuery()
{
    if (!TForm::CloseQuery())
        return false;
    // A save keeps its fragments for the next opening of the file.
    if (ModalResult() == mrOk || !FragmentsMarked())
        return true;
    PausePlayback();
    return ShowMessageBox(Lang("MSG_CUTTING_CLOSE_ASK",
                               u"Отмеченные фрагменты не сохранены и будут потеряны. Закрыть нарезку?"),
                          MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TFormCuttingVideo::DeleteSelectedFragment()
{
    const int32_t s = ListBoxCutting->ItemIndex();
    // At least one fragment has to remain, as the ruler and the edits show the selected one.
    if (s < 0 || s >= FFragments.Count() || FFragments.Count() < 2)
        return;
    if (ShowMessageBox(Lang("MSG_CUTTING_DELETE_ASK", u"Удалить фрагмент «%S»?")
                           .replace(QStringLiteral("%S"), FragmentTitle(s)),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int32_t next = FFragments.Delete(s);
    if (next < 0)
        return;
    ListBoxCutting->Items().Delete(s);
    // The row selected next can have the number of the deleted one; without the reset
    // SelectFragment would take it for unchanged and keep the deleted fragment's markers.
    OldItemIndex = -1;
    ListBoxCutting->SetItemIndex(next);
    ListBoxCutting->Invalidate();
    SelectFragment();
}

// Loads the selected fragment into FMarkers and asks for its first picture. A click on the row
// already selected does neither, so the playhead stays where the user put it.
void TFormCuttingVideo::SelectFragment()
{
    const int32_t s = ListBoxCutting->ItemIndex();
    sPaneCutBgnEnd->SetEnabled(s >= 0);
    if (s < 0 || s >= FFragments.Count())
        return;
    if (s != OldItemIndex) {
        FMarkers.Begin = FFragments.Cut(s).CutBegin;
        FMarkers.End = FFragments.Cut(s).CutEnd;
        // The picture shows the fragment's first saved frame: the first one from its begin on.
        RequestSeek(FirstFrameFromUs(FMarkers.Begin * 1000, FFrameDuration, FRate));
        ApplyMarkers();
    }
    OldItemIndex = s;
}

// Writes the working markers back to the selected fragment. Fetching a thumbnail means a seek and
// a decode, so callers ask for it when the begin has moved.
void TFormCuttingVideo::StoreMarkersInFragment(bool UpdateThumbnail)
{
    const int32_t s = ListBoxCutting->ItemIndex();
    if (s < 0 || s >= FFragments.Count())
        return;
    FFragments.Cut(s).CutBegin = FMarkers.Begin;
    FFragments.Cut(s).CutEnd = FMarkers.End;
    if (UpdateThumbnail)
        UpdateFragmentThumbnail(s);
    ListBoxCutting->Invalidate();
}

// Shows FMarkers on the ruler and in the edits. The fragment is not changed by this, which is why
// the edit handlers call StoreMarkersInFragment afterwards.
void TFormCuttingVideo::ApplyMarkers()
{
    TTimePosbarBlock *block = TimePosbar->TimePosbarBlock();
    TMarkers &m = block->LayerMarkers->Markers();
    if (m.size() >= 2) {
        m[0].Time = FMarkers.Begin;
        m[1].Time = FMarkers.End;
        // Only the fragment from the begin to the end marker shows as marked.
        m[0].Visible = true;
        m[1].Visible = false;
        block->LayerMarkers->UpdateVisibleMarkers();
    }
    TimePosbar->InvalidateComponent(false);
    ShowEdits();
}

void TFormCuttingVideo::ShowEdits()
{
    // Setting the texts can raise the edits' change events; the flag makes CutEditTyped ignore
    // them, or showing a time would count as typing and pause the player.
    FShowingEdits = true;
    cutting::ShowMarkerEdits(CutBeginEdit, CutEndEdit, FMarkers.Begin, FMarkers.End);
    FShowingEdits = false;
    // The texts now agree with the markers, so nothing typed is left to take over.
    FBeginTyped = FEndTyped = false;
}

void TFormCuttingVideo::CutBeginButtonClick()
{
    PausePlayback();
    FMarkers.BeginAtPlayhead(TimePosbar->TimePosbarBlock()->TimePosition());
    ApplyMarkers();
    StoreMarkersInFragment(true);
}

void TFormCuttingVideo::CutEndButtonClick()
{
    PausePlayback();
    FMarkers.EndAtPlayhead(TimePosbar->TimePosbarBlock()->TimePosition());
    ApplyMarkers();
    StoreMarkersInFragment(false);
}

// Only notes that the begin or end was typed; the text is read when the edit is left or another
// action needs it.
void TFormCuttingVideo::CutEditTyped(bool Begin)
{
    if (FShowingEdits)
        return;
    (Begin ? FBeginTyped : FEndTyped) = true;
    PausePlayback();
}

void TFormCuttingVideo::CutBeginEditExit(bool Forced)
{
    // An untouched text is passed over unless Forced, so leaving the edit does not set the marker
    // again. If Typed rejects the text, marker and fragment keep their values.
    if (!HasSource() || (!FBeginTyped && !Forced) || !FMarkers.Typed(true, CutBeginEdit->Text()))
        return;
    ApplyMarkers();
    StoreMarkersInFragment(true);
}

void TFormCuttingVideo::CutEndEditExit(bool)
{
    if (!HasSource() || !FMarkers.Typed(false, CutEndEdit->Text()))
        return;
    ApplyMarkers();
    StoreMarkersInFragment(false);
}

void TFormCuttingVideo::NudgeMarker(bool Begin, bool Later)
{
    if (!HasSource())
        return;
    PausePlayback();
    // A time still being typed is taken over first, so that the nudge starts from what the edit
    // shows.
    if (CutBeginEdit->Focused())
        CutBeginEditExit();
    else if (CutEndEdit->Focused())
        CutEndEditExit();
    FMarkers.Nudge(Begin, Later);
    ApplyMarkers();
    // Moving the begin calls for a new thumbnail, moving the end does not.
    StoreMarkersInFragment(Begin);
}

// ---- list rows

void TFormCuttingVideo::DrawFragment(int32_t Index, const TRect &Rect, bool Selected)
{
    TCanvas *c = ListBoxCutting->Canvas();
    // While a file is opened or a fragment deleted, FFragments shrinks before the list box does,
    // so a paint in between could ask for a row that has no fragment.
    if (!c || Index < 0 || Index >= FFragments.Count() || !HasSource())
        return;
    const TCutRec &cut = FFragments.Cuts()[size_t(Index)];
    const TFragmentLengthCaptions captions{Lang("CAPTION_HOUR_", u" ч. "), Lang("CAPTION_MIN_", u" мин. "),
                                           Lang("CAPTION_SEC_", u" сек."), Lang("CAPTION_MSEC_", u" мс")};
    cutting::TFragmentCard card;
    card.Selected = Selected;
    card.Hot = Index == FListIndexMouse;
    // The same condition as for deleting, so the icon is not offered on the last fragment.
    card.Deletable = FFragments.Count() > 1;
    card.Thumbnail = FFragments.Thumbnail(Index);
    card.Title = FragmentTitle(Index);
    card.Times = UsToTimeStr(cut.CutBegin * 1000, true, false) + QStringLiteral(" - ") +
                 UsToTimeStr(cut.CutEnd * 1000, true, false);
    card.Length = FragmentLengthText(cut.CutEnd - cut.CutBegin, captions);
    cutting::DrawFragmentCard(*c, Rect, card);
}

void TFormCuttingVideo::ListClick()
{
    // FOverDeleteIcon is kept up to date by the list's mouse handling; the row being clicked is
    // the selected one by now.
    if (FOverDeleteIcon)
        DeleteSelectedFragment();
    else
        SelectFragment();
}

// ---- player

bool TFormCuttingVideo::OpenPlayer()
{
    // Cleared first, so that a failed open cannot leave the former file's frame length in use.
    FFrameDuration = 0;
    FPlayerOpen = false;
    FPlayer->SetBackColor(Panel1->Color());
    // The callbacks hold a weak pointer because an event passed to the main thread could arrive
    // after the form is gone; they go on only if the flag exists and is still true.
    std::weak_ptr<bool> alive = FAlive;
    FPlayer->SetTriggerEventInMainThread(true);
    FPlayer->SetOnPosition([this, alive](TObject *, int64_t APTS) {
        if (alive.lock() && *alive.lock())
            PlayerPosition(APTS);
    });
    FPlayer->SetOnPlayState([this, alive](TObject *, TPlayState State) {
        if (!alive.lock() || !*alive.lock())
            return;
        // Playback that ended by itself has to release the play button, or the next press would
        // count as a pause.
        if (State == psEnd || State == psStop)
            ButtonPlay->SetDown(false);
    });
    if (FPlayer->Open(FVideo->VideoFile, Panel1, true)) {
        FPlayerOpen = true;
        // Seconds become whole microseconds, cut short: 30000/1001 frames a second give 33366.
        FFrameDuration = int64_t(FPlayer->FrameDelay() * 1000000.0);
    } else {
        ShowMessageBox(FPlayer->LastErrMsg(), 0);
    }
    // If the player gave no length, the file's own is taken, converted from milliseconds; if that
    // is missing too, 0 is handed on and the substitute applies.
    if (FFrameDuration <= 0)
        FFrameDuration =
            FVideo->FrameDuration() > 0 ? int64_t(std::lround(FVideo->FrameDuration() * 1000.0)) : 0;
    // A player that cannot tell still steps: 25 frames a second.
    FFrameDuration = CuttingFrameDuration(FFrameDuration);
    // The measured frame in whole microseconds is the rate's, cut short: the rate keeps times exact.
    const TAVRational played = FPlayerOpen ? FPlayer->FrameDelayRate() : TAVRational{};
    FRate = CutRateOfFrame({{played.num, played.den}, {FVideo->FrameRate.num, FVideo->FrameRate.den}},
                           FFrameDuration);
    // Where the sound starts first, the picture shows its frame's time, and seeks for a frame go to
    // its picture.
    TVideoStreamInfo picture;
    const int64_t fileStart = FDecoder ? FDecoder->GetFileStreamInfo().StartTime : -1;
    // A start of -1 means unknown. With the file starting at 0 and the pictures at 80000, the rate
    // is told that they come 80000 microseconds late.
    if (fileStart != -1 && FDecoder->GetFirstVideoStreamInfo(picture) && picture.StartTime >= 0)
        FRate = WithPicturesLate(FRate, picture.StartTimeScaled - fileStart);
    TimePosbar->TimePosbarBlock()->VideoFrameDuration = FFrameDuration;
    for (TControl *c : std::initializer_list<TControl *>{ButtonPlay, ButtonBackStep, ButtonNextStep,
                                                         CutBeginButton, CutEndButton})
        c->SetEnabled(FPlayerOpen);
    // Enabled even without a player, so that markers can still be dragged along the ruler.
    TimePosbar->SetEnabled(true);
    ButtonPlay->SetHint(ButtonPlay->Down() ? Lang("CAPTION_PLAYER_PAUSE", u"Пауза")
                                           : Lang("CAPTION_PLAYER_PLAY", u"Воспроизвести"));
    return FPlayerOpen;
}

// Called first by handlers that edit, change page or save. The button is released even when no
// player is open.
void TFormCuttingVideo::PausePlayback()
{
    if (FPlayerOpen && !FPlayer->Paused())
        FPlayer->Pause();
    ButtonPlay->SetDown(false);
}

// Flips the button itself and then makes the player follow it, so whoever calls this has to know
// which way it will go.
void TFormCuttingVideo::ButtonPlayClick()
{
    if (!FPlayerOpen)
        return;
    ButtonPlay->SetDown(!ButtonPlay->Down());
    if (ButtonPlay->Down()) {
        FPlayerStopTime = -1;
        // Within the last half second, play starts again from the beginning: in a file of 10
        // seconds, from 9.5 seconds on.
        if (FPlayer->CurrentPTS() / 1000 + 500 >= FDuration / 1000)
            FPlayer->Seek(0, {sfBackward}, true);
        const int32_t s = ListBoxCutting->ItemIndex();
        // With the playhead before the end of the selected fragment, play stops at that end; from
        // a place behind it, play runs on, since the stop time stays -1.
        if (s >= 0 && s < FFragments.Count() &&
            TimePosbar->TimePosbarBlock()->TimePosition() < FFragments.Cut(s).CutEnd)
            FPlayerStopTime = FFragments.Cut(s).CutEnd * 1000;
        FPlayer->Resume();
    } else {
        FPlayer->Pause();
    }
    ButtonPlay->SetHint(ButtonPlay->Down() ? Lang("CAPTION_PLAYER_PAUSE", u"Пауза")
                                           : Lang("CAPTION_PLAYER_PLAY", u"Воспроизвести"));
}

// Puts a time on the label and the ruler. It gets the player's reports, and the step and seek
// handlers call it with the picture they arrived at.
void TFormCuttingVideo::PlayerPosition(int64_t APTS)
{
    // Play has reached the fragment's end. The button must be down at this point, because
    // ButtonPlayClick toggles and would otherwise start the player.
    if (FPlayerOpen && !FPlayer->Paused() && FPlayerStopTime > 0 && APTS >= FPlayerStopTime &&
        ButtonPlay->Down())
        ButtonPlayClick();
    const int64_t f = FFrameDuration;
    // The time is rounded to the start of a frame and held within the ruler, so the playhead
    // stands on frame borders.
    int64_t t = NearestFrameStartUs(APTS, f, FRate);
    t = std::min<int64_t>(t, int64_t(TimePosbar->TimePosbarBlock()->EndTime()) * 1000);
    LabelCurTime->SetCaption(UsToTimeStr(t, FHourOut, true));
    LabelDuration->SetLeft(LabelCurTime->Left() + LabelCurTime->Width());
    TimePosbar->TimePosbarBlock()->SetTimePosition(t / 1000);
    TimePosbar->InvalidateComponent(true);
    // No further step within the last frame: with 10000000 and 40000 per frame, the button goes
    // off at 9960.
    ButtonNextStep->SetEnabled(FPlayerOpen && t / 1000 < (FDuration - f) / 1000);
}

void TFormCuttingVideo::ButtonBackStepClick()
{
    if (!FPlayerOpen || TimePosbar->TimePosbarBlock()->TimePosition() == 0)
        return;
    PausePlayback();
    // A negative target means that no step was made, and the wanted position stays as it was.
    if (const int64_t target = StepToPictureBefore(*FPlayer); target >= 0)
        FSeekPosition = target;
    PlayerPosition(ShownPictureUs());
}

void TFormCuttingVideo::ButtonNextStepClick()
{
    if (!FPlayerOpen)
        return;
    PausePlayback();
    // Remembered as the wanted position too, so that a later use of FSeekPosition does not fall
    // back to a place before the step.
    FSeekPosition = StepToPictureAfter(*FPlayer, FFrameDuration, FDuration, FRate);
    PlayerPosition(ShownPictureUs());
}

int64_t TFormCuttingVideo::ShownPictureUs() const
{
    // The time beside the picture is the picture's own: a seek shows the picture on show at its
    // target, which may have begun before it.
    return FPlayerOpen ? std::max<int64_t>(0, FPlayer->CurrentPTS()) : FSeekPosition;
}

void TFormCuttingVideo::RequestSeek(int64_t Us)
{
    FSeekPosition = Us;
    // Requests closer than the timer's interval merge into the last one.
    SeekTimer->SetEnabled(false);
    SeekTimer->SetEnabled(true);
}

// Carries out the last requested seek. A seek still running is aborted and the timer tries again
// one interval later, so the window is not held up by waiting.
void TFormCuttingVideo::SeekTimerTimer()
{
    SeekTimer->SetEnabled(false);
    if (!FPlayerOpen) {
        // Without a player there is no picture to find, but the ruler and the label still follow
        // the request.
        PlayerPosition(FSeekPosition);
        return;
    }
    if (FPlayer->IsSeeking()) {
        FPlayer->SeekAbort();
        SeekTimer->SetEnabled(true);
        return;
    }
    // The target is kept aside because a new request may come in during the seek; if one did, it
    // is sought next, and the passing picture is not reported.
    const int64_t p = FSeekPosition;
    FPlayer->Seek(p, {sfBackward}, true);
    if (FSeekPosition != p)
        SeekTimer->SetEnabled(true);
    else
        PlayerPosition(ShownPictureUs());
}

void TFormCuttingVideo::TimerSeekPositionTimer()
{
    // Returns with the timer still on, so it keeps trying until a player is open and idle; after
    // that it switches itself off for good.
    if (!FPlayerOpen || FPlayer->IsSeeking())
        return;
    TimerSeekPosition->SetEnabled(false);
    try {
        FPlayer->Seek(FSeekPosition, {sfBackward}, false);
    } catch (...) {
        LogSwallowedException("TFormCuttingVideo.TimerSeekPositionTimer");
    }
}

void TFormCuttingVideo::TimerPositionTimer()
{
    // Switched off before the checks, so there is a single refresh whether or not a paused player
    // is found.
    TimerPosition->SetEnabled(false);
    if (!FPlayerOpen || !FPlayer->Paused())
        return;
    const int64_t pts = FPlayer->CurrentPTS();
    PlayerPosition(pts < 0 ? 0 : pts);
}

// ---- saving

std::vector<TCutRec> TFormCuttingVideo::CutsToSave() const
{
    // Works on a copy: the spans are fitted to the pictures for the export, while the list and the
    // cuts kept by the host hold the times the user set.
    std::vector<TCutRec> cuts = FFragments.Cuts();
    for (TCutRec &cut : cuts)
        cut = WithPictureSpan(cut, FRate);
    return cuts;
}

// Runs the export dialog for either route and returns its modal result. The caller must have
// checked that the host has an export source, as it is dereferenced here at once.
int32_t TFormCuttingVideo::RunCreateVideoDialog(bool SourceFormat, const QString &Name, bool &CopyFailed)
{
    CopyFailed = false;
    // The dialog reads the fragments while it runs: a copy that no edit reaches meanwhile.
    const std::vector<TCutRec> cuts = CutsToSave();
    TCuttingCreateVideo source(*FHost->ExportSource(), *FVideo, cuts, SourceFormat);
    source.Folder = FSaving.SaveFolder(FVideo->VideoFile);
    // Declared after source and so destroyed before it, which matters because the dialog works on
    // source until its end.
    auto dialog = std::make_unique<TFormCreateVideo>(this, source);
    source.SetDialog(dialog.get());
    dialog->SetName(QString());
    dialog->SetWidth(Width());
    dialog->SetHeight(Height());
    QString written = Name;
    // The question is owned by the dialog, which is on top at that time. The name is noted here
    // because the names of the written files are derived from it below.
    source.ConfirmOutput = [this, &written, owner = dialog.get(),
                            count = int32_t(cuts.size())](const QString &OutputFile) {
        TWindowSaveAsk ask(*this, FVideo->VideoFile, owner);
        written = OutputFile;
        return FSaving.ConfirmOtherFormatName(ask, OutputFile, count);
    };
    source.ShowPagePresets(0, true);
    // For the source format the name was chosen beforehand, so the dialog is taken past its first
    // page and its timer is switched on without waiting for the user.
    if (SourceFormat) {
        source.ShowPageQuality(3);
        dialog->EndFileName = Name;
        dialog->TimerVideo->SetEnabled(true);
    }
    Hide();
    // Brings this window back on every way out, an exception from the dialog included.
    const auto shown = qScopeGuard([this] {
        if (!Visible())
            Show();
    });
    const int32_t result = dialog->ShowModal();
    // There may be no render form, for instance after a cancelled dialog, and that is not a failed
    // copy.
    CopyFailed = dialog->RenderForm && dialog->RenderForm->CutSourceFormatFailed;
    if (source.Saved()) {
        SetConverted();
        FSaving.Wrote(SourceFormat
                          ? SourceFormatFragmentFiles(written, FVideo->VideoFile, int32_t(cuts.size()))
                          : OtherFormatFragmentFiles(written, int32_t(cuts.size())));
    }
    return result;
}

// Runs the wizard on the driver it shares with the host. Cuts and video are lent to the driver for
// the run and taken back at the end.
int32_t TFormCuttingVideo::RunSaveVideoWizard()
{
    TSaveVideoDriver *driver = FHost->SaveVideoDriver();
    if (driver == nullptr)
        return mrCancel;
    const std::vector<TCutRec> cuts = CutsToSave();
    FSaving.HandOver(*driver, *FVideo, cuts);
    // The driver outlives this call, so it must not keep the video pointer or the cuts; the guard
    // clears them even if the wizard throws.
    const auto released = qScopeGuard([this, driver] {
        driver->ReleaseRenderForm();
        driver->CuttingVideo = nullptr;
        driver->CutArray.clear();
        if (!Visible())
            Show();
    });
    TVideoWizardParams params;
    InitVideoWizardParams(params);
    params.Mode = 6;
    params.TitleForm = CAPTION_SAVE_CUTTING_VIDEO;
    params.ProjectDurationInMs = FVideo->Duration;
    const QFileInfo file(FVideo->VideoFile);
    params.ProjectFileName = file.completeBaseName() + CAPTION_CUT_FILENAME;
    params.OutputFolder = FSaving.SaveFolder(FVideo->VideoFile);
    const TPoint size = FVideo->VideoSize;
    // An unknown size falls back to 16:9, which also avoids a division by zero.
    params.ProjectProportions = size.X == 0 || size.Y == 0 ? 16.0f / 9.0f : float(size.X) / float(size.Y);
    // Re-encoded fragments keep the source's size unless the user sets one.
    const TPoint kept = CuttingOutputSize(size, FVideo->GetAngleRotate() + FVideo->MetaInfo.AngleRotate);
    // Both sides are made even by dropping the odd pixel: 853 becomes 852.
    params.KeptFrameW = kept.X - kept.X % 2;
    params.KeptFrameH = kept.Y - kept.Y % 2;
    params.KeptFrameUnlessUser = true;
    if (const QString rate = ClipFrameRateText(*FVideo); !rate.isEmpty())
        params.ProjectFrameRate = rate;
    QString chosen;
    // The driver is asked first and the user second, so no question appears for a start that is
    // refused anyway. The name is kept once both agree.
    params.OnCanStartConvertEvent = [this, driver, &chosen, count = int32_t(cuts.size())](
                                        TObject *Sender, const QString &DstFileName,
                                        const Qorv::TPreset *Preset, int32_t PresetMode, bool LogoActive) {
        if (!driver->CanStartSaveVideo(Sender, DstFileName, Preset, PresetMode, LogoActive))
            return false;
        // The fragments take numbered names beside the chosen one: those are what would be replaced.
        TWindowSaveAsk ask(*this, FVideo->VideoFile, dynamic_cast<TComponent *>(Sender));
        if (!FSaving.ConfirmOtherFormatName(ask, DstFileName, count))
            return false;
        chosen = DstFileName;
        return true;
    };
    params.OnStartConvertEvent = [driver](TObject *Sender, std::shared_ptr<const bool>) {
        return driver->StartSaveVideo(Sender);
    };
    // The names the fragments take are asked about here, not the chosen name, which nothing writes.
    params.CallerAsksReplace = true;
    params.OnStopConvertEvent = [driver](TObject *Sender) {
        if (!driver->StopSaveVideo(Sender))
            return false;
        // A stopped job sends the wizard no end of its own: without this it stays on its progress page.
        if (auto *wizard = dynamic_cast<TForm *>(Sender))
            wizard->SetModalResult(vwrStopped);
        return true;
    };
    // The window hides when the wizard really appears, so one that fails earlier leaves it in
    // view.
    params.OnShowEvent = [this](TObject *) { Hide(); };
    params.AppDataManager = ::AppDataManager;
    const int32_t result = ShowVideoWizard(this, params);
    if (result == vwrDone) {
        SetConverted();
        FSaving.Wrote(OtherFormatFragmentFiles(chosen, int32_t(cuts.size())));
    }
    return result;
}

// Common end of both save routes. Success closes the window with mrOk, which also keeps CloseQuery
// from asking; anything else leads back to the save page.
void TFormCuttingVideo::SavingEnded(int32_t Result)
{
    if (Result == mrOk) {
        if (FHost) {
            FHost->KeptCutsFile = QFileInfo(FVideo->VideoFile).absoluteFilePath();
            FHost->KeptCuts = FFragments.Cuts();
        }
        SetModalResult(mrOk);
        return;
    }
    // Back on the save page: the copy may have been withdrawn.
    SetActivePage(2);
}

void TFormCuttingVideo::ButtonSourceFormatClick()
{
    if (!HasSource() || FFragments.Count() == 0 || !FHost || !FHost->ExportSource())
        return;
    PausePlayback();
    const QString file = FVideo->VideoFile;
    TWindowSaveAsk ask(*this, file);
    // The name is settled, with its question about existing files, before any dialog opens; an
    // empty one means the user withdrew.
    const QString name = FSaving.ChooseSourceFormatName(
        ask, FSaving.SourceFormatStart(file, CAPTION_CUT_FILENAME), file, FFragments.Count());
    if (name.isEmpty())
        return;
    int32_t result = mrCancel;
    bool copyFailed = false;
    // An exception is logged and leaves the result at mrCancel, so the user ends up on the save
    // page with the fragments intact.
    try {
        result = RunCreateVideoDialog(true, name, copyFailed);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("TFormCuttingVideo.ButtonSourceFormatClick: ") +
                         QString::fromUtf8(E.what()));
    }
    // Must come before SavingEnded, whose return to the save page asks FSaving whether the source
    // format is still on offer.
    FSaving.SourceFormatEnded(copyFailed);
    SavingEnded(result);
}

void TFormCuttingVideo::ButtonOtherFormatsClick()
{
    if (!HasSource() || FFragments.Count() == 0 || !FHost || !FHost->ExportSource())
        return;
    FSaving.OtherFormatStarted();
    PausePlayback();
    int32_t result = mrCancel;
    try {
        if (ExportDialogVariant == QLatin1String("expdialog=1")) {
            bool copyFailed = false;
            result = RunCreateVideoDialog(false, QString(), copyFailed);
        } else {
            // The wizard has result codes of its own; they are turned into the modal results
            // SavingEnded understands.
            result = RunSaveVideoWizard() == vwrDone ? mrOk : mrCancel;
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("TFormCuttingVideo.ButtonOtherFormatsClick: ") +
                         QString::fromUtf8(E.what()));
    }
    SavingEnded(result);
}

// ---- choosing the source

void TFormCuttingVideo::sBitBtnAddVideoClick()
{
    // Tag 1 tells the drag handlers that the file dialog is open. It is cleared before the chosen
    // file is loaded.
    sBitBtnAddVideo->SetTag(1);
    TOpenDialog dialog(this);
    dialog.Options = {ofHideReadOnly, ofFileMustExist, ofEnableSizing};
    dialog.Filter =
        CAPTION_VIDEO_FILES +
        QStringLiteral("|*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;*.NSV;"
                       "*.OGM;*.RM;*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.MTS;*.M2T; *.MOD|") +
        CAPTION_ALL_FILES + QStringLiteral("|*.*");
    dialog.InitialDir = FOpenFolder;
    const bool chosen = dialog.Execute();
    sBitBtnAddVideo->SetTag(0);
    Repaint();
    if (chosen)
        OpenSourceVideo(dialog.FileName);
}

// The handler is told whether the file dialog is open and whether page 0 is showing, and a missing
// data object counts as an empty file list.
HRESULT TFormCuttingVideo::DragEnter(IDataObject *DataObj, uint32_t, TPoint, uint32_t &Effect)
{
    return cutting::VideoDragEnter(sPanelVideo, DataObj ? DataObj->Files() : QStringList(),
                                   sBitBtnAddVideo->Tag() == 1, FActivePage == 0, IsDragOnlyVideos, Effect);
}

HRESULT TFormCuttingVideo::DragOver(uint32_t, TPoint Pt, uint32_t &Effect)
{
    return cutting::VideoDragOver(sPanelVideo, Pt, sBitBtnAddVideo->Tag() == 1, IsDragOnlyVideos, Effect);
}

HRESULT TFormCuttingVideo::DragLeave()
{
    cutting::ClearDropZone(sPanelVideo);
    return DRAGDROP_S_OK;
}

HRESULT TFormCuttingVideo::Drop(IDataObject *DataObj, uint32_t, TPoint, uint32_t &Effect)
{
    cutting::ClearDropZone(sPanelVideo);
    Effect = DROPEFFECT_COPY;
    // A window disabled by a modal dialog takes no files, as a new source would change the
    // fragments under that dialog.
    if (!Enabled())
        return DRAGDROP_S_FALSE;
    // Of several dropped files the first existing one is opened. OpenSourceVideo reports a refusal
    // itself, so its result is not needed here.
    const QString name = cutting::FirstExistingFile(DataObj ? DataObj->Files() : QStringList());
    if (name.isEmpty())
        return DRAGDROP_S_OK;
    PausePlayback();
    OpenSourceVideo(name);
    return DRAGDROP_S_OK;
}

// ---- sound

void TFormCuttingVideo::ButtonMuteClick()
{
    // A second click on the button closes the popup it opened.
    if (IsVolumeCuttingPopupActive()) {
        HideVolumeCuttingPopup();
        return;
    }
    // Read anew from the player each time. The popup gets pointers to these two fields and stays
    // open after this method returns, so they have to be members; the destructor hides the popup
    // before they go.
    FPlayerMute = FPlayer->Mute();
    FPlayerAudioVolume = int32_t(FPlayer->AudioVolume());
    ShowVolumeCuttingPopupOver(
        ButtonMute, [this](TObject *, bool NewMute, int32_t NewVolume) { VolumeChanged(NewMute, NewVolume); },
        &FPlayerMute, &FPlayerAudioVolume, {TimePosbar, ListBoxCutting});
}

// Keeps the two fields the popup points to in step with what the player is told.
void TFormCuttingVideo::VolumeChanged(bool NewMute, int32_t NewVolume)
{
    FPlayerMute = NewMute;
    FPlayer->SetMute(NewMute);
    FPlayerAudioVolume = NewVolume;
    FPlayer->SetAudioVolume(TAudioVolume(NewVolume));
}
