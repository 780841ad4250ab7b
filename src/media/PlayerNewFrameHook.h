#pragma once
// The work TPlayerNew does on every decoded picture before its caller's OnVideoHook sees it: GPU
// noise and sharpness filters, the blurred background that widens the picture to the output
// aspect, and the pan-zoom motion drawn by a render thread with its own OpenGL context.
#include "platform/rtl/Types.h"

#include <cstdint>
#include <memory>

class TBitmap32;
class TObject;
class TPlayClip;
class TPlayerNew;
class TThreadPlayerNewRender;
class TThreadRGBFilters;

// Runs the clip's GPU noise and sharpness filters over ABitmap on the filter thread. False when
// nothing was filtered: no filter chosen, no thread, no context yet (one is then requested) or the
// thread did not answer within TimeoutMs; ABitmap then stays as it was.
bool RunGpuFilters(TThreadRGBFilters *Filters, const TPlayClip &Clip, TBitmap32 &ABitmap, uint32_t TimeoutMs);
// Whether the clip has a GPU-served noise or sharpness filter chosen.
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

    // Upper bound of each wait for the filter and render threads.
    uint32_t WaitTimeoutMs = 2000;

private:
    bool PanZoom(TPlayClip &Clip, TObject *Sender, TBitmap32 &ABitmap, int64_t APTS, bool &AUpdate);

    TPlayerNew &FPlayer;
    std::unique_ptr<TThreadPlayerNewRender> FThreadPlayerNewRender;
    std::unique_ptr<TBitmap32> fBmpTmp;
};
