// Open-file dialogs' filters and the import commands.
#include "src/mainwindow/media/ImportCommands.h"

#include "platform/rtl/FileUtils.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/media/AddAudioTracks.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

// These lists shape what the dialogs offer; they do not decide how a chosen file is treated, which
// QueueChosenClips settles with IsImageFile.
const QString VideoPatterns = QStringLiteral(
    "*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;*.NSV;*.OGM;*.RM;*.RMVB;*.TP;"
    "*.TS;*.VOB;*.WMV;*.MTS;*.M2T; *.MOD");
const QString ImagePatterns =
    QStringLiteral("*.BMP;*.GIF;*.JP2;*.JPC;*.JPE;*.JPEG;*.JPG;*.WBMP;*.WDP;*.X3F;*.XIF;*.PNG;");
const QString MusicPatterns = QStringLiteral(
    "*.AAC;*.AC3;*.APE;*.DTS;*.FLAC;*.M4A;*.MKA;*.MP2;*.MP3;*.MPA;*.MPC;*.OFR;*.OGG;*.RA;*.TTA;*.WAV;*.WMA");

// A project without a storyboard counts as empty.
int32_t ClipCount(const TProjectVideoEditor &Editor)
{
    return Editor.StoryBoard ? Editor.StoryBoard->FrameList()->Count() : 0;
}

// The files panel's sub-pages.
constexpr int32_t SubPageAddFiles = 0;
constexpr int32_t SubPageMyFiles = 1;

} // namespace

QString VideoFilesFilterText()
{
    return CAPTION_VIDEO_FILES + QLatin1Char('|') + VideoPatterns;
}

QString ImageFilesFilterText()
{
    return CAPTION_IMAGES_FILES + QLatin1Char('|') + ImagePatterns;
}

// Joins three pairs of caption and patterns. The entry for videos and pictures together stands
// third, which is what AddClipDialogFilterIndex selects, so a change of order needs a change of
// that constant.
QString AddClipDialogFilter()
{
    return VideoFilesFilterText() + QLatin1Char('|') + ImageFilesFilterText() + QLatin1Char('|') +
           CAPTION_VIDEO_IMAGES_FILES + QLatin1Char('|') + VideoPatterns + QLatin1Char(';') + ImagePatterns;
}

QString MusicDialogFilter()
{
    return CAPTION_ALL_MUSIC + QLatin1Char('|') + MusicPatterns;
}

// Other yields an empty string. The texts are values passed on in fAddFileMode, not captions for
// the user.
QString AddFileModeOf(TAddClipSource Source)
{
    switch (Source) {
    case TAddClipSource::OldFilesPanelButton:
        return QStringLiteral("MainButton");
    case TAddClipSource::Timeline:
        return QStringLiteral("TrackClick");
    case TAddClipSource::ProjectMenu:
        return QStringLiteral("Project Menu");
    case TAddClipSource::Other:
        break;
    }
    return QString();
}

void QueueChosenClips(TAddFilesQueue &Queue, TImportHost &Host, TAddClipSource Source,
                      const QStringList &Chosen)
{
    if (Chosen.isEmpty())
        return;
    // Counted before anything is queued, so it is the index the first new clip will get: with 5
    // clips present, index 5.
    const int32_t Clips = ClipCount(Queue.Editor());
    Host.SetTimelineEnabled(false);
    const bool PreviewTimer = Host.HoldPreviewTimer();
    Queue.FFirstAddFrameIndex = Clips;
    Queue.NewFiles.clear();
    // The folder of the first chosen file is where the next dialog opens.
    ProgramOptions.FVideoPath = ExtractFilePath(Chosen.first());
    Queue.Host().FilesPanelAddFiles(Chosen, false);
    for (const QString &File : Chosen) {
        if (!FileExists(File))
            continue;
        // Whatever is not recognised as an image is queued as a video.
        const int32_t Tag = IsImageFile(File) ? nfkPictureAlso : nfkVideoAlso;
        // Numbers start at 1 and follow the queue, not the dialog's list: if the second of three
        // files is missing, the other two get 1 and 2.
        Queue.NewFiles.push_back(TNewFileRec{Tag, int32_t(Queue.NewFiles.size()) + 1, File});
    }
    Host.RestorePreviewTimer(PreviewTimer);
    ProgramOptions.AddOneFile = Queue.NewFiles.size() == 1;
    Queue.fAddFileMode = AddFileModeOf(Source);
    // An empty project offers no place to choose, so its files go straight to the add timer, as
    // they do when the user's option for placing is off. In the remaining case the drag starts
    // only if some file survived the check.
    if (Clips == 0 || !ProgramOptions.TimeLineGetPositionAddFile)
        Queue.Host().SetAddTimerEnabled(true);
    else if (!Queue.NewFiles.empty())
        Host.StartPlacingDrag();
}

