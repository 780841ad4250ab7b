/*
 * Stateless helpers that turn times into ruler texts, tick intervals and pixels, build the zoom
 * factors, and test points and times against a mark or the frame grid. A zoom factor ends up as
 * the Scale that StripMsPerPixel divides by, so a larger one means fewer milliseconds per pixel.
 * Results depend on the arguments alone.
 */
#include "src/censor/CensorStripMaths.h"

#include <algorithm>
#include <cmath>

namespace
{

QString Field(int64_t V, bool TwoDigits)
{
    return TwoDigits ? QStringLiteral("%1").arg(V, 2, 10, QLatin1Char('0')) : QString::number(V);
}

} // namespace

// With ShowMs and PadFirst, 3725042 gives 01:02:05.042. Forced hours bring the minutes with them.
QString FormatStripTime(int64_t Ms, bool ShowMs, bool ForceHours, bool ForceMinutes, bool PadFirst)
{
    const int64_t s = Ms / 1000;
    const int64_t z = Ms % 1000;
    const int64_t minutes = (s / 60) % 60;
    const int64_t hours = s / 3600;
    const int64_t seconds = s % 60;
    QString text;
    if (ForceHours || ForceMinutes || hours > 0 || minutes > 0) {
        text = Field(minutes, PadFirst) + QLatin1Char(':') + Field(seconds, true);
        if (ForceHours || hours > 0)
            text = Field(hours, PadFirst) + QLatin1Char(':') + text;
    } else {
        text = Field(seconds, true);
    }
    if (ShowMs)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(z, 3, 10, QLatin1Char('0'));
    return text;
}

TStripRange RoundStripRange(int32_t MeasuredMs)
{
    TStripRange r;
    int32_t value = MeasuredMs;
    int32_t unit;
    if (value / 1000 > 3600)
        unit = 3600000;
    else if (value / 1000 > 60)
        unit = 60000;
    else if (value > 1000)
        unit = 1000;
    else if (value >= 100)
        unit = 100;
    else {
        unit = 40;
        value = std::max(value, 40);
    }
    if (value % unit != 0)
        value = (value / unit + 1) * unit;
    r.RangeInMs = value;
    const int32_t n = value / unit;
    // For 2 to 9 units, bar 5, MaxDiv is one less than the unit count: 700 ms is 7 units and gets
    // 6. Multiples are tested before their divisors (8 before 4, 6 before 3), or 8 would be taken
    // for 4.
    if (n > 0 && n < 10 && n != 5) {
        if (n % 9 == 0)
            r.MaxDiv = 8;
        else if (n % 8 == 0)
            r.MaxDiv = 7;
        else if (n % 7 == 0)
            r.MaxDiv = 6;
        else if (n % 6 == 0)
            r.MaxDiv = 5;
        else if (n % 4 == 0)
            r.MaxDiv = 3;
        else if (n % 3 == 0)
            r.MaxDiv = 2;
        else if (n % 2 == 0) {
            r.MaxDiv = 1;
            if (value >= 1000)
                r.MinDiv = 9;
        }
    }
    return r;
}

std::array<double, StripZoomSteps> BuildZoomTable(double MaxScale)
{
    std::array<double, StripZoomSteps> t{};
    t[0] = 1.0;
    const double ratio = std::pow(MaxScale, 1.0 / StripZoomSteps);
    for (int32_t i = 1; i < StripZoomSteps - 1; ++i)
        t[i] = t[i - 1] * ratio;
    t[StripZoomSteps - 1] = MaxScale;
    return t;
}

double StripMsPerPixel(int32_t StartTime, int32_t EndTime, int32_t ContentWidth, double Scale)
{
    // The subtraction runs in 64 bits, so distant int32 ends cannot overflow. 10000 ms over 500
    // pixels at Scale 2 gives 10.
    const double range = double(std::max<int64_t>(int64_t(EndTime) - StartTime, 1));
    const double width = double(std::max(ContentWidth, 1));
    return range / width / (Scale > 0.0 ? Scale : 1.0);
}

bool PointInFrameMark(const TRect &R, int32_t TipHeight, const TPoint &P)
{
    int32_t d = 0;
    // With TipHeight 5 the top row loses 4 pixels on each side and the fifth row none.
    if (P.Y >= R.Top && P.Y <= R.Top + TipHeight)
        d = std::max(TipHeight - (P.Y - R.Top) - 1, 0);
    return R.Left + d <= P.X && P.X <= R.Right - d && R.Top <= P.Y && P.Y <= R.Bottom;
}

int32_t KeyPointStepMs(int32_t FrameDurationUs)
{
    return FrameDurationUs > 0 ? FrameDurationUs / 1000 : 1;
}

int32_t SnapKeyPointTime(int64_t T, int32_t FrameDurationUs)
{
    const int64_t d = FrameDurationUs > 0 ? FrameDurationUs : 1000;
    // 100 ms on 40000 µs frames is 2.5 frames, cut to 2, so the result is 80.
    return int32_t(int64_t(std::trunc(double(T) * 1000.0 / double(d))) * d / 1000);
}
