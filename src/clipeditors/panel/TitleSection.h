#pragma once
// The title section: its button opens the title editor on the clip's layered document; the main
// window writes what the editor applies back into the clip as one undo step.
#include "src/clipeditors/panel/PanelSection.h"

class TButton;

class TTitleSection : public TPanelSection
{
public:
    // Builds the button into the frame's PanelEditTitles.
    explicit TTitleSection(TFormOptions &Form);
    void Refresh() override;
    void ButtonEditTitlesClick();

    TButton *ButtonEditTitles = nullptr;
};
