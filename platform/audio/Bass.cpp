#include "platform/audio/Bass.h"

#include "platform/ffmedia/AlsaListProgram.h"
#include "platform/ffmedia/FFDecoder.h"

#include <SDL.h>
#include <soundtouch/SoundTouch.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace
{

constexpr int32_t MixRate = 44100;
constexpr int32_t MixChannels = 2;
constexpr size_t BlockFrames = 256;
// Frames mixed ahead of the one being heard: the latency of a start, a pause and a volume change.
constexpr uint64_t FillFrames = 1024;
constexpr size_t RingFrames = 4096;
constexpr int32_t ChunkFrames = 1024;
constexpr auto ThreadTick = std::chrono::milliseconds(2);
// With nothing playing the mixer and the event thread sleep until a channel plays; they look at
// the engine's state this often all the same.
constexpr auto QuietCheck = std::chrono::milliseconds(1000);
// A quiet spell this long closes the sound card; a shorter one only pauses it.
constexpr auto DeviceCloseDelay = std::chrono::milliseconds(2000);
// While quiet the no-sound device's clock hands the silence on this often, not every tick.
constexpr auto QuietClockTick = std::chrono::milliseconds(250);
// Silent blocks mixed in a row before the output goes quiet: the ring holds silence by then.
constexpr int32_t QuietAfterBlocks = int32_t(RingFrames / BlockFrames);

enum class TMixState { Stopped, Playing, Paused };

struct TSync {
    HSYNC Handle;
    DWORD Type;
    QWORD Param;
    SYNCPROC *Proc;
    void *User;
};

struct TDsp {
    HDSP Handle;
    DSPPROC *Proc;
    void *User;
    int Priority;
};

// Output frame Frame carries the source byte position Pos.
struct TMark {
    uint64_t Frame;
    QWORD Pos;
};

struct TStream {
    std::recursive_mutex Lock;
    TFFDecoder Decoder;
    QString FileName;
    DWORD Flags = 0;
    int32_t Rate = 0;
    int32_t Channels = 0;
    int32_t SampleBytes = 2;
    QWORD Length = 0;
    // Decode streams: bytes read. Playable streams: the position when no mixed sample marks it.
    QWORD Position = 0;
    float Volume = 1.0f;

    DWORD Self = 0;
    bool Playable = false;
    bool Wrapped = false; // a decode stream a tempo stream reads
    std::shared_ptr<TStream> Source;
    DWORD SourceHandle = 0;
    std::unique_ptr<soundtouch::SoundTouch> Tempo;
    float TempoPercent = 0;
    TMixState State = TMixState::Stopped;
    std::vector<TSync> Syncs;
    std::vector<TDsp> Dsps;

    // Mixer side.
    QWORD DecodePos = 0;
    SwrContext *Swr = nullptr;
    std::vector<uint8_t> Raw;
    std::vector<float> TempoIn;
    std::vector<float> TempoBuf;
    std::vector<float> Out; // converted frames waiting to be mixed
    size_t OutHead = 0;
    std::deque<std::pair<size_t, QWORD>> OutChunks; // frames left of a chunk, position at its end
    QWORD OutPos = 0;                               // source position of the next frame to mix
    std::deque<TMark> Marks;
    bool SourceEnded = false;
    bool Held = false;
    bool EventPending = false;
    uint32_t Generation = 0;

    ~TStream() { swr_free(&Swr); }
    int32_t FrameBytes() const { return SampleBytes * Channels; }
    TFFDecoder &Reader() { return Source ? Source->Decoder : Decoder; }
    size_t OutFrames() const { return (Out.size() - OutHead) / MixChannels; }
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

DWORD AddStream(std::shared_ptr<TStream> St)
{
    TStreams &S = Streams();
    std::lock_guard<std::mutex> L(S.Lock);
    const DWORD H = S.Next++;
    St->Self = H;
    S.Map[H] = std::move(St);
    return H;
}

std::atomic<DWORD> NextSubHandle{1};

constexpr int32_t SampleFmtS16 = 1;
constexpr int32_t SampleFmtFlt = 3;

// A sync or stream end reached by the mix, due when output frame Frame is heard.
struct TPending {
    uint64_t Frame;
    uint64_t Seq;
    DWORD Handle;
    uint32_t Generation;
    bool End;
    QWORD Pos;
};

// The process-wide output: its device, the ring between the mixer and the device, and the threads.
struct TEngine {
    std::mutex Lock; // holds and opening or closing
    int Holds = 0;
    SDL_AudioDeviceID Dev = 0;
    // Guards Dev and DevName against the mixer, which closes the device while nothing plays (a
    // paused device keeps its thread running) and opens it again when a channel starts.
    std::mutex DevLock;
    // The device opened: a sound card's name, empty for the default one; unset for the no-sound one.
    std::optional<QByteArray> DevName;
    bool SdlInit = false;
    // The mixer sleeps until a channel starts (changed under WakeLock).
    std::atomic<bool> Quiet{false};
    std::thread Mixer, Events, Clock;
    std::atomic<bool> Stop{false};
    std::mutex WakeLock;
    std::condition_variable Wake;
    // Counts the channels started (changed under WakeLock): a quiet mixer goes on when it changes.
    std::atomic<uint64_t> Starts{0};
    // Keepers alive: a quiet spell only pauses the sound card then, as opening it again takes a while.
    std::atomic<int> KeepOpen{0};
    std::atomic<uint64_t> DeviceOpens{0};
    std::atomic<uint64_t> LongQuietSpells{0};

    std::vector<float> Ring = std::vector<float>(RingFrames * MixChannels);
    std::atomic<uint64_t> Written{0};
    std::atomic<uint64_t> Read{0}; // frames heard

    std::mutex EventLock;
    std::vector<TPending> Pending;
    uint64_t Seq = 0;

    // The stream whose sync procedures run now, so that freeing it waits for them.
    std::mutex FireLock;
    std::condition_variable FireDone;
    DWORD Firing = 0;
    std::thread::id EventThreadId;

    std::mutex SinkLock;
    TBassOutputSink Sink;
    std::atomic<int> Threads{0};

    TEngine() = default;
    TEngine(const TEngine &) = delete;
    TEngine &operator=(const TEngine &) = delete;
    // A program that ends without freeing the output still stops and joins its threads: the wake
    // condition they wait on goes with the engine.
    ~TEngine();
};

TEngine &Engine()
{
    static TEngine E;
    return E;
}

bool Running()
{
    return Engine().Holds > 0;
}

// Copies up to Count frames from the ring into Dst; the rest of Dst is silence.
void ConsumeRing(TEngine &E, float *Dst, size_t Count)
{
    const uint64_t R = E.Read.load(std::memory_order_relaxed);
    const uint64_t Avail = E.Written.load(std::memory_order_acquire) - R;
    const size_t N = size_t(std::min<uint64_t>(Avail, Count));
    for (size_t Done = 0; Done < N;) {
        const size_t At = size_t((R + Done) % RingFrames);
        const size_t Run = std::min(N - Done, RingFrames - At);
        std::memcpy(Dst + Done * MixChannels, E.Ring.data() + At * MixChannels,
                    Run * MixChannels * sizeof(float));
        Done += Run;
    }
    std::fill(Dst + N * MixChannels, Dst + Count * MixChannels, 0.0f);
    E.Read.store(R + N, std::memory_order_release);
    E.Wake.notify_all();
}

void SDLCALL DeviceCallback(void *User, Uint8 *Stream, int Len)
{
    ConsumeRing(*static_cast<TEngine *>(User), reinterpret_cast<float *>(Stream),
                size_t(Len) / (MixChannels * sizeof(float)));
}

// ---- the mixer thread

bool MakeSwr(TStream &S)
{
    if (S.Swr)
        return true;
    AVChannelLayout In{}, Out{};
    av_channel_layout_default(&In, S.Channels);
    av_channel_layout_default(&Out, MixChannels);
    const AVSampleFormat Fmt = S.SampleBytes == 4 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    int R = swr_alloc_set_opts2(&S.Swr, &Out, AV_SAMPLE_FMT_FLT, MixRate, &In, Fmt, S.Rate, 0, nullptr);
    // A mono stream plays at its level on both sides; the default mix takes it as a centre, 3 dB down.
    if (R >= 0 && S.Channels == 1 && MixChannels == 2) {
        const double Both[2] = {1.0, 1.0};
        R = swr_set_matrix(S.Swr, Both, 1);
    }
    av_channel_layout_uninit(&In);
    av_channel_layout_uninit(&Out);
    if (R < 0 || swr_init(S.Swr) < 0) {
        swr_free(&S.Swr);
        return false;
    }
    return true;
}

// Converts Frames of the channel's samples (null: drains the converter) onto the end of Out.
size_t Convert(TStream &S, const uint8_t *Data, int Frames)
{
    if (!MakeSwr(S))
        return 0;
    const int Room = swr_get_out_samples(S.Swr, Frames);
    if (Room <= 0)
        return 0;
    if (S.OutHead > 0 && S.OutHead * 2 >= S.Out.size()) {
        S.Out.erase(S.Out.begin(), S.Out.begin() + std::ptrdiff_t(S.OutHead));
        S.OutHead = 0;
    }
    const size_t Old = S.Out.size();
    S.Out.resize(Old + size_t(Room) * MixChannels);
    auto *Dst = reinterpret_cast<uint8_t *>(S.Out.data() + Old);
    const int Got = swr_convert(S.Swr, &Dst, Room, Data ? &Data : nullptr, Data ? Frames : 0);
    S.Out.resize(Old + size_t(std::max(Got, 0)) * MixChannels);
    return size_t(std::max(Got, 0));
}

// Decodes until Want frames wait to be mixed, the source ends or a position sync is reached.
void Produce(TStream &S, size_t Want)
{
    const int32_t FB = S.FrameBytes();
    while (S.OutFrames() < Want && !S.SourceEnded && !S.Held) {
        QWORD Limit = ~QWORD(0);
        for (const TSync &Y : S.Syncs) {
            const QWORD At = Y.Param - Y.Param % QWORD(FB);
            if (Y.Type == BASS_SYNC_POS && At > S.DecodePos)
                Limit = std::min(Limit, At);
        }
        QWORD Bytes = QWORD(ChunkFrames) * QWORD(FB);
        if (Limit != ~QWORD(0))
            Bytes = std::min(Bytes, Limit - S.DecodePos);
        S.Raw.resize(size_t(Bytes));
        int32_t Got = 0;
        bool End = false;
        while (Got < int32_t(Bytes)) {
            const int32_t R = S.Reader().ReadAudio(S.Raw.data() + Got, int32_t(Bytes) - Got);
            if (R <= 0) {
                End = true;
                break;
            }
            Got += R;
        }
        Got -= Got % FB;
        S.DecodePos += QWORD(Got);
        const bool AtLimit = !End && Limit != ~QWORD(0) && S.DecodePos >= Limit;
        const uint8_t *Data = S.Raw.data();
        int Frames = Got / FB;
        QWORD EndPos = S.DecodePos;
        if (S.Tempo) {
            std::vector<float> &In = S.TempoIn;
            const float *F = reinterpret_cast<const float *>(Data);
            if (S.SampleBytes == 2) {
                In.resize(size_t(Frames * S.Channels));
                const auto *I16 = reinterpret_cast<const int16_t *>(Data);
                for (size_t i = 0; i < In.size(); ++i)
                    In[i] = I16[i] / 32768.0f;
                F = In.data();
            }
            if (Frames > 0)
                S.Tempo->putSamples(F, uint32_t(Frames));
            if (End || AtLimit)
                S.Tempo->flush();
            const uint32_t Ready = S.Tempo->numSamples();
            S.TempoBuf.resize(size_t(Ready) * size_t(S.Channels));
            Frames = int(S.Tempo->receiveSamples(S.TempoBuf.data(), Ready));
            if (End || AtLimit)
                S.Tempo->clear();
            const double Ratio = 1.0 + S.TempoPercent / 100.0;
            const QWORD Behind =
                QWORD(S.Tempo->numUnprocessedSamples() + S.Tempo->numSamples() * Ratio) * QWORD(FB);
            EndPos = S.DecodePos > Behind ? S.DecodePos - Behind : 0;
            if (S.SampleBytes == 2) {
                S.Raw.resize(size_t(Frames * FB));
                auto *O16 = reinterpret_cast<int16_t *>(S.Raw.data());
                for (size_t i = 0; i < size_t(Frames * S.Channels); ++i)
                    O16[i] = int16_t(std::clamp(std::lrint(S.TempoBuf[i] * 32768.0f), -32768L, 32767L));
                Data = S.Raw.data();
            } else {
                Data = reinterpret_cast<const uint8_t *>(S.TempoBuf.data());
            }
        }
        if (Frames > 0)
            for (const TDsp &D : S.Dsps)
                D.Proc(D.Handle, S.Self, const_cast<uint8_t *>(Data), DWORD(Frames * FB), D.User);
        // The tempo's buffered samples are an estimate: positions never step back.
        EndPos = std::max(EndPos, S.OutChunks.empty() ? S.OutPos : S.OutChunks.back().second);
        size_t Made = Frames > 0 ? Convert(S, Data, Frames) : 0;
        if (End)
            Made += Convert(S, nullptr, 0);
        if (Made > 0)
            S.OutChunks.emplace_back(Made, EndPos);
        else if (!S.OutChunks.empty())
            S.OutChunks.back().second = EndPos;
        else
            S.OutPos = EndPos;
        if (AtLimit)
            S.Held = true;
        if (End)
            S.SourceEnded = true;
    }
}

// Drops the marks of samples heard long ago, keeping the last one at or before Heard.
void PruneMarks(TStream &S, uint64_t Heard)
{
    while (S.Marks.size() >= 2 && S.Marks[1].Frame <= Heard)
        S.Marks.pop_front();
}

void AddPending(TEngine &E, uint64_t Frame, DWORD Handle, const TStream &S, bool End)
{
    {
        std::lock_guard<std::mutex> L(E.EventLock);
        E.Pending.push_back({Frame, E.Seq++, Handle, S.Generation, End, S.DecodePos});
    }
    {
        std::lock_guard<std::mutex> L(E.WakeLock);
    }
    E.Wake.notify_all();
}

bool NoPending(TEngine &E)
{
    std::lock_guard<std::mutex> L(E.EventLock);
    return E.Pending.empty();
}

// Mixes Frames of the channel into Mix, which starts at output frame At.
void MixStream(TEngine &E, DWORD Handle, TStream &S, float *Mix, size_t Frames, uint64_t At)
{
    Produce(S, Frames);
    const size_t K = std::min(Frames, S.OutFrames());
    if (K > 0) {
        const float *Src = S.Out.data() + S.OutHead;
        const float V = S.Volume;
        for (size_t i = 0; i < K * MixChannels; ++i)
            Mix[i] += Src[i] * V;
        S.OutHead += K * MixChannels;
        const QWORD Start = S.OutPos;
        for (size_t Left = K; Left > 0 && !S.OutChunks.empty();) {
            auto &[N, EndPos] = S.OutChunks.front();
            const size_t Take = std::min(Left, N);
            S.OutPos += QWORD(double(EndPos > S.OutPos ? EndPos - S.OutPos : 0) * double(Take) / double(N));
            S.OutPos -= S.OutPos % QWORD(S.FrameBytes());
            N -= Take;
            Left -= Take;
            if (N == 0) {
                S.OutPos = EndPos;
                S.OutChunks.pop_front();
            }
        }
        PruneMarks(S, E.Read.load());
        if (S.Marks.empty() || S.Marks.back().Frame != At || S.Marks.back().Pos != Start)
            S.Marks.push_back({At, Start});
        S.Marks.push_back({At + K, S.OutPos});
    }
    if (S.OutFrames() == 0 && !S.EventPending && (S.Held || S.SourceEnded)) {
        S.EventPending = true;
        AddPending(E, At + K, Handle, S, !S.Held);
    }
}

using TPlayingList = std::vector<std::pair<DWORD, std::shared_ptr<TStream>>>;

// Returns whether a channel was playing.
bool MixBlock(TEngine &E, TPlayingList &Playing)
{
    bool Sounding = false;
    Playing.clear();
    {
        TStreams &S = Streams();
        std::lock_guard<std::mutex> L(S.Lock);
        for (const auto &[H, St] : S.Map)
            if (St->Playable)
                Playing.emplace_back(H, St);
    }
    float Mix[BlockFrames * MixChannels] = {};
    const uint64_t At = E.Written.load();
    for (auto &[H, St] : Playing) {
        std::lock_guard<std::recursive_mutex> L(St->Lock);
        if (St->State == TMixState::Playing) {
            Sounding = true;
            MixStream(E, H, *St, Mix, BlockFrames, At);
        }
    }
    const size_t Pos = size_t(At % RingFrames);
    const size_t Run = std::min(BlockFrames, RingFrames - Pos);
    std::memcpy(E.Ring.data() + Pos * MixChannels, Mix, Run * MixChannels * sizeof(float));
    std::memcpy(E.Ring.data(), Mix + Run * MixChannels, (BlockFrames - Run) * MixChannels * sizeof(float));
    E.Written.store(At + BlockFrames, std::memory_order_release);
    Playing.clear();
    return Sounding;
}

// With DevLock held: opens the sound card named in DevName, playing; false when it cannot be had.
bool OpenSdlDevice(TEngine &E)
{
    SDL_AudioSpec Want{}, Have{};
    Want.freq = MixRate;
    Want.format = AUDIO_F32SYS;
    Want.channels = MixChannels;
    Want.samples = 512;
    Want.callback = &DeviceCallback;
    Want.userdata = &E;
    const QByteArray &Name = *E.DevName;
    E.Dev = SDL_OpenAudioDevice(Name.isEmpty() ? nullptr : Name.constData(), 0, &Want, &Have, 0);
    if (E.Dev) {
        ++E.DeviceOpens;
        SDL_PauseAudioDevice(E.Dev, 0);
    }
    return E.Dev != 0;
}

void StartClock(TEngine &E);

// The mixer goes quiet: the sound card is closed, as its thread would run on while paused.
void CloseQuietDevice(TEngine &E)
{
    std::lock_guard<std::mutex> L(E.DevLock);
    if (E.Dev)
        SDL_CloseAudioDevice(E.Dev);
    E.Dev = 0;
}

// A channel starts after a quiet spell: the sound card opens again. One that cannot be had any more
// leaves the mix to the clock, so that positions and syncs go on, unheard.
void ReopenQuietDevice(TEngine &E)
{
    std::lock_guard<std::mutex> L(E.DevLock);
    if (E.Stop.load() || E.Dev || !E.DevName || E.Clock.joinable())
        return;
    if (OpenSdlDevice(E))
        return;
    if (!E.DevName->isEmpty()) {
        E.DevName = QByteArray();
        if (OpenSdlDevice(E))
            return;
    }
    StartClock(E);
}

void PauseDevice(TEngine &E, bool Pause)
{
    std::lock_guard<std::mutex> L(E.DevLock);
    if (E.Dev)
        SDL_PauseAudioDevice(E.Dev, Pause ? 1 : 0);
}

// Nothing played in the blocks mixed since Seen starts and no event waits: the thread sleeps until
// a channel starts (or the engine stops). The device is paused, and closed once the quiet lasts.
void SleepWhileQuiet(TEngine &E, uint64_t Seen)
{
    PauseDevice(E, true);
    bool Closed = false;
    bool Long = false;
    {
        std::unique_lock<std::mutex> L(E.WakeLock);
        E.Quiet = true;
        const auto CloseAt = std::chrono::steady_clock::now() + DeviceCloseDelay;
        while (!E.Stop.load() && E.Starts == Seen) {
            const auto Now = std::chrono::steady_clock::now();
            if (Now >= CloseAt) {
                if (!Long) {
                    Long = true;
                    ++E.LongQuietSpells;
                }
                // Looked at again on each check: a keeper may open the card again while it lives.
                if (E.KeepOpen.load() == 0) {
                    L.unlock();
                    CloseQuietDevice(E);
                    Closed = true;
                    L.lock();
                }
            }
            // A start while the lock was let go is not missed.
            E.Wake.wait_for(L,
                            Long ? QuietCheck
                                 : std::chrono::duration_cast<std::chrono::milliseconds>(CloseAt - Now) +
                                       std::chrono::milliseconds(1),
                            [&E, Seen] { return E.Stop.load() || E.Starts != Seen; });
        }
        E.Quiet = false;
    }
    // The clock sleeping through the quiet spell goes on at once.
    E.Wake.notify_all();
    if (Closed)
        ReopenQuietDevice(E);
    // A keeper may have opened the card again, paused, while the mixer slept.
    PauseDevice(E, false);
}

void MixerThread(TEngine &E)
{
    TPlayingList Playing;
    int32_t Silent = 0;
    // The starts counted before the last block was mixed: one after it may not be in the mix yet.
    uint64_t Seen = 0;
    while (!E.Stop.load()) {
        if (E.Written.load() - E.Read.load() + BlockFrames > FillFrames) {
            if (Silent >= QuietAfterBlocks && NoPending(E)) {
                SleepWhileQuiet(E, Seen);
                Silent = 0;
                continue;
            }
            std::unique_lock<std::mutex> L(E.WakeLock);
            E.Wake.wait_for(L, ThreadTick, [&E] { return E.Stop.load(); });
            continue;
        }
        Seen = E.Starts.load();
        Silent = MixBlock(E, Playing) ? 0 : Silent + 1;
    }
    --E.Threads;
}

// ---- the event thread

struct TFiring {
    TEngine &E;
    TFiring(TEngine &AE, DWORD Handle) : E(AE)
    {
        std::lock_guard<std::mutex> L(E.FireLock);
        E.Firing = Handle;
    }
    ~TFiring()
    {
        {
            std::lock_guard<std::mutex> L(E.FireLock);
            E.Firing = 0;
        }
        E.FireDone.notify_all();
    }
};

void Fire(TEngine &E, const TPending &P)
{
    TFiring Firing(E, P.Handle);
    auto St = Find(P.Handle);
    if (!St)
        return;
    std::vector<TSync> Due;
    {
        std::lock_guard<std::recursive_mutex> L(St->Lock);
        if (St->Generation != P.Generation)
            return;
        for (const TSync &Y : St->Syncs)
            if (P.End ? Y.Type == BASS_SYNC_END
                      : (Y.Type == BASS_SYNC_POS && Y.Param - Y.Param % QWORD(St->FrameBytes()) == P.Pos))
                Due.push_back(Y);
    }
    for (const TSync &Y : Due)
        Y.Proc(Y.Handle, P.Handle, 0, Y.User);
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    if (St->Generation != P.Generation)
        return;
    St->EventPending = false;
    if (P.End)
        St->State = TMixState::Stopped;
    else
        St->Held = false;
}

void EventThread(TEngine &E)
{
    {
        std::lock_guard<std::mutex> L(E.FireLock);
        E.EventThreadId = std::this_thread::get_id();
    }
    while (!E.Stop.load()) {
        {
            // Events are due only once the output reached them: with none waiting, the thread
            // sleeps until the mixer adds one.
            const bool Waiting = !NoPending(E);
            std::unique_lock<std::mutex> L(E.WakeLock);
            if (Waiting)
                E.Wake.wait_for(L, ThreadTick, [&E] { return E.Stop.load(); });
            else
                E.Wake.wait_for(L, QuietCheck, [&E] { return E.Stop.load() || !NoPending(E); });
        }
        std::vector<TPending> Due;
        {
            std::lock_guard<std::mutex> L(E.EventLock);
            const uint64_t Heard = E.Read.load();
            auto It = std::stable_partition(E.Pending.begin(), E.Pending.end(),
                                            [Heard](const TPending &P) { return P.Frame > Heard; });
            Due.assign(It, E.Pending.end());
            E.Pending.erase(It, E.Pending.end());
        }
        std::sort(Due.begin(), Due.end(), [](const TPending &A, const TPending &B) {
            return A.Frame != B.Frame ? A.Frame < B.Frame : A.Seq < B.Seq;
        });
        for (const TPending &P : Due)
            if (!E.Stop.load())
                Fire(E, P);
    }
    --E.Threads;
}

// ---- device 0: a clock consumes the mix in real time

void ClockThread(TEngine &E)
{
    using Clock = std::chrono::steady_clock;
    const auto Start = Clock::now();
    uint64_t Done = 0;
    std::vector<float> Buf;
    while (!E.Stop.load()) {
        // Quiet with the ring heard to its end: the device hears silence, handed on seldom; what
        // is mixed after a start comes after that silence.
        bool Silence;
        {
            std::unique_lock<std::mutex> L(E.WakeLock);
            Silence = E.Quiet.load() && E.Written.load() == E.Read.load();
            if (Silence)
                E.Wake.wait_for(L, QuietClockTick, [&E] { return E.Stop.load() || !E.Quiet.load(); });
            else
                E.Wake.wait_for(L, std::chrono::milliseconds(5), [&E] { return E.Stop.load(); });
        }
        const auto Us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - Start).count();
        const uint64_t Target = uint64_t(Us) * MixRate / 1000000;
        if (Target <= Done)
            continue;
        const size_t N = size_t(Target - Done);
        Done = Target;
        Buf.resize(N * MixChannels);
        if (Silence)
            std::fill(Buf.begin(), Buf.end(), 0.0f);
        else
            ConsumeRing(E, Buf.data(), N);
        std::lock_guard<std::mutex> L(E.SinkLock);
        if (E.Sink)
            E.Sink(Buf.data(), DWORD(N));
    }
    --E.Threads;
}

void StartClock(TEngine &E)
{
    ++E.Threads;
    E.Clock = std::thread(ClockThread, std::ref(E));
}

bool OpenDevice(TEngine &E, int Device)
{
    E.DevName.reset();
    if (Device == 0)
        return true;
    if (Device != -1 && Device < 1)
        return false;
    if (!E.SdlInit) {
        // The program's own handlers end it on SIGTERM; SDL's would swallow the signal.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        KeepSdlAudioOffACrashingAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        E.SdlInit = true;
    }
    QByteArray Name;
    if (Device >= 1) {
        const char *N = SDL_GetAudioDeviceName(Device - 1, 0);
        if (!N)
            return false;
        Name = N;
    }
    std::lock_guard<std::mutex> L(E.DevLock);
    E.DevName = Name;
    if (OpenSdlDevice(E))
        return true;
    E.DevName.reset();
    return false;
}

void CloseOutput(TEngine &E)
{
    {
        // Stopped first: a mixer leaving its quiet spell does not open the device again.
        std::lock_guard<std::mutex> L(E.WakeLock);
        E.Stop = true;
    }
    E.Wake.notify_all();
    {
        std::lock_guard<std::mutex> L(E.DevLock);
        if (E.Dev)
            SDL_CloseAudioDevice(E.Dev);
        E.Dev = 0;
        E.DevName.reset();
    }
    for (std::thread *T : {&E.Mixer, &E.Events, &E.Clock})
        if (T->joinable())
            T->join();
    if (E.SdlInit)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    E.SdlInit = false;
    {
        std::lock_guard<std::mutex> L(E.EventLock);
        E.Pending.clear();
    }
    E.Written = 0;
    E.Read = 0;
    std::lock_guard<std::mutex> L(E.FireLock);
    E.EventThreadId = {};
}

TEngine::~TEngine()
{
    if (Dev || Mixer.joinable() || Events.joinable() || Clock.joinable())
        CloseOutput(*this);
}

void ResetPlayback(TStream &S)
{
    if (S.Tempo)
        S.Tempo->clear();
    swr_free(&S.Swr);
    S.Out.clear();
    S.OutHead = 0;
    S.OutChunks.clear();
    S.Marks.clear();
    S.SourceEnded = false;
    S.Held = false;
    S.EventPending = false;
    ++S.Generation;
    S.OutPos = S.DecodePos;
    S.Position = S.DecodePos;
}

} // namespace

