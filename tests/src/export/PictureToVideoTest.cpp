// The picture-to-video converter: its rate, size and name rules, parts of five slides, the clips'
// pictures and lengths, and the failure path.
#include "src/export/PictureToVideo.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/PictureFiles.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

using testsupport::TempDir;

namespace
{

using testsupport::WaitFor;

// Seconds of a file's video stream, by ffprobe; -1 when it cannot be read.
double ClipSeconds(const QString &File)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), File});
    // The exit code is looked at only when the process has ended within 20 seconds. A timeout, a
    // program that does not start and a non-zero exit all give -1.
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double s = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? s : -1;
}

using testsupport::FirstFrame;

// A converter run to its end the way the dialog drives it.
struct TRun {
    TPictureToVideo Conv;
    int32_t Parts = 0;
    int32_t Progress = 0;
    bool Ended = false;
    QString Failure;
    bool Failed = false;

    // Every callback captures this, so a TRun must stay where it was built while its converter can
    // call back.
    explicit TRun(const QString &Folder)
    {
        Conv.TempFolder = Folder;
        Conv.FrameRate = QStringLiteral("25");
        Conv.FrameSize = QStringLiteral("160x120");
        Conv.VideoOO.VideoCodec = QStringLiteral("libx264");
        Conv.VideoOO.VideoBitrate = 400000;
        // The converter does not go on by itself: each part's end has to be answered with
        // ConvertNextPart, or the run stands still.
        Conv.OnPartEnded = [this]() {
            ++Parts;
            Conv.ConvertNextPart();
        };
        // Ended is not set here. FinishConversion leads on to OnNextStep, and that callback marks
        // the run as complete.
        Conv.OnAllEnded = [this]() { Conv.FinishConversion(); };
        Conv.OnProgress = [this](int32_t Percent) {
            // Progress has to rise strictly. A repeated or falling value fails the test, and as
            // the count starts at 0 the first report must be at least 1.
            EXPECT_GT(Percent, Progress);
            Progress = Percent;
        };
        Conv.OnFailed = [this](const QString &Message) {
            Failed = true;
            Failure = Message;
        };
        Conv.OnNextStep = [this](TPictureToVideo *) { Ended = true; };
    }

    // Takes microseconds, unlike the timeline items with their milliseconds: 200000 is a clip of
    // 0.2 s. The slide's size equals the converter's frame size.
    void Add(const QString &Picture, int64_t Microseconds)
    {
        TPictureSlide slide;
        slide.PictureFile = Picture;
        slide.PicDurration = Microseconds;
        slide.PicPosInfo.Size = TPoint{160, 120};
        Conv.Slides.push_back(slide);
    }
};

using testsupport::SolidPng;

} // namespace

TEST(PictureToVideoRules, RatesSizesAndNames)
{
    // 29.97 becomes its exact fraction, while 23.976 is rounded to 24:1. Text that is no number
    // falls back to 25:1.
    const struct {
        const char *Rate;
        const char *Text;
    } rates[] = {{"29.97", "30000:1001"}, {"23.976", "24:1"}, {"25", "25:1"}, {"film", "25:1"}};
    for (const auto &c : rates)
        EXPECT_EQ(PictureRateText(QLatin1String(c.Rate)), QLatin1String(c.Text)) << c.Rate;

    // 1366x768 grows by two in both directions although 768 is already even; 1920x1080 stays as it
    // is. A size lacking its height, or made of letters, gives 640x480 as a whole, so no half of
    // it is kept.
    const struct {
        const char *Size;
        TPoint Clip;
    } sizes[] = {
        {"1366x768", {1368, 770}}, {"1920x1080", {1920, 1080}}, {"640", {640, 480}}, {"axb", {640, 480}}};
    for (const auto &c : sizes) {
        const TPoint p = PictureClipSize(QLatin1String(c.Size));
        EXPECT_EQ(p.X, c.Clip.X) << c.Size;
        EXPECT_EQ(p.Y, c.Clip.Y) << c.Size;
    }

    TempDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString first = PictureClipName(folder, QStringLiteral("/elsewhere/ClearTemplate.png"));
    EXPECT_EQ(first, folder + QStringLiteral("ClearTemplate.png.mkv"));
    // Creates an empty file, because a name counts as taken only when it exists on disk. The next
    // picture of the same name, from another folder, then gets a 1 before the .mkv.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(PictureClipName(folder, QStringLiteral("/other/ClearTemplate.png")),
              folder + QStringLiteral("ClearTemplate.png1.mkv"));
    // The 260 letters alone exceed the limit of 250 characters, which covers the whole path. The
    // folder must survive intact, so the shortening falls on the file name.
    const QString longName = PictureClipName(folder, QStringLiteral("/x/") + QString(260, QLatin1Char('a')));
    EXPECT_TRUE(longName.startsWith(folder));
    EXPECT_LE(longName.size(), 250);
    EXPECT_TRUE(PictureClipName(folder, QString()).endsWith(QLatin1String(".mkv")));
}

