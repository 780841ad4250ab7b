/*
 * Loads and saves pictures through Qt's readers and writers, with GIF loading handed to
 * TGifReader. Load keeps the caller's settings as hints, clears the reported fields and tries
 * candidate formats in turn. For each one LoadRaster reads resolution and orientation from the raw
 * header, settles a reduced size, then decodes into FBitmap; it answers 1 for done, 0 for try the
 * next format and -1 for stopped. Header parsers and Qt share one QFile, so it is rewound between
 * them. Unreadable content makes a load return false with an empty bitmap, while files that cannot
 * be opened or written raise exceptions.
 */
#include "platform/imageio/ImageEnIO.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/GifReader.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Ties Qt's format name to a file type, a display name and extensions. Several rows may share a
// type, as ioPXM does, so the order of the rows matters to FormatByType.
struct TFormatEntry {
    const char *QtFormat;
    TIOFileType Type;
    const char *Name;
    const char *Extensions; // space separated, lower case
};

// The formats read and written here; anything else Qt might know is refused.
constexpr TFormatEntry Formats[] = {
    {"jpeg", ioJPEG, "JPEG", "jpg jpeg jpe jfif"},
    {"png", ioPNG, "PNG", "png"},
    {"bmp", ioBMP, "BMP", "bmp dib"},
    {"gif", ioGIF, "GIF", "gif"},
    {"tiff", ioTIFF, "TIFF", "tif tiff"},
    {"webp", ioWEBP, "WebP", "webp"},
    {"ico", ioICO, "ICO", "ico"},
    {"cur", ioICO, "ICO", "cur"},
    {"tga", ioTGA, "TGA", "tga"},
    {"wbmp", ioWBMP, "WBMP", "wbmp"},
    {"ppm", ioPXM, "PXM", "ppm pxm"},
    {"pgm", ioPXM, "PXM", "pgm"},
    {"pbm", ioPXM, "PXM", "pbm"},
};

// Gives null for a format outside the table, which is how other formats known to Qt get refused;
// Load skips such null entries.
const TFormatEntry *FormatByQt(const QByteArray &fmt)
{
    for (const auto &e : Formats)
        if (fmt == e.QtFormat)
            return &e;
    return nullptr;
}

const TFormatEntry *FormatByExtension(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext.isEmpty())
        return nullptr;
    // Splitting the list compares whole words, so an extension "jp" does not match as a part of
    // "jpg".
    for (const auto &e : Formats)
        if (QString::fromLatin1(e.Extensions).split(u' ').contains(ext))
            return &e;
    return nullptr;
}

// The first row of a type wins: saving as ioPXM writes "ppm" and ioICO writes "ico", whatever the
// file is called.
const TFormatEntry *FormatByType(TIOFileType t)
{
    for (const auto &e : Formats)
        if (e.Type == t)
            return &e;
    return nullptr;
}

// --- Header fields Qt does not report: EXIF orientation and resolution. ---

struct THeaderInfo {
    // 1 to 8 as stored in the tag; 0 when it is absent or out of range.
    int32_t Orientation = 0;
    // Dots per inch; 0 means not reported, and LoadRaster then uses the default of TIOParams.
    double DpiX = 0;
    double DpiY = 0;
};

using TByteSource = std::function<QByteArray(int64_t offset, int64_t length)>;

// The caller makes sure that i + 1 is inside the array. The casts matter because char may be
// signed, and a byte such as 0xFF would otherwise spread ones over the upper bits.
uint32_t Be16(const QByteArray &b, int i)
{
    return (uint8_t(b[i]) << 8) | uint8_t(b[i + 1]);
}
uint32_t Be32(const QByteArray &b, int i)
{
    return (Be16(b, i) << 16) | Be16(b, i + 2);
}
// The top byte is widened to unsigned before its shift, so values from 0x80 up do not run into the
// sign bit of an int.
uint32_t Le32(const QByteArray &b, int i)
{
    return uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8) | (uint8_t(b[i + 2]) << 16) |
           (uint32_t(uint8_t(b[i + 3])) << 24);
}

