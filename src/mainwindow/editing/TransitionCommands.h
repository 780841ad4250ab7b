#pragma once
// The timeline's transition commands and volume points, window-free. A transition belongs to the
// clip before it and makes the two clips overlap, so a change of its length moves every later clip;
// the rows linked to the storyboard move by the same amount. Each command is one undo step that is
// dropped when nothing changed. Times are milliseconds.
#include <cstdint>

class THistoryVEManager;
class TProjectVideoEditor;
class TVideoItem;

// Where the linked rows are cut for the transition after Item: the middle of the overlap.
int64_t TransitionCentreTime(const TVideoItem &Item);

// The transition after clip Index takes DurationMs, unless that exceeds half of the clip or of the
// next clip. False when nothing changed.
bool SetTransitionDuration(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index,
                           int32_t DurationMs);
// A duration the transition after clip Index may take (half of both clips).
bool TransitionDurationFits(const TProjectVideoEditor &Editor, int32_t Index, int32_t DurationMs);
// Every other clip takes the kind of the transition after clip Index; lengths stay.
bool CopyTransitionKind(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index);
// Every other clip takes the length of the transition after clip Index, each then limited as any
// other length is.
bool CopyTransitionLength(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index);
// The transition after clip Index goes (its kind is kept for a later one).
bool DeleteTransition(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index);
bool DeleteAllTransitions(TProjectVideoEditor &Editor, THistoryVEManager *History);

// A point on the clip's, or the video layer's, volume envelope at TimeMs, its volume taken from its
// neighbours. False for no such clip or layer.
bool AddClipVolumePoint(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip,
                        int64_t TimeMs);
bool AddVideoLayerVolumePoint(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Layer,
                              int64_t TimeMs);
