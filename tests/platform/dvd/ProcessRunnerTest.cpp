/*
 * Runs short /bin/sh scripts through RunProcess and checks how each run ended, its exit code and
 * the lines it printed. Each test fills a TProcessRunOptions, mostly through Shell, and reads the
 * returned TProcessRunResult. The OnLine and IsStopped lambdas refer to locals of the test, so
 * those locals must outlive the call.
 */
#include "platform/dvd/ProcessRunner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

namespace
{

// Arguments appended after Script become $0, $1 and so on inside it. The 20-second limit ends a
// script that hangs.
TProcessRunOptions Shell(const QString &Script)
{
    TProcessRunOptions Options;
    Options.Program = QStringLiteral("/bin/sh");
    Options.Arguments = {QStringLiteral("-c"), Script};
    Options.TimeoutMs = 20000;
    return Options;
}

} // namespace

TEST(ProcessRunner, LinesOfBothChannelsSplitAtLineFeedsAndReturns)
{
    // The \r\r leaves an empty piece between "two" and "three", which must not be reported as a
    // line. cat ends once its input is closed, so the run has to write Input and then close the
    // channel.
    TProcessRunOptions Options =
        Shell(QStringLiteral("printf 'one\\ntwo\\r\\rthree\\n'; printf 'ERR: bad\\n' >&2; cat; exit 3"));
    // The last line has no end.
    Options.Input = "from input";
    QStringList Lines;
    Options.OnLine = [&Lines](const QString &Line) { Lines << Line; };
    const TProcessRunResult Result = RunProcess(Options);
    EXPECT_EQ(Result.End, TProcessRunResult::peFinished);
    EXPECT_EQ(Result.ExitCode, 3);
    EXPECT_FALSE(Result.Succeeded());
    EXPECT_EQ(Lines, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                  QStringLiteral("ERR: bad"), QStringLiteral("from input")}));
}

TEST(ProcessRunner, ArgumentsReachTheProgramUntouched)
{
    const QString Odd = QStringLiteral("a b \"q\" & ; $HOME `x` Пап'ка\nline");
    TProcessRunOptions Direct = Shell(QStringLiteral("printf '%s' \"$0\""));
    Direct.Arguments << Odd;
    QStringList Lines;
    Direct.OnLine = [&Lines](const QString &Line) { Lines << Line; };
    EXPECT_TRUE(RunProcess(Direct).Succeeded());
    EXPECT_EQ(Lines, Odd.split(QLatin1Char('\n')));
}

TEST(ProcessRunner, MissingProgramIsNotStarted)
{
    TProcessRunOptions Options;
    Options.Program = QStringLiteral("/nonexistent/quorvel-no-such-program");
    const TProcessRunResult Result = RunProcess(Options);
    EXPECT_EQ(Result.End, TProcessRunResult::peNotStarted);
    EXPECT_FALSE(Result.ErrorText.isEmpty());
}

TEST(ProcessRunner, StopFlagAndTimeOutEndARunningProgram)
{
    struct TCase {
        const char *Name;
        bool Stop;
        TProcessRunResult::TEnd End;
    };
    for (const TCase &Case : {TCase{"stop", true, TProcessRunResult::peStopped},
                              TCase{"time-out", false, TProcessRunResult::peTimedOut}}) {
        SCOPED_TRACE(Case.Name);
        // The shell ignores the polite request, so the kill after the grace period is tested too.
        TProcessRunOptions Options = Shell(QStringLiteral("trap '' TERM; echo started; exec sleep 60"));
        // The long limit in the stop case leaves the flag to end the run first.
        Options.TimeoutMs = Case.Stop ? 60000 : 300;
        Options.GraceMs = 200;
        bool Started = false;
        Options.OnLine = [&Started](const QString &) { Started = true; };
        // Waiting for the echoed line means the trap is already set when the stop comes.
        if (Case.Stop)
            Options.IsStopped = [&Started] { return Started; };
        QElapsedTimer Clock;
        Clock.start();
        const TProcessRunResult Result = RunProcess(Options);
        EXPECT_EQ(Result.End, Case.End);
        EXPECT_TRUE(Started);
        // Half of the 60-second sleep, so a program left to end by itself fails here.
        EXPECT_LT(Clock.elapsed(), 30000);
    }
}

TEST(ProcessRunner, EventsAreServedWhileWaiting)
{
    bool Fired = false;
    // The test runs no event loop of its own, so the timer fires only if RunProcess serves events
    // during the 300 ms sleep.
    QTimer::singleShot(10, [&Fired] { Fired = true; });
    TProcessRunOptions Options = Shell(QStringLiteral("sleep 0.3"));
    EXPECT_TRUE(RunProcess(Options).Succeeded());
    EXPECT_TRUE(Fired);
}
