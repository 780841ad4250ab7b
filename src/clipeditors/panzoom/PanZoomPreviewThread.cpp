/*
 * Decodes the still pictures at the start and end targets on a worker thread and hands them to
 * callbacks through Synchronize. The setters store a target under FLock and wake Execute, which
 * copies the pending targets, decodes without the lock and then records each one as handled. Only
 * the latest target of each side is kept, so values overwritten during a decode are skipped.
 * DecodePanZoomFrameAt opens a decoder of its own for each picture, and RenderRotatedFrame
 * corrects the proportions and turns the result. Stop must come before the wait for the thread's
 * end, as the destructor does it.
 */
#include "src/clipeditors/panzoom/PanZoomPreviewThread.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/rtl/SysUtils.h"
#include "src/compose/FramePlacement.h"
#include "src/foundation/BitmapOps.h"
#include "src/media/DecoderCustom.h"
#include "src/media/DecoderFactory.h"

#include <algorithm>
#include <chrono>

namespace
{

// Frames a failed seek may still give when the file is decoded from its start instead.
constexpr int32_t NearTargetFrames = 10;

} // namespace

// Seeks to one frame before Time and decodes forward until a frame reaches it. The first decoded
// frame is kept as a fallback in case the stream ends earlier. Frame is replaced only when a
// picture was copied, so a file that gives none leaves the previous bitmap in place.
bool DecodePanZoomFrameAt(const TPanZoomDecoderFactory &Factory, const QString &FileName, int64_t Time,
                          std::unique_ptr<TBitmap32> &Frame)
{
    std::unique_ptr<TDecoderCustom> D = Factory ? Factory(FileName) : CreateDecoderForFile(FileName);
    if (!D)
        return false;
    bool result = false;
    try {
        if (D->LoadFile(FileName) && D->FirstVideoStreamIndex() >= 0) {
            const TVideoStreamInfo info = GetDecoderVideoStreamInfo(D.get(), nullptr);
            // The frame duration in microseconds: a rate of 25/1 gives 40000. Without a usable
            // rate 1000 is taken.
            const double fd = info.FrameRate.num > 0 && info.FrameRate.den > 0
                                  ? 1000000.0 * info.FrameRate.den / info.FrameRate.num
                                  : 1000.0;
            // A time past the end would match no frame, so the last one is aimed at instead.
            if (info.DurationScaled > 0 && Time > info.DurationScaled)
                Time = info.DurationScaled;
            const int64_t pos = std::max<int64_t>(0, Time - int64_t(fd));
            bool fromStart = false;
            bool have = false;
            if (Time > 0 && !D->Seek(pos, {sfBackward})) {
                // Showing the first frame here would pass for the wanted one: walk up to it instead.
                D->CloseFile();
                if (!D->LoadFile(FileName))
                    return false;
                fromStart = true;
            } else if (pos > 0) {
                have = D->Decode(-1);
                // When nothing decodes at the target, the seek is repeated 10 and then 20 frames
                // further back, each followed by one decode.
                for (int32_t k = 1; !have && k <= 2; ++k) {
                    D->Seek(std::max<int64_t>(0, pos - int64_t(fd * 10 * k)), {sfBackward});
                    have = D->Decode(-1);
                }
            }
            if (!have)
                have = D->Decode(-1);
            auto out = std::make_unique<TBitmap32>();
            bool first = true;
            bool nearTarget = false;
            while (have) {
                const int64_t t = D->FrameInfo().PTS;
                // The first frame less than one frame duration before Time, or any later one, ends
                // the walk. For Time 1000000 and a duration of 40000, a PTS of 960000 goes on and
                // 1000000 hits.
                const bool hit = Time < 1 || fd > double(Time - t);
                const bool near = fromStart && double(t) >= double(Time) - fd * NearTargetFrames;
                // Other frames are decoded but not copied, which spares the conversion on a long
                // walk. Near frames overwrite one another, so the last of them remains if the
                // stream ends before a hit.
                if (first || hit || near) {
                    if (D->CopyToBitmap(*out) && !out->Empty()) {
                        result = true;
                        nearTarget = nearTarget || hit || near;
                    }
                    first = false;
                }
                if (hit)
                    break;
                have = D->Decode(-1);
            }
            // After a walk from the file's start the fallback is the opening picture, so only a
            // hit or a frame within NearTargetFrames counts as success.
            if (fromStart)
                result = result && nearTarget;
            if (result)
                Frame = std::move(out);
        }
        D->CloseFile();
    } catch (const std::exception &) {
        LogSwallowedException("DecodePanZoomFrameAt", FileName);
        result = false;
    }
    return result;
}

// The callbacks may be empty and are then skipped; an empty Factory makes the decode fall back to
// CreateDecoderForFile.
TUpdatePreviewTherad::TUpdatePreviewTherad(const TPanZoomPreviewSource &Source, TFrameReady OnFrame,
                                           TFrameFailed OnFailed, TPanZoomDecoderFactory Factory)
    : TThread(false), FSource(Source), FOnFrame(std::move(OnFrame)), FOnFailed(std::move(OnFailed)),
      FFactory(std::move(Factory))
{
}

