/*
 * Checks four animated picture effects by painting them onto small in-memory frames and reading
 * back pixels and position fields. An effect takes its time from a TVideoEffectsManager that the
 * test fills by hand: FFrameDuration once, then FCurrentPTS before a paint, so each step of the
 * animation is chosen and repeatable. The pictures are PNG files written to a temporary folder, in
 * plain colours or with the row number coded in the colour, which lets one pixel tell which
 * picture or row was drawn. The last test covers reading and writing the settings as XML.
 */
#include "src/effects/AnimatedEffects.h"

#include "EffectTestSupport.h"
#include "common/TestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"

#include <QDir>

#include <gtest/gtest.h>

namespace
{

// Hands back the path so that a caller can save and use the file in one expression. A failed save
// is reported as a test failure, but the path is still returned.
QString SaveSolidPng(const QString &path, int32_t w, int32_t h, TColor32 c)
{
    TBitmap32 b(w, h);
    b.Clear(c);
    EXPECT_TRUE(SaveBitmap32ToFile(b, path, -1));
    return path;
}

} // namespace

TEST(ShakeEffect, EnlargedCopyAndOffsets)
{
    // The effects hold a plain pointer to this clock, so it is declared before them and destroyed
    // after them.
    TVideoEffectsManager clock;
    clock.FFrameDuration = 40000;
    const struct {
        // The copy grows by twice the shake on the shaken side and keeps the frame's proportions:
        // x = 2 gives 100 + 4 = 104 wide, a ratio of 1.04 and so 52 high; y = 3 gives 50 + 6 = 56
        // high, a ratio of 1.12 and so 112 wide.
        int32_t x, y, w, h;
    } cases[] = {{2, 0, 104, 52}, {0, 3, 112, 56}};
    for (const auto &c : cases) {
        TShakeEffect s;
        EXPECT_TRUE(s.isDinamic_);
        s.FVideoEffectsManager = &clock;
        s.SetShakeValX(c.x);
        s.SetShakeValY(c.y);
        for (int32_t frame = 0; frame < 12; ++frame) {
            clock.FCurrentPTS = frame * 40000;
            auto f = PatternFrame(100, 50);
            s.OnPaint32(*f);
            EXPECT_EQ(s.FTmpBmp->Width(), c.w);
            EXPECT_EQ(s.FTmpBmp->Height(), c.h);
            EXPECT_GE(s.Fx, -c.x);
            // Offsets lie in [-x, x). With x = 0 that range would be empty, so the upper bound is
            // raised to 1, which leaves 0 as the only value allowed.
            EXPECT_LT(s.Fx, std::max(c.x, 1));
            EXPECT_GE(s.Fy, -c.y);
            EXPECT_LT(s.Fy, std::max(c.y, 1));
            if (c.y == 0) {
                EXPECT_EQ(s.Fy, 0);
            }
            // The same time gives the same offset.
            const TPoint first{s.Fx, s.Fy};
            auto g = PatternFrame(100, 50);
            s.OnPaint32(*g);
            EXPECT_EQ((TPoint{s.Fx, s.Fy}), first);
        }
    }
    TShakeEffect clamp;
    clamp.SetShakeValX(9);
    EXPECT_EQ(clamp.FShakeValX, 4);
    clamp.FVideoEffectsManager = &clock;
    // The setter accepts 0 without complaint; the error comes only when the effect paints.
    clamp.SetSpeedShake(0);
    auto f = PatternFrame(10, 10);
    EXPECT_THROW(clamp.OnPaint32(*f), EInvalidOperation);

    TShakeEffect still;
    still.SetShakeValX(0);
    // The second pattern frame is never painted on and serves as the reference for an unchanged
    // pixel.
    auto g = PatternFrame(10, 10), ref = PatternFrame(10, 10);
    still.OnPaint32(*g);
    EXPECT_EQ(g->Pixel(3, 3), ref->Pixel(3, 3));
}

