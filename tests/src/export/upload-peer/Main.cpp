// A stand-in upload helper scripted by a test through its environment. It connects to the socket
// named by its first argument and says hello; once it has the password record it sends each status
// text of QV_UPLOAD_SAY ("|" between texts) and waits for "Terminate" or the end of the connection.
// QV_UPLOAD_LOG receives "arg <argument>" lines, "password <text>" and "terminate". With
// QV_UPLOAD_SECOND set it first tries a second connection that says "ErrorToLogin".
#include "platform/dvd/RecorderProtocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>

using namespace recorder;

namespace
{

void LogLine(const QString &Line)
{
    QFile log(qEnvironmentVariable("QV_UPLOAD_LOG"));
    if (log.open(QIODevice::Append))
        log.write((Line + QLatin1Char('\n')).toUtf8());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    for (const QString &arg : args.mid(1))
        LogLine(QStringLiteral("arg ") + arg);

    QLocalSocket socket;
    socket.connectToServer(args[1]);
    if (!socket.waitForConnected(5000))
        return 3;
    QLocalSocket second;
    if (qEnvironmentVariableIsSet("QV_UPLOAD_SECOND")) {
        second.connectToServer(args[1]);
        if (second.waitForConnected(2000)) {
            second.write(RecordFrame(1, QStringLiteral("intruder")));
            second.write(RecordFrame(6, QStringLiteral("ErrorToLogin")));
            second.flush();
        }
    }
    socket.write(RecordFrame(1, QStringLiteral("helper-1")));
    socket.flush();

    TFrameReader reader;
    QObject::connect(&socket, &QLocalSocket::readyRead, &app, [&] {
        reader.Append(socket.readAll());
        TFrame frame;
        while (reader.Next(frame)) {
            if (frame.Kind != fkRecord)
                continue;
            if (frame.DwData == 257) {
                LogLine(QStringLiteral("password ") + RecordText(frame.Data));
                for (const QString &text :
                     qEnvironmentVariable("QV_UPLOAD_SAY").split(QLatin1Char('|'), Qt::SkipEmptyParts))
                    socket.write(RecordFrame(6, text));
                socket.flush();
            } else if (frame.DwData == 256) {
                LogLine(QStringLiteral("terminate"));
                app.exit(0);
            }
        }
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, &app, [&] { app.exit(0); });
    QTimer::singleShot(qEnvironmentVariableIntValue("QV_UPLOAD_LIFE_MS") > 0
                           ? qEnvironmentVariableIntValue("QV_UPLOAD_LIFE_MS")
                           : 20000,
                       &app, [&] { app.exit(1); });
    return app.exec();
}
