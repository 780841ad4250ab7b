/*
 * Redraws timeline thumbnails on a background thread fed by a queue of item indexes. Queuing an
 * index wakes the thread; a pass takes the head, copies the item's settings on the main thread,
 * renders from the copy and goes back to the main thread to store the result. Items can move or
 * vanish meanwhile, so a rendered slide carries its item's ID and is matched again before storing.
 * The same thread runs posted picture work between passes. Passes block in Synchronize, so a main
 * thread that waits for them must keep serving those calls, as WaitWhileProcessing does.
 */
#include "src/preview/Refresher.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/ProgramConsts.h"
#include "src/preview/RefresherHost.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>

namespace
{

// Every pass waits this long first, which keeps the refresher light beside playback.
constexpr std::chrono::milliseconds PassInterval{100};
// With nothing queued the thread sleeps until something is; it looks at the program's closing flag,
// which wakes nobody, this often.
constexpr std::chrono::milliseconds IdleCheck{1000};

void LogInfo(const char *Text)
{
    if (AppLog)
        AppLog->LogI(QString::fromLatin1(Text));
}

} // namespace

// --- TPreviewQueue ----------------------------------------------------------------------------

void TPreviewQueue::Queued() const
{
    // Called with FLock released. The callback takes the thread's FMutex, and the sleeping thread
    // calls Head, which takes FLock, while holding FMutex; calling back under FLock would let the
    // two block each other.
    if (FOnQueued)
        FOnQueued();
}

// An index already waiting is left in its place and wakes nobody.
void TPreviewQueue::Add(int32_t Index)
{
    {
        std::lock_guard Lock(FLock);
        if (std::find(FItems.begin(), FItems.end(), Index) != FItems.end())
            return;
        FItems.push_back(Index);
    }
    Queued();
}

// Lets an index wait twice. ProcessItem then throws away the picture of the earlier entry, because
// the later one renders it again.
void TPreviewQueue::Append(int32_t Index)
{
    {
        std::lock_guard Lock(FLock);
        FItems.push_back(Index);
    }
    Queued();
}

void TPreviewQueue::PopHead()
{
    std::lock_guard Lock(FLock);
    if (!FItems.empty())
        FItems.erase(FItems.begin());
}

void TPreviewQueue::Clear()
{
    std::lock_guard Lock(FLock);
    FItems.clear();
}

int32_t TPreviewQueue::IndexOf(int32_t Index) const
{
    std::lock_guard Lock(FLock);
    const auto It = std::find(FItems.begin(), FItems.end(), Index);
    return It == FItems.end() ? -1 : int32_t(It - FItems.begin());
}

// -1 stands for an empty queue, so queued indexes are expected to be 0 or more.
int32_t TPreviewQueue::Head() const
{
    std::lock_guard Lock(FLock);
    return FItems.empty() ? -1 : FItems.front();
}

int32_t TPreviewQueue::TakeHead()
{
    // Reading and removing under one lock keeps a Clear or another taker from coming between,
    // which Head followed by PopHead would allow.
    std::lock_guard Lock(FLock);
    if (FItems.empty())
        return -1;
    const int32_t Index = FItems.front();
    FItems.erase(FItems.begin());
    return Index;
}

std::vector<int32_t> TPreviewQueue::Items() const
{
    // A copy, so the caller can walk it while the queue changes.
    std::lock_guard Lock(FLock);
    return FItems;
}

// --- storing ----------------------------------------------------------------------------------

int32_t FrameIndexOfItemID(const TTimeLineModel &TimeLine, int32_t FID)
{
    const TFrameList *List = TimeLine.FrameList();
    for (int32_t i = 0; i < List->Count(); ++i) {
        const TFrame *F = List->GetFrame(i);
        if (F && F->DataPointer() && F->DataPointer()->ID() == FID)
            return i;
    }
    return -1;
}

