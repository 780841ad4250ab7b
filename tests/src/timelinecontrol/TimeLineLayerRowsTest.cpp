// The text and picture layer rows: hit zones, the effect badges, trims and drops driven by the mouse.
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineMoving.h"
#include "tests/src/timelinecontrol/TimeLineControlFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Drives the layer rows with mouse events sent to the control, then checks the times and levels of
// the layers and the events raised. SetUp fixes the scale, so a test turns pixels into
// milliseconds by ten, and makes the two change callbacks write to Log in the order they arrive.
// Add puts a layer into the model and lays the rows out again, RectOf finds where it landed, and
// Drag presses, moves and releases at points worked out from that rectangle. A change made
// straight to the model needs C->Resize() before a rectangle is read, because the rectangles come
// from the last layout.
struct TLayerRows : TControlFixture {
    void SetUp() override
    {
        TControlFixture::SetUp();
        C->SetBounds(0, 0, 1090, 700);
        B().SetScale(50); // 1 ms is 0.1 px
        C->Resize();
        C->OnBeforeChangeLayers = [this](TObject *) { Log.push_back("before"); };
        C->OnChangeLayers = [this](TObject *) { Log.push_back("changed"); };
    }
    TlayersList &Layers() { return *C->Model()->LayersList(); }
    TLayerTrack *Add(int64_t Begin, int64_t End, int32_t Level = 0)
    {
        auto *l = new TLayerTrack(&Layers());
        l->CutBegin = Begin;
        l->CutEnd = End;
        l->SetLevel(Level);
        l->Title = QStringLiteral("title");
        int32_t overlap = -1;
        Layers().AddLayer(l, true, overlap);
        l->SetSelect(false);
        // Lays the rows out again so that RectOf finds the new layer in VisibleLayers.
        C->Resize();
        return l;
    }
    TRect RectOf(const TLayerTrack *L)
    {
        // VisibleLayers holds indexes into the list, not pointers, so each one is resolved through
        // GetLayer before it is compared.
        for (const TLayerDrawInfo &v : B().LayerLayers->VisibleLayers)
            if (Layers().GetLayer(v.Index) == L)
                return v.Rect;
        // ADD_FAILURE marks the test failed but does not stop it; the caller goes on with a
        // default rectangle, so later failures in the same test may only follow from this one.
        ADD_FAILURE() << "layer not laid out";
        return {};
    }
    void Drag(TPoint From, TPoint To)
    {
        Send(QEvent::MouseButtonPress, From.X, From.Y);
        // The first move goes half way plus 4 px sideways, so even a straight vertical drag moves
        // in both directions before it ends. From (40, 10) to (40, 50) it passes (44, 30), and the
        // next move returns to x 40, which leaves the start time as it was.
        Send(QEvent::MouseMove, From.X + (To.X - From.X) / 2 + 4, From.Y + (To.Y - From.Y) / 2);
        Send(QEvent::MouseMove, To.X, To.Y);
        Send(QEvent::MouseButtonRelease, To.X, To.Y);
    }
    std::vector<std::string> Log;
};

TEST_F(TLayerRows, TrimZonesNarrowWithTheItem)
{
    struct TCase {
        int64_t Cut;
        int32_t Zone;
    };
    // At 0.1 px per ms the items are 30, 20 and 2 px wide, and their trim zones are 9, 4 and 1 px.
    // On the 2 px item each end keeps one pixel, so both ends can still be grabbed.
    for (const TCase k : {TCase{300, 9}, TCase{200, 4}, TCase{20, 1}}) {
        SCOPED_TRACE(k.Cut);
        // The three cases start at the same time, so the previous layer has to go before the next
        // is added.
        Layers().Clear();
        TLayerTrack *l = Add(1000, 1000 + k.Cut);
        const TRect r = RectOf(l);
        const int32_t y = r.Top + 10;
        const TTimeLineLayerLayers &row = *B().LayerLayers;
        // Probes both sides of the limit: with a zone of 9, Left + 8 still trims and Left + 9 does
        // not. Right is just past the last pixel, so Right - 9 is the innermost pixel of the right
        // zone.
        EXPECT_TRUE(row.HitTestLayerAtPos(r.Left + k.Zone - 1, y, -1).IsLeftCut);
        EXPECT_FALSE(row.HitTestLayerAtPos(r.Left + k.Zone, y, -1).IsLeftCut);
        EXPECT_TRUE(row.HitTestLayerAtPos(r.Right - k.Zone, y, -1).IsRigthCut);
    }
}

