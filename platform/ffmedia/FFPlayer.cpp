#include "platform/ffmedia/FFPlayer.h"
#include "platform/rtl/Cores.h"
#include "platform/rtl/MainThread.h"

#include "platform/ffmedia/AlsaListProgram.h"
#include "platform/ffmedia/FFCore.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Thread.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace ffcore;
using TClock = std::chrono::steady_clock;

namespace
{
// Queue bounds: packets waiting for each decoder, and sound waiting for the device.
constexpr size_t MaxQueuedPackets = 256;
constexpr int64_t MaxQueuedBytes = 16 << 20;
constexpr int64_t MaxAudioBufferUs = 300000;
// The longest sleep of a thread waiting for a picture's time or another thread, so that stop and
// seek requests are seen quickly.
constexpr auto WaitSlice = std::chrono::milliseconds(20);
// A thread with nothing to do (queues full, paused, the end reached) sleeps until a request or the
// other threads wake it; every change it waits for is signalled, this is only a safety net.
constexpr auto IdleWait = std::chrono::seconds(1);
constexpr int SeekWaitMs = 5000;
// The seek-back cache: pictures up to 1280 x 720, 64 MB in all.
constexpr int64_t MaxCachedPixels = 1280 * 720;
constexpr int64_t MaxCacheBytes = 64ll << 20;
// Seeks forward by at most this many pictures decode on instead of searching.
constexpr int64_t ShortSeekFrames = 12;
// Times an exact seek goes further back (each twice as far) before it starts from the beginning.
constexpr int MaxSeekRetries = 5;
constexpr int StopWaitMs = 10000;
// A player decodes one picture size for the preview, and several players stay open side by side
// (current clip, next clip, video layers): each gets a few threads, not one per core.
constexpr int DecoderThreads = 4;
constexpr int FilterThreads = 2;

using rtl::OnMainThread;

int64_t ToUsKeepNoPts(int64_t Ts, AVRational Tb)
{
    return Ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(Ts, Tb, AV_TIME_BASE_Q);
}

} // namespace

// Named, not anonymous: the player's state below has external linkage and holds them.
namespace ffplayer
{
struct TQueuedPacket {
    int Serial = 0;
    TPacketPtr Packet; // null: end of the stream
};

struct TAudioChunk {
    int64_t PTS = 0;      // microseconds of the first byte
    double UsPerByte = 0; // source time per byte
    std::vector<uint8_t> Bytes;
    size_t Offset = 0;
};
} // namespace ffplayer

namespace
{
using ffplayer::TAudioChunk;
using ffplayer::TQueuedPacket;
} // namespace

struct TFFPlayer::TEvents {
    std::mutex M;
    TFFVideoHookEvent VideoHook;
    TFFAudioHookEvent AudioHook;
    TFFFileOpenEvent FileOpen;
    TNotifyEvent OpenFailed;
    TFFPlayStateEvent PlayState;
    TFFPositionEvent Position;
};

struct TFFPlayer::TState {
    explicit TState(TFFPlayer *AOwner) : Owner(AOwner) {}
    ~TState() { CloseAudio(); }

    TFFPlayer *Owner;
    std::mutex M;
    std::condition_variable CV;
    bool Stopping = false;
    std::vector<std::thread> Threads;
    std::mutex JoinM; // held while Threads is filled or joined
    std::atomic<int> Running{0};

    TDemuxer Demux;
    TCodecDecoder VDec, ADec;
    int VIdx = -1, AIdx = -1;
    AVRational VTb{1, AV_TIME_BASE}, ATb{1, AV_TIME_BASE};
    int64_t Start = 0;
    int64_t FrameDur = 40000;
    // The rate FrameDur is one picture of; 0/1 when it is the fallback.
    AVRational FrameRate{0, 1};
    // The video stream's first picture and end, microseconds from the start of the file.
    int64_t VStart = 0, VEnd = INT64_MAX;
    std::deque<TQueuedPacket> VQ, AQ;
    int64_t QueuedBytes = 0;
    bool DemuxEof = false;
    int Serial = 0;

    // Seeking: a request for the demux thread, then pictures dropped up to the target.
    bool SeekReq = false;
    int64_t SeekTarget = 0;
    int SeekFlags = 0;
    bool Seeking = false;
    int64_t DropBefore = -1;
    int64_t AudioDropBefore = -1; // the sound keeps its own, as it reaches the target later
    // The demuxer goes to SeekFrom, or to the start of the stream. The first picture decoded after an
    // exact seek is checked (Landing): a demuxer that searches by decoding times, or a key frame whose
    // leading pictures cannot be decoded, lands past the target, and then the seek is repeated from
    // further back.
    int64_t SeekFrom = 0;
    bool SeekFromStart = false;
    int SeekRetries = 0;
    bool Landing = false;
    bool EndRetried = false;
    bool Aborted = false;
    // The target the first picture after an exact seek reports when CorrectFramePTS is set.
    int64_t CorrectTo = -1;

    // Clock: frozen while paused, else running from its anchor at the playback speed.
    bool Paused = false;
    bool ShowOne = false;
    int64_t ClockPts = 0;
    TClock::time_point Anchor = TClock::now();
    double Speed = 1.0;
    TPlayState State = psStop;
    bool VideoEnded = false, AudioEnded = false, EndReported = false;
    // Frame-step mode: set by a step, left by a resume, a seek or on request.
    bool StepMode = false;
    // A decoded picture waits in PresentFrame for the clock.
    bool PictureWaiting = false;
    // Under M: a picture starts to wait; those waiting for that hear of it.
    void MarkPictureWaiting()
    {
        if (!PictureWaiting)
            CV.notify_all();
        PictureWaiting = true;
    }
    bool RefreshReq = false;

    // Recent pictures of preview size, shown or decoded on the way to a seek target, for seeks back
    // by a few pictures; emptied when the filters change. The least recently used goes first.
    struct TCached {
        int64_t Pts = -1;
        // The next picture's time, once it was decoded right after this one; -1 while unknown.
        int64_t End = -1;
        int W = 0, H = 0;
        std::vector<uint32_t> Pixels;
    };
    std::deque<TCached> Cache;
    int64_t CacheBytes = 0;
    // The latest picture decoded since the last search; -1 for none.
    int64_t LastDecodedPts = -1;
    // With M held: a picture decoded at Pts ends the one decoded before it.
    void NoteDecoded(int64_t Pts)
    {
        if (Pts <= LastDecodedPts)
            return;
        for (TCached &C : Cache)
            if (C.Pts == LastDecodedPts && LastDecodedPts >= 0)
                C.End = Pts;
        LastDecodedPts = Pts;
    }
    // With M held: keeps a copy of a W x H picture whose rows are Stride bytes apart.
    void CacheFrame(int64_t Pts, int W, int H, const uint8_t *Rows, ptrdiff_t Stride)
    {
        const int64_t Bytes = int64_t(W) * H * 4;
        if (Pts < 0 || W <= 0 || H <= 0 || int64_t(W) * H > MaxCachedPixels)
            return;
        // Decoded again: the kept copy counts as recent, so a region scrubbed over stays in.
        for (auto It = Cache.begin(); It != Cache.end(); ++It)
            if (It->Pts == Pts) {
                if (std::next(It) != Cache.end()) {
                    TCached Hit = std::move(*It);
                    Cache.erase(It);
                    Cache.push_back(std::move(Hit));
                }
                return;
            }
        TCached C;
        // The oldest entry's buffer is reused once the cache is full.
        while (!Cache.empty() && CacheBytes + Bytes > MaxCacheBytes) {
            CacheBytes -= int64_t(Cache.front().Pixels.size()) * 4;
            C.Pixels = std::move(Cache.front().Pixels);
            Cache.pop_front();
        }
        C.Pts = Pts;
        C.End = -1;
        C.W = W;
        C.H = H;
        C.Pixels.resize(size_t(W) * size_t(H));
        for (int Y = 0; Y < H; ++Y)
            std::memcpy(C.Pixels.data() + size_t(Y) * size_t(W), Rows + ptrdiff_t(Y) * Stride, size_t(W) * 4);
        CacheBytes += Bytes;
        Cache.push_back(std::move(C));
    }
    // With M held: the cached picture on show at T, moved to the recent end; null when none.
    const TCached *CachedAt(int64_t T)
    {
        for (auto It = Cache.begin(); It != Cache.end(); ++It)
            if (It->Pts >= 0 && It->Pts <= T && T < (It->End > It->Pts ? It->End : It->Pts + FrameDur)) {
                TCached Hit = std::move(*It);
                Cache.erase(It);
                Cache.push_back(std::move(Hit));
                return &Cache.back();
            }
        return nullptr;
    }

