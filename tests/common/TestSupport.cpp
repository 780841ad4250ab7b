#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

namespace testsupport
{

TempDir::TempDir()
{
    FPath =
        QDir::tempPath() + QStringLiteral("/qvtest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(FPath);
}

TempDir::~TempDir()
{
    QDir(FPath).removeRecursively();
}

QString TempDir::file(const QString &name) const
{
    return FPath + QLatin1Char('/') + name;
}

int RunProgram(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool RunFfmpeg(const QStringList &args, const QString &output)
{
    QStringList all{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y")};
    all += args;
    all << output;
    return RunProgram(QStringLiteral("ffmpeg"), all) == 0 && QFileInfo(output).size() > 0;
}

QString BinDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace testsupport