TEST_F(TLayerRows, BadgesSitRightToLeftOverThePicture)
{
    TLayerTrack *l = Add(1000, 6000);
    l->BitmapPreview()->SetSize(100, 30);
    l->SetEffectIconVisible(true);
    l->SetImproveIconVisible(true);
    C->Resize();
    const TRect r = RectOf(l);
    // The x where the 100 px wide picture ends, r.Left + 111; the badges are counted leftwards
    // from here.
    const int32_t edge = r.Left + 9 + 2 + 100;
    const TTimeLineLayerLayers &row = *B().LayerLayers;
    // The effect badge is probed at r.Left + 103 and the improve badge 18 px further left, at
    // r.Left + 85.
    EXPECT_EQ(row.HitTestLayerAtPos(edge - 8, r.Top + 5, -1).IsBtnEffect, btnEffect);
    EXPECT_EQ(row.HitTestLayerAtPos(edge - 18 - 8, r.Top + 5, -1).IsBtnEffect, btnImprove);
    // Same column but 20 px lower: under the badge the press belongs to the layer itself.
    const THitTestInfoLayer below = row.HitTestLayerAtPos(edge - 8, r.Top + 25, -1);
    EXPECT_EQ(below.IsBtnEffect, btnNone);
    EXPECT_TRUE(below.IsLayer);
    // The set now holds only the sound button. The layer's effect icon is still switched on, so
    // the hit test has to consult this set as well as the layer.
    C->FBtnEffectsEnable = TBtnEffectsEnable{beSound};
    EXPECT_EQ(row.HitTestLayerAtPos(edge - 8, r.Top + 5, -1).IsBtnEffect, btnNone);
}

TEST_F(TLayerRows, TrimsKeep300Ms)
{
    TLayerTrack *l = Add(0, 10000);
    B().SetHPos(0);
    C->Resize();
    TRect r = RectOf(l);
    // The drag covers 988 px, or 9880 ms, which would leave an item of 120 ms. The start stops at
    // 9700 instead, 300 ms before the end.
    Drag(TPoint{r.Left + 2, r.Top + 10}, TPoint{r.Left + 990, r.Top + 10});
    EXPECT_EQ(l->CutBegin, 9700);
    EXPECT_EQ(l->CutEnd, 10000);
    // One finished trim raises each event once, the before event first.
    EXPECT_EQ(Log, (std::vector<std::string>{"before", "changed"}));
    // Gives the item a start other than 0, so the limit on its end is measured from CutBegin: the
    // end is pulled 948 px left, to about 520 ms, and must stop at 1000 + 300.
    l->CutBegin = 1000;
    C->Resize();
    r = RectOf(l);
    Drag(TPoint{r.Right - 2, r.Top + 10}, TPoint{r.Left - 50, r.Top + 10});
    EXPECT_EQ(l->CutEnd, 1300);
}

TEST_F(TLayerRows, ATinyItemDraggedRightTrimsItsEnd)
{
    TLayerTrack *l = Add(1000, 1030); // 3 px
    const TRect r = RectOf(l);
    // Makes sure that the press lands in the left trim zone; without this the test could pass on
    // an ordinary right-end trim.
    ASSERT_TRUE(B().LayerLayers->HitTestLayerAtPos(r.Left, r.Top + 10, -1).IsLeftCut);
    Drag(TPoint{r.Left, r.Top + 10}, TPoint{r.Left + 50, r.Top + 10});
    EXPECT_EQ(l->CutBegin, 1000);
    // The direction of the drag picks the edge: 50 px to the right add 500 ms to the end, 1030 +
    // 500, though the press was on the left zone.
    EXPECT_EQ(l->CutEnd, 1530);
}

