// Adds through the window: one that adds nothing leaves no undo step and no changed mark; a file
// dropped on a layer row becomes a layer there.
#include "platform/vcl/Timer.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/DropTarget.h"
#include "src/mainwindow/media/ImportCommands.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/LayerTrack.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// A broken file added through the queue (as a drop adds it) or through the Add command's dialog.
TEST_F(MainWindowTest, BrokenFilesAddedToAnEmptyProjectLeaveNoStepAndNoChange)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    const QString brokenPhoto = media->Folder + QStringLiteral("/broken.jpg");
    // Plain text under a picture's extension, so the file is taken for a photo until something
    // tries to decode it.
    testsupport::WriteFileBytes(brokenPhoto, QByteArray("no picture in here\n"));
    const struct {
        const char *Way;
        QString File;
        bool Dialog;
    } cases[] = {
        {"queued video", media->Truncated, false},
        {"queued photo", brokenPhoto, false},
        {"video from the dialog", media->Truncated, true},
        {"photo from the dialog", brokenPhoto, true},
    };
    // Each way gets a window of its own, made here and destroyed at the end of the pass, so the
    // undo count and the changed mark start from nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Way);
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_FALSE(f.ProjectEditor()->Modified());
        TModalAnswers answers;
        if (c.Dialog) {
            // Answers are lined up before the command, since it opens its dialogs modally: first
            // the file to pick, then the reply to the error box.
            answers.File(c.File);
            answers.Box(0);
            f.AddVideoAndPhotoClick(int32_t(TAddClipSource::ProjectMenu));
        } else {
            // Set before the file is queued, because the error box comes up later, while the test
            // waits in WaitFor.
            answers.Box(0);
            f.AddFilesQueue()->AddFiles({c.File}, false);
        }
        const auto *timer = FindNamed<TTimer>(f, "TimerAddNewFiles");
        ASSERT_NE(timer, nullptr);
        // Waits for the empty queue and for the stopped timer, so that the checks below do not run
        // while another tick could still change the project.
        ASSERT_TRUE(WaitFor([&] { return f.AddFilesQueue()->NewFiles.empty() && !timer->Enabled(); }));
        EXPECT_TRUE(answers.AllUsed()) << "the file's error is shown";
        EXPECT_EQ(Model(f).FrameList()->Count(), 0);
        // The clip count alone would not do: a step that was recorded and left empty would still
        // offer Undo to the user.
        EXPECT_EQ(f.History()->Count(), 0);
        EXPECT_FALSE(f.CanUndo());
        EXPECT_FALSE(f.ProjectEditor()->Modified()) << "closing would ask to save";
        // Destroys the window, so f and timer must not be used after this line.
        Form.reset();
    }
}

using mediatest::TFileData;

// Photos dropped on the text and picture row: the window makes a layer of each one it can read.
class TLayerRowHost : public TDropHost
{
public:
    // Keeps a reference, so the model has to outlive this host.
    explicit TLayerRowHost(TTimeLineModel &TimeLine) : FTimeLine(TimeLine) {}
    // Whatever the point, the drop lands on the layer row at 500.
    TDropHit HitTest(TPoint) const override { return {true, TDropRow::Layers, 500, false}; }
    // Stands in for decoding by looking at the name: a file adds a layer unless "broken" occurs
    // anywhere in its name, folders included. A test file meant to load must not have that word in
    // its path.
    void AddFilesToLayers(const QStringList &Names, int64_t) override
    {
        for (const QString &Name : Names)
            if (!Name.contains(QStringLiteral("broken")))
                FTimeLine.LayersList()->AddLayer(new TLayerTrack(FTimeLine.LayersList()), true);
    }

private:
    TTimeLineModel &FTimeLine;
};

// Adds nothing to the media fixture; it gives the test a suite name of its own.
class EmptyDropTest : public mediatest::MediaTest
{
};

