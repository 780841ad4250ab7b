// The time a run still needs: nothing until its pace can be measured, then the work left at that
// pace, also when progress was first seen part way and when the tick count wraps; an export by the
// pace of its picture.
#include "src/export/RemainingTime.h"

#include <gtest/gtest.h>

TEST(RemainingTime, NothingUntilThePaceIsKnownThenTheWorkLeftAtThatPace)
{
    TRemainingTime left;
    EXPECT_EQ(left.Estimate(1000, 0), std::nullopt); // no progress yet
    // Progress first seen at 5 %: the time before it is unknown, so nothing is told.
    EXPECT_EQ(left.Estimate(2000, 0.05), std::nullopt);
    // Moving, but for too short a time to tell.
    EXPECT_EQ(left.Estimate(2500, 0.06), std::nullopt);
    EXPECT_EQ(left.Estimate(4900, 0.10), std::nullopt);
    // 5 % in 3 s from the first sight: the 90 % left take 54 s.
    ASSERT_TRUE(left.Estimate(5000, 0.10).has_value());
    EXPECT_EQ(*left.Estimate(5000, 0.10), 54000);
    EXPECT_EQ(*left.Estimate(11000, 0.20), 48000); // 15 % in 9 s: 80 % take 48 s
    EXPECT_EQ(*left.Estimate(20000, 1.0), 0);
    // A new run starts afresh.
    left.Reset();
    EXPECT_EQ(left.Estimate(30000, 0.5), std::nullopt);
}

TEST(RemainingTime, StandingStillOrAWrappedClockTellsNoNonsense)
{
    struct TCase {
        const char *Name;
        uint32_t Start;
        double From;
        uint32_t Now;
        double At;
        std::optional<int64_t> Expected;
    };
    const TCase cases[] = {
        {"no progress since first seen", 1000, 0.05, 60000, 0.05, std::nullopt},
        {"less than a hundredth in a minute", 1000, 0.05, 61000, 0.055, std::nullopt},
        {"the tick count wrapped", 0xFFFFF000u, 0.10, 904, 0.20, 40000}, // 5 s later
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRemainingTime left;
        EXPECT_EQ(left.Estimate(c.Start, c.From), std::nullopt);
        EXPECT_EQ(left.Estimate(c.Now, c.At), c.Expected);
    }
}

// A 115 s export whose files and sound are ready after 2 s: at 5 % of its picture the time left is
// that of the picture still to make, about 107 s, not the few seconds the full earlier bars suggest.
TEST(RemainingTime, AnExportIsToldByThePaceOfItsPicture)
{
    TRemainingTime pace;
    const auto videoAt = [](uint32_t Ms) { return int32_t(Ms <= 2000 ? 0 : (Ms - 2000) * 100 / 113000); };
    for (uint32_t ms = 0; ms <= 2000; ms += 1000)
        EXPECT_EQ(ExportTimeLeft(pace, ms, videoAt(ms), 100), std::nullopt) << ms;
    std::optional<int64_t> left;
    uint32_t ms = 2000;
    while (videoAt(ms) < 5) {
        ms += 1000;
        left = ExportTimeLeft(pace, ms, videoAt(ms), 100);
    }
    ASSERT_TRUE(left.has_value());
    // The bar moves in whole percents: the pace read off it is near, not exact.
    EXPECT_GT(*left, 90000);
    EXPECT_LT(*left, 125000);
    EXPECT_EQ(ExportTimeLeft(pace, 115000, 100, 100), 0);
    // A new run, or a picture bar back at nought, starts the pace afresh.
    EXPECT_EQ(ExportTimeLeft(pace, 116000, 0, 100), std::nullopt);
    EXPECT_EQ(ExportTimeLeft(pace, 117000, 50, 100), std::nullopt);
}
