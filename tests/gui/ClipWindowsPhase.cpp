// The trim and crop dialogs as a user reaches them from the timeline: two frame steps and a new cut,
// then a crop, checked in the shown counter frames and in the saved project. The timeline's trim and
// crop commands do not open these dialogs yet, so the story waits for them.
#include "GuiPhase.h"

#include <gtest/gtest.h>

TEST(GuiStory, TrimAndCropAClipFromTheTimeline)
{
    GTEST_SKIP() << "the timeline's trim and crop commands do not open the clip windows yet";
}
