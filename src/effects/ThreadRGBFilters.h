#pragma once
// Worker thread with an OpenGL context of its own that runs the noise-reduction and sharpening
// filters as fragment programs over one 32-bit frame at a time. A caller copies the frame into
// fBmp32, sets the parameters, then the request flags, and waits (WaitRequestsDone) until the
// thread has cleared every flag; the filtered frame is then in fBmp32.
#include "platform/rtl/Types.h"
#include "platform/vcl/SyncObjs.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Messages.h"
#include "src/effects/RenderOpenGL.h"

#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class TBitmap32;
class TShader;

class TThreadRGBFilters : public TThread
{
public:
    // Starts running at once.
    explicit TThreadRGBFilters(HWND ScreenHandle);
    // Stops the loop and waits for it; the thread frees its GL objects on its own way out.
    ~TThreadRGBFilters() override;

    void Stop();
    // Blocks until every request flag is cleared (true), or until Timeout ms passed or the thread
    // ended (false). Also wakes the thread, so a request just made starts without delay.
    bool WaitRequestsDone(uint32_t Timeout);
    // The OpenGL version string once the context exists; empty while there is none.
    QString GLVersion() const;

    HWND FScreenHandle = nullptr;
    std::atomic<bool> FStop{false};
    std::unique_ptr<TBitmap32> fBmp32;
    TCriticalSection CS_Free;
    std::unique_ptr<TShader> fBilateralShader;
    std::unique_ptr<TShader> fAdaptiveMedianShader;
    std::unique_ptr<TShader> fGaussianShader;
    std::unique_ptr<TShader> fConvolutionShader;
    std::unique_ptr<TShader> fUnsharpMaskingShader;
    std::unique_ptr<TRenderOpenGL> FRenderOpenGL;
    TMipmapMode fMipmapMode = tmmOffMipmap;
    std::atomic<bool> FReCreateOpenGLContext{false};

    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    float fSpatialSigma = 0;
    float fColorSigma = 0;
    int32_t fNoiseRadius = 0;
    int32_t fSharpenRadius = 0;
    float fThreshold = 0.02f;
    float fStrength = 0.5f;
    int32_t fmaxWindowSize = 0;
    int32_t fTypeCoreConvolution = 0;
    TPoint fDirection{1, 0};

    std::atomic<bool> mAplyBilateral{false};
    std::atomic<bool> mAplyAdapdiveMedian{false};
    std::atomic<bool> mAplyGaussian{false};
    std::atomic<bool> mAplyConvolution{false};
    std::atomic<bool> mAplyUnsharpMasking{false};
    // Set when the thread cleared a request it did not serve (no context, an unbuildable program, a
    // pass that failed); the caller clears it before it hands over a frame.
    std::atomic<bool> fUnserved{false};

protected:
    void Execute() override;

private:
    enum TFilter { fBilateral, fAdaptiveMedian, fGaussian, fConvolution, fUnsharpMasking, FilterCount };

    std::atomic<bool> &Request(int Filter);
    std::unique_ptr<TShader> &Program(int Filter);
    bool AnyRequest();
    // A filter runs when it is requested and its program exists.
    bool Runs(int Filter);
    void Pass();
    void BuildPrograms();
    void BuildProgram(int Filter);
    // Clears the requests no program will ever serve (no GPU, unbuildable program).
    void DropUnservable();
    void ClearRequest(int Filter);
    void FilterFrame();
    using TFilterSet = std::array<bool, FilterCount>;
    bool FilterOffScreen(int32_t W, int32_t H, const TFilterSet &Run);
    void FilterFallback(int32_t W, int32_t H, const TFilterSet &Run);
    uint32_t MakeTarget(uint32_t &Fbo, int32_t W, int32_t H, const void *Pixels);
    void DeleteTargets();
    void SetupViewport(int32_t W, int32_t H);
    void SetUniforms(int Filter, int32_t W, int32_t H);
    void DrawQuad();
    void ReadBackFrame(TBitmap32 &Bitmap, int32_t W, int32_t H);
    bool UploadFrameTexture(const TBitmap32 &Bitmap, int32_t W, int32_t H);
    void FreeGL();
    void Idle();

    std::unique_ptr<TImageOut> fOutImage;
    uint32_t TextureRGB = 0;
    uint32_t FBO1 = 0;
    uint32_t FBO2 = 0;
    uint32_t TextureTMP1 = 0;
    uint32_t TextureTMP2 = 0;
    int32_t fTexWidth = 0;
    int32_t FTexHeight = 0;

    mutable std::mutex FVersionLock;
    QString fGLVersion;
    std::array<bool, FilterCount> FUnbuildable{};
    std::atomic<bool> FNoGPU{false};
    // Wakes the loop early (a request, a stop) and tells waiters that flags were cleared.
    std::mutex FWakeLock;
    std::condition_variable FWake;
    bool FKicked = false;
    std::mutex FDoneLock;
    std::condition_variable FDone;
};
