// Progress shown in the export dialogs, the export preview, and the steps that end the stages of a
// job, ending in TimerFree (the steps run as queued calls; see TExportJob::Post).
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"
#include "src/audio/AudioConverter.h"
#include "src/audio/BassPlaylistsConverter.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqView.h"
#include "src/media/EncoderOld.h"
#include "src/render/ExportJob.h"
#include "src/render/FrmMainShared.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"

#include <QThread>
#include <cmath>
#include <memory>

namespace
{

// Nearest integer, halves to the even neighbour.
using frmmain::RoundPixel;

using frmmain::LogSwallowed;

} // namespace

// Takes a frame from whichever thread delivers it and lets through at most one a second. On the
// main thread it paints at once; from another thread it queues a copy for PaintExportPreview.
void TExportJob::ShowExportPreview(TBitmap32 *Bitmap)
{
    if (!HasPreview() || Bitmap == nullptr)
        return;
    const uint32_t now = GetTickCount();
    const uint32_t last = TimePreview;
    // Zero means that no picture has been shown yet. The unsigned subtraction survives the wrap of
    // the tick count: last 0xFFFFFF00 and now 0x00000200 give 768 ms, so the frame is skipped as
    // too early.
    if (last != 0 && now - last <= 1000)
        return;
    TimePreview = now;
    if (QThread::currentThread() == FPostTarget->thread()) {
        PaintExportPreview(*Bitmap);
        return;
    }
    // The frames come from the encoder's threads, the preview is a window's: a copy goes to the
    // main thread, where the window paints. Painting from here races the window's own paint.
    try {
        // The queued call shares ownership of the copy, so the picture lives until it is painted,
        // even if the encoder has reused or freed its own bitmap by then.
        auto copy = std::make_shared<TBitmap32>();
        copy->Assign(*Bitmap);
        QMetaObject::invokeMethod(
            FPostTarget.get(), [this, copy] { PaintExportPreview(*copy); }, Qt::QueuedConnection);
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TfrmMain.ShowExportPreview"), E);
    }
}

void TExportJob::PaintExportPreview(const TBitmap32 &Bitmap)
{
    // Asked again because a queued call runs later, when the preview may have gone.
    if (!HasPreview())
        return;
    try {
        if (FExportSink.VideoWizardOpen())
            FExportSink.SetVideoWizardPreview(Bitmap);
        else
            ShowPreviewPicture(Bitmap);
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TfrmMain.ShowExportPreview"), E);
        // A preview that cannot be painted also ends the main encoder's run. The stop does not
        // wait, so the main thread is not held here.
        if (FFEncoderMain)
            FFEncoderMain->Stop(false);
    }
}

// Carries the counters ProgressVideo and ProgressAudio over to the gauges of the dialog and the
// wizard. It loads each counter once, so a tick works with one value throughout.
void TExportJob::TimerUpdateProgressTimer(TObject *)
{
    try {
        const int64_t video = ProgressVideo.load();
        const int64_t audio = ProgressAudio.load();
        if (video > 0) {
            // Clamped before the cast, since a 64-bit count above INT32_MAX would not fit the
            // gauge's position.
            VideoGauge.SetPosition(int32_t(std::min<int64_t>(video, INT32_MAX)));
            if (VideoGauge.Max > 0) {
                const double share = double(VideoGauge.Position) / VideoGauge.Max;
                // With a join to follow, the pictures fill only the first half of the gauges: a
                // share of 0.6 shows as 30 instead of 60 in the dialog and 300 instead of 600 in
                // the wizard.
                const int32_t a = FJoin ? 50 : 100;
                const int32_t b = FJoin ? 500 : 1000;
                // The gauge moves only forward, and values of 0 and 1 are not shown, so a late or
                // smaller count cannot pull it back.
                if (RoundPixel(share * a) > 1 && RoundPixel(share * a) > FExportSink.Gauge(egDialogVideo))
                    FExportSink.SetGauge(egDialogVideo, RoundPixel(share * a));
                if (RoundPixel(share * b) > 1 && RoundPixel(share * b) > FExportSink.Gauge(egWizardVideo))
                    FExportSink.SetGauge(egWizardVideo, RoundPixel(share * b));
                // Listeners get the whole share, not the halved one the gauges show when a join
                // follows.
                TellProgress(share);
            }
        }
        // Sound drives the gauges only while the video counter is at 2 or less, and only until its
        // own gauge is full.
        if (video <= 2 && audio >= 1 && AudioGauge.Position < AudioGauge.Max) {
            AudioGauge.SetPosition(int32_t(std::min<int64_t>(audio, INT32_MAX)));
            const double share = double(AudioGauge.Position) / AudioGauge.Max;
            FExportSink.SetGauge(egDialogAudio, RoundPixel(share * 100));
            FExportSink.SetGauge(egWizardAudio, RoundPixel(share * 1000));
            TellProgress(share);
        }
        Changed();
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.TimerUpdateProgressTimer"));
    }
}

void TExportJob::TimerAudioProgressTimer(TObject *)
{
    if (!FAudioConverter || FAudioConverter->Converter() == nullptr)
        return;
    // A percentage from 0 to 100, while the wizard's gauge counts in thousandths: 42.5 gives 42 in
    // the dialog (half to even), 425 in the wizard and 0.425 to the listeners.
    const double percent = FAudioConverter->Converter()->EncodeProgress();
    AudioGauge.SetPosition(RoundPixel(percent));
    FExportSink.SetGauge(egDialogAudio, RoundPixel(percent));
    FExportSink.SetGauge(egWizardAudio, RoundPixel(percent * 10));
    // Mixed beside the pictures, the sound does not speak for the pictures' progress.
    if (FStage.load() == TExportStage::Audio)
        TellProgress(percent / 100.0);
    Changed();
}

