// The timeline's current slide and the preview follow each other: a selected slide is loaded into
// the preview engine, and the clip the engine moves on to while playing becomes the selected slide.
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <algorithm>
#include <cmath>

namespace
{

using applog::LogI;

using applog::LogW;

// The last press was on an item of a layer or sound row or on its trim edges: that item stays the
// selection, and a clip the preview moves to meanwhile only becomes the current one.
bool PressedOnRowItem(const TTimeLineBlock &Block)
{
    // Layer rows and sound rows keep hit-test records of different types, so they are asked in two
    // loops. One hit on an item's body or on either trim edge in any of the four rows is enough.
    const TTimeLineLayerLayers *Layers[] = {Block.LayerLayers.get(), Block.LayerVideoLayers.get()};
    for (const TTimeLineLayerLayers *Row : Layers) {
        const THitTestInfoLayer &h = Row->LastHitTestInfo();
        if (h.IsLayer || h.IsLeftCut || h.IsRigthCut)
            return true;
    }
    for (const TTimeLineLayerTracks *Row : {Block.LayerMusic.get(), Block.LayerRecords.get()}) {
        const THitTestInfoTrack &h = Row->LastHitTestInfo();
        if (h.IsTrack || h.IsLeftCut || h.IsRigthCut)
            return true;
    }
    return false;
}

// A clip drawn selected lies under the time cursor, its end included. In a transition's overlap the
// preview plays the earlier clip; the one the user clicked there stays the selection.
bool SelectedClipUnderCursor(const TTimeLineModel &Model, int64_t Time)
{
    const TFrameList &Frames = *Model.FrameList();
    for (int32_t i = 0; i < Frames.Count(); ++i) {
        const TFrame *Slide = Frames.GetFrame(i);
        const TVideoItem *Item = Slide->DataPointer();
        if (!Slide->Select() || !Item)
            continue;
        const int64_t Start = Item->time_offset_us / 1000;
        // The cut length is in source time, so the speed shortens or stretches it on the timeline:
        // a clip starting at 3000 ms with a 10000 ms cut at speed 2 covers 3000 to 8000 ms. A
        // speed of zero or less counts as 1, which also keeps the division valid.
        const double Speed = Item->UpdateVideo.SpeedVideo > 0 ? Item->UpdateVideo.SpeedVideo : 1.0;
        if (Start <= Time && Time <= Start + std::llround(double(Item->GetCutDuration()) / Speed))
            return true;
    }
    return false;
}

} // namespace

// Brings the engine to the timeline's current slide. The load is done by a direct call of the
// timer's handler, so it has been carried out, not just scheduled, when this returns.
void TPreviewPart::LoadVideo()
{
    LogI(QStringLiteral("TMainForm.LoadVideo bgn"));
    if (!FForm.TimeLineControl() || !FFPlayers)
        return;
    const int32_t f = FForm.TimeLineControl()->Model()->FrameIndex();
    PlayerShow();
    // The engine is already on this slide, so showing the player was enough. The test for f >= 0
    // keeps "no slide" from matching an engine index of -1; in that case playback is still stopped
    // below, but nothing is loaded.
    if (f >= 0 && f == FFPlayers->FilePlayIndex())
        return;
    if (FFPlayers->Playing())
        ButtonPlayClick(&FForm);
    // The tag is 1 just while the load runs. It goes back to 0 after the catch, so a load that
    // throws a standard exception does not leave it set.
    FForm.TimeLineControl()->SetTag(1);
    try {
        if (f >= 0) {
            FUpdatePosition = true;
            TimerView->SetEnabled(true);
            // Held to the end of this block, so the whole load, including the handler called
            // below, runs under the lock.
            std::lock_guard section(FFPlayers->CS_TimerView());
            FFPlayers->TimerSeekDisable();
            EnablePlayerConrtols(false);
            TimerLoadVideoTimer(&FForm);
        }
    } catch (const std::exception &E) {
        LogW(QStringLiteral("TimeLineClick exception: ") + QString::fromUtf8(E.what()));
    }
    FForm.TimeLineControl()->SetTag(0);
    LogI(QStringLiteral("TMainForm.LoadVideo end"));
}

