// The automatic update check a while after the start: only when due, hidden unless there is news,
// and replaced by the Help menu's check.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/rtl/DateTime.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/shell/UpdateCheck.h"
#include "src/mainwindow/shell/UpdateFreeForm.h"
#include "tests/platform/net/LocalHttpServer.h"

#include <QElapsedTimer>
#include <atomic>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TFormAnswer;

namespace
{

QByteArray ListBytes(const QString &Text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : Text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

void StoreLastCheck(double When)
{
    TRegistry reg;
    ASSERT_TRUE(OpenSettingsKey(&reg));
    StoreUpdateCheck(reg, When);
}

} // namespace

TEST_F(MainWindowTest, UpdateTimerChecksOnceWhenDue)
{
    std::atomic<int> requests{0};
    nettest::TLocalHttpServer server([&requests](const nettest::THttpRequest &) {
        ++requests;
        nettest::THttpReply r;
        r.Body = ListBytes(ProgramVersion + QStringLiteral("\r\n\r\nNothing new\r\n"));
        return r;
    });
    const QString savedUrl = UpdatesListUrl;
    UpdatesListUrl = server.Url(QStringLiteral("/updates.txt"));

    TMainForm &f = Make();
    EXPECT_TRUE(FindNamed<TTimer>(f, "TimerUpdateProgram")->Enabled());
    EXPECT_EQ(FindNamed<TTimer>(f, "TimerUpdateProgram")->Interval(), 5000u);

    // Checked yesterday: nothing asked.
    StoreLastCheck(Now() - 1);
    f.TimerUpdateProgramTimer(nullptr);
    EXPECT_FALSE(FindNamed<TTimer>(f, "TimerUpdateProgram")->Enabled());
    EXPECT_EQ(f.UpdateCheckWindow(), nullptr);
    EXPECT_EQ(requests, 0);

    // Five days ago: a hidden window checks and stays hidden when there is no news.
    StoreLastCheck(Now() - 5);
    f.TimerUpdateProgramTimer(nullptr);
    ASSERT_NE(f.UpdateCheckWindow(), nullptr);
    QElapsedTimer t;
    t.start();
    while (f.UpdateCheckWindow()->Outcome() == 0 && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        CheckSynchronize(10);
    }
    EXPECT_EQ(f.UpdateCheckWindow()->Outcome(), uoNoNewerVersion);
    EXPECT_FALSE(f.UpdateCheckWindow()->Visible());
    EXPECT_EQ(requests, 1);
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        EXPECT_FALSE(UpdateCheckDue(reg, Now()));
    }

    // The Help menu's check frees the window left by the automatic one.
    TFormAnswer<TFormUpdateFree> close([](TFormUpdateFree &u) { u.ButtonCancel->Click(); });
    f.MenuBar().Item("MenuItemHelpUpdate")->Click();
    EXPECT_EQ(close.Shown, 1);
    EXPECT_EQ(f.UpdateCheckWindow(), nullptr);
    UpdatesListUrl = savedUrl;
}
