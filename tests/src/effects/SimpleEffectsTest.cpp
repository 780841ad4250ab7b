/*
 * Checks the small per-pixel effects against exact colours, and the stored form of those that have
 * settings. Paint tests build a plain or patterned frame, run one effect on it in place and read
 * single pixels back. Storage tests write an XML element, load it into an effect and compare
 * fields, because a value absent from the file may get another default than a newly constructed
 * effect has. Effects that adapt to the picture size take it from Init or from the frame itself,
 * so it matters whether a test calls Init first.
 */
#include "src/effects/SimpleEffects.h"

#include "EffectTestSupport.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Paints a fresh 4 x 4 frame and returns an inner pixel. Init comes before the paint because some
// effects take settings from the frame size.
TColor32 PaintOne(TImageEffect &e, TColor32 c)
{
    auto f = SolidFrame(4, 4, c);
    e.Init(TPoint{4, 4});
    e.OnPaint32(*f);
    return f->Pixel(1, 1);
}

} // namespace

TEST(SimpleEffects, PixelRules)
{
    TGrayScaleEffect grey;
    TMonochromeEffect mono;
    TSepiaEffect sepia;
    TLightnessEffect light;
    TDarknessEffect dark;
    TNegativeEffect neg;
    TRotateChannelEffect rot;
    // Grey is a weighted sum over 256: pure red gives 255 x 61 / 256 = 60 = 0x3C, with alpha kept.
    // Monochrome makes the pixel opaque instead. Lighten and darken move by 80 and stop at the
    // ends, so 0 becomes 0x50 and 255 becomes 0xAF. Rotation hands green to red, blue to green and
    // red to blue.
    const struct {
        const char *what;
        TImageEffect *e;
        TColor32 in, out;
    } cases[] = {
        {"grey keeps white", &grey, 0xFFFFFFFF, 0xFFFFFFFF},
        {"grey uses 61/174/21", &grey, 0x80FF0000, 0x803C3C3C},
        {"mono white", &mono, 0xFFFFFFFF, 0xFFFFFFFF},
        {"mono 127 is black", &mono, 0x407F7F7F, 0xFF000000},
        {"mono 128 is white", &mono, 0x40808080, 0xFFFFFFFF},
        {"sepia of black", &sepia, 0xFF000000, 0xFF310000},
        {"sepia of 210", &sepia, 0xFFD2D2D2, 0xFFFFC49A},
        {"lighten 0", &light, 0xFF000000, 0xFF505050},
        {"lighten 255", &light, 0xFFFFFFFF, 0xFFFFFFFF},
        {"darken 255", &dark, 0xFFFFFFFF, 0xFFAFAFAF},
        {"darken 0", &dark, 0xFF000000, 0xFF000000},
        {"negative", &neg, 0x7F102030, 0x7FEFDFCF},
        {"rotate channels", &rot, 0xFF112233, 0xFF223311},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PaintOne(*c.e, c.in), c.out) << c.what;
}

