#pragma once
// Texts of times, durations, numbers and frame sizes, and their parsers. Time texts always use ":"
// and "."; only the routines that say so use the locale's decimal separator.
#include "platform/rtl/Types.h"

#include <QChar>
#include <QString>
#include <cstdint>

// [h:]m:ss[.mmm] from milliseconds.
QString MsToTimeStr(int64_t ms, bool withMs, bool forceHours, bool padMinutes, bool hoursWhenNonzero);
// Compact text with tenths or hundredths: 5.2, 1:05.3, 1:02:05.4.
QString MsToShortTimeStr(int64_t ms);
// hh:mm:ss, or mm:ss[.mmm], or ss[.mmm]; milliseconds are never shown with hours.
QString MsToTimeStrEx(int64_t ms, bool forceHours, bool forceMinutes, bool withMs);
// mm:ss or hh:mm:ss.
QString SecToTimeStr(int64_t seconds, bool forceHours);
QString SecToClockStr(int32_t seconds);
// mm:ss or hh:mm:ss from microseconds, with the rounded milliseconds when asked.
QString UsToTimeStr(int64_t us, bool forceHours, bool withMs);
// "05 min. 07 sec." style text; the captions are the string table's hour, minute and second units,
// inserted as they stand.
QString UsToDurationText(int64_t us, const QString &hourCaption, const QString &minCaption,
                         const QString &secCaption);
// Reads [[h:]m:]s[.fraction]; the fraction is a decimal fraction of a second. -1 for an empty text.
int64_t TimeStrToMs(const QString &text);

QString IntToStrZeroPad(int64_t value, int32_t width);
// Integer part, separator and `digits` fraction digits; a two-digit fraction of "00" is dropped.
QString FloatToDecimalStr(float value, int32_t digits, QChar separator);
// As FloatToDecimalStr, after rounding the value to `digits` decimals.
QString FloatToRoundedDecimalStr(float value, int32_t digits, QChar separator);
// Accepts "." and "," as the decimal separator whatever the locale.
double StrToFloatAnySep(const QString &text);
double StrToFloatDefAnySep(const QString &text, double defaultValue);
// Reads a number with "." (or its first ",") as decimal separator; value is 0 on failure.
bool TryParseFloatDot(const QString &text, double &value);
// "1920x1080", "16:9", "720*576" (also the Cyrillic x) into (width, height); missing parts are 0.
TPoint ParseSizeText(const QString &text);
QString SizeToText(const TPoint &size);
// Clock text hh<sep>mm<sep>ss from microseconds (values below 70 ms count as 0; hours keep all their
// digits), with ".mmm" appended when asked.
QString MicrosecondsToTimeText(int64_t Microseconds, bool WithMilliseconds, QChar Separator);
