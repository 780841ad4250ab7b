/*
 * Filters a bitmap in place with OpenGL fragment shaders on one worker thread, which creates, uses
 * and frees the GL context itself. A caller fills the bitmap and the parameters, sets request
 * flags, and may then block in WaitRequestsDone until the flags are clear. Each turn of the
 * thread's loop takes the next step still missing: render object, context, shader programs, then
 * the frame. The requested filters run in index order, each on the result of the one before,
 * through two off-screen targets or, failing those, the window's own drawable. A request that
 * cannot be served is cleared too, with fUnserved set, so a cleared flag alone does not prove that
 * the frame was filtered.
 */
#include "src/effects/ThreadRGBFilters.h"

#include "platform/gl/WGL.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Windows.h"
#include "src/effects/GLExtensions.h"
#include "src/effects/Shader.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"

#include <QFileInfo>
#include <chrono>
#include <cstring>

namespace
{
// Relies on the fixed-function matrices and texture coordinates, so it works only with what
// SetupViewport and DrawQuad supply.
const char *const kVertexSource = R"(#version 130
void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

// Colour distances are measured in 8-bit levels, the unit of the range sigma callers pass.
const char *const kBilateralSource = R"(#version 130
uniform sampler2D uTexture;
uniform vec2 uTextureSize;
uniform float uSigmaSpatial;
uniform float uSigmaRange;
uniform int uKernelRadius;
float g(float x, float s) { return exp(-(x * x) / (2.0 * s * s)); }
void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec2 texel = 1.0 / uTextureSize;
    vec4 centre = texture2D(uTexture, tc);
    vec4 sum = vec4(0.0);
    float wsum = 0.0;
    for (int j = -uKernelRadius; j <= uKernelRadius; ++j) {
        for (int i = -uKernelRadius; i <= uKernelRadius; ++i) {
            vec2 at = tc + vec2(float(i), float(j)) * texel;
            if (at.x < 0.0 || at.y < 0.0 || at.x > 1.0 || at.y > 1.0)
                continue;
            vec4 s = texture2D(uTexture, at);
            float w = g(length(vec2(float(i), float(j))), uSigmaSpatial) *
                      g(length((s.rgb - centre.rgb) * 255.0), uSigmaRange);
            sum += s * w;
            wsum += w;
        }
    }
    gl_FragColor = sum / wsum;
}
)";

// The 3 x 3 median: a wider window never wins, since the median of a window always lies within
// its minimum and maximum.
const char *const kAdaptiveMedianSource = R"(#version 130
uniform sampler2D uTexture;
uniform vec2 uTextureSize;
uniform int uMaxWindowSize;
void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec2 texel = 1.0 / uTextureSize;
    vec4 centre = texture2D(uTexture, tc);
    vec3 v[9];
    int n = 0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 at = tc + vec2(float(i), float(j)) * texel;
            bool outside = at.x < 0.0 || at.y < 0.0 || at.x > 1.0 || at.y > 1.0;
            v[n] = outside ? centre.rgb : texture2D(uTexture, at).rgb;
            ++n;
        }
    }
    for (int a = 1; a < 9; ++a) {
        for (int b = a; b > 0; --b) {
            vec3 lo = min(v[b - 1], v[b]);
            vec3 hi = max(v[b - 1], v[b]);
            v[b - 1] = lo;
            v[b] = hi;
        }
    }
    gl_FragColor = vec4(v[4], centre.a);
}
)";

