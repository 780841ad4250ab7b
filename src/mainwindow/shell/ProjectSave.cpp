// Saving projects: Save and Save As, and the save the prompts of other commands run.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/graphics/VyqProjectView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/RestingTransparency.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItem.h"
#include "src/start/FormFirstSave.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/LayersParams.h"
#include "src/titles/LayersTemplate.h"

#include <QFileInfo>

namespace
{

// The returned folder is absolute and ends in a delimiter, so a file name can be appended to it
// directly, as CurrentExtensionName does.
QString SaveFolderOf(const QString &FileName)
{
    return IncludeTrailingPathDelimiter(QFileInfo(FileName).absolutePath());
}

// A ".zuvor" project is saved as ".zerazo" beside it; the old file stays as it was.
QString CurrentExtensionName(const QString &FileName)
{
    const QFileInfo info(FileName);
    // Only the last suffix counts, in any letter case: "trip.v2.ZUVOR" in some folder becomes
    // "trip.v2.zerazo" in the same folder, because completeBaseName keeps the earlier points.
    // Names with another suffix come back unchanged, which SaveProjectUnderItsName relies on when
    // it compares old and new name.
    if (info.suffix().compare(QLatin1String("zuvor"), Qt::CaseInsensitive) != 0)
        return FileName;
    return SaveFolderOf(FileName) + info.completeBaseName() + QStringLiteral(".zerazo");
}

// Holds the global flag NoHistoryHint up for a scope, whichever return leaves it. The destructor
// sets false instead of the former value, so the end of an inner guard also ends the effect of an
// outer one. Save nests them when it passes on to Save As, as its last step.
class TNoHistoryHint
{
public:
    TNoHistoryHint() { NoHistoryHint = true; }
    ~TNoHistoryHint() { NoHistoryHint = false; }
    TNoHistoryHint(const TNoHistoryHint &) = delete;
    TNoHistoryHint &operator=(const TNoHistoryHint &) = delete;
};

} // namespace

// The one write behind both Save and Save As. Failures are logged and shown here and reported as
// false, so callers need no message of their own.
bool TMainForm::WriteProjectFile(const QString &FileName)
{
    // The backup timer stays off until the write and any error message are over, so no backup tick
    // falls into a half-done save.
    TimerPrjBakup->SetEnabled(false);
    // The saved project is a state Undo comes back to: an edit still open ends before it.
    if (HistoryManager) {
        HistoryManager->CloseOpenEdits();
        UndoRedoTestEnable();
    }
    bool done = false;
    try {
        // The template is refreshed before the project is written. The returned message key is
        // dropped on purpose of the flow: after a failed refresh the project is still saved, with
        // the template stored last.
        SaveTemplate();
        // The bin's files go with the project, also those no slide uses.
        Editor->SaveProject(FileName, false, FilesPanelOf(*this) != nullptr);
        fTrkPrjSave = true;
        Editor->Backups().HoldProject(Editor->PrjFileName());
        // Reached only after a successful save. This folder is where the next Save As dialog
        // opens, and SaveMainSettings keeps it as "PathProjects".
        ProgramOptions.FPathPrj = SaveFolderOf(FileName);
        done = true;
    } catch (const Exception &E) {
        if (AppLog)
            AppLog->LogE(E);
        ShowMessageBoxStyled(E.Message(), MB_OK | MB_ICONERROR, QString(), nullptr);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("WriteProjectFile: ") + QString::fromUtf8(E.what()));
        ShowMessageBoxStyled(QString::fromUtf8(E.what()), MB_OK | MB_ICONERROR, QString(), nullptr);
    }
    // A failed write keeps the backups running: the project is still only in memory.
    TimerPrjBakup->SetEnabled(true);
    return done;
}

bool TMainForm::SaveProjectUnderItsName()
{
    // The disk check applies only when the file to be written is the one the editor has open. For
    // a ".zuvor" project the target name differs, so the question is not asked.
    const QString name = CurrentExtensionName(Editor->PrjFileName());
    // Another copy of the program may have saved its own work there meanwhile.
    if (name == Editor->PrjFileName() && Editor->ProjectFileChangedOnDisk()) {
        const QString question = ReadLangString(
            QStringLiteral("VERSION190"), QStringLiteral("MSG_QUE_PROJECT_CHANGED_ON_DISK"),
            QStringLiteral("The project file was changed elsewhere after it was opened or last "
                           "saved here (by another copy of the program, say). Replace it with "
                           "this project?"));
        // Any answer but Yes leaves before WriteProjectFile, with nothing written and the backup
        // timer untouched.
        if (ShowMessageBoxStyled(question + QStringLiteral("\r\n\r\n") + name, MB_YESNO | MB_ICONWARNING,
                                 QString(), nullptr) != IDYES)
            return false;
    }
    return WriteProjectFile(name);
}

