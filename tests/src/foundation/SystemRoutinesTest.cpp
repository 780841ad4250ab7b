#include "src/foundation/SystemRoutines.h"
#include "tests/common/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sched.h>

namespace
{

TEST(SystemRoutines, CountSubstringsTable)
{
    const struct {
        const char *sub, *text;
        int32_t count;
    } cases[] = {
        {"aa", "aaaa", 2}, {"aa", "aaa", 1},       {"\r\n", "one line", 0}, {"\r\n", "one\r\ntwo", 1},
        {"ab", "", 0},     {"ab", "xabyabzab", 3}, {"", "abc", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountSubstrings(QString::fromUtf8(c.sub), QString::fromUtf8(c.text)), c.count) << c.text;
}

TEST(SystemRoutines, ScramblingIsReversibleAndStorable)
{
    const QString texts[] = {QString(), QStringLiteral("user@example.org"), QStringLiteral("Пароль 123"),
                             QString::fromUcs4(U"\U0001D11E")};
    for (const QString &t : texts) {
        const QString scrambled = XorScrambleStr(t);
        EXPECT_EQ(scrambled.size(), t.size());
        if (!t.isEmpty()) {
            EXPECT_NE(scrambled, t);
        }
        EXPECT_EQ(XorScrambleStr(scrambled), t);
    }
    // Ordinary letters scramble to text that survives a trip through UTF-8.
    const QString login = XorScrambleStr(QStringLiteral("Login Логин"));
    EXPECT_EQ(QString::fromUtf8(login.toUtf8()), login);
}

TEST(SystemRoutines, FileTimes)
{
    EXPECT_EQ(FileTimeToDateTime(0), 0.0);
    // 2020-01-02 03:04:05.678 UTC.
    const int64_t unixMs = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5, 678), Qt::UTC).toMSecsSinceEpoch();
    const int64_t fileTime = (unixMs + 11644473600000LL) * 10000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(unixMs, Qt::UTC).toLocalTime();
    const TDateTime expected = EncodeDate(uint16_t(local.date().year()), uint16_t(local.date().month()),
                                          uint16_t(local.date().day())) +
                               EncodeTime(uint16_t(local.time().hour()), uint16_t(local.time().minute()),
                                          uint16_t(local.time().second()), 678);
    EXPECT_NEAR(FileTimeToDateTime(fileTime), expected, 1e-8);
    // Beyond the calendar: the current time.
    EXPECT_NEAR(FileTimeToDateTime(-5), Now(), 1.0 / 24);
}

TEST(SystemRoutines, CodePages)
{
    EXPECT_TRUE(UnicodeToCodePage(QString(), 1251).isEmpty());
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("Файл.txt"), 1251), QByteArray("\xD4\xE0\xE9\xEB.txt"));
    // A character the code page lacks becomes its default character.
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("a€b中"), 1251), QByteArray("a\x88"
                                                                           "b?"));
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("a中b"), 1252), QByteArray("a?b"));
    // A base letter and its combining mark become the precomposed character.
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("e\u0301"), 1252), QByteArray("\xE9"));
    // The system code page is UTF-8 here.
    EXPECT_EQ(UnicodeToCodePage(QStringLiteral("/tmp/Файл"), 0), QStringLiteral("/tmp/Файл").toUtf8());
}

TEST(SystemRoutines, ProcessorsAndProcesses)
{
    EXPECT_GE(GetProcessorCount(), 1);
    // Held to one processor, as taskset holds it, the count is that one, not the machine's.
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    if (CPU_COUNT(&saved) > 1) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &saved)) {
                CPU_SET(cpu, &one);
                break;
            }
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        EXPECT_EQ(GetProcessorCount(), 1);
        ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    }

    // A copy of sleep under a name of our own, matched without regard to letter case.
    testsupport::TempDir dir;
    const QString exe = dir.file("qvsleeper");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
    QProcess child;
    child.start(exe, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted(5000));
    EXPECT_TRUE(TerminateProcessByName(QStringLiteral("QVSLEEPER")));
    EXPECT_TRUE(child.waitForFinished(5000));
    EXPECT_FALSE(TerminateProcessByName(QStringLiteral("qvsleeper")));
}

} // namespace