// First image directory of a TIFF structure (a TIFF file, or the EXIF block of a JPEG).
void ParseTiffIfd(const TByteSource &src, THeaderInfo &info)
{
    // Offsets count from the start of the TIFF structure, and src returns fewer bytes than asked
    // for at its end, so sizes are checked after reading.
    const QByteArray hdr = src(0, 8);
    if (hdr.size() < 8)
        return;
    // "II" marks little-endian and "MM" big-endian; the later numbers are read through u16 and
    // u32, which follow this choice.
    const bool le = hdr.startsWith("II");
    if (!le && !hdr.startsWith("MM"))
        return;
    auto u16 = [le](const QByteArray &b, int i) -> uint32_t {
        return le ? (uint8_t(b[i]) | (uint8_t(b[i + 1]) << 8)) : Be16(b, i);
    };
    auto u32 = [le](const QByteArray &b, int i) -> uint32_t { return le ? Le32(b, i) : Be32(b, i); };
    if (u16(hdr, 2) != 42)
        return;
    const int64_t ifd = u32(hdr, 4);
    const QByteArray cntBytes = src(ifd, 2);
    if (cntBytes.size() < 2)
        return;
    // The cap bounds the read to 512 x 12 = 6144 bytes whatever count the file claims; if fewer
    // arrive, the loop stops at the last whole entry.
    const int count = int(std::min<uint32_t>(u16(cntBytes, 0), 512));
    const QByteArray entries = src(ifd + 2, int64_t(count) * 12);
    double xres = 0, yres = 0;
    // Inches are assumed when the file has no unit tag.
    uint32_t unit = 2;
    // Two 32-bit numbers, numerator first: 720000 / 10000 gives 72. A short read or a zero
    // denominator gives 0, which counts as no resolution.
    auto rational = [&](uint32_t off) {
        const QByteArray r = src(off, 8);
        if (r.size() < 8 || u32(r, 4) == 0)
            return 0.0;
        return double(u32(r, 0)) / double(u32(r, 4));
    };
    for (int i = 0; i + 12 <= entries.size(); i += 12) {
        // An entry holds the tag at byte 0, the type at 2, the count at 4 and the value at 8. A
        // 16-bit value (type 3) sits directly in the value field; a rational (type 5) needs eight
        // bytes, so the field holds its offset.
        const uint32_t tag = u16(entries, i);
        const uint32_t type = u16(entries, i + 2);
        if (tag == 0x0112 && type == 3) {
            const uint32_t v = u16(entries, i + 8);
            info.Orientation = (v >= 1 && v <= 8) ? int32_t(v) : 0;
        } else if ((tag == 0x011A || tag == 0x011B) && type == 5) {
            (tag == 0x011A ? xres : yres) = rational(u32(entries, i + 8));
        } else if (tag == 0x0128 && type == 3) {
            unit = u16(entries, i + 8);
        }
    }
    // Unit 3 is the centimetre, so 100 dots become 254 per inch. Other units give no absolute
    // size, and a factor of 0 discards the resolution.
    const double k = unit == 3 ? 2.54 : unit == 2 ? 1.0 : 0.0;
    // A resolution already found in a JFIF segment takes precedence over the EXIF one. If the
    // vertical value is missing, the horizontal one serves for both.
    if (info.DpiX <= 0 && xres > 0 && k > 0) {
        info.DpiX = xres * k;
        info.DpiY = (yres > 0 ? yres : xres) * k;
    }
}

