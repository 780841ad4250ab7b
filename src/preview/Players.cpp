/*
 * Plays a timeline through three player slots used as a ring: the main slot is on show, and the
 * slots after it are opened ahead with the following clips. Seek stores a target, and the seek
 * timer's run finds the clip, opens or reuses a slot and moves it there. Decoded pictures enter a
 * slot's frame ring, where effects are applied, while position events drive the transition and
 * switch slots at a clip's end. FMainPlayerIndex (slot) and FFilePlayIndex (clip) must advance
 * together. Waits pump the main thread, so busy flags block re-entry, and an armed seek timer or
 * FStop ends them early.
 */
#include "src/preview/Players.h"
#include "platform/rtl/MainThread.h"

#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/media/MediaEngineUtils.h"
#include "src/media/PlayerImage.h"
#include "src/media/PlayerNew.h"
#include "src/media/PlayerNewFrameHook.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace
{

using applog::LogI;

using applog::LogW;

using rtl::OnMainThread;

// Keeps the main thread's queue and events moving while it waits; bounded by the callers. A seek
// often runs inside an edit (Undo restores the position): a click taken here would act on the
// half-restored project and be overwritten by the rest of the edit, so input waits for the end.
void Pump()
{
    ProcessSynchronizeQueue(false);
}

int64_t P_FrameDuration(TPlayerContext *Ctx)
{
    return Ctx->FPlayer()->FrameDuration();
}

// Raises a busy flag with the name of its owner and drops both on scope exit, so a break, a
// continue or an exception cannot leave the engine busy. It does not save the earlier state: a
// nested guard would clear the outer one's flag, which is why callers test the flag first.
struct TBusyGuard {
    bool &Flag;
    QString &Text;
    TBusyGuard(bool &F, QString &T, const QString &Name) : Flag(F), Text(T)
    {
        Flag = true;
        Text = Name;
    }
    ~TBusyGuard()
    {
        Flag = false;
        Text.clear();
    }
};

} // namespace

// Carries seeks posted from other threads to the engine's next timer run.
class TSeekThread
{
public:
    explicit TSeekThread(TPlayers &Players) : FPlayers(Players) {}
    ~TSeekThread() { Stop(); }
    void Post(int64_t APTS, bool APrepare)
    {
        std::lock_guard L(FLock);
        FTarget = APTS;
        FPrepare = APrepare;
        FPosted = true;
        // The target waits in the engine; the main thread's next timer run takes it.
        TPlayers *P = &FPlayers;
        const int64_t T = FTarget;
        const bool Prep = FPrepare;
        // The values are copied into the queued call, which may run after this object is gone. It
        // holds its own share of the alive flag and tests it before touching the engine. The false
        // argument means that a posted seek arms the timer and does not wait.
        TThread::Queue(nullptr, [P, T, Prep, Alive = FAlive] {
            if (*Alive)
                P->Seek(T, false, Prep);
        });
        FPosted = false;
    }
    // Calls already queued still run after this, but they find the flag down and do nothing.
    void Stop() { *FAlive = false; }

private:
    TPlayers &FPlayers;
    std::mutex FLock;
    int64_t FTarget = 0;
    bool FPrepare = true;
    bool FPosted = false;
    // Shared with each queued call so that the flag outlives this object; a plain member would be
    // read after its destruction.
    std::shared_ptr<std::atomic<bool>> FAlive = std::make_shared<std::atomic<bool>>(true);
};

TPlayers::TPlayers(TTimeLineModel *TimeLine, bool UseFilters) : FTimeLine(TimeLine)
{
    // The slot number given here is the index into FContexts, and all stepping between slots is
    // modulo 3.
    for (int32_t I = 0; I < 3; ++I)
        FContexts[size_t(I)] = std::make_unique<TPlayerContext>(this, I, UseFilters);
    FTimerSeek = std::make_unique<TTimer>(nullptr);
    FTimerSeek->SetEnabled(false);
    // Each non-waiting Seek turns this timer off and on again, so a quick run of requests, as when
    // dragging, tends to end in one run for the last FSeekPosition.
    FTimerSeek->SetInterval(100);
    FTimerSeek->SetOnTimer([this](TObject *) { TimerSeekTimer(); });
    FTimerPlay = std::make_unique<TTimer>(nullptr);
    FTimerPlay->SetEnabled(false);
    FTimerPlay->SetInterval(50);
    FTimerPlay->SetOnTimer([this](TObject *) { TimerPlayTimer(); });
    FSeekThread = std::make_unique<TSeekThread>(*this);
}

// The order matters. Timers and posted seeks are silenced first, so that no new work starts; FStop
// then makes the player handlers return early; the effect threads end next, and only then are the
// slots freed.
TPlayers::~TPlayers()
{
    try {
        FTimerSeek->SetEnabled(false);
        FTimerPlay->SetEnabled(false);
        FSeekThread->Stop();
    } catch (...) {
        LogSwallowedException("TPlayers.Destroy");
    }
    FStop = true;
    // Every effect thread asks the engine about all three slots: all of them end before any slot goes.
    for (auto &C : FContexts)
        C->EffectsThread().Stop();
    for (auto &C : FContexts)
        C->EffectsThread().Join();
    for (auto &C : FContexts)
        C.reset();
    FSeekThread.reset();
}

void TPlayers::SetOnResetFilterChoices(const std::function<void()> &Value)
{
    for (const auto &C : FContexts)
        if (C && C->PlayerNew())
            C->PlayerNew()->FrameHook().FilterCheck.ResetFilterChoices = Value;
}

// An index outside 0 to 2 gives null. ContextOfSender relies on this when it finds no tag and
// passes -1.
TPlayerContext *TPlayers::GetPlayerContext(int32_t Index) const
{
    return Index >= 0 && Index < 3 ? FContexts[size_t(Index)].get() : nullptr;
}

TPlayerCustom *TPlayers::MainPlayer() const
{
    TPlayerContext *C = MainContext();
    return C ? C->FPlayer() : nullptr;
}

// Builds a new list on each call, with the clips in timeline order, so a position in it matches
// FFilePlayIndex and a slot's IndexVideo. The pointers still belong to the timeline, and the list
// goes stale when the timeline is edited.
TItemList TPlayers::Items() const
{
    TItemList L;
    if (!FTimeLine)
        return L;
    const TFrameList *F = FTimeLine->FrameList();
    for (int32_t I = 0; I < F->Count(); ++I)
        L.push_back(F->GetFrame(I)->DataPointer());
    return L;
}

// Gives the slot after the main one, or null when the clip played is the last. With main slot 2
// the next is slot 0. It does not check what that slot holds; callers that care compare its index
// and item themselves.
TPlayerContext *TPlayers::GetNextPlayerContext() const
{
    const TItemList L = Items();
    if (FFilePlayIndex < 0 || FFilePlayIndex + 1 >= int32_t(L.size()))
        return nullptr;
    return GetPlayerContext((FMainPlayerIndex + 1) % 3);
}

// True only for a slot that has finished opening and holds the wrong clip. Both index and ID are
// compared, because after clips are reordered the index can still match while the clip there is a
// different one. An empty slot gives false.
bool TPlayers::NextHoldsAnotherClip() const
{
    const TItemList L = Items();
    const int32_t J = FFilePlayIndex + 1;
    if (FFilePlayIndex < 0 || J >= int32_t(L.size()) || !L[size_t(J)])
        return false;
    const TPlayerContext *Next = GetPlayerContext((FMainPlayerIndex + 1) % 3);
    // A slot still opening is taken as it comes: its loader was given the clip ahead.
    if (!Next || Next->OpenVideoFlag())
        return false;
    const auto Held = Next->Item();
    return Held && (Next->IndexVideo() != J || Held->FID != L[size_t(J)]->ID());
}

