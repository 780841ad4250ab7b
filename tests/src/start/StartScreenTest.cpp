// The start screen: its layout at two screen scales, the recent-projects button, and how it gives
// the window back once a project has come into being, also after a tool window.
#include "src/start/FormCreateProject.h"
#include "src/start/FormRecentFiles.h"
#include "src/start/FormStart.h"
#include "src/start/StartHost.h"

#include "platform/vcl/Application.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The main window as the start screen sees it: a start panel and a log of what was asked.
class TRecordingStartHost : public TStartHost
{
public:
    // Cleared by NewProject, GiveBackEditor and a tool, and not set back by this class, so each
    // case builds a fresh host.
    bool PanelVisible = true;
    // 40 is the resting place the tool tests expect to find again after the panel has been moved.
    int32_t PanelTop = 40;
    // Kept apart from RecentPaths on purpose: the layout tests need just a count, while tests that
    // read the list must set both to match.
    int32_t Recent = 0;
    // What a command does to the start panel: a made project hides it.
    bool NewHidesPanel = true;
    bool ToolHidesPanel = false;
    bool ToolThrows = false;
    // Entries stand in call order. A plain "open" comes from OpenProject; OpenProjectFile adds a
    // space and the file name.
    std::vector<std::string> Log;
    // The panel top and the start window's state while the tool ran.
    int32_t TopDuringTool = 0;
    bool StartEnabledDuringTool = true;
    // Has to be set before a tool is opened: with a null Start, Tool records the window as
    // disabled, which looks the same as a window that really was.
    TForm *Start = nullptr;

    TForm *MainWindow() override { return nullptr; }
    void NewProject() override
    {
        Log.push_back("new");
        if (NewHidesPanel)
            PanelVisible = false;
    }
    void OpenProject() override { Log.push_back("open"); }
    bool StartPanelVisible() const override { return PanelVisible; }
    int32_t StartPanelTop() const override { return PanelTop; }
    void SetStartPanelTop(int32_t Value) override { PanelTop = Value; }
    void GiveBackEditor() override
    {
        Log.push_back("editor");
        PanelVisible = false;
    }
    void RelayoutAfterStart() override { Log.push_back("relayout"); }
    void ReinitAudio() override { Log.push_back("audio"); }
    int32_t RecentProjectsCount() const override { return Recent; }
    QStringList RecentPaths;
    // value() gives an empty string for an index beyond the list, so a count larger than
    // RecentPaths does no harm.
    QString RecentProject(int32_t Index) override { return RecentPaths.value(Index); }
    void OpenProjectFile(const QString &FileName) override
    {
        Log.push_back("open " + FileName.toStdString());
    }
    void OpenCuttingTool() override { Tool("cutting"); }
    void OpenRemovePausesTool() override { Tool("pauses"); }
    bool WebCamAvailable() const override { return false; }
    void OpenWebCam() override { Log.push_back("webcam"); }
    bool PostcardAvailable() const override { return true; }
    void OpenPostcardWizard() override { Tool("postcard"); }
    void OpenProjectWizard() override { Tool("wizard"); }

private:
    // The log entry and the snapshots are taken before the panel is hidden or the exception
    // thrown, so they are there to check even when the tool fails. Hiding comes before throwing,
    // which lets one case do both.
    void Tool(const char *Name)
    {
        Log.push_back(Name);
        TopDuringTool = PanelTop;
        StartEnabledDuringTool = Start && Start->Enabled();
        if (ToolHidesPanel)
            PanelVisible = false;
        if (ToolThrows)
            throw std::runtime_error("tool failed");
    }
};

class StartScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Application is global. One is made just when none exists; otherwise FApplication stays
        // empty and the reset in TearDown leaves the existing one alone.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        // The scale is global too. It is saved here and put back in TearDown, so a form built for
        // 144 ppi can't change the sizes in the next test.
        FScale = ScreenScale;
    }
    void TearDown() override
    {
        ScreenScale = FScale;
        FApplication.reset();
    }

private:
    std::unique_ptr<TApplication> FApplication;
    float FScale = 1.0f;
};

