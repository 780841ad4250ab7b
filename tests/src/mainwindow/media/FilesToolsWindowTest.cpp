// The files tools in the real window: the tools menu starts the screen recorder (telling the user
// when none is installed), from then on its recordings join the project as clips, and nothing is
// added before that or for messages that are not a recording; the hidden file-preview check is
// stored with the window's settings.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/vcl/Menus.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mediapanels/ActionsScreenCast.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QImage>
#include <QTemporaryDir>

using testsupport::MainWindowTest;
using testsupport::TFormAnswer;
using testsupport::WaitFor;

namespace
{

LRESULT SendPath(TMainForm &F, uintptr_t DwData, const QString &Path)
{
    COPYDATASTRUCT Data;
    Data.dwData = DwData;
    Data.cbData = static_cast<uint32_t>(Path.size() * 2);
    Data.lpData = const_cast<char16_t *>(reinterpret_cast<const char16_t *>(Path.utf16()));
    return SendMessage(F.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&Data));
}

using FilesToolsWindowTest = MainWindowTest;

TEST_F(FilesToolsWindowTest, TheToolsMenuOpensTheLinkThroughWhichRecordingsBecomeClips)
{
    if (!TActionsScreenCast::FindRecorder(ProgramFolder).isEmpty())
        GTEST_SKIP() << "a recorder is installed on this machine";
    TMainForm &f = Make();
    f.FormShow(nullptr);
    QTemporaryDir Dir;
    const QString Photo = Dir.filePath(QStringLiteral("shot.png"));
    QImage Picture(320, 240, QImage::Format_RGB32);
    Picture.fill(Qt::darkCyan);
    ASSERT_TRUE(Picture.save(Photo));
    TFrameList &Frames = *f.TimeLineControl()->Model()->FrameList();
    const int32_t Before = Frames.Count();

    // Nobody was started: nothing listens.
    EXPECT_EQ(SendPath(f, 0, Photo), 0);

    TFormAnswer<TMessageForm> Answer([](TMessageForm &M) { M.SetModalResult(mrOk); });
    TMenuItem *Item = f.MenuBar().Item("MI_ScreenCam");
    ASSERT_TRUE(Item->Enabled());
    Item->Click();
    EXPECT_EQ(Answer.Shown, 1);

    // A folder and a message of another kind are answered and ignored; a recording becomes a clip.
    EXPECT_EQ(SendPath(f, 0, Dir.path()), 1);
    EXPECT_EQ(SendPath(f, 1, Photo), 1);
    EXPECT_EQ(SendPath(f, 0, Photo), 1);
    ASSERT_TRUE(WaitFor([&] { return Frames.Count() == Before + 1; }, 5000));
    EXPECT_EQ(Frames.Count(), Before + 1);
}

TEST_F(FilesToolsWindowTest, TheHiddenFilePreviewCheckIsStoredWithTheSettings)
{
    TMainForm &f = Make();
    f.FormShow(nullptr);
    TMenuItem *Item = f.MenuBar().Item("MenuItemFilePreview");
    ASSERT_TRUE(Item->Enabled());
    for (const bool On : {true, false}) {
        Item->SetChecked(On);
        f.SaveSettings();
        TRegistry Reg;
        ASSERT_TRUE(Reg.OpenKey(SettingsValuesKeyPath(), false));
        EXPECT_EQ(Reg.ReadInteger(QStringLiteral("FilePreview")), On ? 1 : 0);
    }
}

} // namespace
