// The censorship editor's media: opening the video in its own player, frame steps, the deferred
// seek, photo playback and pausing before an edit.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Windows.h"
#include "src/censor/CensorBrowser.h"
#include "src/censor/CensorEditMaths.h"
#include "src/censor/CensorStripMaths.h"
#include "src/censor/FormCensorship.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/WzRubberbandLayer.h"
#include "src/effects/Censors.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"

#include <algorithm>

// Loads the clip into the preview player, moves it by frames or by a delayed seek, and runs or
// pauses playback. Opening settles the picture size and frame duration that the later steps rely
// on. Frame steps and the seek timer share FSeekPosition as the requested place, while repaint
// credit tells the preview that a redraw is due. Video runs on the player's own clock, but a photo
// has its position advanced by a timer. Player times are a thousand times finer than strip times,
// hence the conversions by 1000.
bool TFormCensorship::OpenPlayerMedia()
{
    for (TControl *c : std::initializer_list<TControl *>{
             CensorBrowser, ButtonPlay, ButtonNextStep, ButtonBackStep, ButtonAddArea, ButtonAreaGoTop,
             ButtonAreaGoBottom, ButtonAreaDelete, ButtonAddPoint})
        c->SetEnabled(false);
    bool opened = false;
    try {
        QString file;
        if (FVideoItem) {
            if (auto *video = dynamic_cast<TVideoItemFile *>(FVideoItem))
                file = video->VideoFile;
        } else if (FVideoLayerTrack) {
            file = FVideoLayerTrack->VideoFileName;
        }
        // A file the player already holds is not opened again, and the result is then false: true
        // means that this call opened it.
        if (!file.isEmpty() && Player->FileName() != file)
            opened = Player->OpenFile(file, false);
        if (opened)
            Player->ForceRefresh();
        Player->UpdateScreenPosition();
        FHourOut = TimesWithHours(Player->Duration());
        ShowTimeLabel(Player->Time() / 1000);
    } catch (const Exception &E) {
        ShowMessageBoxStyled(MSG_FILE_NOT_OPEN + QStringLiteral("\r\n") + QString::fromLatin1(E.ClassName()) +
                                 QStringLiteral(" :") + E.Message(),
                             0x30, QString(), nullptr);
        // Leaving here skips the sizing and effect setup, and the controls disabled at the top
        // stay disabled.
        return opened;
    }
    TCensorBrowserBlock &b = CensorBrowser->CensorBrowserBlock();
    b.SetStartTime(0);
    // An end of 0 counts as not set and takes the clip's length. The minimum of 1 keeps a tiny or
    // unknown duration from leaving it at 0: 12500000 gives 12500, while 400 divides to 0 and
    // becomes 1.
    if (b.EndTime() == 0)
        b.SetEndTime(int32_t(std::max<int64_t>(Player->Duration() / 1000, 1)));
    if (opened && (WidthMaxValue <= 0 || HeightMaxValue <= 0)) {
        // No stored size: the decoder's, turned as shown.
        const TPoint s = Player->FrameSize();
        // A quarter turn swaps the sides, so a 1920 by 1080 frame is stored as 1080 by 1920.
        const bool quarter = RotateItemIndex == 1 || RotateItemIndex == 3;
        WidthMaxValue = quarter ? s.Y : s.X;
        HeightMaxValue = quarter ? s.X : s.Y;
    }
    PlayerSizeX = WidthMaxValue;
    PlayerSizeY = HeightMaxValue;
    ManagerEffect->Prepare({PlayerSizeX, PlayerSizeY});
    FFrameDuration = 0;
    if (opened) {
        FFrameDuration = int32_t(std::max<int64_t>(Player->FrameDuration(), 0));
        PreviewImage->Bitmap().SetSize(PlayerSizeX, PlayerSizeY);
        CensorBrowser->SetEnabled(true);
        FCensors->VideoFrameDuration = FFrameDuration;
        ButtonPlay->SetEnabled(true);
        ButtonNextStep->SetEnabled(true);
        ButtonBackStep->SetEnabled(true);
    }
    SetRepaintCredit(1);
    return opened;
}

