#include "platform/vcl/Buttons.h"

TSpeedButton::TSpeedButton(TComponent *AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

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
            if (b->FDown) {
                b->FDown = false;
                b->Invalidate();
            }
        });
    Invalidate();
}

void TSpeedButton::SetGroupIndex(int32_t Value)
{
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

void TSpeedButton::Click()
{
    if (!Enabled())
        return;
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
    canvas.Brush().Color = ColorToRGB(sunken ? cl3DLight : Color());
    canvas.FillRect(r);
    if (!FFlat || FHot || sunken) {
        // Raised or sunken one-pixel frame.
        const TColor topLeft = ColorToRGB(sunken ? clBtnShadow : clBtnHighlight);
        const TColor bottomRight = ColorToRGB(sunken ? clBtnHighlight : clBtnShadow);
        canvas.Brush().Color = topLeft;
        canvas.FillRect(Rect(r.Left, r.Top, r.Right, r.Top + 1));
        canvas.FillRect(Rect(r.Left, r.Top, r.Left + 1, r.Bottom));
        canvas.Brush().Color = bottomRight;
        canvas.FillRect(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
        canvas.FillRect(Rect(r.Right - 1, r.Top, r.Right, r.Bottom));
    }
    if (!Caption().isEmpty()) {
        canvas.Font() = Font();
        canvas.Font().Color = ColorToRGB(Enabled() ? Font().Color : clGrayText);
        canvas.Brush().Style = bsClear;
        const TSize extent = canvas.TextExtent(Caption());
        const int32_t shift = sunken ? 1 : 0;
        canvas.TextRect(r, (r.Width() - extent.cx) / 2 + shift, (r.Height() - extent.cy) / 2 + shift,
                        Caption());
    }
    TGraphicControl::Paint();
}
