/*
 * Implements picture effects: how their settings change, how much room they ask for and how they
 * draw. A typical setter clamps its value, compares it with the stored one and, on a difference,
 * calls a virtual Change method, which passes through TVyqEffect::Change to write an undo note and
 * store the value. CalcBorder and Apply later read those stored fields, and Apply leaves the pixel
 * work to helpers such as DrawSoftShadow. The shared flag mPersent decides whether stored lengths
 * are absolute or fractions; when it is set, shadow, glow, contour and reflection leave the
 * covered rectangle as they received it.
 */
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqRound.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/graphics/VyqBitmapEx.h"
#include "src/graphics/VyqProps.h"
#include "src/graphics/VyqUtils.h"
#include "src/graphics/VyqXml.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <type_traits>

// Pairs with the VYQ_CLASS line inside each class in the header. A new effect needs both macros
// and a line in RegisterVyqEffectClasses below.
VYQ_IMPLEMENT_CLASS(TVyqEffect)
VYQ_IMPLEMENT_CLASS(TVyqEffectShadow)
VYQ_IMPLEMENT_CLASS(TVyqEffectGlow)
VYQ_IMPLEMENT_CLASS(TVyqEffectConture)
VYQ_IMPLEMENT_CLASS(TVyqEffectFrameMaskInter)
VYQ_IMPLEMENT_CLASS(TVyqEffectFrameMaskOuter)
VYQ_IMPLEMENT_CLASS(TVyqEffectFrameImage)
VYQ_IMPLEMENT_CLASS(TVyqEffectFrame)
VYQ_IMPLEMENT_CLASS(TVyqEffectReflect)
VYQ_IMPLEMENT_CLASS(TVyqEffectBleed)

void RegisterVyqEffectClasses()
{
    // Every class implemented above is registered here, the frame's three picture classes
    // included, although those are created only as parts of a frame within this code.
    RegisterVyqClass(TVyqEffect::StaticClass());
    RegisterVyqClass(TVyqEffectConture::StaticClass());
    RegisterVyqClass(TVyqEffectFrame::StaticClass());
    RegisterVyqClass(TVyqEffectShadow::StaticClass());
    RegisterVyqClass(TVyqEffectGlow::StaticClass());
    RegisterVyqClass(TVyqEffectReflect::StaticClass());
    RegisterVyqClass(TVyqEffectBleed::StaticClass());
    RegisterVyqClass(TVyqEffectFrameMaskInter::StaticClass());
    RegisterVyqClass(TVyqEffectFrameMaskOuter::StaticClass());
    RegisterVyqClass(TVyqEffectFrameImage::StaticClass());
}

namespace
{
using TEffectBracket = TVyqUpdateBracket;

// Brings a field's value into the form an undo note takes: an enum becomes its number (esm_Inner
// goes in as 1), a float widens to double, and other types such as TColor32 pass through
// fromValue.
template <class T> TVyqVariant ToVariant(const T &v)
{
    if constexpr (std::is_enum_v<T>)
        return TVyqVariant(int32_t(v));
    else if constexpr (std::is_floating_point_v<T>)
        return TVyqVariant(double(v));
    else
        return TVyqVariant::fromValue(v);
}

template <class T>
void PutNote(TVyqHistoryNote *Note, const TVyqObject *Obj, const QString &Key, const T &New, const T &Old)
{
    Note->SetValue(Obj, Key, ToVariant(New), ToVariant(Old), false);
}
// Being an exact non-template match, this overload and the one for rectangles win over the
// template, so points and rectangles reach SetValue directly instead of through ToVariant.
void PutNote(TVyqHistoryNote *Note, const TVyqObject *Obj, const QString &Key, const TFloatPoint &New,
             const TFloatPoint &Old)
{
    Note->SetValue(Obj, Key, New, Old, false);
}
void PutNote(TVyqHistoryNote *Note, const TVyqObject *Obj, const QString &Key, const TFloatRect &New,
             const TFloatRect &Old)
{
    Note->SetValue(Obj, Key, New, Old, false);
}

// Setters compare floats by value; a NaN always counts as a change.
bool Differs(float a, float b)
{
    return !(a == b);
}

// Rectangles are compared bit by bit, unlike single floats: 0.0 against -0.0 counts as a change
// here, while a NaN with the same bits does not.
bool Differs(const TFloatRect &a, const TFloatRect &b)
{
    return std::memcmp(&a, &b, sizeof a) != 0;
}

// Closest rounding with halves to even, as the library rounds everywhere.
TRect RoundEffectRect(const TFloatRect &r)
{
    return TRect{RoundEven(r.Left), RoundEven(r.Top), RoundEven(r.Right), RoundEven(r.Bottom)};
}

// Moves each side outward by e, so width and height grow by twice that: {0, 0, 100, 50} grown by 3
// gives {-3, -3, 103, 53}.
TFloatRect Grow(const TFloatRect &r, float e)
{
    return TFloatRect{r.Left - e, r.Top - e, r.Right + e, r.Bottom + e};
}
} // namespace

