/*
 * Pumps queued calls and window events for a waiting main thread, moves GIF values into a
 * parameter record, and edits or copies 32-bit pixels. The pump keeps file-level state, a busy
 * flag and a nesting count, so that an event handler calling it again returns at once. The other
 * routines work only on their arguments, and the two copy directions both go row by row when the
 * layouts agree.
 */
#include "src/media/MediaEngineUtils.h"
#include "platform/rtl/MainThread.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/imageio/ImageEnIO.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/GeometryColour.h"

#include <QCoreApplication>
#include <QImage>
#include <QThread>

#include <atomic>
#include <cstring>

namespace
{
std::atomic<bool> SyncBusy{false};
int32_t SyncNesting = 0; // main thread only

using rtl::OnMainThread;
} // namespace

void ProcessSynchronizeQueue(bool AUserInput)
{
    if (!OnMainThread())
        return;
    if (SyncBusy.exchange(true))
        return;
    // Declared only after the flag was won, so a nested call that returned above leaves the outer
    // call's flag set.
    struct TClearBusy {
        ~TClearBusy() { SyncBusy = false; }
    } ClearBusy;
    if (SyncNesting != 0)
        return;
    ++SyncNesting;
    try {
        CheckSynchronize(0);
        // Qt keeps a quit request of an event loop handled here: that loop ends once control gets
        // back to it.
        QCoreApplication::processEvents(AUserInput ? QEventLoop::AllEvents
                                                   : QEventLoop::ExcludeUserInputEvents);
    } catch (...) {
        LogSwallowedException("ProcessSynchronizeQueue");
    }
    --SyncNesting;
}

void ReadGifInfo(TGifParams &P, const TImageEnIO &IO)
{
    const TIOParams &Io = IO.Params();
    P.ImageCount = Io.GIF_ImageCount;
    // Hundredths of a second become milliseconds: 4 gives 40. A stored 0 also becomes 40, so the
    // delay is not left at zero.
    P.DelayTime = Io.GIF_DelayTime * 10;
    if (P.DelayTime == 0)
        P.DelayTime = 40;
    P.Width = Io.GIF_WinWidth;
    P.Height = Io.GIF_WinHeight;
    P.ImageIndex = Io.GIF_ImageIndex;
    P.Background = Io.GIF_Background;
    P.Background32 =
        TColor32(P.Background.b) + TColor32(P.Background.g) * 256u + TColor32(P.Background.r) * 65536u;
    P.FlagTranspColor = Io.GIF_FlagTranspColor;
    P.TranspColor = Io.GIF_TranspColor;
    // With red 1, green 2, blue 3 this gives 197121, while the background formula gives 66051; the
    // two values can't be compared directly.
    P.TranspColor32 =
        TColor32(P.TranspColor.r) + TColor32(P.TranspColor.g) * 256u + TColor32(P.TranspColor.b) * 65536u;
}

void ClearGifInfo(TGifParams &P)
{
    const int32_t Duration = P.Duration;
    P = TGifParams();
    P.Duration = Duration;
}

TColor32 ColorToColor32Alpha(TColor Color, uint8_t Alpha)
{
    const TRGBTriple C = ColorToRGBTriple(Color);
    // Each byte is widened before its shift; as a plain int, an alpha of 255 shifted by 24 would
    // overflow.
    return (TColor32(Alpha) << 24) | (TColor32(C.rgbtRed) << 16) | (TColor32(C.rgbtGreen) << 8) |
           TColor32(C.rgbtBlue);
}

void ReplaceBitmap32Color(TBitmap32 &Bitmap, TColor32 Find, TColor32 New)
{
    const TColor32 Key = Find & 0x00FFFFFFu;
    const TColor32 Value = New | 0xFF000000u;
    TColor32 *P = Bitmap.Bits();
    // Negative sizes count as 0, since converting them to size_t would give a huge pixel count.
    const size_t N = size_t(std::max(Bitmap.Width(), 0)) * size_t(std::max(Bitmap.Height(), 0));
    for (size_t I = 0; I < N; ++I)
        if ((P[I] & 0x00FFFFFFu) == Key)
            P[I] = Value;
}

void CopyBitmapToBitmap32(const QImage &Src, TBitmap32 &Dst)
{
    // Premultiplied 32-bit pictures are converted too, because their colour bytes are scaled by
    // alpha.
    const bool Direct =
        Src.depth() == 32 && (Src.format() == QImage::Format_ARGB32 || Src.format() == QImage::Format_RGB32);
    const QImage Img = Direct ? Src : Src.convertToFormat(QImage::Format_ARGB32);
    if (Dst.Width() != Img.width() || Dst.Height() != Img.height()) {
        Dst.SetSize(Img.width(), Img.height());
        Dst.ResetAlpha(0xFF);
    }
    // A null Src has size 0 x 0, so Dst has already been emptied here.
    if (Img.isNull())
        return;
    Dst.BeginUpdate();
    for (int Y = 0; Y < Img.height(); ++Y)
        std::memcpy(Dst.ScanLine(Y), Img.constScanLine(Y), size_t(Img.width()) * 4);
    Dst.EndUpdate();
}

void CopyBitmap32ToBitmap(QImage &Dst, const TBitmap32 &Src)
{
    // A null Dst has depth 0 and lands here; the deep copy keeps it from sharing Src's pixels.
    if (Dst.depth() != 32 || Src.Empty()) {
        Dst = Src.Image().copy();
        return;
    }
    if (Dst.width() != Src.Width() || Dst.height() != Src.Height())
        Dst = QImage(Src.Width(), Src.Height(), Dst.format());
    for (int Y = 0; Y < Src.Height(); ++Y)
        std::memcpy(Dst.scanLine(Y), Src.ScanLine(Y), size_t(Src.Width()) * 4);
}
