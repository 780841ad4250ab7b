// Editor utility routines: natural ordering, aspect ratios, rounding, buckets, codec extensions,
// easing curves, the run counters and the drop-down width of combo boxes.
#include "src/project/layers/EditorUtils.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"

#include "DocFixture.h"

#include <QFontMetrics>

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

// Runs of digits are compared as numbers and letter case is ignored. Each pair is compared in both
// directions of sorting, selected by the last argument.
TEST(EditorUtils, NaturalTextOrdering)
{
    struct Case {
        const char *A;
        const char *B;
        int Expected;
    };
    // An underscore counts as a space and a space at the end does not matter, so "File_10" equals
    // "file_10 ". Equal numbers with different zeros are still ordered: "img007" comes after
    // "img7". The number of twenty digits does not fit in 64 bits and must still sort after 1.
    const Case cases[] = {
        {"File_10", "file 9", 1},
        {"file 9", "File_10", -1},
        {"File_10", "file_10 ", 0},
        {"a", "a1", -1},
        {"a2", "a10", -1},
        {"", "x", -1},
        {"x", "", 1},
        {"abc", "ABD", -1},
        {"img007", "img7", 1},
        {"v99999999999999999999", "v1", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.A) + " / " + c.B);
        EXPECT_EQ(CompareNaturalText(QString::fromUtf8(c.A), QString::fromUtf8(c.B), false), c.Expected);
        // An empty text sorts first in both directions.
        const bool empty = !*c.A || !*c.B;
        // The descending order is the ascending result with its sign changed, so equal texts stay
        // at 0.
        EXPECT_EQ(CompareNaturalText(QString::fromUtf8(c.A), QString::fromUtf8(c.B), true),
                  empty ? c.Expected : -c.Expected);
    }
    // Positions count from 1: position 3 of "ab123c" is the digit 1, followed by two more. A
    // position on a letter or behind the end gives 0.
    EXPECT_EQ(DigitRunLength(QStringLiteral("ab123c"), 3), 3);
    EXPECT_EQ(DigitRunLength(QStringLiteral("ab123c"), 7), 0);
    EXPECT_EQ(DigitRunLength(QStringLiteral("ab123c"), 1), 0);
}

// Checks when two sizes count as having the same shape, with and without a tolerance.
TEST(EditorUtils, AspectRatioComparison)
{
    struct Case {
        TPoint A, B;
        int32_t Tolerance;
        bool Expected;
    };
    // The order of the arguments matters: 1920x1080 against 1918x1080 passes, and the same pair
    // turned round does not. Two empty sizes are equal, but one zero height against a real one
    // fails even with a tolerance of 50.
    const Case cases[] = {
        {{1920, 1080}, {1280, 720}, 0, true},  // equal ratios
        {{1920, 1080}, {1918, 1080}, 0, true}, // within one pixel of height
        {{1918, 1080}, {1920, 1080}, 0, false},
        {{40, 30}, {39, 30}, 0, false}, // small sizes need an exact height
        {{40, 30}, {39, 30}, 5, true},
        {{1920, 1080}, {1440, 1080}, 5, false},
        {{0, 0}, {0, 0}, 0, true},
        {{640, 0}, {640, 480}, 50, false},
        {{720, 576}, {1024, 576}, 0, false},
        {{720, 480}, {1080, 720}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.A.X << "x" << c.A.Y << " / " << c.B.X << "x" << c.B.Y << " @" << c.Tolerance);
        EXPECT_EQ(SameAspectRatio(c.A, c.B, c.Tolerance), c.Expected);
    }
}

