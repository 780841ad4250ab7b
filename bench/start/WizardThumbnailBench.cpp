// Wizard thumbnails of 30 different 1080p clips (H.264, 10 s, 250-frame groups), against the ffmpeg
// program taking each clip's middle frame scaled into 114x114 (`-ss M -i clip -frames:v 1 -vf scale`)
// in the same run. The counter "ratio" is our wall time over the program's (goal: at most 1.5).
#include "bench/BenchRace.h"
#include "platform/gr32/Bitmap32.h"
#include "src/project/WizardFileItems.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

constexpr int ClipCount = 30;

bool Run(const QStringList &Args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                  QStringLiteral("error"), QStringLiteral("-y")} +
                                          Args);
    return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList Clips()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/bench/wizard");
    QDir().mkpath(dir);
    QStringList clips;
    for (int i = 0; i < ClipCount; ++i) {
        const QString path = dir + QStringLiteral("/clip%1.mp4").arg(i);
        if (QFileInfo(path).size() <= 0 &&
            !Run({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=s=1920x1080:r=25:d=10,hue=h=%1").arg(i * 12),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("250"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path}))
            return {};
        clips << path;
    }
    return clips;
}

void BM_WizardThumbnailsVsFfmpeg(benchmark::State &State)
{
    const QStringList clips = Clips();
    if (clips.isEmpty()) {
        State.SkipWithError("could not make the clips");
        return;
    }
    // The program's frames go to a private folder of this run.
    const QTemporaryDir outDir;
    const QString out = outDir.filePath(QStringLiteral("frame.png"));
    const auto ours = [&clips] {
        for (const QString &clip : clips) {
            TWizardFileItem item;
            item.FileName = clip;
            item.IsVideoFile = true;
            auto b = MakeWizardItemThumbnail(item, 114, 114, true);
            benchmark::DoNotOptimize(b->Width());
        }
    };
    const auto theirs = [&clips, &out] {
        for (const QString &clip : clips)
            Run({QStringLiteral("-ss"), QStringLiteral("5"), QStringLiteral("-i"), clip,
                 QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
                 QStringLiteral("scale=114:114:force_original_aspect_ratio=decrease"), out});
    };
    for (auto _ : State)
        bench::RaceOnClock(State, ours, theirs, "ffmpeg_s");
}

BENCHMARK(BM_WizardThumbnailsVsFfmpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::RunBenchmarks<QApplication>(argc, argv);
}