void TPreviewPart::TimerLoadVideoTimer(TObject *)
{
    TimerLoadVideo->SetEnabled(false);
    TimerView->SetEnabled(false);
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    const int32_t f = model->FrameIndex();
    if (f < 0 || f >= model->FrameList()->Count())
        return;
    EnablePlayerConrtols(false);
    FLoadVideoFlag = true;
    // Its destructor runs on each way out from here on, be it the early return, a caught exception
    // or the normal end. The load flag and the locked player controls therefore cannot outlive the
    // load.
    struct TDone {
        TPreviewPart &F;
        ~TDone()
        {
            F.FLoadVideoFlag = false;
            F.EnablePlayerConrtols(true);
            F.TimerView->SetEnabled(true);
            F.FUpdatePosition = true;
        }
    } done{*this};
    try {
        const TItemList items = FFPlayers->Items();
        // The index was checked against the timeline's frames; the engine's own item list may be
        // shorter and needs its own check.
        if (f >= int32_t(items.size()))
            return;
        const TVideoItem &item = *items[size_t(f)];
        double frameMs = 0;
        // Milliseconds of one frame, 40 at a rate of 25/1. It stays 0 for items that are not files
        // of type 1 and for a rate with a zero part, which would otherwise divide by zero.
        if (const auto *file = dynamic_cast<const TVideoItemFile *>(&item))
            if (item.TypeItem == 1 && file->FrameRate.num != 0 && file->FrameRate.den != 0)
                frameMs = 1000.0 / (double(file->FrameRate.num) / double(file->FrameRate.den));
        int64_t offset = 0;
        if (f > 0) {
            // Just past the incoming transition and one frame.
            const TVideoItem &previous = *items[size_t(f - 1)];
            // In microseconds. A 1000 ms transition and a 40 ms frame give 1000000 + 40000 + 1 =
            // 1040001; a negative transition counts as 0. The first clip has no predecessor and
            // starts at offset 0.
            offset = std::max<int64_t>(0, int64_t(previous.Transition.Duration) * 1000) +
                     int64_t(std::nearbyint(frameMs * 1000)) + 1;
        }
        TimerView->SetEnabled(false);
        // Up just while the code itself moves the bar, whose unit is milliseconds against the
        // microseconds of the offsets.
        FTrackChanging = true;
        ProgressBar->SetPosition(int32_t((item.time_offset_us + offset) / 1000));
        FTrackChanging = false;
        FFPlayersSeek(item.time_offset_us + offset, true, true);
        try {
            TPlayerContext *main = FFPlayers->MainContext();
            TObject *sender = main ? static_cast<TObject *>(main->FPlayer()) : nullptr;
            // The report takes the position inside the clip, whereas the seek above took the
            // position in the project.
            PlayerPositionEvent(sender, offset);
        } catch (...) {
            // The report only refreshes the display; the load itself is done.
            LogSwallowedException("TMainForm.TimerLoadVideoTimer PlayerPositionEvent");
        }
    } catch (const std::exception &E) {
        LogW(QStringLiteral("TimerLoadTimer Except: ") + QString::fromUtf8(E.what()));
    }
}