    // The picture on show.
    std::vector<uint32_t> Frame;
    int FrameW = 0, FrameH = 0;
    int64_t FramePts = -1;

    // Filters.
    QString Filters;
    bool FiltersChanged = false;
    struct TCommand {
        QByteArray Target, Cmd, Arg;
    };
    std::vector<TCommand> Commands;

    // Sound.
    std::atomic<SDL_AudioDeviceID> Dev{0};
    int DevRate = 0, DevChannels = 0;
    QByteArray DevName;
    std::mutex DevM;        // parking and unparking
    bool DevParked = false; // under DevM
    std::deque<TAudioChunk> AudioBuf;
    int64_t AudioBufUs = 0;
    TFFVideoSurface *Surface = nullptr;

    int64_t ClockNow() const
    {
        if (Paused)
            return ClockPts;
        auto El = std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - Anchor).count();
        return ClockPts + int64_t(double(El) * Speed);
    }
    void SetClock(int64_t Pts)
    {
        ClockPts = Pts;
        Anchor = TClock::now();
    }
    bool AudioClock() const { return Owner->FSyncType == stAudio && Dev != 0 && AIdx >= 0 && !AudioEnded; }

    void CloseAudio()
    {
        if (const SDL_AudioDeviceID D = Dev.exchange(0))
            SDL_CloseAudioDevice(D);
    }
    // A paused sound card still runs its thread, writing silence: while paused it is closed, and
    // opened again in the same format to play. Never with M held: closing waits for the callback.
    void ParkAudio()
    {
        std::lock_guard L(DevM);
        if (const SDL_AudioDeviceID D = Dev.exchange(0)) {
            SDL_CloseAudioDevice(D);
            DevParked = true;
        }
    }
    void UnparkAudio()
    {
        std::lock_guard L(DevM);
        if (!DevParked)
            return;
        DevParked = false;
        SDL_AudioSpec Want{}, Have{};
        Want.freq = DevRate;
        Want.format = AUDIO_S16SYS;
        Want.channels = Uint8(DevChannels);
        Want.samples = 1024;
        Want.callback = &TState::AudioCallback;
        Want.userdata = this;
        // Without a card the picture plays on the external clock.
        Dev = SDL_OpenAudioDevice(DevName.isEmpty() ? nullptr : DevName.constData(), 0, &Want, &Have, 0);
    }
    void ClearQueues()
    {
        VQ.clear();
        AQ.clear();
        QueuedBytes = 0;
        AudioBuf.clear();
        AudioBufUs = 0;
    }

    static void AudioCallback(void *User, Uint8 *Stream, int Len);
    void DemuxLoop();
    void VideoLoop();
    void AudioLoop();
    bool NextPacket(std::deque<TQueuedPacket> &Q, TQueuedPacket &Out);
    // True when F was dropped as lying before the seek target.
    // Pictures dropped before CacheFrom (microseconds) are not cached: they may lead the key frame
    // the search started from and lack their references.
    bool PresentFrame(AVFrame *F, AVRational Tb, int MySerial, int &Dropped, int64_t CacheFrom);
    // Whether an exact seek's target lies from the start of Held, the picture dropped last, to
    // before Next: Held is then the picture on show at the target, however long it lasts, and goes
    // on show first (the seek's drop test is lifted for it).
    bool HeldIsOnShowAtTarget(AVFrame *Held, AVRational HeldTb, AVFrame *Next, AVRational NextTb,
                              int MySerial, int64_t CacheFrom);
    // With M held: repeats the pending exact seek from further back than Before and the target
    // (microseconds); false when there is nowhere further to go.
    bool SeekFurtherBack(int64_t Before);
    // With M held: whether the end of the file was reached just now (the caller raises psEnd).
    bool CheckEnd();
    // With M held: the demuxer goes to Target and decoding starts over from there.
    void BeginSearch(int64_t Target, int Flags, bool Exact, bool Correct);
    TBitmap32 Work; // the video thread's picture for the hook and the surface
};

// ---- events

void TFFPlayer::SetOnVideoHook(TFFVideoHookEvent Value)
{
    std::lock_guard L(FEvents->M);
    FEvents->VideoHook = std::move(Value);
}
void TFFPlayer::SetOnAudioHook(TFFAudioHookEvent Value)
{
    std::lock_guard L(FEvents->M);
    FEvents->AudioHook = std::move(Value);
}
void TFFPlayer::SetOnFileOpen(TFFFileOpenEvent Value)
{
    std::lock_guard L(FEvents->M);
    FEvents->FileOpen = std::move(Value);
}
void TFFPlayer::SetOnOpenFailed(TNotifyEvent Value)
{
    std::lock_guard L(FEvents->M);
    FEvents->OpenFailed = std::move(Value);
}
void TFFPlayer::SetOnPlayState(TFFPlayStateEvent Value)
{
    std::lock_guard L(FEvents->M);
    FEvents->PlayState = std::move(Value);
}
void TFFPlayer::SetOnPosition(TFFPositionEvent Value)
{
    std::lock_guard L(FEvents->M);
    FEvents->Position = std::move(Value);
}

namespace
{
// Runs Call where the player's events go: here, or queued for the main thread (dropped once the
// player is gone or the main loop has ended).
void Dispatch(bool MainThread, const std::shared_ptr<std::atomic<bool>> &Alive, std::function<void()> Call)
{
    if (!MainThread || OnMainThread()) {
        Call();
        return;
    }
    try {
        TThread::Queue(nullptr, [Alive, Call = std::move(Call)] {
            if (Alive->load())
                Call();
        });
    } catch (...) {
        LogSwallowedException("Dispatch");
    }
}
} // namespace

void TFFPlayer::RaiseState(TPlayState S)
{
    TFFPlayStateEvent E;
    {
        std::lock_guard L(FEvents->M);
        E = FEvents->PlayState;
    }
    if (E)
        Dispatch(FTriggerEventInMainThread, FAlive, [this, E, S] { E(this, S); });
}

// ---- construction

TFFPlayer::TFFPlayer()
    : FDecoder(std::make_unique<TFFDecoder>()), FEvents(std::make_unique<TEvents>()),
      FCurrent(std::make_unique<TBitmap32>()), FAlive(std::make_shared<std::atomic<bool>>(true))
{
}

TFFPlayer::~TFFPlayer()
{
    *FAlive = false;
    Stop(true);
    if (FSDLInit)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool TFFPlayer::LoadAVLib(const QString &)
{
    return true;
}

bool TFFPlayer::InitSDL()
{
    if (FSDLInit)
        return true;
    // The program's own handlers end it on SIGTERM; SDL's would swallow the signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    KeepSdlAudioOffACrashingAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SetLastErr(QStringLiteral("Sound output: %1").arg(QString::fromUtf8(SDL_GetError())));
        return false;
    }
    FSDLInit = true;
    return true;
}

