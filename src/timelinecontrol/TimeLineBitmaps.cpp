/*
 * Supplies the pictures of the timeline and the storyboard: a preset draws a light skin in code,
 * and a table of indexes and colours carries it to the rows that paint. The preset's constructor
 * fills one numbered bitmap list, a set of button icons and a storyboard set. ApplyTo then hands
 * the list pointer and its indexes to TTimeLineBitmaps, whose Change() looks the indexes up and
 * gives the pictures to the drawers. The numbers in the drawing code and in ApplyTo must therefore
 * agree. The preset keeps ownership of the list, so it has to outlive the controls that use it. A
 * separate function at the end gives a scroll bar plain one-colour pieces.
 */
#include "src/timelinecontrol/TimeLineBitmaps.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/vcl/Graphics.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timelinecontrol/StoryBoardView.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QImage>
#include <cmath>

// Keeps a plain pointer to the block whose rows Change() fills; with a null pointer Change()
// returns at once.
TTimeLineBitmaps::TTimeLineBitmaps(TTimeLineBlock *TimeLineBlock) : FTimeLineBlock(TimeLineBlock) {}

// Copies indexes and colours but no pixels. The copied indexes are afterwards looked up in this
// object's own list, so they show the right pictures only if both lists are ordered alike.
void TTimeLineBitmaps::Assign(const TTimeLineBitmaps &Src)
{
    // The row icons and the list stay this skin's own.
    const std::array<int32_t, 7> icons{BitmapIdxTimeIcon,        BitmapIdxTimePhone,  BitmapIdxLayersIcon,
                                       BitmapIdxVideoLayersIcon, BitmapIdxSlidesIcon, BitmapIdxMusicIcon,
                                       BitmapIdxRecIcon};
    TBitmap32List *list = Bitmap32List;
    TTimeLineBlock *block = FTimeLineBlock;
// Field by field, so an index or colour added to the class is not carried over until it is named
// here too.
#define QV_COPY(f) f = Src.f
    QV_COPY(BitmapIdxFrameL), QV_COPY(BitmapIdxFrameC), QV_COPY(BitmapIdxFrameR);
    QV_COPY(BitmapIdxFrameMoveL), QV_COPY(BitmapIdxFrameMoveC), QV_COPY(BitmapIdxFrameMoveR);
    QV_COPY(BitmapIdxFrameDownL), QV_COPY(BitmapIdxFrameDownC), QV_COPY(BitmapIdxFrameDownR);
    QV_COPY(BitmapIdxArrowL), QV_COPY(BitmapIdxArrowR), QV_COPY(BitmapIdxArrowMoveL),
        QV_COPY(BitmapIdxArrowMoveR);
    QV_COPY(BitmapIdxArrowDownL), QV_COPY(BitmapIdxArrowDownR);
    QV_COPY(BitmapIdxTransitionNormal), QV_COPY(BitmapIdxTransitionMove), QV_COPY(BitmapIdxTransitionDown);
    QV_COPY(BitmapSeparator), QV_COPY(BitmapSeparatorMove), QV_COPY(BitmapIdxSoundLineMarker);
    QV_COPY(BitmapMaskForMovingPreview), QV_COPY(BitmapMultiForMovingPreview);
    QV_COPY(BitmapLayerIdxArrowL), QV_COPY(BitmapLayerIdxArrowR), QV_COPY(BitmapLayerIdxArrowMoveL);
    QV_COPY(BitmapLayerIdxArrowMoveR), QV_COPY(BitmapLayerIdxArrowDownL), QV_COPY(BitmapLayerIdxArrowDownR);
    QV_COPY(BitmapIdxSlideTrack), QV_COPY(BitmapIdxTrack), QV_COPY(BitmapIdxLayerTrack),
        QV_COPY(BitmapIdxVideoLayer);
    QV_COPY(BitmapIdxTrackSeparatorMove), QV_COPY(BitmapIdxArrowLeft), QV_COPY(BitmapIdxArrowRight);
    QV_COPY(BitmapIdxThumbNormal), QV_COPY(BitmapIdxThumbMove), QV_COPY(BitmapIdxThumbDown);
    QV_COPY(BitmapIdxBitmapText);
    QV_COPY(ColorSlideWaveNormal), QV_COPY(ColorSlideWaveMove), QV_COPY(ColorSlideWaveDown),
        QV_COPY(ColorSlideWaveMute);
    QV_COPY(ColorTrackWaveNormal), QV_COPY(ColorTrackWaveMove), QV_COPY(ColorTrackWaveDown),
        QV_COPY(ColorTrackWaveMute);
    QV_COPY(ColorLayerWaveNormal), QV_COPY(ColorLayerWaveMove), QV_COPY(ColorLayerWaveDown),
        QV_COPY(ColorLayerWaveMute);
#undef QV_COPY
    BitmapIdxTimeIcon = icons[0];
    BitmapIdxTimePhone = icons[1];
    BitmapIdxLayersIcon = icons[2];
    BitmapIdxVideoLayersIcon = icons[3];
    BitmapIdxSlidesIcon = icons[4];
    BitmapIdxMusicIcon = icons[5];
    BitmapIdxRecIcon = icons[6];
    Bitmap32List = list;
    FTimeLineBlock = block;
    // The rows hold pointers taken from the old indexes until Change() looks the new ones up.
    Change();
}

// Gives a pointer into the list, which still owns the bitmap. A missing list or an index out of
// range gives null, while a slot holding an empty bitmap gives a valid pointer to a picture of no
// size.
TBitmap32 *TTimeLineBitmaps::GetBitmapByIndex(int32_t Index) const
{
    if (!Bitmap32List || Index < 0 || Index >= Bitmap32List->Count())
        return nullptr;
    return &Bitmap32List->Bitmap(Index);
}