bool BASS_Init(int Device, DWORD, DWORD, void *, void *)
{
    TEngine &E = Engine();
    std::lock_guard<std::mutex> L(E.Lock);
    if (E.Holds > 0) {
        ++E.Holds;
        LastError = BASS_OK;
        return true;
    }
    if (!OpenDevice(E, Device)) {
        if (E.SdlInit)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        E.SdlInit = false;
        return Fail(BASS_ERROR_DEVICE, false);
    }
    // Playing before the mixer runs: from then on the mixer closes it while nothing plays.
    E.Stop = false;
    E.Quiet = false;
    E.Threads = 2;
    if (Device == 0)
        StartClock(E);
    E.Mixer = std::thread(MixerThread, std::ref(E));
    E.Events = std::thread(EventThread, std::ref(E));
    E.Holds = 1;
    LastError = BASS_OK;
    return true;
}

bool BASS_Free()
{
    TEngine &E = Engine();
    std::vector<std::shared_ptr<TStream>> Gone;
    {
        std::lock_guard<std::mutex> L(E.Lock);
        if (E.Holds == 0)
            return Fail(BASS_ERROR_INIT, false);
        if (--E.Holds > 0) {
            LastError = BASS_OK;
            return true;
        }
        CloseOutput(E);
        TStreams &S = Streams();
        std::lock_guard<std::mutex> M(S.Lock);
        for (auto It = S.Map.begin(); It != S.Map.end();) {
            if (It->second->Playable || It->second->Wrapped) {
                Gone.push_back(std::move(It->second));
                It = S.Map.erase(It);
            } else {
                ++It;
            }
        }
    }
    LastError = BASS_OK;
    return true;
}

