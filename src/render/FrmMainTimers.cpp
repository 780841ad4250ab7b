// Progress shown in the export dialogs, the export preview, and the one-shot timers that chain the
// stages of a job, ending in TimerFree.
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/audio/AudioConverter.h"
#include "src/audio/BassPlaylistsConverter.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/EncoderOld.h"
#include "src/render/FrmMain.h"
#include "src/render/RenderHost.h"
#include "src/render/Video.h"

#include <cmath>

namespace
{

// Nearest integer, halves to the even neighbour.
int32_t RoundEven(double Value)
{
    return int32_t(std::nearbyint(Value));
}

void LogSwallowed(const QString &Routine, const std::exception &E)
{
    if (AppLog != nullptr)
        AppLog->LogE(Routine + QStringLiteral(": ") + QString::fromUtf8(E.what()));
}

} // namespace

void TfrmMain::ShowExportPreview(TBitmap32 *Bitmap)
{
    if (ImagePreview == nullptr || Bitmap == nullptr)
        return;
    const uint32_t now = GetTickCount();
    if (TimePreview != 0 && now - TimePreview <= 1000)
        return;
    try {
        TimePreview = now;
        if (FHost->VideoWizardOpen()) {
            FHost->SetVideoWizardPreview(*Bitmap);
        } else {
            ImagePreview->Bitmap().BeginUpdate();
            ImagePreview->Bitmap().Assign(*Bitmap);
            ImagePreview->Bitmap().EndUpdate();
            ImagePreview->Bitmap().SetDrawMode(dmOpaque);
            ImagePreview->Repaint();
        }
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TfrmMain.ShowExportPreview"), E);
        FFEncoderMain->Stop(false);
    }
}

void TfrmMain::TimerUpdateProgressTimer(TObject *)
{
    try {
        const int64_t video = ProgressVideo.load();
        const int64_t audio = ProgressAudio.load();
        if (video > 0) {
            ProgressBarVideo->SetPosition(int32_t(std::min<int64_t>(video, INT32_MAX)));
            if (ProgressBarVideo->Max() > 0) {
                const double share = double(ProgressBarVideo->Position()) / ProgressBarVideo->Max();
                const int32_t a = FJoin ? 50 : 100;
                const int32_t b = FJoin ? 500 : 1000;
                if (RoundEven(share * a) > 1 && RoundEven(share * a) > FHost->Gauge(egDialogVideo))
                    FHost->SetGauge(egDialogVideo, RoundEven(share * a));
                if (RoundEven(share * b) > 1 && RoundEven(share * b) > FHost->Gauge(egWizardVideo))
                    FHost->SetGauge(egWizardVideo, RoundEven(share * b));
            }
        }
        if (video <= 2 && audio >= 1 && ProgressBarAudio->Position() < ProgressBarAudio->Max()) {
            ProgressBarAudio->SetPosition(int32_t(std::min<int64_t>(audio, INT32_MAX)));
            const double share = double(ProgressBarAudio->Position()) / ProgressBarAudio->Max();
            FHost->SetGauge(egDialogAudio, RoundEven(share * 100));
            FHost->SetGauge(egWizardAudio, RoundEven(share * 1000));
        }
    } catch (const Exception &) {
        TraceException(QStringLiteral("TfrmMain.TimerUpdateProgressTimer"));
    }
}

void TfrmMain::TimerAudioProgressTimer(TObject *)
{
    if (!FAudioConverter || FAudioConverter->Converter() == nullptr)
        return;
    const double percent = FAudioConverter->Converter()->EncodeProgress();
    ProgressBarAudio->SetPosition(RoundEven(percent));
    FHost->SetGauge(egDialogAudio, RoundEven(percent));
    FHost->SetGauge(egWizardAudio, RoundEven(percent * 10));
}

void TfrmMain::TimerPreviewUpdateTimer(TObject *)
{
    // The preview of a cutting export in the source format comes with the cutting job.
    TimerPreviewUpdate->SetEnabled(false);
}

void TfrmMain::TimerStartCreateVideoTimer(TObject *)
{
    TimerStartCreateVideo->SetEnabled(false);
    StartVideoCreate();
}

void TfrmMain::TimerStartJoinTimer(TObject *)
{
    TimerStartJoin->SetEnabled(false);
    JoinPartsRemovePauses();
}

void TfrmMain::TimerJoinTimer(TObject *)
{
    try {
        TimerJoin->SetEnabled(false);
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

void TfrmMain::TimerFreeTimer(TObject *)
{
    try {
        TimerFree->SetEnabled(false);
        // A job that recorded a failure on its way (a tool part that failed) is no success.
        bool success = MSG_Convert_Exception.isEmpty();
        FreeAudioDecoders();
        FreeEncoders();
        // The outputs are closed now: complete ones take their targets' places, others go.
        if (success) {
            if (const QString error = CommitOutputs(); !error.isEmpty()) {
                MSG_Convert_Exception = error;
                success = false;
                FHost->MessageBox(error, 0x10, QString());
            }
        } else {
            DiscardOutputs();
        }
        DeleteTempDir();

        try {
            const int32_t gifs = CountAnimatedGifLayers(VyqConv.get());
            if (VyqConv)
                VyqConv->View()->Empty();
            if (gifs > 10)
                FHost->ReloadLayerTemplate();
        } catch (const std::exception &E) {
            LogSwallowed(QStringLiteral("TfrmMain.TimerFreeTimer"), E);
        }

        if (FHost->CreateVideoOpen())
            FHost->CreateVideoEndConvert(this);

        if (FHost->VideoWizardOpen()) {
            if (FHost->IsFormCuttingVideoOpen()) {
                FFEncoderCutting->Stop(true);
                FFEncoderCutting->ClearTasks();
                if (!VideoList.empty())
                    FHost->NotifyVideoWizardFinished(VideoList.front()->CutFileName, success, 4);
                else
                    FHost->NotifyVideoWizardFinished(EndFileName, success, -1);
            } else if (!FHost->IsFormRemovingPausesOpen()) {
                FHost->NotifyVideoWizardFinished(EndFileName, success, -1);
            }
        }
        if (FHost->IsFormRemovingPausesOpen()) {
            FFEncoderRemovePauses->Stop(true);
            FFEncoderVideoJoin->Stop(true);
            FFEncoderRemovePauses->ClearTasks();
            FFEncoderVideoJoin->ClearTasks();
            FHost->NotifyVideoWizardFinished(EndFileName, success, -1);
        }
    } catch (const std::exception &E) {
        LogSwallowed(QStringLiteral("TfrmMain.TimerFreeTimer"), E);
    }
}

void TfrmMain::TimerCloseTimer(TObject *)
{
    TimerClose->SetEnabled(false);
    Close();
}
