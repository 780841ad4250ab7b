/*
 * Converts what the flat media library hands out, such as C strings, counted strings, sized
 * buffers and plain records, into QString, TBitmap32 and the program's own stream records. Data of
 * unknown length is fetched by calling the same entry twice, first with a null buffer for the size
 * and then with a buffer of that size. Text is decoded with the local 8-bit codec.
 */
#include "src/media/OldMediaProtocol.h"

#include "platform/gr32/Bitmap32.h"
#include "src/media/DecoderOld.h"
#include "src/media/OldMediaLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

// Takes the string over: the text is copied before the buffer is freed, and the pointer is nulled
// so that converting the same record twice gives empty text instead of a double free.
QString TakeText(char *&S)
{
    QString R = S ? QString::fromLocal8Bit(S) : QString();
    std::free(S);
    S = nullptr;
    return R;
}

} // namespace

QString ShortTextFromOld(const TShortStringOld &S)
{
    return QString::fromLocal8Bit(S.Chars, S.Length);
}

QString ReadOldText(TOldTextEntry Entry, void *H)
{
    if (!Entry)
        return QString();
    int32_t Size = 0;
    if (!Entry(H, nullptr, &Size) || Size <= 0)
        return QString();
    std::vector<char> Buf(static_cast<size_t>(Size));
    int32_t Size2 = Size;
    if (!Entry(H, Buf.data(), &Size2))
        return QString();
    // The second call may report another size, so the smaller one counts: a reply of 12 for a
    // 10-byte buffer still reads 10 bytes.
    return QString::fromLocal8Bit(Buf.data(), std::min(Size, Size2));
}

bool ReadOldPicture(const std::function<bool(void *, int64_t *)> &Call, TBitmap32 &Bitmap)
{
    int64_t Size = 0;
    // A picture larger than this is not one a decoder made.
    constexpr int64_t MaxBytes = int64_t(1) << 31;
    if (!Call(nullptr, &Size) || Size <= 0 || Size > MaxBytes)
        return false;
    std::vector<uint8_t> Buf(static_cast<size_t>(Size));
    int64_t Size2 = Size;
    if (!Call(Buf.data(), &Size2))
        return false;
    return LoadBmp32(Buf.data(), std::min(Size, Size2), Bitmap);
}

TVideoStreamInfo VideoStreamInfoFromOld(const TVideoStreamInfoOld &V)
{
    TVideoStreamInfo R;
    R.Language = ShortTextFromOld(V.Language);
    R.CodecName = ShortTextFromOld(V.CodecName);
    R.StartTime = V.StartTime;
    R.StartTimeScaled = V.StartTimeScaled;
    R.Duration = V.Duration;
    R.DurationScaled = V.DurationScaled;
    R.BitRate = V.BitRate;
    R.Height = V.Height;
    R.Width = V.Width;
    // The library gives one aspect ratio; SAR and DAR stay unset.
    R.SampleAspectRatio = float(V.AspectRatio);
    R.DisplayAspectRatio = float(V.AspectRatio);
    R.PixFmt = V.PixFmt;
    R.FrameRate = {V.FrameRateNum, V.FrameRateDen};
    return R;
}

TFileStreamInfo FileStreamInfoFromOld(TFileStreamInfoOld &F)
{
    TFileStreamInfo R;
    R.StartTime = F.StartTime;
    R.Duration = F.Duration;
    R.BitRate = F.BitRate;
    R.Year = F.Year;
    R.Track = F.Track;
    // From here on F is changed, since its text pointers become null.
    R.Title = TakeText(F.Title);
    R.Author = TakeText(F.Author);
    R.Copyright = TakeText(F.Copyright);
    R.Comment = TakeText(F.Comment);
    R.Album = TakeText(F.Album);
    R.Genre = TakeText(F.Genre);
    return R;
}
