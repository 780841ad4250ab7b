/*
 * Offers the Windows OpenGL calls on top of EGL, drawing into off-screen pbuffers instead of
 * windows. A caller gets a device context, sets its pixel format (which gives it a 1 x 1 pbuffer),
 * creates a rendering context, makes the two current and then grows the pbuffer to the size it
 * draws. One EGL display and config, set up on first use, stand behind all of it. The current pair
 * is recorded per thread, as EGL binds contexts per thread, and that record decides when a
 * replaced or released object must be unbound first.
 */
#include "platform/gl/WGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <QDebug>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>

// What an HDC points to. Wnd is only stored; drawing goes to Surface, which does not exist, and
// has size 0 x 0, until MakeSurface first succeeds.
struct TGLDeviceContext {
    HWND Wnd = nullptr;
    EGLSurface Surface = EGL_NO_SURFACE;
    int32_t Width = 0;
    int32_t Height = 0;
};

struct TGLRenderContext {
    EGLContext Context = EGL_NO_CONTEXT;
};

namespace
{
bool HasExtension(const char *List, const char *Name)
{
    if (List == nullptr)
        return false;
    const size_t len = std::strlen(Name);
    // Accepts whole names only, since one extension's name can be the start of another's. A hit
    // must begin the list or follow a space, and end at a space or the list's end; otherwise the
    // search goes on behind it.
    for (const char *p = std::strstr(List, Name); p != nullptr; p = std::strstr(p + len, Name))
        if ((p == List || p[-1] == ' ') && (p[len] == ' ' || p[len] == '\0'))
            return true;
    return false;
}

// The process's one EGL display and config: every context of the program shares them, as the
// renderer's extension entry points are shared. Made on first use; the display is never
// terminated, since contexts on other threads may still live at exit.
struct TGLDisplay {
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLConfig Config = nullptr;
    // Set only when every step of the constructor succeeded. Display can be valid while this is
    // false, so code that needs a config or context tests Ready, not Display.
    bool Ready = false;

    TGLDisplay()
    {
        Display = Open();
        if (Display == EGL_NO_DISPLAY) {
            qWarning("OpenGL: no EGL display; the GPU paths are off");
            return;
        }
        if (!eglBindAPI(EGL_OPENGL_API)) {
            qWarning("OpenGL: EGL offers no desktop OpenGL; the GPU paths are off");
            return;
        }
        // Pbuffer support has to be asked for, because EGL looks for window configs by default.
        // The colour and depth sizes are minimums.
        const EGLint attrs[] = {EGL_SURFACE_TYPE,
                                EGL_PBUFFER_BIT,
                                EGL_RENDERABLE_TYPE,
                                EGL_OPENGL_BIT,
                                EGL_RED_SIZE,
                                8,
                                EGL_GREEN_SIZE,
                                8,
                                EGL_BLUE_SIZE,
                                8,
                                EGL_ALPHA_SIZE,
                                8,
                                EGL_DEPTH_SIZE,
                                24,
                                EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(Display, attrs, &Config, 1, &count) || count < 1) {
            qWarning("OpenGL: no off-screen OpenGL configuration; the GPU paths are off");
            return;
        }
        Ready = true;
    }

    static EGLDisplay Open()
    {
        // The display that needs no window system first, so this works without X or Wayland.
        const char *client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        // The list is null where EGL has no client extensions; HasExtension then answers false and
        // the default display is tried.
        if (HasExtension(client, "EGL_MESA_platform_surfaceless")) {
            auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                eglGetProcAddress("eglGetPlatformDisplayEXT"));
            if (getPlatformDisplay != nullptr) {
                EGLDisplay d =
                    getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
                // A display that exists but fails to initialise is passed over too, and the
                // default one below gets its turn.
                if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr))
                    return d;
            }
        }
        EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr))
            return d;
        return EGL_NO_DISPLAY;
    }
};

TGLDisplay &Gl()
{
    // Built once, even when several threads call first together. A failed setup is kept as well:
    // it is not tried again in this process.
    static TGLDisplay display;
    return display;
}

thread_local HDC CurrentDc = nullptr;
thread_local HGLRC CurrentRc = nullptr;

