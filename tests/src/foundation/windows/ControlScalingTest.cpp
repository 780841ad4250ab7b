/*
 * Checks the exact pixel sizes that scaling gives to pictures, image controls, buttons and panels,
 * and the window helpers for update locks, grey palettes and pixel capture. The scaling tests fill
 * an object from the two picture builders, then scale the same object step by step, so later sizes
 * rest on the already rounded result of the step before. Several begin with a factor of 1.0, which
 * must leave things as they are. The window tests use handles of live controls; the update lock is
 * shared state, so a test must release as often as it locks.
 */
#include "src/foundation/ControlScaling.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/views/Image32.h"
#include "src/foundation/ImageButton.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// A W x H PNG whose left half is opaque red and right half fully transparent.
TPngImage HalfClearPng(int32_t W, int32_t H)
{
    TPngImage png;
    // The format needs an alpha channel here, because the loop writes through AlphaScanline as
    // well as Scanline.
    png.CreateBlank(COLOR_RGBALPHA, 8, W, H);
    for (int32_t y = 0; y < H; ++y) {
        uint8_t *rgb = png.Scanline(y);
        uint8_t *alpha = png.AlphaScanline(y);
        for (int32_t x = 0; x < W; ++x) {
            // Colour bytes lie in blue, green, red order, so 255 at offset 2 makes the pixel red.
            rgb[x * 3 + 0] = 0;
            rgb[x * 3 + 1] = 0;
            rgb[x * 3 + 2] = 255;
            // Integer division puts the odd column on the clear side: for W = 33 columns 0 to 15
            // are opaque and 16 to 32 clear.
            alpha[x] = x < W / 2 ? 255 : 0;
        }
    }
    return png;
}

TBitmap SolidBitmap(int32_t W, int32_t H)
{
    TBitmap bmp;
    bmp.SetSize(W, H);
    bmp.Image().fill(Qt::blue);
    return bmp;
}

// A stand-in with the three background pictures of an image panel.
struct TFakePanel {
    TPicture L, C, R;
    // Counts repaint requests, which lets a test tell a skipped scaling from one that was carried
    // out.
    int Invalidated = 0;
    TPicture &BackgroundL() { return L; }
    TPicture &BackgroundC() { return C; }
    TPicture &BackgroundR() { return R; }
    void Invalidate() { ++Invalidated; }
};

} // namespace

TEST(ControlScaling, PicturesScaleWithHalfEvenRoundingAndKeepTheirClass)
{
    struct TCase {
        int32_t W, H;
        double Factor;
        int32_t ExpectedW, ExpectedH;
    };
    // Sizes round to the nearest pixel: 33 * 1.25 = 41.25 gives 41 and 21 * 1.25 = 26.25 gives 26.
    // The height 5 * 1.5 = 7.5 is a tie and goes to the even 8.
    const TCase cases[] = {
        {32, 20, 1.25, 40, 25}, {33, 21, 1.25, 41, 26}, {10, 5, 1.5, 15, 8}, {64, 48, 0.5, 32, 24}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " * " << c.Factor);
        TPicture png, bmp;
        const TPngImage source = HalfClearPng(c.W, c.H);
        png.SetGraphic(&source);
        const TBitmap sourceBmp = SolidBitmap(c.W, c.H);
        bmp.SetGraphic(&sourceBmp);
        ScalePicture(png, c.Factor);
        ScalePicture(bmp, c.Factor);
        // The casts yield null if scaling had replaced the graphic by one of another class, for
        // example a PNG by a plain bitmap that has no alpha plane.
        ASSERT_NE(dynamic_cast<TPngImage *>(png.Graphic()), nullptr);
        ASSERT_NE(dynamic_cast<TBitmap *>(bmp.Graphic()), nullptr);
        EXPECT_EQ(png.Width(), c.ExpectedW);
        EXPECT_EQ(png.Height(), c.ExpectedH);
        EXPECT_EQ(bmp.Width(), c.ExpectedW);
        EXPECT_EQ(bmp.Height(), c.ExpectedH);
    }
    // The PNG keeps its alpha plane: clear on the right, opaque on the left.
    TPicture pic;
    const TPngImage source = HalfClearPng(8, 4);
    pic.SetGraphic(&source);
    ScalePicture(pic, 2);
    const auto *png = dynamic_cast<TPngImage *>(pic.Graphic());
    ASSERT_NE(png->AlphaScanline(0), nullptr);
    // The 8 x 4 picture is now 16 x 8 with its edge at column 8. Columns 1 and 14 are far enough
    // from it that blending at the edge cannot alter them.
    EXPECT_EQ(png->AlphaScanline(3)[1], 255);
    EXPECT_EQ(png->AlphaScanline(3)[14], 0);

    // Empty pictures are skipped.
    TPicture empty;
    ScalePicture(empty, 2);
    EXPECT_EQ(empty.Graphic(), nullptr);
}

