// The clip tools without a window: layer speeds, crop normalisation and the layer's place after a
// crop, fit and stretch, detached sound tracks and volume point resets.
#include "tests/src/mainwindow/editing/EditingFixture.h"

#include "src/audio/ActionsMusic.h"
#include "src/compose/FrameCompose.h"
#include "src/mainwindow/editing/AudioDetach.h"
#include "src/mainwindow/editing/CropFitCommands.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerSpeedPage.h"
#include "src/mainwindow/editing/VolumePointCommands.h"
#include "src/project/SpeedScale.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"

#include <cmath>
#include <functional>
#include <limits>

using editingtest::TProject;

namespace
{

// A video layer of SourceMs of its source placed at StartMs.
TVideoLayerTrack *AddVideoLayer(TProject &P, int64_t StartMs, int64_t SourceMs, bool Selected = false)
{
    auto *layer = new TVideoLayerTrack(P.TimeLine.VideoLayersList());
    // The source cut is in microseconds, the place on the time line in milliseconds. At speed 1
    // both span the same time: a SourceMs of 6000 gives 1,000,000 to 7,000,000 µs and a CutEnd of
    // StartMs + 6000.
    layer->VideoCutBgn = 1'000'000;
    layer->VideoCutEnd = 1'000'000 + SourceMs * 1000;
    // Different from the cut and not a whole number of milliseconds, so a test can tell the whole
    // video's length from the cut's and see it converted to 12345 ms.
    layer->VideoMaxDuration = 12'345'678;
    layer->CutBegin = StartMs;
    layer->CutEnd = StartMs + SourceMs;
    layer->VideoFileName = QStringLiteral("clip.mp4");
    P.TimeLine.VideoLayersList()->AddLayer(layer, true);
    layer->SetSelect(Selected);
    return layer;
}

TVideoItemFile *AddVideoClip(TProject &P)
{
    auto *item = new TVideoItemFile;
    item->VideoFile = QStringLiteral("clip.mp4");
    // Duration is 8000 ms and the cut takes 4000 of them, so a result shows which of the two was
    // used.
    item->Duration = 8000;
    item->CutBegin = 500;
    item->CutEnd = 4500;
    item->SetAudioStreamCount(1);
    P.Doc.AddItem(item, true);
    return item;
}

} // namespace

// A selected layer takes the speed even when another one is passed as current; the current layer
// gets it when none is selected. The return value is the number of layers changed.
TEST(LayerSpeedTest, ASpeedGoesToTheSelectedLayerOrElseTheCurrentOneAndSetsItsLength)
{
    TProject p;
    TVideoLayerTrack *a = AddVideoLayer(p, 0, 6000);
    TVideoLayerTrack *b = AddVideoLayer(p, 10000, 3000);
    TVideoLayerTrack *c = AddVideoLayer(p, 20000, 3000);
    a->SetSelect(true);
    int32_t relevelled = 0;
    const auto relevel = [&](TVideoLayerTrack &) { ++relevelled; };
    EXPECT_EQ(LayerSpeed::ApplySpeed(p.TimeLine, c, 3.0f, relevel), 1);
    // 6000 ms of source at 3.0 lasts 2000 ms; b is neither selected nor current and ends where it
    // did.
    EXPECT_EQ(a->CutEnd, 2000);
    EXPECT_EQ(b->CutEnd, 13000);
    EXPECT_EQ(c->Speed(), 1.0f);
    EXPECT_EQ(relevelled, 1);
    // The same speed again changes nothing.
    EXPECT_EQ(LayerSpeed::ApplySpeed(p.TimeLine, c, 3.0f, relevel), 0);

    a->SetSelect(false);
    EXPECT_EQ(LayerSpeed::ApplySpeed(p.TimeLine, c, 0.5f, relevel), 1);
    // 20000 + 3000 / 0.5 = 26000.
    EXPECT_EQ(c->CutEnd, 26000);
    // Speeds of 0, below 0 and NaN count as 1.
    for (const float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // The speed is put back to 0.5 each round, because a layer already at 1 would make the
        // call return 0, as the repeated speed does above.
        c->SetSpeed(0.5f);
        EXPECT_EQ(LayerSpeed::ApplySpeed(p.TimeLine, c, bad, relevel), 1);
        EXPECT_EQ(c->Speed(), 1.0f);
        EXPECT_EQ(c->CutEnd, 23000);
    }
    EXPECT_EQ(LayerSpeed::ApplySpeed(p.TimeLine, nullptr, 2.0f, relevel), 0);
}

