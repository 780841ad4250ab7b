#include "platform/net/IdHTTP.h"

#include "platform/net/IdMultipartFormData.h"
#include "platform/rtl/Streams.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <memory>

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

void WriteWhole(TStream *S, const QByteArray &Data)
{
    if (S != nullptr && !Data.isEmpty())
        S->WriteBuffer(Data.constData(), Data.size());
}
} // namespace

bool TIdHTTP::IsAllowedURL(const QString &URL)
{
    return IsAllowedUrl(QUrl(URL));
}

QByteArray TIdHTTP::DoRequest(const QByteArray &Verb, const QString &URL, const QByteArray *Body,
                              const QString &ContentType)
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

    std::unique_ptr<QNetworkReply> reply(Verb == "GET"     ? nam.get(req)
                                         : Body != nullptr ? nam.sendCustomRequest(req, Verb, *Body)
                                                           : nam.sendCustomRequest(req, Verb));
    QNetworkReply *r = reply.get();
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
        if (IsAllowedUrl(target)) {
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

    if (stopped)
        throw EIdConnClosedGracefully(QStringLiteral("Connection closed."));
    if (timedOut)
        throw EIdReadTimeout(QStringLiteral("Read timed out."));
    if (tooLarge)
        throw EIdException(QStringLiteral("Reply larger than %1 bytes.").arg(FMaxContentLength));
    if (!refusedRedirect.isEmpty())
        throw EIdException(QStringLiteral("Redirect refused (only https, or http to this machine): %1")
                               .arg(refusedRedirect));
    const QByteArray data = r->readAll();
    const int32_t code = Response.ResponseCode;
    if (r->error() != QNetworkReply::NoError && code < 300)
        throw EIdSocketError(r->errorString());
    if (code >= 300)
        throw EIdHTTPProtocolException(
            code, QStringLiteral("HTTP/1.1 %1 %2").arg(code).arg(Response.ResponseText), data);
    return data;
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
    WriteWhole(AResponseContent, DoRequest("GET", URL, nullptr, QString()));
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
    WriteWhole(AResponseContent, DoRequest("POST", URL, &body, RequestContentType(Request)));
}

QString TIdHTTP::Post(const QString &URL, const TIdMultiPartFormDataStream *ASource)
{
    const QByteArray body = ASource ? ASource->AsBytes() : QByteArray();
    return DecodeBody(DoRequest("POST", URL, &body, ASource ? ASource->RequestContentType() : QString()));
}

void TIdHTTP::Post(const QString &URL, const TIdMultiPartFormDataStream *ASource, TStream *AResponseContent)
{
    const QByteArray body = ASource ? ASource->AsBytes() : QByteArray();
    WriteWhole(AResponseContent,
               DoRequest("POST", URL, &body, ASource ? ASource->RequestContentType() : QString()));
}
