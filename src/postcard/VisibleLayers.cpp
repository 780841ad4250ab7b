/*
 * Keeps the postcard's layers in the state that belongs to the preview time, and redraws a video
 * row's thumbnail from its layer. A requested time outside the cached window is stored in an
 * atomic and wakes the worker, which compares it with the time it handled last and runs the pass
 * on the main thread through Synchronize. The pass gives back the window around its time, so later
 * requests inside it cost nothing. CS_UpdateLayer is handed to the pass and taken for the repaint,
 * and an atomic flag turns away a pass begun while another runs.
 */
#include "src/postcard/VisibleLayers.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LockOrder.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/timeline/LayerTrack.h"

#include <cmath>

namespace postcard
{

void UpdateVideoLayerThumbnail(TVyqLayerPicture &Layer, TLayerTrack &Track, bool Playing)
{
    TVyqImage *image = Layer.Image();
    if (!image || !image->Bitmap())
        return;
    // The layer shows its present frame again however this ends.
    struct TKeep {
        TVyqImage &Image;
        TBitmap32 Frame;
        ~TKeep()
        {
            TVyqUpdateBracket bracket(Image);
            Image.VideoFrameChange(Frame);
        }
    } keep{*image, TBitmap32()};
    // Copied before the decode below replaces the image's content; keep's destructor puts this
    // frame back on a normal return and on an exception alike.
    keep.Frame.Assign(*image->Bitmap());
    int32_t angle = image->MetaAngle;
    if (!Playing) {
        const auto *video = dynamic_cast<const TVideoLayerTrack *>(&Track);
        TBitmap32 frame;
        int32_t audioStreams = image->AudioStreamCount;
        try {
            DecodeVideoLayerFrame(
                image, image->FileName(), image->VideoCutBgn(), video ? Track.CropInfo : TVLCropInfo(),
                video ? video->EffectsData : QString(), &Track.LayerImproveData, frame, audioStreams, angle);
        } catch (...) {
            LogSwallowedException("TFormWizardPostcard.UpdateVideoLayerThumbnail");
        }
        // When no frame was decoded, the picture is made from what the layer shows now.
        if (!frame.Empty()) {
            TVyqUpdateBracket bracket(*image);
            image->VideoFrameChange(frame);
        }
        image->MetaAngle = angle;
    }
    TBitmap32 work;
    work.SetResampler(std::make_unique<TDraftResampler>());
    bool gif = false;
    if (image->AnimatedGIF())
        gif = Layer.GetPreviewGifBitmap(work) && !work.Empty();
    if (!gif && Layer.Bitmap())
        work.Assign(*Layer.Bitmap());
    // Both sizes must be positive because the new height is divided by size.X. A bitmap 640 pixels
    // wide on a layer of 320 by 180 gets 640 / 320 * 180 = 360 rows.
    const TFloatPoint size = Layer.LocationSize();
    if (work.Empty() || size.X <= 0 || size.Y <= 0)
        return;
    // The layer's own shape first, then the file's turn, then the row's height.
    ResizeBitmap32(&work, work.Width(),
                   std::max(1, int32_t(std::nearbyint(double(work.Width()) / size.X * size.Y))), false);
    // Turned before the last scaling, so that 34 pixels are the height of the turned picture. -90
    // and 270 are the same turn.
    if (angle == 90)
        work.Rotate90();
    else if (angle == 180)
        work.Rotate180();
    else if (angle == 270 || angle == -90)
        work.Rotate270();
    // A 640 by 360 picture becomes Trunc(34 / 360 * 640) = 60 by 34; the lower bound of 1 keeps a
    // very narrow one from losing its width.
    ResizeBitmap32(&work, std::max(1, int32_t(Trunc(34.0 / work.Height() * work.Width()))), 34, true);
    if (TBitmap32 *preview = Track.BitmapPreview())
        preview->Assign(work);
}

TVisibleLayers::TVisibleLayers(TVisibleLayersHost &Host)
    : FHost(Host), FMainThread(std::this_thread::get_id())
{
}

void TVisibleLayers::VyqUpdateVisibleLayer(int64_t T, int64_t &PrevTime, int64_t &NextTime)
{
    bool idle = false;
    // A flag rather than a mutex: a call nested inside a running pass returns, where locking a
    // second time could hang.
    if (!FVyqUpdateVisibleLayerLock.compare_exchange_strong(idle, true))
        return;
    struct TRelease {
        std::atomic<bool> &Lock;
        ~TRelease() { Lock = false; }
    } release{FVyqUpdateVisibleLayerLock};

    const bool onMain = std::this_thread::get_id() == FMainThread;
    const bool playing = FHost.PreviewPlaying();
    if (!playing && onMain)
        FHost.ShowVideoLayersAt(T);
    TVisibleLayerPassInput in = FHost.LayerPassInput();
    in.LayerLock = &CS_UpdateLayer;
    VisibleLayerPass(in, T, PrevTime, NextTime);
    // While playing the compositor repaints.
    if (!FHost.PreviewPlaying()) {
        const TRankedLock lock(CS_UpdateLayer, TLockRank::UpdateLayer);
        FHost.InvalidateLayerView();
    }
}

void TVisibleLayers::VyqUpdateVisibleLayer(int64_t T)
{
    int64_t prev = FVyqPrevTime, next = FVyqNextTime;
    VyqUpdateVisibleLayer(T, prev, next);
    FVyqPrevTime = prev;
    FVyqNextTime = next;
}

void TVisibleLayers::RequestTime(int64_t T)
{
    // Strict on both sides: in a window of 1000 to 3000 a request for 2000 returns, and one for
    // 3000 gets a pass. After ResetWindow no time lies between -1 and -1.
    if (T > FVyqPrevTime && T < FVyqNextTime)
        return;
    FVyqUpdateVisibleLayerTime = T;
    if (OnRequest)
        OnRequest();
}

void TVisibleLayers::ResetWindow()
{
    FVyqPrevTime = -1;
    FVyqNextTime = -1;
    FVyqUpdateVisibleLayerTimeOld = -1;
}

TVyqUpdateVisibleLayerTherad_::TVyqUpdateVisibleLayerTherad_(TVisibleLayers &Layers, TVisibleLayersHost &Host)
    : TThread(true), FLayers(Layers), FHost(Host)
{
    SetPriority(tpLower);
    FLayers.OnRequest = [this] { Wake(); };
}

TVyqUpdateVisibleLayerTherad_::~TVyqUpdateVisibleLayerTherad_()
{
    // Unhooked first, so later requests no longer reach this object. Execute uses its members and
    // has to end before they are destroyed.
    FLayers.OnRequest = nullptr;
    Stop();
    if (Started() && !Finished())
        WaitFor();
}

void TVyqUpdateVisibleLayerTherad_::Pause_()
{
    FPaused = true;
}

void TVyqUpdateVisibleLayerTherad_::Resume_()
{
    FPaused = false;
    Wake();
}

void TVyqUpdateVisibleLayerTherad_::Stop()
{
    FStop = true;
    Terminate();
    Wake();
}

void TVyqUpdateVisibleLayerTherad_::Wake()
{
    {
        // Set under the lock Sleep waits with; otherwise a wake between Sleep's test and its wait
        // would be lost.
        std::lock_guard lock(FWakeLock);
        FWoken = true;
    }
    FWakeCond.notify_all();
}

void TVyqUpdateVisibleLayerTherad_::Sleep(std::chrono::milliseconds Bound)
{
    std::unique_lock lock(FWakeLock);
    FWakeCond.wait_for(lock, Bound, [this] { return FWoken || FStop.load(); });
    FWoken = false;
}

void TVyqUpdateVisibleLayerTherad_::Execute()
{
    using namespace std::chrono_literals;
    bool failing = false; // a pass that keeps failing is told once
    while (!FStop) {
        try {
            if (FPaused) {
                Sleep(250ms);
                continue;
            }
            const bool playing = FHost.PreviewPlaying();
            if (playing)
                FHost.UpdateVideoLayerPlayers();
            // Requests made since the last round merge: after 100, 200 and 300 just 300 is shown.
            const int64_t wanted = FLayers.FVyqUpdateVisibleLayerTime;
            if (wanted != FLayers.FVyqUpdateVisibleLayerTimeOld) {
                // Marked first: a time asked for during the pass gets a pass of its own.
                FLayers.FVyqUpdateVisibleLayerTimeOld = wanted;
                Synchronize([this, wanted] { FLayers.VyqUpdateVisibleLayer(wanted); });
                ++FPasses;
                std::this_thread::sleep_for(1ms);
            } else {
                // While nothing plays only a new time brings work; the bound is a safety net.
                Sleep(playing ? 10ms : 250ms);
            }
            failing = false;
        } catch (...) {
            if (!failing)
                LogSwallowedException("TVyqUpdateVisibleLayerTherad_.Execute");
            failing = true;
            // The pause keeps a round that goes on failing from spinning.
            if (!FStop)
                Sleep(10ms);
        }
    }
}

} // namespace postcard
