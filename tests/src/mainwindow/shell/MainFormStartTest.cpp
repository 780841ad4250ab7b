// The main window comes up as the start-up builds it and goes down again cleanly.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/ComCtrls.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timelinecontrol/TimeLineEx.h"

using testsupport::MainWindowTest;

// Builds the main window through Make and checks that the globals, project, timeline and players
// are tied together, then that a second window can follow the first.
TEST_F(MainWindowTest, BuildsCompletelyAndOwnsTheProjectTimelineAndPlayers)
{
    TMainForm &f = Make();
    EXPECT_TRUE(MainFormCreated);
    EXPECT_TRUE(f.Created());
    ASSERT_NE(f.ProjectEditor(), nullptr);
    // Compares pointers: both sides must use the same model, not equal copies.
    EXPECT_EQ(f.ProjectEditor()->StoryBoard, f.TimeLineControl()->Model());
    EXPECT_NE(f.Preview().Players(), nullptr);
    EXPECT_EQ(MainForm, &f);
    EXPECT_FALSE(f.ProjectEditor()->Modified());
}

TEST_F(MainWindowTest, ASecondWindowAfterTheFirstIsGoneBuildsAgain)
{
    Make();
    Form.reset();
    // Left uncleared, the global would point to a destroyed window.
    EXPECT_EQ(MainForm, nullptr);
    TMainForm &f = Make();
    EXPECT_TRUE(f.Created());
}
