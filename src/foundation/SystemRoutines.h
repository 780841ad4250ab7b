#pragma once
// Routines over the operating system and over plain texts: processors, processes, file times,
// code pages, substring counts and the scrambling of stored texts.
#include "platform/rtl/DateTime.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Number of logical processors, at least 1.
int32_t GetProcessorCount();
// Ends every process whose executable name or full path equals `name` (letter case ignored).
// The result is the outcome of the last termination attempted; false when none matched.
bool TerminateProcessByName(const QString &name);
// 100-ns intervals since 1601-01-01 UTC to local date-time; 0 gives 0; an unrepresentable time
// gives the current time.
TDateTime FileTimeToDateTime(int64_t fileTime);
// The text in an 8-bit code page; code page 0 is the system's (UTF-8 here). Characters the code
// page lacks become "?"; combining marks are joined into precomposed characters where possible.
QByteArray UnicodeToCodePage(const QString &text, uint16_t codePage);
// Non-overlapping occurrences from the left; 0 for an empty substring.
int32_t CountSubstrings(const QString &substring, const QString &text);
// Reversible: applying it twice gives the text back.
QString XorScrambleStr(const QString &text);
