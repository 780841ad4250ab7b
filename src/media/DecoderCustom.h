#pragma once
// TDecoderCustom: the pull decoder every caller holds. Each back end overrides every operation.
// Times are microseconds. Operations do not raise: failures answer false, 0, -1 or empty values.
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/Object.h"

#include <QString>
#include <cstdint>

class TBitmap32;
class TPlayerCustom;

class TDecoderCustom : public TObject
{
public:
    TDecoderCustom() = default;
    // Takes the given back-end decoder (normally a player's own one).
    explicit TDecoderCustom(void *Decoder) : FDecoder(Decoder) {}

    // The back end's decoder.
    void *Decoder() const { return FDecoder; }

    virtual TFrameInfo FrameInfo() const = 0;
    virtual bool AVLibLoaded() = 0;
    virtual bool LoadFile(const QString &FileName) = 0;
    virtual bool LoadAVLib(const QString &Path, bool AAutoLoadSDL) = 0;
    virtual void CloseFile() = 0;
    virtual QString FileName() = 0;
    virtual QString ForceFormat() = 0;
    virtual TFileStreamInfo FileStreamInfo() = 0;
    virtual QString FormatName() = 0;
    virtual int32_t VideoStreamCount() = 0;
    virtual int32_t FirstVideoStreamIndex() = 0;
    // Index is the file's stream index as the first-stream operations give it.
    virtual TVideoStreamInfo VideoStreamInfo(int32_t Index) = 0;
    virtual int32_t AudioStreamCount() = 0;
    virtual int32_t FirstAudioStreamIndex() = 0;
    virtual TAudioStreamInfo AudioStreamInfo(int32_t Index) = 0;
    virtual int32_t SubtitleStreamCount() = 0;
    virtual int32_t FirstSubtitleStreamIndex() = 0;
    virtual TSubtitleStreamInfo SubtitleStreamInfo(int32_t Index) = 0;
    virtual QString FileInfoText() = 0;
    virtual void *FileHandle() = 0;
    virtual TVideoStreamInfo FirstVideoStreamInfo() = 0;
    virtual TAudioStreamInfo FirstAudioStreamInfo() = 0;
    // The next frame of the stream (-1: of any video stream); false at the end or on error.
    virtual bool Decode(int32_t AStreamIndex) = 0;
    // Positions at PTS first, then decodes.
    virtual bool Decode(int32_t AStreamIndex, int64_t PTS) = 0;
    virtual bool Seek(int64_t APTS, TSeekFlags ASeekFlags) = 0;
    virtual bool CopyToBitmap(TBitmap32 &Bitmap) = 0;
    virtual bool CopyToBitmap(TBitmap32 &Bitmap, int64_t PTS) = 0;
    virtual const TBitmapDesc *GetBitmapPtr() = 0;

protected:
    // A player that wraps its own decoder empties this before it frees the wrapper.
    friend class TPlayerCustom;
    void *FDecoder = nullptr;
};
