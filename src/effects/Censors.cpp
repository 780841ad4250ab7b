/*
 * Keeps a list of censor areas, each with key points sorted by time, and paints those in force at
 * a given moment onto a frame. A draw call asks each visible area for its rectangle at that time,
 * maps it to the frame's current rotation and flips, cuts out that piece, alters it and puts it
 * back. Rectangles are fractions of the frame, so they hold at any frame size, and they refer to
 * the orientation kept in the list. RecalcAreas rewrites both together when that orientation
 * changes. The list can be copied, compared, and stored in or read from a project's XML.
 */
#include "src/effects/Censors.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "src/effects/GaussianBlur.h"
#include "src/effects/VclBitmapFrame.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/graphics/VyqFilters.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{

// Exact comparison is enough: GetRect returns a zero-initialised rectangle for "not shown", not a
// computed one. An empty rectangle elsewhere in the frame does not count as hidden.
bool IsHidden(const TFloatRect &r)
{
    return r.Left == 0 && r.Top == 0 && r.Right == 0 && r.Bottom == 0;
}

// Rounds to the nearest quarter: 270 gives 3, -90 gives -1. The result is not reduced modulo 4, so
// a difference of two results can be negative; MapCensorRect has cases for that.
int32_t QuarterTurns(int32_t Angle)
{
    return int32_t(Round(Angle / 90.0));
}

// Forces alpha to 255 and leaves the colour alone. MaskApply keeps the lower of alpha and mask, so
// any lower alpha left in the piece would let the uncensored frame show through an ellipse.
void SetOpaque(TBitmap32 &b)
{
    TColor32 *p = b.Bits();
    for (size_t i = 0, n = size_t(b.Width()) * b.Height(); i < n; ++i)
        p[i] |= 0xFF000000u;
}

} // namespace

// Works in the unit square with y pointing down. Each case also swaps the edges it mirrors, so
// Left <= Right and Top <= Bottom still hold afterwards. Four turns reach the default case and
// change nothing.
TFloatRect MapCensorRect(const TFloatRect &R, int32_t Turns, bool FlipH, bool FlipV)
{
    TFloatRect o = R;
    switch (Turns) {
    case 1:
    case -3:
        // A clockwise quarter turn sends (x, y) to (1 - y, x): {0.1, 0.2, 0.3, 0.6} becomes {0.4,
        // 0.1, 0.8, 0.3}.
        o = {1 - R.Bottom, R.Left, 1 - R.Top, R.Right};
        break;
    case 2:
    case -2:
        o = {1 - R.Right, 1 - R.Bottom, 1 - R.Left, 1 - R.Top};
        break;
    case 3:
    case -1:
        o = {R.Top, 1 - R.Right, R.Bottom, 1 - R.Left};
        break;
    default:
        break;
    }
    // The flips act on the already turned rectangle. The order matters: after a quarter turn, a
    // horizontal flip does what a vertical one would have done before it.
    if (FlipH)
        o = {1 - o.Right, o.Top, 1 - o.Left, o.Bottom};
    if (FlipV)
        o = {o.Left, 1 - o.Bottom, o.Right, 1 - o.Top};
    return o;
}

// --- area ---

TCensorArea::TCensorArea(TCensors *AParent) : FParent(AParent)
{
    // A new area starts with one default point at time 0, so the code that reads the first or last
    // point finds one.
    FCensorKeyPoints.push_back(TCensorKeyPoint{});
}

// Keeps the points sorted by time, which GetRect relies on, and returns the index of the point
// added or found. A point put between two others takes the rectangle interpolated there, so the
// path of the area does not jump.
int32_t TCensorArea::AddKeyPoint(int64_t ATime)
{
    TCensorKeyPoint k;
    // Without a time the point goes 1 ms after the last one with the same rectangle: after a last
    // point at 500 it lands at 501.
    if (ATime == CensorNoTime) {
        if (!FCensorKeyPoints.empty()) {
            k.Time = FCensorKeyPoints.back().Time + 1;
            k.Rect = FCensorKeyPoints.back().Rect;
        }
        FCensorKeyPoints.push_back(k);
        return Count() - 1;
    }
    int32_t at = Count();
    for (int32_t i = 0; i < Count(); ++i) {
        // A time that already has a point gets no second one; the existing point is made visible
        // again and keeps its rectangle.
        if (FCensorKeyPoints[i].Time == ATime) {
            FCensorKeyPoints[i].Visible = true;
            return i;
        }
        if (FCensorKeyPoints[i].Time > ATime) {
            at = i;
            break;
        }
    }
    if (at == 0)
        k.Rect = FCensorKeyPoints.front().Rect;
    else if (at < Count())
        k.Rect = GetRect(ATime, 0, true);
    else if (!FCensorKeyPoints.empty())
        k.Rect = FCensorKeyPoints.back().Rect;
    k.Time = ATime;
    FCensorKeyPoints.insert(FCensorKeyPoints.begin() + at, k);
    return at;
}