// TVyqEffect -----------------------------------------------------------------------------------

template <class T> void TVyqEffect::Change(const QString &Key, T &Field, const T &New, const T &Old)
{
    // The bracket opens before the value is stored and closes on return, after the store. This
    // template is defined in this source file, so only classes implemented here can use it without
    // an explicit instantiation.
    TEffectBracket bracket(*this);
    // Without a history, or when BeginChange refuses, the value is still stored, just without a
    // note. EndChange is reached only after a BeginChange that succeeded.
    if (History && History->BeginChange(this)) {
        // The note has to be written before the store. Old can be a reference to Field itself, as
        // when SetOffset passes mOffset on to ChangeOffset, and after the assignment it would read
        // the new value.
        PutNote(History->ActiveNote(), this, Key, New, Old);
        History->EndChange();
    }
    Field = New;
}

void TVyqEffect::SetupObject()
{
    TVyqGraphic::SetupObject();
    // Effects start disabled; a derived class that wants otherwise must set mEnable after calling
    // this method.
    mEnable = false;
    mPersent = false;
}

// Turns a property value into the stored one. The limits are given as fractions and scaled by
// 10000 for absolute lengths: with limits 0 and 1, an input of 15000 is stored as 1 when relative,
// and otherwise is clamped to 10000 design units before DesignToOrig converts it.
float TVyqEffect::FromDesign(float Value, float RelMin, float RelMax) const
{
    if (mPersent)
        return ClampFloat(RelMin, Value, RelMax);
    return DesignToOrig(ClampFloat(RelMin * 10000, Value, RelMax * 10000));
}

void TVyqEffect::SetPersent(bool Value)
{
    if (Value != mPersent)
        ChangePersent(Value, mPersent);
}

// Only the flag changes, and no undo note is written. Stored lengths keep their numbers and are
// read in the other unit from then on: a stored 0.5 turns from an absolute length into half of a
// reference size, or back.
void TVyqEffect::ChangePersent(bool New, bool)
{
    TEffectBracket bracket(*this);
    mPersent = New;
}

// The base effect needs no extra room. A derived effect that paints outside the picture has to
// override this, or its owner will not know to leave space.
TFloatRect TVyqEffect::CalcBorder(TVyqObject *, const TFloatRect &Border)
{
    return Border;
}

void TVyqEffect::Apply(TVyqObject *Target, TBitmap32 *, TFloatRect &Rect)
{
    Rect = CalcBorder(Target, Rect);
}

const TVyqPropTable *TVyqEffect::PropTable() const
{
    // A function-local static is built once, on the first call. The parent's table is fetched with
    // a qualified call, which bypasses virtual dispatch; an unqualified one would call this
    // override again without end. The flags for Persent leave out vp_Undo, in line with
    // ChangePersent.
    static const TVyqProp props[] = {
        VyqProp<&TVyqEffect::mPersent>("Persent", false, vp_Assign | vp_Store),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqGraphic::PropTable(), props);
    return &table;
}

