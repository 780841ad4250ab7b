/*
 * Implements the bitmap, PNG and picture-holder classes on top of QImage. Loading gathers the
 * bytes in memory, decodes them and converts the pixels to the layout the row accessors promise;
 * PNG colour types without such rows stay as decoded. Saving encodes to a byte array first and
 * then writes it out. Graphics of different classes exchange pictures through ToImage, while a
 * source of the same class is copied whole. The holder owns a clone of what it is given, so a
 * pointer to its graphic is good only until that graphic is replaced.
 */
#include "platform/vcl/Graphics.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace
{

// Pictures larger than this are refused rather than allocated.
constexpr int64_t MaxPixels = int64_t(1) << 28;

// Reads from the current position to the end, so a picture may follow other data in the stream.
// With nothing left it returns an empty array, which the loaders then report as an invalid
// picture.
QByteArray ReadRest(TStream &Stream)
{
    const int64_t count = Stream.Size() - Stream.Position();
    if (count <= 0)
        return {};
    if (count > (int64_t(1) << 31))
        throw EReadError(QStringLiteral("Picture stream too large"));
    QByteArray data(int(count), Qt::Uninitialized);
    Stream.ReadBuffer(data.data(), count);
    return data;
}

QByteArray ReadWholeFile(const QString &FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    return f.readAll();
}

void WriteWholeFile(const QString &FileName, const QByteArray &Data)
{
    QFile f(FileName);
    // A write that takes fewer bytes than given raises the same error as a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Data) != Data.size())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
}

// Builds the complete file in memory, so an encoding failure raises before the target file or
// stream is touched.
QByteArray Encode(const QImage &Image, const char *Format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!Image.save(&buffer, Format))
        throw EWriteError(QStringLiteral("Cannot write the picture"));
    return data;
}

// The 64-bit parameters keep the product of two int32_t sizes exact. 16384 x 16384 is exactly 1 <<
// 28 pixels and still passes.
void CheckSize(int64_t w, int64_t h)
{
    if (w < 0 || h < 0 || w * h > MaxPixels)
        throw EOutOfMemory(QStringLiteral("Picture too large: %1 x %2").arg(w).arg(h));
}

} // namespace

TGraphic::~TGraphic() = default;

// Works through ToImage, so one routine serves every graphic class; an empty graphic leaves the
// canvas untouched.
void TGraphic::Draw(TCanvas &Canvas, const TRect &Rect) const
{
    if (!Empty())
        Canvas.StretchDraw(Rect, ToImage());
}

// --- TBitmap ---

TBitmap::TBitmap() = default;

// FCanvas is not copied: its callback is bound to the bitmap that made it, so the copy creates its
// own on demand. The pixels are shared by QImage until one side writes.
TBitmap::TBitmap(const TBitmap &Other)
    : TGraphic(Other), FPixelFormat(Other.FPixelFormat), FImage(Other.FImage)
{
}

// Keeps this bitmap's own canvas, whose callback refers to FImage by address and so finds the new
// picture.
TBitmap &TBitmap::operator=(const TBitmap &Other)
{
    if (this != &Other) {
        TGraphic::operator=(Other);
        FPixelFormat = Other.FPixelFormat;
        FImage = Other.FImage;
    }
    return *this;
}

TBitmap::~TBitmap() = default;

// Both formats store blue first in memory, ARGB32 because its 32-bit pixels are little-endian on
// Windows; the row layout promised by ScanLine rests on this.
QImage::Format TBitmap::FormatOf(TPixelFormat Value)
{
    return Value == pf32bit ? QImage::Format_ARGB32 : QImage::Format_BGR888;
}

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight)
{
    // Negative sizes count as 0. A zero in either dimension gives a null QImage, whose width and
    // height both read 0.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == Width() && AHeight == Height())
        return;
    CheckSize(AWidth, AHeight);
    QImage resized(AWidth, AHeight, FormatOf(FPixelFormat));
    if (!resized.isNull()) {
        resized.fill(0);
        const int rows = std::min(AHeight, Height());
        // Only the overlap is copied, row by row because the strides differ: going from 5 to 3
        // pixels at 24 bits copies 9 bytes from each 16-byte row into a 12-byte one.
        const int bytes = std::min(AWidth, Width()) * (FPixelFormat == pf32bit ? 4 : 3);
        for (int y = 0; y < rows; ++y)
            std::memcpy(resized.scanLine(y), FImage.constScanLine(y), size_t(bytes));
    }
    FImage = resized;
}

