// The divide command: the selected clip or track split in two at the cursor, as one undo step.
#include "platform/vcl/Buttons.h"
#include "src/audio/ActionsMusic.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/DivideClip.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/preview/PreviewTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <cmath>
#include <mutex>

namespace
{

// The list follows the frame order, so an index found in it is also a frame index.
TItemList StoryboardItems(const TTimeLineModel &Model)
{
    TItemList items;
    for (int32_t i = 0; i < Model.FrameList()->Count(); ++i)
        items.push_back(Model.FrameList()->GetFrame(i)->DataPointer());
    return items;
}

TVyqPage *FirstPage(TVyqProjectView &View)
{
    return ::FirstPage(View.View());
}

// A copy of Source on Page for the part of a video layer after Position; Source then ends there.
TVyqLayerPicture *CopyPictureFrom(TVyqPage &Page, TVyqLayerPicture &Source, const TLayerTrack &Track,
                                  double Speed, int64_t Position)
{
    // The copy is created in the page's own layer collection. Prop stays off while the content and
    // location are set, and takes the source's value last.
    auto *copy = VyqCreate<TVyqLayerPicture>(Page.Layers());
    copy->SetProp(false);
    copy->Assign(&Source, nullptr);
    TVyqImage *from = Source.Image();
    TVyqImage *to = copy->Image();
    if (from && to && from->IsVideo()) {
        // Timeline ms since the track's start, times speed, times 1000 gives source microseconds.
        // For a track at 2000 divided at 5000 with speed 2 this adds 6000000. The track must still
        // have its old CutBegin here.
        to->SetVideoCutBgn(from->VideoCutBgn() +
                           int64_t(std::trunc(double(Position - Track.CutBegin) * Speed * 1000)));
        // The old end is passed to the copy before the source is cut short; swapped, the copy
        // would begin and end at the same point.
        to->SetVideoCutEnd(from->VideoCutEnd());
        from->SetVideoCutEnd(to->VideoCutBgn());
    }
    copy->SetLocation(Source.Location());
    copy->SetProp(Source.Prop());
    return copy;
}

} // namespace

