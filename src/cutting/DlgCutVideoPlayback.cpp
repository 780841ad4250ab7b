// The trim dialog's playback: play and pause, frame steps forward and back, the delayed seek, the
// position bar's drags and the labels that follow the player.
#include "platform/ffmedia/FFPlayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/CutMaths.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/media/FFmpegOptions.h"
#include "src/media/MediaEngineUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace
{

// Seeks are waited for; a running one is given this long to end before the new one goes.
constexpr int64_t SeekEndWaitMs = 5000;

// True while one of the two cut markers is dragged, as against the playhead or nothing; the
// handlers below branch on it.
bool MarkerState(TMovingState State)
{
    return State == msLeftCut || State == msRightCut;
}

} // namespace

// FCutFlag says that the player was moved to a marker while FOldPosition keeps the playhead. The
// flag falls after the seek, so a seek that throws leaves the return still due.
void TFormCutVideo::SeekBack()
{
    if (!FCutFlag)
        return;
    Player->Seek(FOldPosition, true);
    FCutFlag = false;
}

void TFormCutVideo::MuteFromSoundSwitch()
{
    // Tag 1 is the switched-off sound. Seeks here silence the player outright, so this call
    // afterwards brings the user's own choice back.
    Player->SetMute(SoundButton->Tag() == 1);
}

// Toggles playback, and is also called by the frame steps and the end of a drag. It first returns
// to a playhead left for a marker, then restarts from the beginning if needed, and only then
// toggles.
void TFormCutVideo::ButtonPlayClick(TObject *)
{
    if (FCutFlag) {
        Player->Seek(FOldPosition, true);
        // A time of 0 after the seek is taken as a seek that has not landed, so it is sent once
        // more.
        if (Player->Time() == 0)
            Player->Seek(FOldPosition, true);
        // Video may land up to one frame away: with 40000 per frame and a playhead of 1000000,
        // times from 960000 to 1040000 are accepted and others are sought again. Audio has no such
        // check.
        if (!FIsAudio && (FOldPosition - FFrameDuration > Player->Time() ||
                          Player->Time() > FOldPosition + FFrameDuration))
            Player->Seek(FOldPosition, true);
        FCutFlag = false;
    }
    // The start of a drag stops this timer, as does the end of an audio file, so it has to be
    // switched on again here.
    ProgressTimer->SetEnabled(true);
    if (!Player->Playing()) {
        if (TFFPlayer *component = Player->ComponentPlayer(); component && component->FrameStepMode())
            component->LeaveFrameStepMode();
        // On the last frame, play starts again from the beginning.
        if (Player->Time() >= ProgressBar->Max() - FFrameDuration)
            Player->Seek(0, true);
    }
    MuteFromSoundSwitch();
    Player->PlayPause();
    // When the click paused the player, the place is kept as the one to return to after a later
    // marker edit.
    if (!Player->Playing())
        FOldPosition = ProgressBar->Position();
    ButtonPlay->SetDown(Player->Playing());
    HideCaret();
}

// The tag of this button is a lock: a second click during a step is dropped, the back step refuses
// to start, and ProgressTimerTimer leaves the bar alone. Both ways out have to clear it.
void TFormCutVideo::ButtonNextStepClick(TObject *)
{
    if (ButtonNextStep->Tag() == 1)
        return;
    ButtonNextStep->SetTag(1);
    try {
        // The pause goes through the play button's handler so that the button's state and
        // FOldPosition follow it.
        if (!Player->Paused())
            ButtonPlayClick(ButtonPlay);
        // Redrawing is held until the step is complete; each way out of the inner block releases
        // it with a null handle, or the window would stay frozen.
        LockWindowUpdateNested(Handle());
        try {
            SeekBack();
            const double d = FFrameDuration;
            TFFPlayer *component = Player->ComponentPlayer();
            // With no decoded picture waiting, the step becomes a seek to the next frame boundary,
            // and the bar is set by hand to where it landed.
            if (!FIsAudio && component && component->PicturesWaiting() == 0) {
                Player->Seek(NextFrameBoundary(Player->Time(), d), true);
                ProgressBar->SetPosition(Player->Time());
            } else if (Player->Time() < ProgressBar->Max() - d) {
                // With Max 10000000 and 40000 per frame, this steps while the time is below
                // 9960000; from there on the branch below goes straight to the end.
                Player->StepToNextFrame();
            } else {
                Player->Seek(ProgressBar->Max(), true);
                ProgressBar->SetPosition(Player->Time());
            }
            MuteFromSoundSwitch();
        } catch (...) {
            LockWindowUpdateNested(nullptr);
            throw;
        }
        LockWindowUpdateNested(nullptr);
        HideCaret();
    } catch (...) {
        ButtonNextStep->SetTag(0);
        throw;
    }
    ButtonNextStep->SetTag(0);
}

