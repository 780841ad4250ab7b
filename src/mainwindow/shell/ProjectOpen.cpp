// Opening projects: the Open command, the recent list, a path from outside, and the load itself.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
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
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/BackupQuestion.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/preview/PlayerVideoLayers.h"
#include "src/preview/Players.h"
#include "src/preview/Refresher.h"
#include "src/project/DamagedProject.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

#include <QFileInfo>
#include <cmath>

namespace
{

QString FolderOf(const QString &FileName)
{
    return IncludeTrailingPathDelimiter(QFileInfo(FileName).absolutePath());
}

// A file that is no project, one whose text is damaged, or one of a later version, is refused with
// its one message before the open project is asked about or touched.
bool RefusedProjectFile(const QString &FileName)
{
    QString refusal;
    if (!TProjectVideoEditor::IsProjectFile(FileName))
        refusal = MSG_ERR_PROJECT_LOAD;
    else if (refusal = DamagedProjectFile(FileName); refusal.isEmpty())
        refusal = LaterVersionProjectFile(FileName);
    if (refusal.isEmpty())
        return false;
    if (AppLog)
        AppLog->LogW(QStringLiteral("Project refused: ") + FileName + QStringLiteral(": ") + refusal);
    ShowMessageBoxStyled(refusal, MB_OK | MB_ICONERROR, QString(), nullptr);
    return true;
}

} // namespace

bool TMainForm::ProjectHasContent() const
{
    const TTimeLineModel *m = TimeLine->Model();
    return !Editor->PrjFileName().isEmpty() || m->FrameList()->Count() > 0 || m->LayersList()->Count() > 0 ||
           m->VideoLayersList()->Count() > 0 || m->TrackList()->Count() > 0 ||
           m->RecordsTrackList()->Count() > 0;
}

void TMainForm::SendWorkEndEvent()
{
    QString event;
    switch (fTrkTpPrj) {
    case 1:
        event = QStringLiteral("FnNewProject");
        break;
    case 2:
        event = QStringLiteral("FnOpenProject");
        break;
    case 3:
        event = QStringLiteral("FnFastVideo");
        break;
    default:
        return;
    }
    QString value = fTrkTpPrj == 3 ? QStringLiteral("CancelProject") : QStringLiteral("Cancel");
    if (fTrkVideoCreate)
        value = QStringLiteral("SaveVideo");
    else if (fTrkPrjSave)
        value = QStringLiteral("SaveProject");
    if (TrackingAPI)
        TrackingAPI->SendEvent(event, value);
}

bool TMainForm::SavePromptBeforeOpen()
{
    if (Preview().Players()->Playing())
        PlaybackStop();
    if (!Editor->Modified() || !ProjectHasContent())
        return true;
    const int32_t answer =
        ShowMessageBoxStyled(MSG_QUERY_SAVE_PROJECT, MB_YESNOCANCEL | MB_ICONQUESTION, QString(), nullptr);
    if (answer == IDCANCEL)
        return false;
    if (answer != IDYES)
        return true;
    if (!Editor->PrjFileName().isEmpty()) {
        if (!SaveProjectUnderItsName())
            return false;
        return true;
    }
    MenuItemFileSaveProjectAsClick(nullptr);
    // A cancelled or failed Save As keeps the project: nothing replaces it.
    return !Editor->PrjFileName().isEmpty() && !Editor->Modified();
}

void TMainForm::MenuItemFileOpenProjectClick(TObject *)
{
    if (!SavePromptBeforeOpen())
        return;
    // The start screen steps aside for the dialog and comes back unless a project load closed it:
    // nothing chosen, or a file refused before the project was touched, leaves the user on it.
    if (sPanelStart->Visible()) {
        sPanelStart->SetVisible(false);
        sPanelStart->SetTag(1);
    }
    struct TStartBack {
        TPanel &Panel;
        ~TStartBack()
        {
            if (Panel.Tag() != 1)
                return;
            Panel.SetTag(0);
            Panel.SetVisible(true);
        }
    } startBack{*sPanelStart};
    OpenPrjDialog->InitialDir = ProgramOptions.FPathPrj;
    OpenPrjDialog->FileName.clear();
    if (!OpenPrjDialog->Execute())
        return;
    ProjectOpen(OpenPrjDialog->FileName);
    Preview().ResetCurFrame();
}

