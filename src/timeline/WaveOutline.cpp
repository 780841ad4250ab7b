/*
 * Keeps one loudness byte per short time step of a sound and hands a view of those bytes to the
 * column painter. Clear sets a default grid, Init picks the grid for the sample rate and rewinds
 * the write position, and UpdateLenWaveData fits the byte array to the span from StartTime to
 * EndTime. The times, SamplaRate and Channels therefore have to be set before Init. WaveDataPos
 * tells how far the bytes are filled, and bytes from there on are drawn as silence.
 */
#include "src/timeline/WaveOutline.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>

// The initialiser runs before the body, which matters because Clear divides by FFramesPerPeak; it
// must not be 0.
TWaveOutline::TWaveOutline(int32_t FramesPerPeak) : FFramesPerPeak(FramesPerPeak)
{
    Clear();
}

void TWaveOutline::Clear()
{
    StartTime = 0;
    EndTime = 0;
    // With 100 frames per byte this gives 441 bytes a second.
    PixelsPerSecond = 44100 / FFramesPerPeak;
    SamplaRate = 44100;
    SamplesPerPixels = FFramesPerPeak;
    Channels = 1;
    WaveDataPos = 0;
    WaveData.clear();
    FileName.clear();
    EndTimeIsEndDecode = false;
    IsErrorOpen = false;
}

// FFramesPerPeak stays the target's own, so a later Init here still uses this object's step. The
// byte array is shared until one side writes to it.
void TWaveOutline::AssignOutline(const TWaveOutline &Src)
{
    StartTime = Src.StartTime;
    EndTime = Src.EndTime;
    PixelsPerSecond = Src.PixelsPerSecond;
    SamplesPerPixels = Src.SamplesPerPixels;
    Channels = Src.Channels;
    SamplaRate = Src.SamplaRate;
    IsErrorOpen = Src.IsErrorOpen;
    EndTimeIsEndDecode = Src.EndTimeIsEndDecode;
    WaveDataPos = Src.WaveDataPos;
    WaveData = Src.WaveData;
    FileName = Src.FileName;
}

void TWaveOutline::Init()
{
    // Other rates keep the grid they have.
    if (SamplaRate == 44100 || SamplaRate == 48000 || SamplaRate == 96000)
        PixelsPerSecond = SamplaRate / FFramesPerPeak;
    // Has to follow the choice of PixelsPerSecond, because the length is the time span multiplied
    // by it.
    UpdateLenWaveData();
    WaveDataPos = 0;
}

void TWaveOutline::UpdateLenWaveData()
{
    // A reversed range gives no bytes.
    const int64_t Wanted = Round(double(EndTime - StartTime) / 1000.0 * PixelsPerSecond);
    // 2000 ms at 441 bytes a second gives 882 bytes.
    const auto Len = static_cast<int32_t>(std::clamp<int64_t>(Wanted, 0, INT32_MAX));
    const auto Old = static_cast<int32_t>(WaveData.size());
    WaveData.resize(Len);
    // QByteArray leaves the bytes it adds uninitialised, so the new tail is zeroed to read as
    // silence.
    if (Len > Old)
        std::memset(WaveData.data() + Old, 0, size_t(Len - Old));
    // Counts interleaved samples, not frames: 44100 / 441 is 100, and two channels make it 200.
    if (PixelsPerSecond > 0)
        SamplesPerPixels = static_cast<int32_t>(Round(double(SamplaRate) / PixelsPerSecond)) * Channels;
    // After a shrink the write position moves back to the last byte, or to 0 when there is none.
    if (WaveDataPos > Len - 1)
        WaveDataPos = std::max(Len - 1, 0);
}

bool TWaveOutline::IsEmpty() const
{
    return FileName.isEmpty() || WaveData.isEmpty();
}