void TPlayers::SetFrameSize(int32_t W, int32_t H)
{
    FFrameWidth = std::max(W, 1);
    FFrameHeight = std::max(H, 1);
}

void TPlayers::SetProgressTransition(float Value)
{
    FProgressTransition = std::clamp(Value, 0.0f, 1.0f);
}

void TPlayers::SetMute(bool Value)
{
    if (Value == FMute)
        return;
    FMute = Value;
    for (auto &C : FContexts) {
        auto I = C->Item();
        // A clip's own mute outlasts the global one: switching FMute off leaves a clip silent when
        // it is muted or its audio is unplugged.
        C->FPlayer()->SetMute(FMute || (I && (I->Mute || I->AudioUnplugged)));
    }
}

// Finds slots whose clip has left the timeline or whose open stamp has changed. Clips are matched
// by ID, so a clip that only moved is kept. The other slots are stopped here, but the main slot is
// only reported through the result, leaving its picture for the caller to deal with.
bool TPlayers::DropOlderItems()
{
    const TItemList L = Items();
    bool Main = false;
    for (const auto &C : FContexts) {
        const auto Opened = C->Item();
        if (!Opened)
            continue;
        const auto It =
            std::find_if(L.begin(), L.end(), [&](const TVideoItem *I) { return I->ID() == Opened->FID; });
        if (It != L.end() && ItemOpenStamp(**It) == Opened->Stamp)
            continue;
        if (C.get() == MainContext())
            Main = true;
        else
            C->Stop(true);
    }
    return Main;
}

void TPlayers::SetDeinterlace(bool Value)
{
    if (Value == FDeinterlace)
        return;
    FDeinterlace = Value;
    TPlayerContext *C = MainContext();
    const TItemList L = Items();
    const int32_t I = C ? C->IndexVideo() : -1;
    if (I < 0 || I >= int32_t(L.size()))
        return;
    // Read before the clip is reopened, so that the seek below can return to the same place. An
    // image has no position to restore and skips the seek.
    const int64_t Pos = C->FPlayer()->CurrentPTS();
    if (C->OpenFile(*L[size_t(I)], I, C->FFrameWidth_, C->FFrameHeight_) && !C->IsImage()) {
        C->FPlayer()->Seek(Pos, TSeekFlags{sfBackward}, true);
        C->SetCurrentPTS(C->FPlayer()->CurrentPTS());
    }
}

void TPlayers::Stop()
{
    FStop = true;
}

// ---- time

int64_t TPlayers::Position() const
{
    // Turns the main player's position, which counts in clip time, into project time. Without a
    // valid slot or clip the answer is 0.
    const TItemList L = Items();
    if (FMainPlayerIndex < 0 || FFilePlayIndex < 0 || FFilePlayIndex >= int32_t(L.size()))
        return 0;
    TPlayerCustom *P = MainPlayer();
    return ProjectPosition(*L[size_t(FFilePlayIndex)], P ? P->CurrentPTS() : -1);
}

// Prepares a slot before its clip is opened. The volume starts at 0 so that a clip opened ahead,
// or running under a transition, is not heard; ApplyMainVolume raises it when the slot becomes the
// main one.
void TPlayers::SetupPlayer(TPlayerContext &Ctx, const TVideoItem &Item)
{
    TPlayerCustom *P = Ctx.FPlayer();
    P->SetAudioVolume(0);
    P->SetPlaybackSpeed(Item.UpdateVideo.SpeedVideo);
    const auto *F = dynamic_cast<const TVideoItemFile *>(&Item);
    // Audio can lead the clock only at normal speed and when there is an audio stream. A file at
    // speed 2.0 with one stream therefore gets stExternal, and so does a silent file at 1.0.
    if (Item.TypeItem == 1)
        P->SetSyncType(Item.UpdateVideo.SpeedVideo == 1.0f && F && F->AudioStreamCount() > 0 ? stAudio
                                                                                             : stExternal);
    else
        P->SetSyncType(stAudio);
}

void TPlayers::ApplyMainVolume(TPlayerContext &Ctx, int64_t Pos)
{
    auto I = Ctx.Item();
    if (!I)
        return;
    TPlayerCustom *P = Ctx.FPlayer();
    // When any of the three mutes applies, the method ends here and leaves the stored volume as it
    // was.
    P->SetMute(I->Mute || FMute || I->AudioUnplugged);
    if (P->Mute())
        return;
    int32_t Vol = I->Volume;
    // The envelope value is a percentage of the clip's volume, looked up in milliseconds while Pos
    // is in microseconds. Volume 200 with an envelope of 50 gives 100; with 150 it would give 300,
    // which the clamp below cuts to 255.
    if (I->Envelope)
        Vol = int32_t(Round(Vol * I->Envelope->GetVolume(Pos / 1000) / 100.0));
    P->SetAudioVolume(TAudioVolume(std::clamp(Vol, 0, 255)));
}

// Waits for a seek started without waiting. Pumping lets other main thread work run, and that work
// may arm a newer seek, stop the engine or begin an abort; each of these, or 15 seconds, cancels
// the seek and returns false.
bool TPlayers::WaitPreparedSeek(TPlayerCustom *P, const QString &ExitText)
{
    QElapsedTimer T;
    T.start();
    while (P->Seeking()) {
        if (SeekTimerEnabled() || FStop || FSeekAbortFlag || T.elapsed() > 15000) {
            LogW(ExitText);
            P->SeekAbort();
            return false;
        }
        Pump();
    }
    return true;
}

// Opens the two clips after the current one in the two slots after the main one, stepping clip and
// slot together. With main slot 1 on clip 4, slot 2 gets clip 5 and slot 0 gets clip 6. A call
// made while the engine is busy returns at once.
void TPlayers::PreparePlayers()
{
    if (FIsBusy)
        return;
    LogW(QStringLiteral("TPlayers.PreparePlayers bgn"));
    {
        TBusyGuard B(FIsBusy, FIsBusyStr, QStringLiteral("PreparePlayers"));
        const TItemList L = Items();
        int32_t I = FMainPlayerIndex, J = FFilePlayIndex;
        TPlayerCustom *Cur = MainPlayer();
        TPlayerContext *NextCtx = GetNextPlayerContext();
        for (int Round_ = 0; Round_ < 2; ++Round_) {
            // A newer seek outranks opening ahead, since it may change which clips are needed.
            if (SeekTimerEnabled() || FStop)
                break;
            I = (I + 1) % 3;
            ++J;
            if (J >= int32_t(L.size()))
                break;
            const TVideoItem &Item = *L[size_t(J)];
            TPlayerContext &Ctx = *FContexts[size_t(I)];
            // A slot whose loader is still at work is left to it; the loop goes on to the next
            // clip and slot.
            if (Ctx.OpenVideoFlag())
                continue;
            const TPoint WH = FitFrameSize(ItemPictureSize(Item), FFrameWidth, FFrameHeight);
            SetupPlayer(Ctx, Item);
            const TItemSpan S = ItemSpan(Item);
            int64_t Fd = 0, Tr = 0;
            // The frame correction and the transition offset are worked out here only for a slot
            // already on this index. Otherwise both stay 0 until the clip has been opened.
            if (Ctx.IndexVideo() == J) {
                Fd = FrameCorrectionUs(Item);
                if (&Ctx == NextCtx && Cur && FFilePlayIndex >= 0)
                    Tr = TransitionOffset(*L[size_t(FFilePlayIndex)], Cur->CurrentPTS());
            }
            TPlayerCustom *P = Ctx.FPlayer();
            auto CI = Ctx.Item();
            const int64_t Pos = P->CurrentPTS();
            const int64_t Base = S.CutBgn * 1000 + Tr;
            // The slot is reused when it holds this very clip and stands near its start, from four
            // frames before Base to one after. With 40000 µs frames and CutBgn 2000 ms, that is
            // 1840000 to 2040000 µs, and the seek below goes to 1960000.
            if (Ctx.IndexVideo() == J && CI && CI->FID == Item.ID() && P->FrameWidth() >= 0 &&
                Pos >= Base - 4 * Fd && Pos <= Base + Fd) {
                LogI(QStringLiteral("PreparePlayers: Pnt A"));
                Ctx.ClearFrames(0);
                P->Seek(std::max<int64_t>(0, Base - Fd), TSeekFlags{sfBackward}, false);
                if (!WaitPreparedSeek(P, QStringLiteral("PreparePlayers: Exit")))
                    break;
            } else {
                Ctx.SetWidth(FFrameWidth);
                Ctx.SetHeight(FFrameHeight);
                if (!Ctx.OpenFile(Item, J, WH.X, WH.Y))
                    continue;
                // A slot has both a file player and an image player, and opening can change which
                // one FPlayer() returns, so the earlier pointer must not be used any further.
                P = Ctx.FPlayer();
                if (Fd == 0)
                    Fd = FrameCorrectionUs(Item);
                // A newly opened clip already stands at its beginning, so only a later start needs
                // a seek.
                if (S.CutBgn > 0 || Tr > 0) {
                    Ctx.ClearFrames(0);
                    P->Seek(std::max<int64_t>(0, S.CutBgn * 1000 - Fd + Tr), TSeekFlags{sfBackward}, false);
                    if (!WaitPreparedSeek(P, QStringLiteral("PreparePlayers: Exit")))
                        break;
                }
                P->SetAudioVolume(0);
            }
            // Taken only when no seek is running, as the player's current picture could otherwise
            // be from the old position.
            if (!P->Seeking())
                Ctx.InitCurrFrame();
        }
    }
    LogW(QStringLiteral("TPlayers.PreparePlayers end"));
}