// Blurs along uDirection only, so one run with direction (1, 0) smooths rows and leaves columns
// alone. The sigma is half the radius: radius 4 gives sigma 2, and the outermost sample weighs
// exp(-2), about 0.14 of the centre. Samples off the picture are skipped, and dividing by the
// weights actually used keeps the borders from darkening.
const char *const kGaussianSource = R"(#version 130
uniform sampler2D uTexture;
uniform vec2 uTextureSize;
uniform vec2 uDirection;
uniform int uRadius;
void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec2 texel = 1.0 / uTextureSize;
    int r = clamp(uRadius, 1, 5);
    float s = float(r) / 2.0;
    vec4 sum = vec4(0.0);
    float wsum = 0.0;
    for (int k = -r; k <= r; ++k) {
        vec2 at = tc + float(k) * uDirection * texel;
        if (at.x < 0.0 || at.y < 0.0 || at.x > 1.0 || at.y > 1.0)
            continue;
        float w = exp(-float(k * k) / (2.0 * s * s)) / (6.28318530718 * s * s);
        sum += texture2D(uTexture, at) * w;
        wsum += w;
    }
    gl_FragColor = sum / wsum;
}
)";

// Five 3 x 3 kernels stored row by row; uTypeCore picks one, so kernel 2 starts at element 18. The
// weights of each kernel add up to 1, which leaves flat areas unchanged. That is why a neighbour
// off the picture is replaced by the centre pixel and not skipped: dropping its weight would shift
// the brightness at the borders.
const char *const kConvolutionSource = R"(#version 130
uniform sampler2D uTexture;
uniform vec2 uTextureSize;
uniform int uTypeCore;
const float kCores[45] = float[45](
    1.0, -2.0, 1.0, -2.0, 5.0, -2.0, 1.0, -2.0, 1.0,
    0.0, -1.0, 0.0, -1.0, 5.0, -1.0, 0.0, -1.0, 0.0,
    -1.0, 0.0, -1.0, 0.0, 5.0, 0.0, -1.0, 0.0, -1.0,
    -1.0, -1.0, -1.0, -1.0, 9.0, -1.0, -1.0, -1.0, -1.0,
    -1.0, -2.0, -1.0, -2.0, 13.0, -2.0, -1.0, -2.0, -1.0);
void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec2 texel = 1.0 / uTextureSize;
    vec4 centre = texture2D(uTexture, tc);
    int core = clamp(uTypeCore, 0, 4) * 9;
    vec4 sum = vec4(0.0);
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 at = tc + vec2(float(i), float(j)) * texel;
            bool outside = at.x < 0.0 || at.y < 0.0 || at.x > 1.0 || at.y > 1.0;
            vec4 s = outside ? centre : texture2D(uTexture, at);
            sum += s * kCores[core + (j + 1) * 3 + (i + 1)];
        }
    }
    gl_FragColor = clamp(sum, 0.0, 1.0);
}
)";

// Adds back the difference between a pixel and its Gaussian mean, with the radius as sigma. A grey
// of 0.5 over a mean of 0.4 with strength 2 becomes 0.7. The threshold is compared with the length
// of the RGB difference on the 0..1 scale, here about 0.17, not in 8-bit levels. The window is
// square, so radius 3 already costs 49 texture reads per pixel.
const char *const kUnsharpMaskingSource = R"(#version 130
uniform sampler2D uTexture;
uniform vec2 uTextureSize;
uniform float uStrength;
uniform int uRadius;
uniform float uThreshold;
void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec2 texel = 1.0 / uTextureSize;
    vec4 centre = texture2D(uTexture, tc);
    int r = max(uRadius, 1);
    vec3 sum = vec3(0.0);
    float wsum = 0.0;
    for (int y = -r; y <= r; ++y) {
        for (int x = -r; x <= r; ++x) {
            vec2 at = tc + vec2(float(x), float(y)) * texel;
            if (at.x < 0.0 || at.y < 0.0 || at.x > 1.0 || at.y > 1.0)
                continue;
            float w = exp(-float(x * x + y * y) / (2.0 * float(r * r)));
            sum += texture2D(uTexture, at).rgb * w;
            wsum += w;
        }
    }
    vec3 mask = centre.rgb - sum / wsum;
    vec3 rgb = centre.rgb;
    if (length(mask) > uThreshold)
        rgb += mask * uStrength;
    gl_FragColor = clamp(vec4(rgb, centre.a), 0.0, 1.0);
}
)";