bool TWaveOutline::EqualsTrack(const QString &Name, int64_t CutBegin, int64_t CutEnd) const
{
    // EndTimeIsEndDecode waives only the test of the end; a cut that begins before StartTime still
    // fails.
    return CutBegin >= StartTime && (EndTime >= CutEnd || EndTimeIsEndDecode) &&
           Name.compare(FileName, Qt::CaseInsensitive) == 0;
}

TWavePeaks TWaveOutline::Peaks() const
{
    // The view points into WaveData without copying, so it must not be kept across a resize or
    // Clear.
    return TWavePeaks{reinterpret_cast<const uint8_t *>(WaveData.constData()),
                      static_cast<int32_t>(WaveData.size()), WaveDataPos, StartTime, PixelsPerSecond};
}

void TWaveOutline::PaintWaveData(TBitmap32 *Buffer, TColor32 WaveColor, int64_t TimeLeft, int64_t TimeRight,
                                 int32_t X, int32_t Y, int32_t W, int32_t H, bool DoubleMode,
                                 int64_t CutBegin, int64_t CutEnd, int32_t VolumeTrack, int32_t FaderInLength,
                                 int32_t FaderOutLength, const TVolumeMapControl *VolumeControlMain,
                                 const TVolumeMapControl *VolumeControlTrack, int64_t VolumeControlTimeOffset,
                                 double PixsSec, double GainVolume, double Speed) const
{
    PaintWavePeaks(Buffer, WaveColor, Peaks(),
                   PaintArgs(TimeLeft, TimeRight, X, Y, W, H, DoubleMode, CutBegin, CutEnd, VolumeTrack,
                             FaderInLength, FaderOutLength, VolumeControlMain, VolumeControlTrack,
                             VolumeControlTimeOffset, PixsSec, GainVolume, Speed));
}

TWavePaintArgs TWaveOutline::PaintArgs(int64_t TimeLeft, int64_t TimeRight, int32_t X, int32_t Y, int32_t W,
                                       int32_t H, bool DoubleMode, int64_t CutBegin, int64_t CutEnd,
                                       int32_t VolumeTrack, int32_t FaderInLength, int32_t FaderOutLength,
                                       const TVolumeMapControl *VolumeControlMain,
                                       const TVolumeMapControl *VolumeControlTrack,
                                       int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume,
                                       double Speed)
{
    // Filled by position, so the order must match the fields of TWavePaintArgs. Many neighbours
    // share a type, and a swapped pair would still compile.
    return TWavePaintArgs{TimeLeft,
                          TimeRight,
                          X,
                          Y,
                          W,
                          H,
                          DoubleMode,
                          CutBegin,
                          CutEnd,
                          VolumeTrack,
                          FaderInLength,
                          FaderOutLength,
                          VolumeControlMain,
                          VolumeControlTrack,
                          VolumeControlTimeOffset,
                          PixsSec,
                          GainVolume,
                          Speed};
}

bool TWaveOutline::ItemArea(const TBitmap32 *Buffer, const TRect &DstRect, int32_t Border, TItemArea &Area)
{
    if (!Buffer || DstRect.Right - DstRect.Left < 2)
        return false;
    Area.Left = DstRect.Left + Border;
    Area.X = std::max(Area.Left, 0);
    // Can come out zero or negative for an item right of the bitmap; PaintWavePeaks then draws
    // nothing.
    Area.W = std::min(Buffer->Width(), DstRect.Right - Border) - Area.X;
    Area.Y = DstRect.Top + Border;
    // The extra 1 makes Y + H the last row inside the border: 10 to 50 with border 2 gives Y 12, H
    // 35 and bottom row 47.
    Area.H = DstRect.Bottom - DstRect.Top - 2 * Border - 1;
    return true;
}

int64_t TWaveOutline::TItemArea::LeftShift(double PixsSec) const
{
    if (Left >= X || PixsSec <= 0)
        return 0;
    // Left -50 and X 0 at 100 pixels a second hide 500 ms.
    return Round(double(X - Left) / PixsSec * 1000.0);
}
