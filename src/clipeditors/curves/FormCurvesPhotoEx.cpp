/*
 * Runs the curves window for still pictures and titles, with a clip player standing behind the
 * still. Opening loads the clip's stack, opens the player on it, then fills BitMapPhoto with a
 * still; later player frames overwrite the same bitmap, which feeds both the painter and the
 * histogram. Dragging the position bar goes through a debounced seek, while the play and stop
 * buttons drive the player directly. The player counts in microseconds, the position bar and
 * FCurPTS in milliseconds, and the time labels laid out on opening take seconds.
 */
#include "src/clipeditors/curves/FormCurvesPhotoEx.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Curves.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/curves/CurvesPreview.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"
#include "src/project/VideoItemPhoto.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{

const TSeekFlags AnySeek{sfAny};

} // namespace

TFormCurvesPhotoEx::TFormCurvesPhotoEx(TComponent *AOwner)
    : TCurvesEditorForm(AOwner, "FormCurvesPhotoEx"), BitMapPhoto(std::make_unique<TBitmap32>())
{
    // The callbacks capture this and write into the form's fields, so BitMapPhoto is created in
    // the initializer list, before a player exists that could deliver a frame.
    Player = curvespreview::NewPhotoPlayer([this](const TBitmap32 &Frame) { BitMapPhoto->Assign(Frame); });
    Player->SetOnState([this](TObject *, TPlayState S) { PlayerState(S); });
    Player->SetOnPosition([this](TObject *, int64_t P) { PlayerPosition(P); });
    Player->SetOnFileOpen([this](TObject *, int64_t, int32_t W, int32_t H, int32_t, int32_t) {
        PlayerSizeX = W;
        PlayerSizeY = H;
        // An open that reports no size leaves the stack prepared for whatever size it had before.
        if (W > 0 && H > 0)
            ManagerEffect->Prepare({W, H});
    });
    // T is in microseconds, as MoveTo is fed bar positions times 1000. The lambdas dereference
    // Player without a check, so this object must not outlive it.
    SeekTimer = std::make_unique<curvespreview::TDebouncedSeek>(
        [this](int64_t T) {
            Player->SetMute(true);
            Player->Seek(T, AnySeek, true);
            TimerView->SetTag(1);
            Player->UpdateScreenPosition();
        },
        [this] { return Player->CurrentPTS(); }, [this] { return Player->FrameDuration(); },
        [this] { return Player->Paused(); });
    ConnectPlayerControls();
    TranslateForm(this, QString());
}

// The order matters: first the timers whose handlers use the player, then SeekTimer, whose lambdas
// call into Player, then the player's thread, and last the player itself. BitMapPhoto is a member
// and so is still alive while the player shuts down.
TFormCurvesPhotoEx::~TFormCurvesPhotoEx()
{
    TimerView->SetEnabled(false);
    ProgressTimer->SetEnabled(false);
    TimerRefrCurves->SetEnabled(false);
    SeekTimer.reset();
    if (Player)
        Player->StopThread();
    Player.reset();
}

TBitmap32 *TFormCurvesPhotoEx::PaintSource()
{
    if (!FVideoItem || FVideoItem->TypeItem == 3 || BitMapPhoto->Empty())
        return nullptr;
    return BitMapPhoto.get();
}

bool TFormCurvesPhotoEx::PlayerPaused()
{
    // A clip whose player did not open counts as paused, not seeking and at time 0, so callers can
    // ask without knowing whether the open succeeded.
    return !FOpened || Player->Paused();
}

bool TFormCurvesPhotoEx::PlayerSeeking()
{
    return FOpened && Player->Seeking();
}

int64_t TFormCurvesPhotoEx::PlayerTime()
{
    return FOpened ? Player->CurrentPTS() : 0;
}

TBitmap32 *TFormCurvesPhotoEx::HistogramSource()
{
    return BitMapPhoto->Empty() ? nullptr : BitMapPhoto.get();
}

