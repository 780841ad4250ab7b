/*
 * Gives drawable objects their document settings, coordinate conversions and printing, and lets a
 * list pass hit tests, mouse events and painting to its visible items. An object keeps no print
 * mode, units, resolution, design scale or viewport here: it asks handlers and falls back to fixed
 * defaults. The conversions build on these getters, so print mode, which turns scale and viewport
 * back to the defaults, affects them all. In a list, HitTest chooses the active item and cursor,
 * and the mouse methods then talk to that item alone, so HitTest has to run before a press.
 */
#include "src/graphics/VyqGraphic.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqProps.h"

#include <algorithm>
#include <cmath>

VYQ_IMPLEMENT_CLASS(TVyqGraphic)
VYQ_IMPLEMENT_CLASS(TVyqGraphicList)

void RegisterVyqGraphicClasses()
{
    RegisterVyqClass(TVyqGraphic::StaticClass());
    RegisterVyqClass(TVyqGraphicList::StaticClass());
}

namespace
{
// Gives null for a null pointer, a non-drawable object and a hidden one alike, so callers need a
// single check.
TVyqGraphic *AsVisibleGraphic(TVyqObject *item)
{
    auto *g = dynamic_cast<TVyqGraphic *>(item);
    return g && g->Visible() ? g : nullptr;
}
} // namespace

void TVyqGraphic::SetupObject()
{
    TVyqObject6::SetupObject();
    mData.clear();
    // One document answers for every object inside it: take over the handlers of the nearest
    // drawable owner, once.
    for (TVyqObject *owner = mOwner; owner; owner = owner->Owner()) {
        auto *g = dynamic_cast<TVyqGraphic *>(owner);
        if (!g)
            continue;
        // Fills only handlers that are still empty, so one assigned before setup stays. The
        // assignment happens here once; giving the owner another handler later does not reach this
        // object.
        const auto take = [](auto &mine, const auto &theirs) {
            if (!mine)
                mine = theirs;
        };
        take(OnSetPrintMode, g->OnSetPrintMode);
        take(OnGetPrintMode, g->OnGetPrintMode);
        take(OnSetUnits, g->OnSetUnits);
        take(OnGetUnits, g->OnGetUnits);
        take(OnSetDpi, g->OnSetDpi);
        take(OnGetDpi, g->OnGetDpi);
        take(OnSetDesign, g->OnSetDesign);
        take(OnGetDesign, g->OnGetDesign);
        take(OnSetViewport, g->OnSetViewport);
        take(OnGetViewport, g->OnGetViewport);
        take(OnUpdateArea, g->OnUpdateArea);
        // The search ends at the first drawable owner, even if some of its handlers are empty.
        break;
    }
}

const TVyqPropTable *TVyqGraphic::PropTable() const
{
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static const TVyqProp props[] = {
        VyqProp<&TVyqGraphic::mData>("Data", "", vp_Assign | vp_Store),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqObject6::PropTable(), props, true);
    return &table;
}

bool TVyqGraphic::PrintMode() const
{
    bool mode = false;
    if (OnGetPrintMode)
        OnGetPrintMode(const_cast<TVyqGraphic *>(this), mode);
    return mode;
}

void TVyqGraphic::SetPrintMode(bool Value)
{
    // Without a handler the value is dropped, and the getter goes on returning its default. The
    // other setters work the same way.
    if (OnSetPrintMode)
        OnSetPrintMode(this, Value);
}

TVyqUnits TVyqGraphic::Units() const
{
    TVyqUnits units = u_Px;
    if (OnGetUnits)
        OnGetUnits(const_cast<TVyqGraphic *>(this), units);
    return units;
}

void TVyqGraphic::SetUnits(TVyqUnits Value)
{
    if (OnSetUnits)
        OnSetUnits(this, Value);
}

float TVyqGraphic::Dpi() const
{
    float dpi = 96;
    if (OnGetDpi)
        OnGetDpi(const_cast<TVyqGraphic *>(this), dpi);
    return dpi;
}

void TVyqGraphic::SetDpi(float Value)
{
    if (OnSetDpi)
        OnSetDpi(this, Value);
}

void TVyqGraphic::SetDesign(float Scale)
{
    if (OnSetDesign)
        OnSetDesign(this, Scale);
}

