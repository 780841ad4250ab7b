#pragma once
// Virtual inputs and outputs of TFFEncoder. A task names an adapter by the decimal text of its
// identity (Name()); the encoder pulls frames or samples from it on the encoder's own thread, so the
// adapter must outlive the tasks that use it.
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
struct AVFrame;

// A shared reference to a decoded picture: copies share its pixels, which stay while any holds them.
class TVideoPicture
{
public:
    TVideoPicture() = default;
    ~TVideoPicture();
    TVideoPicture(const TVideoPicture &Other);
    TVideoPicture &operator=(const TVideoPicture &Other);
    TVideoPicture(TVideoPicture &&Other) noexcept;
    TVideoPicture &operator=(TVideoPicture &&Other) noexcept;

    bool Empty() const { return FFrame == nullptr; }
    int32_t Width() const;
    int32_t Height() const;
    // 4:2:0 of limited range in the standard-definition matrix (or none stated): what the encoders'
    // conversion of a 32-bit picture writes, so the picture may stand in for that conversion.
    bool StandardYuv() const;
    // Holds F's picture (a new reference), or nothing for null; false when out of memory.
    bool Assign(const AVFrame *F);
    void Reset();
    const AVFrame *Frame() const { return FFrame; }

private:
    AVFrame *FFrame = nullptr;
};

// A decoded picture into a 32-bit one (BGRA), resized on the way. Set up as the filter graph's scale
// filter sets up its scaler (flags, the MPEG-2 chroma siting of 4:2:0, the picture's colour matrix
// and range), so the pictures come out as the graph's would. One thread at a time.
class TPictureConverter
{
public:
    TPictureConverter();
    ~TPictureConverter();
    TPictureConverter(const TPictureConverter &) = delete;
    TPictureConverter &operator=(const TPictureConverter &) = delete;

    // F at W x H (its own size when 0) into B, which takes that size.
    bool Convert(const AVFrame *F, int32_t W, int32_t H, TBitmap32 &B);
    bool Convert(const TVideoPicture &P, TBitmap32 &B) { return !P.Empty() && Convert(P.Frame(), 0, 0, B); }

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Cross-fades of two decoded 4:2:0 pictures of one size, each sample weighted as a cross-fade of
// 32-bit pictures weights each channel. The pictures made are reused once nobody holds them.
class TPictureBlender
{
public:
    TPictureBlender();
    ~TPictureBlender();
    TPictureBlender(const TPictureBlender &) = delete;
    TPictureBlender &operator=(const TPictureBlender &) = delete;

    // Out = (Old * (256 - Weight) + New * Weight) / 256, Weight 0..256; false when the pictures
    // differ in size or are not 4:2:0, or when out of memory.
    bool Blend(const TVideoPicture &Old, const TVideoPicture &New, int32_t Weight, TVideoPicture &Out);

private:
    AVFrame *FPool = nullptr;
};

// What the encoder asks for when it pulls a picture.
struct TInputFrameInfo {
    int64_t TimeStamp = 0; // microseconds from the start of the input
    int64_t FrameNumber = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // Where the handler may put a decoded picture of the input's size instead of drawing the canvas:
    // in the encoder's format it is encoded as it is, with no conversion. Empty on the call.
    TVideoPicture *Picture = nullptr;
};

// What the encoder asks for when it pulls samples.
struct TInputWaveInfo {
    int64_t TimeStamp = 0; // microseconds of the first sample asked for
    int64_t FrameNumber = 0;
    int32_t FrameSize = 0; // bytes wanted
    int64_t TotalSize = 0; // bytes delivered so far
    int32_t SampleRate = 0;
    int32_t SampleFormat = 1; // libav sample format number; 1 = signed 16-bit
    int32_t Channels = 0;
};

// Results of the read events.
constexpr int32_t ReadFrameOk = 0;
constexpr int32_t ReadTryAgain = -11;
constexpr int32_t ReadEnd = -1;

// Input "-f frameinput -input_type canvas -pix_fmt bgr24 -r N/D -s WxH": every frame is drawn by
// OnReadFrameCanvas into a 32-bit picture of the task's size (BGRA, what the handler's canvas draws),
// which goes to the encoder's colour conversion as it is. The handler may trade the canvas's pixels
// for a picture of the same size (TBitmap32::ExchangeStorage) instead of drawing it. After
// ReadTryAgain the encoder waits for WakeReader, or a few milliseconds, before it asks again.
// With AheadFrames above 0 the handler is called on a thread of the encoder's own, up to that many
// pictures ahead of the one being encoded, so that drawing overlaps the conversion and the encoding.
class TFrameInputAdapter
{
public:
    TFrameInputAdapter();
    ~TFrameInputAdapter();
    TFrameInputAdapter(const TFrameInputAdapter &) = delete;
    TFrameInputAdapter &operator=(const TFrameInputAdapter &) = delete;

    QString Name() const;
    void DisableFPUExceptions() {}
    int32_t Tag = 0;
    // Pictures drawn ahead of the encoder; 0 draws each on the encoder's thread when it is needed.
    int32_t AheadFrames = 0;
    // Returns ReadFrameOk with the picture drawn, ReadTryAgain, or ReadEnd.
    std::function<int32_t(TFrameInputAdapter *Sender, TBitmap32 &Canvas, const TInputFrameInfo &Info)>
        OnReadFrameCanvas;
    std::function<void(TFrameInputAdapter *Sender)> OnReadClose;

    // Tells an encoder waiting after ReadTryAgain that the frame may be ready now. Any thread.
    void WakeReader();
    // Encoder side: returns once WakeReader has been called since the last return, or after
    // TimeoutMs.
    void WaitForWake(uint32_t TimeoutMs);

private:
    std::mutex FWakeLock;
    std::condition_variable FWake;
    bool FWoken = false;
};

// Input "-f waveinput -ar R -ac C -sample_fmt s16": interleaved samples from OnReadWaveData, which
// fills at most Info.FrameSize bytes and returns their count, ReadTryAgain or ReadEnd.
class TWaveInputAdapter
{
public:
    TWaveInputAdapter();
    ~TWaveInputAdapter();
    TWaveInputAdapter(const TWaveInputAdapter &) = delete;
    TWaveInputAdapter &operator=(const TWaveInputAdapter &) = delete;

    QString Name() const;
    void DisableFPUExceptions() {}
    int32_t Tag = 0;
    // Set before the task starts: its samples may begin after the task's other inputs. While it
    // answers ReadTryAgain the other inputs go on (their packets are held until it has begun), and
    // it is asked again after each of their steps.
    bool Late = false;
    std::function<int32_t(TWaveInputAdapter *Sender, uint8_t *Data, const TInputWaveInfo &Info)>
        OnReadWaveData;
    std::function<void(TWaveInputAdapter *Sender)> OnReadClose;
};

// Output "-f rawrgb -pix_fmt bgr32": nothing is written; the task's frames reach its encoder's
// OnVideoOutputHook as 32-bit pictures.
class TFrameOutputAdapter
{
public:
    TFrameOutputAdapter();
    ~TFrameOutputAdapter();
    TFrameOutputAdapter(const TFrameOutputAdapter &) = delete;
    TFrameOutputAdapter &operator=(const TFrameOutputAdapter &) = delete;

    QString Name() const;
    int32_t Tag = 0;
};

namespace ffenc
{
// The live adapter of that name, or null.
TFrameInputAdapter *FindFrameInput(const QString &Name);
TWaveInputAdapter *FindWaveInput(const QString &Name);
TFrameOutputAdapter *FindFrameOutput(const QString &Name);
} // namespace ffenc
