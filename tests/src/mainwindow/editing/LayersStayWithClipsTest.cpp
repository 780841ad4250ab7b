// Layers put on a clip stay with that clip when clips are reordered or change length: they keep
// their offset inside it, or go when the clip gives up the time they start in, and never land on
// another clip.
#include "src/mainwindow/editing/LinkedReorder.h"
#include "src/mainwindow/editing/TrimClip.h"
#include "src/project/ClipRipples.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

#include <algorithm>
#include <functional>

using editingtest::TProject;

namespace
{

using TSpans = std::vector<std::pair<int64_t, int64_t>>;

struct TClipsProject : TProject {
    // Photos of the given lengths, each with its transition to the next; all rows linked.
    explicit TClipsProject(const std::vector<std::pair<int64_t, int32_t>> &Clips)
    {
        for (const auto &[Length, Transition] : Clips) {
            const int32_t i = AddPhoto(Length);
            TFrame *Slide = TimeLine.FrameList()->GetFrame(i);
            Slide->DataPointer()->Transition.Duration = Transition;
            Slide->SetEffectDuration(Transition);
        }
        InitTimesOffset(Doc);
        Doc.Links.Layers = Doc.Links.VideoLayers = Doc.Links.Musics = Doc.Links.Records = true;
        TimeLine.OnBeforeMoveFrame = [this](TObject *, int32_t From, int32_t To) { Reorder.Move(From, To); };
    }
    // A drop of slide From at To, as the timeline's drag makes it.
    void Drop(int32_t From, int32_t To)
    {
        TimeLine.SelectFrame(From, false, false);
        Reorder.Begin();
        TimeLine.MoveSelection(From, To);
        Reorder.End(true);
    }
    TLayerTrack *AddLayer(int64_t Begin, int64_t End)
    {
        auto *Layer = new TLayerTrack(TimeLine.LayersList());
        Layer->CutBegin = Begin;
        Layer->CutEnd = End;
        TimeLine.LayersList()->AddLayer(Layer, true);
        return Layer;
    }
    TVideoLayerTrack *AddPicture(int64_t Begin, int64_t End)
    {
        auto *Layer = new TVideoLayerTrack(TimeLine.VideoLayersList());
        Layer->CutBegin = Begin;
        Layer->CutEnd = End;
        TimeLine.VideoLayersList()->AddLayer(Layer, true);
        return Layer;
    }
    TMusicTrack *AddMusic(int64_t Start)
    {
        auto *Track = new TMusicTrack(TimeLine.TrackList());
        Track->Duration = Track->CutEnd = 500;
        Track->SetTimeStart(Start);
        TimeLine.TrackList()->AddTrack(Track, true);
        return Track;
    }
    int64_t StartMs(const TVideoItem *Item) const { return Item->time_offset_us / 1000; }
    TSpans Layers() const
    {
        TSpans R;
        for (int32_t i = 0; i < TimeLine.LayersList()->Count(); ++i) {
            const TLayerTrack *L = TimeLine.LayersList()->GetLayer(i);
            R.emplace_back(L->CutBegin, L->CutEnd);
        }
        std::sort(R.begin(), R.end());
        return R;
    }
    TSlideReorder Reorder{&History, Doc};
};

} // namespace

// Clips starting at 0, 23.5, 28.3 and 33.7 s with 1.5 s transitions. A title over the whole of the
// third clip starts at its start, where selecting the clip puts the cursor; it, a picture over the
// video and the clip's music stay with that clip whichever of the two clips is dragged past the
// other, and what lies on the clips that keep their place stays.
TEST(LayersStayWithClipsTest, ATitleAtItsClipsStartFollowsTheClipWhenClipsSwap)
{
    const struct {
        const char *Name;
        int32_t From, To;
    } Cases[] = {
        {"the clip dragged before the one ahead", 2, 1},
        {"the one ahead dragged after it", 1, 2},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        TClipsProject P({{25000, 1500}, {6300, 1500}, {6900, 1500}, {5000, 0}});
        const std::vector<TVideoItem *> Before = P.Items();
        ASSERT_EQ(P.StartMs(Before[2]), 28300);
        ASSERT_EQ(P.StartMs(Before[3]), 33700);
        TLayerTrack *Title = P.AddLayer(28300, 35200);
        TLayerTrack *Inside = P.AddLayer(30000, 31000);
        TLayerTrack *Ahead = P.AddLayer(25000, 26000);
        TLayerTrack *First = P.AddLayer(1000, 2000);
        TLayerTrack *Last = P.AddLayer(36000, 37000);
        TVideoLayerTrack *Picture = P.AddPicture(28300, 30000);
        TMusicTrack *CityMusic = P.AddMusic(29000);
        // Music starting in the transition into the last clip is the last clip's.
        TMusicTrack *LastMusic = P.AddMusic(34000);
        P.Drop(C.From, C.To);
        const std::vector<TVideoItem *> After = P.Items();
        ASSERT_EQ(After[1], Before[2]);
        ASSERT_EQ(After[2], Before[1]);
        EXPECT_EQ(P.StartMs(After[1]), 23500);
        EXPECT_EQ(P.StartMs(After[2]), 28900);
        EXPECT_EQ(P.StartMs(After[3]), 33700);
        EXPECT_EQ(Title->CutBegin, 23500);
        EXPECT_EQ(Title->CutEnd, 30400);
        EXPECT_EQ(Inside->CutBegin, 25200);
        EXPECT_EQ(Ahead->CutBegin, 25000 + 5400);
        EXPECT_EQ(Ahead->CutEnd, 26000 + 5400);
        // The clips that did not move keep their layers where they were.
        EXPECT_EQ(First->CutBegin, 1000);
        EXPECT_EQ(Last->CutBegin, 36000);
        EXPECT_EQ(P.TimeLine.LayersList()->Count(), 5);
        EXPECT_EQ(Picture->CutBegin, 23500);
        EXPECT_EQ(Picture->CutEnd, 25200);
        EXPECT_EQ(CityMusic->TimeStart(), 24200);
        EXPECT_EQ(LastMusic->TimeStart(), 34000);
    }
}

