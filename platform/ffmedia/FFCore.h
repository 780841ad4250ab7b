#pragma once
// The internal libav core shared by the media classes of this folder: one small owner class per
// libav object. Nothing outside platform/ffmedia includes this header.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class TFFInputSource;

namespace ffcore
{

QString ErrorText(int Code);

struct TPacketDeleter {
    void operator()(AVPacket *P) const { av_packet_free(&P); }
};
struct TFrameDeleter {
    void operator()(AVFrame *F) const { av_frame_free(&F); }
};
using TPacketPtr = std::unique_ptr<AVPacket, TPacketDeleter>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameDeleter>;
TPacketPtr NewPacket();
TFramePtr NewFrame();
// A BGRA frame over pixels the caller keeps alive for the frame's use: nothing is copied or freed.
// Null when out of memory.
TFramePtr LendBgraFrame(uint8_t *Pixels, int Width, int Height, int Stride, bool ReadOnly);
// Filters leaves out the colour filters that change no picture ("eq=1:0:1", "hue=b=0:s=1:H=0"): on
// a picture in another format each costs a conversion there and back. A graph text with labels,
// quotes or escapes is kept as it is.
QString WithoutNeutralFilters(const QString &Filters);

// An open input file with its stream information read.
class TDemuxer
{
public:
    TDemuxer() = default;
    ~TDemuxer();
    TDemuxer(const TDemuxer &) = delete;
    TDemuxer &operator=(const TDemuxer &) = delete;

    // Empty on success, else the reason.
    QString Open(const QString &FileName, const QString &FormatName);
    // A capture device of FormatName. Its streams are as the device tells them when it opens:
    // nothing is read ahead to probe them, so every block it captures comes out of a read. Its
    // opening and those of its reads that can be broken off end once Interrupt(Opaque) answers true.
    QString OpenDevice(const QString &Name, const QString &FormatName, int (*Interrupt)(void *),
                       void *Opaque);
    void Close();
    AVFormatContext *Context() const { return FCtx; }
    bool IsOpen() const { return FCtx != nullptr; }
    // Start of the file in microseconds (0 when the container gives none).
    int64_t StartOffset() const;
    // Reads the next packet of StreamIndex. Packets of the streams in Keep are held back for later
    // reads of those streams (a bounded number each); others are dropped. Returns 0 or an AVERROR.
    int ReadPacket(int StreamIndex, const std::vector<int> &Keep, AVPacket *Out);
    // Moves to Target (microseconds from the start of the file, or with AVSEEK_FLAG_BYTE or
    // AVSEEK_FLAG_FRAME a byte position or frame number) and forgets held packets.
    bool Seek(int StreamIndex, int64_t Target, int Flags);
    // Moves to the first packets of the file, where decoding of StreamIndex starts at its first
    // picture: by bytes where timestamps may jump (program and transport streams), else by the
    // stream's first timestamp.
    bool SeekToStart(int StreamIndex);

private:
    QString OpenSource(const QString &Name, const QString &FormatName, AVFormatContext *&Ctx);
    void ForgetHeld();
    AVFormatContext *FCtx = nullptr;
    // A source that is not a file, read through FIO.
    std::unique_ptr<TFFInputSource> FSource;
    AVIOContext *FIO = nullptr;
    std::vector<std::deque<TPacketPtr>> FHeld;
    std::vector<int64_t> FHeldBytes;
};

// A decoder of one stream.
class TCodecDecoder
{
public:
    TCodecDecoder() = default;
    ~TCodecDecoder();
    TCodecDecoder(const TCodecDecoder &) = delete;
    TCodecDecoder &operator=(const TCodecDecoder &) = delete;

    // Threads 0: one per processor.
    QString Open(AVStream *Stream, int Threads = 0);
    AVCodecContext *Context() const { return FCtx; }
    int StreamIndex() const { return FStreamIndex; }
    void Flush();

private:
    AVCodecContext *FCtx = nullptr;
    int FStreamIndex = -1;
};

// A video filter graph from a filter text, giving BGRA pictures.
class TFilterGraph
{
public:
    TFilterGraph() = default;
    ~TFilterGraph();
    TFilterGraph(const TFilterGraph &) = delete;
    TFilterGraph &operator=(const TFilterGraph &) = delete;

    // Threads: the graph's worker threads, 0 for as many as the machine has.
    QString Build(const AVFrame *First, AVRational TimeBase, AVRational SAR, const QString &Filters,
                  int Threads = 0);
    void Reset();
    bool Built() const { return FGraph != nullptr; }
    // True when frames of this shape need a new graph.
    bool Differs(const AVFrame *F) const;
    int Push(AVFrame *F); // null flushes
    int Pull(AVFrame *Out);
    AVRational OutTimeBase() const;
    AVFilterGraph *Graph() const { return FGraph; }

private:
    AVFilterGraph *FGraph = nullptr;
    AVFilterContext *FSrc = nullptr;
    AVFilterContext *FSink = nullptr;
    int FW = 0, FH = 0, FFmt = -1;
};

// Converts pictures to BGRA into a caller's buffer.
// Runs Ctx from all of F into the W x H picture at Dst (rows DstStride bytes apart, H of them). The
// scaler writes whole blocks of 16 pixels, past the end of a shorter row: a picture whose rows leave
// no room for that goes through Wide.
bool ScaleIntoPicture(SwsContext *Ctx, const AVFrame *F, uint8_t *Dst, int DstStride, int W, int H,
                      int BytesPerPixel, std::vector<uint8_t> &Wide);

class TScaler
{
public:
    TScaler() = default;
    ~TScaler();
    TScaler(const TScaler &) = delete;
    TScaler &operator=(const TScaler &) = delete;

    bool Convert(const AVFrame *F, uint8_t *Dst, int DstStride);

private:
    SwsContext *FCtx = nullptr;
    std::vector<uint8_t> FWide;
};

// Converts audio to an interleaved format, rate and channel count.
class TResampler
{
public:
    TResampler() = default;
    ~TResampler();
    TResampler(const TResampler &) = delete;
    TResampler &operator=(const TResampler &) = delete;

    // Converts F (null drains) and appends the output bytes to Out; returns the samples per channel
    // appended or a negative AVERROR.
    int Convert(const AVFrame *F, int OutRate, int OutChannels, AVSampleFormat OutFmt,
                std::vector<uint8_t> &Out);
    void Reset();

private:
    bool Setup(const AVFrame *F, int OutRate, int OutChannels, AVSampleFormat OutFmt);
    SwrContext *FCtx = nullptr;
    AVChannelLayout FInLayout{};
    int FInRate = 0, FInFmt = -1, FOutRate = 0, FOutChannels = 0, FOutFmt = -1;
};

} // namespace ffcore