TEST(EditorUtils, RoundingBucketsAndVersionDigits)
{
    EXPECT_EQ(RoundHalfAwayFromZero(2.5), 3);
    // The half goes away from zero on the negative side too: -2.5 becomes -3, not -2.
    EXPECT_EQ(RoundHalfAwayFromZero(-2.5), -3);
    EXPECT_EQ(RoundHalfAwayFromZero(2.4999), 2);
    EXPECT_EQ(RoundHalfAwayFromZero(-0.4), 0);

    // The upper limits belong to the lower bucket: 3600 seconds is still "20-60" and 3601 is the
    // next one, and the same holds for 7200 and 7201. At the low end, 60 already leaves "<1".
    const std::pair<int64_t, const char *> buckets[] = {
        {59, "<1"},      {60, "1-5"},          {300, "1-5"},         {601, "11-20"},
        {3600, "20-60"}, {3601, "Более часа"}, {7200, "Более часа"}, {7201, "Более двух часов"},
    };
    for (const auto &[seconds, text] : buckets)
        EXPECT_EQ(DurationBucketText(seconds), QString::fromUtf8(text)) << seconds;

    // The dot is dropped and a minor part of fewer than two digits gets a zero at the end: "10.1"
    // gives "101" and then "1010", while "9.35" is already complete. A version without a dot gets
    // one zero too.
    EXPECT_EQ(VersionDigits(QStringLiteral("26.0")), QStringLiteral("2600"));
    EXPECT_EQ(VersionDigits(QStringLiteral("9.35")), QStringLiteral("935"));
    EXPECT_EQ(VersionDigits(QStringLiteral("10.1")), QStringLiteral("1010"));
    EXPECT_EQ(VersionDigits(QStringLiteral("7")), QStringLiteral("70"));

    EXPECT_TRUE(SameColor32Arrays({}, {}));
    EXPECT_TRUE(SameColor32Arrays({1, 2}, {1, 2}));
    EXPECT_FALSE(SameColor32Arrays({1, 2}, {1}));
    EXPECT_FALSE(SameColor32Arrays({1, 2}, {1, 3}));
}

TEST(EditorUtils, AudioCodecExtensions)
{
    // Names that begin alike need different answers, so matching the start is not enough:
    // "pcm_s16be" gives ".au" but "pcm_s16be_planar" gives ".ast". The suffix of "ac3_fixed" does
    // not change its extension.
    const std::pair<const char *, const char *> cases[] = {
        {"eac3", ".eac3"},      {"ac3_fixed", ".ac3"},  {"pcm_s16be_planar", ".ast"},
        {"pcm_s16be", ".au"},   {"pcm_f32le", ".waw"},  {"vorbis", ".mka"},
        {"libmp3lame", ".mp3"}, {"aptx_hd", ".aptxhd"}, {"AAC", ".mka"},
    };
    for (const auto &[codec, ext] : cases)
        EXPECT_EQ(AudioCodecToExtension(QString::fromUtf8(codec)), QString::fromUtf8(ext)) << codec;
}

TEST(EditorUtils, EasingCurves)
{
    // Before the first impact the second argument has no effect: 7.5625 * 0.2 * 0.2 = 0.3025 for
    // both values.
    EXPECT_FLOAT_EQ(EaseBounceOut(0.2f, 1.3f), 0.3025f);
    EXPECT_FLOAT_EQ(EaseBounceOut(0.2f, 1.0f), 0.3025f);
    // Halfway through the first rebound the second argument scales the dip below 1: 1 - 0.25 * 1.3
    // = 0.675, and 1 - 0.25 * 1.0 = 0.75.
    EXPECT_NEAR(EaseBounceOut(float(1.5 / 2.75), 1.3f), 0.675f, 1e-5);
    EXPECT_NEAR(EaseBounceOut(float(1.5 / 2.75), 1.0f), 0.75f, 1e-5);
    EXPECT_FLOAT_EQ(EaseBounceOut(1.0f, 1.3f), 1.0f);
    EXPECT_FLOAT_EQ(EaseBounceInOut(1.0f, 1.3f), 1.0f);
    EXPECT_NEAR(EaseBounceInOut(0.5f, 1.0f), 0.5f, 1e-6);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(EaseSineInOut(t), (1 - std::cos(M_PI * t)) / 2, 1e-6);
        EXPECT_NEAR(EaseCubicIn(t), t * t * t, 1e-6);
        EXPECT_NEAR(EaseCubicOut(t), 1 - (1 - t) * (1 - t) * (1 - t), 1e-6);
    }
    // The two halves mirror each other: 4 * 0.25^3 = 0.0625, and 1 - 4 * 0.25^3 = 0.9375.
    EXPECT_FLOAT_EQ(EaseCubicInOut(0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(EaseCubicInOut(0.75f), 0.9375f);
}

// The counters live in the settings and outlast the process, so the values for this version are
// deleted first. Without that the counts would depend on earlier runs.
TEST(EditorUtils, RunCounters)
{
    const QString tools = QStringLiteral("RunsTools") + VersionDigits(ProgramVersion);
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        reg.DeleteValue(QStringLiteral("Runs") + VersionDigits(ProgramVersion));
        reg.DeleteValue(tools);
    }
    EXPECT_EQ(IncrementRunCount(), 1);
    EXPECT_EQ(IncrementRunCount(), 2);
    EXPECT_EQ(GetToolsRunCount(false), 0);
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        // Asking with false only reads: it returns 0 for a missing value and must not create it.
        // With true the count is raised and the new value returned.
        EXPECT_FALSE(reg.ValueExists(tools));
    }
    EXPECT_EQ(GetToolsRunCount(true), 1);
    EXPECT_EQ(GetToolsRunCount(false), 1);
}