// Four 7 s photos with 2 s transitions (starting at 0, 5, 10 and 15 s); the first goes to 4 s in
// the duration dialog with "apply to all". Each layer keeps its offset in its photo; one beyond
// its photo's new end goes.
TEST(LayersStayWithClipsTest, ShorteningEveryPhotoKeepsEachLayerOnItsPhoto)
{
    TClipsProject P({{7000, 2000}, {7000, 2000}, {7000, 2000}, {7000, 2000}});
    P.AddLayer(1000, 2000);   // photo 0, 1 s in
    P.AddLayer(9500, 9600);   // photo 1, 4.5 s in: past its new end
    P.AddLayer(11040, 13040); // photo 2, 1.04 s in
    P.AddLayer(16500, 17500); // photo 3, 1.5 s in
    ASSERT_TRUE(TrimStillClip(P.Doc, 0, 4000, true));
    InitTimesOffset(P.Doc);
    const std::vector<TVideoItem *> Items = P.Items();
    for (size_t i = 0; i < Items.size(); ++i) {
        EXPECT_EQ(Items[i]->Duration, 4000);
        EXPECT_EQ(P.StartMs(Items[i]), int64_t(i) * 2000);
        EXPECT_EQ(Items[i]->Transition.Duration, 2000);
    }
    EXPECT_EQ(P.Layers(), (TSpans{{1000, 2000}, {4000 + 1040, 6000 + 1040}, {6000 + 1500, 7000 + 1500}}));
}

namespace
{

// A layer by its clip and its offset from that clip's start.
struct TPlaced {
    int32_t Clip;
    int64_t Offset, Length;
    bool Picture = false;
    int32_t Level = 0;
};

// A 4 s photo, a 7.6 s video (the city), a 6 s and a 4 s photo, with 2 s, 2 s and 1 s
// transitions, and layers on the first three clips and the last.
struct TCityProject : TClipsProject {
    TCityProject() : TClipsProject({{4000, 2000}})
    {
        auto *City = new TVideoItemFile;
        City->VideoFile = Dir.file(QStringLiteral("city.mp4"));
        City->Duration = 10000;
        City->CutBegin = 0;
        City->CutEnd = 7600;
        Doc.AddItem(City, true);
        AddPhoto(6000);
        AddPhoto(4000);
        for (const auto &[i, Transition] : {std::pair{1, 2000}, std::pair{2, 1000}}) {
            TFrame *Slide = TimeLine.FrameList()->GetFrame(i);
            Slide->DataPointer()->Transition.Duration = Transition;
            Slide->SetEffectDuration(Transition);
        }
        InitTimesOffset(Doc);
    }
    void Place(const std::vector<TPlaced> &Layers)
    {
        for (const TPlaced &L : Layers) {
            const int64_t Begin = StartMs(Items()[size_t(L.Clip)]) + L.Offset;
            Added.push_back(L.Picture ? AddPicture(Begin, Begin + L.Length)
                                      : AddLayer(Begin, Begin + L.Length));
            Added.back()->SetLevel(L.Level);
        }
    }
    std::vector<TLayerTrack *> Added;
};

} // namespace