bool TMainForm::OpenProjectWithSavePrompt(const QString &FileName)
{
    if (RefusedProjectFile(FileName))
        return false;
    if (!SavePromptBeforeOpen())
        return false;
    const QString oldPath = ProgramOptions.FPathPrj;
    ProjectOpen(FileName);
    if (QFileInfo(FileName).suffix().toLower() == QLatin1String("bkpve"))
        ProgramOptions.FPathPrj = oldPath;
    const QString backupFolder = IncludeTrailingPathDelimiter(AppDataFolder) + QStringLiteral("LastBackup/");
    if (FolderOf(FileName) != backupFolder)
        ProgramOptions.FPathPrj = FolderOf(FileName);
    return true;
}

void TMainForm::MenuItemFileOpenRecentFilesLoadClick(TObject *Sender)
{
    if (Preview().Players()->Playing())
        PlaybackStop();
    const int32_t index = Sender ? int32_t(static_cast<TComponent *>(Sender)->Tag()) : -1;
    QString path = Editor->GetRecentProject(index);
    if (!path.isEmpty() && !FileExists(path))
        path.clear();
    try {
        if (ProjectHasContent() && !SavePromptBeforeNew())
            return;
        if (!path.isEmpty() && FileExists(path))
            ProjectOpen(path);
        else
            ShowMessageBoxStyled(MSG_FILE_NOT_FOUND, MB_OK | MB_ICONERROR, QString(), nullptr);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("MenuItemFileOpenRecentFilesLoadClick: ") +
                         QString::fromUtf8(E.what()));
    }
}

void TMainForm::ProjectOpen(const QString &FileName)
{
    // The open project stays as it is when the file is no project or a damaged one.
    if (RefusedProjectFile(FileName))
        return;
    LoadProjectReplacing(FileName, nullptr);
}

void TMainForm::ProjectOpenFromStream(TMemoryStream &Stream)
{
    Stream.SetPosition(0);
    LoadProjectReplacing(QString(), &Stream);
}