// The last remaining point is never removed here. Only ClearAll leaves an area without points.
void TCensorArea::Delete(int32_t Index)
{
    if (Index >= 0 && Index < Count() && Count() > 1)
        FCensorKeyPoints.erase(FCensorKeyPoints.begin() + Index);
}

void TCensorArea::Clear()
{
    if (Count() > 1)
        FCensorKeyPoints.resize(1);
}

// Unlike Clear, this drops the first point too. GetRect then reports the area as not shown until
// points are added.
void TCensorArea::ClearAll()
{
    FCensorKeyPoints.clear();
}

// The pointer goes straight into the vector, so adding or deleting points can leave it dangling.
// Fetch it again after such a change.
PCensorKeyPoint TCensorArea::GetCensorKeyPoint(int32_t Index)
{
    return (Index >= 0 && Index < Count()) ? &FCensorKeyPoints[Index] : nullptr;
}

// Finds the first point at ATime or inside the frame that contains it. ATime is in milliseconds
// but the frame duration is in microseconds; with a duration of 0 only an exact time matches.
int32_t TCensorArea::GetPointIndex(int64_t ATime, int32_t AFrameDurationUs) const
{
    int64_t s = 0, f = 0;
    if (AFrameDurationUs > 0) {
        f = AFrameDurationUs / 1000;
        s = (ATime * 1000 / AFrameDurationUs) * AFrameDurationUs / 1000;
        // Whole-millisecond rounding can place the frame start one frame too early. With 33333 us
        // and ATime 99, s is 66 and f is 33, so the frame ends at 99 and s moves on to 99.
        if (s + f <= ATime)
            s += f;
    }
    for (int32_t i = 0; i < Count(); ++i) {
        const int64_t t = FCensorKeyPoints[i].Time;
        if (t == ATime || (AFrameDurationUs > 0 && t >= s && t < s + f))
            return i;
    }
    return -1;
}

// Depends on the points being in time order. AddPoint asks for the interpolated rectangle even
// where the area is hidden, as AddKeyPoint needs for a new point.
TFloatRect TCensorArea::GetRect(int64_t ATime, int32_t AFrameDurationMs, bool AddPoint) const
{
    const TFloatRect none{};
    if (ATime == CensorNoTime || FCensorKeyPoints.empty())
        return none;
    int32_t next = -1;
    for (int32_t i = 0; i < Count(); ++i) {
        const TCensorKeyPoint &k = FCensorKeyPoints[i];
        if (AFrameDurationMs == 0 && k.Time == ATime)
            return k.Rect;
        // A point anywhere inside the frame decides for the whole frame, so a brief one is not
        // skipped: a frame at 100 lasting 40 takes the point at 120 as it is, without
        // interpolation.
        if (AFrameDurationMs > 0 && k.Time >= ATime && k.Time < ATime + AFrameDurationMs)
            return k.Visible ? k.Rect : none;
        if (k.Time > ATime) {
            next = i;
            break;
        }
    }
    // Past the last point the area stays where that point put it, or stays hidden.
    if (next < 0)
        return FCensorKeyPoints.back().Visible ? FCensorKeyPoints.back().Rect : none;
    // Before its first point an area does not exist yet.
    if (next == 0)
        return none;
    const TCensorKeyPoint &a = FCensorKeyPoints[next - 1], &b = FCensorKeyPoints[next];
    // A hidden point hides the area until the next point. The next point's own visibility plays no
    // part in the stretch leading up to it.
    if (!a.Visible && !AddPoint)
        return none;
    if (a.Time == b.Time)
        return b.Visible ? b.Rect : none;
    // With Left 0.2 at 1000 and 0.6 at 2000, time 1250 gives t = 0.25 and Left = 0.3.
    const double t = double(ATime - a.Time) / double(b.Time - a.Time);
    auto lerp = [t](float x, float y) { return float(x + (double(y) - x) * t); };
    return {lerp(a.Rect.Left, b.Rect.Left), lerp(a.Rect.Top, b.Rect.Top), lerp(a.Rect.Right, b.Rect.Right),
            lerp(a.Rect.Bottom, b.Rect.Bottom)};
}

