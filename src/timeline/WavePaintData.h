#pragma once
// Loudness outline of one audio source, one byte per short time step, and its painter.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class TBitmap32;
class TCanvas;
class TFrame;
class TMusicTrack;
class TVideoLayerTrack;
class TVolumeMapControl;

class TWavePaintData
{
public:
    TWavePaintData();
    ~TWavePaintData();
    TWavePaintData(const TWavePaintData &) = delete;
    TWavePaintData &operator=(const TWavePaintData &) = delete;

    void Clear();
    void Assign(const TWavePaintData *WavePaintData);
    // Picks the value rate from the sample rate and sizes the value array for the time range.
    void Init();
    // Resizes the value array after decoding stopped early at a new EndTime.
    void UpdateLenWaveData();
    // Folds Count bytes of interleaved signed 16-bit samples into the values; Value and
    // CountSamples carry the running peak and group size from buffer to buffer.
    void ReadWaveData(const uint8_t *Data, int32_t Count, int32_t &Value, int32_t &CountSamples);
    bool IsEmpty() const;

    // Whether the data already covers the item (file names compare without case).
    bool EqualsTrack(const TMusicTrack *Track) const;
    bool EqualsTrack(const TFrame *Frame) const;
    bool EqualsTrack(const TVideoLayerTrack *Layer) const;
    bool EqualsTrack(const QString &FileName, int64_t CutBegin, int64_t CutEnd) const;

    // The painter: bars for the source range [TimeLeft, TimeRight] in the rectangle X, Y, W, H.
    void PaintWaveData(TBitmap32 *Buffer, TColor32 WaveColor, int64_t TimeLeft, int64_t TimeRight, int32_t X,
                       int32_t Y, int32_t W, int32_t H, bool DoubleMode, int64_t CutBegin, int64_t CutEnd,
                       int32_t VolumeTrack, int32_t FaderInLength, int32_t FaderOutLength,
                       const TVolumeMapControl *VolumeControlMain,
                       const TVolumeMapControl *VolumeControlTrack, int64_t VolumeControlTimeOffset,
                       double PixsSec, double GainVolume, double Speed) const;
    void PaintWaveData(TCanvas *Buffer, TColor32 WaveColor, int64_t TimeLeft, int64_t TimeRight, int32_t X,
                       int32_t Y, int32_t W, int32_t H, bool DoubleMode, int64_t CutBegin, int64_t CutEnd,
                       int32_t VolumeTrack, int32_t FaderInLength, int32_t FaderOutLength,
                       const TVolumeMapControl *VolumeControlMain,
                       const TVolumeMapControl *VolumeControlTrack, int64_t VolumeControlTimeOffset,
                       double PixsSec, double GainVolume, double Speed) const;

    // Item adapters: the item's outline inside DstRect less Border.
    void PaintWaveData(TBitmap32 *Buffer, const TMusicTrack *Track, TColor32 WaveColor, const TRect &DstRect,
                       int32_t Border, bool DoubleMode, const TVolumeMapControl *VolumeControlMain,
                       int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume) const;
    void PaintWaveData(TBitmap32 *Buffer, const TFrame *Frame, TColor32 WaveColor, const TRect &DstRect,
                       int32_t Border, bool DoubleMode, const TVolumeMapControl *VolumeControlMain,
                       int64_t VolumeControlTimeOffset, double PixsSec, bool ChangeCutting) const;
    void PaintWaveData(TBitmap32 *Buffer, const TVideoLayerTrack *Track, TColor32 WaveColor,
                       const TRect &DstRect, int32_t Border, bool DoubleMode,
                       const TVolumeMapControl *VolumeControlMain, int64_t VolumeControlTimeOffset,
                       double PixsSec, bool ChangeCutting, double GainVolume) const;

    int64_t StartTime = 0;
    int64_t EndTime = 0;
    int32_t PixelsPerSecond = 441;
    int32_t SamplesPerPixels = 100;
    int32_t Channels = 1;
    int32_t SamplaRate = 44100;
    int32_t WaveDataPos = 0;
    QByteArray WaveData;
    bool IsErrorOpen = false;
    bool EndTimeIsEndDecode = false;
    QString FileName;

private:
    // Bar(p, x, bottom, a): a bar standing on the bottom line; Mirrored(x, centre, a).
    using TBarProc = std::function<void(int32_t, int32_t, int32_t, int32_t)>;
    using TMirroredProc = std::function<void(int32_t, int32_t, int32_t)>;
    void Paint(const TBarProc &Bar, const TMirroredProc &Mirrored, int64_t TimeLeft, int64_t TimeRight,
               int32_t X, int32_t Y, int32_t W, int32_t H, bool DoubleMode, int64_t CutBegin, int64_t CutEnd,
               int32_t VolumeTrack, int32_t FaderInLength, int32_t FaderOutLength,
               const TVolumeMapControl *VolumeControlMain, const TVolumeMapControl *VolumeControlTrack,
               int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume, double Speed) const;
    bool Covers(const QString &Name, int64_t b, int64_t e) const;
    int32_t ValueCount() const;
};
