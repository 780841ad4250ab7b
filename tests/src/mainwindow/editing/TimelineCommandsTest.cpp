// The timeline's delete key, its click on the row icons and its focus, in the real window.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QElapsedTimer>
#include <functional>

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::PreviewPage;
using testsupport::WaitFor;

namespace
{

// A window holding two photos joined by a transition, a music track and a text layer track.
class TimelineCommandsTest : public MainWindowTest
{
protected:
    // Leaves an empty history and no selection, which the tests count on: one expects exactly 0
    // records after deletes that must do nothing. A failed assertion or a skip here keeps the test
    // body from running.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Jpeg, Media->Png}, 2));
        auto *music = new TMusicTrack(Model(f).TrackList());
        music->FileName = Media->Mp3;
        music->Duration = music->CutEnd = 1000;
        Model(f).TrackList()->AddTrack(music, true);
        auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
        layer->Text()->SetText(QStringLiteral("caption"));
        // Gives the text layer a track from 0 to 1000 ms. The layer then exists twice over, as an
        // object on the preview page and as a track in the model's list, and a delete has to
        // remove both.
        f.AddVyqObjectToTimeLineAt(layer, 0, 1000, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
        f.ClearHistory();
        DeselectEverything(f);
    }
    TMainForm &F() { return *Form; }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

// Runs the same round for each kind: select one thing, delete it, expect one more history record,
// undo, and expect the first count back. The Undo also restores the window's contents for the next
// case.
TEST_F(TimelineCommandsTest, TheDeleteKeyRemovesWhatIsSelectedByKindAsOneUndoStep)
{
    TMainForm &f = F();
    ASSERT_GT(f.ProjectEditor()->Item(0)->Transition.Duration, 0);
    // Select and Count are functions so that they look the objects up at the moment of the call; a
    // Delete or an Undo in between cannot leave them with an old pointer or number.
    struct TCase {
        const char *Name;
        std::function<void()> Select;
        std::function<int32_t()> Count;
        int32_t Before;
        int32_t After;
    };
    // The layer case folds two counts into one number: tracks times 10 plus layers on the page.
    // One of each gives 11; a track left without its layer would give 10, a layer left without its
    // track 1, and only 0 means both are gone.
    const std::vector<TCase> cases = {
        {"transition", [&] { Model(f).FrameList()->GetFrame(0)->SetSelectEffect(true); },
         [&] { return f.ProjectEditor()->Item(0)->Transition.Duration > 0 ? 1 : 0; }, 1, 0},
        {"clip", [&] { Model(f).SelectFrame(1, false, false); },
         [&] { return Model(f).FrameList()->Count(); }, 2, 1},
        {"music track", [&] { Model(f).SelectMusic(0); }, [&] { return Model(f).TrackList()->Count(); }, 1,
         0},
        {"layer track", [&] { Model(f).SelectLayer(0); },
         [&] { return Model(f).LayersList()->Count() * 10 + PreviewPage(f)->Layers()->Count(); }, 11, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears the selection left by the case before, as the delete goes by what is selected.
        DeselectEverything(f);
        c.Select();
        const int32_t slides = Model(f).FrameList()->Count();
        const int32_t records = f.History()->Count();
        ASSERT_EQ(c.Count(), c.Before);
        f.TimeLineControl()->OnDeleteDown(f.TimeLineControl());
        EXPECT_EQ(c.Count(), c.After);
        // Exactly one record, even for the layer, where both a track and a page object go;
        // otherwise a single Undo could not bring both back.
        EXPECT_EQ(f.History()->Count(), records + 1);
        // Deleting a transition, a track or a layer must leave the clips alone. The clip case is
        // exempt because its own count drops from 2 to 1.
        if (std::string(c.Name) != "clip") {
            EXPECT_EQ(Model(f).FrameList()->Count(), slides);
        }
        ASSERT_TRUE(f.CanUndo());
        f.SpeedButtonUndoClick();
        EXPECT_EQ(c.Count(), c.Before);
        // The next case starts from a fresh history, as after an edit.
        f.ClearHistory();
    }
}

TEST_F(TimelineCommandsTest, NothingIsDeletedWhileARowIsDraggedOrWhenNothingIsSelected)
{
    TMainForm &f = F();
    // The set-up left nothing selected, so this call must change neither the rows nor the history.
    f.TimeLineControl()->OnDeleteDown(f.TimeLineControl());
    EXPECT_EQ(Model(f).FrameList()->Count(), 2);
    EXPECT_EQ(Model(f).TrackList()->Count(), 1);
    EXPECT_EQ(Model(f).LayersList()->Count(), 1);
    EXPECT_EQ(f.History()->Count(), 0);

    // A clip is selected this time, so the drag flag is the only thing left that can hold the
    // delete back.
    Model(f).SelectFrame(1, false, false);
    f.TimeLineControl()->TimeLineBlock()->LayerSlides->FIsMoving = true;
    f.TimeLineControl()->OnDeleteDown(f.TimeLineControl());
    f.TimeLineControl()->TimeLineBlock()->LayerSlides->FIsMoving = false;
    EXPECT_EQ(Model(f).FrameList()->Count(), 2);
    EXPECT_EQ(f.History()->Count(), 0);
}

TEST_F(TimelineCommandsTest, TheMenuItemAndTheWindowMessageDeleteTheSelectedClip)
{
    TMainForm &f = F();
    Model(f).SelectFrame(1, false, false);
    f.MenuBar().Item("MenuItemEditDelete")->Click();
    EXPECT_EQ(Model(f).FrameList()->Count(), 1);

    // One clip remains after the menu's delete, so it now has index 0.
    Model(f).SelectFrame(0, false, false);
    // The result is checked straight after, with no wait: the message has to be handled before
    // Perform returns.
    f.Perform(WM_DELETE_SELECTED_CLIP, 0, 0);
    EXPECT_EQ(Model(f).FrameList()->Count(), 0);
    // The storyboard left empty: the files page is the one shown.
    EXPECT_EQ(FindNamed<TPageControl>(f, "PageControl")->ActivePage(), FindNamed<TTabSheet>(f, "PageFiles"));
}

// Fills in the hit record by hand instead of moving a mouse, then calls the click handler. Clip 0
// is made current first, so a jump to clip 1 shows up.
TEST_F(TimelineCommandsTest, AClickOnARowIconSelectsWhatItNamesAndResetsTheHit)
{
    TMainForm &f = F();
    TTimeLineBlock &block = *f.TimeLineControl()->TimeLineBlock();
    Model(f).SelectFrame(0, false, false);

    // No icon under the release: nothing changes.
    block.LayerSlides->FLastHitTestInfo.SlideIndex = 1;
    f.TimeLineControl()->OnClick(f.TimeLineControl());
    EXPECT_EQ(Model(f).FrameIndex(), 0);

    // A clip icon makes its clip current.
    block.LayerSlides->FLastHitTestInfo.IsBtnEffect = btnSound;
    f.TimeLineControl()->OnClick(f.TimeLineControl());
    EXPECT_EQ(Model(f).FrameIndex(), 1);
    // The hit is used up by the click: with no icon and index -1 left, a further click has nothing
    // to act on.
    EXPECT_EQ(block.LayerSlides->FLastHitTestInfo.IsBtnEffect, btnNone);
    EXPECT_EQ(block.LayerSlides->FLastHitTestInfo.SlideIndex, -1);
    EXPECT_TRUE(f.TimeLineControl()->Enabled());

    // The focus coming to the timeline shows the project's player.
    FindNamed<TPanel>(f, "PanelPlayer")->SetVisible(false);
    f.TimeLineControl()->OnEnter(f.TimeLineControl());
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelPlayer")->Visible());
}

TEST_F(TimelineCommandsTest, ADeletedTransitionMovesTheSecondClipAndItsLinkedLayerLater)
{
    TMainForm &f = F();
    // The layer is expected to move only because layers are linked to clips, so the link is
    // checked before anything else.
    ASSERT_TRUE(f.ProjectEditor()->Links.Layers);
    const int32_t overlap = f.ProjectEditor()->Item(0)->Transition.Duration;
    ASSERT_GT(overlap, 0);
    // Clip offsets are in microseconds and layer times in milliseconds. For example, with the
    // second clip at 3000 ms and an overlap of 2000, the new layer starts at 5100; after the
    // Delete the clip starts at 5000 and the layer at 7100.
    const int64_t secondStart = f.ProjectEditor()->Item(1)->time_offset_us / 1000;
    // A layer past the overlap: what lay from the middle of the transition on moves.
    const int64_t layerStart = secondStart + overlap + 100;
    auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    f.AddVyqObjectToTimeLineAt(layer, layerStart, layerStart + 500, TLayerAnimation(), TLayerAnimation(),
                               1000, 1000);
    // Takes the last track as the new one, which the start time then confirms. The pointer is read
    // again after the Delete, so the track has to be shifted in place, not replaced.
    TLayerTrack *late = Model(f).LayersList()->GetLayer(Model(f).LayersList()->Count() - 1);
    ASSERT_EQ(late->CutBegin, layerStart);

    Model(f).FrameList()->GetFrame(0)->SetSelectEffect(true);
    f.TimeLineControl()->OnDeleteDown(f.TimeLineControl());
    EXPECT_EQ(f.ProjectEditor()->Item(0)->Transition.Duration, 0);
    // The transition's length is held both in the project item and in the timeline frame, and the
    // Delete must clear the two together.
    EXPECT_EQ(Model(f).FrameList()->GetFrame(0)->EffectDuration(), 0);
    EXPECT_EQ(f.ProjectEditor()->Item(1)->time_offset_us / 1000, secondStart + overlap);
    EXPECT_EQ(late->CutBegin, layerStart + overlap);
    // The set-up's layer starts at 0, ahead of the transition, so it must not move.
    EXPECT_EQ(Model(f).LayersList()->GetLayer(0)->CutBegin, 0);
}
