/*
 * Checks the helpers that fit a rectangle to an aspect ratio, turn milliseconds into text, draw
 * aligned text and work out how long a clip plays at its speed. Most checks are tables of input
 * and expected result run through one loop. Two pieces of state matter: the global format
 * settings, which one test changes and puts back, and the bitmap, which the drawing test clears
 * before each new text.
 */
#include "src/timeline/TimeLineTexts.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

TEST(TimeLineTexts, FitRectToAspect)
{
    struct Case {
        TRect r;
        int32_t a, b, h, v;
        TRect expected;
    };
    // Worked case: 1:1 in 200 x 100 gives a square 100 wide. h places it: 0 at the left, 1 at the
    // right, 2 centred at (200 - 100) / 2 = 50; v does the same from top to bottom. A ratio of 0:1
    // returns the rectangle unchanged.
    const Case cases[] = {
        {Rect(0, 0, 200, 100), 1, 1, 2, 2, Rect(50, 0, 150, 100)},
        {Rect(0, 0, 200, 100), 1, 1, 0, 2, Rect(0, 0, 100, 100)},
        {Rect(0, 0, 200, 100), 1, 1, 1, 2, Rect(100, 0, 200, 100)},
        {Rect(0, 0, 200, 100), 0, 1, 2, 2, Rect(0, 0, 200, 100)},
        {Rect(0, 0, 100, 200), 2, 1, 2, 1, Rect(0, 150, 100, 200)},
        {Rect(0, 0, 100, 200), 2, 1, 2, 0, Rect(0, 0, 100, 50)},
        {Rect(10, 10, 110, 210), 2, 1, 2, 2, Rect(10, 85, 110, 135)},
        {Rect(0, 0, 5, 4), 16, 9, 2, 2, Rect(0, 1, 5, 4)}, // top 0.59375 rounds to 1, height 2.8125 to 3
    };
    for (const Case &c : cases) {
        const TRect got = FitRectToAspect(c.r, c.a, c.b, c.h, c.v);
        EXPECT_EQ(got, c.expected) << c.a << ":" << c.b << " h" << c.h << " v" << c.v << " got " << got.Left
                                   << "," << got.Top << "," << got.Right << "," << got.Bottom;
    }
}

TEST(TimeLineTexts, TimeTextsUseAPointWhateverTheLocale)
{
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    struct Case {
        QString got, expected;
    };
    // The texts are built while this array is initialised, so the comma must be set before it and
    // undone only after it. 1250 ms at one digit rounds 1.25 up to 1.3. 3725123 ms without hours
    // shows 2:05: the hour is dropped, not added to the minutes.
    const Case cases[] = {
        {FormatDurationSec(4000, false), "4.0"},
        {FormatDurationSec(4250, false), "4.25"},
        {FormatDurationSec(4500, false), "4.5"},
        {FormatDurationSec(4000, true), "4.00"},
        {FormatDurationSec(0, false), "0.0"},
        {FormatSecondsFixed(1234, 3), "1.234"},
        {FormatSecondsFixed(1250, 1), "1.3"},
        {FormatTimeHMS(3723040, true), "01:02:03.040"},
        {FormatTimeHMS(59999, false), "59"},
        {FormatTimeHMS(307040, true), "05:07.040"},
        {FormatTimeHMS(7000, false), "7"},
        {FormatRulerTime(65000, false, false, false), "1:05"},
        {FormatRulerTime(65000, false, false, true), "01:05"},
        {FormatRulerTime(65000, false, true, false), "0:01:05"},
        {FormatRulerTime(3725123, true, true, true), "01:02:05.123"},
        {FormatRulerTime(3725123, false, false, false), "2:05"},
    };
    FormatSettings = saved;
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(TimeLineTexts, RenderAlignedText)
{
    TBitmap32 bmp(120, 30);
    const auto painted = [&](int32_t x1, int32_t x2) {
        for (int32_t y = 0; y < bmp.Height(); ++y)
            for (int32_t x = x1; x < x2; ++x)
                if (bmp.Pixel(x, y) != clBlack32)
                    return true;
        return false;
    };
    // Wider than its rectangle and right-aligned: starts left of the rectangle.
    bmp.Clear(clBlack32);
    RenderAlignedText(&bmp, Rect(80, 0, 90, 30), QStringLiteral("WWWWWW"), 1, clWhite32);
    // Columns 80 to 90 are left unchecked, so a pixel one column past the rectangle is tolerated.
    EXPECT_TRUE(painted(0, 80));
    EXPECT_FALSE(painted(91, 120));

    bmp.Clear(clBlack32);
    RenderAlignedText(&bmp, Rect(80, 0, 120, 30), QStringLiteral("W"), 0, clWhite32);
    EXPECT_FALSE(painted(0, 80));
    EXPECT_TRUE(painted(80, 120));

    bmp.Clear(clBlack32);
    RenderAlignedText(&bmp, Rect(0, 0, 120, 30), QStringLiteral("W"), 3, clWhite32);
    EXPECT_FALSE(painted(0, 120));
}

// A sped-up or slowed clip shows how long it plays, not its cut length.
TEST(TimeLineTexts, AClipPlaysItsLengthAtItsSpeed)
{
    struct Case {
        int32_t Ms;
        float Speed;
        int32_t Played;
    };
    // Played length is length / speed: 8000 / 2 = 4000, and 1000 / 3 loses its fraction to give
    // 333. A speed of 0 cannot divide, so the length comes back as it is.
    for (const Case &c : {Case{8000, 1.0f, 8000}, Case{8000, 2.0f, 4000}, Case{8000, 0.5f, 16000},
                          Case{1000, 3.0f, 333}, Case{8000, 0.0f, 8000}})
        EXPECT_EQ(PlayedDurationMs(c.Ms, c.Speed), c.Played) << c.Ms << " at " << c.Speed;
}
