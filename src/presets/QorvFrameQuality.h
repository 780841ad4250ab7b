#pragma once
// The rules behind presets that follow their source: a quality factor growing with the pixels of a
// frame, the automatic video bitrate built on it, and the largest frame size a device's presets
// allow for a codec. They work on plain values, so either preset generation can use them.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <span>

namespace Qorv
{

// 1.0 at 75,600 pixels and 1.8 at 1280 x 720 on a straight line; frames wider than 1920 take a
// flatter line through the same intercept.
double FrameSizeQualityFactor(int32_t Width, int32_t Height);

// The factor at the position of the lower-cased codec in Codecs; 1.0 for a codec the list lacks.
double CodecQualityFactor(std::span<const QString> Codecs, std::span<const float> Factors,
                          const QString &Codec);

// 0.3611 x W x H x rate / codec factor / size factor, rounded (halves to even), whole thousands only.
int32_t AutoVideoBitrate(int32_t Width, int32_t Height, float FrameRate, double CodecFactor);

// A source's frame rate with exactly two decimals and a point: 29.97 and 25.00.
QString OriginalFrameRateText(float FrameRate);

// What the size rules need of one preset.
struct TPresetSizeCodec {
    QString FrameSize;
    QString VideoCodec;
};

// The greatest width and, apart, the greatest height over the presets of CodecName (all presets for
// an empty name); sizes are capped at 1920 x 1080 unless the codec is one that goes beyond.
// (0, 0) when no preset counts.
TPoint GetMaxFrameSize(std::span<const TPresetSizeCodec> Presets, const QString &CodecName);

// Whether some preset uses exactly that codec; never for an empty name.
bool CodecExist(std::span<const TPresetSizeCodec> Presets, const QString &CodecName);

} // namespace Qorv
