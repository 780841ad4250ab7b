#pragma once
// The region hint under a pan-zoom editor's start view: the rectangles at the start and end of the
// effect can be set by hand. Worded for video or photo by the editor that shows it first.
#include "src/clipeditors/hints/ClipHintBalloon.h"

class TsLabel;

class TFormHintPanZoomRegion : public TClipHintBalloon
{
public:
    TFormHintPanZoomRegion(TCustomForm *Host, bool PhotoWording);
    ~TFormHintPanZoomRegion() override;

    TsLabel *LabelHint1 = nullptr;
    TsLabel *LabelHint2 = nullptr;
    TsLabel *LabelHint3 = nullptr;
};

// Offers the hint in the window AOwner with its top-left corner at the screen point (X, Y); nothing
// once it was closed (ProgramOptions.FormHintPanZoomRegion off). PhotoWording: shown by the photo
// editor.
void ShowHintPanZoomRegion(TComponent *AOwner, int32_t X, int32_t Y, bool PhotoWording = false);
void MoveHintPanZoomRegion(int32_t X, int32_t Y);
bool IsHintPanZoomRegionVisible();
// The hint, or nullptr before the first offer.
TFormHintPanZoomRegion *FormHintPanZoomRegion();
// Frees the hint; its editor calls it as the editor goes.
void FreeFormHintPanZoomRegion();