// A picture without a graphic gives a null image, and two null images compare equal. A test that
// relies on equal looks therefore proves more if it also checks that one of them isn't null.
QImage Look(TPicture &Picture)
{
    return Picture.Graphic() ? Picture.Graphic()->ToImage() : QImage();
}

} // namespace

TEST_F(StartScreenTest, LaysOutItsButtonsAtTheScreenScale)
{
    struct TCase {
        int32_t Ppi;
        // Expected pixels at the row's Ppi. The second row is not simply the first times 1.5: the
        // gap goes from 12 to 18, but a caption at 90 goes to 130, not 135, so both rows are
        // written out.
        int32_t CaptionX, Gap, HintY, ToolCaptionX, HintHeight;
    };
    // 87 x 1.5 = 130.5 goes to the even neighbour.
    const TCase cases[] = {{96, 90, 12, 11, 75, 13}, {144, 130, 18, 16, 108, 19}};
    for (const TCase &c : cases) {
        TRecordingStartHost host;
        host.Recent = 2;
        // Host and form live for one round. The form goes first, as it was declared last, so the
        // host it refers to outlives it.
        TFormStart start(nullptr, host, c.Ppi);
        SCOPED_TRACE(c.Ppi);
        // The global points to the living form and, as the check after the loop shows, is null
        // again once the form is destroyed.
        EXPECT_EQ(FormStart, &start);
        EXPECT_EQ(start.ButtonNewProject->OffsetTextX(), c.CaptionX);
        EXPECT_EQ(start.ButtonOpenProject->OffsetTextX(), c.CaptionX);
        EXPECT_EQ(start.ButtonOpenProject->OffsetTextHintX(), c.CaptionX);
        EXPECT_EQ(start.ButtonOpenProject->OffsetTextHintY(), c.HintY);
        EXPECT_EQ(start.ButtonOpenProject->FontTextHint().Height, c.HintHeight);
        // The gap runs from the lower edge of the new button to the top of the open button, so it
        // doesn't depend on the button height.
        EXPECT_EQ(start.ButtonOpenProject->Top() - start.ButtonNewProject->Top() -
                      start.ButtonNewProject->Height(),
                  c.Gap);
        // The recent button lies over the open button's right end.
        EXPECT_EQ(start.ButtonOpenRecentFiles->Top(), start.ButtonOpenProject->Top());
        // Left plus width is the right edge; comparing edges allows the two buttons to have
        // different widths.
        EXPECT_EQ(start.ButtonOpenRecentFiles->Left() + start.ButtonOpenRecentFiles->Width(),
                  start.ButtonOpenProject->Left() + start.ButtonOpenProject->Width());
        for (TImageButtonExt *b : {start.ButtonRemovePauses, start.ButtonWebCam, start.ButtonCard}) {
            EXPECT_EQ(b->OffsetTextX(), c.ToolCaptionX);
            EXPECT_EQ(b->Width(), start.ButtonCutting->Width());
        }
    }
    EXPECT_EQ(FormStart, nullptr);
}

TEST_F(StartScreenTest, WithoutRecentProjectsTheOpenButtonTakesTheWholeButtonLook)
{
    // No project and one project are the two sides of the limit at which the recent button
    // appears.
    for (int32_t recent : {0, 1}) {
        TRecordingStartHost host;
        host.Recent = recent;
        TFormStart start(nullptr, host, 96);
        SCOPED_TRACE(recent);
        EXPECT_EQ(start.ButtonOpenRecentFiles->Visible(), recent > 0);
        // Compares two truths: the looks must be equal with no recent project and must differ with
        // one. Checking for equality alone would miss an open button that has the whole look all
        // the time.
        EXPECT_EQ(Look(start.ButtonOpenProject->NormalImage()) == Look(start.ButtonNewProject->NormalImage()),
                  recent == 0);
    }
}