// Pushes the current indexes and colours to every row of the block. Rows keep the pointers they
// get here, so this has to run again after the list, an index or a colour changes. All the rows
// must already exist, because they are dereferenced without a test.
void TTimeLineBitmaps::Change()
{
    TTimeLineBlock *b = FTimeLineBlock;
    if (!b)
        return;
    auto pic = [this](int32_t i) { return GetBitmapByIndex(i); };
    // Nine indexes make a full set: left, centre and right for the normal look, then the same
    // three for hover, then for pressed. For the music pieces 26 to 34, hover is 29, 30, 31.
    auto set3 = [&](TStretchDrawerEx &d, const std::array<int32_t, 9> &i) {
        d.NormalDrawer.SetPieces(pic(i[0]), pic(i[1]), pic(i[2]));
        d.MoveDrawer.SetPieces(pic(i[3]), pic(i[4]), pic(i[5]));
        d.DownDrawer.SetPieces(pic(i[6]), pic(i[7]), pic(i[8]));
    };
    TTimeLineLayerSlides &s = *b->LayerSlides;
    set3(s.FFrameDrawer,
         {BitmapIdxFrameL, BitmapIdxFrameC, BitmapIdxFrameR, BitmapIdxFrameMoveL, BitmapIdxFrameMoveC,
          BitmapIdxFrameMoveR, BitmapIdxFrameDownL, BitmapIdxFrameDownC, BitmapIdxFrameDownR});
    b->LayerTime->FIcon = pic(BitmapIdxTimeIcon);
    b->LayerTime->FGradientPhone = pic(BitmapIdxTimePhone);
    b->LayerLayers->FIcon = pic(BitmapIdxLayersIcon);
    b->LayerVideoLayers->FIcon = pic(BitmapIdxVideoLayersIcon);
    s.FIcon = pic(BitmapIdxSlidesIcon);
    b->LayerMusic->FIcon = pic(BitmapIdxMusicIcon);
    b->LayerRecords->FIcon = pic(BitmapIdxRecIcon);
    // Arrows have two ends and nothing between, so the centre piece stays null.
    s.FArrowFrameDrawer.NormalDrawer.SetPieces(pic(BitmapIdxArrowL), nullptr, pic(BitmapIdxArrowR));
    s.FArrowFrameDrawer.MoveDrawer.SetPieces(pic(BitmapIdxArrowMoveL), nullptr, pic(BitmapIdxArrowMoveR));
    s.FArrowFrameDrawer.DownDrawer.SetPieces(pic(BitmapIdxArrowDownL), nullptr, pic(BitmapIdxArrowDownR));
    // A mark that is one whole picture travels in the left slot alone.
    s.FTransitionDrawer.NormalDrawer.SetPieces(pic(BitmapIdxTransitionNormal), nullptr, nullptr);
    s.FTransitionDrawer.MoveDrawer.SetPieces(pic(BitmapIdxTransitionMove), nullptr, nullptr);
    s.FTransitionDrawer.DownDrawer.SetPieces(pic(BitmapIdxTransitionDown), nullptr, nullptr);
    s.FSeparatorBitmap = pic(BitmapSeparator);
    s.FSeparatorMoveBitmap = pic(BitmapSeparatorMove);
    s.FMaskForMovingPreview = pic(BitmapMaskForMovingPreview);
    s.FMultiForMovingPreview = pic(BitmapMultiForMovingPreview);
    set3(s.FTrackDrawer, BitmapIdxSlideTrack);
    // The first three wave colours are stored as TColor and need Color32 to become 32-bit pixels.
    // The mute colour is already a TColor32 with its own alpha and is passed on as it is.
    s.FColorTrackWaveNormal = Color32(ColorSlideWaveNormal);
    s.FColorTrackWaveMove = Color32(ColorSlideWaveMove);
    s.FColorTrackWaveDown = Color32(ColorSlideWaveDown);
    s.FColorTrackWaveMute = ColorSlideWaveMute;
    // One lookup serves four rows; they share the same bitmap, so drawing into it would change all
    // of them.
    TBitmap32 *marker = pic(BitmapIdxSoundLineMarker);
    s.FSoundMarkerBitmap = marker;
    b->LayerVideoLayers->FSoundMarkerBitmap = marker;
    b->LayerMusic->FSoundMarkerBitmap = marker;
    b->LayerRecords->FSoundMarkerBitmap = marker;
    set3(b->LayerLayers->FTrackDrawer, BitmapIdxLayerTrack);
    b->LayerLayers->FBitmapText = pic(BitmapIdxBitmapText);
    TBitmap32 *sepMove = pic(BitmapIdxTrackSeparatorMove);
    TBitmap32 *arrowLeft = pic(BitmapIdxArrowLeft), *arrowRight = pic(BitmapIdxArrowRight);
    // The cast gives both list elements one pointer type, which the braced list needs. The video
    // row gets its own track pieces further down.
    for (TTimeLineLayerLayers *r :
         {b->LayerLayers.get(), static_cast<TTimeLineLayerLayers *>(b->LayerVideoLayers.get())}) {
        // The separator sits in the centre slot, without caps.
        r->FSeparatorMoveDrawer.NormalDrawer.SetPieces(nullptr, sepMove, nullptr);
        r->FArrowLeft = arrowLeft;
        r->FArrowRight = arrowRight;
    }
    // Music and voice rows look alike: they share the track pieces, the arrows and the wave
    // colours, and differ only in their icon, set above, and in their height, used below.
    for (TTimeLineLayerTracks *r : {b->LayerMusic.get(), b->LayerRecords.get()}) {
        r->FSeparatorMoveDrawer.NormalDrawer.SetPieces(nullptr, sepMove, nullptr);
        r->FArrowLeft = arrowLeft;
        r->FArrowRight = arrowRight;
        set3(r->FTrackDrawer, BitmapIdxTrack);
        r->FColorTrackWaveNormal = Color32(ColorTrackWaveNormal);
        r->FColorTrackWaveMove = Color32(ColorTrackWaveMove);
        r->FColorTrackWaveDown = Color32(ColorTrackWaveDown);
        r->FColorTrackWaveMute = ColorTrackWaveMute;
    }
    TTimeLineLayerVideoLayers &v = *b->LayerVideoLayers;
    set3(v.FTrackDrawer, BitmapIdxVideoLayer);
    v.FColorTrackWaveNormal = Color32(ColorLayerWaveNormal);
    v.FColorTrackWaveMove = Color32(ColorLayerWaveMove);
    v.FColorTrackWaveDown = Color32(ColorLayerWaveDown);
    v.FColorTrackWaveMute = ColorLayerWaveMute;
    v.FArrowLayerDrawer.NormalDrawer.SetPieces(pic(BitmapLayerIdxArrowL), nullptr, pic(BitmapLayerIdxArrowR));
    v.FArrowLayerDrawer.MoveDrawer.SetPieces(pic(BitmapLayerIdxArrowMoveL), nullptr,
                                             pic(BitmapLayerIdxArrowMoveR));
    v.FArrowLayerDrawer.DownDrawer.SetPieces(pic(BitmapLayerIdxArrowDownL), nullptr,
                                             pic(BitmapLayerIdxArrowDownR));
    TTimeLineLayerThumb &t = *b->LayerThumb;
    t.FThumbDrawer.NormalDrawer.SetPieces(pic(BitmapIdxThumbNormal), nullptr, nullptr);
    t.FThumbDrawer.MoveDrawer.SetPieces(pic(BitmapIdxThumbMove), nullptr, nullptr);
    t.FThumbDrawer.DownDrawer.SetPieces(pic(BitmapIdxThumbDown), nullptr, nullptr);
    // The drawers keep resized copies; the list's pictures stay as they are.
    s.FTrackDrawer.ResizeBitmaps(27, 4, 4);
    b->LayerLayers->FTrackDrawer.ResizeBitmaps(32, 2, 2);
    v.FTrackDrawer.ResizeBitmaps(71, 4, 4);
    // These two rows have a height of their own, so their pieces follow it, less 4 pixels: a row
    // 40 high would get pieces 36 high, the height the preset draws them at. Each resize must come
    // after SetPieces, since it works on the pieces the drawer holds.
    b->LayerMusic->FTrackDrawer.ResizeBitmaps(b->LayerMusic->Height() - 4, 4, 4);
    b->LayerRecords->FTrackDrawer.ResizeBitmaps(b->LayerRecords->Height() - 4, 4, 4);
    // The layout is only redone for a block that already has a parent.
    if (b->Parent())
        b->Resize();
}

