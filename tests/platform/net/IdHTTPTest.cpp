#include "platform/net/IdHTTP.h"
#include "platform/net/IdMultipartFormData.h"
#include "platform/rtl/Streams.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <thread>

using nettest::THttpReply;
using nettest::THttpRequest;
using nettest::TLocalHttpServer;

TEST(IdHTTP, PostSendsUtf8BodyWithContentTypeAndDecodesUtf8Reply)
{
    TLocalHttpServer server([](const THttpRequest &) {
        THttpReply r;
        r.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
        r.Body = QStringLiteral("{\"ok\":\"Привет\"}").toUtf8();
        return r;
    });
    TIdHTTP http;
    http.Request.ContentType = QStringLiteral("application/json");
    http.Request.CharSet = QStringLiteral("utf-8");
    const QByteArray body = QStringLiteral("{\"text\":\"Ärger ✓\"}").toUtf8();
    TBytesStream source(body);
    source.Seek(0, soEnd); // the whole stream is posted wherever its position stands

    const QString reply = http.Post(server.Url(), &source);

    EXPECT_EQ(reply, QStringLiteral("{\"ok\":\"Привет\"}"));
    EXPECT_EQ(http.ResponseCode(), 200);
    EXPECT_EQ(http.Response.CharSet, QStringLiteral("utf-8"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].Target, "/gate.php");
    EXPECT_EQ(requests[0].Header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(requests[0].Body, body); // no byte-order mark, bytes as given
}

TEST(IdHTTP, GetDecodesByTheReplysCharsetAndWritesStreams)
{
    TLocalHttpServer server([](const THttpRequest &) {
        THttpReply r;
        r.Headers = {{"Content-Type", "text/plain; charset=ISO-8859-1"}};
        r.Body = QByteArray("caf\xe9", 4);
        return r;
    });
    TIdHTTP http;
    EXPECT_EQ(http.Get(server.Url(QStringLiteral("/a"))), QStringLiteral("café"));
    TBytesStream out;
    http.Get(server.Url(QStringLiteral("/b")), &out);
    EXPECT_EQ(out.Bytes(), QByteArray("caf\xe9", 4));
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].Method, "GET");
}