void StoreItemPreview(TRefresherHost &Host, TPreviewQueue &Queue, TRefreshedSlide &Slide)
{
    TFrame *Frame = nullptr;
    try {
        TTimeLineModel *TimeLine = Host.TimeLine();
        if (!TimeLine || Slide.ItemIndex < 0 || Slide.ItemIndex >= TimeLine->FrameList()->Count())
            return;
        Frame = TimeLine->FrameList()->GetFrame(Slide.ItemIndex);
        if (!Frame->DataPointer() || Frame->DataPointer()->ID() != Slide.FID) {
            // If item 7 was rendered at index 3 and a slide was then inserted there, item 7 is
            // found at 4: its picture goes to frame 4 and index 3 is queued. A deleted item's
            // picture is dropped.
            const int32_t Found = FrameIndexOfItemID(*TimeLine, Slide.FID);
            if (Found < 0)
                return;
            // Another item stands at the old place now: it needs its own picture.
            Queue.Add(Slide.ItemIndex);
            Slide.ItemIndex = Found;
            Frame = TimeLine->FrameList()->GetFrame(Found);
        }
    } catch (...) {
        LogSwallowedException("StoreItemPreview");
        return;
    }
    // Locked only once the frame is known, so the returns above need no unlock. The block below
    // swallows every exception, which is what guarantees the unlock after it.
    Host.LockCanvas();
    try {
        const TItemPreviewIcons &I = Slide.Icons;
        Frame->SetEffectIconVisible(I.Effect);
        Frame->SetRotateIconVisible(I.Rotate);
        Frame->SetSoundIconVisible(I.Sound);
        Frame->SetImproveIconVisible(I.Improve);
        Frame->SetCutIconVisible(I.Cut);
        Frame->SetSpeedIconVisible(I.Speed);
        Frame->SetCropIconVisible(I.Crop);
        Frame->SetTextIconVisible(I.Text);
        Frame->SetMuteIconVisible(I.Mute);
        Frame->SetPanZoomIconVisible(I.PanZoom);
        // Without a picture the icons are still updated and the frame keeps the thumbnail it has.
        if (Slide.Paint) {
            const TPoint Thumb = Host.ThumbnailSize();
            ResizeBitmap32(Slide.Paint.get(), Thumb.X, Thumb.Y, true);
            Frame->SetBitmap32(Slide.Paint.get());
        }
    } catch (...) {
        LogSwallowedException("StoreItemPreview");
    }
    Host.UnlockCanvas();
    Host.Repaint();
}

// --- TSynchrPreviewThread ---------------------------------------------------------------------

class TSynchrPreviewThread : public TThread
{
public:
    // Created suspended, so Execute cannot run before the members are built; Start lets it go. The
    // host and the queue are held by reference and must outlive the thread.
    TSynchrPreviewThread(TRefresherHost &Host, TPreviewQueue &Queue)
        : TThread(true), FHost(Host), FQueue(Queue),
          FRenderer([this](const std::function<void()> &Call) { Synchronize(Call); },
                    [this](int32_t FID, TBitmap32 &Picture) { DrawItemPicture(FID, Picture); })
    {
    }

    void Stop()
    {
        {
            // Changed under the mutex so that the notice cannot fall between a waiting thread's
            // test of the flag and its sleep.
            std::lock_guard Lock(FMutex);
            FAbort = true;
        }
        FWake.notify_all();
    }
    // Takes effect when the thread next reaches WaitWhilePaused; a render under way is finished
    // first.
    void SetPaused(bool Value)
    {
        {
            std::lock_guard Lock(FMutex);
            FPaused = Value;
        }
        FWake.notify_all();
    }
    bool Processing() const
    {
        std::lock_guard Lock(FMutex);
        return FProcessing;
    }
    // Disowns the slide in hand: ProcessItem reads the index again after rendering and drops the
    // picture when it is -1.
    void ResetItemIndex() { FItemIndex = -1; }
    // Something was queued: a sleeping thread goes on.
    void Wake()
    {
        {
            // The empty lock is needed: the queue is not guarded by FMutex, so without it the
            // notice could come after the thread saw an empty queue but before it slept, and the
            // index would wait for the idle check.
            std::lock_guard Lock(FMutex);
        }
        FWake.notify_all();
    }
    // False means the work was not taken and will not run. Work that was taken is run even when
    // the thread ends, then with a GoOn that answers false.
    bool Post(TPictureWork Work)
    {
        {
            std::lock_guard Lock(FMutex);
            if (FAbort || Finished())
                return false;
            FPosted.push_back(std::move(Work));
        }
        FWake.notify_all();
        return true;
    }

protected:
    void Execute() override;

private:
    bool Ending() const { return FAbort || Terminated() || AppClosing; }
    void SetProcessing(bool Value)
    {
        std::lock_guard Lock(FMutex);
        FProcessing = Value;
    }
    // False when the thread is to end. Terminate does not reach the condition, so the waits look
    // at it every pass interval.
    bool Wait(std::chrono::milliseconds Time)
    {
        std::unique_lock Lock(FMutex);
        // Posted work ends the wait early; running out of time also returns true.
        FWake.wait_for(Lock, Time, [this] { return Ending() || !FPosted.empty(); });
        return !Ending();
    }
    // Sleeps while there is nothing to do: no index queued, no work posted.
    void WaitForWork()
    {
        std::unique_lock Lock(FMutex);
        FWake.wait_for(Lock, IdleCheck,
                       [this] { return Ending() || !FPosted.empty() || FQueue.Head() >= 0; });
    }
    // Runs the work posted so far, in order; GoOn holds it while paused. At the end every piece
    // still waiting runs with a GoOn that answers false, so that it finishes.
    void RunPosted(bool Closing)
    {
        const TPictureWorkGoOn GoOn = [this, Closing] { return !Closing && WaitWhilePaused(false); };
        for (;;) {
            TPictureWork Work;
            {
                // The piece leaves the list before it runs and the lock is not held meanwhile, so
                // the work can post more and Pause or Stop get through.
                std::lock_guard Lock(FMutex);
                if (FPosted.empty())
                    return;
                Work = std::move(FPosted.front());
                FPosted.pop_front();
            }
            // A failing piece is logged and the next one still runs.
            try {
                Work(GoOn);
            } catch (...) {
                LogSwallowedException("TSynchrPreviewThread.RunPosted");
            }
        }
    }
    // Holds while paused. ReleasePass: the pass in hand is not counted as running meanwhile, so a
    // main window waiting for the refresher to be idle goes on with its edit.
    bool WaitWhilePaused(bool ReleasePass)
    {
        std::unique_lock Lock(FMutex);
        if (!FPaused)
            return !Ending();
        // The earlier state is put back under the same lock that sees the pause end, so the pass
        // counts as running again before it touches anything. Ending breaks the hold too, so a
        // paused thread can still be shut down.
        const bool Was = FProcessing;
        if (ReleasePass)
            FProcessing = false;
        while (FPaused && !Ending())
            FWake.wait_for(Lock, PassInterval);
        if (ReleasePass)
            FProcessing = Was;
        return !Ending();
    }
    void Pass();
    void ProcessItem();
    void DrawItemPicture(int32_t FID, TBitmap32 &Picture);

