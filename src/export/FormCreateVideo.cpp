// The dialog's window: its pages, the format and site buttons, showing, closing and the window
// state while a run goes on.
#include "src/export/FormCreateVideo.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/export/CreateVideoSource.h"
#include "src/export/FormParts.h"
#include "src/export/FrameQuality.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/presets/FramePresets.h"
#include "src/presets/WZStringGrid.h"
#include "src/presets/wz_Presets.h"
#include "src/render/ExportJob.h"
#include "src/render/FrmMain.h"
#include "src/tracking/TrackingAPI.h"

#include <exception>
#include <utility>

using namespace exportforms;

namespace
{

// The dialog constructed last, or null. The constructor sets it as its last act, and the
// destructor clears it only if no newer dialog has taken its place.
TFormCreateVideo *OpenForm = nullptr;

// The tabs are never shown: the sheets have no captions.
TsTabSheet *MakeSheet(TComponent *Owner, TsPageControl *Control, const char *Name)
{
    auto *sheet = new TsTabSheet(Owner);
    sheet->SetName(QLatin1String(Name));
    sheet->SetPageControl(Control);
    return sheet;
}

TTimer *MakeTimer(TComponent *Owner, const char *Name, uint32_t Interval, TNotifyEvent Handler)
{
    auto *timer = new TTimer(Owner);
    timer->SetName(QLatin1String(Name));
    timer->SetEnabled(false);
    timer->SetInterval(Interval);
    timer->SetOnTimer(std::move(Handler));
    return timer;
}

// For places that must finish whatever fails, such as the destructor and FormClose: the error is
// written to the log, if there is one, and goes no further.
void LogSwallowed(const char *Routine, const std::exception &E)
{
    if (AppLog)
        AppLog->LogE(QLatin1String(Routine) + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

// Runs Body with the dialog's repainting held.
template <class TBody> void Locked(TFormCreateVideo &Form, TBody Body)
{
    // Releasing in a destructor gives the repainting back even when Body throws; otherwise the
    // dialog would stay frozen on the screen.
    struct TLock {
        explicit TLock(HWND Handle) { LockWindowUpdateNested(Handle); }
        ~TLock() { LockWindowUpdateNested(nullptr); }
    } lock(Form.Handle());
    Body();
}

} // namespace

TFormCreateVideo *OpenCreateVideoForm()
{
    return OpenForm;
}

// ASource is held by reference and asked again as late as FormClose, so it must outlive the
// dialog. The three Create calls build the controls before the handlers and the translation need
// them.
TFormCreateVideo::TFormCreateVideo(TComponent *AOwner, TCreateVideoSource &ASource)
    : TForm(AOwner), FSource(ASource)
{
    SetName(QStringLiteral("FormCreateVideo"));
    SetCaption(QString::fromUtf16(u"Сохранение видео"));
    SetBorderStyle(bsSingle);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(688);
    SetClientHeight(577);
    Constraints().SetMinHeight(606);
    CreateComponents();
    CreateProgressPage();
    CreateEndPage();

    OnShow = [this](TObject *Sender) { FormShow(Sender); };
    OnCloseQuery = [this](TObject *Sender, bool &CanClose) { FormCloseQuery(Sender, CanClose); };
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    OnResize = [this](TObject *Sender) { FormResize(Sender); };

    TranslateForm(this, QString());
    LabelFinishTime->SetCaption(CAPTION_FINISH_TIME + QLatin1Char(' ') + SecToTimeStr(0, true));
    InitOldOutputOptions(VideoOO);
    FOldWorkingSize = FSource.WorkingSize();
    FramePagePresets->OnDblClickDevice = [this](TObject *Sender) { SpeedButtonNextClick(Sender); };
    ButtonOpenFilePlayer->SetCaption(QStringLiteral("  ") + CAPTION_OPEN_PLAYER);
    OpenForm = this;
}

TFormCreateVideo::~TFormCreateVideo()
{
    if (OpenForm == this)
        OpenForm = nullptr;
    // Timers go quiet first, so that no tick reaches members that are being torn down.
    for (TTimer *timer : {TimerStartEnd, TimerVideo, TimerClose, TimerFocus, TimerStopConvertException})
        timer->SetEnabled(false);
    // PicToVideo is stopped and freed before RenderForm. An exception must not leave a destructor,
    // as that would end the program, so it is only logged.
    try {
        if (PicToVideo)
            PicToVideo->Stop();
        PicToVideo.reset();
        RenderForm.reset();
    } catch (const std::exception &E) {
        LogSwallowed("TFormCreateVideo.FormDestroy", E);
    }
}

void TFormCreateVideo::CreateComponents()
{
    PanelNavigation = MakePanel(this, this, "PanelNavigation", alBottom, 48);
    PanelNavigation->OnMouseDown = [this](TObject *Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                          int32_t Y) {
        PanelNavigationMouseDown(Sender, Button, Shift, X, Y);
    };
    SpeedButtonExit = MakeButton(this, PanelNavigation, "SpeedButtonExit", QString::fromUtf16(u"Отмена"));
    SpeedButtonExit->SetAlign(alRight);
    SpeedButtonExit->SetWidth(120);
    SpeedButtonExit->SetImageIndex(3);
    SpeedButtonExit->OnClick = [this](TObject *Sender) { SpeedButtonExitClick(Sender); };
    SpeedButtonNext = MakeButton(this, PanelNavigation, "SpeedButtonNext", QString::fromUtf16(u"Далее"));
    SpeedButtonNext->SetAlign(alRight);
    SpeedButtonNext->SetWidth(120);
    SpeedButtonNext->SetImageIndex(1);
    SpeedButtonBack = MakeButton(this, PanelNavigation, "SpeedButtonBack", QString::fromUtf16(u"Назад"));
    SpeedButtonBack->SetAlign(alRight);
    SpeedButtonBack->SetWidth(120);
    SpeedButtonBack->SetImageIndex(0);
    SpeedButtonBack->OnClick = [this](TObject *Sender) { SpeedButtonBackClick(Sender); };
    SpeedButtonMinimize =
        MakeButton(this, PanelNavigation, "SpeedButtonMinimize", QString::fromUtf16(u"Свернуть"));
    SpeedButtonMinimize->SetBounds(200, 8, 120, 32);
    SpeedButtonMinimize->SetImageIndex(15);
    SpeedButtonMinimize->SetVisible(false);
    SpeedButtonMinimize->OnClick = [this](TObject *Sender) { SpeedButtonMinimizeClick(Sender); };
    SpeedButtonPause =
        MakeButton(this, PanelNavigation, "SpeedButtonPause", QString::fromUtf16(u"Приостановить"));
    SpeedButtonPause->SetBounds(330, 8, 140, 32);
    SpeedButtonPause->SetImageIndex(17);
    SpeedButtonPause->SetVisible(false);
    SpeedButtonPause->OnClick = [this](TObject *Sender) { SpeedButtonPauseClick(Sender); };
    UseNextForPages();

    PageControlMain = Make<TsPageControl>(this, this, "PageControlMain");
    PageControlMain->SetAlign(alClient);
    // The order of creation fixes the page indexes, and code below relies on them: 0 presets, 1
    // quality, 2 progress, 3 end page, 4 sites, 5 format buttons. FormShow opens pages 0 and 1 by
    // number, and FramePagePresetsDevicesListDblClick goes no further on pages above 1. A sheet
    // put in between would shift them.
    PagePresets = MakeSheet(this, PageControlMain, "PagePresets");
    PageQuality = MakeSheet(this, PageControlMain, "PageQuality");
    PageProgress = MakeSheet(this, PageControlMain, "PageProgress");
    PageEndConvert = MakeSheet(this, PageControlMain, "PageEndConvert");
    PageSitePresets = MakeSheet(this, PageControlMain, "PageSitePresets");
    PageVideoButtons = MakeSheet(this, PageControlMain, "PageVideoButtons");

    FramePagePresets = Make<wz::TFramePagePresets>(this, PagePresets, "FramePagePresets");
    FramePagePresets->SetAlign(alClient);
    if (FramePagePresets->DevicesList)
        FramePagePresets->DevicesList->OnDblClick = [this](TObject *Sender) {
            FramePagePresetsDevicesListDblClick(Sender);
        };
    PanelQuality = MakePanel(this, PageQuality, "PanelQuality", alClient, 0);

    PanelVideoButtons = MakePanel(this, PageVideoButtons, "PanelVideoButtons", alNone, 0);
    PanelVideoButtons->SetBounds(0, 0, 420, 6 * 58);
    // Button is a reference to the form's own member, so the loops that make the buttons fill
    // those members as they go. Row order is the order on the panel from top to bottom.
    struct TFormatButton {
        TsSpeedButton *&Button;
        const char *Name;
        const char16_t *Caption;
        void (TFormCreateVideo::*Handler)(TObject *);
    };
    const TFormatButton formats[] = {
        {ButtonAVIVideo, "ButtonAVIVideo", u"Сохранить как AVI-видеофайл",
         &TFormCreateVideo::ButtonAVIVideoClick},
        {ButtonHDVideo, "ButtonHDVideo", u"Сохранить HD-видео", &TFormCreateVideo::ButtonHDVideoClick},
        {ButtonVideoDevices, "ButtonVideoDevices", u"Сохранить видео для устройств ",
         &TFormCreateVideo::ButtonVideoDevicesClick},
        {ButtonSitesVideo, "ButtonSitesVideo", u"Сохранить видео для публикации в Интернет",
         &TFormCreateVideo::ButtonSitesVideoClick},
        {ButtonOtherFormats, "ButtonOtherFormats", u"Сохранить видео в других форматах",
         &TFormCreateVideo::ButtonOtherFormatsClick},
        {ButtonDVD, "ButtonDVD", u"Сохранить видео на DVD", &TFormCreateVideo::ButtonDVDClick},
    };
    int32_t top = 0;
    for (const TFormatButton &f : formats) {
        f.Button = MakeButton(this, PanelVideoButtons, f.Name, QString::fromUtf16(f.Caption));
        f.Button->SetBounds(0, top, 420, 52);
        // The lambda outlives this function while the table does not, so it takes a copy of the
        // handler instead of a reference to f.
        const auto handler = f.Handler;
        f.Button->OnClick = [this, handler](TObject *Sender) { (this->*handler)(Sender); };
        top += 58;
    }
    // The AVI button keeps a down state that Back releases.
    ButtonAVIVideo->SetGroupIndex(1);
    ButtonAVIVideo->SetAllowAllUp(true);

    PanelButtonSite = MakePanel(this, PageSitePresets, "PanelButtonSite", alNone, 0);
    PanelButtonSite->SetBounds(0, 0, 420, 4 * 58);
    const TFormatButton sites[] = {
        {PanelSiteYou, "PanelSiteYou", u"Сохранить для других сервисов",
         &TFormCreateVideo::PanelSiteYouClick},
        {PanelSiteVk, "PanelSiteVk", u"Сохранить видео для ВКонтакте", &TFormCreateVideo::PanelSiteVkClick},
        {PanelSiteYoutube, "PanelSiteYoutube", u"Сохранить видео для YouTube",
         &TFormCreateVideo::PanelSiteYoutubeClick},
        {PanelSiteOdnokl, "PanelSiteOdnokl", u"Сохранить видео для Одноклассники",
         &TFormCreateVideo::PanelSiteOdnoklClick},
    };
    top = 0;
    for (const TFormatButton &f : sites) {
        f.Button = MakeButton(this, PanelButtonSite, f.Name, QString::fromUtf16(f.Caption));
        f.Button->SetAlignWithMargins(true);
        f.Button->Margins().SetBounds(0, 3, 0, 3);
        f.Button->SetBounds(0, top, 420, 52);
        f.Button->SetAlign(alTop);
        const auto handler = f.Handler;
        f.Button->OnClick = [this, handler](TObject *Sender) { (this->*handler)(Sender); };
        top += 58;
    }
    PanelSiteVk->SetVisible(false);
    PanelSiteOdnokl->SetVisible(false);
    // Two of the four site buttons are hidden, so the height counts only the visible pair: 52 + 52
    // plus twice the margins of 3 + 3 makes 116. FormShow centres the panel by its height.
    PanelButtonSite->SetHeight(PanelSiteYoutube->Height() + PanelSiteYou->Height() +
                               2 * (PanelSiteYou->Margins().Top() + PanelSiteYou->Margins().Bottom()));

    TimerVideo = MakeTimer(this, "TimerVideo", 1000, [this](TObject *Sender) { TimerVideoTimer(Sender); });
    TimerStartEnd = MakeTimer(this, "TimerStartEnd", 1000, nullptr);
    TimerStopConvertException = MakeTimer(this, "TimerStopConvertException", 20, [this](TObject *Sender) {
        TimerStopConvertExceptionTimer(Sender);
    });
    TimerClose = MakeTimer(this, "TimerClose", 1000, [this](TObject *Sender) { TimerCloseTimer(Sender); });
    TimerFocus = MakeTimer(this, "TimerFocus", 500, [this](TObject *Sender) { TimerFocusTimer(Sender); });
    SaveDialog = new TSaveDialog(this);
}

// Next has one handler at a time, and its meaning changes with the page. FillPresetsPage hands it
// to the preset list, where it acts like a double click; FinishQualityPage gives it back to the
// page flow.
void TFormCreateVideo::UseNextForPages()
{
    SpeedButtonNext->OnClick = [this](TObject *Sender) { SpeedButtonNextClick(Sender); };
}

void TFormCreateVideo::UseNextForPresets()
{
    SpeedButtonNext->OnClick = [this](TObject *Sender) { FramePagePresetsDevicesListDblClick(Sender); };
}

void TFormCreateVideo::FillPresetsPage(int32_t CategoryIndex, bool &DataBaseLoaded)
{
    ShowPresets = true;
    struct TCursor {
        TCursor() { Screen->SetCursor(crHourGlass); }
        ~TCursor() { Screen->SetCursor(crDefault); }
    } cursor;
    wz::TFramePagePresets &presets = *FramePagePresets;
    // DataBaseLoaded belongs to the caller and keeps the presets from being loaded twice. It is
    // set only after LoadDataBase has returned, so a load that throws is tried again next time.
    if (!DataBaseLoaded) {
        presets.LoadDataBase(QStringLiteral("RivizozEra"));
        DataBaseLoaded = true;
    }
    if (presets.DatabasePresets->LastDevice->CountPresets() > 0)
        presets.LastPreset->CopyFrom(presets.DatabasePresets->LastDevice.get());
    presets.FrameOnCreate();
    UseNextForPresets();
    presets.SelectCategory(CategoryIndex);
    presets.SelectLastPresets();
    // The parameter hides the member, hence this->. Here the member holds a preset category,
    // whereas FinishQualityPage stores a page index in it; FormShow uses it as a page only while
    // ShowPresets is false.
    this->CategoryIndex = CategoryIndex;
}

// The frame is made on the first call and reused afterwards. Since LayoutSiteHint may have changed
// the margins in between, they are set anew each time. HideCodecButtons, ClickCodecButton and
// FinishQualityPage use FrameQuality without a check, so this must come first.
TFrameQuality &TFormCreateVideo::BeginQualityPage()
{
    if (FrameQuality == nullptr) {
        FrameQuality = new TFrameQuality(this);
        FrameQuality->SetParent(PanelQuality);
        FrameQuality->SetAlign(alClient);
    }
    TFrameQuality &quality = *FrameQuality;
    ShowPresets = false;
    quality.PanelHint->Margins().SetTop(64);
    quality.PanelHint->Margins().SetBottom(12);
    quality.PanelBaloon->Margins().SetTop(4);
    return quality;
}

// Codec buttons are numbered from 1 while the array starts at 0: From 4 hides buttons 4, 5 and 6,
// which are elements 3 to 5, and From 7 hides none. From must be at least 1.
void TFormCreateVideo::HideCodecButtons(int32_t From)
{
    for (int32_t i = From; i <= 6; ++i)
        FrameQuality->ButtonCodec[size_t(i - 1)]->SetVisible(false);
}

void TFormCreateVideo::ClickCodecButton(int32_t Button)
{
    FrameQuality->ButtonCodec[size_t(Button - 1)]->Click();
}

void TFormCreateVideo::FinishQualityPage(int32_t Mode, TWinControl *Lock)
{
    TFrameQuality &quality = *FrameQuality;
    quality.SettingsDown = true;
    quality.ButtonSettingsClick(quality.ButtonSettings);
    quality.SetBitrateValue(quality.PosBarBitrate);
    {
        // A null Lock asks for no hold, and then nothing may be released either: the format
        // buttons call the source inside Locked, and a stray release could end that outer hold.
        struct TLock {
            explicit TLock(TWinControl *Control) : Held(Control != nullptr)
            {
                if (Held)
                    LockWindowUpdateNested(Control->Handle());
            }
            ~TLock()
            {
                if (Held)
                    LockWindowUpdateNested(nullptr);
            }
            const bool Held;
        } lock(Lock);
        // No upload helper ships: its panel stays hidden.
        quality.sPanel4->SetVisible(false);
        quality.ButtonSettings->SetVisible(true);
        quality.CheckBoxPostWeb->SetChecked(false);
    }
    ModeIndex = Mode;
    // This 1 is the index of PageQuality, not a preset category: with ShowPresets off, FormShow
    // opens the page of this number.
    CategoryIndex = 1;
    UseNextForPages();
}

// Picks the first page in steps where a later one overrides an earlier: presets or the page in
// CategoryIndex, then the site page, then the format buttons, then the progress page for a source
// that saves in its own format. A set CreateVideoPreset finally presses the matching button, as if
// the user had. The backup timer stopped here is started again in FormClose.
void TFormCreateVideo::FormShow(TObject *)
{
    FSource.SetBackupTimer(false);
    if (FrameQuality && FrameQuality->CheckBoxDeinterlace)
        FrameQuality->CheckBoxDeinterlace->SetChecked(FSource.Deinterlace());
    const bool sourceFormat = FSource.InSourceFormat();
    const bool cutting = FSource.IsCuttingTool();
    if (Screen && Screen->Height() - 40 < Height())
        SetHeight(Screen->Height() - 40);
    for (int32_t i = 0; i < PageControlMain->PageCount(); ++i)
        PageControlMain->Pages(i)->SetTabVisible(false);
    if (ShowPresets)
        PageControlMain->SetActivePageIndex(0);
    else if (!sourceFormat)
        PageControlMain->SetActivePageIndex(CategoryIndex);
    if (!sourceFormat) {
        const bool endPage = PageControlMain->ActivePage() == PageEndConvert;
        // A project dialog opened straight on the quality page, with neither presets nor a site
        // choice, hides Back; the cutting tool keeps it on pages 0 and 1. The end page, index 3,
        // hides it for both.
        const bool hide = ((!ShowPresets && !SiteSelect) || endPage) &&
                          (!cutting || PageControlMain->ActivePageIndex() > 1);
        SpeedButtonBack->SetVisible(!hide);
    }
    Clock.Reset(GetTickCount());
    Remaining.Reset();
    PanelButtonSite->SetLeft((PageSitePresets->Width() - PanelButtonSite->Width()) / 2);
    PanelButtonSite->SetTop((PageSitePresets->Height() - PanelButtonSite->Height()) / 2);
    if (SiteSelect) {
        PageControlMain->SetActivePage(PageSitePresets);
        // There is nothing to go on to until a site is chosen. SiteButton enables Back again, and
        // Next too for the sites that lead to the quality page.
        SpeedButtonNext->SetEnabled(false);
        if (!cutting)
            SpeedButtonBack->SetEnabled(false);
    }
    PanelVideoButtons->SetLeft((PageVideoButtons->Width() - PanelVideoButtons->Width()) / 2);
    PanelVideoButtons->SetTop((PageVideoButtons->Height() - PanelVideoButtons->Height()) / 2);
    if (ButtonsVideoSelect) {
        PageControlMain->SetActivePage(PageVideoButtons);
        SpeedButtonNext->SetEnabled(false);
        if (!cutting)
            SpeedButtonBack->SetEnabled(false);
    }
    UpdateNavigation();
    // FormResize does nothing before this point, so the height change above cannot run
    // UpdateNavigation on a half-prepared dialog.
    FShown = true;
    if (sourceFormat) {
        PageControlMain->SetActivePage(PageProgress);
        UpdateNavigation();
    }
    switch (CreateVideoPreset) {
    case CRV_AVI:
        ButtonAVIVideo->Click();
        break;
    case CRV_HD:
        ButtonHDVideo->Click();
        break;
    case CRV_DEVICES:
        ButtonVideoDevices->Click();
        break;
    case CRV_INTERNET:
        ButtonSitesVideo->Click();
        break;
    case CRV_OTHER:
        ButtonOtherFormats->Click();
        break;
    case CRV_DVD:
        // ButtonDVDClick does not close the dialog for this preset, because the showing is still
        // under way. The posted message closes it once control is back in the message loop.
        ButtonDVDClick(ButtonDVD);
        // Run without showing, the dialog is freed as this returns.
        if (Visible())
            PostMessage(Handle(), WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// Asks before a running export is broken off. The run is paused for the question; No resumes it,
// Yes leaves it paused for FormClose to stop. Calls gathered in FAfterStopQuestion run after No
// and are dropped after Yes. The list is swapped out before the loop, so a call may add to it.
void TFormCreateVideo::FormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = true;
    if (PictureConvertError)
        return;
    // Only a run that still goes is worth the question; an ended one closes.
    if (PageControlMain->ActivePage() != PageProgress || !Running())
        return;
    // The run waits for the answer: a Yes must not find the film finished and kept meanwhile.
    const bool holdHere = SpeedButtonPause->Tag() == 0;
    const bool timerOn = TimerVideo->Enabled();
    // A run that was already paused is left alone here and below, so it stays paused after No.
    if (holdHere) {
        PauseRun(true);
        TimerVideo->SetEnabled(false);
    }
    {
        struct TAsking {
            bool &Flag;
            explicit TAsking(bool &AFlag) : Flag(AFlag) { Flag = true; }
            ~TAsking() { Flag = false; }
        } asking(FStopAsked);
        CanClose =
            ShowMessageBoxStyled(MSG_BREAK_CONVERT, MB_YESNO | MB_ICONQUESTION, QString(), nullptr) == IDYES;
    }
    if (holdHere && !CanClose) {
        // The timer returns to the state it had, not simply to on, and does so before the run goes
        // on.
        TimerVideo->SetEnabled(timerOn);
        PauseRun(false);
    }
    // After No, what came meanwhile goes on.
    for (auto &call : std::exchange(FAfterStopQuestion, {}))
        if (!CanClose)
            call();
}

void TFormCreateVideo::FormClose(TObject *, TCloseAction &)
{
    // The window gets its frame size and backup back before the steps that may fail, as a job that
    // throws while stopping leaves this method early.
    FSource.SetWorkingSize(FOldWorkingSize);
    FSource.SetBackupTimer(true);
    TimerVideo->SetEnabled(false);
    try {
        if (PicToVideo)
            PicToVideo->Stop();
        PicToVideo.reset();
    } catch (const std::exception &E) {
        LogSwallowed("TFormCreateVideo.FormClose", E);
    }
    try {
        // The job stops, its parts go; the file that was at the output stays.
        if (RenderForm && !RenderForm->Ended())
            RenderForm->Stop();
    } catch (const std::exception &E) {
        LogSwallowed("TFormCreateVideo.FormClose", E);
        return;
    }
    // mrOk tells the caller that the dialog had reached its end page. It is not set when stopping
    // the job failed, because of the return above.
    if (PageControlMain->ActivePage() == PageEndConvert)
        SetModalResult(mrOk);
}

void TFormCreateVideo::FormResize(TObject *)
{
    try {
        if (FShown)
            UpdateNavigation();
    } catch (const std::exception &E) {
        LogSwallowed("TFormCreateVideo.FormResize", E);
    }
}

// The pattern of the format handlers except DVD: store the choice, have the source fill the pages,
// name the kind of export in ConvBtn, then show the page, all with repainting held. The quality
// page is filled after the presets, because FillPresetsPage sets ShowPresets and takes over Next,
// and the quality helpers undo both.
void TFormCreateVideo::ButtonAVIVideoClick(TObject *)
{
    Locked(*this, [this] {
        CategoryIndex = 0;
        ModeIndex = 0;
        FSource.ShowPagePresets(0, true);
        FSource.ShowPageQuality(3);
        FConvMode = 3;
        FSource.ConvBtn() = QStringLiteral("AVI");
        PresetsSelect = false;
        SiteSelect = false;
        PageControlMain->SetActivePage(PageQuality);
        UpdateNavigation();
    });
}

void TFormCreateVideo::ButtonHDVideoClick(TObject *)
{
    Locked(*this, [this] {
        CategoryIndex = 0;
        ModeIndex = 0;
        FSource.ShowPagePresets(0, true);
        FSource.ShowPageQuality(2);
        FConvMode = 2;
        FSource.ConvBtn() = QStringLiteral("HD");
        PresetsSelect = false;
        SiteSelect = false;
        PageControlMain->SetActivePage(PageQuality);
        UpdateNavigation();
    });
}

// Stops at the preset list: no quality page is filled yet, and FConvMode is -1. Choosing a device
// leads to FramePagePresetsDevicesListDblClick, which has the quality page filled for the chosen
// preset.
void TFormCreateVideo::ButtonVideoDevicesClick(TObject *)
{
    Locked(*this, [this] {
        CategoryIndex = 0;
        ModeIndex = 0;
        FSource.ShowPagePresets(1, true);
        FConvMode = -1;
        FSource.ConvBtn() = QStringLiteral("Device");
        PresetsSelect = true;
        SiteSelect = false;
        PageControlMain->SetActivePage(PagePresets);
        UpdateNavigation();
    });
}

void TFormCreateVideo::ButtonSitesVideoClick(TObject *)
{
    Locked(*this, [this] {
        // A dialog opened for the Internet export at once keeps the origin already stored in the
        // source; only a press of the button in this dialog is marked as SaveMenu.
        if (CreateVideoPreset != CRV_INTERNET)
            FSource.InternetExportSource() = QStringLiteral("SaveMenu");
        CategoryIndex = 0;
        ModeIndex = 0;
        FSource.ShowPagePresets(1, true);
        FConvMode = -1;
        FSource.ConvBtn() = QStringLiteral("Internet");
        PresetsSelect = false;
        SiteSelect = true;
        PageControlMain->SetActivePage(PageSitePresets);
        UpdateNavigation();
    });
}

void TFormCreateVideo::ButtonOtherFormatsClick(TObject *)
{
    Locked(*this, [this] {
        CategoryIndex = 0;
        ModeIndex = 0;
        FSource.ShowPagePresets(0, true);
        FConvMode = 7;
        FSource.ConvBtn() = QStringLiteral("Other");
        PresetsSelect = true;
        SiteSelect = false;
        PageControlMain->SetActivePage(PagePresets);
        UpdateNavigation();
    });
}

// The tag bars a second entry while the first is still at work, and the destructor clears it on
// every way out. The event and the Close belong to a press in this dialog; when it was opened for
// a DVD, FormShow does the closing.
void TFormCreateVideo::ButtonDVDClick(TObject *)
{
    if (ButtonDVD->Tag() == 1)
        return;
    ButtonDVD->SetTag(1);
    struct TClear {
        TsSpeedButton *Button;
        ~TClear() { Button->SetTag(0); }
    } clear{ButtonDVD};
    if (CreateVideoPreset != CRV_DVD && TrackingAPI)
        TrackingAPI->SendEvent(QStringLiteral("SaveDVD"), QStringLiteral("SaveMenu"));
    // This dialog makes no disc: the caller hands over to the wizard's DVD mode once it is closed.
    DvdRequested = true;
    if (CreateVideoPreset != CRV_DVD)
        Close();
}

// With sPanel4 hidden the hint gets margins of 64 and 12, as BeginQualityPage sets them, against
// 24 and 0 beside a visible one. The web posting box is unticked along with the hidden panel.
void TFormCreateVideo::LayoutSiteHint()
{
    if (!FrameQuality)
        return;
    if (FrameQuality->sPanel4->Visible()) {
        FrameQuality->PanelHint->Margins().SetTop(24);
        FrameQuality->PanelHint->Margins().SetBottom(0);
        FrameQuality->PanelBaloon->Margins().SetTop(2);
    } else {
        FrameQuality->CheckBoxPostWeb->SetChecked(false);
        FrameQuality->PanelHint->Margins().SetTop(64);
        FrameQuality->PanelHint->Margins().SetBottom(12);
        FrameQuality->PanelBaloon->Margins().SetTop(4);
    }
}

// Mode 0 stays on the preset page, filled for category 2; 4 to 6 fill the quality page and go
// straight to it. The early return leaves only the lambda, and the repainting hold ends as usual.
// Back is enabled on both ways because FormShow may have disabled it.
void TFormCreateVideo::SiteButton(int32_t Mode)
{
    Locked(*this, [this, Mode] {
        FSource.ShowPagePresets(2, true);
        if (Mode == 0) {
            PageControlMain->SetActivePage(PagePresets);
            LayoutSiteHint();
            UpdateNavigation();
            SpeedButtonBack->SetEnabled(true);
            return;
        }
        FSource.ShowPageQuality(Mode);
        LayoutSiteHint();
        if (Mode != 5 && FSource.IsCuttingTool() && FrameQuality) {
            FrameQuality->CheckBoxPostWeb->SetChecked(false);
            FrameQuality->ButtonSettings->SetVisible(true);
        }
        SpeedButtonBack->SetEnabled(true);
        SpeedButtonNext->SetEnabled(true);
        // The sites' quality page is shown as the AVI and HD buttons show theirs.
        PageControlMain->SetActivePage(PageQuality);
        UpdateNavigation();
    });
}

void TFormCreateVideo::PanelSiteYoutubeClick(TObject *)
{
    // The reference lets clear() empty the source's own value, so the origin is reported once: a
    // second press, after Back for example, finds it empty and sends nothing.
    QString &tracker = FSource.InternetExportSource();
    if (!tracker.isEmpty()) {
        if (TrackingAPI)
            TrackingAPI->SendEvent(QStringLiteral("SaveYouTube"), tracker);
        tracker.clear();
    }
    SiteButton(4);
}

void TFormCreateVideo::PanelSiteVkClick(TObject *)
{
    SiteButton(5);
}

void TFormCreateVideo::PanelSiteOdnoklClick(TObject *)
{
    SiteButton(6);
}

void TFormCreateVideo::PanelSiteYouClick(TObject *)
{
    SiteButton(0);
}

// Serves both a double click in the list and Next on the preset page. The frame handles the click
// first, so the preset is chosen before ShowPageQuality(1) fills the page from it. Beyond page 1
// it does no more, which keeps a late click from pulling a run back to the quality page.
void TFormCreateVideo::FramePagePresetsDevicesListDblClick(TObject *Sender)
{
    FramePagePresets->DevicesListDblClick(Sender);
    if (PageControlMain->ActivePageIndex() > 1)
        return;
    FSource.ShowPageQuality(1);
    PageControlMain->SetActivePage(PageQuality);
    if (FrameQuality)
        FrameQuality->Realign();
    UpdateNavigation();
}

void TFormCreateVideo::SpeedButtonExitClick(TObject *)
{
    // Takes back the mark that Minimize set. Close then goes through FormCloseQuery, so a running
    // export is not broken off without a question.
    SpeedButtonMinimize->SetTag(0);
    Close();
}

void TFormCreateVideo::SpeedButtonMinimizeClick(TObject *)
{
    // The state has to be noted before the windows are minimized, or the minimized state would be
    // the one remembered.
    FSource.RememberWindowState();
    SpeedButtonMinimize->SetTag(1);
    if (Application && Application->MainForm())
        Application->MainForm()->SetWindowState(wsMinimized);
    SetWindowState(wsMinimized);
}

void TFormCreateVideo::PanelNavigationMouseDown(TObject *, TMouseButton Button, TShiftState, int32_t X,
                                                int32_t Y)
{
    // A developer's look at the hidden render form.
    if (Button == mbRight && X < 5 && Y < 5 && RenderForm)
        RenderForm->Show();
}

void TFormCreateVideo::TimerFocusTimer(TObject *)
{
    // Disabling itself first makes the timer fire once per start, even when the code below throws.
    // The program window is restored before the dialog is brought up, so the dialog ends in front.
    TimerFocus->SetEnabled(false);
    try {
        if (TimerFocus->Tag() == 1)
            FSource.RestoreWindowState();
        if (Visible()) {
            SetWindowState(wsNormal);
            BringToFront();
        }
    } catch (const std::exception &E) {
        LogSwallowed("TFormCreateVideo.TimerFocusTimer", E);
    }
}

// ---- The job's sink and source ----

int32_t TFormCreateVideo::Gauge(TExportGauge Which)
{
    // Only the dialog's three gauges are known here; other values read as 0 and SetGauge ignores
    // them, so asking for a gauge this window lacks does no harm.
    switch (Which) {
    case egDialogPrepare:
        return GaugePrepareFiles->Progress();
    case egDialogAudio:
        return GaugeAudio->Progress();
    case egDialogVideo:
        return GaugeVideo->Progress();
    default:
        return 0;
    }
}

void TFormCreateVideo::SetGauge(TExportGauge Which, int32_t Value)
{
    switch (Which) {
    case egDialogPrepare:
        GaugePrepareFiles->SetProgress(Value);
        break;
    case egDialogAudio:
        GaugeAudio->SetProgress(Value);
        break;
    case egDialogVideo:
        GaugeVideo->SetProgress(Value);
        break;
    default:
        break;
    }
}

int32_t TFormCreateVideo::MessageBox(const QString &Text, uint32_t Flags, const QString &Caption)
{
    // Set before the box opens, so code that runs while it is open already sees that the user has
    // been told.
    FJobToldUser = true;
    return ShowMessageBoxStyled(Text, Flags, Caption, nullptr);
}

// From here on the dialog answers for the editor. Each of these calls goes to
// FSource.ExportSource() anew and nothing is kept, so the answers follow the source's present
// state.
TProjectVideoEditor *TFormCreateVideo::Editor()
{
    return FSource.ExportSource().Editor();
}

TTimeLineModel *TFormCreateVideo::TimeLine()
{
    return FSource.ExportSource().TimeLine();
}

TActionsMusic *TFormCreateVideo::ActionsMusic()
{
    return FSource.ExportSource().ActionsMusic();
}

TVyqProjectView *TFormCreateVideo::LayerView()
{
    return FSource.ExportSource().LayerView();
}

TFloatPoint TFormCreateVideo::PageSize()
{
    return FSource.ExportSource().PageSize();
}

TPoint TFormCreateVideo::StoryBoardRatio()
{
    return FSource.ExportSource().StoryBoardRatio();
}

bool TFormCreateVideo::LayersOn()
{
    return FSource.ExportSource().LayersOn();
}

bool TFormCreateVideo::VideoLayersOn()
{
    return FSource.ExportSource().VideoLayersOn();
}

QString TFormCreateVideo::ProgramTemp()
{
    return FSource.ExportSource().ProgramTemp();
}

void TFormCreateVideo::ReloadLayerTemplate()
{
    FSource.ExportSource().ReloadLayerTemplate();
}

void TFormCreateVideo::SetFinalDuration(int64_t Microseconds)
{
    FSource.ExportSource().SetFinalDuration(Microseconds);
}

void TFormCreateVideo::StopPreviewPlayers()
{
    FSource.ExportSource().StopPreviewPlayers();
}

// Position and Bitmap are handed on as they are, and the source's false comes back unchanged;
// nothing is checked here.
bool TFormCreateVideo::GetVideoBitmap(int64_t Position, TBitmap32 &Bitmap)
{
    return FSource.ExportSource().GetVideoBitmap(Position, Bitmap);
}

bool TFormCreateVideo::IsFormCuttingVideoOpen()
{
    return FSource.ExportSource().IsFormCuttingVideoOpen();
}

bool TFormCreateVideo::IsFormRemovingPausesOpen()
{
    return FSource.ExportSource().IsFormRemovingPausesOpen();
}
