#pragma once
// Blocking HTTP/1.1 client for any thread. Every call opens its own connection (asking the server to
// close it after the reply) and waits on the calling thread, so worker threads share nothing. HTTPS always
// verifies the peer's certificate, against the system's authorities or those SSL_CERT_FILE and SSL_CERT_DIR
// name; plain HTTP is refused except to a loopback address. Redirects are followed only on the same server.
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

class TStream;
class TIdMultiPartFormDataStream;

QV_EXCEPTION_CLASS(EIdException, Exception);
// The server could not be reached, refused, or the connection broke (TLS failures included).
QV_EXCEPTION_CLASS(EIdSocketError, EIdException);
// No data moved for ReadTimeout milliseconds.
QV_EXCEPTION_CLASS(EIdReadTimeout, EIdException);

// The server answered with an error status (or a redirect that was not followed).
class EIdHTTPProtocolException : public EIdException
{
public:
    EIdHTTPProtocolException(int32_t AErrorCode, const QString &AMessage, const QByteArray &AErrorMessage)
        : EIdException(AMessage), FErrorCode(AErrorCode), FErrorMessage(AErrorMessage)
    {
    }
    const char *ClassName() const override { return "EIdHTTPProtocolException"; }
    int32_t ErrorCode() const { return FErrorCode; }
    // The body of the error reply.
    const QByteArray &ErrorMessage() const { return FErrorMessage; }

private:
    int32_t FErrorCode;
    QByteArray FErrorMessage;
};

enum TWorkMode { wmRead, wmWrite };
// Called on the thread that makes the request. Begin: the expected size of the transfer (0 unknown);
// Work: the bytes moved so far.
using TWorkBeginEvent = std::function<void(TWorkMode AWorkMode, int64_t AWorkCountMax)>;
using TWorkEvent = std::function<void(TWorkMode AWorkMode, int64_t AWorkCount)>;

// The running request was cut by Disconnect.
QV_EXCEPTION_CLASS(EIdConnClosedGracefully, EIdException);

class TIdHTTPRequest
{
public:
    // Sent as "Content-Type: <ContentType>; charset=<CharSet>" when a body is posted.
    QString ContentType;
    QString CharSet;
    QString Accept;
    QString UserAgent = QStringLiteral("Quorvel");
};

class TIdHTTPResponse
{
public:
    int32_t ResponseCode = 0;
    QString ResponseText;
    QString ContentType;
    QString CharSet;
    int64_t ContentLength = -1;
    // The address that finally answered (after redirects).
    QString Location;
};

class TIdHTTP
{
public:
    static constexpr int32_t DefaultReadTimeout = 60000;

    TIdHTTP() = default;
    TIdHTTP(const TIdHTTP &) = delete;
    TIdHTTP &operator=(const TIdHTTP &) = delete;

    // Milliseconds without any data moving before a call gives up; 0 or less means the default.
    int32_t ReadTimeout() const { return FReadTimeout; }
    void SetReadTimeout(int32_t Value) { FReadTimeout = Value; }
    // Redirects to another scheme, host or port end the call with EIdException.
    bool HandleRedirects() const { return FHandleRedirects; }
    void SetHandleRedirects(bool Value) { FHandleRedirects = Value; }
    int32_t RedirectMaximum() const { return FRedirectMaximum; }
    void SetRedirectMaximum(int32_t Value) { FRedirectMaximum = Value; }
    // Bytes of a reply body taken at most; a longer reply ends the call with EIdException, so a
    // wrong or hostile server cannot fill the memory. 0 or less: no limit.
    int64_t MaxContentLength() const { return FMaxContentLength; }
    void SetMaxContentLength(int64_t Value) { FMaxContentLength = Value; }

    TIdHTTPRequest Request;
    TIdHTTPResponse Response;
    int32_t ResponseCode() const { return Response.ResponseCode; }

    // Bodies are decoded by the reply's charset, UTF-8 when it names none. A stream receives the body
    // as it arrives and is cut back to its position at the call when the call fails, also when the body
    // is shorter or longer than the server announced.
    QString Get(const QString &URL);
    void Get(const QString &URL, TStream *AResponseContent);
    // Posts the whole of ASource from its start with Request's content type and charset.
    QString Post(const QString &URL, TStream *ASource);
    void Post(const QString &URL, TStream *ASource, TStream *AResponseContent);
    // Posts the form with its own multipart content type.
    QString Post(const QString &URL, const TIdMultiPartFormDataStream *ASource);
    void Post(const QString &URL, const TIdMultiPartFormDataStream *ASource, TStream *AResponseContent);

    TWorkBeginEvent OnWorkBegin;
    TWorkEvent OnWork;
    // Any thread: cuts the running request (it ends with EIdConnClosedGracefully) or the next one to
    // start, within a few tens of milliseconds.
    void Disconnect() { FStop = true; }
    // A caller's own cancel flag, read as often as Disconnect's, so a stalled transfer stops too.
    void SetStopFlag(const std::atomic<bool> *Flag) { FStopFlag = Flag; }

    // Whether a request to URL may be made: https anywhere, http only to a loopback address.
    static bool IsAllowedURL(const QString &URL);

private:
    // The body of a successful reply goes to Sink as it arrives, or is returned when Sink is null;
    // a failed call leaves Sink as it found it.
    QByteArray DoRequest(const QByteArray &Verb, const QString &URL, const QByteArray *Body,
                         const QString &ContentType, TStream *Sink = nullptr);
    QString DecodeBody(const QByteArray &Body) const;

    int32_t FReadTimeout = DefaultReadTimeout;
    bool FHandleRedirects = false;
    int32_t FRedirectMaximum = 15;
    int64_t FMaxContentLength = 0;
    std::atomic<bool> FStop{false};
    const std::atomic<bool> *FStopFlag = nullptr;

    bool StopAsked() const { return FStop || (FStopFlag != nullptr && *FStopFlag); }
};
