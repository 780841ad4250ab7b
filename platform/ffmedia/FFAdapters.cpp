/*
 * Keeps a registry of the live adapters, and holds, converts and blends decoded pictures. An
 * adapter's name is its address in decimal; constructors and destructors enter it in and take it
 * out of the set of its kind under one lock, and the ffenc finders go through those sets.
 * TVideoPicture owns one reference to a frame, which TPictureConverter turns into a 32-bit bitmap
 * and TPictureBlender mixes with another. The converter and the blender keep buffers between calls
 * and take no lock.
 */
#include "platform/ffmedia/FFAdapters.h"

#include "platform/ffmedia/FFCore.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Cores.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{

// The adapters alive now, each kind in its own set so that a name of one kind is never taken for
// another, and a name is only turned back into an object when it is one of them.
std::mutex GRegistryLock;

QString NameOf(const void *A)
{
    return QString::number(quintptr(A));
}

std::set<const TFrameInputAdapter *> GFrameInputs;
std::set<const TWaveInputAdapter *> GWaveInputs;
std::set<const TFrameOutputAdapter *> GFrameOutputs;

// The address read from the text is compared with the set's entries and not followed, so a stale
// name, a zero or text that is no number gives null. The lock covers the search alone: the caller
// must keep the adapter alive while using the result.
template <typename T> T *Lookup(std::set<const T *> &Set, const QString &Name)
{
    bool Ok = false;
    const quintptr P = Name.toULongLong(&Ok);
    if (!Ok || P == 0)
        return nullptr;
    std::lock_guard<std::mutex> L(GRegistryLock);
    auto It = Set.find(reinterpret_cast<const T *>(P));
    return It == Set.end() ? nullptr : const_cast<T *>(*It);
}

template <typename T> void Add(std::set<const T *> &Set, const T *A)
{
    std::lock_guard<std::mutex> L(GRegistryLock);
    Set.insert(A);
}

template <typename T> void Remove(std::set<const T *> &Set, const T *A)
{
    std::lock_guard<std::mutex> L(GRegistryLock);
    Set.erase(A);
}
} // namespace

TFrameInputAdapter::TFrameInputAdapter()
{
    Add(GFrameInputs, this);
}

TFrameInputAdapter::~TFrameInputAdapter()
{
    Remove(GFrameInputs, this);
}

QString TFrameInputAdapter::Name() const
{
    return NameOf(this);
}

void TFrameInputAdapter::WakeReader()
{
    {
        std::lock_guard<std::mutex> L(FWakeLock);
        // Set under the lock and kept until a wait uses it, so a wake that comes before the reader
        // starts to wait is not lost.
        FWoken = true;
    }
    FWake.notify_all();
}

void TFrameInputAdapter::WaitForWake(uint32_t TimeoutMs)
{
    std::unique_lock<std::mutex> L(FWakeLock);
    // The condition returns at once for an earlier wake and sleeps on through a spurious one.
    // Several wakes before one wait count as one.
    FWake.wait_for(L, std::chrono::milliseconds(TimeoutMs), [this] { return FWoken; });
    FWoken = false;
}

TWaveInputAdapter::TWaveInputAdapter()
{
    Add(GWaveInputs, this);
}

TWaveInputAdapter::~TWaveInputAdapter()
{
    Remove(GWaveInputs, this);
}

QString TWaveInputAdapter::Name() const
{
    return NameOf(this);
}

TFrameOutputAdapter::TFrameOutputAdapter()
{
    Add(GFrameOutputs, this);
}

TFrameOutputAdapter::~TFrameOutputAdapter()
{
    Remove(GFrameOutputs, this);
}

QString TFrameOutputAdapter::Name() const
{
    return NameOf(this);
}

TVideoPicture::~TVideoPicture()
{
    av_frame_free(&FFrame);
}

TVideoPicture::TVideoPicture(const TVideoPicture &Other)
{
    // A constructor cannot report failure: when memory runs out the copy is simply Empty.
    Assign(Other.FFrame);
}

TVideoPicture &TVideoPicture::operator=(const TVideoPicture &Other)
{
    // Assign drops the old reference first, so assigning a picture to itself would lose it.
    if (this != &Other)
        Assign(Other.FFrame);
    return *this;
}

TVideoPicture::TVideoPicture(TVideoPicture &&Other) noexcept : FFrame(Other.FFrame)
{
    // Leaves the source empty, so that its destructor does not free the frame that has moved here.
    Other.FFrame = nullptr;
}

