// The tool strip without a window: which tool buttons apply, the track balloon, splitting clips and
// tracks, and the trim dialog's answer written back with the linked rows following.
#include "tests/src/mainwindow/editing/EditingFixture.h"

#include "src/mainwindow/editing/DivideClip.h"
#include "src/mainwindow/editing/ItemRefresh.h"
#include "src/mainwindow/editing/ToolButtons.h"
#include "src/mainwindow/editing/TrimClip.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

using editingtest::TProject;

namespace
{

// The project's item behind a slide. Length and transition are held by the item and by its slide,
// which is why many tests below set or check a value through both helpers.
TVideoItem *ItemAt(TProject &P, int32_t Index)
{
    return P.TimeLine.FrameList()->GetFrame(Index)->DataPointer();
}

TFrame *SlideAt(TProject &P, int32_t Index)
{
    return P.TimeLine.FrameList()->GetFrame(Index);
}

// A video clip cut from 500 ms of a 10 s file, Length ms long.
int32_t AddVideo(TProject &P, int64_t Length, int32_t Transition = 0)
{
    // The item keeps its cut in milliseconds but its file duration in microseconds, so 10000 and
    // 10000000 are the same ten seconds. With a Length of 4000 the cut runs from 500 to 4500.
    auto *video = new TVideoItemFile;
    video->VideoFile = QStringLiteral("clip.mp4");
    video->Duration = 10000;
    video->SetFileDuration(10000000);
    video->SetFrameDuration(40);
    video->CutBegin = 500;
    video->CutEnd = 500 + Length;
    video->Transition.Duration = Transition;
    const int32_t index = P.Doc.AddItem(video, true);
    TFrame *slide = SlideAt(P, index);
    // The slide is given the same cut, length and transition by hand, so that the two sides agree
    // before a test starts to change them.
    slide->SetCutLeft(500);
    slide->SetCutRight(int32_t(500 + Length));
    slide->SetDuration(int32_t(Length));
    slide->SetEffectDuration(Transition);
    // Comes last, because a clip's place in the film follows from the lengths and transitions set
    // above.
    InitTimesOffset(P.Doc);
    return index;
}

// Start is a place on the row, while CutBegin and CutEnd are places inside the file, all in
// milliseconds.
TMusicTrack *AddTrack(TTrackList &Row, int64_t Start, int64_t CutBegin, int64_t CutEnd, int32_t Level = 0)
{
    auto *track = new TMusicTrack(&Row);
    track->FileName = QStringLiteral("/music/song.mp3");
    // The file is ten minutes long, which is the limit the trim test later runs into.
    track->Duration = 600000;
    track->SetTimeStart(Start);
    track->CutBegin = CutBegin;
    track->CutEnd = CutEnd;
    track->SetLevel(Level);
    Row.AddTrack(track, true);
    // The track is left unselected, so a test that needs a selection makes it itself and in plain
    // sight.
    track->SetSelect(false);
    return track;
}

// The track gets no layer objects at all. What kind of layer is active is told to the button rules
// separately, so the bare track is enough.
TLayerTrack *AddTextLayer(TProject &P, int64_t Begin, int64_t End)
{
    auto *layer = new TLayerTrack(P.TimeLine.LayersList());
    layer->CutBegin = Begin;
    layer->CutEnd = End;
    P.TimeLine.LayersList()->AddLayer(layer, true);
    return layer;
}

} // namespace

