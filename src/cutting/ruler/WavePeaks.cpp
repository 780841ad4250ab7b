#include "src/cutting/ruler/WavePeaks.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePeaksPainter.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace audiowave
{

// ---- TWavePaintData

TWavePaintData::TWavePaintData()
{
    Clear();
}

TWavePaintData::~TWavePaintData() = default;

void TWavePaintData::Clear()
{
    StartTime = 0;
    EndTime = 0;
    PixelsPerSecond = 2205;
    SamplaRate = 44100;
    SamplesPerPixels = 20;
    Channels = 1;
    WaveDataPos = 0;
    WaveData.clear();
    FileName.clear();
    IsErrorOpen = false;
    EndTimeIsEndDecode = false;
}

void TWavePaintData::Assign(const TWavePaintData *WavePaintData)
{
    if (WavePaintData == this)
        return;
    Clear();
    FMaxWaveVolume = 0;
    if (!WavePaintData)
        return;
    StartTime = WavePaintData->StartTime;
    EndTime = WavePaintData->EndTime;
    PixelsPerSecond = WavePaintData->PixelsPerSecond;
    SamplesPerPixels = WavePaintData->SamplesPerPixels;
    Channels = WavePaintData->Channels;
    SamplaRate = WavePaintData->SamplaRate;
    IsErrorOpen = WavePaintData->IsErrorOpen;
    EndTimeIsEndDecode = WavePaintData->EndTimeIsEndDecode;
    WaveDataPos = WavePaintData->WaveDataPos;
    WaveData = WavePaintData->WaveData;
    FileName = WavePaintData->FileName;
    const auto *Bytes = reinterpret_cast<const uint8_t *>(WaveData.constData());
    if (!WaveData.isEmpty())
        FMaxWaveVolume = *std::max_element(Bytes, Bytes + WaveData.size());
}

void TWavePaintData::Init()
{
    switch (SamplaRate) {
    case 44100:
        PixelsPerSecond = 2205;
        break;
    case 48000:
        PixelsPerSecond = 2400;
        break;
    case 96000:
        PixelsPerSecond = 4800;
        break;
    default:
        break;
    }
    WaveData.clear();
    UpdateLenWaveData();
    WaveDataPos = 0;
}

void TWavePaintData::UpdateLenWaveData()
{
    const int64_t Wanted = Round(double(EndTime - StartTime) / 1000.0 * PixelsPerSecond);
    const auto Len = static_cast<int32_t>(std::clamp<int64_t>(Wanted, 0, INT32_MAX));
    const auto Old = static_cast<int32_t>(WaveData.size());
    WaveData.resize(Len);
    if (Len > Old)
        std::memset(WaveData.data() + Old, 0, size_t(Len - Old));
    if (PixelsPerSecond > 0)
        SamplesPerPixels = static_cast<int32_t>(Round(double(SamplaRate) / PixelsPerSecond)) * Channels;
    if (WaveDataPos > Len - 1)
        WaveDataPos = std::max(Len - 1, 0);
}

void TWavePaintData::ReadWaveData(const uint8_t *Data, int32_t Count, double &Value, int32_t &CountSamples)
{
    // A grid of no samples would write every sample as a peak of its own at an ever-growing index.
    if (!Data || Count <= 0 || SamplesPerPixels <= 0)
        return;
    const auto Len = static_cast<int32_t>(WaveData.size());
    for (int32_t I = 0; I + 1 < Count; I += 2) {
        const auto S = static_cast<int16_t>(uint16_t(Data[I]) | (uint16_t(Data[I + 1]) << 8));
        Value += std::abs(int32_t(S)) / 32768.0;
        if (++CountSamples < SamplesPerPixels)
            continue;
        if (WaveDataPos >= 0 && WaveDataPos < Len)
            WaveData[WaveDataPos] = static_cast<char>(
                static_cast<uint8_t>(std::clamp<int64_t>(Round(Value / CountSamples * 255.0), 0, 255)));
        Value = 0;
        CountSamples = 0;
        ++WaveDataPos;
    }
}

bool TWavePaintData::IsEmpty() const
{
    return FileName.isEmpty() || WaveData.isEmpty();
}

bool TWavePaintData::EqualsTrack(const TAudioTrack *Track) const
{
    return !Track || EqualsTrack(Track->FileName, Track->CutBegin, Track->CutEnd);
}

bool TWavePaintData::EqualsTrack(const QString &Name, int64_t CutBegin, int64_t CutEnd) const
{
    return CutBegin >= StartTime && (EndTime >= CutEnd || EndTimeIsEndDecode) &&
           Name.compare(FileName, Qt::CaseInsensitive) == 0;
}

void TWavePaintData::PaintWaveData(TBitmap32 *Buffer, TColor32 WaveColor, int64_t TimeLeft, int64_t TimeRight,
                                   int32_t X, int32_t Y, int32_t W, int32_t H, bool DoubleMode,
                                   int64_t CutBegin, int64_t CutEnd, int32_t VolumeTrack,
                                   int32_t FaderInLength, int32_t FaderOutLength,
                                   const TVolumeMapControl *VolumeControlMain,
                                   const TVolumeMapControl *VolumeControlTrack,
                                   int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume,
                                   double Speed) const
{
    const TWavePeaks Peaks{reinterpret_cast<const uint8_t *>(WaveData.constData()),
                           static_cast<int32_t>(WaveData.size()), WaveDataPos, StartTime, PixelsPerSecond};
    TWavePaintArgs Args;
    Args.TimeLeft = TimeLeft;
    Args.TimeRight = TimeRight;
    Args.X = X;
    Args.Y = Y;
    Args.W = W;
    Args.H = H;
    Args.DoubleMode = DoubleMode;
    Args.CutBegin = CutBegin;
    Args.CutEnd = CutEnd;
    Args.VolumeTrack = VolumeTrack;
    Args.FaderInLength = FaderInLength;
    Args.FaderOutLength = FaderOutLength;
    Args.VolumeControlMain = VolumeControlMain;
    Args.VolumeControlTrack = VolumeControlTrack;
    Args.VolumeControlTimeOffset = VolumeControlTimeOffset;
    Args.PixsSec = PixsSec;
    Args.GainVolume = GainVolume;
    Args.Speed = Speed;
    PaintWavePeaks(Buffer, WaveColor, Peaks, Args);
}

void TWavePaintData::PaintWaveData(TBitmap32 *Buffer, const TAudioTrack *Track, TColor32 WaveColor,
                                   const TRect &DstRect, int32_t Border, bool DoubleMode,
                                   const TVolumeMapControl *VolumeControlMain,
                                   int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume) const
{
    if (!Buffer || !Track || DstRect.Right - DstRect.Left < 2)
        return;
    const int32_t L = DstRect.Left + Border;
    const int32_t X = std::max(L, 0);
    const int32_t Right = std::min(Buffer->Width(), DstRect.Right - Border);
    int64_t TimeLeft = Track->CutBegin;
    // A track that starts left of the bitmap is drawn from the time at its first visible column.
    if (L < 0 && PixsSec > 0)
        TimeLeft += Round(double(X - L) / PixsSec * 1000.0);
    PaintWaveData(Buffer, WaveColor, TimeLeft, Track->CutEnd, X, DstRect.Top + Border, Right - X,
                  DstRect.Bottom - DstRect.Top - 2 * Border - 1, DoubleMode, Track->CutBegin, Track->CutEnd,
                  Track->VolumeTrack, Track->GetActualFaderIn(), Track->GetActualFaderOut(),
                  VolumeControlMain, Track->VolumeMapControl(), VolumeControlTimeOffset, PixsSec, GainVolume,
                  1.0);
}

// ---- TAudioTrack

TAudioTrack::TAudioTrack()
    : FWavePaintData(std::make_unique<TWavePaintData>()),
      FVolumeMapControl(std::make_unique<TVolumeMapControl>())
{
    Clear();
}

TAudioTrack::~TAudioTrack() = default;

void TAudioTrack::Clear()
{
    FileName.clear();
    Duration = 0;
    CutBegin = 0;
    CutEnd = 0;
    FaderIn = 0;
    FaderOut = 0;
    FadersEnabled = false;
    Mute = false;
    VolumeTrack = 100;
    PaintX = 0;
    PaintW = 0;
    TrackRect = TRect();
    FWavePaintData->Clear();
    FVolumeMapControl->Clear();
}

void TAudioTrack::Assign(const TAudioTrack *Track)
{
    if (Track == this)
        return;
    if (!Track) {
        Clear();
        return;
    }
    FileName = Track->FileName;
    Duration = Track->Duration;
    CutBegin = Track->CutBegin;
    CutEnd = Track->CutEnd;
    FaderIn = Track->FaderIn;
    FaderOut = Track->FaderOut;
    FadersEnabled = Track->FadersEnabled;
    Mute = Track->Mute;
    VolumeTrack = Track->VolumeTrack;
    PaintX = Track->PaintX;
    PaintW = Track->PaintW;
    FWavePaintData->Assign(Track->WavePaintData());
    FVolumeMapControl->Assign(Track->VolumeMapControl());
    LoadFull = Track->LoadFull;
}

bool TAudioTrack::EqualsTrack(const TAudioTrack *Track) const
{
    return Track && Track->FileName == FileName && Track->CutBegin == CutBegin && Track->CutEnd == CutEnd;
}

bool TAudioTrack::IsEmpty() const
{
    return FileName.isEmpty() || CutEnd - CutBegin <= 3 || !QFileInfo::exists(FileName);
}

// Fades longer than the cut shrink in proportion.
int32_t TAudioTrack::GetActualFaderIn() const
{
    if (!FadersEnabled)
        return 0;
    const int64_t Sum = int64_t(FaderIn) + FaderOut;
    if (Sum > GetCutDuration())
        return static_cast<int32_t>(Trunc(double(GetCutDuration()) / double(Sum) * FaderIn));
    return FaderIn;
}

int32_t TAudioTrack::GetActualFaderOut() const
{
    if (!FadersEnabled)
        return 0;
    const int64_t Sum = int64_t(FaderIn) + FaderOut;
    if (Sum > GetCutDuration())
        return static_cast<int32_t>(Trunc(double(GetCutDuration()) / double(Sum) * FaderOut));
    return FaderOut;
}

} // namespace audiowave
