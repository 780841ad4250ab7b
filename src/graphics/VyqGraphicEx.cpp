/*
 * Placed objects keep one stored rectangle, and the outer Position and the inner Client are
 * computed from it on demand. A rectangle setter converts its design-unit argument to stored
 * units, clamps it and calls a virtual Change method only when the value differs, so derived
 * levels hook in at the Change methods. The rotated level caches its corner points and refreshes
 * them after a geometry change, a property copy, a load or an undo. When a corner is held, that
 * refresh may also shift the rectangle, which re-enters ChangeLocation; a flag and a temporarily
 * cleared index end the recursion.
 */
#include "src/graphics/VyqGraphicEx.h"

#include "src/graphics/VyqProps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <numbers>

VYQ_IMPLEMENT_CLASS(TVyqGraphic1)
VYQ_IMPLEMENT_CLASS(TVyqGraphic2)
VYQ_IMPLEMENT_CLASS(TVyqGraphic3)

void RegisterVyqGraphicExClasses()
{
    RegisterVyqClass(TVyqGraphic1::StaticClass());
    RegisterVyqClass(TVyqGraphic2::StaticClass());
    RegisterVyqClass(TVyqGraphic3::StaticClass());
}

namespace
{
// The rectangle setters clamp after DesignToOrig, so this bounds stored coordinates: -10000 to
// 10000 for the Location, 0 to 10000 for border and margin widths.
constexpr float kLimit = 10000.0f;

// Compares bit patterns, not numbers: 0.0 and -0.0 count as different, while a NaN equals the same
// NaN. The setters use it to drop a call that would store what is already there.
bool SameBytes(const TFloatRect &a, const TFloatRect &b)
{
    return std::memcmp(&a, &b, sizeof(TFloatRect)) == 0;
}

TFloatPoint SizeOf(const TFloatRect &r)
{
    return {r.Right - r.Left, r.Bottom - r.Top};
}

// Width over height, then height over width: 200 x 100 gives {2, 0.5}. A zero divisor yields 1 for
// that ratio.
TFloatPoint PropOf(const TFloatRect &r)
{
    const TFloatPoint s = SizeOf(r);
    return {s.Y == 0 ? 1.0f : s.X / s.Y, s.X == 0 ? 1.0f : s.Y / s.X};
}

// Keeps the top-left corner and moves the right and bottom edges, so the size setters grow an
// object to the right and down.
TFloatRect WithSize(TFloatRect r, const TFloatPoint &size)
{
    r.Right = r.Left + size.X;
    r.Bottom = r.Top + size.Y;
    return r;
}

TFloatRect Grow(const TFloatRect &r, const TFloatRect &by)
{
    return {r.Left - by.Left, r.Top - by.Top, r.Right + by.Right, r.Bottom + by.Bottom};
}

TFloatRect Shrink(const TFloatRect &r, const TFloatRect &by)
{
    return {r.Left + by.Left, r.Top + by.Top, r.Right - by.Right, r.Bottom - by.Bottom};
}

// The distances come by value, so a caller may pass the rectangle's own negated Left and Top while
// they change here.
void MoveBy(TFloatRect &r, float dx, float dy)
{
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

// Covers the nine rectangle points, 0 to 8. Point 9, the handle, lies above the top edge and would
// enlarge the result.
TFloatRect Bounds(const TVyqGraphicCorner &c)
{
    TFloatRect r{c[0].X, c[0].Y, c[0].X, c[0].Y};
    for (size_t i = 1; i <= 8; ++i) {
        r.Left = std::min(r.Left, c[i].X);
        r.Top = std::min(r.Top, c[i].Y);
        r.Right = std::max(r.Right, c[i].X);
        r.Bottom = std::max(r.Bottom, c[i].Y);
    }
    return r;
}

using TBracket = TVyqUpdateBracket;
} // namespace

// ---------------------------------------------------------------------------------------------

void TVyqGraphic1::SetupObject()
{
    TVyqGraphic::SetupObject();
    mLocation = {0, 0, 100, 100};
}

TFloatRect TVyqGraphic1::Location() const
{
    return OrigToDesign(mLocation);
}

void TVyqGraphic1::SetLocation(const TFloatRect &Value)
{
    const TFloatRect r = ClampFloatRect(-kLimit, DesignToOrig(Value), kLimit);
    if (!SameBytes(r, mLocation))
        ChangeLocation(r, mLocation);
}

TFloatPoint TVyqGraphic1::LocationSize() const
{
    return SizeOf(Location());
}

void TVyqGraphic1::SetLocationSize(const TFloatPoint &Value)
{
    SetLocation(WithSize(Location(), Value));
}

float TVyqGraphic1::LocationWidth() const
{
    return LocationSize().X;
}

// Rewrites the whole rectangle through SetLocation, so that the clamp, the comparison and
// ChangeLocation apply to a new width too.
void TVyqGraphic1::SetLocationWidth(float Value)
{
    TFloatRect r = Location();
    r.Right = r.Left + Value;
    SetLocation(r);
}

float TVyqGraphic1::LocationHeight() const
{
    return LocationSize().Y;
}

void TVyqGraphic1::SetLocationHeight(float Value)
{
    TFloatRect r = Location();
    r.Bottom = r.Top + Value;
    SetLocation(r);
}

TFloatPoint TVyqGraphic1::LocationProp() const
{
    return PropOf(Location());
}

// Both rectangles come by value because callers pass mLocation itself as Old; through a reference,
// Old would turn into the new value at the assignment. TVyqGraphic3 depends on this, as it
// overwrites mLocation before it calls this method.
void TVyqGraphic1::ChangeLocation(TFloatRect New, TFloatRect Old)
{
    RecordChangeOf(QStringLiteral("Location"), New, Old);
    // Edges are rounded before the sizes are compared, so even a pure move can count as a new
    // size: 10.4 wide at 0 covers 0 to 10, but at 0.3 it covers 0 to 11.
    const TRect n = MakeRect(New, rrClosest), o = MakeRect(Old, rrClosest);
    // Only a move when the whole-pixel size stays; a new size must render again.
    TBracket bracket(*this, n.Width() == o.Width() && n.Height() == o.Height() ? 0 : 2);
    mLocation = New;
}

const TVyqPropTable *TVyqGraphic1::PropTable() const
{
    // The default repeats the values of SetupObject and of the field initialiser; change the three
    // together.
    static const TVyqProp props[] = {
        VyqProp<&TVyqGraphic1::mLocation>("Location", TFloatRect{0, 0, 100, 100}),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic::PropTable(), props, true);
    return &table;
}

// ---------------------------------------------------------------------------------------------

void TVyqGraphic2::SetupObject()
{
    TVyqGraphic1::SetupObject();
    mBorder = {0, 0, 0, 0};
    mBorderEnable = true;
    mMargin = {0, 0, 0, 0};
    mMarginEnable = true;
}

TFloatRect TVyqGraphic2::Border() const
{
    return OrigToDesign(mBorder);
}

// A negative border width becomes 0, so a border set here never pulls the Position inside the
// Location.
void TVyqGraphic2::SetBorder(const TFloatRect &Value)
{
    const TFloatRect r = ClampFloatRect(0, DesignToOrig(Value), kLimit);
    if (!SameBytes(r, mBorder))
        ChangeBorder(r, mBorder);
}

void TVyqGraphic2::SetBorderEnable(bool Value)
{
    if (Value != mBorderEnable)
        ChangeBorderEnable(Value, mBorderEnable);
}

TFloatRect TVyqGraphic2::Margin() const
{
    return OrigToDesign(mMargin);
}

void TVyqGraphic2::SetMargin(const TFloatRect &Value)
{
    const TFloatRect r = ClampFloatRect(0, DesignToOrig(Value), kLimit);
    if (!SameBytes(r, mMargin))
        ChangeMargin(r, mMargin);
}

void TVyqGraphic2::SetMarginEnable(bool Value)
{
    if (Value != mMarginEnable)
        ChangeMarginEnable(Value, mMarginEnable);
}

// With Location (10, 10, 110, 60) and an enabled border of 5 on each side this gives (5, 5, 115,
// 65). A disabled border keeps its widths but adds nothing.
TFloatRect TVyqGraphic2::Position() const
{
    return OrigToDesign(mBorderEnable ? Grow(mLocation, mBorder) : mLocation);
}

// The inverse of Position: (5, 5, 115, 65) with a border of 5 stores (10, 10, 110, 60). The clamp
// follows the removal of the border, so it limits the Location, and the Position may reach past
// the limit by the border's width.
void TVyqGraphic2::SetPosition(const TFloatRect &Value)
{
    TFloatRect r = DesignToOrig(Value);
    if (mBorderEnable)
        r = Shrink(r, mBorder);
    r = ClampFloatRect(-kLimit, r, kLimit);
    if (!SameBytes(r, mLocation))
        ChangeLocation(r, mLocation);
}

TFloatPoint TVyqGraphic2::PositionSize() const
{
    return SizeOf(Position());
}

void TVyqGraphic2::SetPositionSize(const TFloatPoint &Value)
{
    SetPosition(WithSize(Position(), Value));
}

float TVyqGraphic2::PositionWidth() const
{
    return PositionSize().X;
}

void TVyqGraphic2::SetPositionWidth(float Value)
{
    TFloatRect r = Position();
    r.Right = r.Left + Value;
    SetPosition(r);
}

float TVyqGraphic2::PositionHeight() const
{
    return PositionSize().Y;
}

void TVyqGraphic2::SetPositionHeight(float Value)
{
    TFloatRect r = Position();
    r.Bottom = r.Top + Value;
    SetPosition(r);
}

TFloatPoint TVyqGraphic2::PositionProp() const
{
    return PropOf(Position());
}

// An enabled margin of 7 on each side turns Location (10, 10, 110, 60) into (17, 17, 103, 53).
TFloatRect TVyqGraphic2::Client() const
{
    return OrigToDesign(mMarginEnable ? Shrink(mLocation, mMargin) : mLocation);
}

// Adds the margin back and stores the result as the Location, so the Position moves along with the
// Client.
void TVyqGraphic2::SetClient(const TFloatRect &Value)
{
    TFloatRect r = DesignToOrig(Value);
    if (mMarginEnable)
        r = Grow(r, mMargin);
    r = ClampFloatRect(-kLimit, r, kLimit);
    if (!SameBytes(r, mLocation))
        ChangeLocation(r, mLocation);
}

TFloatPoint TVyqGraphic2::ClientSize() const
{
    return SizeOf(Client());
}

void TVyqGraphic2::SetClientSize(const TFloatPoint &Value)
{
    SetClient(WithSize(Client(), Value));
}

float TVyqGraphic2::ClientWidth() const
{
    return ClientSize().X;
}

void TVyqGraphic2::SetClientWidth(float Value)
{
    TFloatRect r = Client();
    r.Right = r.Left + Value;
    SetClient(r);
}

float TVyqGraphic2::ClientHeight() const
{
    return ClientSize().Y;
}

void TVyqGraphic2::SetClientHeight(float Value)
{
    TFloatRect r = Client();
    r.Bottom = r.Top + Value;
    SetClient(r);
}

TFloatPoint TVyqGraphic2::ClientProp() const
{
    return PropOf(Client());
}

void TVyqGraphic2::LocalPosition(TFloatRect &Position)
{
    MoveBy(Position, -Position.Left, -Position.Top);
}

// Client must move first: the last call sets Position's Left and Top to 0, and the distance would
// be lost. Position (5, 5, 115, 65) and Client (17, 17, 103, 53) become (0, 0, 110, 60) and (12,
// 12, 98, 48).
void TVyqGraphic2::LocalPosition(TFloatRect &Position, TFloatRect &Client)
{
    MoveBy(Client, -Position.Left, -Position.Top);
    LocalPosition(Position);
}

void TVyqGraphic2::LocalPosition(TFloatRect &Position, TFloatRect &Location, TFloatRect &Client)
{
    MoveBy(Location, -Position.Left, -Position.Top);
    MoveBy(Client, -Position.Left, -Position.Top);
    LocalPosition(Position);
}

// The border widens the Position without touching mLocation, so the bracket gets the same 2 that
// ChangeLocation passes for a new size.
void TVyqGraphic2::ChangeBorder(TFloatRect New, TFloatRect)
{
    TBracket bracket(*this, 2);
    mBorder = New;
}

void TVyqGraphic2::ChangeBorderEnable(bool New, bool)
{
    TBracket bracket(*this, 2);
    mBorderEnable = New;
}

void TVyqGraphic2::ChangeMargin(TFloatRect New, TFloatRect)
{
    TBracket bracket(*this, 2);
    mMargin = New;
}

void TVyqGraphic2::ChangeMarginEnable(bool New, bool)
{
    TBracket bracket(*this, 2);
    mMarginEnable = New;
}

const TVyqPropTable *TVyqGraphic2::PropTable() const
{
    using T = TVyqGraphic2;
    static const TVyqProp props[] = {
        VyqProp<&T::mBorder>("Border", TFloatRect{0, 0, 0, 0}, vp_Assign | vp_Store),
        VyqProp<&T::mBorderEnable>("BorderEnable", true, vp_Assign | vp_Store),
        VyqProp<&T::mMargin>("Margin", TFloatRect{0, 0, 0, 0}, vp_Assign | vp_Store),
        VyqProp<&T::mMarginEnable>("MarginEnable", true, vp_Assign | vp_Store),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic1::PropTable(), props, true);
    return &table;
}

// ---------------------------------------------------------------------------------------------

void TVyqGraphic3::SetupObject()
{
    TVyqGraphic2::SetupObject();
    mAngle = 0;
    mCornerAligned = {0, 0};
    // With no corner held, the call below only computes the corner points. It has to follow the
    // base setup, which fills the rectangle and border that they derive from.
    mCornerAlign = -1;
    UpdateCornerAlign();
}

// Compares after normalising, so a Value that normalises to the stored angle changes nothing.
void TVyqGraphic3::SetAngle(float Value)
{
    const float a = NormalizeAngle(Value);
    if (a != mAngle)
        ChangeAngle(a, mAngle);
}

// The angle must be stored before UpdateCornerAlign, which turns the points by mAngle. If a held
// corner then shifts the Location, that nested change falls inside this bracket.
void TVyqGraphic3::ChangeAngle(float New, float Old)
{
    TBracket bracket(*this, 1);
    RecordChange(QStringLiteral("Angle"), double(New), double(Old));
    mAngle = New;
    UpdateCornerAlign();
}

// Takes the anchor from the cached points, so they must be current when the index is set. Index 9
// holds the handle. An index outside 0 to 9 is stored too, but leaves the anchor alone and
// switches the holding off.
void TVyqGraphic3::SetCornerAlign(int32_t Value)
{
    mCornerAlign = Value;
    if (Value >= 0 && Value <= 9)
        mCornerAligned = mCornerPosition[size_t(Value)];
}

TFloatRect TVyqGraphic3::BoundLocation() const
{
    return Bounds(mCornerLocation);
}

TFloatRect TVyqGraphic3::BoundPosition() const
{
    return Bounds(mCornerPosition);
}

// An index out of range is pulled to the nearest end, -3 to 0 and 12 to 9, so at() does not throw.
TFloatPoint TVyqGraphic3::GetCornerLocation(int32_t Index) const
{
    return mCornerLocation.at(size_t(std::clamp(Index, 0, 9)));
}

TFloatPoint TVyqGraphic3::GetCornerPosition(int32_t Index) const
{
    return mCornerPosition.at(size_t(std::clamp(Index, 0, 9)));
}

// Recomputes the cached points from the current Position, Location, angle and viewport and moves
// nothing. Call it after writing one of these fields directly, or the corner getters and bounds
// return old points.
void TVyqGraphic3::UpdateTransformation()
{
    const TFloatRect position = Position();
    const TFloatPoint ps = SizeOf(position), ls = SizeOf(Location());
    const double a = double(mAngle) * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double cx = ps.X / 2.0, cy = ps.Y / 2.0;
    // Turn about the Position's centre, then place at its top-left; y runs down, so a growing
    // angle turns the object counter-clockwise on screen.
    const auto transform = [&](double x, double y) {
        // At 90 degrees c is 0 and s is 1: the top-right corner (100, 0) of a 100 x 100 Position
        // at the origin has dx 50 and dy -50 and lands on (0, 0).
        const double dx = x - cx, dy = y - cy;
        return TFloatPoint{float(dx * c + dy * s + cx + position.Left),
                           float(-dx * s + dy * c + cy + position.Top)};
    };
    TFloatPoint shift, scale;
    GetViewport(shift, scale);
    const double k = std::min(scale.X, scale.Y);
    // Dividing by the smaller scale keeps the handle's distance constant once scaled: at scale 2
    // it is 17.5 units, which times 2 is 35 again. A zero scale falls back to 35.
    const double handle = k != 0 ? 35.0 / k : 35.0;
    const auto corners = [&](double w, double h, TVyqGraphicCorner &out) {
        const double xs[3] = {0, w / 2, w}, ys[3] = {0, h / 2, h};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                out[size_t(3 * row + col)] = transform(xs[col], ys[row]);
        out[9] = transform(w / 2, -handle);
    };
    corners(ps.X, ps.Y, mCornerPosition);
    corners(ls.X, ls.Y, mCornerLocation);
}

// Refreshes the points, then shifts the Location by the distance from the held corner to its
// anchor. One shift is enough, because moving the rectangle moves its rotated corners equally,
// unless the clamp in SetLocation cuts it short.
void TVyqGraphic3::UpdateCornerAlign()
{
    UpdateTransformation();
    if (mCornerAlign < 0 || mCornerAlign > 9)
        return;
    const TFloatPoint p = mCornerPosition[size_t(mCornerAlign)];
    TFloatRect r = Location();
    MoveBy(r, mCornerAligned.X - p.X, mCornerAligned.Y - p.Y);
    // SetLocation can come back here through ChangeLocation. With the index at -1 that inner call
    // only refreshes the points; the index is restored on an exception too, so the corner stays
    // held.
    const int32_t saved = mCornerAlign;
    mCornerAlign = -1;
    try {
        SetLocation(r);
    } catch (...) {
        mCornerAlign = saved;
        throw;
    }
    mCornerAlign = saved;
}

// Holding corner 8 at (100, 100) while an unrotated (0, 0, 100, 100) is widened to 150 puts the
// corner at (150, 100). The alignment step shifts by -50, and (-50, 0, 100, 100) is recorded
// against the original rectangle.
void TVyqGraphic3::ChangeLocation(TFloatRect New, TFloatRect Old)
{
    if (mChangingLocation) {
        // The alignment step of the change below: that change records the final rectangle
        // against the rectangle from before it, so undo goes back all the way.
        mLocation = New;
        UpdateTransformation();
        return;
    }
    TBracket bracket(*this, 0);
    mChangingLocation = true;
    try {
        mLocation = New;
        UpdateCornerAlign();
    } catch (...) {
        // A flag left set would send later changes down the short path above, without a record or
        // a bracket.
        mChangingLocation = false;
        throw;
    }
    mChangingLocation = false;
    TVyqGraphic2::ChangeLocation(mLocation, Old);
}

// The base call stores the border first, since the corners follow the Position. A left border of
// 10 on (0, 0, 100, 100), with corner 0 held at (0, 0), moves that corner to -10, so the Location
// shifts to (10, 0, 110, 100).
void TVyqGraphic3::ChangeBorder(TFloatRect New, TFloatRect Old)
{
    TBracket bracket(*this, 0);
    TVyqGraphic2::ChangeBorder(New, Old);
    UpdateCornerAlign();
}

void TVyqGraphic3::ChangeBorderEnable(bool New, bool Old)
{
    TBracket bracket(*this, 0);
    TVyqGraphic2::ChangeBorderEnable(New, Old);
    UpdateCornerAlign();
}

// Neither Position nor Location reads the margin, so the points stay put; a shift follows only if
// the anchor was altered through SetCornerAligned.
void TVyqGraphic3::ChangeMargin(TFloatRect New, TFloatRect Old)
{
    TBracket bracket(*this, 0);
    TVyqGraphic2::ChangeMargin(New, Old);
    UpdateCornerAlign();
}

void TVyqGraphic3::ChangeMarginEnable(bool New, bool Old)
{
    TBracket bracket(*this, 0);
    TVyqGraphic2::ChangeMarginEnable(New, Old);
    UpdateCornerAlign();
}

const TVyqPropTable *TVyqGraphic3::PropTable() const
{
    static const TVyqProp props[] = {
        VyqProp<&TVyqGraphic3::mAngle>("Angle", 0.0f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic2::PropTable(), props, true);
    return &table;
}

// The corner points are not in the property table and have to be derived again.
// UpdateTransformation does this without aligning, so the rectangle stays as it was assigned.
void TVyqGraphic3::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqGraphic2::AssignProps(From, Target);
    UpdateTransformation();
}

void TVyqGraphic3::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    TVyqGraphic2::HistoryAction(Action, Note);
    // Apply and abort may have freed the object; undo and redo keep the corner points in step
    // with the restored values.
    if (Note && (Action == fha_Undo || Action == fha_Redo))
        UpdateTransformation();
}

// The points can be computed only after the base call has read the fields. As with assignment, a
// held corner does not shift the loaded rectangle.
void TVyqGraphic3::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqGraphic2::LoadNoteProp(Note, Pack);
    UpdateTransformation();
}
