// The Edit menu's quarter turns, rotation reset, deselection and clearing in the window.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

using testsupport::AddFilesAndWait;
using testsupport::ClickMenu;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// Three photo clips, the first current and selected.
class EditMenuCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the rest builds on it. The skip below returns before
        // Make, so no window exists in that case, and googletest then leaves the test body out.
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Jpeg, Media->Png, Media->Jpeg}, 3));
        // Adding the files is not part of what the tests measure. With the history emptied here,
        // they can expect absolute counts, such as 6 steps after six menu clicks.
        f.ClearHistory();
        // Everything is let go before clip 0 is picked, so the tests start with a selection of
        // exactly one clip whatever adding the files left selected.
        DeselectEverything(f);
        M().SelectFrame(0, false, false);
    }
    // Dereferences Form, so it may be called only once SetUp has got past Make.
    TMainForm &F() { return *Form; }
    TTimeLineModel &M() { return Model(*Form); }
    TVideoItem *Item(int32_t I) { return M().FrameList()->GetFrame(I)->DataPointer(); }
    // Reads the turn from the clip's stored effects text through a fresh effect stack, so the
    // tests check what the clip holds and not what a panel shows.
    int32_t Angle(int32_t I)
    {
        TVideoEffectsManager stack;
        stack.LoadFromString(Item(I)->EffectsData, true, false);
        return stack.GetAngleRotate();
    }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

// The angle is kept as 0, 90, 180 or -90: a third turn to the right gives -90 rather than 270, and
// a second turn to the left gives 180 rather than -180.
TEST_F(EditMenuCommandsTest, QuarterTurnsPassThroughEachAngleBackToNone)
{
    TMainForm &f = F();
    std::vector<int32_t> angles;
    for (int i = 0; i < 4; ++i) {
        ClickMenu(f, "MenuItemEditRotateRight");
        angles.push_back(Angle(0));
    }
    EXPECT_EQ(angles, std::vector<int32_t>({90, 180, -90, 0}));
    // The fourth right turn ended at 0, so the left turns below start from an unturned clip.
    angles.clear();
    for (int i = 0; i < 2; ++i) {
        ClickMenu(f, "MenuItemEditRotateLeft");
        angles.push_back(Angle(0));
    }
    EXPECT_EQ(angles, std::vector<int32_t>({-90, 180}));
    // Four right turns and two left ones make one step each, including the turn that came back to
    // 0.
    EXPECT_EQ(f.History()->Count(), 6);
    // Only the selected clip turned.
    EXPECT_EQ(Angle(1), 0);
}

TEST_F(EditMenuCommandsTest, ATurnSwapsAnExplicitRectangleAndTurnsEverySelectedClipInOneStep)
{
    TMainForm &f = F();
    // Unequal sides make the swap visible: 400 x 300 must become 300 x 400. The value is written
    // straight to the clip, before the turn whose Undo has to give it back.
    Item(0)->PositionInfo = {2, 10, 20, 400, 300};
    // Clip 0 is still selected from SetUp, so adding clips 1 and 2 selects all three.
    for (int32_t i = 1; i < 3; ++i)
        M().FrameList()->GetFrame(i)->SetSelect(true);
    ClickMenu(f, "MenuItemEditRotateRight");
    EXPECT_EQ(Item(0)->PositionInfo.Width, 300);
    EXPECT_EQ(Item(0)->PositionInfo.Height, 400);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Angle(i), 90) << i;
    // Three clips turned by one command share one step, which is why the single Undo below must
    // bring all of them back to 0.
    EXPECT_EQ(f.History()->Count(), 1);
    f.SpeedButtonUndoClick();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Angle(i), 0) << i;
    EXPECT_EQ(Item(0)->PositionInfo.Width, 400);
}

TEST_F(EditMenuCommandsTest, ResetTakesTheTurnOffAndLeavesNoStepWithoutOne)
{
    TMainForm &f = F();
    // The clip has no turn yet, so this reset has nothing to take off and must not record a step.
    f.ResetFrameRotation(0);
    EXPECT_EQ(f.History()->Count(), 0);
    ClickMenu(f, "MenuItemEditRotateRight");
    // Set after the turn, so only the reset swaps it: 300 x 400 must come back as 400 x 300.
    Item(0)->PositionInfo = {2, 0, 0, 300, 400};
    f.ResetFrameRotation(0);
    EXPECT_EQ(Angle(0), 0);
    EXPECT_EQ(Item(0)->PositionInfo.Width, 400);
    // One step for the turn and one for the second reset; the first reset added none.
    EXPECT_EQ(f.History()->Count(), 2);
}

