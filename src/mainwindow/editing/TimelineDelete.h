#pragma once
// What the delete key removes besides clips: the selected transitions, music or voice tracks and
// layer tracks, each as one undo step.
class THistoryVEManager;
class TEditingHost;
class TProjectVideoEditor;

// Removes every selected transition; the linked rows move later by what each one overlapped.
// False when none was selected.
bool TimeLineDeleteSelectedTransitions(TProjectVideoEditor &Editor, THistoryVEManager &History,
                                       TEditingHost &Host);
// Removes the selected music tracks, or, with none of them selected, the selected voice tracks.
// False when none was selected.
bool DeleteSelectedTracks(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host);
// Removes the selected text, picture and video layer tracks with their layers. False when none was
// selected.
bool DeleteSelectedLayerTracks(TProjectVideoEditor &Editor, THistoryVEManager &History, TEditingHost &Host);
