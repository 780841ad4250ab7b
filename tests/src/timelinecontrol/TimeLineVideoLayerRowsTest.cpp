// The video layer rows: trims bound by the source file, the envelope's gestures, levels and drops.
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "tests/src/timelinecontrol/TimeLineControlFixture.h"

#include <string>
#include <vector>

namespace
{

// Puts video layers into the model and checks how their row lays them out and answers the mouse:
// trims, volume points, double clicks, drops and selection. Add inserts a layer and lays the row
// out, Entry finds its rectangle and markers, and Drag plays a gesture from them. Positions on the
// timeline are in milliseconds but the source cut is in microseconds, and the tests check that
// trims move the former and leave the latter alone. The handlers set in SetUp record each edit in
// Log as before and changed.
struct TVideoRows : TControlFixture {
    void SetUp() override
    {
        TControlFixture::SetUp();
        C->SetBounds(0, 0, 1090, 700);
        B().SetScale(50); // 1 ms is 0.1 px
        C->Resize();
        C->OnBeforeChangeLayers = [this](TObject *) { Log.push_back("before"); };
        C->OnChangeLayers = [this](TObject *) { Log.push_back("changed"); };
    }
    TlayersList &List() { return *C->Model()->VideoLayersList(); }
    TTimeLineLayerVideoLayers &Row() { return *B().LayerVideoLayers; }
    // A layer showing the source from 1 s to 5 s of a 10 s file.
    TVideoLayerTrack *Add(int64_t Begin, int32_t Level = 0)
    {
        auto *l = new TVideoLayerTrack(&List());
        l->CutBegin = Begin;
        l->VideoCutBgn = 1000000;
        l->VideoCutEnd = 5000000;
        l->VideoMaxDuration = 10000000;
        // Worked out from the fields above, so it comes after them: a layer beginning at 2000 with
        // 4 s of source ends at 6000. A test that changes the speed or the source cut has to
        // compute it again.
        l->CutEnd = l->GetSpeedCutEnd();
        l->SetLevel(Level);
        int32_t overlap = -1;
        List().AddLayer(l, true, overlap);
        l->SetSelect(false);
        C->Resize();
        return l;
    }
    // Matches by the layer's current index in the list and returns a reference into VisibleLayers,
    // which the next layout may replace. A miss fails the test and yields an empty entry.
    const TLayerDrawInfo &Entry(const TLayerTrack *L)
    {
        for (const TLayerDrawInfo &v : Row().VisibleLayers)
            if (List().GetLayer(v.Index) == L)
                return v;
        ADD_FAILURE() << "layer not laid out";
        static const TLayerDrawInfo none;
        return none;
    }
    void Drag(TPoint From, TPoint To)
    {
        Send(QEvent::MouseButtonPress, From.X, From.Y);
        // The extra 4 px sideways belong to the middle move alone; the last move returns to To, so
        // a vertical drag ends with no change in time.
        Send(QEvent::MouseMove, From.X + (To.X - From.X) / 2 + 4, From.Y + (To.Y - From.Y) / 2);
        Send(QEvent::MouseMove, To.X, To.Y);
        Send(QEvent::MouseButtonRelease, To.X, To.Y);
    }
    std::vector<std::string> Log;
};

TEST_F(TVideoRows, TrimsStayWithinTheSourceAndLeaveItsCut)
{
    TVideoLayerTrack *l = Add(2000);
    TRect r = Entry(l).Rect;
    ASSERT_EQ(r.Width(), 400);
    // The drag asks for 3010 ms, but the source has just 1 s before its cut, so the layer can
    // begin no earlier than 1000.
    Drag(TPoint{r.Left + 1, r.Top + 10}, TPoint{r.Left - 300, r.Top + 10});
    EXPECT_EQ(l->CutBegin, 1000); // the file's start
    EXPECT_EQ(l->VideoCutBgn, 1000000);
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "changed"}));
    B().SetScale(10); // 1 ms is 0.02 px, so the file's end is within reach
    C->Resize();
    // Taken again because the new scale moved and narrowed the bar.
    r = Entry(l).Rect;
    Drag(TPoint{r.Right - 2, r.Top + 10}, TPoint{r.Right + 390, r.Top + 10});
    EXPECT_EQ(l->CutEnd, 10000); // the file's end: the source cut still starts at 1 s, 9 s before it
    EXPECT_EQ(l->VideoCutEnd, 5000000);
}