// Passes a pending update on to the owner, so that a changed effect also marks the object it
// decorates. An owner that is null or not a TVyqUpdatable makes the cast yield null and is
// skipped.
void TVyqEffect::AfterUpdate()
{
    if (mUpdateLevel > 0)
        if (auto *owner = dynamic_cast<TVyqUpdatable *>(mOwner))
            owner->SetUpdateLevel(2);
    TVyqGraphic::AfterUpdate();
}

// TVyqEffectShadow -----------------------------------------------------------------------------

void TVyqEffectShadow::SetupObject()
{
    TVyqEffect::SetupObject();
    mMode = esm_Soft;
    mColor = 0xFF000000;
    mSmooth = 0.5f;
    mOffset = TFloatPoint{2, 2};
    mTransparent = 0;
    // Angle and size are the polar form of the offset {2, 2}: the length is sqrt(8), about 2.83,
    // and the angle asin(2 / 2.83), about 0.785 radians or 45 degrees. The three defaults have to
    // be changed together to keep agreeing.
    mAngle = float(std::asin(2 / std::sqrt(8.0)));
    mSize = float(std::sqrt(8.0));
}

TFloatPoint TVyqEffectShadow::Offset() const
{
    return TFloatPoint{ToDesign(mOffset.X), ToDesign(mOffset.Y)};
}

void TVyqEffectShadow::SetMode(TVyqEffectShadowMode Value)
{
    if (Value != mMode)
        ChangeMode(Value, mMode);
}

void TVyqEffectShadow::SetColor(TColor32 Value)
{
    if (Value != mColor)
        ChangeColor(Value, mColor);
}

void TVyqEffectShadow::SetSmooth(float Value)
{
    const float v = FromDesign(Value, 0, 1);
    if (Differs(v, mSmooth))
        ChangeSmooth(v, mSmooth);
}

void TVyqEffectShadow::SetOffset(const TFloatPoint &Value)
{
    // Unlike the other lengths, an offset may be negative, so each axis runs from -1 to 1 when
    // relative and from -10000 to 10000 design units otherwise.
    const TFloatPoint v{FromDesign(Value.X, -1, 1), FromDesign(Value.Y, -1, 1)};
    if (Differs(v.X, mOffset.X) || Differs(v.Y, mOffset.Y))
        ChangeOffset(v, mOffset);
}

// The angle is in radians and is stored without clamping or wrapping, so a full turn more counts
// as a different value.
void TVyqEffectShadow::SetAngle(float Value)
{
    if (Differs(Value, mAngle))
        ChangeAngle(Value, mAngle);
}

void TVyqEffectShadow::SetSize(float Value)
{
    const float v = FromDesign(Value, 0, 1);
    if (Differs(v, mSize))
        ChangeSize(v, mSize);
}

void TVyqEffectShadow::SetTransparent(float Value)
{
    // Transparency is a plain ratio in both modes, hence no conversion through FromDesign.
    const float v = ClampFloat(0, Value, 1);
    if (Differs(v, mTransparent))
        ChangeTransparent(v, mTransparent);
}

void TVyqEffectShadow::ChangeMode(TVyqEffectShadowMode New, TVyqEffectShadowMode Old)
{
    Change(QStringLiteral("Mode"), mMode, New, Old);
}

void TVyqEffectShadow::ChangeColor(TColor32 New, TColor32 Old)
{
    Change(QStringLiteral("Color"), mColor, New, Old);
}

void TVyqEffectShadow::ChangeSmooth(float New, float Old)
{
    Change(QStringLiteral("Smooth"), mSmooth, New, Old);
}

void TVyqEffectShadow::ChangeOffset(const TFloatPoint &New, const TFloatPoint &Old)
{
    Change(QStringLiteral("Offset"), mOffset, New, Old);
}

// The angle is measured from the Y axis, so sine gives X and cosine gives Y: angle 0 with size 10
// yields {0, 10}, and a quarter turn yields about {10, 0}.
void TVyqEffectShadow::PolarToOffset()
{
    // Both in stored units: the offset is stored, so its length must be too.
    mOffset = TFloatPoint{float(mSize * std::sin(double(mAngle))), float(mSize * std::cos(double(mAngle)))};
}

