// The flat media library itself: each entry works on an object of this file behind an opaque handle.
// Entries never throw; a null handle answers the neutral value.
#include "src/media/OldMediaLibrary.h"

#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Messages.h"
#include "src/media/DecoderFactory.h"
#include "src/media/DvdSources.h"
#include "src/media/FFmpegOptions.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/pixfmt.h>
}

// The table of entry points that callers go through. BindOldMediaLibrary fills it with the
// functions of this file, and UnloadOldMediaLibrary takes the four Create pointers out again, so a
// caller has to expect a null Create after an unload.
TOldMediaLibrary OldMediaLib;

namespace
{

// Null until BindOldMediaLibrary has run and again after UnloadOldMediaLibrary; in between it is
// the address of OldMediaLib, which serves as the library's handle.
void *LibraryHandle = nullptr;

// Reads up to the terminating zero, so S has to be zero-terminated. A null pointer becomes an
// empty text instead of being read.
QString Text(const char16_t *S)
{
    return S ? QString::fromUtf16(S) : QString();
}

// Text protocol: without Buffer the size in bytes; with it, at most *Size bytes copied.
bool GiveText(const QString &T, char *Buffer, int32_t *Size)
{
    // Size is needed in both steps, as it carries the answer of the query and the capacity for the
    // copy. A typical exchange for "mp4": a null Buffer sets *Size to 3, then a buffer of 3 bytes
    // or more takes the text and *Size becomes 3 again.
    if (!Size)
        return false;
    const QByteArray B = T.toLocal8Bit();
    if (!Buffer) {
        *Size = int32_t(B.size());
        return true;
    }
    // A buffer too small gets nothing at all, not a cut text, and *Size keeps the caller's value.
    // A caller that sees false has to ask for the size again.
    if (*Size < B.size())
        return false;
    // No terminating zero is written or counted. The receiver takes the length from *Size, or
    // reserves one more byte and ends the text itself.
    std::memcpy(Buffer, B.constData(), size_t(B.size()));
    *Size = int32_t(B.size());
    return true;
}

void PutShort(TShortStringOld &S, const QString &T)
{
    // The length lives in one byte, so the text is cut to 255 bytes after the conversion to the
    // local encoding; cutting the QString instead would count characters, not bytes. The rest of
    // Chars keeps what it held, and no zero ends the text.
    const QByteArray B = T.toLocal8Bit().left(255);
    S.Length = uint8_t(B.size());
    std::memcpy(S.Chars, B.constData(), size_t(B.size()));
}

// Copies the text with its terminating zero, so an empty text still gives a one-byte block and not
// null; null means that malloc failed. Nothing here keeps the pointer, so the block belongs to
// whoever gets the record, who has to release it with free rather than delete.
char *MallocText(const QString &T)
{
    const QByteArray B = T.toLocal8Bit();
    char *R = static_cast<char *>(std::malloc(size_t(B.size()) + 1));
    if (R)
        std::memcpy(R, B.constData(), size_t(B.size()) + 1);
    return R;
}

char16_t *MallocText16(const QString &T)
{
    // Counted in 16-bit units, with one more for the terminating zero that utf16() supplies. "eng"
    // takes 4 units, thus 8 bytes.
    const size_t N = size_t(T.size()) + 1;
    auto *R = static_cast<char16_t *>(std::malloc(N * sizeof(char16_t)));
    if (R)
        std::memcpy(R, T.utf16(), N * sizeof(char16_t));
    return R;
}

// Picture protocol: a 32-bit BMP file image, rows bottom-up.
constexpr int64_t BmpHeaderBytes = 14 + 40;

// Writes the low byte first, as the BMP format demands, whatever the byte order of the machine.
// Going byte by byte also lets P stand at an odd address.
void Put16(uint8_t *P, uint16_t V)
{
    P[0] = uint8_t(V);
    P[1] = uint8_t(V >> 8);
}
void Put32(uint8_t *P, uint32_t V)
{
    for (int I = 0; I < 4; ++I)
        P[I] = uint8_t(V >> (8 * I));
}

bool GivePicture(const TBitmapDesc *D, void *Buffer, int64_t *Size)
{
    // Rejects an absent or empty picture before the sizes are worked out, so Row and Total below
    // are positive. On false neither Buffer nor *Size has been touched.
    if (!Size || !D || !D->bmBits || D->bmWidth <= 0 || D->bmHeight <= 0)
        return false;
    // Four bytes a pixel leave each row a multiple of four long, so the row padding of the BMP
    // format is not needed. The source has to hold 32-bit pixels too, since Row bytes are read
    // from each of its rows. For 320 x 240, Row is 1280 and Total is 54 + 1280 * 240 = 307254.
    const int64_t Row = int64_t(D->bmWidth) * 4;
    const int64_t Total = BmpHeaderBytes + Row * D->bmHeight;
    if (!Buffer) {
        *Size = Total;
        return true;
    }
    if (*Size < Total)
        return false;
    auto *P = static_cast<uint8_t *>(Buffer);
    // Clears both headers first, because only the fields with a value are written below. Those
    // left at zero include the compression field, where zero stands for plain uncompressed pixels.
    std::memset(P, 0, size_t(BmpHeaderBytes));
    P[0] = 'B';
    P[1] = 'M';
    Put32(P + 2, uint32_t(Total));
    Put32(P + 10, uint32_t(BmpHeaderBytes));
    Put32(P + 14, 40);
    Put32(P + 18, uint32_t(D->bmWidth));
    // A positive height tells a BMP reader that the rows run from bottom to top, which is why the
    // loop below turns their order round. Changing the sign here without changing the loop would
    // show the picture upside down.
    Put32(P + 22, uint32_t(D->bmHeight));
    Put16(P + 26, 1);
    Put16(P + 28, 32);
    Put32(P + 34, uint32_t(Row * D->bmHeight));
    // The source is walked by its own bmWidthBytes, which may be larger than Row, while the target
    // rows lie close together. With a height of 240, source row 0 goes to target row 239 and
    // source row 239 lands directly behind the headers.
    const auto *Src = static_cast<const uint8_t *>(D->bmBits);
    for (int32_t Y = 0; Y < D->bmHeight; ++Y)
        std::memcpy(P + BmpHeaderBytes + Row * (D->bmHeight - 1 - Y), Src + int64_t(Y) * D->bmWidthBytes,
                    size_t(Row));
    *Size = Total;
    return true;
}

// Turns a bit mask into a flag set: the bit number is the enumerator's own value, so an enumerator
// of value 2 is asked for by mask 4. Bits that belong to none of the four listed flags are
// ignored.
TSeekFlags FlagsOf(uint8_t Bits)
{
    // TSeekFlags has no union operation: build the list of set flags.
    std::vector<TSeekFlag> Set;
    for (TSeekFlag Flag : {sfBackward, sfByte, sfAny, sfFrame})
        if ((Bits >> Flag) & 1u)
            Set.push_back(Flag);
    // The set can only be made from a list whose length is fixed in the source, hence one case for
    // each count. The loop pushes at most four flags, so default means exactly four; a fifth flag
    // in the loop would need a case of its own here.
    switch (Set.size()) {
    case 0:
        return {};
    case 1:
        return {Set[0]};
    case 2:
        return {Set[0], Set[1]};
    case 3:
        return {Set[0], Set[1], Set[2]};
    default:
        return {Set[0], Set[1], Set[2], Set[3]};
    }
}

// ---- decoders

struct TFlatDecoder {
    TFlatDecoder() : Own(std::make_unique<TFFDecoder>()), Dec(Own.get()) {}
    // A view of a player's decoder: the player owns it, and freeing the handle leaves it alone.
    explicit TFlatDecoder(TFFDecoder *Borrowed) : Dec(Borrowed) {}
    // Tells an owned decoder from a borrowed one: null here marks a view of a player's decoder,
    // and Decoder_Free goes by that. It has to stay declared before Dec, because members are
    // initialised in order of declaration and Dec takes its pointer from it.
    std::unique_ptr<TFFDecoder> Own;
    TFFDecoder *Dec;
    // For a DVD source this may differ from the first audio stream of the file;
    // Decoder_FirstAudioStreamIndex answers with it. -1 means that no audio stream is known.
    int32_t AudioIndex = -1; // the chosen audio stream of a DVD title
};

// A bare cast with no check of its own: callers test H for null first, and H must come from
// Decoder_Create or Player_GetDecoder. Passing a player handle would read a TFlatPlayer as a
// TFlatDecoder.
TFlatDecoder *Dec(void *H)
{
    return static_cast<TFlatDecoder *>(H);
}

// The path argument is ignored. The DVD opener is registered here as well as in
// BindOldMediaLibrary, ahead of the first file a decoder might load. A failure is logged and
// answered with null, so that no exception crosses the library's boundary.
void *Decoder_Create(const char16_t *)
{
    RegisterDvdSourceOpener();
    try {
        return new TFlatDecoder();
    } catch (...) {
        LogSwallowedException("Decoder_Create");
        return nullptr;
    }
}

// Takes the address of the handle so that the caller's variable is cleared, which makes a second
// call with that variable do nothing. For a view from Player_GetDecoder the variable is cleared
// too, but the object stays and goes with its player.
void Decoder_Free(void **H)
{
    if (H && *H) {
        if (Dec(*H)->Own)
            delete Dec(*H);
        *H = nullptr;
    }
}

bool Decoder_AVLibLoaded(void *H)
{
    return H != nullptr;
}

bool Decoder_LoadFile(void *H, const char16_t *FileName)
{
    if (!H)
        return false;
    TFlatDecoder &D = *Dec(H);
    const QString Name = Text(FileName);
    TDvdSourceParams P;
    const bool Dvd = IsOpenDvdSource(Name) && ParseDvdSource(Name, P);
    // Set before LoadFile and on each load, so that a DVD title opens with its deinterlacer and an
    // ordinary file loaded next does not inherit it.
    D.Dec->SetVideoFilters(Dvd && P.Deinterlace ? QStringLiteral("yadif") : QString());
    // Cleared before the load, so that a failed load does not leave the stream number of the file
    // before it.
    D.AudioIndex = -1;
    if (!D.Dec->LoadFile(Name))
        return false;
    // The first audio stream is the fallback. It stays when the source is no DVD title, when
    // AudioID is 0 (no choice made), or when no audio stream carries the wanted id. The id is
    // compared with the stream's own id, while what is stored is the stream's position in the
    // file.
    D.AudioIndex = D.Dec->FirstAudioStreamIndex();
    if (Dvd && P.AudioID != 0) {
        const AVFormatContext *Ctx = D.Dec->FileHandle();
        for (unsigned I = 0; I < Ctx->nb_streams; ++I)
            if (Ctx->streams[I]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
                uint32_t(Ctx->streams[I]->id) == P.AudioID)
                D.AudioIndex = int32_t(I);
    }
    return true;
}

void Decoder_CloseFile(void *H)
{
    if (H)
        Dec(H)->Dec->CloseFile();
}

bool Decoder_FileName(void *H, char *Buffer, int32_t *Size)
{
    return H && GiveText(Dec(H)->Dec->FileName(), Buffer, Size);
}

bool Decoder_ForceFormat(void *H, char *Buffer, int32_t *Size)
{
    return H && GiveText(Dec(H)->Dec->ForceFormat(), Buffer, Size);
}

bool Decoder_FormatName(void *H, char *Buffer, int32_t *Size)
{
    return H && GiveText(Dec(H)->Dec->FormatName(), Buffer, Size);
}

bool Decoder_FileInfoText(void *H, char *Buffer, int32_t *Size)
{
    return H && GiveText(Dec(H)->Dec->FileInfoText(), Buffer, Size);
}

// Size has to equal the size of the record exactly; a caller built with another layout is turned
// away before anything is written to it. An empty file name is taken to mean that nothing is
// loaded. On success the six texts are fresh malloc blocks that replace the pointers in Info
// without freeing them.
bool Decoder_FileStreamInfo(void *H, TFileStreamInfoOld *Info, int32_t Size)
{
    if (!H || !Info || Size != int32_t(sizeof(TFileStreamInfoOld)) || Dec(H)->Dec->FileName().isEmpty())
        return false;
    const TFileStreamInfo F = Dec(H)->Dec->GetFileStreamInfo();
    Info->StartTime = F.StartTime;
    Info->Duration = F.Duration;
    Info->BitRate = F.BitRate;
    Info->TimeStamp = 0;
    Info->Year = F.Year;
    Info->Track = F.Track;
    Info->Title = MallocText(F.Title);
    Info->Author = MallocText(F.Author);
    Info->Copyright = MallocText(F.Copyright);
    Info->Comment = MallocText(F.Comment);
    Info->Album = MallocText(F.Album);
    Info->Genre = MallocText(F.Genre);
    return true;
}

int32_t Decoder_VideoStreamCount(void *H)
{
    return H ? Dec(H)->Dec->VideoStreamCount() : 0;
}
int32_t Decoder_FirstVideoStreamIndex(void *H)
{
    return H ? Dec(H)->Dec->FirstVideoStreamIndex() : -1;
}
int32_t Decoder_AudioStreamCount(void *H)
{
    return H ? Dec(H)->Dec->AudioStreamCount() : 0;
}
int32_t Decoder_FirstAudioStreamIndex(void *H)
{
    return H ? Dec(H)->AudioIndex : -1;
}
int32_t Decoder_SubtitleStreamCount(void *H)
{
    return H ? Dec(H)->Dec->SubtitleStreamCount() : 0;
}
int32_t Decoder_FirstSubtitleStreamIndex(void *H)
{
    return H ? Dec(H)->Dec->FirstSubtitleStreamIndex() : -1;
}

// The decoder fills a record of its own first, and Info is cleared only once that has worked, so a
// failed call leaves the caller's record as it was. The language and codec name go in as
// length-prefixed texts inside the record, so nothing has to be freed. Decoder_AudioStreamInfo
// works the same way.
bool Decoder_VideoStreamInfo(void *H, TVideoStreamInfoOld *Info, int32_t Index)
{
    TVideoStreamInfo V;
    if (!H || !Info || !Dec(H)->Dec->GetVideoStreamInfos(V, Index))
        return false;
    *Info = TVideoStreamInfoOld();
    PutShort(Info->Language, V.Language);
    PutShort(Info->CodecName, V.CodecName);
    Info->StartTime = V.StartTime;
    Info->StartTimeScaled = V.StartTimeScaled;
    Info->Duration = V.Duration;
    Info->DurationScaled = V.DurationScaled;
    Info->BitRate = V.BitRate;
    Info->Height = V.Height;
    Info->Width = V.Width;
    Info->AspectRatio = V.DisplayAspectRatio;
    Info->PixFmt = int16_t(V.PixFmt);
    Info->FrameRateNum = V.FrameRate.num;
    Info->FrameRateDen = V.FrameRate.den;
    return true;
}

bool Decoder_AudioStreamInfo(void *H, TAudioStreamInfoOld *Info, int32_t Index)
{
    TAudioStreamInfo A;
    if (!H || !Info || !Dec(H)->Dec->GetAudioStreamInfos(A, Index))
        return false;
    *Info = TAudioStreamInfoOld();
    PutShort(Info->Language, A.Language);
    PutShort(Info->CodecName, A.CodecName);
    Info->StartTime = A.StartTime;
    Info->StartTimeScaled = A.StartTimeScaled;
    Info->Duration = A.Duration;
    Info->DurationScaled = A.DurationScaled;
    Info->BitRate = A.BitRate;
    Info->Channels = A.Channels;
    Info->SampleRate = A.SampleRate;
    Info->SampleFormat = int8_t(A.SampleFormat);
    return true;
}

// Unlike the video and audio records, this one holds pointers: both texts are malloc blocks of
// 16-bit characters which the caller has to free.
bool Decoder_SubtitleStreamInfo(void *H, TSubtitleStreamInfoOld *Info, int32_t Index)
{
    TSubtitleStreamInfo S;
    if (!H || !Info || !Dec(H)->Dec->GetSubtitleStreamInfos(S, Index))
        return false;
    Info->Language = MallocText16(S.Language);
    Info->CodecName = MallocText16(S.CodecName);
    return true;
}

// Also serves as the range check for the stream array. With no file open, or with a negative index
// such as the -1 that Decoder_CopyToBitmapPTS passes, it answers false, and Decoder_Decode then
// takes the general Decode path with that index.
bool IsAudioStream(TFlatDecoder &D, int32_t Index)
{
    const AVFormatContext *Ctx = D.Dec->FileHandle();
    return Ctx && Index >= 0 && Index < int32_t(Ctx->nb_streams) &&
           Ctx->streams[Index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
}

bool Decoder_Decode(void *H, int32_t StreamIndex)
{
    if (!H)
        return false;
    TFlatDecoder &D = *Dec(H);
    return IsAudioStream(D, StreamIndex) ? D.Dec->DecodeAudio(StreamIndex) : D.Dec->Decode(StreamIndex);
}

// The steps run from left to right and stop at the first failure, so nothing is decoded from the
// old position when the seek fails.
bool Decoder_DecodePTS(void *H, int32_t StreamIndex, int64_t PTS)
{
    return H && Dec(H)->Dec->Seek(PTS) && Decoder_Decode(H, StreamIndex);
}

bool Decoder_Seek(void *H, int64_t PTS, uint8_t SeekFlags)
{
    return H && Dec(H)->Dec->Seek(PTS, FlagsOf(SeekFlags));
}

bool Decoder_CopyToBitmap(void *H, void *Buffer, int64_t *Size)
{
    return H && GivePicture(Dec(H)->Dec->GetBitmapPtr(), Buffer, Size);
}

bool Decoder_CopyToBitmapPTS(void *H, void *Buffer, int64_t *Size, int64_t PTS)
{
    if (!H)
        return false;
    // The size query positions and decodes; the copy that follows takes the picture it left.
    if (!Buffer && !Decoder_DecodePTS(H, -1, PTS))
        return false;
    // PTS plays no part in this second step. A caller that passes a buffer without the size query
    // before it gets whatever picture the decoder holds, and another seek or decode between the
    // two steps changes the picture that is copied.
    return GivePicture(Dec(H)->Dec->GetBitmapPtr(), Buffer, Size);
}

bool Decoder_GetFrameInfo(void *H, TFrameInfoOld *Info)
{
    if (!H || !Info)
        return false;
    // Only a reference to the decoder's own record, so the fields are copied out one by one below
    // and Info no longer follows the decoder after the return.
    const TFrameInfo &F = Dec(H)->Dec->FrameInfo();
    *Info = TFrameInfoOld();
    Info->PixFmt = F.PixFmt;
    Info->Width = F.Width;
    Info->Height = F.Height;
    Info->IsKeyFrame = F.IsKeyFrame;
    Info->PictureType = F.PictureType;
    Info->PTS = F.PTS;
    Info->OriginalDTS = F.OriginalDTS;
    Info->OriginalPTS = F.OriginalPTS;
    Info->StreamIndex = F.StreamIndex;
    Info->Position = F.Position;
    Info->Ready = F.Ready;
    Info->Buffer = F.Buffer;
    Info->Size = F.Size;
    return true;
}

const void *Decoder_GetBitmapPtr(void *H)
{
    return H ? Dec(H)->Dec->GetBitmapPtr() : nullptr;
}

void *Decoder_FileHandle(void *H)
{
    return H ? Dec(H)->Dec->FileHandle() : nullptr;
}

int32_t Decoder_GetBitmapBitsPixel(void *H)
{
    return H ? Dec(H)->Dec->BitmapBitsPixel() : 0;
}

void Decoder_SetBitmapBitsPixel(void *H, int32_t Value)
{
    if (H)
        Dec(H)->Dec->SetBitmapBitsPixel(Value);
}

// ---- players

struct TFlatPlayer {
    std::mutex Lock; // guards the handlers and the texts below
    TOldFileOpenMethod OnFileOpen;
    TOldNotifyMethod OnOpenFailed;
    TOldPlayerHookMethod OnHook;
    TOldPlayStateMethod OnState;
    TOldPositionMethod OnPosition;
    QString Filters;
    bool Deinterlace = false;
    bool SourceDeinterlace = false; // asked for by the DVD source name
    // This and SDLLoaded are atomic because their entries read and write them without taking Lock.
    std::atomic<uint8_t> VideoDriver{0};
    std::atomic<bool> SDLLoaded{false};
    // The player's own decoder as a Decoder_ handle; set when the player is made.
    std::unique_ptr<TFlatDecoder> DecoderView;
    TFFPlayer Player; // last: its threads stop before the fields above go
};

TFlatPlayer *Ply(void *H)
{
    return static_cast<TFlatPlayer *>(H);
}

// Hands out a copy made under the lock, so the caller can run the handler with the lock released.
// A handler may therefore set or clear events itself, which would hang on this non-recursive mutex
// if it were still held. The price is that a handler replaced at that moment may get one more
// call.
template <typename TMethod> TMethod MethodOf(TFlatPlayer &P, TMethod TFlatPlayer::*Field)
{
    std::lock_guard<std::mutex> L(P.Lock);
    return P.*Field;
}

// Shared by the five event entries; Field says which handler is meant. A null M puts an empty
// method in place, and the callbacks skip a method without Code.
template <typename TMethod> void SetPlayerMethod(void *H, TMethod TFlatPlayer::*Field, const TMethod *M)
{
    if (!H)
        return;
    std::lock_guard<std::mutex> L(Ply(H)->Lock);
    Ply(H)->*Field = M ? *M : TMethod();
}

// The filter text the player runs: deinterlacing first when asked for.
void ApplyFilters(TFlatPlayer &P)
{
    // Built afresh from the stored fields on each call, so switching deinterlacing off restores
    // the caller's own text. With Filters "hflip" and either flag set the result is "yadif,hflip";
    // both flags together still add yadif once. Blank Filters give "yadif" alone, since a trailing
    // comma would leave an empty filter in the chain.
    QString T;
    {
        std::lock_guard<std::mutex> L(P.Lock);
        T = P.Filters;
        if (P.Deinterlace || P.SourceDeinterlace)
            T = T.trimmed().isEmpty() ? QStringLiteral("yadif") : QStringLiteral("yadif,") + T;
    }
    // Called after the inner block has released the lock, so no player code runs while the
    // handlers and texts are locked.
    P.Player.SetVideoFilters(T);
}

void *Player_Create()
{
    RegisterDvdSourceOpener();
    try {
        // Held by the unique pointer until everything is set up: if a step throws, the half-made
        // player is destroyed before the failure is logged. Only release() at the end passes
        // ownership to the caller.
        auto P = std::make_unique<TFlatPlayer>();
        // The callbacks below keep this plain pointer. It stays valid for them because they live
        // in Player, a member of the same object, and it is also what handlers receive as the
        // player's handle.
        TFlatPlayer *Self = P.get();
        // The view borrows the decoder inside Player. Player is destroyed before the view, but the
        // view's Own is null, so its destructor does not reach for the decoder that has gone.
        P->DecoderView = std::make_unique<TFlatDecoder>(P->Player.Decoder());
        // The two size references are passed on as pointers, so a handler can write another size
        // back to the player. The video hook below hands on its Update flag in the same way.
        P->Player.SetOnFileOpen(
            [Self](TObject *, int64_t Duration, int32_t W, int32_t H, int32_t &Sw, int32_t &Sh) {
                const TOldFileOpenMethod M = MethodOf(*Self, &TFlatPlayer::OnFileOpen);
                if (M.Code)
                    M.Code(M.Data, Self, Duration, W, H, &Sw, &Sh);
            });
        P->Player.SetOnOpenFailed([Self](TObject *) {
            const TOldNotifyMethod M = MethodOf(*Self, &TFlatPlayer::OnOpenFailed);
            if (M.Code)
                M.Code(M.Data, Self);
        });
        P->Player.SetOnVideoHook([Self](TObject *, TBitmap32 *B, int64_t Pts, bool &Update) {
            const TOldPlayerHookMethod M = MethodOf(*Self, &TFlatPlayer::OnHook);
            if (M.Code)
                M.Code(M.Data, Self, B, Pts, &Update);
        });
        P->Player.SetOnPlayState([Self](TObject *, TPlayState S) {
            const TOldPlayStateMethod M = MethodOf(*Self, &TFlatPlayer::OnState);
            if (M.Code)
                M.Code(M.Data, Self, S);
        });
        P->Player.SetOnPosition([Self](TObject *, int64_t Pts) {
            const TOldPositionMethod M = MethodOf(*Self, &TFlatPlayer::OnPosition);
            if (M.Code)
                M.Code(M.Data, Self, Pts);
        });
        return P.release();
    } catch (...) {
        LogSwallowedException("Player_Create");
        return nullptr;
    }
}

void Player_Free(void **H)
{
    if (H && *H) {
        delete Ply(*H);
        *H = nullptr;
    }
}

void Player_UnloadSDLLib(void *H)
{
    if (H)
        Ply(H)->SDLLoaded = false;
}

void Player_SetFileOpenEvent(void *H, const TOldFileOpenMethod *M)
{
    SetPlayerMethod(H, &TFlatPlayer::OnFileOpen, M);
}
void Player_SetOpenFailedEvent(void *H, const TOldNotifyMethod *M)
{
    SetPlayerMethod(H, &TFlatPlayer::OnOpenFailed, M);
}
void Player_SetVideoHookEvent(void *H, const TOldPlayerHookMethod *M)
{
    SetPlayerMethod(H, &TFlatPlayer::OnHook, M);
}
void Player_SetStateEvent(void *H, const TOldPlayStateMethod *M)
{
    SetPlayerMethod(H, &TFlatPlayer::OnState, M);
}
void Player_SetPositionEvent(void *H, const TOldPositionMethod *M)
{
    SetPlayerMethod(H, &TFlatPlayer::OnPosition, M);
}

// The library path plays no part here: an existing handle already counts as loaded, and
// Player_LoadAVLib ignores its path for the same reason.
bool Player_AVLibLoaded(void *H)
{
    return H != nullptr;
}
bool Player_LoadAVLib(void *H, const char16_t *)
{
    return H != nullptr;
}
bool Player_SDLLibLoaded(void *H)
{
    return H && Ply(H)->SDLLoaded;
}
// Sound output is linked in: loading starts it.
bool Player_LoadSDLLib(void *H, const char16_t *, const char16_t *)
{
    // Both path arguments are ignored. The result of InitSDL is remembered, so Player_SDLLibLoaded
    // answers false after a failed start; Player_UnloadSDLLib resets just this flag and leaves the
    // player itself alone.
    if (!H)
        return false;
    Ply(H)->SDLLoaded = Ply(H)->Player.InitSDL();
    return Ply(H)->SDLLoaded;
}
// The colour filters are always there.
void Player_register_vf_eq() {}
void Player_register_vf_hue() {}

uint8_t Player_GetVideoDriver(void *H)
{
    return H ? Ply(H)->VideoDriver.load() : uint8_t(vdDefault);
}
void Player_SetVideoDriver(void *H, uint8_t Value)
{
    if (H)
        Ply(H)->VideoDriver = Value;
}

int32_t Player_GetAudioVolume(void *H)
{
    return H ? Ply(H)->Player.AudioVolume() : 128;
}
void Player_SetAudioVolume(void *H, int32_t Value)
{
    if (H)
        Ply(H)->Player.SetAudioVolume(Value);
}
bool Player_GetMute(void *H)
{
    return H && Ply(H)->Player.Mute();
}
void Player_SetMute(void *H, bool Value)
{
    if (H)
        Ply(H)->Player.SetMute(Value);
}

// The player's file entries run through DecoderView, so a player and a plain decoder fill the
// records by the same code and keep the same rules on size and ownership.
bool Player_FileStreamInfo(void *H, TFileStreamInfoOld *Info, int32_t Size)
{
    return H && Decoder_FileStreamInfo(Ply(H)->DecoderView.get(), Info, Size);
}

int64_t Player_CurrentPTS(void *H)
{
    return H ? Ply(H)->Player.CurrentPTS() : 0;
}
TPlayState Player_PlayState(void *H)
{
    return H ? Ply(H)->Player.PlayState() : psStop;
}

bool Player_GetDisableDisplay(void *H)
{
    return H && Ply(H)->Player.DisableDisplay;
}
bool Player_GetDisableVideo(void *H)
{
    return H && Ply(H)->Player.DisableVideo;
}
bool Player_GetDisableAudio(void *H)
{
    return H && Ply(H)->Player.DisableAudio;
}
bool Player_GetDisableSubtitle(void *H)
{
    return H && Ply(H)->Player.DisableSubtitle;
}
void Player_SetDisableDisplay(void *H, bool Value)
{
    if (H)
        Ply(H)->Player.DisableDisplay = Value;
}
void Player_SetDisableVideo(void *H, bool Value)
{
    if (H)
        Ply(H)->Player.DisableVideo = Value;
}
void Player_SetDisableAudio(void *H, bool Value)
{
    if (H)
        Ply(H)->Player.DisableAudio = Value;
}
void Player_SetDisableSubtitle(void *H, bool Value)
{
    if (H)
        Ply(H)->Player.DisableSubtitle = Value;
}
bool Player_GetVideoHook(void *H)
{
    return H && Ply(H)->Player.VideoHook;
}
void Player_SetVideoHook(void *H, bool Value)
{
    if (H)
        Ply(H)->Player.VideoHook = Value;
}

bool Player_Paused(void *H)
{
    return H && Ply(H)->Player.Paused();
}
void Player_Pause(void *H)
{
    if (H)
        Ply(H)->Player.Pause();
}
void Player_TogglePause(void *H)
{
    if (H)
        Ply(H)->Player.TogglePause();
}
void Player_Resume(void *H)
{
    if (H)
        Ply(H)->Player.Resume();
}
void Player_Stop(void *H, bool Wait)
{
    if (H)
        Ply(H)->Player.Stop(Wait);
}
void Player_StepToNextFrame(void *H)
{
    if (H)
        Ply(H)->Player.StepToNextFrame();
}
// The picture follows its window by itself.
void Player_UpdateScreenPosition(void *) {}

bool Player_GetDeinterlace(void *H)
{
    if (!H)
        return false;
    std::lock_guard<std::mutex> L(Ply(H)->Lock);
    return Ply(H)->Deinterlace;
}
// The inner block has to end before ApplyFilters, which takes the same lock; std::mutex is not
// recursive, and calling it inside the block would hang the thread. Player_SetVFilters keeps the
// same order.
void Player_SetDeinterlace(void *H, bool Value)
{
    if (!H)
        return;
    {
        std::lock_guard<std::mutex> L(Ply(H)->Lock);
        Ply(H)->Deinterlace = Value;
    }
    ApplyFilters(*Ply(H));
}

void Player_SetVFilters(void *H, const char16_t *Filters, int32_t Length)
{
    if (!H)
        return;
    {
        std::lock_guard<std::mutex> L(Ply(H)->Lock);
        // Length counts 16-bit characters, so the text needs no terminating zero. The test for
        // Length > 0 matters, because a negative length would make fromUtf16 search for a
        // terminator; here null, zero and negative all clear the filters.
        Ply(H)->Filters = Filters && Length > 0 ? QString::fromUtf16(Filters, Length) : QString();
    }
    ApplyFilters(*Ply(H));
}

int32_t Player_GetAudioStream(void *H)
{
    return H ? Ply(H)->Player.AudioStreamIndex.load() : -1;
}
void Player_SetAudioStream(void *H, int32_t Value)
{
    if (H)
        Ply(H)->Player.AudioStreamIndex = Value;
}
int32_t Player_GetSubtitleStreamIndex(void *H)
{
    return H ? Ply(H)->Player.SubtitleStreamIndex.load() : -1;
}
void Player_SetSubtitleStreamIndex(void *H, int32_t Value)
{
    if (H)
        Ply(H)->Player.SubtitleStreamIndex = Value;
}

void Player_SeekA(void *H, int64_t PTS, uint8_t SeekFlags, bool Wait)
{
    if (H)
        Ply(H)->Player.Seek(PTS, FlagsOf(SeekFlags), Wait);
}
void Player_SeekB(void *H, double Delta, uint8_t SeekFlags, bool Wait)
{
    // Delta comes in seconds. Infinity and NaN are dropped because llround has no defined result
    // for them.
    if (!H || !std::isfinite(Delta))
        return;
    TFFPlayer &P = Ply(H)->Player;
    // Seconds become microseconds, and a target before the start is held at 0: at 3000000 with
    // Delta -5 the sum is -2000000, so the seek goes to 0. No upper limit is applied here. The
    // explicit int64_t is needed since llround returns long long, which may be a different type
    // from int64_t.
    P.Seek(std::max<int64_t>(P.CurrentPTS() + std::llround(Delta * 1e6), 0), FlagsOf(SeekFlags), Wait);
}

bool Player_Open(void *H, const char16_t *FileName, TMessageReceiver *Window, bool Paused)
{
    if (!H)
        return false;
    TFlatPlayer &P = *Ply(H);
    const QString Name = Text(FileName);
    TDvdSourceParams Dvd;
    const bool IsDvd = IsOpenDvdSource(Name) && ParseDvdSource(Name, Dvd);
    {
        std::lock_guard<std::mutex> L(P.Lock);
        // Written on each open, also with false, so the deinterlacing asked for by one DVD title
        // does not carry over to the next file. The caller's own Deinterlace setting is kept apart
        // and survives.
        P.SourceDeinterlace = IsDvd && Dvd.Deinterlace;
    }
    // Has to come before Open, so that the file starts with the filter text that belongs to it.
    ApplyFilters(P);
    // A DVD title names its sound by stream id: find the stream that carries it.
    if (IsDvd && Dvd.AudioID != 0) {
        // A second, short-lived decoder opens the source just to read its stream list, because the
        // player needs the index before its own Open. If it cannot load the source, or no audio
        // stream has the id, AudioStreamIndex keeps the value it had. The decoder closes at the
        // end of this block.
        TFFDecoder Probe;
        if (Probe.LoadFile(Name))
            if (const AVFormatContext *Ctx = Probe.FileHandle())
                for (unsigned I = 0; I < Ctx->nb_streams; ++I)
                    if (Ctx->streams[I]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
                        uint32_t(Ctx->streams[I]->id) == Dvd.AudioID)
                        P.Player.AudioStreamIndex = int32_t(I);
    }
    // The cast gives null for a null Window and for a receiver that is not a video surface, so
    // Open has to be ready for a null surface.
    const bool Ok = P.Player.Open(Name, dynamic_cast<TFFVideoSurface *>(Window), Paused);
    // Brings the view in line with what is played, for callers that ask through Player_GetDecoder.
    // If the first audio stream is 1 and stream 3 was chosen, the view ends at 3; with no choice
    // (a negative index) it stays at 1, and after a failed open it is -1.
    P.DecoderView->AudioIndex = Ok ? P.Player.Decoder()->FirstAudioStreamIndex() : -1;
    if (Ok && P.Player.AudioStreamIndex >= 0)
        P.DecoderView->AudioIndex = P.Player.AudioStreamIndex;
    return Ok;
}

// Describes the player's current bitmap in the form GivePicture takes, so a player frame and a
// decoder frame come out in the same format. The size query and the copy each fetch the current
// frame anew, so during playback the PTS that belongs to the copied picture is the one returned
// along with it. On failure *PTS is not written.
bool GivePlayerFrame(TFlatPlayer &P, int64_t *PTS, void *Buffer, int64_t *Size)
{
    int64_t At = -1;
    TBitmap32 *B = P.Player.CurrentFramePTS(At);
    if (!B)
        return false;
    TBitmapDesc D;
    D.bmWidth = B->Width();
    D.bmHeight = B->Height();
    D.bmWidthBytes = B->Width() * 4;
    D.bmBitsPixel = 32;
    D.bmBits = B->Bits();
    if (!GivePicture(&D, Buffer, Size))
        return false;
    if (PTS)
        *PTS = At;
    return true;
}

bool Player_CurrentFrame(void *H, void *Buffer, int64_t *Size)
{
    return H && GivePlayerFrame(*Ply(H), nullptr, Buffer, Size);
}
bool Player_CurrentFramePTS(void *H, int64_t *PTS, void *Buffer, int64_t *Size)
{
    return H && GivePlayerFrame(*Ply(H), PTS, Buffer, Size);
}

bool Player_VideoStreamInfo(void *H, TVideoStreamInfoOld *Info, int32_t Index)
{
    return H && Decoder_VideoStreamInfo(Ply(H)->DecoderView.get(), Info, Index);
}
bool Player_FirstVideoStreamInfo(void *H, TVideoStreamInfoOld *Info)
{
    return H && Decoder_VideoStreamInfo(Ply(H)->DecoderView.get(), Info,
                                        Ply(H)->Player.Decoder()->FirstVideoStreamIndex());
}

bool Player_LastErrMsg(void *H, char *Buffer, int32_t *Size)
{
    return H && GiveText(Ply(H)->Player.LastErrMsg(), Buffer, Size);
}

float Player_GetAspectRatio(void *H)
{
    return H ? float(Ply(H)->Player.AspectRatio.load()) : 0.0f;
}
void Player_SetAspectRatio(void *H, float Value)
{
    if (H)
        Ply(H)->Player.AspectRatio = Value;
}

int32_t Player_FirstSubtitleStreamIndex(void *H)
{
    return H ? Ply(H)->Player.Decoder()->FirstSubtitleStreamIndex() : -1;
}
bool Player_GetSeeking(void *H)
{
    return H && Ply(H)->Player.IsSeeking();
}
// The handle works with the Decoder_ entries but belongs to the player: it is valid as long as the
// player lives, and must not be used after Player_Free.
void *Player_GetDecoder(void *H)
{
    return H ? Ply(H)->DecoderView.get() : nullptr;
}
bool Player_GetTriggerEventInMainThread(void *H)
{
    return H && Ply(H)->Player.TriggerEventInMainThread();
}
void Player_SetTriggerEventInMainThread(void *H, bool Value)
{
    if (H)
        Ply(H)->Player.SetTriggerEventInMainThread(Value);
}
int32_t Player_GetTag(void *H)
{
    return H ? Ply(H)->Player.Tag.load() : 0;
}
void Player_SetTag(void *H, int32_t Value)
{
    if (H)
        Ply(H)->Player.Tag = Value;
}
int32_t Player_GetFrameDrop(void *H)
{
    return H ? Ply(H)->Player.framedrop() : 0;
}
void Player_SetFrameDrop(void *H, int32_t Value)
{
    if (H)
        Ply(H)->Player.Setframedrop(Value);
}
int32_t Player_GetFrameWidth(void *H)
{
    return H ? Ply(H)->Player.FrameWidth() : 0;
}
int32_t Player_GetFrameHeight(void *H)
{
    return H ? Ply(H)->Player.FrameHeight() : 0;
}
int32_t Player_GetVideoHookBitsPixel(void *H)
{
    return H ? Ply(H)->Player.VideoHookBitsPixel.load() : 0;
}
void Player_SetVideoHookBitsPixel(void *H, int32_t Value)
{
    if (H)
        Ply(H)->Player.VideoHookBitsPixel = Value;
}

// ---- frame-output adapters

struct TFlatFOA {
    // Its name is what SetOutput gives the encoder as the output's target, in place of the "a=..."
    // name.
    TFrameOutputAdapter Adapter;
    // Guards the three handlers below. Where FOAsLock is needed as well, that one is taken first;
    // taking them the other way round could lock two threads against each other.
    std::mutex Lock;
    TOldNotifyMethod OnHeader;
    TOldWriteFrameMethod OnFrame;
    TOldNotifyMethod OnClose;
};

// Adapters alive, so that a number in an output name is checked before it is used as one.
std::mutex FOAsLock;
std::set<TFlatFOA *> LiveFOAs;

// The number is turned into a pointer only to be compared with the known ones; it is not followed.
// A stale or invented number therefore gives null instead of a read from a wrong address.
TFlatFOA *FindFOA(quintptr Id)
{
    std::lock_guard<std::mutex> L(FOAsLock);
    auto It = LiveFOAs.find(reinterpret_cast<TFlatFOA *>(Id));
    return It == LiveFOAs.end() ? nullptr : *It;
}

void *FOA_Create(const char16_t *)
{
    auto *F = new (std::nothrow) TFlatFOA();
    if (F) {
        std::lock_guard<std::mutex> L(FOAsLock);
        LiveFOAs.insert(F);
    }
    return F;
}

// The adapter leaves the list before it is deleted. RaiseFrame and RaiseClose read the handlers
// while holding FOAsLock, so the erase waits for a read in progress, and later frames no longer
// find the adapter. An encoder may still hold the pointer in Outputs; it is checked against the
// list before use.
void FOA_Free(void **H)
{
    if (!H || !*H)
        return;
    auto *F = static_cast<TFlatFOA *>(*H);
    {
        std::lock_guard<std::mutex> L(FOAsLock);
        LiveFOAs.erase(F);
    }
    delete F;
    *H = nullptr;
}

// Adapter and encoder entries mostly take the address of the handle, unlike the player entries,
// which take the handle itself. Both the address and the handle behind it may be null.
template <typename TMethod> void SetMethod(void **H, TMethod TFlatFOA::*Field, const TMethod *M)
{
    if (!H || !*H)
        return;
    auto *F = static_cast<TFlatFOA *>(*H);
    std::lock_guard<std::mutex> L(F->Lock);
    F->*Field = M ? *M : TMethod();
}

void FOA_SetWriteHeaderEvent(void **H, const TOldNotifyMethod *M)
{
    SetMethod(H, &TFlatFOA::OnHeader, M);
}
void FOA_SetWriteFrameEvent(void **H, const TOldWriteFrameMethod *M)
{
    SetMethod(H, &TFlatFOA::OnFrame, M);
}
void FOA_SetWriteCloseEvent(void **H, const TOldNotifyMethod *M)
{
    SetMethod(H, &TFlatFOA::OnClose, M);
}

// ---- encoders

struct TFlatEncoder {
    // Callers tell the library's encoder from other senders by this name at the start of the object.
    char Name[16] = "FFEncoderOld";
    // Guards the handlers, both task collections, LastErr and Tag, which the caller's threads
    // share with the encoder's worker threads. Handlers are copied under it and called after its
    // release.
    std::mutex Lock;
    TOldTerminateMethod OnTerminate;
    TOldVideoHookMethod OnHook;
    TOldProgressMethod OnProgress;
    // Tasks that write to a frame-output adapter, and those whose header went out.
    std::map<int32_t, TFlatFOA *> Outputs;
    // An index enters with a task's first frame in RaiseFrame and leaves in RaiseClose, which is
    // how header and close events are paired.
    std::set<int32_t> Opened;
    QString LastErr;
    int32_t Tag = 0;
    TFFEncoder Enc; // last: its workers stop before the fields above go
};

// Covers both a null address and a null handle behind it, so callers need a single test of the
// result.
TFlatEncoder *EncOf(void **H)
{
    return H ? static_cast<TFlatEncoder *>(*H) : nullptr;
}

void RaiseFrame(TFlatEncoder *E, int32_t Task, THookInfo *Info)
{
    TFlatFOA *F = nullptr;
    bool First = false;
    {
        // The encoder's lock is released before the list's lock is taken, so these two are not
        // held together here. insert() reports true just for the first frame of a task, which
        // makes First hold for one call even if frames arrive on several threads.
        std::lock_guard<std::mutex> L(E->Lock);
        auto It = E->Outputs.find(Task);
        if (It != E->Outputs.end()) {
            F = It->second;
            First = E->Opened.insert(Task).second;
        }
    }
    if (!F)
        return;
    TOldNotifyMethod Header;
    TOldWriteFrameMethod Frame;
    {
        // Checked and read under the list's lock: an adapter freed meanwhile is not touched.
        std::lock_guard<std::mutex> G(FOAsLock);
        if (!LiveFOAs.count(F))
            return;
        std::lock_guard<std::mutex> L(F->Lock);
        Header = F->OnHeader;
        Frame = F->OnFrame;
    }
    // The header goes out ahead of the task's first frame, even when that frame has no bitmap. The
    // task counts as opened whether or not a header handler was set, so one set later gets no
    // header for this run.
    if (First && Header.Code)
        Header.Code(Header.Data, F);
    if (Frame.Code && Info->Bitmap) {
        // Describes the bitmap without copying its pixels: Bits points into the hook's bitmap, and
        // O itself lives on this stack frame. A handler that wants the picture later has to copy
        // it before it returns.
        TOutputFrameInfo O;
        O.PixelFormat = AV_PIX_FMT_BGRA;
        O.Width = Info->Bitmap->Width();
        O.Height = Info->Bitmap->Height();
        O.FrameNumber = Info->FrameNumber;
        O.Bits = reinterpret_cast<const uint8_t *>(Info->Bitmap->Bits());
        Frame.Code(Frame.Data, F, &O);
    }
}

void RaiseClose(TFlatEncoder *E, int32_t Task)
{
    TFlatFOA *F = nullptr;
    {
        std::lock_guard<std::mutex> L(E->Lock);
        auto It = E->Outputs.find(Task);
        // erase() reports whether the task had been opened, so a task that ended before its first
        // frame raises no close event, and a second terminate for the same task raises none
        // either. The lookup comes first, so tasks that write to ordinary files are passed over.
        if (It != E->Outputs.end() && E->Opened.erase(Task))
            F = It->second;
    }
    if (!F)
        return;
    TOldNotifyMethod Close;
    {
        std::lock_guard<std::mutex> G(FOAsLock);
        if (!LiveFOAs.count(F))
            return;
        std::lock_guard<std::mutex> L(F->Lock);
        Close = F->OnClose;
    }
    if (Close.Code)
        Close.Code(Close.Data, F);
}

void *Encoder_Create(const char16_t *)
{
    RegisterDvdSourceOpener();
    auto *E = new (std::nothrow) TFlatEncoder();
    if (!E)
        return nullptr;
    // Events come on the worker threads, as the library's callers expect.
    E->Enc.TriggerEventInMainThread = false;
    E->Enc.OnTerminate = [E](TFFEncoder *, const TTerminateInfo &Info) {
        // A negative index names no task, so there is no output to close. For a real task the
        // adapter's close event comes before the caller's terminate handler, which can then count
        // on the output being finished.
        if (Info.TaskIndex >= 0)
            RaiseClose(E, Info.TaskIndex);
        TOldTerminateMethod M;
        {
            std::lock_guard<std::mutex> L(E->Lock);
            M = E->OnTerminate;
        }
        if (M.Code)
            M.Code(M.Data, E, &Info);
    };
    E->Enc.OnProgress = [E](TFFEncoder *, const TProgressInfo &Info) {
        TOldProgressMethod M;
        {
            std::lock_guard<std::mutex> L(E->Lock);
            M = E->OnProgress;
        }
        // The handler takes a pointer it could write through, while Info is const. It gets a copy,
        // so whatever it changes there does not reach the encoder.
        TProgressInfo Copy = Info;
        if (M.Code)
            M.Code(M.Data, E, &Copy);
    };
    E->Enc.OnVideoOutputHook = [E](TFFEncoder *, THookInfo *Info) {
        // The frame-output adapter gets the picture before the general hook handler runs, so
        // changes that handler makes to the bitmap come too late for the adapter.
        RaiseFrame(E, Info->TaskIndex, Info);
        TOldVideoHookMethod M;
        {
            std::lock_guard<std::mutex> L(E->Lock);
            M = E->OnHook;
        }
        if (M.Code)
            M.Code(M.Data, E, Info);
    };
    return E;
}

void Encoder_Free(void **H)
{
    if (TFlatEncoder *E = EncOf(H)) {
        // Waits for the workers before the object goes: their callbacks hold E and use its lock,
        // handlers and task lists. Because of this wait, a handler that runs on a worker thread
        // must not free its own encoder.
        E->Enc.Stop(true);
        delete E;
        *H = nullptr;
    }
}

bool Encoder_AVLibLoaded(void *H)
{
    return H != nullptr;
}

void Encoder_Stop(void **H, bool Wait)
{
    if (TFlatEncoder *E = EncOf(H))
        E->Enc.Stop(Wait);
}

void Encoder_ClearTasks(void **H)
{
    if (TFlatEncoder *E = EncOf(H)) {
        E->Enc.ClearTasks();
        // The adapters themselves are not deleted; they belong to whoever made them and go through
        // FOA_Free. Dropping the entries keeps new tasks, which may get the same indexes, from
        // writing to old adapters.
        std::lock_guard<std::mutex> L(E->Lock);
        E->Outputs.clear();
        E->Opened.clear();
    }
}

// Builds the option text piece by piece, each with a leading blank that trimmed() takes off at the
// end. Format "mp3" with a start of 1500000 gives "-f mp3 -ss 00:00:01.500". A null record gives
// default options.
TInputOptions InputOptionsOf(const TOldInputOptions *O)
{
    TInputOptions I;
    if (!O)
        return I;
    QString T;
    if (!O->ForceFormat.isEmpty())
        T += QStringLiteral(" -f ") + O->ForceFormat;
    // NoTime is the smallest 64-bit number, so 0 is a real start time and does produce an -ss.
    if (O->TimeStart != NoTime)
        T += QStringLiteral(" -ss ") + MicrosecondsToFFmpegTime(O->TimeStart);
    if (!O->ExtOptions.isEmpty())
        T += QLatin1Char(' ') + O->ExtOptions;
    I.Options = T.trimmed().toUtf8();
    I.Tag = O->Tag;
    I.Data = O->Data;
    return I;
}

// The library's own colour filters in terms of the media layer's: "nativeeq=B:C" (brightness and
// contrast in percent) and "nativehue=H:S" (hue in hundredths of a half turn, saturation in percent).
QByteArray NativeFilters(QByteArray Options)
{
    QString T = QString::fromUtf8(Options);
    // A cheap way out for the usual case, which also hands the bytes back untouched instead of
    // converting them to text and back.
    if (!T.contains(QLatin1String("native")))
        return Options;
    static const QRegularExpression Eq(QStringLiteral("nativeeq=(-?\\d+):(-?\\d+)"));
    static const QRegularExpression Hue(QStringLiteral("nativehue=(-?\\d+):(-?\\d+)"));
    // Replaces one match at a time and searches again, because the positions of later matches
    // shift with each replacement. The new text no longer contains "nativeeq=", so the loop ends.
    // "nativeeq=20:-10" becomes "eq=brightness=0.2:contrast=0.9": brightness is centred on 0,
    // while contrast has 1 as its unchanged value.
    for (QRegularExpressionMatch M = Eq.match(T); M.hasMatch(); M = Eq.match(T))
        T.replace(M.capturedStart(), M.capturedLength(),
                  QStringLiteral("eq=brightness=%1:contrast=%2")
                      .arg(M.captured(1).toDouble() / 100.0)
                      .arg(M.captured(2).toDouble() / 100.0 + 1.0));
    // The hue goes out in radians, which the filter's capital H expects. "nativehue=50:0" becomes
    // "hue=H=1.5708:s=1", a quarter turn with the saturation unchanged.
    for (QRegularExpressionMatch M = Hue.match(T); M.hasMatch(); M = Hue.match(T))
        T.replace(M.capturedStart(), M.capturedLength(),
                  QStringLiteral("hue=H=%1:s=%2")
                      .arg(M.captured(1).toDouble() / 100.0 * M_PI)
                      .arg(M.captured(2).toDouble() / 100.0 + 1.0));
    return T.toUtf8();
}

int32_t Encoder_AddTask(void **H, const char16_t *FileName, const TOldInputOptions *Options)
{
    TFlatEncoder *E = EncOf(H);
    return E ? E->Enc.AddTask(Text(FileName), InputOptionsOf(Options)) : -1;
}

// The entries ending in E take ready option text instead of a record and pass it on unchanged; for
// outputs, SetOutput still translates the native colour filters.
int32_t Encoder_AddTaskE(void **H, const char16_t *FileName, const char16_t *Options)
{
    TFlatEncoder *E = EncOf(H);
    if (!E)
        return -1;
    TInputOptions I;
    I.Options = Text(Options).toUtf8();
    return E->Enc.AddTask(Text(FileName), I);
}

bool Encoder_AddInputFile(void **H, int32_t Task, const char16_t *FileName, const TOldInputOptions *Options)
{
    TFlatEncoder *E = EncOf(H);
    // AddInput answers with a number that is negative on failure, so 0 is a success and must not
    // be tested as a truth value.
    return E && E->Enc.AddInput(Task, Text(FileName), InputOptionsOf(Options)) >= 0;
}

bool Encoder_AddInputFileE(void **H, int32_t Task, const char16_t *FileName, const char16_t *Options)
{
    TFlatEncoder *E = EncOf(H);
    if (!E)
        return false;
    TInputOptions I;
    I.Options = Text(Options).toUtf8();
    return E->Enc.AddInput(Task, Text(FileName), I) >= 0;
}

// An output named "a=<adapter>;" goes to that frame-output adapter as 32-bit pictures.
bool SetOutput(TFlatEncoder *E, int32_t Task, const QString &FileName, TOutputOptions &Out)
{
    Out.Options = NativeFilters(Out.Options);
    QString Target = FileName;
    TFlatFOA *F = nullptr;
    if (FileName.startsWith(QLatin1String("a="))) {
        // The number is the adapter's address in decimal, that is, the handle from FOA_Create.
        // From "a=12345;x" mid(2) leaves "12345;x", and the part before the first semicolon is
        // "12345". Text that is no number leaves Ok false and is refused like an unknown adapter.
        const QString Num = FileName.mid(2).section(QLatin1Char(';'), 0, 0);
        bool Ok = false;
        const quintptr Id = quintptr(Num.toULongLong(&Ok));
        F = Ok ? FindFOA(Id) : nullptr;
        if (!F) {
            std::lock_guard<std::mutex> L(E->Lock);
            E->LastErr = QStringLiteral("'%1' names no frame output").arg(FileName);
            return false;
        }
        Target = F->Adapter.Name();
        // Appended after the caller's options, with a leading blank that separates it from them.
        Out.Options += " -f rawrgb -pix_fmt bgr32";
    }
    Out.FileName = Target;
    if (E->Enc.SetOutput(Task, Target, Out) < 0) {
        std::lock_guard<std::mutex> L(E->Lock);
        E->LastErr = E->Enc.LastErrMsg();
        return false;
    }
    std::lock_guard<std::mutex> L(E->Lock);
    // Recorded only after the encoder has accepted the output, so a refused one leaves the earlier
    // entry as it was. The erase is for a task that used to write to an adapter and now gets an
    // ordinary file; without it frames would still go to the old adapter.
    if (F)
        E->Outputs[Task] = F;
    else
        E->Outputs.erase(Task);
    return true;
}

bool Encoder_SetOutputFile(void **H, int32_t Task, const char16_t *FileName, const TOldOutputOptions *Options)
{
    TFlatEncoder *E = EncOf(H);
    if (!E || !Options)
        return false;
    TOutputOptions Out;
    // Speed 1.0 leaves the timing alone. From here on a record is handled like ready text,
    // including the native filter translation in SetOutput.
    OldOutputOptionsToParams(*Options, Out, 1.0);
    return SetOutput(E, Task, Text(FileName), Out);
}

bool Encoder_SetOutputFileE(void **H, int32_t Task, const char16_t *FileName, const char16_t *Options)
{
    TFlatEncoder *E = EncOf(H);
    if (!E)
        return false;
    TOutputOptions Out;
    Out.Options = Text(Options).toUtf8();
    return SetOutput(E, Task, Text(FileName), Out);
}

void Encoder_RemoveTask(void **H, int32_t Task)
{
    TFlatEncoder *E = EncOf(H);
    if (!E || !E->Enc.RemoveTask(Task))
        return;
    // Later tasks move down by one.
    std::lock_guard<std::mutex> L(E->Lock);
    // Filled as a new map, since shifting keys in place could overwrite an entry not yet moved.
    // With adapters on tasks 0, 1 and 2, removing task 1 leaves 0 where it is, drops 1, and files
    // the adapter of 2 under 1.
    std::map<int32_t, TFlatFOA *> Moved;
    for (const auto &[T, F] : E->Outputs)
        if (T != Task)
            Moved[T > Task ? T - 1 : T] = F;
    E->Outputs = std::move(Moved);
}

void Encoder_Start(void **H, int32_t ThreadCount)
{
    if (TFlatEncoder *E = EncOf(H)) {
        {
            std::lock_guard<std::mutex> L(E->Lock);
            // Cleared before Start, because workers may deliver frames as soon as it runs. Marks
            // left from an earlier run would suppress the header event of this one.
            E->Opened.clear();
        }
        // At least one thread is asked for, even with a count of zero or less. The entry returns
        // nothing, so a failed start shows only through Encoder_LastErrMsg, for which the text is
        // kept here.
        if (!E->Enc.Start(std::max(ThreadCount, 1))) {
            std::lock_guard<std::mutex> L(E->Lock);
            E->LastErr = E->Enc.LastErrMsg();
        }
    }
}

void Encoder_SetTerminateEvent(void **H, const TOldTerminateMethod *M)
{
    if (TFlatEncoder *E = EncOf(H)) {
        std::lock_guard<std::mutex> L(E->Lock);
        E->OnTerminate = M ? *M : TOldTerminateMethod();
    }
}

void Encoder_SetVideoOutputHookEvent(void **H, const TOldVideoHookMethod *M)
{
    if (TFlatEncoder *E = EncOf(H)) {
        std::lock_guard<std::mutex> L(E->Lock);
        E->OnHook = M ? *M : TOldVideoHookMethod();
    }
}

void Encoder_SetProgressEvent(void **H, const TOldProgressMethod *M)
{
    if (TFlatEncoder *E = EncOf(H)) {
        std::lock_guard<std::mutex> L(E->Lock);
        E->OnProgress = M ? *M : TOldProgressMethod();
    }
}

int32_t Encoder_GetTasksCount(void **H)
{
    TFlatEncoder *E = EncOf(H);
    return E ? E->Enc.TasksCount() : -1;
}

// Takes the handle itself, not its address as most encoder entries do. An error kept in LastErr
// comes first, which is the only place where a bad frame-output name is reported; without one, the
// encoder's own message is given. The text is copied under the lock and handed out after its
// release.
bool Encoder_LastErrMsg(void *H, char *Buffer, int32_t *Size)
{
    auto *E = static_cast<TFlatEncoder *>(H);
    if (!E)
        return false;
    QString T;
    {
        std::lock_guard<std::mutex> L(E->Lock);
        T = E->LastErr;
    }
    if (T.isEmpty())
        T = E->Enc.LastErrMsg();
    return GiveText(T, Buffer, Size);
}

bool Encoder_Working(void **H)
{
    TFlatEncoder *E = EncOf(H);
    return E && E->Enc.Working();
}

bool Encoder_Paused(void **H)
{
    TFlatEncoder *E = EncOf(H);
    return E && E->Enc.Paused();
}

void Encoder_Pause(void **H)
{
    if (TFlatEncoder *E = EncOf(H))
        E->Enc.Pause();
}

void Encoder_Resume(void **H)
{
    if (TFlatEncoder *E = EncOf(H))
        E->Enc.Resume();
}

// A null handle answers -1 here, whereas Player_GetTag answers 0.
int32_t Encoder_GetTag(void **H)
{
    TFlatEncoder *E = EncOf(H);
    if (!E)
        return -1;
    std::lock_guard<std::mutex> L(E->Lock);
    return E->Tag;
}

void Encoder_SetTag(void **H, int32_t Value)
{
    if (TFlatEncoder *E = EncOf(H)) {
        std::lock_guard<std::mutex> L(E->Lock);
        E->Tag = Value;
    }
}

} // namespace

// Has to run before anything is called through OldMediaLib. Calling it again writes the same
// pointers, and after an unload it brings the Create entries back. A new entry needs its line here
// as well as its field in the table; the compiler checks the signature, but not that a line is
// missing.
void *BindOldMediaLibrary()
{
    RegisterDvdSourceOpener();
    TOldMediaLibrary &L = OldMediaLib;
    L.Decoder_Create = Decoder_Create;
    L.Decoder_Free = Decoder_Free;
    L.Decoder_AVLibLoaded = Decoder_AVLibLoaded;
    L.Decoder_LoadFile = Decoder_LoadFile;
    L.Decoder_CloseFile = Decoder_CloseFile;
    L.Decoder_FileName = Decoder_FileName;
    L.Decoder_ForceFormat = Decoder_ForceFormat;
    L.Decoder_FileStreamInfo = Decoder_FileStreamInfo;
    L.Decoder_FormatName = Decoder_FormatName;
    L.Decoder_VideoStreamCount = Decoder_VideoStreamCount;
    L.Decoder_FirstVideoStreamIndex = Decoder_FirstVideoStreamIndex;
    L.Decoder_VideoStreamInfo = Decoder_VideoStreamInfo;
    L.Decoder_AudioStreamCount = Decoder_AudioStreamCount;
    L.Decoder_FirstAudioStreamIndex = Decoder_FirstAudioStreamIndex;
    L.Decoder_AudioStreamInfo = Decoder_AudioStreamInfo;
    L.Decoder_SubtitleStreamCount = Decoder_SubtitleStreamCount;
    L.Decoder_FirstSubtitleStreamIndex = Decoder_FirstSubtitleStreamIndex;
    L.Decoder_SubtitleStreamInfo = Decoder_SubtitleStreamInfo;
    L.Decoder_Decode = Decoder_Decode;
    L.Decoder_DecodePTS = Decoder_DecodePTS;
    L.Decoder_Seek = Decoder_Seek;
    L.Decoder_CopyToBitmap = Decoder_CopyToBitmap;
    L.Decoder_CopyToBitmapPTS = Decoder_CopyToBitmapPTS;
    L.Decoder_GetFrameInfo = Decoder_GetFrameInfo;
    L.Decoder_FileInfoText = Decoder_FileInfoText;
    L.Decoder_GetBitmapPtr = Decoder_GetBitmapPtr;
    L.Decoder_FileHandle = Decoder_FileHandle;
    L.Decoder_GetBitmapBitsPixel = Decoder_GetBitmapBitsPixel;
    L.Decoder_SetBitmapBitsPixel = Decoder_SetBitmapBitsPixel;
    L.Player_Create = Player_Create;
    L.Player_Free = Player_Free;
    L.Player_UnloadSDLLib = Player_UnloadSDLLib;
    L.Player_SetFileOpenEvent = Player_SetFileOpenEvent;
    L.Player_SetOpenFailedEvent = Player_SetOpenFailedEvent;
    L.Player_SetVideoHookEvent = Player_SetVideoHookEvent;
    L.Player_AVLibLoaded = Player_AVLibLoaded;
    L.Player_LoadAVLib = Player_LoadAVLib;
    L.Player_SDLLibLoaded = Player_SDLLibLoaded;
    L.Player_LoadSDLLib = Player_LoadSDLLib;
    L.Player_register_vf_eq = Player_register_vf_eq;
    L.Player_register_vf_hue = Player_register_vf_hue;
    L.Player_GetVideoDriver = Player_GetVideoDriver;
    L.Player_SetVideoDriver = Player_SetVideoDriver;
    L.Player_SetStateEvent = Player_SetStateEvent;
    L.Player_GetAudioVolume = Player_GetAudioVolume;
    L.Player_SetAudioVolume = Player_SetAudioVolume;
    L.Player_GetMute = Player_GetMute;
    L.Player_SetMute = Player_SetMute;
    L.Player_FileStreamInfo = Player_FileStreamInfo;
    L.Player_CurrentPTS = Player_CurrentPTS;
    L.Player_PlayState = Player_PlayState;
    L.Player_GetDisableDisplay = Player_GetDisableDisplay;
    L.Player_GetDisableVideo = Player_GetDisableVideo;
    L.Player_GetDisableAudio = Player_GetDisableAudio;
    L.Player_GetDisableSubtitle = Player_GetDisableSubtitle;
    L.Player_SetDisableDisplay = Player_SetDisableDisplay;
    L.Player_SetDisableVideo = Player_SetDisableVideo;
    L.Player_SetDisableAudio = Player_SetDisableAudio;
    L.Player_SetDisableSubtitle = Player_SetDisableSubtitle;
    L.Player_GetVideoHook = Player_GetVideoHook;
    L.Player_SetVideoHook = Player_SetVideoHook;
    L.Player_Paused = Player_Paused;
    L.Player_Pause = Player_Pause;
    L.Player_TogglePause = Player_TogglePause;
    L.Player_GetDeinterlace = Player_GetDeinterlace;
    L.Player_SetDeinterlace = Player_SetDeinterlace;
    L.Player_Resume = Player_Resume;
    L.Player_Stop = Player_Stop;
    L.Player_GetAudioStream = Player_GetAudioStream;
    L.Player_SetAudioStream = Player_SetAudioStream;
    L.Player_SeekA = Player_SeekA;
    L.Player_SeekB = Player_SeekB;
    L.Player_UpdateScreenPosition = Player_UpdateScreenPosition;
    L.Player_Open = Player_Open;
    L.Player_CurrentFrame = Player_CurrentFrame;
    L.Player_CurrentFramePTS = Player_CurrentFramePTS;
    L.Player_SetVFilters = Player_SetVFilters;
    L.Player_GetSubtitleStreamIndex = Player_GetSubtitleStreamIndex;
    L.Player_SetSubtitleStreamIndex = Player_SetSubtitleStreamIndex;
    L.Player_SetPositionEvent = Player_SetPositionEvent;
    L.Player_StepToNextFrame = Player_StepToNextFrame;
    L.Player_VideoStreamInfo = Player_VideoStreamInfo;
    L.Player_FirstVideoStreamInfo = Player_FirstVideoStreamInfo;
    L.Player_LastErrMsg = Player_LastErrMsg;
    L.Player_GetAspectRatio = Player_GetAspectRatio;
    L.Player_SetAspectRatio = Player_SetAspectRatio;
    L.Player_FirstSubtitleStreamIndex = Player_FirstSubtitleStreamIndex;
    L.Player_GetSeeking = Player_GetSeeking;
    L.Player_GetDecoder = Player_GetDecoder;
    L.Player_GetTriggerEventInMainThread = Player_GetTriggerEventInMainThread;
    L.Player_SetTriggerEventInMainThread = Player_SetTriggerEventInMainThread;
    L.Player_GetTag = Player_GetTag;
    L.Player_SetTag = Player_SetTag;
    L.Player_GetFrameDrop = Player_GetFrameDrop;
    L.Player_SetFrameDrop = Player_SetFrameDrop;
    L.Player_GetFrameWidth = Player_GetFrameWidth;
    L.Player_GetFrameHeight = Player_GetFrameHeight;
    L.Player_GetVideoHookBitsPixel = Player_GetVideoHookBitsPixel;
    L.Player_SetVideoHookBitsPixel = Player_SetVideoHookBitsPixel;
    L.Encoder_Create = Encoder_Create;
    L.Encoder_Free = Encoder_Free;
    L.Encoder_AVLibLoaded = Encoder_AVLibLoaded;
    L.Encoder_Stop = Encoder_Stop;
    L.Encoder_ClearTasks = Encoder_ClearTasks;
    L.Encoder_AddTask = Encoder_AddTask;
    L.Encoder_AddTaskE = Encoder_AddTaskE;
    L.Encoder_SetOutputFile = Encoder_SetOutputFile;
    L.Encoder_SetOutputFileE = Encoder_SetOutputFileE;
    L.Encoder_RemoveTask = Encoder_RemoveTask;
    L.Encoder_Start = Encoder_Start;
    L.Encoder_SetTerminateEvent = Encoder_SetTerminateEvent;
    L.Encoder_SetVideoOutputHookEvent = Encoder_SetVideoOutputHookEvent;
    L.Encoder_SetProgressEvent = Encoder_SetProgressEvent;
    L.Encoder_GetTasksCount = Encoder_GetTasksCount;
    L.Encoder_AddInputFile = Encoder_AddInputFile;
    L.Encoder_AddInputFileE = Encoder_AddInputFileE;
    L.Encoder_LastErrMsg = Encoder_LastErrMsg;
    L.Encoder_Working = Encoder_Working;
    L.Encoder_Paused = Encoder_Paused;
    L.Encoder_Pause = Encoder_Pause;
    L.Encoder_Resume = Encoder_Resume;
    L.Encoder_GetTag = Encoder_GetTag;
    L.Encoder_SetTag = Encoder_SetTag;
    L.FOA_Create = FOA_Create;
    L.FOA_Free = FOA_Free;
    L.FOA_SetWriteHeaderEvent = FOA_SetWriteHeaderEvent;
    L.FOA_SetWriteFrameEvent = FOA_SetWriteFrameEvent;
    L.FOA_SetWriteCloseEvent = FOA_SetWriteCloseEvent;
    LibraryHandle = &OldMediaLib;
    return LibraryHandle;
}

// The other pointers stay in the table, the Free entries among them, because objects may outlive
// this call. It can be called repeatedly and answers true each time.
bool UnloadOldMediaLibrary()
{
    // Objects made before keep working and can still be freed; no new one can be made.
    OldMediaLib.Decoder_Create = nullptr;
    OldMediaLib.Encoder_Create = nullptr;
    OldMediaLib.Player_Create = nullptr;
    OldMediaLib.FOA_Create = nullptr;
    LibraryHandle = nullptr;
    return true;
}

void *OldMediaLibraryHandle()
{
    return LibraryHandle;
}
