#pragma once
// What every loudness outline shares, whatever its grid: the bytes and the range they cover, the
// grid picked from the sample rate, the cover test and the bar drawing into a bitmap.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"
#include "src/timeline/WavePeaksPainter.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TBitmap32;
class TVolumeMapControl;

class TWaveOutline
{
public:
    TWaveOutline(const TWaveOutline &) = delete;
    TWaveOutline &operator=(const TWaveOutline &) = delete;

    void Clear();
    // Picks the grid from the sample rate and sizes the bytes for the time range.
    void Init();
    // Sizes the bytes for a new EndTime, keeping those there are.
    void UpdateLenWaveData();
    bool IsEmpty() const;
    // Whether the bytes cover the cut of Name (file names compare without case).
    bool EqualsTrack(const QString &Name, int64_t CutBegin, int64_t CutEnd) const;

    // Bars for the source range [TimeLeft, TimeRight] in the rectangle X, Y, W, H.
    void PaintWaveData(TBitmap32 *Buffer, TColor32 WaveColor, int64_t TimeLeft, int64_t TimeRight, int32_t X,
                       int32_t Y, int32_t W, int32_t H, bool DoubleMode, int64_t CutBegin, int64_t CutEnd,
                       int32_t VolumeTrack, int32_t FaderInLength, int32_t FaderOutLength,
                       const TVolumeMapControl *VolumeControlMain,
                       const TVolumeMapControl *VolumeControlTrack, int64_t VolumeControlTimeOffset,
                       double PixsSec, double GainVolume, double Speed) const;

    int64_t StartTime = 0;
    int64_t EndTime = 0;
    int32_t PixelsPerSecond = 0;
    int32_t SamplesPerPixels = 0;
    int32_t Channels = 1;
    int32_t SamplaRate = 44100;
    int32_t WaveDataPos = 0;
    QByteArray WaveData;
    bool IsErrorOpen = false;
    bool EndTimeIsEndDecode = false;
    QString FileName;

protected:
    // FramesPerPeak: the sample frames one byte stands for at 44.1, 48 and 96 kHz.
    explicit TWaveOutline(int32_t FramesPerPeak);
    ~TWaveOutline() = default;

    void AssignOutline(const TWaveOutline &Src);
    TWavePeaks Peaks() const;

    // The rectangle an item's outline is drawn in: DstRect less Border, cut at the bitmap's left
    // and right; false when nothing is to be drawn.
    struct TItemArea {
        int32_t Left = 0, X = 0, W = 0, Y = 0, H = 0;
        // The source time hidden left of the bitmap, at PixsSec pixels a second.
        int64_t LeftShift(double PixsSec) const;
    };
    static bool ItemArea(const TBitmap32 *Buffer, const TRect &DstRect, int32_t Border, TItemArea &Area);
    // The painting routines' arguments in PaintWaveData's order.
    static TWavePaintArgs PaintArgs(int64_t TimeLeft, int64_t TimeRight, int32_t X, int32_t Y, int32_t W,
                                    int32_t H, bool DoubleMode, int64_t CutBegin, int64_t CutEnd,
                                    int32_t VolumeTrack, int32_t FaderInLength, int32_t FaderOutLength,
                                    const TVolumeMapControl *VolumeControlMain,
                                    const TVolumeMapControl *VolumeControlTrack,
                                    int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume,
                                    double Speed);

private:
    int32_t FFramesPerPeak;
};
