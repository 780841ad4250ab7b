// Frame steps of the trim dialog's player on a 1080p H.264 clip with 250-frame groups, back and
// next from 20 positions, against the ffmpeg program finding the same frames
// (`ffmpeg -ss T -i clip -frames:v 1 -f null -`) in the same run. The counter "ratio" is the 95th
// percentile of our steps over the 95th percentile of the program's seeks.
#include "platform/vcl/Timer.h"
#include "src/cutting/ClipPlayer.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/foundation/ImageButton.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{

QString Clip()
{
    const QString Dir = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/bench");
    QDir().mkpath(Dir);
    const QString Path = Dir + QStringLiteral("/h264-1080p-g250.mp4");
    if (QFileInfo(Path).size() > 0)
        return Path;
    QProcess P;
    P.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=s=1920x1080:r=25:d=20"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
             QStringLiteral("-g"), QStringLiteral("250"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"), Path});
    P.waitForFinished(600000);
    return QFileInfo(Path).size() > 0 ? Path : QString();
}

double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

double Percentile95(std::vector<double> V)
{
    if (V.empty())
        return 0;
    std::sort(V.begin(), V.end());
    return V[std::min(V.size() - 1, size_t(double(V.size()) * 0.95))];
}

void BM_TrimStepsVsFfmpegSeek(benchmark::State &State)
{
    const QString File = Clip();
    if (File.isEmpty()) {
        State.SkipWithError("could not make the clip");
        return;
    }
    std::vector<double> steps, seeks;
    for (auto _ : State) {
        TFormCutVideo form(nullptr);
        form.LoadMediaFile(File, 0, 0, 0);
        if (form.FFileName.isEmpty()) {
            State.SkipWithError("open failed");
            return;
        }
        // The dialog's own timers stay off: only the steps are timed.
        form.ProgressTimer->SetEnabled(false);
        form.TimerRepaint->SetEnabled(false);
        for (int32_t i = 0; i < 20; ++i) {
            // Spread over both groups, never on a group's first frame.
            const int64_t t = int64_t(500000 + i * 950000);
            form.Player->Seek(t, true);
            form.ProgressBar->SetPosition(form.Player->Time());
            auto t0 = std::chrono::steady_clock::now();
            form.ButtonBackStepClick(form.ButtonBackStep);
            steps.push_back(Seconds(t0));
            auto t1 = std::chrono::steady_clock::now();
            form.ButtonNextStepClick(form.ButtonNextStep);
            steps.push_back(Seconds(t1));

            auto t2 = std::chrono::steady_clock::now();
            QProcess P;
            P.start(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-ss"), QString::number(double(t) / 1e6, 'f', 3), QStringLiteral("-i"),
                     File, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                     QStringLiteral("null"), QStringLiteral("-")});
            P.waitForFinished(60000);
            seeks.push_back(Seconds(t2));
        }
    }
    const double ours = Percentile95(steps), theirs = Percentile95(seeks);
    State.counters["step_p95_ms"] = ours * 1000;
    State.counters["ffmpeg_p95_ms"] = theirs * 1000;
    State.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

BENCHMARK(BM_TrimStepsVsFfmpegSeek)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
