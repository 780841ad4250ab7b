#pragma once
// The file dialogs and the File menu's save and exit, as every story uses them.
#include "GuiDriver.h"

#include <QString>
#include <QStringList>

namespace gui
{

// Waits for the open file dialog, types Path into its name field and accepts it. The first
// dialog of a run can be slow to come on a loaded machine, hence the long wait.
void ChooseFile(TGuiDriver &D, const QString &Path, int ShowTimeoutMs = 60000);

// Several files of one folder in one dialog: the folder is opened first, then the quoted names
// are typed together.
void ChooseFiles(TGuiDriver &D, const QString &Folder, const QStringList &Names, int ShowTimeoutMs = 60000);

// The file dialog of the add-files button, with Names from Folder.
void AddFilesThroughButton(TGuiDriver &D, const QString &Folder, const QStringList &Names);

// The add-files button with one file; returns once the status counts Clips clips.
void AddFileThroughButton(TGuiDriver &D, const QString &Path, int Clips);

// File › Save project of an unnamed project, under Path; returns once the file is written.
void SaveProjectThroughMenu(TGuiDriver &D, const QString &Path);

// File › Exit; returns once the program has ended.
void ExitThroughMenu(TGuiDriver &D);

} // namespace gui
