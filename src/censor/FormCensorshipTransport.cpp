// The censorship editor's time strip events, its play and frame-step buttons and the key point
// commands.
#include "platform/gr32/Canvas.h"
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
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"

#include <algorithm>

// The position is capped at the strip's end: 5200 against an end of 5000 shows the time of 5000 on
// both sides of the slash.
void TFormCensorship::ShowTimeLabel(int64_t PositionMs)
{
    const int64_t end = CensorBrowser->CensorBrowserBlock().EndTime();
    LabelTime->SetCaption(FormatStripTime(std::min(PositionMs, end), true, FHourOut, true, true) +
                          QStringLiteral(" / ") + FormatStripTime(end, true, FHourOut, true, true));
}

// Takes a position in microseconds and brings the label, the strip cursor and the key point
// selection in line with it. The form calls it with itself as Sender; while a key point is being
// dragged, calls from any other sender are dropped, so the player cannot pull the cursor away.
void TFormCensorship::PlayerPositionChange(TObject *Sender, int64_t Position)
{
    TCensorBrowserBlock &b = CensorBrowser->CensorBrowserBlock();
    if (b.MovingMode() == TCensorMovingMode::FrameFromComponent && Sender != this)
        return;
    if (!Player)
        return;
    // While a seek is running or waiting for its timer, the reported position may be the old one,
    // so the label and the cursor stay put.
    if (!Player->Seeking() && !SeekTimer_->Enabled()) {
        int64_t t = Position;
        if (IsVideoSource() && FFrameDuration > 0) {
            const int64_t down = FrameFloorUs(Position, FFrameDuration);
            // Rounds to the nearest frame, an exact half going down. With frames of 40000,
            // position 70000 has 40000 below it, and 70000 - 20000 exceeds that, so it becomes
            // 80000; 55000 becomes 40000.
            t = Position - FFrameDuration / 2 > down ? down + FFrameDuration : down;
        }
        ShowTimeLabel(t / 1000);
        LabelTime->Repaint();
        SetStripCursor(Player->Duration() <= 0 && IsVideoSource() ? 0 : t / 1000);
    }
    // At rest, the key point under the cursor becomes the selected one in the list, the strip and
    // the rubber band. During playback the selection is left alone.
    if (Player->Paused() || !IsVideoSource()) {
        TCensorArea *a = SelectedArea();
        const int32_t k = a ? a->GetPointIndex(int64_t(StripCursor()), FFrameDuration) : -1;
        if (a && k >= 0) {
            ListCensorPoints->SetItemIndex(k);
            CensorBrowser->SetFrameIndex(k);
            if (!PreviewImage->Bitmap().Empty())
                PlaceCensorLayer(k);
        } else if (b.MovingMode() != TCensorMovingMode::FrameFromComponent) {
            // Between key points nothing stays selected, except during a key point drag, which
            // must keep its own point.
            CensorLayer->SetVisible(false);
            DeselectKeyPoint();
        }
        UpdatePointButtons();
        SetRepaintCredit(1);
    } else {
        Player->SetMute(false);
    }
}

void TFormCensorship::PlayerPlayStateChange(TObject *, TPlayState State)
{
    if (State == psEnd && ButtonPlay->Down()) {
        // For a video the button is still down, so this click takes the pausing branch and also
        // releases the button.
        ButtonPlayClick(ButtonPlay);
        FSeekPosition = 0;
        // Called before the timer is started, since PlayerPositionChange leaves the label and the
        // cursor alone while SeekTimer_ is enabled.
        PlayerPositionChange(this, 0);
        // Back to the start a moment later.
        SeekTimer_->SetEnabled(false);
        SeekTimer_->SetEnabled(true);
    }
    // One more repaint is owed when playback stops, because the playing state no longer makes the
    // preview tick paint.
    if (State != psPlay && State != psResume)
        SetRepaintCredit(RepaintCredit() + 1);
    const QString hint = State == psPlay || State == psResume ? HINT_CENSORSHIP_PAUSE : HINT_CENSORSHIP_PLAY;
    if (ButtonPlay->Hint() != hint)
        ButtonPlay->SetHint(hint);
}

// Switches between playing and paused. A still is played by TimerPlayPhoto, a video by the player;
// in both cases PlayState is set first and the button's down state is derived from it at the end.
// The key point is deselected before playback, which hides the rubber band.
void TFormCensorship::ButtonPlayClick(TObject *)
{
    if (!IsVideoSource()) {
        if (PlayState != psPlay) {
            PlayState = psPlay;
            DeselectKeyPoint();
            TimerPlayPhoto->SetEnabled(true);
        } else {
            TimerPlayPhoto->SetEnabled(false);
            PlayState = psPause;
            UpdatePointButtons();
        }
    } else if (PlayState == psPlay || ButtonPlay->Down()) {
        PlayState = psPause;
        Player->Pause();
        UpdatePointButtons();
    } else {
        DeselectKeyPoint();
        PlayState = psPlay;
        Player->PlayPause();
        Player->SetMute(false);
    }
    ButtonPlay->SetDown(PlayState == psPlay);
    UpdatePointButtons();
}

