/*
 * Draws the rows of the timeline and handles the mouse on them, with the pixel, bitmap and text
 * helpers they share. Rows read scale, scroll offset and time position from their parent block and
 * reach the control through it. Time starts at TimeLineLeftPanel on the X axis. The ruler's
 * UpdateRange picks the tick spacing that its Paint then uses. The thumb runs a press, move and
 * release cycle that writes the block's time position and raises the control's events. Ruler
 * labels come from a cache of rendered text pictures, which also serves the two shortening
 * functions at the end.
 */
#include "src/timelinecontrol/TimeLineRows.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineTexts.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

// Saturates at the int32_t limits, because casting a double outside them is undefined. NaN is
// tested first: comparisons with it are false, so it would otherwise reach the cast. In the
// default rounding mode halves go to the even number, so 2.5 gives 2 and 3.5 gives 4.
int32_t RoundPx(double Value)
{
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    if (std::isnan(Value))
        return 0;
    if (Value <= lo)
        return std::numeric_limits<int32_t>::min();
    if (Value >= hi)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::nearbyint(Value));
}

// Narrows a 64-bit pixel sum by saturating, so a position far off screen stays far off on its own
// side instead of wrapping round into view.
int32_t ClampPx(int64_t Value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(Value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Height of the segment at X, with the end points in either order. From (10, 0) to (20, 40), X =
// 15 gives 0 + 40 / 10 * 5 = 20. Outside the span it returns 0, which looks the same as a real
// height of 0, so PointNearSegment checks the range beforehand.
double SegmentYAt(int32_t X, const TPoint &A, const TPoint &B)
{
    const TPoint &l = B.X < A.X ? B : A;
    const TPoint &r = B.X < A.X ? A : B;
    if (X < l.X || X > r.X)
        return 0;
    // The slope would divide by zero here. With equal X the swap above does not happen, so this is
    // A's height.
    if (l.X == r.X)
        return l.Y;
    return l.Y + double(r.Y - l.Y) / double(r.X - l.X) * double(X - l.X);
}

// Delta is measured vertically, not at right angles to the segment, and both limits count as hits:
// with the line at 20 and Delta 3, Y from 17 to 23 matches.
bool PointNearSegment(const TPoint &P, const TPoint &A, const TPoint &B, int32_t Delta)
{
    const int32_t x1 = std::min(A.X, B.X), x2 = std::max(A.X, B.X);
    if (P.X < x1 || P.X > x2)
        return false;
    const double y = SegmentYAt(P.X, A, B);
    return y - Delta <= P.Y && P.Y <= y + Delta;
}

// The alpha byte picks the routine: opaque colours are written directly, partly transparent ones
// are blended, and alpha 0 draws nothing. A row can therefore switch off a part by giving it a
// colour with zero alpha.
void BlendFill(TBitmap32 &Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Color)
{
    if ((Color >> 24) == 0xFF)
        Bitmap.FillRectS(X1, Y1, X2, Y2, Color);
    else if (Color >> 24)
        Bitmap.FillRectTS(X1, Y1, X2, Y2, Color);
}

void BlendFill(TBitmap32 &Bitmap, const TRect &R, TColor32 Color)
{
    BlendFill(Bitmap, R.Left, R.Top, R.Right, R.Bottom, Color);
}

void BlendFrame(TBitmap32 &Bitmap, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Color)
{
    if ((Color >> 24) == 0xFF)
        Bitmap.FrameRectS(X1, Y1, X2, Y2, Color);
    else if (Color >> 24)
        Bitmap.FrameRectTS(X1, Y1, X2, Y2, Color);
}

void BlendFrame(TBitmap32 &Bitmap, const TRect &R, TColor32 Color)
{
    BlendFrame(Bitmap, R.Left, R.Top, R.Right, R.Bottom, Color);
}

// Changes the height while keeping the top and bottom border rows one to one; the middle rows are
// repeated or dropped by nearest row. A source 10 high with borders 2 and 3, taken to 20, has 5
// middle rows for 15 places, so each appears three times.
void StretchBorderBitmap(const TBitmap32 *Src, TBitmap32 *Dst, int32_t NewHeight, int32_t TopBorder,
                         int32_t BottomBorder)
{
    if (!Src || !Dst || Src->Empty())
        return;
    // With no middle left in the source or the target, the source is copied at its own height, so
    // the result need not be NewHeight high. Past this test srcMid and dstMid are at least 1 for
    // borders that are not negative, which keeps the division below valid.
    if (TopBorder + BottomBorder >= NewHeight || TopBorder + BottomBorder >= Src->Height()) {
        Dst->Assign(*Src);
        return;
    }
    Dst->SetSize(Src->Width(), NewHeight);
    Dst->Clear(0);
    Dst->SetDrawMode(Src->DrawMode());
    Dst->SetCombineMode(Src->CombineMode());
    const int32_t w = Src->Width();
    // Plain copies: the result holds the source's pixels, alpha included.
    auto copyRow = [&](int32_t from, int32_t to) { std::copy_n(Src->ScanLine(from), w, Dst->ScanLine(to)); };
    for (int32_t y = 0; y < TopBorder; ++y)
        copyRow(y, y);
    for (int32_t y = 0; y < BottomBorder; ++y)
        copyRow(Src->Height() - BottomBorder + y, NewHeight - BottomBorder + y);
    const int32_t srcMid = Src->Height() - TopBorder - BottomBorder;
    const int32_t dstMid = NewHeight - TopBorder - BottomBorder;
    for (int32_t y = 0; y < dstMid; ++y)
        copyRow(TopBorder + std::min(srcMid - 1, int32_t(int64_t(y) * srcMid / dstMid)), TopBorder + y);
}

// Bit n of Channels selects byte n of the pixel, counted from the lowest, so 7 darkens the three
// colour bytes and leaves alpha alone. Values stop at 0: 30 less 50 gives 0. Amount is expected
// not to be negative, since a sum above 255 is not capped and would spill into the next channel.
void DarkenChannels(TBitmap32 &Bitmap, uint32_t Channels, int32_t Amount)
{
    TColor32 *p = Bitmap.Bits();
    const size_t n = size_t(std::max(0, Bitmap.Width())) * size_t(std::max(0, Bitmap.Height()));
    for (size_t i = 0; i < n; ++i) {
        TColor32 c = p[i];
        for (uint32_t ch = 0; ch < 4; ++ch) {
            if (!(Channels & (1u << ch)))
                continue;
            const int32_t v = int32_t((c >> (8 * ch)) & 0xFF);
            c = (c & ~(0xFFu << (8 * ch))) | (uint32_t(std::max(0, v - Amount)) << (8 * ch));
        }
        p[i] = c;
    }
}

// Makes the outline by drawing the whole text four times, one pixel left, right, up and down. The
// caller draws the text itself afterwards, on top, or its body would stay in the outline colour.
void RenderTextOutline(TBitmap32 &Bitmap, int32_t X, int32_t Y, const QString &Text, int32_t AALevel,
                       TColor32 Color)
{
    if (Bitmap.Empty() || (Color >> 24) == 0)
        return;
    const int32_t level = std::clamp(AALevel, 0, 4);
    for (const TPoint d : {TPoint{-1, 0}, TPoint{1, 0}, TPoint{0, -1}, TPoint{0, 1}})
        Bitmap.RenderText(X + d.X, Y + d.Y, Text, level, Color);
}

// --- drawers ---

TStretchDrawer::~TStretchDrawer() = default;

// The pieces are borrowed, not owned, and must outlive their use here. Earlier originals and
// resized copies are dropped, so the next ResizeBitmaps starts from the new pieces. Do not pass in
// one of this drawer's own resized bitmaps: they are freed here.
void TStretchDrawer::SetPieces(TBitmap32 *Left, TBitmap32 *Center, TBitmap32 *Right)
{
    OriginalBitmapLeft = OriginalBitmapCenter = OriginalBitmapRight = nullptr;
    FOwnLeft.reset();
    FOwnCenter.reset();
    FOwnRight.reset();
    BitmapLeft = Left;
    BitmapCenter = Center;
    BitmapRight = Right;
}

// The first call keeps the given bitmap as the original and points Drawn at an owned one. Later
// calls stretch from that original again, so rows lost at a small height come back at a larger
// one. A null piece stays null.
void TStretchDrawer::ResizeOne(TBitmap32 *&Drawn, TBitmap32 *&Original, std::unique_ptr<TBitmap32> &Own,
                               int32_t NewHeight, int32_t TopBorder, int32_t BottomBorder)
{
    if (Drawn && !Original) {
        Original = Drawn;
        Own = std::make_unique<TBitmap32>();
        Drawn = Own.get();
    }
    if (Original)
        StretchBorderBitmap(Original, Drawn, NewHeight, TopBorder, BottomBorder);
}

void TStretchDrawer::ResizeBitmaps(int32_t NewHeight, int32_t TopBorder, int32_t BottomBorder)
{
    ResizeOne(BitmapLeft, OriginalBitmapLeft, FOwnLeft, NewHeight, TopBorder, BottomBorder);
    ResizeOne(BitmapCenter, OriginalBitmapCenter, FOwnCenter, NewHeight, TopBorder, BottomBorder);
    ResizeOne(BitmapRight, OriginalBitmapRight, FOwnRight, NewHeight, TopBorder, BottomBorder);
}

void TStretchDrawer::Draw(const TRect &Rect, TBitmap32 &Bitmap) const
{
    int32_t l = Rect.Left, r = Rect.Right;
    if (BitmapLeft && !BitmapLeft->Empty()) {
        Bitmap.Draw(Rect.Left, Rect.Top, *BitmapLeft);
        // Stops the centre from starting far outside on the left when a long block is scrolled:
        // with Left at -5000 and a left piece 10 wide, it starts at -10 instead of -4990.
        l = std::max(Rect.Left + BitmapLeft->Width(), -BitmapLeft->Width());
    }
    if (BitmapRight && !BitmapRight->Empty()) {
        Bitmap.Draw(Rect.Right - BitmapRight->Width(), Rect.Top, *BitmapRight);
        r = Rect.Right - BitmapRight->Width();
    }
    // A rectangle no wider than its two end pieces has no room for a centre.
    if (!BitmapCenter || BitmapCenter->Empty() || r <= l)
        return;
    if (BitmapCenter->Width() == 1) {
        // A one-column centre stretches to plain rows; no resampling needed.
        for (int32_t y = 0; y < BitmapCenter->Height(); ++y) {
            const TColor32 c = BitmapCenter->Pixel(0, y);
            // The line routines include their last column, hence r - 1 where the stretched drawing
            // below passes r.
            if ((c >> 24) == 0xFF)
                Bitmap.HorzLineS(l, Rect.Top + y, r - 1, c);
            else if (c >> 24)
                Bitmap.HorzLineTS(l, Rect.Top + y, r - 1, c);
        }
        return;
    }
    Bitmap.Draw(TRect{l, Rect.Top, r, Rect.Top + BitmapCenter->Height()}, BitmapCenter->BoundsRect(),
                *BitmapCenter);
}

void TStretchDrawerEx::ResizeBitmaps(int32_t NewHeight, int32_t TopBorder, int32_t BottomBorder)
{
    NormalDrawer.ResizeBitmaps(NewHeight, TopBorder, BottomBorder);
    MoveDrawer.ResizeBitmaps(NewHeight, TopBorder, BottomBorder);
    DownDrawer.ResizeBitmaps(NewHeight, TopBorder, BottomBorder);
}

// Mode 1 and 2 pick the move and down pieces; other values, 0 included, fall back to the normal
// ones. The thumb's Paint passes its look value here.
const TStretchDrawer &TStretchDrawerEx::Drawer(int32_t Mode) const
{
    return Mode == 1 ? MoveDrawer : Mode == 2 ? DownDrawer : NormalDrawer;
}

void TStretchDrawerEx::Draw(const TRect &Rect, TBitmap32 &Bitmap, int32_t Mode) const
{
    Drawer(Mode).Draw(Rect, Bitmap);
}

// Scales the left piece alone over the whole rectangle, ignoring centre and right, for a look that
// consists of a single picture.
void TStretchDrawerEx::StretchDraw(const TRect &Rect, TBitmap32 &Bitmap, int32_t Mode) const
{
    const TBitmap32 *b = Drawer(Mode).BitmapLeft;
    if (b && !b->Empty())
        Bitmap.Draw(Rect, b->BoundsRect(), *b);
}

// --- row base ---

TTimeLineLayer::TTimeLineLayer(TTimeLineBlock *Parent, int32_t Top) : FTop(Top), FParent(Parent)
{
    ColorBg = Color32(104, 104, 104);
    ColorBgSel = Color32(124, 124, 124);
    ColorBorder = Color32(40, 40, 40);
    ColorLeftPanel = Color32(251, 251, 251);
}

// Null while the row has no parent block, which is why callers test the result before using it.
TTimeLineEx *TTimeLineLayer::Control() const
{
    return FParent ? FParent->Parent() : nullptr;
}

// The first X that no longer belongs to the rows: one pixel before a visible vertical scroll bar,
// otherwise the control's width. Without a control it is 0, which leaves nothing to hit.
int32_t TTimeLineLayer::HitRight() const
{
    TTimeLineEx *c = Control();
    if (!c)
        return 0;
    TImageScrollBar *v = c->VertScrollBar();
    return v && v->Visible() ? v->Left() - 1 : c->Width();
}

// A new height can move the rows below, so the block restacks. The constructors write FHeight
// directly and so do not call into a block that may still be building its rows.
void TTimeLineLayer::SetHeight(int32_t Value)
{
    if (Value == FHeight)
        return;
    FHeight = Value;
    if (FParent)
        FParent->Restack();
}

// The block is resized before the repaint is forced, so that the repaint works with the new
// layout.
void TTimeLineLayer::SetLink(bool Value)
{
    if (Value == FLink)
        return;
    FLink = Value;
    if (FParent && Control()) {
        FParent->Resize();
        Control()->ForceRepaint();
    }
}

void TTimeLineLayer::SetSelect(bool Value)
{
    if (Value == FSelected)
        return;
    FSelected = Value;
    if (Control())
        Control()->ForceRepaint();
}

// The order matters: the left panel covers the background, the frames go over both, and the icon
// comes last. The extra pixel in w + 1 puts the right border just outside the buffer, where it is
// clipped away.
void TTimeLineLayer::Paint(TBitmap32 &Buffer)
{
    const int32_t w = Buffer.Width();
    BlendFill(Buffer, 91, FTop, w + 1, FTop + FHeight + 1, ColorBg);
    BlendFill(Buffer, 0, FTop, TimeLineLeftPanel, FTop + FHeight, ColorLeftPanel);
    if (FLineButtom) {
        BlendFrame(Buffer, 0, FTop, w + 1, FTop + FHeight, ColorBorder);
        BlendFrame(Buffer, 0, FTop, TimeLineLeftPanel, FTop + FHeight, ColorBorder);
    } else {
        // One pixel taller than the row, so the bottom line falls on the top line of a row that
        // follows directly and the two share one border.
        BlendFrame(Buffer, 0, FTop, w + 1, FTop + FHeight + 1, ColorBorder);
    }
    PaintIcon(Buffer);
}

void TTimeLineLayer::PaintIcon(TBitmap32 &Buffer) const
{
    if (!FIcon || FIcon->Empty())
        return;
    // Centres the icon in the first 45 pixels of the panel: an icon 21 wide starts at 12.
    Buffer.Draw((45 - FIcon->Width()) / 2, FTop + (FHeight - FIcon->Height()) / 2, *FIcon);
}

void TTimeLineLayer::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
void TTimeLineLayer::MouseMove(TShiftState, int32_t, int32_t) {}
void TTimeLineLayer::MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}

// A row scrolled partly under the ruler can be hit only below it: with the ruler's Bottom at 24, a
// row whose FTop is 10 answers from Y = 25.
bool TTimeLineLayer::HitTest(int32_t X, int32_t Y)
{
    if (!FParent)
        return false;
    int32_t top = std::max(FTop, FParent->LayerTime->Bottom() + 1);
    // In this moving mode the slides row also accepts the area above itself, ruler included, up to
    // the control's top.
    if (this == static_cast<TTimeLineLayer *>(FParent->LayerSlides.get()) &&
        FParent->MovingMode == mmFrameWithBorder)
        top = 0;
    return X >= TimeLineLeftPanel && X < HitRight() && Y >= top && Y < FTop + FHeight;
}

// --- ruler ---

TTimeLineLayerTime::TTimeLineLayerTime(TTimeLineBlock *Parent, int32_t Top) : TTimeLineLayer(Parent, Top)
{
    FHeight = 24;
}

namespace
{
// One zoom step of the ruler. Ms is the time between labelled ticks; MaxDiv marks cut it into
// MaxDiv + 1 parts, and MinDiv smaller marks cut each of those into MinDiv + 1. The 1000 ms row,
// with 4 and 4, gives parts of 200 ms and then 40 ms.
struct TRangeRow {
    int32_t UpTo; // last v of the row
    int32_t Ms, MaxDiv, MinDiv;
};
// UpTo must keep rising from row to row, because UpdateRange takes the first row that fits.
constexpr TRangeRow RangeRows[] = {
    {2, 3600000, 5, 3}, {4, 1800000, 4, 3}, {5, 1200000, 4, 3}, {7, 900000, 4, 3},  {11, 600000, 3, 4},
    {14, 480000, 3, 4}, {20, 300000, 4, 4}, {25, 240000, 3, 4}, {40, 180000, 3, 4}, {50, 120000, 3, 4},
    {70, 90000, 2, 5},  {100, 60000, 3, 4}, {200, 30000, 4, 3}, {300, 20000, 3, 4}, {400, 15000, 4, 2},
    {600, 10000, 4, 4}, {790, 8000, 3, 4},  {1200, 5000, 4, 3}, {1500, 4000, 3, 4}, {2000, 3000, 2, 4},
    {3000, 2000, 3, 4}, {6000, 1000, 4, 4}, {8200, 750, 4, 4},  {12000, 500, 4, 4}, {24000, 250, 4, 4},
    {60000, 100, 4, 4},
};
// hh:mm:ss, with .mmm when asked.
QString MsToTimeLineStr(int64_t Ms, bool WithMs)
{
    // 3725040 ms becomes 01:02:05.040. Hours are not wrapped at 24 and grow past two digits when
    // needed.
    const int64_t s = Ms / 1000;
    QString t = QStringLiteral("%1:%2:%3")
                    .arg(s / 3600, 2, 10, QLatin1Char('0'))
                    .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(s % 60, 2, 10, QLatin1Char('0'));
    if (WithMs)
        t += QStringLiteral(".%1").arg(Ms % 1000, 3, 10, QLatin1Char('0'));
    return t;
}
} // namespace

// Chooses the tick spacing for the current scale, so it has to run again after a scale change and
// before Paint. Scale 1 gives v = 100 and one label per minute, 120 pixels apart at the 2 pixels
// per second that Paint uses; scale 10 gives v = 1000 and a label every 5 seconds, 100 pixels
// apart.
void TTimeLineLayerTime::UpdateRange()
{
    const int64_t v = Round(FParent->Scale() * 2 * 50);
    int32_t index = 0;
    for (const TRangeRow &row : RangeRows) {
        if (v >= 0 && v <= row.UpTo) {
            RangeInMs = row.Ms;
            RangeCountMaxDiv = row.MaxDiv;
            RangeCountMinDiv = row.MinDiv;
            FIndexScale = index;
            return;
        }
        ++index;
    }
    // Reached for scales beyond the last row. Index 26 follows the table's last index, 25, and has
    // to change with the number of rows.
    RangeInMs = 40;
    RangeCountMaxDiv = 3;
    RangeCountMinDiv = 4;
    FIndexScale = 26;
}

void TTimeLineLayerTime::Paint(TBitmap32 &Buffer)
{
    TTimeLineEx *c = Control();
    if (!c)
        return;
    Buffer.Font().Size = 8;
    TImageScrollBar *vb = c->VertScrollBar();
    const int32_t r = vb && vb->Visible() ? vb->Left() - 1 : Buffer.Width() + 1;
    if (FGradientPhone && !FGradientPhone->Empty())
        Buffer.Draw(TRect{0, FTop, Buffer.Width() + 1, FTop + FHeight}, FGradientPhone->BoundsRect(),
                    *FGradientPhone);
    else
        BlendFill(Buffer, 0, FTop, Buffer.Width() + 1, FTop + FHeight, ColorBg);
    const TRect oldClip = Buffer.ClipRect();
    TRect clip = oldClip;
    // Ticks and labels stay clear of a visible vertical scroll bar; the caller's clip is put back
    // after the loop.
    clip.Right = std::min(clip.Right, r);
    Buffer.SetClipRect(clip);
    const int32_t y0 = FTop + FHeight - 1;
    const double h = FParent->HPos();
    // Pixels between labelled ticks, at 2 pixels per second for scale 1. M, m and n are the three
    // spacings from coarse to fine. M is 0 until a range and scale are set, and the loop below
    // would then not advance, hence the test.
    const float M = float(RangeInMs / 1000.0 * 2 * FParent->Scale());
    const float m = M / float(RangeCountMaxDiv + 1);
    const float n = m / float(RangeCountMinDiv + 1);
    if (M > 0) {
        double x = double(Round(h / M)) * M - h;
        const int32_t width = c->Width();
        // Bounded: at most one labelled tick per M pixels across the control.
        while (width > x + TimeLineLeftPanel) {
            Buffer.VertLineTS(RoundPx(x + TimeLineLeftPanel), y0 - 8, y0, ColorLines);
            // The tick's number is recovered from its absolute position, so rounding absorbs the
            // small errors that build up in x. The time comes from this whole number and stays an
            // exact multiple of RangeInMs. Tick 0 gets no label.
            const int64_t k = Round((x + h) / M);
            if (k > 0) {
                // Intervals of a second or more are whole seconds, so milliseconds are shown only
                // below that, where labels would otherwise repeat.
                const QString label = MsToTimeLineStr(k * RangeInMs, RangeInMs < 1000);
                const int32_t lw = FTexts.Width(Buffer, label);
                const int32_t lh = FTexts.Height(Buffer);
                FTexts.Draw(Buffer, RoundPx(x - lw / 2.0 + TimeLineLeftPanel), y0 - lh - 7, label, ColorText,
                            0);
            }
            for (int32_t i = 0; i <= RangeCountMaxDiv; ++i) {
                const int32_t xm = int32_t(std::trunc(x + i * m + TimeLineLeftPanel));
                Buffer.VertLineTS(xm, y0 - 5, y0, ColorMiniLines);
                for (int32_t j = 1; j <= RangeCountMinDiv; ++j)
                    Buffer.VertLineTS(int32_t(std::trunc(x + i * m + j * n + TimeLineLeftPanel)), y0 - 1, y0,
                                      ColorMiniLines);
            }
            x += M;
        }
    }
    Buffer.SetClipRect(oldClip);
    // The panel is painted again after the ticks, to cover labels and marks that ran over its
    // edge.
    if (FGradientPhone && !FGradientPhone->Empty())
        Buffer.Draw(TRect{0, FTop, TimeLineLeftPanel, FTop + FHeight}, FGradientPhone->BoundsRect(),
                    *FGradientPhone);
    else
        Buffer.FillRectS(0, FTop, TimeLineLeftPanel, FTop + FHeight, ColorLeftPanel);
}

// --- thumb ---

TTimeLineLayerThumb::TTimeLineLayerThumb(TTimeLineBlock *Parent, int32_t Top) : TTimeLineLayer(Parent, Top) {}

// The normal look's left piece is the measure for the whole thumb, also while another look is
// drawn. It is 0 when there is no picture.
int32_t TTimeLineLayerThumb::PictureWidth() const
{
    const TBitmap32 *b = FThumbDrawer.NormalDrawer.BitmapLeft;
    return b ? b->Width() : 0;
}

// Places the middle of the picture on the current time, in control pixels. A time at pixel 500,
// scrolled by 200, with a picture 11 wide starts at 500 - 200 - 5 = 295 to the right of the panel.
// The sum is 64-bit because far positions at high zoom can pass the int32_t range.
TRect TTimeLineLayerThumb::GetThumbRect() const
{
    const TBitmap32 *b = FThumbDrawer.NormalDrawer.BitmapLeft;
    if (!b)
        return TRect{-1, -1, -1, -1};
    const int32_t w = b->Width();
    const int32_t x = ClampPx(int64_t(FParent->TimeToPx(FParent->TimePosition())) - FParent->HPos() - w / 2 +
                              TimeLineLeftPanel);
    return TRect{x, FTop, ClampPx(int64_t(x) + w), FTop + 24};
}

// Covers the whole ruler strip and not just the picture, so a press anywhere along it moves the
// time there. The area reaches half a picture into the left panel, where the thumb's left half
// lies at time 0.
bool TTimeLineLayerThumb::HitTest(int32_t X, int32_t Y)
{
    const int32_t w = PictureWidth();
    const int32_t x = X + FdX;
    return x >= TimeLineLeftPanel - w / 2 && x < HitRight() && Y >= 0 && Y < 24;
}

// Unlike HitTest, this asks for the picture itself: a fully transparent pixel does not count.
bool TTimeLineLayerThumb::HitTestTumb(const TPoint &APoint) const
{
    const TBitmap32 *b = FThumbDrawer.NormalDrawer.BitmapLeft;
    if (!b)
        return false;
    const TRect r = GetThumbRect();
    if (!r.Contains(APoint))
        return false;
    const int32_t px = APoint.X - r.Left, py = APoint.Y - r.Top;
    // The rectangle is 24 high whatever the picture's height, so the pixel must be checked against
    // the bitmap before it is read.
    if (px < 0 || py < 0 || px >= b->Width() || py >= b->Height())
        return false;
    return (b->Pixel(px, py) >> 24) != 0;
}

// Starts a drag. The begin event is raised before the closing call to MouseMove, which applies the
// pressed position and raises the first move event, so listeners see begin before move. Double
// clicks and an empty frame list are ignored.
void TTimeLineLayerThumb::MouseDown(TMouseButton, TShiftState Shift, int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    // Cleared first, because HitTest adds it to X.
    FdX = 0;
    if (Shift.Contains(ssDouble) || !c || c->FrameList()->Count() == 0)
        return;
    FIsMoving = HitTest(X, Y);
    if (FIsMoving) {
        FParent->MovingPos = TPoint{X, -1};
        // Tag 4 marks the timer as working for this drag; MouseUp sets it back to 1 and stops it.
        c->TimerHelper()->SetTag(4);
        c->TimerHelper()->SetEnabled(true);
    }
    const TRect r = GetThumbRect();
    // Distance of the press from the thumb's middle, which MouseMove takes off again so that the
    // thumb does not jump when grabbed off centre. With the picture from 100 to 111 and a press at
    // 108 it is 108 - 5 - 100 = 3. A press beside the picture gives 0 and centres the thumb on the
    // mouse.
    FMovingDx = HitTestTumb(TPoint{X, Y}) ? X - r.Width() / 2 - r.Left : 0;
    if (c->OnBeginChangeTime)
        c->OnBeginChangeTime(c);
    MouseMove(Shift, X, Y);
}

void TTimeLineLayerThumb::MouseMove(TShiftState, int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    if (!c)
        return;
    if (FIsMoving) {
        FParent->MovingPos = TPoint{X, Y};
        TImageScrollBar *sb = c->ScrollBar();
        const int32_t pos = sb->Position();
        // Past an edge with content still left to scroll in that direction, the move stores
        // MovingPos but changes no time and raises no event.
        if ((X < TimeLineLeftPanel && pos > 0) || (X > c->Width() - 6 && pos < sb->Max() - sb->PageSize()))
            return;
        const int32_t h = PictureWidth() / 2;
        const int32_t cx = std::max(std::min(X + FdX, c->Width()), TimeLineLeftPanel - h);
        // Reverses the sum in GetThumbRect: control pixels without the panel, plus the scroll
        // offset, give the pixel on the time axis.
        const int64_t t = FParent->PxToTime(int64_t(cx) - FMovingDx - TimeLineLeftPanel + pos);
        // The mouse may be up to half a picture left of the panel, which can give a time below
        // zero.
        FParent->FTimePosition = std::max<int64_t>(0, t);
        if (c->OnMoveChangeTime)
            c->OnMoveChangeTime(c);
    }
    if (Screen)
        Screen->SetCursor(crHandPoint);
}

// Applies the release position through MouseMove before raising the end event, so the listener
// finds the final time. The flags, offsets and timer are reset even when no drag was running.
void TTimeLineLayerThumb::MouseUp(TMouseButton, TShiftState Shift, int32_t X, int32_t Y)
{
    TTimeLineEx *c = Control();
    if (FIsMoving) {
        MouseMove(Shift, X, Y);
        if (c && c->OnEndChangeTime)
            c->OnEndChangeTime(c);
    }
    FIsMoving = false;
    if (c) {
        c->TimerHelper()->SetTag(1);
        c->TimerHelper()->SetEnabled(false);
    }
    FMovingDx = 0;
    FdX = 0;
}

void TTimeLineLayerThumb::Paint(TBitmap32 &Buffer)
{
    TTimeLineEx *c = Control();
    if (!c || c->FrameList()->Count() == 0 || !FThumbDrawer.NormalDrawer.BitmapLeft)
        return;
    // 2 while dragging, 1 with the mouse over a visible pixel of the thumb, otherwise 0; these are
    // the modes of TStretchDrawerEx::Drawer.
    int32_t look = 0;
    if (FIsMoving)
        look = 2;
    else if (Mouse && HitTestTumb(c->ScreenToClient(Mouse->CursorPos())))
        look = 1;
    const int32_t h = RoundPx(PictureWidth() / 2.0);
    const TRect old = Buffer.ClipRect();
    const TRect r = GetThumbRect();
    // Drawn in two clipped passes. In the ruler's 24 pixels the thumb may reach half its width
    // over the left panel; below that it is cut at the panel's edge, so it does not cover the
    // rows' panels.
    Buffer.SetClipRect(TRect{TimeLineLeftPanel - h, 0, HitRight(), 24});
    FThumbDrawer.Draw(r, Buffer, look);
    Buffer.SetClipRect(TRect{TimeLineLeftPanel, 24, HitRight(), Buffer.Height() - 1});
    FThumbDrawer.Draw(r, Buffer, look);
    Buffer.SetClipRect(old);
}

// --- balloons, strip, guide line ---

TTimeLineLayerMessages::TTimeLineLayerMessages(TTimeLineBlock *Parent, int32_t Top)
    : TTimeLineLayer(Parent, Top)
{
    HideHint();
}

// The text has to be set first, since an empty one leaves the balloon hidden. HideHint clears the
// text, so it must be set again before the next call.
void TTimeLineLayerMessages::ShowHint(int32_t X, int32_t Y)
{
    FStartPos = TPoint{X, Y};
    FShowing = !FText.isEmpty();
}

void TTimeLineLayerMessages::HideHint()
{
    FText.clear();
    FAlign = taRightJustify;
    FShowing = false;
    FStartPos = TPoint{-1, -1};
}

void TTimeLineLayerMessages::Paint(TBitmap32 &Buffer)
{
    // Emptied before the early return, so FLastRect does not keep the place of a balloon that is
    // no longer drawn.
    FLastRect = TRect{};
    if (!FShowing || FText.isEmpty() || FStartPos == TPoint{-1, -1})
        return;
    TFont &font = Buffer.Font();
    font.Name = QStringLiteral("Tahoma");
    font.Size = 8;
    font.Style = TFontStyles();
    const int32_t X = FStartPos.X, Y = FStartPos.Y;
    // A right-aligned text that does not fit is wrapped word by word; the stored text stays as set.
    QStringList lines{FText};
    int32_t w = Buffer.TextWidth(FText);
    int32_t hh = Buffer.TextHeight(FText);
    TRect r;
    // The box ends at Y at the bottom and is 4 pixels taller than its text. FAlign decides whether
    // it extends to the right of X, to the left of it or equally to both sides.
    switch (FAlign) {
    case taLeftJustify:
        r = TRect{X, Y - hh - 4, X + w + 8, Y};
        break;
    case taRightJustify: {
        if (X - w - 8 < 0) {
            lines = FText.split(QLatin1Char(' '));
            w = 0;
            for (const QString &l : lines)
                w = std::max(w, Buffer.TextWidth(l));
            hh = Buffer.TextHeight(FText) * int32_t(lines.size());
        }
        // With X = 300 and a width of 100, a is 0 and b is 200, so the box runs from 192 to 300. A
        // text that would start left of 98 is placed from the panel's edge instead: X = 150 gives
        // b = 50, and the box ends at 198.
        const int32_t a = std::min(0, X - w - 8);
        const int32_t b = X - w - a;
        r = b >= 98 ? TRect{b - 8, Y - hh - 4, X - a, Y} : TRect{TimeLineLeftPanel, Y - hh - 4, w + 98, Y};
        break;
    }
    case taCenter:
        r = TRect{X - w / 2 - 4, Y - hh - 4, X + w / 2 + 4, Y};
        break;
    }
    BlendFill(Buffer, r, FBgColor);
    BlendFrame(Buffer, r, FBorderColor);
    const int32_t lh = Buffer.TextHeight(FText);
    int32_t y = r.Top + 2;
    for (const QString &l : lines) {
        Buffer.RenderText(r.Left + 4, y, l, 1, FTextColor);
        y += lh;
    }
    FLastRect = r;
}

TTimeLineLayerScroll::TTimeLineLayerScroll(TTimeLineBlock *Parent, int32_t Top) : TTimeLineLayer(Parent, Top)
{
    FHeight = 12;
    ColorBg = Color32(223, 223, 223);
    ColorBorder = Color32(238, 238, 238);
}

// Limits drawing to the strip and the 3 pixels above it. At the end the clip is reset to the whole
// buffer and not restored, so a caller with a clip of its own has to set it again.
void TTimeLineLayerScroll::Paint(TBitmap32 &Buffer)
{
    Buffer.SetClipRect(TRect{0, FTop - 3, Buffer.Width(), FTop + FHeight});
    BlendFill(Buffer, 91, FTop - 2, Buffer.Width(), FTop + FHeight, ColorBg);
    BlendFill(Buffer, 0, FTop - 3, TimeLineLeftPanel, FTop + FHeight, ColorBgLeft);
    Buffer.HorzLineTS(TimeLineLeftPanel, FTop - 1, Buffer.Width() - 1, ColorBorder);
    Buffer.ResetClipRect();
}

TTimeLineLayerVertLine::TTimeLineLayerVertLine(TTimeLineBlock *Parent, int32_t Top)
    : TTimeLineLayer(Parent, Top)
{
}

void TTimeLineLayerVertLine::ShowHint(int32_t X, int32_t Y)
{
    FStartPos = TPoint{X, Y};
    FShowing = true;
}

void TTimeLineLayerVertLine::HideHint()
{
    FShowing = false;
    FStartPos = TPoint{-1, -1};
}

// Needs both a position from ShowHint and a positive FLength; a shown line without a length draws
// nothing.
void TTimeLineLayerVertLine::Paint(TBitmap32 &Buffer)
{
    if (FShowing && FLength > 0)
        Buffer.VertLineTS(FStartPos.X, FStartPos.Y, FStartPos.Y + FLength, FColor);
}

// --- text pictures ---

TTextPictureCache::TTextPictureCache() = default;
TTextPictureCache::~TTextPictureCache() = default;

namespace
{
// The number of entries at which the next miss starts a new generation, for widths and for
// pictures alike.
constexpr size_t TextCacheLimit = 2048;
// The pictures kept in one generation, in bytes; a flood of long names starts a new one.
constexpr size_t TextCacheBytes = size_t(16) << 20;
// More than a line of any screen holds.
constexpr qsizetype TextMaxLength = 512;

// Two buffers share cached texts when these four attributes agree. A further font attribute that
// changes the look or width of text would have to be added here. The separator keeps neighbouring
// fields from running together. The cast is there to read the font through a const reference;
// nothing is changed.
QString FontKey(const TBitmap32 &Buffer)
{
    TBitmap32 &b = const_cast<TBitmap32 &>(Buffer);
    const TFont &f = b.Font();
    return f.Name + QLatin1Char('\x1f') + QString::number(f.PixelSize()) + QLatin1Char('\x1f') +
           QString::number(f.Style.Contains(fsBold)) + QString::number(f.Style.Contains(fsItalic));
}
} // namespace

// Colours and outline are drawn into the picture, so they belong to the key. The text comes last,
// where a separator inside it cannot be mistaken for the start of another field.
QString TTextPictureCache::Key(const TBitmap32 &Buffer, const QString &Text, TColor32 Color, TColor32 Outline,
                               int32_t OutlineAA) const
{
    return FontKey(Buffer) + QLatin1Char('\x1f') + QString::number(Color, 16) + QLatin1Char('\x1f') +
           QString::number(Outline, 16) + QLatin1Char('\x1f') + QString::number(OutlineAA) +
           QLatin1Char('\x1f') + Text;
}

// Looks in the current generation, then in the old one, and measures only on a miss. An old hit is
// moved back to the current map without copying, so texts in use survive the next change of
// generation. Texts longer than TextMaxLength are measured by their first 512 characters.
int32_t TTextPictureCache::Width(TBitmap32 &Buffer, const QString &Text)
{
    const QString key = FontKey(Buffer) + QLatin1Char('\x1f') + Text;
    if (const auto it = FWidths.find(key); it != FWidths.end())
        return it->second;
    if (const auto it = FOldWidths.find(key); it != FOldWidths.end())
        return FWidths.insert(FOldWidths.extract(it)).position->second;
    // The full map becomes the old generation, and the clear drops what was old before it.
    if (FWidths.size() >= TextCacheLimit) {
        FOldWidths.swap(FWidths);
        FWidths.clear();
    }
    const int32_t w = Buffer.TextWidth(Text.left(TextMaxLength));
    FWidths.emplace(key, w);
    return w;
}

// One height per font, whatever the text: W and g cover a capital and a descender, so labels
// placed by this height line up.
int32_t TTextPictureCache::Height(TBitmap32 &Buffer)
{
    const QString key = FontKey(Buffer);
    if (const auto it = FHeights.find(key); it != FHeights.end())
        return it->second;
    // A handful of fonts at most.
    const int32_t h = Buffer.TextHeight(QStringLiteral("Wg"));
    FHeights.emplace(key, h);
    return h;
}

// Returns the kept picture for this text, font and colours, rendering it on a miss. The reference
// lasts until its entry is dropped with an old generation, so use it before asking for another
// picture.
const TTextPictureCache::TEntry &TTextPictureCache::Get(TBitmap32 &Buffer, const QString &Text,
                                                        TColor32 Color, TColor32 Outline, int32_t OutlineAA)
{
    const QString key = Key(Buffer, Text, Color, Outline, OutlineAA);
    if (const auto it = FEntries.find(key); it != FEntries.end())
        return it->second;
    if (const auto it = FOldEntries.find(key); it != FOldEntries.end()) {
        // FBytes counts the current generation alone, so a picture that moves back is added again.
        FBytes +=
            size_t(it->second.Picture->Width()) * size_t(it->second.Picture->Height()) * sizeof(TColor32);
        return FEntries.insert(FOldEntries.extract(it)).position->second;
    }
    // Tested before the new picture is added, so the last one may take a generation past the byte
    // limit.
    if (FEntries.size() >= TextCacheLimit || FBytes >= TextCacheBytes) {
        FOldEntries.swap(FEntries);
        FEntries.clear();
        FBytes = 0;
    }
    const QString text = Text.left(TextMaxLength);
    TEntry e;
    // Measured through the kept widths: a row has often measured the text already to place it.
    e.Width = Width(Buffer, text);
    e.Height = Height(Buffer);
    // The width of one more space leaves room for glyphs that reach past the measured width.
    const TSize box{e.Width + Width(Buffer, QStringLiteral(" ")), e.Height};
    e.Picture = std::make_unique<TBitmap32>();
    // One pixel of room all round for the outline.
    e.Picture->SetSize(std::max(1, box.cx + 2), std::max(1, box.cy + 2));
    e.Picture->Clear(0);
    e.Picture->Font() = Buffer.Font();
    // Merging builds up alpha on the transparent ground, which keeps the antialiased edges. The
    // finished picture is switched to blending below, for drawing onto the buffer.
    e.Picture->SetCombineMode(cmMerge);
    if (Outline >> 24)
        RenderTextOutline(*e.Picture, 1, 1, text, OutlineAA, Outline);
    e.Picture->RenderText(1, 1, text, 1, Color);
    FBytes += size_t(e.Picture->Width()) * size_t(e.Picture->Height()) * sizeof(TColor32);
    e.Picture->SetDrawMode(dmBlend);
    e.Picture->SetCombineMode(cmBlend);
    return FEntries.emplace(key, std::move(e)).first->second;
}

void TTextPictureCache::Draw(TBitmap32 &Buffer, int32_t X, int32_t Y, const QString &Text, TColor32 Color,
                             TColor32 Outline, int32_t OutlineAA)
{
    if (Text.isEmpty())
        return;
    const TEntry &e = Get(Buffer, Text, Color, Outline, OutlineAA);
    // Takes off the one-pixel margin, so the text itself starts at X, Y.
    Buffer.Draw(X - 1, Y - 1, *e.Picture);
}

namespace
{

// The longest length from 1 to Most for which Fits holds, given that it holds for 1. Widths grow
// with the kept start, so it is found by halving.
template <class F> qsizetype LongestFit(qsizetype Most, F &&Fits)
{
    // Rounding mid up is what ends the loop: with lo = 1 and hi = 2 a mid of 1 that fits would
    // change nothing. For Most = 10 and a true limit of 6 it tries 6, 8 and 7 and returns 6.
    qsizetype lo = 1, hi = Most;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (Fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace

// Adds the dots even when the whole text would fit, so it is meant for texts already found too
// wide. At least one character is kept, even if the result is then wider than Room.
QString ShortenTextToFit(TTextPictureCache &Cache, TBitmap32 &Buffer, const QString &Text, int32_t Room)
{
    const QString dots = QStringLiteral("...");
    auto fits = [&](qsizetype n) { return Cache.Width(Buffer, Text.left(n) + dots) <= Room; };
    const qsizetype kept = fits(1) ? LongestFit(Text.size(), fits) : 1;
    return Text.left(kept).trimmed() + dots;
}

// Returns a text that fits unchanged, and an empty string when not even one character with the
// ellipsis fits. The trimmed form is measured, the same one that is returned.
QString ElideTextToRoom(TTextPictureCache &Cache, TBitmap32 &Buffer, const QString &Text, int32_t Room)
{
    if (Text.isEmpty() || Cache.Width(Buffer, Text) <= Room)
        return Text;
    const QString dots(QChar(0x2026));
    auto fits = [&](qsizetype n) { return Cache.Width(Buffer, Text.left(n).trimmed() + dots) <= Room; };
    if (!fits(1))
        return {};
    // The whole text is known not to fit, so the search stops one character short of it.
    return Text.left(LongestFit(Text.size() - 1, fits)).trimmed() + dots;
}