// Walks the marker segments from the start of the file and stops at the image data or at the first
// thing that is not a marker. What was found until then stays in info.
void ParseJpeg(QFile &f, THeaderInfo &info)
{
    if (!f.seek(0) || f.read(2) != QByteArray("\xFF\xD8", 2))
        return;
    bool haveExif = false;
    for (int seg = 0; seg < 1000 && !f.atEnd(); ++seg) {
        char c = 0;
        if (!f.getChar(&c) || uint8_t(c) != 0xFF)
            return;
        // A marker code may be preceded by extra 0xFF fill bytes, so these are skipped until
        // another value comes.
        do {
            if (!f.getChar(&c))
                return;
        } while (uint8_t(c) == 0xFF);
        const uint8_t m = uint8_t(c);
        // End of image or start of scan: compressed data follows the latter, which cannot be
        // walked as segments.
        if (m == 0xD9 || m == 0xDA)
            return;
        // Restart markers and 0x01 stand alone; reading a length after them would put the walk out
        // of step.
        if ((m >= 0xD0 && m <= 0xD7) || m == 0x01)
            continue;
        const QByteArray lenBytes = f.read(2);
        if (lenBytes.size() < 2 || Be16(lenBytes, 0) < 2)
            return;
        // The stored length includes its own two bytes: 16 means 14 bytes of content. That is why
        // values below 2 are rejected above.
        const int64_t len = Be16(lenBytes, 0) - 2;
        const int64_t start = f.pos();
        if (m == 0xE0) {
            const QByteArray p = f.read(std::min<int64_t>(len, 14));
            // After the five-byte name and the version come the unit at byte 7 and the big-endian
            // densities at 8 and 10. Unit 0 gives a mere aspect ratio and is ignored.
            if (p.size() >= 12 && p.startsWith(QByteArray("JFIF\0", 5))) {
                const uint8_t units = uint8_t(p[7]);
                const double k = units == 1 ? 1.0 : units == 2 ? 2.54 : 0.0;
                if (k > 0 && Be16(p, 8) > 0 && Be16(p, 10) > 0) {
                    info.DpiX = Be16(p, 8) * k;
                    info.DpiY = Be16(p, 10) * k;
                }
            }
        } else if (m == 0xE1 && !haveExif) {
            const QByteArray p = f.read(len);
            if (p.startsWith(QByteArray("Exif\0\0", 6))) {
                haveExif = true;
                // Offsets inside EXIF count from the byte order mark, so the six-byte name must be
                // cut off first.
                const QByteArray tiff = p.mid(6);
                ParseTiffIfd(
                    [&tiff](int64_t off, int64_t n) {
                        return off < 0 || off >= tiff.size() ? QByteArray() : tiff.mid(off, n);
                    },
                    info);
            }
        }
        // Seeking from the remembered start makes the next segment independent of how much of this
        // one was read.
        if (!f.seek(start + len))
            return;
    }
}

void ParsePng(QFile &f, THeaderInfo &info)
{
    // Skips the eight-byte PNG signature; chunks follow, each with a length, a type, its data and
    // a checksum.
    if (!f.seek(8))
        return;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray h = f.read(8);
        if (h.size() < 8)
            return;
        const int64_t len = Be32(h, 0);
        const QByteArray type = h.mid(4, 4);
        // The resolution chunk has to come before the image data, so there is no point in
        // searching further.
        if (type == "IDAT" || type == "IEND")
            return;
        if (type == "pHYs" && len >= 9) {
            const QByteArray d = f.read(9);
            // Unit 1 means pixels per metre: 2835 x 0.0254 gives about 72 dots per inch. Any other
            // unit leaves the resolution unreported.
            if (d.size() == 9 && uint8_t(d[8]) == 1) {
                info.DpiX = Be32(d, 0) * 0.0254;
                info.DpiY = Be32(d, 4) * 0.0254;
            }
            return;
        }
        // The position is just past length and type, so the data and the four checksum bytes
        // remain to be skipped.
        if (!f.seek(f.pos() + len + 4))
            return;
    }
}

