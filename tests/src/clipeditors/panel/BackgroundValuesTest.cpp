#include "src/clipeditors/panel/BackgroundValues.h"

#include "src/project/VideoItemPhoto.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace BackgroundValues;

namespace
{

constexpr TColor Black = 0;
constexpr TColor KRed = 0x0000FF;

} // namespace

TEST(BackgroundValuesTest, ColourAndBlurExcludeEachOtherAndKeepTheColour)
{
    TVideoItemPhoto photo;
    photo.TypeItem = 2;
    photo.SetBackgroundColor(KRed);
    // Neither background: switching the colour on starts from black.
    EXPECT_TRUE(SetColourBackground(photo, true));
    EXPECT_EQ(photo.BackgroundColor(), Black);
    EXPECT_FALSE(SetColourBackground(photo, true));

    EXPECT_TRUE(ChooseColour(photo, KRed));
    EXPECT_FALSE(ChooseColour(photo, KRed));
    EXPECT_TRUE(SetBlurBackground(photo, true, KRed, {1920, 1080}));
    EXPECT_FALSE(photo.UseBackgroundColor());
    EXPECT_EQ(photo.BlurInfo.OutRatio.X, 1920);
    EXPECT_EQ(photo.BackgroundColor(), KRed);
    EXPECT_TRUE(SetColourBackground(photo, true));
    EXPECT_FALSE(photo.BlurInfo.UseBackgroundBlur);
    EXPECT_EQ(photo.BackgroundColor(), KRed);
    EXPECT_FALSE(SetBlurBackground(photo, false, KRed, {1, 1}));
}

TEST(BackgroundValuesTest, PlayersGetTheClipsColourOnlyWithAColourBackground)
{
    TVideoItemPhoto photo;
    photo.TypeItem = 2;
    photo.SetBackgroundColor(KRed);
    struct Case {
        bool Colour;
        bool Blur;
        TColor Player;
        TColor Dialog;
    };
    const Case cases[] = {
        {false, false, Black, Black}, {true, false, KRed, KRed}, {false, true, Black, KRed}};
    for (const Case &c : cases) {
        photo.SetUseBackgroundColor(c.Colour);
        photo.BlurInfo.UseBackgroundBlur = c.Blur;
        EXPECT_EQ(PlayerBackColour(photo), c.Player) << c.Colour << c.Blur;
        EXPECT_EQ(DialogColour(photo), c.Dialog) << c.Colour << c.Blur;
    }
}

TEST(BackgroundValuesTest, BarsStandForTheBlurValuesInsideTheirRanges)
{
    TVideoItemPhoto photo;
    EXPECT_TRUE(ApplyBars(photo, {12, 150, 255}, {640, 480}));
    EXPECT_DOUBLE_EQ(photo.BlurInfo.BlurRadius, 12);
    EXPECT_DOUBLE_EQ(photo.BlurInfo.BlurScale, 1.5);
    EXPECT_EQ(photo.BlurInfo.BlurTransparent, 255);
    EXPECT_FALSE(ApplyBars(photo, {12, 150, 255}, {640, 480}));

    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double Radius;
        double Scale;
        uint8_t Transparent;
        TBlurBars Bars;
    };
    const Case cases[] = {{6, 1.0, 100, {6, 100, 100}},   {12, 2.0, 255, {12, 200, 255}},
                          {40, 9.0, 10, {12, 200, 50}},   {-3, 0.2, 0, {1, 100, 50}},
                          {nan, inf, 127, {1, 100, 127}}, {6.4, 1.234, 60, {6, 123, 60}}};
    for (const Case &c : cases) {
        TBlurInfo info;
        info.BlurRadius = c.Radius;
        info.BlurScale = c.Scale;
        info.BlurTransparent = c.Transparent;
        const TBlurBars bars = BarsOf(info);
        EXPECT_EQ(bars.Radius, c.Bars.Radius) << c.Radius;
        EXPECT_EQ(bars.Scale, c.Bars.Scale) << c.Scale;
        EXPECT_EQ(bars.Transparent, c.Bars.Transparent) << int(c.Transparent);
    }
}
