// Window shapes and the fade-out hide: what the region calls make, what a window shows and takes
// the mouse in once given one, and a hide that leaves a picture fading for the asked time.
#include "VclTestSupport.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Regions.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

int VisibleTopLevels()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->isVisible() ? 1 : 0;
    return n;
}

} // namespace

TEST(WindowRegion, RectanglesAndWindingPolygonsCombine)
{
    HRGN body = CreateRectRgn(10, 0, 0, 5); // corners in any order
    EXPECT_EQ(body->Region.boundingRect(), QRect(0, 0, 10, 5));
    // A bow tie drawn twice over: winding fills both loops as one area.
    const TPoint tie[] = {{0, 10}, {10, 20}, {10, 10}, {0, 20}, {0, 10}, {10, 20}, {10, 10}, {0, 20}};
    HRGN winding = CreatePolygonRgn(tie, 8, WINDING);
    HRGN alternate = CreatePolygonRgn(tie, 8, ALTERNATE);
    ASSERT_TRUE(winding && alternate);
    EXPECT_TRUE(winding->Region.contains(QPoint(2, 15)));
    EXPECT_FALSE(alternate->Region.contains(QPoint(2, 15)));

    EXPECT_EQ(CombineRgn(body, body, winding, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(body->Region.contains(QPoint(9, 4)));
    EXPECT_TRUE(body->Region.contains(QPoint(2, 15)));
    EXPECT_FALSE(body->Region.contains(QPoint(5, 7)));
    EXPECT_EQ(CombineRgn(alternate, body, winding, RGN_DIFF), SIMPLEREGION);
    EXPECT_EQ(CombineRgn(alternate, body, body, RGN_XOR), NULLREGION);

    const TPoint two[] = {{0, 0}, {5, 5}};
    EXPECT_EQ(CreatePolygonRgn(two, 2, WINDING), nullptr);
    EXPECT_EQ(CreatePolygonRgn(tie, 4, 7), nullptr);
    EXPECT_EQ(CombineRgn(body, body, nullptr, RGN_OR), RGN_ERROR);
    EXPECT_TRUE(DeleteObject(body));
    EXPECT_TRUE(DeleteObject(winding));
    EXPECT_TRUE(DeleteObject(alternate));
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(WindowRegion, TheWindowTakesTheShapeAndGivesItBack)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(40, 40, 100, 60);
    form.Show();
    HRGN shape = CreateRectRgn(0, 0, 100, 50);
    HRGN tip = CreateRectRgn(10, 50, 20, 60);
    CombineRgn(shape, shape, tip, RGN_OR);
    DeleteObject(tip);
    EXPECT_EQ(SetWindowRgn(form.Handle(), shape, true), 1); // the window owns shape now
    EXPECT_TRUE(form.Widget()->mask().contains(QPoint(15, 55)));
    EXPECT_FALSE(form.Widget()->mask().contains(QPoint(50, 55)));

    EXPECT_EQ(SetWindowRgn(form.Handle(), nullptr, false), 1);
    EXPECT_TRUE(form.Widget()->mask().isEmpty());
    HRGN kept = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(SetWindowRgn(nullptr, kept, true), 0); // still the caller's
    EXPECT_TRUE(DeleteObject(kept));
}

TEST(WindowRegion, AFadingHideHidesAtOnceAndItsPictureLastsTheTime)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(40, 40, 100, 60);
    EXPECT_FALSE(AnimateWindow(form.Handle(), 100, AW_BLEND | AW_HIDE)); // hidden already
    form.Show();
    const int before = VisibleTopLevels();

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(AnimateWindow(form.Handle(), 300, AW_BLEND | AW_HIDE));
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Widget()->isVisible());
    EXPECT_EQ(VisibleTopLevels(), before); // the picture stands in for the window
    ASSERT_TRUE(PumpUntil([&] { return VisibleTopLevels() < before; }, 3000));
    EXPECT_GE(clock.elapsed(), 290);

    // Without the blend flag the hide is plain.
    form.Show();
    ASSERT_TRUE(AnimateWindow(form.Handle(), 300, AW_HIDE));
    EXPECT_EQ(VisibleTopLevels(), before - 1);
    ASSERT_TRUE(AnimateWindow(form.Handle(), 300, AW_BLEND));
    EXPECT_TRUE(form.Visible());
}