// One row per filter: the name used in the log, the shader file relative to ProgramFolder, and the
// built-in source used when the files are not there.
struct TFilterInfo {
    const char *Name;
    const char *FragmentFile;
    const char *FragmentSource;
};

// Indexed directly by filter number, so the rows must stay in the order of the fBilateral ...
// constants; a swapped row would build the wrong shader for a request.
const TFilterInfo kFilters[] = {
    {"bilateral", "Shaders/fBilateral.txt", kBilateralSource},
    {"adaptive median", "Shaders/fAdaptiveMedian.txt", kAdaptiveMedianSource},
    {"Gaussian", "Shaders/fGaussian.txt", kGaussianSource},
    {"convolution", "Shaders/fConvolution.txt", kConvolutionSource},
    {"unsharp masking", "Shaders/fUnsharpMasking.txt", kUnsharpMaskingSource},
};

// Used for both upload and read-back. Changing it in one place only would swap red and blue.
constexpr uint32_t kGLBGRA = 0x80E1;
constexpr uint32_t kGLClampToEdge = 0x812F;
constexpr uint32_t kFramebuffer = 0x8D40;
constexpr uint32_t kColorAttachment0 = 0x8CE0;
constexpr uint32_t kFramebufferComplete = 0x8CD5;
constexpr uint32_t kTexture0 = 0x84C0;

using applog::LogE;

// The entry points are function pointers that can be null, and the off-screen path needs all five
// of them.
bool HaveFramebufferCalls()
{
    using namespace GLExt;
    return glGenFramebuffersEXT && glBindFramebufferEXT && glFramebufferTexture2DEXT &&
           glCheckFramebufferStatusEXT && glDeleteFramebuffersEXT;
}

// Does nothing when the call is absent, so FilterFallback can select the window's drawable without
// checking first.
void BindFramebuffer(uint32_t Fbo)
{
    if (GLExt::glBindFramebufferEXT)
        GLExt::glBindFramebufferEXT(kFramebuffer, Fbo);
}

// The shaders sample unit 0, so a texture must be bound with that unit active.
void ActiveTexture0()
{
    if (GLExt::glActiveTextureARB)
        GLExt::glActiveTextureARB(kTexture0);
}

// Creates a texture and leaves it bound. Null Pixels only reserves storage, which suits a target
// that is drawn before it is read.
uint32_t NewTexture(int32_t W, int32_t H, const void *Pixels)
{
    GLuint tex = 0;
    ActiveTexture0();
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kGLClampToEdge);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kGLClampToEdge);
    // No mipmap levels are uploaded, so a mipmapping filter would leave the texture incomplete.
    // Nearest sampling also hands the shaders exact pixel values, not blends of neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, kGLBGRA, GL_UNSIGNED_BYTE, Pixels);
    return tex;
}

// Zeroes the caller's name, so a second call is harmless. The context that owns the texture must
// be current.
void DeleteTexture(uint32_t &Tex)
{
    if (Tex == 0)
        return;
    GLuint t = Tex;
    glDeleteTextures(1, &t);
    Tex = 0;
}
} // namespace

TThreadRGBFilters::TThreadRGBFilters(HWND ScreenHandle)
    : TThread(false), FScreenHandle(ScreenHandle), fBmp32(std::make_unique<TBitmap32>())
{
    // Started in the body, once the members are initialised, because the loop may use them at
    // once.
    Start();
}

TThreadRGBFilters::~TThreadRGBFilters()
{
    Stop();
    // The thread must have ended before the members below are destroyed, since its loop works on
    // them. A thread that was not started has nothing to wait for.
    if (Started() && !Finished())
        WaitFor();
    // The loop freed its GL objects on its way out; what is left never had a context here.
    CS_Free.Enter();
    fBilateralShader.reset();
    fAdaptiveMedianShader.reset();
    fGaussianShader.reset();
    fConvolutionShader.reset();
    fUnsharpMaskingShader.reset();
    FRenderOpenGL.reset();
    CS_Free.Leave();
}

