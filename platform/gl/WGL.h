#pragma once
// OpenGL contexts the way the renderer asks for them (device context of a window, pixel format,
// context made current on one thread), served by EGL on Mesa. Nothing is drawn into a window: a
// device context is an off-screen pbuffer that grows to the area the caller draws and reads back,
// so rendering works with no display at all (tests, CI, export on a server) and under a desktop
// alike. The context is a compatibility profile, so fixed-function calls and GLSL 1.30 both run.
#include "platform/win/Messages.h"

#include <cstdint>

struct TGLDeviceContext;
struct TGLRenderContext;
using HDC = TGLDeviceContext *;
using HGLRC = TGLRenderContext *;
using PROC = void (*)();

struct PIXELFORMATDESCRIPTOR {
    uint16_t nSize = 0;
    uint16_t nVersion = 0;
    uint32_t dwFlags = 0;
    uint8_t iPixelType = 0;
    uint8_t cColorBits = 0;
    uint8_t cRedBits = 0;
    uint8_t cRedShift = 0;
    uint8_t cGreenBits = 0;
    uint8_t cGreenShift = 0;
    uint8_t cBlueBits = 0;
    uint8_t cBlueShift = 0;
    uint8_t cAlphaBits = 0;
    uint8_t cAlphaShift = 0;
    uint8_t cAccumBits = 0;
    uint8_t cAccumRedBits = 0;
    uint8_t cAccumGreenBits = 0;
    uint8_t cAccumBlueBits = 0;
    uint8_t cAccumAlphaBits = 0;
    uint8_t cDepthBits = 0;
    uint8_t cStencilBits = 0;
    uint8_t cAuxBuffers = 0;
    uint8_t iLayerType = 0;
    uint8_t bReserved = 0;
    uint32_t dwLayerMask = 0;
    uint32_t dwVisibleMask = 0;
    uint32_t dwDamageMask = 0;
};

constexpr uint32_t PFD_DOUBLEBUFFER = 0x01;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x04;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x20;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;

// Whether this machine can make an OpenGL context at all; the first failure is logged once.
bool GLAvailable();

// Whether OpenGL would be drawn by the processor: no render node, or one whose driver is Mesa's
// software rasteriser.
bool GLSoftware();
// Whether Name, as EGL names the driver of a display, is one of Mesa's software rasterisers.
bool GLSoftwareDriver(const char *Name);

// A device context for the window (any handle, none included). Release it with ReleaseDC.
HDC GetDC(HWND Wnd);
int ReleaseDC(HWND Wnd, HDC Dc);
// Always the one pixel format EGL gives (1), or 0 when no context can be made.
int ChoosePixelFormat(HDC Dc, const PIXELFORMATDESCRIPTOR *Pfd);
bool SetPixelFormat(HDC Dc, int Format, const PIXELFORMATDESCRIPTOR *Pfd);
// Ends the frame: the drawable is off screen, so this only flushes.
bool SwapBuffers(HDC Dc);

HGLRC wglCreateContext(HDC Dc);
// Makes Rc current on the calling thread with Dc as its drawable; (nullptr, nullptr) releases it.
bool wglMakeCurrent(HDC Dc, HGLRC Rc);
bool wglDeleteContext(HGLRC Rc);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// OpenGL entry points by name; the window-system extensions of another platform ("wgl…") answer
// nullptr, so callers take their plain path.
PROC wglGetProcAddress(const char *Name);

// Grows the device context's drawable to at least Width x Height pixels (a no-op when it is large
// enough). The drawable's contents are undefined afterwards. Callers use it before drawing or
// reading back an area larger than the window.
bool GLEnsureDrawableSize(HDC Dc, int32_t Width, int32_t Height);
void GLDrawableSize(HDC Dc, int32_t &Width, int32_t &Height);