// Builds a new tool from a fresh preview for a photo of type 2, and without a picture for other
// clips or an empty preview. The curves and their type are taken over from CurvesEffect, so what
// has already been pushed into the effect survives the rebuild. An exception is logged and does
// not reach the caller.
void TFormCurvesPhotoEx::RebuildCurvesTool()
{
    if (!FVideoItem)
        return;
    try {
        std::unique_ptr<TBitmap32> fresh;
        if (auto *photo = dynamic_cast<TVideoItemPhoto *>(FVideoItem); photo && FVideoItem->TypeItem == 2)
            fresh = photo->GetPreview(photo->PhotoSize, 0, false);
        f_GimpCurvesTool =
            std::make_unique<TGimpCurvesTool32>(fresh && !fresh->Empty() ? fresh.get() : nullptr);
        if (CurvesEffect) {
            f_GimpCurvesTool->f_curves = CurvesEffect->FCurves;
            f_GimpCurvesTool->f_CurveType = CurvesEffect->Fprty_CurveType;
        }
        cmbbxCurvesChannelChange(cmbbxCurvesChannel);
    } catch (...) {
        LogSwallowedException("TFormCurvesPhotoEx.RebuildCurvesTool");
    }
}

void TFormCurvesPhotoEx::Open(TVideoItem &Item, int64_t Position, TPoint ProjectRatio, float MainFormatWidth)
{
    ButtonStop->SetEnabled(ButtonPlay->Enabled());
    // Must precede OpenPhoto, which reads FVideoItem and prepares ManagerEffect.
    LoadClip(Item, ProjectRatio, MainFormatWidth);
    if (OpenPhoto()) {
        if (Position > 0)
            Player->Seek(Position, AnySeek, true);
        TimerView->SetTag(3);
    }
    // Replaces the range OpenPhoto took from the player with the clip's own length, and gives the
    // bar a range when the open failed. A Duration of 5000 makes the bar end at 5000 and the label
    // show 5 seconds.
    ProgressBar->SetMax(Item.Duration);
    LayoutTime(0, Item.Duration / 1000);
    ProgressBar->SetPosition(0);
    if (Item.TypeItem == 4)
        PrintTitleStill();
    else
        Item.GetPreview(BitMapPhoto.get(), QString());
    // From here the still's size, not the player's or OrigSize, is what the effects are prepared
    // for, unless the still came out empty.
    VideoWidth = BitMapPhoto->Width();
    VideoHeigth = BitMapPhoto->Height();
    if (VideoWidth > 0 && VideoHeigth > 0)
        ManagerEffect->Prepare({VideoWidth, VideoHeigth});
    RestartView();
    InitCurvesTool();
}

// Prints the title's page into BitMapPhoto with the Transparent value of its layers set to 0 for
// the duration of the print. The old values are put back after the catch, so a failed print does
// not leave the document changed.
void TFormCurvesPhotoEx::PrintTitleStill()
{
    TVyqView *view = VyqProjectView->View();
    const TFloatPoint control{float(VyqProjectView->Width()), float(VyqProjectView->Height())};
    view->Format()->SetSize(control);
    TVyqPage *page = FirstPage();
    std::vector<std::pair<TVyqLayer *, float>> kept;
    if (page)
        for (TVyqObject *item : page->Layers()->ItemList())
            if (auto *layer = dynamic_cast<TVyqLayer *>(item)) {
                kept.emplace_back(layer, layer->Transparent());
                layer->SetTransparent(0);
            }
    try {
        view->Format()->SetSize(control);
        const TFloatPoint size = view->Format()->Size();
        // Guards the division below against a format that reports a zero side.
        if (size.X != 0 && size.Y != 0)
            view->SetViewScale({control.X / size.X, control.Y / size.Y});
        if (page) {
            BitMapPhoto->SetSize(0, 0);
            page->Print(BitMapPhoto.get());
        }
    } catch (...) {
        LogSwallowedException("TFormCurvesPhotoEx.PrintTitleStill");
    }
    for (const auto &[layer, transparent] : kept)
        layer->SetTransparent(transparent);
}