void TVyqEffectShadow::ChangeAngle(float New, float Old)
{
    // This outer bracket keeps the update open until the offset has been derived too; the one
    // inside Change closes before PolarToOffset runs. The derived offset gets no note of its own,
    // which is why HistoryAction computes it again.
    TEffectBracket bracket(*this);
    Change(QStringLiteral("Angle"), mAngle, New, Old);
    PolarToOffset();
}

void TVyqEffectShadow::ChangeSize(float New, float Old)
{
    TEffectBracket bracket(*this);
    Change(QStringLiteral("Size"), mSize, New, Old);
    // Must follow the store, since it reads mSize from the field and not from New.
    PolarToOffset();
}

void TVyqEffectShadow::ChangeTransparent(float New, float Old)
{
    Change(QStringLiteral("Transparent"), mTransparent, New, Old);
}

// Grows Border evenly on all four sides, whichever way the shadow falls. With an absolute offset
// of {2, 2} and a smooth of 0.5, the blur margin rounds to 0 and the offset margin is 1.5 * 2.83,
// about 4.24, so {0, 0, 100, 50} becomes about {-4.24, -4.24, 104.24, 54.24}.
TFloatRect TVyqEffectShadow::Room(const TFloatRect &Border, const TFloatRect *Location) const
{
    // The inner shadow stays inside the picture; an unknown mode draws nothing.
    if (mMode != esm_Soft)
        return Border;
    TFloatRect r = Border;
    if (mMode == esm_Soft)
        r = Grow(r, 1.5f * float(RoundEven(mSmooth)));
    float f;
    if (!mPersent) {
        f = 1.5f * std::sqrt(mOffset.X * mOffset.X + mOffset.Y * mOffset.Y);
    } else {
        // A relative offset is a fraction of a reference rectangle: Location if given, else the
        // border already widened by the blur. For a 200 by 100 reference and an offset of {0.1,
        // 0.1}, the shifts are 20 and 10 and the margin about 22.4.
        const TFloatRect &m = Location ? *Location : r;
        const float w = mOffset.X * (m.Right - m.Left), h = mOffset.Y * (m.Bottom - m.Top);
        f = std::sqrt(w * w + h * h);
    }
    return Grow(r, f);
}

TFloatRect TVyqEffectShadow::CalcBorder(TVyqObject *, const TFloatRect &Border)
{
    return Room(Border, nullptr);
}

// Measures a relative offset against Location while still growing Border; with absolute lengths
// Location has no influence and the result equals that of CalcBorder.
TFloatRect TVyqEffectShadow::CalcShadow(const TFloatRect &Location, const TFloatRect &Border)
{
    return Room(Border, &Location);
}

void TVyqEffectShadow::Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect)
{
    try {
        if (mMode == esm_Soft)
            DrawSoftShadow(Buffer, mColor, mSmooth, mOffset, mTransparent, mPersent);
        else if (mMode == esm_Inner)
            DrawInnerShadow(Buffer, mColor, mSmooth, mOffset, mPersent);
        else
            return;
        // Rect is assigned last, so an exception while drawing leaves it at the picture's own
        // area. In the inner mode CalcBorder hands back the same rectangle.
        if (!mPersent)
            Rect = CalcBorder(Target, Rect);
    } catch (...) {
        // The exception ends here: the caller carries on as after a normal return, though the
        // buffer may be partly drawn.
        LogSwallowedException("TVyqEffectShadow.Apply");
    }
}

