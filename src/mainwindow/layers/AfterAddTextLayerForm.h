#pragma once
// The dialog offered right after a text layer was added from the add-text browser: the layer's
// text and how it comes in and goes out. Every change goes into the layer's track record or the
// main window's text memo at once; the main window writes the memo into the layer 400 ms after the
// last change, so the dialog's button only closes it.
#include "platform/vcl/Forms.h"

#include <cstdint>
#include <initializer_list>
#include <span>

class TCheckBox;
class TButton;
class TComboBox;
class TLabel;
class TLayerTrack;
class TMainForm;
class TMemo;
class TPanel;
class TTimer;
class TVyqLayerText;
class TsWzDecimalSpinEdit;
struct TVyqRec;

class TFormAfterAddTextLayer : public TForm
{
public:
    explicit TFormAfterAddTextLayer(TMainForm &Main);
    ~TFormAfterAddTextLayer() override;
    TFormAfterAddTextLayer(const TFormAfterAddTextLayer &) = delete;
    TFormAfterAddTextLayer &operator=(const TFormAfterAddTextLayer &) = delete;

    // The animation controls from the active text layer's record.
    void FillFromActiveLayer();
    // Which controls are enabled and shown for the chosen animations, and where the shown ones go.
    void UpdateAnimationControls();

    void MemoTextChange(TObject *Sender);
    void MemoTextExit(TObject *Sender);
    void ComboBoxTextAnimationInChange(TObject *Sender);
    void ComboBoxTextAnimationOutChange(TObject *Sender);
    // Sender is one of the two duration fields: its value, kept inside the track, into the record.
    void DecimalSpinEditTextAnimTimeInChange(TObject *Sender);
    void DecimalSpinEditTextAnimTimeInUpClick(TObject *Sender);
    void DecimalSpinEditTextAnimTimeInDownClick(TObject *Sender);
    // Any direction or motion list: its item index into its record field.
    void DirectionListChange(TObject *Sender);
    void TimerVYQUpdateTimer(TObject *Sender);

    TLabel *LabelTitle = nullptr;
    TLabel *LabelSubTitle = nullptr;
    TMemo *MemoText = nullptr;
    TPanel *PanelTextAnimation = nullptr;
    TPanel *PanelTitleTextBg = nullptr;
    TLabel *LabelTitleTextBg = nullptr;
    TPanel *PanelTextAnimationIn = nullptr;
    TLabel *LabelTextAnimationIn = nullptr;
    TComboBox *ComboBoxTextAnimationIn = nullptr;
    TsWzDecimalSpinEdit *DecimalSpinEditTextAnimTimeIn = nullptr;
    TPanel *PanelTextRunLineDirection = nullptr;
    TLabel *LabelTextRunLineDirection = nullptr;
    TComboBox *TextRunLineHorizDirection = nullptr;
    TComboBox *TextRunLineVertDirection = nullptr;
    TComboBox *TextTypeDrawDirection = nullptr;
    TComboBox *TextStartCornerDirection = nullptr;
    TPanel *PanelTextTypeInDirection = nullptr;
    TLabel *LabelTextTypeInDirection = nullptr;
    TComboBox *TextTypeInDirection = nullptr;
    TPanel *PanelTextAnimationOut = nullptr;
    TLabel *LabelTextAnimationOut = nullptr;
    TComboBox *ComboBoxTextAnimationOut = nullptr;
    TsWzDecimalSpinEdit *DecimalSpinEditTextAnimTimeOut = nullptr;
    TPanel *PanelTextTypeEraseDirection = nullptr;
    TLabel *LabelTextTypeEraseDirection = nullptr;
    TComboBox *TextTypeEraseDirection = nullptr;
    TComboBox *TextMoveToCornerDirection = nullptr;
    TPanel *PanelTextTypeOutDirection = nullptr;
    TLabel *LabelTextTypeOutDirection = nullptr;
    TComboBox *TextTypeOutDirection = nullptr;
    TPanel *PanelBottom = nullptr;
    TCheckBox *CheckBoxNoShow = nullptr;
    TButton *ButtonApply = nullptr;
    TTimer *TimerVYQUpdate = nullptr;
    // Set while the controls are being arranged.
    bool FUpdatingLayerComponents = false;

private:
    // The main window's active text layer with its track and record; all null when any is missing.
    struct TActive {
        TVyqLayerText *Layer = nullptr;
        TLayerTrack *Track = nullptr;
        TVyqRec *Rec = nullptr;
        explicit operator bool() const { return Rec != nullptr; }
    };
    TActive Active() const;
    void RestartTimer();
    void BuildAnimationPanels();
    TPanel *NewPanel(TWinControl *Parent, const char *Name, int32_t Top, int32_t Height);
    TComboBox *NewList(TWinControl *Parent, const char *Name, std::initializer_list<const char16_t *> Items);
    TComboBox *NewList(TWinControl *Parent, const char *Name, std::span<const char16_t *const> Items);
    TsWzDecimalSpinEdit *NewDuration(TWinControl *Parent, const char *Name);

    TMainForm &FMain;
};
