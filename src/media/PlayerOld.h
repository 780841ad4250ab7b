#pragma once
// TPlayerOld: the player back end over the flat media library. Every operation answers its neutral
// value when the player handle or the library entry it needs is empty. Events reach the handlers
// with this object as Sender, on the library's threads.
#include "src/media/PlayerCustom.h"

#include <mutex>

class TPlayerOld : public TPlayerCustom
{
public:
    TPlayerOld();
    // The decoder wrapper is emptied before it is freed: the player owns that decoder.
    ~TPlayerOld() override;

    void SetOnVideoHook(TVideoHookEvent Value) override;
    void SetOnAudioHook(TAudioHookEvent Value) override;
    void SetOnFileOpen(TFileOpenEvent Value) override;
    // Stored only: the library is never asked to report a failed open.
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
    bool AudioHook() override { return false; }
    void SetAudioHook(bool) override {}
    bool Deinterlace() override;
    void SetDeinterlace(bool Value) override;
    int32_t AudioStreamIndex() override;
    void SetAudioStreamIndex(int32_t Value) override;
    void SetVideoFilters(const QString &Value) override;
    void SetAudioFilters(const QString &Value) override { FAFilters = Value; }
    double PlaybackSpeed() override { return 1.0; }
    void SetPlaybackSpeed(double) override {}
    bool TriggerEventInMainThread() override;
    void SetTriggerEventInMainThread(bool Value) override;
    int32_t Tag() override;
    void SetTag(int32_t Value) override;
    Tav_sync_type SyncType() override { return stAudio; }
    void SetSyncType(Tav_sync_type) override {}
    int32_t framedrop() override;
    void Setframedrop(int32_t Value) override;
    int32_t FrameWidth() override;
    int32_t FrameHeight() override;
    int32_t VideoHookBitsPixel() override;
    void SetVideoHookBitsPixel(int32_t Value) override;
    void UnloadSDLLib() override;
    bool AVLibLoaded() override;
    bool LoadAVLib(const QString &, bool) override { return true; }
    bool SDLLibLoaded() override;
    bool LoadSDLLib(const QString &APath, const QString &AFile) override;
    void register_vf_eq() override;
    void register_vf_hue() override;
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
    void SeekAbort() override {}
    void UpdateScreenPosition() override;
    // The pan-zoom window and the size are not used.
    bool Open(const QString &AFileName, TObject *AVideoItem, HWND AScreenHandle, HWND AScreenHandlePanZoom,
              bool APaused, int32_t Width, int32_t Height) override;
    // The picture on show, in a bitmap this player owns; null when there is none.
    TBitmap32 *CurrentFrame() override;
    TBitmap32 *CurrentFramePTS(int64_t &APTS) override;
    int32_t SubtitleStreamIndex() override;
    void SetSubtitleStreamIndex(int32_t Value) override;
    void SetOnPosition(TPositionEvent Value) override;
    TVideoStreamInfo VideoStreamInfo(int32_t Index) override;
    TVideoStreamInfo FirstVideoStreamInfo() override;
    int32_t FirstSubtitleStreamIndex() override;
    QString LastErrMsg() override;
    void StepToNextFrame() override;
    void StepToPreviousFrame() override {}
    void SetAspectRatio(float) override {}
    float AspectRatio() override;
    bool Seeking() override;
    TDecoderCustom *Decoder() override { return FDecoderCustom; }
    QString FileName() override { return FFileName; }
    int64_t FrameDuration() override;
    TColor BackColor() override { return 0; }
    void SetBackColor(TColor) override {}

private:
    // The library calls these from its threads; each takes a copy of the handler under FEventLock.
    static void VideoHookThunk(void *Data, void *Sender, TBitmap32 *ABitmap, int64_t APTS, bool *AUpdate);
    static void FileOpenThunk(void *Data, void *Sender, int64_t ADuration, int32_t AFrameWidth,
                              int32_t AFrameHeight, int32_t *AScreenWidth, int32_t *AScreenHeight);
    static void StateThunk(void *Data, void *Sender, TPlayState APlayState);
    static void PositionThunk(void *Data, void *Sender, int64_t APTS);

    TBitmap32 *ReadFrame(int64_t *APTS);

    std::mutex FEventLock;
};