const TVyqPropTable *TVyqEffectShadow::PropTable() const
{
    using T = TVyqEffectShadow;
    static const TVyqProp props[] = {
        VyqProp<&T::mMode>("Mode", esm_Soft),
        VyqProp<&T::mColor>("Color", TColor32(0xFF000000)),
        VyqProp<&T::mSmooth>("Smooth", 0.5f),
        VyqProp<&T::mOffset>("Offset", TFloatPoint{2, 2}),
        VyqProp<&T::mSize>("Size", float(std::sqrt(8.0))),
        VyqProp<&T::mAngle>("Angle", float(std::asin(2 / std::sqrt(8.0)))),
        VyqProp<&T::mTransparent>("Transparent", 0.0f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqEffect::PropTable(), props);
    return &table;
}

void TVyqEffectShadow::HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note)
{
    // The base handles the note first, so that PolarToOffset sees the restored angle and size.
    // Notes without either key are left alone, since deriving the offset then would overwrite one
    // that the note itself had restored.
    TVyqEffect::HistoryAction(Action, Note);
    // An undone angle or length brings its offset back with it.
    if (Note && (Action == fha_Undo || Action == fha_Redo) &&
        (Note->GetValue(this, QStringLiteral("Angle")) || Note->GetValue(this, QStringLiteral("Size"))))
        PolarToOffset();
}

// TVyqEffectGlow -------------------------------------------------------------------------------

void TVyqEffectGlow::SetupObject()
{
    TVyqEffect::SetupObject();
    mColor = 0xFFFFFF00;
    mSmooth = 2;
    mTransparent = 0;
}

void TVyqEffectGlow::SetColor(TColor32 Value)
{
    if (Value != mColor)
        ChangeColor(Value, mColor);
}

void TVyqEffectGlow::SetSmooth(float Value)
{
    const float v = FromDesign(Value, 0, 1);
    if (Differs(v, mSmooth))
        ChangeSmooth(v, mSmooth);
}

void TVyqEffectGlow::SetTransparent(float Value)
{
    const float v = ClampFloat(0, Value, 1);
    if (Differs(v, mTransparent))
        ChangeTransparent(v, mTransparent);
}

void TVyqEffectGlow::ChangeColor(TColor32 New, TColor32 Old)
{
    Change(QStringLiteral("Color"), mColor, New, Old);
}

void TVyqEffectGlow::ChangeSmooth(float New, float Old)
{
    Change(QStringLiteral("Smooth"), mSmooth, New, Old);
}

void TVyqEffectGlow::ChangeTransparent(float New, float Old)
{
    Change(QStringLiteral("Transparent"), mTransparent, New, Old);
}

TFloatRect TVyqEffectGlow::CalcBorder(TVyqObject *, const TFloatRect &Border)
{
    // Room for the blur alone: a stored smooth of 2 adds 3 on each side. The smooth is rounded
    // first, so 0.5 adds nothing and 1.5 adds as much as 2.
    return Grow(Border, 1.5f * float(RoundEven(mSmooth)));
}

void TVyqEffectGlow::Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect)
{
    try {
        // A glow is a soft shadow with no offset, spreading evenly around the picture.
        DrawSoftShadow(Buffer, mColor, mSmooth, TFloatPoint{0, 0}, mTransparent, mPersent);
        if (!mPersent)
            Rect = CalcBorder(Target, Rect);
    } catch (...) {
        LogSwallowedException("TVyqEffectGlow.Apply");
    }
}

const TVyqPropTable *TVyqEffectGlow::PropTable() const
{
    using T = TVyqEffectGlow;
    static const TVyqProp props[] = {
        VyqProp<&T::mColor>("Color", TColor32(0xFF000000)),
        VyqProp<&T::mSmooth>("Smooth", 2.0f),
        VyqProp<&T::mTransparent>("Transparent", 0.0f),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqEffect::PropTable(), props);
    return &table;
}

// TVyqEffectConture ----------------------------------------------------------------------------

void TVyqEffectConture::SetupObject()
{
    TVyqEffect::SetupObject();
    mColor = 0xFFFFFFFF;
    mSize = TFloatRect{2, 2, 2, 2};
}

void TVyqEffectConture::SetColor(TColor32 Value)
{
    if (Value != mColor)
        ChangeColor(Value, mColor);
}

TFloatRect TVyqEffectConture::Size() const
{
    return TFloatRect{ToDesign(mSize.Left), ToDesign(mSize.Top), ToDesign(mSize.Right),
                      ToDesign(mSize.Bottom)};
}

