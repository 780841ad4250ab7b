// The preview's seek over slides whose items are not there yet (the timeline is being filled) shows
// nothing of them and goes on; it read the missing item and crashed when its timer came in time.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

using testsupport::MainWindowTest;

TEST_F(MainWindowTest, ASeekOverSlidesWithoutTheirItemsShowsNothingAndGoesOn)
{
    TMainForm &f = Make();
    for (int i = 0; i < 3; ++i)
        f.TimeLineModel()->AddEmptyFrame();
    TPlayers &players = *f.Preview().Players();
    // Waiting for the seek's end runs the seek timer's work at once.
    players.Seek(1000000, true, false);
    players.Seek(0, false, false);
    players.Seek(2500000, true, true);
    EXPECT_EQ(players.SeekTimerTag(), 0);
    EXPECT_EQ(f.TimeLineModel()->FrameList()->Count(), 3);
}

} // namespace