void ParseBmp(QFile &f, THeaderInfo &info)
{
    if (!f.seek(0))
        return;
    const QByteArray h = f.read(46);
    // Le32 at 14 is the size of the information header; one shorter than 40 bytes has no
    // resolution fields at 38 and 42.
    if (h.size() < 46 || !h.startsWith("BM") || Le32(h, 14) < 40)
        return;
    const auto x = int32_t(Le32(h, 38)), y = int32_t(Le32(h, 42));
    if (x > 0 && y > 0) {
        info.DpiX = x * 0.0254;
        info.DpiY = y * 0.0254;
    }
}

// Leaves the file position wherever the parser stopped, so the caller must rewind. Types without a
// parser return zeros.
THeaderInfo ReadHeaderInfo(QFile &f, TIOFileType type)
{
    THeaderInfo info;
    switch (type) {
    case ioJPEG:
        ParseJpeg(f, info);
        break;
    case ioPNG:
        ParsePng(f, info);
        break;
    case ioBMP:
        ParseBmp(f, info);
        break;
    case ioTIFF:
        ParseTiffIfd([&f](int64_t off, int64_t n) { return f.seek(off) ? f.read(n) : QByteArray(); }, info);
        break;
    default:
        break;
    }
    return info;
}

// Reduction factor for JPEG decoding.
int32_t JpegDivisor(const TIOParams &p, int32_t w, int32_t h)
{
    // With ioJPEG_AUTOCALC, a 4000 x 3000 picture wanted at 900 x 700 gives 4: an eighth is 500 x
    // 375, too small, while a quarter is 1000 x 750.
    switch (p.JPEG_Scale) {
    case ioJPEG_HALF:
        return 2;
    case ioJPEG_QUARTER:
        return 4;
    case ioJPEG_EIGHTH:
        return 8;
    case ioJPEG_AUTOCALC:
        if (p.Width > 0 && p.Height > 0) {
            // The largest reduction that keeps both sides at least the requested size.
            for (int32_t d = 8; d > 1; d /= 2)
                if (w / d >= p.Width && h / d >= p.Height)
                    return d;
        }
        return 1;
    default:
        return 1;
    }
}

// A picture beyond the bitmap's limit is read smaller: fitted inside the size asked for, or
// else to ReducedPixels; a film never needs more than its frame.
constexpr int64_t ReducedPixels = int64_t(1) << 26;

QSize ReducedSize(QSize Declared, const TIOParams &Hints)
{
    const double w = Declared.width(), h = Declared.height();
    // The factor applies to both sides, hence the root: 32768 x 16384 is eight times the target,
    // so each side shrinks by about 0.354 to 11585 x 5792.
    double scale = std::sqrt(double(ReducedPixels) / (w * h));
    if (Hints.Width > 0 && Hints.Height > 0)
        scale = std::min(scale, std::min(Hints.Width / w, Hints.Height / h));
    return QSize(std::max(1, int(w * scale)), std::max(1, int(h * scale)));
}

// An opaque picture larger than Box, smoothly shrunk into it with its aspect kept; any other as it
// is. The full-size pixels go as soon as the small ones are made.
// Size fitted inside Box, its aspect kept; never enlarged.
QSize FittedSize(QSize Size, QSize Box)
{
    const int32_t w = Size.width(), h = Size.height();
    if (w <= Box.width() && h <= Box.height())
        return Size;
    // The tighter side decides: 4000 x 3000 in a box of 1000 x 1000 gives 0.25 and so 1000 x 750.
    // The lower bound of 1 keeps very thin pictures from vanishing.
    const double scale = std::min(double(Box.width()) / w, double(Box.height()) / h);
    // Halves to even, as the editor's own rounding.
    return QSize(std::max(1, int32_t(std::nearbyint(w * scale))),
                 std::max(1, int32_t(std::nearbyint(h * scale))));
}

