/*
 * Runs TImageEnIO on pictures generated into a temporary folder and checks pixels, Params() and
 * the kind of failure. Params() works in both directions: hints and options set before a call
 * steer it, and size, type and resolution are read back afterwards. OnProgress is used to look at
 * the bitmap in the middle of a load. TBitmap32 is tried on some of the same files, since it
 * raises where TImageEnIO returns false.
 */
#include "platform/imageio/ImageEnIO.h"
#include "Fixtures.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "tests/common/LargePng.h"
#include "tests/common/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

using testsupport::TempDir;

namespace
{

// Compares channel by channel, because JPEG coding shifts colours a little. The default of 40 is
// far below the 255 by which the test colours differ in at least one channel, so one quadrant
// can't pass for another.
bool Near(TRGB c, TRGB want, int tol = 40)
{
    return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

// The quadrants are red top left, green top right, blue bottom left and white bottom right, so the
// two top corners are enough to tell the eight orientations apart.
constexpr TRGB Red = CreateRGB(255, 0, 0), Green = CreateRGB(0, 255, 0), Blue = CreateRGB(0, 0, 255),
               White = CreateRGB(255, 255, 255);

} // namespace

// --- EXIF orientation ---

struct OrientationCase {
    int Orientation;
    int Width, Height;      // delivered size when the orientation is applied
    TRGB TopLeft, TopRight; // colours of the delivered picture's top corners
};

class ExifOrientation : public ::testing::TestWithParam<OrientationCase>
{
};

TEST_P(ExifOrientation, IsReadAndAppliedOnlyWhenAsked)
{
    const OrientationCase c = GetParam();
    TempDir dir;
    const QString file = dir.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(fixtures::WriteBytes(
        file, fixtures::JpegWithOrientation(fixtures::Quadrants(64, 32), c.Orientation)));

    TImageEnIO plain;
    ASSERT_TRUE(plain.LoadFromFile(file));
    EXPECT_EQ(plain.Params().EXIF_Orientation, c.Orientation);
    const TIEBitmap &raw = *plain.IEBitmap();
    ASSERT_EQ(raw.Width(), 64);
    ASSERT_EQ(raw.Height(), 32);
    EXPECT_TRUE(Near(raw.Pixels(4, 4), Red));

    TImageEnIO io;
    io.Params().EnableAdjustOrientation = true;
    ASSERT_TRUE(io.LoadFromFile(file));
    const TIEBitmap &b = *io.IEBitmap();
    ASSERT_EQ(b.Width(), c.Width);
    ASSERT_EQ(b.Height(), c.Height);
    EXPECT_EQ(io.Params().Width, c.Width);
    // The stored size is kept beside the delivered one: orientations 5 to 8 give Width 32 while
    // OriginalWidth stays 64.
    EXPECT_EQ(io.Params().OriginalWidth, 64);
    EXPECT_TRUE(Near(b.Pixels(4, 4), c.TopLeft));
    EXPECT_TRUE(Near(b.Pixels(b.Width() - 5, 4), c.TopRight));

    // The header read reports the tag too, without pixels.
    TImageEnIO header;
    ASSERT_TRUE(header.ParamsFromFile(file));
    EXPECT_EQ(header.Params().EXIF_Orientation, c.Orientation);
    EXPECT_EQ(header.Params().Width, 64);
    EXPECT_TRUE(header.IEBitmap()->IsEmpty());
}

// Orientation 6 as an example: the stored picture is turned a quarter clockwise, so 64 x 32
// becomes 32 x 64, the blue bottom left corner comes to the top left and the red top left one to
// the top right.
INSTANTIATE_TEST_SUITE_P(
    AllEight, ExifOrientation,
    ::testing::Values(OrientationCase{1, 64, 32, Red, Green}, OrientationCase{2, 64, 32, Green, Red},
                      OrientationCase{3, 64, 32, White, Blue}, OrientationCase{4, 64, 32, Blue, White},
                      OrientationCase{5, 32, 64, Red, Blue}, OrientationCase{6, 32, 64, Blue, Red},
                      OrientationCase{7, 32, 64, White, Green}, OrientationCase{8, 32, 64, Green, White}));

TEST(ImageEnIO, JpegWithoutExifReportsOrientationZero)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("plain.jpg"));
    ASSERT_TRUE(fixtures::WriteBytes(file, fixtures::Encode(fixtures::Quadrants(16, 16), "jpeg", 90)));
    TImageEnIO io;
    io.Params().EnableAdjustOrientation = true;
    ASSERT_TRUE(io.LoadFromFile(file));
    EXPECT_EQ(io.Params().EXIF_Orientation, 0);
    EXPECT_TRUE(Near(io.IEBitmap()->Pixels(1, 1), Red));
}

