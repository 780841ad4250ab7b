/*
 * Runs the censor strip's logic without a window: a fake host stands in for the control, and the
 * tests drive the block through its public calls and mouse handlers. The block asks the host for
 * sizes, text widths and scroll state and reports back through callbacks, some of which the fake
 * logs as text, so a test can compare the order and arguments of events. The host's resize sets
 * the scroll range from the zoom and then hands control back to the block, so tests that look at
 * pixels after a zoom call it first.
 */
#include "src/censor/CensorBrowserBlock.h"

#include "platform/gr32/Bitmap32.h"
#include "src/effects/Censors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// A control stand-in: a scroll bar that clamps like the real one, a fixed-width font and a log of
// the events the strip fires.
class TFakeStripHost : public TCensorBrowserHost
{
public:
    // 843 less a 33 px margin on each side leaves 777 px for the time axis.
    int32_t Width = 843, Height = 80;
    int32_t Position = 0, Max = 777, Page = 777;
    int32_t TimerTag = 1;
    bool TimerOn = false;
    TPoint Pointer{-100, -100};
    int32_t PointerShift = 0;
    TCursor Cursor = crDefault;
    int32_t DragTag = 0;
    std::vector<std::string> Events;
    TCensorBrowserBlock *Block = nullptr;

    int32_t HostWidth() const override { return Width; }
    int32_t HostHeight() const override { return Height; }
    int32_t HostTextWidth(const QString &Text, int32_t) const override { return 6 * int32_t(Text.size()); }
    int32_t ScrollPosition() const override { return Position; }
    // The outer max comes last on purpose: when the page exceeds the range, Max - Page is negative
    // and the result must still be 0. With Max 2000 and Page 777 the position stops at 1223.
    void SetScrollPosition(int32_t Value) override { Position = std::max(std::min(Value, Max - Page), 0); }
    int32_t ScrollMax() const override { return Max; }
    void SetScrollMax(int32_t Value) override { Max = Value; }
    int32_t ScrollPageSize() const override { return Page; }
    void SetScrollPageSize(int32_t Value) override { Page = Value; }
    void SetTimerHelper(int32_t Tag, bool Enabled) override
    {
        TimerTag = Tag;
        TimerOn = Enabled;
    }
    TPoint PointerPos() const override { return Pointer; }
    void ShiftPointer(int32_t Dx) override { PointerShift += Dx; }
    void SetScreenCursor(TCursor C) override { Cursor = C; }
    TMouseButton LastMouseButton() const override { return mbLeft; }
    void SetCursorDragTag(int32_t Tag) override { DragTag = Tag; }
    void HostInvalidate() override {}
    // The control's layout: the scroll range follows the zoom.
    void HostResize() override
    {
        Max = int32_t(std::lround(Block->GetWidth() * Block->Scale()));
        Page = std::min(Max, Width - 66);
        // Setting the same position again clamps it to the new range: from 1223, a zoom out to a
        // 1500 px range brings it to 723.
        SetScrollPosition(Position);
        // Comes last, so that the block lays itself out against the range and position just set.
        Block->Resize();
    }
    void UpdateScaleControls(int32_t, double) override {}
    void BeginChangeTime() override { Events.push_back("begin"); }
    // The time is read as the event fires, so the log shows what a handler would see at that
    // moment.
    void MoveChangeTime() override { Events.push_back("move " + std::to_string(Block->TimePosition())); }
    void EndChangeTime() override { Events.push_back("end"); }
    void SelectFrame() override { Events.push_back("select " + std::to_string(Block->SelectIndex())); }
    void FrameMouseEnter(int32_t I) override { Events.push_back("enter " + std::to_string(I)); }
    void FrameMouseLeave(int32_t I) override { Events.push_back("leave " + std::to_string(I)); }
    void BeforeMoveFrame() override { Events.push_back("before"); }
    void MoveFrame(int32_t I, int64_t New, int64_t Old) override
    {
        Events.push_back("frame " + std::to_string(I) + " " + std::to_string(New) + " " +
                         std::to_string(Old));
    }
    void AfterMoveFrame(int32_t I, int64_t New, int64_t Old) override
    {
        Events.push_back("after " + std::to_string(I) + " " + std::to_string(New) + " " +
                         std::to_string(Old));
    }
};

