/*
 * Paints a button from separate pictures for its states, with a text and an icon at the right.
 * Mouse handlers and setters only change flags and values and ask for a repaint; StatePicture and
 * PressShift read those flags when painting happens. Paint and Draw both go through PaintButton,
 * the first on the control's own canvas, the second on a given canvas at an offset.
 * TImageButtonExt adds a second text, drawn after the base painting and placed by the same
 * TextRect.
 */
#include "src/foundation/ImageButton.h"
#include "platform/vcl/DoublePressClicks.h"

#include "src/foundation/PictureControlDraw.h"

using picturedraw::DrawPicture;
using picturedraw::HasGraphic;

namespace
{
void UseFont(TCanvas &Canvas, const TFont &Font)
{
    Canvas.Font() = Font;
    // Replaces a system colour by its current RGB value, after the assignment that brings in the
    // font's own colour.
    Canvas.Font().Color = ColorToRGB(Font.Color);
}

bool IsName(const QString &Name, const char *Expected)
{
    return Name.compare(QLatin1String(Expected), Qt::CaseInsensitive) == 0;
}
} // namespace

TImageButton::TImageButton(TComponent *AOwner) : TPaintBox(AOwner)
{
    MarkClicksOnDoublePress(Widget());
    SetBounds(Left(), Top(), picturedraw::Scaled(32), picturedraw::Scaled(32));
}

TImageButton::~TImageButton() = default;

void TImageButton::SetText(const QString &Value)
{
    if (Value == FText)
        return;
    FText = Value;
    // The carriage return alone decides whether the text is measured as a block of lines or as one
    // line.
    FIsMultiTextMode = FText.contains(QChar(u'\r'));
    Invalidate();
}

void TImageButton::SetOffsetTextX(int32_t Value)
{
    if (Value != FOffsetTextX) {
        FOffsetTextX = Value;
        Invalidate();
    }
}

void TImageButton::SetOffsetTextY(int32_t Value)
{
    if (Value != FOffsetTextY) {
        FOffsetTextY = Value;
        Invalidate();
    }
}

void TImageButton::SetDown(bool Value)
{
    if (Value != FDown) {
        FDown = Value;
        Invalidate();
    }
}

void TImageButton::SetShowText(bool Value)
{
    if (Value != FShowText) {
        FShowText = Value;
        Repaint();
    }
}

void TImageButton::SetIconRigth(const TPicture &Value)
{
    FIconRigth.Assign(Value);
}

void TImageButton::SetPicture(TPicture &Target, const TPicture &Value)
{
    picturedraw::CopyPicture(Target, Value, true);
    Invalidate();
}

const TPicture &TImageButton::StatePicture() const
{
    // A held-down button without its own picture for a state shows the released one: without it
    // the button vanishes while down.
    const auto pick = [this](const TPicture &Up, const TPicture &Down) -> const TPicture & {
        // The lambda's reference return type matters: without it a copy would be returned, and
        // StatePicture would hand out a reference to a local that is gone.
        return FDown && HasGraphic(Down) ? Down : Up;
    };
    const TPicture &normal = pick(FNormalImage, FNormalImage2);
    const TPicture &pressed = pick(FDownImage, FDownImage2);
    const TPicture &hover = pick(FMoveImage, FMoveImage2);
    // Not chosen through pick: a held-down disabled button without FDisabledImage2 falls through
    // to the normal picture, not to FDisabledImage.
    const TPicture &disabled = FDown ? FDisabledImage2 : FDisabledImage;
    if (!Enabled() && HasGraphic(disabled))
        return disabled;
    // Nor does a button without a picture of its own for the press or the hover vanish then.
    if (Enabled() && FDowning && HasGraphic(pressed))
        return pressed;
    // Reached while pressed too, when there is no pressed picture, so the hover picture stays on
    // during the press.
    if (Enabled() && FMoving && HasGraphic(hover))
        return hover;
    return normal;
}

int32_t TImageButton::PressShift() const
{
    // Gives 0, 1 or 2 pixels: one for a held-down button and one more during a press if
    // FOffsetTextWithDown is set. The text and the right icon move by it, while the state picture
    // stays in place.
    return (FDown ? 1 : 0) + (FOffsetTextWithDown && FDowning ? 1 : 0);
}

