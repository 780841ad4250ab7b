/*
 * Checks the curves, levels, gradient and toning effects in two ways: painting small in-memory
 * frames whose result can be worked out by hand, and storing settings in an XML tree that a second
 * object reads back. Saving puts an element named after the effect's class under the given parent,
 * and loading looks for it there, so save and load must be handed the same parent. Painting
 * changes the frame in place, which is why frames are refilled or built anew between checks. The
 * global ProgramFolder decides where texture paths end up, and the test that changes it has to put
 * it back.
 */
#include "src/effects/ToneEffects.h"

#include "EffectTestSupport.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ToningGradient;

namespace
{

// Looks at direct children only and returns the first match. The element keeps ownership, so the
// pointer is good only as long as the tree lives.
TElementDocXML *Child(TElementDocXML *e, const QString &name)
{
    for (auto &c : e->FElements)
        if (c->FName == name)
            return c.get();
    return nullptr;
}

} // namespace

TEST(CurvesEffect, PaintUsesChannelThenValueTables)
{
    TCurvesEffect c;
    c.Enabled = true;
    auto f = PatternFrame(4, 3);
    auto ref = PatternFrame(4, 3);
    // Curves nobody has touched must be the identity, so all 48 bytes, alpha included, stay equal
    // to the reference.
    c.OnPaint32(*f);
    EXPECT_EQ(std::memcmp(f->Bits(), ref->Bits(), 4 * 3 * 4), 0);

    // Table 1 acts on red alone: 10 becomes 255 - 10 = 245, while green, blue and alpha pass
    // through.
    for (int32_t i = 0; i < 256; ++i)
        c.FCurves.curve[1][i] = uint8_t(255 - i);
    auto px = SolidFrame(1, 1, Color32(10, 20, 30, 40));
    c.OnPaint32(*px);
    EXPECT_EQ(px->Pixel(0, 0), Color32(245, 20, 30, 40));

    // Without the reset red would be inverted by both tables and come out as 10 again. Table 0
    // acts on all three colours but not on alpha.
    c.ResetCurves();
    for (int32_t i = 0; i < 256; ++i)
        c.FCurves.curve[0][i] = uint8_t(255 - i);
    px->Clear(Color32(10, 20, 30, 40));
    c.OnPaint32(*px);
    EXPECT_EQ(px->Pixel(0, 0), Color32(245, 235, 225, 40));

    // Disabled: the identity tables apply, whatever FCurves holds.
    c.Enabled = false;
    px->Clear(Color32(10, 20, 30, 40));
    c.OnPaint32(*px);
    EXPECT_EQ(px->Pixel(0, 0), Color32(10, 20, 30, 40));
}

TEST(CurvesEffect, StoredFormRoundTripAndLayout)
{
    TCurvesEffect saved;
    saved.Enabled = true;
    saved.FMasterAlpha = 200;
    saved.Fprty_CurveType = 1;
    for (int32_t c = 0; c < 5; ++c) {
        saved.FCurves.curve_type[c] = c % 2;
        for (int32_t p = 0; p < 17; ++p) {
            // The first coordinate runs from 0 to 84 without repeating, so a point stored under a
            // wrong curve or index shows up in the comparison.
            saved.FCurves.points[c][p][0] = c * 17 + p;
            saved.FCurves.points[c][p][1] = 200 - p;
        }
        // 7 is odd, so each table holds every byte value once, and adding c makes the five tables
        // differ from each other.
        for (int32_t i = 0; i < 256; ++i)
            saved.FCurves.curve[c][i] = uint8_t((i * 7 + c) & 0xFF);
    }
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    saved.SaveToXML(xml, root);
    TElementDocXML *e = Child(root, "TCurvesEffect");
    ASSERT_NE(e, nullptr);
    ASSERT_NE(Child(e, "Curve"), nullptr);
    // The "Curve" element is written but stays empty; the tables are stored under "Points".
    EXPECT_TRUE(Child(e, "Curve")->FElements.empty());
    TElementDocXML *points = Child(e, "Points");
    ASSERT_NE(points, nullptr);
    // 5 curves x 17 points x 2 coordinates give 170 keys, and 5 tables x 256 entries give 1280.
    EXPECT_EQ(points->FElements.size(), 170u + 1280u + 1u);
    // -9 is the fallback for a missing key and can't equal a stored value here. Curve 2, point 16
    // holds 200 - 16 = 184.
    EXPECT_EQ(xml.ReadInteger(points, "Points_2_16_1", -9), 184);
    EXPECT_EQ(xml.ReadInteger(points, "Curve_0_255", -9), (255 * 7) & 0xFF);

    TCurvesEffect loaded;
    loaded.LoadFromXML(xml, root);
    EXPECT_TRUE(loaded.Enabled);
    EXPECT_EQ(loaded.FMasterAlpha, 200);
    // A saved element loads as false, whereas the hand-made element in OlderFlatKeys, which lacks
    // the key, loads as true.
    EXPECT_FALSE(loaded.FPreload);
    EXPECT_EQ(loaded.Fprty_CurveType, 1);
    EXPECT_EQ(std::memcmp(&loaded.FCurves, &saved.FCurves, sizeof(TCurves)), 0);

    TCurvesEffect copy;
    copy.CopyFrom(&saved);
    EXPECT_EQ(std::memcmp(&copy.FCurves, &saved.FCurves, sizeof(TCurves)), 0);
    EXPECT_EQ(copy.Fprty_CurveType, 1);
}