QImage FittedImage(QImage Image, QSize Box)
{
    const QSize fitted = FittedSize(Image.size(), Box);
    if (Image.hasAlphaChannel() || fitted == Image.size())
        return Image;
    if (Image.format() != QImage::Format_RGB32)
        Image = Image.convertToFormat(QImage::Format_RGB32);
    // The aspect is already in fitted, so Qt is told to ignore it; otherwise it could round to a
    // slightly different size.
    QImage small = Image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A null result means the scaling failed; the unshrunk picture is then used rather than losing
    // it.
    return small.isNull() ? Image : small;
}

} // namespace

QString IOFileTypeName(TIOFileType t)
{
    const TFormatEntry *e = FormatByType(t);
    return e ? QString::fromLatin1(e->Name) : QString();
}

// Going through the setter gives FBitmap a target even when null is passed.
TImageEnIO::TImageEnIO(TIEBitmap *AttachedIEBitmap)
{
    SetAttachedIEBitmap(AttachedIEBitmap);
}

TImageEnIO::~TImageEnIO() = default;

// An attached bitmap stays the caller's and must outlive its use here. Null switches to an own
// bitmap, which is kept if it already exists; attaching another one frees it together with its
// pixels.
void TImageEnIO::SetAttachedIEBitmap(TIEBitmap *bmp)
{
    if (bmp) {
        FOwnBitmap.reset();
        FBitmap = bmp;
    } else {
        if (!FOwnBitmap)
            FOwnBitmap = std::make_unique<TIEBitmap>();
        FBitmap = FOwnBitmap.get();
    }
}

bool TImageEnIO::LoadFromFile(const QString &FileName, bool /*bCheckUnknown*/)
{
    return Load(FileName, nullptr, false);
}

// Naming the format bypasses the GIF check, the extension and the content probe, so a file that is
// not a JPEG fails.
bool TImageEnIO::LoadFromFileJpeg(const QString &FileName)
{
    return Load(FileName, "jpeg", false);
}

// When the header tells the size, the bitmap is left alone on success. A reader that cannot tell
// it has to decode the picture, which then replaces the bitmap's contents; failure empties it.
bool TImageEnIO::ParamsFromFile(const QString &FileName, bool /*bCheckUnknown*/)
{
    return Load(FileName, nullptr, true);
}

bool TImageEnIO::ImportMetafile(const QString & /*FileName*/, int32_t /*Width*/, int32_t /*Height*/,
                                bool /*WithAlpha*/, TColor /*BackgroundFill*/, bool /*MaintainAR*/)
{
    FParams.FileType = ioUnknown;
    FParams.FileTypeStr.clear();
    FParams.Width = FParams.Height = 0;
    return Fail();
}

// Common end of a failed load; the result is fixed at false so that callers can return it
// directly.
bool TImageEnIO::Fail()
{
    FBitmap->FreeImage();
    FParams.Width = FParams.Height = 0;
    FAborting = true;
    return false;
}

// FAborting is read after the handler returns, so a stop set during the call takes effect at once.
// Load clears the flag when it starts.
bool TImageEnIO::Progress(int32_t per)
{
    if (OnProgress)
        OnProgress(this, per);
    return !FAborting;
}

