/*
 * Connects the media pages to the timeline and the add queue. Dragging turns screen points into
 * timeline points, starts the matching moving mode and reads the row geometry; a drop then adds
 * sounds or clips. Sounds go through AddSoundsAt, which wraps the insertion in one edit
 * transaction, while clips are handed to the queue with its drop fields set beforehand. Code that
 * touches TimeLineBlock first checks that the timeline is in tlmTimeLine mode.
 */
#include "src/mainwindow/media/MediaPanelAdapter.h"

#include "src/foundation/AppLog.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/mediapanels/SoundCatalogue.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

namespace mediapages
{

TPoint TMainFormAddMediaHost::ScreenToTimeline(const TPoint &Screen) const
{
    return FForm.TimeLineControl()->ScreenToClient(Screen);
}

void TMainFormAddMediaHost::StartMoving(bool Sound, const TPoint &Point)
{
    TTimeLineEx &t = *FForm.TimeLineControl();
    // A sound's drop marker is drawn by the rows themselves, not by the timeline's moving window.
    if (Sound)
        t.FreeMovingForm();
    t.StartMoving(Sound ? mmTrack : mmFrameVideoLayer, Point);
}

int32_t TMainFormAddMediaHost::StopMoving()
{
    TTimeLineEx &t = *FForm.TimeLineControl();
    // The flag is cleared before the move is stopped, and only in timeline mode, as elsewhere in
    // this class.
    if (t.Mode() == tlmTimeLine)
        t.TimeLineBlock()->LayerRecords->DisablePaintSeparator = false;
    return t.StopMoving();
}

void TMainFormAddMediaHost::ReadySoundRows()
{
    TTimeLineEx &t = *FForm.TimeLineControl();
    if (t.Mode() != tlmTimeLine)
        return;
    TTimeLineBlock &b = *t.TimeLineBlock();
    // Both sound rows start a drag with no hit result left from an earlier one and with their
    // separators painted again.
    for (TTimeLineLayerTracks *row : {b.LayerMusic.get(), b.LayerRecords.get()}) {
        row->ResetLastHitTestInfo();
        row->DisablePaintSeparator = false;
    }
    // When the voice row ends too low the view scrolls to the bottom. With a height of 300 the
    // limit is 288, so a row at 250 that is 40 high ends at 290 and triggers it.
    if (b.LayerRecords->Top() + b.LayerRecords->Height() > t.Height() - 12) {
        if (TImageScrollBar *bar = t.VertScrollBar())
            bar->SetPosition(bar->Max());
        t.InvalidateComponent(false);
    }
}

TSoundDropGeometry TMainFormAddMediaHost::SoundDropGeometry() const
{
    TTimeLineEx &t = *FForm.TimeLineControl();
    TSoundDropGeometry g;
    g.TimelineHeight = t.Height();
    g.TimelineRight = t.Width();
    if (t.Mode() == tlmTimeLine) {
        const TTimeLineBlock &b = *t.TimeLineBlock();
        g.RulerBottom = b.LayerTime->Top() + b.LayerTime->Height();
        g.VoiceTop = b.LayerRecords->Top();
        g.VoiceHeight = b.LayerRecords->Height();
        g.MagneticTracks = b.UseMagneticTracks;
    } else {
        // The storyboard has no voice row: every sound goes to the music row.
        g.VoiceTop = g.RulerBottom = t.Height() + 1;
    }
    return g;
}

namespace
{

// Time -1 is the time the main preview shows; the preview moves only to a time given.
bool AddSoundsAt(TMainForm &Form, const QStringList &Files, const QStringList &Titles, bool IsMusic,
                 int64_t Time)
{
    TAddFilesQueue &queue = *Form.AddFilesQueue();
    TTimeLineModel *model = queue.Editor().StoryBoard;
    if (!model)
        return false;
    // The counts are taken before the insertion, because success is judged by whether either list
    // changed and not by a return value.
    const int32_t oldMusic = model->TrackList()->Count();
    const int32_t oldVoice = model->RecordsTrackList()->Count();
    TAddMediaHost &add = queue.Host();
    // The transaction opens before the first change and covers both track lists, so several files
    // dropped together form one edit.
    TEditTransaction edit(add.History(), hssrtOnlyTracks);
    add.HistoryHideHint();
    try {
        AddMusic(queue, Files, &Titles, IsMusic, Time);
    } catch (const std::exception &E) {
        // An exception does not end the function. Tracks added before it still change a count, so
        // they are committed and reported as added.
        if (AppLog)
            AppLog->LogW(QStringLiteral("AddSounds: ") + QString::fromUtf8(E.what()));
    }
    const bool added =
        model->TrackList()->Count() != oldMusic || model->RecordsTrackList()->Count() != oldVoice;
    if (added) {
        queue.Editor().FModified = true;
        // The preview moves only after a successful insertion; the -1 from AddMusicAtPreview
        // leaves it where it is.
        if (Time >= 0)
            add.SetPlayerPosition(Time);
    }
    // Commit is reached with false too, which tells the transaction that no track was added.
    edit.Commit(added);
    return added;
}

} // namespace

bool TMainFormAddMediaHost::AddSounds(const QStringList &Files, const QStringList &Titles, bool IsMusic,
                                      const TPoint &HitPoint, int32_t TimeX)
{
    TTimeLineEx &t = *FForm.TimeLineControl();
    if (t.Mode() == tlmTimeLine) {
        const TTimeLineBlock &b = *t.TimeLineBlock();
        // The track under the point is stored in the queue before the sounds are added; the row is
        // chosen by IsMusic, not by the point.
        FForm.AddFilesQueue()->DropTrackInfo =
            (IsMusic ? *b.LayerMusic : *b.LayerRecords).GetIndexTrackForPointPos(HitPoint, false);
    }
    // Clamping keeps a position left of the start from passing for the special -1: a time of -250
    // becomes 0.
    return AddSoundsAt(FForm, Files, Titles, IsMusic, std::max<int64_t>(0, t.GetTimeForPosition(TimeX)));
}

bool TMainFormAddMediaHost::AddMusicAtPreview(const QStringList &Files, const QStringList &Titles)
{
    return AddSoundsAt(FForm, Files, Titles, true, -1);
}

void TMainFormAddMediaHost::AddFootages(const QStringList &Clips, int32_t Index)
{
    TAddFilesQueue &queue = *FForm.AddFilesQueue();
    const TTimeLineModel *model = queue.Editor().StoryBoard;
    const int32_t clips = model ? model->FrameList()->Count() : 0;
    // The drop fields are set before the loop, so they are in place when the first clip reaches
    // the queue.
    queue.IsDragPhotosOrVideos = true;
    // An index outside the list means the end. With 5 clips, -1 and 7 both become 5, while 2 stays
    // 2 and 5 is already the end.
    queue.DropFrameIndex = Index < 0 || Index > clips ? clips : Index;
    queue.fAddFileMode = QStringLiteral("DragAndDrop");
    for (const QString &clip : Clips)
        queue.AddFileToProject(clip);
}

void TMainFormAddMediaHost::SendEvent(const QString &Name, const QString &Value)
{
    FForm.AddFilesQueue()->Host().SendEvent(Name, {Value});
}

void TMainFormAddMediaHost::FootageAdded(const QString &Clip)
{
    // The -1 is out of range on purpose, so AddFootages puts the clip after the last one.
    AddFootages({Clip}, -1);
}

} // namespace mediapages
