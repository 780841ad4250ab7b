/*
 * Derives a frame's quality factor from its pixel count, turns that into an automatic video
 * bitrate, and finds the largest frame size a set of presets allows for a codec. AutoVideoBitrate
 * builds on FrameSizeQualityFactor, and GetMaxFrameSize takes its limit from BeyondFullHD. The
 * functions keep no state, so they can be called in any order.
 */
#include "src/presets/QorvFrameQuality.h"

#include "src/foundation/TimeTexts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qorv
{

namespace
{

constexpr double SmallPixels = 75600;
constexpr double HDPixels = 921600;

// Encoders that are not held to full HD.
bool BeyondFullHD(const QString &Codec)
{
    static const char *const codecs[] = {"mpeg4",   "libvpx",  "libvpx-vp9", "wmv1", "wmv2",
                                         "libx265", "libxvid", "msmpeg4",    "flv",  "mjpeg"};
    return std::any_of(std::begin(codecs), std::end(codecs),
                       [&](const char *c) { return Codec == QLatin1String(c); });
}

} // namespace

double FrameSizeQualityFactor(int32_t Width, int32_t Height)
{
    // The product is taken in 64 bits because two large 32-bit sides could overflow.
    const double pixels = double(int64_t(Width) * int64_t(Height));
    const double slope = 0.8 / (HDPixels - SmallPixels);
    double s = slope;
    // At 3840 x 2160 the slope is scaled by 0.5 x 0.4, giving a factor of about 2.50.
    if (Width > 1920)
        s = s * (1920.0 / Width) * 0.4;
    return s * pixels + (1.0 - SmallPixels * slope);
}

double CodecQualityFactor(std::span<const QString> Codecs, std::span<const float> Factors,
                          const QString &Codec)
{
    // Just the argument is lower-cased, so the entries of Codecs must already be in lower case.
    const QString name = Codec.toLower();
    for (size_t i = 0; i < Codecs.size() && i < Factors.size(); ++i)
        if (Codecs[i] == name)
            return Factors[i];
    return 1.0;
}

int32_t AutoVideoBitrate(int32_t Width, int32_t Height, float FrameRate, double CodecFactor)
{
    const double q = FrameSizeQualityFactor(Width, Height);
    const double b = std::nearbyint(0.3611 * Width * Height * double(FrameRate) / CodecFactor / q);
    // A zero rate, or a codec factor that makes the quotient infinite or NaN, ends here as 0.
    if (!std::isfinite(b) || b <= 0)
        return 0;
    // Capping comes before the integer conversion, which is undefined for a double out of range.
    // 1280 x 720 at 30 with factor 1 gives 5546496, returned as 5546000.
    const double capped = std::min(b, double(std::numeric_limits<int32_t>::max()));
    return int32_t(int64_t(capped) / 1000 * 1000);
}

QString OriginalFrameRateText(float FrameRate)
{
    return QString::number(double(FrameRate), 'f', 2);
}

TPoint GetMaxFrameSize(std::span<const TPresetSizeCodec> Presets, const QString &CodecName)
{
    TPoint result{0, 0};
    // The requested name decides the cap for the whole scan; an empty name is not in the list, so
    // it is capped.
    const bool capped = !BeyondFullHD(CodecName);
    for (const TPresetSizeCodec &preset : Presets) {
        TPoint size = ParseSizeText(preset.FrameSize);
        if (capped) {
            size.X = std::min(size.X, 1920);
            size.Y = std::min(size.Y, 1080);
        }
        if (!CodecName.isEmpty() && preset.VideoCodec != CodecName)
            continue;
        // Sides are maximised apart: 1920x800 and 1440x1080 together give 1920 x 1080.
        result.X = std::max(result.X, size.X);
        result.Y = std::max(result.Y, size.Y);
    }
    return result;
}

bool CodecExist(std::span<const TPresetSizeCodec> Presets, const QString &CodecName)
{
    return !CodecName.isEmpty() &&
           std::any_of(Presets.begin(), Presets.end(),
                       [&](const TPresetSizeCodec &p) { return p.VideoCodec == CodecName; });
}

} // namespace Qorv