TEST(CurvesEffect, OlderFlatKeys)
{
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    TElementDocXML *e = xml.AddElementXML("TCurvesEffect", root);
    xml.WriteBoolean(e, "E", true);
    xml.WriteInteger(e, "curve_type3", 1);
    // Older keys join the indices without separators: curve 0, point 16, coordinate 1. Curve and
    // coordinate take one digit each, so the digits between them are the point.
    xml.WriteInteger(e, "points0161", 250);
    xml.WriteInteger(e, "curve1255", 17);
    TCurvesEffect c;
    c.LoadFromXML(xml, root);
    EXPECT_TRUE(c.FPreload); // the reader's default
    EXPECT_EQ(c.FCurves.curve_type[3], 1);
    EXPECT_EQ(c.FCurves.curve_type[2], 0);
    EXPECT_EQ(c.FCurves.points[0][16][1], 250);
    EXPECT_EQ(c.FCurves.points[0][16][0], 0); // missing older keys read as 0
    EXPECT_EQ(c.FCurves.curve[1][255], 17);
    // Entries without a key become 0; they don't fall back to the identity value 100.
    EXPECT_EQ(c.FCurves.curve[1][100], 0);
}

TEST(LevelsEffect, StoredFormAndPaint)
{
    TLevelsEffect saved;
    saved.Enabled = true;
    saved.FActiveLevels->ActiveChannel = 2;
    saved.FActiveLevels->InputMinValues[1] = 10;
    saved.FActiveLevels->InputGammaValues[3] = 1.5;
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    saved.SaveToXML(xml, root);
    TElementDocXML *e = Child(root, "TLevelsEffect");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->FElements.size(), 2u + 1u + 20u);
    // Three elements come before the twenty value keys, so the first value sits at index 3.
    EXPECT_EQ(e->FElements[3]->FName, "InputMinValues0");
    TLevelsEffect loaded;
    loaded.LoadFromXML(xml, root);
    EXPECT_EQ(loaded.FActiveLevels->ActiveChannel, 2);
    EXPECT_EQ(loaded.FActiveLevels->InputMinValues[1], 10);
    EXPECT_EQ(loaded.FActiveLevels->InputGammaValues[3], 1.5);
    EXPECT_EQ(loaded.FActiveLevels->InputMaxValues[0], 255);

    // An element without its value keys reads every value as 0: the picture turns black.
    TElementDocXML *bare = xml.AddElementXML("TLevelsEffect", xml.AddElementXML("Other", nullptr));
    TLevelsEffect zero;
    // Takes the effect's own element, unlike LoadFromXML, which is given the parent.
    zero.LoadFromXMLElement(xml, bare);
    EXPECT_TRUE(zero.Enabled);
    EXPECT_EQ(zero.FActiveLevels->InputMaxValues[2], 0);
    EXPECT_EQ(zero.FActiveLevels->InputGammaValues[0], 0.0);
    auto f = SolidFrame(2, 2, Color32(100, 150, 200));
    zero.OnPaint32(*f);
    EXPECT_EQ(f->Pixel(1, 1), Color32(0, 0, 0));

    auto same = SolidFrame(2, 2, Color32(100, 150, 200));
    TLevelsEffect neutral;
    neutral.OnPaint32(*same);
    EXPECT_EQ(same->Pixel(0, 0), Color32(100, 150, 200));
}

