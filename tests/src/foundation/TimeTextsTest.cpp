#include "src/foundation/TimeTexts.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace
{

struct MsCase {
    int64_t ms;
    bool withMs, forceHours, padMinutes, hoursWhenNonzero;
    const char *text;
};

TEST(TimeTexts, MsToTimeStrTable)
{
    const MsCase cases[] = {
        {3723456, false, true, true, false, "1:02:03"},
        {3723456, false, true, false, false, "1:2:03"},
        {65000, false, false, false, false, "1:05"},
        {5432, true, false, false, false, "0:05.432"},
        {3723456, false, false, true, true, "1:02:03"},
        {59000, false, false, false, true, "0:59"},
        // Hours are never zero-filled nor limited to a day.
        {90000000, false, true, true, false, "25:00:00"},
    };
    for (const MsCase &c : cases)
        EXPECT_EQ(MsToTimeStr(c.ms, c.withMs, c.forceHours, c.padMinutes, c.hoursWhenNonzero), c.text)
            << c.ms;
}

TEST(TimeTexts, MsToShortTimeStrTable)
{
    const std::pair<int64_t, const char *> cases[] = {
        {999, "0.99"},          {5000, "5.0"},
        {5200, "5.2"},          {5250, "5.25"},
        {65300, "1:05.3"},      {600000, "10:00.0"},
        {3599999, "59:59.99"},  {3600000, "1:00:00.0"},
        {3725400, "1:02:05.4"}, {36725400, "10:12:05.4"},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(MsToShortTimeStr(ms), text) << ms;
}

TEST(TimeTexts, MsToTimeStrExDropsMillisecondsWithHours)
{
    EXPECT_EQ(MsToTimeStrEx(5432, false, true, true), "00:05.432");
    EXPECT_EQ(MsToTimeStrEx(5432, false, false, true), "05.432");
    EXPECT_EQ(MsToTimeStrEx(3723456, false, true, true), "01:02:03");
    EXPECT_EQ(MsToTimeStrEx(65432, false, false, false), "01:05");
    EXPECT_EQ(MsToTimeStrEx(5432, true, false, true), "00:00:05");
}

TEST(TimeTexts, SecondsAndMicroseconds)
{
    EXPECT_EQ(SecToTimeStr(3723, false), "01:02:03");
    EXPECT_EQ(SecToTimeStr(360000, false), "100:00:00");
    EXPECT_EQ(SecToTimeStr(307, false), "05:07");
    EXPECT_EQ(SecToTimeStr(0, false), "00:00");
    EXPECT_EQ(SecToTimeStr(7, true), "00:00:07");
    EXPECT_EQ(SecToClockStr(307), "05:07");

    EXPECT_EQ(UsToTimeStr(3723456789, true, true), "01:02:03.457");
    // The rounded milliseconds carry into the seconds.
    EXPECT_EQ(UsToTimeStr(59999600, false, true), "01:00.000");
    EXPECT_EQ(UsToTimeStr(5000000, false, false), "00:05");
    EXPECT_EQ(UsToTimeStr(5000000, true, false), "00:00:05");
}

TEST(TimeTexts, DurationTextUsesCaptionsAsGiven)
{
    const QString h = QStringLiteral(" h "), m = QStringLiteral(" min "), s = QStringLiteral(" sec");
    EXPECT_EQ(UsToDurationText(307000000, h, m, s), "05 min 07 sec");
    EXPECT_EQ(UsToDurationText(3723000000, h, m, s), "01 h 02 min 03 sec");
    EXPECT_EQ(UsToDurationText(999999, QString(), QStringLiteral(":"), QString()), "00:00");
}

TEST(TimeTexts, TimeStrToMsTable)
{
    const std::pair<const char *, int64_t> cases[] = {
        {"1:02:03.500", 3723500},
        {"02:03", 123000},
        {"45", 45000},
        // The fraction is a decimal fraction of a second.
        {"12.5", 12500},
        {"12.05", 12050},
        {"12.123", 12123},
        {"12.1239", 12123},
        {" 5:07", 307000},
        {"1:2:3:4", 7384000},
        {"abc", 0},
        {"1:xx:03", 3603000},
        {"", -1},
    };
    for (const auto &[text, ms] : cases)
        EXPECT_EQ(TimeStrToMs(QString::fromUtf8(text)), ms) << text;
}

TEST(TimeTexts, TimeTextsReadBack)
{
    for (int64_t ms : {0LL, 999LL, 5432LL, 65000LL, 3723456LL, 86399999LL}) {
        EXPECT_EQ(TimeStrToMs(MsToTimeStr(ms, true, true, true, false)), ms) << ms;
        EXPECT_EQ(TimeStrToMs(UsToTimeStr(ms * 1000, true, true)), ms) << ms;
    }
}

TEST(TimeTexts, DecimalTexts)
{
    struct Case {
        float value;
        int digits;
        const char *text;
    };
    const Case cases[] = {
        {1.25f, 2, "1.25"}, {1.0f, 2, "1"},     {0.5f, 2, "0.50"},    {2.999f, 2, "3"},
        {2.0f, 1, "2.0"},   {2.0f, 3, "2.000"}, {12.345f, 1, "12.3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToDecimalStr(c.value, c.digits, QLatin1Char('.')), c.text) << c.value;
    EXPECT_EQ(FloatToDecimalStr(1.5f, 2, QLatin1Char(',')), "1,50");
    EXPECT_EQ(FloatToRoundedDecimalStr(1.25f, 2, QLatin1Char('.')), "1.25");
    EXPECT_EQ(FloatToRoundedDecimalStr(2.999f, 2, QLatin1Char('.')), "3");
    EXPECT_EQ(FloatToRoundedDecimalStr(0.75f, 1, QLatin1Char('.')), "0.8");
    EXPECT_EQ(IntToStrZeroPad(7, 3), "007");
    EXPECT_EQ(IntToStrZeroPad(1234, 3), "1234");
}

// Runs a block with a given decimal separator in the process-wide settings.
class DecimalSeparator
{
public:
    explicit DecimalSeparator(QChar c) : FSaved(FormatSettings.DecimalSeparator)
    {
        FormatSettings.DecimalSeparator = c;
    }
    ~DecimalSeparator() { FormatSettings.DecimalSeparator = FSaved; }

private:
    QChar FSaved;
};

TEST(TimeTexts, NumberParsersAcceptBothSeparators)
{
    for (QChar sep : {QLatin1Char('.'), QLatin1Char(',')}) {
        DecimalSeparator guard(sep);
        EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral("1.5")), 1.5);
        EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral("1,5")), 1.5);
        EXPECT_DOUBLE_EQ(StrToFloatAnySep(QStringLiteral("1,5,0")), 0.0);
        EXPECT_DOUBLE_EQ(StrToFloatDefAnySep(QStringLiteral("1,234.5"), 7.0), 7.0);
        EXPECT_DOUBLE_EQ(StrToFloatDefAnySep(QStringLiteral("x"), -1.0), -1.0);
        // Time texts keep their "." whatever the locale.
        EXPECT_EQ(MsToTimeStr(5432, true, false, false, false), "0:05.432");
    }

    const std::pair<const char *, double> good[] = {{"1.5", 1.5}, {"1,5", 1.5},    {"  -2.25", -2.25},
                                                    {"3", 3.0},   {"1e3", 1000.0}, {".5", 0.5}};
    for (const auto &[text, expected] : good) {
        double v = -1;
        EXPECT_TRUE(TryParseFloatDot(QString::fromUtf8(text), v)) << text;
        EXPECT_DOUBLE_EQ(v, expected) << text;
    }
    for (const char *text : {"", "1,5,0", "abc", "1.5x", "1.5 ", "inf"}) {
        double v = -1;
        EXPECT_FALSE(TryParseFloatDot(QString::fromUtf8(text), v)) << text;
        EXPECT_EQ(v, 0.0) << text;
    }
}

