#pragma once
// TImageEnIO: reads picture files into a TIEBitmap (format from the content, size hints with
// reduced-scale JPEG decoding, EXIF orientation, resolution, GIF frames) and writes them back,
// the format following the file name's extension.
#include "platform/imageio/IEBitmap.h"
#include "platform/rtl/Types.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

enum TIOFileType { ioUnknown, ioJPEG, ioPNG, ioBMP, ioGIF, ioTIFF, ioWEBP, ioICO, ioTGA, ioWBMP, ioPXM };

// Scale of JPEG decoding; ioJPEG_AUTOCALC picks the smallest scale that keeps the picture at
// least Params.Width x Params.Height.
enum TIOJPEGScale { ioJPEG_FULLSIZE, ioJPEG_HALF, ioJPEG_QUARTER, ioJPEG_EIGHTH, ioJPEG_AUTOCALC };

struct TIOParams {
    // In: the target size for ioJPEG_AUTOCALC, and the box a picture of more than IEMaxPixels
    // pixels is read fitted into (without one: 64 megapixels). Out: the size of the picture
    // delivered (after a header-only read or an aborted load: the size the file declares, so
    // reduced, turned when the orientation is applied).
    int32_t Width = 0;
    int32_t Height = 0;
    // Out: the size the file declares.
    int32_t OriginalWidth = 0;
    int32_t OriginalHeight = 0;
    TIOFileType FileType = ioUnknown;
    QString FileTypeStr;
    int32_t DpiX = 96;
    int32_t DpiY = 96;
    // EXIF orientation tag 1..8; 0 when the file has none.
    int32_t EXIF_Orientation = 0;
    // Turn the picture as its orientation tag says while loading.
    bool EnableAdjustOrientation = false;
    // A fast thumbnail-quality load is allowed (accepted; every load decodes the picture itself).
    bool GetThumbnail = false;
    // In: a box an opaque picture larger than it is shrunk into (its aspect kept, smoothly) while it
    // is read, so the full-size picture is never copied; none when not above 0. FitTurned: the box is
    // of the picture as its orientation tag turns it, whether the reader or the caller turns it.
    int32_t FitWidth = 0;
    int32_t FitHeight = 0;
    bool FitTurned = false;

    TIOJPEGScale JPEG_Scale = ioJPEG_FULLSIZE;
    int32_t JPEG_Quality = 80;
    // Accepted for writing; the encoder has no smoothing pass.
    int32_t JPEG_Smooth = 0;
    bool JPEG_OptimalHuffman = false;

    // In: which frame to load. Out: the others.
    int32_t GIF_ImageIndex = 0;
    int32_t GIF_ImageCount = 0;
    int32_t GIF_DelayTime = 0; // hundredths of a second, of the frame loaded
    int32_t GIF_WinWidth = 0;
    int32_t GIF_WinHeight = 0;
    TRGB GIF_Background;
    bool GIF_FlagTranspColor = false;
    TRGB GIF_TranspColor;
};

class QFile;
class TImageEnIO;
using TIEProgressEvent = std::function<void(TImageEnIO *Sender, int32_t per)>;

class TImageEnIO
{
public:
    // Reads into and writes from the attached bitmap, or a bitmap of its own when none is given.
    explicit TImageEnIO(TIEBitmap *AttachedIEBitmap = nullptr);
    ~TImageEnIO();
    TImageEnIO(const TImageEnIO &) = delete;
    TImageEnIO &operator=(const TImageEnIO &) = delete;

    TIEBitmap *IEBitmap() const { return FBitmap; }
    void SetAttachedIEBitmap(TIEBitmap *bmp);
    TIOParams &Params() { return FParams; }
    const TIOParams &Params() const { return FParams; }

    // Loads the picture (for a GIF the frame Params.GIF_ImageIndex, composed on the logical
    // screen). The format comes from the content; the extension decides only when the content
    // says nothing (bCheckUnknown is accepted for that reason and changes nothing). A missing
    // file raises EFOpenError. A format that cannot be read, damaged data or an abort from
    // OnProgress return false and set Aborting; the bitmap is then empty (0 x 0), except after
    // an abort, when it keeps the size it was given before decoding.
    bool LoadFromFile(const QString &FileName, bool bCheckUnknown = false);
    // Reads the file as JPEG whatever its name or content says.
    bool LoadFromFileJpeg(const QString &FileName);
    // Header only: size, format, orientation, resolution and the GIF values; no pixels.
    bool ParamsFromFile(const QString &FileName, bool bCheckUnknown = false);
    // Metafiles (WMF/EMF) cannot be rasterised here: the bitmap is emptied and false returned,
    // so callers report the picture as unreadable.
    bool ImportMetafile(const QString &FileName, int32_t Width, int32_t Height, bool WithAlpha,
                        TColor BackgroundFill, bool MaintainAR);

    // Writes the bitmap (and its alpha where the format keeps it); FileType ioUnknown takes the
    // format from the extension. Raises EFCreateError when the format is unknown or the file
    // cannot be written.
    void SaveToFile(const QString &FileName, TIOFileType FileType = ioUnknown);

    // Back to default parameters (hints, settings and read values).
    void ResetInfo() { FParams = TIOParams(); }

    bool Aborting() const { return FAborting; }
    void SetAborting(bool v) { FAborting = v; }
    // Called with 0 when the size is known (the bitmap is already sized then) and 100 when the
    // pixels are in; setting Aborting in the handler stops the load.
    TIEProgressEvent OnProgress;

private:
    bool Load(const QString &FileName, const char *forcedFormat, bool headerOnly);
    // 1 loaded, 0 not readable in that format, -1 aborted.
    int32_t LoadRaster(QFile &file, const char *qtFormat, const TIOParams &hints, bool headerOnly);
    bool Fail();
    bool Progress(int32_t per);

    std::unique_ptr<TIEBitmap> FOwnBitmap;
    TIEBitmap *FBitmap = nullptr;
    TIOParams FParams;
    bool FAborting = false;
};

// The format's name as shown to the user ("JPEG", "PNG" ...); empty for ioUnknown.
QString IOFileTypeName(TIOFileType t);
