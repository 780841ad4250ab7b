/*
 * Checks that a begin and an end colour become a one-pixel-wide ramp image, that an update bracket
 * holds the rebuilding back, and that highlighting lightens a colour without shifting its hue.
 */
#include "platform/vcl/Gradient.h"
#include "platform/vcl/GraphUtil.h"

#include <QColor>
#include <gtest/gtest.h>

TEST(Gradient, VerticalPatternRampsFromBeginToEnd)
{
    TGradient g;
    g.SetColorBegin(RGB(0xF5, 0xA0, 0x50));
    g.SetColorEnd(RGB(0xFF, 0xE8, 0x90));
    const QImage &p = g.Pattern();
    ASSERT_EQ(p.size(), QSize(1, TGradient::PatternSize));
    EXPECT_EQ(p.pixel(0, 0), qRgb(0xF5, 0xA0, 0x50));
    EXPECT_EQ(p.pixel(0, TGradient::PatternSize - 1), qRgb(0xFF, 0xE8, 0x90));
    const QRgb mid = p.pixel(0, TGradient::PatternSize / 2);
    EXPECT_NEAR(qGreen(mid), (0xA0 + 0xE8) / 2, 1);
}

TEST(Gradient, UpdateBracketBuildsThePatternAtItsEnd)
{
    TGradient g;
    g.SetColorBegin(clBlack);
    g.SetColorEnd(clBlack);
    g.BeginUpdate();
    g.SetColorBegin(clWhite);
    g.SetColorEnd(clRed);
    // Inside the bracket Pattern() still returns the black ramp, although both colours have
    // already changed.
    EXPECT_EQ(g.Pattern().pixel(0, 0), qRgb(0, 0, 0));
    g.EndUpdate();
    EXPECT_EQ(g.Pattern().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(g.Pattern().pixel(0, TGradient::PatternSize - 1), qRgb(255, 0, 0));
}

TEST(Gradient, HighlightColourRaisesLightnessOnly)
{
    const TColor silver = GetHighLightColor(clSilver, 25);
    EXPECT_EQ(GetRValue(silver), GetGValue(silver));
    EXPECT_EQ(GetGValue(silver), GetBValue(silver));
    // 192 plus 25 * 255 / 240, which is 26 in integers, gives about 218; the tolerance absorbs
    // rounding.
    EXPECT_NEAR(GetRValue(silver), 0xC0 + 25 * 255 / 240, 2);
    EXPECT_EQ(GetHighLightColor(clWhite, 25), clWhite);
    // A TColor keeps red in its low byte, so 0x804020 is red 0x20, green 0x40, blue 0x80.
    const QColor blue(GetRValue(GetHighLightColor(0x804020, 25)), GetGValue(GetHighLightColor(0x804020, 25)),
                      GetBValue(GetHighLightColor(0x804020, 25)));
    EXPECT_NEAR(blue.hslHue(), QColor(0x20, 0x40, 0x80).hslHue(), 1);
    EXPECT_GT(blue.lightness(), QColor(0x20, 0x40, 0x80).lightness());
}