// Works in three stages: the pictures are copied and cut, the copies are put on a new track, and
// SplitLayerTrack then divides the times and settings between the two tracks. The position comes
// from the preview and must lie strictly inside the selected track.
void TMainForm::DivideVideoLayer(int32_t Index)
{
    auto *track = dynamic_cast<TVideoLayerTrack *>(TimeLine->Model()->VideoLayersList()->GetLayer(Index));
    TVyqPage *page = FirstPage(*VyqProjectView);
    const int64_t position = Preview().Position();
    // Outside the layer nothing is divided.
    if (!track || !track->Select() || !page || position <= track->CutBegin || position >= track->CutEnd)
        return;
    // Opened only after the checks, so a refused divide never starts an undo step.
    TEditTransaction edit(History(), hssrtOnlyLayers);
    const double speed = track->Speed() > 0 && std::isfinite(track->Speed()) ? double(track->Speed()) : 1.0;
    PrepareVYQUpdate();
    TLayerTrack *rest = nullptr;
    TVyqLayerPicture *first = nullptr;
    {
        // The destructor closes what PrepareVYQUpdate opened however the block is left, by an
        // exception too, and before the panels and players below are updated.
        struct TUpdated {
            TMainForm &F;
            ~TUpdated() { F.VYQUpdated(); }
        } updated{*this};
        track->SetSelect(false);
        std::vector<TVyqLayerPicture *> copies;
        {
            // The lock covers only the copying and cutting of the pictures. The copies are
            // collected first so that the timeline work runs after it is released.
            const std::lock_guard lock(Preview().LayerLock());
            for (int64_t i = 0; i < track->VyqCount(); ++i)
                if (auto *source = dynamic_cast<TVyqLayerPicture *>(track->GetVyqLayerFromIndex(i)))
                    copies.push_back(CopyPictureFrom(*page, *source, *track, speed, position));
        }
        for (TVyqLayerPicture *copy : copies) {
            if (!rest) {
                // The cursor is moved for the time of the add and put back once the split is done.
                // Whatever times the new track is given here, SplitLayerTrack overwrites its begin
                // and end.
                TimeLine->TimeLineBlock()->SetTimePosition(track->CutBegin);
                rest = AddVyqObjectToTimeLine(copy, 7000);
                if (!rest)
                    break;
                first = copy;
            } else {
                // Further pictures join the same track in the source's order, which
                // SplitLayerTrack needs to pair them by index.
                AddVyqLayerToTrack(rest, copy);
            }
        }
        if (rest) {
            SplitLayerTrack(*track, *rest, position);
            // The track repeats the video cuts of its first picture. Without an image it takes the
            // old track's values, so this has to come before those are updated below.
            if (auto *video = dynamic_cast<TVideoLayerTrack *>(rest)) {
                TVyqImage *image = first->Image();
                video->VideoCutBgn = image ? image->VideoCutBgn() : track->VideoCutBgn;
                video->VideoCutEnd = image ? image->VideoCutEnd() : track->VideoCutEnd;
            }
            if (auto *source = dynamic_cast<TVyqLayerPicture *>(track->GetVyqLayerFromIndex(0)))
                if (TVyqImage *image = source->Image()) {
                    track->VideoCutBgn = image->VideoCutBgn();
                    track->VideoCutEnd = image->VideoCutEnd();
                }
            rest->SetSelect(true);
            TimeLine->TimeLineBlock()->SetTimePosition(position);
        }
    }
    if (track->IsComplex())
        UpdateLayerOptionsPanels();
    if (rest && first && !rest->IsComplex()) {
        if (TVyqImage *image = first->Image())
            image->SetVideoCurrentTime(-1);
        if (TPlayerVideoLayers *players = Preview().VideoLayers())
            players->UpdateCurrentLevels(position, false);
        UppadePreviewVideoLayer(first, rest);
        VyqProjectView->View()->SelectLayer(first, false);
    }
    TimeLine->Resize();
    TimeLine->InvalidateComponent(false);
    SaveTemplate();
    Editor->FModified = true;
    // Without a new track the edit is committed with false.
    edit.Commit(rest != nullptr);
}