void TBitmap::SetPixelFormat(TPixelFormat Value)
{
    // Done before the comparison, so asking a pf24bit bitmap for pf8bit changes nothing.
    if (Value != pf32bit)
        Value = pf24bit;
    if (Value == FPixelFormat)
        return;
    FPixelFormat = Value;
    if (!FImage.isNull())
        FImage = FImage.convertToFormat(FormatOf(Value));
}

// QImage::scanLine first detaches pixels shared with a copy, so writing here leaves other bitmaps
// alone. The pointer is good only until FImage is replaced, as by SetSize or a load.
uint8_t *TBitmap::ScanLine(int32_t Row)
{
    if (Row < 0 || Row >= Height())
        throw EInvalidOperation(QStringLiteral("Scan line index out of range"));
    return FImage.scanLine(Row);
}

// constScanLine does not detach, so reading keeps shared pixels shared.
const uint8_t *TBitmap::ScanLine(int32_t Row) const
{
    if (Row < 0 || Row >= Height())
        throw EInvalidOperation(QStringLiteral("Scan line index out of range"));
    return FImage.constScanLine(Row);
}

// Created on first use. The callback yields the current FImage rather than a fixed device, so the
// canvas outlives a resize or load; an empty bitmap gives it null.
TCanvas &TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>([this]() -> QPaintDevice * {
            // Painting needs a format QPainter draws on directly; keep the layout the rows promise.
            return FImage.isNull() ? nullptr : &FImage;
        });
    return *FCanvas;
}

void TBitmap::Assign(const TGraphic &Source)
{
    if (&Source == this)
        return;
    // Another bitmap brings its pixel format along; any other graphic is converted to the format
    // this bitmap already has.
    if (auto *bmp = dynamic_cast<const TBitmap *>(&Source)) {
        *this = *bmp;
        return;
    }
    AssignImage(Source.ToImage());
}