// An opaque picture of the given size.
struct TSolid : TBitmap32 {
    TSolid(int32_t W, int32_t H) : TBitmap32(W, H) { Clear(0xFF808080); }
};

// Fixture with a 10000 ms clip, which at the first zoom step gives 10000 / 777, about 12.87 ms a
// pixel. Tests that need pictures or key points ask for them through the helpers.
class CensorStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // HostResize goes through this pointer, so it has to be set before the first call.
        Host.Block = &Block;
        Block.SetEndTime(10000);
        Host.HostResize();
    }
    void GivePictures()
    {
        for (TStretchDrawerEx *d : {&Block.FrameDrawer, &Block.FrameSelectDrawer})
            for (TStretchDrawer *s : {&d->NormalDrawer, &d->MoveDrawer, &d->DownDrawer})
                s->SetPieces(&Mark, nullptr, nullptr);
        Block.ThumbDrawer.NormalDrawer.SetPieces(&Thumb, nullptr, nullptr);
        Host.HostResize();
    }
    // One area with key points at the given times, on a 25 fps grid.
    void GiveKeyPoints(std::vector<int64_t> Times, int32_t FrameUs = 40000)
    {
        // Old areas are dropped so that the new one has index 0, which KeyTime reads. A test can
        // therefore call this helper once for each case.
        Censors.Clear();
        Censors.VideoFrameDuration = FrameUs;
        TCensorArea *a = Censors.GetCensorArea(Censors.AddCensorship());
        a->FCensorKeyPoints.clear();
        for (int64_t t : Times)
            a->FCensorKeyPoints.push_back(TCensorKeyPoint{t});
        Block.SetCensors(&Censors);
        Block.UpdateVisibleFrames();
    }
    // Searches by the key point's own index, not by its place in the visible list. A key point
    // missing from that list gives an all-zero rectangle, so callers need one that is in view.
    TRect MarkOf(int32_t Index) const
    {
        for (const TFrameDrawInfo &f : Block.VisibleFrames())
            if (f.Index == Index)
                return f.Rect;
        return {};
    }
    int64_t KeyTime(int32_t Index) { return Censors.GetCensorArea(0)->GetCensorKeyPoint(Index)->Time; }
    int32_t ThumbPixel() const
    {
        return int32_t(std::lround(double(Block.TimePosition()) / Block.MsPerPixel())) - Host.Position;
    }

    // Must stay above Block: members are built in this order, and Block takes Host in its
    // constructor.
    TFakeStripHost Host;
    TCensorBrowserBlock Block{Host};
    TCensors Censors;
    TSolid Mark{19, 26};
    TSolid Thumb{17, 38};
};

TEST_F(CensorStrip, ZoomTableFollowsTheClipAndTheLabelWidth)
{
    // "10.000" is 36 px wide here: 43 px for 40 ms at the deepest zoom.
    const double deepest = 10000.0 / 777 / 40 * 43;
    // Unzoomed, the clip runs at about 12.87 ms a pixel, so 43 px for 40 ms takes a factor of
    // about 13.84.
    EXPECT_DOUBLE_EQ(Block.ScaleValue(0), 1.0);
    EXPECT_NEAR(Block.ScaleValue(16), deepest, 1e-9);
    // Sixteen steps cover seventeen powers of the ratio: a normal step multiplies by about 1.167,
    // the last one by its square, about 1.36.
    const double ratio = std::pow(deepest, 1.0 / 17);
    EXPECT_NEAR(Block.ScaleValue(16) / Block.ScaleValue(15), ratio * ratio, 1e-9);

    Block.SetCurrentIndexScale(20);
    EXPECT_EQ(Block.CurrentIndexScale(), 16);
    EXPECT_DOUBLE_EQ(Block.Scale(), Block.ScaleValue(16));
    Block.ScaleUp();
    EXPECT_EQ(Block.CurrentIndexScale(), 16);
    Block.SetScale(1000.0); // clamped to the table
    EXPECT_DOUBLE_EQ(Block.Scale(), Block.ScaleValue(16));
    Block.SetCurrentIndexScale(0);
    Block.ScaleDown();
    EXPECT_EQ(Block.CurrentIndexScale(), 0);
    EXPECT_DOUBLE_EQ(Block.Scale(), 1.0);
}

