#pragma once
// TPlayers: plays the storyboard in the preview with three player slots in rotation. The main slot
// plays the current item; the next slot holds the following item opened, silent and positioned
// before it is needed; at a boundary the next slot becomes the main one without opening anything
// and the slot left behind loads the item two places ahead in the background. Seeks are debounced
// by a 100 ms timer. Everything here runs on the main thread; the owner's tick paints the main
// slot's ring picture (ComposeCurrentFrame) and draws the transition with ProgressTransition.
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/LockOrder.h"
#include "src/preview/PlayerContext.h"

#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
class TObject;
class TTimeLineModel;
class TTimer;
class TSeekThread;

using TChangeFilePlayIndexEvent = std::function<void(int32_t Index)>;
using TChangePlayerEvent = std::function<void(TPlayerContext *Old, TPlayerContext *New)>;
using TPlayersStateEvent = std::function<void(TObject *Sender, TPlayState APlayState)>;
using TPlayersPositionEvent = std::function<void(TObject *Sender, int64_t APTS)>;
using TPlayersNotify = std::function<void()>;

class TPlayers
{
public:
    // With UseFilters every slot has a GPU thread for the clips' sharpness and noise filters.
    explicit TPlayers(TTimeLineModel *TimeLine, bool UseFilters = false);
    // Stops and joins every thread of the engine and its slots.
    ~TPlayers();
    TPlayers(const TPlayers &) = delete;
    TPlayers &operator=(const TPlayers &) = delete;

    TPlayerContext *GetPlayerContext(int32_t Index) const;
    TPlayerContext *MainContext() const { return GetPlayerContext(FMainPlayerIndex); }
    TPlayerCustom *MainPlayer() const;
    TPlayerContext *GetNextPlayerContext() const;
    // True when the next slot holds an opened clip other than the one that now follows the main
    // slot's (a delete, an undo or a move changed the list under it): it must be opened anew before
    // it is drawn.
    bool NextHoldsAnotherClip() const;
    TTimeLineModel *TimeLine() const { return FTimeLine; }
    // The items of the timeline's slides, in order.
    TItemList Items() const;

    int32_t MainPlayerIndex() const { return FMainPlayerIndex; }
    int32_t FilePlayIndex() const { return FFilePlayIndex; }
    // The clip on show left the project: the next seek opens the one at its place anew.
    void ForgetFilePlayIndex() { FFilePlayIndex = -1; }
    int32_t FrameWidth() const { return FFrameWidth; }
    int32_t FrameHeight() const { return FFrameHeight; }
    void SetFrameSize(int32_t W, int32_t H);
    bool Playing() const { return FPlaying; }
    bool Stopped() const { return FStop; }
    bool IsBusy() const { return FIsBusy; }
    const QString &IsBusyStr() const { return FIsBusyStr; }
    float ProgressTransition() const { return FProgressTransition; }
    void SetProgressTransition(float Value);
    bool WaitReadyNextPlayerFlag() const { return FWaitReadyNextPlayerFlag; }
    bool Mute() const { return FMute; }
    void SetMute(bool Value);
    bool Deinterlace() const { return FDeinterlace; }
    // A change reopens the main slot's item at the picture on show.
    void SetDeinterlace(bool Value);
    TColor VyqViewColor() const { return FVyqViewColor; }
    void SetVyqViewColor(TColor Value) { FVyqViewColor = Value; }
    // Recursive: waits inside a switch serve the players' calls, which may switch again.
    TRankedMutex<std::recursive_mutex, TLockRank::TimerView> &CS_TimerView() { return FCS_TimerView; }
    int32_t FrameCutIndex = -1;
    bool ForcedSeek = false;
    bool SeekLock = false;

    // Playback.
    void Resume();
    void Pause();
    // The outgoing clip holds at its transition until the next one is ready; the preview stays
    // playing and the tick resumes both.
    void HoldForNextPlayer();
    void PlayersStop(bool AWait);
    void SwitchPlayer();
    void PreparePlayers();
    void PrepareNextPlayer();
    int64_t Position() const;
    // The main slot's current ring picture composed at the frame size into Out; false when none.
    bool ComposeCurrentFrame(TBitmap32 &Out, int64_t *APTS = nullptr);
    // Fits every idle slot's decode size to the frame size again and rebuilds its filters.
    void UpdateVideoFilters();
    void Stop();
    // Recomposes the display pictures of every idle slot without effects (crop, aspect, fit).
    void ResetProcessedFrames();
    void InvalidateFrameSize() { ResetProcessedFrames(); }
    // The main slot's picture on show into its ring slot on show, through the file player's own
    // hook for a clip.
    void InitCurentFrame();
    // The main slot's picture on show goes through the players' hooks again.
    void RecreateScreen();
    // Installs the engine's handlers on every slot's players again.
    void SetDefProcEvents();
    // What a clip's file player does after its GPU noise or sharpness filters gave a black picture:
    // the owner takes the failing choices back (main thread).
    void SetOnResetFilterChoices(const std::function<void()> &Value);
    // Slots that hold a clip opened before an edit changed its settings, or a clip no longer in the
    // project, let it go (they open it again when it is needed); the main slot is only asked about:
    // true when it is one of them, and its picture must be opened again where it shows.
    bool DropOlderItems();