// Readies just the slot after the main one, once a seek has ended. The transition offset is taken
// from the main player's position, so a seek that lands inside a transition also places the next
// clip at the matching point.
void TPlayers::PrepareNextPlayer()
{
    if (FIsBusy)
        return;
    LogW(QStringLiteral("TPlayers.PrepareNextPlayer bgn"));
    {
        TBusyGuard B(FIsBusy, FIsBusyStr, QStringLiteral("PrepareNextPlayer"));
        const TItemList L = Items();
        const int32_t J = FFilePlayIndex + 1;
        if (FFilePlayIndex >= 0 && J < int32_t(L.size())) {
            const TVideoItem &Item = *L[size_t(J)];
            TPlayerContext &Ctx = *FContexts[size_t((FMainPlayerIndex + 1) % 3)];
            if (!Ctx.OpenVideoFlag()) {
                const TPoint WH = FitFrameSize(ItemPictureSize(Item), FFrameWidth, FFrameHeight);
                SetupPlayer(Ctx, Item);
                const TItemSpan S = ItemSpan(Item);
                int64_t Tr = 0;
                TPlayerCustom *Cur = MainPlayer();
                if (Cur)
                    Tr = TransitionOffset(*L[size_t(FFilePlayIndex)], Cur->CurrentPTS());
                auto CI = Ctx.Item();
                bool Ok = true;
                // Opening is skipped when the slot already holds the same clip at the same index;
                // the position is still checked below.
                if (!(Ctx.IndexVideo() == J && CI && CI->FID == Item.ID())) {
                    Ctx.SetWidth(FFrameWidth);
                    Ctx.SetHeight(FFrameHeight);
                    Ok = Ctx.OpenFile(Item, J, WH.X, WH.Y);
                }
                if (Ok) {
                    TPlayerCustom *P = Ctx.FPlayer();
                    const int64_t Fd = FrameCorrectionUs(Item);
                    const int64_t Target = std::max<int64_t>(0, S.CutBgn * 1000 - Fd + Tr);
                    // No seek is needed when the target is 0 and the player is still within its
                    // first frame. With 40000 µs frames, a player at 0 is left alone, while one at
                    // 80000 is sent back to 0.
                    if (Target > 0 || P->CurrentPTS() > Fd) {
                        Ctx.ClearFrames(0);
                        P->Seek(Target, TSeekFlags{sfBackward}, false);
                        // The result is not used: after a cancelled seek the slot still gets its
                        // zero volume and, if wanted, its transition mask.
                        WaitPreparedSeek(
                            P, QStringLiteral("TPlayers.PrepareNextPlayer: while Player.Seeking break [1]"));
                    }
                    P->SetAudioVolume(0);
                    if (Ctx.MaskWanted())
                        Ctx.PrepareTransitionMask();
                }
            }
        }
    }
    LogW(QStringLiteral("TPlayers.PrepareNextPlayer end"));
}

// ---- playback

void TPlayers::Resume()
{
    const TItemList L = Items();
    if (FFilePlayIndex < 0 || FMainPlayerIndex < 0 || FFilePlayIndex >= int32_t(L.size()))
        return;
    if (FTimerSeekTag == 1) {
        FPlaying = true;
        return;
    }
    const TVideoItem &Item = *L[size_t(FFilePlayIndex)];
    const TItemSpan S = ItemSpan(Item);
    TPlayerCustom *P = MainPlayer();
    if (P->PlaybackSpeed() != S.Speed) {
        P->SetPlaybackSpeed(S.Speed);
        // For a clip of kind 1 the clock depends on speed, so it is chosen again with it: audio
        // leads only at 1.0 and when the clip has sound.
        if (S.Kind == 1) {
            auto I = MainContext()->Item();
            P->SetSyncType(S.Speed == 1.0 && I && I->HasAudio ? stAudio : stExternal);
        }
    }
    const int64_t Pos = std::max<int64_t>(P->CurrentPTS(), 0);
    // Past the cut end there is nothing left to play, so the call ends before FPlaying is set. A
    // position exactly on the end still goes on.
    if (Pos > S.CutEnd * 1000)
        return;
    // Done while the main player is not yet resumed, because opening and seeking the following
    // clips can take a while and pumps the main thread.
    PreparePlayers();
    FPlaying = true;
    ApplyMainVolume(*MainContext(), P->CurrentPTS());
    // Playback that starts inside the transition needs both clips running. With CutEnd 10000 and
    // TransMs 1000 this holds from 9000000 µs. The next clip runs at volume 0 until SwitchPlayer
    // makes it the main one.
    if (Pos >= (S.CutEnd - S.TransMs) * 1000) {
        if (TPlayerContext *N = GetNextPlayerContext()) {
            N->FPlayer()->SetMute(false);
            N->FPlayer()->SetAudioVolume(0);
            if (N->isReady()) {
                auto NI = N->Item();
                N->FPlayer()->SetMute(FMute || (NI && (NI->Mute || NI->AudioUnplugged)));
                N->FPlayer()->Resume();
            }
        }
    }
    // Arms a single check 50 ms later, which resumes the main player again if it is still paused
    // while FPlaying holds.
    FTimerPlay->SetEnabled(true);
    if (OnBeforePlay)
        OnBeforePlay();
    P->Resume();
    for (auto &C : FContexts)
        C->EffectsThread().Wake();
}

// Pauses the players without touching FPlaying or the play timer. TimerSeekTimer uses it for a
// passing halt and resumes afterwards; Pause is the call that ends playback.
void TPlayers::PlayersPause()
{
    if (TPlayerCustom *M = MainPlayer())
        M->Pause();
    for (auto &C : FContexts)
        if (!C->FPlayer()->Paused())
            C->FPlayer()->Pause();
}

void TPlayers::HoldForNextPlayer()
{
    // Set before the pause, because PlayerStateEvent takes a paused main player for the end of
    // playback unless this flag is up.
    FWaitReadyNextPlayerFlag = true;
    if (TPlayerCustom *M = MainPlayer())
        M->Pause();
}

