#pragma once
// TPlayerNew: the player back end over our TFFPlayer. Every picture passes PlayerVideoHookEvent on
// its way to the caller's OnVideoHook.
#include "src/media/PlayerCustom.h"

#include <functional>
#include <memory>
#include <mutex>

class TFFPlayer;
class TPlayerNewFrameHook;
class TThreadPlayerNewRender;
class TThreadRGBFilters;

// Kept for the owner, which recreates players; the player never calls it.
using TReInitPlayerProc =
    std::function<void(TFFPlayer *NewPlayer, TFFPlayer *OldPlayer, QString &OldSDLFileName)>;

class TPlayerNew : public TPlayerCustom
{
public:
    TPlayerNew();
    // Every clean-up step runs even when an earlier one raised. Stops the filter thread (its owner
    // frees it) and joins the pan-zoom render thread.
    ~TPlayerNew() override;

    TFFPlayer *FFPlayer() const { return static_cast<TFFPlayer *>(FPlayer); }
    std::mutex &CS() { return FCS; }
    const TReInitPlayerProc &ReInitPlayerProc() const { return FReInitPlayerProc; }
    void SetReInitPlayerProc(TReInitPlayerProc Value) { FReInitPlayerProc = std::move(Value); }

    void SetOnVideoHook(TVideoHookEvent Value) override;
    void SetOnAudioHook(TAudioHookEvent Value) override;
    void SetOnFileOpen(TFileOpenEvent Value) override;
    void SetOnOpenFailed(TNotifyEvent Value) override;
    TVideoDriver VideoDriver() override;
    void SetVideoDriver(TVideoDriver Value) override;
    void SetOnState(TPlayStateEvent Value) override;
    TAudioVolume AudioVolume() override;
    void SetAudioVolume(TAudioVolume Value) override;
    bool Mute() override;
    void SetMute(bool Value) override;
    bool DisableDisplay() override;
    void SetDisableDisplay(bool Value) override;
    bool DisableVideo() override;
    void SetDisableVideo(bool Value) override;
    bool DisableAudio() override;
    void SetDisableAudio(bool Value) override;
    bool DisableSubtitle() override;
    void SetDisableSubtitle(bool Value) override;
    bool VideoHook() override;
    void SetVideoHook(bool Value) override;
    bool AudioHook() override;
    void SetAudioHook(bool Value) override;
    bool Deinterlace() override;
    void SetDeinterlace(bool Value) override;
    int32_t AudioStreamIndex() override;
    void SetAudioStreamIndex(int32_t Value) override;
    void SetVideoFilters(const QString &Value) override;
    void SetAudioFilters(const QString &Value) override;
    double PlaybackSpeed() override;
    // Off normal speed the clock runs on its own; framedrop follows the speed.
    void SetPlaybackSpeed(double Value) override;
    bool TriggerEventInMainThread() override;
    void SetTriggerEventInMainThread(bool Value) override;
    int32_t Tag() override;
    void SetTag(int32_t Value) override;
    Tav_sync_type SyncType() override;
    void SetSyncType(Tav_sync_type Value) override;
    int32_t framedrop() override;
    void Setframedrop(int32_t Value) override;
    int32_t FrameWidth() override;
    int32_t FrameHeight() override;
    int32_t VideoHookBitsPixel() override;
    void SetVideoHookBitsPixel(int32_t Value) override;
    void UnloadSDLLib() override {}
    bool AVLibLoaded() override;
    bool LoadAVLib(const QString &Path, bool AAutoLoadSDL) override;
    bool SDLLibLoaded() override { return true; }
    bool LoadSDLLib(const QString &, const QString &) override { return true; }
    void register_vf_eq() override {}
    void register_vf_hue() override {}
    TFileStreamInfo FileStreamInfo() override;
    int64_t CurrentPTS() override;
    TPlayState PlayState() override;
    bool Paused() override;
    void Pause() override;
    void TogglePause() override;
    void Resume() override;
    void Stop(bool AWaitForStop) override;
    void Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd) override;
    // Relative seek by ADelta seconds from the current position.
    void Seek(double ADelta, TSeekFlags ASeekFlags, bool AWaitForSeekEnd);
    void SeekAbort() override;
    void UpdateScreenPosition() override {}
    bool Open(const QString &AFileName, TObject *AVideoItem, HWND AScreenHandle, HWND AScreenHandlePanZoom,
              bool APaused, int32_t Width, int32_t Height) override;
    TBitmap32 *CurrentFrame() override;
    TBitmap32 *CurrentFramePTS(int64_t &APTS) override;
    int32_t SubtitleStreamIndex() override;
    void SetSubtitleStreamIndex(int32_t Value) override;
    void SetOnPosition(TPositionEvent Value) override;
    TVideoStreamInfo VideoStreamInfo(int32_t Index) override;
    TVideoStreamInfo FirstVideoStreamInfo() override;
    int32_t FirstSubtitleStreamIndex() override;
    QString LastErrMsg() override;
    // Steps one picture and waits (keeping the main thread's queue moving) until the player paused.
    void StepToNextFrame() override;
    void StepToPreviousFrame() override;
    void SetAspectRatio(float Value) override;
    float AspectRatio() override;
    bool Seeking() override;
    TDecoderCustom *Decoder() override { return FDecoderCustom; }
    QString FileName() override;
    int64_t FrameDuration() override;
    TColor BackColor() override;
    void SetBackColor(TColor Value) override;

    // Runs the picture on show through PlayerVideoHookEvent again.
    void RefrCurrentFrame();
    // Between the player's hook and OnVideoHook: the clip's filters, censor areas, blurred
    // background and pan-zoom; the caller's handler sees each picture at most once.
    void PlayerVideoHookEvent(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate);
    // Widens Frame to the open clip's output aspect into Target; no clip leaves Target as it is.
    void BlurBackgroundFrame(const TBitmap32 &Frame, TBitmap32 &Target);

    TThreadRGBFilters *ThreadRGBFilters() const { return FThreadRGBFilters; }
    void SetThreadRGBFilters(TThreadRGBFilters *Value) { FThreadRGBFilters = Value; }
    // The pan-zoom render thread; null until a video clip is opened with a pan-zoom window.
    TThreadPlayerNewRender *RenderThread();
    TPlayerNewFrameHook &FrameHook() { return *FFrameHook; }

    HWND FScreenHandle = nullptr;
    HWND FScreenHandlePZ = nullptr;
    // The GPU filter thread the hook uses; set by the owner, not owned.
    TThreadRGBFilters *FThreadRGBFilters = nullptr;

private:
    std::mutex FCS;
    std::unique_ptr<TPlayerNewFrameHook> FFrameHook;
    TReInitPlayerProc FReInitPlayerProc;
};