TEST_F(StartScreenTest, UnbuiltToolsAreDisabledAndTheOthersShareTheCuttingLook)
{
    TRecordingStartHost host;
    TFormStart start(nullptr, host, 96);
    // Follows from the host, which answers false for the web cam and true for the postcard.
    EXPECT_FALSE(start.ButtonWebCam->Enabled());
    EXPECT_TRUE(start.ButtonCard->Enabled());
    EXPECT_TRUE(Look(start.ButtonCard->NormalImage()) == Look(start.ButtonCutting->NormalImage()));
    // The hover icon follows the pointer.
    const QImage away = Look(start.ButtonCutting->IconRigth());
    // The handlers are called directly, so the test needs no real pointer and no shown window. The
    // image for comparison has to be taken before this call.
    start.ButtonCutting->OnMouseEnter(start.ButtonCutting);
    EXPECT_FALSE(Look(start.ButtonCutting->IconRigth()) == away);
    start.ButtonCutting->OnMouseLeave(start.ButtonCutting);
    EXPECT_TRUE(Look(start.ButtonCutting->IconRigth()) == away);
}

TEST_F(StartScreenTest, TheShippedNewControlsListPutsTheBadgeOnTheRemovePausesButton)
{
    // The badge depends on this file, so a missing file stops the test here instead of showing up
    // later as a badge that wasn't drawn.
    ASSERT_TRUE(QFileInfo(ProgramFolder + QStringLiteral("Resources/NewControls.dat")).isFile());
    TRecordingStartHost host;
    TFormStart start(nullptr, host, 96);
    const QImage marked = Look(start.ButtonRemovePauses->NormalImage());
    const QImage plain = Look(start.ButtonCutting->NormalImage());
    // Without this, two null images would pass the size check below and the count would run over
    // nothing.
    ASSERT_FALSE(marked.isNull());
    ASSERT_EQ(marked.size(), plain.size());
    // The red badge sits two thirds along the button's top; the look it was copied from has none.
    const int32_t x = int32_t(start.ButtonRemovePauses->Width() / 3.0 * 2);
    // Counts strong red in a field of at most 20 by 20 pixels: rows 5 to 24 and 20 columns from x,
    // both cut off at the image edge. Blue is not looked at.
    const auto redIn = [x](const QImage &Image) {
        int32_t red = 0;
        for (int32_t y = 5; y < qMin(Image.height(), 25); ++y)
            for (int32_t i = x; i < qMin(Image.width(), x + 20); ++i)
                if (const QColor c = Image.pixelColor(i, y); c.red() > 180 && c.green() < 100)
                    ++red;
        return red;
    };
    // More than 10 of up to 400 pixels is enough, so the exact shape and smoothing of the badge
    // may change; the plain look must have none.
    EXPECT_GT(redIn(marked), 10);
    EXPECT_EQ(redIn(plain), 0);
}

