// The picture and text pages' tables alone: category buttons per layer kind, the volume bar, the filter
// levels, the animation combos' items and the font size keys.
#include "src/titles/ClipartPageRules.h"
#include "src/titles/TextPageRules.h"

#include "src/project/layers/LayerFilters.h"

#include <gtest/gtest.h>
#include <limits>

// The flags and the count must agree. A video layer has all five buttons, a still picture loses
// Speed and has four, and a GIF or no layer also loses Improvement and Quality, which leaves
// General and Animation.
TEST(ClipartPageRules, TheButtonColumnFollowsTheLayerKind)
{
    struct TCase {
        TClipartPageKind Kind;
        int32_t Count;
        bool Speed, Improvement;
    };
    for (const TCase &c : {TCase{TClipartPageKind::VideoLayer, 5, true, true},
                           TCase{TClipartPageKind::StillPicture, 4, false, true},
                           TCase{TClipartPageKind::AnimatedGif, 2, false, false},
                           TCase{TClipartPageKind::Nothing, 2, false, false}}) {
        const TClipartButtons b = ClipartButtonsFor(c.Kind);
        EXPECT_EQ(b.Count, c.Count);
        EXPECT_EQ(b.Speed, c.Speed);
        EXPECT_EQ(b.Improvement, c.Improvement);
        EXPECT_EQ(b.Quality, c.Improvement);
        // Adds the flags up as numbers, so a button switched on without raising Count, or the
        // reverse, fails here.
        EXPECT_EQ(int32_t(b.General) + b.Speed + b.Animation + b.Improvement + b.Quality, c.Count);
    }
}

// The lower half of the bar is plain volume and the upper half is gain from 1 to 6. Volume 64 of
// 128 gives 64 / 128 x 500 = 250, and gain 2.5 gives 500 + 1.5 / 5 x 500 = 650. The percentage is
// the gain times 100. Each case is also converted back, so the two functions must stay exact
// inverses at these points.
TEST(ClipartPageRules, TheVolumeBarShowsGainBeyondTheMiddleBothWays)
{
    struct TCase {
        int32_t Volume;
        double Gain;
        int32_t Position, Percent;
    };
    for (const TCase &c : {TCase{128, 2.5, 650, 250}, TCase{64, 0.5, 250, 50}, TCase{128, 1.0, 500, 100},
                           TCase{0, 0.0, 0, 0}, TCase{128, 6.0, 1000, 600}}) {
        SCOPED_TRACE(c.Position);
        const TVolumeBar bar = VolumeToBar(c.Volume, c.Gain);
        EXPECT_EQ(bar.Position, c.Position);
        EXPECT_EQ(bar.Percent, c.Percent);
        const TTrackVolume back = BarToVolume(c.Position);
        EXPECT_EQ(back.AudioVolume, c.Volume);
        EXPECT_DOUBLE_EQ(back.GainVolume, c.Gain);
    }
    // A gain beyond the bar stays at its end; a position beyond it counts as the end.
    EXPECT_EQ(VolumeToBar(128, 40.0).Position, VolumeBarMax);
    // Position 5000 is cut to 1000 first, which is a gain of 6; without the cut the gain would run
    // far past the bar.
    EXPECT_DOUBLE_EQ(BarToVolume(5000).GainVolume, 6.0);
}

TEST(ClipartPageRules, FilterLevelsGiveTheFiltersTheirParameters)
{
    TLayerFilters filters;
    // Set beforehand to show that applying levels leaves the threshold alone, as no level controls
    // it.
    filters.FSharpnessFilter.Threshold = 0.3f;
    ApplyFilterLevels({2, 3, 1, 3}, filters);
    EXPECT_EQ(filters.FSharpnessFilter.FilterType, sftConvolution);
    EXPECT_FLOAT_EQ(filters.FSharpnessFilter.alpha, 4);
    EXPECT_EQ(filters.FSharpnessFilter.TypeCoreConvolution, 2);
    EXPECT_EQ(filters.FSharpnessFilter.Radius, 3);
    EXPECT_FLOAT_EQ(filters.FSharpnessFilter.Threshold, 0.3f);
    EXPECT_EQ(filters.FNoiseReductionFilter.FilterType, nftMedian);
    EXPECT_EQ(filters.FNoiseReductionFilter.Radius, 3);
    EXPECT_EQ(filters.FNoiseReductionFilter.MaxWindowSize, 7);
    // A combo without a choice (-1) stores none.
    ApplyFilterLevels({-1, 3, -1, 3}, filters);
    EXPECT_EQ(filters.FSharpnessFilter.FilterType, sftNone);
    EXPECT_EQ(filters.FNoiseReductionFilter.FilterType, nftNone);

    // A null pointer is accepted and gives the starting levels, so a caller without filters needs
    // no check of its own.
    const TFilterLevels none = FilterLevelsOf(nullptr);
    EXPECT_EQ(none.SharpnessType, 0);
    EXPECT_EQ(none.Sharpness, 2);
    EXPECT_EQ(none.Noise, 3);
    // A radius of 90 lies beyond the levels, so reading it back gives the highest one, 5.
    filters.FSharpnessFilter.Radius = 90;
    EXPECT_EQ(FilterLevelsOf(&filters).Sharpness, 5);

    // Typed numbers end in 0..5, with 2.4 becoming 2. NaN and 1e300 have to be caught before the
    // conversion, because turning either into an integer is undefined behaviour in C++.
    for (const auto &[typed, level] :
         {std::pair{9.0, 5}, std::pair{-2.0, 0}, std::pair{2.4, 2},
          std::pair{std::numeric_limits<double>::quiet_NaN(), 0}, std::pair{1e300, 5}})
        EXPECT_EQ(ClampFilterLevel(typed), level) << typed;
}

TEST(TextPageRules, EveryAnimationComboHasOneItemPerStoredValue)
{
    // The counts are written out, so an item added to a combo needs its number changed here as
    // well.
    for (const auto &[combo, count] :
         {std::pair{TAnimationCombo::RunLineHoriz, 2}, std::pair{TAnimationCombo::RunLineVert, 2},
          std::pair{TAnimationCombo::DrawDirection, 5}, std::pair{TAnimationCombo::StartCorner, 4},
          std::pair{TAnimationCombo::EraseDirection, 5}, std::pair{TAnimationCombo::MoveToCorner, 4},
          std::pair{TAnimationCombo::Easing, 7}})
        EXPECT_EQ(AnimationComboItems(combo).size(), count);
}

TEST(TextPageRules, TheFontSizeBoxTakesDigitsAndEditingKeysOnly)
{
    // A key is accepted when it comes back unchanged. Backspace has to pass or the box could not
    // be corrected, while Enter and the minus sign are refused.
    for (const auto &[key, kept] : {std::pair{u'7', true}, std::pair{u'\b', true}, std::pair{u'\r', false},
                                    std::pair{u'a', false}, std::pair{u'-', false}, std::pair{u' ', false}})
        EXPECT_EQ(FontSizeKey(QChar(key)) == QChar(key), kept) << int(key);
}
