// The undo and redo walks through the real window when edits of different parts follow each other:
// every step shows the timeline rows and the preview's layers as they were.
#include "tests/common/EventLoopWait.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/PreviewPage.h"

#include "platform/vcl/Timer.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QElapsedTimer>
#include <functional>
#include <vector>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::PreviewPage;

namespace
{

using testsupport::WaitFor;

// The clips added as a drop adds them, their slides made.
bool AddClips(TMainForm &F, const QStringList &Clips)
{
    // The wait compares the count of the whole frame list with the clips given, so it works only
    // on an empty timeline. The queue's timer must be off as well, since the count can be right
    // while the queue is still at work.
    F.AddFilesQueue()->AddFiles(Clips, false);
    return WaitFor([&] {
        return F.TimeLineControl()->Model()->FrameList()->Count() == Clips.size() &&
               !FindNamed<TTimer>(F, "TimerAddNewFiles")->Enabled();
    });
}

// One edit as the window's handlers bracket it.
template <class TChange> void Edit(TMainForm &F, THistoryVERecordType Kind, TChange Change)
{
    // The record goes in before the change, so that undo has the earlier state to return to. The
    // history stays locked while Change runs, and the tests expect a single undo to take the whole
    // edit back.
    F.History()->AddRecord(Kind);
    F.History()->Lock();
    Change();
    F.History()->Unlock();
    F.UndoRedoTestEnable();
}

void AddTextLayer(TMainForm &F, const QString &Text)
{
    // The layer is made in the preview page's own list and then handed to the timeline, so one
    // call raises both the preview's layer count and the timeline's track count by one.
    auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(F)->Layers());
    layer->Text()->SetText(Text);
    F.AddVyqObjectToTimeLineAt(layer, 0, 1000, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
}

// The three counts are compared as one value, so a step that brings back the timeline but forgets
// the preview fails. Only counts are compared, not what the layers hold.
struct TState {
    int32_t EnvelopePoints = 0;
    int32_t LayerTracks = 0;
    int32_t PreviewLayers = 0;
    bool operator==(const TState &) const = default;
};

// GoogleTest finds this by its name and argument type and prints a failed comparison with it,
// instead of the raw bytes of the struct.
void PrintTo(const TState &S, std::ostream *Os)
{
    *Os << "{envelope " << S.EnvelopePoints << ", tracks " << S.LayerTracks << ", preview layers "
        << S.PreviewLayers << "}";
}

} // namespace

TEST_F(MainWindowTest, AnEnvelopeEditThenTwoLayerEditsUndoAndRedoStepByStep)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(AddClips(f, {media->Clip}));
    // Taken once and read again after every undo and redo below, so the test relies on these
    // partial steps keeping the same envelope object.
    TVolumeMapControl *envelope = f.TimeLineControl()->Model()->FrameList()->GetFrame(0)->VolumeMapControl();
    ASSERT_NE(envelope, nullptr);
    const auto state = [&] {
        return TState{envelope->Count(), f.TimeLineControl()->Model()->LayersList()->Count(),
                      PreviewPage(f)->Layers()->Count()};
    };
    // The clip's own number of points is measured rather than assumed; the expected states count
    // from it.
    const int32_t points = envelope->Count();

    // The first edit uses another record kind than the two after it, so the walk has to cross from
    // layer steps to an envelope step and back.
    Edit(f, hssrtOnlyFrameTrack, [&] { envelope->AddPoint({500, 40}, true); });
    Edit(f, hssrtOnlyLayers, [&] { AddTextLayer(f, QStringLiteral("one")); });
    Edit(f, hssrtOnlyLayers, [&] { AddTextLayer(f, QStringLiteral("two")); });
    // The entry at index i is the state after i edits, with the untouched clip at 0.
    const std::vector<TState> states = {
        {points, 0, 0}, {points + 1, 0, 0}, {points + 1, 1, 1}, {points + 1, 2, 2}};
    ASSERT_EQ(state(), states.back());

    // The index is tested and then lowered, so with four states the body sees 2, 1 and 0. This
    // lets an unsigned index reach 0 without wrapping inside the body.
    for (size_t i = states.size() - 1; i-- > 0;) {
        SCOPED_TRACE(testing::Message() << "undo to state " << i);
        ASSERT_TRUE(f.CanUndo());
        f.SpeedButtonUndoClick();
        EXPECT_EQ(state(), states[i]);
    }
    // Starts at 1 because the undo loop ended in state 0, and each redo leads to the next entry.
    for (size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "redo to state " << i);
        ASSERT_TRUE(f.CanRedo());
        f.SpeedButtonRedoClick();
        EXPECT_EQ(state(), states[i]);
    }
}

