// The picture-to-video converter behind the create-video dialog's seam: which items it renders and
// from which picture, a missing picture, pause and resume across its parts, and stopping midway.
#include "src/export/PictureSlideClips.h"
#include "src/foundation/TempManager.h"
#include "src/media/FFmpegOptions.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/PictureFiles.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

using testsupport::FirstFrame;
using testsupport::SolidPng;
using testsupport::WaitFor;

// What the maker told, counted.
struct THeard {
    int32_t Progress = 0;
    int32_t Events = 0;
    bool Done = false;
    QStringList Clips;
    QString Failure;

    // The callbacks hold this object's address, so it must stay in place for as long as a maker
    // can still call them. Events counts every callback of whatever kind, which lets a test prove
    // silence by comparing a single number before and after a wait.
    TSlideClipMaker::TEvents Events_()
    {
        TSlideClipMaker::TEvents e;
        e.Progress = [this](int32_t Percent) {
            ++Events;
            Progress = Percent;
        };
        e.Done = [this](const QStringList &List) {
            ++Events;
            Done = true;
            Clips = List;
        };
        e.Failed = [this](const QString &Why) {
            ++Events;
            Failure = Why;
        };
        return e;
    }
};

class PictureSlideClipsTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The ratio handed to the item services is that
    // of the 160x120 frame the fixture renders.
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 4.0 / 3.0; });
    }

    PictureSlideClipsTest()
    {
        // Items go in through Doc but are read back from TimeLine, so this link has to exist
        // before the first Add.
        Doc.StoryBoard = &TimeLine;
        InitOldOutputOptions(Options);
        Options.VideoCodec = QStringLiteral("libx264");
        Options.VideoBitrate = 400000;
        Options.FrameRate = QStringLiteral("25");
        Options.FrameSize = QStringLiteral("160x120");
    }

    // Sets the length, in milliseconds, before the item joins the timeline. The item is not freed
    // here, and the returned pointer lets a test go on changing it afterwards.
    template <class T> T *Add(int64_t Ms)
    {
        auto *item = new T;
        item->Duration = Ms;
        Doc.AddItem(item, true);
        return item;
    }

    // Appends one picture per slide, counting from zero. Pictures are matched to items by timeline
    // position, so this only works on a timeline that is still empty.
    std::unique_ptr<TSlideClipMaker> Slides(int Count, int64_t Ms, const QString &Picture)
    {
        QStringList images;
        for (int i = 0; i < Count; ++i) {
            Add<TVideoItemSlide>(Ms);
            images.append(Picture);
        }
        return MakePictureSlideClips(TimeLine, images, Options, Dir.path());
    }

    // Members are destroyed in reverse order: Doc goes before the TimeLine it points to, and the
    // folder goes last.
    TempDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    TOldOutputOptions Options;
};

} // namespace

TEST_F(PictureSlideClipsTest, SlideItemsBecomeClipsOfTheirOwnPictureAndAMissingOneIsBlack)
{
    // Videos, photos and title cards are read as they are: nothing to render.
    Add<TVideoItemFile>(1000);
    Add<TVideoItemPhoto>(1000);
    Add<TVideoItemTitles>(1000);
    // With nothing to render the factory gives a null pointer instead of an idle maker, so a
    // caller has to test the result before Start.
    EXPECT_EQ(MakePictureSlideClips(TimeLine, {}, Options, Dir.path()), nullptr);

    auto *slide = Add<TVideoItemSlide>(400);
    // Changed after the item was added, yet still expected in the row below, because
    // PictureSlidesOf reads the items when it is called.
    slide->UpdateVideo.Brightness = 7;
    Add<TVideoItemSlide>(200);
    // The list runs parallel to the whole timeline, so the three items that need no rendering
    // still take a place in it. The green picture stands at index 3, the position of the first
    // slide; the three names before it are never created on disk.
    const QString green = SolidPng(Dir.file(QStringLiteral("green.png")), qRgb(0, 255, 0));
    const QStringList images{QStringLiteral("v.png"), QStringLiteral("p.png"), QStringLiteral("t.png"), green,
                             Dir.file(QStringLiteral("gone.png"))};
    const std::vector<TPictureSlide> rows = PictureSlidesOf(TimeLine, images);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].PictureFile, green);
    // Items count in milliseconds and rows in microseconds: 400 ms becomes 400000.
    EXPECT_EQ(rows[0].PicDurration, 400000);
    // FrameIndex is the position on the timeline, not in the result: three items precede this
    // slide, so row 0 carries 3 and row 1 carries 4.
    EXPECT_EQ(rows[0].PicPosInfo.FrameIndex, 3);
    EXPECT_EQ(rows[0].PicUpdates.Brightness, 7);
    EXPECT_EQ(rows[1].PicPosInfo.FrameIndex, 4);

    auto maker = MakePictureSlideClips(TimeLine, images, Options, Dir.path());
    ASSERT_NE(maker, nullptr);
    THeard heard;
    maker->Start(heard.Events_());
    EXPECT_TRUE(maker->Working());
    // Waiting for either outcome makes a failure show its message at once instead of after the
    // full minute.
    ASSERT_TRUE(WaitFor([&] { return heard.Done || !heard.Failure.isEmpty(); }, 60000));
    ASSERT_TRUE(heard.Failure.isEmpty()) << heard.Failure.toStdString();
    EXPECT_FALSE(maker->Working());
    EXPECT_EQ(heard.Progress, 100);
    ASSERT_EQ(heard.Clips.size(), 2);
    const QImage shown = FirstFrame(heard.Clips[0], Dir.file(QStringLiteral("f0.png")));
    ASSERT_FALSE(shown.isNull());
    // The pixel is the centre of the 160x120 frame. The limits are loose because lossy coding
    // shifts the colour a little.
    EXPECT_GT(qGreen(shown.pixel(80, 60)), 200);
    EXPECT_LT(qRed(shown.pixel(80, 60)), 60);
    const QImage black = FirstFrame(heard.Clips[1], Dir.file(QStringLiteral("f1.png")));
    ASSERT_FALSE(black.isNull());
    EXPECT_LT(qGray(black.pixel(80, 60)), 20);
}