// Asks the loop to end and wakes both the worker and any waiting caller, but does not wait for the
// thread itself.
void TThreadRGBFilters::Stop()
{
    FStop = true;
    {
        // Setting the kick under the lock closes the gap between the worker testing its condition
        // and falling asleep; without it the notification could be missed.
        std::lock_guard lock(FWakeLock);
        FKicked = true;
    }
    FWake.notify_all();
    {
        std::lock_guard lock(FDoneLock);
    }
    FDone.notify_all();
}

// Returns a copy under the lock because the worker fills the string in. It stays empty until a
// pass has run with a context.
QString TThreadRGBFilters::GLVersion() const
{
    std::lock_guard lock(FVersionLock);
    return fGLVersion;
}

// Returns the flag itself, so the same lookup serves for testing and clearing. Any number not
// listed means unsharp masking, as in Program.
std::atomic<bool> &TThreadRGBFilters::Request(int Filter)
{
    switch (Filter) {
    case fBilateral:
        return mAplyBilateral;
    case fAdaptiveMedian:
        return mAplyAdapdiveMedian;
    case fGaussian:
        return mAplyGaussian;
    case fConvolution:
        return mAplyConvolution;
    default:
        return mAplyUnsharpMasking;
    }
}

std::unique_ptr<TShader> &TThreadRGBFilters::Program(int Filter)
{
    switch (Filter) {
    case fBilateral:
        return fBilateralShader;
    case fAdaptiveMedian:
        return fAdaptiveMedianShader;
    case fGaussian:
        return fGaussianShader;
    case fConvolution:
        return fConvolutionShader;
    default:
        return fUnsharpMaskingShader;
    }
}

bool TThreadRGBFilters::AnyRequest()
{
    for (int f = 0; f < FilterCount; ++f)
        if (Request(f))
            return true;
    return false;
}

// True for a filter that is both requested and built; a request whose program is still missing
// does not count yet.
bool TThreadRGBFilters::Runs(int Filter)
{
    return Request(Filter) && Program(Filter) != nullptr;
}

// Wakes the worker and blocks until no request is left, the thread stops or Timeout milliseconds
// pass. False means that requests are still pending. True means only that the flags are clear;
// fUnserved tells whether some were dropped or failed.
bool TThreadRGBFilters::WaitRequestsDone(uint32_t Timeout)
{
    {
        std::lock_guard lock(FWakeLock);
        FKicked = true;
    }
    FWake.notify_all();
    std::unique_lock lock(FDoneLock);
    const auto done = [&] { return !AnyRequest() || FStop || Finished(); };
    if (Timeout == INFINITE)
        FDone.wait(lock, done);
    else
        FDone.wait_for(lock, std::chrono::milliseconds(Timeout), done);
    return !AnyRequest();
}

// For the last filter of a frame this must come after the result is in fBmp32, because a waiter
// may take the bitmap as soon as no flag is set.
void TThreadRGBFilters::ClearRequest(int Filter)
{
    Request(Filter) = false;
    // Taking the lock orders the clearing before a waiter's next look at the flags.
    {
        std::lock_guard lock(FDoneLock);
    }
    FDone.notify_all();
}

void TThreadRGBFilters::Idle()
{
    // A request in hand goes on at once; with none the thread sleeps until it is kicked. A context
    // asked for by setting the flag alone is made at the next look.
    const bool busy = AnyRequest() || FReCreateOpenGLContext;
    std::unique_lock lock(FWakeLock);
    // A kick that arrives during a pass stays in FKicked, so this wait returns at once. The 250 ms
    // limit also lets a flag set without a kick be noticed, only later.
    FWake.wait_for(lock, busy ? std::chrono::milliseconds(1) : std::chrono::milliseconds(250),
                   [&] { return FKicked || FStop.load(); });
    FKicked = false;
}