void TVyqEffectConture::SetSize(const TFloatRect &Value)
{
    // Each side is clamped and converted by itself, and a difference in a single one is enough to
    // store all four as one undo step.
    const TFloatRect v{FromDesign(Value.Left, 0, 1), FromDesign(Value.Top, 0, 1),
                       FromDesign(Value.Right, 0, 1), FromDesign(Value.Bottom, 0, 1)};
    if (Differs(v, mSize))
        ChangeSize(v, mSize);
}

void TVyqEffectConture::ChangeColor(TColor32 New, TColor32 Old)
{
    Change(QStringLiteral("Color"), mColor, New, Old);
}

void TVyqEffectConture::ChangeSize(const TFloatRect &New, const TFloatRect &Old)
{
    Change(QStringLiteral("Size"), mSize, New, Old);
}

TFloatRect TVyqEffectConture::CalcBorder(TVyqObject *, const TFloatRect &Border)
{
    // Sides can differ: stored widths {1, 2, 3, 4} turn {0, 0, 100, 100} into {-1, -2, 103, 104}.
    return TFloatRect{Border.Left - mSize.Left, Border.Top - mSize.Top, Border.Right + mSize.Right,
                      Border.Bottom + mSize.Bottom};
}

void TVyqEffectConture::Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect)
{
    try {
        // The contour is drawn fully opaque whatever alpha the colour holds: 0x80FF0000 becomes
        // 0xFFFF0000. The stored colour is not touched.
        const TColor32 opaque = mColor | 0xFF000000u;
        if (mPersent) {
            DrawContourInset(Buffer, mSize, opaque, 0);
            return;
        }
        // Rounds the picture's rectangle inward to whole pixels, so the contour starts from pixels
        // the picture covers completely. This must be computed before Rect grows to take in the
        // contour.
        const TRect inner = MakeRect(Rect, rrInside);
        const TRect widths = RoundEffectRect(mSize);
        DrawContourOutside(Buffer, inner, widths, opaque, 0);
        Rect = CalcBorder(Target, Rect);
    } catch (...) {
        LogSwallowedException("TVyqEffectConture.Apply");
    }
}

const TVyqPropTable *TVyqEffectConture::PropTable() const
{
    using T = TVyqEffectConture;
    static const TVyqProp props[] = {
        VyqProp<&T::mColor>("Color", TColor32(0xFFFFFFFF)),
        VyqProp<&T::mSize>("Size", TFloatRect{10, 10, 10, 10}),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqEffect::PropTable(), props);
    return &table;
}

// TVyqEffectFrame ------------------------------------------------------------------------------

void TVyqEffectFrame::SetupObject()
{
    TVyqEffect::SetupObject();
    mMode = efm_Art;
    mArtRect = TFloatRect{0, 0, 0, 0};
    mSegmentWidth = 0;
    mTransparent = 0;
    // The three pictures are made right away because assigning, loading and saving use them
    // without a null check.
    mMaskInter = VyqCreate<TVyqEffectFrameMaskInter>(this);
    mMaskOuter = VyqCreate<TVyqEffectFrameMaskOuter>(this);
    mImage = VyqCreate<TVyqEffectFrameImage>(this);
}

void TVyqEffectFrame::CleanupObject()
{
    // Taking the pointer by reference lets the lambda clear the member itself, so no dangling
    // pointer remains and a second cleanup does nothing here. The pictures go in reverse order of
    // creation, before the base class cleans up.
    const auto release = [](auto *&image) {
        if (image) {
            image->Free();
            image = nullptr;
        }
    };
    release(mImage);
    release(mMaskOuter);
    release(mMaskInter);
    TVyqEffect::CleanupObject();
}

void TVyqEffectFrame::SetArtRect(const TFloatRect &Value)
{
    // Frame measures are clamped to 0..10000 and stored directly, with no design unit conversion
    // and no regard to mPersent.
    const TFloatRect v = ClampFloatRect(0, Value, 10000);
    if (Differs(v, mArtRect))
        ChangeArtRect(v, mArtRect);
}

