// The pan-zoom menu's commands and the refit of every clip's motion to the project frame: the
// edits are in PanZoomCommands; here the preview follows them.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panzoom/FormPanZoomPhotoEditor.h"
#include "src/clipeditors/panzoom/FormPanZoomVideoEditor.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/PanZoomCommands.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ClipRipples.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <exception>

namespace
{

// Without a ratio object the frame is 0:0, which makes the refit functions return without touching
// a clip.
TPoint ProjectFrame(const TMainForm &F)
{
    return F.Ratio() ? TPoint{F.Ratio()->FrameWidth, F.Ratio()->FrameHeight} : TPoint{0, 0};
}

} // namespace

// The preview is refreshed only when the motion was really switched off; a missing clip, another
// kind of clip or a motion already off ends here quietly.
void TMainForm::MI_PanZoomOffClick(TObject *)
{
    const TTimeLineModel &m = *TimeLine->Model();
    TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
    if (!frame || !SwitchPanZoomOff(*Editor, HistoryManager.get(), frame->DataPointer()))
        return;
    Preview().InvalidateFrame();
    AddCurSynchrToArray(false);
}

void TMainForm::FitItemPanZoomToRatio(int32_t Index, bool Reshape)
{
    TFrame *frame = TimeLine->Model()->FrameList()->GetFrame(Index);
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function that does the work.
    if (frame && frame->DataPointer() &&
        ::FitItemPanZoomToRatio(*frame->DataPointer(), ProjectFrame(*this), Reshape, ProgramFolderOrOwn()))
        Preview().InvalidateFrame();
}

void TMainForm::FitPanZoomToRatio(bool Reshape)
{
    // One refresh serves the whole storyboard, and none happens when no clip's motion changed.
    if (::FitPanZoomToRatio(*Editor, ProjectFrame(*this), Reshape, ProgramFolderOrOwn()))
        Preview().InvalidateFrame();
}

void TMainForm::MI_PanZoomSetupClick(TObject *)
{
    const TTimeLineModel &m = *TimeLine->Model();
    TFrame *frame = m.FrameList()->GetFrame(m.FrameIndex());
    TVideoItem *item = frame ? frame->DataPointer() : nullptr;
    if (!item || !PanZoomEditor || (item->TypeItem != 1 && item->TypeItem != 2))
        return;
    // Playback is stopped for the length of the dialog and its earlier state remembered, to be
    // restored at the end.
    const bool resume = Preview().PlayDown();
    if (resume)
        ButtonPlayClick(nullptr);
    if (FEditingHost)
        FEditingHost->StopPreviews(false);
    // Looked up by name and possibly absent, hence the null checks. It stays disabled while the
    // editor is open.
    auto *button = dynamic_cast<TControl *>(FindComponent(QStringLiteral("SpeedButtonToolsPanZoom")));
    if (button)
        button->SetEnabled(false);
    // Stays false when the editor throws. The exception is logged and goes no further, so the
    // steps below still run: the undo state is refreshed, the button enabled and playback resumed.
    bool accepted = false;
    try {
        accepted = SetUpPanZoom(*Editor, HistoryManager.get(), item, ProgramFolderOrOwn(), PanZoomEditor);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("MI_PanZoomSetupClick: ") + QString::fromUtf8(E.what()));
    }
    UndoRedoTestEnable();
    if (accepted) {
        if (FEditingHost)
            FEditingHost->UsageEvent(QStringLiteral("EdMoveEffect"),
                                     {item->TypeItem == 1 ? QStringLiteral("Video") : QStringLiteral("Photo"),
                                      QStringLiteral("DialogButton")});
        Preview().InvalidateFrame();
        AddCurSynchrToArray(false);
    }
    if (button)
        button->SetEnabled(true);
    // The same click both stops and starts playback, so it is sent only when the play button is
    // still up; otherwise it would stop what is already running.
    if (resume && !Preview().PlayDown())
        ButtonPlayClick(nullptr);
}

// Loads the clip into the form for its kind, shows it modally and writes the motion back only on
// OK. Any item that is not a video gets the photo form, so the caller has to filter the kinds, as
// the setup command does.
bool TMainForm::RunPanZoomEditor(TVideoItem &Item, const QString &PresetFolder, int32_t Orient)
{
    std::unique_ptr<TPanZoomEditorForm> form;
    if (Item.TypeItem == 1) {
        auto video = std::make_unique<TFormPanZoomVideoEditor>(nullptr);
        TMenuItem *deinterlacing = MenuBar().Item("MenuItemDeinterlacing");
        // The form takes its deinterlacing from the menu's check mark; a missing menu item counts
        // as off.
        video->Deinterlacing = deinterlacing != nullptr && deinterlacing->Checked();
        form = std::move(video);
    } else {
        auto photo = std::make_unique<TFormPanZoomPhotoEditor>(nullptr);
        // Taken once, before the dialog opens. The length change below finds its clip by this
        // storyboard index and ignores the item it is handed.
        const int32_t index = TimeLine->Model()->FrameIndex();
        photo->OnLengthChange = [this, index](TVideoItem &, int64_t NewLength) {
            // Asked as in the clip panel: refused, the photo keeps its length.
            if (ClipRipples::LinkedItemsLostByLength(*Editor, index, NewLength) > 0 &&
                ShowMessageBoxStyled(LinkedItemsLossQuestion(), MB_YESNO | MB_ICONQUESTION, QString(),
                                     nullptr) != IDYES)
                return;
            // The new length goes into the project through Editor here, separately from the motion
            // that ApplyToVideoItem writes after OK. The result tells clip changes from row
            // changes, because each needs different parts of the window brought up to date.
            const TRippleResult r = ClipRipples::SetPhotoLengthFromPanZoom(*Editor, index, NewLength);
            if (r.ClipsChanged) {
                UpdateStatusBar();
                UpdateProgressBar();
            }
            // The layers it deleted or moved leave the stored layer document too.
            if (r.RowsChanged)
                SaveTemplate();
            if (r.ClipsChanged || r.RowsChanged)
                TimeLineControl()->InvalidateComponent(false);
        };
        form = std::move(photo);
    }
    form->PathPresets = PresetFolder;
    form->FOrient = Orient;
    form->LoadFromVideoItem(&Item);
    if (form->ShowModal() != mrOk)
        return false;
    form->ApplyToVideoItem(&Item);
    return true;
}
