#include "src/render/ThreadOpenGLRender.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/gr32/Transforms.h"
#include "platform/vcl/ExtCtrls.h"
#include "src/effects/RenderOpenGL.h"
#include "src/foundation/AppLog.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr uint32_t GL_LINEAR_MIPMAP_NEAREST_ = 9985;
constexpr uint32_t GL_LINEAR_MIPMAP_LINEAR_ = 9987;
// A requester's stop flag is nobody's to signal: waits look at it this often. The thread's own
// answers and Stop wake the waits at once.
constexpr auto kStopLook = std::chrono::milliseconds(10);
// After a failed pass the thread waits this long before it tries the request again.
constexpr auto kRetryPause = std::chrono::milliseconds(10);

void LogInfo(const QString &Line)
{
    if (AppLog != nullptr)
        AppLog->LogI(Line);
}

std::shared_ptr<const TBitmap32> AsSharedPicture(std::shared_ptr<TBitmap32> Picture)
{
    Picture->SetDrawMode(dmOpaque);
    // Edge pixels repeat outwards, as the context's clamped texture does.
    auto linear = std::make_unique<TLinearResampler>();
    linear->SetPixelAccessMode(pamUnsafe);
    Picture->SetResampler(std::move(linear));
    return Picture;
}
} // namespace

TThreadOpenGLRender::TThreadOpenGLRender(TPanel *APanel)
    : TThread(false), FScreenHandle(APanel != nullptr ? APanel->Handle() : nullptr),
      fBmp32(std::make_unique<TBitmap32>()), FOwnFrame(std::make_unique<TBitmap32>()), FResult(fBmp32.get())
{
}

TThreadOpenGLRender::TThreadOpenGLRender(TOffscreen)
    : TThread(false), FOffscreen(true), fBmp32(std::make_unique<TBitmap32>()),
      FOwnFrame(std::make_unique<TBitmap32>()), FResult(fBmp32.get())
{
}

TThreadOpenGLRender::~TThreadOpenGLRender()
{
    Stop();
    // A start still queued for the main loop would run on a freed object.
    RemoveQueuedEvents(this);
    if (Started()) {
        Terminate();
        WaitFor();
    }
}

void TThreadOpenGLRender::Stop()
{
    {
        std::lock_guard<std::mutex> g(FLock);
        FStop = true;
    }
    FWake.notify_all();
    FDone.notify_all();
}

bool TThreadOpenGLRender::Pending()
{
    std::lock_guard<std::mutex> g(FLock);
    return mPaint;
}

bool TThreadOpenGLRender::WaitNotBusy(std::unique_lock<std::mutex> &Lock, const std::atomic<bool> &AStop)
{
    while (FBusy) {
        if (AStop || FStop)
            return false;
        FDone.wait_for(Lock, kStopLook);
    }
    return !AStop && !FStop;
}

std::shared_ptr<const TBitmap32> TThreadOpenGLRender::SharedPicture(const TBitmap32 &Picture)
{
    auto copy = std::make_shared<TBitmap32>();
    copy->Assign(Picture);
    return AsSharedPicture(std::move(copy));
}

std::shared_ptr<const TBitmap32> TThreadOpenGLRender::SharedPicture(TBitmap32 &&Picture)
{
    TBitmap32 pixels;
    pixels.ExchangeStorage(Picture);
    // The settings copied while Picture holds no pixels; then the pixels themselves handed over.
    auto shared = std::make_shared<TBitmap32>();
    shared->Assign(Picture);
    shared->ExchangeStorage(pixels);
    return AsSharedPicture(std::move(shared));
}

bool TThreadOpenGLRender::Paint(const TPanZoomRequest &Request, const TBitmap32 *Picture,
                                const std::atomic<bool> &AStop)
{
    // A new picture is copied outside the lock: nobody else sees it until it is handed over.
    if (Picture == nullptr)
        return PaintShared(Request, nullptr, AStop);
    return PaintShared(
        Request, Picture->Empty() ? std::make_shared<const TBitmap32>() : SharedPicture(*Picture), AStop);
}

