#pragma once
// Two small windows of the save-video wizard: the dimming overlay shown over it while a modal
// dialog of its own is open, and the information dialog of its final page. Main thread only.
#include "platform/vcl/Forms.h"

class TImage;
class TImage32;
class TBevel;
class TsLabel;
class TsPanel;
class TsSpeedButton;

// A borderless translucent window of its owner's size and place, black at about 31 % opacity.
class TFormShadow : public TForm
{
public:
    // The alpha of every pixel of the overlay.
    static constexpr uint8_t ShadowAlpha = 80;

    explicit TFormShadow(TComponent *AOwner);
    ~TFormShadow() override;

    TImage32 *Image32 = nullptr;

    void FormCreate(TObject *Sender);
    void FormActivate(TObject *Sender);
    void FormResize(TObject *Sender);
    // Sizes the picture to the window and fills it with the shadow.
    void PaintImage32();

protected:
    void Paint() override;
};

// The overlay that is shown, null when none.
extern TFormShadow *FormShadow;

// Covers Form with an overlay unless it is minimized.
void ShowFormShadow(TCustomForm *Form);
// Closes and frees the overlay, if one is shown.
void HideFormShadow();

// The final page's information dialog: what to do when a video does not play, or how to avoid
// black bars (then without the download link).
class TFormVideoWizardCodecs : public TForm
{
public:
    explicit TFormVideoWizardCodecs(TComponent *AOwner);
    ~TFormVideoWizardCodecs() override;

    TImage *ImageInfo = nullptr;
    TsLabel *LabelText = nullptr;
    TsLabel *LabelDownload = nullptr;
    TBevel *BevelBottom = nullptr;
    TsPanel *PanelBottom = nullptr;
    TsSpeedButton *ButtonCloseBottom2 = nullptr;

    void FormCreate(TObject *Sender);
    void LabelDownloadClick(TObject *Sender);
};

// The open information dialog, null when none.
extern TFormVideoWizardCodecs *FormVideoWizardCodecs;