void TThreadRGBFilters::Execute()
{
    while (!FStop && !Terminated()) {
        try {
            Pass();
        } catch (...) {
            // A failed pass is dropped; the next one starts afresh.
            LogSwallowedException("TThreadRGBFilters.Execute");
        }
        Idle();
    }
    // Runs on this thread because the GL objects can be deleted only where their context is
    // current.
    FreeGL();
}

// Takes one set-up step per call. From a cold start with a request pending, the first pass makes
// the render object, the second the context, and the third builds the programs and filters the
// frame. Idle waits about 1 ms between them while a request is pending.
void TThreadRGBFilters::Pass()
{
    if (!FRenderOpenGL) {
        FRenderOpenGL = std::make_unique<TRenderOpenGL>();
        FRenderOpenGL->DoubleBuffered = false;
    } else if (FRenderOpenGL->HasContext()) {
        BuildPrograms();
    } else if (!AnyRequest() && !FReCreateOpenGLContext) {
        // No context before one is asked for: a thread that never filters loads no GL driver.
    } else if (!GLAvailable()) {
        // Reported once by the context layer; requests are handed back unfiltered.
        FNoGPU = true;
    } else {
        // Also runs Init once the context is current.
        FRenderOpenGL->CreateRenderContext(FScreenHandle, false);
    }
    // Comes after the steps above, which settle FNoGPU and FUnbuildable, so a hopeless request is
    // handed back in the same pass and its caller does not go on waiting.
    DropUnservable();

    if (FReCreateOpenGLContext) {
        // Cleared before the attempt, so a creation that throws is not repeated on every pass. A
        // context that already exists is kept.
        FReCreateOpenGLContext = false;
        if (FRenderOpenGL && !FRenderOpenGL->HasContext() && !FNoGPU)
            FRenderOpenGL->CreateRenderContext(FScreenHandle, false);
        // Pending requests keep their flags and are taken up by the next pass.
        return;
    }
    if (!FRenderOpenGL->HasContext())
        return;
    {
        std::lock_guard lock(FVersionLock);
        // Read once, on the first pass with a current context, which glGetString needs.
        if (fGLVersion.isEmpty())
            if (const auto *v = reinterpret_cast<const char *>(glGetString(GL_VERSION)))
                fGLVersion = QString::fromLatin1(v);
    }
    bool any = false;
    for (int f = 0; f < FilterCount; ++f)
        any = any || Runs(f);
    if (!any)
        return;
    if (!fBmp32->Empty())
        FilterFrame();
}

// Runs on every pass with a context, but skips programs already built and those known to fail, so
// it costs almost nothing after the first time.
void TThreadRGBFilters::BuildPrograms()
{
    for (int f = 0; f < FilterCount; ++f)
        if (!Program(f) && !FUnbuildable[size_t(f)])
            BuildProgram(f);
}

// Uses the shader files only if both exist, otherwise the built-in sources. Files that exist but
// fail to build do not fall back to the built-in ones; the filter is then marked unbuildable.
// Replacement files must use the uniform names that SetUniforms sets.
void TThreadRGBFilters::BuildProgram(int Filter)
{
    const TFilterInfo &info = kFilters[Filter];
    const QString vertexFile = ProgramFolder + QStringLiteral("Shaders/vForFilters.txt");
    const QString fragmentFile = ProgramFolder + QString::fromLatin1(info.FragmentFile);
    auto shader = std::make_unique<TShader>();
    bool built = false;
    QString why;
    if (QFileInfo::exists(vertexFile) && QFileInfo::exists(fragmentFile)) {
        built = shader->CreateProgram(vertexFile, fragmentFile);
        if (!built)
            why = QStringLiteral("the program files do not build");
    } else {
        // A build from strings can fail by returning false or by throwing. Both end in the report
        // below, the exception with its own message.
        try {
            built = shader->CreateProgramFromStrings(QString::fromLatin1(kVertexSource),
                                                     QString::fromLatin1(info.FragmentSource));
            if (!built)
                why = QStringLiteral("the program does not link");
        } catch (const Exception &E) {
            why = E.Message();
        }
    }
    if (built) {
        Program(Filter) = std::move(shader);
        return;
    }
    // Building again would fail again: the filter is reported once and its requests are skipped.
    shader->Release();
    FUnbuildable[size_t(Filter)] = true;
    LogE(QStringLiteral("TThreadRGBFilters: the %1 filter cannot run: %2")
             .arg(QString::fromLatin1(info.Name), why.trimmed()));
}

