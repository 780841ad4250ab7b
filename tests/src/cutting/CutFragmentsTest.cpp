#include "src/cutting/CutFragments.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// A 10 s source at 25 frames a second, or at 29.97 (a frame of 33366 us).
TCutMarkers Markers(int64_t Begin, int64_t End, int64_t FrameUs = 40000)
{
    TCutMarkers m;
    m.Begin = Begin;
    m.End = End;
    m.StartTime = 0;
    m.EndTime = 10000;
    m.FrameUs = FrameUs;
    m.FileDurationUs = 10000000;
    return m;
}

TCutFragmentList ListOf(std::initializer_list<TCutRec> Cuts)
{
    TCutFragmentList l;
    for (const TCutRec &c : Cuts) {
        const int32_t i = l.Add(-1, 40000, 10000000);
        l.Cut(i) = c;
    }
    return l;
}

} // namespace

TEST(CutFragments, SnapFindsTheFrameStartInWholeMilliseconds)
{
    EXPECT_EQ(SnapToFrameMs(1039, 40000), 1000);
    EXPECT_EQ(SnapToFrameMs(1040, 40000), 1040);
    EXPECT_EQ(SnapToFrameMs(1000, 33366), 967); // frame 29 starts at 967.614 ms
    EXPECT_EQ(SnapToFrameMs(1001, 33366), 1000);
    EXPECT_EQ(SnapToFrameMs(1000, 0), 1000); // no measured frame: 40 ms steps
}