// The preview timer is held off while the player moves. The local object's destructor turns it
// back on at every exit, exceptions included, and requests the redraw.
void TFormCensorship::StepBackward()
{
    PreviewTimer->SetEnabled(false);
    struct TEnd {
        TFormCensorship &F;
        ~TEnd()
        {
            F.SetRepaintCredit(2);
            F.PreviewTimer->SetEnabled(true);
        }
    } end{*this};
    int64_t target = StepBackwardTarget(Player->Time(), FFrameDuration, StripCursor());
    target = std::max<int64_t>(target, 0);
    if (target != int64_t(StripCursor()) * 1000) {
        Player->Seek(target, true);
        // A seek can land later than asked. One retry a single unit earlier pushes the player to
        // the frame before.
        if (Player->Time() > target) {
            target -= 1;
            Player->Seek(target, true);
        }
    }
    FSeekPosition = target;
}

void TFormCensorship::StepForward()
{
    PreviewTimer->SetEnabled(false);
    struct TEnd {
        TFormCensorship &F;
        ~TEnd()
        {
            F.SetRepaintCredit(2);
            F.PreviewTimer->SetEnabled(true);
        }
    } end{*this};
    const std::optional<int64_t> step = StepForwardTarget(Player->Time(), FFrameDuration);
    if (!step) {
        // With no computable target the player advances by itself, and FSeekPosition keeps its
        // earlier value.
        Player->StepToNextFrame();
        return;
    }
    int64_t target = *step;
    if (target != int64_t(StripCursor()) * 1000) {
        Player->Seek(target, true);
        // Mirror of the backward case: landing short of the target is retried one unit later.
        if (Player->Time() < target) {
            target += 1;
            Player->Seek(target, true);
        }
    }
    FSeekPosition = target;
}

void TFormCensorship::SeekTimer_Timer(TObject *)
{
    // Each tick is one-shot; the branches below rearm the timer only when work remains.
    SeekTimer_->SetEnabled(false);
    if (IsPhotoClip() || !IsVideoSource())
        return;
    // A seek still in progress is cancelled, and the request waits for the next tick instead of
    // being nested inside it.
    if (Player->Seeking()) {
        Player->SeekAbort();
        SeekTimer_->SetEnabled(true);
        return;
    }
    // The copy lets the code notice a request that changes FSeekPosition during the wait.
    const int64_t target = FSeekPosition;
    SeekWaiting(target);
    if (FSeekPosition == target) {
        SyncTimePositionFromPlayer();
        SetRepaintCredit(1);
    } else {
        // A newer request came while the seek ran: it is served next.
        SeekTimer_->SetEnabled(true);
    }
    if (CensorLayer->Visible()) {
        SetRepaintCredit(1);
        // Called directly so that the censor layer is refreshed now, without waiting for the
        // timer's next tick.
        PreviewTimerTimer(PreviewTimer);
        if (SeekTimer_->Enabled())
            SetRepaintCredit(0);
    }
}

void TFormCensorship::TimerPlayPhotoTimer(TObject *)
{
    TCensorBrowserBlock &b = CensorBrowser->CensorBrowserBlock();
    if (PlayState == psPlay) {
        // Stops within 150 of the end and rewinds. With an end of 5000, position 4800 leaves 200
        // and moves to 4900; the next tick leaves 100, so playback returns to the start and
        // pauses.
        if (b.EndTime() - b.TimePosition() <= 150) {
            b.SetTimePosition(b.StartTime());
            TimerPlayPhoto->SetEnabled(false);
            ButtonPlay->SetDown(false);
            PlayState = psPause;
        } else {
            b.SetTimePosition(b.TimePosition() + 100);
        }
        SetRepaintCredit(1);
    }
    LabelTime->SetCaption(FormatStripTime(b.TimePosition(), false, FHourOut, true, true) +
                          QStringLiteral(" / ") + FormatStripTime(b.EndTime(), false, FHourOut, true, true));
}

// Does nothing unless playback is running, so repeated calls are harmless. A photo is stopped
// through its timer, a video through the player.
void TFormCensorship::PausePreview()
{
    if (PlayState != psPlay)
        return;
    if (!IsVideoSource())
        TimerPlayPhoto->SetEnabled(false);
    else
        Player->Pause();
    PlayState = psPause;
    UpdatePointButtons();
    ButtonPlay->SetDown(false);
}
