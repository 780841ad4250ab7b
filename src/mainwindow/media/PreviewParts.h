#pragma once
// What the main window's preview keeps beside its members: the visible-layer thread and the two
// pictures a transition is blended in. Shared by the files of this folder only.
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Thread.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/PreviewTick.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Follows the requested layer time and refreshes the selected video layer on request. Its waits
// end on FStop; the owner stops and joins it before anything it reads goes.
class TVyqUpdateVisibleLayerTherad : public TThread
{
public:
    explicit TVyqUpdateVisibleLayerTherad(TPreviewPart &Preview);
    void Pause_() { FPaused = true; }
    void Resume_()
    {
        FPaused = false;
        Wake();
    }
    void Stop()
    {
        FStop = true;
        Wake();
    }
    // A new time was asked for: the thread, asleep while nothing plays, makes its pass.
    void Wake();
    std::atomic<bool> FStop{false};
    std::atomic<bool> FPaused{false};
    std::atomic<bool> UpdateCurrentLevel{false};
    // Shared with the video layers' effect preview (the Tag of its timer): the selected layer's
    // refresh waits while it is not 0 and holds it at 1 while it runs.
    std::atomic<int32_t> EffectPreviewTag{0};

protected:
    void Execute() override;

private:
    // Sleeps until woken, or the time a playing preview's pass may take.
    void Sleep(bool Playing);
    // The selected video layer's effects and thumbnail made again (UpdateCurrentLevel).
    void RefreshSelectedVideoLayer();

    TPreviewPart &FPreview;
    std::mutex FWakeLock;
    std::condition_variable FWakeCond;
    bool FWoken = false;
};

struct TPreviewPart::TPreviewParts {
    std::unique_ptr<TVyqUpdateVisibleLayerTherad> Thread;
    // A pass the thread handed to the main thread has not run yet.
    std::atomic<bool> PassHandedOver{false};
    TBitmap Source;
    TBitmap Destination;
    TBitmap Mask;
};
