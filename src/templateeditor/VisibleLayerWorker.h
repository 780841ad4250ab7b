#pragma once
// Follows the preview while it plays: whenever the time to show moves, the worker asks the main
// thread to bring the layers there. The pass itself always runs on the main thread, which paints
// and edits the same layers; at most one such call is pending at a time.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TVisibleLayerWorker
{
public:
    // Pass runs on the main thread with the time to show (ms).
    explicit TVisibleLayerWorker(std::function<void(int64_t)> Pass);
    ~TVisibleLayerWorker();
    TVisibleLayerWorker(const TVisibleLayerWorker &) = delete;
    TVisibleLayerWorker &operator=(const TVisibleLayerWorker &) = delete;

    void SetPlaying(bool Value);
    void SetTime(int64_t T);
    // The next round shows the time again even when it was shown.
    void Invalidate();
    int64_t LastShown() const;
    // A paused worker waits without asking for passes.
    void Pause_();
    void Resume_();
    // Stops and joins the thread; no pass runs after it returns.
    void Stop();

private:
    struct TState;
    class TReceiver;
    void Execute();

    std::shared_ptr<TState> FState;
    // Lives on the main thread; goes after the thread, taking any request still queued with it.
    std::unique_ptr<TReceiver> FReceiver;
    std::mutex FLock;
    std::condition_variable FWake;
    std::thread FThread;
};
