// The audio converters' events and the entry points of the job stages. A stage that this build does
// not have stops the job and says so, rather than leaving the dialog waiting.
#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/AppLog.h"
#include "src/render/FrmMain.h"
#include "src/render/RenderHost.h"

void TfrmMain::LogMemo(const QString &Line)
{
    if (!Visible())
        return;
    try {
        mmoLog->Lines().Add(Line);
    } catch (const std::exception &) {
        // The memo only mirrors the log for a developer; a failure there changes nothing.
        LogSwallowedException("TfrmMain.LogMemo");
    }
}

void TfrmMain::FFEncoderProgress(TFFEncoder *, const TProgressInfo &Info)
{
    LogMemo(QStringLiteral("Current Audio Size: %1; Time: %2")
                .arg(Info.CurrentSize)
                .arg(MicrosecondsToFFmpegTime(Info.CurrentDuration)));
}

namespace
{

// Both audio converters are done: the dialogs show the preparation complete.
void AudioPreparationDone(TRenderHost &Host)
{
    Host.SetGauge(egDialogPrepare, 100);
    Host.SetGauge(egWizardPrepare, 1000);
}

} // namespace

void TfrmMain::FFEncoderTerminate(TFFEncoder *, const TTerminateInfo &Info)
{
    if (Info.TaskIndex != -1 || StopConvert)
        return;
    FConverterFinished = true;
    if (!FConverterFinishedOld)
        return;
    AudioPreparationDone(*FHost);
    if (FAddAudio) {
        FAddAudio = false;
        JoinAudioFile();
    } else if (CheckBoxAudio->Checked()) {
        StartVideoCreate();
    }
}

void TfrmMain::FFEncoderTerminateOld(void *, const TTerminateInfo &Info)
{
    if (Info.TaskIndex != -1 || StopConvert)
        return;
    FConverterFinishedOld = true;
    if (!FConverterFinished)
        return;
    AudioPreparationDone(*FHost);
    if (FAddAudio) {
        FAddAudio = false;
        JoinAudioFile();
    } else if (CheckBoxAudio->Checked()) {
        StartVideoCreate();
    }
}
