#include "src/tracking/OpenGLHelper.h"

#include "platform/gl/WGL.h"

#include <GL/gl.h>

TOpenGLHelper::TOpenGLHelper()
{
    if (!GLAvailable())
        return;
    FPrevDc = wglGetCurrentDC();
    FPrevRc = wglGetCurrentContext();
    FDc = GetDC(nullptr);
    PIXELFORMATDESCRIPTOR pfd;
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_SUPPORT_OPENGL;
    if (!SetPixelFormat(FDc, ChoosePixelFormat(FDc, &pfd), &pfd))
        return;
    FRc = wglCreateContext(FDc);
    FCurrent = FRc != nullptr && wglMakeCurrent(FDc, FRc);
}

TOpenGLHelper::~TOpenGLHelper()
{
    if (FRc != nullptr) {
        if (FCurrent)
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(FRc);
        if (FPrevRc != nullptr)
            wglMakeCurrent(FPrevDc, FPrevRc);
    }
    if (FDc != nullptr)
        ReleaseDC(nullptr, FDc);
}

QString TOpenGLHelper::GetString(uint32_t Name) const
{
    if (!Active())
        return QString();
    const auto *s = reinterpret_cast<const char *>(glGetString(static_cast<GLenum>(Name)));
    return s ? QString::fromLatin1(s) : QString();
}
