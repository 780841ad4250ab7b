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

    // Narrows the bubble to Width screen pixels at most, its lines wrapped to fit, or gives it its
    // full width back; the top-left corner and the pointer stay.
    void FitWidth(int32_t Width);

private:
    // The widest word of the lists in screen pixels at a type size, a bullet with its word.
    int32_t LongestWord(int32_t Type) const;
    int32_t FMode;
    int32_t FDesignWidth;
};

// Offers a new hint in the window AOwner with its top-left corner at the screen point (X, Y), no
// wider than Width screen pixels when Width is above 0, while ContextVisible answers true (the owner showing
// when it is not given); nothing once it was closed (ProgramOptions.FormHintImprove off). An earlier hint is
// freed first.
void ShowHintImprove(TComponent *AOwner, int32_t X, int32_t Y, int32_t Mode,
                     TClipHintBalloon::TContextVisible ContextVisible = {}, int32_t Width = 0);
void MoveHintImprove(int32_t X, int32_t Y);
// The same, the bubble narrowed to Width screen pixels at most.
void MoveHintImproveWithin(int32_t X, int32_t Y, int32_t Width);
bool IsHintImproveVisible();
TFormHintImprove *FormHintImprove();
void FreeFormHintImprove();
