#pragma once

#include "platform/ffmedia/AlsaListProgram.h"
#include "tests/common/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A device-listing program that never ends, put in place of the system's for one test: it writes
// its process id to PidFile() once it runs, and the sound server is pointed at nothing so the list
// has to come from it. Everything is put back when it goes.
class THangingListing
{
public:
    explicit THangingListing(const QString &Folder)
        : FPid(Folder + QStringLiteral("/pid")), FOldPulse(qgetenv("PULSE_SERVER")),
          FHadPulse(qEnvironmentVariableIsSet("PULSE_SERVER"))
    {
        const QString Script = Folder + QStringLiteral("/list.sh");
        const QByteArray Pid = FPid.toLocal8Bit();
        testsupport::WriteFileBytes(Script, "#!/bin/sh\necho $$ > '" + Pid + ".part'\nmv '" + Pid +
                                                ".part' '" + Pid + "'\nexec sleep 100000\n");
        QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetAlsaListProgram(Script);
        qputenv("PULSE_SERVER", QByteArray("unix:" + Folder.toUtf8() + "/none"));
    }
    ~THangingListing()
    {
        SetAlsaListProgram(QString());
        if (FHadPulse)
            qputenv("PULSE_SERVER", FOldPulse);
        else
            qunsetenv("PULSE_SERVER");
    }
    THangingListing(const THangingListing &) = delete;
    THangingListing &operator=(const THangingListing &) = delete;

    const QString &PidFile() const { return FPid; }
    bool Started() const { return QFile::exists(FPid); }
    // The running program's id, 0 before it ran.
    int Pid() const { return Started() ? testsupport::ReadFileBytes(FPid).trimmed().toInt() : 0; }

private:
    QString FPid;
    QByteArray FOldPulse;
    bool FHadPulse;
};
