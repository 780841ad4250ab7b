// The time ruler of the cutting tool on the offscreen platform: its zoom table and tick spacing,
// time labels, marker hits, marker and playhead drags with real mouse events, wheel and zoom
// buttons, and one stored picture.
#include "src/cutting/ruler/TimePosbar.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Bitmap32List.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Timer.h"
#include "src/cutting/ruler/TimePosbarBlock.h"
#include "src/cutting/ruler/TimePosbarSkin.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImageScrollBar.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Labels measured 45 pixels wide whatever the machine's fonts, so the geometry is exact.
struct TFixedLabelBlock : TTimePosbarBlock {
    using TTimePosbarBlock::TTimePosbarBlock;
    // The expected numbers of the zoom, range and tick tests rest on this width: with its gap a
    // label takes 75 pixels, so another value here shifts the zoom table and the label spacing
    // alike.
    int32_t LabelTextWidth(const QString &) override { return 45; }
};

// The base constructor takes a factory for its block, which is how the fixed-width block gets in;
// replacing the block later would leave any layout already done with the ordinary label width.
struct TFixedLabelRuler : TTimePosbar {
    TFixedLabelRuler()
        : TTimePosbar(nullptr, [](TTimePosbar *Host) { return std::make_unique<TFixedLabelBlock>(Host); })
    {
    }
};