void TThreadRGBFilters::DropUnservable()
{
    for (int f = 0; f < FilterCount; ++f)
        if (Request(f) && (FNoGPU || FUnbuildable[size_t(f)])) {
            // Set before the flag is cleared, so that a caller woken by the clearing already finds
            // it.
            fUnserved = true;
            ClearRequest(f);
        }
}

// Filters fBmp32 at its present size, using the programs and the context that Pass has made sure
// of.
void TThreadRGBFilters::FilterFrame()
{
    if (!fOutImage)
        fOutImage = std::make_unique<TImageOut>();
    fMipmapMode = tmmOffMipmap;
    // The bitmap's own size rules: a caller's stale mWidth/mHeight must not read past its pixels.
    const int32_t w = fBmp32->Width(), h = fBmp32->Height();
    FRenderOpenGL->mX = 0;
    FRenderOpenGL->mY = 0;
    FRenderOpenGL->mWidth = w;
    FRenderOpenGL->mHeight = h;
    // The filters this frame runs, fixed before it starts: a request made while it runs (a caller
    // that saw its previous request done and handed over the next frame) waits for the next pass
    // instead of chaining onto this frame's result.
    TFilterSet run{};
    for (int f = 0; f < FilterCount; ++f)
        run[size_t(f)] = Runs(f);
    // FilterOffScreen returns false only before its first filter has run, so the fallback starts
    // from the untouched frame with the same set of filters.
    if (!HaveFramebufferCalls() || !FilterOffScreen(w, h, run))
        FilterFallback(w, h, run);
}

// Makes a framebuffer with a texture as its colour buffer and leaves it bound, so the completeness
// check in FilterOffScreen sees the target made last.
uint32_t TThreadRGBFilters::MakeTarget(uint32_t &Fbo, int32_t W, int32_t H, const void *Pixels)
{
    GLuint fbo = 0;
    GLExt::glGenFramebuffersEXT(1, &fbo);
    Fbo = fbo;
    BindFramebuffer(Fbo);
    const uint32_t tex = NewTexture(W, H, Pixels);
    GLExt::glFramebufferTexture2DEXT(kFramebuffer, kColorAttachment0, GL_TEXTURE_2D, tex, 0);
    return tex;
}

// Goes back to the window's drawable before deleting. The entry points are tested because FreeGL
// also calls this where framebuffers may be missing. Names are zeroed, so repeated calls are
// harmless and the next frame makes targets of its own size.
void TThreadRGBFilters::DeleteTargets()
{
    if (GLExt::glBindFramebufferEXT)
        BindFramebuffer(0);
    for (uint32_t *fbo : {&FBO1, &FBO2}) {
        if (*fbo != 0 && GLExt::glDeleteFramebuffersEXT) {
            GLuint name = *fbo;
            GLExt::glDeleteFramebuffersEXT(1, &name);
        }
        *fbo = 0;
    }
    DeleteTexture(TextureTMP1);
    DeleteTexture(TextureTMP2);
}

