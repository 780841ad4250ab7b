#pragma once
// The encoding half of the internal libav core: option texts parsed into task descriptions, a filter
// graph for either kind of stream, and owners of the encoders, the output file and the option
// dictionaries handed to libav. Nothing outside platform/ffmedia includes this header.
#include "platform/ffmedia/FFCore.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ffenc
{

using TOptionList = std::vector<std::pair<QByteArray, QByteArray>>;

// One input of a task: a file, or an adapter named by its identity.
struct TInputDesc {
    QString Name;
    QString Format;
    QString InputType;
    int64_t Start = -1;    // microseconds
    int64_t Duration = -1; // microseconds
    int64_t To = -1;       // microseconds
    bool AccurateSeek = true;
    AVRational Rate{0, 1};
    int Width = 0, Height = 0;
    AVPixelFormat PixFmt = AV_PIX_FMT_NONE;
    int SampleRate = 0, Channels = 0;
    AVSampleFormat SampleFmt = AV_SAMPLE_FMT_NONE;
};

struct TStreamMap {
    int Input = 0;
    char Kind = 0;  // 'v', 'a', 's' or 0 for any
    int Index = -1; // -1: every stream of the kind
};

// The output of a task.
struct TOutputDesc {
    QString FileName;
    QString Format;
    int64_t Start = -1, Duration = -1, To = -1;
    std::vector<TStreamMap> Maps;
    QString VideoFilters, AudioFilters;
    QString VideoCodec, AudioCodec;
    QString SubtitleCodec; // a mapped subtitle stream's encoder; empty: the container's default
    int64_t VideoBitRate = 0, AudioBitRate = 0;
    AVRational Rate{0, 1};
    int Width = 0, Height = 0;
    AVRational Aspect{0, 1};
    AVPixelFormat PixFmt = AV_PIX_FMT_NONE;
    int Channels = 0, SampleRate = 0;
    AVSampleFormat SampleFmt = AV_SAMPLE_FMT_NONE;
    bool NoVideo = false, NoAudio = false, NoSubtitle = false;
    int Threads = 0;
    QByteArray VideoTag, AudioTag;
    TOptionList VideoOpts, AudioOpts, FormatOpts;
};

// Splits an option text at blanks; double quotes group words and are removed.
std::vector<QByteArray> SplitOptionText(const QByteArray &Text);
// Both answer an empty text on success, else the reason naming the offending option.
QString ParseInputOptions(const QByteArray &Text, TInputDesc &Desc);
QString ParseOutputOptions(const QByteArray &Text, TOutputDesc &Desc);
// "HH:MM:SS.mmm" or seconds, to microseconds; false when malformed.
bool ParseTime(const QByteArray &Text, int64_t &Us);

// Writes one subtitle stream of a file (Index among its subtitle streams, -1 the first) into Out as
// text subtitles encoded by Codec ("ssa" or "ass"; empty: "ass"). Continue is asked between packets;
// false stops the copy. Empty on success, else the reason.
QString WriteSubtitleStream(const QString &In, const QString &InFormat, int Index, const QString &Codec,
                            const QString &Out, const QString &OutFormat,
                            const std::function<bool()> &Continue);

// A filter graph from one source to one sink: video ("buffer") or audio ("abuffer").
class TGraph
{
public:
    TGraph() = default;
    ~TGraph();
    TGraph(const TGraph &) = delete;
    TGraph &operator=(const TGraph &) = delete;

    // ScaleOptions: those of the conversions the graph puts in itself ("flags=..."); empty for its own.
    QString BuildVideo(int W, int H, AVPixelFormat Fmt, AVRational TimeBase, AVRational SAR,
                       const QString &Filters, const char *ScaleOptions = nullptr);
    QString BuildAudio(int Rate, const AVChannelLayout &Layout, AVSampleFormat Fmt, AVRational TimeBase,
                       const QString &Filters);
    void SetFrameSize(int Samples);
    // Null ends the stream one frame step after the last frame, so that a rate filter lets the
    // last frame through.
    int Push(AVFrame *F);
    int Pull(AVFrame *Out);
    AVFilterContext *Sink() const { return FSink; }

private:
    QString Finish(const QString &Filters, const char *Src, const char *Sink, const QByteArray &Args,
                   const char *ScaleOptions = nullptr);
    AVFilterGraph *FGraph = nullptr;
    AVFilterContext *FSrc = nullptr;
    AVFilterContext *FSink = nullptr;
    // The last time stamp pushed and the step before it, to end a picture stream one step after it.
    int64_t FLastPts = INT64_MIN;
    int64_t FStep = 0;
    bool FVideo = false;
};

// Options handed to libav, which takes out those it used.
class TDictionary
{
public:
    explicit TDictionary(const TOptionList &Options);
    ~TDictionary();
    TDictionary(const TDictionary &) = delete;
    TDictionary &operator=(const TDictionary &) = delete;

    AVDictionary **Address() { return &FDict; }
    // The name of an option libav did not take, or empty.
    QString Left() const;

private:
    AVDictionary *FDict = nullptr;
};

// An encoder of one stream: made for a codec, set up by the caller through Context(), then opened.
class TCodecEncoder
{
public:
    TCodecEncoder() = default;
    ~TCodecEncoder();
    TCodecEncoder(const TCodecEncoder &) = delete;
    TCodecEncoder &operator=(const TCodecEncoder &) = delete;

    // False when out of memory.
    bool Create(const AVCodec *Codec);
    AVCodecContext *Context() const { return FCtx; }
    explicit operator bool() const { return FCtx != nullptr; }
    // Opens the codec with Options; Kind ("video", "audio") names the stream in the reason. Empty on
    // success, else the reason: the codec refused, or it did not take one of the options.
    QString Open(const TOptionList &Options, const QString &Kind);
    int Send(const AVFrame *F) { return avcodec_send_frame(FCtx, F); } // null drains
    int Receive(AVPacket *P) { return avcodec_receive_packet(FCtx, P); }

private:
    AVCodecContext *FCtx = nullptr;
};

// An opened encoder fed on a thread of its own: the sound encoders work on one thread, and coding
// the sound inline held up feeding the pictures. The caller hands frames over and takes the packets
// back in coding order, to mux them itself; the encoder is not touched by the caller meanwhile.
class TCodingThread
{
public:
    explicit TCodingThread(TCodecEncoder &Encoder);
    ~TCodingThread(); // stops and joins; frames not coded yet are dropped
    TCodingThread(const TCodingThread &) = delete;
    TCodingThread &operator=(const TCodingThread &) = delete;

    // Takes the frame's reference, or ends the stream with null. Waits while MaxQueued frames are
    // waiting, as long as Continue says. Empty, or the reason of an earlier coding failure.
    QString Push(AVFrame *F, const std::function<bool()> &Continue);
    // The packets coded so far; after the end was pushed and Finished, all of them.
    std::vector<ffcore::TPacketPtr> Take();
    // After Push(nullptr): waits for the drain to finish, as long as Continue says. Empty, or why not.
    QString Finish(const std::function<bool()> &Continue);

    static constexpr size_t MaxQueued = 64;

private:
    struct TState;
    std::unique_ptr<TState> FS;
};

// An output file being written: its container, its streams and, unless the container writes none
// of its own, the file.
class TMuxer
{
public:
    TMuxer() = default;
    ~TMuxer();
    TMuxer(const TMuxer &) = delete;
    TMuxer &operator=(const TMuxer &) = delete;

    // Chooses the container from Format, else from the file name (a ".vob" file is muxed for a DVD
    // title set). Empty on success, else the reason.
    QString Create(const QString &FileName, const QString &Format);
    AVFormatContext *Context() const { return FCtx; }
    explicit operator bool() const { return FCtx != nullptr; }
    const AVOutputFormat *Format() const { return FCtx->oformat; }
    // Whether encoders must put their headers in the stream parameters.
    bool GlobalHeader() const { return FCtx->oformat->flags & AVFMT_GLOBALHEADER; }
    QString OpenFile();
    // A new stream, empty or with the parameters and time base of an open encoder; null when out of
    // memory.
    AVStream *NewStream();
    AVStream *NewStream(const TCodecEncoder &Encoder);
    QString WriteHeader(const TOptionList &Options);
    bool HeaderWritten() const { return FHeader; }
    // Packets with times in their stream's time base, interleaved across streams.
    QString Write(AVPacket *P);
    QString WriteTrailer();
    // Flushes and closes the file; empty when everything written reached it, else the reason.
    QString Close();
    // Bytes written to the file so far.
    int64_t Size() const;

private:
    // The reason naming the file for a write that answered R or left the file in error; empty when
    // neither.
    QString WriteError(int R) const;

    AVFormatContext *FCtx = nullptr;
    QString FFileName;
    bool FHeader = false;
};

} // namespace ffenc
