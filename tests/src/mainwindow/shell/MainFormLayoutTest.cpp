// The frameless window's layout: minimum sizes of the panels, maximize and restore, the player's full
// screen and the dragging of the window by its title bar.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/shell/WindowFrame.h"

#include <QApplication>
#include <QCursor>

using testsupport::MainWindowTest;

namespace
{

class LayoutTest : public MainWindowTest
{
protected:
    // The window built and shown without its start-up steps; sizes at 96 pixels per inch.
    TMainForm &MakeShown()
    {
        TMainForm &f = Make();
        f.TimerStart->SetEnabled(false);
        f.Show();
        f.TimerStart->SetEnabled(false);
        f.TimerLoadBkp->SetEnabled(false);
        f.FLockResizeTimeLine = false;
        return f;
    }
};

} // namespace

TEST_F(LayoutTest, TheTimelineAndThePlayerKeepTheirRoom)
{
    ASSERT_FLOAT_EQ(ScreenScale, 1.0f);
    struct Case {
        int Height, Timeline, Expected;
    };
    // Above the timeline stay 410 pixels of work area, and the title bar, the clip tools and the
    // five section buttons (450 pixels of window height); a timeline cut back is at most 364 high.
    const Case cases[] = {
        {828, 282, 282},
        {1000, 300, 300},
        {828, 500, 364},
        {720, 300, 270},
    };
    TMainForm &f = MakeShown();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Height << " high, timeline " << c.Timeline);
        f.SetBounds(f.Left(), f.Top(), f.Width(), c.Height);
        f.PanelTimeLine->SetHeight(c.Timeline);
        f.FormResize(&f);
        EXPECT_EQ(f.PanelTimeLine->Height(), c.Expected);
    }
    // A work panel that leaves the player less than its minimum gives way.
    f.SetBounds(f.Left(), f.Top(), 1112, 828);
    f.PanelWork->SetWidth(1000);
    f.FormResize(&f);
    EXPECT_EQ(f.PanelWork->Width(),
              f.PanelMain->Width() - f.SplitterPlayer->Width() - f.FPanelPlayerMinWidth - 5);
    EXPECT_GE(f.PanelPlayer->Width(), f.FPanelPlayerMinWidth);
}

TEST_F(LayoutTest, MaximizeThinsTheFrameAndRestoreKeepsTheMinimumSize)
{
    TMainForm &f = MakeShown();
    f.SetBounds(40, 30, 1000, 760);
    f.FormResize(&f);
    EXPECT_EQ(f.PanelForm->Margins().Left(), 3);
    EXPECT_EQ(f.ButtonMaximize->Hint(), HINT_WINDOW_MAXIMIZE_STATE);

    f.ButtonMaximizeClick(&f);
    EXPECT_EQ(f.WindowState(), wsMaximized);
    f.FormResize(&f);
    EXPECT_TRUE(f.ButtonMaximize->Down());
    EXPECT_EQ(f.PanelForm->Margins().Left(), 1);
    EXPECT_EQ(f.PanelMainTop->Margins().Top(), 1);
    EXPECT_EQ(f.ButtonMaximize->Hint(), HINT_WINDOW_NORMAL_STATE);
    EXPECT_EQ(f.FOldFormWidth, 1000);

    // A stored size below the minimum comes back as the minimum.
    f.FOldFormWidth = 500;
    f.FOldFormHeight = 400;
    f.ButtonMaximizeClick(&f);
    EXPECT_EQ(f.WindowState(), wsNormal);
    EXPECT_EQ(f.Width(), 900);
    EXPECT_EQ(f.Height(), 720);
    EXPECT_EQ(f.Left(), 40);
    EXPECT_EQ(f.Top(), 30);
}

