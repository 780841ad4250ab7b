#pragma once
// The media bin's hint balloon: one line telling the user to drag files onto the timeline, its
// pointer at the bin's info button. It fades in, closes after six seconds or when the user moves
// on, and fades out unless its close button was used. Drawn inside the main window.
#include "src/sharedforms/HintBalloon.h"

#include <memory>

class TBitmap32;
class TComponent;

class TFormHintInfo : public THintBalloon
{
public:
    static constexpr int32_t kPictureWidth = 334;
    static constexpr int32_t kPictureHeight = 72;
    static constexpr uint32_t kCloseAfterMs = 6000;

    explicit TFormHintInfo(TCustomForm *Host);
    ~TFormHintInfo() override;
    void InitLangResource();
    // Stretches the design picture around the label in nine pieces (the corners and the pointer's
    // column keep their pixels, the middle stretches); Image takes the picture's size.
    void FitHintPicture();
    // The picture at the balloon's scale before any fitting.
    const TBitmap32 &DesignPicture() const { return *FDesign; }

protected:
    HRGN PictureRegion() const override;

private:
    std::unique_ptr<TBitmap32> FDesign;
};

// Replaces any balloon with a new one in AOwner's window (the application's main form when
// AOwner is no form), its pointer's tip (the bubble's bottom-right corner) at the screen point.
void ShowHintInfo(TComponent *AOwner, int32_t X, int32_t Y);
// The balloon, or nullptr.
TFormHintInfo *FormHintInfo();
void FreeFormHintInfo();
