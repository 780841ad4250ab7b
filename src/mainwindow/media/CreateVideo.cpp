// The create-video commands: the convert button and the File menu's save-video items hand the
// project to the save-video wizard, whose events run the export driver.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/AppDataManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ExportDialogVariant.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/CreateVideoDialog.h"
#include "src/mainwindow/media/ExportLeftOut.h"
#include "src/mainwindow/media/MainFormRenderHost.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/render/ExportQueries.h"
#include "src/timeline/Frame.h"
#include "src/timelinecontrol/TimeLineEx.h"

namespace
{

// The x87 control word back to the one read at start: a library loaded by the export may have
// changed it.
void RestoreFPUControlWord()
{
#if defined(__x86_64__) || defined(__i386__)
    if (SavedFPUControlWord != 0) {
        const uint16_t word = SavedFPUControlWord;
        __asm__ volatile("fldcw %0" : : "m"(word));
    }
#endif
}

void ShowExportFailure(const char *Routine, const QString &Text)
{
    if (AppLog)
        AppLog->LogW(QLatin1String(Routine) + QStringLiteral(": ") + Text);
    ShowMessageBoxStyled(Text, MB_OK | MB_ICONERROR, QString(), nullptr);
}

} // namespace

void TMainForm::WireCreateVideoEvents()
{
    FRenderHost = std::make_unique<TMainFormRenderHost>(*this);
    FSaveVideoDriver = std::make_unique<TSaveVideoDriver>(*FRenderHost);
}

void TMainForm::MenuItemFileCreateInternetClick(TObject *)
{
    SaveYouTubeParamTracker = QStringLiteral("MainMenu");
    struct TClear {
        QString &Text;
        ~TClear() { Text.clear(); }
    } clear{SaveYouTubeParamTracker};
    CreateVideo(CRV_INTERNET);
}

bool TMainForm::CreateVideoProjectEmpty()
{
    if (TimeLine->Model()->FrameList()->Count() > 0)
        return false;
    ShowMessageBoxStyled(CAPTION_MSG_ADD_CLIP + QStringLiteral("\n   "), MB_ICONINFORMATION, QString(),
                         nullptr);
    return true;
}

void TMainForm::BackupBeforeExport()
{
    try {
        Editor->SaveProjectBkp();
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TMainForm.BackupBeforeExport: ") + QString::fromUtf8(E.what()));
    }
}

void TMainForm::StopPlayersForExport()
{
    // The transition preview, the media bin's player and the voice recorder join with their windows.
    if (Preview().PlayDown())
        Preview().TogglePlay();
}

int32_t TMainForm::ShowCreateVideoDialog(int32_t Mode)
{
    // The voice recorder's break timer is paused here and resumed on the wizard's show once the
    // recorder exists.
    TVideoWizardParams params;
    InitVideoWizardParams(params);
    params.Mode = Mode;
    params.TitleForm = CAPTION_SAVE_VIDEO;
    params.TitleIcon16x16 = nullptr;
    params.ProjectDurationInMs = Editor->GetProjectDuration();
    params.ProjectFileName = Editor->Name;
    // An automatic ratio not worked out yet is the editor frame's.
    const TPoint ratio = ProjectRatio ? ProjectRatio->GetEditorRatio() : Editor->Ratio();
    params.ProjectProportions = ratio.X == 0 || ratio.Y == 0 ? 1.0f : float(ratio.X) / float(ratio.Y);
    params.ProjectFrameRate = ProjectFrameRateText(TimeLine ? TimeLine->Model() : nullptr);
    params.OnCanStartConvertEvent = [this](TObject *Sender, const QString &DstFileName,
                                           const Qorv::TPreset *Preset, int32_t PresetMode, bool LogoActive) {
        return OnCanStartConvert(Sender, DstFileName, Preset, PresetMode, LogoActive);
    };
    params.OnStartConvertEvent = [this](TObject *Sender, std::shared_ptr<const bool> StopProcess) {
        return OnStartConvert(Sender, std::move(StopProcess));
    };
    params.OnStopConvertEvent = [this](TObject *Sender) { return OnStopConvert(Sender); };
    params.OnFinishConvertEvent = [this](TObject *Sender) { OnFinishConvertEvent(Sender); };
    params.OnShowEvent = [this](TObject *Sender) { OnShowDlgConvert(Sender); };
    params.AppDataManager = ::AppDataManager;
    const int32_t result = ShowVideoWizard(this, params);
    // A failed job closes the wizard without its finish event.
    FSaveVideoDriver->ReleaseRenderForm();
    if (result == vwrDone)
        FFPlayersSeek(int64_t(Preview().Position()) * 1000, true, false);
    return result;
}