    TRefresherHost &FHost;
    TPreviewQueue &FQueue;
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    bool FAbort = false;
    bool FPaused = false;
    bool FProcessing = false;
    // Slide-picture work of the document, run between passes.
    std::deque<TPictureWork> FPosted;
    std::atomic<int32_t> FItemIndex{-1};
    TItemPreviewRenderer FRenderer;
};

// Each round runs the posted work and then at most one queued index, so with nothing posted ten
// slides take at least a second besides their rendering.
void TSynchrPreviewThread::Execute()
{
    while (!Ending()) {
        if (!WaitWhilePaused(false) || !Wait(PassInterval))
            break;
        RunPosted(false);
        try {
            Pass();
        } catch (...) {
            LogSwallowedException("TSynchrPreviewThread.Execute Except");
        }
        // Stands outside the try so that it also follows an exception and the early returns of
        // Pass; otherwise the refresher would look busy while asleep.
        SetProcessing(false);
        WaitForWork();
    }
    {
        // Nothing is taken from now on.
        std::lock_guard Lock(FMutex);
        // Post tests this flag under the same mutex: a piece is either in the list before this and
        // run below, or refused.
        FAbort = true;
    }
    RunPosted(true);
}

void TSynchrPreviewThread::Pass()
{
    // An empty queue leaves the main thread alone.
    if (FQueue.Head() < 0)
        return;
    // Stays -1 while there is no timeline, which keeps the queue for a later pass; an empty
    // timeline clears it, as no index can be valid.
    int32_t Count = -1;
    Synchronize([&] {
        TTimeLineModel *TimeLine = FHost.TimeLine();
        if (!TimeLine)
            return;
        Count = TimeLine->FrameList()->Count();
        if (Count == 0)
            FQueue.Clear();
    });
    if (Count <= 0)
        return;
    // Set before the head is taken, so there is no moment when a slide has left the queue and the
    // refresher still looks idle.
    SetProcessing(true);
    FItemIndex = AppClosing ? -1 : FQueue.TakeHead();
    // A pause holds the slide in hand, already out of the queue; if the thread ends during it, the
    // slide is dropped.
    if (!WaitWhilePaused(true))
        return;
    if (FItemIndex >= 0 && !Ending())
        ProcessItem();
}

