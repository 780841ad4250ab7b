// The window's smaller dialogs: program options, the about box, the rating prompt at closing, the
// automatic update check a while after the start, and the project-folder export.
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/export/HardwareProbe.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/AboutForm.h"
#include "src/mainwindow/shell/ProgramOptionsForm.h"
#include "src/mainwindow/shell/ProjectExport.h"
#include "src/mainwindow/shell/ProjectExportForm.h"
#include "src/mainwindow/shell/ReviewForm.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/mainwindow/shell/UpdateFreeForm.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <utility>

namespace
{

// The export's progress window and the window's side of the export.
class TExportProgressHost : public TProjectExportHost
{
public:
    // Holds references only, so both the window and the progress form must outlive the host.
    TExportProgressHost(TMainForm &Form, TProgressForm &Progress) : FForm(Form), FProgress(Progress) {}
    void SaveTemplate() override { FForm.SaveTemplate(); }
    void SaveManagerEffect() override { FForm.EffectsPage().SaveManagerEffect(); }
    void Progress(int32_t Position, int32_t Max) override
    {
        FProgress.ProgressBar->SetMax(Max);
        FProgress.ProgressBar->SetPosition(Position);
        // The window repaints and its Cancel button is heard between files.
        CheckSynchronize(0);
        QCoreApplication::processEvents();
    }
    bool Stopped() override
    {
        // Events are handled before the flag is read, so that a click on Cancel already waiting in
        // the queue counts in this very answer.
        QCoreApplication::processEvents();
        // A session's end stops the export like Cancel, so that the program's own end runs.
        return FProgress.Stop || (Application != nullptr && Application->Terminated());
    }

private:
    TMainForm &FForm;
    TProgressForm &FProgress;
};

} // namespace

void TMainForm::CreateSmallWindowComponents()
{
    // The timer is running from here on, with its first tick due after 5 seconds, but it gets its
    // handler only in WireSmallWindows, which therefore has to be called before that tick.
    TimerUpdateProgram = new TTimer(this);
    TimerUpdateProgram->SetName(QStringLiteral("TimerUpdateProgram"));
    TimerUpdateProgram->SetInterval(5000);
    TimerUpdateProgram->SetEnabled(true);
}

void TMainForm::WireSmallWindows()
{
    TimerUpdateProgram->SetOnTimer([this](TObject *Sender) { TimerUpdateProgramTimer(Sender); });
}

