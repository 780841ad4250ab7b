#pragma once
// The noise and sharpness block of the improvements category: a sharpening and a noise-reduction
// choice, each with a strength 0..5, written into the clip's filter records and redrawn in the
// preview. A black picture from the GPU filters takes the GPU-only choices back.
#include "src/clipeditors/panel/PanelSection.h"
#include "src/clipeditors/panel/PanelServices.h"

#include <cstdint>

class TLabel;
class TObject;
class TPanel;
class TPosbar;
class TTimer;
class TsComboBox;
class TsWzDecimalSpinEdit;
struct TUpdateVideo;

namespace ClipFilters
{
// The records for the two choices (negative indices are none) and the bars' positions (0..5).
void WriteRecords(TUpdateVideo &Values, int32_t SharpnessIndex, int64_t SharpnessPosition, int32_t NoiseIndex,
                  int64_t NoisePosition);
// Whether a choice runs on the GPU, so that the next frame is checked for a failure.
bool RunsOnGpu(bool Sharpness, int32_t Index);
} // namespace ClipFilters

class TFiltersSection : public TPanelSection
{
public:
    // Builds PanelFilters at the bottom of the frame's PanelImprovement.
    explicit TFiltersSection(TFormOptions &Form);
    void Refresh() override;
    void InitLangResource() override;
    void PanelFiltersResize();
    void FlushPending() override;

    void SharpnessBoxChange(TObject *Sender);
    void NoiseBoxChange(TObject *Sender);
    void SharpnessLevelEditChange();
    void NoiseLevelEditChange();
    void LevelEditEnter(TsWzDecimalSpinEdit &Edit);
    void LevelEditExit(TsWzDecimalSpinEdit &Edit);
    void LevelEditEnterKey(TsWzDecimalSpinEdit &Edit);
    void SharpnessBarChangePosBegin(TPosbar &Bar);
    void SharpnessBarChangePosEnd(TPosbar &Bar);
    void FiltersBarChange();
    void TimerFilterTimer();
    // The GPU-only choices back to none (the processor's sharpening stays); nothing while hidden.
    void ResetChoices();

    TPanel *PanelFilters = nullptr;
    TLabel *LabelSharpnessCaption = nullptr;
    TsComboBox *SharpnessBox = nullptr;
    TPosbar *SharpnessBar = nullptr;
    TsWzDecimalSpinEdit *SharpnessLevelEdit = nullptr;
    TLabel *LabelSharpnessLevelCaption = nullptr;
    TLabel *LabelNoiseCaption = nullptr;
    TsComboBox *NoiseBox = nullptr;
    TPosbar *NoiseBar = nullptr;
    TsWzDecimalSpinEdit *NoiseLevelEdit = nullptr;
    TLabel *LabelNoiseLevelCaption = nullptr;
    TTimer *TimerFilter = nullptr;

private:
    void FilterBoxChange(TsComboBox &Box, TObject *Sender, bool Sharpness);
    // ResetChoices is at work.
    bool FResetting = false;
    void LevelEditChange(TsWzDecimalSpinEdit &Edit, TPosbar &Bar);
    void EnableLevels();

    TDragBracket FDrag;
    TTypingBracket FTyping;
};

// The panel's choices after a black GPU result (the media engine's check, on the main thread).
void ResetOptionsSharpnessAndNoise(TFormOptions *Form);
