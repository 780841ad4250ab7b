#include "src/postcard/VisibleLayers.h"

#include "platform/rtl/Exceptions.h"

namespace postcard
{

TVisibleLayers::TVisibleLayers(TVisibleLayersHost &Host)
    : FHost(Host), FMainThread(std::this_thread::get_id())
{
}

void TVisibleLayers::VyqUpdateVisibleLayer(int64_t T, int64_t &PrevTime, int64_t &NextTime)
{
    bool idle = false;
    if (!FVyqUpdateVisibleLayerLock.compare_exchange_strong(idle, true))
        return;
    struct TRelease {
        std::atomic<bool> &Lock;
        ~TRelease() { Lock = false; }
    } release{FVyqUpdateVisibleLayerLock};

    const bool onMain = std::this_thread::get_id() == FMainThread;
    const bool playing = FHost.PreviewPlaying();
    if (!playing && onMain)
        FHost.ShowVideoLayersAt(T);
    TVisibleLayerPassInput in = FHost.LayerPassInput();
    in.LayerLock = &CS_UpdateLayer;
    VisibleLayerPass(in, T, PrevTime, NextTime);
    // While playing the compositor repaints.
    if (!FHost.PreviewPlaying()) {
        std::lock_guard lock(CS_UpdateLayer);
        FHost.InvalidateLayerView();
    }
}

void TVisibleLayers::VyqUpdateVisibleLayer(int64_t T)
{
    int64_t prev = FVyqPrevTime, next = FVyqNextTime;
    VyqUpdateVisibleLayer(T, prev, next);
    FVyqPrevTime = prev;
    FVyqNextTime = next;
}

void TVisibleLayers::RequestTime(int64_t T)
{
    if (T > FVyqPrevTime && T < FVyqNextTime)
        return;
    FVyqUpdateVisibleLayerTime = T;
    if (OnRequest)
        OnRequest();
}

void TVisibleLayers::ResetWindow()
{
    FVyqPrevTime = -1;
    FVyqNextTime = -1;
    FVyqUpdateVisibleLayerTimeOld = -1;
}

TVyqUpdateVisibleLayerTherad_::TVyqUpdateVisibleLayerTherad_(TVisibleLayers &Layers, TVisibleLayersHost &Host)
    : TThread(true), FLayers(Layers), FHost(Host)
{
    SetPriority(tpLower);
    FLayers.OnRequest = [this] { Wake(); };
}

TVyqUpdateVisibleLayerTherad_::~TVyqUpdateVisibleLayerTherad_()
{
    FLayers.OnRequest = nullptr;
    Stop();
    if (Started() && !Finished())
        WaitFor();
}

void TVyqUpdateVisibleLayerTherad_::Pause_()
{
    FPaused = true;
}

void TVyqUpdateVisibleLayerTherad_::Resume_()
{
    FPaused = false;
    Wake();
}

void TVyqUpdateVisibleLayerTherad_::Stop()
{
    FStop = true;
    Terminate();
    Wake();
}

void TVyqUpdateVisibleLayerTherad_::Wake()
{
    {
        std::lock_guard lock(FWakeLock);
        FWoken = true;
    }
    FWakeCond.notify_all();
}

void TVyqUpdateVisibleLayerTherad_::Sleep(std::chrono::milliseconds Bound)
{
    std::unique_lock lock(FWakeLock);
    FWakeCond.wait_for(lock, Bound, [this] { return FWoken || FStop.load(); });
    FWoken = false;
}

void TVyqUpdateVisibleLayerTherad_::Execute()
{
    using namespace std::chrono_literals;
    bool failing = false; // a pass that keeps failing is told once
    while (!FStop) {
        try {
            if (FPaused) {
                Sleep(250ms);
                continue;
            }
            const bool playing = FHost.PreviewPlaying();
            if (playing)
                FHost.UpdateVideoLayerPlayers();
            const int64_t wanted = FLayers.FVyqUpdateVisibleLayerTime;
            if (wanted != FLayers.FVyqUpdateVisibleLayerTimeOld) {
                // Marked first: a time asked for during the pass gets a pass of its own.
                FLayers.FVyqUpdateVisibleLayerTimeOld = wanted;
                Synchronize([this, wanted] { FLayers.VyqUpdateVisibleLayer(wanted); });
                ++FPasses;
                std::this_thread::sleep_for(1ms);
            } else {
                // While nothing plays only a new time brings work; the bound is a safety net.
                Sleep(playing ? 10ms : 250ms);
            }
            failing = false;
        } catch (...) {
            if (!failing)
                LogSwallowedException("TVyqUpdateVisibleLayerTherad_.Execute");
            failing = true;
            if (!FStop)
                Sleep(10ms);
        }
    }
}

} // namespace postcard
