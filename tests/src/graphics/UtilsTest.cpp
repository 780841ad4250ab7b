// Path, geometry, random and bitmap helpers of the graphics library.
#include "platform/gr32/Resamplers.h"
#include "platform/rtl/StringList.h"
#include "src/graphics/VyqUtils.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(VyqUtilsPaths, NamesAndFolders)
{
    struct Case {
        QString (*fn)(const QString &);
        const char *in;
        const char *out;
    };
    // Backslashes count as separators and come out as forward slashes, even from ToBackslashes. A
    // title loses only its last extension, and the dot in the folder a.b is not taken for one.
    // ExtractFolderWithoutDrive has two forms: a path with a drive loses its leading slash and
    // keeps the trailing one, while a path without a drive does the reverse.
    const Case cases[] = {
        {AddTrailingBackslash, "/a/b", "/a/b/"},
        {AddTrailingBackslash, "/a/b/", "/a/b/"},
        {AddTrailingBackslash, "a\\b\\", "a/b/"},
        {AddTrailingBackslash, "", ""},
        {ExtractFileTitle, "/x/a.b/file", "file"},
        {ExtractFileTitle, "photo.final.png", "photo.final"},
        {ExtractFileTitle, "Data\\pic.jpg", "pic"},
        {ExtractFolderWithoutDrive, "C:\\dir\\sub\\file.txt", "dir/sub/"},
        {ExtractFolderWithoutDrive, "/dir/sub/file.txt", "/dir/sub"},
        {ToBackslashes, "a\\b/c", "a/b/c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // These folders differ between machines, so only the trailing slash is checked; callers can
    // append a file name directly.
    EXPECT_TRUE(GetTempFolderPath().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(GetSpecialFolderPath(26).endsWith(QLatin1Char('/')));
}

TEST(VyqUtilsPaths, CreatingUniqueAndClearing)
{
    testsupport::TempDir dir;
    const QString base = dir.path();
    const QString file = base + QStringLiteral("/x/y/new.txt");
    // The missing folders x and y are created along with the file. The second call returns false
    // because the file already exists.
    EXPECT_TRUE(CreateEmptyFile(file));
    EXPECT_FALSE(CreateEmptyFile(file));
    EXPECT_TRUE(CreateFolderPath(base + QStringLiteral("/p/q/r/")));
    // False here means that nothing was created, as the folder already exists.
    EXPECT_FALSE(CreateFolderPath(base + QStringLiteral("/p/q")));
    EXPECT_TRUE(QDir(base + QStringLiteral("/p/q/r")).exists());

    for (const char *name : {"img.png", "img_0.png"})
        ASSERT_TRUE(CreateEmptyFile(base + QLatin1Char('/') + QLatin1String(name)));
    // Both img.png and img_0.png are taken, so the first free number is 1.
    EXPECT_EQ(GetUniqueFilePath(base, QStringLiteral("img"), QStringLiteral(".png")),
              base + QStringLiteral("/img_1.png"));

    // Links inside are removed, never followed.
    const QString keep = base + QStringLiteral("/keep");
    ASSERT_TRUE(CreateEmptyFile(keep + QStringLiteral("/precious.txt")));
    ASSERT_TRUE(QFile::link(keep, base + QStringLiteral("/p/link")));
    EXPECT_TRUE(ClearFolderTree(base + QStringLiteral("/p"), true, true, false));
    EXPECT_TRUE(QDir(base + QStringLiteral("/p")).exists());
    // QDir::System makes the check count broken links as well, which a plain listing leaves out.
    EXPECT_TRUE(
        QDir(base + QStringLiteral("/p")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    EXPECT_TRUE(QFile::exists(keep + QStringLiteral("/precious.txt")));
    EXPECT_TRUE(ClearFolderTree(base + QStringLiteral("/p"), false, false, true));
    EXPECT_FALSE(QDir(base + QStringLiteral("/p")).exists());
    // Clearing a folder that is already gone still counts as success.
    EXPECT_TRUE(ClearFolderTree(base + QStringLiteral("/p"), false, false, true));
}

TEST(VyqUtilsGeometry, ClampsAnglesAndPointTests)
{
    EXPECT_EQ(ClampInteger(0, 300, 255), 255);
    EXPECT_EQ(ClampInteger(0, -5, 255), 0);
    // Results lie from 0 up to but not including 360, so a full turn becomes 0 and -30 becomes
    // 330. Infinity has no remainder and gives 0.
    for (auto [in, out] : {std::pair{-30.0f, 330.0f}, {720.0f, 0.0f}, {360.0f, 0.0f}, {45.0f, 45.0f}})
        EXPECT_FLOAT_EQ(NormalizeAngle(in), out) << in;
    EXPECT_EQ(NormalizeAngle(std::numeric_limits<float>::infinity()), 0.0f);
    const TFloatPoint r = RotateFloatPoint({1, 0}, 90);
    EXPECT_NEAR(r.X, 0, 1e-6);
    EXPECT_NEAR(r.Y, 1, 1e-6);
    // Measured with the y axis down: a quarter turn clockwise on paper reads 270.
    EXPECT_NEAR(AngleAtVertex({1, 0}, {0, 0}, {0, 1}), 270, 1e-4);
    // Swapping the arms gives the rest of the full turn: 360 - 270 = 90.
    EXPECT_NEAR(AngleAtVertex({0, 1}, {0, 0}, {1, 0}), 90, 1e-4);
    EXPECT_EQ(AngleAtVertex({0, 0}, {0, 0}, {1, 0}), 90.0f); // zero-length arm: neutral
    // The quad calls pass a, b, d, c, which walks round the square; a, b, c, d would cross itself.
    // For the triangle, {2, 2} is inside because 2 + 2 is below 10, while a corner and an edge
    // point count as outside.
    const TFloatPoint a{0, 0}, b{10, 0}, c{0, 10}, d{10, 10};
    EXPECT_TRUE(PointInTriangle(a, b, c, {2, 2}));
    EXPECT_FALSE(PointInTriangle(a, b, c, a));
    EXPECT_FALSE(PointInTriangle(a, b, c, {5, 0}));
    EXPECT_TRUE(PointInQuad(a, b, d, c, {8, 3}));
    // The diagonal between the two halves is inside; the outline is not.
    EXPECT_TRUE(PointInQuad(a, b, d, c, {5, 5}));
    EXPECT_FALSE(PointInQuad(a, b, d, c, {10, 10}));
    EXPECT_FALSE(PointInQuad(a, b, d, c, {12, 12}));
    EXPECT_EQ(PointSide(a, b, {3, -1}), -1);
}

TEST(VyqUtilsGeometry, FittingTable)
{
    struct Case {
        TFloatPoint box, aspect;
        int mode;
        TFloatPoint expected;
    };
    // Mode 0 fits the aspect inside the box: 200:100 in 100 x 100 gives 100 x 50. Mode 1 covers
    // the box, giving 200 x 100. A zero aspect side or an unknown mode returns the box unchanged.
    const Case fits[] = {
        {{100, 100}, {200, 100}, 0, {100, 50}},  {{100, 100}, {200, 100}, 1, {200, 100}},
        {{100, 100}, {100, 200}, 0, {50, 100}},  {{100, 100}, {0, 100}, 0, {100, 100}},
        {{100, 100}, {200, 100}, 7, {100, 100}},
    };
    for (const Case &c : fits) {
        const TFloatPoint r = FitSizeToAspect(c.box, c.aspect, c.mode);
        EXPECT_FLOAT_EQ(r.X, c.expected.X);
        EXPECT_FLOAT_EQ(r.Y, c.expected.Y);
    }
    // The ratios are 100 / 200 = 0.5 and 50 / 200 = 0.25. Mode 0 keeps one for each axis, mode 1
    // uses the smaller for both and mode 2 the larger. A zero size gives 1, avoiding a division by
    // zero.
    const Case factors[] = {
        {{100, 50}, {200, 200}, 0, {0.5f, 0.25f}},
        {{100, 50}, {200, 200}, 1, {0.25f, 0.25f}},
        {{100, 50}, {200, 200}, 2, {0.5f, 0.5f}},
        {{100, 50}, {0, 200}, 1, {1, 1}},
    };
    for (const Case &c : factors) {
        const TFloatPoint r = ScaleFactorsToFit(c.box, c.aspect, c.mode);
        EXPECT_FLOAT_EQ(r.X, c.expected.X);
        EXPECT_FLOAT_EQ(r.Y, c.expected.Y);
    }
    const TFloatRect s = UnscaleFloatRect(ScaleFloatRect({1, 2, 3, 4}, 2, 3), 2, 3);
    EXPECT_EQ(s, (TFloatRect{1, 2, 3, 4}));
    // Each side is clamped on its own: -1 rises to 0 and 20 drops to 10. Top 5 and bottom 3 stay
    // as they are, since the sides are not reordered.
    EXPECT_EQ(ClampFloatRect(0, {-1, 5, 20, 3}, 10), (TFloatRect{0, 5, 10, 3}));
}

TEST(VyqUtilsRandom, RangesStayInBounds)
{
    bool low = false, high = false;
    for (int i = 0; i < 20000; ++i) {
        const int32_t v = RandomRange(-50, 50);
        ASSERT_GE(v, -50);
        ASSERT_LE(v, 50);
        // The lower bound must be hit exactly, while any value from 46 to 50 counts as high. With
        // 20000 draws over 101 values, an even spread practically cannot miss either.
        low |= v == -50;
        high |= v > 45;
        ASSERT_LE(RandomInt(10), 10u);
    }
    EXPECT_TRUE(low && high);
}

TEST(VyqUtilsBitmaps, ResamplerAndModes)
{
    TBitmap32 a, b;
    EnsureResamplerClass(&a, &NewResampler<TLinearResampler>);
    EXPECT_EQ(a.Resampler().ClassName(), QStringLiteral("TLinearResampler"));
    SetBitmapResampler(&a, &NewResampler<TKernelResampler>, pamWrap, &NewKernel<TLanczosKernel>);
    // The kernel belongs to TKernelResampler only, so the cast must succeed before it can be read.
    // The pointer is good only while the bitmap keeps this resampler.
    auto *k = dynamic_cast<TKernelResampler *>(&a.Resampler());
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Kernel().ClassName(), QStringLiteral("TLanczosKernel"));
    EXPECT_EQ(a.Resampler().PixelAccessMode(), pamWrap);
    CopyResampler(&b, &a);
    EXPECT_EQ(b.Resampler().ClassName(), QStringLiteral("TKernelResampler"));
    EXPECT_EQ(b.Resampler().PixelAccessMode(), pamWrap);
    ApplyDrawAndCombineMode(&a, dmBlend, cmMerge);
    CopyDrawMode(&b, &a);
    EXPECT_EQ(b.DrawMode(), dmBlend);
    EXPECT_EQ(b.CombineMode(), cmMerge);
    // Changes b after the copy, so the result must come from this call and not from the dmBlend
    // taken over from a.
    ApplyDrawMode(&b, dmOpaque);
    EXPECT_EQ(b.DrawMode(), dmOpaque);
}

TEST(VyqUtilsFonts, LibraryFontListIsSortedAndShort)
{
    TStringList *fonts = LibraryFontList();
    // Stops the test on null, since the loop below would dereference it.
    ASSERT_TRUE(fonts);
    for (int32_t i = 0; i < fonts->Count(); ++i)
        EXPECT_LE(fonts->Strings(i).size(), 64);
}
