#pragma once
// The sound section of a video clip
#include "src/clipeditors/panel/PanelSection.h"

class TSoundSection : public TPanelSection
{
public:
    // Builds the controls into the frame's PanelAudioVolume.
    explicit TSoundSection(TFormOptions &Form);
    void Refresh() override;
};
