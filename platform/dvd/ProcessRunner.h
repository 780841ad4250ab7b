#pragma once
// Runs a helper program (dvdauthor, xorriso) by argument list, never through a shell, and waits for
// it with the event loop running so the windows stay responsive. The wait ends with the program, on
// the caller's stop flag or at a time-out; a program still running then is asked to end and killed
// after a grace period. Main thread only.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

struct TProcessRunOptions {
    QString Program;
    QStringList Arguments;
    // Empty: the caller's working folder.
    QString WorkingFolder;
    // Written to the program's standard input, which is then closed.
    QByteArray Input;
    int32_t TimeoutMs = 30 * 60 * 1000;
    // Time the program gets to end after it was asked to, before it is killed.
    int32_t GraceMs = 3000;
    // Asked about every 50 ms while the program runs; true ends the wait.
    std::function<bool()> IsStopped;
    // Each line of standard output and standard error (merged), without its end; lines end at LF or
    // CR, so progress lines rewritten with CR arrive one by one. Empty lines are not passed on.
    std::function<void(const QString &Line)> OnLine;
};

struct TProcessRunResult {
    enum TEnd : int32_t { peFinished, peNotStarted, peCrashed, peTimedOut, peStopped };
    TEnd End = peNotStarted;
    // Valid when End is peFinished.
    int32_t ExitCode = -1;
    // The system's reason when the program could not be started.
    QString ErrorText;

    bool Succeeded() const { return End == peFinished && ExitCode == 0; }
};

TProcessRunResult RunProcess(const TProcessRunOptions &Options);
