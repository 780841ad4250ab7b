#include "src/project/SlidePictureWorker.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/AppLog.h"
#include "src/project/ItemEditing.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace
{

// Pictures made and not delivered yet: the worker waits beyond this, so that a main thread busy
// elsewhere does not pile up full-size refresh pictures.
constexpr size_t MaxReady = 4;
// How often a wait on a lent thread serves the main thread's calls.
constexpr std::chrono::milliseconds ServeInterval{10};

void LogFailure(const QString &Routine, const std::exception *E)
{
    if (!AppLog)
        return;
    QString Text = Routine;
    if (const auto *Own = dynamic_cast<const Exception *>(E))
        Text += QStringLiteral(": ") + Own->Message();
    else if (E)
        Text += QStringLiteral(": ") + QString::fromLocal8Bit(E->what());
    AppLog->LogE(Text);
}

// The same steps as a slide added or inserted directly: its pictures, then for a clip the refresh.
void MakePictures(TSlidePictureResult &R)
{
    TSlidePictureJob &Job = R.Job;
    R.Slide = std::make_unique<TFrame>(nullptr);
    MakeSlidePictures(*R.Slide, *Job.Copy, nullptr, Job.Letterbox, Job.ClipAtCutBegin, Job.Sizes);
    if (Job.Refresh) {
        std::unique_ptr<TBitmap32> Picture = UpdatedItemPicture(*Job.Copy, nullptr, Job.RefreshSize);
        if (Job.RefreshToHandler) {
            // The slide keeps the picture after the handler saw it: brought down here, not on the
            // main thread.
            if (Picture && !Picture->Empty()) {
                R.RefreshKept = std::make_unique<TFrame>(nullptr);
                KeepSlidePicture(*R.RefreshKept, *Picture, Job.Sizes.Thumbnail);
            }
            R.RefreshPicture = std::move(Picture);
        } else if (Picture)
            KeepSlidePicture(*R.Slide, *Picture, Job.Sizes.Thumbnail);
    }
    R.Made = true;
}

} // namespace

struct TSlidePictureWorker::TShared {
    std::mutex Lock;
    // The worker made a result or ended; the main thread took results or asked it to stop.
    std::condition_variable Changed;
    std::deque<TSlidePictureResult> Ready;
    bool Stop = false;
    bool Finished = false;
    // A picture is being made.
    bool Making = false;
    // A call to deliver is queued for the main loop and has not run yet.
    bool DeliveryQueued = false;
    // Main thread only.
    TSlidePictureWorker *Owner = nullptr;
    size_t Total = 0;
    size_t Delivered = 0;
};

TSlidePictureWorker::TSlidePictureWorker(std::vector<TSlidePictureJob> Jobs, TDeliver Deliver,
                                         TSlidePictureThread *Thread)
    : FShared(std::make_shared<TShared>()), FDeliver(std::move(Deliver))
{
    FShared->Owner = this;
    FShared->Total = Jobs.size();
    // Shared, as work handed to a thread is copyable; the jobs go with the last holder.
    auto Shared = std::make_shared<std::vector<TSlidePictureJob>>(std::move(Jobs));
    const std::shared_ptr<TShared> S = FShared;
    if (Thread &&
        Thread->PostPictureWork([S, Shared](const TPictureWorkGoOn &GoOn) { Run(S, *Shared, &GoOn); }))
        return;
    FThread = std::thread([S, Shared] { Run(S, *Shared, nullptr); });
}

TSlidePictureWorker::~TSlidePictureWorker()
{
    const std::shared_ptr<TShared> S = FShared;
    S->Owner = nullptr;
    {
        std::lock_guard<std::mutex> L(S->Lock);
        S->Stop = true;
    }
    S->Changed.notify_all();
    if (FThread.joinable()) {
        FThread.join();
        return;
    }
    // On a lent thread: the picture in hand is finished before the document goes on; work that has
    // not started yet ends as soon as it runs. The main thread's calls are served meanwhile, as the
    // picture may need them.
    for (;;) {
        {
            std::unique_lock<std::mutex> L(S->Lock);
            if (!S->Making)
                return;
        }
        try {
            CheckSynchronize(10);
        } catch (const std::exception &E) {
            LogFailure(QStringLiteral("TSlidePictureWorker.Destroy"), &E);
            std::unique_lock<std::mutex> L(S->Lock);
            S->Changed.wait_for(L, std::chrono::milliseconds(10), [&] { return !S->Making; });
        }
    }
}

