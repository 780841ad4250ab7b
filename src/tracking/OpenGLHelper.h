#pragma once
// A temporary OpenGL context for reading the graphics adapter's texts. Needs no window (see
// platform/gl). Everything is released when the object goes away; the context is current on the
// creating thread only while the object lives, and what was current there before is made current
// again.
#include <QString>
#include <cstdint>

struct TGLDeviceContext;
struct TGLRenderContext;

class TOpenGLHelper
{
public:
    TOpenGLHelper();
    ~TOpenGLHelper();
    TOpenGLHelper(const TOpenGLHelper &) = delete;
    TOpenGLHelper &operator=(const TOpenGLHelper &) = delete;

    // Whether a context is current.
    bool Active() const { return FCurrent; }
    // glGetString of Name as 8-bit text; empty without a context or when OpenGL gives none.
    QString GetString(uint32_t Name) const;

private:
    TGLDeviceContext *FDc = nullptr;
    TGLRenderContext *FRc = nullptr;
    bool FCurrent = false;
    TGLDeviceContext *FPrevDc = nullptr;
    TGLRenderContext *FPrevRc = nullptr;
};
