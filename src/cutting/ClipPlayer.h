#pragma once
// TMyFFPlayer: the single-file clip player each clip window owns. It wraps a TPlayerNew back end and
// adds what the windows share: opening by file name, by storyboard clip or by input record with a
// filter text built from the clip's settings, play and pause with a restart at the end, waiting
// seeks, frame steps, the position in microseconds, mute and volume, and a software preview in which
// a timer turns each picture and runs it through the clip's effect stack into an image in the video
// panel. Main thread only; times are microseconds.
//
// Use: create it, set VideoPanel (and NoRotateApplyFilter, DirectDrawMode, the events), open, then
// PlayPause / Pause / Seek / StepToNextFrame; UpdateScreenPosition after the panel's layout changed.
// Without a video panel every picture is handed over in CurrentBitmap (CopyCurrentBitmap).
#include "platform/ffmedia/FFTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Object.h"
#include "src/media/PlayerCustom.h"
#include "src/project/VideoItem.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <mutex>

class TFFEncoder;
class TFFPlayer;
class TImage32;
class TInputInfo;
class TPanel;
class TPlayerNew;
class TTimer;
class TVideoEffectsManager;
struct TPlayPanZoomInfo;
struct TPanZoomPainter;
class TClipVideoSurface;
struct TTerminateInfo;

// True when AR and Width / Height agree to Precision decimals (a precision below 1 compares the
// integer parts).
bool EquallyAspectRatio(double AR, int32_t Width, int32_t Height, int32_t Precision);

// The neutral colour part every filter text starts with: "hue=b=0.00:s=1.00:H=0.00".
QString NeutralColourFilterText();
// The rotate part for a turn of 0, 90, 180, 270 (or -90) degrees; empty for any other angle.
QString RotateFilterText(int32_t Angle);

// What the filter text of an open depends on.
struct TClipFilterSettings {
    // The colour part (NeutralColourFilterText, or the colour correction's text).
    QString ColourPart;
    // Scale to this size when both are above 0 (name and clip opens only).
    TPoint VideoSize{0, 0};
    bool UseScaleAndCrop = true;
    bool Deinterlaced = false;
    // Upper-case extension of the source with its point.
    QString ExtFile;
    TCropInfo Crop;
    bool NoRotateApplyFilter = false;
    int32_t AngleRotate = 0;
};
// The filter text an open sets: colour, scale, deinterlacer, crop, rotation.
QString ClipOpenFilterText(const TClipFilterSettings &S);

// The players' view of a clip's pan-zoom.
TPlayPanZoomInfo PlayPanZoomFrom(const TPanZoomInfo &Info);

class TMyFFPlayer : public TObject
{
public:
    TMyFFPlayer();
    ~TMyFFPlayer() override;
    TMyFFPlayer(const TMyFFPlayer &) = delete;
    TMyFFPlayer &operator=(const TMyFFPlayer &) = delete;

    // Each closes what is open and opens the source, paused unless Play; true when it is open.
    // A missing file, a clip that is no video file and DVD title sources give false with no message;
    // a source the back end cannot open gives false silently the first time and with a message the
    // second time.
    bool OpenFile(const QString &FileName, bool Play);
    // AVideoFilters, when not empty, replaces the built filter text.
    bool OpenFile(TVideoItem *AVideoItem, bool Play, const QString &AVideoFilters);
    // The record is read, not owned; opening the record already open gives false.
    bool OpenFile(TInputInfo *AInputInfo, bool Play);
    // Stops and closes the open file, keeping volume and mute.
    void CloseFile();
    // A file is open and no open runs.
    bool Opening() const;

    void PlayPause();
    void Pause();
    void Stop(bool AWait);
    void StepToNextFrame();
    void Seek(int64_t Position, bool WaitForSeekEnd);
    void SeekAbort();
    bool Seeking() const;
    bool Playing() const;
    bool Paused() const;

    // The position, within 0 .. Duration.
    int64_t Time();
    int64_t Duration() const;
    // The back end; null after a DVD title source was offered.
    TPlayerCustom *FFMpegPlayer() const;
    // The back end's own player (null as FFMpegPlayer is).
    TFFPlayer *ComponentPlayer() const;
    // The back end's picture on show (owned by the back end until the next call); null when none.
    TBitmap32 *CurrentFrame() const;
    TPoint FrameSize() const { return FFrameSize; }
    const QString &FileName() const { return FFileName; }
    TVideoEffectsManager *Effects() const { return FEffectsManager.get(); }
    TInputInfo *InputInfo() const { return FInputInfo; }
    bool DVDRip() const { return FDVDRip; }
    virtual int64_t FrameDuration() const;

