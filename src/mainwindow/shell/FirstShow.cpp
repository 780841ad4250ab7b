// The first show: the project of the command line or the editor, and the offer of a backup.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Mailslot.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/export/FormCreateVideo.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/LanguageFileProblem.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/DropTarget.h"
#include "src/mainwindow/shell/BackupQuestion.h"
#include "src/mainwindow/shell/EventWaitThread.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/RecentProjects.h"
#include "src/start/FormStart.h"

#include <QFileInfo>

namespace
{

// The recent-projects submenu as the document's recent list fills it.
class TRecentMenuItems : public TRecentMenu
{
public:
    TRecentMenuItems(TMainForm &Form, TMenuItem *Menu) : FForm(Form), FMenu(Menu) {}
    void HideItems() override
    {
        for (int32_t i = 0; i < FMenu->Count(); ++i)
            FMenu->Items(i)->SetVisible(false);
    }
    void ShowItem(int32_t Index, const QString &Name, const QString &Caption) override
    {
        while (FMenu->Count() <= Index) {
            auto *item = new TMenuItem(&FForm);
            item->SetTag(FMenu->Count());
            item->OnClick = [this](TObject *Sender) { FForm.MenuItemFileOpenRecentFilesLoadClick(Sender); };
            FMenu->Add(item);
        }
        TMenuItem *item = FMenu->Items(Index);
        item->SetName(Name);
        item->SetCaption(Caption);
        item->SetTag(Index);
        item->SetVisible(true);
    }

private:
    TMainForm &FForm;
    TMenuItem *FMenu;
};

bool IsProjectFileName(const QString &FileName)
{
    const QString ext = QFileInfo(FileName).suffix().toUpper();
    return ext == QLatin1String("ZUVOR") || ext == QLatin1String("ZERAZO");
}

// The project the command line names: its first project file; empty when none.
QString CommandLineProject(const QStringList &Params)
{
    for (const QString &param : Params)
        if (IsProjectFileName(param))
            return QFileInfo(param).absoluteFilePath();
    return {};
}

} // namespace

void TMainForm::SetMailslot(std::unique_ptr<TInstanceMailslot> Value)
{
    Mailslot = std::move(Value);
}

void TMainForm::FormShow(TObject *)
{
    if (AppLog)
        AppLog->LogI(QStringLiteral("[FormShow] Start"));
    if (!Editor->MenuItemRecentProjects) {
        FRecentMenu =
            std::make_unique<TRecentMenuItems>(*this, MenuBar().Item("MenuItemFileOpenRecentFiles"));
        Editor->MenuItemRecentProjects = FRecentMenu.get();
        Editor->SetProgramTemp(IncludeTrailingPathDelimiter(AppDataPath));
    }
    // Without a start window the editor shows at once; with parameters the first project among
    // them opens after the window has painted.
    if (Params.isEmpty() && !StartWindow(*this)) {
        try {
            PutUpStartScreen(*this);
            if (StartWindow(*this)) {
                TimerStart->SetTag(1);
                TimerStart->SetEnabled(true);
            }
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("FormShow start screen: ") + QString::fromUtf8(E.what()));
        }
    }
    if (!Params.isEmpty()) {
        TimerStart->SetTag(2);
        TimerStart->SetInterval(100);
        TimerStart->SetEnabled(true);
    }
    try {
        if (!Mailslot) {
            Mailslot = std::make_unique<TInstanceMailslot>();
            if (!Mailslot->Refusal().isEmpty() && AppLog)
                AppLog->LogW(QStringLiteral("FormShow hand-over off: ") + Mailslot->Refusal());
        }
        if (!EventWaitThread && Mailslot->IsOpen())
            EventWaitThread = std::make_unique<TEventWaitThread>(Mailslot->Event(), this);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormShow hand-over: ") + QString::fromUtf8(E.what()));
    }
    FLockResizeTimeLine = false;
    // The panel size rules hold from the first show on: the player keeps its minimum width.
    FormResize(this);

    if (FStart) {
        FStart = false;
        // The window came up in English because the chosen language file could not be read.
        if (const QString lang = UnreadableLanguageFileMessage(); !lang.isEmpty())
            ShowMessageBoxStyled(lang, MB_OK | MB_ICONWARNING, QString(), nullptr);
        QString bkp;
        try {
            TRegistry reg;
            if (OpenSettingsKey(&reg) && reg.ValueExists(QStringLiteral("LastBackupFile"))) {
                bkp = reg.ReadString(QStringLiteral("LastBackupFile"));
                if (!bkp.isEmpty() && !FileExists(bkp)) {
                    bkp.clear();
                    TProjectBackups::DelBkpFromRegisrty();
                }
            }
            // The backup of a project another running copy holds is that copy's, not a left-over;
            // this copy holds it while it offers it.
            if (!bkp.isEmpty() && !(Editor && Editor->Backups().Hold(bkp)))
                bkp.clear();
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("FormShow LastBackupFile: ") + QString::fromUtf8(E.what()));
        }
        FBkpFile.clear();
        FBkpAsked = false;
        if (!bkp.isEmpty()) {
            FBkpFile = bkp;
            // With a project given, the offer follows its opening and never comes while that asks:
            // a backup beside the project is its opening's question.
            if (CommandLineProject(Params).isEmpty())
                TimerLoadBkp->SetEnabled(true);
        } else {
            TimerPrjBakup->SetEnabled(true);
        }
    }
    if (AppLog)
        AppLog->LogI(QStringLiteral("[FormShow] End"));
}

