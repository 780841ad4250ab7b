// The files tab in the real window: files added to the project show in the bin, the bin's files go
// onto the storyboard as one undo step, the pages switch, and the voice-over page makes its panel.
#include "tests/common/EventLoopWait.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/audiotools/MusicLibraryDialog.h"
#include "src/foundation/ImageButton.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/media/MusicLibraryAdapter.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/SoundPage.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/src/mainwindow/media/FilesPanelOption.h"
#include "tests/src/mainwindow/media/MediaFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

using testsupport::WaitFor;

void ShowFilesTab(TMainForm &F)
{
    F.SidePages()->SetActivePage(FindNamed<TTabSheet>(F, "PageFiles"));
    PageControlChange(F);
}

} // namespace

TEST_F(MainWindowTest, FilesAddedToTheProjectShowInTheBinAndGoOntoTheStoryboardAsOneStep)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    ASSERT_NE(media, nullptr);
    const testsupport::TFilesPanelOptionScope option(true);
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    ShowFilesTab(f);
    TFramePanelFilesNew *panel = FilesPanelOf(f);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->PanelFilesVisible());
    EXPECT_EQ(panel->Page(), TFramePanelFilesNew::pgStart);

    // The queue's adding path reports the files to the panel: they join the bin, not the storyboard.
    panel->AddFiles({media->Jpeg, media->Clip, media->Jpeg}, false);
    EXPECT_EQ(f.ProjectEditor()->ProjectFiles(), (QStringList{media->Jpeg, media->Clip}));
    EXPECT_TRUE(f.ProjectEditor()->Modified());
    TFrameProjectFiles &bin = *panel->FrameProjectFiles();
    EXPECT_EQ(bin.List().Count(), 2);
    EXPECT_EQ(panel->Page(), TFramePanelFilesNew::pgFiles);
    TTimeLineModel &model = *f.TimeLineControl()->Model();
    EXPECT_EQ(model.FrameList()->Count(), 0);

    // Both taken onto the storyboard: two clips, one undo step.
    const int32_t records = f.History()->Count();
    bin.ImageEnFiles->SelectImages({0, 1});
    bin.AddSelectedToProject(-1);
    ASSERT_TRUE(WaitFor([&] {
        return model.FrameList()->Count() == 2 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));
    EXPECT_EQ(f.History()->Count(), records + 1);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(model.FrameList()->Count(), 0);
    // The bin keeps the project's files.
    EXPECT_EQ(bin.List().Count(), 2);

    // Leaving the tab hides the panel.
    f.SidePages()->SetActivePage(FindNamed<TTabSheet>(f, "PageTitles"));
    PageControlChange(f);
    EXPECT_FALSE(panel->PanelFilesVisible());
}

TEST_F(MainWindowTest, TheFilesPanelPagesSwitchAndTheVoicePageMakesItsPanel)
{
    const testsupport::TFilesPanelOptionScope option(true);
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    ShowFilesTab(f);
    TFramePanelFilesNew *panel = FilesPanelOf(f);
    ASSERT_NE(panel, nullptr);

    panel->ButtonAddSoundClick(nullptr);
    EXPECT_EQ(panel->Page(), TFramePanelFilesNew::pgSounds);
    EXPECT_TRUE(panel->FrameAddSounds()->Visible());
    // The page's own Back returns to the start page through the window.
    panel->FrameAddSounds()->ButtonBack->OnClick(nullptr);
    EXPECT_EQ(panel->Page(), TFramePanelFilesNew::pgStart);

    EXPECT_EQ(panel->FrameAudioRecord, nullptr);
    panel->ButtonMicRecordClick(nullptr);
    ASSERT_NE(panel->FrameAudioRecord, nullptr);
    EXPECT_EQ(panel->Page(), TFramePanelFilesNew::pgVoice);
    // The stop-recording command reaches the panel.
    EXPECT_EQ(f.Hosts().Voice.Frame, panel->FrameAudioRecord);

    // Project > add footage: the footage page, the command enabled.
    panel->ButtonFilesClick(nullptr);
    TMenuItem *footage = f.MenuBar().Item("MenuItemProjectAddFootage");
    ASSERT_NE(footage, nullptr);
    EXPECT_TRUE(footage->Enabled());
    footage->Click();
    EXPECT_EQ(panel->Page(), TFramePanelFilesNew::pgFootages);
    EXPECT_TRUE(panel->FrameAddFootages()->Visible());
    panel->FrameAddFootages()->ButtonBack->OnClick(nullptr);
    EXPECT_EQ(panel->Page(), TFramePanelFilesNew::pgStart);
}

// The Video menu and the files tab open the same library: the tracks download from the music server
// the user set, whichever entry he took.
TEST_F(MainWindowTest, BothMusicCollectionEntriesDownloadFromTheMusicServer)
{
    const testsupport::TFilesPanelOptionScope option(true);
    const QString server = QStringLiteral("https://music.example.org/");
    {
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg) && reg.OpenKey(SettingsValuesKeyPath(), true));
        reg.WriteString(QStringLiteral("MusicServer"), server);
    }
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    ShowFilesTab(f);
    TFramePanelFilesNew *panel = FilesPanelOf(f);
    ASSERT_NE(panel, nullptr);
    struct TEntry {
        const char *Name;
        std::function<void()> Open;
    };
    const TEntry entries[] = {
        {"Video menu", [&] { MusicCollectionClick(f); }},
        {"files tab", [&] { panel->ButtonMusicCollectionClick(nullptr); }},
    };
    for (const TEntry &e : entries) {
        SCOPED_TRACE(e.Name);
        QString shown;
        bool player = false;
        testsupport::TFormAnswer<TFormMusicLibrary> answer([&](TFormMusicLibrary &library) {
            shown = library.MusicServer;
            player = library.BassPlayer != nullptr;
            library.SetModalResult(mrCancel);
        });
        e.Open();
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_EQ(shown, server);
        EXPECT_TRUE(player);
    }
    TRegistry reg;
    if (OpenSettingsKey(&reg) && reg.OpenKey(SettingsValuesKeyPath(), false))
        reg.DeleteValue(QStringLiteral("MusicServer"));
}
