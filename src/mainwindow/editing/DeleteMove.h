#pragma once
// Deleting the selected storyboard clips with what is linked to them in time, and moving them to
// the start or the end. Each is one undo step. The end of a clip drag is
// TTimelineBrackets::TimeLineEndChangeFrame.
#include <cstdint>

class THistoryVEManager;
class TEditingHost;
class TProjectVideoEditor;

// False when no clip was selected.
bool TimeLineDeleteSelectedFrames(TProjectVideoEditor &Editor, THistoryVEManager &History,
                                  TEditingHost &Host);
// How many text, picture and video layers TimeLineDeleteSelectedFrames would take with the clips:
// those of the linked rows that start on a deleted clip, or every layer when no clip would remain.
int32_t LayersLostByDeletingSelectedFrames(const TProjectVideoEditor &Editor);
// Deletes the selected text, picture and video layer tracks and closes the gaps of their levels;
// the caller takes the undo snapshot. False when nothing was deleted.
bool TimeLineDeleteSelectedLayers(TProjectVideoEditor &Editor, TEditingHost &Host);
// The selected clips, in their order, to the start (ToEnd false) or the end of the storyboard.
void MoveSelectedFrames(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host,
                        bool ToEnd);
