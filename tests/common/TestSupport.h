#pragma once
// Helpers shared by the tests: scratch folders, whole-file reads and writes, reference files and
// pictures, and media fixtures made with the ffmpeg program.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QImage;

namespace testsupport
{

// A folder removed when the object goes away.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const QString &path() const { return FPath; }
    QString file(const QString &name) const;

private:
    QString FPath;
};

// The whole file, or nothing when it cannot be read.
QByteArray ReadFileBytes(const QString &Path);

// Writes the file whole, making its folder; a failure fails the running test.
void WriteFileBytes(const QString &Path, const QByteArray &Bytes);

// True when the run writes reference files instead of comparing with them (QV_UPDATE_REFERENCES=1);
// a test that wrote one then skips itself.
bool UpdatingReferences();

// Bytes equal to the stored reference file, or the file written when updating.
::testing::AssertionResult MatchesReferenceFile(const QByteArray &Bytes, const QString &Path);

// A picture like the stored reference picture: same size, and at most MaxOffShare of the pixels
// with a colour channel more than Tolerance away (anti-aliased edges may differ slightly, the
// layout and colours must not). Writes the reference when updating.
::testing::AssertionResult MatchesReferencePicture(const QImage &Shot, const QString &Path, int Tolerance,
                                                   double MaxOffShare);

// Runs the ffmpeg program with the given arguments; true when it exits 0 and output exists.
bool RunFfmpeg(const QStringList &args, const QString &output);

// Runs a program with arguments and returns its exit code (-1 if it could not start or timed out).
int RunProgram(const QString &program, const QStringList &args, int timeoutMs = 60000);

// Folder of the test executables (and of the shipped data copied beside them).
QString BinDir();

// Makes Folder the working directory while the object lives, so that a path read against the
// working directory instead of the program folder or an absolute path shows up as a failure.
class CurrentDirScope
{
public:
    explicit CurrentDirScope(const QString &Folder);
    ~CurrentDirScope();
    CurrentDirScope(const CurrentDirScope &) = delete;
    CurrentDirScope &operator=(const CurrentDirScope &) = delete;

private:
    QString FSaved;
};

// The threads the process has now.
int ThreadCount();
// The count for a test to come back to once the threads it starts are joined. The thread checker
// (and any runtime like it) starts a helper thread of its own with the process's first new thread,
// and it stays: one thread started and joined first keeps it out of the count.
int ThreadCountBeforeStarting();

} // namespace testsupport
