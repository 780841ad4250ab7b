// The divide command: the selected clip or track split in two at the cursor, as one undo step.
#include "platform/vcl/Buttons.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/DivideClip.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/preview/PreviewTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"

namespace
{

TItemList StoryboardItems(const TTimeLineModel &Model)
{
    TItemList items;
    for (int32_t i = 0; i < Model.FrameList()->Count(); ++i)
        items.push_back(Model.FrameList()->GetFrame(i)->DataPointer());
    return items;
}

} // namespace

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
        const int32_t index = GetFrameIndexFromPTS(StoryboardItems(m), -1, position * 1000);
        if (index >= 0 && index != m.FrameIndex())
            m.SetFrameIndex(index);
        target = m.FrameIndex();
    }
    if (target >= 0) {
        int32_t index = -1;
        int64_t pts = -1;
        TimeToCurrentPTS(StoryboardItems(m), target, position * 1000, index, pts);
        if (index >= 0 && index != target)
            target = index;
        if (players)
            players->FrameCutIndex = target;
        TFrame *slide = m.FrameList()->GetFrame(target);
        TVideoItem *item = slide ? slide->DataPointer() : nullptr;
        const int64_t p = pts / 1000;
        TEditTransaction edit(History(), thssrtStandard);
        bool divided = false;
        if (item && DivideAccepted(*item, p)) {
            Preview().SetViewTimerEnabled(false);
            struct TViewOn {
                TPreviewPart &Preview;
                ~TViewOn() { Preview.SetViewTimerEnabled(true); }
            } viewOn{Preview()};
            if (!fSplitVideoEndFlag) {
                FEditingHost->UsageEvent(QStringLiteral("EdSplitVideo"), {});
                fSplitVideoEndFlag = true;
            }
            divided = DivideClip(*Editor, target, p);
            if (divided) {
                if (item->TypeItem == 1)
                    AddPreviewQueueItem(target + 1, true);
                TimeLine->Resize();
                TimeLine->InvalidateComponent(false);
                UpdateStatusBar();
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
        const bool divided = DivideTrack(*tracks, index, TimeLine->TimeLineBlock()->TimePosition());
        if (divided && !fSplitAudioEndFlag) {
            FEditingHost->UsageEvent(QStringLiteral("EdSplitAudio"), {});
            fSplitAudioEndFlag = true;
        }
        if (divided) {
            Editor->FModified = true;
            TimeLine->Resize();
            TimeLine->InvalidateComponent(false);
            SpeedButtonsToolsTestEnable();
        }
        Preview().SetViewTimerEnabled(true);
        edit.Commit(divided);
    }
}
