#pragma once
// The arithmetic of fitting the layer view into the player panel.
#include "platform/rtl/Types.h"

// The proportions the view takes: the project's fixed ratio, else the video's size, else 16:9. A
// photo with an automatic ratio and no known video size takes 16:9 as well.
TPoint PreviewViewRatio(TPoint ProjectRatio, int32_t VideoWidth, int32_t VideoHeight, bool CurrentIsPhoto);
// The view's place in a panel of PanelWidth x PanelHeight for the proportions Ratio; a fixed
// project ratio (not 0:0) keeps the width a multiple of 4.
TRect PreviewViewRect(int32_t PanelWidth, int32_t PanelHeight, TPoint ProjectRatio, TPoint Ratio);
