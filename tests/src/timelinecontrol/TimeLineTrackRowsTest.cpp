// The music and voice rows: layout, hit zones, levels, and their gestures driven by the mouse.
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "tests/src/timelinecontrol/TimeLineControlFixture.h"

#include <array>
#include <string>
#include <vector>

namespace
{

// Puts tracks straight into the model's music and voice lists and checks what the two rows make of
// them: rectangles, volume markers, hit zones, levels and the outcome of mouse gestures. Add lays
// the rows out again after each insertion, Entry looks up the bar of a track, and Drag or
// DoubleClick send events at pixels taken from that bar. The handlers set in SetUp write to Log,
// which tells an edit from a gesture that changes nothing. Unless a test sets another scale, x is
// 90 px of left panel plus a tenth of the milliseconds, so 5000 ms lies at 590.
struct TTrackRows : TControlFixture {
    void SetUp() override
    {
        TControlFixture::SetUp();
        C->SetBounds(0, 0, 1090, 700);
        // 1 ms is 0.1 px, so times in tens of ms land on whole pixels.
        B().SetScale(50);
        C->Resize();
        C->OnBeforeChangeTracks = [this](TObject *) { Log.push_back("before"); };
        C->OnChangeTracks = [this](TObject *) { Log.push_back("changed"); };
    }
    TTrackList &Music() { return *C->Model()->TrackList(); }
    TTrackList &Voice() { return *C->Model()->RecordsTrackList(); }
    // The two sound rows, each with its list.
    struct TRow {
        const char *Name;
        TTrackList *Tracks;
        TTimeLineLayerTracks *Layer;
    };
    // The pointers are borrowed from the model and the rows and fetched anew on each call. Tests
    // that loop over both rows must leave a list empty before going on to the next.
    std::array<TRow, 2> Rows()
    {
        return {{{"music", &Music(), B().LayerMusic.get()}, {"voice", &Voice(), B().LayerRecords.get()}}};
    }
    // Start is in timeline milliseconds, while CutBegin and CutEnd are positions inside a sound
    // file of length Duration. At normal speed the bar is CutEnd - CutBegin long.
    TMusicTrack *Add(TTrackList &List, int64_t Start, int64_t CutBegin, int64_t CutEnd, int32_t Level = 0,
                     int64_t Duration = 100000)
    {
        auto *t = new TMusicTrack(&List);
        t->SetTimeStart(Start);
        t->CutBegin = CutBegin;
        t->CutEnd = CutEnd;
        t->Duration = Duration;
        t->SetLevel(Level);
        int32_t overlay = -1;
        // The start, cut and level have to be set before this call, because the list checks the
        // new track against those it already holds and may give it another level.
        List.AddTrack(t, true, overlay);
        // Cleared so that a selection seen later in a test comes from the test's own gesture.
        t->SetSelect(false);
        // Without this layout Entry would not find the new track.
        C->Resize();
        return t;
    }
    // The result refers into VisibleTracks, so copy what you need before anything lays the row out
    // again. Index is a position in the list at the time of the layout, which means a lookup after
    // an unlaid edit can match the wrong entry.
    const TTrackDrawInfo &Entry(const TTimeLineLayerTracks &Row, const TMusicTrack *T)
    {
        for (const TTrackDrawInfo &e : Row.VisibleTracks)
            if (Row.FTracks->GetTrack(e.Index) == T)
                return e;
        // A miss marks the test as failed but still returns an empty entry, so the caller runs on
        // with a zero or default rectangle instead of a dangling reference.
        ADD_FAILURE() << "track not laid out";
        static const TTrackDrawInfo none;
        return none;
    }
    // The bar keeps the offset at which it was grabbed, so the distance that counts is To minus
    // From: from Left + 2 to Left + 602 is 600 px, or 6000 ms. The middle move bends the path by 5
    // px vertically, and the last move reaches To before the button is released.
    void Drag(TPoint From, TPoint To)
    {
        Send(QEvent::MouseButtonPress, From.X, From.Y);
        Send(QEvent::MouseMove, (From.X + To.X) / 2, (From.Y + To.Y) / 2 + 5);
        Send(QEvent::MouseMove, To.X, To.Y);
        Send(QEvent::MouseButtonRelease, To.X, To.Y);
    }
    // Sends the whole sequence Qt delivers for a double click: press, release, double click,
    // release. The row therefore handles a plain click at the same place first.
    void DoubleClick(int32_t X, int32_t Y)
    {
        Send(QEvent::MouseButtonPress, X, Y);
        Send(QEvent::MouseButtonRelease, X, Y);
        const QPointF local(X, Y);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, local, C->Widget()->mapToGlobal(local), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(C->Widget(), &dbl);
        Send(QEvent::MouseButtonRelease, X, Y);
    }
    std::vector<std::string> Log;
};

TEST_F(TTrackRows, LayoutOfLevelsBarsAndMarkers)
{
    TTimeLineLayerTracks &music = *B().LayerMusic, &voice = *B().LayerRecords;
    TMusicTrack *a = Add(Music(), 0, 0, 1000, 2);
    TMusicTrack *v = Add(Voice(), 0, 0, 1000);
    v->VolumeMapControl()->AddPoint(TVolumePoint{0, 100}, true);
    v->VolumeMapControl()->AddPoint(TVolumePoint{1000, 0}, true);
    // The skin's bars are 36 pixels high: 2 pixels of inset on each side.
    music.SetTop(300);
    music.UpdateVisibleTracks();
    // Levels are 40 px apart and grow downwards: 300 + 2 * 40 + 2 of inset gives 382, and 36 px of
    // bar end at 418.
    EXPECT_EQ(Entry(music, a).Rect.Top, 382);
    EXPECT_EQ(Entry(music, a).Rect.Bottom, 418);
    voice.SetTop(400);
    voice.UpdateVisibleTracks();
    const TTrackDrawInfo &ve = Entry(voice, v);
    EXPECT_EQ(ve.Rect.Top, 402);
    EXPECT_EQ(ve.Rect.Bottom, 438);
    ASSERT_EQ(ve.SoundMarkers.size(), 2u);
    // A volume of 100 % lies 31 px above the bar's bottom and 0 % lies 3 px above it, which leaves
    // 28 px for the full range.
    EXPECT_EQ(ve.SoundMarkers[0].P.Y, 407);
    EXPECT_EQ(ve.SoundMarkers[1].P.Y, 435);

    B().SetScale(1);
    C->Resize();
    TMusicTrack *b = Add(Music(), 10000, 0, 5000);
    // At scale 1 a second is 2 px wide: 90 + 20 gives 110, and the 5 s of sound add 10 px.
    EXPECT_EQ(Entry(music, b).Rect.Left, 110);
    EXPECT_EQ(Entry(music, b).Rect.Right, 120);
}

TEST_F(TTrackRows, EnvelopeIsCutAtTheBarsLeftEdge)
{
    // Bar from x 100 to 200 for the cut 1000 .. 2000; points at 500 and 1500 ms lie at x 50 and 150.
    TMusicTrack *t = Add(Music(), 100, 1000, 2000);
    t->VolumeMapControl()->AddPoint(TVolumePoint{500, 0}, true);
    t->VolumeMapControl()->AddPoint(TVolumePoint{1500, 100}, true);
    C->Resize();
    const TTrackDrawInfo &e = Entry(*B().LayerMusic, t);
    ASSERT_EQ(e.Rect.Left, 100);
    const int32_t b = e.Rect.Bottom;
    ASSERT_EQ(e.SoundMarkers.size(), 2u);
    // The cut starts at 1000 ms, midway between 0 % at 500 and 100 % at 1500, so the line enters
    // the bar at 50 %: 3 + 14 px above the bottom.
    EXPECT_EQ(e.SoundMarkers[0].P, (TPoint{100, b - 17})); // half way along the segment
    EXPECT_EQ(e.SoundMarkers[1].P, (TPoint{150, b - 31}));
    // With the second point gone there is no slope left to cut, and the remaining 0 % point
    // outside the bar sets the level at its left edge.
    t->VolumeMapControl()->DelPoint(1);
    C->Resize();
    EXPECT_EQ(Entry(*B().LayerMusic, t).SoundMarkers.at(0).P, (TPoint{100, b - 3}));
}

TEST_F(TTrackRows, TrimZonesNarrowWithTheBar)
{
    struct TCase {
        int64_t Cut;
        int32_t Zone;
    };
    // The cuts give bars of 24, 23 and 2 px. The zone drops from 9 to 4 px between the first two,
    // and shrinks to a single pixel at each end for the last.
    for (const TCase k : {TCase{240, 9}, TCase{230, 4}, TCase{20, 1}}) {
        SCOPED_TRACE(k.Cut);
        Music().Clear();
        TMusicTrack *t = Add(Music(), 1000, 0, k.Cut);
        const TRect r = Entry(*B().LayerMusic, t).Rect;
        ASSERT_EQ(r.Width(), k.Cut / 10);
        const int32_t y = (r.Top + r.Bottom) / 2;
        EXPECT_TRUE(B().LayerMusic->HitTestInfoAtPos(r.Left + k.Zone - 1, y).IsLeftCut);
        const THitTestInfoTrack h = B().LayerMusic->HitTestInfoAtPos(r.Left + k.Zone, y);
        EXPECT_FALSE(h.IsLeftCut);
        // In a bar of 2 px the pixel after the left zone is already the right zone, so no pixel is
        // left to grab the track by.
        EXPECT_FALSE(h.IsTrack && r.Width() <= 2);
        EXPECT_TRUE(B().LayerMusic->HitTestInfoAtPos(r.Right - k.Zone, y).IsRigthCut);
    }
}

TEST_F(TTrackRows, LevelOperations)
{
    TTimeLineLayerTracks &music = *B().LayerMusic;
    TMusicTrack *l0 = Add(Music(), 0, 0, 1000, 0);
    TMusicTrack *l2 = Add(Music(), 2000, 0, 1000, 2);
    TMusicTrack *l3 = Add(Music(), 4000, 0, 1000, 3);
    // The flag makes the call spare a level that still holds a track, so nothing moves here.
    music.TracksDelLevel(3, true); // level 3 is in use
    EXPECT_EQ(l3->Level(), 3);
    // Just the track on level 2 goes up. The one already on level 3 stays, and the two share that
    // level at 2000 to 3000 and 4000 to 5000 ms.
    music.TracksIncLevel(2, true, -1);
    EXPECT_EQ(l2->Level(), 3);
    EXPECT_EQ(l3->Level(), 3);
    EXPECT_EQ(l0->Level(), 0);
    // Without the flag an occupied level is removed as well: its own track stays at 0, the tracks
    // above drop from 3 to 2, and levels 0 to 2 make a row 3 * 40 px high.
    music.TracksDelLevel(0, false);
    EXPECT_EQ(l0->Level(), 0);
    EXPECT_EQ(l2->Level(), 2);
    EXPECT_EQ(l3->Level(), 2);
    EXPECT_EQ(music.Height(), 120);
}

TEST_F(TTrackRows, CalcTrackLevelLiftsWhatAGrownTrackMeets)
{
    TTimeLineLayerTracks &music = *B().LayerMusic;
    TMusicTrack *a = Add(Music(), 0, 0, 1000);
    TMusicTrack *b = Add(Music(), 2000, 0, 1000);
    // A right trim that runs into the next track lifts that track.
    const TRect r = Entry(music, a).Rect;
    // CalcTrackLevel decides which track gives way by the last hit test, so a click on the right
    // edge has to come first to make the growth count as a right trim.
    Send(QEvent::MouseButtonPress, r.Right - 2, (r.Top + r.Bottom) / 2);
    Send(QEvent::MouseButtonRelease, r.Right - 2, (r.Top + r.Bottom) / 2);
    ASSERT_TRUE(music.LastHitTestInfo().IsRigthCut);
    // The track now covers 0 to 2500 ms and runs into the one at 2000.
    a->CutEnd = 2500;
    music.CalcTrackLevel(a);
    EXPECT_EQ(a->Level(), 0);
    EXPECT_EQ(b->Level(), 1);
    EXPECT_EQ(music.Height(), 80);
    // Grown otherwise, the track rises onto a level opened for it above the one it meets.
    music.ResetLastHitTestInfo();
    TMusicTrack *c = Add(Music(), 6000, 0, 1000);
    // Now at 2200 to 3200 ms it meets the long track on level 0, so it takes level 1 and the track
    // that was there goes on to level 2.
    c->SetTimeStart(2200);
    music.CalcTrackLevel(c);
    EXPECT_EQ(c->Level(), 1);
    EXPECT_EQ(b->Level(), 2);
    EXPECT_EQ(music.Height(), 120);
}

TEST_F(TTrackRows, HugeLevelsTimesAndZeroSpeedAreHarmless)
{
    // At 0.1 px a millisecond this start is 1e14 px away, far past what 32-bit coordinates hold.
    TMusicTrack *a = Add(Music(), 1000000000000000, 0, 1000000000000000, 1000000);
    TMusicTrack *b = Add(Music(), 0, 500, 100, 0); // negative cut: no entry
    TMusicTrack *z = Add(Music(), 0, 0, 1000, 3);
    // A speed of zero would make the length on the timeline a division by zero, so it is read back
    // as normal speed.
    z->SetSpeed(0.0f);
    C->Resize();
    EXPECT_EQ(z->Speed(), 1.0f);
    EXPECT_GE(B().LayerMusic->Height(), 40);
    for (const TTrackDrawInfo &e : B().LayerMusic->VisibleTracks)
        EXPECT_NE(B().LayerMusic->FTracks->GetTrack(e.Index), b);
    (void)a;
    // There is nothing to compare here: the paint has to get through the same extreme tracks that
    // the layout did.
    C->PaintBuffer();
}

// The window grows the timeline from inside the rows' layout when a new level of the music row needs
// the room (its scroll report): the grown height is laid out and drawn, the new level with it, both
// when the level comes with a resize and when it is found at the next paint.
TEST_F(TTrackRows, AHeightGivenWhileTheRowsAreLaidOutIsLaidOutAndDrawn)
{
    for (const bool atPaint : {false, true}) {
        SCOPED_TRACE(atPaint ? "laid out at the paint" : "laid out by a resize");
        Music().Clear(false, false);
        // The handler of the previous pass has to go first, or it could grow the control again as
        // soon as it is shrunk to 250.
        C->FVertScrollBarOnChangeEvent = nullptr;
        C->SetBounds(0, 0, 1090, 250);
        Add(Music(), 0, 0, 12000);
        C->PaintBuffer();
        C->FVertScrollBarOnChangeEvent = [this](TObject *) {
            // What the rows need at their least, as the window reckons it.
            const int32_t wanted = (B().LayerMusic->GetMaxLevel() + 1) * 40 + 40 + 35 + 74 +
                                   B().LayerSlides->Height() + B().LayerTime->Height() + 59;
            // The test on the height ends the nesting: once the control is tall enough, a report
            // raised from within SetBounds changes nothing more.
            if (C->Height() < wanted)
                C->SetBounds(0, 0, 1090, wanted);
        };
        auto *t = new TMusicTrack(&Music());
        t->SetTimeStart(3000);
        t->CutEnd = t->Duration = 3000;
        int32_t overlay = -1;
        Music().AddTrack(t, true, overlay);
        // The track covers 3000 to 6000 ms, inside the first one's 0 to 12000, so the list itself
        // puts it on level 1 and the row needs another 40 px.
        ASSERT_EQ(t->Level(), 1);
        if (!atPaint)
            C->Resize();
        C->PaintBuffer();
        ASSERT_GT(C->Height(), 250);
        EXPECT_EQ(C->TimeLineBuffer().Height(), C->Height());
        EXPECT_EQ(B().LayerScroll->Top(), C->Height() - B().LayerScroll->Height());
        const TRect bar = Entry(*B().LayerMusic, t).Rect;
        // Checked before the pixel loop so that the loop does not read below the buffer.
        ASSERT_LE(bar.Bottom, C->TimeLineBuffer().Height());
        int32_t drawn = 0;
        for (int32_t y = bar.Top + 4; y < bar.Bottom - 4; ++y)
            for (int32_t x = bar.Left + 4; x < bar.Right - 4; ++x)
                drawn += C->TimeLineBuffer().Pixel(x, y) != B().LayerMusic->ColorBg;
        // More than half of the bar's inside must differ from the background, which a bar that was
        // laid out but not painted would fail.
        EXPECT_GT(drawn, (bar.Width() - 8) * (bar.Height() - 8) / 2);
    }
}
using TTrackGestures = TTrackRows;

// The drag asks for 6000 ms but CutBegin stops at 6700, leaving 300 ms of sound. The start moves
// by the same 4700 ms, from 3000 to 7700, so the right end stays put. On the way back the file's
// start allows 6700 of the 8000 ms asked for.
TEST_F(TTrackGestures, MusicLeftTrimStopsAtTheMinimumCutAndAtTheFilesStart)
{
    TMusicTrack *t = Add(Music(), 3000, 2000, 7000);
    const TRect r = Entry(*B().LayerMusic, t).Rect;
    const int32_t y = (r.Top + r.Bottom) / 2;
    Drag(TPoint{r.Left + 2, y}, TPoint{r.Left + 602, y});
    EXPECT_EQ(t->CutBegin, 6700);
    EXPECT_EQ(t->TimeStart(), 7700);
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "changed"}));
    Log.clear();
    const TRect r2 = Entry(*B().LayerMusic, t).Rect;
    Drag(TPoint{r2.Left + 2, y}, TPoint{r2.Left - 798, y});
    EXPECT_EQ(t->CutBegin, 0);
    EXPECT_EQ(t->TimeStart(), 1000);
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "changed"}));
}

