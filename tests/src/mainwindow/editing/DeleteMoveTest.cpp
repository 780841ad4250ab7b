/*
 * Checks deleting and moving clips, dragging a clip's edge and deleting layers, on small projects
 * made of photos. The tests select slides or layers, run a command with the document and host, and
 * compare the clips' order, the layers' times, the transitions and the number of undo records with
 * the expected ones. Layer times depend on the clips' start offsets, so the tests that check them
 * call InitTimesOffset before the command.
 */
#include "src/mainwindow/editing/DeleteMove.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

namespace
{

class TDeleteHost : public editingtest::TRecordingHost
{
public:
    void ProjectEmptied() override { ++Emptied; }
    int32_t Emptied = 0;
};

// The constructor body runs when Deleting already exists, so the history gets the address of a
// live host. The tests pass the same host to the commands, so Emptied counts the call whichever
// side makes it.
struct TDeleteProject : TProject {
    TDeleteProject() { History.SetOwnerForm(&Deleting); }
    TDeleteHost Deleting;
};

// Gives the clips' order as IDs, so that it can be compared across a delete or an undo without
// holding on to an item.
std::vector<int32_t> IDs(const TProject &P)
{
    std::vector<int32_t> R;
    for (TVideoItem *Item : P.Items())
        R.push_back(Item->ID());
    return R;
}

TLayerTrack *MoveAddLayer(TlayersList *Row, int64_t Begin)
{
    auto *Layer = new TLayerTrack(Row);
    Layer->CutBegin = Begin;
    Layer->CutEnd = Begin + 500;
    Row->AddLayer(Layer, true);
    return Layer;
}

} // namespace

TEST(DeleteMoveTest, DeletingTheOnlyClipEmptiesTheLayerRowsButKeepsUnlinkedMusic)
{
    TDeleteProject P;
    P.AddPhoto(3000);
    // Unlinked layers do not follow their clip, yet their row is emptied once no clip is left; the
    // music track stays.
    P.Doc.Links.Layers = false;
    P.Doc.Links.VideoLayers = false;
    MoveAddLayer(P.TimeLine.LayersList(), 500);
    auto *Music = new TMusicTrack(P.TimeLine.TrackList());
    Music->Duration = Music->CutEnd = 2000;
    P.TimeLine.TrackList()->AddTrack(Music, true);
    P.TimeLine.SelectFrame(0, false, false);

    EXPECT_TRUE(TimeLineDeleteSelectedFrames(P.Doc, P.History, P.Deleting));
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 0);
    EXPECT_EQ(P.TimeLine.LayersList()->Count(), 0);
    EXPECT_EQ(P.TimeLine.TrackList()->Count(), 1);
    EXPECT_EQ(P.Deleting.Emptied, 1);
    EXPECT_TRUE(P.Doc.Modified());
    EXPECT_EQ(P.History.Count(), 1);
    EXPECT_FALSE(P.History.Locked());

    // Nothing selected: nothing to do, no record.
    EXPECT_FALSE(TimeLineDeleteSelectedFrames(P.Doc, P.History, P.Deleting));
    EXPECT_EQ(P.History.Count(), 1);
}

TEST(DeleteMoveTest, DeletingSeveralClipsClosesUpTheLinkedRowsFromTheLastOneDown)
{
    TDeleteProject P;
    for (int i = 0; i < 4; ++i)
        P.AddPhoto(1000);
    InitTimesOffset(P.Doc);
    TlayersList *Row = P.TimeLine.LayersList();
    // One layer inside clip 1, one inside clip 3, one on clip 2.
    for (const int64_t Begin : {1200, 3200, 2200})
        MoveAddLayer(Row, Begin);
    P.TimeLine.FrameList()->GetFrame(1)->SetSelect(true);
    P.TimeLine.FrameList()->GetFrame(3)->SetSelect(true);
    const std::vector<int32_t> Before = IDs(P);

    // Working from the last clip down keeps the times of the earlier ones valid. Taking clip 1 out
    // first would move the layer at 3200 to 2200 before clip 3 is handled. Clip 1 leaves a gap of
    // 1000 ms, so the layer at 2200 ends at 1200.
    ASSERT_TRUE(TimeLineDeleteSelectedFrames(P.Doc, P.History, P.Deleting));
    EXPECT_EQ(IDs(P), (std::vector<int32_t>{Before[0], Before[2]}));
    // The layer on clip 2 stays with it, now at 1000 ms.
    ASSERT_EQ(Row->Count(), 1);
    EXPECT_EQ(Row->GetLayer(0)->CutBegin, 1200);

    // One undo has to bring both clips back, since the deletion is a single step.
    ASSERT_TRUE(P.History.Undo());
    EXPECT_EQ(IDs(P), Before);
}