void TMainForm::ShowOlderCreateVideoDialog(TCreateVideoPreset Kind, bool FromMenu)
{
    TMainFormCreateVideo source(*this);
    // This dialog makes no disc: its DVD choice is the wizard's DVD mode, once it has closed.
    if (source.Run(Kind, FromMenu))
        ShowCreateVideoDialog(VideoWizardModeFor(CRV_DVD));
}

void TMainForm::CreateVideo(TCreateVideoPreset CreateVideoPreset)
{
    if (CreateVideoProjectEmpty())
        return;
    if (!ConfirmExportLeavesOut(*TimeLine->Model(), Editor->GetProjectDuration()))
        return;
    BackupBeforeExport();
    TimerPrjBakup->SetEnabled(false);
    try {
        StopPlayersForExport();
        if (OlderExportDialogChosen()) {
            ShowOlderCreateVideoDialog(CreateVideoPreset, true);
        } else {
            ShowCreateVideoDialog(VideoWizardModeFor(CreateVideoPreset));
            RestoreFPUControlWord();
        }
    } catch (const std::exception &E) {
        ShowExportFailure("TMainForm.CreateVideo", QString::fromUtf8(E.what()));
    }
    TimerPrjBakup->SetEnabled(true);
}

void TMainForm::ButtonConvertClick(TObject *Sender)
{
    if (CreateVideoProjectEmpty())
        return;
    // The postcard wizard's own save (Sender is the window) made the film to its template's length:
    // its music running on past it is the template's, cut by design.
    if (Sender != this && !ConfirmExportLeavesOut(*TimeLine->Model(), Editor->GetProjectDuration()))
        return;
    BackupBeforeExport();
    try {
        StopPlayersForExport();
        FSaveVideoDriver->FinalDuration = Editor->GetProjectDuration() * 1000;
        FSaveVideoDriver->ConvBtn.clear();
        TimerPrjBakup->SetEnabled(false);
        if (OlderExportDialogChosen())
            ShowOlderCreateVideoDialog(CRV_NONE, false);
        else
            ShowCreateVideoDialog(VideoWizardModeFor(CRV_NONE));
    } catch (const std::exception &E) {
        ShowExportFailure("TMainForm.ButtonConvertClick", QString::fromUtf8(E.what()));
    }
    TimerPrjBakup->SetEnabled(true);
}

bool TMainForm::OnCanStartConvert(TObject *Sender, const QString &DstFileName, const Qorv::TPreset *Preset,
                                  int32_t PresetMode, bool LogoActive)
{
    return FSaveVideoDriver->CanStartSaveVideo(Sender, DstFileName, Preset, PresetMode, LogoActive);
}

bool TMainForm::OnStartConvert(TObject *Sender, std::shared_ptr<const bool>)
{
    // The job is stopped through the stop event; the driver needs no flag of its own.
    return FSaveVideoDriver->StartSaveVideo(Sender);
}

bool TMainForm::OnStopConvert(TObject *Sender)
{
    return FSaveVideoDriver->StopSaveVideo(Sender);
}

void TMainForm::OnFinishConvertEvent(TObject *Sender)
{
    FSaveVideoDriver->FinishSaveVideo(Sender);
}

void TMainForm::OnShowDlgConvert(TObject *)
{
    // Resumes the voice recorder's break timer paused for the export, once the recorder exists.
}
