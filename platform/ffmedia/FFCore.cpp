/*
 * Wraps the FFmpeg libraries for reading packets, decoding, filtering and scaling pictures to BGRA
 * and resampling sound. The classes keep their library contexts between calls, free them in their
 * destructors and replace them when opened or set up anew. Methods that return a QString give an
 * empty one on success; the others report failure by false or a negative library code. File names
 * with a registered prefix are read through a TFFInputSource in place of the library's own file
 * access, and the list of prefixes is shared by the whole process under a lock.
 */
#include "platform/ffmedia/FFCore.h"

#include "platform/ffmedia/FFTypes.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
}

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

namespace ffcore
{

// Packets held back per stream while another stream is read; bounds so that a file that interleaves
// badly, or a stream that is never read, cannot grow memory without limit.
constexpr size_t MaxHeldPackets = 4096;
// 32 MiB of packet data, for each stream on its own.
constexpr int64_t MaxHeldBytes = 32 << 20;

QString ErrorText(int Code)
{
    char Buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(Code, Buf, sizeof(Buf));
    return QString::fromUtf8(Buf);
}

TPacketPtr NewPacket()
{
    return TPacketPtr(av_packet_alloc());
}
TFramePtr NewFrame()
{
    return TFramePtr(av_frame_alloc());
}

namespace
{
// The lent pixels belong to the lender, so releasing the buffer frees nothing. A null callback
// would not do: the library would then free them with its default function.
void KeepLentPixels(void *, uint8_t *) {}
} // namespace

// Copies no pixels: they must stay in place until the frame and all references made from it are
// gone. Stride is in bytes. ReadOnly makes the frame count as not writable, so code that asks
// first makes its own copy.
TFramePtr LendBgraFrame(uint8_t *Pixels, int Width, int Height, int Stride, bool ReadOnly)
{
    TFramePtr F = NewFrame();
    if (!F)
        return nullptr;
    F->buf[0] = av_buffer_create(Pixels, size_t(Stride) * size_t(Height), KeepLentPixels, nullptr,
                                 ReadOnly ? AV_BUFFER_FLAG_READONLY : 0);
    if (!F->buf[0])
        return nullptr;
    F->data[0] = F->buf[0]->data;
    F->linesize[0] = Stride;
    F->width = Width;
    F->height = Height;
    F->format = AV_PIX_FMT_BGRA;
    return F;
}

namespace
{

// Option values of one filter: "a:b:c" by place, or "k=v:k=v" by name; false when a value is not a
// plain number.
bool NeutralFilterValues(const QString &Options, std::vector<std::pair<QString, double>> &Values)
{
    if (Options.isEmpty())
        return true;
    for (const QString &Part : Options.split(QLatin1Char(':'))) {
        // Without "=" Eq is -1, so Mid below starts at 0 and takes the whole part as a value given
        // by place.
        const qsizetype Eq = Part.indexOf(QLatin1Char('='));
        bool Ok = false;
        // An expression such as "1+0" is no plain number, so its filter is kept even if it would
        // change nothing.
        const double V = Part.mid(Eq + 1).trimmed().toDouble(&Ok);
        if (!Ok)
            return false;
        Values.emplace_back(Eq < 0 ? QString() : Part.left(Eq).trimmed(), V);
    }
    return true;
}

// "eq" by place is contrast, brightness, saturation; "hue" takes its values by name only.
bool NeutralFilter(const QString &Filter)
{
    const qsizetype Eq = Filter.indexOf(QLatin1Char('='));
    const QString Name = (Eq < 0 ? Filter : Filter.left(Eq)).trimmed();
    std::vector<std::pair<QString, double>> Values;
    if (Eq < 0 || !NeutralFilterValues(Filter.mid(Eq + 1).trimmed(), Values))
        return false;
    if (Name == QLatin1String("eq")) {
        static const char *const Places[] = {"contrast", "brightness", "saturation"};
        for (size_t I = 0; I < Values.size(); ++I) {
            QString Key = Values[I].first;
            // Only the first three values can go by place. A fourth without a name keeps its empty
            // key, which is not known, and the filter stays.
            if (Key.isEmpty() && I < std::size(Places))
                Key = QLatin1String(Places[I]);
            const double Neutral = Key == QLatin1String("brightness") ? 0.0 : 1.0;
            const bool Known = Key == QLatin1String("contrast") || Key == QLatin1String("brightness") ||
                               Key == QLatin1String("saturation") || Key == QLatin1String("gamma");
            if (!Known || Values[I].second != Neutral)
                return false;
        }
        return true;
    }
    if (Name == QLatin1String("hue")) {
        for (const auto &[Key, V] : Values) {
            const double Neutral = Key == QLatin1String("s") ? 1.0 : 0.0;
            const bool Known = Key == QLatin1String("b") || Key == QLatin1String("s") ||
                               Key == QLatin1String("h") || Key == QLatin1String("H");
            if (!Known || V != Neutral)
                return false;
        }
        return true;
    }
    return false;
}

} // namespace

// Takes filters that change nothing out of a simple chain: "eq=1:0:1,scale=640:360" becomes
// "scale=640:360". Text with labels, several chains, quotes or escapes comes back as it is,
// because cutting it at commas could split it in the wrong place.
QString WithoutNeutralFilters(const QString &Filters)
{
    for (const char C : {'[', ';', '\'', '\\'})
        if (Filters.contains(QLatin1Char(C)))
            return Filters;
    QStringList Kept;
    bool Dropped = false;
    for (const QString &Filter : Filters.split(QLatin1Char(','))) {
        if (NeutralFilter(Filter))
            Dropped = true;
        else
            Kept << Filter.trimmed();
    }
    if (!Dropped)
        return Filters;
    // Stray commas leave empty pieces, which would not parse as filters. If every filter was
    // dropped the result is empty, and Build uses "null" for that.
    Kept.removeAll(QString());
    return Kept.join(QStringLiteral(", "));
}

// ---- TDemuxer

TDemuxer::~TDemuxer()
{
    Close();
}

QString TDemuxer::Open(const QString &FileName, const QString &FormatName)
{
    Close();
    AVFormatContext *Ctx = nullptr;
    QString Err = OpenSource(FileName, FormatName, Ctx);
    if (!Err.isEmpty()) {
        // OpenSource leaves a reader it had already made in FSource and FIO when it fails; this
        // releases them.
        Close();
        return Err;
    }
    int R = avformat_find_stream_info(Ctx, nullptr);
    if (R < 0) {
        // The context goes first, since it may still read through FIO, which Close frees.
        avformat_close_input(&Ctx);
        Close();
        return QStringLiteral("%1: %2").arg(FileName, ErrorText(R));
    }
    FCtx = Ctx;
    FHeld.clear();
    // One queue for each stream known now. ReadPacket checks against this count, as a stream may
    // turn up later that has none.
    FHeld.resize(FCtx->nb_streams);
    FHeldBytes.assign(FCtx->nb_streams, 0);
    return QString();
}

// Does not look for stream information as Open does; the streams are those the device states when
// it opens.
QString TDemuxer::OpenDevice(const QString &Name, const QString &FormatName, int (*Interrupt)(void *),
                             void *Opaque)
{
    Close();
    const AVInputFormat *Fmt = av_find_input_format(FormatName.toUtf8().constData());
    if (!Fmt)
        return QStringLiteral("Unknown input format: %1").arg(FormatName);
    AVFormatContext *Ctx = avformat_alloc_context();
    if (!Ctx)
        return QStringLiteral("Out of memory");
    // Set before the open so that a device that blocks there can be interrupted too. Opaque must
    // stay valid while the demuxer is open.
    Ctx->interrupt_callback.callback = Interrupt;
    Ctx->interrupt_callback.opaque = Opaque;
    const int R = avformat_open_input(&Ctx, Name.toUtf8().constData(), Fmt, nullptr);
    if (R < 0)
        return QStringLiteral("%1: %2").arg(Name, ErrorText(R)); // the context is freed
    FCtx = Ctx;
    FHeld.clear();
    FHeld.resize(FCtx->nb_streams);
    FHeldBytes.assign(FCtx->nb_streams, 0);
    return QString();
}

namespace
{

std::mutex OpenersLock;
std::vector<std::pair<QString, TFFSourceOpener>> Openers;

// The first registered prefix that fits wins. Returning a copy lets the caller run the opener
// without holding the lock.
TFFSourceOpener OpenerFor(const QString &Name)
{
    std::lock_guard<std::mutex> L(OpenersLock);
    for (const auto &[Prefix, Opener] : Openers)
        if (Name.startsWith(Prefix, Qt::CaseInsensitive))
            return Opener;
    return {};
}

// A count of 0 from the source is its end, which the library wants as AVERROR_EOF; a negative one
// becomes an I/O error.
int SourceRead(void *Opaque, uint8_t *Buf, int Size)
{
    const int32_t N = static_cast<TFFInputSource *>(Opaque)->Read(Buf, Size);
    return N > 0 ? N : N == 0 ? AVERROR_EOF : AVERROR(EIO);
}

int64_t SourceSeek(void *Opaque, int64_t Offset, int Whence)
{
    auto *S = static_cast<TFFInputSource *>(Opaque);
    // A question for the total size, which must not move the position. A negative Size() means
    // that it is not known.
    if (Whence & AVSEEK_SIZE)
        return S->Size() >= 0 ? S->Size() : AVERROR(ENOSYS);
    int64_t Base = 0;
    // AVSEEK_FORCE may be added to the origin and has to be masked off before the comparison.
    switch (Whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        Base = S->Position();
        break;
    case SEEK_END:
        if (S->Size() < 0)
            return AVERROR(ENOSYS);
        Base = S->Size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    // Answers with the new absolute position: with a size of 1000, -100 from the end seeks to 900.
    return S->SeekTo(Base + Offset) ? S->Position() : AVERROR(EINVAL);
}

} // namespace

QString TDemuxer::OpenSource(const QString &FileName, const QString &FormatName, AVFormatContext *&Ctx)
{
    QString Format = FormatName;
    TFFSourceOpener Opener = OpenerFor(FileName);
    if (Opener) {
        QString Err;
        FSource = Opener(FileName, Format, Err);
        if (!FSource)
            return Err.isEmpty() ? QStringLiteral("%1: cannot be opened").arg(FileName) : Err;
        // A format named by the caller wins over one the opener has put in.
        if (!FormatName.isEmpty())
            Format = FormatName;
    }
    const AVInputFormat *Fmt = nullptr;
    if (!Format.isEmpty()) {
        Fmt = av_find_input_format(Format.toUtf8().constData());
        if (!Fmt)
            return QStringLiteral("Unknown input format: %1").arg(Format);
    }
    if (FSource) {
        constexpr int BufSize = 64 * 1024;
        auto *Buf = static_cast<uint8_t *>(av_malloc(BufSize));
        if (!Buf)
            return QStringLiteral("Out of memory");
        // The buffer belongs to FIO from here on, and the library may replace it, which is why
        // Close frees FIO's buffer and not this pointer.
        FIO = avio_alloc_context(Buf, BufSize, 0, FSource.get(), SourceRead, nullptr, SourceSeek);
        if (!FIO) {
            av_free(Buf);
            return QStringLiteral("Out of memory");
        }
        Ctx = avformat_alloc_context();
        if (!Ctx)
            return QStringLiteral("Out of memory");
        Ctx->pb = FIO;
        // Keeps avformat_close_input from closing FIO, which is left to Close.
        Ctx->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    int R = avformat_open_input(&Ctx, FileName.toUtf8().constData(), Fmt, nullptr);
    if (R < 0)
        return QStringLiteral("%1: %2").arg(FileName, ErrorText(R));
    return QString();
}

void TDemuxer::Close()
{
    FHeld.clear();
    FHeldBytes.clear();
    if (FCtx)
        avformat_close_input(&FCtx);
    // A custom reader outlives the format context that used it.
    if (FIO) {
        av_freep(&FIO->buffer);
        avio_context_free(&FIO);
    }
    // Last, because FIO holds a bare pointer to the source.
    FSource.reset();
}

int64_t TDemuxer::StartOffset() const
{
    return (FCtx && FCtx->start_time != AV_NOPTS_VALUE) ? FCtx->start_time : 0;
}

// Serves packets held for this stream first, in file order, then reads on until one of its own
// turns up, holding those of the streams in Keep and dropping the rest. Out must come in blank, as
// what it holds is not released. Returns 0, or the library's error, the end of the file included.
int TDemuxer::ReadPacket(int StreamIndex, const std::vector<int> &Keep, AVPacket *Out)
{
    if (!FCtx || StreamIndex < 0 || StreamIndex >= int(FHeld.size()))
        return AVERROR(EINVAL);
    auto &Mine = FHeld[size_t(StreamIndex)];
    if (!Mine.empty()) {
        av_packet_move_ref(Out, Mine.front().get());
        Mine.pop_front();
        FHeldBytes[size_t(StreamIndex)] -= Out->size;
        return 0;
    }
    for (;;) {
        int R = av_read_frame(FCtx, Out);
        if (R < 0)
            return R;
        if (Out->stream_index == StreamIndex)
            return 0;
        for (int K : Keep) {
            if (K == Out->stream_index && K != StreamIndex && K < int(FHeld.size())) {
                auto &Q = FHeld[size_t(K)];
                int64_t &Bytes = FHeldBytes[size_t(K)];
                // The oldest packets go first: with 31 MiB held and 2 MiB to add, they are dropped
                // until 30 MiB or less is left. A single packet above the limit is still held,
                // alone.
                while (!Q.empty() && (Q.size() >= MaxHeldPackets || Bytes + Out->size > MaxHeldBytes)) {
                    Bytes -= Q.front()->size;
                    Q.pop_front();
                }
                TPacketPtr P = NewPacket();
                av_packet_move_ref(P.get(), Out);
                Bytes += P->size;
                Q.push_back(std::move(P));
                // A stream listed twice in Keep gets the packet once.
                break;
            }
        }
        // Frees a packet nobody asked for; one moved to a queue has left Out blank, and this does
        // nothing.
        av_packet_unref(Out);
    }
}

// Packets held from before a seek belong to the old position and would otherwise be served ahead
// of the new ones.
void TDemuxer::ForgetHeld()
{
    for (auto &Q : FHeld)
        Q.clear();
    FHeldBytes.assign(FHeld.size(), 0);
}

// Unless the flags say bytes or frames, Target is in microseconds from the start of the file. With
// a start offset of 500000 and a time base of 1/90000, a target of 2000000 becomes 225000.
bool TDemuxer::Seek(int StreamIndex, int64_t Target, int Flags)
{
    if (!FCtx)
        return false;
    const bool HasStream = StreamIndex >= 0 && StreamIndex < int(FCtx->nb_streams);
    int R;
    if (Flags & (AVSEEK_FLAG_BYTE | AVSEEK_FLAG_FRAME)) {
        // A byte position or a frame number: passed on as it is.
        R = av_seek_frame(FCtx, HasStream ? StreamIndex : -1, Target, Flags);
    } else if (HasStream) {
        AVStream *St = FCtx->streams[StreamIndex];
        R = av_seek_frame(FCtx, StreamIndex,
                          av_rescale_q(Target + StartOffset(), AV_TIME_BASE_Q, St->time_base), Flags);
    } else {
        // Without a stream the library takes the time in microseconds, so no rescaling is needed.
        R = av_seek_frame(FCtx, -1, Target + StartOffset(), Flags);
    }
    ForgetHeld();
    return R >= 0;
}

bool TDemuxer::SeekToStart(int StreamIndex)
{
    if (!FCtx)
        return false;
    const int FmtFlags = FCtx->iformat ? FCtx->iformat->flags : 0;
    const bool ByBytes = !(FmtFlags & AVFMT_NO_BYTE_SEEK);
    // Negative from the start, so that the search by time below runs when the byte seek is skipped
    // as well as when it fails.
    int R = -1;
    // A search by time in these formats goes by decoding times and can land past the first key
    // frame, whose decoding time comes before its own showing time.
    if ((FmtFlags & AVFMT_TS_DISCONT) && ByBytes)
        R = av_seek_frame(FCtx, -1, 0, AVSEEK_FLAG_BYTE);
    if (R < 0 && StreamIndex >= 0 && StreamIndex < int(FCtx->nb_streams)) {
        const AVStream *St = FCtx->streams[StreamIndex];
        const int64_t First = St->start_time != AV_NOPTS_VALUE ? St->start_time : 0;
        R = av_seek_frame(FCtx, StreamIndex, First, AVSEEK_FLAG_BACKWARD);
    }
    if (R < 0 && ByBytes)
        R = av_seek_frame(FCtx, -1, 0, AVSEEK_FLAG_BYTE);
    ForgetHeld();
    return R >= 0;
}

// ---- TCodecDecoder

TCodecDecoder::~TCodecDecoder()
{
    avcodec_free_context(&FCtx);
}

// Leaves no context and a stream index of -1 on failure. The stream's parameters are copied into
// the context.
QString TCodecDecoder::Open(AVStream *Stream, int Threads)
{
    avcodec_free_context(&FCtx);
    FStreamIndex = -1;
    const AVCodec *Codec = avcodec_find_decoder(Stream->codecpar->codec_id);
    if (!Codec)
        return QStringLiteral("No decoder for codec %1").arg(avcodec_get_name(Stream->codecpar->codec_id));
    FCtx = avcodec_alloc_context3(Codec);
    if (!FCtx)
        return QStringLiteral("Out of memory");
    int R = avcodec_parameters_to_context(FCtx, Stream->codecpar);
    if (R >= 0) {
        // The time base and the thread count have to be set before avcodec_open2.
        FCtx->pkt_timebase = Stream->time_base;
        FCtx->thread_count = Threads;
        R = avcodec_open2(FCtx, Codec, nullptr);
    }
    if (R < 0) {
        avcodec_free_context(&FCtx);
        return ErrorText(R);
    }
    FStreamIndex = Stream->index;
    return QString();
}

// To call after a seek, or the decoder could still give pictures or sound from the old position.
void TCodecDecoder::Flush()
{
    if (FCtx)
        avcodec_flush_buffers(FCtx);
}

// ---- TFilterGraph

TFilterGraph::~TFilterGraph()
{
    Reset();
}

void TFilterGraph::Reset()
{
    avfilter_graph_free(&FGraph);
    // Both filters belong to the graph and were freed with it.
    FSrc = FSink = nullptr;
    FW = FH = 0;
    FFmt = -1;
}

// Also true when there is no graph yet, so this one test tells when to call Build. A change of
// filters, time base or pixel aspect does not show here.
bool TFilterGraph::Differs(const AVFrame *F) const
{
    return !FGraph || F->width != FW || F->height != FH || F->format != FFmt;
}

// First only supplies the size and the format; it still has to be pushed. On failure the graph is
// reset, so Differs stays true.
QString TFilterGraph::Build(const AVFrame *First, AVRational TimeBase, AVRational SAR, const QString &Filters,
                            int Threads)
{
    Reset();
    FGraph = avfilter_graph_alloc();
    if (!FGraph)
        return QStringLiteral("Out of memory");
    FGraph->nb_threads = Threads;
    // The buffer source needs valid ratios: an unknown pixel aspect becomes square, an unknown
    // time base microseconds.
    if (SAR.num <= 0 || SAR.den <= 0)
        SAR = AVRational{1, 1};
    if (TimeBase.num <= 0 || TimeBase.den <= 0)
        TimeBase = AVRational{1, AV_TIME_BASE};
    QByteArray Args = QStringLiteral("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                          .arg(First->width)
                          .arg(First->height)
                          .arg(First->format)
                          .arg(TimeBase.num)
                          .arg(TimeBase.den)
                          .arg(SAR.num)
                          .arg(SAR.den)
                          .toUtf8();
    int R = avfilter_graph_create_filter(&FSrc, avfilter_get_by_name("buffer"), "in", Args.constData(),
                                         nullptr, FGraph);
    if (R >= 0)
        R = avfilter_graph_create_filter(&FSink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                         FGraph);
    if (R >= 0) {
        // Limits the sink to BGRA, so that configuring the graph adds the conversion where the
        // chain ends in another format.
        const AVPixelFormat Fmts[] = {AV_PIX_FMT_BGRA, AV_PIX_FMT_NONE};
        R = av_opt_set_int_list(FSink, "pix_fmts", Fmts, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
    }
    if (R >= 0) {
        AVFilterInOut *Outputs = avfilter_inout_alloc();
        AVFilterInOut *Inputs = avfilter_inout_alloc();
        if (Outputs && Inputs) {
            // Named from the chain's point of view: the source's open output feeds the chain's
            // input "in", and the chain's "out" ends in the sink.
            Outputs->name = av_strdup("in");
            Outputs->filter_ctx = FSrc;
            Inputs->name = av_strdup("out");
            Inputs->filter_ctx = FSink;
            const QString Chain = WithoutNeutralFilters(Filters);
            // "null" passes frames through unchanged; the parser needs at least one filter.
            QByteArray Text = Chain.trimmed().isEmpty() ? QByteArray("null") : Chain.toUtf8();
            R = avfilter_graph_parse_ptr(FGraph, Text.constData(), &Inputs, &Outputs, nullptr);
        } else {
            R = AVERROR(ENOMEM);
        }
        // Parsing takes what it links out of these lists, so whatever is left is freed on success
        // and failure alike.
        avfilter_inout_free(&Inputs);
        avfilter_inout_free(&Outputs);
    }
    if (R >= 0)
        R = avfilter_graph_config(FGraph, nullptr);
    if (R < 0) {
        Reset();
        return QStringLiteral("Video filters \"%1\": %2").arg(Filters, ErrorText(R));
    }
    FW = First->width;
    FH = First->height;
    FFmt = First->format;
    return QString();
}

int TFilterGraph::Push(AVFrame *F)
{
    // With this flag F stays the caller's; without it the graph would take over its reference and
    // blank F.
    return FSrc ? av_buffersrc_add_frame_flags(FSrc, F, AV_BUFFERSRC_FLAG_KEEP_REF) : AVERROR(EINVAL);
}

int TFilterGraph::Pull(AVFrame *Out)
{
    return FSink ? av_buffersink_get_frame(FSink, Out) : AVERROR(EINVAL);
}

// Filters may change the time base, so times of pulled frames count in this one and not in the one
// given to Build.
AVRational TFilterGraph::OutTimeBase() const
{
    return FSink ? av_buffersink_get_time_base(FSink) : AVRational{1, AV_TIME_BASE};
}

// ---- TScaler

TScaler::~TScaler()
{
    sws_freeContext(FCtx);
}

bool TScaler::Convert(const AVFrame *F, uint8_t *Dst, int DstStride)
{
    // Returns the same scaler while size and format stay the same, else frees it and makes
    // another.
    FCtx = sws_getCachedContext(FCtx, F->width, F->height, AVPixelFormat(F->format), F->width, F->height,
                                AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!FCtx)
        return false;
    return ScaleIntoPicture(FCtx, F, Dst, DstStride, F->width, F->height, 4, FWide);
}

// Writes straight into Dst when its rows have room for whole blocks of 16 pixels, else goes
// through Wide. At 850 pixels of 4 bytes a padded row is 3456 bytes, so a stride of 3400 takes the
// detour.
bool ScaleIntoPicture(SwsContext *Ctx, const AVFrame *F, uint8_t *Dst, int DstStride, int W, int H,
                      int BytesPerPixel, std::vector<uint8_t> &Wide)
{
    const int Padded = ((W + 15) & ~15) * BytesPerPixel;
    uint8_t *Target = Dst;
    int Stride = DstStride;
    if (DstStride < Padded) {
        Wide.resize(size_t(Padded) * size_t(H));
        Target = Wide.data();
        Stride = Padded;
    }
    uint8_t *Planes[4] = {Target, nullptr, nullptr, nullptr};
    int Strides[4] = {Stride, 0, 0, 0};
    if (sws_scale(Ctx, F->data, F->linesize, 0, F->height, Planes, Strides) <= 0)
        return false;
    if (Target != Dst)
        for (int Y = 0; Y < H; ++Y)
            memcpy(Dst + size_t(Y) * size_t(DstStride), Target + size_t(Y) * size_t(Stride),
                   size_t(W) * size_t(BytesPerPixel));
    return true;
}

// ---- TResampler

TResampler::~TResampler()
{
    Reset();
}

// Samples still delayed inside the resampler are lost here; Convert with a null frame gets them
// out first.
void TResampler::Reset()
{
    swr_free(&FCtx);
    av_channel_layout_uninit(&FInLayout);
    FInRate = FOutRate = FOutChannels = 0;
    FInFmt = FOutFmt = -1;
}

bool TResampler::Setup(const AVFrame *F, int OutRate, int OutChannels, AVSampleFormat OutFmt)
{
    // Keeping the context while nothing changes also keeps its delayed samples, so sound runs on
    // without a gap from frame to frame.
    if (FCtx && F->sample_rate == FInRate && F->format == FInFmt &&
        av_channel_layout_compare(&F->ch_layout, &FInLayout) == 0 && OutRate == FOutRate &&
        OutChannels == FOutChannels && OutFmt == FOutFmt)
        return true;
    Reset();
    AVChannelLayout OutLayout{};
    av_channel_layout_default(&OutLayout, OutChannels);
    AVChannelLayout InLayout{};
    // A layout that is not stated or not valid is replaced by the usual one for its number of
    // channels.
    if (F->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&F->ch_layout) == 0)
        av_channel_layout_default(&InLayout, F->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&InLayout, &F->ch_layout);
    int R = swr_alloc_set_opts2(&FCtx, &OutLayout, OutFmt, OutRate, &InLayout, AVSampleFormat(F->format),
                                F->sample_rate, 0, nullptr);
    // Mono made stereo keeps its level on each side; the default mix takes it as a centre, 3 dB down.
    if (R >= 0 && InLayout.nb_channels == 1 && OutChannels == 2) {
        // One input channel goes to both outputs at full level; the matrix must be set before
        // swr_init.
        const double Both[2] = {1.0, 1.0};
        R = swr_set_matrix(FCtx, Both, 1);
    }
    if (R >= 0)
        R = swr_init(FCtx);
    av_channel_layout_uninit(&OutLayout);
    if (R < 0) {
        av_channel_layout_uninit(&InLayout);
        swr_free(&FCtx);
        return false;
    }
    // Remembers the frame's own layout, not the one put in its place, so that the next frame like
    // it compares equal.
    av_channel_layout_copy(&FInLayout, &F->ch_layout);
    av_channel_layout_uninit(&InLayout);
    FInRate = F->sample_rate;
    FInFmt = F->format;
    FOutRate = OutRate;
    FOutChannels = OutChannels;
    FOutFmt = OutFmt;
    return true;
}

// Appends to Out and returns the samples per channel added. A null F drains what the resampler
// holds. OutFmt must be an interleaved format, as only one output plane is passed.
int TResampler::Convert(const AVFrame *F, int OutRate, int OutChannels, AVSampleFormat OutFmt,
                        std::vector<uint8_t> &Out)
{
    if (F && !Setup(F, OutRate, OutChannels, OutFmt))
        return AVERROR(EINVAL);
    if (!FCtx)
        return 0;
    int InSamples = F ? F->nb_samples : 0;
    // An upper bound that counts the delayed samples too. Out grows by it and is then cut to what
    // came: for 16-bit stereo, 1100 allowed and 1024 made leave 4096 bytes.
    int Max = swr_get_out_samples(FCtx, InSamples);
    if (Max < 0)
        return Max;
    if (Max == 0)
        return 0;
    int BytesPerFrame = av_get_bytes_per_sample(OutFmt) * OutChannels;
    size_t Old = Out.size();
    Out.resize(Old + size_t(Max) * size_t(BytesPerFrame));
    uint8_t *Dst = Out.data() + Old;
    int N =
        swr_convert(FCtx, &Dst, Max, F ? const_cast<const uint8_t **>(F->extended_data) : nullptr, InSamples);
    if (N < 0) {
        // Takes the room back, so that after an error Out holds just what it held before.
        Out.resize(Old);
        return N;
    }
    Out.resize(Old + size_t(N) * size_t(BytesPerFrame));
    return N;
}

} // namespace ffcore

bool FFEncoderExists(const QString &Name)
{
    return !Name.isEmpty() && avcodec_find_encoder_by_name(Name.toUtf8().constData()) != nullptr;
}

bool FFDecoderExists(const QString &Name)
{
    return !Name.isEmpty() && avcodec_find_decoder_by_name(Name.toUtf8().constData()) != nullptr;
}

// Goes by the name alone; the file need not exist.
bool FFOutputFormatExists(const QString &FileName)
{
    return !FileName.isEmpty() && av_guess_format(nullptr, FileName.toUtf8().constData(), nullptr) != nullptr;
}

// Fits when the name has one of the format's extensions, or when the format guessed from the name
// has the same MIME type. An unknown format or an empty name does not fit.
bool FFOutputFormatFitsFile(const QString &Format, const QString &FileName)
{
    const QByteArray name = FileName.toUtf8();
    const AVOutputFormat *forced = av_guess_format(Format.toUtf8().constData(), nullptr, nullptr);
    if (forced == nullptr || FileName.isEmpty())
        return false;
    if (forced->extensions != nullptr && av_match_ext(name.constData(), forced->extensions) > 0)
        return true;
    const AVOutputFormat *named = av_guess_format(nullptr, name.constData(), nullptr);
    return named != nullptr && forced->mime_type != nullptr && named->mime_type != nullptr &&
           std::strcmp(forced->mime_type, named->mime_type) == 0;
}

void RegisterFFSourceOpener(const QString &Prefix, TFFSourceOpener Opener)
{
    std::lock_guard<std::mutex> L(ffcore::OpenersLock);
    auto &List = ffcore::Openers;
    // Takes out an entry for the same prefix in whatever case, so registering again replaces it
    // and an empty Opener just removes it. The new entry goes last, behind older prefixes that fit
    // the same name.
    List.erase(
        std::remove_if(List.begin(), List.end(),
                       [&](const auto &E) { return E.first.compare(Prefix, Qt::CaseInsensitive) == 0; }),
        List.end());
    if (Opener && !Prefix.isEmpty())
        List.emplace_back(Prefix, std::move(Opener));
}
