// The add-clip command's placing drag (its picture, how it ends, through the window with Esc) and
// a title edit taken into its clip.
#include "src/mainwindow/editing/AddClipRules.h"

#include "platform/rtl/FileUtils.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QFile>
#include <QFont>
#include <set>

using namespace mediatest;
using testsupport::AddFilesAndWait;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// Counts the pixels of exactly the badge's colour, ignoring alpha. Edge pixels blended with the
// picture below do not count.
int32_t BadgePixels(const QImage &Picture)
{
    int32_t n = 0;
    for (int32_t y = 0; y < Picture.height(); ++y)
        for (int32_t x = 0; x < Picture.width(); ++x)
            n += (Picture.pixel(x, y) & 0xFFFFFF) == 0x2D52A6;
    return n;
}

// At most eleven thumbnails are drawn, so twelve files give First = 12 - 11 = 1 and Last = 11,
// both inclusive indexes.
TEST(AddClipRulesTest, TwelveFilesPileTheLastElevenInFivePlacesWithTheirCount)
{
    const TDragPilePlan plan = DragPilePlan(12);
    EXPECT_EQ(plan.First, 1);
    EXPECT_EQ(plan.Last, 11);
    EXPECT_EQ(plan.Step, 2);
    EXPECT_EQ(plan.ThumbSize, 90);
    std::set<int32_t> places;
    // The eleven drawn thumbnails share five offsets, from 3 up to 3 + 4 * 2 = 11, so the pile
    // stops growing however many files there are.
    for (int32_t drawn = 0; drawn <= plan.Last - plan.First; ++drawn)
        places.insert(DragPileOffset(drawn, plan.Step));
    EXPECT_EQ(places, (std::set<int32_t>{3, 5, 7, 9, 11}));

    QImage background(104, 104, QImage::Format_ARGB32);
    background.fill(Qt::white);
    QImage thumb(plan.ThumbSize, plan.ThumbSize, QImage::Format_ARGB32);
    thumb.fill(Qt::green);
    // The count passed is the number of files, 12, and not the number of thumbnails, 11.
    const QImage pile = DrawDragPile(background, std::vector<QImage>(11, thumb), 12, QFont());
    EXPECT_EQ(pile.size(), background.size());
    // The last thumbnail reaches 11 + 90 pixels; the badge sits on the middle.
    EXPECT_EQ(pile.pixel(100, 100) & 0xFFFFFF, 0x00FF00u);
    // The thumbnails end before pixel 101, so the background must still show here.
    EXPECT_EQ(pile.pixel(102, 102) & 0xFFFFFF, 0xFFFFFFu);
    // A lower bound is used because the digits and the font change how much of the badge's colour
    // stays visible.
    EXPECT_GT(BadgePixels(pile), 20);
}

TEST(AddClipRulesTest, PilePlansKeepTheirStepAndSize)
{
    // Up to eleven files the pile starts at index 0. For 500 files it starts at 500 - 11 = 489 and
    // ends at 499.
    const struct {
        int32_t Count, Step, Size, First;
    } cases[] = {{2, 4, 90, 0}, {3, 3, 89, 0}, {4, 2, 90, 0}, {500, 2, 90, 489}};
    for (const auto &c : cases) {
        const TDragPilePlan plan = DragPilePlan(c.Count);
        EXPECT_EQ(plan.Step, c.Step) << c.Count;
        EXPECT_EQ(plan.ThumbSize, c.Size) << c.Count;
        EXPECT_EQ(plan.First, c.First) << c.Count;
        EXPECT_EQ(plan.Last, c.Count - 1) << c.Count;
    }
}

TEST(AddClipRulesTest, ASmallPileIsCentredInTheBox)
{
    QImage background(104, 104, QImage::Format_ARGB32);
    background.fill(Qt::white);
    QImage thumb(40, 40, QImage::Format_ARGB32);
    thumb.fill(Qt::green);
    // Two files of which one has a thumbnail: a 40-pixel pile moved to the middle.
    const QImage pile = DrawDragPile(background, {thumb}, 2, QFont());
    EXPECT_EQ(pile.pixel(3, 3) & 0xFFFFFF, 0xFFFFFFu);
    // The margin is (104 - 40) / 2 = 32, so the thumbnail begins there. Without centring it would
    // begin near 3, which is why pixel 3, 3 must stay white.
    EXPECT_EQ(pile.pixel(32 + 2, 32 + 2) & 0xFFFFFF, 0x00FF00u);
}