void TVyqEffectFrame::SetSegmentWidth(float Value)
{
    const float v = ClampFloat(0, Value, 10000);
    if (Differs(v, mSegmentWidth))
        ChangeSegmentWidth(v, mSegmentWidth);
}

void TVyqEffectFrame::SetTransparent(float Value)
{
    const float v = ClampFloat(0, Value, 1);
    if (Differs(v, mTransparent))
        ChangeTransparent(v, mTransparent);
}

void TVyqEffectFrame::ChangeArtRect(const TFloatRect &New, const TFloatRect &Old)
{
    Change(QStringLiteral("ArtRect"), mArtRect, New, Old);
}

void TVyqEffectFrame::ChangeSegmentWidth(float New, float Old)
{
    Change(QStringLiteral("SegmentWidth"), mSegmentWidth, New, Old);
}

void TVyqEffectFrame::ChangeTransparent(float New, float Old)
{
    Change(QStringLiteral("Transparent"), mTransparent, New, Old);
}

TFloatRect TVyqEffectFrame::CalcBorder(TVyqObject *, const TFloatRect &Border)
{
    // Only the segment mode reaches outside the picture, by the segment width on every side; the
    // art mode asks for no room.
    return mMode == efm_Segment ? Grow(Border, mSegmentWidth) : Border;
}

void TVyqEffectFrame::Apply(TVyqObject *Target, TBitmap32 *, TFloatRect &Rect)
{
    try {
        Rect = CalcBorder(Target, Rect);
    } catch (...) {
        LogSwallowedException("TVyqEffectFrame.Apply");
    }
}

// The three pictures are not in this table. They are objects with properties of their own, carried
// by AssignProps, LoadNoteProp and SaveNoteProp.
const TVyqPropTable *TVyqEffectFrame::PropTable() const
{
    using T = TVyqEffectFrame;
    static const TVyqProp props[] = {
        VyqProp<&T::mMode>("Mode", efm_Art, vp_Assign | vp_Store).OrDefault(efm_Segment),
        VyqProp<&T::mArtRect>("ArtRect", TFloatRect{0, 0, 0, 0}),
        VyqProp<&T::mSegmentWidth>("SegmentWidth", 0.0f, vp_Undo),
        VyqProp<&T::mTransparent>("Transparent", 0.0f, vp_Assign | vp_Undo),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqEffect::PropTable(), props);
    return &table;
}

void TVyqEffectFrame::AssignProps(TVyqObject *From, TVyqObject *Target)
{
    TVyqEffect::AssignProps(From, Target);
    // A source that is not a frame supplies only what the base class copies, and this frame's
    // pictures stay as they are.
    if (auto *from = dynamic_cast<TVyqEffectFrame *>(From)) {
        mMaskInter->Assign(from->mMaskInter, Target);
        mMaskOuter->Assign(from->mMaskOuter, Target);
        mImage->Assign(from->mImage, Target);
    }
}

void TVyqEffectFrame::LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqEffect::LoadNoteProp(Note, Pack);
    // Each picture reads its own child element of the same note. A picture added to the frame
    // needs a line here, in SaveNoteProp and in AssignProps, or it gets lost on the way.
    mMaskInter->LoadNoteChild(Note, Pack);
    mMaskOuter->LoadNoteChild(Note, Pack);
    mImage->LoadNoteChild(Note, Pack);
}

void TVyqEffectFrame::SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack)
{
    TVyqEffect::SaveNoteProp(Note, Pack);
    mMaskInter->SaveNoteChild(Note, Pack);
    mMaskOuter->SaveNoteChild(Note, Pack);
    mImage->SaveNoteChild(Note, Pack);
}

// TVyqEffectReflect ----------------------------------------------------------------------------

void TVyqEffectReflect::SetupObject()
{
    TVyqEffect::SetupObject();
    mOffset = 1;
    mDepth = 2;
    mSmooth = 0;
    mTransparent = 0;
}