// --- the preset ---

namespace
{
// The light theme's palette.
constexpr TColor32 Panel = 0xFFDADFE6, PanelMove = 0xFFE4E9F0, PanelDown = 0xFFC5D7EA;
// The plain name is the normal look, Move the hovered one and Down the pressed one, here and in
// the storyboard's colours below.
constexpr TColor32 Edge = 0xFF9AA4B0, EdgeMove = 0xFF7F8A96, EdgeDown = 0xFF367FA3;
constexpr TColor32 Accent = 0xFF367FA3, Ink = 0xFF4B5563, Light = 0xFFF4F6F8;

// Start of nearly every picture: sets the size, fills it and adds a one-pixel border unless Border
// is 0. A Fill of 0 gives a fully transparent ground to draw on, and a size of 0 by 0 an empty
// picture. Returns b so that a call can be chained.
TBitmap32 &Flat(TBitmap32 &b, int32_t W, int32_t H, TColor32 Fill, TColor32 Border = 0)
{
    b.SetSize(W, H);
    b.Clear(Fill);
    if (Border)
        b.FrameRectS(0, 0, W, H, Border);
    // Blending makes the transparent corners and grounds let the row show through. Pictures that
    // must cover what is below set dmOpaque again after this call.
    b.SetDrawMode(dmBlend);
    return b;
}

// Left, centre and right pieces of a bar H high: rounded caps, one-column centre.
void Pieces(TBitmap32List &L, std::array<int32_t, 3> Idx, int32_t H, TColor32 Fill, TColor32 Border)
{
    // The left cap has no line on its right side, where the centre joins it. Its border column
    // runs from row 1 to H - 2, and the two corner pixels are cleared afterwards, which rounds the
    // bar.
    TBitmap32 &l = Flat(L[Idx[0]], 4, H, Fill);
    l.VertLineS(0, 1, H - 2, Border);
    l.HorzLineS(1, 0, 3, Border);
    l.HorzLineS(1, H - 1, 3, Border);
    l.SetPixel(0, 0, 0);
    l.SetPixel(0, H - 1, 0);
    // One column is enough because the centre is the same along its whole length; only its top and
    // bottom pixels carry the border.
    TBitmap32 &c = Flat(L[Idx[1]], 1, H, Fill);
    c.SetPixel(0, 0, Border);
    c.SetPixel(0, H - 1, Border);
    TBitmap32 &r = Flat(L[Idx[2]], 4, H, Fill);
    r.VertLineS(3, 1, H - 2, Border);
    r.HorzLineS(0, 0, 2, Border);
    r.HorzLineS(0, H - 1, 2, Border);
    r.SetPixel(3, 0, 0);
    r.SetPixel(3, H - 1, 0);
}

// A small arrow pointing left or right, W x H.
void Arrow(TBitmap32 &b, int32_t W, int32_t H, bool Right, TColor32 Color)
{
    Flat(b, W, H, 0);
    const int32_t mid = H / 2;
    for (int32_t x = 0; x < W; ++x) {
        // The distance from the tip gives each column's half height. For 6 x 12 pointing left,
        // column 0 has reach 0 and is the single pixel in row 6, while column 5 has reach 5 and
        // runs from row 1 to row 11.
        const int32_t reach = Right ? W - 1 - x : x;
        b.VertLineS(x, mid - reach * mid / W, mid + reach * mid / W, Color);
    }
}

// A 16 x 16 icon: a rounded square with a mark that tells the buttons apart.
void Icon(TBitmap32 &b, int32_t Kind)
{
    Flat(b, 16, 16, 0);
    b.FillRectS(1, 1, 15, 15, 0xFFFFFFFF);
    b.FrameRectS(1, 1, 15, 15, Ink);
    const TColor32 c = Kind == 10 ? 0xFFE0533D : Accent;
    switch (Kind) {
    case 0: // effect: a star-like cross
        b.LineS(4, 4, 11, 11, c);
        b.LineS(11, 4, 4, 11, c);
        b.HorzLineS(3, 8, 12, c);
        break;
    case 1: // sound: a speaker
        b.FillRectS(4, 6, 7, 10, c);
        b.LineS(7, 6, 10, 3, c);
        b.LineS(7, 10, 10, 13, c);
        break;
    case 2: // text: a T
        b.HorzLineS(4, 4, 11, c);
        b.VertLineS(8, 4, 12, c);
        break;
    case 3: // cut: a pair of scissors, blades up, the two rings below
        b.LineS(5, 10, 11, 3, c);
        b.LineS(10, 10, 4, 3, c);
        b.FrameRectS(3, 10, 7, 14, c);
        b.FrameRectS(8, 10, 12, 14, c);
        // The rings cover columns 3 to 6 and 8 to 11 in rows 10 to 13; painting their corner
        // pixels in the white of the ground makes the squares look round.
        for (const int32_t x : {3, 6, 8, 11}) // rounded rings
            for (const int32_t y : {10, 13})
                b.SetPixel(x, y, 0xFFFFFFFF);
        break;
    case 4: // improve: a rising bar chart
        b.VertLineS(5, 9, 12, c);
        b.VertLineS(8, 6, 12, c);
        b.VertLineS(11, 3, 12, c);
        break;
    case 5: // speed: a double chevron
        b.LineS(4, 4, 8, 8, c);
        b.LineS(4, 12, 8, 8, c);
        b.LineS(8, 4, 12, 8, c);
        b.LineS(8, 12, 12, 8, c);
        break;
    case 6: // crop: two corners
        b.VertLineS(5, 3, 11, c);
        b.HorzLineS(5, 11, 13, c);
        b.HorzLineS(3, 5, 11, c);
        b.VertLineS(11, 5, 13, c);
        break;
    case 7: // rotate: an open ring
        b.FrameRectS(4, 4, 12, 12, c);
        // The gap is made by painting the ring's upper right corner white.
        b.SetPixel(11, 4, 0xFFFFFFFF);
        break;
    case 8: // mute: a speaker crossed out
        b.FillRectS(4, 6, 7, 10, c);
        b.LineS(9, 5, 13, 11, 0xFFE0533D);
        b.LineS(13, 5, 9, 11, 0xFFE0533D);
        break;
    case 9: // pan and zoom: a frame inside a frame
        b.FrameRectS(3, 3, 13, 13, c);
        b.FrameRectS(6, 6, 11, 11, c);
        break;
    default: // new: a filled dot
        b.FillRectS(5, 5, 11, 11, c);
        break;
    }
}
} // namespace