TEST(CutFragments, MarkerRules)
{
    using TRule = std::function<void(TCutMarkers &)>;
    struct TCase {
        const char *What;
        TCutMarkers Start;
        TRule Rule;
        int64_t Begin, End;
    };
    const TCase cases[] = {
        // Buttons at the playhead.
        {"begin at a playhead inside", Markers(1000, 8000), [](TCutMarkers &m) { m.BeginAtPlayhead(2030); },
         2000, 8000},
        {"begin past the end pushes the end a second on", Markers(1000, 3000),
         [](TCutMarkers &m) { m.BeginAtPlayhead(3010); }, 3000, 4000},
        {"begin past the end near the file's end", Markers(1000, 3000),
         [](TCutMarkers &m) { m.BeginAtPlayhead(9500); }, 9480, 10000},
        {"end before the begin pulls the begin a second back", Markers(5000, 8000),
         [](TCutMarkers &m) { m.EndAtPlayhead(3010); }, 2000, 3000},
        {"end before the begin within the first second", Markers(5000, 8000),
         [](TCutMarkers &m) { m.EndAtPlayhead(900); }, 0, 880},
        // Typed times.
        {"typed begin inside", Markers(1000, 8000), [](TCutMarkers &m) { m.TypedBegin(2345); }, 2320, 8000},
        {"typed begin beyond the file", Markers(1000, 8000), [](TCutMarkers &m) { m.TypedBegin(12000); },
         9920, 10000},
        {"typed begin after the end", Markers(1000, 3000), [](TCutMarkers &m) { m.TypedBegin(4000); }, 4000,
         4040},
        {"typed begin after the end in the last second", Markers(1000, 3000),
         [](TCutMarkers &m) { m.TypedBegin(9500); }, 9480, 10000},
        {"typed begin that does not parse", Markers(1000, 3000), [](TCutMarkers &m) { m.TypedBegin(-1); },
         1000, 3000},
        {"typed end beyond the file", Markers(1000, 3000), [](TCutMarkers &m) { m.TypedEnd(20000); }, 1000,
         10000},
        {"typed end inside", Markers(1000, 3000), [](TCutMarkers &m) { m.TypedEnd(5010); }, 1000, 5000},
        {"typed end before the begin", Markers(5000, 8000), [](TCutMarkers &m) { m.TypedEnd(3000); }, 2960,
         3000},
        {"typed end before the begin in the first second", Markers(5000, 8000),
         [](TCutMarkers &m) { m.TypedEnd(500); }, 0, 480},
        {"typed end of 0", Markers(5000, 8000), [](TCutMarkers &m) { m.TypedEnd(0); }, 0, 40},
        // One-frame nudges, 25 frames a second.
        {"begin one frame earlier", Markers(1000, 8000), [](TCutMarkers &m) { m.BeginDown(); }, 960, 8000},
        {"begin earlier at the start", Markers(0, 8000), [](TCutMarkers &m) { m.BeginDown(); }, 0, 8000},
        {"begin one frame later", Markers(1000, 8000), [](TCutMarkers &m) { m.BeginUp(); }, 1040, 8000},
        {"begin later pushes the end", Markers(1000, 1040), [](TCutMarkers &m) { m.BeginUp(); }, 1040, 1080},
        {"begin later at the file's end", Markers(9960, 10000), [](TCutMarkers &m) { m.BeginUp(); }, 9960,
         10000},
        {"end one frame earlier", Markers(1000, 8000), [](TCutMarkers &m) { m.EndDown(); }, 1000, 7960},
        {"end earlier from the file's end", Markers(1000, 10000), [](TCutMarkers &m) { m.EndDown(); }, 1000,
         9960},
        {"end earlier pushes the begin", Markers(1000, 1040), [](TCutMarkers &m) { m.EndDown(); }, 960, 1000},
        {"end one frame later", Markers(1000, 8000), [](TCutMarkers &m) { m.EndUp(); }, 1000, 8040},
        {"end later at the file's end", Markers(1000, 9980), [](TCutMarkers &m) { m.EndUp(); }, 1000, 10000},
        // 29.97 frames a second: 33 ms steps, whole milliseconds.
        {"29.97: begin earlier", Markers(1000, 8000, 33366), [](TCutMarkers &m) { m.BeginDown(); }, 934,
         8000},
        {"29.97: begin later", Markers(1000, 8000, 33366), [](TCutMarkers &m) { m.BeginUp(); }, 1034, 8000},
        {"29.97: end earlier", Markers(1000, 8000, 33366), [](TCutMarkers &m) { m.EndDown(); }, 1000, 7941},
        {"29.97: end later", Markers(1000, 8008, 33366), [](TCutMarkers &m) { m.EndUp(); }, 1000, 8041},
        // No measured frame: every rule steps by 40 ms instead of dividing by 0.
        {"no frame: end earlier", Markers(1000, 8000, 0), [](TCutMarkers &m) { m.EndDown(); }, 1000, 7960},
        {"no frame: begin earlier", Markers(1000, 8000, 0), [](TCutMarkers &m) { m.BeginDown(); }, 960, 8000},
        {"no frame: typed begin", Markers(1000, 8000, 0), [](TCutMarkers &m) { m.TypedBegin(2345); }, 2320,
         8000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TCutMarkers m = c.Start;
        c.Rule(m);
        EXPECT_EQ(m.Begin, c.Begin);
        EXPECT_EQ(m.End, c.End);
    }
}

TEST(CutFragments, AddingAppendsOrFillsAGap)
{
    struct TCase {
        const char *What;
        std::vector<TCutRec> Cuts;
        int32_t Selected;
        int32_t At;
        TCutRec Added;
    };
    const TCase cases[] = {
        {"first fragment covers the file", {}, -1, 0, {0, 10000}},
        {"last selected: from its end to the file's end", {{0, 4000}}, 0, 1, {4000, 10000}},
        {"last ends at the file's end: from its begin", {{2000, 10000}}, 0, 1, {2000, 10000}},
        {"nothing selected appends", {{0, 2000}, {5000, 7000}}, -1, 2, {7000, 10000}},
        {"a gap of more than two frames is filled", {{0, 2000}, {5000, 7000}}, 0, 1, {2000, 5000}},
        {"a gap of 81 ms is filled", {{0, 2000}, {2081, 7000}}, 0, 1, {2000, 2081}},
        {"a gap of two frames is not", {{0, 2000}, {2080, 7000}}, 0, 2, {7000, 10000}},
        {"overlapping fragments append", {{0, 6000}, {3000, 10000}}, 0, 2, {3000, 10000}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TCutFragmentList l;
        for (const TCutRec &r : c.Cuts)
            l.Cut(l.Add(-1, 40000, 10000000)) = r;
        ASSERT_EQ(l.Add(c.Selected, 40000, 10000000), c.At);
        ASSERT_EQ(l.Count(), int32_t(c.Cuts.size()) + 1);
        EXPECT_EQ(l.Cuts()[size_t(c.At)].CutBegin, c.Added.CutBegin);
        EXPECT_EQ(l.Cuts()[size_t(c.At)].CutEnd, c.Added.CutEnd);
        EXPECT_EQ(int32_t(l.Cuts().size()), l.Count());
    }
}

TEST(CutFragments, DeletingKeepsOneAndSelectsTheRowInItsPlace)
{
    TCutFragmentList one = ListOf({{0, 10000}});
    EXPECT_EQ(one.Delete(0), -1);
    EXPECT_EQ(one.Count(), 1);

    TCutFragmentList two = ListOf({{0, 4000}, {4000, 10000}});
    two.Thumbnail(0) = QImage(2, 2, QImage::Format_RGB32);
    EXPECT_EQ(two.Delete(1), 0); // the last row goes: the one before is selected
    ASSERT_EQ(two.Count(), 1);
    EXPECT_FALSE(two.Thumbnail(0).isNull());

    TCutFragmentList three = ListOf({{0, 1000}, {1000, 2000}, {2000, 3000}});
    three.Thumbnail(2) = QImage(3, 3, QImage::Format_RGB32);
    EXPECT_EQ(three.Delete(0), 0); // the next row moves into its place with its thumbnail
    EXPECT_EQ(three.Cuts()[0].CutBegin, 1000);
    EXPECT_EQ(three.Thumbnail(1).width(), 3);
    EXPECT_EQ(three.Delete(5), -1);
}

TEST(CutFragments, LengthTextOfARow)
{
    const TFragmentLengthCaptions c{QStringLiteral(" h "), QStringLiteral(" min "), QStringLiteral(" s"),
                                    QStringLiteral(" ms")};
    EXPECT_EQ(FragmentLengthText(59999, c), QStringLiteral("(59 s999 ms)"));
    EXPECT_EQ(FragmentLengthText(2500, c), QStringLiteral("(2 s500 ms)"));
    EXPECT_EQ(FragmentLengthText(999, c), QStringLiteral("(999 ms)"));
    EXPECT_EQ(FragmentLengthText(60000, c), QStringLiteral("(01 min 00 s)"));
    // A language file's captions come without their leading blanks.
    const TFragmentLengthCaptions trimmed{QStringLiteral("h"), QStringLiteral("min"), QStringLiteral("sec."),
                                          QStringLiteral("ms")};
    EXPECT_EQ(FragmentLengthText(20000, trimmed), QStringLiteral("(20 sec.0 ms)"));
    EXPECT_EQ(FragmentLengthText(999, trimmed), QStringLiteral("(999 ms)"));
}

// At 30 frames a second a frame lasts 33333.3 us. With the rate known every frame time is exact:
// whole seconds stay whole, steps reach the middle of the next frame, and a seek for a fragment's
// begin lands in the middle of the frame a save from there starts with.
TEST(CutFragments, FrameTimesFromTheRateStayExact)
{
    const TCutRate r30{30, 1}, ntsc{30000, 1001};
    EXPECT_EQ(SnapToFrameMs(25000, 33333, r30), 25000);
    EXPECT_EQ(SnapToFrameMs(150000, 33333, r30), 150000);
    EXPECT_EQ(SnapToFrameMs(10000, 33333, r30), 10000);
    EXPECT_EQ(SnapToFrameMs(25032, 33333, r30), 25000);
    EXPECT_EQ(SnapToFrameMs(1000, 33366, ntsc), 967);
    EXPECT_EQ(SnapToFrameMs(1001, 33366, ntsc), 1001);
    struct TStep {
        const char *What;
        int64_t Cur;
        TCutRate Rate;
        int64_t Next, Back, Shown; // Shown: the frame's time as the labels show it
    } steps[] = {
        {"frame 750 at 30", 25000000, r30, 25050000, 24983333, 25000000},
        {"frame 1 at 30", 33333, r30, 83333, 16666, 33334},
        {"frame 0 at 30", 0, r30, 50000, 0, 0},
        {"frame 30 at 29.97", 1001000, ntsc, 1051050, 984316, 1001000},
    };
    for (const TStep &c : steps) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FrameStepNextUs(c.Cur, 33333, 10000000000, c.Rate), c.Next);
        EXPECT_EQ(FrameStepBackUs(c.Cur, 33333, c.Rate), c.Back);
        EXPECT_EQ(NearestFrameStartUs(c.Cur + 1, 33333, c.Rate), c.Shown);
    }
    // The last frame is as far as a step goes.
    EXPECT_EQ(FrameStepNextUs(1966667, 33333, 2000000, r30), 1983333);
    // A seek for a begin shows the first frame from it on.
    EXPECT_EQ(FirstFrameFromUs(25000000, 33333, r30), 25016666);
    EXPECT_EQ(FirstFrameFromUs(24999000, 33333, r30), 25016666);
    EXPECT_EQ(FirstFrameFromUs(33000, 33366, ntsc), 50050);
    EXPECT_EQ(FirstFrameFromUs(40000, 40000), 40000);
    EXPECT_EQ(FirstFrameFromUs(40001, 40000), 80000);
    // Pictures 23.22 ms into their frames, where the sound starts first: each shows its frame's time,
    // typed times stay whole, and a seek goes to the middle of the picture.
    const TCutRate late{30, 1, 23220};
    EXPECT_EQ(SnapToFrameMs(10000, 33333, late), 10000);
    EXPECT_EQ(NearestFrameStartUs(23220, 33333, late), 0);
    EXPECT_EQ(NearestFrameStartUs(10023220, 33333, late), 10000000);
    EXPECT_EQ(FirstFrameFromUs(10000000, 33333, late), 10039886);
    EXPECT_EQ(FrameStepNextUs(23220, 33333, 10000000, late), 73220);
    // A save encoding a fragment takes its pictures from just before the first for their frames.
    const TCutRec span = WithPictureSpan({2000, 4000}, late), stepped = WithPictureSpan({166, 333}, r30);
    EXPECT_EQ(span.PicturesFromUs, 2022220);
    EXPECT_EQ(span.PicturesLengthUs, 2000000);
    EXPECT_EQ(stepped.PicturesFromUs, 165667);
    EXPECT_EQ(stepped.PicturesLengthUs, 166666);
    EXPECT_EQ(WithPictureSpan({166, 333}, {}).PicturesFromUs, -1);
    // Typed whole seconds stay whole.
    TCutMarkers m = Markers(0, 10000, 33333);
    m.Rate = r30;
    m.TypedBegin(2000);
    m.TypedEnd(5000);
    EXPECT_EQ(m.Begin, 2000);
    EXPECT_EQ(m.End, 5000);
}
