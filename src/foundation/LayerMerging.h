#pragma once
// Laying one picture over another with one of 43 blend modes and an opacity.
#include "platform/gr32/GR32.h"

#include <array>
#include <cstdint>

class TBitmap32;

// Blend modes, numbered as stored by the effects (one byte each).
enum TIERenderOperation : uint8_t {
    ielNormal,
    ielAdd,
    ielSub,
    ielDiv,
    ielMul,
    ielOR,
    ielAND,
    ielXOR,
    ielMAX,
    ielMIN,
    ielAverage,
    ielScreen,
    ielNegation,
    ielExclusion,
    ielOverlay,
    ielHardLight,
    ielSoftLight,
    ielXFader,
    ielColorEdge,
    ielColorBurn,
    ielInverseColorDodge,
    ielInverseColorBurn,
    ielSoftDodge,
    ielSoftBurn,
    ielReflect,
    ielGlow,
    ielFreeze,
    ielEat,
    ielSubtractive,
    ielInterpolation,
    ielStamp,
    ielRed,
    ielGreen,
    ielBlue,
    ielHue,
    ielSaturation,
    ielColor,
    ielLuminosity,
    ielStereoBW,
    ielStereoColor,
    ielStereoColorDubois,
    ielStereoEven,
    ielStereoOdd,
};

// Every pixel of Top is blended with the pixel of Base by Mode, then laid over Base by the
// source-over rule with Top's alpha capped at Opacity (0..255). Result may be Base itself. On the
// main thread Top is stretched to Base's size and Result sized to the merged area; elsewhere the
// caller passes layers of one size (pixels outside a layer read as transparent, outside Result are
// skipped). BackgroundColor and AreaFlag have no effect with both layers at the origin.
void MergeBitmap32Layers(const TBitmap32 &Base, TBitmap32 &Top, TBitmap32 &Result, uint8_t Mode,
                         int32_t Opacity, TColor32 BackgroundColor, bool AreaFlag);

// Replaces Base's blue, green and red by the blend of the two pixels; its alpha stays. Row serves
// the two row-interlacing modes. Modes 43 and above change nothing.
void BlendRenderOperation(TColor32 Top, TColor32 &Base, uint8_t Mode, int32_t Row);

// T[i] = Round(64 - 64 cos(pi i / 255)).
const std::array<int32_t, 256> &InterpolationTable();

// Hue, saturation and lightness, each 0..1.
void RGBToHSL(TColor32 Pixel, double &Hue, double &Saturation, double &Lightness);
// The colour bytes of the HSL triple; the alpha byte is 0.
TColor32 HSLToRGB(double Hue, double Saturation, double Lightness);
double HueToChannel(double p, double q, double t);
