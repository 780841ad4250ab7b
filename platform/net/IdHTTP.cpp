/*
 * Carries out blocking HTTP/1.1 calls on the calling thread and hands the reply body back as
 * bytes, as decoded text or through a stream. The Get and Post overloads prepare a body and
 * content type, and DoRequest then runs each hop: open a fresh TConnection, send, ReadHead, then
 * ReadBody through an optional TInflater. The connection's Buffer is shared by these readers, each
 * taking its part off the front, so they must run in that order. Failures travel as exceptions,
 * and what had reached the caller's stream is then rolled back. DecodeBody relies on the Response
 * fields that DoRequest has just filled.
 */
#include "platform/net/IdHTTP.h"

#include "platform/net/IdMultipartFormData.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLocale>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <zlib.h>

namespace
{
bool IsLoopbackHost(const QString &Host)
{
    if (Host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    return a.setAddress(Host) && a.isLoopback();
}

bool IsAllowedUrl(const QUrl &Url)
{
    if (!Url.isValid() || Url.host().isEmpty())
        return false;
    const QString scheme = Url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && IsLoopbackHost(Url.host());
}

// A redirect stays with the server the call was made to: same scheme, host and port.
bool IsSameServer(const QUrl &From, const QUrl &To)
{
    const QString scheme = From.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return To.scheme().toLower() == scheme && To.host().compare(From.host(), Qt::CaseInsensitive) == 0 &&
           To.port(defaultPort) == From.port(defaultPort);
}

// The certificates OpenSSL's own variables name, or nothing when neither is set. SSL_CERT_FILE (a
// bundle) stands in for the system's bundle and SSL_CERT_DIR (folders separated by ":", certificates
// under their hashed names) for the system's folder; the one left unset keeps the system's part.
std::optional<QList<QSslCertificate>> CaCertificatesFromEnvironment()
{
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    const QString dirs = qEnvironmentVariable("SSL_CERT_DIR");
    if (file.isEmpty() && dirs.isEmpty())
        return std::nullopt;
    QList<QSslCertificate> cas;
    // The system's set is loaded when one of the two variables is unset. With both set, the result
    // holds just the certificates they name.
    if (file.isEmpty() || dirs.isEmpty())
        cas = QSslConfiguration::systemCaCertificates();
    if (!file.isEmpty())
        cas += QSslCertificate::fromPath(file, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    // Eight hex digits, a dot and a number, such as "0a1b2c3d.0". Other files in the folder are
    // skipped, so a certificate also present under a plain name is not read twice.
    const QRegularExpression hashed(QStringLiteral("^[0-9a-f]{8}\\.[0-9]+$"));
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QDir folder(dir);
        for (const QString &name : folder.entryList(QDir::Files)) {
            if (hashed.match(name).hasMatch())
                cas += QSslCertificate::fromPath(folder.filePath(name), QSsl::Pem,
                                                 QSslCertificate::PatternSyntax::FixedString);
        }
    }
    return cas;
}

// Slices of the blocking waits, so a stop is seen within a few tens of milliseconds.
constexpr int PollMs = 50;
// After a body of the announced length the server has this long to close the connection it was asked
// to close; a byte instead means the body is longer than announced.
constexpr int CloseGraceMs = 2000;
// Bounds the buffer while a terminator is still being looked for, both in the head and in the
// lines of a chunked body; without it a server that sends no line end could grow the buffer
// without limit.
constexpr qsizetype MaxHeadBytes = 64 * 1024;

// One request on a connection of its own, with blocking waits on the calling thread. The network
// access manager reads exactly the announced length and drops what follows unseen, so a longer body
// would pass there for a whole one.
class TConnection
{
public:
    // Outcome of Fill: bytes were appended to Buffer, the connection has ended, or the quiet
    // period passed. fQuiet can come back just when QuietMs is above 0.
    enum TFill { fData, fClosed, fQuiet };

    // Stopped is called on each round of the waits, so it must hold a callable and be cheap.
    TConnection(int TimeoutMs, std::function<bool()> Stopped)
        : FTimeoutMs(TimeoutMs), FStopped(std::move(Stopped))
    {
    }

    // Must return normally before Send or Fill is used: on the TLS path FSocket stays null until
    // the handshake has finished, and a throw destroys the half-open socket.
    void Open(const QUrl &Url)
    {
        const bool tls = Url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        const auto port = static_cast<quint16>(Url.port(tls ? 443 : 80));
        QElapsedTimer idle;
        idle.start();
        if (!tls) {
            FSocket = std::make_unique<QTcpSocket>();
            FSocket->connectToHost(Url.host(), port);
            while (FSocket->state() != QAbstractSocket::ConnectedState) {
                Check(idle);
                if (FSocket->state() == QAbstractSocket::UnconnectedState)
                    throw EIdSocketError(FSocket->errorString());
                FSocket->waitForConnected(PollMs);
            }
            return;
        }
        auto ssl = std::make_unique<QSslSocket>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // Authorities the program itself added stay trusted.
        if (auto cas = CaCertificatesFromEnvironment())
            config.setCaCertificates(config.caCertificates() + *cas);
        ssl->setSslConfiguration(config);
        // The errors are recorded, not ignored, so a failed certificate check still ends the
        // handshake. The loop below then finds the socket unconnected and puts these texts in its
        // message instead of the general socket error.
        QObject::connect(ssl.get(), &QSslSocket::sslErrors, ssl.get(),
                         [this](const QList<QSslError> &E) { FSslErrors = E; });
        ssl->connectToHostEncrypted(Url.host(), port);
        while (!ssl->isEncrypted()) {
            Check(idle);
            if (ssl->state() == QAbstractSocket::UnconnectedState) {
                QStringList texts;
                for (const QSslError &e : FSslErrors)
                    texts += e.errorString();
                throw EIdSocketError(
                    texts.isEmpty()
                        ? ssl->errorString()
                        : QStringLiteral("SSL handshake failed: %1").arg(texts.join(QStringLiteral("; "))));
            }
            ssl->waitForEncrypted(PollMs);
        }
        FSocket = std::move(ssl);
    }

    // The timer restarts whenever some bytes go out, so the timeout limits a stall and not the
    // whole upload; a large body may take longer than FTimeoutMs as long as it keeps moving.
    void Send(const QByteArray &Data)
    {
        FSocket->write(Data);
        QElapsedTimer idle;
        idle.start();
        while (FSocket->bytesToWrite() > 0) {
            Check(idle);
            if (FSocket->state() != QAbstractSocket::ConnectedState)
                throw EIdSocketError(FSocket->errorString());
            if (FSocket->waitForBytesWritten(PollMs))
                idle.restart();
        }
    }

    // Waits for more bytes into Buffer, or the connection's end; QuietMs > 0 gives up after that long
    // without data.
    TFill Fill(int QuietMs = 0)
    {
        QElapsedTimer idle;
        idle.start();
        for (;;) {
            if (FStopped())
                throw EIdConnClosedGracefully(QStringLiteral("Connection closed."));
            // Looked at before the socket's state, so bytes that arrived just ahead of the close
            // are handed over first and fClosed is reported on a later call.
            if (FSocket->bytesAvailable() > 0) {
                Buffer += FSocket->readAll();
                return fData;
            }
            if (FSocket->state() != QAbstractSocket::ConnectedState) {
                // RemoteHostClosedError is the ordinary end of a reply, and UnknownSocketError is
                // what Qt reports when no error was recorded. Other errors must not pass as a
                // clean end, or a body framed by the close would look complete.
                const auto e = FSocket->error();
                if (e != QAbstractSocket::RemoteHostClosedError && e != QAbstractSocket::UnknownSocketError)
                    throw EIdSocketError(FSocket->errorString());
                return fClosed;
            }
            // Tested before Check, so a quiet period equal to the read timeout ends as fQuiet and
            // not as EIdReadTimeout.
            if (QuietMs > 0 && idle.elapsed() >= QuietMs)
                return fQuiet;
            Check(idle);
            FSocket->waitForReadyRead(PollMs);
        }
    }

    int TimeoutMs() const { return FTimeoutMs; }

    // Bytes received but not yet consumed. ReadHead leaves the start of the body here, so readers
    // must look at it before calling Fill.
    QByteArray Buffer;

private:
    // A stop request is tested first and wins over a timeout that is due at the same moment.
    void Check(const QElapsedTimer &Idle) const
    {
        if (FStopped())
            throw EIdConnClosedGracefully(QStringLiteral("Connection closed."));
        if (Idle.elapsed() >= FTimeoutMs)
            throw EIdReadTimeout(QStringLiteral("Read timed out."));
    }

    int FTimeoutMs;
    std::function<bool()> FStopped;
    std::unique_ptr<QTcpSocket> FSocket;
    QList<QSslError> FSslErrors;
};

// A parsed status line with its header fields, kept in order of arrival and with repeats.
struct THead {
    int32_t Code = 0;
    QString Reason;
    QList<QPair<QByteArray, QByteArray>> Fields; // names in lower case

    // The values of every field of that name, joined as one list.
    QByteArray Field(const QByteArray &Name) const
    {
        // Names are compared exactly, so the caller must pass them in lower case. Two
        // "Content-Length: 5" fields give "5, 5"; a missing field gives an empty value, the same
        // as a field sent empty.
        QByteArrayList values;
        for (const auto &f : Fields)
            if (f.first == Name)
                values += f.second;
        return values.join(", ");
    }
};

// Reads the final head, past any interim (1xx) ones.
THead ReadHead(TConnection &C)
{
    // Each round parses one head. Interim heads are dropped and the next one is searched for in
    // what remains of the buffer, which may already hold it.
    for (;;) {
        qsizetype end = C.Buffer.indexOf("\r\n\r\n");
        while (end < 0) {
            if (C.Buffer.size() > MaxHeadBytes)
                throw EIdSocketError(QStringLiteral("The reply's head is too long."));
            if (C.Fill() == TConnection::fClosed)
                throw EIdSocketError(C.Buffer.isEmpty()
                                         ? QStringLiteral("The server closed the connection without a reply.")
                                         : QStringLiteral("The connection closed within the reply's head."));
            end = C.Buffer.indexOf("\r\n\r\n");
        }
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // below removes.
        const QByteArrayList lines = C.Buffer.left(end).split('\n');
        C.Buffer.remove(0, end + 4);
        const QByteArray status = lines.value(0).trimmed();
        const qsizetype sp1 = status.indexOf(' ');
        const qsizetype sp2 = status.indexOf(' ', sp1 + 1);
        bool ok = false;
        THead h;
        // For "HTTP/1.1 404 Not Found" sp1 is 8 and sp2 is 12, so three characters from 9 give 404
        // and the rest is the reason. Without a reason sp2 is -1 and the code runs to the end of
        // the line.
        h.Code = status.mid(sp1 + 1, sp2 < 0 ? -1 : sp2 - sp1 - 1).toInt(&ok);
        if (!status.startsWith("HTTP/1.") || sp1 < 0 || !ok || h.Code < 100 || h.Code > 999)
            throw EIdSocketError(QStringLiteral("The server's reply is not HTTP."));
        h.Reason = sp2 < 0 ? QString() : QString::fromLatin1(status.mid(sp2 + 1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Lines with no colon, or with nothing before it, are skipped rather than failing the
            // reply.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                h.Fields.append(
                    {lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed()});
        }
        // 101 is returned although it is a 1xx code, since no further HTTP head follows it;
        // DoRequest then reports it as a failed call.
        if (h.Code >= 200 || h.Code == 101)
            return h;
    }
}

using TTake = std::function<void(const char *Data, qsizetype Size)>;

EIdSocketError Longer(int64_t Announced)
{
    return EIdSocketError(
        QStringLiteral("The server sent more than the %1 bytes it announced.").arg(Announced));
}

// Takes one line off the buffer and returns it without its line end, so an empty result means an
// empty line. Cut is the error text for a connection that closes first.
QByteArray ReadLine(TConnection &C, const QString &Cut)
{
    qsizetype eol = C.Buffer.indexOf("\r\n");
    while (eol < 0) {
        if (C.Buffer.size() > MaxHeadBytes)
            throw EIdSocketError(QStringLiteral("The reply's chunked body is malformed."));
        if (C.Fill() == TConnection::fClosed)
            throw EIdSocketError(Cut);
        eol = C.Buffer.indexOf("\r\n");
    }
    const QByteArray line = C.Buffer.left(eol);
    C.Buffer.remove(0, eol + 2);
    return line;
}

void ReadChunked(TConnection &C, const TTake &Take)
{
    const QString cut = QStringLiteral("The connection closed within the chunked body.");
    const QString malformed = QStringLiteral("The reply's chunked body is malformed.");
    for (;;) {
        QByteArray line = ReadLine(C, cut);
        // Drops chunk extensions: "1a;x=y" becomes "1a", read as hexadecimal 26. A size too large
        // for 64 bits makes the conversion fail and is rejected as malformed.
        const qsizetype semi = line.indexOf(';');
        if (semi >= 0)
            line.truncate(semi);
        bool ok = false;
        int64_t left = line.trimmed().toLongLong(&ok, 16);
        if (!ok || left < 0)
            throw EIdSocketError(malformed);
        if (left == 0)
            break;
        while (left > 0) {
            if (C.Buffer.isEmpty() && C.Fill() == TConnection::fClosed)
                throw EIdSocketError(cut);
            // Passes on what is there without waiting for the whole chunk, and no more than the
            // chunk holds, since the following bytes are its line end and the next size.
            const auto n = static_cast<qsizetype>(std::min<int64_t>(C.Buffer.size(), left));
            // Take gets a pointer into the buffer, valid until the removal on the next line, so it
            // has to use or copy the data before it returns.
            Take(C.Buffer.constData(), n);
            C.Buffer.remove(0, n);
            left -= n;
        }
        // The chunk's data must be followed directly by a line end; anything else means the size
        // did not match the data.
        if (!ReadLine(C, cut).isEmpty())
            throw EIdSocketError(malformed);
    }
    // Trailer fields up to the empty line.
    while (!ReadLine(C, cut).isEmpty()) {
    }
}

// The body as the head frames it: chunked, the announced length, or up to the connection's close.
void ReadBody(TConnection &C, bool Chunked, int64_t Announced, const TTake &Take)
{
    // Chunked framing takes precedence over a length. A negative Announced means that none was
    // given, and the body then runs to the close.
    if (Chunked) {
        ReadChunked(C, Take);
        return;
    }
    if (Announced < 0) {
        // The first pass delivers what came in together with the head before waiting for more;
        // starting with Fill could end the loop with those bytes undelivered.
        do {
            if (!C.Buffer.isEmpty())
                Take(C.Buffer.constData(), C.Buffer.size());
            C.Buffer.clear();
        } while (C.Fill() != TConnection::fClosed);
        return;
    }
    int64_t got = 0;
    for (;;) {
        // With 10 bytes announced and pieces of 4 and 9 arriving, 4 and then 6 are taken; the 3
        // left in the buffer raise the error below. An announced length of 0 takes nothing and
        // leaves the loop at once.
        const auto n = static_cast<qsizetype>(std::min<int64_t>(C.Buffer.size(), Announced - got));
        if (n > 0) {
            Take(C.Buffer.constData(), n);
            C.Buffer.remove(0, n);
            got += n;
        }
        if (!C.Buffer.isEmpty())
            throw Longer(Announced);
        if (got == Announced)
            break;
        if (C.Fill() == TConnection::fClosed)
            throw EIdSocketError(
                QStringLiteral("The connection closed after %1 of %2 bytes.").arg(got).arg(Announced));
    }
    // Asked to close after the reply, the server ends here; any byte more belongs to a longer body.
    if (C.Fill(std::min(CloseGraceMs, C.TimeoutMs())) == TConnection::fData)
        throw Longer(Announced);
}

// Undoes a gzip or deflate content coding as the bytes arrive.
class TInflater
{
public:
    // If this throws, the destructor does not run, so inflateEnd is not called on a stream that
    // was not set up.
    TInflater()
    {
        // 32 more window bits: the gzip and zlib wrappers are both recognised.
        if (inflateInit2(&FStream, MAX_WBITS + 32) != Z_OK)
            throw EIdException(QStringLiteral("The decompressor could not start."));
    }
    ~TInflater() { inflateEnd(&FStream); }
    // zlib's internal state refers back to its z_stream, and a copy would also release that state
    // twice.
    TInflater(const TInflater &) = delete;
    TInflater &operator=(const TInflater &) = delete;

    // Returns what the given piece unpacks to, possibly nothing. Bytes after the end of the
    // compressed stream are ignored.
    QByteArray Feed(const char *Data, qsizetype Size)
    {
        QByteArray out;
        if (FEnded)
            return out;
        FStream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data));
        FStream.avail_in = static_cast<uInt>(Size);
        char buffer[64 * 1024];
        // Each round unpacks at most 64 KB, so a small input that expands a lot takes several
        // rounds.
        while (FStream.avail_in > 0 && !FEnded) {
            FStream.next_out = reinterpret_cast<Bytef *>(buffer);
            FStream.avail_out = sizeof buffer;
            const int rc = inflate(&FStream, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw Damaged();
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - FStream.avail_out));
            FEnded = rc == Z_STREAM_END;
            // Z_BUF_ERROR says that no progress was possible, not that the data is bad; leaving
            // the loop avoids calling again with the same result.
            if (rc == Z_BUF_ERROR)
                break;
        }
        return out;
    }
    // Call after the last Feed. It catches a compressed stream that stops early although the
    // transfer itself ended properly; a body without a single byte fails here too.
    void Finish() const
    {
        if (!FEnded)
            throw Damaged();
    }