TEST(ControlScaling, ImageControlScalesPictureAndOptionallyItsSize)
{
    TImage image(nullptr);
    image.SetBounds(3, 4, 40, 20);
    const TPngImage png = HalfClearPng(32, 20);
    image.SetPicture(png.ToImage());

    ScaleImageControl(&image, 1.0, true);
    EXPECT_EQ(image.Picture().size(), QSize(32, 20));
    EXPECT_EQ(image.BoundsRect(), Bounds(3, 4, 40, 20));

    // With the flag off the picture grows to 40 x 25 while the control keeps its 40 x 20.
    ScaleImageControl(&image, 1.25, false);
    EXPECT_EQ(image.Picture().size(), QSize(40, 25));
    EXPECT_EQ(image.BoundsRect(), Bounds(3, 4, 40, 20));
    // Transparency survives.
    EXPECT_EQ(qAlpha(image.Picture().pixel(2, 10)), 255);
    EXPECT_EQ(qAlpha(image.Picture().pixel(37, 10)), 0);

    // This step starts from the 40 x 25 picture, not the first one. The control scales its own 40
    // x 20 to 60 x 30 instead of taking the picture's size, and its left and top stay at 3, 4.
    ScaleImageControl(&image, 1.5, true);
    EXPECT_EQ(image.Picture().size(), QSize(60, 38)); // 37.5 rounds to the even 38
    EXPECT_EQ(image.BoundsRect(), Bounds(3, 4, 60, 30));
}

TEST(ControlScaling, Image32ScalesTheBitmapAndSizesTheViewToIt)
{
    TImage32 view(nullptr);
    view.SetBounds(0, 0, 100, 100);
    view.Bitmap().SetSize(33, 21);
    view.Bitmap().Clear(Color32(10, 20, 30));
    ScaleImage32(&view, 1.0, false);
    EXPECT_EQ(view.Bitmap().Width(), 33);
    // The last pixel of a 33 x 21 bitmap; reading it shows that neither size nor content changed.
    EXPECT_EQ(view.Bitmap().Pixel(32, 20), Color32(10, 20, 30));

    ScaleImage32(&view, 1.25, false);
    EXPECT_EQ(view.Bitmap().Width(), 41);
    EXPECT_EQ(view.Bitmap().Height(), 26);
    EXPECT_EQ(view.Width(), 100);
    // The view takes the size of the scaled bitmap, 41 * 2 by 26 * 2, and not twice its own 100 x
    // 100.
    ScaleImage32(&view, 2, true);
    EXPECT_EQ(view.BoundsRect(), Bounds(0, 0, 82, 52));
}

TEST(ControlScaling, ImageButtonScalesItsStatePicturesButNotTheBackground)
{
    TImageButton button(nullptr);
    button.SetBounds(0, 0, 50, 30);
    const TPngImage normal = HalfClearPng(20, 10);
    const TBitmap other = SolidBitmap(8, 8);
    button.NormalImage().SetGraphic(&normal);
    button.DownImage2().SetGraphic(&other);
    button.IconRigth().SetGraphic(&other);
    button.BackgroundImage().SetGraphic(&other);

    ScaleImageButton(&button, 1.0, true);
    EXPECT_EQ(button.NormalImage().Width(), 20);
    EXPECT_EQ(button.Width(), 50);

    ScaleImageButton(&button, 1.5, true);
    EXPECT_EQ(button.NormalImage().Width(), 30);
    EXPECT_EQ(button.NormalImage().Height(), 15);
    EXPECT_EQ(button.DownImage2().Width(), 12);
    EXPECT_EQ(button.IconRigth().Width(), 12);
    EXPECT_EQ(button.BackgroundImage().Width(), 8);
    // The button takes the size of its scaled normal picture, 30 x 15, where scaling its own
    // bounds would have given 75 x 45.
    EXPECT_EQ(button.BoundsRect(), Bounds(0, 0, 30, 15));

    // Without a normal picture the button scales its own size.
    TImageButton bare(nullptr);
    bare.SetBounds(0, 0, 50, 30);
    ScaleImageButton(&bare, 1.25, true);
    EXPECT_EQ(bare.BoundsRect(), Bounds(0, 0, 62, 38)); // 62.5 -> 62, 37.5 -> 38
}

