#include "platform/ffmedia/FFEncoder.h"

#include "platform/ffmedia/EditListEnd.h"
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncodeCore.h"
#include "platform/ffmedia/FFJoiner.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Cores.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavfilter/buffersink.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using namespace ffcore;
using namespace ffenc;

// Named, not anonymous: the task and source records, which have external linkage, hold it.
namespace ffencoder
{
enum TSourceKind { skFile, skFrameInput, skWaveInput, skJoin };

// A capture device read on a thread of its own. A device's read blocks until it has its next block,
// which may take seconds, and a stop must not wait for that: the runner takes what was read, at a
// stop everything read before it, and leaves the reader to end after its read (the encoder joins it
// at its next start or its end). A packet read after the stop was not captured before it: dropped.
class TCaptureReader
{
public:
    TCaptureReader() = default;
    ~TCaptureReader()
    {
        Stop();
        if (FThread.joinable())
            FThread.join();
    }
    TCaptureReader(const TCaptureReader &) = delete;
    TCaptureReader &operator=(const TCaptureReader &) = delete;

    // Opens the device; its opening ends at RunStop too.
    QString Open(const QString &Name, const QString &Format, std::shared_ptr<ffcore::TDemuxer> Demux,
                 const std::atomic<bool> &RunStop)
    {
        FDemux = std::move(Demux);
        FRunStop = &RunStop;
        return FDemux->OpenDevice(Name, Format, &TCaptureReader::Interrupted, this);
    }
    void Start()
    {
        if (!FThread.joinable())
            FThread = std::thread([this] { Loop(); });
    }
    // 1 with a packet in Out, 0 when none came within WaitMs, else the device's end or failure.
    int Take(AVPacket *Out, int WaitMs)
    {
        std::unique_lock L(FLock);
        FChanged.wait_for(L, std::chrono::milliseconds(WaitMs),
                          [this] { return !FPackets.empty() || FEnd < 0 || FStop; });
        if (FPackets.empty())
            return FEnd < 0 ? FEnd : 0;
        av_packet_move_ref(Out, FPackets.front().get());
        FPackets.pop_front();
        FChanged.notify_all();
        return 1;
    }
    // What was read before: kept for Take; nothing more is.
    void Stop()
    {
        std::lock_guard L(FLock);
        FStop = true;
        FChanged.notify_all();
    }
    bool Ended() const { return !FThread.joinable() || FDone; }

private:
    static int Interrupted(void *Self)
    {
        const auto *R = static_cast<const TCaptureReader *>(Self);
        return R->FStop || (R->FRunStop && R->FRunStop->load()) ? 1 : 0;
    }
    void Loop()
    {
        // Bounded: a run that falls behind its device holds a few seconds, not all of it.
        constexpr size_t KMaxPackets = 256;
        for (;;) {
            ffcore::TPacketPtr P = ffcore::NewPacket();
            const int R = P ? av_read_frame(FDemux->Context(), P.get()) : AVERROR(ENOMEM);
            std::unique_lock L(FLock);
            if (R < 0 || FStop) {
                if (R < 0 && R != AVERROR(EAGAIN))
                    FEnd = R;
                if (FStop || FEnd < 0)
                    break;
                L.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            FChanged.wait(L, [this] { return FStop || FPackets.size() < KMaxPackets; });
            if (FStop)
                break;
            FPackets.push_back(std::move(P));
            FChanged.notify_all();
        }
        FDone = true;
        FChanged.notify_all();
    }

    std::shared_ptr<ffcore::TDemuxer> FDemux;
    const std::atomic<bool> *FRunStop = nullptr;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FDone{false};
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<ffcore::TPacketPtr> FPackets;
    int FEnd = 0;
    std::thread FThread;
};
} // namespace ffencoder
using namespace ffencoder;

namespace
{

constexpr AVRational UsBase{1, AV_TIME_BASE};
// Longest wait of a frame input after it answered "try again", in milliseconds.
constexpr uint32_t FrameRetryWaitMs = 10;
// How far the other inputs go ahead of a late wave input that has not begun: within the muxer's
// interleaving window (10 s), so that the file's packets are laid out as if it had come in time.
constexpr int64_t MaxLeadOfLateInputUs = 5 * AV_TIME_BASE;
// A task's decoders are paced by its output; more threads than this only hold more pictures in
// flight (an export runs two or three clips' tasks at once beside the encoder).
constexpr int InputDecoderThreads = 2;

// On two processors or fewer the encoder keeps them busy: a second decoder thread there only holds
// its own pictures.
int InputDecoderThreadCount()
{
    const int cores = rtl::UsableCores();
    return cores <= 2 ? 1 : std::min(InputDecoderThreads, cores);
}

// Capture devices and the filter-graph source are libavdevice's, registered on first use.
const AVInputFormat *FindInputFormat(const QString &Name)
{
    static std::once_flag Registered;
    std::call_once(Registered, [] { avdevice_register_all(); });
    return av_find_input_format(Name.toUtf8().constData());
}

bool IsCaptureFormat(const QString &Name)
{
    if (Name.isEmpty())
        return false;
    const AVInputFormat *F = FindInputFormat(Name);
    return F && F->priv_class && AV_IS_INPUT_DEVICE(F->priv_class->category);
}

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Pictures of one shape handed round: one is reused once its last user let go of it, so that no
// picture is made (and its pages faulted in) per frame while the graph and the encoder hold a few.
class TFrameRing
{
public:
    explicit TFrameRing(size_t Size) : FSize(Size) {}

    // A writable picture of this shape; null when out of memory.
    AVFrame *Free(int W, int H, AVPixelFormat Fmt)
    {
        if (W != FW || H != FH || Fmt != FFmt) {
            FRing.clear();
            FW = W;
            FH = H;
            FFmt = Fmt;
        }
        for (TFramePtr &F : FRing)
            if (av_frame_is_writable(F.get()))
                return F.get();
        TFramePtr F = NewFrame();
        if (!F)
            return nullptr;
        F->width = W;
        F->height = H;
        F->format = Fmt;
        if (av_frame_get_buffer(F.get(), 0) < 0)
            return nullptr;
        // Past the ring's size a picture lives as long as its users only.
        if (FRing.size() >= FSize)
            FRing.erase(FRing.begin());
        FRing.push_back(std::move(F));
        return FRing.back().get();
    }

private:
    size_t FSize;
    int FW = 0, FH = 0;
    AVPixelFormat FFmt = AV_PIX_FMT_NONE;
    std::vector<TFramePtr> FRing;
};

// A new reference to a ring's picture; null when out of memory.
TFramePtr RefOf(const AVFrame *F)
{
    TFramePtr Ref = NewFrame();
    if (!Ref || av_frame_ref(Ref.get(), F) < 0)
        return nullptr;
    return Ref;
}

// The scaler flags of a 32-bit picture's colour conversion, ahead of the graph and in it alike. With
// the chroma taken from every pixel before it is halved the conversion takes half the time of the
// plain bicubic one; the luma is the same to the bit, the chroma differs at edges only (about 50 dB).
constexpr int RgbScaleFlags = SWS_BICUBIC | SWS_FULL_CHR_H_INP;
constexpr char RgbScaleOptions[] = "flags=bicubic+full_chroma_inp";

bool IsRgb(int Fmt)
{
    const AVPixFmtDescriptor *D = av_pix_fmt_desc_get(AVPixelFormat(Fmt));
    return D && (D->flags & AV_PIX_FMT_FLAG_RGB);
}

// Colour conversion between libav pictures and 32-bit bitmaps, used only where a hook or a preview
// needs a bitmap.
class TBitmapConverter
{
public:
    ~TBitmapConverter() { sws_freeContext(FCtx); }
    bool ToBitmap(const AVFrame *F, TBitmap32 &B)
    {
        B.SetSize(F->width, F->height);
        return FToBitmap.Convert(F, reinterpret_cast<uint8_t *>(B.Bits()), F->width * 4);
    }
    // Into a frame of Fmt: a new reference to a picture reused once its last user let go of it.
    TFramePtr FromBitmap(const TBitmap32 &B, AVPixelFormat Fmt)
    {
        AVFrame *F = FRing.Free(B.Width(), B.Height(), Fmt);
        if (!F)
            return nullptr;
        FCtx = sws_getCachedContext(FCtx, B.Width(), B.Height(), AV_PIX_FMT_BGRA, B.Width(), B.Height(), Fmt,
                                    RgbScaleFlags, nullptr, nullptr, nullptr);
        if (!FCtx)
            return nullptr;
        const uint8_t *Src[4] = {reinterpret_cast<const uint8_t *>(B.Bits())};
        int Stride[4] = {B.Width() * 4};
        sws_scale(FCtx, Src, Stride, 0, B.Height(), F->data, F->linesize);
        return RefOf(F);
    }

private:
    SwsContext *FCtx = nullptr;
    TFrameRing FRing{4};
    TScaler FToBitmap;
};

// The encoder's threads: those the task asks for, else half as many again as the processors this
// process may use (to hide the encoder's waits), as x264 takes by itself. Each frame thread holds
// pictures of its own (about 16 MiB a thread at 1080p in x264), and past sixteen it gains little.
int EncoderThreads(int Asked)
{
    const int threads = Asked > 0 ? Asked : rtl::UsableCores() * 3 / 2;
    return std::clamp(threads, 1, 16);
}

// x264's lookahead (frame types and rate control, on threads of its own) holds the encode back: x264
// sizes it from its frame threads, which are held to sixteen here, and from the preset, and gives
// fast presets one or two threads on few processors and at most five at sixteen frame threads.
// Unless the options choose, it gets half the processors and at least four, which keep two
// processors busy while the frame threads wait for it, but no more than one for 128 rows (x264's
// own bound for an accurate lookahead). Options are the encoder's own, with "x264-params" as
// "key=value:..." text.
TOptionList WithX264Lookahead(TOptionList Options, int FrameThreads, int Height)
{
    const int Threads = std::min(std::max(rtl::UsableCores() / 2, 4), Height / 128);
    if (Threads < 2 || FrameThreads < 2)
        return Options;
    const QByteArray Own = "lookahead-threads=" + QByteArray::number(Threads);
    for (auto &[Key, Value] : Options) {
        if (Key == "x264opts")
            return Options;
        if (Key != "x264-params")
            continue;
        for (const QByteArray &Pair : Value.split(':'))
            if (Pair.startsWith("lookahead-threads=") || Pair.startsWith("lookahead_threads="))
                return Options;
        Value = Value.isEmpty() ? Own : Value + ':' + Own;
        return Options;
    }
    Options.emplace_back("x264-params", Own);
    return Options;
}

// Slices of the conversion ahead of the graph run on this many threads at most.
constexpr int AheadThreads = 4;

// A new reference to F's pixels with none of its other properties: a decoded picture then reaches
// the encoder as a picture converted ahead would. Null when out of memory or F has more planes.
TFramePtr BareReference(const AVFrame *F)
{
    if (F->extended_buf != nullptr)
        return nullptr;
    TFramePtr R = NewFrame();
    R->width = F->width;
    R->height = F->height;
    R->format = F->format;
    for (int I = 0; I < AV_NUM_DATA_POINTERS; ++I) {
        if (F->buf[I] != nullptr && !(R->buf[I] = av_buffer_ref(F->buf[I])))
            return nullptr;
        R->data[I] = F->data[I];
        R->linesize[I] = F->linesize[I];
    }
    return R;
}

// A canvas's pixels lent as a picture: they come back once its last user lets go of it, on
// whichever thread that is, and the canvas draws on them again. A user that keeps the picture
// keeps the pixels; the canvas then draws on new ones.
struct TLentCanvas;

struct TCanvasLoan {
    std::mutex Lock;
    // The pixels returned, a few kept: a graph's rate filter holds two pictures back.
    std::array<TBitmap32, 3> Back;
    size_t Count = 0;
    // The last picture lent, while it is out: only it can be taken back (TakeBackLent).
    const TLentCanvas *Out = nullptr;

    // Pixels returned into the empty Canvas, if there are any.
    void Reuse(TBitmap32 &Canvas)
    {
        std::lock_guard<std::mutex> L(Lock);
        if (Count > 0)
            Canvas.ExchangeStorage(Back[--Count]);
    }
    // Pixels a user has done with, to be drawn on again; Pixels keeps them when enough are back.
    void Keep(TBitmap32 &Pixels)
    {
        std::lock_guard<std::mutex> L(Lock);
        if (Count < Back.size() && !Pixels.Empty())
            Back[Count++].ExchangeStorage(Pixels);
    }
};

struct TLentCanvas {
    std::shared_ptr<TCanvasLoan> Loan;
    TBitmap32 Pixels;
};

void ReturnLentCanvas(void *Opaque, uint8_t *)
{
    const std::unique_ptr<TLentCanvas> Lent(static_cast<TLentCanvas *>(Opaque));
    TCanvasLoan &Loan = *Lent->Loan;
    std::lock_guard<std::mutex> L(Loan.Lock);
    if (Loan.Out == Lent.get())
        Loan.Out = nullptr;
    if (Loan.Count < Loan.Back.size() && !Lent->Pixels.Empty())
        Loan.Back[Loan.Count++].ExchangeStorage(Lent->Pixels);
}

// The pixels of F into Into when F is the last picture lent by Loan, untouched and held by F
// alone: F is then emptied. False (F as it was) otherwise.
bool TakeBackLent(AVFrame *F, TCanvasLoan &Loan, TBitmap32 &Into)
{
    if (F->format != AV_PIX_FMT_BGRA || F->buf[0] == nullptr || F->buf[1] != nullptr ||
        F->extended_buf != nullptr || !av_buffer_is_writable(F->buf[0]))
        return false;
    {
        std::lock_guard<std::mutex> L(Loan.Lock);
        // While out the lent picture is alive, so no other buffer can have its address.
        auto *Lent = static_cast<TLentCanvas *>(av_buffer_get_opaque(F->buf[0]));
        if (Lent == nullptr || Lent != Loan.Out)
            return false;
        const TBitmap32 &P = Lent->Pixels;
        if (F->data[0] != reinterpret_cast<const uint8_t *>(P.Bits()) || F->width != P.Width() ||
            F->height != P.Height() || F->linesize[0] != P.Width() * 4 || F->crop_left != 0 ||
            F->crop_top != 0 || F->crop_right != 0 || F->crop_bottom != 0)
            return false;
        Into.ExchangeStorage(Lent->Pixels);
    }
    av_frame_unref(F);
    return true;
}

// Canvas's pixels as a picture, the canvas left empty; null (the canvas as it was) when out of memory.
TFramePtr LendCanvas(TBitmap32 &Canvas, const std::shared_ptr<TCanvasLoan> &Loan)
{
    TFramePtr F = NewFrame();
    if (!F)
        return nullptr;
    auto Lent = std::make_unique<TLentCanvas>();
    Lent->Loan = Loan;
    Lent->Pixels.ExchangeStorage(Canvas);
    const int W = Lent->Pixels.Width(), H = Lent->Pixels.Height();
    uint8_t *Pixels = reinterpret_cast<uint8_t *>(Lent->Pixels.Bits());
    F->buf[0] = av_buffer_create(Pixels, size_t(W) * size_t(H) * 4, ReturnLentCanvas, Lent.get(), 0);
    if (!F->buf[0]) {
        Canvas.ExchangeStorage(Lent->Pixels);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> L(Loan->Lock);
        Loan->Out = Lent.get();
    }
    Lent.release();
    F->data[0] = Pixels;
    F->linesize[0] = W * 4;
    F->width = W;
    F->height = H;
    F->format = AV_PIX_FMT_BGRA;
    return F;
}

// A frame input's bitmaps to the encoder's format ahead of the graph, in slices over a few threads:
// the graph's scaler runs on one.
class TSliceConverter
{
public:
    ~TSliceConverter() { sws_freeContext(FCtx); }
    TSliceConverter() = default;
    TSliceConverter(const TSliceConverter &) = delete;
    TSliceConverter &operator=(const TSliceConverter &) = delete;

