#pragma once
// TFFDecoder: a pull decoder over one media file. Open a file, read its stream information and its
// information text, decode video frames into 32-bit BGRA pictures (optionally through a filter-graph
// text), decode audio into an interleaved format of the caller's choice, and seek by time.
// Works on the calling thread only; it starts no thread. Failures answer false (or -1) and leave
// their reason in LastErrMsg.
#include "platform/ffmedia/FFTypes.h"

#include <QString>
#include <cstdint>
#include <memory>

class TBitmap32;
struct AVFormatContext;
struct AVFrame;
struct AVRational;
struct AVStream;

class TFFDecoder
{
public:
    TFFDecoder();
    ~TFFDecoder();
    TFFDecoder(const TFFDecoder &) = delete;
    TFFDecoder &operator=(const TFFDecoder &) = delete;

    // The libraries are linked into the program: always loaded.
    bool AVLibLoaded() const { return true; }
    bool LoadAVLib(const QString &Path);

    QString LastErrMsg() const { return FLastErrMsg; }

    // Opens FileName, with FormatName forcing the input format when not empty.
    bool LoadFile(const QString &FileName, const QString &FormatName = QString());
    void CloseFile();
    QString FileName() const { return FFileName; }
    QString ForceFormat() const { return FForceFormat; }
    QString FormatName() const;
    // The file and its streams described as the ffmpeg program prints them (lines end with CR LF).
    QString FileInfoText() const { return FInfoText; }
    AVFormatContext *FileHandle() const;

    TFileStreamInfo GetFileStreamInfo() const;
    int32_t VideoStreamCount() const { return FVideoCount; }
    int32_t AudioStreamCount() const { return FAudioCount; }
    int32_t SubtitleStreamCount() const { return FSubtitleCount; }
    int32_t FirstVideoStreamIndex() const { return FFirstVideo; }
    int32_t FirstAudioStreamIndex() const { return FFirstAudio; }
    int32_t FirstSubtitleStreamIndex() const { return FFirstSubtitle; }
    // StreamIndex is the file's stream index; -1 stands for the first stream of the kind. False, with
    // Info at its defaults, when there is no such stream.
    bool GetVideoStreamInfos(TVideoStreamInfo &Info, int32_t StreamIndex) const;
    bool GetFirstVideoStreamInfo(TVideoStreamInfo &Info) const { return GetVideoStreamInfos(Info, -1); }
    bool GetAudioStreamInfos(TAudioStreamInfo &Info, int32_t StreamIndex) const;
    bool GetFirstAudioStreamInfo(TAudioStreamInfo &Info) const { return GetAudioStreamInfos(Info, -1); }
    bool GetSubtitleStreamInfos(TSubtitleStreamInfo &Info, int32_t StreamIndex) const;
    // Time base of a stream; 0/1 when there is no such stream.
    TAVRational StreamTimeBase(int32_t StreamIndex) const;

    // Filter-graph text applied to decoded video (empty: none); a change applies from the next frame.
    QString VideoFilters() const { return FVideoFilters; }
    void SetVideoFilters(const QString &Value);
    // Pictures are always 32 bits per pixel; other values are refused.
    int32_t BitmapBitsPixel() const { return 32; }
    void SetBitmapBitsPixel(int32_t) {}

    // Audio output format: -1 keeps the source's channels or rate; the sample format is a libav
    // sample format number (1 = signed 16-bit, the default), always delivered interleaved.
    int32_t DesireAudioChannels = -1;
    int32_t DesireAudioSampleRate = -1;
    int32_t DesireAudioSampleFormat = 1;
    // Set before LoadFile: the file is read for its sound alone. The demuxer skips the other streams'
    // packets unread and none are held for a later Decode, which then answers false.
    bool AudioOnly = false;
    // False: Decode (without video filters) fills FrameInfo's facts alone, no picture buffer; for a
    // caller that only looks at the frames' flags.
    bool PicturesWanted = true;
    // Threads of the video decoder, set before the first Decode (0: as many as the codec likes).
    int32_t VideoThreads = 0;

    // Decodes the next picture of a video stream (-1: the first video stream) into FrameInfo and the
    // picture buffer. False at the end of the stream or on error.
    bool Decode(int32_t StreamIndex = -1);
    // Decodes the next audio chunk of an audio stream (-1: the first) into WaveInfo; it replaces any
    // bytes of the previous chunk not read yet.
    bool DecodeAudio(int32_t StreamIndex = -1);
    // With Buffer null: decodes a chunk when no bytes are pending and answers how many are ready (at
    // most Count) without taking them. With Buffer: copies and takes at most Count pending bytes
    // (decoding first when none are pending). -1 at the end of the audio.
    int32_t ReadAudio(uint8_t *Buffer, int32_t Count);
    // Moves to PTS (microseconds from the start of the file): the next Decode gives the picture shown
    // at that time (the last one when PTS lies after the end) and the next audio chunk starts there.
    // The demuxer goes to a key frame at or before the time (further back when the pictures decoded
    // from where it landed start after the time) and the frames before it are decoded and dropped;
    // sfAny lets it land on any frame.
    // With sfByte or sfFrame PTS is a byte position or frame number and decoding starts where the
    // demuxer lands.
    bool Seek(int64_t PTS, TSeekFlags Flags = {});

    const TFrameInfo &FrameInfo() const { return FFrameInfo; }
    const TWaveInfo &WaveInfo() const { return FWaveInfo; }
    // Decodes the first picture of a video stream of the open file (-1: the first) with the decoder
    // named DecoderName, apart from this decoder's own state: 0 when a picture came out, negative
    // when the decoder is unknown, cannot open or gives no picture.
    int32_t TestGPUVideoDecoder(int32_t StreamIndex, const QString &DecoderName) const;
    // Copies the current picture into Bitmap (resized to it); false when there is none.
    bool CopyToBitmap(TBitmap32 &Bitmap) const;
    // The current picture (rows top-down), or null when there is none.
    const TBitmapDesc *GetBitmapPtr() const;

private:
    struct TState;
    bool OpenVideo(int Index);
    bool OpenAudio(int Index);
    int NextVideoFrame();
    void ResetDecoding();
    int64_t StreamStartUs(const AVStream *St) const;
    int64_t StreamEndUs(const AVStream *St) const;
    // Repeats the pending exact seek from further back than Before and the target (microseconds);
    // false when there is nowhere further to go.
    bool SeekFurtherBack(int StreamIndex, int64_t Before);
    void BuildInfoText();
    std::unique_ptr<TState> FState;
    QString FFileName;
    QString FForceFormat;
    QString FLastErrMsg;
    QString FVideoFilters;
    QString FInfoText;
    int32_t FVideoCount = 0, FAudioCount = 0, FSubtitleCount = 0;
    int32_t FFirstVideo = -1, FFirstAudio = -1, FFirstSubtitle = -1;
    TFrameInfo FFrameInfo;
    TWaveInfo FWaveInfo;
    TBitmapDesc FBitmapDesc;
};
