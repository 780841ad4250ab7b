// The preview's position: the time label, the position bar and the timeline cursor follow the
// main player; moves of the position bar and of the program become seeks of the preview engine.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/media/FFmpegOptions.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <algorithm>

namespace
{

using applog::LogW;

// Project time (us) of player time T of the item: clamped to the clip, less its start in the file,
// at its speed, from the clip's place in the project.
int64_t ProjectTimeOfPlayer(const TVideoItem &Item, int64_t T)
{
    // Turns player time into project time by taking off the cut start, dividing by the speed and
    // adding the clip's offset. With CutBgn 2000, CutEnd 10000, speed 2 and an offset of 5000000,
    // player time 6000000 gives 4000000 / 2 + 5000000 = 7000000.
    const TItemSpan span = ItemSpan(Item);
    // The cuts and Item.Duration are in milliseconds, hence the factor of 1000. They count only
    // for Kind 1; otherwise the range starts at 0 and ends at the item's full duration.
    const int64_t begin = span.Kind == 1 ? span.CutBgn * 1000 : 0;
    const int64_t end = (span.Kind == 1 ? span.CutEnd : Item.Duration) * 1000;
    // The lower bound is 0, not the cut start, so a time before the cut gives a result below
    // time_offset_us. TimerPositionTimer tests for that before it moves the bar.
    T = std::clamp<int64_t>(T < 1 ? 0 : T, 0, end);
    // A speed of zero or less counts as normal speed, which also keeps the division below from
    // dividing by zero.
    const double speed = span.Speed > 0 ? span.Speed : 1.0;
    return int64_t(double(T - begin) / speed) + Item.time_offset_us;
}

} // namespace

// Takes milliseconds, the unit of the bar and the cursor, while the formatter wants microseconds.
void TPreviewPart::OutVideoPosition(int64_t Position)
{
    LabelTime->SetCaption(FormatMicrosecondsTime(Position * 1000, true, true));
}

// The seek target is read from the timeline cursor and not passed in, so callers must move the
// cursor before they call this. The controls are touched on the main thread only; the seek itself
// is issued from either thread.
void TPreviewPart::SetVideoPosition(bool AWait, bool APrepareNextPlayer)
{
    const int64_t target = FForm.TimeLineControl()->TimeLineBlock()->TimePosition() * 1000;
    if (OnPreviewMainThread()) {
        LogW(QStringLiteral("SetVideoPosition: APTS= %1  AWait=%2 APrepareNextPlayer = %3")
                 .arg(target)
                 .arg(AWait ? 1 : 0)
                 .arg(APrepareNextPlayer ? 1 : 0));
        OutVideoPosition(target / 1000);
        // The view timer rests during the seek; OnAfterSeek turns it on again.
        TimerView->SetEnabled(false);
        if (PanelWaitPlay)
            PanelWaitPlay->SetVisible(false);
    }
    FFPlayersSeek(target, AWait, APrepareNextPlayer);
    LogW(QStringLiteral("SetVideoPosition: end"));
}

// Runs on the caller's thread and returns when SetVideoPosition does.
void TPreviewPart::SetVideoPositionThread(bool AWait, bool APrepareNextPlayer)
{
    SetVideoPosition(AWait, APrepareNextPlayer);
}

// Position is in microseconds. The request is dropped while the program closes or when there are
// no players, and a standard exception ends in the log, so the caller gets no sign that a seek did
// not happen.
void TPreviewPart::FFPlayersSeek(int64_t Position, bool AWaitForSeekEnd, bool APrepareNextPlayer)
{
    if (AppClosing || !FFPlayers)
        return;
    try {
        FFPlayers->Seek(Position, AWaitForSeekEnd, APrepareNextPlayer);
    } catch (const std::exception &E) {
        LogW(QStringLiteral("FFPlayersSeek: ") + QString::fromUtf8(E.what()));
    }
}

void TPreviewPart::FFPlayersSeekThread(int64_t Position, bool AWaitForSeekEnd, bool APrepareNextPlayer)
{
    FFPlayersSeek(Position, AWaitForSeekEnd, APrepareNextPlayer);
}

