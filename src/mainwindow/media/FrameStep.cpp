// Single-frame steps of the paused preview: forward through the main player, crossing into the next
// clip by switching to the prepared player or by a seek; back by seeks that grow half a frame at a
// time until the picture shown lies at or before the wanted one.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/media/PlayerCustom.h"
#include "src/media/PlayerImage.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/preview/PreviewTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"

#include <QElapsedTimer>
#include <cmath>

namespace
{

// How long a step waits for the player to show its next picture and pause.
constexpr int32_t StepPauseWaitMs = 2000;
// Seeks of one back step, the first one included.
constexpr int32_t BackStepSeekLimit = 20;

using applog::LogW;

// The button's mark that its step runs; cleared on every way out.
class TStepMark
{
public:
    explicit TStepMark(TSpeedButton &Button) : FButton(Button) { FButton.SetTag(1); }
    ~TStepMark() { FButton.SetTag(0); }
    TStepMark(const TStepMark &) = delete;
    TStepMark &operator=(const TStepMark &) = delete;

private:
    TSpeedButton &FButton;
};

// Items that are not files have no frame duration and yield 0, which both step handlers replace
// with 40000 us.
double FrameDurationMs(const TVideoItem &Item)
{
    const auto *file = dynamic_cast<const TVideoItemFile *>(&Item);
    return file ? file->FrameDuration() : 0.0;
}

// The image player's time per frame (us) of a photo, 0 when none.
int64_t PhotoFrameUs(const TVideoItem &Item, TPlayerCustom *P)
{
    if (Item.TypeItem != 2)
        return 0;
    const auto *image = dynamic_cast<TPlayerImage *>(P);
    return image && image->DurFrame() > 0 ? int64_t(std::llround(image->DurFrame())) : 0;
}

// Waits, serving the main thread's calls, until the player paused with a picture other than the
// one at Before on show, or reached its end. The picture arrives through a call to the main
// thread, so the wait sleeps until one comes. False after TimeoutMs.
bool WaitStepShown(TPlayerCustom &P, int64_t Before, int32_t TimeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A paused player alone proves nothing, because it may have been paused before the step
        // began; the changed time is what shows that a new picture arrived. At the end of the file
        // no further picture can be expected, so that also ends the wait.
        if (P.PlayState() == psEnd || (P.Paused() && P.CurrentPTS() != Before))
            return true;
        // Each round sleeps only for what is left of the timeout, so calls served on the way do
        // not extend it: one that arrives after 300 of 2000 ms leaves 1700.
        const qint64 left = TimeoutMs - waited.elapsed();
        if (left <= 0)
            return false;
        CheckSynchronize(int(left));
    }
}

} // namespace

void TPreviewPart::StepPreamble()
{
    // The play button's own handler stops playback, so it is called only while the players run.
    if (FFPlayers->Playing())
        ButtonPlayClick(&FForm);
    TVyqView *view = FForm.LayerView()->View();
    if (view->GetActiveLayerCount() > 0)
        view->UnSelectLayer(true);
}

void TPreviewPart::ShowSteppedFrame()
{
    // Drawn at once rather than on the compositor's next tick, so the step answers within a frame.
    if (FUpdatePosition && TimerView && !AppClosing)
        TimerViewTimer(TimerView);
}

