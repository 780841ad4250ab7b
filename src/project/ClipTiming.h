#pragma once
// Where storyboard clips start, how long a transition between two clips may be, and how the rows
// linked to the storyboard follow. Times are milliseconds unless a name says otherwise; the items'
// start offsets are microseconds.
#include <cstdint>

class TProjectVideoEditor;

// Recomputes both start offsets of every storyboard item.
void InitTimesOffset(TProjectVideoEditor &Editor);
// Limits the transition after slide FIndex and moves the rows linked to the storyboard. With
// ShortenPrevious, the transition before the slide is cut to the new one as well (no row moves for
// that); an edit that did not touch that transition passes false.
void CorrectEffectDuration(TProjectVideoEditor &Editor, int32_t FIndex, bool ShortenPrevious = true);
// CorrectEffectDuration for a clip just placed at Index, from the start offsets it now has. A clip
// placed last moved nothing as it came, so fitting its own transition moves nothing either.
void FitPlacedClipTransition(TProjectVideoEditor &Editor, int32_t Index);
// What a trim of slide Index does to the transitions: the one into the clip and the one out of it
// are shortened to half of either clip they join when they no longer fit, each moving the linked
// rows, and a detached clip sound that started with its clip starts with it again. Transitions
// further off stay. Offsets are recomputed; false when no transition changed.
bool FitTransitionsAroundClip(TProjectVideoEditor &Editor, int32_t Index);
// After clips moved or went: every transition longer than half of either clip it now joins is
// shortened to that half, the linked rows moving from its middle. False when none changed.
bool FitEveryTransition(TProjectVideoEditor &Editor);
// Clamps every video layer's cut to its file.
void CorrectVideoLayersCutting(TProjectVideoEditor &Editor);
// Moves what starts at or after TimeStart on every linked row by TimeMove.
void MoveLinkedRows(TProjectVideoEditor &Editor, int64_t TimeStart, int64_t TimeMove);
// The slide under PositionMs, or the last one; 0 without slides.
int32_t GetFrameIndexToCurrentPos(const TProjectVideoEditor &Editor, int64_t PositionMs);
// The slide under Time, or the slide count.
int32_t GetFrameIndexToPos(const TProjectVideoEditor &Editor, int64_t Time);
int32_t GetVideoPhotoCount(const TProjectVideoEditor &Editor);