// The drag would take the start to 980 ms, over the voice before it. It stops at that voice's end,
// 2000, and the 2000 ms gained come off CutBegin.
TEST_F(TTrackGestures, VoiceLeftTrimStopsAtTheSilenceBeforeIt)
{
    Add(Voice(), 0, 0, 2000);
    TMusicTrack *t = Add(Voice(), 4000, 5000, 8000);
    const TRect r = Entry(*B().LayerRecords, t).Rect;
    const int32_t y = (r.Top + r.Bottom) / 2;
    Drag(TPoint{r.Left + 2, y}, TPoint{r.Left - 300, y});
    EXPECT_EQ(t->CutBegin, 3000);
    EXPECT_EQ(t->TimeStart(), 2000);
}

TEST_F(TTrackGestures, SnappedTrimOfAFastTrackLandsOnTheBorder)
{
    AddClips({4000}, 0); // the clip ends at 4000 ms, x 490
    TMusicTrack *t = Add(Music(), 5000, 4000, 8000);
    t->SetSpeed(2.0f);
    C->Resize();
    const TRect r = Entry(*B().LayerMusic, t).Rect;
    ASSERT_EQ(r.Left, 590);
    const int32_t y = (r.Top + r.Bottom) / 2;
    // The pointer moves 97 px to the left, which is 4030 ms, and the clip's end at 4000 draws the
    // edge to it.
    Drag(TPoint{r.Left + 2, y}, TPoint{495, y});
    EXPECT_EQ(t->TimeStart(), 4000);
    // The edge moved 1000 ms on the timeline, which at double speed uncovers 2000 ms of the file.
    EXPECT_EQ(t->CutBegin, 2000);
}

