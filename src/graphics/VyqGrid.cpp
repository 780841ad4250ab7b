/*
 * Two grids pull values to regular steps: one for points and rectangles, which can also paint its
 * lines over the owner's Client, and one for angles. Setters pass a changed value to a Change
 * method, which writes it inside an update bracket. The rectangular grid keeps an offset that
 * centres whole cells in the owner's Client; it is recomputed when centring, size, visibility or
 * enabling changes, and Align and Paint then read the stored result.
 */
#include "src/graphics/VyqGrid.h"

#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqProps.h"

#include <cmath>

VYQ_IMPLEMENT_CLASS(TVyqGridRect)
VYQ_IMPLEMENT_CLASS(TVyqGridAngle)

void RegisterVyqGridClasses()
{
    RegisterVyqClass(TVyqGridRect::StaticClass());
    RegisterVyqClass(TVyqGridAngle::StaticClass());
}

namespace
{
float Snap(float v, float offset, float size)
{
    return offset + float(std::nearbyint(double(v) / size)) * size;
}
} // namespace

void TVyqGridRect::SetupObject()
{
    TVyqGraphic::SetupObject();
    // These fields come before SetEnable and SetVisible, because the ChangeEnable and
    // ChangeVisible overrides read centring and size through UpdateOffset.
    mCenter = true;
    mSize = {100, 100};
    mOffset = {0, 0};
    mMagnet = 10;
    mTransparent = 0.6f;
    // A new grid neither pulls nor shows until asked to.
    SetEnable(false);
    SetVisible(false);
}

void TVyqGridRect::SetCenter(bool Value)
{
    if (Value != mCenter)
        ChangeCenter(Value, mCenter);
}

void TVyqGridRect::SetSize(const TFloatPoint &Value)
{
    // The clamp precedes the conversion, so 1 to 10000 holds in design units and the stored size
    // may lie outside it.
    const TFloatPoint v = DesignToOrig(ClampFloatPoint(1, Value, 10000));
    if (v.X != mSize.X || v.Y != mSize.Y)
        ChangeSize(v, mSize);
}

void TVyqGridRect::SetMagnet(float Value)
{
    const float v = DesignToOrig(ClampFloat(1, Value, 10000));
    if (v != mMagnet)
        ChangeMagnet(v, mMagnet);
}

void TVyqGridRect::SetTransparent(float Value)
{
    const float v = ClampFloat(0.2f, Value, 0.8f);
    if (v != mTransparent)
        ChangeTransparent(v, mTransparent);
}

void TVyqGridRect::ChangeCenter(bool New, bool)
{
    VyqBracketed(*this, 0, [&] {
        mCenter = New;
        UpdateOffset();
    });
}

void TVyqGridRect::ChangeSize(TFloatPoint New, TFloatPoint)
{
    // The offset depends on the size, so both change within one bracket.
    VyqBracketed(*this, 0, [&] {
        mSize = New;
        UpdateOffset();
    });
}

void TVyqGridRect::ChangeMagnet(float New, float)
{
    VyqBracketed(*this, 0, [&] { mMagnet = New; });
}

void TVyqGridRect::ChangeTransparent(float New, float)
{
    VyqBracketed(*this, 0, [&] { mTransparent = New; });
}

void TVyqGridRect::ChangeVisible(bool New, bool Old)
{
    VyqBracketed(*this, 0, [&] {
        TVyqGraphic::ChangeVisible(New, Old);
        UpdateOffset();
    });
}

// Recomputing here lets a grid that is switched on centre itself on the Client its owner has at
// that moment.
void TVyqGridRect::ChangeEnable(bool New, bool Old)
{
    VyqBracketed(*this, 0, [&] {
        TVyqGraphic::ChangeEnable(New, Old);
        UpdateOffset();
    });
}

