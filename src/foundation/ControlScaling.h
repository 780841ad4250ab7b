#pragma once
// Scaling of the pictures that windows carry (image buttons, image panels, picture controls,
// bitmap views) by the screen scale, keeping each picture's class and alpha; and a few window
// helpers: the nested update lock, the shared grey palette, reading and copying a window's pixels.
// Main thread only.
#include "platform/rtl/Types.h"
#include "platform/win/Messages.h"

#include <array>
#include <cstdint>

class TGraphic;
class TPicture;
class TImage;
class TImage32;
class TImageButton;
class TBitmap;

// Resizes the picture in place to W x H, keeping its class (a PNG stays a PNG with its alpha).
// Empty pictures, classes other than TBitmap and TPngImage, and sizes below 1 are left alone.
void ResizeGraphic(TGraphic *Graphic, int32_t W, int32_t H);
// The picture's graphic scaled by Factor (sizes rounded half to even); empty pictures are skipped.
void ScalePicture(TPicture &Picture, double Factor);

// Nothing happens for a factor of exactly 1. With ResizeControl the button takes the scaled
// NormalImage's size, or its own size times Factor when NormalImage is empty.
void ScaleImageButton(TImageButton *Button, double Factor, bool ResizeControl);
// The control's picture times Factor; with ResizeControl the control's own size times Factor.
void ScaleImageControl(TImage *Image, double Factor, bool ResizeControl);
// The view's bitmap times Factor; with ResizeControl the view takes the bitmap's size.
void ScaleImage32(TImage32 *View, double Factor, bool ResizeControl);

// For any panel with BackgroundL, BackgroundC and BackgroundR pictures; its size stays.
template <class TPanelLike> void ScaleImagePanel(TPanelLike *Panel, double Factor)
{
    if (!Panel || Factor == 1.0)
        return;
    ScalePicture(Panel->BackgroundL(), Factor);
    ScalePicture(Panel->BackgroundR(), Factor);
    ScalePicture(Panel->BackgroundC(), Factor);
    Panel->Invalidate();
}

// Window updates off for the first window handed in, back on when every lock has been released
// (a handle of nullptr releases one lock). A second window while one is locked only counts.
void LockWindowUpdateNested(HWND Handle);
// The window that LockWindowUpdateNested holds, or nullptr.
HWND LockedUpdateWindow();

struct TPaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};
struct TLogPalette {
    uint16_t palVersion = 0x300;
    uint16_t palNumEntries = 256;
    std::array<TPaletteEntry, 256> palPalEntry;
};
using HPALETTE = const TLogPalette *;
// The 256-level grey palette, made on first request; the same handle every time.
HPALETTE GetGrayscalePalette();

constexpr TColor CLR_INVALID = static_cast<TColor>(0xFFFFFFFF);
// The colour of a pixel of the window's client area; CLR_INVALID outside it or for no window.
TColor GetWindowPixel(HWND Handle, int32_t X, int32_t Y);
// The bitmap takes the window's size and its painted image; nothing happens for no window.
void CaptureWindowToBitmap(HWND Handle, TBitmap &Bitmap);

bool IsShiftKeyDown();
bool IsWinVistaOrLater();
