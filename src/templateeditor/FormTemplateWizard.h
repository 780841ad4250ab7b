#pragma once
// The modal window around the template editor frame: Cancel, Save as template and Apply. The host
// creates it, sets the frame's duration, template and mode, shows it, and on mrYes takes the frame's
// TemplateData and FEffectsData back.
#include "platform/vcl/Forms.h"

class TButton;
class TFrameTitleTemplate;
class TPanel;
class TTemplateEditorHost;

class TFormTEMPLATEWizard : public TForm
{
public:
    TFormTEMPLATEWizard(TComponent *AOwner, TTemplateEditorHost *Host);
    ~TFormTEMPLATEWizard() override;
    TFormTEMPLATEWizard(const TFormTEMPLATEWizard &) = delete;
    TFormTEMPLATEWizard &operator=(const TFormTEMPLATEWizard &) = delete;

    TPanel *PanelNavigation = nullptr;
    TButton *ButtonCancel = nullptr;
    TButton *ButtonApply = nullptr;
    TButton *ButtonSaveTemplate = nullptr;
    // Owned by the window.
    TFrameTitleTemplate *FrameTitleTemplate = nullptr;

    void FormShow(TObject *Sender);
    void FormClose(TObject *Sender);
    void ButtonApplyClick(TObject *Sender);
    void ButtonSaveTemplateClick(TObject *Sender);
};

// The open editor window; null while none is shown.
extern TFormTEMPLATEWizard *FormTEMPLATEWizard;