// Each test starts with a ruler 600 pixels wide over 60 s. Margins of 33 pixels on both sides
// leave 534, so at scale 1 a pixel stands for 60000 / 534, about 112.4 ms.
struct TRuler : ::testing::Test {
    void SetUp() override
    {
        C = std::make_unique<TFixedLabelRuler>();
        C->SetBounds(0, 0, 600, 100);
        Skin.ApplyTo(*C);
        B().SetEndTime(60000);
        C->Resize();
        // The cursor is parked far off the ruler, because the wheel handling looks at where the
        // pointer is; a test that needs it over the control moves it there itself.
        Mouse->SetCursorPos(TPoint{-5000, -5000});
    }
    TTimePosbarBlock &B() { return *C->TimePosbarBlock(); }
    TTimePosbarLayerMarkers &Markers() { return *B().LayerMarkers; }
    // Puts one marker at each given time, in list order. The times are written straight into the
    // marker array, with no setter in between.
    void SetMarkers(int32_t EndTime, std::initializer_list<int64_t> Times)
    {
        // The end time comes first because markers added by SetMarkerCount take the last time as
        // their own; the loop then overwrites them.
        B().SetEndTime(EndTime);
        Markers().SetMarkerCount(int32_t(Times.size()));
        int32_t i = 0;
        for (const int64_t t : Times)
            Markers().Markers()[size_t(i++)].Time = t;
        // Laying out again after the direct writes brings VisibleMarkers, which the hit tests and
        // MarkerBody read, in line with the new times.
        C->Resize();
    }
    // HitTestMarker takes screen points, while marker rectangles and the mouse helpers use points
    // inside the control.
    TPoint Screen(int X, int Y)
    {
        const QPoint g = C->Widget()->mapToGlobal(QPoint(X, Y));
        return TPoint{g.x(), g.y()};
    }
    // Sends a left-button event at a point inside the control. A move carries the held button in
    // its button state, so it counts as a drag; a release carries none, as Qt reports it.
    void Send(QEvent::Type Type, int X, int Y, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        const QPointF local(X, Y);
        const QPointF global = C->Widget()->mapToGlobal(local);
        // The cursor goes to the same point before the event is sent, so a handler that asks for
        // the cursor position and one that reads the event agree.
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        QMouseEvent e(Type, local, global, Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton, Mods);
        QApplication::sendEvent(C->Widget(), &e);
    }
    // A move with no button held, which raises marker enter and leave; the move made by Send would
    // be taken as part of a drag.
    void Hover(int X, int Y)
    {
        const QPointF local(X, Y);
        const QPointF global = C->Widget()->mapToGlobal(local);
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        QMouseEvent e(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(C->Widget(), &e);
    }
    // Delta is Qt's angle delta, 120 for one notch and positive when turned away from the user.
    // The pixel delta stays empty, as with an ordinary wheel.
    void Wheel(int X, int Y, int Delta, Qt::KeyboardModifiers Mods)
    {
        const QPointF local(X, Y);
        const QPointF global = C->Widget()->mapToGlobal(local);
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        QWheelEvent e(local, global, QPoint(), QPoint(0, Delta), Qt::NoButton, Mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(C->Widget(), &e);
    }
    // The centre of a marker's body, below its pointed top.
    TPoint MarkerBody(int32_t Index)
    {
        // VisibleMarkers holds what is on screen, so a marker is looked up by its Index and not by
        // its place in the list. The result is a point inside the control, ready for Send and
        // Hover.
        for (const TMarkerDrawInfo &m : Markers().VisibleMarkers)
            if (m.Index == Index)
                return TPoint{(m.Rect.Left + m.Rect.Right) / 2, m.Rect.Bottom - 6};
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and the test goes on with a point outside the ruler.
        ADD_FAILURE() << "marker " << Index << " is not on screen";
        return TPoint{-1, -1};
    }
    // Writes the events into Log as text, in the order they arrive. Tests call it after their
    // setup so that the setup leaves no entries.
    void Record()
    {
        C->OnSelectMarker = [this](TObject *) { Log.push_back("select"); };
        C->OnBeforeMoveMarker = [this](TObject *) { Log.push_back("before"); };
        C->OnMoveMarker = [this](TObject *, int32_t I, bool, int64_t T, int64_t Old) {
            Log.push_back("move " + std::to_string(I) + " " + std::to_string(T) + " " + std::to_string(Old));
        };
        // The last number is the time before the whole drag, not before the last step: a marker
        // taken from 5000 to 40 ends with "after 1 40 5000".
        C->OnAfterMoveMarker = [this](TObject *, int32_t I, bool, int64_t T, int64_t Old) {
            Log.push_back("after " + std::to_string(I) + " " + std::to_string(T) + " " + std::to_string(Old));
        };
        C->OnMarkerMouseEnter = [this](TObject *, int32_t I) { Log.push_back("enter " + std::to_string(I)); };
        C->OnMarkerMouseLeave = [this](TObject *, int32_t I) { Log.push_back("leave " + std::to_string(I)); };
        // The time is read inside the callback, which shows that the begin event comes before the
        // playhead jumps: a press from time 0 logs "begin 0" first and the new time next.
        C->OnBeginChangeTime = [this](TObject *) {
            Log.push_back("begin " + std::to_string(B().TimePosition()));
        };
        C->OnMoveChangeTime = [this](TObject *) {
            Log.push_back("time " + std::to_string(B().TimePosition()));
        };
        C->OnEndChangeTime = [this](TObject *) {
            Log.push_back("end " + std::to_string(B().TimePosition()));
        };
    }
    // Declared before the ruler so that it is destroyed after it; the ruler's drawers hold
    // pointers to pictures in a list they do not own.
    TTimePosbarSkin Skin;
    std::unique_ptr<TTimePosbar> C;
    std::vector<std::string> Log;
};

// Minutes and hours appear once they are reached or when asked for, and asking for hours brings
// the minutes too. The time is cut, not rounded: 59999 ms gives "59". Without the leading zero
// 65000 ms gives "1:05", but seconds alone keep two digits, and 100 hours simply take three.
TEST(RulerText, MsToRulerTextTable)
{
    struct TCase {
        int64_t Ms;
        bool ShowMs, ShowHours, ShowMinutes, LeadingZero;
        const char *Text;
    };
    const TCase cases[] = {
        {5000, false, false, false, false, "05"},         {65500, true, false, false, true, "01:05.500"},
        {3725000, false, false, false, true, "01:02:05"}, {59999, false, false, false, true, "59"},
        {60000, false, false, false, true, "01:00"},      {999, true, false, false, true, "00.999"},
        {65000, false, false, false, false, "1:05"},      {5000, false, true, false, true, "00:00:05"},
        {5000, false, false, true, false, "0:05"},        {360000000, false, false, false, true, "100:00:00"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MsToRulerText(c.Ms, c.ShowMs, c.ShowHours, c.ShowMinutes, c.LeadingZero).toStdString(),
                  c.Text)
            << c.Ms;
}

// The shape is as wide as its row is deep until it reaches full width. With the centre at x = 17,
// row 6 spans 11 to 23 and row 7 the full 10 to 24. Right and bottom edges belong to it, so 24 and
// 27 hit while 25 and 28 miss.
TEST(RulerMarkerShape, PointedTopAndInclusiveEdges)
{
    const TRect r{10, 0, 24, 27};
    struct TCase {
        int X, Y;
        bool In;
    };
    const TCase cases[] = {{17, 0, true},  {16, 0, false},  {18, 0, false}, {10, 7, true},
                           {10, 6, false}, {11, 6, true},   {24, 20, true}, {25, 20, false},
                           {17, 27, true}, {17, 28, false}, {9, 20, false}, {17, -1, false}};
    for (const TCase &c : cases)
        EXPECT_EQ(PtInMarkerShape(r, TPoint{c.X, c.Y}), c.In) << c.X << "," << c.Y;
}

TEST_F(TRuler, ZoomTableRunsFromOneToFortyMillisecondsALabel)
{
    // 600 pixels leave 534 between the margins; 60 s with a 45-pixel label (75 with its gap).
    const auto &t = B().ScaleValues();
    EXPECT_DOUBLE_EQ(t[0], 1.0);
    // At the closest zoom one label's 75 pixels cover 40 ms. At scale 1 they cover about 8427 ms,
    // and 8427 / 40 gives the factor 210.67.
    EXPECT_NEAR(t[16], 60000.0 / 534 / 40 * 75, 1e-9);
    EXPECT_NEAR(t[16], 210.67, 0.01);
    // Fifteen equal steps and a last one of the ratio squared make seventeen factors in all, so
    // the ratio is the seventeenth root of 210.67, about 1.370.
    const double r = t[1] / t[0];
    EXPECT_NEAR(r, 1.370, 0.001);
    for (int i = 2; i <= 15; ++i)
        EXPECT_NEAR(t[size_t(i)] / t[size_t(i) - 1], r, 1e-9) << i;
    // The last step grows by the ratio squared.
    EXPECT_NEAR(t[16] / t[15], r * r, 1e-9);
}

// Stepping down from the first entry or up from the last changes nothing, and an index outside the
// table never leaves the ruler on a scale that is not in it.
TEST_F(TRuler, ZoomStepsStayInTheTable)
{
    B().ScaleDown();
    EXPECT_EQ(B().CurrentIndexScale(), 0);
    B().SetScaleToIndex(17);
    B().SetScaleToIndex(-1);
    EXPECT_EQ(B().CurrentIndexScale(), 0);
    EXPECT_DOUBLE_EQ(B().Scale(), 1.0);
    // Index 17 is one past the end and comes out as 16; Scale has to follow the index that was
    // kept, not the one asked for.
    B().SetCurrentIndexScale(17);
    EXPECT_EQ(B().CurrentIndexScale(), 16);
    EXPECT_DOUBLE_EQ(B().Scale(), B().ScaleValues()[16]);
    B().ScaleUp();
    EXPECT_EQ(B().CurrentIndexScale(), 16);
    B().SetScaleToIndex(3);
    EXPECT_DOUBLE_EQ(B().Scale(), B().ScaleValues()[3]);
}

TEST_F(TRuler, UpdateRangeRoundsTheLabelSpacingToUnits)
{
    // With a 75-pixel label spacing at scale 1 over 534 pixels.
    struct TCase {
        // The two Div fields count ticks, not parts: n ticks make n + 1 parts. A range of 600 ms
        // with 5 middle ticks has one each 100 ms, and 3 minor ticks quarter each of those.
        int32_t EndTime, RangeInMs, MaxDiv, MinDiv;
    };
    const TCase cases[] = {
        {200, 40, 4, 3},           // below 40 ms: one frame
        {600, 120, 2, 3},          // 84 ms: three frames, one middle tick per frame
        {4000, 600, 5, 3},         // 561 ms: tenths of a second
        {10680, 2000, 1, 9},       // 1500 ms: two seconds, tenths between
        {60000, 9000, 8, 3},       // 8426 ms: nine seconds
        {1922400, 300000, 4, 3},   // 270 s: five minutes keep the default ticks
        {20000000, 2820000, 4, 3}, // 46.8 min: whole minutes
        {28480000, 7200000, 1, 9}, // over an hour: hours, two with tenths between
    };
    for (const TCase &c : cases) {
        B().SetEndTime(c.EndTime);
        // The expected ranges hold at scale 1 only, so a new end time must not have moved the
        // zoom.
        ASSERT_DOUBLE_EQ(B().Scale(), 1.0) << c.EndTime;
        const TTimePosbarLayerTime &t = *B().LayerTime;
        EXPECT_EQ(t.RangeInMs, c.RangeInMs) << c.EndTime;
        EXPECT_EQ(t.RangeCountMaxDiv, c.MaxDiv) << c.EndTime;
        EXPECT_EQ(t.RangeCountMinDiv, c.MinDiv) << c.EndTime;
    }
}

TEST_F(TRuler, DenseTicksAreThinned)
{
    // 60 s: a label every 9 s is about 80 pixels; 8.9-pixel middle steps with 2.2-pixel minor ones
    // are too dense, so the middle level goes and its ticks become the minor ones, one a second.
    TRulerTickPlan p = B().LayerTime->TickPlan();
    // TickPlan gives distances in pixels and the tick counts left after thinning; the counts in
    // LayerTime that it starts from are those of the range table.
    EXPECT_NEAR(p.RangePx, 9000.0 / (60000.0 / 534), 0.01);
    EXPECT_EQ(p.MaxDiv, 0);
    EXPECT_EQ(p.MinDiv, 8);
    EXPECT_NEAR(p.MinorPx, p.RangePx / 9, 0.01);
    // 108 ms a pixel: 9-second labels 83.3 pixels apart, middle steps of 9.26 pixels keep their
    // level with two minor ticks between instead of three.
    B().SetEndTime(108 * 534);
    // The plan is a copy, so it has to be asked for again after each change of the end time.
    p = B().LayerTime->TickPlan();
    EXPECT_NEAR(p.RangePx, 9000.0 / 108, 0.01);
    EXPECT_EQ(p.MaxDiv, 8);
    EXPECT_EQ(p.MinDiv, 2);
    // Three parts of a 9.26-pixel middle step are about 3.1 pixels each; the four parts of the
    // unthinned plan would be only 2.3.
    EXPECT_NEAR(p.MinorPx, 9000.0 / 108 / 9 / 3, 0.01);
    // Two-second labels 100 pixels apart with tenths of 5 pixels: dense enough to keep.
    B().SetEndTime(10680);
    p = B().LayerTime->TickPlan();
    EXPECT_EQ(p.MaxDiv, 1);
    EXPECT_EQ(p.MinDiv, 9);
    // At 20 ms a pixel two seconds take 100 pixels, the one middle tick halves them, and nine
    // minor ticks split each half into ten parts of 5 pixels.
    EXPECT_NEAR(p.MinorPx, 5.0, 0.01);
}

TEST_F(TRuler, OverlappingMarkersHitTheLaterOneUnlessTheEarlierIsSelected)
{
    // 1 s over 534 pixels: markers 10 ms apart lie 5 pixels apart and overlap.
    SetMarkers(1000, {500, 510});
    ASSERT_EQ(Markers().VisibleMarkers.size(), 2u);
    const TRect a = Markers().VisibleMarkers[0].Rect, b = Markers().VisibleMarkers[1].Rect;
    ASSERT_LT(b.Left, a.Right);
    // One pixel inside the later marker's left edge and close to the bottom, where both shapes
    // have their full width, so the point lies in both.
    const TPoint both = Screen(b.Left + 1, a.Bottom - 4);
    EXPECT_EQ(Markers().HitTestMarker(both.X, both.Y, -1).MarkerIndex, 1);
    const TPoint onlyFirst = Screen(a.Left + 1, a.Bottom - 4);
    THitTestInfoMarker h = Markers().HitTestMarker(onlyFirst.X, onlyFirst.Y, -1);
    EXPECT_EQ(h.MarkerIndex, 0);
    EXPECT_EQ(h.Cursor, crHandPoint);
    // DxDy is the pressed point measured from the marker's top left corner.
    EXPECT_EQ(h.DxDy, (TPoint{1, a.Height() - 4}));
    // Beside the pointed top: a miss.
    const TPoint corner = Screen(a.Left + 1, a.Top + 1);
    EXPECT_FALSE(Markers().HitTestMarker(corner.X, corner.Y, -1).IsMarker);
    // Selecting the earlier marker turns the order round at the shared point, so a selected marker
    // can be grabbed even when a later one lies over it.
    C->SetMarkerIndex(0);
    EXPECT_EQ(Markers().HitTestMarker(both.X, both.Y, -1).MarkerIndex, 0);
    // The selected marker shields the later one too.
    EXPECT_EQ(Markers().HitTestMarker(both.X, both.Y, 1).MarkerIndex, -1);
}

// The first marker stands at time 0 and the added ones at the end time, so the list stays in time
// order before anyone sets the times.
TEST_F(TRuler, MarkerCountGrowsWithTheLastTime)
{
    B().SetEndTime(1000);
    Markers().SetMarkerCount(4);
    const TMarkers &m = Markers().Markers();
    ASSERT_EQ(m.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m[i].Time, i == 0 ? 0 : 1000) << i;
        EXPECT_TRUE(m[i].Visible) << i;
    }
}

TEST_F(TRuler, MarkerDragSnapsToFramesBetweenItsNeighbours)
{
    SetMarkers(10000, {0, 5000, 10000});
    // The frame duration is in microseconds while marker times are in milliseconds: 40000 means
    // steps of 40.
    B().VideoFrameDuration = 40000;
    Record();
    const TPoint p = MarkerBody(1);
    Send(QEvent::MouseButtonPress, p.X, p.Y);
    EXPECT_EQ(Markers().SelectIndex(), 1);
    // Three pixels are dead.
    Send(QEvent::MouseMove, p.X + 3, p.Y);
    EXPECT_EQ(Markers().Markers()[1].Time, 5000);
    EXPECT_EQ(Log, (std::vector<std::string>{"select"}));
    // Every step lands on a frame.
    for (int dx : {4, 7, 11, -9, 23}) {
        // Each distance counts from the press, not from the previous move, so the order of the
        // offsets does not matter. Four pixels at about 18.7 ms are 75 ms, which must land on a
        // frame near 5075.
        Send(QEvent::MouseMove, p.X + dx, p.Y);
        const int64_t t = Markers().Markers()[1].Time;
        EXPECT_EQ(t % 40, 0) << dx;
        EXPECT_NEAR(double(t), 5000 + dx * B().MsPerPx(), 40.0) << dx;
    }
    // Fast to the right stops one frame before the next marker.
    Send(QEvent::MouseMove, 599, p.Y);
    EXPECT_EQ(Markers().Markers()[1].Time, 9960);
    // Fast to the left past the first marker leaves it where it last was.
    Send(QEvent::MouseMove, 0, p.Y);
    EXPECT_EQ(Markers().Markers()[1].Time, 9960);
    // 4940 ms are 264 pixels, which aims at about 56 ms and snaps to 40, one frame after the first
    // marker.
    Send(QEvent::MouseMove, p.X - int(std::lround(4940 / B().MsPerPx())), p.Y);
    EXPECT_EQ(Markers().Markers()[1].Time, 40);
    // The release point lies past the first marker again, so the marker keeps 40 and the closing
    // event reports that time.
    Send(QEvent::MouseButtonRelease, p.X - 300, p.Y);
    ASSERT_GE(Log.size(), 4u);
    EXPECT_EQ(Log[0], "select");
    EXPECT_EQ(Log[1], "before");
    // Only the start of the entry is compared, since the time of the first move depends on pixel
    // rounding.
    EXPECT_EQ(Log[2].rfind("move 1 ", 0), 0u) << Log[2];
    EXPECT_EQ(Log.back(), "after 1 40 5000");
    // The before event comes once a drag, at the first move past the dead pixels; a plain press
    // raises only the selection.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), std::string("before")), 1);
    EXPECT_EQ(B().MovingMode, TTimePosbarMovingMode::mmNone);
    EXPECT_EQ(Markers().MovingMarkerIndex(), -1);
}

TEST_F(TRuler, MarkerDragWithoutFramesKeepsOneMillisecondFromNeighbours)
{
    SetMarkers(10000, {0, 5000, 10000});
    const TPoint p = MarkerBody(1);
    Send(QEvent::MouseButtonPress, p.X, p.Y);
    Send(QEvent::MouseMove, 599, p.Y);
    // With no frame duration set the smallest distance is 1 ms, so the limit before the marker at
    // 10000 is 9999.
    EXPECT_EQ(Markers().Markers()[1].Time, 9999);
    Send(QEvent::MouseMove, p.X - int(std::lround(4990 / B().MsPerPx())), p.Y);
    EXPECT_GE(Markers().Markers()[1].Time, 1);
    // The pointer moves in whole pixels of about 18.7 ms, so the marker can stop up to one pixel's
    // time above the lowest allowed value.
    EXPECT_LE(Markers().Markers()[1].Time, 1 + B().MsPerPx());
    Send(QEvent::MouseButtonRelease, p.X, p.Y);
    // A press and release that moved three pixels raise nothing more.
    Record();
    const TPoint q = MarkerBody(1);
    const int64_t before = Markers().Markers()[1].Time;
    // Marker 1 is still selected from the drag before, so this press logs no selection either.
    Send(QEvent::MouseButtonPress, q.X, q.Y);
    Send(QEvent::MouseMove, q.X - 3, q.Y);
    Send(QEvent::MouseButtonRelease, q.X - 3, q.Y);
    EXPECT_EQ(Markers().Markers()[1].Time, before);
    // The text after the check is evaluated only when it fails, so front() is never called on an
    // empty log.
    EXPECT_TRUE(Log.empty()) << Log.front();
}

TEST_F(TRuler, HoverRaisesEnterAndLeave)
{
    SetMarkers(10000, {0, 5000, 10000});
    Record();
    const TPoint m0 = MarkerBody(0), m1 = MarkerBody(1);
    Hover(m0.X, m0.Y);
    EXPECT_EQ(C->CursorDragTag, 8);
    // Going straight from one marker to another must report the leave before the enter, or a
    // listener would clear the marker just entered.
    Hover(m1.X, m1.Y);
    // Off the markers, still in their band.
    Hover(m1.X + 60, m1.Y);
    EXPECT_EQ(C->CursorDragTag, 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"enter 0", "leave 0", "enter 1", "leave 1"}));
}

