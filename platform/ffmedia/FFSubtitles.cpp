// A subtitle stream taken out of a file into a text subtitle file, as the clip player's subtitle
// filter reads it. Text subtitles only: pictures cannot become text.
#include "platform/ffmedia/FFEncodeCore.h"
#include "platform/ffmedia/FFTypes.h"

#include <cstring>

namespace ffenc
{

namespace
{

// The decoder's result, freed on every road.
struct TSubtitle {
    AVSubtitle S{};
    // Set only after a decode call that reported a subtitle. While it is false the destructor
    // leaves S alone.
    bool Got = false;
    ~TSubtitle()
    {
        if (Got)
            avsubtitle_free(&S);
    }
};

} // namespace

// Decodes one subtitle stream packet by packet and encodes each result again into Out. Returns an
// empty string on success, else the message of the first step that failed. A negative Index takes
// the first subtitle stream, and an empty Codec means "ass". When Continue answers false the loop
// ends without an error, so the trailer is still written and the lines done so far stay in Out.
QString WriteSubtitleStream(const QString &In, const QString &InFormat, int Index, const QString &Codec,
                            const QString &Out, const QString &OutFormat,
                            const std::function<bool()> &Continue)
{
    ffcore::TDemuxer Demux;
    QString E = Demux.Open(In, InFormat);
    if (!E.isEmpty())
        return E;
    AVFormatContext *Ctx = Demux.Context();
    AVStream *St = nullptr;
    // N counts subtitle streams only, because the type test comes first and short-circuits. With
    // streams video, audio, subtitle, subtitle, an Index of 1 passes K = 2 (N is 0) and takes K =
    // 3.
    for (unsigned K = 0, N = 0; K < Ctx->nb_streams && !St; ++K)
        if (Ctx->streams[K]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE &&
            (Index < 0 || int(N++) == Index))
            St = Ctx->streams[K];
    if (!St)
        return QStringLiteral("%1: no subtitle stream %2").arg(In).arg(std::max(Index, 0));
    const AVCodecDescriptor *Desc = avcodec_descriptor_get(St->codecpar->codec_id);
    if (!Desc || !(Desc->props & AV_CODEC_PROP_TEXT_SUB))
        return QStringLiteral("%1: subtitle stream %2 is made of pictures, not text")
            .arg(In)
            .arg(std::max(Index, 0));
    ffcore::TCodecDecoder Dec;
    E = Dec.Open(St, 1);
    if (!E.isEmpty())
        return QStringLiteral("%1: %2").arg(In, E);

    const QByteArray EncName = Codec.isEmpty() ? QByteArray("ass") : Codec.toUtf8();
    // The lookup by name finds encoders of every media type, so the type is checked too: "libx264"
    // would be refused here.
    const AVCodec *EncCodec = avcodec_find_encoder_by_name(EncName.constData());
    if (!EncCodec || EncCodec->type != AVMEDIA_TYPE_SUBTITLE)
        return QStringLiteral("No subtitle encoder %1").arg(QString::fromUtf8(EncName));
    TCodecEncoder Enc;
    if (!Enc.Create(EncCodec))
        return QStringLiteral("Out of memory");
    AVCodecContext *EC = Enc.Context();
    EC->time_base = AV_TIME_BASE_Q;
    const AVCodecContext *DC = Dec.Context();
    // The header carries the script's styles and must be in place before the encoder opens. The
    // context frees it together with itself, so it needs a copy of its own from libav's allocator.
    // The extra zeroed byte ends the text for code that reads it as a C string.
    if (DC->subtitle_header && DC->subtitle_header_size > 0) {
        EC->subtitle_header = static_cast<uint8_t *>(av_mallocz(size_t(DC->subtitle_header_size) + 1));
        if (!EC->subtitle_header)
            return QStringLiteral("Out of memory");
        memcpy(EC->subtitle_header, DC->subtitle_header, size_t(DC->subtitle_header_size));
        EC->subtitle_header_size = DC->subtitle_header_size;
    }
    E = Enc.Open({}, QStringLiteral("subtitle"));
    if (!E.isEmpty())
        return E;

    TMuxer Mux;
    E = Mux.Create(Out, OutFormat);
    if (!E.isEmpty())
        return E;
    AVStream *OutSt = Mux.NewStream(Enc);
    if (!OutSt)
        return QStringLiteral("Out of memory");
    E = Mux.OpenFile();
    if (E.isEmpty())
        E = Mux.WriteHeader({});
    if (!E.isEmpty())
        return E;

    // One buffer of 1 MiB serves every line. A subtitle that does not fit makes the encoder fail,
    // which ends the whole run.
    std::vector<uint8_t> Buffer(size_t(1) << 20);
    ffcore::TPacketPtr P = ffcore::NewPacket();
    while (E.isEmpty() && Continue()) {
        // The continue paths below leave the last packet's data in P, so it is released before
        // each read.
        av_packet_unref(P.get());
        const int R = Demux.ReadPacket(St->index, {}, P.get());
        if (R == AVERROR_EOF)
            break;
        if (R < 0)
            return QStringLiteral("%1: %2").arg(In, ffcore::ErrorText(R));
        TSubtitle Sub;
        int Got = 0;
        if (avcodec_decode_subtitle2(Dec.Context(), &Sub.S, &Got, P.get()) < 0)
            continue; // a damaged line is left out
        Sub.Got = Got != 0;
        if (!Sub.Got || Sub.S.num_rects == 0)
            continue;
        // The decoder's own time is already in microseconds; the packet's is in stream units, so
        // 1500 at 1/1000 becomes 1,500,000.
        int64_t Pts =
            Sub.S.pts != AV_NOPTS_VALUE ? Sub.S.pts : av_rescale_q(P->pts, St->time_base, AV_TIME_BASE_Q);
        if (Pts == AV_NOPTS_VALUE)
            continue;
        // The encoder wants the display times relative to the packet's own.
        Pts += av_rescale_q(Sub.S.start_display_time, AVRational{1, 1000}, AV_TIME_BASE_Q);
        // With Pts 10,000,000 and display times 500 to 2500 ms, the line moves to 10,500,000 and
        // ends at 2000, which is also the duration written below. The end must be reduced before
        // the start is cleared.
        Sub.S.end_display_time -= Sub.S.start_display_time;
        Sub.S.start_display_time = 0;
        const int Size = avcodec_encode_subtitle(EC, Buffer.data(), int(Buffer.size()), &Sub.S);
        if (Size < 0)
            return QStringLiteral("Subtitle encoding error: %1").arg(ffcore::ErrorText(Size));
        if (Size == 0)
            continue;
        ffcore::TPacketPtr O = ffcore::NewPacket();
        if (av_new_packet(O.get(), Size) < 0)
            return QStringLiteral("Out of memory");
        memcpy(O->data, Buffer.data(), size_t(Size));
        // Subtitles are not reordered, so decoding and presentation time are the same.
        O->pts = O->dts = av_rescale_q(Pts, AV_TIME_BASE_Q, OutSt->time_base);
        O->duration = av_rescale_q(Sub.S.end_display_time, AVRational{1, 1000}, OutSt->time_base);
        O->stream_index = OutSt->index;
        E = Mux.Write(O.get());
    }
    if (!E.isEmpty())
        return E;
    E = Mux.WriteTrailer();
    if (E.isEmpty())
        E = Mux.Close();
    return E;
}

} // namespace ffenc
