#include "platform/net/IdHTTP.h"
#include "platform/rtl/Streams.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QMap>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using nettest::THttpReply;
using nettest::THttpRequest;
using nettest::TLocalHttpServer;

namespace
{
enum class TBodyOutcome { Whole, SocketError, ProtocolError };

struct TBodyCase {
    const char *Name;
    THttpReply Reply;
    TBodyOutcome Outcome;
    QByteArray Expected; // the body, or the error reply's body
};

THttpReply Announcing(qsizetype Sent, qsizetype Announced)
{
    THttpReply r;
    r.Body = QByteArray(Sent, 'b');
    r.AnnouncedLength = Announced;
    return r;
}

THttpReply RawReply(const QByteArray &Raw)
{
    THttpReply r;
    r.Raw = Raw;
    return r;
}

THttpReply Redirect(const QByteArray &To)
{
    THttpReply r;
    r.Status = 302;
    r.Reason = "Found";
    r.Headers = {{"Location", To}};
    r.Body.clear();
    return r;
}

THttpReply NotFound()
{
    THttpReply r;
    r.Status = 404;
    r.Reason = "Not Found";
    r.Body = "no such file";
    return r;
}
} // namespace

// Only a body of exactly the announced length, a whole chunked body or one ended by the close passes;
// any other ends the call with an error, and the stream keeps nothing of it.
TEST(IdHTTPBodyLength, OnlyABodyOfTheAnnouncedLengthIsTaken)
{
    const QByteArray chunkedHead =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const TBodyCase cases[] = {
        {"one byte more", Announcing(101, 100), TBodyOutcome::SocketError, {}},
        {"twice the length", Announcing(200, 100), TBodyOutcome::SocketError, {}},
        {"a large surplus", Announcing(3000000, 1000000), TBodyOutcome::SocketError, {}},
        {"shorter", Announcing(96, 100), TBodyOutcome::SocketError, {}},
        {"exact", Announcing(100, 100), TBodyOutcome::Whole, QByteArray(100, 'b')},
        {"empty", Announcing(0, 0), TBodyOutcome::Whole, {}},
        {"chunked", RawReply(chunkedHead + "5\r\nhello\r\n6;x=1\r\n world\r\n0\r\n\r\n"), TBodyOutcome::Whole,
         "hello world"},
        {"chunked cut", RawReply(chunkedHead + "5\r\nhello\r\n6\r\n wo"), TBodyOutcome::SocketError, {}},
        {"no length, to the close", RawReply("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nto the end"),
         TBodyOutcome::Whole, "to the end"},
        {"redirect on the same server", Redirect("/1/exact"), TBodyOutcome::Whole, QByteArray(100, 'b')},
        {"not found", NotFound(), TBodyOutcome::ProtocolError, "no such file"},
    };
    // "/<case>" answers with the case's reply, "/<case>/exact" with the exact one.
    TLocalHttpServer server([&cases](const THttpRequest &R) {
        const QList<QByteArray> parts = R.Target.split('/');
        if (parts.size() > 2)
            return Announcing(100, 100);
        return cases[parts.value(1).toInt()].Reply;
    });
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const TBodyCase &c = cases[i];
        SCOPED_TRACE(c.Name);
        const QString url = server.Url(QStringLiteral("/%1").arg(i));
        for (const bool toStream : {true, false}) {
            TIdHTTP http;
            http.SetHandleRedirects(true);
            http.SetReadTimeout(10000);
            TBytesStream out;
            QByteArray got;
            try {
                if (toStream) {
                    http.Get(url, &out);
                    got = out.Bytes();
                } else {
                    got = http.Get(url).toUtf8();
                }
                EXPECT_EQ(c.Outcome, TBodyOutcome::Whole) << "the call passed";
                EXPECT_EQ(got, c.Expected);
                EXPECT_EQ(http.ResponseCode(), 200);
            } catch (const EIdHTTPProtocolException &E) {
                EXPECT_EQ(c.Outcome, TBodyOutcome::ProtocolError) << E.what();
                EXPECT_EQ(E.ErrorCode(), 404);
                EXPECT_EQ(E.ErrorMessage(), c.Expected);
            } catch (const EIdSocketError &E) {
                EXPECT_EQ(c.Outcome, TBodyOutcome::SocketError) << E.what();
            }
            EXPECT_TRUE(c.Outcome == TBodyOutcome::Whole || out.Size() == 0);
        }
    }
}

// A reply held open after part of its body ends only by the stop, and one that never comes by the
// read time-out; neither leaves anything in the stream.
TEST(IdHTTPBodyLength, AHeldReplyEndsByTheStopOrTheReadTimeOutAndKeepsNothing)
{
    TLocalHttpServer server([](const THttpRequest &R) {
        THttpReply r;
        if (R.Target == "/silent") {
            r.Silent = true;
        } else {
            r.Body = QByteArray(1000, 'h');
            r.StallAfter = 100;
        }
        return r;
    });

    // The stop flag raised at the first bytes of the body.
    {
        std::atomic<bool> cancel{false};
        TIdHTTP http;
        http.SetReadTimeout(TIdHTTP::DefaultReadTimeout);
        http.SetStopFlag(&cancel);
        http.OnWork = [&cancel](TWorkMode, int64_t Count) {
            if (Count > 0)
                cancel = true;
        };
        TBytesStream out;
        EXPECT_THROW(http.Get(server.Url(QStringLiteral("/held")), &out), EIdConnClosedGracefully);
        EXPECT_TRUE(cancel);
        EXPECT_EQ(out.Size(), 0);
    }
    // The stop flag raised from another thread once the server holds the request.
    {
        std::atomic<bool> cancel{false};
        TIdHTTP http;
        http.SetReadTimeout(TIdHTTP::DefaultReadTimeout);
        http.SetStopFlag(&cancel);
        const size_t before = server.Requests().size();
        std::thread stopper([&] {
            server.WaitForRequests(before + 1, 30000);
            cancel = true;
        });
        TBytesStream out;
        EXPECT_THROW(http.Get(server.Url(QStringLiteral("/silent")), &out), EIdConnClosedGracefully);
        stopper.join();
        EXPECT_EQ(out.Size(), 0);
    }
    // Nothing ever comes, so only the time-out set ends the call.
    {
        TIdHTTP http;
        http.SetReadTimeout(300);
        TBytesStream out;
        EXPECT_THROW(http.Get(server.Url(QStringLiteral("/silent")), &out), EIdReadTimeout);
        EXPECT_EQ(out.Size(), 0);
    }
}