// Fills the dialog from the live state, then writes the answers back to the timeline, FSettings,
// ProgramOptions and the players. Nothing is written before the dialog has closed with OK, so a
// cancelled dialog changes no option; playback that was stopped for it stays stopped.
void TMainForm::MenuItemProgramOptionsClick(TObject *)
{
    if (Preview().Players() && Preview().Players()->Playing())
        PlaybackStop();
    TGpuVendorsFound found;
    // A vendor counts as found when it offers either decoding or encoding.
    found.Nvidia = HardwareCodecSupport.NvidiaDecoder || HardwareCodecSupport.NvidiaEncoder;
    found.Intel = HardwareCodecSupport.IntelDecoder || HardwareCodecSupport.IntelEncoder;
    found.Amd = HardwareCodecSupport.AmdDecoder || HardwareCodecSupport.AmdEncoder;
    TFormProgramOptions form(this, found);
    TTimeLineBlock *block = TimeLine->TimeLineBlock();
    form.TrackBarQuality->SetPosition(QualityBarPosition(MaxFrameFilterHeight));
    // The check box says the opposite of the field, so the value is inverted here and again when
    // it is read back.
    form.CheckBoxAlwaysDrawVolumePoint->SetChecked(!TimeLine->FDrawVolumePointOnlySelectTrack);
    form.CheckBoxTracking->SetChecked(TTrackingAPI::IsEnabledAPIInRegistry());
    // Without a timeline block the boxes show the values kept in FSettings. On OK those are
    // updated in any case, and the block only when there is one.
    form.CheckBoxMagneticLayers->SetChecked(block ? block->UseMagneticLayers : FSettings.UseMagneticLayers);
    form.CheckBoxMagneticTracks->SetChecked(block ? block->UseMagneticTracks : FSettings.UseMagneticTracks);
    form.CheckBoxTimelineSelectTrack->SetChecked(ProgramOptions.TimelineSelectTrack);
    form.CheckBoxTimeLineGetPositionAddFile->SetChecked(ProgramOptions.TimeLineGetPositionAddFile);
    form.CheckBoxUseNewPanelFiles->SetChecked(ProgramOptions.UseNewPanelFiles);
    if (form.ShowModal() != mrOk)
        return;

    TimeLine->FDrawVolumePointOnlySelectTrack = !form.CheckBoxAlwaysDrawVolumePoint->Checked();
    FSettings.DrawVolumePointOnlySelectTrack = TimeLine->FDrawVolumePointOnlySelectTrack;
    if (form.CheckBoxTracking->Checked())
        TTrackingAPI::EnableAPIInRegistry();
    else
        TTrackingAPI::DisableAPIInRegistry();
    FSettings.UseMagneticLayers = form.CheckBoxMagneticLayers->Checked();
    FSettings.UseMagneticTracks = form.CheckBoxMagneticTracks->Checked();
    if (block) {
        block->UseMagneticLayers = FSettings.UseMagneticLayers;
        block->UseMagneticTracks = FSettings.UseMagneticTracks;
    }
    ProgramOptions.TimelineSelectTrack = form.CheckBoxTimelineSelectTrack->Checked();
    ProgramOptions.TimeLineGetPositionAddFile = form.CheckBoxTimeLineGetPositionAddFile->Checked();
    ProgramOptions.UseNewPanelFiles = form.CheckBoxUseNewPanelFiles->Checked();
    // The old height is kept to tell a real change from an OK that left the quality alone. The
    // flag lets the usage event out once only, and is set even when there is no TrackingAPI to
    // send it.
    const int32_t oldHeight = MaxFrameFilterHeight;
    MaxFrameFilterHeight = FrameHeightOfQualityBar(form.TrackBarQuality->Position());
    if (!fPlayerOptionsChangeEndFlag && MaxFrameFilterHeight != oldHeight) {
        if (TrackingAPI)
            TrackingAPI->SendEvent(QStringLiteral("PlayerOptionsChange"));
        fPlayerOptionsChangeEndFlag = true;
    }
    if (Preview().Players()) {
        Preview().Players()->UpdateVideoFilters();
        // The shown frame is decoded again at the new size.
        if (TimeLineModel()->FrameList()->Count() > 0 && !PlayersBusy()) {
            Preview().SetViewTimerEnabled(false);
            // Widened before the multiplication, as a 32-bit product would overflow from position
            // 2147484 on: 2147484 * 1000 is 2147484000, above the limit of 2147483647.
            FFPlayersSeekThread(int64_t(Preview().Position()) * 1000, false, false);
        }
    }
    // Comes after UseNewPanelFiles has been stored above, as the call is handed only the window
    // and not the new choice.
    ApplyFilesPanelOption(*this);
    ProgramOptions.GPU_Nvidia = form.CheckBoxGPUNVidia->Checked();
    ProgramOptions.GPU_Intel = form.CheckBoxGPUIntel->Checked();
    ProgramOptions.GPU_Amd = form.CheckBoxGPUAmd->Checked();
}

void TMainForm::MenuItemHelpAboutClick(TObject *)
{
    if (Preview().Players() && Preview().Players()->Playing())
        PlaybackStop();
    TAboutForm form(this);
    form.ShowModal();
}

// True only when the prompt was shown and closed with OK. A settings key that does not open, or a
// decision not to show the prompt, gives false. The result is declared outside the try block, so
// an error while storing a given rating is logged and the answer still returned.
bool TMainForm::ShowNewReview()
{
    bool rated = false;
    try {
        TRegistry reg;
        if (!OpenSettingsKey(&reg))
            return false;
        // The same suffix serves the decision and the storing; with two different ones the stored
        // answer would not be found again by the next decision.
        const QString suffix = ReviewVersionSuffix(ProgramVersion);
        const TReviewDecision decision = DecideReviewPrompt(reg, suffix, Now());
        if (!decision.Show)
            return false;
        // Timers go on ticking while a modal dialog is open, so the news check is ended first and
        // cannot start on top of the prompt.
        SwitchOffNewsTimer(*this);
        TFormNewReview form(this, FeedbackFormUrl, ReviewPageUrl);
        form.LabelRemindLater->SetVisible(!decision.HideRemindLater);
        rated = form.ShowModal() == mrOk;
        StoreReviewResult(reg, suffix, rated, Now());
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("ShowNewReview: ") + QString::fromUtf8(E.what()));
    }
    return rated;
}