TSize TImageButton::MeasureText(TCanvas &ACanvas, const QString &AText, bool MultiLine)
{
    if (MultiLine)
        return picturedraw::TextBlockExtent(ACanvas, AText);
    return ACanvas.TextExtent(AText);
}

TRect TImageButton::TextRect(const TSize &Size, int32_t OffsetX, int32_t OffsetY) const
{
    // Works in the button's own coordinates and adds the image offsets, so the text follows the
    // picture when that is moved. A centred 40 x 16 text in a 100 x 32 button without offsets
    // starts at 30, 8; held down, it starts at 31, 9.
    const int32_t w = Width(), h = Height();
    int32_t x = 0;
    switch (FAlignImages) {
    case taLeftJustify:
        x = OffsetX + FOffsetImageX;
        break;
    case taRightJustify:
        // The offsets are added for right alignment as well, so a negative one moves the text
        // inward.
        x = w + OffsetX + FOffsetImageX - Size.cx;
        break;
    case taCenter:
        x = (w - Size.cx) / 2 + OffsetX + FOffsetImageX;
        break;
    }
    int32_t y = (h - Size.cy) / 2 + OffsetY + FOffsetImageY;
    x += PressShift();
    y += PressShift();
    return Rect(x, y, x + Size.cx, y + Size.cy);
}

void TImageButton::PaintButton(TCanvas &ACanvas, int32_t OffsX, int32_t OffsY, bool SetFontBeforeText)
{
    const int32_t w = Width(), h = Height();
    // Every state picture is placed with the normal picture's size.
    const int32_t iw = FNormalImage.Width(), ih = FNormalImage.Height();
    int32_t x = 0;
    switch (FAlignImages) {
    case taLeftJustify:
        x = FOffsetImageX;
        break;
    case taRightJustify:
        x = w + FOffsetImageX - iw;
        break;
    case taCenter:
        x = (w - iw) / 2 + FOffsetImageX;
        break;
    }
    const int32_t y = (h - ih) / 2 + FOffsetImageY;

    // The order is the stacking: background, state picture, right icon, then text on top.
    if (HasGraphic(FBackgroundImage))
        DrawPicture(ACanvas, FBackgroundImage, OffsX, OffsY);
    DrawPicture(ACanvas, StatePicture(), OffsX + x, OffsY + y);

    if (FIconRigth.Width() > 0) {
        // Tied to the right edge whatever FAlignImages says; a negative offset brings it inward.
        const int32_t ix = w + FOffsetIconRigthX + FOffsetImageX - FIconRigth.Width() + PressShift();
        const int32_t iy = (h - FIconRigth.Height()) / 2 + FOffsetIconRigthY + FOffsetImageY + PressShift();
        DrawPicture(ACanvas, FIconRigth, OffsX + ix, OffsY + iy);
    }
    // Draw receives a canvas that may carry another font. The text is measured below, so the
    // button's font has to be set before that.
    if (SetFontBeforeText)
        UseFont(ACanvas, Font());
    if (FText.isEmpty() || !FShowText)
        return;
    const TSize size = MeasureText(ACanvas, FText, FIsMultiTextMode);
    TRect r = TextRect(size, FOffsetTextX, FOffsetTextY);
    // TextRect knows nothing of the target position, so the offset of the drawing is added here.
    r.Left += OffsX;
    r.Right += OffsX;
    r.Top += OffsY;
    r.Bottom += OffsY;
    UseFont(ACanvas, Font());
    // Keeps the pictures visible behind the letters.
    ACanvas.Brush().Style = bsClear;
    picturedraw::DrawTextBlock(ACanvas, r, FText, FAlignImages);
}

void TImageButton::Paint()
{
    // The window's own drawing (OnPaint) lies under the pictures.
    TPaintBox::Paint();
    PaintButton(*Canvas(), 0, 0, false);
}

bool TImageButton::SetPropertyText(const QString &Name, const QString &Value)
{
    if (IsName(Name, "Text")) {
        // Goes through SetText so that the multi-line flag and the repaint follow the new value.
        // Names not handled here pass on to the base class.
        SetText(Value);
        return true;
    }
    return TPaintBox::SetPropertyText(Name, Value);
}

