/*
 * Converts a clip's blur values to bar positions and back, and switches its colour and blurred
 * backgrounds. A switch that turns one background on clears the other's flag in the same call,
 * while turning one off leaves the other's flag alone. The bool results tell the caller whether
 * the clip changed.
 */
#include "src/clipeditors/panel/BackgroundValues.h"

#include "platform/rtl/SysUtils.h"
#include "src/project/VideoItem.h"

#include <algorithm>
#include <cmath>

namespace BackgroundValues
{

namespace
{

constexpr TColor Black = 0;

int32_t Clamped(double Value, int32_t Min, int32_t Max)
{
    // NaN and infinities become Min. Other values are clamped while still doubles, so a huge one
    // cannot overflow in the rounding.
    if (!std::isfinite(Value))
        return Min;
    return int32_t(
        std::clamp(Round(std::clamp(Value, double(Min), double(Max))), int64_t(Min), int64_t(Max)));
}

} // namespace

bool TakesBackground(const TVideoItem &Item)
{
    // 1 video file, 2 photo.
    return Item.TypeItem == 1 || Item.TypeItem == 2;
}

TBlurBars BarsOf(const TBlurInfo &Info)
{
    TBlurBars bars;
    bars.Radius = Clamped(Info.BlurRadius, RadiusMin, RadiusMax);
    // The stored scale is a factor and the bar a percentage: 1.5 * 100 gives position 150. This
    // works because the bar's span is 100, so changing ScaleMin or ScaleMax changes what stored
    // values mean.
    bars.Scale = Clamped(Info.BlurScale * (ScaleMax - ScaleMin), ScaleMin, ScaleMax);
    bars.Transparent = Clamped(Info.BlurTransparent, TransparentMin, TransparentMax);
    return bars;
}

bool ApplyBars(TVideoItem &Item, const TBlurBars &Bars, TPoint OutRatio)
{
    TBlurInfo &blur = Item.BlurInfo;
    const double radius = std::clamp(Bars.Radius, RadiusMin, RadiusMax);
    const double scale = double(std::clamp(Bars.Scale, ScaleMin, ScaleMax)) / (ScaleMax - ScaleMin);
    const auto transparent = uint8_t(std::clamp(Bars.Transparent, TransparentMin, TransparentMax));
    // Compared before the fields are overwritten. A new output frame counts as a change even with
    // the bars unmoved.
    const bool changed = blur.BlurRadius != radius || blur.BlurScale != scale ||
                         blur.BlurTransparent != transparent || blur.OutRatio.X != OutRatio.X ||
                         blur.OutRatio.Y != OutRatio.Y;
    blur.BlurRadius = radius;
    blur.BlurScale = scale;
    blur.BlurTransparent = transparent;
    blur.OutRatio = OutRatio;
    return changed;
}

TColor DialogColour(const TVideoItem &Item)
{
    return Item.UseBackgroundColor() || Item.BlurInfo.UseBackgroundBlur ? Item.BackgroundColor() : Black;
}

TColor PlayerBackColour(const TVideoItem &Item)
{
    return Item.UseBackgroundColor() ? Item.BackgroundColor() : Black;
}

bool ChooseColour(TVideoItem &Item, TColor Colour)
{
    if (Item.UseBackgroundColor() && Item.BackgroundColor() == Colour && !Item.BlurInfo.UseBackgroundBlur)
        return false;
    Item.SetUseBackgroundColor(true);
    Item.SetBackgroundColor(Colour);
    Item.BlurInfo.UseBackgroundBlur = false;
    return true;
}

bool SetColourBackground(TVideoItem &Item, bool On)
{
    if (Item.UseBackgroundColor() == On)
        return false;
    // Tested before the flag below changes. It holds only when switching on a clip that had
    // neither background, so a colour left from an earlier choice does not come back.
    if (!Item.UseBackgroundColor() && !Item.BlurInfo.UseBackgroundBlur)
        Item.SetBackgroundColor(Black);
    Item.SetUseBackgroundColor(On);
    if (On)
        Item.BlurInfo.UseBackgroundBlur = false;
    return true;
}

bool SetBlurBackground(TVideoItem &Item, bool On, TColor ShapeColour, TPoint OutRatio)
{
    if (Item.BlurInfo.UseBackgroundBlur == On)
        return false;
    if (On && ShapeColour == Black && !(Item.UseBackgroundColor() && Item.BlurInfo.UseBackgroundBlur))
        Item.SetBackgroundColor(Black);
    Item.BlurInfo.UseBackgroundBlur = On;
    Item.BlurInfo.OutRatio = OutRatio;
    if (On)
        Item.SetUseBackgroundColor(false);
    return true;
}

bool SetBlurFlip(TVideoItem &Item, bool On, TPoint OutRatio)
{
    if (Item.BlurInfo.BlurFlip == On)
        return false;
    Item.BlurInfo.BlurFlip = On;
    Item.BlurInfo.OutRatio = OutRatio;
    return true;
}

} // namespace BackgroundValues
