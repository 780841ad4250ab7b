#pragma once
// The main window's preview: the preview engine and the video layers' players, the player bar
// (position bar, time, play, step, sound and full-screen buttons), the compositor tick that draws
// the current frame into the layer view, seeking, loading the selected clip, the visible-layer
// thread and fitting the view into the player panel. The widgets belong to the form (their names
// stay findable); this part keeps them to itself.
#include "src/preview/LayerEffectsRefresh.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TBassPlayer;
class TBitmap32;
class TControl;
class TLabel;
class TMainForm;
class TObject;
class TPanel;
class TPlayerVideoLayers;
class TVideoLayerTrack;
class TPlayers;
class TSpeedButton;
class TTimer;
class TTrackBar;
class TVyqUpdateVisibleLayerTherad;

// The cached picture of the current slide or video layer.
struct TPreviewCurFrameRec {
    std::unique_ptr<TBitmap32> FPreview;
    int32_t FIndex = -1;
    int64_t FPTS = -1;
    bool IsSlide = false;
};

class TPreviewPart : public TLayerEffectsRefresh
{
public:
    explicit TPreviewPart(TMainForm &Form);
    ~TPreviewPart();
    TPreviewPart(const TPreviewPart &) = delete;
    TPreviewPart &operator=(const TPreviewPart &) = delete;

    // ---- Building and tearing down (called by the form's construction and closing) ----
    // The player bar at the bottom of PanelPlayer; RatioButton (the form's) takes its place in the bar.
    void CreateBar(TPanel *PanelPlayer, TControl *RatioButton);
    // The preview's timers and the waiting notice (called at the end of the form resource).
    void CreatePlayerComponents();
    // Binds the player controls, timers and the engines' events, and starts the visible-layer thread.
    void WirePlayerEvents();
    // The compositing buffers at the default frame size.
    void CreateBuffers();
    // The preview engine and the video layers' players, the player bar at its start.
    void CreatePlayers();
    // The music and voice player, on the window's handle (owned by the form).
    void CreateBassPlayer();
    void ResetPlayerControls();
    void StopTimers();
    void DestroyPlayers();
    void FreeBuffers();
    // Stops and joins the visible-layer thread (closing).
    void StopVisibleLayerThread();

    // ---- What the rest of the window reads and sets ----
    TPlayers *Players() const { return FFPlayers.get(); }
    TPlayerVideoLayers *VideoLayers() const { return fPlayerVideoLayers.get(); }
    TBassPlayer *BassPlayer() const { return FBassPlayer; }
    // Guards the layer view's layers against the painting.
    std::mutex &LayerLock() { return CS_UpdateLayer; }
    // The video-layer players that show Track's layers or are opening them stop and are joined
    // (without the layer lock, which their threads take), so none reads the track once it goes.
    void StopVideoLayerContext(TVideoLayerTrack &Track);
    int32_t FrameWidth() const { return _FFrameWidth; }
    int32_t FrameHeight() const { return _FFrameHeight; }
    // The position bar (ms).
    int32_t Position() const;
    void SetPosition(int32_t Value);
    int32_t PositionMax() const;
    void SetPositionMax(int32_t Value);
    // The play button is down: playing, or waiting to play.
    bool PlayDown() const;
    // The play button's command, as its click runs it; PressPlay goes through the button's handler.
    void TogglePlay();
    void PressPlay();
    bool ViewTimerEnabled() const;
    void SetViewTimerEnabled(bool Value);
    void SetPositionTimerEnabled(bool Value);
    void SetLoadVideoTimerEnabled(bool Value);
    // While held (a project loads, files are dropped) the visible-layer passes wait; the end of the
    // hold sets the layers at the time shown.
    void SetLoadingHold(bool Value);
    // The visible-layer thread idles while held; answers whether it was held before.
    bool HoldLayerThread(bool Held);
    // Between a hold and its release (main thread, nested in any depth) the visible-layer thread
    // keeps off the layer documents: the outermost hold waits for a running cycle to end, serving
    // the calls it makes to the main thread meanwhile; the last release lets it run again at once,
    // with a pass at the time shown for what the hold changed. Off the main thread nothing happens.
    void HoldLayerPasses(bool Held);
    // The current frame is drawn again on the next tick.
    void InvalidateFrame();
    // Clears the shown frame: with no clip left, nothing draws one any more.
    void ShowEmptyFrame();
    // The music and voice players are made again shortly (the audio output was reset).
    void ScheduleBassPlayerReinit();
    void ResetCurFrame();
    // The cached picture of the current slide or video layer (UpdatePreviewCurFrame fills it).
    TPreviewCurFrameRec &CurFrameRec() { return PreviewCurFrameRec; }
    // The full-screen button's picture and hint for the player's state.
    void FullScreenChanged(bool FullScreen);
    // The narrowest the player may get when the splitter or the window's size moves.
    int32_t PlayerMinWidth() const { return FPanelPlayerMinWidth; }
    void SetPlayerMinWidth(int32_t Value) { FPanelPlayerMinWidth = Value; }
    // Holders of a paused playback that want it resumed.
    int32_t PlayersTag() const { return FPlayersTag; }
    void SetPlayersTag(int32_t Value) { FPlayersTag = Value; }
    // The tick has a frame to draw: a new position, or the source picture to take again.
    bool PositionUpdatePending() const { return FUpdatePosition; }
    bool SourceUpdatePending() const { return FSource32Update; }
    void SetPositionUpdatePending(bool Value) { FUpdatePosition = Value; }
    // The visible-layer passes: the time asked for (the thread wakes for it), the last time passed,
    // the interval that holds.
    void RequestLayerTime(int64_t Ms);
    // The layer documents changed or were replaced: the interval found before no longer holds, and
    // the thread sets the layers at the time shown again.
    void RenewLayerTime();
    // Signals the visible-layer thread to load the selected video layer's stored effects into its
    // player and redraw it (its UpdateCurrentLevel).
    void RefreshSelectedLayerEffects() override;
    int64_t LayerTimeDone() const { return FVyqUpdateVisibleLayerTimeOld; }
    int64_t LayerQuietFrom() const { return FVyqPrevTime; }
    int64_t LayerQuietTo() const { return FVyqNextTime; }

