/*
 * Checks date values held as a count of days, with day 0 on 30 December 1899 and the time of day
 * as the fraction. Moments are built from their parts, then taken apart, shifted, compared, turned
 * into Unix seconds or printed, and the results are held against fixed numbers or against Qt's own
 * calendar and clock. The format tests pass their own settings from Settings(), so separators and
 * short patterns do not depend on the machine's locale.
 */
#include "platform/rtl/DateTime.h"
#include "platform/rtl/SysUtils.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The date separator differs from the "/" in the pattern on purpose: "dd/mm/yyyy" has to print
// 07.03.2024, which shows that "/" stands for the separator.
TFormatSettings Settings()
{
    TFormatSettings fs;
    fs.DateSeparator = QLatin1Char('.');
    fs.TimeSeparator = QLatin1Char(':');
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.ShortTimeFormat = QStringLiteral("h:nn");
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    return fs;
}

} // namespace

TEST(DateTimeEncode, KnownDayNumbers)
{
    struct Case {
        uint16_t Y, M, D;
        double Want;
    };
    // Whole days are exact in a double, so plain equality is enough. 1 January 1900 is 2, not 1,
    // because day 0 is 30 December 1899, and earlier days are negative.
    const Case cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 29, -1},  {1900, 1, 1, 2},
        {1970, 1, 1, 25569}, {2000, 1, 1, 36526}, {2000, 2, 29, 36585},
        {2024, 3, 1, 45352}, {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Want) << c.Y << "-" << c.M << "-" << c.D;
        uint16_t y, m, d;
        DecodeDate(c.Want, y, m, d);
        EXPECT_EQ(y, c.Y);
        EXPECT_EQ(m, c.M);
        EXPECT_EQ(d, c.D);
    }
}

TEST(DateTimeEncode, InvalidPartsRaise)
{
    struct Case {
        uint16_t Y, M, D;
    };
    // Each row breaks one limit: 1900 is no leap year, as it divides by 100 but not by 400, and
    // years run from 1 to 9999.
    const Case bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1},
                        {2024, 4, 31}, {0, 1, 1},     {10000, 1, 1}, {2024, 1, 0}};
    for (const Case &c : bad) {
        // The preset 123 shows that a failed try leaves the caller's value alone.
        TDateTime r = 123;
        EXPECT_FALSE(TryEncodeDate(c.Y, c.M, c.D, r));
        EXPECT_EQ(r, 123);
        EXPECT_THROW(EncodeDate(c.Y, c.M, c.D), EConvertError);
    }
    // 24, 60 and 1000 are the first values past each range.
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
}

TEST(DateTimeEncode, RoundTripOverManyMoments)
{
    // Every ~37 hours and a few odd milliseconds, across the leap days of 1900/2000/2100.
    for (int64_t step = -2000; step < 120000; step += 7) {
        const TDateTime v = IncMilliSecond(EncodeDate(1899, 1, 1), step * 37 * 3600000 + step % 1000);
        uint16_t y, m, d, h, n, s, ms;
        DecodeDateTime(v, y, m, d, h, n, s, ms);
        const TDateTime back = EncodeDateTime(y, m, d, h, n, s, ms);
        // Compared in whole milliseconds, since a rebuilt fraction need not match to the last bit.
        ASSERT_EQ(MilliSecondsBetween(v, back), 0) << step;
        const QDate q(y, m, d);
        ASSERT_TRUE(q.isValid()) << y << "-" << m << "-" << d;
        // Qt counts Monday as 1 and Sunday as 7, while DayOfWeek starts with Sunday as 1.
        // Thursday: 4 % 7 + 1 = 5; Sunday: 7 % 7 + 1 = 1.
        ASSERT_EQ(DayOfWeek(v), q.dayOfWeek() % 7 + 1) << step;
    }
}

