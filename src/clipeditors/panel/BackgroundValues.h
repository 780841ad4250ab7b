#pragma once
// The background choices of a clip, without windows: the colour and the blurred background exclude
// each other, the blur bars' positions stand for the stored blur values, and the colour players and
// the colour dialog start from.
#include "platform/rtl/Types.h"

#include <cstdint>

class TVideoItem;
struct TBlurInfo;

namespace BackgroundValues
{

// The bars' ranges.
constexpr int32_t RadiusMin = 1;
constexpr int32_t RadiusMax = 12;
constexpr int32_t ScaleMin = 100;
constexpr int32_t ScaleMax = 200;
constexpr int32_t TransparentMin = 50;
constexpr int32_t TransparentMax = 255;

struct TBlurBars {
    int32_t Radius = 6;
    int32_t Scale = 100;
    int32_t Transparent = 100;
};

// True for the kinds with a background of their own: video files and photos.
bool TakesBackground(const TVideoItem &Item);
// The bar positions that show Info, inside the bars' ranges whatever a project file held.
TBlurBars BarsOf(const TBlurInfo &Info);
// Stores the bars into the clip's blur values (the scale is the position over the bar's span, so
// 150 is 1.5) with the output frame they were set for. False when nothing changed.
bool ApplyBars(TVideoItem &Item, const TBlurBars &Bars, TPoint OutRatio);

// The colour the colour dialog opens with: the clip's when it uses a background, else black.
TColor DialogColour(const TVideoItem &Item);
// The colour a player fills around the clip: the clip's colour with a colour background, else black.
TColor PlayerBackColour(const TVideoItem &Item);

// The chosen colour as the clip's colour background; the blurred one goes off. False when the clip
// already has this colour background.
bool ChooseColour(TVideoItem &Item, TColor Colour);
// The colour background on or off. A clip that had no background gets black; switching it on
// switches the blur off. False when it was so already.
bool SetColourBackground(TVideoItem &Item, bool On);
// The blurred background on or off for an output frame of OutRatio; switching it on switches the
// colour off. ShapeColour is the colour the panel shows: a black one resets a colour the clip does
// not use. False when it was so already.
bool SetBlurBackground(TVideoItem &Item, bool On, TColor ShapeColour, TPoint OutRatio);
// The blurred copy mirrored or not. False when it was so already.
bool SetBlurFlip(TVideoItem &Item, bool On, TPoint OutRatio);

} // namespace BackgroundValues
