#pragma once
// The choice offered once a footage's clip has been downloaded from its thumbnail's badge: play it
// in the preview, or add it to the project.
#include "platform/vcl/Forms.h"

#include <cstdint>

class TButton;
class TLabel;

namespace mediapages
{

enum TFootageAction : int32_t { faNone = -1, faPlay = 0, faAddToProject = 1 };

class TFormFootageActions : public TForm
{
public:
    explicit TFormFootageActions(TComponent *AOwner);
    ~TFormFootageActions() override;

    void ButtonPlayClick(TObject *Sender);
    void ButtonAddToPrjClick(TObject *Sender);
    int32_t Action() const { return FAction; }

    TLabel *LabelTitle = nullptr;
    TButton *ButtonPlay = nullptr;
    TButton *ButtonAddToPrj = nullptr;
    TButton *ButtonCancel = nullptr;

private:
    int32_t FAction = faNone;
};

// Shows the dialog modally; the chosen TFootageAction (faNone when cancelled or closed).
int32_t ShowFootageActionsDialog();

} // namespace mediapages
