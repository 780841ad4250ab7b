/*
 * Runs a thread that draws one bitmap through OpenGL on request. RequestPaint raises FPaint, the
 * loop in Execute uploads FBmp32, draws the window fCurRectPanZoom and writes the result back into
 * FBmp32, and WaitPainted tells the requester when that is done. FBmp32 is thus both source and
 * result, so it has to be filled before RequestPaint and left alone until the paint has ended.
 * Context work stays on this thread, and nothing is painted without a pan-zoom window.
 */
#include "src/media/ThreadPlayerNewRender.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "src/effects/RenderOpenGL.h"
#include "src/foundation/AppLog.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerCustom.h"

#include <chrono>

namespace
{
constexpr uint32_t kLinearMipmapNearest = 0x2701;
constexpr uint32_t kLinearMipmapLinear = 0x2703;
} // namespace

TThreadPlayerNewRender::TThreadPlayerNewRender(TPlayerCustom *APlayer, HWND AScreenHandle,
                                               HWND AScreenHandlePZ)
    : TThread(true), FPlayer(APlayer), FScreenHandle(AScreenHandle), FScreenHandlePZ(AScreenHandlePZ)
{
    FBmp32 = std::make_unique<TBitmap32>();
    FBmp32->SetResampler(std::make_unique<TDraftResampler>());
    FRenderOpenGL = std::make_unique<TRenderOpenGL>();
    FReCreateOpenGLContext = true;
    // Comes last because the loop reads the handles, the bitmap and the context flag as soon as it
    // runs.
    Start();
}

TThreadPlayerNewRender::~TThreadPlayerNewRender()
{
    Stop();
    Terminate();
    WaitFor();
    // Cleared only after the join, as PaintFrame reads the player while the thread lives.
    FPlayer = nullptr;
}

void TThreadPlayerNewRender::Stop()
{
    {
        std::lock_guard<std::mutex> g(FLock);
        FStop = true;
    }
    FWake.notify_all();
    // Also releases a caller blocked in WaitPainted, which would otherwise sit out its timeout.
    FDone.notify_all();
}

void TThreadPlayerNewRender::CreateContext()
{
    // Lowered before the attempt, so a failure is not retried in a tight loop; the flag has to be
    // raised again for another try.
    FReCreateOpenGLContext = false;
    if (!FRenderOpenGL->HasContext()) {
        FRenderOpenGL->CreateRenderContext(FScreenHandlePZ, false);
        if (FRenderOpenGL->HasContext())
            FRenderOpenGL->Init();
    }
}

// FPaint is a flag and not a count: two calls before the loop gets to it give one paint.
void TThreadPlayerNewRender::RequestPaint()
{
    {
        std::lock_guard<std::mutex> g(FLock);
        FPaint = true;
    }
    FWake.notify_all();
}

// True means no paint is outstanding, so it returns at once if none was requested. A stop ends the
// wait early, but the answer is still false if the paint was not done.
bool TThreadPlayerNewRender::WaitPainted(uint32_t TimeoutMs)
{
    std::unique_lock<std::mutex> l(FLock);
    return FDone.wait_for(l, std::chrono::milliseconds(TimeoutMs), [this] { return !FPaint || FStop; }) &&
           !FPaint;
}

void TThreadPlayerNewRender::Idle(int32_t Ms)
{
    std::unique_lock<std::mutex> l(FLock);
    // A request that cannot be served yet (no frame, no context) must not wake the loop at once.
    const bool pending = FPaint;
    FWake.wait_for(l, std::chrono::milliseconds(Ms),
                   [this, pending] { return FStop || (FPaint && !pending) || FReCreateOpenGLContext; });
}

// Carries out one paint. FPaint is lowered only at the end, so an early return or an exception
// keeps the request standing and WaitPainted waiting.
void TThreadPlayerNewRender::PaintFrame()
{
    TMipmapMode mode = tmmOnMipmap;
    if (TPlayClip *clip = FPlayer ? AsPlayClip(FPlayer->VideoItem()) : nullptr) {
        switch (clip->PanZoomInfo.FilterMode) {
        case fmOff:
            mode = tmmOffMipmap;
            break;
        case fmBiLine:
            FRenderOpenGL->MinFilter = kLinearMipmapNearest;
            break;
        case fmThreeLine:
            FRenderOpenGL->MinFilter = kLinearMipmapLinear;
            break;
        }
    }
    // A failed upload leaves the request standing for the next round.
    if (!FRenderOpenGL->SetSrcFrameTexture(*FBmp32, mode))
        return;
    const TPoint outSize{FRenderOpenGL->mWidth, FRenderOpenGL->mHeight};
    if (outSize.X != fOldWindowSize.X || outSize.Y != fOldWindowSize.Y) {
        // The drawable is off screen; the window follows the output size only once per change.
        fOldWindowSize = outSize;
        ++WindowResizeCount;
    }
    const TRenderOpenGL &r = *FRenderOpenGL;
    FRenderOpenGL->ResizeGL(Rect(r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight));
    FRenderOpenGL->DrawFrame(fCurRectPanZoom);
    // The drawn picture replaces its source. Painting again without refilling FBmp32 would apply
    // the window to the already zoomed picture. If no bitmap comes back, the source stays and the
    // paint still counts as done.
    if (TBitmap32 *out = FRenderOpenGL->GetCurrentBitmap32()) {
        FBmp32->Assign(*out);
        FBmp32->ResetAlpha();
    }
    {
        // Lowered under FLock so that WaitPainted cannot test the flag, miss the notification and
        // sleep on.
        std::lock_guard<std::mutex> g(FLock);
        FPaint = false;
    }
    FDone.notify_all();
}

void TThreadPlayerNewRender::Execute()
{
    while (!FStop) {
        try {
            if (!FRenderOpenGL)
                FRenderOpenGL = std::make_unique<TRenderOpenGL>();
            // The context comes before any painting, and this branch does not idle, so a waiting
            // request is served on the next pass.
            if (FReCreateOpenGLContext && FScreenHandlePZ) {
                CreateContext();
            } else if (FPaint && FScreenHandlePZ && !FBmp32->Empty() && FRenderOpenGL->HasContext()) {
                PaintFrame();
                Idle(1);
            } else {
                Idle(10);
            }
        } catch (...) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("TThreadPlayerNewRender.Execute exception"));
            Idle(10);
        }
    }
    // The context is released by the thread that used it, before the destructor's join returns.
    if (FRenderOpenGL)
        FRenderOpenGL->ReleaseRenderContext(false);
}
