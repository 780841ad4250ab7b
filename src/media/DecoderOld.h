#pragma once
// TDecoderOld: the decoder back end over the flat media library, used for DVD title sources. Every
// operation answers its neutral value when the library entry it needs is empty.
#include "src/media/DecoderCustom.h"

class TDecoderOld : public TDecoderCustom
{
public:
    // Makes a library decoder of its own (none without the library).
    TDecoderOld();
    // Takes a library decoder handle; it is freed with this object unless a player emptied the field.
    explicit TDecoderOld(void *Decoder);
    ~TDecoderOld() override;

    int32_t BitmapBitsPixel() const;
    void SetBitmapBitsPixel(int32_t Value);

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
};

// Loads a 32-bit uncompressed BMP file image (rows bottom-up or top-down) into Bitmap; false, with
// Bitmap untouched, for anything else or a short buffer.
bool LoadBmp32(const uint8_t *Data, int64_t Size, TBitmap32 &Bitmap);
