#pragma once
// The sound of one file for the waveform ruler: the track (file, cut, fades, envelope) and its
// loudness outline, one byte of mean amplitude per 20 sample frames. The timeline keeps its own
// coarser outline under the same names; these live apart in their own namespace.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class TBitmap32;
class TVolumeMapControl;

namespace audiowave
{

class TAudioTrack;

class TWavePaintData
{
public:
    TWavePaintData();
    ~TWavePaintData();
    TWavePaintData(const TWavePaintData &) = delete;
    TWavePaintData &operator=(const TWavePaintData &) = delete;

    void Clear();
    void Assign(const TWavePaintData *WavePaintData);
    // Picks the grid from the sample rate, sizes the bytes for the time range, all zero.
    void Init();
    // Sizes the bytes for a new EndTime, keeping those there are.
    void UpdateLenWaveData();
    // Folds Count bytes of interleaved signed 16-bit samples into the bytes; Value and CountSamples
    // carry the unfinished peak from one call to the next.
    void ReadWaveData(const uint8_t *Data, int32_t Count, double &Value, int32_t &CountSamples);
    bool IsEmpty() const;
    // Whether the bytes cover the track's cut (a missing track is covered).
    bool EqualsTrack(const TAudioTrack *Track) const;
    bool EqualsTrack(const QString &Name, int64_t CutBegin, int64_t CutEnd) const;
    int32_t MaxWaveVolume() const { return FMaxWaveVolume; }

    // The full form: bars for the source range [TimeLeft, TimeRight] in X, Y, W, H.
    void PaintWaveData(TBitmap32 *Buffer, TColor32 WaveColor, int64_t TimeLeft, int64_t TimeRight, int32_t X,
                       int32_t Y, int32_t W, int32_t H, bool DoubleMode, int64_t CutBegin, int64_t CutEnd,
                       int32_t VolumeTrack, int32_t FaderInLength, int32_t FaderOutLength,
                       const TVolumeMapControl *VolumeControlMain,
                       const TVolumeMapControl *VolumeControlTrack, int64_t VolumeControlTimeOffset,
                       double PixsSec, double GainVolume, double Speed) const;
    // The track's cut inside DstRect less Border.
    void PaintWaveData(TBitmap32 *Buffer, const TAudioTrack *Track, TColor32 WaveColor, const TRect &DstRect,
                       int32_t Border, bool DoubleMode, const TVolumeMapControl *VolumeControlMain,
                       int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume) const;

    int64_t StartTime = 0;
    int64_t EndTime = 0;
    int32_t PixelsPerSecond = 2205;
    int32_t SamplesPerPixels = 20;
    int32_t Channels = 1;
    int32_t SamplaRate = 44100;
    int32_t WaveDataPos = 0;
    QByteArray WaveData;
    bool IsErrorOpen = false;
    bool EndTimeIsEndDecode = false;
    QString FileName;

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