TEST(DustEffect, PicturesFlashOnTicksOfTheSpeed)
{
    testsupport::TempDir dir;
    SaveSolidPng(dir.file("1.png"), 4, 4, clRed32);
    SaveSolidPng(dir.file("2.png"), 4, 4, clBlue32);
    TVideoEffectsManager clock;
    // The elapsed ticks are cut to whole numbers, so frames 0 to 4 fall on ticks 0, 1, 2, 3 and 4
    // (4 * 1.2 = 4.8). A picture shows when the tick is a multiple of the speed, and the quotient
    // picks it in turn: at speed 4, tick 4 gives 1, the second picture, blue.
    clock.FFrameDuration = 40000; // 1.2 ticks a frame
    TVillusEffect v;
    v.FVideoEffectsManager = &clock;
    v.SetPathFiles(dir.path() + "/");
    const struct {
        int32_t speed;
        std::vector<TColor32> want; // corner colour for frames 0..4; black: nothing drawn
    } cases[] = {
        {2, {clRed32, clBlack32, clBlue32, clBlack32, clRed32}},
        {4, {clRed32, clBlack32, clBlack32, clBlack32, clBlue32}},
    };
    for (const auto &c : cases) {
        v.SetSpeedVillus(c.speed);
        for (int32_t frame = 0; frame < 5; ++frame) {
            clock.FCurrentPTS = frame * 40000;
            auto f = SolidFrame(20, 10, clBlack32);
            v.OnPaint32(*f);
            ASSERT_EQ(v.FImgVillusList.size(), 2u);
            EXPECT_EQ(f->Pixel(19, 9), c.want[frame]) << c.speed << "/" << frame;
            // Painting must leave the frame's clip area as wide as the frame, or later drawing on
            // it would be cut off.
            EXPECT_EQ(f->ClipRect(), f->BoundsRect());
        }
    }
    // Two paints at the same time must choose the same place, so the position may not depend on
    // how often the effect has painted.
    clock.FCurrentPTS = 0;
    auto a = SolidFrame(20, 10, clBlack32);
    v.OnPaint32(*a);
    const TPoint pos{v.FX, v.FY};
    auto b = SolidFrame(20, 10, clBlack32);
    v.OnPaint32(*b);
    EXPECT_EQ((TPoint{v.FX, v.FY}), pos);
    EXPECT_LT(pos.X, 15);
    EXPECT_LT(pos.Y, 5);

    v.SetSpeedVillus(0);
    EXPECT_THROW(v.OnPaint32(*b), EInvalidOperation);

    TVillusEffect none;
    none.SetPathFiles(dir.file("missing/"));
    auto n = SolidFrame(5, 5, clBlack32);
    none.OnPaint32(*n);
    EXPECT_EQ(n->Pixel(4, 4), clBlack32);
}