TEST_F(TVideoRows, AFastLayersRightEdgeIsCutBackToTheFilesEnd)
{
    TVideoLayerTrack *l = Add(2000);
    l->SetSpeed(3.0f);
    // 4 s of source at three times the speed last 1333 ms, so the layer ends at 3333 before the
    // drag asks for about 4000 more.
    l->CutEnd = l->GetSpeedCutEnd();
    C->Resize();
    const TRect r = Entry(l).Rect;
    Drag(TPoint{r.Right - 2, r.Top + 10}, TPoint{r.Right + 400, r.Top + 10});
    EXPECT_EQ(l->CutEnd, 5000); // 2 s + 9 s of source at three times the speed
    // The playhead follows the trimmed edge and has to end at the corrected position, not where
    // the pointer was.
    EXPECT_EQ(B().TimePosition(), 5000);
    EXPECT_EQ(l->VideoCutEnd, 5000000);
}

TEST_F(TVideoRows, PointAndOpenSegmentDrags)
{
    TVideoLayerTrack *l = Add(2000);
    l->VolumeMapControl()->AddPoint(TVolumePoint{3000, 20}, true);
    C->Resize();
    const TPoint p = Entry(l).SoundMarkers.at(0).P;
    Drag(TPoint{p.X, p.Y}, TPoint{p.X, p.Y - 9}); // 18 px are 100 %
    EXPECT_EQ(l->VolumeMapControl()->GetPoint(0).Volume, 70);
    EXPECT_EQ(l->VolumeMapControl()->GetPoint(0).Time, 3000);
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "changed"}));
    // The lead-in before the only point moves that point alone.
    const TLayerDrawInfo &e = Entry(l);
    const TPoint q = e.SoundMarkers.at(0).P;
    const int32_t x = (e.Rect.Left + q.X) / 2;
    Send(QEvent::MouseButtonPress, x, q.Y);
    // 9 px down take 50 % off again, from 70 to 20.
    Send(QEvent::MouseMove, x, q.Y + 9);
    Send(QEvent::MouseButtonRelease, x, q.Y + 9);
    EXPECT_EQ(l->VolumeMapControl()->GetPoint(0).Volume, 20);
    // Dragging the line must not leave a new point behind.
    EXPECT_EQ(l->VolumeMapControl()->Count(), 1);
}

TEST_F(TVideoRows, DoubleClicks)
{
    std::vector<std::string> dbl;
    C->OnLayerAddVolumePoint = [&](TlayersList *, int32_t i, int32_t k, int64_t) {
        dbl.push_back("point " + std::to_string(i) + " " + std::to_string(k));
    };
    C->OnDblClickVideoLayer = [&](TObject *, int32_t i) { dbl.push_back("layer " + std::to_string(i)); };
    C->OnAddVideoLayerClick = [&](TObject *, TlayersList *) { dbl.push_back("add"); };
    C->OnDblClickHintFrame = [](TObject *) {};
    TVideoLayerTrack *l = Add(2000);
    l->VolumeMapControl()->AddPoint(TVolumePoint{2000, 50}, true);
    C->Resize();
    auto dblClick = [&](int32_t X, int32_t Y) {
        Send(QEvent::MouseButtonPress, X, Y);
        Send(QEvent::MouseButtonRelease, X, Y);
        const QPointF local(X, Y);
        QMouseEvent e(QEvent::MouseButtonDblClick, local, C->Widget()->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(C->Widget(), &e);
        Send(QEvent::MouseButtonRelease, X, Y);
    };
    const TLayerDrawInfo &e = Entry(l);
    const TPoint p = e.SoundMarkers.at(0).P;
    Log.clear();
    // To the right of the only point the line stays flat, so the added point has its 50 % and
    // index 1. Adding it is an edit and logs one pair of events.
    dblClick((p.X + e.Rect.Right) / 2, p.Y);
    ASSERT_EQ(l->VolumeMapControl()->Count(), 2);
    EXPECT_EQ(l->VolumeMapControl()->GetPoint(1).Volume, 50);
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "changed"}));
    // Away from the line the same gesture reports the layer, and the next one, 100 px past its
    // right end, reports an add.
    dblClick(e.Rect.Left + 100, e.Rect.Top + 20);
    dblClick(e.Rect.Right + 100, e.Rect.Top + 20);
    EXPECT_EQ(dbl, (std::vector<std::string>{"point 0 1", "layer 0", "add"}));
}

