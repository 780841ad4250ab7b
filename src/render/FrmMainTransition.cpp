// Clip frame requests (the decoder started on a clip's first request) and the transition blend
// between the outgoing and the incoming clip.
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Thread.h"
#include "src/effects/QorvQtEffects.h"
#include "src/effects/TransitionStep.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/media/EncoderOld.h"
#include "src/render/ExportJob.h"
#include "src/render/Video.h"

namespace
{

bool MaskStyle(int32_t Style)
{
    return Style >= PSFirstMaskStyle && Style < PSFirstMaskStyle + PSMaskStyleCount;
}

} // namespace

void TExportJob::StartClipAhead(int32_t N)
{
    if (N < 0 || N >= int32_t(VideoList.size()) || size_t(N) >= FClipStarted.size() ||
        FClipStarted[size_t(N)])
        return;
    TVideo &video = *VideoList[size_t(N)];
    if ((video.isDVD ? !video.EncoderOld : !video.EncoderNew) || video.Tag() == -1)
        return;
    FClipStarted[size_t(N)] = 1;
    if (video.EffectsData.isEmpty())
        video.FManagerEffect->ClearEffects();
    if (video.EffectsQtData.isEmpty() && video.FEffectsQt)
        video.FEffectsQt->Clear(true, true, true);
    if (video.isDVD ? video.EncoderOld->Paused() : video.EncoderNew->Paused()) {
        if (video.isDVD)
            video.EncoderOld->Resume();
        else
            video.EncoderNew->Resume();
        return;
    }
    LogMemo(QStringLiteral("VideoList[%1] %2.Start").arg(N).arg(video.isDVD ? "EncoderOld" : "EncoderNew"));
    // Masks are window bitmaps: made and freed in the main thread. Two clips back no longer needs one.
    TVideo *before = N >= 2 ? VideoList[size_t(N - 2)].get() : nullptr;
    TVideo *clip = &video;
    TThread::Synchronize(nullptr, [before, clip] {
        if (before != nullptr)
            before->FreeTransitionMask();
        if (MaskStyle(clip->Transition.Index))
            clip->LoadTransitionMask();
    });
    bool started = false;
    if (video.isDVD) {
        video.EncoderOld->Start(1);
        started = video.EncoderOld->Working();
    } else {
        started = video.EncoderNew->Start(1);
    }
    if (!started && AppLog != nullptr)
        AppLog->LogE(QStringLiteral("TfrmMain.GetFrameFrom: clip %1 cannot start: %2")
                         .arg(N)
                         .arg(video.isDVD ? video.EncoderOld->LastErrMsg() : video.EncoderNew->LastErrMsg()));
}

int32_t TExportJob::GetFrameFrom(int32_t N)
{
    if (N < 0 || N >= int32_t(VideoList.size()))
        return -1;
    TVideo &video = *VideoList[size_t(N)];
    if (video.isDVD ? !video.EncoderOld : !video.EncoderNew)
        return -1;
    if (video.FrameFind && !video.GetFrame)
        return 0;
    if (!video.FrameFind && video.GetFrame)
        return -11;
    const bool started = size_t(N) < FClipStarted.size() && FClipStarted[size_t(N)];
    if (!started) {
        StartClipAhead(N);
        if (N % 2 == 0) {
            VyqBitMap2->SetSize(FFrameWidth, FFrameHeight);
            VyqBitMap2->Clear(0);
        }
    } else if (!(video.isDVD ? video.EncoderOld->Working() : video.EncoderNew->Working())) {
        // The decoder has ended (its end event may still be on its way): nothing more comes.
        video.SetTag(-1);
        return -1;
    }
    video.RequestFrame();
    return -11;
}

int32_t TExportJob::TransitionStyle() const
{
    const int32_t n = NumberActiv;
    const bool known = n >= 0 && n < int32_t(VideoList.size());
    const int32_t style = known ? VideoList[size_t(n)]->Transition.Index : PicShow.Style();
    return style < 1 ? PicShow.Style() : style;
}

void TExportJob::GenerateTransition(double Progress)
{
    try {
        const int32_t n = NumberActiv;
        const bool known = n >= 0 && n < int32_t(VideoList.size());
        const int32_t style = TransitionStyle();
        TBitmap *mask =
            known && MaskStyle(style) ? VideoList[size_t(n)]->FTransitionData.TransitionMask.get() : nullptr;
        // The step starts from the outgoing frame: it is drawn over FSource, which is filled afresh
        // for every blended frame, rather than over a copy of it.
        DrawTransitionStep(Progress, *FSource, *FDestination, FFrameWidth, FFrameHeight, style, mask);
    } catch (const std::exception &E) {
        if (AppLog != nullptr)
            AppLog->LogE(QStringLiteral("PSEffects[NumberEffect].Proc exception (2): ") +
                         QString::fromUtf8(E.what()));
    }
}
