/*
 * Checks how slides turn into layer tracks, on a small project and timeline without the main
 * window. The tests follow the order of a drop: whether the selection may go to a row, where each
 * slide will start, the move itself, and the settings handed to the new track. SlidesToDrop works
 * out indexes and starts, and MoveSlidesToLayers takes that list with a callback that makes each
 * track and then removes the slides that got one. Linked text, music and voice rows have to follow
 * the removed slides, so the numbers in the tables depend on the lengths given to the slides.
 */
#include "src/mainwindow/editing/RowMoves.h"
#include "src/effects/Censors.h"
#include "src/project/VideoItemFile.h"
#include "src/project/layers/LayerFilters.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/src/mainwindow/editing/EditingFixture.h"

using editingtest::TProject;

namespace
{

// Slides of the given kinds ('p' photo, 'v' video), those marked selected, the first selected current.
struct TRowProject : TProject {
    // One letter makes one slide, so a letter's place in Kinds is the slide's index. A small p
    // lasts 1000 ms and a capital P 4000; any other letter gives a video of 1000 ms.
    TRowProject(const char *Kinds, std::initializer_list<int32_t> Selected)
    {
        for (const char *k = Kinds; *k; ++k) {
            if (*k == 'p') {
                AddPhoto(1000);
            } else if (*k == 'P') {
                AddPhoto(4000);
            } else {
                // The length and the cut are set by hand, not read from the file, so the slide has
                // a known length of 1000 ms.
                auto *Video = new TVideoItemFile;
                Video->VideoFile = Dir.file(QStringLiteral("v.mp4"));
                Video->Duration = Video->CutEnd = 1000;
                Doc.AddItem(Video, true);
            }
        }
        // Clears whatever selection the adding left, so that exactly the slides in Selected are
        // marked.
        TimeLine.DeselectAll(-1);
        for (int32_t i : Selected)
            TimeLine.FrameList()->GetFrame(i)->SetSelect(true);
        // An empty list has no first element to read; the current slide then stays as the adding
        // left it.
        if (Selected.size() > 0)
            TimeLine.SetFrameIndex(*Selected.begin());
    }
};

} // namespace