// Splits what the whole cells leave over evenly between both sides. A Client of 450 x 320 with
// cells of 100 holds 4 x 3 cells, leaves 50 and 20, and gives the offset (25, 10). Without
// centring, or with an owner that is no TVyqGraphic2, the offset is 0.
void TVyqGridRect::UpdateOffset()
{
    mOffset = {0, 0};
    auto *owner = dynamic_cast<TVyqGraphic2 *>(mOwner);
    if (!mCenter || !owner)
        return;
    const TFloatRect client = owner->Client();
    const double cw = std::floor(double(client.Right) - client.Left);
    const double ch = std::floor(double(client.Bottom) - client.Top);
    const double fx = std::floor(mSize.X), fy = std::floor(mSize.Y);
    // Sizes are at least 1, so the cell counts are defined.
    const double nx = fx > 0 ? std::floor(cw / fx) : 0;
    const double ny = fy > 0 ? std::floor(ch / fy) : 0;
    mOffset.X = float((cw - std::floor(mSize.X * nx)) / 2);
    mOffset.Y = float((ch - std::floor(mSize.Y * ny)) / 2);
}

// Each axis is pulled on its own, and a distance equal to the magnet still pulls. With size 100,
// offset 0 and magnet 10, (93, 250) becomes (100, 250): 93 is 7 away from 100, while 250 is 50
// away from 200.
TFloatPoint TVyqGridRect::Align(const TFloatPoint &Point) const
{
    if (!Enable())
        return Point;
    TFloatPoint r = Point;
    const float gx = Snap(Point.X, mOffset.X, mSize.X);
    if (std::abs(Point.X - gx) <= mMagnet)
        r.X = gx;
    const float gy = Snap(Point.Y, mOffset.Y, mSize.Y);
    if (std::abs(Point.Y - gy) <= mMagnet)
        r.Y = gy;
    return r;
}