TEST_F(EmptyDropTest, APhotoDropOnTheLayerRowMarksTheProjectOnlyWhenALayerCame)
{
    Queue.AddFiles({Files->Clip}, false);
    RunQueue();
    ASSERT_EQ(TimeLine.FrameList()->Count(), 1);
    const QString broken = Files->Folder + QStringLiteral("/broken-layer.jpg");
    testsupport::WriteFileBytes(broken, QByteArray("no picture in here\n"));
    TLayerRowHost dropHost(TimeLine);
    TMainDropTarget target(Queue, dropHost);
    // Pairs each file with whether the project should count as changed. The broken one goes first,
    // while there is no layer yet.
    for (const auto &[file, added] : {std::pair{broken, false}, std::pair{Files->Jpeg, true}}) {
        SCOPED_TRACE(file.toStdString());
        // Clears the mark left by the clip added above or by the pass before, so that only this
        // drop can set it.
        Editor.SetModified(false);
        TFileData data({file});
        uint32_t effect = 0;
        // The broken photo is accepted as well; DragEnter does not find out that it cannot be
        // read.
        ASSERT_EQ(target.DragEnter(&data, 0, {}, effect), DRAGDROP_S_OK);
        EXPECT_EQ(target.Drop(&data, 0, {10, 20}, effect), DRAGDROP_S_OK);
        EXPECT_EQ(Editor.Modified(), added);
    }
    // Two drops but one layer, the one from the readable photo.
    EXPECT_EQ(TimeLine.LayersList()->Count(), 1);
}

// A file dragged from outside and dropped on a layer row of the window, as the window's own drag
// events bring it: a photo on the text and picture row, a video on the video row, each a layer there.
TEST_F(MainWindowTest, AFileDroppedOnALayerRowBecomesALayerThere)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    // Puts one clip on the main row. The count of 1 checked after each drop then shows that the
    // file did not land there as a second clip.
    ASSERT_TRUE(testsupport::AddFilesAndWait(f, {media->Clip}, 1));
    TTimeLineEx &line = *f.TimeLineControl();
    // The mode and the layout are settled before any row position is read below.
    line.SetMode(tlmTimeLine);
    line.Resize();
    TTimeLineBlock &b = *line.TimeLineBlock();
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "a video on the video row" : "a photo on the text and picture row");
        // Both sides are cast to the common base because the two arms of the conditional need one
        // type.
        const TTimeLineLayer &row = video ? static_cast<const TTimeLineLayer &>(*b.LayerVideoLayers)
                                          : static_cast<const TTimeLineLayer &>(*b.LayerLayers);
        // A row can begin higher than the bottom of the time row, and that part is no use as a
        // target. With the row's top at 20 and the time row ending at 30, top becomes 31 and the
        // drop goes to 35.
        const int32_t top = std::max(row.Top(), b.LayerTime->Bottom() + 1);
        // In that example a row 12 high ends at 32, so 35 would miss it and the test stops here
        // instead of dropping elsewhere.
        ASSERT_LT(top + 4, row.Top() + row.Height()) << "the row is not in sight";
        const QPoint inLine(TimeLineLeftPanel + 40, top + 4);
        // The events are sent to the window, not to the timeline, so the point goes through screen
        // coordinates into the window's own.
        const QPoint at = f.Widget()->mapFromGlobal(line.Widget()->mapToGlobal(inLine));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(video ? media->Clip : media->Jpeg)});
        // Enter, move and drop follow each other as in a real drag. All three share the same data
        // object, which must live until the last is handled.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.Widget(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.Widget(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.Widget(), &drop);
        const auto *timer = FindNamed<TTimer>(f, "TimerAddNewFiles");
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(WaitFor([&] { return f.AddFilesQueue()->NewFiles.empty() && !timer->Enabled(); }));
        EXPECT_EQ(Model(f).FrameList()->Count(), 1) << "the file went into the main row";
        // Each pass looks only at the list of its own row, so a layer made on the wrong row leaves
        // the count at 0.
        EXPECT_EQ(video ? Model(f).VideoLayersList()->Count() : Model(f).LayersList()->Count(), 1)
            << "no layer came";
    }
}

} // namespace