TEST(AddClipRulesTest, ACancelledOrUnchangedTitleEditTakesNoRecord)
{
    THistoryVEManager history;
    TVideoItemTitles item;
    item.LayersData = QStringLiteral("<template/>");
    item.EffectsData = QStringLiteral("fx");
    // The rows run in order on one item. Had the cancelled edit been taken, the next row would
    // count as a change; and since the third row stores fx2, the last one differs in its template
    // alone.
    const struct {
        const char *Name;
        int32_t Result;
        const char *Template, *Effects;
        bool Changed;
    } cases[] = {
        {"cancelled", mrCancel, "<other/>", "fx2", false},
        {"unchanged", mrYes, "<template/>", "fx", false},
        {"new effects", mrYes, "<template/>", "fx2", true},
        {"new template", mrYes, "<other/>", "fx2", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The history keeps growing over the rows, so each row compares with the count at its own
        // start.
        const int32_t records = history.Count();
        const TTitleEdit edit{QString::fromLatin1(c.Template), QString::fromLatin1(c.Effects)};
        EXPECT_EQ(TakeTitleEdit(&history, item, c.Result, edit), c.Changed);
        EXPECT_EQ(history.Count(), records + (c.Changed ? 1 : 0));
        if (c.Result == mrYes) {
            // The editor's effects are always taken, whichever clip the preview shows.
            EXPECT_EQ(item.EffectsData, edit.EffectsData);
            EXPECT_EQ(item.LayersData, edit.TemplateData);
        }
    }
    EXPECT_EQ(item.LayersData, QStringLiteral("<other/>"));
}

class PlacementQueueTest : public MediaTest
{
};

TEST_F(PlacementQueueTest, AClickPlacesTheFilesWhereTheTimelineShowsAndOtherEndsAddNothing)
{
    Queue.AddFiles({Files->Clip, Files->Clip2}, false);
    RunQueue();
    // Clips is the whole timeline after the row, and it builds up: the photo placed by the third
    // row is still there in the fourth. Drop 1 inserts before the second clip, and -1 appends at
    // the end.
    const struct {
        const char *Name;
        TPlacementEnd How;
        int32_t Drop;
        QStringList Clips;
    } cases[] = {
        {"Esc", TPlacementEnd::Key, 1, {"clip.mp4", "clip2.mp4"}},
        {"outside", TPlacementEnd::ClickOutside, 1, {"clip.mp4", "clip2.mp4"}},
        {"between", TPlacementEnd::ClickInside, 1, {"clip.mp4", "photo.jpg", "clip2.mp4"}},
        {"no mark", TPlacementEnd::ClickInside, -1, {"clip.mp4", "photo.jpg", "clip2.mp4", "photo.jpg"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Queue.NewFiles = {TNewFileRec{nfkPictureAlso, 1, Files->Jpeg}};
        // Cleared so that the check below sees whether ending the placement itself started the
        // timer.
        Host.TimerEnabled = false;
        EndFilePlacement(Queue, c.How, c.Drop);
        EXPECT_EQ(Host.TimerEnabled, c.How == TPlacementEnd::ClickInside);
        // The queue also runs after a cancelled placement, to show that no entry was left behind
        // to be added.
        RunQueue();
        EXPECT_EQ(ClipFiles(), c.Clips);
    }
}

TEST_F(PlacementQueueTest, FilesGoneBeforeTheQueueAreSkippedAndTheOthersPlaced)
{
    Queue.AddFiles({Files->Clip}, false);
    RunQueue();
    const QString copy = Files->Folder + QStringLiteral("/gone-before-queue.jpg");
    // QFile::copy does not overwrite, so a file left by an earlier run would make the copy fail.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(Files->Jpeg, copy));
    Queue.NewFiles = {TNewFileRec{nfkPictureAlso, 1, copy}, TNewFileRec{nfkVideoAlso, 2, Files->Clip2}};
    // The file goes after its entry was made, so the queue finds out only when it comes to add it.
    QFile::remove(copy);
    // The missing photo uses up place 0 and the next entry gets place 1, which puts clip2.mp4
    // behind clip.mp4.
    EndFilePlacement(Queue, TPlacementEnd::ClickInside, 0);
    RunQueue();
    // The queue moves its drop place on past the entry it could not add.
    EXPECT_EQ(ClipFiles(), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("clip2.mp4")}));
    EXPECT_TRUE(Queue.NewFiles.empty());
    EXPECT_FALSE(Host.TimerEnabled);
}

TEST_F(PlacementQueueTest, HundredsOfChosenFilesWaitForThePlacementInOrder)
{
    Queue.AddFiles({Files->Clip}, false);
    RunQueue();
    // Stands in for the window: it answers the open dialog with a prepared list and counts the
    // drags instead of starting one.
    class TPlacingHost : public TImportHost
    {
    public:
        bool RunOpenDialog(const TOpenFilesRequest &, QStringList &Chosen) override
        {
            Chosen = Answer;
            return true;
        }
        void StartPlacingDrag() override { ++Drags; }
        QStringList Answer;
        int32_t Drags = 0;
    } import;
    // Two files alternate, so the 300 entries also show that repeated choices are kept.
    for (int32_t i = 0; i < 300; ++i)
        import.Answer << (i % 2 ? Files->Jpeg : Files->Png);
    // With this option set, the command starts a drag and leaves the entries waiting, with the
    // queue's timer off.
    ProgramOptions.TimeLineGetPositionAddFile = true;
    AddClipsCommand(Queue, import, TAddClipSource::Timeline);
    EXPECT_EQ(import.Drags, 1);
    EXPECT_FALSE(Host.TimerEnabled);
    ASSERT_EQ(Queue.NewFiles.size(), 300u);
    // Numbers start at 1, so the last entry carries the full count.
    EXPECT_EQ(Queue.NewFiles.back().Number, 300);
    // Only the pile's last eleven are fetched for the drag picture.
    const TDragPilePlan plan = DragPilePlan(300);
    EXPECT_EQ(plan.Last - plan.First + 1, 11);
    EndFilePlacement(Queue, TPlacementEnd::Key, 0);
    EXPECT_TRUE(Queue.NewFiles.empty());
}

// Gives each test a window with one clip and an empty history, and puts the global program options
// back afterwards.
class PlacingDragWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        // Copied before the window is made, so that changes made by the window or by the test are
        // both undone.
        Saved = ProgramOptions;
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip}, 1));
        // Adding the clip may leave undo steps; clearing them lets a test expect a count of zero.
        f.ClearHistory();
    }
    void TearDown() override
    {
        ProgramOptions = Saved;
        MainWindowTest::TearDown();
    }
    const mediatest::TMediaFiles *Media = nullptr;
    TProgramOptions Saved;
};

