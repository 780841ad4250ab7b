/*
 * Shows a small popup with a vertical volume bar and a mute button, one shared instance that is
 * made on first use and then reused. Each show binds it to the caller's callback and variables.
 * With a callback, changes are reported as they happen and once more on closing; without one, the
 * variables are written on closing. The popup keeps their addresses, so they must stay alive until
 * it has closed.
 */
#include "src/audiotools/FormVolume.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/StringTable.h"

namespace
{

constexpr TColor PopupColor = TColor(0x343434);

// The shared popup; reset by the form's destructor, whoever frees it.
TFormVolume *&Instance()
{
    static TFormVolume *Popup = nullptr;
    return Popup;
}

} // namespace

TFormVolume::TFormVolume(TComponent *AOwner)
    : TFadePopupForm(AOwner, QStringLiteral("FormVolume"), PopupColor)
{

    PosBarVolume = new TPosbar(this);
    PosBarVolume->SetName(QStringLiteral("PosBarVolume"));
    PosBarVolume->SetParent(this);
    PosBarVolume->SetVerticalOrientation(true);
    PosBarVolume->SetStyle(pbsGauge);
    PosBarVolume->SetForeColor(clWhite);
    PosBarVolume->SetBorderColor(clWhite);
    PosBarVolume->SetSize(2);
    PosBarVolume->SetUseMagnetization(false);
    PosBarVolume->SetBounds(11, 4, 20, 61);
    PosBarVolume->SetMax(100);
    // One handler for begin, move and end, so the volume follows the bar during a drag.
    const auto Changed = [this](TObject *Sender, TMovingState, int64_t) { PosBarVolumeChangePosEnd(Sender); };
    PosBarVolume->OnChangePosBegin = Changed;
    PosBarVolume->OnChangePosMoving = Changed;
    PosBarVolume->OnChangePosEnd = Changed;

    ButtonMute = new TImageButton(this);
    ButtonMute->SetName(QStringLiteral("ButtonMute"));
    ButtonMute->SetParent(this);
    ButtonMute->SetBounds(13, 69, 16, 16);
    ButtonMute->SetCursor(crHandPoint);
    ButtonMute->SetShowHint(true);
    ButtonMute->OnClick = [this](TObject *Sender) { ButtonMuteClick(Sender); };

    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION150"));
    UpdateMuteHint();
    DoCreate();
}

TFormVolume::~TFormVolume()
{
    DoDestroy();
    // Keeps the shared pointer from dangling when an owner frees the popup.
    if (Instance() == this)
        Instance() = nullptr;
}

// The hint names what a click will do, not the present state.
void TFormVolume::UpdateMuteHint()
{
    ButtonMute->SetHint(ButtonMute->Down() ? CAPTION_SOUND_ON : CAPTION_SOUND_OFF);
}

void TFormVolume::Popup(TComponent *Owner, int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback,
                        bool &MutePtr, int32_t &VolumePtr, int32_t MaxVolume)
{
    FOwner = Owner;
    FCloseCallback = std::move(CloseCallback);
    FMutePtr = &MutePtr;
    FVolumePtr = &VolumePtr;
    // Remembers the real volume, since a muted popup shows the bar at 0 and unmuting needs a value
    // to return to.
    FOldVolume = VolumePtr;
    // The maximum comes before the position, which would otherwise meet the limit of the previous
    // caller.
    PosBarVolume->SetMax(MaxVolume);
    ButtonMute->SetDown(MutePtr);
    PosBarVolume->SetPosition(MutePtr ? 0 : VolumePtr);
    UpdateMuteHint();
    ShowAbove(X, Y);
}

void TFormVolume::Report()
{
    FCloseCallback(this, ButtonMute->Down(), int32_t(PosBarVolume->Position()));
}

void TFormVolume::PosBarVolumeChangePosEnd(TObject *)
{
    const int64_t Position = PosBarVolume->Position();
    // Keeps bar and button in step: reaching 0 presses mute, leaving 0 releases it.
    if (Position == 0 && !ButtonMute->Down())
        ButtonMute->SetDown(true);
    else if (Position > 0 && ButtonMute->Down())
        ButtonMute->SetDown(false);
    if (FCloseCallback) {
        try {
            Report();
            // Reached only if the callback did not throw, so a failed change does not become the
            // volume to return to.
            FOldVolume = int32_t(Position);
        } catch (...) {
            LogSwallowedException("TFormVolume.Change");
        }
    } else {
        FOldVolume = int32_t(Position);
    }
    UpdateMuteHint();
    RestartTimerClose();
}

void TFormVolume::ButtonMuteClick(TObject *)
{
    ButtonMute->SetDown(!ButtonMute->Down());
    // Unmuting returns to the remembered volume: with a minimum of 0, a stored 60 gives 60, while
    // a stored 0, left by dragging the bar down, gives the maximum.
    if (PosBarVolume->Position() == 0 && !ButtonMute->Down())
        PosBarVolume->SetPosition(FOldVolume > PosBarVolume->Min() ? FOldVolume : PosBarVolume->Max());
    if (ButtonMute->Down())
        PosBarVolume->SetPosition(0);
    UpdateMuteHint();
    if (FCloseCallback) {
        // A throwing callback is logged here, so the close timer below is still restarted.
        try {
            Report();
        } catch (...) {
            LogSwallowedException("TFormVolume.Mute");
        }
    }
    RestartTimerClose();
}

// Hands over the final state. With a callback the caller's variables are not written here; without
// one, a muted popup stores a volume of 0.
void TFormVolume::Closed()
{
    if (FCloseCallback) {
        try {
            Report();
        } catch (...) {
            LogSwallowedException("TFormVolume.Close");
        }
    } else {
        if (FMutePtr)
            *FMutePtr = ButtonMute->Down();
        if (FVolumePtr)
            *FVolumePtr = int32_t(PosBarVolume->Position());
    }
}

void ShowVolumePopup(TComponent *Owner, int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback, bool &MutePtr,
                     int32_t &VolumePtr, int32_t MaxVolume)
{
    TFormVolume *&Popup = Instance();
    // Owner counts only at creation; later calls reuse the same form under its first owner.
    if (!Popup)
        Popup = new TFormVolume(Owner ? Owner : Application);
    SetPopupAnimations(true);
    Popup->Popup(Owner, X, Y, std::move(CloseCallback), MutePtr, VolumePtr, MaxVolume);
}

void CloseVolumePopup()
{
    if (TFormVolume *Popup = Instance(); Popup && Popup->Visible())
        Popup->Close();
}

bool IsVolumePopupActive()
{
    return Instance() && Instance()->Visible();
}

bool IsVolumePopupHandle(HWND Handle)
{
    return IsVolumePopupActive() && Instance()->OwnsHandle(Handle);
}

TFormVolume *VolumePopup()
{
    return Instance();
}

void FreeVolumePopup()
{
    // Deleting a null pointer does nothing, so this may be called without a popup.
    delete Instance();
    Instance() = nullptr;
}