// A row takes the selection only if it holds more than one slide and all are of the row's kind.
// With nothing selected both answers are yes, so a yes does not promise that there is anything to
// move; SlidesToDrop then gives an empty list.
TEST(RowMovesTest, OnlyPhotosGoToThePictureRowAndOnlyVideosToTheVideoRow)
{
    const struct {
        const char *Name;
        const char *Kinds;
        std::initializer_list<int32_t> Selected;
        bool Layers, VideoLayers;
    } cases[] = {
        {"a single slide can go nowhere", "p", {0}, false, false},
        {"two photos", "pvp", {0, 2}, true, false},
        {"two videos", "vpv", {0, 2}, false, true},
        {"a photo and a video", "pv", {0, 1}, false, false},
        {"nothing selected", "pv", {}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRowProject P(c.Kinds, c.Selected);
        EXPECT_EQ(MayDropSlidesOnLayers(P.TimeLine), c.Layers);
        EXPECT_EQ(MayDropSlidesOnVideoLayers(P.TimeLine), c.VideoLayers);
    }
}

// The answer follows the selected tracks alone: the same track without a picture does not matter
// while it is unselected, and forbids the drop once it is selected.
TEST(RowMovesTest, APictureTrackGoesBackToTheSlideRowOnlyWithOnePictureInIt)
{
    TRowProject P("pp", {0});
    auto *Track = new TLayerTrack(P.TimeLine.LayersList());
    Track->CutEnd = 1000;
    P.TimeLine.LayersList()->AddLayer(Track, true);
    Track->SetSelect(false);
    EXPECT_TRUE(MayDropLayersOnSlides(P.TimeLine));
    // Selected, and holding no picture.
    Track->SetSelect(true);
    EXPECT_FALSE(MayDropLayersOnSlides(P.TimeLine));
}

namespace
{

// The layer track a dropped slide becomes, on the row of its kind, with the slide's length.
TLayerTrack *MakeTrack(TTimeLineModel &T, TVideoItem &Item, int64_t Start, bool Video)
{
    TlayersList *Row = Video ? T.VideoLayersList() : T.LayersList();
    TLayerTrack *Track = Video ? new TVideoLayerTrack(Row) : new TLayerTrack(Row);
    Track->CutBegin = Start;
    // The length is that of the slide's cut: a photo of 1000 ms dropped at 10000 ends at 11000.
    Track->CutEnd = Start + Item.GetCutDuration();
    Row->AddLayer(Track, true);
    return Track;
}

// Sorted, so that a comparison does not depend on the order in which the row keeps its layers.
std::vector<int64_t> Begins(const TlayersList &Row)
{
    std::vector<int64_t> R;
    for (int32_t i = 0; i < Row.Count(); ++i)
        R.push_back(Row.GetLayer(i)->CutBegin);
    std::sort(R.begin(), R.end());
    return R;
}

// Puts a track of a known place and length on a music or voice row. Duration and CutEnd are equal,
// so the track plays whole.
TMusicTrack *RowAddTrack(TTrackList *Row, int64_t Start, int64_t Length)
{
    auto *Track = new TMusicTrack(Row);
    Track->Duration = Track->CutEnd = Length;
    Track->SetTimeStart(Start);
    Row->AddTrack(Track, true);
    return Track;
}

} // namespace

TEST(RowMovesTest, DroppedSlidesKeepTheirSpacingCountedInCutDurations)
{
    const struct {
        const char *Name;
        const char *Kinds;
        std::initializer_list<int32_t> Selected;
        bool Video;
        // Slide index and expected start. Each slide between the first dropped one and the next
        // counts with its full length, even if it is not dropped itself: in pvp the second photo
        // starts at 10000 + 1000 + 1000 = 12000. What stands before the first dropped slide counts
        // for nothing.
        std::vector<std::pair<int32_t, int64_t>> Drops;
    } cases[] = {
        // Photos of 1000 ms around an unselected 4000 ms photo.
        {"an unselected slide between", "pPp", {0, 2}, false, {{0, 10000}, {2, 10000 + 1000 + 4000}}},
        {"slides before the first count for nothing", "Ppp", {1, 2}, false, {{1, 10000}, {2, 11000}}},
        {"only the row's kind", "pvp", {0, 1, 2}, false, {{0, 10000}, {2, 12000}}},
        {"videos to the video row", "pvp", {0, 1, 2}, true, {{1, 10000}}},
        {"nothing selected", "pp", {}, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRowProject P(c.Kinds, c.Selected);
        std::vector<std::pair<int32_t, int64_t>> got;
        for (const TSlideDrop &d : SlidesToDrop(P.TimeLine, c.Video, 10000))
            got.emplace_back(d.Index, d.Start);
        EXPECT_EQ(got, c.Drops);
    }
}

// Photos of 1000, 4000 and 1000 ms (at 0, 1000, 5000); the last two dropped at 10 000.
TEST(RowMovesTest, ConvertedPhotosTakeTheirLinkedRowsAlong)
{
    const struct {
        const char *Name;
        bool Linked;
        std::vector<int64_t> TextLayers; // begins of the text layers once the new ones are left out
        int64_t Music, Voice;            // where the bound music and the voice track start
    } cases[] = {
        // Text layers at 500 (clip 0), 2000 (clip 1), 5500 (clip 2) and 7000 (after the clips).
        {"links on: layers inside go, the later ones close up", true, {500, 2000}, 11000, 14000},
        {"links off: the rows stay", false, {500, 2000, 5500, 7000}, 2000, 5200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TRowProject P("pPp", {1, 2});
        // Brings the slides' starts up to date, as the places of the text, music and voice below
        // are chosen against them.
        InitTimesOffset(P.Doc);
        P.Doc.Links.Layers = P.Doc.Links.Musics = P.Doc.Links.Records = c.Linked;
        TlayersList *Texts = P.TimeLine.LayersList();
        // Each lasts 300 ms and so lies wholly within one clip or after them all. With links on,
        // those at 2000 and 5500 go with their photos and the one at 7000 moves to 7000 - 5000 =
        // 2000. The 2000 expected in the table is that moved layer, not the one that began there.
        for (const int64_t Begin : {500, 2000, 5500, 7000}) {
            auto *Layer = new TLayerTrack(Texts);
            Layer->CutBegin = Begin;
            Layer->CutEnd = Begin + 300;
            Texts->AddLayer(Layer, true);
        }
        TMusicTrack *Music = RowAddTrack(P.TimeLine.TrackList(), 2000, 500);
        Music->FrameID = P.TimeLine.FrameList()->GetFrame(1)->DataPointer()->ID();
        // An unbound track has -1 here, so the test needs a real slide ID for the binding to mean
        // anything.
        ASSERT_GT(Music->FrameID, 0);
        TMusicTrack *Voice = RowAddTrack(P.TimeLine.RecordsTrackList(), 5200, 300);
        TMusicTrack *After = RowAddTrack(P.TimeLine.RecordsTrackList(), 8000, 300);

        std::vector<TLayerTrack *> made;
        // Keeps the new tracks in the order they are made, so that they can be told from the text
        // layers on the same row and compared with the track the move returns.
        const auto Make = [&](TVideoItem &Item, TFrame &, int64_t Start) {
            made.push_back(MakeTrack(P.TimeLine, Item, Start, false));
            return made.back();
        };
        // Worked out while the slides are still in place, since the indexes refer to the row
        // before the move: slide 1 at 10000 and slide 2 at 10000 + 4000 = 14000.
        const std::vector<TSlideDrop> drops = SlidesToDrop(P.TimeLine, false, 10000);
        TLayerTrack *last = MoveSlidesToLayers(P.Doc, drops, Make);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(last, made.back());

        ASSERT_EQ(P.TimeLine.FrameList()->Count(), 1);
        std::vector<int64_t> texts;
        for (int32_t i = 0; i < Texts->Count(); ++i)
            if (Texts->GetLayer(i) != made[0] && Texts->GetLayer(i) != made[1])
                texts.push_back(Texts->GetLayer(i)->CutBegin);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.TextLayers);
        EXPECT_EQ(made[0]->CutBegin, 10000);
        EXPECT_EQ(made[1]->CutBegin, 14000);
        if (c.Linked) {
            // The music keeps its 1000 ms into the first photo and is bound to its track now.
            EXPECT_EQ(Music->TimeStart(), c.Music);
            EXPECT_EQ(Music->LayerID, int32_t(made[0]->ID()));
            // The binding passes from the slide to the layer. The slide is gone, so its ID must
            // not stay behind.
            EXPECT_EQ(Music->FrameID, -1);
            // The voice 200 ms into the last photo stays on its row, 200 ms into its track; the
            // one after the clips closes up by the 5000 ms that went.
            EXPECT_EQ(Voice->Parent(), P.TimeLine.RecordsTrackList());
            // In this case the table's value is the start of the voice's new track, 14000, so the
            // voice is expected at 14200. With links off it is the voice's own start.
            EXPECT_EQ(Voice->TimeStart(), c.Voice + 200);
            EXPECT_EQ(After->TimeStart(), 3000);
        } else {
            // The photos go all the same, but no track on the other rows moves or gets bound to a
            // new layer.
            EXPECT_EQ(Music->TimeStart(), c.Music);
            EXPECT_EQ(Music->LayerID, -1);
            EXPECT_EQ(Voice->TimeStart(), c.Voice);
            EXPECT_EQ(After->TimeStart(), 8000);
        }
    }
}

// A callback that returns null keeps its slide in the row, and the move goes on with the next one.
TEST(RowMovesTest, ASlideWhoseTrackCouldNotBeMadeStays)
{
    TRowProject P("ppp", {0, 2});
    const auto Make = [&](TVideoItem &Item, TFrame &, int64_t Start) -> TLayerTrack * {
        // The callback gets the slide and no index, so the first slide is known by its start at 0.
        if (Item.time_offset_us == 0)
            return nullptr;
        return MakeTrack(P.TimeLine, Item, Start, false);
    };
    EXPECT_NE(MoveSlidesToLayers(P.Doc, SlidesToDrop(P.TimeLine, false, 0), Make), nullptr);
    // Of three slides just the last has gone: the first got no track and the middle one was not
    // selected.
    EXPECT_EQ(P.TimeLine.FrameList()->Count(), 2);
    // The start was fixed beforehand as 1000 + 1000, so the slide that failed does not pull the
    // later one forward.
    EXPECT_EQ(Begins(*P.TimeLine.LayersList()), std::vector<int64_t>{2000});
}

// Three handovers: a photo with its colours, the same photo without them, and a video with its
// sound and speed. The source values are unusual ones, so a setting that was not copied shows up
// as a default.
TEST(RowMovesTest, ATrackTakesTheSlidesSettings)
{
    TRowProject P("pv", {});
    TFrame &PhotoSlide = *P.TimeLine.FrameList()->GetFrame(0);
    TVideoItem &Photo = *PhotoSlide.DataPointer();
    Photo.CropInfo.FApply = true;
    Photo.CropInfo.W = 40;
    Photo.UpdateVideo.Brightness = 12;
    Photo.UpdateVideo.SharpnessFilter.FilterType = sftSharpen;
    // The slide's list of censors has to be created before one can be added to it.
    Photo.CreateCensors();
    Photo.Censors()->AddCensorship();

    // The tracks in this test are local objects. They are given a row but are not added to it, so
    // only the copied settings are looked at.
    TLayerTrack Track(P.TimeLine.LayersList());
    GiveSlideToTrack(Photo, PhotoSlide, Track, false, true);
    EXPECT_TRUE(Track.CropInfo.FApply);
    EXPECT_EQ(Track.CropInfo.W, 40);
    EXPECT_EQ(Track.LayerImproveData.Brightness, 12);
    // The filters are held through a pointer that can be empty, so this has to stop the test
    // before the next line reads through it.
    ASSERT_TRUE(Track.LayerImproveData.Filters);
    EXPECT_EQ(Track.LayerImproveData.Filters->FSharpnessFilter.FilterType, sftSharpen);
    EXPECT_TRUE(Track.ImproveIconVisible());
    ASSERT_TRUE(Track.Censors);
    EXPECT_EQ(Track.Censors->Count(), 1);

    // An animated picture keeps no colours.
    TLayerTrack Gif(P.TimeLine.LayersList());
    // The last argument is what differs from the first call: with false the brightness of 12 stays
    // behind and the icon for improved pictures is not shown.
    GiveSlideToTrack(Photo, PhotoSlide, Gif, false, false);
    EXPECT_EQ(Gif.LayerImproveData.Brightness, 0);
    EXPECT_FALSE(Gif.ImproveIconVisible());

    TFrame &VideoSlide = *P.TimeLine.FrameList()->GetFrame(1);
    TVideoItem &Video = *VideoSlide.DataPointer();
    Video.Mute = true;
    Video.Volume = 200;
    Video.GainVolume = 2.0;
    Video.UpdateVideo.SpeedVideo = 2.0f;
    Video.EffectsData = QStringLiteral("fx");
    Video.AudioUnplugged = true;
    ASSERT_NE(VideoSlide.VolumeMapControl(), nullptr);
    // A single point is enough to show that the volume curve goes along: the layer's own curve has
    // to count 1 afterwards.
    VideoSlide.VolumeMapControl()->AddPoint(TVolumePoint{}, true);
    TVideoLayerTrack Layer(P.TimeLine.VideoLayersList());
    // The fourth argument is true for a slide that goes to the video row; the sound, speed and
    // effects checked below belong to this case.
    GiveSlideToTrack(Video, VideoSlide, Layer, true, true);
    EXPECT_TRUE(Layer.Mute);
    EXPECT_TRUE(Layer.MuteIconVisible());
    EXPECT_EQ(Layer.AudioVolume, 200);
    EXPECT_EQ(Layer.GainVolume, 2.0);
    EXPECT_EQ(Layer.Speed(), 2.0f);
    EXPECT_EQ(Layer.EffectsData, QStringLiteral("fx"));
    EXPECT_TRUE(Layer.AudioUnplugged);
    ASSERT_NE(Layer.VolumeMapControl(), nullptr);
    EXPECT_EQ(Layer.VolumeMapControl()->Count(), 1);
}