TEST_F(TTrackGestures, PointDraggedUpGainsFiftyPercent)
{
    TMusicTrack *t = Add(Music(), 1000, 0, 4000);
    t->VolumeMapControl()->AddPoint(TVolumePoint{2000, 20}, true);
    C->Resize();
    const TPoint p = Entry(*B().LayerMusic, t).SoundMarkers.at(0).P;
    Send(QEvent::MouseButtonPress, p.X, p.Y);
    // 14 of the 28 px between 0 % and 100 % are 50 %, added to the 20 % the point had.
    Send(QEvent::MouseMove, p.X, p.Y - 14);
    Send(QEvent::MouseButtonRelease, p.X, p.Y - 14);
    EXPECT_EQ(t->VolumeMapControl()->GetPoint(0).Volume, 70);
    EXPECT_EQ(t->VolumeMapControl()->GetPoint(0).Time, 2000);
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "changed"}));
}

TEST_F(TTrackGestures, VerticalDropsMoveByRoundedLevels)
{
    struct TCase {
        int32_t Dy;
        int32_t Level;
    };
    // The levels are 40 px apart: 21 px leave the track where it was, 22 take it one level down,
    // and both 60 and 100 take it two.
    for (const TCase k : {TCase{21, 0}, TCase{22, 1}, TCase{60, 2}, TCase{100, 2}}) {
        SCOPED_TRACE(k.Dy);
        Music().Clear();
        Log.clear();
        TMusicTrack *t = Add(Music(), 1000, 0, 2000, 0);
        // These give the row levels 1 to 3 to drop on, and start at 20 s or later so that they
        // never meet the dragged track.
        for (int32_t l = 1; l <= 3; ++l)
            Add(Music(), 20000 * l, 0, 1000, l);
        const TRect r = Entry(*B().LayerMusic, t).Rect;
        const TPoint from{r.Left + 20, r.Top + 10};
        Drag(from, TPoint{from.X, from.Y + k.Dy});
        EXPECT_EQ(t->Level(), k.Level);
        EXPECT_EQ(t->TimeStart(), 1000);
        EXPECT_EQ(Log.size(), k.Level == 0 ? 0u : 2u);
    }
}