// Maps -1..1 onto the whole W x H viewport, so the quad of DrawQuad yields exactly one fragment
// per pixel.
void TThreadRGBFilters::SetupViewport(int32_t W, int32_t H)
{
    glClearColor(0, 0, 0, 1);
    glViewport(0, 0, W, H);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Both callers bind the program first. The parameters are read from the members when each filter
// runs, not when it was requested, so they must stay unchanged until the request is done. The
// bilateral and Gaussian filters share fNoiseRadius and get the same radius when they run on one
// frame.
void TThreadRGBFilters::SetUniforms(int Filter, int32_t W, int32_t H)
{
    TShader &s = *Program(Filter);
    s.setUniformi(QStringLiteral("uTexture"), 0);
    s.setUniformf(QStringLiteral("uTextureSize"), float(W), float(H));
    switch (Filter) {
    case fBilateral:
        s.setUniformf(QStringLiteral("uSigmaSpatial"), fSpatialSigma);
        s.setUniformf(QStringLiteral("uSigmaRange"), fColorSigma);
        s.setUniformi(QStringLiteral("uKernelRadius"), fNoiseRadius);
        break;
    case fAdaptiveMedian:
        s.setUniformi(QStringLiteral("uMaxWindowSize"), fmaxWindowSize);
        break;
    case fGaussian:
        s.setUniformf(QStringLiteral("uDirection"), float(fDirection.X), float(fDirection.Y));
        s.setUniformi(QStringLiteral("uRadius"), fNoiseRadius);
        break;
    case fConvolution:
        s.setUniformi(QStringLiteral("uTypeCore"), fTypeCoreConvolution);
        break;
    default:
        s.setUniformf(QStringLiteral("uStrength"), fStrength);
        s.setUniformi(QStringLiteral("uRadius"), fSharpenRadius);
        s.setUniformf(QStringLiteral("uThreshold"), fThreshold);
        break;
    }
}

// Texture row 0 lands on the bottom row of the target, which is also the first row glReadPixels
// returns. The picture therefore keeps its orientation however many filters run.
void TThreadRGBFilters::DrawQuad()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glFlush();
}

