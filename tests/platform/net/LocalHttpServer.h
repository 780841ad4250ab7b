#pragma once
// A small HTTP server on 127.0.0.1 for tests, running on its own thread with blocking sockets. It
// answers each request through a responder, closes every connection after one reply, keeps what it
// received, and stops by itself after a number of requests or a lifetime.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nettest
{

struct THttpRequest {
    QByteArray Method;
    QByteArray Target;
    QMap<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Body;

    QByteArray Header(const QByteArray &Name) const { return Headers.value(Name.toLower()); }
};

struct THttpReply {
    int Status = 200;
    QByteArray Reason = "OK";
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body = "OK";
    // Read the request, then never answer (the connection stays open until the server ends).
    bool Silent = false;
    // Send the head and this many bytes of the body, then stall (held open like Silent).
    qsizetype StallAfter = -1;
    // Sent as the Content-Length in place of the body's size when not negative.
    qsizetype AnnouncedLength = -1;
    // When not empty, sent as it stands in place of the whole reply (head and body), then closed.
    QByteArray Raw;
};

// One part of a multipart/form-data body.
struct TFormPart {
    QMap<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Name;
    QByteArray FileName;
    QByteArray Data;
};

inline QByteArray HeaderParam(const QByteArray &Header, const QByteArray &Param)
{
    for (QByteArray p : Header.split(';')) {
        p = p.trimmed();
        if (p.startsWith(Param + "=")) {
            QByteArray v = p.mid(Param.size() + 1);
            if (v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return QByteArray();
}

inline std::vector<TFormPart> ParseMultipart(const THttpRequest &Request)
{
    std::vector<TFormPart> parts;
    const QByteArray boundary = HeaderParam(Request.Header("content-type"), "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delim = "--" + boundary;
    const QByteArray &body = Request.Body;
    qsizetype pos = body.indexOf(delim);
    while (pos >= 0) {
        pos += delim.size();
        if (body.mid(pos, 2) == "--")
            break;
        pos += 2; // CR LF
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        const qsizetype next = body.indexOf("\r\n" + delim, headEnd);
        if (headEnd < 0 || next < 0)
            break;
        TFormPart part;
        for (const QByteArray &line : body.mid(pos, headEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.Headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const QByteArray disposition = part.Headers.value("content-disposition");
        part.Name = HeaderParam(disposition, "name");
        part.FileName = HeaderParam(disposition, "filename");
        part.Data = body.mid(headEnd + 4, next - headEnd - 4);
        parts.push_back(part);
        pos = next + 2;
    }
    return parts;
}

class TLocalHttpServer
{
public:
    using TResponder = std::function<THttpReply(const THttpRequest &)>;

    explicit TLocalHttpServer(TResponder Responder = {}, int MaxRequests = 100, int LifetimeMs = 60000)
        : FResponder(std::move(Responder)), FMaxRequests(MaxRequests), FLifetimeMs(LifetimeMs)
    {
        Begin();
    }
    // TLS with the given PEM certificate and key.
    TLocalHttpServer(const QByteArray &CertPem, const QByteArray &KeyPem, TResponder Responder = {})
        : FResponder(std::move(Responder)), FMaxRequests(20), FLifetimeMs(60000), FCertPem(CertPem),
          FKeyPem(KeyPem)
    {
        Begin();
    }
    ~TLocalHttpServer() { Stop(); }
    TLocalHttpServer(const TLocalHttpServer &) = delete;
    TLocalHttpServer &operator=(const TLocalHttpServer &) = delete;

    quint16 Port() const { return FPort; }
    QString Url(const QString &Path = QStringLiteral("/gate.php")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(FCertPem.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"))
            .arg(FPort)
            .arg(Path);
    }

    std::vector<THttpRequest> Requests() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FRequests;
    }
    // Waits until at least Count requests arrived.
    bool WaitForRequests(size_t Count, int TimeoutMs) const
    {
        std::unique_lock<std::mutex> lock(FLock);
        return FCond.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                              [&] { return FRequests.size() >= Count; });
    }
    // TLS handshakes that failed.
    int FailedHandshakes() const { return FFailedHandshakes.load(); }

    // Stops listening (later connections are refused) and ends the thread.
    void Stop()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
    }

private:
    class TServer : public QTcpServer
    {
    public:
        bool Tls = false;

    protected:
        void incomingConnection(qintptr Descriptor) override
        {
            QTcpSocket *s = Tls ? new QSslSocket(this) : new QTcpSocket(this);
            s->setSocketDescriptor(Descriptor);
            addPendingConnection(s);
        }
    };

    void Begin()
    {
        std::promise<quint16> ready;
        auto port = ready.get_future();
        FThread = std::thread([this, &ready] { Run(ready); });
        FPort = port.get();
    }

    static bool ReadRequest(QTcpSocket *S, THttpRequest &R)
    {
        QByteArray data;
        QElapsedTimer t;
        t.start();
        qsizetype headEnd = -1;
        qsizetype length = 0;
        while (t.elapsed() < 5000 && data.size() < (16 << 20)) {
            if (headEnd < 0) {
                headEnd = data.indexOf("\r\n\r\n");
                if (headEnd >= 0) {
                    const QList<QByteArray> lines = data.left(headEnd).split('\n');
                    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                    R.Method = first.value(0);
                    R.Target = first.value(1);
                    for (qsizetype i = 1; i < lines.size(); ++i) {
                        const qsizetype colon = lines[i].indexOf(':');
                        if (colon > 0)
                            R.Headers.insert(lines[i].left(colon).trimmed().toLower(),
                                             lines[i].mid(colon + 1).trimmed());
                    }
                    length = R.Header("content-length").toLongLong();
                }
            }
            if (headEnd >= 0 && data.size() >= headEnd + 4 + length) {
                R.Body = data.mid(headEnd + 4, length);
                return true;
            }
            if (!S->waitForReadyRead(100) && S->state() != QAbstractSocket::ConnectedState)
                return false;
            data += S->readAll();
        }
        return false;
    }

    void Run(std::promise<quint16> &Ready)
    {
        TServer server;
        server.Tls = !FCertPem.isEmpty();
        server.listen(QHostAddress::LocalHost, 0);
        Ready.set_value(server.serverPort());
        std::vector<std::unique_ptr<QTcpSocket>> held;
        QElapsedTimer life;
        life.start();
        int handled = 0;
        while (!FStop && handled < FMaxRequests && life.elapsed() < FLifetimeMs) {
            if (!server.waitForNewConnection(50))
                continue;
            while (QTcpSocket *raw = server.nextPendingConnection()) {
                std::unique_ptr<QTcpSocket> s(raw);
                if (server.Tls) {
                    auto *ssl = static_cast<QSslSocket *>(raw);
                    ssl->setLocalCertificate(QSslCertificate(FCertPem));
                    ssl->setPrivateKey(QSslKey(FKeyPem, QSsl::Rsa));
                    ssl->startServerEncryption();
                    if (!ssl->waitForEncrypted(3000)) {
                        ++FFailedHandshakes;
                        continue;
                    }
                }
                THttpRequest request;
                if (!ReadRequest(s.get(), request))
                    continue;
                ++handled;
                {
                    std::lock_guard<std::mutex> lock(FLock);
                    FRequests.push_back(request);
                }
                FCond.notify_all();
                const THttpReply reply = FResponder ? FResponder(request) : THttpReply();
                if (reply.Silent) {
                    held.push_back(std::move(s));
                    continue;
                }
                QByteArray out = reply.Raw;
                if (out.isEmpty()) {
                    out = "HTTP/1.1 " + QByteArray::number(reply.Status) + ' ' + reply.Reason + "\r\n";
                    bool hasType = false;
                    for (const auto &h : reply.Headers) {
                        out += h.first + ": " + h.second + "\r\n";
                        hasType = hasType || h.first.toLower() == "content-type";
                    }
                    if (!hasType)
                        out += "Content-Type: text/plain; charset=utf-8\r\n";
                    out += "Content-Length: " +
                           QByteArray::number(reply.AnnouncedLength >= 0 ? reply.AnnouncedLength
                                                                         : reply.Body.size()) +
                           "\r\nConnection: close\r\n\r\n";
                    if (reply.StallAfter >= 0) {
                        out += reply.Body.left(reply.StallAfter);
                        s->write(out);
                        s->waitForBytesWritten(2000);
                        held.push_back(std::move(s));
                        continue;
                    }
                    out += reply.Body;
                }
                s->write(out);
                s->waitForBytesWritten(2000);
                s->disconnectFromHost();
                if (s->state() != QAbstractSocket::UnconnectedState)
                    s->waitForDisconnected(1000);
            }
        }
        server.close();
    }

    TResponder FResponder;
    int FMaxRequests;
    int FLifetimeMs;
    QByteArray FCertPem;
    QByteArray FKeyPem;
    std::thread FThread;
    quint16 FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FFailedHandshakes{0};
    mutable std::mutex FLock;
    mutable std::condition_variable FCond;
    std::vector<THttpRequest> FRequests;
};

} // namespace nettest
