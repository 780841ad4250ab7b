// Frame-size texts, names, folders and the two drawing helpers of the export windows.
#include "src/export/ExportUtils.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Types.h"
#include "tests/common/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(ExportUtils, FrameSizeTexts)
{
    struct TRow {
        QString Text;
        int32_t Width, Height;
    };
    // The defaults 11 and 22 occur in none of the texts, so a result shows which half fell back.
    // Each half does so alone: "abcx720" keeps the height 720 and takes only the width 11, while
    // "1280 720", with no accepted separator, takes both defaults.
    const TRow rows[] = {
        {QStringLiteral("1280x720"), 1280, 720},
        {QStringLiteral("1280-720"), 1280, 720},
        {QString::fromUtf8("1280х720"), 1280, 720}, // Cyrillic letter
        {QStringLiteral("1280*720"), 1280, 720},
        {QStringLiteral("abcx720"), 11, 720},
        {QStringLiteral("1280xabc"), 1280, 22},
        {QStringLiteral("1280 720"), 11, 22},
        {QString(), 11, 22},
    };
    for (const TRow &row : rows) {
        const auto [w, h] = ParseFrameSizeText(row.Text, 11, 22);
        EXPECT_EQ(w, row.Width) << row.Text.toStdString();
        EXPECT_EQ(h, row.Height) << row.Text.toStdString();
    }
    EXPECT_EQ(FrameSizeToText(1920, 1080), QStringLiteral("1920x1080"));
}

TEST(ExportUtils, NumbersTakeAPointWhateverTheLocale)
{
    // A default of -1 can't be mistaken for a number read from these texts.
    EXPECT_FLOAT_EQ(TextToSingleDef(QStringLiteral("2.5"), -1), 2.5f);
    EXPECT_FLOAT_EQ(TextToSingleDef(QStringLiteral("7"), -1), 7.0f);
    EXPECT_FLOAT_EQ(TextToSingleDef(QStringLiteral("abc"), -1), -1.0f);
    EXPECT_FLOAT_EQ(TextToSingleDef(QString(), 3), 3.0f);

    // FormatSettings is shared by the whole process, so it has to be put back for later tests. The
    // EXPECT macros don't leave the function, so a failed check still reaches the restoring line;
    // an ASSERT here would skip it.
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    EXPECT_FLOAT_EQ(TextToSingleDef(QStringLiteral("2.5"), -1), 2.5f);
    EXPECT_FLOAT_EQ(TextToSingleDef(QStringLiteral("2,5"), -1), 2.5f);
    FormatSettings = saved;
}

TEST(ExportUtils, SafeFileNames)
{
    struct TRow {
        QString Text, Safe;
    };
    // Unsafe characters are replaced one for one, never merged: é, tab and DEL give three
    // underscores, so é counts as one character and not as its two UTF-8 bytes. Cyrillic is
    // spelled out in Latin letters, sometimes several for one (Щ gives Shch), and the hard and
    // soft signs vanish, which is why "ЩЁЪЬэюя" becomes "ShchYoeyuya".
    const TRow rows[] = {
        {QStringLiteral("My video 1"), QStringLiteral("My_video_1")},
        {QStringLiteral("a'b\"c/d>e<f?g\\h:i*j|k{l}m[n]o;p%q^r&s(t)u+v=w~x`y!z@1#2$3,4"),
         QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p_q_r_s_t_u_v_w_x_y_z_1_2_3_4")},
        {QStringLiteral("keep-._09AZ"), QStringLiteral("keep-._09AZ")},
        {QString::fromUtf8("Жёлтый щенок"), QStringLiteral("Zhyoltyy_shchenok")},
        {QString::fromUtf8("ЩЁЪЬэюя"), QStringLiteral("ShchYoeyuya")},
        {QString::fromUtf8("café\t\x7f"), QStringLiteral("caf___")},
    };
    for (const TRow &row : rows)
        EXPECT_EQ(MakeSafeFileName(row.Text), row.Safe) << row.Text.toStdString();
}

TEST(ExportUtils, UniqueFolderNeverExists)
{
    testsupport::TempDir dir;
    const QString base = dir.path();
    EXPECT_EQ(MakeUniqueFolderPath(base, QStringLiteral("DVD_VIDEO"), QString()), base + "/DVD_VIDEO/");
    EXPECT_FALSE(QDir(base + "/DVD_VIDEO").exists()) << "nothing is created";

    // The function only proposes a path, so the test makes each folder itself before asking again;
    // otherwise the same name would come back. The base is given with and without a final slash,
    // and neither may lead to a doubled one.
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("DVD_VIDEO")));
    EXPECT_EQ(MakeUniqueFolderPath(base + "/", QStringLiteral("DVD_VIDEO"), QString()),
              base + "/DVD_VIDEO_1/");
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("DVD_VIDEO_1")));
    EXPECT_EQ(MakeUniqueFolderPath(base, QStringLiteral("DVD_VIDEO"), QString()), base + "/DVD_VIDEO_2/");

    // The number goes between name and extension, so "clip" with ".x" gives clip_1.x and not
    // clip.x_1.
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("clip.x")));
    EXPECT_EQ(MakeUniqueFolderPath(base, QStringLiteral("clip"), QStringLiteral(".x")), base + "/clip_1.x/");
}

