#pragma once
// The files of a story: its coloured clips, the file dialogs, the File menu's save and exit, and the
// saved project opened by a second run.
#include "GuiDriver.h"

#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <QStringList>

class QColor;

namespace gui
{

class TGuiRun;

// Writes Path, a video of Seconds in one Colour, Size large, at 25 frames a second, without sound.
bool MakeColourClip(const QString &Path, const QColor &Colour, int Seconds, QSize Size = QSize(320, 180));
// The same with a 440 Hz tone as its sound.
bool MakeSoundingClip(const QString &Path, const QColor &Colour, int Seconds, QSize Size = QSize(320, 180));

// Writes a 440 Hz MP3 tone of Seconds at Path.
bool MakeTone(const QString &Path, int Seconds);

// Waits for the open file dialog, types Path into its name field and accepts it. The first
// dialog of a run can be slow to come on a loaded machine, hence the long wait.
void ChooseFile(TGuiDriver &D, const QString &Path, int ShowTimeoutMs = 60000);

// Several files of one folder in one dialog: the folder is opened first, then the quoted names
// are typed together.
void ChooseFiles(TGuiDriver &D, const QString &Folder, const QStringList &Names, int ShowTimeoutMs = 60000);

// The file dialog of the add-files button, with Names from Folder; returns once the status counts
// Clips clips.
void AddFilesThroughButton(TGuiDriver &D, const QString &Folder, const QStringList &Names, int Clips);

// The add-files button with one file; returns once the status counts Clips clips.
void AddFileThroughButton(TGuiDriver &D, const QString &Path, int Clips);

// File › Save project of an unnamed project, under Path; returns once the file is written.
void SaveProjectThroughMenu(TGuiDriver &D, const QString &Path);

// Turns on the files panel with the bin in the program options and waits for it.
void UseFilesPanelWithBin(TGuiDriver &D);

// File › Exit; returns once the program has ended.
void ExitThroughMenu(TGuiDriver &D);

// The phase's last step: the project saved under Path, then File › Exit.
void SaveAndExitStep(TGuiDriver &D, const QString &Path);

// A media file's first video and audio codec names and its length, from the ffprobe program;
// Seconds is -1 when it could not be read.
struct TMediaProbe {
    QString Video, Audio;
    double Seconds = -1;
};
TMediaProbe ProbeMedia(const QString &File);

// Runs Phase, which saves the project as Project in the run's work folder, then ReopenPhase with that
// file given to the program.
::testing::AssertionResult RunAndReopen(TGuiRun &Run, const QString &Phase, const QString &ReopenPhase,
                                        const QString &Project);

} // namespace gui