void TMainForm::LoadProjectReplacing(const QString &FileName, TMemoryStream *Stream)
{
    TimerPrjBakup->SetEnabled(false);
    // The options of the old project's clip or track go with it.
    if (FLayerOptions->OptionsContainerVisible())
        FLayerOptions->ButtonOptionsCloseClick(nullptr);
    CloseStartScreen(*this);
    // The bin lets go of the old project's files before they are replaced.
    FilesPanelProjectClosing(*this);
    // The open project as it stands, given back when the user cancels the load at a missing file.
    // Taken before the preview thread is paused: its slide pictures are made on that thread.
    struct TKept {
        TMemoryStream Project;
        QString FileName, Name, Caption, Backup, OlderBackup;
        bool Modified = false;
    } kept;
    if (!Stream) {
        try {
            SaveTemplate();
            if (Editor->SaveProjectToStream(&kept.Project)) {
                kept.FileName = Editor->PrjFileName();
                kept.Name = Editor->Name;
                kept.Caption = Caption();
                kept.Backup = Editor->Backups().FFileNameBkp;
                kept.OlderBackup = Editor->Backups().FFileNameBkpOld;
                kept.Modified = Editor->Modified();
            }
        } catch (const std::exception &E) {
            kept.Project.Clear();
            if (AppLog)
                AppLog->LogW(QStringLiteral("ProjectOpen keep: ") + QString::fromUtf8(E.what()));
        }
    }
    SetEnabled(false);
    if (PreviewRefresher)
        PreviewRefresher->Pause();
    Preview().SetLoadingHold(true);
    Preview().SetPositionTimerEnabled(false);
    // The rows and the preview's layers are cleared and loaded anew.
    const TLayerPassHold passes(FEditingHost.get());

    // Whatever happens while loading, the window comes back usable.
    struct TFinish {
        TMainForm &F;
        ~TFinish()
        {
            try {
                F.UpdateStatusBar();
                F.UpdateProgressBar();
                F.TimeLineControl()->InvalidateComponent(false);
                F.SetEnabled(true);
                F.TimeLineControl()->SetEnabled(true);
                F.Preview().SetLoadingHold(false);
                if (F.Refresher())
                    F.Refresher()->Resume();
                F.UpdateRatioMenus();
                F.UpdatePlayerControls();
            } catch (const std::exception &E) {
                if (AppLog)
                    AppLog->LogW(QStringLiteral("ProjectOpen finish: ") + QString::fromUtf8(E.what()));
            }
        }
    } finish{*this};

    Preview().Players()->TimerSeekDisable();
    Preview().Players()->SeekAbort(true);
    Preview().Players()->SeekLock = false;
    Preview().Players()->PlayersStop(true);
    Preview().VideoLayers()->PlayersStop(true);

    Editor->SetLayersData(QString());

    {
        const std::lock_guard lock(LockTemplate);
        LoadVyqTemplateFromString(VyqProjectView, QString());
    }
    Editor->Clear();
    ClearHistory();
    UndoRedoTestEnable();
    TimeLine->WavesPauseExtract();
    TimeLine->Model()->Clear();
    TimeLine->WavesResumeExtract();
    TimeLine->TimeLineBlock()->SetTimePosition(0);
    Preview().SetPosition(0);
    TimeLine->Resize();
    ButtonImportFilesClick(nullptr);

    // The project replaced takes its backup along: the user saved it or answered No to its changes.
    // Only this copy's backups go; another copy's is let go of.
    Editor->Backups().DelFileNameBkp();
    Editor->Backups().DelFileNameBkpOld();

    // A backup beside the project, newer than its last save, is offered first; not one another copy
    // holds, which has the project open and the backup in work, nor the start's backup this start
    // asked about already.
    QString name = FileName;
    if (!Stream && name != Editor->PrjFileName() &&
        QFileInfo(name).suffix().toLower() != QLatin1String("bkpve")) {
        const QString candidate = TProjectBackups::BackupNameBeside(name);
        const bool startsBackup = !FBkpFile.isEmpty() && QFileInfo(candidate) == QFileInfo(FBkpFile);
        if (FileExists(candidate) && !Editor->Backups().HeldElsewhere(candidate) &&
            !(startsBackup && FBkpAsked)) {
            if (startsBackup)
                FBkpAsked = true;
            // Answered, the backup is the user's to keep in this copy or to let go; Escape or the
            // box's close leaves it for the next opening, as a crashed copy's.
            const int32_t answer = AskAboutBackup(MSG_QUE_CREATE_OPEN_BACKUP);
            if (answer == IDYES || answer == IDNO)
                Editor->Backups().TakeOver(candidate);
            if (answer == IDYES)
                name = candidate;
        }
    }

    SendWorkEndEvent();
    fTrkTpPrj = 2;
    fTrkPrjSave = false;
    fTrkVideoCreate = false;

    bool loaded = false;
    // A file of a later version (a backup beside the project, say) is refused by the load with its
    // own message: no damage to report, and the open project comes back as after a cancel.
    bool refused = false;
    try {
        loaded = Stream ? Editor->LoadProjectFromStream(Stream) : Editor->LoadProject(name);
        refused = !loaded && !Stream && !LaterVersionProjectFile(name).isEmpty();
        // A load the user cancelled is no damage to report.
        if (!loaded && !Editor->LoadCancelled() && !refused)
            ShowMessageBoxStyled(MSG_ERR_PROJECT_LOAD, MB_OK | MB_ICONERROR, QString(), nullptr);
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("ProjectOpen ") + name + QStringLiteral(": ") +
                         QString::fromUtf8(E.what()));
        // A damaged project says what cannot be read.
        const auto *damaged = dynamic_cast<const EProjectDamaged *>(&E);
        ShowMessageBoxStyled(damaged ? damaged->Message() : MSG_ERR_PROJECT_LOAD, MB_OK | MB_ICONERROR,
                             QString(), nullptr);
    }
    if (!loaded && (Editor->LoadCancelled() || refused) && kept.Project.Size() > 0) {
        try {
            loaded = Editor->LoadProjectFromStream(&kept.Project);
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("ProjectOpen restore: ") + QString::fromUtf8(E.what()));
        }
        if (loaded) {
            Editor->SetPrjFileName(kept.FileName);
            Editor->Name = kept.Name;
            SetCaption(kept.Caption);
            Editor->Backups().FFileNameBkp = kept.Backup;
            Editor->Backups().FFileNameBkpOld = kept.OlderBackup;
            Editor->SetModified(kept.Modified);
        }
    }
    if (!loaded) {
        // The old project is gone and the file's is not there: the window holds a new project,
        // under a new project's title, rather than a part of the file under the old title.
        try {
            Editor->NewProject();
        } catch (const std::exception &E) {
            if (AppLog)
                AppLog->LogW(QStringLiteral("ProjectOpen new project: ") + QString::fromUtf8(E.what()));
        }
    }

    TimeLine->Model()->DeselectLayers(-1);
    Preview().ResetCurFrame();
    ClearHistory();
    UndoRedoTestEnable();
    Editor->Backups().HoldProject(Editor->PrjFileName());

    // A project from memory has no folder to remember.
    if (!Stream)
        ProgramOptions.FPathPrj = FolderOf(FileName);
    TimerPrjBakup->SetEnabled(true);

    TakeFrameSizeFromFirstSlide();

    // Pictures of the slides that are no video files are made again in the background, and those of
    // cropped or pan-zoomed clips: the load drew their whole frame.
    TFrameList *frames = TimeLine->Model()->FrameList();
    if (PreviewRefresher) {
        for (int32_t i = 0; i < frames->Count(); ++i) {
            const TVideoItem *item = frames->GetFrame(i)->DataPointer();
            if (item && (item->TypeItem != 1 || item->CropInfo.FApply || item->PanZoomInfo.Apply))
                PreviewRefresher->Queue().Add(i);
        }
    }

    InitTimesOffset(*Editor);
    // An older project's clip layers and music list move onto the timeline.
    MoveVideoItemLayersToLayersData();
    MoveMusicToTimeLine();
    AfterProjectLoaded();
    MenuBar().SetItemEnabled("MenuItemFileSaveProject", frames->Count() > 0);
    Editor->UpdateFromTimeLine();
    FilesPanelFollowProject(*this, TFilesPanelProjectChange::Opened);
    // The clip tools follow the loaded project's selection, also when it has none.
    SpeedButtonsToolsTestEnable();
}