TEST(ToolButtonsTest, TheToolsFollowTheSelectionAndTheCurrentSlideStaysInsideTheList)
{
    TProject p;
    for (int i = 0; i < 5; ++i)
        p.AddPhoto();
    // Index 7 lies behind the five photos and is brought back to the last one, 4. An empty list
    // has no slide to fall back on and gives -1.
    p.TimeLine.SetFrameIndex(7);
    EXPECT_EQ(ToolFrameIndex(p.TimeLine), 4);
    TProject empty;
    EXPECT_EQ(ToolFrameIndex(empty.TimeLine), -1);

    struct TCase {
        const char *Name;
        std::function<void(TProject &)> Select;
        TActiveLayerKind Active;
        // A pointer to the flag under test, so one loop can check a different button in each case.
        bool TToolButtonsState::*Button;
        bool Enabled;
    };
    const TActiveLayerKind none;
    // The three kinds differ only in the last two flags: the third marks a video picture and the
    // fourth an animated GIF.
    const TActiveLayerKind picture{true, true, false, false};
    const TActiveLayerKind gif{true, true, false, true};
    const TActiveLayerKind video{true, true, true, false};
    const std::vector<TCase> cases = {
        {"nothing selected: no delete", [](TProject &) {}, none, &TToolButtonsState::Del, false},
        {"a photo: pan-zoom", [](TProject &q) { q.TimeLine.SelectFrame(1, false, false); }, none,
         &TToolButtonsState::PanZoom, true},
        {"a photo: no speed", [](TProject &q) { q.TimeLine.SelectFrame(1, false, false); }, none,
         &TToolButtonsState::Speed, false},
        {"a music track: trim",
         [](TProject &q) { AddTrack(*q.TimeLine.TrackList(), 0, 0, 1000)->SetSelect(true); }, none,
         &TToolButtonsState::Cut, true},
        {"a picture layer: censorship", [](TProject &q) { AddTextLayer(q, 0, 1000)->SetSelect(true); },
         picture, &TToolButtonsState::Censorship, true},
        {"an animated GIF layer: no censorship",
         [](TProject &q) { AddTextLayer(q, 0, 1000)->SetSelect(true); }, gif, &TToolButtonsState::Censorship,
         false},
        {"a picture layer: no trim", [](TProject &q) { AddTextLayer(q, 0, 1000)->SetSelect(true); }, picture,
         &TToolButtonsState::Cut, false},
        {"a layer with a video picture: crop", [](TProject &q) { AddTextLayer(q, 0, 1000)->SetSelect(true); },
         video, &TToolButtonsState::Crop, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a project of its own, since the selections add tracks and layers that
        // would otherwise pile up.
        TProject q;
        for (int i = 0; i < 3; ++i)
            q.AddPhoto();
        // Clears whatever selection the added photos left, or the case with nothing selected would
        // not test that.
        q.TimeLine.DeselectAll(-1);
        c.Select(q);
        const TToolButtonsState s =
            ToolButtonsState(q.TimeLine, ToolFrameIndex(q.TimeLine), {16, 9}, c.Active);
        EXPECT_EQ(s.*c.Button, c.Enabled);
    }
}

TEST(ToolButtonsTest, StretchAppliesOnlyWhileASelectedFittedPictureLeavesBars)
{
    TProject p;
    for (int i = 0; i < 2; ++i) {
        auto *photo = static_cast<TVideoItemPhoto *>(ItemAt(p, p.AddPhoto()));
        // 1920 by 1080 is exactly 16:9, the frame used below, so a fitted picture leaves no bars
        // and there is nothing to stretch.
        photo->PhotoSize = {1920, 1080};
        photo->PositionInfo.Tp = 1;
    }
    p.TimeLine.SelectFrame(0, false, false);
    // Both slides are selected while slide 0 stays the current one. The change made later to slide
    // 1 thus shows that the whole selection counts and not just the current slide.
    SlideAt(p, 1)->SetSelect(true);
    // Works the state out anew on each call, so the same check can be repeated after every change
    // to the pictures.
    const auto stretch = [&] { return ToolButtonsState(p.TimeLine, 0, {16, 9}, {}).StretchInFrame; };
    EXPECT_FALSE(stretch());
    // 1440 by 1080 is 4:3. At that height a 16:9 frame is 1920 wide, so 480 pixels stay uncovered
    // and the button applies.
    static_cast<TVideoItemPhoto *>(ItemAt(p, 1))->PhotoSize = {1440, 1080};
    EXPECT_TRUE(stretch());
    EXPECT_EQ(ToolButtonsState(p.TimeLine, 0, {16, 9}, {}).LastTp, 1);
    // A picture with a motion fills the frame anyway.
    ItemAt(p, 1)->PanZoomInfo.Apply = true;
    EXPECT_FALSE(stretch());
}

TEST(ToolButtonsTest, ATrackBalloonShowsItsTitleOrFileNameOverItsCutLength)
{
    TTrackList row;
    // The length shown is that of the cut: 66250 - 1000 = 65250 ms, which is 00:01:05.250. The
    // quotes in the title must come through unchanged.
    AddTrack(row, 0, 1000, 66250)->Title = QStringLiteral("Лето \"2024\"");
    // This track has no title, so the file name is shown, without its folder. Its start at 70000
    // plays no part in the length.
    AddTrack(row, 70000, 0, 500);
    EXPECT_EQ(TrackHintText(row, 0), QStringLiteral("  Лето \"2024\"  \r\n  00:01:05.250  "));
    EXPECT_EQ(TrackHintText(row, 1), QStringLiteral("  song.mp3  \r\n  00:00:00.500  "));
    // An index past the end and a negative one both give an empty text.
    EXPECT_EQ(TrackHintText(row, 2), QString());
    EXPECT_EQ(TrackHintText(row, -1), QString());
}

TEST(DivideClipTest, StillClipsSplitStrictlyInsideAndTheFirstPartLosesTheTransition)
{
    struct TCase {
        // The cursor's place inside the clip in milliseconds. With a clip of 4000, both 0 and 4000
        // would leave an empty part and are refused, while 1 is already enough.
        int64_t P;
        bool Divided;
    };
    for (const TCase c :
         {TCase{0, false}, TCase{1, true}, TCase{2500, true}, TCase{4000, false}, TCase{-5, false}}) {
        SCOPED_TRACE(c.P);
        TProject p;
        p.AddPhoto(4000);
        p.AddPhoto(4000);
        ItemAt(p, 0)->Transition.Duration = 1000;
        // The transition is written to the item and to the slide, because the split has to clear
        // it on both.
        SlideAt(p, 0)->SetEffectDuration(1000);
        ItemAt(p, 0)->PanZoomInfo.Apply = true;
        ItemAt(p, 0)->PanZoomInfo.RectBgn = {0.1f, 0.1f, 0.1f, 0.5f};
        ItemAt(p, 0)->PanZoomInfo.RectEnd = {0.5f, 0.5f, 0.5f, 0.9f};
        SlideAt(p, 0)->VolumeMapControl()->AddDefPoint(300);
        ASSERT_EQ(DivideClip(p.Doc, 0, c.P), c.Divided);
        // A refused split must leave the list at its two clips, and an accepted one adds exactly
        // one.
        ASSERT_EQ(p.TimeLine.FrameList()->Count(), c.Divided ? 3 : 2);
        if (!c.Divided)
            continue;
        EXPECT_EQ(ItemAt(p, 0)->Duration, c.P);
        // The two parts together are as long as the clip was, so nothing is lost at the cut.
        EXPECT_EQ(ItemAt(p, 1)->Duration, 4000 - c.P);
        EXPECT_EQ(ItemAt(p, 0)->Transition.Duration, 0);
        EXPECT_EQ(SlideAt(p, 0)->EffectDuration(), 0);
        // The second part keeps the transition, capped by its new neighbours.
        if (c.P == 2500) {
            // The second part is 4000 - 2500 = 1500 ms long, and half of that is 750, less than
            // the 1000 the transition had.
            EXPECT_EQ(ItemAt(p, 1)->Transition.Duration, 750);
        }
        EXPECT_EQ(SlideAt(p, 1)->Duration(), 4000 - c.P);
        EXPECT_TRUE(SlideAt(p, 1)->CutIconVisible());
        // The volume point set at 300 before the split is matched by one point on the second part,
        // so its volume map is not left empty.
        EXPECT_EQ(SlideAt(p, 1)->VolumeMapControl()->Count(), 1);
        // The rectangle at the cursor has no width: the second part stays at the old end.
        EXPECT_FLOAT_EQ(ItemAt(p, 1)->PanZoomInfo.RectBgn.Left, 0.5f);
        EXPECT_FLOAT_EQ(ItemAt(p, 1)->PanZoomInfo.RectEnd.Bottom, 0.9f);
    }
}

// The second part's transition, cut to half of it, moves the linked rows from the middle of the
// transition at the film's end, not from near its start.
TEST(DivideClipTest, ALastClipsSecondPartLimitsItsTransitionWithoutMovingTheLayersBefore)
{
    TProject p;
    p.AddPhoto(4000);
    p.AddPhoto(1500);
    ItemAt(p, 1)->Transition.Duration = 750;
    SlideAt(p, 1)->SetEffectDuration(750);
    InitTimesOffset(p.Doc);
    auto *layer = new TLayerTrack(p.TimeLine.LayersList());
    // The layer lies wholly over the first photo, well before the clip that is split, so neither
    // of its ends has a reason to move.
    layer->CutBegin = 1000;
    layer->CutEnd = 3000;
    p.TimeLine.LayersList()->AddLayer(layer, true);
    ASSERT_TRUE(DivideClip(p.Doc, 1, 750));
    // Splitting 1500 ms at 750 leaves a second part of 750 ms, and half of that is 375.
    EXPECT_EQ(ItemAt(p, 2)->Transition.Duration, 375);
    EXPECT_EQ(layer->CutBegin, 1000);
    EXPECT_EQ(layer->CutEnd, 3000);
}

TEST(DivideClipTest, AVideoClipSplitsOnItsSourceTimeLine)
{
    TProject p;
    AddVideo(p, 4000);
    // The cursor is given in the file's own time. The cut runs from 500 to 4500, so these two
    // values are its edges and would leave an empty part.
    EXPECT_FALSE(DivideClip(p.Doc, 0, 500));
    EXPECT_FALSE(DivideClip(p.Doc, 0, 4500));
    // 1700 in the file is 1200 ms into the clip, so the parts are 1200 and 2800 ms long and still
    // add up to 4000.
    ASSERT_TRUE(DivideClip(p.Doc, 0, 1700));
    const auto *first = static_cast<TVideoItemFile *>(ItemAt(p, 0));
    const auto *second = static_cast<TVideoItemFile *>(ItemAt(p, 1));
    EXPECT_EQ(first->CutBegin, 500);
    EXPECT_EQ(first->CutEnd, 1700);
    EXPECT_EQ(second->CutBegin, 1700);
    EXPECT_EQ(second->CutEnd, 4500);
    // The second part is a new cut of the same file, so the file's duration stays whole.
    EXPECT_EQ(second->FileDuration(), 10000000);
    EXPECT_EQ(SlideAt(p, 1)->CutLeft(), 1700);
    EXPECT_EQ(SlideAt(p, 0)->Duration() + SlideAt(p, 1)->Duration(), 4000);
    // The second part begins where the first ends, 1200 ms into the film, written in microseconds.
    EXPECT_EQ(second->time_offset_us, 1200000);
}

TEST(DivideClipTest, ATrackSplitsAtTheCursorOnItsOwnSpeedAndTheFadeOutMoves)
{
    TTrackList row;
    TMusicTrack *track = AddTrack(row, 2000, 100, 10100);
    // Each fade has a length of its own, so the checks below can tell which one went where.
    track->FaderIn = 700;
    track->FaderOut = 900;
    track->SetSpeed(2.0f);
    track->SetSelect(true);
    // 10000 ms of the file at double speed take 5000 ms on the row, so the track runs from 2000 to
    // 7000. Both ends are refused as places to split.
    EXPECT_FALSE(DivideTrack(row, 0, 2000));
    EXPECT_FALSE(DivideTrack(row, 0, 7000));
    ASSERT_TRUE(DivideTrack(row, 0, 3000));
    ASSERT_EQ(row.Count(), 2);
    const TMusicTrack *rest = row.GetTrack(1);
    EXPECT_EQ(rest->TimeStart(), 3000);
    // The cursor is 1000 ms behind the track's start. At double speed that is 2000 ms of the file,
    // so the cut falls at 100 + 2000 = 2100.
    EXPECT_EQ(rest->CutBegin, 2100);
    EXPECT_EQ(rest->CutEnd, 10100);
    EXPECT_EQ(track->CutEnd, 2100);
    // The inner ends get no fade, or the sound would dip at the split: the first piece keeps the
    // fade in and the rest takes the fade out.
    EXPECT_EQ(track->FaderIn, 700);
    EXPECT_EQ(track->FaderOut, 0);
    EXPECT_EQ(rest->FaderIn, 0);
    EXPECT_EQ(rest->FaderOut, 900);
    // The selection stays as it was: the piece split off the last track is added unselected.
    EXPECT_FALSE(rest->Select());
    EXPECT_TRUE(track->Select());
}

TEST(TrimClipTest, TracksTakeTheDialogsCutAndAGrownVoicePushesTheOnesBehind)
{
    // The same values rewrite the track but report no change.
    TTrackList music;
    TMusicTrack *song = AddTrack(music, 0, 0, 5000);
    // The dialog's cut comes in microseconds, so 5000000 is the track's present end of 5000 ms.
    EXPECT_FALSE(TrimTrack(music, 0, false, 0, 5000000));
    // The last track grows with nothing to move.
    EXPECT_TRUE(TrimTrack(music, 0, false, 0, 8000000));
    EXPECT_EQ(song->CutEnd, 8000);
    EXPECT_EQ(song->Level(), 0);
    // An answer past the file's end is clamped to it; an empty cut is refused.
    EXPECT_TRUE(TrimTrack(music, 0, false, 0, 900000000));
    // The answer of 900000 ms is cut back to the 600000 ms of the file.
    EXPECT_EQ(song->CutEnd, 600000);
    EXPECT_FALSE(TrimTrack(music, 0, false, 3000000, 3000000));

    TTrackList voice;
    TMusicTrack *first = AddTrack(voice, 0, 0, 4000);
    TMusicTrack *second = AddTrack(voice, 4000, 0, 2000);
    TMusicTrack *third = AddTrack(voice, 9000, 0, 2000);
    // The voice grows from 4000 to 7000, and both tracks behind it move by the same 3000. The
    // third would not have been touched even at its old place, 9000, but it moves too, so the gap
    // before it keeps its length.
    ASSERT_TRUE(TrimTrack(voice, 0, true, 0, 7000000));
    EXPECT_EQ(first->CutEnd, 7000);
    EXPECT_EQ(second->TimeStart(), 7000);
    EXPECT_EQ(third->TimeStart(), 12000);

    // A grown music track lifts the one it covers instead of moving it.
    TTrackList row;
    TMusicTrack *a = AddTrack(row, 0, 0, 4000);
    TMusicTrack *b = AddTrack(row, 4000, 0, 2000);
    // The first track now ends at 5000 and covers the start of the second at 4000. Music may lie
    // on several levels, so the second keeps its time and goes one level up.
    ASSERT_TRUE(TrimTrack(row, 0, false, 0, 5000000));
    EXPECT_EQ(b->TimeStart(), 4000);
    EXPECT_EQ(b->Level(), a->Level() + 1);
}

TEST(TrimClipTest, AVideoClipsNewEdgesMoveOrCloseTheLinkedRows)
{
    // The end moved out by 2000 ms: the linked music behind the old end moves with it.
    TProject p;
    AddVideo(p, 4000);
    p.AddPhoto(3000);
    InitTimesOffset(p.Doc);
    // Links the music row to the clips, so that the tracks are expected to follow the change.
    p.Doc.Links.Musics = true;
    // One track lies inside the old clip and the other behind its old end at 4000, so just the
    // second has to move.
    TMusicTrack *before = AddTrack(*p.TimeLine.TrackList(), 1000, 0, 1000);
    TMusicTrack *after = AddTrack(*p.TimeLine.TrackList(), 4500, 0, 1000);
    int64_t cursor = 3000;
    // The cut grows from 4000 to 6000 ms. The added 2000 takes the later track from 4500 to 6500
    // and the photo behind the clip to 6000 ms, written as 6000000 microseconds.
    ASSERT_TRUE(TrimVideoClip(p.Doc, 0, 500000, 6500000, cursor));
    EXPECT_EQ(before->TimeStart(), 1000);
    EXPECT_EQ(after->TimeStart(), 6500);
    EXPECT_EQ(SlideAt(p, 0)->Duration(), 6000);
    EXPECT_EQ(ItemAt(p, 1)->time_offset_us, 6000000);

    // The begin moved in by 1500 ms: text layers inside the cut go, later ones come 1500 ms closer.
    TProject q;
    AddVideo(q, 4000);
    TLayerTrack *inside = AddTextLayer(q, 200, 800);
    TLayerTrack *later = AddTextLayer(q, 2500, 3000);
    cursor = 3000;
    // The cut's begin goes from 500 to 2000, which takes 1500 ms off the front of the film. The
    // layer from 200 to 800 lies in that stretch and goes, and the one at 2500 comes to 1000.
    ASSERT_TRUE(TrimVideoClip(q.Doc, 0, 2000000, 4500000, cursor));
    // The old pointer serves only as a key for the search. It must not be followed any more once
    // the layer has left the list.
    EXPECT_EQ(q.TimeLine.LayersList()->IndexOf(inside), -1);
    EXPECT_EQ(later->CutBegin, 1000);
    EXPECT_EQ(static_cast<TVideoItemFile *>(ItemAt(q, 0))->CutBegin, 2000);
    // The cursor is passed by reference and moves with the film: 3000 - 1500 = 1500.
    EXPECT_EQ(cursor, 1500);

    // No change and an empty cut are refused.
    EXPECT_FALSE(TrimVideoClip(q.Doc, 0, 2000000, 4500000, cursor));
    EXPECT_FALSE(TrimVideoClip(q.Doc, 0, 3000000, 3000000, cursor));
}

TEST(TrimClipTest, APhotosLengthAppliesToEveryPhotoAndNoOtherKind)
{
    TProject p;
    p.AddPhoto(5000);
    AddVideo(p, 4000);
    p.AddPhoto(6000);
    p.AddPhoto(3000);
    InitTimesOffset(p.Doc);
    // The last argument spreads the length to the other photos. The video between them keeps its
    // 4000 ms, and the last photo already has 3000.
    ASSERT_TRUE(TrimStillClip(p.Doc, 0, 3000, true));
    EXPECT_EQ(ItemAt(p, 0)->Duration, 3000);
    EXPECT_EQ(ItemAt(p, 2)->Duration, 3000);
    EXPECT_EQ(ItemAt(p, 3)->Duration, 3000);
    EXPECT_EQ(SlideAt(p, 2)->Duration(), 3000);
    EXPECT_EQ(static_cast<TVideoItemFile *>(ItemAt(p, 1))->GetCutDuration(), 4000);
    // Every photo has the length by now, so the same call has nothing to change and returns false.
    // A length of 0 is refused.
    EXPECT_FALSE(TrimStillClip(p.Doc, 0, 3000, true));
    EXPECT_FALSE(TrimStillClip(p.Doc, 0, 0, false));
}

TEST(DivideClipTest, AVideoLayersFirstPartKeepsTheEntryAnimationAndTheSecondTakesTheExit)
{
    // The split fills a second track that is already there and does not make one, so both are put
    // on the row first.
    TlayersList row;
    auto *track = new TVideoLayerTrack(&row);
    auto *rest = new TVideoLayerTrack(&row);
    row.AddLayer(track, true);
    row.AddLayer(rest, true);
    // Gives each track a record at index 0 to hold its animations. No layer object stands behind
    // it, as the split is checked on the records alone.
    track->AddVyqLayer(1, nullptr);
    rest->AddVyqLayer(2, nullptr);
    track->CutBegin = 1000;
    track->CutEnd = 9000;
    track->SetLevel(2);
    track->Title = QStringLiteral("Море\nи горы");
    track->VideoFileName = QStringLiteral("/video/sea.mp4");
    track->Mute = true;
    track->SetSpeed(2.0f);
    // A reference to the first track's record, not a copy, so the checks after the split see what
    // was changed in it.
    TVyqRec &in = *track->GetVyqRecFromIndex(0);
    in.AnimationIn.Include(atArrival);
    in.AnimationOut.Include(atDeparture);
    in.AnimTimeOut = 1500;
    // A layer's cut is its place on the timeline, so 4000 becomes the shared edge as it is. The
    // double speed does not enter into it, unlike with a music track.
    SplitLayerTrack(*track, *rest, 4000);
    EXPECT_EQ(track->CutEnd, 4000);
    EXPECT_EQ(rest->CutBegin, 4000);
    EXPECT_EQ(rest->CutEnd, 9000);
    EXPECT_EQ(rest->Level(), 2);
    EXPECT_EQ(rest->Title, track->Title);
    EXPECT_EQ(rest->VideoFileName, track->VideoFileName);
    EXPECT_TRUE(rest->Mute);
    EXPECT_FLOAT_EQ(rest->Speed(), 2.0f);
    const TVyqRec &out = *rest->GetVyqRecFromIndex(0);
    // Each part keeps the animation of its outer end. At the shared edge there is none, so the
    // layer does not leave and come back in the middle; the exit's time of 1500 goes along with
    // the exit.
    EXPECT_FALSE(in.AnimationIn.Empty());
    EXPECT_TRUE(in.AnimationOut.Empty());
    EXPECT_TRUE(out.AnimationIn.Empty());
    EXPECT_FALSE(out.AnimationOut.Empty());
    EXPECT_EQ(out.AnimTimeOut, 1500);
}

TEST(ItemRefreshTest, TheColourFilterAndTheCutIconFollowTheClip)
{
    struct TCase {
        int32_t Brightness, Contrast, Saturation, Hue;
        const char *Text;
    };
    // Contrast 20 becomes 1.2 and saturation 50 becomes 1.50, both counted from 1. Brightness -25
    // is divided by ten to -2.50, and hue 100 gives 3.14. The numbers after eq have no padding
    // zeros, while those after hue have two decimals.
    const TCase cases[] = {
        {0, 0, 0, 0, "eq=1:0:1, hue=b=0.00:s=1.00:H=0.00"},
        {0, 20, 0, 0, "eq=1.2:0:1, hue=b=0.00:s=1.00:H=0.00"},
        {0, 0, 0, 100, "eq=1:0:1, hue=b=0.00:s=1.00:H=3.14"},
        {-25, 0, 50, 0, "eq=1:0:1, hue=b=-2.50:s=1.50:H=0.00"},
    };
    // A locale that writes decimal commas changes nothing.
    const QLocale old;
    // Qt and the C library keep separate locales, so both are switched to cover either way of
    // writing the numbers.
    QLocale::setDefault(QLocale(QLocale::German));
    const char *oldNumeric = setlocale(LC_NUMERIC, nullptr);
    // The text is copied because a later setlocale call may overwrite the buffer the pointer leads
    // to.
    const std::string keep = oldNumeric ? oldNumeric : "C";
    // Where this locale is not installed the call returns null and changes nothing, and the check
    // then rests on the Qt locale alone.
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const TCase &c : cases) {
        TUpdateVideo values;
        values.Brightness = c.Brightness;
        values.Contrast = c.Contrast;
        values.Saturation = c.Saturation;
        values.Hue = c.Hue;
        EXPECT_EQ(ItemRefreshFilterText(values), QString::fromLatin1(c.Text));
    }
    // Both locales belong to the whole process and would carry over into later tests. The loop
    // uses EXPECT and not ASSERT, so a failed case still gets here.
    setlocale(LC_NUMERIC, keep.c_str());
    QLocale::setDefault(old);

    // The cut is in milliseconds and the file's length in microseconds. A cut from 0 to 4000
    // covers all of 4000000 and shows no icon; one millisecond off either end is enough to show
    // it.
    EXPECT_FALSE(ItemCutIconShown(0, 4000, 4000000));
    EXPECT_TRUE(ItemCutIconShown(0, 3999, 4000000));
    EXPECT_TRUE(ItemCutIconShown(1, 4000, 4000000));
}
