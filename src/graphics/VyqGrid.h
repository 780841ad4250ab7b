#pragma once
// Snapping helpers of a page: a rectangular grid that pulls points and rectangle edges onto its
// lines and is drawn over the page's client area, and an angle grid that pulls angles onto steps.
#include "src/graphics/VyqGraphic.h"

class TVyqGridRect : public TVyqGraphic
{
    VYQ_CLASS(TVyqGridRect)
public:
    bool Center() const { return mCenter; }
    void SetCenter(bool Value);
    TFloatPoint Size() const { return OrigToDesign(mSize); }
    void SetSize(const TFloatPoint &Value);
    TFloatPoint Offset() const { return mOffset; }
    float Magnet() const { return OrigToDesign(mMagnet); }
    void SetMagnet(float Value);
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);

    // Unchanged unless Enable is set.
    TFloatPoint Align(const TFloatPoint &Point) const;
    // Corner 1..9 is the handle (5 a move); other numbers leave Rect unchanged.
    TFloatRect Align(const TFloatRect &Rect, int32_t Corner, bool Prop) const;
    void UpdateOffset();

    void Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag) override;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    void ChangeVisible(bool New, bool Old) override;
    void ChangeEnable(bool New, bool Old) override;
    virtual void ChangeCenter(bool New, bool Old);
    virtual void ChangeSize(TFloatPoint New, TFloatPoint Old);
    virtual void ChangeMagnet(float New, float Old);
    virtual void ChangeTransparent(float New, float Old);

    bool mCenter = true;
    TFloatPoint mSize{100, 100};
    TFloatPoint mOffset{0, 0};
    float mMagnet = 10;
    float mTransparent = 0.6f;
};

class TVyqGridAngle : public TVyqGraphic
{
    VYQ_CLASS(TVyqGridAngle)
public:
    float Step() const { return mStep; }
    void SetStep(float Value);
    float Noise() const { return mNoise; }
    void SetNoise(float Value);

    // The first multiple of Step within Noise of Value; Value when none is.
    float Align(float Value) const;

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeStep(float New, float Old);
    virtual void ChangeNoise(float New, float Old);

    float mStep = 90;
    float mNoise = 5;
};

void RegisterVyqGridClasses();
