// The program option picks the files panel the window builds, and a change of it in the program
// options swaps the panel in place: the project's files stay, the files tab shows the new one.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "src/audiotools/FrameAudioRecord.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mediapanels/CategoryRows.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/FilesPanelOld.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/ProjectFilesFrame.h"
#include "src/mediapanels/SoundPage.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/FilesPanelOption.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <optional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

// Runs the window over the older files panel, then flips ProgramOptions.UseNewPanelFiles and calls
// ApplyFilesPanelOption to swap the panel while the window lives. FilesPanelOf and FilesPanelOldOf
// tell which variant is in place, the other one giving null. A swap replaces the panel, so
// pointers into it have to be fetched again afterwards. The fixture stores the option before a
// window is made and puts it back at the end. ShowTab calls the tab change handler itself after
// setting the active page.
void ShowTab(TMainForm &F, const char *Name)
{
    F.SidePages()->SetActivePage(FindNamed<TTabSheet>(F, Name));
    PageControlChange(F);
}

// The window over the older files panel, which the option picks for the whole test.
class FilesPanelVariantTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base is set up before the option is stored, and TearDown undoes the two in reverse
        // order.
        MainWindowTest::SetUp();
        FOption.emplace(false);
    }
    void TearDown() override
    {
        // Reset by hand: left to the destructor, the option would be put back only after the base
        // had been torn down.
        FOption.reset();
        MainWindowTest::TearDown();
    }
    // Make() alone builds the window; the tests that look at tabs and visible panels also need it
    // shown. The fixture keeps the window, the caller just borrows it.
    TMainForm &ShowWindow()
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.Show();
        return f;
    }

private:
    // Optional so that storing the option can wait for SetUp. A plain member would store it as
    // soon as the fixture is constructed.
    std::optional<testsupport::TFilesPanelOptionScope> FOption;
};

} // namespace

TEST_F(FilesPanelVariantTest, TheOlderFilesPanelIsTheDefaultAndFollowsTheFilesTab)
{
    TMainForm &f = ShowWindow();
    // Both lookups are checked, so the test shows that the older panel is there and also that the
    // newer one was not built beside it.
    EXPECT_EQ(FilesPanelOf(f), nullptr);
    TFramePanelFilesOld *old = FilesPanelOldOf(f);
    ASSERT_NE(old, nullptr);
    ShowTab(f, "PageFiles");
    EXPECT_TRUE(old->PanelFilesVisible());
    EXPECT_EQ(old->Page(), TFramePanelFilesOld::pgStart);
    EXPECT_TRUE(old->ButtonAddVideos->Visible());

    // Project > add footage opens its footage page.
    TMenuItem *footage = f.MenuBar().Item("MenuItemProjectAddFootage");
    ASSERT_NE(footage, nullptr);
    // Goes through the menu item, so the menu's binding to the panel is tested along with the page
    // change.
    footage->Click();
    EXPECT_EQ(old->Page(), TFramePanelFilesOld::pgFootages);
    EXPECT_TRUE(old->FrameAddFootages()->Visible());
    old->ButtonAddFilesClick(old->ButtonAddFiles);
    EXPECT_EQ(old->Page(), TFramePanelFilesOld::pgStart);

    // The voice row's add button brings the files tab forward on the voice page, whose frame
    // answers the stop-recording command.
    ShowTab(f, "PageTitles");
    // The track list passed in decides the page: the records list leads to the voice page.
    // Starting from the titles tab makes the jump to the files tab visible.
    f.TimeLineAddTrackClick(nullptr, f.TimeLineModel()->RecordsTrackList());
    EXPECT_EQ(f.SidePages()->ActivePage(), FindNamed<TTabSheet>(f, "PageFiles"));
    EXPECT_EQ(old->Page(), TFramePanelFilesOld::pgVoice);
    ASSERT_NE(old->FrameAudioRecord, nullptr);
    EXPECT_EQ(f.Hosts().Voice.Frame, old->FrameAudioRecord);

    ShowTab(f, "PageTitles");
    EXPECT_FALSE(old->PanelFilesVisible());
}