QStringList TFFPlayer::AudioDevices()
{
    QStringList Names;
    if (!InitSDL())
        return Names;
    const int N = SDL_GetNumAudioDevices(0);
    for (int I = 0; I < N; ++I)
        if (const char *Name = SDL_GetAudioDeviceName(I, 0))
            Names << QString::fromUtf8(Name);
    return Names;
}

QString TFFPlayer::AudioDevice() const
{
    std::lock_guard L(FLock);
    return FAudioDevice;
}
void TFFPlayer::SetAudioDevice(const QString &Value)
{
    std::lock_guard L(FLock);
    FAudioDevice = Value;
}
QString TFFPlayer::LastErrMsg() const
{
    std::lock_guard L(FLock);
    return FLastErrMsg;
}
void TFFPlayer::SetLastErr(const QString &Msg)
{
    std::lock_guard L(FLock);
    FLastErrMsg = Msg;
}
QString TFFPlayer::FileName() const
{
    std::lock_guard L(FLock);
    return FFileName;
}
QString TFFPlayer::VideoFilters() const
{
    std::lock_guard L(FLock);
    return FVideoFilters;
}
QString TFFPlayer::AudioFilters() const
{
    std::lock_guard L(FLock);
    return FAudioFilters;
}
void TFFPlayer::SetAudioFilters(const QString &Value)
{
    std::lock_guard L(FLock);
    FAudioFilters = Value;
}

void TFFPlayer::SetVideoFilters(const QString &Value)
{
    {
        std::lock_guard L(FLock);
        FVideoFilters = Value;
    }
    if (const std::shared_ptr<TState> S = State()) {
        std::lock_guard L(S->M);
        S->Filters = Value;
        S->FiltersChanged = true;
        S->Cache.clear();
        S->CacheBytes = 0;
    }
}

int32_t TFFPlayer::SendVideoFilterCommand(const QString &Target, const QString &Cmd, const QString &Arg)
{
    const std::shared_ptr<TState> S = State();
    if (!S || S->VIdx < 0)
        return AVERROR(ENOSYS);
    std::lock_guard L(S->M);
    S->Commands.push_back({Target.toUtf8(), Cmd.toUtf8(), Arg.toUtf8()});
    return 0;
}

void TFFPlayer::SetAudioVolume(TAudioVolume Value)
{
    FAudioVolume = std::clamp<TAudioVolume>(Value, 0, SDL_MIX_MAXVOLUME);
}

double TFFPlayer::PlaybackSpeed() const
{
    return FSpeed;
}

void TFFPlayer::SetPlaybackSpeed(double Value)
{
    if (!(Value > 0.0) || !std::isfinite(Value))
        return;
    FSpeed = Value;
    if (const std::shared_ptr<TState> S = State()) {
        std::lock_guard L(S->M);
        S->SetClock(S->ClockNow());
        S->Speed = Value;
    }
}

void TFFPlayer::SetBackColor(TColor Value)
{
    FBackColor = Value;
}

TAVRational TFFPlayer::VideoFrameRate() const
{
    TVideoStreamInfo Info;
    FDecoder->GetFirstVideoStreamInfo(Info);
    return Info.FrameRate;
}

double TFFPlayer::FrameDelay() const
{
    const std::shared_ptr<TState> S = State();
    // Set by Open before any of the file's threads starts; read only afterwards.
    return S && S->VIdx >= 0 ? double(S->FrameDur) / 1000000.0 : 0.0;
}

TAVRational TFFPlayer::FrameDelayRate() const
{
    const std::shared_ptr<TState> S = State();
    if (!S || S->VIdx < 0)
        return {};
    return {S->FrameRate.num, S->FrameRate.den};
}

int64_t TFFPlayer::MediaDuration() const
{
    if (!HasPlayState())
        return 0;
    return std::max<int64_t>(FDecoder->GetFileStreamInfo().Duration, 0);
}

int32_t TFFPlayer::FrameWidth() const
{
    TVideoStreamInfo Info;
    return FDecoder->GetFirstVideoStreamInfo(Info) ? Info.Width : 0;
}

int32_t TFFPlayer::FrameHeight() const
{
    TVideoStreamInfo Info;
    return FDecoder->GetFirstVideoStreamInfo(Info) ? Info.Height : 0;
}

// ---- open and stop

void TFFPlayer::Fail(const QString &Msg)
{
    SetLastErr(Msg);
    TNotifyEvent E;
    {
        std::lock_guard L(FEvents->M);
        E = FEvents->OpenFailed;
    }
    if (E)
        Dispatch(FTriggerEventInMainThread, FAlive, [this, E] { E(this); });
}