TEST(DeleteMoveTest, MovingClipsOneAndThreeOfFiveToTheEnd)
{
    struct Case {
        bool ToEnd;
        // Old indices in their new sequence. The moved clips keep their order among themselves, 1
        // before 3, at either end, and so do the clips that stay.
        std::vector<int32_t> Order;
    };
    for (const Case &C : {Case{true, {0, 2, 4, 1, 3}}, Case{false, {1, 3, 0, 2, 4}}}) {
        SCOPED_TRACE(C.ToEnd);
        TDeleteProject P;
        for (int i = 0; i < 5; ++i)
            P.AddPhoto(1000 + i);
        const std::vector<int32_t> Before = IDs(P);
        P.TimeLine.SelectFrame(1, false, false);
        P.TimeLine.FrameList()->GetFrame(3)->SetSelect(true);

        MoveSelectedFrames(P.Doc, P.History, P.Deleting, C.ToEnd);
        std::vector<int32_t> Expected;
        for (int32_t i : C.Order)
            Expected.push_back(Before[size_t(i)]);
        EXPECT_EQ(IDs(P), Expected);
        // The document's own list follows the slides.
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(P.Doc.Item(i)->ID(), Expected[size_t(i)]);
        EXPECT_EQ(P.History.Count(), 1);
        ASSERT_TRUE(P.History.Undo());
        EXPECT_EQ(IDs(P), Before);
    }
}

// Clips that already stand where the command puts them: nothing moves, no step is left and the
// project is not marked changed.
TEST(DeleteMoveTest, AMoveThatMovesNoClipLeavesNoStep)
{
    const struct {
        const char *Name;
        std::vector<int32_t> Selected;
        bool ToEnd;
    } Cases[] = {
        {"every clip to the beginning", {0, 1, 2, 3}, false},
        {"every clip to the end", {0, 1, 2, 3}, true},
        {"the first two to the beginning", {0, 1}, false},
        {"the last two to the end", {2, 3}, true},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        TDeleteProject P;
        for (int i = 0; i < 4; ++i)
            P.AddPhoto(1000 + i);
        const std::vector<int32_t> Before = IDs(P);
        P.TimeLine.SelectFrame(C.Selected.front(), false, false);
        for (const int32_t i : C.Selected)
            P.TimeLine.FrameList()->GetFrame(i)->SetSelect(true);
        // Cleared after the set-up, so that a set flag can only come from the move.
        P.Doc.FModified = false;
        MoveSelectedFrames(P.Doc, P.History, P.Deleting, C.ToEnd);
        EXPECT_EQ(IDs(P), Before);
        EXPECT_EQ(P.History.Count(), 0);
        EXPECT_FALSE(P.Doc.FModified);
        EXPECT_FALSE(P.History.Locked());
    }
}

// A clip moved away or deleted gives the transition before its place a new next clip: one longer
// than half of it is cut to that half, as a reopened project would cut it.
TEST(DeleteMoveTest, ATransitionThatMeetsAShorterClipAfterAMoveOrADeleteFitsIt)
{
    for (const bool Delete : {false, true}) {
        SCOPED_TRACE(Delete ? "delete" : "move to the end");
        TDeleteProject P;
        for (const int32_t Length : {7000, 7000, 2000})
            P.AddPhoto(Length);
        for (int32_t i = 0; i < 2; ++i) {
            // Item and slide hold the transition separately, so both need the value before the
            // command runs.
            P.Items()[size_t(i)]->Transition.Duration = 2000;
            P.TimeLine.FrameList()->GetFrame(i)->SetEffectDuration(2000);
        }
        InitTimesOffset(P.Doc);
        // Clip 0 to the end puts clip 1 before the short clip; deleting clip 1 puts clip 0 there.
        P.TimeLine.SelectFrame(Delete ? 1 : 0, false, false);
        // GoogleTest guards its assertion macros against a dangling else, so the unbraced else
        // below still belongs to this if.
        if (Delete)
            ASSERT_TRUE(TimeLineDeleteSelectedFrames(P.Doc, P.History, P.Deleting));
        else
            MoveSelectedFrames(P.Doc, P.History, P.Deleting, true);
        // Either way the first clip is now followed by the 2000 ms one, whose half is 1000.
        EXPECT_EQ(P.Items()[0]->Transition.Duration, 1000);
        EXPECT_EQ(P.TimeLine.FrameList()->GetFrame(0)->EffectDuration(), 1000);
        ASSERT_TRUE(P.History.Undo());
        // This is the clip that was moved or deleted; undo has to bring it back with its own
        // transition.
        EXPECT_EQ(P.Items()[Delete ? 1 : 0]->Transition.Duration, 2000);
    }
}

