// Gradients: the colour table, every style's pattern against the stops at sample points, angle,
// stops editing, undo, XML stops text and linked gradient files.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqDataManager.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqXml.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{
constexpr TColor32 kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// Both stops are opaque, so the colour at any table position is a plain grey that Grey() can
// predict; the returned pointer owns the gradient.
TVyqPtr<TVyqGradient> BlackToWhite(TVyqGradientStyle style = gsLinearH)
{
    auto g = VyqMake<TVyqGradient>();
    g->SetColors({kBlack, kWhite});
    g->SetStyle(style);
    return g;
}

// Table entry i of black to white with shift 1: each channel 255 x i / 256, truncated.
TColor32 Grey(int32_t i)
{
    // At i = 128 the factor is 0.5 and 127.5 truncates to 127; at i = 255 the product is about
    // 254.004, so the last entry is 254 and not pure white. The expected value has to truncate as
    // the table does, since rounding would turn 127.5 into 128 and fail the exact comparisons.
    const float f = float(i) * (1.0f / 256);
    const uint8_t v = uint8_t(int32_t(255.0f * f));
    return Color32(v, v, v, 255);
}

// Distance from the centre of a radial pattern as a table index, truncated and held to 254. The
// largest offsets used below, 180 and 180, give 254.56 and so land on 254 as well.
int32_t D(int32_t a, int32_t b)
{
    // The squares are taken in double, so the root is accurate enough for its truncated value to
    // serve as an exact index.
    return std::min(int32_t(std::sqrt(double(a) * a + double(b) * b)), 254);
}
} // namespace

TEST(VyqGradient, EveryStyleMatchesItsStopsAtSamplePoints)
{
    using Index = std::function<int32_t(int32_t, int32_t)>;
    // Each row gives a style, the size of its pattern and a formula from pixel to table index.
    // Even sizes have two middle columns or rows: in gsRadialC x = 180 and x = 181 both give
    // offset 0, because the smaller of x and 361 - x is 180 for both.
    const struct {
        TVyqGradientStyle style;
        int32_t w, h;
        Index index;
    } styles[] = {
        {gsRadialC, 362, 362,
         [](int32_t x, int32_t y) { return D(180 - std::min(x, 361 - x), 180 - std::min(y, 361 - y)); }},
        {gsRadialT, 362, 181, [](int32_t x, int32_t y) { return D(180 - std::min(x, 361 - x), y); }},
        {gsRadialB, 362, 181, [](int32_t x, int32_t y) { return D(180 - std::min(x, 361 - x), 180 - y); }},
        {gsRadialL, 181, 362, [](int32_t x, int32_t y) { return D(x, 180 - std::min(y, 361 - y)); }},
        {gsRadialR, 181, 362, [](int32_t x, int32_t y) { return D(180 - x, 180 - std::min(y, 361 - y)); }},
        {gsRadialTL, 181, 181, [](int32_t x, int32_t y) { return D(x, y); }},
        {gsRadialTR, 181, 181, [](int32_t x, int32_t y) { return D(180 - x, y); }},
        {gsRadialBL, 181, 181, [](int32_t x, int32_t y) { return D(x, 180 - y); }},
        {gsRadialBR, 181, 181, [](int32_t x, int32_t y) { return D(180 - x, 180 - y); }},
        {gsLinearH, 256, 1, [](int32_t x, int32_t) { return x; }},
        {gsLinearV, 1, 256, [](int32_t, int32_t y) { return y; }},
        {gsReflectedH, 1, 512, [](int32_t, int32_t y) { return y < 256 ? 255 - y : y - 256; }},
        {gsReflectedV, 512, 1, [](int32_t x, int32_t) { return x < 256 ? 255 - x : x - 256; }},
        {gsDiagonalLF, 128, 129, [](int32_t x, int32_t y) { return x + y; }},
        {gsDiagonalLB, 128, 129, [](int32_t x, int32_t y) { return y - x + 127; }},
        {gsDiagonalRF, 256, 256,
         [](int32_t x, int32_t y) { return x + y < 255 ? 255 - x - y : x + y - 255; }},
        {gsDiagonalRB, 256, 256, [](int32_t x, int32_t y) { return std::abs(x - y); }},
        {gsArrowL, 129, 256, [](int32_t x, int32_t y) { return y < 128 ? 255 - x - y : y - x; }},
        {gsArrowR, 129, 256, [](int32_t x, int32_t y) { return y < 128 ? x - y + 127 : x + y - 128; }},
        {gsArrowU, 256, 129, [](int32_t x, int32_t y) { return x < 128 ? 255 - x - y : x - y; }},
        {gsArrowD, 256, 129, [](int32_t x, int32_t y) { return x < 128 ? y - x + 127 : x + y - 128; }},
        {gsDiamond, 256, 256,
         [](int32_t x, int32_t y) {
             // The quadrants meet at entry 1 around the middle and rise to 255 in the corners. In
             // the upper half (127, 127) gives 255 - 127 - 127 = 1 and (128, 127) gives 1, while
             // (0, 0) and (255, 0) give 255.
             if (y < 128)
                 return x < 128 ? 255 - x - y : x - y;
             // The lower half mirrors this: (127, 128) and (128, 128) give 1, and (0, 255) and
             // (255, 255) give 255.
             return x < 128 ? y - x : x + y - 255;
         }},
        {gsButterfly, 256, 256,
         [](int32_t x, int32_t y) {
             // Here the light parts lie at the middle of the top and bottom edges and the dark
             // ones at the left and right. (127, 0) and (128, 0) give 255, (0, 127) and (255, 127)
             // give 1, and the centre (127, 127) gives 128.
             if (y < 128)
                 return x < 128 ? x - y + 128 : 383 - x - y;
             // In the lower half (0, 128) gives 0, the darkest entry, and (128, 255) gives 255;
             // the two formulas switch at column 128 like those above.
             return x < 128 ? x + y - 128 : y - x + 128;
         }},
    };
    for (const auto &s : styles) {
        auto g = BlackToWhite(s.style);
        // A buffer of the pattern's own size shows the pattern pixel for pixel.
        TBitmap32 b(s.w, s.h);
        g->Draw(&b);
        // Samples cover both ends, the interior and the columns 127 and 128, where many formulas
        // change branch. The remainder keeps them inside narrow patterns: for a width of 1 both
        // become 0, and the repeated samples do no harm.
        const int32_t xs[] = {0, s.w / 3, s.w / 2, s.w - 1, 127 % s.w, 128 % s.w};
        const int32_t ys[] = {0, s.h / 4, s.h / 2, s.h - 1, 127 % s.h, 128 % s.h};
        for (const int32_t x : xs)
            for (const int32_t y : ys)
                ASSERT_EQ(b.Pixel(x, y), Grey(s.index(x, y)))
                    << "style " << int(s.style) << " at " << x << "," << y;
    }
}

