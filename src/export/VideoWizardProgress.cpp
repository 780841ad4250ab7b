// The wizard's progress page, stopping and closing while a job runs, the end of a job, the final
// page and the web-player page written beside an own-website export.
#include "src/export/VideoWizard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/export/VideoWizardSideForms.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <exception>

namespace
{

// The name of the web-player page written beside the video.
const QString WebPlayerPageName = QStringLiteral("code.html");
// Gaps around the final buttons besides the widest caption: the picture and the padding.
constexpr int32_t FinalButtonGlyphWidth = 56;
constexpr int32_t FinalButtonPadding = 108;

// The style set is changed in place, so FontChanged has to follow for the control to take up the
// new look.
void SetBold(TControl *Control, bool Bold)
{
    if (Bold)
        Control->Font().Style.Include(fsBold);
    else
        Control->Font().Style.Exclude(fsBold);
    Control->FontChanged();
}

// A negative time is shown as zero, so an estimate that has run out never puts a minus sign on the
// page.
QString TimeText(int64_t Ms)
{
    return MsToTimeStr(std::max<int64_t>(Ms, 0), false, true, true, false);
}

// Text that is not a number gives Default, and the result is then held to 64 to 1920: with a
// default of 480, "abc" gives 480, "20" gives 64 and "5000" gives 1920.
int32_t PlayerSize(const QString &Text, int32_t Default)
{
    return std::clamp(StrToIntDef(Text.trimmed(), Default), 64, 1920);
}

} // namespace

// Shows the fourth row for a disc only and fits the group to its last visible row. With that row's
// top at 80 and height 40, a time panel of 30 and margins of 4 and 4, the group becomes 80 + 40 +
// 30 + 4 + 4 + 8 = 166 high.
void TFormVideoWizard::PageControlMainChange(TObject *)
{
    PanelProgress4->SetVisible(PageControlModes->ActivePage() == PageModeDVD);
    // The rows are laid out again before Top is read below, since showing or hiding the fourth one
    // can move them.
    PanelProgressGroup->Realign();
    const TsPanel *last = PanelProgress4->Visible() ? PanelProgress4 : PanelProgress3;
    PanelProgressGroup->SetHeight(last->Top() + last->Height() + PanelTimeProgress->Height() +
                                  PanelTimeProgress->Margins().Top() + PanelTimeProgress->Margins().Bottom() +
                                  8);
}

// Brings the page back to the state UpdateProgressRow expects of idle rows: no picture, Tag 0,
// plain text. A picture cleared without its Tag would not come back, because the row is redrawn
// only when its Tag changes.
void TFormVideoWizard::ResetProgress()
{
    for (TImage *state : {ImageProgress1, ImageProgress2, ImageProgress3, ImageProgress4}) {
        state->SetPicture(QImage());
        state->SetTag(0);
    }
    for (TsLabel *label :
         {LabelProgress1, LabelProgress2, LabelProgress3, LabelProgress4, LabelProgressTitle1,
          LabelProgressTitle2, LabelProgressTitle3, LabelProgressTitle4})
        SetBold(label, false);
    for (TsGauge *gauge : {GaugeProgress1, GaugeProgress2, GaugeProgress3, GaugeProgress4})
        gauge->SetProgress(0);
    for (TsLabel *percent :
         {LabelProgressTitle1, LabelProgressTitle2, LabelProgressTitle3, LabelProgressTitle4})
        percent->SetCaption(QStringLiteral("0%"));
    // This Tag counts stop and close attempts for FormCloseQuery; a count left from an earlier job
    // would let the window close too soon.
    ButtonCancelConvert->SetTag(0);
}

