#include "src/project/ClipRipples.h"

#include "src/project/ClipTiming.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/project/doc/DocFixtures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{

enum TKind { Photo, Title, Video };

struct TClip {
    int64_t Length; // ms: a still's duration or a video's cut
    int32_t Transition = 0;
    TKind Kind = Photo;
};

using TSpans = std::vector<std::pair<int64_t, int64_t>>;

// A storyboard of clips with short text layers and music and voice tracks at given starts.
struct TRipple : docfixtures::TDoc {
    explicit TRipple(const std::vector<TClip> &Clips, bool AllLinks = true)
    {
        Doc.Links = {AllLinks, AllLinks, AllLinks, AllLinks};
        for (const TClip &C : Clips) {
            std::unique_ptr<TVideoItem> Item;
            if (C.Kind == Video) {
                auto File = std::make_unique<TVideoItemFile>();
                File->CutBegin = 1000;
                File->CutEnd = 1000 + C.Length;
                File->SetFrameDuration(40);
                Item = std::move(File);
            } else {
                Item = C.Kind == Title ? std::unique_ptr<TVideoItem>(std::make_unique<TVideoItemTitles>())
                                       : std::make_unique<TVideoItemPhoto>();
                Item->Duration = C.Length;
            }
            Item->Transition.Duration = C.Transition;
            auto *Slide = new TFrame(TimeLine.FrameList());
            Slide->SetDataPointer(Item.get());
            Slide->SetCutLeft(0);
            Slide->SetCutRight(int32_t(C.Length));
            Slide->SetDuration(int32_t(C.Length));
            Slide->SetEffectDuration(C.Transition);
            TimeLine.FrameList()->AddFrame(Slide);
            Doc.List.push_back(std::move(Item));
        }
        InitTimesOffset(Doc);
    }

    TVideoItem &Item(int32_t Index) const { return *TimeLine.FrameList()->GetFrame(Index)->DataPointer(); }
    int64_t StartMs(int32_t Index) const { return Item(Index).time_offset_us / 1000; }

    void AddLayers(const TSpans &Spans)
    {
        for (const auto &[Begin, End] : Spans) {
            auto *Layer = new TLayerTrack(TimeLine.LayersList());
            Layer->CutBegin = Begin;
            Layer->CutEnd = End;
            TimeLine.LayersList()->AddLayer(Layer, true);
        }
    }
    // The same spans on the music and on the voice row.
    void AddTracks(const TSpans &Spans)
    {
        for (TTrackList *Row : {TimeLine.TrackList(), TimeLine.RecordsTrackList()})
            for (const auto &[Begin, End] : Spans) {
                auto *Track = new TMusicTrack(Row);
                Track->Duration = 100000;
                Track->CutEnd = End - Begin;
                Track->SetTimeStart(Begin);
                Row->AddTrack(Track, true);
            }
    }

    TSpans Layers() const
    {
        TSpans Out;
        for (int32_t i = 0; i < TimeLine.LayersList()->Count(); ++i)
            Out.emplace_back(TimeLine.LayersList()->GetLayer(i)->CutBegin,
                             TimeLine.LayersList()->GetLayer(i)->CutEnd);
        std::sort(Out.begin(), Out.end());
        return Out;
    }
    static TSpans Tracks(const TTrackList &Row)
    {
        TSpans Out;
        for (int32_t i = 0; i < Row.Count(); ++i)
            Out.emplace_back(Row.GetTrack(i)->TimeStart(), Row.GetTrack(i)->TimeEnd());
        std::sort(Out.begin(), Out.end());
        return Out;
    }
    TSpans Musics() const { return Tracks(*TimeLine.TrackList()); }
    TSpans Records() const { return Tracks(*TimeLine.RecordsTrackList()); }
};

// Linked rows around the middle photo (starting at 10 000) of a three-photo storyboard.
struct TLengthCase {
    const char *Name;
    int64_t Old, New;
    int32_t Transition;
    bool Last;
    TSpans Layers, Tracks;           // before
    TSpans LayersAfter, TracksAfter; // after
};

} // namespace

