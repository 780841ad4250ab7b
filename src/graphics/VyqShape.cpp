/*
 * Holds the shapes a layer can take and builds their outlines. A setter limits its value, compares
 * it with the member and calls the Change method only on a difference; that method records history
 * and stores the value inside an update bracket. RenderBitmap clears the shared mPolygon, fills it
 * with the outline in pixels from the rectangle's own corner, y pointing down, and must do so
 * before it calls the base RenderBitmap. Property tables tie the same members to copying, undo and
 * storage.
 */
#include "src/graphics/VyqShape.h"

#include "platform/gr32/Polygon32.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

VYQ_IMPLEMENT_CLASS(TVyqLayerShapeArrow)
VYQ_IMPLEMENT_CLASS(TVyqLayerShapeRect)
VYQ_IMPLEMENT_CLASS(TVyqLayerShapeStar)
VYQ_IMPLEMENT_CLASS(TVyqLayerShapeCircle)
VYQ_IMPLEMENT_CLASS(TVyqLayerShapeSemicircle)
VYQ_IMPLEMENT_CLASS(TVyqLayerShapeParallelogram)
VYQ_IMPLEMENT_CLASS(TVyqLayerShapeTrapeze)
VYQ_IMPLEMENT_CLASS(TVyqLayerShapeRhombus)
VYQ_IMPLEMENT_CLASS(TVyqLayerShapeArc)

void RegisterVyqShapeClasses()
{
    // A new shape needs a line here besides its VYQ_IMPLEMENT_CLASS line above.
    RegisterVyqClass(TVyqLayerShapeArrow::StaticClass());
    RegisterVyqClass(TVyqLayerShapeRect::StaticClass());
    RegisterVyqClass(TVyqLayerShapeStar::StaticClass());
    RegisterVyqClass(TVyqLayerShapeCircle::StaticClass());
    RegisterVyqClass(TVyqLayerShapeSemicircle::StaticClass());
    RegisterVyqClass(TVyqLayerShapeParallelogram::StaticClass());
    RegisterVyqClass(TVyqLayerShapeTrapeze::StaticClass());
    RegisterVyqClass(TVyqLayerShapeRhombus::StaticClass());
    RegisterVyqClass(TVyqLayerShapeArc::StaticClass());
}

namespace
{
constexpr double Pi = std::numbers::pi;
// Angle steps are kept in single precision, as the outlines were always built.
const float Step100 = float(2 * Pi / 100);

// Closes the bracket at level 2 on every way out, so the layer renders again.
template <class F> void Changing(TVyqUpdatable &o, F body)
{
    // The recording comes before the assignment in the bodies passed here, so if it throws, the
    // member still has its old value, the bracket is closed and the exception goes on to the
    // caller.
    o.BeginUpdate();
    try {
        body();
    } catch (...) {
        o.EndUpdate(2);
        throw;
    }
    o.EndUpdate(2);
}

// Converts to 16.16 fixed point, rounded to the nearest 1/65536 of a pixel: 1.5 becomes 98304.
// Coordinates must stay within about 32767 pixels either way to fit.
void Add(TPolygon32 *p, double x, double y)
{
    p->Add(TFixedPoint{TFixed(std::nearbyint(x * 65536)), TFixed(std::nearbyint(y * 65536))});
}

// Measures a rectangle regardless of the order of its edges. FW and FH are the full extents, which
// the shares in the properties multiply; W and H are one less and give the last pixel's
// coordinate. Left 10 and Right 111 give FW 101 and W 100. An empty rectangle gives W and H of -1.
struct Frame {
    double FW, FH, W, H;
    explicit Frame(const TFloatRect &R)
    {
        FW = std::abs(double(R.Right) - R.Left);
        FH = std::abs(double(R.Bottom) - R.Top);
        W = FW - 1;
        H = FH - 1;
    }
};

// Exact comparison is enough here: it only has to tell whether the limited value is the one
// already held.
bool SamePoint(const TFloatPoint &a, const TFloatPoint &b)
{
    return a.X == b.X && a.Y == b.Y;
}
} // namespace

// ---- arrow ----

void TVyqLayerShapeArrow::SetupObject()
{
    TVyqLayerShape::SetupObject();
    // Written straight to the members, because the starting values are no change to record for
    // undo.
    mSize = {0.2f, 0.3f};
    mSlope = 0.05f;
}

