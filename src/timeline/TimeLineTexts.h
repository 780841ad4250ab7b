#pragma once
// Layout and time-text helpers of the timeline views. Time texts always use a point as decimal
// separator, whatever the locale.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TBitmap32;

// The largest rectangle of aspect A:B inside R. HAlign: 0 left, 1 right, other centre; VAlign: 0 top,
// 1 bottom, other centre. An aspect below 1:1 in either part gives R.
TRect FitRectToAspect(const TRect &R, int32_t A, int32_t B, int32_t HAlign, int32_t VAlign);
// Seconds with two decimals (forced, or when ms is not a multiple of 100) or one: 4.0, 4.25, 4.5.
QString FormatDurationSec(int32_t Ms, bool ForceTwoDecimals);
// How long a clip of DurationMs plays at Speed (none given: as it is), truncated as start times are.
int32_t PlayedDurationMs(int32_t DurationMs, float Speed);
QString FormatSecondsFixed(int32_t Ms, int32_t Digits);
// 01:02:03, 05:07 or 7, each optionally followed by .mmm.
QString FormatTimeHMS(int32_t Ms, bool WithMilliseconds);
// Ruler captions: 1:05, 01:05, 0:01:05, 01:02:05.123.
QString FormatRulerTime(int64_t Ms, bool WithMilliseconds, bool WithHours, bool PadMinutes);
// Text in the picture's font, centred vertically; Align 0 left, 1 right, 2 centre, other nothing.
void RenderAlignedText(TBitmap32 *Bitmap, const TRect &R, const QString &Text, int32_t Align, TColor32 Color);
