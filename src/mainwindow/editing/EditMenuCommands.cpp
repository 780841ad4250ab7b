// The Edit menu's quarter turns, rotation reset, deselection and clearing of the clip list.
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipRotation.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerContextCommands.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

// Hides the speed and effect hints, but only while the files page or the titles page is active. A
// panel that is not found is skipped.
void TMainForm::HintPanelsUpdate()
{
    TTabSheet *page = PageControl ? PageControl->ActivePage() : nullptr;
    if (!page || (page != PageFiles && page->Name() != QStringLiteral("PageTitles")))
        return;
    for (const char *name : {"PanelHintSpeed", "PanelHintEffDin"})
        if (auto *panel = dynamic_cast<TControl *>(FindComponent(QString::fromLatin1(name))))
            panel->SetVisible(false);
}

// Positive degrees turn right. A left turn with only a picture layer selected does not stop at the
// layer test: it goes on to the clips.
void TMainForm::RotateClips(int32_t Degrees)
{
    StopForClipboardCommand(true);
    // Selected video layers turn in place of the clips; a picture layer turns clockwise only.
    const TTimeLineModel &m = *TimeLine->Model();
    TVyqLayer *active = VyqProjectView ? VyqProjectView->GetActiveLayer() : nullptr;
    if ((m.IsVideoLayersSelect() > 0 && m.FirstSelectVideoLayer()) ||
        (Degrees > 0 && m.IsLayersSelect() > 0 && m.FirstSelectLayer() &&
         dynamic_cast<TVyqLayerPicture *>(active))) {
        RotateActiveLayer(*this, Degrees);
        if (FEditingHost) {
            FEditingHost->RefreshOptionsPanel();
            FEditingHost->SpeedButtonsToolsTestEnable();
        }
        return;
    }
    // An exception ends up in the log and goes no further, so the undo state and buttons below are
    // refreshed either way.
    try {
        if (TimeLine->Model()->FrameIndex() >= 0) {
            if (!fEdRotateEndFlag && TrackingAPI) {
                TrackingAPI->SendEvent(QStringLiteral("EdRotate"));
                fEdRotateEndFlag = true;
            }
            // Holds the indices of the clips that were really turned. When it is empty, the
            // previews, the ratio and the players are left alone.
            const std::vector<int32_t> turned =
                RotateSelectedClips(*Editor, HistoryManager.get(), ManagerEffects(), Degrees);
            if (Degrees < 0 && !turned.empty())
                HintPanelsUpdate();
            for (int32_t i : turned)
                AddPreviewQueueItem(i, true);
            const TPoint ratio = Editor->Ratio();
            // A quarter turn swaps width and height, 1920 by 1080 becoming 1080 by 1920, so an
            // automatic project ratio is worked out again. A ratio of 0 by 0 counts as automatic;
            // any other one stays unless AutoRatio is on.
            if (!turned.empty() && ((ratio.X == 0 && ratio.Y == 0) || Editor->AutoRatio()) && Ratio())
                Ratio()->SetAutoRatio();
            if (!turned.empty()) {
                // The players keep a clip's effects while it stays open: it is opened again turned.
                if (Preview().Players())
                    Preview().Players()->PlayersStop(true);
                // Milliseconds to microseconds. The cast comes before the multiplication, so a
                // long project cannot overflow 32 bits: 2200000 ms already gives 2200000000.
                FFPlayersSeekThread(int64_t(Preview().Position()) * 1000, false, true);
                Preview().InvalidateFrame();
                AddCurSynchrToArray(false);
            }
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("RotateClips: ") + QString::fromUtf8(E.what()));
    }
    UndoRedoTestEnable();
    if (FEditingHost) {
        FEditingHost->RefreshOptionsPanel();
        FEditingHost->SpeedButtonsToolsTestEnable();
    }
}

void TMainForm::MenuItemEditRotateRightClick(TObject *)
{
    RotateClips(90);
}

void TMainForm::MenuItemEditRotateLeftClick(TObject *)
{
    RotateClips(-90);
}

// Acts on the current clip alone, whereas the quarter turns go through the selected clips.
void TMainForm::MI_RotateResetClick(TObject *)
{
    const int32_t index = TimeLine->Model()->FrameIndex();
    if (index >= 0)
        ResetFrameRotation(index);
}

// Follows the course of RotateClips for a single clip. When ResetClipRotation reports no change,
// the players keep running on what they have open and only the undo state and buttons are
// refreshed.
void TMainForm::ResetFrameRotation(int32_t Index)
{
    StopForClipboardCommand(true);
    try {
        if (ResetClipRotation(*Editor, HistoryManager.get(), ManagerEffects(), Index)) {
            AddPreviewQueueItem(Index, true);
            if (Editor->AutoRatio() && Ratio())
                Ratio()->SetAutoRatio();
            if (Preview().Players())
                Preview().Players()->PlayersStop(true);
            FFPlayersSeekThread(int64_t(Preview().Position()) * 1000, false, true);
            Preview().InvalidateFrame();
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("ResetFrameRotation: ") + QString::fromUtf8(E.what()));
    }
    UndoRedoTestEnable();
    if (FEditingHost) {
        FEditingHost->RefreshOptionsPanel();
        FEditingHost->SpeedButtonsToolsTestEnable();
    }
}

// Only the selection changes, so there is no undo step and the project is not marked as modified.
void TMainForm::MenuItemEditDeSelectClick(TObject *)
{
    StopForClipboardCommand(false);
    TTimeLineModel &m = *TimeLine->Model();
    m.DeselectAll(-1);
    m.DeselectLayers(-1);
    m.DeselectVideoLayers(-1);
    m.DeselectTracks();
    TimeLine->Invalidate();
}

void TMainForm::MenuItemEditClearClick(TObject *)
{
    StopForClipboardCommand(true);
    // Any answer but Yes leaves the project as it is. The question comes before the transaction,
    // so declining opens no undo step.
    if (ShowMessageBoxStyled(MSG_CLEAR_VIDEO_LIST, MB_YESNO | MB_ICONQUESTION, QString(), nullptr) != IDYES)
        return;
    TEditTransaction edit(HistoryManager.get(), thssrtStandard);
    // The options of a clip or track that goes close with it.
    if (FLayerOptions->OptionsContainerVisible())
        FLayerOptions->ButtonOptionsCloseClick(nullptr);
    if (FEditingHost)
        FEditingHost->ProjectEmptied();
    // The project keeps its name: only its contents go.
    const QString name = Editor->Name;
    // The timeline is emptied before the project, so that no frame still points to a clip item
    // while Editor clears its contents.
    TimeLine->Model()->Clear();
    Editor->Clear();
    Editor->Name = name;
    TimeLine->Resize();
    TimeLine->Invalidate();
    // Runs on the emptied project, before the status and progress bars are brought up to date.
    InitTimesOffset(*Editor);
    UpdateStatusBar();
    UpdateProgressBar();
    // The old cursor position would lie beyond the end of the empty timeline, so both the cursor
    // and the shown position go back to zero.
    TimeLine->TimeLineBlock()->SetTimePosition(0);
    OutVideoPosition(0);
    LoadEmptyTemplate();
    // Saved after the empty template is loaded, so that the saved template matches the emptied
    // project.
    SaveTemplate();
    // Set after Clear, so that nothing Clear does to the flag can hide the change.
    Editor->SetModified(true);
    edit.Commit();
    if (FEditingHost)
        FEditingHost->SpeedButtonsToolsTestEnable();
    // Goes straight on to importing files. The clearing is already committed, so what is imported
    // is not part of its undo step.
    ButtonImportFilesClick(nullptr);
}
