// Sound effects and footages dropped from the media pages on the real timeline: three sounds on
// the voice row make three voice tracks in one undo step, a drop outside adds nothing, and a
// dropped footage becomes a clip.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Timer.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/MediaPanelAdapter.h"
#include "src/mediapanels/SoundCatalogue.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"
#include "src/timeline/control/TimeLineRows.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QElapsedTimer>
#include <QFile>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

template <class F> bool WaitUntil(F &&Done)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

} // namespace

TEST_F(MainWindowTest, SoundsAndFootagesFromTheMediaPagesLandOnTheTimeline)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    ASSERT_NE(media, nullptr);
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    TTimeLineModel &model = *f.TimeLineControl()->Model();
    f.AddFilesQueue()->AddFiles({media->Jpeg}, false);
    ASSERT_TRUE(WaitUntil([&] {
        return model.FrameList()->Count() == 1 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));

    f.TimeLineControl()->SetMode(tlmTimeLine);
    TTimeLineBlock &t = *f.TimeLineControl()->TimeLineBlock();
    if (TImageScrollBar *bar = f.TimeLineControl()->VertScrollBar();
        bar && t.LayerRecords->Top() + t.LayerRecords->Height() / 2 >= f.TimeLineControl()->Height())
        bar->SetPosition(bar->Max());
    QCoreApplication::processEvents();

    TSoundCatalogue catalogue;
    catalogue.LoadSoundCaptions(testsupport::BinDir(), "english");
    catalogue.LoadCategories(testsupport::BinDir(), "english");
    std::vector<TSoundThumb> three = catalogue.Listing(0, testsupport::BinDir());
    ASSERT_GE(three.size(), 3u);
    three.resize(3);

    mediapages::TMainFormAddMediaHost host(f);
    const int32_t records = f.History()->Count();
    const TPoint onVoice{TimeLineLeftPanel + t.TimeToPx(1000) - t.HPos(), t.LayerRecords->Top() + 2};
    ASSERT_LT(onVoice.Y, f.TimeLineControl()->Height());
    // Outside the timeline first: nothing, and no undo record.
    EXPECT_FALSE(DropSounds(host, three, catalogue, testsupport::BinDir(), {onVoice.X, -10}, 5, 5));
    EXPECT_EQ(model.RecordsTrackList()->Count(), 0);
    EXPECT_EQ(f.History()->Count(), records);

    EXPECT_TRUE(DropSounds(host, three, catalogue, testsupport::BinDir(), onVoice, 5, 5));
    EXPECT_EQ(model.RecordsTrackList()->Count(), 3);
    EXPECT_EQ(model.TrackList()->Count(), 0);
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_NEAR(double(model.RecordsTrackList()->GetTrack(0)->TimeStart()), 1000.0, double(t.PxToTime(2)));

    // A downloaded footage clip dropped on the storyboard becomes a clip.
    testsupport::TempDir dir;
    const QString clip = dir.file("sea.plvcvdt");
    ASSERT_TRUE(QFile::copy(media->Clip, clip));
    EXPECT_EQ(DropFootages(host, {clip}), 1);
    EXPECT_TRUE(WaitUntil([&] {
        return model.FrameList()->Count() == 2 && !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));
}
