#pragma once
// Decoding of the project's video layers during an export: one decoder per level of video layers,
// each brought to the frame its active layer shows at the output time, improved, scaled to the
// layer's size and handed into the layer's picture; then the document's layers are repainted.
#include "platform/rtl/Types.h"
#include "src/effects/RGBFilters.h"
#include "src/timeline/LayerTrack.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TBitmap32;
class TFFDecoder;
class TLayerFilters;
class TThreadRGBFilters;
class TVideoEffectsManager;
class TlayersList;
class TDecoderVideoLayers;
class TDecoderVideoLayerContext;

// A video layer's sharpness and noise filters on one frame. Where a graphics card draws OpenGL the
// filters of the GPU set run on Filters (made on first need); elsewhere, and for a frame the thread
// cannot serve within TimeoutMs, the processor runs them. The plain sharpening runs on the processor.
// WhileWaiting, when given, runs every few milliseconds of a wait; Work, when given, keeps the
// processor's work pictures for the next frame. False when a chosen filter was left out (a type this
// version does not know, or a filter that failed; logged).
bool ImproveLayerFrame(std::unique_ptr<TThreadRGBFilters> &Filters, const TLayerFilters &Settings,
                       TBitmap32 &Frame, uint32_t TimeoutMs, const std::function<void()> &WhileWaiting = {},
                       TRGBWork *Work = nullptr);

// The picture layer of the page document that shows a video layer, as this unit reads and feeds it:
// the layer's size on the page, its identity and its image's video data. The graphics document
// implements it for its picture layers.
class TVideoLayerPicture
{
public:
    virtual ~TVideoLayerPicture() = default;
    virtual float LocationWidth() const = 0;
    virtual float LocationHeight() const = 0;
    virtual QString mID() const = 0;
    // Whether the layer has an image; the Image… members are read only when it has.
    virtual bool HasImage() const = 0;
    virtual QString ImageFileName() const = 0;
    virtual bool ImageIsVideo() const = 0;
    virtual int64_t ImageVideoDuration() const = 0; // microseconds
    virtual int64_t ImageVideoCutBgn() const = 0;   // microseconds within the file
    virtual int64_t ImageVideoCutEnd() const = 0;
    virtual int32_t ImageAudioStreamCount() const = 0;
    virtual void SetImageVideoCurrentTime(int64_t Value) = 0;
    // The image takes a copy of Frame as its current video frame.
    virtual void ImageVideoFrameChange(const TBitmap32 &Frame) = 0;
};

// One layer as the render engine lists it.
struct TLayerRec {
    int64_t FID = 0;
    int64_t CutBegin = 0; // milliseconds on the timeline; shown while CutBegin <= t < CutEnd
    int64_t CutEnd = 0;
    TVideoLayerPicture *Layer = nullptr; // null for layers that are not video pictures
    TLayerTrack *LayerTrack = nullptr;
    TLayerAnimation AnimationIn;
    TLayerAnimation AnimationOut;
    int64_t AnimTimeIn = 0;
    int64_t AnimTimeOut = 0;
    TRunLineHorizDirection RunLineHorizDirection = hRightToLeft;
    TRunLineVertDirection RunLineVertDirection = vBottomToTop;
    TTypeAnimDirection TypeAnimationIn = tadLinear;
    TTypeAnimDirection TypeAnimationOut = tadLinear;
    TTypeDirection TypeDirectionIn = tdLeftToRight;
    TTypeDirection TypeDirectionOut = tdLeftToRight;
    TCornerDirection CornerDirectionIn = scdLeftTop;
    TCornerDirection CornerDirectionOut = scdLeftTop;
    double Transparent = 0.0;
    TBitmap32 *Bmp = nullptr;
    TRect LayerRect{};
    int64_t LayerCutBegin = 0;
    int64_t LayerCutEnd = 0;
    int64_t TotalDuration = 0;
};
using TArrDynLayer = std::vector<TLayerRec>;
using PArrDynLayer = TArrDynLayer *;
using TDecLevelLayerTrack = std::vector<TLayerRec>;
using TLevelsLayers = std::vector<TDecLevelLayerTrack>;

// Repaints every page's layers onto the composition bitmap (bottom to top).
using TPaintLayersEvent = std::function<void(TBitmap32 &Target)>;

// Width the decoder scales a layer's frames to: at least 360, rounded up to a multiple of 8.
int32_t VideoLayerDecodeWidth(float LocationWidth);
// Nominal frame duration in microseconds of a frame rate; 40000 when a part is 0.
int64_t VideoLayerFrameDuration(int32_t Num, int32_t Den);
// Microseconds within the file that a layer shows at APosition (milliseconds on the timeline).
int64_t VideoLayerTargetTime(int64_t APosition, int64_t LayerCutBegin, float Speed, int64_t VideoCutBgn);
// Scales a crop stored for SrcSize to a W x H frame and keeps it inside the frame; false when
// it is no crop (off, or the same size as its source) or nothing of it lies inside.
bool VideoLayerCropRect(const TVLCropInfo &Crop, int32_t W, int32_t H, TRect &CropRect);

