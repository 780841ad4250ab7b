#pragma once
// TThreadOpenGLRender: a worker thread that owns one OpenGL context and draws the pan-zoom frames of
// the photo clips of one bank. A context works only on the thread that made it current, and the
// photo clips ask for their frames from their own decoders' threads, so each bank has one of these.
//
// A requester (one at a time) calls Paint: it hands over the source rectangle, the output size and,
// for a clip's first frame or each frame of an animated GIF, a new picture, then waits for the frame.
// Where no context can be made, the thread draws the rectangle with the processor; when the thread
// has not taken a request within WaitTimeoutMs, the requester draws it so itself. Either way the
// requester never waits for ever: its stop flag and the thread's own end its wait at once.
#include "platform/gr32/GR32.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Messages.h"
#include "src/compose/FramePlacement.h"
#include "src/project/layers/ItemMotion.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class TBitmap32;
class TPanel;
class TRenderOpenGL;

// One frame of a pan-zoom motion.
struct TPanZoomRequest {
    // The part of the picture to show, in fractions of its width and height.
    TFloatRect CurRectPanZoom{0, 0, 1, 1};
    // The viewport; the frame is Width x Height.
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    TFilterMode FilterMode = fmThreeLine;
};

class TThreadOpenGLRender final : public TThread
{
public:
    // The context is made on the panel's window by the thread itself; without a panel every frame is
    // drawn with the processor. Created running: the thread starts when the creating code returns to
    // the main loop (or at Start).
    explicit TThreadOpenGLRender(TPanel *APanel);
    // A context on an offscreen surface, needing no window.
    enum TOffscreen { Offscreen };
    explicit TThreadOpenGLRender(TOffscreen);
    // Stops the loop and joins it (the context is released on the thread), then frees the pictures.
    ~TThreadOpenGLRender() override;

    // Ends the loop, unserved requests included; a requester waiting in Paint returns false. Any thread.
    void Stop();

    // Draws Request's rectangle of the picture into Frame(). Picture: the new picture (copied), or null
    // to go on with the last one. Returns false, drawing nothing, when Stop or the thread's own stop
    // flag is set before the frame is ready, and when there is no picture or the size is not above 0.
    bool Paint(const TPanZoomRequest &Request, const TBitmap32 *Picture, const std::atomic<bool> &AStop);
    // As Paint, with the new picture shared instead of copied: one SharedPicture made, never written
    // again by anyone. A still's picture is then held once, not once more by the thread.
    bool PaintShared(const TPanZoomRequest &Request, std::shared_ptr<const TBitmap32> Picture,
                     const std::atomic<bool> &AStop);
    // A copy of Picture with the draw mode and sampling the thread's drawing without a context needs.
    static std::shared_ptr<const TBitmap32> SharedPicture(const TBitmap32 &Picture);
    // The same, taking Picture's pixels instead of copying them: Picture is left empty.
    static std::shared_ptr<const TBitmap32> SharedPicture(TBitmap32 &&Picture);
    // The frame of the last Paint that returned true; the requester's until its next Paint.
    TBitmap32 &Frame() { return *FResult; }

    // Whether the thread has made its context; false before its first pass and where OpenGL is missing.
    bool HasOpenGL() const { return FHasOpenGL.load(); }
    // A request is waiting to be served (for a requester's stop check and tests).
    bool Pending();

    // How long a requester waits for the thread to take its request before drawing the frame itself.
    uint32_t WaitTimeoutMs = 2000;

protected:
    void Execute() override;

private:
    // Makes the renderer and its context on this thread.
    void CreateRenderer();
    // Waits for a request, takes it and serves it; false when the loop is to end.
    bool ServeNext();
    // Draws the taken request of Source with the context; false when the texture cannot be uploaded.
    bool PaintOpenGL(const TBitmap32 &Source, const TPanZoomRequest &Request, bool LoadTexture);
    // Waits until no request is in the thread's hands; false on a stop.
    bool WaitNotBusy(std::unique_lock<std::mutex> &Lock, const std::atomic<bool> &AStop);

    // The panel's window, taken in the creating thread.
    HWND FScreenHandle = nullptr;
    bool FOffscreen = false;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FHasOpenGL{false};
    // The thread's frame, written only while it holds a request; the requester's own frame, drawn
    // when the thread did not answer; the one the last good Paint filled (the requester's).
    std::unique_ptr<TBitmap32> fBmp32;
    std::unique_ptr<TBitmap32> FOwnFrame;
    TBitmap32 *FResult = nullptr;
    // Made, used and freed on the thread only.
    std::unique_ptr<TRenderOpenGL> FRenderOpenGL;
    bool FTextureReady = false;

    // The hand-over. mPaint: a request waits or is being served; FBusy: the thread holds it, so
    // fBmp32 is the thread's. The flags change under FLock, which the waits use; they are atomic
    // too, so that what one side wrote before setting a flag is seen by the side that reads it
    // (the request and picture by the thread, the frame by the requester) whatever the wait took.
    // The clip's picture is never written once handed over: both sides only read it.
    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FDone;
    std::shared_ptr<const TBitmap32> FSource;
    TPanZoomRequest FRequest;
    std::atomic<bool> mPaint{false};
    std::atomic<bool> mLoadTexture{false};
    std::atomic<bool> FBusy{false};
    bool FLateLogged = false;
};