void TExportJob::TimerPreviewUpdateTimer(TObject *)
{
    // A stream copy decodes nothing: the tool decodes the frame the copy has reached.
    Arm(TJobTimer::PreviewUpdate, false);
    try {
        TBitmap32 frame;
        if (FExportSource.GetVideoBitmap(PreviewPTS, frame))
            ShowToolPreview(&frame);
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TfrmMain.TimerPreviewUpdateTimer"), E);
    }
}

void TExportJob::TimerStartCreateVideoTimer(TObject *)
{
    // Cancelled before the stage starts, so that a StartVideo posted during the stage is not the
    // one removed.
    Cancel(TJobStep::StartVideo);
    StartVideoCreate();
}

void TExportJob::TimerStartJoinTimer(TObject *)
{
    Cancel(TJobStep::StartJoin);
    JoinPartsRemovePauses();
}

// Starts the sound stage. Both converters get their end handlers before StartAudioCreate, so the
// end of either one reaches this job even if it comes at once.
void TExportJob::TimerJoinTimer(TObject *)
{
    try {
        Cancel(TJobStep::Join);
        FConverter->Stop(false);
        FConverter->OnTerminate = [this](TFFEncoder *Sender, const TTerminateInfo &Info) {
            FFEncoderTerminate(Sender, Info);
        };
        FConverterOld->SetOnTerminate(
            [this](void *Sender, const TTerminateInfo &Info) { FFEncoderTerminateOld(Sender, Info); });
        StartAudioCreate();
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.TimerJoinTimer"));
    }
}

// Ends a job, whether it succeeded or not. The order matters: decoders are released, outputs are
// committed or discarded, temporary files go, and only then are the dialogs and listeners told, so
// they hear the final result.
void TExportJob::TimerFreeTimer(TObject *)
{
    try {
        Cancel(TJobStep::Finish);
        EnterStage(TExportStage::Finish);
        // A job that recorded a failure on its way (a tool part that failed) is no success.
        bool success = MSG_Convert_Exception.isEmpty() && !FJobStopped;
        FreeAudioDecoders();
        FreeEncoders();
        // The outputs are closed now: complete ones take their targets' places, others go.
        if (success) {
            if (const QString error = CommitOutputs(); !error.isEmpty()) {
                // A failed commit turns the job into a failed one: the error is recorded, and
                // every TellEnd below reports false.
                MSG_Convert_Exception = error;
                success = false;
                FExportSink.MessageBox(error, 0x10, QString());
            }
        } else {
            DiscardOutputs();
        }
        // Comes after the decoders are closed, because Windows normally refuses to delete a file
        // that is still open.
        DeleteTempDir();

        // Has its own handler, so that trouble while clearing the layers does not keep the end
        // reports below from going out.
        try {
            // Counted before Empty removes the layers. The template is reloaded from 11 animated
            // layers upwards; 10 leave it as it is.
            const int32_t gifs = CountAnimatedGifLayers(VyqConv.get());
            if (VyqConv)
                VyqConv->Empty();
            if (gifs > 10)
                FExportSource.ReloadLayerTemplate();
        } catch (const std::exception &E) {
            LogSwallowed(QStringLiteral("TfrmMain.TimerFreeTimer"), E);
        }

        if (FExportSink.CreateVideoOpen())
            FExportSink.CreateVideoEndConvert(nullptr);

        if (FExportSink.VideoWizardOpen()) {
            if (FExportSource.IsFormCuttingVideoOpen()) {
                // Joined and emptied before the end is told, so whoever reacts to it finds the
                // encoder idle with no tasks left over.
                FFEncoderCutting->Stop(true);
                FFEncoderCutting->ClearTasks();
                if (!VideoList.empty())
                    TellEnd(VideoList.front()->CutFileName, success, 4);
                else
                    TellEnd(EndFileName, success, -1);
            } else if (!FExportSource.IsFormRemovingPausesOpen()) {
                TellEnd(EndFileName, success, -1);
            }
        }
        // Stands apart from the wizard's branch, which skips this case, so the end is reported
        // here once whether or not the wizard is open.
        if (FExportSource.IsFormRemovingPausesOpen()) {
            FFEncoderRemovePauses->Stop(true);
            FFEncoderVideoJoin->Stop(true);
            FFEncoderRemovePauses->ClearTasks();
            FFEncoderVideoJoin->ClearTasks();
            TellEnd(EndFileName, success, -1);
        }
        // Whoever else listens hears of the end too.
        const bool cutting = FExportSource.IsFormCuttingVideoOpen() && !VideoList.empty();
        TellEnd(cutting ? VideoList.front()->CutFileName : EndFileName, success, -1, false);
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TfrmMain.TimerFreeTimer"), E);
        // Listeners are told of an end even when the clean-up throws, and then it counts as a
        // failure.
        TellEnd(EndFileName, false, -1, false);
    }
}

// ButtonStopClick posts this step instead of closing the view itself, so the view closes after the
// stop's own work.
void TExportJob::TimerCloseTimer(TObject *)
{
    Cancel(TJobStep::CloseView);
    CloseView();
}