class TDecoderSeekThread
{
public:
    explicit TDecoderSeekThread(TDecoderVideoLayerContext *ADecoderVideoLayerContext);
    ~TDecoderSeekThread(); // stops and joins
    TDecoderSeekThread(const TDecoderSeekThread &) = delete;
    TDecoderSeekThread &operator=(const TDecoderSeekThread &) = delete;

    void SetCurrentTime(int64_t Value);
    int64_t CurrentTime() const { return fCurrentTime; }
    void Stop(); // wakes the thread to end
    bool Stopped() const { return FStop; }
    bool Paused() const { return FPause; }
    void WaitFor();

    // Passes that fail on the same time before the request is dropped.
    static constexpr int MaxFailedPasses = 3;

private:
    void Execute();

    TDecoderVideoLayerContext *fDecoderVideoLayerContext;
    std::atomic<int64_t> fCurrentTime{0};
    std::atomic<bool> FStop{false};
    std::atomic<bool> FPause{true};
    std::mutex FWakeLock;
    std::condition_variable FWake;
    std::thread FThread;
};

class TDecoderVideoLayerContext
{
public:
    TDecoderVideoLayerContext(TDecoderVideoLayers *ADecoderVideoLayers, int32_t ALevel);
    ~TDecoderVideoLayerContext();
    TDecoderVideoLayerContext(const TDecoderVideoLayerContext &) = delete;
    TDecoderVideoLayerContext &operator=(const TDecoderVideoLayerContext &) = delete;

    bool OpenFile(TVideoLayerPicture *AVyqLayer, TLayerTrack *ALayerTrack);
    int64_t CurrentTime() const;
    void SetCurrentTime(int64_t a);
    void ApplyPendingEffects();

    TVideoEffectsManager *EffectsManager() const { return fEffectsManager.get(); }
    TFFDecoder *Decoder() const { return FFDecoder.get(); }
    TDecoderSeekThread *SeekThread() const { return fDecoderSeekThread.get(); }
    TVideoLayerPicture *Layer() const { return fVyqLayer; }
    TLayerTrack *LayerTrack() const { return fLayerTrack; }
    int32_t Level() const { return fLevel; }
    int64_t FrameDuration() const { return fFrameDuration; }
    int32_t BusyCnt() const { return fBusyCnt; }

    std::atomic<int32_t> fBusyCnt{0};
    bool fNeedApplyEffects = false;

private:
    friend class TDecoderVideoLayers;
    void HandOver(const TBitmap32 &F);
    void ImproveFrame(TBitmap32 &Frame);

    int32_t fLevel;
    TVideoLayerPicture *fVyqLayer = nullptr;
    TLayerTrack *fLayerTrack = nullptr;
    std::unique_ptr<TFFDecoder> FFDecoder;
    bool FOpenVideoFlag = false;
    TDecoderVideoLayers *fDecoderVideoLayers;
    int64_t fFrameDuration = 0;
    std::unique_ptr<TVideoEffectsManager> fEffectsManager;
    std::unique_ptr<TBitmap32> BmpTmp32;
    std::unique_ptr<TDecoderSeekThread> fDecoderSeekThread;
    // GPU noise and sharpness filters; made on first use, stopped first when the context goes.
    std::unique_ptr<TThreadRGBFilters> FThreadRGBFilters;
    TRGBWork fRGBWork;
};

class TDecoderVideoLayers
{
public:
    // VideoLayersList is the timeline's video-layer list (its highest level sizes the table).
    TDecoderVideoLayers(PArrDynLayer ArrDynLayer, TlayersList *VideoLayersList,
                        TPaintLayersEvent PaintLayers);
    ~TDecoderVideoLayers();
    TDecoderVideoLayers(const TDecoderVideoLayers &) = delete;
    TDecoderVideoLayers &operator=(const TDecoderVideoLayers &) = delete;

    int32_t LevelCount() const { return static_cast<int32_t>(fLevels.size()); }
    void SetLevelCount(int32_t N);
    const TLevelsLayers &LevelsLayers() const { return fLevelsLayers; }
    TDecoderVideoLayerContext *Context(int32_t Level) const;

    void PrepareLevels(int64_t StartPosition, bool InitDecoders, bool InitDelayRelative);
    void UpdateImageCurrentLevels(int64_t APosition, TBitmap32 *VyqImage);
    bool LevelsIsReady() const;
    bool LevelsIsReady(int64_t APosition) const;
    TDecoderVideoLayerContext *GetContextForLayer(const TVideoLayerPicture *AVyqLayer) const;

    // Longest wait for all levels in UpdateImageCurrentLevels, milliseconds.
    static constexpr int MaxLevelsWaitMs = 20000;
    // Told, on the level's decoding thread, of each frame of Track whose sharpness or noise filter was
    // left out.
    std::function<void(const TLayerTrack &Track)> OnFilterLeftOut;

private:
    void MeasureAudioDelay(TVideoLayerTrack *Track, std::unique_ptr<TFFDecoder> &Probe);

    PArrDynLayer fArrDynLayer;
    TlayersList *fVideoLayersList;
    TPaintLayersEvent fPaintLayers;
    std::vector<std::unique_ptr<TDecoderVideoLayerContext>> fLevels;
    TLevelsLayers fLevelsLayers;
};
