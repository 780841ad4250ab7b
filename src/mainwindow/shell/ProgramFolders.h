#pragma once
// Where the program's files live: the per-user folders made at start, the seed files copied there
// from the program folder, the template folders, the desktop integration of project files and the
// count of running copies.
#include "src/sharedforms/FolderFiles.h"

#include <QString>
#include <cstdint>

// A user folder by shell folder id (CSIDL_…), with a trailing "/"; the per-user application-data
// folder when the folder cannot be given.
QString GetShellFolderPath(int32_t Csidl);
// The user's documents folder, with a trailing "/".
QString GetMyDocumentsPath();

// Makes the company and product folders in the user's data folder and the product's "Templates"
// with "TITLE" and "SLIDE". AppDataPath becomes the user's data folder (no trailing "/"),
// ProgramTemp the process's private temporary folder (with a trailing "/").
void PrepareUserFolders(QString &AppDataPath, QString &ProgramTemp);

// Makes "UserPresets" and "VEff" in the per-user data folder, brings the catalogue files of the
// program folder's "Data/Presets/" there (a copy is written only when it differs) and copies the
// program folder's "VEff" tree in, keeping files that exist.
void SeedUserPresetFiles();

// Base + "/QORV Software/Quorvel/Templates/POSTCARD/STANDART/"; the footage folder is
// GetUserFootageBaseFolder.
QString GetUserPostcardTemplatesFolder(const QString &Base);
// Copy the program folder's footage templates and effect presets under Base's product folder,
// keeping files that exist.
void CopyFootageTemplatesToUserFolder(const QString &Base);
void CopyVEffToUserFolder(const QString &Base);

// Title template folders of the program folder: kind 0 "SINGLE/", 1 "STANDART/", 2 "ADDITIONS/",
// else the "TITLES/" folder itself.
QString GetTitlesTemplatesPath(uint8_t Kind);
// The same numbered from 1: 1 "SINGLE/", 2 "STANDART/", else "TITLES/".
QString GetTitlesTemplatesPathByNumber(int32_t Kind);

// Per-user desktop integration of project files: the launcher "quorvel.desktop" in the user's
// "applications" folder, the type "application/x-quorvel-project" (*.zerazo and *.zuvor, any
// letter case) and its icon. Files are written only when their content changed; then the desktop
// databases are refreshed when their tools are installed. Failures are logged, never raised.
void RegisterProjectFileTypes();

// The value of the launcher's Exec line for Exe: the executable quoted and escaped as the desktop
// entry format asks, then the file argument.
QString DesktopExecValue(const QString &Exe);

// Running processes whose executable has this program's file name (letter case ignored), this one
// included.
int32_t CountRunningCopies();
// Running processes whose executable file name is ExeFileName, letter case ignored.
int32_t CountProcessesNamed(const QString &ExeFileName);