bool TFFPlayer::Open(const QString &FileName, TFFVideoSurface *Surface, bool Paused)
{
    Stop(true);
    {
        std::lock_guard L(FLock);
        FFileName = FileName;
        FLastErrMsg.clear();
    }
    if (!FDecoder->LoadFile(FileName)) {
        Fail(FDecoder->LastErrMsg());
        return false;
    }
    auto S = std::make_unique<TState>(this);
    QString Err = S->Demux.Open(FileName, QString());
    if (!Err.isEmpty()) {
        Fail(Err);
        return false;
    }
    AVFormatContext *Ctx = S->Demux.Context();
    S->Start = S->Demux.StartOffset();
    if (!DisableVideo) {
        S->VIdx = av_find_best_stream(Ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // A song's cover is one picture at the start: taken for the picture stream, every seek would
        // wait for a picture that never comes and the clock would follow none.
        if (S->VIdx >= 0 && (Ctx->streams[S->VIdx]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            S->VIdx = -1;
            for (unsigned I = 0; I < Ctx->nb_streams && S->VIdx < 0; ++I)
                if (Ctx->streams[I]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                    !(Ctx->streams[I]->disposition & AV_DISPOSITION_ATTACHED_PIC))
                    S->VIdx = int(I);
        }
    }
    if (!DisableAudio) {
        int Want = AudioStreamIndex;
        if (Want >= 0 &&
            (Want >= int(Ctx->nb_streams) || Ctx->streams[Want]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO))
            Want = -1;
        S->AIdx = av_find_best_stream(Ctx, AVMEDIA_TYPE_AUDIO, Want, -1, nullptr, 0);
    }
    S->VIdx = std::max(S->VIdx, -1);
    S->AIdx = std::max(S->AIdx, -1);
    if (S->VIdx >= 0) {
        AVStream *St = Ctx->streams[S->VIdx];
        Err = S->VDec.Open(St, std::clamp(rtl::UsableCores(), 1, DecoderThreads));
        if (!Err.isEmpty()) {
            Fail(Err);
            return false;
        }
        S->VTb = St->time_base;
        if (St->start_time != AV_NOPTS_VALUE)
            S->VStart = ToUsKeepNoPts(St->start_time, St->time_base) - S->Start;
        if (St->duration > 0)
            S->VEnd = S->VStart + ToUsKeepNoPts(St->duration, St->time_base);
        else if (Ctx->duration > 0)
            S->VEnd = Ctx->duration;
        AVRational Rate = av_guess_frame_rate(Ctx, St, nullptr);
        if (Rate.num > 0 && Rate.den > 0) {
            S->FrameDur = av_rescale(AV_TIME_BASE, Rate.den, Rate.num);
            S->FrameRate = Rate;
        }
    }
    if (S->AIdx >= 0) {
        AVStream *St = Ctx->streams[S->AIdx];
        if (!S->ADec.Open(St).isEmpty()) {
            S->AIdx = -1; // plays on without sound
        } else {
            S->ATb = St->time_base;
            if (InitSDL()) {
                SDL_AudioSpec Want{}, Have{};
                Want.freq = St->codecpar->sample_rate > 0 ? St->codecpar->sample_rate : 44100;
                Want.format = AUDIO_S16SYS;
                Want.channels = Uint8(std::clamp(St->codecpar->ch_layout.nb_channels, 1, 2));
                Want.samples = 1024;
                Want.callback = &TState::AudioCallback;
                Want.userdata = S.get();
                S->DevName = AudioDevice().toUtf8();
                S->Dev = SDL_OpenAudioDevice(
                    S->DevName.isEmpty() ? nullptr : S->DevName.constData(), 0, &Want, &Have,
                    SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
                if (S->Dev && (Have.format != AUDIO_S16SYS || Have.channels < 1))
                    S->CloseAudio();
                S->DevRate = Have.freq;
                S->DevChannels = Have.channels;
            }
            if (!S->Dev)
                S->AIdx = -1; // no sound device: the picture plays on the external clock
        }
    }
    if (S->VIdx < 0 && S->AIdx < 0) {
        Fail(QStringLiteral("%1: no stream to play").arg(FileName));
        return false;
    }

    TVideoStreamInfo VInfo;
    FDecoder->GetFirstVideoStreamInfo(VInfo);
    TFFFileOpenEvent OpenEvent;
    {
        std::lock_guard L(FEvents->M);
        OpenEvent = FEvents->FileOpen;
    }
    if (OpenEvent) {
        int32_t Sw = VInfo.Width, Sh = VInfo.Height;
        const int64_t Duration = FDecoder->GetFileStreamInfo().Duration;
        Dispatch(FTriggerEventInMainThread, FAlive, [this, OpenEvent, Duration, VInfo, Sw, Sh]() mutable {
            OpenEvent(this, Duration, VInfo.Width, VInfo.Height, Sw, Sh);
        });
    }

    S->Filters = VideoFilters();
    S->Speed = FSpeed;
    S->Paused = Paused;
    S->ShowOne = Paused;
    S->State = Paused ? psPause : psPlay;
    S->Surface = DisableDisplay ? nullptr : Surface;
    if (S->Surface)
        S->Surface->ClearFrame(FBackColor);
    S->SetClock(0);
    const TPlayState First = S->State;
    const std::shared_ptr<TState> Shared(std::move(S));
    TState *St = Shared.get();
    // A Stop on another thread may see the state from here on: it joins the threads once they are
    // all started.
    std::unique_lock Starting(St->JoinM);
    std::shared_ptr<TState> Old;
    {
        std::lock_guard L(FStateLock);
        Old = std::exchange(FState, Shared);
    }
    auto Run = [St](void (TState::*Loop)()) {
        return [St, Loop] {
            (St->*Loop)();
            St->Running--;
            St->CV.notify_all();
        };
    };
    St->Running = 1 + (St->VIdx >= 0) + (St->AIdx >= 0);
    St->Threads.emplace_back(Run(&TState::DemuxLoop));
    if (St->VIdx >= 0)
        St->Threads.emplace_back(Run(&TState::VideoLoop));
    if (St->AIdx >= 0) {
        St->Threads.emplace_back(Run(&TState::AudioLoop));
        if (Paused)
            St->ParkAudio();
        else
            SDL_PauseAudioDevice(St->Dev, 0);
    }
    Starting.unlock();
    // Another thread opened a file since the Stop above (callers serialise their opens; this only
    // keeps that file's threads from running on unowned).
    if (Old)
        Halt(*Old, true);
    RaiseState(First);
    return true;
}

void TFFPlayer::JoinThreads(TState &Which)
{
    TState *S = &Which;
    {
        std::lock_guard L(S->M);
        S->Stopping = true;
        S->CV.notify_all();
    }
    // A thread may wait for the main thread (events raised there): keep its queue moving.
    const bool Main = OnMainThread();
    const auto Deadline = TClock::now() + std::chrono::milliseconds(StopWaitMs);
    while (S->Running > 0 && TClock::now() < Deadline) {
        if (Main) {
            try {
                CheckSynchronize(5);
            } catch (...) {
                LogSwallowedException("TFFPlayer.JoinThreads");
            }
        } else {
            std::unique_lock L(S->M);
            S->CV.wait_for(L, WaitSlice, [S] { return S->Running == 0; });
        }
    }
    // Two threads may stop the same state at once.
    std::lock_guard J(S->JoinM);
    for (std::thread &T : S->Threads)
        if (T.joinable())
            T.join();
    S->Threads.clear();
    S->CloseAudio();
}

std::shared_ptr<TFFPlayer::TState> TFFPlayer::State() const
{
    std::lock_guard L(FStateLock);
    return FState;
}

void TFFPlayer::Stop(bool AWaitForStop)
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return;
    Halt(*S, AWaitForStop);
    if (AWaitForStop) {
        // Only this state goes: another thread may have opened a new one meanwhile.
        std::lock_guard L(FStateLock);
        if (FState == S)
            FState.reset(); // S still holds it: freed after the lock
    }
}

void TFFPlayer::Halt(TState &Which, bool AWaitForStop)
{
    TState *S = &Which;
    bool Was;
    {
        std::lock_guard L(S->M);
        Was = !S->Stopping;
        S->Stopping = true;
        S->State = psStop;
        S->CV.notify_all();
    }
    if (S->Dev)
        SDL_PauseAudioDevice(S->Dev, 1);
    if (Was)
        RaiseState(psStop);
    if (AWaitForStop) {
        JoinThreads(*S);
        // The picture on show stays readable after the stop.
        std::lock_guard L(S->M);
        if (S->FramePts >= 0) {
            std::lock_guard C(FLock);
            FCurrent->SetSize(S->FrameW, S->FrameH);
            std::memcpy(FCurrent->Bits(), S->Frame.data(), S->Frame.size() * 4);
        }
    }
}

// ---- control

void TFFPlayer::Pause()
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return;
    {
        std::lock_guard L(S->M);
        if (S->Stopping || S->Paused)
            return;
        S->ClockPts = S->ClockNow();
        S->Paused = true;
        S->State = psPause;
        S->CV.notify_all();
    }
    S->ParkAudio();
    RaiseState(psPause);
}

void TFFPlayer::Resume()
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return;
    {
        std::lock_guard L(S->M);
        if (S->Stopping || !S->Paused)
            return;
    }
    // The card is open again before the clock runs.
    S->UnparkAudio();
    {
        std::lock_guard L(S->M);
        if (S->Stopping || !S->Paused)
            return;
        S->SetClock(S->ClockPts);
        S->Paused = false;
        S->StepMode = false;
        S->State = psResume;
        S->CV.notify_all();
    }
    if (S->Dev)
        SDL_PauseAudioDevice(S->Dev, 0);
    RaiseState(psResume);
}

void TFFPlayer::TogglePause()
{
    if (Paused())
        Resume();
    else
        Pause();
}

bool TFFPlayer::Paused() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::lock_guard L(S->M);
    return S->Paused;
}

bool TFFPlayer::HasPlayState() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::lock_guard L(S->M);
    return !S->Stopping;
}

TPlayState TFFPlayer::PlayState() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return psStop;
    std::lock_guard L(S->M);
    return S->State;
}

void TFFPlayer::StepToNextFrame()
{
    const std::shared_ptr<TState> S = State();
    if (!S || S->VIdx < 0)
        return;
    bool WasPlaying;
    {
        std::lock_guard L(S->M);
        if (S->Stopping)
            return;
        WasPlaying = !S->Paused;
        S->ClockPts = S->ClockNow();
        S->Paused = true;
        S->ShowOne = true;
        S->StepMode = true;
        S->State = psStep;
        S->CV.notify_all();
    }
    if (WasPlaying)
        S->ParkAudio();
    RaiseState(psStep);
}

