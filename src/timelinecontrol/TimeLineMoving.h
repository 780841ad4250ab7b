#pragma once
// The small windows of the timeline's drags: the translucent picture that follows the mouse, and
// the hint that shows a volume point's value. Both show without taking the activation.
#include "platform/vcl/Forms.h"

class TBitmap32;
class TImage32;
class TLabel;

class TFormTimeLineMoving : public TForm
{
public:
    explicit TFormTimeLineMoving(TComponent *AOwner);
    ~TFormTimeLineMoving() override;
    TBitmap32 &Picture();
    // Takes the picture's size.
    void FitToPicture();
    void ShowInactive();

private:
    TImage32 *FImage;
};

class TFormHintPointVolume : public TForm
{
public:
    explicit TFormHintPointVolume(TComponent *AOwner);
    // Shows "Volume%" centred horizontally on X with its top at Y (screen pixels).
    void ShowVolume(int32_t Volume, int32_t X, int32_t Y);
    TLabel *LabelVolume() const { return FLabelVolume; }

private:
    TLabel *FLabelVolume;
};