TEST(LayerSpeedTest, APressJumpsTheThumbToThePointerUnlessTheBarIsTooNarrow)
{
    // The range from −75 to 250 is 325 wide. Half of that is 162.5, which rounds to the even 162
    // before −75 is added, hence 87; rounding 87.5 at the end would give 88.
    const struct {
        int32_t Width, X, Position, Expected;
    } cases[] = {
        {348, 174, 40, 87},  // the middle of the bar: the middle of the range, halves to even
        {348, 12, 40, -75},  // left of the travel: the slow end
        {348, 400, 40, 250}, // right of it: the fast end
        {23, 10, 40, 40},    // no travel: the position stays
        {0, 0, -10, -10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpeedScale::PositionOfPress(-75, 250, c.Width, c.X, c.Position), c.Expected)
            << c.Width << ' ' << c.X;
}

// The size has to be settled before the position, since the limits of X and Y depend on it. For
// {5, 5, 0, -3} the width becomes 640, which leaves no room for X but 0; limiting X while the
// width is still 0 would keep 5 and push the crop past the source's edge.
TEST(CropFitTest, AStoredLayerCropIsKeptInsideItsSource)
{
    const auto crop = [](int32_t X, int32_t Y, int32_t W, int32_t H) {
        TVLCropInfo c;
        c.SrcSize = {640, 360};
        c.X = X;
        c.Y = Y;
        c.W = W;
        c.H = H;
        return c;
    };
    const struct {
        TVLCropInfo In;
        int32_t X, Y, W, H;
    } cases[] = {
        {crop(10, 20, 320, 180), 10, 20, 320, 180},
        {crop(400, 200, 320, 180), 319, 180, 320, 180}, // X one short of the edge, Y exactly at it
        {crop(5, 5, 0, -3), 0, 0, 640, 360},            // no width or height: the whole source
        {crop(-8, -9, 900, 900), 0, 0, 640, 360},
        {crop(700, 0, 640, 360), 0, 0, 640, 360}, // 640 − 640 − 1 is below 0
    };
    for (const auto &c : cases) {
        // Normalising works in place, so a copy keeps the input for the failure message.
        TVLCropInfo v = c.In;
        CropFit::NormalizeLayerCrop(v);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<int32_t, 4>{v.X, v.Y, v.W, v.H}), (std::array<int32_t, 4>{c.X, c.Y, c.W, c.H}))
            << c.In.X << ',' << c.In.Y << ',' << c.In.W << ',' << c.In.H;
    }
}

