// The text page's conversions between controls and a text layer, alone.
#include "src/titles/TextLayerRules.h"

#include "TitlesFixture.h"

#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"

#include <cmath>
#include <gtest/gtest.h>

using titlesfixture::TPreview;

// A relative width is a share of the text height, so 4 on a height of 40 becomes 0.1. The slider
// shows it multiplied by both factors, 0.1 x 100 x 10 = 100, and the way back divides by them.
TEST(TextLayerRules, AnAbsoluteStrokeBecomesRelativeToTheTextHeight)
{
    TPreview doc;
    auto *layer = doc.Add<TVyqLayerText>(1);
    layer->Text()->SetHeight(40);
    layer->Stroke()->SetPersent(false);
    layer->Stroke()->SetWidth(4);
    ASSERT_FLOAT_EQ(layer->Stroke()->Width(), 4);
    EXPECT_TRUE(MakeStrokeRelative(*layer));
    EXPECT_TRUE(layer->Stroke()->Persent());
    EXPECT_FLOAT_EQ(layer->Stroke()->Width(), 0.1f);
    EXPECT_EQ(StrokePosition(layer->Stroke()->Width(), true, 100, 10), 100);
    // The stroke is relative by now. A second division by the height would shrink it to 0.0025, so
    // the call must change nothing and return false.
    EXPECT_FALSE(MakeStrokeRelative(*layer));
    // Back from the slider; a zero tag counts as one.
    EXPECT_FLOAT_EQ(StrokeWidthFromPosition(100, 100, 10), 0.1f);
    EXPECT_FLOAT_EQ(StrokeWidthFromPosition(2, 100, 0), 0.02f);
    // An absolute width is rounded to the nearest position, and the two factors are not applied.
    EXPECT_EQ(StrokePosition(4.4f, false, 100, 10), 4);
}

TEST(TextLayerRules, AZeroTextHeightKeepsTheStrokeWidth)
{
    TPreview doc;
    auto *layer = doc.Add<TVyqLayerText>(1);
    layer->Text()->SetHeight(0);
    layer->Stroke()->SetPersent(false);
    layer->Stroke()->SetWidth(3);
    // Read back from the layer, so the test does not depend on the setter keeping exactly 3.
    const float before = layer->Stroke()->Width();
    EXPECT_TRUE(MakeStrokeRelative(*layer));
    // Dividing by a height of zero would give infinity. The stroke still becomes relative, but
    // with a finite width.
    EXPECT_TRUE(std::isfinite(layer->Stroke()->Width()));
    EXPECT_LE(layer->Stroke()->Width(), before);
}

TEST(TextLayerRules, AnOversizedRelativeShadowBecomesTheSoftOne)
{
    TPreview doc;
    auto *layer = doc.Add<TVyqLayerText>(1);
    // A new text layer already carries a shadow, so none has to be added first.
    TVyqEffectShadow *shadow = FirstShadow(*layer);
    ASSERT_NE(shadow, nullptr);
    shadow->SetPersent(true);
    shadow->SetSize(0.5f);
    // On the slider a relative size counts in thousandths: 0.5 is position 500, far past the end
    // at 100.
    ASSERT_GT(std::lround(shadow->Size() * 1000), 100);
    EXPECT_TRUE(ResetOversizedShadow(*shadow, 100));
    EXPECT_NEAR(shadow->Offset().X, 0.05, 1e-6);
    EXPECT_NEAR(shadow->Offset().Y, 0.05, 1e-6);
    EXPECT_NEAR(shadow->Smooth(), 0.04, 1e-6);
    // The size is the length of the offset, 0.05 x 1.414 = 0.0707. That is position 71, within the
    // slider, which is why the second call below leaves the shadow alone.
    EXPECT_NEAR(shadow->Size(), 0.0707, 1e-4);
    // Within the slider, or absolute, it stays.
    EXPECT_FALSE(ResetOversizedShadow(*shadow, 100));
    shadow->SetPersent(false);
    shadow->SetSize(50);
    EXPECT_FALSE(ResetOversizedShadow(*shadow, 100));
}