// --- the storyboard's pictures ---

namespace
{
constexpr TColor32 SbPanel = 0xFF4B5563, SbRing = 0xFF8C96A3, SbStrip = 0xFF5F6785, SbStripMove = 0xFF6E79A0;
constexpr TColor32 SbStripDown = 0xFFC5D7EA, SbStripEdge = 0xFF373F5D;

TColor32 WithAlpha(TColor32 C, uint32_t A)
{
    // Replaces the alpha C came with. A has to lie between 0 and 255, as higher bits are lost in
    // the shift.
    return (C & 0x00FFFFFFu) | (A << 24);
}

// A piece of a frame Thick pixels wide: Part 0 the left cap, 1 the centre, 2 the right cap.
// Glow pieces fade outwards.
void FramePiece(TBitmap32 &B, int32_t W, int32_t H, int32_t Part, int32_t Thick, TColor32 C, bool Glow)
{
    // The inside stays transparent, so the frame can lie over a thumbnail.
    Flat(B, W, H, 0);
    for (int32_t d = 0; d < Thick; ++d) {
        // d counts from the outer edge inwards. A glow 9 thick has alpha 40 at d = 0, 120 at d = 4
        // and 200 at d = 8. The max keeps the division valid for a frame one pixel thick.
        const TColor32 c = Glow ? WithAlpha(C, uint32_t(40 + 160 * d / std::max(1, Thick - 1))) : C;
        // Each ring starts d pixels in on a left cap and ends d pixels early on a right cap, so
        // the rings nest at the corners. On the other sides the lines reach the piece's edge and
        // join its neighbour without a gap.
        B.HorzLineS(Part == 0 ? d : 0, d, Part == 2 ? W - 1 - d : W - 1, c);
        B.HorzLineS(Part == 0 ? d : 0, H - 1 - d, Part == 2 ? W - 1 - d : W - 1, c);
        if (Part == 0)
            B.VertLineS(d, d, H - 1 - d, c);
        if (Part == 2)
            B.VertLineS(W - 1 - d, d, H - 1 - d, c);
    }
}

// A panel piece: a dark band, its outer bottom corner rounded off.
void PanelPiece(TBitmap32 &B, int32_t W, int32_t H, int32_t Part)
{
    Flat(B, W, H, SbPanel);
    if (Part == 0)
        B.SetPixel(0, H - 1, 0);
    if (Part == 2)
        B.SetPixel(W - 1, H - 1, 0);
}

// A strip piece: a bar 28 of 32 rows high with its edge; caps rounded, the split a thin divider.
void StripPiece(TBitmap32 &B, int32_t W, int32_t Part, TColor32 Fill)
{
    Flat(B, W, 32, 0);
    // Rows 0, 1, 30 and 31 stay transparent; the edge lines take rows 2 and 29, inside the bar.
    B.FillRectS(0, 2, W, 30, Fill);
    B.HorzLineS(0, 2, W - 1, SbStripEdge);
    B.HorzLineS(0, 29, W - 1, SbStripEdge);
    if (Part == 0) {
        B.VertLineS(0, 4, 27, SbStripEdge);
        // Clears the two outermost pixels at both ends of the column; the edge line drawn above
        // fills only rows 4 to 27 between them.
        B.SetPixel(0, 2, 0), B.SetPixel(0, 3, 0), B.SetPixel(0, 28, 0), B.SetPixel(0, 29, 0);
    } else if (Part == 2) {
        B.VertLineS(W - 1, 4, 27, SbStripEdge);
        B.SetPixel(W - 1, 2, 0), B.SetPixel(W - 1, 3, 0), B.SetPixel(W - 1, 28, 0), B.SetPixel(W - 1, 29, 0);
    } else if (Part == 3) {
        // The divider runs between the two edge lines; for a piece 4 wide it stands in column 2.
        B.VertLineS(W / 2, 3, 28, SbStripEdge);
    }
}

// A five-pointed star outline in an 18 x 17 button.
void StarButton(TBitmap32 &B, TColor32 Ground, TColor32 Ink)
{
    Flat(B, 18, 17, 0);
    // A ground of 0 means none; otherwise it leaves a margin of one pixel around the button.
    if (Ground)
        B.FillRectS(1, 1, 17, 16, Ground);
    const double cx = 8.5, cy = 8.8, ro = 7.0, ri = 2.9;
    int32_t px = 0, py = 0;
    // Ten corners, 36 degrees apart, starting at the top: even steps lie on the outer radius, odd
    // ones on the inner. The eleventh step returns to the first corner and closes the outline.
    for (int32_t k = 0; k <= 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5, r = k % 2 ? ri : ro;
        const int32_t x = int32_t(std::lround(cx + r * std::cos(a))),
                      y = int32_t(std::lround(cy + r * std::sin(a)));
        // Step 0 only sets the start point. The last argument draws the end pixel of each line as
        // well, so no corner is left open.
        if (k > 0)
            B.LineS(px, py, x, y, Ink, true);
        px = x, py = y;
    }
}

// A "T" in an 18 x 17 button.
void TextButton(TBitmap32 &B, TColor32 Ground, TColor32 Ink)
{
    Flat(B, 18, 17, 0);
    if (Ground)
        B.FillRectS(1, 1, 17, 16, Ground);
    // Bar and stem are both 2 thick, and the stem begins in the row where the bar ends.
    B.FillRectS(4, 3, 14, 5, Ink);
    B.FillRectS(8, 5, 10, 14, Ink);
}

// A round button with a plus, 32 x 32.
void AddButton(TBitmap32 &B, TColor32 Fill)
{
    Flat(B, 32, 32, 0);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            // The centre lies between pixels 15 and 16, which makes the disc symmetric in an even
            // size. Pixels up to 12.5 away get the fill, those from there to 13.5 the white ring,
            // and the rest stay transparent.
            const double d = std::hypot(x - 15.5, y - 15.5);
            if (d <= 13.5)
                B.SetPixel(x, y, d > 12.5 ? 0xFFFFFFFF : Fill);
        }
    // The bars cover rows and columns 15 and 16, the two around the disc's centre.
    B.FillRectS(9, 15, 23, 17, 0xFFFFFFFF);
    B.FillRectS(15, 9, 17, 23, 0xFFFFFFFF);
}

