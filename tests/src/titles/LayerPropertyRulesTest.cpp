// The layer property pages' rules: animation icon lists, items and durations, the text shadow,
// the picture sound and the typed colour values.
#include "src/titles/LayerPropertyRules.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
// Names run from the highest number down, so Numbered(13) starts with "12.png" and ends with
// "0.png"; input already in order would hide a missing sort.
QStringList Numbered(int32_t Count)
{
    QStringList names;
    for (int32_t i = Count - 1; i >= 0; --i)
        names << QStringLiteral("%1.png").arg(i);
    return names;
}
} // namespace

TEST(AnimationBrowserNames, SortsNumericallyAndFillsPlaceholders)
{
    struct Case {
        QStringList Files;
        int32_t Highest;
        QStringList Expected;
    };
    // Thirteen names tell numeric order from text order: a text sort would put "10.png" ahead of
    // "2.png".
    const Case cases[] = {
        {Numbered(13),
         12,
         {"0.png", "1.png", "2.png", "3.png", "4.png", "5.png", "6.png", "7.png", "8.png", "9.png", "10.png",
          "11.png", "12.png"}},
        {{}, 2, {"0.png", "1.png", "2.png"}},
        // Gaps: placeholders count on from the number of icons and may repeat a number.
        {{"2.png", "0.png"}, 3, {"0.png", "2.png", "2.png", "3.png"}},
        // A name that is no number goes last; more icons than the highest index are all kept.
        {{"x.png", "1.png", "0.png"}, 1, {"0.png", "1.png", "x.png"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnimationBrowserNames(c.Files, c.Highest), c.Expected) << c.Files.join(',').toStdString();
}

TEST(AnimationItems, MapItemsToTheStoredSets)
{
    // Item 0 is a real choice whose set is empty, while an item past the end gives no value at
    // all. Item 14 is valid only when the flag is true.
    EXPECT_EQ(AnimationInOfItem(0, true), TLayerAnimation{});
    EXPECT_EQ(AnimationInOfItem(7, false), TLayerAnimation{atRunLineVert});
    EXPECT_EQ(AnimationInOfItem(14, true), TLayerAnimation{atCharByCharIn});
    EXPECT_FALSE(AnimationInOfItem(14, false).has_value());
    EXPECT_FALSE(AnimationInOfItem(15, true).has_value());
    EXPECT_EQ(AnimationOutOfItem(10), TLayerAnimation{atMoveToCorner});
    EXPECT_FALSE(AnimationOutOfItem(11).has_value());
    // The rule picks single items, not a range: 8 lies between 7 and 12 and resets nothing.
    for (int32_t item : {6, 7, 12})
        EXPECT_TRUE(AnimationInResetsOut(item));
    EXPECT_FALSE(AnimationInResetsOut(8));
}

TEST(AnimationTimes, TypedValuesAreClampedAndTheOtherSideShortened)
{
    struct Case {
        double Seconds;
        bool OtherAnimates;
        int64_t Ms;
    };
    // Seconds become milliseconds between 100 and 10800000. When the other side animates too, its
    // minimum of 100 ms is held back, so the top is 10800000 - 100 = 10799900.
    const Case cases[] = {
        {0.05, false, 100},       {1.0, true, 1000}, {20000, true, 10799900},
        {20000, false, 10800000}, {0.1, true, 100},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnimTimeFromEdit(c.Seconds, c.OtherAnimates), c.Ms) << c.Seconds;

    // A 1.5 s layer: an out-animation of 1.0 s leaves 0.5 s for the in-animation.
    EXPECT_EQ(ShortenedOtherAnimTime(1500, 1000, 1000), 500);
    // 400 ms fit into the 500 ms left, and no value means the other time stays as it is.
    EXPECT_EQ(ShortenedOtherAnimTime(1500, 1000, 400), std::nullopt);
    // 900 - 1000 is negative, so the 100 ms minimum takes over.
    EXPECT_EQ(ShortenedOtherAnimTime(900, 1000, 1000), 100);

    // The step is 0.5 s, held within the limits: 0.3 down stops at 0.1, and 0.05, which is below
    // the minimum, goes up to 0.1 and not to 0.55.
    EXPECT_DOUBLE_EQ(AnimTimeArrowStep(1.0, false), 0.5);
    EXPECT_DOUBLE_EQ(AnimTimeArrowStep(0.3, false), 0.1);
    EXPECT_DOUBLE_EQ(AnimTimeArrowStep(0.05, true), 0.1);
    EXPECT_DOUBLE_EQ(AnimTimeArrowStep(1.0, true), 1.5);
    EXPECT_DOUBLE_EQ(AnimTimeArrowStep(10799.8, true), 10800);
}

TEST(TextShadowFromBars, MapsTheBarsOntoTheEffect)
{
    const TTextShadowValues v = TextShadowFromBars(100, 100, 90, 50, 100);
    EXPECT_FLOAT_EQ(v.Angle, float(std::numbers::pi / 2));
    EXPECT_FLOAT_EQ(v.Smooth, 0.1f);
    EXPECT_FLOAT_EQ(v.Size, 0.05f);
    EXPECT_FLOAT_EQ(v.Transparent, 0.0f);
    // Transparency runs against its bar: bars at zero give a fully transparent shadow, not an
    // opaque one.
    EXPECT_FLOAT_EQ(TextShadowFromBars(0, 0, 0, 0, 0).Transparent, 1.0f);
}

TEST(ClipartVolume, BarAndPercentageMapOntoVolumeAndGain)
{
    struct Case {
        int32_t Bar;
        int32_t Volume;
        double Gain;
        double Percent;
    };
    // The bar has two scales that meet at 500, which is 100 %. Below it five steps are one percent
    // and the volume follows the gain (250 gives 50 % and 64). Above it one step is one percent,
    // the volume stays at 128 and only the gain grows: 700 gives 100 + 200 = 300 %.
    const Case cases[] = {
        {500, 128, 1.0, 100}, {250, 64, 0.5, 50}, {1000, 128, 6.0, 600}, {0, 0, 0, 0}, {700, 128, 3.0, 300}};
    for (const Case &c : cases) {
        const TClipartVolume v = ClipartVolumeFromBar(c.Bar);
        EXPECT_EQ(v.AudioVolume, c.Volume) << c.Bar;
        EXPECT_DOUBLE_EQ(v.GainVolume, c.Gain) << c.Bar;
        EXPECT_DOUBLE_EQ(v.Percent, c.Percent) << c.Bar;
    }
    // The way back uses the same two scales; 900 % is beyond the bar and stops at its end, 1000.
    EXPECT_EQ(ClipartVolumeBarFromPercent(300), 700);
    EXPECT_EQ(ClipartVolumeBarFromPercent(50), 250);
    EXPECT_EQ(ClipartVolumeBarFromPercent(900), 1000);
}

TEST(QualityValueFromEdit, LimitsAndRounds)
{
    EXPECT_EQ(QualityValueFromEdit(150), 100);
    // Rounded to the nearest whole number; cutting off the fraction would give -3.
    EXPECT_EQ(QualityValueFromEdit(-3.6), -4);
    EXPECT_EQ(QualityValueFromEdit(-250), -100);
}
