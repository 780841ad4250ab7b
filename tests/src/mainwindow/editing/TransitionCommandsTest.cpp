/*
 * Runs the commands that set, delete and copy transitions and add volume points on small projects
 * built in memory. A test lays out clips, places layers or music at chosen times, calls a command
 * with the document and its history, then compares lengths, start times and the number of records.
 * Neighbouring clips overlap by their transition, so a clip starts at the sum of the earlier
 * lengths less the earlier transitions, and changing one transition shifts what follows. A command
 * that has nothing to change or gets a bad index returns false and adds no record.
 */
#include "src/mainwindow/editing/TransitionCommands.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

namespace
{

// Photo clips of the given lengths (ms), each followed by a transition of the given length.
void Build(TProject &P, const std::vector<std::pair<int32_t, int32_t>> &Clips)
{
    // Length and transition are written to both the item and its frame, since the two hold their
    // own copies.
    for (const auto &[length, transition] : Clips) {
        auto item = std::make_unique<TVideoItemPhoto>();
        item->Duration = length;
        item->Transition.Duration = transition;
        auto *frame = new TFrame(P.TimeLine.FrameList());
        frame->SetDataPointer(item.get());
        frame->SetCutLeft(0);
        frame->SetCutRight(length);
        frame->SetDuration(length);
        frame->SetEffectDuration(transition);
        P.TimeLine.FrameList()->AddFrame(frame);
        // The frame already points at the item; moving the unique_ptr hands over ownership without
        // changing the item's address, so that pointer stays good.
        P.Doc.List.push_back(std::move(item));
    }
    // Start times depend on all the clips before, so they are worked out once the list is
    // complete. Clips of 8000 and 12000 with a transition of 2000 start at 0 and 6000 ms.
    InitTimesOffset(P.Doc);
}

// Adds a layer 200 ms long, a marker whose CutBegin shows whether a command moved it.
TLayerTrack *AddLayer(TProject &P, int64_t Begin)
{
    auto *layer = new TLayerTrack(P.TimeLine.LayersList());
    layer->CutBegin = Begin;
    layer->CutEnd = Begin + 200;
    P.TimeLine.LayersList()->AddLayer(layer, true);
    return layer;
}

TMusicTrack *AddMusic(TProject &P, int64_t Begin)
{
    auto *track = new TMusicTrack(P.TimeLine.TrackList());
    track->Duration = 1000;
    track->CutEnd = 1000;
    track->SetTimeStart(Begin);
    P.TimeLine.TrackList()->AddTrack(track, true);
    return track;
}

// Reads a clip's transition length and also checks that frame and item agree, so a command that
// updates only one of them fails here.
int32_t TransitionOf(TProject &P, int32_t Index)
{
    TFrame *f = P.TimeLine.FrameList()->GetFrame(Index);
    EXPECT_EQ(f->EffectDuration(), f->DataPointer()->Transition.Duration);
    return f->DataPointer()->Transition.Duration;
}

} // namespace

// Clips of 8 s and 12 s joined by a 2 s transition: its middle lies at 7 s.
TEST(TransitionCommandsTest, ALengthIsSetOnlyWithinHalfOfBothClipsAndLinkedRowsFollow)
{
    struct TCase {
        int32_t Length;
        bool Done;
        int64_t LayerAfter; // the layer that started at 7.5 s
    };
    // Half of the shorter clip, 4000, is still accepted and 4001 is not; 2000 is refused because
    // it is the present length. A layer past the middle moves by the old length less the new: for
    // 3000, 7500 + 2000 - 3000 = 6500.
    const TCase cases[] = {{5000, false, 7500}, {2000, false, 7500}, {3000, true, 6500},
                           {1000, true, 8500},  {4000, true, 5500},  {4001, false, 7500}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Length);
        TProject p;
        Build(p, {{8000, 2000}, {12000, 0}});
        TLayerTrack *before = AddLayer(p, 1000);
        TLayerTrack *after = AddLayer(p, 7500);
        TMusicTrack *music = AddMusic(p, 7500);
        // The first clip ends at 8000 and the transition covers its last 2000, so the middle is
        // 8000 - 1000 = 7000.
        EXPECT_EQ(TransitionCentreTime(*p.Items()[0]), 7000);
        EXPECT_EQ(SetTransitionDuration(p.Doc, &p.History, 0, c.Length), c.Done);
        EXPECT_EQ(p.History.Count(), c.Done ? 1 : 0);
        EXPECT_EQ(TransitionOf(p, 0), c.Done ? c.Length : 2000);
        EXPECT_EQ(after->CutBegin, c.LayerAfter);
        EXPECT_EQ(before->CutBegin, 1000);
        // The music row is not linked to the storyboard.
        EXPECT_EQ(music->TimeStart(), 7500);
        // Offsets are in microseconds: with a length of 3000 the second clip starts at (8000 -
        // 3000) * 1000 = 5000000.
        EXPECT_EQ(p.Items()[1]->time_offset_us, (8000 - TransitionOf(p, 0)) * 1000LL);
    }
}