void TSynchrPreviewThread::ProcessItem()
{
    LogInfo("TSynchrPreviewThread.Execute while bgn");
    try {
        // Stays empty when the index no longer leads to an item; nothing is rendered then.
        std::optional<TItemPreviewSettings> Settings;
        // The item is read on the main thread only: its dialogs may change it at any time.
        Synchronize([&] {
            TTimeLineModel *TimeLine = FHost.TimeLine();
            const int32_t Index = FItemIndex;
            if (!TimeLine || Index < 0 || Index >= TimeLine->FrameList()->Count())
                return;
            const TFrame *Frame = TimeLine->FrameList()->GetFrame(Index);
            if (!Frame || !Frame->DataPointer())
                return;
            Settings = CopyItemPreviewSettings(*Frame->DataPointer());
            Settings->ProjectRatio = FHost.ProjectRatio();
            Settings->VideoFrameSize = FHost.VideoFrameSize();
            Settings->StoryBoardRatio = FHost.StoryBoardRatio();
            Settings->LayerViewFormatSize = FHost.LayerViewFormatSize();
        });
        if (Settings) {
            TRefreshedSlide Slide;
            Slide.FID = Settings->FID;
            // Works from the copied settings, so the main thread is free to change the item during
            // the render.
            Slide.Paint = FRenderer.Render(*Settings, Slide.Icons);
            // A slide queued again meanwhile is rendered anew by that entry.
            const int32_t Index = FItemIndex;
            if (Index >= 0 && FQueue.IndexOf(Index) == -1)
                Synchronize([&] {
                    // Read again on the main thread, since a reset may have come after the test
                    // above.
                    Slide.ItemIndex = FItemIndex;
                    if (Slide.ItemIndex >= 0)
                        StoreItemPreview(FHost, FQueue, Slide);
                });
        }
    } catch (...) {
        LogSwallowedException("TSynchrPreviewThread.Execute");
    }
    LogInfo("TSynchrPreviewThread.Execute while end");
}

void TSynchrPreviewThread::DrawItemPicture(int32_t FID, TBitmap32 &Picture)
{
    TTimeLineModel *TimeLine = FHost.TimeLine();
    const int32_t Index = TimeLine ? FrameIndexOfItemID(*TimeLine, FID) : -1;
    // The search returns only frames that have an item, so the pointer needs no test. For an item
    // that is gone the picture is left untouched.
    if (Index >= 0)
        TimeLine->FrameList()->GetFrame(Index)->DataPointer()->GetPreview(&Picture, QString());
}

// --- TItemPreviewRefresher --------------------------------------------------------------------

TItemPreviewRefresher::TItemPreviewRefresher(TRefresherHost &Host) : FHost(Host) {}

TItemPreviewRefresher::~TItemPreviewRefresher()
{
    Shutdown();
}

void TItemPreviewRefresher::Start()
{
    // A second call does nothing, but after Shutdown a new thread is made.
    if (FThread)
        return;
    FThread = std::make_unique<TSynchrPreviewThread>(FHost, FQueue);
    // The callback keeps a bare pointer to the thread, so Shutdown has to remove it before the
    // thread is freed. Indexes queued earlier are not lost: the first round looks at the queue
    // before it sleeps.
    FQueue.SetOnQueued([Thread = FThread.get()] { Thread->Wake(); });
    FThread->SetPriority(tpLower);
    FThread->Start();
}

void TItemPreviewRefresher::Pause()
{
    if (FThread)
        FThread->SetPaused(true);
}

void TItemPreviewRefresher::Resume()
{
    if (FThread)
        FThread->SetPaused(false);
}

bool TItemPreviewRefresher::PostPictureWork(TPictureWork Work)
{
    return FThread && FThread->Post(std::move(Work));
}

bool TItemPreviewRefresher::IsProcessing() const
{
    // Covers passes over queued slides only; posted work does not count as processing.
    return FThread && FThread->Processing();
}

void TItemPreviewRefresher::ResetItemIndex()
{
    if (FThread)
        FThread->ResetItemIndex();
}

bool TItemPreviewRefresher::WaitWhileProcessing(int32_t TimeoutMs)
{
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    // The thread may be blocked in Synchronize, and CheckSynchronize runs such calls; merely
    // sleeping here would hold the pass until the time is up. Call Pause first, or the next queued
    // slide may start right after this returns true.
    while (IsProcessing() && std::chrono::steady_clock::now() < Deadline)
        CheckSynchronize(10);
    return !IsProcessing();
}

void TItemPreviewRefresher::Shutdown()
{
    if (!FThread)
        return;
    FQueue.SetOnQueued(nullptr);
    FThread->Stop();
    try {
        // Returns once Execute has finished, including the work still posted, which sees GoOn
        // answer false. An exception here is logged so that the thread is still released.
        FThread->WaitFor();
    } catch (...) {
        LogSwallowedException("TItemPreviewRefresher.Shutdown");
    }
    FThread.reset();
}
