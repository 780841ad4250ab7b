#pragma once
// The postcard preview's layers at the preview time, and the worker that follows the time while the
// preview plays. The pass itself is the preview's (VisibleLayerPass); the wizard's window answers
// what it needs through TVisibleLayersHost.
#include "platform/vcl/Thread.h"
#include "src/preview/VisibleLayerPass.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TLayerTrack;
class TVyqLayerPicture;

namespace postcard
{

// Rebuilds Track's timeline picture of the video layer Layer from the frame at the video's cut
// start (decoded with the track's crop, effects and improvements unless Playing), 34 pixels high
// and turned as the file is. The layer shows what it showed before.
void UpdateVideoLayerThumbnail(TVyqLayerPicture &Layer, TLayerTrack &Track, bool Playing);

class TVisibleLayersHost
{
public:
    virtual ~TVisibleLayersHost() = default;
    // The rows, their switches, the view's active layer and the project's length. Main thread.
    // LayerLock is set by the caller.
    virtual TVisibleLayerPassInput LayerPassInput() = 0;
    // The preview engine plays or is marked to resume. Any thread.
    virtual bool PreviewPlaying() = 0;
    // The video layers' players show the frames at T (ms). Main thread, nothing playing.
    virtual void ShowVideoLayersAt(int64_t T) = 0;
    // Repaints the layer view unless the play button is down; called under the layer lock.
    virtual void InvalidateLayerView() = 0;
    // Pauses or resumes each video layer's player by whether the bar's position lies in its layer.
    // The worker's thread, while playing.
    virtual void UpdateVideoLayerPlayers() = 0;
};

class TVisibleLayers
{
public:
    // Made on the main thread.
    explicit TVisibleLayers(TVisibleLayersHost &Host);
    TVisibleLayers(const TVisibleLayers &) = delete;
    TVisibleLayers &operator=(const TVisibleLayers &) = delete;

    // Brings every layer to its state at T (ms) and gives the window around T in which nothing
    // changes. A call made while one runs returns at once, leaving the window as it was.
    void VyqUpdateVisibleLayer(int64_t T, int64_t &PrevTime, int64_t &NextTime);
    // The same with the window kept here (FVyqPrevTime, FVyqNextTime).
    void VyqUpdateVisibleLayer(int64_t T);
    // The position handlers' side: a time outside the window is handed to the worker.
    void RequestTime(int64_t T);
    // Forgets the window: the next request gets a pass.
    void ResetWindow();

    // Taken by the pass, the view's painting and the video layers' players.
    std::mutex CS_UpdateLayer;
    std::atomic<int64_t> FVyqPrevTime{-1};
    std::atomic<int64_t> FVyqNextTime{-1};
    std::atomic<int64_t> FVyqUpdateVisibleLayerTime{-1};
    std::atomic<int64_t> FVyqUpdateVisibleLayerTimeOld{-1};
    // Told of a new time to show.
    std::function<void()> OnRequest;

private:
    TVisibleLayersHost &FHost;
    std::thread::id FMainThread;
    std::atomic<bool> FVyqUpdateVisibleLayerLock{false};
};

// Runs the pass on the main thread (through Synchronize) whenever the requested time changes, and
// while the preview plays keeps the video layers' players in step. While nothing plays it sleeps
// until woken. Stop, then the destructor (or WaitFor) joins it.
class TVyqUpdateVisibleLayerTherad_ : public TThread
{
public:
    TVyqUpdateVisibleLayerTherad_(TVisibleLayers &Layers, TVisibleLayersHost &Host);
    ~TVyqUpdateVisibleLayerTherad_() override;

    void Pause_();
    void Resume_();
    void Stop();
    void Wake();
    // Passes run so far.
    int32_t Passes() const { return FPasses.load(); }

protected:
    void Execute() override;

private:
    void Sleep(std::chrono::milliseconds Bound);

    TVisibleLayers &FLayers;
    TVisibleLayersHost &FHost;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FPaused{false};
    std::atomic<int32_t> FPasses{0};
    std::mutex FWakeLock;
    std::condition_variable FWakeCond;
    bool FWoken = false;
};

} // namespace postcard