    // ---- Playback ----
    void ButtonPlayClick(TObject *Sender);
    void PlaybackStart();
    void PlaybackStop();
    void EnablePlayerConrtols(bool Value);
    void UpdatePlayerControls();
    void OutVideoPosition(int64_t Position);
    // The project just loaded: first slide selected, the preview at its start.
    void AfterProjectLoaded();
    // Pauses the engine, the music and voice players and the video layers; the tick redraws once.
    void PlayersPause();
    void TimerStartPlayTimer(TObject *Sender);
    void TimerPlayTimer(TObject *Sender);
    void OnBeforePlay();
    void PlayerStateEvent(TObject *Sender, int32_t AState);
    void ButtonMuteClick(TObject *Sender);
    // The audio output was reset: the music and voice players are made again where the preview is.
    void TimerBassPlayerReinitTimer(TObject *Sender);
    void ButtonMuteRefresh();
    bool GetMuteCallback() const;
    bool GetPlayingCallback() const;
    // The engine is busy: seeking, its seek timer armed or carrying a seek, or opening a clip.
    bool PlayersBusy() const;

    // ---- Frame steps (media/FrameStep.cpp): click and double click of the step buttons ----
    void ButtonNextStepClick(TObject *Sender);
    void ButtonBackStepClick(TObject *Sender);
    // The save-frame button (media/SaveFrame.cpp).
    void ButtonFrameSaveClick(TObject *Sender);

    // ---- Compositor, position and clip loading ----
    // The compositor tick: the current frame, transitions blended, into the layer view's first page.
    void TimerViewTimer(TObject *Sender);
    void TimerViewEnabled();
    void PlayerFileOpenEvent(TObject *Sender);
    // Seeks to the timeline's time position.
    void SetVideoPosition(bool AWait, bool APrepareNextPlayer);
    void SetVideoPositionThread(bool AWait, bool APrepareNextPlayer);
    // Position in microseconds; nothing once the program closes.
    void FFPlayersSeek(int64_t Position, bool AWaitForSeekEnd, bool APrepareNextPlayer);
    void FFPlayersSeekThread(int64_t Position, bool AWaitForSeekEnd, bool APrepareNextPlayer);
    void TimerPositionTimer(TObject *Sender);
    // One position tick outside playback, as if the play button were down: the time label and the
    // bar follow the player after an edit moved what it plays.
    void ShowPlayerPosition();
    void PlayerPositionEvent(TObject *Sender, int64_t APTS);
    void OnAfterSeek();
    void ProgressBarChangePosBegin();
    void ProgressBarChangePosMoving(int32_t NewPosition);
    void ProgressBarChangePosEnd();
    // The user moved the timeline's cursor: the preview seeks there; released, paused playback plays on.
    void TimeLineMoveChangeTime();
    void TimeLineMouseUp();
    // Loads the timeline's current slide into the preview.
    void LoadVideo();
    void TimerLoadVideoTimer(TObject *Sender);
    void OnChangeFilePlayIndex(int32_t FilePlayIndex);
    void ReloadMainPlayer();

