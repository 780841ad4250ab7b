// Picture fills: texture tiles, picture placement modes, their documents, and the fill modes
// that paint with them.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqTexture.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/imageio/Fixtures.h"

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{
// Writes a PNG with red top left, green top right, blue bottom left and white bottom right, so one
// pixel tells which part of the picture landed there. The size is in the name, so different sizes
// can share a folder.
QString Quadrants(const TempDir &dir, int w, int h)
{
    const QString path = dir.file(QStringLiteral("q%1x%2.png").arg(w).arg(h));
    EXPECT_TRUE(fixtures::WriteBytes(path, fixtures::Encode(fixtures::Quadrants(w, h), "png")));
    return path;
}

constexpr TColor32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
} // namespace

TEST(VyqTexture, TilesFromTheTopLeftCorner)
{
    TempDir dir;
    auto texture = VyqMake<TVyqTexture>();
    texture->SetFileName(Quadrants(dir, 100, 100));
    EXPECT_EQ(texture->Scale(), 0.1f);

    // Tiles of 40 x 40 (the 400 x 400 cover times 0.1); the last row is cut at the bottom.
    TBitmap32 buffer(400, 300);
    // Within a 40-pixel tile the colours change at 20. Pixel (399, 299) is 39 across and 19 down
    // its tile, hence green; (0, 285) is 5 down the cut row that starts at 280, hence red.
    buffer.Clear(0xFF000000);
    texture->Draw(&buffer);
    struct Probe {
        int x, y;
        TColor32 want;
    } probes[] = {{0, 0, kRed},     {25, 5, kGreen}, {40, 0, kRed},     {5, 25, kBlue},
                  {395, 5, kGreen}, {0, 285, kRed},  {399, 299, kGreen}};
    for (const Probe &p : probes)
        EXPECT_EQ(buffer.Pixel(p.x, p.y), p.want) << p.x << "," << p.y;
    EXPECT_TRUE(texture->Bitmap()->Empty());

    // Scale 1: one cover-sized tile.
    texture->SetScale(1);
    // The tile is now 400 x 400 with its colours changing at 200, so x = 250 is already green.
    texture->Draw(&buffer);
    EXPECT_EQ(buffer.Pixel(0, 0), kRed);
    EXPECT_EQ(buffer.Pixel(250, 0), kGreen);
    EXPECT_EQ(buffer.Pixel(0, 250), kBlue);

    // A tile that rounds to nothing draws nothing.
    texture->SetScale(0.0001f);
    // 400 times 0.0001 is 0.04, which rounds to 0. Without this clearing, the red of the previous
    // drawing would still be at (10, 10).
    buffer.Clear(0xFF000000);
    texture->Draw(&buffer);
    EXPECT_EQ(buffer.Pixel(10, 10), 0xFF000000u);
}

TEST(VyqPicture, ModesPlaceThePicture)
{
    auto picture = VyqMake<TVyqPicture>();
    // For a 200 x 100 picture in 300 x 300, pm_Center takes the smaller ratio, 1.5, and shows all
    // of it as 300 x 150 from y = 75. pm_Fit takes the larger, 3, and fills the area with 600 x
    // 300, cutting 150 off either side.
    struct Case {
        TVyqPictureMode mode;
        TRect want;
    } cases[] = {
        {pm_Stretch, {0, 0, 300, 300}}, {pm_Center, {0, 75, 300, 225}}, {pm_Fit, {-150, 0, 450, 300}}};
    for (const Case &c : cases) {
        picture->SetMode(c.mode);
        EXPECT_EQ(picture->TargetRect(300, 300, 200, 100), c.want) << int(c.mode);
    }
    // A picture without width has no ratio to scale by, so the result is an empty rectangle.
    EXPECT_EQ(picture->TargetRect(300, 300, 0, 100), (TRect{0, 0, 0, 0}));

    TempDir dir;
    picture->SetFileName(Quadrants(dir, 200, 100));
    picture->SetMode(pm_Center);
    TBitmap32 buffer(300, 300);
    buffer.Clear(0xFF000000);
    picture->Draw(&buffer);
    EXPECT_EQ(buffer.Pixel(150, 10), 0xFF000000u);
    EXPECT_EQ(buffer.Pixel(10, 80), kRed);
    EXPECT_EQ(buffer.Pixel(290, 220), 0xFFFFFFFFu);
}

