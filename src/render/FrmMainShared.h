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

// Whether the clip has a sharpness or noise filter chosen: its pictures go through ImproveLayerFrame,
// which runs it on the GPU filter thread or the processor.
bool GpuFilterWanted(const TUpdateVideo &U);
// A clip as a message names it: its file's name, else its place in the film (Tag from 0).
QString ClipMessageName(const QString &FileName, int32_t Tag);
// A layer as a message names it: its title, else the name of the file it shows.
QString LayerMessageName(const QString &Title, const QString &FileName);
// Whether Codec names one of the hardware encoders.
bool IsHardwareCodec(const QString &Codec);
// Logs an exception a routine swallowed.
void LogSwallowed(const QString &Routine, const std::exception &E);
} // namespace frmmain
