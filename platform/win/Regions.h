#pragma once
// Window regions and the window animation. A region is a set of pixels; a window given one shows
// and takes the mouse only inside it. The window controls answer the two messages below, which
// SetWindowRgn and AnimateWindow send them. Main thread only.
#include "platform/rtl/Types.h"
#include "platform/win/Messages.h"

#include <QRegion>
#include <cstdint>

struct TRegionObject {
    QRegion Region;
};
using HRGN = TRegionObject *;

// Polygon fill modes.
constexpr int32_t ALTERNATE = 1;
constexpr int32_t WINDING = 2;

// CombineRgn modes.
constexpr int32_t RGN_AND = 1;
constexpr int32_t RGN_OR = 2;
constexpr int32_t RGN_XOR = 3;
constexpr int32_t RGN_DIFF = 4;
constexpr int32_t RGN_COPY = 5;

// What CombineRgn made.
constexpr int32_t RGN_ERROR = 0;
constexpr int32_t NULLREGION = 1;
constexpr int32_t SIMPLEREGION = 2;
constexpr int32_t COMPLEXREGION = 3;

// AnimateWindow flags.
constexpr uint32_t AW_HIDE = 0x00010000;
constexpr uint32_t AW_ACTIVATE = 0x00020000;
constexpr uint32_t AW_BLEND = 0x00080000;

// The pixels from (X1, Y1) up to but not including (X2, Y2); swapped corners are put in order.
HRGN CreateRectRgn(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// The inside of the closed polygon by FillMode (ALTERNATE or WINDING); nullptr for fewer than
// three points or an unknown mode.
HRGN CreatePolygonRgn(const TPoint *Points, int32_t Count, int32_t FillMode);
// Dest := Src1 <Mode> Src2 (Src2 unused by RGN_COPY). Dest may be one of the sources.
int32_t CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int32_t Mode);
// Frees a region the caller still owns.
bool DeleteObject(HRGN Region);

// The window's shape from now on (nullptr: the whole window again). On success the window owns the
// region and the handle must not be used again; on failure (0) the caller still owns it.
int32_t SetWindowRgn(HWND Wnd, HRGN Region, bool Redraw);

// With AW_HIDE the window is hidden at once, and a picture of it fades out over Time ms in its
// place (with AW_BLEND; without a compositor it stays opaque for the same time). Without AW_HIDE
// the window is shown. A picture of the window still fading from an earlier call goes at once, as
// the window system's animation would be over by then. False when the window is already in the
// asked state or is no window.
bool AnimateWindow(HWND Wnd, uint32_t Time, uint32_t Flags);

// The messages behind SetWindowRgn (WParam the redraw flag, LParam the region) and AnimateWindow
// (WParam the time, LParam the flags); a window control answers 1 for done.
constexpr UINT QV_WM_SETWINDOWRGN = 0x03F0;
constexpr UINT QV_WM_ANIMATEWINDOW = 0x03F1;