void TMainForm::TimerStartTimer(TObject *)
{
    TimerStart->SetEnabled(false);
    if (TimerStart->Tag() == 1) {
        // Unless a project came first (a quick click or a drop).
        if (TFormStart *start = StartWindow(*this); start && start->Visible())
            sPanelStart->SetVisible(true);
        return;
    }
    if (TimerStart->Tag() != 2)
        return;
    const QString project = CommandLineProject(Params);
    try {
        // A project refused with its message leaves the start screen, as a start without one.
        if (!project.isEmpty() && !OpenProjectWithSavePrompt(project) && !ProjectHasContent())
            PutUpStartScreen(*this);
        // Without a project, media files given join the new project as dropped ones do.
        QStringList files;
        for (const QString &param : std::as_const(Params))
            if (project.isEmpty() && QFileInfo(param).isFile())
                files << QFileInfo(param).absoluteFilePath();
        if (FDropTarget && !files.isEmpty())
            FDropTarget->DropFileNames(files);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("TimerStartTimer: ") + QString::fromUtf8(E.what()));
    }
    if (!project.isEmpty() && !FBkpFile.isEmpty())
        TimerLoadBkpTimer(nullptr);
}

void TMainForm::TimerLoadBkpTimer(TObject *)
{
    TimerLoadBkp->SetEnabled(false);
    // The opening of the project it lies beside asked about it already.
    if (FBkpAsked) {
        TimerPrjBakup->SetEnabled(true);
        return;
    }
    FBkpAsked = true;
    const int32_t answer = AskAboutBackup(MSG_QUE_CREATE_BACKUP);
    if (answer == IDYES) {
        OpenProjectWithSavePrompt(FBkpFile);
    } else if (answer == IDNO) {
        if (DeleteFile(FBkpFile) && Editor)
            Editor->Backups().Release(FBkpFile);
    } else if (Editor) {
        // Escape or the box's close: the backup stays, named for the next start, and is no longer
        // held, so another copy may offer it meanwhile.
        Editor->Backups().LeaveForNextStart(FBkpFile);
    }
    TimerPrjBakup->SetEnabled(true);
}

void TMainForm::FormActivate(TObject *)
{
    ArmNewsTimer(*this);
    // The older create-video dialog comes back over the window (after a minimize, for one).
    if (TFormCreateVideo *dialog = OpenCreateVideoForm(); dialog != nullptr && dialog->Visible())
        dialog->TimerFocusTimer(dialog);
    if (auto *install = dynamic_cast<TTimer *>(FindComponent(QStringLiteral("TimerInstallFootages")));
        install && install->Tag() == 1) {
        install->SetTag(0);
        install->SetEnabled(true);
    }
    if (!FWelcome)
        return;
    // The welcome page is a later addition; its registry marks are written so it is not due again.
    FWelcome = false;
    try {
        TRegistry reg;
        if (reg.OpenKey(SettingsValuesKeyPath(), true)) {
            reg.WriteBool(QStringLiteral("Welcome"), true);
            reg.WriteBool(QStringLiteral("Welcome") + ProgramVersion, true);
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormActivate: ") + QString::fromUtf8(E.what()));
    }
}
