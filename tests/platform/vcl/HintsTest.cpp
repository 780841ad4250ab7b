/*
 * Shows hint windows at a screen point and under a control, then checks that they vanish by
 * timeout or by a shared cancel.
 */
#include "platform/vcl/Hints.h"
#include "platform/vcl/Application.h"

#include "StdControlsSupport.h"

#include <gtest/gtest.h>

using namespace stdtest;

TEST(BalloonHint, ShowsAtAPointAndHidesAfterItsTime)
{
    TBalloonHint hint(nullptr);
    hint.SetTitle(QStringLiteral("Zoom"));
    hint.SetDescription(QStringLiteral("Drag to pan the picture"));
    hint.SetHideAfter(150);
    hint.ShowHint(Point(200, 100));
    ASSERT_TRUE(hint.Showing());
    const TRect r = hint.HintRect();
    EXPECT_EQ(r.Top, 100);
    EXPECT_LT(r.Left, 200);
    EXPECT_GT(r.Width(), 60);
    // The title is drawn in bold on the balloon's fill.
    const QImage image = hint.HintWindow()->grab().toImage();
    EXPECT_EQ(image.pixelColor(r.Width() / 2, r.Height() - 3), QColor(0xFF, 0xFF, 0xE1));
    // The 150 ms timer needs a running event loop, so events are pumped, with 3 seconds as the
    // limit.
    EXPECT_TRUE(PumpUntil([&] { return !hint.Showing(); }, 3000));
}

TEST(BalloonHint, ShowsUnderAControlAndCancelHidesEveryHint)
{
    TShownForm f;
    auto *c = f.Add<TWinControl>(20, 30, 40, 10);
    TCustomHint a(nullptr), b(nullptr);
    a.SetDescription(QStringLiteral("a"));
    b.SetDescription(QStringLiteral("b"));
    a.ShowHint(c);
    b.ShowHint(Point(0, 0));
    // The control is 40 by 10, so (20, 10) is the middle of its lower edge.
    const TPoint bottomMiddle = c->ClientToScreen(Point(20, 10));
    EXPECT_EQ(a.HintRect().Top, bottomMiddle.Y);
    // Application may be null here; either route has to hide both hints.
    TApplication *app = Application;
    if (app)
        app->CancelHint();
    else
        CancelAllHints();
    EXPECT_FALSE(a.Showing());
    EXPECT_FALSE(b.Showing());
    EXPECT_EQ(b.HintRect(), TRect{});
}
