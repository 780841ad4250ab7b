// The wizard window kept inside its monitor's work area, each axis on its own, fitted once per area.
#include "src/postcard/WindowFit.h"

#include <gtest/gtest.h>

namespace
{

TEST(WindowFit, ShrinksIntoTheWorkAreaOncePerArea)
{
    const struct {
        const char *Case;
        TRect Window, Area, Fitted;
    } cases[] = {
        {"fits", Bounds(100, 50, 1000, 740), Bounds(0, 0, 1920, 1040), Bounds(100, 50, 1000, 740)},
        {"low monitor", Bounds(100, 50, 1000, 740), Bounds(1920, 0, 1280, 680), Bounds(100, 0, 1000, 680)},
        {"narrow monitor", Bounds(100, 50, 1000, 740), Bounds(0, 100, 900, 1000), Bounds(0, 50, 900, 740)},
        {"both", Bounds(-20, -20, 1000, 740), Bounds(0, 0, 800, 600), Bounds(0, 0, 800, 600)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(postcard::FitWindowToArea(c.Window, c.Area), c.Fitted) << c.Case;
        TRect window = c.Window;
        TRect last{};
        EXPECT_TRUE(postcard::FitWindowToWorkArea(window, c.Area, last)) << c.Case;
        EXPECT_EQ(window, c.Fitted) << c.Case;
        EXPECT_EQ(last, c.Area) << c.Case;
        // The same area again: the user's own size stays.
        TRect grown = Bounds(0, 0, 3000, 3000);
        EXPECT_FALSE(postcard::FitWindowToWorkArea(grown, c.Area, last)) << c.Case;
        EXPECT_EQ(grown, Bounds(0, 0, 3000, 3000)) << c.Case;
    }
}

} // namespace