TEST(Gradient, StylesRunFromBeginToEndColour)
{
    // TColor keeps red in the low byte and blue in the high one, the reverse of the 32-bit pixel
    // colours compared below.
    const TColor red = 0x0000FF, blue = 0xFF0000;
    // Each row names a pixel that must show the pure begin colour and one that must show the pure
    // end colour. The reflected style, for example, begins in the middle column 5 and ends at the
    // edge column 0.
    const struct {
        int32_t style;
        TPoint begin, end;
    } cases[] = {
        {gsLinearH, {0, 5}, {10, 5}},     {gsLinearV, {5, 0}, {5, 10}},     {gsRadialC, {5, 5}, {0, 0}},
        {gsRadialTL, {0, 0}, {10, 10}},   {gsRadialBR, {10, 10}, {0, 0}},   {gsReflectedH, {5, 3}, {0, 3}},
        {gsDiagonalLF, {0, 0}, {10, 10}}, {gsDiagonalRB, {10, 10}, {0, 0}}, {gsDiamond, {5, 5}, {0, 0}},
        {gsCustom, {0, 5}, {10, 5}},      {gsArrowL, {0, 5}, {10, 0}},      {gsButterfly, {5, 5}, {0, 5}},
    };
    for (const auto &c : cases) {
        TBitmap32 b;
        // The bitmap starts empty, so DrawGradient has to size it. An odd side of 11 gives an
        // exact centre pixel at (5, 5).
        DrawGradient(b, 11, 11, c.style, red, blue);
        ASSERT_EQ(b.Width(), 11);
        EXPECT_EQ(b.Pixel(c.begin.X, c.begin.Y), clRed32) << c.style;
        EXPECT_EQ(b.Pixel(c.end.X, c.end.Y), clBlue32) << c.style;
    }
}

TEST(ToningEffect, DefaultsClampingAndLayer)
{
    TToningEffect t;
    EXPECT_EQ(t.FMasterAlpha, 140);
    EXPECT_EQ(t.EffType(), tt_gradient);
    EXPECT_EQ(t.GradientType(), gsRadialC);
    // The setters clamp to the valid range: 24 becomes 23, -1 becomes 0, and operation 50 becomes
    // 42.
    t.SetGradientType(24);
    EXPECT_EQ(t.GradientType(), 23);
    t.SetGradientType(-1);
    EXPECT_EQ(t.GradientType(), 0);
    t.SetRenderOperaton(50);
    EXPECT_EQ(t.RenderOperaton(), 42);

    // Normal blend of an opaque solid layer: about 55 % layer, 45 % frame.
    t.SetRenderOperaton(0);
    t.SetEffType(tt_solid);
    t.SetColorSolid(0xFFFFFF);
    // Init builds a layer 100 wide; the paint below must replace it with one of the frame's width,
    // 8.
    t.Init(TPoint{0, 0});
    EXPECT_EQ(t.FToningBitmap->Width(), 100);
    auto f = SolidFrame(8, 6, Color32(0, 0, 0));
    t.OnPaint32(*f);
    EXPECT_EQ(t.FToningBitmap->Width(), 8);
    // White at master alpha 140 over black gives 255 x 140 / 255 = 140, with 1 allowed for
    // rounding.
    EXPECT_NEAR(RedComponent(f->Pixel(3, 3)), 140, 1);
    EXPECT_EQ(AlphaComponent(f->Pixel(3, 3)), 255);

    // The operation alone keeps the layer; any other setting empties it.
    t.SetRenderOperaton(3);
    EXPECT_EQ(t.FToningBitmap->Width(), 8);
    t.SetColorGR1(0x00FF00);
    EXPECT_EQ(t.FToningBitmap->Width(), 0);

    // A missing picture: an opaque white layer of the current size.
    t.SetEffType(tt_image);
    t.SetEffImage("/nowhere/x.png");
    // The size is set after the setters because they empty the layer. The existing width 3 then
    // wins over the 8 x 6 passed to MakeToningBitmap.
    t.FToningBitmap->SetSize(3, 3);
    t.MakeToningBitmap(8, 6);
    EXPECT_EQ(t.FToningBitmap->Width(), 3);
    EXPECT_EQ(t.FToningBitmap->Pixel(1, 1), clWhite32);
}

