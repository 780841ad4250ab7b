#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "src/effects/QorvQtEffects.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"

#include <QImage>
#include <QPainter>

namespace
{
// 64 x 48: orange, with a blue 16 x 12 block whose top left is at (32, 24).
QString WriteBlockPng(const testsupport::TempDir &Dir)
{
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(QColor(200, 100, 50));
    QPainter p(&img);
    p.fillRect(32, 24, 16, 12, QColor(0, 0, 255));
    p.end();
    const QString path = Dir.file(QStringLiteral("block.png"));
    img.save(path);
    return path;
}

struct PrepFixture : ::testing::Test {
    testsupport::TempDir Dir;
    TPlayerImage Player;
    TPlayClip Clip;
    void SetUp() override
    {
        Player.SetTriggerEventInMainThread(false);
        Clip.Kind = pckPhoto;
        Clip.Duration = 1000;
    }
    TBitmap32 &Open()
    {
        EXPECT_TRUE(Player.Open(WriteBlockPng(Dir), &Clip, nullptr, nullptr, true, 0, 0))
            << Player.LastErrMsg().toStdString();
        return *Player.CurrentFrame();
    }
};
} // namespace

TEST(MedianFilterSize, BringsLargePicturesDownKeepingTheirAspect)
{
    struct Case {
        int32_t W, H, OutW, OutH;
    };
    for (const Case &c :
         {Case{3840, 2160, 1920, 1080}, Case{2560, 1000, 1920, 750}, Case{2000, 1900, 1137, 1080},
          Case{1920, 1080, 1920, 1080}, Case{640, 480, 640, 480}, Case{2160, 3840, 1080, 1920},
          Case{1200, 1600, 1080, 1440}, Case{1000, 2500, 768, 1920}}) {
        const TSize s = MedianFilterSize(c.W, c.H);
        EXPECT_EQ(s.cx, c.OutW) << c.W << "x" << c.H;
        EXPECT_EQ(s.cy, c.OutH) << c.W << "x" << c.H;
    }
}

TEST(CutCropRect, ScalesTheRectangleAndFillsOutsideWithBlack)
{
    TBitmap32 src(100, 50);
    src.Clear(0xFF808080u);
    src.FillRect(20, 10, 40, 20, 0xFFFF0000u);
    // Source size 50 x 25: the rectangle doubles on the 100 x 50 picture.
    TPlayCropInfo crop;
    crop.FApply = true;
    crop.SrcSize = {50, 25};
    crop.X = 10;
    crop.Y = 5;
    crop.W = 10;
    crop.H = 5;
    TBitmap32 out;
    CutCropRect(crop, src, out);
    ASSERT_EQ(out.Width(), 20);
    ASSERT_EQ(out.Height(), 10);
    EXPECT_EQ(out.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.Pixel(19, 9), 0xFFFF0000u);

    // A rectangle reaching past the picture keeps black there; a zero source size takes the
    // rectangle's size and is written back.
    crop.SrcSize = {0, 0};
    crop.X = 90;
    crop.Y = 0;
    crop.W = 20;
    crop.H = 50;
    CutCropRect(crop, src, out);
    EXPECT_EQ(crop.SrcSize.X, 20);
    EXPECT_EQ(crop.SrcSize.Y, 50);
    // Scale 5 x 1: the cut starts at x 450, wholly outside.
    ASSERT_EQ(out.Width(), 100);
    EXPECT_EQ(out.Pixel(50, 25), 0xFF000000u);
}

TEST_F(PrepFixture, BlurredFitWidensToTheOutputAspect)
{
    Clip.BlurInfo.UseBackgroundBlur = true;
    Clip.BlurInfo.BlurRadius = 3;
    Clip.BlurInfo.OutRatio = {16, 9};
    Clip.PositionTp = 1;
    Player.SetFilterHeight(24);
    TBitmap32 &f = Open();
    // 32 x 24 picture centred in Round(24 / 9 x 16) = 43 columns.
    ASSERT_EQ(f.Width(), 43);
    ASSERT_EQ(f.Height(), 24);
    EXPECT_EQ(f.Pixel(5 + 1, 1), 0xFFC86432u);
    EXPECT_EQ(f.Pixel(5 + 20, 15), 0xFF0000FFu);
    // Margins carry the blurred edge: opaque and orange-ish rather than black.
    EXPECT_EQ(f.Pixel(0, 2) >> 24, 0xFFu);
    EXPECT_GT(RedComponent(f.Pixel(0, 2)), 100);
    // The hook thread gets the same frame.
    EXPECT_EQ(Player.ThreadPlayerImage()->Hook()->FBmp32->Width(), 43);

    // A zero part in the output aspect leaves the picture unwidened.
    Clip.BlurInfo.OutRatio = {0, 9};
    Player.RefrCurrentFrame();
    EXPECT_EQ(Player.CurrentFrame()->Width(), 32);
}

TEST_F(PrepFixture, CropWithBlurredFitShowsOnlyTheCropArea)
{
    Clip.CropInfo.FApply = true;
    Clip.CropInfo.SrcSize = {64, 48};
    Clip.CropInfo.X = 32;
    Clip.CropInfo.Y = 24;
    Clip.CropInfo.W = 16;
    Clip.CropInfo.H = 12;
    Clip.BlurInfo.UseBackgroundBlur = true;
    Clip.BlurInfo.OutRatio = {4, 3};
    Clip.PositionTp = 1;
    Player.SetFilterHeight(24);
    TBitmap32 &f = Open();
    // The blue block alone, fitted to 32 x 24, already 4:3.
    ASSERT_EQ(f.Width(), 32);
    ASSERT_EQ(f.Height(), 24);
    EXPECT_EQ(f.Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(f.Pixel(31, 23), 0xFF0000FFu);
}

TEST_F(PrepFixture, ColourCorrectionComesBeforeEverythingElse)
{
    TQorvQtEffects qt;
    qt.NegativeMode = true;
    Clip.EffectsQtData = qt.SaveToString();
    ASSERT_FALSE(Clip.EffectsQtData.isEmpty());
    TBitmap32 &f = Open();
    ASSERT_EQ(f.Width(), 64);
    const TColor32 p = f.Pixel(1, 1);
    EXPECT_NEAR(RedComponent(p), 255 - 200, 2);
    EXPECT_NEAR(GreenComponent(p), 255 - 100, 2);
    EXPECT_NEAR(BlueComponent(p), 255 - 50, 2);

    // Cleared settings give the source back.
    Clip.EffectsQtData.clear();
    Player.RefrCurrentFrame();
    EXPECT_EQ(Player.CurrentFrame()->Pixel(1, 1), 0xFFC86432u);
}
