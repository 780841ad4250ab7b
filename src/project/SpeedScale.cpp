/*
 * Ties together a bar position from -75 to 250, an entry of the speed list and a mark under the
 * bar. The bar is linear in three pieces, chosen so that neighbouring fixed speeds lie 25
 * positions apart, and the conversions between position and speed use the same pieces in both
 * directions. The functions keep no state; the placement ones work only on the pixel sizes passed
 * in.
 */
#include "src/project/SpeedScale.h"

#include "platform/rtl/SysUtils.h"
#include "src/foundation/TimeTexts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace SpeedScale
{

namespace
{
const char16_t *const ListTexts[] = {u"Замедлить в 4 раза", u"Замедлить в 2 раза",  u"Замедлить в 1.3 раза",
                                     u"Без изменений",      u"Ускорить в 1.5 раза", u"Ускорить в 2 раза",
                                     u"Ускорить в 3 раза",  u"Ускорить в 4 раза",   u"Ускорить в 5 раз",
                                     u"Ускорить в 6 раз",   u"Ускорить в 7 раз",    u"Ускорить в 8 раз",
                                     u"Ускорить в 9 раз",   u"Ускорить в 10 раз",   u"Другое значение"};
// Only the length is checked; the order has to follow Speeds by hand, as entry 2 with its 1.3 does
// for 0.75.
static_assert(std::size(ListTexts) == OtherIndex + 1);

const char *const MarkTexts[] = {"0.25", "0.5", "0.75", "1.0", "1.5", "2.0", "3.0",
                                 "4.0",  "5.0", "6.0",  "7.0", "8.0", "9.0", "10.0"};
static_assert(std::size(MarkTexts) == MarkCount);
} // namespace

std::span<const char16_t *const> ListCaptions()
{
    return ListTexts;
}

std::span<const char *const> MarkCaptions()
{
    return MarkTexts;
}

namespace
{

constexpr std::array<float, MarkCount> Speeds = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f,
                                                 4.0f,  5.0f, 6.0f,  7.0f, 8.0f, 9.0f, 10.0f};

int32_t ClampPosition(double Position)
{
    // NaN fails both comparisons below and would reach the integer conversion. The bounds are
    // tested on the double because a huge value does not fit int32_t.
    if (std::isnan(Position))
        return 0;
    if (Position <= BarMin)
        return BarMin;
    if (Position >= BarMax)
        return BarMax;
    return int32_t(Round(Position));
}

} // namespace

float SpeedOfPosition(int32_t Position)
{
    // The pieces meet at 0 and 50 and give 0.01, 0.02 and 0.04 of speed per position: -50 gives
    // 0.5, 25 gives 1.5, 150 gives 6.0.
    const double p = std::clamp(Position, BarMin, BarMax);
    if (p <= 0)
        return float(1 + p / 100);
    if (p <= 50)
        return float(1 + p / 50);
    return float(2 + (p - 50) / 25);
}

int32_t PositionOfSpeed(double Speed)
{
    if (std::isnan(Speed))
        return 0;
    if (Speed <= 1)
        return ClampPosition((Speed - 1) * 100);
    if (Speed <= 2)
        return ClampPosition((Speed - 1) * 50);
    return ClampPosition((Speed - 2) * 25 + 50);
}

int32_t ListIndexOfSpeed(double Speed)
{
    // Exact comparison works because float holds each table value exactly; 1.3 or NaN matches
    // none.
    for (int32_t i = 0; i < MarkCount; ++i)
        if (Speed == double(Speeds[size_t(i)]))
            return i;
    return OtherIndex;
}

float SpeedOfListIndex(int32_t Index, float Other)
{
    if (Index < 0 || Index >= MarkCount)
        return Other;
    return Speeds[size_t(Index)];
}

QString SpeedLabelText(float Speed)
{
    return FloatToDecimalStr(Speed, 2, QLatin1Char('.')) + QLatin1Char('x');
}

TLabelPlace PlaceValueLabel(int32_t Position, double BarLeft, int32_t BarWidth, int32_t ThumbLength,
                            int32_t LabelWidth, int32_t PictureWidth, double PixelScale)
{
    const int32_t p = std::clamp(Position, BarMin, BarMax);
    const double range = BarMax - BarMin;
    const double free = BarWidth - ThumbLength;
    // Pixels from the thumb's leftmost place to its place at position 0. With a bar of 345 and a
    // thumb of 20, free is 325 and zero is 76, so position 0 puts the thumb's centre at x = 86.
    const double zero = double(Round(free / range * std::abs(BarMin)) + 1);
    double x = double(Round(ThumbLength / 2.0)) + zero + p * free / range;
    if (p > 0)
        x = double(Round(x - 2 * PixelScale));
    TLabelPlace place;
    place.LabelLeft = int32_t(Round(BarLeft) + Round(x - LabelWidth / 2.0));
    place.PictureLeft = place.LabelLeft - int32_t(Round((PictureWidth - LabelWidth) / 2.0));
    return place;
}

std::vector<TMarkPlace> SpreadMarks(int32_t PanelWidth, int32_t FirstMarkLeft,
                                    std::span<const int32_t> MarkWidths, std::span<const int32_t> LabelWidths)
{
    const size_t n = std::min(MarkWidths.size(), LabelWidths.size());
    std::vector<TMarkPlace> places(n);
    if (n == 0)
        return places;
    std::vector<double> lefts(n, FirstMarkLeft);
    if (n > 1) {
        // For three marks 10 wide on a panel of 100, the first at 10, last is 80 and step 35, so
        // the lefts are 10, 45 and 80.
        const double last = PanelWidth - FirstMarkLeft - MarkWidths[n - 1];
        const double step = (last - FirstMarkLeft) / double(n - 1);
        for (size_t i = 1; i + 1 < n; ++i)
            lefts[i] = double(Round(FirstMarkLeft + step * double(i)));
        lefts[n - 1] = last;
    }
    for (size_t i = 0; i < n; ++i) {
        places[i].MarkLeft = int32_t(lefts[i]);
        places[i].LabelLeft = int32_t(Round(lefts[i] + (MarkWidths[i] - LabelWidths[i]) / 2.0));
    }
    return places;
}

int32_t PositionOfPress(int32_t Min, int32_t Max, int32_t Width, int32_t X, int32_t Position)
{
    // 23 pixels are the thumb's travel lost at the two ends.
    if (Width <= 23)
        return Position;
    const double span = double(Max) - double(Min);
    // Measured from the bar's middle: for 0..100 and a width of 73, X = 30 gives 50 + 2 * -6.5 =
    // 37, while X = 5 gives -13 and is clamped to 0.
    const double p = double(Min) + double(Round(span / 2 + span / double(Width - 23) * (X - Width / 2.0)));
    return int32_t(std::clamp(p, double(Min), double(Max)));
}

} // namespace SpeedScale
