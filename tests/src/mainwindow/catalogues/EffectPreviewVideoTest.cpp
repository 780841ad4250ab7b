// The effect preview video made from test-made clips: a photo's 450 painted frames without sound,
// a video's cut (not the file's start) at most 15 s long, the stack applied, and Cancel.
#include "src/mainwindow/catalogues/EffectPreviewVideo.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

using testsupport::RunFfmpeg;
using testsupport::TempDir;

namespace
{

// Runs the event loop in slices of up to 20 ms while waiting, because a plain sleep would hold
// back this thread's timers and queued signals. The wait gives up after two minutes. The state is
// asked once more at the end, so a video that ends during the last slice still counts.
bool WaitEnded(const TEffectPreviewVideo &Video)
{
    QElapsedTimer t;
    t.start();
    while (!Video.Ended() && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Video.Ended();
}

// Starts the video and waits for its end; a failure says the video's own error.
::testing::AssertionResult Made(TEffectPreviewVideo &Video)
{
    // The order matters: Failed is asked after the end, when the outcome is settled, and each way
    // of failing gets its own message.
    if (!Video.Start())
        return ::testing::AssertionFailure() << "not started: " << Video.LastError().toStdString();
    if (!WaitEnded(Video))
        return ::testing::AssertionFailure() << "not ended within 2 minutes";
    if (Video.Failed())
        return ::testing::AssertionFailure() << "failed: " << Video.LastError().toStdString();
    return ::testing::AssertionSuccess();
}

// The cut from BeginMs to EndMs of a clip file Width x Height large.
TEffectPreviewSource ClipCut(const QString &File, int32_t Width, int32_t Height, int64_t BeginMs,
                             int64_t EndMs)
{
    // Still is left at its default, since this is a video. The times are milliseconds from the
    // start of the file, so 4000 to 10000 is a cut of six seconds.
    TEffectPreviewSource source;
    source.File = File;
    source.Width = Width;
    source.Height = Height;
    source.CutBeginMs = BeginMs;
    source.CutEndMs = EndMs;
    return source;
}

// ffprobe's answer for one entry of the file's streams or format.
QString Probe(const QString &File, const QStringList &Args)
{
    QProcess p;
    // The csv=p=0 format drops the section names, so a lone value comes back bare and can be
    // compared with a text such as 450.
    p.start(QStringLiteral("ffprobe"),
            QStringList{QStringLiteral("-v"), QStringLiteral("error")} + Args +
                QStringList{QStringLiteral("-of"), QStringLiteral("csv=p=0"), File});
    // A program that cannot start or takes over a minute gives an empty text. A query that matches
    // no stream is empty too, so the tests look for ffprobe before they rely on an answer.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QImage FirstFrame(const TempDir &Dir, const QString &File)
{
    const QString png = Dir.file(QStringLiteral("first.png"));
    // A null image tells the caller that no frame could be read.
    if (!RunFfmpeg({QStringLiteral("-i"), File, QStringLiteral("-frames:v"), QStringLiteral("1")}, png))
        return QImage();
    return QImage(png);
}

// 4 s of red, then 26 s of green, with a sine track.
QString RedThenGreen(const TempDir &Dir)
{
    // The colour changes at 4 s, so the first frame of a cut tells whether it began there or at
    // the start of the file. Splitting at spaces works because no argument contains one. An empty
    // result makes the tests skip.
    const QString clip = Dir.file(QStringLiteral("clip.mp4"));
    const QStringList args =
        QStringLiteral("-f lavfi -i color=c=red:s=320x180:r=30:d=4 "
                       "-f lavfi -i color=c=green:s=320x180:r=30:d=26 -f lavfi -i sine=d=30 "
                       "-filter_complex [0:v][1:v]concat=n=2:v=1:a=0[v] -map [v] -map 2:a "
                       "-c:v mpeg4 -c:a aac")
            .split(u' ');
    return RunFfmpeg(args, clip) ? clip : QString();
}

} // namespace

TEST(EffectPreviewVideoRender, APhotoGives450FramesWithoutSoundAndTheStackApplied)
{
    TempDir dir;
    QImage photo(640, 360, QImage::Format_RGB32);
    photo.fill(QColor(200, 40, 40));
    const QString file = dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(file));
    TVideoEffectsManager stack;
    stack.AddImageEffect(new TGrayScaleEffect());
    // The effect is switched on explicitly, as the grey check below depends on its being painted.
    stack.GetImageEffect(0)->Enabled = true;
    TEffectPreviewSource source;
    source.Still = true;
    source.File = file;
    const QString out = dir.file(QStringLiteral("photo.mkv"));
    TEffectPreviewVideo video(source, stack, out);
    EXPECT_EQ(video.InputOptions(), "-f frameinput -input_type canvas -pix_fmt bgr24 -r 30 -s 640x360");
    EXPECT_EQ(video.OutputOptions(), " -c:v mpeg4 -q:v 7 -r 30");
    ASSERT_TRUE(Made(video));
    // 15 seconds at 30 frames a second make 450.
    EXPECT_EQ(video.Frames(), 450);
    // Placed after the checks that do not need ffprobe, so those run on every machine.
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        GTEST_SKIP() << "no ffprobe";
    EXPECT_EQ(
        Probe(out, {"-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames"}),
        "450");
    // The photo has no sound, so no audio stream is listed and the answer is empty.
    EXPECT_EQ(Probe(out, {"-select_streams", "a", "-show_entries", "stream=index"}), "");
    // Grey, not red: the stack was painted on every frame.
    const QImage first = FirstFrame(dir, out);
    ASSERT_FALSE(first.isNull());
    const QColor c = first.pixelColor(320, 180);
    // In the source red and green lie 160 apart (200 and 40). Grey makes them equal, and 12 leaves
    // room for the loss of the encoding.
    EXPECT_LE(std::abs(c.red() - c.green()), 12) << c.name().toStdString();
}

TEST(EffectPreviewVideoRender, AVideoShowsItsCutAtMost15Seconds)
{
    TempDir dir;
    const QString clip = RedThenGreen(dir);
    if (clip.isEmpty())
        GTEST_SKIP() << "ffmpeg could not make the clip";
    TVideoEffectsManager stack;
    const TEffectPreviewSource source = ClipCut(clip, 320, 180, 4000, 10000);
    const QString out = dir.file(QStringLiteral("cut.mkv"));
    TEffectPreviewVideo video(source, stack, out);
    // The start of 4000 ms becomes a seek in seconds, and the length is 10000 - 4000 = 6000 ms,
    // written as 00:00:06.000 below. The texts are compared exactly, double spaces included.
    EXPECT_EQ(video.InputOptions(), "-ss 4.000");
    EXPECT_EQ(video.OutputOptions(), " -c:v mpeg4 -q:v 7 -r 30 -c:a libmp3lame -b:a 256k -ar 44100"
                                     "  -t 00:00:06.000  -vf \" scale=320:180\"");
    ASSERT_TRUE(Made(video));
    // Six seconds from 4 s: green from the first frame.
    EXPECT_NEAR(video.Frames(), 180, 3);
    const QImage first = FirstFrame(dir, out);
    ASSERT_FALSE(first.isNull());
    const QColor c = first.pixelColor(160, 90);
    // The clip's green is about (0, 128, 0), so these bounds allow for coding loss but not for a
    // frame from the red part.
    EXPECT_GT(c.green(), 100) << c.name().toStdString();
    EXPECT_LT(c.red(), 60) << c.name().toStdString();

    // A long cut stops at 15 s.
    TEffectPreviewVideo longer(ClipCut(clip, 320, 180, 0, 30000), stack,
                               dir.file(QStringLiteral("long.mkv")));
    // The options can be read without starting the video. The cut of 30 s is held to 15, and a cut
    // that begins at 0 needs no seek, so the input options are empty.
    EXPECT_TRUE(longer.OutputOptions().contains(QStringLiteral("  -t 00:00:15.000 ")));
    EXPECT_TRUE(longer.InputOptions().isEmpty());
}

// An empty stack skips the encoder's hook; a hook that draws a clear layer changes nothing either, so
// both files must hold the same frames, size and sound.
TEST(EffectPreviewVideoRender, AnEmptyStackGivesTheFramesOfAHookThatChangesNothing)
{
    TempDir dir;
    const QString clip = dir.file(QStringLiteral("bars.mp4"));
    // The test pattern moves and has fine detail, so a shifted or rescaled picture would differ
    // visibly between the two files.
    if (!RunFfmpeg(QStringLiteral("-f lavfi -i testsrc2=s=640x360:r=30:d=5 -f lavfi -i sine=d=5 "
                                  "-c:v mpeg4 -q:v 2 -c:a aac -shortest")
                       .split(u' '),
                   clip))
        GTEST_SKIP() << "ffmpeg could not make the clip";
    if (QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
        GTEST_SKIP() << "no ffprobe";
    TVideoEffectsManager stack;
    const TEffectPreviewSource source = ClipCut(clip, 640, 360, 1000, 4000);
    TEffectPreviewSource hooked = source;
    // The clear layer is what brings the hook into play for the second source; the rest of it
    // equals the first.
    hooked.Layers = QImage(64, 36, QImage::Format_ARGB32);
    hooked.Layers.fill(Qt::transparent);
    QStringList outs;
    std::vector<int32_t> counts;
    for (const TEffectPreviewSource &s : {source, hooked}) {
        // The list's size is read before the name is added, so the files are out0.mkv and
        // out1.mkv.
        outs << dir.file(QStringLiteral("out%1.mkv").arg(outs.size()));
        TEffectPreviewVideo video(s, stack, outs.back());
        ASSERT_TRUE(Made(video));
        counts.push_back(video.Frames());
    }
    // 3 s at 30 frames a second make 90. The total may be off by two, but the two runs have to
    // agree exactly.
    EXPECT_NEAR(counts[0], 90, 2);
    EXPECT_EQ(counts[0], counts[1]);
    for (const QStringList &entries :
         {QStringList{"-count_frames", "-select_streams", "v:0", "-show_entries",
                      "stream=codec_name,width,height,nb_read_frames"},
          QStringList{"-count_packets", "-select_streams", "a:0", "-show_entries",
                      "stream=codec_name,sample_rate,channels,nb_read_packets"}}) {
        const QString plain = Probe(outs[0], entries);
        // Two failed queries would be equal as well, so an empty answer has to count as a failure
        // first.
        EXPECT_FALSE(plain.isEmpty());
        EXPECT_EQ(plain, Probe(outs[1], entries)) << entries.last().toStdString();
    }
    const QImage a = FirstFrame(dir, outs[0]);
    const QImage b = FirstFrame(dir, outs[1]);
    ASSERT_FALSE(a.isNull());
    // The loop reads b at the coordinates of a, so the sizes have to match before it starts.
    ASSERT_EQ(a.size(), b.size());
    double diff = 0;
    for (int32_t y = 0; y < a.height(); ++y)
        for (int32_t x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            diff +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Turns the sum into the mean difference per colour channel on the scale of 0 to 255. Both
    // files are coded with loss, so a small difference is allowed instead of none.
    diff /= 3.0 * a.width() * a.height();
    EXPECT_LT(diff, 3.0);
}

TEST(EffectPreviewVideoRender, CancelLeavesNoFile)
{
    TempDir dir;
    const QString clip = RedThenGreen(dir);
    if (clip.isEmpty())
        GTEST_SKIP() << "ffmpeg could not make the clip";
    TVideoEffectsManager stack;
    const TEffectPreviewSource source = ClipCut(clip, 320, 180, 0, 30000);
    const QString out = dir.file(QStringLiteral("cancel.mkv"));
    TEffectPreviewVideo video(source, stack, out);
    ASSERT_TRUE(video.Start());
    // Called straight after the start, with no turn of the event loop between them, while a long
    // cut is being made. The file has to be gone when Cancel returns.
    video.Cancel();
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(EffectPreviewVideoRender, AnUnreadableClipEndsWithoutAFile)
{
    TempDir dir;
    TVideoEffectsManager stack;
    const TEffectPreviewSource source = ClipCut(dir.file(QStringLiteral("missing.mp4")), 320, 180, 0, 3000);
    const QString out = dir.file(QStringLiteral("none.mkv"));
    TEffectPreviewVideo video(source, stack, out);
    // Both outcomes are accepted: the start may succeed and the video fail later, or the start may
    // be refused with an error text. In either case no output file may remain.
    if (video.Start()) {
        ASSERT_TRUE(WaitEnded(video));
        EXPECT_TRUE(video.Failed());
        video.Cancel();
    } else {
        EXPECT_FALSE(video.LastError().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}