void TMainForm::MenuItemFileSaveProjectClick(TObject *Sender)
{
    // Sender tells a click on the menu item from a call by another command. A disabled item stops
    // only the click; the other callers go on.
    TMenuItem *save = MenuBar().Item("MenuItemFileSaveProject");
    if (!save->Enabled() && Sender == save)
        return;
    if (sPanelStart->Visible())
        return;
    const TNoHistoryHint quiet;
    if (Sender == save && !ShowFirstSaveNote(Screen ? Screen->ActiveForm() : nullptr))
        return;
    // Saving in place needs both a name and a file still there. A project never saved, or one
    // whose file has been moved or deleted, goes on to Save As.
    if (!Editor->PrjFileName().isEmpty() && FileExists(Editor->PrjFileName())) {
        SaveProjectUnderItsName();
        return;
    }
    // The click is passed on as a click on the Save As item, so the handler below still treats it
    // as the user's own; any other Sender is handed over as it is and skips the first-save note.
    MenuItemFileSaveProjectAsClick(Sender == save ? MenuBar().Item("MenuItemFileSaveProjectAs") : Sender);
}

void TMainForm::MenuItemFileSaveProjectAsClick(TObject *Sender)
{
    if (Sender == MenuBar().Item("MenuItemFileSaveProjectAs") &&
        !ShowFirstSaveNote(Screen ? Screen->ActiveForm() : nullptr))
        return;
    const TNoHistoryHint quiet;
    SavePrjDialog->InitialDir = ProgramOptions.FPathPrj;
    SavePrjDialog->FileName = Editor->Name;
    if (!SavePrjDialog->Execute())
        return;
    const QString chosen = SavePrjDialog->FileName;
    // This looks at the state before the save, so it comes before the write. It applies to a
    // project without a file whose proposed name was kept, ignoring case: with the name "Project
    // 7", choosing "project 7.zerazo" counts as kept.
    if (Editor->PrjFileName().isEmpty() &&
        QFileInfo(chosen).completeBaseName().compare(Editor->Name, Qt::CaseInsensitive) == 0)
        TProjectBackups::SaveIncPrjCurrentNumber();
    WriteProjectFile(chosen);
}

// Returns an empty string on success and a message key on failure, so a caller can go on without
// handling an exception.
QString TMainForm::SaveTemplate()
{
    // Declared before the lock, the hold is taken first and released last, so it covers the whole
    // time LockTemplate is held.
    const TLayerPassHold passes(FEditingHost.get());
    const std::lock_guard lock(LockTemplate);
    try {
        SaveTemplateToString();
    } catch (const std::exception &E) {
        // The project keeps its last stored template; the caller may show the message.
        if (AppLog)
            AppLog->LogW(QStringLiteral("TMainForm.SaveTemplate: ") + QString::fromUtf8(E.what()));
        return QStringLiteral("MSG_ERR_TEMPLATE_WRITE_3");
    }
    return QString();
}

QString TMainForm::GetVYQParamsLayers()
{
    // The guard lives until the result has been built, so all parameters are read in the same
    // resting state. SaveTemplateToString does the same for the template.
    const TRestingTransparency resting(*TimeLine->Model(), Preview().LayerLock());
    // The leading colons are needed: without them the name would find this member, which takes no
    // arguments.
    return ::GetVYQParamsLayers(*VyqProjectView, *TimeLine->Model());
}

// Runs under the lock taken by SaveTemplate and lets exceptions out to it.
void TMainForm::SaveTemplateToString()
{
    const TRestingTransparency resting(*TimeLine->Model(), Preview().LayerLock());
    if (!FTemplateStore)
        FTemplateStore = std::make_unique<TLayersTemplateStore>();
    // With a change layer set, only that layer is handed over for storing; a null pointer stores
    // from the whole model.
    if (FTemplateChangeLayer != nullptr)
        FTemplateStore->StoreLayer(*VyqProjectView, *TimeLine->Model(), *Editor, *FTemplateChangeLayer);
    else
        FTemplateStore->Store(*VyqProjectView, *TimeLine->Model(), *Editor);
}
