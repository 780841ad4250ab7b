#pragma once
// Small picture controls of the skinned look: a panel background of three pieces, a picture
// control that can show another picture control's picture, and a shape with explicit corner size
// and optional anti-aliased corners.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

#include <cstdint>

// A background of a left, a middle and a right piece.
class TImagePanel : public TPaintBox
{
public:
    explicit TImagePanel(TComponent *AOwner);
    ~TImagePanel() override;

    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value) { FStretch = Value; }
    // Wins over Stretch: the ends are stretched, the middle keeps its size in the centre.
    bool NotStretchCenter() const { return FNotStretchCenter; }
    void SetNotStretchCenter(bool Value) { FNotStretchCenter = Value; }
    TPicture &BackgroundL() { return FBackgroundL; }
    void SetBackgroundL(const TPicture &Value) { FBackgroundL.Assign(Value); }
    TPicture &BackgroundC() { return FBackgroundC; }
    void SetBackgroundC(const TPicture &Value) { FBackgroundC.Assign(Value); }
    TPicture &BackgroundR() { return FBackgroundR; }
    void SetBackgroundR(const TPicture &Value) { FBackgroundR.Assign(Value); }

protected:
    void Paint() override;

private:
    bool FStretch = false;
    bool FNotStretchCenter = false;
    TPicture FBackgroundL, FBackgroundC, FBackgroundR;
};

// A picture with stretching, proportional fitting and centring; shows the picture of Image
// instead of its own when Image is set.
class TImageExt : public TGraphicControl
{
public:
    explicit TImageExt(TComponent *AOwner);
    ~TImageExt() override;

    TPicture &Picture() { return FPicture; }
    // Copies the picture.
    void SetPicture(const TPicture &Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool IncrementalDisplay() const { return FIncrementalDisplay; }
    void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
    // The control takes the size of its own picture when that changes.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Not owned; forgotten when that control is freed.
    TImage *Image() const { return FImage; }
    void SetImage(TImage *Value);

    // Where the shown picture lands in the client area.
    TRect DestRect() const;

protected:
    void Paint() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    // Runs after the own picture or a display property changed.
    void PictureChanged();

private:
    TPicture FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FIncrementalDisplay = false;
    bool FTransparent = false;
    bool FDrawing = false;
    bool FProportional = false;
    bool FAutoSize = false;
    TImage *FImage = nullptr;
};

// One picture of an image list, chosen by index.
class TImageView : public TGraphicControl
{
public:
    explicit TImageView(TComponent *AOwner);
    ~TImageView() override;

    int32_t ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int32_t Value);
    // Not owned; the view takes the list's picture size and forgets a list that is freed.
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *Value);

protected:
    void Paint() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TChangeLink FImageChangeLink;
    int32_t FImageIndex = -1;
    TCustomImageList *FImages = nullptr;
};

// A shape with an explicit corner size (0 or less: a quarter of the shorter side) and, for
// rounded rectangles, optional anti-aliased corners.
class TWZShape : public TShape
{
public:
    explicit TWZShape(TComponent *AOwner);
    ~TWZShape() override;

    int32_t RoundSize() const { return FRoundSize; }
    void SetRoundSize(int32_t Value);
    bool SmoothAngle() const { return FSmoothAngle; }
    void SetSmoothAngle(bool Value);

protected:
    void PaintWindow(QPainter &Painter) override;

private:
    int32_t FRoundSize = -1;
    bool FSmoothAngle = false;
};