// --- Formats ---

TEST(ImageEnIO, FormatComesFromTheContentWhenTheExtensionLies)
{
    TempDir dir;
    // ARGB32 keeps colour unmultiplied by alpha, so 10, 200, 30 at alpha 128 can be compared
    // exactly after the lossless PNG; a premultiplied format would round them.
    QImage rgba(8, 6, QImage::Format_ARGB32);
    rgba.fill(qRgba(10, 200, 30, 128));
    const QString pngAsJpg = dir.file(QStringLiteral("really-png.jpg"));
    const QString jpgAsPng = dir.file(QStringLiteral("really-jpeg.png"));
    const QString bmpAsGif = dir.file(QStringLiteral("really-bmp.gif"));
    const QString gifAsNoExt = dir.file(QStringLiteral("really-gif"));
    ASSERT_TRUE(fixtures::WriteBytes(pngAsJpg, fixtures::Encode(rgba, "png")));
    ASSERT_TRUE(fixtures::WriteBytes(jpgAsPng, fixtures::Encode(fixtures::Quadrants(8, 6), "jpeg", 90)));
    ASSERT_TRUE(fixtures::WriteBytes(bmpAsGif, fixtures::Encode(fixtures::Quadrants(8, 6), "bmp")));
    ASSERT_TRUE(fixtures::WriteBytes(gifAsNoExt,
                                     fixtures::MakeGif(8, 6, {{0, 0, 8, 6, std::vector<uint8_t>(48, 1)}})));

    const struct {
        QString File;
        TIOFileType Type;
    } cases[] = {{pngAsJpg, ioPNG}, {jpgAsPng, ioJPEG}, {bmpAsGif, ioBMP}, {gifAsNoExt, ioGIF}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        TImageEnIO io;
        ASSERT_TRUE(io.LoadFromFile(c.File, true));
        EXPECT_EQ(io.Params().FileType, c.Type);
        EXPECT_EQ(io.Params().FileTypeStr, IOFileTypeName(c.Type));
        EXPECT_EQ(io.IEBitmap()->Width(), 8);
        EXPECT_EQ(io.IEBitmap()->Height(), 6);
    }
    TImageEnIO png;
    // Here the second argument is left out, and the PNG under a .jpg name is still read as PNG: a
    // JPEG decode could not give this alpha channel.
    ASSERT_TRUE(png.LoadFromFile(pngAsJpg));
    ASSERT_TRUE(png.IEBitmap()->HasAlphaChannel());
    EXPECT_EQ(png.IEBitmap()->Alpha(3, 3), 128);
    EXPECT_EQ(png.IEBitmap()->Pixels(3, 3), CreateRGB(10, 200, 30));
}