TVideoPicture &TVideoPicture::operator=(TVideoPicture &&Other) noexcept
{
    if (this != &Other) {
        av_frame_free(&FFrame);
        FFrame = Other.FFrame;
        Other.FFrame = nullptr;
    }
    return *this;
}

int32_t TVideoPicture::Width() const
{
    return FFrame != nullptr ? FFrame->width : 0;
}

int32_t TVideoPicture::Height() const
{
    return FFrame != nullptr ? FFrame->height : 0;
}

bool TVideoPicture::StandardYuv() const
{
    if (FFrame == nullptr || FFrame->format != AV_PIX_FMT_YUV420P)
        return false;
    const AVColorSpace Space = FFrame->colorspace;
    const bool Matrix =
        Space == AVCOL_SPC_UNSPECIFIED || Space == AVCOL_SPC_BT470BG || Space == AVCOL_SPC_SMPTE170M;
    // Only a range stated as full rules the picture out; one not stated counts as limited.
    return Matrix && FFrame->color_range != AVCOL_RANGE_JPEG;
}

// F must not be this object's own frame, which is released before F is read. After a failure the
// object is empty.
bool TVideoPicture::Assign(const AVFrame *F)
{
    Reset();
    if (F == nullptr)
        return true;
    FFrame = av_frame_alloc();
    if (FFrame == nullptr || av_frame_ref(FFrame, F) < 0) {
        av_frame_free(&FFrame);
        return false;
    }
    return true;
}

void TVideoPicture::Reset()
{
    av_frame_free(&FFrame);
}

namespace
{

// The scaler flags of the filter graph's own conversion (its scale filter's default).
constexpr int PictureScaleFlags = SWS_BICUBIC;
// Slices of a conversion run on this many threads at most.
constexpr int PictureSliceThreads = 4;

} // namespace

struct TPictureConverter::TImpl {
    SwsContext *Ctx = nullptr;
    // What Ctx was set up for; Convert builds a new scaler when one of these changes.
    int SrcW = 0, SrcH = 0, SrcFmt = -1, W = 0, H = 0;
    std::vector<uint8_t> Wide;
    ~TImpl() { sws_freeContext(Ctx); }
};

TPictureConverter::TPictureConverter() : FImpl(std::make_unique<TImpl>()) {}

TPictureConverter::~TPictureConverter() = default;

bool TPictureConverter::Convert(const AVFrame *F, int32_t W, int32_t H, TBitmap32 &B)
{
    TImpl &I = *FImpl;
    if (W <= 0 || H <= 0) {
        W = F->width;
        H = F->height;
    }
    if (!I.Ctx || F->width != I.SrcW || F->height != I.SrcH || F->format != I.SrcFmt || W != I.W ||
        H != I.H) {
        sws_freeContext(I.Ctx);
        I.Ctx = sws_alloc_context();
        if (!I.Ctx)
            return false;
        // The options must be in place before sws_init_context, which builds the scaler from them.
        av_opt_set_int(I.Ctx, "srcw", F->width, 0);
        av_opt_set_int(I.Ctx, "srch", F->height, 0);
        av_opt_set_int(I.Ctx, "src_format", F->format, 0);
        av_opt_set_int(I.Ctx, "dstw", W, 0);
        av_opt_set_int(I.Ctx, "dsth", H, 0);
        av_opt_set_int(I.Ctx, "dst_format", AV_PIX_FMT_BGRA, 0);
        av_opt_set_int(I.Ctx, "sws_flags", PictureScaleFlags, 0);
        if (F->format == AV_PIX_FMT_YUV420P)
            av_opt_set_int(I.Ctx, "src_v_chr_pos", 128, 0);
        av_opt_set_int(I.Ctx, "threads", std::clamp(rtl::UsableCores(), 1, PictureSliceThreads), 0);
        if (sws_init_context(I.Ctx, nullptr, nullptr) < 0) {
            // With Ctx back at null the next call tries the setup again, whatever sizes are
            // remembered.
            sws_freeContext(I.Ctx);
            I.Ctx = nullptr;
            return false;
        }
        I.SrcW = F->width;
        I.SrcH = F->height;
        I.SrcFmt = F->format;
        I.W = W;
        I.H = H;
    }
    // Done for each picture, not just for a new scaler, because the matrix and the range are not
    // part of the test for reuse above.
    int *InvTable = nullptr, *Table = nullptr;
    int InFull = 0, OutFull = 0, Brightness = 0, Contrast = 0, Saturation = 0;
    if (sws_getColorspaceDetails(I.Ctx, &InvTable, &InFull, &Table, &OutFull, &Brightness, &Contrast,
                                 &Saturation) >= 0) {
        AVColorSpace Space = F->colorspace;
        if (Space < 1 || Space > 10 || Space == 8)
            Space = AVCOL_SPC_BT470BG;
        const int *Coefficients = sws_getCoefficients(Space);
        // A picture that states no range keeps the setting the scaler already has.
        if (F->color_range != AVCOL_RANGE_UNSPECIFIED)
            InFull = F->color_range == AVCOL_RANGE_JPEG;
        sws_setColorspaceDetails(I.Ctx, Coefficients, InFull, Coefficients, OutFull, Brightness, Contrast,
                                 Saturation);
    }
    // B has its new size from here on, even when the conversion fails.
    B.SetSize(W, H);
    // The bitmap is lent to the scaler as its output; the frame call runs its threads. The scaler
    // writes whole blocks of 16 pixels, past the end of a shorter row, so a picture whose rows are not
    // whole blocks goes through a wider one.
    const int Padded = (W + 15) & ~15;
    uint8_t *Target = reinterpret_cast<uint8_t *>(B.Bits());
    if (Padded != W) {
        I.Wide.resize(size_t(Padded) * 4 * size_t(H));
        Target = I.Wide.data();
    }
    // Out only borrows Target, so it must not outlive B's pixels or Wide; it goes when the method
    // returns.
    ffcore::TFramePtr Out = ffcore::LendBgraFrame(Target, W, H, Padded * 4, false);
    if (!Out || sws_scale_frame(I.Ctx, Out.get(), F) < 0)
        return false;
    if (Padded != W)
        for (int Y = 0; Y < H; ++Y)
            std::memcpy(B.ScanLine(Y), I.Wide.data() + size_t(Y) * size_t(Padded) * 4, size_t(W) * 4);
    return true;
}

