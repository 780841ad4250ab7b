/*
 * Checks when clips start on the time line, how a transition is limited by its clip and the
 * neighbours, and which edits leave an undo record. Build turns a list of specs into document
 * items with matching slides and then works out the start offsets; the tests change that state
 * through CorrectEffectDuration or TTimelineBrackets and read it back from items, slides, layers
 * and history. Item and slide hold the transition separately, so a correction has to reach both.
 */
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

namespace
{

// One slide per entry; the document owns the items.
struct TSlideSpec {
    int64_t Length; // ms: a video's cut or a still's duration
    int32_t Transition;
    bool Video = false;
    float Speed = 1.0f;
    double FrameMs = 40;
};

// The offsets come last because a clip's start depends on the clips before it. Length is source
// time, so only the slide's duration is divided by the speed: 10000 ms at 2.0 gives a cut of 10000
// and a duration of 5000.
void Build(TProject &P, const std::vector<TSlideSpec> &Specs)
{
    for (const TSlideSpec &S : Specs) {
        std::unique_ptr<TVideoItem> Item;
        if (S.Video) {
            auto Video = std::make_unique<TVideoItemFile>();
            Video->CutBegin = 500;
            Video->CutEnd = 500 + S.Length;
            Video->SetFrameDuration(S.FrameMs);
            Video->UpdateVideo.SpeedVideo = S.Speed;
            Item = std::move(Video);
        } else {
            Item = std::make_unique<TVideoItemPhoto>();
            Item->Duration = S.Length;
        }
        Item->Transition.Duration = S.Transition;
        auto *Frame = new TFrame(P.TimeLine.FrameList());
        // The slide keeps a plain pointer. It stays good after the move into the document's list,
        // because moving a unique_ptr hands over the item without relocating it.
        Frame->SetDataPointer(Item.get());
        Frame->SetCutLeft(0);
        Frame->SetCutRight(int32_t(S.Length));
        Frame->SetDuration(int32_t(S.Length / S.Speed));
        Frame->SetEffectDuration(S.Transition);
        P.TimeLine.FrameList()->AddFrame(Frame);
        P.Doc.List.push_back(std::move(Item));
    }
    InitTimesOffset(P.Doc);
}

TVideoItem *ItemOf(TProject &P, int32_t Index)
{
    return P.TimeLine.FrameList()->GetFrame(Index)->DataPointer();
}

TLayerTrack *AddLayer(TProject &P, int64_t Begin)
{
    auto *Layer = new TLayerTrack(P.TimeLine.LayersList());
    Layer->CutBegin = Begin;
    Layer->CutEnd = Begin + 200;
    P.TimeLine.LayersList()->AddLayer(Layer, true);
    return Layer;
}

} // namespace

TEST(ClipTimingTest, StartOffsetsApplySpeedButNotToTheTransition)
{
    TProject One;
    Build(One, {{3000, 500}});
    EXPECT_EQ(ItemOf(One, 0)->time_offset_abs, 0);
    EXPECT_EQ(ItemOf(One, 0)->time_offset_us, 0);

    TProject P;
    Build(P, {{10000, 1000, true, 2.0f}, {2000, 0}, {1000, 0}});
    // time_offset_abs leaves the speed out: 10000 − 1000 = 9000 ms. time_offset_us counts it:
    // 10000 / 2 − 1000 = 4000 ms, and the 2000 ms still brings the third clip to 6000.
    EXPECT_EQ(ItemOf(P, 1)->time_offset_abs, 9000000);
    EXPECT_EQ(ItemOf(P, 1)->time_offset_us, 4000000);
    EXPECT_EQ(ItemOf(P, 2)->time_offset_us, 6000000);

    // Lookups: past the end gives the count, or the last slide for the play position.
    EXPECT_EQ(GetFrameIndexToPos(P.Doc, 3999), 0);
    EXPECT_EQ(GetFrameIndexToPos(P.Doc, 4000), 0); // the video still runs into its transition
    EXPECT_EQ(GetFrameIndexToPos(P.Doc, 5000), 1);
    EXPECT_EQ(GetFrameIndexToPos(P.Doc, 9000), 3);
    EXPECT_EQ(GetFrameIndexToCurrentPos(P.Doc, 9000), 2);
    EXPECT_EQ(GetVideoPhotoCount(P.Doc), 3);
    TProject Empty;
    EXPECT_EQ(GetFrameIndexToCurrentPos(Empty.Doc, 100), 0);
    EXPECT_EQ(GetFrameIndexToPos(Empty.Doc, 100), 0);
}

