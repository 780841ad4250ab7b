// The overlay layers of the preview at the current time: the pass (src/preview) for the window,
// the thread that follows the requested time, and the bracket that keeps the
// preview's timers still while the project is edited.
#include "src/mainwindow/media/VisibleLayerPass.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/compose/LayerState.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewParts.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <chrono>
#include <thread>

namespace
{

bool IsVideo(TVyqLayer *V)
{
    auto *picture = dynamic_cast<TVyqLayerPicture *>(V);
    return picture && picture->Image() && picture->Image()->IsVideo();
}

} // namespace

// ---- the main window's side

TVyqUpdateVisibleLayerTherad::TVyqUpdateVisibleLayerTherad(TPreviewPart &Preview)
    : TThread(true), FPreview(Preview)
{
    SetPriority(tpLower);
}

void TVyqUpdateVisibleLayerTherad::Wake()
{
    {
        std::lock_guard lock(FWakeLock);
        FWoken = true;
    }
    FWakeCond.notify_all();
}

void TVyqUpdateVisibleLayerTherad::Sleep(bool Playing)
{
    using namespace std::chrono_literals;
    // While nothing plays only a new time (Wake) brings work; the bound is a safety net for a time
    // set without one.
    std::unique_lock lock(FWakeLock);
    FWakeCond.wait_for(lock, Playing ? 10ms : 250ms, [this] { return FWoken || FStop.load(); });
    FWoken = false;
}

void TVyqUpdateVisibleLayerTherad::Execute()
{
    using namespace std::chrono_literals;
    bool failing = false; // a cycle that keeps failing is told once, not every millisecond
    while (!FStop) {
        try {
            // A load in progress has no layers to pass yet; its end asks for the pass.
            if (FPaused || FPreview.FLoadingHeld) {
                Sleep(false);
                continue;
            }
            const bool playing = FPreview.FFPlayers && FPreview.FFPlayers->Playing();
            // The main thread holds the layer documents (an edit): the pass asked for meanwhile is
            // made there, between its events, and the release wakes the thread for what is left.
            std::unique_lock documents(FPreview.FLayerPassLock, std::defer_lock);
            if (FPreview.FLayerPassesHeld || !documents.try_lock()) {
                if (FPreview.FVyqUpdateVisibleLayerTime != FPreview.FVyqUpdateVisibleLayerTimeOld &&
                    !FPreview.FPreviewParts->PassHandedOver.exchange(true))
                    HandToMainThread(FPreview.FPlayerAlive, [&Preview = FPreview] {
                        Preview.FPreviewParts->PassHandedOver = false;
                        Preview.TimerVyqUpdateVisibleLayerTimer(nullptr);
                    });
                Sleep(playing);
                continue;
            }
            // The players' rows name the tracks, which an edit may free.
            if (playing && FPreview.fPlayerVideoLayers)
                FPreview.fPlayerVideoLayers->UpdateStatePlayers(FPreview.FProgressPosition);
            const int64_t wanted = FPreview.FVyqUpdateVisibleLayerTime;
            if (wanted != FPreview.FVyqUpdateVisibleLayerTimeOld) {
                // Marked before the pass: a time asked for meanwhile gets a pass of its own.
                FPreview.FVyqUpdateVisibleLayerTimeOld = wanted;
                int64_t prev = FPreview.FVyqPrevTime, next = FPreview.FVyqNextTime;
                FPreview.VyqUpdateVisibleLayer(wanted, prev, next, true);
                FPreview.FVyqPrevTime = prev;
                FPreview.FVyqNextTime = next;
                documents.unlock();
                std::this_thread::sleep_for(1ms);
            } else if (int32_t idle = 0;
                       !playing && UpdateCurrentLevel && EffectPreviewTag.compare_exchange_strong(idle, 1)) {
                UpdateCurrentLevel = false;
                struct TRelease {
                    std::atomic<int32_t> &Tag;
                    ~TRelease() { Tag = 0; }
                } release{EffectPreviewTag};
                RefreshSelectedVideoLayer();
                documents.unlock();
                std::this_thread::sleep_for(1ms);
            } else {
                documents.unlock();
                Sleep(playing);
            }
            failing = false;
        } catch (...) {
            // A failing cycle is given up; the next one starts afresh.
            if (!failing)
                LogSwallowedException("TVyqUpdateVisibleLayerTherad.Execute");
            failing = true;
        }
    }
}