TFloatRect TCensorArea::GetRect(int64_t ATime, int32_t AFrameDurationMs, int32_t CurentAngleRotate,
                                bool CurentHFlip, bool CurentVFlip) const
{
    const TFloatRect r = GetRect(ATime, AFrameDurationMs, false);
    // Must come before the mapping: a horizontal flip would turn the all-zero marker into {1, 0,
    // 1, 0}, which no longer reads as hidden.
    if (!FParent || IsHidden(r))
        return r;
    const TCensors &p = *FParent;
    if (CurentAngleRotate == p.AngleRotate && CurentHFlip == p.HFlip && CurentVFlip == p.VFlip)
        return r;
    // Only the difference between the two orientations is applied: points stored at 90 degrees and
    // drawn at 270 get 3 - 1 = 2 quarter turns. The stored points do not change.
    return MapCensorRect(r, QuarterTurns(CurentAngleRotate) - QuarterTurns(p.AngleRotate),
                         CurentHFlip != p.HFlip, CurentVFlip != p.VFlip);
}

// --- list ---

TCensors::~TCensors() = default;

// Destroys the areas, so pointers from GetCensorArea become invalid. The orientation and SrcSize
// stay.
void TCensors::Clear()
{
    FCensorAreas.clear();
}

TCensorArea *TCensors::GetCensorArea(int32_t Index) const
{
    return (Index >= 0 && Index < Count()) ? FCensorAreas[Index].get() : nullptr;
}

// The new ID is one above the highest in use, so IDs 1, 2 and 5 are followed by 6. Deleting the
// area with the highest ID frees that number for the next one.
int32_t TCensors::AddCensorship()
{
    int32_t maxId = 0;
    for (const auto &a : FCensorAreas)
        maxId = std::max(maxId, a->FID);
    auto a = std::make_unique<TCensorArea>(this);
    a->FID = maxId + 1;
    FCensorAreas.push_back(std::move(a));
    return Count() - 1;
}

int32_t TCensors::AddCensorship(int64_t ATime)
{
    const int32_t i = AddCensorship();
    // Moving the default point to ATime keeps the area hidden before that time.
    FCensorAreas[i]->FCensorKeyPoints.front().Time = ATime;
    return i;
}

void TCensors::Delete(int32_t Index)
{
    if (Index >= 0 && Index < Count())
        FCensorAreas.erase(FCensorAreas.begin() + Index);
}

// List order is drawing order: a later area is painted over an earlier one and works on pixels the
// earlier one has already changed.
void TCensors::MoveUp(int32_t Index)
{
    if (Index >= 1 && Index < Count())
        std::swap(FCensorAreas[Index], FCensorAreas[Index - 1]);
}

void TCensors::MoveDown(int32_t Index)
{
    if (Index >= 0 && Index < Count() - 1)
        std::swap(FCensorAreas[Index], FCensorAreas[Index + 1]);
}

// Does not look at the time: true as soon as a visible area has a visible point anywhere. It
// serves as a cheap test before any drawing work.
bool TCensors::Active() const
{
    return std::any_of(FCensorAreas.begin(), FCensorAreas.end(), [](const auto &a) {
        return a->Visible && std::any_of(a->FCensorKeyPoints.begin(), a->FCensorKeyPoints.end(),
                                         [](const TCensorKeyPoint &k) { return k.Visible; });
    });
}

bool TCensors::ActiveMosaic() const
{
    return std::any_of(FCensorAreas.begin(), FCensorAreas.end(), [](const auto &a) {
        return a->Visible && a->FCensorMode == tcmMosaic &&
               std::any_of(a->FCensorKeyPoints.begin(), a->FCensorKeyPoints.end(),
                           [](const TCensorKeyPoint &k) { return k.Visible; });
    });
}