TEST(VyqGradient, FewerThanTwoStopsDrawNothing)
{
    // The first Draw runs with no stop at all, the second with a single one. The pixel is checked
    // once after both, so a draw in either case would show.
    auto g = VyqMake<TVyqGradient>();
    TBitmap32 b(10, 10);
    b.Clear(0xFF123456);
    g->Draw(&b);
    g->AddColor(255, 0, 0);
    g->Draw(&b);
    EXPECT_EQ(b.Pixel(5, 5), 0xFF123456u);
    // With enough stops but a buffer of no size, Draw must return without giving the buffer a
    // size.
    TBitmap32 empty;
    BlackToWhite()->Draw(&empty);
    EXPECT_TRUE(empty.Empty());
}

TEST(VyqGradient, TableFollowsShiftAndReverse)
{
    // Stretched over a wider buffer every row is the same, black to almost white.
    auto g = BlackToWhite();
    // The width equals the 256 columns of the horizontal pattern, so column x shows table entry x,
    // while the eight rows repeat the one pattern row.
    TBitmap32 b(256, 8);
    g->Draw(&b);
    EXPECT_EQ(b.Pixel(0, 0), kBlack);
    EXPECT_EQ(b.Pixel(255, 7), Grey(255));
    EXPECT_EQ(b.Pixel(100, 3), b.Pixel(100, 6));

    // A shift of 2 reaches the second stop halfway: column 128 stands at 128 x 2 / 256 = 1 and is
    // white, and the columns after it stay white. Column 127 stands at 254 / 256, just short of
    // it.
    g->SetShift(2);
    g->Draw(&b);
    EXPECT_EQ(b.Pixel(128, 0), kWhite);
    EXPECT_EQ(b.Pixel(255, 0), kWhite);
    EXPECT_NE(b.Pixel(127, 0), kWhite);
    // With a shift of 0 the position never leaves the first stop, so even column 200 is black.
    g->SetShift(0);
    g->Draw(&b);
    EXPECT_EQ(b.Pixel(200, 0), kBlack);

    // Reverse (A, B, C) draws as (C, B, A).
    auto abc = VyqMake<TVyqGradient>();
    abc->SetColors({0xFFFF0000, 0xFF00FF00, 0xFF0000FF});
    abc->SetReverse(true);
    auto cba = VyqMake<TVyqGradient>();
    cba->SetColors({0xFF0000FF, 0xFF00FF00, 0xFFFF0000});
    TBitmap32 r1(256, 1), r2(256, 1);
    abc->Draw(&r1);
    cba->Draw(&r2);
    // Steps of 15 end exactly on 255 (17 x 15), so both end columns are compared along with the
    // middle.
    for (int32_t x = 0; x < 256; x += 15)
        EXPECT_EQ(r1.Pixel(x, 0), r2.Pixel(x, 0));
}

