#pragma once
// TPlayerImage: plays a still picture, an animated GIF or a title template as a video of a set
// duration and frame rate. A timing thread advances the position; a frame hook thread delivers
// the frames (pan-zoom of photo clips through OpenGL).
#include "platform/ffmedia/FFTypes.h"
#include "platform/vcl/SyncObjs.h"
#include "src/graphics/VyqObject.h"
#include "src/media/MediaEngineUtils.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerCustom.h"
#include "src/media/ThreadPlayerImage.h"

#include <atomic>
#include <memory>
#include <vector>

class TBitmap32;
class TGifReader;
class TPlayClip;
class TQorvQtEffects;
class TThreadRGBFilters;
class TVyqView;
struct TPlayCropInfo;

// Size a picture is brought down to before the GPU median filter (aspect kept): landscape pictures
// to at most 1920 x 1080, portrait ones to at most 1080 x 1920.
TSize MedianFilterSize(int32_t W, int32_t H);
// Dst := the crop rectangle (in Crop.SrcSize pixels) cut out of Src onto opaque black. A zero part
// of SrcSize takes the crop rectangle's size, written back into Crop.
void CutCropRect(TPlayCropInfo &Crop, const TBitmap32 &Src, TBitmap32 &Dst);

class TPlayerImage : public TPlayerCustom
{
public:
    // The tick clock of the timing thread; tests hand in their own.
    explicit TPlayerImage(TTickCountFunc TickCount = SteadyTickCount);
    ~TPlayerImage() override;

