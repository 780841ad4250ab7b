// The tools' entry points, the speed marks, the splitter's rule, the layer menu's delete, the
// music menu's row tags, the page an undo step gives back and the timeline growing to its rows.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerSpeedPage.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/ToolEntries.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/project/VideoItem.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "src/titles/NewItemMarks.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QImage>
#include <QPainter>
#include <vector>

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::PreviewPage;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

// The two reports share their steps up to 10 and part after that: areas stop at 20 and give an
// empty string beyond, while key points go on in wider steps up to "> 200".
TEST(ToolEntriesTest, CensorshipReportsCountInBuckets)
{
    // The counts sit on the edges of the steps, where an off-by-one would show. For example 15 and
    // 16 move the areas from "11-15" to "16-20" while the key points stay at "11-20", and 200 and
    // 201 part "101-200" from "> 200". Counts up to 2 are written as they are.
    const struct {
        int32_t Count;
        const char *Areas, *KeyPoints;
    } cases[] = {{0, "0", "0"},          {2, "2", "2"},          {3, "3-5", "3-5"},
                 {5, "3-5", "3-5"},      {6, "6-10", "6-10"},    {10, "6-10", "6-10"},
                 {11, "11-15", "11-20"}, {15, "11-15", "11-20"}, {16, "16-20", "11-20"},
                 {20, "16-20", "11-20"}, {21, "", "21-50"},      {30, "", "21-50"},
                 {50, "", "21-50"},      {51, "", "51-100"},     {101, "", "101-200"},
                 {200, "", "101-200"},   {201, "", "> 200"}};
    for (const auto &c : cases) {
        EXPECT_EQ(ToolEntries::AreaBucket(c.Count), QString::fromLatin1(c.Areas)) << c.Count;
        EXPECT_EQ(ToolEntries::KeyPointBucket(c.Count), QString::fromLatin1(c.KeyPoints)) << c.Count;
    }
}

TEST(ToolEntriesTest, CensorshipReportNamesTheResultAndNoChangeWins)
{
    // The values run in the order result, areas, key points, no-change flag. Result 1 is reported
    // as "Save", 2 areas stay "2", and 25 key points fall into "21-50".
    const TCensorshipOutcome saved{1, 2, 25, false};
    EXPECT_EQ(ToolEntries::CensorshipEventValues(QStringLiteral("Toolbar"), QStringLiteral("Video"), saved),
              (QStringList{"Toolbar", "Video", "Save", "2", "21-50"}));
    // Result 2 is reported as "Cancel". The 30 areas are above the last area step, so the fourth
    // value is empty, but the list still has five entries and the later ones keep their places.
    const TCensorshipOutcome closed{2, 30, 7, false};
    EXPECT_EQ(ToolEntries::CensorshipEventValues(QStringLiteral("MainMenu"), QStringLiteral("Photo"), closed),
              (QStringList{"MainMenu", "Photo", "Cancel", "", "6-10"}));
    // The flag is tried with both results, because it has to override "Save" as well as "Cancel".
    // Index 2 is the place of the result in the list.
    for (int32_t result : {1, 2})
        EXPECT_EQ(ToolEntries::CensorshipEventValues(QString(), QString(), {result, 0, 0, true})[2],
                  QStringLiteral("NoChange"));
}

TEST(ToolEntriesTest, TheTimelineSplitterLeavesTheWorkArea410Pixels)
{
    // With a client height of 900, a timeline of 490 leaves exactly 410 and fits, while 491 leaves
    // 409 and does not. The lower bound is inclusive too: 257 equals the minimum and fits, 256
    // does not.
    const struct {
        int32_t Height, Minimum, Client;
        bool Fits;
    } cases[] = {
        {490, 257, 900, true}, {491, 257, 900, false}, {256, 257, 900, false}, {257, 257, 900, true}};
    for (const auto &c : cases)
        EXPECT_EQ(ToolEntries::TimeLineHeightFits(c.Height, c.Minimum, c.Client), c.Fits) << c.Height;
}