void TPlayers::Pause()
{
    // Remembered so that OnState is raised only when playback was really on; pausing twice reports
    // once.
    const bool Was = FPlaying;
    FPlaying = false;
    // A pause ends a hold for the next clip: nothing resumes behind the user's back.
    FWaitReadyNextPlayerFlag = false;
    FTimerPlay->SetEnabled(false);
    PlayersPause();
    if (Was && OnState && MainPlayer())
        OnState(MainPlayer(), MainPlayer()->PlayState());
}

void TPlayers::PlayersStop(bool AWait)
{
    for (auto &C : FContexts)
        C->Stop(AWait);
    // With -1 no clip is current: Position gives 0, Resume does nothing, and position events are
    // ignored.
    FFilePlayIndex = -1;
}

void TPlayers::TimerPlayTimer()
{
    FTimerPlay->SetEnabled(false);
    TPlayerCustom *P = MainPlayer();
    if (P && P->Paused() && FPlaying) {
        auto I = MainContext()->Item();
        P->SetMute(FMute || (I && (I->Mute || I->AudioUnplugged)));
        P->Resume();
    }
}

// Ends the current clip in one of three ways. After the last clip it pauses. If the main slot
// holds a different clip than FFilePlayIndex says, only the index is corrected. Otherwise the next
// slot becomes the main one and the old slot is given new work.
void TPlayers::SwitchPlayer()
{
    // Pausing players and raising callbacks below can lead back here through state or position
    // events; a second entry would skip a clip.
    if (FFlagSwitch)
        return;
    FFlagSwitch = true;
    try {
        const TItemList L = Items();
        const int32_t Last = int32_t(L.size()) - 1;
        if (FFilePlayIndex >= 0) {
            if (FFilePlayIndex >= Last) {
                Pause();
            } else if (MainContext()->IndexVideo() != FFilePlayIndex) {
                // With a seek armed the index is left alone, since that run sets it.
                if (!SeekTimerEnabled()) {
                    FFilePlayIndex = MainContext()->IndexVideo();
                    if (OnChangeFilePlayIndex)
                        OnChangeFilePlayIndex(FFilePlayIndex);
                }
            } else {
                const int32_t Old = FMainPlayerIndex;
                // Slot and clip move as a pair: slot 2 on clip 4 becomes slot 0 on clip 5. Both
                // are set before any callback, so handlers already see the new state.
                FMainPlayerIndex = (Old + 1) % 3;
                ++FFilePlayIndex;
                TPlayerContext &New = *MainContext();
                int32_t K = New.IdxFramePlay;
                // The play index can point at a frame that has no picture yet; one step on around
                // the ring is tried instead.
                if (New.FFrames[size_t(K)].BmpOrig->Empty()) {
                    K = (K + 1) % RingSize;
                    New.IdxFramePlay = K;
                }
                TFrameRec &F = New.FFrames[size_t(K)];
                bool Mask = false;
                // When the effect thread has not reached this frame, its effects are applied here
                // under the slot lock, so the first picture after the switch is not shown raw.
                if (!F.processed) {
                    TSlotLock G(F, QStringLiteral("SwitchPlayer"));
                    Mask = New.FrameApplyEffects(F);
                    F.processed = true;
                }
                // Asked for after the slot lock is released.
                if (Mask)
                    New.PrepareTransitionMask();
                if (OnChangePlayer)
                    OnChangePlayer(GetPlayerContext(Old), &New);
                if (OnChangeFilePlayIndex)
                    OnChangeFilePlayIndex(FFilePlayIndex);
                TPlayerCustom *OldP = GetPlayerContext(Old)->FPlayer();
                OldP->SetMute(true);
                if (!OldP->Paused())
                    OldP->Pause();
                // The new slot ran or waited silently until now; this gives it the clip's own
                // mute, volume and envelope.
                ApplyMainVolume(New, New.FPlayer()->CurrentPTS());
                const TItemSpan S = ItemSpan(*L[size_t(FFilePlayIndex)]);
                // A short clip can reach its own cut end while still running under the transition.
                // It is then taken back to its cut start so that it does not end at once.
                if (S.Kind == 1 && New.FPlayer()->CurrentPTS() >= S.CutEnd * 1000)
                    New.FPlayer()->Seek(S.CutBgn * 1000, TSeekFlags{sfBackward}, true);
                // The slot just freed loads the clip two ahead. If slots 0, 1 and 2 held clips 4,
                // 5 and 6, the switch to clip 5 gives slot 0 clip 7.
                if (FFilePlayIndex + 2 <= Last) {
                    const TVideoItem &Ahead = *L[size_t(FFilePlayIndex + 2)];
                    const TPoint WH = FitFrameSize(ItemPictureSize(Ahead), FFrameWidth, FFrameHeight);
                    GetPlayerContext(Old)->StartLoader(Ahead, FFilePlayIndex + 2, WH.X, WH.Y);
                }
            }
        }
    } catch (...) {
        LogSwallowedException("TPlayers.SwitchPlayer");
    }
    // Reached after an exception too, as the catch above swallows it; otherwise one failure would
    // block every later switch.
    FFlagSwitch = false;
}

void TPlayers::UpdateVideoFilters()
{
    for (auto &C : FContexts) {
        // Caught per slot, so that a failure in one does not keep the others from being updated.
        try {
            TPlayerCustom *P = C->FPlayer();
            if (P->Seeking() || C->OpenVideoFlag())
                continue;
            auto I = C->Item();
            C->FFrameWidth_ = FFrameWidth;
            C->FFrameHeight_ = FFrameHeight;
            if (I) {
                const TPoint O = I->Compose.OrigSize;
                // Without an original size, or with a blurred background, the frame size is used
                // unchanged, which also avoids dividing by 0. Otherwise one side is stretched to
                // the picture's ratio: a 1920x1080 frame with a 1280x960 picture gets height 1440,
                // and a 720x1280 frame with a 1920x1080 picture gets width 2275.
                const bool Free = O.X == 0 || O.Y == 0 || I->Compose.BlurInfo.UseBackgroundBlur;
                if (FFrameWidth < FFrameHeight)
                    C->FFrameWidth_ = Free ? FFrameWidth : int32_t(Trunc(double(FFrameHeight) / O.Y * O.X));
                else
                    C->FFrameHeight_ = Free ? FFrameHeight : int32_t(Trunc(double(FFrameWidth) / O.X * O.Y));
            }
            if (!P->FileName().isEmpty())
                C->UpdateVideoFilters();
        } catch (...) {
            LogSwallowedException("TPlayers.UpdateVideoFilters");
        }
    }
}

bool TPlayers::ComposeCurrentFrame(TBitmap32 &Out, int64_t *APTS)
{
    TPlayerContext *C = MainContext();
    if (!C || C->IndexVideo() < 0)
        return false;
    // Done before the slot lock is taken, in keeping with SwitchPlayer, which also prepares the
    // mask outside the lock.
    if (C->MaskWanted())
        C->PrepareTransitionMask();
    TFrameRec &F = C->FFrames[size_t(C->IdxFramePlay.load())];
    TSlotLock G(F, QStringLiteral("ComposeCurrentFrame"));
    // A cleared frame still has a filled bitmap, so NoPTS is what marks it as holding no picture.
    // Out and APTS are left untouched on failure.
    if (F.BmpOrig->Empty() || F.PTS == NoPTS)
        return false;
    if (!F.processed) {
        C->FrameApplyEffects(F);
        F.processed = true;
    }
    // Copied while the lock is held, so the effect thread or the video hook cannot change the
    // picture halfway through.
    Out.Assign(*F.BmpEff);
    if (APTS)
        *APTS = F.PTS;
    return true;
}

// ---- seeking

bool TPlayers::SeekTimerEnabled() const
{
    // An enabled timer also serves as a signal that a newer seek is waiting. The long loops poll
    // this and give up their work when it turns true.
    return FTimerSeek && FTimerSeek->Enabled();
}