TEST_F(FilesPanelVariantTest, ChangingTheOptionSwapsThePanelAndKeepsTheProjectsFiles)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    ASSERT_NE(media, nullptr);
    TMainForm &f = ShowWindow();
    ASSERT_NE(FilesPanelOldOf(f), nullptr);
    // Written straight into the project, so the file is there without having passed through any
    // panel.
    f.ProjectEditor()->ProjectFiles() = QStringList{media->Jpeg};
    // Leaves the files tab, so that its coming forward after the swap can be told from its having
    // been open all along.
    ShowTab(f, "PageTitles");

    // The same value again: the panel stays.
    TFramePanelFilesOld *first = FilesPanelOldOf(f);
    // The option still has the value the panel was built with. An unchanged pointer means the
    // panel, and with it the user's page, was left alone.
    ApplyFilesPanelOption(f);
    EXPECT_EQ(FilesPanelOldOf(f), first);

    // The swap follows this field in memory; nothing is written to the registry for it.
    ProgramOptions.UseNewPanelFiles = true;
    ApplyFilesPanelOption(f);
    EXPECT_EQ(FilesPanelOldOf(f), nullptr);
    TFramePanelFilesNew *panel = FilesPanelOf(f);
    ASSERT_NE(panel, nullptr);
    // The files tab comes forward on the bin, which lists the project's files.
    EXPECT_EQ(f.SidePages()->ActivePage(), FindNamed<TTabSheet>(f, "PageFiles"));
    EXPECT_TRUE(panel->PanelFilesVisible());
    EXPECT_EQ(panel->Page(), TFramePanelFilesNew::pgFiles);
    // The one entry is the Jpeg set on the project above: the new bin was filled from the
    // project's list, not from the panel it replaced.
    EXPECT_EQ(panel->FrameProjectFiles()->List().Count(), 1);
    EXPECT_EQ(f.ProjectEditor()->ProjectFiles(), QStringList{media->Jpeg});
    // The same timeline command that served the older panel must now reach the new one, so the
    // window's links have to follow the swap.
    f.TimeLineAddTrackClick(nullptr, f.TimeLineModel()->RecordsTrackList());
    EXPECT_EQ(panel->Page(), TFramePanelFilesNew::pgVoice);

    // Swaps back, this time with the files tab already in front; the older panel must come up
    // visible at once.
    ProgramOptions.UseNewPanelFiles = false;
    ApplyFilesPanelOption(f);
    EXPECT_EQ(FilesPanelOf(f), nullptr);
    TFramePanelFilesOld *old = FilesPanelOldOf(f);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->PanelFilesVisible());
    EXPECT_EQ(f.ProjectEditor()->ProjectFiles().size(), 1);
}

TEST_F(FilesPanelVariantTest, DroppedNewListsMarkTheLibrariesAndBadgeTheSoundButton)
{
    // A list dropped in each of the user's folders, without its version line yet.
    const QString user = AppDataFolder;
    QStringList dropped;
    for (const auto &[folder, name] : {std::pair{"NewSounds", "water"}, std::pair{"NewFootages", "city"}}) {
        // mkpath also succeeds when the folder is already there, so an existing user folder does
        // no harm.
        ASSERT_TRUE(QDir().mkpath(user + QLatin1String(folder)));
        const QString file = user + QLatin1String(folder) + QStringLiteral("/late.ctg");
        // The file closes at the end of each pass, so its line is on disk before the window is
        // built. The first pass writes Name1=water.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray("Name1=") + name + "\n");
        dropped << file;
    }
    // Runs when the test ends, also after a failed ASSERT further down. It refers to the list by
    // reference and is declared after it, so the list is still alive then.
    const auto cleanup = qScopeGuard([&] {
        for (const QString &file : dropped)
            QFile::remove(file);
    });
    // The window comes after the lists are written: nothing below asks it to read them again.
    TMainForm &f = Make();
    TFramePanelFilesOld *old = FilesPanelOldOf(f);
    ASSERT_NE(old, nullptr);

    mediapages::TCategoryRows &sounds = old->FrameAddSounds()->CategoryRows();
    // The callback must be set before it is called; an empty std::function would throw.
    ASSERT_TRUE(sounds.IsNewCtg);
    EXPECT_TRUE(sounds.IsNewCtg(QStringLiteral("water")));
    EXPECT_TRUE(sounds.IsNewCtg(QStringLiteral("transitions"))); // the shipped list
    EXPECT_FALSE(sounds.IsNewCtg(QStringLiteral("birds")));
    mediapages::TCategoryRows &footages = old->FrameAddFootages()->CategoryRows();
    ASSERT_TRUE(footages.IsNewCtg);
    // The dropped list says city and the row is asked for as City, so the match ignores case.
    EXPECT_TRUE(footages.IsNewCtg(QStringLiteral("City")));
    EXPECT_FALSE(footages.IsNewCtg(QStringLiteral("Nature")));
    EXPECT_TRUE(old->FrameAddSounds()->FButtonAddSoundNewIconVisible);
    // Each dropped list now starts with its version line.
    for (const QString &file : dropped) {
        // Trimming drops the line end, whichever kind was written, and the opening bracket is what
        // tells a version line from a Name1= line.
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_TRUE(in.readLine().trimmed().startsWith('[')) << file.toStdString();
    }

    // The same marks reach the other variant's pages after a swap.
    ProgramOptions.UseNewPanelFiles = true;
    ApplyFilesPanelOption(f);
    ASSERT_NE(FilesPanelOf(f), nullptr);
    EXPECT_TRUE(FilesPanelOf(f)->FrameAddSounds()->CategoryRows().IsNewCtg(QStringLiteral("water")));
}