namespace
{

// The censorship tool as a test sees it: what it was asked, and the answer it gives.
class TFakeCensorship final : public TCensorshipTool
{
public:
    // The same outcome is returned whatever was asked, and the fake edits nothing, so the project
    // stays as it was between the cases of a test.
    TCensorshipOutcome Answer{1, 2, 25, false};
    // Addresses of clips and tracks go into one list in call order. They are untyped because they
    // are compared for identity and not dereferenced.
    std::vector<const void *> Asked;
    TCensorshipOutcome EditClipCensorship(TVideoItem &Item, THistoryVEManager *) override
    {
        Asked.push_back(&Item);
        return Answer;
    }
    TCensorshipOutcome EditVideoLayerCensorship(TVideoLayerTrack &Track, THistoryVEManager *) override
    {
        Asked.push_back(&Track);
        return Answer;
    }
    // The track is noted and not the picture inside it, so a picture layer and a video layer can
    // be checked the same way.
    TCensorshipOutcome EditPictureLayerCensorship(TLayerTrack &Track, TVyqLayerPicture &,
                                                  THistoryVEManager *) override
    {
        Asked.push_back(&Track);
        return Answer;
    }
};

// A window holding a video clip and a photo, a picture layer and a video layer, a music track and
// a voice record.
class ToolEntriesWindowTest : public MainWindowTest
{
protected:
    // The steps build on each other: the window must be made and shown before files go in, and the
    // files must be in before the layers are counted. A skip or a failed assertion here ends
    // SetUp, and GoogleTest then does not run the test body.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        // The clip goes in first and the photo second. The tests rely on this order when they take
        // frame 0 for the video and frame 1 for the photo.
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Jpeg}, 2));
        f.AddFilesToLayers({Media->Jpeg}, 300);
        f.AddFilesToVideoLayers({Media->Clip}, 0);
        ASSERT_EQ(Model(f).LayersList()->Count(), 1);
        ASSERT_EQ(Model(f).VideoLayersList()->Count(), 1);
        // The music row and the voice row get one track each from the same file, cut to 1000 ms.
        // Equal rows let a test tell by the counts alone which of them a command touched.
        for (TTrackList *list : {Model(f).TrackList(), Model(f).RecordsTrackList()}) {
            auto *track = new TMusicTrack(list);
            track->FileName = Media->Mp3;
            track->Duration = track->CutEnd = 1000;
            list->AddTrack(track, true);
        }
        // The additions above may have left steps and selections behind. Clearing both lets a test
        // count its own steps from 0 and choose its own selection.
        f.ClearHistory();
        DeselectEverything(f);
    }
    TMainForm &F() { return *Form; }
    // The layer selected on its row and active in the preview.
    void Activate(TLayerTrack *Track)
    {
        // Both halves are needed. The row's selection and the preview's active layer are separate
        // states, and the censorship test shows that the first without the second is not enough.
        Track->SetSelect(true);
        F().LayerView()->View()->SelectLayer(Track->GetVyqLayerFromIndex(0), false);
    }
    // Stays null when the media could not be made, in which case SetUp skips the test before
    // anything reads it.
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