TEST_F(PlacingDragWindowTest, EscEndsThePlacingDragWithNothingAdded)
{
    TMainForm &f = *Form;
    ProgramOptions.TimeLineGetPositionAddFile = true;
    {
        TModalAnswers answers;
        // The answer must be ready before the double click, because the file dialog is asked for
        // during that call. AllUsed then proves it was asked.
        answers.File(Media->Jpeg);
        f.TimeLineDblClickHintFrame(f.TimeLineControl());
        EXPECT_TRUE(answers.AllUsed());
    }
    // While the drag runs, the timeline is disabled, the chosen file waits in the queue and the
    // drag picture's form belongs to the main form.
    ASSERT_TRUE(f.FilePlacementActive());
    EXPECT_FALSE(f.TimeLineControl()->Enabled());
    EXPECT_EQ(f.AddFilesQueue()->NewFiles.size(), 1u);
    EXPECT_NE(f.FindComponent(QStringLiteral("FormDrag")), nullptr);

    TMsg esc;
    esc.message = WM_KEYDOWN;
    esc.wParam = VK_ESCAPE;
    bool handled = false;
    // The key is handed straight to the application's message handler. It ends the drag but leaves
    // handled false, so the message still goes on to its normal target.
    f.ApplicationEventsMessage(esc, handled);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(f.FilePlacementActive());
    EXPECT_TRUE(f.TimeLineControl()->Enabled());
    EXPECT_TRUE(f.AddFilesQueue()->NewFiles.empty());
    EXPECT_EQ(f.FindComponent(QStringLiteral("FormDrag")), nullptr);
    // A running timer here would mean that the cancelled file was still going to be added.
    EXPECT_FALSE(FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled());
    EXPECT_EQ(Model(f).FrameList()->Count(), 1);
    EXPECT_EQ(f.History()->Count(), 0);
}

} // namespace
