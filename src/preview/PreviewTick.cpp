// The compositor tick that every preview window shares, and its steps.
#include "src/preview/PreviewTick.h"

#include "platform/ffmedia/FFTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/LockOrder.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/effects/TransitionStep.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqPage.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/preview/PreviewTiming.h"
#include "src/project/VideoItem.h"
#include "src/timeline/VolumeMapControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool OnPreviewMainThread()
{
    return GetCurrentThreadId() == MainThreadID;
}

// On the main thread the call runs at once, before this returns, and Alive is not looked at. From
// another thread it is queued, so the caller goes on before it has run and must not count on its
// effects.
void HandToMainThread(const std::shared_ptr<bool> &Alive, std::function<void()> Call)
{
    if (OnPreviewMainThread()) {
        Call();
        return;
    }
    // The queued call holds only a weak reference, so a waiting call does not keep the owner's
    // token alive. Once the last shared copy is gone, lock() gives null and the call is dropped
    // instead of reaching a destroyed owner.
    std::weak_ptr<bool> alive = Alive;
    try {
        TThread::Queue(nullptr, [alive, Call = std::move(Call)] {
            if (alive.lock())
                Call();
        });
    } catch (const std::exception &E) {
        // The main loop has ended: nobody is left to show anything.
        if (AppLog)
            AppLog->LogW(QStringLiteral("HandToMainThread: ") + QString::fromUtf8(E.what()));
    }
}

// The item's volume at player time PosUs, scaled by its slide's envelope.
int32_t VolumeAt(const TContextItem &Item, int64_t PosUs)
{
    int32_t v = Item.Volume;
    // The envelope is read in milliseconds and answers in percent: a volume of 80 with the
    // envelope at 50 gives 40. A gain above 1.0 leaves the envelope out altogether.
    if (Item.GainVolume <= 1.0 && Item.Envelope)
        v = int32_t(std::nearbyint(v * Item.Envelope->GetVolume(PosUs / 1000) / 100.0));
    return v;
}

// Share is this clip's part of the mix. The tick passes the progress for the incoming clip and one
// minus it for the outgoing, so at 0.25 volumes of 100 become 25 and 75. The result is kept within
// 0 to 128.
int32_t CrossFadeVolume(const TContextItem &Item, int64_t PosUs, float Share)
{
    return std::clamp(int32_t(std::nearbyint(VolumeAt(Item, PosUs) * Share)), 0, 128);
}

// Drops the passed frames of a ring: at most Limit steps (-1 none); Exact also moves onto a slot
// whose time equals P. Stops on the writer's slot, moving onto it when OntoWrite.
void CatchUp(TPlayerContext &C, int64_t P, int32_t Limit, bool Exact, bool OntoWrite)
{
    for (int32_t n = 0; Limit < 0 || n < Limit; ++n) {
        const int32_t play = C.IdxFramePlay;
        const int32_t j = (play + 1) % RingSize;
        const int64_t pts = C.FFrames[size_t(j)].PTS;
        // The writer's slot is tested before its time is compared, so the walk never passes the
        // writer. Without OntoWrite the reader stays on the slot before it.
        if (j == C.IdxFrameWrite) {
            if (OntoWrite && pts != NoPTS)
                C.IdxFramePlay = j;
            return;
        }
        // A slot is dropped only when the one after it is already due. With frames at 0, 40000 and
        // 80000 and P at 50000, the walk frees the first, stops on 40000 and leaves 80000 for
        // later.
        if (pts != NoPTS && pts < P) {
            TFrameRec &cur = C.FFrames[size_t(play)];
            TSlotLock lock(cur, QStringLiteral("TimerViewTimer"));
            // Both marks are cleared under the slot's lock: NoPTS takes the frame out of later
            // time comparisons, and processed must be false or the slot's next picture would be
            // shown with the old composed one.
            cur.processed = false;
            cur.PTS = NoPTS;
            C.IdxFramePlay = j;
            continue;
        }
        if (Exact && pts == P)
            C.IdxFramePlay = j;
        return;
    }
}