void TVyqLayerShapeArrow::CleanupObject()
{
    TVyqLayerShape::CleanupObject();
}

void TVyqLayerShapeArrow::SetSize(const TFloatPoint &Value)
{
    const TFloatPoint v = ClampFloatPoint(0, Value, 1);
    if (!SamePoint(v, mSize))
        ChangeSize(v, mSize);
}

void TVyqLayerShapeArrow::SetSlope(float Value)
{
    const float v = ClampFloat(-0.5f, Value, 0.5f);
    if (v != mSlope)
        ChangeSlope(v, mSlope);
}

void TVyqLayerShapeArrow::ChangeSize(TFloatPoint New, TFloatPoint Old)
{
    Changing(*this, [&] {
        // The key must be the one RestoreValue looks up, here the stored name in PropTable.
        RecordChangeOf(QStringLiteral("Size"), New, Old);
        mSize = New;
    });
}

void TVyqLayerShapeArrow::ChangeSlope(float New, float Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("Slope"), double(New), double(Old));
        mSlope = New;
    });
}

const TVyqPropTable *TVyqLayerShapeArrow::PropTable() const
{
    using T = TVyqLayerShapeArrow;
    // VyqPropTable keeps a pointer to this array, so it has to be static like the table itself.
    // The Size default differs from the starting size on purpose of storage only: an element
    // without Size loads as 0.1 by 0.1, while a new arrow begins at 0.2 by 0.3.
    static const TVyqProp props[] = {
        VyqProp<&T::mSize>("Size", TFloatPoint{0.1f, 0.1f}),
        VyqProp<&T::mSlope>("Slope", 0.05f),
    };
    // The parent is asked for by its qualified name. A virtual call would come back to this very
    // method while its static is still being built.
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayerShape::PropTable(), props);
    return &table;
}

void TVyqLayerShapeArrow::RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect)
{
    const Frame f(Rect);
    TPolygon32 *p = mPolygon.get();
    p->Clear();
    // Size.X is the length of the head and Size.Y the gap above and below the shaft. For 101 by 51
    // pixels with Size 0.2, 0.3 and Slope 0.05, m is 5.05, u 20.2 and v 15.3: the shaft runs from
    // y 15.3 to 34.7 up to x 79.8, and the barbs sit at x 74.75. A positive slope sweeps the barbs
    // back, a negative one moves them towards the tip.
    const double m = f.FW * mSlope;
    const double u = std::min(f.FW * mSize.X, f.W);
    // At H / 2 the shaft has shrunk to a line; the cap stops its two edges from changing places.
    const double v = std::min(f.FH * mSize.Y, f.H / 2);
    Add(p, 0, f.H - v);
    Add(p, f.W - u, f.H - v);
    Add(p, f.W - u - m, f.H);
    Add(p, f.W, f.H / 2);
    Add(p, f.W - u - m, 0);
    Add(p, f.W - u, v);
    Add(p, 0, v);
    TVyqLayerShape::RenderBitmap(Location, Rect);
}

// ---- rectangle ----

void TVyqLayerShapeRect::SetupObject()
{
    TVyqLayerShape::SetupObject();
    mRounded = true;
    mRadius = 0.1f;
}

void TVyqLayerShapeRect::CleanupObject()
{
    TVyqLayerShape::CleanupObject();
}

void TVyqLayerShapeRect::SetRounded(bool Value)
{
    if (Value != mRounded)
        ChangeRounded(Value, mRounded);
}

void TVyqLayerShapeRect::SetRadius(float Value)
{
    // At 0.5 the arcs of neighbouring corners meet in the middle of the shorter side.
    const float v = ClampFloat(0, Value, 0.5f);
    if (v != mRadius)
        ChangeRadius(v, mRadius);
}

void TVyqLayerShapeRect::ChangeRounded(bool New, bool Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("Rounded"), New, Old);
        mRounded = New;
    });
}

void TVyqLayerShapeRect::ChangeRadius(float New, float Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("Radius"), double(New), double(Old));
        mRadius = New;
    });
}

