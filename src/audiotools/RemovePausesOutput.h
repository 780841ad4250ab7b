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

// The pause holding TimeMs (both ends included), Preferred tried first; -1 when none.
int32_t FragmentIndexAt(const std::vector<TIntervalData> &Intervals, int64_t TimeMs, int32_t Preferred = -1);
// The first pause starting after TimeMs; -1 when none.
int32_t NextFragmentIndex(const std::vector<TIntervalData> &Intervals, int64_t TimeMs);
// A pause may be added at TimeMs: outside every pause and more than 100 ms before the next one.
bool CanAddFragmentAt(const std::vector<TIntervalData> &Intervals, int64_t TimeMs);
// Puts a half-second pause at TimeMs in time order, ended early by the next pause or the video's end;
// its index, or -1 when none may go there.
int32_t InsertFragmentAt(std::vector<TIntervalData> &Intervals, int64_t TimeMs, int64_t DurationMs);

// Where playback jumps when it reaches pause Next: past the run of pauses that touch one another.
struct TPauseSkip {
    int64_t SeekUs = -1; // -1: not reached yet
    int32_t Next = -1;   // the pause to watch for after the jump
};
TPauseSkip SkipPauses(const std::vector<TIntervalData> &Intervals, int32_t Next, int64_t PositionUs,
                      int64_t FrameUs);

// A search setting: the number in Text ("8,0 %", "1.5 сек.") to one decimal and clamped into Lo..Hi;
// Fallback when the text holds none.
double SearchSettingValue(const QString &Text, double Lo, double Hi, double Fallback);
// Value with one decimal in the locale's form, then Suffix.
QString SearchSettingText(double Value, const QString &Suffix);
