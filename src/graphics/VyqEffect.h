/*
 * Declares a base effect and the concrete effects derived from it, each holding its settings in
 * stored units. Public getters and setters translate lengths between those units and design units
 * through ToDesign and FromDesign, while protected virtual Change methods carry out the actual
 * change and can be overridden to react to it. CalcBorder and Apply work on the stored fields
 * directly. The frame differs in owning three picture objects, which it creates, copies, loads,
 * saves and frees along with itself.
 */
#pragma once
// Effects a layer or page draws around or onto its rendered bitmap: shadow, glow, contour, frame,
// reflection and edge bleed. The owner first asks each enabled effect for its room (CalcBorder),
// sizes its buffer, then lets each draw in list order (Apply).
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqGraphic.h"
#include "src/graphics/VyqImage.h"

#include <cstdint>

class TBitmap32;

// Undo notes hold these modes as plain numbers (esm_Soft is 0, esm_Inner is 1), so a new mode
// belongs at the end, where it leaves the existing numbers alone.
enum TVyqEffectShadowMode : uint8_t { esm_Soft, esm_Inner };
enum TVyqEffectFrameMode : uint8_t { efm_Art, efm_Segment };

// Base of the effects, with the unit handling and the change step they share. On its own it draws
// nothing and asks for no room.
class TVyqEffect : public TVyqGraphic
{
    VYQ_CLASS(TVyqEffect)
public:
    bool Persent() const { return mPersent; }
    // Does nothing when the flag already has this value. Set it before the lengths, since their
    // setters clamp and convert according to the current flag.
    void SetPersent(bool Value);

    // The rectangle the effect needs when the object occupies Border.
    virtual TFloatRect CalcBorder(TVyqObject *Target, const TFloatRect &Border);
    // Draws into Buffer, where the picture occupies Rect; Rect becomes what picture and effect cover.
    virtual void Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect);

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    // Forwards a pending update to the owner before the base class finishes its own.
    void AfterUpdate() override;
    // Called only on a real change; the old value is passed for overrides and is not used by the
    // base.
    virtual void ChangePersent(bool New, bool Old);

    // A length through its property: design units unless relative, clamped either way.
    float ToDesign(float Stored) const { return mPersent ? Stored : OrigToDesign(Stored); }
    // RelMin and RelMax are fractions; for absolute lengths the same limits apply times 10000, in
    // design units.
    float FromDesign(float Value, float RelMin, float RelMax) const;
    // The common change step: bracket, undo note, store.
    template <class T> void Change(const QString &Key, T &Field, const T &New, const T &Old);

    // When set, lengths are fractions and pass through ToDesign unchanged; otherwise they are in
    // the units that OrigToDesign takes.
    bool mPersent = false;
};

// A shadow behind the picture (soft) or inside it (inner). Its displacement is held twice, as an
// offset and as angle with size; changing the angle or the size derives the offset anew.
class TVyqEffectShadow : public TVyqEffect
{
    VYQ_CLASS(TVyqEffectShadow)
public:
    TVyqEffectShadowMode Mode() const { return mMode; }
    void SetMode(TVyqEffectShadowMode Value);
    TColor32 Color() const { return mColor; }
    void SetColor(TColor32 Value);
    float Smooth() const { return ToDesign(mSmooth); }
    void SetSmooth(float Value);
    TFloatPoint Offset() const;
    void SetOffset(const TFloatPoint &Value);
    float Angle() const { return mAngle; }
    void SetAngle(float Value);
    float Size() const { return ToDesign(mSize); }
    void SetSize(float Value);
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);

    TFloatRect CalcBorder(TVyqObject *Target, const TFloatRect &Border) override;
    void Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect) override;
    // The rectangle of the shadow alone.
    virtual TFloatRect CalcShadow(const TFloatRect &Location, const TFloatRect &Border);

    // Derives the offset again after an undo or redo that touched the angle or the size.
    void HistoryAction(TVyqHistoryAction Action, TVyqHistoryNote *Note) override;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeMode(TVyqEffectShadowMode New, TVyqEffectShadowMode Old);
    virtual void ChangeColor(TColor32 New, TColor32 Old);
    virtual void ChangeSmooth(float New, float Old);
    virtual void ChangeOffset(const TFloatPoint &New, const TFloatPoint &Old);
    virtual void ChangeAngle(float New, float Old);
    virtual void ChangeSize(float New, float Old);
    virtual void ChangeTransparent(float New, float Old);
    // The offset is the polar form (mSize, mAngle) again.
    void PolarToOffset();
    // Shared by CalcBorder and CalcShadow. Location may be null; a relative offset is then
    // measured against the border itself, widened by the blur.
    TFloatRect Room(const TFloatRect &Border, const TFloatRect *Location) const;

    TVyqEffectShadowMode mMode = esm_Soft;
    TColor32 mColor = 0xFF000000;
    // A stored length, not a design value: read it through Smooth() when design units are wanted.
    float mSmooth = 0.5f;
    TFloatPoint mOffset{2, 2};
    // Kept within 0..1 by its setter, whatever mPersent says.
    float mTransparent = 0;
    // Radians from the Y axis towards X; this default is a quarter of pi and, with mSize, matches
    // the offset {2, 2}.
    float mAngle = 0.7853982f;
    float mSize = 2.828427f;
};