void TVyqGraphic::GetDesign(float &Scale) const
{
    // Set first so that printing, or a missing handler, leaves a neutral scale and the conversions
    // below return their input.
    Scale = 1.0f;
    if (PrintMode() || !OnGetDesign)
        return;
    OnGetDesign(const_cast<TVyqGraphic *>(this), Scale);
}

float TVyqGraphic::Design() const
{
    float scale = 1.0f;
    GetDesign(scale);
    return scale;
}

float TVyqGraphic::OrigToDesign(float Value) const
{
    return float(double(Value) * Design());
}

TFloatPoint TVyqGraphic::OrigToDesign(const TFloatPoint &Value) const
{
    const double k = Design();
    return {float(Value.X * k), float(Value.Y * k)};
}

TFloatRect TVyqGraphic::OrigToDesign(const TFloatRect &Value) const
{
    const double k = Design();
    return {float(Value.Left * k), float(Value.Top * k), float(Value.Right * k), float(Value.Bottom * k)};
}

float TVyqGraphic::DesignToOrig(float Value) const
{
    // Inverse of OrigToDesign, so the scale must not be zero: at scale 1.5, 30 becomes 20.
    return float(double(Value) / Design());
}

TFloatPoint TVyqGraphic::DesignToOrig(const TFloatPoint &Value) const
{
    const double k = Design();
    return {float(Value.X / k), float(Value.Y / k)};
}

TFloatRect TVyqGraphic::DesignToOrig(const TFloatRect &Value) const
{
    const double k = Design();
    return {float(Value.Left / k), float(Value.Top / k), float(Value.Right / k), float(Value.Bottom / k)};
}

void TVyqGraphic::SetViewport(const TFloatPoint &Shift, const TFloatPoint &Scale)
{
    if (OnSetViewport)
        OnSetViewport(this, Shift, Scale);
}

void TVyqGraphic::GetViewport(TFloatPoint &Shift, TFloatPoint &Scale) const
{
    Shift = {0, 0};
    Scale = {1, 1};
    if (PrintMode() || !OnGetViewport)
        return;
    OnGetViewport(const_cast<TVyqGraphic *>(this), Shift, Scale);
}

float TVyqGraphic::ScreenToView(float Value) const
{
    TFloatPoint shift, scale;
    GetViewport(shift, scale);
    // A single length has no axis, so the smaller scale and the smaller shift are used. With shift
    // (10, 20) and scale (2, 3), 50 becomes (50 - 10) / 2 = 20, and ViewToScreen turns 20 back
    // into 50.
    const double k = std::min(scale.X, scale.Y), s = std::min(shift.X, shift.Y);
    return float((Value - s) / k);
}

TFloatPoint TVyqGraphic::ScreenToView(const TFloatPoint &Value) const
{
    TFloatPoint shift, scale;
    GetViewport(shift, scale);
    return {float((double(Value.X) - shift.X) / scale.X), float((double(Value.Y) - shift.Y) / scale.Y)};
}

TFloatRect TVyqGraphic::ScreenToView(const TFloatRect &Value) const
{
    TFloatPoint shift, scale;
    GetViewport(shift, scale);
    return {float((double(Value.Left) - shift.X) / scale.X), float((double(Value.Top) - shift.Y) / scale.Y),
            float((double(Value.Right) - shift.X) / scale.X),
            float((double(Value.Bottom) - shift.Y) / scale.Y)};
}

float TVyqGraphic::ViewToScreen(float Value) const
{
    TFloatPoint shift, scale;
    GetViewport(shift, scale);
    const double k = std::min(scale.X, scale.Y), s = std::min(shift.X, shift.Y);
    return float(Value * k + s);
}

TFloatPoint TVyqGraphic::ViewToScreen(const TFloatPoint &Value, bool Mini) const
{
    TFloatPoint shift, scale;
    GetViewport(shift, scale);
    // Mini applies one scale and one shift to both axes, so a square stays square. With shift (10,
    // 20) and scale (2, 3), the point (20, 20) goes to (50, 50) instead of (50, 80).
    if (Mini) {
        const double k = std::min(scale.X, scale.Y), s = std::min(shift.X, shift.Y);
        return {float(Value.X * k + s), float(Value.Y * k + s)};
    }
    return {float(double(Value.X) * scale.X + shift.X), float(double(Value.Y) * scale.Y + shift.Y)};
}

