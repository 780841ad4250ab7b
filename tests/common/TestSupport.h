#pragma once
// Helpers shared by the tests: scratch folders and media fixtures made with the ffmpeg program.
#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Runs the ffmpeg program with the given arguments; true when it exits 0 and output exists.
bool RunFfmpeg(const QStringList &args, const QString &output);

// Runs a program with arguments and returns its exit code (-1 if it could not start or timed out).
int RunProgram(const QString &program, const QStringList &args, int timeoutMs = 60000);

// Folder of the test executables (and of the shipped data copied beside them).
QString BinDir();

} // namespace testsupport
