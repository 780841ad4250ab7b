#pragma once
// The small volume popup of the cutting tools: a borderless rounded window with one vertical slider
// that pops up above a mute button, fades in, reports every slider step to its owner and fades out
// after 10 s without use. The form is reusable by any window that wants such a popup; the cutting
// tools share one instance through the routines below.
#include "src/cutting/FadePopupForm.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class TPosbar;
class TsPanel;

using TVolumeChangeEvent = std::function<void(TObject *Sender, bool NewMute, int32_t NewVolume)>;

class TFormVolumeCuttingVideo : public TFadePopupForm
{
public:
    explicit TFormVolumeCuttingVideo(TComponent *AOwner);
    ~TFormVolumeCuttingVideo() override;

    // Binds the popup to an owner and shows it with its bottom centre at the screen point (X, Y);
    // a visible popup only moves, rebinds and restarts its close timer. MuteRef and VolumeRef are the
    // owner's fields; they must outlive the popup's binding (until the next Popup or the popup's end).
    void Popup(int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback, bool *MuteRef, int32_t *VolumeRef,
               int32_t MaxVolume);

    TsPanel *PanelMain = nullptr;
    TPosbar *PosBarVolume = nullptr;

private:
    void Closed() override;
    void PosBarVolumeChangePosEnd(TObject *Sender);
    void Report();

    TVolumeChangeEvent FCloseCallback;
    bool *FMuteRef = nullptr;
    int32_t *FVolumeRef = nullptr;
};

// The one popup of the program, created on first use (owned by AOwner, else by the application).
void ShowVolumeCuttingPopup(TComponent *AOwner, int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback,
                            bool *MuteRef, int32_t *VolumeRef, int32_t MaxVolume);
// The popup's top left for a button, all in screen coordinates: centred above it, else below it, else
// beside it (right, then left), the first place inside Window that covers none of Keep; above when no
// place does.
TPoint VolumeCuttingPopupPlace(const TRect &Button, TPoint Size, const TRect &Window,
                               const std::vector<TRect> &Keep);
// The popup by Button, for a player's mute and volume (0 to 128), inside Button's window and clear of
// the controls in KeepClear.
void ShowVolumeCuttingPopupOver(TControl *Button, TVolumeChangeEvent CloseCallback, bool *MuteRef,
                                int32_t *VolumeRef, std::initializer_list<const TControl *> KeepClear = {});
// Hides a visible popup at once: no fade, no close steps, no callback.
void HideVolumeCuttingPopup();
bool IsVolumeCuttingPopupActive();
bool IsVolumeCuttingPopupHandle(HWND Handle);
void FreeVolumeCuttingPopup();
// The popup when it exists (tests and the application's message hook).
TFormVolumeCuttingVideo *VolumeCuttingPopup();