TEST(WindowRegion, AFadingHideOfAFormOnAWindowFadesInsideThatWindow)
{
    TForm window(nullptr);
    window.SetBorderStyle(bsNone);
    window.SetBounds(40, 40, 200, 120);
    TForm bubble(&window);
    bubble.SetParent(&window);
    bubble.SetBounds(10, 20, 100, 60);
    window.Show();
    bubble.Show();
    SetWindowRgn(bubble.Handle(), CreateRectRgn(0, 0, 100, 50), false);
    const int before = VisibleTopLevels();
    const auto pictures = [&] {
        int n = 0;
        for (QLabel *l : window.Widget()->findChildren<QLabel *>())
            n += l->isVisible() ? 1 : 0;
        return n;
    };

    ASSERT_TRUE(AnimateWindow(bubble.Handle(), 300, AW_BLEND | AW_HIDE));
    EXPECT_FALSE(bubble.Visible());
    // No window of its own (opaque where nothing blends windows): a picture in the window, where
    // the shaped form was.
    EXPECT_EQ(VisibleTopLevels(), before);
    ASSERT_EQ(pictures(), 1);
    const QLabel *picture = window.Widget()->findChild<QLabel *>();
    EXPECT_EQ(picture->geometry(), QRect(10, 20, 100, 50));
    EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(PumpUntil([&] { return pictures() == 0; }, 3000));
}

// A shaped form on a window, half blended in: its picture stands where the form does, cut to the
// shape, with the window mixed in under it. The shape starts away from the form's corner, as a
// bubble's does beside its pointer.
TEST(WindowRegion, AShapedFormOnAWindowBlendsInAtItsPlace)
{
    TForm window(nullptr);
    window.SetBorderStyle(bsNone);
    window.SetBounds(0, 0, 120, 80);
    window.SetColor(clBlue);
    TForm bubble(&window);
    bubble.SetTranslucent(true);
    bubble.SetParent(&window);
    bubble.SetBounds(10, 10, 80, 50);
    bubble.OnPaint = [&bubble](TObject *) {
        bubble.Canvas()->Brush().Color = clRed;
        bubble.Canvas()->FillRect(Rect(0, 0, 80, 50));
    };
    // A control on it that paints all its pixels (as a picture view does), at the form's far corner.
    auto *picture = new TCustomControl(&bubble);
    picture->SetParent(&bubble);
    picture->SetBounds(60, 30, 20, 20);
    picture->SetColor(clLime);
    picture->Widget()->setAttribute(Qt::WA_OpaquePaintEvent);
    window.Show();
    bubble.Show();
    SetWindowRgn(bubble.Handle(), CreateRectRgn(20, 10, 80, 50), true);
    bubble.SetAlphaBlendValue(128);
    bubble.SetAlphaBlend(true);
    const QImage shot = window.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto mixed = [&](int X, int Y, QColor Over) {
        const QColor c = shot.pixelColor(X, Y);
        return std::abs(c.red() - (Over.red() + 1) / 2) <= 3 &&
               std::abs(c.green() - (Over.green() + 1) / 2) <= 3 &&
               std::abs(c.blue() - (255 + Over.blue()) / 2) <= 3;
    };
    EXPECT_TRUE(mixed(10 + 22, 10 + 12, Qt::red)) << "the shape's first corner";
    EXPECT_TRUE(mixed(10 + 75, 10 + 45, Qt::green)) << "the form's own far corner";
    EXPECT_EQ(shot.pixelColor(10 + 5, 10 + 5), QColor(Qt::blue)) << "outside the shape";
    EXPECT_EQ(shot.pixelColor(10 + 30, 10 + 5), QColor(Qt::blue)) << "above the shape";
    bubble.SetAlphaBlend(false);
    EXPECT_TRUE(picture->Widget()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(window.Widget()->grab().toImage().pixelColor(10 + 75, 10 + 45), QColor(Qt::green));
}