void TCensors::Assign(const TCensors &ACensors)
{
    // Without this test, Clear would destroy the areas about to be copied.
    if (&ACensors == this)
        return;
    Clear();
    AngleRotate = ACensors.AngleRotate;
    HFlip = ACensors.HFlip;
    VFlip = ACensors.VFlip;
    SrcSize = ACensors.SrcSize;
    for (const auto &src : ACensors.FCensorAreas) {
        // Areas are rebuilt, not shared, because each points back to its owning list and reads the
        // stored orientation through it.
        auto a = std::make_unique<TCensorArea>(this);
        a->FID = src->FID;
        a->FCensorShape = src->FCensorShape;
        a->FCensorMode = src->FCensorMode;
        a->Visible = src->Visible;
        a->Pixelization = src->Pixelization;
        a->Intensity = src->Intensity;
        a->BlurRadius = src->BlurRadius;
        a->Color = src->Color;
        a->FCensorKeyPoints = src->FCensorKeyPoints;
        FCensorAreas.push_back(std::move(a));
    }
}

// Areas are compared position by position, so the same areas in another order are unequal. The
// editor mark Select is left out, so selecting a point makes no difference.
bool TCensors::EqualAreas(const TCensors &A, bool WithSrcSize) const
{
    if (AngleRotate != A.AngleRotate || Count() != A.Count())
        return false;
    if (WithSrcSize && (SrcSize.X != A.SrcSize.X || SrcSize.Y != A.SrcSize.Y))
        return false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TCensorArea &x = *FCensorAreas[i], &y = *A.FCensorAreas[i];
        if (x.FID != y.FID || x.FCensorShape != y.FCensorShape || x.FCensorMode != y.FCensorMode ||
            x.Visible != y.Visible || x.Pixelization != y.Pixelization || x.Intensity != y.Intensity ||
            x.BlurRadius != y.BlurRadius || x.Color != y.Color || x.Count() != y.Count())
            return false;
        for (int32_t k = 0; k < x.Count(); ++k) {
            const TCensorKeyPoint &p = x.FCensorKeyPoints[k], &q = y.FCensorKeyPoints[k];
            if (p.Time != q.Time || p.Visible != q.Visible || p.Rect.Left != q.Rect.Left ||
                p.Rect.Top != q.Rect.Top || p.Rect.Right != q.Rect.Right || p.Rect.Bottom != q.Rect.Bottom)
                return false;
        }
    }
    return true;
}

bool TCensors::IsEqual(const TCensors *ACensors) const
{
    // Null and an empty list count alike here, and with an empty list neither orientation nor
    // SrcSize is compared.
    if (!ACensors || ACensors->Count() == 0)
        return Count() == 0;
    return EqualAreas(*ACensors, true);
}

bool TCensors::IsEqualToTracking(const TCensors *ACensors) const
{
    if (!ACensors)
        return Count() == 0;
    // SrcSize is ignored here, but an empty list that is not null still has its angle compared.
    return EqualAreas(*ACensors, false);
}

// Rewrites the points for good, hidden ones included, so that the picture under each area stays
// the same after the frame is turned or flipped.
void TCensors::RecalcAreas(int32_t NewAngle, bool NewHFlip, bool NewVFlip)
{
    if (NewAngle == AngleRotate && NewHFlip == HFlip && NewVFlip == VFlip)
        return;
    const int32_t turns = QuarterTurns(NewAngle) - QuarterTurns(AngleRotate);
    for (auto &a : FCensorAreas)
        for (TCensorKeyPoint &k : a->FCensorKeyPoints)
            k.Rect = MapCensorRect(k.Rect, turns, NewHFlip != HFlip, NewVFlip != VFlip);
    // Set only after the loop, which still needs the old flips to tell which ones changed.
    AngleRotate = NewAngle;
    HFlip = NewHFlip;
    VFlip = NewVFlip;
}

void TCensors::MaskApply(TBitmap32 &ABitmap, const TBitmap32 &AMask)
{
    const int32_t w = std::min(ABitmap.Width(), AMask.Width()),
                  h = std::min(ABitmap.Height(), AMask.Height());
    for (int32_t y = 0; y < h; ++y) {
        TColor32 *row = ABitmap.ScanLine(y);
        const TColor32 *m = AMask.ScanLine(y);
        for (int32_t x = 0; x < w; ++x) {
            // The mask's blue channel is the coverage. Taking the minimum can only lower alpha:
            // 200 under mask 255 stays 200, under 0 becomes 0.
            const uint8_t a = std::min(AlphaComponent(row[x]), BlueComponent(m[x]));
            row[x] = SetAlpha(row[x], a);
        }
    }
}

