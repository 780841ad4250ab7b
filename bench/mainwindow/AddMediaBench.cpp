// Adding 100 photos of 4000 x 3000 and 20 clips through the pending-files queue, against what the
// ffmpeg programs need to read the same files: ffprobe plus a thumbnail of each. Goal: the queue
// takes at most 1.5 times as long.
#include "src/foundation/TempManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Times the pending-files queue on a set of photos and clips, then ffprobe and ffmpeg on the same
// set as the yardstick. Files makes the media once for both benchmarks, and each skips itself if
// that failed. TQuietHost takes the place of the window, so the queue's timer becomes a flag that
// the benchmark loop polls. The limit of 1.5 is not checked in code: it is read off the two
// reported times.
constexpr int Photos = 100;
constexpr int Clips = 20;

// Blocks until the program ends, so its start-up counts in the caller's time. False covers a
// program that did not start, ran past 120 seconds, crashed or returned a non-zero code. The exit
// status is tested before the code because the code means nothing after a crash.
bool Run(const QString &Program, const QStringList &Args)
{
    QProcess P;
    P.start(Program, Args);
    return P.waitForFinished(120000) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
}

// Owns the directory, so the files exist as long as this object does. Names lists the numbered
// copies, photos first, and not the two files they are copied from. Made stays false when the
// photo or the clip could not be produced.
struct TFiles {
    QTemporaryDir Dir;
    QStringList Names;
    bool Made = false;
};

// One photo and one clip, copied under their own names.
const TFiles &Files()
{
    // The lambda runs on the first call only. Both benchmarks call Files before their timed loops,
    // so this work stays out of the figures.
    static TFiles F = [] {
        TFiles R;
        QImage Photo(4000, 3000, QImage::Format_RGB32);
        QPainter Paint(&Photo);
        QLinearGradient Fill(0, 0, 4000, 3000);
        Fill.setColorAt(0, Qt::darkBlue);
        Fill.setColorAt(1, Qt::yellow);
        Paint.fillRect(Photo.rect(), Fill);
        // The remainders keep each 200-pixel square inside the picture, as 3799 + 200 is below
        // 4000. Square 10 lands at (170, 2110) with hue 10.
        for (int i = 0; i < 200; ++i)
            Paint.fillRect((i * 397) % 3800, (i * 211) % 2800, 200, 200,
                           QColor::fromHsv((i * 37) % 360, 200, 220));
        Paint.end();
        const QString Jpeg = R.Dir.filePath(QStringLiteral("photo.jpg"));
        const QString Clip = R.Dir.filePath(QStringLiteral("clip.mp4"));
        // ffmpeg is not started if the photo cannot be saved. The clip is 10 seconds of 1280 x 720
        // at 25 frames a second, so 250 frames, with a tone as its sound.
        if (!Photo.save(Jpeg, "JPEG", 90) ||
            !Run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"),
                                            QStringLiteral("error"),
                                            QStringLiteral("-y"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("testsrc=s=1280x720:r=25:d=10"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("sine=f=440:d=10"),
                                            QStringLiteral("-c:v"),
                                            QStringLiteral("libx264"),
                                            QStringLiteral("-preset"),
                                            QStringLiteral("veryfast"),
                                            QStringLiteral("-pix_fmt"),
                                            QStringLiteral("yuv420p"),
                                            QStringLiteral("-c:a"),
                                            QStringLiteral("aac"),
                                            QStringLiteral("-shortest"),
                                            Clip}))
            return R;
        for (int i = 0; i < Photos; ++i) {
            const QString Name = R.Dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            QFile::copy(Jpeg, Name);
            R.Names << Name;
        }
        for (int i = 0; i < Clips; ++i) {
            const QString Name = R.Dir.filePath(QStringLiteral("clip%1.mp4").arg(i));
            QFile::copy(Clip, Name);
            R.Names << Name;
        }
        R.Made = true;
        return R;
    }();
    return F;
}

// Messages and events go nowhere; the timer is ticked by the loop.
class TQuietHost : public TAddMediaHost
{
public:
    // Only records the request. The benchmark's inner loop runs while this flag is set.
    void SetAddTimerEnabled(bool Value) override { TimerEnabled = Value; }
    // Counted because a single message makes the benchmark report an error.
    void ShowMessage(const QString &, uint32_t) override { ++Messages; }
    void SendEvent(const QString &, const QStringList &) override {}
    bool TimerEnabled = false;
    int Messages = 0;
};

void BM_AddPhotosAndClipsThroughTheQueue(benchmark::State &State)
{
    const TFiles &F = Files();
    if (!F.Made) {
        State.SkipWithError("the media files could not be made");
        return;
    }
    TempManagerInitialization();
    InstallVideoItemServices();
    for (auto _ : State) {
        // Everything is built anew in each round, so no round starts with files from the last, and
        // building and destroying it is part of the time. The queue refers to the editor and the
        // host, and the editor points at the timeline, so the queue is declared last and destroyed
        // first.
        TTimeLineModel TimeLine;
        TProjectVideoEditor Editor;
        Editor.StoryBoard = &TimeLine;
        TQuietHost Host;
        TAddFilesQueue Queue(Editor, Host);
        Queue.AddFiles(F.Names, false);
        // Ticks follow one another without the waits a real timer would add, until the queue
        // switches its timer off. If AddFiles never switched it on, the loop would not run and the
        // frame count below would show it.
        while (Host.TimerEnabled)
            Queue.TimerAddNewFilesTimer();
        // A round counts only if all 120 files became frames and no message was shown.
        if (TimeLine.FrameList()->Count() != Photos + Clips || Host.Messages != 0)
            State.SkipWithError("not every file was added");
    }
}
BENCHMARK(BM_AddPhotosAndClipsThroughTheQueue)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FfprobeAndThumbnailOfEachFile(benchmark::State &State)
{
    const TFiles &F = Files();
    if (!F.Made) {
        State.SkipWithError("the media files could not be made");
        return;
    }
    const QString Thumb = F.Dir.filePath(QStringLiteral("thumb.jpg"));
    for (auto _ : State) {
        for (const QString &Name : F.Names) {
            // One file costs two program starts, so a round makes 240. The second is skipped if
            // the first fails. The height of -2 keeps the proportions and rounds to an even
            // number: a photo gives 160 x 120, a clip 160 x 90.
            const bool Ok = Run(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"),
                                 QStringLiteral("-show_format"), QStringLiteral("-show_streams"), Name}) &&
                            Run(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                 QStringLiteral("-i"), Name, QStringLiteral("-frames:v"), QStringLiteral("1"),
                                 QStringLiteral("-vf"), QStringLiteral("scale=160:-2"), Thumb});
            if (!Ok)
                State.SkipWithError("ffprobe or ffmpeg failed");
        }
    }
}
// Wall-clock time is used because the work happens in child processes, whose processor time is not
// counted as this process's own.
BENCHMARK(BM_FfprobeAndThumbnailOfEachFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
