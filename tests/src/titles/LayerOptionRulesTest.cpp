// The animation controls of the layer property pages by the chosen appearance and disappearance.
#include "src/titles/LayerOptionRules.h"

#include <gtest/gtest.h>

namespace
{

// One appearance and the controls expected for it. The run lines and the start corner have one
// flag each because they are enabled exactly when shown. The draw direction needs two, as it can
// be visible but disabled.
struct TInCase {
    int32_t In;
    bool InTime, OutBrowser;
    // Shown / enabled of the horizontal and vertical run line, draw direction, start corner.
    bool HorizShown, VertShown, DrawShown, DrawEnabled, CornerShown;
    bool InEasing;
};

} // namespace

TEST(LayerOptionRules, EachAppearanceShowsItsDirectionAndEnablesTheRest)
{
    // The draw direction is the one shown by default and gives way only to the run lines, at 6 and
    // 7. It is enabled at 9 and 11, but not at their neighbours 8 and 12. Items 6, 7 and 12 also
    // switch off the choice of a disappearance.
    const TInCase cases[] = {
        {-1, false, true, false, false, true, false, false, false},
        {0, false, true, false, false, true, false, false, false},
        {1, true, true, false, false, true, false, false, true},
        {5, true, true, false, false, true, false, false, true},
        {6, true, false, true, false, false, false, false, false},
        {7, true, false, false, true, false, false, false, false},
        {8, true, true, false, false, true, false, false, true},
        {9, true, true, false, false, true, true, false, true},
        {11, true, true, false, false, true, true, false, true},
        {12, true, false, false, false, true, false, true, false},
        {13, true, true, false, false, true, false, true, true},
        {14, true, true, false, false, true, false, false, false},
        {16, true, true, false, false, true, false, false, false},
    };
    for (const TInCase &c : cases) {
        SCOPED_TRACE(c.In);
        // The disappearance stays at 0, which has no duration, so OutTime is false in every row
        // even where OutBrowser is true.
        const TLayerAnimationControls r = LayerAnimationControls(true, c.In, 0);
        EXPECT_TRUE(r.InBrowser);
        EXPECT_EQ(r.InTime, c.InTime);
        EXPECT_EQ(r.OutBrowser, c.OutBrowser);
        EXPECT_FALSE(r.OutTime);
        EXPECT_EQ(r.RunLineHorizShown, c.HorizShown);
        EXPECT_EQ(r.RunLineHorizEnabled, c.HorizShown);
        EXPECT_EQ(r.RunLineVertShown, c.VertShown);
        EXPECT_EQ(r.RunLineVertEnabled, c.VertShown);
        EXPECT_EQ(r.DrawShown, c.DrawShown);
        EXPECT_EQ(r.DrawEnabled, c.DrawEnabled);
        EXPECT_EQ(r.StartCornerShown, c.CornerShown);
        EXPECT_EQ(r.StartCornerEnabled, c.CornerShown);
        EXPECT_EQ(r.InEasingEnabled, c.InEasing);
    }
}

TEST(LayerOptionRules, EachDisappearanceShowsTheTargetCornerOrTheEraseDirection)
{
    struct TOutCase {
        int32_t Out;
        bool OutTime, CornerShown, EraseEnabled, OutEasing;
    };
    // Items -1 and 0 have neither time nor easing. The erase direction is enabled at 7 and 9 and
    // off at 6 and 10, the items on either side. Item 11 has a time but no easing.
    const TOutCase cases[] = {
        {-1, false, false, false, false}, {0, false, false, false, false}, {1, true, false, false, true},
        {6, true, false, false, true},    {7, true, false, true, true},    {9, true, false, true, true},
        {10, true, true, false, true},    {11, true, false, false, false},
    };
    for (const TOutCase &c : cases) {
        SCOPED_TRACE(c.Out);
        // The appearance is held at 1, one that leaves the disappearance list enabled, so the
        // differences between rows come from Out alone.
        const TLayerAnimationControls r = LayerAnimationControls(true, 1, c.Out);
        EXPECT_EQ(r.OutTime, c.OutTime);
        EXPECT_EQ(r.MoveToCornerShown, c.CornerShown);
        EXPECT_EQ(r.MoveToCornerEnabled, c.CornerShown);
        // Exactly one of the two is shown: the target corner takes the place of the erase
        // direction.
        EXPECT_EQ(r.EraseShown, !c.CornerShown);
        EXPECT_EQ(r.EraseEnabled, c.EraseEnabled);
        EXPECT_EQ(r.OutEasingEnabled, c.OutEasing);
    }
}

TEST(LayerOptionRules, WithoutATrackNoBrowserOrTimeIsEnabled)
{
    // Both items are 3, neither -1 nor 0, so the times are off because of the first argument and
    // not because no animation is chosen.
    const TLayerAnimationControls r = LayerAnimationControls(false, 3, 3);
    EXPECT_FALSE(r.InBrowser);
    EXPECT_FALSE(r.InTime);
    EXPECT_FALSE(r.OutBrowser);
    EXPECT_FALSE(r.OutTime);
    // The directions follow the chosen items alone.
    EXPECT_TRUE(r.InEasingEnabled);
    EXPECT_TRUE(r.OutEasingEnabled);
}