QImage TBitmap::ToImage() const
{
    return FImage.convertToFormat(FPixelFormat == pf32bit ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

void TBitmap::AssignImage(const QImage &Image)
{
    CheckSize(Image.width(), Image.height());
    FImage = Image.convertToFormat(FormatOf(FPixelFormat));
}

void TBitmap::LoadFromStream(TStream &Stream)
{
    QImage image;
    if (!image.loadFromData(ReadRest(Stream), "BMP"))
        throw EReadError(QStringLiteral("Bitmap image is not valid"));
    // Must precede AssignImage, which converts to FPixelFormat; the other way round the format
    // would no longer describe the rows.
    FPixelFormat = image.hasAlphaChannel() ? pf32bit : pf24bit;
    AssignImage(image);
}

void TBitmap::SaveToStream(TStream &Stream) const
{
    const QByteArray data = Encode(FImage, "BMP");
    Stream.WriteBuffer(data.constData(), data.size());
}

void TBitmap::LoadFromFile(const QString &FileName)
{
    TMemoryStream stream;
    const QByteArray data = ReadWholeFile(FileName);
    stream.WriteBuffer(data.constData(), data.size());
    // Writing leaves the position at the end, where ReadRest would find nothing.
    stream.SetPosition(0);
    LoadFromStream(stream);
}

void TBitmap::SaveToFile(const QString &FileName) const
{
    WriteWholeFile(FileName, Encode(FImage, "BMP"));
}

// --- TPngImage ---

TPngImage::TPngImage() = default;
TPngImage::TPngImage(const TPngImage &Other) = default;
TPngImage &TPngImage::operator=(const TPngImage &Other) = default;
TPngImage::~TPngImage() = default;

void TPngImage::CreateBlank(uint8_t ColorType, uint8_t BitDepth, int32_t AWidth, int32_t AHeight)
{
    CheckSize(AWidth, AHeight);
    // A depth of 16 is only noted in the header: colour and alpha rows hold one byte a channel
    // either way.
    FHeader = TPngHeader{std::max(AWidth, 0), std::max(AHeight, 0), uint8_t(BitDepth == 16 ? 16 : 8),
                         ColorType == COLOR_RGBALPHA ? COLOR_RGBALPHA : COLOR_RGB};
    FRgb = QImage(FHeader.Width, FHeader.Height, QImage::Format_BGR888);
    FRgb.fill(0);
    FAlpha.clear();
    // The new plane starts fully transparent, whereas CreateAlpha starts with an opaque one.
    if (FHeader.ColorType == COLOR_RGBALPHA)
        FAlpha = QByteArray(FHeader.Width * FHeader.Height, char(0));
    // ToImage prefers FOther, so a leftover picture there would hide the new rows.
    FOther = QImage();
}

// A row out of range gives null here, where TBitmap::ScanLine raises.
uint8_t *TPngImage::Scanline(int32_t Row)
{
    if (FRgb.isNull() || Row < 0 || Row >= FHeader.Height)
        return nullptr;
    return FRgb.scanLine(Row);
}

const uint8_t *TPngImage::Scanline(int32_t Row) const
{
    if (FRgb.isNull() || Row < 0 || Row >= FHeader.Height)
        return nullptr;
    return FRgb.constScanLine(Row);
}

uint8_t *TPngImage::AlphaScanline(int32_t Row)
{
    if (FAlpha.isEmpty() || Row < 0 || Row >= FHeader.Height)
        return nullptr;
    // The alpha plane has no row padding: in a picture 5 pixels wide, row 2 starts at byte 10,
    // while colour rows are 16 bytes apart.
    return reinterpret_cast<uint8_t *>(FAlpha.data()) + qsizetype(Row) * FHeader.Width;
}

const uint8_t *TPngImage::AlphaScanline(int32_t Row) const
{
    if (FAlpha.isEmpty() || Row < 0 || Row >= FHeader.Height)
        return nullptr;
    return reinterpret_cast<const uint8_t *>(FAlpha.constData()) + qsizetype(Row) * FHeader.Width;
}

// An existing plane keeps its values, and colour types held in FOther are left as they are.
void TPngImage::CreateAlpha()
{
    if (FRgb.isNull() || !FAlpha.isEmpty())
        return;
    FAlpha = QByteArray(FHeader.Width * FHeader.Height, char(0xFF));
    FHeader.ColorType = COLOR_RGBALPHA;
}

void TPngImage::RemoveTransparency()
{
    FAlpha.clear();
    if (FHeader.ColorType == COLOR_RGBALPHA)
        FHeader.ColorType = COLOR_RGB;
}

void TPngImage::Assign(const TGraphic &Source)
{
    if (&Source == this)
        return;
    if (auto *png = dynamic_cast<const TPngImage *>(&Source)) {
        *this = *png;
        return;
    }
    // Any other graphic arrives as colour only, as a bitmap's pixels would.
    const QImage image = Source.ToImage();
    // Resets the header, alpha and FOther together; the black rows it makes are then replaced by
    // the source's colours.
    CreateBlank(COLOR_RGB, 8, image.width(), image.height());
    if (!FRgb.isNull())
        FRgb = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_BGR888);
}

QImage TPngImage::ToImage() const
{
    if (!FOther.isNull())
        return FOther.convertToFormat(QImage::Format_ARGB32);
    QImage image = FRgb.convertToFormat(QImage::Format_ARGB32);
    if (!FAlpha.isEmpty()) {
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<uint8_t *>(image.scanLine(y));
            const uint8_t *alpha = AlphaScanline(y);
            // Byte 3 of a little-endian ARGB32 pixel is its alpha.
            for (int x = 0; x < image.width(); ++x)
                row[x * 4 + 3] = alpha[x];
        }
    }
    return image;
}

