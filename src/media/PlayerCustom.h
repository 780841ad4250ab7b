/*
 * Declares the interface that callers program against, together with the state its back ends
 * share. The setters are pure virtual while the getters for hooks, filters and the video item read
 * the protected fields, so a back end's setter has to store its value in the matching field for
 * the getter to report it. Pictures, sound and state changes leave through std::function hooks
 * that receive the player as Sender.
 */
#pragma once
// TPlayerCustom: the push player every preview and clip dialog holds: open a file into a window,
// play, pause, seek, step, and hand each decoded picture and audio block to hooks. Each back end
// overrides every operation. Times are microseconds.
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Object.h"
#include "platform/win/Messages.h"

#include <QString>
#include <cstdint>
#include <functional>

// Forward declarations are enough, because the interface passes these types by pointer only.
class TBitmap32;
class TDecoderCustom;

using TVideoHookEvent = std::function<void(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate)>;
using TAudioHookEvent = std::function<void(TObject *Sender, int64_t APTS, uint8_t *ASample, int32_t ASize,
                                           int32_t ASampleRate, int32_t AChannels)>;
using TFileOpenEvent =
    std::function<void(TObject *Sender, int64_t ADuration, int32_t AFrameWidth, int32_t AFrameHeight,
                       int32_t &AScreenWidth, int32_t &AScreenHeight)>;
using TPlayStateEvent = std::function<void(TObject *Sender, TPlayState APlayState)>;
using TPositionEvent = std::function<void(TObject *Sender, int64_t APTS)>;

// The raw pointers held here are not released by this class, whose destructor is defaulted; a back
// end that stores something it owns in them has to free it itself.
class TPlayerCustom : public TObject
{
public:
    TPlayerCustom() = default;
    ~TPlayerCustom() override = default;

    void *PPlayer() const { return FPlayer; }
    // The hook getters return references to the fields, so a result must not be kept beyond the
    // player's life and shows a new hook as soon as one is stored.
    const TVideoHookEvent &OnVideoHook() const { return FVideoHookEvent; }
    const TAudioHookEvent &OnAudioHook() const { return FAudioHookEvent; }
    const TPlayStateEvent &OnState() const { return FStateEvent; }
    const TFileOpenEvent &OnFileOpen() const { return FFileOpenEvent; }
    const TNotifyEvent &OnOpenFailed() const { return FOpenFailedEvent; }
    const TPositionEvent &OnPosition() const { return FPositionEvent; }
    QString VideoFilters() const { return FVFilters; }
    QString AudioFilters() const { return FAFilters; }
    TObject *VideoItem() const { return FVideoItem; }

