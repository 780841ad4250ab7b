#pragma once
// The main window's sound preview: PanelPlayerSound beside the project player, driven by the files
// panel's sound lists through the window's BassPlayer.
#include "platform/vcl/Component.h"

#include <cstdint>
#include <functional>
#include <memory>

class TBassDeviceKeeper;
class TLabel;
class TMainForm;
class TPanel;
class TPosbarEx;
class TSpeedButton;
struct TBinSoundControls;

namespace soundpreview
{

// The panel's controls are the window's (findable by name); this component keeps them together and
// answers the window's BassPlayer end.
class TSoundPreviewPanel final : public TComponent
{
public:
    explicit TSoundPreviewPanel(TMainForm &Form);
    ~TSoundPreviewPanel() override;

    bool Shown() const;
    // Aligned to the client area and shown; the project, title and transition previews hide.
    void Show();
    void Hide();
    // The shown sound list's state: name, bar, time and button states.
    void Apply(const TBinSoundControls &Controls);
    // The shared controls call the shown list's handlers; empty handlers leave a control inert.
    struct THandlers {
        TNotifyEvent Play, Back, Next;
        std::function<void(int64_t)> BarBegin, BarMoving, BarEnd;
    };
    void Bind(THandlers Handlers);
    // ButtonSoundPlay's click as Space runs it; false when no handler is bound.
    bool ClickPlay(TObject *Sender);

    // The window's BassPlayer reports its ends here once it exists.
    void HookPlayer();

    void PanelPlayerSoundResize();
    void PanelPlayerSoundBottomResize();
    void ImagePreviewSoundResize();

    // Runs when the window's BassPlayer reached the end of a sound.
    std::function<void()> OnSoundEnded;

    TPanel *PanelPlayerSound = nullptr;
    TPanel *ImagePreviewSound = nullptr;
    TLabel *LabelSoundName = nullptr;
    TPanel *PanelPlayerSoundBottom = nullptr;
    TPosbarEx *ProgressBarSound = nullptr;
    TLabel *LabelSoundTime = nullptr;
    TPanel *PanelPlayerSoundBottomBtns = nullptr;
    TSpeedButton *ButtonBackSoundStep = nullptr;
    TSpeedButton *ButtonSoundPlay = nullptr;
    TSpeedButton *ButtonNextSoundStep = nullptr;
    TSpeedButton *ButtonPrjRatioSound = nullptr;
    TSpeedButton *ButtonMuteSound = nullptr;
    TSpeedButton *ButtonFrameSaveSound = nullptr;
    TSpeedButton *ButtonPlayFullScreenSound = nullptr;

private:
    void BassPlayerEndPlaying();

    TMainForm &FForm;
    THandlers FHandlers;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    // The sound card stays open while the preview shows, so that a play after a pause is heard at once.
    std::unique_ptr<TBassDeviceKeeper> FDeviceKeeper;
};

} // namespace soundpreview

// Made once with the window's panels (the window owns it); called again once the BassPlayer exists.
soundpreview::TSoundPreviewPanel *CreateSoundPreviewPanel(TMainForm &Form);
// Null before CreateSoundPreviewPanel.
soundpreview::TSoundPreviewPanel *SoundPreviewOf(const TMainForm &Form);
// The sound preview takes the preview area (the project player's PlayerSoundShow).
void PlayerSoundShow(TMainForm &Form);
// PanelPlayerSound leaves the preview area (another preview takes it).
void HideSoundPreview(TMainForm &Form);
bool SoundPreviewShown(const TMainForm &Form);