TEST(HorizLineEffect, PositionsFromTimeAndLineHeight)
{
    testsupport::TempDir dir;
    const QString line = SaveSolidPng(dir.file("Line9.png"), 1920, 40, clWhite32);
    TVideoEffectsManager clock;
    clock.FFrameDuration = 33333;
    THorizLineEffect h;
    h.FVideoEffectsManager = &clock;
    h.SetLineFile(line);
    EXPECT_EQ(h.FSpeedShift, -5);

    // 3600000 / 33333 is about 108.001 ticks; at -5 rows a tick the line has risen 540.005 rows
    // from 1080, to 539.995. It is drawn from row 540 and covers 40 rows, up to 579.
    clock.FCurrentPTS = 3600000;
    TBitmap32 frame(1920, 1080);
    frame.Clear(clBlack32);
    h.OnPaint32(frame);
    EXPECT_NEAR(h.Fy[0], 539.995, 0.01);
    EXPECT_EQ(frame.Pixel(5, 540), clWhite32);
    EXPECT_EQ(frame.Pixel(5, 579), clWhite32);
    EXPECT_EQ(frame.Pixel(5, 580), clBlack32);
    EXPECT_EQ(frame.Pixel(5, 539), clBlack32);

    // At time 0 the line sits below the frame and its second copy at row 0.
    clock.FCurrentPTS = 0;
    frame.Clear(clBlack32);
    h.OnPaint32(frame);
    EXPECT_EQ(h.Fy[0], 1080);
    EXPECT_EQ(frame.Pixel(5, 0), clWhite32);

    // A narrower frame scales the line's height by width / 1920.
    TBitmap32 small(1280, 720);
    small.Clear(clBlack32);
    h.OnPaint32(small);
    // 40 * 1280 / 1920 = 26.67, rounded to 27 rows. The time is still 0, so the copy at the top
    // fills rows 0 to 26.
    EXPECT_EQ(small.Pixel(5, 26), clWhite32);
    EXPECT_EQ(small.Pixel(5, 27), clBlack32);

    // More lines spread over the prepared frame height.
    h.Init(TPoint{1920, 1080});
    h.SetCountLines(3);
    EXPECT_DOUBLE_EQ(h.FDeltaY, 1.0 / 3);
    ASSERT_EQ(h.Fy.size(), 3u);
    EXPECT_EQ(h.Fy[1], 360);
    EXPECT_EQ(h.Fy[2], 720);

    h.SetPrcLineHeight(50);
    EXPECT_EQ(h.FBitmapOrigLine->Height(), 20);
    h.SetPrcLineHeight(1);
    EXPECT_TRUE(h.FBitmapOrigLine->Empty()); // round(40 / 100) = 0 rows

    // A file in a folder that does not exist is looked up in the program's line folder.
    THorizLineEffect moved;
    moved.SetLineFile("/no/such/folder/Line1.png");
    EXPECT_EQ(moved.LineFile(), ProgramFolder + "Data/EffTextures/HLine/Line1.png");
}

TEST(VertLineEffect, BandScrollsDownThePicture)
{
    testsupport::TempDir dir;
    TBitmap32 pic(8, 500);
    // Each row carries its own number, the low byte in red and the high byte in green, because 500
    // rows do not fit in one byte. Row 490 is red 234, green 1; the row lambda below turns the
    // colour back into the number.
    for (int32_t y = 0; y < 500; ++y)
        for (int32_t x = 0; x < 8; ++x)
            pic.SetPixel(x, y, Color32(uint8_t(y), uint8_t(y >> 8), 0));
    ASSERT_TRUE(SaveBitmap32ToFile(pic, dir.file("v.png"), -1));
    TVideoEffectsManager clock;
    clock.FFrameDuration = 40000;
    TVertLineEffect v;
    EXPECT_EQ(v.FMasterAlpha, 90);
    v.FVideoEffectsManager = &clock;
    v.SetLineFile(dir.file("v.png"));
    const struct {
        int32_t speed;
        int64_t pts;
        int32_t row0, row9, row10;
    } cases[] = {
        {6, 4000000, 100, 109, 110},
        {10, 49 * 40000, 490, 499, 0}, // past the last row the band continues at the top
    };
    for (const auto &c : cases) {
        // The first row shown is the frame number times the speed, modulo the picture's height:
        // 4000000 / 40000 = 100 frames, times 6 is 600, and 600 - 500 = 100.
        v.FSpeedShift = c.speed;
        clock.FCurrentPTS = c.pts;
        TBitmap32 f(8, 22); // the band's own height: no stretching
        f.Clear(clBlack32);
        v.OnPaint32(f);
        auto row = [&](int32_t y) {
            return RedComponent(f.Pixel(3, y)) + 256 * GreenComponent(f.Pixel(3, y));
        };
        EXPECT_EQ(row(0), c.row0);
        EXPECT_EQ(row(9), c.row9);
        EXPECT_EQ(row(10), c.row10);
    }
    // A file that cannot be found must also drop the picture loaded before it, so the frame keeps
    // its colour, alpha included.
    v.SetLineFile(dir.file("missing.png"));
    TBitmap32 g(8, 22);
    g.Clear(Color32(1, 2, 3, 4));
    v.OnPaint32(g);
    EXPECT_EQ(g.Pixel(0, 0), Color32(1, 2, 3, 4));
}

