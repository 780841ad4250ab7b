/*
 * Sets up a borderless, half-transparent form filled by one image: a caller draws into Picture,
 * calls FitToPicture to take over its size, then ShowInactive.
 */
#include "src/timeline/control/TimeLineMoving.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/views/Image32.h"

TFormTimeLineMoving::TFormTimeLineMoving(TComponent *AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetTranslucent(true);
    SetAlphaBlend(true);
    SetAlphaBlendValue(128);
    SetShowWithoutActivation(true);
    FImage = new TImage32(this);
    FImage->SetParent(this);
    FImage->SetAlign(alClient);
}

TFormTimeLineMoving::~TFormTimeLineMoving() = default;

TBitmap32 &TFormTimeLineMoving::Picture()
{
    return FImage->Bitmap();
}

void TFormTimeLineMoving::FitToPicture()
{
    SetBounds(Left(), Top(), FImage->Bitmap().Width(), FImage->Bitmap().Height());
}

void TFormTimeLineMoving::ShowInactive()
{
    // A form already on screen is just repainted, since its picture may have changed.
    if (!Visible())
        Show();
    FImage->Invalidate();
}
