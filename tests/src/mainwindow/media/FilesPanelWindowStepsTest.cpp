// What the files panel asks of the real window besides its own pages: a saved frame of the bin's
// preview reported in the saved-file window, and a missing footage clip fetched under the progress
// window, a failure told in a message.
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/FilesPanelWindow.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/preview/Players.h"
#include "src/sharedforms/FormFinalSave.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

using testsupport::FindNamed;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

using FilesPanelWindowStepsTest = testsupport::FilesPanelWindowTest;

} // namespace

// Follows two requests that leave the panel for the window: saving a still from the bin's preview
// and downloading a footage clip, and also checks the page bar's icons and the preview's seek
// lock. The modal parts run without a user: file dialogs and message boxes are answered or
// recorded by TModalAnswers, and the saved-file window is closed by a timer that fires inside its
// own modal loop. Files are written to the fixture's private folder, which shows what was or was
// not left on disk.
TEST_F(FilesPanelWindowStepsTest, ASavedFrameOfTheBinIsReportedInTheSavedFileWindow)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    ASSERT_NE(media, nullptr);
    TFramePanelFilesNew &panel = ShownPanel();
    panel.AddFiles({media->Jpeg}, false);
    TFrameProjectFiles &bin = *panel.FrameProjectFiles();
    // Selecting alone is followed by a direct call of the handler, which is what starts the
    // preview of the picture.
    bin.ImageEnFiles->SetSelectedImage(0);
    bin.ImageEnFilesImageSelect(bin.ImageEnFiles, 0);
    // The still comes from the bin's preview thread.
    const TImage32 *still = Form->LayerOptions().PreviewTitleSlideImage();
    ASSERT_NE(still, nullptr);
    // The bitmap has to be wider than one pixel before it counts as the still; saving earlier
    // could catch it before the thread has delivered.
    ASSERT_TRUE(WaitFor([&] { return !still->Bitmap().Empty() && still->Bitmap().Width() > 1; }, 10000));

    const QString target = Dir.filePath(QStringLiteral("frame.png"));
    TModalAnswers answers;
    // The path is queued for the save dialog before the click that opens it.
    answers.File(target);
    int32_t shown = 0;
    QString text, file;
    QTimer closer;
    // The save call below does not return while the saved-file window is open, so this has to be
    // connected and started beforehand.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // A result of 0 means the window is still running. Once the result is set the condition
        // fails, so a further tick before it closes does not count it twice.
        if (FormFinalSave && FormFinalSave->Visible() && FormFinalSave->ModalResult() == 0) {
            ++shown;
            // Caption and file name are copied now, because the window no longer exists when the
            // checks run.
            text = FormFinalSave->LabelMsg->Caption();
            file = FormFinalSave->FileName;
            FormFinalSave->SetModalResult(mrCancel);
        }
    });
    closer.start(10);
    bin.ButtonTitleFrameSaveClick(nullptr);

    EXPECT_EQ(answers.FileDialogs, 1);
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(text.contains(MSG_INF_SAVE_FRAME_1)) << text.toStdString();
    EXPECT_EQ(file, target);
    EXPECT_TRUE(answers.BoxTexts.isEmpty());
    // The global pointer is null again once the call returns, so the window was released along
    // with its closing.
    EXPECT_EQ(FormFinalSave, nullptr);
}

TEST_F(FilesPanelWindowStepsTest, AMissingFootageIsFetchedAndAFailureIsTold)
{
    TFramePanelFilesNew &panel = ShownPanel();
    panel.ButtonAddFootagesClick(nullptr);
    ASSERT_NE(panel.FrameAddFootages(), nullptr);
    const QString saved = FootageFilesUrl;
    // The address is global, so it is put back however the test ends.
    const auto restore = qScopeGuard([&] { FootageFilesUrl = saved; });
    // Names a clip that was never created, so the panel has to try to fetch it.
    const QString clip = Dir.filePath(QStringLiteral("Sea.mp4"));
    // Keeps the text before the first full stop: from "One thing. Another." it takes "One thing".
    // That is enough to recognise the message.
    const QString lead = QString(MSG_FOOTAGE_ERR_DOWNLOAD).section(QLatin1Char('.'), 0, 0);

    struct Case {
        const char *What;
        QString Server;
        // The download's failure, which tells to check the connection; else the message names the clip.
        bool Transfer;
    };
    const Case cases[] = {
        // No server: the message says so, not that the connection failed.
        {"no server set", QString(), false},
        // Nothing listens there: the transfer fails and the progress window closes by itself.
        {"server unreachable", QStringLiteral("https://127.0.0.1:9/footage/"), true},
    };
    for (const Case &c : cases) {
        FootageFilesUrl = c.Server;
        // A new recorder for each case, so the count of one box applies to this download alone.
        TModalAnswers answers;
        panel.FrameAddFootages()->DownloadFootagesFromSite(clip);
        ASSERT_EQ(answers.BoxTexts.size(), 1) << c.What;
        // Checked in both directions: the case without a server must not begin with the connection
        // message, the unreachable one must.
        EXPECT_EQ(answers.BoxTexts[0].startsWith(lead), c.Transfer) << answers.BoxTexts[0].toStdString();
        if (!c.Transfer) {
            EXPECT_TRUE(answers.BoxTexts[0].contains(QStringLiteral("Sea.mp4"))) << c.What;
        }
        // A failed download must leave nothing under the clip's name, or a later look for the file
        // would take it as present.
        EXPECT_FALSE(QFileInfo::exists(clip)) << c.What;
        EXPECT_EQ(Dir.path(), QFileInfo(clip).path());
    }
}

TEST_F(FilesPanelWindowStepsTest, ThePageBarShowsTheWindowsIconsAndReleasesTheSeekLock)
{
    TFramePanelFilesNew &panel = ShownPanel();
    TMainForm &f = *Form;
    auto *icons = FindNamed<TCustomImageList>(f, "PageButtonsImageListNormal");
    ASSERT_NE(icons, nullptr);
    // Nine images give the indexes 0 to 8, and the last button below uses 8.
    EXPECT_EQ(icons->Count(), 9);
    const std::pair<const char *, int32_t> buttons[] = {
        {"ButtonFiles", 0}, {"ButtonAddFootages", 1}, {"ButtonAddSound", 7}, {"ButtonMicRecord", 8}};
    for (const auto &[name, index] : buttons) {
        auto *button = FindNamed<TSpeedButton>(panel, name);
        ASSERT_NE(button, nullptr) << name;
        // Compares the pointer, so a button with an equal but separate list would fail.
        EXPECT_EQ(button->Images(), icons) << name;
        EXPECT_EQ(button->ImageIndex(), index) << name;
    }

    // A switch holds the project preview's seeks only while it runs.
    TPlayers &players = *f.Preview().Players();
    // The lock is read after each handler has returned, and the seek timer must be idle as well,
    // so no held seek is left waiting.
    for (auto click :
         {&TFramePanelFilesNew::ButtonAddFootagesClick, &TFramePanelFilesNew::ButtonAddSoundClick,
          &TFramePanelFilesNew::ButtonMicRecordClick}) {
        (panel.*click)(nullptr);
        EXPECT_FALSE(players.SeekLock);
        EXPECT_FALSE(players.SeekTimerEnabled());
    }
}