TEST_F(TLayerRows, DropsChangeLevelsBy35Pixels)
{
    struct TCase {
        int32_t Dy;
        int32_t Level;
    };
    for (const TCase k : {TCase{15, 0}, TCase{40, 1}}) {
        SCOPED_TRACE(k.Dy);
        Layers().Clear();
        Log.clear();
        TLayerTrack *l = Add(1000, 3000, 0);
        Add(5000, 6000, 0); // keeps level 0 in use when l leaves it
        // Puts level 1 in use, so the 40 px drop lands on a level that exists.
        Add(8000, 9000, 1);
        const TRect r = RectOf(l);
        int32_t levelSeen = -1;
        // Replaces the fixture's callback, so it has to write to Log itself for the count below.
        // It is set in each pass because it refers to that pass's l and levelSeen.
        C->OnBeforeChangeLayers = [&](TObject *) {
            Log.push_back("before");
            levelSeen = l->Level();
        };
        // 40 px into a 200 px bar is clear of both trim zones, so the drag moves the layer instead
        // of trimming it.
        Drag(TPoint{r.Left + 40, r.Top + 10}, TPoint{r.Left + 40, r.Top + 10 + k.Dy});
        EXPECT_EQ(l->Level(), k.Level);
        if (k.Level != 0) {
            EXPECT_EQ(levelSeen, 0); // the before event sees the layer where it was
        }
        EXPECT_EQ(l->CutBegin, 1000);
        // A drop that leaves the layer on its level and at its time raises no event; a real change
        // raises two.
        EXPECT_EQ(Log.size(), k.Level == 0 ? 0u : 2u);
    }
}

TEST_F(TLayerRows, ADropAboveTheTopLineGetsANewLevelOfItsOwn)
{
    TLayerTrack *a = Add(1000, 3000, 0);
    // Both layers cover the same time, so b cannot simply join a on level 0.
    TLayerTrack *b = Add(1000, 3000, 1);
    const TRect r = RectOf(b);
    // The pointer ends 60 px above the top of b's line. With lines of 35 px that is 25 px above
    // the line of level 0, so b gets a new level 0 and a is pushed down to 1.
    Drag(TPoint{r.Left + 40, r.Top + 10}, TPoint{r.Left + 40, r.Top + 10 - 70});
    EXPECT_EQ(b->Level(), 0);
    EXPECT_EQ(a->Level(), 1);
}

TEST_F(TLayerRows, ADropOnTheClipRowReportsTheTimeUnderThePointer)
{
    AddClips({8000}, 0);
    TLayerTrack *l = Add(1000, 3000);
    int64_t up = -1;
    C->OnMoveLayerToLayerSlides = [&](TObject *, int64_t Time) { up = Time; };
    // Snapping would pull the drop towards a nearby edge, and the time checked below has to be the
    // pointer's own.
    B().UseMagneticLayers = false;
    const TRect r = RectOf(l);
    const TRect clips = B().LayerSlides->VisibleSlides.at(0).Rect;
    Drag(TPoint{r.Left + 40, r.Top + 10}, TPoint{500, clips.Top + 10});
    // The time is the pointer's, not the layer's start: with the grab 40 px into the bar, the
    // start would be 3700.
    EXPECT_EQ(up, 4100); // x 500 is 410 px into the time axis
    // The row only reports the drop and leaves the layer where it was; the handler here does
    // nothing with it.
    EXPECT_EQ(l->CutBegin, 1000);
}

