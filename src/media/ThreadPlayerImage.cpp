/*
 * Turns clock ticks into delivered frames through two loops. The timing loop fires FOnTick, works
 * out the next frame time and hands it over with Request, which sets PTSHook and FHook. The hook
 * loop serves that flag in Round: it draws into FBmp32 on the GPU, with the CPU painter or by
 * plain scaling, copies the result to the player's FBitmap and calls DeliverFrame. Pictures are
 * guarded by CS_Hook and then CS, in that order; flags are atomics whose changes are signalled
 * through FLock and FWake. FOpenLoadFlag must be up before WaitRoundEnd is called, or another
 * round may start.
 */
#include "src/media/ThreadPlayerImage.h"
#include "platform/rtl/MainThread.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "src/effects/RenderOpenGL.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{
constexpr uint32_t GL_LINEAR_MIPMAP_NEAREST_ = 0x2701;
constexpr uint32_t GL_LINEAR_MIPMAP_LINEAR_ = 0x2703;

using rtl::OnMainThread;

bool Playing(TPlayState S)
{
    return S == psPlay || S == psResume;
}
} // namespace

// The cast keeps the low 32 bits, so the value wraps after about 49.7 days. Only differences
// between two readings mean anything.
uint32_t SteadyTickCount()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ---- Frame hook thread ----

TThreadPlayerImageHook::TThreadPlayerImageHook(TPlayerImage *Player) : TThread(true), FPlayer(Player)
{
    FBmp32 = std::make_unique<TBitmap32>();
    FBmp32->SetResampler(std::make_unique<TDraftResampler>());
    FRenderOpenGL = std::make_unique<TRenderOpenGL>();
    // The bitmap and the renderer must exist before this call, since the new thread uses both in
    // its first rounds.
    Start();
    FReCreateOpenGLContext = true;
}

// Joins the thread before the members go, because Execute uses the bitmap, the renderer and the
// lock until its last line.
TThreadPlayerImageHook::~TThreadPlayerImageHook()
{
    Stop();
    Terminate();
    WaitFor();
}

void TThreadPlayerImageHook::Stop()
{
    {
        // The flag changes under FLock so that a waiter cannot test it, miss the notification and
        // then sleep through its whole timeout.
        std::lock_guard<std::mutex> g(FLock);
        FStop = true;
    }
    FWake.notify_all();
}

// Holds one request, not a queue: a second call before the round takes the first replaces its
// time. PTSHook is written before FHook, so a round that sees the flag also sees the new time.
void TThreadPlayerImageHook::Request(int64_t APTS)
{
    {
        std::lock_guard<std::mutex> g(FLock);
        PTSHook = APTS;
        FHook = true;
    }
    FWake.notify_all();
}

void TThreadPlayerImageHook::Wake()
{
    {
        // The empty locked section is deliberate. Flags such as FOpenLoadFlag are changed without
        // FLock; passing through the lock ensures that a waiter is either asleep and gets the
        // notification, or has yet to test the flags.
        std::lock_guard<std::mutex> g(FLock);
    }
    FWake.notify_all();
}

// Sleeps up to Ms, cut short only by a stop, an open or a flag that rises during the wait. If
// FHook is already true on entry the full time passes; if it turns true after 3 ms, the wait ends
// then.
void TThreadPlayerImageHook::Idle(int32_t Ms)
{
    std::unique_lock<std::mutex> l(FLock);
    // Requests already standing when the round could not serve them do not wake the loop at once.
    const bool hook = FHook, texture = ReCreateFrameTexture, context = FReCreateOpenGLContext;
    FWake.wait_for(l, std::chrono::milliseconds(Ms), [&] {
        return FStop || FPlayer->FOpenLoadFlag || (FHook && !hook) || (ReCreateFrameTexture && !texture) ||
               (FReCreateOpenGLContext && !context);
    });
}

void TThreadPlayerImageHook::WaitRoundEnd()
{
    // The hook thread must not wait here for itself: its own round could not end until the two
    // seconds ran out.
    if (!Started() || CurrentThread() == this)
        return;
    // The count is read before the mark. If the current round ends and another begins between the
    // two reads, the count differs and the loop below ends at once instead of waiting for the
    // wrong round.
    const uint64_t round = FRounds;
    if (!FInRound)
        return;
    Wake();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (FInRound && FRounds == round && !Finished() && std::chrono::steady_clock::now() < until) {
        // The round may wait for the main thread.
        if (OnMainThread()) {
            CheckSynchronize(2);
            continue;
        }
        std::unique_lock<std::mutex> l(FLock);
        FRoundEnded.wait_for(l, std::chrono::milliseconds(2), [&] { return !FInRound || FRounds != round; });
    }
}

