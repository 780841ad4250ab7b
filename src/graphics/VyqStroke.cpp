/*
 * Strokes the contours of a polygon with solid or dashed lines painted from the cache of the fill
 * base class. Setters compare the new value, clamped where it is numeric, with the stored one and
 * pass a real change to a virtual Change method, which stores it inside an update bracket.
 * DrawPolygon gets its sizes through ReferenceSize and PenWidth, sets joins and ends on a line
 * object and draws each contour, cut up by DashPolyline when the style is dashed. Exceptions
 * raised while cutting or drawing are logged here and do not reach the caller.
 */
#include "src/graphics/VyqStroke.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Line32.h"
#include "platform/gr32/Polygon32.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqXml.h"

#include <cmath>
#include <exception>

VYQ_IMPLEMENT_CLASS(TVyqStrokePolygon)

void RegisterVyqStrokeClasses()
{
    RegisterVyqClass(TVyqStrokePolygon::StaticClass());
}

namespace
{
using TStrokeBracket = TVyqUpdateBracket;

// The dash position runs in double, so rounding to fixed point touches only the points handed out
// and does not build up from cut to cut.
struct TPt {
    double x, y;
};

// Fixed coordinates count steps of 1/65536: 98304 becomes 1.5, and ToFixed turns 1.5 back into
// 98304.
TPt ToFloat(const TFixedPoint &p)
{
    return {p.X / 65536.0, p.Y / 65536.0};
}

TFixedPoint ToFixed(const TPt &p)
{
    // lround takes the nearest step for either sign; a plain cast would cut toward zero.
    return {TFixed(std::lround(p.x * 65536)), TFixed(std::lround(p.y * 65536))};
}
} // namespace

// Walks the contour and switches between dash and gap whenever the current run is used up. A line
// from 0 to 10 with D = 4 and G = 2 gives the dashes 0..4 and 6..10, then an empty one, because
// the second dash ends exactly on the last point and a gap begins there.
TArrayOfArrayOfFixedPoint DashPolyline(const TArrayOfFixedPoint &Points, float D, float G, bool Closed)
{
    TArrayOfArrayOfFixedPoint dashes;
    // The negated comparisons also reject NaN. With both lengths zero the inner loop below would
    // never use up any length and never end.
    if (Points.empty() || !(D > 0) || !(G > 0))
        return dashes;
    try {
        dashes.push_back({Points.front()});
        bool inDash = true;
        // Length already covered in the current dash or gap. It carries over from segment to
        // segment, so a dash can bend around a corner.
        double a = 0;
        const size_t n = Points.size();
        // A closed contour has one more segment, from the last point back to the first: four
        // points give four segments instead of three. The index i % n makes that step.
        const size_t segments = Closed ? n : n - 1;
        for (size_t i = 1; i <= segments; ++i) {
            TPt cur = ToFloat(Points[i - 1]);
            const TPt end = ToFloat(Points[i % n]);
            double len = std::hypot(end.x - cur.x, end.y - cur.y);
            a += len;
            for (;;) {
                const double limit = inDash ? D : G;
                // The segment ends before the run does. Inside a dash its end point is a corner of
                // the dash; inside a gap nothing is stored.
                if (a < limit) {
                    if (inDash)
                        dashes.back().push_back(ToFixed(end));
                    break;
                }
                // The run ends inside this segment, at len - (a - limit) from its current start.
                const double at = len - (a - limit);
                const double t = len > 0 ? at / len : 0;
                const TPt c{cur.x + (end.x - cur.x) * t, cur.y + (end.y - cur.y) * t};
                // In a dash this point finishes it. In a gap it becomes the first point of the
                // next dash, since the empty entry added when the last dash ended is waiting at
                // the back.
                dashes.back().push_back(ToFixed(c));
                if (inDash)
                    dashes.push_back({});
                cur = c;
                len = a - limit;
                a -= limit;
                inDash = !inDash;
            }
        }
    } catch (...) {
        LogSwallowedException("DashPolyline");
        // A half-built list is dropped, so the caller gets either the full set of dashes or none.
        dashes.clear();
    }
    return dashes;
}

void TVyqStrokePolygon::SetupObject()
{
    TVyqFill::SetupObject();
    mWidth = 0.1f;
    mStyle = ss_Solid;
    mDashStyle = sds_Rounded;
    mDashLength = {4, 1.5f};
    mPersent = true;
    pTextHeight = nullptr;
    // A new stroke draws nothing until it is switched on.
    SetEnable(false);
}

void TVyqStrokePolygon::SetWidth(float Value)
{
    // A relative width is kept as a fraction 0..1. An absolute one is clamped to 1..10000 in
    // design units first and converted to stored units after, so the comparison below is between
    // stored values.
    const float v = mPersent ? ClampFloat(0, Value, 1) : DesignToOrig(ClampFloat(1, Value, 10000));
    if (v != mWidth)
        ChangeWidth(v, mWidth);
}

void TVyqStrokePolygon::SetStyle(TVyqStrokeStyle Value)
{
    if (Value != mStyle)
        ChangeStyle(Value, mStyle);
}

void TVyqStrokePolygon::SetDashStyle(TVyqStrokeDashStyle Value)
{
    if (Value != mDashStyle)
        ChangeDashStyle(Value, mDashStyle);
}

void TVyqStrokePolygon::SetDashLength(const TFloatPoint &Value)
{
    const TFloatPoint v = ClampFloatPoint(0.1f, Value, 5);
    if (!(v == mDashLength))
        ChangeDashLength(v, mDashLength);
}

void TVyqStrokePolygon::SetPersent(bool Value)
{
    if (Value != mPersent)
        ChangePersent(Value, mPersent);
}