TEST(SimpleEffects, FiltersKeepToClipRectangle)
{
    auto f = SolidFrame(6, 6, 0xFF000000);
    // The right and bottom edges do not belong to the rectangle: pixels 2 and 3 are painted, and
    // pixel (4, 4) stays black.
    f->SetClipRect(TRect{2, 2, 4, 4});
    TNegativeEffect().OnPaint32(*f);
    EXPECT_EQ(f->Pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(f->Pixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(f->Pixel(4, 4), 0xFF000000u);
}

TEST(SimpleEffects, Mirrors)
{
    auto f = PatternFrame(5, 3);
    auto orig = PatternFrame(5, 3);
    TFlipHEffect().OnPaint32(*f);
    // In a row of 5 pixels, column 0 takes column 4. For the vertical flip of 3 rows, row 0 takes
    // row 2 and the middle row stays.
    EXPECT_EQ(f->Pixel(0, 1), orig->Pixel(4, 1));
    f = PatternFrame(5, 3);
    TFlipVEffect().OnPaint32(*f);
    EXPECT_EQ(f->Pixel(3, 0), orig->Pixel(3, 2));
    EXPECT_EQ(f->Pixel(3, 1), orig->Pixel(3, 1));
}

TEST(SimpleEffects, PixelizeBlocksAndEdges)
{
    TPixelizedEffect p;
    p.Init(TPoint{1920, 1080});
    EXPECT_EQ(p.Px, 30);
    EXPECT_EQ(p.Py, 30);

    // A clip 61 wide with blocks of 20: the width grows to 21 first.
    auto f = PatternFrame(61, 5);
    // Turns off the sizing by frame, so that the values set here count.
    p.FAuto = false;
    p.Px = 20;
    p.Py = 2;
    // The blocks are now 21 x 2, so (0, 0) and (20, 1) share one and (21, 0) opens the next. Five
    // rows make two blocks and one row left over, which keeps its pixels.
    p.OnPaint32(*f);
    EXPECT_EQ(p.Px, 21);
    auto orig = PatternFrame(61, 5);
    EXPECT_EQ(f->Pixel(60, 0), orig->Pixel(60, 0)); // last column stays
    EXPECT_EQ(f->Pixel(10, 4), orig->Pixel(10, 4)); // last row stays
    EXPECT_EQ(f->Pixel(0, 0), f->Pixel(20, 1));     // one block
    EXPECT_NE(f->Pixel(20, 0), f->Pixel(21, 0));    // next block

    // A block width of 0 fails the frame rather than dividing by zero.
    TPixelizedEffect small;
    auto tiny = PatternFrame(20, 20);
    EXPECT_ANY_THROW(small.OnPaint32(*tiny));
}

TEST(SimpleEffects, JitterRadiusFollowsFrame)
{
    TJitterEffect j;
    auto f = PatternFrame(60, 49);
    auto orig = PatternFrame(60, 49);
    j.OnPaint32(*f);
    // Set by the paint, as Init was not called. Both results fit a hundredth of the height,
    // rounded: 49 gives 0 and 1080 gives 11. With radius 0 the frame must stay as it was.
    EXPECT_EQ(j.Radius, 0);
    for (int32_t y = 0; y < 49; ++y)
        for (int32_t x = 0; x < 60; ++x)
            ASSERT_EQ(f->Pixel(x, y), orig->Pixel(x, y));
    j.Init(TPoint{1920, 1080});
    EXPECT_EQ(j.Radius, 11);
}

TEST(SimpleEffects, BcshStoredFormAndTable)
{
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    TBCSHEffect saved;
    saved.SetValues(TBCSHValues{10, 0, 0, 0});
    // The master alpha is not part of the stored form: 50 is not written, and loading sets 255
    // over the 3 that the second effect had.
    saved.FMasterAlpha = 50;
    saved.SaveToXML(xml, root);
    EXPECT_EQ(xml.GetElementXML("MasterAlpha", root->FElements[0].get()), nullptr);

    TBCSHEffect loaded;
    loaded.FMasterAlpha = 3;
    loaded.LoadFromXML(xml, root);
    EXPECT_EQ(loaded.FMasterAlpha, 255);
    EXPECT_EQ(loaded.Values().Brightness, 10);
    // Loading has to rebuild the lookup table as well, not just the values.
    EXPECT_EQ(loaded.FLut, saved.FLut);

    // Equal values do not rebuild even when the auto flag changed just before.
    TBCSHEffect e;
    const TBCSCorrectLut before = e.FLut;
    e.SetAutoValues(true);
    e.SetValues(TBCSHValues{});
    EXPECT_EQ(e.FLut, before);
    // A change of one step in a single value is enough for a rebuild.
    e.SetValues(TBCSHValues{0, 1, 0, 0});
    EXPECT_NE(e.FLut, before);

    // Zero values change nothing; brightness lightens.
    TBCSHEffect neutral;
    EXPECT_EQ(PaintOne(neutral, 0xFF405060), 0xFF405060u);
    TBCSHEffect bright;
    bright.SetValues(TBCSHValues{50, 0, 0, 0});
    EXPECT_GT(RedComponent(PaintOne(bright, 0xFF405060)), 0x40);
}

TEST(SimpleEffects, HslDefaultsDifferBetweenNewAndLoaded)
{
    EXPECT_EQ(THSLCorrectEffect().FS, 70);
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    TElementDocXML *e = xml.AddElementXML("THSLCorrectEffect", root);
    // Writes the enabled flag and nothing else, so the other fields show what the reader puts in
    // for absent values.
    xml.WriteBoolean(e, "E", true);
    THSLCorrectEffect loaded;
    loaded.LoadFromXML(xml, root);
    EXPECT_EQ(loaded.FS, 0);
    EXPECT_TRUE(loaded.Enabled);
    // Hue 0, saturation 0, lightness 0 keeps grey exactly; a colour moves by integer rounding
    // only, where the new effect's saturation 70 would shift it visibly.
    EXPECT_EQ(PaintOne(loaded, 0xFF808080), 0xFF808080u);
    const TColor32 c = PaintOne(loaded, 0xFF405060);
    EXPECT_NEAR(RedComponent(c), 0x40, 1);
    EXPECT_NEAR(GreenComponent(c), 0x50, 1);
    EXPECT_NEAR(BlueComponent(c), 0x60, 1);
    EXPECT_EQ(AlphaComponent(c), 0xFF);
    THSLCorrectEffect fresh;
    EXPECT_GT(std::abs(int32_t(BlueComponent(PaintOne(fresh, 0xFF405060))) - 0x60), 1);
}

TEST(SimpleEffects, AutoLevelsStretchWithinEffectRect)
{
    auto f = std::make_unique<TBitmap32>(10, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            f->SetPixel(x, y, Gray32(uint8_t(100 + x * 5)));
    TAutoLevelsEffect a;
    // Covers columns 0 to 4 with greys 100 to 120. These spread to 0 to 255, while column 7 keeps
    // 100 + 7 x 5 = 135.
    a.FEffectRect = TRect{0, 0, 5, 10};
    a.OnPaint32(*f);
    EXPECT_EQ(f->Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(f->Pixel(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(f->Pixel(7, 0), Gray32(135)); // outside the rectangle
    // The limit to the effect's rectangle must not stay behind as the frame's clip.
    EXPECT_EQ(f->ClipRect(), f->BoundsRect());
}

TEST(SimpleEffects, WhiteBalanceRemovesCast)
{
    auto f = SolidFrame(8, 8, Color32(100, 100, 160));
    // A darker first row with the same excess of blue gives the frame a second level.
    for (int32_t x = 0; x < 8; ++x)
        f->SetPixel(x, 0, Color32(50, 50, 110));
    TAutoWhiteBalanceEffect().OnPaint32(*f);
    const TColor32 c = f->Pixel(3, 3);
    EXPECT_NEAR(RedComponent(c), BlueComponent(c), 5); // 60 apart before
}

TEST(SimpleEffects, SepiaMaskFileStoredForm)
{
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    TElementDocXML *e = xml.AddElementXML("TSepiaEffect", root);
    // A numbered picture in the OldPhoto folder is found again from its Windows path; the second
    // case keeps just the bare name, without folder and extension.
    xml.WriteString(e, "F", "C:\\old\\Resources\\OldPhoto\\3.jpg");
    TSepiaEffect s;
    s.LoadFromXML(xml, root);
    EXPECT_TRUE(s.MaskFile().endsWith("Resources/OldPhoto/3.jpg"));
    // Removes the first element, so the next load finds the new one.
    root->FElements.clear();
    e = xml.AddElementXML("TSepiaEffect", root);
    xml.WriteString(e, "F", "/x/texture12.png");
    s.LoadFromXML(xml, root);
    EXPECT_EQ(s.MaskFile(), "texture12");
}