const TVyqPropTable *TVyqLayerShapeRect::PropTable() const
{
    using T = TVyqLayerShapeRect;
    static const TVyqProp props[] = {
        VyqProp<&T::mRounded>("Rounded", true),
        VyqProp<&T::mRadius>("Radius", 0.1f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayerShape::PropTable(), props);
    return &table;
}

void TVyqLayerShapeRect::RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect)
{
    const Frame f(Rect);
    TPolygon32 *p = mPolygon.get();
    p->Clear();
    const double r = std::min(f.W, f.H) * mRadius;
    // The radius is also not positive for Radius 0 and for an empty rectangle, where W or H is -1;
    // plain corners are drawn then.
    if (mRounded && r > 0) {
        const float step = float(Pi / 50);
        const auto arc = [&](double cx, double cy, float a0) {
            float a = a0;
            // 26 points make 25 steps of Pi / 50, a quarter turn with both ends included.
            for (int i = 0; i < 26; ++i) {
                Add(p, cx + r * std::sin(double(a)), cy - r * std::cos(double(a)));
                a -= step;
            }
        };
        // Angle 0 points up and the angle falls, so the outline runs bottom right, top right, top
        // left, bottom left. Each arc starts in the direction where the one before ended, and the
        // straight sides arise from joining the two. Changing the order of the calls would make
        // the outline cross itself.
        arc(f.W - r, f.H - r, float(-Pi));
        arc(f.W - r, r, float(-3 * Pi / 2));
        arc(r, r, 0);
        arc(r, f.H - r, float(-Pi / 2));
    } else {
        Add(p, f.W, f.H);
        Add(p, f.W, 0);
        Add(p, 0, 0);
        Add(p, 0, f.H);
    }
    TVyqLayerShape::RenderBitmap(Location, Rect);
}

// ---- star ----

void TVyqLayerShapeStar::SetupObject()
{
    TVyqLayerShape::SetupObject();
    mBeamCount = 5;
    mBeamSize = 0.6f;
}

void TVyqLayerShapeStar::CleanupObject()
{
    TVyqLayerShape::CleanupObject();
}

void TVyqLayerShapeStar::SetBeamCount(int32_t Value)
{
    const int32_t v = ClampInteger(3, Value, 1000);
    if (v != mBeamCount)
        ChangeBeamCount(v, mBeamCount);
}

void TVyqLayerShapeStar::SetBeamSize(float Value)
{
    const float v = ClampFloat(0.01f, Value, 0.99f);
    if (v != mBeamSize)
        ChangeBeamSize(v, mBeamSize);
}

void TVyqLayerShapeStar::ChangeBeamCount(int32_t New, int32_t Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("BeamCount"), New, Old);
        mBeamCount = New;
    });
}

void TVyqLayerShapeStar::ChangeBeamSize(float New, float Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("BeamSize"), double(New), double(Old));
        mBeamSize = New;
    });
}

const TVyqPropTable *TVyqLayerShapeStar::PropTable() const
{
    using T = TVyqLayerShapeStar;
    static const TVyqProp props[] = {
        VyqProp<&T::mBeamCount>("BeamCount", 5),
        VyqProp<&T::mBeamSize>("BeamSize", 0.6f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayerShape::PropTable(), props);
    return &table;
}

void TVyqLayerShapeStar::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    // The base has to load the table's values first, since the limits below work on the members. A
    // table entry can hold a whole number only within 0 to Max, so the lower limit of 3 needs this
    // step.
    TVyqLayerShape::LoadNoteProp(Note, Pack);
    // Held to the setters' ranges: a damaged count would have the star drawn with billions of beams.
    mBeamCount = ClampInteger(3, mBeamCount, 1000);
    mBeamSize = ClampFloat(0.01f, mBeamSize, 0.99f);
}

void TVyqLayerShapeStar::RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect)
{
    TPolygon32 *p = mPolygon.get();
    p->Clear();
    const int64_t n = mBeamCount;
    // Keeps a count of zero or less from dividing by zero; the polygon then stays empty. The
    // 64-bit n lets 2 * n hold any count.
    if (2 * n > 1) {
        const double a = (double(Rect.Right) - Rect.Left) / 2, b = (double(Rect.Bottom) - Rect.Top) / 2;
        // Beam size is the share of the radius taken up by the beam: 0.6 puts the inner points at
        // 0.4 of the way out.
        const double di = a * (1 - double(mBeamSize)), ei = b * (1 - double(mBeamSize));
        const float c = float(2 * Pi / double(n) / 2);
        float t = 0;
        // Inner and outer points alternate, starting with an inner one straight below the centre.
        // Five beams give ten points 36 degrees apart; the sixth, at 180 degrees, is an outer one,
        // so a star with an odd count has a beam pointing up.
        for (int64_t i = 1; i <= 2 * n; ++i) {
            if (i % 2 == 1)
                Add(p, a + di * std::sin(double(t)), b + ei * std::cos(double(t)));
            else
                Add(p, a + a * std::sin(double(t)), b + b * std::cos(double(t)));
            t += c;
        }
    }
    TVyqLayerShape::RenderBitmap(Location, Rect);
}

