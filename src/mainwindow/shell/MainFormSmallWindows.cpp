// The window's smaller dialogs: program options, the about box, the rating prompt at closing, the
// automatic update check a while after the start, and the project-folder export.
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/export/HardwareProbe.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/shell/AboutForm.h"
#include "src/mainwindow/shell/ProgramOptionsForm.h"
#include "src/mainwindow/shell/ReviewForm.h"
#include "src/mainwindow/shell/UpdateFreeForm.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

#include <utility>

void TMainForm::CreateSmallWindowComponents()
{
    TimerUpdateProgram = new TTimer(this);
    TimerUpdateProgram->SetName(QStringLiteral("TimerUpdateProgram"));
    TimerUpdateProgram->SetInterval(5000);
    TimerUpdateProgram->SetEnabled(true);
}

void TMainForm::WireSmallWindows()
{
    MenuItemProgramOptions->OnClick = [this](TObject *Sender) { MenuItemProgramOptionsClick(Sender); };
    MenuItemHelpAbout->OnClick = [this](TObject *Sender) { MenuItemHelpAboutClick(Sender); };
    TimerUpdateProgram->SetOnTimer([this](TObject *Sender) { TimerUpdateProgramTimer(Sender); });
}

void TMainForm::MenuItemProgramOptionsClick(TObject *)
{
    if (FFPlayers && FFPlayers->Playing())
        PlaybackStop();
    TGpuVendorsFound found;
    found.Nvidia = HardwareCodecSupport.NvidiaDecoder || HardwareCodecSupport.NvidiaEncoder;
    found.Intel = HardwareCodecSupport.IntelDecoder || HardwareCodecSupport.IntelEncoder;
    found.Amd = HardwareCodecSupport.AmdDecoder || HardwareCodecSupport.AmdEncoder;
    TFormProgramOptions form(this, found);
    TTimeLineBlock *block = TimeLine->TimeLineBlock();
    form.TrackBarQuality->SetPosition(QualityBarPosition(MaxFrameFilterHeight));
    form.CheckBoxAlwaysDrawVolumePoint->SetChecked(!TimeLine->FDrawVolumePointOnlySelectTrack);
    form.CheckBoxTracking->SetChecked(TTrackingAPI::IsEnabledAPIInRegistry());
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
    const int32_t oldHeight = MaxFrameFilterHeight;
    MaxFrameFilterHeight = FrameHeightOfQualityBar(form.TrackBarQuality->Position());
    if (!fPlayerOptionsChangeEndFlag && MaxFrameFilterHeight != oldHeight) {
        if (TrackingAPI)
            TrackingAPI->SendEvent(QStringLiteral("PlayerOptionsChange"));
        fPlayerOptionsChangeEndFlag = true;
    }
    if (FFPlayers) {
        FFPlayers->UpdateVideoFilters();
        // The shown frame is decoded again at the new size.
        if (TimeLineModel()->FrameList()->Count() > 0 && !PlayersBusy()) {
            TimerView->SetEnabled(false);
            FFPlayersSeekThread(int64_t(ProgressBar->Position()) * 1000, false, false);
        }
    }
    ProgramOptions.GPU_Nvidia = form.CheckBoxGPUNVidia->Checked();
    ProgramOptions.GPU_Intel = form.CheckBoxGPUIntel->Checked();
    ProgramOptions.GPU_Amd = form.CheckBoxGPUAmd->Checked();
}

void TMainForm::MenuItemHelpAboutClick(TObject *)
{
    if (FFPlayers && FFPlayers->Playing())
        PlaybackStop();
    TAboutForm form(this);
    form.ShowModal();
}

bool TMainForm::ShowNewReview()
{
    bool rated = false;
    try {
        TRegistry reg;
        if (!OpenSettingsKey(&reg))
            return false;
        const QString suffix = ReviewVersionSuffix(ProgramVersion);
        const TReviewDecision decision = DecideReviewPrompt(reg, suffix, Now());
        if (!decision.Show)
            return false;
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
    TimerUpdateProgram->SetEnabled(false);
    try {
        delete std::exchange(FormUpdateFree, nullptr);
        FormUpdateFree = CheckUpdatesIfDue(this, UpdatesListUrl, SiteRootUrl);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TimerUpdateProgramTimer: ") + QString::fromUtf8(E.what()));
    }
    if (AppLog)
        AppLog->LogI(QStringLiteral("TMainForm.TimerUpdateProgramTimer ->"));
}