    void SetOnVideoHook(TVideoHookEvent Value) override { FVideoHookEvent = std::move(Value); }
    void SetOnAudioHook(TAudioHookEvent) override {}
    void SetOnFileOpen(TFileOpenEvent Value) override { FFileOpenEvent = std::move(Value); }
    void SetOnOpenFailed(TNotifyEvent Value) override { FOpenFailedEvent = std::move(Value); }
    TVideoDriver VideoDriver() override { return vdDefault; }
    void SetVideoDriver(TVideoDriver) override { FLastErrMsg.clear(); }
    void SetOnState(TPlayStateEvent Value) override { FStateEvent = std::move(Value); }
    TAudioVolume AudioVolume() override { return FAudioVolume; }
    void SetAudioVolume(TAudioVolume Value) override { FAudioVolume = Value > 128 ? 128 : Value; }
    bool Mute() override { return FMute; }
    void SetMute(bool Value) override { FMute = Value; }
    bool DisableDisplay() override { return false; }
    void SetDisableDisplay(bool) override { FLastErrMsg.clear(); }
    bool DisableVideo() override { return false; }
    void SetDisableVideo(bool) override { FLastErrMsg.clear(); }
    bool DisableAudio() override { return false; }
    void SetDisableAudio(bool) override { FLastErrMsg.clear(); }
    bool DisableSubtitle() override { return false; }
    void SetDisableSubtitle(bool) override { FLastErrMsg.clear(); }
    bool VideoHook() override { return FVideoHook; }
    void SetVideoHook(bool Value) override { FVideoHook = Value; }
    bool AudioHook() override { return false; }
    void SetAudioHook(bool) override { FLastErrMsg.clear(); }
    bool Deinterlace() override { return false; }
    void SetDeinterlace(bool) override { FLastErrMsg.clear(); }
    int32_t AudioStreamIndex() override { return -1; }
    void SetAudioStreamIndex(int32_t) override { FLastErrMsg.clear(); }
    void SetVideoFilters(const QString &Value) override { FVFilters = Value; }
    void SetAudioFilters(const QString &Value) override { FAFilters = Value; }
    double PlaybackSpeed() override { return FPlaybackSpeed; }
    void SetPlaybackSpeed(double Value) override { FPlaybackSpeed = Value; }
    bool TriggerEventInMainThread() override { return FTriggerEventInMainThread; }
    void SetTriggerEventInMainThread(bool Value) override;
    int32_t Tag() override { return FTag; }
    void SetTag(int32_t Value) override { FTag = Value; }
    Tav_sync_type SyncType() override { return stExternal; }
    void SetSyncType(Tav_sync_type) override { FLastErrMsg.clear(); }
    int32_t framedrop() override { return 0; }
    void Setframedrop(int32_t) override { FLastErrMsg.clear(); }
    int32_t FrameWidth() override;
    int32_t FrameHeight() override;
    int32_t VideoHookBitsPixel() override { return 24; }
    void SetVideoHookBitsPixel(int32_t) override { FLastErrMsg.clear(); }
    void UnloadSDLLib() override { FLastErrMsg.clear(); }
    bool AVLibLoaded() override { return true; }
    bool LoadAVLib(const QString &, bool) override { return true; }
    bool SDLLibLoaded() override { return true; }
    bool LoadSDLLib(const QString &, const QString &) override { return true; }
    void register_vf_eq() override { FLastErrMsg.clear(); }
    void register_vf_hue() override { FLastErrMsg.clear(); }
    TFileStreamInfo FileStreamInfo() override { return TFileStreamInfo(); }
    int64_t CurrentPTS() override { return FPTS; }
    TPlayState PlayState() override { return FPlayState; }
    bool Paused() override { return FPlayState == psPause; }
    void Pause() override;
    void TogglePause() override;
    void Resume() override;
    void Stop(bool AWaitForStop) override;
    void Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd) override;
    void Seek(double, TSeekFlags, bool) {}
    void SeekAbort() override { FLastErrMsg.clear(); }
    void UpdateScreenPosition() override { FLastErrMsg.clear(); }
    bool Open(const QString &AFileName, TObject *AVideoItem, HWND AScreenHandle, HWND AScreenHandlePanZoom,
              bool APaused, int32_t Width, int32_t Height) override;
    TBitmap32 *CurrentFrame() override;
    TBitmap32 *CurrentFramePTS(int64_t &APTS) override;
    int32_t SubtitleStreamIndex() override { return -1; }
    void SetSubtitleStreamIndex(int32_t) override { FLastErrMsg.clear(); }
    void SetOnPosition(TPositionEvent Value) override { FPositionEvent = std::move(Value); }
    TVideoStreamInfo VideoStreamInfo(int32_t Index) override;
    TVideoStreamInfo FirstVideoStreamInfo() override;
    int32_t FirstSubtitleStreamIndex() override { return -1; }
    QString LastErrMsg() override { return FLastErrMsg; }
    void StepToNextFrame() override { Step(+1); }
    void StepToPreviousFrame() override { Step(-1); }
    void SetAspectRatio(float Value) override { FAspectRatio = Value; }
    float AspectRatio() override { return FAspectRatio; }
    bool Seeking() override { return false; }
    TDecoderCustom *Decoder() override { return nullptr; }
    QString FileName() override { return FFileName; }
    int64_t FrameDuration() override { return int64_t(FDurFrame); }
    TColor BackColor() override { return 0; }
    void SetBackColor(TColor) override { FLastErrMsg.clear(); }

    void StopThread();
    void RefrCurrentFrame();
    // Renders a title or slide template (document XML) into the source picture at the output size;
    // timed layers are then shown and hidden by the position. False when the template did not load
    // (the frame stays the black one Open made).
    bool LoadImageFromTemplate(const QString &TemplateValue, const QString &TempPath, TPoint Ratio);
    // Sets the document size and rescales every layer, each keeping its own aspect.
    static void VyqViewSetFormatSize(TVyqView *Document, TFloatPoint NewSize);
    // Pixels at 96 dpi, sized from the frame ratio (or the source's aspect).
    void SetFormatSize();
    // Brings the layers to the position and repaints the page.
    void VyqUpdateLayers();
    // The timing thread's layer update for a predicted time in ms.
    void UpdateTemplateLayers(int64_t TimeMs);
    TVyqView *VyqView() const { return FVyqView.get(); }
    int64_t VyqPrevTime() const { return FVyqPrevTime; }
    int64_t VyqNextTime() const { return FVyqNextTime; }

    int32_t FilterHeight() const { return FFilterHeight; }
    void SetFilterHeight(int32_t Value);
    TAVRational FrameRate() const { return FFrameRate; }
    void SetFrameRate(TAVRational Value);
    int64_t Duration() const { return FDuration; }
    // Invalidates the layer interval of a template and updates its layers.
    void SetDuration(int64_t Value);
    double DurFrame() const { return FDurFrame; }
    bool LayersAnimation() const { return FLayersAnimation; }
    TCriticalSection &CSHook() { return CS_Hook; }
    bool AnimatedGIF() const { return FAnimatedGIF; }
    const TGifParams &GifParams() const { return FGifParams; }
    TThreadPlayerImage *ThreadPlayerImage() const { return FThreadPlayerImage.get(); }

    // Frame index for a time in microseconds; -1 when the source is not an animated GIF.
    int32_t GifFrameIndex(int64_t T);
    // B centred in a frame of the clip's output aspect on blurred margins, into the work bitmap;
    // an output aspect with a zero part leaves the work bitmap as it was.
    void FitToOutRatio(const TBitmap32 &B);

    // The GPU filter thread, set by the owner; not owned.
    TThreadRGBFilters *ThreadRGBFilters = nullptr;
    int32_t DesiredMaxWidthOpen = -1;
    int32_t DesiredMaxHeightOpen = -1;
    bool ApplyForceSysEffects = false;
    // Set by the owner before the first open.
    TPanZoomPainter PanZoomPainter;