TEST_F(EditMenuCommandsTest, ClearAsksFirstAndUndoBringsTheClipsBack)
{
    TMainForm &f = F();
    // The order matters, as both cases run on the same project: No must leave the 3 clips that Yes
    // then clears. Records is the running history count, not a count per case.
    const struct {
        int32_t Answer;
        int32_t Clips;
        int32_t Records;
    } cases[] = {{IDNO, 3, 0}, {IDYES, 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        TModalAnswers answers;
        answers.Box(c.Answer);
        ClickMenu(f, "MenuItemEditClear");
        // Shows that the question really was asked; without it, a Clear that did nothing would
        // pass the No case.
        EXPECT_TRUE(answers.AllUsed());
        EXPECT_EQ(M().FrameList()->Count(), c.Clips);
        EXPECT_EQ(f.History()->Count(), c.Records);
    }
    EXPECT_EQ(f.TimeLineControl()->TimeLineBlock()->TimePosition(), 0);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(M().FrameList()->Count(), 3);
}

TEST_F(EditMenuCommandsTest, DeselectClearsEverySelection)
{
    TMainForm &f = F();
    auto *music = new TMusicTrack(M().TrackList());
    music->FileName = Media->Mp3;
    music->Duration = music->CutEnd = 1000;
    M().TrackList()->AddTrack(music, true);
    // Clip 0 is selected from SetUp, so a clip and a music piece are both selected when the
    // command runs.
    music->SetSelect(true);
    ClickMenu(f, "MenuItemEditDeSelect");
    EXPECT_EQ(M().IsSelect(), 0);
    EXPECT_EQ(M().IsTracksSelect(), 0);
    // The clips must still be there: an empty film would also report no selection.
    EXPECT_EQ(M().FrameList()->Count(), 3);
}

// The music row menu acts on the row it was opened on: Tag 1 the music, 0 the voice records.
TEST_F(EditMenuCommandsTest, TheMusicMenusMuteClearAndDeleteActOnTheirRow)
{
    TMainForm &f = F();
    const auto add = [&](TTrackList *List, int64_t Start) {
        auto *track = new TMusicTrack(List);
        track->FileName = Media->Mp3;
        track->Duration = track->CutEnd = 1000;
        track->SetTimeStart(Start);
        List->AddTrack(track, true);
        return track;
    };
    TMusicTrack *music = add(M().TrackList(), 0);
    add(M().RecordsTrackList(), 0);
    add(M().RecordsTrackList(), 2000);
    // The expected counts below start from here: two mute clicks make 2, and the delete and the
    // clear bring it to 4.
    f.ClearHistory();

    DeselectEverything(f);
    music->SetSelect(true);
    // The same menu item toggles: the first click mutes the piece, the second gives its sound
    // back.
    for (const bool muted : {true, false}) {
        ClickMenu(f, "ItemTrackSound");
        EXPECT_EQ(music->Mute, muted);
    }
    EXPECT_EQ(f.History()->Count(), 2);

    DeselectEverything(f);
    M().RecordsTrackList()->GetTrack(1)->SetSelect(true);
    // The test sets the tag by hand because it clicks the item without opening the menu on a row.
    FindNamed<TMenuItem>(f, "ItemDeleteAudio")->SetTag(0);
    ClickMenu(f, "ItemDeleteAudio");
    EXPECT_EQ(M().RecordsTrackList()->Count(), 1);
    EXPECT_EQ(M().TrackList()->Count(), 1);
    EXPECT_EQ(M().IsRecordsSelect(), 0);

    // The music piece was deselected above, so this also shows that clearing empties the whole row
    // whatever is selected.
    FindNamed<TMenuItem>(f, "ItemClearAudio")->SetTag(1);
    ClickMenu(f, "ItemClearAudio");
    EXPECT_EQ(M().TrackList()->Count(), 0);
    EXPECT_EQ(M().RecordsTrackList()->Count(), 1);
    EXPECT_EQ(f.History()->Count(), 4);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(M().TrackList()->Count(), 1);
}

// A clip turned, every clip selected, then a command that finds them all where it would put them:
// it leaves no step, so the next Undo takes back the change before it.
TEST_F(EditMenuCommandsTest, ACommandOnEveryClipThatChangesNothingLeavesNoStep)
{
    const struct {
        const char *Name;
        const char *Menu;
        // Run once first: the second run is the one that changes nothing.
        bool Twice;
    } cases[] = {
        {"Move to the beginning", "PopupMenuTimeLineMoveBegin", false},
        {"Move to the end", "PopupMenuTimeLineMoveEnd", false},
        {"Fit in the frame", "PopupMenuTimeLineFitInFrame", true},
        {"Stretch over the frame", "PopupMenuTimeLineStretchInFrame", true},
    };
    // All cases share one window. Each ends with its steps undone and clip 0 back at 0, which the
    // next case needs for its turn to give 90.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = F();
        f.ClearHistory();
        DeselectEverything(f);
        M().SelectFrame(0, false, false);
        ClickMenu(f, "MenuItemEditRotateRight");
        ASSERT_EQ(Angle(0), 90);
        ClickMenu(f, "MenuItemEditSelectAll");
        ASSERT_EQ(M().IsSelect(), 3);
        if (c.Twice)
            ClickMenu(f, c.Menu);
        // Counted here rather than fixed, since the cases marked Twice have already run their
        // command once and may hold a step more than the turn.
        const int32_t steps = f.History()->Count();
        // The clips' addresses are kept because two of the three come from the same picture;
        // comparing pointers shows a change of order that file names could miss.
        std::vector<TVideoItem *> order;
        for (int32_t i = 0; i < 3; ++i)
            order.push_back(Item(i));
        ClickMenu(f, c.Menu);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Item(i), order[size_t(i)]) << i;
        EXPECT_EQ(f.History()->Count(), steps) << "a step that changed nothing";
        // As many Undos as steps before the command take everything back, the turn last.
        for (int32_t i = 0; i < steps; ++i)
            f.SpeedButtonUndoClick();
        // An extra empty step would use up one of these Undos and leave the clip at 90.
        EXPECT_EQ(Angle(0), 0);
        EXPECT_FALSE(f.CanUndo());
    }
}