    // A new reference to a picture reused once its last user let go of it; null when out of memory.
    TFramePtr Convert(const TBitmap32 &B, AVPixelFormat Fmt)
    {
        const int W = B.Width(), H = B.Height();
        if (!FCtx || W != FW || H != FH || Fmt != FFmt) {
            sws_freeContext(FCtx);
            FCtx = sws_alloc_context();
            if (!FCtx)
                return nullptr;
            av_opt_set_int(FCtx, "srcw", W, 0);
            av_opt_set_int(FCtx, "srch", H, 0);
            av_opt_set_int(FCtx, "src_format", AV_PIX_FMT_BGRA, 0);
            av_opt_set_int(FCtx, "dstw", W, 0);
            av_opt_set_int(FCtx, "dsth", H, 0);
            av_opt_set_int(FCtx, "dst_format", Fmt, 0);
            av_opt_set_int(FCtx, "sws_flags", RgbScaleFlags, 0);
            av_opt_set_int(FCtx, "threads", std::clamp(rtl::UsableCores(), 1, AheadThreads), 0);
            if (sws_init_context(FCtx, nullptr, nullptr) < 0) {
                sws_freeContext(FCtx);
                FCtx = nullptr;
                return nullptr;
            }
            FW = W;
            FH = H;
            FFmt = Fmt;
        }
        AVFrame *Out = FRing.Free(W, H, Fmt);
        if (!Out)
            return nullptr;
        // The bitmap is lent, not copied: the scaler only takes a reference for the call.
        TFramePtr In =
            LendBgraFrame(reinterpret_cast<uint8_t *>(const_cast<TColor32 *>(B.Bits())), W, H, W * 4, true);
        if (!In || sws_scale_frame(FCtx, Out, In.get()) < 0)
            return nullptr;
        return RefOf(Out);
    }

private:
    SwsContext *FCtx = nullptr;
    int FW = 0, FH = 0;
    AVPixelFormat FFmt = AV_PIX_FMT_NONE;
    // The graph and the encoder hold a few pictures at once.
    TFrameRing FRing{8};
};

// No filters, or only the size the exports ask for as a scale filter: to the input's own size it
// leaves the pictures as they are.
bool OwnSizeOnly(QString Filters, const TInputDesc &In)
{
    Filters.remove(QLatin1Char(' '));
    return Filters.isEmpty() || Filters == QStringLiteral("scale=%1:%2").arg(In.Width).arg(In.Height);
}

// "-tag:v xvid": four characters, or a number.
uint32_t FourCC(const QByteArray &Tag)
{
    bool IsNumber = false;
    const uint32_t N = Tag.toUInt(&IsNumber, 0);
    if (IsNumber)
        return N;
    const QByteArray T = Tag.leftJustified(4, ' ', true);
    return MKTAG(T[0], T[1], T[2], T[3]);
}

} // namespace

struct TFFEncoder::TTask {
    struct TIn {
        QString Name;
        TInputDesc Desc;
        TSourceKind Kind = skFile;
    };
    std::vector<TIn> Inputs;
    bool HasOutput = false;
    QString OutputName;
    TOutputDesc Out;
    TOutputOptions OutOptions;
};

struct TFFEncoder::TState : std::enable_shared_from_this<TFFEncoder::TState> {
    TFFEncoder *Owner = nullptr;
    mutable std::mutex Lock;
    std::condition_variable Wake;
    std::vector<std::shared_ptr<TTask>> Tasks;
    std::vector<std::thread> Workers;
    std::vector<std::shared_ptr<TTask>> RunList;
    size_t Next = 0;
    std::atomic<int> Running{0};
    std::atomic<bool> StopFlag{false};
    std::atomic<bool> PauseFlag{false};
    std::atomic<bool> AnyFailed{false};
    QString LastErr;
    std::optional<TTerminateInfo> RunEnd; // under Lock
    std::mutex HookLock;
    // Readers of stopped captures still in a device read; under Lock.
    std::vector<std::shared_ptr<TCaptureReader>> Lingering;

    void Linger(std::shared_ptr<TCaptureReader> R)
    {
        R->Stop();
        std::lock_guard<std::mutex> L(Lock);
        Lingering.push_back(std::move(R));
    }
    // Joins the readers (each ends after its read); All: also those still reading.
    void EndLingering(bool All)
    {
        std::vector<std::shared_ptr<TCaptureReader>> Ending;
        {
            std::lock_guard<std::mutex> L(Lock);
            for (auto &R : Lingering)
                if (All || R->Ended())
                    Ending.push_back(std::move(R));
            std::erase(Lingering, nullptr);
        }
        Ending.clear();
    }

    void SetError(const QString &E)
    {
        std::lock_guard<std::mutex> L(Lock);
        LastErr = E;
    }

    // Runs F in the main thread (queued) when asked to, else here.
    void Emit(std::function<void(TFFEncoder *)> F)
    {
        QCoreApplication *App = QCoreApplication::instance();
        if (Owner && Owner->TriggerEventInMainThread && App && QThread::currentThread() != App->thread()) {
            std::weak_ptr<TState> Weak = shared_from_this();
            QMetaObject::invokeMethod(
                App,
                [Weak, F]() {
                    if (auto S = Weak.lock(); S && S->Owner)
                        F(S->Owner);
                },
                Qt::QueuedConnection);
            return;
        }
        if (Owner)
            F(Owner);
    }

    // Blocks while paused; false when the run is to stop.
    bool Continue()
    {
        if (StopFlag)
            return false;
        if (!PauseFlag)
            return true;
        std::unique_lock<std::mutex> L(Lock);
        while (PauseFlag && !StopFlag)
            Wake.wait_for(L, std::chrono::milliseconds(100));
        return !StopFlag;
    }

    void Worker();
};

namespace
{

// One output stream of a task and what feeds it.
struct TOutStream {
    bool Video = false;
    bool Copy = false;
    int Input = 0;
    int Index = -1; // the kind's stream number in the input, -1 for the best one
    TGraph Graph;
    bool GraphBuilt = false;
    int SrcW = 0, SrcH = 0, SrcFmt = -1;
    TCodecEncoder Enc;
    AVStream *St = nullptr;
    AVRational CopyTb{0, 1};
    AVPixelFormat EncFmt = AV_PIX_FMT_NONE;
    // Raw output with a frame hook: the graph leaves the pictures as they are, and the hook picture
    // is written by the one resize and conversion, at HookW x HookH (the picture's own size when 0).
    bool HookScale = false;
    int HookW = 0, HookH = 0;
    AVRational Rate{0, 1};
    int64_t NextPts = AV_NOPTS_VALUE;
    int64_t LastPts = AV_NOPTS_VALUE;
    int64_t Frames = 0;
    bool Done = false;
    bool Flushed = false;
    bool WaitKey = true;
    // A copied picture stream cut by the input's seek: the packets from the last key frame at or
    // before the cut, held until the first one after it shows that no later key frame leads in.
    std::vector<TPacketPtr> LeadIn;
    // The decoding time the next copied packet would have, in the input's time base: some demuxers
    // leave it unset after a seek, and the muxer needs it where pictures are reordered.
    int64_t CopyNextDts = AV_NOPTS_VALUE;
    // The decoding time of the packet last handed to the muxer, in the stream's time base.
    int64_t LastMuxDts = AV_NOPTS_VALUE;
    // A copied picture stream near its end: pictures shown after it, held until one shown before it
    // follows (they are its references) and dropped when none does.
    std::vector<TPacketPtr> Tail;
    // Some copied picture was shown at or after the end: an edit list has to hide it.
    bool Overran = false;
    // The sound coded beside the pictures (last: it stops before the encoder goes).
    std::unique_ptr<TCodingThread> Coder;
    // Pictures the input hook draws on, at a changed picture rate, have their rate chosen first, in a
    // graph of their own (the timing and the rate filter): the hook then draws only the pictures
    // kept, once each however often the rate filter repeats them. The filters that draw on each
    // picture alone follow in Graph.
    bool RateChosen = false, RateFirst = false;
    QString RateFilters, DrawFilters;
    TGraph RateGraph;
    bool RateBuilt = false;
    int RateW = 0, RateH = 0, RateFmt = -1;
};

// A frame input's pictures drawn on a thread of their own, ahead of the encoder: drawing the next
// picture overlaps converting and encoding this one. The pictures go round a fixed set of canvases,
// so a run holds no more than that many whatever the speeds of the two sides.
class TFrameReader
{
public:
    struct TSlot {
        TBitmap32 Canvas;
        TVideoPicture Picture; // a decoded picture the handler gave instead of the canvas
        TInputFrameInfo Info;
    };

    TFrameReader(TFFEncoder::TState &S, TFrameInputAdapter &In, const TInputDesc &D, int Slots)
        : FS(S), FIn(In), FRate(D.Rate.num > 0 ? D.Rate : AVRational{25, 1}), FWidth(D.Width),
          FHeight(D.Height)
    {
        for (int I = 0; I < Slots; ++I) {
            FSlots.push_back(std::make_unique<TSlot>());
            FSlots.back()->Canvas.SetSize(FWidth, FHeight);
            FFree.push_back(FSlots.back().get());
        }
        FThread = std::thread([this] { Run(); });
    }
    ~TFrameReader() { Stop(); }
    TFrameReader(const TFrameReader &) = delete;
    TFrameReader &operator=(const TFrameReader &) = delete;

    // The next picture drawn; null when none came within TimeoutMs or the input has no more (Ended).
    TSlot *Take(uint32_t TimeoutMs)
    {
        std::unique_lock<std::mutex> L(FLock);
        FChanged.wait_for(L, std::chrono::milliseconds(TimeoutMs),
                          [this] { return !FFilled.empty() || FEnded; });
        if (FFilled.empty())
            return nullptr;
        TSlot *S = FFilled.front();
        FFilled.pop_front();
        return S;
    }
    // A picture the encoder has done with goes back to be drawn again.
    void Give(TSlot *S)
    {
        {
            std::lock_guard<std::mutex> L(FLock);
            FFree.push_back(S);
        }
        FChanged.notify_all();
    }
    bool Ended() const
    {
        std::lock_guard<std::mutex> L(FLock);
        return FEnded && FFilled.empty();
    }
    // Why the drawing ended, when it failed.
    QString Error() const
    {
        std::lock_guard<std::mutex> L(FLock);
        return FError;
    }
    void Stop()
    {
        FStop = true;
        FChanged.notify_all();
        FIn.WakeReader();
        if (FThread.joinable())
            FThread.join();
    }

private:
    // Waits for a free canvas while the run goes on and is not paused; null when it is to end.
    TSlot *NextFree()
    {
        std::unique_lock<std::mutex> L(FLock);
        for (;;) {
            if (FStop || FS.StopFlag)
                return nullptr;
            if (!FFree.empty() && !FS.PauseFlag) {
                TSlot *S = FFree.back();
                FFree.pop_back();
                return S;
            }
            // Pause and stop of the run are flags: the wait's time-out sees them change.
            FChanged.wait_for(L, std::chrono::milliseconds(50));
        }
    }

    void Run()
    {
        int64_t Count = 0;
        while (TSlot *S = NextFree()) {
            S->Info.FrameNumber = Count;
            S->Info.TimeStamp = av_rescale_q(Count, av_inv_q(FRate), UsBase);
            S->Info.Width = FWidth;
            S->Info.Height = FHeight;
            S->Picture.Reset();
            S->Info.Picture = &S->Picture;
            int32_t R = ReadTryAgain;
            QString Error;
            try {
                R = FIn.OnReadFrameCanvas(&FIn, S->Canvas, S->Info);
                // The producer wakes the wait when the frame comes; the time-out keeps a stop seen.
                while (R == ReadTryAgain && !FStop && !FS.StopFlag) {
                    FIn.WaitForWake(FrameRetryWaitMs);
                    S->Picture.Reset();
                    R = FIn.OnReadFrameCanvas(&FIn, S->Canvas, S->Info);
                }
            } catch (const std::exception &E) {
                Error = QStringLiteral("Frame input: %1").arg(QString::fromLocal8Bit(E.what()));
            } catch (...) {
                Error = QStringLiteral("Frame input: unknown failure");
            }
            {
                std::lock_guard<std::mutex> L(FLock);
                if (R == ReadFrameOk && Error.isEmpty()) {
                    FFilled.push_back(S);
                    ++Count;
                } else {
                    FFree.push_back(S);
                    if (R != ReadTryAgain || !Error.isEmpty()) {
                        FEnded = true;
                        FError = Error;
                    }
                }
            }
            FChanged.notify_all();
            if (FEnded)
                return;
        }
    }

    TFFEncoder::TState &FS;
    TFrameInputAdapter &FIn;
    const AVRational FRate;
    const int FWidth, FHeight;
    std::vector<std::unique_ptr<TSlot>> FSlots;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TSlot *> FFilled;
    std::vector<TSlot *> FFree;
    bool FEnded = false;
    QString FError;
    std::atomic<bool> FStop{false};
    std::thread FThread; // last: started once the rest is made
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// One task's run, on a worker thread.

namespace
{

class TRunner
{
public:
    TRunner(TFFEncoder::TState &S, TFFEncoder::TTask &T, int Index) : FS(S), FT(T), FIndex(Index) {}
    ~TRunner();
    QString Run();

private:
    // A task that maps a subtitle stream writes only that stream.
    QString RunSubtitles();
    struct TFileIn {
        std::shared_ptr<TDemuxer> Demux;
        QStringList Files;
        int FileNo = -1;
        int64_t Offset = 0;  // microseconds added to this file's times
        int64_t FileEnd = 0; // latest end seen in this file, microseconds on the joined timeline
        std::vector<std::unique_ptr<TCodecDecoder>> Decoders; // by stream index
        std::vector<int> OutOf; // output stream number of each file stream, or -1
    };
    struct TSource {
        TSourceKind Kind = skFile;
        const TInputDesc *Desc = nullptr;
        TFileIn File;
        TFrameInputAdapter *FrameIn = nullptr;
        TWaveInputAdapter *WaveIn = nullptr;
        TFFJoiner *Joiner = nullptr;
        int64_t Time = 0; // microseconds reached
        int64_t Count = 0;
        bool Ended = false;
        // A late wave input that answered "try again": the other inputs go first.
        bool Waiting = false;
        // A capture device: it runs on while paused, its audio then dropped and the time it took
        // taken off what follows.
        bool Live = false;
        bool LiveDropped = false;
        int64_t LiveShift = 0;
        int64_t LiveNext = AV_NOPTS_VALUE;
        // The device's reader, and its first time (microseconds): nothing probes a device ahead.
        std::shared_ptr<TCaptureReader> Capture;
        int64_t LiveStart = AV_NOPTS_VALUE;
        TBitmap32 Canvas;
        TVideoPicture Given; // a decoded picture the handler gave instead of the canvas
        TFrameRing Pictures{4};
        // The canvas's pixels while they are lent to the graph instead of copied (LendsCanvas).
        std::shared_ptr<TCanvasLoan> Loan;
        // The encoder's format when the pictures are converted ahead of the graph, else none.
        AVPixelFormat AheadFmt = AV_PIX_FMT_NONE;
        bool AheadChosen = false;
        std::unique_ptr<TFrameReader> Reader; // when the adapter draws ahead
    };

