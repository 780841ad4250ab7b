// The exception log's storm rule on a fake clock, the report it gives when the log goes, the crash
// report's text and the system description read from os-release.
#include "src/mainwindow/shell/ExceptionLog.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QCoreApplication>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

// A log on a clock the test sets, recording the reports it would show.
struct TLogUnderTest {
    // Members are destroyed in reverse order, so the log goes first and can still read this clock
    // and append to the reports from its destructor. Both callbacks hold this pointer, so an
    // object of this struct has to stay where it was built.
    uint32_t Now = 0;
    std::vector<TInfo> Reports;
    std::unique_ptr<TExceptionLog> Log = std::make_unique<TExceptionLog>(
        [this] { return Now; }, [this](const TInfo &Newest) { Reports.push_back(Newest); });

    // Records one exception at Tick; gives NewException's answer.
    bool At(uint32_t Tick, const std::exception &E)
    {
        Now = Tick;
        return Log->NewException(E);
    }
};

// A storm needs five records whose mean gap is above zero and below one second. Five at 300 ms
// span 1200 over four gaps and report; 4000 over four gaps is exactly 1000 and does not, and
// neither does a span of zero. With one late record the span is 10000, a mean of 2500. In the
// wrapping case the unsigned difference from 0xFFFFFF00 to 0x220 is 800, a mean of 200, where a
// plain comparison of the ticks would see time run backwards.
TEST(ExceptionLog, StormRuleOverTheNewestFiveRecords)
{
    struct TCase {
        const char *Name;
        std::vector<uint32_t> Ticks;
        int ReportAt; // index of the call that reports and answers false; -1 for none
    };
    const TCase cases[] = {
        {"four within a second", {0, 100, 200, 300}, -1},
        {"five at 300 ms", {0, 300, 600, 900, 1200}, 4},
        {"one late", {0, 100, 200, 300, 10000}, -1},
        {"same tick", {50, 50, 50, 50, 50}, -1},
        {"mean of exactly one second", {0, 1000, 2000, 3000, 4000}, -1},
        // Earlier, sparse exceptions do not hide a storm late in the run.
        {"late storm", {0, 100000, 200000, 300000, 400000, 900000, 900100, 900200, 900300, 900400}, 9},
        {"clock wraps", {0xFFFFFF00u, 0xFFFFFFC8u, 0x90u, 0x158u, 0x220u}, 4},
    };
    // A new log for each case keeps the records of one case out of the five that the next one is
    // judged by.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TLogUnderTest t;
        // The text carries the index, so the report can be matched to the exception that set it
        // off. In the late storm, index 8 still looks back to tick 400000 and a span of 500300;
        // index 9 sees only 900000 to 900400.
        for (size_t i = 0; i < c.Ticks.size(); ++i)
            EXPECT_EQ(t.At(c.Ticks[i], Exception(QStringLiteral("e%1").arg(i))), int(i) != c.ReportAt) << i;
        ASSERT_EQ(t.Reports.size(), c.ReportAt < 0 ? 0u : 1u);
        if (c.ReportAt >= 0) {
            EXPECT_EQ(t.Reports[0].ExceptText, QStringLiteral("e%1").arg(c.ReportAt));
            EXPECT_TRUE(t.Log->ShowCloseMessage());
        }
        // The exception that reports is recorded too, so the count equals the number of calls.
        EXPECT_EQ(t.Log->Info().size(), c.Ticks.size());
        // Destroying the log can itself give a report. The count is read again to show that it
        // neither repeats one already given nor invents one where there was no storm.
        t.Log.reset();
        EXPECT_EQ(t.Reports.size(), c.ReportAt < 0 ? 0u : 1u);
    }
}

// The first storm reports at tick 40. The next four exceptions each still have a record from the
// first burst among the newest five, a span of 4990 and a mean above one second, so the second
// storm is complete only at 5040. That call answers false like the first, but no report comes with
// it.
TEST(ExceptionLog, TheReportComesOnceAndASecondStormShowsNothing)
{
    TLogUnderTest t;
    for (uint32_t i = 0; i < 5; ++i)
        t.At(i * 10, Exception(QStringLiteral("first")));
    for (uint32_t i = 0; i < 4; ++i)
        t.At(5000 + i * 10, Exception(QStringLiteral("second")));
    EXPECT_FALSE(t.At(5040, Exception(QStringLiteral("second"))));
    // The unreported second storm is not made up for when the log goes.
    t.Log.reset();
    ASSERT_EQ(t.Reports.size(), 1u);
    EXPECT_EQ(t.Reports[0].ExceptText, QStringLiteral("first"));
}

