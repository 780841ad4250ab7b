#pragma once
// The commands that bring files into the project: the add-video-and-photo command with its file
// list, the files page and footage commands, the add-audio command's dialog filter, and the copy of
// the shipped footage templates and overlay effects into the user's data folder. The dialogs
// themselves are the window's: the commands hand it a request and take back the chosen files.
#include <QString>
#include <QStringList>
#include <cstdint>

class TAddFilesQueue;

// One open-file dialog to show.
struct TOpenFilesRequest {
    QString InitialDir;
    // Entries "caption|*.A;*.B" joined by "|", as open dialogs take them.
    QString Filter;
    int32_t FilterIndex = 1; // 1-based
    bool MultiSelect = true;
};

// Where the add-video-and-photo command was started from.
enum class TAddClipSource { Other, OldFilesPanelButton, Timeline, ProjectMenu };

class TImportHost
{
public:
    virtual ~TImportHost() = default;

    // Shows the dialog; false when cancelled. Chosen gets the files in dialog order.
    virtual bool RunOpenDialog(const TOpenFilesRequest &, QStringList & /*Chosen*/) { return false; }
    // The transition preview, playback, the media bin's video and a voice recording stopped.
    virtual void StopPlaying() {}
    virtual void SetAddHintVisible(bool) {}
    virtual void SetTimelineEnabled(bool) {}
    // The compositor timer held while the queue is filled, then given back its state.
    virtual bool HoldPreviewTimer() { return false; }
    virtual void RestorePreviewTimer(bool) {}
    // The queued files follow the pointer until a click places them (EndFilePlacement).
    virtual void StartPlacingDrag() {}

    // The files page.
    virtual void ShowWorkArea() {}
    virtual bool FilesPageActive() const { return false; }
    virtual bool FilesPanelExists() const { return false; }
    virtual void SetFilesPanelSubPage(int32_t) {}
    virtual void RefreshFilesPanels() {}
    virtual void ActivateFilesPage() {}
    // The footage library of the files panel, and the start screen it closes first.
    virtual bool StartScreenUp() const { return false; }
    virtual void CloseStartScreen() {}
    virtual void OpenFootageLibrary() {}
};

// Dialog filters: video, photo, and the add command's three entries (video, photo, both).
QString VideoFilesFilterText();
QString ImageFilesFilterText();
QString AddClipDialogFilter();
constexpr int32_t AddClipDialogFilterIndex = 3;
// The add-audio command's one entry.
QString MusicDialogFilter();
// The usage-event source of a command.
QString AddFileModeOf(TAddClipSource Source);

// The add-video-and-photo command: the dialog, then the chosen files queued as clips (videos as
// kind 10, pictures as kind 11; missing files left out) and the add timer started, or in a project
// with clips whose user places new ones himself, the placing drag.
void AddClipsCommand(TAddFilesQueue &Queue, TImportHost &Host, TAddClipSource Source);
// The same after the dialog, with the chosen files.
void QueueChosenClips(TAddFilesQueue &Queue, TImportHost &Host, TAddClipSource Source,
                      const QStringList &Chosen);

// The add-audio command: the dialog, then the chosen files as tracks (IsMusic: the music row).
void AddMusicCommand(TAddFilesQueue &Queue, TImportHost &Host, bool IsMusic);

// The files button: the files page, on "My files" when the project lists files, else "Add files";
// a page already shown keeps its sub-page.
void ButtonImportFilesClick(TImportHost &Host, int32_t ProjectFileCount);
// The footage command: the start screen closed, the files page, then the footage library.
void MenuItemProjectAddFootageClick(TImportHost &Host, int32_t ProjectFileCount);

// Copies the shipped footage templates and overlay effects (under ProgramFolder) into the user's
// data folder (AppData ending in a separator), keeping every file already there.
void InstallFootages(const QString &ProgramFolder, const QString &AppData);
// The same from the program folder into the product folder under AppDataPath; failures are logged.
void InstallShippedFootages(const QString &AppDataPath);