// The invitation in the first free cell: a dashed frame around a plus, W x H. The full form fits a
// large cell; the small one fits inside the cell's frame at the usual storyboard height.
void Invitation(TBitmap32 &B, int32_t W, int32_t H)
{
    Flat(B, W, H, 0);
    // A dash starts every 6 pixels and is 4 long, since both ends are drawn: columns 2 to 5, then
    // 8 to 11. The min stops the last one at the frame's corner.
    for (int32_t x = 2; x < W - 2; x += 6) {
        B.HorzLineS(x, 2, std::min(x + 3, W - 3), 0xC0FFFFFF);
        B.HorzLineS(x, H - 3, std::min(x + 3, W - 3), 0xC0FFFFFF);
    }
    for (int32_t y = 2; y < H - 2; y += 6) {
        B.VertLineS(2, y, std::min(y + 3, H - 3), 0xC0FFFFFF);
        B.VertLineS(W - 3, y, std::min(y + 3, H - 3), 0xC0FFFFFF);
    }
    // The plus scales with the shorter side: 224 x 77 gives an arm of 17, and 112 x 56 an arm of
    // 12. The bars are 5 thick at either size.
    const int32_t arm = std::min(W, H) * 2 / 9, cx = W / 2, cy = H / 2;
    B.FillRectS(cx - arm, cy - 2, cx + arm, cy + 3, 0xE0FFFFFF);
    B.FillRectS(cx - 2, cy - arm, cx + 3, cy + arm, 0xE0FFFFFF);
}
} // namespace

