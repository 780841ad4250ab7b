/*
 * Drives the update window against a local HTTP server and checks what it shows, what outcome it
 * reports and whether the time of the check is stored. A test makes a server with a canned reply,
 * hands its address to the form, and then pumps events until the outcome leaves zero. The time of
 * the last check lives in the program's settings key, which the tests share, so those that depend
 * on it set it first. The last test needs no server and reads the captions a newly built form has
 * under a loaded language file.
 */
#include "src/mainwindow/shell/UpdateFreeForm.h"

#include "platform/rtl/DateTime.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/Languages.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/shell/UpdateCheck.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/common/MainThreadWait.h"

#include <memory>
#include <optional>

using nettest::THttpReply;
using nettest::THttpRequest;
using nettest::TLocalHttpServer;

namespace
{

// Encodes the text as UTF-16 with the low byte first, after the byte order mark FF FE. For example
// "9" (U+0039) becomes 39 00. The mark's length is given explicitly.
QByteArray FreeFormListBytes(const QString &Text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : Text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

using testsupport::WaitUntil;

// Stores the given time as the last check, or removes the value when there is none. A failed
// assertion here leaves only this helper, so the calling test still runs on.
void SetLastCheck(std::optional<double> When)
{
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    if (When)
        StoreUpdateCheck(reg, *When);
    else
        reg.DeleteValue(UpdateCheckValueName);
}

THttpReply Reply(const QByteArray &Body, bool Silent = false)
{
    THttpReply r;
    r.Body = Body;
    r.Silent = Silent;
    return r;
}

} // namespace

TEST(UpdateFreeForm, ShowsTheNewVersionOrTheOutcomeText)
{
    struct TCase {
        const char *Name;
        QByteArray Body;
        int32_t Outcome;
    };
    // The list holds the version on its first line, then a blank line, then one feature per line.
    // 99.5 and 0.1 are meant to lie above and below the program's own version, and the web page
    // stands for an answer that is no list at all.
    const TCase cases[] = {
        {"newer", FreeFormListBytes(QStringLiteral("99.5\r\n\r\nFaster\r\nSmaller\r\n")), uoNewerVersion},
        {"same", FreeFormListBytes(QStringLiteral("0.1\r\n\r\nOld\r\n")), uoNoNewerVersion},
        {"web page", QByteArray("<html>Portal</html>"), uoFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TLocalHttpServer server([&c](const THttpRequest &) { return Reply(c.Body); });
        TFormUpdateFree check(nullptr, server.Url(QStringLiteral("/updates.txt")), QString());
        EXPECT_TRUE(check.PanelCheck->Visible());
        EXPECT_EQ(check.ButtonCancel->Caption(), CAPTION_CLOSE);
        check.Show();
        check.FormActivate(&check);
        // Zero means that no result is in yet; the reply arrives through the event loop, so the
        // outcome can't be read straight after activation.
        ASSERT_TRUE(WaitUntil([&] { return check.Outcome() != 0; }));
        EXPECT_EQ(check.Outcome(), c.Outcome);
        if (c.Outcome == uoNewerVersion) {
            EXPECT_TRUE(check.PanelClient->Visible());
            EXPECT_FALSE(check.PanelCheck->Visible());
            EXPECT_EQ(check.LabelVersion->Caption(), QStringLiteral("99.5"));
            EXPECT_EQ(check.LabelCaptionVersion->Caption(), QStringLiteral("99.5"));
            EXPECT_TRUE(check.LabelCaptionVersion->Visible());
            // Feature rows count from zero: "Faster" is row 0 and "Smaller" row 1, so row 2 has no
            // text and its icon stays hidden.
            EXPECT_EQ(check.Labels[1]->Caption(), QStringLiteral("Smaller"));
            EXPECT_TRUE(check.ImageIconItems[1]->Visible());
            EXPECT_FALSE(check.ImageIconItems[2]->Visible());
        } else {
            EXPECT_FALSE(check.PanelClient->Visible());
            EXPECT_EQ(check.LabelCheck->Caption(),
                      c.Outcome == uoFailed ? MSG_ERR_NOT_CHECK_UPDATES : MSG_INF_NONE_NEW_VERSION);
        }
        check.Close();
    }
}

TEST(UpdateFreeForm, ClosedDuringTheCheckShowsNothingAndStoresNothing)
{
    // With the value removed first, finding it at the end could only mean that the cancelled check
    // stored it.
    SetLastCheck(std::nullopt);
    // Declared outside the block so that the form outlives the server and is still there when its
    // download breaks off.
    std::unique_ptr<TFormUpdateFree> form;
    {
        TLocalHttpServer server([](const THttpRequest &) { return Reply(QByteArray(), true); });
        form =
            std::make_unique<TFormUpdateFree>(nullptr, server.Url(QStringLiteral("/updates.txt")), QString());
        form->Show();
        form->FormActivate(form.get());
        form->ButtonFormClose->Click();
        EXPECT_TRUE(form->UpdateCheckCancelled());
        EXPECT_FALSE(form->Visible());
    } // the server goes: the download fails at once
    form.reset();
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    EXPECT_FALSE(reg.ValueExists(UpdateCheckValueName));
}

TEST(UpdateFreeForm, AutomaticCheckOnlyWhenDueAndShownOnlyForNews)
{
    TLocalHttpServer server([](const THttpRequest &) {
        return Reply(FreeFormListBytes(QStringLiteral("99.5\r\n\r\nFaster\r\n")));
    });
    const QString url = server.Url(QStringLiteral("/updates.txt"));
    // Times count in days: a check one day old is too recent and yields no form, while one six
    // days old is due.
    SetLastCheck(Now() - 1);
    EXPECT_EQ(CheckUpdatesIfDue(nullptr, url, QString()), nullptr);

    SetLastCheck(Now() - 6);
    bool sawItShown = false;
    // The window comes up modally while events are being pumped, which would hold up the wait
    // below. This timer keeps firing inside the modal loop, notes that the window was modal and
    // closes it.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<TFormUpdateFree *>(TControl::FromWidget(w)); f && f->Visible()) {
                sawItShown = f->Modal();
                f->ButtonClose->Click();
            }
    });
    closer.start();
    // The caller owns the returned form, which is still hidden at this point because the answer
    // has yet to come.
    std::unique_ptr<TFormUpdateFree> form(CheckUpdatesIfDue(nullptr, url, QString()));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->Visible());
    ASSERT_TRUE(WaitUntil([&] { return form->Outcome() != 0; }));
    EXPECT_EQ(form->Outcome(), uoNewerVersion);
    EXPECT_TRUE(sawItShown);
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    // The finished check has stored its own time over the six-day-old one, so another is not due.
    EXPECT_FALSE(UpdateCheckDue(reg, Now()));
    SetLastCheck(std::nullopt);
}

TEST(UpdateFreeForm, TakesItsTextsFromTheLanguageFile)
{
    LoadLanguageFile(LANG_ENGLISH);
    {
        // The inner block destroys the form before the language changes back.
        TFormUpdateFree form(nullptr, QString(), QString());
        EXPECT_EQ(form.Caption(), QStringLiteral("Update"));
        EXPECT_EQ(form.ButtonClose->Caption(), QStringLiteral("Need to Think"));
        // The file's values are trimmed: the header gets its blanks back.
        EXPECT_EQ(form.LabelTitle1->Caption(), QStringLiteral("Quorvel "));
        EXPECT_EQ(form.LabelTitle2->Caption(), QStringLiteral(" is released!"));
        EXPECT_TRUE(form.LabelText->Caption().contains(QStringLiteral("no longer supported.\r\nGet")));
    }
    LoadLanguageFile(LANG_CUSTOM); // no such file: built-in texts again
}
