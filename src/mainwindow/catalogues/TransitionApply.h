#pragma once
// The transitions page's edits, window-free: a transition index given to clips by a double click,
// to every clip, at random, or dropped on one clip (which then gets a first length when it had
// none). Each is one undo step, dropped when nothing changed.
#include <cstdint>
#include <random>
#include <vector>

class THistoryVEManager;
class TProjectVideoEditor;

// Every clip of Clips takes transition Index; lengths stay.
bool GiveTransitionToClips(TProjectVideoEditor &Editor, THistoryVEManager *History,
                           const std::vector<int32_t> &Clips, int32_t Index);
bool GiveTransitionToAllClips(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Index);
// Every clip takes one of Tags, drawn uniformly; nothing happens without tags.
bool GiveRandomTransitions(TProjectVideoEditor &Editor, THistoryVEManager *History,
                           const std::vector<int32_t> &Tags, std::mt19937 &Rng);
// Clip takes transition Index; without a length it gets its first one, the later clips and the
// linked rows moving by as much.
bool DropTransitionOnClip(TProjectVideoEditor &Editor, THistoryVEManager *History, int32_t Clip,
                          int32_t Index);