int BassOutputThreadCount()
{
    return Engine().Threads.load();
}

bool BassOutputDeviceOpen()
{
    TEngine &E = Engine();
    std::lock_guard<std::mutex> L(E.DevLock);
    return E.Dev != 0;
}

TBassDeviceKeeper::TBassDeviceKeeper()
{
    TEngine &E = Engine();
    std::lock_guard<std::mutex> L(E.Lock);
    ++E.KeepOpen;
    // A card closed by a quiet spell opens again now, paused, so that the next start is heard at once.
    if (E.Holds == 0)
        return;
    std::lock_guard<std::mutex> D(E.DevLock);
    if (E.Stop.load() || E.Dev || !E.DevName || E.Clock.joinable())
        return;
    if (OpenSdlDevice(E) && E.Quiet.load())
        SDL_PauseAudioDevice(E.Dev, 1);
}

TBassDeviceKeeper::~TBassDeviceKeeper()
{
    // A quiet spell that outlasted its delay closes the card at its next check.
    --Engine().KeepOpen;
}

uint64_t BassOutputDeviceOpens()
{
    return Engine().DeviceOpens.load();
}

uint64_t BassLongQuietSpells()
{
    return Engine().LongQuietSpells.load();
}

void BassSetOutputSink(TBassOutputSink Sink)
{
    TEngine &E = Engine();
    std::lock_guard<std::mutex> L(E.SinkLock);
    E.Sink = std::move(Sink);
}

