/*
 * Opens a media file and hands out its pictures and sound one at a time. Each request pulls
 * packets of its stream from the one demuxer, feeds the decoder until a frame comes out, and turns
 * that frame into BGRA pixels or interleaved samples. The results point into buffers of the shared
 * state, so a caller uses them before the next request, seek or close. A seek moves the demuxer,
 * empties the decoders and leaves a target time; the following requests drop what lies before it
 * and go further back when the demuxer landed too late. Picture and sound requests may alternate,
 * since packets of one stream are held while the other is read.
 */
#include "platform/ffmedia/FFDecoder.h"

#include "platform/ffmedia/FFCore.h"
#include "platform/gr32/Bitmap32.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstring>

using namespace ffcore;

// Everything that lives as long as an open file, kept out of the header. The frames and the packet
// are allocated once and reused: their contents are released with unref, while the objects
// themselves stay.
struct TFFDecoder::TState {
    TDemuxer Demux;
    std::unique_ptr<TCodecDecoder> Video;
    std::unique_ptr<TCodecDecoder> Audio;
    TFilterGraph Graph;
    TScaler Scaler;
    TResampler Resampler;
    TFramePtr DecFrame = NewFrame();
    TFramePtr OutFrame = NewFrame();
    TFramePtr AudFrame = NewFrame();
    TPacketPtr Pkt = NewPacket();
    // True once the decoder was sent the null packet that marks the end of its input. It takes no
    // more packets after that until it is flushed, so ResetDecoding clears this together with the
    // flush.
    bool VideoInputDone = false;
    // The graph too is told of the end just once. Afterwards it is only pulled until it answers
    // end of file.
    bool GraphFlushed = false;
    bool AudioInputDone = false;
    // Set when the samples left inside the resampler were asked for, so that a further call at the
    // end does not ask again.
    bool AudioDrained = false;
    // After a seek: frames and samples that end at or before these times (microseconds) are dropped.
    int64_t VideoTarget = -1;
    int64_t AudioTarget = -1;
    // The time of the pending exact seek. The first picture decoded after it is checked: a demuxer
    // that searches by decoding times, or a key frame whose leading pictures cannot be decoded, lands
    // past the target, and then the seek is repeated from further back, at last from the start.
    int64_t SeekTarget = -1;
    // True from an exact seek until the first picture decoded after it has been checked against
    // SeekTarget.
    bool Landing = false;
    // The demuxer was already sent to the start for this seek, so there is nothing further back to
    // try.
    bool AtStart = false;
    int SeekRetries = 0;
    // The latest picture at or before the target of a seek, and the picture after the one shown
    // (filtered or not, with its time base), given by the next call.
    TFramePtr Held = NewFrame();
    TFramePtr Pending = NewFrame();
    AVRational HeldTb{1, AV_TIME_BASE};
    bool PendingFiltered = false;
    AVRational PendingTb{1, AV_TIME_BASE};
    // Limits the retry for a held picture that ends too early to one per seek. Without it a gap in
    // the stream could send the decoder back again and again.
    bool EndRetried = false;
    // Time (stream time base) the next picture starts at, for pictures that come without one.
    int64_t NextPts = AV_NOPTS_VALUE;
    // Top-down BGRA rows without padding, used when the shown picture cannot be handed out from
    // its own frame.
    std::vector<uint8_t> Pixels;
    // The latest block of converted samples. AudioPos is the number of its bytes ReadAudio has
    // already given out.
    std::vector<uint8_t> AudioBuf;
    size_t AudioPos = 0;

    // Streams whose packets are held while another one is read: those being decoded and the first
    // video and audio streams, which a caller may start to decode later.
    std::vector<int> Keep(int FirstVideo, int FirstAudio) const
    {
        // The list may name a stream twice, or hold -1 where the file has no such stream: with
        // streams 0 and 1 both being decoded it is 0, 1, 0, 1.
        std::vector<int> K{FirstVideo, FirstAudio};
        if (Video)
            K.push_back(Video->StreamIndex());
        if (Audio)
            K.push_back(Audio->StreamIndex());
        return K;
    }
};

namespace
{

// An unknown time becomes -1. Otherwise 3600 ticks of 1/90000 s become 40000.
int64_t ToUs(int64_t Ts, AVRational Tb)
{
    return Ts == AV_NOPTS_VALUE ? -1 : av_rescale_q(Ts, Tb, AV_TIME_BASE_Q);
}

// How long a decoded picture is shown, in the stream's time base (at least 1).
int64_t FrameDuration(const AVFrame *F, const AVStream *St)
{
    // A duration carried by the picture itself goes before one worked out from the frame rate, as
    // it also holds for streams of varying rate.
    if (F->pkt_duration > 0)
        return F->pkt_duration;
    AVRational Fr = St->avg_frame_rate.num > 0 ? St->avg_frame_rate : St->r_frame_rate;
    // At 25 pictures a second and a time base of 1/90000 this gives 3600.
    int64_t D = Fr.num > 0 && Fr.den > 0 ? av_rescale_q(1, av_inv_q(Fr), St->time_base) : 0;
    // With a time base of 1/10 the same rate rounds to 0. The lower bound keeps the guessed time
    // of the next picture moving forward.
    return std::max<int64_t>(D, 1);
}

// Limits the upper end only; the callers pass nothing but positive bit rates.
int32_t ClampInt(int64_t V)
{
    return V > INT32_MAX ? INT32_MAX : int32_t(V);
}

// The key matches in any letter case. A missing tag gives an empty string, which callers use to
// fall back to another key.
QString Tag(const AVDictionary *Dict, const char *Key)
{
    const AVDictionaryEntry *E = av_dict_get(Dict, Key, nullptr, 0);
    return E ? QString::fromUtf8(E->value) : QString();
}

// A negative Index stands for First, which is itself -1 when the file has no stream of that kind.
// The answer is null for no file, an index out of range or a stream of another type, so callers
// need just this one check. The stream belongs to Ctx and goes with it.
AVStream *StreamOf(AVFormatContext *Ctx, int Index, AVMediaType Type, int First)
{
    if (!Ctx)
        return nullptr;
    if (Index < 0)
        Index = First;
    if (Index < 0 || Index >= int(Ctx->nb_streams))
        return nullptr;
    AVStream *St = Ctx->streams[Index];
    return St->codecpar->codec_type == Type ? St : nullptr;
}

// Display rotation of a stream in clockwise degrees 0..359, or -1 when it has none.
int StreamRotation(AVStream *St)
{
    const uint8_t *M = av_stream_get_side_data(St, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!M)
        return -1;
    double Ccw = av_display_rotation_get(reinterpret_cast<const int32_t *>(M));
    // A matrix that cannot be turned into an angle gives NaN, which must not reach the rounding
    // below.
    if (std::isnan(Ccw))
        return -1;
    // The matrix angle counts counterclockwise, so its sign is turned: -90 becomes 90, while 90
    // becomes -90 and then 270 by the line below.
    int Cw = int(std::lround(-Ccw)) % 360;
    return Cw < 0 ? Cw + 360 : Cw;
}

// Two decimals decide the form: 29.97 gives V = 2997 and prints as 29.97, 25 gives 2500 and prints
// as 25, 90000 gives 9000000 and prints as 90k. A rate that rounds to V = 0 is printed with four
// decimals so that it does not show as zero.
QString FpsText(double D, const char *Postfix)
{
    uint64_t V = uint64_t(std::llround(D * 100));
    QString N;
    if (!V)
        N = QString::asprintf("%1.4f", D);
    else if (V % 100)
        N = QString::asprintf("%3.2f", D);
    else if (V % (100 * 1000))
        N = QString::asprintf("%1.0f", D);
    else
        N = QString::asprintf("%1.0fk", D / 1000);
    return QStringLiteral(", %1 %2").arg(N, QString::fromLatin1(Postfix));
}

// Collects the lines first, so that the heading is written only when there is something under it.
// Extra is a finished line that is added after the tags.
void MetadataText(QString &Out, const AVDictionary *Dict, const QString &Indent, const QString &Extra)
{
    QString Lines;
    const AVDictionaryEntry *E = nullptr;
    // An empty key with the ignore-suffix flag matches any entry, so passing the previous entry
    // back in walks the whole dictionary.
    while ((E = av_dict_get(Dict, "", E, AV_DICT_IGNORE_SUFFIX))) {
        // The language is left out here because BuildInfoText puts it in the line of the stream.
        if (std::strcmp(E->key, "language") == 0)
            continue;
        QString Value = QString::fromUtf8(E->value);
        // Lone carriage returns must go before line feeds are replaced, since the replacement text
        // brings carriage returns of its own.
        Value.replace(QLatin1Char('\r'), QLatin1Char(' '));
        Value.replace(QLatin1Char('\n'),
                      QStringLiteral("\r\n") + Indent + QStringLiteral("                : "));
        Lines += Indent + QStringLiteral("  %1: %2\r\n").arg(QString::fromUtf8(E->key), -16).arg(Value);
    }
    Lines += Extra;
    if (!Lines.isEmpty())
        Out += Indent + QStringLiteral("Metadata:\r\n") + Lines;
}

} // namespace

