#include "src/cutting/VolumePopup.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Regions.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace
{

constexpr TColor PopupColor = TColor(0xF4F4F4);
constexpr TColor SliderColor = TColor(0xA4A4A4);

// The slider's thumb: a light disc with a grey rim.
void DrawThumb(TPicture &Picture)
{
    QImage Image(12, 12, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    {
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        P.setPen(QPen(QColor(0x8C, 0x8C, 0x8C), 1.0));
        P.setBrush(QColor(0xFF, 0xFF, 0xFF));
        P.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    }
    TBitmap Bitmap;
    Bitmap.AssignImage(Image.convertToFormat(QImage::Format_ARGB32));
    Picture.SetGraphic(&Bitmap);
}

// The shared popup; reset by the form's destructor, whoever frees it.
TFormVolumeCuttingVideo *&Instance()
{
    static TFormVolumeCuttingVideo *Popup = nullptr;
    return Popup;
}

} // namespace

TFormVolumeCuttingVideo::TFormVolumeCuttingVideo(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormVolumeCuttingVideo"));
    SetBorderStyle(bsNone);
    SetClientWidth(42);
    SetClientHeight(90);
    SetColor(PopupColor);
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);

    PanelMain = new TsPanel(this);
    PanelMain->SetName(QStringLiteral("PanelMain"));
    PanelMain->SetParent(this);
    PanelMain->SetBevelOuter(bvNone);
    PanelMain->SetColor(PopupColor);
    PanelMain->SkinData().SetSkinSection(QStringLiteral("CHECKBOX"));
    PanelMain->SetAlign(alClient);

    PosBarVolume = new TPosbar(this);
    PosBarVolume->SetName(QStringLiteral("PosBarVolume"));
    PosBarVolume->SetParent(PanelMain);
    PosBarVolume->SetCursor(crHandPoint);
    PosBarVolume->SetVerticalOrientation(true);
    PosBarVolume->SetStyle(pbsGauge);
    PosBarVolume->SetBackColor(SliderColor);
    PosBarVolume->SetForeColor(SliderColor);
    PosBarVolume->SetBorderColor(SliderColor);
    PosBarVolume->SetSize(2);
    PosBarVolume->SetUseMagnetization(false);
    TPicture Thumb;
    DrawThumb(Thumb);
    PosBarVolume->SetThumbImage(Thumb);
    PosBarVolume->SetBounds(11, 5, 20, 80);
    PosBarVolume->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    PosBarVolume->SetMax(100);
    PosBarVolume->SetPosition(30);
    const auto Changed = [this](TObject *Sender, TMovingState, int64_t) { PosBarVolumeChangePosEnd(Sender); };
    PosBarVolume->OnChangePosBegin = Changed;
    PosBarVolume->OnChangePosMoving = Changed;
    PosBarVolume->OnChangePosEnd = Changed;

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
    OnShow = [this](TObject *Sender) { FormShow(Sender); };

    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION150"));
    ApplyRoundRegion();
    DoCreate();
}

TFormVolumeCuttingVideo::~TFormVolumeCuttingVideo()
{
    DoDestroy();
    if (Instance() == this)
        Instance() = nullptr;
}

void TFormVolumeCuttingVideo::ApplyRoundRegion()
{
    QPainterPath Path;
    Path.addRoundedRect(QRectF(0, 0, Width(), Height()), 2.5, 2.5);
    HRGN Region = CreateRectRgn(0, 0, Width(), Height());
    Region->Region = QRegion(Path.toFillPolygon().toPolygon());
    if (SetWindowRgn(Handle(), Region, true) == 0)
        DeleteObject(Region);
}

void TFormVolumeCuttingVideo::RestartTimerClose()
{
    TimerClose->SetEnabled(false);
    TimerClose->SetEnabled(true);
}

void TFormVolumeCuttingVideo::Popup(int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback, bool *MuteRef,
                                    int32_t *VolumeRef, int32_t MaxVolume)
{
    FCloseCallback = std::move(CloseCallback);
    FMuteRef = MuteRef;
    FVolumeRef = VolumeRef;
    SetLeft(X - Width() / 2);
    SetTop(Y - Height());
    PosBarVolume->SetMax(MaxVolume);
    PosBarVolume->SetPosition(FVolumeRef ? *FVolumeRef : 0);
    FAnimClose = false;
    RestartTimerClose();
    if (Visible())
        return;
    SetAlphaBlendValue(0);
    SetAlphaBlend(true);
    Show();
    TimerShow->SetEnabled(true);
}