void TThreadPlayerImageHook::CreateContext()
{
    // Cleared before the attempt, so a request raised during it is kept. A failed attempt leaves
    // the flag down, which is what lets Round fall back to the CPU painter.
    FReCreateOpenGLContext = false;
    TPlayClip *c = FPlayer->Clip();
    if (c && c->IsPhotoPanZoom() && !FRenderOpenGL->HasContext()) {
        FRenderOpenGL->CreateRenderContext(FPlayer->FScreenHandlePZ, false);
        if (FRenderOpenGL->HasContext())
            FRenderOpenGL->Init();
    }
}

void TThreadPlayerImageHook::ResizeOutput()
{
    // The pan-zoom window is an off-screen drawable: only the viewport follows the output size.
    const TRenderOpenGL &r = *FRenderOpenGL;
    FRenderOpenGL->ResizeGL(Rect(r.mX, r.mY, r.mX + r.mWidth, r.mY + r.mHeight));
}

// Publishes the drawn picture as the player's current one. CS_Hook is taken before CS, as in
// PlainFrame; code that takes them the other way round could deadlock with this thread.
void TThreadPlayerImageHook::CopyFrameToBitmap()
{
    try {
        FPlayer->CS_Hook.Enter();
        if (FBmp32) {
            FPlayer->CS.Enter();
            FPlayer->FBitmap->Assign(*FBmp32);
            FPlayer->CS.Leave();
        } else {
            FPlayer->FBitmap->Assign(*FPlayer->BestBitmap());
        }
        FPlayer->CS_Hook.Leave();
    } catch (...) {
        LogSwallowedException("TThreadPlayerImageHook.CopyFrameToBitmap");
    }
}

namespace
{

// Scope guard for a critical section: the lock is released on early returns and exceptions too,
// which PanZoomApply relies on when it returns from inside its locked block.
struct THold {
    TCriticalSection &C;
    explicit THold(TCriticalSection &X) : C(X) { C.Enter(); }
    ~THold() { C.Leave(); }
    THold(const THold &) = delete;
    THold &operator=(const THold &) = delete;
};

} // namespace

void TThreadPlayerImageHook::FireVideoHook()
{
    FPlayer->DeliverFrame(PTSHook);
}

// Prepares the GPU path for a new picture: picks the mipmap mode from the clip's filter, uploads
// the picture and records in FTextureReady whether that worked. Round draws on the GPU only while
// that flag is true.
void TThreadPlayerImageHook::UploadTexture()
{
    ReCreateFrameTexture = false;
    // Gives a context that could not be made earlier another try before the upload.
    if (!FRenderOpenGL->HasContext())
        CreateContext();
    TPlayClip *c = FPlayer->Clip();
    FPlayer->CS_Hook.Enter();
    FMode = tmmGluMipmap;
    if (c) {
        switch (c->PanZoomInfo.FilterMode) {
        case fmOff:
            FMode = tmmOffMipmap;
            break;
        case fmBiLine:
            FRenderOpenGL->MinFilter = GL_LINEAR_MIPMAP_NEAREST_;
            break;
        case fmThreeLine:
            FRenderOpenGL->MinFilter = GL_LINEAR_MIPMAP_LINEAR_;
            break;
        }
    }
    // An animated GIF has to be moved to the frame for PTSHook first, or the texture would show
    // whichever frame was prepared last.
    if (FPlayer->FAnimatedGIF)
        FPlayer->PrepareGifFrameAt(PTSHook);
    FTextureReady = FRenderOpenGL->SetSrcFrameTexture(*FPlayer->BestBitmap(), FMode);
    FPlayer->CS_Hook.Leave();
    // Raises a request of its own, so the next round draws the new texture even if the timing
    // thread is paused.
    FHook = true;
    ResizeOutput();
}