bool TImageEnIO::Load(const QString &FileName, const char *forcedFormat, bool headerOnly)
{
    FAborting = false;
    // Settings stay; everything the file reports is cleared first.
    TIOParams p;
    p.Width = FParams.Width;
    p.Height = FParams.Height;
    p.EnableAdjustOrientation = FParams.EnableAdjustOrientation;
    p.GetThumbnail = FParams.GetThumbnail;
    p.FitWidth = FParams.FitWidth;
    p.FitHeight = FParams.FitHeight;
    p.FitTurned = FParams.FitTurned;
    p.JPEG_Scale = FParams.JPEG_Scale;
    p.JPEG_Quality = FParams.JPEG_Quality;
    p.JPEG_Smooth = FParams.JPEG_Smooth;
    p.JPEG_OptimalHuffman = FParams.JPEG_OptimalHuffman;
    p.GIF_ImageIndex = FParams.GIF_ImageIndex;
    // Width and Height are the requested size on entry and the loaded size on exit, so the request
    // must be copied before FParams is overwritten.
    const TIOParams hints = p;
    FParams = p;
    FParams.Width = FParams.Height = 0;

    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    // Peeking leaves the position at 0, so readAll below still gets the whole GIF.
    const QByteArray magic = file.peek(6);

    if (!forcedFormat && magic.startsWith("GIF8")) {
        TGifReader gif;
        if (!gif.LoadFromData(file.readAll()))
            return Fail();
        // An index beyond the end selects the last image: 99 in a file of ten becomes 9.
        const int32_t index = std::clamp(hints.GIF_ImageIndex, 0, gif.ImageCount() - 1);
        const TGifFrameInfo &fr = gif.Frame(index);
        const TColor32 bg = gif.Background();
        FParams.FileType = ioGIF;
        FParams.FileTypeStr = IOFileTypeName(ioGIF);
        FParams.OriginalWidth = FParams.Width = FParams.GIF_WinWidth = gif.Width();
        FParams.OriginalHeight = FParams.Height = FParams.GIF_WinHeight = gif.Height();
        FParams.GIF_ImageCount = gif.ImageCount();
        FParams.GIF_ImageIndex = index;
        FParams.GIF_DelayTime = fr.DelayTime;
        FParams.GIF_Background = CreateRGB(RedComponent(bg), GreenComponent(bg), BlueComponent(bg));
        FParams.GIF_FlagTranspColor = fr.Transparent;
        FParams.GIF_TranspColor = CreateRGB(RedComponent(fr.TranspColor), GreenComponent(fr.TranspColor),
                                            BlueComponent(fr.TranspColor));
        if (headerOnly)
            return true;
        // Allocated before the first progress call, so the handler finds a bitmap of the final
        // size. If it stops the load here, the bitmap stays black.
        FBitmap->Allocate(gif.Width(), gif.Height());
        if (!Progress(0))
            return false;
        TBitmap32 frame;
        gif.RenderFrame(index, frame);
        FBitmap->AssignBitmap32(frame);
        const TColor32 *px = frame.Bits();
        // The channel is dropped when no pixel needs it, so HasAlphaChannel tells whether the
        // frame really has transparency.
        if (std::all_of(px, px + size_t(frame.Width()) * size_t(frame.Height()),
                        [](TColor32 c) { return AlphaComponent(c) == 255; }))
            FBitmap->RemoveAlphaChannel();
        return Progress(100);
    }

    // Content first, so that a file whose extension lies is still read by what it holds; then
    // the extension, for formats whose content looks like another's (a TGA can pass for a cursor).
    std::vector<const TFormatEntry *> candidates;
    if (forcedFormat) {
        candidates.push_back(FormatByQt(forcedFormat));
    } else {
        // Formats with an unmistakable signature are tried by their extension first: when the
        // content is of that format, asking every installed reader would only find it again.
        // Anything else goes the long way.
        const TFormatEntry *byExtension = FormatByExtension(FileName);
        const auto strongSignature = [](TIOFileType t) {
            return t == ioJPEG || t == ioPNG || t == ioBMP || t == ioTIFF || t == ioWEBP;
        };
        if (byExtension && strongSignature(byExtension->Type)) {
            QImageReader quick(&file, byExtension->QtFormat);
            quick.setDecideFormatFromContent(false);
            // Checking may move the file position, so it is rewound before the result is used.
            const bool fits = quick.canRead();
            file.seek(0);
            if (fits) {
                // 0 falls through to the content probe; success or a stop ends the load here.
                const int32_t r = LoadRaster(file, byExtension->QtFormat, hints, headerOnly);
                if (r != 0)
                    return r > 0;
                file.seek(0);
            }
        }
        QImageReader probe(&file);
        probe.setDecideFormatFromContent(true);
        if (probe.canRead())
            candidates.push_back(FormatByQt(probe.format()));
        candidates.push_back(byExtension);
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        const TFormatEntry *fmt = candidates[i];
        // Skips formats outside the table and a second try of the same one. GIF is skipped too,
        // because real GIF content was handled above by its signature.
        if (!fmt || fmt->Type == ioGIF || (i > 0 && fmt == candidates[0]))
            continue;
        file.seek(0);
        const int32_t r = LoadRaster(file, fmt->QtFormat, hints, headerOnly);
        if (r != 0)
            return r > 0;
    }
    return Fail();
}