TEST(EditorUtils, DocumentCounts)
{
    TTestDoc doc;
    EXPECT_EQ(CountTextLayersWithText(doc.view.get()), 0);
    doc.add<TVyqLayerText>()->Text()->SetText(QStringLiteral("A"));
    doc.add<TVyqLayerText>()->Text()->SetText(QString());
    doc.add<TVyqLayerPicture>();
    EXPECT_EQ(CountTextLayersWithText(doc.view.get()), 1);
    // The cast gives the null a type for the call. A missing view counts as one without texts.
    EXPECT_EQ(CountTextLayersWithText(static_cast<TVyqView *>(nullptr)), 0);
    // Still pictures take no GIF frame memory.
    EXPECT_EQ(GetGifFramesMemorySize(doc.view.get()), 0);
}

TEST(EditorUtils, ComboDropDownWidthFitsTheWidestItem)
{
    // Width of Text in the font of the box, its size in points changed by Delta.
    const auto measure = [](const TFont &BoxFont, int32_t Delta, const QString &Text) {
        TFont font = BoxFont;
        if (Delta != 0) {
            font.Size = font.Height != 0 ? MulDiv(std::abs(font.Height), 72, 96) : font.Size;
            font.Height = 0;
            font.Size += Delta;
        }
        return QFontMetrics(font.ToQFont()).horizontalAdvance(Text);
    };
    const QString longItem = QStringLiteral("Diagonal from the upper left corner");
    struct Case {
        const char *Name;
        int32_t BoxWidth;
        int32_t FontSize, FontHeight;
        int32_t ExtraWidth, FontSizeDelta;
        // When false, DroppedWidth must stay 0, meaning that no width was set for the list.
        bool Widened;
    };
    const Case cases[] = {
        {"narrow box", 40, 9, 0, 12, 0, true},
        {"wide box", 2000, 9, 0, 12, 0, false},
        {"larger font", 40, 9, 0, 6, 4, true},
        {"font in pixels", 40, 9, 20, 12, -2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new box for each case, so that a width set by the previous case cannot carry over.
        auto box = std::make_unique<TsComboBox>(nullptr);
        box->SetBounds(0, 0, c.BoxWidth, 24);
        box->Font().Size = c.FontSize;
        box->Font().Height = c.FontHeight;
        box->Items().Add(QStringLiteral("Up"));
        box->Items().Add(longItem);
        box->Items().Add(QStringLiteral("Down"));
        AdjustComboDropDownWidth(box.get(), c.ExtraWidth, c.FontSizeDelta);
        const int32_t expected = measure(box->Font(), c.FontSizeDelta, longItem) + c.ExtraWidth;
        EXPECT_EQ(box->DroppedWidth(), c.Widened ? expected : 0);
    }

    // Exactly the box's width is no reason to widen the list.
    auto box = std::make_unique<TsComboBox>(nullptr);
    box->Items().Add(longItem);
    // The 12 is the same extra width that is passed below, so the width needed and the box width
    // are equal.
    box->SetBounds(0, 0, measure(box->Font(), 0, longItem) + 12, 24);
    AdjustComboDropDownWidth(box.get(), 12, 0);
    EXPECT_EQ(box->DroppedWidth(), 0);
    // The delta applies to the text measured, so a larger font widens the list further.
    AdjustComboDropDownWidth(box.get(), 12, 3);
    EXPECT_EQ(box->DroppedWidth(), measure(box->Font(), 3, longItem) + 12);
    EXPECT_GT(box->DroppedWidth(), box->Width());
}