// Draws the clip's window at APTS into FBmp32. The window is in fractions of the picture, and {0,
// 0, 1, 1} is the whole of it, used when the painter has no WindowAt. Without a clip, or when the
// clip has no photo pan-zoom, FBmp32 keeps its earlier content.
void TThreadPlayerImageHook::PanZoomApply(int64_t APTS)
{
    TPlayClip *c = FPlayer->Clip();
    if (!c)
        return;
    const TPanZoomPainter &painter = FPlayer->PanZoomPainter;
    {
        // The editor rewrites the clip's motion under this lock while frames are drawn.
        THold hold(FPlayer->CS_Hook);
        if (!c->IsPhotoPanZoom())
            return;
        fCurRectPanZoom = painter.WindowAt ? painter.WindowAt(*c, APTS) : TFloatRect{0, 0, 1, 1};
    }
    if (FRenderOpenGL->HasContext()) {
        ResizeOutput();
        FRenderOpenGL->DrawFrame(fCurRectPanZoom);
        if (TBitmap32 *out = FRenderOpenGL->GetCurrentBitmap32())
            FBmp32->Assign(*out);
    } else if (painter.Draw) {
        THold hold(FPlayer->CS_Hook);
        const TBitmap32 &source = FPlayer->FAnimatedGIF ? *FPlayer->FBitmapOrig : *FPlayer->BestBitmap();
        int32_t w = FRenderOpenGL->mWidth, h = FRenderOpenGL->mHeight;
        // With no output size set, the window is drawn at source scale: a 1920x1080 picture with a
        // window of 0.5 by 0.5 gives 960x540. The lower bound of 1 keeps a very thin window from
        // giving an empty bitmap.
        if (w <= 0 || h <= 0) {
            w = std::max(1, int32_t(std::lround(source.Width() * double(fCurRectPanZoom.Width()))));
            h = std::max(1, int32_t(std::lround(source.Height() * double(fCurRectPanZoom.Height()))));
        }
        painter.Draw(source, fCurRectPanZoom, w, h, *FBmp32);
    }
    // Rotation comes before the flips, and the order matters: a quarter turn followed by a
    // horizontal flip is not the same picture as the flip followed by the turn.
    if (FPlayer->ApplyForceSysEffects) {
        int32_t a = 0;
        bool fh = false, fv = false;
        c->GetAngleRotate(a, fh, fv);
        if (a == 90)
            FBmp32->Rotate90();
        else if (a == 180)
            FBmp32->Rotate180();
        else if (a == 270 || a == -90)
            FBmp32->Rotate270();
        if (fh)
            FBmp32->FlipHorz();
        if (fv)
            FBmp32->FlipVert();
    }
}

// Serves a request without pan-zoom. FFilterHeight below 1 means no scaling; otherwise the picture
// is scaled to that height with the width from ScaledWidth. The request is taken first, so without
// a video handler it is simply dropped.
void TThreadPlayerImageHook::PlainFrame()
{
    FHook = false;
    if (!FPlayer->FVideoHookEvent)
        return;
    const int32_t h = FPlayer->FFilterHeight;
    if (h < 1) {
        if (FPlayer->FAnimatedGIF) {
            FPlayer->CS_Hook.Enter();
            FPlayer->PrepareGifFrameAt(PTSHook);
            FBmp32->Assign(*FPlayer->FBitmapOrig);
            FPlayer->CS_Hook.Leave();
        }
        CopyFrameToBitmap();
    } else {
        if (FPlayer->FBitmapOrig->Empty())
            return;
        const int32_t w = FPlayer->ScaledWidth(h);
        if (FPlayer->FAnimatedGIF) {
            FPlayer->CS_Hook.Enter();
            FPlayer->CS.Enter();
            FPlayer->PrepareGifFrameAt(PTSHook);
            FBmp32->Assign(*FPlayer->FBitmapOrig);
            FPlayer->CS.Leave();
            FPlayer->CS_Hook.Leave();
            ResizeBitmap32(FBmp32.get(), w, h, true);
            // A GIF is prepared, scaled and published on each request because its picture changes
            // with time. A still is rescaled only when FBmp32 does not already have the wanted
            // size.
            CopyFrameToBitmap();
        } else if (FBmp32->Width() != w || FBmp32->Height() != h) {
            FPlayer->CS_Hook.Enter();
            FPlayer->CS.Enter();
            FBmp32->Assign(*FPlayer->BestBitmap());
            if (!FBmp32->Empty())
                ResizeBitmap32(FBmp32.get(), w, h, true);
            FPlayer->CS.Leave();
            FPlayer->CS_Hook.Leave();
        }
    }
    FireVideoHook();
}

