#pragma once
// The duration section
#include "src/clipeditors/panel/PanelSection.h"

class TDurationSection : public TPanelSection
{
public:
    // Builds the controls into the frame's PanelDuration.
    explicit TDurationSection(TFormOptions &Form);
    void Refresh() override;
};
