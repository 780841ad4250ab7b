#pragma once
// Loudness outline of one audio source, one peak byte per hundred sample frames, and its painter.
#include "src/timeline/WaveOutline.h"

#include <cstdint>

class TBitmap32;
class TCanvas;
class TFrame;
class TMusicTrack;
class TVideoLayerTrack;
class TVolumeMapControl;

class TWavePaintData : public TWaveOutline
{
public:
    TWavePaintData();
    ~TWavePaintData();

    void Assign(const TWavePaintData *WavePaintData);
    // Folds Count bytes of interleaved signed 16-bit samples into the values; Value and
    // CountSamples carry the running peak and group size from buffer to buffer.
    void ReadWaveData(const uint8_t *Data, int32_t Count, int32_t &Value, int32_t &CountSamples);

    // Whether the data already covers the item (file names compare without case).
    using TWaveOutline::EqualsTrack;
    bool EqualsTrack(const TMusicTrack *Track) const;
    bool EqualsTrack(const TFrame *Frame) const;
    bool EqualsTrack(const TVideoLayerTrack *Layer) const;

    using TWaveOutline::PaintWaveData;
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
};