    QString Setup();
    QString OpenFile(TSource &Src, int FileNo);
    QString Step(TSource &Src);
    QString HandlePacket(TSource &Src, AVPacket *P, int R);
    // At a stop: what the devices read before it goes to the output; the readers are let go.
    QString TakeCaptured();
    QString StepFrameInput(TSource &Src, TOutStream &O);
    QString PictureOf(TSource &Src, const TOutStream &O, const TBitmap32 &Canvas, TVideoPicture &Given,
                      TFramePtr &Picture);
    // Lent: F holds a canvas lent as the picture, let go once the graph has it.
    QString HandleFrame(TOutStream &O, AVFrame *F, int64_t TimeUs, const TSource &Src, bool Lent = false);
    bool ChoosesRateFirst(TOutStream &O, const TSource &Src);
    QString RateThenHook(TOutStream &O, AVFrame *F, int64_t Out);
    QString TakeRated(TOutStream &O);
    QString HookPicture(TOutStream &O, AVFrame *F, int64_t Out, bool &Lent);
    QString FilterPicture(TOutStream &O, AVFrame *F, bool Lent);
    bool AtInputRate(const TSource &Src, AVRational ChainRate) const;
    bool LendsCanvas(const TSource &Src) const;
    static int64_t LiveTime(TSource &Src, const AVFrame *F, int64_t T);
    QString OpenVideo(TOutStream &O, const AVFrame *F);
    const AVCodec *VideoEncoder() const;
    AVPixelFormat EncoderFormat(const AVCodec *Codec) const;
    AVPixelFormat AheadFormat(const TOutStream &O, const TSource &Src) const;
    QString OpenAudio(TOutStream &O, const AVFrame *F);
    QString OpenEncoder(TOutStream &O, int64_t BitRate, const QByteArray &Tag, const TOptionList &Options,
                        const QString &Kind);
    QString Filtered(TOutStream &O, AVFrame *F);
    QString Encode(TOutStream &O, AVFrame *F);
    bool CodesAside(const TOutStream &O) const;
    // Whether work handed to a coder is still wanted: a stop ends a capture as its end would.
    bool Going() const { return FLive || !FS.StopFlag; }
    QString TakeCoded(TOutStream &O);
    QString Write(TOutStream &O, AVPacket *P, AVRational Tb);
    QString Flush(TOutStream &O);
    void SeekBeforeKey(AVFormatContext *Ctx, int64_t Target);
    QString CopyPacket(TOutStream &O, AVPacket *P, AVRational Tb, int64_t Offset, int64_t StartTime);
    QString CopyFromCut(TOutStream &O, AVPacket *P, AVRational Tb, int64_t Offset, int64_t StartTime);
    QString WriteLeadIn(TOutStream &O);
    QString CopyUpToEnd(TOutStream &O, AVPacket *P, AVRational Tb, int64_t Shown, int64_t Decode,
                        int64_t Shift);
    void MendTimes(TOutStream &O, AVPacket &P) const;
    QString MaybeWriteHeader();
    void Progress(bool Force);
    void CloseAdapters();
    int64_t StartUs() const;
    int64_t LimitUs() const;

