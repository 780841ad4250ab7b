#pragma once
// The new-project choice: an empty project or the project wizard, in a small borderless window that
// is dragged by its title strip or its body.
#include "platform/vcl/Forms.h"

#include <cstdint>

class TImageButton;
class TImageButtonExt;
class TLabel;
class TPanel;
class TStartHost;

class TFormCreateProject : public TForm
{
public:
    // PixelsPerInch 0 takes the scale the start window set.
    TFormCreateProject(TComponent *AOwner, TStartHost &Host);
    ~TFormCreateProject() override;

    TPanel *PanelForm = nullptr;
    TPanel *PanelTop = nullptr;
    TPanel *PanelMain = nullptr;
    TImageButton *ButtonFormClose = nullptr;
    TLabel *LabelCaption = nullptr;
    TImageButtonExt *ButtonNewProject = nullptr;
    TImageButtonExt *ButtonWizardProject = nullptr;

    bool IsTitleMoving = false;
    TPoint TitleLastPoint{0, 0};

    void ButtonFormCloseClick(TObject *Sender);
    void ButtonNewProjectClick(TObject *Sender);
    void ButtonWizardProjectClick(TObject *Sender);

private:
    void FormCreate();
    void Layout();

    TStartHost &FHost;
};