void TVyqStrokePolygon::ChangeWidth(float New, float Old)
{
    // The bracket lives until the method returns, so the new value is in place before the bracket
    // closes. The other Change methods here rely on the same order.
    TStrokeBracket bracket(*this);
    RecordChange(QStringLiteral("Width"), double(New), double(Old));
    mWidth = New;
}

void TVyqStrokePolygon::ChangeStyle(TVyqStrokeStyle New, TVyqStrokeStyle Old)
{
    TStrokeBracket bracket(*this);
    RecordChange(QStringLiteral("Style"), int32_t(New), int32_t(Old));
    mStyle = New;
}

void TVyqStrokePolygon::ChangeDashStyle(TVyqStrokeDashStyle New, TVyqStrokeDashStyle Old)
{
    TStrokeBracket bracket(*this);
    RecordChange(QStringLiteral("DashStyle"), int32_t(New), int32_t(Old));
    mDashStyle = New;
}

void TVyqStrokePolygon::ChangeDashLength(TFloatPoint New, TFloatPoint Old)
{
    TStrokeBracket bracket(*this);
    RecordChangeOf(QStringLiteral("DashLength"), New, Old);
    mDashLength = New;
}

void TVyqStrokePolygon::ChangePersent(bool New, bool)
{
    TStrokeBracket bracket(*this);
    // Nothing is recorded for undo, in line with the Persent entry in PropTable, which has no
    // vp_Undo flag. mWidth keeps its number and is read as stored units instead of a fraction, or
    // the reverse.
    mPersent = New;
}

// Gives the size that a relative width multiplies. A text height wins over the client callback and
// is read through the pointer on every call, so the float it points to must outlive this link.
// Found stays false, with a neutral factor of 1, for absolute widths and when neither source is
// set.
float TVyqStrokePolygon::ReferenceSize(bool &Found) const
{
    Found = false;
    if (!mPersent)
        return 1;
    if (pTextHeight) {
        Found = true;
        return *pTextHeight;
    }
    if (ClientMinDimention) {
        Found = true;
        return ClientMinDimention();
    }
    return 1;
}

float TVyqStrokePolygon::PenWidth() const
{
    bool found = false;
    const float r = ReferenceSize(found);
    if (mPersent && found) {
        const float w = mWidth * r;
        // A visible pen is at least 1 thick: 0.1 of 40 gives 4, while 0.1 of 5 gives 0.5 and is
        // raised to 1. A width of zero stays zero.
        return mWidth > 0 && w < 1 ? 1.0f : w;
    }
    return mWidth;
}

void TVyqStrokePolygon::DrawPolygon(TBitmap32 *Buffer, TPolygon32 &Polygon)
{
    if (!Enable() || !Buffer)
        return;
    try {
        TLine32 line;
        // A solid line takes its ends from the polygon, joined when it is closed. Dashes are open
        // pieces even on a closed polygon, so the switch below replaces the end style for them.
        line.SetEndStyle(Polygon.Closed() ? esClosed : esButt);
        const bool dashed = mStyle == ss_Dash;
        switch (mDashStyle) {
        case sds_Butt:
            line.SetJoinStyle(jsMitered);
            if (dashed)
                line.SetEndStyle(esButt);
            break;
        case sds_Squared:
            line.SetJoinStyle(jsBevelled);
            if (dashed)
                line.SetEndStyle(esSquared);
            break;
        case sds_Rounded:
            line.SetJoinStyle(jsRounded);
            if (dashed)
                line.SetEndStyle(esRounded);
            break;
        }
        bool found = false;
        const float r = ReferenceSize(found);
        // Dash and gap are multiples of the line width: width 0.1, reference 40 and lengths 4 and
        // 1.5 give dashes of 16 and gaps of 6. The minimum pen of 1 does not enter here.
        const float dash = mWidth * mDashLength.X * r, gap = mWidth * mDashLength.Y * r;
        const float pen = PenWidth();

        TBitmapPolygonFiller filler;
        BeginCache(Buffer, Buffer->BoundsRect());
        try {
            filler.SetPattern(mCache.get());
            const auto draw = [&](const TArrayOfFixedPoint &points) {
                line.SetPoints(points);
                line.Draw(*Buffer, pen, filler, 0);
            };
            // Without a cache there is no pattern to paint with, so nothing is drawn.
            if (mCache)
                for (const TArrayOfFixedPoint &contour : Polygon.Points()) {
                    if (!dashed) {
                        draw(contour);
                        continue;
                    }
                    for (const TArrayOfFixedPoint &d : DashPolyline(contour, dash, gap, Polygon.Closed()))
                        draw(d);
                }
        } catch (...) {
            // The cache opened above is closed on this path too, before the exception goes on to
            // the outer handler that logs it.
            EndCache();
            throw;
        }
        EndCache();
    } catch (...) {
        LogSwallowedException("TVyqStrokePolygon.DrawPolygon");
    }
}

const TVyqPropTable *TVyqStrokePolygon::PropTable() const
{
    using T = TVyqStrokePolygon;
    // Both objects are static because the table is returned by address and has to outlive the
    // call.
    static const TVyqProp props[] = {
        VyqProp<&T::mPersent>("Persent", false, vp_Assign | vp_Store),
        VyqProp<&T::mWidth>("Width", 1.0f),
        VyqProp<&T::mStyle>("Style", ss_Solid).Clamped(ss_Dash),
        VyqProp<&T::mDashStyle>("DashStyle", sds_Rounded).Clamped(sds_Rounded),
        // Dash and gap lengths divide nothing, but a zero gap would never end a dash.
        VyqProp<&T::mDashLength>("DashLength", TFloatPoint{4, 1.5f}).Clamped(0.1f, 5.0f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqFill::PropTable(), props);
    return &table;
}
