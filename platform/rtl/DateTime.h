#pragma once
// TDateTime: days since 1899-12-30 as a double; the fraction is the time of day (also for
// negative values, whose fraction counts forward from midnight). Local time unless a routine
// says otherwise. Decoding a value that is not finite or beyond a billion days raises
// EConvertError.
#include <QString>
#include <cstdint>

struct TFormatSettings;

using TDateTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerDay = 24 * 60 * 60 * 1000;
constexpr int MSecsPerSec = 1000;
// Day number of 1970-01-01.
constexpr double UnixDateDelta = 25569.0;

TDateTime Now();
TDateTime Date();
TDateTime Time();

// Invalid parts raise EConvertError.
TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day);
TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec);
TDateTime EncodeDateTime(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t Hour, uint16_t Min,
                         uint16_t Sec, uint16_t MSec);
bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime &Result);
bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime &Result);
void DecodeDate(TDateTime Value, uint16_t &Year, uint16_t &Month, uint16_t &Day);
void DecodeTime(TDateTime Value, uint16_t &Hour, uint16_t &Min, uint16_t &Sec, uint16_t &MSec);
void DecodeDateTime(TDateTime Value, uint16_t &Year, uint16_t &Month, uint16_t &Day, uint16_t &Hour,
                    uint16_t &Min, uint16_t &Sec, uint16_t &MSec);

TDateTime DateOf(TDateTime Value);
TDateTime TimeOf(TDateTime Value);
uint16_t YearOf(TDateTime Value);
uint16_t MonthOf(TDateTime Value);
uint16_t DayOf(TDateTime Value);
uint16_t HourOf(TDateTime Value);
uint16_t MinuteOf(TDateTime Value);
uint16_t SecondOf(TDateTime Value);
uint16_t MilliSecondOf(TDateTime Value);
// 1 = Sunday … 7 = Saturday.
int DayOfWeek(TDateTime Value);
bool IsLeapYear(uint16_t Year);
uint16_t DaysInAMonth(uint16_t Year, uint16_t Month);
uint16_t DaysInMonth(TDateTime Value);

TDateTime IncDay(TDateTime Value, int64_t NumberOfDays = 1);
TDateTime IncHour(TDateTime Value, int64_t NumberOfHours = 1);
TDateTime IncMinute(TDateTime Value, int64_t NumberOfMinutes = 1);
TDateTime IncSecond(TDateTime Value, int64_t NumberOfSeconds = 1);
TDateTime IncMilliSecond(TDateTime Value, int64_t NumberOfMilliSeconds = 1);

// Whole units between two moments (never negative), counted on milliseconds so that float
// noise does not lose a unit.
int64_t DaysBetween(TDateTime ANow, TDateTime AThen);
int64_t HoursBetween(TDateTime ANow, TDateTime AThen);
int64_t MinutesBetween(TDateTime ANow, TDateTime AThen);
int64_t SecondsBetween(TDateTime ANow, TDateTime AThen);
int64_t MilliSecondsBetween(TDateTime ANow, TDateTime AThen);

// Seconds since 1970-01-01 00:00 UTC. With InputIsUTC/ReturnUTC false the TDateTime side is
// local time.
int64_t DateTimeToUnix(TDateTime Value, bool InputIsUTC = true);
TDateTime UnixToDateTime(int64_t Value, bool ReturnUTC = true);

// Patterns: yyyy yy mmmm mmm mm m dddd ddd dd d hh h nn n ss s zzz z am/pm a/p ampm, c (short
// date and long time), ddddd (short date), tt (long time), t (short time), "/" and ":" (the
// settings' separators), '…' and "…" literals. "m" right after an hour means minutes. Letter
// case does not matter. Month and day names are the user's locale's.
QString FormatDateTime(const QString &Format, TDateTime Value);
QString FormatDateTime(const QString &Format, TDateTime Value, const TFormatSettings &Settings);
// Short date, then long time unless the time is midnight.
QString DateTimeToStr(TDateTime Value);
QString DateTimeToStr(TDateTime Value, const TFormatSettings &Settings);
QString DateToStr(TDateTime Value);
QString DateToStr(TDateTime Value, const TFormatSettings &Settings);
QString TimeToStr(TDateTime Value);
QString TimeToStr(TDateTime Value, const TFormatSettings &Settings);