TEST_F(PictureSlideClipsTest, PauseHoldsEveryPartUntilResumed)
{
    // Seven slides: two parts, with a step between them that a pause must hold too.
    auto maker = Slides(7, 600, QString());
    ASSERT_NE(maker, nullptr);
    THeard heard;
    maker->Start(heard.Events_());
    // Pausing before any progress could hit a run that has not rendered anything yet.
    ASSERT_TRUE(WaitFor([&] { return heard.Progress > 0; }, 30000));
    maker->Pause();
    EXPECT_TRUE(maker->Paused());
    EXPECT_TRUE(maker->Working());
    const int32_t held = heard.Progress;
    // The condition never comes true, so this just lets 1.5 seconds pass, and its result is
    // ignored. Work that slipped past the pause would show up in that time.
    WaitFor([] { return false; }, 1500);
    EXPECT_FALSE(heard.Done);
    // A frame already on its way may still be counted; the run does not go on.
    EXPECT_LE(heard.Progress, held + 15);
    maker->Resume();
    EXPECT_FALSE(maker->Paused());
    ASSERT_TRUE(WaitFor([&] { return heard.Done || !heard.Failure.isEmpty(); }, 60000));
    EXPECT_TRUE(heard.Failure.isEmpty()) << heard.Failure.toStdString();
    EXPECT_EQ(heard.Clips.size(), 7);

    // Paused as the first part ends: the next part waits for the resume.
    TTimeLineModel other;
    // A timeline of its own is needed, since the fixture's already holds the seven slides added
    // above.
    TProjectVideoEditor doc;
    doc.StoryBoard = &other;
    QStringList none;
    for (int i = 0; i < 6; ++i) {
        auto *item = new TVideoItemSlide;
        item->Duration = 100;
        doc.AddItem(item, true);
        none.append(QString());
    }
    auto between = MakePictureSlideClips(other, none, Options, Dir.path());
    ASSERT_NE(between, nullptr);
    THeard gap;
    TSlideClipMaker::TEvents events = gap.Events_();
    // The first part is five sixths of the gauge.
    bool once = false;
    // Replaces only the progress callback; Done and Failed still write to gap. With five of six
    // slides ready the gauge stands at 5 / 6 = 83.3 percent, hence the limit of 83. Without the
    // flag, each later report would pause the run again after the resume and it would never end.
    events.Progress = [&](int32_t Percent) {
        gap.Progress = Percent;
        if (Percent >= 83 && !once) {
            once = true;
            between->Pause();
        }
    };
    between->Start(std::move(events));
    ASSERT_TRUE(WaitFor([&] { return between->Paused(); }, 30000));
    WaitFor([] { return false; }, 1500);
    EXPECT_FALSE(gap.Done);
    between->Resume();
    ASSERT_TRUE(WaitFor([&] { return gap.Done || !gap.Failure.isEmpty(); }, 60000));
    EXPECT_EQ(gap.Clips.size(), 6);
}

TEST_F(PictureSlideClipsTest, StoppingMidwayJoinsAndTellsNothingMore)
{
    // Seven slides of four seconds make 28 seconds of video, which leaves work to interrupt when
    // the first progress arrives.
    auto maker = Slides(7, 4000, QString());
    ASSERT_NE(maker, nullptr);
    THeard heard;
    maker->Start(heard.Events_());
    ASSERT_TRUE(WaitFor([&] { return heard.Progress > 0; }, 30000));
    maker->Stop();
    // Checked with no wait in between: Stop must have ended the work by the time it returns.
    EXPECT_FALSE(maker->Working());
    // Taken after Stop, so whatever was told up to its return is accepted and only later events
    // fail the test.
    const int32_t told = heard.Events;
    WaitFor([] { return false; }, 1500);
    EXPECT_EQ(heard.Events, told);
    EXPECT_FALSE(heard.Done);
    EXPECT_TRUE(heard.Failure.isEmpty());
    // Freeing it after a stop is quiet too.
    maker.reset();
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(heard.Events, told);
}
