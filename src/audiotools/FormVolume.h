#pragma once
// The volume popup: a small borderless window with a vertical volume bar and a mute button that pops
// up above the button the user clicked, reports every change at once and closes itself after ten
// seconds without use. One popup serves the program; callers bind it to a change handler or to two
// variables written back when it closes.
#include "src/cutting/VolumePopup.h"

#include <cstdint>
#include <functional>

class TImageButton;
class TPosbar;

class TFormVolume : public TFadePopupForm
{
public:
    explicit TFormVolume(TComponent *AOwner);
    ~TFormVolume() override;
    TFormVolume(const TFormVolume &) = delete;
    TFormVolume &operator=(const TFormVolume &) = delete;

    // Binds the popup and shows it centred above (X, Y); a shown popup only rebinds and moves.
    // MutePtr and VolumePtr must stay valid until the popup closes or is bound again.
    void Popup(TComponent *Owner, int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback, bool &MutePtr,
               int32_t &VolumePtr, int32_t MaxVolume);
    int32_t OldVolume() const { return FOldVolume; }

    void PosBarVolumeChangePosEnd(TObject *Sender);
    void ButtonMuteClick(TObject *Sender);

    TPosbar *PosBarVolume = nullptr;
    TImageButton *ButtonMute = nullptr;

private:
    void Closed() override;
    void UpdateMuteHint();
    void Report();

    TComponent *FOwner = nullptr;
    TVolumeChangeEvent FCloseCallback;
    bool *FMutePtr = nullptr;
    int32_t *FVolumePtr = nullptr;
    int32_t FOldVolume = 0;
};

void ShowVolumePopup(TComponent *Owner, int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback, bool &MutePtr,
                     int32_t &VolumePtr, int32_t MaxVolume);
void CloseVolumePopup();
bool IsVolumePopupActive();
bool IsVolumePopupHandle(HWND Handle);
// The popup when it exists; freed with the program.
TFormVolume *VolumePopup();
void FreeVolumePopup();