void TMainForm::TakeFrameSizeFromFirstSlide()
{
    TFrameList *frames = TimeLine->Model()->FrameList();
    if (frames->Count() == 0)
        return;
    const TVideoItem *item = frames->GetFrame(0)->DataPointer();
    if (!item)
        return;
    if (item->TypeItem == 1) {
        const auto *file = static_cast<const TVideoItemFile *>(item);
        const int32_t angle = std::abs(file->MetaInfo.AngleRotate) % 360;
        const bool turned = angle == 90 || angle == 270;
        ProjectRatio->VideoWidth = turned ? file->VideoSize.Y : file->VideoSize.X;
        ProjectRatio->VideoHeigth = turned ? file->VideoSize.X : file->VideoSize.Y;
    } else {
        ProjectRatio->VideoWidth = item->Size.X;
        ProjectRatio->VideoHeigth = item->Size.Y;
    }
    const TPoint ratio = Editor->Ratio();
    if (ratio.X > 0 && ratio.Y > 0)
        ProjectRatio->VideoHeigth =
            int32_t(std::nearbyint(double(ProjectRatio->VideoWidth) / ratio.X * ratio.Y));
    if (ProjectRatio->VideoHeigth % 2 != 0)
        ++ProjectRatio->VideoHeigth;
}
