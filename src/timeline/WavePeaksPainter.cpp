/*
 * Walks loudness bytes from left to right, folds those that fall on one column into a peak, and
 * reports one bar per column through a callback. On the way each peak passes through gain, track
 * volume, the two fades and the two envelopes, in that order. The bitmap overload supplies
 * callbacks that draw vertical lines; other surfaces can bring their own.
 */
#include "src/timeline/WavePeaksPainter.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "src/timeline/VolumeMapControl.h"

#include <algorithm>
#include <cmath>

void PaintWavePeaks(const TWavePeaks &Peaks, const TWavePaintArgs &Args, const TWaveBarProc &Bar,
                    const TWaveMirroredProc &Mirrored)
{
    // A null Values pointer counts as an empty outline, whatever Count says.
    const int32_t len = Peaks.Values ? Peaks.Count : 0;
    const int64_t TimeLeft = Args.TimeLeft, TimeRight = Args.TimeRight;
    const int64_t CutBegin = Args.CutBegin, CutEnd = Args.CutEnd;
    const int32_t X = Args.X, Y = Args.Y, W = Args.W, VolumeTrack = Args.VolumeTrack;
    int32_t H = Args.H, FaderInLength = Args.FaderInLength, FaderOutLength = Args.FaderOutLength;
    const bool DoubleMode = Args.DoubleMode;
    const TVolumeMapControl *VolumeControlMain = Args.VolumeControlMain;
    const TVolumeMapControl *VolumeControlTrack = Args.VolumeControlTrack;
    const int64_t VolumeControlTimeOffset = Args.VolumeControlTimeOffset;
    const double PixsSec = Args.PixsSec, GainVolume = Args.GainVolume, Speed = Args.Speed;
    // A zero or negative scale would never advance the columns.
    if (len == 0 || PixsSec <= 0 || Peaks.PixelsPerSecond <= 0 || W <= 0)
        return;
    int32_t centre = 0;
    if (DoubleMode) {
        centre = Y + H / 2;
        H = H / 2;
    }
    const int32_t rightLimit = X + W;

    // Fades that would overlap are cut to half the length each: 800 and 600 ms on a 1000 ms cut
    // both become 500.
    if (CutEnd - CutBegin < int64_t(FaderInLength) + FaderOutLength) {
        FaderInLength = static_cast<int32_t>((CutEnd - CutBegin) / 2);
        FaderOutLength = FaderInLength;
    }
    int64_t fadeOutStart = CutEnd - FaderOutLength;
    // When the main envelope ends before the cut does, the fade-out is moved to finish there. With
    // MaxDuration 10000, offset 4000, speed 1, a cut from 0 to 20000 and a 1000 ms fade, m is 6000
    // and the fade starts at 5000.
    if (VolumeControlMain) {
        const double m = Speed >= 1
                             ? double(VolumeControlMain->MaxDuration()) * Speed - VolumeControlTimeOffset
                             : double(VolumeControlMain->MaxDuration()) / Speed - VolumeControlTimeOffset;
        if (double(CutEnd - CutBegin) > m)
            fadeOutStart = CutBegin + Round(m) - FaderOutLength;
    }

    const double pps = Peaks.PixelsPerSecond;
    // Negative when TimeLeft lies before the outline; the loop treats such indexes as silence.
    const int64_t i0 = Trunc(double(TimeLeft - Peaks.StartTime) / 1000.0 * pps);
    const int64_t i1 = std::min<int64_t>(
        static_cast<int64_t>(std::ceil(double(TimeRight - Peaks.StartTime) / 1000.0 * pps)), len - 1);
    // Bytes per column: 441 bytes a second at 100 pixels a second is 4.41. Below 1, one byte spans
    // several columns.
    const float s = static_cast<float>(pps / PixsSec);
    // Steps back to a multiple of s so that the first column also takes in the bytes just before
    // it: i0 100 with s 4.41 starts at 97.
    const int64_t alignedStart = Trunc(double(Trunc(double(i0) / s)) * s);
    double t = double(i0);
    float u = float(X);
    int32_t p = X;
    int64_t prevEmit = alignedStart;
    int64_t v = 0;
    const uint8_t *values = Peaks.Values;
    // With a gain of 0 or more the loudest sample of a column gives its loudest scaled value, so the
    // samples between two columns are only compared; the scaling is done once per column.
    const bool scaleOnce = GainVolume >= 0;
    uint8_t loudest = 0;

    for (int64_t i = alignedStart; i <= i1; ++i) {
        if (i >= 0 && i < len && i < Peaks.Valid) {
            if (scaleOnce)
                loudest = std::max(loudest, values[i]);
            else
                v = std::max<int64_t>(v, Trunc(values[i] * GainVolume));
        } else {
            // Bytes outside the array or not yet decoded also drop the peak gathered so far for
            // this column.
            v = 0;
            loudest = 0;
        }
        // The column is not complete yet; keep gathering.
        if (double(i) < t)
            continue;
        if (scaleOnce) {
            v = std::max<int64_t>(v, Trunc(loudest * GainVolume));
            loudest = 0;
        }
        // itemMs counts from the start of the outline, T is the time in the source.
        const int64_t itemMs = Round(double(i) / pps * 1000.0);
        const int64_t T = itemMs + Peaks.StartTime;
        // Volumes of 100 and above leave the value as it is.
        if (VolumeTrack < 100)
            v = std::max<int64_t>(Round(double(v) * VolumeTrack / 100.0), 0);
        // A quarter of the way into the fade, 200 becomes 50. The min keeps the factor at 1 once
        // the fade is over.
        if (FaderInLength > 0 && T >= CutBegin - 1)
            v = Round(double(v) * std::min(1.0, double(T - CutBegin) / FaderInLength));
        // The max holds the value at 0 after the fade has ended.
        if (FaderOutLength > 0 && T >= fadeOutStart - 1)
            v = Round(double(v) * std::max(0.0, 1.0 - double(T - fadeOutStart) / FaderOutLength));
        if (VolumeControlMain) {
            // The main envelope is read at the position inside the cut plus the offset, the
            // track's envelope at source time T.
            const int32_t g =
                VolumeControlMain->GetVolume(itemMs - (CutBegin - Peaks.StartTime) + VolumeControlTimeOffset);
            v = Round(double(v) * g / 100.0);
        }
        if (VolumeControlTrack)
            v = Round(double(v) * VolumeControlTrack->GetVolume(T) / 100.0);
        // The fade-in ramp starts one millisecond early; never let it turn a bar upside down.
        v = std::max<int64_t>(v, 0);
        // Rounded up, so even the faintest non-zero value shows at least one pixel.
        const int32_t a = static_cast<int32_t>(std::ceil(double(v) / 255.0 * H));
        const int32_t column = static_cast<int32_t>(std::trunc(u));
        if (DoubleMode)
            Mirrored(column, centre, a);
        else
            Bar(p, column, Y + H, a);

        v = 0;
        t += s;
        p = column;
        // Bytes wider than a column move on by their width in pixels, 2 for s = 0.5; otherwise one
        // column per bar.
        u += s >= 1 ? 1.0f : float(double(i - prevEmit) / s);
        if (u >= float(rightLimit))
            break;
        prevEmit = i;
    }
}

void PaintWavePeaks(TBitmap32 *Buffer, TColor32 WaveColor, const TWavePeaks &Peaks,
                    const TWavePaintArgs &Args)
{
    if (!Buffer)
        return;
    // Columns p+1 .. x, each from the bottom line up to, not including, bottom - a.
    const auto bar = [&](int32_t p, int32_t x, int32_t bottom, int32_t a) {
        // A height of 0 would put the start of the line below its end.
        if (a <= 0)
            return;
        for (int32_t c = p + 1; c <= x; ++c)
            Buffer->VertLineTS(c, bottom - a + 1, bottom, WaveColor);
    };
    const auto mirrored = [&](int32_t x, int32_t y, int32_t a) {
        if (a > 0)
            Buffer->VertLineTS(x, y - a, y + a - 1, WaveColor);
    };
    PaintWavePeaks(Peaks, Args, bar, mirrored);
}
