#include "platform/net/IdHTTP.h"

#include "platform/net/IdMultipartFormData.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SwallowedException.h"

#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <memory>
#include <optional>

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
    if (file.isEmpty() || dirs.isEmpty())
        cas = QSslConfiguration::systemCaCertificates();
    if (!file.isEmpty())
        cas += QSslCertificate::fromPath(file, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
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

QByteArray TIdHTTP::DoRequest(const QByteArray &Verb, const QString &URL, const QByteArray *Body,
                              const QString &ContentType, TStream *Sink)
{
    Response = TIdHTTPResponse();
    const QUrl url(URL);
    if (!IsAllowedUrl(url))
        throw EIdException(
            QStringLiteral("Address refused (only https, or http to this machine): %1").arg(URL));

    QNetworkAccessManager nam;
    nam.setRedirectPolicy(FHandleRedirects ? QNetworkRequest::UserVerifiedRedirectPolicy
                                           : QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest req(url);
    req.setMaximumRedirectsAllowed(std::max(FRedirectMaximum, 0));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        // Authorities the program itself added stay trusted.
        if (auto cas = CaCertificatesFromEnvironment())
            ssl.setCaCertificates(ssl.caCertificates() + *cas);
    }
    req.setSslConfiguration(ssl);
    if (!Request.UserAgent.isEmpty())
        req.setHeader(QNetworkRequest::UserAgentHeader, Request.UserAgent);
    if (!Request.Accept.isEmpty())
        req.setRawHeader("Accept", Request.Accept.toLatin1());
    if (Body != nullptr && !ContentType.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, ContentType);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(FReadTimeout > 0 ? FReadTimeout : DefaultReadTimeout);
    bool timedOut = false;
    bool tooLarge = false;
    bool stopped = false;
    QString refusedRedirect;
    // A successful reply's body goes to Sink as it arrives; without a sink, and for error replies,
    // it is kept here.
    QByteArray kept;
    int64_t bodyBytes = 0;
    std::exception_ptr sinkFailure;
    const int64_t sinkStart = Sink != nullptr ? Sink->Position() : 0;

    std::unique_ptr<QNetworkReply> reply(Verb == "GET"     ? nam.get(req)
                                         : Body != nullptr ? nam.sendCustomRequest(req, Verb, *Body)
                                                           : nam.sendCustomRequest(req, Verb));
    QNetworkReply *r = reply.get();
    const auto drain = [&] {
        const QByteArray chunk = r->readAll();
        if (chunk.isEmpty() || sinkFailure)
            return;
        const int32_t code = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (code < 200 || code >= 300) {
            kept += chunk;
            return;
        }
        bodyBytes += chunk.size();
        if (Sink == nullptr) {
            kept += chunk;
            return;
        }
        try {
            Sink->WriteBuffer(chunk.constData(), chunk.size());
        } catch (...) {
            sinkFailure = std::current_exception();
            r->abort();
        }
    };
    QObject::connect(r, &QNetworkReply::readyRead, &loop, drain);
    const auto kick = [&idle] { idle.start(); };
    QObject::connect(r, &QNetworkReply::downloadProgress, &loop, kick);
    if (FMaxContentLength > 0)
        QObject::connect(r, &QNetworkReply::downloadProgress, &loop,
                         [this, r, &tooLarge](qint64 Received, qint64 Total) {
                             if (!tooLarge && (Received > FMaxContentLength || Total > FMaxContentLength)) {
                                 tooLarge = true;
                                 r->abort();
                             }
                         });
    bool begun = false;
    const auto work = [&](TWorkMode Mode, qint64 Done, qint64 Total) {
        if (!begun && OnWorkBegin)
            OnWorkBegin(Mode, std::max<qint64>(Total, 0));
        begun = true;
        if (OnWork)
            OnWork(Mode, Done);
        if (StopAsked() && !stopped) {
            stopped = true;
            r->abort();
        }
    };
    QObject::connect(r, &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 Done, qint64 Total) { work(wmRead, Done, Total); });
    // A stop from another thread between progress steps.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (StopAsked() && !stopped) {
            stopped = true;
            r->abort();
        }
    });
    poll.start();
    QObject::connect(r, &QNetworkReply::uploadProgress, &loop, kick);
    QObject::connect(r, &QNetworkReply::metaDataChanged, &loop, kick);
    QObject::connect(r, &QNetworkReply::redirected, &loop, [&, r](const QUrl &To) {
        const QUrl target = r->url().resolved(To);
        if (IsSameServer(url, target) && IsAllowedUrl(target)) {
            kept.clear();
            idle.start();
            Q_EMIT r->redirectAllowed();
        } else {
            refusedRedirect = target.toString();
            r->abort();
        }
    });
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&timedOut, r] {
        timedOut = true;
        r->abort();
    });
    idle.start();
    if (StopAsked()) {
        stopped = true;
        r->abort();
    }
    if (!r->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    idle.stop();
    poll.stop();
    if (!stopped && !timedOut && !tooLarge && refusedRedirect.isEmpty())
        drain();

    Response.ResponseCode = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Response.ResponseText = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    Response.Location = r->url().toString();
    const QString ct = r->header(QNetworkRequest::ContentTypeHeader).toString();
    Response.ContentType = ct.section(QLatin1Char(';'), 0, 0).trimmed();
    for (const QString &param : ct.split(QLatin1Char(';')).mid(1)) {
        const QString p = param.trimmed();
        if (p.startsWith(QLatin1String("charset="), Qt::CaseInsensitive))
            Response.CharSet = p.mid(8).remove(QLatin1Char('"')).trimmed();
    }
    const QVariant len = r->header(QNetworkRequest::ContentLengthHeader);
    Response.ContentLength = len.isValid() ? len.toLongLong() : -1;

    try {
        if (stopped)
            throw EIdConnClosedGracefully(QStringLiteral("Connection closed."));
        if (timedOut)
            throw EIdReadTimeout(QStringLiteral("Read timed out."));
        if (tooLarge)
            throw EIdException(QStringLiteral("Reply larger than %1 bytes.").arg(FMaxContentLength));
        if (!refusedRedirect.isEmpty())
            throw EIdException(
                QStringLiteral("Redirect refused (only to the same server): %1").arg(refusedRedirect));
        if (sinkFailure)
            std::rethrow_exception(sinkFailure);
        const int32_t code = Response.ResponseCode;
        if (r->error() != QNetworkReply::NoError && code < 300)
            throw EIdSocketError(r->errorString());
        if (code >= 300)
            throw EIdHTTPProtocolException(
                code, QStringLiteral("HTTP/1.1 %1 %2").arg(code).arg(Response.ResponseText), kept);
        // A connection that closes early ends the reply without an error of its own.
        if (Response.ContentLength >= 0 && bodyBytes != Response.ContentLength && Verb != "HEAD")
            throw EIdSocketError(QStringLiteral("The connection closed after %1 of %2 bytes.")
                                     .arg(bodyBytes)
                                     .arg(Response.ContentLength));
    } catch (...) {
        // What reached the stream of a failed call is taken back.
        if (Sink != nullptr && Sink->Position() != sinkStart) {
            try {
                Sink->SetSize(sinkStart);
                Sink->SetPosition(sinkStart);
            } catch (...) {
                LogSwallowedException("TIdHTTP.DoRequest", URL);
            }
        }
        throw;
    }
    return kept;
}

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

void TIdHTTP::Get(const QString &URL, TStream *AResponseContent)
{
    DoRequest("GET", URL, nullptr, QString(), AResponseContent);
}

static QString RequestContentType(const TIdHTTPRequest &Request)
{
    QString ct = Request.ContentType;
    if (!ct.isEmpty() && !Request.CharSet.isEmpty())
        ct += QStringLiteral("; charset=") + Request.CharSet;
    return ct;
}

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
