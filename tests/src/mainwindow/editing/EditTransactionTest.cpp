/*
 * Checks what an edit transaction leaves in a project's undo history once it ends by commit, by a
 * commit that reports no change, by leaving its scope or by an exception. The tests build a
 * project from the fixture, open transactions in nested blocks and then read the history's count,
 * its lock and what Undo and Redo restore. The block ends matter: a transaction left uncommitted
 * settles its record only when its scope closes, so the checks on the result stand after the
 * brace.
 */
#include "src/mainwindow/editing/EditTransaction.h"

#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

#include <stdexcept>

using editingtest::TProject;

namespace
{

// Counts the refreshes of the Undo and Redo commands and keeps the last state they were given.
class TCommandsHost : public editingtest::TRecordingHost
{
public:
    void UndoRedoEnabled(bool Undo, bool Redo) override
    {
        // Counts calls, not changes of state, so a repeated refresh with the same values would
        // still show.
        ++Refreshes;
        UndoOn = Undo;
        RedoOn = Redo;
    }
    int32_t Refreshes = 0;
    bool UndoOn = false;
    bool RedoOn = false;
};

// The ways an edit can end. Leave means the scope closes with no commit, Throw that an exception
// unwinds it after the project was already changed.
enum class TEnd { Commit, CommitUnchanged, Leave, Throw };

} // namespace

TEST(EditTransactionTest, TheRecordStaysOnlyWhenTheEditChangedSomethingOrFailedHalfway)
{
    struct TCase {
        const char *Name;
        TEnd End;
        int32_t Records;
    };
    const TCase Cases[] = {
        {"committed", TEnd::Commit, 1},
        {"nothing changed", TEnd::CommitUnchanged, 0},
        {"refused: left without a commit", TEnd::Leave, 0},
        {"an exception left it", TEnd::Throw, 1},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        // A fresh project and host for each ending, so the counts below start from zero.
        TProject P;
        TCommandsHost Host;
        P.History.SetOwnerForm(&Host);
        // Added before the transaction opens and leaves no record: the count inside the edit is 1,
        // the transaction's own.
        P.AddPhoto();
        try {
            TEditTransaction Edit(&P.History, thssrtStandard);
            EXPECT_TRUE(Edit.Recorded());
            EXPECT_TRUE(P.History.Locked());
            EXPECT_EQ(P.History.Count(), 1);
            // Routines the edit calls record nothing of their own.
            P.History.AddRecord(thssrtStandard);
            // Still 1, because the history is locked while the edit is open and AddRecord adds
            // nothing to it.
            EXPECT_EQ(P.History.Count(), 1);
            switch (C.End) {
            case TEnd::Commit:
                Edit.Commit();
                break;
            case TEnd::CommitUnchanged:
                Edit.Commit(false);
                break;
            case TEnd::Leave:
                break;
            case TEnd::Throw:
                // The project really changes before the throw, so the record must stay for Undo to
                // take the half-done edit back.
                P.AddPhoto();
                throw std::runtime_error("failed halfway");
            }
            // Either form of Commit closes the edit at once; only Leave gets here with it open.
            // The Throw case has already jumped to the handler.
            EXPECT_EQ(Edit.Open(), C.End == TEnd::Leave);
        } catch (const std::runtime_error &) {
        }
        // Read after the try block, when the transaction's destructor has run for all four
        // endings.
        EXPECT_EQ(P.History.Count(), C.Records);
        EXPECT_FALSE(P.History.Locked());
        // One refresh for the whole case: neither the ignored AddRecord nor dropping the record
        // may add another.
        EXPECT_EQ(Host.Refreshes, 1);
        EXPECT_EQ(Host.UndoOn, C.Records > 0);
        EXPECT_EQ(Host.UndoOn, P.History.UndoActive());
        EXPECT_FALSE(Host.RedoOn);
    }
}

TEST(EditTransactionTest, AnEditInsideAnotherOrJoiningTheLastStepRecordsNothingAndDropsNothing)
{
    TProject P;
    P.AddPhoto();
    {
        TEditTransaction Outer(&P.History, thssrtStandard);
        {
            TEditTransaction Inner(&P.History, hssrtOnlyLayers);
            EXPECT_FALSE(Inner.Recorded());
            // Reports no change, yet the outer edit's record must survive: the inner one may drop
            // only a record it took itself.
            Inner.Commit(false);
        }
        EXPECT_EQ(P.History.Count(), 1);
        // The lock belongs to the outer edit, so the end of the inner one must not release it.
        EXPECT_TRUE(P.History.Locked());
        Outer.Commit();
    }
    {
        // Joins the step committed above: it takes the lock but no record, and leaving it
        // uncommitted must not remove that step.
        TEditTransaction Joined(&P.History, hssrtOnlyLayers, TEditStep::JoinLast);
        EXPECT_FALSE(Joined.Recorded());
        EXPECT_TRUE(P.History.Locked());
    }
    EXPECT_EQ(P.History.Count(), 1);
    EXPECT_FALSE(P.History.Locked());
    // Without a history there is nothing to record.
    TEditTransaction Detached(nullptr, thssrtStandard);
    EXPECT_FALSE(Detached.Open());
    Detached.Commit();
}