// Uncompressed 24-bit TGA, rows from the top (Qt has no TGA writer).
QByteArray Tga(const QImage &img)
{
    QByteArray t(18, '\0');
    t[2] = 2;
    t[12] = char(img.width() & 0xFF);
    t[13] = char(img.width() >> 8);
    t[14] = char(img.height() & 0xFF);
    t[15] = char(img.height() >> 8);
    t[16] = 24;
    // This bit says that the first row is the top one. Without it readers take the rows from the
    // bottom and the quadrants come out upside down.
    t[17] = 0x20;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            t += char(qBlue(c));
            t += char(qGreen(c));
            t += char(qRed(c));
        }
    // The footer is two empty offsets of four bytes and an 18-byte signature. The length is given
    // so that the literal's closing zero, a part of the signature, is included: 17 characters plus
    // the zero.
    return t + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
}

TEST(ImageEnIO, ReadsTheOtherPluginFormats)
{
    TempDir dir;
    const QImage img = fixtures::Quadrants(16, 8);
    const struct {
        const char *Name;
        QByteArray Bytes;
        TIOFileType Type;
    } cases[] = {
        {"pic.tif", fixtures::Encode(img, "tiff"), ioTIFF},
        {"pic.webp", fixtures::Encode(img, "webp", 100), ioWEBP},
        {"pic.ico", fixtures::Encode(img, "ico"), ioICO},
        {"pic.tga", Tga(img), ioTGA},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.file(QString::fromLatin1(c.Name));
        ASSERT_TRUE(fixtures::WriteBytes(file, c.Bytes));
        TImageEnIO io;
        ASSERT_TRUE(io.LoadFromFile(file, true));
        EXPECT_EQ(io.Params().FileType, c.Type);
        ASSERT_EQ(io.IEBitmap()->Width(), 16);
        EXPECT_TRUE(Near(io.IEBitmap()->Pixels(12, 2), Green));
        EXPECT_TRUE(Near(io.IEBitmap()->Pixels(2, 6), Blue));
    }
}

