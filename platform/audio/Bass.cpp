#include "platform/audio/Bass.h"

#include "platform/ffmedia/FFDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace
{

struct TStream {
    std::mutex Lock;
    TFFDecoder Decoder;
    QString FileName;
    DWORD Flags = 0;
    int32_t Rate = 0;
    int32_t Channels = 0;
    int32_t SampleBytes = 2;
    QWORD Length = 0;
    QWORD Position = 0;
    float Volume = 1.0f;

    int32_t FrameBytes() const { return SampleBytes * Channels; }
};

// The handle space of the open streams.
struct TStreams {
    std::mutex Lock;
    std::map<DWORD, std::shared_ptr<TStream>> Map;
    DWORD Next = 1;
};

TStreams &Streams()
{
    static TStreams S;
    return S;
}

thread_local int LastError = BASS_OK;

template <typename T> T Fail(int Code, T Value)
{
    LastError = Code;
    return Value;
}

std::shared_ptr<TStream> Find(DWORD Handle)
{
    TStreams &S = Streams();
    std::lock_guard<std::mutex> L(S.Lock);
    auto It = S.Map.find(Handle);
    return It == S.Map.end() ? nullptr : It->second;
}

constexpr int32_t SampleFmtS16 = 1;
constexpr int32_t SampleFmtFlt = 3;

} // namespace

HSTREAM BASS_StreamCreateFile(bool Mem, const QString &File, QWORD, QWORD, DWORD Flags)
{
    if (Mem || !(Flags & BASS_STREAM_DECODE))
        return Fail(BASS_ERROR_NOTAVAIL, HSTREAM(0));
    auto St = std::make_shared<TStream>();
    TAudioStreamInfo Info;
    if (!St->Decoder.LoadFile(File) || !St->Decoder.GetFirstAudioStreamInfo(Info) || Info.Channels <= 0 ||
        Info.SampleRate <= 0)
        return Fail(BASS_ERROR_FILEOPEN, HSTREAM(0));
    St->FileName = File;
    St->Flags = Flags;
    St->Rate = Info.SampleRate;
    St->Channels = Info.Channels;
    St->SampleBytes = (Flags & BASS_SAMPLE_FLOAT) ? 4 : 2;
    St->Decoder.DesireAudioChannels = Info.Channels;
    St->Decoder.DesireAudioSampleRate = Info.SampleRate;
    St->Decoder.DesireAudioSampleFormat = (Flags & BASS_SAMPLE_FLOAT) ? SampleFmtFlt : SampleFmtS16;
    int64_t Us = Info.DurationScaled > 0 ? Info.DurationScaled : St->Decoder.GetFileStreamInfo().Duration;
    if (Us > 0)
        St->Length = QWORD(std::llround(double(Us) * St->Rate / 1e6)) * QWORD(St->FrameBytes());
    TStreams &S = Streams();
    std::lock_guard<std::mutex> L(S.Lock);
    const DWORD H = S.Next++;
    S.Map[H] = std::move(St);
    LastError = BASS_OK;
    return H;
}

bool BASS_StreamFree(HSTREAM Handle)
{
    std::shared_ptr<TStream> Gone;
    {
        TStreams &S = Streams();
        std::lock_guard<std::mutex> L(S.Lock);
        auto It = S.Map.find(Handle);
        if (It == S.Map.end())
            return Fail(BASS_ERROR_HANDLE, false);
        Gone = std::move(It->second);
        S.Map.erase(It);
    }
    // A reader on another thread finishes its call before the decoder goes.
    std::lock_guard<std::mutex> L(Gone->Lock);
    LastError = BASS_OK;
    return true;
}

