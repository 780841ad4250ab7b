#include "platform/capture/MicMonitor.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <mutex>
#include <vector>

// The open device with its decoder and converter; lives on the monitor's thread once opened.
struct TMicMonitor::TReader {
    AVFormatContext *Format = nullptr;
    AVCodecContext *Codec = nullptr;
    SwrContext *Swr = nullptr;
    int Stream = -1;
    int32_t Rate = 44100;
    int32_t Channels = 1;
    std::atomic<bool> *Stop = nullptr;

    ~TReader()
    {
        swr_free(&Swr);
        avcodec_free_context(&Codec);
        avformat_close_input(&Format);
    }

    bool Open(const TCaptureDevice &Device)
    {
        const AVInputFormat *F = av_find_input_format(Device.Format.toUtf8().constData());
        if (!F)
            return false;
        Format = avformat_alloc_context();
        if (!Format)
            return false;
        // A device read blocks; the stop flag ends it.
        Format->interrupt_callback.callback = [](void *Flag) -> int {
            return static_cast<std::atomic<bool> *>(Flag)->load() ? 1 : 0;
        };
        Format->interrupt_callback.opaque = Stop;
        AVDictionary *Options = nullptr;
        if (Device.Format == QLatin1String("pulse") || Device.Format == QLatin1String("alsa")) {
            av_dict_set_int(&Options, "sample_rate", Rate, 0);
            av_dict_set_int(&Options, "channels", Channels, 0);
        }
        const int R = avformat_open_input(&Format, Device.Url.toUtf8().constData(), F, &Options);
        av_dict_free(&Options);
        if (R < 0)
            return false; // avformat_open_input freed the context
        if (avformat_find_stream_info(Format, nullptr) < 0)
            return false;
        Stream = av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (Stream < 0)
            return false;
        const AVCodecParameters *P = Format->streams[Stream]->codecpar;
        const AVCodec *C = avcodec_find_decoder(P->codec_id);
        if (!C)
            return false;
        Codec = avcodec_alloc_context3(C);
        return Codec && avcodec_parameters_to_context(Codec, P) >= 0 && avcodec_open2(Codec, C, nullptr) >= 0;
    }

    bool SetupConverter(const AVFrame *Frame)
    {
        if (Swr)
            return true;
        AVChannelLayout In{};
        if (Frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            av_channel_layout_check(&Frame->ch_layout) == 0)
            av_channel_layout_default(&In, std::max(1, Frame->ch_layout.nb_channels));
        else
            av_channel_layout_copy(&In, &Frame->ch_layout);
        AVChannelLayout Out{};
        av_channel_layout_default(&Out, Channels);
        int R = swr_alloc_set_opts2(&Swr, &Out, AV_SAMPLE_FMT_S16, Rate, &In, AVSampleFormat(Frame->format),
                                    Frame->sample_rate, 0, nullptr);
        if (R >= 0)
            R = swr_init(Swr);
        av_channel_layout_uninit(&In);
        av_channel_layout_uninit(&Out);
        if (R < 0)
            swr_free(&Swr);
        return Swr != nullptr;
    }
};

namespace
{

struct TPacketFree {
    void operator()(AVPacket *P) const { av_packet_free(&P); }
};
struct TFrameFree {
    void operator()(AVFrame *F) const { av_frame_free(&F); }
};

} // namespace

TMicMonitor::~TMicMonitor()
{
    Close();
}

bool TMicMonitor::Open(const TCaptureDevice &Device, int32_t Rate, int32_t Channels)
{
    Close();
    FStop = false;
    FEnded = false;
    auto Reader = std::make_unique<TReader>();
    Reader->Rate = Rate > 0 ? Rate : 44100;
    Reader->Channels = Channels == 2 ? 2 : 1;
    Reader->Stop = &FStop;
    static std::once_flag Registered;
    std::call_once(Registered, [] { avdevice_register_all(); });
    if (!av_find_input_format(Device.Format.toUtf8().constData()))
        return false;
    FThread = std::thread([this, R = std::move(Reader), Device] {
        const bool Opened = R->Open(Device);
        if (OnOpen)
            OnOpen(Opened);
        if (!Opened) {
            FEnded = true;
            return;
        }
        std::unique_ptr<AVPacket, TPacketFree> Packet(av_packet_alloc());
        std::unique_ptr<AVFrame, TFrameFree> Frame(av_frame_alloc());
        const int32_t Ch = R->Channels;
        std::vector<int16_t> Block(size_t(BlockFrames * Ch));
        int32_t Filled = 0;
        std::vector<int16_t> Converted;
        while (Packet && Frame && !FStop.load()) {
            if (av_read_frame(R->Format, Packet.get()) < 0)
                break;
            const bool Ours = Packet->stream_index == R->Stream;
            const int Sent = Ours ? avcodec_send_packet(R->Codec, Packet.get()) : -1;
            av_packet_unref(Packet.get());
            if (Sent < 0)
                continue;
            while (!FStop.load() && avcodec_receive_frame(R->Codec, Frame.get()) >= 0) {
                if (!R->SetupConverter(Frame.get())) {
                    av_frame_unref(Frame.get());
                    continue;
                }
                const int Room = swr_get_out_samples(R->Swr, Frame->nb_samples);
                Converted.resize(size_t(std::max(0, Room) * Ch));
                auto *Out = reinterpret_cast<uint8_t *>(Converted.data());
                const int Got = Room > 0 ? swr_convert(R->Swr, &Out, Room,
                                                       const_cast<const uint8_t **>(Frame->extended_data),
                                                       Frame->nb_samples)
                                         : 0;
                av_frame_unref(Frame.get());
                for (int I = 0; I < Got && !FStop.load();) {
                    const int Take = std::min(Got - I, BlockFrames - Filled);
                    std::copy_n(Converted.data() + size_t(I * Ch), size_t(Take * Ch),
                                Block.data() + size_t(Filled * Ch));
                    Filled += Take;
                    I += Take;
                    if (Filled == BlockFrames) {
                        Filled = 0;
                        if (OnBlock)
                            OnBlock(Block.data(), BlockFrames, Ch);
                    }
                }
            }
        }
        FEnded = true;
    });
    return true;
}

void TMicMonitor::Close()
{
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}
