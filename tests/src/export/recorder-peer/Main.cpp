// A stand-in recorder scripted by a test: it connects to the socket named by its last argument,
// logs every frame it receives, one line each, and answers by the script's rules.
//   Script lines: "<key> | <action> | <action> ...", key "start" (run once connected), "cmd:<n>"
//   or "rec:<n>". A key's lines are used in turn, the last one again and again. Actions:
//   "reply N", "record DW [text]" (\r and \n escaped), "bigrecord DW BYTES", "shortrecord DW CB",
//   "writedone W L", "exit". A command or record without a reply action is answered 0.
//   Log lines: "cmd <n> <wParam> <lParam>", "rec <dwData> <cbData> <text>" (escaped), "close".
#include "platform/dvd/RecorderProtocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <cstdio>

using namespace recorder;

namespace
{

// Queued, so that an end asked for before the event loop runs still ends it.
void Quit()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

QString Unescape(QString S)
{
    S.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    S.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return S;
}

QString Escape(QString S)
{
    S.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    S.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    return S;
}

class TPeer
{
public:
    TPeer(const QString &Script, const QString &Log) : FLog(Log)
    {
        QFile F(Script);
        if (F.open(QIODevice::ReadOnly))
            for (const QString &Line : QString::fromUtf8(F.readAll()).split(QLatin1Char('\n'))) {
                const QStringList Parts = Line.split(QStringLiteral(" | "));
                if (Parts.size() >= 1 && !Parts[0].trimmed().isEmpty())
                    FRules[Parts[0].trimmed()] << QStringList(Parts.mid(1));
            }
        FLog.open(QIODevice::WriteOnly | QIODevice::Append);
    }

    bool Connect(const QString &Server)
    {
        FSocket.connectToServer(Server);
        if (!FSocket.waitForConnected(5000))
            return false;
        QObject::connect(&FSocket, &QLocalSocket::readyRead, &FSocket, [this] { Read(); });
        QObject::connect(&FSocket, &QLocalSocket::disconnected, &FSocket, [] { Quit(); });
        return Run(QStringLiteral("start"), false);
    }

private:
    void Log(const QString &Line)
    {
        FLog.write((Line + QLatin1Char('\n')).toUtf8());
        FLog.flush();
    }

    void Read()
    {
        FReader.Append(FSocket.readAll());
        TFrame F;
        while (FReader.Next(F)) {
            if (F.Kind == fkCommand) {
                Log(QStringLiteral("cmd %1 %2 %3").arg(F.Message).arg(F.WParam).arg(F.LParam));
                if (!Run(QStringLiteral("cmd:%1").arg(F.Message), true))
                    return;
            } else if (F.Kind == fkRecord) {
                Log(QStringLiteral("rec %1 %2 %3")
                        .arg(F.DwData)
                        .arg(F.Data.size())
                        .arg(Escape(RecordText(F.Data))));
                if (!Run(QStringLiteral("rec:%1").arg(F.DwData), true))
                    return;
            } else if (F.Kind == fkClose) {
                Log(QStringLiteral("close"));
                Quit();
                return;
            }
        }
    }

    // False when the script ends the peer.
    bool Run(const QString &Key, bool Answer)
    {
        QStringList Actions;
        if (auto It = FRules.find(Key); It != FRules.end() && !It->isEmpty())
            Actions = It->size() > 1 ? It->takeFirst() : It->first();
        bool Replied = false;
        for (const QString &A : Actions) {
            const QStringList W = A.split(QLatin1Char(' '));
            if (W[0] == QLatin1String("reply")) {
                Write(ReplyFrame(W.value(1).toLongLong()));
                Replied = true;
            } else if (W[0] == QLatin1String("record")) {
                Write(RecordFrame(W.value(1).toUInt(), Unescape(A.section(QLatin1Char(' '), 2))));
            } else if (W[0] == QLatin1String("bigrecord")) {
                const uint32_t Size = W.value(2).toUInt();
                Write(RawRecordFrame(W.value(1).toUInt(), Size, QByteArray(Size, 'A')));
            } else if (W[0] == QLatin1String("shortrecord")) {
                Write(RawRecordFrame(W.value(1).toUInt(), W.value(2).toUInt(), QByteArray("A\0B\0", 4)));
            } else if (W[0] == QLatin1String("writedone")) {
                Write(WriteDoneFrame(W.value(1).toLongLong(), W.value(2).toLongLong()));
            } else if (W[0] == QLatin1String("exit")) {
                FSocket.abort();
                Quit();
                return false;
            }
        }
        if (Answer && !Replied)
            Write(ReplyFrame(0));
        return true;
    }

    void Write(const QByteArray &Frame)
    {
        FSocket.write(Frame);
        FSocket.flush();
    }

    QMap<QString, QList<QStringList>> FRules;
    QFile FLog;
    QLocalSocket FSocket;
    TFrameReader FReader;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() < 4) {
        std::fprintf(stderr, "Usage: recorder-peer <script> <log> <socket name>\n");
        return 2;
    }
    // A stand-in never outlives a test that forgot it.
    QTimer::singleShot(60000, &App, [] { QCoreApplication::exit(3); });
    TPeer Peer(Args[1], Args[2]);
    if (!Peer.Connect(Args.last()))
        return 1;
    return App.exec();
}
