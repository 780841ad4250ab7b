#include "src/project/ClipRipples.h"

#include "src/project/ProjectVideoEditor.h"

namespace ClipRipples
{

TRippleResult SetStillClipLength(TProjectVideoEditor &, int32_t, int64_t)
{
    return {};
}

TRippleResult SetPhotoLengthFromPanZoom(TProjectVideoEditor &, int32_t, int64_t)
{
    return {};
}

bool CanApplyLengthToAllPhotos(const TProjectVideoEditor &, int32_t)
{
    return false;
}

TRippleResult ApplyLengthToAllPhotos(TProjectVideoEditor &, int32_t)
{
    return {};
}

float ClampSpeed(double Speed)
{
    return float(Speed);
}

bool CorrectTransitionsToSpeed(TProjectVideoEditor &, int32_t)
{
    return false;
}

TRippleResult ApplySpeedToClip(TProjectVideoEditor &, int32_t, float, int32_t)
{
    return {};
}

} // namespace ClipRipples
