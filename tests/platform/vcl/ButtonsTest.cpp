/*
 * Drives speed buttons with synthetic mouse events and direct calls, then checks which buttons are
 * down, how many clicks fired and which pixels were painted. Most tests build a TGroup, a host
 * with three buttons sharing one group index, and read its state back through Downs as a string
 * such as "010". Mouse events go to the Qt widget behind a button, so the event path is covered
 * along with the setters. Steps inside a test build on the state left by earlier ones.
 */
#include "platform/vcl/Buttons.h"

#include "StdControlsSupport.h"

#include <gtest/gtest.h>

using namespace stdtest;

namespace
{
// Host is the owner given to each button, so the buttons are freed with it and the vector merely
// borrows the pointers.
struct TGroup {
    TWinControl Host{nullptr};
    std::vector<TSpeedButton *> Buttons;
    explicit TGroup(int GroupIndex, bool AllowAllUp)
    {
        Host.SetBounds(0, 0, 200, 50);
        for (int i = 0; i < 3; ++i) {
            auto *b = new TSpeedButton(&Host);
            b->SetParent(&Host);
            b->SetBounds(i * 30, 0, 25, 25);
            b->SetGroupIndex(GroupIndex);
            Buttons.push_back(b);
        }
        Buttons[0]->SetAllowAllUp(AllowAllUp);
    }
    std::string Downs() const
    {
        std::string s;
        for (auto *b : Buttons)
            s += b->Down() ? '1' : '0';
        return s;
    }
};
} // namespace

TEST(SpeedButton, GroupKeepsOneDownAndAllowAllUpLetsItComeUp)
{
    TGroup g(1, false);
    EXPECT_TRUE(g.Buttons[2]->AllowAllUp() == false);
    int clicks = 0;
    g.Buttons[1]->OnClick = [&](TObject *) { ++clicks; };
    Click(g.Buttons[1]->Widget(), 5, 5);
    EXPECT_EQ(g.Downs(), "010");
    EXPECT_EQ(clicks, 1);
    Click(g.Buttons[1]->Widget(), 5, 5); // stays down without AllowAllUp
    EXPECT_EQ(g.Downs(), "010");
    // Clearing Down by program is refused as well while the group must keep one button down.
    g.Buttons[1]->SetDown(false);
    EXPECT_EQ(g.Downs(), "010");
    g.Buttons[2]->SetDown(true);
    EXPECT_EQ(g.Downs(), "001");

    g.Buttons[0]->SetAllowAllUp(true); // shared by the group
    EXPECT_TRUE(g.Buttons[2]->AllowAllUp());
    Click(g.Buttons[2]->Widget(), 5, 5);
    EXPECT_EQ(g.Downs(), "000");
}

TEST(SpeedButton, WithoutGroupNeverStaysDownAndDisabledIgnoresClicks)
{
    // Group index 0 means no group, so SetDown(true) does not stick, yet a click still fires
    // OnClick.
    TGroup g(0, false);
    g.Buttons[0]->SetDown(true);
    int clicks = 0;
    g.Buttons[0]->OnClick = [&](TObject *) { ++clicks; };
    Click(g.Buttons[0]->Widget(), 5, 5);
    EXPECT_EQ(g.Downs(), "000");
    EXPECT_EQ(clicks, 1);

    TGroup h(3, false);
    h.Buttons[0]->SetEnabled(false);
    // Click is called directly because Qt withholds mouse events from a disabled widget; the
    // refusal has to come from the button itself.
    h.Buttons[0]->Click();
    EXPECT_EQ(h.Downs(), "000");
}

// Two quick clicks, as on Undo twice: the second press arrives as a double click and clicks too.
TEST(SpeedButton, EachClickOfADoubleClickClicks)
{
    TGroup g(0, false);
    int clicks = 0;
    g.Buttons[0]->OnClick = [&](TObject *) { ++clicks; };
    Click(g.Buttons[0]->Widget(), 5, 5);
    SendMouse(g.Buttons[0]->Widget(), QEvent::MouseButtonDblClick, 5, 5);
    SendMouse(g.Buttons[0]->Widget(), QEvent::MouseButtonRelease, 5, 5);
    EXPECT_EQ(clicks, 2);
}

TEST(SpeedButton, DownButtonPaintsSunken)
{
    TGroup g(1, true);
    g.Buttons[0]->SetColor(clBtnFace);
    const QImage up = Grab(g.Buttons[0]->Widget());
    g.Buttons[0]->SetDown(true);
    const QImage down = Grab(g.Buttons[0]->Widget());
    EXPECT_NE(up.pixel(0, 0), down.pixel(0, 0));
    // The colour value keeps red in its low byte, then green, then blue, hence the shifts by 0, 8
    // and 16.
    EXPECT_EQ(QColor(down.pixel(0, 0)),
              QColor(ColorToRGB(clBtnShadow) & 0xFF, (ColorToRGB(clBtnShadow) >> 8) & 0xFF,
                     (ColorToRGB(clBtnShadow) >> 16) & 0xFF));
}

// A transparent button over a picture lets the picture show around what it draws; a plain one
// paints its parent's colour over it.
TEST(SpeedButton, ATransparentButtonShowsWhatLiesUnderIt)
{
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        TWinControl host(nullptr);
        host.SetBounds(0, 0, 100, 100);
        host.SetColor(clBlack);
        auto *under = new TWinControl(&host);
        under->SetParent(&host);
        under->SetBounds(0, 0, 100, 100);
        under->SetColor(clRed);
        // Auto fill and the palette make the sibling paint red at Qt's level, giving the button
        // something other than the host's black to cover.
        under->Widget()->setAutoFillBackground(true);
        QPalette palette = under->Widget()->palette();
        palette.setColor(QPalette::Window, Qt::red);
        under->Widget()->setPalette(palette);
        auto *b = new TSpeedButton(&host);
        b->SetParent(&host);
        b->SetFlat(true);
        b->SetTransparent(transparent);
        b->SetBounds(20, 20, 40, 40);
        const QImage shown = Grab(host.Widget());
        // Pixel (25, 25) lies 5 pixels inside the button, which starts at (20, 20), and within the
        // red sibling too.
        EXPECT_EQ(QColor(shown.pixel(25, 25)), transparent ? QColor(Qt::red) : QColor(Qt::black));
    }
}
