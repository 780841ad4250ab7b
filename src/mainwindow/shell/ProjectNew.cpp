// New project: the editor emptied after the offer to save the current project.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/RowButtons.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/preview/Players.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayersTemplate.h"

#include <cmath>

namespace
{

// Sets a flag for the lifetime of the guard.
class TFlagGuard
{
public:
    explicit TFlagGuard(bool &Flag) : FFlag(Flag) { FFlag = true; }
    // Writes false, not the earlier value, so guards on the same flag must not be nested: the
    // inner one would clear it for the outer.
    ~TFlagGuard() { FFlag = false; }
    // A copy would clear the flag at its own end, while the first guard is still in force.
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
};

} // namespace

// True means the caller may replace the project: it had no changes, it was saved, or the user
// answered No. Cancel gives false, and so does a Yes whose save did not go through. An unnamed
// project goes through Save As, a named one through the plain save.
bool TMainForm::SavePromptBeforeNew()
{
    if (Editor->PrjFileName().isEmpty() && Editor->Modified()) {
        const int32_t answer =
            ShowMessageBoxStyled(MSG_PROJECT_NEW, MB_YESNOCANCEL | MB_ICONINFORMATION, QString(), nullptr);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES) {
            const TFlagGuard quiet(NoHistoryHint);
            MenuItemFileSaveProjectAsClick(nullptr);
            // The click handler returns no result, so a name that is still empty is the sign that
            // nothing was saved.
            if (Editor->PrjFileName().isEmpty())
                return false;
        }
    } else if (Editor->Modified()) {
        const int32_t answer =
            ShowMessageBoxStyled(MSG_PROJECT_CHANGE, MB_YESNOCANCEL | MB_ICONINFORMATION, QString(), nullptr);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES) {
            const TFlagGuard quiet(NoHistoryHint);
            MenuItemFileSaveProjectClick(nullptr);
            // A save that failed leaves the project modified: nothing is replaced.
            if (Editor->PrjFileName().isEmpty() || Editor->Modified())
                return false;
        }
    }
    return true;
}

void TMainForm::MI_NewProjectClick(TObject *)
{
    if (Preview().Players()->Playing())
        PlaybackStop();
    EnablePlayerConrtols(false);
    // Reports the outcome of the previous work from the three fields below, so it has to run
    // before they are reset: with fTrkTpPrj 2 and only fTrkPrjSave set, it sends "FnOpenProject"
    // with "SaveProject".
    SendWorkEndEvent();
    fTrkTpPrj = 1;
    fTrkPrjSave = false;
    fTrkVideoCreate = false;

    if (sPanelStart->Visible()) {
        Editor->SetRatio(0, 0);
        CloseStartScreen(*this);
    }
    EnablePlayerConrtols(true);
    if (!SavePromptBeforeNew()) {
        UpdatePlayerControls();
        return;
    }
    // The options of the old project's clip or track go with it.
    if (FLayerOptions->OptionsContainerVisible())
        FLayerOptions->ButtonOptionsCloseClick(nullptr);
    Preview().Players()->SeekAbort(true);

    Editor->SetRatio(16, 9);
    Editor->SetAutoRatio(false);
    UpdateRatioMenus();

    // The rows and the preview's layers are cleared and loaded anew.
    const TLayerPassHold passes(FEditingHost.get());
    // The window takes no input while the project is half replaced; both ways out of the try block
    // enable it again.
    SetEnabled(false);
    try {
        Preview().Players()->PlayersStop(true);
        Preview().SetViewTimerEnabled(false);
        ClearHistory();
        UndoRedoTestEnable();

        // The files panel lets go of the old project before NewProject drops it, and hears of the
        // new one at the end, when the rest is in place.
        FilesPanelProjectClosing(*this);
        Editor->NewProject();
        // A new project has no file yet, so the name is empty; LoadProjectReplacing passes the
        // name of the loaded project instead.
        Editor->Backups().HoldProject(QString());
        ResetTimeLineButtons(*this);
        // Switching the timer off and on restarts its interval, so the first backup of the new
        // project is a full period away.
        TimerPrjBakup->SetEnabled(false);
        TimerPrjBakup->SetEnabled(true);
        TimeLine->InvalidateComponent(false);

        Editor->SetLayersData(QString());
        Preview().ResetCurFrame();
        LoadEmptyTemplate();
        ButtonImportFilesClick(nullptr);
        TimeLine->TimeLineBlock()->SetTimePosition(0);
        UpdateStatusBar();
        UpdateProgressBar();
        // Nothing is selected any more: the clip tools say so at once.
        SpeedButtonsToolsTestEnable();

        // The storyboard keeps its height and takes its width from the project ratio: a Y of 90 at
        // 16:9 gives 90 / 9 * 16 = 160. The test for positive values keeps a 0:0 ratio from
        // dividing by zero.
        const TPoint ratio = Editor->Ratio();
        if (ratio.X > 0 && ratio.Y > 0)
            Editor->StoryBoardRatio.X =
                int32_t(std::nearbyint(double(Editor->StoryBoardRatio.Y) / ratio.Y * ratio.X));
        TimeLine->InvalidateComponent(true);
        FilesPanelFollowProject(*this, TFilesPanelProjectChange::Created);
    } catch (...) {
        // The exception goes on to the caller, but not before the window is usable again.
        SetEnabled(true);
        throw;
    }
    SetEnabled(true);
    UpdatePlayerControls();
}

void TMainForm::LoadEmptyTemplate()
{
    // MI_NewProjectClick already has such a hold when it calls this method, so holds overlap here.
    // This one is taken before the lock and, by the order of destruction, released after it.
    const TLayerPassHold passes(FEditingHost.get());
    // One lock covers both the clearing and the loading, so a thread that takes LockTemplate does
    // not meet the view between the two.
    const std::lock_guard lock(LockTemplate);
    // Cleared first, so that a template file that cannot be loaded does not leave the old
    // project's layers in the view.
    LoadVyqTemplateFromString(VyqProjectView, QString());
    const QString empty = ProgramFolder + QStringLiteral("Data/ClearTemplate.brtz");
    try {
        TLayersTemplateTarget target;
        target.View = VyqProjectView;
        target.TimeLine = TimeLine->Model();
        target.Project = Editor.get();
        target.FrameWidth = Preview().FrameWidth();
        target.FrameHeight = Preview().FrameHeight();
        const QString error = LoadTemplateFromFile(target, empty);
        // A failure comes either as a returned text or as an exception. Both are only logged, so a
        // missing template does not stop the new project from being made.
        if (!error.isEmpty() && AppLog)
            AppLog->LogW(QStringLiteral("LoadEmptyTemplate: ") + error);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("LoadEmptyTemplate: ") + QString::fromUtf8(E.what()));
    }
}