TEST(DateTimeEncode, NegativeValuesCountTimeForwardFromTheirDay)
{
    const TDateTime v = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
    // Day -1 and a quarter of a day, so the fraction is read without its sign: 0.25 is 06:00.
    EXPECT_EQ(v, -1.25);
    uint16_t h, n, s, ms;
    DecodeTime(v, h, n, s, ms);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(DayOf(v), 29);
    // Plain addition would give -1.25 + 20/24, about -0.417, which reads as 10:00 on the 30th. The
    // shift has to go through a linear time line to reach 02:00.
    EXPECT_EQ(IncHour(v, 20), EncodeDateTime(1899, 12, 30, 2, 0, 0, 0));
}

TEST(DateTimeEncode, TimeRoundingUpToMidnightMovesToTheNextDay)
{
    // This is about 0.009 ms before midnight, less than a millisecond can show. Rounding must
    // carry into the date too, or the result would be 28 February at 00:00.
    const TDateTime v = EncodeDate(2024, 2, 28) + 0.9999999999;
    uint16_t y, m, d, h, n, s, ms;
    DecodeDateTime(v, y, m, d, h, n, s, ms);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(ms, 0);
}

TEST(DateTimeCalendar, PartsAndHelpers)
{
    // A leap day with small odd parts, so the shifts below have to carry: one day on is 1 March, 6
    // minutes back crosses 13:00, and 51 seconds on fills the minute.
    const TDateTime v = EncodeDateTime(2024, 2, 29, 13, 5, 9, 42);
    EXPECT_EQ(YearOf(v), 2024);
    EXPECT_EQ(MonthOf(v), 2);
    EXPECT_EQ(DayOf(v), 29);
    EXPECT_EQ(HourOf(v), 13);
    EXPECT_EQ(MinuteOf(v), 5);
    EXPECT_EQ(SecondOf(v), 9);
    EXPECT_EQ(MilliSecondOf(v), 42);
    EXPECT_EQ(DayOfWeek(v), 5); // Thursday
    EXPECT_EQ(DayOfWeek(EncodeDate(2000, 1, 2)), 1);
    EXPECT_EQ(DaysInMonth(v), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 12), 31);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DateOf(v), EncodeDate(2024, 2, 29));
    EXPECT_EQ(TimeOf(v), EncodeTime(13, 5, 9, 42));

    EXPECT_EQ(IncDay(v, 1), EncodeDateTime(2024, 3, 1, 13, 5, 9, 42));
    EXPECT_EQ(IncMinute(v, -6), EncodeDateTime(2024, 2, 29, 12, 59, 9, 42));
    EXPECT_EQ(IncSecond(v, 51), EncodeDateTime(2024, 2, 29, 13, 6, 0, 42));

    const TDateTime later = EncodeDateTime(2024, 3, 2, 13, 5, 9, 41);
    // The Between routines count whole units elapsed and drop the rest, whichever moment comes
    // first.
    EXPECT_EQ(DaysBetween(later, v), 1); // a millisecond short of two days
    EXPECT_EQ(DaysBetween(v, later), 1);
    EXPECT_EQ(HoursBetween(later, v), 47);
    EXPECT_EQ(MinutesBetween(v, IncMinute(v, 90)), 90);
    EXPECT_EQ(SecondsBetween(v, IncSecond(v, 86400 * 3)), 86400 * 3);
    EXPECT_EQ(MilliSecondsBetween(v, later), 2 * int64_t(MSecsPerDay) - 1);
}