TEST(ClipTimingTest, TransitionIsCutToHalfTheShorterNeighbourAndLinkedRowsFollow)
{
    TProject P;
    Build(P, {{1000, 0}, {3000, 2000}, {1000, 0}});
    TLayerTrack *Before = AddLayer(P, 2000);
    TLayerTrack *After = AddLayer(P, 3500);
    // Half of the 1000 ms neighbour allows 500. Clip 2 then starts at 1000 + 3000 − 500 = 3500 ms
    // instead of 2000, which is the 1500 ms the later layer moves.
    CorrectEffectDuration(P.Doc, 1);
    EXPECT_EQ(ItemOf(P, 1)->Transition.Duration, 500);
    EXPECT_EQ(P.TimeLine.FrameList()->GetFrame(1)->EffectDuration(), 500);
    // From the middle of the old transition (3000 ms) on, everything moves 1500 ms later.
    EXPECT_EQ(Before->CutBegin, 2000);
    EXPECT_EQ(After->CutBegin, 5000);

    // Unlinked rows stay.
    TProject Q;
    Build(Q, {{1000, 0}, {3000, 2000}, {1000, 0}});
    Q.Doc.Links.Layers = false;
    TLayerTrack *Layer = AddLayer(Q, 3500);
    CorrectEffectDuration(Q.Doc, 1);
    EXPECT_EQ(Layer->CutBegin, 3500);
}

TEST(ClipTimingTest, ShortVideoClipsLoseTheirTransitions)
{
    struct Case {
        const char *Name;
        int64_t Length;
        int32_t Transition;
        int32_t Expected;         // the clip's transition afterwards
        // In each row this ends equal to the clip's own result, even where half of a 2000 ms clip
        // would allow the full 1000. 46 is half of 93, rounded down.
        int32_t ExpectedIncoming; // the previous clip's (1000 ms before)
    };
    // A 25 fps clip: one frame is 40 ms, 2.3 frames 92 ms.
    const std::vector<Case> Cases = {
        {"92 ms clip", 92, 40, 0, 0},
        {"93 ms clip", 93, 46, 46, 46},
        {"transition under a frame", 2000, 30, 0, 0},
        {"transition of a frame", 2000, 40, 40, 40},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Name);
        TProject P;
        Build(P, {{4000, 1000}, {C.Length, C.Transition, true}, {4000, 0}});
        CorrectEffectDuration(P.Doc, 1);
        EXPECT_EQ(ItemOf(P, 1)->Transition.Duration, C.Expected);
        EXPECT_EQ(ItemOf(P, 0)->Transition.Duration, C.ExpectedIncoming);
        EXPECT_EQ(P.TimeLine.FrameList()->GetFrame(0)->EffectDuration(), C.ExpectedIncoming);
    }
}

TEST(ClipTimingTest, BracketsOpenOnlyForAClipAndDropAnUnchangedDrag)
{
    TProject P;
    Build(P, {{2000, 0}});
    TTimelineBrackets Brackets(P.History, P.Doc, P.Host);
    // Index -1 stands for no clip, so neither a lock nor a record is made.
    Brackets.TimeLineBeginChangeFrame(-1);
    EXPECT_FALSE(P.History.Locked());
    EXPECT_EQ(P.History.Count(), 0);
    Brackets.TimeLineBeginChangeFrame(0);
    EXPECT_TRUE(P.History.Locked());
    // A before event inside the open bracket records nothing new.
    Brackets.TimeLineBeforeChangeFrameTrack({});
    EXPECT_EQ(P.History.Count(), 1);
    // False drops the record made on opening. The second call finds the bracket closed and has to
    // leave lock and count as they are.
    Brackets.CloseBracket(false);
    Brackets.CloseBracket(false);
    EXPECT_FALSE(P.History.Locked());
    EXPECT_EQ(P.History.Count(), 0);
}

TEST(ClipTimingTest, DeletedLayerTrackIsItsOwnUndoStep)
{
    // One host serves as the history's owner and as the brackets' host, so the count catches the
    // call by either path.
    class TLayerHost : public editingtest::TRecordingHost
    {
    public:
        void DeleteLayerGraphics(TLayerTrack &) override { ++Deleted; }
        int32_t Deleted = 0;
    };
    TProject P;
    TLayerHost Host;
    P.History.SetOwnerForm(&Host);
    Build(P, {{2000, 0}});
    TLayerTrack *Layer = AddLayer(P, 100);
    TTimelineBrackets Brackets(P.History, P.Doc, Host);
    Brackets.TimeLineBeforeDelLayer(nullptr);
    EXPECT_EQ(P.History.Count(), 0);
    Brackets.TimeLineBeforeDelLayer(Layer);
    EXPECT_EQ(Host.Deleted, 1);
    // The layer is still read after the call, so this event may clear what belongs to the layer
    // but must leave the layer itself alive.
    EXPECT_EQ(Layer->VyqCount(), 0);
    EXPECT_EQ(P.History.Count(), 1);
    EXPECT_FALSE(P.History.Locked());
    EXPECT_TRUE(P.Doc.Modified());
    EXPECT_FALSE(Brackets.FDeletingLayer);
}