// Draws the storyboard set, one bitmap for each value of TStoryBoardPicture and in that order,
// because ApplyTo turns the position back into the enum value.
void TTimeLineSkinPreset::DrawStoryBoard()
{
    using P = TStoryBoardPicture;
    FStoryBoard.clear();
    // Every slot gets a bitmap before drawing starts, so a picture that is not drawn below, such
    // as StarOn, is empty and not null.
    for (size_t i = 0; i < size_t(P::Count); ++i)
        FStoryBoard.push_back(std::make_unique<TBitmap32>());
    auto pic = [this](P p) -> TBitmap32 & { return *FStoryBoard[size_t(p)]; };
    // Background: a dark tile, lighter towards the row's middle.
    TBitmap32 &bg = Flat(pic(P::Background), 128, 193, 0xFF2E333B);
    for (int32_t y = 0; y < 193; ++y) {
        // With 193 rows there is one middle row, 96. There g is 46 + 14 = 60; at rows 0 and 192 it
        // falls back to 46. Green and blue follow 4 and 12 higher, which keeps the bluish tone.
        const uint32_t g = uint32_t(0x2E + 14 - std::abs(y - 96) * 14 / 96);
        bg.HorzLineS(0, y, 127, 0xFF000000u | (g << 16) | ((g + 4) << 8) | (g + 12));
    }
    // The tile is the ground itself, so there is nothing to blend it with.
    bg.SetDrawMode(dmOpaque);
    Invitation(pic(P::HintBitmap), 224, 77);
    Invitation(pic(P::HintMiniBitmap), 112, 56);
    const std::array<P, 3> frame{P::FrameL, P::FrameC, P::FrameR},
        frameSel{P::FrameSelL, P::FrameSelC, P::FrameSelR},
        frameMove{P::FrameMoveL, P::FrameMoveC, P::FrameMoveR}, effect{P::EffectL, P::EffectC, P::EffectR},
        effectSel{P::EffectSelL, P::EffectSelC, P::EffectSelR},
        effectMove{P::EffectMoveL, P::EffectMoveC, P::EffectMoveR},
        effectPan{P::EffectPanL, P::EffectPanC, P::EffectPanR};
    // k is both the position in each array and the Part number, so the arrays must list left,
    // centre, right.
    for (int32_t k = 0; k < 3; ++k) {
        FramePiece(pic(frame[k]), 12, 111, k, 5, WithAlpha(SbRing, 0x90), false);
        FramePiece(pic(frameSel[k]), 12, 111, k, 5, Accent, false);
        FramePiece(pic(frameMove[k]), k == 1 ? 16 : 22, 119, k, 9, 0xFF6FB7D6, true);
        FramePiece(pic(effect[k]), 8, 61, k, 3, WithAlpha(SbRing, 0x90), false);
        FramePiece(pic(effectSel[k]), 8, 61, k, 3, Accent, false);
        FramePiece(pic(effectMove[k]), 12, 71, k, 6, 0xFF6FB7D6, true);
        PanelPiece(pic(effectPan[k]), 8, 18, k);
    }
    // The panel's height is taken from its left piece, so the 21 here sets it, and all three
    // pieces have to share it.
    PanelPiece(pic(P::FramePanL), 46, 21, 0);
    PanelPiece(pic(P::FramePanC), 1, 21, 1);
    PanelPiece(pic(P::FramePanR), 46, 21, 2);
    // Buttons: plain, hovered, pressed; the star has no "on" look of its own.
    StarButton(pic(P::StarNormal), 0, 0xFFB8C0CA);
    StarButton(pic(P::StarNormalMove), 0x40FFFFFF, 0xFFFFFFFF);
    StarButton(pic(P::StarNormalDown), 0x60000000, 0xFFFFFFFF);
    TextButton(pic(P::TextNormal), 0, 0xFFB8C0CA);
    TextButton(pic(P::TextNormalMove), 0x40FFFFFF, 0xFFFFFFFF);
    TextButton(pic(P::TextNormalDown), 0x60000000, 0xFFFFFFFF);
    TextButton(pic(P::TextOn), 0, 0xFF6FB7D6);
    TextButton(pic(P::TextOnMove), 0x40FFFFFF, 0xFF9AD3EA);
    TextButton(pic(P::TextOnDown), 0x60000000, 0xFF9AD3EA);
    TBitmap32 &mark = Flat(pic(P::IconOnEffects), 24, 22, 0);
    mark.FillRectS(2, 2, 22, 20, WithAlpha(Accent, 0xD0));
    mark.FrameRectS(2, 2, 22, 20, 0xFFFFFFFF);
    mark.LineS(7, 11, 11, 15, 0xFFFFFFFF);
    mark.LineS(11, 15, 17, 7, 0xFFFFFFFF);
    // The music strip.
    const std::array<std::pair<TColor32, std::array<P, 4>>, 3> strips{
        std::pair{SbStrip, std::array<P, 4>{P::TrackLeft, P::TrackCenter, P::TrackRight, P::TrackSplit}},
        std::pair{SbStripDown, std::array<P, 4>{P::TrackLeftDown, P::TrackCenterDown, P::TrackRightDown,
                                                P::TrackSplitDown}},
        std::pair{SbStripMove, std::array<P, 4>{P::TrackLeftMove, P::TrackCenterMove, P::TrackRightMove,
                                                P::TrackSplitMove}}};
    // The four pictures of a look stand in the order of StripPiece's Part numbers: left, centre,
    // right, split. The pressed right cap is 7 wide, the other caps 6.
    for (const auto &[fill, p] : strips) {
        StripPiece(pic(p[0]), 6, 0, fill);
        StripPiece(pic(p[1]), 1, 1, fill);
        StripPiece(pic(p[2]), p[2] == P::TrackRightDown ? 7 : 6, 2, fill);
        StripPiece(pic(p[3]), 4, 3, fill);
    }
    // Where the clips end under a longer track: a fading tail; the strip's rounded end.
    TBitmap32 &end1 = Flat(pic(P::TrackEnd1), 48, 32, 0);
    for (int32_t x = 0; x < 48; ++x) {
        // Alpha falls by 5 per column, from 255 to 20 at column 47. Beyond 52 columns the value
        // would drop below zero and wrap round, so a wider tail needs a smaller step.
        end1.VertLineS(x, 3, 28, WithAlpha(SbStrip, uint32_t(255 - x * 5)));
        // White dashes of 3 pixels with gaps of 3 run along the middle of the tail.
        if (x % 6 < 3)
            end1.SetPixel(x, 15, 0xFFFFFFFF);
    }
    TBitmap32 &end2 = Flat(pic(P::TrackEnd2), 48, 32, 0);
    // The full height ends at column 43; the next two columns are shorter by 2 rows and then 4 at
    // each end, which rounds the strip. Columns 46 and 47 stay transparent.
    end2.FillRectS(0, 2, 44, 30, SbStrip);
    end2.VertLineS(44, 4, 27, SbStrip);
    end2.VertLineS(45, 6, 25, SbStrip);
    TBitmap32 &icon = Flat(pic(P::TracksIcon), 16, 16, 0);
    // Two note heads, their two stems and the beam that joins them.
    icon.FillRectS(3, 10, 7, 14, 0xFFFFFFFF);
    icon.FillRectS(10, 8, 14, 12, 0xFFFFFFFF);
    icon.FillRectS(6, 2, 8, 12, 0xFFFFFFFF);
    icon.FillRectS(13, 1, 15, 10, 0xFFFFFFFF);
    icon.FillRectS(6, 1, 15, 4, 0xFFFFFFFF);
    AddButton(pic(P::TrackAdd), SbStrip);
    AddButton(pic(P::TrackAddMove), SbStripMove);
    AddButton(pic(P::TrackAddDown), Accent);
}

