// The clip menu's copy, cut and duplicate in the window.
#include "platform/win/Windows.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipClipboard.h"
#include "src/mainwindow/editing/DeleteMove.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <algorithm>
#include <vector>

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
    TTimeLineModel &model = *TimeLine->Model();
    if (model.FrameIndex() >= 0 && LayersLostByDeletingSelectedFrames(*Editor) > 0) {
        const std::vector<int32_t> asked = SelectedClipIndices(model);
        const int32_t current = model.FrameIndex();
        if (ShowMessageBoxStyled(
                ReadLangString(QStringLiteral("MainForm"), QStringLiteral("MSG_CUT_CLIPS_DELETES_LAYERS"),
                               QString::fromUtf16(u"Слои на вырезаемых клипах не попадают в буфер "
                                                  u"обмена: они будут удалены вместе с клипами. "
                                                  u"Всё равно вырезать?")),
                MB_YESNO | MB_ICONQUESTION, QString(), nullptr) != IDYES)
            return;
        // The cut takes the clips the question was about, whatever the window did meanwhile.
        if (SelectedClipIndices(model) != asked || model.FrameIndex() != current) {
            for (int32_t i = 0; i < model.FrameList()->Count(); ++i)
                model.FrameList()->GetFrame(i)->SetSelect(std::find(asked.begin(), asked.end(), i) !=
                                                          asked.end());
            model.SetFrameIndex(current);
        }
    }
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