TEST(DeleteMoveTest, ClipDragKeepsItsRecordOnlyWhenSomethingChanged)
{
    struct Case {
        const char *Name;
        int32_t CutRight;
        int32_t EffectIndex;
        int32_t Records;
        int64_t Duration;
        int64_t LayerBegin; // a linked layer on the next clip
    };
    const std::vector<Case> Cases = {
        {"ends where it began", 2000, 0, 0, 2000, 2500},
        {"only the transition number", 2000, 7, 1, 2000, 2500},
        {"trimmed", 1500, 0, 1, 1500, 2000},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TDeleteProject P;
        P.AddPhoto(2000);
        P.AddPhoto(2000);
        P.TimeLine.SetMode(tlmTimeLine);
        InitTimesOffset(P.Doc);
        MoveAddLayer(P.TimeLine.LayersList(), 2500);
        TFrame *Slide = P.TimeLine.FrameList()->GetFrame(0);
        // The slide has to agree with its item before the drag, so that the table's change is the
        // only difference between them when the drag ends.
        Slide->SetEffectIndex(P.Items()[0]->Transition.Index);
        Slide->SetEffectDuration(P.Items()[0]->Transition.Duration);
        TTimelineBrackets Brackets(P.History, P.Doc, P.Deleting);
        Brackets.TimeLineBeginChangeFrame(0);
        // These hold the cut as it was when the drag began, so they have to be taken before
        // SetCutRight.
        Slide->FOldCutLeft = Slide->CutLeft();
        Slide->FOldCutRight = Slide->CutRight();
        Slide->SetCutRight(C.CutRight);
        // An index of 0 in the table means that the transition number is left alone.
        if (C.EffectIndex)
            Slide->SetEffectIndex(C.EffectIndex);
        Brackets.TimeLineEndChangeFrame(0);
        EXPECT_FALSE(P.History.Locked());
        EXPECT_EQ(P.History.Count(), C.Records);
        EXPECT_EQ(P.Items()[0]->Duration, C.Duration);
        // With 500 ms trimmed off, the next clip starts at 1500 ms and its linked layer moves from
        // 2500 to 2000.
        EXPECT_EQ(P.Items()[1]->time_offset_us, C.Duration * 1000);
        EXPECT_EQ(P.TimeLine.LayersList()->GetLayer(0)->CutBegin, C.LayerBegin);
    }
}

TEST(DeleteMoveTest, DeletingSelectedLayersClosesTheirLevels)
{
    TDeleteProject P;
    P.AddPhoto(3000);
    TlayersList *Row = P.TimeLine.LayersList();
    // Two overlapping layers on levels 0 and 1, a third on level 1 later on.
    TLayerTrack *Low = MoveAddLayer(Row, 0);
    TLayerTrack *High = MoveAddLayer(Row, 100);
    TLayerTrack *Late = MoveAddLayer(Row, 2000);
    // Low covers 0 to 500 and High 100 to 600, so the two cannot share a level. With Low gone
    // nothing is left on level 0, and High and Late both come down.
    High->SetLevel(1);
    Late->SetLevel(1);
    Low->SetSelect(true);
    EXPECT_TRUE(TimeLineDeleteSelectedLayers(P.Doc, P.Deleting));
    ASSERT_EQ(Row->Count(), 2);
    EXPECT_EQ(High->Level(), 0);
    EXPECT_EQ(Late->Level(), 0);
    EXPECT_FALSE(TimeLineDeleteSelectedLayers(P.Doc, P.Deleting));
}

// The preview makes the clip under the time cursor current; in a transition's overlap that is the
// clip before the one clicked. Delete and its question about layers take the clip drawn selected.
TEST(DeleteMoveTest, DeleteTakesTheLayersOfTheClipDrawnSelectedNotOfTheCurrentOne)
{
    TDeleteProject P;
    for (const int32_t Length : {8000, 4000, 4000})
        P.AddPhoto(Length);
    for (int32_t i = 0; i < 2; ++i) {
        P.Items()[size_t(i)]->Transition.Duration = 2000;
        P.TimeLine.FrameList()->GetFrame(i)->SetEffectDuration(2000);
    }
    InitTimesOffset(P.Doc);
    TlayersList *Row = P.TimeLine.LayersList();
    // One layer on each clip's own stretch: [0, 6000), [6000, 8000), [8000, 12000).
    for (const int64_t Begin : {3000, 6500, 9000})
        MoveAddLayer(Row, Begin);
    const std::vector<int32_t> Before = IDs(P);
    // Selection and current clip now differ: clip 1 is selected, clip 0 is current. Going by the
    // current one would take the layer at 3000 instead of the one at 6500.
    P.TimeLine.SelectFrame(1, false, false);
    P.TimeLine.SetFrameIndex(0);

    EXPECT_EQ(LayersLostByDeletingSelectedFrames(P.Doc), 1);
    ASSERT_TRUE(TimeLineDeleteSelectedFrames(P.Doc, P.History, P.Deleting));
    EXPECT_EQ(IDs(P), (std::vector<int32_t>{Before[0], Before[2]}));
    ASSERT_EQ(Row->Count(), 2) << "another clip's layer went with the one deleted";
    EXPECT_EQ(Row->GetLayer(0)->CutBegin, 3000);
    // Clip 2 started at 8000 and now follows clip 0 at 8000 − 2000 = 6000, so its layer moves back
    // by 2000 ms, from 9000 to 7000.
    EXPECT_EQ(Row->GetLayer(1)->CutBegin, 7000);
}