void TPlayers::TimerSeekEnable()
{
    FTimerSeek->SetEnabled(true);
}

void TPlayers::TimerSeekDisable()
{
    FTimerSeek->SetEnabled(false);
}

void TPlayers::PostSeek(int64_t APTS, bool APrepareNextPlayer)
{
    FSeekThread->Post(APTS, APrepareNextPlayer);
}

void TPlayers::PauseEffectThreads()
{
    for (auto &C : FContexts)
        C->EffectsThread().Pause_();
}

void TPlayers::ResumeEffectThreads()
{
    for (auto &C : FContexts)
        C->EffectsThread().Resume_();
}

void TPlayers::Seek(int64_t APTS, bool AWaitForSeekEnd, bool APrepareNextPlayer)
{
    // Off the main thread the request is only queued, and the call returns without waiting even
    // when AWaitForSeekEnd is set.
    if (!OnMainThread()) {
        PostSeek(APTS, APrepareNextPlayer);
        return;
    }
    // While seeking is locked the request is dropped, and so is a run that was already armed.
    if (SeekLock) {
        TimerSeekDisable();
        return;
    }
    const TItemList L = Items();
    if (L.empty())
        return;
    FSeekPosition = APTS;
    FPrepareNextPlayer = APrepareNextPlayer;
    // The effect threads are held while the target and index change. Every way out from here must
    // resume them, including the rethrow below.
    PauseEffectThreads();
    try {
        if (AWaitForSeekEnd) {
            SeekAbort(true);
            // The abort clears the request's own choice; the caller's argument stands.
            FPrepareNextPlayer = APrepareNextPlayer;
            TimerSeekDisable();
            TimerSeekTimer();
        } else {
            TimerSeekDisable();
            // The timeline and FFilePlayIndex follow the request at once, while the slower opening
            // and seeking wait for the timer. An index of -1 means that no clip was found, and the
            // indices stay as they are.
            const int32_t Idx = GetFrameIndexFromPTS(L, FrameCutIndex, APTS, &FStop);
            if (Idx != -1 && Idx != FTimeLine->FrameIndex()) {
                FTimeLine->SetFrameIndex(Idx);
                FFilePlayIndex = Idx;
                if (OnChangeFilePlayIndex)
                    OnChangeFilePlayIndex(FFilePlayIndex);
            }
            TimerSeekEnable();
        }
    } catch (...) {
        ResumeEffectThreads();
        throw;
    }
    ResumeEffectThreads();
}

// Carries out the stored seek: finds the clip under the target, picks a slot, opens the clip if
// needed, seeks and waits, then restores speed and clock and may prepare the next clip. It pumps
// while waiting, so Seek can be called in the middle; that call arms the timer again, which ends
// this run early.
void TPlayers::TimerSeekTimer()
{
    TPlayerContext *Main = MainContext();
    // A tag of 1 means that a run is already in progress further up the stack, reached again
    // through pumping. The request is kept and tried on a later tick.
    if (FIsBusy || (Main && Main->OpenVideoFlag()) || FTimerSeekTag >= 1) {
        TimerSeekDisable();
        TimerSeekEnable();
        return;
    }
    for (auto &C : FContexts)
        if (C->EffectsThread().Busy()) {
            LogW(QStringLiteral("!!! TPlayers.TimerSeekTimer EffectsThreadBusy"));
            TimerSeekEnable();
            return;
        }
    // Compared with FSeekPosition at the end to notice a target that changed during the run.
    const int64_t Saved = FSeekPosition;
    FTimerSeekTag = 1;
    TimerSeekDisable();
    LogW(QStringLiteral("Players: TimerSeekTimer bgn"));
    const bool Was = FPlaying;
    TPlayerCustom *P = nullptr;
    int64_t Pos = NoPTS;
    try {
        if (Was)
            PlayersPause();
        const TItemList L = Items();
        const int64_t Target = FSeekPosition;
        int32_t I = std::max(FrameCutIndex, 0);
        bool Found = false;
        for (; I < int32_t(L.size()); ++I) {
            if (SeekTimerEnabled() || FStop)
                break;
            // A slide whose item is not there yet (the timeline is being filled) has nothing to show.
            if (!L[size_t(I)])
                continue;
            const TItemSpan S = ItemSpan(*L[size_t(I)]);
            // Takes the first clip that ends after the target, else the last one. With ends at
            // 5000000 and 9000000 µs, a target of 5000000 falls in the second clip, and so does
            // 12000000. The clip at FrameCutIndex is taken whatever the target.
            if (S.EndUs() > Target || I == int32_t(L.size()) - 1 || I == FrameCutIndex) {
                Found = true;
                break;
            }
        }
        if (Found) {
            const TVideoItem &Item = *L[size_t(I)];
            const TItemSpan S = ItemSpan(Item);
            // True for a quarter turn such as 90 or 270 degrees, but not for 180, so that the fit
            // can take the turned sides into account.
            const bool Turned = Item.GetAngleRotate() % 180 != 0;
            const TPoint WH = FitFrameSize(ItemPictureSize(Item), FFrameWidth, FFrameHeight, Turned);
            // A slot that already holds the clip becomes the main one, which can save opening the
            // file again.
            if (MainContext()->IndexVideo() >= 0)
                for (int32_t K = 0; K < 3; ++K)
                    if (FContexts[size_t(K)]->IndexVideo() == I) {
                        FMainPlayerIndex = K;
                        break;
                    }
            TPlayerContext &Ctx = *MainContext();
            Ctx.SetWidth(FFrameWidth);
            Ctx.SetHeight(FFrameHeight);
            auto CI = Ctx.Item();
            P = Ctx.FPlayer();
            // The open clip is kept only if index, slot and ID all agree and the player is not
            // stopped. The ID catches a timeline edit that put another clip at the same index.
            const bool Kept = FFilePlayIndex == I && Ctx.IndexVideo() == I && CI && CI->FID == Item.ID() &&
                              P->PlayState() != psStop;
            bool Opened = Kept;
            if (!Kept) {
                // A seek still running in this slot has to end before another clip is opened in
                // it; the wait is limited to 15 seconds.
                if (P->Seeking()) {
                    P->SeekAbort();
                    QElapsedTimer T;
                    T.start();
                    while (P->Seeking() && !AppClosing && T.elapsed() < 15000)
                        Pump();
                }
                if (!SeekLock && !FSeekAbortFlag && !FStop && !AppClosing) {
                    LogI(QStringLiteral("Players: TimerSeekTimer -> OpenFile"));
                    Opened = Ctx.OpenFile(Item, I, WH.X, WH.Y) && Ctx.IndexVideo() >= 0;
                    if (!Opened)
                        LogW(QStringLiteral("OpenFile error i = %1").arg(I));
                }
            }
            if (Opened) {
                if (FFilePlayIndex != I && !SeekTimerEnabled() && FTimeLine->FrameIndex() != I) {
                    FFilePlayIndex = I;
                    if (OnChangeFilePlayIndex)
                        OnChangeFilePlayIndex(FFilePlayIndex);
                }
                P = Ctx.FPlayer();
                // Project time becomes clip time: the distance from the clip's start is scaled by
                // speed and added to the cut start. Target 7000000, start 5000000, speed 2 and
                // CutBgn 1000 give 4000000 + 1000000 = 5000000 µs.
                Pos = Trunc(double(Target - S.Start) * S.Speed) + S.CutBgn * 1000;
                if (S.Kind == 1 && Item.Duration > 0)
                    Pos = std::min(Pos, Item.Duration * 1000);
                Pos = std::max<int64_t>(Pos, 0);
                // The seek itself runs at normal speed on the audio clock; the clip's own speed
                // and clock are put back after it.
                P->SetPlaybackSpeed(1.0);
                P->SetSyncType(stAudio);
                Ctx.SetCurrentPTS(Pos);
                Ctx.FFrames[size_t(Ctx.IdxFramePlay.load())].PTS = Pos;
                bool Ended = false;
                // A clip just opened already stands at 0, so the seek is left out there. A kept
                // clip may stand anywhere and does need it.
                if (Pos > 0 || Kept || ForcedSeek) {
                    Ctx.ClearFrames(FVyqViewColor);
                    if (P->Seeking()) {
                        P->SeekAbort();
                        QElapsedTimer T;
                        T.start();
                        while (P->Seeking() && !AppClosing && T.elapsed() < 15000)
                            Pump();
                    }
                    LogW(QStringLiteral("Players: TimerSeekTimer 1 - ") +
                         QString::fromLatin1(typeid(*P).name()));
                    P->Seek(Pos, TSeekFlags{sfBackward}, false);
                    QElapsedTimer T;
                    T.start();
                    while (P->Seeking()) {
                        if (AppClosing) {
                            Ended = true;
                            break;
                        }
                        if (SeekTimerEnabled() || FStop || FSeekAbortFlag) {
                            LogW(QStringLiteral("Players: Player.SeekAbort, Exit"));
                            P->SeekAbort();
                            Ended = true;
                            break;
                        }
                        Pump();
                        // A timeout does not set Ended: whatever position the player reached is
                        // then used, unlike a run cut short by a newer request.
                        if (T.elapsed() > 15000) {
                            LogW(QStringLiteral("Players: TimerSeekTimer timeout [1]"));
                            P->SeekAbort();
                            break;
                        }
                    }
                    if (SeekTimerEnabled() || FStop || FSeekAbortFlag)
                        Ended = true;
                }
                if (!Ended) {
                    const int64_t Cur = P->CurrentPTS();
                    Ctx.SetCurrentPTS(std::max<int64_t>(Cur == NoPTS ? Pos : Cur, 0));
                    // The picture on show goes to the ring when the hook has not brought it yet.
                    if (Ctx.FFrames[size_t(Ctx.IdxFramePlay.load())].PTS != Ctx.CurrentPTS())
                        InitCurentFrame();
                }
                P->SetPlaybackSpeed(S.Speed);
                if (S.Kind == 1) {
                    auto NI = Ctx.Item();
                    P->SetSyncType(S.Speed == 1.0 && NI && NI->HasAudio ? stAudio : stExternal);
                }
                FFilePlayIndex = I;
                // The next clip is prepared only if this run finished and no other target came in;
                // otherwise the work would be for the wrong place. FrameCutIndex lasts until then,
                // so a run cut short still finds its clip.
                if (!SeekTimerEnabled() && FPrepareNextPlayer && FSeekPosition == Saved && !Ended) {
                    PrepareNextPlayer();
                    FrameCutIndex = -1;
                }
            } else {
                LogW(QStringLiteral("Players: TimerSeekTimer error seeking [1]"));
                // After a failed open the main role passes to the next slot, so a later attempt
                // does not have to use the same one.
                FMainPlayerIndex = (FMainPlayerIndex + 1) % 3;
            }
        }
        if (!FStop && !FSeekAbortFlag)
            FPrepareNextPlayer = true;
        // Lowered before the position event below, because PlayerPositionEvent ignores events
        // while the tag is 1.
        FTimerSeekTag = 0;
        if (P && Pos != NoPTS)
            PlayerPositionEvent(P == MainContext()->PlayerNew()
                                    ? static_cast<TObject *>(MainContext()->PlayerNew()->FFPlayer())
                                    : static_cast<TObject *>(P),
                                Pos);
        LogW(QStringLiteral("Players: TimerSeekTimer TimerSeek.Tag:=0"));
        if ((!FStop || FSeekAbortFlag) && !SeekTimerEnabled() && OnAfterSeek)
            OnAfterSeek();
    } catch (...) {
        LogSwallowedException("TPlayers.TimerSeekTimer");
        TimerSeekEnable();
    }
    FTimerSeekTag = 0;
    // The target moved while this run was pumping, so another run is needed to reach it.
    if (FSeekPosition != Saved)
        TimerSeekEnable();
    ForcedSeek = false;
    FPlaying = Was;
    // With another run armed, playback stays halted; FPlaying was restored above, so that run
    // knows to resume at its end.
    if (!SeekTimerEnabled() && !FStop && Was)
        Resume();
    for (auto &C : FContexts)
        C->EffectsThread().Wake();
    LogW(QStringLiteral("Players: TimerSeekTimer end"));
}