TEST_F(TVideoRows, CalcLayerLevelRaisesALayerThatGrewIntoAnother)
{
    TVideoLayerTrack *a = Add(0);
    TVideoLayerTrack *b = Add(5000);
    // Growing to 6000 makes it overlap the layer at 5000 to 9000. The source cut is extended to
    // match: 1 s plus 6 s. The layer passed in rises, and the one it ran into keeps level 0.
    a->CutEnd = 6000;
    a->VideoCutEnd = 7000000;
    Row().CalcLayerLevel(a);
    EXPECT_EQ(a->Level(), 1);
    EXPECT_EQ(b->Level(), 0);
    EXPECT_EQ(Row().GetMaxLevel(), 1);
}

TEST_F(TVideoRows, DropsChangeLevelsPastHalfALevel)
{
    struct TCase {
        int32_t Dy;
        int32_t Level;
    };
    // Level 0 lies above level 1 on screen. One pixel decides: 38 px up leave the layer on its
    // level, 39 take it to the next.
    for (const TCase k : {TCase{-38, 1}, TCase{-39, 0}}) {
        SCOPED_TRACE(k.Dy);
        List().Clear();
        TVideoLayerTrack *a = Add(1000, 1);
        // Starts after the dragged layer ends at 5000, so level 0 is in use but has room for the
        // drop.
        Add(7000, 0);
        const TRect r = Entry(a).Rect;
        Drag(TPoint{r.Left + 100, r.Top + 45}, TPoint{r.Left + 100, r.Top + 45 + k.Dy});
        EXPECT_EQ(a->Level(), k.Level);
        EXPECT_EQ(a->CutBegin, 1000);
    }
}

TEST_F(TVideoRows, ACutUnderAMillisecondHasNoPoints)
{
    TVideoLayerTrack *l = Add(2000);
    // 500 microseconds are less than one millisecond, so the cut has no length in the unit the
    // points use, and no place along the bar can be worked out for them.
    l->VideoCutEnd = l->VideoCutBgn + 500;
    l->CutEnd = l->GetSpeedCutEnd();
    l->VolumeMapControl()->AddPoint(TVolumePoint{1000, 50}, true);
    C->Resize();
    EXPECT_TRUE(Entry(l).SoundMarkers.empty());
    // Painting has to cope with the layer that has a point but no markers.
    C->PaintBuffer();
}

} // namespace

TEST_F(TVideoRows, APressOnTheVolumeLineMakesTheLayerTheOnlySelection)
{
    TVideoLayerTrack *other = Add(7000, 1);
    TVideoLayerTrack *l = Add(2000);
    l->VolumeMapControl()->AddPoint(TVolumePoint{3000, 50}, true);
    TTrackList &music = *C->Model()->TrackList();
    auto *track = new TMusicTrack(&music);
    track->Duration = track->CutEnd = 3000;
    music.AddTrack(track, true);
    C->Resize();
    other->SetSelect(true);
    track->SetSelect(true);
    const TLayerDrawInfo &e = Entry(l);
    const TPoint q = e.SoundMarkers.at(0).P;
    // On the point and on the line before it.
    for (const int32_t x : {q.X, (e.Rect.Left + q.X) / 2}) {
        SCOPED_TRACE(x);
        // Both passes start from the same state, with the pressed layer unselected and the others
        // selected, so the second does not pass on the result of the first.
        l->SetSelect(false);
        other->SetSelect(true);
        track->SetSelect(true);
        Send(QEvent::MouseButtonPress, x, q.Y);
        Send(QEvent::MouseButtonRelease, x, q.Y);
        EXPECT_TRUE(l->Select()) << "the layer pressed is not selected";
        EXPECT_FALSE(other->Select()) << "another layer stays selected";
        // The selection is shared across rows: a press on a layer also clears the tracks of the
        // music list.
        EXPECT_FALSE(track->Select()) << "the music track stays selected";
    }
}
