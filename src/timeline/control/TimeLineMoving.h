#pragma once
// The translucent window that follows the mouse with the picture of what is dragged.
#include "platform/vcl/Forms.h"

class TBitmap32;
class TImage32;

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