// Brings the main slot to an exact picture. APTS is in the clip's own time, not in project time,
// and the clip stays the same.
void TPlayers::MainPlayerSeek(int64_t APTS)
{
    if (FIsBusy)
        return;
    LogW(QStringLiteral("TPlayers.MainPlayerSeek bgn"));
    {
        TBusyGuard B(FIsBusy, FIsBusyStr, QStringLiteral("MainPlayerSeek"));
        const TItemList L = Items();
        TPlayerContext *Ctx = MainContext();
        if (FFilePlayIndex >= 0 && FFilePlayIndex < int32_t(L.size()) && Ctx) {
            const TVideoItem &Item = *L[size_t(FFilePlayIndex)];
            TPlayerCustom *P = Ctx->FPlayer();
            // The player's exact seek shows the picture on show at its target, so no frame
            // correction is taken off here: the steps only move on past pictures that end before it.
            const int64_t Target = std::max<int64_t>(APTS, 0);
            // The frame length in whole milliseconds, so 33366 µs counts as 33000 in the loop
            // below.
            const int64_t Fm = std::max<int64_t>(P_FrameDuration(Ctx), 1) / 1000;
            const double Speed = P->PlaybackSpeed();
            P->SetPlaybackSpeed(1.0);
            P->SetSyncType(stAudio);
            // To go backwards the clip is stopped and opened again, so that the seek starts from a
            // newly opened file.
            if (Target < P->CurrentPTS() && P->CurrentPTS() > 0) {
                P->Stop(false);
                Ctx->OpenFile(Item, FFilePlayIndex, FFrameWidth, FFrameHeight);
                P = Ctx->FPlayer();
            }
            // The second pass runs only if the first landed after the target.
            for (int Pass = 0; Pass < 2; ++Pass) {
                Ctx->ClearFrames(FVyqViewColor);
                Ctx->FFrames[size_t(Ctx->IdxFramePlay.load())].PTS = Target;
                P->Seek(Target, TSeekFlags{sfBackward}, true);
                int Steps = 0;
                // Steps while the next picture would still start at or before the target. With 40
                // ms frames, target 1000000 and position 920000, it steps to 960000 and 1000000
                // and stops there. The limit of 500 ends the loop if the position does not move.
                while (P->CurrentPTS() + Fm * 1000 <= Target && !SeekTimerEnabled() && !FStop &&
                       Steps++ < 500) {
                    P->StepToNextFrame();
                    Pump();
                }
                if (P->CurrentPTS() <= Target)
                    break;
            }
            if (!SeekTimerEnabled() && !FStop) {
                InitCurentFrame();
                Ctx->SetCurrentPTS(P->CurrentPTS());
            }
            P->SetPlaybackSpeed(Speed);
            auto I = Ctx->Item();
            P->SetSyncType(Speed != 1.0 || !(I && I->HasAudio) ? stExternal : stAudio);
        }
    }
    LogW(QStringLiteral("TPlayers.MainPlayerSeek end"));
}

