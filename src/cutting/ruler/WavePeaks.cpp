/*
 * Builds and keeps the loudness outline of one sound file, together with the track settings it is
 * painted with. ReadWaveData folds decoded samples into bytes at WaveDataPos, and Assign copies a
 * finished or partial outline between tracks. A track owns its outline and its volume envelope, so
 * assigning a track copies the contents of both and leaves the two tracks with separate objects.
 */
#include "src/cutting/ruler/WavePeaks.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/timeline/VolumeMapControl.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace audiowave
{

// ---- TWavePaintData

TWavePaintData::TWavePaintData() : TWaveOutline(20) {}

TWavePaintData::~TWavePaintData() = default;

void TWavePaintData::Assign(const TWavePaintData *WavePaintData)
{
    // Must come before Clear, which would otherwise wipe the very data to be copied.
    if (WavePaintData == this)
        return;
    Clear();
    FMaxWaveVolume = 0;
    if (!WavePaintData)
        return;
    AssignOutline(*WavePaintData);
    const auto *Bytes = reinterpret_cast<const uint8_t *>(WaveData.constData());
    if (!WaveData.isEmpty())
        FMaxWaveVolume = *std::max_element(Bytes, Bytes + WaveData.size());
}

void TWavePaintData::Init()
{
    WaveData.clear();
    TWaveOutline::Init();
}

void TWavePaintData::ReadWaveData(const uint8_t *Data, int32_t Count, double &Value, int32_t &CountSamples)
{
    // A grid of no samples would write every sample as a peak of its own at an ever-growing index.
    if (!Data || Count <= 0 || SamplesPerPixels <= 0)
        return;
    const auto Len = static_cast<int32_t>(WaveData.size());
    // Samples are read low byte first, and an odd last byte is ignored.
    for (int32_t I = 0; I + 1 < Count; I += 2) {
        const auto S = static_cast<int16_t>(uint16_t(Data[I]) | (uint16_t(Data[I + 1]) << 8));
        // Widened to 32 bits before abs, so -32768 gives exactly 1.0. A peak whose samples all
        // have magnitude 8192 averages 0.25 and is stored as 64.
        Value += std::abs(int32_t(S)) / 32768.0;
        if (++CountSamples < SamplesPerPixels)
            continue;
        // A peak outside the array is dropped but WaveDataPos still advances, so later peaks keep
        // their place in time.
        if (WaveDataPos >= 0 && WaveDataPos < Len)
            WaveData[WaveDataPos] = static_cast<char>(
                static_cast<uint8_t>(std::clamp<int64_t>(Round(Value / CountSamples * 255.0), 0, 255)));
        Value = 0;
        CountSamples = 0;
        ++WaveDataPos;
    }
}

bool TWavePaintData::EqualsTrack(const TAudioTrack *Track) const
{
    // A null track counts as covered here, the opposite of TAudioTrack::EqualsTrack.
    return !Track || EqualsTrack(Track->FileName, Track->CutBegin, Track->CutEnd);
}

void TWavePaintData::PaintWaveData(TBitmap32 *Buffer, const TAudioTrack *Track, TColor32 WaveColor,
                                   const TRect &DstRect, int32_t Border, bool DoubleMode,
                                   const TVolumeMapControl *VolumeControlMain,
                                   int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume) const
{
    TItemArea Area;
    if (!Track || !ItemArea(Buffer, DstRect, Border, Area))
        return;
    // The start moves right by the part of the cut that the area's left shift hides, while the
    // cut's full bounds are passed as well.
    PaintWaveData(Buffer, WaveColor, Track->CutBegin + Area.LeftShift(PixsSec), Track->CutEnd, Area.X, Area.Y,
                  Area.W, Area.H, DoubleMode, Track->CutBegin, Track->CutEnd, Track->VolumeTrack,
                  Track->GetActualFaderIn(), Track->GetActualFaderOut(), VolumeControlMain,
                  Track->VolumeMapControl(), VolumeControlTimeOffset, PixsSec, GainVolume, 1.0);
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
    // Assigning null is a way to clear the track.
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
    // Compares only the file and the cut; fades, volume and mute may differ.
    return Track && Track->FileName == FileName && Track->CutBegin == CutBegin && Track->CutEnd == CutEnd;
}

bool TAudioTrack::IsEmpty() const
{
    // A cut of 3 ms or less counts as empty. The file is looked up on disk last, only when the
    // cheaper tests pass.
    return FileName.isEmpty() || CutEnd - CutBegin <= 3 || !QFileInfo::exists(FileName);
}

// Fades longer than the cut shrink in proportion.
int32_t TAudioTrack::GetActualFaderIn() const
{
    if (!FadersEnabled)
        return 0;
    // Added in 64 bits so two large fades cannot overflow. With fades of 3000 and 1000 over a cut
    // of 2000 the results are 1500 here and 500 for the fade out.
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
    // Uses the same ratio as the fade in; both round down, so the shrunken fades together never
    // exceed a cut of positive length.
    if (Sum > GetCutDuration())
        return static_cast<int32_t>(Trunc(double(GetCutDuration()) / double(Sum) * FaderOut));
    return FaderOut;
}

} // namespace audiowave