TEST_F(FilesPanelVariantTest, ALanguageChangeRecaptionsTheLibrariesCategoriesAndKeepsTheRow)
{
    const int32_t language = LanguageIndex;
    // Holds the old index by value and puts it back on any way out, since the language is global
    // and later tests would inherit it.
    const auto restore = qScopeGuard([language] { LanguageIndex = language; });
    // Set before the window is built, so its first captions are English whatever language was
    // active.
    LanguageIndex = LANG_ENGLISH;
    TMainForm &f = Make();
    TFramePanelFilesOld *old = FilesPanelOldOf(f);
    ASSERT_NE(old, nullptr);
    TListBox &footages = *old->FrameAddFootages()->ListCtgFootages;
    TListBox &sounds = *old->FrameAddSounds()->ListCtgSounds;
    // More than two rows are needed, because row 2 is selected below.
    ASSERT_GT(footages.Count(), 2);
    ASSERT_GT(sounds.Count(), 2);
    EXPECT_EQ(footages.Items().Strings(0), QStringLiteral("All footages"));
    EXPECT_EQ(sounds.Items().Strings(0), QStringLiteral("All sounds"));
    footages.SetItemIndex(2);

    LanguageIndex = LANG_RUSSIAN;
    // The new index has to be in place first: the panel's captions are made anew from the current
    // language.
    TranslateFilesPanel(f);
    EXPECT_EQ(footages.Items().Strings(0), QStringLiteral("Все видеофоны"));
    EXPECT_EQ(sounds.Items().Strings(0), QStringLiteral("Все звуки"));
    // The captions were replaced under the selection, yet the third row must still be the selected
    // one.
    EXPECT_EQ(footages.ItemIndex(), 2);
}

TEST_F(FilesPanelVariantTest, ASwapCarriesTheVoiceOversPlayAlongTick)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    ASSERT_NE(media, nullptr);
    TMainForm &f = ShowWindow();
    // Puts one slide in the project before the voice page is opened.
    ASSERT_TRUE(testsupport::AddFilesAndWait(f, {media->Jpeg}, 1));
    f.TimeLineAddTrackClick(nullptr, f.TimeLineModel()->RecordsTrackList());
    TFramePanelFilesOld *old = FilesPanelOldOf(f);
    ASSERT_NE(old, nullptr);
    ASSERT_NE(old->FrameAudioRecord, nullptr);

    // Both ways, and whichever the tick's default: the user's choice is kept.
    for (const bool ticked : {false, true}) {
        // Fetched anew in each pass, because the frame from the pass before went with its panel.
        TFrameAudioRecord *voice = f.Hosts().Voice.Frame;
        ASSERT_NE(voice, nullptr);
        voice->CheckBoxPlay->SetChecked(ticked);
        // The first pass goes from older to newer with the tick off, the second from newer to
        // older with it on. A frame that merely started with its default would fail one of them.
        ProgramOptions.UseNewPanelFiles = !ProgramOptions.UseNewPanelFiles;
        ApplyFilesPanelOption(f);
        // One of the two panels exists after the swap; its voice frame is the one to compare.
        TFrameAudioRecord *carried =
            FilesPanelOf(f) ? FilesPanelOf(f)->FrameAudioRecord : FilesPanelOldOf(f)->FrameAudioRecord;
        ASSERT_NE(carried, nullptr);
        EXPECT_EQ(carried->CheckBoxPlay->Checked(), ticked);
        // The window's voice commands go through this host pointer, so it must name the new frame
        // and not the replaced one.
        EXPECT_EQ(f.Hosts().Voice.Frame, carried);
    }
}

TEST_F(FilesPanelVariantTest, ANewProjectTakesTheOlderPanelBackToItsAddFilesPage)
{
    TMainForm &f = ShowWindow();
    ShowTab(f, "PageFiles");
    TFramePanelFilesOld *old = FilesPanelOldOf(f);
    ASSERT_NE(old, nullptr);
    using TClick = void (TFramePanelFilesOld::*)(TObject *);
    // Pointers to the panel's click handlers, so the three pages share one loop and the name tells
    // which one failed.
    const std::pair<const char *, TClick> pages[] = {
        {"footage", &TFramePanelFilesOld::ButtonAddFootagesClick},
        {"sounds", &TFramePanelFilesOld::ButtonAddSoundClick},
        {"voice-over", &TFramePanelFilesOld::ButtonMicRecordClick},
    };
    for (const auto &[name, click] : pages) {
        (old->*click)(nullptr);
        // Shows that the click left the start page; without it the check after the new project
        // would prove nothing.
        ASSERT_NE(old->Page(), TFramePanelFilesOld::pgStart) << name;
        // Made anew in each pass, so its texts belong to this page alone. No answer is queued: an
        // untouched project should be replaced without a question.
        testsupport::TModalAnswers answers;
        f.MI_NewProjectClick(nullptr);
        EXPECT_EQ(old->Page(), TFramePanelFilesOld::pgStart) << name;
        EXPECT_TRUE(old->PanelAddFiles->Visible()) << name;
        EXPECT_FALSE(old->FrameAddFootages()->Visible()) << name;
        // The footage visit was told on the way back.
        EXPECT_EQ(old->FrameAddFootages()->FootageStatus(), mediapages::fstNone) << name;
        EXPECT_TRUE(answers.BoxTexts.isEmpty()) << name;
    }
}
