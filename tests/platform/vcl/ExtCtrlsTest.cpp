/*
 * Checks panels, images, shapes, paint boxes and splitters by their computed bounds and by the
 * pixels they paint. Most tests parent the control to a TWinControl host, set its properties and
 * then either read its geometry or grab the widget as a picture. The image placement cases run
 * from a table and need no host. The splitter tests share a fixture that builds a three-part
 * layout and feeds mouse events to the splitter's widget.
 */
#include "platform/vcl/ExtCtrls.h"

#include "StdControlsSupport.h"

#include <gtest/gtest.h>

using namespace stdtest;

TEST(ExtPanel, PaintsItsColorAndBevelAndKeepsChildrenInsideTheBevel)
{
    TWinControl host(nullptr);
    host.SetBounds(0, 0, 200, 100);
    auto *panel = new TPanel(&host);
    panel->SetParent(&host);
    panel->SetBounds(0, 0, 100, 50);
    panel->SetColor(clRed);
    panel->SetBevelWidth(2);
    auto *child = new TPanel(panel);
    child->SetParent(panel);
    child->SetAlign(alClient);
    // The bevel takes 2 pixels from each side of the 100 x 50 panel, which leaves 2 to 98 across
    // and 2 to 48 down.
    EXPECT_EQ(child->BoundsRect(), Rect(2, 2, 98, 48));
    // Changing the bevel has to realign the children at once, as no layout call follows.
    panel->SetBevelOuter(bvNone);
    EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 100, 50));

    // The child fills the panel's client area, so it is hidden first or it would cover the pixel
    // read at the middle.
    child->SetVisible(false);
    panel->SetBevelOuter(bvRaised);
    const QImage image = Grab(panel->Widget());
    EXPECT_EQ(QColor(image.pixel(50, 25)), QColor(Qt::red));
    EXPECT_NE(QColor(image.pixel(0, 0)), QColor(Qt::red)); // the bevel's light edge
    EXPECT_NE(QColor(image.pixel(99, 49)), QColor(Qt::red));
}

struct TDestCase {
    const char *Name;
    bool Stretch, Proportional, Center;
    TRect Expected; // for a 40×20 picture in a 100×100 image
};

class TImageDestTest : public ::testing::TestWithParam<TDestCase>
{
};

TEST_P(TImageDestTest, PicturePlacement)
{
    const TDestCase &c = GetParam();
    TImage image(nullptr);
    image.SetBounds(0, 0, 100, 100);
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    image.SetPicture(picture);
    image.SetStretch(c.Stretch);
    image.SetProportional(c.Proportional);
    image.SetCenter(c.Center);
    EXPECT_EQ(image.DestRect(), c.Expected) << c.Name;
}

// Centring gives (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40. Stretching in proportion takes the
// smaller of the scales 100 / 40 and 100 / 20, so 2.5 makes the picture 100 x 50, and centring it
// puts the top at (100 - 50) / 2 = 25.
INSTANTIATE_TEST_SUITE_P(
    Modes, TImageDestTest,
    ::testing::Values(TDestCase{"plain", false, false, false, Rect(0, 0, 40, 20)},
                      TDestCase{"centred", false, false, true, Rect(30, 40, 70, 60)},
                      TDestCase{"stretched", true, false, false, Rect(0, 0, 100, 100)},
                      TDestCase{"stretched in proportion", true, true, true, Rect(0, 25, 100, 75)},
                      // Proportional alone only shrinks pictures larger than the control.
                      TDestCase{"proportional small", false, true, false, Rect(0, 0, 40, 20)}));

TEST(ExtImage, AutoSizeAndPaintShowThePicture)
{
    TWinControl host(nullptr);
    host.SetBounds(0, 0, 100, 100);
    host.SetColor(clWhite);
    auto *image = new TImage(&host);
    image->SetParent(&host);
    image->SetAutoSize(true);
    QImage picture(30, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    image->SetPicture(picture);
    EXPECT_EQ(image->Width(), 30);
    EXPECT_EQ(image->Height(), 10);
    // A failed load must return false and leave the control at the size the earlier picture gave
    // it.
    EXPECT_FALSE(image->LoadFromFile(QStringLiteral("/nonexistent/none.png")));
    EXPECT_EQ(image->Width(), 30);
    const QImage shot = Grab(host.Widget());
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shot.pixel(50, 50)), QColor(Qt::white));
}

