#pragma once
// One preview player slot: a file player for video files, an image player for photos, slides and
// titles, the item's effect stack, a ring of five decoded pictures with their display pictures,
// the thread that composes them ahead of the painters, and the loader threads that open items in
// the background. The slot reads its item only through copies made when it is opened.
#include "platform/ffmedia/FFTypes.h"
#include "platform/rtl/Types.h"
#include "src/compose/FrameCompose.h"
#include "src/preview/PreviewTiming.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TBitmap32;
class TCensors;
class TPlayClip;
class TPlayerCustom;
class TPlayerImage;
class TPlayerNew;
class TPlayers;
class TQorvQtEffects;
class TThreadRGBFilters;
class TVideoEffectsManager;
class TVideoItem;
class TVolumeMapControl;
struct TOpenRequest;

constexpr int64_t NoPTS = std::numeric_limits<int64_t>::min();
constexpr int32_t RingSize = 5;

// One ring slot. PTS and processed are read without the lock; pictures only under it.
struct TFrameRec {
    std::unique_ptr<TBitmap32> BmpOrig;
    std::mutex FCS;
    std::atomic<int64_t> PTS{NoPTS};
    std::unique_ptr<TBitmap32> BmpEff;
    std::atomic<bool> processed{false};
    QString FCS_WorkPrc; // who holds FCS, for diagnostics
    TFrameRec();
    ~TFrameRec();
};

// Holds a slot's lock with the holder's name.
class TSlotLock
{
public:
    TSlotLock(TFrameRec &Slot, const QString &Holder);
    ~TSlotLock();
    TSlotLock(const TSlotLock &) = delete;
    TSlotLock &operator=(const TSlotLock &) = delete;

private:
    TFrameRec &FSlot;
};

// What the slot's workers read of its item, copied on the main thread at open.
struct TContextItem {
    int32_t FID = -1;
    int32_t Kind = 0;
    QString FileName;
    TComposeItem Compose;
    int32_t TransitionIndex = 0;
    bool Mute = false;
    bool AudioUnplugged = false;
    int32_t Volume = 128;
    double GainVolume = 1.0;
    int64_t CutBegin = 0, CutEnd = 0, Duration = 0; // ms
    double Speed = 1.0;
    bool HasAudio = false;
    std::shared_ptr<const TVolumeMapControl> Envelope; // may be null
    QByteArray Stamp;                                  // ItemOpenStamp of the item at open
};

// The settings of the item that make its pictures, packed to compare: a slot whose stamp differs
// from its item's present one shows the item as it was before an edit. The sound settings are left
// out: a volume step does not reopen the clip.
QByteArray ItemOpenStamp(const TVideoItem &Item);

struct TTransitionData {
    int32_t TransitionIndex = -1;
    std::unique_ptr<TBitmap32> TransitionMask; // grey levels in the blue byte
};

class TPlayerContext;

// The slot the effect thread composes next: from the play index on, then from the start (the second
// pass only when SecondPass), the first slot that holds a picture not composed yet, newer than the
// player's position P or the newest written, and not the one the writer fills next. -1 when none.
int32_t ChooseEffectSlot(const std::array<TFrameRec, 5> &Ring, int32_t Play, int32_t Write, int64_t P,
                         bool SecondPass);

// Composes display pictures ahead of the painters while the engine seeks (below 3 processors it
// ends at once). Its waits end on Stop.
class TFrameApplyEffectsThread
{
public:
    explicit TFrameApplyEffectsThread(TPlayerContext &Context);
    ~TFrameApplyEffectsThread();
    void Stop();
    // Stops the thread and waits for it to end.
    void Join();
    void Pause_() { FPaused = true; }
    void Resume_();
    bool Paused() const { return FPaused; }
    bool Busy() const { return FBusy; }
    // Something changed that may give work: a picture, a state, a seek.
    void Wake();

private:
    void Execute();
    TPlayerContext &FContext;
    std::atomic<bool> FStop{false}, FPaused{false}, FBusy{false};
    bool FWoken = false; // under FLock
    std::mutex FLock;
    std::condition_variable FCond;
    std::thread FThread;
};

class TPlayerContext
{
public:
    // With UseFilters the slot's players filter sharpness and noise on a GPU thread of its own,
    // which draws without a window.
    TPlayerContext(TPlayers *Owner, int32_t Index, bool UseFilters = false);
    // Cancels the loaders and joins them and the effect thread; stops the players.
    ~TPlayerContext();
    TPlayerContext(const TPlayerContext &) = delete;
    TPlayerContext &operator=(const TPlayerContext &) = delete;