TEST_F(CensorStrip, ZoomKeepsTheThumbUnderTheSamePixel)
{
    // Step 3 already makes the strip wider than the page, so there is scroll room to hold the
    // thumb in place from the start.
    Block.SetCurrentIndexScale(3);
    Host.HostResize();
    Block.SetTimePosition(6000);
    const int32_t before = ThumbPixel();
    for (int32_t step = 4; step <= 10; ++step) {
        Block.ScaleUp();
        Host.HostResize();
        EXPECT_EQ(Block.CurrentIndexScale(), step);
        // One pixel of slack covers rounding. Comparing with the first value, not the previous
        // one, keeps small errors from adding up unnoticed.
        EXPECT_NEAR(ThumbPixel(), before, 1) << step;
    }
    for (int32_t step = 9; step >= 3; --step) {
        Block.ScaleDown();
        Host.HostResize();
        EXPECT_EQ(Block.CurrentIndexScale(), step);
        EXPECT_NEAR(ThumbPixel(), before, 1) << step;
    }
}

TEST_F(CensorStrip, DegenerateClipsAndNarrowStripsNeitherDivideByZeroNorPaint)
{
    struct Case {
        int32_t Start, End, Width;
    };
    // An empty clip, a reversed one, a strip of margins only (66 px), one narrower than its
    // margins and one of no width. The same block goes through them in turn, so a case also starts
    // from the state the last one left.
    const Case cases[] = {{0, 0, 843}, {5000, 1000, 843}, {0, 10000, 66}, {0, 10000, 10}, {0, 0, 0}};
    GivePictures();
    GiveKeyPoints({0, 400, 800});
    for (const Case &c : cases) {
        Host.Width = c.Width;
        Block.SetStartTime(c.Start);
        Block.SetEndTime(c.End);
        Host.HostResize();
        EXPECT_TRUE(std::isfinite(Block.MsPerPixel()) && Block.MsPerPixel() > 0) << c.End << " " << c.Width;
        Block.SetTimePosition(300);
        TBitmap32 buffer(std::max(c.Width, 1), 80);
        Block.Paint(buffer);
        if (c.Width < MinStripPaintWidth) {
            EXPECT_EQ(buffer.Pixel(0, 30), Block.BgColor);
        }
        // This drag has no result to check; it runs the conversion from pixels to times at these
        // extreme scales.
        Block.MouseDown(mbLeft, TShiftState{ssLeft}, 40, 50);
        Block.MouseMove(TShiftState{ssLeft}, 60, 50);
        Block.MouseUp(mbLeft, {}, 60, 50);
    }
}

TEST_F(CensorStrip, ThumbDragFollowsThePointerAndReportsEachStep)
{
    GivePictures();
    // About 12.87 ms here, so the 200 px from the margin at 33 to the press at 233 make 2574 ms.
    const double m = Block.MsPerPixel();
    // A press beside the thumb brings its centre to the pointer.
    Block.MouseDown(mbLeft, TShiftState{ssLeft}, 233, 20);
    EXPECT_TRUE(Block.ThumbIsMoving());
    EXPECT_EQ(Host.TimerTag, 4);
    EXPECT_TRUE(Host.TimerOn);
    EXPECT_EQ(Block.TimePosition(), std::lround(200 * m));
    Block.MouseMove(TShiftState{ssLeft}, 433, 20);
    EXPECT_EQ(Block.TimePosition(), std::lround(400 * m));
    // Past the right edge the time stops at the end of the clip, and before the left margin at 0.
    Block.MouseMove(TShiftState{ssLeft}, 5000, 20);
    EXPECT_EQ(Block.TimePosition(), 10000);
    // The release carries its own position and counts as a last move, which is why "move 0" comes
    // before "end".
    Block.MouseUp(mbLeft, {}, -50, 20);
    EXPECT_EQ(Block.TimePosition(), 0);
    EXPECT_FALSE(Block.ThumbIsMoving());
    EXPECT_EQ(Host.TimerTag, 1);
    EXPECT_FALSE(Host.TimerOn);
    const std::vector<std::string> expected = {"begin",
                                               "move " + std::to_string(std::lround(200 * m)),
                                               "move " + std::to_string(std::lround(400 * m)),
                                               "move 10000",
                                               "move 0",
                                               "end"};
    EXPECT_EQ(Host.Events, expected);

    // A double click starts no drag.
    Host.Events.clear();
    Block.MouseDown(mbLeft, TShiftState{ssLeft, ssDouble}, 300, 20);
    EXPECT_FALSE(Block.ThumbIsMoving());
    EXPECT_TRUE(Host.Events.empty());
}

