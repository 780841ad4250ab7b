// The edited layer's show span typed into its field and nudged by the buttons.
#include "src/templateeditor/SpanEditing.h"
#include "src/foundation/Posbar.h"

#include <gtest/gtest.h>

namespace
{
// A bar over a 10000 ms template whose span is the whole of it.
std::unique_ptr<TPosbar> SpanBar()
{
    // The smallest span is 100 ms, which is where the 100 and 2900 in the cases below come from.
    auto bar = std::make_unique<TPosbar>(nullptr);
    bar->SetMax(10000);
    bar->SetCutMode(true);
    bar->SetMinCutSize(100);
    bar->SetCutEnd(10000);
    bar->SetCutBegin(0);
    return bar;
}
} // namespace

TEST(SpanEditing, TypedSpans)
{
    struct TCase {
        const char *Text;
        int32_t Caret;
        int64_t WantBegin, WantEnd;
        bool Corrected;
    };
    // A begin after the end gives way: 5000 to 3000 becomes 2900 to 3000. Blank or unreadable text
    // counts as zero to zero and is widened to 100. An end of one minute is held at 10000 but is
    // not reported as corrected.
    const TCase cases[] = {
        {"00:00:05.000 - 00:00:03.000", 0, 2900, 3000, true},
        {"00:00:00.000 - 00:00:00.000", 0, 0, 100, true},
        {"00:00:01.500 - 00:00:04.250", 0, 1500, 4250, false},
        {"  :  :  .    -   :  :  .   ", 0, 0, 100, true},
        {"garbage", 0, 0, 100, true},
        {"00:00:02.000 - 00:01:00.000", 20, 2000, 10000, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        auto bar = SpanBar();
        const TCutEditRequest r =
            ReadCutEdit(QString::fromLatin1(c.Text), c.Caret, bar->CutBegin(), bar->CutEnd(), 10000);
        EXPECT_EQ(r.Corrected, c.Corrected);
        ApplyCutEdit(*bar, r);
        EXPECT_EQ(bar->CutBegin(), c.WantBegin);
        EXPECT_EQ(bar->CutEnd(), c.WantEnd);
    }
}

TEST(SpanEditing, CaretInTheEndPartShowsTheEnd)
{
    auto bar = SpanBar();
    // The end part starts at index 15, after twelve characters of time and three of separator, so
    // caret 20 lies in it and caret 5 in the begin. Only the part that differs from the current
    // span is set.
    TCutEditRequest r = ReadCutEdit(QStringLiteral("00:00:00.000 - 00:00:07.000"), 20, 0, 10000, 10000);
    EXPECT_FALSE(r.SetBegin);
    EXPECT_TRUE(r.SetEnd);
    EXPECT_EQ(r.ShowTime, 7000);
    r = ReadCutEdit(QStringLiteral("00:00:03.000 - 00:00:10.000"), 5, 0, 10000, 10000);
    EXPECT_TRUE(r.SetBegin);
    EXPECT_FALSE(r.SetEnd);
    EXPECT_EQ(r.ShowTime, 3000);
    EXPECT_EQ(CutEditText(3000, 10000), QStringLiteral("00:00:03.000 - 00:00:10.000"));
}

TEST(SpanEditing, NudgesStopAtTheLimits)
{
    auto bar = SpanBar();
    EXPECT_EQ(NudgeSpan(*bar, 3, 50), 10000); // the end is at the maximum already
    int64_t end = 0;
    // From 10000 down to 100 takes 198 steps of 50, so the remaining calls push against the limit.
    for (int i = 0; i < 400; ++i)
        end = NudgeSpan(*bar, 4, 50);
    EXPECT_EQ(end, 100);                  // CutBegin + 100
    EXPECT_EQ(NudgeSpan(*bar, 1, 50), 0); // held 100 ms before the end
    // The end is moved out first, because a begin of 30 needs an end of at least 130. The nudge
    // back would reach -20 and stops at 0.
    bar->SetCutEnd(10000);
    bar->SetCutBegin(30);
    EXPECT_EQ(NudgeSpan(*bar, 2, 50), 0);
}
