#pragma once
// The editor page's rules for the layered view: a drag carried over to the other layers of the same
// track, a dropped layer kept on the page, the view fitted into its panel, and the editor's timers
// held while the view is rebuilt.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <cstdint>

class TTimer;

namespace postcard
{

// The view's drag handles: the body, the rotation handle; any other number resizes.
constexpr int32_t DragHandleBody = 5;
constexpr int32_t DragHandleRotate = 10;

// Where a track mate Q goes when the dragged layer went from Ref (angle RefAngle) to Now (angle
// NowAngle) with Handle; AngleDelta gets what to add to its angle.
TFloatRect CarryDrag(int32_t Handle, const TFloatRect &Ref, float RefAngle, const TFloatRect &Now,
                     float NowAngle, const TFloatRect &Q, float &AngleDelta);

// A dropped layer keeps at least five scaled units on the page on every side. False when it
// already did (Location is then unchanged).
bool KeepOnPage(TFloatRect &Location, const TFloatPoint &ViewScale, const TFloatPoint &FormatSize);

// The view's place in a panel of the client size: at the project's ratio (RatioX:RatioY, both set)
// with a width a multiple of 4, else at VideoW:VideoH when known, else 16:9.
TRect FitProjectView(int32_t ClientW, int32_t ClientH, int32_t RatioX, int32_t RatioY, int32_t VideoW,
                     int32_t VideoH);

// Holds the editor's timers while the view is rebuilt; suspensions do not nest, and the view's
// timer always runs after a resume.
class TEditorTimers
{
public:
    TEditorTimers(TTimer *View, TTimer *VYQUpdate, TTimer *LoadVideo, TTimer *Resize)
        : FView(View), FVYQUpdate(VYQUpdate), FLoadVideo(LoadVideo), FResize(Resize)
    {
    }
    void SuspendEditorTimers();
    void ResumeEditorTimers();
    bool Suspended() const { return fVyqUpdating; }

private:
    TTimer *FView;
    TTimer *FVYQUpdate;
    TTimer *FLoadVideo;
    TTimer *FResize;
    bool fVyqUpdating = false;
    bool FTmrVYQUpdate = false;
    bool FTmrLoadVideo = false;
    bool FTmrResize = false;
};

} // namespace postcard