// A file that can't be decoded has to leave a defined state: LoadFromFile returns false,
// Aborting() is set, the bitmap is empty and Width is 0. The same holds for plain text, a PNG cut
// after 40 bytes and an empty file.
TEST(ImageEnIO, UnreadableFormatsFailWithoutCrashing)
{
    TempDir dir;
    // An EMF header starts with record type 1 and has its signature at offset 40, which is what
    // marks this block of zeros as EMF.
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    // Literals holding zero bytes are given with their length, as QByteArray would otherwise stop
    // at the first zero. The HEIC one is split because the f of ftyp is a hex digit and would be
    // drawn into the escape before it.
    const struct {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"placeable.wmf",
         QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\x10\x00\x10\x00", 14) + QByteArray(64, '\x01')},
        {"drawing.emf", emf},
        {"layers.psd", QByteArray("8BPS\0\x01\0\0\0\0\0\0\0\x03\0\0\0\x20\0\0\0\x20\0\x08\0\x03", 26) +
                           QByteArray(100, '\0')},
        {"phone.heic", QByteArray("\0\0\0\x18"
                                  "ftypheic\0\0\0\0mif1heic",
                                  24) +
                           QByteArray(100, '\0')},
        {"camera.cr2", QByteArray("II*\0\x10\0\0\0CR\x02\0", 12) + QByteArray(40, '\0')},
        {"notes.png", QByteArray("this is plain text, not a picture\n")},
        {"cut.png", fixtures::Encode(fixtures::Quadrants(32, 32), "png").left(40)},
        {"empty.jpg", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = dir.file(QString::fromLatin1(c.Name));
        ASSERT_TRUE(fixtures::WriteBytes(file, c.Bytes));
        TImageEnIO io;
        // Allocated first, so that the emptiness checked below comes from the failed load and not
        // from a new bitmap.
        io.IEBitmap()->Allocate(3, 3);
        EXPECT_FALSE(io.LoadFromFile(file, true));
        EXPECT_TRUE(io.Aborting());
        EXPECT_TRUE(io.IEBitmap()->IsEmpty());
        EXPECT_EQ(io.Params().Width, 0);

        TBitmap32 bmp;
        try {
            bmp.LoadFromFile(file);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Invalid image format"))) << e.what();
        }
    }
    // Has to come after the loop, which wrote placeable.wmf into the folder; without it the call
    // would meet a missing file.
    TImageEnIO meta;
    EXPECT_FALSE(
        meta.ImportMetafile(dir.file(QStringLiteral("placeable.wmf")), 800, -1, true, clNone, false));
    EXPECT_TRUE(meta.IEBitmap()->IsEmpty());
}

TEST(ImageEnIO, MissingFileRaises)
{
    TImageEnIO io;
    EXPECT_THROW(io.LoadFromFile(QStringLiteral("/nonexistent/x.jpg")), EFOpenError);
    TBitmap32 bmp;
    EXPECT_THROW(bmp.LoadFromFile(QStringLiteral("/nonexistent/x.jpg")), EFOpenError);
}

TEST(ImageEnIO, LoadFromFileJpegIgnoresNameAndContentDetection)
{
    TempDir dir;
    const QString mask = dir.file(QStringLiteral("wipe.mask"));
    ASSERT_TRUE(fixtures::WriteBytes(mask, fixtures::Encode(fixtures::Quadrants(20, 10), "jpeg", 90)));
    TImageEnIO io;
    ASSERT_TRUE(io.LoadFromFileJpeg(mask));
    EXPECT_EQ(io.IEBitmap()->Width(), 20);
    const QString png = dir.file(QStringLiteral("p.png"));
    ASSERT_TRUE(fixtures::WriteBytes(png, fixtures::Encode(fixtures::Quadrants(20, 10), "png")));
    EXPECT_FALSE(io.LoadFromFileJpeg(png));
}

// --- Size probing and scaled decoding ---

TEST(ImageEnIO, SizeProbeStopsBeforeDecoding)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("big.jpg"));
    ASSERT_TRUE(fixtures::WriteBytes(file, fixtures::Encode(fixtures::Photo(640, 480), "jpeg", 90)));

    TImageEnIO io;
    int calls = 0;
    // The first call comes once the bitmap has its size and before pixels are decoded, so aborting
    // there yields the dimensions cheaply. Testing for a size above 0 keeps the handler from
    // stopping before they are known.
    io.OnProgress = [&](TImageEnIO *Sender, int32_t) {
        ++calls;
        if (Sender == &io && io.IEBitmap()->Width() > 0 && io.IEBitmap()->Height() > 0)
            io.SetAborting(true);
    };
    io.ResetInfo();
    // The abort makes the result false although the size is valid, so a probe must read Params()
    // or the bitmap and not rely on the return value.
    EXPECT_FALSE(io.LoadFromFile(file, true));
    EXPECT_TRUE(io.Aborting());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(io.Params().Width, 640);
    EXPECT_EQ(io.Params().Height, 480);
    // Nothing was decoded: the sized bitmap is still black.
    EXPECT_EQ(io.IEBitmap()->Pixels(320, 240), TRGB());

    // Without the abort the same reader delivers the pixels and reports 100 at the end.
    int last = -1;
    io.OnProgress = [&](TImageEnIO *, int32_t per) { last = per; };
    ASSERT_TRUE(io.LoadFromFile(file, true));
    EXPECT_EQ(last, 100);
    EXPECT_NE(io.IEBitmap()->Pixels(320, 240), TRGB());
}