TEST(TransitionCommandsTest, DeletingATransitionMovesLinkedRowsAfterItsMiddle)
{
    TProject p;
    Build(p, {{8000, 2000}, {6000, 1000}, {6000, 0}});
    // This layer starts exactly on the middle, 7000, and counts as after it, so it moves by the
    // 2000 removed; the one at 6900 stays.
    TLayerTrack *after = AddLayer(p, 7000);
    TLayerTrack *before = AddLayer(p, 6900);
    // With the link off, the music keeps its 9000 although it lies after the middle.
    p.Doc.Links.Musics = false;
    TMusicTrack *music = AddMusic(p, 9000);
    ASSERT_TRUE(DeleteTransition(p.Doc, &p.History, 0));
    EXPECT_EQ(TransitionOf(p, 0), 0);
    EXPECT_EQ(after->CutBegin, 9000);
    EXPECT_EQ(before->CutBegin, 6900);
    EXPECT_EQ(music->TimeStart(), 9000);
    EXPECT_EQ(p.Items()[1]->time_offset_us, 8000000);
    EXPECT_EQ(p.History.Count(), 1);
    // A clip without a transition: nothing to delete, no record.
    EXPECT_FALSE(DeleteTransition(p.Doc, &p.History, 0));
    // An index past the three clips is refused in the same way.
    EXPECT_FALSE(DeleteTransition(p.Doc, &p.History, 7));
    EXPECT_EQ(p.History.Count(), 1);
}

TEST(TransitionCommandsTest, DeletingAllTransitionsWalksFromTheEndAndRecordsOnceOrNotAtAll)
{
    TProject p;
    Build(p, {{8000, 2000}, {6000, 1000}, {6000, 0}});
    // Starts at the third clip's own start (12 s): it stays there.
    TLayerTrack *onThird = AddLayer(p, 11500);
    // 8000 - 2000 + 6000 - 1000 = 11000 ms, so the layer at 11500 begins half a second into the
    // third clip, right on the middle of the second transition.
    ASSERT_EQ(p.Items()[2]->time_offset_us, 11000000);
    ASSERT_TRUE(DeleteAllTransitions(p.Doc, &p.History));
    EXPECT_EQ(TransitionOf(p, 0), 0);
    EXPECT_EQ(TransitionOf(p, 1), 0);
    EXPECT_EQ(p.Items()[2]->time_offset_us, 14000000);
    // Both removed lengths add up, 2000 + 1000, and the layer is still half a second into its
    // clip.
    EXPECT_EQ(onThird->CutBegin, 14500);
    EXPECT_EQ(p.History.Count(), 1);
    EXPECT_FALSE(DeleteAllTransitions(p.Doc, &p.History));
    EXPECT_EQ(p.History.Count(), 1);
}

