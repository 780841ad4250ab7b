#pragma once
// The arithmetic of the clip trim dialog, apart from its window. Times are microseconds; D is the
// length of one frame (of one decoded block for sound).
#include <QString>

#include <cstdint>

// One frame of a stream of Num/Den frames a second; an unknown rate (0 on either side) gives 40000.
double FrameDurationFromRate(int32_t Num, int32_t Den);
// Two frames, the shortest cut the bar allows.
int64_t MinCutSizeFor(double D);
// T on the nearest frame boundary.
int64_t RoundToFrame(int64_t T, double D);
// A marker moved up one frame from the nearest boundary, and down one from the boundary below.
int64_t CutStepUp(int64_t T, double D);
int64_t CutStepDown(int64_t T, double D);
// The boundary of the frame after the one at T.
int64_t NextFrameBoundary(int64_t T, double D);
// Whether the bar's marker differs enough from the caller's value to be handed back: a marker the
// bar only rounded is not a change.
bool CutMarkerChanged(int64_t CallerValue, int64_t BarValue);

// The cut typed into the "begin - end" text, against the bar's markers and range. Caret is the
// text cursor's position (a cursor in the end part with an unchanged begin edits the end).
struct TCutEdit {
    int64_t Begin = 0;
    int64_t End = 0;
    bool SetBegin = false;
    bool SetEnd = false;
    // Where the player goes, -1 when nowhere.
    int64_t SeekTarget = -1;
    // Something was corrected or set: the texts are rewritten.
    bool Changed = false;
    // The begin as typed is not before the end: Begin and End hold the corrected cut.
    bool OutOfOrder = false;
};
TCutEdit ParseCutEdit(const QString &Text, int32_t Caret, int64_t BarBegin, int64_t BarEnd, int64_t BarMax);

// The text the cut field shows: "HH:MM:SS.zzz - HH:MM:SS.zzz".
QString CutText(int64_t Begin, int64_t End);
