/*
 * Drives undo, redo and the timeline's drag brackets directly on a TProject, without making a main
 * window. Each test builds its own project, edits or drags something in it, and then reads the
 * history's count and lock, the timeline, and the stops and events counted by the host. A drag is
 * played in three steps that must keep their order: the before-change handler, the change itself
 * made by hand, then the change handler. A record stays in the history only when the last step
 * finds something different from the first.
 */
#include "src/mainwindow/editing/UndoCommands.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

namespace
{

// Two edits, each adding a photo.
void TwoEdits(TProject &P)
{
    // This photo is added outside an edit and leaves no record, so it is the floor for undo: three
    // photos after both edits, two after one undo.
    P.AddPhoto();
    P.Edit(thssrtStandard, [&] { P.AddPhoto(); });
    P.Edit(thssrtStandard, [&] { P.AddPhoto(); });
}

} // namespace

TEST(UndoCommandsTest, UndoWhileRedoRunsOnlyStopsThePreviews)
{
    TProject P;
    TwoEdits(P);
    TUndoCommands Commands(P.History, P.Host);
    // A set RedoTag stands for a redo still running: undo then returns false and takes no photo
    // away, but the host's previews are stopped once all the same.
    Commands.RedoTag = 1;
    EXPECT_FALSE(Commands.SpeedButtonUndoClick());
    EXPECT_EQ(P.Host.Stops, 1);
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 3);
    Commands.RedoTag = 0;
    EXPECT_TRUE(Commands.SpeedButtonUndoClick());
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 2);
    EXPECT_EQ(Commands.UndoTag, 0);
}

TEST(UndoCommandsTest, UndoUnlocksAnUnfinishedEditOnceRedoLeavesItLocked)
{
    TProject P;
    TwoEdits(P);
    TUndoCommands Commands(P.History, P.Host);
    ASSERT_TRUE(Commands.SpeedButtonUndoClick());
    // An edit that never closed its bracket.
    P.History.Lock();
    // Redo steps forward although the history is locked, and it leaves the lock on. The undo after
    // it clears the lock and still steps back, so the photos go 3, 2, 3, 2 over the whole test.
    EXPECT_TRUE(Commands.SpeedButtonRedoClick());
    EXPECT_TRUE(P.History.Locked());
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 3);
    EXPECT_TRUE(Commands.SpeedButtonUndoClick());
    EXPECT_FALSE(P.History.Locked());
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 2);
}

TEST(UndoCommandsTest, EnvelopeDragKeepsItsRecordOnlyWhenTheEnvelopeChanged)
{
    struct Case {
        const char *Name;
        int32_t NewVolume;
        int32_t Records;
        QStringList Events;
    };
    // The point starts at volume 100. Writing 100 again keeps no record, while 40 keeps one for
    // each of the two drags, hence the factor 2 in the count below.
    for (const Case &C : {Case{"put back", 100, 0, {}}, Case{"moved", 40, 1, {QStringLiteral("EdWave:")}}}) {
        SCOPED_TRACE(C.Name);
        TProject P;
        P.AddPhoto();
        TVolumeMapControl *Env = P.TimeLine.FrameList()->GetFrame(0)->VolumeMapControl();
        Env->AddPoint({500, 100}, true);
        TTimelineBrackets Brackets(P.History, P.Doc, P.Host);
        TSlideHit Hit;
        Hit.SlideIndex = 0;
        Hit.IsSoundMarker = true;
        for (int Drag = 0; Drag < 2; ++Drag) {
            Brackets.TimeLineBeforeChangeFrameTrack(Hit);
            EXPECT_TRUE(P.History.Locked());
            Env->SetPoint(0, {500, C.NewVolume});
            Brackets.TimeLineChangeSlideTrack(Hit);
            // Done after the bracket is closed, so the second drag starts from 100 again. Without
            // it the second "moved" drag would write 40 over 40 and keep no record.
            Env->SetPoint(0, {500, 100});
        }
        EXPECT_FALSE(P.History.Locked());
        EXPECT_EQ(P.History.Count(), 2 * C.Records);
        // The usage event goes once per run.
        EXPECT_EQ(P.Host.Events, C.Events);
    }
}

TEST(UndoCommandsTest, TrackDragBackToItsPlaceLeavesNoRecord)
{
    struct Case {
        const char *Name;
        int64_t Start;
        int64_t CutEnd;
        int32_t Records;
        QStringList Events;
    };
    // The track starts at 1000 with its cut end at 5000, and each row gives the values the drag
    // leaves. Moving and trimming both keep a record, but only the trim sends a usage event.
    const std::vector<Case> Cases = {
        {"back in place", 1000, 5000, 0, {}},
        {"moved", 3000, 5000, 1, {}},
        {"trimmed", 1000, 4000, 1, {QStringLiteral("EdAudioCut:TimeLine")}},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TProject P;
        P.AddPhoto();
        auto *Track = new TMusicTrack(P.TimeLine.TrackList());
        Track->Duration = 5000;
        Track->CutEnd = 5000;
        Track->SetTimeStart(1000);
        P.TimeLine.TrackList()->AddTrack(Track, true);
        P.TimeLine.SelectMusic(0);
        TTimelineBrackets Brackets(P.History, P.Doc, P.Host);
        TTrackHit Hit;
        Hit.TrackIndex = 0;
        Hit.IsTrack = true;
        // Must run before the track is touched, because the closing call can only tell a real
        // change from a drag back by the state found here.
        Brackets.TimeLineBeforeChangeTracks(Hit, 0, {}, -1);
        Track->SetTimeStart(C.Start);
        Track->CutEnd = C.CutEnd;
        Brackets.TimeLineChangeTracks(Hit, 0, {}, -1);
        EXPECT_FALSE(P.History.Locked());
        EXPECT_EQ(P.History.Count(), C.Records);
        EXPECT_EQ(P.Host.Events, C.Events);
    }
}

TEST(UndoCommandsTest, LayerTrimKeepsItsRecordOnlyWhenTheLayerChanged)
{
    // The layer already ends at 2000, so the first round changes nothing and keeps no record; 2500
    // makes it 500 longer and keeps one.
    for (const int64_t NewEnd : {2000, 2500}) {
        SCOPED_TRACE(NewEnd);
        TProject P;
        P.AddPhoto();
        auto *Layer = new TLayerTrack(P.TimeLine.LayersList());
        Layer->CutEnd = 2000;
        P.TimeLine.LayersList()->AddLayer(Layer, true);
        P.TimeLine.SelectLayer(0);
        TTimelineBrackets Brackets(P.History, P.Doc, P.Host);
        TLayerHit Hit;
        Hit.LayerIndex = 0;
        Hit.IsRigthCut = true;
        Brackets.TimeLineBeforeChangeLayers(0, Hit, -1, {});
        Layer->CutEnd = NewEnd;
        Brackets.TimeLineChangeLayers(false, Hit);
        EXPECT_FALSE(P.History.Locked());
        EXPECT_EQ(P.History.Count(), NewEnd == 2000 ? 0 : 1);
    }
}