// Corner counts 1 to 9 row by row, one more than the corner indices of TVyqGraphic3: 1 is
// top-left, 5 moves the whole rectangle, 9 is bottom-right. Another value returns Rect unchanged.
// Prop refits the other dimension to the original proportions after a pull.
TFloatRect TVyqGridRect::Align(const TFloatRect &Rect, int32_t Corner, bool Prop) const
{
    TFloatRect r = Rect;
    const float W = Rect.Right - Rect.Left, H = Rect.Bottom - Rect.Top;
    const float pW = H == 0 ? 1.0f : W / H;
    const float pH = W == 0 ? 1.0f : H / W;
    if (!Enable())
        return r;
    // The targets come from the incoming edges and are not recomputed when a proportional refit
    // moves an edge below.
    const float sL = Snap(Rect.Left, mOffset.X, mSize.X), sR = Snap(Rect.Right, mOffset.X, mSize.X);
    const float sT = Snap(Rect.Top, mOffset.Y, mSize.Y), sB = Snap(Rect.Bottom, mOffset.Y, mSize.Y);
    const float magnet = mMagnet;

    // Pulls edge e to s unless that brings it within 10 units of its opposite edge.
    const auto pull = [magnet](float &e, float s, float opposite) {
        if (std::abs(e - s) <= magnet && std::abs(s - opposite) > 10) {
            e = s;
            return true;
        }
        return false;
    };
    // Sets edge p at distance d from the fixed edge f, on the side where p lay.
    const auto fromFixed = [](float &p, float f, float d) { p = p > f ? f + d : f - d; };
    // Used for the side handles, where neither neighbouring edge is fixed: 0 to 100 refitted to 60
    // becomes 20 to 80.
    const auto aroundMiddle = [](float &a, float &b, float d) {
        const float mid = (a + b) / 2;
        a = mid - d / 2;
        b = mid + d / 2;
    };
    const auto span = [](float a, float b) { return std::abs(a - b); };

    switch (Corner) {
    // With Prop, size 100, offset 0 and magnet 10, (40, 95, 240, 195) has its Top pulled to 100.
    // The height is then 95, the width 190, and Left becomes 50. Left's target is still 0, too far
    // away to pull.
    case 1:
        if (pull(r.Top, sT, r.Bottom) && Prop)
            fromFixed(r.Left, r.Right, span(r.Top, r.Bottom) * pW);
        if (pull(r.Left, sL, r.Right) && Prop)
            fromFixed(r.Top, r.Bottom, span(r.Left, r.Right) * pH);
        break;
    case 2:
        if (pull(r.Top, sT, r.Bottom) && Prop)
            aroundMiddle(r.Left, r.Right, span(r.Top, r.Bottom) * pW);
        break;
    case 3:
        if (pull(r.Top, sT, r.Bottom) && Prop)
            fromFixed(r.Right, r.Left, span(r.Top, r.Bottom) * pW);
        if (pull(r.Right, sR, r.Left) && Prop)
            fromFixed(r.Top, r.Bottom, span(r.Left, r.Right) * pH);
        break;
    case 4:
        if (pull(r.Left, sL, r.Right) && Prop)
            aroundMiddle(r.Top, r.Bottom, span(r.Left, r.Right) * pH);
        break;
    // A move keeps width and height, so Prop plays no part. Left is tested after Right and wins
    // when both are near: with size 100 and magnet 10, 4 to 199 first becomes 5 to 200, then 0 to
    // 195.
    case 5:
        if (std::abs(r.Right - sR) <= magnet) {
            r.Right = sR;
            r.Left = sR - W;
        }
        if (std::abs(r.Left - sL) <= magnet) {
            r.Left = sL;
            r.Right = sL + W;
        }
        if (std::abs(r.Bottom - sB) <= magnet) {
            r.Bottom = sB;
            r.Top = sB - H;
        }
        if (std::abs(r.Top - sT) <= magnet) {
            r.Top = sT;
            r.Bottom = sT + H;
        }
        break;
    case 6:
        if (pull(r.Right, sR, r.Left) && Prop)
            aroundMiddle(r.Top, r.Bottom, span(r.Left, r.Right) * pH);
        break;
    // The top-right corner stays fixed here: Left is refitted against Right, and Bottom against
    // Top.
    case 7:
        if (pull(r.Bottom, sB, r.Top) && Prop)
            fromFixed(r.Left, r.Right, span(r.Top, r.Bottom) * pW);
        if (pull(r.Left, sL, r.Right) && Prop)
            fromFixed(r.Bottom, r.Top, span(r.Left, r.Right) * pH);
        break;
    case 8:
        if (pull(r.Bottom, sB, r.Top) && Prop)
            aroundMiddle(r.Left, r.Right, span(r.Top, r.Bottom) * pW);
        break;
    case 9:
        if (pull(r.Bottom, sB, r.Top) && Prop)
            fromFixed(r.Right, r.Left, span(r.Top, r.Bottom) * pW);
        if (pull(r.Right, sR, r.Left) && Prop)
            fromFixed(r.Bottom, r.Top, span(r.Left, r.Right) * pH);
        break;
    default:
        break;
    }
    return r;
}

