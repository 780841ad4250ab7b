/*
 * Fills the loudness bytes from 16-bit sound buffers, tells whether they already cover a timeline
 * item, and draws them for that item. ReadWaveData needs Init to have sized the bytes first, and
 * its caller keeps the running peak between buffers. Each item overload of PaintWaveData works out
 * the visible rectangle, the source range and the end used for fades, then passes them to the
 * common bitmap routine of the base class. The canvas overload feeds the same column walk with its
 * own two drawing callbacks.
 */
#include "src/timeline/WavePaintData.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/SysUtils.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePeaksPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// One byte stands for 100 sample frames, so 44100 Hz gives 441 bytes a second and 48000 Hz gives
// 480.
TWavePaintData::TWavePaintData() : TWaveOutline(100) {}

TWavePaintData::~TWavePaintData() = default;

void TWavePaintData::Assign(const TWavePaintData *WavePaintData)
{
    // Without this test the Clear below would wipe the source before it is copied.
    if (WavePaintData == this)
        return;
    // A null source leaves this object in its cleared state.
    Clear();
    if (WavePaintData)
        AssignOutline(*WavePaintData);
}

// Takes the peak of each group of SamplesPerPixels samples and stores it at WaveDataPos as 0 to
// 255. The caller passes the same Value and CountSamples again with the next buffer, so a group
// may span two buffers.
void TWavePaintData::ReadWaveData(const uint8_t *Data, int32_t Count, int32_t &Value, int32_t &CountSamples)
{
    if (!Data || Count <= 0)
        return;
    const int32_t len = static_cast<int32_t>(WaveData.size());
    // The bound i + 1 < Count leaves out an odd last byte.
    for (int32_t i = 0; i + 1 < Count; i += 2) {
        // The low byte comes first; the cast to int16_t restores the sign.
        const int16_t sample = static_cast<int16_t>(uint16_t(Data[i]) | (uint16_t(Data[i + 1]) << 8));
        // Widened before std::abs, because 32768, the size of the lowest sample, does not fit in
        // 16 bits.
        Value = std::max<int32_t>(Value, std::abs(int32_t(sample)));
        // The test comes after the sample was folded in, so the sample that finds the group full
        // belongs to the byte being written, and then counts as the first of the next group. With
        // SamplesPerPixels 200 the first byte is written at sample 201, the second at sample 401.
        if (CountSamples >= SamplesPerPixels) {
            // Groups outside the array are dropped, yet WaveDataPos still advances past them.
            if (WaveDataPos >= 0 && WaveDataPos < len) {
                // A peak of 16384 becomes 128; the cap keeps the result within one byte.
                const int64_t scaled = std::min<int64_t>(Round(Value / 32767.0 * 255.0), 255);
                WaveData[WaveDataPos] = static_cast<char>(static_cast<uint8_t>(scaled));
            }
            Value = 0;
            CountSamples = 0;
            ++WaveDataPos;
        }
        ++CountSamples;
    }
}

bool TWavePaintData::EqualsTrack(const TMusicTrack *Track) const
{
    // No item counts as covered, so a caller has nothing to load for it. The same holds for the
    // two overloads below.
    return !Track || EqualsTrack(Track->FileName, Track->CutBegin, Track->CutEnd);
}

bool TWavePaintData::EqualsTrack(const TFrame *Frame) const
{
    // The name comes from the frame's own outline, which must exist, while the range is the
    // frame's present cut.
    return !Frame || EqualsTrack(Frame->WavePaintData()->FileName, Frame->CutLeft(), Frame->CutRight());
}

bool TWavePaintData::EqualsTrack(const TVideoLayerTrack *Layer) const
{
    // The layer's cut is held in thousandths of a millisecond, hence the division to reach the
    // outline's milliseconds.
    return !Layer || EqualsTrack(Layer->WavePaintData()->FileName, Layer->VideoCutBgn / 1000,
                                 Layer->VideoCutEnd / 1000);
}