void TSlidePictureWorker::Run(const std::shared_ptr<TShared> &S, std::vector<TSlidePictureJob> &Jobs,
                              const TPictureWorkGoOn *GoOn)
{
    try {
        for (TSlidePictureJob &Job : Jobs) {
            if (GoOn && !(*GoOn)())
                break;
            {
                std::unique_lock<std::mutex> L(S->Lock);
                S->Changed.wait(L, [&] { return S->Stop || S->Ready.size() < MaxReady; });
                if (S->Stop)
                    break;
                S->Making = true;
            }
            TSlidePictureResult R;
            R.Job = std::move(Job);
            try {
                MakePictures(R);

            } catch (const std::exception &E) {
                LogFailure(QStringLiteral("TSlidePictureWorker.Run"), &E);
            } catch (...) {
                LogFailure(QStringLiteral("TSlidePictureWorker.Run"), nullptr);
            }
            bool QueueDelivery = false;
            {
                std::lock_guard<std::mutex> L(S->Lock);
                S->Making = false;
                if (S->Stop) {
                    S->Changed.notify_all();
                    break;
                }
                S->Ready.push_back(std::move(R));
                QueueDelivery = !S->DeliveryQueued;
                S->DeliveryQueued = true;
            }
            S->Changed.notify_all();
            if (QueueDelivery) {
                try {
                    TThread::Queue(nullptr, [S] {
                        {
                            std::lock_guard<std::mutex> L(S->Lock);
                            S->DeliveryQueued = false;
                        }
                        if (S->Owner)
                            S->Owner->DeliverReady();
                    });
                } catch (const std::exception &E) {
                    // No main loop serves the queue any more (the flag stays set: no more tries);
                    // waiting for the pictures still delivers them.
                    LogFailure(QStringLiteral("TSlidePictureWorker.Run"), &E);
                }
            }
        }
    } catch (const std::exception &E) {
        LogFailure(QStringLiteral("TSlidePictureWorker.Run"), &E);
    } catch (...) {
        LogFailure(QStringLiteral("TSlidePictureWorker.Run"), nullptr);
    }
    {
        std::lock_guard<std::mutex> L(S->Lock);
        S->Finished = true;
    }
    S->Changed.notify_all();
}

bool TSlidePictureWorker::DeliverReady()
{
    const std::shared_ptr<TShared> S = FShared;
    for (;;) {
        TSlidePictureResult R;
        {
            std::lock_guard<std::mutex> L(S->Lock);
            if (S->Ready.empty())
                break;
            R = std::move(S->Ready.front());
            S->Ready.pop_front();
        }
        S->Changed.notify_all();
        ++S->Delivered;
        try {
            FDeliver(R);
        } catch (const std::exception &E) {
            LogFailure(QStringLiteral("TSlidePictureWorker.DeliverReady"), &E);
        } catch (...) {
            LogFailure(QStringLiteral("TSlidePictureWorker.DeliverReady"), nullptr);
        }
        // A handler may have freed the worker (a new load): nothing of it may be touched then.
        if (S->Owner != this)
            return true;
    }
    return S->Delivered == S->Total;
}

bool TSlidePictureWorker::Delivered() const
{
    return FShared->Delivered == FShared->Total;
}

bool TSlidePictureWorker::Wait(int32_t TimeoutMs)
{
    const std::shared_ptr<TShared> S = FShared;
    const auto Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(TimeoutMs, 0));
    // On a lent thread the pictures wait behind the thread's own passes, which call the main thread:
    // those calls are served meanwhile, else both would wait out the time-out.
    const bool Lent = !FThread.joinable();
    for (;;) {
        if (DeliverReady() || S->Owner != this)
            return true;
        bool TimedOut = false;
        {
            std::unique_lock<std::mutex> L(S->Lock);
            if (S->Ready.empty() && S->Finished)
                return false; // stopped before the end
            const auto Until =
                Lent ? std::min(Deadline, std::chrono::steady_clock::now() + ServeInterval) : Deadline;
            TimedOut = !S->Changed.wait_until(L, Until, [&] { return !S->Ready.empty() || S->Finished; }) &&
                       Until >= Deadline;
        }
        if (TimedOut)
            return DeliverReady();
        if (Lent) {
            try {
                CheckSynchronize(0);
            } catch (const std::exception &E) {
                LogFailure(QStringLiteral("TSlidePictureWorker.Wait"), &E);
            }
            // A call served may have freed the worker (a new load).
            if (S->Owner != this)
                return true;
        }
    }
}

QString SlidePictureSource(const TVideoItem &Item)
{
    if (const auto *File = dynamic_cast<const TVideoItemFile *>(&Item))
        return File->VideoFile;
    if (const auto *Photo = dynamic_cast<const TVideoItemPhoto *>(&Item))
        return Photo->PhotoFile;
    return {};
}