TEST_F(CensorStrip, TimePositionScrollsTheThumbIntoView)
{
    GivePictures();
    for (int32_t i = 0; i < 8; ++i)
        Block.ScaleUp();
    Host.HostResize();
    ASSERT_GT(Host.Max, Host.Page);
    // At the eighth step 9000 ms lies about 2400 px along the strip, far beyond the 777 px page,
    // so setting the time has to scroll.
    Block.SetTimePosition(9000);
    const TRect r = Block.ThumbRect();
    EXPECT_GE(r.Left, 33);
    EXPECT_LE(r.Right, Host.Width - 33);
    Block.SetTimePosition(100);
    EXPECT_GE(Block.ThumbRect().Left, 33);
    EXPECT_LT(Host.Position, 9000 / Block.MsPerPixel());
}

TEST_F(CensorStrip, OverlappingMarksGiveTheLaterOrTheSelectedOne)
{
    GivePictures();
    GiveKeyPoints({1000, 1100, 5000});
    const TRect a = MarkOf(0), b = MarkOf(1);
    ASSERT_LT(b.Left - a.Left, 19); // the first two overlap
    // The marks start about 8 px apart, so this point is 1 px into the second and about 9 px into
    // the first, below their narrow tips.
    const TPoint both{b.Left + 1, 55};
    EXPECT_EQ(Block.GetHitTestInfo(both, -1).FrameIndex, 1);
    EXPECT_EQ(Block.GetHitTestInfo({a.Left + 1, 55}, -1).FrameIndex, 0);
    EXPECT_EQ(Block.GetHitTestInfo({a.Left + 1, a.Top}, -1).FrameIndex, -1); // beside the tip
    EXPECT_EQ(Block.GetHitTestInfo({MarkOf(2).Left + 9, 58}, -1).Cursor, crHandPoint);

    // Selecting the first mark puts it ahead in hit tests, though it comes earlier in the list.
    Block.SetSelectIndex(0);
    EXPECT_EQ(Block.GetHitTestInfo(both, -1).FrameIndex, 0);
    EXPECT_EQ(Block.GetHitTestInfo(both, 1).FrameIndex, -1);

    // Pressing the covered mark's visible part selects it and says so.
    Host.Events.clear();
    // Dropping the selection fires an event of its own, the "select -1" expected below, because
    // mark 0 was selected until now.
    Block.SetSelectIndex(-1);
    Block.MouseDown(mbLeft, TShiftState{ssLeft}, a.Left + 1, 55);
    Block.MouseUp(mbLeft, {}, a.Left + 1, 55);
    EXPECT_EQ(Block.SelectIndex(), 0);
    EXPECT_EQ(Host.Events, (std::vector<std::string>{"select -1", "select 0"}));
}