// Nearness is the difference in pixel count, not in width or height: 1024x768 has 786432 pixels
// and 1280x720 has 921600, hence the 135168 below. In the tie at the end, 200x100 is 10000 pixels
// away from both entries.
TEST(ExportUtils, NearestSize)
{
    const QStringList sizes = {QStringLiteral("640x480"), QStringLiteral("1280x720"),
                               QStringLiteral("1920x1080")};
    struct TRow {
        const char *Text;
        int32_t Index;
    };
    const TRow rows[] = {
        {"1024x768", 1},  // 135168 from 1280x720, 479232 from 640x480
        {"1920x1080", 2}, // exact
        {"10x10", 0},     // below all
        {"nonsense", 0},  // read as 640x480
        {"4000x3000", 2}, // above all
    };
    for (const TRow &row : rows)
        EXPECT_EQ(FindNearestSizeIndex(sizes, QLatin1String(row.Text)), row.Index) << row.Text;
    // An empty list has no nearest entry, so a caller must check for -1 before using the result as
    // an index.
    EXPECT_EQ(FindNearestSizeIndex({}, QStringLiteral("640x480")), -1);
    // A tie keeps the earlier entry.
    EXPECT_EQ(FindNearestSizeIndex({QStringLiteral("100x100"), QStringLiteral("300x100")},
                                   QStringLiteral("200x100")),
              0);
}

// The first text is looked for inside the second. An empty text on either side gives false, unlike
// QString::contains, which finds an empty string in any text.
TEST(ExportUtils, ContainsTextNoCase)
{
    EXPECT_TRUE(ContainsTextNoCase(QStringLiteral("usersite"), QStringLiteral("web,UserSite")));
    EXPECT_FALSE(ContainsTextNoCase(QStringLiteral("usersite"), QStringLiteral("web")));
    EXPECT_FALSE(ContainsTextNoCase(QString(), QStringLiteral("web")));
    EXPECT_FALSE(ContainsTextNoCase(QStringLiteral("web"), QString()));
}

TEST(ExportUtils, SystemFoldersEndWithASlash)
{
    QString path;
    ASSERT_TRUE(GetSystemFolderPath(TSystemFolder::Home, path));
    // cleanPath drops a final slash the home path may have, so the expected text ends with just
    // one.
    EXPECT_EQ(path, QDir::cleanPath(QDir::homePath()) + "/");
    QString videos;
    // A machine may have no videos folder, so a false result is accepted here; when the call
    // succeeds, the folder must exist.
    if (GetSystemFolderPath(TSystemFolder::Videos, videos)) {
        EXPECT_TRUE(videos.endsWith('/'));
        EXPECT_TRUE(QDir(videos).exists());
    }
}

