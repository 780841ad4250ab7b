// Files dragged from the file manager and dropped on the real window's timeline, as Qt delivers
// them: the file list as URLs, the point in the widget under the pointer.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Timer.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/StoryBoardView.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QUrl>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

using testsupport::WaitFor;

QString Picture(testsupport::TempDir &Dir, const QString &Name, QColor Colour)
{
    QImage img(160, 90, QImage::Format_RGB32);
    img.fill(Colour);
    const QString path = Dir.file(Name);
    EXPECT_TRUE(img.save(path));
    return path;
}

// Enter, move and drop at Pt (client point of the timeline), delivered to the widget that takes
// the window's drops.
void DropOnTimeline(TMainForm &F, const QStringList &Files, TPoint Pt)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &f : Files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    const QPoint global = F.TimeLineControl()->Widget()->mapToGlobal(QPoint(Pt.X, Pt.Y));
    QWidget *target = F.Widget();
    const QPointF at = target->mapFromGlobal(global);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

QString PhotoAt(TMainForm &F, int32_t I)
{
    auto *p = dynamic_cast<TVideoItemPhoto *>(
        F.TimeLineControl()->Model()->FrameList()->GetFrame(I)->DataPointer());
    return p ? p->PhotoFile : QString();
}

} // namespace

TEST_F(MainWindowTest, FilesDroppedOnTheTimelineLandWhereTheyFall)
{
    testsupport::TempDir dir;
    const QString a = Picture(dir, QStringLiteral("a.jpg"), Qt::red);
    const QString b = Picture(dir, QStringLiteral("b.jpg"), Qt::green);
    const QString c = Picture(dir, QStringLiteral("c.jpg"), Qt::blue);
    const QString d = Picture(dir, QStringLiteral("d.jpg"), Qt::yellow);
    const QString song = dir.file(QStringLiteral("song.wav"));
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=2")},
        song));

    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    TFrameList *frames = f.TimeLineControl()->Model()->FrameList();
    f.AddFilesQueue()->AddFiles({a, b}, false);
    ASSERT_TRUE(WaitFor(
        [&] { return frames->Count() == 2 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled(); }));

    // On the storyboard, over the left half of the second clip: the two files come in before it.
    f.TimeLineControl()->SetMode(tlmStoryBoard);
    TStoryBoardBlock &s = *f.TimeLineControl()->StoryBoardBlock();
    DropOnTimeline(f, {c, d},
                   TPoint{s.CellLeft(1, 0) + s.GetFrameWidth() / 4, f.TimeLineControl()->Height() / 3});
    ASSERT_TRUE(WaitFor(
        [&] { return frames->Count() == 4 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled(); }));
    EXPECT_EQ(PhotoAt(f, 0), a);
    EXPECT_EQ(PhotoAt(f, 1), c);
    EXPECT_EQ(PhotoAt(f, 2), d);
    EXPECT_EQ(PhotoAt(f, 3), b);

    // On the music row of the time scale, 2 s in: the song starts there.
    f.TimeLineControl()->SetMode(tlmTimeLine);
    TTimeLineBlock &t = *f.TimeLineControl()->TimeLineBlock();
    // At the first-start size the music row lies below the timeline's height: scrolled into view
    // as a user would.
    if (TImageScrollBar *bar = f.TimeLineControl()->VertScrollBar();
        bar && t.LayerMusic->Top() + t.LayerMusic->Height() / 2 >= f.TimeLineControl()->Height())
        bar->SetPosition(bar->Max());
    QCoreApplication::processEvents();
    const int32_t x = TimeLineLeftPanel + t.TimeToPx(2000) - t.HPos();
    const int32_t y = t.LayerMusic->Top() + t.LayerMusic->Height() / 2;
    ASSERT_LT(y, f.TimeLineControl()->Height());
    DropOnTimeline(f, {song}, TPoint{x, y});
    TTrackList *music = f.TimeLineControl()->Model()->TrackList();
    ASSERT_TRUE(WaitFor([&] { return music->Count() == 1; }));
    EXPECT_EQ(music->GetTrack(0)->FileName, song);
    EXPECT_NEAR(double(music->GetTrack(0)->TimeStart()), 2000.0, double(t.PxToTime(2)));
    EXPECT_EQ(frames->Count(), 4);
    EXPECT_EQ(f.TimeLineControl()->Model()->RecordsTrackList()->Count(), 0);
}

// Pictures dropped on the layer row and a video on the video-layer row become layers that start at
// the time under the pointer.
TEST_F(MainWindowTest, FilesDroppedOnTheLayerRowsBecomeLayersAtThePointer)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    testsupport::TempDir dir;
    const QString a = Picture(dir, QStringLiteral("a.jpg"), Qt::red);
    const QString b = Picture(dir, QStringLiteral("b.png"), Qt::green);
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    TFrameList *frames = f.TimeLineControl()->Model()->FrameList();
    f.AddFilesQueue()->AddFiles({a}, false);
    ASSERT_TRUE(WaitFor(
        [&] { return frames->Count() == 1 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled(); }));
    f.TimeLineControl()->SetMode(tlmTimeLine);
    QCoreApplication::processEvents();
    TTimeLineBlock &t = *f.TimeLineControl()->TimeLineBlock();
    const int32_t x = TimeLineLeftPanel + t.TimeToPx(1500) - t.HPos();
    TTimeLineModel &model = *f.TimeLineControl()->Model();

    DropOnTimeline(f, {a, b}, TPoint{x, t.LayerLayers->Top() + t.LayerLayers->Height() / 2});
    ASSERT_EQ(model.LayersList()->Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_NEAR(double(model.LayersList()->GetLayer(i)->CutBegin), 1500.0, double(t.PxToTime(2)));
    EXPECT_NEAR(double(t.TimePosition()), 1500.0, double(t.PxToTime(2)));

    DropOnTimeline(f, {media->Clip}, TPoint{x, t.LayerVideoLayers->Top() + t.LayerVideoLayers->Height() / 2});
    ASSERT_EQ(model.VideoLayersList()->Count(), 1);
    EXPECT_NEAR(double(model.VideoLayersList()->GetLayer(0)->CutBegin), 1500.0, double(t.PxToTime(2)));
    EXPECT_EQ(frames->Count(), 1);
}