    int32_t Index() const { return FIndex; }
    // The player of the open item's kind.
    TPlayerCustom *FPlayer() const;
    TPlayerNew *PlayerNew() const { return FPlayerNew.get(); }
    TPlayerImage *PlayerImage() const { return FPlayerImg.get(); }
    TVideoEffectsManager *EffectsManager() const { return FEffectsManager.get(); }
    TThreadRGBFilters *ThreadRGBFilters() const { return FThreadRGBFilters.get(); }
    int32_t IndexVideo() const { return FIndexVideo; }
    bool isReady() const { return FReady; }
    void SetReady(bool Value) { FReady = Value; }
    bool isOpening() const { return FOpening; }
    bool OpenVideoFlag() const { return FOpenVideoFlag; }
    bool FileSuccessfullyLoaded() const { return FLoaded; }
    bool IsImage() const { return FIsImg; }
    int64_t CurrentPTS() const { return FCurrentPTS; }
    // The last state the slot's player reported (the engine's state handler keeps it), readable
    // from any thread without touching the player.
    TPlayState LastState() const { return FLastState; }
    void SetLastState(TPlayState Value) { FLastState = Value; }
    void SetCurrentPTS(int64_t Value) { FCurrentPTS = Value; }
    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    void SetWidth(int32_t Value) { FWidth = Value; }
    void SetHeight(int32_t Value) { FHeight = Value; }
    // The copy of the open item's settings; null without an item.
    std::shared_ptr<const TContextItem> Item() const;
    TFrameApplyEffectsThread &EffectsThread() { return *FEffectThread; }

    // Opens the item paused in the player of its kind (main thread or a loader thread). False
    // when another open of this slot runs or the player cannot open the file.
    bool OpenFile(const TVideoItem &VideoItem, int32_t AIndexVideo, int32_t AWidth, int32_t AHeight);
    // Opens a copy made now on a loader thread once the slot is ready: a later open cancels it.
    void StartLoader(const TVideoItem &VideoItem, int32_t AIndexVideo, int32_t AWidth, int32_t AHeight);
    int32_t LoadersRunning() const;
    void Stop(bool AWait);

    // The ring.
    std::array<TFrameRec, RingSize> FFrames;
    std::atomic<int32_t> IdxFramePlay{0};
    std::atomic<int32_t> IdxFrameWrite{-1};
    void ClearFrames(TColor Color);
    void ResetProcessedFlags();
    // Every display picture again from its source picture with only crop and aspect, fitted and
    // centred: a quick refresh after a setting changed.
    void ResetProcessedFrames();
    // Installs the engine's handlers on the slot's players again.
    void SetDefProcEvents();
    void InitCurrFrame();
    // Composes the slot's display picture; the caller holds its lock and marks it processed. True
    // when the transition mask should be prepared (ask the main thread after the lock is released).
    bool FrameApplyEffects(TFrameRec &Slot);
    // The item's transition needs a mask that is not loaded (the engine loads it on the main thread).
    bool MaskWanted() const;
    // Main thread: loads the mask of the item's transition at the engine's frame size.
    void PrepareTransitionMask();
    const TTransitionData &TransitionData() const { return FTransitionData; }
    // The filter text the file player decodes through, rebuilt from the item copy.
    void UpdateVideoFilters();
    // After an edit shown live (colour commands, filter choices): the copies of the open item's
    // settings are made again, so the slot does not count as showing an older item, and a clip's
    // filter text follows. The noise and sharpness records change under the player's lock.
    // Another item is left alone.
    void RefreshItem(const TVideoItem &VideoItem);
    int32_t FFrameWidth_ = 100, FFrameHeight_ = 100;

private:
    friend class TFrameApplyEffectsThread;
    struct TLoader;
    bool OpenFileLocked(TOpenRequest &Request, int32_t AIndexVideo, int32_t AWidth, int32_t AHeight);
    void InstallHandlers(TPlayerCustom *P);
    void AudioHookEvent(int64_t APTS, uint8_t *ASample, int32_t ASize);
    void CancelLoaders();

    TPlayers *FOwner;
    int32_t FIndex;
    // Outlives the players, which use it.
    std::unique_ptr<TThreadRGBFilters> FThreadRGBFilters;
    std::unique_ptr<TPlayerNew> FPlayerNew;
    std::unique_ptr<TPlayerImage> FPlayerImg;
    std::unique_ptr<TPlayClip> FClip;
    std::unique_ptr<TCensors> FCensors; // what FClip points to
    std::unique_ptr<TVideoEffectsManager> FEffectsManager;
    std::unique_ptr<TQorvQtEffects> FEffectsQt;
    std::shared_ptr<const TContextItem> FItem;
    std::shared_ptr<const TFilterTextInput> FFilterInput;
    mutable std::mutex FItemLock;
    std::mutex FOpenLock;
    std::atomic<bool> FOpenVideoFlag{false}, FReady{false}, FOpening{false}, FLoaded{false}, FIsImg{false};
    std::atomic<int32_t> FIndexVideo{-1};
    std::atomic<int64_t> FCurrentPTS{0};
    std::atomic<TPlayState> FLastState{psStop};
    std::atomic<int32_t> FWidth{0}, FHeight{0};
    TPoint FDARInfo{1, 1};
    TTransitionData FTransitionData;
    std::atomic<uint64_t> FOpenCount{0};
    mutable std::mutex FLoadersLock;
    std::condition_variable FLoaderCond;
    std::atomic<int32_t> FMaskIndex{-1}, FMaskWidth{0};
    std::atomic<bool> FLoaderOpening{false};
    std::vector<std::unique_ptr<TLoader>> FLoaders;
    std::unique_ptr<TFrameApplyEffectsThread> FEffectThread;
};