// The slot's display picture, composed once; false when the slot holds no picture yet.
bool Composed(TPlayerContext &C, TFrameRec &Slot, const char *Holder)
{
    // The lock covers the test, the effects and the flag, so the picture cannot be composed twice.
    // It is released on return, so a caller that reads BmpEff must lock the slot again.
    TSlotLock lock(Slot, QString::fromLatin1(Holder));
    if (Slot.BmpOrig->Empty())
        return false;
    if (!Slot.processed) {
        C.FrameApplyEffects(Slot);
        Slot.processed = true;
    }
    return !Slot.BmpEff->Empty();
}

void CopyToBitmap(const TBitmap32 &Source, TBitmap &Target)
{
    // The format is set first because each row is copied as four bytes per pixel. Going through
    // ScanLine on both sides means the two bitmaps need not share a row order or stride.
    Target.SetPixelFormat(pf32bit);
    Target.SetSize(Source.Width(), Source.Height());
    const size_t row = size_t(Source.Width()) * 4;
    for (int32_t y = 0; y < Source.Height(); ++y)
        std::memcpy(Target.ScanLine(y), Source.ScanLine(y), row);
}

// The source must already be 32 bit, as CopyToBitmap leaves it: the format is not checked here,
// and a narrower one would be read past the end of its rows.
void CopyFromBitmap(const TBitmap &Source, TBitmap32 &Target)
{
    Target.SetSize(Source.Width(), Source.Height());
    const size_t row = size_t(Source.Width()) * 4;
    for (int32_t y = 0; y < Source.Height(); ++y)
        std::memcpy(Target.ScanLine(y), Source.ScanLine(y), row);
}

// Outlines the bars beside or above and below a picture whose proportions differ from the frame's.
void MarkBlackBars(TBitmap32 &Background, const TVideoItem &Item, int32_t Rotation, int32_t FrameW,
                   int32_t FrameH)
{
    TPoint size = Item.CropInfo.FApply ? TPoint{Item.CropInfo.W, Item.CropInfo.H} : ItemPictureSize(Item);
    // Any angle other than 0 or a half turn is taken as a quarter turn, so 1920 by 1080 is
    // measured as 1080 by 1920.
    if (Rotation != 0 && Rotation != 180 && Rotation != -180)
        std::swap(size.X, size.Y);
    if (size.X <= 0 || size.Y <= 0 || Background.Empty())
        return;
    const double q = double(size.X) / double(size.Y);
    // The picture is fitted to the frame's height first, then to its width if that is too wide. In
    // an 800 by 450 frame, 640 by 480 becomes 600 by 450 and leaves side bars 100 wide; 800 by 400
    // would need a width of 900, so it becomes 800 by 400 with bars 25 high.
    int32_t h = FrameH;
    int32_t w = int32_t(std::nearbyint(h * q));
    if (w > FrameW) {
        w = FrameW;
        h = int32_t(std::nearbyint(w / q));
    }
    TBitmap32 bar;
    if (w < FrameW)
        bar.SetSize(int32_t(std::nearbyint((FrameW - w) / 2.0)), Background.Height());
    else if (h < FrameH)
        bar.SetSize(Background.Width(), int32_t(std::nearbyint((FrameH - h) / 2.0)));
    // A picture with the frame's proportions sets no bar size, and a rounded size may be zero;
    // neither draws anything.
    if (bar.Width() < 1 || bar.Height() < 1)
        return;
    // The fill is about 40 percent opaque (alpha 0x67) and the edges fully so. The edge rectangles
    // are clamped for bars thinner than three pixels.
    bar.Clear(0x67FFCD1A);
    const TColor32 edge = 0xFFFFCD1A;
    bar.FillRectS(0, 0, bar.Width(), std::min(3, bar.Height()), edge);
    bar.FillRectS(0, std::max(0, bar.Height() - 3), bar.Width(), bar.Height(), edge);
    bar.FillRectS(0, 0, std::min(3, bar.Width()), bar.Height(), edge);
    bar.FillRectS(std::max(0, bar.Width() - 3), 0, bar.Width(), bar.Height(), edge);
    bar.SetDrawMode(dmBlend);
    // One bar serves both sides. It spans the full background in one direction, so the top left
    // and bottom right corners give left and right, or top and bottom.
    Background.Draw(0, 0, bar);
    Background.Draw(Background.Width() - bar.Width(), Background.Height() - bar.Height(), bar);
}

