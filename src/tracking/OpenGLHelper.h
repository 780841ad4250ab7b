#pragma once
// A temporary OpenGL context for reading the graphics adapter's texts. Needs no window: EGL with a
// 1x1 pbuffer, or no surface at all where the driver allows. Everything is released when the object
// goes away; the context is current on the creating thread only while the object lives, and what
// was current there before is made current again.
#include <QString>
#include <cstdint>

class TOpenGLHelper
{
public:
    TOpenGLHelper();
    ~TOpenGLHelper();
    TOpenGLHelper(const TOpenGLHelper &) = delete;
    TOpenGLHelper &operator=(const TOpenGLHelper &) = delete;

    // Whether a context is current.
    bool Active() const { return FContext != nullptr && FCurrent; }
    // glGetString of Name as 8-bit text; empty without a context or when OpenGL gives none.
    QString GetString(uint32_t Name) const;

private:
    void *FDisplay = nullptr;
    void *FSurface = nullptr;
    void *FContext = nullptr;
    bool FCurrent = false;
    // What was current on this thread before, given back at the end.
    void *FPrevDisplay = nullptr;
    void *FPrevDraw = nullptr;
    void *FPrevRead = nullptr;
    void *FPrevContext = nullptr;
    uint32_t FPrevAPI = 0;
};
