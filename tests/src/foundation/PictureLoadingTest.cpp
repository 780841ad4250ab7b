/*
 * Exercises picture loading and saving on small files generated in a temporary folder. WriteJpeg
 * makes two-coloured JPEGs with an optional orientation tag, so both the size and the direction of
 * a turn can be read from a few pixels. The loaders that deliver a text return an empty one on
 * success, while LoadPngToBitmap32 returns a bool and throws on an unreadable file. Expected sizes
 * follow from up to three steps: a reduced-scale decode, a turn for the orientation, and a fit
 * into the requested box. File extensions matter, because ".jpg" is turned and ".jpeg" is not.
 */
#include "src/foundation/PictureLoading.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/ImageEnIO.h"
#include "platform/rtl/Exceptions.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace
{

using testsupport::TempDir;

// A w x h JPEG whose top half is red and bottom half blue, carrying an EXIF orientation tag
// (0 = none).
QString WriteJpeg(const TempDir &dir, const QString &name, int w, int h, int orientation)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so it has released the image
    // before the save below.
    QPainter(&img).fillRect(0, 0, w, h / 2, Qt::red);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 90);
    // Without a tag the JPEG is left as Qt wrote it, which gives the tests a file with no
    // orientation at all.
    if (orientation > 0) {
        // APP1 "Exif" with a little-endian TIFF block holding one entry: Orientation (0x0112), SHORT.
        QByteArray exif("Exif\0\0II\x2A\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
        // The orientation byte and the next three zeros fill the entry's four-byte value field;
        // the last four zeros say that no further directory follows. The block grows from 24 to 32
        // bytes.
        exif += char(orientation);
        exif += QByteArray(7, '\0');
        QByteArray app1("\xFF\xE1", 2);
        // The segment length is big-endian, unlike the TIFF block, and counts its own two bytes:
        // 32 + 2 = 34, written as 0 and 34.
        app1 += char((exif.size() + 2) >> 8);
        app1 += char((exif.size() + 2) & 0xFF);
        // Offset 2 is just after the start-of-image marker, which must stay first in a JPEG.
        jpeg.insert(2, app1 + exif);
    }
    const QString path = dir.file(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(jpeg);
    // The file is closed when f goes out of scope on return, so the caller can open the path at
    // once.
    return path;
}

QString WriteFile(const TempDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.file(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

bool IsRed(TColor32 c)
{
    // The limits leave room for JPEG loss, which keeps pure red from coming back as exactly 255,
    // 0, 0.
    return RedComponent(c) > 200 && BlueComponent(c) < 60;
}
bool IsBlue(TColor32 c)
{
    return BlueComponent(c) > 200 && RedComponent(c) < 60;
}

TEST(PictureLoading, RequestedSizeWithOrientation)
{
    TempDir dir;
    struct TCase {
        const char *Name;
        // StoredW and StoredH are the sizes before any turn, W and H the request, ExpW and ExpH
        // the delivered size. In the first row the fit spans 88 to 312 across the 400 wide box,
        // hence 224 and not 225.
        int32_t StoredW, StoredH, W, H, ExpW, ExpH;
        bool Turned;
    };
    // Every file is tagged "turn 90 clockwise".
    const TCase cases[] = {
        // Decoded at 500 x 375, turned to 375 x 500, fitted: edges 87.5 and 312.5 round to even.
        {"a.jpg", 4000, 3000, 400, 300, 224, 300, true},
        {"b.JPG", 1000, 750, 400, 300, 224, 300, true},
        {"c.jpeg", 1000, 750, 400, 300, 400, 300, false},
        {"d.jpg", 1000, 750, -1, -1, 750, 1000, true},
        {"e.jpg", 1000, 750, 0, 0, 750, 1000, true},
        // Only one side requested: no fit, so the picture is not collapsed.
        {"f.jpg", 1000, 750, 0, 300, 750, 1000, true},
        // Not taller than requested: the width alone does not shrink it.
        {"g.jpg", 1000, 750, 100, 5000, 750, 1000, true},
    };
    // The 6 is the EXIF value for a picture that needs a quarter turn clockwise to stand upright.
    for (const TCase &c : cases) {
        const QString file = WriteJpeg(dir, QString::fromLatin1(c.Name), c.StoredW, c.StoredH, 6);
        TBitmap32 b;
        EXPECT_EQ(LoadPictureToBitmap32(&b, file, c.W, c.H), QString()) << c.Name;
        EXPECT_EQ(b.Width(), c.ExpW) << c.Name;
        EXPECT_EQ(b.Height(), c.ExpH) << c.Name;
        EXPECT_EQ(b.DrawMode(), dmBlend) << c.Name;
        // Turned clockwise, the red top half ends on the right.
        const TColor32 left = b.Pixel(b.Width() / 8, b.Height() / 2);
        // The probes sit an eighth in from the edges, far from the colour boundary in the middle,
        // where scaling and JPEG loss mix red and blue.
        const TColor32 right = b.Pixel(b.Width() * 7 / 8, b.Height() / 2);
        const TColor32 top = b.Pixel(b.Width() / 2, b.Height() / 8);
        if (c.Turned) {
            EXPECT_TRUE(IsBlue(left) && IsRed(right)) << c.Name;
        } else {
            EXPECT_TRUE(IsRed(top)) << c.Name;
        }
        EXPECT_EQ(AlphaComponent(left), 255) << c.Name;
    }
}

TEST(PictureLoading, AFittedLoadIsNoLargerThanItsBoxUpright)
{
    TempDir dir;
    struct TCase {
        const char *Name;
        // The smaller of the two side ratios decides. For "turned.jpg" the upright 600 x 800 in a
        // 300 x 500 box gives 0.5 and 0.625, so 0.5 applies and the result is 300 x 400.
        int32_t StoredW, StoredH, Orientation, BoxW, BoxH, ExpW, ExpH;
    };
    const TCase cases[] = {
        {"wide.jpg", 800, 600, 0, 500, 500, 500, 375},
        // Tagged "turn 90 clockwise": the box holds the upright picture, 600 x 800.
        {"turned.jpg", 800, 600, 6, 300, 500, 300, 400},
        // A ".jpeg" is not turned by the loader, so the box holds it as stored.
        {"stored.jpeg", 800, 600, 6, 300, 500, 300, 225},
        // Already inside: kept, never enlarged.
        {"small.jpg", 300, 200, 0, 500, 500, 300, 200},
        // Eight times the box and more: read at a reduced scale, then fitted.
        {"large.jpg", 4000, 3000, 0, 400, 400, 400, 300},
    };
    for (const TCase &c : cases) {
        const QString file = WriteJpeg(dir, QString::fromLatin1(c.Name), c.StoredW, c.StoredH, c.Orientation);
        TBitmap32 b;
        EXPECT_EQ(LoadPictureFitted(&b, file, c.BoxW, c.BoxH), QString()) << c.Name;
        EXPECT_EQ(b.Width(), c.ExpW) << c.Name;
        EXPECT_EQ(b.Height(), c.ExpH) << c.Name;
        EXPECT_EQ(AlphaComponent(b.Pixel(b.Width() / 2, b.Height() / 2)), 255) << c.Name;
    }

    // A picture with transparency keeps its size and alpha: its shrink is the caller's.
    QImage clear(400, 300, QImage::Format_ARGB32);
    // A fully transparent picture makes the loss of alpha visible at any pixel; the box of 100 x
    // 100 would otherwise have shrunk it.
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(dir.file(QStringLiteral("clear.png"))));
    TBitmap32 b;
    EXPECT_EQ(LoadPictureFitted(&b, dir.file(QStringLiteral("clear.png")), 100, 100), QString());
    EXPECT_EQ(b.Width(), 400);
    EXPECT_EQ(b.Height(), 300);
    EXPECT_EQ(AlphaComponent(b.Pixel(10, 10)), 0);
}

TEST(PictureLoading, ThumbnailForms)
{
    TempDir dir;
    const QString file = WriteJpeg(dir, QStringLiteral("t.jpg"), 600, 400, 8);
    TBitmap32 b;
    // The size is input and output: it carries the requested 60 x 40 in and comes back as the full
    // picture size after the turn.
    TSize size{60, 40};
    EXPECT_EQ(LoadPictureToBitmap32(&b, file, size), QString());
    EXPECT_EQ(size, (TSize{400, 600})) << "stored size, turned by the orientation";
    // An eighth of 600 x 400 is 75 x 50, and the turn makes it 50 x 75. It stays larger than the
    // request because this form does not fit.
    EXPECT_EQ(b.Width(), 50) << "delivered size, no fit";
    EXPECT_EQ(b.Height(), 75);

    // 90 x 60 is decoded at 100 x 75 (no orientation): the main form fits it, the switch form keeps it.
    const QString flat = WriteJpeg(dir, QStringLiteral("flat.jpg"), 800, 600, 0);
    EXPECT_EQ(LoadPictureToBitmap32(&b, flat, 90, 60), QString());
    EXPECT_EQ(b.Width(), 80);
    EXPECT_EQ(b.Height(), 60);
    // Both values of the switch must give the same unfitted size; 100 x 75 is an eighth of 800 x
    // 600.
    for (const bool thumb : {false, true}) {
        EXPECT_EQ(LoadPictureToBitmap32(&b, flat, 90, 60, thumb), QString());
        EXPECT_EQ(b.Width(), 100);
        EXPECT_EQ(b.Height(), 75);
    }
}

TEST(PictureLoading, FailuresGiveTexts)
{
    TempDir dir;
    const QString text = WriteFile(dir, QStringLiteral("fake.png"), "this is not a picture\n");
    const QString wmf =
        WriteFile(dir, QStringLiteral("clip.wmf"), QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(40, 0));
    TBitmap32 b(5, 5);
    // The red 5 x 5 content is a marker that shows whether a failed load has touched the target.
    b.Clear(clRed32);
    TSize size{10, 10};

    EXPECT_EQ(LoadPictureToBitmap32(nullptr, text, 10, 10),
              QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil"));
    EXPECT_EQ(LoadPictureToBitmap32(&b, dir.file(QStringLiteral("none.jpg")), 10, 10),
              QStringLiteral("File not found"));
    // This has to be checked before the loop below, because a file that exists but cannot be
    // decoded does switch the target to dmBlend.
    EXPECT_EQ(b.DrawMode(), dmOpaque) << "nothing happens for a missing file";
    EXPECT_EQ(LoadPictureToBitmap32(&b, dir.file(QStringLiteral("none.jpg")), size),
              QStringLiteral("File not found"));

    for (const QString &bad : {text, wmf}) {
        const QString r = LoadPictureToBitmap32(&b, bad, -1, -1);
        // Either text is accepted, since a bad file may be turned down as a format or fail with an
        // error during decoding.
        EXPECT_TRUE(r == QStringLiteral("Invalid image format") ||
                    r.startsWith(QStringLiteral("LoadPictureToBitmap32: ")))
            << r.toStdString();
        EXPECT_EQ(b.Width(), 5);
        EXPECT_EQ(b.Pixel(2, 2), clRed32) << "pixels stay";
    }
    EXPECT_EQ(b.DrawMode(), dmBlend);
    // The switch form empties the target before it tries.
    EXPECT_EQ(LoadPictureToBitmap32(&b, text, 10, 10, true), QStringLiteral("Invalid image format"));
    EXPECT_TRUE(b.Empty());
}

TEST(PictureLoading, MaskFilesAreJpegAndPngKeepsAlpha)
{
    TempDir dir;
    const QString jpg = WriteJpeg(dir, QStringLiteral("m.jpg"), 32, 16, 0);
    QFile::copy(jpg, dir.file(QStringLiteral("m.mask")));
    TBitmap32 b;
    // The copy holds plain JPEG data under another extension, so the load succeeds only if ".mask"
    // is accepted as JPEG.
    EXPECT_EQ(LoadPictureToBitmap32(&b, dir.file(QStringLiteral("m.mask")), -1, -1), QString());
    EXPECT_EQ(b.Width(), 32);

    QImage img(4, 2, QImage::Format_ARGB32);
    img.fill(QColor(10, 20, 30, 40));
    img.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    const QString png = dir.file(QStringLiteral("a.png"));
    ASSERT_TRUE(img.save(png));
    EXPECT_EQ(LoadPictureToBitmap32(&b, png, -1, -1), QString());
    EXPECT_EQ(b.Pixel(0, 0), clRed32);
    // The exact match rules out a detour through premultiplied alpha: 10 x 40 / 255 rounds to 2,
    // which would come back as about 13.
    EXPECT_EQ(b.Pixel(3, 1), Color32(10, 20, 30, 40));

    TBitmap32 p;
    EXPECT_TRUE(LoadPngToBitmap32(&p, png));
    EXPECT_EQ(p.Pixel(3, 1), Color32(10, 20, 30, 40));
    EXPECT_FALSE(LoadPngToBitmap32(nullptr, png));
    // Only a null target is reported by the return value. Callers must be ready for EFOpenError on
    // a missing file and EReadError on a damaged one.
    EXPECT_THROW(LoadPngToBitmap32(&p, dir.file(QStringLiteral("none.png"))), EFOpenError);
    EXPECT_THROW(LoadPngToBitmap32(&p, WriteFile(dir, QStringLiteral("bad.png"), "\x89PNG broken")),
                 EReadError);
}

TEST(PictureLoading, JpegSizeAndOrientationProbes)
{
    TempDir dir;
    const QString turned = WriteJpeg(dir, QStringLiteral("o.jpg"), 40, 30, 6);
    TSize size;
    EXPECT_TRUE(GetJpegSizeOriented(turned, size));
    EXPECT_EQ(size, (TSize{30, 40}));
    EXPECT_EQ(GetExifOrientation(turned), 6);

    QFile::copy(turned, dir.file(QStringLiteral("o.jpeg")));
    EXPECT_FALSE(GetJpegSizeOriented(dir.file(QStringLiteral("o.jpeg")), size));
    // The size held 30 x 40 from the call above, so -1, -1 shows that a refusal overwrites it.
    EXPECT_EQ(size, (TSize{-1, -1}));
    EXPECT_FALSE(GetJpegSizeOriented(dir.file(QStringLiteral("none.jpg")), size));
    // A ".jpg" that holds no JPEG has no size to report.
    EXPECT_FALSE(GetJpegSizeOriented(WriteFile(dir, QStringLiteral("t.jpg"), "text"), size));
    EXPECT_EQ(size, (TSize{-1, -1}));

    // Zero stands for both "no tag" and "no file", so the caller cannot tell them apart by this
    // result.
    EXPECT_EQ(GetExifOrientation(WriteJpeg(dir, QStringLiteral("p.jpg"), 8, 8, 0)), 0);
    EXPECT_EQ(GetExifOrientation(dir.file(QStringLiteral("none.jpg"))), 0);
}

TEST(PictureLoading, SaveKeepsAlphaWhereTheFormatCan)
{
    TempDir dir;
    TBitmap32 b(3, 3);
    b.Clear(Color32(200, 100, 50, 90));
    const QString png = dir.file(QStringLiteral("s.png"));
    ASSERT_TRUE(SaveBitmap32ToFile(b, png, 300));
    TBitmap32 back;
    ASSERT_TRUE(LoadPngToBitmap32(&back, png));
    EXPECT_EQ(back.Pixel(1, 1), Color32(200, 100, 50, 90));
    // The resolution is read back from the file itself, to show that the 300 was stored in it.
    TImageEnIO io;
    io.ParamsFromFile(png);
    EXPECT_EQ(io.Params().DpiX, 300);

    const QString jpg = dir.file(QStringLiteral("s.jpg"));
    ASSERT_TRUE(SaveBitmap32ToFile(b, jpg, -1));
    ASSERT_EQ(LoadPictureToBitmap32(&back, jpg, -1, -1), QString());
    // JPEG has no alpha channel, so the saved 90 is lost and the picture loads as opaque.
    EXPECT_EQ(AlphaComponent(back.Pixel(1, 1)), 255);

    EXPECT_FALSE(SaveBitmap32ToFile(b, dir.file(QStringLiteral("s.unknownext")), -1));
    EXPECT_FALSE(SaveBitmap32ToFile(TBitmap32(), dir.file(QStringLiteral("e.png")), -1));
    EXPECT_FALSE(SaveBitmap32ToFile(b, dir.file(QStringLiteral("no/such/folder/x.png")), -1));
}

TEST(PictureLoading, AFailedSaveIsLoggedWithItsFileAndCause)
{
    // Being static, the list can be used in the lambda without a capture.
    static QStringList SwallowedLines;
    TempDir dir;
    const TBitmap32 b(3, 3), empty;
    const struct {
        // The bitmaps are held by reference, so b and empty must outlive the table.
        const TBitmap32 &bitmap;
        QString file;
        const char *cause;
    } cases[] = {
        {b, dir.file(QStringLiteral("s.unknownext")), "Unknown picture file extension"},
        {empty, dir.file(QStringLiteral("e.png")), "Cannot save an empty picture"},
        {b, dir.file(QStringLiteral("no/such/folder/x.png")), "Cannot write"},
    };
    for (const auto &c : cases) {
        SwallowedLines.clear();
        const TSwallowedExceptionSink old =
            SetSwallowedExceptionSink([](const QString &Line) { SwallowedLines << Line; });
        const bool saved = SaveBitmap32ToFile(c.bitmap, c.file, -1);
        // The old sink goes back before the checks, because a failing ASSERT leaves the test at
        // once and would otherwise leave this one installed.
        SetSwallowedExceptionSink(old);
        EXPECT_FALSE(saved) << c.file.toStdString();
        ASSERT_EQ(SwallowedLines.size(), 1) << c.file.toStdString();
        const QString head = QStringLiteral("SaveBitmap32ToFile (") + c.file + QStringLiteral("): ");
        // The start of the line is fixed, but the cause may stand anywhere after it, so wording
        // around the cause can change freely.
        EXPECT_TRUE(SwallowedLines[0].startsWith(head)) << SwallowedLines[0].toStdString();
        EXPECT_TRUE(SwallowedLines[0].contains(QLatin1String(c.cause))) << SwallowedLines[0].toStdString();
    }
}

} // namespace