void TPngImage::LoadFromData(const QByteArray &Data)
{
    // The header is read from the file itself: Qt does not say which colour type was stored.
    static const char Signature[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes cover the signature (8) and the whole IHDR chunk: length (4), type (4), data (13)
    // and checksum (4). The type is thus at offset 12 and the data at 16.
    if (Data.size() < 33 || std::memcmp(Data.constData(), Signature, 8) != 0 ||
        std::memcmp(Data.constData() + 12, "IHDR", 4) != 0)
        throw EReadError(QStringLiteral("The PNG image is not valid"));
    const auto *h = reinterpret_cast<const uint8_t *>(Data.constData()) + 16;
    // Sizes are big-endian: 00 00 01 2C gives 300. Widening the first byte before the shift keeps
    // a set top bit from turning the size negative.
    const int64_t w = (int64_t(h[0]) << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
    const int64_t ht = (int64_t(h[4]) << 24) | (h[5] << 16) | (h[6] << 8) | h[7];
    // Checked from the header, before Qt decodes and allocates the picture.
    CheckSize(w, ht);
    QImage image;
    if (!image.loadFromData(Data, "PNG"))
        throw EReadError(QStringLiteral("The PNG image is not valid"));
    FHeader = TPngHeader{image.width(), image.height(), h[8], h[9]};
    FAlpha.clear();
    if (FHeader.ColorType == COLOR_RGB || FHeader.ColorType == COLOR_RGBALPHA) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        // Passing through RGB32 drops the alpha; it is taken from argb separately below.
        FRgb = argb.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_BGR888);
        if (FHeader.ColorType == COLOR_RGBALPHA) {
            FAlpha = QByteArray(FHeader.Width * FHeader.Height, Qt::Uninitialized);
            for (int y = 0; y < FHeader.Height; ++y) {
                const auto *src = reinterpret_cast<const uint8_t *>(argb.constScanLine(y));
                // AlphaScanline depends on FHeader and the size of FAlpha, so both are set before
                // this loop.
                uint8_t *dst = AlphaScanline(y);
                for (int x = 0; x < FHeader.Width; ++x)
                    dst[x] = src[x * 4 + 3];
            }
        }
        FOther = QImage();
    } else {
        // With FRgb null the row accessors return null; drawing and saving then work from FOther.
        FRgb = QImage();
        FOther = image;
    }
}

void TPngImage::LoadFromFile(const QString &FileName)
{
    LoadFromData(ReadWholeFile(FileName));
}

void TPngImage::LoadFromStream(TStream &Stream)
{
    LoadFromData(ReadRest(Stream));
}

void TPngImage::SaveToStream(TStream &Stream) const
{
    // Qt chooses the stored form from the 32-bit picture; the depth and colour type in FHeader
    // play no part.
    const QByteArray data = Encode(ToImage(), "PNG");
    Stream.WriteBuffer(data.constData(), data.size());
}

void TPngImage::SaveToFile(const QString &FileName) const
{
    WriteWholeFile(FileName, Encode(ToImage(), "PNG"));
}

// --- TPicture ---

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(const TGraphic *Value)
{
    // Passing the graphic already held changes nothing, so pointers to it stay good. Null empties
    // the picture.
    if (Value == FGraphic.get())
        return;
    FGraphic = Value ? Value->Clone() : nullptr;
}

// Never fails for lack of a picture: an empty holder receives an empty bitmap. A graphic of
// another class is converted to a new pf24bit bitmap, which drops its alpha, and is then
// destroyed, ending pointers obtained from Graphic.
TBitmap &TPicture::Bitmap()
{
    if (auto *bmp = dynamic_cast<TBitmap *>(FGraphic.get()))
        return *bmp;
    auto bmp = std::make_unique<TBitmap>();
    if (FGraphic)
        bmp->Assign(*FGraphic);
    FGraphic = std::move(bmp);
    return static_cast<TBitmap &>(*FGraphic);
}

void TPicture::LoadFromFile(const QString &FileName)
{
    const QByteArray data = ReadWholeFile(FileName);
    // The content decides, not the file name: PNG data in a file named .bmp still becomes a
    // TPngImage. FGraphic is replaced only after loading succeeds, so a failure keeps the old
    // picture.
    if (data.startsWith("\x89PNG")) {
        auto png = std::make_unique<TPngImage>();
        png->LoadFromFile(FileName);
        FGraphic = std::move(png);
        return;
    }
    QImage image;
    if (!image.loadFromData(data))
        throw EReadError(
            QStringLiteral("Unknown picture file extension (%1)").arg(QFileInfo(FileName).suffix()));
    auto bmp = std::make_unique<TBitmap>();
    // Set before AssignImage converts to it, so that an alpha channel survives.
    bmp->SetPixelFormat(image.hasAlphaChannel() ? pf32bit : pf24bit);
    bmp->AssignImage(image);
    FGraphic = std::move(bmp);
}

void TPicture::SaveToFile(const QString &FileName) const
{
    if (!FGraphic)
        throw EInvalidOperation(QStringLiteral("No picture to save"));
    // The class held decides the format, not the extension: a TBitmap writes BMP data under any
    // name.
    FGraphic->SaveToFile(FileName);
}
