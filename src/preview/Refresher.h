#pragma once
// The background refresher of slide pictures. After an edit the main window queues a slide's index;
// one thread takes the indices in turn, copies the slide's item settings on the main thread,
// renders the picture and icons from the copy, and hands them to the slide that holds the item then.
// The main window pauses the refresher around edits of the slide list and waits until it is idle.
#include "src/preview/ItemPreviewRender.h"
#include "src/project/SlidePictureThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TBitmap32;
class TRefresherHost;
class TSynchrPreviewThread;
class TTimeLineModel;

// The slide indices waiting for a refresh, first in first out. Every call holds the lock for its
// whole run and never longer.
class TPreviewQueue
{
public:
    // Appends the index unless it is queued already.
    void Add(int32_t Index);
    // Appends the index, also when it is queued already.
    void Append(int32_t Index);
    // Removes the first entry; nothing when empty.
    void PopHead();
    void Clear();
    // Position of the first entry equal to Index; -1 when absent.
    int32_t IndexOf(int32_t Index) const;
    // The first entry, or -1 when empty.
    int32_t Head() const;
    // Removes and returns the first entry; -1 when empty.
    int32_t TakeHead();
    std::vector<int32_t> Items() const;
    // Called after every Add and Append, outside the lock: the refresher sleeps until then. Set and
    // cleared on the thread that queues.
    void SetOnQueued(std::function<void()> Value) { FOnQueued = std::move(Value); }

private:
    void Queued() const;

    mutable std::mutex FLock;
    std::vector<int32_t> FItems;
    std::function<void()> FOnQueued;
};

// What one slide gets: its picture and icons, for the item FID.
struct TRefreshedSlide {
    int32_t ItemIndex = -1;
    int32_t FID = -1;
    TItemPreviewIcons Icons;
    std::unique_ptr<TBitmap32> Paint;
};

// The index of the first slide whose item has the identity FID; -1 when none.
int32_t FrameIndexOfItemID(const TTimeLineModel &TimeLine, int32_t FID);
// Main thread: gives the slide its icons and picture (brought down to the thumbnail size) under the
// canvas lock. A slide that no longer holds the item has the item's current slide take them and
// the old index is queued again; nothing is stored when the item is gone.
void StoreItemPreview(TRefresherHost &Host, TPreviewQueue &Queue, TRefreshedSlide &Slide);

// The queue and the refresher thread; made and used on the main thread. Its thread also makes the
// slide pictures a project load leaves for later, between its passes.
class TItemPreviewRefresher : public TSlidePictureThread
{
public:
    explicit TItemPreviewRefresher(TRefresherHost &Host);
    // Stops the thread and joins it.
    ~TItemPreviewRefresher() override;
    TItemPreviewRefresher(const TItemPreviewRefresher &) = delete;
    TItemPreviewRefresher &operator=(const TItemPreviewRefresher &) = delete;

    TPreviewQueue &Queue() { return FQueue; }

    // Starts the thread, once.
    void Start();
    bool Started() const { return FThread != nullptr; }
    // The pause holds the thread at its next pause point; nothing without a thread.
    void Pause();
    void Resume();
    // The work runs on the thread between passes and holds while it is paused.
    bool PostPictureWork(TPictureWork Work) override;
    // A pass over the queue is running; false without a thread.
    bool IsProcessing() const;
    // The picture in work is not stored.
    void ResetItemIndex();
    // Serves the thread's main-thread calls until no pass is running, for at most TimeoutMs; true
    // when none is.
    bool WaitWhileProcessing(int32_t TimeoutMs);
    // Stops the thread, wakes it and joins it, serving its main-thread calls meanwhile.
    void Shutdown();

private:
    TRefresherHost &FHost;
    TPreviewQueue FQueue;
    std::unique_ptr<TSynchrPreviewThread> FThread;
};