TEST_F(TTrackGestures, DropAtItsOwnPlaceFiresNothing)
{
    TMusicTrack *t = Add(Music(), 1000, 0, 2000);
    const TRect r = Entry(*B().LayerMusic, t).Rect;
    const TPoint from{r.Left + 20, r.Top + 10};
    Send(QEvent::MouseButtonPress, from.X, from.Y);
    // Six pixels are enough to turn the press into a track move, which the next line confirms;
    // otherwise the test would pass as a mere click.
    Send(QEvent::MouseMove, from.X + 6, from.Y);
    ASSERT_EQ(B().MovingMode, mmTrack);
    Send(QEvent::MouseMove, from.X, from.Y);
    Send(QEvent::MouseButtonRelease, from.X, from.Y);
    EXPECT_EQ(t->TimeStart(), 1000);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(B().MovingMode, mmNone);
}

TEST_F(TTrackGestures, VoiceDropOnATracksLeftHalfPushesTheFollowingOnes)
{
    TMusicTrack *x = Add(Voice(), 0, 0, 1000);
    TMusicTrack *y = Add(Voice(), 2000, 0, 2000);
    TMusicTrack *z = Add(Voice(), 4000, 0, 2000);
    const TRect rx = Entry(*B().LayerRecords, x).Rect;
    const TRect ry = Entry(*B().LayerRecords, y).Rect;
    // The drop lies 30 px into a bar of 200 px, in its left half, so the dragged voice takes that
    // start, 2000. The voices from there on shift by its length of 1000 ms.
    Drag(TPoint{rx.Left + 20, rx.Top + 10}, TPoint{ry.Left + 30, ry.Top + 10});
    EXPECT_EQ(x->TimeStart(), 2000);
    EXPECT_EQ(y->TimeStart(), 3000);
    EXPECT_EQ(z->TimeStart(), 5000);
    EXPECT_EQ(Voice().IndexOf(x), 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "changed"}));
}