TEST_F(TRuler, PlayheadFollowsAPressOnTheScale)
{
    SetMarkers(10000, {0, 10000});
    Record();
    Send(QEvent::MouseButtonPress, 200, 20);
    EXPECT_TRUE(B().LayerThumb->IsMoving());
    EXPECT_EQ(C->TimerHelper()->Tag(), 4);
    EXPECT_TRUE(C->TimerHelper()->Enabled());
    // The time under x is MsPerPx times the distance from the 33-pixel left margin: 167 pixels
    // here, about 3127 ms.
    const int64_t at200 = std::lround(B().MsPerPx() * (200 - 33));
    EXPECT_EQ(B().TimePosition(), at200);
    // Beyond the right edge it holds the time there, beyond the left margin time 0.
    Send(QEvent::MouseMove, 700, 20);
    // The pointer at 700 is held at the control's edge, x = 600. That would be about 10618 ms, so
    // the end time of 10000 limits it.
    const int64_t atEdge = std::min<int64_t>(10000, std::lround(B().MsPerPx() * (600 - 33)));
    EXPECT_EQ(B().TimePosition(), atEdge);
    Send(QEvent::MouseMove, -50, 20);
    EXPECT_EQ(B().TimePosition(), 0);
    // The release is at a new place, so the playhead moves there first and the end event reports
    // the final time.
    Send(QEvent::MouseButtonRelease, 300, 20);
    const int64_t at300 = std::lround(B().MsPerPx() * (300 - 33));
    EXPECT_EQ(B().TimePosition(), at300);
    EXPECT_FALSE(B().LayerThumb->IsMoving());
    EXPECT_EQ(C->TimerHelper()->Tag(), 1);
    EXPECT_FALSE(C->TimerHelper()->Enabled());
    const std::string t200 = std::to_string(at200), t300 = std::to_string(at300);
    const std::vector<std::string> expected{"begin 0", "time " + t200, "time " + std::to_string(atEdge),
                                            "time 0",  "time " + t300, "end " + t300};
    EXPECT_EQ(Log, expected);
}

