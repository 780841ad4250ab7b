#pragma once
// The animation controls a layer page shows (the text page's and the picture page's are alike).
#include <cstdint>

class TImageEnMView;
class TsComboBox;
class TsWzDecimalSpinEdit;
struct TVyqRec;

struct TAnimationControls {
    TImageEnMView *In = nullptr;
    TImageEnMView *Out = nullptr;
    TsWzDecimalSpinEdit *TimeIn = nullptr;
    TsWzDecimalSpinEdit *TimeOut = nullptr;
    TsComboBox *DirectionIn = nullptr;
    TsComboBox *DirectionOut = nullptr;
    bool Text = false; // the text page's icon sets
};

// The combo's item Index, none when outside its items.
void SetComboIndex(TsComboBox *Box, int32_t Index);
// No animation shown.
void ResetAnimationControls(const TAnimationControls &C);
// The record's animations, lengths and directions; a set that names no icon leaves icon 0.
void ShowAnimationRecord(const TAnimationControls &C, const TVyqRec &Rec);