// One pass of the hook loop, with at most one kind of work done in it. The order of the tests
// matters: context first, then texture, then drawing, since each needs the one before. The first
// two return without idling, so the next round goes straight on.
void TThreadPlayerImageHook::Round()
{
    TPlayerImage &pl = *FPlayer;
    if (!FRenderOpenGL)
        FRenderOpenGL = std::make_unique<TRenderOpenGL>();
    if (pl.FPlayState == psStop) {
        Idle(50);
        return;
    }
    const bool opening = pl.FOpenLoadFlag;
    TPlayClip *c = pl.Clip();
    bool photoPZ = false, panZoom = false;
    if (c) {
        // The clip's motion settings are copied out under the lock that guards edits to them, so
        // the decisions below rest on one consistent pair.
        THold hold(pl.CS_Hook);
        photoPZ = c->IsPhotoPanZoom();
        panZoom = c->PanZoomInfo.Apply;
    }
    if (FReCreateOpenGLContext && pl.FScreenHandlePZ && !pl.FIsTitle) {
        CreateContext();
        if (!pl.FBitmapOrig->Empty())
            FHook = true;
        return;
    }
    if (!pl.FIsTitle && !opening && ReCreateFrameTexture && pl.FScreenHandlePZ && !pl.FBitmapOrig->Empty()) {
        UploadTexture();
        return;
    }
    // Without a pan-zoom window, or when no context could be made on it, the window is drawn on the CPU.
    const bool gpu = FRenderOpenGL->HasContext() && HasTexture();
    // While a pan-zoom window exists and its context is still to be tried, the CPU painter holds
    // back, so the first frames do not switch from one renderer to the other.
    const bool cpu = !FRenderOpenGL->HasContext() && (!pl.FScreenHandlePZ || !FReCreateOpenGLContext) &&
                     pl.PanZoomPainter.Draw;
    if (!pl.FIsTitle && FHook && (gpu || cpu) && !pl.FBitmapOrig->Empty() && photoPZ) {
        FHook = false;
        if (pl.FVideoHookEvent) {
            if (pl.FAnimatedGIF) {
                pl.CS_Hook.Enter();
                pl.PrepareGifFrameAt(PTSHook);
                if (gpu)
                    FRenderOpenGL->SetSrcFrameTexture(*pl.FBitmapOrig, FMode);
                pl.CS_Hook.Leave();
            }
            PanZoomApply(PTSHook);
            CopyFrameToBitmap();
            // Drawing takes time, so the state is looked at again: a stop or an open that came
            // meanwhile must not be followed by a frame of the old item.
            if (pl.FPlayState != psStop && !pl.FOpenLoadFlag)
                FireVideoHook();
        }
        Idle(1);
        return;
    }
    // A request can still stand here when pan-zoom is on but could not be drawn above. For a still
    // it is left set for a later round.
    if (opening || !FHook || !c || panZoom) {
        if (!opening && FHook && pl.FAnimatedGIF) {
            FHook = false;
            if (pl.FVideoHookEvent)
                CopyFrameToBitmap();
        } else {
            Idle(pl.FPlayState == psPause ? 50 : 10);
        }
        return;
    }
    PlainFrame();
    Idle(1);
}

void TThreadPlayerImageHook::Execute()
{
    while (!FStop) {
        if (FPlayer->FOpenLoadFlag) {
            // The item is being replaced: no round reads it meanwhile.
            std::unique_lock<std::mutex> l(FLock);
            FWake.wait_for(l, std::chrono::milliseconds(10),
                           [this] { return FStop || !FPlayer->FOpenLoadFlag; });
            continue;
        }
        // The mark goes up before the flag is looked at again. In the opposite order an open could
        // raise its flag and find no round marked just before this one started reading the item.
        FInRound = true;
        try {
            // Looked at again once the round is marked, as the open looks at the mark once flagged.
            if (!FPlayer->FOpenLoadFlag)
                Round();
        } catch (...) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("TThreadPlayerImageHook.Execute exception"));
            Idle(10);
        }
        {
            // Mark and count change together under FLock, so WaitRoundEnd cannot miss the end. The
            // count also tells it that a round has ended when the next has already set the mark
            // again.
            std::lock_guard<std::mutex> g(FLock);
            FInRound = false;
            ++FRounds;
        }
        FRoundEnded.notify_all();
    }
    // Done here and not in the destructor, because an OpenGL context is current on one thread, and
    // this is the thread that made it.
    if (FRenderOpenGL)
        FRenderOpenGL->ReleaseRenderContext(false);
}

// ---- Timing thread ----

TThreadPlayerImage::TThreadPlayerImage(TPlayerImage *Player, TTickCountFunc TickCount)
    : TThread(true), FPlayer(Player), FTickCount(std::move(TickCount))
{
    FThreadPlayerImageHook = std::make_unique<TThreadPlayerImageHook>(Player);
}

