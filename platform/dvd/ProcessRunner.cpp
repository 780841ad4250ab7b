/*
 * Runs one child process to its end inside a local event loop and sorts the outcome into one of
 * the end states. Output collects in a byte buffer that is cut into lines as it arrives and
 * flushed once the child is gone. A 50 ms poll watches the stop callback and the clock. Whichever
 * comes first, the child's end, a failed start or the poll, leaves the loop, and a child still
 * running is then ended.
 */
#include "platform/dvd/ProcessRunner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace
{

// Cuts Pending into lines at LF or CR and hands each non-empty one on; keeps the unfinished rest.
void EmitLines(QByteArray &Pending, const std::function<void(const QString &)> &OnLine, bool Flush)
{
    // For "10%\r20%\nab" this passes on "10%" and "20%" and keeps "ab" for the next read. CR LF
    // gives no extra line, since the piece between them is empty.
    qsizetype start = 0;
    for (qsizetype i = 0; i < Pending.size(); ++i) {
        const char c = Pending.at(i);
        if (c != '\n' && c != '\r')
            continue;
        if (i > start && OnLine)
            OnLine(QString::fromLocal8Bit(Pending.constData() + start, i - start));
        start = i + 1;
    }
    Pending.remove(0, start);
    if (Flush && !Pending.isEmpty()) {
        if (OnLine)
            OnLine(QString::fromLocal8Bit(Pending));
        Pending.clear();
    }
}

} // namespace

TProcessRunResult RunProcess(const TProcessRunOptions &Options)
{
    TProcessRunResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!Options.WorkingFolder.isEmpty())
        process.setWorkingDirectory(Options.WorkingFolder);

    QByteArray pending;
    QEventLoop loop;
    bool done = false;
    const auto finish = [&] {
        done = true;
        loop.quit();
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        pending += process.readAllStandardOutput();
        EmitLines(pending, Options.OnLine, false);
    });
    QObject::connect(&process, &QProcess::finished, &loop, finish);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart)
            finish();
    });

    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (Options.IsStopped && Options.IsStopped()) {
            result.End = TProcessRunResult::peStopped;
            finish();
        } else if (clock.elapsed() >= Options.TimeoutMs) {
            result.End = TProcessRunResult::peTimedOut;
            finish();
        }
    });

    process.start(Options.Program, Options.Arguments);
    if (process.error() != QProcess::FailedToStart) {
        if (!Options.Input.isEmpty())
            process.write(Options.Input);
        process.closeWriteChannel();
        poll.start();
        // A quit before exec is lost, so an end already signalled must skip the loop.
        if (!done)
            loop.exec();
        poll.stop();
    }

    if (process.state() != QProcess::NotRunning) {
        // Stopped or timed out: ask first, then force.
        process.terminate();
        // These waits block without the loop, for up to twice GraceMs.
        if (!process.waitForFinished(Options.GraceMs)) {
            process.kill();
            process.waitForFinished(Options.GraceMs);
        }
    }
    pending += process.readAllStandardOutput();
    EmitLines(pending, Options.OnLine, true);

    // Tested first, because a child ended by terminate or kill would otherwise be reported as
    // crashed or finished.
    if (result.End == TProcessRunResult::peStopped || result.End == TProcessRunResult::peTimedOut)
        return result;
    if (process.error() == QProcess::FailedToStart) {
        result.End = TProcessRunResult::peNotStarted;
        result.ErrorText = process.errorString();
    } else if (process.exitStatus() == QProcess::CrashExit) {
        result.End = TProcessRunResult::peCrashed;
    } else {
        result.End = TProcessRunResult::peFinished;
        result.ExitCode = process.exitCode();
    }
    return result;
}
