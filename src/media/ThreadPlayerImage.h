#pragma once
// The two worker threads of TPlayerImage: the timing thread advances the position from a tick
// clock and requests frames one frame ahead; the frame hook thread (owned by the timing thread)
// produces them, drawing the pan-zoom motion of photo clips through its own OpenGL context, or with
// the player's painter on the CPU when there is no pan-zoom window or no context.
#include "platform/gr32/GR32.h"
#include "platform/vcl/Thread.h"
#include "src/effects/RenderOpenGL.h"
#include "src/media/PlayerCustom.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
class TPlayerImage;
class TRenderOpenGL;

// Milliseconds of a free-running 32-bit tick counter.
using TTickCountFunc = std::function<uint32_t()>;
uint32_t SteadyTickCount();

class TThreadPlayerImageHook final : public TThread
{
public:
    explicit TThreadPlayerImageHook(TPlayerImage *Player);
    ~TThreadPlayerImageHook() override;

    void Stop();
    // Asks for the frame at APTS (microseconds) and wakes the thread.
    void Request(int64_t APTS);
    void Wake();
    // Waits (bounded, serving the main thread's queue there) until a round that runs ends; the
    // player's open flag keeps new rounds from starting.
    void WaitRoundEnd();
    void PanZoomApply(int64_t APTS);
    void CreateContext();
    void ResizeOutput();
    void CopyFrameToBitmap();
    void FireVideoHook();

    TPlayerImage *FPlayer = nullptr;
    std::atomic<int64_t> PTSHook{0};
    std::atomic<bool> FStop{false};
    std::atomic<bool> FHook{false};
    std::unique_ptr<TBitmap32> FBmp32;
    std::atomic<bool> FReCreateOpenGLContext{false};
    std::unique_ptr<TRenderOpenGL> FRenderOpenGL;
    std::atomic<bool> ReCreateFrameTexture{false};
    TFloatRect fCurRectPanZoom{0, 0, 1, 1};
    int32_t FCurGifIdx = 0;

protected:
    void Execute() override;

private:
    void Round();
    void Idle(int32_t Ms);
    void UploadTexture();
    void PlainFrame();
    bool HasTexture() const { return FTextureReady; }

    TMipmapMode FMode = tmmGluMipmap;
    bool FTextureReady = false;
    std::mutex FLock;
    std::condition_variable FWake;
    // A round reads the player's item; the count moves on at the end of each.
    std::atomic<bool> FInRound{false};
    std::atomic<uint64_t> FRounds{0};
    std::condition_variable FRoundEnded;
};

class TThreadPlayerImage final : public TThread
{
public:
    // Created suspended and paused, with its hook thread already running.
    explicit TThreadPlayerImage(TPlayerImage *Player, TTickCountFunc TickCount = SteadyTickCount);
    // Stops both threads and joins them.
    ~TThreadPlayerImage() override;

    void Run();
    void Pause() { FPause = true; }
    void Stop();
    bool Paused() const { return FPause; }
    void SetOnTick(TPositionEvent Value) { FOnTick = std::move(Value); }
    TThreadPlayerImageHook *Hook() const { return FThreadPlayerImageHook.get(); }

    TPlayerImage *FPlayer = nullptr;
    std::atomic<uint32_t> FOldTime{0};
    std::atomic<bool> FPause{true};
    std::atomic<bool> FStop{false};
    int64_t FTickTime = 0;
    std::atomic<bool> FTriggerEventInMainThread{false};
    int64_t APTS_MS = 0;
    int32_t Interval = 5;

protected:
    void Execute() override;

private:
    void Idle(int32_t Ms);

    TTickCountFunc FTickCount;
    TPositionEvent FOnTick;
    std::unique_ptr<TThreadPlayerImageHook> FThreadPlayerImageHook;
    std::mutex FLock;
    std::condition_variable FWake;
};
