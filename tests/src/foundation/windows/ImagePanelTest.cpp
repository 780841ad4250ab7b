/*
 * Sets up picture-drawn controls on a white host, grabs the host into an image and compares single
 * pixels, so a white pixel means that nothing was painted there. A grabbed image is a snapshot, so
 * a test that changes a property has to grab again before it looks. The destination-rectangle test
 * paints nothing and reads the computed rectangle instead. Objects created without an owner are
 * deleted by the test, which then checks that the control showing them has dropped its link.
 */
#include "src/foundation/ImagePanel.h"

#include "PictureControlsTestSupport.h"

#include <gtest/gtest.h>

using namespace picturetest;

namespace
{
const QRgb White = qRgb(255, 255, 255), RedPixel = qRgb(255, 0, 0), GreenPixel = qRgb(0, 255, 0),
           BluePixel = qRgb(0, 0, 255);

// A white host for one control at (0, 0).
class TWhiteHost : public TWinControl
{
public:
    TWhiteHost() : TWinControl(nullptr)
    {
        SetColor(clWhite);
        SetBounds(0, 0, 120, 120);
    }
};
} // namespace

TEST(ImagePanel, ThreeLayoutsOfThePieces)
{
    // The panel is 40 x 20, the ends are 4 x 10 and the middle 6 x 10. Without Stretch the pieces
    // keep their height and sit halfway down, so row 10 is coloured and row 2 is white. With the
    // centre kept, it takes x = (40 - 6) / 2 = 17 to 22 and the ends widen to meet it, hence red
    // at x = 10 and blue at x = 30; row 15 stays white because this layout does not stretch
    // downward.
    const struct {
        const char *Name;
        bool Stretch, NotStretchCenter;
        std::vector<std::pair<QPoint, QRgb>> Pixels;
    } cases[] = {
        {"natural ends, middle stretched across",
         false,
         false,
         {{{1, 10}, RedPixel},
          {{20, 10}, GreenPixel},
          {{20, 2}, White},
          {{38, 10}, BluePixel},
          {{1, 2}, White}}},
        {"all stretched to the height",
         true,
         false,
         {{{1, 2}, RedPixel}, {{20, 2}, GreenPixel}, {{38, 18}, BluePixel}}},
        {"centre kept, ends stretched",
         true,
         true,
         {{{10, 5}, RedPixel},
          {{19, 5}, GreenPixel},
          {{30, 5}, BluePixel},
          {{30, 15}, White},
          {{19, 15}, White}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TWhiteHost host;
        auto *panel = new TImagePanel(&host);
        panel->SetParent(&host);
        panel->SetBounds(0, 0, 40, 20);
        // The temporary picture is destroyed at the end of this statement, long before the grab,
        // so the panel must not depend on the object passed in.
        panel->SetBackgroundL(*SolidPicture(4, 10, QColor(RedPixel)));
        panel->SetBackgroundC(*SolidPicture(6, 10, QColor(GreenPixel)));
        panel->SetBackgroundR(*SolidPicture(4, 10, QColor(BluePixel)));
        panel->SetStretch(c.Stretch);
        panel->SetNotStretchCenter(c.NotStretchCenter);
        const QImage img = Grab(&host);
        for (const auto &[pt, colour] : c.Pixels)
            EXPECT_EQ(img.pixel(pt), colour) << pt.x() << "," << pt.y();
    }
}

TEST(ImageExt, DestinationRectangle)
{
    // The control is 100 x 80. Proportional alone only shrinks: 40 x 20 stays as it is, while 300
    // x 100 is scaled by 1/3 to 100 x 33, rounded down. Together with Stretch it also enlarges, by
    // the smaller of 100 / 40 and 80 / 20, which gives 100 x 50; centring then puts the top at (80
    // - 50) / 2 = 15.
    const struct {
        const char *Name;
        int PW, PH;
        bool Stretch, Proportional, Center;
        TRect Expected;
    } cases[] = {
        {"natural", 40, 20, false, false, false, Rect(0, 0, 40, 20)},
        {"proportional, smaller: natural", 40, 20, false, true, false, Rect(0, 0, 40, 20)},
        {"centred natural", 40, 20, false, false, true, Rect(30, 30, 70, 50)},
        {"stretched", 40, 20, true, false, false, Rect(0, 0, 100, 80)},
        {"stretched in proportion", 40, 20, true, true, false, Rect(0, 0, 100, 50)},
        {"stretched in proportion, centred", 40, 20, true, true, true, Rect(0, 15, 100, 65)},
        {"wide, too large", 300, 100, false, true, false, Rect(0, 0, 100, 33)},
        {"tall, too large", 50, 200, false, true, true, Rect(40, 0, 60, 80)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TImageExt e(nullptr);
        e.SetBounds(0, 0, 100, 80);
        e.SetPicture(*SolidPicture(c.PW, c.PH, Qt::red));
        e.SetStretch(c.Stretch);
        e.SetProportional(c.Proportional);
        e.SetCenter(c.Center);
        EXPECT_EQ(e.DestRect(), c.Expected);
    }
}

TEST(ImageExt, ShowsAnotherImagesPictureAndForgetsItWhenFreed)
{
    TWhiteHost host;
    auto *ext = new TImageExt(&host);
    ext->SetParent(&host);
    ext->SetBounds(0, 0, 20, 20);
    ext->SetPicture(*SolidPicture(20, 20, QColor(RedPixel)));
    ext->SetAutoSize(true);
    EXPECT_EQ(ext->Width(), 20);
    auto *other = new TImage(nullptr);
    QImage blue(10, 10, QImage::Format_ARGB32);
    blue.fill(QColor(BluePixel));
    other->SetPicture(blue);
    // The linked image takes precedence over the control's own red picture, which has to survive
    // underneath because it must show again once the link is gone. Pixel (5, 5) lies inside the 10
    // x 10 blue picture.
    ext->SetImage(other);
    EXPECT_EQ(Grab(&host).pixel(5, 5), BluePixel);
    delete other;
    EXPECT_EQ(ext->Image(), nullptr);
    EXPECT_EQ(Grab(&host).pixel(5, 5), RedPixel);
}

TEST(WZShape, CornersAndColours)
{
    TWhiteHost host;
    auto *shape = new TWZShape(&host);
    shape->SetParent(&host);
    shape->SetBounds(0, 0, 60, 40);
    // TColor holds blue in its high byte and red in its low byte, the reverse of QRgb.
    shape->Brush().Color = 0x0000FF; // red
    shape->Pen().Color = 0xFF0000;   // blue
    shape->SetShape(stRoundRect);

    shape->SetRoundSize(20);
    shape->SetSmoothAngle(true);
    QImage img = Grab(&host);
    EXPECT_EQ(img.pixel(30, 20), RedPixel);
    EXPECT_EQ(img.pixel(1, 1), White);      // outside the anti-aliased corner
    EXPECT_EQ(img.pixel(30, 0), BluePixel); // the straight top edge

    shape->SetRoundSize(4); // too small for smoothing: the plain corner of size 4
    img = Grab(&host);
    EXPECT_EQ(img.pixel(0, 0), White);
    EXPECT_EQ(img.pixel(2, 2), RedPixel);

    shape->SetShape(stRectangle);
    img = Grab(&host);
    EXPECT_EQ(img.pixel(0, 0), BluePixel);
    EXPECT_EQ(img.pixel(59, 39), BluePixel);

    shape->SetEnabled(false);
    img = Grab(&host);
    EXPECT_EQ(img.pixel(30, 20), QColor(0xF0, 0xF0, 0xF0).rgb()); // button face
}

TEST(ImageView, DrawsTheChosenPictureOfItsList)
{
    TWhiteHost host;
    auto *list = new TImageList(nullptr, 8, 6);
    for (QRgb c : {RedPixel, GreenPixel}) {
        QImage img(8, 6, QImage::Format_ARGB32);
        img.fill(QColor(c));
        list->Add(img);
    }
    auto *view = new TImageView(&host);
    view->SetParent(&host);
    EXPECT_EQ(view->Width(), 105);
    view->SetImages(list);
    EXPECT_EQ(view->Width(), 8);
    EXPECT_EQ(view->Height(), 6);
    // The list holds two pictures, so -1 and 2 lie just outside it on either side; both must draw
    // nothing rather than fail.
    const struct {
        int Index;
        QRgb Expected;
    } cases[] = {{-1, White}, {0, RedPixel}, {1, GreenPixel}, {2, White}};
    for (const auto &c : cases) {
        view->SetImageIndex(c.Index);
        EXPECT_EQ(Grab(&host).pixel(3, 3), c.Expected) << c.Index;
    }
    // The loop ended on an index without a picture, so a valid one is chosen again before the list
    // entry behind it is replaced.
    view->SetImageIndex(1);
    QImage blue(8, 6, QImage::Format_ARGB32);
    blue.fill(QColor(BluePixel));
    list->Replace(1, blue);
    EXPECT_EQ(Grab(&host).pixel(3, 3), BluePixel);
    delete list;
    EXPECT_EQ(view->Images(), nullptr);
    EXPECT_EQ(Grab(&host).pixel(3, 3), White);
}