TPictureBlender::TPictureBlender() = default;

TPictureBlender::~TPictureBlender()
{
    av_frame_free(&FPool);
}

bool TPictureBlender::Blend(const TVideoPicture &Old, const TVideoPicture &New, int32_t Weight,
                            TVideoPicture &Out)
{
    const AVFrame *A = Old.Frame(), *B = New.Frame();
    if (A == nullptr || B == nullptr || A->format != AV_PIX_FMT_YUV420P || B->format != AV_PIX_FMT_YUV420P ||
        A->width != B->width || A->height != B->height)
        return false;
    const int W = A->width, H = A->height;
    // The pool frame is writable only when no earlier result still shares it. Otherwise it is let
    // go, its holders keep the old pixels, and a new one is made.
    if (FPool == nullptr || !av_frame_is_writable(FPool) || FPool->width != W || FPool->height != H) {
        av_frame_free(&FPool);
        FPool = av_frame_alloc();
        if (FPool == nullptr)
            return false;
        FPool->width = W;
        FPool->height = H;
        FPool->format = AV_PIX_FMT_YUV420P;
        if (av_frame_get_buffer(FPool, 0) < 0) {
            av_frame_free(&FPool);
            return false;
        }
    }
    // The two weights add up to 256, so the shift by 8 brings each sum back into 0..255. With
    // Weight 64, samples 200 and 100 give (200 * 192 + 100 * 64) >> 8 = 175.
    const auto w = uint16_t(std::clamp(Weight, 0, 256)), v = uint16_t(256 - w);
    for (int P = 0; P < 3; ++P) {
        // Chroma planes have half the size, rounded up: a picture 5 wide has 3 chroma samples in a
        // row.
        const int PW = P == 0 ? W : (W + 1) / 2, PH = P == 0 ? H : (H + 1) / 2;
        for (int Y = 0; Y < PH; ++Y) {
            const uint8_t *a = A->data[P] + ptrdiff_t(Y) * A->linesize[P];
            const uint8_t *b = B->data[P] + ptrdiff_t(Y) * B->linesize[P];
            uint8_t *o = FPool->data[P] + ptrdiff_t(Y) * FPool->linesize[P];
            for (int X = 0; X < PW; ++X)
                o[X] = uint8_t((a[X] * v + b[X] * w) >> 8);
        }
    }
    // Shares the pool's pixels without a copy. As both inputs have been read by now, Out may be
    // Old or New itself.
    return Out.Assign(FPool);
}

namespace ffenc
{

TFrameInputAdapter *FindFrameInput(const QString &Name)
{
    return Lookup(GFrameInputs, Name);
}

TWaveInputAdapter *FindWaveInput(const QString &Name)
{
    return Lookup(GWaveInputs, Name);
}

TFrameOutputAdapter *FindFrameOutput(const QString &Name)
{
    return Lookup(GFrameOutputs, Name);
}

} // namespace ffenc