TEST(ExtShape, BrushFillsAndClearBrushShowsTheParent)
{
    TWinControl host(nullptr);
    host.SetBounds(0, 0, 100, 100);
    host.SetColor(clWhite);
    auto *shape = new TShape(&host);
    shape->SetParent(&host);
    shape->SetBounds(10, 10, 60, 40);
    // clLime is full green, the colour Qt calls green.
    shape->Brush().Color = clLime;
    shape->Pen().Color = clBlack;
    shape->SetShape(stCircle);
    QImage shot = Grab(host.Widget());
    EXPECT_EQ(QColor(shot.pixel(40, 30)), QColor(Qt::green)); // centre of the circle
    // The bounds are 60 x 40, so a circle centred on (40, 30) has a radius of about 20 and starts
    // near x = 20.
    EXPECT_EQ(QColor(shot.pixel(12, 12)), QColor(Qt::white)); // outside the circle, in the bounds

    shape->SetShape(stRectangle);
    shape->Brush().Style = bsClear;
    shape->Invalidate();
    shot = Grab(host.Widget());
    EXPECT_EQ(QColor(shot.pixel(40, 30)), QColor(Qt::white));
    // The outline is still drawn with a clear brush, and x = 10 is the left edge of the shape's
    // bounds.
    EXPECT_EQ(QColor(shot.pixel(10, 30)), QColor(Qt::black));
}

TEST(ExtPaintBox, OnPaintDrawsOnTheCanvas)
{
    TWinControl host(nullptr);
    host.SetBounds(0, 0, 50, 50);
    auto *box = new TPaintBox(&host);
    box->SetParent(&host);
    box->SetBounds(0, 0, 50, 50);
    box->OnPaint = [&](TObject *) {
        box->Canvas()->Brush().Color = clBlue;
        box->Canvas()->FillRect(Rect(0, 0, 10, 10));
    };
    const QImage shot = Grab(host.Widget());
    EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::blue));
}

// Left panel | splitter | client panel in a 300-wide host.
struct TSplitterFixture : ::testing::Test {
    // The panels and the splitter are created with Host as their owner, so the fixture keeps plain
    // pointers and deletes none of them.
    TWinControl Host{nullptr};
    TPanel *LeftPanel, *ClientPanel;
    TSplitter *Splitter;
    TSplitterFixture()
    {
        Host.SetBounds(0, 0, 300, 100);
        LeftPanel = new TPanel(&Host);
        LeftPanel->SetParent(&Host);
        LeftPanel->SetAlign(alLeft);
        LeftPanel->SetWidth(100);
        Splitter = new TSplitter(&Host);
        Splitter->SetParent(&Host);
        // Controls with the same alignment are lined up by position, so a Left past the panel's
        // 100 puts the splitter to its right; aligning then snaps it to 100.
        Splitter->SetLeft(101);
        Splitter->SetAlign(alLeft);
        Splitter->SetWidth(4);
        ClientPanel = new TPanel(&Host);
        ClientPanel->SetParent(&Host);
        ClientPanel->SetAlign(alClient);
    }
    // From is relative to the splitter where it now stands, but To counts from host x = 100, where
    // the splitter first stood. Drag(1, 41) presses at host x 101 and moves to 141, so the panel
    // grows by 40.
    void Drag(int From, int To)
    {
        QWidget *w = Splitter->Widget();
        SendMouse(w, QEvent::MouseButtonPress, From, 5);
        // Positions are the splitter's own; it moves as the panel grows.
        SendMouse(w, QEvent::MouseMove, To - (Splitter->Left() - 100), 5);
        // Left is read again because the move may have shifted the splitter: after Drag(1, 41) has
        // brought it to 140, the release goes to 41 - 40 = 1, the same host position.
        SendMouse(w, QEvent::MouseButtonRelease, To - (Splitter->Left() - 100), 5);
    }
};

TEST_F(TSplitterFixture, DraggingResizesTheNeighbourWithinTheLimits)
{
    ASSERT_EQ(Splitter->Left(), 100);
    ASSERT_EQ(Splitter->ResizeControl(), LeftPanel);
    int moved = 0;
    Splitter->OnMoved = [&](TObject *) { ++moved; };
    Drag(1, 41);
    EXPECT_EQ(LeftPanel->Width(), 140);
    EXPECT_EQ(Splitter->Left(), 140);
    EXPECT_EQ(ClientPanel->Left(), 144);
    // Press, move and release together count as one OnMoved.
    EXPECT_EQ(moved, 1);

    // MinSize holds on both sides.
    Drag(1, -500);
    EXPECT_EQ(LeftPanel->Width(), 30);
    Drag(1, 1000);
    // The splitter stops at 300 - 4 - 30 = 266, which leaves the client panel its 30 pixels.
    EXPECT_EQ(ClientPanel->Width(), 30);
}

TEST_F(TSplitterFixture, OnCanResizeMayChangeOrRefuseTheSize)
{
    Splitter->OnCanResize = [](TObject *, int32_t &NewSize, bool &Accept) {
        if (NewSize > 200)
            Accept = false;
        else if (NewSize > 150)
            NewSize = 150;
    };
    // This asks for 100 + 60 = 160, which the handler cuts to 150.
    Drag(1, 61);
    EXPECT_EQ(LeftPanel->Width(), 150);
    // The splitter now stands at 150, so the press is at host x 151 and the move goes to 221. That
    // asks for 150 + 70 = 220, which is refused, and the width stays as it was.
    Drag(1, 121);
    EXPECT_EQ(LeftPanel->Width(), 150);
}