TEST(DateTimeUnix, ConversionsBothWays)
{
    struct Case {
        int64_t Unix;
        uint16_t Y, M, D, H, N, S;
    };
    // The Unix value is (day number - 25569) * 86400 plus the seconds of the day. For 29 February
    // 2000: (36585 - 25569) * 86400 = 951782400. Moments before 1970 come out negative.
    const Case cases[] = {
        {0, 1970, 1, 1, 0, 0, 0},
        {951782400, 2000, 2, 29, 0, 0, 0},
        {1700000000, 2023, 11, 14, 22, 13, 20},
        {-86400, 1969, 12, 31, 0, 0, 0},
        {-2209161600, 1899, 12, 30, 0, 0, 0},
        {4102444799, 2099, 12, 31, 23, 59, 59},
    };
    for (const Case &c : cases) {
        const TDateTime v = EncodeDateTime(c.Y, c.M, c.D, c.H, c.N, c.S, 0);
        EXPECT_EQ(DateTimeToUnix(v), c.Unix);
        EXPECT_EQ(MilliSecondsBetween(UnixToDateTime(c.Unix), v), 0) << c.Unix;
    }
    // Local time agrees with Qt's view of the same instant.
    const int64_t t = 1700000000;
    // The expected hour and day come from Qt, so the check holds in whatever time zone the test
    // runs. The false argument selects local time.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(t).toLocalTime();
    const TDateTime lv = UnixToDateTime(t, false);
    EXPECT_EQ(HourOf(lv), local.time().hour());
    EXPECT_EQ(DayOf(lv), local.date().day());
    EXPECT_EQ(DateTimeToUnix(lv, false), t);
}

TEST(DateTimeNow, NowIsLocalAndDateTimeSplit)
{
    const QDateTime before = QDateTime::currentDateTime();
    const TDateTime n = Now();
    EXPECT_EQ(YearOf(n), before.date().year());
    // Read back as local time, Now() must give the same instant as Qt's clock, with a few seconds
    // allowed between the two calls.
    EXPECT_LT(std::fabs(DateTimeToUnix(n, false) - before.toSecsSinceEpoch()), 5);
    EXPECT_EQ(Date(), std::trunc(Date()));
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
}

TEST(DateTimeFormat, Patterns)
{
    const TDateTime v = EncodeDateTime(2024, 3, 7, 14, 5, 9, 42);
    const TDateTime morning = EncodeDateTime(2005, 11, 30, 0, 7, 0, 5);
    struct Case {
        const char *Pattern;
        TDateTime Value;
        const char *Want;
    };
    // "mm" means minutes right after an hour and months elsewhere, as in "dd.MM.yyyy H:mm:ss".
    // With an am/pm mark the hour runs from 12 to 11, so 00:07 prints as 12:07, and quoted text is
    // copied as it is. "c" joins the short date and the long time, and leaves the time out at
    // midnight.
    const Case cases[] = {
        {"yyyy-mm-dd hh:nn:ss.zzz", v, "2024-03-07 14:05:09.042"},
        {"yy m d h n s z", v, "24 3 7 14 5 9 42"},
        {"dd.MM.yyyy H:mm:ss", v, "07.03.2024 14:05:09"},
        {"hh:mm", v, "14:05"},
        {"dd/mm/yyyy", v, "07.03.2024"},
        {"hh:nn", v, "14:05"},
        {"h:nn am/pm", v, "2:05 pm"},
        {"h:nn AM/PM", morning, "12:07 AM"},
        {"h a/p", v, "2 p"},
        {"hh ampm", morning, "12 AM"},
        {"'Date:' yyyy \"at\" hh", v, "Date: 2024 at 14"},
        {"yyyymmdd_hhnnss", morning, "20051130_000700"},
        {"c", v, "07.03.2024 14:05:09"},
        {"c", EncodeDate(2024, 3, 7), "07.03.2024"},
        {"ddddd t", v, "07.03.2024 14:05"},
        {"tt", v, "14:05:09"},
    };
    const TFormatSettings fs = Settings();
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Pattern), c.Value, fs), c.Want) << c.Pattern;

    EXPECT_EQ(DateTimeToStr(v, fs), "07.03.2024 14:05:09");
    EXPECT_EQ(DateToStr(v, fs), "07.03.2024");
    EXPECT_EQ(TimeToStr(v, fs), "14:05:09");
    // Settings() sets no month or day names, so only the presence of text is checked.
    EXPECT_FALSE(FormatDateTime("mmmm dddd", v, fs).isEmpty());
}