HSTREAM BASS_StreamCreateFile(bool Mem, const QString &File, QWORD, QWORD, DWORD Flags)
{
    if (Mem)
        return Fail(BASS_ERROR_NOTAVAIL, HSTREAM(0));
    const bool Playable = !(Flags & BASS_STREAM_DECODE);
    if (Playable) {
        std::lock_guard<std::mutex> L(Engine().Lock);
        if (!Running())
            return Fail(BASS_ERROR_INIT, HSTREAM(0));
    }
    auto St = std::make_shared<TStream>();
    TAudioStreamInfo Info;
    if (!St->Decoder.LoadFile(File) || !St->Decoder.GetFirstAudioStreamInfo(Info) || Info.Channels <= 0 ||
        Info.SampleRate <= 0)
        return Fail(BASS_ERROR_FILEOPEN, HSTREAM(0));
    St->FileName = File;
    St->Flags = Flags;
    St->Playable = Playable;
    St->Rate = Info.SampleRate;
    St->Channels = Info.Channels;
    St->SampleBytes = (Flags & BASS_SAMPLE_FLOAT) ? 4 : 2;
    St->Decoder.DesireAudioChannels = Info.Channels;
    St->Decoder.DesireAudioSampleRate = Info.SampleRate;
    St->Decoder.DesireAudioSampleFormat = (Flags & BASS_SAMPLE_FLOAT) ? SampleFmtFlt : SampleFmtS16;
    int64_t Us = Info.DurationScaled > 0 ? Info.DurationScaled : St->Decoder.GetFileStreamInfo().Duration;
    if (Us > 0)
        St->Length = QWORD(std::llround(double(Us) * St->Rate / 1e6)) * QWORD(St->FrameBytes());
    const DWORD H = AddStream(std::move(St));
    LastError = BASS_OK;
    return H;
}