// Undo puts the time cursor back where the edit found it, Redo where the edit left it; the
// preview comes to the same place.
TEST_F(MainWindowTest, UndoAndRedoPutTheTimeCursorBackWithTheEdit)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(AddClips(f, {media->Clip, media->Clip2}));
    TTimeLineBlock &block = *f.TimeLineControl()->TimeLineBlock();
    TPlayers &players = *f.Preview().Players();
    // The cursor at Ms and the preview's seek there done.
    const auto settledAt = [&](int64_t Ms) {
        // Preview seeks finish later, from the event loop, so equal positions alone are not
        // enough: no seek may be running and no seek timer may be waiting, or the preview could
        // still move after the check.
        return WaitFor([&] {
            return !players.Seeking(true) && !players.SeekTimerEnabled() && block.TimePosition() == Ms &&
                   f.Preview().Position() == Ms;
        });
    };
    const auto moveCursor = [&](int64_t Ms) {
        // Setting the position is followed by a direct call of the window's handler for a moved
        // cursor, because the preview has to go to Ms as well.
        block.SetTimePosition(Ms);
        f.TimeLineMoveChangeTime(nullptr);
    };
    moveCursor(400);
    // The cursor must have settled before the edit begins, since 400 is the place that undo is
    // expected to bring back.
    ASSERT_TRUE(settledAt(400)) << block.TimePosition();
    TVideoItem *item = f.TimeLineControl()->Model()->FrameList()->GetFrame(0)->DataPointer();
    // The edit changes the clip and the cursor together: Mute shows that the step itself was
    // undone or redone, and the move from 400 to 2800 shows that the cursor went with it.
    Edit(f, thssrtStandard, [&] {
        item->Mute = true;
        moveCursor(2800);
    });
    ASSERT_TRUE(settledAt(2800)) << block.TimePosition();

    f.SpeedButtonUndoClick();
    // Fetched again after each step, so the check does not depend on the earlier pointer outliving
    // a whole-project undo.
    item = f.TimeLineControl()->Model()->FrameList()->GetFrame(0)->DataPointer();
    EXPECT_FALSE(item->Mute);
    EXPECT_TRUE(settledAt(400)) << block.TimePosition() << " preview " << f.Preview().Position();

    f.SpeedButtonRedoClick();
    item = f.TimeLineControl()->Model()->FrameList()->GetFrame(0)->DataPointer();
    EXPECT_TRUE(item->Mute);
    EXPECT_TRUE(settledAt(2800)) << block.TimePosition() << " preview " << f.Preview().Position();
}

// An undo in a project opened from its file keeps the preview's layers as the file had them: a
// clip's turn (a whole-project step) and a layer added (a layers step) are undone, the file's layer
// stays on the picture.
TEST_F(MainWindowTest, UndoInAnOpenedProjectKeepsThePreviewsLayers)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    testsupport::TempDir Dir;
    const QString project = Dir.file(QStringLiteral("layers.zerazo"));
    TMainForm &f = Make();
    f.FormShow(nullptr);
    ASSERT_TRUE(AddClips(f, {media->Clip}));
    Edit(f, hssrtOnlyLayers, [&] { AddTextLayer(f, QStringLiteral("one")); });
    // Saved with one text layer and an unturned clip, which is the state each round starts from
    // and must return to on undo.
    ASSERT_TRUE(f.WriteProjectFile(project));
    TTimeLineModel &model = *f.TimeLineControl()->Model();
    // Walks from the model to the clip on every call, because opening a project or undoing a step
    // may put other objects in its place.
    const auto angle = [&] { return model.FrameList()->GetFrame(0)->DataPointer()->GetAngleRotate(); };
    // Layers and Angle are the values expected after the change and again after redo. The values
    // after undo are the same for both rows, one layer and angle 0, and so are written out in the
    // loop.
    const struct {
        const char *Name;
        std::function<void()> Change;
        int32_t Layers, Angle; // after the change
    } edits[] = {
        {"a clip's turn",
         [&] {
             // The menu handler is not told which clip to turn, so the clip is made current and
             // selected first.
             model.SetFrameIndex(0);
             model.SelectFrame(0, false, true);
             f.MenuItemEditRotateRightClick(&f);
         },
         1, 90},
        {"a layer added", [&] { Edit(f, hssrtOnlyLayers, [&] { AddTextLayer(f, QStringLiteral("two")); }); },
         2, 0},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.Name);
        f.ProjectEditor()->SetModified(false); // no question about saving the last round's edit
        // Leaves the last round's project first, so that the second round does not open the file
        // on top of the first one's edit.
        f.MI_NewProjectClick(nullptr);
        ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
        ASSERT_TRUE(WaitFor([&] { return model.FrameList()->Count() == 1; }));
        // The file's layer must be in the preview before the edit; otherwise the counts after undo
        // would prove nothing about keeping it.
        ASSERT_EQ(PreviewPage(f)->Layers()->Count(), 1);
        edit.Change();
        ASSERT_EQ(angle(), edit.Angle);
        ASSERT_EQ(PreviewPage(f)->Layers()->Count(), edit.Layers);

        // For the turned clip the layer count is 1 before and after, so what counts here is that a
        // whole-project step does not drop the file's layer from the preview.
        f.SpeedButtonUndoClick();
        EXPECT_EQ(angle(), 0);
        EXPECT_EQ(model.LayersList()->Count(), 1);
        EXPECT_EQ(PreviewPage(f)->Layers()->Count(), 1);

        f.SpeedButtonRedoClick();
        EXPECT_EQ(angle(), edit.Angle);
        EXPECT_EQ(PreviewPage(f)->Layers()->Count(), edit.Layers);
    }
}