TEST(ControlScaling, ImagePanelScalesItsThreeBackgrounds)
{
    // The centre picture stays empty to show that a panel lacking one piece is still scaled.
    TFakePanel panel;
    const TBitmap piece = SolidBitmap(10, 20);
    panel.L.SetGraphic(&piece);
    panel.R.SetGraphic(&piece);
    ScaleImagePanel(&panel, 1.0);
    EXPECT_EQ(panel.Invalidated, 0);
    ScaleImagePanel(&panel, 2.0);
    EXPECT_EQ(panel.L.Width(), 20);
    EXPECT_EQ(panel.R.Height(), 40);
    EXPECT_EQ(panel.C.Graphic(), nullptr);
}

TEST(WindowHelpers, NestedUpdateLockHoldsTheFirstWindowUntilTheLastRelease)
{
    TWinControl a(nullptr), b(nullptr);
    LockWindowUpdateNested(nullptr); // nothing locked: no change
    EXPECT_EQ(LockedUpdateWindow(), nullptr);

    LockWindowUpdateNested(a.Handle());
    EXPECT_EQ(LockedUpdateWindow(), a.Handle());
    EXPECT_FALSE(a.Widget()->updatesEnabled());
    // A second lock while one is held deepens the nesting without moving to the new window: a
    // stays locked and b keeps painting.
    LockWindowUpdateNested(b.Handle());
    EXPECT_EQ(LockedUpdateWindow(), a.Handle());
    EXPECT_TRUE(b.Widget()->updatesEnabled());
    // Null releases one level. Two locks were taken, so a paints again after the second release.
    LockWindowUpdateNested(nullptr);
    EXPECT_FALSE(a.Widget()->updatesEnabled());
    LockWindowUpdateNested(nullptr);
    EXPECT_TRUE(a.Widget()->updatesEnabled());
    EXPECT_EQ(LockedUpdateWindow(), nullptr);
    // A lock on a window freed before its release is let go safely.
    {
        TWinControl gone(nullptr);
        LockWindowUpdateNested(gone.Handle());
    }
    LockWindowUpdateNested(nullptr);
    EXPECT_EQ(LockedUpdateWindow(), nullptr);
}

TEST(WindowHelpers, GreyPaletteIsSharedAndRampsFromBlackToWhite)
{
    HPALETTE p = GetGrayscalePalette();
    ASSERT_NE(p, nullptr);
    // Both calls hand out the same palette, so a caller must not delete or change it.
    EXPECT_EQ(GetGrayscalePalette(), p);
    EXPECT_EQ(p->palVersion, 0x300);
    EXPECT_EQ(p->palNumEntries, 256);
    EXPECT_EQ(p->palPalEntry[0].peRed, 0);
    EXPECT_EQ(p->palPalEntry[137].peGreen, 137);
    EXPECT_EQ(p->palPalEntry[255].peBlue, 255);
    EXPECT_EQ(p->palPalEntry[255].peFlags, 0);
}

TEST(WindowHelpers, WindowPixelsAndCapture)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 40, 30);
    // Bevel and caption are switched off so that the sampled points show the plain panel colour.
    panel.SetBevelOuter(bvNone);
    panel.SetCaption(QString());
    panel.SetColor(clRed);
    EXPECT_EQ(GetWindowPixel(panel.Handle(), 10, 10), clRed);
    // Columns run from 0 to 39 in a panel 40 wide, so x = 40 is the first one outside.
    EXPECT_EQ(GetWindowPixel(panel.Handle(), 40, 10), CLR_INVALID);
    EXPECT_EQ(GetWindowPixel(nullptr, 0, 0), CLR_INVALID);

    TBitmap bmp;
    CaptureWindowToBitmap(panel.Handle(), bmp);
    EXPECT_EQ(bmp.Width(), 40);
    EXPECT_EQ(bmp.Height(), 30);
    EXPECT_EQ(QColor(bmp.Image().pixel(20, 15)), QColor(Qt::red));
    CaptureWindowToBitmap(nullptr, bmp);
    // A null window leaves the bitmap with the size of the earlier capture.
    EXPECT_EQ(bmp.Width(), 40);
}