HSTREAM BASS_FX_TempoCreate(DWORD Channel, DWORD)
{
    {
        std::lock_guard<std::mutex> L(Engine().Lock);
        if (!Running())
            return Fail(BASS_ERROR_INIT, HSTREAM(0));
    }
    auto Src = Find(Channel);
    if (!Src)
        return Fail(BASS_ERROR_HANDLE, HSTREAM(0));
    std::lock_guard<std::recursive_mutex> L(Src->Lock);
    if (Src->Playable || Src->Wrapped || !(Src->Flags & BASS_STREAM_DECODE))
        return Fail(BASS_ERROR_DECODE, HSTREAM(0));
    auto St = std::make_shared<TStream>();
    St->FileName = Src->FileName;
    St->Flags = Src->Flags & ~BASS_STREAM_DECODE;
    St->Rate = Src->Rate;
    St->Channels = Src->Channels;
    St->SampleBytes = Src->SampleBytes;
    St->Length = Src->Length;
    St->Playable = true;
    St->DecodePos = St->Position = St->OutPos = Src->Position;
    St->Source = Src;
    St->SourceHandle = Channel;
    St->Tempo = std::make_unique<soundtouch::SoundTouch>();
    St->Tempo->setChannels(uint32_t(St->Channels));
    St->Tempo->setSampleRate(uint32_t(St->Rate));
    St->Tempo->setTempo(1.0);
    Src->Wrapped = true;
    const DWORD H = AddStream(std::move(St));
    LastError = BASS_OK;
    return H;
}

