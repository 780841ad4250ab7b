// The catalogue pages' edits on a project of its own: transitions given by double click, to all,
// at random and by a drop (with the first length), and a clip's effect stack.
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/mainwindow/catalogues/TransitionApply.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

namespace
{

// A clip: a photo of Length ms, or a video file cut to Length ms; each with transition Transition.
struct TClip {
    int32_t Length;
    int32_t Transition = 0;
    bool Video = false;
};

// Fills the project with the given clips in order and leaves the frame and its project item in
// agreement, which the edits under test are later checked against. A photo's length may be 0.
void Build(TProject &P, const std::vector<TClip> &Clips)
{
    for (const TClip &c : Clips) {
        TFrame *frame = nullptr;
        if (c.Video) {
            auto video = std::make_unique<TVideoItemFile>();
            video->TypeItem = 1;
            // The cut starts 1000 ms into a 30000 ms source. A length of 3000 therefore gives the
            // range 1000 to 4000, with unused material on both sides.
            video->CutBegin = 1000;
            video->CutEnd = 1000 + c.Length;
            video->Duration = 30000;
            frame = new TFrame(P.TimeLine.FrameList());
            // The frame keeps a plain pointer while the project list takes ownership below. Moving
            // the unique_ptr does not move the item, so the pointer stays valid.
            frame->SetDataPointer(video.get());
            P.TimeLine.FrameList()->AddFrame(frame);
            P.Doc.List.push_back(std::move(video));
        } else {
            // Added as the program adds a photo, so that undo brings it back.
            frame = P.TimeLine.FrameList()->GetFrame(P.AddPhoto(c.Length));
        }
        // Set for both kinds after adding, so that the frame has exactly the requested length
        // whatever AddPhoto gave it.
        frame->SetCutLeft(0);
        frame->SetCutRight(c.Length);
        frame->SetDuration(c.Length);
        frame->SetEffectDuration(c.Transition);
        // The transition length is held twice, in the frame and in its item, and both have to be
        // set.
        frame->DataPointer()->Transition.Duration = c.Transition;
    }
    // The start times depend on the lengths and transitions of the clips before, so they are
    // worked out once all clips are in.
    InitTimesOffset(P.Doc);
}

TFrame *Slide(TProject &P, int32_t I)
{
    return P.TimeLine.FrameList()->GetFrame(I);
}

// The transition's index is also held in both places. Reading it through here checks on every call
// that an edit has changed the two together.
int32_t IndexOf(TProject &P, int32_t I)
{
    EXPECT_EQ(Slide(P, I)->EffectIndex(), Slide(P, I)->DataPointer()->Transition.Index);
    return Slide(P, I)->EffectIndex();
}

} // namespace