// The format name must be in the table, because fmt is used without a null check; Load passes
// names taken from the table's entries.
int32_t TImageEnIO::LoadRaster(QFile &file, const char *qtFormat, const TIOParams &hints, bool headerOnly)
{
    const TFormatEntry *fmt = FormatByQt(qtFormat);
    const THeaderInfo info = ReadHeaderInfo(file, fmt->Type);
    file.seek(0);
    QImageReader reader(&file, fmt->QtFormat);
    // IEAdjustOrientation turns the picture later if the settings ask for it; letting Qt turn it
    // as well would apply the orientation twice.
    reader.setAutoTransform(false);
    // In megabytes, and a static setting in Qt, so it holds for other readers too. It matches
    // IEMaxPixels: 2^28 pixels of four bytes are 1024 MB.
    reader.setAllocationLimit(1024);
    if (!reader.canRead())
        return 0;
    QSize size = reader.size();

    FParams.FileType = fmt->Type;
    FParams.FileTypeStr = QString::fromLatin1(fmt->Name);
    FParams.EXIF_Orientation = info.Orientation;
    FParams.DpiX = info.DpiX > 0 ? int32_t(std::lround(info.DpiX)) : TIOParams().DpiX;
    FParams.DpiY = info.DpiY > 0 ? int32_t(std::lround(info.DpiY)) : TIOParams().DpiY;
    // Orientations 5 to 8 exchange the sides, so the reported width and height must be swapped to
    // match the turned bitmap.
    const bool turn = hints.EnableAdjustOrientation && info.Orientation >= 5;
    if (size.isValid()) {
        FParams.OriginalWidth = size.width();
        FParams.OriginalHeight = size.height();
        if (fmt->Type == ioJPEG) {
            const int32_t divisor = JpegDivisor(hints, size.width(), size.height());
            if (divisor > 1) {
                size = QSize(std::max(1, size.width() / divisor), std::max(1, size.height() / divisor));
                reader.setScaledSize(size);
            }
        }
        // Tested after the JPEG reduction, which may already have brought the picture under the
        // limit. The product is taken in 64 bits so that large sides do not overflow it.
        if (int64_t(size.width()) * size.height() > IEMaxPixels) {
            size = ReducedSize(size, hints);
            reader.setScaledSize(size);
        }
        if (fmt->Type == ioJPEG && hints.FitWidth > 0 && hints.FitHeight > 0) {
            // A JPEG is opaque: the reader shrinks it line by line, so its full size is never held.
            const bool across = (hints.EnableAdjustOrientation || hints.FitTurned) && info.Orientation >= 5;
            // The stored pixels still lie on their side, so the box is laid down with them: for
            // orientation 6 and a box of 800 x 600 they must fit 600 x 800. FitTurned swaps the
            // box even when the picture is not turned here.
            const QSize fitted = FittedSize(size, across ? QSize(hints.FitHeight, hints.FitWidth)
                                                         : QSize(hints.FitWidth, hints.FitHeight));
            if (fitted != size) {
                size = fitted;
                reader.setScaledSize(size);
            }
        }
        FParams.Width = turn ? size.height() : size.width();
        FParams.Height = turn ? size.width() : size.height();
        if (headerOnly)
            return 1;
        FBitmap->Allocate(FParams.Width, FParams.Height);
        if (!Progress(0))
            return -1;
    }

    QImage img;
    // Decoding can fail although canRead agreed; 0 lets Load go on to the next candidate.
    if (!reader.read(&img) || img.isNull()) {
        FParams.Width = FParams.Height = 0;
        return 0;
    }
    // Shrinks the formats that were decoded at full size. A JPEG already scaled by the reader fits
    // the box and passes through unchanged.
    if (hints.FitWidth > 0 && hints.FitHeight > 0) {
        const bool across = (hints.EnableAdjustOrientation || hints.FitTurned) && info.Orientation >= 5;
        img = FittedImage(std::move(img), across ? QSize(hints.FitHeight, hints.FitWidth)
                                                 : QSize(hints.FitWidth, hints.FitHeight));
    }
    FBitmap->AssignImage(img);
    // Turning comes after the shrinking, so fewer pixels are moved.
    if (hints.EnableAdjustOrientation)
        IEAdjustOrientation(*FBitmap, info.Orientation);
    FParams.Width = FBitmap->Width();
    FParams.Height = FBitmap->Height();
    // Without a size from the header, neither the original size nor the first progress call has
    // been reported yet, so both are made up for here.
    if (!size.isValid()) {
        FParams.OriginalWidth = img.width();
        FParams.OriginalHeight = img.height();
        if (headerOnly)
            return 1;
        if (!Progress(0))
            return -1;
    }
    return Progress(100) ? 1 : -1;
}

