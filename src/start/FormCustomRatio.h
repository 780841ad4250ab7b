#pragma once
// The project's own aspect ratio as a width and a height, with the reduced proportion shown half a
// second after the last change. Proportions steeper than 1:10 or flatter than 10:1 are corrected.
#include "platform/rtl/Types.h"
#include "platform/vcl/Forms.h"

#include <QString>
#include <optional>

class TButton;
class TLabel;
class TPanel;
class TTimer;
class TsWzDecimalSpinEdit;

// The proportion label's text for the edits' rounded values and their minimum.
QString CustomRatioLabel(int32_t W, int32_t H, int32_t Min = 1);
// The corrected width and height of a proportion outside 1:10 .. 10:1 (both within 1 .. Max);
// nullopt when it is inside.
std::optional<TPoint> CorrectedProportion(int32_t W, int32_t H, int32_t Max = 3840);

class TFormCustomRatio : public TForm
{
public:
    explicit TFormCustomRatio(TComponent *AOwner);
    ~TFormCustomRatio() override;

    TPanel *GroupBox = nullptr;
    TLabel *LabelWidth = nullptr;
    TLabel *LabelHeight = nullptr;
    TsWzDecimalSpinEdit *sDecimalSpinEditWidth = nullptr;
    TsWzDecimalSpinEdit *sDecimalSpinEditHeight = nullptr;
    TLabel *LabelTitleRatio = nullptr;
    TLabel *LabelRatio = nullptr;
    TPanel *PanelBottom = nullptr;
    TButton *ButtonSave = nullptr;
    TButton *ButtonCancel = nullptr;
    TTimer *TimerCalc = nullptr;

    // The edits' values, rounded.
    TPoint Values();
    void SetValues(TPoint Value);

    void TimerCalcTimer(TObject *Sender);
    void ButtonSaveClick(TObject *Sender);

private:
    void RestartCalc();
};