TEST(ExportUtils, PictureAlignedOnCanvas)
{
    struct TRow {
        int32_t Horz, Vert;
        TPoint TopLeft; // inside the rectangle at (10, 20), 100 by 50, for a 10 by 6 picture
    };
    // Horz 0 is left, 1 right, 2 centred; Vert 0 is top, 1 bottom, 2 centred. The sides keep a gap
    // of 2 pixels, top and bottom none: right is 110 - 10 - 2 = 98, bottom is 70 - 6 = 64, and the
    // centre is 10 + (100 - 10) / 2 = 55 across and 20 + (50 - 6) / 2 = 42 down.
    const TRow rows[] = {
        {0, 0, {12, 20}}, {1, 0, {98, 20}}, {2, 0, {55, 20}},
        {0, 1, {12, 64}}, {0, 2, {12, 42}}, {2, 2, {55, 42}},
    };
    TBitmap32 picture(10, 6);
    picture.Clear(0xFFFF0000);
    for (const TRow &row : rows) {
        TBitmap32 target(200, 100);
        target.Clear(0xFFFFFFFF);
        DrawBitmap32OnCanvas(target.Canvas(), Rect(10, 20, 110, 70), &picture, row.Horz, row.Vert);
        const int32_t x = row.TopLeft.X, y = row.TopLeft.Y;
        // Red at two opposite corners fixes the place of the 10 by 6 picture, and white just
        // beyond its left and right sides shows that it wasn't widened.
        EXPECT_EQ(target.Pixel(x, y), 0xFFFF0000u) << row.Horz << "," << row.Vert;
        EXPECT_EQ(target.Pixel(x + 9, y + 5), 0xFFFF0000u) << row.Horz << "," << row.Vert;
        EXPECT_EQ(target.Pixel(x - 1, y), 0xFFFFFFFFu) << row.Horz << "," << row.Vert;
        EXPECT_EQ(target.Pixel(x + 10, y + 5), 0xFFFFFFFFu) << row.Horz << "," << row.Vert;
    }

    // A blending picture is blended over the canvas; an opaque one replaces it, alpha or not.
    TBitmap32 half(4, 4);
    // Black at alpha 128: over white, blending leaves 255 - 128 = 127 in each colour channel, and
    // the tolerance of 2 allows for rounding.
    half.Clear(0x80000000);
    for (const TDrawMode mode : {dmBlend, dmOpaque}) {
        half.SetDrawMode(mode);
        TBitmap32 target(20, 20);
        target.Clear(0xFFFFFFFF);
        DrawBitmap32OnCanvas(target.Canvas(), Rect(0, 0, 20, 20), &half, 2, 2);
        // The 4 by 4 picture is centred at (20 - 4) / 2 = 8 and covers pixels 8 to 11, so (10, 10)
        // lies inside it.
        const TColor32 c = target.Pixel(10, 10);
        if (mode == dmBlend)
            EXPECT_NEAR(int(c & 0xFF), 127, 2);
        else
            EXPECT_EQ(c, 0xFF000000u);
    }
    // A null picture is allowed and leaves the canvas as it was.
    TBitmap32 target(8, 8);
    target.Clear(0xFFFFFFFF);
    DrawBitmap32OnCanvas(target.Canvas(), Rect(0, 0, 8, 8), nullptr, 0, 0);
    EXPECT_EQ(target.Pixel(4, 4), 0xFFFFFFFFu);
}

TEST(ExportUtils, NineSliceKeepsCornersAndStretchesEdges)
{
    // A 9 by 9 source: 3-pixel corners of their own colour, edges and centre of others.
    TBitmap32 source(9, 9);
    // Zones number the thirds of the source 0 to 2 along each axis, and each of the nine cells
    // gets its own grey, so a pixel from the wrong cell shows. The centre cell (1, 1) is 5 *
    // 0x101010, which is 0xFF505050.
    auto zone = [](int32_t v) { return v < 3 ? 0 : v < 6 ? 1 : 2; };
    auto colour = [](int zx, int zy) {
        return TColor32(0xFF000000u | uint32_t(zy * 3 + zx + 1) * 0x101010u);
    };
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x)
            source.SetPixel(x, y, colour(zone(x), zone(y)));

    TBitmap32 target(30, 20);
    target.Clear(0);
    EXPECT_TRUE(DrawNineSlice(source, target, 3, 6, 3, 6));
    // Target lines: columns 0, 3, 27 (30 + 6 - 9), 30; rows 0, 3, 17, 20.
    const int32_t xs[] = {0, 2, 3, 26, 27, 29};
    // The samples sit on both sides of each dividing line: 2 is the last pixel of the near corner,
    // 3 the first of the stretched part, 16 the last of it and 17 the first of the far corner.
    const int32_t ys[] = {0, 2, 3, 16, 17, 19};
    auto targetZone = [](int32_t v, int32_t far) { return v < 3 ? 0 : v < far ? 1 : 2; };
    for (int32_t y : ys)
        for (int32_t x : xs)
            EXPECT_EQ(target.Pixel(x, y), colour(targetZone(x, 27), targetZone(y, 17))) << x << "," << y;

    // With a margin the right and bottom borders are one pixel wider: the last four columns and
    // rows of the source are copied one to one.
    TBitmap32 margin(30, 20);
    margin.Clear(0);
    EXPECT_TRUE(DrawNineSliceMargin(source, margin, 3));
    // The copied strip starts at 30 - 4 = 26 across and 20 - 4 = 16 down. At i = 0 it shows source
    // pixel 5, still the colour of the middle zone; the corner's own colour starts at i = 1.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(margin.Pixel(26 + i, 0), source.Pixel(5 + i, 0)) << i;
        EXPECT_EQ(margin.Pixel(0, 16 + i), source.Pixel(0, 5 + i)) << i;
    }
    EXPECT_EQ(margin.Pixel(2, 2), source.Pixel(2, 2));
}