void TPreviewPart::TimerPositionTimer(TObject *)
{
    try {
        // A pending or running seek, or a mouse button held on the timeline, owns the position; a
        // tick now would pull the cursor back to the old picture.
        if (!FForm.ProjectEditor() || !FFPlayers || FFPlayers->SeekTimerEnabled() ||
            FFPlayers->Seeking(true) || FTimeLineMouseDown)
            return;
        const int32_t count = FForm.TimeLineControl()->Model()->FrameList()->Count();
        if (count == 0)
            return;
        // When nothing plays, a tick works only if one of the three buttons carries tag 1.
        // ShowPlayerPosition and OnAfterSeek set that tag on the play button to force a single
        // update.
        if (!FFPlayers->Playing() && ButtonPlay->Tag() != 1 && ButtonBackStep->Tag() != 1 &&
            ButtonNextStep->Tag() != 1)
            return;
        const TItemList items = FFPlayers->Items();
        if (items.empty())
            return;
        // An index outside the list is pulled to its nearest end: with three items, -1 becomes 0
        // and 3 becomes 2.
        const int32_t f = std::clamp(FFPlayers->FilePlayIndex(), 0, int32_t(items.size()) - 1);
        // A slide whose item is not there yet (the timeline is being filled) has no time to show.
        if (!items[size_t(f)])
            return;
        const TVideoItem &item = *items[size_t(f)];
        TPlayerCustom *main = FFPlayers->MainPlayer();
        const int64_t a = ProjectTimeOfPlayer(item, main ? main->CurrentPTS() : 0);
        LabelTime->SetCaption(FormatMicrosecondsTime(a, true, true));
        if (a - item.time_offset_us >= 0 && FForm.ProjectEditor()->ProjectDuration() > 0 && !FTrackChanging &&
            ProgressBar->Tag() == 0) {
            // While this flag is up, neither this tick nor PlayerPositionEvent moves the bar and
            // the cursor.
            FTrackChanging = true;
            try {
                TPlayerContext *ctx = FFPlayers->MainContext();
                // During ordinary video playback neither branch here applies, and the bar is moved
                // by PlayerPositionEvent instead.
                if ((ctx && ctx->IsImage()) || ButtonBackStep->Tag() == 1)
                    ProgressBar->SetPosition(int32_t(a / 1000));
                if (!ButtonPlay->Down() && !FFPlayers->SeekTimerEnabled() && !FFPlayers->Seeking(true) &&
                    !FTimeLineMouseDown)
                    ProgressBar->SetPosition(int32_t(a / 1000));
                // The cursor takes the value read back from the bar, so the two agree whatever the
                // bar accepted.
                FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(ProgressBar->Position());
            } catch (...) {
                // A flag left up would stop the bar and the cursor from following the player from
                // then on.
                FTrackChanging = false;
                throw;
            }
            FTrackChanging = false;
        }
    } catch (const std::exception &E) {
        LogW(QStringLiteral("TimerPositionTimer Except: ") + QString::fromUtf8(E.what()));
    }
}

void TPreviewPart::ShowPlayerPosition()
{
    // The destructor puts the old tag back on every way out, an exception included.
    struct TRestore {
        TSpeedButton *Button;
        intptr_t Tag;
        ~TRestore() { Button->SetTag(Tag); }
    } restore{ButtonPlay, ButtonPlay->Tag()};
    ButtonPlay->SetTag(1);
    TimerPositionTimer(&FForm);
}

void TPreviewPart::PlayerPositionEvent(TObject *Sender, int64_t APTS)
{
    // The controls are the main thread's: a report from a player thread is handed over.
    if (!OnPreviewMainThread()) {
        HandToMainThread(FPlayerAlive, [this, Sender, APTS] { PlayerPositionEvent(Sender, APTS); });
        return;
    }
    // Reports that arrive around a seek or a timeline drag are dropped, since they would show a
    // place the user has already left.
    if (!FFPlayers || FFPlayers->SeekTimerTag() == 1 || FFPlayers->SeekTimerEnabled() || FTimeLineMouseDown)
        return;
    const TItemList items = FFPlayers->Items();
    const int32_t index = FFPlayers->FilePlayIndex();
    if (index < 0 || index >= int32_t(items.size()) || !items[size_t(index)])
        return;
    const TVideoItem &item = *items[size_t(index)];
    TPlayerContext *main = FFPlayers->MainContext();
    try {
        // Only the main player's reports move the controls; a report from another context goes
        // straight to the last line of the method.
        if (main && FFPlayers->ContextOfSender(Sender) == main) {
            FUpdatePosition = true;
            const int64_t a = ProjectTimeOfPlayer(item, APTS);
            const int64_t m = a / 1000;
            auto show = [&] {
                OutVideoPosition(m);
                if (FFPlayers->SeekTimerTag() == 0 && !FFPlayers->Playing() && APTS >= 0 &&
                    FForm.ProjectEditor()->ProjectDuration() > 0 && !FTrackChanging &&
                    ProgressBar->Tag() == 0) {
                    FTrackChanging = true;
                    ProgressBar->SetPosition(int32_t(m));
                    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(ProgressBar->Position());
                    FTrackChanging = false;
                }
            };
            if (!FFPlayers->Playing()) {
                if (FFPlayers->SeekTimerTag() == 0)
                    show();
                show();
            }
            if (FFPlayers->Playing()) {
                // During a frame step the bar, the cursor and the label are left alone here.
                if (ButtonNextStep->Tag() != 1 && ButtonBackStep->Tag() != 1 && !FTrackChanging) {
                    FTrackChanging = true;
                    ProgressBar->SetPosition(int32_t(m));
                    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(ProgressBar->Position());
                    FTrackChanging = false;
                    OutVideoPosition(m);
                }
                // The visible layers stay the same strictly between the two bounds. With bounds
                // 1000 and 3000, time 2000 changes nothing, while 3000 asks for a new pass.
                if (m <= FVyqPrevTime || m >= FVyqNextTime)
                    FVyqUpdateVisibleLayerTime = m;
            } else if (ProgressBar->Position() <= FVyqPrevTime || ProgressBar->Position() >= FVyqNextTime) {
                FVyqUpdateVisibleLayerTime = m;
            }
            // The thread is woken only when the requested time differs from the old one, so
            // repeated reports of one time cost nothing.
            if (FVyqUpdateVisibleLayerTime != FVyqUpdateVisibleLayerTimeOld && FPreviewParts &&
                FPreviewParts->Thread)
                FPreviewParts->Thread->Wake();
        }
    } catch (const std::exception &E) {
        LogW(QStringLiteral("PlayerPositionEvent: ") + QString::fromUtf8(E.what()));
    }
    // Replaces the value set above: the flag ends up false exactly when the item has TypeItem 2
    // and its PanZoomInfo is applied.
    FUpdatePosition = !(item.TypeItem == 2 && item.PanZoomInfo.Apply);
}