TEST(TransitionCommandsTest, CopiedLengthsAreHeldToHalfTheClipsAroundThem)
{
    TProject p;
    Build(p, {{10000, 4000}, {10000, 0}, {3000, 0}, {10000, 1000}});
    // Half a second into the third clip, which starts at 16 s.
    TLayerTrack *onThird = AddLayer(p, 16500);
    ASSERT_TRUE(CopyTransitionLength(p.Doc, &p.History, 0));
    EXPECT_EQ(p.History.Count(), 1);
    // The copy gives 4 s to every clip; the 3 s clip holds the transitions around it to 1.5 s,
    // and a transition is never longer than the one after it.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(TransitionOf(p, i), 1500) << i;
    // The third clip now starts at 10000 - 1500 + 10000 - 1500 = 17000 ms, a second later than
    // before, because the first transition shrank by 2500 and the second grew by 1500.
    EXPECT_EQ(p.Items()[2]->time_offset_us, 17000000);
    // The layer keeps its place in the clip.
    EXPECT_EQ(onThird->CutBegin, 17500);
    // All lengths are 1500 by now, so a second copy changes nothing and leaves no record.
    EXPECT_FALSE(CopyTransitionLength(p.Doc, &p.History, 0));
    EXPECT_EQ(p.History.Count(), 1);
}

TEST(TransitionCommandsTest, CopyingTheKindChangesOnlyKindsAndNeedsAnotherClip)
{
    TProject one;
    Build(one, {{8000, 2000}});
    // With a single clip there is no other to copy to.
    EXPECT_FALSE(CopyTransitionKind(one.Doc, &one.History, 0));
    EXPECT_EQ(one.History.Count(), 0);

    TProject p;
    Build(p, {{8000, 2000}, {6000, 1000}, {6000, 0}});
    // The kind, like the length, is kept in both frame and item, so the source clip gets it in
    // both.
    p.TimeLine.FrameList()->GetFrame(1)->SetEffectIndex(7);
    p.Items()[1]->Transition.Index = 7;
    // The source is the middle clip, so the copy has to reach the clip before it as well as the
    // one after.
    ASSERT_TRUE(CopyTransitionKind(p.Doc, &p.History, 1));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.Items()[i]->Transition.Index, 7);
        EXPECT_EQ(p.TimeLine.FrameList()->GetFrame(i)->EffectIndex(), 7);
    }
    EXPECT_EQ(TransitionOf(p, 0), 2000);
    EXPECT_EQ(p.History.Count(), 1);
    EXPECT_FALSE(CopyTransitionKind(p.Doc, &p.History, 1));
    EXPECT_EQ(p.History.Count(), 1);
}

TEST(TransitionCommandsTest, AVolumePointOnAVideoLayerSelectsItAloneAndOnAClipKeepsTheSelection)
{
    TProject p;
    Build(p, {{8000, 0}, {6000, 0}});
    auto *video = new TVideoLayerTrack(p.TimeLine.VideoLayersList());
    video->CutBegin = 0;
    video->CutEnd = 3000;
    p.TimeLine.VideoLayersList()->AddLayer(video, true);
    AddLayer(p, 100);
    // Another layer is selected first, so that the command has a selection to take away.
    p.TimeLine.SelectLayer(0);
    ASSERT_TRUE(AddVideoLayerVolumePoint(p.Doc, &p.History, 0, 1000));
    EXPECT_EQ(video->VolumeMapControl()->Count(), 1);
    EXPECT_EQ(p.TimeLine.IsLayersSelect(), 0);
    EXPECT_EQ(p.TimeLine.IsVideoLayersSelect(), 1);
    EXPECT_EQ(int(p.History.LastRecordType), int(hssrtOnlyLayers));

    // Clip 1 is selected while the point goes to clip 0, so an index still at 1 shows that the
    // selection was left alone.
    p.TimeLine.SelectFrame(1, false, false);
    ASSERT_TRUE(AddClipVolumePoint(p.Doc, &p.History, 0, 500));
    EXPECT_EQ(p.TimeLine.FrameList()->GetFrame(0)->VolumeMapControl()->Count(), 1);
    EXPECT_EQ(p.TimeLine.FrameIndex(), 1);
    EXPECT_EQ(p.History.Count(), 2);
    // Neither clip 5 nor video layer 3 exists; both calls are refused and the count stays at the
    // two earlier records.
    EXPECT_FALSE(AddClipVolumePoint(p.Doc, &p.History, 5, 500));
    EXPECT_FALSE(AddVideoLayerVolumePoint(p.Doc, &p.History, 3, 500));
    EXPECT_EQ(p.History.Count(), 2);
}