bool TThreadOpenGLRender::PaintShared(const TPanZoomRequest &Request,
                                      std::shared_ptr<const TBitmap32> Picture,
                                      const std::atomic<bool> &AStop)
{
    const bool given = Picture != nullptr;
    std::shared_ptr<const TBitmap32> fresh = given && !Picture->Empty() ? std::move(Picture) : nullptr;
    std::unique_lock<std::mutex> lock(FLock);
    // A request that a stopped requester left in the thread's hands is finished first.
    if (!WaitNotBusy(lock, AStop))
        return false;
    if (Request.Width <= 0 || Request.Height <= 0 || (given ? !fresh : !FSource || FSource->Empty())) {
        LogInfo(QStringLiteral("TThreadOpenGLRender.Paint: no picture or no size"));
        return false;
    }
    if (fresh) {
        FSource = std::move(fresh);
        mLoadTexture = true;
    }
    FRequest = Request;
    mPaint = true;
    FWake.notify_all();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitTimeoutMs);
    while (mPaint) {
        if (AStop || FStop) {
            // Not taken yet: withdrawn. Taken: the thread finishes it, and the next Paint waits for that.
            if (!FBusy)
                mPaint = false;
            return false;
        }
        if (!FBusy && std::chrono::steady_clock::now() >= deadline) {
            // The thread has not come for it: drawn here into the requester's own frame. A new
            // picture stays to be uploaded.
            mPaint = false;
            if (!FLateLogged) {
                FLateLogged = true;
                LogInfo(QStringLiteral(
                    "TThreadOpenGLRender.Paint: the render thread did not answer, the frame is "
                    "drawn without it"));
            }
            const std::shared_ptr<const TBitmap32> source = FSource;
            lock.unlock();
            compose::DrawPanZoomFrame(*source, Request.CurRectPanZoom, Request.Width, Request.Height,
                                      *FOwnFrame);
            FResult = FOwnFrame.get();
            return true;
        }
        FDone.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + kStopLook));
    }
    FResult = fBmp32.get();
    return true;
}

void TThreadOpenGLRender::CreateRenderer()
{
    FRenderOpenGL = std::make_unique<TRenderOpenGL>();
    FRenderOpenGL->DoubleBuffered = false;
    if (FScreenHandle != nullptr || FOffscreen)
        FRenderOpenGL->CreateRenderContext(FScreenHandle, false);
    FHasOpenGL = FRenderOpenGL->HasContext();
    if (!FHasOpenGL)
        LogInfo(
            QStringLiteral("TThreadOpenGLRender: no OpenGL context, pan-zoom frames are drawn without it"));
}

bool TThreadOpenGLRender::PaintOpenGL(const TBitmap32 &Source, const TPanZoomRequest &Request,
                                      bool LoadTexture)
{
    TRenderOpenGL &r = *FRenderOpenGL;
    TMipmapMode mode = tmmOnMipmap;
    switch (Request.FilterMode) {
    case fmOff:
        mode = tmmOffMipmap;
        break;
    case fmBiLine:
        r.MinFilter = GL_LINEAR_MIPMAP_NEAREST_;
        break;
    case fmThreeLine:
        r.MinFilter = GL_LINEAR_MIPMAP_LINEAR_;
        break;
    }
    if (LoadTexture || !FTextureReady)
        FTextureReady = r.SetSrcFrameTexture(Source, mode);
    if (!FTextureReady)
        return false;
    r.mX = Request.X;
    r.mY = Request.Y;
    r.mWidth = Request.Width;
    r.mHeight = Request.Height;
    r.ResizeGL(Rect(Request.X, Request.Y, Request.X + Request.Width, Request.Y + Request.Height));
    r.DrawFrame(Request.CurRectPanZoom);
    r.DrawCurrentBitmap(*fBmp32);
    return true;
}

bool TThreadOpenGLRender::ServeNext()
{
    TPanZoomRequest request;
    std::shared_ptr<const TBitmap32> source;
    bool load = false;
    {
        std::unique_lock<std::mutex> lock(FLock);
        FWake.wait(lock, [this] { return FStop || mPaint.load(); });
        if (FStop)
            return false;
        FBusy = true;
        request = FRequest;
        source = FSource;
        load = mLoadTexture;
        mLoadTexture = false;
    }
    try {
        // Without a context, or when the picture cannot go into one, the processor draws the frame.
        if (!FHasOpenGL || !PaintOpenGL(*source, request, load))
            compose::DrawPanZoomFrame(*source, request.CurRectPanZoom, request.Width, request.Height,
                                      *fBmp32);
    } catch (...) {
        source.reset();
        {
            std::lock_guard<std::mutex> g(FLock);
            FBusy = false;
            if (load)
                mLoadTexture = true;
        }
        FDone.notify_all();
        throw;
    }
    // The requester may look at who holds the picture as soon as it is answered.
    source.reset();
    {
        std::lock_guard<std::mutex> g(FLock);
        FBusy = false;
        mPaint = false;
    }
    FDone.notify_all();
    return true;
}

void TThreadOpenGLRender::Execute()
{
    while (!FStop && !Terminated()) {
        try {
            if (!FRenderOpenGL)
                CreateRenderer();
            if (!ServeNext())
                break;
        } catch (...) {
            // The request stays set and is tried again; a requester past its time-out draws it itself.
            LogInfo(QStringLiteral("TThreadOpenGLRender.Execute exception"));
            std::unique_lock<std::mutex> lock(FLock);
            FWake.wait_for(lock, kRetryPause, [this] { return FStop.load(); });
        }
    }
    if (FRenderOpenGL) {
        FRenderOpenGL->ReleaseRenderContext(false);
        FRenderOpenGL.reset();
    }
}