TEST_F(StartScreenTest, NewProjectThroughTheChoiceClosesTheStartScreen)
{
    struct TCase {
        const char *Press;
        bool Closed;
        // The whole log is compared, so the order counts as well: the project is made, the editor
        // given back, the layout redone and the audio set up last. The audio call comes even when
        // the choice was closed without a project.
        std::vector<std::string> Log;
    };
    const TCase cases[] = {
        {"ButtonNewProject", true, {"new", "editor", "relayout", "audio"}},
        // Closing the choice leaves the start screen up.
        {"ButtonFormClose", false, {"audio"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Press);
        TRecordingStartHost host;
        TFormStart start(nullptr, host, 96);
        start.Show();
        // Has to exist before the click below, because it answers the choice form while that click
        // is still being handled.
        testsupport::TFormAnswer<TFormCreateProject> answer([&](TFormCreateProject &F) {
            // The button is found by its component name. A failed ASSERT in here leaves just the
            // lambda, not the test.
            auto *button = dynamic_cast<TImageButton *>(F.FindComponent(QString::fromLatin1(c.Press)));
            ASSERT_NE(button, nullptr);
            button->OnClick(button);
        });
        start.ButtonNewProjectClick(start.ButtonNewProject);
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_EQ(host.Log, c.Log);
        EXPECT_EQ(start.Visible(), !c.Closed);
    }
}

TEST_F(StartScreenTest, ToolWindowsPutThePanelBackWhateverHappens)
{
    struct TCase {
        // The four rows are all the combinations. Closed equals HidesPanel in each of them:
        // whether the start window goes depends on the panel, not on the tool failing.
        bool HidesPanel, Throws;
        bool Closed;
    };
    const TCase cases[] = {
        {false, false, false}, {true, false, true}, {false, true, false}, {true, true, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.HidesPanel << c.Throws);
        TRecordingStartHost host;
        host.ToolHidesPanel = c.HidesPanel;
        host.ToolThrows = c.Throws;
        TFormStart start(nullptr, host, 96);
        // Set before the click, so that Tool can ask the window for its state.
        host.Start = &start;
        start.Show();
        // Must return normally in the throwing rows too; an exception leaving the handler would
        // fail the test before the checks below.
        start.ButtonCuttingClick(start.ButtonCutting);
        // While the tool runs the panel is far above the visible area and the window is disabled;
        // afterwards both are as before, which the next checks confirm.
        EXPECT_EQ(host.TopDuringTool, -2000);
        EXPECT_FALSE(host.StartEnabledDuringTool);
        EXPECT_EQ(host.PanelTop, 40);
        EXPECT_TRUE(start.Enabled());
        EXPECT_EQ(start.Visible(), !c.Closed);
        // Just the last entry is checked, since what comes before it differs between the rows that
        // close the window and those that don't.
        EXPECT_EQ(host.Log.back(), "audio");
    }
}

TEST_F(StartScreenTest, ThePostcardLeavesTheStartWindowEnabledAndRemembersThePanelTop)
{
    TRecordingStartHost host;
    TFormStart start(nullptr, host, 96);
    host.Start = &start;
    start.ButtonCardClick(start.ButtonCard);
    EXPECT_EQ(host.Log.front(), "postcard");
    // The difference from the cutting tool, during which the start window is disabled.
    EXPECT_TRUE(host.StartEnabledDuringTool);
    // The form keeps the top it found, 40, in its own field, and the host's panel is at that place
    // after the wizard.
    EXPECT_EQ(start.PanelStartTop, 40);
    EXPECT_EQ(host.PanelTop, 40);
}

TEST_F(StartScreenTest, TheRecentListSkipsMissingProjectsAndHoldsThreeAtMost)
{
    QTemporaryDir dir;
    TRecordingStartHost host;
    for (const char *name : {"a", "gone", "c", "d", "e"}) {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".zerazo"));
        // "gone" is listed without a file. The others get an empty file, which is enough to count
        // as present.
        if (std::string(name) != "gone")
            QFile(path).open(QIODevice::WriteOnly);
        host.RecentPaths << path;
    }
    // With the empty entry the list is a, empty, gone, c, d, e at places 0 to 5. Places 1 and 2
    // are skipped, and e is left out because a, c and d already make three.
    host.RecentPaths.insert(1, QString());
    host.Recent = int32_t(host.RecentPaths.size());
    TFormStart start(nullptr, host, 96);
    QStringList names;
    for (const QString &path : start.RecentFiles())
        names << QFileInfo(path).completeBaseName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));

    // The popup shows the same rows, each remembering its place in the recent list.
    TFormRecentFiles &popup = *start.RecentFilesPopup;
    EXPECT_EQ(FormRecentFiles, &popup);
    EXPECT_EQ(popup.IndexRecentFiles, (std::vector<int32_t>{0, 3, 4}));
    EXPECT_EQ(popup.ImageButton2->Text(), QStringLiteral("c"));
    EXPECT_TRUE(popup.ImageItem3->Visible());
    // 157 in all: 7 above and 11 below, 45 for the first row and 47 for each further one.
    EXPECT_EQ(popup.ClientHeight(), 7 + 45 + 47 + 47 + 11);

    // Clicking a row opens exactly the project it shows; the start window goes with the panel.
    host.NewHidesPanel = false;
    // The second button stands for place 3 of the recent list, not place 1; using the row number
    // would hit the empty entry.
    popup.RecentFileButtonClick(popup.ImageButton2);
    ASSERT_FALSE(host.Log.empty());
    EXPECT_EQ(host.Log.front(), "open " + host.RecentPaths[3].toStdString());

    // A project gone since the popup was filled gives the message and opens nothing.
    host.Log.clear();
    // Place 4 is d, the project behind the third button. It is removed after the popup was filled,
    // so the file has to be checked again at the click.
    QFile::remove(host.RecentPaths[4]);
    testsupport::TFormAnswer<TMessageForm> ok([](TMessageForm &M) { M.SetModalResult(mrOk); });
    popup.RecentFileButtonClick(popup.ImageButton3);
    EXPECT_EQ(ok.Shown, 1);
    EXPECT_TRUE(host.Log.empty());
}

