#include "src/timeline/WavePaintData.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/SysUtils.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/VolumeMapControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TWavePaintData::TWavePaintData()
{
    Clear();
}

TWavePaintData::~TWavePaintData()
{
    Clear();
}

void TWavePaintData::Clear()
{
    StartTime = 0;
    EndTime = 0;
    PixelsPerSecond = 441;
    SamplaRate = 44100;
    SamplesPerPixels = 100;
    Channels = 1;
    WaveDataPos = 0;
    WaveData.clear();
    FileName.clear();
    EndTimeIsEndDecode = false;
    IsErrorOpen = false;
}

void TWavePaintData::Assign(const TWavePaintData *WavePaintData)
{
    if (WavePaintData == this)
        return;
    Clear();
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
}

// Number of values for the time range; a reversed range gives none.
int32_t TWavePaintData::ValueCount() const
{
    const int64_t n = Round(double(EndTime - StartTime) / 1000.0 * PixelsPerSecond);
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX));
}

void TWavePaintData::Init()
{
    switch (SamplaRate) {
    case 44100:
        PixelsPerSecond = 441;
        break;
    case 48000:
        PixelsPerSecond = 480;
        break;
    case 96000:
        PixelsPerSecond = 960;
        break;
    default:
        break;
    }
    UpdateLenWaveData();
    WaveDataPos = 0;
}

void TWavePaintData::UpdateLenWaveData()
{
    const int32_t oldLen = static_cast<int32_t>(WaveData.size());
    const int32_t len = ValueCount();
    WaveData.resize(len);
    if (len > oldLen)
        std::memset(WaveData.data() + oldLen, 0, size_t(len - oldLen));
    if (PixelsPerSecond > 0)
        SamplesPerPixels = static_cast<int32_t>(Round(double(SamplaRate) / PixelsPerSecond)) * Channels;
    if (WaveDataPos > len - 1)
        WaveDataPos = std::max(len - 1, 0);
}

