#pragma once
// The socket side of a helper program we start ourselves: a private listening socket, the child
// started with its name, and one connection that only that child may make.

#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QProcess;

namespace childlink
{

// A server on a fresh socket path in the private temporary folder, open to this user only;
// null (Error says why) when it cannot listen.
std::unique_ptr<QLocalServer> Listen(const QString &Prefix, QString &Error);

// The child, not yet started: its first argument is the server's name, its output ours.
std::unique_ptr<QProcess> MakeChild(const QString &Program, const QLocalServer &Server,
                                    const QStringList &Arguments);

// Takes the waiting connections: the first one from Child becomes Socket and closes the server;
// any other is refused and logged under Who. True when Socket was set now.
bool TakeChildConnection(QLocalServer &Server, const QProcess *Child, std::unique_ptr<QLocalSocket> &Socket,
                         const QString &Who);

// Lets the child end on the lost connection; a hung one is killed.
void EndChild(QProcess *Child, QLocalSocket *Socket);

} // namespace childlink