TEST_F(TRuler, TimePositionIsClampedAndRecentresTheView)
{
    B().SetCurrentIndexScale(8);
    C->Resize();
    ASSERT_TRUE(C->ScrollBar()->Visible());
    B().SetTimePosition(-5);
    EXPECT_EQ(B().TimePosition(), 0);
    B().SetTimePosition(99999);
    EXPECT_EQ(B().TimePosition(), 60000);
    // A playhead beyond the view's right edge brings it near the middle.
    C->ScrollBar()->SetPosition(0);
    // At index 8 the scale is about 12.4 and the whole range some 6600 pixels long, so a time 1000
    // pixels in lies well beyond the 534 in view.
    const int64_t t = std::lround(B().MsPerPx() * 1000);
    B().SetTimePosition(t);
    const TRect r = B().LayerThumb->Rect();
    EXPECT_GT(C->ScrollBar()->Position(), 0);
    EXPECT_NEAR(r.Right, (600 - 66) / 2, 1);
}

TEST_F(TRuler, WheelScrollsOrZoomsOnlyOverTheControl)
{
    B().SetCurrentIndexScale(5);
    C->Resize();
    TImageScrollBar &sb = *C->ScrollBar();
    ASSERT_TRUE(sb.Visible());
    sb.SetPosition(200);
    Wheel(300, 30, -120, Qt::NoModifier);
    // One notch scrolls 78 pixels, and turning towards the user goes forward in time.
    EXPECT_EQ(sb.Position(), 200 + 78);
    Wheel(300, 30, 120, Qt::NoModifier);
    EXPECT_EQ(sb.Position(), 200);
    // Shift: neither scrolls nor zooms.
    Wheel(300, 30, -120, Qt::ShiftModifier);
    EXPECT_EQ(sb.Position(), 200);
    EXPECT_EQ(B().CurrentIndexScale(), 5);
    Wheel(300, 30, 120, Qt::ControlModifier);
    EXPECT_EQ(B().CurrentIndexScale(), 6);
    Wheel(300, 30, -120, Qt::ControlModifier);
    Wheel(300, 30, -120, Qt::ControlModifier);
    EXPECT_EQ(B().CurrentIndexScale(), 4);
    // With the pointer outside, nothing.
    const QPointF outside(700, 30);
    // The event's local point is inside the ruler while its global point and the cursor are 100
    // pixels past the right edge, so a handler that trusted the local point would scroll here.
    const QPointF global = C->Widget()->mapToGlobal(outside);
    Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
    QWheelEvent e(QPointF(300, 30), global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    const int32_t pos = sb.Position();
    QApplication::sendEvent(C->Widget(), &e);
    EXPECT_EQ(sb.Position(), pos);
}

TEST_F(TRuler, ScrollBarHidesWhenTheWholeRangeFits)
{
    B().SetCurrentIndexScale(6);
    C->Resize();
    TImageScrollBar &sb = *C->ScrollBar();
    ASSERT_TRUE(sb.Visible());
    EXPECT_EQ(sb.Max(), std::lround(534 * B().Scale()));
    EXPECT_EQ(sb.PageSize(), 534);
    sb.SetPosition(sb.Max());
    // Max is the length of the whole range and not the last position: the view itself takes 534,
    // so the position stops that much earlier.
    EXPECT_EQ(sb.Position(), sb.Max() - 534);
    B().SetCurrentIndexScale(0);
    C->Resize();
    EXPECT_FALSE(sb.Visible());
    // The bar was at its far end; if it kept that position once hidden, the ruler would stay
    // shifted with no way to scroll back.
    EXPECT_EQ(sb.Position(), 0);
}

TEST_F(TRuler, ZoomButtonsKeepThePlayheadOnScreenAndDoubleClickZoomsTwice)
{
    TImageButton up(nullptr), down(nullptr);
    for (TImageButton *b : {&up, &down})
        b->SetBounds(0, 0, 20, 20);
    C->SetButtonScaleUp(&up);
    C->SetButtonScaleDown(&down);
    int changes = 0;
    C->OnChangeScale = [&changes](TObject *) { ++changes; };
    B().SetTimePosition(30000);
    // Qt sends a double click as press, release, double click, release. The button must count the
    // third event as another press, which makes two zoom steps.
    const auto click = [](TImageButton &b, bool Double) {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(10, 10), b.Widget()->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(b.Widget(), &e);
        }
        if (Double) {
            QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(10, 10),
                          b.Widget()->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(b.Widget(), &e);
            QMouseEvent r(QEvent::MouseButtonRelease, QPointF(10, 10),
                          b.Widget()->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(b.Widget(), &r);
        }
    };
    // The playhead's place before the first zoom; each later step may move it by a pixel of
    // rounding at most, while the view scrolls beneath it.
    const int32_t x0 = B().LayerThumb->Rect().Left;
    click(up, false);
    EXPECT_EQ(B().CurrentIndexScale(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(B().LayerThumb->Rect().Left, x0, 1);
    EXPECT_FALSE(down.Enabled() && B().CurrentIndexScale() == 0);
    click(up, true);
    EXPECT_EQ(B().CurrentIndexScale(), 3);
    EXPECT_NEAR(B().LayerThumb->Rect().Left, x0, 1);
    click(down, false);
    EXPECT_EQ(B().CurrentIndexScale(), 2);
    EXPECT_NEAR(B().LayerThumb->Rect().Left, x0, 1);
    // The buttons are locals and die before the ruler, which belongs to the fixture, so it has to
    // let go of them first.
    C->SetButtonScaleUp(nullptr);
    C->SetButtonScaleDown(nullptr);
}

TEST_F(TRuler, EdgeTimerScrollsWhileThePlayheadIsDragged)
{
    B().SetCurrentIndexScale(8);
    C->Resize();
    TImageScrollBar &sb = *C->ScrollBar();
    ASSERT_TRUE(sb.Visible());
    // The left zones are wider than the right ones; steps of 13 pixels.
    struct TCase {
        int X, Y, Delta;
    };
    // The deltas are one, two or three steps of 13 pixels, growing towards the edge and staying at
    // 39 beyond it; the outermost zone on the right gives half a step, 6. A pointer above or below
    // the ruler scrolls nothing.
    const TCase cases[] = {{-4, 50, -39}, {0, 50, -39}, {20, 50, -26}, {60, 50, -13}, {61, 50, 0},
                           {593, 50, 0},  {594, 50, 6}, {596, 50, 13}, {598, 50, 26}, {600, 50, 39},
                           {650, 50, 39}, {-4, -1, 0},  {650, 101, 0}};
    Send(QEvent::MouseButtonPress, 300, 20);
    for (const TCase &c : cases) {
        // Each row starts from 500, far enough from both ends that no delta is cut short.
        sb.SetPosition(500);
        B().MovingPos = TPoint{c.X, c.Y};
        C->TimerHelper()->SetTag(4);
        // The handler is called directly, so the test depends on no real timer; the tag of a
        // playhead drag is set before it.
        C->TimerHelperTimer();
        EXPECT_EQ(sb.Position() - 500, c.Delta) << c.X << "," << c.Y;
        EXPECT_TRUE(C->TimerHelper()->Enabled());
    }
    Send(QEvent::MouseButtonRelease, 300, 20);
    // Once released, the timer stays off.
    B().MovingPos = TPoint{0, 50};
    C->TimerHelperTimer();
    EXPECT_FALSE(C->TimerHelper()->Enabled());
}

// 40 pixels less the 66 of margins is negative, so a time per pixel taken straight from the width
// would be negative too and would turn positions into times outside the range.
TEST_F(TRuler, ControlNarrowerThanItsMarginsStillPaintsAndTakesPresses)
{
    C->SetBounds(0, 0, 40, 100);
    C->Resize();
    EXPECT_GT(B().MsPerPx(), 0);
    C->PaintBuffer();
    Send(QEvent::MouseButtonPress, 30, 20);
    Send(QEvent::MouseButtonRelease, 30, 20);
    EXPECT_GE(B().TimePosition(), 0);
    EXPECT_LE(B().TimePosition(), B().EndTime());
}

TEST_F(TRuler, PictureIndexesAreCopiedAndAppliedWithoutTheList)
{
    TFixedLabelRuler other;
    other.SetBounds(0, 0, 600, 100);
    TBitmap32List own;
    own.Add().SetSize(5, 5);
    other.TimePosbarBitmaps().Bitmap32List = &own;
    // The list is set before the indexes are copied, so the check can tell a kept list from one
    // replaced by the source's.
    other.SetTimePosbarBitmaps(C->TimePosbarBitmaps());
    EXPECT_EQ(other.TimePosbarBitmaps().Bitmap32List, &own);
    EXPECT_EQ(other.TimePosbarBitmaps().BitmapIdxThumbNormal, C->TimePosbarBitmaps().BitmapIdxThumbNormal);
    // Index 0 is in the target's own list; the others run past its end and give no picture.
    TTimePosbarBlock &b = *other.TimePosbarBlock();
    EXPECT_EQ(b.LayerMarkers->MarkerDrawer().NormalDrawer.BitmapLeft, &own.Bitmap(0));
    EXPECT_EQ(b.LayerThumb->ThumbDrawer().NormalDrawer.BitmapLeft, nullptr);
    // Without a playhead picture the playhead has no place on screen.
    EXPECT_EQ(b.LayerThumb->Rect(), (TRect{-1, -1, -1, -1}));
}

// The ruler's picture with markers, one selected, numbers and a cut, against the stored one.
TEST_F(TRuler, PictureWithMarkersAndCut)
{
    SetMarkers(20000, {0, 4000, 9000, 15000, 20000});
    Markers().Markers()[1].Visible = false;
    Markers().Markers()[3].Visible = false;
    C->SetMarkerIndex(2);
    C->SetMarkerNumberVisible(true);
    // The colour is black with a quarter of full opacity; markers and time scale each shade their
    // own band, so both need it.
    Markers().ColorCutArea = 0x40000000;
    B().LayerTime->ColorCutArea = 0x40000000;
    B().SetCutBegin(2000);
    B().SetCutEnd(12000);
    B().SetTimePosition(6000);
    C->Resize();
    C->PaintBuffer();
    const TBitmap32 &pic = C->Buffer();
    // Copied pixel by pixel with full alpha, as Format_RGB32 expects, so whatever the buffer holds
    // in its alpha byte does not reach the comparison.
    QImage shot(pic.Width(), pic.Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < pic.Height(); ++y)
        for (int32_t x = 0; x < pic.Width(); ++x)
            shot.setPixel(x, y, pic.Pixel(x, y) | 0xFF000000u);
    const QString name = QStringLiteral(QV_CUTTING_TEST_DATA "/TimeRuler.png");
    ::testing::AssertionResult r = testsupport::MatchesReferencePicture(shot, name, 32, 1.0 / 100);
    if (!r) {
        // On a mismatch the drawn picture is kept in the temporary folder and named in the
        // message, so it can be laid beside the stored one.
        const QString drawn = QDir::tempPath() + QStringLiteral("/TimeRuler.png");
        shot.save(drawn, "PNG");
        r << "; drawn: " << drawn.toStdString();
    }
    EXPECT_TRUE(r);
    // Rules that hold whatever the fonts: shading outside the cut, the playhead's colour at its line.
    const int32_t xIn = 33 + int32_t(std::lround(7000 / B().MsPerPx()));
    const int32_t xOut = 33 + int32_t(std::lround(16000 / B().MsPerPx()));
    EXPECT_NE(pic.Pixel(xIn, 2), pic.Pixel(xOut, 2));
    const TRect th = B().LayerThumb->Rect();
    // The top byte is masked off because only the colour counts, not the buffer's alpha.
    EXPECT_EQ(pic.Pixel(th.Left + th.Width() / 2, 30) & 0x00FFFFFF, 0x00E0533Du);
}

} // namespace