TEST(TextLayerRules, ShadowSlidersGoBothWays)
{
    TPreview doc;
    TVyqEffectShadow *shadow = FirstShadow(*doc.Add<TVyqLayerText>(1));
    shadow->SetPersent(true);
    // In order: smoothness, angle in degrees, size and transparency. The values differ from one
    // another, so two mixed-up fields would show.
    const TShadowPositions set{40, 90, 70, 25};
    PositionsToShadow(set, 100, *shadow);
    EXPECT_NEAR(shadow->Smooth(), 0.04, 1e-6);
    EXPECT_NEAR(shadow->Angle(), M_PI / 2, 1e-5);
    EXPECT_NEAR(shadow->Size(), 0.07, 1e-6);
    // The slider runs opposite to the stored value: 25 percent transparency is stored as 1 - 0.25
    // = 0.75.
    EXPECT_NEAR(shadow->Transparent(), 0.75, 1e-6);
    const TShadowPositions got = ShadowPositions(*shadow, 100);
    EXPECT_EQ(got.Smooth, 40);
    EXPECT_EQ(got.Angle, 90);
    EXPECT_EQ(got.Size, 70);
    EXPECT_EQ(got.Transparent, 25);
}

TEST(TextLayerRules, TheFontSizeGivesAHeightByPageAndScale)
{
    // In numbers, 43 x 360 / 430 = 36, and half the scale doubles it to 72. A scale of zero gives
    // a height of zero instead of a division by it.
    EXPECT_FLOAT_EQ(HeightFromFontSize(43, 360, 1.0f), float(43.0 * 360 / 430));
    EXPECT_FLOAT_EQ(HeightFromFontSize(43, 360, 0.5f), float(43.0 * 360 / 0.5 / 430));
    EXPECT_FLOAT_EQ(HeightFromFontSize(10, 360, 0), 0);
}

TEST(TextLayerRules, DataLinesEndWithABreakAndAnEmptyOneIsZeroByOne)
{
    const QString one = LayerDataLines(QString());
    EXPECT_TRUE(one.startsWith(QStringLiteral("0x1")));
    EXPECT_EQ(one.trimmed(), QStringLiteral("0x1"));
    const QString two = LayerDataLines(QStringLiteral("a\nb"));
    EXPECT_TRUE(two.startsWith(QStringLiteral("a")));
    EXPECT_TRUE(two.endsWith(QLatin1Char('\n')));
    // One break separates the two lines and the other is added after the last.
    EXPECT_EQ(two.count(QLatin1Char('\n')), 2);
}

TEST(TextLayerRules, ABoxAcrossThePageIsPulledInKeepingItsAspect)
{
    const TFloatRect page{0, 0, 100, 100};
    struct TCase {
        TFloatRect In, Out;
    };
    // In the second case the width goes from 80 to 40, so the height halves from 20 to 10 around
    // its centre at 50. In the fourth the width goes from 200 to 100 and the height from 100 to 50
    // around 40, which gives 15 to 65 and needs no second cut. The last case has no height, so
    // there is no aspect to keep, and it stays across the edge.
    const TCase cases[] = {
        // Inside: unchanged.
        {{10, 10, 50, 30}, {10, 10, 50, 30}},
        // Past the right edge: the width clamps, the height shrinks about the centre.
        {{60, 40, 140, 60}, {60, 45, 100, 55}},
        // Past the top: the height clamps, the width shrinks about the centre.
        {{40, -20, 60, 20}, {45, 0, 55, 20}},
        // Past both: the width first, then what still crosses.
        {{-50, -10, 150, 90}, {0, 15, 100, 65}},
        // No height: left as it is.
        {{90, 50, 120, 50}, {90, 50, 120, 50}},
    };
    for (const TCase &c : cases) {
        const TFloatRect got = KeepLocationInPage(c.In, page);
        EXPECT_FLOAT_EQ(got.Left, c.Out.Left);
        EXPECT_FLOAT_EQ(got.Top, c.Out.Top);
        EXPECT_FLOAT_EQ(got.Right, c.Out.Right);
        EXPECT_FLOAT_EQ(got.Bottom, c.Out.Bottom);
    }
}