// Draws the whole skin once. The positions used here are the indexes ApplyTo gives out, so a
// picture can move only if both change together.
TTimeLineSkinPreset::TTimeLineSkinPreset() : FList(std::make_unique<TBitmap32List>())
{
    TBitmap32List &L = *FList;
    // The highest position used is 81, and every slot has to exist before L[...] can draw into it.
    while (L.Count() < 82)
        L.Add();
    // Clip pieces, 71 high.
    Pieces(L, {0, 1, 2}, 71, Panel, Edge);
    // Hover pieces take 6 to 8 and pressed ones 3 to 5, the reverse of the order in which a drawer
    // takes them; ApplyTo assigns them to match.
    Pieces(L, {6, 7, 8}, 71, PanelMove, EdgeMove);
    Pieces(L, {3, 4, 5}, 71, PanelDown, EdgeDown);
    // Row icons and the ruler's ground.
    for (const auto &[i, c] :
         {std::pair{9, Ink}, std::pair{10, Accent}, std::pair{11, 0xFF5B8C5AU}, std::pair{12, 0xFFE0533DU},
          std::pair{43, 0xFF8A6FB0U}, std::pair{75, 0xFFB07A3CU}}) {
        // The positions come from the index fields in ApplyTo: 9 time, 10 clips, 11 music, 12
        // voice, 43 layers and 75 video layers.
        TBitmap32 &b = Flat(L[i], 20, 20, 0);
        b.FillRectS(2, 2, 18, 18, c);
        b.FillRectS(6, 6, 14, 14, 0xFFFFFFFF);
    }
    // One column wide, with a darker last row that draws the line under the ruler.
    Flat(L[54], 1, 24, 0xFFE6E6E6).SetPixel(0, 23, 0xFFD0D0D0);
    // Clip arrows, layer arrows.
    const TColor32 arrows[3] = {Edge, EdgeMove, EdgeDown};
    // Each look takes two positions, left then right: s = 1 gives 15 and 16 for the clips, 78 and
    // 79 for the layers.
    for (int32_t s = 0; s < 3; ++s) {
        Arrow(L[13 + 2 * s], 6, 12, false, arrows[s]);
        Arrow(L[14 + 2 * s], 6, 12, true, arrows[s]);
        Arrow(L[76 + 2 * s], 6, 12, false, arrows[s]);
        Arrow(L[77 + 2 * s], 6, 12, true, arrows[s]);
    }
    // Transition marks, 46 x 46.
    Flat(L[19], 46, 46, 0xFFF7F7F7, Edge);
    Flat(L[20], 46, 46, 0xFFFFFFFF, EdgeMove);
    Flat(L[21], 46, 46, 0xFFFFFFFF, EdgeDown);
    // Trim border (empty), insertion marker, drag mask and the several-clips picture.
    Flat(L[22], 0, 0, 0);
    Flat(L[23], 4, 80, 0xFFE0533D);
    TBitmap32 &mask = Flat(L[24], 24, 98, 0xFFFFFFFF);
    for (int32_t x = 0; x < 24; ++x) {
        // A ramp from black to white: column 0 gives 0, column 11 gives 121 and column 23 gives
        // 255. Dividing by 23, one less than the width, is what lets the last column reach full
        // white.
        const uint32_t g = uint32_t(x * 255 / 23);
        mask.VertLineS(x, 0, 97, 0xFF000000u | (g << 16) | (g << 8) | g);
    }
    mask.SetDrawMode(dmOpaque);
    TBitmap32 &multi = Flat(L[25], 120, 98, Panel, Accent);
    multi.FrameRectS(6, 6, 114, 92, Accent);
    // Music and voice track pieces, 36 high; the layer separator and track arrows.
    Pieces(L, {26, 27, 28}, 36, 0xFFD8E8D5, 0xFF8DB589);
    Pieces(L, {29, 30, 31}, 36, 0xFFE3F0E0, 0xFF6F9F6B);
    Pieces(L, {32, 33, 34}, 36, 0xFFC8E0C4, Accent);
    Flat(L[35], 1, 40, 0xFFE0533D);
    Arrow(L[36], 6, 12, false, Ink);
    Arrow(L[37], 6, 12, true, Ink);
    // Playhead: 21 wide, a head over the ruler and its line below.
    const TColor32 heads[3] = {Accent, 0xFF4A9AC0, 0xFF2A6F90};
    for (int32_t s = 0; s < 3; ++s) {
        TBitmap32 &h = Flat(L[38 + s], 21, 60, 0);
        // The head is 15 wide down to row 13, then narrows by one pixel on each side per row, from
        // columns 4 to 16 in row 14 to columns 9 to 11 in row 19. The line goes on in column 10,
        // the middle.
        h.FillRectS(3, 0, 18, 14, heads[s]);
        for (int32_t y = 14; y < 20; ++y)
            h.HorzLineS(3 + (y - 13), y, 17 - (y - 13), heads[s]);
        h.VertLineS(10, 20, 59, heads[s]);
    }
    // Volume point.
    TBitmap32 &point = Flat(L[41], 7, 7, 0xFFFFFFFF, 0xFF373F5D);
    // Clearing the four corners makes the square point look round.
    point.SetPixel(0, 0, 0);
    point.SetPixel(6, 0, 0);
    point.SetPixel(0, 6, 0);
    point.SetPixel(6, 6, 0);
    Flat(L[42], 0, 0, 0);
    // Text and picture layer pieces, 32 high; the text picture.
    Pieces(L, {44, 45, 46}, 32, 0xFFE6DDF2, 0xFFA18CC4);
    // Here too the hover pieces have the higher numbers, 50 to 52, and the pressed ones 47 to 49.
    Pieces(L, {50, 51, 52}, 32, 0xFFEEE7F7, 0xFF8A6FB0);
    Pieces(L, {47, 48, 49}, 32, 0xFFD9CCEB, Accent);
    TBitmap32 &text = Flat(L[53], 16, 16, 0);
    text.HorzLineS(3, 3, 12, Ink);
    text.VertLineS(8, 3, 13, Ink);
    Flat(L[55], 0, 0, 0);
    Flat(L[56], 0, 0, 0);
    // The clips' sound strip, 27 high.
    Pieces(L, {57, 58, 59}, 27, Light, Edge);
    Pieces(L, {60, 61, 62}, 27, 0xFFF8FAFC, EdgeMove);
    Pieces(L, {63, 64, 65}, 27, 0xFFEAF2F8, EdgeDown);
    // Video layer pieces, 71 high.
    Pieces(L, {72, 66, 74}, 71, 0xFFF2E4D2, 0xFFC79A64);
    // The video pieces are not numbered in sequence; the triples here must match those in
    // BitmapIdxVideoLayer, where hover is also 73, 70, 71.
    Pieces(L, {73, 70, 71}, 71, 0xFFF7ECDF, 0xFFB07A3C);
    Pieces(L, {68, 67, 69}, 71, 0xFFEAD7BF, Accent);
    for (size_t k = 0; k < FIcons.size(); ++k) {
        FIcons[k] = std::make_unique<TBitmap32>();
        Icon(*FIcons[k], int32_t(k));
    }
    DrawStoryBoard();
}

TTimeLineSkinPreset::~TTimeLineSkinPreset() = default;