TEST(ToningEffect, StoredFormAndTexturePaths)
{
    // The old folder is restored on the last line, so the checks between must be EXPECT: a failing
    // ASSERT would return early and leave the changed folder to later tests.
    const QString saved = ProgramFolder;
    ProgramFolder = "/opt/qv/";
    // Everything up to and including the marker is replaced by the program's texture folder,
    // backslashes in the rest turn into slashes, and a doubled separator collapses. A path without
    // the marker comes back unchanged, backslashes included.
    const struct {
        const char *path, *marker, *want;
    } cases[] = {
        {"", "Data\\EffTextures\\", ""},
        {"C:\\A\\Data\\EffTextures\\\\x.png", "Data\\EffTextures\\", "/opt/qv/Data/EffTextures/x.png"},
        {"D:\\Old\\Data\\EffTextures\\NewMask\\All\\3.jpg", "Data\\EffTextures\\",
         "/opt/qv/Data/EffTextures/NewMask/All/3.jpg"},
        {"/home/u/Data/EffTextures/HLine/Line1.png", "Data/EffTextures/",
         "/opt/qv/Data/EffTextures/HLine/Line1.png"},
        {"C:\\Pictures\\x.png", "Data\\EffTextures\\", "C:\\Pictures\\x.png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RerootTexturePath(c.path, c.marker), QString(c.want)) << c.path;

    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    TElementDocXML *e = xml.AddElementXML("TToningEffect", root);
    xml.WriteBoolean(e, "E", true);
    xml.WriteInteger(e, "GradientType", 30);
    xml.WriteInteger(e, "RenderOperaton", 60);
    xml.WriteInteger(e, "EffType", 2);
    xml.WriteInteger(e, "ColorGR1", 0x123456);
    // The older folder "Data\Textures\" must also be mapped to Data/EffTextures.
    xml.WriteString(e, "EffImage", "E:\\Prog\\Data\\Textures\\Toning\\1.jpg");
    // Master alpha is limited to 255 on loading, unlike the gradient type and operation above.
    xml.WriteInteger(e, "MasterAlpha", 999);
    TToningEffect t;
    t.LoadFromXML(xml, root);
    EXPECT_TRUE(t.Enabled);
    EXPECT_EQ(t.GradientType(), 30); // stored values are taken without clamping
    EXPECT_EQ(t.RenderOperaton(), 60);
    EXPECT_EQ(t.EffType(), tt_image);
    EXPECT_EQ(t.ColorGR1(), 0x123456);
    // No ColorGR2 key was written, so this is the default, blue in TColor order.
    EXPECT_EQ(t.ColorGR2(), 0xFF0000);
    EXPECT_EQ(t.EffImage(), "/opt/qv/Data/EffTextures/Toning/1.jpg");
    EXPECT_EQ(t.FMasterAlpha, 255);

    TElementDocXML *root2 = xml.AddElementXML("Root2", nullptr);
    t.SaveToXML(xml, root2);
    TToningEffect back;
    back.LoadFromXML(xml, root2);
    // The path already lies in the program folder, so a second save and load must not alter it.
    EXPECT_EQ(back.EffImage(), t.EffImage());
    EXPECT_EQ(back.GradientType(), 30);
    ProgramFolder = saved;
}