TEST(ImageEnIO, APictureIsDecodedIntoTheBlockSizedForIt)
{
    TempDir dir;
    const QString opaque = dir.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(fixtures::WriteBytes(opaque, fixtures::Encode(fixtures::Photo(640, 480), "jpeg", 90)));
    QImage clear(64, 48, QImage::Format_ARGB32);
    clear.fill(qRgba(10, 200, 30, 128));
    const QString withAlpha = dir.file(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(withAlpha));
    for (const QString &file : {opaque, withAlpha}) {
        SCOPED_TRACE(qPrintable(file));
        TImageEnIO io;
        // Another picture before, as a reused reader has.
        io.IEBitmap()->Allocate(30, 20);
        const TRGB *sized = nullptr;
        io.OnProgress = [&](TImageEnIO *, int32_t per) {
            if (per == 0)
                sized = io.IEBitmap()->Scanline(0);
        };
        ASSERT_TRUE(io.LoadFromFile(file));
        ASSERT_NE(sized, nullptr);
        // The handler noted the first row's address at 0 percent. Finding the same address after
        // the load shows that the bitmap kept the block allocated for it and that no other one
        // took its place.
        EXPECT_EQ(io.IEBitmap()->Scanline(0), sized);
        EXPECT_NE(io.IEBitmap()->Pixels(20, 20), TRGB());
    }
    // The alpha channel follows the picture taken into the block.
    TImageEnIO io;
    // The order matters: the picture with alpha goes first, so a channel left behind would show
    // after the opaque one.
    ASSERT_TRUE(io.LoadFromFile(withAlpha));
    EXPECT_TRUE(io.IEBitmap()->HasAlphaChannel());
    ASSERT_TRUE(io.LoadFromFile(opaque));
    EXPECT_FALSE(io.IEBitmap()->HasAlphaChannel());
}

struct ScaleCase {
    int HintW, HintH;
    TIOJPEGScale Scale;
    int Width, Height;
};

class JpegScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(JpegScale, DecodesAtReducedScaleNoSmallerThanTheHint)
{
    const ScaleCase c = GetParam();
    TempDir dir;
    const QString file = dir.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(fixtures::WriteBytes(file, fixtures::Encode(fixtures::Photo(800, 600), "jpeg", 90)));
    TImageEnIO io;
    // These two fields are a hint before the load and the delivered size after it, so the hint is
    // gone once a picture is read.
    io.Params().Width = c.HintW;
    io.Params().Height = c.HintH;
    io.Params().JPEG_Scale = c.Scale;
    ASSERT_TRUE(io.LoadFromFile(file));
    EXPECT_EQ(io.IEBitmap()->Width(), c.Width);
    EXPECT_EQ(io.IEBitmap()->Height(), c.Height);
    EXPECT_EQ(io.Params().Width, c.Width);
    EXPECT_EQ(io.Params().OriginalWidth, 800);
    EXPECT_EQ(io.Params().OriginalHeight, 600);
}

// AUTOCALC takes the smallest of full, half, quarter and eighth size that is no smaller than the
// hint on either side. For 201 x 150 a quarter is 200 wide, one pixel too narrow, so half is used:
// 400 x 300. For 300 x 500 half is only 300 high, so the size stays full. A hint of 0 or -1 also
// means full size, and ioJPEG_FULLSIZE disregards the hint.
INSTANTIATE_TEST_SUITE_P(Hints, JpegScale,
                         ::testing::Values(ScaleCase{0, 0, ioJPEG_AUTOCALC, 800, 600},
                                           ScaleCase{-1, -1, ioJPEG_AUTOCALC, 800, 600},
                                           ScaleCase{100, 75, ioJPEG_AUTOCALC, 100, 75},
                                           ScaleCase{200, 150, ioJPEG_AUTOCALC, 200, 150},
                                           ScaleCase{201, 150, ioJPEG_AUTOCALC, 400, 300},
                                           ScaleCase{300, 500, ioJPEG_AUTOCALC, 800, 600},
                                           ScaleCase{100, 75, ioJPEG_FULLSIZE, 800, 600},
                                           ScaleCase{0, 0, ioJPEG_QUARTER, 200, 150}));