// State's Tag holds what the row shows: 0 idle, 1 running, 2 done. Fonts and pictures are touched
// only when that changes, while the percentage is written at each call: a gauge at 50 of 200 reads
// 25%.
void TFormVideoWizard::UpdateProgressRow(TsLabel *Label, TImage *State, TsGauge *Gauge, TsLabel *Percent)
{
    const int32_t maximum = Gauge->MaxValue();
    // A gauge with no range reads 0% instead of dividing by zero.
    const int64_t percent = maximum != 0 ? Round(double(Gauge->Progress()) / double(maximum) * 100.0) : 0;
    Percent->SetCaption(QString::number(percent) + QLatin1Char('%'));
    if (Gauge->Progress() >= maximum && State->Tag() != 2) {
        State->SetTag(2);
        SetBold(Label, false);
        SetBold(Percent, false);
        // A finished row does not return to running directly: the next branch asks for Tag 0, so
        // the gauge must first fall back to its minimum.
        State->SetPicture(ImageProgressDone->Picture());
    } else if (Gauge->Progress() > Gauge->MinValue() && State->Tag() == 0) {
        State->SetTag(1);
        SetBold(Label, true);
        SetBold(Percent, true);
        State->SetPicture(ImageProgressRec->Picture());
    } else if (Gauge->Progress() <= Gauge->MinValue() && State->Tag() != 0) {
        State->SetTag(0);
        SetBold(Label, false);
        SetBold(Percent, false);
        State->SetPicture(QImage());
    }
}

void TFormVideoWizard::UpdateProgressRows()
{
    UpdateProgressRow(LabelProgress1, ImageProgress1, GaugeProgress1, LabelProgressTitle1);
    UpdateProgressRow(LabelProgress2, ImageProgress2, GaugeProgress2, LabelProgressTitle2);
    UpdateProgressRow(LabelProgress3, ImageProgress3, GaugeProgress3, LabelProgressTitle3);
    UpdateProgressRow(LabelProgress4, ImageProgress4, GaugeProgress4, LabelProgressTitle4);
}

// Refreshes the rows and both time labels. After a stop the elapsed time goes on, but the
// remaining time is left as it was.
void TFormVideoWizard::TimerProgressUpdateTimer(TObject *)
{
    TimerProgressUpdate->SetEnabled(false);
    // The destructor switches the timer on again at whichever return is taken, and on an exception
    // too. Until then the timer is off, so a slow tick cannot be entered a second time.
    struct TRearm {
        TTimer *Timer;
        ~TRearm() { Timer->SetEnabled(true); }
    } rearm{TimerProgressUpdate};

    if (PageControlMain->ActivePage() != PageProgress)
        return;
    UpdateProgressRows();
    const uint32_t now = GetTickCount();
    LabelTimeProgressLeft->SetCaption(CAPTION_VW_LEFT_TIME + QLatin1Char(' ') +
                                      TimeText(now - StartProgressTime));
    if (*StopProcess)
        return;
    // Tag counts the ticks since the remaining time was last written; it also grows while the
    // label shows dots.
    TimerProgressUpdate->SetTag(TimerProgressUpdate->Tag() + 1);

    const int32_t position = GaugeProgress3->Progress();
    const int32_t maximum = GaugeProgress3->MaxValue();
    // Nothing can be estimated before the third gauge has moved, nor once it is full while the
    // disc row still has work to do.
    if (position <= 0 || (position >= maximum && PanelProgress4->Visible())) {
        LabelTimeProgressRight->SetCaption(CAPTION_VW_RIGHT_TIME + QStringLiteral(" ..."));
        return;
    }
    // Asked at each tick that gets this far, even when the label is not due, so the estimator sees
    // the progress more often than the user sees a new figure.
    const std::optional<int64_t> remaining = VideoRemaining.Estimate(now, double(position) / double(maximum));
    if (!remaining) {
        LabelTimeProgressRight->SetCaption(CAPTION_VW_RIGHT_TIME + QStringLiteral(" ..."));
        return;
    }
    // Only each twentieth tick rewrites the label, which keeps the figure from jumping. If the
    // first estimate arrives at tick 33, the label keeps its dots until tick 40; the count then
    // starts again from 0.
    if (TimerProgressUpdate->Tag() % 20 != 0)
        return;
    LabelTimeProgressRight->SetCaption(CAPTION_VW_RIGHT_TIME + QLatin1Char(' ') + TimeText(*remaining));
    TimerProgressUpdate->SetTag(0);
}