// Playback and previews stop first, so the position read afterwards stands still. Selected music
// or voice tracks take precedence over selected video layers, and a clip is divided only when none
// of these is selected.
void TMainForm::SpeedButtonToolsDivideClick(TObject *)
{
    if (Preview().PlayDown())
        Preview().ButtonPlayClick(this);
    FEditingHost->StopPreviews(false);
    if (auto *button = dynamic_cast<TControl *>(FindComponent(QStringLiteral("SpeedButtonToolsDivide"))))
        button->SetEnabled(false);
    TTimeLineModel &m = *TimeLine->Model();
    const bool musics = m.IsTracksSelect() > 0;
    const bool records = m.IsRecordsSelect() > 0;
    const int64_t position = Preview().Position();
    TPlayers *players = Preview().Players();
    int32_t target = -1;
    if (!musics && !records && m.IsVideoLayersSelect() <= 0) {
        if (players)
            players->FrameCutIndex = -1;
        // The lookup works in microseconds, hence the factor 1000 on the ms position.
        const int32_t index = GetFrameIndexFromPTS(StoryboardItems(m), -1, position * 1000);
        if (index >= 0 && index != m.FrameIndex())
            m.SetFrameIndex(index);
        // The clip under the cursor, selected or not: the cut falls where the cursor stands.
        target = index >= 0 ? index : m.FrameIndex();
    }
    if (target >= 0) {
        int32_t index = -1;
        int64_t pts = -1;
        // Turns the timeline position into the clip's own time. The call may also name another
        // clip than the one asked for; the divide then follows it, because pts belongs to that
        // clip.
        TimeToCurrentPTS(StoryboardItems(m), target, position * 1000, index, pts);
        if (index >= 0 && index != target)
            target = index;
        if (players)
            players->FrameCutIndex = target;
        TFrame *slide = m.FrameList()->GetFrame(target);
        TVideoItem *item = slide ? slide->DataPointer() : nullptr;
        // The division drops the fraction of a millisecond: 2345678 becomes 2345. A pts still at
        // -1 becomes 0, which DivideAccepted refuses for a clip that starts at 0 or later.
        const int64_t p = pts / 1000;
        TEditTransaction edit(History(), thssrtStandard);
        bool divided = false;
        // DivideClip makes the same test again. Asking here first keeps a refused cut from pausing
        // the view timer or sending the usage event.
        if (item && DivideAccepted(*item, p)) {
            Preview().SetViewTimerEnabled(false);
            // Switches the view timer on again when the block ends, also if the divide throws.
            struct TViewOn {
                TPreviewPart &Preview;
                ~TViewOn() { Preview.SetViewTimerEnabled(true); }
            } viewOn{Preview()};
            // The flag limits the event to one send for as long as it stays set.
            if (!fSplitVideoEndFlag) {
                FEditingHost->UsageEvent(QStringLiteral("EdSplitVideo"), {});
                fSplitVideoEndFlag = true;
            }
            divided = DivideClip(*Editor, target, p);
            if (divided) {
                // The second part of such a clip starts at another source time, so the first
                // part's picture would not suit it.
                if (item->TypeItem == 1)
                    AddPreviewQueueItem(target + 1, true);
                TimeLine->Resize();
                TimeLine->InvalidateComponent(false);
                UpdateStatusBar();
                // The clips under the cursor have changed, so the players are sent to the same
                // time again, in microseconds.
                FFPlayersSeek(TimeLine->TimeLineBlock()->TimePosition() * 1000, true, true);
                if (players)
                    players->PrepareNextPlayer();
            }
        }
        edit.Commit(divided);
        SpeedButtonsToolsTestEnable();
        return;
    }
    if (musics || records) {
        TTrackList *tracks = nullptr;
        int32_t index = -1;
        // Music comes before voice records when both are selected. Each list needs a valid last
        // selected index as well; if neither has one, nothing is divided.
        if (musics && m.TrackList()->LastSelectIndex() >= 0) {
            tracks = m.TrackList();
            index = tracks->LastSelectIndex();
        } else if (records && m.RecordsTrackList()->LastSelectIndex() >= 0) {
            tracks = m.RecordsTrackList();
            index = tracks->LastSelectIndex();
        }
        if (!tracks)
            return;
        TEditTransaction edit(History(), hssrtOnlyTracks);
        Preview().SetViewTimerEnabled(false);
        // The cursor is read from the timeline block here, while clips and video layers use the
        // preview's position.
        const bool divided = DivideTrack(*tracks, index, TimeLine->TimeLineBlock()->TimePosition());
        if (divided && !fSplitAudioEndFlag) {
            FEditingHost->UsageEvent(QStringLiteral("EdSplitAudio"), {});
            fSplitAudioEndFlag = true;
        }
        if (divided) {
            if (ActionsMusic())
                ActionsMusic()->UpdateVolumeMapMaxDuration();
            Editor->FModified = true;
            TimeLine->Resize();
            TimeLine->InvalidateComponent(false);
            SpeedButtonsToolsTestEnable();
        }
        Preview().SetViewTimerEnabled(true);
        edit.Commit(divided);
        return;
    }
    // Reached only when no music or voice track is selected.
    if (m.IsVideoLayersSelect() > 0 && m.VideoLayersList()->LastSelectIndex() >= 0)
        DivideVideoLayer(m.VideoLayersList()->LastSelectIndex());
}
