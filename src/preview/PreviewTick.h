// A preview window's compositor tick, shared by every window that plays a project: the frame of the
// main player's time, the switch to the next clip, the transition blend with its sound cross-fade
// and the black bars, and its steps (handing engine events to the main thread, the ring catch-up,
// composing a slot once, a clip's volume under its envelope).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TBitmap;
class TBitmap32;
class TVideoItem;
struct TContextItem;
struct TFrameRec;
class TPlayerContext;
class TPlayers;
class TTimer;
class TVyqPage;

// Whether the caller runs on the main thread.
bool OnPreviewMainThread();
// Runs Call on the main thread: at once there, queued from elsewhere; dropped when the window that
// Alive belongs to is gone by then.
void HandToMainThread(const std::shared_ptr<bool> &Alive, std::function<void()> Call);

// The item's volume at player time PosUs, scaled by its slide's envelope.
int32_t VolumeAt(const TContextItem &Item, int64_t PosUs);
// Its share of a transition's cross-fade: the incoming clip's Share is the transition's progress,
// the outgoing clip's the rest. Within the players' 0..128.
int32_t CrossFadeVolume(const TContextItem &Item, int64_t PosUs, float Share);
// Drops the passed frames of a ring: at most Limit steps (-1 none); Exact also moves onto a slot
// whose time equals P. Stops on the writer's slot, moving onto it when OntoWrite.
void CatchUp(TPlayerContext &C, int64_t P, int32_t Limit, bool Exact, bool OntoWrite);
// The slot's display picture, composed once; false when the slot holds no picture yet.
bool Composed(TPlayerContext &C, TFrameRec &Slot, const char *Holder);
// A ring picture into a transition's 32-bit picture and the blended result back.
void CopyToBitmap(const TBitmap32 &Source, TBitmap &Target);
void CopyFromBitmap(const TBitmap &Source, TBitmap32 &Target);
// The slot's picture as the page's background of the frame's size: shrunk whole when larger (a
// picture decoded before the view shrank), centred on transparent black when smaller.
void ShowOnBackground(TBitmap32 &Background, const TBitmap32 &Picture, int32_t FrameW, int32_t FrameH);
// Outlines the bars beside or above and below a picture whose proportions differ from the frame's.
void MarkBlackBars(TBitmap32 &Background, const TVideoItem &Item, int32_t Rotation, int32_t FrameW,
                   int32_t FrameH);

// What a preview window lends the tick: its engine, timer, page and pictures, its flags, and the
// places where the windows differ.
class TPreviewTickStack
{
public:
    virtual ~TPreviewTickStack() = default;

    virtual TPlayers &TickPlayers() = 0;
    virtual TTimer &TickTimer() = 0;
    // The first page of the layer view, null when the view has none.
    virtual TVyqPage *TickPage() = 0;
    // Held while the page's background is replaced.
    virtual std::mutex &TickLayerLock() = 0;
    virtual TBitmap &TickSource() = 0;
    virtual TBitmap &TickDestination() = 0;
    virtual TBitmap &TickMask() = 0;
    virtual int32_t TickFrameWidth() = 0;
    virtual int32_t TickFrameHeight() = 0;
    // A repaint of the current frame is wanted on a later tick.
    virtual void RequestRepaint() = 0;
    virtual bool Source32Update() = 0;
    virtual void SetSource32Update(bool Value) = 0;
    // A frame step forward is running.
    virtual bool NextStepRunning() = 0;
    // A clip is being positioned: neither switching nor holding for the next player.
    virtual bool LoadingClip() = 0;
    // The last slide counts as ended before the engine reaches its end time.
    virtual bool LastSlideEnded(int64_t P, int64_t End, bool Playing) = 0;
    // The last slide reached its end.
    virtual void StopAtLastSlide(bool Playing, bool Ended) = 0;
    // The play button's command, pausing a preview that waits with no next player.
    virtual void PlayClick() = 0;
    // The next player runs only in the play or resume state, not merely when not paused.
    virtual bool NextRunsByPlayState() = 0;
    // Active effects make the next tick come a full interval after this one ends.
    virtual bool RestOnHeavyEffects() = 0;
};

// One presenting tick, run under the engine's CS_TimerView with the engine's playing state at the
// tick's start: true when it went through to the page, false when it stopped early (nothing to show,
// a switch or a wait).
bool PresentPreviewFrame(TPreviewTickStack &Stack, bool Playing);
