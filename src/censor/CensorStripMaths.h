#pragma once
// The arithmetic of the censor time strip, apart from any window: time texts, the ruler's tick
// interval, the zoom table, the mark shape and the frame grid. Times are milliseconds unless named.
#include "platform/rtl/Types.h"

#include <QString>

#include <array>
#include <cstdint>

// Side margin of the strip's content, each side.
inline constexpr int32_t StripMargin = 33;
// A strip narrower than this has no content width and paints nothing.
inline constexpr int32_t MinStripPaintWidth = 2 * StripMargin + 1;
inline constexpr int32_t StripZoomSteps = 17;

// [[h:]m:]ss[.mmm]; PadFirst writes the leading field with two digits.
QString FormatStripTime(int64_t Ms, bool ShowMs, bool ForceHours, bool ForceMinutes, bool PadFirst);

// The ruler's labelled interval rounded up to a whole unit (1 h, 1 min, 1 s, 100 ms or 40 ms), with
// the medium divisions between two labels and the small ones between two medium ticks.
struct TStripRange {
    int32_t RangeInMs = 1000;
    int32_t MaxDiv = 4;
    int32_t MinDiv = 3;
};
TStripRange RoundStripRange(int32_t MeasuredMs);

// The zoom factors from 1 to MaxScale; the last step is the ratio squared.
std::array<double, StripZoomSteps> BuildZoomTable(double MaxScale);

// Milliseconds one content pixel stands for. A range shorter than 1 ms counts as 1 ms and a content
// width below one pixel as one pixel, so no caller divides by zero.
double StripMsPerPixel(int32_t StartTime, int32_t EndTime, int32_t ContentWidth, double Scale);

// Inside a key-point mark: its top TipHeight rows narrow to a point; all bounds inclusive.
bool PointInFrameMark(const TRect &R, int32_t TipHeight, const TPoint &P);

// The frame grid a key point snaps to, in milliseconds: a source without a frame duration snaps to 1 ms.
int32_t KeyPointStepMs(int32_t FrameDurationUs);
// T snapped down to the frame grid of FrameDurationUs (microseconds).
int32_t SnapKeyPointTime(int64_t T, int32_t FrameDurationUs);