TFFDecoder::TFFDecoder() : FState(std::make_unique<TState>()) {}

// Defined here, where TState is a complete type, as deleting it requires.
TFFDecoder::~TFFDecoder() = default;

// Nothing is loaded at run time: the libav functions are called directly, so the path is ignored.
bool TFFDecoder::LoadAVLib(const QString &)
{
    return true;
}

// The previous file is closed first, so after a failure no file is open and the reason is in
// FLastErrMsg. No decoder is opened yet; that waits for the first Decode or DecodeAudio of a
// stream.
bool TFFDecoder::LoadFile(const QString &FileName, const QString &FormatName)
{
    CloseFile();
    FLastErrMsg.clear();
    QString Err = FState->Demux.Open(FileName, FormatName);
    if (!Err.isEmpty()) {
        FLastErrMsg = Err;
        return false;
    }
    AVFormatContext *Ctx = FState->Demux.Context();
    for (unsigned I = 0; I < Ctx->nb_streams; ++I) {
        AVStream *St = Ctx->streams[I];
        // Asks the demuxer to drop the packets of these streams. They are still counted below, so
        // the counts and first indexes describe the file and not what will be decoded.
        if (AudioOnly && St->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            St->discard = AVDISCARD_ALL;
        switch (St->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // Cover pictures are not a video stream of the file.
            if (St->disposition & AV_DISPOSITION_ATTACHED_PIC)
                break;
            if (FFirstVideo < 0)
                FFirstVideo = int32_t(I);
            ++FVideoCount;
            break;
        case AVMEDIA_TYPE_AUDIO:
            if (FFirstAudio < 0)
                FFirstAudio = int32_t(I);
            ++FAudioCount;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            if (FFirstSubtitle < 0)
                FFirstSubtitle = int32_t(I);
            ++FSubtitleCount;
            break;
        default:
            break;
        }
    }
    FFileName = FileName;
    FForceFormat = FormatName;
    // Must come after FFileName is set and while the file is open, since the text uses both.
    BuildInfoText();
    return true;
}

// May be called with no file open. Settings such as the filter text are kept and apply to the next
// file.
void TFFDecoder::CloseFile()
{
    TState &S = *FState;
    S.Video.reset();
    S.Audio.reset();
    S.Graph.Reset();
    S.Resampler.Reset();
    S.Demux.Close();
    av_frame_unref(S.DecFrame.get());
    av_frame_unref(S.OutFrame.get());
    av_frame_unref(S.AudFrame.get());
    av_frame_unref(S.Held.get());
    av_frame_unref(S.Pending.get());
    S.Pixels.clear();
    S.AudioBuf.clear();
    S.AudioPos = 0;
    S.VideoInputDone = S.GraphFlushed = S.AudioInputDone = S.AudioDrained = false;
    FFileName.clear();
    FForceFormat.clear();
    FInfoText.clear();
    FVideoCount = FAudioCount = FSubtitleCount = 0;
    FFirstVideo = FFirstAudio = FFirstSubtitle = -1;
    // These held pointers into the frames and buffers released above, so they are emptied with
    // them.
    FFrameInfo = TFrameInfo();
    FWaveInfo = TWaveInfo();
    FBitmapDesc = TBitmapDesc();
}

// Empty without an open file. The demuxer may give several names in one string, separated by
// commas.
QString TFFDecoder::FormatName() const
{
    AVFormatContext *Ctx = FState->Demux.Context();
    return Ctx && Ctx->iformat ? QString::fromUtf8(Ctx->iformat->name) : QString();
}

// Null without an open file. The context stays owned by the demuxer: a caller must neither close
// it nor keep it past CloseFile.
AVFormatContext *TFFDecoder::FileHandle() const
{
    return FState->Demux.Context();
}

// Needs an open file, as the context is used without a check. The text is laid out with one line
// per stream, each followed by its tags and its rotation.
void TFFDecoder::BuildInfoText()
{
    AVFormatContext *Ctx = FState->Demux.Context();
    QString T = QStringLiteral("Input #0, %1, from '%2':\r\n").arg(FormatName(), FFileName);
    MetadataText(T, Ctx->metadata, QStringLiteral("  "), QString());
    T += QStringLiteral("  Duration: ");
    if (Ctx->duration != AV_NOPTS_VALUE) {
        // Half a hundredth of a second is added so that cutting to hundredths rounds: 1236000
        // becomes 1241000 and prints as 00:00:01.24. The test keeps the sum from overflowing.
        int64_t D = Ctx->duration + (Ctx->duration <= INT64_MAX - 5000 ? 5000 : 0);
        int64_t Secs = D / AV_TIME_BASE, Us = D % AV_TIME_BASE;
        T += QString::asprintf("%02d:%02d:%02d.%02d", int(Secs / 3600), int((Secs / 60) % 60), int(Secs % 60),
                               int((100 * Us) / AV_TIME_BASE));
    } else {
        T += QStringLiteral("N/A");
    }
    if (Ctx->start_time != AV_NOPTS_VALUE) {
        int64_t S = Ctx->start_time;
        // The sign is printed by hand, because a start of -500000 has 0 whole seconds and would
        // lose it; this way it reads -0.500000.
        T += QString::asprintf(", start: %s%d.%06d", S < 0 ? "-" : "", int(std::llabs(S) / AV_TIME_BASE),
                               int(std::llabs(S) % AV_TIME_BASE));
    }
    T += Ctx->bit_rate ? QString::asprintf(", bitrate: %lld kb/s", (long long)(Ctx->bit_rate / 1000))
                       : QStringLiteral(", bitrate: N/A");
    T += QStringLiteral("\r\n");

    // One codec context serves all streams in turn and is never opened; it only carries the
    // parameters to avcodec_string. Should it be null, the descriptions stay empty and the rest of
    // the text is still built.
    AVCodecContext *CC = avcodec_alloc_context3(nullptr);
    for (unsigned I = 0; I < Ctx->nb_streams; ++I) {
        AVStream *St = Ctx->streams[I];
        T += QStringLiteral("  Stream #0:%1").arg(I);
        if (Ctx->iformat->flags & AVFMT_SHOW_IDS)
            T += QString::asprintf("[0x%x]", St->id);
        QString Lang = Tag(St->metadata, "language");
        if (!Lang.isEmpty())
            T += QStringLiteral("(%1)").arg(Lang);
        char Buf[512] = {};
        if (CC && avcodec_parameters_to_context(CC, St->codecpar) >= 0) {
            // The container may state another pixel shape than the codec parameters, so the
            // combined guess is put in before the description is made.
            CC->sample_aspect_ratio = av_guess_sample_aspect_ratio(Ctx, St, nullptr);
            avcodec_string(Buf, sizeof(Buf), CC, 0);
        }
        T += QStringLiteral(": ") + QString::fromUtf8(Buf);
        if (St->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (St->avg_frame_rate.den && St->avg_frame_rate.num)
                T += FpsText(av_q2d(St->avg_frame_rate), "fps");
            if (St->r_frame_rate.den && St->r_frame_rate.num)
                T += FpsText(av_q2d(St->r_frame_rate), "tbr");
            // The time base is shown as ticks per second, so 1/90000 reads as 90k.
            if (St->time_base.den && St->time_base.num)
                T += FpsText(1 / av_q2d(St->time_base), "tbn");
        }
        if (St->disposition & AV_DISPOSITION_DEFAULT)
            T += QStringLiteral(" (default)");
        if (St->disposition & AV_DISPOSITION_ATTACHED_PIC)
            T += QStringLiteral(" (attached pic)");
        T += QStringLiteral("\r\n");
        int Rot = St->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? StreamRotation(St) : -1;
        QString Extra;
        // Older muxers keep the turn as a "rotate" tag; show it in that form either way.
        if (Rot >= 0 && !av_dict_get(St->metadata, "rotate", nullptr, 0))
            Extra = QStringLiteral("      %1: %2\r\n").arg(QStringLiteral("rotate"), -16).arg(Rot);
        MetadataText(T, St->metadata, QStringLiteral("    "), Extra);
        const uint8_t *M = av_stream_get_side_data(St, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
        if (M) {
            T += QStringLiteral("    Side data:\r\n");
            // This is the counterclockwise angle as stored, so -90.00 here goes with 90 in the
            // rotate line.
            T += QString::asprintf("      displaymatrix: rotation of %.2f degrees\r\n",
                                   av_display_rotation_get(reinterpret_cast<const int32_t *>(M)));
        }
    }
    avcodec_free_context(&CC);
    FInfoText = T;
}

// Times are in microseconds, and -1 stands for a time or bit rate the file does not give. Without
// an open file the default record is returned.
TFileStreamInfo TFFDecoder::GetFileStreamInfo() const
{
    TFileStreamInfo R;
    AVFormatContext *Ctx = FState->Demux.Context();
    if (!Ctx)
        return R;
    R.StartTime = Ctx->start_time == AV_NOPTS_VALUE ? -1 : Ctx->start_time;
    R.Duration = Ctx->duration == AV_NOPTS_VALUE ? -1 : Ctx->duration;
    R.BitRate = Ctx->bit_rate > 0 ? ClampInt(Ctx->bit_rate) : -1;
    QString Date = Tag(Ctx->metadata, "date");
    if (Date.isEmpty())
        Date = Tag(Ctx->metadata, "year");
    bool Ok = false;
    // Only the year of a full date is wanted: 2004-05-01 gives 2004. Text that is not a number
    // leaves the field at its default.
    int Y = Date.left(4).toInt(&Ok);
    if (Ok)
        R.Year = Y;
    // Tracks are often written with the total, so 3/12 gives 3.
    int Tr = Tag(Ctx->metadata, "track").section(QLatin1Char('/'), 0, 0).toInt(&Ok);
    if (Ok)
        R.Track = Tr;
    R.Title = Tag(Ctx->metadata, "title");
    R.Author = Tag(Ctx->metadata, "artist");
    if (R.Author.isEmpty())
        R.Author = Tag(Ctx->metadata, "author");
    R.Copyright = Tag(Ctx->metadata, "copyright");
    R.Comment = Tag(Ctx->metadata, "comment");
    R.Album = Tag(Ctx->metadata, "album");
    R.Genre = Tag(Ctx->metadata, "genre");
    return R;
}

// Info is reset before anything is checked, so on false it holds defaults and nothing of an
// earlier stream. A negative index means the first video stream.
bool TFFDecoder::GetVideoStreamInfos(TVideoStreamInfo &Info, int32_t StreamIndex) const
{
    Info = TVideoStreamInfo();
    AVFormatContext *Ctx = FState->Demux.Context();
    AVStream *St = StreamOf(Ctx, StreamIndex, AVMEDIA_TYPE_VIDEO, FFirstVideo);
    if (!St)
        return false;
    const AVCodecParameters *P = St->codecpar;
    Info.Language = Tag(St->metadata, "language");
    Info.CodecName = QString::fromUtf8(avcodec_get_name(P->codec_id));
    // Given in the stream's own time base; the scaled field next to it has the same time in
    // microseconds. Neither has the start of the file taken off, unlike the times of decoded
    // pictures.
    Info.StartTime = St->start_time == AV_NOPTS_VALUE ? -1 : St->start_time;
    Info.StartTimeScaled = ToUs(St->start_time, St->time_base);
    Info.Duration = St->duration == AV_NOPTS_VALUE ? -1 : St->duration;
    Info.DurationScaled = ToUs(St->duration, St->time_base);
    Info.BitRate = P->bit_rate > 0 ? ClampInt(P->bit_rate) : -1;
    Info.Width = P->width;
    Info.Height = P->height;
    AVRational Sar = av_guess_sample_aspect_ratio(Ctx, St, nullptr);
    if (Sar.num > 0 && Sar.den > 0) {
        Info.SAR = {Sar.num, Sar.den};
        Info.SampleAspectRatio = float(av_q2d(Sar));
    } else {
        // With no known pixel shape, square pixels are assumed for the display ratio below, while
        // the fields for the pixel shape keep their defaults.
        Sar = AVRational{1, 1};
    }
    if (P->width > 0 && P->height > 0) {
        int N = 0, D = 1;
        // For 720 x 576 with pixels of 16:15 this reduces 11520:8640 to 4:3. The products are 64
        // bits wide so that large sizes do not overflow.
        av_reduce(&N, &D, int64_t(P->width) * Sar.num, int64_t(P->height) * Sar.den, 1 << 30);
        Info.DAR = {N, D};
        Info.DisplayAspectRatio = D ? float(double(N) / D) : -1.0f;
    }
    Info.PixFmt = P->format;
    // The average rate goes first and the guessed base rate is the fallback, the same choice
    // FrameDuration makes.
    AVRational Fr =
        (St->avg_frame_rate.num > 0 && St->avg_frame_rate.den > 0) ? St->avg_frame_rate : St->r_frame_rate;
    Info.FrameRate = {Fr.num, Fr.den};
    return true;
}

// Works like GetVideoStreamInfos: defaults on false, the first audio stream for a negative index.
bool TFFDecoder::GetAudioStreamInfos(TAudioStreamInfo &Info, int32_t StreamIndex) const
{
    Info = TAudioStreamInfo();
    AVStream *St = StreamOf(FState->Demux.Context(), StreamIndex, AVMEDIA_TYPE_AUDIO, FFirstAudio);
    if (!St)
        return false;
    const AVCodecParameters *P = St->codecpar;
    Info.Language = Tag(St->metadata, "language");
    Info.CodecName = QString::fromUtf8(avcodec_get_name(P->codec_id));
    Info.StartTime = St->start_time == AV_NOPTS_VALUE ? -1 : St->start_time;
    Info.StartTimeScaled = ToUs(St->start_time, St->time_base);
    Info.Duration = St->duration == AV_NOPTS_VALUE ? -1 : St->duration;
    Info.DurationScaled = ToUs(St->duration, St->time_base);
    Info.BitRate = P->bit_rate > 0 ? ClampInt(P->bit_rate) : -1;
    Info.Channels = P->ch_layout.nb_channels;
    Info.SampleRate = P->sample_rate;
    // The format the stream is stored with. DecodeAudio may deliver another one and reports what
    // it delivers in FWaveInfo.
    Info.SampleFormat = P->format;
    return true;
}

bool TFFDecoder::GetSubtitleStreamInfos(TSubtitleStreamInfo &Info, int32_t StreamIndex) const
{
    Info = TSubtitleStreamInfo();
    AVStream *St = StreamOf(FState->Demux.Context(), StreamIndex, AVMEDIA_TYPE_SUBTITLE, FFirstSubtitle);
    if (!St)
        return false;
    Info.Language = Tag(St->metadata, "language");
    Info.CodecName = QString::fromUtf8(avcodec_get_name(St->codecpar->codec_id));
    const AVCodecDescriptor *D = avcodec_descriptor_get(St->codecpar->codec_id);
    // 0 for subtitles stored as pictures and 1 for the others, including a codec without a
    // descriptor.
    Info.SubFormat = D && (D->props & AV_CODEC_PROP_BITMAP_SUB) ? 0 : 1;
    return true;
}

// A negative index does not mean the first stream here; it gives the default value, as does an
// index past the last stream.
TAVRational TFFDecoder::StreamTimeBase(int32_t StreamIndex) const
{
    AVFormatContext *Ctx = FState->Demux.Context();
    if (!Ctx || StreamIndex < 0 || StreamIndex >= int(Ctx->nb_streams))
        return {};
    return {Ctx->streams[StreamIndex]->time_base.num, Ctx->streams[StreamIndex]->time_base.den};
}

void TFFDecoder::SetVideoFilters(const QString &Value)
{
    // Setting the same text again keeps the running graph and the pictures inside it.
    if (Value == FVideoFilters)
        return;
    FVideoFilters = Value;
    // The graph is compared with pictures by their shape only, so a changed text has to drop it
    // here. NextVideoFrame then builds one from the new text.
    FState->Graph.Reset();
    FState->GraphFlushed = false;
}

// Index must have been checked, as Decode does with StreamOf. A decoder already open on that
// stream is kept with its state.
bool TFFDecoder::OpenVideo(int Index)
{
    TState &S = *FState;
    if (S.Video && S.Video->StreamIndex() == Index)
        return true;
    // Opened in a local first, so that a failure leaves the previous decoder in place.
    auto D = std::make_unique<TCodecDecoder>();
    QString Err = D->Open(S.Demux.Context()->streams[Index], std::max(VideoThreads, 0));
    if (!Err.isEmpty()) {
        FLastErrMsg = Err;
        return false;
    }
    S.Video = std::move(D);
    // The graph may still hold pictures of the stream decoded before, and its end marks belong to
    // that stream.
    S.Graph.Reset();
    S.VideoInputDone = S.GraphFlushed = false;
    return true;
}

// The audio side of OpenVideo: the new decoder replaces the old one only after it opened, and
// samples of the old stream are dropped.
bool TFFDecoder::OpenAudio(int Index)
{
    TState &S = *FState;
    if (S.Audio && S.Audio->StreamIndex() == Index)
        return true;
    auto D = std::make_unique<TCodecDecoder>();
    QString Err = D->Open(S.Demux.Context()->streams[Index]);
    if (!Err.isEmpty()) {
        FLastErrMsg = Err;
        return false;
    }
    S.Audio = std::move(D);
    S.Resampler.Reset();
    S.AudioBuf.clear();
    S.AudioPos = 0;
    S.AudioInputDone = S.AudioDrained = false;
    return true;
}

// Microseconds from the start of the file to the first picture of the stream.
int64_t TFFDecoder::StreamStartUs(const AVStream *St) const
{
    // A stream may start later than the file: 1440000 with a file start of 1400000 gives 40000.
    return St->start_time == AV_NOPTS_VALUE
               ? 0
               : ToUs(St->start_time, St->time_base) - FState->Demux.StartOffset();
}

// Microseconds from the start of the file to the end of the stream; the largest time when unknown.
int64_t TFFDecoder::StreamEndUs(const AVStream *St) const
{
    const AVFormatContext *Ctx = FState->Demux.Context();
    if (St->duration > 0)
        return StreamStartUs(St) + ToUs(St->duration, St->time_base);
    if (Ctx->duration > 0)
        return Ctx->duration;
    // As the largest time it never wins a minimum and lies after any real end, so the checks of a
    // seek need no special case for it.
    return INT64_MAX;
}

// Repeats the pending exact seek from an earlier place, counted from Before or the target,
// whichever is earlier. True means that the demuxer moved and the decoders are empty, so the
// caller must ask for new packets. VideoTarget and AudioTarget are left as they are, and the
// search goes on for the same time.
bool TFFDecoder::SeekFurtherBack(int StreamIndex, int64_t Before)
{
    TState &S = *FState;
    if (S.SeekTarget < 0 || S.AtStart)
        return false;
    // Each retry goes twice as far back as the one before.
    constexpr int MaxRetries = 5;
    const AVStream *St = S.Demux.Context()->streams[StreamIndex];
    // The steps are 1, 2, 4, 8 and 16 seconds. For a target of 10 s in a stream starting at 0,
    // with Before no earlier than that, the tries begin at 9, 8, 6 and 2 s; the next would be -6 s
    // and becomes the start of the stream.
    const int64_t From = std::min(Before, S.SeekTarget) - (int64_t(AV_TIME_BASE) << S.SeekRetries);
    ++S.SeekRetries;
    bool Ok = false;
    if (From > StreamStartUs(St) && S.SeekRetries <= MaxRetries)
        Ok = S.Demux.Seek(StreamIndex, From, AVSEEK_FLAG_BACKWARD);
    // Reached when the steps are used up, when the place lies before the stream or when the seek
    // itself failed. AtStart is set first, so this last resort is tried once.
    if (!Ok) {
        S.AtStart = true;
        Ok = S.Demux.SeekToStart(StreamIndex);
    }
    if (!Ok)
        return false;
    ResetDecoding();
    S.Landing = true;
    return true;
}

// 1: a picture is ready; 0: the decoder wants input; -1: no more pictures.
int TFFDecoder::NextVideoFrame()
{
    // Order matters in the loop below: a waiting picture goes first, then what the graph has
    // ready, and only then is the decoder asked. Otherwise pictures would come out of order.
    TState &S = *FState;
    AVCodecContext *CC = S.Video->Context();
    AVStream *St = S.Demux.Context()->streams[S.Video->StreamIndex()];
    const bool UseGraph = !FVideoFilters.trimmed().isEmpty();
    AVFrame *Shown = nullptr;
    AVRational Tb = St->time_base;
    // After a seek, the picture shown at the target is known only once the picture after it came:
    // until then the latest one starting at or before the target is held. Answers whether F is to be
    // shown now; F is then swapped for the held picture, and the one after waits for the next call.
    auto Pick = [&S](AVFrame *F, AVRational FTb) {
        // No seek is pending, so the picture is shown as it comes.
        if (S.VideoTarget < 0)
            return true;
        // With pictures at 0, 40 and 80 ms and a target of 50 ms, 0 is held, then replaced by 40;
        // 80 lies past the target, so 40 is shown and 80 waits in Pending. A picture without a
        // time ends the search, as it cannot be compared.
        if (F->pts != AV_NOPTS_VALUE && ToUs(F->pts, FTb) - S.Demux.StartOffset() <= S.VideoTarget) {
            av_frame_unref(S.Held.get());
            av_frame_move_ref(S.Held.get(), F);
            S.HeldTb = FTb;
            return false;
        }
        S.VideoTarget = -1;
        // A frame without a first buffer is empty. When nothing is held, the first picture already
        // starts after the target and is shown itself.
        if (S.Held->buf[0]) {
            av_frame_move_ref(S.Pending.get(), F);
            av_frame_move_ref(F, S.Held.get());
        }
        return true;
    };
    // When the stream ends, the held picture is its last one (1). But when the held picture ends
    // before the target and before the end of the stream, the decoder lost the pictures after it
    // (as it may after a key frame whose leading pictures needed the group before): tried once
    // more from further back (0).
    auto TakeHeld = [&](AVFrame *Into) {
        // Outside a seek, or with nothing held, the end of the stream is simply the end.
        if (S.VideoTarget < 0 || !S.Held->buf[0])
            return -1;
        const int64_t HeldStart = ToUs(S.Held->pts, S.HeldTb) - S.Demux.StartOffset();
        const int64_t HeldEnd =
            HeldStart + av_rescale_q(FrameDuration(S.Held.get(), St), St->time_base, AV_TIME_BASE_Q);
        if (!S.EndRetried && HeldEnd <= S.VideoTarget && HeldEnd < StreamEndUs(St)) {
            S.EndRetried = true;
            // A successful retry has emptied Held through ResetDecoding, so nothing may be taken
            // from it any more. If it fails, the held picture is shown after all.
            if (SeekFurtherBack(S.Video->StreamIndex(), HeldStart))
                return 0;
        }
        av_frame_unref(Into);
        av_frame_move_ref(Into, S.Held.get());
        S.VideoTarget = -1;
        return 1;
    };
    for (;;) {
        // This picture has been through the filters already and must not go through them twice.
        if (S.Pending->buf[0] && S.PendingFiltered) {
            av_frame_unref(S.OutFrame.get());
            av_frame_move_ref(S.OutFrame.get(), S.Pending.get());
            Shown = S.OutFrame.get();
            Tb = S.PendingTb;
            break;
        }
        // A waiting picture that is not filtered yet skips the pull and goes into the graph below.
        // That happens when filters were set between two calls.
        if (UseGraph && S.Graph.Built() && !S.Pending->buf[0]) {
            av_frame_unref(S.OutFrame.get());
            int R = S.Graph.Pull(S.OutFrame.get());
            if (R == AVERROR_EOF) {
                const int Held = TakeHeld(S.OutFrame.get());
                if (Held <= 0)
                    return Held;
            }
            // At the end of the graph OutFrame now holds the picture from TakeHeld. TakeHeld has
            // cleared the target, so Pick lets it pass. Any other answer means the graph has
            // nothing to give and the decoder is asked.
            if (R >= 0 || R == AVERROR_EOF) {
                if (!Pick(S.OutFrame.get(), S.Graph.OutTimeBase()))
                    continue;
                S.PendingFiltered = true;
                S.PendingTb = S.Graph.OutTimeBase();
                Shown = S.OutFrame.get();
                Tb = S.Graph.OutTimeBase();
                break;
            }
        }
        AVFrame *F = S.DecFrame.get();
        av_frame_unref(F);
        int R = 1; // 1: a picture decoded before, picked already
        if (S.Pending->buf[0]) {
            av_frame_move_ref(F, S.Pending.get());
        } else {
            R = avcodec_receive_frame(CC, F);
            if (R == AVERROR(EAGAIN))
                return 0;
            if (R == AVERROR_EOF) {
                // Nothing decoded since the seek: the demuxer landed at or past the end.
                if (S.Landing && SeekFurtherBack(S.Video->StreamIndex(), StreamEndUs(St)))
                    return 0;
                S.Landing = false;
                // Filters may keep pictures back. The null picture makes the graph give them out,
                // and the loop then goes on pulling until its end.
                if (UseGraph && S.Graph.Built() && !S.GraphFlushed) {
                    S.Graph.Push(nullptr);
                    S.GraphFlushed = true;
                    continue;
                }
                if (UseGraph)
                    return -1;
                const int Held = TakeHeld(F);
                if (Held <= 0)
                    return Held;
            } else if (R < 0) {
                FLastErrMsg = ErrorText(R);
                return -1;
            }
        }
        // Only for pictures fresh from the decoder; a waiting one got its time and its check when
        // it was first decoded.
        if (R == 0) {
            F->pts = F->best_effort_timestamp;
            // A picture without a time follows the one before: after 7200 with a duration of 3600
            // it gets 10800. Right after a seek there is no such time, and it stays unknown.
            if (F->pts == AV_NOPTS_VALUE)
                F->pts = S.NextPts;
            if (F->pts != AV_NOPTS_VALUE)
                S.NextPts = F->pts + FrameDuration(F, St);
            if (S.Landing) {
                S.Landing = false;
                const int64_t Start =
                    F->pts == AV_NOPTS_VALUE ? -1 : ToUs(F->pts, St->time_base) - S.Demux.StartOffset();
                // The first picture starts after the target, so the one to show was missed. An
                // unknown start counts as -1 and causes no retry.
                if (Start > S.SeekTarget && SeekFurtherBack(S.Video->StreamIndex(), S.SeekTarget))
                    return 0;
            }
        }
        if (!UseGraph) {
            // The size is tested first, so a picture without one is neither held nor counted as
            // the picture after the target.
            if (F->width <= 0 || F->height <= 0 || !Pick(F, St->time_base))
                continue;
            S.PendingFiltered = false;
            // The caller wants only the times and properties of pictures, so the costly conversion
            // is left out.
            if (!PicturesWanted) {
                Shown = F;
                break;
            }
            S.Pixels.resize(size_t(F->width) * size_t(F->height) * 4);
            if (!S.Scaler.Convert(F, S.Pixels.data(), F->width * 4)) {
                FLastErrMsg = QStringLiteral("Cannot convert the picture");
                return -1;
            }
            Shown = F;
            break;
        }
        // Size or pixel format may change within a stream, and a graph is built for one shape.
        if (S.Graph.Differs(F)) {
            QString Err =
                S.Graph.Build(F, St->time_base, av_guess_sample_aspect_ratio(nullptr, St, F), FVideoFilters);
            S.GraphFlushed = false;
            if (!Err.isEmpty()) {
                FLastErrMsg = Err;
                return -1;
            }
        }
        if (S.Graph.Push(F) < 0) {
            FLastErrMsg = QStringLiteral("Video filters refused a picture");
            return -1;
        }
    }

    // Whatever way the picture was found, the search of a seek ends with it.
    S.VideoTarget = -1;
    TFrameInfo &I = FFrameInfo;
    I = TFrameInfo();
    I.PixFmt = S.DecFrame->format;
    I.Width = Shown->width;
    I.Height = Shown->height;
    I.IsKeyFrame = Shown->key_frame != 0;
    I.IsInterlaced = Shown->interlaced_frame != 0;
    I.IsTopFieldFirst = Shown->top_field_first != 0;
    I.PictureType = Shown->pict_type;
    I.PTS = Shown->pts == AV_NOPTS_VALUE ? -1 : ToUs(Shown->pts, Tb) - S.Demux.StartOffset();
    I.OriginalPTS = Shown->pts;
    I.OriginalDTS = Shown->pkt_dts;
    I.StreamIndex = S.Video->StreamIndex();
    I.Position = Shown->pkt_pos;
    // Frame and the plane pointers refer to a frame of the state, which the next call releases.
    I.Frame = Shown;
    for (int P = 0; P < 8; ++P) {
        I.Picture.data[P] = Shown->data[P];
        I.Picture.linesize[P] = Shown->linesize[P];
    }
    FBitmapDesc = TBitmapDesc();
    // Without pixels the description of the bitmap stays empty, and GetBitmapPtr has nothing to
    // offer.
    if (!UseGraph && !PicturesWanted)
        return 1;
    uint8_t *Bits;
    int Stride;
    // A filtered picture with normal rows is handed out in place. Its rows may be padded, so users
    // must step by the stride and not by the width.
    if (Shown == S.OutFrame.get() && Shown->linesize[0] >= Shown->width * 4) {
        Bits = Shown->data[0];
        Stride = Shown->linesize[0];
    } else {
        if (Shown == S.OutFrame.get()) {
            // Bottom-up rows from a flipping filter: copy them in top-down order.
            S.Pixels.resize(size_t(Shown->width) * size_t(Shown->height) * 4);
            for (int Y = 0; Y < Shown->height; ++Y)
                std::memcpy(S.Pixels.data() + size_t(Y) * size_t(Shown->width) * 4,
                            Shown->data[0] + ptrdiff_t(Y) * Shown->linesize[0], size_t(Shown->width) * 4);
        }
        Bits = S.Pixels.data();
        Stride = Shown->width * 4;
    }
    I.Buffer = Bits;
    I.Size = Stride * Shown->height;
    I.Ready = true;
    FBitmapDesc.bmWidth = Shown->width;
    FBitmapDesc.bmHeight = Shown->height;
    FBitmapDesc.bmWidthBytes = Stride;
    FBitmapDesc.bmBits = Bits;
    return 1;
}

// Alternates between NextVideoFrame and reading a packet until a picture is ready. False stands
// for an error or for the end of the stream; the end leaves FLastErrMsg as it was.
bool TFFDecoder::Decode(int32_t StreamIndex)
{
    TState &S = *FState;
    int Idx = StreamIndex < 0 ? FFirstVideo : StreamIndex;
    if (!StreamOf(S.Demux.Context(), Idx, AVMEDIA_TYPE_VIDEO, FFirstVideo)) {
        FLastErrMsg =
            S.Demux.IsOpen() ? QStringLiteral("No such video stream") : QStringLiteral("No file open");
        return false;
    }
    if (AudioOnly) {
        FLastErrMsg = QStringLiteral("The file is open for its sound only");
        return false;
    }
    if (!OpenVideo(Idx))
        return false;
    AVCodecContext *CC = S.Video->Context();
    for (;;) {
        int R = NextVideoFrame();
        if (R > 0)
            return true;
        // Once the input has ended, a decoder that still asks for more will give nothing further.
        // A seek retry inside NextVideoFrame clears VideoInputDone, so reading goes on in that
        // case.
        if (R < 0 || S.VideoInputDone)
            return false;
        R = S.Demux.ReadPacket(Idx, S.Keep(FFirstVideo, FFirstAudio), S.Pkt.get());
        if (R < 0) {
            // Any failed read is taken as the end of the input. The null packet makes the decoder
            // give out the pictures it still keeps for reordering.
            avcodec_send_packet(CC, nullptr);
            S.VideoInputDone = true;
            continue;
        }
        // A damaged packet is skipped; the decoder goes on with the next one.
        avcodec_send_packet(CC, S.Pkt.get());
        av_packet_unref(S.Pkt.get());
    }
}

// Decodes one block into AudioBuf and describes it in FWaveInfo. A wish of 0 or less for rate or
// channels keeps that of the stream, and a sample format out of range gives signed 16 bit.
bool TFFDecoder::DecodeAudio(int32_t StreamIndex)
{
    TState &S = *FState;
    int Idx = StreamIndex < 0 ? FFirstAudio : StreamIndex;
    if (!StreamOf(S.Demux.Context(), Idx, AVMEDIA_TYPE_AUDIO, FFirstAudio)) {
        FLastErrMsg =
            S.Demux.IsOpen() ? QStringLiteral("No such audio stream") : QStringLiteral("No file open");
        return false;
    }
    if (!OpenAudio(Idx))
        return false;
    AVCodecContext *CC = S.Audio->Context();
    AVStream *St = S.Demux.Context()->streams[Idx];
    const int Rate = DesireAudioSampleRate > 0 ? DesireAudioSampleRate : CC->sample_rate;
    const int Channels = DesireAudioChannels > 0 ? DesireAudioChannels : CC->ch_layout.nb_channels;
    // The output is interleaved, so a planar format is replaced by its packed form.
    AVSampleFormat Fmt = DesireAudioSampleFormat >= 0 && DesireAudioSampleFormat < AV_SAMPLE_FMT_NB
                             ? av_get_packed_sample_fmt(AVSampleFormat(DesireAudioSampleFormat))
                             : AV_SAMPLE_FMT_S16;
    if (Rate <= 0 || Channels <= 0 || Fmt == AV_SAMPLE_FMT_NONE) {
        FLastErrMsg = QStringLiteral("Unusable audio output format");
        return false;
    }
    const int BytesPerSample = av_get_bytes_per_sample(Fmt);
    auto Publish = [&](int Samples, int64_t OrigPts) {
        TWaveInfo &W = FWaveInfo;
        int64_t PrevEnd = W.PTS >= 0 ? W.PTS + W.Duration : 0;
        W.OriginalPTS = OrigPts;
        // A block without a time follows on the block before it. This is how the samples drained
        // at the end get their place.
        W.PTS = OrigPts == AV_NOPTS_VALUE ? PrevEnd : ToUs(OrigPts, St->time_base) - S.Demux.StartOffset();
        // 1024 samples at 48000 per second last 21333 microseconds.
        W.Duration = int64_t(Samples) * AV_TIME_BASE / Rate;
        W.SampleRate = Rate;
        W.Channels = Channels;
        W.BytesPerSample = BytesPerSample;
        W.StreamIndex = Idx;
        W.Buffer = S.AudioBuf.data();
        W.Size = int32_t(S.AudioBuf.size());
    };
    for (;;) {
        av_frame_unref(S.AudFrame.get());
        int R = avcodec_receive_frame(CC, S.AudFrame.get());
        if (R == 0) {
            S.AudioBuf.clear();
            S.AudioPos = 0;
            int N = S.Resampler.Convert(S.AudFrame.get(), Rate, Channels, Fmt, S.AudioBuf);
            if (N < 0) {
                FLastErrMsg = ErrorText(N);
                return false;
            }
            // The resampler may keep the samples of a short frame for itself; they come out with a
            // later one.
            if (N == 0)
                continue;
            int64_t Pts = S.AudFrame->best_effort_timestamp;
            if (S.AudioTarget >= 0 && Pts != AV_NOPTS_VALUE) {
                // Drop what lies before the seek target, to the sample.
                int64_t Start = ToUs(Pts, St->time_base) - S.Demux.StartOffset();
                // Counted in output samples. With the target at 1000000, a block starting at
                // 990000 and 48000 samples per second, 480 are skipped; of 1024 samples 544 stay
                // and the time moves on by 10 ms. A block starting after the target gives a
                // negative number and is kept whole.
                int64_t Skip = av_rescale(S.AudioTarget - Start, Rate, AV_TIME_BASE);
                if (Skip >= N)
                    continue;
                if (Skip > 0) {
                    const size_t FrameBytes = size_t(BytesPerSample) * size_t(Channels);
                    S.AudioBuf.erase(S.AudioBuf.begin(),
                                     S.AudioBuf.begin() + ptrdiff_t(size_t(Skip) * FrameBytes));
                    N -= int(Skip);
                    Pts += av_rescale_q(av_rescale(Skip, AV_TIME_BASE, Rate), AV_TIME_BASE_Q, St->time_base);
                }
            }
            // The first block that is kept ends the trimming, also when it has no time to compare.
            S.AudioTarget = -1;
            Publish(N, Pts);
            return true;
        }
        if (R == AVERROR_EOF) {
            if (!S.AudioDrained) {
                S.AudioDrained = true;
                S.AudioBuf.clear();
                S.AudioPos = 0;
                // At the end of the stream the resampler may still hold some samples, which go out
                // as a last block of their own.
                int N = S.Resampler.Convert(nullptr, Rate, Channels, Fmt, S.AudioBuf);
                if (N > 0) {
                    Publish(N, AV_NOPTS_VALUE);
                    return true;
                }
            }
            S.AudioBuf.clear();
            S.AudioPos = 0;
            return false;
        }
        // Asking for more input is the normal case; other codes are errors.
        if (R != AVERROR(EAGAIN)) {
            FLastErrMsg = ErrorText(R);
            return false;
        }
        if (S.AudioInputDone)
            return false;
        // With sound only, the video packets are not wanted by anyone, so none are asked to be
        // held.
        R = S.Demux.ReadPacket(Idx, S.Keep(AudioOnly ? -1 : FFirstVideo, FFirstAudio), S.Pkt.get());
        if (R < 0) {
            avcodec_send_packet(CC, nullptr);
            S.AudioInputDone = true;
            continue;
        }
        avcodec_send_packet(CC, S.Pkt.get());
        av_packet_unref(S.Pkt.get());
    }
}

// Gives out the block bytes in order and decodes the next block when one is used up. A call stays
// within one block: of 4096 bytes, two requests for 3000 return 3000 and 1096. Returns -1 at the
// end or on an error. A block fetched by a direct DecodeAudio call is read from its beginning.
int32_t TFFDecoder::ReadAudio(uint8_t *Buffer, int32_t Count)
{
    TState &S = *FState;
    if (S.AudioPos >= S.AudioBuf.size()) {
        // Continues with the stream already open, which need not be the first one.
        int Idx = S.Audio ? S.Audio->StreamIndex() : -1;
        do {
            if (!DecodeAudio(Idx))
                return -1;
        } while (S.AudioBuf.empty());
    }
    size_t Ready = S.AudioBuf.size() - S.AudioPos;
    int32_t N = Count <= 0 ? 0 : int32_t(std::min(Ready, size_t(Count)));
    // With a null Buffer the number of bytes is returned but the position stays, so the same bytes
    // can still be read.
    if (Buffer && N > 0) {
        std::memcpy(Buffer, S.AudioBuf.data() + S.AudioPos, size_t(N));
        S.AudioPos += size_t(N);
    }
    return N;
}

// To be called after the demuxer has moved: the decoders stay open but forget what they were fed
// before, and the end marks are cleared so that packets are read again. The targets of a seek are
// left alone, because SeekFurtherBack relies on them.
void TFFDecoder::ResetDecoding()
{
    TState &S = *FState;
    if (S.Video)
        S.Video->Flush();
    if (S.Audio)
        S.Audio->Flush();
    S.Graph.Reset();
    S.Resampler.Reset();
    S.AudioBuf.clear();
    S.AudioPos = 0;
    S.VideoInputDone = S.GraphFlushed = S.AudioInputDone = S.AudioDrained = false;
    av_frame_unref(S.Held.get());
    av_frame_unref(S.Pending.get());
    S.NextPts = AV_NOPTS_VALUE;
}

// PTS is in microseconds from the start of the file, or a byte position or frame number with the
// matching flag. Nothing is decoded here; the next Decode or DecodeAudio does the exact part.
bool TFFDecoder::Seek(int64_t PTS, TSeekFlags Flags)
{
    TState &S = *FState;
    if (!S.Demux.IsOpen()) {
        FLastErrMsg = QStringLiteral("No file open");
        return false;
    }
    PTS = std::max<int64_t>(PTS, 0);
    const bool Exact = !Flags.Contains(sfByte) && !Flags.Contains(sfFrame);
    // An exact seek starts from a key frame at or before the time and drops what lies before it.
    int F = Exact ? AVSEEK_FLAG_BACKWARD : 0;
    if (Flags.Contains(sfBackward))
        F |= AVSEEK_FLAG_BACKWARD;
    if (Flags.Contains(sfByte))
        F |= AVSEEK_FLAG_BYTE;
    if (Flags.Contains(sfAny))
        F |= AVSEEK_FLAG_ANY;
    if (Flags.Contains(sfFrame))
        F |= AVSEEK_FLAG_FRAME;
    // The search follows the open video stream, else the first video stream unless only sound is
    // wanted, else the first audio stream. Video goes first because its key frames limit where
    // decoding can start.
    int Idx = S.Video ? S.Video->StreamIndex() : FFirstVideo >= 0 && !AudioOnly ? FFirstVideo : FFirstAudio;
    const AVStream *St = Idx >= 0 ? S.Demux.Context()->streams[Idx] : nullptr;
    // A time at or before the first picture is the start of the stream, reached without a search.
    const bool ToStart = Exact && St && !Flags.Contains(sfAny) && PTS <= StreamStartUs(St);
    if (!(ToStart ? S.Demux.SeekToStart(Idx) : S.Demux.Seek(Idx, PTS, F))) {
        FLastErrMsg = QStringLiteral("Seek to %1 failed").arg(PTS);
        return false;
    }
    // Comes after the move succeeded, so a failed seek leaves the decoders as they were.
    ResetDecoding();
    // For a seek by bytes or frames all three are -1, and whatever comes out first is shown.
    S.VideoTarget = S.AudioTarget = S.SeekTarget = Exact ? PTS : -1;
    // Only video is checked for landing too late, since NextVideoFrame makes that check.
    S.Landing = Exact && St && St->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    S.AtStart = ToStart;
    S.SeekRetries = 0;
    S.EndRetried = false;
    return true;
}

// False when no picture with pixels is there. Rows are copied one by one because the source rows
// may be padded.
bool TFFDecoder::CopyToBitmap(TBitmap32 &Bitmap) const
{
    const TBitmapDesc *D = GetBitmapPtr();
    if (!D)
        return false;
    Bitmap.SetSize(D->bmWidth, D->bmHeight);
    const uint8_t *Src = static_cast<const uint8_t *>(D->bmBits);
    for (int Y = 0; Y < D->bmHeight; ++Y)
        std::memcpy(Bitmap.ScanLine(Y), Src + ptrdiff_t(Y) * D->bmWidthBytes, size_t(D->bmWidth) * 4);
    return true;
}

// Null before the first picture and after one decoded without pixels. The answer points to a
// member that the next Decode overwrites.
const TBitmapDesc *TFFDecoder::GetBitmapPtr() const
{
    return FFrameInfo.Ready && FBitmapDesc.bmBits && FBitmapDesc.bmWidth > 0 ? &FBitmapDesc : nullptr;
}

// Tries out the named decoder on the loaded file: 0 when it gives a first picture, -1 for any
// failure, including an unknown name or one that is not a video decoder. It works from the stored
// file name and forced format.
int32_t TFFDecoder::TestGPUVideoDecoder(int32_t StreamIndex, const QString &DecoderName) const
{
    if (FFileName.isEmpty())
        return -1;
    const AVCodec *Codec = avcodec_find_decoder_by_name(DecoderName.toUtf8().constData());
    if (Codec == nullptr || Codec->type != AVMEDIA_TYPE_VIDEO)
        return -1;
    // A file of its own, so that the test leaves this decoder's position and streams alone.
    const AVInputFormat *Forced =
        FForceFormat.isEmpty() ? nullptr : av_find_input_format(FForceFormat.toUtf8().constData());
    AVFormatContext *Raw = nullptr;
    if (avformat_open_input(&Raw, FFileName.toUtf8().constData(), Forced, nullptr) < 0)
        return -1;
    // These owners close the file and the decoder on each of the returns below.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> Fmt(
        Raw, [](AVFormatContext *C) { avformat_close_input(&C); });
    if (avformat_find_stream_info(Fmt.get(), nullptr) < 0)
        return -1;
    const int Index = StreamIndex >= 0
                          ? StreamIndex
                          : av_find_best_stream(Fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // An index passed in by the caller may be out of range or name a stream that is not video.
    if (Index < 0 || unsigned(Index) >= Fmt->nb_streams ||
        Fmt->streams[Index]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return -1;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> Ctx(
        avcodec_alloc_context3(Codec), [](AVCodecContext *C) { avcodec_free_context(&C); });
    if (!Ctx || avcodec_parameters_to_context(Ctx.get(), Fmt->streams[Index]->codecpar) < 0 ||
        avcodec_open2(Ctx.get(), Codec, nullptr) < 0)
        return -1;
    TPacketPtr Pkt = NewPacket();
    TFramePtr Frame = NewFrame();
    // A short test clip gives its first picture within a few packets; the bound keeps a broken file
    // from reading on.
    for (int Packets = 0; Packets < 500; ++Packets) {
        const int Read = av_read_frame(Fmt.get(), Pkt.get());
        // At the end of the file the decoder is emptied and gets one last chance to give a
        // picture; the check at the end of the loop then stops.
        if (Read < 0)
            avcodec_send_packet(Ctx.get(), nullptr);
        else if (Pkt->stream_index != Index) {
            // Packets of other streams count towards the limit as well.
            av_packet_unref(Pkt.get());
            continue;
        } else {
            const int Sent = avcodec_send_packet(Ctx.get(), Pkt.get());
            av_packet_unref(Pkt.get());
            // A full decoder is no failure, as a picture can then be taken from it below.
            if (Sent < 0 && Sent != AVERROR(EAGAIN))
                return -1;
        }
        const int Got = avcodec_receive_frame(Ctx.get(), Frame.get());
        if (Got >= 0)
            return 0;
        if (Got != AVERROR(EAGAIN) || Read < 0)
            return -1;
    }
    return -1;
}