DWORD BASS_FX_TempoGetSource(HSTREAM Channel)
{
    auto St = Find(Channel);
    if (!St || !St->Source)
        return Fail(BASS_ERROR_HANDLE, DWORD(0));
    LastError = BASS_OK;
    return St->SourceHandle;
}

bool BASS_StreamFree(HSTREAM Handle)
{
    std::shared_ptr<TStream> Gone, GoneSource;
    {
        TStreams &S = Streams();
        std::lock_guard<std::mutex> L(S.Lock);
        auto It = S.Map.find(Handle);
        if (It == S.Map.end())
            return Fail(BASS_ERROR_HANDLE, false);
        if (It->second->Wrapped)
            return Fail(BASS_ERROR_NOTAVAIL, false);
        Gone = std::move(It->second);
        S.Map.erase(It);
        if (Gone->SourceHandle) {
            auto Src = S.Map.find(Gone->SourceHandle);
            if (Src != S.Map.end()) {
                GoneSource = std::move(Src->second);
                S.Map.erase(Src);
            }
        }
    }
    {
        // A reader on another thread finishes its call before the decoder goes.
        std::lock_guard<std::recursive_mutex> L(Gone->Lock);
        ++Gone->Generation;
    }
    // Sync procedures running for the stream end before it is gone, so their user data may go with it.
    TEngine &E = Engine();
    std::unique_lock<std::mutex> L(E.FireLock);
    if (E.EventThreadId != std::this_thread::get_id())
        E.FireDone.wait_for(L, std::chrono::seconds(10), [&E, Handle] { return E.Firing != Handle; });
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
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    if (St->Playable || St->Wrapped)
        return Fail(BASS_ERROR_NOTAVAIL, DWORD(-1));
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

bool BASS_ChannelPlay(DWORD Handle, bool Restart)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    if (!St->Playable)
        return Fail(BASS_ERROR_DECODE, false);
    if (Restart && !BASS_ChannelSetPosition(Handle, 0, BASS_POS_BYTE))
        return false;
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    if (St->State == TMixState::Stopped && St->SourceEnded && !St->EventPending)
        ResetPlayback(*St); // played to its end: plays the rest again from where it stands
    St->State = TMixState::Playing;
    TEngine &E = Engine();
    {
        std::lock_guard<std::mutex> W(E.WakeLock);
        ++E.Starts;
    }
    E.Wake.notify_all();
    LastError = BASS_OK;
    return true;
}

