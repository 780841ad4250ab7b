#pragma once
// The title section
#include "src/clipeditors/panel/PanelSection.h"

class TTitleSection : public TPanelSection
{
public:
    // Builds the controls into the frame's PanelEditTitles.
    explicit TTitleSection(TFormOptions &Form);
    void Refresh() override;
};
