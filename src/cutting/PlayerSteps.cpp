#include "src/cutting/PlayerSteps.h"

#include "platform/ffmedia/FFPlayer.h"

namespace
{

// How many frames on a step looks for the next picture: a picture held longer is taken as the last.
constexpr int32_t MaxHeldFrames = 60;

} // namespace

int64_t StepToPictureBefore(TFFPlayer &Player)
{
    const int64_t shown = Player.CurrentPTS();
    if (shown <= 0)
        return -1;
    // The picture on show just before this one began: the previous one, however long it lasted.
    const int64_t target = shown - 1;
    Player.Seek(target, {sfBackward}, true);
    return target;
}

int64_t StepToPictureAfter(TFFPlayer &Player, int64_t FrameUs, int64_t DurationUs, TCutRate Rate)
{
    const int64_t shown = Player.CurrentPTS();
    int64_t target = FrameStepNextUs(shown, FrameUs, DurationUs, Rate);
    for (int32_t frames = 0;; ++frames) {
        Player.Seek(target, {sfBackward}, true);
        if (Player.CurrentPTS() > shown || frames >= MaxHeldFrames)
            return target;
        // Still the same picture: it is held for more than a frame, or the grid lies a little early.
        const int64_t further = FrameStepNextUs(target, FrameUs, DurationUs, Rate);
        if (further <= target)
            return target;
        target = further;
    }
}
