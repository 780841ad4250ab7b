// The motion editors' window-free reckoning: the effect range read from and written to a clip, its
// typed text, a dragged marker's snapping, frame steps, the typed photo length, the rectangles' turn
// and the window size on small and large screens.
#include "src/clipeditors/panzoom/PanZoomEditorPreview.h"

#include "src/project/VideoItem.h"

#include <gtest/gtest.h>
#include <limits>

using namespace panzoomedit;

namespace
{

TPanZoomInfo Info(int64_t TimeBgn, int64_t Duration)
{
    TPanZoomInfo i;
    i.TimeBgn = TimeBgn;
    i.Duration = Duration;
    return i;
}

} // namespace

TEST(PanZoomEditorRange, ReadsTheClipsRangeRelativeToItsCutAndClampsOneBeyondIt)
{
    struct Case {
        int64_t TimeBgn, Duration, CutBegin, CutDuration;
        TEffectRange Want;
    };
    const Case cases[] = {
        {-1, 2000, 500, 4000, {4000000, 0, 4000000}}, // unset: the whole clip
        {1500, -1, 500, 4000, {4000000, 0, 4000000}}, // unset length: the whole clip
        {1500, 2000, 500, 4000, {4000000, 1000000, 3000000}},
        {0, 2000, 0, 3000, {3000000, 0, 2000000}},          // a photo counts from 0
        {200, 99999, 500, 4000, {4000000, 0, 4000000}},     // begins before the cut, ends past it
        {9000, 1000, 0, 3000, {3000000, 3000000, 3000000}}, // wholly past the end
    };
    for (const Case &c : cases) {
        const TEffectRange r = RangeFromInfo(Info(c.TimeBgn, c.Duration), c.CutBegin, c.CutDuration);
        EXPECT_EQ(r.Max, c.Want.Max) << c.TimeBgn;
        EXPECT_EQ(r.Begin, c.Want.Begin) << c.TimeBgn;
        EXPECT_EQ(r.End, c.Want.End) << c.TimeBgn;
    }
    TPanZoomInfo back;
    RangeToInfo({4000000, 1000000, 3000000}, 500, back);
    EXPECT_EQ(back.TimeBgn, 1500);
    EXPECT_EQ(back.Duration, 2000);
}

TEST(PanZoomEditorRange, TypedRangeTextKeepsATenthOfASecondAndFollowsTheCaret)
{
    const TEffectRange cur{10000000, 1000000, 5000000};
    EXPECT_EQ(CutText(cur), QStringLiteral("00:00:01.000 - 00:00:05.000"));
    struct Case {
        const char *Text;
        int32_t Caret;
        int64_t Begin, End;
        bool BeginChanged, EndChanged, Rewrite;
    };
    const Case cases[] = {
        {"00:00:02.000 - 00:00:05.000", 5, 2000000, 5000000, true, false, false},
        {"00:00:01.000 - 00:00:07.500", 20, 1000000, 7500000, false, true, false},
        // An end before the begin: the begin moves to 0.1 s before the end.
        {"00:00:06.000 - 00:00:03.000", 5, 2900000, 3000000, true, true, true},
        // Both zero: the end moves 0.1 s after the begin.
        {"00:00:00.000 - 00:00:00.000", 5, 0, 100000, true, true, true},
        // Past the clip: held at its end.
        {"00:00:01.000 - 99:00:00.000", 20, 1000000, 10000000, false, true, false},
        // Letters and a lone dash read as zero, never as a crash.
        {"ab - -", 5, 0, 100000, true, true, true},
    };
    for (const Case &c : cases) {
        const TCutEditResult r = ParseCutText(QString::fromLatin1(c.Text), cur, c.Caret);
        EXPECT_EQ(r.Range.Begin, c.Begin) << c.Text;
        EXPECT_EQ(r.Range.End, c.End) << c.Text;
        EXPECT_EQ(r.BeginChanged, c.BeginChanged) << c.Text;
        EXPECT_EQ(r.EndChanged, c.EndChanged) << c.Text;
        EXPECT_EQ(r.Rewrite, c.Rewrite) << c.Text;
    }
}

TEST(PanZoomEditorRange, ADraggedMarkerSnapsWithinTenPixelsOnceADrag)
{
    const TEffectRange r{10000000, 2000000, 8000000};
    EXPECT_EQ(MagneticStart(true, 8000000, r), mgReleased); // on the other marker
    EXPECT_EQ(MagneticStart(true, 2000000, r), mgStartedOn);
    EXPECT_EQ(MagneticStart(false, 2000000, r), mgReleased);
    EXPECT_EQ(MagneticStart(false, 5000000, r), mgFree);

    // 10 000 µs per pixel; play position at 5 s.
    const double upp = 10000;
    const int64_t pos = 5000000;
    struct Step {
        int64_t Value;
        TMagneticState State;
        int64_t Shown;
    };
    // Free, into the zone (snaps), out of it (released), back in (stays free of the snap).
    const Step drag[] = {{4500000, mgFree, 4500000},
                         {4920000, mgSnapped, pos},
                         {5300000, mgReleased, 5300000},
                         {5010000, mgReleased, 5010000}};
    TMagneticState s = mgFree;
    for (const Step &st : drag) {
        const TMagneticMove m = MagneticMove(s, st.Value, pos, upp);
        EXPECT_EQ(m.State, st.State) << st.Value;
        EXPECT_EQ(m.Value, st.Shown) << st.Value;
        s = m.State;
    }
    // Started on the play position: no snap inside the zone, free once out of it, snaps again.
    TMagneticMove m = MagneticMove(mgStartedOn, 5050000, pos, upp);
    EXPECT_EQ(m.State, mgStartedOn);
    EXPECT_EQ(m.Value, 5050000);
    m = MagneticMove(m.State, 6000000, pos, upp);
    EXPECT_EQ(m.State, mgFree);
    m = MagneticMove(m.State, 5080000, pos, upp);
    EXPECT_EQ(m.State, mgSnapped);
    EXPECT_EQ(m.Value, pos);
}

