#pragma once
// The files tab: the files panel on PageFiles and the window's answers to it, its media bin and its
// footage, sound and voice-over pages.
#include <QStringList>

#include <cstdint>

class TFramePanelFilesNew;
class TFramePanelFilesOld;
class TMainForm;
class TObject;

// Made once with the window's controls, in place of the lone add button; the window owns it. The
// program option UseNewPanelFiles chooses the variant; null is returned for the older one.
TFramePanelFilesNew *CreateFilesPanel(TMainForm &Form);
// The option changed: the panel of the other variant replaces the current one.
void ApplyFilesPanelOption(TMainForm &Form);
// Freed before the window frees the parts the panel reaches.
void DestroyFilesPanel(TMainForm &Form);
// Null before CreateFilesPanel, once the window freed it, or while the other variant is in use.
TFramePanelFilesNew *FilesPanelOf(const TMainForm &Form);
TFramePanelFilesOld *FilesPanelOldOf(const TMainForm &Form);
// The side pages changed: the panel is on show while PageFiles is.
void FilesPanelPageChanged(TMainForm &Form);
// The footage page's preview stops: the files tab was left or the title page takes the preview area.
void StopFootagePreview(TMainForm &Form);
// Files the project took in join the bin (Selection: they are selected).
void FilesPanelAddFiles(TMainForm &Form, const QStringList &Files, bool Selection);
// Playback stops elsewhere: the bin's clip stops too.
void StopFilesPanelVideo(TMainForm &Form);
// The project player took the preview area back: the bin shows nothing it was still preparing.
void FilesPanelPreviewHandedBack(TMainForm &Form);
// Esc in full screen and Space: true when the bin's player took the key.
bool FilesPanelEscape(TMainForm &Form);
bool FilesPanelSpace(TMainForm &Form);
// The footage command's last step: the panel shows its footage page.
void OpenFootagePage(TMainForm &Form);
// An import chose the files tab: the newer panel's page (its numbering), then the page shown again.
void SetFilesPanelSubPage(TMainForm &Form, int32_t Page);
void RefreshFilesPanel(TMainForm &Form);
// The timeline's add button of the voice row: the files tab on the panel's voice page; false when
// the panel has none to show, and the caller records through its own dialog.
bool OpenFilesPanelVoicePage(TMainForm &Form);
// The UI language changed: the panel and its pages take the new texts.
void TranslateFilesPanel(TMainForm &Form);

// A click on the preview picture plays or pauses the bin's clip while the bin shows.
void PreviewTitleSlideImageClick(TMainForm &Form, TObject *Sender);
// The project is about to be replaced: the bin's clip stops and its thumbnails go.
void FilesPanelProjectClosing(TMainForm &Form);
// How the project the bin follows came to be.
enum class TFilesPanelProjectChange { Opened, Created, Generated };
// The bin shows the new project's files and the panel the page that fits them; the older panel
// goes back to its add-files page on a new project.
void FilesPanelFollowProject(TMainForm &Form, TFilesPanelProjectChange How);
