#pragma once
// TThreadPlayerNewRender: owns the OpenGL context that draws the pan-zoom motion of video clips for
// TPlayerNew. The player's video hook fills FBmp32, fCurRectPanZoom and the renderer's output
// rectangle, then calls RequestPaint and WaitPainted; the thread draws the rectangle's part of the
// frame at the output size and reads the picture back into FBmp32.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Messages.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class TBitmap32;
class TPlayerCustom;
class TRenderOpenGL;

class TThreadPlayerNewRender final : public TThread
{
public:
    // Takes the two windows from the caller; starts at once.
    TThreadPlayerNewRender(TPlayerCustom *APlayer, HWND AScreenHandle, HWND AScreenHandlePZ);
    // Stops the loop and joins it; the context is released on the thread itself.
    ~TThreadPlayerNewRender() override;

    void Stop();
    void CreateContext();
    // Sets FPaint and wakes the thread.
    void RequestPaint();
    // Waits until the thread cleared FPaint (true) or the time-out passed or the thread stopped.
    bool WaitPainted(uint32_t TimeoutMs);
    // Called by the pan-zoom window owner: a resize of the window to the output size.
    TPoint OldWindowSize() const { return fOldWindowSize; }

    TPlayerCustom *FPlayer = nullptr;
    HWND FScreenHandle = nullptr;
    HWND FScreenHandlePZ = nullptr;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FPaint{false};
    std::unique_ptr<TBitmap32> FBmp32;
    std::atomic<bool> FReCreateOpenGLContext{false};
    std::unique_ptr<TRenderOpenGL> FRenderOpenGL;
    TFloatRect fCurRectPanZoom{0, 0, 1, 1};
    // Counts window resizes, so that callers can see a resize happens once per size change.
    std::atomic<int32_t> WindowResizeCount{0};

protected:
    void Execute() override;

private:
    void PaintFrame();
    // Sleeps up to Ms, waking early on a request or a stop.
    void Idle(int32_t Ms);

    TPoint fOldWindowSize{0, 0};
    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FDone;
};
