#pragma once
// What the remove-pauses tool hands on without its window: the pauses as cut records, what is kept
// between them, the output's name and proportions, and the clamp that keeps a moved pause between
// its neighbours.
#include "platform/rtl/Types.h"
#include "src/render/ExportInput.h"

#include <QString>
#include <cstdint>
#include <vector>

struct TIntervalData;

// Milliseconds, in the list's order.
std::vector<TCutRec> PausesOfIntervals(const std::vector<TIntervalData> &Intervals);
// Sum of the pauses' lengths, 0 when there are none.
int64_t TotalFragmentsDuration(const std::vector<TIntervalData> &Intervals);
// Some of a video of DurationMs is left outside the pauses.
bool AnythingLeftToSave(const std::vector<TIntervalData> &Intervals, int64_t DurationMs);
// The output's default name: the source's base name and Suffix.
QString RemovePausesFileName(const QString &SourceFile, const QString &Suffix);
// Width / height of a source of VideoSize turned by Angle degrees; 16 / 9 without a size.
float RemovePausesProportions(TPoint VideoSize, int32_t Angle);
// Begin..End of pause Index clamped into 0..DurationMs and the gap between its neighbours, so
// that no typed time or step makes pauses overlap; End is at least Begin.
TCutRec ClampPauseToNeighbours(const std::vector<TIntervalData> &Intervals, int32_t Index, int64_t Begin,
                               int64_t End, int64_t DurationMs);