void TImageEnIO::SaveToFile(const QString &FileName, TIOFileType FileType)
{
    // An explicit type overrides the extension. These checks come before the file is opened, so a
    // refused save leaves an existing file untouched.
    const TFormatEntry *fmt = FileType == ioUnknown ? FormatByExtension(FileName) : FormatByType(FileType);
    if (!fmt)
        throw EFCreateError(QStringLiteral("Unknown picture file extension: \"%1\"").arg(FileName));
    if (FBitmap->IsEmpty())
        throw EFCreateError(QStringLiteral("Cannot save an empty picture to \"%1\"").arg(FileName));
    QImage img = FBitmap->ToImage();
    // JPEG cannot store alpha, and a bitmap without a channel would otherwise be written with a
    // useless opaque one.
    if (!FBitmap->HasAlphaChannel() || fmt->Type == ioJPEG)
        img = img.convertToFormat(QImage::Format_RGB32);
    if (FParams.DpiX > 0 && FParams.DpiY > 0) {
        // Qt wants dots per metre: 96 / 0.0254 rounds to 3780.
        img.setDotsPerMeterX(int(std::lround(FParams.DpiX / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(FParams.DpiY / 0.0254)));
    }
    // The file is flushed and checked here: the writer leaves a short file on a full disk unnoticed.
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError(QStringLiteral("Cannot write \"%1\": %2").arg(FileName, file.errorString()));
    QImageWriter writer(&file, fmt->QtFormat);
    if (fmt->Type == ioJPEG) {
        writer.setQuality(std::clamp(FParams.JPEG_Quality, 1, 100));
        writer.setOptimizedWrite(FParams.JPEG_OptimalHuffman);
    }
    const bool written = writer.canWrite() && writer.write(img);
    // Written data may still sit in the file's buffer, so a full disk can show up first at the
    // flush.
    const bool flushed = written && file.flush() && file.error() == QFileDevice::NoError;
    if (!flushed) {
        // The message is taken before closing and removing, which may change the file's error
        // state. Removal keeps a partial picture from being left behind.
        const QString why = written ? file.errorString() : writer.errorString();
        file.close();
        file.remove();
        throw EFCreateError(QStringLiteral("Cannot write \"%1\": %2").arg(FileName, why));
    }
}
