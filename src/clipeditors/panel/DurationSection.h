#pragma once
// The duration section: a video gets the button of the trim tool; a photo, slide or title gets a
// length edit in seconds, applied 200 ms after the last change to every selected still clip, with
// the linked rows, the timeline and the preview brought back in step, and the button that gives
// every other photo and title that length.
#include "src/clipeditors/panel/PanelSection.h"

#include <QString>
#include <cstdint>
#include <vector>

class TButton;
class TLabel;
class TPanel;
class TTimer;
class TsWzDecimalSpinEdit;

// The length in milliseconds the edit's Value stands for: never below Minimum (both seconds);
// letters and NaN give the minimum.
int64_t LengthEditMs(double Value, double Minimum);

// The question asked before a shorter clip deletes the layers or sounds that start in the part of
// the timeline it gives up.
QString LinkedItemsLossQuestion();

class TDurationSection : public TPanelSection
{
public:
    // Builds the rows into the frame's PanelDuration.
    explicit TDurationSection(TFormOptions &Form);
    // RefrDurationOptions: the row of the clip's kind, the edit's value, flips' and background's
    // places.
    void Refresh() override;
    void FlushPending() override;

    void ButtonCutClick();
    void DecimalSpinEditLengthEnter();
    void DecimalSpinEditLengthChange();
    void DecimalSpinEditLengthUpClick();
    void DecimalSpinEditLengthDownClick();
    void DecimalSpinEditLengthExit();
    void TimerDecimalSpinEditLengthChangeTimer();
    void ButtonApplyAllPhotosClick();
    void ButtonApplyAllPhotosRefrEnabled();
    void PanelDurationResize();
    void PanelDurPhotoResize();

    TPanel *PanelCut = nullptr;
    TPanel *PanelBtnCut = nullptr;
    TButton *ButtonCut = nullptr;
    TPanel *PanelDurPhoto = nullptr;
    TLabel *LabelDurrationCut1 = nullptr;
    TsWzDecimalSpinEdit *DecimalSpinEditLength = nullptr;
    TLabel *LabelDurrationCut2 = nullptr;
    TButton *ButtonApplyAllPhotos = nullptr;
    TTimer *TimerDecimalSpinEditLengthChange = nullptr;
    int32_t FPanelDurPhotoHeight = 0;
    int32_t fButtonApplyAllPhotosWidth = 0;

private:
    // The still clips a length change works on: the selected one, or every selected clip.
    std::vector<int32_t> TargetClips() const;

    // The new length on Clips and what follows it (cursor, timeline, preview); false when no clip
    // changed. Anchor and Rel: the clip selected last and the cursor's offset in it.
    bool ApplyLength(const std::vector<int32_t> &Clips, int64_t NewMs, int32_t Anchor, int64_t Rel);

    // The step a typed length took, and the clip it was typed for: Apply to all photos right after
    // it gives that length to the others in the same step.
    int64_t FTypedStepMark = 0;
    int32_t FTypedClip = -1;
    // The step the present spell of typing (enter to exit) took; 0 before its first length.
    int64_t FSpellStepMark = 0;
};