void TFormCurvesPhotoEx::StopTimers()
{
    TCurvesEditorForm::StopTimers();
    // A seek still waiting for its delay would otherwise reach the player after the modal loop has
    // ended.
    SeekTimer->Cancel();
}

bool TFormCurvesPhotoEx::OpenPhoto()
{
    DisablePlayerControls();
    bool ok = false;
    try {
        if (FVideoItem->OrigSize.X > 0 && FVideoItem->OrigSize.Y > 0)
            ManagerEffect->Prepare(FVideoItem->OrigSize);
        // Other types are not opened: ok stays false, no message appears and the controls stay
        // disabled. Only an exception shows the error text.
        if (FVideoItem->TypeItem == 2 || FVideoItem->TypeItem == 4) {
            FPlayClip = curvespreview::PhotoPlayClip(*FVideoItem);
            ok = Player->Open(ItemFile(*FVideoItem), FPlayClip.get(), nullptr, nullptr, true, -1, -1);
        }
        FOpened = ok;
        if (ok) {
            ProgressBar->SetEnabled(true);
            ButtonPlay->SetEnabled(true);
        }
        if (ok) {
            LayoutTime(Player->CurrentPTS() / 1000000, Player->Duration() / 1000000);
            ProgressBar->SetMax(Player->Duration() / 1000);
        }
    } catch (const Exception &E) {
        ShowFileNotOpen(QString::fromLatin1(E.ClassName()), E.Message());
        return false;
    }
    return ok;
}

void TFormCurvesPhotoEx::ButtonPlayClick(TObject *)
{
    if (!FOpened)
        return;
    ProgressTimer->SetEnabled(true);
    const int64_t frameMs = Player->FrameDuration() / 1000;
    // Play pressed within the last frame starts over. With a 40 ms frame and a bar maximum of
    // 5000, a paused player beyond 4960 is rewound to 0 before it resumes.
    if (Player->Paused() && Player->CurrentPTS() / 1000 > ProgressBar->Max() - frameMs) {
        Player->Seek(int64_t(0), AnySeek, true);
        ProgressBar->SetPosition(0);
    }
    if (Player->Paused())
        Player->Resume();
    else
        Player->Pause();
}

void TFormCurvesPhotoEx::ButtonStopClick(TObject *)
{
    if (!FOpened)
        return;
    Player->Pause();
    ButtonPlay->SetDown(false);
    ProgressBar->SetPosition(ProgressBar->Min());
    // The bar's milliseconds become the player's microseconds.
    Player->Seek(ProgressBar->Min() * 1000, AnySeek, true);
    ProgressBar->SetPosition(ProgressBar->Min());
}

void TFormCurvesPhotoEx::UpdateTimeDisplay()
{
    const int64_t d = Player->Duration();
    const int64_t p = Player->CurrentPTS();
    // Scales the player's time to the bar's range, which can differ from the player's duration. At
    // 1250000 of 5000000 with a maximum of 5000 the bar goes to 1250; a zero duration gives 0
    // instead of a division by zero.
    ProgressBar->SetPosition(d > 0 ? int64_t(std::nearbyint(double(p) / d * ProgressBar->Max())) : 0);
    LabelTime->SetCaption(SecToTimeStr(p / 1000000, FHourOut) + QStringLiteral(" / ") +
                          SecToTimeStr(d / 1000000, FHourOut));
}

void TFormCurvesPhotoEx::ProgressTimerTimer(TObject *)
{
    if (!Visible() || !FOpened)
        return;
    // Off while the handler works, and switched on again at the end even after an exception, so
    // ticks do not overlap and the display keeps updating.
    ProgressTimer->SetEnabled(false);
    try {
        const bool dragging = ProgressBar->Tag() != 0 || ProgressBar->Moving() != msNone;
        if (!dragging) {
            UpdateTimeDisplay();
            if (!Player->Seeking() && !SeekTimer->Pending() && !SeekTimer->Running()) {
                // While playing, the bar is only pulled forward: at 1200 with FCurPTS 1240 it
                // moves to 1240, at 1260 it stays. When paused it takes FCurPTS exactly.
                if (Player->Paused() || ProgressBar->Position() < FCurPTS)
                    ProgressBar->SetPosition(FCurPTS);
                if (ButtonPlay->Down() != !Player->Paused())
                    ButtonPlay->SetDown(!Player->Paused());
            }
        }
    } catch (...) {
        LogSwallowedException("TFormCurvesPhotoEx.ProgressTimerTimer");
    }
    ProgressTimer->SetEnabled(true);
}

