#include "src/tracking/OpenGLHelper.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <cstring>

namespace
{
bool HasExtension(const char *List, const char *Name)
{
    if (List == nullptr)
        return false;
    const size_t len = std::strlen(Name);
    for (const char *p = std::strstr(List, Name); p != nullptr; p = std::strstr(p + len, Name))
        if ((p == List || p[-1] == ' ') && (p[len] == ' ' || p[len] == '\0'))
            return true;
    return false;
}

EGLDisplay OpenDisplay()
{
    // Prefer the display that needs no window system, so this works without X or Wayland.
    const char *client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(client, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr))
                return d;
        }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr))
        return d;
    return EGL_NO_DISPLAY;
}
} // namespace

TOpenGLHelper::TOpenGLHelper()
{
    FPrevDisplay = eglGetCurrentDisplay();
    FPrevDraw = eglGetCurrentSurface(EGL_DRAW);
    FPrevRead = eglGetCurrentSurface(EGL_READ);
    FPrevContext = eglGetCurrentContext();
    FPrevAPI = static_cast<uint32_t>(eglQueryAPI());
    EGLDisplay dpy = OpenDisplay();
    if (dpy == EGL_NO_DISPLAY)
        return;
    FDisplay = dpy;
    if (!eglBindAPI(EGL_OPENGL_API))
        return;

    const EGLint pbufferAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                   EGL_NONE};
    const EGLint anyAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    bool pbuffer = eglChooseConfig(dpy, pbufferAttrs, &config, 1, &count) && count > 0;
    if (!pbuffer && !(eglChooseConfig(dpy, anyAttrs, &config, 1, &count) && count > 0))
        return;

    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
    if (ctx == EGL_NO_CONTEXT)
        return;
    FContext = ctx;
    if (pbuffer) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface s = eglCreatePbufferSurface(dpy, config, size);
        if (s != EGL_NO_SURFACE)
            FSurface = s;
    }
    if (FSurface == nullptr &&
        !HasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return;
    const EGLSurface surface = FSurface != nullptr ? static_cast<EGLSurface>(FSurface) : EGL_NO_SURFACE;
    FCurrent = eglMakeCurrent(dpy, surface, surface, ctx);
}

TOpenGLHelper::~TOpenGLHelper()
{
    if (FDisplay == nullptr)
        return;
    EGLDisplay dpy = static_cast<EGLDisplay>(FDisplay);
    if (FCurrent)
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglBindAPI(static_cast<EGLenum>(FPrevAPI));
    if (FPrevContext != EGL_NO_CONTEXT && FPrevDisplay != EGL_NO_DISPLAY)
        eglMakeCurrent(static_cast<EGLDisplay>(FPrevDisplay), static_cast<EGLSurface>(FPrevDraw),
                       static_cast<EGLSurface>(FPrevRead), static_cast<EGLContext>(FPrevContext));
    if (FSurface != nullptr)
        eglDestroySurface(dpy, static_cast<EGLSurface>(FSurface));
    if (FContext != nullptr)
        eglDestroyContext(dpy, static_cast<EGLContext>(FContext));
    // The display stays initialised: it is shared by the whole process, and terminating it would
    // take the contexts of the renderer with it.
}

QString TOpenGLHelper::GetString(uint32_t Name) const
{
    if (!Active())
        return QString();
    const auto *s = reinterpret_cast<const char *>(glGetString(static_cast<GLenum>(Name)));
    return s ? QString::fromLatin1(s) : QString();
}
