// The black-area marks the wizard's preview draws over a slide whose proportions differ from the
// frame's: translucent amber bars with opaque 3-pixel edges at both sides or at top and bottom.
#include "platform/gr32/Bitmap32.h"
#include "src/preview/PreviewTick.h"
#include "src/project/VideoItemFile.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{

constexpr TColor32 Edge = 0xFFFFCD1A;

struct TBarCase {
    const char *Name;
    TPoint Size;
    bool Crop;
    TPoint CropSize;
    int32_t Rotation;
    // Where the first bar ends (its width, or its height for bars above and below); 0 for none.
    int32_t Bar;
    bool Sides;
};

TEST(PresenterBlackBars, BarsFollowTheSlidesProportions)
{
    const TBarCase cases[] = {
        {"4:3 beside", {240, 180}, false, {}, 0, 88, true},
        {"16:9 none", {320, 180}, false, {}, 0, 0, true},
        {"turned 16:9 beside", {320, 180}, false, {}, 90, 240, true},
        {"2.4:1 above", {480, 200}, false, {}, 0, 52, false},
        {"square crop beside", {320, 180}, true, {100, 100}, 0, 154, true},
    };
    for (const TBarCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TVideoItemFile item;
        item.TypeItem = 1;
        item.VideoSize = c.Size;
        item.CropInfo.FApply = c.Crop;
        item.CropInfo.W = c.CropSize.X;
        item.CropInfo.H = c.CropSize.Y;
        TBitmap32 frame(704, 396);
        frame.Clear(0xFF000000);
        MarkBlackBars(frame, item, c.Rotation, 704, 396);
        if (c.Bar == 0) {
            EXPECT_EQ(frame.Image().pixel(1, 198), 0xFF000000u);
            EXPECT_EQ(frame.Image().pixel(352, 1), 0xFF000000u);
            continue;
        }
        // Opaque edges on the outer side of both bars, translucent amber over black inside.
        if (c.Sides) {
            EXPECT_EQ(frame.Image().pixel(1, 198), Edge);
            EXPECT_EQ(frame.Image().pixel(702, 198), Edge);
        } else {
            EXPECT_EQ(frame.Image().pixel(352, 1), Edge);
            EXPECT_EQ(frame.Image().pixel(352, 394), Edge);
        }
        const QRgb inside =
            c.Sides ? frame.Image().pixel(c.Bar / 2, 198) : frame.Image().pixel(352, c.Bar / 2);
        EXPECT_NE(inside, Edge);
        EXPECT_GT(qRed(inside), 0x60);
        EXPECT_LT(qBlue(inside), 0x20);
        // The bar's inner edge is opaque, and the picture beyond it is left alone.
        if (c.Sides) {
            EXPECT_EQ(frame.Image().pixel(c.Bar - 1, 198), Edge);
            EXPECT_EQ(frame.Image().pixel(c.Bar + 2, 198), 0xFF000000u);
        } else {
            EXPECT_EQ(frame.Image().pixel(352, c.Bar - 1), Edge);
            EXPECT_EQ(frame.Image().pixel(352, c.Bar + 2), 0xFF000000u);
        }
    }
}

struct TPlaceCase {
    const char *Name;
    TPoint Picture;
    // The picture's rectangle in a 100 x 100 frame.
    TRect Shown;
};

TEST(PresenterBackground, APictureOfAnotherSizeIsShownWholeAndCentred)
{
    const TPlaceCase cases[] = {
        {"frame size", {100, 100}, {0, 0, 100, 100}},
        {"smaller", {40, 20}, {30, 40, 70, 60}},
        {"wider than the frame", {200, 100}, {0, 25, 100, 75}},
    };
    for (const TPlaceCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap32 picture(c.Picture.X, c.Picture.Y);
        picture.Clear(0xFF2040C0);
        TBitmap32 background(30, 30);
        background.Clear(0xFFFFFFFF);
        ShowOnBackground(background, picture, 100, 100);
        ASSERT_EQ(background.Width(), 100);
        ASSERT_EQ(background.Height(), 100);
        const QImage &image = background.Image();
        // The picture's corners are inside, nothing of it outside, and the rest transparent black.
        EXPECT_EQ(image.pixel(c.Shown.Left, c.Shown.Top), 0xFF2040C0u);
        EXPECT_EQ(image.pixel(c.Shown.Right - 1, c.Shown.Bottom - 1), 0xFF2040C0u);
        if (c.Shown.Top > 0) {
            EXPECT_EQ(image.pixel(50, c.Shown.Top - 1), 0u);
        }
        if (c.Shown.Left > 0) {
            EXPECT_EQ(image.pixel(c.Shown.Left - 1, 50), 0u);
        }
    }
}

} // namespace