void TVyqUpdateVisibleLayerTherad::RefreshSelectedVideoLayer()
{
    TMainForm &form = FPreview.FForm;
    TVideoLayerTrack *track = form.TimeLineControl()->Model()->FirstSelectVideoLayer();
    TVyqLayer *layer = track != nullptr ? track->GetVyqLayerFromIndex(0) : nullptr;
    if (layer == nullptr)
        return;
    if (TVideoLayerContext *context =
            FPreview.fPlayerVideoLayers ? FPreview.fPlayerVideoLayers->GetContextForLayer(layer) : nullptr) {
        // A video still opening gets its refresh at a later cycle.
        if (context->OpenVideoFlag()) {
            UpdateCurrentLevel = true;
            return;
        }
        if (AppLog)
            AppLog->LogI(
                QStringLiteral("TVyqUpdateVisibleLayerTherad.Execute -> VideoLayerContext.UpdatePreview"));
        // The track is read on the main thread, where the editors write it; the context is looked
        // up again there, as the layer may be gone by then.
        TThread::Synchronize(nullptr, [&form, players = FPreview.fPlayerVideoLayers.get()] {
            TVideoLayerTrack *selected = form.TimeLineControl()->Model()->FirstSelectVideoLayer();
            TVyqLayer *shown = selected != nullptr ? selected->GetVyqLayerFromIndex(0) : nullptr;
            TVideoLayerContext *c = shown != nullptr ? players->GetContextForLayer(shown) : nullptr;
            if (c == nullptr || !c->ReloadEffects(*selected))
                return;
            c->UpdateVideoFilters();
            c->UpdatePreview();
        });
        if (AppLog)
            AppLog->LogI(
                QStringLiteral("TVyqUpdateVisibleLayerTherad.Execute <- VideoLayerContext.UpdatePreview"));
    }
    if (IsVideo(layer)) {
        form.UppadePreviewVideoLayer(layer, track);
        TThread::Synchronize(nullptr, [&form] { form.TimeLineControl()->InvalidateComponent(false); });
    }
}

void TPreviewPart::VyqUpdateVisibleLayer(int64_t ACurrentTime, int64_t &AVyqPrevTime, int64_t &AVyqNextTime,
                                         bool)
{
    const bool mainThread = OnPreviewMainThread();
    bool expected = false;
    if (FLoadingHeld || !FVyqUpdateVisibleLayerLock.compare_exchange_strong(expected, true)) {
        // Another pass runs or a load holds them: this time stays asked for, so that the thread
        // makes its pass then and the layers do not stay at the other time.
        FVyqUpdateVisibleLayerTimeOld = -1;
        RequestLayerTime(ACurrentTime);
        return;
    }
    struct TRelease {
        TPreviewPart &F;
        bool Main;
        ~TRelease()
        {
            F.FVyqUpdateVisibleLayerLock = false;
            if (!Main)
                return;
            if (!(F.FFPlayers && F.FFPlayers->Playing()) && !F.ButtonPlay->Down()) {
                std::lock_guard layers(F.CS_UpdateLayer);
                F.FForm.LayerView()->Invalidate();
            }
        }
    } release{*this, mainThread};
    const bool playing = FFPlayers && FFPlayers->Playing();
    if (!playing && FPlayersTag == 0 && mainThread && fPlayerVideoLayers)
        fPlayerVideoLayers->UpdateCurrentLevels(ACurrentTime, false);
    TVisibleLayerPassInput in;
    TTimeLineModel *model = FForm.TimeLineControl()->Model();
    in.TextLayers = model->LayersList();
    in.VideoLayers = model->VideoLayersList();
    in.TextLayersOn = FForm.LayersRowOn();
    in.VideoLayersOn = FForm.VideoLayersRowOn();
    in.ProjectDuration = FForm.ProjectEditor() ? FForm.ProjectEditor()->ProjectDuration() : 0;
    in.LayerLock = &CS_UpdateLayer;
    // Read on the worker too: the layer being edited is never faded or animated by a pass.
    in.Active = FForm.LayerView()->GetActiveLayer();
    for (int32_t i = 0; i < in.TextLayers->Count(); ++i)
        if (TLayerTrack *t = in.TextLayers->GetLayer(i); t && t->Select())
            in.SelectedTitle = t;
    in.SetGifTime = [mainThread](TVyqLayer *Layer, int32_t Time) {
        auto *picture = static_cast<TVyqLayerPicture *>(Layer);
        if (mainThread)
            picture->Image()->SetGifFrameTime(Time);
        else
            TThread::Synchronize(nullptr, [picture, Time] { picture->Image()->SetGifFrameTime(Time); });
    };
    VisibleLayerPass(in, ACurrentTime, AVyqPrevTime, AVyqNextTime);
    if (!mainThread && !playing)
        HandToMainThread(FPlayerAlive, [this] {
            std::lock_guard layers(CS_UpdateLayer);
            FForm.LayerView()->Invalidate();
        });
}