TFloatRect TVyqGraphic::ViewToScreen(const TFloatRect &Value, bool Mini) const
{
    const TFloatPoint a = ViewToScreen(TFloatPoint{Value.Left, Value.Top}, Mini);
    const TFloatPoint b = ViewToScreen(TFloatPoint{Value.Right, Value.Bottom}, Mini);
    return {a.X, a.Y, b.X, b.Y};
}

TCursor TVyqGraphic::HitTest(const TFloatPoint &, TVyqHitTestFlag)
{
    // Zero counts as a hit, since the list treats only -1 as a miss. A visible item that does not
    // override this is therefore hit at any point.
    return 0;
}

void TVyqGraphic::MouseDown(TMouseButton, TShiftState, const TFloatPoint &) {}
void TVyqGraphic::MouseUp(TMouseButton, TShiftState, const TFloatPoint &) {}
void TVyqGraphic::MouseClick(TMouseButton, TShiftState, const TFloatPoint &) {}
void TVyqGraphic::MouseMove(TShiftState, const TFloatPoint &) {}
void TVyqGraphic::Paint(TBitmap32 *, TVyqPaintFlag) {}

void TVyqGraphic::Print(TBitmap32 *Buffer)
{
    if (!Buffer)
        return;
    // Print mode is switched back only by the call that switched it on, so a print started inside
    // another leaves the mode alone.
    const bool switched = !PrintMode();
    if (switched)
        SetPrintMode(true);
    try {
        // An empty buffer gets its size from PrintSize, asked after print mode is on. In the
        // default rounding mode halves go to the even number, so 2.5 gives 2; a side that rounds
        // to 0 leaves nothing to paint.
        if (Buffer->Empty()) {
            const TFloatPoint size = PrintSize();
            Buffer->SetSize(int32_t(std::nearbyint(size.X)), int32_t(std::nearbyint(size.Y)));
        }
        if (!Buffer->Empty())
            Paint(Buffer, TVyqPaintFlag{pf_Print});
    } catch (...) {
        // Print mode must not outlast a failed paint, so it is restored before the exception goes
        // on to the caller.
        if (switched)
            SetPrintMode(false);
        throw;
    }
    if (switched)
        SetPrintMode(false);
}

// ---------------------------------------------------------------------------------------------

void TVyqGraphicList::SetupObject()
{
    TVyqObjectList2::SetupObject();
    mActive = nullptr;
    mButtons = {};
    mLastMouse = {0, 0};
    mCursor = 0;
}

void TVyqGraphicList::Remove(TVyqObject *Item)
{
    // The active item is forgotten before removal, so later mouse events cannot reach an item that
    // has left the list.
    if (Item && Item == mActive)
        mActive = nullptr;
    TVyqObjectList2::Remove(Item);
}

void TVyqGraphicList::MarkHover(TVyqGraphic *, bool) {}
void TVyqGraphicList::ClearHoverMarks(TVyqGraphic *) {}

TVyqGraphic *TVyqGraphicList::TransparentPass(const TFloatPoint &, TCursor &Cursor)
{
    // The base list has no such pass and reports a miss; an override supplies both the item and
    // its cursor.
    Cursor = -1;
    return nullptr;
}

TVyqGraphic *TVyqGraphicList::BodyCandidate(const TFloatPoint &,
                                            const std::function<TCursor(TVyqGraphic *)> &Ask)
{
    TVyqGraphic *candidate = nullptr;
    // Works on a copy, so a change to the list during the calls does not disturb the loop. Going
    // from last to first asks the items painted on top first.
    const QList<TVyqObject *> items = mItems;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        TVyqGraphic *g = AsVisibleGraphic(items.at(i));
        if (!g || Ask(g) == -1)
            continue;
        if (!candidate) {
            candidate = g;
            continue;
        }
        // A smaller item inside the candidate wins.
        TFloatRect inner, outer;
        // Equal edges count as inside. If the candidate spans (0, 0) to (100, 100), an item below
        // it at (20, 20) to (50, 50) takes its place, and the next one is compared with that
        // smaller item. If either has no hit position, the upper item stays.
        if (g->HitPosition(inner) && candidate->HitPosition(outer) && inner.Left >= outer.Left &&
            inner.Top >= outer.Top && inner.Right <= outer.Right && inner.Bottom <= outer.Bottom)
            candidate = g;
    }
    return candidate;
}

