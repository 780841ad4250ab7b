#pragma once
// TVideo: one source clip of an export in the render form's clip list. It owns the decoders of the
// clip's file, carries the clip's times and settings copied from its storyboard item, its attached
// audio and outgoing transition, and for stills the prepared picture and the animated-GIF frames.
// The hand-over flags and the tag are read and written from the decoder threads: they are atomic.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/graphics/VyqObject.h"
#include "src/media/MediaEngineUtils.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/render/RenderAudioList.h"
#include "src/render/RenderTypes.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TBitmap32;
class TCensors;
class TEncoderOld;
class TFFEncoder;
class TFOA_Old;
class TFrameOutputAdapter;
class TGifReader;
class TQorvQtEffects;
class TVideoEffectsManager;
class TVyqView;
class TExportJob;
struct TTerminateInfo;

class TVideo
{
public:
    explicit TVideo(TExportJob *AParentForm);
    // Stops the decoders and frees what the clip owns; the censor areas stay the item's.
    ~TVideo();
    TVideo(const TVideo &) = delete;
    TVideo &operator=(const TVideo &) = delete;

    int32_t Tag() const { return FTag.load(); }
    // Also the tag of both decoders, by which the hooks and terminate events find the clip. Wakes a
    // hook waiting for a request, so a clip that ends (-1) lets its decoder go.
    void SetTag(int32_t Value);

    // The frame hand-over between the compositor and the clip's output hook, one frame at a time.
    // The compositor asks (GetFrame set, FrameFind clear) and wakes the hook; the hook places the
    // frame in the form's shared picture and reports it (GetFrame clear, FrameFind set).
    void RequestFrame();
    void FrameDelivered();
    // Compositor side: waits until the asked frame is there (true), Stop is set, the clip has ended
    // or TimeoutMs has passed (false).
    bool WaitFrameFound(const std::atomic<bool> &Stop, uint32_t TimeoutMs);
    // A delivered frame the compositor has not taken yet; it stays valid after the clip has ended.
    bool FrameInHand() const { return FrameFind && !GetFrame; }
    enum class TRequestWait { Requested, Stopped, Ended };
    // Hook side: blocks the decoder thread until a frame is asked for, Stop is set or the clip has
    // ended; a clip the compositor has moved past (Index below Active) is ended here. The waits
    // are bounded so that a change of Active, which wakes nobody, is seen.
    TRequestWait WaitForRequest(const std::atomic<bool> &Stop, const std::atomic<int32_t> &Active,
                                int32_t Index);
    // Wakes a waiting hook to look at the stop flag again.
    void WakeFrameWaiters();

    // The end event of the clip's decoder. The decoder queues it to the main thread, while a release
    // of the clip may come from the output encoder's thread: the handler is held by the clip and
    // traded under its lock, and the decoder's own event slot is set once, on the main thread.
    using TEndEvent = std::function<void(TFFEncoder *Sender, const TTerminateInfo &Info)>;
    void BindEndEvent(TEndEvent Handler);
    // Any thread: an end event that runs after this does nothing.
    void DropEndEvent();
    // Main thread: runs the bound handler; with none bound the event is logged and dropped.
    void RunEndEvent(TFFEncoder *Sender, const TTerminateInfo &Info);

    void FreeManagerEffect();
    void FreeTransitionMask();
    // The mask picture of the outgoing mask transition (styles 181 to 241), at the output size.
    void LoadTransitionMask();
    void FreePhotoData();
    // Held by the main thread while it loads or frees the still's pictures and settings
    // (LoadOrigPhoto, FreePhotoData), and by the clip's decoder thread while it draws a frame from them.
    std::mutex &PhotoLock() { return FPhotoLock; }

    // Animated GIFs: the frames composed once, the frame index for an output time.
    void LoadGif();
    void PrepareGifFrames();
    int32_t GetGifFrameIndex(int64_t TimeUs);
    // The GIF's transparent colour in Picture becomes the clip's background colour, or opaque.
    void ApplyGifTransparentColour(TBitmap32 &Picture) const;

    // Stills (StillPicture.cpp). Main thread: the picture loaded once, treated and framed into
    // BitMap at the output size, and the per-frame effect stack prepared. A picture that cannot be
    // read leaves a black frame and its reason in PhotoFailure.
    void LoadOrigPhoto();
    // Why the last LoadOrigPhoto could not read the picture; empty when it could.
    QString PhotoFailure;
    // The GIF frame for FTimeStamp into BitMap when it is not the one shown.
    void UpdateGifFrame();
    // The title document rendered at Time (ms) of a title of Duration ms into BmpOrigPhoto; at
    // time 0 at the document's page size, else framed at the output size.
    void RenderTitleFrame(int64_t Duration, int64_t Time);

