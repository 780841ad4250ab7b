/*
 * Builds a small popup window, fades it in by raising its alpha on one timer, and closes it on a
 * second timer or on Escape. ShowAbove places it and starts both timers. FormClose is where
 * closing comes together: it stops the timers, fades the window out if FAnimClose is set, and then
 * hands over to the subclass through Closed. ShowAbove clears that flag, so a popup shown again
 * starts without the last closing's choice.
 */
#include "src/cutting/FadePopupForm.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Regions.h"

#include <QPainterPath>

// DialogShow is only ever switched on here, so a call with false leaves it as it was. Without a
// default skin manager the call does nothing.
void SetPopupAnimations(bool On)
{
    if (TsSkinManager *Skin = TsSkinManager::DefaultManager()) {
        Skin->AnimEffects.FormShow.Active = On;
        Skin->AnimEffects.FormHide.Active = On;
        if (On)
            Skin->AnimEffects.DialogShow.Active = true;
    }
}

TFadePopupForm::TFadePopupForm(TComponent *AOwner, const QString &Name, TColor Color) : TForm(AOwner)
{
    SetName(Name);
    SetBorderStyle(bsNone);
    SetClientWidth(42);
    SetClientHeight(90);
    SetColor(Color);
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);

    TimerShow = new TTimer(this);
    TimerShow->SetName(QStringLiteral("TimerShow"));
    TimerShow->SetEnabled(false);
    TimerShow->SetInterval(5);
    TimerShow->SetOnTimer([this](TObject *Sender) { TimerShowTimer(Sender); });
    TimerClose = new TTimer(this);
    TimerClose->SetName(QStringLiteral("TimerClose"));
    TimerClose->SetEnabled(false);
    TimerClose->SetInterval(10000);
    TimerClose->SetOnTimer([this](TObject *Sender) { TimerCloseTimer(Sender); });

    SetKeyPreview(true);
    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    OnDeactivate = [this](TObject *Sender) { FormDeactivate(Sender); };
    // The region is cut for one size, so it is made again on show in case the size changed after
    // construction.
    OnShow = [this](TObject *) { ApplyRoundRegion(); };
    ApplyRoundRegion();
}

void TFadePopupForm::ApplyRoundRegion()
{
    QPainterPath Path;
    Path.addRoundedRect(QRectF(0, 0, Width(), Height()), 2.5, 2.5);
    HRGN Region = CreateRectRgn(0, 0, Width(), Height());
    Region->Region = QRegion(Path.toFillPolygon().toPolygon());
    // Once SetWindowRgn succeeds the system owns the region, so it is deleted only on failure.
    if (SetWindowRgn(Handle(), Region, true) == 0)
        DeleteObject(Region);
}

void TFadePopupForm::RestartTimerClose()
{
    TimerClose->SetEnabled(false);
    TimerClose->SetEnabled(true);
}

void TFadePopupForm::ShowAbove(int32_t X, int32_t Y)
{
    SetLeft(X - Width() / 2);
    SetTop(Y - Height());
    FAnimClose = false;
    RestartTimerClose();
    // A popup already on screen keeps its current alpha; going on would restart the fade from
    // zero.
    if (Visible())
        return;
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);
    Show();
    TimerShow->SetEnabled(true);
}

bool TFadePopupForm::OwnsHandle(HWND Handle) const
{
    if (!Visible())
        return false;
    if (Handle == this->Handle())
        return true;
    for (int32_t I = 0; I < ControlCount(); ++I)
        if (auto *W = dynamic_cast<TWinControl *>(Controls(I)); W && W->Handle() == Handle)
            return true;
    return false;
}

void TFadePopupForm::TimerShowTimer(TObject *)
{
    const int32_t Value = AlphaBlendValue();
    // The limit keeps the sum within a byte: 244 would give 254. Starting from 0 the steps run 10,
    // 20 up to 250, then 254, then 255, where the timer stops.
    if (Value < 245) {
        SetAlphaBlendValue(uint8_t(Value + 10));
        return;
    }
    if (Value < 254) {
        SetAlphaBlendValue(254);
        return;
    }
    SetAlphaBlendValue(255);
    TimerShow->SetEnabled(false);
    try {
        SetFocus();
    } catch (...) {
        LogSwallowedException("TFadePopupForm.TimerShowTimer");
    }
}

bool TFadePopupForm::KeyDown(uint16_t &Key, TShiftState Shift)
{
    if (Key == VK_ESCAPE && Visible()) {
        // Zeroing the key marks it as handled.
        Key = 0;
        TimerClose->SetEnabled(false);
        Close();
        return true;
    }
    return TForm::KeyDown(Key, Shift);
}

void TFadePopupForm::TimerCloseTimer(TObject *)
{
    TimerClose->SetEnabled(false);
    FAnimClose = true;
    Close();
}

void TFadePopupForm::FormClose(TObject *, TCloseAction &)
{
    SetPopupAnimations(false);
    TimerShow->SetEnabled(false);
    TimerClose->SetEnabled(false);
    if (FAnimClose) {
        SetAlphaBlend(false);
        AnimateWindow(Handle(), 1000, AW_BLEND | AW_HIDE);
    }
    // AnimateWindow returns only when its one-second blend is over, so the subclass is called
    // after the popup has gone from view.
    Closed();
}

void TFadePopupForm::FormDeactivate(TObject *)
{
    // Losing the activation during the fade-in is the popup's own doing (it takes the focus last).
    if (TimerShow->Enabled())
        return;
    FAnimClose = true;
    TimerClose->SetEnabled(false);
}