TEST_F(LayoutTest, FullScreenHidesAllButThePlayerAndComesBack)
{
    TMainForm &f = MakeShown();
    f.SetBounds(50, 40, 1000, 760);
    const std::initializer_list<TControl *> hidden{f.PanelMainTop, f.PanelTimeLine, f.PanelWork,
                                                   f.PanelToolsButton, f.SplitterPlayer};
    f.SetFullScreenPlayer(true);
    EXPECT_TRUE(f.IsFullScreen());
    for (TControl *c : hidden)
        EXPECT_FALSE(c->Visible()) << c->Name().toStdString();
    EXPECT_FALSE(f.SplitterTimeLine->Visible());
    EXPECT_TRUE(f.PanelPlayer->Visible());
    EXPECT_EQ(f.ButtonPlayFullScreen->Hint(), HINT_PLAYER_FULLSCREEN_OFF);
    // The same state again changes nothing.
    f.SetFullScreenPlayer(true);
    EXPECT_TRUE(f.IsFullScreen());

    f.SetFullScreenPlayer(false);
    EXPECT_FALSE(f.IsFullScreen());
    for (TControl *c : hidden)
        EXPECT_TRUE(c->Visible()) << c->Name().toStdString();
    EXPECT_TRUE(f.SplitterTimeLine->Visible());
    EXPECT_EQ(f.ButtonPlayFullScreen->Hint(), HINT_PLAYER_FULLSCREEN_ON);
    EXPECT_EQ(f.WindowState(), wsNormal);
    EXPECT_EQ(f.Width(), 1000);
    EXPECT_EQ(f.Height(), 760);
}

TEST_F(LayoutTest, DraggingTheTitleStopsWithHalfTheMenuBarAboveTheScreen)
{
    TMainForm &f = MakeShown();
    f.SetBounds(100, 100, 1000, 760);
    QCursor::setPos(300, 300);
    f.TitleMouseDown(f.PanelMainTop, mbLeft, TShiftState(), 0, 0);
    QCursor::setPos(340, 280);
    f.TitleMouseMove(f.PanelMainTop, TShiftState(), 0, 0);
    EXPECT_EQ(f.Left(), 140);
    EXPECT_EQ(f.Top(), 80);
    QCursor::setPos(340, -1000);
    f.TitleMouseMove(f.PanelMainTop, TShiftState(), 0, 0);
    EXPECT_EQ(f.Top(), -(f.PanelMainMenu->Height() / 2));
    f.TitleMouseUp(f.PanelMainTop, mbLeft, TShiftState(), 0, 0);
    QCursor::setPos(500, 500);
    f.TitleMouseMove(f.PanelMainTop, TShiftState(), 0, 0);
    EXPECT_EQ(f.Left(), 140);

    // A maximized window does not move.
    f.ButtonMaximizeClick(&f);
    const int32_t left = f.Left();
    f.TitleMouseDown(f.PanelMainTop, mbLeft, TShiftState(), 0, 0);
    QCursor::setPos(600, 600);
    f.TitleMouseMove(f.PanelMainTop, TShiftState(), 0, 0);
    EXPECT_EQ(f.Left(), left);
}

TEST(MainWindowHitTest, EdgesAndCornersOfTheFrame)
{
    struct Case {
        int X, Y;
        bool Maximized;
        int32_t Expected;
    };
    // A 1000 x 800 window: top corners 20 pixels, bottom corners 30, plain edges 5.
    const Case cases[] = {
        {10, 10, false, HTTOPLEFT},     {990, 19, false, HTTOPRIGHT}, {975, 775, false, HTBOTTOMRIGHT},
        {25, 775, false, HTBOTTOMLEFT}, {25, 10, false, HTCLIENT},    {998, 400, false, HTRIGHT},
        {2, 400, false, HTLEFT},        {500, 3, false, HTTOP},       {500, 797, false, HTBOTTOM},
        {500, 400, false, HTCLIENT},    {500, 797, true, HTNOWHERE},  {975, 10, false, HTCLIENT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainWindowHitTest(c.X, c.Y, 1000, 800, c.Maximized), c.Expected) << c.X << "," << c.Y;
}

TEST_F(LayoutTest, DraggingAnEdgeResizesTheWindowDownToItsMinimum)
{
    TMainForm &f = MakeShown();
    f.SetBounds(100, 100, 1000, 800);
    QCursor::setPos(1099, 899);
    f.FrameMouseDown(&f, mbLeft, TShiftState(), 999, 799);
    QCursor::setPos(1149, 919);
    f.FrameMouseMove(&f, TShiftState(), 0, 0);
    EXPECT_EQ(f.Width(), 1050);
    EXPECT_EQ(f.Height(), 820);
    // The left edge stops where the window would get narrower than its minimum.
    f.FrameMouseUp(&f, mbLeft, TShiftState(), 0, 0);
    QCursor::setPos(101, 500);
    f.FrameMouseDown(&f, mbLeft, TShiftState(), 1, 400);
    QCursor::setPos(900, 500);
    f.FrameMouseMove(&f, TShiftState(), 0, 0);
    EXPECT_EQ(f.Width(), 900);
    EXPECT_EQ(f.Left() + f.Width(), 1150);
    f.FrameMouseUp(&f, mbLeft, TShiftState(), 0, 0);
}
