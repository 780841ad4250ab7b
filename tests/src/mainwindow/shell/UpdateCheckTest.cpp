/*
 * Checks the search for a newer program version at three levels: reading the text of a version
 * list, deciding from a stored date whether a check is due, and a whole download from a local HTTP
 * server. List text goes through ListBytes to become the bytes a server would send, and the
 * outcome comes back through the OnOutcome callback. The tests that use the settings share one
 * registry value, so they delete it before they start and again at the end; a date left behind
 * would change whether the next check is due.
 */
#include "src/mainwindow/shell/UpdateCheck.h"

#include "platform/rtl/DateTime.h"
#include "platform/win/Registry.h"
#include "src/foundation/SettingsKey.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "tests/common/MainThreadWait.h"

#include <optional>

using nettest::THttpReply;
using nettest::THttpRequest;
using nettest::TLocalHttpServer;

namespace
{

// Encodes text as UTF-16 with the low byte first, after the mark FF FE. For example "5" (U+0035)
// becomes 35 00. The bytes are split by hand, so the result is the same on any processor.
QByteArray ListBytes(const QString &Text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : Text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

using testsupport::WaitUntil;

bool OpenKey(TRegistry &Reg)
{
    return OpenSettingsKey(&Reg);
}

// A failed ASSERT here leaves only this helper, not the test that called it.
void ForgetCheck()
{
    TRegistry reg;
    ASSERT_TRUE(OpenKey(reg));
    reg.DeleteValue(UpdateCheckValueName);
}

// False can also mean that the key did not open, not only that the value is absent.
bool CheckStored()
{
    TRegistry reg;
    return OpenKey(reg) && reg.ValueExists(UpdateCheckValueName);
}

} // namespace

TEST(UpdateCheck, ListsAgainstTheProgramVersion)
{
    struct TCase {
        const char *Name;
        QString Text;
        QString Err;
        TUpdateOutcome Want;
        int Features;
    };
    // Two leading lines and seven features, f1 to f7: more than the five that a result keeps.
    const QString nine = QStringLiteral("5.2\r\nx\r\nf1\r\nf2\r\nf3\r\nf4\r\nf5\r\nf6\r\nf7\r\n");
    // Each list is read against version 5.1. A lone "5.2" is higher yet gives no newer version,
    // while the same number followed by two more lines does. An error text makes the outcome a
    // failure even when the list itself reads well.
    const TCase cases[] = {
        {"empty", QString(), QString(), uoFailed, 0},
        {"download failed", QStringLiteral("5.2\nx\nf1"), QStringLiteral("timed out"), uoFailed, 0},
        {"a web page", QStringLiteral("<html><body>Log in</body></html>\n\n\n"), QString(), uoFailed, 0},
        {"one line", QStringLiteral("5.2"), QString(), uoNoNewerVersion, 0},
        {"same text with blanks", QStringLiteral(" 5.1 \nx\nf1"), QString(), uoNoNewerVersion, 0},
        {"5.10 is 5.1", QStringLiteral("5.10\nx\nf1"), QString(), uoNoNewerVersion, 0},
        {"older", QStringLiteral("5.0\nx\nf1"), QString(), uoNoNewerVersion, 0},
        {"three lines", QStringLiteral("5.2\nx\nf1"), QString(), uoNewerVersion, 1},
        {"nine lines", nine, QString(), uoNewerVersion, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TUpdateListInfo info = ReadUpdateList(c.Text, c.Err, QStringLiteral("5.1"));
        EXPECT_EQ(info.Outcome, c.Want);
        EXPECT_EQ(info.Features.size(), c.Features);
    }
    const TUpdateListInfo info = ReadUpdateList(nine, QString(), QStringLiteral("5.1"));
    EXPECT_EQ(info.Version, QStringLiteral("5.2"));
    EXPECT_EQ(info.Features, (QStringList{"f1", "f2", "f3", "f4", "f5"}));

    // The byte order mark must not come back as a character of the text.
    EXPECT_EQ(UpdateListText(ListBytes(QStringLiteral("5.2\r\nx"))), QStringLiteral("5.2\r\nx"));
    // A page sent as UTF-8 reads as no version at all.
    const QString garbled = UpdateListText(QByteArray("<!DOCTYPE html>\n<p>5.2</p>\n\n"));
    EXPECT_EQ(ReadUpdateList(garbled, QString(), QStringLiteral("5.1")).Outcome, uoFailed);
}

TEST(UpdateCheck, DueAfterFiveWholeDays)
{
    ForgetCheck();
    TRegistry reg;
    ASSERT_TRUE(OpenKey(reg));
    // Dates are doubles that count days, so 23.0 / 24 below is 23 hours.
    const double now = EncodeDateTime(2026, 12, 14, 12, 0, 0, 0);
    EXPECT_TRUE(UpdateCheckDue(reg, now));
    // 4 days and 23 hours old is one hour short of due; exactly 5 days, stored next, is already
    // due.
    StoreUpdateCheck(reg, now - 4 - 23.0 / 24);
    EXPECT_FALSE(UpdateCheckDue(reg, now));
    StoreUpdateCheck(reg, now - 5);
    EXPECT_TRUE(UpdateCheckDue(reg, now));
    // A date in the future counts by its distance too.
    StoreUpdateCheck(reg, now + 1);
    EXPECT_FALSE(UpdateCheckDue(reg, now));
    // A value of the wrong kind: due.
    reg.WriteString(UpdateCheckValueName, QStringLiteral("yesterday"));
    EXPECT_TRUE(UpdateCheckDue(reg, now));
    ForgetCheck();
}

TEST(UpdateCheck, DownloadsFromTheServerAndStoresOnlyAnswers)
{
    struct TCase {
        const char *Name;
        QByteArray Body;
        int Status;
        TUpdateOutcome Want;
        bool Stored;
    };
    // The huge body has 7 characters before its UpdateListMaxBytes x's, at two bytes each plus the
    // mark: 2 * UpdateListMaxBytes + 16 bytes, well over the limit even though its first line is a
    // newer version.
    const TCase cases[] = {
        {"newer", ListBytes(QStringLiteral("9.5\r\n\r\nFaster\r\nSmaller\r\n")), 200, uoNewerVersion, true},
        {"same", ListBytes(QStringLiteral("1.0\r\n\r\nNothing\r\n")), 200, uoNoNewerVersion, true},
        {"html page", QByteArray("<html><body>Portal</body></html>"), 200, uoFailed, false},
        {"not found", ListBytes(QStringLiteral("9.5\r\n\r\nx\r\n")), 404, uoFailed, false},
        {"empty", QByteArray(), 200, uoFailed, false},
        {"huge", ListBytes(QStringLiteral("9.5\r\n\r\n") + QString(UpdateListMaxBytes, QLatin1Char('x'))),
         200, uoFailed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ForgetCheck();
        // Declared before the check, so it is destroyed after it and outlives any request the
        // check makes.
        TLocalHttpServer server([&c](const THttpRequest &) {
            THttpReply r;
            r.Status = c.Status;
            r.Body = c.Body;
            return r;
        });
        TUpdateCheck check(server.Url(QStringLiteral("/updates.txt")), QStringLiteral("1.0"), OpenKey);
        std::optional<TUpdateListInfo> seen;
        check.OnOutcome = [&seen](const TUpdateListInfo &Info) { seen = Info; };
        check.Start();
        // ASSERT rather than EXPECT: without an outcome, seen is empty and must not be
        // dereferenced below.
        ASSERT_TRUE(WaitUntil([&] { return seen.has_value(); }));
        EXPECT_EQ(seen->Outcome, c.Want);
        EXPECT_EQ(check.Tag(), int32_t(c.Want));
        // A failure stores no date, so the next check stays due; "no newer version" counts as an
        // answer and is stored.
        EXPECT_EQ(CheckStored(), c.Stored);
        if (c.Want == uoNewerVersion) {
            EXPECT_EQ(seen->Features, (QStringList{"Faster", "Smaller"}));
        }
    }
    ForgetCheck();
}

TEST(UpdateCheck, CancelledOrNotDueShowsNothing)
{
    ForgetCheck();
    TLocalHttpServer server([](const THttpRequest &) {
        THttpReply r;
        r.Body = ListBytes(QStringLiteral("9.5\r\n\r\nFaster\r\n"));
        return r;
    });
    TUpdateCheck check(server.Url(QStringLiteral("/updates.txt")), QStringLiteral("1.0"), OpenKey);
    int shown = 0;
    check.OnOutcome = [&shown](const TUpdateListInfo &) { ++shown; };

    // With no stored date the check is due and starts. The cancel follows at once, before the test
    // waits for anything.
    ASSERT_TRUE(StartUpdateCheckIfDue(check, OpenKey, Now()));
    check.Cancel();
    // The callback count and the registry are looked at only after the run has ended.
    ASSERT_TRUE(WaitUntil([&] { return !check.Running(); }));
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(CheckStored());

    {
        TRegistry reg;
        ASSERT_TRUE(OpenKey(reg));
        // One day old is under the five-day limit, so the same check object must not start again.
        StoreUpdateCheck(reg, Now() - 1);
    }
    EXPECT_FALSE(StartUpdateCheckIfDue(check, OpenKey, Now()));
    EXPECT_FALSE(check.Running());
    ForgetCheck();
}