    TExportJob *ParentForm = nullptr;
    bool FVirtual = false;
    render::TTransitionData FTransitionData;
    bool FAnimatedGIF = false;
    TGifParams FGifParams;
    std::unique_ptr<TGifReader> FGif;
    // The composed frames of FGif, each the full logical screen; a frame that could not be drawn
    // is left out.
    std::vector<std::unique_ptr<TBitmap32>> FGifFrames;
    std::vector<int32_t> FGifDelays; // hundredths of a second, one a frame of FGifFrames
    int64_t FGifDurFrame = 0;
    int64_t FTimeStamp = 0;
    int32_t FOldGifFrameIndex = 0;
    std::unique_ptr<TBitmap32> BmpOrigPhoto;
    // The pan-zoom's picture, shared with the render thread: made anew on each load (under PhotoLock)
    // and never written after.
    std::shared_ptr<const TBitmap32> BmpPhotoPanZoom;
    std::unique_ptr<TBitmap32> BitMap;
    // The pixels of the frame the clip's effects are drawn on, kept from frame to frame.
    std::unique_ptr<TBitmap32> EffectFrame;
    // A pan-zoom frame letterboxed in the project's aspect, before it is resized to the output.
    std::unique_ptr<TBitmap32> LetterboxFrame;
    std::unique_ptr<TVideoEffectsManager> ManagerStaticEffect;
    bool FAnimated = false;
    // A title clip's document, held without a window.
    TVyqPtr<TVyqView> VYQ;
    int64_t FVyqPrevTime = 0; // milliseconds
    int64_t FVyqNextTime = 0;
    bool FVyqUpdateVisibleLayerLock = false;
    TPoint Ratio{0, 0};
    TPoint DVDRatio{1, 1};
    int32_t TypeItem = 0;
    // A photo, a title card or an empty item: drawn from pictures loaded once, by its own decoder
    // only, so they can go as soon as that decoder is done.
    bool DrawnFromStill() const { return TypeItem == 0 || TypeItem == 2 || TypeItem == 4; }
    QString FileName;
    int64_t TimeStart = -1; // output time
    int64_t TimeLength = -1;
    int64_t FileDuration = 0;
    int64_t OrigTimeStart = 0; // source time
    int64_t OrigTimeLength = 0;
    int64_t OrigFileDuration = 0;
    render::TTransition Transition;
    TUpdateVideo UpdateVideo;
    QString EffectsData;
    QString EffectsQtData;
    std::unique_ptr<TFFEncoder> EncoderNew;
    std::unique_ptr<TEncoderOld> EncoderOld;
    std::unique_ptr<TFrameOutputAdapter> FOA;
    std::unique_ptr<TFOA_Old> FOA_Old;
    // A frame was asked of the decoder and not yet delivered / the asked frame was delivered.
    std::atomic<bool> GetFrame{false};
    std::atomic<bool> FrameFind{false};
    std::atomic<bool> LoadFrame{false};
    std::unique_ptr<render::TAudioList> Audio;
    QString Effects;
    bool isVideo = true;
    std::atomic<int64_t> lcPTS{0};
    TPoint PARInfo{0, 0};
    TFloatPoint DARInfo{0, 0};
    QString CutFileName;
    bool isDVD = false;
    int32_t ActiveAudioStreamIndex = -1;
    int32_t DefaultAudioStreamIndex = -1;
    float FSpeedVideo = 1.0f;
    int32_t FVideoStabFilter = 0;
    int32_t AngleRotate = 0;
    bool VFlip = false;
    bool HFlip = false;
    TItemMetaInfo MetaInfo;
    TPositionInfo PositionInfo;
    TCropInfo CropInfo;
    TPanZoomInfo PanZoomInfo;
    int32_t CorrectWidth = 0;
    int32_t CorrectHeight = 0;
    int64_t VideoStartTime = 0;
    int64_t AudioStartTime = 0;
    TColor FBackgroundColor = 0;
    bool FUseBackgroundColor = false;
    bool FUseBackgroundBlur = false;
    double FBlurRadius = 0;
    double FBlurScale = 0;
    bool FBlurFlip = false;
    uint8_t FBlurTransparent = 0;
    TCensors *FCensors = nullptr; // the item's
    std::unique_ptr<TVideoEffectsManager> FManagerEffect;
    std::unique_ptr<TQorvQtEffects> FEffectsQt;

private:
    std::atomic<int32_t> FTag{-1};
    // Guards the waits on the hand-over flags; the flags stay atomics for readers that do not wait.
    std::mutex FFrameLock;
    std::condition_variable FFrameCond;
    std::mutex FEndLock;
    TEndEvent FOnEnd;
    std::mutex FPhotoLock;
};