TEST_F(TTrackGestures, MusicTrackDroppedOnTheVoiceRowMovesThere)
{
    TMusicTrack *t = Add(Music(), 1000, 0, 2000, 0);
    t->Title = QStringLiteral("song");
    const TRect r = Entry(*B().LayerMusic, t).Rect;
    const int32_t voiceY = B().LayerRecords->Top() + 20;
    Drag(TPoint{r.Left + 20, r.Top + 10}, TPoint{r.Left + 20, voiceY});
    EXPECT_EQ(Music().Count(), 0);
    ASSERT_EQ(Voice().Count(), 1);
    // The voice list is asked for its own track and the title identifies it, so the test does not
    // depend on the object being the same one.
    EXPECT_EQ(Voice().GetTrack(0)->Title, QStringLiteral("song"));
    EXPECT_EQ(Voice().GetTrack(0)->Level(), 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "changed"}));
}

TEST_F(TTrackGestures, DoubleClicks)
{
    std::vector<std::string> dbl;
    C->OnAddVolumePoint = [&](TTrackList *, int32_t i, int32_t k, int64_t) {
        dbl.push_back("point " + std::to_string(i) + " " + std::to_string(k));
    };
    C->OnDblClickTrack = [&](TObject *, int32_t i) { dbl.push_back("track " + std::to_string(i)); };
    C->OnAddTrackClick = [&](TObject *, TTrackList *) { dbl.push_back("add"); };
    TMusicTrack *a = Add(Music(), 1000, 0, 4000);
    a->VolumeMapControl()->AddPoint(TVolumePoint{1000, 50}, true);
    TMusicTrack *b = Add(Music(), 8000, 0, 4000);
    C->Resize();
    const TTrackDrawInfo &ea = Entry(*B().LayerMusic, a);
    const TPoint m = ea.SoundMarkers.at(0).P;
    // Halfway between the point and the right end the line is flat at 50 %, so the new point gets
    // that volume and comes second, as index 1.
    DoubleClick((m.X + ea.Rect.Right) / 2, m.Y);
    ASSERT_EQ(a->VolumeMapControl()->Count(), 2);
    EXPECT_EQ(a->VolumeMapControl()->GetPoint(1).Volume, 50);
    const TRect rb = Entry(*B().LayerMusic, b).Rect;
    DoubleClick(rb.Left + 30, rb.Top + 10);
    const int32_t empty = rb.Left - 100; // between the two tracks
    DoubleClick(empty, rb.Top + 10);     // no add without the hint handler
    // The handler does nothing itself, but its presence is what lets a double click on an empty
    // place report an add.
    C->OnDblClickHintFrame = [](TObject *) {};
    DoubleClick(empty, rb.Top + 10);
    EXPECT_EQ(dbl, (std::vector<std::string>{"point 0 1", "track 1", "add"}));
}