namespace
{

bool Running(TPlayerCustom &Player)
{
    return Player.PlayState() == psPlay || Player.PlayState() == psResume;
}

} // namespace

// An equal size is copied, a larger picture is shrunk to fit and a smaller one is centred without
// enlarging. Clearing first keeps the previous picture out of the margins.
void ShowOnBackground(TBitmap32 &Background, const TBitmap32 &Picture, int32_t FrameW, int32_t FrameH)
{
    if (Background.Width() != FrameW || Background.Height() != FrameH)
        Background.SetSize(FrameW, FrameH);
    if (Picture.Width() == FrameW && Picture.Height() == FrameH) {
        Background.Assign(Picture);
    } else if (Picture.Width() > FrameW || Picture.Height() > FrameH) {
        Background.Clear(0);
        // The smaller ratio keeps the whole picture inside: 1600 by 1200 in 800 by 450 gives
        // 0.375, so 600 by 450 drawn at x 100, y 0.
        const double k = std::min(double(FrameW) / Picture.Width(), double(FrameH) / Picture.Height());
        const int32_t w = std::max(1, int32_t(Picture.Width() * k));
        const int32_t h = std::max(1, int32_t(Picture.Height() * k));
        const int32_t x = (FrameW - w) / 2;
        const int32_t y = (FrameH - h) / 2;
        Background.Draw(TRect{x, y, x + w, y + h}, TRect{0, 0, Picture.Width(), Picture.Height()}, Picture);
    } else {
        Background.Clear(0);
        Background.Draw((FrameW - Picture.Width()) / 2, (FrameH - Picture.Height()) / 2, Picture);
    }
}