// With filters 0, 2 and 4 requested, the first reads TextureTMP2 into FBO1, the second TextureTMP1
// into FBO2, and the third TextureTMP2 into FBO1 again, from where the result is read back.
bool TThreadRGBFilters::FilterOffScreen(int32_t W, int32_t H, const TFilterSet &Run)
{
    const void *pixels = fBmp32->Bits();
    if (FBO1 == 0)
        TextureTMP1 = MakeTarget(FBO1, W, H, nullptr);
    // Only the second target receives the frame, because the first filter reads from it.
    if (FBO2 == 0)
        TextureTMP2 = MakeTarget(FBO2, W, H, pixels);
    if (GLExt::glCheckFramebufferStatusEXT(kFramebuffer) != kFramebufferComplete) {
        DeleteTargets();
        return false;
    }
    // Counts the filters that ran, not their index: a skipped filter must not change which target
    // holds the latest picture.
    int pass = 0;
    for (int f = 0; f < FilterCount; ++f) {
        if (!Run[size_t(f)])
            continue;
        TShader &program = *Program(f);
        program.Bind();
        try {
            // Frames ping-pong between the two targets: each pass reads the other's picture.
            BindFramebuffer(pass % 2 == 0 ? FBO1 : FBO2);
            SetupViewport(W, H);
            ActiveTexture0();
            glBindTexture(GL_TEXTURE_2D, pass % 2 == 0 ? TextureTMP2 : TextureTMP1);
            SetUniforms(f, W, H);
            DrawQuad();
            bool later = false;
            for (int g = f + 1; g < FilterCount; ++g)
                later = later || Run[size_t(g)];
            // Only the last filter's result goes back to memory, and it must be read while its
            // target is still bound.
            if (!later)
                ReadBackFrame(*fBmp32, W, H);
        } catch (...) {
            fUnserved = true;
            LogSwallowedException("TThreadRGBFilters.FilterOffScreen");
        }
        // Also done after a failure, so a waiting caller is released; fUnserved then tells it that
        // the result is not complete.
        ClearRequest(f);
        ++pass;
        program.Unbind();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    DeleteTargets();
    return true;
}

// Each filter uploads fBmp32, draws and reads back into it, so the bitmap itself carries the
// result to the next filter. That costs one transfer each way per filter, where the off-screen
// path makes one for the whole frame.
void TThreadRGBFilters::FilterFallback(int32_t W, int32_t H, const TFilterSet &Run)
{
    // The window's own drawable, grown to the frame.
    BindFramebuffer(0);
    // Pixels outside the window's drawable have no defined content when read back, so it must
    // cover the frame.
    GLEnsureDrawableSize(wglGetCurrentDC(), W, H);
    for (int f = 0; f < FilterCount; ++f) {
        if (!Run[size_t(f)])
            continue;
        TShader &program = *Program(f);
        program.Bind();
        // A refused upload leaves the request set, and a later pass tries it again.
        if (UploadFrameTexture(*fBmp32, W, H)) {
            SetupViewport(W, H);
            glBindTexture(GL_TEXTURE_2D, TextureRGB);
            SetUniforms(f, W, H);
            DrawQuad();
            ReadBackFrame(*fBmp32, W, H);
            ClearRequest(f);
        }
        program.Unbind();
    }
}

// Copies the currently bound target into Bitmap. Off the context's thread it returns without
// touching either.
void TThreadRGBFilters::ReadBackFrame(TBitmap32 &Bitmap, int32_t W, int32_t H)
{
    if (!FRenderOpenGL || FRenderOpenGL->ThreadID() != GetCurrentThreadId())
        return;
    TImageOut &out = *fOutImage;
    out.mWidth = out.bmpWidth = uint32_t(W);
    out.mHeight = out.bmpHeight = uint32_t(H);
    out.mColorNum = 4;
    // Four bytes per pixel: a 1920 x 1080 frame takes 8,294,400 bytes. The buffer is kept between
    // frames, so frames of equal size need no new allocation.
    out.mBytes.resize(size_t(W) * size_t(H) * 4);
    SetupViewport(W, H);
    // The copy below writes exactly W x H x 4 bytes, so the bitmap must have that size first.
    if (Bitmap.Width() != W || Bitmap.Height() != H)
        Bitmap.SetSize(W, H);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, W, H, kGLBGRA, GL_UNSIGNED_BYTE, out.mBytes.data());
    // The frame went up in memory order, so buffer row i is bitmap row i.
    std::memcpy(Bitmap.Bits(), out.mBytes.data(), out.mBytes.size());
}

// Replaces TextureRGB with the bitmap's pixels. Returns false, leaving the old texture in place,
// for an empty size or bitmap or when called off the context's thread.
bool TThreadRGBFilters::UploadFrameTexture(const TBitmap32 &Bitmap, int32_t W, int32_t H)
{
    if (W <= 0 || H <= 0 || Bitmap.Empty() || !FRenderOpenGL ||
        FRenderOpenGL->ThreadID() != GetCurrentThreadId())
        return false;
    DeleteTexture(TextureRGB);
    fTexWidth = W;
    FTexHeight = H;
    TextureRGB = NewTexture(W, H, Bitmap.Bits());
    return true;
}

// Frees everything the worker made and does nothing if there is no render object. CS_Free guards
// the same members as in the destructor.
void TThreadRGBFilters::FreeGL()
{
    if (!FRenderOpenGL)
        return;
    CS_Free.Enter();
    // GL deletions take effect only with the context current on this thread; otherwise just the
    // C++ objects are dropped.
    const bool own = FRenderOpenGL->HasContext() && FRenderOpenGL->ThreadID() == GetCurrentThreadId();
    for (int f = 0; f < FilterCount; ++f) {
        if (own && Program(f))
            Program(f)->Release();
        Program(f).reset();
    }
    fOutImage.reset();
    if (own) {
        DeleteTargets();
        DeleteTexture(TextureRGB);
        // Must be the last GL step, because the deletions above need the context.
        FRenderOpenGL->ReleaseRenderContext(false);
    }
    FRenderOpenGL.reset();
    CS_Free.Leave();
}
