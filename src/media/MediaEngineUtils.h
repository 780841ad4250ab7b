#pragma once
// Small routines of the media engine: the main-thread wait pump, animated GIF parameters, two colour
// helpers for 32-bit bitmaps and the row copies between a plain picture (QImage) and a TBitmap32.
#include "platform/gr32/GR32.h"
#include "platform/imageio/IEBitmap.h"
#include "platform/rtl/Types.h"
#include "src/foundation/FrameRatMode.h"

#include <cstdint>

class QImage;
class TBitmap32;
class TImageEnIO;

// Lets a main-thread loop that waits for a worker run the calls workers queued for the main thread
// and the pending window events. Does nothing off the main thread and inside another call of its
// own. A quit request that arrives meanwhile is kept: the loop it ends ends after the wait.
// Without AUserInput, clicks and keys stay queued until the caller has finished.
void ProcessSynchronizeQueue(bool AUserInput = true);

struct TGifParams {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t DelayTime = 0; // milliseconds
    int32_t Duration = 0;  // milliseconds, set by the image player
    int32_t ImageCount = 0;
    int32_t ImageIndex = 0;
    TRGB Background;
    TColor32 Background32 = 0; // blue + green * 256 + red * 65536
    bool FlagTranspColor = false;
    TRGB TranspColor;
    TColor32 TranspColor32 = 0; // red + green * 256 + blue * 65536: the Windows colour order
    TFrameRatMode FrameRatMode = frmConst;
};

// Fills P from the GIF values of IO's last read; Duration and FrameRatMode stay as they were.
void ReadGifInfo(TGifParams &P, const TImageEnIO &IO);
// Every field 0 (frmConst, flag false) except Duration.
void ClearGifInfo(TGifParams &P);

// Alpha in the top byte, then red, green, blue; system colours are resolved first.
TColor32 ColorToColor32Alpha(TColor Color, uint8_t Alpha);
// Pixels whose colour (alpha ignored) equals Find's become New with alpha 255.
void ReplaceBitmap32Color(TBitmap32 &Bitmap, TColor32 Find, TColor32 New);

// A 32-bit Src is copied row by row (Dst resized, with opaque alpha, when the sizes differ);
// any other picture is converted.
void CopyBitmapToBitmap32(const QImage &Src, TBitmap32 &Dst);
// Into a 32-bit Dst row by row (resized when the sizes differ); any other Dst becomes a copy of Src.
void CopyBitmap32ToBitmap(QImage &Dst, const TBitmap32 &Src);
