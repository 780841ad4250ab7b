// Decoding a 1080p H.264 clip to BGRA through TFFDecoder against the ffmpeg program doing the same
// (`ffmpeg -i clip -pix_fmt bgra -f null -`), timed in the same run; the counter "ratio" is ours over
// theirs.
#include "platform/ffmedia/FFDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

// Returns the path of the test clip, making it on the first run and reusing it later, or an empty
// string when it could not be made. To change the clip's settings, delete the old file or change
// its name, or the old one stays in use.
QString Clip()
{
    const QString Dir = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/bench");
    QDir().mkpath(Dir);
    const QString Path = Dir + QStringLiteral("/h264-1080p.mp4");
    // A missing file has size 0 here, so a missing and an empty clip are both made anew.
    if (QFileInfo(Path).size() > 0)
        return Path;
    QProcess P;
    P.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=s=1920x1080:r=25:d=10"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), Path});
    P.waitForFinished(600000);
    // A new QFileInfo reads the size afresh; one kept from before the run could return its cached
    // value.
    return QFileInfo(Path).size() > 0 ? Path : QString();
}

double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_DecodeToBgraVsFfmpeg(benchmark::State &State)
{
    const QString File = Clip();
    if (File.isEmpty()) {
        State.SkipWithError("could not make the clip");
        return;
    }
    // The two sides are summed separately because the benchmark's own time covers both of them
    // together; the counters carry the comparison.
    double Ours = 0, Theirs = 0;
    int64_t Frames = 0;
    for (auto _ : State) {
        auto T0 = std::chrono::steady_clock::now();
        // Constructing the decoder and opening the file count towards our time, as program start
        // and opening do for ffmpeg.
        TFFDecoder D;
        if (!D.LoadFile(File)) {
            State.SkipWithError("open failed");
            return;
        }
        int64_t N = 0;
        while (D.Decode(-1)) {
            benchmark::DoNotOptimize(D.GetBitmapPtr());
            ++N;
        }
        Ours += Seconds(T0);
        // This keeps the count of the last run. The clip is 10 s at 25 frames a second, so about
        // 250 frames are to be expected.
        Frames = N;

        auto T1 = std::chrono::steady_clock::now();
        QProcess P;
        P.start(QStringLiteral("ffmpeg"),
                {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                 QStringLiteral("-i"), File, QStringLiteral("-pix_fmt"), QStringLiteral("bgra"),
                 QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
        P.waitForFinished(600000);
        Theirs += Seconds(T1);
    }
    const double Runs = double(State.iterations());
    State.counters["frames"] = double(Frames);
    State.counters["ours_s"] = Ours / Runs;
    State.counters["ffmpeg_s"] = Theirs / Runs;
    // The ratio is taken from the sums: 3.0 s against 2.4 s over three runs gives 1.25, with 1.0 s
    // and 0.8 s as the averages.
    State.counters["ratio"] = Theirs > 0 ? Ours / Theirs : 0;
}

BENCHMARK(BM_DecodeToBgraVsFfmpeg)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Clip asks for the application's folder, which needs this object to exist first.
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
