#pragma once
// Small rules the export form's sources share.
#include <QString>
#include <cmath>
#include <cstdint>
#include <exception>

struct TUpdateVideo;

namespace frmmain
{
// Longest wait for the GPU filter thread on one picture.
constexpr uint32_t FilterTimeoutMs = 5000;

// Halves to even, as the film's sample and pixel counts are rounded.
inline int64_t RoundEven(double Value)
{
    return int64_t(std::nearbyint(Value));
}
inline int32_t RoundPixel(double Value)
{
    return int32_t(std::nearbyint(Value));
}

// Whether the clip's sharpness or noise filter runs on the GPU filter thread.
bool GpuFilterWanted(const TUpdateVideo &U);
// Whether Codec names one of the hardware encoders.
bool IsHardwareCodec(const QString &Codec);
// Logs an exception a routine swallowed.
void LogSwallowed(const QString &Routine, const std::exception &E);
} // namespace frmmain