void TPreviewPart::ReloadMainPlayer()
{
    if (!FFPlayers || FFPlayers->MainPlayerIndex() < 0)
        return;
    LogI(QStringLiteral("TMainForm.ReloadMainPlayer bgn"));
    // With a seek under way the main player's own time is no guide, so the target is taken from
    // the progress bar. Otherwise the main player is sought again to where it stands inside its
    // clip.
    if (FFPlayers->Seeking(false)) {
        TimerView->SetEnabled(false);
        FFPlayersSeekThread(int64_t(ProgressBar->Position()) * 1000, false, true);
    } else if (TPlayerCustom *main = FFPlayers->MainPlayer()) {
        // Remembered so that a view timer that was off before the reload is not switched on by it.
        const bool viewOn = TimerView->Enabled();
        TimerView->SetEnabled(false);
        FFPlayers->TimerSeekDisable();
        int64_t t = main->CurrentPTS();
        // Without a usable time from the player, the place inside the clip comes from the bar:
        // 12500 ms on the bar and a clip starting at 10000000 us give 2500000 us. A bar standing
        // before the clip's start gives 0.
        if (t <= 0) {
            const TItemList items = FFPlayers->Items();
            const int32_t f = FFPlayers->FilePlayIndex();
            const int64_t start = f >= 0 && f < int32_t(items.size()) ? items[size_t(f)]->time_offset_us : 0;
            t = std::max<int64_t>(0, int64_t(ProgressBar->Position()) * 1000 - start);
        }
        // Detached for the seek, so that this internal move is not reported as a new position,
        // then put back.
        auto handler = FFPlayers->OnPosition;
        FFPlayers->OnPosition = nullptr;
        FFPlayers->MainPlayerSeek(t);
        FFPlayers->OnPosition = handler;
        FUpdatePosition = true;
        TimerView->SetEnabled(viewOn);
    }
    LogI(QStringLiteral("TMainForm.ReloadMainPlayer end"));
}

void TPreviewPart::OnChangeFilePlayIndex(int32_t FilePlayIndex)
{
    // A call from another thread hands itself to the main thread and returns; the model and the
    // controls below are touched on the main thread only.
    if (!OnPreviewMainThread()) {
        LogI(QStringLiteral("OnChangeFilePlayIndex -> PostMesage"));
        HandToMainThread(FPlayerAlive, [this, FilePlayIndex] { OnChangeFilePlayIndex(FilePlayIndex); });
        LogI(QStringLiteral("OnChangeFilePlayIndex PostMesage ->"));
        return;
    }
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    // A handed-over call runs later, when the timeline may have fewer clips than at the time of
    // the report.
    if (FilePlayIndex < 0 || FilePlayIndex >= model->FrameList()->Count())
        return;
    // Has to be read before SetFrameIndex, which makes the two indexes equal.
    const bool moved = model->FrameIndex() != FilePlayIndex;
    model->SetFrameIndex(FilePlayIndex);
    const bool playing = FFPlayers && FFPlayers->Playing();
    if (FKeepTimelineSelection && !playing) {
        FUpdatePosition = true;
        TimerView->SetEnabled(true);
        return;
    }
    // A report of the clip already current (a seek when the view is fitted again, a reload) leaves a
    // music, record or layer the user selected as it is.
    const bool rowItemSelected = model->IsTracksSelect() > 0 || model->IsRecordsSelect() > 0 ||
                                 model->IsLayersSelect() > 0 || model->IsVideoLayersSelect() > 0;
    // During playback the selection follows the clip unconditionally. Otherwise it moves only if
    // the last press was not on a row item, no selected clip lies under the cursor, and either the
    // current clip changed or no row item is selected.
    const TTimeLineBlock &block = *FForm.TimeLineControl()->TimeLineBlock();
    if ((playing || (!PressedOnRowItem(block) && !SelectedClipUnderCursor(*model, block.TimePosition()))) &&
        (playing || moved || !rowItemSelected))
        model->SelectFrame(FilePlayIndex, false, playing);
    if (!FFPlayers || !FFPlayers->Playing())
        FForm.TimeLineControl()->InvalidateComponent(false);
    FUpdatePosition = true;
    TimerView->SetEnabled(true);
}

void TPreviewPart::AfterProjectLoaded()
{
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    if (model->FrameList()->Count() > 0) {
        // LoadVideo reads the model's frame index, so a project without a current slide gets its
        // first one before the load.
        if (model->FrameIndex() < 0)
            model->SelectFrame(0, false, true);
        FForm.UpdateProgressBar();
        VyqProjectViewRealign();
        LoadVideo();
    }
    FForm.TimeLineControl()->InvalidateComponent(false);
}