private:
    static EIdSocketError Damaged()
    {
        return EIdSocketError(QStringLiteral("The reply's compressed body is damaged."));
    }

    z_stream FStream{};
    bool FEnded = false;
};

bool IsRedirect(int32_t Code)
{
    return Code == 301 || Code == 302 || Code == 303 || Code == 307 || Code == 308;
}

// The language field the network access manager sends by itself.
QByteArray AcceptLanguage()
{
    // "de_DE" gives "de-DE,en,*", "en_US" gives "en-US,*" and the "C" locale gives "en,*".
    const QString locale = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (locale == QLatin1String("C"))
        return "en,*";
    if (locale.startsWith(QLatin1String("en-")))
        return (locale + QStringLiteral(",*")).toLatin1();
    return (locale + QStringLiteral(",en,*")).toLatin1();
}

// Reads from the beginning whatever the stream's position was, and leaves the position moved. A
// null stream gives an empty body, and a short read shrinks the result to the bytes actually read.
QByteArray ReadWhole(TStream *S)
{
    QByteArray data;
    if (S == nullptr)
        return data;
    const int64_t size = S->Size();
    S->Seek(0, soBeginning);
    data.resize(static_cast<qsizetype>(size));
    const int64_t got = S->Read(data.data(), size);
    data.resize(static_cast<qsizetype>(std::max<int64_t>(got, 0)));
    return data;
}
} // namespace

