#pragma once
// Records and small types shared by the decoder, the player and their callers. Times are signed
// 64-bit microseconds; pixel and sample formats are the libav numbers carried as plain integers so
// that this header needs no libav header.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

struct AVFrame;

struct TAVRational {
    int32_t num = 0;
    int32_t den = 1;
};

// The libav picture type number (0 none, 1 I, 2 P, 3 B, 4 S, 5 SI, 6 SP, 7 BI).
using TAVPictureType = int32_t;

// The planes of a decoded picture.
struct TFFPicture {
    uint8_t *data[8] = {};
    int32_t linesize[8] = {};
};

struct TFrameInfo {
    int32_t PixFmt = -1;
    int32_t Width = 0;
    int32_t Height = 0;
    bool IsKeyFrame = false;
    bool IsInterlaced = false;
    bool IsTopFieldFirst = false;
    TAVPictureType PictureType = 0;
    int64_t PTS = -1;
    int64_t OriginalDTS = -1;
    int64_t OriginalPTS = -1;
    int32_t StreamIndex = -1;
    int64_t Position = -1;
    bool Ready = false;
    TFFPicture Picture;
    uint8_t *Buffer = nullptr;
    int32_t Size = 0;
    AVFrame *Frame = nullptr;
};

struct TFileStreamInfo {
    int64_t StartTime = -1;
    int64_t Duration = -1;
    int32_t BitRate = -1;
    int32_t Year = -1;
    int32_t Track = -1;
    QString Title;
    QString Author;
    QString Copyright;
    QString Comment;
    QString Album;
    QString Genre;
};

struct TVideoStreamInfo {
    QString Language;
    QString CodecName;
    int64_t StartTime = -1;
    int64_t StartTimeScaled = -1;
    int64_t Duration = -1;
    int64_t DurationScaled = -1;
    int32_t BitRate = -1;
    int32_t Height = -1;
    int32_t Width = -1;
    float SampleAspectRatio = -1.0f;
    float DisplayAspectRatio = -1.0f;
    TAVRational SAR;
    TAVRational DAR;
    int32_t PixFmt = -1;
    TAVRational FrameRate;
};

struct TAudioStreamInfo {
    QString Language;
    QString CodecName;
    int64_t StartTime = -1;
    int64_t StartTimeScaled = -1;
    int64_t Duration = -1;
    int64_t DurationScaled = -1;
    int32_t BitRate = -1;
    int32_t Channels = -1;
    int32_t SampleRate = -1;
    int32_t SampleFormat = -1;
};

struct TSubtitleStreamInfo {
    QString Language;
    QString CodecName;
    int32_t SubFormat = -1;
};

// The current decoded audio chunk, already in the requested output format.
struct TWaveInfo {
    int64_t PTS = -1;         // microseconds from the start of the file
    int64_t OriginalPTS = -1; // in the stream's own time base
    int64_t Duration = 0;     // microseconds
    int32_t SampleRate = 0;
    int32_t Channels = 0;
    int32_t BytesPerSample = 0;
    int32_t StreamIndex = -1;
    uint8_t *Buffer = nullptr;
    int32_t Size = 0;
};

// Description of a decoder's current picture in the layout of a Windows BITMAP record.
struct TBitmapDesc {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;
    uint16_t bmPlanes = 1;
    uint16_t bmBitsPixel = 32;
    void *bmBits = nullptr;
};

enum TSeekFlag : uint8_t { sfBackward, sfByte, sfAny, sfFrame };

// A set of TSeekFlag held in one byte, bit n for flag n.
class TSeekFlags
{
public:
    constexpr TSeekFlags() = default;
    constexpr TSeekFlags(std::initializer_list<TSeekFlag> Flags)
    {
        for (TSeekFlag F : Flags)
            FBits = uint8_t(FBits | (1u << F));
    }
    constexpr bool Contains(TSeekFlag F) const { return (FBits >> F) & 1u; }
    constexpr uint8_t Bits() const { return FBits; }
    constexpr bool operator==(const TSeekFlags &) const = default;

private:
    uint8_t FBits = 0;
};

enum TPlayState { psPlay, psPause, psResume, psStep, psStop, psEnd };
enum TVideoDriver { vdDefault, vdDirectDraw, vdGDI };
enum Tav_sync_type { stAudio, stVideo, stExternal };
using TAudioVolume = int32_t; // 0..128

// Output description of an encode task: the option text accumulates in Options.
struct TOutputOptions {
    QString FileName;
    QByteArray Options;
    bool AudioOutputHook = false;
    bool VideoInputHook = false;
    bool VideoOutputHook = false;
    int32_t VideoHookBitsPixel = 0;
    int32_t Tag = 0;
    void *Data = nullptr;
};

// Whether the linked libav libraries know an encoder of that name.
bool FFEncoderExists(const QString &Name);
// Whether they know a decoder of that name.
bool FFDecoderExists(const QString &Name);
// Whether they know a container to write for the extension of FileName.
bool FFOutputFormatExists(const QString &FileName);
// Whether the extension of FileName belongs to the container Format: one of its own extensions, or
// one of a container of the same media type (the MPEG program stream's variants).
bool FFOutputFormatFitsFile(const QString &Format, const QString &FileName);

// Bytes that stand in for a file, for sources that are not files (a DVD title read through its own
// library): the demuxer reads the container from here.
class TFFInputSource
{
public:
    virtual ~TFFInputSource() = default;
    // Up to Size bytes into Buffer: the count, 0 at the end, negative on a read error.
    virtual int32_t Read(uint8_t *Buffer, int32_t Size) = 0;
    // Moves to Position bytes from the start; false when it cannot.
    virtual bool SeekTo(int64_t Position) = 0;
    virtual int64_t Position() const = 0;
    // Total bytes, or -1 when not known.
    virtual int64_t Size() const = 0;
};

// Opens a source name: the source (null with Error set on failure) and, when the opener knows it, the
// container format name.
using TFFSourceOpener =
    std::function<std::unique_ptr<TFFInputSource>(const QString &Name, QString &FormatName, QString &Error)>;
// Every demuxer of this layer (decoder, player, encoder inputs) opens names beginning with Prefix (any
// letter case) through Opener instead of as files. An empty Opener removes the prefix.
void RegisterFFSourceOpener(const QString &Prefix, TFFSourceOpener Opener);
