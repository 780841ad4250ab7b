// The import commands: the add command's dialog and queue, the files page, the footage copy.
#include "src/mainwindow/media/ImportCommands.h"
#include "platform/vcl/Dialogs.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QDir>

using namespace mediatest;

namespace
{

// Plays the window's part for the import commands: its fields supply the answers, and the calls
// are recorded for the tests to compare. PageActive serves both ways, since activating the page
// changes what later queries return.
class TImportHostStub : public TImportHost
{
public:
    bool RunOpenDialog(const TOpenFilesRequest &Request, QStringList &Chosen) override
    {
        Requests.push_back(Request);
        Chosen = Answer;
        // An empty Answer acts as a cancelled dialog, which is also the state a test starts with.
        return !Answer.isEmpty();
    }
    void SetAddHintVisible(bool Value) override { Hint.push_back(Value); }
    bool FilesPageActive() const override { return PageActive; }
    bool FilesPanelExists() const override { return true; }
    void SetFilesPanelSubPage(int32_t Page) override { SubPage = Page; }
    void ActivateFilesPage() override { PageActive = true; }
    bool StartScreenUp() const override { return StartUp; }
    void CloseStartScreen() override { Steps << QStringLiteral("close start"); }
    // The step reads "footage" only if the files page is already active; otherwise an empty string
    // is recorded, so a wrong order of the two calls shows up in Steps.
    void OpenFootageLibrary() override { Steps << (PageActive ? QStringLiteral("footage") : QString()); }

    QStringList Answer;
    std::vector<TOpenFilesRequest> Requests;
    std::vector<bool> Hint;
    bool PageActive = false;
    // Starts at -1 so that a command choosing sub-page 0 can be told from one choosing none.
    int32_t SubPage = -1;
    bool StartUp = false;
    QStringList Steps;
};

class ImportCommandsTest : public MediaTest
{
protected:
    TImportHostStub Import;
};

// The filter is a row of label and pattern pairs split by '|', so three choices give six entries,
// with the patterns at the odd indexes. The last pattern joins the other two with a semicolon.
TEST_F(ImportCommandsTest, AddClipDialogOffersVideosPhotosAndBoth)
{
    const QStringList Entries = AddClipDialogFilter().split(QLatin1Char('|'));
    ASSERT_EQ(Entries.size(), 6);
    EXPECT_EQ(Entries[0], QStringLiteral("Видеофайлы"));
    EXPECT_EQ(Entries[2], QStringLiteral("Фотографии"));
    EXPECT_EQ(Entries[4], QStringLiteral("Видео и фото"));
    EXPECT_EQ(Entries[5], Entries[1] + QLatin1Char(';') + Entries[3]);
    EXPECT_TRUE(Entries[1].contains(QStringLiteral("*.MP4;")));
    EXPECT_TRUE(Entries[3].contains(QStringLiteral("*.JPG;")));
    EXPECT_EQ(FilterToNameFilters(AddClipDialogFilter()).size(), 3);
    EXPECT_TRUE(MusicDialogFilter().endsWith(QStringLiteral("*.WAV;*.WMA")));
}

TEST_F(ImportCommandsTest, ChosenFilesAreQueuedAndTheBatchSelectsTheFirstNewClip)
{
    // One clip is added beforehand so that the new files do not start at number 0.
    Queue.AddFiles({Files->Clip}, false);
    RunQueue();
    Import.Answer = {Files->Jpeg, Files->Folder + QStringLiteral("/gone.mp4"), Files->Clip2};
    AddClipsCommand(Queue, Import, TAddClipSource::ProjectMenu);
    ASSERT_EQ(Import.Requests.size(), 1u);
    // The index counts from 1, so 3 is the choice with videos and photos together.
    EXPECT_EQ(Import.Requests[0].FilterIndex, 3);
    // The missing gone.mp4 is dropped and uses up no number: the photo gets 1 and the second clip
    // 2.
    ASSERT_EQ(Queue.NewFiles.size(), 2u);
    EXPECT_EQ(Queue.NewFiles[0].Tag, nfkPictureAlso);
    EXPECT_EQ(Queue.NewFiles[0].Number, 1);
    EXPECT_EQ(Queue.NewFiles[1].Tag, nfkVideoAlso);
    EXPECT_EQ(Queue.NewFiles[1].Number, 2);
    EXPECT_EQ(Queue.fAddFileMode, QStringLiteral("Project Menu"));
    EXPECT_EQ(ProgramOptions.FVideoPath, Files->Folder + QLatin1Char('/'));
    // The hint is hidden before the dialog and shown again after it.
    EXPECT_EQ(Import.Hint, (std::vector<bool>{false, true}));
    RunQueue();
    EXPECT_EQ(ClipFiles(), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("photo.jpg"),
                                        QStringLiteral("clip2.mp4")}));
    // Each batch selects its first clip once: 0 for the clip added beforehand, then 1 for the
    // photo, and never 2 for the last file.
    EXPECT_EQ(Host.Selected, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Host.Events, (QStringList{QStringLiteral("AddMainPhoto"),
                                        QStringLiteral("AddMainVideo|Project Menu|16:9|До 30 с")}));
}

