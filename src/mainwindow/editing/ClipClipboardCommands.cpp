// The clip menu's copy, cut and duplicate in the window.
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipClipboard.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

void TMainForm::PopupMenuTimeLineCopyClpbrdClick(TObject *)
{
    if (FEditingHost)
        FEditingHost->PrepareVYQUpdate();
    CopySelectedClips(*TimeLine->Model());
    if (FEditingHost)
        FEditingHost->VYQUpdated();
}

void TMainForm::PopupMenuTimeLineCutClick(TObject *)
{
    if (!HistoryManager || !FEditingHost)
        return;
    CutSelectedClips(*Editor, *HistoryManager, *FEditingHost);
    TimeLine->TimeLineBlock()->Resize();
    UndoRedoTestEnable();
}

void TMainForm::PopupMenuTimeLineDoubleClick(TObject *)
{
    if (!FEditingHost)
        return;
    DuplicateSelectedClips(*Editor, HistoryManager.get(), *FEditingHost);
    UpdateProgressBar();
    TimeLine->TimeLineBlock()->Resize();
    UndoRedoTestEnable();
}