void AddClipsCommand(TAddFilesQueue &Queue, TImportHost &Host, TAddClipSource Source)
{
    Host.StopPlaying();
    Host.SetAddHintVisible(false);
    TOpenFilesRequest Request;
    Request.InitialDir = ProgramOptions.FVideoPath;
    Request.Filter = AddClipDialogFilter();
    Request.FilterIndex = AddClipDialogFilterIndex;
    QStringList Chosen;
    if (Host.RunOpenDialog(Request, Chosen))
        QueueChosenClips(Queue, Host, Source, Chosen);
    // Reached after a cancelled dialog too, so the hint hidden above comes back.
    Host.SetAddHintVisible(true);
}

void AddMusicCommand(TAddFilesQueue &Queue, TImportHost &Host, bool IsMusic)
{
    Host.StopPlaying();
    Queue.Host().FrameAudioRecordStop();
    TOpenFilesRequest Request;
    Request.InitialDir = ProgramOptions.FAudioPath;
    Request.Filter = MusicDialogFilter();
    QStringList Chosen;
    if (Host.RunOpenDialog(Request, Chosen))
        AddMusicFiles(Queue, Chosen, IsMusic);
}

void ButtonImportFilesClick(TImportHost &Host, int32_t ProjectFileCount)
{
    Host.ShowWorkArea();
    // The sub-page is chosen and filled before the page is brought up, and only when the page was
    // not active, so a user already there is not moved elsewhere.
    if (!Host.FilesPageActive() && Host.FilesPanelExists()) {
        Host.SetFilesPanelSubPage(ProjectFileCount > 0 ? SubPageMyFiles : SubPageAddFiles);
        Host.RefreshFilesPanels();
    }
    Host.ActivateFilesPage();
}

void MenuItemProjectAddFootageClick(TImportHost &Host, int32_t ProjectFileCount)
{
    // The start screen goes first, then the files page is opened, because the library belongs to
    // that page's panel.
    if (Host.StartScreenUp())
        Host.CloseStartScreen();
    ButtonImportFilesClick(Host, ProjectFileCount);
    Host.OpenFootageLibrary();
}

void InstallFootages(const QString &ProgramFolder, const QString &AppData)
{
    // Source and target are given in full for each pair, since the footage folder has a different
    // name on the two sides. Both parameters are joined without adding a separator, so they must
    // end in one.
    const struct {
        QString Source;
        QString Target;
    } Copies[] = {
        {ProgramFolder + QStringLiteral("Templates/FOOTAGES/"),
         AppData + QStringLiteral("Templates/FOOTAGE/")},
        {ProgramFolder + QStringLiteral("Data/VEff/"), AppData + QStringLiteral("VEff/")},
    };
    for (const auto &C : Copies) {
        if (!DirectoryExists(C.Target))
            ForceFolderPath(C.Target);
        // Runs whether or not the target folder was there before, so an existing folder can still
        // receive files it lacks.
        CopyFolderTree(C.Source, C.Target, false);
    }
}

void InstallShippedFootages(const QString &AppDataPath)
{
    // An empty path would make the target begin with a bare slash, at the root of the drive.
    if (AppDataPath.isEmpty())
        return;
    try {
        InstallFootages(IncludeTrailingPathDelimiter(ProgramFolder), AppDataPath + QLatin1Char('/') +
                                                                         CompanyName + QLatin1Char('/') +
                                                                         ProductName + QLatin1Char('/'));
    } catch (const std::exception &E) {
        // A full disk or a read-only folder: the footage page shows what is there.
        if (AppLog)
            AppLog->LogW(QStringLiteral("InstallShippedFootages: ") + QString::fromUtf8(E.what()));
    }
}