    TFFEncoder::TState &FS;
    TFFEncoder::TTask &FT;
    int FIndex;
    std::vector<std::unique_ptr<TSource>> FSources;
    std::vector<std::unique_ptr<TOutStream>> FOuts;
    TMuxer FMux; // not made for frame outputs
    bool FRaw = false;
    // Packets coded before the header, in the coder's time base: the muxer may choose its streams'
    // time bases only when it writes the header (Matroska's milliseconds).
    struct TPendingPacket {
        TOutStream *Out = nullptr;
        TPacketPtr Packet;
        AVRational Tb{1, AV_TIME_BASE};
    };
    std::vector<TPendingPacket> FPending;
    // Into the stream's time base, with its times mended, and to the muxer.
    QString Mux(TOutStream &O, AVPacket *P, AVRational Tb);
    TBitmapConverter FConv;
    TSliceConverter FAhead;
    // The raw output's last step for a frame hook: the graph's own resize and colour conversion, done
    // straight into the hook picture instead of into a graph frame that is then copied.
    TPictureConverter FHookScaler;
    // A frame input's decoded picture that cannot be encoded as it is goes the canvas's way.
    TPictureConverter FGivenConv;
    TBitmap32 FGivenCanvas;
    TBitmap32 FHookBitmap;
    // The hook bitmap's pixels lent to the graph after the input hook: they come back to the output
    // hook, or to the next input hook, instead of being copied.
    std::shared_ptr<TCanvasLoan> FHookLoan;
    bool FInputHook = false, FOutputHook = false, FAudioHook = false;
    bool FLive = false; // a capture input: a stop ends the output as its end would
    int64_t FLastProgress = 0, FLastPreview = 0, FOutTime = 0;
    int64_t FFrames = 0;
    int64_t FStartMs = NowMs();
};

TRunner::~TRunner()
{
    for (auto &S : FSources)
        if (S->Joiner)
            S->Joiner->Unlock();
}

int64_t TRunner::StartUs() const
{
    return std::max<int64_t>(FT.Out.Start, 0);
}

// Length of the output after its start, or -1.
int64_t TRunner::LimitUs() const
{
    int64_t L = -1;
    auto Take = [&L](int64_t V) {
        if (V >= 0)
            L = L < 0 ? V : std::min(L, V);
    };
    Take(FT.Out.Duration);
    if (FT.Out.To >= 0)
        Take(std::max<int64_t>(FT.Out.To - StartUs(), 0));
    return L;
}

QString TRunner::OpenFile(TSource &Src, int FileNo)
{
    TFileIn &F = Src.File;
    if (F.Demux && F.Demux->IsOpen())
        F.Offset = std::max(F.Offset, F.FileEnd);
    F.Demux = std::make_shared<TDemuxer>();
    F.FileNo = FileNo;
    const QString Forced = Src.Kind == skFile ? Src.Desc->Format : QString();
    QString E;
    if (Src.Live) {
        Src.Capture = std::make_shared<TCaptureReader>();
        E = Src.Capture->Open(F.Files[FileNo], Forced, F.Demux, FS.StopFlag);
    } else {
        E = F.Demux->Open(F.Files[FileNo], Forced);
    }
    if (!E.isEmpty())
        return E;
    AVFormatContext *Ctx = F.Demux->Context();
    F.Decoders.clear();
    F.Decoders.resize(Ctx->nb_streams);
    F.OutOf.assign(Ctx->nb_streams, -1);
    for (size_t I = 0; I < FOuts.size(); ++I) {
        TOutStream &O = *FOuts[I];
        if (FSources[size_t(O.Input)].get() != &Src)
            continue;
        const AVMediaType Type = O.Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
        int Found = -1;
        if (O.Index < 0) {
            Found = av_find_best_stream(Ctx, Type, -1, -1, nullptr, 0);
        } else {
            int N = 0;
            for (unsigned K = 0; K < Ctx->nb_streams && Found < 0; ++K)
                if (Ctx->streams[K]->codecpar->codec_type == Type && N++ == O.Index)
                    Found = int(K);
        }
        if (Found < 0) {
            if (O.Index >= 0 || FileNo > 0)
                return QStringLiteral("%1: no %2 stream %3")
                    .arg(F.Files[FileNo], O.Video ? QStringLiteral("video") : QStringLiteral("audio"))
                    .arg(std::max(O.Index, 0));
            O.Done = true;
            continue;
        }
        F.OutOf[size_t(Found)] = int(I);
        if (!O.Copy) {
            F.Decoders[size_t(Found)] = std::make_unique<TCodecDecoder>();
            E = F.Decoders[size_t(Found)]->Open(Ctx->streams[Found], InputDecoderThreadCount());
            if (!E.isEmpty())
                return QStringLiteral("%1: %2").arg(F.Files[FileNo], E);
        } else if (!O.St) {
            O.St = FMux.NewStream();
            if (!O.St)
                return QStringLiteral("Out of memory");
            avcodec_parameters_copy(O.St->codecpar, Ctx->streams[Found]->codecpar);
            O.St->codecpar->codec_tag = 0;
            O.St->time_base = Ctx->streams[Found]->time_base;
            O.St->avg_frame_rate = Ctx->streams[Found]->avg_frame_rate;
            O.St->sample_aspect_ratio = Ctx->streams[Found]->sample_aspect_ratio;
            O.CopyTb = Ctx->streams[Found]->time_base;
        }
    }
    // The input's own seek: to a key frame before the start, then frames before it are dropped.
    if (FileNo == 0 && Src.Desc->Start > 0)
        SeekBeforeKey(Ctx, Src.Desc->Start + F.Demux->StartOffset());
    return QString();
}

// Where the sound starts first, no picture lies at or before the file's start, and a seek there by
// the picture's times fails and leaves the demuxer where it was: the file is read from its first
// byte where it can be, else from its first picture.
void SeekToFileStart(AVFormatContext *Ctx, int64_t First)
{
    if (!(Ctx->iformat->flags & AVFMT_NO_BYTE_SEEK) &&
        avformat_seek_file(Ctx, -1, 0, 0, 0, AVSEEK_FLAG_BYTE) >= 0)
        return;
    avformat_seek_file(Ctx, -1, INT64_MIN, First, INT64_MAX, 0);
}

// Some demuxers (MPEG-TS) land on any picture, and the pictures before the next key frame cannot be
// decoded: the seek goes back further, twice as far each time, until the first key picture read from
// where it lands is shown at or before Target (microseconds, on the file's clock).
void TRunner::SeekBeforeKey(AVFormatContext *Ctx, int64_t Target)
{
    const int Video = av_find_best_stream(Ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int64_t First = Ctx->start_time != AV_NOPTS_VALUE ? Ctx->start_time : 0;
    int64_t Back = 0;
    for (int Try = 0;; ++Try) {
        const int64_t At = std::max(Target - Back, First);
        if (At <= First) {
            SeekToFileStart(Ctx, First);
            return;
        }
        avformat_seek_file(Ctx, -1, INT64_MIN, At, At, 0);
        if (Video < 0 || Try >= 8)
            return;
        const AVStream *St = Ctx->streams[Video];
        int64_t KeyUs = AV_NOPTS_VALUE;
        TPacketPtr P = NewPacket();
        for (int Read = 0; Read < 4096 && av_read_frame(Ctx, P.get()) >= 0; ++Read) {
            const bool Key = P->stream_index == Video && (P->flags & AV_PKT_FLAG_KEY);
            const int64_t Ts = P->pts != AV_NOPTS_VALUE ? P->pts : P->dts;
            av_packet_unref(P.get());
            if (Key && Ts != AV_NOPTS_VALUE) {
                KeyUs = av_rescale_q(Ts, St->time_base, UsBase);
                break;
            }
        }
        if (KeyUs != AV_NOPTS_VALUE && KeyUs <= Target) {
            avformat_seek_file(Ctx, -1, INT64_MIN, At, At, 0);
            return;
        }
        Back = Back == 0 ? AV_TIME_BASE : Back * 2;
    }
}

QString TRunner::Setup()
{
    // Sources.
    for (const TFFEncoder::TTask::TIn &In : FT.Inputs) {
        auto Src = std::make_unique<TSource>();
        Src->Kind = In.Kind;
        Src->Desc = &In.Desc;
        switch (In.Kind) {
        case skFrameInput:
            if (!(Src->FrameIn = FindFrameInput(In.Name)))
                return QStringLiteral("Frame input adapter %1 no longer exists").arg(In.Name);
            if (In.Desc.Width <= 0 || In.Desc.Height <= 0)
                return QStringLiteral("Frame input %1 needs -s WxH").arg(In.Name);
            break;
        case skWaveInput:
            if (!(Src->WaveIn = FindWaveInput(In.Name)))
                return QStringLiteral("Wave input adapter %1 no longer exists").arg(In.Name);
            if (In.Desc.SampleRate <= 0 || In.Desc.Channels <= 0)
                return QStringLiteral("Wave input %1 needs -ar and -ac").arg(In.Name);
            if (In.Desc.SampleFmt != AV_SAMPLE_FMT_NONE && av_sample_fmt_is_planar(In.Desc.SampleFmt))
                return QStringLiteral("Wave input %1 needs an interleaved sample format").arg(In.Name);
            break;
        case skJoin:
            if (!(Src->Joiner = FindJoiner(In.Name)))
                return QStringLiteral("Joiner %1 no longer exists").arg(In.Name);
            Src->Joiner->Lock();
            Src->File.Files = Src->Joiner->Files();
            if (Src->File.Files.isEmpty())
                return QStringLiteral("Joiner %1 has no files").arg(In.Name);
            break;
        case skFile:
            Src->File.Files = QStringList{In.Name};
            Src->Live = IsCaptureFormat(In.Desc.Format);
            break;
        }
        FSources.push_back(std::move(Src));
    }

    // Output streams: the mapped ones, else the first video and the first audio found.
    const TOutputDesc &D = FT.Out;
    FRaw = D.Format == QLatin1String("rawrgb");
    auto HasKind = [&](int Input, bool Video) {
        const TSourceKind K = FSources[size_t(Input)]->Kind;
        if (K == skFrameInput)
            return Video;
        if (K == skWaveInput)
            return !Video;
        return true; // files are checked when opened
    };
    auto AddOut = [&](int Input, bool Video, int Index) {
        auto O = std::make_unique<TOutStream>();
        O->Video = Video;
        O->Input = Input;
        O->Index = Index;
        O->Copy = (Video ? D.VideoCodec : D.AudioCodec) == QLatin1String("copy");
        FOuts.push_back(std::move(O));
    };
    bool HaveV = false, HaveA = false;
    if (!D.Maps.empty()) {
        for (const TStreamMap &M : D.Maps) {
            if (M.Input >= int(FSources.size()))
                return QStringLiteral("Option -map names input %1, which the task does not have")
                    .arg(M.Input);
            for (bool Video : {true, false}) {
                if ((M.Kind == 'v' && !Video) || (M.Kind == 'a' && Video) || !HasKind(M.Input, Video))
                    continue;
                if (Video ? (HaveV || D.NoVideo) : (HaveA || D.NoAudio || FRaw))
                    continue;
                AddOut(M.Input, Video, M.Kind ? M.Index : -1);
                (Video ? HaveV : HaveA) = true;
            }
        }
    } else {
        for (bool Video : {true, false}) {
            if (Video ? D.NoVideo : (D.NoAudio || FRaw))
                continue;
            for (int I = 0; I < int(FSources.size()); ++I)
                if (HasKind(I, Video)) {
                    // A file without the kind is noticed when opened; a later input may offer it.
                    AddOut(I, Video, -1);
                    break;
                }
        }
    }

    // The muxer, before files are opened so that copied streams can be added.
    if (!FRaw) {
        QString E = FMux.Create(FT.OutputName, D.Format);
        if (!E.isEmpty())
            return E;
    }
    for (auto &S : FSources) {
        if (S->Kind != skFile && S->Kind != skJoin)
            continue;
        QString E = OpenFile(*S, 0);
        if (!E.isEmpty())
            return E;
    }
    // A file input that lacks a kind leaves the later inputs to offer it.
    for (size_t I = 0; I < FOuts.size(); ++I) {
        TOutStream &O = *FOuts[I];
        if (!O.Done || !D.Maps.empty())
            continue;
        for (int J = O.Input + 1; J < int(FSources.size()); ++J) {
            TSource &S = *FSources[size_t(J)];
            bool Offers = HasKind(J, O.Video);
            if (Offers && (S.Kind == skFile || S.Kind == skJoin))
                Offers = av_find_best_stream(S.File.Demux->Context(),
                                             O.Video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1,
                                             nullptr, 0) >= 0;
            if (!Offers)
                continue;
            O.Input = J;
            O.Done = false;
            if (S.Kind == skFile || S.Kind == skJoin) {
                QString E = OpenFile(S, 0);
                if (!E.isEmpty())
                    return E;
            }
            break;
        }
    }
    if (std::none_of(FOuts.begin(), FOuts.end(), [](const auto &O) { return !O->Done; }))
        return QStringLiteral("The task has no stream to write");
    FInputHook = FT.OutOptions.VideoInputHook && FS.Owner->OnVideoInputHook;
    FAudioHook = bool(FS.Owner->OnAudioInputHook);
    for (auto &S : FSources)
        FLive = FLive || S->Live;
    FOutputHook = (FT.OutOptions.VideoOutputHook || FRaw) && FS.Owner->OnVideoOutputHook;
    if (FMux) {
        QString E = FMux.OpenFile();
        if (!E.isEmpty())
            return E;
    }
    return MaybeWriteHeader();
}

QString TRunner::MaybeWriteHeader()
{
    if (!FMux || FMux.HeaderWritten())
        return QString();
    for (const auto &O : FOuts)
        if (!O->St && !O->Done)
            return QString();
    if (FMux.Context()->nb_streams == 0)
        return QString();
    QString E = FMux.WriteHeader(FT.Out.FormatOpts);
    if (!E.isEmpty())
        return E;
    std::vector<TPendingPacket> pending;
    pending.swap(FPending);
    for (TPendingPacket &P : pending) {
        E = Mux(*P.Out, P.Packet.get(), P.Tb);
        if (!E.isEmpty())
            return E;
    }
    return QString();
}

// Copied streams can carry times a muxer refuses: predicted decoding times after a cut that lie
// after the showing time, or that go back. As the ffmpeg program does, the decoding time becomes the
// middle one of the two times and the next free tick, and then never goes back.
void TRunner::MendTimes(TOutStream &O, AVPacket &P) const
{
    const bool Strict =
        !(FMux.Context() && FMux.Context()->oformat && (FMux.Context()->oformat->flags & AVFMT_TS_NONSTRICT));
    const int64_t Next = O.LastMuxDts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : O.LastMuxDts + (Strict ? 1 : 0);
    if (P.pts != AV_NOPTS_VALUE && P.dts != AV_NOPTS_VALUE && P.dts > P.pts) {
        int64_t Times[3] = {P.pts, P.dts, Next == AV_NOPTS_VALUE ? P.pts : Next};
        std::sort(std::begin(Times), std::end(Times));
        P.pts = P.dts = Times[1];
    }
    if (P.dts != AV_NOPTS_VALUE && Next != AV_NOPTS_VALUE && P.dts < Next) {
        if (P.pts != AV_NOPTS_VALUE && P.pts >= P.dts)
            P.pts = std::max(P.pts, Next);
        P.dts = Next;
    }
    if (P.dts != AV_NOPTS_VALUE)
        O.LastMuxDts = P.dts;
}

QString TRunner::Write(TOutStream &O, AVPacket *P, AVRational Tb)
{
    if (P->pts != AV_NOPTS_VALUE)
        FOutTime = std::max(FOutTime, av_rescale_q(P->pts + P->duration, Tb, UsBase));
    if (!FMux.HeaderWritten()) {
        TPendingPacket Held;
        Held.Out = &O;
        Held.Packet = NewPacket();
        Held.Tb = Tb;
        av_packet_move_ref(Held.Packet.get(), P);
        FPending.push_back(std::move(Held));
        return QString();
    }
    return Mux(O, P, Tb);
}

QString TRunner::Mux(TOutStream &O, AVPacket *P, AVRational Tb)
{
    av_packet_rescale_ts(P, Tb, O.St->time_base);
    P->stream_index = O.St->index;
    MendTimes(O, *P);
    return FMux.Write(P);
}

QString TRunner::Encode(TOutStream &O, AVFrame *F)
{
    if (F)
        F->pict_type = AV_PICTURE_TYPE_NONE; // the source's frame types do not bind the encoder
    int R = O.Enc.Send(F);
    if (R < 0 && R != AVERROR_EOF)
        return QStringLiteral("Encoding error: %1").arg(ErrorText(R));
    TPacketPtr P = NewPacket();
    for (;;) {
        R = O.Enc.Receive(P.get());
        if (R == AVERROR(EAGAIN) || R == AVERROR_EOF)
            return QString();
        if (R < 0)
            return QStringLiteral("Encoding error: %1").arg(ErrorText(R));
        QString E = Write(O, P.get(), O.Enc.Context()->time_base);
        av_packet_unref(P.get());
        if (!E.isEmpty())
            return E;
    }
}

// The sound of a film whose pictures are encoded too is coded on a thread of its own.
bool TRunner::CodesAside(const TOutStream &O) const
{
    return !O.Video && !O.Copy && !FRaw && O.Enc &&
           std::any_of(FOuts.begin(), FOuts.end(), [](const auto &V) { return V->Video && !V->Copy; });
}

QString TRunner::TakeCoded(TOutStream &O)
{
    if (!O.Coder)
        return QString();
    for (TPacketPtr &P : O.Coder->Take()) {
        QString E = Write(O, P.get(), O.Enc.Context()->time_base);
        if (!E.isEmpty())
            return E;
    }
    return QString();
}

// A frame input whose pictures the graph passes on as they come: no filter but its own size, and
// no change of picture rate.
bool TRunner::AtInputRate(const TSource &Src, AVRational ChainRate) const
{
    return Src.Kind == skFrameInput &&
           OwnSizeOnly(ffcore::WithoutNeutralFilters(FT.Out.VideoFilters), *Src.Desc) &&
           Src.Desc->Rate.num > 0 && ChainRate.num > 0 && av_cmp_q(Src.Desc->Rate, ChainRate) == 0;
}

// A raw output keeps no picture past its handling: where the graph passes them on at once too, the
// canvas drawn on this thread is lent as the picture rather than copied into one.
bool TRunner::LendsCanvas(const TSource &Src) const
{
    return FRaw && Src.FrameIn->AheadFrames <= 0 && AtInputRate(Src, FT.Out.Rate);
}

QString TRunner::OpenVideo(TOutStream &O, const AVFrame *F)
{
    const TOutputDesc &D = FT.Out;
    const TSource &Src = *FSources[size_t(O.Input)];
    // The picture rate: the output's, else the input's.
    AVRational Rate = D.Rate;
    if (Rate.num <= 0 && Src.Desc->Rate.num > 0)
        Rate = Src.Desc->Rate;
    if (Rate.num <= 0 && Src.File.Demux) {
        for (size_t K = 0; K < Src.File.OutOf.size(); ++K)
            if (Src.File.OutOf[K] >= 0 && FOuts[size_t(Src.File.OutOf[K])].get() == &O) {
                AVStream *St = Src.File.Demux->Context()->streams[K];
                Rate = St->avg_frame_rate.num > 0 ? St->avg_frame_rate : St->r_frame_rate;
            }
    }
    if (Rate.num <= 0 || Rate.den <= 0)
        Rate = {25, 1};
    AVRational ChainRate = D.Rate;

    const AVCodec *Codec = nullptr;
    if (FRaw) {
        O.EncFmt = AV_PIX_FMT_BGRA;
    } else {
        Codec = VideoEncoder();
        if (!Codec)
            return QStringLiteral("Video encoder '%1' is not available").arg(D.VideoCodec);
        // Encoders with a fixed set of picture rates (MPEG-1 and MPEG-2) take the nearest one, as the
        // ffmpeg program does: 29.97 becomes 30000/1001.
        if (Codec->supported_framerates) {
            Rate = Codec->supported_framerates[av_find_nearest_q_idx(Rate, Codec->supported_framerates)];
            if (ChainRate.num > 0)
                ChainRate = Rate;
        }
        O.EncFmt = EncoderFormat(Codec);
    }

    // One graph does the user's filters, the size, the picture rate and the one colour conversion.
    QStringList Chain;
    const QString Filters = O.RateFirst ? O.DrawFilters : ffcore::WithoutNeutralFilters(D.VideoFilters);
    if (!Filters.trimmed().isEmpty())
        Chain << Filters;
    int W = D.Width, H = D.Height;
    if (O.Enc) { // a later joined file of another shape is fitted to the encoder
        W = O.Enc.Context()->width;
        H = O.Enc.Context()->height;
    }
    // A raw output's hook picture is written by the size and colour conversion itself, after the
    // picture rate rather than before it, which picks the same pictures.
    O.HookScale = FRaw && FOutputHook;
    O.HookW = W > 0 && H > 0 ? W : 0;
    O.HookH = W > 0 && H > 0 ? H : 0;
    const bool Rgb = IsRgb(F->format);
    if (W > 0 && H > 0 && !O.HookScale)
        Chain << QStringLiteral("scale=%1:%2").arg(W).arg(H) +
                     (Rgb ? QStringLiteral(":") + QLatin1String(RgbScaleOptions) : QString());
    // A frame input's pictures come at its rate exactly: there the rate filter would pass each as it
    // is, only holding one back until the next arrives.
    const bool AtRate = AtInputRate(Src, ChainRate);
    if (ChainRate.num > 0 && !AtRate && !O.RateFirst)
        Chain << QStringLiteral("fps=%1/%2").arg(ChainRate.num).arg(ChainRate.den);
    O.Rate = Rate;
    const AVPixelFormat GraphFmt = FOutputHook ? AV_PIX_FMT_BGRA : O.EncFmt;
    if (!O.HookScale)
        Chain << QStringLiteral("format=pix_fmts=%1").arg(QLatin1String(av_get_pix_fmt_name(GraphFmt)));
    else if (Chain.isEmpty())
        Chain << QStringLiteral("null");
    QString E =
        O.Graph.BuildVideo(F->width, F->height, AVPixelFormat(F->format), UsBase, F->sample_aspect_ratio,
                           Chain.join(QLatin1Char(',')), Rgb ? RgbScaleOptions : nullptr);
    if (!E.isEmpty())
        return E;
    O.GraphBuilt = true;
    O.SrcW = F->width;
    O.SrcH = F->height;
    O.SrcFmt = F->format;
    if (O.Enc || FRaw)
        return QString();

    if (!O.Enc.Create(Codec))
        return QStringLiteral("Out of memory");
    AVCodecContext *C = O.Enc.Context();
    C->width = av_buffersink_get_w(O.Graph.Sink());
    C->height = av_buffersink_get_h(O.Graph.Sink());
    C->pix_fmt = O.EncFmt;
    C->time_base = av_inv_q(Rate);
    C->framerate = Rate;
    C->sample_aspect_ratio = av_buffersink_get_sample_aspect_ratio(O.Graph.Sink());
    if (D.Aspect.num > 0)
        C->sample_aspect_ratio = av_mul_q(D.Aspect, AVRational{C->height, C->width});
    const TOptionList Opts = qstrcmp(Codec->name, "libx264") == 0
                                 ? WithX264Lookahead(D.VideoOpts, EncoderThreads(D.Threads), C->height)
                                 : D.VideoOpts;
    E = OpenEncoder(O, D.VideoBitRate, D.VideoTag, Opts, QStringLiteral("video"));
    if (!E.isEmpty())
        return E;
    O.St->avg_frame_rate = Rate;
    O.St->sample_aspect_ratio = C->sample_aspect_ratio;
    return MaybeWriteHeader();
}

const AVCodec *TRunner::VideoEncoder() const
{
    const QString &Name = FT.Out.VideoCodec;
    return Name.isEmpty() ? avcodec_find_encoder(FMux.Format()->video_codec)
                          : avcodec_find_encoder_by_name(Name.toUtf8().constData());
}

AVPixelFormat TRunner::EncoderFormat(const AVCodec *Codec) const
{
    AVPixelFormat Fmt = FT.Out.PixFmt;
    if (Fmt == AV_PIX_FMT_NONE && Codec->pix_fmts) {
        Fmt = Codec->pix_fmts[0];
        // MJPEG takes limited-range 4:2:0 only as an unofficial extension: keep its full-range one.
        for (const AVPixelFormat *P = Codec->pix_fmts; *P != AV_PIX_FMT_NONE; ++P)
            if (*P == AV_PIX_FMT_YUV420P && Fmt != AV_PIX_FMT_YUVJ420P)
                Fmt = *P;
    }
    return Fmt == AV_PIX_FMT_NONE ? AV_PIX_FMT_YUV420P : Fmt;
}

// The encoder's format when a frame input's pictures can be converted ahead of the graph: the graph
// then only conveys them. Filters, hooks and a change of size keep the conversion in the graph.
AVPixelFormat TRunner::AheadFormat(const TOutStream &O, const TSource &Src) const
{
    const TOutputDesc &D = FT.Out;
    if (FRaw || FInputHook || FOutputHook || O.Copy || !FMux)
        return AV_PIX_FMT_NONE;
    if (!OwnSizeOnly(ffcore::WithoutNeutralFilters(D.VideoFilters), *Src.Desc))
        return AV_PIX_FMT_NONE;
    if ((D.Width > 0 && D.Width != Src.Desc->Width) || (D.Height > 0 && D.Height != Src.Desc->Height))
        return AV_PIX_FMT_NONE;
    const AVCodec *Codec = VideoEncoder();
    if (!Codec)
        return AV_PIX_FMT_NONE;
    const AVPixelFormat Fmt = EncoderFormat(Codec);
    // Only what the scaler writes and the graph's format filter keeps as it is.
    return sws_isSupportedOutput(Fmt) ? Fmt : AV_PIX_FMT_NONE;
}

// Opens the encoder O's caller set up, with the settings both kinds share, and adds its stream.
QString TRunner::OpenEncoder(TOutStream &O, int64_t BitRate, const QByteArray &Tag,
                             const TOptionList &Options, const QString &Kind)
{
    AVCodecContext *C = O.Enc.Context();
    if (BitRate > 0)
        C->bit_rate = BitRate;
    C->thread_count = EncoderThreads(FT.Out.Threads);
    if (!Tag.isEmpty())
        C->codec_tag = FourCC(Tag);
    if (FMux.GlobalHeader())
        C->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const QString E = O.Enc.Open(Options, Kind);
    if (!E.isEmpty())
        return E;
    O.St = FMux.NewStream(O.Enc);
    return O.St ? QString() : QStringLiteral("Out of memory");
}

QString TRunner::OpenAudio(TOutStream &O, const AVFrame *F)
{
    const TOutputDesc &D = FT.Out;
    const AVCodec *Codec = D.AudioCodec.isEmpty()
                               ? avcodec_find_encoder(FMux.Format()->audio_codec)
                               : avcodec_find_encoder_by_name(D.AudioCodec.toUtf8().constData());
    if (!Codec)
        return QStringLiteral("Audio encoder '%1' is not available").arg(D.AudioCodec);
    if (!O.Enc) {
        if (!O.Enc.Create(Codec))
            return QStringLiteral("Out of memory");
        AVCodecContext *C = O.Enc.Context();
        C->sample_rate = D.SampleRate > 0 ? D.SampleRate : F->sample_rate;
        if (Codec->supported_samplerates) {
            int Best = Codec->supported_samplerates[0];
            for (const int *S = Codec->supported_samplerates; *S; ++S)
                if (std::abs(*S - C->sample_rate) < std::abs(Best - C->sample_rate))
                    Best = *S;
            C->sample_rate = Best;
        }
        av_channel_layout_default(&C->ch_layout, D.Channels > 0 ? D.Channels : F->ch_layout.nb_channels);
        C->sample_fmt = D.SampleFmt != AV_SAMPLE_FMT_NONE ? D.SampleFmt
                        : Codec->sample_fmts              ? Codec->sample_fmts[0]
                                                          : AV_SAMPLE_FMT_S16;
        C->time_base = AVRational{1, C->sample_rate};
        const QString E = OpenEncoder(O, D.AudioBitRate, D.AudioTag, D.AudioOpts, QStringLiteral("audio"));
        if (!E.isEmpty())
            return E;
    }
    AVCodecContext *C = O.Enc.Context();
    char Layout[64] = {};
    av_channel_layout_describe(&C->ch_layout, Layout, sizeof Layout);
    QStringList Chain;
    if (!D.AudioFilters.trimmed().isEmpty())
        Chain << D.AudioFilters;
    // Mono made stereo sounds as loud on each side as it was: the resampler's own mix would take the
    // single channel as a centre and lower it by 3 dB.
    if (F->ch_layout.nb_channels == 1 && C->ch_layout.nb_channels == 2)
        Chain << QStringLiteral("pan=stereo|c0=c0|c1=c0");
    Chain << QStringLiteral("aresample=%1").arg(C->sample_rate)
          << QStringLiteral("aformat=sample_fmts=%1:channel_layouts=%2")
                 .arg(QLatin1String(av_get_sample_fmt_name(C->sample_fmt)), QLatin1String(Layout));
    AVChannelLayout In{};
    if (F->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || !av_channel_layout_check(&F->ch_layout))
        av_channel_layout_default(&In, F->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&In, &F->ch_layout);
    QString E = O.Graph.BuildAudio(F->sample_rate, In, AVSampleFormat(F->format),
                                   AVRational{1, F->sample_rate}, Chain.join(QLatin1Char(',')));
    av_channel_layout_uninit(&In);
    if (!E.isEmpty())
        return E;
    if (!(Codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && C->frame_size > 0)
        O.Graph.SetFrameSize(C->frame_size);
    O.GraphBuilt = true;
    O.SrcW = F->sample_rate;
    O.SrcH = F->ch_layout.nb_channels;
    O.SrcFmt = F->format;
    return MaybeWriteHeader();
}

// A frame out of the graph: hooks, then the encoder.
QString TRunner::Filtered(TOutStream &O, AVFrame *F)
{
    // A frame at or past the output's length ends the stream; frames before it still in the graph go on,
    // and sound that runs past the length is cut at its sample.
    if (const int64_t Limit = LimitUs(); Limit >= 0 && F->pts != AV_NOPTS_VALUE) {
        const int64_t AtUs = av_rescale_q(F->pts, av_buffersink_get_time_base(O.Graph.Sink()), UsBase);
        if (AtUs >= Limit) {
            O.Done = true;
            return QString();
        }
        if (!O.Video && F->sample_rate > 0) {
            const int64_t Keep = av_rescale(Limit - AtUs, F->sample_rate, 1000000);
            if (Keep < F->nb_samples)
                F->nb_samples = int(std::max<int64_t>(Keep, 1));
        }
    }
    if (!O.Video) {
        const int64_t Pts =
            av_rescale_q(F->pts, av_buffersink_get_time_base(O.Graph.Sink()), O.Enc.Context()->time_base);
        if (O.NextPts == AV_NOPTS_VALUE)
            O.NextPts = std::max<int64_t>(Pts, 0);
        F->pts = O.NextPts; // continuous samples, as with -async
        O.NextPts += F->nb_samples;
        if (!O.Coder && CodesAside(O))
            O.Coder = std::make_unique<TCodingThread>(O.Enc);
        if (O.Coder)
            return O.Coder->Push(F, [this] { return Going(); });
        return Encode(O, F);
    }
    const AVRational Tb = FRaw ? av_inv_q(O.Rate) : O.Enc.Context()->time_base;
    int64_t Pts = av_rescale_q(F->pts, av_buffersink_get_time_base(O.Graph.Sink()), Tb);
    if (O.LastPts != AV_NOPTS_VALUE && Pts <= O.LastPts)
        Pts = O.LastPts + 1;
    O.LastPts = Pts;
    F->pts = Pts;
    const int64_t PtsUs = av_rescale_q(Pts, Tb, UsBase);
    ++FFrames;
    TFramePtr Converted;
    if (FOutputHook) {
        // A picture already at the hook's size is offered as it is: the hook converts it only when it
        // wants the bitmap.
        TVideoPicture Offered;
        // The input hook's own pixels, passed through the graph untouched, come back as they are
        // where nothing after the hook reads the frame.
        const bool Previews = FS.Owner->PreviewBitmap() && FS.Owner->OnPreviewBitmap;
        const bool HookSized =
            (O.HookW <= 0 || F->width == O.HookW) && (O.HookH <= 0 || F->height == O.HookH);
        const bool Back =
            FHookLoan && (!FRaw || !Previews) && HookSized && TakeBackLent(F, *FHookLoan, FHookBitmap);
        // A frame input's canvas passed through untouched to a raw output, which reads nothing after
        // the hook: the hook is given the canvas's own pixels, and what it leaves in the hook bitmap
        // goes back to the canvas to be drawn on, so no picture of the hook's own is kept beside it.
        TCanvasLoan *Canvas = FSources[size_t(O.Input)]->Loan.get();
        const bool Handed =
            !Back && Canvas && FRaw && !Previews && HookSized && TakeBackLent(F, *Canvas, FHookBitmap);
        const bool Offer = !Back && !Handed && O.HookScale && FS.Owner->HookPicture && HookSized;
        // Pixels lent before and returned since are drawn on again rather than new ones.
        if (!Back && !Handed && FHookBitmap.Empty() && FHookLoan)
            FHookLoan->Reuse(FHookBitmap);
        if (Back || Handed) {
            // The hook bitmap holds the picture again.
        } else if (Offer) {
            if (!Offered.Assign(F))
                return QStringLiteral("Out of memory");
        } else if (O.HookScale) {
            if (!FHookScaler.Convert(F, O.HookW, O.HookH, FHookBitmap))
                return QStringLiteral("Colour conversion failed");
        } else {
            FHookBitmap.SetSize(F->width, F->height);
            for (int Y = 0; Y < F->height; ++Y)
                memcpy(FHookBitmap.ScanLine(Y), F->data[0] + ptrdiff_t(Y) * F->linesize[0],
                       size_t(F->width) * 4);
        }
        THookInfo Info;
        Info.TaskIndex = FIndex;
        Info.Bitmap = &FHookBitmap;
        Info.FrameNumber = int32_t(O.Frames);
        Info.PTS = PtsUs;
        Info.Update = !FRaw;
        if (Offer) {
            Info.Picture = &Offered;
            Info.FillBitmap = [this, &O, F] { return FHookScaler.Convert(F, O.HookW, O.HookH, FHookBitmap); };
        }
        {
            std::lock_guard<std::mutex> L(FS.HookLock);
            FS.Owner->OnVideoOutputHook(FS.Owner, &Info);
        }
        if (Info.StopHook)
            FOutputHook = false;
        if (Handed)
            Canvas->Keep(FHookBitmap);
        if (!FRaw) {
            Converted = FConv.FromBitmap(FHookBitmap, O.EncFmt);
            if (!Converted)
                return QStringLiteral("Out of memory");
            Converted->pts = Pts;
            F = Converted.get();
        }
    }
    if (FS.Owner->PreviewBitmap() && FS.Owner->OnPreviewBitmap &&
        NowMs() - FLastPreview >= FS.Owner->PreviewInterval) {
        FLastPreview = NowMs();
        auto B = std::make_shared<TBitmap32>();
        if (O.HookScale ? FHookScaler.Convert(F, O.HookW, O.HookH, *B) : FConv.ToBitmap(F, *B)) {
            TPreviewInfo Info{FIndex, nullptr, int32_t(O.Frames), PtsUs};
            FS.Emit([B, Info](TFFEncoder *E) mutable {
                Info.Bitmap = B.get();
                if (E->OnPreviewBitmap)
                    E->OnPreviewBitmap(E, Info);
            });
        }
    }
    ++O.Frames;
    if (FRaw) {
        FOutTime = std::max(FOutTime, PtsUs);
        return QString();
    }
    return Encode(O, F);
}

// A decoded frame of an input at TimeUs on the input's timeline.
// A capture's time with its pauses taken out: the first frame after one follows the last kept.
int64_t TRunner::LiveTime(TSource &Src, const AVFrame *F, int64_t T)
{
    if (Src.LiveDropped && Src.LiveNext != AV_NOPTS_VALUE)
        Src.LiveShift += std::max<int64_t>(T - Src.LiveShift - Src.LiveNext, 0);
    Src.LiveDropped = false;
    T -= Src.LiveShift;
    const int64_t Dur = F->sample_rate > 0 ? av_rescale(F->nb_samples, AV_TIME_BASE, F->sample_rate) : 0;
    Src.LiveNext = T + Dur;
    return T;
}

namespace
{
// Takes Count samples off the front of a sound frame, leaving its buffers as they are.
void DropLeadingSamples(AVFrame *F, int Count)
{
    if (Count <= 0)
        return;
    const AVSampleFormat Fmt = AVSampleFormat(F->format);
    const int Channels = F->ch_layout.nb_channels;
    const bool Planar = av_sample_fmt_is_planar(Fmt) != 0;
    const int Step = av_get_bytes_per_sample(Fmt) * (Planar ? 1 : Channels);
    const int Planes = Planar ? Channels : 1;
    for (int I = 0; I < Planes; ++I) {
        F->extended_data[I] += size_t(Count) * size_t(Step);
        if (I < AV_NUM_DATA_POINTERS)
            F->data[I] = F->extended_data[I];
    }
    F->nb_samples -= Count;
}
} // namespace

QString TRunner::HandleFrame(TOutStream &O, AVFrame *F, int64_t TimeUs, const TSource &Src, bool Lent)
{
    const int64_t Start = std::max<int64_t>(Src.Desc->Start, 0) + StartUs();
    // The output's length is measured on the output's clock, after filters that change the time
    // (Filtered); here only the input's own length counts, from its start, and its end time from
    // the beginning of the input.
    int64_t Limit = -1;
    for (int64_t InLen :
         {Src.Desc->Duration, Src.Desc->To >= 0
                                  ? std::max<int64_t>(Src.Desc->To - std::max<int64_t>(Src.Desc->Start, 0), 0)
                                  : int64_t(-1)}) {
        if (InLen < 0)
            continue;
        const int64_t L = std::max<int64_t>(InLen - StartUs(), 0);
        Limit = Limit < 0 ? L : std::min(Limit, L);
    }
    int64_t DurUs = 0;
    if (!O.Video && F->sample_rate > 0)
        DurUs = av_rescale(F->nb_samples, AV_TIME_BASE, F->sample_rate);
    if (O.Video ? TimeUs < Start : TimeUs + DurUs <= Start)
        return QString();
    int64_t Out = TimeUs - Start;
    if (Limit >= 0 && Out >= Limit) {
        O.Done = true;
        return QString();
    }
    if (!O.Video && Out < 0) {
        // Sound that begins before the start is cut there, to the sample: kept whole, it would
        // push everything after it late by up to a block.
        const int64_t Skip = av_rescale(-Out, F->sample_rate, AV_TIME_BASE);
        if (Skip >= F->nb_samples)
            return QString();
        DropLeadingSamples(F, int(Skip));
        Out = 0;
    }
    if (O.Video && ChoosesRateFirst(O, Src))
        return RateThenHook(O, F, Out);
    if (O.Video && FInputHook) {
        bool HookLent = false;
        const QString E = HookPicture(O, F, Out, HookLent);
        if (!E.isEmpty())
            return E;
        Lent = Lent || HookLent;
    }
    if (!O.Video && FAudioHook) {
        TAudioHookInfo Info;
        Info.TaskIndex = FIndex;
        Info.PTS = Out;
        Info.Frame = F;
        Info.SampleFormat = F->format;
        Info.SampleRate = F->sample_rate;
        Info.Channels = F->ch_layout.nb_channels;
        std::lock_guard<std::mutex> L(FS.HookLock);
        FS.Owner->OnAudioInputHook(FS.Owner, Info);
    }
    if (O.Video)
        F->pts = Out;
    else
        F->pts = av_rescale(Out, F->sample_rate, AV_TIME_BASE);
    return FilterPicture(O, F, Lent);
}

// The input hook on F, the picture at Out on the input's clock: F becomes the lent bitmap it drew
// on (Lent) when the hook changed it.
QString TRunner::HookPicture(TOutStream &O, AVFrame *F, int64_t Out, bool &Lent)
{
    Lent = false;
    if (FHookBitmap.Empty() && FHookLoan)
        FHookLoan->Reuse(FHookBitmap);
    if (!FConv.ToBitmap(F, FHookBitmap))
        return QStringLiteral("Colour conversion failed");
    THookInfo Info;
    Info.TaskIndex = FIndex;
    Info.Bitmap = &FHookBitmap;
    Info.FrameNumber = int32_t(O.Frames);
    Info.PTS = Out;
    {
        std::lock_guard<std::mutex> L(FS.HookLock);
        FS.Owner->OnVideoInputHook(FS.Owner, &Info);
    }
    if (Info.StopHook)
        FInputHook = false;
    if (Info.Update) {
        if (!FHookLoan)
            FHookLoan = std::make_shared<TCanvasLoan>();
        TFramePtr B = LendCanvas(FHookBitmap, FHookLoan);
        if (!B)
            return QStringLiteral("Out of memory");
        B->sample_aspect_ratio = F->sample_aspect_ratio;
        av_frame_unref(F);
        av_frame_move_ref(F, B.get());
        Lent = true;
    }
    return QString();
}

// F, timed, through the stream's graph (made, or made again for a picture of another shape) and on.
QString TRunner::FilterPicture(TOutStream &O, AVFrame *F, bool Lent)
{
    const bool Differs =
        O.Video ? (F->width != O.SrcW || F->height != O.SrcH || F->format != O.SrcFmt)
                : (F->sample_rate != O.SrcW || F->ch_layout.nb_channels != O.SrcH || F->format != O.SrcFmt);
    if (!O.GraphBuilt || Differs) {
        if (O.GraphBuilt) { // drain the old graph first
            O.Graph.Push(nullptr);
            TFramePtr G = NewFrame();
            while (O.Graph.Pull(G.get()) >= 0) {
                QString E = Filtered(O, G.get());
                av_frame_unref(G.get());
                if (!E.isEmpty())
                    return E;
            }
        }
        QString E = O.Video ? OpenVideo(O, F) : OpenAudio(O, F);
        if (!E.isEmpty())
            return E;
    }
    int R = O.Graph.Push(F);
    // The graph holds the lent pixels now: held here too, they could not come back to the output hook.
    if (Lent)
        av_frame_unref(F);
    if (R < 0)
        return QStringLiteral("Filter error: %1").arg(ErrorText(R));
    TFramePtr G = NewFrame();
    while ((R = O.Graph.Pull(G.get())) >= 0) {
        QString E = Filtered(O, G.get());
        av_frame_unref(G.get());
        if (!E.isEmpty())
            return E;
    }
    return QString();
}

namespace
{

// Filters that draw on each picture alone and keep its time: the rate may be chosen before them.
bool DrawsEachPictureAlone(const QString &Filter)
{
    static const char *const Names[] = {"eq",    "hue",       "crop",  "rotate", "hflip",
                                        "vflip", "transpose", "scale", "format", "null"};
    const QString Name = Filter.section(QLatin1Char('='), 0, 0).trimmed();
    return std::any_of(std::begin(Names), std::end(Names),
                       [&](const char *N) { return Name == QLatin1String(N); });
}

} // namespace

// A file's pictures with an input hook and a change of rate: the rate first where the filters allow
// (a leading timing filter, then only ones that draw on each picture alone), else all in one graph.
bool TRunner::ChoosesRateFirst(TOutStream &O, const TSource &Src)
{
    if (O.RateChosen)
        return O.RateFirst;
    O.RateChosen = true;
    const AVRational Rate = FT.Out.Rate;
    if (!FInputHook || !FRaw || Src.Kind == skFrameInput || Rate.num <= 0 || Rate.den <= 0 ||
        AtInputRate(Src, Rate))
        return false;
    const QString Filters = ffcore::WithoutNeutralFilters(FT.Out.VideoFilters);
    QStringList Parts = Filters.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &Part : Parts)
        Part = Part.trimmed();
    Parts.removeAll(QString());
    QString Timing;
    if (!Parts.isEmpty() && Parts.front().startsWith(QLatin1String("setpts=")))
        Timing = Parts.takeFirst();
    if (!std::all_of(Parts.begin(), Parts.end(), DrawsEachPictureAlone))
        return false;
    O.RateFilters = (Timing.isEmpty() ? QString() : Timing + QLatin1Char(',')) +
                    QStringLiteral("fps=%1/%2").arg(Rate.num).arg(Rate.den);
    O.DrawFilters = Parts.join(QStringLiteral(", "));
    O.RateFirst = true;
    return true;
}

// F, decoded, at Out on the input's clock, into the rate graph (made, or made again for a picture
// of another shape, the old one drained first); the pictures it keeps go on.
QString TRunner::RateThenHook(TOutStream &O, AVFrame *F, int64_t Out)
{
    F->pts = Out;
    // The input's time rides with the picture through the rate filter, its repeats included.
    F->opaque = reinterpret_cast<void *>(intptr_t(Out));
    if (!O.RateBuilt || F->width != O.RateW || F->height != O.RateH || F->format != O.RateFmt) {
        if (O.RateBuilt) {
            O.RateGraph.Push(nullptr);
            const QString E = TakeRated(O);
            if (!E.isEmpty())
                return E;
        }
        const QString E = O.RateGraph.BuildVideo(F->width, F->height, AVPixelFormat(F->format), UsBase,
                                                 F->sample_aspect_ratio, O.RateFilters);
        if (!E.isEmpty())
            return E;
        O.RateBuilt = true;
        O.RateW = F->width;
        O.RateH = F->height;
        O.RateFmt = F->format;
    }
    const int R = O.RateGraph.Push(F);
    if (R < 0)
        return QStringLiteral("Filter error: %1").arg(ErrorText(R));
    return TakeRated(O);
}

// The pictures the rate graph has kept, hooked and filtered. A repeated picture comes right after
// the one it repeats (the rate filter lets each go before it takes the next): it is drawn once and
// the drawn pixels handed on again, the last time without a reference kept here, so that the
// output hook can have them back.
QString TRunner::TakeRated(TOutStream &O)
{
    std::vector<TFramePtr> Kept;
    for (;;) {
        TFramePtr G = NewFrame();
        if (!G)
            return QStringLiteral("Out of memory");
        if (O.RateGraph.Pull(G.get()) < 0)
            break;
        Kept.push_back(std::move(G));
    }
    const AVRational Tb = av_buffersink_get_time_base(O.RateGraph.Sink());
    const auto Same = [](const AVFrame *A, const AVFrame *B) {
        return A->data[0] == B->data[0] && A->opaque == B->opaque;
    };
    TFramePtr Drawn;
    bool Lent = false;
    for (size_t I = 0; I < Kept.size(); ++I) {
        AVFrame *G = Kept[I].get();
        const int64_t AtUs = av_rescale_q(G->pts, Tb, UsBase);
        // Past the output's length nothing is drawn: the stream ends there (as in Filtered).
        if (const int64_t Limit = LimitUs(); Limit >= 0 && AtUs >= Limit) {
            O.Done = true;
            return QString();
        }
        if (I == 0 || !Same(G, Kept[I - 1].get())) {
            Drawn.reset(av_frame_clone(G));
            if (!Drawn)
                return QStringLiteral("Out of memory");
            Lent = false;
            if (FInputHook) {
                const QString E = HookPicture(O, Drawn.get(), int64_t(intptr_t(G->opaque)), Lent);
                if (!E.isEmpty())
                    return E;
            }
        }
        const bool Again = I + 1 < Kept.size() && Same(Kept[I + 1].get(), G);
        TFramePtr Next;
        if (Again) {
            Next.reset(av_frame_clone(Drawn.get()));
            if (!Next)
                return QStringLiteral("Out of memory");
        } else {
            Next = std::move(Drawn);
        }
        Next->pts = AtUs;
        Next->opaque = nullptr;
        const QString E = FilterPicture(O, Next.get(), Lent && !Again);
        if (!E.isEmpty())
            return E;
    }
    return QString();
}

QString TRunner::CopyPacket(TOutStream &O, AVPacket *P, AVRational Tb, int64_t Offset, int64_t StartTime)
{
    if (FSources[size_t(O.Input)]->Desc->Start > 0 && StartUs() == 0)
        return CopyFromCut(O, P, Tb, Offset, StartTime);
    const int64_t Ts = P->pts != AV_NOPTS_VALUE ? P->pts : P->dts;
    if (Ts == AV_NOPTS_VALUE)
        return QString();
    const int64_t Time = av_rescale_q(Ts, Tb, UsBase) - StartTime + Offset;
    const TSource &Src = *FSources[size_t(O.Input)];
    const int64_t Start = std::max<int64_t>(Src.Desc->Start, 0) + StartUs();
    if (Time < Start)
        return QString();
    if (O.WaitKey && !(P->flags & AV_PKT_FLAG_KEY) && O.Video)
        return QString();
    O.WaitKey = false;
    const int64_t Shift = av_rescale_q(Start + StartTime - Offset, UsBase, Tb);
    const int64_t Decode =
        P->dts != AV_NOPTS_VALUE ? av_rescale_q(P->dts, Tb, UsBase) - StartTime + Offset : Time;
    return CopyUpToEnd(O, P, Tb, Time - Start, Decode - Start, Shift);
}

// The end of a copy. Sound and pictures without reordering end at the first packet shown at the end.
// Reordered pictures end at the first one decoded at the end: none after it is shown before it. Those
// decoded before it but shown after it go only where a picture shown before the end follows them.
QString TRunner::CopyUpToEnd(TOutStream &O, AVPacket *P, AVRational Tb, int64_t Shown, int64_t Decode,
                             int64_t Shift)
{
    const int64_t Limit = LimitUs();
    if (Limit >= 0 && (O.Video ? Decode : Shown) >= Limit) {
        O.Done = true;
        O.Tail.clear();
        return QString();
    }
    if (P->pts != AV_NOPTS_VALUE)
        P->pts -= Shift;
    if (P->dts != AV_NOPTS_VALUE)
        P->dts -= Shift;
    P->pos = -1;
    if (Limit >= 0 && O.Video && Shown >= Limit) {
        O.Tail.push_back(NewPacket());
        av_packet_move_ref(O.Tail.back().get(), P);
        return QString();
    }
    for (TPacketPtr &H : O.Tail) {
        O.Overran = true;
        QString E = Write(O, H.get(), Tb);
        if (!E.isEmpty())
            return E;
    }
    O.Tail.clear();
    return Write(O, P, Tb);
}

// A copy that starts at the input's cut, as the ffmpeg program copies with "-ss" before "-i": the
// picture stream from the key frame at or before the cut, its times made relative to the cut, so that
// containers with edit lists hide the lead-in and others start at that key frame (their muxer moves
// every stream's times up by the same amount). The sound starts at the cut. The end goes by decoding
// times, so the frames shown last keep the later pictures they refer to.
QString TRunner::CopyFromCut(TOutStream &O, AVPacket *P, AVRational Tb, int64_t Offset, int64_t StartTime)
{
    if (O.Video && P->pts != AV_NOPTS_VALUE) {
        // As the ffmpeg program predicts it: the first picture's time less the reordering delay,
        // then each packet's duration on.
        const AVStream *St = FSources[size_t(O.Input)]->File.Demux->Context()->streams[P->stream_index];
        const AVRational Rate = St->avg_frame_rate.num > 0 ? St->avg_frame_rate : St->r_frame_rate;
        const int64_t Frame = P->duration > 0 ? P->duration
                              : Rate.num > 0  ? av_rescale_q(1, av_inv_q(Rate), Tb)
                                              : 0;
        if (P->dts == AV_NOPTS_VALUE)
            P->dts =
                O.CopyNextDts != AV_NOPTS_VALUE ? O.CopyNextDts : P->pts - St->codecpar->video_delay * Frame;
        O.CopyNextDts = P->dts + Frame;
    }
    const int64_t Ts = P->pts != AV_NOPTS_VALUE ? P->pts : P->dts;
    if (Ts == AV_NOPTS_VALUE)
        return QString();
    const int64_t Start = FSources[size_t(O.Input)]->Desc->Start;
    const int64_t Time = av_rescale_q(Ts, Tb, UsBase) - StartTime + Offset;
    const int64_t Decode =
        P->dts != AV_NOPTS_VALUE ? av_rescale_q(P->dts, Tb, UsBase) - StartTime + Offset : Time;
    const int64_t Shift = av_rescale_q(Start + StartTime - Offset, UsBase, Tb);
    if (O.Video && O.WaitKey) {
        const bool Key = P->flags & AV_PKT_FLAG_KEY;
        if (Key && Time <= Start)
            O.LeadIn.clear();
        if (Time <= Start && (Key || !O.LeadIn.empty())) {
            O.LeadIn.push_back(NewPacket());
            av_packet_move_ref(O.LeadIn.back().get(), P);
            return QString();
        }
        if (O.LeadIn.empty() && !Key)
            return QString(); // no key frame at or before the cut: the first one after it starts
        QString E = WriteLeadIn(O);
        if (!E.isEmpty())
            return E;
    }
    if (!O.Video && Time < Start)
        return QString();
    return CopyUpToEnd(O, P, Tb, Time - Start, Decode - Start, Shift);
}

// The held lead-in goes out, once: the stream is past its cut, or the input ended before that.
QString TRunner::WriteLeadIn(TOutStream &O)
{
    O.WaitKey = false;
    std::vector<TPacketPtr> Held = std::move(O.LeadIn);
    O.LeadIn.clear();
    if (Held.empty())
        return QString();
    const TSource &Src = *FSources[size_t(O.Input)];
    const TFileIn &In = Src.File;
    AVStream *St = In.Demux->Context()->streams[Held.front()->stream_index];
    const int64_t Shift =
        av_rescale_q(Src.Desc->Start + In.Demux->StartOffset() - In.Offset, UsBase, St->time_base);
    for (TPacketPtr &H : Held) {
        if (H->pts != AV_NOPTS_VALUE)
            H->pts -= Shift;
        if (H->dts != AV_NOPTS_VALUE)
            H->dts -= Shift;
        H->pos = -1;
        QString E = Write(O, H.get(), St->time_base);
        if (!E.isEmpty())
            return E;
    }
    return QString();
}

// The canvas as a frame for the graph: converted ahead into the encoder's format, or copied as it
// is for the graph's one conversion. Either way the canvas is free again on return. A decoded picture
// given instead in the encoder's format goes on as it is.
QString TRunner::PictureOf(TSource &Src, const TOutStream &O, const TBitmap32 &Canvas, TVideoPicture &Given,
                           TFramePtr &Picture)
{
    const TInputDesc &D = *Src.Desc;
    if (!Src.AheadChosen) {
        Src.AheadFmt = AheadFormat(O, Src);
        Src.AheadChosen = true;
    }
    if (!Given.Empty()) {
        if (Given.Width() != D.Width || Given.Height() != D.Height)
            return QStringLiteral("The frame input's picture must stay %1x%2").arg(D.Width).arg(D.Height);
        if (Src.AheadFmt != AV_PIX_FMT_NONE && Given.Frame()->format == Src.AheadFmt) {
            Picture = BareReference(Given.Frame());
            Given.Reset();
            return Picture ? QString() : QStringLiteral("Out of memory");
        }
        const bool Converted = FGivenConv.Convert(Given, FGivenCanvas);
        Given.Reset();
        if (!Converted)
            return QStringLiteral("Colour conversion failed");
        return PictureOf(Src, O, FGivenCanvas, Given, Picture);
    }
    if (Canvas.Width() != D.Width || Canvas.Height() != D.Height)
        return QStringLiteral("The frame input's picture must stay %1x%2").arg(D.Width).arg(D.Height);
    if (Src.AheadFmt != AV_PIX_FMT_NONE) {
        Picture = FAhead.Convert(Canvas, Src.AheadFmt);
        return Picture ? QString() : QStringLiteral("Colour conversion failed");
    }
    AVFrame *F = Src.Pictures.Free(D.Width, D.Height, AV_PIX_FMT_BGRA);
    if (!F)
        return QStringLiteral("Out of memory");
    av_image_copy_plane(F->data[0], F->linesize[0], reinterpret_cast<const uint8_t *>(Canvas.Bits()),
                        D.Width * 4, D.Width * 4, D.Height);
    Picture = RefOf(F);
    return Picture ? QString() : QStringLiteral("Out of memory");
}

// One picture of a frame input: drawn now on this thread, or taken from those drawn ahead.
QString TRunner::StepFrameInput(TSource &Src, TOutStream &O)
{
    const TInputDesc &D = *Src.Desc;
    TFramePtr Picture;
    bool Lent = false;
    TInputFrameInfo Info;
    if (Src.FrameIn->AheadFrames > 0) {
        if (!Src.Reader)
            Src.Reader = std::make_unique<TFrameReader>(FS, *Src.FrameIn, D, Src.FrameIn->AheadFrames);
        TFrameReader::TSlot *Slot = Src.Reader->Take(FrameRetryWaitMs);
        if (!Slot) {
            if (Src.Reader->Ended()) {
                Src.Ended = true;
                return Src.Reader->Error();
            }
            return QString();
        }
        Info = Slot->Info;
        QString E = PictureOf(Src, O, Slot->Canvas, Slot->Picture, Picture);
        Src.Reader->Give(Slot);
        if (!E.isEmpty())
            return E;
    } else {
        const AVRational Rate = D.Rate.num > 0 ? D.Rate : AVRational{25, 1};
        Info.FrameNumber = Src.Count;
        Info.TimeStamp = av_rescale_q(Src.Count, av_inv_q(Rate), UsBase);
        Info.Width = D.Width;
        Info.Height = D.Height;
        if (Src.Canvas.Empty() && Src.Loan)
            Src.Loan->Reuse(Src.Canvas);
        // Pixels back from the output hook may have been resized there.
        if (Src.Canvas.Width() != D.Width || Src.Canvas.Height() != D.Height)
            Src.Canvas.SetSize(D.Width, D.Height);
        Src.Given.Reset();
        Info.Picture = &Src.Given;
        const int32_t R = Src.FrameIn->OnReadFrameCanvas(Src.FrameIn, Src.Canvas, Info);
        if (R == ReadTryAgain) {
            // The reader's producer wakes the wait when the frame comes; the time-out keeps a stop
            // seen promptly.
            Src.FrameIn->WaitForWake(FrameRetryWaitMs);
            return QString();
        }
        if (R != ReadFrameOk) {
            Src.Ended = true;
            return QString();
        }
        if (Src.Given.Empty() && Src.Canvas.Width() == D.Width && Src.Canvas.Height() == D.Height &&
            LendsCanvas(Src)) {
            if (!Src.Loan)
                Src.Loan = std::make_shared<TCanvasLoan>();
            Picture = LendCanvas(Src.Canvas, Src.Loan);
            if (!Picture)
                return QStringLiteral("Out of memory");
            Lent = true;
        } else {
            QString E = PictureOf(Src, O, Src.Canvas, Src.Given, Picture);
            if (!E.isEmpty())
                return E;
        }
    }
    ++Src.Count;
    Src.Time = Info.TimeStamp;
    // A lent canvas held here too could not be handed on to the output hook (Filtered).
    return HandleFrame(O, Picture.get(), Info.TimeStamp, Src, Lent);
}

// Advances one input by one packet or one pulled frame.
QString TRunner::Step(TSource &Src)
{
    if (Src.Kind == skFrameInput) {
        TOutStream *O = nullptr;
        for (auto &Out : FOuts)
            if (FSources[size_t(Out->Input)].get() == &Src && !Out->Done)
                O = Out.get();
        if (!O || !Src.FrameIn->OnReadFrameCanvas) {
            Src.Ended = true;
            return QString();
        }
        return StepFrameInput(Src, *O);
    }
    if (Src.Kind == skWaveInput) {
        const TInputDesc &D = *Src.Desc;
        TOutStream *O = nullptr;
        for (auto &Out : FOuts)
            if (FSources[size_t(Out->Input)].get() == &Src && !Out->Done)
                O = Out.get();
        if (!O || !Src.WaveIn->OnReadWaveData) {
            Src.Ended = true;
            return QString();
        }
        const AVSampleFormat Fmt = D.SampleFmt != AV_SAMPLE_FMT_NONE ? D.SampleFmt : AV_SAMPLE_FMT_S16;
        const int Frame = av_get_bytes_per_sample(Fmt) * D.Channels;
        constexpr int Samples = 1024;
        TFramePtr F = NewFrame();
        F->format = Fmt;
        F->sample_rate = D.SampleRate;
        av_channel_layout_default(&F->ch_layout, D.Channels);
        F->nb_samples = Samples;
        if (av_frame_get_buffer(F.get(), 0) < 0)
            return QStringLiteral("Out of memory");
        TInputWaveInfo Info;
        Info.TimeStamp = av_rescale(Src.Count, AV_TIME_BASE, D.SampleRate);
        Info.FrameNumber = Src.Count / Samples;
        Info.FrameSize = Samples * Frame;
        Info.TotalSize = Src.Count * Frame;
        Info.SampleRate = D.SampleRate;
        Info.SampleFormat = Fmt;
        Info.Channels = D.Channels;
        const int32_t R = Src.WaveIn->OnReadWaveData(Src.WaveIn, F->data[0], Info);
        if (R == ReadTryAgain || R == 0) {
            if (Src.WaveIn->Late)
                Src.Waiting = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return QString();
        }
        if (R < 0) {
            Src.Ended = true;
            return QString();
        }
        F->nb_samples = std::min(R, Info.FrameSize) / Frame;
        if (F->nb_samples <= 0)
            return QString();
        Src.Count += F->nb_samples;
        Src.Time = av_rescale(Src.Count, AV_TIME_BASE, D.SampleRate);
        return HandleFrame(*O, F.get(), Info.TimeStamp, Src);
    }

    // Files and joined files.
    TPacketPtr P = NewPacket();
    if (!P)
        return QStringLiteral("Out of memory");
    int R = 0;
    if (Src.Capture) {
        Src.Capture->Start();
        // The wait keeps a stop seen promptly.
        R = Src.Capture->Take(P.get(), FrameRetryWaitMs);
        if (R == 0)
            return QString();
        R = std::min(R, 0);
    } else {
        R = av_read_frame(Src.File.Demux->Context(), P.get());
    }
    return HandlePacket(Src, P.get(), R);
}

// Decodes a packet an input read (R: 0), or drains its decoders at its end (R < 0).
QString TRunner::HandlePacket(TSource &Src, AVPacket *P, int R)
{
    TFileIn &In = Src.File;
    AVFormatContext *Ctx = In.Demux->Context();
    if (Src.Live && R == 0 && Src.LiveStart == AV_NOPTS_VALUE) {
        const int64_t Ts = P->dts != AV_NOPTS_VALUE ? P->dts : P->pts;
        if (Ts != AV_NOPTS_VALUE && size_t(P->stream_index) < Ctx->nb_streams)
            Src.LiveStart = av_rescale_q(Ts, Ctx->streams[P->stream_index]->time_base, UsBase);
    }
    const int64_t StartTime =
        Src.Live ? (Src.LiveStart != AV_NOPTS_VALUE ? Src.LiveStart : 0) : In.Demux->StartOffset();
    std::vector<int> Flush;
    if (R < 0) {
        // The end of this file: drain its decoders, then the next file or the end of the input.
        for (size_t K = 0; K < In.Decoders.size(); ++K)
            if (In.Decoders[K])
                Flush.push_back(int(K));
    } else if (size_t(P->stream_index) < In.OutOf.size() && In.OutOf[size_t(P->stream_index)] >= 0) {
        TOutStream &O = *FOuts[size_t(In.OutOf[size_t(P->stream_index)])];
        AVStream *St = Ctx->streams[P->stream_index];
        if (P->dts != AV_NOPTS_VALUE)
            Src.Time = av_rescale_q(P->dts, St->time_base, UsBase) - StartTime + In.Offset;
        if (P->pts != AV_NOPTS_VALUE)
            In.FileEnd = std::max(In.FileEnd, av_rescale_q(P->pts + P->duration, St->time_base, UsBase) -
                                                  StartTime + In.Offset);
        if (O.Done)
            return QString();
        if (Src.Live && FS.PauseFlag) {
            Src.LiveDropped = true;
            return QString();
        }
        if (O.Copy)
            return CopyPacket(O, P, St->time_base, In.Offset, StartTime);
        AVCodecContext *Dec = In.Decoders[size_t(P->stream_index)]->Context();
        R = avcodec_send_packet(Dec, P);
        if (R < 0 && R != AVERROR(EAGAIN))
            return QString(); // a damaged packet is skipped, as the ffmpeg program does
        Flush.push_back(-1 - P->stream_index);
    }
    for (int K : Flush) {
        const int Index = K >= 0 ? K : -1 - K;
        AVCodecContext *Dec = In.Decoders[size_t(Index)]->Context();
        if (K >= 0)
            avcodec_send_packet(Dec, nullptr);
        TOutStream &O = *FOuts[size_t(In.OutOf[size_t(Index)])];
        AVStream *St = Ctx->streams[Index];
        TFramePtr F = NewFrame();
        while (avcodec_receive_frame(Dec, F.get()) >= 0) {
            const int64_t Ts = F->best_effort_timestamp;
            if (Ts != AV_NOPTS_VALUE && !O.Done) {
                int64_t T = av_rescale_q(Ts, St->time_base, UsBase) - StartTime + In.Offset;
                if (Src.Live)
                    T = LiveTime(Src, F.get(), T);
                In.FileEnd = std::max(In.FileEnd, T + av_rescale_q(F->pkt_duration, St->time_base, UsBase));
                QString E = HandleFrame(O, F.get(), T, Src);
                if (!E.isEmpty())
                    return E;
            }
            av_frame_unref(F.get());
        }
    }
    if (R < 0) {
        if (In.FileNo + 1 < In.Files.size())
            return OpenFile(Src, In.FileNo + 1);
        Src.Ended = true;
    }
    return QString();
}

QString TRunner::TakeCaptured()
{
    for (auto &S : FSources) {
        if (!S->Capture || S->Ended)
            continue;
        S->Capture->Stop();
        TPacketPtr P = NewPacket();
        if (!P)
            return QStringLiteral("Out of memory");
        while (S->Capture->Take(P.get(), 0) > 0) {
            QString E = HandlePacket(*S, P.get(), 0);
            av_packet_unref(P.get());
            for (auto &O : FOuts)
                if (E.isEmpty())
                    E = TakeCoded(*O);
            if (!E.isEmpty())
                return E;
        }
    }
    return QString();
}

QString TRunner::Flush(TOutStream &O)
{
    if (O.Flushed)
        return QString();
    O.Flushed = true;
    if (O.Copy && !O.LeadIn.empty())
        return WriteLeadIn(O);
    if (!O.Copy && O.RateBuilt) {
        O.RateGraph.Push(nullptr);
        const QString E = TakeRated(O);
        if (!E.isEmpty())
            return E;
    }
    if (O.Copy || !O.GraphBuilt)
        return QString();
    O.Graph.Push(nullptr);
    TFramePtr G = NewFrame();
    while (O.Graph.Pull(G.get()) >= 0) {
        QString E = Filtered(O, G.get());
        av_frame_unref(G.get());
        if (!E.isEmpty())
            return E;
    }
    if (O.Coder) {
        const auto Going = [this] { return this->Going(); };
        QString E = O.Coder->Push(nullptr, Going);
        if (E.isEmpty())
            E = O.Coder->Finish(Going);
        return E.isEmpty() ? TakeCoded(O) : E;
    }
    return O.Enc ? Encode(O, nullptr) : QString();
}

void TRunner::Progress(bool Force)
{
    if (!FS.Owner->OnProgress || (!Force && NowMs() - FLastProgress < FS.Owner->ProgressInterval))
        return;
    FLastProgress = NowMs();
    TProgressInfo Info;
    Info.TaskIndex = FIndex;
    Info.FrameNumber = FFrames;
    const double Secs = (NowMs() - FStartMs) / 1000.0;
    Info.FPS = Secs > 0 ? float(FFrames / Secs) : 0.0f;
    Info.CurrentSize = FMux.Size();
    Info.CurrentDuration = FOutTime;
    Info.BitRate = FOutTime > 0 ? float(Info.CurrentSize * 8.0 / (FOutTime / 1e6) / 1000.0) : 0.0f;
    Info.TotalDuration = std::max<int64_t>(LimitUs(), 0);
    FS.Emit([Info](TFFEncoder *E) {
        if (E->OnProgress)
            E->OnProgress(E, Info);
    });
}

void TRunner::CloseAdapters()
{
    for (auto &S : FSources) {
        std::lock_guard<std::mutex> L(FS.HookLock);
        if (S->FrameIn && S->FrameIn->OnReadClose)
            S->FrameIn->OnReadClose(S->FrameIn);
        if (S->WaveIn && S->WaveIn->OnReadClose)
            S->WaveIn->OnReadClose(S->WaveIn);
    }
}

QString TRunner::RunSubtitles()
{
    const TOutputDesc &D = FT.Out;
    for (const TStreamMap &M : D.Maps)
        if (M.Kind != 's')
            return QStringLiteral("A subtitle stream is written alone (-map %1:s with other streams)")
                .arg(M.Input);
    if (D.Maps.size() != 1 || FT.Inputs.size() != 1 || FT.Inputs[0].Kind != skFile || D.Maps[0].Input != 0)
        return QStringLiteral("A subtitle stream is written alone, from the task's one file");
    return WriteSubtitleStream(FT.Inputs[0].Name, FT.Inputs[0].Desc.Format, D.Maps[0].Index, D.SubtitleCodec,
                               FT.OutputName, D.Format, [this] { return FS.Continue(); });
}

QString TRunner::Run()
{
    if (std::any_of(FT.Out.Maps.begin(), FT.Out.Maps.end(),
                    [](const TStreamMap &M) { return M.Kind == 's'; }))
        return RunSubtitles();
    QString E = Setup();
    while (E.isEmpty()) {
        // A capture is not held by a pause: its device would keep what came meanwhile.
        if (FLive ? FS.StopFlag.load() : !FS.Continue())
            break;
        // The input that is furthest behind goes next, so that streams of different inputs interleave;
        // a late input still waiting for its first samples goes only when nothing else can.
        TSource *Next = nullptr, *Late = nullptr;
        for (auto &S : FSources) {
            if (S->Ended)
                continue;
            bool Needed = false;
            for (auto &O : FOuts)
                Needed = Needed || (FSources[size_t(O->Input)].get() == S.get() && !O->Done);
            if (!Needed) {
                S->Ended = true;
                continue;
            }
            TSource *&Slot = S->Waiting ? Late : Next;
            if (!Slot || S->Time < Slot->Time)
                Slot = S.get();
        }
        // Nor do the others run further ahead of it than the muxer's interleaving holds.
        if (Late && (!Next || Next->Time - Late->Time > MaxLeadOfLateInputUs)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Next = Late;
        }
        if (!Next)
            break;
        Next->Waiting = false;
        E = Step(*Next);
        // Another input went on: the waiting ones are asked again.
        if (!Next->Waiting)
            for (auto &S : FSources)
                S->Waiting = false;
        for (auto &O : FOuts)
            if (E.isEmpty())
                E = TakeCoded(*O);
        Progress(false);
    }
    if (E.isEmpty() && FLive && FS.StopFlag)
        E = TakeCaptured();
    bool Cancelled = false;
    if (E.isEmpty() && (!FS.StopFlag || FLive)) {
        for (auto &O : FOuts) {
            E = Flush(*O);
            if (!E.isEmpty())
                break;
        }
        if (E.isEmpty() && FMux && !FMux.HeaderWritten()) {
            // Streams that never got a frame: write what there is.
            for (auto &O : FOuts)
                O->Done = true;
            E = MaybeWriteHeader();
            // A capture stopped before its device gave anything is a cancel: no file, no error.
            Cancelled = E.isEmpty() && !FMux.HeaderWritten() && FLive && FS.StopFlag;
            if (E.isEmpty() && !FMux.HeaderWritten() && !Cancelled)
                E = QStringLiteral("No frames were read from the input");
        }
        if (E.isEmpty() && FMux && !Cancelled)
            E = FMux.WriteTrailer();
        Progress(true);
        if (E.isEmpty() && FMux)
            E = FMux.Close();
        if (E.isEmpty() && FMux && MuxerHasEditLists(FMux.Format()->name) &&
            std::any_of(FOuts.begin(), FOuts.end(), [](const auto &O) { return O->Overran; }))
            E = EndPictureEditAt(FT.OutputName, LimitUs());
    } else if (FMux && FMux.HeaderWritten()) {
        FMux.WriteTrailer(); // a stopped task leaves a playable part
    } else if (FS.StopFlag &&
               std::any_of(FSources.begin(), FSources.end(), [](const auto &S) { return S->Live; })) {
        // Stopped while its device was still opening: nothing was captured.
        Cancelled = !FMux || !FMux.HeaderWritten();
        if (Cancelled) {
            if (FMux)
                FMux.Close();
            E.clear();
        }
    }
    if (Cancelled && !FRaw)
        QFile::remove(FT.OutputName);
    for (auto &S : FSources)
        if (S->Capture)
            FS.Linger(std::move(S->Capture));
    // The drawing threads end before the adapters hear of the close.
    for (auto &S : FSources)
        if (S->Reader)
            S->Reader->Stop();
    CloseAdapters();
    return E;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

bool CanCopyStreamsInto(const QString &Source, const QString &OutputName, QString *Reason)
{
    auto Refuse = [Reason](const QString &Why) {
        if (Reason)
            *Reason = Why;
        return false;
    };
    TDemuxer In;
    QString E = In.Open(Source, QString());
    if (!E.isEmpty())
        return Refuse(E);
    const AVOutputFormat *Out = av_guess_format(nullptr, OutputName.toUtf8().constData(), nullptr);
    if (!Out)
        return Refuse(QStringLiteral("No container is known for %1").arg(OutputName));
    AVFormatContext *Ctx = In.Context();
    const int Video = av_find_best_stream(Ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    for (unsigned K = 0; K < Ctx->nb_streams; ++K) {
        const AVCodecParameters *Par = Ctx->streams[K]->codecpar;
        if (int(K) != Video && Par->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        // Below 0 the container keeps no list to ask: the copy itself will tell.
        if (avformat_query_codec(Out, Par->codec_id, FF_COMPLIANCE_NORMAL) == 0)
            return Refuse(
                QStringLiteral("The %1 container does not take %2 streams")
                    .arg(QString::fromUtf8(Out->name), QString::fromUtf8(avcodec_get_name(Par->codec_id))));
    }
    return true;
}

QString CutPictureOptions(const QString &Source, const QString &OutputName, bool *Coded)
{
    if (Coded)
        *Coded = false;
    const QString Copy = QStringLiteral(" -c:v copy");
    const AVOutputFormat *Out = av_guess_format(nullptr, OutputName.toUtf8().constData(), nullptr);
    if (!Out || MuxerHasEditLists(Out->name))
        return Copy;
    TDemuxer In;
    if (!In.Open(Source, QString()).isEmpty())
        return Copy;
    AVFormatContext *Ctx = In.Context();
    const int Video = av_find_best_stream(Ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (Video < 0)
        return Copy;
    const AVStream *St = Ctx->streams[Video];
    const AVCodecParameters *Par = St->codecpar;
    const AVCodec *Enc = nullptr;
    QString Quality, Speed;
    switch (Par->codec_id) {
    case AV_CODEC_ID_H264:
        Enc = avcodec_find_encoder_by_name("libx264");
        Quality = QStringLiteral(" -crf 17 -preset veryfast");
        break;
    case AV_CODEC_ID_HEVC:
        Enc = avcodec_find_encoder_by_name("libx265");
        Quality = QStringLiteral(" -crf 19 -preset veryfast");
        break;
    case AV_CODEC_ID_VP9:
        Enc = avcodec_find_encoder_by_name("libvpx-vp9");
        Speed = QStringLiteral(" -deadline realtime -cpu-used 8");
        break;
    case AV_CODEC_ID_VP8:
        Enc = avcodec_find_encoder_by_name("libvpx");
        Speed = QStringLiteral(" -deadline realtime -cpu-used 8");
        break;
    default:
        Enc = avcodec_find_encoder(Par->codec_id);
        break;
    }
    if (!Enc || avformat_query_codec(Out, Enc->id, FF_COMPLIANCE_NORMAL) == 0)
        return Copy;
    if (Quality.isEmpty()) {
        // The source's own rate, or one that keeps such a picture well.
        const int64_t Rate = Par->bit_rate > 0 ? Par->bit_rate : Ctx->bit_rate > 0 ? Ctx->bit_rate : 8000000;
        Quality = QStringLiteral(" -b:v %1").arg(Rate);
    }
    QString Options = QStringLiteral(" -c:v ") + QString::fromUtf8(Enc->name) + Quality + Speed;
    const AVPixelFormat Fmt = AVPixelFormat(Par->format);
    if (Fmt != AV_PIX_FMT_NONE && Enc->pix_fmts)
        for (const AVPixelFormat *P = Enc->pix_fmts; *P != AV_PIX_FMT_NONE; ++P)
            if (*P == Fmt) {
                Options += QStringLiteral(" -pix_fmt ") + QString::fromUtf8(av_get_pix_fmt_name(Fmt));
                break;
            }
    // No rate is named: the pictures keep their own times.
    if (Coded)
        *Coded = true;
    return Options;
}

void TFFEncoder::TState::Worker()
{
    for (;;) {
        std::shared_ptr<TTask> Task;
        int Index = -1;
        {
            std::lock_guard<std::mutex> L(Lock);
            if (StopFlag || Next >= RunList.size())
                break;
            Index = int(Next);
            Task = RunList[Next++];
        }
        TTerminateInfo Info;
        Info.TaskIndex = Index;
        QString E;
        if (!Task->HasOutput) {
            E = QStringLiteral("Task %1 has no output").arg(Index);
        } else {
            TRunner R(*this, *Task, Index);
            E = R.Run();
        }
        Info.Exception = !E.isEmpty();
        Info.ExceptionMsg = E;
        Info.Finished = E.isEmpty() && !StopFlag;
        if (!E.isEmpty()) {
            AnyFailed = true;
            SetError(E);
        }
        Emit([Info](TFFEncoder *Enc) {
            if (Enc->OnTerminate)
                Enc->OnTerminate(Enc, Info);
        });
    }
    if (--Running == 0) {
        TTerminateInfo All;
        All.TaskIndex = -1;
        All.Finished = !StopFlag && !AnyFailed;
        All.Exception = AnyFailed;
        {
            std::lock_guard<std::mutex> L(Lock);
            All.ExceptionMsg = AnyFailed ? LastErr : QString();
            RunEnd = All;
        }
        Emit([All](TFFEncoder *Enc) {
            if (Enc->OnTerminate)
                Enc->OnTerminate(Enc, All);
        });
    }
}

TFFEncoder::TFFEncoder() : FState(std::make_shared<TState>())
{
    FState->Owner = this;
}

TFFEncoder::~TFFEncoder()
{
    Stop(true);
    FState->EndLingering(true);
    FState->Owner = nullptr;
}

TFFDecoder &TFFEncoder::Decoder()
{
    if (!FDecoder)
        FDecoder = std::make_unique<TFFDecoder>();
    return *FDecoder;
}

QString TFFEncoder::LastErrMsg() const
{
    std::lock_guard<std::mutex> L(FState->Lock);
    return FState->LastErr;
}

namespace
{

// The input's kind from its option text, checking an adapter's name.
QString ResolveInput(const QString &Input, const TInputOptions &Options, TFFEncoder::TTask::TIn &In)
{
    QString E = ParseInputOptions(Options.Options, In.Desc);
    if (!E.isEmpty())
        return E;
    In.Name = Input;
    const QString &F = In.Desc.Format;
    if (F == QLatin1String("frameinput")) {
        In.Kind = skFrameInput;
        if (!In.Desc.InputType.isEmpty() && In.Desc.InputType != QLatin1String("canvas"))
            return QStringLiteral("Unsupported frame input type '%1'").arg(In.Desc.InputType);
        if (!FindFrameInput(Input))
            return QStringLiteral("'%1' is not a frame input adapter").arg(Input);
        if (In.Desc.Width <= 0 || In.Desc.Height <= 0)
            return QStringLiteral("A frame input needs -s WxH");
    } else if (F == QLatin1String("waveinput")) {
        In.Kind = skWaveInput;
        if (!FindWaveInput(Input))
            return QStringLiteral("'%1' is not a wave input adapter").arg(Input);
        if (In.Desc.SampleRate <= 0 || In.Desc.Channels <= 0)
            return QStringLiteral("A wave input needs -ar and -ac");
    } else if (F == QLatin1String("ffjoin")) {
        In.Kind = skJoin;
        if (!FindJoiner(Input))
            return QStringLiteral("'%1' is not a joiner").arg(Input);
    } else {
        In.Kind = skFile;
        if (!F.isEmpty() && !FindInputFormat(F))
            return QStringLiteral("Unknown input format '%1'").arg(F);
        if (Input.isEmpty())
            return QStringLiteral("No input file given");
    }
    return QString();
}

} // namespace

int32_t TFFEncoder::AddTask(const QString &Input, const TInputOptions &Options)
{
    auto T = std::make_shared<TTask>();
    TTask::TIn In;
    const QString E = ResolveInput(Input, Options, In);
    if (!E.isEmpty()) {
        FState->SetError(E);
        return -1;
    }
    T->Inputs.push_back(In);
    std::lock_guard<std::mutex> L(FState->Lock);
    FState->Tasks.push_back(T);
    return int32_t(FState->Tasks.size()) - 1;
}

int32_t TFFEncoder::AddInput(int32_t TaskIndex, const QString &Input, const TInputOptions &Options)
{
    TTask::TIn In;
    const QString E = ResolveInput(Input, Options, In);
    std::lock_guard<std::mutex> L(FState->Lock);
    if (TaskIndex < 0 || TaskIndex >= int32_t(FState->Tasks.size())) {
        FState->LastErr = QStringLiteral("No task %1").arg(TaskIndex);
        return -1;
    }
    if (!E.isEmpty()) {
        FState->LastErr = E;
        return -1;
    }
    auto &Ins = FState->Tasks[size_t(TaskIndex)]->Inputs;
    Ins.push_back(In);
    return int32_t(Ins.size()) - 1;
}

int32_t TFFEncoder::SetOutput(int32_t TaskIndex, const QString &Output, const TOutputOptions &Options)
{
    TOutputDesc D;
    QString E = ParseOutputOptions(Options.Options, D);
    if (E.isEmpty()) {
        auto CheckCodec = [&](const QString &Name, const char *Kind) {
            if (!Name.isEmpty() && Name != QLatin1String("copy") && !FFEncoderExists(Name))
                E = QStringLiteral("The %1 encoder '%2' is not available").arg(QLatin1String(Kind), Name);
        };
        if (!D.NoVideo)
            CheckCodec(D.VideoCodec, "video");
        if (E.isEmpty() && !D.NoAudio)
            CheckCodec(D.AudioCodec, "audio");
    }
    if (E.isEmpty()) {
        if (D.Format == QLatin1String("rawrgb")) {
            if (!ffenc::FindFrameOutput(Output))
                E = QStringLiteral("'%1' is not a frame output adapter").arg(Output);
            else if (D.PixFmt != AV_PIX_FMT_NONE &&
                     av_get_padded_bits_per_pixel(av_pix_fmt_desc_get(D.PixFmt)) != 32)
                E = QStringLiteral("A frame output gives 32-bit pictures only");
        } else if (!D.Format.isEmpty() && !av_guess_format(D.Format.toUtf8().constData(), nullptr, nullptr)) {
            E = QStringLiteral("Unknown output format '%1'").arg(D.Format);
        } else if (D.Format.isEmpty() && !av_guess_format(nullptr, Output.toUtf8().constData(), nullptr)) {
            E = QStringLiteral("No output format for '%1'").arg(Output);
        }
    }
    std::lock_guard<std::mutex> L(FState->Lock);
    if (TaskIndex < 0 || TaskIndex >= int32_t(FState->Tasks.size()))
        E = QStringLiteral("No task %1").arg(TaskIndex);
    if (!E.isEmpty()) {
        FState->LastErr = E;
        return -1;
    }
    TTask &T = *FState->Tasks[size_t(TaskIndex)];
    T.HasOutput = true;
    T.OutputName = Output;
    T.Out = std::move(D);
    T.OutOptions = Options;
    return TaskIndex;
}

bool TFFEncoder::RemoveTask(int32_t TaskIndex)
{
    std::lock_guard<std::mutex> L(FState->Lock);
    if (TaskIndex < 0 || TaskIndex >= int32_t(FState->Tasks.size()))
        return false;
    FState->Tasks.erase(FState->Tasks.begin() + TaskIndex);
    return true;
}

void TFFEncoder::ClearTasks()
{
    std::lock_guard<std::mutex> L(FState->Lock);
    FState->Tasks.clear();
}

int32_t TFFEncoder::TasksCount() const
{
    std::lock_guard<std::mutex> L(FState->Lock);
    return int32_t(FState->Tasks.size());
}

bool TFFEncoder::Start(int32_t TaskCount)
{
    TState &S = *FState;
    if (Working()) {
        S.SetError(QStringLiteral("The encoder is working already"));
        return false;
    }
    for (std::thread &T : S.Workers)
        if (T.joinable())
            T.join();
    S.Workers.clear();
    S.EndLingering(false);
    std::lock_guard<std::mutex> L(S.Lock);
    if (S.Tasks.empty()) {
        S.LastErr = QStringLiteral("There is no task to run");
        return false;
    }
    S.RunList = S.Tasks; // the tasks stay listed; a run works on its own copy of the list
    S.RunEnd.reset();
    S.Next = 0;
    S.StopFlag = false;
    S.PauseFlag = false;
    S.AnyFailed = false;
    const int N = std::clamp<int>(TaskCount, 1, int(S.RunList.size()));
    S.Running = N;
    for (int I = 0; I < N; ++I)
        S.Workers.emplace_back([State = FState]() { State->Worker(); });
    return true;
}

void TFFEncoder::Pause()
{
    FState->PauseFlag = true;
}

void TFFEncoder::Resume()
{
    FState->PauseFlag = false;
    FState->Wake.notify_all();
}

void TFFEncoder::Stop(bool Wait)
{
    TState &S = *FState;
    S.StopFlag = true;
    S.Wake.notify_all();
    if (!Wait)
        return;
    const auto Self = std::this_thread::get_id();
    for (std::thread &T : S.Workers) {
        if (!T.joinable())
            continue;
        if (T.get_id() != Self)
            T.join();
        else
            T.detach(); // called from a hook: this worker ends by itself on return
    }
}

bool TFFEncoder::Working() const
{
    return FState->Running > 0;
}

std::optional<TTerminateInfo> TFFEncoder::TakeRunEnd()
{
    std::lock_guard<std::mutex> L(FState->Lock);
    std::optional<TTerminateInfo> End;
    End.swap(FState->RunEnd);
    return End;
}

bool TFFEncoder::Paused() const
{
    return FState->PauseFlag && Working();
}
