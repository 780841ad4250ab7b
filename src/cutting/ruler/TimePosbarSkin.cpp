/*
 * Draws the ruler's marker and playhead pictures into one bitmap list and hands that list to a
 * ruler control. The constructor fills the list in the order of the enum, whose values double as
 * list positions, and ApplyTo later gives the control the same values as its picture indexes. The
 * scroll bar's pictures come from a shared helper instead.
 */
#include "src/cutting/ruler/TimePosbarSkin.h"

#include "platform/gr32/Bitmap32List.h"
#include "src/cutting/ruler/TimePosbar.h"
#include "src/timelinecontrol/TimeLineBitmaps.h"

#include <array>

namespace
{
// The timeline skin's light palette.
constexpr TColor32 Edge = 0xFF9AA4B0, EdgeMove = 0xFF7F8A96, Accent = 0xFF367FA3, Ink = 0xFF4B5563;

// The values are positions in FList and the indexes ApplyTo hands out, so a new picture goes
// before PictureCount, which sets how many bitmaps the constructor adds.
enum TSkinPicture : int32_t {
    MarkerNormal,
    MarkerMove,
    MarkerDown,
    MarkerSelectNormal,
    MarkerSelectMove,
    MarkerSelectDown,
    ThumbNormal,
    ThumbMove,
    ThumbDown,
    PictureCount
};

// A marker 15 x 28: a pointed top of 8 rows over a body, framed in a darker shade.
void Marker(TBitmap32 &B, TColor32 Fill, TColor32 Frame)
{
    constexpr int32_t W = 15, H = 28, Taper = 8;
    B.SetSize(W, H);
    B.Clear(0);
    for (int32_t y = 0; y < H; ++y) {
        // Inset of the row on each side: row 0 gives 7, a single pixel at column 7, and from row 7
        // on it is 0, the full 15 pixels.
        const int32_t d = y < Taper ? Taper - y - 1 : 0;
        B.HorzLineS(d, y, W - 1 - d, Frame);
        if (y > 0 && y < H - 1 && d + 1 <= W - 2 - d)
            B.HorzLineS(d + 1, y, W - 2 - d, Fill);
    }
    B.SetDrawMode(dmBlend);
}

// The playhead, 13 wide: a head over the scale and its line down to the markers.
void Thumb(TBitmap32 &B, TColor32 Colour)
{
    constexpr int32_t W = 13, H = 60;
    B.SetSize(W, H);
    B.Clear(0);
    B.FillRectS(1, 0, W - 1, 12, Colour);
    for (int32_t y = 12; y < 18; ++y)
        B.HorzLineS(1 + (y - 11), y, W - 2 - (y - 11), Colour);
    B.VertLineS(W / 2, 18, H, Colour);
    B.SetDrawMode(dmBlend);
}
} // namespace

TTimePosbarSkin::TTimePosbarSkin() : FList(std::make_unique<TBitmap32List>())
{
    TBitmap32List &L = *FList;
    while (L.Count() < PictureCount)
        L.Add();
    Marker(L[MarkerNormal], Edge, Ink);
    Marker(L[MarkerMove], EdgeMove, Ink);
    Marker(L[MarkerDown], Ink, Ink);
    Marker(L[MarkerSelectNormal], Accent, 0xFF2A6F90);
    Marker(L[MarkerSelectMove], 0xFF4A9AC0, 0xFF2A6F90);
    Marker(L[MarkerSelectDown], 0xFF2A6F90, 0xFF2A6F90);
    Thumb(L[ThumbNormal], 0xFFE0533D);
    Thumb(L[ThumbMove], 0xFFE8705D);
    Thumb(L[ThumbDown], 0xFFC0402D);
}

TTimePosbarSkin::~TTimePosbarSkin() = default;

void TTimePosbarSkin::ApplyTo(TTimePosbar &Control) const
{
    TTimePosbarBitmaps &B = Control.TimePosbarBitmaps();
    // Only a plain pointer is handed over and FList keeps ownership, so the skin has to outlive
    // the control's use of the pictures.
    B.Bitmap32List = FList.get();
    B.BitmapIdxMarkerNormal = MarkerNormal, B.BitmapIdxMarkerMove = MarkerMove,
    B.BitmapIdxMarkerDown = MarkerDown;
    B.BitmapIdxMarkerSelectNormal = MarkerSelectNormal, B.BitmapIdxMarkerSelectMove = MarkerSelectMove;
    B.BitmapIdxMarkerSelectDown = MarkerSelectDown;
    B.BitmapIdxThumbNormal = ThumbNormal, B.BitmapIdxThumbMove = ThumbMove, B.BitmapIdxThumbDown = ThumbDown;
    GiveFlatScrollBarPictures(*Control.ScrollBar(), false);
    Control.ChangeTimePosbarBitmaps();
}