// A coloured blur around the picture, drawn with the soft shadow helper at zero offset.
class TVyqEffectGlow : public TVyqEffect
{
    VYQ_CLASS(TVyqEffectGlow)
public:
    TColor32 Color() const { return mColor; }
    void SetColor(TColor32 Value);
    float Smooth() const { return ToDesign(mSmooth); }
    void SetSmooth(float Value);
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);

    TFloatRect CalcBorder(TVyqObject *Target, const TFloatRect &Border) override;
    void Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect) override;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeColor(TColor32 New, TColor32 Old);
    virtual void ChangeSmooth(float New, float Old);
    virtual void ChangeTransparent(float New, float Old);

    TColor32 mColor = 0xFFFFFF00;
    float mSmooth = 2;
    float mTransparent = 0;
};

// A solid outline with a width of its own for each side. The alpha of its colour is ignored when
// drawing.
class TVyqEffectConture : public TVyqEffect
{
    VYQ_CLASS(TVyqEffectConture)
public:
    TColor32 Color() const { return mColor; }
    void SetColor(TColor32 Value);
    TFloatRect Size() const;
    void SetSize(const TFloatRect &Value);

    TFloatRect CalcBorder(TVyqObject *Target, const TFloatRect &Border) override;
    void Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect) override;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeColor(TColor32 New, TColor32 Old);
    virtual void ChangeSize(const TFloatRect &New, const TFloatRect &Old);

    TColor32 mColor = 0xFFFFFFFF;
    // Widths of the four sides, not a rectangle in coordinates.
    TFloatRect mSize{2, 2, 2, 2};
};

// The frame's three pictures; separate classes so each has an element of its own.
class TVyqEffectFrameMaskInter : public TVyqImage
{
    VYQ_CLASS(TVyqEffectFrameMaskInter)
};
class TVyqEffectFrameMaskOuter : public TVyqImage
{
    VYQ_CLASS(TVyqEffectFrameMaskOuter)
};
class TVyqEffectFrameImage : public TVyqImage
{
    VYQ_CLASS(TVyqEffectFrameImage)
};

// Holds the settings and pictures of a frame. In segment mode it claims a margin of the segment
// width around the picture.
class TVyqEffectFrame : public TVyqEffect
{
    VYQ_CLASS(TVyqEffectFrame)
public:
    TVyqEffectFrameMode Mode() const { return mMode; }
    // Stored as is: no undo step, no notification.
    void SetMode(TVyqEffectFrameMode Value) { mMode = Value; }
    TFloatRect ArtRect() const { return mArtRect; }
    void SetArtRect(const TFloatRect &Value);
    float SegmentWidth() const { return mSegmentWidth; }
    void SetSegmentWidth(float Value);
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);
    // The frame keeps ownership of the pictures it returns; callers must not free them, and the
    // pointers become invalid once the frame is cleaned up.
    TVyqEffectFrameMaskInter *MaskInter() const { return mMaskInter; }
    TVyqEffectFrameMaskOuter *MaskOuter() const { return mMaskOuter; }
    TVyqEffectFrameImage *Image() const { return mImage; }

    TFloatRect CalcBorder(TVyqObject *Target, const TFloatRect &Border) override;
    void Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect) override;

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    virtual void ChangeArtRect(const TFloatRect &New, const TFloatRect &Old);
    virtual void ChangeSegmentWidth(float New, float Old);
    virtual void ChangeTransparent(float New, float Old);

    TVyqEffectFrameMode mMode = efm_Art;
    TFloatRect mArtRect{0, 0, 0, 0};
    // Adds to the border only in efm_Segment; stored as given within 0..10000, without unit
    // conversion.
    float mSegmentWidth = 0;
    // The three pictures exist from SetupObject to CleanupObject and are null outside that span.
    TVyqEffectFrameMaskInter *mMaskInter = nullptr;
    TVyqEffectFrameMaskOuter *mMaskOuter = nullptr;
    TVyqEffectFrameImage *mImage = nullptr;
    float mTransparent = 0;
};

// A mirror image below the picture: mOffset is the gap and mDepth the height, so together they
// give the extra room at the bottom.
class TVyqEffectReflect : public TVyqEffect
{
    VYQ_CLASS(TVyqEffectReflect)
public:
    float Offset() const { return ToDesign(mOffset); }
    void SetOffset(float Value);
    float Depth() const { return ToDesign(mDepth); }
    void SetDepth(float Value);
    float Smooth() const { return ToDesign(mSmooth); }
    void SetSmooth(float Value);
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);

    TFloatRect CalcBorder(TVyqObject *Target, const TFloatRect &Border) override;
    void Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect) override;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeOffset(float New, float Old);
    virtual void ChangeDepth(float New, float Old);
    virtual void ChangeSmooth(float New, float Old);
    virtual void ChangeTransparent(float New, float Old);

    float mOffset = 1;
    float mDepth = 2;
    float mSmooth = 0;
    float mTransparent = 0;
};

// Repeats the edge pixels of the picture out to the edges of the buffer.
class TVyqEffectBleed : public TVyqEffect
{
    VYQ_CLASS(TVyqEffectBleed)
public:
    // Leaves Rect unchanged and returns at once for a null buffer. As CalcBorder is not
    // overridden, the effect asks for no room and fills only what the buffer already has.
    void Apply(TVyqObject *Target, TBitmap32 *Buffer, TFloatRect &Rect) override;

protected:
    void SetupObject() override;
};

// Registers the base class, the effects and the frame's picture classes; a class added to this
// header has to be added there as well.
void RegisterVyqEffectClasses();