void TPreviewPart::ButtonNextStepClick(TObject *)
{
    if (!FFPlayers || ButtonNextStep->Tag() == 1)
        return;
    {
        // The mark lives in an inner block so that it is cleared before ShowSteppedFrame draws.
        // The early returns inside the block leave the whole method and draw nothing.
        TStepMark mark(*ButtonNextStep);
        if (FFPlayers->FilePlayIndex() < 0 || FFPlayers->Seeking(true))
            return;
        StepPreamble();
        const TItemList items = FFPlayers->Items();
        const int32_t index = FFPlayers->FilePlayIndex();
        TPlayerCustom *P = FFPlayers->MainPlayer();
        if (index >= int32_t(items.size()) || !P)
            return;
        const TVideoItem &I = *items[size_t(index)];
        const bool video = I.TypeItem == 1;
        const TItemSpan span = ItemSpan(I);
        // The cut bounds are in milliseconds, the player's times in microseconds.
        const int64_t begin = span.CutBgn * 1000, end = span.CutEnd * 1000;
        int64_t step = 40000;
        // The duration is rounded to whole milliseconds first: 33.37 ms gives 33000 us.
        if (video)
            step = int64_t(std::llround(FrameDurationMs(I))) * 1000;
        else if (const int64_t photo = PhotoFrameUs(I, P))
            step = photo;
        if (step == 0)
            step = 40000;
        // Read before the player moves, since WaitStepShown recognises the new picture by its
        // difference from this time.
        const int64_t before = P->CurrentPTS();
        const int64_t next = before + step;
        const int32_t last = int32_t(items.size()) - 1;
        // The end of the cut is exclusive. With a cut ending at 5000 ms and 40 ms frames, a step
        // from 4960000 us reaches 5000000, which is no longer below the end, so the step goes to
        // the next clip.
        if (next < end) {
            if (P->PlayState() != psEnd) {
                P->StepToNextFrame();
                // A wait that timed out with the player paused is accepted as it is; a player
                // still running is logged and paused here, so that the step does not turn into
                // playback.
                if (!WaitStepShown(*P, before, StepPauseWaitMs) && !P->Paused()) {
                    LogW(QStringLiteral("ButtonNextStepClick: the player did not pause within %1 ms")
                             .arg(StepPauseWaitMs));
                    P->Pause();
                }
            }
            if (I.TypeItem == 2) {
                // Looks for the context that holds this item among the three. The search ends at
                // the first match, whether or not it is an animated GIF. For a GIF the buffered
                // frames are dropped before the current one is made again, so the view does not go
                // on showing the old picture.
                for (int32_t k = 0; k < 3; ++k) {
                    TPlayerContext *ctx = FFPlayers->GetPlayerContext(k);
                    if (!ctx || ctx->IndexVideo() != index)
                        continue;
                    TPlayerImage *image = ctx->PlayerImage();
                    if (image && ctx->FPlayer() == image && image->AnimatedGIF()) {
                        ctx->ClearFrames(FFPlayers->VyqViewColor());
                        image->RefrCurrentFrame();
                        ctx->ResetProcessedFrames();
                        FUpdatePosition = true;
                        TimerView->SetEnabled(true);
                    }
                    break;
                }
            }
            FFPlayers->PrepareNextPlayer();
            if (FFPlayers->FilePlayIndex() >= 0 && FFPlayers->FilePlayIndex() < last) {
                // The three player contexts form a ring: after main player 0 comes 1, after 1
                // comes 2, after 2 comes 0 again.
                const int32_t n = FFPlayers->MainPlayerIndex() + 1 > 2 ? 0 : FFPlayers->MainPlayerIndex() + 1;
                if (TPlayerContext *ctx = FFPlayers->GetPlayerContext(n))
                    ctx->InitCurrFrame();
            }
        } else {
            // The last clip has no successor, so a step past its end does nothing.
            if (index + 1 > last)
                return;
            const int32_t n = FFPlayers->MainPlayerIndex() + 1 > 2 ? 0 : FFPlayers->MainPlayerIndex() + 1;
            TPlayerContext *ctx = FFPlayers->GetPlayerContext(n);
            bool ready = false;
            if (ctx && ctx->IdxFramePlay >= 0) {
                TFrameRec &slot = ctx->FFrames[size_t(ctx->IdxFramePlay.load())];
                // The slot stays locked while its bitmap is examined, because the lock guards the
                // frame against other users of the slot.
                TSlotLock lock(slot, QStringLiteral("ButtonNextStepClick"));
                ready = slot.BmpOrig && slot.BmpOrig->Width() > 0 && slot.BmpOrig->Height() > 0;
            }
            // Without a decoded picture in the next context a switch would have nothing to show,
            // so the step becomes a seek in project time. For an item at 10000000 us with a cut
            // beginning at 2000000, a next of 7000000 leads to 15000000.
            if (!ready) {
                FFPlayersSeek(I.time_offset_us + next - begin, true, true);
                return;
            }
            FFPlayers->SwitchPlayer();
        }
        // The position handler is called directly instead of waiting for its timer, so the
        // progress bar read just below already reflects the step. Photos with pan and zoom applied
        // skip this.
        if (!(I.TypeItem == 2 && I.PanZoomInfo.Apply)) {
            FUpdatePosition = true;
            TimerView->SetTag(3);
            TimerPositionTimer(&FForm);
        }
        const int64_t at = ProgressBar->Position();
        if (fPlayerVideoLayers)
            fPlayerVideoLayers->UpdateCurrentLevels(at, false);
        FVyqUpdateVisibleLayerTime = at;
        FVyqUpdateVisibleLayerTimeOld = at;
        // The members hold -1 during the call and take over the locals afterwards.
        int64_t prev = -1, following = -1;
        FVyqPrevTime = prev;
        FVyqNextTime = following;
        VyqUpdateVisibleLayer(at, prev, following, false);
        FVyqPrevTime = prev;
        FVyqNextTime = following;
    }
    ShowSteppedFrame();
}