TEST(ImageEnIO, SizeHintDoesNotScaleOtherFormats)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(fixtures::WriteBytes(file, fixtures::Encode(fixtures::Photo(80, 60), "png")));
    TImageEnIO io;
    io.Params().Width = 10;
    io.Params().Height = 10;
    io.Params().JPEG_Scale = ioJPEG_AUTOCALC;
    ASSERT_TRUE(io.LoadFromFile(file));
    EXPECT_EQ(io.IEBitmap()->Width(), 80);
}

TEST(ImageEnIO, PicturesBeyondTheBitmapLimitAreReadSmaller)
{
    TempDir dir;
    const QString file = dir.file(QStringLiteral("huge.png"));
    ASSERT_TRUE(testsupport::WriteUniformPng(file, 20000, 20000, 0, 200, 0));
    // A square picture fitted inside 320 x 180 is bound by the height: 180 / 20000 is 0.009, which
    // gives 180 on both sides. Here the hint is an upper limit, while for a scaled JPEG it is a
    // lower one. The 8192 case reads only the header, so no pixels are decoded at that size.
    struct Case {
        const char *Name;
        int32_t HintW, HintH;
        bool HeaderOnly;
        int32_t Width, Height;
    } cases[] = {
        {"no hint: the reduced default", 0, 0, true, 8192, 8192},
        {"fitted inside the hint", 320, 180, true, 180, 180},
        {"decoded at the fitted size", 320, 180, false, 180, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TImageEnIO io;
        io.Params().Width = c.HintW;
        io.Params().Height = c.HintH;
        ASSERT_TRUE(c.HeaderOnly ? io.ParamsFromFile(file) : io.LoadFromFile(file));
        EXPECT_EQ(io.Params().OriginalWidth, 20000);
        EXPECT_EQ(io.Params().OriginalHeight, 20000);
        EXPECT_EQ(io.Params().Width, c.Width);
        EXPECT_EQ(io.Params().Height, c.Height);
        if (!c.HeaderOnly) {
            ASSERT_EQ(io.IEBitmap()->Width(), c.Width);
            ASSERT_EQ(io.IEBitmap()->Height(), c.Height);
            EXPECT_TRUE(Near(io.IEBitmap()->Pixels(c.Width / 2, c.Height - 1), CreateRGB(0, 200, 0), 2));
        }
    }
}

// --- Writing ---

TEST(ImageEnIO, JpegQualityWritesAndReadsBack)
{
    TempDir dir;
    TIEBitmap src;
    src.AssignImage(fixtures::Photo(256, 192));
    // The writer works on src through the pointer and does not own it, so src is declared first
    // and outlives it.
    TImageEnIO io(&src);
    auto saveAt = [&](int q, bool optimal, const QString &name) {
        io.Params().JPEG_Quality = q;
        io.Params().JPEG_OptimalHuffman = optimal;
        io.Params().JPEG_Smooth = 10;
        const QString f = dir.file(name);
        io.SaveToFile(f);
        return f;
    };
    const QString low = saveAt(20, false, QStringLiteral("low.jpg"));
    const QString high = saveAt(95, false, QStringLiteral("high.jpeg"));
    const QString highOpt = saveAt(95, true, QStringLiteral("high-opt.jpg"));
    EXPECT_LT(QFileInfo(low).size(), QFileInfo(high).size());
    // Optimal Huffman tables change only the coding, not the picture, so the file may be equal or
    // smaller but not larger.
    EXPECT_LE(QFileInfo(highOpt).size(), QFileInfo(high).size());

    // Gives the mean absolute difference of the green channel per pixel. The checks are EXPECT
    // ones because ASSERT needs a function returning void.
    auto meanError = [&](const QString &f) {
        TImageEnIO r;
        EXPECT_TRUE(r.LoadFromFile(f));
        EXPECT_EQ(r.Params().FileType, ioJPEG);
        const TIEBitmap &b = *r.IEBitmap();
        EXPECT_EQ(b.Width(), 256);
        EXPECT_EQ(b.Height(), 192);
        double sum = 0;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x)
                sum += std::abs(b.Pixels(x, y).g - src.Pixels(x, y).g);
        return sum / (b.Width() * b.Height());
    };
    const double errLow = meanError(low), errHigh = meanError(high);
    EXPECT_LT(errHigh, errLow);
    EXPECT_LT(errHigh, 6.0);
}

