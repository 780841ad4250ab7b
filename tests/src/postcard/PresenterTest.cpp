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

} // namespace
