#include "src/audiotools/FormVolume.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Regions.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/StringTable.h"

#include <QPainterPath>

namespace
{

constexpr TColor PopupColor = TColor(0x343434);

// The shared popup; reset by the form's destructor, whoever frees it.
TFormVolume *&Instance()
{
    static TFormVolume *Popup = nullptr;
    return Popup;
}

void SetAnimations(bool Show, bool Dialog)
{
    if (TsSkinManager *Skin = TsSkinManager::DefaultManager()) {
        Skin->AnimEffects.FormShow.Active = Show;
        Skin->AnimEffects.FormHide.Active = Show;
        if (Dialog)
            Skin->AnimEffects.DialogShow.Active = true;
    }
}

} // namespace

TFormVolume::TFormVolume(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormVolume"));
    SetBorderStyle(bsNone);
    SetClientWidth(42);
    SetClientHeight(90);
    SetColor(PopupColor);
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);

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

    TimerShow = new TTimer(this);
    TimerShow->SetName(QStringLiteral("TimerShow"));
    TimerShow->SetEnabled(false);
    TimerShow->SetInterval(5);
    TimerShow->SetOnTimer([this](TObject *Sender) { TimerShowTimer(Sender); });
    TimerClose = new TTimer(this);
    TimerClose->SetName(QStringLiteral("TimerClose"));
    TimerClose->SetEnabled(false);
    TimerClose->SetInterval(10000);
    TimerClose->SetOnTimer([this](TObject *Sender) { TimerCloseTimer(Sender); });

    OnClose = [this](TObject *Sender, TCloseAction &Action) { FormClose(Sender, Action); };
    OnDeactivate = [this](TObject *Sender) { FormDeactivate(Sender); };
    OnShow = [this](TObject *) { ApplyRoundRegion(); };

    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION150"));
    UpdateMuteHint();
    ApplyRoundRegion();
    DoCreate();
}

TFormVolume::~TFormVolume()
{
    DoDestroy();
    if (Instance() == this)
        Instance() = nullptr;
}

void TFormVolume::ApplyRoundRegion()
{
    QPainterPath Path;
    Path.addRoundedRect(QRectF(0, 0, Width(), Height()), 2.5, 2.5);
    HRGN Region = CreateRectRgn(0, 0, Width(), Height());
    Region->Region = QRegion(Path.toFillPolygon().toPolygon());
    if (SetWindowRgn(Handle(), Region, true) == 0)
        DeleteObject(Region);
}

void TFormVolume::RestartTimerClose()
{
    TimerClose->SetEnabled(false);
    TimerClose->SetEnabled(true);
}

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
    FOldVolume = VolumePtr;
    SetLeft(X - Width() / 2);
    SetTop(Y - Height());
    PosBarVolume->SetMax(MaxVolume);
    ButtonMute->SetDown(MutePtr);
    PosBarVolume->SetPosition(MutePtr ? 0 : VolumePtr);
    UpdateMuteHint();
    FAnimClose = false;
    RestartTimerClose();
    if (Visible())
        return;
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);
    Show();
    TimerShow->SetEnabled(true);
}

bool TFormVolume::OwnsHandle(HWND Handle) const
{
    if (!Visible())
        return false;
    if (Handle == this->Handle())
        return true;
    for (int32_t I = 0; I < ControlCount(); ++I)
        if (auto *W = dynamic_cast<TWinControl *>(Controls(I)); W && W->Handle() == Handle)
            return true;
    return false;
}

void TFormVolume::TimerShowTimer(TObject *)
{
    const int32_t Value = AlphaBlendValue() + 10;
    if (Value < 254) {
        SetAlphaBlendValue(uint8_t(Value));
        return;
    }
    SetAlphaBlendValue(255);
    TimerShow->SetEnabled(false);
    try {
        SetFocus();
    } catch (...) {
        LogSwallowedException("TFormVolume.TimerShowTimer");
    }
}

void TFormVolume::Report()
{
    FCloseCallback(this, ButtonMute->Down(), int32_t(PosBarVolume->Position()));
}

void TFormVolume::PosBarVolumeChangePosEnd(TObject *)
{
    const int64_t Position = PosBarVolume->Position();
    if (Position == 0 && !ButtonMute->Down())
        ButtonMute->SetDown(true);
    else if (Position > 0 && ButtonMute->Down())
        ButtonMute->SetDown(false);
    if (FCloseCallback) {
        try {
            Report();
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
    if (PosBarVolume->Position() == 0 && !ButtonMute->Down())
        PosBarVolume->SetPosition(FOldVolume > PosBarVolume->Min() ? FOldVolume : PosBarVolume->Max());
    if (ButtonMute->Down())
        PosBarVolume->SetPosition(0);
    UpdateMuteHint();
    if (FCloseCallback) {
        try {
            Report();
        } catch (...) {
            LogSwallowedException("TFormVolume.Mute");
        }
    }
    RestartTimerClose();
}

void TFormVolume::TimerCloseTimer(TObject *)
{
    TimerClose->SetEnabled(false);
    FAnimClose = true;
    Close();
}

void TFormVolume::FormClose(TObject *, TCloseAction &)
{
    SetAnimations(false, false);
    TimerShow->SetEnabled(false);
    TimerClose->SetEnabled(false);
    if (FAnimClose) {
        SetAlphaBlend(false);
        AnimateWindow(Handle(), 1000, AW_BLEND | AW_HIDE);
    }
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

void TFormVolume::FormDeactivate(TObject *)
{
    // Losing the activation during the fade-in is the popup's own doing (it takes the focus last).
    if (TimerShow->Enabled())
        return;
    FAnimClose = true;
    TimerClose->SetEnabled(false);
}

void ShowVolumePopup(TComponent *Owner, int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback, bool &MutePtr,
                     int32_t &VolumePtr, int32_t MaxVolume)
{
    TFormVolume *&Popup = Instance();
    if (!Popup)
        Popup = new TFormVolume(Owner ? Owner : Application);
    SetAnimations(true, true);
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
    delete Instance();
    Instance() = nullptr;
}