DWORD BASS_ChannelGetData(DWORD Handle, void *Buffer, DWORD Length)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, DWORD(-1));
    if (!Buffer)
        return Fail(BASS_ERROR_ILLPARAM, DWORD(-1));
    std::lock_guard<std::mutex> L(St->Lock);
    const int32_t Frame = St->FrameBytes();
    const int32_t Want = int32_t(std::min<DWORD>(Length, 0x7FFFFFFF)) / Frame * Frame;
    auto *Out = static_cast<uint8_t *>(Buffer);
    int32_t Got = 0;
    while (Got < Want) {
        const int32_t R = St->Decoder.ReadAudio(Out + Got, Want - Got);
        if (R <= 0)
            break;
        Got += R;
    }
    if (Got == 0 && Want > 0)
        return Fail(BASS_ERROR_ENDED, DWORD(-1));
    if (St->Volume != 1.0f) {
        if (St->SampleBytes == 4) {
            auto *F = reinterpret_cast<float *>(Out);
            for (int32_t i = 0; i < Got / 4; ++i)
                F[i] *= St->Volume;
        } else {
            auto *S16 = reinterpret_cast<int16_t *>(Out);
            for (int32_t i = 0; i < Got / 2; ++i)
                S16[i] = int16_t(std::clamp(std::nearbyint(S16[i] * St->Volume), -32768.0f, 32767.0f));
        }
    }
    St->Position += QWORD(Got);
    LastError = BASS_OK;
    return DWORD(Got);
}

QWORD BASS_ChannelGetLength(DWORD Handle, DWORD Mode)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, QWORD(-1));
    if (Mode != BASS_POS_BYTE)
        return Fail(BASS_ERROR_NOTAVAIL, QWORD(-1));
    LastError = BASS_OK;
    return St->Length;
}

QWORD BASS_ChannelGetPosition(DWORD Handle, DWORD Mode)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, QWORD(-1));
    if (Mode != BASS_POS_BYTE)
        return Fail(BASS_ERROR_NOTAVAIL, QWORD(-1));
    std::lock_guard<std::mutex> L(St->Lock);
    LastError = BASS_OK;
    return St->Position;
}

bool BASS_ChannelSetPosition(DWORD Handle, QWORD Pos, DWORD Mode)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    if (Mode != BASS_POS_BYTE)
        return Fail(BASS_ERROR_NOTAVAIL, false);
    std::lock_guard<std::mutex> L(St->Lock);
    if (St->Length > 0 && Pos > St->Length)
        return Fail(BASS_ERROR_POSITION, false);
    Pos -= Pos % QWORD(St->FrameBytes());
    const int64_t Us = int64_t(double(Pos / QWORD(St->FrameBytes())) * 1e6 / St->Rate);
    if (!St->Decoder.Seek(Us, {sfAny}))
        return Fail(BASS_ERROR_POSITION, false);
    St->Position = Pos;
    LastError = BASS_OK;
    return true;
}

double BASS_ChannelBytes2Seconds(DWORD Handle, QWORD Pos)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, -1.0);
    LastError = BASS_OK;
    return double(Pos) / St->FrameBytes() / St->Rate;
}

QWORD BASS_ChannelSeconds2Bytes(DWORD Handle, double Pos)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, QWORD(-1));
    LastError = BASS_OK;
    return QWORD(std::max(0.0, std::floor(Pos * St->Rate))) * QWORD(St->FrameBytes());
}

bool BASS_ChannelGetInfo(DWORD Handle, BASS_CHANNELINFO *Info)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    if (!Info)
        return Fail(BASS_ERROR_ILLPARAM, false);
    *Info = BASS_CHANNELINFO{};
    Info->freq = DWORD(St->Rate);
    Info->chans = DWORD(St->Channels);
    Info->flags = St->Flags & (BASS_SAMPLE_FLOAT | BASS_STREAM_DECODE);
    Info->origres = DWORD(St->SampleBytes * 8);
    Info->filename = St->FileName;
    LastError = BASS_OK;
    return true;
}

bool BASS_ChannelSetAttribute(DWORD Handle, DWORD Attrib, float Value)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    if (Attrib != BASS_ATTRIB_VOL)
        return Fail(BASS_ERROR_ILLPARAM, false);
    std::lock_guard<std::mutex> L(St->Lock);
    St->Volume = std::max(0.0f, Value);
    LastError = BASS_OK;
    return true;
}

bool BASS_ChannelGetAttribute(DWORD Handle, DWORD Attrib, float *Value)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    if (Attrib != BASS_ATTRIB_VOL || !Value)
        return Fail(BASS_ERROR_ILLPARAM, false);
    std::lock_guard<std::mutex> L(St->Lock);
    *Value = St->Volume;
    LastError = BASS_OK;
    return true;
}

int BASS_ErrorGetCode()
{
    return LastError;
}