TEST_F(TLayerRows, DamagedLevelsAndTimesStayBounded)
{
    // Times and a level far beyond what the row can show, then a layer that ends before time 0.
    // The third is an ordinary layer that must still be laid out correctly beside them.
    Add(1000000000000000, 2000000000000000, 1000000);
    Add(-5000, -1000, 0);
    TLayerTrack *named = Add(1000, 3000, 2);
    // A title of 5000 characters and a second line must not widen the bar, which stays 200 px for
    // 2000 ms.
    named->Title = QString(5000, QLatin1Char('x')) + QStringLiteral("\nsecond line");
    C->Resize();
    // The level of 1000000 must not set the height, which at 35 px a line would be 35 million
    // pixels.
    EXPECT_LE(B().LayerLayers->Height(), (MaxShownLayerLevel + 1) * 35 + 700);
    EXPECT_GE(B().LayerLayers->GetWidth(), 0);
    C->PaintBuffer();
    EXPECT_EQ(RectOf(named).Width(), 200);
}

// A row whose level change fails, as a damaged list might.
struct TFailingLevels : TTimeLineLayerLayers {
    using TTimeLineLayerLayers::TTimeLineLayerLayers;
    // Reached when a drop leaves a level without layers, as a does below by leaving level 0.
    void LayersDelLevel(int32_t, bool) override { throw std::runtime_error("level"); }
};

TEST_F(TLayerRows, ADropThatFailsPutsTheLayerBack)
{
    TLayerTrack *a = Add(1000, 3000, 0);
    TLayerTrack *b = Add(5000, 6000, 1);
    // The new row takes its top from the old one, so it is built before the old one is replaced.
    // It needs FLayers set by hand, and the Resize afterwards lays it out.
    auto row = std::make_unique<TFailingLevels>(&B(), B().LayerLayers->Top(), 35);
    row->FLayers = &Layers();
    B().LayerLayers = std::move(row);
    C->Resize();
    const TRect r = RectOf(a);
    // Without the failure a would go to level 1 at 3000 ms, ending at 5000 where b begins, so the
    // target is free and only the throw stops the drop.
    Drag(TPoint{r.Left + 40, r.Top + 10}, TPoint{r.Left + 240, r.Top + 50});
    // A layer taken out for the move and lost would show here, before GetLayer is asked for index
    // 0.
    ASSERT_EQ(Layers().Count(), 2);
    EXPECT_EQ(Layers().GetLayer(0), a);
    EXPECT_EQ(a->CutBegin, 1000);
    EXPECT_EQ(a->Level(), 0);
    EXPECT_EQ(b->Level(), 1);
    EXPECT_TRUE(Log.empty());
}

// Counts the layouts of the row.
struct TCountingLayout : TTimeLineLayerLayers {
    using TTimeLineLayerLayers::TTimeLineLayerLayers;
    void UpdateVisibleLayers() override
    {
        // Counts and then does the real layout, so the row behaves as usual.
        ++Layouts;
        TTimeLineLayerLayers::UpdateVisibleLayers();
    }
    int32_t Layouts = 0;
};

TEST_F(TLayerRows, TheOverlayFollowsTheMouseWithoutALayout)
{
    TLayerTrack *a = Add(1000, 3000, 0);
    auto row = std::make_unique<TCountingLayout>(&B(), B().LayerLayers->Top(), 35);
    row->FLayers = &Layers();
    // The row object stays at its address when its owner changes, so the reference taken before
    // the move remains valid.
    TCountingLayout &counting = *row;
    B().LayerLayers = std::move(row);
    C->Resize();
    const TRect r = RectOf(a);
    Send(QEvent::MouseButtonPress, r.Left + 40, r.Top + 10);
    Send(QEvent::MouseMove, r.Left + 50, r.Top + 10);
    ASSERT_EQ(B().MovingMode, mmLayer);
    const TPoint at{C->MovingForm()->Left(), C->MovingForm()->Top()};
    // Read after the drag has begun, so layouts made by the press and the first move do not count.
    const int32_t before = counting.Layouts;
    for (int32_t i = 1; i <= 20; ++i)
        Send(QEvent::MouseMove, r.Left + 50 + i * 7, r.Top + 10 + i);
    EXPECT_EQ(counting.Layouts, before);
    // Twenty steps of 7 px move the picture by 140 px, the same as the pointer.
    EXPECT_EQ(C->MovingForm()->Left(), at.X + 140);
    Send(QEvent::MouseButtonRelease, r.Left + 190, r.Top + 30);
    // From the press at Left + 40 to the release at Left + 190 is 150 px, or 1500 ms: the moves
    // without a layout still add up to the right drop.
    EXPECT_EQ(a->CutBegin, 1000 + 1500);
}

} // namespace

