#pragma once
// A button drawn entirely from pictures: a background, four state pictures (a second set while
// Down is latched), an optional icon at the right edge and a caption of one or more lines.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>

class TImageButton : public TPaintBox
{
public:
    explicit TImageButton(TComponent *AOwner);
    ~TImageButton() override;

    TAlignment AlignImages() const { return FAlignImages; }
    void SetAlignImages(TAlignment Value) { FAlignImages = Value; }
    const QString &Text() const { return FText; }
    void SetText(const QString &Value);
    int32_t OffsetTextX() const { return FOffsetTextX; }
    void SetOffsetTextX(int32_t Value);
    int32_t OffsetTextY() const { return FOffsetTextY; }
    void SetOffsetTextY(int32_t Value);
    bool OffsetTextWithDown() const { return FOffsetTextWithDown; }
    void SetOffsetTextWithDown(bool Value) { FOffsetTextWithDown = Value; }
    int32_t OffsetIconRigthX() const { return FOffsetIconRigthX; }
    void SetOffsetIconRigthX(int32_t Value) { FOffsetIconRigthX = Value; }
    int32_t OffsetIconRigthY() const { return FOffsetIconRigthY; }
    void SetOffsetIconRigthY(int32_t Value) { FOffsetIconRigthY = Value; }
    int32_t OffsetImageX() const { return FOffsetImageX; }
    void SetOffsetImageX(int32_t Value) { FOffsetImageX = Value; }
    int32_t OffsetImageY() const { return FOffsetImageY; }
    void SetOffsetImageY(int32_t Value) { FOffsetImageY = Value; }
    bool Moving() const { return FMoving; }
    void SetMoving(bool Value) { FMoving = Value; }
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    // The left button went down over the button and is still held there.
    bool Downing() const { return FDowning; }

    // Each setter copies the picture; the button owns its copies.
    TPicture &IconRigth() { return FIconRigth; }
    void SetIconRigth(const TPicture &Value);
    TPicture &NormalImage() { return FNormalImage; }
    void SetNormalImage(const TPicture &Value) { SetPicture(FNormalImage, Value); }
    TPicture &DownImage() { return FDownImage; }
    void SetDownImage(const TPicture &Value) { SetPicture(FDownImage, Value); }
    TPicture &MoveImage() { return FMoveImage; }
    void SetMoveImage(const TPicture &Value) { SetPicture(FMoveImage, Value); }
    TPicture &DisabledImage() { return FDisabledImage; }
    void SetDisabledImage(const TPicture &Value) { SetPicture(FDisabledImage, Value); }
    TPicture &NormalImage2() { return FNormalImage2; }
    void SetNormalImage2(const TPicture &Value) { SetPicture(FNormalImage2, Value); }
    TPicture &DownImage2() { return FDownImage2; }
    void SetDownImage2(const TPicture &Value) { SetPicture(FDownImage2, Value); }
    TPicture &MoveImage2() { return FMoveImage2; }
    void SetMoveImage2(const TPicture &Value) { SetPicture(FMoveImage2, Value); }
    TPicture &DisabledImage2() { return FDisabledImage2; }
    void SetDisabledImage2(const TPicture &Value) { SetPicture(FDisabledImage2, Value); }
    TPicture &BackgroundImage() { return FBackgroundImage; }
    void SetBackgroundImage(const TPicture &Value) { SetPicture(FBackgroundImage, Value); }

    // The language walk reaches the caption as "Text".
    bool SetPropertyText(const QString &Name, const QString &Value) override;
    bool GetPropertyText(const QString &Name, QString &Value) const override;

    // Paints the button's current look onto another canvas with its corner at (OffsX, OffsY).
    void Draw(TCanvas &ACanvas, int32_t OffsX, int32_t OffsY);

protected:
    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void Click() override;

    // The look without the paint-box base painting; SetFontBeforeText puts the button's font on
    // the canvas before the caption is measured (the Draw path).
    void PaintButton(TCanvas &ACanvas, int32_t OffsX, int32_t OffsY, bool SetFontBeforeText);
    // Where a text of extent Size lands, by AlignImages, the offsets and the pressed shifts.
    TRect TextRect(const TSize &Size, int32_t OffsetX, int32_t OffsetY) const;
    // One pixel for Down, one more for OffsetTextWithDown while pressed.
    int32_t PressShift() const;
    static TSize MeasureText(TCanvas &ACanvas, const QString &AText, bool MultiLine);

    bool FIsMultiTextMode = false;

private:
    void SetPicture(TPicture &Target, const TPicture &Value);
    const TPicture &StatePicture() const;

    TAlignment FAlignImages = taCenter;
    QString FText;
    int32_t FOffsetTextX = 0;
    int32_t FOffsetTextY = 0;
    bool FOffsetTextWithDown = false;
    TPicture FIconRigth;
    int32_t FOffsetIconRigthX = 0;
    int32_t FOffsetIconRigthY = 0;
    bool FMoving = false;
    bool FDowning = false;
    bool FDown = false;
    TPicture FNormalImage, FDownImage, FMoveImage, FDisabledImage;
    TPicture FNormalImage2, FDownImage2, FMoveImage2, FDisabledImage2;
    TPicture FBackgroundImage;
    int32_t FOffsetImageX = 0;
    int32_t FOffsetImageY = 0;
    bool FShowText = true;
};

// An image button with a second, independently placed text in its own font.
class TImageButtonExt : public TImageButton
{
public:
    explicit TImageButtonExt(TComponent *AOwner);
    ~TImageButtonExt() override;

    const QString &TextHint() const { return FTextHint; }
    void SetTextHint(const QString &Value);
    int32_t OffsetTextHintX() const { return FOffsetTextHintX; }
    void SetOffsetTextHintX(int32_t Value);
    int32_t OffsetTextHintY() const { return FOffsetTextHintY; }
    void SetOffsetTextHintY(int32_t Value);
    TFont &FontTextHint() { return FFontTextHint; }
    void SetFontTextHint(const TFont &Value) { FFontTextHint = Value; }

    bool SetPropertyText(const QString &Name, const QString &Value) override;
    bool GetPropertyText(const QString &Name, QString &Value) const override;

protected:
    void Paint() override;

private:
    QString FTextHint;
    int32_t FOffsetTextHintX = 0;
    int32_t FOffsetTextHintY = 0;
    TFont FFontTextHint;
    bool FIsMultiTextHintMode = false;
};