// Steps back by seeking: it asks for earlier and earlier places until the picture shown is old
// enough. The button's tag stays 1 meanwhile, which keeps ProgressTimerTimer and PlayerPosition
// from showing the pictures passed on the way.
void TFormCutVideo::ButtonBackStepClick(TObject *)
{
    if (ButtonNextStep->Tag() == 1)
        return;
    SeekBack();
    ButtonBackStep->SetTag(1);
    // Shared by the normal and the failing way out, so that the tag, the sound and the redraw lock
    // are restored in both.
    const auto finish = [this] {
        ButtonBackStep->SetTag(0);
        ProgressBar->SetPosition(Player->Time());
        LabelTime->SetCaption(
            FormatMicrosecondsTime(std::min(ProgressBar->Position(), ProgressBar->Max()), true, true));
        MuteFromSoundSwitch();
        LockWindowUpdateNested(nullptr);
        HideCaret();
    };
    try {
        if (!Player->Paused())
            ButtonPlayClick(ButtonPlay);
        // The handler above toggles, so the pause is also asked for outright.
        Player->Pause();
        LockWindowUpdateNested(Handle());
        // A zero length would make every round ask for the same place. The substitute, 50 frames a
        // second, stays in the field for later steps.
        if (FFrameDuration == 0)
            FFrameDuration = 20000;
        TFFPlayer *component = Player->ComponentPlayer();
        if (component) {
            const int64_t p = ProgressBar->Position();
            // For a bar at 1000500 and 40000 per frame, ms is 1000000 and target 980000; the
            // rounds ask for 960000, 940000, 920000 and so on.
            const int64_t s0 = int64_t(std::nearbyint(FFrameDuration));
            int64_t s = s0;
            const int64_t ms = p / 1000 * 1000;
            const int64_t target = ms - s0 / 2;
            // Bounds the search to 20 rounds for video and 40 for audio, since n starts at 1 and
            // is raised before the test.
            const int32_t limit = FIsAudio ? 40 : 20;
            int32_t n = 1;
            // Each round asks for a key position half a frame earlier, until the picture shown
            // lies at or before the frame before this one.
            for (;;) {
                int64_t q = std::max<int64_t>(ms - s, 0);
                // At the end of the stream the player is first taken to the start, then sent to
                // two steps before the bar's end: Max 10000000 and s 40000 give 9920000. In a very
                // short file this can fall below 0, hence the test for it below.
                if (component->EndOfStream()) {
                    component->Seek(0, TSeekFlags{sfAny}, true);
                    q = ProgressBar->Max() - 2 * s;
                }
                component->Seek(q, TSeekFlags{sfBackward}, true);
                ++n;
                if (component->CurrentPTS() <= target || n > limit || q < 0 || q == 0)
                    break;
                s += s0 / 2;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Carries out the seek that the drag handlers put in FSeekTime. Tag 1 marks it as running, so that
// ProgressTimerTimer does not pull the bar back to the old time.
void TFormCutVideo::SeekTimerTimer(TObject *)
{
    SeekTimer->SetTag(1);
    // Switched off before the work, so that the retry below can switch it on again.
    SeekTimer->SetEnabled(false);
    try {
        Player->SetMute(true);
        if (Player->Seeking()) {
            // An aborted seek needs time to end. The queue of main-thread calls is served while
            // waiting, and after SeekEndWaitMs the new seek goes ahead regardless.
            Player->SeekAbort();
            QElapsedTimer waited;
            waited.start();
            while (Player->Seeking() && waited.elapsed() < SeekEndWaitMs)
                ProcessSynchronizeQueue();
        }
        Player->Seek(FSeekTime, true);
        // A paused video that landed more than a frame away is sought again a moment later.
        if (Player->Paused() && !FIsAudio &&
            (Player->Time() > FSeekTime + FFrameDuration || Player->Time() < FSeekTime - FFrameDuration))
            SeekTimer->SetEnabled(true);
        MuteFromSoundSwitch();
        Player->UpdateScreenPosition();
    } catch (...) {
        SeekTimer->SetTag(0);
        throw;
    }
    SeekTimer->SetTag(0);
}

// The regular refresh gives way while a step or a drag owns the bar; the bar's tag is 1 or 2 for a
// marker drag and 3 for the playhead.
void TFormCutVideo::ProgressTimerTimer(TObject *)
{
    if (ButtonNextStep->Tag() != 0 || ButtonBackStep->Tag() != 0 || ProgressBar->Tag() != 0 ||
        MarkerState(ProgressBar->Moving()))
        return;
    UpdateTimeLabels();
    // The bar follows the player only when no seek is running or due and the player is not parked
    // at a marker; otherwise the playhead would jump to a passing time.
    if (!FCutFlag && !Player->Seeking() && !SeekTimer->Enabled() && SeekTimer->Tag() == 0 &&
        TimerUpDown->Tag() == 0)
        ProgressBar->SetPosition(Player->Time());
    ButtonPlay->SetDown(Player->Playing());
    Player->UpdateScreenPosition();
}

void TFormCutVideo::UpdateTimeLabels()
{
    LabelDuration->SetCaption(
        FormatMicrosecondsTime(std::min(Player->Duration(), ProgressBar->Max()), true, true));
    // With the player at a marker, the label shows the dragged marker rounded to its frame; if no
    // marker is moving any more, the last text stays.
    if (FCutFlag) {
        if (ProgressBar->Moving() == msLeftCut)
            LabelTime->SetCaption(
                FormatMicrosecondsTime(RoundToFrame(ProgressBar->CutBegin(), FFrameDuration), true, true));
        else if (ProgressBar->Moving() == msRightCut)
            LabelTime->SetCaption(
                FormatMicrosecondsTime(RoundToFrame(ProgressBar->CutEnd(), FFrameDuration), true, true));
    } else {
        const TPlayerCustom *backEnd = Player->FFMpegPlayer();
        // A player that has reached its end is shown at the full length, whatever time it last
        // reported.
        const bool ended = backEnd && const_cast<TPlayerCustom *>(backEnd)->PlayState() == psEnd;
        LabelTime->SetCaption(FormatMicrosecondsTime(
            ended ? ProgressBar->Max() : std::min(Player->Time(), ProgressBar->Max()), true, true));
    }
    LabelCutDuration->SetCaption((FIsAudio ? CAPTION_AUDIO_CUT_DURATION : CAPTION_VIDEO_CUT_DURATION) +
                                 QLatin1Char(' ') +
                                 UsToTimeStr(ProgressBar->CutEnd() - ProgressBar->CutBegin(), true, true));
}

void TFormCutVideo::ProgressBarChangePosBegin(TObject *, TMovingState State, int64_t)
{
    try {
        ProgressTimer->SetEnabled(false);
        // Playing has to be read before the pause: PlayerTag tells the end of the drag whether to
        // resume.
        if (Player->Playing())
            PlayerTag = 1;
        Player->Pause();
        // A second marker drag in a row must keep the first playhead, as the bar stands at a
        // marker by then.
        if (!FCutFlag)
            FOldPosition = ProgressBar->Position();
        FCutFlag = MarkerState(State);
        CutModified = CutModified || FCutFlag;
        if (State == msLeftCut) {
            ProgressBar->SetTag(1);
            SeekTimer->SetEnabled(false);
            ProgressBar->SetPosition(ProgressBar->CutBegin());
        } else if (State == msRightCut) {
            ProgressBar->SetTag(2);
            SeekTimer->SetEnabled(false);
            ProgressBar->SetPosition(ProgressBar->CutEnd());
        } else {
            ProgressBar->SetTag(3);
        }
    } catch (const Exception &) {
        LogSwallowedException("TFormCutVideo.ProgressBarChangePosBegin", QString());
    }
    // Set outside the try block, so the seek is scheduled for wherever the bar stands even after a
    // logged exception.
    FSeekTime = ProgressBar->Position();
    SeekTimer->SetEnabled(true);
    UpdateCutInfo();
}

void TFormCutVideo::ProgressBarChangePosMoving(TObject *, TMovingState State, int64_t)
{
    try {
        CutModified = CutModified || MarkerState(State);
        if (State == msLeftCut)
            ProgressBar->SetPosition(ProgressBar->CutBegin());
        else if (State == msRightCut)
            ProgressBar->SetPosition(ProgressBar->CutEnd());
        // SeekTimerTimer reads FSeekTime when it fires, so of several quick moves the newest place
        // counts.
        FSeekTime = ProgressBar->Position();
        SeekTimer->SetEnabled(true);
        if (MarkerState(State)) {
            const int64_t marker = State == msLeftCut ? ProgressBar->CutBegin() : ProgressBar->CutEnd();
            LabelTime->SetCaption(FormatMicrosecondsTime(
                std::min(RoundToFrame(marker, FFrameDuration), ProgressBar->Max()), true, true));
            UpdateCutInfo();
        } else {
            LabelTime->SetCaption(
                FormatMicrosecondsTime(std::min(ProgressBar->Position(), ProgressBar->Max()), true, true));
        }
    } catch (const Exception &) {
        LogSwallowedException("TFormCutVideo.ProgressBarChangePosMoving", QString());
    }
}

void TFormCutVideo::ProgressBarChangePosEnd(TObject *, TMovingState State, int64_t NewPosition)
{
    // The wait below handles window events, which could start another drag on an enabled bar;
    // finish enables it again on both ways out.
    ProgressBar->SetEnabled(false);
    const auto finish = [this] {
        PlayerTag = 0;
        UpdateCutInfo();
        ProgressBar->SetTag(0);
        ProgressBar->SetEnabled(true);
    };
    try {
        CutModified = CutModified || MarkerState(State);
        // After a marker drag play goes on from the playhead held before it (the drag began by
        // keeping it), not from the marker.
        if (MarkerState(State))
            ProgressBar->SetPosition(NewPosition);
        else
            FOldPosition = ProgressBar->Position();
        if (Player->Seeking()) {
            Player->SeekAbort();
            QElapsedTimer waited;
            waited.start();
            while (Player->Seeking() && waited.elapsed() < SeekEndWaitMs)
                QCoreApplication::processEvents();
        }
        FSeekTime = ProgressBar->Position();
        // The final seek is made right here, so one still due from the drag is dropped.
        SeekTimer->SetEnabled(false);
        Player->SetMute(true);
        Player->Seek(ProgressBar->Position(), true);
        MuteFromSoundSwitch();
        Player->UpdateScreenPosition();
        // Resumes only a player the drag interrupted. After a marker drag FCutFlag is still set,
        // so ButtonPlayClick goes back to FOldPosition first.
        if (PlayerTag == 1 && !Player->Playing())
            ButtonPlayClick(ButtonPlay);
        else
            Player->Pause();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Reports matter here while paused or stepping; during normal play the labels and the bar are
// moved by ProgressTimerTimer.
void TFormCutVideo::PlayerPosition(TObject *, int64_t Position)
{
    if (ProgressBar->Tag() != 0 || MarkerState(ProgressBar->Moving()))
        return;
    TPlayerCustom *backEnd = Player->FFMpegPlayer();
    const bool stepping = backEnd && backEnd->PlayState() == psStep;
    if ((stepping || Player->Paused()) && Position >= 0 && ButtonBackStep->Tag() == 0)
        LabelTime->SetCaption(FormatMicrosecondsTime(std::min(Position, ProgressBar->Max()), true, true));
    if (stepping)
        ProgressBar->SetPosition(Position);
}

// Brings an audio file to rest at its end. The labels are refreshed before the pause because
// UpdateTimeLabels looks for psEnd to show the full length.
void TFormCutVideo::PlayerStateChange(TObject *, TPlayState State)
{
    if (FIsAudio && State == psEnd && ButtonPlay->Down()) {
        ProgressTimer->SetEnabled(false);
        ProgressBar->SetPosition(ProgressBar->Max());
        UpdateTimeLabels();
        Player->Pause();
        ButtonPlay->SetDown(false);
    }
}

// A paused player brings no new picture after a resize, so the current one is uploaded again.
void TFormCutVideo::PanelPreviewResize(TObject *)
{
    if (!PanelPreview->Visible() || !Player || Player->FileName().isEmpty() || !Player->Paused())
        return;
    if (TFFPlayer *component = Player->ComponentPlayer())
        component->UploadScreen();
}

// Fires once per activation of the window, since FormActivate is what switches it on; it does
// nothing once the window is closing.
void TFormCutVideo::TimerRepaintTimer(TObject *)
{
    TimerRepaint->SetEnabled(false);
    if (FClose || !Player)
        return;
    Player->UpdateScreenPosition();
    if (TFFPlayer *component = Player->ComponentPlayer();
        component && !Player->FileName().isEmpty() && component->HasPlayState())
        component->RequestRefresh();
}

void TFormCutVideo::FormActivate(TObject *)
{
    try {
        CutEdit->SetSelLength(0);
        HideCaret();
        // Off and on again restarts the full interval.
        ProgressTimer->SetEnabled(false);
        ProgressTimer->SetEnabled(true);
        TimerRepaint->SetEnabled(false);
        TimerRepaint->SetEnabled(true);
    } catch (const Exception &) {
        LogSwallowedException("TFormCutVideo.FormActivate", QString());
    }
}

void TFormCutVideo::FormCloseQuery(TObject *, bool &CanClose)
{
    if (Player && Player->Playing())
        Player->Pause();
    CanClose = true;
}