// Draws only in a pass that carries pf_Corner, and only for a visible grid whose owner is a
// TVyqGraphic2.
void TVyqGridRect::Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag)
{
    auto *owner = dynamic_cast<TVyqGraphic2 *>(mOwner);
    if (!Buffer || !Flag.Contains(pf_Corner) || !Visible() || !owner)
        return;
    TFloatRect position = owner->Position(), client = owner->Client();
    // Makes the owner's Position the origin, so the lines keep the Client's inset from the
    // Position's top-left corner.
    TVyqGraphic2::LocalPosition(position, client);
    client = ViewToScreen(client, false);
    const TFloatPoint step = ViewToScreen(Size(), true);
    const TFloatPoint offset = mCenter ? ViewToScreen(mOffset, true) : TFloatPoint{0, 0};
    // A higher value makes the lines fainter: 0.6 gives 153, and 255 - 153 leaves an alpha of 102.
    const int32_t alpha = ClampInteger(0, int32_t(std::nearbyint(mTransparent * 255.0)), 255);
    const TColor32 a = TColor32(255 - alpha) << 24;
    // Runs of three dark and three light entries keep the lines visible on both light and dark
    // pictures.
    Buffer->SetStipple({a | 0x3F3F3F, a | 0x3F3F3F, a | 0x3F3F3F, a | 0xBFBFBF, a | 0xBFBFBF, a | 0xBFBFBF});
    const double cw = std::abs(double(client.Right) - client.Left);
    const double ch = std::abs(double(client.Bottom) - client.Top);
    // A step of 0 would divide by zero. A width of 450 with step 100 and offset 25 draws five
    // lines, at 25 to 425; multiplying by i avoids adding up rounding errors.
    if (step.X > 0)
        for (int64_t i = 0; i <= int64_t(std::floor(cw / step.X)); ++i)
            Buffer->VertLineTSP(int32_t(std::floor(client.Left + i * double(step.X) + offset.X)),
                                int32_t(std::floor(client.Top)), int32_t(std::floor(client.Bottom)));
    if (step.Y > 0)
        for (int64_t i = 0; i <= int64_t(std::floor(ch / step.Y)); ++i)
            Buffer->HorzLineTSP(int32_t(std::floor(client.Left)),
                                int32_t(std::floor(client.Top + i * double(step.Y) + offset.Y)),
                                int32_t(std::floor(client.Right)));
}

const TVyqPropTable *TVyqGridRect::PropTable() const
{
    using T = TVyqGridRect;
    constexpr uint8_t use = vp_Assign | vp_Store;
    // The defaults repeat SetupObject. Offset is listed with the same flags as the others,
    // although UpdateOffset derives it.
    static const TVyqProp props[] = {
        VyqProp<&T::mCenter>("Center", true, use),
        VyqProp<&T::mSize>("Size", TFloatPoint{100, 100}, use),
        VyqProp<&T::mOffset>("Offset", TFloatPoint{0, 0}, use),
        VyqProp<&T::mMagnet>("Magnet", 10.0f, use),
        VyqProp<&T::mTransparent>("Transparent", 0.6f, use),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic::PropTable(), props);
    return &table;
}

// ---------------------------------------------------------------------------------------------

void TVyqGridAngle::SetupObject()
{
    TVyqGraphic::SetupObject();
    mStep = 90;
    mNoise = 5;
}

void TVyqGridAngle::SetStep(float Value)
{
    if (Value != mStep)
        ChangeStep(Value, mStep);
}

void TVyqGridAngle::SetNoise(float Value)
{
    if (Value != mNoise)
        ChangeNoise(Value, mNoise);
}

void TVyqGridAngle::ChangeStep(float New, float)
{
    VyqBracketed(*this, 0, [&] { mStep = New; });
}

void TVyqGridAngle::ChangeNoise(float New, float)
{
    VyqBracketed(*this, 0, [&] { mNoise = New; });
}

// Returns the first multiple of the step, from 0 up to 360, that lies closer to Value than the
// noise. With 90 and 5, 87 becomes 90 and 358 becomes 360, not 0, while 85 stays, since the
// comparison is strict. Where ranges overlap, the lower multiple wins.
float TVyqGridAngle::Align(float Value) const
{
    // A step of 0, or one so small that the scan would not end, pulls nothing.
    if (!(std::abs(mStep) >= 1e-3f) || !std::isfinite(mStep))
        return Value;
    // A negative step gives a negative count, so the loop does not run and Value comes back
    // unchanged.
    const int64_t last = int64_t(std::floor(360.0 / mStep));
    for (int64_t i = 0; i <= last; ++i) {
        const double s = double(i) * mStep;
        if (s - mNoise < Value && Value < s + mNoise)
            return float(s);
    }
    return Value;
}

const TVyqPropTable *TVyqGridAngle::PropTable() const
{
    using T = TVyqGridAngle;
    static const TVyqProp props[] = {
        VyqProp<&T::mStep>("Step", 90.0f, vp_Assign | vp_Store),
        VyqProp<&T::mNoise>("Noise", 5.0f, vp_Assign | vp_Store),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic::PropTable(), props);
    return &table;
}
