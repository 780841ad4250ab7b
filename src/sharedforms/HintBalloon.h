#pragma once
// The first-use hint balloon: a speech bubble with a text and a close button that fades in, closes
// itself after a while, when the user moves on after the fade (a press anywhere but on the bubble,
// or the window losing the activation) or through its button, and fades out unless the button
// closed it. It is drawn inside its host window, as big as the bubble and shaped to it, so the window shows
// around it with or without a compositor and keeps the mouse there; it never takes the focus, so the window's
// keys stay the window's. Each hint derives from it with its size, shape, texts and what closing does to the
// host.
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Regions.h"

#include <array>
#include <cstdint>
#include <memory>

class QObject;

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
    // Host is the window it is drawn in (and its owner); PictureWidth x PictureHeight is the bubble
    // picture at 96 pixels per inch; CloseAfter the milliseconds the hint stays after its last offer.
    THintBalloon(TCustomForm *Host, const QString &Name, int32_t PictureWidth, int32_t PictureHeight,
                 const THintBalloonShape &Shape, uint32_t CloseAfter);
    ~THintBalloon() override;

    TImage32 *Image = nullptr;
    TImageButton *ButtonCloseHint = nullptr;
    TsLabel *LabelHint = nullptr;
    TTimer *TimerShow = nullptr;
    TTimer *TimerClose = nullptr;

    // Restarts the close timer and, when hidden, fades the hint in.
    void Offer();
    // What the hint points at went: it goes at once, and so does its fade-out if one still shows.
    void Dismiss();
    // Puts the bubble's bottom-left corner at the screen point (X, Y), inside the host's width.
    void PlaceBubble(int32_t X, int32_t Y);
    TCustomForm *Host() const { return FHost; }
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
    // The window shape in Image's coordinates (the caller owns it): the outline at the hint's scale.
    virtual HRGN PictureRegion() const;

private:
    TCustomForm *FHost;
    // Sees the presses and the host's deactivation while the hint shows.
    std::unique_ptr<QObject> FWatch;
    THintBalloonShape FShape;
    double FScale = 1.0;
    bool FAnimClose = false;
};