TEST_F(ToolEntriesWindowTest, ASpeedMarkPicksItsRowOfTheListAndResetPicksNormal)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    TVideoLayerTrack *layer = m.VideoLayersList()->GetVideoLayer(0);
    layer->SetSelect(true);
    TLayerSpeedPage &page = f.LayerSpeedPage();
    // The mark's index is also the row expected in the speed list below. The caption is checked
    // first, so that a change in the order of the marks fails here and not as a puzzling wrong
    // speed.
    TLabel *two = page.MarkLabels[5];
    ASSERT_EQ(two->Caption(), QStringLiteral("2.0"));
    ASSERT_TRUE(two->OnClick);
    // The handler is called directly with the label as sender, since the sender is what tells one
    // mark from another.
    two->OnClick(two);
    EXPECT_EQ(page.SpeedBox->ItemIndex(), 5);
    EXPECT_FLOAT_EQ(layer->Speed(), 2.0f);
    EXPECT_EQ(f.History()->Count(), 1);
    // A second click on the same mark changes nothing and records nothing.
    two->OnClick(two);
    EXPECT_EQ(f.History()->Count(), 1);
    ASSERT_TRUE(page.SpeedResetButton->OnClick);
    page.SpeedResetButton->OnClick(page.SpeedResetButton);
    // Row 3 is the normal speed, 1.0. The reset is an edit of its own, so the history goes from
    // one step to two.
    EXPECT_EQ(page.SpeedBox->ItemIndex(), 3);
    EXPECT_FLOAT_EQ(layer->Speed(), 1.0f);
    EXPECT_EQ(f.History()->Count(), 2);
    // Anything but a label is no mark.
    SpeedLabelClick(f, page.SpeedBox);
    EXPECT_EQ(f.History()->Count(), 2);
}

TEST_F(ToolEntriesWindowTest, TheLayerMenuDeletesTheLayersOnlyAndUndoBringsThemBack)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    // The clip is selected together with the layer on purpose: a delete that took the whole
    // selection would remove the clip as well, and the frame count below would drop to 1.
    m.SelectFrame(0, false, false);
    Activate(m.LayersList()->GetLayer(0));
    DeleteSelectedLayersClick(f);
    EXPECT_EQ(m.LayersList()->Count(), 0);
    EXPECT_EQ(m.FrameList()->Count(), 2);
    EXPECT_EQ(m.VideoLayersList()->Count(), 1);
    // The delete is one step, so the single undo that follows is enough to bring the layer back.
    EXPECT_EQ(f.History()->Count(), 1);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(m.LayersList()->Count(), 1);
    // Nothing selected on the layer rows: nothing goes, nothing is recorded.
    DeselectEverything(f);
    // The history is emptied again after the undo, so that the 0 expected below speaks for the
    // second delete alone.
    f.ClearHistory();
    DeleteSelectedLayersClick(f);
    EXPECT_EQ(m.LayersList()->Count(), 1);
    EXPECT_EQ(m.VideoLayersList()->Count(), 1);
    EXPECT_EQ(f.History()->Count(), 0);
}

TEST_F(ToolEntriesWindowTest, CensorshipAsksTheToolForWhatIsSelected)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    auto *button = FindNamed<TControl>(f, "SpeedButtonCensorship");
    ASSERT_NE(button, nullptr);
    // Without the tool the button says it is still to come.
    f.EditingHost().Censorship.reset();
    {
        // The message box is modal and would wait for a user, so its answer is queued before the
        // click. AllUsed then proves that the box really came up, and its text is kept for the
        // check after it.
        TModalAnswers answers;
        answers.Box(IDOK);
        m.SelectFrame(0, false, false);
        CensorshipClick(f, button);
        EXPECT_TRUE(answers.AllUsed());
        ASSERT_EQ(answers.BoxTexts.size(), 1);
        EXPECT_TRUE(answers.BoxTexts[0].contains(MenuItemNotAvailableHint()));
    }
    // The test keeps its own share of the fake beside the host's, so it can read what was asked
    // after each click.
    auto tool = std::make_shared<TFakeCensorship>();
    f.EditingHost().Censorship = tool;
    // Asked is the object the tool must be given, and null means the tool must not be called. The
    // addresses are taken once, before the loop, which works because no case adds, deletes or
    // rebuilds a clip or layer.
    const struct {
        const char *Name;
        std::function<void()> Select;
        const void *Asked;
    } cases[] = {
        {"the video clip", [&] { m.SelectFrame(0, false, false); },
         m.FrameList()->GetFrame(0)->DataPointer()},
        {"the photo", [&] { m.SelectFrame(1, false, false); }, m.FrameList()->GetFrame(1)->DataPointer()},
        {"the video layer", [&] { Activate(m.VideoLayersList()->GetLayer(0)); },
         m.VideoLayersList()->GetLayer(0)},
        {"the picture layer", [&] { Activate(m.LayersList()->GetLayer(0)); }, m.LayersList()->GetLayer(0)},
        // A layer selected on its row that is not the preview's active one is left alone.
        {"a picture layer not active",
         [&] {
             // The row keeps its selection while the preview loses its active layer, which is the
             // one difference from the picture layer case before it.
             m.LayersList()->GetLayer(0)->SetSelect(true);
             f.LayerView()->View()->UnSelectLayer(false);
         },
         nullptr},
    };
    // Each case starts from nothing: the row selection, the preview's active layer and the list of
    // questions are cleared, otherwise the choice of the case before could answer for this one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        DeselectEverything(f);
        f.LayerView()->View()->UnSelectLayer(false);
        tool->Asked.clear();
        c.Select();
        // The button is enabled before the click and checked after it, so a handler that switches
        // it off while the tool runs has to switch it on again, also when no tool is asked.
        button->SetEnabled(true);
        CensorshipClick(f, button);
        // The whole list is compared, so a second question fails the test just as a wrong object
        // does.
        EXPECT_EQ(tool->Asked, c.Asked ? std::vector<const void *>{c.Asked} : std::vector<const void *>{});
        EXPECT_TRUE(button->Enabled());
    }
    f.EditingHost().Censorship.reset();
}