    bool Mute();
    void SetMute(bool Value);
    int32_t Volume() const { return FVolume; }
    void SetVolume(int32_t Value);
    TPanel *VideoPanel() const { return FVideoPanel; }
    void SetVideoPanel(TPanel *Value);
    bool DirectDrawMode() const;
    void SetDirectDrawMode(bool Value);
    int32_t AngleRotate() const;
    void SetAngleRotate(int32_t Value);
    bool HFlip() const;
    void SetHFlip(bool Value);
    bool VFlip() const;
    void SetVFlip(bool Value);
    bool PreviewTimerOn() const { return FPreviewTimerOn; }
    void SetPreviewTimerOn(bool Value) { FPreviewTimerOn = Value; }
    TPoint VideoSize() const { return FVideoSize; }
    void SetVideoSize(TPoint Value) { FVideoSize = Value; }
    const TPlayStateEvent &OnState() const { return FOnPlayState; }
    void SetOnState(TPlayStateEvent Value) { FOnPlayState = std::move(Value); }
    const TPositionEvent &OnPosition() const { return FPositionEvent; }
    void SetOnPosition(TPositionEvent Value);
    const TFileOpenEvent &OnFileOpen() const { return FOnFileOpen; }
    void SetOnFileOpen(TFileOpenEvent Value);

    // The open clip's pan-zoom replaced while frames are drawn from it, under the back end's lock
    // (a lock of this player's own when the back end has none), so a frame never reads half of it.
    void UpdatePanZoom(const TPanZoomInfo &Info);
    // How the back end works out and draws the clip's motion; unset, it shows the whole picture.
    void SetPanZoomPainter(const TPanZoomPainter &Painter);

    // Re-places the picture after the video panel moved or changed size.
    void UpdateScreenPosition();
    // The back end draws its screen again.
    void ForceRefresh();
    void SetTriggerEventInMainThread(bool Value);

    // The last picture handed over while no video panel is set: copied under the hand-over's lock.
    // False when none came yet.
    bool CopyCurrentBitmap(TBitmap32 &Target) const;

    // The window turns the picture itself: no rotate filter; turned pictures go through the
    // software preview.
    bool NoRotateApplyFilter = false;
    // Text drawn over the picture while subtitles are prepared; windows leave it empty.
    QString MSG_Prepare_Subtitle;
    // The crop put into the filter text.
    TCropInfo CropInfo;

    // ---- streams, subtitles, speed and colour (ClipPlayerStreams.cpp)
    bool Deinterlaced() const { return FDeinterlaced; }
    void SetDeinterlaced(bool Value);
    bool EffectsEnabled() const { return FEffectsEnabled; }
    void SetEffectsEnabled(bool Value);
    int32_t ExtSubtitleIndex() const { return FExtSubtitleIndex; }
    void SetExtSubtitleIndex(int32_t Value);
    const QString &SubtitleExtFile() const { return FSubtitleExtFile; }
    void SetSubtitleExtFile(const QString &Value);
    double PlaybackSpeed() const { return FPlaybackSpeed; }
    void SetPlaybackSpeed(double Value);
    bool PreparingSubtitle() const { return FPreparingSubtitle; }
    TPoint ScreenFrameSize() const { return FScreenFrameSize; }
    // CAPTION_FRAME, the file's name and the position: "Кадр holiday (01-02-05)".
    QString CurrentFrameName() const;
    float AspectRatio() const;
    void SetAspectRatio(float Value);
    TColor BackColor() const;
    void SetBackColor(TColor Value);
    // Reopens the open record at the same place (after the deinterlacer changed).
    void RestoreVideo();
    void UpdateActiveStreams();
    void UpdateActiveSubtitleStream();
    // Rebuilds the filter text of the open file.
    void UpdateVideoFilters();
    void Resume();
    void BackFrame();
    void NextFrame();
    // Audio channels of the open source; -1 after a DVD title source.
    int32_t CountChannels() const { return FCountChannels; }
    // Temporary subtitle files made by extraction (deleted with the player).
    const QStringList &DelFiles() const { return FDelFiles; }

private:
    enum class TRoad { Name, Clip, Record };
    bool OpenRoad(TRoad Road, const QString &AFileName, TVideoItem *AVideoItem, TInputInfo *AInputInfo,
                  bool Play, const QString &AVideoFilters);
    bool LoadLibraries();
    void ShowOpenFailure(const QString &Extra);
    bool PanZoomApplied() const;
    TObject *PlayClipFor(TVideoItem *Item);
    QString ColourPart() const;
    // Makes the preview image in the video panel; true when there is one.
    bool PreparePreviewImage();
    void HidePreviewImage();
    void ClearPreviewBitmap();
    // The surface the back end draws into in direct mode; null without a video panel.
    HWND DirectScreen();
    void StateHandler(TObject *Sender, TPlayState APlayState);
    void VideoHook(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate);
    void PreviewTimerTimer();
    void BugRemoveTimerTimer();
    void TimerOpenFileTimer();
    bool AudioOnlyDisplay() const;
    bool OpenAudioPlayer(const QString &Name, bool Play);
    // Streams (ClipPlayerStreams.cpp).
    void WorkOutChannelCount(TInputInfo &Info);
    void ApplyRecordStreams(TInputInfo &Info);
    void ApplyRecordAspect(TInputInfo &Info);
    void ApplyRecordSubtitle(TInputInfo &Info);
    void ApplyRecordAudio(TInputInfo &Info);
    void PrepareEffectStack();
    void RefreshMessageMetrics();
    void ExtractionEnd(const TTerminateInfo &Info);
    void MessageHook(TBitmap32 *ABitmap);
    void MeasureMessage(TBitmap32 &Frame, int32_t Width);
    void DeleteTempFiles(bool DropDeleted);