// Conversion errors never end the program themselves; when the log goes, the storm they made is
// reported with the class and message kept in the record.
TEST(ExceptionLog, ConversionErrorsAreReportedOnlyWhenTheLogGoes)
{
    // Ticks 0 to 400 have a mean gap of 100, which would report at the fifth call for another
    // class. Here the calls all answer true and the report waits for the reset.
    TLogUnderTest t;
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(t.At(i * 100, EConvertError(QStringLiteral("'x%1' is not a valid integer").arg(i))));
    EXPECT_TRUE(t.Reports.empty());
    t.Log.reset();
    ASSERT_EQ(t.Reports.size(), 1u);
    EXPECT_EQ(t.Reports[0].ExceptClass, QStringLiteral("EConvertError"));
    EXPECT_EQ(t.Reports[0].ExceptText, QStringLiteral("'x4' is not a valid integer"));
    // The report is on the newest record, the one made at i = 4 and tick 400, not on the first of
    // the storm.
    EXPECT_EQ(t.Reports[0].ExceptTime, 400u);
}

TEST(ExceptionLog, AFailingReportIsSwallowed)
{
    uint32_t now = 0;
    int calls = 0;
    // The clock moves on by 10 at each reading because records on one and the same tick would not
    // count as a storm.
    TExceptionLog log([&] { return now += 10; },
                      [&](const TInfo &) {
                          ++calls;
                          throw std::runtime_error("no window");
                      });
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(log.NewException(std::out_of_range("index")));
    // The callback's runtime_error must not leave NewException, and the answer is still false, so
    // a caller learns of the storm even when nothing could be shown.
    EXPECT_FALSE(log.NewException(std::out_of_range("index")));
    EXPECT_EQ(calls, 1);
    // A standard library exception is recorded under its qualified name, with the namespace in
    // place of a unit.
    EXPECT_EQ(log.Info().back().ExceptClass, QStringLiteral("std::out_of_range"));
    EXPECT_EQ(log.Info().back().ExceptUnit, QStringLiteral("std"));
}

// Without a report of its own the log shows the crash report window for the newest record, keeps
// it in ExceptionForm while it shows, and ends the application.
TEST(ExceptionLog, TheDefaultReportShowsTheWindowAndEndsTheApplication)
{
    // The application is declared outside the log's block so that its Terminated flag can be read
    // after the log is gone.
    TApplication app;
    QStringList shownLines;
    bool shownAsGlobal = false;
    // This runs inside the report's own modal loop. The lines are copied out because the window is
    // gone once NewException returns, and setting the modal result is what lets that call return
    // at all.
    testsupport::TFormAnswer<TExceptionForm> answer([&](TExceptionForm &Form) {
        shownAsGlobal = ExceptionForm == &Form;
        const TStrings &lines = Form.MessageMemo->Lines();
        for (int32_t i = 0; i < lines.Count(); ++i)
            shownLines << lines.Strings(i);
        Form.SetModalResult(mrCancel);
    });
    uint32_t now = 0;
    {
        // The block ends the log's life before the checks, so the count of one window covers both
        // the storm and the destruction.
        TExceptionLog log([&now] { return now += 100; });
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(log.NewException(Exception(QStringLiteral("boom"))));
        // The last exception has another class and text than the four before it, which shows that
        // the window describes the newest record.
        EXPECT_FALSE(log.NewException(EInOutError(QStringLiteral("disk full"))));
    }
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_TRUE(shownAsGlobal);
    EXPECT_TRUE(shownLines.contains(QStringLiteral("Type: EInOutError")));
    EXPECT_TRUE(shownLines.contains(QStringLiteral("Msg: disk full")));
    EXPECT_TRUE(shownLines.contains(QStringLiteral("UnitProgram: ExceptionLog")));
    // The global must not keep pointing at the window once it has closed, since other code reads
    // it to learn whether a report is up.
    EXPECT_EQ(ExceptionForm, nullptr);
    EXPECT_TRUE(app.Terminated());
}