// A speed change, a trim of a sped-up clip or a change of length: the changed clip's layers keep
// their place and length in its picture (offsets and lengths scale with its speed), every other
// layer moves exactly as its clip does, and no layer changes row.
TEST(LayersStayWithClipsTest, LayersKeepTheirPlaceInTheirClipsPictureWhenAClipChanges)
{
    const std::vector<TPlaced> Layers = {
        {0, 500, 1000},            // on the first photo
        {1, 1710, 1000},           // the city's text
        {1, 2500, 7000, false, 1}, // a long one running on over the next clips, a row up
        {1, 1600, 1000, true},     // a picture over the city
        {1, 1460, 200},            // a short one in the second half of the transition into it
        {2, 1400, 1000},           // on the clip after
        {2, 1900, 1500, true},     // a picture over it
        {3, 500, 500},             // on the last clip
    };
    using TEdit = std::function<bool(TCityProject &)>;
    const auto Speed = [](float S) {
        return [S](TCityProject &P) { return ClipRipples::ApplySpeedToClip(P.Doc, 1, S, 5).ClipsChanged; };
    };
    const struct {
        const char *Name;
        float SpeedBefore;
        TEdit Edit;
        // Offset and length of the city's layers afterwards, in layer order.
        std::vector<std::pair<int64_t, int64_t>> City;
    } Cases[] = {
        {"speed 2x", 1.0f, Speed(2.0f), {{855, 500}, {1250, 3500}, {800, 500}, {730, 100}}},
        {"speed 0.5x", 1.0f, Speed(0.5f), {{3420, 2000}, {5000, 14000}, {3200, 2000}, {2920, 400}}},
        {"speed 2x back to 1x", 2.0f, Speed(1.0f), {{3420, 2000}, {5000, 14000}, {3200, 2000}, {2920, 400}}},
        // Cut 0-7.6 s to 1-7 s at 2x: 0.5 s of the picture goes at the start, 0.3 s at the end.
        {"trim of a 2x clip",
         2.0f,
         [](TCityProject &P) {
             int64_t Cursor = 0;
             return TrimVideoClip(P.Doc, 1, 1'000'000, 7'000'000, Cursor);
         },
         {{1210, 1000}, {2000, 7000}, {1100, 1000}, {960, 200}}},
        // The first photo 0.5 s shorter, less than half its transition.
        {"shorter photo",
         1.0f,
         [](TCityProject &P) { return ClipRipples::SetStillClipLength(P.Doc, 0, 3500).ClipsChanged; },
         {{1710, 1000}, {2500, 7000}, {1600, 1000}, {1460, 200}}},
        {"shorter photo in the trim dialog",
         1.0f,
         [](TCityProject &P) { return TrimStillClip(P.Doc, 0, 3500, false); },
         {{1710, 1000}, {2500, 7000}, {1600, 1000}, {1460, 200}}},
        {"longer photo",
         1.0f,
         [](TCityProject &P) { return ClipRipples::SetStillClipLength(P.Doc, 0, 5000).ClipsChanged; },
         {{1710, 1000}, {2500, 7000}, {1600, 1000}, {1460, 200}}},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        TCityProject P;
        if (C.SpeedBefore != 1.0f) {
            ASSERT_TRUE(ClipRipples::ApplySpeedToClip(P.Doc, 1, C.SpeedBefore, 5).ClipsChanged);
        }
        P.Place(Layers);
        std::vector<int32_t> Levels;
        for (const TLayerTrack *L : P.Added)
            Levels.push_back(L->Level());
        const std::vector<TVideoItem *> Items = P.Items();
        const int64_t Durations[] = {Items[2]->Duration, Items[3]->Duration};
        const int32_t LastTransition = Items[2]->Transition.Duration;
        ASSERT_TRUE(C.Edit(P));
        InitTimesOffset(P.Doc);
        size_t OnCity = 0;
        for (size_t i = 0; i < Layers.size(); ++i) {
            SCOPED_TRACE(i);
            const TLayerTrack &L = *P.Added[i];
            const int64_t Start = P.StartMs(Items[size_t(Layers[i].Clip)]);
            const auto [Offset, Length] =
                Layers[i].Clip == 1 ? C.City[OnCity++] : std::pair{Layers[i].Offset, Layers[i].Length};
            EXPECT_EQ(L.CutBegin - Start, Offset);
            EXPECT_EQ(L.CutEnd - L.CutBegin, Length);
            EXPECT_EQ(L.Level(), Levels[i]);
        }
        EXPECT_EQ(P.TimeLine.LayersList()->Count() + P.TimeLine.VideoLayersList()->Count(),
                  int32_t(Layers.size()));
        // The clips after the city keep their lengths and the transition between them.
        EXPECT_EQ(Items[2]->Duration, Durations[0]);
        EXPECT_EQ(Items[3]->Duration, Durations[1]);
        EXPECT_EQ(Items[2]->Transition.Duration, LastTransition);
    }
}