// The top left corner stays at 10, 10. A crop narrower than the width before it keeps the layer's
// height and derives the width: 50 × 100 / 100 = 50. In the other rows the width is kept and the
// height derived: 100 × 100 / 400 = 25, so the bottom is at 35. With the crop off the source's
// size counts, whatever W and H still hold.
TEST(CropFitTest, ALayerTakesTheShapeOfItsNewCrop)
{
    const auto crop = [](bool Apply, int32_t W, int32_t H) {
        TVLCropInfo c;
        c.FApply = Apply;
        c.SrcSize = {400, 200};
        c.W = W;
        c.H = H;
        return c;
    };
    const TFloatRect at{10, 10, 110, 60}; // 100 × 50
    const struct {
        const char *Name;
        TVLCropInfo Old, New;
        TFloatRect Expected;
    } cases[] = {
        {"narrower crop of a cropped layer", crop(true, 200, 100), crop(true, 100, 100), {10, 10, 60, 60}},
        {"first crop, narrower than the source", crop(false, 0, 0), crop(true, 100, 100), {10, 10, 60, 60}},
        {"first crop, the source's width", crop(false, 0, 0), crop(true, 400, 100), {10, 10, 110, 35}},
        {"crop off: the source's shape", crop(true, 100, 100), crop(false, 100, 100), {10, 10, 110, 60}},
        {"crop off of a square source",
         crop(true, 100, 100),
         [] {
             TVLCropInfo c;
             c.SrcSize = {300, 300};
             return c;
         }(),
         {10, 10, 110, 110}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TFloatRect r = CropFit::LayerLocationAfterCrop(at, c.Old, c.New);
        EXPECT_FLOAT_EQ(r.Left, c.Expected.Left);
        EXPECT_FLOAT_EQ(r.Top, c.Expected.Top);
        EXPECT_FLOAT_EQ(r.Right, c.Expected.Right);
        EXPECT_FLOAT_EQ(r.Bottom, c.Expected.Bottom);
    }
}

// A setting counts when it shapes the picture: the background colour is ignored while
// UseBackgroundColor is off, and the dialog's proportion changes nothing by itself. The opened
// clip has its crop on, so the crop rows change values that are in effect.
TEST(CropFitTest, APlayerOpensAClipAgainOnlyWhenItsPictureSettingsChanged)
{
    TComposeItem opened;
    opened.CropInfo.FApply = true;
    opened.CropInfo.SrcSize = {320, 180};
    opened.CropInfo.W = 160;
    opened.CropInfo.H = 180;
    const struct {
        const char *Name;
        std::function<void(TComposeItem &)> Change;
        bool Differs;
    } cases[] = {
        {"nothing", [](TComposeItem &) {}, false},
        {"crop off", [](TComposeItem &C) { C.CropInfo.FApply = false; }, true},
        {"crop moved", [](TComposeItem &C) { C.CropInfo.X = 10; }, true},
        {"crop narrower", [](TComposeItem &C) { C.CropInfo.W = 100; }, true},
        {"only the dialog's proportion", [](TComposeItem &C) { C.CropInfo.ProportionsIndex = 3; }, false},
        {"stretched", [](TComposeItem &C) { C.PositionInfo.Tp = 0; }, true},
        {"pan-zoom on", [](TComposeItem &C) { C.PanZoom = true; }, true},
        {"blurred background", [](TComposeItem &C) { C.BlurInfo.UseBackgroundBlur = true; }, true},
        {"colour of an unused background", [](TComposeItem &C) { C.BackgroundColor = 0xFF; }, false},
        {"background colour on", [](TComposeItem &C) { C.UseBackgroundColor = true; }, true},
    };
    for (const auto &c : cases) {
        TComposeItem now = opened;
        c.Change(now);
        EXPECT_EQ(CropFit::PreviewPictureDiffers(opened, now), c.Differs) << c.Name;
    }
}

// A stretch switches pan-zoom and the blurred background off along with changing the placement, so
// both are turned on first. The clip starts as a fit, since one already stretched would be
// refused.
TEST(CropFitTest, FitAndStretchChangeOnlySelectedVideosAndPhotosAndARefusalLeavesNoRecord)
{
    TProject p;
    const int32_t photo = p.AddPhoto();
    TVideoItem *item = p.Items()[size_t(photo)];
    item->PositionInfo.Tp = CropFit::PlacementFit;
    item->PanZoomInfo.Apply = true;
    item->BlurInfo.UseBackgroundBlur = true;
    p.TimeLine.DeselectAll(-1);

    // Nothing selected: nothing changes and Undo has nothing to step over.
    EXPECT_TRUE(
        CropFit::SetSelectedClipsPlacement(p.Doc, &p.History, CropFit::PlacementStretch).Changed.empty());
    EXPECT_EQ(p.History.Count(), 0);

    p.TimeLine.SelectFrame(photo, false, false);
    const CropFit::TPlacementResult r =
        CropFit::SetSelectedClipsPlacement(p.Doc, &p.History, CropFit::PlacementStretch);
    EXPECT_EQ(r.Changed, std::vector<int32_t>{photo});
    EXPECT_EQ(r.Reshaped, std::vector<int32_t>{photo});
    EXPECT_EQ(item->PositionInfo.Tp, CropFit::PlacementStretch);
    EXPECT_FALSE(item->PanZoomInfo.Apply);
    EXPECT_FALSE(item->BlurInfo.UseBackgroundBlur);
    EXPECT_EQ(p.History.Count(), 1);
    // Stretched already: a second stretch is refused without a record.
    EXPECT_TRUE(
        CropFit::SetSelectedClipsPlacement(p.Doc, &p.History, CropFit::PlacementStretch).Changed.empty());
    EXPECT_EQ(p.History.Count(), 1);
    // A fit keeps a blurred background it finds.
    item->BlurInfo.UseBackgroundBlur = true;
    // The clip is stretched at this point, so the fit is a real change and takes the second
    // record; unlike the stretch it leaves the blur on.
    EXPECT_EQ(CropFit::SetSelectedClipsPlacement(p.Doc, &p.History, CropFit::PlacementFit).Changed.size(),
              1u);
    EXPECT_TRUE(item->BlurInfo.UseBackgroundBlur);
    EXPECT_EQ(p.History.Count(), 2);
}

// The track takes over the clip's cut, start, volume, gain, speed and volume points, and the clip
// is muted by a flag on the item and another on the slide, which have to agree. Detach and restore
// take one record each; refused calls take none.
TEST(AudioDetachTest, AClipsDetachedTrackPlaysItsSoundWhereTheClipPlays)
{
    TProject p;
    p.AddPhoto(2000);
    TVideoItemFile *clip = AddVideoClip(p);
    clip->Volume = 200;
    clip->GainVolume = 1.5;
    clip->UpdateVideo.SpeedVideo = 2.0f;
    // Set by hand to the length of the 2000 ms photo in front; the track's start is this value in
    // milliseconds.
    clip->time_offset_us = 2'000'000;
    TFrame *slide = p.TimeLine.FrameList()->GetFrame(1);
    // Emptied first, so the single point found on the track can only be the one added here.
    slide->VolumeMapControl()->Clear();
    slide->VolumeMapControl()->AddPoint(TVolumePoint{1000, 40}, true);

    // The last argument is the sound's length in milliseconds. With 0 the track falls back on the
    // cut, 4500 − 500 = 4000.
    TMusicTrack *track = AudioDetach::DetachClip(p.Doc, &p.History, 1, QStringLiteral("clip.mp4"), 0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(p.History.Count(), 1);
    EXPECT_TRUE(track->IsUnplugged);
    EXPECT_EQ(track->FrameID, clip->ID());
    EXPECT_EQ(track->FileName, QStringLiteral("clip.mp4"));
    EXPECT_EQ(track->Duration, 4000); // no length from the player: the clip's cut
    EXPECT_EQ(track->CutBegin, 500);
    EXPECT_EQ(track->CutEnd, 4500);
    EXPECT_EQ(track->TimeStart(), clip->time_offset_us / 1000);
    EXPECT_EQ(track->VolumeTrack, 100); // 200 of 128 is capped
    EXPECT_DOUBLE_EQ(track->GainVolume, 1.5);
    EXPECT_EQ(track->Speed(), 2.0f);
    ASSERT_EQ(track->VolumeMapControl()->Count(), 1);
    EXPECT_EQ(track->VolumeMapControl()->GetPoint(0).Volume, 40);
    EXPECT_FALSE(track->FadersEnabled);
    EXPECT_TRUE(clip->AudioUnplugged);
    EXPECT_TRUE(slide->AudioUnplugged);
    EXPECT_EQ(p.TimeLine.TrackList()->Count(), 1);

    // The restore unmutes the clip and leaves the track; a second restore changes nothing.
    EXPECT_TRUE(AudioDetach::RestoreClip(p.Doc, &p.History, 1));
    EXPECT_FALSE(clip->AudioUnplugged);
    EXPECT_EQ(p.TimeLine.TrackList()->Count(), 1);
    EXPECT_FALSE(AudioDetach::RestoreClip(p.Doc, &p.History, 1));
    EXPECT_EQ(p.History.Count(), 2);
    // A photo has no sound to give.
    EXPECT_EQ(AudioDetach::DetachClip(p.Doc, &p.History, 0, QStringLiteral("clip.mp4"), 0), nullptr);
    EXPECT_EQ(p.History.Count(), 2);
}

// The layer's cut is in microseconds and the track's in milliseconds: 1,500,000 to 9,000,000
// becomes 1500 to 9000. A length other than 0 is taken as given, here 12000, and not worked out
// from the 7500 ms cut. Volume 64 of 128 becomes 50.
TEST(AudioDetachTest, ALayersDetachedTrackTakesItsSourceCutInMilliseconds)
{
    TProject p;
    TVideoLayerTrack *layer = AddVideoLayer(p, 3000, 7500);
    layer->VideoCutBgn = 1'500'000;
    layer->VideoCutEnd = 9'000'000;
    layer->AudioVolume = 64;
    layer->AudioFaderIn = 300;
    layer->AudioFaderOut = 400;
    // The name must arrive unchanged, with its non-ASCII letters, quotes and line break.
    const QString name = QStringLiteral("Ünïcode \"clip\"\nname.mp4");
    TMusicTrack *track = AudioDetach::DetachLayer(p.Doc, &p.History, 0, name, 12000);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->LayerID, layer->ID());
    EXPECT_EQ(track->FileName, name);
    EXPECT_EQ(track->Duration, 12000);
    EXPECT_EQ(track->CutBegin, 1500);
    EXPECT_EQ(track->CutEnd, 9000);
    EXPECT_EQ(track->TimeStart(), 3000);
    EXPECT_EQ(track->VolumeTrack, 50);
    EXPECT_EQ(track->FaderIn, 300);
    EXPECT_EQ(track->FaderOut, 400);
    EXPECT_TRUE(layer->AudioUnplugged);
    EXPECT_TRUE(AudioDetach::RestoreLayer(p.Doc, &p.History, 0));
    EXPECT_FALSE(layer->AudioUnplugged);
    EXPECT_EQ(p.History.Count(), 2);
}

// A detached sound that meets music goes on the music row's first free level, where the row draws it
// beside the music, and the row stays in start order.
TEST(AudioDetachTest, ADetachedSoundOverMusicTakesAFreeLevel)
{
    const auto music = [](TProject &P) {
        TTrackList &row = *P.TimeLine.TrackList();
        // The music covers 0 to 20000 and 30000 to 50000. The new sound lasts from 3000 to 7000,
        // so it meets only the first track and has to go to level 1, while its start puts it
        // between the two in the row.
        for (const int64_t start : {0, 30000}) {
            auto *t = new TMusicTrack(&row);
            t->FileName = QStringLiteral("music.mp3");
            t->Duration = t->CutEnd = 20000;
            t->SetTimeStart(start);
            row.AddTrack(t, true);
        }
    };
    for (const bool fromLayer : {false, true}) {
        SCOPED_TRACE(fromLayer ? "a video layer's sound" : "a clip's sound");
        TProject p;
        TMusicTrack *track = nullptr;
        if (fromLayer) {
            AddVideoLayer(p, 3000, 4000);
            music(p);
            track = AudioDetach::DetachLayer(p.Doc, &p.History, 0, QStringLiteral("layer.mp4"), 4000);
        } else {
            p.AddPhoto(3000);
            AddVideoClip(p)->time_offset_us = 3'000'000;
            music(p);
            track = AudioDetach::DetachClip(p.Doc, &p.History, 1, QStringLiteral("clip.mp4"), 0);
        }
        ASSERT_NE(track, nullptr);
        const TTrackList &row = *p.TimeLine.TrackList();
        ASSERT_EQ(row.Count(), 3);
        EXPECT_EQ(track->TimeStart(), 3000);
        EXPECT_EQ(track->Level(), 1);
        EXPECT_EQ(row.GetTrack(1), track);
        EXPECT_EQ(row.GetTrack(0)->Level(), 0);
        EXPECT_EQ(row.GetTrack(2)->Level(), 0);
    }
}

TEST(AudioDetachTest, VolumesBecomePercentRoundedHalfToEven)
{
    // The value is taken as a share of 128 and held within 0 to 100. 1 gives 0.78 and becomes 1, 2
    // gives 1.56 and becomes 2; dropping the fraction would give 0 and 1.
    const std::pair<int32_t, int32_t> cases[] = {{128, 100}, {200, 100}, {64, 50}, {0, 0},
                                                 {-5, 0},    {32, 25},   {1, 1},   {2, 2}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(AudioDetach::TrackVolume(in), out) << in;
}

TEST(VolumePointsTest, ResetsGiveTwoDefaultPointsAndAMissLeavesNoRecord)
{
    TProject p;
    TVideoLayerTrack *layer = AddVideoLayer(p, 0, 4000);
    layer->VolumeMapControl()->AddPoint(TVolumePoint{700, 30}, true);
    // The point at 700 is replaced by one at each end of the video: 12,345,678 µs puts the second
    // at 12345 ms. Points that already stand like this make the next reset return false.
    EXPECT_TRUE(VolumePoints::ResetLayerPoints(p.Doc, &p.History, 0));
    ASSERT_EQ(layer->VolumeMapControl()->Count(), 2);
    EXPECT_EQ(layer->VolumeMapControl()->GetPoint(0).Time, 0);
    EXPECT_EQ(layer->VolumeMapControl()->GetPoint(1).Time, 12345); // the whole video, not the cut
    EXPECT_EQ(layer->VolumeMapControl()->GetPoint(1).Volume, 100);
    EXPECT_EQ(p.History.Count(), 1);
    // Reset already, a missing layer, a point that is not there: no change, no record.
    EXPECT_FALSE(VolumePoints::ResetLayerPoints(p.Doc, &p.History, 0));
    EXPECT_FALSE(VolumePoints::ResetLayerPoints(p.Doc, &p.History, 5));
    EXPECT_FALSE(VolumePoints::DeleteLayerPoint(p.Doc, &p.History, 0, 7));
    EXPECT_EQ(p.History.Count(), 1);
    EXPECT_TRUE(VolumePoints::DeleteLayerPoint(p.Doc, &p.History, 0, 1));
    EXPECT_EQ(layer->VolumeMapControl()->Count(), 1);
    EXPECT_EQ(p.History.Count(), 2);

    const int32_t photo = p.AddPhoto();
    TVideoItemFile *clip = AddVideoClip(p);
    const int32_t video = int32_t(p.TimeLine.FrameList()->Count()) - 1;
    TVolumeMapControl *map = p.TimeLine.FrameList()->GetFrame(video)->VolumeMapControl();
    map->AddPoint(TVolumePoint{100, 20}, true);
    EXPECT_FALSE(VolumePoints::ResetClipPoints(p.Doc, &p.History, photo));
    EXPECT_TRUE(VolumePoints::ResetClipPoints(p.Doc, &p.History, video));
    ASSERT_EQ(map->Count(), 2);
    // This is 8000, the clip's Duration, and not the 4000 ms of its cut.
    EXPECT_EQ(map->GetPoint(1).Time, clip->Duration);
    clip->SetAudioStreamCount(0);
    // The extra point makes sure the refusal comes from the missing audio stream and not from
    // points that are already at their defaults.
    map->AddPoint(TVolumePoint{100, 20}, true);
    EXPECT_FALSE(VolumePoints::ResetClipPoints(p.Doc, &p.History, video));
    EXPECT_EQ(p.History.Count(), 3);
}

// Each command reads its own part of the target: adding goes by Row, TrackIndex and Time, deleting
// by the marker fields, and resetting also needs OnTrack. The target is reused from step to step,
// so fields set earlier stay in force.
TEST(VolumePointsTest, TheMusicRowsCommandsActOnTheTargetAndMissesChangeNothing)
{
    TProject p;
    p.AddPhoto();
    auto *track = new TMusicTrack(p.TimeLine.TrackList());
    track->Duration = 9000;
    track->CutEnd = 9000;
    p.TimeLine.TrackList()->AddTrack(track, true);
    TActionsMusic music;
    music.FTimeLine = &p.TimeLine;
    TVolumePointTarget t;
    EXPECT_FALSE(music.AddVolumePoint(t)); // not opened on a track row
    t.Row = p.TimeLine.TrackList();
    t.TrackIndex = 0;
    t.Time = 2500;
    EXPECT_TRUE(music.AddVolumePoint(t));
    EXPECT_EQ(track->VolumeMapControl()->Count(), 1);
    EXPECT_TRUE(track->Select());
    // First a time below 0 on a track that exists, then a good time on a track that does not;
    // either alone is enough for a refusal.
    t.Time = -1;
    EXPECT_FALSE(music.AddVolumePoint(t));
    t.TrackIndex = 3;
    t.Time = 10;
    EXPECT_FALSE(music.AddVolumePoint(t));

    t.MarkerIndex = 0;
    t.MarkerTrack = 0;
    // TrackIndex is still 3 here, so the deletion finds its point through the marker fields. It
    // removes the only point, and the repeat has nothing left to delete.
    EXPECT_TRUE(music.DelVolumePoint(t));
    EXPECT_FALSE(music.DelVolumePoint(t));

    t.TrackIndex = 0;
    EXPECT_FALSE(music.ResetVolumePoint(t)); // the last hit was off the track
    t.OnTrack = true;
    EXPECT_TRUE(music.ResetVolumePoint(t));
    ASSERT_EQ(track->VolumeMapControl()->Count(), 2);
    EXPECT_EQ(track->VolumeMapControl()->GetPoint(1).Time, 9000);
    EXPECT_FALSE(music.ResetVolumePoint(t));
}
