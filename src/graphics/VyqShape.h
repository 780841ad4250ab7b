/*
 * Declares nine layer types that follow one pattern on top of TVyqLayerShape: each overrides
 * RenderBitmap, and those with adjustable values also override SetupObject, CleanupObject and
 * PropTable. An adjustable value has a getter, a public setter and a protected virtual Change
 * method that receives the new and the old value. The circle, semicircle and rhombus hold no
 * values of their own, so they override RenderBitmap alone and inherit the rest.
 */
#pragma once
// Shape layers: polygon layers that build a parametric outline (arrow, rectangle, star, circle,
// semicircle, parallelogram, trapeze, rhombus, arc) for the pixel size they render at.
#include "src/graphics/VyqLayerPolygon.h"

class TVyqLayerShapeArrow : public TVyqLayerShape
{
    VYQ_CLASS(TVyqLayerShapeArrow)
public:
    // Head length and shaft inset, fractions 0..1.
    TFloatPoint Size() const { return mSize; }
    void SetSize(const TFloatPoint &Value);
    float Slope() const { return mSlope; }
    void SetSlope(float Value);

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect) override;
    // Both points arrive by value, so Old still holds the previous size after an override has
    // written mSize.
    virtual void ChangeSize(TFloatPoint New, TFloatPoint Old);
    virtual void ChangeSlope(float New, float Old);

    TFloatPoint mSize{0.2f, 0.3f};
    float mSlope = 0.05f;
};

class TVyqLayerShapeRect : public TVyqLayerShape
{
    VYQ_CLASS(TVyqLayerShapeRect)
public:
    bool Rounded() const { return mRounded; }
    void SetRounded(bool Value);
    // Fraction of the smaller side, 0..0.5.
    float Radius() const { return mRadius; }
    void SetRadius(float Value);

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect) override;
    virtual void ChangeRounded(bool New, bool Old);
    virtual void ChangeRadius(float New, float Old);

    bool mRounded = true;
    // At the default, a box of 200 by 80 gets corners of 8, a tenth of the smaller side. At the
    // 0.5 limit they measure 40, and two neighbouring corners meet in the middle of the shorter
    // side.
    float mRadius = 0.1f;
};

class TVyqLayerShapeStar : public TVyqLayerShape
{
    VYQ_CLASS(TVyqLayerShapeStar)
public:
    int32_t BeamCount() const { return mBeamCount; }
    void SetBeamCount(int32_t Value);
    float BeamSize() const { return mBeamSize; }
    void SetBeamSize(float Value);

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    // The star is the only shape here that adds a loading step beside its property table, so a
    // change to its stored values has to be checked in both places.
    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect) override;
    virtual void ChangeBeamCount(int32_t New, int32_t Old);
    virtual void ChangeBeamSize(float New, float Old);

    int32_t mBeamCount = 5;
    float mBeamSize = 0.6f;
};

class TVyqLayerShapeCircle : public TVyqLayerShape
{
    VYQ_CLASS(TVyqLayerShapeCircle)
protected:
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect) override;
};

class TVyqLayerShapeSemicircle : public TVyqLayerShape
{
    VYQ_CLASS(TVyqLayerShapeSemicircle)
protected:
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect) override;
};

class TVyqLayerShapeParallelogram : public TVyqLayerShape
{
    VYQ_CLASS(TVyqLayerShapeParallelogram)
public:
    float Slope() const { return mSlope; }
    void SetSlope(float Value);

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect) override;
    virtual void ChangeSlope(float New, float Old);

    float mSlope = 0.1f;
};

class TVyqLayerShapeTrapeze : public TVyqLayerShape
{
    VYQ_CLASS(TVyqLayerShapeTrapeze)
public:
    bool Isosceles() const { return mIsosceles; }
    void SetIsosceles(bool Value);
    // Left and right side, fractions of the width, -1..1.
    TFloatPoint Slope() const { return mSlope; }
    // The two sides travel as one point. To move only the left side, pass the current right one
    // back in, as in {0.2f, Slope().Y}.
    void SetSlope(const TFloatPoint &Value);

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect) override;
    virtual void ChangeIsosceles(bool New, bool Old);
    virtual void ChangeSlope(TFloatPoint New, TFloatPoint Old);

    bool mIsosceles = true;
    // On a layer 200 wide, 0.1 stands for 20 on each side; the ends of the range stand for the
    // full width in either direction.
    TFloatPoint mSlope{0.1f, 0.1f};
};

class TVyqLayerShapeRhombus : public TVyqLayerShape
{
    VYQ_CLASS(TVyqLayerShapeRhombus)
protected:
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect) override;
};

class TVyqLayerShapeArc : public TVyqLayerShape
{
    VYQ_CLASS(TVyqLayerShapeArc)
public:
    float Thickness() const { return mThickness; }
    void SetThickness(float Value);

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Rect) override;
    virtual void ChangeThickness(float New, float Old);

    float mThickness = 0.1f;
};

void RegisterVyqShapeClasses();