TUpdatePreviewTherad::~TUpdatePreviewTherad()
{
    // Execute uses the members, so it must have ended before they are destroyed. The exception is
    // caught because one leaving a destructor would end the program.
    Stop();
    try {
        WaitFor();
    } catch (const std::exception &) {
        LogSwallowedException("TUpdatePreviewTherad.Destroy", FSource.VideoFile);
    }
}

void TUpdatePreviewTherad::SetSeekPTSStart(int64_t PTS)
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FSeekPTSStart = PTS;
    }
    // Notified after the lock is released, so the woken thread does not run straight into a held
    // mutex.
    FWake.notify_one();
}

void TUpdatePreviewTherad::SetSeekPTSEnd(int64_t PTS)
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FSeekPTSEnd = PTS;
    }
    FWake.notify_one();
}

int64_t TUpdatePreviewTherad::SeekPTSStart() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FSeekPTSStart;
}

int64_t TUpdatePreviewTherad::SeekPTSEnd() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FSeekPTSEnd;
}

// The last start target dealt with, which includes targets that failed; it does not prove that a
// picture was delivered.
int64_t TUpdatePreviewTherad::CurPTSStart() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FCurPTSStart;
}

int64_t TUpdatePreviewTherad::CurPTSEnd() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FCurPTSEnd;
}

void TUpdatePreviewTherad::Stop()
{
    {
        // Set under the lock that the wait in Execute uses, so the wake-up cannot fall between its
        // test and its sleep. This call only asks for the end and does not wait for it.
        const std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
    }
    Terminate();
    FWake.notify_all();
}

void TUpdatePreviewTherad::Pause_()
{
    const std::lock_guard<std::mutex> lock(FLock);
    FPaused = true;
}

void TUpdatePreviewTherad::Resume_()
{
    const std::lock_guard<std::mutex> lock(FLock);
    FPaused = false;
}

bool TUpdatePreviewTherad::RenderRotatedFrame(int64_t PTS)
{
    if (!DecodePanZoomFrameAt(FFactory, FSource.VideoFile, PTS, FBmp32))
        return false;
    const TPoint dar = FSource.DAR;
    // The width stays and the height follows the ratio: 1440 wide at 16:9 becomes 810 high. This
    // comes before the turn, because a quarter turn swaps the sides.
    if (dar.X != 0 && dar.Y != 0 && dar.X != dar.Y) {
        const int32_t w = FBmp32->Width();
        ResizeBitmap32(FBmp32.get(), w, int32_t(Round(double(w) / dar.X * dar.Y)), false);
    }
    compose::TurnQuarter(*FBmp32, FSource.Angle);
    return true;
}

void TUpdatePreviewTherad::Execute()
{
    for (;;) {
        int64_t start = -1;
        int64_t end = -1;
        {
            std::unique_lock<std::mutex> lock(FLock);
            const auto pending = [&] {
                return (FSeekPTSStart >= 0 && FSeekPTSStart != FCurPTSStart) ||
                       (FSeekPTSEnd >= 0 && FSeekPTSEnd != FCurPTSEnd);
            };
            // The wait also ends after 50 ms. If nothing is pending then, both targets stay at -1
            // and the pass does no work.
            FWake.wait_for(lock, std::chrono::milliseconds(50), [&] { return FStop || pending(); });
            if (FStop)
                break;
            if (FSeekPTSStart >= 0 && FSeekPTSStart != FCurPTSStart)
                start = FSeekPTSStart;
            if (FSeekPTSEnd >= 0 && FSeekPTSEnd != FCurPTSEnd)
                end = FSeekPTSEnd;
        }
        // The start still first; a target written meanwhile is caught in the next pass.
        for (const bool isStart : {true, false}) {
            const int64_t pts = isStart ? start : end;
            if (pts < 0)
                continue;
            try {
                const bool ok = RenderRotatedFrame(pts);
                // The lambda uses locals and FBmp32 by reference, which relies on Synchronize
                // returning only after it has run; the worker does not draw into the bitmap
                // meanwhile.
                Synchronize([&] {
                    {
                        // FStop is tested here again because a stop may have come during the
                        // decode. The lock ends with this block, so a callback can call the
                        // setters without deadlocking on FLock.
                        const std::lock_guard<std::mutex> lock(FLock);
                        if (FStop)
                            return;
                    }
                    if (ok && FOnFrame)
                        FOnFrame(isStart, *FBmp32);
                    else if (!ok && FOnFailed)
                        FOnFailed(isStart, pts);
                });
            } catch (const std::exception &) {
                LogSwallowedException("TUpdatePreviewTherad.Execute", FSource.VideoFile);
            }
            // Recorded after a failure or an exception too, or the same target would stay pending
            // and be decoded again without end. The decoded pts is stored, not the current target:
            // if 2000000 was decoded while 3000000 was set, the two differ and the next pass takes
            // 3000000.
            const std::lock_guard<std::mutex> lock(FLock);
            (isStart ? FCurPTSStart : FCurPTSEnd) = pts;
            // Leaves only the inner loop; the test after the wait then ends the outer one.
            if (FStop)
                break;
        }
    }
}