TEST(PictureToVideoRun, SevenSlidesRunAsTwoPartsOfShortClips)
{
    TempDir dir;
    const QString red = SolidPng(dir.file(QStringLiteral("red.png")), qRgb(255, 0, 0));
    TRun run(dir.path());
    // The first slide is shorter than the smallest clip length and the last has no picture on
    // disk; the five between are ordinary, so both edge cases run in one conversion.
    for (int i = 0; i < 7; ++i)
        run.Add(i == 6 ? dir.file(QStringLiteral("missing.png")) : red, i == 0 ? 40000 : 200000);
    ASSERT_TRUE(run.Conv.Convert());
    ASSERT_TRUE(WaitFor([&] { return run.Ended || run.Failed; }, 60000));
    ASSERT_FALSE(run.Failed) << run.Failure.toStdString();
    // OnPartEnded is told only for a part that has another after it. The last part ends in
    // OnAllEnded, so two parts count as one here.
    EXPECT_EQ(run.Parts, 1); // 5 + 2 tasks
    EXPECT_EQ(run.Progress, 100);
    ASSERT_EQ(run.Conv.ListPicVideo().size(), 7);
    // One picture for six slides still gives seven clips of their own.
    EXPECT_EQ(QSet<QString>(run.Conv.ListPicVideo().begin(), run.Conv.ListPicVideo().end()).size(), 7);
    for (const QString &clip : run.Conv.ListPicVideo()) {
        EXPECT_TRUE(clip.startsWith(dir.path())) << clip.toStdString();
        EXPECT_TRUE(clip.endsWith(QLatin1String(".mkv")));
        EXPECT_TRUE(QFileInfo(clip).size() > 0) << clip.toStdString();
    }
    // 40 ms gives 0.1 s; the others their own length, within a frame.
    EXPECT_NEAR(ClipSeconds(run.Conv.ListPicVideo()[0]), 0.1, 0.041);
    EXPECT_NEAR(ClipSeconds(run.Conv.ListPicVideo()[1]), 0.2, 0.041);

    // The slide's picture fills the frame's height; a missing picture gives a black clip.
    const QImage shown = FirstFrame(run.Conv.ListPicVideo()[1], dir.file(QStringLiteral("f1.png")));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(160, 120));
    EXPECT_GT(qRed(shown.pixel(80, 60)), 200);
    EXPECT_LT(qGreen(shown.pixel(80, 60)), 60);
    const QImage black = FirstFrame(run.Conv.ListPicVideo()[6], dir.file(QStringLiteral("f6.png")));
    ASSERT_FALSE(black.isNull());
    EXPECT_LT(qGray(black.pixel(80, 60)), 20);
}

// An unknown encoder makes Convert itself return false. The failure must also reach OnFailed with
// the encoder's name in it, and the folder must hold no leftover clip.
TEST(PictureToVideoRun, TaskThatCannotBeSetUpReportsAndCloses)
{
    TempDir dir;
    TRun run(dir.path());
    run.Conv.VideoOO.VideoCodec = QStringLiteral("no_such_encoder");
    run.Add(QString(), 200000);
    EXPECT_FALSE(run.Conv.Convert());
    EXPECT_TRUE(run.Conv.PictureConvertError);
    ASSERT_TRUE(WaitFor([&] { return run.Failed; }, 5000));
    EXPECT_TRUE(run.Failure.contains(QLatin1String("no_such_encoder"))) << run.Failure.toStdString();
    EXPECT_FALSE(run.Conv.Working());
    // Stopping after a failure must be possible, since nothing is running any more at this point.
    run.Conv.StopAll();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(PictureToVideoRun, UnwritableFolderFailsThroughTheSamePath)
{
    TempDir dir;
    // Below a plain file no clip can be written, whoever runs the test.
    const QString locked = dir.file(QStringLiteral("file"));
    testsupport::WriteFileBytes(locked, "x");
    TRun run(locked);
    run.Add(QString(), 200000);
    // The result is not checked, so the test holds whether the failure appears during set-up or
    // later in the run. What counts is the callback and the error flag.
    run.Conv.Convert();
    ASSERT_TRUE(WaitFor([&] { return run.Failed || run.Ended; }, 20000));
    EXPECT_TRUE(run.Failed);
    EXPECT_FALSE(run.Ended);
    EXPECT_TRUE(run.Conv.PictureConvertError);
}

TEST(PictureToVideoRun, ClosingMidwayStopsWithoutLaterEvents)
{
    TempDir dir;
    TRun run(dir.path());
    for (int i = 0; i < 7; ++i)
        run.Add(QString(), 4000000);
    // Closed as the first progress is told: the first part may end as fast as it likes, its end
    // is told after that.
    bool stopped = false;
    // A copy of the handler from TRun, taken before it is replaced, so that the check for rising
    // progress and the stored value stay in use.
    const auto told = run.Conv.OnProgress;
    run.Conv.OnProgress = [&](int32_t Percent) {
        told(Percent);
        // exchange sets the flag before StopAll is entered and returns the old value. Only the
        // first report stops the run, even if another arrives while StopAll is still working.
        if (!std::exchange(stopped, true))
            run.Conv.StopAll();
    };
    ASSERT_TRUE(run.Conv.Convert());
    ASSERT_TRUE(WaitFor([&] { return stopped; }, 30000));
    EXPECT_GT(run.Progress, 0);
    EXPECT_FALSE(run.Conv.Working());
    WaitFor([] { return false; }, 300);
    EXPECT_FALSE(run.Ended);
    EXPECT_FALSE(run.Failed);
    // The stop came before the end of the first part was told, so that end must be swallowed and
    // no next part asked for.
    EXPECT_EQ(run.Parts, 0);
}
