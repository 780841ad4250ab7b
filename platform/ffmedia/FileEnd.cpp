#include "platform/ffmedia/FileEnd.h"

#include "platform/ffmedia/FFCore.h"
#include "platform/ffmedia/FFDecoder.h"

#include <algorithm>

using namespace ffcore;

int64_t ReadFileEndUs(const TFFDecoder &Decoder)
{
    const AVFormatContext *Ctx = Decoder.FileHandle();
    if (!Ctx)
        return -1;
    const int64_t Guess = Ctx->duration == AV_NOPTS_VALUE ? -1 : Ctx->duration;
    if (Ctx->duration_estimation_method != AVFMT_DURATION_FROM_PTS)
        return Guess;
    // A reader of its own, so that the decoder's place and held packets stay as they are.
    TDemuxer Tail;
    if (!Tail.Open(Decoder.FileName(), Decoder.ForceFormat()).isEmpty())
        return Guess;
    AVFormatContext *T = Tail.Context();
    const int64_t Size = T->pb ? avio_size(T->pb) : -1;
    // The last seconds at the file's rate, and a few megabytes at least.
    const int64_t Span = std::max<int64_t>(int64_t(4) << 20, T->bit_rate > 0 ? T->bit_rate / 8 * 4 : 0);
    if (Size <= 0 || !Tail.Seek(-1, std::max<int64_t>(0, Size - Span), AVSEEK_FLAG_BYTE))
        return Guess;
    int64_t End = Guess;
    TPacketPtr Pkt = NewPacket();
    // The parsers split the packets into the streams' own blocks, each with its time and length.
    while (av_read_frame(T, Pkt.get()) >= 0) {
        const AVStream *St = T->streams[Pkt->stream_index];
        const AVMediaType Type = St->codecpar->codec_type;
        if (Pkt->pts != AV_NOPTS_VALUE && (Type == AVMEDIA_TYPE_VIDEO || Type == AVMEDIA_TYPE_AUDIO)) {
            const int64_t E =
                av_rescale_q(Pkt->pts + std::max<int64_t>(Pkt->duration, 0), St->time_base, AV_TIME_BASE_Q) -
                Tail.StartOffset();
            // A time far past the guess is a jump in the times, not sound or pictures.
            if (E > End && (Guess < 0 || E - Guess < int64_t(10) * AV_TIME_BASE))
                End = E;
        }
        av_packet_unref(Pkt.get());
    }
    return End;
}
