#pragma once
// The sound of one file for the waveform ruler: the track (file, cut, fades, envelope) and its
// loudness outline, one byte of mean amplitude per 20 sample frames. The timeline keeps its own
// coarser outline under the same names; these live apart in their own namespace.
#include "src/timeline/WaveOutline.h"

#include <QString>
#include <cstdint>
#include <memory>

class TBitmap32;
class TVolumeMapControl;

namespace audiowave
{

class TAudioTrack;

class TWavePaintData : public TWaveOutline
{
public:
    TWavePaintData();
    ~TWavePaintData();

    // Assign and not Clear recompute the loudest byte.
    void Assign(const TWavePaintData *WavePaintData);
    // Picks the grid from the sample rate, sizes the bytes for the time range, all zero.
    void Init();
    // Folds Count bytes of interleaved signed 16-bit samples into the bytes; Value and CountSamples
    // carry the unfinished peak from one call to the next.
    void ReadWaveData(const uint8_t *Data, int32_t Count, double &Value, int32_t &CountSamples);
    // Whether the bytes cover the track's cut (a missing track is covered).
    using TWaveOutline::EqualsTrack;
    bool EqualsTrack(const TAudioTrack *Track) const;
    int32_t MaxWaveVolume() const { return FMaxWaveVolume; }

    // The track's cut inside DstRect less Border.
    using TWaveOutline::PaintWaveData;
    void PaintWaveData(TBitmap32 *Buffer, const TAudioTrack *Track, TColor32 WaveColor, const TRect &DstRect,
                       int32_t Border, bool DoubleMode, const TVolumeMapControl *VolumeControlMain,
                       int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume) const;

private:
    int32_t FMaxWaveVolume = 0;
};

class TAudioTrack
{
public:
    TAudioTrack();
    ~TAudioTrack();
    TAudioTrack(const TAudioTrack &) = delete;
    TAudioTrack &operator=(const TAudioTrack &) = delete;

    void Clear();
    void Assign(const TAudioTrack *Track);
    bool EqualsTrack(const TAudioTrack *Track) const;
    bool IsEmpty() const;
    int64_t GetCutDuration() const { return CutEnd - CutBegin; }
    int32_t GetActualFaderIn() const;
    int32_t GetActualFaderOut() const;

    TWavePaintData *WavePaintData() const { return FWavePaintData.get(); }
    TVolumeMapControl *VolumeMapControl() const { return FVolumeMapControl.get(); }

    QString FileName;
    int64_t Duration = 0; // ms
    int64_t CutBegin = 0;
    int64_t CutEnd = 0;
    TRect TrackRect;
    bool LoadFull = false;
    int32_t FaderIn = 0;
    int32_t FaderOut = 0;
    bool FadersEnabled = false;
    bool Mute = false;
    int32_t VolumeTrack = 100;
    double PaintX = 0;
    double PaintW = 0;

private:
    std::unique_ptr<TWavePaintData> FWavePaintData;
    std::unique_ptr<TVolumeMapControl> FVolumeMapControl;
};

} // namespace audiowave
