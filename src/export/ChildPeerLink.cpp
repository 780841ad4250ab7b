#include "src/export/ChildPeerLink.h"

#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>

#include <sys/socket.h>
#include <sys/types.h>

namespace childlink
{
namespace
{

// The process id at the other end of a connected local socket; -1 when it cannot be learnt.
qint64 PeerProcessId(const QLocalSocket &Socket)
{
    ucred Cred{};
    socklen_t Size = sizeof(Cred);
    if (getsockopt(int(Socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &Cred, &Size) != 0)
        return -1;
    return Cred.pid;
}

// A bare random name (placed in the system's temporary folder) when the private path would be too
// long for a socket address.
QString NewServerName(const QString &Prefix)
{
    const QString Name = Prefix + QStringLiteral("-%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                            QLatin1Char('0'));
    const QString Path = GetTempPath() + Name;
    return Path.toLocal8Bit().size() < 100 ? Path : QStringLiteral("qv-") + Name;
}

} // namespace

std::unique_ptr<QLocalServer> Listen(const QString &Prefix, QString &Error)
{
    auto Server = std::make_unique<QLocalServer>();
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!Server->listen(NewServerName(Prefix))) {
        Error = Server->errorString();
        return nullptr;
    }
    return Server;
}

std::unique_ptr<QProcess> MakeChild(const QString &Program, const QLocalServer &Server,
                                    const QStringList &Arguments)
{
    auto Child = std::make_unique<QProcess>();
    Child->setProcessChannelMode(QProcess::ForwardedChannels);
    Child->setStandardInputFile(QProcess::nullDevice());
    Child->setProgram(Program);
    Child->setArguments(QStringList{Server.fullServerName()} + Arguments);
    return Child;
}

bool TakeChildConnection(QLocalServer &Server, const QProcess *Child, std::unique_ptr<QLocalSocket> &Socket,
                         const QString &Who)
{
    bool Taken = false;
    while (Server.hasPendingConnections()) {
        std::unique_ptr<QLocalSocket> Next(Server.nextPendingConnection());
        Next->setParent(nullptr);
        const qint64 Pid = PeerProcessId(*Next);
        if (Socket || !Child || Pid != Child->processId()) {
            if (AppLog)
                AppLog->LogI(Who + QStringLiteral(": connection of process %1 refused").arg(Pid));
            Next->abort();
            continue;
        }
        Socket = std::move(Next);
        // One connection only: nobody else may reach the child's link from now on.
        Server.close();
        Taken = true;
    }
    return Taken;
}

void EndChild(QProcess *Child, QLocalSocket *Socket)
{
    if (!Child || Child->state() == QProcess::NotRunning)
        return;
    if (Socket)
        Socket->disconnectFromServer();
    if (!Child->waitForFinished(3000)) {
        Child->kill();
        Child->waitForFinished(3000);
    }
}

} // namespace childlink
