#pragma once
// The base of the layers on a document's pages: the rendered, rotated buffer that painting copies
// onto the page, the layer's filters and effects, its identity and transparency, hit testing of
// its pixels, the drag state of mouse editing and the in/out animation painting draws.
#include "platform/gr32/GR32.h"
#include "src/graphics/VyqGraphicEx.h"

#include <cstdint>
#include <memory>

class TBitmap32;
class TVyqView;
class TVyqFilterCollection;
class TVyqEffectCollection;

enum TVyqLayerDragMode : uint8_t { ldm_None, ldm_Transform, ldm_MultyTransform, ldm_Polygon, ldm_HitTest };

enum TVyqLayerAnimation : uint8_t {
    laNone,
    laRollInLeft,
    laRollInRight,
    laRollOutLeft,
    laRollOutRight,
    laRollInTop,
    laRollInBottom,
    laRollOutTop,
    laRollOutBottom,
    laRunLineLeftToRight,
    laRunLineRightToLeft,
    laRunLineTopToBottom,
    laRunLineBottomToTop,
    laZoomIn,
    laZoomOut,
    laCharByCharIn,
    laDrawLeftToRight,
    laDrawRightToLeft,
    laDrawTopToBottom,
    laDrawBottomToTop,
    laDrawFromCenter,
    laRollFromLeft,
    laRollFromRight,
    laRollHorizFromCenter,
    laRollFromBottom,
    laRollFromTop,
    laRollVertFromCenter,
    laMoveFromCornerLT,
    laMoveFromCornerRT,
    laMoveFromCornerLB,
    laMoveFromCornerRB,
    laRunLineFromCornerLT,
    laRunLineFromCornerLB,
    laRunLineFromCornerRT,
    laRunLineFromCornerRB,
    laEraseLeftToRight,
    laEraseRightToLeft,
    laEraseTopToBottom,
    laEraseBottomToTop,
    laEraseToCenter,
    laStretchLeftToRight,
    laStretchRightToLeft,
    laStretchTopToBottom,
    laStretchBottomToTop,
    laStretchFromCenter,
    laCompressLeftToRight,
    laCompressRightToLeft,
    laCompressTopToBottom,
    laCompressBottomToTop,
    laCompressToCenter,
    laRollUpFromLeft,
    laRollUpFromRight,
    laRollUpHorizToCenter,
    laRollUpFromTop,
    laRollUpFromBottom,
    laRollUpVertToCenter,
    laMoveToCornerLT,
    laMoveToCornerRT,
    laMoveToCornerLB,
    laMoveToCornerRB
};

// Releases a host's user-data block; a layer frees its block with it.
using TVyqUserDataFree = void (*)(void *Data);

class TVyqLayer : public TVyqGraphic3
{
    VYQ_CLASS(TVyqLayer)
public:
    // Set, the setter stores Transparent without an undo note and without an update.
    bool FastChangeTransparent = false;

    TVyqView *View() const { return mView; }
    void SetView(TVyqView *Value) { mView = Value; }
    // The page: the owner of the layer collection the layer lies in.
    TVyqGraphic2 *Page() const { return mPage; }
    void SetPage(TVyqGraphic2 *Value) { mPage = Value; }
    TVyqFilterCollection *Filters() const { return mFilters; }
    TVyqEffectCollection *Effects() const { return mEffects; }
    // The drawn layer: a picture its updates left owed is drawn first.
    TBitmap32 *Buffer() const;
    TBitmap32 *TempBuffer() const { return mTempBuffer.get(); }
    float Transparent() const { return mTransparent; }
    void SetTransparent(float Value);
    int64_t ID() const { return mID; }
    void SetID(int64_t Value) { mID = Value; }
    bool HitAlpha() const { return mHitAlpha; }
    void SetHitAlpha(bool Value) { mHitAlpha = Value; }
    int32_t HitAlphaSize() const { return mHitAlphaSize; }
    void SetHitAlphaSize(int32_t Value) { mHitAlphaSize = Value; }
    bool Drag() const { return mDrag; }
    void SetDrag(bool Value) { mDrag = Value; }
    TVyqLayerDragMode DragMode() const { return mDragMode; }
    void SetDragMode(TVyqLayerDragMode Value) { mDragMode = Value; }
    TFloatPoint DragMouse() const { return mDragMouse; }
    void SetDragMouse(const TFloatPoint &Value) { mDragMouse = Value; }
    int32_t DragCorner() const { return mDragCorner; }
    void SetDragCorner(int32_t Value) { mDragCorner = Value; }
    TFloatRect TempPosition() const { return mTempPosition; }
    void SetTempPosition(const TFloatRect &Value) { mTempPosition = Value; }
    TVyqLayerAnimation LayerAnimation() const { return mLayerAnimation; }
    void SetLayerAnimation(TVyqLayerAnimation Value);
    float ProgressAnimation() const { return mProgressAnimation; }
    void SetProgressAnimation(float Value) { mProgressAnimation = Value; }
    void *UserData() const { return mUserData; }
    // The block is the host's; Free releases it with the layer (none: it is left alone).
    void SetUserData(void *Value, TVyqUserDataFree Free = nullptr)
    {
        mUserData = Value;
        mUserDataFree = Free;
    }