// A new pbuffer of the device context's size; the old one is destroyed after the context moved.
bool MakeSurface(HDC Dc, int32_t Width, int32_t Height)
{
    TGLDisplay &gl = Gl();
    const EGLint size[] = {EGL_WIDTH, std::max(1, Width), EGL_HEIGHT, std::max(1, Height), EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(gl.Display, gl.Config, size);
    if (surface == EGL_NO_SURFACE)
        return false;
    EGLSurface old = Dc->Surface;
    Dc->Surface = surface;
    Dc->Width = std::max(1, Width);
    Dc->Height = std::max(1, Height);
    // Only the calling thread's binding can be moved, so a device context is to be resized on the
    // thread where it is current.
    if (CurrentDc == Dc && CurrentRc != nullptr)
        eglMakeCurrent(gl.Display, surface, surface, CurrentRc->Context);
    if (old != EGL_NO_SURFACE)
        eglDestroySurface(gl.Display, old);
    return true;
}
} // namespace

bool GLAvailable()
{
    return Gl().Ready;
}

bool GLSoftwareDriver(const char *Name)
{
    if (Name == nullptr)
        return false;
    for (const char *software : {"swrast", "kms_swrast", "llvmpipe", "softpipe"})
        if (std::strcmp(Name, software) == 0)
            return true;
    return false;
}

// Worked out once and kept. True means that drawing is known to run on the processor; false also
// covers the cases where the driver cannot be named.
bool GLSoftware()
{
    static const bool software = [] {
        // Without a render node Mesa can only rasterise on the processor. Asking EGL would load
        // that rasteriser, tens of MiB, just to learn it.
        std::error_code e;
        bool node = false;
        // With the error code given, a missing /dev/dri yields an empty range instead of an
        // exception, and node stays false.
        for (const auto &entry : std::filesystem::directory_iterator("/dev/dri", e))
            node = node || entry.path().filename().string().starts_with("renderD");
        if (!node)
            return true;
        // A render node Mesa has no driver for (a virtual card without 3D) is drawn by the
        // processor too; the display names its driver where Mesa runs it.
        TGLDisplay &gl = Gl();
        if (gl.Display == EGL_NO_DISPLAY ||
            !HasExtension(eglQueryString(gl.Display, EGL_EXTENSIONS), "EGL_MESA_query_driver"))
            return false;
        using TDriverName = const char *(*)(EGLDisplay);
        const auto driverName = reinterpret_cast<TDriverName>(eglGetProcAddress("eglGetDisplayDriverName"));
        // A null driver name is fine here: GLSoftwareDriver answers false for it.
        return driverName != nullptr && GLSoftwareDriver(driverName(gl.Display));
    }();
    return software;
}

// Each call makes a new device context, even for the same window, and the caller gives it back
// with ReleaseDC.
HDC GetDC(HWND Wnd)
{
    auto *dc = new TGLDeviceContext;
    dc->Wnd = Wnd;
    return dc;
}

