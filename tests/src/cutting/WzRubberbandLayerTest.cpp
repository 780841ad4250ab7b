#include "src/cutting/WzRubberbandLayer.h"

#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/views/Image32.h"
#include "src/foundation/ProgramConsts.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// A 100 x 60 grey bitmap shown 1:1 from the top-left corner of a view of the same size, a bitmap
// layer over part of it and the frame on top.
struct TFrameFixture {
    TImage32 View{nullptr};
    TBitmapLayer *Below;
    TWzRubberbandLayer *Frame;
    TFrameFixture()
    {
        View.SetBounds(0, 0, 100, 60);
        View.Bitmap().SetSize(100, 60);
        View.Bitmap().Clear(0xFF808080);
        Below = new TBitmapLayer(&View.Layers());
        Below->Bitmap().SetSize(10, 10);
        Below->Bitmap().Clear(0xFF808080);
        Below->SetLocation(FloatRect(20, 20, 40, 40));
        Frame = new TWzRubberbandLayer(&View.Layers());
        Frame->SetLocation(FloatRect(10, 10, 70, 50));
    }
    // The view as the screen shows it, as 0xRRGGBB values. Switching crop mode does not repaint.
    QImage Painted()
    {
        View.Changed();
        return View.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST(WzRubberbandLayer, CropModeDarkensTheFourBandsAroundTheFrame)
{
    TFrameFixture f;
    EXPECT_FALSE(f.Frame->CropMode());
    f.Frame->SetCropMode(true);
    f.Below->SetVisible(false);
    const QImage b = f.Painted();
    // $77 black over grey $80: 0x80 * (255 - 0x77) / 255 = 0x44 per channel.
    const auto darkened = [](QRgb c) { return qBlue(c) >= 0x43 && qBlue(c) <= 0x45 && qRed(c) == qBlue(c); };
    const TPoint outside[] = {{50, 3}, {50, 56}, {3, 30}, {90, 30}, {0, 0}, {99, 59}};
    for (const TPoint &p : outside)
        EXPECT_TRUE(darkened(b.pixel(p.X, p.Y))) << p.X << "," << p.Y << " " << std::hex << b.pixel(p.X, p.Y);
    // Inside the frame, away from its line and handles, the picture is untouched.
    EXPECT_EQ(b.pixel(40, 30) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(b.pixel(25, 20) & 0xFFFFFF, 0x808080u);
}

TEST(WzRubberbandLayer, MarkerOnHandlesOnlyOutsideCropMode)
{
    const QString saved = ProgramFolder;
    ProgramFolder = testsupport::BinDir() + QStringLiteral("/");
    TFrameFixture f;
    ProgramFolder = saved;
    f.Below->SetVisible(false);
    ASSERT_FALSE(f.Frame->Marker().Empty()) << "Data/Marker1.png is drawn by the build";
    // The marker's centre is white; the base layer's handles are white too, so look off the
    // handle square (half size 3) but inside the marker.
    const int32_t reach = f.Frame->Marker().Width() / 2 - 1;
    ASSERT_GE(reach, f.Frame->HandleSize() + 1);
    const QRgb ring = f.Painted().pixel(70 + reach, 50);
    EXPECT_NE(ring & 0xFFFFFF, 0x808080u);
    f.Frame->SetCropMode(true);
    EXPECT_NE(f.Painted().pixel(70 + reach, 50) & 0xFFFFFF, ring & 0xFFFFFF);
}

TEST(WzRubberbandLayer, PressesInsideTheFrameGoToTheLayersBelowInCropMode)
{
    struct TCase {
        const char *Name;
        bool CropMode;
        bool Child;
        TPoint At;
        bool Takes;
    };
    const TCase cases[] = {
        {"crop mode, over a lower layer", true, false, {30, 30}, false},
        {"crop mode, over nothing", true, false, {60, 45}, true},
        {"crop mode, on a handle over nothing", true, false, {10, 10}, true},
        {"plain frame over a lower layer", false, false, {30, 30}, true},
        {"child layer hit", false, true, {30, 30}, true},
        {"inside the frame off the child", false, true, {60, 45}, false},
        {"outside the frame", false, false, {90, 55}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFrameFixture f;
        f.Frame->SetCropMode(c.CropMode);
        if (c.Child)
            f.Frame->SetChildLayer(f.Below);
        EXPECT_EQ(f.Frame->HitTest(c.At.X, c.At.Y), c.Takes);
    }
}

TEST(WzRubberbandLayer, ALayerBetweenChildAndFrameCoversTheChild)
{
    TFrameFixture f;
    f.Frame->SetChildLayer(f.Below);
    auto *between = new TBitmapLayer(&f.View.Layers());
    between->Bitmap().SetSize(4, 4);
    between->SetLocation(FloatRect(25, 25, 35, 35));
    between->SetIndex(f.Below->Index() + 1);
    ASSERT_LT(between->Index(), f.Frame->Index());
    EXPECT_FALSE(f.Frame->HitTest(30, 30));
    EXPECT_TRUE(f.Frame->HitTest(22, 22));
}