TEST_F(ToolEntriesWindowTest, TheMusicMenuTagsItsItemsWithTheRowItOpenedOn)
{
    TMainForm &f = F();
    TTimeLineEx &timeline = *f.TimeLineControl();
    // One menu serves both rows, so each of these items needs a tag that says which row it is to
    // work on.
    const char *const items[] = {"ItemAddMusic",       "ItemClearAudio",      "ItemDeleteAudio",
                                 "ItemAddSoundMarker", "ItemDelSoundMarker",  "ItemInfoAudioFile",
                                 "ItemCutAudio",       "ItemCopyClpbrdAudio", "ItemPasteAudio",
                                 "ItemCopyAudio"};
    const struct {
        TObject *Row;
        // Tag 0 stands for the voice row and 1 for the music row.
        int32_t Tag;
    } cases[] = {{timeline.TimeLineBlock()->LayerRecords.get(), 0},
                 {timeline.TimeLineBlock()->LayerMusic.get(), 1}};
    for (const auto &c : cases) {
        // The row has to be set before the popup handler runs, because the handler takes the tags
        // from it.
        timeline.SenderMusicMenu = c.Row;
        f.PopupMenuTimeLineMusicPopup(nullptr);
        for (const char *name : items)
            EXPECT_EQ(FindNamed<TMenuItem>(f, name)->Tag(), c.Tag) << name;
    }
    // Clear opened over the voice row clears the voice row alone.
    timeline.SenderMusicMenu = timeline.TimeLineBlock()->LayerRecords.get();
    // The last case above left the tags at 1. The popup has to run again to bring them back to 0
    // before Clear is clicked, as it would when a user opens the menu.
    f.PopupMenuTimeLineMusicPopup(nullptr);
    FindNamed<TMenuItem>(f, "ItemClearAudio")->Click();
    EXPECT_EQ(Model(f).RecordsTrackList()->Count(), 0);
    EXPECT_EQ(Model(f).TrackList()->Count(), 1);
}