TCursor TVyqGraphicList::HitTest(const TFloatPoint &Point)
{
    // While a button is held the drag goes on with the item it started on.
    if (!mButtons.Empty())
        return mCursor;
    mLastMouse = Point;
    const QList<TVyqObject *> items = mItems;

    // Corners are tried before bodies, and the topmost visible item with a corner hit ends the
    // loop.
    TVyqGraphic *c1 = nullptr;
    TCursor r1 = -1;
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        TVyqGraphic *g = AsVisibleGraphic(items.at(i));
        if (!g)
            continue;
        const TCursor r = g->HitTest(Point, TVyqHitTestFlag{htf_Corner});
        if (r != -1) {
            c1 = g;
            r1 = r;
            MarkHover(g, true);
            break;
        }
    }

    const auto askBody = [&](TVyqGraphic *g) { return g->HitTest(Point, TVyqHitTestFlag{htf_Bitmap}); };
    TVyqGraphic *c2 = nullptr;
    TCursor r2 = -1;
    const auto bodyPass = [&] {
        if (TVyqGraphic *candidate = BodyCandidate(Point, askBody)) {
            // BodyCandidate returns only the item, so it is asked once more for its cursor.
            const TCursor r = askBody(candidate);
            if (r != -1) {
                c2 = candidate;
                r2 = r;
                MarkHover(candidate, NotifyBodyMark());
            }
        }
    };
    try {
        bodyPass();
    } catch (...) {
        // A failed pass is logged and repeated once from a clean state; a second exception leaves
        // HitTest.
        LogSwallowedException("TVyqGraphicList.HitTest");
        c2 = nullptr;
        r2 = -1;
        bodyPass();
    }
    // A body counts only when no corner was hit, and it then skips the transparent pass.
    if (r1 == -1 && r2 != -1 && c2 != c1) {
        mActive = c2;
        mCursor = r2;
        ClearHoverMarks(c2);
        return mCursor;
    }

    TCursor rt = -1;
    if (TVyqGraphic *ct = TransparentPass(Point, rt); ct && rt != -1) {
        c2 = ct;
        r2 = rt;
        MarkHover(ct, true);
    }
    if (r1 == -1 && r2 != -1 && c2 != c1) {
        mActive = c2;
        mCursor = r2;
        ClearHoverMarks(c2);
    } else {
        // Reached with a corner hit, or with no hit at all; the latter stores null and -1, so
        // mouse events go nowhere.
        mActive = c1;
        mCursor = r1;
        ClearHoverMarks(nullptr);
    }
    return mCursor;
}

void TVyqGraphicList::MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    // Recorded before the item hears of the press, which freezes HitTest until every held button
    // is released.
    mButtons.Include(Button);
    if (mActive)
        mActive->MouseDown(Button, Shift, Point);
}

void TVyqGraphicList::MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    if (mActive)
        mActive->MouseUp(Button, Shift, Point);
    MouseClick(Button, Shift, Point);
    // Cleared last, so a HitTest made from the release or click handlers still returns the held
    // cursor. Each release also sends a click, wherever the pointer is, if an item is still
    // active.
    mButtons.Exclude(Button);
}

void TVyqGraphicList::MouseClick(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point)
{
    if (mActive)
        mActive->MouseClick(Button, Shift, Point);
}

void TVyqGraphicList::MouseMove(TShiftState Shift, const TFloatPoint &Point)
{
    // Items receive moves only while a button is held.
    if (!mButtons.Empty() && mActive)
        mActive->MouseMove(Shift, Point);
}

void TVyqGraphicList::Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag)
{
    // Painting runs from first to last, so later items cover earlier ones, the reverse of the hit
    // test order.
    const QList<TVyqObject *> items = mItems;
    for (TVyqObject *item : items)
        if (TVyqGraphic *g = AsVisibleGraphic(item))
            g->Paint(Buffer, Flag);
}