TEST(VyqGradient, ReflectedAndTurnedPatternsOnLargerBuffers)
{
    auto g = BlackToWhite(gsReflectedH);
    // The pattern is 512 rows high and the buffer twice that, so row 512 falls on pattern row 256,
    // the dark middle with index 0. The outer rows are only bounded, since a stretched pattern
    // need not hit the end entries exactly.
    TBitmap32 b(40, 1024);
    g->Draw(&b);
    EXPECT_EQ(b.Pixel(20, 512), kBlack);
    EXPECT_GE(RedComponent(b.Pixel(20, 0)), 250);
    EXPECT_GE(RedComponent(b.Pixel(20, 1023)), 250);

    // A quarter turn counter-clockwise takes the horizontal gradient's start to the bottom.
    auto turned = BlackToWhite(gsLinearH);
    turned->SetAngle(90);
    TBitmap32 t(64, 64);
    turned->Draw(&t);
    // The limits leave room for the resampling of a turned pattern; what counts is dark at the
    // bottom and light at the top.
    EXPECT_LE(RedComponent(t.Pixel(32, 63)), 8);
    EXPECT_GE(RedComponent(t.Pixel(32, 0)), 245);
    // Columns 5 and 58 lie equally far from the two sides, so a near equal value shows that the
    // gradient no longer varies along x.
    EXPECT_NEAR(RedComponent(t.Pixel(5, 40)), RedComponent(t.Pixel(58, 40)), 2);
    // Going down, each row may be at most one level lighter than the row above, which allows
    // rounding noise but no band running the wrong way.
    for (int32_t y = 1; y < 64; ++y)
        EXPECT_LE(RedComponent(t.Pixel(32, y)), RedComponent(t.Pixel(32, y - 1)) + 1);
}

TEST(VyqGradient, EditingStopsAndResetting)
{
    // The ids show how out of range values are treated: 10 lies past the end and removes the last
    // stop, -1 removes the first, and 1 removes the stop at that index.
    const struct {
        int32_t id;
        TArrayOfColor32 left;
    } removals[] = {{10, {1, 2}}, {-1, {2, 3}}, {1, {1, 3}}};
    for (const auto &r : removals) {
        auto g = VyqMake<TVyqGradient>();
        g->SetColors({1, 2, 3});
        g->RemoveColor(r.id);
        EXPECT_EQ(g->Colors(), r.left) << r.id;
    }
    auto g = VyqMake<TVyqGradient>();
    // Removal from an empty gradient is harmless, and the next stop still gets index 0.
    g->RemoveColor(0);
    // AddColor returns the index of the new stop. Without arguments it appends the value 0, fully
    // transparent; the form with three channels sets alpha to 255, hence 0xFF010203.
    EXPECT_EQ(g->AddColor(), 0);
    EXPECT_EQ(g->AddColor(1, 2, 3), 1);
    EXPECT_EQ(g->Colors(), (TArrayOfColor32{0, 0xFF010203}));

    TVyqHistory history;
    g->History = &history;
    history.SetEnable(true);
    g->SetStyle(gsDiamond);
    g->SetAngle(30);
    g->SetReverse(true);
    // The three setters above file notes of their own, so the count is taken here and only the
    // difference made by Empty is checked.
    const int32_t before = history.Count();
    // Resetting stops, style, angle and reverse must end up in a single note; otherwise one Undo
    // would bring back only part of the gradient.
    g->Empty();
    ASSERT_EQ(history.Count(), before + 1);
    EXPECT_TRUE(g->Colors().empty());
    EXPECT_EQ(g->Style(), gsLinearH);
    EXPECT_EQ(g->Angle(), 0.0f);
    history.Undo();
    EXPECT_EQ(g->Colors(), (TArrayOfColor32{0, 0xFF010203}));
    EXPECT_EQ(g->Style(), gsDiamond);
    EXPECT_TRUE(g->Reverse());
    history.Redo();
    EXPECT_TRUE(g->Colors().empty());
    // The history was declared after the gradient and is destroyed first, so the gradient has to
    // let go of it before the scope ends.
    g->History = nullptr;
}