void TCensors::DrawCensure(TBitmap32 &ABitmap, int64_t ATime, int32_t AFrameDurationMs,
                           int32_t CurentAngleRotate, bool CurentHFlip, bool CurentVFlip)
{
    try {
        if (!Active())
            return;
        ATime = std::max<int64_t>(ATime, 0);
        TBitmap32 piece;
        piece.SetResampler(std::make_unique<TDraftResampler>());
        const int32_t W = ABitmap.Width(), H = ABitmap.Height();
        for (const auto &area : FCensorAreas) {
            if (!area->Visible)
                continue;
            const TFloatRect r =
                area->GetRect(ATime, AFrameDurationMs, CurentAngleRotate, CurentHFlip, CurentVFlip);
            // The first two tests also catch the all-zero "not shown" rectangle. The last skips
            // mode values outside the enum, which a loaded project can contain.
            if (r.Left == r.Right || r.Top == r.Bottom || area->FCensorMode > tcmColor)
                continue;
            auto px = [](double v, int32_t limit) { return std::clamp(int32_t(Round(v)), 0, limit); };
            // Clamping cuts off what lies outside the frame. At a width of 1920, 0.4 to 0.6 gives
            // pixels 768 to 1152, with the right edge exclusive.
            const TRect p{px(double(W) * r.Left, W), px(double(H) * r.Top, H), px(double(W) * r.Right, W),
                          px(double(H) * r.Bottom, H)};
            if (p.Width() <= 0 || p.Height() <= 0)
                continue;
            const int32_t w = p.Width(), h = p.Height();
            piece.SetSize(w, h);
            // The piece is reused from area to area, and an earlier ellipse leaves it in blend
            // mode.
            piece.SetDrawMode(dmOpaque);
            piece.ResetClipRect();
            for (int32_t y = 0; y < h; ++y)
                std::copy(ABitmap.PixelPtr(p.Left, p.Top + y), ABitmap.PixelPtr(p.Right, p.Top + y),
                          piece.ScanLine(y));
            // Scales the piece to its size in the source picture, so that cell size and blur
            // radius mean source pixels. On a 960-wide frame of a 1920-wide source, a 192-pixel
            // piece becomes 384 wide; scaled back later, cells keep their proportion to the
            // picture.
            if (SrcSize.X > 0 && SrcSize.Y > 0)
                ResizeBitmap32(&piece, int32_t(Round(double(w) / W * SrcSize.X)),
                               int32_t(Round(double(h) / H * SrcSize.Y)), false);
            if (piece.Empty())
                continue;
            switch (area->FCensorMode) {
            case tcmMosaic: {
                // A piece under 2 pixels wide or high holds no cell: drawing it would never end.
                const int32_t c = area->Pixelization;
                if (c <= 0 || piece.Width() < 2 || piece.Height() < 2)
                    continue;
                // Widens the cell until it no longer divides width - 1: for width 101 and size 25,
                // 100 % 25 is 0, so 26 is used. It stops at b = width at the latest. The cell
                // height stays c.
                int32_t b = c;
                while ((piece.Width() - 1) % b == 0)
                    ++b;
                piece.ResetClipRect();
                FilterPixelize(&piece, b, c);
                break;
            }
            case tcmBlur: {
                if (area->BlurRadius == 0)
                    continue;
                // The blur runs on a reduced copy, which is faster and widens its effect. Radius 6
                // gives f = 3, so 384 pixels shrink to 128; a side of 30 would give 10 and is held
                // at 20.
                const int32_t f = std::max(2, area->BlurRadius / 2);
                const int32_t pw = piece.Width(), ph = piece.Height();
                ResizeBitmap32(&piece, std::max(20, pw / f), std::max(20, ph / f), false);
                GaussianBlurBitmap32(piece, area->BlurRadius);
                ResizeBitmap32(&piece, w, h, false);
                SetOpaque(piece);
                break;
            }
            case tcmColor:
                piece.Clear(Color32(area->Color));
                break;
            }
            // Returns the piece to exactly w by h, which the mask and the row copies below depend
            // on.
            ResizeBitmap32(&piece, w, h, false);
            if (area->FCensorShape == tcsEllipse) {
                TBitmap32 mask(w, h);
                const double cx = w / 2.0, cy = h / 2.0;
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x) {
                        // Tests pixel centres, scaled so that the ellipse is a unit circle. In a 4
                        // by 4 piece, the corner gives 0.5625 + 0.5625 = 1.125 and is outside; its
                        // neighbour gives 0.0625 + 0.5625 = 0.625 and is inside.
                        const double dx = (x + 0.5 - cx) / cx, dy = (y + 0.5 - cy) / cy;
                        mask.SetPixel(x, y, dx * dx + dy * dy <= 1.0 ? 0xFFFFFFFFu : 0xFF000000u);
                    }
                MaskApply(piece, mask);
                // Blending is needed so that the zero alpha outside the ellipse leaves the frame's
                // pixels as they were.
                piece.SetDrawMode(dmBlend);
                ABitmap.Draw(p.Left, p.Top, piece);
            } else {
                for (int32_t y = 0; y < h; ++y)
                    std::copy(piece.ScanLine(y), piece.ScanLine(y) + w, ABitmap.PixelPtr(p.Left, p.Top + y));
            }
        }
    } catch (...) {
        // What was drawn so far stays.
        LogSwallowedException("TCensors.DrawCensure");
    }
}

