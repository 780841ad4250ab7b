#pragma once
// TDecoderNew: the decoder back end over our TFFDecoder, used for every source except DVD titles.
#include "src/media/DecoderCustom.h"

class TFFDecoder;

class TDecoderNew : public TDecoderCustom
{
public:
    // Makes a decoder of its own.
    TDecoderNew();
    // Takes Decoder; it is freed with this object unless a player emptied the field first.
    explicit TDecoderNew(TFFDecoder *Decoder);
    ~TDecoderNew() override;

    TFFDecoder *FFDecoder() const { return static_cast<TFFDecoder *>(FDecoder); }

    TFrameInfo FrameInfo() const override;
    bool AVLibLoaded() override;
    bool LoadFile(const QString &FileName) override;
    bool LoadAVLib(const QString &Path, bool AAutoLoadSDL) override;
    void CloseFile() override;
    QString FileName() override;
    QString ForceFormat() override;
    TFileStreamInfo FileStreamInfo() override;
    QString FormatName() override;
    int32_t VideoStreamCount() override;
    int32_t FirstVideoStreamIndex() override;
    TVideoStreamInfo VideoStreamInfo(int32_t Index) override;
    int32_t AudioStreamCount() override;
    int32_t FirstAudioStreamIndex() override;
    TAudioStreamInfo AudioStreamInfo(int32_t Index) override;
    int32_t SubtitleStreamCount() override;
    int32_t FirstSubtitleStreamIndex() override;
    TSubtitleStreamInfo SubtitleStreamInfo(int32_t Index) override;
    QString FileInfoText() override;
    void *FileHandle() override;
    TVideoStreamInfo FirstVideoStreamInfo() override;
    TAudioStreamInfo FirstAudioStreamInfo() override;
    bool Decode(int32_t AStreamIndex) override;
    bool Decode(int32_t AStreamIndex, int64_t PTS) override;
    bool Seek(int64_t APTS, TSeekFlags ASeekFlags) override;
    bool CopyToBitmap(TBitmap32 &Bitmap) override;
    bool CopyToBitmap(TBitmap32 &Bitmap, int64_t PTS) override;
    const TBitmapDesc *GetBitmapPtr() override;

private:
    enum TPosition { posNoSeek, posSeeked, posFrameReady };
    // Seeks to PTS (plain, then backward, then any frame) and decodes the frame shown at PTS (the
    // last one when PTS lies after the end).
    TPosition PositionAt(int64_t PTS);
};