// ---- circle, semicircle, rhombus ----

void TVyqLayerShapeCircle::RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect)
{
    const Frame f(Rect);
    TPolygon32 *p = mPolygon.get();
    p->Clear();
    // The smaller half keeps it a true circle, centred in an oblong rectangle: 101 by 51 pixels
    // give radius 25 around (50, 25).
    const double cx = f.W / 2, cy = f.H / 2, r = std::min(cx, cy);
    float t = 0;
    for (int i = 0; i < 100; ++i) {
        Add(p, cx + r * std::sin(double(t)), cy + r * std::cos(double(t)));
        t += Step100;
    }
    TVyqLayerShape::RenderBitmap(Location, Rect);
}

void TVyqLayerShapeSemicircle::RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect)
{
    const Frame f(Rect);
    TPolygon32 *p = mPolygon.get();
    p->Clear();
    // The centre lies on the bottom edge, so the radius is limited by half the width and the whole
    // height.
    const double cx = f.W / 2, cy = f.H, r = std::min(cx, f.H);
    float t = float(Pi / 2);
    // 51 points are 50 steps, half a turn from the right end over the top to the left end. The
    // flat side comes from closing the polygon.
    for (int i = 0; i < 51; ++i) {
        Add(p, cx + r * std::sin(double(t)), cy + r * std::cos(double(t)));
        t += Step100;
    }
    TVyqLayerShape::RenderBitmap(Location, Rect);
}

void TVyqLayerShapeRhombus::RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect)
{
    const Frame f(Rect);
    TPolygon32 *p = mPolygon.get();
    p->Clear();
    // The corners are the middles of the four sides, clockwise from the top.
    Add(p, f.W / 2, 0);
    Add(p, f.W, f.H / 2);
    Add(p, f.W / 2, f.H);
    Add(p, 0, f.H / 2);
    TVyqLayerShape::RenderBitmap(Location, Rect);
}

// ---- parallelogram ----

void TVyqLayerShapeParallelogram::SetupObject()
{
    TVyqLayerShape::SetupObject();
    mSlope = 0.1f;
}

void TVyqLayerShapeParallelogram::CleanupObject()
{
    TVyqLayerShape::CleanupObject();
}

void TVyqLayerShapeParallelogram::SetSlope(float Value)
{
    const float v = ClampFloat(0, Value, 1);
    if (v != mSlope)
        ChangeSlope(v, mSlope);
}

void TVyqLayerShapeParallelogram::ChangeSlope(float New, float Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("Slope"), double(New), double(Old));
        mSlope = New;
    });
}

const TVyqPropTable *TVyqLayerShapeParallelogram::PropTable() const
{
    using T = TVyqLayerShapeParallelogram;
    static const TVyqProp props[] = {
        VyqProp<&T::mSlope>("Slope", 0.1f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayerShape::PropTable(), props);
    return &table;
}

void TVyqLayerShapeParallelogram::RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect)
{
    const Frame f(Rect);
    TPolygon32 *p = mPolygon.get();
    p->Clear();
    // The top edge is cut by l on the right and the bottom edge on the left. For a width of 101
    // and Slope 0.1 the top runs from 0 to 89.9 and the bottom from 10.1 to 100; Slope 0 gives a
    // rectangle.
    const double l = f.FW * mSlope;
    Add(p, f.W, f.H);
    Add(p, f.W - l, 0);
    Add(p, 0, 0);
    Add(p, l, f.H);
    TVyqLayerShape::RenderBitmap(Location, Rect);
}

// ---- trapeze ----

void TVyqLayerShapeTrapeze::SetupObject()
{
    TVyqLayerShape::SetupObject();
    mIsosceles = true;
    mSlope = {0.1f, 0.1f};
}

void TVyqLayerShapeTrapeze::CleanupObject()
{
    TVyqLayerShape::CleanupObject();
}

void TVyqLayerShapeTrapeze::SetIsosceles(bool Value)
{
    if (Value != mIsosceles)
        ChangeIsosceles(Value, mIsosceles);
}

