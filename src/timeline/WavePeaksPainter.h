#pragma once
// The column walk that turns a run of loudness bytes into bars, shared by every outline that keeps
// one byte per short time step, whatever its grid.
#include "platform/gr32/GR32.h"

#include <cstdint>
#include <functional>

class TBitmap32;
class TVolumeMapControl;

// A read-only view of an outline: Count bytes from StartTime (ms), PixelsPerSecond bytes a second;
// bytes at and after Valid are not decoded yet.
struct TWavePeaks {
    const uint8_t *Values = nullptr;
    int32_t Count = 0;
    int32_t Valid = 0;
    int64_t StartTime = 0;
    int32_t PixelsPerSecond = 0;
};

// Where and how the source range [TimeLeft, TimeRight] is drawn: the rectangle X, Y, W, H, the
// item's cut, volume, fades and envelopes, the zoom (PixsSec) and a gain on the bytes.
struct TWavePaintArgs {
    int64_t TimeLeft = 0;
    int64_t TimeRight = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    bool DoubleMode = false;
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
    int32_t VolumeTrack = 100;
    int32_t FaderInLength = 0;
    int32_t FaderOutLength = 0;
    const TVolumeMapControl *VolumeControlMain = nullptr;
    const TVolumeMapControl *VolumeControlTrack = nullptr;
    int64_t VolumeControlTimeOffset = 0;
    double PixsSec = 0;
    double GainVolume = 1.0;
    double Speed = 1.0;
};

// Bar(previous column, column, bottom line, height); Mirrored(column, centre line, half height).
using TWaveBarProc = std::function<void(int32_t, int32_t, int32_t, int32_t)>;
using TWaveMirroredProc = std::function<void(int32_t, int32_t, int32_t)>;

void PaintWavePeaks(const TWavePeaks &Peaks, const TWavePaintArgs &Args, const TWaveBarProc &Bar,
                    const TWaveMirroredProc &Mirrored);
// Into a bitmap: bars stand on the bottom line and fill the columns a wide byte spans.
void PaintWavePeaks(TBitmap32 *Buffer, TColor32 WaveColor, const TWavePeaks &Peaks,
                    const TWavePaintArgs &Args);