void TPreviewPart::ButtonBackStepClick(TObject *)
{
    // A back step is also refused while a forward step runs, and at position 0, where nothing lies
    // before the picture.
    if (!FFPlayers || ButtonNextStep->Tag() == 1 || ButtonBackStep->Tag() == 1 ||
        ProgressBar->Position() == 0)
        return;
    {
        TStepMark mark(*ButtonBackStep);
        if (FFPlayers->FilePlayIndex() < 0)
            return;
        StepPreamble();
        const TItemList items = FFPlayers->Items();
        const int32_t index = FFPlayers->FilePlayIndex();
        TPlayerCustom *P = FFPlayers->MainPlayer();
        if (index >= int32_t(items.size()) || !P)
            return;
        const TVideoItem &I = *items[size_t(index)];
        const bool video = I.TypeItem == 1;
        const TItemSpan span = ItemSpan(I);
        const double speed = span.Speed;
        int64_t begin = span.CutBgn * 1000;
        int64_t step = 20000;
        if (video)
            step = int64_t(std::llround(FrameDurationMs(I) * 1000));
        else if (const int64_t photo = PhotoFrameUs(I, P))
            step = photo;
        if (step == 0)
            step = 40000;
        // The first step size is kept, as the loop below enlarges step by half of it each round.
        const int64_t step0 = step;
        int32_t seeks = 1;
        int64_t current = P->CurrentPTS();
        // A player without a valid time is replaced by the progress bar: project time within the
        // item, times speed, plus the cut's beginning. At 12000 ms, with an offset of 10000000 us,
        // speed 2 and begin 1000000, this gives 5000000.
        if (current < 0)
            current =
                int64_t(std::llround((ProgressBar->Position() * 1000.0 - double(I.time_offset_us)) * speed)) +
                begin;
        // From here on begin is in play time, like shownMs. This has to follow the fallback above,
        // which needs begin in file time.
        if (video)
            begin = int64_t(std::llround(double(begin) / speed));
        // File time becomes play time, cut down to a whole millisecond: 5000000 us at speed 2
        // gives 2500000, and 3337500 at speed 1 gives 3337000.
        const int64_t shownMs = int64_t(std::trunc(double(current) / speed / 1000.0)) * 1000;
        const int64_t wanted = shownMs - step;
        // The wanted picture lies before this clip's cut. In the first clip that means the
        // project's start; otherwise the seek goes one frame of the previous clip before this
        // item's offset, for example from 10000000 to 9960000 with 40 ms frames.
        if (wanted < begin) {
            if (index == 0) {
                FFPlayersSeek(0, true, true);
            } else {
                const TVideoItem &previous = *items[size_t(index - 1)];
                const int64_t back =
                    previous.TypeItem == 1 ? int64_t(std::llround(FrameDurationMs(previous) * 1000)) : 20000;
                FFPlayersSeek(I.time_offset_us - back, true, true);
            }
        } else {
            // A seek may land on a later picture than asked for, so a video is sought again with a
            // longer step until it lies at or before wanted. With a first step of 40000 us the
            // rounds use 40000, 60000, 80000 and so on, measured from the same shownMs.
            for (;;) {
                int64_t target = shownMs - step;
                TPlayerCustom *main = FFPlayers->MainPlayer();
                // A player at its end is handled from the project's duration instead of the shown
                // picture: 60000 ms with a step of 40000 us gives a target of 59920000.
                if (video && main && main->PlayState() == psEnd) {
                    target = FForm.ProjectEditor()->ProjectDuration() * 1000 - 2 * step;
                    main->Seek(0, TSeekFlags{sfAny}, true);
                } else {
                    target = I.time_offset_us + target - begin;
                }
                TimerView->SetEnabled(false);
                // In a clip at offset 0 a grown step can pass the project's start; the seek then
                // goes to 0 and the loop ends.
                if (target < 0 && I.time_offset_us == 0) {
                    FFPlayersSeek(0, true, true);
                    break;
                }
                FFPlayersSeek(target, true, true);
                ++seeks;
                main = FFPlayers->MainPlayer();
                // The player's time is divided by the speed to be comparable with wanted, which is
                // in play time.
                const bool landed = main && double(wanted) >= double(main->CurrentPTS()) / speed;
                // A target at or before the clip's offset also ends the loop, so growing steps do
                // not wander further into earlier clips. Items other than videos get a single
                // seek. The counter starts at 1 and is raised after each seek, so the twentieth
                // seek is the last.
                if (target <= I.time_offset_us || landed || seeks > BackStepSeekLimit || !video || target < 0)
                    break;
                step += step0 / 2;
            }
        }
        if (fPlayerVideoLayers)
            fPlayerVideoLayers->UpdateCurrentLevels(ProgressBar->Position(), false);
    }
    ShowSteppedFrame();
}

void TMainForm::ButtonNextStepClick(TObject *Sender)
{
    Preview().ButtonNextStepClick(Sender);
}

void TMainForm::ButtonBackStepClick(TObject *Sender)
{
    Preview().ButtonBackStepClick(Sender);
}