void TFormCurvesPhotoEx::PlayerPosition(int64_t APTS)
{
    try {
        // Stored before the drag check, so the progress timer has the current time as soon as the
        // drag ends.
        FCurPTS = APTS / 1000;
        int64_t t = std::max<int64_t>(FCurPTS, 0);
        if (ProgressBar->Tag() != 0 || ProgressBar->Moving() != msNone)
            return;
        const int64_t d = Player->Duration() / 1000;
        if (t >= d) {
            t = d;
            // The player is running here, so the click handler takes its pause branch and playback
            // halts at the end.
            if (!Player->Paused())
                ButtonPlayClick(ButtonPlay);
        }
        const bool stepping = Player->PlayState() == psStep;
        if (stepping || Player->Paused())
            LabelTime->SetCaption(UsToTimeStr(std::min(t, ProgressBar->Max()) * 1000, true, true));
        if (stepping)
            ProgressBar->SetPosition(t);
    } catch (...) {
        LogSwallowedException("TFormCurvesPhotoEx.PlayerPosition");
    }
}

void TFormCurvesPhotoEx::PlayerState(TPlayState APlayState)
{
    if (APlayState == psEnd) {
        Player->Pause();
        Player->Seek(int64_t(0), AnySeek, true);
    }
    // The play state is read again after the pause and rewind above, so the end of the clip is not
    // shown as playing.
    ShowPlayerState(APlayState, Player->PlayState() == psPlay);
}

void TFormCurvesPhotoEx::ProgressBarChangePosBegin(int64_t Position)
{
    try {
        // The bar's tag marks a drag and keeps PlayerPosition and the progress timer from moving
        // the bar. The player's tag remembers that it was running; a second begin finds it paused
        // and leaves a 1 in place, so the end of the drag still resumes.
        ProgressBar->SetTag(1);
        if (!Player->Paused())
            Player->SetTag(1);
        else if (Player->Tag() != 1)
            Player->SetTag(0);
        Player->Pause();
    } catch (...) {
        LogSwallowedException("TFormCurvesPhotoEx.ProgressBarChangePosBegin");
    }
    SeekTimer->MoveTo(Position * 1000);
}

void TFormCurvesPhotoEx::ProgressBarChangePosMoving(int64_t Position)
{
    SeekTimer->MoveTo(Position * 1000);
}

void TFormCurvesPhotoEx::ProgressBarChangePosEnd(int64_t Position)
{
    try {
        // Drops the pending debounced seek first, so an older position cannot land after the final
        // one.
        SeekTimer->Cancel();
        Player->Seek(Position * 1000, AnySeek, true);
        TimerView->SetTag(2);
        TimerView->SetEnabled(false);
        UpdateTimeDisplay();
        RebuildCurvesTool();
        if (Player->Tag() == 1) {
            Player->SetTag(0);
            Player->Resume();
        } else {
            TimerView->SetTag(1);
        }
    } catch (...) {
        LogSwallowedException("TFormCurvesPhotoEx.ProgressBarChangePosEnd");
    }
    // Outside the try, so a failure above cannot leave the bar marked as dragged or the view timer
    // off.
    ProgressBar->SetTag(0);
    TimerView->SetEnabled(true);
}

int32_t ShowFormCurvesPhotoEx(TVideoItem &Item, int64_t Position, TClipEditorsHost *Host, TPoint ProjectRatio,
                              float MainFormatWidth)
{
    // Lives on the stack without an owner, so its destructor stops the timers and player once the
    // save is done.
    TFormCurvesPhotoEx form(nullptr);
    form.Open(Item, Position, ProjectRatio, MainFormatWidth);
    return form.ShowModalAndSave(Host);
}