// The timing thread is joined before the hook object is freed, since its loop uses that object
// directly. A thread that was never started has nothing to join.
TThreadPlayerImage::~TThreadPlayerImage()
{
    Stop();
    if (Started()) {
        Terminate();
        WaitFor();
    }
    FThreadPlayerImageHook.reset();
}

void TThreadPlayerImage::Run()
{
    // Restarts the clock so that time spent paused is not counted as playback. Setting PTSHook one
    // frame back makes a request due on the first tick: at position 0 with 40000 microsecond
    // frames it becomes -40000.
    FOldTime = FTickCount();
    FThreadPlayerImageHook->PTSHook = FPlayer->CurrentPTS() - std::llround(FPlayer->FDurFrame);
    FThreadPlayerImageHook->FHook = false;
    {
        std::lock_guard<std::mutex> g(FLock);
        FPause = false;
    }
    FWake.notify_all();
}

void TThreadPlayerImage::Stop()
{
    {
        std::lock_guard<std::mutex> g(FLock);
        FStop = true;
    }
    FWake.notify_all();
    FThreadPlayerImageHook->Stop();
}

void TThreadPlayerImage::Idle(int32_t Ms)
{
    std::unique_lock<std::mutex> l(FLock);
    FWake.wait_for(l, std::chrono::milliseconds(Ms), [this] { return FStop.load(); });
}

void TThreadPlayerImage::Execute()
{
    bool requested = false;
    while (!FStop) {
        try {
            if ((FPause || !Playing(FPlayer->FPlayState)) && !FStop) {
                std::unique_lock<std::mutex> l(FLock);
                FWake.wait_for(l, std::chrono::milliseconds(10), [this] { return FStop || !FPause; });
                continue;
            }
            if (FStop)
                break;
            // Read once and stored as the old time at the end of the pass, so time spent in the
            // handlers counts towards the next tick. An old reading of 4294967294 and a new one of
            // 3 give 5 ms.
            const uint32_t now = FTickCount();
            // Unsigned 32-bit difference: a wrap of the tick counter still gives the right step.
            const uint32_t elapsed = now - FOldTime;
            // Too short a step leaves FOldTime alone, so the milliseconds add up until Interval is
            // reached. After a due frame the next pass skips this test once.
            if (elapsed < uint32_t(Interval) && !requested) {
                if (!FPause)
                    Idle(1);
                continue;
            }
            if (FOnTick) {
                FTickTime = elapsed;
                const int64_t tick = FTickTime;
                // Synchronize holds this thread until the main thread has run the handler, so the
                // main thread has to keep serving its queue while it waits for this thread.
                if (FTriggerEventInMainThread && !OnMainThread())
                    Synchronize([this, tick] { FOnTick(this, tick); });
                else
                    FOnTick(this, tick);
                const double durFrame = FPlayer->FDurFrame;
                const int64_t t = FPlayer->FPTS + FTickTime * 1000;
                APTS_MS = t / 1000;
                // Layers are updated only when the time leaves the range between the two stored
                // times, which spares the work on the ticks in between.
                if (FPlayer->FLayersAnimation &&
                    (APTS_MS < FPlayer->FVyqPrevTime || APTS_MS > FPlayer->FVyqNextTime)) {
                    const int64_t ms = APTS_MS;
                    if (FTriggerEventInMainThread && !OnMainThread())
                        Synchronize([this, ms] { FPlayer->UpdateTemplateLayers(ms); });
                    else
                        FPlayer->UpdateTemplateLayers(ms);
                }
                TThreadPlayerImageHook &hook = *FThreadPlayerImageHook;
                // Due once the position is within half a frame of the last requested time and the
                // hook has taken that request. With 40000 microsecond frames and PTSHook at
                // 120000, that is when t passes 100000.
                if (t + durFrame / 2 > double(hook.PTSHook) && !hook.FHook) {
                    // Start of the frame after the current one: position 100000 with 40000
                    // microsecond frames is frame 2, starting at 80000, so 120000 is requested.
                    const int64_t f =
                        int64_t(std::trunc(std::trunc(double(FPlayer->CurrentPTS()) / durFrame) * durFrame)) +
                        std::llround(durFrame);
                    // The handlers above may have paused or stopped playback, so the state is
                    // checked again before the request.
                    if (Playing(FPlayer->FPlayState) && !FStop)
                        hook.Request(f);
                    requested = true;
                } else {
                    requested = false;
                }
            }
            FOldTime = now;
            Idle(1);
        } catch (...) {
            if (AppLog)
                AppLog->LogE(QStringLiteral("TThreadPlayerImage.Execute exception"));
            Idle(10);
        }
    }
}
