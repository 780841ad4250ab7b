// The editor driven as a new user drives it: clips added by the add command, undone and redone,
// saved, replaced by a new project and opened again.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"

#include <QElapsedTimer>
#include <QImage>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

// Counts the timeline's frames. Every step of the test below is judged by this number, since
// adding, undoing, clearing and opening all change it.
int32_t Slides(TMainForm &F)
{
    return F.TimeLineControl()->Model()->FrameList()->Count();
}

using testsupport::WaitFor;

} // namespace

TEST_F(MainWindowTest, AClipAndAPhotoAreAddedUndoneRedoneSavedAndOpenedAgain)
{
    testsupport::TempDir dir;
    const QString clip = dir.file(QStringLiteral("clip.mp4"));
    // Makes a two-second test pattern of 160 by 90 pixels at 25 frames a second, so the test needs
    // no stored media but does need a working ffmpeg.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=160x90:r=25:d=2"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       clip));
    QImage img(160, 90, QImage::Format_RGB32);
    img.fill(Qt::darkYellow);
    const QString photo = dir.file(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(img.save(photo));

    TMainForm &f = Make();
    // Make does not show the window, so the first-show work is started by hand.
    f.FormShow(nullptr);

    // The add command's dialog takes the clip; the photo is added as a drop would add it.
    {
        // The answer is queued before the click because the dialog is modal: a timer in
        // TModalAnswers fills it in while Click is still waiting.
        TModalAnswers answers;
        answers.File(clip);
        f.MenuBar().Item("MenuItemProjectAddVideo")->Click();
        // The frame alone is not enough to wait for. The adding timer must also have stopped, or
        // the next step could run while files are still being added.
        ASSERT_TRUE(
            WaitFor([&] { return Slides(f) == 1 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled(); }));
    }
    f.AddFilesQueue()->AddFiles({photo}, false);
    ASSERT_TRUE(
        WaitFor([&] { return Slides(f) == 2 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled(); }));
    EXPECT_TRUE(f.ProjectEditor()->Modified());
    EXPECT_TRUE(FindNamed<TSpeedButton>(f, "SpeedButtonUndo")->Enabled());
    EXPECT_EQ(f.TimeLineControl()->Model()->FrameList()->GetFrame(0)->DataPointer()->TypeItem, 1);
    EXPECT_EQ(f.TimeLineControl()->Model()->FrameList()->GetFrame(1)->DataPointer()->TypeItem, 2);

    // Undo takes back the latest addition, the photo, and leaves the clip: 2 becomes 1.
    f.SpeedButtonUndoClick();
    EXPECT_EQ(Slides(f), 1);
    EXPECT_TRUE(FindNamed<TSpeedButton>(f, "SpeedButtonRedo")->Enabled());
    f.SpeedButtonRedoClick();
    EXPECT_EQ(Slides(f), 2);

    const QString project = dir.file(QStringLiteral("holiday.zerazo"));
    {
        TModalAnswers answers;
        answers.File(project);
        EXPECT_TRUE(f.MenuBar().Item("MenuItemFileSaveProjectAs")->Enabled());
        f.MenuBar().Item("MenuItemFileSaveProjectAs")->Click();
        // One file dialog, every queued answer used and no message box: the save went through
        // without a question or an error text.
        EXPECT_EQ(answers.FileDialogs, 1);
        EXPECT_TRUE(answers.AllUsed());
        EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();
    }
    ASSERT_TRUE(FileExists(project)) << f.ProjectEditor()->PrjFileName().toStdString();
    EXPECT_FALSE(f.ProjectEditor()->Modified());

    // The project was just saved, so no question about changes is expected here, and no
    // TModalAnswers is alive to close one.
    f.MI_NewProjectClick(nullptr);
    EXPECT_EQ(Slides(f), 0);
    EXPECT_FALSE(FindNamed<TSpeedButton>(f, "SpeedButtonUndo")->Enabled());

    ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
    ASSERT_EQ(Slides(f), 2);
    // The kinds are checked again after loading, so the order of clip and photo has to survive the
    // file.
    EXPECT_EQ(f.TimeLineControl()->Model()->FrameList()->GetFrame(0)->DataPointer()->TypeItem, 1);
    EXPECT_EQ(f.TimeLineControl()->Model()->FrameList()->GetFrame(1)->DataPointer()->TypeItem, 2);
    EXPECT_FALSE(f.ProjectEditor()->Modified());
}