TEST(TimeTexts, SizeTexts)
{
    const std::pair<const char *, TPoint> cases[] = {
        {"1920x1080", {1920, 1080}}, {"640X480", {640, 480}}, {"16:9", {16, 9}},
        {"720*576", {720, 576}},     {"1280", {1280, 0}},     {"abc", {0, 0}},
        {"4:3x2", {0, 2}},           {"800х600", {800, 600}}, {"800Х600", {800, 600}},
    };
    for (const auto &[text, size] : cases)
        EXPECT_EQ(ParseSizeText(QString::fromUtf8(text)), size) << text;
    EXPECT_EQ(SizeToText({1920, 1080}), "1920x1080");
    EXPECT_EQ(ParseSizeText(SizeToText({720, 576})), (TPoint{720, 576}));
}

TEST(TimeTexts, MicrosecondsToTimeText)
{
    struct TCase {
        int64_t Us;
        bool WithMs;
        char Sep;
        const char *Want;
    };
    const TCase cases[] = {
        {69999, false, ':', "00:00:00"},         {69999, true, ':', "00:00:00.000"},
        {70000, false, ':', "00:00:00"},         {70000, true, ':', "00:00:00.070"},
        {3725000000, false, ':', "01:02:05"},    {3725000000, false, '-', "01-02-05"},
        {3725123456, true, ':', "01:02:05.123"}, {360000000000, false, ':', "100:00:00"},
        {-5000000, false, ':', "00:00:00"},      {-5000000, true, ':', "00:00:00.000"},
        {59999999, true, ':', "00:00:59.999"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MicrosecondsToTimeText(c.Us, c.WithMs, QLatin1Char(c.Sep)), QString::fromLatin1(c.Want))
            << c.Us;
}

} // namespace