TEST(ClipRipplesTest, StillLengthCutsAndMovesTheLinkedRows)
{
    const std::vector<TLengthCase> Cases = {
        // 5 s to 3 s with a 2 s transition: [13 000, 14 000) goes, layers move back 2000, tracks
        // by the 1000 of that stretch. The transition is then capped to 1500, which moves
        // everything from 12 000 on 500 later.
        {"shorter",
         5000,
         3000,
         2000,
         false,
         {{9000, 9200}, {11000, 13500}, {13500, 13700}, {14500, 14700}},
         {{11000, 13500}, {13500, 13700}, {14500, 14700}},
         {{9000, 9200}, {11000, 13000}, {13000, 13200}},
         {{11000, 13000}, {14000, 14200}}},
        // As the last clip the photo gives up the stretch up to its full old end.
        {"shorter last",
         5000,
         3000,
         2000,
         true,
         {{14500, 14700}, {15500, 15700}},
         {{14500, 14700}, {15500, 15700}},
         {{14000, 14200}},
         {{14000, 14200}}},
        // 3 s to 5 s: everything from 10 000 + 3000 - 1000 on moves 2000 later.
        {"longer",
         3000,
         5000,
         2000,
         false,
         {{11900, 12100}, {12000, 12200}},
         {{11900, 12100}, {12000, 12200}},
         {{11900, 12100}, {14000, 14200}},
         {{11900, 12100}, {14000, 14200}}},
        // 5 s to 2 s with a 1 s transition: layers in [12 000, 14 500) go and later ones move back
        // 3000; tracks move back once, by 2500.
        {"five to two",
         5000,
         2000,
         1000,
         false,
         {{11000, 12500}, {12000, 12200}, {15000, 15200}},
         {{14600, 14800}},
         {{11000, 12000}, {12000, 12200}},
         {{12100, 12300}}},
        // A cut smaller than half the transition gives up nothing: no track moves or grows.
        {"cut within the transition",
         5000,
         4500,
         2000,
         false,
         {{14600, 14800}},
         {{14000, 14800}, {14200, 14400}},
         {{14100, 14300}},
         {{14000, 14800}, {14200, 14400}}},
    };
    for (const TLengthCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<TClip> Clips = {{10000}, {C.Old, C.Transition}};
        if (!C.Last)
            Clips.push_back({8000});
        TRipple R(Clips);
        R.AddLayers(C.Layers);
        R.AddTracks(C.Tracks);
        ASSERT_EQ(R.StartMs(1), 10000);
        const TRippleResult Result = ClipRipples::SetStillClipLength(R.Doc, 1, C.New);
        EXPECT_TRUE(Result.ClipsChanged);
        EXPECT_EQ(R.Item(1).Duration, C.New);
        EXPECT_EQ(R.TimeLine.FrameList()->GetFrame(1)->Duration(), C.New);
        EXPECT_EQ(R.Layers(), C.LayersAfter);
        EXPECT_EQ(R.Musics(), C.TracksAfter);
        EXPECT_EQ(R.Records(), C.TracksAfter);
        if (!C.Last) {
            EXPECT_EQ(R.StartMs(2), 10000 + C.New - R.Item(1).Transition.Duration);
        }
    }
}