void TMainForm::TimerUpdateProgramTimer(TObject *)
{
    if (AppLog)
        AppLog->LogI(QStringLiteral("-> TMainForm.TimerUpdateProgramTimer"));
    // Switched off before the check, which makes this a single shot: no second tick can enter
    // while the check is still at work.
    TimerUpdateProgram->SetEnabled(false);
    try {
        // The member is null before the old form is deleted, so if the check below throws, no
        // pointer to a freed form is left behind.
        delete std::exchange(FormUpdateFree, nullptr);
        FormUpdateFree = CheckUpdatesIfDue(this, UpdatesListUrl, SiteRootUrl);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TimerUpdateProgramTimer: ") + QString::fromUtf8(E.what()));
    }
    if (AppLog)
        AppLog->LogI(QStringLiteral("TMainForm.TimerUpdateProgramTimer ->"));
}

// Collects the project's files, asks for a folder and copies into it behind a progress window. No
// path returns early: an empty project, a cancelled dialog and a logged error all reach the two
// timer lines at the end.
void TMainForm::MenuItemExportProjectClick(TObject *)
{
    if (Preview().Players() && Preview().Players()->Playing())
        PlaybackStop();
    // The export handles window events between files, so a backup tick could otherwise run in the
    // middle of it.
    TimerPrjBakup->SetEnabled(false);
    // Remembered because the view timer may be off already; at the end it gets this state back,
    // while the backup timer is simply switched on.
    const bool viewTimer = Preview().ViewTimerEnabled();
    try {
        const TProjectExportLists lists =
            CollectProjectExportLists(*Editor, *TimeLineModel(), VyqProjectView);
        const int64_t size = ProjectExportSize(*Editor, lists);
        // With nothing to export the dialog is not shown at all.
        if (size > 0) {
            TFormPrjExport dialog(this);
            dialog.NeedSize = size;
            dialog.LabelToolSize->SetCaption(ExportSizeText(size));
            dialog.EditPath->SetText(ProposeProjectExportFolder(*Editor, ProgramOptions.FPathPrj));
            if (dialog.ShowModal() == mrOk) {
                const QString target = dialog.EditPath->Text().trimmed();
                TProgressForm progress(this);
                progress.SetCaption(CAPTION_WAIT_EXPORT);
                progress.SetSettingsDlg(this, true);
                // One step for each file in the two lists: 12 media files and 3 layer pictures
                // give a maximum of 15.
                progress.ProgressBar->SetMax(int32_t(lists.Media.size() + lists.LayerPictures.size()));
                progress.Show();
                progress.Repaint();
                Preview().SetViewTimerEnabled(false);
                CheckSynchronize(0);
                TExportProgressHost host(*this, progress);
                const TProjectExportResult result =
                    ExportProjectFolder(*Editor, *TimeLineModel(), VyqProjectView, lists, target, host);
                // The progress window goes away before the question about opening the folder is
                // asked.
                progress.Hide();
                if (result.Written)
                    fTrkPrjSave = true;
                // A stopped export may still have written its project file. It then counts as
                // saved, but the offer to open the folder is left out.
                if (result.Written && !result.Stopped &&
                    ShowMessageBoxStyled(MSG_OPEN_EXPORT_FOLDER, MB_YESNO | MB_ICONQUESTION, QString(),
                                         nullptr) == IDYES)
                    ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("explorer.exe"),
                                 QStringLiteral("/select, \"") + result.ProjectFile + QLatin1Char('"'),
                                 QFileInfo(result.ProjectFile).absolutePath(), SW_SHOWNORMAL);
            }
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("MenuItemExportProjectClick: ") + QString::fromUtf8(E.what()));
    }
    Preview().SetViewTimerEnabled(viewTimer);
    TimerPrjBakup->SetEnabled(true);
}