void TVyqEffectReflect::SetOffset(float Value)
{
    const float v = FromDesign(Value, 0, 1);
    if (Differs(v, mOffset))
        ChangeOffset(v, mOffset);
}

void TVyqEffectReflect::SetDepth(float Value)
{
    const float v = FromDesign(Value, 0, 1);
    if (Differs(v, mDepth))
        ChangeDepth(v, mDepth);
}

void TVyqEffectReflect::SetSmooth(float Value)
{
    const float v = FromDesign(Value, 0, 1);
    if (Differs(v, mSmooth))
        ChangeSmooth(v, mSmooth);
}

void TVyqEffectReflect::SetTransparent(float Value)
{
    const float v = ClampFloat(0, Value, 1);
    if (Differs(v, mTransparent))
        ChangeTransparent(v, mTransparent);
}

void TVyqEffectReflect::ChangeOffset(float New, float Old)
{
    Change(QStringLiteral("Offset"), mOffset, New, Old);
}

void TVyqEffectReflect::ChangeDepth(float New, float Old)
{
    Change(QStringLiteral("Depth"), mDepth, New, Old);
}

void TVyqEffectReflect::ChangeSmooth(float New, float Old)
{
    Change(QStringLiteral("Smooth"), mSmooth, New, Old);
}

void TVyqEffectReflect::ChangeTransparent(float New, float Old)
{
    Change(QStringLiteral("Transparent"), mTransparent, New, Old);
}

TFloatRect TVyqEffectReflect::CalcBorder(TVyqObject *, const TFloatRect &Border)
{
    TFloatRect r = Border;
    // The reflection lies below the picture, so only the bottom moves: with offset 1 and depth 2,
    // a bottom of 100 becomes 103.
    r.Bottom += mOffset + mDepth;
    return r;
}

void TVyqEffectReflect::Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect)
{
    try {
        if (mPersent) {
            DrawReflectionRelative(Buffer, mOffset, mDepth, 1.5f, 0);
            return;
        }
        // The helper needs the picture's own area, so it is called before Rect is extended to
        // include the reflection.
        DrawReflection(Buffer, RoundEffectRect(Rect), mOffset, mDepth, 1.5f, 0);
        Rect = CalcBorder(Target, Rect);
    } catch (...) {
        LogSwallowedException("TVyqEffectReflect.Apply");
    }
}

const TVyqPropTable *TVyqEffectReflect::PropTable() const
{
    using T = TVyqEffectReflect;
    static const TVyqProp props[] = {
        VyqProp<&T::mOffset>("Offset", 1.0f),
        VyqProp<&T::mDepth>("Depth", 2.0f),
        VyqProp<&T::mSmooth>("Smooth", 0.0f, vp_Undo),
        VyqProp<&T::mTransparent>("Transparent", 0.0f, vp_Undo),
    };
    static const TVyqPropTable table = VyqPropTable(StaticClass(), TVyqEffect::PropTable(), props);
    return &table;
}

// TVyqEffectBleed ------------------------------------------------------------------------------

void TVyqEffectBleed::SetupObject()
{
    TVyqEffect::SetupObject();
    // Has to come after the base call, which sets the flag to false; this effect is thus on from
    // the start.
    mEnable = true;
}

void TVyqEffectBleed::Apply(TVyqObject *, TBitmap32 *Buffer, TFloatRect &Rect)
{
    try {
        if (!Buffer)
            return;
        // Compares whole pixels. For a buffer of 100 by 50, a picture at {0.4, 0.4, 99.6, 50}
        // rounds to {0, 0, 100, 50}, fills the buffer and leaves no edge to bleed. Rect is not
        // changed in any case.
        const TRect b = Buffer->BoundsRect();
        const TRect i = RoundEffectRect(Rect);
        if (b.Left == i.Left && b.Top == i.Top && b.Right == i.Right && b.Bottom == i.Bottom)
            return;
        BleedEdges(Buffer, b, i);
    } catch (...) {
        LogSwallowedException("TVyqEffectBleed.Apply");
    }
}
