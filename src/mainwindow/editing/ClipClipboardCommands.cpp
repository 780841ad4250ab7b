// The clip menu's copy, cut and duplicate in the window.
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipClipboard.h"
#include "src/mainwindow/editing/DeleteMove.h"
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
    // The clipboard carries the clips alone: the layers on them go with the deletion, so the user
    // hears of it first; refused, nothing changes, the clipboard neither.
    if (TimeLine->Model()->FrameIndex() >= 0 && LayersLostByDeletingSelectedFrames(*Editor) > 0 &&
        ShowMessageBoxStyled(
            ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MSG_CUT_CLIPS_DELETES_LAYERS"),
                           QString::fromUtf16(u"Слои на вырезаемых клипах не попадают в буфер "
                                              u"обмена: они будут удалены вместе с клипами. "
                                              u"Всё равно вырезать?")),
            MB_YESNO | MB_ICONQUESTION, QString(), nullptr) != IDYES)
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
