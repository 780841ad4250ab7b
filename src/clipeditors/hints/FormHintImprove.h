#pragma once
// The improvements hint at an improvements category button: stabilisation, sharpening, quick
// improvement and noise removal (Mode 0) or just sharpening and noise removal (Mode 1, shorter
// balloon).
#include "src/clipeditors/hints/ClipHintBalloon.h"

class TsLabel;

class TFormHintImprove : public TClipHintBalloon
{
public:
    TFormHintImprove(TCustomForm *Host, int32_t Mode);
    ~TFormHintImprove() override;

    TsLabel *LabelHint1 = nullptr;
    TsLabel *LabelHint2 = nullptr;
};

// Offers a new hint in the window AOwner with its top-left corner at the screen point (X, Y) while
// ContextVisible answers true (the owner showing when it is not given); nothing once it was closed
// (ProgramOptions.FormHintImprove off). An earlier hint is freed first.
void ShowHintImprove(TComponent *AOwner, int32_t X, int32_t Y, int32_t Mode,
                     TClipHintBalloon::TContextVisible ContextVisible = {});
void MoveHintImprove(int32_t X, int32_t Y);
bool IsHintImproveVisible();
TFormHintImprove *FormHintImprove();
void FreeFormHintImprove();