void TPlayers::SeekAbort(bool AWait)
{
    if (FSeekAbortFlag)
        return;
    // While this is up, loops waiting for a seek further up the stack give up, and a nested call
    // returns at once.
    FSeekAbortFlag = true;
    LogI(QStringLiteral("TPlayers.SeekAbort bgn  [AWait=%1]").arg(AWait ? 1 : 0));
    TimerSeekDisable();
    FPrepareNextPlayer = false;
    for (auto &C : FContexts) {
        TPlayerCustom *P = C->FPlayer();
        if (!P->Seeking())
            continue;
        P->SeekAbort();
        QElapsedTimer T;
        T.start();
        // Without AWait the abort is only requested, and the player may still be seeking on
        // return. With it, each slot gets at most 15 seconds.
        while (AWait && P->Seeking() && T.elapsed() < 15000)
            Pump();
    }
    LogI(QStringLiteral("TPlayers.SeekAbort end"));
    FSeekAbortFlag = false;
}

bool TPlayers::Seeking(bool ATimerTag) const
{
    if (ATimerTag && FTimerSeekTag == 1)
        return true;
    for (const auto &C : FContexts) {
        TPlayerCustom *P = C->FPlayer();
        if (!P->Seeking())
            continue;
        // Only the file player can be asked whether a seek is really pending; for the other kind
        // its own mark decides.
        auto *N = dynamic_cast<TPlayerNew *>(P);
        if (!N || N->FFPlayer()->SeekPending())
            return true;
        // A seek mark with nothing pending behind it is stale.
        N->FFPlayer()->ResetSeekingFlag();
    }
    return false;
}

// ---- handlers

TPlayerContext *TPlayers::ContextOfSender(TObject *Sender) const
{
    int32_t Tag = -1;
    if (auto *F = dynamic_cast<TFFPlayer *>(Sender))
        Tag = F->Tag;
    else if (auto *I = dynamic_cast<TPlayerImage *>(Sender))
        Tag = I->Tag();
    // The tag is only a shortcut. The slot it names must really own the sender, otherwise all
    // slots are searched.
    if (TPlayerContext *C = GetPlayerContext(Tag))
        if (C->PlayerNew()->FFPlayer() == Sender || C->PlayerImage() == Sender)
            return C;
    for (const auto &C : FContexts)
        if (C &&
            (C->FPlayer() == Sender || C->PlayerNew()->FFPlayer() == Sender || C->PlayerImage() == Sender))
            return C.get();
    return nullptr;
}

bool TPlayers::IsMainSender(TObject *Sender) const
{
    TPlayerContext *M = MainContext();
    if (!M)
        return false;
    TPlayerCustom *P = M->FPlayer();
    // File events come from the inner FFPlayer, while FPlayer() returns its wrapper. The first
    // test on P keeps a slot's idle file player from counting as main while the slot shows an
    // image.
    return Sender == P || (P == M->PlayerNew() && Sender == M->PlayerNew()->FFPlayer());
}

void TPlayers::PlayerPositionEvent(TObject *Sender, int64_t APTS)
{
    const TItemList L = Items();
    if (FFilePlayIndex < 0 || FMainPlayerIndex < 0 || FStop || L.empty() || FTimerSeekTag == 1)
        return;
    int64_t Pos = APTS;
    const int32_t Idx = FFilePlayIndex;
    if (TPlayerContext *X = ContextOfSender(Sender)) {
        const int32_t XI = X->IndexVideo();
        if (XI < 0 || XI >= int32_t(L.size()))
            return;
        const TItemSpan S = ItemSpan(*L[size_t(XI)]);
        const int64_t Ring = S.Kind == 1 ? X->FFrames[size_t(X->IdxFramePlay.load())].PTS.load() : Pos;
        // No picture has been recorded yet, but the clock is already past the cut end. The
        // position is held at the end, or the event is dropped when playback is on and this player
        // is paused.
        if ((X->CurrentPTS() < 1 || Ring < 1) && Pos >= S.CutEnd * 1000) {
            if (FPlaying && X->FPlayer()->Paused())
                return;
            Pos = S.CutEnd * 1000;
        }
        // During playback a slot's position only moves forward: with 2000000 stored, an event for
        // 1960000 is reported as 2000000. When not playing, it may go back.
        if (!FPlaying)
            X->SetCurrentPTS(Pos);
        else if (X->CurrentPTS() >= Pos)
            Pos = X->CurrentPTS();
        else
            X->SetCurrentPTS(Pos);
    }
    // Events from the other slots end here; they have updated their own slot but must not move the
    // transition or the clip.
    if (Idx >= int32_t(L.size()) || !IsMainSender(Sender)) {
        if (OnPosition && IsMainSender(Sender))
            OnPosition(Sender, Pos);
        return;
    }
    TPlayerCustom *M = MainPlayer();
    const TItemSpan S = ItemSpan(*L[size_t(Idx)]);
    const int64_t End = S.CutEnd * 1000;
    // The transition length is in project time, so it is scaled by speed to get clip time. CutEnd
    // 10000, TransMs 1000 and speed 2 start it at 8000000 µs; at 9000000 the progress is 0.5.
    // Within one frame of the end it is set to 1.
    const int64_t TStart = (S.CutEnd - Trunc(double(S.TransMs) * S.Speed)) * 1000;
    if (S.TransMs == 0 || Pos < TStart)
        SetProgressTransition(0);
    else if (Pos + M->FrameDuration() >= End)
        SetProgressTransition(1);
    else
        SetProgressTransition(float(double(Pos - TStart) / (S.TransMs * 1000.0 * S.Speed)));
    if (!M->Paused() && Pos >= TStart && FPlaying) {
        std::lock_guard G(FCS_TimerView);
        if (Pos >= End) {
            if (S.TransMs >= 1)
                SetProgressTransition(1);
            if (Idx == int32_t(L.size()) - 1) {
                Pause();
            } else {
                SwitchPlayer();
                TPlayerCustom *N = MainPlayer();
                // The next player usually runs already because of the transition; it is started
                // here if not, for example after a hard cut.
                if (FPlaying && N && N->PlayState() != psPlay && N->PlayState() != psResume) {
                    auto NI = MainContext()->Item();
                    N->SetMute(FMute || (NI && (NI->Mute || NI->AudioUnplugged)));
                    N->Resume();
                }
            }
        } else if (Idx + 1 < int32_t(L.size())) {
            TPlayerContext *N = GetNextPlayerContext();
            // Inside the transition both clips must run. If the next one is not ready, the main
            // player is held, so that it does not reach its end with nothing to follow.
            if (N && N->isReady()) {
                FWaitReadyNextPlayerFlag = false;
                if (N->FPlayer()->Paused()) {
                    auto NI = N->Item();
                    N->FPlayer()->SetMute(FMute || (NI && (NI->Mute || NI->AudioUnplugged)));
                    N->FPlayer()->Resume();
                }
            } else {
                HoldForNextPlayer();
            }
        }
    }
    if (OnPosition)
        OnPosition(Sender, Pos);
}

