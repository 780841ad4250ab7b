#pragma once
// The work TPlayerNew does on every decoded picture before its caller's OnVideoHook sees it: GPU
// noise and sharpness filters, the blurred background that widens the picture to the output
// aspect, and the pan-zoom motion drawn by a render thread with its own OpenGL context, or by the
// CPU when the player has no pan-zoom window.
#include "platform/rtl/Types.h"
#include "src/effects/RGBFilters.h"
#include "src/media/PlayClipSettings.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap32;
class TObject;
class TPlayerNew;
class TThreadPlayerNewRender;
class TThreadRGBFilters;

// Set when the user picks a noise or sharpness filter: the next picture filtered on the GPU on the
// main thread checks the result once and clears it.
extern std::atomic<bool> GPUFilterCheckPending;

// What a failed GPU filter check does besides restoring the picture.
struct TGpuFilterCheck {
    // Shows the message; the program's message box when empty.
    std::function<void(const QString &Text, uint32_t Flags)> ShowMessage;
    // Sets the clip panel's noise and sharpness choices back to none, when the panel is shown.
    std::function<void()> ResetFilterChoices;
};

// The one-time check of a GPU filter result: when Orig has a visible pixel and Filtered none, the
// filters failed; the message for the GL version is shown, Filtered receives Orig and the choices
// are reset (true). Runs only while GPUFilterCheckPending is set and on the main thread; clears it.
bool CheckGpuFilterResult(const TBitmap32 &Orig, TBitmap32 &Filtered, const QString &GLVersion,
                          const TGpuFilterCheck &Check);

// Runs the clip's noise and sharpness filters of the GPU set over ABitmap: on the filter thread where
// they run as shaders and its context is there (one is requested when it is not), else, and when
// the thread does not answer within TimeoutMs, on the processor. False when nothing was filtered: no
// filter chosen, no thread (the player filters nothing) or the filter left out; ABitmap then stays
// as it was.
bool RunGpuFilters(TThreadRGBFilters *Filters, const TPlayClip &Clip, TBitmap32 &ABitmap, uint32_t TimeoutMs,
                   const TGpuFilterCheck &Check = {}, TRGBWork *Work = nullptr);
// Whether the clip has a noise or sharpness filter of the GPU set chosen.
bool ClipWantsGpuFilters(const TPlayClip &Clip);

class TPlayerNewFrameHook
{
public:
    explicit TPlayerNewFrameHook(TPlayerNew &Player);
    // Stops and joins the render thread.
    ~TPlayerNewFrameHook();

    // Calls the player's OnVideoHook at most once for the picture; never raises.
    void Run(TObject *Sender, TBitmap32 *ABitmap, int64_t APTS, bool &AUpdate);
    // The render thread, made on first need when the player has a pan-zoom window.
    TThreadPlayerNewRender *RenderThread();

    // Widens Frame to the clip's output aspect into Target (blurred margins when asked). An output
    // ratio with a zero part leaves Target untouched.
    static void BlurBackgroundFrame(const TPlayClip &Clip, const TBitmap32 &Frame, TBitmap32 &Target);

    // After a handler asked for a redraw of a pan-zoom picture: ABitmap becomes the remembered size
    // OldW x OldH filled with Back, with Panned turned and mirrored as the clip is and fitted in
    // its centre. Panned is changed.
    static void RedrawTurnedPanZoom(const TPlayClip &Clip, TBitmap32 &Panned, TBitmap32 &ABitmap,
                                    int32_t OldW, int32_t OldH, uint32_t Back);

    // Used by the one-time GPU filter result check.
    TGpuFilterCheck FilterCheck;
    // Upper bound of each wait for the filter and render threads.
    uint32_t WaitTimeoutMs = 2000;
    // Set by the player's owner before the first open; without its drawing, pan-zoom needs a
    // pan-zoom window.
    TPanZoomPainter PanZoomPainter;

private:
    bool PanZoom(TPlayClip &Clip, TObject *Sender, TBitmap32 &ABitmap, int64_t APTS, bool &AUpdate);

    TPlayerNew &FPlayer;
    std::unique_ptr<TThreadPlayerNewRender> FThreadPlayerNewRender;
    std::unique_ptr<TBitmap32> fBmpTmp;
    std::unique_ptr<TBitmap32> fBmpPanZoom, fBmpPanned; // the CPU's source and window
    // The processor filters' work pictures: a refresh on another thread while a picture is being
    // filtered takes fresh ones instead.
    TRGBWork fRGBWork;
    std::mutex fRGBWorkLock;
};
