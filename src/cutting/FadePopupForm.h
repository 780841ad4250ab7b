#pragma once
// A small borderless rounded popup that fades in above a point, takes the focus once shown and fades
// out after ten seconds without use or when it loses the activation. The volume popups derive from it.
#include "platform/vcl/Forms.h"

#include <cstdint>

class TTimer;

class TFadePopupForm : public TForm
{
public:
    TFadePopupForm(TComponent *AOwner, const QString &Name, TColor Color);
    TFadePopupForm(const TFadePopupForm &) = delete;
    TFadePopupForm &operator=(const TFadePopupForm &) = delete;

    // Whether Handle is the shown popup's window or one of its direct windowed children.
    bool OwnsHandle(HWND Handle) const;
    bool AnimClose() const { return FAnimClose; }
    // Escape closes the popup at once, as a click elsewhere would, whichever of its controls has the
    // focus.
    bool KeyDown(uint16_t &Key, TShiftState Shift) override;
    void TimerCloseTimer(TObject *Sender);

    TTimer *TimerShow = nullptr;
    TTimer *TimerClose = nullptr;

protected:
    // Shows the popup with its bottom centre at (X, Y); a shown popup only moves and restarts its timer.
    void ShowAbove(int32_t X, int32_t Y);
    void RestartTimerClose();
    // The subclass's part of closing, after the fade-out: report or write back.
    virtual void Closed() = 0;

private:
    void ApplyRoundRegion();
    void TimerShowTimer(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void FormDeactivate(TObject *Sender);

    bool FAnimClose = false;
};

// Turns the skin's form show and hide animations on while a popup opens, off when it closes.
void SetPopupAnimations(bool On);