TEST_F(CensorStrip, KeyPointDragSnapsToFramesAndStopsBeforeItsNeighbours)
{
    GivePictures();
    GiveKeyPoints({1000, 2000, 3000});
    const TRect r = MarkOf(1);
    const int32_t x0 = r.Left + 9, y = 55;
    const double m = Block.MsPerPixel();
    Block.MouseDown(mbLeft, TShiftState{ssLeft}, x0, y);
    EXPECT_EQ(Block.SelectIndex(), 1);
    // Less than 4 px moves nothing.
    Block.MouseMove(TShiftState{ssLeft}, x0 + 3, y);
    EXPECT_EQ(KeyTime(1), 2000);
    // The drag mode starts only once the pointer passes the threshold, so a slightly shaky click
    // leaves the key point alone.
    EXPECT_EQ(Block.MovingMode(), TCensorMovingMode::None);

    struct Step {
        int32_t Dx;
        int64_t Time;
    };
    // Offsets count from the press and the time held then, not from the last move. At 12.87 ms a
    // pixel, 10 px give 2129, snapped to 2120; -74 px give 1048, snapped to 1040; -77 px give
    // 1009, which would snap onto the neighbour at 1000 and is held at 1040; -5 px give 1936,
    // snapped to 1920.
    const Step steps[] = {
        {10, int64_t(std::trunc((2000 + std::lround(10 * m)) / 40.0)) * 40}, // the whole offset, snapped down
        {1000, 2960},                                                        // one frame before the next
        {-1000, 2960}, // short of the previous one: stays where it was
        {-74, 1040},   // one frame after the previous
        {-77, 1040},
        {-5, int64_t(std::trunc((2000 + std::lround(-5 * m)) / 40.0)) * 40},
    };
    for (const Step &s : steps) {
        Block.MouseMove(TShiftState{ssLeft}, x0 + s.Dx, y);
        EXPECT_EQ(KeyTime(1), s.Time) << s.Dx;
        EXPECT_EQ(KeyTime(1) % 40, 0);
    }
    const int64_t last = KeyTime(1);
    Block.MouseUp(mbLeft, {}, x0 - 5, y);
    EXPECT_EQ(Block.MovingMode(), TCensorMovingMode::None);
    ASSERT_GE(Host.Events.size(), 3u);
    // Event 0 is the selection made by the press.
    EXPECT_EQ(Host.Events[1], "before");
    EXPECT_EQ(Host.Events[2], "frame 1 " + std::to_string(steps[0].Time) + " 2000");
    // The old time reported at the end is the one from before the drag, however many moves came
    // between.
    EXPECT_EQ(Host.Events.back(), "after 1 " + std::to_string(last) + " 2000");
    EXPECT_EQ(std::count(Host.Events.begin(), Host.Events.end(), "before"), 1);
}

// Leftward drags here leave the key point alone, and rightward ones stop one step before the next:
// 3000 - 33 = 2967. That limit is not snapped, as 2967 is no multiple of 33.367 ms; likewise 1033
// stays and does not fall to 1001.
TEST_F(CensorStrip, KeyPointOneFrameAfterItsNeighbourCannotGoLeft)
{
    struct Case {
        int32_t FrameUs;
        std::vector<int64_t> Times;
        int32_t Dx;
        int64_t Expected;
    };
    // 33367 us frames step 33 ms; without a frame duration the grid is 1 ms.
    const Case cases[] = {
        {40000, {1000, 1040, 3000}, -30, 1040},  {33367, {1000, 1033, 3000}, -30, 1033},
        {33367, {1000, 2002, 3000}, 1000, 2967}, {0, {1000, 1001, 3000}, -30, 1001},
        {0, {1000, 2000, 3000}, 1000, 2999},
    };
    GivePictures();
    for (const Case &c : cases) {
        GiveKeyPoints(c.Times, c.FrameUs);
        // In the tight cases the first two marks lie at most a few pixels apart, and a selected
        // mark wins where marks overlap, so the press takes key point 1.
        Block.SetSelectIndex(1);
        const TRect r = MarkOf(1);
        Block.MouseDown(mbLeft, TShiftState{ssLeft}, r.Left + 9, 60);
        Block.MouseMove(TShiftState{ssLeft}, r.Left + 9 + c.Dx, 60);
        Block.MouseUp(mbLeft, {}, r.Left + 9 + c.Dx, 60);
        EXPECT_EQ(KeyTime(1), c.Expected) << c.FrameUs << " " << c.Dx;
    }
}

TEST_F(CensorStrip, HoverEntersAndLeavesMarks)
{
    GivePictures();
    GiveKeyPoints({1000, 5000});
    const TRect r = MarkOf(1);
    Block.MouseMove({}, r.Left + 9, 60);
    EXPECT_EQ(Host.DragTag, 8);
    EXPECT_EQ(Host.Cursor, crHandPoint);
    // The gap between the two marks is about 310 px, so this point leaves one without entering the
    // other.
    Block.MouseMove({}, r.Left - 40, 60);
    EXPECT_EQ(Host.DragTag, 0);
    EXPECT_EQ(Host.Events, (std::vector<std::string>{"enter 1", "leave 1"}));
}

} // namespace
