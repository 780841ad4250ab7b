// Blurred margins of a clip frame placed in fit mode: when they are drawn, and what they show.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

constexpr TColor32 Marker = 0xFF808080u;
constexpr TColor32 Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu;

// W x H: the left Edge columns red, the right Edge columns blue, green between; with SplitLeft the
// left Edge columns are red in their first half and green in the second.
std::unique_ptr<TBitmap32> Source(int32_t W, int32_t H, int32_t Edge, bool SplitLeft = false)
{
    auto p = std::make_unique<TBitmap32>(W, H);
    TBitmap32 &b = *p;
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            TColor32 c = Green;
            if (x < (SplitLeft ? Edge / 2 : Edge))
                c = Red;
            else if (x >= W - Edge)
                c = Blue;
            b.SetPixel(x, y, c);
        }
    return p;
}

int32_t R(TColor32 C)
{
    return int32_t(RedComponent(C));
}
int32_t G(TColor32 C)
{
    return int32_t(GreenComponent(C));
}
int32_t B(TColor32 C)
{
    return int32_t(BlueComponent(C));
}

class BlurredBackgroundTest : public ::testing::Test
{
protected:
    BlurredBackgroundTest() : Host(&Doc, &TimeLine), Form(nullptr, &Host), Clip(&Form)
    {
        Doc.StoryBoard = &TimeLine;
        Clip.PositionInfo.Tp = 1;
        Clip.FUseBackgroundBlur = true;
        Clip.FBlurRadius = 1;
        Clip.FBlurScale = 1;
        Clip.FBlurTransparent = 255;
    }

    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THeadlessRenderHost Host;
    TfrmMain Form;
    TVideo Clip;
};

TEST_F(BlurredBackgroundTest, NothingIsDrawnUnlessAFittedClipAsksForItAndHasMargins)
{
    struct TRow {
        const char *Name;
        int32_t Tp;
        bool Blur;
        int32_t DestW, DestH;
    };
    const TRow rows[] = {
        {"fill mode", 0, true, 160, 90},      {"placed mode", 2, true, 160, 90},
        {"blur off", 1, false, 160, 90},      {"exact fit", 1, true, 80, 90},
        {"one pixel wider", 1, true, 81, 90}, {"smaller target", 1, true, 60, 60},
    };
    const auto source = Source(80, 90, 20);
    for (const TRow &row : rows) {
        Clip.PositionInfo.Tp = row.Tp;
        Clip.FUseBackgroundBlur = row.Blur;
        TBitmap32 dest(row.DestW, row.DestH);
        dest.Clear(Marker);
        EXPECT_FALSE(Form.BackgroundBlur(*source, dest, Clip)) << row.Name;
        bool untouched = true;
        for (int32_t y = 0; y < dest.Height(); ++y)
            for (int32_t x = 0; x < dest.Width(); ++x)
                untouched = untouched && dest.Pixel(x, y) == Marker;
        EXPECT_TRUE(untouched) << row.Name;
    }
}

TEST_F(BlurredBackgroundTest, SideBarsShowTheBlurredEdgesAndThePictureSitsCentred)
{
    const auto source = Source(80, 90, 20);
    TBitmap32 dest(120, 90);
    dest.Clear(Marker);
    ASSERT_TRUE(Form.BackgroundBlur(*source, dest, Clip));
    // a = 20 is at most half the picture: each bar is the picture's outer 20 columns.
    EXPECT_GT(R(dest.Pixel(5, 45)), 200);
    EXPECT_LT(G(dest.Pixel(5, 45)), 60);
    EXPECT_GT(B(dest.Pixel(114, 45)), 200);
    EXPECT_LT(G(dest.Pixel(114, 45)), 60);
    EXPECT_EQ(dest.Pixel(60, 45), Green);
    EXPECT_EQ(dest.Pixel(20, 45), Red);
    EXPECT_EQ(dest.Pixel(5, 45) >> 24, 0xFFu);

    // Mirrored, the left bar's outer side shows the columns next to the picture.
    const auto split = Source(80, 90, 20, true);
    TBitmap32 plain(120, 90), mirrored(120, 90);
    ASSERT_TRUE(Form.BackgroundBlur(*split, plain, Clip));
    Clip.FBlurFlip = true;
    ASSERT_TRUE(Form.BackgroundBlur(*split, mirrored, Clip));
    EXPECT_GT(R(plain.Pixel(1, 45)), G(plain.Pixel(1, 45)));
    EXPECT_GT(G(mirrored.Pixel(1, 45)), R(mirrored.Pixel(1, 45)));

    // No opacity leaves the bars transparent.
    Clip.FBlurFlip = false;
    Clip.FBlurTransparent = 0;
    ASSERT_TRUE(Form.BackgroundBlur(*source, dest, Clip));
    EXPECT_EQ(dest.Pixel(5, 45) >> 24, 0u);
    EXPECT_EQ(dest.Pixel(60, 45), Green);
}

TEST_F(BlurredBackgroundTest, TopAndBottomBarsOnlyWhenThePictureFillsTheWidth)
{
    // Wider and higher margins at once: only the side bars; above the picture between them the
    // target keeps what it had.
    const auto source = Source(80, 60, 20);
    TBitmap32 dest(120, 90);
    dest.Clear(Marker);
    ASSERT_TRUE(Form.BackgroundBlur(*source, dest, Clip));
    EXPECT_EQ(dest.Pixel(60, 5), Marker);
    EXPECT_NE(dest.Pixel(5, 5), Marker);
    EXPECT_EQ(dest.Pixel(60, 45), Green);

    // As wide as the target: bars above and below from the top and bottom rows.
    TBitmap32 rows(120, 40);
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 120; ++x)
            rows.SetPixel(x, y, y < 10 ? Red : (y >= 30 ? Blue : Green));
    TBitmap32 tall(120, 80);
    tall.Clear(Marker);
    ASSERT_TRUE(Form.BackgroundBlur(rows, tall, Clip));
    EXPECT_GT(R(tall.Pixel(60, 3)), G(tall.Pixel(60, 3)));
    EXPECT_GT(B(tall.Pixel(60, 77)), G(tall.Pixel(60, 77)));
    EXPECT_EQ(tall.Pixel(60, 40), Green);
}

TEST_F(BlurredBackgroundTest, AWindowBitmapIsTakenOpaque)
{
    TBitmap window;
    window.SetPixelFormat(pf24bit);
    window.SetSize(80, 90);
    for (int32_t y = 0; y < 90; ++y) {
        uint8_t *row = window.ScanLine(y);
        for (int32_t x = 0; x < 80; ++x) {
            row[3 * x] = 0;       // blue
            row[3 * x + 1] = 255; // green
            row[3 * x + 2] = 0;   // red
        }
    }
    TBitmap32 dest(120, 90);
    dest.Clear(Marker);
    ASSERT_TRUE(Form.BackgroundBlur(window, dest, Clip));
    EXPECT_EQ(dest.Pixel(60, 45), Green);
    EXPECT_GT(G(dest.Pixel(5, 45)), 200);
}

} // namespace
