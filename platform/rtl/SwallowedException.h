#pragma once
// The swallowed-exception line that names what the routine worked on. Kept apart from Exceptions.h,
// which nearly every file includes, so that only its users depend on it.
#include <QString>

// As LogSwallowedException(Routine) in Exceptions.h, naming the file or item the routine worked on:
// "Routine (Item): message". Safe from any thread; never raises.
//   catch (...) { LogSwallowedException("TVyqIni.Load", FileName); }
void LogSwallowedException(const char *Routine, const QString &Item) noexcept;
