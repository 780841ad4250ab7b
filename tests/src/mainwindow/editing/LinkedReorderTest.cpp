#include "src/mainwindow/editing/LinkedReorder.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

namespace
{

// Clips of 4000, 2000 and 3000 ms without transitions (starting at 0, 4000 and 6000), and the
// timeline's single-slide moves bound to the reorder, as the window binds them.
struct TReorderProject : TProject {
    TReorderProject()
    {
        for (const int64_t Length : {4000, 2000, 3000})
            AddPhoto(Length);
        InitTimesOffset(Doc);
        TimeLine.OnBeforeMoveFrame = [this](TObject *, int32_t From, int32_t To) { Reorder.Move(From, To); };
    }
    // A drop of the one selected slide From at To.
    void Drop(int32_t From, int32_t To)
    {
        TimeLine.SelectFrame(From, false, false);
        Reorder.Begin();
        TimeLine.MoveSelection(From, To);
        Reorder.End(true);
    }
    void Links(bool On)
    {
        Doc.Links.Layers = Doc.Links.VideoLayers = Doc.Links.Musics = Doc.Links.Records = On;
    }
    TSlideReorder Reorder{&History, Doc};
};

TLayerTrack *AddLayer(TlayersList *Row, int64_t Begin)
{
    auto *Layer = new TLayerTrack(Row);
    Layer->CutBegin = Begin;
    Layer->CutEnd = Begin + 500;
    Row->AddLayer(Layer, true);
    return Layer;
}

TMusicTrack *AddTrack(TTrackList *Row, int64_t Start, int64_t Length)
{
    auto *Track = new TMusicTrack(Row);
    Track->Duration = Track->CutEnd = Length;
    Track->SetTimeStart(Start);
    Row->AddTrack(Track, true);
    return Track;
}

} // namespace

// Layers 500 ms into each clip; where each is after a drop, by the link switches.
TEST(LinkedReorderTest, LayersOfTheMovedClipTravelWithItAndTheJumpedOverOnesMakeRoom)
{
    const struct {
        const char *Name;
        bool Linked;
        int32_t From, To;
        std::vector<int64_t> Begins; // of the layers of clips 0, 1, 2
    } cases[] = {
        {"links off: only the slide moves", false, 1, 0, {500, 4500, 6500}},
        {"left: the second clip first", true, 1, 0, {2500, 500, 6500}},
        {"right: the first clip last", true, 0, 2, {5500, 500, 2500}},
        {"right by one", true, 0, 1, {2500, 500, 6500}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TReorderProject P;
        P.Links(c.Linked);
        std::vector<TLayerTrack *> Layers;
        for (const int64_t Begin : {500, 4500, 6500})
            Layers.push_back(AddLayer(P.TimeLine.LayersList(), Begin));
        P.Drop(c.From, c.To);
        for (size_t i = 0; i < Layers.size(); ++i) {
            EXPECT_EQ(Layers[i]->CutBegin, c.Begins[i]) << i;
            EXPECT_EQ(Layers[i]->CutEnd - Layers[i]->CutBegin, 500);
        }
        EXPECT_EQ(P.TimeLine.LayersList()->Count(), 3);
        EXPECT_EQ(P.History.Count(), 1);
        EXPECT_FALSE(P.History.Locked());
    }
}

TEST(LinkedReorderTest, AClipsDetachedSoundMovesWithItWhereverItLies)
{
    TReorderProject P;
    P.Links(true);
    TVideoItem *Last = P.Items()[2];
    // Detached sound of the last clip, lying past the project's end; music of the first clip.
    TMusicTrack *Detached = AddTrack(P.TimeLine.TrackList(), 9500, 1000);
    Detached->IsUnplugged = true;
    Detached->FrameID = Last->ID();
    TMusicTrack *Music = AddTrack(P.TimeLine.TrackList(), 200, 1000);
    P.Drop(2, 0);
    EXPECT_EQ(P.Items()[0], Last);
    EXPECT_EQ(Detached->TimeStart(), 9500 - 6000);
    EXPECT_EQ(Music->TimeStart(), 200 + 3000);
}

// A voice track starting in a video clip and running past its cut stops at the clip's end on the
// timeline, not at the end of the file.
TEST(LinkedReorderTest, AVoiceTrackMovedLeftWithItsClipIsCutAtTheClipsLength)
{
    TProject P;
    P.AddPhoto(4000);
    auto *Video = new TVideoItemFile;
    Video->VideoFile = P.Dir.file(QStringLiteral("v.mp4"));
    Video->Duration = 10000;
    Video->CutBegin = 0;
    Video->CutEnd = 2000;
    Video->Transition.Duration = 0;
    ASSERT_EQ(P.Doc.AddItem(Video, true), 1);
    InitTimesOffset(P.Doc);
    ASSERT_EQ(Video->time_offset_us, 4000000);
    P.Doc.Links.Records = true;
    TMusicTrack *Voice = AddTrack(P.TimeLine.RecordsTrackList(), 4500, 3000);
    MoveLinkedRowsWithSlide(P.Doc, 1, 0);
    EXPECT_EQ(Voice->TimeStart(), 500);
    EXPECT_EQ(Voice->CutEnd, 1500);
}

TEST(LinkedReorderTest, ADropIsOneUndoStepAndNoneOnASingleSlideOrWithoutAMove)
{
    TReorderProject P;
    P.Links(true);
    const QString Before = P.Saved();
    P.Drop(0, 2);
    EXPECT_EQ(P.History.Count(), 1);
    EXPECT_NE(P.Saved(), Before);
    EXPECT_TRUE(P.Doc.Modified());
    EXPECT_EQ(P.Doc.Item(2)->Duration, 4000);

    // A drop that ends without moving anything leaves no record.
    P.Reorder.Begin();
    P.Reorder.End(false);
    EXPECT_EQ(P.History.Count(), 1);

    TProject One;
    One.AddPhoto(1000);
    TSlideReorder Single(&One.History, One.Doc);
    Single.Begin();
    EXPECT_FALSE(Single.Open());
    Single.End(true);
    EXPECT_EQ(One.History.Count(), 0);
}