TEST_F(ToolEntriesWindowTest, UndoGivesBackTheSidePageAndTheActiveLayer)
{
    TMainForm &f = F();
    TPageControl &pages = *f.SidePages();
    // At least two pages are needed, or there would be no other page to move to before the undo.
    ASSERT_GT(pages.PageCount(), 1);
    pages.SetActivePageIndex(0);
    TLayerTrack *picture = Model(f).LayersList()->GetLayer(0);
    Activate(picture);
    // The number is kept and not the pointer, so the comparison also holds if the undo builds the
    // layer anew.
    const int64_t id = f.LayerView()->GetActiveLayer()->ID();
    auto *rows = FindNamed<TImageButton>(f, "ButtonMusicOn");
    ASSERT_TRUE(rows && rows->OnClick);
    // The edit itself does not matter here. It is a click that records one step while page 0 is
    // open and the picture layer is active.
    rows->OnClick(rows);
    ASSERT_EQ(f.History()->Count(), 1);
    // The page and the active layer are both changed after the step was recorded, so finding them
    // as before can only be the work of the undo.
    pages.SetActivePageIndex(1);
    f.LayerView()->View()->UnSelectLayer(false);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(pages.ActivePageIndex(), 0);
    ASSERT_NE(f.LayerView()->GetActiveLayer(), nullptr);
    EXPECT_EQ(f.LayerView()->GetActiveLayer()->ID(), id);
}

TEST_F(ToolEntriesWindowTest, TheRemovePausesItemsWearTheNewBadgeWhileTheListNamesThem)
{
    TMainForm &f = F();
    ASSERT_NE(f.EditingHost().NewControls, nullptr);
    testsupport::TempDir dir;
    // The main menu's item and the clip menu's.
    for (const char *name : {"MI_RemovingPauses", "PopupMenuRemovingPauses"}) {
        SCOPED_TRACE(name);
        auto *item = dynamic_cast<TMenuItem *>(f.FindComponent(QString::fromLatin1(name)));
        ASSERT_TRUE(item && item->OnDrawItem);
        const struct {
            // The first list names the item under test and the second another item. Both are well
            // formed, so the missing badge comes from the name and not from a list that failed to
            // load.
            QByteArray List;
            bool Badge;
        } cases[] = {{QByteArray("[1.0]\nName1=") + name + "\n", true}, {"[1.0]\nName1=MI_Cutting\n", false}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.List.toStdString());
            const QString file = dir.file(QStringLiteral("NewControls.dat"));
            testsupport::WriteFileBytes(file, c.List);
            TActionsNewControls &marks = *f.EditingHost().NewControls;
            // The version range and the date are set again for each load. Now() + 1 is one day
            // ahead, since a TDateTime counts in days.
            marks.MinVersion = 1;
            marks.MaxVersion = 26;
            marks.DateOutNewControls = Now() + 1;
            marks.LoadNewControlsFromFile(file, true);
            // The white ground matters: a pixel that nobody painted stays exactly white, which is
            // what the case without a badge checks.
            QImage row(400, 24, QImage::Format_ARGB32_Premultiplied);
            row.fill(Qt::white);
            int32_t captionWidth = 0;
            {
                // The painter lives only in this block, so it has finished with the image before
                // the pixel is read. The caption is measured on the same canvas that draws it,
                // which keeps the probe in place whatever the font.
                QPainter painter(&row);
                TCanvas canvas(&painter);
                captionWidth = canvas.TextWidth(item->Caption());
                item->OnDrawItem(item, &canvas, TRect{0, 0, 400, 24}, false);
            }
            // The badge is red (its star white), just past the caption, 47 px on.
            const QColor at = row.pixelColor(captionWidth + 47 + 2, 2 + 5);
            // Red alone would not do, because white is full in red as well; the low green is what
            // separates the badge from the empty row.
            EXPECT_EQ(at.red() > 180 && at.green() < 100, c.Badge) << at.name().toStdString();
            if (!c.Badge) {
                EXPECT_EQ(row.pixelColor(captionWidth + 47 + 2, 7), QColor(Qt::white));
            }
        }
    }
}

