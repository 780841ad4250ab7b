#pragma once
// The motion-type hint under a pan-zoom editor's effect-type box: choose the effect type.
#include "src/clipeditors/hints/ClipHintBalloon.h"

class TFormHintPanZoomType : public TClipHintBalloon
{
public:
    explicit TFormHintPanZoomType(TCustomForm *Host);
    ~TFormHintPanZoomType() override;
};

// Offers the hint in the window AOwner with its top-right corner at the screen point (X, Y);
// nothing once it was closed (ProgramOptions.FormHintPanZoomType off).
void ShowHintPanZoomType(TComponent *AOwner, int32_t X, int32_t Y);
// Moves an existing hint, its right edge at X.
void MoveHintPanZoomType(int32_t X, int32_t Y);
bool IsHintPanZoomTypeVisible();
void CloseHintPanZoomType();
TFormHintPanZoomType *FormHintPanZoomType();
void FreeFormHintPanZoomType();