void TPlayers::PlayerStateEvent(TObject *Sender, TPlayState APlayState)
{
    // Once stopped (also while the slots are being freed) no handler touches them.
    if (FStop)
        return;
    try {
        // The state is recorded for every slot, but only the main slot's events may change
        // playback.
        if (TPlayerContext *X = ContextOfSender(Sender))
            X->SetLastState(APlayState);
        if (IsMainSender(Sender)) {
            if (APlayState == psStop && !FStop) {
                if (TPlayerContext *X = ContextOfSender(Sender))
                    for (TFrameRec &F : X->FFrames) {
                        TSlotLock G(F, QStringLiteral("PlayerStateEvent"));
                        F.PTS = NoPTS;
                        F.BmpOrig->Clear(Color32(FVyqViewColor));
                        F.processed = false;
                    }
            } else if (APlayState == psEnd) {
                const int32_t Last = int32_t(Items().size()) - 1;
                // A file can end before its position reaches the cut end, so the switch is made
                // here as well. The index test keeps it from acting while the main slot and the
                // current clip disagree.
                if (MainContext()->IndexVideo() == FFilePlayIndex && FFilePlayIndex < Last) {
                    SwitchPlayer();
                    TPlayerCustom *N = MainPlayer();
                    if (FPlaying && N->PlayState() != psPlay && N->PlayState() != psResume) {
                        auto NI = MainContext()->Item();
                        N->SetMute(FMute || (NI && (NI->Mute || NI->AudioUnplugged)));
                        N->Resume();
                    }
                } else if (FFilePlayIndex >= Last) {
                    Pause();
                }
            }
            // A paused main player means that playback is over, unless it is held for the next
            // clip, halted by a running seek or just stepping one frame.
            if (MainPlayer()->Paused() && !FWaitReadyNextPlayerFlag && FTimerSeekTag == 0 &&
                APlayState != psStep)
                FPlaying = false;
        }
        for (auto &C : FContexts)
            C->EffectsThread().Wake();
        if (OnState)
            OnState(Sender, APlayState);
    } catch (const Exception &E) {
        LogI(QStringLiteral("TPlayers.PlayerStateEvent Exception"));
        if (AppLog)
            AppLog->LogE(E);
    }
}

void TPlayers::PlayerVideoHookEvent(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate)
{
    if (FMainPlayerIndex < 0 || FStop || !ABitmap || ABitmap->Empty())
        return;
    try {
        TPlayerContext *X = ContextOfSender(Sender);
        auto I = X ? X->Item() : nullptr;
        const int32_t Count = int32_t(Items().size());
        if (X && I && X->IndexVideo() < Count) {
            TPlayerCustom *XP = X->FPlayer();
            const int32_t Play = X->IdxFramePlay;
            // Drops pictures that would show the wrong moment: one earlier than the frame on show
            // while paused, or one more than a frame before the cut start. With CutBegin 2000 and
            // 40000 µs frames, anything under 1960000 is refused.
            if (!(APTS < X->FFrames[size_t(Play)].PTS && XP->Paused()) &&
                !(I->Kind == 1 && APTS < I->CutBegin * 1000 - XP->FrameDuration())) {
                // A negative write index marks a ring to be started again from slot 0.
                if (X->IdxFrameWrite < 0) {
                    X->FFrames[0].PTS = NoPTS;
                    X->IdxFramePlay = 0;
                    X->IdxFrameWrite = 0;
                }
                const int32_t W = X->IdxFrameWrite;
                TFrameRec &Slot = X->FFrames[size_t(W)];
                const int64_t Held = Slot.PTS;
                // The writer has caught up with the frame on show, so the play index moves on
                // before that frame is overwritten. It stays when the slot is empty, or when a
                // paused player delivers the same or an earlier picture. Taking the next slot's
                // lock waits for any work on it to finish.
                if (Held != NoPTS && !(Held >= APTS && XP->Paused()) && W == X->IdxFramePlay) {
                    const int32_t Np = (X->IdxFramePlay + 1) % RingSize;
                    TSlotLock G(X->FFrames[size_t(Np)], QStringLiteral("PlayerVideoHookEvent 1"));
                    X->IdxFramePlay = Np;
                }
                if (X->IndexVideo() >= 0) {
                    {
                        TSlotLock G(Slot, QStringLiteral("PlayerVideoHookEvent 2"));
                        Slot.BmpOrig->Assign(*ABitmap);
                        Slot.PTS = APTS;
                        Slot.processed = false;
                        X->IdxFrameWrite = (W + 1) % RingSize;
                    }
                    // Called once the lock is released, so the woken thread can take the new frame
                    // at once.
                    X->EffectsThread().Wake();
                    if (OnVideoHookEvent) {
                        bool U = false;
                        OnVideoHookEvent(Sender, ABitmap, APTS, U);
                        if (U) {
                            TSlotLock G(Slot, QStringLiteral("PlayerVideoHookEvent 2"));
                            Slot.BmpOrig->Assign(*ABitmap);
                        }
                    }
                }
            }
        }
    } catch (...) {
        LogSwallowedException("TPlayers.PlayerVideoHookEvent");
    }
    AUpdate = false;
}

void TPlayers::PlayerFileOpenEvent(TObject *Sender, int64_t ADuration, int32_t AFrameWidth,
                                   int32_t AFrameHeight, int32_t &AScreenWidth, int32_t &AScreenHeight)
{
    if (FStop)
        return;
    // Pictures of the former clip must not show under the new one, so each ring frame loses its
    // time and both its bitmaps are filled with the background colour.
    if (TPlayerContext *X = ContextOfSender(Sender))
        for (TFrameRec &F : X->FFrames) {
            TSlotLock G(F, QStringLiteral("PlayerFileOpenEvent"));
            F.PTS = NoPTS;
            F.BmpOrig->Clear(Color32(FVyqViewColor));
            F.BmpEff->Clear(Color32(FVyqViewColor));
            F.processed = false;
        }
    if (OnFileOpen && IsMainSender(Sender))
        OnFileOpen(Sender, ADuration, AFrameWidth, AFrameHeight, AScreenWidth, AScreenHeight);
}

void TPlayers::ResetProcessedFrames()
{
    // Slots that are seeking or opening are passed over, as their frames are about to be replaced.
    for (const auto &C : FContexts)
        if (C && C->FPlayer() && !C->FPlayer()->Seeking() && !C->OpenVideoFlag())
            C->ResetProcessedFrames();
}

void TPlayers::InitCurentFrame()
{
    TPlayerContext *M = MainContext();
    if (!M)
        return;
    TPlayerCustom *P = M->FPlayer();
    const TBitmap32 *Cur = P->CurrentFrame();
    if (!Cur || Cur->Width() <= 0)
        return;
    // Works on a copy, because the filters below draw into the bitmap and must not alter the
    // player's own picture.
    TBitmap32 Frame;
    Frame.Assign(*Cur);
    const int64_t Pts = P->CurrentPTS();
    // A clip's picture gets what the file player adds to each picture (filters, censor areas).
    const auto I = M->Item();
    if (I && I->Kind == 1 && P == M->PlayerNew()) {
        M->ClearFrames(FVyqViewColor);
        bool Update = false;
        M->PlayerNew()->PlayerVideoHookEvent(M->PlayerNew()->FFPlayer(), &Frame, Pts, Update);
        // A pan-zoom window reaches the ring through the handler; the copy is left at its old size only.
        if (I->Compose.PanZoom)
            return;
    }
    // Looked up only now, since the handler above writes to the ring and can move the play index.
    // Clearing the processed mark makes the effects run again on this picture.
    TFrameRec &F = M->FFrames[size_t(M->IdxFramePlay.load())];
    TSlotLock L(F, QStringLiteral("InitCurentFrame"));
    F.BmpOrig->Assign(Frame);
    F.PTS = Pts;
    F.processed = false;
}

void TPlayers::RecreateScreen()
{
    // No screen of its own: the refresh is what remains.
    if (TPlayerContext *M = MainContext(); M && M->FPlayer() == M->PlayerNew())
        M->PlayerNew()->RefrCurrentFrame();
}

void TPlayers::SetDefProcEvents()
{
    for (const auto &C : FContexts)
        C->SetDefProcEvents();
}

// Only logs the player's message; callers learn of the failure from the result of OpenFile.
void TPlayers::PlayerOpenFailedEvent(TObject *Sender)
{
    LogI(QStringLiteral("!!!  PlayerOpenFailedEvent  !!!"));
    try {
        if (auto *F = dynamic_cast<TFFPlayer *>(Sender))
            LogI(QStringLiteral("LastErrMsg =") + F->LastErrMsg());
        else if (auto *I = dynamic_cast<TPlayerImage *>(Sender))
            LogI(I->LastErrMsg());
    } catch (...) {
        LogSwallowedException("TPlayers.PlayerOpenFailedEvent");
    }
}