TEST(VyqGradient, StopsAreTheElementText)
{
    auto g = VyqMake<TVyqGradient>();
    g->SetColors({0xFF112233, 0x80FFFFFF});
    g->SetStyle(gsArrowD);
    QString xml;
    ASSERT_TRUE(g->SaveToString(xml));
    // Every stop is written as a dollar sign, eight hex digits with alpha first, and a semicolon,
    // the last stop included. Shift keeps its default and therefore gets no attribute.
    EXPECT_TRUE(xml.contains(QStringLiteral(">$FF112233;$80FFFFFF;<"))) << qPrintable(xml);
    EXPECT_FALSE(xml.contains(QStringLiteral("Shift=")));

    QString cut = xml;
    // The closing semicolon is removed to show that the reader also accepts a last stop that
    // simply ends with the text.
    cut.replace(QStringLiteral("$80FFFFFF;<"), QStringLiteral("$80FFFFFF<"));
    auto back = VyqMake<TVyqGradient>();
    ASSERT_TRUE(back->LoadFromString(cut));
    EXPECT_EQ(back->Colors(), (TArrayOfColor32{0xFF112233, 0x80FFFFFF}));
    EXPECT_EQ(back->Style(), gsArrowD);

    // A style no document can hold falls back to the default one.
    QString odd = xml;
    // gsArrowD is stored as the number 20. If the enumeration were reordered the replacement would
    // find nothing, the valid style would load and the check below would fail. The target still
    // holds gsArrowD from the previous load, so the default can only come from this one.
    odd.replace(QStringLiteral("Style=\"20\""), QStringLiteral("Style=\"99\""));
    ASSERT_TRUE(back->LoadFromString(odd));
    EXPECT_EQ(back->Style(), gsLinearH);
}

TEST(VyqGradient, LinkedFilesReplaceTheData)
{
    TempDir dir;
    auto source = VyqMake<TVyqGradient>();
    source->SetColors({0xFF0000FF, 0xFFFF0000});
    source->SetStyle(gsDiamond);
    const QString file = dir.file("blue-red.grd");
    ASSERT_TRUE(source->Save(file, nullptr));

    TVyqHistory history;
    auto g = BlackToWhite();
    g->History = &history;
    history.SetEnable(true);
    // Naming the file loads its stops and style at once, and the whole switch counts as one note
    // in the history.
    g->SetFileName(file);
    EXPECT_EQ(g->FileName(), file);
    EXPECT_EQ(g->Colors(), source->Colors());
    EXPECT_EQ(g->Style(), gsDiamond);
    ASSERT_EQ(history.Count(), 1);

    // A missing file resets the data and keeps the name.
    g->SetFileName(dir.file("missing.grd"));
    EXPECT_TRUE(g->Colors().empty());
    EXPECT_EQ(g->FileName(), dir.file("missing.grd"));
    // A name without a title is no link.
    g->SetFileName(dir.path() + "/");
    EXPECT_EQ(g->FileName(), QString());
    g->History = nullptr;
}

TEST(VyqGradient, PackedSavesStoreResourcesByNameAndOtherFilesOnce)
{
    TempDir dir;
    TVyqManagerFolder *folders = FolderManager();
    const QString base = dir.file("Data/");
    QDir().mkpath(base + "Gradients");
    QDir().mkpath(dir.file("elsewhere"));
    // The folder list is shared by the whole process. While base is in it, files below it count as
    // resources and are stored relative to it.
    folders->mFolderBase->Add(base);

    auto source = BlackToWhite();
    const QString own = base + "Gradients/soft.grd", foreign = dir.file("elsewhere/mine.grd");
    ASSERT_TRUE(source->Save(own, nullptr));
    ASSERT_TRUE(source->Save(foreign, nullptr));

    auto pack = VyqMake<TVyqPacked>();
    auto a = VyqMake<TVyqGradient>();
    a->SetFileName(own);
    TVyqXml doc;
    ASSERT_TRUE(a->Save(&doc, pack.get()));
    EXPECT_TRUE(doc.SaveToString().contains(QStringLiteral("FileName=\"Gradients/soft.grd\"")))
        << qPrintable(doc.SaveToString());
    // A resource is found again by its relative name, so nothing is added to the container.
    EXPECT_EQ(pack->Count(), 0);

    auto b = VyqMake<TVyqGradient>();
    auto c = VyqMake<TVyqGradient>();
    // Both gradients link the same outside file, and the pack must recognise it on the second save
    // instead of storing it twice.
    b->SetFileName(foreign);
    c->SetFileName(foreign);
    TVyqXml d1, d2;
    ASSERT_TRUE(b->Save(&d1, pack.get()));
    ASSERT_TRUE(c->Save(&d2, pack.get()));
    EXPECT_EQ(pack->Count(), 1);
    EXPECT_TRUE(d1.SaveToString().contains(QStringLiteral(".grd\"")));
    // The document keeps the extension but not the folder, which need not exist where the
    // container is opened.
    EXPECT_FALSE(d1.SaveToString().contains(QStringLiteral("elsewhere")));

    // The temporary folder disappears with this test, so its entry is taken out of the shared list
    // for the tests that follow.
    folders->mFolderBase->Delete(folders->mFolderBase->IndexOf(base));
}
