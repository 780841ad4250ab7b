#pragma once
// The crop frame of a page: a rectangle that marks the part of the page to keep. In crop mode it
// darkens the outside, outlines the rectangle and shows handles; a drag moves or resizes it,
// optionally keeping its proportions, with edges snapped to the page grid.
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqLayer.h"

#include <memory>

class TBitmap32;
class TVyqFilterCollection;
class TVyqEffectCollection;

class TVyqCropLayer : public TVyqGraphic3
{
    VYQ_CLASS(TVyqCropLayer)
public:
    TVyqCropLayer();
    ~TVyqCropLayer() override;

    TVyqObject *View() const { return mView; }
    TVyqObject *Page() const { return mPage; }
    TBitmap32 *Buffer() const { return mBuffer.get(); }
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);
    TVyqFilterCollection *Filters() const { return mFilters; }
    TVyqEffectCollection *Effects() const { return mEffects; }
    bool HitAlpha() const { return mHitAlpha; }
    void SetHitAlpha(bool Value) { mHitAlpha = Value; }
    int32_t HitAlphaSize() const { return mHitAlphaSize; }
    void SetHitAlphaSize(int32_t Value) { mHitAlphaSize = Value; }
    bool Drag() const { return mDrag; }
    TVyqLayerDragMode DragMode() const { return mDragMode; }
    TFloatPoint DragMouse() const { return mDragMouse; }
    int32_t DragCorner() const { return mDragCorner; }
    bool CropMode() const { return mCropMode; }
    void SetCropMode(bool Value);
    TColor32 StrokeColor() const { return mStrokeColor; }
    void SetStrokeColor(TColor32 Value) { mStrokeColor = Value; }
    bool Prop() const { return mProp; }
    void SetProp(bool Value);

    virtual void DefaultLocation(float W, float H);

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SetViewport(const TFloatPoint &Shift, const TFloatPoint &Scale) override;
    void GetViewport(TFloatPoint &Shift, TFloatPoint &Scale) const override;
    TCursor HitTest(const TFloatPoint &Point, TVyqHitTestFlag Flag) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseClick(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseMove(TShiftState Shift, const TFloatPoint &Point) override;
    void Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    void DetachOwner() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void ChangeVisible(bool New, bool Old) override;
    virtual void ChangeTransparent(float New, float Old);
    virtual void ChangeCropMode(bool New, bool Old);

    TVyqObject *mView = nullptr;
    TVyqObject *mPage = nullptr;
    std::unique_ptr<TBitmap32> mBuffer;
    std::unique_ptr<TBitmap32> mTempBuffer;
    float mTransparent = 0;
    TVyqFilterCollection *mFilters = nullptr;
    TVyqEffectCollection *mEffects = nullptr;
    bool mHitAlpha = true;
    int32_t mHitAlphaSize = 5;
    bool mDrag = false;
    TVyqLayerDragMode mDragMode = ldm_Transform;
    TFloatPoint mDragMouse{0, 0};
    int32_t mDragCorner = 5;
    TFloatRect mTempPosition{0, 0, 0, 0};
    bool mCropMode = false;
    TColor32 mStrokeColor = 0xFF007F00;
    TFloatPoint mProps{1, 1};
    bool mProp = false;
    bool mPropSwap = false;
};