TEST(ExceptionForm, ReportLinesInOrder)
{
    TExceptionForm form(nullptr);
    EXPECT_EQ(form.CloseButton->ModalResult(), mrCancel);

    // The report takes its form and control lines from this window, so it needs a name, a named
    // control and that control set as the active one. The edit is owned by the form and is not
    // deleted here.
    TForm active(nullptr);
    active.SetName(QStringLiteral("FormOptions"));
    auto *edit = new TsEdit(&active);
    edit->SetName(QStringLiteral("EditSpeed"));
    edit->SetParent(&active);
    active.Show();
    active.SetActiveControl(edit);

    form.LoadFromException(EConvertError(QStringLiteral("bad number")), &active, QStringLiteral("MainForm"));
    const TStrings &lines = form.MessageMemo->Lines();
    // Seven lines come in any case, then three for the form, its active control's class and that
    // control's name, then a closing line: 7 + 3 + 1 = 11.
    ASSERT_EQ(lines.Count(), 11);
    EXPECT_EQ(lines.Strings(0), ProgramName);
    EXPECT_EQ(lines.Strings(1), QStringLiteral("Version: ") + ProgramVersion);
    EXPECT_EQ(lines.Strings(2), QStringLiteral("Type: EConvertError"));
    EXPECT_EQ(lines.Strings(3), QStringLiteral("Msg: bad number"));
    // Only the prefix is compared, as the rest depends on the machine that runs the test.
    EXPECT_TRUE(lines.Strings(4).startsWith(QStringLiteral("OS: ")));
    // UnitMain follows the exception, while UnitProgram is the name passed in by the caller.
    EXPECT_EQ(lines.Strings(5), QStringLiteral("UnitMain: rtl"));
    EXPECT_EQ(lines.Strings(6), QStringLiteral("UnitProgram: MainForm"));
    EXPECT_EQ(lines.Strings(7), QStringLiteral("FormName: FormOptions"));
    EXPECT_EQ(lines.Strings(8), QStringLiteral("ClassName: TsEdit"));
    EXPECT_EQ(lines.Strings(9), QStringLiteral("ControlName: EditSpeed"));
    EXPECT_TRUE(lines.Strings(10).endsWith(QLatin1Char(' ')));

    // Without a form, or with a form without an active control, those lines are left out.
    form.LoadFromInfo(
        TInfo{0, QStringLiteral("m"), QStringLiteral("EAccessViolation"), QStringLiteral("rtl")}, nullptr,
        QStringLiteral("ExceptionLog"));
    // 7 + 1 lines. The memo still held eleven from the first load, so the count also shows that
    // loading replaces the text and does not add to it.
    EXPECT_EQ(form.MessageMemo->Lines().Count(), 8);
    TForm idle(nullptr);
    idle.SetName(QStringLiteral("Idle"));
    form.LoadFromInfo(TInfo{}, &idle, QString());
    // The form has a name but no active control, so just the FormName line joins the eight.
    EXPECT_EQ(form.MessageMemo->Lines().Count(), 9);
    EXPECT_EQ(form.MessageMemo->Lines().Strings(7), QStringLiteral("FormName: Idle"));
}

TEST(ExceptionForm, EnglishTextsFromTheShippedLanguageFile)
{
    TExceptionForm form(nullptr);
    TMemIniFile ini(testsupport::BinDir() + QStringLiteral("/Lang/English.ini"));
    // The expected texts come from the language file in the test's binary folder, so a change of
    // wording there has to be made here as well.
    TranslateComponents({&form}, &ini, QString());
    EXPECT_EQ(form.Caption(), QStringLiteral("An error occurred"));
    EXPECT_EQ(form.SupportButton->Caption(), QStringLiteral("Go to the support centre"));
    EXPECT_EQ(form.CloseButton->Caption(), QStringLiteral("Close"));
    EXPECT_TRUE(form.LabelMsg->Caption().startsWith(QStringLiteral("Please copy the text below")));
    // An INI value sits on one line and cannot carry a real line break, yet the label has to end
    // up with one.
    EXPECT_TRUE(form.LabelMsg->Caption().contains(QLatin1Char('\n')));
}

TEST(ExceptionForm, SystemDescriptionFromOsRelease)
{
    testsupport::TempDir dir;
    struct TCase {
        const char *Text;
        const char *Vendor, *Name, *Edition;
    };
    // In the first text NAME and VERSION give the answer although PRETTY_NAME and VERSION_ID are
    // present too. The second lacks both, so the other two keys stand in; its comment is skipped,
    // single quotes are stripped and \" becomes a plain quote. In the third, a line without an
    // equals sign and one with an empty key yield nothing.
    const TCase cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
         "VERSION=\"12 (bookworm)\"\nID=debian\n",
         "debian", "Debian GNU/Linux", "12 (bookworm)"},
        {"# comment\nID='arch'\nPRETTY_NAME=\"Arch \\\"Linux\\\"\"\nVERSION_ID=rolling\n", "arch",
         "Arch \"Linux\"", "rolling"},
        {"garbage without equals\n=x\n", "", "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        testsupport::WriteFileBytes(dir.file(QStringLiteral("os-release")), c.Text);
        // Fresh strings for each case, so a value left from the case before cannot satisfy a
        // check.
        QString vendor, name, edition, bits;
        GetWindowsVersionInfo(vendor, name, edition, bits, dir.file(QStringLiteral("os-release")));
        EXPECT_EQ(vendor, QString::fromUtf8(c.Vendor));
        EXPECT_EQ(name, QString::fromUtf8(c.Name));
        EXPECT_EQ(edition, QString::fromUtf8(c.Edition));
        // The width comes from the running program's pointer size, not from the file.
        EXPECT_EQ(bits, sizeof(void *) == 8 ? QStringLiteral("64-bit") : QStringLiteral("32-bit"));
    }
    QString vendor, name, edition, bits;
    // A file that cannot be found leaves the three texts empty and raises nothing.
    GetWindowsVersionInfo(vendor, name, edition, bits, dir.file(QStringLiteral("missing")));
    EXPECT_TRUE(vendor.isEmpty() && name.isEmpty() && edition.isEmpty());
}

} // namespace
