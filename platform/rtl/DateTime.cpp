/*
 * Converts between TDateTime, a double counting days from 1899-12-30, and calendar fields, Unix
 * seconds and text. Decoding goes through ToStamp, which splits the double into a day number and
 * milliseconds; arithmetic goes through a linear millisecond count, because the fraction of a
 * negative TDateTime still counts forward in time. Formatting first breaks the value into TParts,
 * then AppendFormat walks the pattern and calls itself for patterns held in the settings.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <cstdint>

namespace
{

// Calendar day (days since 1899-12-30) and milliseconds since that day's midnight.
struct TStamp {
    // Negative before 1899-12-30.
    int64_t Day = 0;
    // From 0 to 86399999, counted forward from midnight on negative days too.
    int64_t MSec = 0;
};

// Days since 1899-12-30 of a proleptic Gregorian date.
int64_t DayNumber(int64_t y, int64_t m, int64_t d)
{
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year.
    y -= m <= 2;
    // Division rounds towards zero, so negative years are shifted first to get the floor: year -1
    // belongs to era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the year counted from 1 March, which is 0; 1 January is 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 25569 is the day number of 1970-01-01. For
    // that date, era 4 gives 584388 and doe is 135080; their sum is 719468, so the result is
    // 25569.
    return era * 146097 + doe - 719468 + 25569;
}

// The inverse of DayNumber, using the same years that begin in March.
void CivilFromDays(int64_t dayNumber, int64_t &y, int64_t &m, int64_t &d)
{
    const int64_t z = dayNumber - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing, so that the last day of a leap year does not spill
    // into the next year.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months since March. For doy 306 this is 10, which the next lines turn into day 1 of month 1,
    // with the year raised by one.
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// The day is the integral part (towards zero) and the time the fraction's magnitude, so
// -1.25 is 1899-12-29 06:00. A time that rounds up to midnight moves to the next day.
TStamp ToStamp(TDateTime v)
{
    // Also keeps the conversion to int64_t and the later multiplication by milliseconds per day
    // within range.
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        throw EConvertError(QStringLiteral("Invalid date/time value"));
    TStamp s;
    const double day = std::trunc(v);
    s.Day = static_cast<int64_t>(day);
    s.MSec = static_cast<int64_t>(std::llround(std::fabs(v - day) * MSecsPerDay));
    // -1.9999999999 has day -1 and rounds to a full 24 hours, so it becomes midnight of day 0.
    if (s.MSec >= MSecsPerDay) {
        s.MSec -= MSecsPerDay;
        ++s.Day;
    }
    return s;
}

TDateTime FromStamp(const TStamp &s)
{
    const double t = double(s.MSec) / MSecsPerDay;
    // On negative days the time is subtracted, as ToStamp expects: day -1 with 21600000 ms gives
    // -1.25.
    return s.Day >= 0 ? double(s.Day) + t : double(s.Day) - t;
}

int64_t ToLinearMs(TDateTime v)
{
    const TStamp s = ToStamp(v);
    // This count grows steadily with time, which the double does not below zero: -1.25 gives
    // -86400000 + 21600000 = -64800000.
    return s.Day * MSecsPerDay + s.MSec;
}

TDateTime FromLinearMs(int64_t ms)
{
    TStamp s;
    s.Day = ms / MSecsPerDay;
    s.MSec = ms % MSecsPerDay;
    // The remainder takes the sign of ms. For -64800000 the day is 0 and the remainder -64800000;
    // the correction makes them -1 and 21600000, that is -1.25.
    if (s.MSec < 0) {
        s.MSec += MSecsPerDay;
        --s.Day;
    }
    return FromStamp(s);
}

} // namespace

TDateTime Now()
{
    // The clock is read once, so date and time cannot come from either side of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return EncodeDateTime(uint16_t(d.year()), uint16_t(d.month()), uint16_t(d.day()), uint16_t(t.hour()),
                          uint16_t(t.minute()), uint16_t(t.second()), uint16_t(t.msec()));
}

TDateTime Date()
{
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

bool IsLeapYear(uint16_t Year)
{
    // 2000 is a leap year, 1900 is not.
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

uint16_t DaysInAMonth(uint16_t Year, uint16_t Month)
{
    static const uint16_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month 0 would otherwise index before the table.
    if (Month < 1 || Month > 12)
        return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

uint16_t DaysInMonth(TDateTime Value)
{
    uint16_t y, m, d;
    // A date outside years 1 to 9999 decodes to month 0, so the result is 0 days.
    DecodeDate(Value, y, m, d);
    return DaysInAMonth(y, m);
}

bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime &Result)
{
    // Result is left untouched on failure. The month is tested before DaysInAMonth is asked about
    // it.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return false;
    Result = double(DayNumber(Year, Month, Day));
    return true;
}

bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime &Result)
{
    if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000)
        return false;
    // Noon is 43200000 ms of 86400000, so 0.5.
    Result = double(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day)
{
    TDateTime r;
    if (!TryEncodeDate(Year, Month, Day, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec)
{
    TDateTime r;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

TDateTime EncodeDateTime(uint16_t Year, uint16_t Month, uint16_t Day, uint16_t Hour, uint16_t Min,
                         uint16_t Sec, uint16_t MSec)
{
    const TDateTime d = EncodeDate(Year, Month, Day);
    const TDateTime t = EncodeTime(Hour, Min, Sec, MSec);
    // For 1899-12-29 06:00 the parts are -1 and 0.25, and the result must be -1.25, not -0.75.
    return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime Value, uint16_t &Year, uint16_t &Month, uint16_t &Day)
{
    int64_t y, m, d;
    CivilFromDays(ToStamp(Value).Day, y, m, d);
    // Years outside the range give zeros in all three fields instead of an exception.
    if (y < 1 || y > 9999) {
        Year = Month = Day = 0;
        return;
    }
    Year = uint16_t(y);
    Month = uint16_t(m);
    Day = uint16_t(d);
}

void DecodeTime(TDateTime Value, uint16_t &Hour, uint16_t &Min, uint16_t &Sec, uint16_t &MSec)
{
    // The units are peeled off from the smallest up, each division leaving a count of the next
    // larger unit.
    int64_t ms = ToStamp(Value).MSec;
    MSec = uint16_t(ms % 1000);
    ms /= 1000;
    Sec = uint16_t(ms % 60);
    ms /= 60;
    Min = uint16_t(ms % 60);
    Hour = uint16_t(ms / 60);
}

void DecodeDateTime(TDateTime Value, uint16_t &Year, uint16_t &Month, uint16_t &Day, uint16_t &Hour,
                    uint16_t &Min, uint16_t &Sec, uint16_t &MSec)
{
    DecodeDate(Value, Year, Month, Day);
    DecodeTime(Value, Hour, Min, Sec, MSec);
}

TDateTime DateOf(TDateTime Value)
{
    // Goes through ToStamp, so a time that rounds up to midnight yields the following day.
    return double(ToStamp(Value).Day);
}

TDateTime TimeOf(TDateTime Value)
{
    // The result is at least 0 and below 1, also for dates before day 0: -1.25 gives 0.25.
    return double(ToStamp(Value).MSec) / MSecsPerDay;
}

uint16_t YearOf(TDateTime Value)
{
    uint16_t y, m, d;
    DecodeDate(Value, y, m, d);
    return y;
}

uint16_t MonthOf(TDateTime Value)
{
    uint16_t y, m, d;
    DecodeDate(Value, y, m, d);
    return m;
}

uint16_t DayOf(TDateTime Value)
{
    uint16_t y, m, d;
    DecodeDate(Value, y, m, d);
    return d;
}

uint16_t HourOf(TDateTime Value)
{
    return uint16_t(ToStamp(Value).MSec / 3600000);
}
uint16_t MinuteOf(TDateTime Value)
{
    return uint16_t(ToStamp(Value).MSec / 60000 % 60);
}
uint16_t SecondOf(TDateTime Value)
{
    return uint16_t(ToStamp(Value).MSec / 1000 % 60);
}
uint16_t MilliSecondOf(TDateTime Value)
{
    return uint16_t(ToStamp(Value).MSec % 1000);
}

int DayOfWeek(TDateTime Value)
{
    // 1899-12-30 was a Saturday.
    const int64_t r = (ToStamp(Value).Day + 6) % 7;
    // Sunday is 1 and Saturday 7. Day 0 gives remainder 6 and so 7; day -7 gives -1, which is
    // raised to 6 and gives 7 as well.
    return int(r < 0 ? r + 7 : r) + 1;
}

TDateTime IncMilliSecond(TDateTime Value, int64_t NumberOfMilliSeconds)
{
    // Adding to the double directly would go wrong before day 0. Two hours after 1899-12-29 23:00
    // is -3600000 + 7200000 = 3600000 ms, 01:00 on day 0.
    return FromLinearMs(ToLinearMs(Value) + NumberOfMilliSeconds);
}

TDateTime IncSecond(TDateTime Value, int64_t NumberOfSeconds)
{
    return IncMilliSecond(Value, NumberOfSeconds * MSecsPerSec);
}

TDateTime IncMinute(TDateTime Value, int64_t NumberOfMinutes)
{
    return IncMilliSecond(Value, NumberOfMinutes * 60000);
}

TDateTime IncHour(TDateTime Value, int64_t NumberOfHours)
{
    return IncMilliSecond(Value, NumberOfHours * 3600000);
}

TDateTime IncDay(TDateTime Value, int64_t NumberOfDays)
{
    return IncMilliSecond(Value, NumberOfDays * int64_t(MSecsPerDay));
}

int64_t MilliSecondsBetween(TDateTime ANow, TDateTime AThen)
{
    const int64_t d = ToLinearMs(ANow) - ToLinearMs(AThen);
    // The order of the two arguments does not matter.
    return d < 0 ? -d : d;
}

int64_t SecondsBetween(TDateTime ANow, TDateTime AThen)
{
    // Incomplete units are dropped: 1999 ms is 1 second.
    return MilliSecondsBetween(ANow, AThen) / 1000;
}
int64_t MinutesBetween(TDateTime ANow, TDateTime AThen)
{
    return MilliSecondsBetween(ANow, AThen) / 60000;
}
int64_t HoursBetween(TDateTime ANow, TDateTime AThen)
{
    return MilliSecondsBetween(ANow, AThen) / 3600000;
}
int64_t DaysBetween(TDateTime ANow, TDateTime AThen)
{
    // Counts full 24-hour spans, not midnights passed: 47 hours is 1 day.
    return MilliSecondsBetween(ANow, AThen) / MSecsPerDay;
}

namespace
{

const int64_t UnixEpochMs = int64_t(25569) * MSecsPerDay;

// Rounds to the nearest second, halves away from zero.
int64_t MsToSeconds(int64_t ms)
{
    // Negative values are negated before rounding because division truncates towards zero: -1500
    // gives -2 and -1499 gives -1.
    return ms >= 0 ? (ms + 500) / 1000 : -((-ms + 500) / 1000);
}

} // namespace

int64_t DateTimeToUnix(TDateTime Value, bool InputIsUTC)
{
    if (InputIsUTC)
        return MsToSeconds(ToLinearMs(Value) - UnixEpochMs);
    // The value is local time here, so Qt applies the time zone's offset for that date.
    uint16_t y, m, d, h, n, s, ms;
    DecodeDateTime(Value, y, m, d, h, n, s, ms);
    const QDateTime local(QDate(y, m, d), QTime(h, n, s, ms), Qt::LocalTime);
    return MsToSeconds(local.toMSecsSinceEpoch());
}

TDateTime UnixToDateTime(int64_t Value, bool ReturnUTC)
{
    // Keeps Value * 1000 and the added epoch below from overflowing.
    if (Value > INT64_MAX / 2000 || Value < INT64_MIN / 2000)
        return UnixDateDelta + double(Value) / SecsPerDay; // far outside any calendar date
    if (ReturnUTC)
        return FromLinearMs(UnixEpochMs + Value * 1000);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(Value, Qt::UTC).toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return EncodeDateTime(uint16_t(d.year()), uint16_t(d.month()), uint16_t(d.day()), uint16_t(t.hour()),
                          uint16_t(t.minute()), uint16_t(t.second()), uint16_t(t.msec()));
}

// ---------------------------------------------------------------------------------------------
// FormatDateTime

namespace
{

QString Pad2(int v)
{
    // Two is a minimum width; longer numbers are not cut.
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

bool StartsWithCI(const QString &s, qsizetype at, const char *word)
{
    const QLatin1String w(word);
    // Near the end of the pattern mid returns fewer characters, so the comparison simply fails.
    return s.mid(at, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}

// True when the pattern holds an am/pm specifier outside quotes, so hours are 12-hour.
bool UsesAmPm(const QString &f)
{
    // Null means outside quotes; otherwise it holds the quote character that must close the text.
    QChar quote;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (StartsWithCI(f, i, "am/pm") || StartsWithCI(f, i, "a/p") || StartsWithCI(f, i, "ampm")) {
            return true;
        }
    }
    return false;
}

// One value split once, shared by the pattern and the patterns nested in it.
struct TParts {
    uint16_t Year, Month, Day, Hour, Min, Sec, MSec;
    int Dow; // 1 = Sunday
    bool Midnight;
};

void AppendFormat(QString &r, const QString &f, const TParts &p, const TFormatSettings &fs, int depth)
{
    // Patterns from the settings may contain c, t or ddddd themselves, so expansion stops after
    // two nested levels instead of running without end.
    if (depth > 2)
        return;
    // Decided for each pattern separately: an am/pm mark inside a nested time format does not
    // change the hours of the outer one.
    const bool twelve = UsesAmPm(f);
    QChar lastToken;
    qsizetype i = 0;
    const qsizetype n = f.size();
    while (i < n) {
        const QChar c = f[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = f.indexOf(c, i + 1);
            // Text in an unclosed quote runs to the end of the pattern.
            r += f.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        QChar token = c.toUpper();
        if (token.unicode() < 'A' || token.unicode() > 'Z') {
            if (c == QLatin1Char('/'))
                r += fs.DateSeparator;
            else if (c == QLatin1Char(':'))
                r += fs.TimeSeparator;
            else
                r += c;
            ++i;
            continue;
        }
        // An m run whose preceding letter token is h means minutes. Separators and quoted text do
        // not reset lastToken, so hh:mm gives minutes and yyyy-mm gives the month.
        if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
            token = QLatin1Char('N');
        lastToken = token;
        // Length of the run of the same letter.
        qsizetype count = 1;
        // Compares with the letter in the pattern, not with token, which may have changed from M
        // to N.
        while (i + count < n && f[i + count].toUpper() == c.toUpper())
            ++count;
        switch (token.unicode()) {
        case 'Y':
            r += count <= 2 ? Pad2(p.Year % 100) : QStringLiteral("%1").arg(p.Year, 4, 10, QLatin1Char('0'));
            break;
        case 'M':
            if (count == 1)
                r += QString::number(p.Month);
            else if (count == 2)
                r += Pad2(p.Month);
            else
                r += QLocale::system().monthName(p.Month,
                                                 count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'D': {
            // Qt numbers weekdays from Monday = 1.
            const int qtDay = p.Dow == 1 ? 7 : p.Dow - 1;
            if (count == 1)
                r += QString::number(p.Day);
            else if (count == 2)
                r += Pad2(p.Day);
            else if (count == 3)
                r += QLocale::system().dayName(qtDay, QLocale::ShortFormat);
            else if (count == 4)
                r += QLocale::system().dayName(qtDay, QLocale::LongFormat);
            else
                AppendFormat(r, fs.ShortDateFormat, p, fs, depth + 1);
            break;
        }
        case 'H': {
            int h = p.Hour;
            if (twelve) {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            r += count == 1 ? QString::number(h) : Pad2(h);
            break;
        }
        case 'N':
            r += count == 1 ? QString::number(p.Min) : Pad2(p.Min);
            break;
        case 'S':
            r += count == 1 ? QString::number(p.Sec) : Pad2(p.Sec);
            break;
        case 'Z':
            // 7 ms is written as 7 for z or zz and as 007 for zzz.
            r += count < 3 ? QString::number(p.MSec)
                           : QStringLiteral("%1").arg(p.MSec, 3, 10, QLatin1Char('0'));
            break;
        case 'T':
            AppendFormat(r, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
            break;
        case 'C':
            AppendFormat(r, fs.ShortDateFormat, p, fs, depth + 1);
            // At exact midnight the time is left out and the date stands alone.
            if (!p.Midnight) {
                r += QLatin1Char(' ');
                AppendFormat(r, fs.LongTimeFormat, p, fs, depth + 1);
            }
            // Consumes one letter, so a second c is expanded again.
            count = 1;
            break;
        case 'A': {
            const bool pm = p.Hour >= 12;
            // The run length counted above covers just the letter a, so each branch sets count to
            // the length of its whole specifier.
            if (StartsWithCI(f, i, "am/pm")) {
                // The case of the specifier's letters is kept.
                const QString word = f.mid(pm ? i + 3 : i, 2);
                r += word;
                count = 5;
            } else if (StartsWithCI(f, i, "a/p")) {
                r += f[pm ? i + 2 : i];
                count = 3;
            } else if (StartsWithCI(f, i, "ampm")) {
                // This form takes its text from the settings; the two above copy theirs from the
                // pattern.
                r += pm ? fs.TimePMString : fs.TimeAMString;
                count = 4;
            } else {
                r += c;
                count = 1;
            }
            break;
        }
        default:
            // Letters without a meaning are copied, the whole run at once.
            r += f.mid(i, count);
        }
        i += count;
    }
}

TParts PartsOf(TDateTime v)
{
    TParts p;
    DecodeDateTime(v, p.Year, p.Month, p.Day, p.Hour, p.Min, p.Sec, p.MSec);
    p.Dow = DayOfWeek(v);
    // Hundredths and smaller steps below a millisecond were already rounded away by the decoding.
    p.Midnight = p.Hour == 0 && p.Min == 0 && p.Sec == 0 && p.MSec == 0;
    return p;
}

} // namespace

QString FormatDateTime(const QString &Format, TDateTime Value, const TFormatSettings &Settings)
{
    QString r;
    // An empty pattern means c, the short date followed by the long time.
    AppendFormat(r, Format.isEmpty() ? QStringLiteral("c") : Format, PartsOf(Value), Settings, 0);
    return r;
}

QString FormatDateTime(const QString &Format, TDateTime Value)
{
    // The overloads without Settings use the shared FormatSettings as it stands at the call.
    return FormatDateTime(Format, Value, FormatSettings);
}

QString DateTimeToStr(TDateTime Value, const TFormatSettings &Settings)
{
    return FormatDateTime(QStringLiteral("c"), Value, Settings);
}

QString DateTimeToStr(TDateTime Value)
{
    return DateTimeToStr(Value, FormatSettings);
}

QString DateToStr(TDateTime Value, const TFormatSettings &Settings)
{
    // Five d letters reach the branch that expands ShortDateFormat.
    return FormatDateTime(QStringLiteral("ddddd"), Value, Settings);
}

QString DateToStr(TDateTime Value)
{
    return DateToStr(Value, FormatSettings);
}

QString TimeToStr(TDateTime Value, const TFormatSettings &Settings)
{
    // Two t letters select LongTimeFormat; a single one would select ShortTimeFormat.
    return FormatDateTime(QStringLiteral("tt"), Value, Settings);
}

QString TimeToStr(TDateTime Value)
{
    return TimeToStr(Value, FormatSettings);
}
