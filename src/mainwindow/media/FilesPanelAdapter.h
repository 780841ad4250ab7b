#pragma once
// The files tab: the files panel on PageFiles and the window's answers to it, its media bin and its
// footage, sound and voice-over pages.
#include <QStringList>

class TFramePanelFilesNew;
class TMainForm;

// Made once with the window's controls, in place of the lone add button; the window owns it.
TFramePanelFilesNew *CreateFilesPanel(TMainForm &Form);
// Freed before the window frees the parts the panel reaches.
void DestroyFilesPanel(TMainForm &Form);
// Null before CreateFilesPanel or once the window freed it.
TFramePanelFilesNew *FilesPanelOf(const TMainForm &Form);
// The side pages changed: the panel is on show while PageFiles is.
void FilesPanelPageChanged(TMainForm &Form);
// Files the project took in join the bin (Selection: they are selected).
void FilesPanelAddFiles(TMainForm &Form, const QStringList &Files, bool Selection);
// Playback stops elsewhere: the bin's clip stops too.
void StopFilesPanelVideo(TMainForm &Form);
// Esc in full screen and Space: true when the bin's player took the key.
bool FilesPanelEscape(TMainForm &Form);
bool FilesPanelSpace(TMainForm &Form);
// The footage command's last step: the panel shows its footage page.
void OpenFootagePage(TMainForm &Form);