bool TImageButton::GetPropertyText(const QString &Name, QString &Value) const
{
    if (IsName(Name, "Text")) {
        Value = FText;
        return true;
    }
    return TPaintBox::GetPropertyText(Name, Value);
}

void TImageButton::Draw(TCanvas &ACanvas, int32_t OffsX, int32_t OffsY)
{
    // Draws the current state, hover and press included, but not what the base class's Paint adds.
    PaintButton(ACanvas, OffsX, OffsY, true);
}

void TImageButton::MouseEnter()
{
    TPaintBox::MouseEnter();
    FMoving = true;
    Invalidate();
}

void TImageButton::MouseLeave()
{
    TPaintBox::MouseLeave();
    // Ends the hover only; FDowning is left to the move, release and click handlers.
    FMoving = false;
    Invalidate();
}

void TImageButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // The right and bottom edges count as inside.
    FDowning = Shift.Contains(ssLeft) && X >= 0 && X <= Width() && Y >= 0 && Y <= Height();
    Invalidate();
    // Called after the flag is set, so handlers run by the base class meet the button in its new
    // state.
    TPaintBox::MouseDown(Button, Shift, X, Y);
}

void TImageButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y)
{
    // With the left button held, dragging off the button drops the pressed look and dragging back
    // restores it. Moves with nothing held change nothing and cause no repaint.
    if (!Shift.Empty()) {
        FDowning = Shift.Contains(ssLeft) && X >= 0 && X <= Width() && Y >= 0 && Y <= Height();
        Invalidate();
    }
    TPaintBox::MouseMove(Shift, X, Y);
}

void TImageButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // Releasing any button ends the press, again before the base class is told.
    FDowning = false;
    Invalidate();
    TPaintBox::MouseUp(Button, Shift, X, Y);
}

void TImageButton::Click()
{
    // Cleared before the base class handles the click, so a repaint during a long click handler
    // does not show the button as pressed.
    FDowning = false;
    TPaintBox::Click();
}

// ---- TImageButtonExt ----

TImageButtonExt::TImageButtonExt(TComponent *AOwner) : TImageButton(AOwner) {}

TImageButtonExt::~TImageButtonExt() = default;

void TImageButtonExt::SetTextHint(const QString &Value)
{
    if (Value == FTextHint)
        return;
    FTextHint = Value;
    // Kept apart from the main text's flag, so one text can have several lines while the other has
    // one.
    FIsMultiTextHintMode = FTextHint.contains(QChar(u'\r'));
    Invalidate();
}

void TImageButtonExt::SetOffsetTextHintX(int32_t Value)
{
    if (Value != FOffsetTextHintX) {
        FOffsetTextHintX = Value;
        Invalidate();
    }
}

void TImageButtonExt::SetOffsetTextHintY(int32_t Value)
{
    if (Value != FOffsetTextHintY) {
        FOffsetTextHintY = Value;
        Invalidate();
    }
}

bool TImageButtonExt::SetPropertyText(const QString &Name, const QString &Value)
{
    // Only the hint is handled here; "Text" is still found by TImageButton.
    if (IsName(Name, "TextHint")) {
        SetTextHint(Value);
        return true;
    }
    return TImageButton::SetPropertyText(Name, Value);
}

bool TImageButtonExt::GetPropertyText(const QString &Name, QString &Value) const
{
    if (IsName(Name, "TextHint")) {
        Value = FTextHint;
        return true;
    }
    return TImageButton::GetPropertyText(Name, Value);
}

void TImageButtonExt::Paint()
{
    // The base painting comes first, so the hint lies over the pictures and the main text.
    TImageButton::Paint();
    if (FTextHint.isEmpty())
        return;
    TCanvas &c = *Canvas();
    // Measured in the main font the base paint left: the windows' offsets are tuned to it.
    const TSize size = MeasureText(c, FTextHint, FIsMultiTextHintMode);
    // Uses the same alignment, image offsets and press shift as the main text, so both move
    // together; only the hint's own offsets set them apart.
    const TRect r = TextRect(size, FOffsetTextHintX, FOffsetTextHintY);
    // Set after measuring, so the hint's font affects the drawing but not the rectangle.
    UseFont(c, FFontTextHint);
    c.Brush().Style = bsClear;
    picturedraw::DrawTextBlock(c, r, FTextHint, AlignImages());
}