    // ---- Visible layers and fitting ----
    // One pass of the visible layers for ACurrentTime (ms); the bounds come back as the quiet interval.
    void VyqUpdateVisibleLayer(int64_t ACurrentTime, int64_t &AVyqPrevTime, int64_t &AVyqNextTime,
                               bool AUpdateCurrentLevels);
    void TimerVyqUpdateVisibleLayerTimer(TObject *Sender);
    void PrepareVYQUpdate();
    void VYQUpdated();
    void VyqProjectViewRealign();
    void CalcVYQViewScale();
    void PanelVYQResize(TObject *Sender);
    void TimerVyqProjectViewRealignTimer(TObject *Sender);
    void PlayerShow();
    void ButtonPlayFullScreenClick(TObject *Sender);
    void SplitterPlayerCanResize(TObject *Sender, int32_t &NewSize, bool &Accept);

private:
    friend class TVyqUpdateVisibleLayerTherad;
    void WireEngineEvents();
    void LayOutPlayerBar();
    // One visible-layer pass for the time last asked for, when it changed.
    void UpdateVisibleLayerAtWanted();
    // A step pauses a running preview and unselects the layer view's layers first.
    void StepPreamble();
    void ShowSteppedFrame();

    TMainForm &FForm;

    // The player bar (owned by the form).
    TPanel *PanelPlayerControls = nullptr;
    TSpeedButton *ButtonPlay = nullptr;
    TSpeedButton *ButtonBackStep = nullptr;
    TSpeedButton *ButtonNextStep = nullptr;
    TSpeedButton *ButtonMute = nullptr;
    TSpeedButton *ButtonPlayFullScreen = nullptr;
    TSpeedButton *ButtonFrameSave = nullptr;
    TTrackBar *ProgressBar = nullptr;
    TLabel *LabelTime = nullptr;
    TControl *FRatioButton = nullptr;
    TPanel *PanelWaitPlay = nullptr;
    TTimer *TimerView = nullptr;
    TTimer *TimerPosition = nullptr;
    TTimer *TimerLoadVideo = nullptr;
    TTimer *TimerStartPlay = nullptr;
    TTimer *TimerPlay = nullptr;
    TTimer *TimerBassPlayerReinit = nullptr;
    TTimer *TimerVyqUpdateVisibleLayer = nullptr;
    TTimer *TimerVyqProjectViewRealign = nullptr;

    std::unique_ptr<TPlayers> FFPlayers;
    std::unique_ptr<TPlayerVideoLayers> fPlayerVideoLayers;
    TBassPlayer *FBassPlayer = nullptr;

    // Guards the layer view's layers against the painting (see the players and the tick).
    std::mutex CS_UpdateLayer;
    std::mutex CS_CurPrewUpdater;
    std::mutex CS_TransitionVideoUpdater;

    // Compositing buffers of the preview and the current-frame picture.
    std::unique_ptr<TBitmap32> FDestination32;
    std::unique_ptr<TBitmap32> FSource32;
    TPreviewCurFrameRec PreviewCurFrameRec;
    int32_t _FFrameWidth = 800;
    int32_t _FFrameHeight = 450;

    // Holders of a paused playback that want it resumed; the one that brings it to 0 resumes.
    int32_t FPlayersTag = 0;
    bool FUpdatePosition = false;
    // Set while the frame is read again at a new size with a transition chosen: the preview's report
    // of its clip leaves the selection as it is.
    bool FKeepTimelineSelection = false;
    bool FSource32Update = false;
    bool FTimeLineMouseDown = false;
    bool FTrackChanging = false;
    bool FLoadVideoFlag = false;
    int32_t FPanelPlayerMinWidth = 330;
    // The visible-layer state holds for times strictly between these (ms); -1 forces a pass.
    std::atomic<int64_t> FVyqPrevTime{-1};
    std::atomic<int64_t> FVyqNextTime{-1};
    std::atomic<int64_t> FVyqUpdateVisibleLayerTime{0};
    std::atomic<int64_t> FVyqUpdateVisibleLayerTimeOld{-1};
    // The position bar's position, for the visible-layer thread.
    std::atomic<int64_t> FProgressPosition{0};

    // The visible-layer thread and the transition pictures.
    struct TPreviewParts;
    struct TPreviewPartsDeleter {
        void operator()(TPreviewParts *P) const;
    };
    std::unique_ptr<TPreviewParts, TPreviewPartsDeleter> FPreviewParts;
    std::atomic<bool> FVyqUpdateVisibleLayerLock{false};
    // SetLoadingHold's state, read by the visible-layer thread too.
    std::atomic<bool> FLoadingHeld{false};
    // Taken by the visible-layer thread for each cycle that reads the layer documents, and by the
    // main thread's holds (HoldLayerPasses); recursive, as an edit may begin inside another's hold.
    std::recursive_timed_mutex FLayerPassLock;
    // One entry per open hold, whether it took the lock (a hold that timed out did not); main thread.
    std::vector<bool> FLayerPassHolds;
    // A hold is open or about to be: the thread starts no new cycle.
    std::atomic<bool> FLayerPassesHeld{false};
    bool fVyqUpdating = false;
    bool FTmrLoadVideo = false;
    bool FTmrResize = false;
    // Cleared at destruction: calls handed to the main thread find the preview gone.
    std::shared_ptr<bool> FPlayerAlive = std::make_shared<bool>(true);
};
