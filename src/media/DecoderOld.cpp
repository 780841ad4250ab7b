/*
 * Forwards the decoder interface to the function pointers in OldMediaLib, passing them the library
 * handle kept in FDecoder. The records the library fills are turned into the program's own types,
 * and a missing entry or a refused call leads to a default value. OldMediaLib has to be filled
 * before a decoder is made by the default constructor, since the handle is created there and not
 * later. LoadBmp32 stands apart from the class and reads a BMP image from memory.
 */
#include "src/media/DecoderOld.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "src/foundation/ProgramConsts.h"
#include "src/media/OldMediaLibrary.h"
#include "src/media/OldMediaProtocol.h"

#include <cstdlib>
#include <cstring>

namespace
{

// Copies the zero-terminated UTF-16 text, then releases it, in that order because the copy reads
// the block. S must come from the malloc family, or be null, which gives a null string. Clearing S
// keeps a second call from freeing the block twice.
QString TakeText16(char16_t *&S)
{
    QString R = S ? QString::fromUtf16(S) : QString();
    std::free(S);
    S = nullptr;
    return R;
}

// Reads four bytes as little-endian, whatever the alignment of P or the byte order of the machine:
// 36 00 00 00 in hex gives 54. The casts come before the shifts so that a high top byte is not
// shifted into the sign of an int.
uint32_t Get32(const uint8_t *P)
{
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

} // namespace

bool LoadBmp32(const uint8_t *Data, int64_t Size, TBitmap32 &Bitmap)
{
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
    // below, up to byte 33, lie inside the buffer.
    if (!Data || Size < 54 || Data[0] != 'B' || Data[1] != 'M')
        return false;
    const uint32_t Offset = Get32(Data + 10);
    const uint32_t HeaderSize = Get32(Data + 14);
    const int32_t W = int32_t(Get32(Data + 18));
    // The height is signed: a negative one marks rows stored from the top down.
    const int32_t HRaw = int32_t(Get32(Data + 22));
    const uint16_t Bpp = uint16_t(Data[28] | Data[29] << 8);
    const uint32_t Compression = Get32(Data + 30);
    // Compression 0 is plain RGB and 3 is bit fields, whose colour masks are not read: the pixels
    // are copied in their stored byte order. INT32_MIN is refused because its negation does not
    // fit in int32_t.
    if (HeaderSize < 40 || Bpp != 32 || (Compression != 0 && Compression != 3) || W <= 0 || HRaw == 0 ||
        HRaw == INT32_MIN)
        return false;
    const bool BottomUp = HRaw > 0;
    const int32_t H = BottomUp ? HRaw : -HRaw;
    // BMP rows are padded to four bytes, which 32-bit pixels fill exactly, so no padding is added:
    // 100 pixels take 400 bytes.
    const int64_t Row = int64_t(W) * 4;
    if (int64_t(Offset) + Row * H > Size)
        return false;
    // Nothing above writes to Bitmap, which is what leaves it unchanged on a refusal; a new check
    // belongs before this line.
    Bitmap.SetSize(W, H);
    for (int32_t Y = 0; Y < H; ++Y) {
        // With three rows stored bottom-up, Y = 0 reads stored row 2 and Y = 2 reads row 0;
        // top-down rows are read in order.
        const uint8_t *Src = Data + Offset + Row * (BottomUp ? H - 1 - Y : Y);
        std::memcpy(Bitmap.ScanLine(Y), Src, size_t(Row));
    }
    return true;
}

TDecoderOld::TDecoderOld()
{
    if (OldMediaLib.Decoder_Create)
        FDecoder = OldMediaLib.Decoder_Create(reinterpret_cast<const char16_t *>(ProgramFolder.utf16()));
}

TDecoderOld::TDecoderOld(void *Decoder) : TDecoderCustom(Decoder) {}

TDecoderOld::~TDecoderOld()
{
    // The library gets the address of the field, not the handle. An emptied field skips the call,
    // so a handle taken over by someone else is not freed here.
    if (FDecoder && OldMediaLib.Decoder_Free)
        OldMediaLib.Decoder_Free(&FDecoder);
    FDecoder = nullptr;
}

int32_t TDecoderOld::BitmapBitsPixel() const
{
    return OldMediaLib.Decoder_GetBitmapBitsPixel ? OldMediaLib.Decoder_GetBitmapBitsPixel(FDecoder) : 0;
}

void TDecoderOld::SetBitmapBitsPixel(int32_t Value)
{
    if (OldMediaLib.Decoder_SetBitmapBitsPixel)
        OldMediaLib.Decoder_SetBitmapBitsPixel(FDecoder, Value);
}

TFrameInfo TDecoderOld::FrameInfo() const
{
    // R keeps its defaults and is returned so when the entry is empty or reports failure; F is
    // read only after a successful call. The integer flags of the old record become bool by the
    // test against 0.
    TFrameInfo R;
    TFrameInfoOld F;
    if (!OldMediaLib.Decoder_GetFrameInfo || !OldMediaLib.Decoder_GetFrameInfo(FDecoder, &F))
        return R;
    R.PixFmt = F.PixFmt;
    R.Width = F.Width;
    R.Height = F.Height;
    R.IsKeyFrame = F.IsKeyFrame != 0;
    R.PictureType = F.PictureType;
    R.PTS = F.PTS;
    R.OriginalDTS = F.OriginalDTS;
    R.OriginalPTS = F.OriginalPTS;
    R.StreamIndex = F.StreamIndex;
    R.Position = F.Position;
    R.Ready = F.Ready != 0;
    R.Buffer = F.Buffer;
    R.Size = F.Size;
    return R;
}

bool TDecoderOld::AVLibLoaded()
{
    return OldMediaLib.Decoder_AVLibLoaded && OldMediaLib.Decoder_AVLibLoaded(FDecoder);
}

// Neither argument is used and nothing is loaded, so true says nothing about the library;
// AVLibLoaded is the call that asks it.
bool TDecoderOld::LoadAVLib(const QString &, bool)
{
    return true;
}

bool TDecoderOld::LoadFile(const QString &FileName)
{
    // The UTF-16 pointer belongs to FileName and holds for the length of this call.
    return OldMediaLib.Decoder_LoadFile &&
           OldMediaLib.Decoder_LoadFile(FDecoder, reinterpret_cast<const char16_t *>(FileName.utf16()));
}

void TDecoderOld::CloseFile()
{
    if (OldMediaLib.Decoder_CloseFile)
        OldMediaLib.Decoder_CloseFile(FDecoder);
}

QString TDecoderOld::FileName()
{
    // The entry is passed on untested, here and in the other text getters, so an empty one is left
    // to ReadOldText.
    return ReadOldText(OldMediaLib.Decoder_FileName, FDecoder);
}

QString TDecoderOld::ForceFormat()
{
    return ReadOldText(OldMediaLib.Decoder_ForceFormat, FDecoder);
}

QString TDecoderOld::FormatName()
{
    return ReadOldText(OldMediaLib.Decoder_FormatName, FDecoder);
}

QString TDecoderOld::FileInfoText()
{
    return ReadOldText(OldMediaLib.Decoder_FileInfoText, FDecoder);
}

TFileStreamInfo TDecoderOld::FileStreamInfo()
{
    TFileStreamInfoOld F;
    // The record's size travels with it, so TFileStreamInfoOld must keep the layout the library
    // fills.
    if (!OldMediaLib.Decoder_FileStreamInfo ||
        !OldMediaLib.Decoder_FileStreamInfo(FDecoder, &F, int32_t(sizeof(TFileStreamInfoOld))))
        return TFileStreamInfo();
    return FileStreamInfoFromOld(F);
}

int32_t TDecoderOld::VideoStreamCount()
{
    return OldMediaLib.Decoder_VideoStreamCount ? OldMediaLib.Decoder_VideoStreamCount(FDecoder) : 0;
}

int32_t TDecoderOld::FirstVideoStreamIndex()
{
    return OldMediaLib.Decoder_FirstVideoStreamIndex ? OldMediaLib.Decoder_FirstVideoStreamIndex(FDecoder)
                                                     : -1;
}

int32_t TDecoderOld::AudioStreamCount()
{
    return OldMediaLib.Decoder_AudioStreamCount ? OldMediaLib.Decoder_AudioStreamCount(FDecoder) : 0;
}

int32_t TDecoderOld::FirstAudioStreamIndex()
{
    return OldMediaLib.Decoder_FirstAudioStreamIndex ? OldMediaLib.Decoder_FirstAudioStreamIndex(FDecoder)
                                                     : -1;
}

int32_t TDecoderOld::SubtitleStreamCount()
{
    return OldMediaLib.Decoder_SubtitleStreamCount ? OldMediaLib.Decoder_SubtitleStreamCount(FDecoder) : 0;
}

int32_t TDecoderOld::FirstSubtitleStreamIndex()
{
    return OldMediaLib.Decoder_FirstSubtitleStreamIndex
               ? OldMediaLib.Decoder_FirstSubtitleStreamIndex(FDecoder)
               : -1;
}

TVideoStreamInfo TDecoderOld::VideoStreamInfo(int32_t Index)
{
    TVideoStreamInfoOld V;
    if (!OldMediaLib.Decoder_VideoStreamInfo || !OldMediaLib.Decoder_VideoStreamInfo(FDecoder, &V, Index))
        return TVideoStreamInfo();
    return VideoStreamInfoFromOld(V);
}

TAudioStreamInfo TDecoderOld::AudioStreamInfo(int32_t Index)
{
    TAudioStreamInfo R;
    TAudioStreamInfoOld A;
    if (!OldMediaLib.Decoder_AudioStreamInfo || !OldMediaLib.Decoder_AudioStreamInfo(FDecoder, &A, Index))
        return R;
    R.Language = ShortTextFromOld(A.Language);
    R.CodecName = ShortTextFromOld(A.CodecName);
    R.StartTime = A.StartTime;
    R.StartTimeScaled = A.StartTimeScaled;
    R.Duration = A.Duration;
    R.DurationScaled = A.DurationScaled;
    R.BitRate = A.BitRate;
    R.Channels = A.Channels;
    R.SampleRate = A.SampleRate;
    R.SampleFormat = A.SampleFormat;
    return R;
}

TSubtitleStreamInfo TDecoderOld::SubtitleStreamInfo(int32_t Index)
{
    TSubtitleStreamInfo R;
    TSubtitleStreamInfoOld S;
    if (!OldMediaLib.Decoder_SubtitleStreamInfo ||
        !OldMediaLib.Decoder_SubtitleStreamInfo(FDecoder, &S, Index))
        return R;
    R.SubFormat = 0;
    // Both texts are heap blocks handed over with the record. Each has to go through TakeText16,
    // or it would leak.
    R.Language = TakeText16(S.Language);
    R.CodecName = TakeText16(S.CodecName);
    return R;
}

TVideoStreamInfo TDecoderOld::FirstVideoStreamInfo()
{
    // Without a video stream entry the index is -1, and it is passed on as it is.
    return VideoStreamInfo(FirstVideoStreamIndex());
}

TAudioStreamInfo TDecoderOld::FirstAudioStreamInfo()
{
    return AudioStreamInfo(FirstAudioStreamIndex());
}

void *TDecoderOld::FileHandle()
{
    return OldMediaLib.Decoder_FileHandle ? OldMediaLib.Decoder_FileHandle(FDecoder) : nullptr;
}

const TBitmapDesc *TDecoderOld::GetBitmapPtr()
{
    // The description is handed on by pointer and not copied, so it stays the library's.
    return OldMediaLib.Decoder_GetBitmapPtr
               ? static_cast<const TBitmapDesc *>(OldMediaLib.Decoder_GetBitmapPtr(FDecoder))
               : nullptr;
}

bool TDecoderOld::Decode(int32_t AStreamIndex)
{
    return OldMediaLib.Decoder_Decode && OldMediaLib.Decoder_Decode(FDecoder, AStreamIndex);
}

bool TDecoderOld::Decode(int32_t AStreamIndex, int64_t PTS)
{
    return OldMediaLib.Decoder_DecodePTS && OldMediaLib.Decoder_DecodePTS(FDecoder, AStreamIndex, PTS);
}

bool TDecoderOld::Seek(int64_t APTS, TSeekFlags ASeekFlags)
{
    return OldMediaLib.Decoder_Seek && OldMediaLib.Decoder_Seek(FDecoder, APTS, ASeekFlags.Bits());
}

bool TDecoderOld::CopyToBitmap(TBitmap32 &Bitmap)
{
    auto Entry = OldMediaLib.Decoder_CopyToBitmap;
    if (!Entry)
        return false;
    try {
        // The lambda binds the handle and leaves just buffer and size open, so ReadOldPicture can
        // serve this overload and the one with a PTS alike.
        return ReadOldPicture([&](void *Buf, int64_t *Size) { return Entry(FDecoder, Buf, Size); }, Bitmap);
    } catch (...) {
        // Exceptions end here: they are logged and the caller sees a plain false.
        LogSwallowedException("TDecoderOld.CopyToBitmap");
        return false;
    }
}

bool TDecoderOld::CopyToBitmap(TBitmap32 &Bitmap, int64_t PTS)
{
    auto Entry = OldMediaLib.Decoder_CopyToBitmapPTS;
    // Both copy entries must be present, although only the one with a PTS is called.
    if (!OldMediaLib.Decoder_CopyToBitmap || !Entry)
        return false;
    try {
        return ReadOldPicture([&](void *Buf, int64_t *Size) { return Entry(FDecoder, Buf, Size, PTS); },
                              Bitmap);
    } catch (...) {
        LogSwallowedException("TDecoderOld.CopyToBitmap");
        return false;
    }
}
