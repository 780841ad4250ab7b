#pragma once
// How long a title card is shown, in seconds, optionally for all title cards: the card's template
// as a still preview above the duration box.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>

class TButton;
class TCheckBox;
class TLabel;
class TPanel;
class TVyqProjectView;
class TsWzDecimalSpinEdit;

// Milliseconds for the box's seconds, capped at its maximum, halves to the even neighbour.
int64_t TitleDurationResult(double Seconds, double MaxSeconds);

class TFormCutTitles : public TForm
{
public:
    explicit TFormCutTitles(TComponent *AOwner);
    ~TFormCutTitles() override;

    TPanel *PanelPreview = nullptr;
    TVyqProjectView *ProjectViewMenu = nullptr;
    TPanel *PanelBottom = nullptr;
    TLabel *LabelDuration = nullptr;
    TsWzDecimalSpinEdit *EditDuration = nullptr;
    TLabel *LabelTime = nullptr;
    TCheckBox *CheckBoxApplyAll = nullptr;
    TButton *ButtonSave = nullptr;
    TButton *ButtonClose = nullptr;

    // Duration (milliseconds) and ApplyAll change only on mrOk.
    TModalResult ShowModalEx(const QString &Title, const QString &TemplateData, int64_t &Duration,
                             bool &ApplyAll);
    void LoadPreviewTemplate(const QString &TemplateData);
};