void TWavePaintData::ReadWaveData(const uint8_t *Data, int32_t Count, int32_t &Value, int32_t &CountSamples)
{
    if (!Data || Count <= 0)
        return;
    const int32_t len = static_cast<int32_t>(WaveData.size());
    for (int32_t i = 0; i + 1 < Count; i += 2) {
        const int16_t sample = static_cast<int16_t>(uint16_t(Data[i]) | (uint16_t(Data[i + 1]) << 8));
        Value = std::max<int32_t>(Value, std::abs(int32_t(sample)));
        if (CountSamples >= SamplesPerPixels) {
            if (WaveDataPos >= 0 && WaveDataPos < len) {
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

bool TWavePaintData::IsEmpty() const
{
    return FileName.isEmpty() || WaveData.isEmpty();
}

bool TWavePaintData::Covers(const QString &Name, int64_t b, int64_t e) const
{
    return Name.compare(FileName, Qt::CaseInsensitive) == 0 && b >= StartTime &&
           (EndTime >= e || EndTimeIsEndDecode);
}

bool TWavePaintData::EqualsTrack(const TMusicTrack *Track) const
{
    return !Track || Covers(Track->FileName, Track->CutBegin, Track->CutEnd);
}

bool TWavePaintData::EqualsTrack(const TFrame *Frame) const
{
    return !Frame || Covers(Frame->WavePaintData()->FileName, Frame->CutLeft(), Frame->CutRight());
}

bool TWavePaintData::EqualsTrack(const TVideoLayerTrack *Layer) const
{
    return !Layer ||
           Covers(Layer->WavePaintData()->FileName, Layer->VideoCutBgn / 1000, Layer->VideoCutEnd / 1000);
}

bool TWavePaintData::EqualsTrack(const QString &Name, int64_t CutBegin, int64_t CutEnd) const
{
    return Covers(Name, CutBegin, CutEnd);
}

// ---- painting

void TWavePaintData::Paint(const TBarProc &Bar, const TMirroredProc &Mirrored, int64_t TimeLeft,
                           int64_t TimeRight, int32_t X, int32_t Y, int32_t W, int32_t H, bool DoubleMode,
                           int64_t CutBegin, int64_t CutEnd, int32_t VolumeTrack, int32_t FaderInLength,
                           int32_t FaderOutLength, const TVolumeMapControl *VolumeControlMain,
                           const TVolumeMapControl *VolumeControlTrack, int64_t VolumeControlTimeOffset,
                           double PixsSec, double GainVolume, double Speed) const
{
    const int32_t len = static_cast<int32_t>(WaveData.size());
    // A zero or negative scale would never advance the columns.
    if (len == 0 || PixsSec <= 0 || PixelsPerSecond <= 0 || W <= 0)
        return;
    int32_t centre = 0;
    if (DoubleMode) {
        centre = Y + H / 2;
        H = H / 2;
    }
    const int32_t rightLimit = X + W;

    if (CutEnd - CutBegin < int64_t(FaderInLength) + FaderOutLength) {
        FaderInLength = static_cast<int32_t>((CutEnd - CutBegin) / 2);
        FaderOutLength = FaderInLength;
    }
    int64_t fadeOutStart = CutEnd - FaderOutLength;
    if (VolumeControlMain) {
        const double m = Speed >= 1
                             ? double(VolumeControlMain->MaxDuration()) * Speed - VolumeControlTimeOffset
                             : double(VolumeControlMain->MaxDuration()) / Speed - VolumeControlTimeOffset;
        if (double(CutEnd - CutBegin) > m)
            fadeOutStart = CutBegin + Round(m) - FaderOutLength;
    }

    const double pps = PixelsPerSecond;
    const int64_t i0 = Trunc(double(TimeLeft - StartTime) / 1000.0 * pps);
    const int64_t i1 = std::min<int64_t>(
        static_cast<int64_t>(std::ceil(double(TimeRight - StartTime) / 1000.0 * pps)), len - 1);
    const float s = static_cast<float>(pps / PixsSec);
    const int64_t alignedStart = Trunc(double(Trunc(double(i0) / s)) * s);
    double t = double(i0);
    float u = float(X);
    int32_t p = X;
    int64_t prevEmit = alignedStart;
    int64_t v = 0;
    const auto *values = reinterpret_cast<const uint8_t *>(WaveData.constData());
    // With a gain of 0 or more the loudest sample of a column gives its loudest scaled value, so the
    // samples between two columns are only compared; the scaling is done once per column.
    const bool scaleOnce = GainVolume >= 0;
    uint8_t loudest = 0;

    for (int64_t i = alignedStart; i <= i1; ++i) {
        if (i >= 0 && i < len && i < WaveDataPos) {
            if (scaleOnce)
                loudest = std::max(loudest, values[i]);
            else
                v = std::max<int64_t>(v, Trunc(values[i] * GainVolume));
        } else {
            v = 0;
            loudest = 0;
        }
        if (double(i) < t)
            continue;
        if (scaleOnce) {
            v = std::max<int64_t>(v, Trunc(loudest * GainVolume));
            loudest = 0;
        }
        const int64_t itemMs = Round(double(i) / pps * 1000.0);
        const int64_t T = itemMs + StartTime;
        if (VolumeTrack < 100)
            v = std::max<int64_t>(Round(double(v) * VolumeTrack / 100.0), 0);
        if (FaderInLength > 0 && T >= CutBegin - 1)
            v = Round(double(v) * std::min(1.0, double(T - CutBegin) / FaderInLength));
        if (FaderOutLength > 0 && T >= fadeOutStart - 1)
            v = Round(double(v) * std::max(0.0, 1.0 - double(T - fadeOutStart) / FaderOutLength));
        if (VolumeControlMain) {
            const int32_t g =
                VolumeControlMain->GetVolume(itemMs - (CutBegin - StartTime) + VolumeControlTimeOffset);
            v = Round(double(v) * g / 100.0);
        }
        if (VolumeControlTrack)
            v = Round(double(v) * VolumeControlTrack->GetVolume(T) / 100.0);
        // The fade-in ramp starts one millisecond early; never let it turn a bar upside down.
        v = std::max<int64_t>(v, 0);
        const int32_t a = static_cast<int32_t>(std::ceil(double(v) / 255.0 * H));
        const int32_t column = static_cast<int32_t>(std::trunc(u));
        if (DoubleMode)
            Mirrored(column, centre, a);
        else
            Bar(p, column, Y + H, a);

        v = 0;
        t += s;
        p = column;
        u += s >= 1 ? 1.0f : float(double(i - prevEmit) / s);
        if (u >= float(rightLimit))
            break;
        prevEmit = i;
    }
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
    if (!Buffer)
        return;
    // Columns p+1 .. x, each from the bottom line up to, not including, bottom - a.
    const auto bar = [&](int32_t p, int32_t x, int32_t bottom, int32_t a) {
        if (a <= 0)
            return;
        for (int32_t c = p + 1; c <= x; ++c)
            Buffer->VertLineTS(c, bottom - a + 1, bottom, WaveColor);
    };
    const auto mirrored = [&](int32_t x, int32_t y, int32_t a) {
        if (a > 0)
            Buffer->VertLineTS(x, y - a, y + a - 1, WaveColor);
    };
    Paint(bar, mirrored, TimeLeft, TimeRight, X, Y, W, H, DoubleMode, CutBegin, CutEnd, VolumeTrack,
          FaderInLength, FaderOutLength, VolumeControlMain, VolumeControlTrack, VolumeControlTimeOffset,
          PixsSec, GainVolume, Speed);
}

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
    Buffer->Pen().Width = 1;
    Buffer->Pen().Style = psSolid;
    Buffer->Pen().Color = WinColor(WaveColor);
    // One-pixel columns filled in the pen colour stand in for pen lines (which omit their end point).
    const TBrush saved = Buffer->Brush();
    Buffer->Brush().Color = WinColor(WaveColor);
    Buffer->Brush().Style = bsSolid;
    Buffer->Lock();
    const auto bar = [&](int32_t, int32_t x, int32_t bottom, int32_t a) {
        if (a > 0)
            Buffer->FillRect(Rect(x, bottom - a + 1, x + 1, bottom + 1));
    };
    const auto mirrored = [&](int32_t x, int32_t y, int32_t a) {
        if (a > 0)
            Buffer->FillRect(Rect(x, y - a, x + 1, y + a));
    };
    Paint(bar, mirrored, TimeLeft, TimeRight, X, Y, W, H, DoubleMode, CutBegin, CutEnd, VolumeTrack,
          FaderInLength, FaderOutLength, VolumeControlMain, VolumeControlTrack, VolumeControlTimeOffset,
          PixsSec, GainVolume, Speed);
    Buffer->Unlock();
    Buffer->Brush() = saved;
}

namespace
{
// The target rectangle of an item adapter; false when nothing is to be drawn.
struct TItemArea {
    int32_t Left, X, W, Y, H;
};

bool ItemArea(const TBitmap32 *Buffer, const TRect &DstRect, int32_t Border, TItemArea &area)
{
    if (!Buffer || DstRect.Right - DstRect.Left < 2)
        return false;
    area.Left = DstRect.Left + Border;
    area.X = std::max(area.Left, 0);
    const int32_t right = std::min(Buffer->Width(), DstRect.Right - Border);
    area.W = right - area.X;
    area.Y = DstRect.Top + Border;
    area.H = DstRect.Bottom - DstRect.Top - 2 * Border - 1;
    return true;
}

int64_t LeftShift(const TItemArea &area, double PixsSec)
{
    if (area.Left >= area.X || PixsSec <= 0)
        return 0;
    return Round(double(area.X - area.Left) / PixsSec * 1000.0);
}
} // namespace

void TWavePaintData::PaintWaveData(TBitmap32 *Buffer, const TMusicTrack *Track, TColor32 WaveColor,
                                   const TRect &DstRect, int32_t Border, bool DoubleMode,
                                   const TVolumeMapControl *VolumeControlMain,
                                   int64_t VolumeControlTimeOffset, double PixsSec, double GainVolume) const
{
    TItemArea area;
    if (!Track || !ItemArea(Buffer, DstRect, Border, area))
        return;
    const bool limited =
        Track->MaxDurationForWaveData > 0 && Track->MaxDurationForWaveData < Track->CutEnd - Track->CutBegin;
    const int64_t cutEnd = limited ? Track->CutBegin + Track->MaxDurationForWaveData : Track->CutEnd;
    PaintWaveData(Buffer, WaveColor, Track->CutBegin + LeftShift(area, PixsSec), Track->CutEnd, area.X,
                  area.Y, area.W, area.H, DoubleMode, Track->CutBegin, cutEnd, Track->VolumeTrack,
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
        timeLeft = Frame->FOldCutLeft;
        timeRight = Frame->FOldCutRight;
    }
    const int64_t cutLen = int64_t(Frame->CutRight()) - Frame->CutLeft();
    const int64_t cutEnd = Frame->MaxDuration() > 0 && Frame->MaxDuration() < cutLen
                               ? int64_t(Frame->CutLeft()) + Frame->MaxDuration()
                               : Frame->CutRight();
    PaintWaveData(Buffer, WaveColor, timeLeft + LeftShift(area, PixsSec), timeRight, area.X, area.Y, area.W,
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
        timeLeft = std::max<int64_t>(
            timeLeft + Trunc(double(Track->CutBegin - Track->FOldCutLeft) * Track->Speed()), 0);
        timeRight = std::min<int64_t>(timeRight + (Track->CutEnd - Track->FOldCutRight),
                                      Track->VideoMaxDuration / 1000);
    }
    const int64_t maxMs = Track->VideoMaxDuration / 1000;
    const int64_t cutEnd =
        maxMs > 0 && maxMs < Track->CutEnd - Track->CutBegin ? Track->CutBegin + maxMs : Track->CutEnd;
    PaintWaveData(Buffer, WaveColor, timeLeft + LeftShift(area, PixsSec), timeRight, area.X, area.Y, area.W,
                  area.H, DoubleMode, Track->CutBegin, cutEnd, Track->AudioVolume, Track->GetActualFaderIn(),
                  Track->GetActualFaderOut(), VolumeControlMain, Track->VolumeMapControl(),
                  VolumeControlTimeOffset, PixsSec, GainVolume, 1.0);
}