void TCensors::DrawCensure(TBitmap &ABitmap, int64_t ATime, int32_t AFrameDurationMs,
                           int32_t CurentAngleRotate, bool CurentHFlip, bool CurentVFlip)
{
    // Tested here as well as in the 32-bit version, so that an inactive list costs no conversion
    // of the whole picture either way.
    if (!Active())
        return;
    try {
        TBitmap32 frame;
        VclBitmapToFrame(ABitmap, frame);
        DrawCensure(frame, ATime, AFrameDurationMs, CurentAngleRotate, CurentHFlip, CurentVFlip);
        FrameToVclBitmap(frame, ABitmap);
    } catch (const std::exception &e) {
        if (AppLog)
            AppLog->LogE(QStringLiteral("TCensors.DrawCensure: ") + QString::fromUtf8(e.what()));
    }
}

// --- persistence ---

void TCensors::SaveToXML(TProjectFile &XML, TElementDocXML *Parent) const
{
    if (Count() == 0)
        return;
    TElementDocXML *e = XML.AddElementXML(QStringLiteral("CensorsData"), Parent);
    XML.WriteInteger(e, QStringLiteral("AngleRotate"), AngleRotate);
    XML.WriteBoolean(e, QStringLiteral("VFlip"), VFlip);
    XML.WriteBoolean(e, QStringLiteral("HFlip"), HFlip);
    XML.WriteInteger(e, QStringLiteral("SrcSizeX"), SrcSize.X);
    XML.WriteInteger(e, QStringLiteral("SrcSizeY"), SrcSize.Y);
    XML.WriteInteger(e, QStringLiteral("AreaCount"), Count());
    // The record size is stored with the data so that LoadFromXML can step through records of that
    // size.
    XML.WriteInteger(e, QStringLiteral("AreaDataSize"), CensorKeyPointDataSize);
    for (int32_t i = 0; i < Count(); ++i) {
        const TCensorArea &a = *FCensorAreas[i];
        TElementDocXML *ae = XML.AddElementXML(QStringLiteral("CensorsAreaData_") + QString::number(i), e);
        XML.WriteInteger(ae, QStringLiteral("AID"), a.FID);
        XML.WriteBoolean(ae, QStringLiteral("AVisible"), a.Visible);
        XML.WriteInteger(ae, QStringLiteral("APixelization"), a.Pixelization);
        XML.WriteInteger(ae, QStringLiteral("AIntensity"), a.Intensity);
        XML.WriteInteger(ae, QStringLiteral("ABlurRadius"), a.BlurRadius);
        XML.WriteInteger(ae, QStringLiteral("AMode"), a.FCensorMode);
        XML.WriteInteger(ae, QStringLiteral("AColor"), int64_t(a.Color));
        XML.WriteInteger(ae, QStringLiteral("AShape"), a.FCensorShape);
        XML.WriteInteger(ae, QStringLiteral("PointCount"), a.Count());
        if (a.Count() > 0) {
            TMemoryStream data;
            // Writes the first 25 bytes of the packed struct: 8 for Time, 1 for Visible, 16 for
            // Rect. Select stays out because it comes last, so the order and packing of the fields
            // are part of the stored format.
            for (const TCensorKeyPoint &k : a.FCensorKeyPoints)
                data.Write(&k, CensorKeyPointDataSize);
            XML.WriteStream(ae, QStringLiteral("StreamPointData"), &data);
        }
    }
}

