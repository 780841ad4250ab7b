/*
 * Runs one shared slider window that edits the volume of whichever caller bound it last. A show
 * call creates the form if needed, binds the callback and pointers, sets the slider and shows the
 * window. Each slider event then reports through the callback and restarts the close timer, and
 * Closed delivers the final value. The pointer behind Instance is filled by the show routines and
 * cleared by the form's destructor, so a later call can create the form anew.
 */
#include "src/cutting/VolumePopup.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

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
        // The painter has its own block because it must be finished with Image before the
        // conversion below reads it.
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        P.setPen(QPen(QColor(0x8C, 0x8C, 0x8C), 1.0));
        P.setBrush(QColor(0xFF, 0xFF, 0xFF));
        // The 1-pixel pen is centred on its path, so an ellipse from 0.5 to 11.5 puts the rim
        // between 0 and 12 and nothing is cut off at the image's edge.
        P.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    }
    TBitmap Bitmap;
    Bitmap.AssignImage(Image.convertToFormat(QImage::Format_ARGB32));
    Picture.SetGraphic(&Bitmap);
}

// The shared popup; reset by the form's destructor, whoever frees it.
TFormVolumeCuttingVideo *&Instance()
{
    // Handed out by reference, so callers can assign the pointer as well as test it.
    static TFormVolumeCuttingVideo *Popup = nullptr;
    return Popup;
}

} // namespace

TFormVolumeCuttingVideo::TFormVolumeCuttingVideo(TComponent *AOwner)
    : TFadePopupForm(AOwner, QStringLiteral("FormVolumeCuttingVideo"), PopupColor)
{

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
    // Starting values until Popup sets the owner's. They are set before the handlers are attached,
    // so they can't be reported as a change.
    PosBarVolume->SetMax(100);
    PosBarVolume->SetPosition(30);
    const auto Changed = [this](TObject *Sender, TMovingState, int64_t) { PosBarVolumeChangePosEnd(Sender); };
    PosBarVolume->OnChangePosBegin = Changed;
    PosBarVolume->OnChangePosMoving = Changed;
    PosBarVolume->OnChangePosEnd = Changed;

    TranslateForm(this, QString());
    TranslateForm(this, QStringLiteral("VERSION150"));
    DoCreate();
}

TFormVolumeCuttingVideo::~TFormVolumeCuttingVideo()
{
    DoDestroy();
    // A form created apart from the shared one must leave the shared pointer alone.
    if (Instance() == this)
        Instance() = nullptr;
}

void TFormVolumeCuttingVideo::Popup(int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback, bool *MuteRef,
                                    int32_t *VolumeRef, int32_t MaxVolume)
{
    FCloseCallback = std::move(CloseCallback);
    FMuteRef = MuteRef;
    FVolumeRef = VolumeRef;
    // The maximum goes in before the position, so that the position meets the new range: 120 fits
    // in 0 to 128 but not in the constructor's 0 to 100.
    PosBarVolume->SetMax(MaxVolume);
    PosBarVolume->SetPosition(FVolumeRef ? *FVolumeRef : 0);
    ShowAbove(X, Y);
}

// Passes the mute flag as it stands in the owner's field at this moment, false without a field. An
// exception from the callback is logged and ends here, so the timer restart after a slider step
// still happens.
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

// With a callback VolumeRef isn't written here, so storing the volume is up to the callback.
// Without one the slider's value reaches the owner only now.
void TFormVolumeCuttingVideo::Closed()
{
    if (FCloseCallback)
        Report();
    else if (FVolumeRef)
        *FVolumeRef = int32_t(PosBarVolume->Position());
}

// ---- the shared popup

void ShowVolumeCuttingPopup(TComponent *AOwner, int32_t X, int32_t Y, TVolumeChangeEvent CloseCallback,
                            bool *MuteRef, int32_t *VolumeRef, int32_t MaxVolume)
{
    // AOwner matters only for the call that creates the form; later calls just rebind it.
    TFormVolumeCuttingVideo *&Popup = Instance();
    if (!Popup)
        Popup = new TFormVolumeCuttingVideo(AOwner ? AOwner : Application);
    SetPopupAnimations(true);
    Popup->Popup(X, Y, std::move(CloseCallback), MuteRef, VolumeRef, MaxVolume);
}

// For a button from (100, 200) to (130, 230) and a 42 x 90 popup, centreX is 100 + (30 - 42) / 2 =
// 94, so the place above is (94, 110) and the one below is (94, 230).
TPoint VolumeCuttingPopupPlace(const TRect &Button, TPoint Size, const TRect &Window,
                               const std::vector<TRect> &Keep)
{
    const int32_t centreX = Button.Left + (Button.Width() - Size.X) / 2;
    const int32_t centreY = Button.Top + (Button.Height() - Size.Y) / 2;
    const TPoint above{centreX, Button.Top - Size.Y};
    const TPoint places[] = {
        above, {centreX, Button.Bottom}, {Button.Right, centreY}, {Button.Left - Size.X, centreY}};
    for (TPoint p : places) {
        // Slid along the button's side into the window where it sticks out.
        if (p.Y == above.Y || p.Y == Button.Bottom)
            p.X = std::max(Window.Left, std::min(p.X, Window.Right - Size.X));
        else
            p.Y = std::max(Window.Top, std::min(p.Y, Window.Bottom - Size.Y));
        // If the popup is larger than Window, the slide keeps its left or top edge inside and this
        // test then rejects the place.
        const TRect r = Bounds(p.X, p.Y, Size.X, Size.Y);
        if (r.Left < Window.Left || r.Top < Window.Top || r.Right > Window.Right || r.Bottom > Window.Bottom)
            continue;
        TRect common;
        if (std::none_of(Keep.begin(), Keep.end(),
                         [&](const TRect &K) { return IntersectRect(common, r, K); }))
            return p;
    }
    // The fallback is the unslid place, so it may stick out of Window or cover a control in Keep.
    return above;
}

namespace
{

TRect VolumePopupScreenRect(const TControl &Control)
{
    const TPoint p = Control.ClientToScreen(TPoint{0, 0});
    return Bounds(p.X, p.Y, Control.Width(), Control.Height());
}

} // namespace

void ShowVolumeCuttingPopupOver(TControl *Button, TVolumeChangeEvent CloseCallback, bool *MuteRef,
                                int32_t *VolumeRef, std::initializer_list<const TControl *> KeepClear)
{
    const TControl *window = Button;
    // The topmost parent stands for the window; its whole rectangle limits the placement.
    while (window->Parent())
        window = window->Parent();
    std::vector<TRect> keep;
    for (const TControl *c : KeepClear)
        if (c && c->Visible())
            keep.push_back(VolumePopupScreenRect(*c));
    // The form must exist before the placement, which needs its size.
    TFormVolumeCuttingVideo *&popup = Instance();
    if (!popup)
        popup = new TFormVolumeCuttingVideo(Application);
    const TPoint size{popup->Width(), popup->Height()};
    const TPoint at =
        VolumeCuttingPopupPlace(VolumePopupScreenRect(*Button), size, VolumePopupScreenRect(*window), keep);
    // Turns the top left into the bottom centre that Popup expects: (94, 110) with a 42 x 90 popup
    // gives (115, 200).
    ShowVolumeCuttingPopup(nullptr, at.X + size.X / 2, at.Y + size.Y, std::move(CloseCallback), MuteRef,
                           VolumeRef, 128);
}

void HideVolumeCuttingPopup()
{
    // Both timers stop before the window is hidden, so no later tick acts on it.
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