bool TIdHTTP::IsAllowedURL(const QString &URL)
{
    return IsAllowedUrl(QUrl(URL));
}

// Returns the body of a 2xx reply, or writes it to Sink, in which case the result is empty. Other
// final codes raise EIdHTTPProtocolException carrying the body received. Body null means a request
// without one, while an empty Body still sends "Content-Length: 0".
QByteArray TIdHTTP::DoRequest(const QByteArray &Verb, const QString &URL, const QByteArray *Body,
                              const QString &ContentType, TStream *Sink)
{
    // Cleared before the address check, so a refused call does not leave the previous reply's
    // values behind.
    Response = TIdHTTPResponse();
    const QUrl start(URL);
    if (!IsAllowedUrl(start))
        throw EIdException(
            QStringLiteral("Address refused (only https, or http to this machine): %1").arg(URL));

    const int64_t sinkStart = Sink != nullptr ? Sink->Position() : 0;
    const auto tooLarge = [this] {
        return EIdException(QStringLiteral("Reply larger than %1 bytes.").arg(FMaxContentLength));
    };
    try {
        QUrl url = start;
        // One round per hop, each on its own connection. With FRedirectMaximum at 2, the replies
        // at hops 0 and 1 are followed and a third redirect is reported as an error by its code.
        for (int32_t hops = 0;; ++hops) {
            // Must be fresh for each hop: the length check below accepts a first value while
            // ContentLength is still negative, so a redirect's own length would clash with the
            // final reply's.
            Response = TIdHTTPResponse();
            // Holds the address being requested, so after redirects it tells where the reply came
            // from; it is not the reply's Location field.
            Response.Location = url.toString();
            TConnection conn(FReadTimeout > 0 ? FReadTimeout : DefaultReadTimeout,
                             [this] { return StopAsked(); });
            conn.Open(url);

            QByteArray target =
                url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
            if (!target.startsWith('/'))
                target.prepend('/');
            QByteArray head = Verb + ' ' + target + " HTTP/1.1\r\nHost: " +
                              url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() +
                              "\r\n";
            if (!Request.UserAgent.isEmpty())
                head += "User-Agent: " + Request.UserAgent.toUtf8() + "\r\n";
            if (!Request.Accept.isEmpty())
                head += "Accept: " + Request.Accept.toLatin1() + "\r\n";
            // No content coding asked for; the close marks the end of a body sent without a length.
            head += "Accept-Encoding: identity\r\nAccept-Language: " + AcceptLanguage() +
                    "\r\nConnection: close\r\n";
            if (Body != nullptr) {
                if (!ContentType.isEmpty())
                    head += "Content-Type: " + ContentType.toUtf8() + "\r\n";
                head += "Content-Length: " + QByteArray::number(Body->size()) + "\r\n";
            }
            head += "\r\n";
            conn.Send(Body != nullptr ? head + *Body : head);

            const THead reply = ReadHead(conn);
            const int32_t code = reply.Code;
            Response.ResponseCode = code;
            Response.ResponseText = reply.Reason;
            const QString ct = QString::fromUtf8(reply.Field("content-type"));
            Response.ContentType = ct.section(QLatin1Char(';'), 0, 0).trimmed();
            // For 'text/html; charset="utf-8"' the type becomes "text/html", and the 8 characters
            // of "charset=" and the quotes are removed to leave "utf-8".
            for (const QString &param : ct.split(QLatin1Char(';')).mid(1)) {
                const QString p = param.trimmed();
                if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive))
                    Response.CharSet = p.mid(8).remove(QLatin1Char('"')).trimmed();
            }
            // A length sent along with chunked framing is left unread, so ContentLength keeps its
            // initial value and the limit is enforced on the bytes as they arrive.
            const bool chunked = reply.Field("transfer-encoding").toLower().contains("chunked");
            if (!chunked && !reply.Field("content-length").isEmpty()) {
                // Repeated fields must agree.
                bool ok = true;
                // "5, 5" is accepted as 5. For "5, 6" the second value differs from the stored 5,
                // ok turns false and the reply is refused, since its end would be ambiguous.
                const QByteArrayList values = reply.Field("content-length").split(',');
                for (const QByteArray &v : values) {
                    bool one = false;
                    const int64_t n = v.trimmed().toLongLong(&one);
                    ok = ok && one && n >= 0 && (Response.ContentLength < 0 || n == Response.ContentLength);
                    Response.ContentLength = n;
                }
                if (!ok)
                    throw EIdSocketError(QStringLiteral("The reply's length is malformed."));
            }

            const QByteArray location = reply.Field("location");
            if (FHandleRedirects && IsRedirect(code) && !location.isEmpty() &&
                hops < std::max(FRedirectMaximum, 0)) {
                // A relative target is resolved against the current hop but compared with the
                // address the call began with, so a chain cannot drift to another server.
                const QUrl to = url.resolved(QUrl::fromEncoded(location));
                if (!IsSameServer(start, to) || !IsAllowedUrl(to))
                    throw EIdException(
                        QStringLiteral("Redirect refused (only to the same server): %1").arg(to.toString()));
                url = to;
                // Leaves the redirect's body unread; conn goes out of scope here and the next
                // round opens a new one.
                continue;
            }

            // Refuses an oversized reply from its announced length, before a byte of the body is
            // delivered.
            if (FMaxContentLength > 0 && Response.ContentLength > FMaxContentLength)
                throw tooLarge();
            const bool success = code >= 200 && code < 300;
            const QByteArray coding = reply.Field("content-encoding").trimmed().toLower();
            std::unique_ptr<TInflater> inflater;
            // A server may compress although identity was asked for. Any other coding is passed on
            // as received.
            if (coding == "gzip" || coding == "x-gzip" || coding == "deflate")
                inflater = std::make_unique<TInflater>();
            QByteArray kept;
            // raw counts bytes as received and decoded counts them after unpacking. Both are held
            // to the limit, so a small compressed body that expands far beyond it is stopped as
            // well.
            int64_t raw = 0;
            int64_t decoded = 0;
            bool begun = false;
            const auto deliver = [&](const QByteArray &Data) {
                if (Data.isEmpty())
                    return;
                decoded += Data.size();
                if (FMaxContentLength > 0 && decoded > FMaxContentLength)
                    throw tooLarge();
                // The body of an error reply goes to kept even when a Sink is given, so the
                // caller's stream receives content from successful replies alone.
                if (success && Sink != nullptr)
                    Sink->WriteBuffer(Data.constData(), Data.size());
                else
                    kept += Data;
            };
            const auto take = [&](const char *Data, qsizetype Size) {
                raw += Size;
                if (FMaxContentLength > 0 && raw > FMaxContentLength)
                    throw tooLarge();
                deliver(inflater ? inflater->Feed(Data, Size) : QByteArray(Data, Size));
                // Runs after the first piece was delivered, so an empty body triggers neither
                // event. The total passed is 0 when the length is unknown.
                if (!begun && OnWorkBegin)
                    OnWorkBegin(wmRead, std::max<int64_t>(Response.ContentLength, 0));
                begun = true;
                // Reports received rather than unpacked bytes, which keeps the count comparable
                // with the total given to OnWorkBegin.
                if (OnWork)
                    OnWork(wmRead, raw);
                // Lets a stop requested inside OnWork take effect with this piece instead of at
                // the next wait.
                if (StopAsked())
                    throw EIdConnClosedGracefully(QStringLiteral("Connection closed."));
            };
            // These replies have no body even when they announce a length; reading one would wait
            // for bytes that do not come.
            const bool noBody = Verb == "HEAD" || code < 200 || code == 204 || code == 304;
            try {
                if (!noBody) {
                    ReadBody(conn, chunked, Response.ContentLength, take);
                    if (inflater)
                        inflater->Finish();
                }
            } catch (const EIdSocketError &) {
                // An error reply is reported by its status, however its body ended.
                if (code < 300)
                    throw;
            }
            // Redirects that were not followed, 304 and 101 end here along with the 4xx and 5xx
            // codes.
            if (code >= 300 || code < 200)
                throw EIdHTTPProtocolException(
                    code, QStringLiteral("HTTP/1.1 %1 %2").arg(code).arg(Response.ResponseText), kept);
            return kept;
        }
    } catch (...) {
        // What reached the stream of a failed call is taken back.
        if (Sink != nullptr && Sink->Position() != sinkStart) {
            // A stream that stood at 100 and received 40 bytes goes back to size and position 100.
            // If that fails, the failure is logged and the original exception still reaches the
            // caller.
            try {
                Sink->SetSize(sinkStart);
                Sink->SetPosition(sinkStart);
            } catch (...) {
                LogSwallowedException("TIdHTTP.DoRequest", URL);
            }
        }
        throw;
    }
}