// Adds the stored areas to those already in the list; it does not clear first. Without a
// "CensorsData" element nothing changes.
void TCensors::LoadFromXML(TProjectFile &XML, TElementDocXML *Parent)
{
    TElementDocXML *e = XML.GetElementXML(QStringLiteral("CensorsData"), Parent);
    if (!e)
        return;
    AngleRotate = XML.ReadInteger(e, QStringLiteral("AngleRotate"), 0);
    VFlip = XML.ReadBoolean(e, QStringLiteral("VFlip"), false);
    HFlip = XML.ReadBoolean(e, QStringLiteral("HFlip"), false);
    SrcSize = TPoint{int32_t(XML.ReadInteger(e, QStringLiteral("SrcSizeX"), -1)),
                     int32_t(XML.ReadInteger(e, QStringLiteral("SrcSizeY"), -1))};
    const int64_t areas = XML.ReadInteger(e, QStringLiteral("AreaCount"), 0);
    const int32_t size = XML.ReadInteger(e, QStringLiteral("AreaDataSize"), CensorKeyPointDataSize);
    // The stored count is not trusted: the areas are the elements "CensorsAreaData_<i>" present
    // with i below it, found in one pass and read in the order of i (the first of equal names).
    const QString prefix = QStringLiteral("CensorsAreaData_");
    // Keyed by number, so area 10 comes after area 2, whatever the order of the elements.
    std::map<int32_t, TElementDocXML *> present;
    for (const auto &child : e->FElements) {
        if (!child->FName.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(child->FName).mid(prefix.size());
        bool ok = false;
        const int32_t i = digits.toInt(&ok);
        // Comparing the text with the number written back refuses other spellings: with a count of
        // 3, suffix 2 is accepted, while 02 and 3 are not.
        if (ok && i >= 0 && i < areas && digits == QString::number(i))
            present.emplace(i, child.get());
    }
    for (const auto &entry : present) {
        TElementDocXML *ae = entry.second;
        TCensorArea &a = *FCensorAreas[AddCensorship()];
        a.Visible = XML.ReadBoolean(ae, QStringLiteral("AVisible"), true);
        a.Pixelization = uint8_t(XML.ReadInteger(ae, QStringLiteral("APixelization"), 25));
        a.Intensity = uint8_t(XML.ReadInteger(ae, QStringLiteral("AIntensity"), 255));
        a.BlurRadius = uint8_t(XML.ReadInteger(ae, QStringLiteral("ABlurRadius"), 6));
        a.FCensorMode = TCensorMode(uint8_t(XML.ReadInteger(ae, QStringLiteral("AMode"), 0)));
        a.Color = TColor(XML.ReadInteger(ae, QStringLiteral("AColor"), 0));
        a.FCensorShape = TCensorShape(uint8_t(XML.ReadInteger(ae, QStringLiteral("AShape"), 0)));
        // Removes the default point from the constructor, which would otherwise sit in front of
        // the stored ones.
        a.ClearAll();
        const int32_t points = XML.ReadInteger(ae, QStringLiteral("PointCount"), 0);
        TMemoryStream data;
        XML.ReadStream(ae, QStringLiteral("StreamPointData"), &data);
        // A record size or count that runs past the stored data is refused, not read.
        if (size <= 0 || size > CensorKeyPointDataSize || points <= 0)
            continue;
        for (int32_t k = 0; k < points; ++k) {
            // Stops at the first record that is not complete: 60 bytes of 25-byte records yield
            // two points even if the count says three, since the third would need 75.
            if (int64_t(k + 1) * size > data.Size())
                break;
            TCensorKeyPoint p;
            // A record shorter than 25 bytes fills only the leading fields; the rest keep their
            // defaults. With 9 bytes, Time and Visible are read and Rect stays at 0.4 to 0.6.
            std::memcpy(&p, data.Memory() + int64_t(k) * size, size_t(size));
            p.Select = false;
            a.FCensorKeyPoints.push_back(p);
        }
    }
}
