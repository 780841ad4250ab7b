#pragma once
// The encoding half of the internal libav core: option texts parsed into task descriptions, and a
// filter graph for either kind of stream. Nothing outside platform/ffmedia includes this header.
#include "platform/ffmedia/FFCore.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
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

// A filter graph from one source to one sink: video ("buffer") or audio ("abuffer").
class TGraph
{
public:
    TGraph() = default;
    ~TGraph();
    TGraph(const TGraph &) = delete;
    TGraph &operator=(const TGraph &) = delete;

    QString BuildVideo(int W, int H, AVPixelFormat Fmt, AVRational TimeBase, AVRational SAR,
                       const QString &Filters);
    QString BuildAudio(int Rate, const AVChannelLayout &Layout, AVSampleFormat Fmt, AVRational TimeBase,
                       const QString &Filters);
    void SetFrameSize(int Samples);
    int Push(AVFrame *F); // null ends the stream
    int Pull(AVFrame *Out);
    AVFilterContext *Sink() const { return FSink; }

private:
    QString Finish(const QString &Filters, const char *Src, const char *Sink, const QByteArray &Args);
    AVFilterGraph *FGraph = nullptr;
    AVFilterContext *FSrc = nullptr;
    AVFilterContext *FSink = nullptr;
};

} // namespace ffenc