void TFormCensorship::ButtonNextStepClick(TObject *)
{
    if (FStepping)
        return;
    FStepping = true;
    // Clears the flag on every way out, an exception included; otherwise one failed step would
    // block the button for good. The flag itself drops a click that arrives while a step is still
    // running.
    struct TClear {
        bool &Flag;
        ~TClear() { Flag = false; }
    } clear{FStepping};
    PausePreview();
    StepForward();
}

void TFormCensorship::ButtonBackStepClick(TObject *)
{
    // At the strip's start there is no frame to go back to, so preview and playback are left
    // untouched.
    if (FBackStepping || StripCursor() == 0)
        return;
    FBackStepping = true;
    struct TClear {
        bool &Flag;
        ~TClear() { Flag = false; }
    } clear{FBackStepping};
    PausePreview();
    StepBackward();
}

void TFormCensorship::CensorBrowserBeginChangeTime(TObject *)
{
    FDistance = 0;
    // Keeps SyncTimePositionFromPlayer from moving the cursor until CensorBrowserEndChangeTime
    // clears it.
    FChangeTimePosition = true;
    DeselectKeyPoint();
    if (!IsVideoSource()) {
        TimerPlayPhoto->SetEnabled(false);
        TimerPlayPhotoTimer(TimerPlayPhoto);
        return;
    }
    // Read before Pause, which would lose the answer. The tag carries it to
    // CensorBrowserEndChangeTime, which resumes playback on 1.
    CensorBrowser->SetTag(Player->Playing() ? 1 : 0);
    Player->Pause();
}

void TFormCensorship::CensorBrowserMoveChangeTime(TObject *)
{
    if (!IsVideoSource()) {
        TimerPlayPhotoTimer(TimerPlayPhoto);
        SetRepaintCredit(1);
        return;
    }
    const TCensorBrowserBlock &b = CensorBrowser->CensorBrowserBlock();
    // The strip counts milliseconds and the player microseconds, so 2500 becomes 2500000. At the
    // strip's end the player's own duration is used, as the end times 1000 need not match it
    // exactly.
    FSeekPosition = b.TimePosition() == b.EndTime() ? Player->Duration() : b.TimePosition() * 1000;
    PlayerPositionChange(this, FSeekPosition);
    UpdatePointButtons();
    // Off and on again restarts the wait, so a quick run of moves ends in one seek rather than
    // many.
    SeekTimer_->SetEnabled(false);
    SeekTimer_->SetEnabled(true);
}

void TFormCensorship::CensorBrowserEndChangeTime(TObject *)
{
    if (!IsVideoSource()) {
        TimerPlayPhotoTimer(TimerPlayPhoto);
        // The drag stopped this timer without changing PlayState, so a still that was playing goes
        // on from the new time.
        TimerPlayPhoto->SetEnabled(PlayState == psPlay);
        FChangeTimePosition = false;
        return;
    }
    Player->SetMute(false);
    if (CensorBrowser->Tag() == 1) {
        DeselectKeyPoint();
        Player->PlayPause();
    } else {
        SetRepaintCredit(1);
    }
    CensorBrowser->SetTag(0);
    UpdatePointButtons();
    FChangeTimePosition = false;
}

void TFormCensorship::CensorBrowserSelectFrame(TObject *)
{
    PausePreview();
    // Equal indexes mean the list already has this point, and its click handler need not run
    // again.
    if (CensorBrowser->FrameIndex() != ListCensorPoints->ItemIndex()) {
        ListCensorPoints->SetItemIndex(CensorBrowser->FrameIndex());
        ListCensorPointsClick(ListCensorPoints);
    }
}

void TFormCensorship::CensorBrowserMoveFrame(TObject *, int32_t, bool, int64_t NewTime, int64_t)
{
    // A seek still under way would end on a time the drag has already left.
    if (IsVideoSource())
        Player->SeekAbort();
    SetStripCursor(NewTime);
    // Must come before PlayerPositionChange, which does not move the cursor while this timer is
    // enabled.
    SeekTimer_->SetEnabled(false);
    const int64_t a = SnapToFrameUs(NewTime, FFrameDuration);
    FSeekPosition = a;
    PlayerPositionChange(this, a);
    UpdatePointButtons();
    ListCensorPoints->Invalidate();
    // PlayerPositionChange may have left a credit. A video drops it and waits for the seek to
    // bring the new frame; a still has its picture at hand and gets a credit straight away.
    SetRepaintCredit(0);
    if (IsVideoSource())
        SeekTimer_->SetEnabled(true);
    else
        SetRepaintCredit(1);
    FTrackingNoChange = false;
}