TEST(VyqTexture, CopiesAndDocuments)
{
    auto texture = VyqMake<TVyqTexture>();
    texture->SetScale(0.5f);
    auto picture = VyqMake<TVyqPicture>();
    picture->SetMode(pm_Fit);
    auto t2 = VyqMake<TVyqTexture>();
    auto p2 = VyqMake<TVyqPicture>();
    t2->Assign(texture.get(), nullptr);
    p2->Assign(picture.get(), nullptr);
    EXPECT_EQ(t2->Scale(), 0.5f);
    EXPECT_EQ(p2->Mode(), pm_Fit);

    for (TVyqImage *image :
         {static_cast<TVyqImage *>(texture.get()), static_cast<TVyqImage *>(picture.get())}) {
        QString xml;
        ASSERT_TRUE(image->SaveToString(xml));
        // Each image holds just one of these attributes; the other removal does nothing. Loading
        // back into the same object shows that a missing attribute resets the value to its default
        // rather than keeping 0.5 or pm_Fit.
        xml.remove(QStringLiteral(" Scale=\"0.5\"")).remove(QStringLiteral(" Mode=\"2\""));
        ASSERT_TRUE(image->LoadFromString(xml)) << qPrintable(xml);
    }
    EXPECT_EQ(texture->Scale(), 0.1f);
    EXPECT_EQ(picture->Mode(), pm_Stretch);

    // Undo brings the scale back.
    TVyqHistory history;
    texture->History = &history;
    history.SetEnable(true);
    texture->SetScale(2);
    history.Undo();
    EXPECT_EQ(texture->Scale(), 0.1f);
    // The history is declared after the texture and so destroyed before it; detaching keeps the
    // texture from holding a dangling pointer.
    texture->History = nullptr;
}

TEST(VyqFill, TextureAndPictureModesPaintTheirImages)
{
    TempDir dir;
    const QString file = Quadrants(dir, 100, 100);
    auto fill = VyqMake<TVyqFill>();
    fill->SetSolid(0xFF000000);
    fill->Texture()->SetFileName(file);
    fill->Texture()->SetScale(1);
    fill->Picture()->SetFileName(file);
    fill->Picture()->SetMode(pm_Center);

    // The square picture covers 200 x 100 as a 200 x 200 tile, so green starts at x = 100.
    // Centred, it keeps its size and spans x from 50 to 150.
    TBitmap32 buffer(200, 100);
    fill->SetMode(fm_Texture);
    fill->Draw(&buffer);
    EXPECT_EQ(buffer.Pixel(10, 10), kRed);
    EXPECT_EQ(buffer.Pixel(150, 10), kGreen);
    fill->SetMode(fm_Picture);
    fill->Draw(&buffer);
    EXPECT_EQ(buffer.Pixel(10, 10), 0xFF000000u); // the ground beside the centred picture
    EXPECT_EQ(buffer.Pixel(60, 10), kRed);

    // A picture that cannot be read leaves the ground.
    fill->Picture()->SetFileName(dir.file("missing.png"));
    // The buffer still holds the red picture here, so black at (60, 10) proves that the ground was
    // painted again.
    fill->Draw(&buffer);
    EXPECT_EQ(buffer.Pixel(60, 10), 0xFF000000u);

    QString xml;
    fill->Picture()->SetFileName(file);
    // Saved in picture mode, yet the texture is written too, so switching modes loses neither
    // image's settings.
    ASSERT_TRUE(fill->SaveToString(xml));
    EXPECT_TRUE(xml.contains(QStringLiteral("<TVyqTexture"))) << qPrintable(xml);
    auto back = VyqMake<TVyqFill>();
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_EQ(back->Texture()->FileName(), file);
    EXPECT_EQ(back->Texture()->Scale(), 1.0f);
    EXPECT_EQ(back->Picture()->Mode(), pm_Center);
    auto copy = VyqMake<TVyqFill>();
    copy->Assign(fill.get(), nullptr);
    EXPECT_EQ(copy->Picture()->FileName(), file);
}