bool TFFPlayer::FrameStepMode() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::lock_guard L(S->M);
    return S->StepMode;
}

void TFFPlayer::LeaveFrameStepMode()
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return;
    {
        std::lock_guard L(S->M);
        if (S->Stopping || !S->StepMode)
            return;
        S->StepMode = false;
        S->Paused = true;
        if (S->State == psStep)
            S->State = psPause;
    }
    RaiseState(psPause);
}

bool TFFPlayer::EndOfStream() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::lock_guard L(S->M);
    return S->EndReported;
}

int32_t TFFPlayer::PicturesWaiting() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return 0;
    std::lock_guard L(S->M);
    return S->PictureWaiting ? 1 : 0;
}

bool TFFPlayer::WaitForPictureWaiting(uint32_t TimeoutMs) const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::unique_lock L(S->M);
    return S->CV.wait_for(L, std::chrono::milliseconds(TimeoutMs),
                          [&] { return !S->Seeking && S->PictureWaiting; });
}

bool TFFPlayer::WaitForPictureOtherThan(int64_t Pts, uint32_t TimeoutMs) const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::unique_lock L(S->M);
    return S->CV.wait_for(L, std::chrono::milliseconds(TimeoutMs),
                          [&] { return S->FramePts >= 0 && S->FramePts != Pts; });
}

void TFFPlayer::RequestRefresh()
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return;
    bool Shown;
    {
        std::lock_guard L(S->M);
        Shown = S->FramePts >= 0;
        S->RefreshReq = !Shown;
        if (!Shown && S->Paused)
            S->ShowOne = true;
        S->CV.notify_all();
    }
    if (Shown) {
        RefreshCurrentFrame();
        UploadScreen();
    }
}

bool TFFPlayer::RefreshRequested() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::lock_guard L(S->M);
    return S->RefreshReq;
}

void TFFPlayer::UploadScreen()
{
    const std::shared_ptr<TState> S = State();
    if (!S || !S->Surface)
        return;
    TBitmap32 Work;
    int64_t Pts = -1;
    if (CopyCurrentFrame(Work, Pts))
        S->Surface->ShowFrame(Work, Pts);
}

void TFFPlayer::RecreateScreen()
{
    const std::shared_ptr<TState> S = State();
    if (!S || !S->Surface)
        return;
    S->Surface->ClearFrame(FBackColor);
    UploadScreen();
}

void TFFPlayer::Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd)
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return;
    bool FromCache = false;
    {
        std::lock_guard L(S->M);
        if (S->Stopping)
            return;
        int Flags = AVSEEK_FLAG_BACKWARD;
        if (ASeekFlags.Contains(sfByte))
            Flags |= AVSEEK_FLAG_BYTE;
        if (ASeekFlags.Contains(sfFrame))
            Flags |= AVSEEK_FLAG_FRAME;
        if (ASeekFlags.Contains(sfAny))
            Flags |= AVSEEK_FLAG_ANY;
        const bool Exact = !(Flags & (AVSEEK_FLAG_BYTE | AVSEEK_FLAG_FRAME | AVSEEK_FLAG_ANY));
        const int64_t Target = std::max<int64_t>(APTS, 0);
        const TState::TCached *C = Exact && S->VIdx >= 0 ? S->CachedAt(Target) : nullptr;
        // A picture of the target shown or decoded a moment ago goes on show at once; the decoding
        // behind it drops that picture when it comes again.
        auto ShowCached = [&] {
            S->Seeking = false;
            S->ShowOne = false;
            S->DropBefore = C->Pts + S->FrameDur;
            S->FrameW = C->W;
            S->FrameH = C->H;
            S->Frame = C->Pixels;
            S->FramePts = S->CorrectTo >= 0 ? S->CorrectTo : C->Pts;
            S->CorrectTo = -1;
            FromCache = true;
        };
        // A few pictures ahead: decoding on costs less than going back to a key frame.
        if (Exact && S->VIdx >= 0 && S->FramePts >= 0 && !S->SeekReq && !S->Seeking && !S->VideoEnded &&
            Target > S->FramePts && Target - S->FramePts <= ShortSeekFrames * S->FrameDur) {
            S->SeekTarget = Target;
            S->Aborted = false;
            S->CorrectTo = CorrectFramePTS ? Target : -1;
            // A search still to land (behind a picture from the cache) checks its landing against
            // the new target.
            S->Seeking = true;
            S->DropBefore = Target;
            S->AudioDropBefore = Target;
            S->SetClock(Target);
            if (S->Paused)
                S->ShowOne = true;
            if (C)
                ShowCached();
            S->CV.notify_all();
        } else {
            S->BeginSearch(Target, Flags, Exact, CorrectFramePTS);
            if (C)
                ShowCached();
            S->CV.notify_all();
        }
    }
    if (FromCache) {
        RefreshCurrentFrame(true);
        return;
    }
    if (!AWaitForSeekEnd)
        return;
    const bool Main = OnMainThread();
    const auto Deadline = TClock::now() + std::chrono::milliseconds(SeekWaitMs);
    for (;;) {
        {
            std::unique_lock L(S->M);
            if (!S->Seeking || S->Stopping || TClock::now() >= Deadline)
                return;
            if (!Main)
                S->CV.wait_for(L, WaitSlice);
        }
        if (Main) {
            try {
                CheckSynchronize(5);
            } catch (...) {
                LogSwallowedException("TFFPlayer.Seek");
            }
        }
    }
}

void TFFPlayer::SeekAbort()
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return;
    std::lock_guard L(S->M);
    S->Aborted = S->Seeking || S->SeekReq;
    S->Seeking = false;
    S->DropBefore = -1;
    S->AudioDropBefore = -1;
    S->CV.notify_all();
}

bool TFFPlayer::IsSeeking() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::lock_guard L(S->M);
    return S->Seeking;
}

bool TFFPlayer::SeekPending() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::lock_guard L(S->M);
    return S->SeekReq || (S->Seeking && S->DropBefore >= 0);
}

bool TFFPlayer::SeekAborted() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::lock_guard L(S->M);
    return S->Aborted;
}

void TFFPlayer::ResetSeekingFlag()
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return;
    std::lock_guard L(S->M);
    if (!S->SeekReq)
        S->Seeking = false;
}

void TFFPlayer::RefreshCurrentFrame(bool ShowChanged)
{
    TBitmap32 Work;
    int64_t Pts = -1;
    if (!CopyCurrentFrame(Work, Pts))
        return;
    TFFVideoHookEvent Hook;
    TFFPositionEvent Position;
    {
        std::lock_guard E(FEvents->M);
        if (VideoHook)
            Hook = FEvents->VideoHook;
        Position = FEvents->Position;
    }
    bool Update = false;
    if (Hook)
        Hook(this, &Work, Pts, Update);
    // A picture new to the surface goes there, changed by the hook or not, as a decoded one does.
    if (const std::shared_ptr<TState> S = ShowChanged ? State() : nullptr) {
        if (Update) {
            std::lock_guard G(S->M);
            if (S->FramePts == Pts && Work.Width() == S->FrameW && Work.Height() == S->FrameH)
                std::memcpy(S->Frame.data(), Work.Bits(), S->Frame.size() * 4);
        }
        if (S->Surface)
            S->Surface->ShowFrame(Work, Pts);
    }
    if (Position)
        Position(this, Pts);
}

