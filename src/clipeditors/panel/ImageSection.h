#pragma once
// The image category of the clip panel: brightness, contrast, saturation and hue bars with their
// edits and a reset. A video clip takes the values live through its player's colour filters; other
// kinds through the clip's system colour effect.
#include "src/clipeditors/panel/PanelSection.h"
#include "src/clipeditors/panel/PanelServices.h"

#include <array>
#include <cstdint>

class TObject;
class TPanel;
class TPosbar;
class TsButton;
class TsWzDecimalSpinEdit;

namespace ClipImage
{
// The values in force: contrast and saturation 20 higher with the automatic improvement.
struct TValues {
    int32_t Brightness = 0, Contrast = 0, Saturation = 0, Hue = 0;
};
TValues InForce(int32_t Brightness, int32_t Contrast, int32_t Saturation, int32_t Hue, bool AutoImprove);
// The reset is offered while anything of the image or the automatic boxes is set.
bool ResetEnabled(const TValues &Values, bool AutoLevels, bool Stabilization);
} // namespace ClipImage

class TImageSection : public TPanelSection
{
public:
    // Builds the rows into the frame's PanelQuality.
    explicit TImageSection(TFormOptions &Form);
    void Refresh() override;

    // Carries the bars and the clip's automatic flags into the clip and the preview; a change of the
    // automatic improvement box counts as a change even when no bar moved.
    void BrightnessBarChange(bool FromAutoImprove = false);
    void BarChangePosBegin(TPosbar &Bar);
    void BarChangePosEnd(TPosbar &Bar);
    void EditChange(TsWzDecimalSpinEdit &Edit, TPosbar &Bar);
    void EditEnter(TsWzDecimalSpinEdit &Edit);
    void EditExit(TsWzDecimalSpinEdit &Edit);
    void EditEnterKey(TsWzDecimalSpinEdit &Edit);
    void MoreClearButtonClick();
    void PanelQualityResize();
    // The reset button's state after a change of the automatic boxes.
    void UpdateResetEnabled();

    TPosbar *BrightnessBarMain = nullptr, *ContrastBarMain = nullptr, *SaturationBarMain = nullptr,
            *HueBarMain = nullptr;
    TsWzDecimalSpinEdit *EditBrightnessMain = nullptr, *EditContrastMain = nullptr,
                        *EditSaturationMain = nullptr, *EditHueMain = nullptr;
    TsButton *MoreClearButton = nullptr;
    std::array<TPanel *, 5> Rows{};
    ClipImage::TValues FApplied;

private:
    bool AutoImprove() const;
    bool AutoLevels() const;
    bool Stabilization() const;

    TDragBracket FDrag;
    TTypingBracket FTyping;
};