    std::unique_ptr<TTimer> BugRemoveTimer;
    bool FDVDRip = false;
    bool FOpening = false;
    TInputInfo *FInputInfo = nullptr;
    TInputInfo *OInputInfo = nullptr;
    std::unique_ptr<TPlayerNew> FFPlayer;
    TPanel *FVideoPanel = nullptr;
    TPoint FFrameSize{-1, -1};
    TPoint FScreenFrameSize{0, 0};
    TPlayState FPlayState = psStop;
    std::unique_ptr<TTimer> TimerOpenFile;
    bool FEffectsEnabled = false;
    std::unique_ptr<TVideoEffectsManager> FEffectsManager;
    bool FMute = false;
    int32_t FVolume = 128;
    int64_t FCurPTS = 0;
    int32_t FTagSeek = 0;
    std::unique_ptr<TTimer> PreviewTimer;
    // Owned by the video panel it sits in; cleared when that panel goes.
    TImage32 *FImagePreview = nullptr;
    TPanel *FImagePreviewParent = nullptr;
    // The direct-mode surface inside the video panel (owned by the panel).
    TClipVideoSurface *FSurface = nullptr;
    bool FPreviewTimerOn = false;
    TVideoItem *FVideoItem = nullptr;
    // The play clip handed to the back end for the clip road.
    std::unique_ptr<TObject> FPlayClip;
    // Guards the play clip's pan-zoom when the back end brings no lock of its own.
    std::mutex FPanZoomLock;
    // Hand-over of the last picture between the back end's hook and readers.
    mutable std::mutex FCurrentBitmapLock;
    TBitmap32 FCurrentBitmap;
    bool FHasCurrentBitmap = false;
    TPlayStateEvent FOnPlayState;
    TPositionEvent FPositionEvent;
    TFileOpenEvent FOnFileOpen;
    bool FDeinterlaced = false;
    QString FExtFile;
    QString FSubtitleExtFile;
    int32_t FExtSubtitleIndex = -1;
    // Frames counted by a deferred pause.
    int32_t Tag = 0;
    std::unique_ptr<TFFEncoder> FFEncoder;
    QString FFileName;
    QStringList FDelFiles;
    bool PrepPause = false;
    bool FPreparingSubtitle = false;
    int32_t WSubMsg = 0, HSubMsg = 0, FontSizeMsg = 16;
    int32_t FCountChannels = 0;
    std::unique_ptr<TFFPlayer> FFAudioPlayer;
    // 0 idle, 1 restarting, 2 restart again with the newest speed.
    int32_t FAudioPlayerTag = 0;
    double FPlaybackSpeed = 1.0;
    TPoint FVideoSize{0, 0};
    // Cleared by the destructor: queued calls then do nothing.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
