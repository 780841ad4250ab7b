#pragma once
// The playback-speed scale shared by the speed pages: the bar's position against the speed, the
// speed list's entries, the value label's place over the thumb and the marks' spread under the bar.
// No windows here: callers pass the sizes they measured.
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace SpeedScale
{

constexpr int32_t BarMin = -75;
constexpr int32_t BarMax = 250;
// Fourteen fixed speeds, then the entry that stands for any other value.
constexpr int32_t MarkCount = 14;
constexpr int32_t NormalIndex = 3;
constexpr int32_t OtherIndex = 14;

// The speed list's design texts, one per entry (the language file translates them), and the
// captions of the marks under the bar.
std::span<const char16_t *const> ListCaptions();
std::span<const char *const> MarkCaptions();

// The speed of a bar position; positions outside the bar count as its ends.
float SpeedOfPosition(int32_t Position);
// The bar position of a speed, inside the bar. A speed read from a file may be anything: zero and
// negatives sit at the slow end, huge ones at the fast end, NaN at 1.0.
int32_t PositionOfSpeed(double Speed);
// The list entry that shows Speed: 0..13 for one of the fixed speeds exactly, else OtherIndex.
int32_t ListIndexOfSpeed(double Speed);
// The speed of list entry Index; OtherIndex (and anything outside the list) answers Other.
float SpeedOfListIndex(int32_t Index, float Other);
// "1x", "1.50x", "0.25x".
QString SpeedLabelText(float Speed);

struct TLabelPlace {
    int32_t LabelLeft = 0;
    int32_t PictureLeft = 0;
};
// The value label centred over the thumb of a bar at Position. BarLeft is the bar's left in the
// label's parent; PixelScale is the screen's pixels per inch / 96.
TLabelPlace PlaceValueLabel(int32_t Position, double BarLeft, int32_t BarWidth, int32_t ThumbLength,
                            int32_t LabelWidth, int32_t PictureWidth, double PixelScale);

struct TMarkPlace {
    int32_t MarkLeft = 0;
    int32_t LabelLeft = 0;
};
// The marks spread so that mark i lies under bar position BarMin + 25 i: the first keeps its left,
// the last mirrors it against the panel's right edge, the others share the distance; each label is
// centred under its mark. The spans hold one width per mark (MarkCount of each).
std::vector<TMarkPlace> SpreadMarks(int32_t PanelWidth, int32_t FirstMarkLeft,
                                    std::span<const int32_t> MarkWidths,
                                    std::span<const int32_t> LabelWidths);

// The position a press at X (pixels from the bar's left) jumps a bar of Width pixels to, inside
// the bar's range; a bar too narrow to aim on keeps Position.
int32_t PositionOfPress(int32_t Min, int32_t Max, int32_t Width, int32_t X, int32_t Position);

} // namespace SpeedScale