TEST_F(ImportCommandsTest, CancelledDialogQueuesNothing)
{
    AddClipsCommand(Queue, Import, TAddClipSource::Timeline);
    EXPECT_TRUE(Queue.NewFiles.empty());
    EXPECT_FALSE(Host.TimerEnabled);
    // A cancel must bring the hint back as well.
    EXPECT_EQ(Import.Hint, (std::vector<bool>{false, true}));
}

TEST_F(ImportCommandsTest, FilesButtonChoosesTheSubPage)
{
    ButtonImportFilesClick(Import, 0);
    EXPECT_EQ(Import.SubPage, 0);
    // The first click made the page active, so this is reset; the sub-page is set only when the
    // click has to bring up the page. Here the argument 2 leads to sub-page 1.
    Import.PageActive = false;
    ButtonImportFilesClick(Import, 2);
    EXPECT_EQ(Import.SubPage, 1);
    Import.SubPage = 4; // the user's choice on the page already shown
    ButtonImportFilesClick(Import, 0);
    EXPECT_EQ(Import.SubPage, 4);

    Import.PageActive = false;
    Import.StartUp = true;
    MenuItemProjectAddFootageClick(Import, 0);
    // The start screen is closed first, and the second entry also proves that the files page was
    // active before the library was opened.
    EXPECT_EQ(Import.Steps, (QStringList{QStringLiteral("close start"), QStringLiteral("footage")}));
}

TEST_F(ImportCommandsTest, FootageCopyKeepsTheUsersFiles)
{
    testsupport::TempDir Program;
    testsupport::TempDir Data;
    const QString P = Program.path() + QLatin1Char('/');
    const QString D = Data.path() + QLatin1Char('/');
    // The folder names differ between the two sides: Templates/FOOTAGES is copied to
    // Templates/FOOTAGE, subfolders included, and Data/VEff to VEff.
    testsupport::WriteFileBytes(P + QStringLiteral("Templates/FOOTAGES/rain/rain.plvcvdt"), "shipped");
    testsupport::WriteFileBytes(P + QStringLiteral("Templates/FOOTAGES/snow.plvcvdt"), "shipped");
    testsupport::WriteFileBytes(P + QStringLiteral("Data/VEff/glow.png"), "shipped");
    // This file exists at the target before the copy under the same name as a shipped one, so its
    // content shows whether it was overwritten.
    testsupport::WriteFileBytes(D + QStringLiteral("Templates/FOOTAGE/snow.plvcvdt"), "mine");
    InstallFootages(P, D);
    EXPECT_EQ(testsupport::ReadFileBytes(D + QStringLiteral("Templates/FOOTAGE/rain/rain.plvcvdt")),
              "shipped");
    EXPECT_EQ(testsupport::ReadFileBytes(D + QStringLiteral("Templates/FOOTAGE/snow.plvcvdt")), "mine");
    EXPECT_EQ(testsupport::ReadFileBytes(D + QStringLiteral("VEff/glow.png")), "shipped");
    // Nothing shipped: nothing made, nothing reported.
    testsupport::TempDir Empty;
    // With an empty program folder the copy must also leave alone what an earlier run had put in
    // place.
    InstallFootages(Empty.path() + QLatin1Char('/'), D);
    EXPECT_EQ(testsupport::ReadFileBytes(D + QStringLiteral("VEff/glow.png")), "shipped");
}

} // namespace