// Stops the job in one of two ways. With a stop handler, the handler decides and the answer is
// known on return; without one, only the shared flag is raised and the job has to notice it.
void TFormVideoWizard::ButtonCancelConvertClick(TObject *)
{
    if (VideoWizardParams.OnStopConvertEvent) {
        // Disabled before the handler is called, so a second click cannot ask again while the
        // first is being answered.
        ButtonCancelConvert->SetEnabled(false);
        ButtonCancelConvert->SetTag(ButtonCancelConvert->Tag() + 1);
        // A job not started yet does not start while its stop is asked about, nor after it.
        const bool startDue = TimerStartConvert->Enabled();
        TimerStartConvert->SetEnabled(false);
        bool stopping = false;
        try {
            stopping = VideoWizardParams.OnStopConvertEvent(this);
        } catch (...) {
            // A handler that throws leaves the job as if nobody had clicked: count, button and a
            // pending start are all put back before the exception goes on.
            ButtonCancelConvert->SetTag(ButtonCancelConvert->Tag() - 1);
            ButtonCancelConvert->SetEnabled(true);
            TimerStartConvert->SetEnabled(startDue);
            throw;
        }
        ButtonCancelConvert->SetTag(ButtonCancelConvert->Tag() - 1);
        if (stopping) {
            *StopProcess = true;
            // The handler has stopped the job, which tells no end of its own: the wizard closes.
            // Once the job has ended the disc steps watch the flag and end the wizard themselves.
            if (!IsShowingFinal)
                CloseWizard(vwrStopped);
        } else {
            // The handler refused, so the job goes on, and a start that was still pending is armed
            // again.
            ButtonCancelConvert->SetEnabled(true);
            TimerStartConvert->SetEnabled(startDue);
        }
        return;
    }
    *StopProcess = true;
    // The button stays disabled and the hourglass stays on until ShowFinal restores the cursor.
    // The raised count makes this click the first of the attempts FormCloseQuery adds up.
    ButtonCancelConvert->SetEnabled(false);
    Screen->SetCursor(crHourGlass);
    ButtonCancelConvert->SetTag(ButtonCancelConvert->Tag() + 1);
}

void TFormVideoWizard::FormCloseQuery(TObject *, bool &CanClose)
{
    CanClose = true;
    // Only a cancel on the progress page is questioned; another page or another modal result
    // closes at once.
    if (PageControlMain->ActivePage() != PageProgress || ModalResult() != mrCancel)
        return;
    if (*StopProcess) {
        // Repeated attempts close the window in the end, whatever the job does.
        ButtonCancelConvert->SetTag(ButtonCancelConvert->Tag() + 1);
        // After a stop without a handler the Tag is already 1, so closing attempts make it 2, 3
        // and 4, and the third one gets through.
        CanClose = ButtonCancelConvert->Tag() > 3;
        return;
    }
    if (VideoWizardParams.OnStopConvertEvent) {
        ButtonCancelConvertClick(ButtonCancelConvert);
        // The click above has run the handler to its end, so the flag already tells whether the
        // stop was accepted; a refusal keeps the window open.
        CanClose = *StopProcess;
        return;
    }
    TMessageDialogStyle style;
    InitMessageDialogStyle(style);
    style.Owner = this;
    if (ShowMessageBoxStyled(MSG_VW_QUE_STOP_CONVERT, MB_YESNO | MB_ICONQUESTION, QString(), &style) == IDYES)
        ButtonCancelConvertClick(ButtonCancelConvert);
    // The window stays even after a Yes, because the job has only been asked to stop; ShowFinal
    // closes it when the job reports its end.
    CanClose = false;
}

