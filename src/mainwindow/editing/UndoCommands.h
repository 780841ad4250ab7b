#pragma once
// The Undo and Redo commands of the tool bar and the edit menu. The timeline's after handlers
// that close the drag brackets are TTimelineBrackets' (ClipTiming.h).
#include <cstdint>

class THistoryVEManager;
class TEditingHost;

class TUndoCommands
{
public:
    TUndoCommands(THistoryVEManager &History, TEditingHost &Host) : FHistory(History), FHost(Host) {}

    // Both end the edits still open first. Undo unlocks a history left locked without an open edit
    // once; redo leaves it locked.
    // While either runs, both only stop the previews. False when nothing was restored.
    bool SpeedButtonUndoClick();
    bool SpeedButtonRedoClick();

    // The buttons' re-entry marks: 1 while their command runs.
    int32_t UndoTag = 0;
    int32_t RedoTag = 0;

private:
    bool Run(bool Undo);

    THistoryVEManager &FHistory;
    TEditingHost &FHost;
};