TEST(EditTransactionTest, ARefusedEditBetweenTwoRowEditsKeepsTheUndoWalkRight)
{
    TProject P;
    P.AddPhoto(3000);
    // Layer rows are stored with the project's layer template only.
    P.Doc.SetLayersData(QStringLiteral("<T/>"));
    // Captures by reference, so each call reads the rows as they are then: layers first, music
    // second.
    const auto Counts = [&] {
        return std::pair{P.TimeLine.LayersList()->Count(), P.TimeLine.TrackList()->Count()};
    };
    {
        TEditTransaction Edit(&P.History, hssrtOnlyLayers);
        auto *Layer = new TLayerTrack(P.TimeLine.LayersList());
        Layer->CutEnd = 1000;
        P.TimeLine.LayersList()->AddLayer(Layer, true);
        Edit.Commit();
    }
    {
        // A music edit that finds nothing to do.
        TEditTransaction Refused(&P.History, hssrtOnlyTracks);
    }
    {
        TEditTransaction Edit(&P.History, hssrtOnlyTracks);
        auto *Music = new TMusicTrack(P.TimeLine.TrackList());
        Music->FileName = P.Picture(); // tracks need a file that exists
        Music->Duration = Music->CutEnd = 2000;
        P.TimeLine.TrackList()->AddTrack(Music, true);
        Edit.Commit();
    }
    // Two records, not three: the refused edit's own is gone. With a stray one between them, the
    // walk below would be a step out.
    ASSERT_EQ(P.History.Count(), 2);
    ASSERT_EQ(Counts(), std::pair(1, 1));
    // Undoing the music keeps the layer; undoing the layer and redoing both come back.
    ASSERT_TRUE(P.History.Undo());
    EXPECT_EQ(Counts(), std::pair(1, 0));
    ASSERT_TRUE(P.History.Undo());
    EXPECT_EQ(Counts(), std::pair(0, 0));
    ASSERT_TRUE(P.History.Redo());
    EXPECT_EQ(Counts(), std::pair(1, 0));
    ASSERT_TRUE(P.History.Redo());
    EXPECT_EQ(Counts(), std::pair(1, 1));
}

TEST(EditTransactionTest, AnEditRunAsItsOwnStepHandsTheCallerAFreshLockedRecordAlsoWhenItFails)
{
    TProject P;
    P.AddPhoto();
    TEditTransaction Caller(&P.History, thssrtStandard);
    EXPECT_THROW(RunAsOwnStep(&P.History,
                              [&] {
                                  TEditTransaction Own(&P.History, thssrtStandard);
                                  // An edit nested directly would record nothing here; inside
                                  // RunAsOwnStep it gets its own record although the caller's edit
                                  // is open.
                                  EXPECT_TRUE(Own.Recorded());
                                  P.AddPhoto();
                                  Own.Commit();
                                  // Thrown after the commit, so the inner step is already kept,
                                  // and the caller must still get its record and lock back.
                                  throw std::runtime_error("failed after the switch");
                              }),
                 std::runtime_error);
    // The caller's first record went: the switch's and the caller's fresh one remain.
    EXPECT_EQ(P.History.Count(), 2);
    EXPECT_TRUE(P.History.Locked());
    Caller.Commit(false);
    // The caller changed nothing after the inner step, so its fresh record goes and the count
    // falls from 2 to 1.
    EXPECT_EQ(P.History.Count(), 1);
    EXPECT_FALSE(P.History.Locked());

    // Outside an open edit it just runs.
    int32_t Runs = 0;
    RunAsOwnStep(&P.History, [&] { ++Runs; });
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(P.History.Count(), 1);
}

// A window cancelled after its opening took a record, or any edit that changed nothing, leaves the
// steps Undo took back where Redo finds them.
TEST(EditTransactionTest, AnEditThatChangedNothingLeavesTheRedoStepsAsTheyWere)
{
    const TEnd Ends[] = {TEnd::CommitUnchanged, TEnd::Leave};
    for (const TEnd End : Ends) {
        SCOPED_TRACE(End == TEnd::Leave ? "left" : "committed unchanged");
        TProject P;
        P.AddPhoto();
        // Two recorded edits bring the project from one photo to three, giving Redo two steps to
        // hold.
        for (const int64_t Length : {2000, 3000}) {
            TEditTransaction Edit(&P.History, thssrtStandard);
            P.AddPhoto(Length);
            Edit.Commit();
        }
        ASSERT_TRUE(P.History.Undo());
        ASSERT_TRUE(P.History.Undo());
        // Back to the single photo, with both steps now on the Redo side.
        ASSERT_EQ(P.TimeLine.FrameList()->Count(), 1);
        {
            // Opening takes a record, which must not cost the two waiting Redo steps unless the
            // edit is kept.
            TEditTransaction Cancelled(&P.History, thssrtStandard);
            if (End == TEnd::CommitUnchanged)
                Cancelled.Commit(false);
        }
        // The cancelled edit's record is gone too, so there is nothing to undo.
        EXPECT_FALSE(P.History.UndoActive());
        ASSERT_TRUE(P.History.RedoActive());
        ASSERT_TRUE(P.History.Redo());
        EXPECT_EQ(P.TimeLine.FrameList()->Count(), 2);
        ASSERT_TRUE(P.History.Redo());
        EXPECT_EQ(P.TimeLine.FrameList()->Count(), 3);
        EXPECT_FALSE(P.History.RedoActive());
        // A kept edit drops them as before.
        ASSERT_TRUE(P.History.Undo());
        {
            TEditTransaction Kept(&P.History, thssrtStandard);
            P.AddPhoto();
            Kept.Commit();
        }
        EXPECT_FALSE(P.History.RedoActive());
        // Two photos plus the one just added; the discarded step also gave three, so RedoActive
        // above is what tells them apart.
        EXPECT_EQ(P.TimeLine.FrameList()->Count(), 3);
    }
}