void TPreviewPart::TimerVyqUpdateVisibleLayerTimer(TObject *)
{
    TimerVyqUpdateVisibleLayer->SetEnabled(false);
    const int64_t wanted = FVyqUpdateVisibleLayerTime;
    if (wanted != FVyqUpdateVisibleLayerTimeOld) {
        FVyqUpdateVisibleLayerTimeOld = wanted;
        int64_t prev = FVyqPrevTime, next = FVyqNextTime;
        VyqUpdateVisibleLayer(wanted, prev, next, true);
        FVyqPrevTime = prev;
        FVyqNextTime = next;
    }
}

void TPreviewPart::PrepareVYQUpdate()
{
    if (fVyqUpdating)
        return;
    fVyqUpdating = true;
    TThread::Synchronize(nullptr, [this] {
        FTmrLoadVideo = TimerLoadVideo->Enabled();
        FTmrResize = FForm.ResizeTimerEnabled();
        TimerView->SetEnabled(false);
        TimerLoadVideo->SetEnabled(false);
        FForm.SetResizeTimerEnabled(false);
    });
}

void TPreviewPart::VYQUpdated()
{
    if (!fVyqUpdating)
        return;
    try {
        TThread::Synchronize(nullptr, [this] {
            TimerView->SetEnabled(true);
            TimerLoadVideo->SetEnabled(FTmrLoadVideo);
            FForm.SetResizeTimerEnabled(FTmrResize);
        });
    } catch (...) {
        fVyqUpdating = false;
        throw;
    }
    fVyqUpdating = false;
}

bool TPreviewPart::HoldLayerThread(bool Held)
{
    if (!FPreviewParts || !FPreviewParts->Thread)
        return false;
    TVyqUpdateVisibleLayerTherad &thread = *FPreviewParts->Thread;
    const bool was = thread.FPaused;
    if (Held)
        thread.Pause_();
    else
        thread.Resume_();
    return was;
}

void TPreviewPart::HoldLayerPasses(bool Held)
{
    using namespace std::chrono;
    if (!OnPreviewMainThread())
        return;
    if (!Held) {
        if (FLayerPassHolds.empty())
            return;
        if (FLayerPassHolds.back())
            FLayerPassLock.unlock();
        FLayerPassHolds.pop_back();
        if (FLayerPassHolds.empty()) {
            FLayerPassesHeld = false;
            RenewLayerTime();
        }
        return;
    }
    // Entered first: a hold begun by a call served below counts as nested and waits as well.
    FLayerPassHolds.push_back(false);
    FLayerPassesHeld = true;
    const auto giveUp = steady_clock::now() + 3s;
    while (!FLayerPassLock.try_lock()) {
        // The running cycle may wait in Synchronize for this thread.
        try {
            CheckSynchronize(2);
        } catch (...) {
            LogSwallowedException("HoldLayerPasses");
        }
        if (steady_clock::now() > giveUp) {
            if (AppLog)
                AppLog->LogW(
                    QStringLiteral("HoldLayerPasses: the visible-layer thread did not end its cycle"));
            return;
        }
    }
    FLayerPassHolds.back() = true;
}

void TPreviewPart::RequestLayerTime(int64_t Ms)
{
    FVyqUpdateVisibleLayerTime = Ms;
    if (FPreviewParts && FPreviewParts->Thread)
        FPreviewParts->Thread->Wake();
}

void TPreviewPart::RenewLayerTime()
{
    FVyqPrevTime = -1;
    FVyqNextTime = -1;
    FVyqUpdateVisibleLayerTimeOld = -1;
    RequestLayerTime(ProgressBar ? ProgressBar->Position() : 0);
}

void TPreviewPart::RefreshSelectedLayerEffects()
{
    if (!FPreviewParts || !FPreviewParts->Thread)
        return;
    FPreviewParts->Thread->UpdateCurrentLevel = true;
    FPreviewParts->Thread->Wake();
}

void TPreviewPart::StopVisibleLayerThread()
{
    if (!FPreviewParts || !FPreviewParts->Thread)
        return;
    FPreviewParts->Thread->Stop();
    if (!FPreviewParts->Thread->Suspended())
        FPreviewParts->Thread->WaitFor();
    FPreviewParts->Thread.reset();
}