TEST(ClipRipplesTest, StillLengthLeavesUnlinkedRowsVideosAndSameLengths)
{
    TRipple R({{4000}, {5000, 0, Video}, {3000}}, false);
    R.AddLayers({{5000, 5200}});
    R.AddTracks({{5000, 5200}});
    EXPECT_FALSE(ClipRipples::SetStillClipLength(R.Doc, 1, 1000).ClipsChanged);
    EXPECT_FALSE(ClipRipples::SetStillClipLength(R.Doc, 0, 4000).ClipsChanged);
    EXPECT_FALSE(ClipRipples::SetStillClipLength(R.Doc, 7, 1000).ClipsChanged);
    EXPECT_FALSE(R.Doc.Modified());

    const TRippleResult Result = ClipRipples::SetStillClipLength(R.Doc, 0, 1000);
    EXPECT_TRUE(Result.ClipsChanged);
    EXPECT_FALSE(Result.RowsChanged);
    EXPECT_TRUE(R.Doc.Modified());
    EXPECT_EQ(R.Layers(), (TSpans{{5000, 5200}}));
    EXPECT_EQ(R.Musics(), (TSpans{{5000, 5200}}));
    EXPECT_EQ(R.StartMs(1), 1000);
    EXPECT_EQ(R.StartMs(2), 6000);

    // Lengths beyond the edit's range are clamped.
    ClipRipples::SetStillClipLength(R.Doc, 2, -5);
    EXPECT_EQ(R.Item(2).Duration, ClipRipples::MinLengthMs);
    ClipRipples::SetStillClipLength(R.Doc, 2, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(R.Item(2).Duration, ClipRipples::MaxLengthMs);
}

TEST(ClipRipplesTest, PanZoomLengthRipplesPhotosOnlyAndMarksTheMotionApplied)
{
    TRipple R({{10000}, {5000, 2000}, {8000}, {3000, 0, Title}});
    R.AddLayers({{13500, 13700}, {14500, 14700}});
    R.Item(1).PanZoomInfo.Apply = false;
    EXPECT_FALSE(ClipRipples::SetPhotoLengthFromPanZoom(R.Doc, 1, 5000).ClipsChanged);
    EXPECT_TRUE(R.Item(1).PanZoomInfo.Apply);
    EXPECT_EQ(R.Layers(), (TSpans{{13500, 13700}, {14500, 14700}}));

    EXPECT_TRUE(ClipRipples::SetPhotoLengthFromPanZoom(R.Doc, 1, 3000).ClipsChanged);
    EXPECT_EQ(R.Layers(), (TSpans{{13000, 13200}}));
    EXPECT_FALSE(ClipRipples::SetPhotoLengthFromPanZoom(R.Doc, 3, 1000).ClipsChanged);
    EXPECT_EQ(R.Item(3).Duration, 3000);
}

TEST(ClipRipplesTest, ApplyLengthToAllPhotos)
{
    // 5000/3000/5000 with the first selected: only the second changes, and then nothing is left.
    TRipple Three({{5000}, {3000}, {5000}});
    Three.AddLayers({{9000, 9200}});
    EXPECT_TRUE(ClipRipples::CanApplyLengthToAllPhotos(Three.Doc, 0));
    EXPECT_TRUE(ClipRipples::ApplyLengthToAllPhotos(Three.Doc, 0).ClipsChanged);
    for (const int32_t i : {0, 1, 2})
        EXPECT_EQ(Three.Item(i).Duration, 5000);
    EXPECT_EQ(Three.StartMs(2), 10000);
    EXPECT_EQ(Three.Layers(), (TSpans{{11000, 11200}})); // from 5000 + 3000 on, 2000 later
    EXPECT_FALSE(ClipRipples::CanApplyLengthToAllPhotos(Three.Doc, 0));
    EXPECT_TRUE(Three.Doc.Modified());
    Three.Doc.SetModified(false);
    EXPECT_FALSE(ClipRipples::ApplyLengthToAllPhotos(Three.Doc, 0).ClipsChanged);
    EXPECT_FALSE(Three.Doc.Modified());

    // A title gives its length to the photos around a video, which keeps its own; a selected
    // video offers nothing.
    TRipple Mixed({{4000}, {2000, 0, Title}, {6000, 0, Video}, {7000}});
    EXPECT_FALSE(ClipRipples::CanApplyLengthToAllPhotos(Mixed.Doc, 2));
    EXPECT_FALSE(ClipRipples::ApplyLengthToAllPhotos(Mixed.Doc, 2).ClipsChanged);
    ClipRipples::ApplyLengthToAllPhotos(Mixed.Doc, 1);
    EXPECT_EQ(Mixed.Item(0).Duration, 2000);
    EXPECT_EQ(Mixed.Item(3).Duration, 2000);
    EXPECT_EQ(Mixed.Item(2).GetCutDuration(), 6000);

    // A shrinking clip cuts [new end, old end - half its transition) out of the rows; a layer
    // reaching into it is shortened. The layers after it move back with the clips, by the whole
    // change; the tracks by that stretch. The last clip gives up everything up to its old end.
    TRipple Cut({{1000}, {5000, 400}, {2000, 400}});
    const TSpans Rows = {{1500, 2500}, {5700, 5750}, {5900, 6100}, {7000, 7200}, {7700, 7900}};
    const TSpans After = {{1500, 2000}, {2100, 2300}, {2900, 3100}};
    Cut.AddLayers(Rows);
    Cut.AddTracks(Rows);
    ClipRipples::ApplyLengthToAllPhotos(Cut.Doc, 0);
    EXPECT_EQ(Cut.Layers(), (TSpans{{1500, 2000}, {1900, 2100}, {2700, 2900}}));
    EXPECT_EQ(Cut.Musics(), After);
    EXPECT_EQ(Cut.Records(), After);
}

// Four 7 s photos with 2 s transitions, the first already at 4 s: after the button every photo
// starts 2 s after the one before, and each layer keeps its offset in its own photo; one beyond its
// photo's new end goes.
// A photo made shorter, typed or given to all, also fits the transition into it: one longer than
// half of it is cut to that half, and the rows after its middle move back by what it lost.
TEST(ClipRipplesTest, AShorterPhotoFitsTheTransitionIntoIt)
{
    for (const bool All : {false, true}) {
        SCOPED_TRACE(All ? "apply to all photos" : "typed");
        TRipple R({{4000, 1500, Video}, {4000}, {2000}});
        R.AddLayers({{3600, 3800}});
        if (All)
            ClipRipples::ApplyLengthToAllPhotos(R.Doc, 2);
        else
            ClipRipples::SetStillClipLength(R.Doc, 1, 2000);
        EXPECT_EQ(R.Item(0).Transition.Duration, 1000);
        EXPECT_EQ(R.TimeLine.FrameList()->GetFrame(0)->EffectDuration(), 1000);
        EXPECT_EQ(R.StartMs(1), 3000);
        // On the photo, just after the old transition's middle: it moves with the photo.
        EXPECT_EQ(R.Layers(), (TSpans{{4100, 4300}}));
    }
}

TEST(ClipRipplesTest, ApplyLengthToAllPhotosKeepsEachLayerOnItsPhoto)
{
    TRipple R({{4000, 2000}, {7000, 2000}, {7000, 2000}, {7000, 2000}});
    ASSERT_EQ(R.StartMs(2), 7000);
    R.AddLayers({{1000, 2000},
                 {2000 + 1000, 2000 + 2000},
                 {2000 + 4500, 2000 + 4600},
                 {7000 + 1040, 7000 + 3040},
                 {12000 + 1500, 12000 + 2500}});
    EXPECT_TRUE(ClipRipples::ApplyLengthToAllPhotos(R.Doc, 0).ClipsChanged);
    for (const int32_t i : {0, 1, 2, 3}) {
        EXPECT_EQ(R.Item(i).Duration, 4000);
        EXPECT_EQ(R.Item(i).Transition.Duration, 2000);
        EXPECT_EQ(R.StartMs(i), i * 2000);
    }
    EXPECT_EQ(R.Layers(), (TSpans{{1000, 2000},
                                  {2000 + 1000, 2000 + 2000},
                                  {4000 + 1040, 4000 + 3040},
                                  {6000 + 1500, 6000 + 2500}}));
}

TEST(ClipRipplesTest, ApplyLengthToAllPhotosLeavesTheTitlesTheirLengths)
{
    // From a photo or from a title, only the photos take the length.
    for (const int32_t selected : {0, 1}) {
        SCOPED_TRACE(selected);
        TRipple R({{4000}, {2000, 0, Title}, {7000}, {6000, 0, Title}});
        EXPECT_TRUE(ClipRipples::ApplyLengthToAllPhotos(R.Doc, selected).ClipsChanged);
        const int64_t L = selected == 0 ? 4000 : 2000;
        EXPECT_EQ(R.Item(0).Duration, L);
        EXPECT_EQ(R.Item(1).Duration, 2000);
        EXPECT_EQ(R.Item(2).Duration, L);
        EXPECT_EQ(R.Item(3).Duration, 6000);
    }
    // A title of another length leaves nothing to apply.
    TRipple Same({{4000}, {2000, 0, Title}, {4000}});
    EXPECT_FALSE(ClipRipples::CanApplyLengthToAllPhotos(Same.Doc, 0));
    EXPECT_FALSE(ClipRipples::ApplyLengthToAllPhotos(Same.Doc, 0).ClipsChanged);
    EXPECT_EQ(Same.Item(1).Duration, 2000);
}

// What a length change would delete is counted before it is made, and is exactly what it deletes:
// the items that start in the stretch the shorter clip gives up.
TEST(ClipRipplesTest, TheItemsALengthChangeWouldDeleteAreCountedBeforehand)
{
    struct TCase {
        const char *Name;
        int64_t New;
        TSpans Layers, Tracks;
        int32_t Lost;
    };
    // The middle photo starts at 10 000 and goes from 5 s to New; its transition is 2 s.
    const TCase Cases[] = {
        {"a layer starting in the stretch", 2000, {{12500, 12600}}, {}, 1},
        {"a layer running across the new end is only shortened", 2000, {{11000, 13000}}, {}, 0},
        {"what starts in the transition's first half stays", 2000, {{14200, 14300}}, {}, 0},
        {"music and voice starting there", 2000, {}, {{13000, 13500}}, 2},
        {"a longer photo loses nothing", 7000, {{12500, 12600}}, {{13000, 13500}}, 0},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        TRipple R({{10000}, {5000, 2000}, {8000}});
        R.AddLayers(C.Layers);
        R.AddTracks(C.Tracks);
        const auto items = [&] { return R.Layers().size() + R.Musics().size() + R.Records().size(); };
        const size_t before = items();
        EXPECT_EQ(ClipRipples::LinkedItemsLostByLength(R.Doc, 1, C.New), C.Lost);
        ClipRipples::SetStillClipLength(R.Doc, 1, C.New);
        EXPECT_EQ(before - items(), size_t(C.Lost));
    }
    // Each photo the button shortens counts its own stretch.
    TRipple All({{2000}, {5000}, {3000}});
    All.AddLayers({{5000, 5100}, {9500, 9600}, {1000, 1500}});
    EXPECT_EQ(ClipRipples::LinkedItemsLostByApplyToAllPhotos(All.Doc, 0), 2);
    ClipRipples::ApplyLengthToAllPhotos(All.Doc, 0);
    EXPECT_EQ(All.Layers(), (TSpans{{1000, 1500}}));
}

TEST(ClipRipplesTest, SeveralShrinkingPhotosEachCutWhereTheyNowStand)
{
    // Photos 1 and 2 go from 5 s to 3 s. After photo 1 the rows after it stand 2 s earlier, so
    // photo 2 gives up [9000, 11 000), not its old [11 000, 13 000).
    const TSpans Layers = {{9000, 9200}, {12000, 12200}, {13500, 13700}};
    const TSpans After = {{7000, 7200}, {9500, 9700}};
    TRipple All({{3000}, {5000}, {5000}});
    All.AddLayers(Layers);
    All.AddTracks(Layers);
    ClipRipples::ApplyLengthToAllPhotos(All.Doc, 0);
    EXPECT_EQ(All.Layers(), After);
    EXPECT_EQ(All.Musics(), After);

    TRipple OneByOne({{3000}, {5000}, {5000}});
    OneByOne.AddLayers(Layers);
    for (const int32_t i : {1, 2})
        ClipRipples::SetStillClipLength(OneByOne.Doc, i, 3000);
    EXPECT_EQ(OneByOne.Layers(), After);
}

TEST(ClipRipplesTest, SpeedCapsTransitionsAroundTheClip)
{
    // Cut 2000 at factor 2 is 1000 long: both its transitions go down to 500.
    TRipple R({{4000, 1500}, {2000, 1500, Video}, {4000}});
    EXPECT_TRUE(ClipRipples::ApplySpeedToClip(R.Doc, 1, 2.0f, 5).ClipsChanged);
    for (const int32_t i : {0, 1}) {
        EXPECT_EQ(R.Item(i).Transition.Duration, 500);
        EXPECT_EQ(R.TimeLine.FrameList()->GetFrame(i)->EffectDuration(), 500);
    }
    EXPECT_EQ(R.Item(1).UpdateVideo.SpeedVideo, 2.0f);
    EXPECT_EQ(R.Item(1).UpdateVideo.SpeedItemIndex, 5);
    EXPECT_TRUE(R.Doc.Modified());
    EXPECT_TRUE(R.TimeLine.FrameList()->GetFrame(1)->SpeedIconVisible());
    EXPECT_EQ(R.StartMs(2), 3500 + 1000 - 500);

    // The same factor, or a photo, changes nothing; bad factors are clamped.
    EXPECT_FALSE(ClipRipples::ApplySpeedToClip(R.Doc, 1, 2.0f, 5).ClipsChanged);
    EXPECT_FALSE(ClipRipples::ApplySpeedToClip(R.Doc, 0, 2.0f, 5).ClipsChanged);
    ClipRipples::ApplySpeedToClip(R.Doc, 1, 0.0f, 0);
    EXPECT_EQ(R.Item(1).UpdateVideo.SpeedVideo, 0.25f);
    ClipRipples::ApplySpeedToClip(R.Doc, 1, std::nanf(""), 3);
    EXPECT_EQ(R.Item(1).UpdateVideo.SpeedVideo, 1.0f);
    EXPECT_FALSE(R.TimeLine.FrameList()->GetFrame(1)->SpeedIconVisible());
}

TEST(ClipRipplesTest, SpeedRescalesAndMovesTheLinkedRows)
{
    // A 10 s clip at factor 2: a layer in its middle keeps its relative place, later ones move
    // 5 s earlier; unlinked rows stay.
    TRipple R({{10000, 0, Video}, {4000}});
    R.Doc.Links.Records = false;
    R.AddLayers({{4000, 4400}, {12000, 12200}});
    R.AddTracks({{4000, 4400}, {12000, 12200}});
    const TRippleResult Result = ClipRipples::ApplySpeedToClip(R.Doc, 0, 2.0f, 5);
    EXPECT_TRUE(Result.RowsChanged);
    EXPECT_EQ(R.Layers(), (TSpans{{2000, 2200}, {7000, 7200}}));
    EXPECT_EQ(R.Musics().back(), (std::pair<int64_t, int64_t>{7000, 7200}));
    EXPECT_EQ(R.Musics().front().first, 2000);
    EXPECT_EQ(R.Records(), (TSpans{{4000, 4400}, {12000, 12200}}));
    EXPECT_EQ(R.StartMs(1), 5000);

    // Slower: a 4 s clip with a 1 s transition at 0.25 showed [0, 3500); a layer at 3600 lay
    // under the transition, after that span, and moves with the rest by the 12 s gained.
    TRipple Slow({{4000, 1000, Video}, {4000}});
    Slow.AddLayers({{1000, 1200}, {3600, 3700}});
    ClipRipples::ApplySpeedToClip(Slow.Doc, 0, 0.25f, 0);
    EXPECT_EQ(Slow.Layers(), (TSpans{{4000, 4800}, {15600, 15700}}));
}

TEST(ClipRipplesTest, SeveralSpeedChangesEachMoveFromWhereTheClipNowStands)
{
    // Two 4 s videos go to factor 2. After the first the second starts at 2000, so a layer 1 s
    // into it (at 5000 before) lands 500 ms into it, not somewhere the stale start suggests.
    TRipple R({{4000, 0, Video}, {4000, 0, Video}, {4000}});
    R.AddLayers({{5000, 5200}, {9000, 9200}});
    for (const int32_t i : {0, 1})
        ClipRipples::ApplySpeedToClip(R.Doc, i, 2.0f, 5);
    EXPECT_EQ(R.StartMs(2), 4000);
    EXPECT_EQ(R.Layers(), (TSpans{{2500, 2600}, {5000, 5200}}));
}
