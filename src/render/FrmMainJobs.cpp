// The audio converters' events and the entry points of the job stages. A stage that this build does
// not have stops the job and says so, rather than leaving the dialog waiting.
#include "platform/ffmedia/FFEncoder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/AppLog.h"
#include "src/render/ExportJob.h"

void TExportJob::FFEncoderProgress(TFFEncoder *, const TProgressInfo &Info)
{
    LogMemo(QStringLiteral("Current Audio Size: %1; Time: %2")
                .arg(Info.CurrentSize)
                .arg(MicrosecondsToFFmpegTime(Info.CurrentDuration)));
}

namespace
{

// Both audio converters are done: the dialogs show the preparation complete.
void AudioPreparationDone(TExportSink &Host)
{
    Host.SetGauge(egDialogPrepare, 100);
    Host.SetGauge(egWizardPrepare, 1000);
}

} // namespace

void TExportJob::FFEncoderTerminate(TFFEncoder *, const TTerminateInfo &Info)
{
    if (Info.TaskIndex != -1 || StopConvert)
        return;
    FConverterFinished = true;
    if (!FConverterFinishedOld)
        return;
    AudioPreparationDone(FExportSink);
    if (FAddAudio) {
        FAddAudio = false;
        JoinAudioFile();
    } else if (Input.VideoAfterAudio) {
        Post(TJobStep::StartVideo);
    }
}

void TExportJob::FFEncoderTerminateOld(void *, const TTerminateInfo &Info)
{
    if (Info.TaskIndex != -1 || StopConvert)
        return;
    FConverterFinishedOld = true;
    if (!FConverterFinished)
        return;
    AudioPreparationDone(FExportSink);
    if (FAddAudio) {
        FAddAudio = false;
        JoinAudioFile();
    } else if (Input.VideoAfterAudio) {
        // This event comes on the older converter's thread: the video pass starts on the job's.
        Post(TJobStep::StartVideo);
    }
}