    // Pixel tests of the buffer; the argument in view coordinates.
    bool BufferHitTest(const TFloatPoint &Point) const;
    bool BufferHitTest(const TFloatRect &Rect) const;

    // W and H are fractions of the page's width and height.
    virtual void DefaultLocation(float W, float H);

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SetViewport(const TFloatPoint &Shift, const TFloatPoint &Scale) override;
    void GetViewport(TFloatPoint &Shift, TFloatPoint &Scale) const override;
    TCursor HitTest(const TFloatPoint &Point, TVyqHitTestFlag Flag) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    // A click on the layer selects it; with Shift it joins or leaves the selection.
    void MouseClick(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseMove(TShiftState Shift, const TFloatPoint &Point) override;
    void Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag) override;

protected:
    // The cursor of view corner Index; -1 without a view.
    TCursor CornerCursor(int32_t Index) const;
    // The first handle (1..10, view corner i + 1 at corner point i) under the screen point; 0 for
    // none. Handles are sized in screen pixels, so the test is made on the screen.
    int32_t CornerUnder(const TFloatPoint &Screen) const;
    // The edges between corner points 0, 2, 8 and 6 in the stroke colours of view corners 2, 6, 8, 4.
    void PaintFrame(TBitmap32 *Buffer) const;
    void SetupObject() override;
    void CleanupObject() override;
    void DetachOwner() override;
    void ChangeVisible(bool New, bool Old) override;
    // The selected layers of the view that move together.
    QList<TVyqLayer *> SelectedLayers() const;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    virtual void ChangeTransparent(float New, float Old);
    virtual void ChangeLayerAnimation(TVyqLayerAnimation New, TVyqLayerAnimation Old);
    // The page border the viewport skips; zero without a page or with its border off.
    TFloatRect PageBorder() const;
    // Draws the animation of mLayerAnimation at mProgressAnimation; S is the buffer's place on the
    // target.
    void PaintAnimated(TBitmap32 *Target, const TFloatRect &S);
    void PaintRoll(TBitmap32 *Target, const TRect &D, float W, float H, float Share);
    // Renders the first characters of a text layer anew into the buffer; false for other layers.
    virtual bool RenderCharByChar(float Progress) { return (void)Progress, false; }
    // Draws the picture that updates left owed. A layer whose document loads owes its picture
    // until it is painted onto a target or its pixels are asked for, so that the load and the
    // changes after it draw each layer once, when shown.
    virtual void RenderPending() {}

    TVyqView *mView = nullptr;
    TVyqGraphic2 *mPage = nullptr;
    std::unique_ptr<TBitmap32> mBuffer;
    std::unique_ptr<TBitmap32> mTempBuffer;
    float mTransparent = 0;
    int64_t mID = -1;
    TVyqFilterCollection *mFilters = nullptr;
    TVyqEffectCollection *mEffects = nullptr;
    bool mHitAlpha = true;
    int32_t mHitAlphaSize = 5;
    bool mDrag = false;
    TVyqLayerDragMode mDragMode = ldm_None;
    TFloatPoint mDragMouse{0, 0};
    int32_t mDragCorner = 0;
    TFloatRect mTempPosition{0, 0, 0, 0};
    TVyqLayerAnimation mLayerAnimation = laNone;
    float mProgressAnimation = 1.0f;
    void *mUserData = nullptr;
    TVyqUserDataFree mUserDataFree = nullptr;
    // Set while a print update runs: it draws at once, leaving what is owed to the screen alone.
    bool mDrawNow = false;
};

// Darken rows (columns) of a band like the surface of a cylinder seen from the side.
void ShadeBandRows(TBitmap32 *Bitmap, int32_t Amount, int32_t Count);
void ShadeBandColumns(TBitmap32 *Bitmap, int32_t Amount, int32_t First, int32_t Count);

void RegisterVyqLayerClasses();