int ReleaseDC(HWND, HDC Dc)
{
    if (Dc == nullptr)
        return 0;
    TGLDisplay &gl = Gl();
    // Unbinding comes before the delete, or this thread's record would point at freed memory. The
    // rendering context itself lives on and still needs wglDeleteContext.
    if (CurrentDc == Dc) {
        eglMakeCurrent(gl.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        CurrentDc = nullptr;
        CurrentRc = nullptr;
    }
    if (Dc->Surface != EGL_NO_SURFACE)
        eglDestroySurface(gl.Display, Dc->Surface);
    delete Dc;
    return 1;
}

int ChoosePixelFormat(HDC Dc, const PIXELFORMATDESCRIPTOR *Pfd)
{
    // There is a single format, number 1, standing for the shared config; the descriptor's fields
    // are not read. 0 means failure.
    return Dc != nullptr && Pfd != nullptr && GLAvailable() ? 1 : 0;
}

bool SetPixelFormat(HDC Dc, int Format, const PIXELFORMATDESCRIPTOR *)
{
    if (Dc == nullptr || Format != 1 || !GLAvailable())
        return false;
    // A repeated call keeps the existing pbuffer and its size.
    return Dc->Surface != EGL_NO_SURFACE || MakeSurface(Dc, 1, 1);
}

bool SwapBuffers(HDC Dc)
{
    if (Dc == nullptr || CurrentDc != Dc)
        return false;
    // A pbuffer has no front buffer to swap to, so the pending commands are only sent on their way
    // and nothing appears in a window.
    glFlush();
    return true;
}

HGLRC wglCreateContext(HDC Dc)
{
    if (Dc == nullptr || !GLAvailable())
        return nullptr;
    TGLDisplay &gl = Gl();
    // EGL keeps the chosen API per thread and starts with OpenGL ES. The display's constructor
    // chose desktop OpenGL only on the thread that ran it, so it is repeated here and in
    // wglMakeCurrent.
    eglBindAPI(EGL_OPENGL_API);
    // No attributes: a compatibility profile, so fixed-function calls keep working.
    EGLContext ctx = eglCreateContext(gl.Display, gl.Config, EGL_NO_CONTEXT, nullptr);
    if (ctx == EGL_NO_CONTEXT)
        return nullptr;
    auto *rc = new TGLRenderContext;
    rc->Context = ctx;
    return rc;
}

bool wglMakeCurrent(HDC Dc, HGLRC Rc)
{
    TGLDisplay &gl = Gl();
    if (!gl.Ready)
        return false;
    eglBindAPI(EGL_OPENGL_API);
    if (Rc == nullptr) {
        const bool ok = eglMakeCurrent(gl.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        CurrentDc = nullptr;
        CurrentRc = nullptr;
        return ok;
    }
    // A device context that never had its pixel format set gets its 1 x 1 pbuffer here.
    if (Dc == nullptr || (Dc->Surface == EGL_NO_SURFACE && !MakeSurface(Dc, 1, 1)))
        return false;
    if (!eglMakeCurrent(gl.Display, Dc->Surface, Dc->Surface, Rc->Context))
        return false;
    // Recorded only after EGL agreed, so a failed call leaves the earlier pair on record.
    CurrentDc = Dc;
    CurrentRc = Rc;
    return true;
}

bool wglDeleteContext(HGLRC Rc)
{
    if (Rc == nullptr)
        return false;
    TGLDisplay &gl = Gl();
    // Only the calling thread's record is cleared, so Rc must not be current on another thread
    // when it is deleted.
    if (CurrentRc == Rc) {
        eglMakeCurrent(gl.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        CurrentDc = nullptr;
        CurrentRc = nullptr;
    }
    const bool ok = eglDestroyContext(gl.Display, Rc->Context);
    delete Rc;
    return ok;
}

HGLRC wglGetCurrentContext()
{
    return CurrentRc;
}

HDC wglGetCurrentDC()
{
    return CurrentDc;
}

PROC wglGetProcAddress(const char *Name)
{
    // EGL may return a non-null pointer even for a function it does not know, so "wgl" names are
    // refused by prefix, not left to the lookup.
    if (Name == nullptr || std::strncmp(Name, "wgl", 3) == 0 || !GLAvailable())
        return nullptr;
    return reinterpret_cast<PROC>(eglGetProcAddress(Name));
}

bool GLEnsureDrawableSize(HDC Dc, int32_t Width, int32_t Height)
{
    if (Dc == nullptr || !GLAvailable() || Width <= 0 || Height <= 0)
        return false;
    if (Dc->Surface != EGL_NO_SURFACE && Dc->Width >= Width && Dc->Height >= Height)
        return true;
    // The pbuffer only grows, each side on its own: 800 x 600 asked for 640 x 700 becomes 800 x
    // 700. This avoids a new pbuffer whenever sizes alternate.
    return MakeSurface(Dc, std::max(Width, Dc->Width), std::max(Height, Dc->Height));
}

// Reports the pbuffer's real size, which can exceed the size last asked for; 0 x 0 for a null Dc
// or before the first pbuffer.
void GLDrawableSize(HDC Dc, int32_t &Width, int32_t &Height)
{
    Width = Dc != nullptr ? Dc->Width : 0;
    Height = Dc != nullptr ? Dc->Height : 0;
}