TEST_F(ToolEntriesWindowTest, TheTimelineGrowsToShowANewCaptionLevelAsFarAsTheWorkAreaAllows)
{
    TMainForm &f = F();
    TTimeLineEx &timeline = *f.TimeLineControl();
    auto *panel = FindNamed<TControl>(f, "PanelTimeLine");
    auto *form = FindNamed<TControl>(f, "PanelForm");
    ASSERT_TRUE(panel && form);
    const int32_t before = panel->Height();
    // Captions on three levels, as overlapping ones get.
    for (int32_t i = 0; i < 3; ++i) {
        // All three captions take the same span from 0 to 1000, so none can share a level with
        // another.
        auto *text = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
        text->Text()->SetText(QStringLiteral("caption"));
        f.AddVyqObjectToTimeLineAt(text, 0, 1000, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
    }
    // The resize and the waiting events both run before the height is read, so growth that was put
    // off until the event loop is counted too.
    timeline.Resize();
    QCoreApplication::processEvents();
    // Levels count from 0, so three overlapping captions need at least level 2.
    ASSERT_GE(timeline.TimeLineBlock()->LayerLayers->GetMaxLevel(), 2);
    EXPECT_GT(panel->Height(), before);
    // The growth has to obey the same 410 pixels that the splitter is held to.
    EXPECT_GE(form->ClientHeight() - panel->Height(), 410);
    const TTimeLineBlock &block = *timeline.TimeLineBlock();
    // The slide row's lower edge stands for all the rows here: it fits when it ends at least 12
    // pixels above the timeline's lower edge.
    const bool fits = block.LayerSlides->Top() + block.LayerSlides->Height() <= timeline.Height() - 12;
    // Where the window is too low for every row, the rows scroll instead.
    EXPECT_TRUE(fits || timeline.VertScrollBar()->Visible());
}

// Levels that go, as Undo takes them, give the timeline back the height it had before they came,
// and the preview its room; a height the user chose since stays.
TEST_F(ToolEntriesWindowTest, LevelsThatGoGiveTheTimelineItsHeightBackUnlessTheUserSizedIt)
{
    TMainForm &f = F();
    TTimeLineEx &timeline = *f.TimeLineControl();
    const TTimeLineBlock &block = *timeline.TimeLineBlock();
    auto *panel = FindNamed<TControl>(f, "PanelTimeLine");
    ASSERT_NE(panel, nullptr);
    // Both passes use the same window. The first leaves the panel as it grew, the second changes
    // its height before the undo.
    for (const bool sized : {false, true}) {
        SCOPED_TRACE(sized ? "sized by the user meanwhile" : "left as it grew");
        const int32_t before = panel->Height();
        {
            // Two captions over the picture layer: two more levels, one step.
            TEditTransaction edit(f.History(), hssrtOnlyLayers);
            for (int32_t i = 0; i < 2; ++i) {
                auto *text = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
                text->Text()->SetText(QStringLiteral("caption"));
                f.AddVyqObjectToTimeLineAt(text, 0, 1000, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
            }
            // The transaction joins the two additions, so one undo takes both captions and both
            // levels away together.
            edit.Commit(true);
        }
        timeline.Resize();
        QCoreApplication::processEvents();
        // The picture layer holds level 0 and the captions take 1 and 2, so the undo must bring
        // the highest level back to 0.
        ASSERT_EQ(block.LayerLayers->GetMaxLevel(), 2);
        ASSERT_GT(panel->Height(), before);
        // The height to expect after the undo. For a user's choice it is 10 pixels below the grown
        // height, so a panel that simply stayed as it grew would fail.
        const int32_t chosen = sized ? panel->Height() - 10 : before;
        if (sized)
            panel->SetHeight(chosen);
        f.SpeedButtonUndoClick();
        timeline.Resize();
        QCoreApplication::processEvents();
        ASSERT_EQ(block.LayerLayers->GetMaxLevel(), 0);
        EXPECT_EQ(panel->Height(), chosen);
        // The rows lie where the timeline shows them: the slide row whole, no scrolling left over.
        EXPECT_LE(block.LayerSlides->Top() + block.LayerSlides->Height(), timeline.Height() - 12);
        EXPECT_EQ(timeline.VertScrollBar()->Position(), 0);
        // Puts the starting height back, so that the second pass does not begin from the height
        // chosen in the first.
        panel->SetHeight(before);
    }
}
