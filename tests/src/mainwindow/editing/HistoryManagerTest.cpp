#include "src/mainwindow/editing/HistoryManager.h"
#include "platform/rtl/Streams.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

TEST(HistoryManagerTest, KeepsTheNewest75Records)
{
    TProject P;
    P.AddPhoto();
    int32_t Raised = 0;
    P.History.OnAfterAddRecord = [&](THistoryVEManager *) { ++Raised; };
    for (int i = 0; i < 76; ++i) {
        P.History.AddRecord(thssrtStandard);
        // Each record keeps the state it was taken in: the oldest one must go first.
        P.History.GetItem(P.History.Count() - 1)->FrameIndex = i;
    }
    EXPECT_EQ(P.History.Count(), 75);
    EXPECT_EQ(P.History.HistoryIndex(), 75);
    EXPECT_EQ(P.History.GetItem(0)->FrameIndex, 1);
    EXPECT_EQ(Raised, 76);
    EXPECT_TRUE(P.History.UndoActive());
    EXPECT_FALSE(P.History.RedoActive());
}

TEST(HistoryManagerTest, FirstUndoAfterThreeEditsSavesThePresentAndShowsTheStateBeforeTheThird)
{
    TProject P;
    for (int i = 0; i < 3; ++i)
        P.Edit(thssrtStandard, [&] { P.AddPhoto(1000 * (i + 1)); });
    const QString Three = P.Saved();
    ASSERT_EQ(P.History.Count(), 3);

    ASSERT_TRUE(P.History.Undo());
    EXPECT_EQ(P.History.Count(), 4);
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 2);
    EXPECT_TRUE(P.History.UndoActive());
    EXPECT_TRUE(P.History.RedoActive());
    EXPECT_FALSE(P.History.Locked());

    ASSERT_TRUE(P.History.Undo());
    EXPECT_EQ(P.History.Count(), 4); // later undos capture nothing
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 1);

    ASSERT_TRUE(P.History.Redo());
    ASSERT_TRUE(P.History.Redo());
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 3);
    EXPECT_EQ(P.Saved(), Three);
    EXPECT_FALSE(P.History.RedoActive());

    // A new edit after an undo drops the shown record and the redo tail.
    ASSERT_TRUE(P.History.Undo());
    P.Edit(thssrtStandard, [&] { P.AddPhoto(); });
    EXPECT_EQ(P.History.Count(), 3);
    EXPECT_EQ(P.History.HistoryIndex(), 3);
    EXPECT_FALSE(P.History.RedoActive());
}

TEST(HistoryManagerTest, LockedHistoryRecordsNothingAndUnlockNeverGoesBelowZero)
{
    TProject P;
    int32_t Raised = 0;
    P.History.OnAfterAddRecord = [&](THistoryVEManager *) { ++Raised; };
    P.History.AddRecord(thssrtStandard);
    P.History.Lock();
    P.History.AddRecord(thssrtStandard);
    P.History.AddRecord(hssrtOnlyTracks);
    EXPECT_EQ(P.History.Count(), 1);
    EXPECT_EQ(Raised, 1);
    P.History.Unlock();
    P.History.Unlock();
    EXPECT_FALSE(P.History.Locked());
    P.History.Lock();
    EXPECT_TRUE(P.History.Locked());
    P.History.Unlock();
    EXPECT_FALSE(P.History.Locked());

    // A record dropped right after it was added leaves undo on only with older records.
    P.History.DelLastRecord();
    EXPECT_EQ(P.History.Count(), 0);
    EXPECT_FALSE(P.History.UndoActive());
}

TEST(HistoryManagerTest, HintIsOfferedOnceAfterTheFirstOutermostBracket)
{
    TProject P;
    P.History.Lock();
    P.History.Lock();
    P.History.Unlock();
    EXPECT_EQ(P.Host.Offers, 0);
    EXPECT_EQ(P.History.ShowHintState(), 1);
    P.History.Unlock();
    EXPECT_EQ(P.Host.Offers, 1);
    EXPECT_EQ(P.History.ShowHintState(), 2);
    P.Edit(thssrtStandard, [] {});
    P.History.Clear();
    P.Edit(thssrtStandard, [] {});
    EXPECT_EQ(P.Host.Offers, 1);
    EXPECT_EQ(P.History.ShowHintState(), 2);

    // A handler that disarms the offer inside its bracket keeps it for a later edit.
    TProject Q;
    Q.Edit(thssrtStandard, [&] { Q.History.SetShowHintState(0); });
    EXPECT_EQ(Q.Host.Offers, 0);
    Q.Edit(thssrtStandard, [] {});
    EXPECT_EQ(Q.Host.Offers, 1);
}