    virtual void SetOnVideoHook(TVideoHookEvent Value) = 0;
    virtual void SetOnAudioHook(TAudioHookEvent Value) = 0;
    virtual void SetOnFileOpen(TFileOpenEvent Value) = 0;
    virtual void SetOnOpenFailed(TNotifyEvent Value) = 0;
    virtual TVideoDriver VideoDriver() = 0;
    virtual void SetVideoDriver(TVideoDriver Value) = 0;
    virtual void SetOnState(TPlayStateEvent Value) = 0;
    virtual TAudioVolume AudioVolume() = 0;
    virtual void SetAudioVolume(TAudioVolume Value) = 0;
    virtual bool Mute() = 0;
    virtual void SetMute(bool Value) = 0;
    virtual bool DisableDisplay() = 0;
    virtual void SetDisableDisplay(bool Value) = 0;
    virtual bool DisableVideo() = 0;
    virtual void SetDisableVideo(bool Value) = 0;
    virtual bool DisableAudio() = 0;
    virtual void SetDisableAudio(bool Value) = 0;
    virtual bool DisableSubtitle() = 0;
    virtual void SetDisableSubtitle(bool Value) = 0;
    virtual bool VideoHook() = 0;
    virtual void SetVideoHook(bool Value) = 0;
    virtual bool AudioHook() = 0;
    virtual void SetAudioHook(bool Value) = 0;
    virtual bool Deinterlace() = 0;
    virtual void SetDeinterlace(bool Value) = 0;
    virtual int32_t AudioStreamIndex() = 0;
    virtual void SetAudioStreamIndex(int32_t Value) = 0;
    virtual void SetVideoFilters(const QString &Value) = 0;
    virtual void SetAudioFilters(const QString &Value) = 0;
    virtual double PlaybackSpeed() = 0;
    virtual void SetPlaybackSpeed(double Value) = 0;
    // With this set, TPlayerImage raises its events through TThread::Synchronize when it is not on
    // the main thread, so the raising thread waits for the handler.
    virtual bool TriggerEventInMainThread() = 0;
    virtual void SetTriggerEventInMainThread(bool Value) = 0;
    virtual int32_t Tag() = 0;
    virtual void SetTag(int32_t Value) = 0;
    virtual Tav_sync_type SyncType() = 0;
    virtual void SetSyncType(Tav_sync_type Value) = 0;
    virtual int32_t framedrop() = 0;
    virtual void Setframedrop(int32_t Value) = 0;
    virtual int32_t FrameWidth() = 0;
    virtual int32_t FrameHeight() = 0;
    virtual int32_t VideoHookBitsPixel() = 0;
    virtual void SetVideoHookBitsPixel(int32_t Value) = 0;
    virtual void UnloadSDLLib() = 0;
    virtual bool AVLibLoaded() = 0;
    virtual bool LoadAVLib(const QString &Path, bool AAutoLoadSDL) = 0;
    virtual bool SDLLibLoaded() = 0;
    virtual bool LoadSDLLib(const QString &APath, const QString &AFile) = 0;
    virtual void register_vf_eq() = 0;
    virtual void register_vf_hue() = 0;
    virtual TFileStreamInfo FileStreamInfo() = 0;
    virtual int64_t CurrentPTS() = 0;
    virtual TPlayState PlayState() = 0;
    virtual bool Paused() = 0;
    virtual void Pause() = 0;
    virtual void TogglePause() = 0;
    virtual void Resume() = 0;
    // A back end may ignore the argument, as TPlayerImage does.
    virtual void Stop(bool AWaitForStop) = 0;
    // TPlayerImage clamps APTS to the range from 0 to its duration and ignores the other two
    // arguments.
    virtual void Seek(int64_t APTS, TSeekFlags ASeekFlags, bool AWaitForSeekEnd) = 0;
    virtual void SeekAbort() = 0;
    virtual void UpdateScreenPosition() = 0;
    // Opens the file and plays it unless APaused; the second window receives the pan-zoom picture.
    virtual bool Open(const QString &AFileName, TObject *AVideoItem, HWND AScreenHandle,
                      HWND AScreenHandlePanZoom, bool APaused, int32_t Width, int32_t Height) = 0;
    // The bitmap stays the player's: TPlayerImage returns its own output bitmap, which the caller
    // must not delete and which the next refresh overwrites.
    virtual TBitmap32 *CurrentFrame() = 0;
    // APTS goes both ways: TPlayerImage clamps it, writes it back and makes it the current
    // position.
    virtual TBitmap32 *CurrentFramePTS(int64_t &APTS) = 0;
    virtual int32_t SubtitleStreamIndex() = 0;
    virtual void SetSubtitleStreamIndex(int32_t Value) = 0;
    virtual void SetOnPosition(TPositionEvent Value) = 0;
    // TPlayerImage has one stream, index 0, and answers a default record for other indexes.
    virtual TVideoStreamInfo VideoStreamInfo(int32_t Index) = 0;
    virtual TVideoStreamInfo FirstVideoStreamInfo() = 0;
    virtual int32_t FirstSubtitleStreamIndex() = 0;
    virtual QString LastErrMsg() = 0;
    virtual void StepToNextFrame() = 0;
    virtual void StepToPreviousFrame() = 0;
    virtual void SetAspectRatio(float Value) = 0;
    virtual float AspectRatio() = 0;
    virtual bool Seeking() = 0;
    virtual TDecoderCustom *Decoder() = 0;
    virtual QString FileName() = 0;
    // Microseconds per frame.
    virtual int64_t FrameDuration() = 0;
    virtual TColor BackColor() = 0;
    virtual void SetBackColor(TColor Value) = 0;

protected:
    // Empties a decoder wrapper's field so that freeing the wrapper leaves the player's decoder alive.
    static void DetachDecoder(TDecoderCustom *Wrapper);

    void *FPlayer = nullptr;
    TVideoHookEvent FVideoHookEvent;
    TAudioHookEvent FAudioHookEvent;
    TPlayStateEvent FStateEvent;
    TFileOpenEvent FFileOpenEvent;
    TNotifyEvent FOpenFailedEvent;
    TPositionEvent FPositionEvent;
    // TPlayerImage points this at a bitmap held by a unique_ptr of its own, so it must not be
    // deleted through this field.
    TBitmap32 *FBitmap = nullptr;
    QString FVFilters;
    QString FAFilters;
    TDecoderCustom *FDecoderCustom = nullptr;
    // Empty means that no file is open; TPlayerImage tests this before it resumes or describes its
    // stream.
    QString FFileName;
    // Not owned. The player may read it from another thread, so a back end has to let go of it
    // before the owner frees the item.
    TObject *FVideoItem = nullptr;
};