// Takes the end of a job: writes the web page if wanted, closes the wizard on a stop or failure,
// runs the disc step, and otherwise sets up the final page.
void TFormVideoWizard::ShowFinal(const QString &FileName, bool Success, int32_t Mode)
{
    if (IsShowingFinal)
        return;
    // Set before anything else, so a second report is ignored and ButtonCancelConvertClick leaves
    // closing to the disc steps from here on.
    IsShowingFinal = true;
    Screen->SetCursor(crDefault);
    FinalFileName = FileName;
    // Decides what the final buttons offer: 0 the video itself, 1 the web page, 2 a DVD folder, 3
    // a disc image, 4 the folder of cutting fragments.
    FinalFileMode = std::max(Mode, 0);

    const bool exists = FileExists(FileName);
    if (Success && exists && IsUserSiteDevice()) {
        CreateWebPlayerPage(FileName);
        // The page is offered only when it was written.
        const QString page = ExtractFilePath(FileName) + WebPlayerPageName;
        if (FileExists(page)) {
            FinalFileMode = 1;
            FinalFileName = page;
        }
    }

    // A stop counts as one only if no file is there. When the file exists, Success decides, so a
    // stop that came too late does not throw away a finished video.
    if (*StopProcess && !exists) {
        CloseWizard(vwrStopped);
        return;
    }
    if (!Success || !exists) {
        CloseWizard(vwrFailed);
        return;
    }
    if (ButtonMode4->Down() && ActionsDVD) {
        // Read before the disc step runs, so the result is described by the format chosen when the
        // step began.
        const int32_t row = ListBoxFormats->ItemIndex();
        if (!ActionsDVD->OnFinishVobConvert(FileName)) {
            CloseWizard(vwrFailed);
            return;
        }
        if (row == 2) {
            FinalFileMode = 3;
            FinalFileName = ActionsDVD->DstISOFile;
        } else {
            FinalFileMode = 2;
            // The subfolder is joined without a separator, so DstFolderPath has to end in one:
            // "D:/Film/" gives "D:/Film/VIDEO_TS/" for row 1.
            FinalFileName = ActionsDVD->DstFolderPath + (row == 1 ? QStringLiteral("VIDEO_TS/") : QString());
        }
    }

    switch (FinalFileMode) {
    case 1:
        ButtonFinalOpen1->SetCaption(CAPTION_VW_OPEN_HTML_CODE);
        break;
    case 2:
    case 3:
    case 4:
        // These results are shown in their folder, not opened, so only the second button remains.
        ButtonFinalOpen1->SetVisible(false);
        ButtonFinalOpen2->SetCaption(FinalFileMode == 2   ? CAPTION_VW_DVD_OPEN_PATH
                                     : FinalFileMode == 3 ? CAPTION_VW_DVD_OPEN_ISO
                                                          : CAPTION_VW_CUTTING_OPEN_PATH);
        ButtonFinalOpen2->Margins().SetTop(32);
        break;
    default:
        break;
    }
    // Must come after the switch, since it measures the captions and visibility set there.
    CenterFinalButtons();
    const int32_t groupHeight = PanelProgressGroup->Height();
    const int32_t groupBottom = PanelProgressGroup->Margins().Bottom();
    // Height plus bottom margin comes out the same either way, so the layout does not shift
    // between pages. With a group of 200 and a margin of 10, buttons of 150 grow to 200 and keep
    // 10, while buttons of 230 get a margin of -20; both add up to 210.
    if (PanelFinalButtons->Height() < groupHeight) {
        PanelFinalButtons->SetHeight(groupHeight);
        PanelFinalButtons->Margins().SetBottom(groupBottom);
    } else
        PanelFinalButtons->Margins().SetBottom(groupBottom + groupHeight - PanelFinalButtons->Height());
    PageControlMain->SetActivePage(PageFinal);
    // Switching off and on restarts the full interval. The finish event is sent from the timer,
    // after this method has returned.
    TimerFinishConvert->SetEnabled(false);
    TimerFinishConvert->SetEnabled(true);
}

// Gives both buttons equal side margins, worked out from the wider visible caption so that their
// edges line up. A panel of 600 and a caption of 200 give (600 - 200 - 56 - 108) / 2 = 118. The
// one-pixel bitmap serves only to measure text.
void TFormVideoWizard::CenterFinalButtons()
{
    TBitmap32 measure(1, 1);
    measure.SetFont(ButtonFinalOpen1->Font());
    int32_t widest = 0;
    for (TsSpeedButton *button : {ButtonFinalOpen1, ButtonFinalOpen2})
        if (button->Visible())
            widest = std::max(widest, measure.TextWidth(button->Caption()));
    if (widest <= 0)
        return;
    const int32_t margin =
        (PanelFinalButtons->Width() - widest - FinalButtonGlyphWidth - FinalButtonPadding) / 2;
    for (TsSpeedButton *button : {ButtonFinalOpen1, ButtonFinalOpen2}) {
        button->Margins().SetLeft(margin);
        button->Margins().SetRight(margin);
    }
}

void TFormVideoWizard::TimerFinishConvertTimer(TObject *)
{
    // Makes the timer fire once. Enabled also tells FormClose that the event is still owed, so it
    // is cleared before the handler runs.
    TimerFinishConvert->SetEnabled(false);
    if (VideoWizardParams.OnFinishConvertEvent)
        VideoWizardParams.OnFinishConvertEvent(this);
}

void TFormVideoWizard::FormClose(TObject *, TCloseAction &)
{
    // Closed before the finish timer ran out: the driver still waits for the finish to let go of
    // its job, so it gets it now. The timer's own run stops it, so the event comes once.
    if (TimerFinishConvert->Enabled())
        TimerFinishConvertTimer(TimerFinishConvert);
}

