// The video layer rows.
#include "src/timeline/control/TimeLineRows.h"

#include "platform/gr32/Bitmap32.h"

// Adds nothing to the base row but the fixed 74.
TTimeLineLayerVideoLayers::TTimeLineLayerVideoLayers(TTimeLineBlock *Parent, int32_t Top)
    : TTimeLineLayerLayers(Parent, Top, 74)
{
}
