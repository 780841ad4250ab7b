/*
 * Turns ffmpeg-style option text into input and output descriptions, and wraps the libavfilter,
 * libavcodec and libavformat objects an encode needs. The two option parsers split the text into
 * words and fill a description, with codec options held back until the codecs are known. Frames
 * are meant to pass through a filter graph by push and pull, then through an encoder, which a
 * worker thread can drive behind a bounded queue, and the resulting packets go to the muxer. The
 * muxer has a fixed order: create, add streams, open the file, write the header, the packets and
 * the trailer, then close. Where a function returns a QString, an error is told by its text and an
 * empty string means that none is reported.
 */
#include "platform/ffmedia/FFEncodeCore.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace ffenc
{

namespace
{

QString Bad(const QByteArray &Opt, const QByteArray &Value)
{
    return QStringLiteral("Invalid value '%1' for option '%2'")
        .arg(QString::fromUtf8(Value), QString::fromUtf8(Opt));
}

// av_parse_video_rate takes names as well as numbers, so "ntsc" gives 30000/1001 and "25" gives
// 25/1. Both parts must be positive, because the rate may later be inverted or divided by.
bool ParseRate(const QByteArray &V, AVRational &R)
{
    return av_parse_video_rate(&R, V.constData()) >= 0 && R.num > 0 && R.den > 0;
}

bool ParseSize(const QByteArray &V, int &W, int &H)
{
    return av_parse_video_size(&W, &H, V.constData()) >= 0 && W > 0 && H > 0;
}

// "128k", "6M", "448000".
bool ParseBitRate(const QByteArray &V, int64_t &Bits)
{
    // The number may have a fraction and one suffix: "6M" gives 6 * 1000000 = 6000000 and "1.5k"
    // gives 1500. Anything after the suffix is refused, so "128kb" fails at the 'b', and so does a
    // lower-case 'm'. Bits is written only on success.
    if (V.isEmpty())
        return false;
    char *End = nullptr;
    double D = std::strtod(V.constData(), &End);
    if (End == V.constData())
        return false;
    if (*End == 'k' || *End == 'K')
        D *= 1000.0, ++End;
    else if (*End == 'M')
        D *= 1000000.0, ++End;
    if (*End != 0 || D <= 0)
        return false;
    Bits = int64_t(D);
    return true;
}

// Out is overwritten even on failure, where toInt gives 0, so the caller must look at the result
// before it uses the number.
bool ParseInt(const QByteArray &V, int &Out)
{
    bool Ok = false;
    Out = V.toInt(&Ok);
    return Ok;
}

// A stream specifier after the option's name: "-b:v" gives 'v'.
char Specifier(const QByteArray &Opt, QByteArray &Base)
{
    // Callers pass the name without its dash: "b:v" gives Base "b" and 'v'. No colon, or nothing
    // after it, gives 0. Only the first character of the specifier counts, so "b:v:0" is also 'v'.
    int Colon = Opt.indexOf(':');
    if (Colon < 0) {
        Base = Opt;
        return 0;
    }
    Base = Opt.left(Colon);
    QByteArray S = Opt.mid(Colon + 1);
    return S.isEmpty() ? 0 : S.at(0);
}

// Looks an option up without an instance. An object with options begins with a pointer to its
// AVClass, so the address of Cls can stand for one as long as AV_OPT_SEARCH_FAKE_OBJ is set. A
// codec without private options has a null class and knows nothing.
bool KnownBy(const AVClass *Cls, const QByteArray &Name)
{
    return Cls && av_opt_find(&Cls, Name.constData(), nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ) != nullptr;
}

// The options common to all codecs are tried first, then the private ones of the named encoder.
// With an empty or unknown codec name only the common ones are found, so "crf" is known for
// libx264 but not for an empty name.
bool CodecKnows(const QString &CodecName, const QByteArray &Name)
{
    if (KnownBy(avcodec_get_class(), Name))
        return true;
    const AVCodec *C = CodecName.isEmpty() ? nullptr : avcodec_find_encoder_by_name(CodecName.toUtf8());
    return C && KnownBy(C->priv_class, Name);
}

// The lines "key=value" of a preset file: the codecs it names go to D, the other keys to Options.
QString ReadPreset(const QString &File, TOutputDesc &D,
                   std::vector<std::pair<QByteArray, QByteArray>> &Options)
{
    // Stops at the first bad line; whatever was read before it stays in D and Options.
    QFile F(File);
    if (!F.open(QIODevice::ReadOnly))
        return QStringLiteral("Preset file '%1' cannot be opened").arg(File);
    for (QByteArray Line : F.readAll().split('\n')) {
        Line = Line.trimmed();
        if (Line.isEmpty() || Line.startsWith('#'))
            continue;
        int Eq = Line.indexOf('=');
        // Zero is refused along with -1, since a line that begins with '=' has no key. Only the
        // first '=' splits, so "x264opts=a=b" gives the value "a=b".
        if (Eq <= 0)
            return QStringLiteral("Invalid line '%1' in preset file '%2'").arg(QString::fromUtf8(Line), File);
        QByteArray Key = Line.left(Eq).trimmed(), Value = Line.mid(Eq + 1).trimmed();
        if (Key == "vcodec")
            D.VideoCodec = QString::fromUtf8(Value);
        else if (Key == "acodec")
            D.AudioCodec = QString::fromUtf8(Value);
        else
            Options.emplace_back(Key, Value);
    }
    return QString();
}

// The "-target" presets for DVD.
QString ApplyTarget(const QByteArray &V, TOutputDesc &D)
{
    // The settings replace those of options that came earlier in the text, and options that come
    // later replace them in turn: "-target pal-dvd -s 704x576" ends with a width of 704. A target
    // that begins with neither prefix, such as "pal-dvd" or plain "dvd", takes 576 lines, 25
    // frames a second and a "g" of 15.
    const bool Ntsc = V.startsWith("ntsc");
    const bool Film = V.startsWith("film");
    if (!V.endsWith("dvd"))
        return QStringLiteral("Unsupported target '%1'").arg(QString::fromUtf8(V));
    D.Format = QStringLiteral("dvd");
    D.VideoCodec = QStringLiteral("mpeg2video");
    D.AudioCodec = QStringLiteral("ac3");
    D.Width = 720;
    D.Height = Ntsc ? 480 : 576;
    D.Rate = Ntsc ? AVRational{30000, 1001} : (Film ? AVRational{24000, 1001} : AVRational{25, 1});
    D.PixFmt = AV_PIX_FMT_YUV420P;
    D.VideoBitRate = 6000000;
    // These go in while the options are still being read, whereas a "-maxrate" of the user's is
    // appended after that loop. TDictionary lets the last entry of a key win, so the user's value
    // holds wherever it stands in the text.
    D.VideoOpts.emplace_back("maxrate", "9000000");
    D.VideoOpts.emplace_back("minrate", "0");
    D.VideoOpts.emplace_back("bufsize", "1835008");
    D.VideoOpts.emplace_back("g", Ntsc || Film ? "18" : "15");
    D.FormatOpts.emplace_back("packetsize", "2048");
    D.FormatOpts.emplace_back("muxrate", "10080000");
    D.SampleRate = 48000;
    D.AudioBitRate = 448000;
    return QString();
}

} // namespace

// Quotes only switch the splitting off and are dropped, even in the middle of a word: -vf
// "scale=640:360, fps=25" gives two words. There is no escape for a quote, and one left open takes
// in the rest of the text.
std::vector<QByteArray> SplitOptionText(const QByteArray &Text)
{
    std::vector<QByteArray> Out;
    QByteArray Cur;
    // Have tells an empty quoted word from no word at all: "" yields an empty value, while a run
    // of blanks yields nothing.
    bool InQuote = false, Have = false;
    for (char C : Text) {
        if (C == '"') {
            InQuote = !InQuote;
            Have = true;
        } else if (!InQuote && (C == ' ' || C == '\t' || C == '\r' || C == '\n')) {
            if (Have)
                Out.push_back(Cur);
            Cur.clear();
            Have = false;
        } else {
            Cur += C;
            Have = true;
        }
    }
    if (Have)
        Out.push_back(Cur);
    return Out;
}

// The last argument of av_parse_time asks for a duration, not a date: "90.5" and "00:01:30.5" both
// give 90500000 microseconds. Us keeps its old value on failure, so a description's default
// survives.
bool ParseTime(const QByteArray &Text, int64_t &Us)
{
    int64_t V = 0;
    if (Text.isEmpty() || av_parse_time(&V, Text.constData(), 1) < 0)
        return false;
    Us = V;
    return true;
}

// Reads "-name value" pairs and flags that have no value, and stops at the first error with the
// fields set so far left in D. A repeated option overwrites the earlier one.
QString ParseInputOptions(const QByteArray &Text, TInputDesc &D)
{
    const std::vector<QByteArray> W = SplitOptionText(Text);
    for (size_t I = 0; I < W.size(); ++I) {
        const QByteArray &Opt = W[I];
        if (!Opt.startsWith('-') || Opt.size() < 2)
            return QStringLiteral("Unexpected word '%1' in the input options").arg(QString::fromUtf8(Opt));
        const QByteArray Name = Opt.mid(1);
        // Flags must be dealt with before the value is fetched, or they would swallow the next
        // option.
        if (Name == "accurate_seek") {
            D.AccurateSeek = true;
            continue;
        }
        if (Name == "noaccurate_seek") {
            D.AccurateSeek = false;
            continue;
        }
        if (I + 1 >= W.size())
            return QStringLiteral("Option '%1' needs a value").arg(QString::fromUtf8(Opt));
        // The next word is the value whatever it looks like, so one that begins with '-' is not
        // mistaken for an option. The increment keeps the loop from reading it again.
        const QByteArray &V = W[++I];
        bool Ok = true;
        if (Name == "f")
            D.Format = QString::fromUtf8(V);
        else if (Name == "input_type")
            D.InputType = QString::fromUtf8(V);
        else if (Name == "ss")
            Ok = ParseTime(V, D.Start);
        else if (Name == "t")
            Ok = ParseTime(V, D.Duration);
        else if (Name == "to")
            Ok = ParseTime(V, D.To);
        else if (Name == "r")
            Ok = ParseRate(V, D.Rate);
        else if (Name == "s")
            Ok = ParseSize(V, D.Width, D.Height);
        else if (Name == "pix_fmt")
            Ok = (D.PixFmt = av_get_pix_fmt(V.constData())) != AV_PIX_FMT_NONE;
        else if (Name == "ar")
            Ok = ParseInt(V, D.SampleRate) && D.SampleRate > 0;
        else if (Name == "ac")
            Ok = ParseInt(V, D.Channels) && D.Channels > 0;
        else if (Name == "sample_fmt")
            Ok = (D.SampleFmt = av_get_sample_fmt(V.constData())) != AV_SAMPLE_FMT_NONE;
        else
            return QStringLiteral("Unsupported input option '%1'").arg(QString::fromUtf8(Opt));
        if (!Ok)
            return Bad(Opt, V);
    }
    return QString();
}

// Works in two passes. The first fills the fields that have a place in D and sets aside each name
// it doesn't recognise; the second sorts those between the video and audio codec. That way "-crf
// 20 -c:v libx264" works the same as the reverse order.
QString ParseOutputOptions(const QByteArray &Text, TOutputDesc &D)
{
    const std::vector<QByteArray> W = SplitOptionText(Text);
    struct TPending {
        QByteArray Opt, Name, Value;
        char Kind;
        // A preset file's key that neither codec knows is left out, as the ffmpeg program only
        // warns of it: one x264 preset serves every codec of a route.
        bool FromPreset = false;
    };
    std::vector<TPending> Private;
    for (size_t I = 0; I < W.size(); ++I) {
        const QByteArray &Opt = W[I];
        if (!Opt.startsWith('-') || Opt.size() < 2)
            return QStringLiteral("Unexpected word '%1' in the output options").arg(QString::fromUtf8(Opt));
        QByteArray Name;
        const char Kind = Specifier(Opt.mid(1), Name);
        if (Name == "an" || Name == "vn" || Name == "sn") {
            (Name == "an" ? D.NoAudio : Name == "vn" ? D.NoVideo : D.NoSubtitle) = true;
            continue;
        }
        if (I + 1 >= W.size())
            return QStringLiteral("Option '%1' needs a value").arg(QString::fromUtf8(Opt));
        const QByteArray &V = W[++I];
        // Without a specifier Audio is false, so "-b 2M" and "-q 3" set the video; audio needs
        // "b:a" or "q:a".
        const bool Audio = Kind == 'a';
        bool Ok = true;
        if (Name == "f")
            D.Format = QString::fromUtf8(V);
        else if (Name == "ss")
            Ok = ParseTime(V, D.Start);
        else if (Name == "t")
            Ok = ParseTime(V, D.Duration);
        else if (Name == "to")
            Ok = ParseTime(V, D.To);
        else if (Name == "map") {
            // "i", "i:v", "i:a:n"
            const QList<QByteArray> P = V.split(':');
            TStreamMap M;
            // value(0) gives an empty array rather than failing on a missing part. "0:a:1" gives
            // input 0, kind 'a' and index 1; plain "0" leaves Kind and Index at their defaults.
            Ok = ParseInt(P.value(0), M.Input) && M.Input >= 0 && P.size() <= 3;
            if (Ok && P.size() >= 2) {
                // The size is tested before at(0) is read, so "0:" with its empty second part is
                // refused. Each valid map is appended, so repeated options add up instead of
                // replacing one another.
                Ok = P[1].size() == 1 && QByteArray("vas").contains(P[1].at(0));
                M.Kind = Ok ? P[1].at(0) : 0;
            }
            if (Ok && P.size() == 3)
                Ok = ParseInt(P[2], M.Index) && M.Index >= 0;
            if (Ok)
                D.Maps.push_back(M);
        } else if (Name == "vf" || (Name == "filter" && Kind == 'v'))
            D.VideoFilters = QString::fromUtf8(V);
        else if (Name == "af" || (Name == "filter" && Kind == 'a'))
            D.AudioFilters = QString::fromUtf8(V);
        else if (Name == "vcodec" || (Name == "c" && Kind == 'v') || (Name == "codec" && Kind == 'v'))
            D.VideoCodec = QString::fromUtf8(V);
        else if (Name == "acodec" || (Name == "c" && Kind == 'a') || (Name == "codec" && Kind == 'a'))
            D.AudioCodec = QString::fromUtf8(V);
        else if ((Name == "c" || Name == "codec") && Kind == 0)
            D.VideoCodec = D.AudioCodec = QString::fromUtf8(V);
        else if (Name == "scodec" || ((Name == "c" || Name == "codec") && Kind == 's')) {
            // The "-scodec" form takes any name here, while "-c:s" and "-codec:s" take only those
            // listed.
            Ok = Name == "scodec" || V == "copy" || V == "ssa" || V == "ass" || V == "srt" || V == "mov_text";
            D.SubtitleCodec = QString::fromUtf8(V);
        } else if (Name == "vb" || (Name == "b" && Kind != 'a'))
            Ok = ParseBitRate(V, D.VideoBitRate);
        else if (Name == "ab" || (Name == "b" && Audio))
            Ok = ParseBitRate(V, D.AudioBitRate);
        else if (Name == "r")
            Ok = ParseRate(V, D.Rate);
        else if (Name == "s")
            Ok = ParseSize(V, D.Width, D.Height);
        else if (Name == "aspect")
            Ok = av_parse_ratio(&D.Aspect, V.constData(), 10000, 0, nullptr) >= 0 && D.Aspect.num > 0;
        else if (Name == "pix_fmt")
            Ok = (D.PixFmt = av_get_pix_fmt(V.constData())) != AV_PIX_FMT_NONE;
        else if (Name == "ac")
            Ok = ParseInt(V, D.Channels) && D.Channels > 0;
        else if (Name == "ar")
            Ok = ParseInt(V, D.SampleRate) && D.SampleRate > 0;
        else if (Name == "sample_fmt")
            Ok = (D.SampleFmt = av_get_sample_fmt(V.constData())) != AV_SAMPLE_FMT_NONE;
        else if (Name == "async" || Name == "vsync")
            Ok = !V.isEmpty(); // timestamps are always made continuous here
        else if (Name == "threads")
            Ok = V == "auto" || (ParseInt(V, D.Threads) && D.Threads >= 0);
        else if (Name == "strict" || Name == "astrict" || Name == "vstrict") {
            // The dedicated names fix the side and the plain one goes by its specifier: "-strict
            // -2" reaches both lists, "-strict:a -2" only the audio one.
            const char K = Name == "astrict" ? 'a' : Name == "vstrict" ? 'v' : Kind;
            if (K != 'v')
                D.AudioOpts.emplace_back("strict", V);
            if (K != 'a')
                D.VideoOpts.emplace_back("strict", V);
        } else if (Name == "tag" || Name == "vtag" || Name == "atag")
            (Name == "atag" || Audio ? D.AudioTag : D.VideoTag) = V;
        else if (Name == "fpre" || Name == "vpre" || Name == "apre") {
            // A preset may name the codecs itself, so its keys wait with the other codec options
            // and are judged once the whole text is read. They count as video keys unless the
            // option is "apre" or has the specifier 'a'.
            std::vector<std::pair<QByteArray, QByteArray>> Lines;
            const QString E = ReadPreset(QString::fromUtf8(V), D, Lines);
            if (!E.isEmpty())
                return E;
            const char PresetKind = Name == "apre" || Audio ? 'a' : 'v';
            for (auto &[Key, Value] : Lines)
                Private.push_back({"-" + Key, Key, Value, PresetKind, true});
        } else if (Name == "target") {
            const QString E = ApplyTarget(V, D);
            if (!E.isEmpty())
                return E;
        } else if (Name == "movflags" || Name == "packetsize" || Name == "muxrate" || Name == "muxdelay" ||
                   Name == "muxpreload")
            D.FormatOpts.emplace_back(Name, V);
        else if (Name == "q" || Name == "qscale") {
            // Encoders take the quality in lambda units, where FF_QP2LAMBDA is 118: "-q:v 2.5"
            // gives int(2.5 * 118) = 295.
            double Q = V.toDouble(&Ok);
            if (Ok)
                (Audio ? D.AudioOpts : D.VideoOpts)
                    .emplace_back("global_quality", QByteArray::number(int(Q * FF_QP2LAMBDA)));
            // The quality value is used as a fixed scale only with this flag set; '+' adds it to
            // the codec's default flags instead of replacing them.
            if (Ok)
                (Audio ? D.AudioOpts : D.VideoOpts).emplace_back("flags", "+qscale");
        } else
            Private.push_back({Opt, Name, V, Kind});
        if (!Ok)
            return Bad(Opt, V);
    }
    // Codec options ("-preset", "-crf", "-profile:v" ...) are known once the codecs are.
    for (const TPending &P : Private) {
        // A stream that is copied has no encoder, so "copy" takes no codec options. With both
        // codecs set to "copy" an option such as "-crf" is reported as unsupported.
        const bool ForVideo =
            P.Kind != 'a' && D.VideoCodec != QLatin1String("copy") && CodecKnows(D.VideoCodec, P.Name);
        const bool ForAudio =
            P.Kind != 'v' && D.AudioCodec != QLatin1String("copy") && CodecKnows(D.AudioCodec, P.Name);
        if (!ForVideo && !ForAudio && P.FromPreset)
            continue;
        if (!ForVideo && !ForAudio)
            return QStringLiteral("Unsupported option '%1'").arg(QString::fromUtf8(P.Opt));
        // An option without a specifier that both codecs know goes to video alone: "-g 50" is
        // common to all codecs and lands in VideoOpts only. Audio gets an option when it is marked
        // 'a' or when video can't take it.
        if (ForVideo)
            D.VideoOpts.emplace_back(P.Name, P.Value);
        if (ForAudio && P.Kind == 'a')
            D.AudioOpts.emplace_back(P.Name, P.Value);
        else if (ForAudio && !ForVideo)
            D.AudioOpts.emplace_back(P.Name, P.Value);
    }
    return QString();
}

// ---------------------------------------------------------------------------------------------------

TGraph::~TGraph()
{
    // The graph owns its filter contexts, so FSrc and FSink go with it and must not be freed
    // separately.
    avfilter_graph_free(&FGraph);
}

// Shared by the video and audio builds: makes the source and the sink, hangs the filter text
// between them and configures the whole. The old graph and its timestamp history are dropped
// first, so one object can be built again, for example when the input's format changes.
QString TGraph::Finish(const QString &Filters, const char *Src, const char *SinkName, const QByteArray &Args,
                       const char *ScaleOptions)
{
    avfilter_graph_free(&FGraph);
    FLastPts = INT64_MIN;
    FStep = 0;
    FVideo = false;
    FGraph = avfilter_graph_alloc();
    if (!FGraph)
        return QStringLiteral("Out of memory");
    // Zero lets libavfilter choose the number of threads.
    FGraph->nb_threads = 0;
    // Must be set before the text is parsed and configured, since the scalers made there take
    // their options from the graph. The graph frees the string, hence the copy.
    if (ScaleOptions && !(FGraph->scale_sws_opts = av_strdup(ScaleOptions)))
        return QStringLiteral("Out of memory");
    int R = avfilter_graph_create_filter(&FSrc, avfilter_get_by_name(Src), "in", Args.constData(), nullptr,
                                         FGraph);
    if (R >= 0)
        R = avfilter_graph_create_filter(&FSink, avfilter_get_by_name(SinkName), "out", nullptr, nullptr,
                                         FGraph);
    if (R < 0)
        return QStringLiteral("Filter graph: %1").arg(ffcore::ErrorText(R));
    // The names are seen from the filter text: its open input is labelled "in" and is fed by the
    // output of the source, so the Outputs list holds FSrc and the Inputs list holds FSink.
    AVFilterInOut *Outputs = avfilter_inout_alloc();
    AVFilterInOut *Inputs = avfilter_inout_alloc();
    Outputs->name = av_strdup("in");
    Outputs->filter_ctx = FSrc;
    Inputs->name = av_strdup("out");
    Inputs->filter_ctx = FSink;
    R = avfilter_graph_parse_ptr(FGraph, Filters.toUtf8().constData(), &Inputs, &Outputs, nullptr);
    // The parser moves these pointers along and may leave unlinked entries in the lists, which
    // still have to be freed here.
    avfilter_inout_free(&Inputs);
    avfilter_inout_free(&Outputs);
    if (R >= 0)
        R = avfilter_graph_config(FGraph, nullptr);
    if (R < 0) {
        avfilter_graph_free(&FGraph);
        // Both pointed into the graph just freed. Null makes Push answer EINVAL and Pull answer
        // end of file.
        FSrc = FSink = nullptr;
        return QStringLiteral("Invalid filter text '%1': %2").arg(Filters, ffcore::ErrorText(R));
    }
    return QString();
}

QString TGraph::BuildVideo(int W, int H, AVPixelFormat Fmt, AVRational Tb, AVRational SAR,
                           const QString &Filters, const char *ScaleOptions)
{
    // An unknown aspect usually comes as 0/1; it is taken as square pixels.
    if (SAR.num <= 0 || SAR.den <= 0)
        SAR = {1, 1};
    const QByteArray Args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                                .arg(W)
                                .arg(H)
                                .arg(int(Fmt))
                                .arg(Tb.num)
                                .arg(Tb.den)
                                .arg(SAR.num)
                                .arg(SAR.den)
                                .toUtf8();
    const QString E = Finish(Filters, "buffer", "buffersink", Args, ScaleOptions);
    // Set after Finish, which clears it. Push needs it to treat the end of video differently from
    // audio.
    FVideo = E.isEmpty();
    return E;
}

QString TGraph::BuildAudio(int Rate, const AVChannelLayout &Layout, AVSampleFormat Fmt, AVRational Tb,
                           const QString &Filters)
{
    // The source filter takes its layout as text, such as "stereo" or "5.1".
    char LayoutText[64] = {};
    av_channel_layout_describe(&Layout, LayoutText, sizeof LayoutText);
    const QByteArray Args = QStringLiteral("sample_rate=%1:sample_fmt=%2:channel_layout=%3:time_base=%4/%5")
                                .arg(Rate)
                                .arg(QLatin1String(av_get_sample_fmt_name(Fmt)))
                                .arg(QLatin1String(LayoutText))
                                .arg(Tb.num)
                                .arg(Tb.den)
                                .toUtf8();
    return Finish(Filters, "abuffer", "abuffersink", Args);
}

// For encoders that want a fixed number of samples per frame: with 1024 the sink regroups whatever
// comes in, and only the last frame may be shorter. Call it after the build, because a new graph
// has a new sink. Zero, meaning any size, leaves the sink alone.
void TGraph::SetFrameSize(int Samples)
{
    if (FSink && Samples > 0)
        av_buffersink_set_frame_size(FSink, unsigned(Samples));
}

// A null frame marks the end of the input. A real one is added by reference, so the caller still
// owns F and has to unref it.
int TGraph::Push(AVFrame *F)
{
    if (!FSrc)
        return AVERROR(EINVAL);
    if (F) {
        if (F->pts != AV_NOPTS_VALUE) {
            // Remembers the distance between the last two rising timestamps as the length of the
            // final frame: after 0, 40 and 80 the step is 40 and the stream is closed at 120. A
            // repeated or falling timestamp leaves the step as it was.
            if (FLastPts != INT64_MIN && F->pts > FLastPts)
                FStep = F->pts - FLastPts;
            FLastPts = F->pts;
        }
        return av_buffersrc_add_frame_flags(FSrc, F, AV_BUFFERSRC_FLAG_KEEP_REF);
    }
    // Not pushed through: a rate filter would fill the last step's copies into the sink at once
    // (hundreds after a long step), where the caller's pulls take them one by one.
    if (FVideo && FLastPts != INT64_MIN && FStep > 0)
        return av_buffersrc_close(FSrc, FLastPts + FStep, 0);
    // The plain end, for audio and for video that never had two rising timestamps and so has no
    // step to add.
    return av_buffersrc_add_frame_flags(FSrc, nullptr, 0);
}

// Call it after each Push until it gives AVERROR(EAGAIN), which asks for more input, or
// AVERROR_EOF, which ends the stream. One pushed frame may yield none or several.
int TGraph::Pull(AVFrame *Out)
{
    return FSink ? av_buffersink_get_frame(FSink, Out) : AVERROR_EOF;
}

// ---------------------------------------------------------------------------------------------------

TDictionary::TDictionary(const TOptionList &Options)
{
    // With no flags av_dict_set copies both strings and replaces an entry of the same key, so the
    // last of several equal options wins.
    for (const auto &[K, V] : Options)
        av_dict_set(&FDict, K.constData(), V.constData(), 0);
}

TDictionary::~TDictionary()
{
    av_dict_free(&FDict);
}

// The libav open calls take out the entries they recognise, so what remains afterwards is unknown
// to them. The empty key with the suffix flag matches any entry; only the first is named.
QString TDictionary::Left() const
{
    const AVDictionaryEntry *E = av_dict_get(FDict, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    return E ? QString::fromUtf8(E->key) : QString();
}

// ---------------------------------------------------------------------------------------------------

TCodecEncoder::~TCodecEncoder()
{
    avcodec_free_context(&FCtx);
}

// Frees an earlier context, so the object can be used again. The caller sets size, format, time
// base and the like on the context between this call and Open.
bool TCodecEncoder::Create(const AVCodec *Codec)
{
    avcodec_free_context(&FCtx);
    FCtx = avcodec_alloc_context3(Codec);
    return FCtx != nullptr;
}

// Needs a context that Create made for a codec, since the codec is read back from it. An option
// the encoder left over counts as a failure although the encoder is open by then; the destructor
// still frees it.
QString TCodecEncoder::Open(const TOptionList &Options, const QString &Kind)
{
    const AVCodec *Codec = FCtx->codec;
    TDictionary Opts(Options);
    const int R = avcodec_open2(FCtx, Codec, Opts.Address());
    if (R < 0)
        return QStringLiteral("Cannot open the %1 encoder %2: %3")
            .arg(Kind, QLatin1String(Codec->name), ffcore::ErrorText(R));
    const QString Left = Opts.Left();
    if (!Left.isEmpty())
        return QStringLiteral("Unsupported option '-%1' for %2").arg(Left, QLatin1String(Codec->name));
    return QString();
}

// Shared between the caller and the coding thread. Lock guards the queue, the flags, the error and
// the packets, but not Enc: the thread calls the encoder unlocked, so nobody else may send to it
// or receive from it while the thread runs. Changed serves both directions, which is why it is
// signalled with notify_all.
struct TCodingThread::TState {
    TCodecEncoder &Enc;
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<ffcore::TFramePtr> Frames;
    bool Ending = false; // the end was pushed
    bool Ended = false;  // and drained
    bool Stop = false;
    QString Error;
    std::vector<ffcore::TPacketPtr> Packets;
    std::thread Thread; // last: started once the rest is made

    explicit TState(TCodecEncoder &E) : Enc(E), Thread([this] { Loop(); }) {}

    // Each round takes one frame or the end mark, encodes it without the lock so that pushes
    // aren't held up, and then hands over the packets.
    void Loop()
    {
        ffcore::TPacketPtr P = ffcore::NewPacket();
        for (;;) {
            ffcore::TFramePtr F;
            bool Drain = false;
            {
                std::unique_lock<std::mutex> L(Lock);
                Changed.wait(L, [this] { return Stop || !Frames.empty() || (Ending && !Ended); });
                if (Stop)
                    return;
                // Queued frames go before the end mark, so the encoder is drained only after the
                // last frame has been sent.
                if (!Frames.empty()) {
                    F = std::move(Frames.front());
                    Frames.pop_front();
                } else {
                    Drain = true;
                }
            }
            Changed.notify_all(); // room for the next frame
            QString E;
            std::vector<ffcore::TPacketPtr> Coded;
            // A decoded frame still carries the picture type of its source, which an encoder may
            // take as an order to code it as such. Clearing it leaves the choice to the encoder.
            if (F)
                F->pict_type = AV_PICTURE_TYPE_NONE;
            // A null frame starts the draining: the encoder then gives out the packets it was
            // holding back.
            int R = Enc.Send(Drain ? nullptr : F.get());
            if (R < 0 && R != AVERROR_EOF)
                E = QStringLiteral("Encoding error: %1").arg(ffcore::ErrorText(R));
            // Emptied after each send, because an encoder with full output refuses the next frame.
            // EAGAIN means it wants more input, EOF that it is drained.
            while (E.isEmpty()) {
                R = Enc.Receive(P.get());
                if (R == AVERROR(EAGAIN) || R == AVERROR_EOF)
                    break;
                if (R < 0) {
                    E = QStringLiteral("Encoding error: %1").arg(ffcore::ErrorText(R));
                    break;
                }
                ffcore::TPacketPtr Out = ffcore::NewPacket();
                av_packet_move_ref(Out.get(), P.get());
                Coded.push_back(std::move(Out));
            }
            {
                // Packets received before an error are still delivered, and the first error is
                // kept. Ended is set on an error too, or a caller waiting in Finish would never be
                // released.
                std::lock_guard<std::mutex> L(Lock);
                for (ffcore::TPacketPtr &Out : Coded)
                    Packets.push_back(std::move(Out));
                if (!E.isEmpty() && Error.isEmpty())
                    Error = E;
                if (Drain || !Error.isEmpty()) {
                    Ended = true;
                    Frames.clear();
                }
            }
            Changed.notify_all();
            // The encoder gets no more work after a drain or an error. The thread waits for the
            // destructor's stop, while the error and packets stay there for the caller.
            if (Drain || !E.isEmpty()) {
                std::unique_lock<std::mutex> L(Lock);
                Changed.wait(L, [this] { return Stop; });
                return;
            }
        }
    }
};

TCodingThread::TCodingThread(TCodecEncoder &Encoder) : FS(std::make_unique<TState>(Encoder)) {}

// Stop is set under the lock so the signal can't fall between the thread's test and its wait.
// Frames still queued are dropped, but a round under way is finished first. The join must come
// before the state goes, since the thread uses all of it.
TCodingThread::~TCodingThread()
{
    {
        std::lock_guard<std::mutex> L(FS->Lock);
        FS->Stop = true;
    }
    FS->Changed.notify_all();
    FS->Thread.join();
}

// Takes over the content of F, which is left blank whatever the outcome; null pushes the end.
// Blocks while MaxQueued frames wait. An empty result also covers the case where Continue asked to
// stop, so the caller has to check that itself.
QString TCodingThread::Push(AVFrame *F, const std::function<bool()> &Continue)
{
    ffcore::TFramePtr Held;
    if (F) {
        Held = ffcore::NewFrame();
        av_frame_move_ref(Held.get(), F);
    }
    std::unique_lock<std::mutex> L(FS->Lock);
    // The time-out keeps a stop of the whole task seen.
    while (FS->Error.isEmpty() && !FS->Ended && FS->Frames.size() >= MaxQueued) {
        // Continue is the caller's code and may take its time, so it runs without the lock and the
        // coding thread can go on.
        L.unlock();
        if (!Continue())
            return QString();
        L.lock();
        FS->Changed.wait_for(L, std::chrono::milliseconds(100));
    }
    if (!FS->Error.isEmpty())
        return FS->Error;
    // After the end mark a further frame is dropped and a second end does nothing.
    if (FS->Ending)
        return QString();
    if (Held)
        FS->Frames.push_back(std::move(Held));
    else
        FS->Ending = true;
    L.unlock();
    FS->Changed.notify_all();
    return QString();
}

// Hands over the packets in coding order and leaves the list empty. Call it once more after
// Finish, as draining often brings the last ones.
std::vector<ffcore::TPacketPtr> TCodingThread::Take()
{
    std::lock_guard<std::mutex> L(FS->Lock);
    return std::exchange(FS->Packets, {});
}

// Only waits: the end must have been pushed before, or the wait lasts until an error comes or
// Continue answers false.
QString TCodingThread::Finish(const std::function<bool()> &Continue)
{
    std::unique_lock<std::mutex> L(FS->Lock);
    while (!FS->Ended) {
        L.unlock();
        if (!Continue())
            return QStringLiteral("Stopped");
        L.lock();
        FS->Changed.wait_for(L, std::chrono::milliseconds(100));
    }
    return FS->Error;
}

// ---------------------------------------------------------------------------------------------------

TMuxer::~TMuxer()
{
    // Freeing the format context doesn't close the file, so that comes first. Formats with
    // AVFMT_NOFILE do their own output and have nothing to close here. A write error at this point
    // is lost; Close reports it.
    if (!FCtx)
        return;
    if (!(FCtx->oformat->flags & AVFMT_NOFILE))
        avio_closep(&FCtx->pb);
    avformat_free_context(FCtx);
}

QString TMuxer::Create(const QString &FileName, const QString &Format)
{
    const QByteArray Name = FileName.toUtf8();
    // By its name alone a ".vob" file would get the SVCD muxer, whose stream has no DVD navigation
    // packs; a VOB is written for a DVD title set.
    const bool vob = Format.isEmpty() && FileName.endsWith(QLatin1String(".vob"), Qt::CaseInsensitive);
    const QByteArray Fmt = vob ? QByteArray("dvd") : Format.toUtf8();
    const int R = avformat_alloc_output_context2(&FCtx, nullptr, Fmt.isEmpty() ? nullptr : Fmt.constData(),
                                                 Name.constData());
    if (R < 0 || !FCtx)
        return QStringLiteral("Cannot choose an output format for %1: %2")
            .arg(FileName, ffcore::ErrorText(R));
    FFileName = FileName;
    return QString();
}

// Belongs after Create, which chooses the format, and before WriteHeader, which already writes to
// the file.
QString TMuxer::OpenFile()
{
    if (FCtx->oformat->flags & AVFMT_NOFILE)
        return QString();
    const int R = avio_open(&FCtx->pb, FFileName.toUtf8().constData(), AVIO_FLAG_WRITE);
    if (R < 0)
        return QStringLiteral("Cannot create %1: %2").arg(FFileName, ffcore::ErrorText(R));
    return QString();
}

// Gives a bare stream whose codec parameters the caller must fill in, as for a copied stream. It
// belongs to the format context and is not to be freed.
AVStream *TMuxer::NewStream()
{
    return avformat_new_stream(FCtx, nullptr);
}

// The encoder should be open already, because some parameters, such as extradata, are often made
// only on opening.
AVStream *TMuxer::NewStream(const TCodecEncoder &Encoder)
{
    AVStream *St = avformat_new_stream(FCtx, nullptr);
    if (!St)
        return nullptr;
    if (avcodec_parameters_from_context(St->codecpar, Encoder.Context()) < 0)
        return nullptr;
    // Only a wish: the muxer may choose another time base in WriteHeader, so packets have to be
    // rescaled to the stream's value as it stands after that call.
    St->time_base = Encoder.Context()->time_base;
    return St;
}

QString TMuxer::WriteHeader(const TOptionList &Options)
{
    TDictionary Opts(Options);
    const int R = avformat_write_header(FCtx, Opts.Address());
    if (R < 0)
        return QStringLiteral("Cannot write the header of %1: %2").arg(FFileName, ffcore::ErrorText(R));
    FHeader = true;
    return QString();
}

QString TMuxer::WriteError(int R) const
{
    // The file's own error counts too: a buffered write that failed is told only there.
    if (R >= 0 && FCtx->pb != nullptr && FCtx->pb->error < 0)
        R = FCtx->pb->error;
    if (R >= 0)
        return QString();
    return QStringLiteral("Write error on %1: %2").arg(FFileName, ffcore::ErrorText(R));
}

// The muxer takes over the packet's reference and leaves P blank. It holds packets back to
// interleave the streams, so an error told here may stem from an earlier packet.
QString TMuxer::Write(AVPacket *P)
{
    return WriteError(av_interleaved_write_frame(FCtx, P));
}

QString TMuxer::WriteTrailer()
{
    // Also writes out the packets still held for interleaving. A failure without a file error is
    // put down to the format; with one it is reported as a write error.
    const int R = av_write_trailer(FCtx);
    if (R < 0 && (FCtx->pb == nullptr || FCtx->pb->error >= 0))
        return QStringLiteral("Cannot finish %1: %2").arg(FFileName, ffcore::ErrorText(R));
    return WriteError(R);
}

// Meant for after the trailer. avio_closep clears the pointer, so a second call does nothing and
// the destructor won't close the file again.
QString TMuxer::Close()
{
    if (!FCtx || (FCtx->oformat->flags & AVFMT_NOFILE) || FCtx->pb == nullptr)
        return QString();
    // avio_close flushes the last buffer but answers only the close: the flush is checked here.
    avio_flush(FCtx->pb);
    QString E = WriteError(0);
    const int R = avio_closep(&FCtx->pb);
    // The flush error comes first in time and is kept; the result of the close counts only when
    // the flush went well.
    if (E.isEmpty() && R < 0)
        E = WriteError(R);
    return E;
}

// This is the write position, including bytes still in the buffer, and not a size asked of the
// file system. It is 0 before the file is opened and after it is closed.
int64_t TMuxer::Size() const
{
    return FCtx && FCtx->pb ? avio_tell(FCtx->pb) : 0;
}

} // namespace ffenc
