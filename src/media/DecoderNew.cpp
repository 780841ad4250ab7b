/*
 * Forwards the decoder interface to a TFFDecoder kept in the inherited FDecoder field. The pointer
 * is fetched anew on each call, so a field that has been emptied leads to a neutral value and not
 * to a call through null. The calls that take a PTS first go through PositionAt, which seeks and
 * decodes, and then fall back on the plain Decode or CopyToBitmap of the same decoder, so they
 * move its reading position.
 */
#include "src/media/DecoderNew.h"

#include "platform/ffmedia/FFDecoder.h"

TDecoderNew::TDecoderNew() : TDecoderCustom(new TFFDecoder) {}

TDecoderNew::TDecoderNew(TFFDecoder *Decoder) : TDecoderCustom(Decoder) {}

TDecoderNew::~TDecoderNew()
{
    // FFDecoder() casts the field back to TFFDecoder, so the matching destructor runs. When the
    // field was emptied this deletes null, which does nothing, and the decoder stays with whoever
    // took it.
    delete FFDecoder();
    // The base destructor runs after this body and finds null, not a freed pointer.
    FDecoder = nullptr;
}

// Without a pack decoder (the field emptied) every operation answers its neutral value.
#define QV_DEC(Neutral)                                                                                      \
    TFFDecoder *D = FFDecoder();                                                                             \
    if (!D)                                                                                                  \
        return Neutral;

TFrameInfo TDecoderNew::FrameInfo() const
{
    QV_DEC(TFrameInfo());
    return D->FrameInfo();
}

bool TDecoderNew::AVLibLoaded()
{
    QV_DEC(false);
    return D->AVLibLoaded();
}

bool TDecoderNew::LoadFile(const QString &FileName)
{
    QV_DEC(false);
    return D->LoadFile(FileName);
}

bool TDecoderNew::LoadAVLib(const QString &Path, bool)
{
    QV_DEC(false);
    return D->LoadAVLib(Path);
}

void TDecoderNew::CloseFile()
{
    if (TFFDecoder *D = FFDecoder())
        D->CloseFile();
}

QString TDecoderNew::FileName()
{
    QV_DEC(QString());
    return D->FileName();
}

QString TDecoderNew::ForceFormat()
{
    QV_DEC(QString());
    return D->ForceFormat();
}

TFileStreamInfo TDecoderNew::FileStreamInfo()
{
    QV_DEC(TFileStreamInfo());
    return D->GetFileStreamInfo();
}

QString TDecoderNew::FormatName()
{
    QV_DEC(QString());
    return D->FormatName();
}

int32_t TDecoderNew::VideoStreamCount()
{
    QV_DEC(0);
    return D->VideoStreamCount();
}

int32_t TDecoderNew::FirstVideoStreamIndex()
{
    QV_DEC(-1);
    return D->FirstVideoStreamIndex();
}

TVideoStreamInfo TDecoderNew::VideoStreamInfo(int32_t Index)
{
    // R starts with its defaults and is returned as it stands, whether or not a decoder was there
    // to fill it.
    TVideoStreamInfo R;
    if (TFFDecoder *D = FFDecoder())
        D->GetVideoStreamInfos(R, Index);
    return R;
}

int32_t TDecoderNew::AudioStreamCount()
{
    QV_DEC(0);
    return D->AudioStreamCount();
}

int32_t TDecoderNew::FirstAudioStreamIndex()
{
    QV_DEC(-1);
    return D->FirstAudioStreamIndex();
}

TAudioStreamInfo TDecoderNew::AudioStreamInfo(int32_t Index)
{
    TAudioStreamInfo R;
    if (TFFDecoder *D = FFDecoder())
        D->GetAudioStreamInfos(R, Index);
    return R;
}

int32_t TDecoderNew::SubtitleStreamCount()
{
    QV_DEC(0);
    return D->SubtitleStreamCount();
}

int32_t TDecoderNew::FirstSubtitleStreamIndex()
{
    QV_DEC(-1);
    return D->FirstSubtitleStreamIndex();
}

TSubtitleStreamInfo TDecoderNew::SubtitleStreamInfo(int32_t Index)
{
    TSubtitleStreamInfo R;
    if (TFFDecoder *D = FFDecoder())
        D->GetSubtitleStreamInfos(R, Index);
    return R;
}

QString TDecoderNew::FileInfoText()
{
    QV_DEC(QString());
    return D->FileInfoText();
}

void *TDecoderNew::FileHandle()
{
    QV_DEC(nullptr);
    return D->FileHandle();
}

TVideoStreamInfo TDecoderNew::FirstVideoStreamInfo()
{
    // The index -1 goes straight to the decoder; TDecoderOld looks up the first index itself
    // before asking.
    return VideoStreamInfo(-1);
}

TAudioStreamInfo TDecoderNew::FirstAudioStreamInfo()
{
    return AudioStreamInfo(-1);
}

bool TDecoderNew::Decode(int32_t AStreamIndex)
{
    QV_DEC(false);
    return D->Decode(AStreamIndex);
}

bool TDecoderNew::Seek(int64_t APTS, TSeekFlags ASeekFlags)
{
    QV_DEC(false);
    return D->Seek(APTS, ASeekFlags);
}

bool TDecoderNew::CopyToBitmap(TBitmap32 &Bitmap)
{
    QV_DEC(false);
    return D->CopyToBitmap(Bitmap);
}

const TBitmapDesc *TDecoderNew::GetBitmapPtr()
{
    QV_DEC(nullptr);
    return D->GetBitmapPtr();
}

TDecoderNew::TPosition TDecoderNew::PositionAt(int64_t PTS)
{
    TFFDecoder *D = FFDecoder();
    // The first seek that succeeds ends the chain, so the looser flags are tried only after a
    // refusal. After three refusals nothing is decoded.
    if (!D->Seek(PTS, {}) && !D->Seek(PTS, {sfBackward}) && !D->Seek(PTS, {sfAny}))
        return posNoSeek;
    // The seek drops what lies before PTS: the next picture is the one shown at PTS, which may have
    // started before it.
    return D->Decode(-1) ? posFrameReady : posSeeked;
}

bool TDecoderNew::Decode(int32_t AStreamIndex, int64_t PTS)
{
    QV_DEC(false);
    // The frame at PTS is the answer; decoding once more would hand out the one after it.
    if (PositionAt(PTS) == posFrameReady && (AStreamIndex < 0 || AStreamIndex == D->FrameInfo().StreamIndex))
        return true;
    // Reached when no frame is ready or it belongs to another stream: asked for stream 1 with a
    // frame of stream 0 at PTS, decoding goes on from there for stream 1.
    return D->Decode(AStreamIndex);
}

bool TDecoderNew::CopyToBitmap(TBitmap32 &Bitmap, int64_t PTS)
{
    QV_DEC(false);
    // The result is not looked at; the answer is that of the copy alone.
    PositionAt(PTS);
    return D->CopyToBitmap(Bitmap);
}

#undef QV_DEC