// ---- painting

void TWavePaintData::PaintWaveData(TCanvas *Buffer, TColor32 WaveColor, int64_t TimeLeft, int64_t TimeRight,
                                   int32_t X, int32_t Y, int32_t W, int32_t H, bool DoubleMode,
                                   int64_t CutBegin, int64_t CutEnd, int32_t VolumeTrack,
                                   int32_t FaderInLength, int32_t FaderOutLength,
                                   const TVolumeMapControl *VolumeControlMain,
                                   const TVolumeMapControl *VolumeControlTrack,
                                   int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume,
                                   double Speed) const
{
    if (!Buffer)
        return;
    // The pen settings stay on the canvas afterwards; only the brush is put back.
    Buffer->Pen().Width = 1;
    Buffer->Pen().Style = psSolid;
    Buffer->Pen().Color = WinColor(WaveColor);
    // One-pixel columns filled in the pen colour stand in for pen lines (which omit their end point).
    const TBrush saved = Buffer->Brush();
    Buffer->Brush().Color = WinColor(WaveColor);
    Buffer->Brush().Style = bsSolid;
    Buffer->Lock();
    // FillRect leaves out the right and bottom edges, so height 3 on bottom row 47 fills rows 45
    // to 47. The previous column is ignored and each bar is one pixel wide.
    const auto bar = [&](int32_t, int32_t x, int32_t bottom, int32_t a) {
        if (a > 0)
            Buffer->FillRect(Rect(x, bottom - a + 1, x + 1, bottom + 1));
    };
    // Fills 2 * a rows, from y - a to y + a - 1.
    const auto mirrored = [&](int32_t x, int32_t y, int32_t a) {
        if (a > 0)
            Buffer->FillRect(Rect(x, y - a, x + 1, y + a));
    };
    PaintWavePeaks(Peaks(),
                   PaintArgs(TimeLeft, TimeRight, X, Y, W, H, DoubleMode, CutBegin, CutEnd, VolumeTrack,
                             FaderInLength, FaderOutLength, VolumeControlMain, VolumeControlTrack,
                             VolumeControlTimeOffset, PixsSec, GainVolume, Speed),
                   bar, mirrored);
    Buffer->Unlock();
    // Restored after Unlock so that the caller finds its own brush again.
    Buffer->Brush() = saved;
}

void TWavePaintData::PaintWaveData(TBitmap32 *Buffer, const TMusicTrack *Track, TColor32 WaveColor,
                                   const TRect &DstRect, int32_t Border, bool DoubleMode,
                                   const TVolumeMapControl *VolumeControlMain,
                                   int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume) const
{
    TItemArea area;
    if (!Track || !ItemArea(Buffer, DstRect, Border, area))
        return;
    // A cut of 1000 to 9000 with a limit of 5000 ends at 6000 for the fades, while columns are
    // still walked up to Track->CutEnd. A limit of 0 or less means none.
    const bool limited =
        Track->MaxDurationForWaveData > 0 && Track->MaxDurationForWaveData < Track->CutEnd - Track->CutBegin;
    const int64_t cutEnd = limited ? Track->CutBegin + Track->MaxDurationForWaveData : Track->CutEnd;
    // LeftShift skips the source time that lies left of the bitmap, so the first column drawn
    // matches the clipped X.
    PaintWaveData(Buffer, WaveColor, Track->CutBegin + area.LeftShift(PixsSec), Track->CutEnd, area.X, area.Y,
                  area.W, area.H, DoubleMode, Track->CutBegin, cutEnd, Track->VolumeTrack,
                  Track->GetActualFaderIn(), Track->GetActualFaderOut(), VolumeControlMain,
                  Track->VolumeMapControl(), VolumeControlTimeOffset, PixsSec, GainVolume,
                  limited ? 1.0 : double(Track->Speed()));
}