private:
    friend class TThreadPlayerImage;
    friend class TThreadPlayerImageHook;

    TPlayClip *Clip() const;
    bool IsPhotoPanZoom() const;
    // Calls F on the main thread when events go there and this is another thread.
    void Deliver(const std::function<void()> &F);
    void FireState();
    void FirePosition();
    void FireVideoHookSelf();
    // Hands a copy of the frame at Pts to the video hook, on the main thread when events go there;
    // the copy is made under the locks, the hook runs without them.
    void DeliverFrame(int64_t Pts);
    void OnTick(int64_t ElapsedMs);
    void Step(int Dir);
    // The template's layers at FPTS, after the position jumped (seek or step).
    void RefreshTemplateLayersAtPosition();

    // Frame preparation.
    void FastResetBitmap();
    bool PrepareColorCorrection(TPlayClip &C);
    bool PrepareFilters(TPlayClip &C);
    void NonPanZoomOutput(TPlayClip *C);
    void PlainRefresh();
    void DrawTmpToBitmap();
    void AssignBestToBitmap();
    TBitmap32 *BestBitmap() const;
    int32_t ScaledWidth(int32_t H) const;

    // Templates.
    TFloatPoint SizeFromRatio(float H) const;
    void PaintTemplatePage();
    void RefitTemplate(int32_t H);

    // Animated GIF.
    bool LoadAnimatedGif();
    void PrepareGifFrameAt(int64_t T);
    void ApplyTranspColorRule(TBitmap32 &B);

    TAudioVolume FAudioVolume = 128;
    bool FMute = false;
    double FPlaybackSpeed = 1.0;
    int32_t FTag = 0;
    std::atomic<int64_t> FPTS{0};
    std::atomic<TPlayState> FPlayState{psStop};
    int64_t FDuration = 10000000;
    QString FLastErrMsg;
    TAVRational FFrameRate{50, 1};
    float FAspectRatio = -1.0f;
    bool FVideoHook = false;
    bool FTriggerEventInMainThread = true;
    std::unique_ptr<TThreadPlayerImage> FThreadPlayerImage;
    std::unique_ptr<TBitmap32> FBitmapOrig;
    std::unique_ptr<TBitmap32> FOwnBitmap;
    std::unique_ptr<TBitmap32> _BitmapTmp;
    std::unique_ptr<TBitmap32> FBitmapCensure;
    std::unique_ptr<TBitmap32> FBitmapFilters;
    std::unique_ptr<TBitmap32> FBitmapQt;
    std::unique_ptr<TQorvQtEffects> FEffectsQt;
    int64_t FOldPTS = 0;
    double FDurFrame = 20000;
    TPoint FRatio{0, 0};
    bool FIsTitle = false;
    HWND FScreenHandle = nullptr;
    HWND FScreenHandlePZ = nullptr;
    std::atomic<bool> FOpenLoadFlag{false};
    bool FAnimatedGIF = false;
    TGifParams FGifParams;
    std::unique_ptr<TGifReader> FGif;
    std::vector<std::unique_ptr<TBitmap32>> FGifFrames;
    std::vector<int32_t> FGifDelays; // hundredths of a second per frame
    int32_t FFilterHeight = 0;
    // The source pictures and the template (CS_Hook), then the frame handed out (CS); in this order.
    // Neither is held while a call waits for the main thread, which takes both.
    TCriticalSection CS{TLockRank::PlayerFrame};
    TCriticalSection CS_Hook{TLockRank::PlayerSource};
    bool FLayersAnimation = false;
    TVyqPtr<TVyqView> FVyqView;
    int64_t FVyqPrevTime = -1;
    int64_t FVyqNextTime = -1;
    bool FVyqUpdateVisibleLayerLock = false;
    TTickCountFunc FTickCount;
};