// One step of the tick: it checks the slots, switches clips if the current one is over, catches up
// with the ring, then draws either the transition or the single picture. False means it left early
// with nothing new drawn; true is also returned when there is no page to draw on.
bool PresentPreviewFrame(TPreviewTickStack &Stack, bool Playing)
{
    TPlayers &players = Stack.TickPlayers();
    const bool playing = Playing;
    TPlayerContext *cur = players.MainContext();
    if (!cur)
        return false;
    TPlayerCustom *curPlayer = cur->FPlayer();
    if (!curPlayer || curPlayer->Seeking())
        return false;
    const TItemList items = players.Items();
    const int32_t index = players.FilePlayIndex();
    const int32_t last = int32_t(items.size()) - 1;
    if (index > last) {
        Stack.SetSource32Update(true);
        return false;
    }
    // A frame still being built has no item yet: nothing to show until it has.
    if (!items[size_t(index)] || (index < last && !items[size_t(index + 1)]))
        return false;
    // The next slot left holding another clip by an edit would be blended in, or played, in place
    // of the clip that follows: it is opened with that clip first.
    if (index < last && players.NextHoldsAnotherClip()) {
        players.PrepareNextPlayer();
        if (players.NextHoldsAnotherClip()) {
            Stack.RequestRepaint();
            return false;
        }
    }
    // On the last clip nx stays null, and the code below reads that as a fade to black with
    // nothing to wait for.
    TPlayerContext *nx = index < last ? players.GetNextPlayerContext() : nullptr;
    TPlayerCustom *nxPlayer = nx ? nx->FPlayer() : nullptr;
    if (nxPlayer && nxPlayer->Seeking())
        return false;
    const TVideoItem &item = *items[size_t(index)];
    const TItemSpan span = ItemSpan(item);
    // Item times are in milliseconds and player times in microseconds, so a CutEnd of 5000 ends at
    // 5000000.
    const int64_t end = (span.Kind == 1 ? span.CutEnd : item.Duration) * 1000;
    const bool byState = Stack.NextRunsByPlayState();
    const bool nxGoes = nxPlayer && (byState ? Running(*nxPlayer) : !nxPlayer->Paused());
    const bool nxRuns = nxGoes && nx->FileSuccessfullyLoaded();
    int64_t np = NoPTS;
    int64_t nStart = 0;
    // np stays NoPTS while the next player is not going, which turns off the last switch test
    // below. nStart is the next clip's own time when the transition is over: CutBgn 2000 with a
    // 1000 transition gives 3000000.
    if (byState ? nxRuns : nxGoes) {
        np = nxPlayer->CurrentPTS();
        const TItemSpan nextSpan = ItemSpan(*items[size_t(index + 1)]);
        nStart = nextSpan.Kind == 1 ? (nextSpan.CutBgn + item.Transition.Duration) * 1000
                                    : int64_t(item.Transition.Duration) * 1000;
    }
    const int64_t p = curPlayer->CurrentPTS();

    // The clip ended: the next one takes over, drawn on the next tick.
    if (players.FrameCutIndex == -1) {
        const bool lastEnded = index == last && Stack.LastSlideEnded(p, end, playing);
        // Besides reaching its end, a clip gives way when it is paused while the next one already
        // runs, or when the next one has played past the transition.
        const bool switchNow = p >= end || lastEnded ||
                               (curPlayer->Paused() && nxRuns && !Stack.NextStepRunning()) ||
                               (np != NoPTS && np > nStart);
        if (switchNow && !Stack.LoadingClip()) {
            if (index == last) {
                Stack.StopAtLastSlide(playing, lastEnded);
                nx = nullptr;
                nxPlayer = nullptr;
            } else if (players.IsBusy()) {
                return false;
            } else {
                // The switch changes which slot is the main one, so cur, nx, index and the times
                // read above no longer fit. That is why the step returns here and starts afresh on
                // the next tick.
                players.SwitchPlayer();
                Stack.RequestRepaint();
                TPlayerCustom *now = players.MainPlayer();
                if (players.Playing() && now && !Running(*now))
                    now->Resume();
                return false;
            }
        }
    }
    if (cur->IndexVideo() < 0 || !cur->FileSuccessfullyLoaded())
        return false;
    // At most four frames are dropped per tick, and the main slot does not move onto the slot
    // being written.
    CatchUp(*cur, p, 4, true, false);
    if (!playing && Stack.Source32Update() && !ProgramOptions.MarkPlayerBlackArea) {
        // Leaving before the flag is cleared keeps the refresh pending until the seek is over.
        if (players.Seeking(true))
            return false;
        Stack.SetSource32Update(false);
        if (!item.PanZoomInfo.Apply)
            cur->InitCurrFrame();
    }
    // Taken only now, since CatchUp may have moved the play index.
    TFrameRec &r = cur->FFrames[size_t(cur->IdxFramePlay.load())];
    // The transition's length is scaled by the clip's speed, as p runs in clip time. With the end
    // at 10000000, a 1000 transition and speed 2, it starts at 8000000.
    const int64_t t0 = end - int64_t(std::trunc(item.Transition.Duration * 1000.0 * span.Speed));

    // The outgoing clip holds until the incoming one is ready at the transition's start.
    const bool nxReady = nx && nx->isReady();
    if (players.WaitReadyNextPlayerFlag()) {
        if (nxReady) {
            curPlayer->Resume();
            nxPlayer->Resume();
        } else if (!nx && playing) {
            Stack.PlayClick();
        }
    }
    // Inside the transition both players must run together: the outgoing one is held if the next
    // is not ready, and the next is started once it is. Outside playback, a next player still
    // running beside a paused main one is paused too.
    if (playing && t0 <= p && p < end && nx && !Stack.LoadingClip()) {
        if (!nxReady)
            players.HoldForNextPlayer();
        else if (!curPlayer->Paused() && nxPlayer->Paused())
            nxPlayer->Resume();
    } else if (!playing && nxPlayer && curPlayer->Paused() && !nxPlayer->Paused()) {
        nxPlayer->Pause();
    }

    TVyqPage *page = Stack.TickPage();
    // The last clip needs no next slot to blend. Otherwise an unready next slot falls through to
    // the single picture, so the outgoing clip stays on show.
    const bool blend =
        players.FrameCutIndex == -1 && p >= t0 && (!nx || (nx->FileSuccessfullyLoaded() && nxReady));
    if (blend) {
        // The timer is not enabled again on any path through this function.
        Stack.TickTimer().SetEnabled(false);
        const float g = players.ProgressTransition();
        if (nx)
            if (auto ni = nx->Item()) {
                if (ni->Mute) {
                    nxPlayer->SetMute(true);
                } else {
                    nxPlayer->SetAudioVolume(CrossFadeVolume(*ni, np, g));
                    // Sound comes back only during playback, and only if neither the whole preview
                    // is muted nor the clip's audio unplugged.
                    if (nxPlayer->Mute() && playing && !players.Mute() && !ni->AudioUnplugged)
                        nxPlayer->SetMute(false);
                }
            }
        if (auto ci = cur->Item()) {
            if (ci->Mute)
                curPlayer->SetMute(true);
            else
                curPlayer->SetAudioVolume(CrossFadeVolume(*ci, p, 1 - g));
        }
        TBitmap &source = Stack.TickSource();
        TBitmap &destination = Stack.TickDestination();
        if (!Composed(*cur, r, "TimerViewTimer")) {
            Stack.RequestRepaint();
            return false;
        }
        {
            // Composed has released the slot, so it is locked again for the copy. The block ends
            // before the next slot is touched, so the two slots' locks are not held together.
            TSlotLock lock(r, QStringLiteral("TimerViewTimer"));
            CopyToBitmap(*r.BmpEff, source);
        }
        if (nx) {
            // The incoming slot catches up without a limit and may land on the writer's slot if
            // that has a time, unlike the main slot above.
            CatchUp(*nx, nxPlayer->CurrentPTS(), -1, false, true);
            TFrameRec &n = nx->FFrames[size_t(nx->IdxFramePlay.load())];
            if (n.BmpOrig->Empty())
                nx->InitCurrFrame();
            if (!Composed(*nx, n, "TimerViewTimer 3")) {
                Stack.RequestRepaint();
                return false;
            }
            TSlotLock lock(n, QStringLiteral("TimerViewTimer 3"));
            CopyToBitmap(*n.BmpEff, destination);
        } else {
            // The last clip fades out to black.
            destination.SetPixelFormat(pf32bit);
            destination.SetSize(source.Width(), source.Height());
            destination.Image().fill(0xFF000000u);
        }
        TBitmap *mask = nullptr;
        if (const TBitmap32 *grey = cur->TransitionData().TransitionMask.get(); grey && !grey->Empty()) {
            CopyToBitmap(*grey, Stack.TickMask());
            mask = &Stack.TickMask();
        }
        // The result is written over source, which is what the page receives below. A null mask
        // means the transition has no mask picture.
        DrawTransitionStep(g, source, destination, source.Width(), source.Height(),
                           TransitionNumberOf(item.Transition.Index), mask);
        if (page) {
            const TRankedLock layers(Stack.TickLayerLock(), TLockRank::UpdateLayer);
            page->BeginUpdate();
            CopyFromBitmap(source, *page->Bitmap());
            if (item.Transition.Duration > 0 && !item.BlurInfo.UseBackgroundBlur)
                page->Bitmap()->ResetAlpha();
            page->EndUpdate(0);
        }
        return true;
    }
    // Outside a transition the clip gets its full envelope volume, with no share applied.
    if (auto ci = cur->Item()) {
        if (ci->Mute)
            curPlayer->SetMute(true);
        else
            curPlayer->SetAudioVolume(VolumeAt(*ci, p));
    }
    if (Stack.RestOnHeavyEffects() && cur->EffectsManager() && cur->EffectsManager()->IsActive().any())
        Stack.TickTimer().SetEnabled(false);
    if (page && page->Bitmap()) {
        // Effects are composed before the layer lock is taken, so the layers are not held up by
        // them.
        if (!Composed(*cur, r, "TimerViewTimer 4")) {
            Stack.RequestRepaint();
            return false;
        }
        const int32_t frameW = Stack.TickFrameWidth();
        const int32_t frameH = Stack.TickFrameHeight();
        // The layer lock is taken before the slot's lock; any other code that needs both must keep
        // this order to avoid a deadlock.
        const TRankedLock layers(Stack.TickLayerLock(), TLockRank::UpdateLayer);
        TSlotLock lock(r, QStringLiteral("TimerViewTimer 4"));
        TBitmap32 &background = *page->Bitmap();
        page->BeginUpdate();
        ShowOnBackground(background, *r.BmpEff, frameW, frameH);
        if (ProgramOptions.MarkPlayerBlackArea && (item.TypeItem == 1 || item.TypeItem == 2))
            MarkBlackBars(background, item, cur->EffectsManager() ? cur->EffectsManager()->AngleRotate() : 0,
                          frameW, frameH);
        page->EndUpdate(0);
    }
    return true;
}