TEST_F(StartScreenTest, TheRecentPopupIsBorderlessAndEscapePutsItAway)
{
    QTemporaryDir dir;
    TRecordingStartHost host;
    const QString path = dir.filePath(QStringLiteral("Holiday.zerazo"));
    // The file must exist before the form is built, or the recent list would skip it.
    QFile(path).open(QIODevice::WriteOnly);
    host.RecentPaths << path;
    host.Recent = 1;
    TFormStart start(nullptr, host, 96);
    start.Show();
    TFormRecentFiles &popup = *start.RecentFilesPopup;
    EXPECT_TRUE(popup.Widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(popup.Widget()->windowFlags().testFlag(Qt::WindowTitleHint));

    start.ButtonOpenRecentFilesClick(nullptr);
    ASSERT_TRUE(popup.Visible());
    EXPECT_TRUE(start.ButtonOpenRecentFiles->Down());
    // Lets pending focus changes arrive before the focus is read.
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    // The focus may be nowhere or in another window, depending on the platform; the key then goes
    // to the popup itself.
    QWidget *target = focus && focus->window() == popup.Widget() ? focus : popup.Widget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    // sendEvent delivers before it returns and doesn't take ownership, so the event can live on
    // the stack and the checks can follow directly.
    QApplication::sendEvent(target, &press);
    EXPECT_FALSE(popup.Visible());
    EXPECT_FALSE(start.ButtonOpenRecentFiles->Down());
    EXPECT_TRUE(host.Log.empty());
}

TEST_F(StartScreenTest, RecentPopupWithoutProjectsHasOnlyItsEdgesAndPreviewsOnTiles)
{
    TRecordingStartHost host;
    {
        TFormRecentFiles empty(nullptr, host, [](const QString &, int32_t) { return QImage(); });
        EXPECT_TRUE(empty.RecentFiles.isEmpty());
        // The 7 above and 11 below from the height of the filled popup, with no rows between.
        EXPECT_EQ(empty.ClientHeight(), 18);
        EXPECT_FALSE(empty.ImageItem1->Visible());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Holiday.zerazo"));
    QFile(path).open(QIODevice::WriteOnly);
    host.RecentPaths << path;
    host.Recent = 1;
    int32_t askedWidth = 0;
    TFormRecentFiles popup(nullptr, host, [&askedWidth](const QString &, int32_t W) {
        askedWidth = W;
        // Twice as wide as the tile: fitted to 48 it becomes 12 high and, centred in 43, covers
        // about rows 15 to 27. Row 21 is therefore red and row 2 still shows the tile.
        QImage wide(96, 24, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        return wide;
    });
    // The preview is asked for while the popup is being built; it is not shown here.
    EXPECT_EQ(askedWidth, 48);
    const QImage tile = Look(popup.ImageButton1->IconRigth());
    ASSERT_EQ(tile.size(), QSize(48, 43));
    EXPECT_EQ(tile.pixelColor(24, 21), QColor(Qt::red));      // the preview, fitted and centred
    EXPECT_EQ(tile.pixelColor(24, 2), QColor(249, 249, 249)); // the tile around it
    EXPECT_EQ(popup.ImageButton1->OffsetIconRigthX(), 32 - 299 + 24);
}

TEST(RecentFilesText, LongNamesEndInDotsWithinTheWidth)
{
    // Ten per character makes the widths countable and independent of installed fonts.
    const auto width = [](const QString &T) { return int32_t(T.size()) * 10; };
    EXPECT_EQ(EllipsizeText(QStringLiteral("short"), 100, width), QStringLiteral("short"));
    // "exactly10c" is 100 wide, not narrower than 100: seven characters and the dots reach 100.
    EXPECT_EQ(EllipsizeText(QStringLiteral("exactly10c"), 100, width), QStringLiteral("exactly..."));
    // Five characters and three dots are exactly 80, so the shortened text may fill the width.
    EXPECT_EQ(EllipsizeText(QStringLiteral("a long project name"), 80, width), QStringLiteral("a lon..."));
}
