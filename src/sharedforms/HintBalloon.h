#pragma once
// The first-use hint balloon: a borderless speech bubble with a text and a close button, shaped to
// the bubble, that fades in, closes itself after a while, when it loses the focus after the fade
// or through its button, and fades out unless the button closed it. Each hint derives from it with
// its size, shape, texts and what closing does to its owner window.
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Regions.h"

#include <array>
#include <cstdint>

class TImage32;
class TImageButton;
class TsLabel;
class TTimer;

// The bubble's outline in unscaled pixels: the body rectangle and the pointer's four corners.
struct THintBalloonShape {
    TRect Body;
    std::array<TPoint, 4> Pointer;
};

// The window region of Shape at Scale: the body united with the pointer (winding fill), every
// product rounded. The caller owns the result.
HRGN HintBalloonRegion(const THintBalloonShape &Shape, double Scale);

class THintBalloon : public TForm
{
public:
    // PictureWidth x PictureHeight is the bubble picture at 96 pixels per inch; CloseAfter the
    // milliseconds the hint stays after its last offer.
    THintBalloon(TComponent *AOwner, const QString &Name, int32_t PictureWidth, int32_t PictureHeight,
                 const THintBalloonShape &Shape, uint32_t CloseAfter);

    TImage32 *Image = nullptr;
    TImageButton *ButtonCloseHint = nullptr;
    TsLabel *LabelHint = nullptr;
    TTimer *TimerShow = nullptr;
    TTimer *TimerClose = nullptr;

    // Restarts the close timer and, when hidden, fades the hint in.
    void Offer();
    // Whether the closing hides with the fade-out.
    bool AnimClose() const { return FAnimClose; }
    // The screen scale the hint was made for.
    double Scale() const { return FScale; }

    void ApplyHintRegion();
    void FormShow(TObject *Sender);
    void FormDeactivate(TObject *Sender);
    void FormClose(TObject *Sender, TCloseAction &Action);
    void TimerShowTimer(TObject *Sender);
    void TimerCloseTimer(TObject *Sender);
    void ButtonCloseHintClick(TObject *Sender);

protected:
    // Closing: before the window goes (the owner's highlight off), and after (the owner's buttons
    // repainted, the hint remembered as seen).
    virtual void BeforeHide() {}
    virtual void AfterHide() {}
    // A design measure at the hint's scale.
    int32_t Scaled(int32_t Value) const;

private:
    THintBalloonShape FShape;
    double FScale = 1.0;
    bool FAnimClose = false;
};
