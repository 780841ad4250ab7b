/*
 * Turns a moving preview time into passes on the main thread. The setters only store atomics in a
 * shared state; the thread polls them in Execute and posts a bare event to the receiver, whose
 * handler runs the pass and records the time shown. Stop ends the thread first and the receiver
 * after it.
 */
#include "src/templateeditor/VisibleLayerWorker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>

// Shared by the thread and the receiver of its requests.
struct TVisibleLayerWorker::TState {
    std::function<void(int64_t)> Pass;
    std::atomic<bool> Alive{true}; // read and cleared on the main thread only
    std::atomic<bool> Stop{false};
    std::atomic<bool> Paused{false};
    std::atomic<bool> Playing{false};
    std::atomic<bool> Pending{false};
    // Equal at the start, so nothing is requested until SetTime brings another value.
    std::atomic<int64_t> Time{-1};
    std::atomic<int64_t> Shown{-1};
};

// Runs the passes the worker asks for. The request is a bare event, so nothing of ours is made on
// the worker's side and handed over through the queue.
class TVisibleLayerWorker::TReceiver : public QObject
{
public:
    explicit TReceiver(std::shared_ptr<TState> State) : FState(std::move(State)) {}

    bool event(QEvent *Event) override
    {
        if (Event->type() != QEvent::User)
            return QObject::event(Event);
        // Cleared before the time is read, so the worker can queue the next request while this
        // pass still runs.
        FState->Pending = false;
        if (FState->Alive) {
            const int64_t t = FState->Time;
            FState->Pass(t);
            FState->Shown = t;
        }
        return true;
    }

private:
    const std::shared_ptr<TState> FState;
};

TVisibleLayerWorker::TVisibleLayerWorker(std::function<void(int64_t)> Pass)
    : FState(std::make_shared<TState>())
{
    FState->Pass = std::move(Pass);
    // The receiver handles events on the thread that creates it, so the worker must be constructed
    // on the main thread. It has to exist before the thread starts, since Execute posts to it.
    FReceiver = std::make_unique<TReceiver>(FState);
    FThread = std::thread([this] { Execute(); });
}

TVisibleLayerWorker::~TVisibleLayerWorker()
{
    Stop();
}

void TVisibleLayerWorker::SetPlaying(bool Value)
{
    FState->Playing = Value;
    FWake.notify_all();
}

void TVisibleLayerWorker::SetTime(int64_t T)
{
    FState->Time = T;
}

void TVisibleLayerWorker::Invalidate()
{
    // No time of 0 or more equals -1, so a time of 1200 already shown is requested again while
    // playing.
    FState->Shown = -1;
}

int64_t TVisibleLayerWorker::LastShown() const
{
    return FState->Shown;
}

void TVisibleLayerWorker::Pause_()
{
    FState->Paused = true;
}

void TVisibleLayerWorker::Resume_()
{
    FState->Paused = false;
    FWake.notify_all();
}

void TVisibleLayerWorker::Stop()
{
    FState->Alive = false;
    {
        // Set under the lock, so the thread cannot miss the wake-up between testing the flag and
        // falling asleep.
        std::lock_guard<std::mutex> guard(FLock);
        FState->Stop = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
    // Only after the join, as the thread posts to this object until it ends. A second Stop finds
    // nothing left to do.
    FReceiver.reset();
}

void TVisibleLayerWorker::Execute()
{
    using namespace std::chrono_literals;
    const std::shared_ptr<TState> state = FState;
    std::unique_lock<std::mutex> lock(FLock);
    while (!state->Stop) {
        const bool idle = !state->Playing || state->Paused;
        FWake.wait_for(lock, idle ? 50ms : 1ms, [&] { return state->Stop.load(); });
        // The exchange stands last, so Pending is raised only when a request is really due; if it
        // was already raised, the round is skipped.
        if (state->Stop || idle || state->Time == state->Shown || state->Pending.exchange(true))
            continue;
        if (QCoreApplication::instance() == nullptr) {
            // Taken back because no event will clear it; left raised, it would block every later
            // request.
            state->Pending = false;
            continue;
        }
        QCoreApplication::postEvent(FReceiver.get(), new QEvent(QEvent::User));
    }
}
