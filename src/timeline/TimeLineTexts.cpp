/*
 * Turns millisecond times into text and fits pictures and captions into rectangles for the
 * timeline views. Decimal seconds go through FixedSeconds, while the clock-style texts split the
 * time by integer division and pad their fields with Pad. No state is kept between calls, and the
 * only function that draws, RenderAlignedText, works on the bitmap it is given.
 */
#include "src/timeline/TimeLineTexts.h"

#include "src/foundation/AspectFit.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace
{
QString Pad(int64_t value, int32_t width)
{
    // The width is a minimum: a longer number is kept whole, so 123 at width 2 stays 123.
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString FixedSeconds(int32_t ms, int32_t digits)
{
    // Fixed "." settings: the texts must not follow the user's locale.
    const TFormatSettings dot;
    return FloatToStrF(ms / 1000.0, ffFixed, 8, digits, dot);
}
} // namespace

TRect FitRectToAspect(const TRect &R, int32_t A, int32_t B, int32_t HAlign, int32_t VAlign)
{
    // The timeline places pictures exactly as the rest of the program does.
    return FitAspectInRectAligned(R, A, B, HAlign, VAlign);
}

QString FormatDurationSec(int32_t Ms, bool ForceTwoDecimals)
{
    return FixedSeconds(Ms, ForceTwoDecimals || Ms % 100 != 0 ? 2 : 1);
}

int32_t PlayedDurationMs(int32_t DurationMs, float Speed)
{
    // A speed of zero or less returns the duration unchanged, which also avoids a division by
    // zero. 1000 ms at speed 1.5 gives 666.
    return Speed > 0 ? int32_t(std::trunc(double(DurationMs) / double(Speed))) : DurationMs;
}

QString FormatSecondsFixed(int32_t Ms, int32_t Digits)
{
    return FixedSeconds(Ms, Digits);
}

QString FormatTimeHMS(int32_t Ms, bool WithMilliseconds)
{
    const int32_t s = Ms / 1000;
    const double seconds = Ms / 1000.0;
    // Rounded because the binary fraction of 1.001 falls just short of one millisecond, and
    // truncation would print .000.
    const int64_t f = Round((seconds - Trunc(seconds)) * 1000.0);
    const int32_t hours = s / 3600;
    const int32_t rest = s % 3600;
    const int32_t minutes = rest / 60;
    const int32_t secs = rest % 60;
    QString result;
    if (hours >= 1)
        result = Pad(hours, 2) + QLatin1Char(':') + Pad(minutes, 2) + QLatin1Char(':') + Pad(secs, 2);
    else if (minutes >= 1)
        result = Pad(minutes, 2) + QLatin1Char(':') + Pad(secs, 2);
    else
        result = QString::number(secs);
    if (WithMilliseconds)
        result += QLatin1Char('.') + Pad(f, 3);
    return result;
}

QString FormatRulerTime(int64_t Ms, bool WithMilliseconds, bool WithHours, bool PadMinutes)
{
    const int64_t f = Ms % 1000;
    const auto s = static_cast<int32_t>(Ms / 1000);
    const int32_t seconds = s % 60;
    // Minutes wrap at 60 even when hours are not shown: 3665000 ms gives 1:05, or 1:01:05 with
    // WithHours.
    const int32_t minutes = (s / 60) % 60;
    const int32_t hours = (s / 60) / 60;
    // Behind an hours field the minutes are a clock field and always take two digits.
    QString result = (PadMinutes || WithHours ? Pad(minutes, 2) : QString::number(minutes)) +
                     QLatin1Char(':') + Pad(seconds, 2);
    if (WithHours)
        result = (PadMinutes ? Pad(hours, 2) : QString::number(hours)) + QLatin1Char(':') + result;
    if (WithMilliseconds)
        result += QLatin1Char('.') + Pad(f, 3);
    return result;
}

void RenderAlignedText(TBitmap32 *Bitmap, const TRect &R, const QString &Text, int32_t Align, TColor32 Color)
{
    if (!Bitmap || Align < 0 || Align > 2)
        return;
    const TSize size = Bitmap->TextExtent(Text);
    // Text larger than R is not shrunk; the offset turns negative and the text overhangs both
    // edges.
    const int32_t y = R.Top + (R.Bottom - R.Top - size.cy) / 2;
    int32_t x = R.Left;
    if (Align == 1)
        x = R.Right - size.cx;
    else if (Align == 2)
        x = R.Left + (R.Right - R.Left - size.cx) / 2;
    Bitmap->RenderText(x, y, Text, 1, Color);
}