TEST(MovingEffects, StoredForms)
{
    TProjectFile xml;
    TElementDocXML *root = xml.AddElementXML("Root", nullptr);
    // An element with no values in it: the effect is switched on and its settings take their
    // defaults.
    xml.AddElementXML("TShakeEffect", root);
    TElementDocXML *h = xml.AddElementXML("THorizLineEffect", root);
    // A decimal comma is read as a decimal point, while text that is no number, as in the next
    // value, gives the default of 100.
    xml.WriteString(h, "DeltaY", "0,25");
    xml.WriteString(h, "PrcLineHeight", "abc");
    // Of a stored Windows path only the part from Data onwards counts; it is joined to the current
    // program folder with forward slashes.
    xml.WriteString(h, "LineFile", "C:\\Prog\\Data\\EffTextures\\HLine\\Line2.png");
    TElementDocXML *d = xml.AddElementXML("TVillusEffect", root);
    xml.WriteString(d, "PathFiles", "C:\\Prog\\Data\\EffTextures\\Villus\\White\\");

    TShakeEffect s;
    s.LoadFromXML(xml, root);
    EXPECT_TRUE(s.Enabled);
    EXPECT_EQ(s.FShakeValX, 2);
    EXPECT_EQ(s.FShakeValY, 2);
    EXPECT_EQ(s.FSpeedShake, 1);

    THorizLineEffect l;
    l.LoadFromXML(xml, root);
    EXPECT_DOUBLE_EQ(l.FDeltaY, 0.25);
    EXPECT_DOUBLE_EQ(l.FPrcLineHeight, 100);
    EXPECT_EQ(l.LineFile(), ProgramFolder + "Data/EffTextures/HLine/Line2.png");

    TVillusEffect v;
    v.LoadFromXML(xml, root);
    EXPECT_EQ(v.PathFiles(), ProgramFolder + "Data/EffTextures/Villus/White/");

    // Both effects save under one parent and are found again there by their own element names.
    TElementDocXML *back = xml.AddElementXML("Back", nullptr);
    l.FSpeedShift = 7;
    l.SaveToXML(xml, back);
    v.SaveToXML(xml, back);
    THorizLineEffect l2;
    l2.LoadFromXML(xml, back);
    EXPECT_EQ(l2.FSpeedShift, 7);
    EXPECT_DOUBLE_EQ(l2.FDeltaY, 0.25);
    TVillusEffect v2;
    v2.LoadFromXML(xml, back);
    EXPECT_EQ(v2.PathFiles(), v.PathFiles());

    // A stored count of lines is taken up to the rows of the largest frame.
    for (const auto &[stored, lines] : {std::pair<int64_t, int32_t>{3, 3},
                                        {1000000, THorizLineEffect::MaxStoredLines},
                                        {int64_t(1) << 40, THorizLineEffect::MaxStoredLines}}) {
        TElementDocXML *many = xml.AddElementXML("Many", nullptr);
        // The value 1 << 40 has only zeros in its low 32 bits, so narrowing it before applying the
        // limit would give 0 lines instead of the maximum.
        xml.WriteInteger(xml.AddElementXML("THorizLineEffect", many), "CountLines", stored);
        THorizLineEffect l3;
        l3.LoadFromXML(xml, many);
        EXPECT_EQ(l3.FCountLines, lines) << stored;
        EXPECT_EQ(l3.Fy.size(), size_t(lines)) << stored;
    }
}