void TFormCensorship::SyncTimePositionFromPlayer()
{
    if (FChangeTimePosition)
        return;
    const int64_t t = FrameFloorUs(Player->Time(), FFrameDuration);
    // The cursor holds milliseconds, so the frame's microseconds are divided first. A pending seek
    // wins over the player's time, which may still be the old one.
    if (t / 1000 != StripCursor() && !Player->Seeking() && !SeekTimer_->Enabled())
        SetStripCursor(t / 1000);
}

// The rubber band, the list and the strip each hold their own selection, so all three are cleared
// together.
void TFormCensorship::DeselectKeyPoint()
{
    CensorLayer->SetVisible(false);
    ListCensorPoints->SetItemIndex(-1);
    CensorBrowser->SetFrameIndex(-1);
    UpdatePointButtons();
}

// Adds a key point at the strip's cursor. If one is already there, the new one goes after it, at a
// time NextKeyPointTimeUs finds before the next point or the strip's end.
void TFormCensorship::ButtonAddPoint_Click(TObject *)
{
    PausePreview();
    TCensorArea *a = SelectedArea();
    if (!a)
        return;
    FTrackingNoChange = false;
    PreviewTimer->SetEnabled(false);
    // Turns the timer back on and asks for a repaint on every way out, including the early return
    // after the message.
    struct TEnd {
        TFormCensorship &F;
        ~TEnd()
        {
            F.SetRepaintCredit(1);
            F.PreviewTimer->SetEnabled(true);
        }
    } end{*this};
    int64_t t;
    if (IsVideoSource() && Player->Seeking()) {
        Player->SeekAbort();
        // With the seek cut short the player's time may not be the wanted one, so the cursor
        // supplies it.
        t = FrameFloorUs(int64_t(StripCursor()) * 1000, FFrameDuration);
    } else if (IsVideoSource()) {
        t = FrameFloorUs(Player->Time(), FFrameDuration);
    } else {
        t = int64_t(StripCursor()) * 1000;
    }
    const int64_t cursor = StripCursor();
    int32_t at = -1;
    // Only an exact match in milliseconds counts as an existing point; if several share the time,
    // the last index is kept.
    for (int32_t i = 0; i < a->Count(); ++i)
        if (a->GetCensorKeyPoint(i)->Time == cursor)
            at = i;
    int32_t added;
    if (at < 0) {
        added = a->AddKeyPoint(cursor);
    } else {
        // The last point has no follower, so nullopt leaves the strip's end as the limit.
        const std::optional<int64_t> next =
            at < a->Count() - 1 ? std::optional<int64_t>(a->GetCensorKeyPoint(at + 1)->Time) : std::nullopt;
        const std::optional<int64_t> n =
            NextKeyPointTimeUs(a->GetCensorKeyPoint(at)->Time, next,
                               CensorBrowser->CensorBrowserBlock().EndTime(), FFrameDuration, FDistance);
        if (!n) {
            ShowMessageBoxStyled(MSG_CENSOR_DINSTANCE_TOO_SMALL, MB_ICONINFORMATION | MB_OK, Caption(),
                                 nullptr);
            return;
        }
        // Microseconds here, milliseconds in the area: 2040000 adds a point at 2040 and then moves
        // the cursor there.
        t = *n;
        added = a->AddKeyPoint(*n / 1000);
    }
    if (t / 1000 != StripCursor())
        SetStripCursor(t / 1000);
    // Rows carry a blank text; what has to match the area is their number, since a row's index is
    // the key point's index.
    while (ListCensorPoints->Count() < a->Count())
        ListCensorPoints->Items().Add(QStringLiteral(" "));
    ListCensorPoints->SetItemIndex(added);
    ListCensorPoints->Invalidate();
    ListCensorPointsClick(nullptr);
    if (!CensorLayer->Visible())
        ListCensorPointsClick(this);
    FLockSeek = false;
    ListCensorPoints->Invalidate();
}

void TFormCensorship::ButtonPointDeleteClick(TObject *)
{
    PausePreview();
    TCensorArea *a = SelectedArea();
    const int32_t k = ListCensorPoints->ItemIndex();
    if (!a || k < 0 || k >= a->Count())
        return;
    a->Delete(k);
    // All rows are alike blanks, so removing them from the front serves as well as removing row k.
    while (ListCensorPoints->Count() > a->Count())
        ListCensorPoints->Items().Delete(0);
    ListCensorPoints->SetItemIndex(-1);
    CensorBrowser->SetFrameIndex(-1);
    ListCensorPoints->Invalidate();
    DeselectKeyPoint();
    SetRepaintCredit(1);
    FTrackingNoChange = false;
}