bool TFormVolumeCuttingVideo::OwnsHandle(HWND Handle) const
{
    if (Handle == this->Handle())
        return true;
    for (int32_t I = 0; I < ControlCount(); ++I)
        if (auto *W = dynamic_cast<TWinControl *>(Controls(I)); W && W->Handle() == Handle)
            return true;
    return false;
}

void TFormVolumeCuttingVideo::TimerShowTimer(TObject *)
{
    const int32_t Value = AlphaBlendValue();
    if (Value < 245) {
        SetAlphaBlendValue(uint8_t(Value + 10));
        return;
    }
    if (Value < 254) {
        SetAlphaBlendValue(254);
        return;
    }
    SetAlphaBlendValue(255);
    TimerShow->SetEnabled(false);
    try {
        SetFocus();
    } catch (...) {
        LogSwallowedException("TFormVolumeCuttingVideo.TimerShowTimer");
    }
}

void TFormVolumeCuttingVideo::Report()
{
    try {
        FCloseCallback(this, FMuteRef ? *FMuteRef : false, int32_t(PosBarVolume->Position()));
    } catch (...) {
        LogSwallowedException("TFormVolumeCuttingVideo.Callback");
    }
}

void TFormVolumeCuttingVideo::PosBarVolumeChangePosEnd(TObject *)
{
    if (FCloseCallback)
        Report();
    RestartTimerClose();
}

void TFormVolumeCuttingVideo::TimerCloseTimer(TObject *)
{
    TimerClose->SetEnabled(false);
    FAnimClose = true;
    Close();
}

void TFormVolumeCuttingVideo::FormClose(TObject *, TCloseAction &)
{
    if (TsSkinManager *Skin = TsSkinManager::DefaultManager()) {
        Skin->AnimEffects.FormShow.Active = false;
        Skin->AnimEffects.FormHide.Active = false;
    }
    TimerShow->SetEnabled(false);
    if (FAnimClose) {
        SetAlphaBlend(false);
        AnimateWindow(Handle(), 1000, AW_BLEND | AW_HIDE);
    }
    if (FCloseCallback)
        Report();
    else if (FVolumeRef)
        *FVolumeRef = int32_t(PosBarVolume->Position());
}

void TFormVolumeCuttingVideo::FormDeactivate(TObject *)
{
    // Losing the activation during the fade-in is the popup's own doing (it takes the focus last).
    if (TimerShow->Enabled())
        return;
    FAnimClose = true;
    TimerClose->SetEnabled(false);
}

void TFormVolumeCuttingVideo::FormShow(TObject *)
{
    ApplyRoundRegion();
}

// ---- the shared popup

void ShowVolumeCuttingPopup(TComponent *AOwner, int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback,
                            bool *MuteRef, int32_t *VolumeRef, int32_t MaxVolume)
{
    TFormVolumeCuttingVideo *&Popup = Instance();
    if (!Popup)
        Popup = new TFormVolumeCuttingVideo(AOwner ? AOwner : Application);
    if (TsSkinManager *Skin = TsSkinManager::DefaultManager()) {
        Skin->AnimEffects.FormShow.Active = true;
        Skin->AnimEffects.FormHide.Active = true;
        Skin->AnimEffects.DialogShow.Active = true;
    }
    Popup->Popup(X, Y, std::move(CloseCallback), MuteRef, VolumeRef, MaxVolume);
}

void HideVolumeCuttingPopup()
{
    if (TFormVolumeCuttingVideo *Popup = Instance(); Popup && Popup->Visible()) {
        Popup->TimerShow->SetEnabled(false);
        Popup->TimerClose->SetEnabled(false);
        Popup->SetVisible(false);
    }
}

bool IsVolumeCuttingPopupActive()
{
    return Instance() && Instance()->Visible();
}

bool IsVolumeCuttingPopupHandle(HWND Handle)
{
    return IsVolumeCuttingPopupActive() && Instance()->OwnsHandle(Handle);
}

void FreeVolumeCuttingPopup()
{
    delete Instance();
    Instance() = nullptr;
}

TFormVolumeCuttingVideo *VolumeCuttingPopup()
{
    return Instance();
}