namespace
{
bool Halt(DWORD Handle, TMixState To)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    if (!St->Playable)
        return Fail(BASS_ERROR_DECODE, false);
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    if (To == TMixState::Paused && St->State != TMixState::Playing)
        return Fail(BASS_ERROR_NOTAVAIL, false);
    St->State = To;
    LastError = BASS_OK;
    return true;
}
} // namespace

bool BASS_ChannelPause(DWORD Handle)
{
    return Halt(Handle, TMixState::Paused);
}

bool BASS_ChannelStop(DWORD Handle)
{
    return Halt(Handle, TMixState::Stopped);
}

HSYNC BASS_ChannelSetSync(DWORD Handle, DWORD Type, QWORD Param, SYNCPROC *Proc, void *User)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, HSYNC(0));
    if ((Type != BASS_SYNC_END && Type != BASS_SYNC_POS) || !Proc)
        return Fail(BASS_ERROR_ILLTYPE, HSYNC(0));
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    const HSYNC H = NextSubHandle++;
    St->Syncs.push_back({H, Type, Param, Proc, User});
    LastError = BASS_OK;
    return H;
}

bool BASS_ChannelRemoveSync(DWORD Handle, HSYNC Sync)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    auto It =
        std::find_if(St->Syncs.begin(), St->Syncs.end(), [Sync](const TSync &Y) { return Y.Handle == Sync; });
    if (It == St->Syncs.end())
        return Fail(BASS_ERROR_HANDLE, false);
    St->Syncs.erase(It);
    LastError = BASS_OK;
    return true;
}