TEST(IdHTTP, RedirectsFollowOnlyWhenAskedAndNeverToPlainRemoteAddresses)
{
    TLocalHttpServer server([](const THttpRequest &r) {
        THttpReply reply;
        if (r.Target == "/moved") {
            reply.Status = 302;
            reply.Reason = "Found";
            reply.Headers = {{"Location", "/final"}};
        } else if (r.Target == "/away") {
            reply.Status = 302;
            reply.Reason = "Found";
            reply.Headers = {{"Location", "http://example.com/steal"}};
        } else {
            reply.Body = "final";
        }
        return reply;
    });

    TIdHTTP follow;
    follow.SetHandleRedirects(true);
    EXPECT_EQ(follow.Get(server.Url(QStringLiteral("/moved"))), QStringLiteral("final"));
    EXPECT_TRUE(follow.Response.Location.endsWith(QStringLiteral("/final")));

    TIdHTTP manual;
    try {
        manual.Get(server.Url(QStringLiteral("/moved")));
        FAIL() << "a redirect that is not followed must raise";
    } catch (const EIdHTTPProtocolException &E) {
        EXPECT_EQ(E.ErrorCode(), 302);
    }

    EXPECT_THROW(follow.Get(server.Url(QStringLiteral("/away"))), EIdException);
    // /moved + /final, /moved, /away: the remote address was never asked.
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST(IdHTTP, ErrorStatusRaisesWithCodeAndBody)
{
    TLocalHttpServer server([](const THttpRequest &) {
        THttpReply r;
        r.Status = 404;
        r.Reason = "Not Found";
        r.Body = "no gate here";
        return r;
    });
    TIdHTTP http;
    TBytesStream body(QByteArray("{}"));
    try {
        http.Post(server.Url(), &body);
        FAIL() << "an error status must raise";
    } catch (const EIdHTTPProtocolException &E) {
        EXPECT_EQ(E.ErrorCode(), 404);
        EXPECT_EQ(E.ErrorMessage(), QByteArray("no gate here"));
        EXPECT_STREQ(E.ClassName(), "EIdHTTPProtocolException");
    }
}

TEST(IdHTTP, SilentServerEndsWithReadTimeoutAndStoppedServerWithSocketError)
{
    TLocalHttpServer silent([](const THttpRequest &) {
        THttpReply r;
        r.Silent = true;
        return r;
    });
    TIdHTTP http;
    http.SetReadTimeout(300);
    QElapsedTimer t;
    t.start();
    EXPECT_THROW(http.Get(silent.Url()), EIdReadTimeout);
    // The server never answers, so only a time-out ends the wait: the one set, not the default.
    EXPECT_LT(t.elapsed(), TIdHTTP::DefaultReadTimeout / 2);

    TLocalHttpServer stopped;
    const QString url = stopped.Url();
    stopped.Stop();
    EXPECT_THROW(http.Get(url), EIdSocketError);
}

TEST(IdHTTP, OnlyHttpsOrLoopbackHttpAddressesAreAllowed)
{
    struct Case {
        const char *Url;
        bool Allowed;
    };
    const Case cases[] = {
        {"https://example.com/gate.php", true},
        {"http://127.0.0.1:8080/gate.php", true},
        {"http://localhost/x", true},
        {"http://[::1]:99/x", true},
        {"http://example.com/gate.php", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
        {"gate.php", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TIdHTTP::IsAllowedURL(QString::fromLatin1(c.Url)), c.Allowed) << c.Url;

    TIdHTTP http;
    TBytesStream body(QByteArray("{}"));
    EXPECT_THROW(http.Post(QStringLiteral("http://example.com/gate.php"), &body), EIdException);
}

TEST(IdHTTP, HttpsRefusesAPeerWhoseCertificateIsNotTrusted)
{
    testsupport::TempDir dir;
    const QString key = dir.file(QStringLiteral("key.pem"));
    const QString cert = dir.file(QStringLiteral("cert.pem"));
    const int rc = testsupport::RunProgram(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
         QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"), QStringLiteral("1"),
         QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    if (rc != 0)
        GTEST_SKIP() << "the openssl program is not available";
    QFile c(cert), k(key);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
    TLocalHttpServer server(c.readAll(), k.readAll());

    TIdHTTP http;
    http.SetReadTimeout(5000);
    try {
        http.Get(server.Url());
        FAIL() << "an untrusted certificate must be refused";
    } catch (const EIdSocketError &E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << E.what();
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(IdHTTP, CallsFromWorkerThreadsRunSideBySide)
{
    TLocalHttpServer server([](const THttpRequest &r) {
        THttpReply reply;
        reply.Body = r.Target;
        return reply;
    });
    QString results[3];
    std::thread workers[3];
    for (int i = 0; i < 3; ++i)
        workers[i] = std::thread([&, i] {
            try {
                TIdHTTP http;
                http.SetReadTimeout(5000);
                results[i] = http.Get(server.Url(QStringLiteral("/w%1").arg(i)));
            } catch (const Exception &E) {
                results[i] = E.Message();
            }
        });
    for (auto &w : workers)
        w.join();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(results[i], QStringLiteral("/w%1").arg(i));
}

TEST(IdMultiPartFormData, FieldsAndFilePartsArriveIntact)
{
    TLocalHttpServer server;
    const QByteArray binary("line\r\n--not-a-boundary\r\n\0\xff end", 30);
    TBytesStream file(binary);
    TIdMultiPartFormDataStream form;
    form.AddFormField(QStringLiteral("json"), QStringLiteral("{\"a\":\"ü\"}"), QStringLiteral("utf-8"),
                      QStringLiteral("application/json"));
    form.AddObject(QStringLiteral("filename"), QStringLiteral("application/octet-stream"), QString(), &file,
                   QStringLiteral("/home/someone/secret folder/Log3.log"));
    form.AddFormField(QStringLiteral("plain"), QStringLiteral("x"));

    TIdHTTP http;
    http.Post(server.Url(QStringLiteral("/gate.php?form=1")), &form);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Target, "/gate.php?form=1");
    EXPECT_TRUE(requests[0].Header("content-type").startsWith("multipart/form-data; boundary="));
    const auto parts = nettest::ParseMultipart(requests[0]);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].Name, "json");
    EXPECT_EQ(parts[0].Headers.value("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(parts[0].Data, QStringLiteral("{\"a\":\"ü\"}").toUtf8());
    EXPECT_EQ(parts[1].Name, "filename");
    EXPECT_EQ(parts[1].FileName, "Log3.log"); // the folder of the file stays on this machine
    EXPECT_EQ(parts[1].Headers.value("content-type"), "application/octet-stream");
    EXPECT_EQ(parts[1].Data, binary);
    EXPECT_EQ(parts[2].Name, "plain");
    EXPECT_FALSE(parts[2].Headers.contains("content-type"));
    EXPECT_EQ(parts[2].Data, "x");
}

TEST(IdHTTP, RepliesLongerThanTheLimitFail)
{
    TLocalHttpServer server([](const THttpRequest &) {
        THttpReply r;
        r.Body = QByteArray(300000, 'x');
        return r;
    });
    TIdHTTP http;
    http.SetMaxContentLength(1000);
    EXPECT_THROW(http.Get(server.Url(QStringLiteral("/big"))), EIdException);
    http.SetMaxContentLength(300000);
    EXPECT_EQ(http.Get(server.Url(QStringLiteral("/big"))).size(), 300000);
}

TEST(IdHTTP, WorkEventsReportTheSizeAndTheBytesReadAndDisconnectCutsTheTransfer)
{
    const QByteArray big(2 << 20, 'x');
    TLocalHttpServer server([&big](const THttpRequest &) {
        THttpReply r;
        r.Body = big;
        return r;
    });
    TIdHTTP http;
    int64_t max = -1, last = -1;
    int begins = 0;
    http.OnWorkBegin = [&](TWorkMode Mode, int64_t Max) {
        EXPECT_EQ(Mode, wmRead);
        ++begins;
        max = Max;
    };
    http.OnWork = [&](TWorkMode, int64_t Count) { last = Count; };
    TBytesStream out;
    http.Get(server.Url(), &out);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(max, big.size());
    EXPECT_EQ(last, big.size());

    // Asked from the work event: the request ends with the stop's exception and keeps nothing.
    TIdHTTP stopping;
    stopping.OnWork = [&](TWorkMode, int64_t) { stopping.Disconnect(); };
    TBytesStream cut;
    EXPECT_THROW(stopping.Get(server.Url(), &cut), EIdConnClosedGracefully);
    EXPECT_EQ(cut.Size(), 0);

    // Asked from another thread while the server is silent.
    TLocalHttpServer silent([](const THttpRequest &) {
        THttpReply r;
        r.Silent = true;
        return r;
    });
    // Only the stop can end this wait as a closed connection; the read time-out would raise its own.
    TIdHTTP waiting;
    waiting.SetReadTimeout(TIdHTTP::DefaultReadTimeout);
    std::thread stopper([&] {
        silent.WaitForRequests(1, 30000);
        waiting.Disconnect();
    });
    EXPECT_THROW(waiting.Get(silent.Url()), EIdConnClosedGracefully);
    stopper.join();
}

TEST(IdHTTP, ABodyOfAnotherLengthThanAnnouncedFailsAndKeepsNothing)
{
    const struct {
        qsizetype Sent, Announced;
        bool Fails;
    } cases[] = {{96, 100, true}, {1 << 20, (1 << 20) + 4, true}, {96, 96, false}};
    TLocalHttpServer server([&cases](const THttpRequest &R) {
        const auto &c = cases[R.Target.mid(1).toInt()];
        THttpReply r;
        r.Body = QByteArray(c.Sent, 'b');
        r.AnnouncedLength = c.Announced;
        return r;
    });
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.Sent);
        const QString url = server.Url(QStringLiteral("/%1").arg(i));
        TIdHTTP http;
        TBytesStream out;
        if (c.Fails) {
            EXPECT_THROW(http.Get(url, &out), EIdSocketError);
            EXPECT_EQ(out.Size(), 0);
            EXPECT_THROW(http.Get(url), EIdSocketError);
        } else {
            http.Get(url, &out);
            EXPECT_EQ(out.Size(), c.Sent);
        }
    }
}

TEST(IdHTTP, ACompressedReplyIsReadWholeThoughItsLengthCountsTheCompressedBytes)
{
    testsupport::TempDir dir;
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    testsupport::WriteFileBytes(dir.file(QStringLiteral("t.txt")), text);
    if (testsupport::RunProgram(QStringLiteral("gzip"),
                                {QStringLiteral("-kn"), dir.file(QStringLiteral("t.txt"))}) != 0)
        GTEST_SKIP() << "the gzip program is not available";
    const QByteArray packed = testsupport::ReadFileBytes(dir.file(QStringLiteral("t.txt.gz")));
    ASSERT_LT(packed.size(), text.size());
    TLocalHttpServer server([&packed](const THttpRequest &) {
        THttpReply r;
        r.Headers = {{"Content-Encoding", "gzip"}};
        r.Body = packed;
        return r;
    });
    TIdHTTP http;
    TBytesStream out;
    http.Get(server.Url(), &out);
    EXPECT_EQ(out.Bytes(), text);
}

TEST(IdHTTP, RedirectsAreFollowedOnlyOnTheSameServer)
{
    TLocalHttpServer other;
    QByteArray targets[3];
    TLocalHttpServer server([&targets](const THttpRequest &r) {
        THttpReply reply;
        if (r.Target.startsWith("/to")) {
            reply.Status = 302;
            reply.Reason = "Found";
            reply.Headers = {{"Location", targets[r.Target.mid(3).toInt()]}};
        }
        return reply;
    });
    const QByteArray port = QByteArray::number(server.Port());
    targets[0] = "http://localhost:" + port + "/final";
    targets[1] = "https://127.0.0.1:" + port + "/final";
    targets[2] = "http://127.0.0.1:" + QByteArray::number(other.Port()) + "/final";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(targets[i].toStdString());
        TIdHTTP http;
        http.SetHandleRedirects(true);
        http.SetReadTimeout(2000);
        const size_t asked = server.Requests().size();
        try {
            http.Get(server.Url(QStringLiteral("/to%1").arg(i)));
            ADD_FAILURE() << "a redirect to another server must raise";
        } catch (const EIdException &E) {
            // Refused before any connection, not a failed one.
            EXPECT_STREQ(E.ClassName(), "EIdException");
            EXPECT_TRUE(E.Message().contains(QString::fromLatin1(targets[i]))) << E.what();
        }
        EXPECT_EQ(server.Requests().size(), asked + 1);
    }
    EXPECT_TRUE(other.Requests().empty());
}

namespace
{
// Notes whether body bytes arrived while the transfer still ran, and then cuts it.
class TIdHTTPTestEarlyStream : public TBytesStream
{
public:
    TIdHTTP *Http = nullptr;
    int64_t Threshold = 0;
    bool ArrivedEarly = false;

    int64_t Write(const void *Buffer, int64_t Count) override
    {
        const int64_t done = TBytesStream::Write(Buffer, Count);
        if (Size() >= Threshold && !ArrivedEarly) {
            ArrivedEarly = true;
            Http->Disconnect();
        }
        return done;
    }
};

// Sets an environment variable (or unsets it for an empty value) for one scope.
class TIdHTTPTestEnv
{
public:
    TIdHTTPTestEnv(const char *Name, const QByteArray &Value)
        : FName(Name), FOld(qgetenv(Name)), FHad(qEnvironmentVariableIsSet(Name))
    {
        if (Value.isEmpty())
            qunsetenv(Name);
        else
            qputenv(Name, Value);
    }
    ~TIdHTTPTestEnv()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TIdHTTPTestEnv(const TIdHTTPTestEnv &) = delete;
    TIdHTTPTestEnv &operator=(const TIdHTTPTestEnv &) = delete;

private:
    const char *FName;
    QByteArray FOld;
    bool FHad;
};
} // namespace

TEST(IdHTTP, BodiesReachTheStreamWhileTheyArriveAndACutOneIsTakenBack)
{
    // Part of the body, then silence: only a stream written as the bytes come sees any of it.
    TLocalHttpServer server([](const THttpRequest &) {
        THttpReply r;
        r.Body = QByteArray(4 << 20, 'x');
        r.StallAfter = 256 * 1024;
        return r;
    });
    TIdHTTP http;
    http.SetReadTimeout(3000);
    TIdHTTPTestEarlyStream out;
    out.Http = &http;
    out.Threshold = 256 * 1024;
    EXPECT_THROW(http.Get(server.Url(), &out), EIdConnClosedGracefully);
    EXPECT_TRUE(out.ArrivedEarly);
    EXPECT_EQ(out.Size(), 0);
}

TEST(IdHTTP, HttpsTrustsTheCertificatesTheOpenSslVariablesName)
{
    testsupport::TempDir dir;
    const QString key = dir.file(QStringLiteral("key.pem"));
    const QString cert = dir.file(QStringLiteral("ca/private.pem"));
    QDir().mkpath(dir.file(QStringLiteral("ca")));
    QDir().mkpath(dir.file(QStringLiteral("empty")));
    const int rc = testsupport::RunProgram(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
         QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
         QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
         QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-days"), QStringLiteral("1"),
         QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    if (rc != 0 || testsupport::RunProgram(QStringLiteral("openssl"),
                                           {QStringLiteral("rehash"), dir.file(QStringLiteral("ca"))}) != 0)
        GTEST_SKIP() << "the openssl program is not available";
    QFile c(cert), k(key);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
    TLocalHttpServer server(c.readAll(), k.readAll());

    const QByteArray ca = dir.file(QStringLiteral("ca")).toLocal8Bit();
    const QByteArray empty = dir.file(QStringLiteral("empty")).toLocal8Bit();
    const QByteArray other = dir.file(QStringLiteral("key.pem")).toLocal8Bit(); // holds no certificate
    const struct {
        const char *Case;
        QByteArray File, Dir;
        bool Trusted;
    } cases[] = {
        {"bundle file", cert.toLocal8Bit(), "", true},
        {"hashed folder among others", "", empty + ':' + ca, true},
        {"neither names it", other, empty, false},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Case);
        const TIdHTTPTestEnv file("SSL_CERT_FILE", t.File);
        const TIdHTTPTestEnv folder("SSL_CERT_DIR", t.Dir);
        TIdHTTP http;
        http.SetReadTimeout(5000);
        if (t.Trusted)
            EXPECT_EQ(http.Get(server.Url()), QStringLiteral("OK"));
        else
            EXPECT_THROW(http.Get(server.Url()), EIdSocketError);
    }
}
