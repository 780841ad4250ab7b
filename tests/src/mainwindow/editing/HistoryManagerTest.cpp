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
