#pragma once
// The levels frame of the effect preset editor's levels page: the histogram of the main preview's
// frame, input and output sliders per channel with their edits, and the hand-over of every change
// to the editor, which stores it in the effect and refreshes the preview.
#include "platform/vcl/Forms.h"

#include <cstdint>
#include <memory>

class TBitmap32;
class TButton;
class TClipEditorsHost;
class TComboBox;
class TGimpColorBar32;
class TGimpHistogram32;
class TGimpLevelsTool32;
class TImage32;
class TLabel;
class TPanel;
class TTimer;
class TsWzDecimalSpinEdit;
class TsWzSpinEdit;
struct TToneExchange;

// Parts UpdateLevels refreshes.
enum TLevelsUpdate : int32_t {
    LEVELS_LOW_INPUT = 1,
    LEVELS_GAMMA = 2,
    LEVELS_HIGH_INPUT = 4,
    LEVELS_LOW_OUTPUT = 8,
    LEVELS_HIGH_OUTPUT = 16,
    LEVELS_INPUT_LEVELS = 32,
    LEVELS_OUTPUT_LEVELS = 64,
    LEVELS_INPUT_SLIDERS = 128,
    LEVELS_OUTPUT_SLIDERS = 256,
    LEVELS_ALL = 4095,
};

class TFormLevels : public TForm
{
public:
    // Hosting: create, parent into the levels page, FrameShow, show, paste the effect's levels into
    // LevelsTool (TGimpLevels::PasteTo) and UpdateLevels(LEVELS_ALL). Host may be null.
    TFormLevels(TComponent *AOwner, TClipEditorsHost *Host, TToneExchange &Exchange);
    ~TFormLevels() override;

    // Builds the tool and the histogram on the main preview's frame; once per instance.
    void FrameShow();
    void UpdateLevels(int32_t Parts);
    // The timer's work: the tool's levels into LevelsParams, the page saved, the preview redrawn.
    void ApplyLevels();

    bool Drawing = false;
    bool CanChange = true;
    std::unique_ptr<TBitmap32> InputColorBarBmp;
    std::unique_ptr<TBitmap32> OutputColorBarBmp;
    std::unique_ptr<TGimpLevelsTool32> LevelsTool;
    std::unique_ptr<TGimpColorBar32> ColorBar;
    std::unique_ptr<TGimpHistogram32> Histogram;

    TLabel *LabelChannel = nullptr;
    TComboBox *ComboBoxChannel = nullptr;
    TButton *ButtonResetChannel = nullptr;
    TLabel *LabelInputLevels = nullptr;
    TPanel *PanelHistogram = nullptr;
    TImage32 *ImageHistogram = nullptr;
    TPanel *PanelInputArea = nullptr;
    TImage32 *ImageInputBar = nullptr;
    TsWzSpinEdit *EditLowInput = nullptr;
    TsWzDecimalSpinEdit *EditGammaValue = nullptr;
    TsWzSpinEdit *EditHighInput = nullptr;
    TLabel *LabelOutputLevels = nullptr;
    TPanel *PanelOutputArea = nullptr;
    TImage32 *ImageOutputBar = nullptr;
    TsWzSpinEdit *EditLowOutput = nullptr;
    TsWzSpinEdit *EditHighOutput = nullptr;
    TButton *ButtonAllReset = nullptr;
    TButton *ButtonAuto = nullptr;
    TTimer *TimerUpdateImage = nullptr;

private:
    void RestartApply();
    void DrawHistogram();
    void SliderPress(bool Input, int32_t X);
    void SliderMove(bool Input, int32_t X);
    void SliderRelease();
    void EditChanged(TObject *Sender);

    TClipEditorsHost *FHost;
    TToneExchange &FExchange;
    std::unique_ptr<TBitmap32> FSource;
    bool FGreySource = false;
};