TEST_F(TLayerRows, APressOnABadgeMakesTheLayerTheOnlySelectionOnEveryRow)
{
    TLayerTrack *other = Add(7000, 9000, 1);
    TLayerTrack *l = Add(1000, 6000);
    l->BitmapPreview()->SetSize(100, 30);
    l->SetEffectIconVisible(true);
    TTrackList &music = *C->Model()->TrackList();
    auto *track = new TMusicTrack(&music);
    track->Duration = track->CutEnd = 5000;
    music.AddTrack(track, true);
    C->Resize();
    // Selected beforehand, one layer on another level and one track on another row, so the press
    // has something to clear in both places.
    other->SetSelect(true);
    track->SetSelect(true);
    const TRect r = RectOf(l);
    const int32_t x = r.Left + 9 + 2 + 100 - 8, y = r.Top + 5;
    // If the point missed the badge, the press would only test an ordinary click on the layer.
    ASSERT_EQ(B().LayerLayers->HitTestLayerAtPos(x, y, -1).IsBtnEffect, btnEffect);
    B().MouseDown(mbLeft, TShiftState{}, x, y);
    B().MouseUp(mbLeft, TShiftState{}, x, y);
    EXPECT_TRUE(l->Select());
    EXPECT_FALSE(other->Select()) << "another layer stays selected";
    EXPECT_FALSE(track->Select()) << "the music track stays selected";
}