void TFormVideoWizard::ButtonFinalOpen1Click(TObject *)
{
    // Checked at the click, because the file may have been moved or deleted while the final page
    // was open.
    if (FileExists(FinalFileName))
        ShellOpen(FinalFileName);
}

void TFormVideoWizard::ButtonFinalOpen2Click(TObject *)
{
    ShowInExplorer(FinalFileName);
}

// One dialog serves two texts: with Borders the codec text is replaced and the download link,
// which would not fit it, is hidden.
void TFormVideoWizard::ShowInfoDialog(bool Borders)
{
    struct TOpenDialog {
        std::unique_ptr<TFormVideoWizardCodecs> Form;
        ~TOpenDialog()
        {
            // Cleared before the form is freed, so the global never points to a destroyed dialog;
            // as a destructor this also runs when ShowModal throws.
            FormVideoWizardCodecs = nullptr;
            Form.reset();
        }
    } dialog;
    dialog.Form = std::make_unique<TFormVideoWizardCodecs>(this);
    FormVideoWizardCodecs = dialog.Form.get();
    if (Borders) {
        FormVideoWizardCodecs->LabelText->SetCaption(CAPTION_VW_DELETE_BORDERS);
        FormVideoWizardCodecs->LabelDownload->SetVisible(false);
    }
    FormVideoWizardCodecs->ShowModal();
}

void TFormVideoWizard::LabelInfoCodecsClick(TObject *)
{
    ShowInfoDialog(false);
}

void TFormVideoWizard::LabelInfoBordersClick(TObject *)
{
    ShowInfoDialog(true);
}

// Fills the page template with the video's details and saves it, with a poster picture, in the
// video's folder. It returns no result; ShowFinal looks for the page on disk instead.
void TFormVideoWizard::CreateWebPlayerPage(const QString &FileName)
{
    try {
        const QString widthText = EditWebPlayerSizeX ? EditWebPlayerSizeX->Text() : QStringLiteral("480");
        const QString heightText = EditWebPlayerSizeY ? EditWebPlayerSizeY->Text() : QStringLiteral("360");
        // The poster takes the video's base name: "film.mp4" gets "film.jpg".
        const QString posterName = ChangeFileExt(ExtractFileName(FileName), QStringLiteral(".jpg"));
        if (DefaultPreviewProject && !DefaultPreviewProject->Empty()) {
            TBitmap32 poster;
            poster.Assign(*DefaultPreviewProject);
            ResizeBitmap32(&poster, PlayerSize(widthText, 480), PlayerSize(heightText, 360), true);
            SaveBitmap32ToFile(poster, ExtractFilePath(FileName) + posterName, 96);
        }

        QFile source(ProgramFolder + QStringLiteral("Resources/HTML/") + WebPlayerPageName);
        if (!source.open(QIODevice::ReadOnly))
            return;
        QString page = QString::fromUtf8(source.readAll());
        // A mark is written in front of the page below, so one left from the template would end up
        // in the text.
        if (page.startsWith(QChar(0xFEFF)))
            page.remove(0, 1);
        page.replace(QStringLiteral("#width"), widthText);
        page.replace(QStringLiteral("#height"), heightText);
        page.replace(QStringLiteral("#file"), ExtractFileName(FileName));
        page.replace(QStringLiteral("#frame"), posterName);
        page.replace(QStringLiteral("#appname"), ProgramName);
        page.replace(QStringLiteral("#appsite"), SiteRootUrl);
        page.replace(QStringLiteral("#title"),
                     QString(CAPTION_VW_HTML_TITLE).replace(QStringLiteral("%s"), ExtractFileName(FileName)));

        // QSaveFile writes to a temporary file and puts it in place at commit, so a half-written
        // page never appears under the final name.
        QSaveFile target(ExtractFilePath(FileName) + WebPlayerPageName);
        if (!target.open(QIODevice::WriteOnly))
            return;
        target.write("\xEF\xBB\xBF");
        target.write(page.toUtf8());
        target.commit();
    } catch (const std::exception &e) {
        // The page is an extra beside the video, so an exception is logged and goes no further;
        // ShowFinal can still present the video.
        if (AppLog)
            AppLog->LogE(QStringLiteral("TFormVideoWizard.CreateWebPlayerPage exception: ") +
                         QString::fromUtf8(e.what()));
    }
}
