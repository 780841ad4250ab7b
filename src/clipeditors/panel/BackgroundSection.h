#pragma once
// The panel's flip and background sections of a video or photo clip: two mirror boxes, and a colour
// or a blurred copy of the clip filling the frame around it, with the blur's radius, scale, opacity
// and mirror. Every choice is one undo step, a bar drag one step that is dropped when it ends where
// it began.
#include "platform/rtl/Types.h"
#include "src/clipeditors/panel/PanelSection.h"
#include "src/clipeditors/panel/PanelServices.h"

#include <array>
#include <cstdint>
#include <functional>

class TCheckBox;
class TImage;
class TObject;
class TPanel;
class TPosbar;
class TRadioButton;
class TSpeedButton;
class TTimer;
class TWZShape;

class TBackgroundSection : public TPanelSection
{
public:
    explicit TBackgroundSection(TFormOptions &Form);
    ~TBackgroundSection() override;

    void Refresh() override;
    void FlushPending() override;

    void CheckBoxHFlipClick(TObject *Sender);
    void CheckBoxVFlipClick(TObject *Sender);
    void ShapeBackgroundMouseDown();
    // The pipette: while it is down the main window's next click on the preview picks the colour,
    // which becomes the clip's colour background as one undo step.
    bool PipetteArmed() const;
    void ReleasePipette();
    void TakePipetteColour(TColor Colour);
    void CheckBoxBackgroundClick(TObject *Sender);
    void CheckBoxBgrBlurClick(TObject *Sender);
    void CheckBoxBlurFlipClick(TObject *Sender);
    void BarBlurRadiusChangePosBegin(TPosbar *Bar);
    void BarBlurRadiusChangePosMoving();
    void BarBlurRadiusChangePosEnd(TPosbar *Bar);
    void TimerBlurTimer();
    void ApplyBlurOptions();
    // The blur options show only under a checked blur radio; the General stack follows.
    void UpdatePanelBlgrBlurOptionHeight();
    void PanelBlgrBlurOptionResize();
    void PanelEditFlipResize();
    void PanelEditBackgroundResize();

    // Asks for a colour starting from Colour; false when the user cancelled. A colour dialog by
    // default.
    std::function<bool(TColor &Colour)> ChooseColour;

    TCheckBox *CheckBoxHFlip = nullptr;
    TCheckBox *CheckBoxVFlip = nullptr;
    TWZShape *ShapeBackground = nullptr;
    TSpeedButton *ButtonPipetteBackground = nullptr;
    TRadioButton *CheckBoxBackground = nullptr;
    TRadioButton *CheckBoxBackgroundNone = nullptr;
    TPanel *PanelBgrBlur = nullptr;
    TRadioButton *CheckBoxBgrBlur = nullptr;
    TImage *ImageNew = nullptr;
    TPanel *PanelBlgrBlurOption = nullptr;
    TPosbar *BarBlurRadius = nullptr;
    TPosbar *BarBlurScale = nullptr;
    TPosbar *BarBlurTransparent = nullptr;
    TCheckBox *CheckBoxBlurFlip = nullptr;
    TTimer *TimerBlur = nullptr;

private:
    void BuildControls();
    TPosbar *MakeBlurBar(const char *Name, const char16_t *Caption, int32_t Top, int32_t Min, int32_t Max,
                         int32_t Position);
    void FlipClick(TCheckBox *Box, bool Vertical);
    TVideoItem *BackgroundItem() const;
    // The preview shows the clip's new background; the player fills with the clip's colour.
    void RedrawPreview(bool SetPlayerColour);
    TPoint OutRatio() const;
    void ShowShapeColour(TColor Colour);
    // The chosen colour as the clip's colour background, one step; nothing when it is so already.
    void TakeColour(TVideoItem &Item, TColor Colour, const char *Where);

    TDragBracket FBlurDrag;
    // The bar whose drag is open.
    TPosbar *FDragBar = nullptr;
};