void TWavePaintData::PaintWaveData(TBitmap32 *Buffer, const TFrame *Frame, TColor32 WaveColor,
                                   const TRect &DstRect, int32_t Border, bool DoubleMode,
                                   const TVolumeMapControl *VolumeControlMain,
                                   int64_t VolumeControlTimeOffset, double PixsSec, bool ChangeCutting) const
{
    TItemArea area;
    if (!Frame || !ItemArea(Buffer, DstRect, Border, area))
        return;
    int64_t timeLeft = Frame->CutLeft();
    int64_t timeRight = Frame->CutRight();
    // While a trim only shrinks the cut, the old outline stays in place under it.
    if (ChangeCutting && Frame->CutLeft() >= Frame->FOldCutLeft && Frame->FOldCutRight >= Frame->CutRight()) {
        // Only the drawn range goes back to the old cut; the fades below follow the new one.
        timeLeft = Frame->FOldCutLeft;
        timeRight = Frame->FOldCutRight;
    }
    // Widened before subtracting, so the length is computed in 64 bits.
    const int64_t cutLen = int64_t(Frame->CutRight()) - Frame->CutLeft();
    const int64_t cutEnd = Frame->MaxDuration() > 0 && Frame->MaxDuration() < cutLen
                               ? int64_t(Frame->CutLeft()) + Frame->MaxDuration()
                               : Frame->CutRight();
    PaintWaveData(Buffer, WaveColor, timeLeft + area.LeftShift(PixsSec), timeRight, area.X, area.Y, area.W,
                  area.H, DoubleMode, Frame->CutLeft(), cutEnd, Frame->AudioVolume,
                  Frame->GetActualAudioFaderIn(), Frame->GetActualAudioFaderOut(), VolumeControlMain,
                  Frame->VolumeMapControl(), VolumeControlTimeOffset, PixsSec, Frame->GainVolume, 1.0);
}

void TWavePaintData::PaintWaveData(TBitmap32 *Buffer, const TVideoLayerTrack *Track, TColor32 WaveColor,
                                   const TRect &DstRect, int32_t Border, bool DoubleMode,
                                   const TVolumeMapControl *VolumeControlMain,
                                   int64_t VolumeControlTimeOffset, double PixsSec, bool ChangeCutting,
                                   double GainVolume) const
{
    TItemArea area;
    if (!Track || !ItemArea(Buffer, DstRect, Border, area))
        return;
    int64_t timeLeft = Track->VideoCutBgn / 1000;
    int64_t timeRight = Track->VideoCutEnd / 1000;
    if (ChangeCutting) {
        // While trimming, the source start follows the moved left edge, scaled by speed: a start
        // of 2000 ms, an edge moved 300 ms and speed 2 give 2600. It never goes below 0.
        timeLeft = std::max<int64_t>(
            timeLeft + Trunc(double(Track->CutBegin - Track->FOldCutLeft) * Track->Speed()), 0);
        // The right end may not pass the length of the source.
        timeRight = std::min<int64_t>(timeRight + (Track->CutEnd - Track->FOldCutRight),
                                      Track->VideoMaxDuration / 1000);
    }
    const int64_t maxMs = Track->VideoMaxDuration / 1000;
    // Fades end at the source length when it is shorter than the item; a length of 0 sets no
    // limit.
    const int64_t cutEnd =
        maxMs > 0 && maxMs < Track->CutEnd - Track->CutBegin ? Track->CutBegin + maxMs : Track->CutEnd;
    PaintWaveData(Buffer, WaveColor, timeLeft + area.LeftShift(PixsSec), timeRight, area.X, area.Y, area.W,
                  area.H, DoubleMode, Track->CutBegin, cutEnd, Track->AudioVolume, Track->GetActualFaderIn(),
                  Track->GetActualFaderOut(), VolumeControlMain, Track->VolumeMapControl(),
                  VolumeControlTimeOffset, PixsSec, GainVolume, 1.0);
}