TEST(PanZoomEditorRange, UpDownButtonsMoveAnEndOneFrameOnTheGrid)
{
    const TEffectRange r{1000000, 135000, 900000};
    struct Case {
        int32_t Tag;
        int64_t Begin, End;
    };
    const Case cases[] = {{1, 160000, 900000}, {2, 100000, 900000}, {3, 135000, 920000}, {4, 135000, 880000}};
    for (const Case &c : cases) {
        const TEffectRange s = StepRangeEnd(r, c.Tag, 20000.0);
        EXPECT_EQ(s.Begin, c.Begin) << c.Tag;
        EXPECT_EQ(s.End, c.End) << c.Tag;
    }
    // Never below 0, past Max, nor across the other end.
    EXPECT_EQ(StepRangeEnd({1000000, 0, 500000}, 2, 20000.0).Begin, 0);
    EXPECT_EQ(StepRangeEnd({1000000, 0, 1000000}, 3, 20000.0).End, 1000000);
    EXPECT_EQ(StepRangeEnd({1000000, 500000, 500000}, 1, 20000.0).Begin, 500000);
    // No frame duration: nothing moves.
    EXPECT_EQ(StepRangeEnd(r, 1, 0.0).Begin, r.Begin);
}

TEST(PanZoomEditorRange, TypedPhotoLengthIsClampedAndPullsTheRangeInside)
{
    const int64_t minCut = 60000;
    struct Case {
        double Seconds;
        TEffectRange From, Want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {3, {5000000, 1000000, 5000000}, {3000000, 1000000, 3000000}},
        {3, {5000000, 4000000, 5000000}, {3000000, 2940000, 3000000}}, // begin past the end too
        {0.2, {5000000, 0, 5000000}, {500000, 0, 500000}},
        {10000, {5000000, 0, 5000000}, {9999000000, 0, 5000000}},      // longer: range stays
        {5, {5000000, 1000000, 4000000}, {5000000, 1000000, 4000000}}, // unchanged
        {nan, {5000000, 0, 5000000}, {500000, 0, 500000}},
    };
    for (const Case &c : cases) {
        const TEffectRange r = CommitPhotoLength(c.From, c.Seconds, minCut);
        EXPECT_EQ(r.Max, c.Want.Max) << c.Seconds;
        EXPECT_EQ(r.Begin, c.Want.Begin) << c.Seconds;
        EXPECT_EQ(r.End, c.Want.End) << c.Seconds;
    }
}

TEST(PanZoomEditorRange, RectanglesTurnBackToWhatWasStored)
{
    const TFloatRect stored{0.1f, 0.2f, 0.5f, 0.9f};
    for (int32_t angle : {-90, 0, 90, 180}) {
        const TFloatRect shown = ShownFromStored(stored, angle);
        const TFloatRect back = StoredFromShown(shown, angle);
        EXPECT_FLOAT_EQ(back.Left, stored.Left) << angle;
        EXPECT_FLOAT_EQ(back.Top, stored.Top) << angle;
        EXPECT_FLOAT_EQ(back.Right, stored.Right) << angle;
        EXPECT_FLOAT_EQ(back.Bottom, stored.Bottom) << angle;
    }
    // A quarter turn right shows the stored left edge on top.
    const TFloatRect r90 = ShownFromStored(stored, 90);
    EXPECT_FLOAT_EQ(r90.Top, stored.Left);
    EXPECT_FLOAT_EQ(r90.Left, 1 - stored.Bottom);
}

TEST(PanZoomEditorRange, PresetIndexPicksTheListedEntry)
{
    struct Case {
        int32_t Index, Count, Entry;
    };
    const Case cases[] = {{0, 8, 0}, {1, 8, 0},  {2, 8, 1}, {5, 8, 4},
                          {9, 8, 8}, {10, 8, 0}, {5, 3, 0}, {-4, 8, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(PresetEntryFromIndex(c.Index, c.Count), c.Entry) << c.Index << "/" << c.Count;
}

TEST(PanZoomEditorRange, WindowSizeStaysOnTheWorkArea)
{
    const TPoint minSize{1050, 600};
    struct Case {
        TPoint Screen, Work, Stored, Want;
    };
    const Case cases[] = {
        {{1920, 1080}, {1920, 1040}, {0, 0}, {1536, 832}},
        {{1920, 1080}, {1920, 1040}, {1300, 700}, {1300, 700}},
        {{1920, 1080}, {1920, 1040}, {90000, 90000}, {1920, 1040}}, // stored beyond the screen
        {{1024, 768}, {1024, 740}, {0, 0}, {1024, 600}},            // minimum beyond the screen
        {{1920, 1080}, {1920, 1040}, {-5, 700}, {1536, 832}},       // damaged: computed size
    };
    for (const Case &c : cases) {
        const TPoint s = EditorWindowSize(c.Screen, c.Work, c.Stored, minSize);
        EXPECT_EQ(s.X, c.Want.X) << c.Stored.X;
        EXPECT_EQ(s.Y, c.Want.Y) << c.Stored.X;
    }
}
