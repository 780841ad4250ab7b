#pragma once
// The automatic improvements of the clip panel: combined contrast and saturation, auto levels,
// video stabilisation and the way into the curves editors.
#include "src/clipeditors/panel/PanelSection.h"

class TCheckBox;
class TPanel;
class TsButton;
class TImageSection;

class TEnhanceSection : public TPanelSection
{
public:
    // Builds PanelImprovementMain at the top of the frame's PanelImprovement.
    explicit TEnhanceSection(TFormOptions &Form);
    void Refresh() override;

    void AutoContrastAndSaturBoxClick();
    void AutoLevelsBoxClick();
    void VideoStabFilterBoxClick();
    void ButtonCurvesClick();
    void PanelImprovementMainResize();

    TPanel *PanelImprovementMain = nullptr;
    TCheckBox *AutoContrastAndSaturBox = nullptr;
    TCheckBox *AutoLevelsBox = nullptr;
    TCheckBox *VideoStabFilterBox = nullptr;
    TPanel *PanelCurves = nullptr;
    TsButton *ButtonCurves = nullptr;

private:
    TImageSection *Image() const;
};
