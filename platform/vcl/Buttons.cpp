/*
 * Implements a push button that paints itself and can stay down as one of a group. The group has
 * no object of its own: ForGroup finds the members among the parent's controls each time, and the
 * setters keep their down and AllowAllUp states in step. Mouse handlers only set the pressed and
 * hot flags and ask for a repaint, while Click changes the group state. Paint reads all these
 * flags to choose background and frame, then PaintContent places picture and caption.
 */
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DoublePressClicks.h"

#include "platform/vcl/ImgList.h"

TSpeedButton::TSpeedButton(TComponent *AOwner) : TGraphicControl(AOwner)
{
    MarkClicksOnDoublePress(FWidget);
    SetBounds(Left(), Top(), 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

// Calls Fn for the other members of the group, never for this button. Without a parent or with
// group 0 there are none.
template <typename F> void TSpeedButton::ForGroup(F Fn)
{
    TWinControl *parent = Parent();
    if (!parent || FGroupIndex == 0)
        return;
    for (int32_t i = 0; i < parent->ControlCount(); ++i)
        if (auto *b = dynamic_cast<TSpeedButton *>(parent->Controls(i));
            b && b != this && b->FGroupIndex == FGroupIndex)
            Fn(b);
}

void TSpeedButton::SetDown(bool Value)
{
    // A button outside any group cannot stay down.
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    // The down button of a group without AllowAllUp comes up only when another goes down.
    if (FDown && !FAllowAllUp)
        return;
    FDown = Value;
    if (Value)
        ForGroup([](TSpeedButton *b) {
            // The flag is cleared directly, since SetDown(false) would refuse on a group without
            // AllowAllUp.
            if (b->FDown) {
                b->FDown = false;
                b->Invalidate();
            }
        });
    Invalidate();
}

void TSpeedButton::SetGroupIndex(int32_t Value)
{
    // Must be stored before ForGroup runs, which looks for buttons with this value.
    FGroupIndex = Value;
    if (Value == 0) {
        FDown = false;
        Invalidate();
        return;
    }
    // Joining a group: take its AllowAllUp and keep one button down at most.
    bool otherDown = false;
    ForGroup([&](TSpeedButton *b) {
        FAllowAllUp = b->FAllowAllUp;
        otherDown = otherDown || b->FDown;
    });
    // When both are down the newcomer comes up and the group keeps its choice.
    if (otherDown && FDown) {
        FDown = false;
        Invalidate();
    }
}

void TSpeedButton::SetAllowAllUp(bool Value)
{
    FAllowAllUp = Value;
    ForGroup([Value](TSpeedButton *b) { b->FAllowAllUp = Value; });
}

void TSpeedButton::SetFlat(bool Value)
{
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool Value)
{
    FTransparent = Value;
    Invalidate();
}

void TSpeedButton::Click()
{
    if (!Enabled())
        return;
    // The state changes before the inherited Click, so OnClick reads the new Down. Clicking the
    // down button of a group without AllowAllUp changes nothing but still counts as a click.
    if (FGroupIndex != 0) {
        if (!FDown)
            SetDown(true);
        else if (FAllowAllUp)
            SetDown(false);
    }
    TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    if (Button == mbLeft && Enabled()) {
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)
{
    // Tests FPressed and not Enabled, so a button disabled while held still comes up on release.
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::MouseEnter()
{
    FHot = true;
    Invalidate();
    TGraphicControl::MouseEnter();
}

void TSpeedButton::MouseLeave()
{
    FHot = false;
    Invalidate();
    TGraphicControl::MouseLeave();
}

void TSpeedButton::Paint()
{
    TCanvas &canvas = *Canvas();
    const TRect r = ClientRect();
    const bool sunken = FDown || FPressed;
    canvas.Brush().Style = bsSolid;
    if (!FTransparent) {
        canvas.Brush().Color = ColorToRGB(sunken ? cl3DLight : Color());
        canvas.FillRect(r);
    }
    // A flat button shows its frame only while hot or sunken.
    if (!FFlat || FHot || sunken) {
        // Raised or sunken one-pixel frame.
        const TColor topLeft = ColorToRGB(sunken ? clBtnShadow : clBtnHighlight);
        const TColor bottomRight = ColorToRGB(sunken ? clBtnHighlight : clBtnShadow);
        canvas.Brush().Color = topLeft;
        canvas.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
        canvas.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
        // Drawn second, so the corner pixels at top right and bottom left take this colour.
        canvas.Brush().Color = bottomRight;
        canvas.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
        canvas.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
    }
    PaintContent(r, sunken);
    TGraphicControl::Paint();
}

void TSpeedButton::PaintContent(const TRect &R, bool Sunken)
{
    TCanvas &canvas = *Canvas();
    const int32_t shift = Sunken ? 1 : 0;
    // An index outside the list counts as no picture, and the layout then reserves no room for it.
    const bool glyph = FImages && FImageIndex >= 0 && FImageIndex < FImages->Count();
    TSize text{0, 0};
    if (!Caption().isEmpty()) {
        // The font must be set before TextExtent, which measures with the canvas's font.
        canvas.Font() = Font();
        text = canvas.TextExtent(Caption());
    }
    const int32_t gw = glyph ? FImages->Width() : 0, gh = glyph ? FImages->Height() : 0;
    // The gap is there only when it separates a picture from a text.
    const int32_t gap = glyph && text.cx > 0 ? 4 : 0;
    const bool across = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    // The picture and the text as one block, centred.
    const int32_t bw = across ? gw + gap + text.cx : std::max(gw, text.cx);
    const int32_t bh = across ? std::max(gh, text.cy) : gh + gap + text.cy;
    // Example: a 16x16 picture and a 30x13 text side by side in 60x22 give a block of 50x16 at (5,
    // 3). With blGlyphLeft the text starts at x = 5 + 16 + 4 = 25 and y = 3 + (16 - 13) / 2 = 4.
    // When sunken, everything moves by one pixel right and down.
    const int32_t bx = R.Left + (R.Width() - bw) / 2 + shift, by = R.Top + (R.Height() - bh) / 2 + shift;
    int32_t gx = bx, gy = by, tx = bx, ty = by;
    switch (FLayout) {
    case blGlyphLeft:
        gy = by + (bh - gh) / 2;
        tx = bx + gw + gap;
        ty = by + (bh - text.cy) / 2;
        break;
    case blGlyphRight:
        gx = bx + text.cx + gap;
        gy = by + (bh - gh) / 2;
        ty = by + (bh - text.cy) / 2;
        break;
    case blGlyphTop:
        gx = bx + (bw - gw) / 2;
        tx = bx + (bw - text.cx) / 2;
        ty = by + gh + gap;
        break;
    case blGlyphBottom:
        gx = bx + (bw - gw) / 2;
        gy = by + text.cy + gap;
        tx = bx + (bw - text.cx) / 2;
        break;
    }
    if (glyph)
        FImages->Draw(&canvas, gx, gy, FImageIndex, Enabled());
    if (text.cx > 0) {
        canvas.Font().Color = ColorToRGB(Enabled() ? Font().Color : clGrayText);
        // A clear brush keeps the text from painting over the background and picture.
        canvas.Brush().Style = bsClear;
        canvas.TextRect(R, tx, ty, Caption());
    }
}

void TSpeedButton::SetImageIndex(int32_t Value)
{
    FImageIndex = Value;
    Invalidate();
}

void TSpeedButton::SetImages(TCustomImageList *Value)
{
    if (Value == FImages)
        return;
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value) {
        // Asks to be told when the list is destroyed, so that Notification can drop the pointer.
        Value->FreeNotification(this);
        // One link serves all later lists; it repaints the button when the list's pictures change.
        if (!FImageChangeLink) {
            FImageChangeLink = std::make_unique<TChangeLink>();
            FImageChangeLink->OnChange = [this](TObject *) { Invalidate(); };
        }
        Value->RegisterChanges(FImageChangeLink.get());
    } else if (FImageChangeLink && FImageChangeLink->Sender()) {
        FImageChangeLink->Sender()->UnRegisterChanges(FImageChangeLink.get());
    }
    Invalidate();
}

void TSpeedButton::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // The list is going away, and the next paint must not reach it. With FImages null,
    // PaintContent draws the caption alone.
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        Invalidate();
    }
}