HDSP BASS_ChannelSetDSP(DWORD Handle, DSPPROC *Proc, void *User, int Priority)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, HDSP(0));
    if (!Proc)
        return Fail(BASS_ERROR_ILLPARAM, HDSP(0));
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    const HDSP H = NextSubHandle++;
    TDsp D{H, Proc, User, Priority};
    St->Dsps.insert(std::upper_bound(St->Dsps.begin(), St->Dsps.end(), D,
                                     [](const TDsp &A, const TDsp &B) { return A.Priority > B.Priority; }),
                    D);
    LastError = BASS_OK;
    return H;
}

bool BASS_ChannelRemoveDSP(DWORD Handle, HDSP Dsp)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    auto It =
        std::find_if(St->Dsps.begin(), St->Dsps.end(), [Dsp](const TDsp &D) { return D.Handle == Dsp; });
    if (It == St->Dsps.end())
        return Fail(BASS_ERROR_HANDLE, false);
    St->Dsps.erase(It);
    LastError = BASS_OK;
    return true;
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
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    LastError = BASS_OK;
    if (!St->Playable || St->Marks.empty())
        return St->Position;
    const uint64_t Heard = Engine().Read.load();
    PruneMarks(*St, Heard);
    const TMark &A = St->Marks.front();
    if (St->Marks.size() == 1 || Heard <= A.Frame)
        return A.Pos;
    const TMark &B = St->Marks[1];
    if (Heard >= B.Frame || B.Frame == A.Frame)
        return B.Pos;
    const double T = double(Heard - A.Frame) / double(B.Frame - A.Frame);
    const QWORD P = A.Pos + QWORD(double(B.Pos - A.Pos) * T);
    return P - P % QWORD(St->FrameBytes());
}

bool BASS_ChannelSetPosition(DWORD Handle, QWORD Pos, DWORD Mode)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    if (Mode != BASS_POS_BYTE)
        return Fail(BASS_ERROR_NOTAVAIL, false);
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    if (St->Length > 0 && Pos > St->Length)
        return Fail(BASS_ERROR_POSITION, false);
    Pos -= Pos % QWORD(St->FrameBytes());
    const int64_t Us = int64_t(double(Pos / QWORD(St->FrameBytes())) * 1e6 / St->Rate);
    if (!St->Reader().Seek(Us, {sfAny}))
        return Fail(BASS_ERROR_POSITION, false);
    St->Position = Pos;
    if (St->Playable) {
        St->DecodePos = Pos;
        if (St->Source)
            St->Source->Position = Pos;
        ResetPlayback(*St);
    }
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
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    if (Attrib == BASS_ATTRIB_TEMPO && St->Tempo) {
        St->TempoPercent = std::clamp(Value, -95.0f, 5000.0f);
        St->Tempo->setTempo(1.0 + St->TempoPercent / 100.0);
    } else if (Attrib == BASS_ATTRIB_VOL) {
        St->Volume = std::max(0.0f, Value);
    } else {
        return Fail(BASS_ERROR_ILLTYPE, false);
    }
    LastError = BASS_OK;
    return true;
}

bool BASS_ChannelGetAttribute(DWORD Handle, DWORD Attrib, float *Value)
{
    auto St = Find(Handle);
    if (!St)
        return Fail(BASS_ERROR_HANDLE, false);
    if (!Value)
        return Fail(BASS_ERROR_ILLPARAM, false);
    std::lock_guard<std::recursive_mutex> L(St->Lock);
    if (Attrib == BASS_ATTRIB_TEMPO && St->Tempo)
        *Value = St->TempoPercent;
    else if (Attrib == BASS_ATTRIB_VOL)
        *Value = St->Volume;
    else
        return Fail(BASS_ERROR_ILLTYPE, false);
    LastError = BASS_OK;
    return true;
}

int BASS_ErrorGetCode()
{
    return LastError;
}