TEST_F(TTrackGestures, PressOnATrackSelectsItAndMovesThePlayhead)
{
    TMusicTrack *a = Add(Music(), 1000, 0, 4000);
    const TRect r = Entry(*B().LayerMusic, a).Rect;
    int32_t moved = 0;
    C->OnMoveChangeTime = [&](TObject *) { ++moved; };
    Send(QEvent::MouseButtonPress, r.Left + 50, r.Top + 10);
    Send(QEvent::MouseButtonRelease, r.Left + 50, r.Top + 10);
    EXPECT_TRUE(a->Select());
    // 50 px into the bar are 500 ms after its start at 1000. The playhead's handler runs once for
    // the press and release together, and selecting counts as no edit.
    EXPECT_EQ(B().TimePosition(), 1500);
    EXPECT_EQ(moved, 1);
    EXPECT_TRUE(Log.empty());
}

} // namespace

// What the model's lists gain or lose between two paints is laid out at the next paint, whoever
// changed them and without a resize.
TEST_F(TTrackRows, TracksAddedOrDeletedInTheModelAreLaidOutAtTheNextPaint)
{
    for (const TRow &r : Rows()) {
        SCOPED_TRACE(r.Name);
        Add(*r.Tracks, 0, 0, 2000);
        TMusicTrack *second = Add(*r.Tracks, 2000, 0, 2000);
        ASSERT_EQ(r.Layer->VisibleTracks.size(), 2u);
        r.Tracks->DelTrack(0, true);
        // Grabbing the widget renders it, which is the paint that must notice the changed list.
        C->Widget()->grab();
        ASSERT_EQ(r.Layer->VisibleTracks.size(), 1u);
        EXPECT_EQ(r.Tracks->GetTrack(r.Layer->VisibleTracks[0].Index), second);
        EXPECT_EQ(r.Layer->VisibleTracks[0].Rect.Left, TimeLineLeftPanel + B().TimeToPx(2000) - B().HPos());

        auto *later = new TMusicTrack(r.Tracks);
        later->SetTimeStart(5000);
        later->Duration = later->CutEnd = 1000;
        r.Tracks->AddTrack(later, true);
        C->Widget()->grab();
        EXPECT_EQ(r.Layer->VisibleTracks.size(), 2u);
        while (r.Tracks->Count() > 0)
            r.Tracks->DelTrack(0, true);
    }
}

