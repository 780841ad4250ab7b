#pragma once
// Layers whose content is a bitmap of their own: rendered upright at the layer's size, filtered,
// given its effects and warped onto the rotated corners (TVyqLayerBitmap); and the layers that
// show a picture, GIF, sticker or video frame (TVyqLayerImage and its two named kinds).
#include "src/graphics/VyqLayer.h"

class TVyqImage;

class TVyqLayerBitmap : public TVyqLayer
{
    VYQ_CLASS(TVyqLayerBitmap)
public:
    bool Prop() const { return mProp; }
    void SetProp(bool Value);
    // The upright content: a picture its updates left owed is drawn first.
    TBitmap32 *Bitmap() const;

    void Paint(TBitmap32 *Buffer, TVyqPaintFlag Flag) override;
    // The body answers the move cursor while the layer is edited; a handle answers its cursor
    // turned with the layer.
    TCursor HitTest(const TFloatPoint &Point, TVyqHitTestFlag Flag) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, const TFloatPoint &Point) override;
    void MouseMove(TShiftState Shift, const TFloatPoint &Point) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void DoUpdate() override;
    // Draws the content into mBitmap, already sized and cleared; both rectangles relative to the
    // Location's top-left.
    virtual void RenderBitmap(const TFloatRect &Location, const TFloatRect &Client);
    virtual void ChangeProp(bool New, bool Old);
    // Filters and effects on the content, then the warp into the buffer.
    void FinishContent(const TFloatRect &Client);
    void WarpContent();
    void RenderPending() override;
    // Draws the content anew (Content) or only warps the one there is.
    void Render(bool Content);
    // The part of RenderBitmap that changes the layer rather than its pixels, for an update whose
    // drawing waits; Client as RenderBitmap has it.
    virtual void AdaptContent(const TFloatRect &Client) { (void)Client; }

    std::unique_ptr<TBitmap32> mBitmap;
    std::unique_ptr<TBitmap32> mTempBitmap;
    std::unique_ptr<TBitmap32> mTempBitmap2;
    TFloatPoint mProps{0, 0};
    bool mPropSwap = false;
    bool mProp = false;
    float mTempAngle = 0;
    // What updates left owed: the warp into the buffer, and whether the content too.
    bool mWarpPending = false;
    bool mContentPending = false;
};

class TVyqLayerImage : public TVyqLayerBitmap
{
    VYQ_CLASS(TVyqLayerImage)
public:
    TVyqImage *Image() const { return mImage; }
    bool FlipX() const { return mFlipX; }
    void SetFlipX(bool Value);
    bool FlipY() const { return mFlipY; }
    void SetFlipY(bool Value);
    bool Sticker() const { return mSticker; }
    void SetSticker(bool Value) { mSticker = Value; }

    // A still preview of an animated GIF (its sticker picture or first frame); false for a still
    // image (Bmp untouched) or when no preview could be had.
    bool GetPreviewGifBitmap(TBitmap32 &Bmp);
    // The image's change callback: a fast re-render outside the update machinery.
    void ImageChanged(TObject *Sender);

    void LoadNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;
    void SaveNoteProp(TVyqXmlNote *Note, TVyqPacked *Pack) override;

protected:
    void SetupObject() override;
    void CleanupObject() override;
    const TVyqPropTable *PropTable() const override;
    void AssignProps(TVyqObject *From, TVyqObject *Target) override;
    void DoUpdate() override;
    void RenderBitmap(const TFloatRect &Location, const TFloatRect &Client) override;
    void ChangeProp(bool New, bool Old) override;
    virtual void ChangeFlipX(bool New, bool Old);
    virtual void ChangeFlipY(bool New, bool Old);

    TVyqImage *mImage = nullptr;
    bool mFlipX = false;
    bool mFlipY = false;
    bool mSticker = false;
};

class TVyqLayerLogo : public TVyqLayerImage
{
    VYQ_CLASS(TVyqLayerLogo)
};

class TVyqLayerPicture : public TVyqLayerImage
{
    VYQ_CLASS(TVyqLayerPicture)
};
