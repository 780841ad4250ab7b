/*
 * Reads picture files into a bitmap, queries the size and orientation of JPEG headers, and writes
 * bitmaps back to disk. The LoadPictureToBitmap32 overloads and LoadPictureFitted only fill a
 * TLoadOptions; LoadPicture does the shared work of checking, decoding, turning a ".jpg" upright,
 * copying to the target and fitting. Failures surface differently: LoadPicture turns an Exception
 * into a text, the PNG loader throws, and saving and the orientation query log the exception and
 * return false or 0. No state is kept between calls.
 */
#include "src/foundation/PictureLoading.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/IEBitmap.h"
#include "platform/imageio/ImageEnIO.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SwallowedException.h"
#include "src/foundation/BitmapOps.h"

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <utility>

namespace
{

// The switches by which the public loaders differ. W and H count as a request only when both are
// above zero, so -1 and 0 alike mean unset. StoredSize is borrowed from the caller and may be
// null.
struct TLoadOptions {
    int32_t W = -1;
    int32_t H = -1;
    bool Thumbnail = false;
    bool SpecialKinds = true; // the metafile and ".mask" branches
    bool FitToSize = true;
    bool EmptyFirst = false;
    bool Fit = false; // no larger than W x H, the aspect kept
    TSize *StoredSize = nullptr;
};

// Orientations 5 to 8 exchange width and height; 1 to 4 only mirror or turn by half, and 0 means
// no tag.
bool TurnsQuarter(int32_t orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QString LoadPicture(TBitmap32 *Target, const QString &FileName, const TLoadOptions &o)
{
    if (!Target)
        return QStringLiteral("Bitmap32 for LoadPictureToBitmap32 is nil");
    if (!FileExists(FileName))
        return QStringLiteral("File not found");
    // Emptied only after the file was found: a missing file leaves the old picture, a later
    // decoding failure leaves the target empty.
    if (o.EmptyFirst)
        Target->SetSize(0, 0);

    try {
        TImageEnIO io;
        TIOParams &p = io.Params();
        // Orientation is applied here, for ".jpg" files only, not by the reader.
        p.EnableAdjustOrientation = false;
        p.GetThumbnail = o.Thumbnail;
        const bool sizeRequested = o.W > 0 && o.H > 0;
        if (sizeRequested) {
            p.JPEG_Scale = ioJPEG_AUTOCALC;
            p.Width = o.W;
            p.Height = o.H;
        }
        // For an 800 x 600 box both decode sides become 800, while FitWidth and FitHeight keep the
        // real box.
        if (o.Fit && sizeRequested) {
            // The box is of the upright picture: a reduced decode must cover it either way round.
            p.Width = p.Height = std::max(o.W, o.H);
            p.FitWidth = o.W;
            p.FitHeight = o.H;
            p.FitTurned = ExtractFileExt(FileName).toLower() == u".jpg";
        }
        TIEBitmap &bmp = *io.IEBitmap();
        const QString ext = ExtractFileExt(FileName).toLower();

        // For 800 x 600 the importer gets (800, -1), for 600 x 800 it gets (-1, 800); equal sides
        // go by height.
        if (o.SpecialKinds && (ext == u".wmf" || ext == u".emf")) {
            // The larger requested side is kept; -1 lets the importer follow the aspect.
            const bool byWidth = o.W > o.H;
            io.ImportMetafile(FileName, byWidth ? o.W : -1, byWidth ? -1 : o.H, true, clNone, true);
        } else if (o.SpecialKinds && ext == u".mask") {
            io.LoadFromFileJpeg(FileName);
        } else {
            io.LoadFromFile(FileName, true);
            // Taken before the turn below, so a quarter turn must exchange the two sides here as
            // well. It is filled in even when the load then ends as an invalid format.
            if (o.StoredSize)
                *o.StoredSize = {p.OriginalWidth, p.OriginalHeight};
            if (ext == u".jpg" && p.EXIF_Orientation != 0) {
                IEAdjustOrientation(bmp, p.EXIF_Orientation);
                if (o.StoredSize && TurnsQuarter(p.EXIF_Orientation))
                    std::swap(o.StoredSize->cx, o.StoredSize->cy);
            }
        }

        // Nothing has been copied yet, so the target's pixels are as they were on entry, or empty
        // with EmptyFirst.
        if (bmp.Width() < 1 || bmp.Height() < 1) {
            Target->SetDrawMode(dmBlend);
            return QStringLiteral("Invalid image format");
        }
        bmp.CopyToBitmap32(*Target);
        Target->Changed();
        // Only a requested size fits: with one side unset the fit would collapse the picture.
        if (o.FitToSize && sizeRequested && Target->Height() > o.H)
            ResizeBitmap32(Target, o.W, o.H, true);
        Target->SetDrawMode(dmBlend);
    } catch (const Exception &e) {
        return QStringLiteral("LoadPictureToBitmap32: ") + e.Message();
    }
    return QString();
}

} // namespace

QString LoadPictureToBitmap32(TBitmap32 *Target, const QString &FileName, int32_t W, int32_t H)
{
    TLoadOptions o;
    o.W = W;
    o.H = H;
    return LoadPicture(Target, FileName, o);
}

QString LoadPictureFitted(TBitmap32 *Target, const QString &FileName, int32_t W, int32_t H)
{
    TLoadOptions o;
    o.W = W;
    o.H = H;
    o.Fit = true;
    o.FitToSize = false;
    return LoadPicture(Target, FileName, o);
}

QString LoadPictureToBitmap32(TBitmap32 *Target, const QString &FileName, TSize &Size)
{
    // Size is both request and result: its values are copied into W and H before LoadPicture
    // overwrites them through StoredSize. With SpecialKinds off each file takes the general
    // branch, the only one that fills StoredSize.
    TLoadOptions o;
    o.W = Size.cx;
    o.H = Size.cy;
    o.Thumbnail = true;
    o.SpecialKinds = false;
    o.FitToSize = false;
    o.StoredSize = &Size;
    return LoadPicture(Target, FileName, o);
}

QString LoadPictureToBitmap32(TBitmap32 *Target, const QString &FileName, int32_t W, int32_t H,
                              bool Thumbnail)
{
    TLoadOptions o;
    o.W = W;
    o.H = H;
    o.Thumbnail = Thumbnail;
    o.FitToSize = false;
    o.EmptyFirst = true;
    return LoadPicture(Target, FileName, o);
}

bool GetJpegSizeOriented(const QString &FileName, TSize &Size)
{
    // Set first, so that each early return leaves (-1, -1).
    Size = {-1, -1};
    if (ExtractFileExt(FileName).toLower() != u".jpg" || !FileExists(FileName))
        return false;
    TImageEnIO io;
    io.Params().EnableAdjustOrientation = false;
    // A header the reader cannot make out has no size to report.
    if (!io.ParamsFromFile(FileName))
        return false;
    const TIOParams &p = io.Params();
    Size = {p.OriginalWidth, p.OriginalHeight};
    // A picture stored as 4000 x 3000 with orientation 6 is reported as 3000 x 4000.
    if (TurnsQuarter(p.EXIF_Orientation))
        std::swap(Size.cx, Size.cy);
    return true;
}

int32_t GetExifOrientation(const QString &FileName)
{
    try {
        TImageEnIO io;
        TIOParams &p = io.Params();
        // Cleared beforehand, because the result of ParamsFromFile is not looked at and the field
        // is returned as it then stands.
        p.EXIF_Orientation = 0;
        p.EnableAdjustOrientation = false;
        p.GetThumbnail = true;
        // The tag sits in the header; the pixels are not needed.
        io.ParamsFromFile(FileName);
        return p.EXIF_Orientation;
    } catch (...) {
        LogSwallowedException("GetExifOrientation", FileName);
        return 0;
    }
}

bool LoadPngToBitmap32(TBitmap32 *Target, const QString &FileName)
{
    if (!Target)
        return false;
    if (!FileExists(FileName))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\"").arg(FileName));
    // Auto-transform is off, so the pixels arrive as stored. The target is touched only once
    // decoding has succeeded.
    QImageReader reader(FileName, "png");
    reader.setAutoTransform(false);
    QImage img;
    if (!reader.read(&img))
        throw EReadError(
            QStringLiteral("Cannot read the PNG file \"%1\": %2").arg(FileName, reader.errorString()));
    TIEBitmap ie;
    ie.AssignImage(img);
    ie.CopyToBitmap32(*Target);
    Target->Changed();
    return true;
}

bool SaveBitmap32ToFile(const TBitmap32 &Bitmap, const QString &FileName, int32_t Dpi)
{
    try {
        // Declared before io, which works on this bitmap, so that it is destroyed after io.
        const auto ie = Bitmap32ToIEBitmap(Bitmap);
        TImageEnIO io(ie.get());
        if (Dpi != -1) {
            io.Params().DpiX = Dpi;
            io.Params().DpiY = Dpi;
        }
        io.SaveToFile(FileName);
        return true;
    } catch (...) {
        LogSwallowedException("SaveBitmap32ToFile", FileName);
        return false;
    }
}
