#pragma once
// The selected storyboard clips copied to the clipboard, cut, or duplicated right behind themselves.
#include <cstdint>
#include <vector>

class TEditingHost;
class THistoryVEManager;
class TProjectStream;
class TProjectVideoEditor;
class TTimeLineModel;

// The selected clips' indices in storyboard order.
std::vector<int32_t> SelectedClipIndices(const TTimeLineModel &Model);
// Writes the selected clips under the root "Cut", each item followed by its volume envelope.
// False (the stream untouched) when none is selected.
bool WriteSelectedClips(TTimeLineModel &Model, TProjectStream &Stream);
// The selected clips onto the clipboard; nothing without a current clip. No undo step.
bool CopySelectedClips(TTimeLineModel &Model);
// Copies, then deletes the selected clips as one undo step. False without a current clip.
bool CutSelectedClips(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host);
// A copy of each selected clip right behind it, all as one undo step. False without a current clip.
bool DuplicateSelectedClips(TProjectVideoEditor &Editor, THistoryVEManager *History, TEditingHost &Host);

// What the edit menu's copy and cut act on: the first selected kind, layers before tracks before a
// current selected clip.
enum class TEditMenuTarget { None, Layers, Tracks, Clips };
TEditMenuTarget EditMenuTarget(const TTimeLineModel &Model);
