// The shipped footage templates reach the user's footage folder once, shortly after the main
// window is first activated.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/Timer.h"
#include "src/foundation/FileRoutines.h"
#include "src/sharedforms/FolderFiles.h"

#include <QFileInfo>

using testsupport::MainWindowTest;

TEST_F(MainWindowTest, FirstActivationInstallsTheShippedFootages)
{
    TMainForm &f = Make();
    auto *timer = dynamic_cast<TTimer *>(f.FindComponent(QStringLiteral("TimerInstallFootages")));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->Enabled());
    const QString thumbnail = GetUserFootageBaseFolder(ExpandEnvironmentStr(QStringLiteral("%AppData%"))) +
                              QStringLiteral("forest.jpg");
    QFile::remove(thumbnail);

    f.FormActivate(&f);
    EXPECT_TRUE(timer->Enabled());
    ASSERT_TRUE(testsupport::WaitFor([&] { return !timer->Enabled(); }));
    EXPECT_TRUE(QFileInfo::exists(thumbnail)) << thumbnail.toStdString();

    // Later activations copy nothing again.
    QFile::remove(thumbnail);
    f.FormActivate(&f);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_FALSE(QFileInfo::exists(thumbnail));
}