bool TFFPlayer::CopyCurrentFrame(TBitmap32 &Target, int64_t &APTS) const
{
    APTS = -1;
    const std::shared_ptr<TState> S = State();
    if (!S)
        return false;
    std::lock_guard L(S->M);
    if (S->FramePts < 0 || S->FrameW <= 0 || S->FrameH <= 0)
        return false;
    Target.SetSize(S->FrameW, S->FrameH);
    std::memcpy(Target.Bits(), S->Frame.data(), S->Frame.size() * 4);
    APTS = S->FramePts;
    return true;
}

int64_t TFFPlayer::CurrentPTS() const
{
    const std::shared_ptr<TState> S = State();
    if (!S)
        return 0;
    std::lock_guard L(S->M);
    if (S->VIdx >= 0 && S->FramePts >= 0)
        return S->FramePts;
    return S->ClockNow();
}

TBitmap32 *TFFPlayer::CurrentFrame()
{
    int64_t Pts;
    return CurrentFramePTS(Pts);
}

TBitmap32 *TFFPlayer::CurrentFramePTS(int64_t &APTS)
{
    APTS = -1;
    if (const std::shared_ptr<TState> S = State()) {
        std::lock_guard L(S->M);
        if (S->FramePts < 0)
            return nullptr;
        std::lock_guard C(FLock);
        FCurrent->SetSize(S->FrameW, S->FrameH);
        std::memcpy(FCurrent->Bits(), S->Frame.data(), S->Frame.size() * 4);
        APTS = S->FramePts;
    }
    std::lock_guard C(FLock);
    return FCurrent->Empty() ? nullptr : FCurrent.get();
}

// ---- threads