// Uses the character set of the latest reply, so it has to run after DoRequest; the callers ensure
// this by passing that call's result as the argument. A missing or unknown character set falls
// back to UTF-8.
QString TIdHTTP::DecodeBody(const QByteArray &Body) const
{
    if (!Response.CharSet.isEmpty()) {
        QStringDecoder dec(Response.CharSet.toLatin1().constData());
        if (dec.isValid())
            return dec.decode(Body);
    }
    return QString::fromUtf8(Body);
}

QString TIdHTTP::Get(const QString &URL)
{
    return DecodeBody(DoRequest("GET", URL, nullptr, QString()));
}

// The stream receives the body's bytes after any decompression, without conversion from the
// reply's character set.
void TIdHTTP::Get(const QString &URL, TStream *AResponseContent)
{
    DoRequest("GET", URL, nullptr, QString(), AResponseContent);
}

// "text/plain" with "utf-8" gives "text/plain; charset=utf-8". A character set without a type is
// dropped, and DoRequest then sends no Content-Type.
static QString RequestContentType(const TIdHTTPRequest &Request)
{
    QString ct = Request.ContentType;
    if (!ct.isEmpty() && !Request.CharSet.isEmpty())
        ct += QStringLiteral("; charset=") + Request.CharSet;
    return ct;
}

// Sends the whole stream from its start, held in memory, so redirects can send the same body
// again.
QString TIdHTTP::Post(const QString &URL, TStream *ASource)
{
    const QByteArray body = ReadWhole(ASource);
    return DecodeBody(DoRequest("POST", URL, &body, RequestContentType(Request)));
}

void TIdHTTP::Post(const QString &URL, TStream *ASource, TStream *AResponseContent)
{
    const QByteArray body = ReadWhole(ASource);
    DoRequest("POST", URL, &body, RequestContentType(Request), AResponseContent);
}

// The content type comes from the form and not from Request. A null form posts an empty body
// without a Content-Type.
QString TIdHTTP::Post(const QString &URL, const TIdMultiPartFormDataStream *ASource)
{
    const QByteArray body = ASource ? ASource->AsBytes() : QByteArray();
    return DecodeBody(DoRequest("POST", URL, &body, ASource ? ASource->RequestContentType() : QString()));
}

void TIdHTTP::Post(const QString &URL, const TIdMultiPartFormDataStream *ASource, TStream *AResponseContent)
{
    const QByteArray body = ASource ? ASource->AsBytes() : QByteArray();
    DoRequest("POST", URL, &body, ASource ? ASource->RequestContentType() : QString(), AResponseContent);
}