TEST(TransitionEdits, DoubleClickAllAndRandomAreOneStepEach)
{
    TProject p;
    Build(p, {{4000, 1000}, {4000, 1000}, {4000, 0}});
    // Index 5 is written straight to frame and item, past the history, so the first edit below is
    // also the first recorded step.
    for (int32_t i = 0; i < 3; ++i)
        Slide(p, i)->SetEffectIndex(5), p.Items()[size_t(i)]->Transition.Index = 5;

    // Clips 0 and 2 are named and get 59; clip 1 is not and keeps 5.
    EXPECT_TRUE(GiveTransitionToClips(p.Doc, &p.History, {0, 2}, 59));
    EXPECT_EQ(p.History.Count(), 1);
    EXPECT_EQ(IndexOf(p, 0), 59);
    EXPECT_EQ(IndexOf(p, 1), 5);
    EXPECT_EQ(IndexOf(p, 2), 59);
    EXPECT_EQ(Slide(p, 2)->EffectDuration(), 0); // lengths stay
    // Both clips have 59 already, so the call reports no change and the history stays at one step.
    EXPECT_FALSE(GiveTransitionToClips(p.Doc, &p.History, {0, 2}, 59));
    EXPECT_EQ(p.History.Count(), 1);

    EXPECT_TRUE(GiveTransitionToAllClips(p.Doc, &p.History, 1001));
    EXPECT_EQ(p.History.Count(), 2);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(IndexOf(p, i), 1001);

    // A fixed seed makes the run repeatable, though the checks below hold for any choice among the
    // offered transitions.
    std::mt19937 rng(3);
    const QString before = p.Saved();
    EXPECT_FALSE(GiveRandomTransitions(p.Doc, &p.History, {}, rng)); // empty browser: nothing
    // All clips stand at 1001, which is not on offer, so every one of them has to change to 0 or
    // 60.
    EXPECT_TRUE(GiveRandomTransitions(p.Doc, &p.History, {0, 60}, rng));
    EXPECT_EQ(p.History.Count(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(IndexOf(p, i) == 0 || IndexOf(p, i) == 60);
    // One undo has to restore all three clips, which is compared on the saved text of the whole
    // project.
    EXPECT_TRUE(p.History.Undo());
    EXPECT_EQ(p.Saved(), before);
}

TEST(TransitionEdits, ADropGivesTheFirstLengthAndLinkedRowsFollowTheClips)
{
    {
        SCOPED_TRACE("before a video cut to 3 s");
        TProject p;
        Build(p, {{10000, 0}, {3000, 0, true}});
        auto *layer = new TLayerTrack(p.TimeLine.LayersList());
        // The layer starts 1000 ms into the second clip, which begins at 10000. The transition
        // pulls that clip back to 8500, and the layer has to go with it to 9500.
        layer->CutBegin = 11000;
        layer->CutEnd = 11500;
        p.TimeLine.LayersList()->AddLayer(layer, true);
        EXPECT_TRUE(DropTransitionOnClip(p.Doc, &p.History, 0, 7));
        EXPECT_EQ(p.History.Count(), 1);
        EXPECT_EQ(IndexOf(p, 0), 7);
        // The length given is 1500, half of the following clip's 3000.
        EXPECT_EQ(Slide(p, 0)->EffectDuration(), 1500);
        EXPECT_EQ(p.Items()[0]->Transition.Duration, 1500);
        EXPECT_EQ(layer->CutBegin, 11000 - 1500); // as far as the next clip moved, not 2000
        // Dropped again: nothing changes and nothing is recorded.
        EXPECT_FALSE(DropTransitionOnClip(p.Doc, &p.History, 0, 7));
        EXPECT_EQ(p.History.Count(), 1);
    }
    {
        SCOPED_TRACE("before a photo without a length");
        TProject p;
        Build(p, {{10000, 0}, {0, 0}});
        const QString before = p.Saved();
        // The drop also changes the clip after it: the photo of length 0 becomes 4000 long and the
        // transition 2000. Both changes form one step, so a single undo brings back the old state.
        EXPECT_TRUE(DropTransitionOnClip(p.Doc, &p.History, 0, 3));
        EXPECT_EQ(Slide(p, 0)->EffectDuration(), 2000);
        EXPECT_EQ(Slide(p, 1)->Duration(), 4000);
        EXPECT_EQ(p.Items()[1]->Duration, 4000);
        EXPECT_EQ(p.History.Count(), 1);
        EXPECT_TRUE(p.History.Undo());
        EXPECT_EQ(p.Saved(), before);
    }
}

TEST(EffectStackEdits, PresetStrengthAndClearAreOneStepEachAndKeepTheRotation)
{
    TProject p;
    p.AddPhoto();
    p.AddPhoto();
    // The preset is written by a manager that ends with its block, so the later calls can get it
    // from the file alone.
    const QString preset = p.Dir.file("grey.eff");
    {
        TVideoEffectsManager m;
        auto *e = m.CreateEffByType(eftGrayScaleEffect);
        e->Enabled = true;
        m.AddImageEffect(e);
        m.SavePresetToFile(preset);
    }
    // A turned clip.
    TVideoEffectsManager turned;
    // The manager is a working copy: turning it changes nothing in the project until
    // StoreClipEffects writes it back.
    LoadClipEffects(p.Doc, 1, turned);
    turned.SetAngleRotate(90);
    ASSERT_TRUE(StoreClipEffects(p.Doc, &p.History, 1, turned));
    // A rotation by itself lights the rotation icon and does not count as an effect.
    EXPECT_TRUE(Slide(p, 1)->RotateIconVisible());
    EXPECT_FALSE(Slide(p, 1)->EffectIconVisible());
    // Storing the same stack again records nothing.
    EXPECT_FALSE(StoreClipEffects(p.Doc, &p.History, 1, turned));
    EXPECT_EQ(p.History.Count(), 1);

    // The file holds just the grey effect. The clip's 90 degrees must outlast it, and the numbers
    // 2 and 4 must come back as the category and preset.
    ASSERT_TRUE(ApplyPresetToClip(p.Doc, &p.History, 1, preset, 2, 4));
    EXPECT_EQ(p.History.Count(), 2);
    TVideoEffectsManager back;
    LoadClipEffects(p.Doc, 1, back);
    EXPECT_EQ(back.ImageEffectsCount(), 1);
    EXPECT_EQ(back.GetAngleRotate(), 90);
    EXPECT_EQ(back.CategoryIndex, 2);
    EXPECT_EQ(back.PresetIndex, 4);
    EXPECT_TRUE(Slide(p, 1)->EffectIconVisible());

    const QString full = p.Saved();
    // The strength is read back as the stack's Alpha. The saved texts before and after let undo
    // and redo be checked on the whole project.
    ASSERT_TRUE(SetClipEffectsStrength(p.Doc, &p.History, 1, 40));
    EXPECT_EQ(p.History.Count(), 3);
    LoadClipEffects(p.Doc, 1, back);
    EXPECT_EQ(back.Alpha(), 40);
    const QString weaker = p.Saved();
    EXPECT_TRUE(p.History.Undo());
    EXPECT_EQ(p.Saved(), full);
    EXPECT_TRUE(p.History.Redo());
    EXPECT_EQ(p.Saved(), weaker);

    // Clearing removes the effects but keeps the angle, as the rotation is stored in the same
    // stack.
    ASSERT_TRUE(ClearClipEffects(p.Doc, &p.History, 1));
    LoadClipEffects(p.Doc, 1, back);
    EXPECT_EQ(back.ImageEffectsCount(), 0);
    EXPECT_EQ(back.GetAngleRotate(), 90);
    EXPECT_FALSE(Slide(p, 1)->EffectIconVisible());
    EXPECT_TRUE(p.Items()[0]->EffectsData.isEmpty()); // the other clip untouched
    // The project has two clips, so index 7 names none and the call has to return false.
    EXPECT_FALSE(ApplyPresetToClip(p.Doc, &p.History, 7, preset, 0, 0));
}