void TPreviewPart::OnAfterSeek()
{
    if (!OnPreviewMainThread())
        return;
    TimerView->SetEnabled(true);
    try {
        if (!FFPlayers->SeekTimerEnabled() && !FFPlayers->Playing()) {
            // Tag 1 lets the direct tick through although nothing plays, so the bar is up to date
            // before its position is used for the layers below.
            ButtonPlay->SetTag(1);
            TimerPositionTimer(&FForm);
            ButtonPlay->SetTag(0);
            int64_t prev = FVyqPrevTime, next = FVyqNextTime;
            VyqUpdateVisibleLayer(ProgressBar->Position(), prev, next, true);
            // The new bounds are stored because PlayerPositionEvent compares later times with
            // them.
            FVyqPrevTime = prev;
            FVyqNextTime = next;
            FUpdatePosition = true;
        }
        TTimeLineModel *model = FForm.TimeLineControl()->Model();
        const int32_t f = model->FrameIndex();
        const TItemList items = FFPlayers->Items();
        if (f >= 0 && f < int32_t(items.size()) && items[size_t(f)]) {
            const TVideoItem &item = *items[size_t(f)];
            if (item.TypeItem == 2 && item.PanZoomInfo.Apply)
                FUpdatePosition = false;
            if (item.Mute && FFPlayers->MainPlayer())
                FFPlayers->MainPlayer()->SetMute(true);
        }
        if (model->FrameList()->Count() > 0 && ButtonPlay->Down()) {
            FFPlayers->SetMute(false);
            FFPlayers->SetMute(ButtonMute->Tag() == 1);
            // ButtonPlayClick also pauses a running preview, so it is called only when the engine
            // stands still.
            if (!FFPlayers->Playing())
                ButtonPlayClick(&FForm);
        }
    } catch (const std::exception &E) {
        LogW(QStringLiteral("OnAfterSeek except: ") + QString::fromUtf8(E.what()));
    }
    TimerView->SetEnabled(true);
}

void TPreviewPart::ProgressBarChangePosBegin()
{
    // Tag 1 keeps the timer tick from moving the bar under the user's hand until
    // ProgressBarChangePosEnd clears it.
    ProgressBar->SetTag(1);
    if (FFPlayers->Playing() || ButtonPlay->Down()) {
        // Remembers that playback has to go on after the release.
        FPlayersTag = 1;
        if (FFPlayers->Playing())
            ButtonPlayClick(&FForm);
    }
    FForm.LayerView()->View()->UnSelectLayer(false);
    // The cursor moves first because the seek below takes its target from it.
    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(ProgressBar->Position());
    FForm.TimeLineControl()->InvalidateComponent(false);
    SetVideoPositionThread(false, true);
}

void TPreviewPart::ProgressBarChangePosMoving(int32_t NewPosition)
{
    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(ProgressBar->Position());
    FForm.TimeLineControl()->InvalidateComponent(false);
    int64_t prev = FVyqPrevTime, next = FVyqNextTime;
    VyqUpdateVisibleLayer(NewPosition, prev, next, true);
    FVyqPrevTime = prev;
    FVyqNextTime = next;
    SetVideoPositionThread(false, true);
}

void TPreviewPart::ProgressBarChangePosEnd()
{
    FForm.TimeLineControl()->TimeLineBlock()->SetTimePosition(ProgressBar->Position());
    FForm.TimeLineControl()->InvalidateComponent(false);
    // This seek waits for its end, unlike those made during the drag. The next player is prepared
    // only when playback is not about to resume.
    SetVideoPosition(true, FPlayersTag == 0);
    ProgressBar->SetTag(0);
    if (FPlayersTag == 1) {
        // If playback already runs again, for instance started by OnAfterSeek, another click would
        // pause it, so only the mark is cleared.
        if (FFPlayers->Playing()) {
            FPlayersTag = 0;
        } else {
            FPlayersTag = 0;
            ButtonPlayClick(&FForm);
        }
    }
}