// Points B at the preset's list without copying it and sets every index and colour that goes with
// it. The rows see nothing of this until Change() runs on B.
void TTimeLineSkinPreset::ApplyTo(TTimeLineBitmaps &B) const
{
    B.Bitmap32List = FList.get();
    B.BitmapIdxFrameL = 0, B.BitmapIdxFrameC = 1, B.BitmapIdxFrameR = 2;
    B.BitmapIdxFrameMoveL = 6, B.BitmapIdxFrameMoveC = 7, B.BitmapIdxFrameMoveR = 8;
    B.BitmapIdxFrameDownL = 3, B.BitmapIdxFrameDownC = 4, B.BitmapIdxFrameDownR = 5;
    B.BitmapIdxTimeIcon = 9, B.BitmapIdxSlidesIcon = 10, B.BitmapIdxMusicIcon = 11, B.BitmapIdxRecIcon = 12;
    B.BitmapIdxLayersIcon = 43, B.BitmapIdxVideoLayersIcon = 75, B.BitmapIdxTimePhone = 54;
    B.BitmapIdxArrowL = 13, B.BitmapIdxArrowR = 14, B.BitmapIdxArrowMoveL = 15, B.BitmapIdxArrowMoveR = 16;
    B.BitmapIdxArrowDownL = 17, B.BitmapIdxArrowDownR = 18;
    B.BitmapLayerIdxArrowL = 76, B.BitmapLayerIdxArrowR = 77, B.BitmapLayerIdxArrowMoveL = 78;
    B.BitmapLayerIdxArrowMoveR = 79, B.BitmapLayerIdxArrowDownL = 80, B.BitmapLayerIdxArrowDownR = 81;
    B.BitmapIdxTransitionNormal = 19, B.BitmapIdxTransitionMove = 20, B.BitmapIdxTransitionDown = 21;
    B.BitmapSeparator = 22, B.BitmapSeparatorMove = 23;
    B.BitmapMaskForMovingPreview = 24, B.BitmapMultiForMovingPreview = 25;
    // The nine-piece sets are in the order Change() reads them: normal, hover, pressed, each left,
    // centre, right. Where the list is numbered otherwise, as for the layers below, the array puts
    // the looks back in that order.
    B.BitmapIdxTrack = {26, 27, 28, 29, 30, 31, 32, 33, 34};
    B.BitmapIdxTrackSeparatorMove = 35, B.BitmapIdxArrowLeft = 36, B.BitmapIdxArrowRight = 37;
    B.BitmapIdxThumbNormal = 38, B.BitmapIdxThumbMove = 39, B.BitmapIdxThumbDown = 40;
    B.BitmapIdxSoundLineMarker = 41;
    B.BitmapIdxLayerTrack = {44, 45, 46, 50, 51, 52, 47, 48, 49};
    B.BitmapIdxBitmapText = 53;
    B.BitmapIdxSlideTrack = {57, 58, 59, 60, 61, 62, 63, 64, 65};
    B.BitmapIdxVideoLayer = {72, 66, 74, 73, 70, 71, 68, 67, 69};
    B.ColorSlideWaveNormal = 15714168, B.ColorSlideWaveMove = 15714168, B.ColorSlideWaveDown = 11901019;
    B.ColorSlideWaveMute = 0x4B7E98A5;
    B.ColorTrackWaveNormal = 9813144, B.ColorTrackWaveMove = 8632454, B.ColorTrackWaveDown = 8829318;
    B.ColorTrackWaveMute = 0x66A8B5A7;
    B.ColorLayerWaveNormal = 12755892, B.ColorLayerWaveMove = 14197183, B.ColorLayerWaveDown = 14850242;
    B.ColorLayerWaveMute = 0x6BC2A3B4;
}

// Gives a control the complete skin. The indexes are set before the control is told of the change,
// and the storyboard is resized last, once all its pictures are in place.
void TTimeLineSkinPreset::ApplyTo(TTimeLineEx &Control) const
{
    ApplyTo(Control.TimeLineBitmaps());
    for (size_t k = 0; k < FIcons.size(); ++k) {
        // The control must have at least as many icons as the preset. Their pixels are copied, and
        // the blend mode is then set on the copy so that the transparent margin does not cover the
        // button.
        Control.FIcons[k]->Assign(*FIcons[k]);
        Control.FIcons[k]->SetDrawMode(dmBlend);
    }
    Control.ChangeTimeLineBitmaps();
    for (size_t k = 0; k < FStoryBoard.size(); ++k)
        Control.SetStoryBoardPicture(TStoryBoardPicture(k), *FStoryBoard[k]);
    // The storyboard composes its frames and panels from the pieces in Resize(), so without this
    // call it would go on showing those made from the earlier pictures.
    Control.StoryBoardBlock()->Resize();
}

// Builds each piece as a small one-colour image and passes it to the bar through a pointer to the
// matching setter, so one set of loops serves both directions.
void GiveFlatScrollBarPictures(TImageScrollBar &Bar, bool Vertical)
{
    using TSetter = void (TImageScrollBar::*)(const TPicture &);
    // A piece Along pixels in the bar's direction and Across pixels across it.
    const auto set = [&Bar, Vertical](TSetter Setter, int32_t Along, int32_t Across, QRgb Colour) {
        // Width and height change places with the direction: an end piece of 2 along and 8 across
        // is 8 x 2 in a vertical bar and 2 x 8 in a horizontal one.
        QImage image(Vertical ? Across : Along, Vertical ? Along : Across, QImage::Format_RGB32);
        image.fill(Colour);
        TBitmap bitmap;
        bitmap.AssignImage(image);
        TPicture picture;
        picture.SetGraphic(&bitmap);
        (Bar.*Setter)(picture);
    };
    const QRgb track = qRgb(0xE4, 0xE4, 0xE4);
    const QRgb looks[3] = {qRgb(0xB4, 0xB4, 0xB4), qRgb(0x96, 0x96, 0x96), qRgb(0x78, 0x78, 0x78)};
    // A vertical bar has top and bottom ends, a horizontal one left and right; the choice is made
    // here once and the loops below need not know it.
    const TSetter ends[2] = {Vertical ? &TImageScrollBar::SetBackgroundT : &TImageScrollBar::SetBackgroundL,
                             Vertical ? &TImageScrollBar::SetBackgroundB : &TImageScrollBar::SetBackgroundR};
    // The rows follow the order of looks: normal, hovered, pressed. The same index picks the
    // colour, the two ends and the middle.
    const TSetter thumbEnds[3][2] = {
        {Vertical ? &TImageScrollBar::SetThumbT : &TImageScrollBar::SetThumbL,
         Vertical ? &TImageScrollBar::SetThumbB : &TImageScrollBar::SetThumbR},
        {Vertical ? &TImageScrollBar::SetThumbMoveT : &TImageScrollBar::SetThumbMoveL,
         Vertical ? &TImageScrollBar::SetThumbMoveB : &TImageScrollBar::SetThumbMoveR},
        {Vertical ? &TImageScrollBar::SetThumbDownT : &TImageScrollBar::SetThumbDownL,
         Vertical ? &TImageScrollBar::SetThumbDownB : &TImageScrollBar::SetThumbDownR}};
    // The middle setters are the same for both directions.
    const TSetter middles[3] = {&TImageScrollBar::SetThumbC, &TImageScrollBar::SetThumbMoveC,
                                &TImageScrollBar::SetThumbDownC};
    for (TSetter end : ends)
        set(end, 2, 10, track);
    set(&TImageScrollBar::SetBackgroundC, 4, 10, track);
    // The thumb is 8 across against the track's 10.
    for (int i = 0; i < 3; ++i) {
        for (TSetter end : thumbEnds[i])
            set(end, 2, 8, looks[i]);
        set(middles[i], 4, 8, looks[i]);
    }
}