TEST(HistoryManagerTest, RowSnapshotsUndoAndRedoBetweenFullOnes)
{
    TProject P;
    P.AddPhoto(3000);
    // Layer rows are stored with the project's layer template only.
    P.Doc.SetLayersData(QStringLiteral("<T/>"));
    const auto AddMusic = [&] {
        auto *Music = new TMusicTrack(P.TimeLine.TrackList());
        Music->FileName = P.Picture(); // tracks need a file that exists
        Music->Duration = Music->CutEnd = 2000;
        P.TimeLine.TrackList()->AddTrack(Music, true);
    };
    const auto AddLayer = [&] {
        auto *Layer = new TLayerTrack(P.TimeLine.LayersList());
        Layer->CutEnd = 1000;
        P.TimeLine.LayersList()->AddLayer(Layer, true);
    };
    P.Edit(thssrtStandard, [&] { P.AddPhoto(2000); });
    P.Edit(hssrtOnlyTracks, AddMusic);
    P.Edit(hssrtOnlyTracks, AddMusic);
    P.Edit(hssrtOnlyLayers, AddLayer);
    P.Edit(hssrtOnlyLayers, AddLayer);
    // Slides, music tracks, layers.
    const auto State = [&] {
        return std::vector<int32_t>{P.TimeLine.FrameList()->Count(), P.TimeLine.TrackList()->Count(),
                                    P.TimeLine.LayersList()->Count()};
    };
    const std::vector<std::vector<int32_t>> States = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0},
                                                      {2, 2, 0}, {2, 2, 1}, {2, 2, 2}};
    ASSERT_EQ(State(), States.back());
    for (size_t i = States.size() - 1; i-- > 0;) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(P.History.UndoActive());
        ASSERT_TRUE(P.History.Undo());
        EXPECT_EQ(State(), States[i]);
    }
    EXPECT_FALSE(P.History.UndoActive());
    for (size_t i = 1; i < States.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(P.History.Redo());
        EXPECT_EQ(State(), States[i]);
    }
    EXPECT_FALSE(P.History.RedoActive());
}

TEST(HistoryManagerTest, EnvelopeSnapshotsOfSlidesWithSound)
{
    TProject P;
    P.AddPhoto(3000);
    // Only slides with sound keep an envelope.
    TFrame *Slide = P.TimeLine.FrameList()->GetFrame(0);
    Slide->WavePaintData()->FileName = P.Picture();
    TVolumeMapControl *Envelope = Slide->VolumeMapControl();
    P.Edit(thssrtStandard, [&] { P.AddPhoto(2000); });
    P.Edit(hssrtOnlyFrameTrack, [&] { Envelope->AddPoint({500, 40}, true); });
    P.Edit(hssrtOnlyFrameTrack, [&] { Envelope->AddPoint({900, 60}, true); });
    ASSERT_EQ(Envelope->Count(), 2);
    for (const int32_t Expected : {1, 0}) {
        ASSERT_TRUE(P.History.Undo());
        EXPECT_EQ(Envelope->Count(), Expected);
        EXPECT_EQ(P.TimeLine.FrameList()->Count(), 2);
    }
    for (const int32_t Expected : {1, 2}) {
        ASSERT_TRUE(P.History.Redo());
        EXPECT_EQ(Envelope->Count(), Expected);
    }
    EXPECT_EQ(Envelope->GetPoint(1).Volume, 60);
}

// A capture into the history's scratch stream is packed on a worker while the edit goes on. Read
// at once (its pack stopped or ended), read after the scratch stream was written again, or dropped
// unread, a record behaves as one packed on the spot.
TEST(HistoryManagerTest, SnapshotPackedOnAWorkerReadsAsOnePackedAtOnce)
{
    TProject P;
    for (int i = 0; i < 300; ++i)
        P.AddPhoto();
    auto Bytes = [](const THistoryVERecord &Record) {
        return QByteArray(Record.XMLData()->Memory(), qsizetype(Record.XMLData()->Size()));
    };
    THistoryVERecord Plain;
    Plain.FillFromVideoEditor(&P.Doc, &P.Host);
    const QByteArray Expected = Bytes(Plain);
    ASSERT_GT(Expected.size(), 100000);

    TMemoryStream Scratch;
    {
        THistoryVERecord Record;
        Record.FillFromVideoEditor(&P.Doc, &P.Host, &Scratch);
        EXPECT_EQ(Bytes(Record), Expected);
    }
    {
        THistoryVERecord Record;
        Record.FillFromVideoEditor(&P.Doc, &P.Host, &Scratch);
        Record.ReleaseScratch();
        Scratch.SetSize(0);
        Scratch.WriteBuffer("written again", 13);
        EXPECT_EQ(Bytes(Record), Expected);
    }
    {
        THistoryVERecord Dropped;
        Dropped.FillFromVideoEditor(&P.Doc, &P.Host, &Scratch);
    }

    // Through the history: an undo right after the edit.
    const QString Before = P.Saved();
    P.Edit(thssrtStandard, [&] { P.AddPhoto(); });
    ASSERT_TRUE(P.History.Undo());
    EXPECT_EQ(P.Saved(), Before);
}