// A layer a few pixels long shows its skin's two ends whole, wider than its bar. A press anywhere
// the row draws it takes it alone and puts the play head on it; a press on empty row space lets the layers of
// both rows go, so a command after it takes none the user did not click. Ctrl or Shift on empty space keeps
// them.
TEST_F(TLayerRows, APressTakesANarrowLayerWhereverItIsDrawnAndEmptyRowSpaceLetsLayersGo)
{
    TlayersList &videos = *C->Model()->VideoLayersList();
    const auto add = [&](bool Video, int64_t Begin, int64_t Length) -> TLayerTrack * {
        TLayerTrack *l = nullptr;
        if (Video) {
            auto *v = new TVideoLayerTrack(&videos);
            // The video cut is in microseconds and the layer times in milliseconds: a Length of 20
            // gives 1000000 to 1020000. CutEnd comes from GetSpeedCutEnd, so it is set after the
            // cut and CutBegin.
            v->VideoCutBgn = 1000000;
            v->VideoCutEnd = 1000000 + Length * 1000;
            v->VideoMaxDuration = 10000000;
            v->CutBegin = Begin;
            v->CutEnd = v->GetSpeedCutEnd();
            l = v;
        } else {
            l = new TLayerTrack(&Layers());
            l->CutBegin = Begin;
            l->CutEnd = Begin + Length;
            l->Title = QStringLiteral("title");
        }
        int32_t overlap = -1;
        (Video ? videos : Layers()).AddLayer(l, true, overlap);
        l->SetSelect(false);
        return l;
    };
    const auto click = [&](int32_t X, int32_t Y, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, X, Y, Qt::LeftButton, Mods);
        Send(QEvent::MouseButtonRelease, X, Y, Qt::LeftButton, Mods);
    };
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "the video layer row" : "the layer row");
        Layers().Clear();
        videos.Clear();
        // Selected before the press: a layer on each row.
        TLayerTrack *text = add(false, 1000, 3000);
        TLayerTrack *picture = add(true, 1000, 3000);
        TLayerTrack *narrow = add(video, 6000, 20);
        C->Resize();
        TTimeLineLayerLayers &row =
            video ? static_cast<TTimeLineLayerLayers &>(*B().LayerVideoLayers) : *B().LayerLayers;
        TlayersList &list = video ? videos : Layers();
        const auto barOf = [&](const TLayerTrack *L) {
            for (const TLayerDrawInfo &v : row.VisibleLayers)
                if (list.GetLayer(v.Index) == L)
                    return v.Rect;
            ADD_FAILURE() << "layer not laid out";
            return TRect{};
        };
        const TRect bar = barOf(narrow);
        ASSERT_LE(bar.Width(), 2);

        // What the row draws of the narrow layer: the pixels of its level that change when it is
        // moved away, the mouse away from the rows so that nothing is drawn hovered.
        Mouse->SetCursorPos(C->ClientToScreen(TPoint{0, 0}));
        // Copies the buffer, since the next paint draws over it and the two pictures are compared
        // later.
        const auto shot = [&](TBitmap32 &Out) {
            C->Resize();
            C->PaintBuffer();
            Out.Assign(C->TimeLineBuffer());
        };
        TBitmap32 with, without;
        shot(with);
        // 30000 ms are 3000 px, well past the 1090 px control. Both ends move together, so the
        // length is kept and moving back restores the layer exactly.
        narrow->CutBegin += 30000;
        narrow->CutEnd += 30000;
        shot(without);
        narrow->CutBegin -= 30000;
        narrow->CutEnd -= 30000;
        C->Resize();
        std::vector<TPoint> drawn;
        // Takes the topmost changed pixel of each column, at most one per column, looking 24 px
        // past the bar on both sides. The points therefore run from left to right, and front and
        // back are the outermost columns drawn.
        for (int32_t x = bar.Left - 24; x <= bar.Right + 24; ++x)
            for (int32_t y = bar.Top; y < bar.Bottom; ++y)
                if (with.Pixel(x, y) != without.Pixel(x, y)) {
                    drawn.push_back(TPoint{x, y});
                    break;
                }
        ASSERT_FALSE(drawn.empty());
        ASSERT_TRUE(drawn.front().X < bar.Left || drawn.back().X >= bar.Right)
            << "the layer is drawn no wider than its bar";

        for (const TPoint &at : drawn) {
            SCOPED_TRACE(testing::Message()
                         << "pressed at " << at.X - bar.Left << " px from the bar, y " << at.Y - bar.Top);
            // Selected again for every point, or the checks after the first press would find them
            // already cleared.
            text->SetSelect(true);
            picture->SetSelect(true);
            narrow->SetSelect(false);
            click(at.X, at.Y);
            EXPECT_TRUE(narrow->Select()) << "the press on the drawn layer misses it";
            // The play head on the layer, where the preview shows it.
            EXPECT_GE(B().TimePosition(), narrow->CutBegin) << "the press put the play head before the layer";
            // A press beside the bar must not put the play head at its own time: 5 px left of the
            // bar is 5950 ms, while the layer runs from 6000 to 6020.
            EXPECT_LT(B().TimePosition(), narrow->GetSpeedCutEnd())
                << "the press put the play head after the layer";
            EXPECT_FALSE(text->Select()) << "the layer row's layer stays selected";
            EXPECT_FALSE(picture->Select()) << "the video layer stays selected";
        }

        // Empty row space, between the layers: both let go, with Ctrl or Shift both kept.
        const int32_t x = (barOf(video ? picture : text).Right + bar.Left) / 2, y = bar.Top + 10;
        // The point lies half way between the bars, at about 5000 ms and 100 px from each, clear
        // of the wider drawn ends.
        for (const Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            text->SetSelect(true);
            picture->SetSelect(true);
            click(x, y, mods);
            EXPECT_TRUE(text->Select() && picture->Select()) << "a press with Ctrl or Shift let layers go";
        }
        // Both layers are still selected from the last pass of the loop, so this plain press has
        // them to let go.
        click(x, y);
        EXPECT_FALSE(text->Select()) << "a press on empty row space keeps the layer row's layer selected";
        EXPECT_FALSE(picture->Select()) << "a press on empty row space keeps the video layer selected";
        EXPECT_FALSE(narrow->Select());
    }
}