TEST(ImageEnIO, PngKeepsAlphaAndBmpAndJpegDoNot)
{
    TempDir dir;
    TBitmap32 bmp(32, 16);
    // Alpha x * 8 + y covers a wide range, with 0 at the first pixel and again where it passes
    // 255: x 31, y 8 gives 256, stored as 0. Colour must survive the PNG even in such transparent
    // pixels.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            bmp.SetPixel(x, y, Color32(uint8_t(x * 8), uint8_t(y * 16), 77, uint8_t(x * 8 + y)));

    const QString png = dir.file(QStringLiteral("a.png"));
    bmp.SaveToFile(png);
    TBitmap32 back;
    back.LoadFromFile(png);
    ASSERT_EQ(back.Width(), 32);
    ASSERT_EQ(back.Height(), 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(back.Pixel(x, y), bmp.Pixel(x, y)) << x << "," << y;

    for (const char *name : {"a.jpg", "a.bmp"}) {
        SCOPED_TRACE(name);
        const QString f = dir.file(QString::fromLatin1(name));
        bmp.SaveToFile(f);
        TImageEnIO io;
        ASSERT_TRUE(io.LoadFromFile(f));
        EXPECT_EQ(io.IEBitmap()->Width(), 32);
        // In the source these pixels have alpha 5, 61, 117, 173 and 229, so reading 255 shows that
        // the alpha was not stored.
        for (int x = 0; x < 32; x += 7)
            EXPECT_EQ(io.IEBitmap()->Alpha(x, 5), 255);
    }
}

TEST(ImageEnIO, ResolutionIsWrittenAndRead)
{
    TempDir dir;
    TIEBitmap src;
    src.AssignImage(fixtures::Quadrants(20, 20));
    for (const char *name : {"r.jpg", "r.png", "r.bmp", "r.tif"}) {
        SCOPED_TRACE(name);
        TImageEnIO w(&src);
        // PNG and BMP store pixels per metre: 300 dpi is 11811 after rounding, and reading that
        // back gives 299.9994, which must be rounded again to equal 300.
        w.Params().DpiX = 300;
        w.Params().DpiY = 300;
        const QString f = dir.file(QString::fromLatin1(name));
        w.SaveToFile(f);
        TImageEnIO r;
        ASSERT_TRUE(r.ParamsFromFile(f));
        EXPECT_EQ(r.Params().DpiX, 300);
        EXPECT_EQ(r.Params().DpiY, 300);
    }
}

TEST(ImageEnIO, SavingRefusesUnknownExtensionsAndEmptyPictures)
{
    TempDir dir;
    TIEBitmap bmp(4, 4);
    TImageEnIO io(&bmp);
    EXPECT_THROW(io.SaveToFile(dir.file(QStringLiteral("x.xyz"))), EFCreateError);
    EXPECT_THROW(io.SaveToFile(dir.file(QStringLiteral("x.wmf"))), EFCreateError);
    EXPECT_THROW(io.SaveToFile(QStringLiteral("/nonexistent/dir/x.png")), EFCreateError);
    io.SaveToFile(dir.file(QStringLiteral("by-type.dat")), ioPNG);
    TImageEnIO check;
    ASSERT_TRUE(check.LoadFromFile(dir.file(QStringLiteral("by-type.dat"))));
    EXPECT_EQ(check.Params().FileType, ioPNG);
    // The writer points at bmp, so freeing the image here empties the writer's picture too, and
    // saving fails even under a valid name.
    bmp.FreeImage();
    EXPECT_THROW(io.SaveToFile(dir.file(QStringLiteral("x.png"))), EFCreateError);
}
