#pragma once
// The two picture fills: a texture tiles its picture at a scale of the covering size, a picture
// is stretched, centred or made to cover the buffer.
#include "src/graphics/VyqImage.h"

class TVyqTexture : public TVyqImage
{
    VYQ_CLASS(TVyqTexture)
public:
    float Scale() const { return mScale; }
    void SetScale(float Value);

    // Tiles the picture over the whole of Buffer from its top-left corner.
    virtual void Draw(TBitmap32 *Buffer);

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeScale(float New, float Old);

    float mScale = 0.1f;
};

class TVyqPicture : public TVyqImage
{
    VYQ_CLASS(TVyqPicture)
public:
    TVyqPictureMode Mode() const { return mMode; }
    void SetMode(TVyqPictureMode Value);

    // The rectangle the picture is drawn into for a buffer of that size; empty for no picture.
    TRect TargetRect(int32_t BufferWidth, int32_t BufferHeight, int32_t PictureWidth,
                     int32_t PictureHeight) const;
    virtual void Draw(TBitmap32 *Buffer);

protected:
    void SetupObject() override;
    const TVyqPropTable *PropTable() const override;
    virtual void ChangeMode(TVyqPictureMode New, TVyqPictureMode Old);

    TVyqPictureMode mMode = pm_Stretch;
};

void RegisterVyqTextureClasses();
