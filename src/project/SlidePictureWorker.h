#pragma once
// The slide pictures a project load leaves for later. One background thread makes them (a lent one,
// else the worker's own), each from a private copy of its item (NewPictureCopy), with the same routines a
// slide uses when its item is added; the main thread hands them to the slides, from its event loop
// (TThread::Queue) or while it waits for them.
#include "src/project/ItemPreviews.h"
#include "src/project/SlidePictureThread.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TBitmap32;
class TFrame;
class TVideoItem;

// The pictures of one slide to make.
struct TSlidePictureJob {
    // Which item they are for: looked at on the main thread only, never by the worker.
    TVideoItem *Item = nullptr;
    int32_t ItemID = -1;
    // The worker's own copy of the item.
    std::unique_ptr<TVideoItem> Copy;
    // The pictures of the slide as it is added or inserted (MakeSlidePictures).
    TStoryBoardSizes Sizes;
    bool Letterbox = true;
    bool ClipAtCutBegin = true;
    // Then the refresh a clip's slide gets right after (UpdateItem), at RefreshSize.
    bool Refresh = false;
    TPoint RefreshSize{0, 0};
    // The refresh picture goes through the after-update handler first, on the main thread.
    bool RefreshToHandler = false;
    // The item's crop takes its source size once the pictures have set the item's size.
    bool CropSource = false;
};

// The file a slide's picture and sizes are made from; empty for kinds drawn from no file.
QString SlidePictureSource(const TVideoItem &Item);

// What the worker made for one job.
struct TSlidePictureResult {
    TSlidePictureJob Job;
    // A slide outside any list holding the picture (and Job.Copy the mini preview and sizes).
    std::unique_ptr<TFrame> Slide;
    // The refresh picture for the handler (RefreshToHandler), and a slide holding it as a slide
    // keeps it (brought down to Job.Sizes.Thumbnail).
    std::unique_ptr<TBitmap32> RefreshPicture;
    std::unique_ptr<TFrame> RefreshKept;
    // False when making the pictures failed.
    bool Made = false;
};

// Makes the jobs' pictures in order on one thread, Thread when it takes the work, else one of its
// own; Deliver runs on the main thread for each. Freeing the worker stops it after the picture in
// hand (joining its own thread); what it had not delivered is dropped.
class TSlidePictureWorker
{
public:
    using TDeliver = std::function<void(TSlidePictureResult &Result)>;

    TSlidePictureWorker(std::vector<TSlidePictureJob> Jobs, TDeliver Deliver,
                        TSlidePictureThread *Thread = nullptr);
    ~TSlidePictureWorker();
    TSlidePictureWorker(const TSlidePictureWorker &) = delete;
    TSlidePictureWorker &operator=(const TSlidePictureWorker &) = delete;

    // Main thread: delivers what is ready; true once every job was delivered.
    bool DeliverReady();
    // Main thread: delivers as pictures come, for up to TimeoutMs, serving the main thread's calls
    // meanwhile when on a lent thread; true once every job was delivered.
    bool Wait(int32_t TimeoutMs);
    // Main thread: every job was delivered.
    bool Delivered() const;

private:
    struct TShared;
    // GoOn: the lent thread's, null on the worker's own.
    static void Run(const std::shared_ptr<TShared> &S, std::vector<TSlidePictureJob> &Jobs,
                    const TPictureWorkGoOn *GoOn);

    std::shared_ptr<TShared> FShared;
    TDeliver FDeliver;
    std::thread FThread;
};