void TVyqLayerShapeTrapeze::SetSlope(const TFloatPoint &Value)
{
    const TFloatPoint v = ClampFloatPoint(-1, Value, 1);
    if (!SamePoint(v, mSlope))
        ChangeSlope(v, mSlope);
}

void TVyqLayerShapeTrapeze::ChangeIsosceles(bool New, bool Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("Isosceles"), New, Old);
        // Slope.Y is left alone, so the right side gets its own slope back when this is switched
        // off again.
        mIsosceles = New;
    });
}

void TVyqLayerShapeTrapeze::ChangeSlope(TFloatPoint New, TFloatPoint Old)
{
    Changing(*this, [&] {
        RecordChangeOf(QStringLiteral("Slope"), New, Old);
        mSlope = New;
    });
}

const TVyqPropTable *TVyqLayerShapeTrapeze::PropTable() const
{
    using T = TVyqLayerShapeTrapeze;
    static const TVyqProp props[] = {
        VyqProp<&T::mIsosceles>("Isosceles", true),
        VyqProp<&T::mSlope>("Slope", TFloatPoint{0.1f, 0.1f}),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayerShape::PropTable(), props);
    return &table;
}

void TVyqLayerShapeTrapeze::RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect)
{
    const Frame f(Rect);
    TPolygon32 *p = mPolygon.get();
    p->Clear();
    // Both values are horizontal insets, sx on the left and sy on the right. A width of 101 with
    // Slope 0.1, 0.2 insets both sides by 10.1 when isosceles, otherwise the right one by 20.2.
    const double sx = f.FW * std::abs(double(mSlope.X));
    // An isosceles trapeze has both sides of the left slope.
    const double sy = mIsosceles ? sx : f.FW * std::abs(double(mSlope.Y));
    // The sign of Slope.X alone picks the narrow edge, the top from zero upwards and the bottom
    // below zero; the sign of Slope.Y has no effect.
    if (mSlope.X >= 0) {
        Add(p, f.W, f.H);
        Add(p, f.W - sy, 0);
        Add(p, sx, 0);
        Add(p, 0, f.H);
    } else {
        Add(p, f.W, 0);
        Add(p, f.W - sy, f.H);
        Add(p, sx, f.H);
        Add(p, 0, 0);
    }
    TVyqLayerShape::RenderBitmap(Location, Rect);
}

// ---- arc ----

void TVyqLayerShapeArc::SetupObject()
{
    TVyqLayerShape::SetupObject();
    mThickness = 0.1f;
}

void TVyqLayerShapeArc::CleanupObject()
{
    TVyqLayerShape::CleanupObject();
}

void TVyqLayerShapeArc::SetThickness(float Value)
{
    const float v = ClampFloat(0.01f, Value, 0.99f);
    if (v != mThickness)
        ChangeThickness(v, mThickness);
}

void TVyqLayerShapeArc::ChangeThickness(float New, float Old)
{
    Changing(*this, [&] {
        RecordChange(QStringLiteral("Thickness"), double(New), double(Old));
        mThickness = New;
    });
}

const TVyqPropTable *TVyqLayerShapeArc::PropTable() const
{
    using T = TVyqLayerShapeArc;
    static const TVyqProp props[] = {
        VyqProp<&T::mThickness>("Thickness", 0.1f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqLayerShape::PropTable(), props);
    return &table;
}

void TVyqLayerShapeArc::RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect)
{
    const Frame f(Rect);
    TPolygon32 *p = mPolygon.get();
    p->Clear();
    const double cx = f.W / 2, r = std::min(cx, f.H);
    float t = float(Pi / 2);
    for (int i = 0; i < 51; ++i) {
        Add(p, cx + r * std::sin(double(t)), f.H + r * std::cos(double(t)));
        // The last point does not advance the angle, so the way back starts at the left end,
        // exactly where this run stopped.
        if (i < 50)
            t += Step100;
    }
    // The lower edge is the same half circle moved down by Thickness times H: 5 pixels for H 50
    // and 0.1. The band is therefore equally thick when measured vertically, not across the curve.
    const double lower = f.H * (1 + double(mThickness));
    // Runs from left to right, against the first run, so that the two edges join at their ends
    // into one closed band.
    for (int i = 0; i < 51; ++i) {
        Add(p, cx + r * std::sin(double(t)), lower + r * std::cos(double(t)));
        t -= Step100;
    }
    TVyqLayerShape::RenderBitmap(Location, Rect);
}
