// The device grid and the drawing helpers of the preset chooser.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/vcl/Forms.h"
#include "src/presets/GridDrawing.h"
#include "src/presets/WZStringGrid.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

using namespace wz;

namespace
{

// The event is delivered before this returns, so the handlers have already run and the caller can
// read its counters on the next line.
void SendMouse(QWidget *W, QEvent::Type Type, int X, int Y)
{
    const QPointF local(X, Y);
    const Qt::MouseButtons buttons = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(Type, local, W->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

// A 3 x 5 grid of 40 x 30 cells without lines on a form.
struct TGridOnForm {
    TForm Form{nullptr};
    TWZStringGrid *Grid;
    // The five rows take 5 x 30 = 150 pixels, so a Height of 150 shows them all, while 100 shows
    // three whole rows and part of the fourth.
    explicit TGridOnForm(int Height)
    {
        Form.SetBounds(0, 0, 200, Height);
        Grid = new TWZStringGrid(&Form);
        Grid->SetParent(&Form);
        Grid->SetBounds(0, 0, 120, Height);
        Grid->SetColCount(3);
        Grid->SetRowCount(5);
        Grid->SetFixedCols(0);
        Grid->SetFixedRows(0);
        Grid->SetGridLineWidth(0);
        Grid->SetDefaultColWidth(40);
        Grid->SetDefaultRowHeight(30);
        Grid->SetTopRow(0);
        Grid->SetLeftCol(0);
        // The rectangle of -1 stands for no marked cell, so any mark that a test causes shows as a
        // change.
        Grid->SetSelection(TGridRect{-1, -1, -1, -1});
    }
};

QImage White(int W, int H)
{
    // A new QImage holds undefined pixels, hence the fill. In this format pixel() gives alpha
    // 0xFF, which lets the tests compare with qRgb.
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(DeviceGrid, SinglePressesMarkNothingDoubleClicksDo)
{
    TGridOnForm f(150);
    int ups = 0, doubles = 0;
    f.Grid->OnMouseUp = [&](TObject *, TMouseButton, TShiftState, int32_t, int32_t) { ++ups; };
    f.Grid->OnDblClick = [&](TObject *) { ++doubles; };
    QWidget *w = f.Grid->Widget();

    SendMouse(w, QEvent::MouseButtonPress, 50, 40); // cell (1, 1)
    SendMouse(w, QEvent::MouseButtonRelease, 50, 40);
    EXPECT_EQ(f.Grid->Selection(), (TGridRect{-1, -1, -1, -1}));
    EXPECT_EQ(ups, 1);

    SendMouse(w, QEvent::MouseButtonDblClick, 50, 40);
    // The mark is a single cell, column 50 / 40 = 1 and row 40 / 30 = 1, so left equals right and
    // top equals bottom.
    EXPECT_EQ(f.Grid->Selection(), (TGridRect{1, 1, 1, 1}));
    EXPECT_EQ(doubles, 1);
}

TEST(DeviceGrid, WheelScrollsOneRowWhileRowsAreHiddenAndAlwaysReports)
{
    const struct {
        int Height;
        int TopRowAfterDown;
    } cases[] = {
        {200, 0}, // all five rows end 50 pixels above the bottom: no scrolling
        {100, 1}, // rows hidden below
    };
    for (const auto &c : cases) {
        TGridOnForm f(c.Height);
        int wheelDowns = 0, wheelUps = 0, moves = 0;
        f.Grid->OnMouseWheelDown = [&](TObject *, TShiftState, TPoint, bool &) { ++wheelDowns; };
        f.Grid->OnMouseWheelUp = [&](TObject *, TShiftState, TPoint, bool &) { ++wheelUps; };
        f.Grid->OnMouseMove = [&](TObject *, TShiftState, int32_t, int32_t) { ++moves; };
        const TPoint at = f.Grid->ClientToScreen(TPoint{10, 10});

        EXPECT_TRUE(f.Grid->DoMouseWheelDown({}, at));
        EXPECT_EQ(f.Grid->TopRow(), c.TopRowAfterDown) << c.Height;
        EXPECT_TRUE(f.Grid->DoMouseWheelUp({}, at));
        EXPECT_EQ(f.Grid->TopRow(), 0) << c.Height;
        // TopRow stops at 0, yet the call still returns true and raises OnMouseWheelUp, which is
        // why two ups are counted below.
        EXPECT_TRUE(f.Grid->DoMouseWheelUp({}, at)); // already at the top
        EXPECT_EQ(f.Grid->TopRow(), 0);
        EXPECT_EQ(wheelDowns, 1);
        EXPECT_EQ(wheelUps, 2);
        // No mouse move is sent here: each of the three wheel calls raises OnMouseMove once
        // itself, whether or not it scrolled.
        EXPECT_EQ(moves, 3);
    }
}

TEST(DeviceGrid, BitmapIsPlacedByAlignmentAndLayout)
{
    TBitmap32 icon(20, 10);
    icon.Clear(Color32(0xFF, 0, 0));
    const TRect r = Rect(10, 10, 70, 50); // 60 x 40
    const struct {
        // Alignment 0 is left, 1 right and 2 centred, with 2 pixels kept free at the left or right
        // edge: 10 + 2 = 12, 70 - 2 - 20 = 48, 10 + (60 - 20) / 2 = 30. Layout 0 is top, 1 bottom
        // and 2 centred, without a margin: 10, 50 - 10 = 40, 10 + (40 - 10) / 2 = 25.
        int Alignment, Layout;
        QPoint TopLeft;
    } cases[] = {
        {0, 0, {12, 10}},
        {1, 1, {48, 40}},
        {2, 2, {30, 25}},
    };
    for (const auto &c : cases) {
        QImage image = White(100, 80);
        // The lambda holds image by reference, so image has to be declared before the canvas and
        // outlive it.
        TCanvas canvas([&image]() -> QPaintDevice * { return &image; });
        DrawBitmapAligned(canvas, r, &icon, c.Alignment, c.Layout);
        EXPECT_EQ(image.pixel(c.TopLeft), qRgb(0xFF, 0, 0)) << c.Alignment;
        EXPECT_EQ(image.pixel(c.TopLeft + QPoint(19, 9)), qRgb(0xFF, 0, 0)) << c.Alignment;
        EXPECT_EQ(image.pixel(c.TopLeft - QPoint(1, 0)), qRgb(0xFF, 0xFF, 0xFF)) << c.Alignment;
    }

    // Wider than the rectangle and centred: it reaches past the left edge.
    TBitmap32 wide(80, 10);
    wide.Clear(Color32(0, 0, 0xFF));
    QImage image = White(100, 80);
    TCanvas canvas([&image]() -> QPaintDevice * { return &image; });
    DrawBitmapAligned(canvas, r, &wide, 2, 0);
    EXPECT_EQ(image.pixel(0, 10), qRgb(0, 0, 0xFF)); // x = 10 + (60 - 80) / 2
    // Column 79 is painted although the rectangle ends at 70, so the bitmap is not clipped on the
    // right either.
    EXPECT_EQ(image.pixel(79, 10), qRgb(0, 0, 0xFF));
    EXPECT_EQ(image.pixel(80, 10), qRgb(0xFF, 0xFF, 0xFF));
    DrawBitmapAligned(canvas, r, nullptr, 2, 2); // nothing to draw
}

TEST(DeviceGrid, BlendingBitmapsBlendOthersCover)
{
    TBitmap32 icon(4, 4);
    icon.Clear(Color32(0, 0, 0, 0x80));
    for (TDrawMode mode : {dmBlend, dmOpaque}) {
        icon.SetDrawMode(mode);
        QImage image = White(10, 10);
        TCanvas canvas([&image]() -> QPaintDevice * { return &image; });
        DrawBitmapAligned(canvas, Rect(0, 0, 10, 10), &icon, 2, 2);
        // Centred, the icon covers pixels 3 to 6 both ways, so (5, 5) lies inside it. Black at
        // alpha 0x80 over white leaves 255 - 128 = 127 = 0x7F, with 2 allowed for rounding; the
        // opaque mode ignores alpha and gives 0.
        const int grey = qRed(image.pixel(5, 5));
        if (mode == dmBlend)
            EXPECT_NEAR(grey, 0x7F, 2);
        else
            EXPECT_EQ(grey, 0);
    }
}

TEST(DeviceGrid, TextOnOneLineEndsInDotsInsideTheMargin)
{
    QImage image = White(200, 40);
    TCanvas canvas([&image]() -> QPaintDevice * { return &image; });
    canvas.Font().Name = QStringLiteral("DejaVu Sans");
    canvas.Font().Height = 13;
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clYellow; // the helper draws on a clear background whatever the brush
    const TRect r = Rect(10, 5, 90, 35);
    DrawTextAligned(canvas, QStringLiteral("Video for phones and tablets in full size"), r, 0, 2, false);
    // The scan covers the whole image so that text running out of the rectangle is seen too. If
    // nothing is drawn, -1 fails the lower bound.
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0xFF, 0xFF, 0xFF))
                right = std::max(right, x);
    EXPECT_LT(right, r.Right - 2);
    // With the check above, the last painted column must lie from 77 to 87, close to the margin,
    // so the text is not cut much shorter than needed.
    EXPECT_GT(right, r.Right - 14);
    EXPECT_EQ(image.pixel(r.Left + 1, r.Top + 1), qRgb(0xFF, 0xFF, 0xFF));
}

TEST(DeviceGrid, GradientRectRunsFromTopToBottomColour)
{
    QImage image = White(40, 60);
    TCanvas canvas([&image]() -> QPaintDevice * { return &image; });
    // The colours hold blue in the high byte and red in the low one: 0x50A0F5 is blue 0x50, green
    // 0xA0, red 0xF5.
    DrawGradientRect(canvas, Rect(5, 10, 35, 50), 0x50A0F5, 0x90E8FF);
    // Right and bottom are exclusive, so 49 is the last painted row. Green climbs 72 steps over 40
    // rows, less than 2 a row, which the tolerance of 4 covers.
    const QRgb top = image.pixel(20, 10), bottom = image.pixel(20, 49);
    EXPECT_NEAR(qGreen(top), 0xA0, 4);
    EXPECT_NEAR(qGreen(bottom), 0xE8, 4);
    EXPECT_NEAR(qBlue(top), 0x50, 4);
    EXPECT_EQ(image.pixel(20, 9), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(image.pixel(20, 50), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(image.pixel(35, 30), qRgb(0xFF, 0xFF, 0xFF));
}