void TFFPlayer::TState::DemuxLoop()
{
    TPacketPtr Pkt = NewPacket();
    std::unique_lock L(M);
    while (!Stopping) {
        if (SeekReq) {
            SeekReq = false;
            const int64_t Target = SeekFrom;
            const bool FromStart = SeekFromStart;
            const int Flags = SeekFlags;
            const int Idx = VIdx >= 0 ? VIdx : AIdx;
            L.unlock();
            const bool Ok = FromStart ? Demux.SeekToStart(Idx) : Demux.Seek(Idx, Target, Flags);
            L.lock();
            if (!Ok && !(Flags & (AVSEEK_FLAG_BYTE | AVSEEK_FLAG_FRAME)))
                Demux.Seek(-1, Target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
            DemuxEof = false;
            continue;
        }
        const bool Full =
            QueuedBytes > MaxQueuedBytes || VQ.size() >= MaxQueuedPackets || AQ.size() >= MaxQueuedPackets;
        if (DemuxEof || Full) {
            CV.wait_for(L, IdleWait);
            continue;
        }
        const int MySerial = Serial;
        L.unlock();
        const int R = av_read_frame(Demux.Context(), Pkt.get());
        L.lock();
        if (MySerial != Serial || SeekReq) {
            av_packet_unref(Pkt.get());
            continue;
        }
        if (R < 0) {
            DemuxEof = true;
            if (VIdx >= 0)
                VQ.push_back({Serial, nullptr});
            if (AIdx >= 0)
                AQ.push_back({Serial, nullptr});
            CV.notify_all();
            continue;
        }
        const int Si = Pkt->stream_index;
        if (Si == VIdx || Si == AIdx) {
            TPacketPtr P = NewPacket();
            av_packet_move_ref(P.get(), Pkt.get());
            QueuedBytes += P->size;
            (Si == VIdx ? VQ : AQ).push_back({Serial, std::move(P)});
            CV.notify_all();
        } else {
            av_packet_unref(Pkt.get());
        }
    }
}

// Waits for the next packet of Q; false when stopping. A seek shows as a packet of a newer serial.
bool TFFPlayer::TState::NextPacket(std::deque<TQueuedPacket> &Q, TQueuedPacket &Out)
{
    std::unique_lock L(M);
    while (!Stopping && Q.empty())
        CV.wait_for(L, IdleWait);
    if (Stopping)
        return false;
    Out = std::move(Q.front());
    Q.pop_front();
    if (Out.Packet)
        QueuedBytes -= Out.Packet->size;
    CV.notify_all();
    return true;
}

bool TFFPlayer::TState::SeekFurtherBack(int64_t Before)
{
    if (DropBefore < 0 || SeekFromStart || Stopping)
        return false;
    SeekFrom = std::min(Before, SeekTarget) - (int64_t(AV_TIME_BASE) << SeekRetries);
    ++SeekRetries;
    SeekFromStart = SeekFrom <= VStart || SeekRetries > MaxSeekRetries;
    SeekReq = true;
    Serial++;
    ClearQueues();
    Landing = true;
    AudioDropBefore = DropBefore;
    VideoEnded = AudioEnded = EndReported = false;
    CV.notify_all();
    return true;
}

void TFFPlayer::TState::BeginSearch(int64_t Target, int Flags, bool Exact, bool Correct)
{
    SeekReq = true;
    SeekTarget = Target;
    SeekFlags = Flags;
    SeekFrom = SeekTarget;
    SeekRetries = 0;
    Aborted = false;
    CorrectTo = Exact && Correct ? SeekTarget : -1;
    Landing = Exact && VIdx >= 0;
    // A time at or before the first picture is the start of the stream, reached without a search.
    SeekFromStart = Landing && SeekTarget <= VStart;
    EndRetried = false;
    Serial++;
    ClearQueues();
    Seeking = true;
    DropBefore = Exact ? SeekTarget : -1;
    AudioDropBefore = DropBefore;
    VideoEnded = AudioEnded = EndReported = false;
    StepMode = false;
    if (Exact)
        SetClock(SeekTarget);
    if (Paused)
        ShowOne = true;
}

bool TFFPlayer::TState::CheckEnd()
{
    if (EndReported || Stopping || Seeking)
        return false;
    if ((VIdx < 0 || VideoEnded) && (AIdx < 0 || AudioEnded)) {
        EndReported = true;
        State = psEnd;
        return true;
    }
    return false;
}

void TFFPlayer::TState::VideoLoop()
{
    TFilterGraph Graph;
    TFramePtr Dec = NewFrame(), Out = NewFrame();
    // The latest picture dropped before a seek target: shown when the stream ends before the target.
    TFramePtr Held = NewFrame();
    AVRational HeldTb{1, AV_TIME_BASE};
    int64_t NextPts = AV_NOPTS_VALUE;
    int MySerial = -1;
    int Dropped = 0;
    // The first key frame's time since the last search: pictures before it are not cached.
    int64_t CacheFrom = INT64_MAX;
    AVStream *St = Demux.Context()->streams[VIdx];
    auto Drain = [&] {
        for (;;) {
            int R = avcodec_receive_frame(VDec.Context(), Dec.get());
            if (R < 0)
                return;
            // A picture without a time (the last ones of some program streams) follows the one before.
            Dec->pts = Dec->best_effort_timestamp != AV_NOPTS_VALUE ? Dec->best_effort_timestamp : NextPts;
            if (Dec->pts != AV_NOPTS_VALUE)
                NextPts = Dec->pts + (Dec->pkt_duration > 0 ? Dec->pkt_duration
                                                            : av_rescale_q(FrameDur, AV_TIME_BASE_Q, VTb));
            {
                std::lock_guard L(M);
                if (Landing && MySerial == Serial) {
                    Landing = false;
                    const int64_t Pts =
                        Dec->pts == AV_NOPTS_VALUE ? -1 : ToUsKeepNoPts(Dec->pts, VTb) - Start;
                    if (Pts > SeekTarget && SeekFurtherBack(SeekTarget)) {
                        av_frame_unref(Dec.get());
                        return;
                    }
                }
            }
            std::vector<TCommand> Cmds;
            QString Text;
            bool Rebuild;
            {
                std::lock_guard L(M);
                Rebuild = FiltersChanged || Graph.Differs(Dec.get());
                FiltersChanged = false;
                Text = Filters;
                Cmds.swap(Commands);
            }
            if (Rebuild) {
                QString Err = Graph.Build(Dec.get(), VTb, St->sample_aspect_ratio, Text, FilterThreads);
                if (!Err.isEmpty()) {
                    Owner->SetLastErr(Err);
                    Graph.Build(Dec.get(), VTb, St->sample_aspect_ratio, QString(), FilterThreads);
                }
            }
            for (const TCommand &C : Cmds)
                if (Graph.Graph())
                    avfilter_graph_send_command(Graph.Graph(), C.Target.constData(), C.Cmd.constData(),
                                                C.Arg.constData(), nullptr, 0, 0);
            if (Graph.Push(Dec.get()) >= 0)
                while (Graph.Pull(Out.get()) >= 0) {
                    if (HeldIsOnShowAtTarget(Held.get(), HeldTb, Out.get(), Graph.OutTimeBase(), MySerial,
                                             CacheFrom))
                        PresentFrame(Held.get(), HeldTb, MySerial, Dropped, CacheFrom);
                    if (PresentFrame(Out.get(), Graph.OutTimeBase(), MySerial, Dropped, CacheFrom)) {
                        av_frame_unref(Held.get());
                        av_frame_move_ref(Held.get(), Out.get());
                        HeldTb = Graph.OutTimeBase();
                    } else {
                        // Held keeps only pictures dropped since the last one shown.
                        av_frame_unref(Held.get());
                    }
                    av_frame_unref(Out.get());
                }
            av_frame_unref(Dec.get());
        }
    };
    TQueuedPacket Q;
    while (NextPacket(VQ, Q)) {
        if (Q.Serial != MySerial) {
            VDec.Flush();
            Graph.Reset();
            av_frame_unref(Held.get());
            NextPts = AV_NOPTS_VALUE;
            MySerial = Q.Serial;
            {
                std::lock_guard L(M);
                LastDecodedPts = -1;
            }
            Dropped = 0;
            CacheFrom = INT64_MAX;
        }
        {
            std::lock_guard L(M);
            if (Q.Serial != Serial)
                continue;
        }
        if (!Q.Packet) {
            avcodec_send_packet(VDec.Context(), nullptr);
            Drain();
            VDec.Flush();
            // The end of the stream during an exact seek: with nothing decoded since the seek, or
            // when the held picture ends before the target and before the stream's end (pictures
            // lost after a key frame whose leading pictures needed the group before), the seek goes
            // further back; else the held picture is the last one and goes on show.
            bool Again = false, ShowHeld = false;
            {
                std::lock_guard L(M);
                if (Q.Serial == Serial && Landing) {
                    Landing = false;
                    Again = SeekFurtherBack(VEnd);
                } else if (Q.Serial == Serial && DropBefore >= 0 && Held->buf[0]) {
                    const int64_t HeldStart = ToUsKeepNoPts(Held->pts, HeldTb) - Start;
                    if (!EndRetried && HeldStart + FrameDur <= DropBefore && HeldStart + FrameDur < VEnd) {
                        EndRetried = true;
                        Again = SeekFurtherBack(HeldStart);
                    }
                    if (!Again) {
                        DropBefore = -1;
                        ShowHeld = true;
                    }
                }
            }
            if (Again)
                continue;
            if (ShowHeld) {
                PresentFrame(Held.get(), HeldTb, MySerial, Dropped, CacheFrom);
                av_frame_unref(Held.get());
            }
            bool End = false;
            {
                std::lock_guard L(M);
                if (Q.Serial == Serial) {
                    VideoEnded = true;
                    Seeking = false;
                    ShowOne = false;
                    CV.notify_all();
                    End = CheckEnd();
                }
            }
            if (End)
                Owner->RaiseState(psEnd);
            continue;
        }
        if (CacheFrom == INT64_MAX && (Q.Packet->flags & AV_PKT_FLAG_KEY) && Q.Packet->pts != AV_NOPTS_VALUE)
            CacheFrom = ToUsKeepNoPts(Q.Packet->pts, VTb) - Start;
        int R = avcodec_send_packet(VDec.Context(), Q.Packet.get());
        Drain();
        if (R == AVERROR(EAGAIN)) {
            avcodec_send_packet(VDec.Context(), Q.Packet.get());
            Drain();
        }
    }
}

bool TFFPlayer::TState::HeldIsOnShowAtTarget(AVFrame *Held, AVRational HeldTb, AVFrame *Next,
                                             AVRational NextTb, int MySerial, int64_t CacheFrom)
{
    if (!Held->buf[0] || Held->pts == AV_NOPTS_VALUE || Next->pts == AV_NOPTS_VALUE)
        return false;
    const int64_t HeldPts = ToUsKeepNoPts(Held->pts, HeldTb) - Start;
    const int64_t NextPts = ToUsKeepNoPts(Next->pts, NextTb) - Start;
    std::lock_guard L(M);
    // Pictures before the search's key frame may lead it and be broken.
    if (MySerial != Serial || !Seeking || DropBefore < 0 || HeldPts < CacheFrom || HeldPts > DropBefore ||
        NextPts <= DropBefore)
        return false;
    DropBefore = -1;
    return true;
}

bool TFFPlayer::TState::PresentFrame(AVFrame *F, AVRational Tb, int MySerial, int &Dropped, int64_t CacheFrom)
{
    int64_t Pts = ToUsKeepNoPts(F->pts, Tb);
    Pts = Pts == AV_NOPTS_VALUE ? -1 : Pts - Start;
    std::unique_lock L(M);
    if (MySerial != Serial)
        return false;
    if (Pts >= 0)
        NoteDecoded(Pts);
    bool Forced = false;
    for (;;) {
        if (Stopping || MySerial != Serial) {
            PictureWaiting = false;
            return false;
        }
        // Checked on every pass: a short seek forward may set the target while the picture waits.
        if (DropBefore >= 0 && Pts >= 0 && Pts + FrameDur <= DropBefore) {
            PictureWaiting = false;
            // Ends before the seek target: kept for a seek back to it.
            if (Pts >= CacheFrom)
                CacheFrame(Pts, F->width, F->height, F->data[0], F->linesize[0]);
            return true;
        }
        if (ShowOne) {
            ShowOne = false;
            Forced = true;
            break;
        }
        if (Paused) {
            MarkPictureWaiting();
            CV.wait_for(L, IdleWait);
            continue;
        }
        if (Pts < 0)
            break;
        const int64_t Diff = Pts - ClockNow();
        if (Diff <= 0)
            break;
        MarkPictureWaiting();
        CV.wait_for(L, std::min<std::chrono::microseconds>(
                           std::chrono::microseconds(int64_t(double(Diff) / Speed)), WaitSlice));
    }
    PictureWaiting = false;
    RefreshReq = false;
    const int32_t MaxDrop = Owner->FFramedrop;
    if (!Forced && !Seeking && Pts >= 0 && MaxDrop > 0 && Dropped < MaxDrop && ClockNow() - Pts > FrameDur) {
        ++Dropped;
        return false;
    }
    Dropped = 0;
    if (Pts >= 0 && (Forced || Seeking || (Owner->FSyncType == stVideo && !AudioClock())))
        SetClock(Pts);
    const int64_t DecodedPts = Pts;
    if (CorrectTo >= 0 && Pts >= 0 && Pts <= CorrectTo && CorrectTo - Pts < FrameDur)
        Pts = CorrectTo;
    CorrectTo = -1;
    Seeking = false;
    DropBefore = -1;
    FrameW = F->width;
    FrameH = F->height;
    Frame.resize(size_t(FrameW) * size_t(FrameH));
    for (int Y = 0; Y < FrameH; ++Y)
        std::memcpy(Frame.data() + size_t(Y) * size_t(FrameW), F->data[0] + ptrdiff_t(Y) * F->linesize[0],
                    size_t(FrameW) * 4);
    FramePts = Pts;
    CacheFrame(DecodedPts, FrameW, FrameH, reinterpret_cast<const uint8_t *>(Frame.data()),
               ptrdiff_t(FrameW) * 4);
    CV.notify_all();
    // Copied before the lock ends: a seek served from the cache replaces Frame meanwhile.
    Work.SetSize(FrameW, FrameH);
    std::memcpy(Work.Bits(), Frame.data(), Frame.size() * 4);
    L.unlock();

    TFFVideoHookEvent Hook;
    TFFPositionEvent Position;
    {
        std::lock_guard E(Owner->FEvents->M);
        if (Owner->VideoHook)
            Hook = Owner->FEvents->VideoHook;
        Position = Owner->FEvents->Position;
    }
    if (Hook) {
        bool Update = false;
        auto Call = [&] { Hook(Owner, &Work, Pts, Update); };
        if (Owner->FTriggerEventInMainThread && !OnMainThread()) {
            try {
                TThread::Synchronize(nullptr, Call);
            } catch (...) {
                LogSwallowedException("TFFPlayer.TState.PresentFrame");
            }
        } else {
            Call();
        }
        // A handler that changed the picture: the changed one is on show.
        if (Update) {
            std::lock_guard G(M);
            if (FramePts == Pts && Work.Width() == FrameW && Work.Height() == FrameH)
                std::memcpy(Frame.data(), Work.Bits(), Frame.size() * 4);
        }
    }
    if (Surface)
        Surface->ShowFrame(Work, Pts);
    if (Position)
        Dispatch(Owner->FTriggerEventInMainThread, Owner->FAlive, [P = Owner, Position, Pts] {
            // Arrived late: a picture put on show since (a seek served from the cache, another
            // file) reported its own time, which this one must not replace.
            if (const std::shared_ptr<TState> Now = P->State()) {
                std::unique_lock G(Now->M);
                if (Now->FramePts != Pts)
                    return;
            }
            Position(P, Pts);
        });
    return false;
}

void TFFPlayer::TState::AudioCallback(void *User, Uint8 *Stream, int Len)
{
    auto *S = static_cast<TState *>(User);
    std::memset(Stream, 0, size_t(Len));
    const int Volume = S->Owner->FMute ? 0 : int(S->Owner->FAudioVolume);
    std::lock_guard L(S->M);
    if (S->Paused || S->Stopping)
        return;
    int Done = 0;
    int64_t EndPts = -1;
    while (Done < Len && !S->AudioBuf.empty()) {
        TAudioChunk &C = S->AudioBuf.front();
        const int N = int(std::min<size_t>(size_t(Len - Done), C.Bytes.size() - C.Offset));
        if (Volume > 0)
            SDL_MixAudioFormat(Stream + Done, C.Bytes.data() + C.Offset, AUDIO_S16SYS, Uint32(N), Volume);
        C.Offset += size_t(N);
        Done += N;
        EndPts = C.PTS + int64_t(double(C.Offset) * C.UsPerByte);
        if (C.Offset >= C.Bytes.size()) {
            S->AudioBufUs -= int64_t(double(C.Bytes.size()) * C.UsPerByte);
            S->AudioBuf.pop_front();
        }
    }
    if (EndPts >= 0 && S->AudioClock() && !S->Seeking)
        S->SetClock(EndPts);
    S->CV.notify_all();
}

void TFFPlayer::TState::AudioLoop()
{
    TResampler Res;
    TFramePtr Dec = NewFrame();
    int MySerial = -1;
    const int Bpf = 2 * DevChannels;
    auto Drain = [&] {
        for (;;) {
            if (avcodec_receive_frame(ADec.Context(), Dec.get()) < 0)
                return;
            int64_t Pts = ToUsKeepNoPts(Dec->best_effort_timestamp, ATb);
            Pts = Pts == AV_NOPTS_VALUE ? -1 : Pts - Start;
            double Sp;
            {
                std::lock_guard L(M);
                Sp = Speed;
            }
            // Played faster or slower by resampling: the pitch follows the speed.
            const int OutRate = std::max(1000, int(std::lround(DevRate / Sp)));
            std::vector<uint8_t> Bytes;
            const int N = Res.Convert(Dec.get(), OutRate, DevChannels, AV_SAMPLE_FMT_S16, Bytes);
            av_frame_unref(Dec.get());
            if (N <= 0)
                continue;
            const double UsPerByte = 1e6 / (double(OutRate) * Bpf);
            const int64_t Dur = int64_t(double(Bytes.size()) * UsPerByte);
            {
                std::lock_guard L(M);
                if (MySerial != Serial)
                    return;
                if (AudioDropBefore >= 0 && Pts >= 0 && Pts + Dur <= AudioDropBefore)
                    continue;
                AudioDropBefore = -1;
                if (VIdx < 0 && Seeking) {
                    Seeking = false;
                    CV.notify_all();
                }
            }
            if (Owner->AudioHook) {
                TFFAudioHookEvent E;
                {
                    std::lock_guard L(Owner->FEvents->M);
                    E = Owner->FEvents->AudioHook;
                }
                if (E) {
                    const int Rate = OutRate, Ch = DevChannels;
                    if (Owner->FTriggerEventInMainThread && !OnMainThread()) {
                        try {
                            TThread::Synchronize(nullptr, [&] {
                                E(Owner, Pts, Bytes.data(), int32_t(Bytes.size()), Rate, Ch);
                            });
                        } catch (...) {
                            LogSwallowedException("TFFPlayer.TState.AudioLoop");
                        }
                    } else {
                        E(Owner, Pts, Bytes.data(), int32_t(Bytes.size()), Rate, Ch);
                    }
                }
            }
            std::unique_lock L(M);
            while (!Stopping && MySerial == Serial && AudioBufUs > MaxAudioBufferUs)
                CV.wait_for(L, IdleWait);
            if (Stopping || MySerial != Serial)
                return;
            AudioBuf.push_back({Pts < 0 ? ClockNow() : Pts, UsPerByte, std::move(Bytes), 0});
            AudioBufUs += Dur;
        }
    };
    TQueuedPacket Q;
    while (NextPacket(AQ, Q)) {
        if (Q.Serial != MySerial) {
            ADec.Flush();
            Res.Reset();
            MySerial = Q.Serial;
        }
        {
            std::lock_guard L(M);
            if (Q.Serial != Serial)
                continue;
        }
        if (!Q.Packet) {
            avcodec_send_packet(ADec.Context(), nullptr);
            Drain();
            ADec.Flush();
            bool End = false;
            {
                // The end counts once the device has played what was queued; the clock then runs on
                // by itself.
                std::unique_lock L(M);
                while (!Stopping && Q.Serial == Serial && !AudioBuf.empty())
                    CV.wait_for(L, IdleWait);
                if (!Stopping && Q.Serial == Serial) {
                    AudioEnded = true;
                    if (VIdx < 0)
                        Seeking = false;
                    End = CheckEnd();
                }
            }
            if (End)
                Owner->RaiseState(psEnd);
            continue;
        }
        int R = avcodec_send_packet(ADec.Context(), Q.Packet.get());
        Drain();
        if (R == AVERROR(EAGAIN)) {
            avcodec_send_packet(ADec.Context(), Q.Packet.get());
            Drain();
        }
    }
}