    // Seeking.
    void Seek(int64_t APTS, bool AWaitForSeekEnd, bool APrepareNextPlayer);
    void SeekAbort(bool AWait);
    bool Seeking(bool ATimerTag) const;
    void MainPlayerSeek(int64_t APTS);
    bool SeekTimerEnabled() const;
    int32_t SeekTimerTag() const { return FTimerSeekTag; }
    int64_t SeekPosition() const { return FSeekPosition; }
    void TimerSeekEnable();
    void TimerSeekDisable();
    // Posts a seek from any thread; it runs at the next run of the seek timer.
    void PostSeek(int64_t APTS, bool APrepareNextPlayer);

    // Events for the owner.
    TChangeFilePlayIndexEvent OnChangeFilePlayIndex;
    TChangePlayerEvent OnChangePlayer;
    TPlayersStateEvent OnState;
    TPlayersPositionEvent OnPosition;
    // A file opened by the main slot's player; the owner may change the screen size.
    std::function<void(TObject *Sender, int64_t ADuration, int32_t AFrameWidth, int32_t AFrameHeight,
                       int32_t &AScreenWidth, int32_t &AScreenHeight)>
        OnFileOpen;
    TPlayersNotify OnAfterSeek;
    TPlayersNotify OnBeforePlay;
    // Each picture written into a ring; setting AUpdate has the changed picture stored.
    std::function<void(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate)> OnVideoHookEvent;

    // The players' handlers (main thread).
    void PlayerPositionEvent(TObject *Sender, int64_t APTS);
    void PlayerStateEvent(TObject *Sender, TPlayState APlayState);
    void PlayerVideoHookEvent(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate);
    void PlayerFileOpenEvent(TObject *Sender, int64_t ADuration, int32_t AFrameWidth, int32_t AFrameHeight,
                             int32_t &AScreenWidth, int32_t &AScreenHeight);
    void PlayerOpenFailedEvent(TObject *Sender);
    TPlayerContext *ContextOfSender(TObject *Sender) const;

private:
    void TimerSeekTimer();
    void TimerPlayTimer();
    void PlayersPause();
    void SetupPlayer(TPlayerContext &Ctx, const TVideoItem &Item);
    // Waits for a prepared player's seek; false when it was cut short.
    bool WaitPreparedSeek(TPlayerCustom *P, const QString &ExitText);
    void ApplyMainVolume(TPlayerContext &Ctx, int64_t Pos);
    bool IsMainSender(TObject *Sender) const;
    void PauseEffectThreads();
    void ResumeEffectThreads();

    TTimeLineModel *FTimeLine;
    std::array<std::unique_ptr<TPlayerContext>, 3> FContexts;
    int32_t FMainPlayerIndex = 0;
    int32_t FFilePlayIndex = -1;
    int32_t FFrameWidth = 800, FFrameHeight = 450;
    bool FMute = false;
    TColor FVyqViewColor = 0;
    TRankedMutex<std::recursive_mutex, TLockRank::TimerView> FCS_TimerView;
    std::atomic<bool> FStop{false};
    bool FPlaying = false;
    float FProgressTransition = 0;
    bool FWaitReadyNextPlayerFlag = false;
    bool FDeinterlace = false;
    bool FIsBusy = false;
    QString FIsBusyStr;
    bool FFlagSwitch = false;
    bool FSeekAbortFlag = false;
    bool FPrepareNextPlayer = true;
    std::atomic<int32_t> FTimerSeekTag{0};
    std::atomic<int64_t> FSeekPosition{0};
    std::unique_ptr<TTimer> FTimerSeek;
    std::unique_ptr<TTimer> FTimerPlay;
    std::unique_ptr<TSeekThread> FSeekThread;
};