// A press that comes before the paint after an edit (a Delete, an Undo) acts on what lies under it
// now, never on the item the rows were laid out with before the edit.
TEST_F(TTrackRows, APressBeforeThePaintAfterAnEditActsOnTheItemUnderIt)
{
    for (const TRow &r : Rows()) {
        SCOPED_TRACE(r.Name);
        TMusicTrack *first = Add(*r.Tracks, 0, 0, 2000);
        TMusicTrack *second = Add(*r.Tracks, 3000, 0, 2000);
        const int32_t y = r.Layer->Top() + 20;
        const auto xAt = [&](int64_t Ms) { return TimeLineLeftPanel + B().TimeToPx(Ms) - B().HPos(); };
        const auto click = [&](int64_t Ms) {
            Send(QEvent::MouseButtonPress, xAt(Ms), y);
            Send(QEvent::MouseButtonRelease, xAt(Ms), y);
        };
        // The first track deleted, nothing painted since: the press where it was finds nothing.
        r.Tracks->DelTrack(first, true);
        click(1000);
        EXPECT_FALSE(second->Select()) << "the press on the emptied place took the next track";
        click(4000);
        EXPECT_TRUE(second->Select());

        // The track brought back before the other one, as an Undo does.
        second->SetSelect(false);
        auto *back = new TMusicTrack(r.Tracks);
        back->Duration = back->CutEnd = 2000;
        r.Tracks->AddTrack(back, true);
        // Sorting puts the new track at index 0 again, while the last layout knew that index as
        // the other track.
        r.Tracks->SortTracksAscTime();
        back->SetSelect(false);
        click(1000);
        EXPECT_TRUE(back->Select()) << "the press did not take the track brought back under it";
        EXPECT_FALSE(second->Select());
        while (r.Tracks->Count() > 0)
            r.Tracks->DelTrack(0, true);
        // Lays the emptied row out, so that the next pass starts without entries for deleted
        // tracks.
        C->Resize();
    }
}

TEST_F(TTrackRows, APressBeforeThePaintAfterAClipWentActsOnTheClipUnderIt)
{
    B().SetScale(12); // 24 px a second
    AddClips({2000, 4000, 6000}, 0);
    TFrameList &clips = *C->FrameList();
    TFrame *second = clips.GetFrame(1);
    TFrame *third = clips.GetFrame(2);
    const int32_t y = B().LayerSlides->Top() + 30;
    // At 3 s the second clip is hit both before and after the deletion. What changes is its index,
    // from 1 to 0, so an old entry would select the third clip.
    const int32_t x = TimeLineLeftPanel + B().TimeToPx(3000) - B().HPos();
    // Before: the second clip lies at 2 to 6 s; once the first went, at 0 to 4 s, the third after it.
    C->Model()->DelFrame(clips.GetFrame(0));
    Send(QEvent::MouseButtonPress, x, y);
    Send(QEvent::MouseButtonRelease, x, y);
    EXPECT_TRUE(second->Select()) << "the press did not take the clip now under it";
    EXPECT_FALSE(third->Select());
}
