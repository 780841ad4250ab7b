#pragma once
// The export from the command line, without a screen:
//   quorvel --export PROJECT --preset NAME --out FILE
// NAME is a device of the shipped preset catalogue or the path of a preset container file. The run
// prints a progress line a second on Out and its errors on Err. Status 0: the file is complete;
// 1: the export failed (nothing is left at FILE); 2: the arguments are wrong (usage, or the names
// of the presets when NAME is none of them).
#include <QStringList>
#include <cstdint>
#include <cstdio>

namespace Qorv
{
class TPreset;
}

enum TExportStatus : int32_t { esDone = 0, esFailed = 1, esBadArguments = 2 };

// Whether the arguments (without the program name) ask for an export.
bool IsCommandLineExport(const QStringList &Args);
// Runs the export in a running application; Out and Err are open streams.
int32_t RunCommandLineExport(const QStringList &Args, FILE *Out, FILE *Err);

// The preset of a preset container file: the "Preset" element under its root. False when the file
// has none.
bool LoadPresetFile(const QString &FileName, Qorv::TPreset &Preset);
// Writes Preset as a preset container file.
void SavePresetFile(const QString &FileName, const Qorv::TPreset &Preset);
