// 250 full-HD steps of six transition styles through DrawTransitionStep against the ffmpeg program's
// xfade filter on the same two frames, timed in the same run. ffmpeg reads the frames as raw gbrp
// pictures looped 250 times; a run of the same inputs without the filter is subtracted, so its
// figure is the filter's own time. Each figure is the best of the runs; "ratio" is ours over theirs.
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"
#include "src/effects/TransitionStep.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace
{

constexpr int32_t W = 1920, H = 1080, Steps = 250;
// ffmpeg slices its filter graph over as many threads as our styles split their rows.
constexpr const char *FilterThreads = "4";

std::unique_ptr<TBitmap> MakeFrame(int32_t Seed)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(W, H);
    for (int32_t y = 0; y < H; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(b->ScanLine(y));
        for (int32_t x = 0; x < W; ++x) {
            const uint32_t r = uint32_t(x / 4 + Seed * 60) & 255, g = uint32_t(y / 3 + Seed * 90) & 255;
            const uint32_t bl = uint32_t((x ^ y) + Seed * 30) & 255;
            row[x] = 0xFF000000u | r << 16 | g << 8 | bl;
        }
    }
    return b;
}

// The frame as one planar gbrp picture: the green plane, then blue, then red.
bool WriteGbrp(const TBitmap &Frame, const QString &FileName)
{
    QByteArray planes(qsizetype(W) * H * 3, Qt::Uninitialized);
    auto *g = reinterpret_cast<uint8_t *>(planes.data());
    uint8_t *b = g + size_t(W) * H, *r = b + size_t(W) * H;
    for (int32_t y = 0; y < H; ++y) {
        const uint8_t *row = Frame.ScanLine(y);
        for (int32_t x = 0; x < W; ++x) {
            const size_t i = size_t(y) * W + size_t(x);
            b[i] = row[x * 4];
            g[i] = row[x * 4 + 1];
            r[i] = row[x * 4 + 2];
        }
    }
    QFile f(FileName);
    return f.open(QIODevice::WriteOnly) && f.write(planes) == planes.size();
}

double Seconds(std::chrono::steady_clock::time_point T0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

// Seconds ffmpeg takes over the two looped frames, with the xfade filter or (empty Transition)
// without it; a negative value when it fails.
double RunFfmpeg(const QString &A, const QString &B, const QString &Transition)
{
    QStringList args = {QStringLiteral("-hide_banner"),
                        QStringLiteral("-loglevel"),
                        QStringLiteral("error"),
                        QStringLiteral("-nostdin"),
                        QStringLiteral("-filter_complex_threads"),
                        QString::fromLatin1(FilterThreads)};
    for (const QString &input : {A, B})
        args << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt")
             << QStringLiteral("gbrp") << QStringLiteral("-s") << QStringLiteral("%1x%2").arg(W).arg(H)
             << QStringLiteral("-framerate") << QStringLiteral("25") << QStringLiteral("-stream_loop")
             << QString::number(Steps - 1) << QStringLiteral("-i") << input;
    if (Transition.isEmpty())
        args << QStringLiteral("-map") << QStringLiteral("0:v") << QStringLiteral("-map")
             << QStringLiteral("1:v");
    else
        // 250 frames at 25 per second: the whole transition runs over every frame.
        args << QStringLiteral("-filter_complex")
             << QStringLiteral("[0:v][1:v]xfade=transition=%1:duration=%2:offset=0")
                    .arg(Transition)
                    .arg(double(Steps) / 25.0);
    args << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    QProcess p;
    const auto t0 = std::chrono::steady_clock::now();
    p.start(QStringLiteral("ffmpeg"), args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(5000);
        return -1.0;
    }
    return Seconds(t0);
}

std::unique_ptr<TBitmap> LoadShippedMask()
{
    const auto bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const QImage picture(QString::fromStdString((bin / "Transitions/Mask/0.jpg").string()));
    if (picture.isNull())
        return nullptr;
    auto mask = std::make_unique<TBitmap>();
    mask->AssignImage(picture.scaled(W, H).convertToFormat(QImage::Format_RGB32));
    return mask;
}

void BM_TransitionVsXfade(benchmark::State &State, int32_t Style, const char *Transition)
{
    const auto outgoing = MakeFrame(0);
    const auto incoming = MakeFrame(1);
    const auto mask = LoadShippedMask();
    if (!mask) {
        State.SkipWithError("the shipped mask picture is missing");
        return;
    }
    const QTemporaryDir dir(GetTempPath() + QStringLiteral("transitions-bench-XXXXXX"));
    const QString a = dir.filePath(QStringLiteral("a.gbrp")), b = dir.filePath(QStringLiteral("b.gbrp"));
    if (!dir.isValid() || !WriteGbrp(*outgoing, a) || !WriteGbrp(*incoming, b)) {
        State.SkipWithError("could not write the raw frames");
        return;
    }
    TBitmap target;
    target.SetPixelFormat(pf32bit);
    target.SetSize(W, H);
    // The best of the runs: the machine is shared, so slower runs measure the others' load.
    double ours = 1e9, with = 1e9, without = 1e9;
    for (auto _ : State) {
        double run = 0;
        for (int32_t i = 0; i < Steps; ++i) {
            // Each step starts from a fresh outgoing frame, as the callers give it; not timed.
            for (int32_t y = 0; y < H; ++y)
                std::memcpy(target.ScanLine(y), std::as_const(*outgoing).ScanLine(y), size_t(W) * 4);
            const auto t0 = std::chrono::steady_clock::now();
            DrawTransitionStep((i + 0.5) / Steps, target, *incoming, W, H, Style, mask.get());
            run += Seconds(t0);
        }
        ours = std::min(ours, run);
        benchmark::DoNotOptimize(target.ScanLine(0));
        const double filtered = RunFfmpeg(a, b, QString::fromLatin1(Transition));
        const double plain = RunFfmpeg(a, b, QString());
        if (filtered < 0 || plain < 0) {
            State.SkipWithError("could not run ffmpeg");
            return;
        }
        with = std::min(with, filtered);
        without = std::min(without, plain);
    }
    const double theirs = with - without;
    State.counters["ours_ms"] = ours * 1000.0;
    State.counters["ffmpeg_ms"] = theirs * 1000.0;
    State.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
}

BENCHMARK_CAPTURE(BM_TransitionVsXfade, Wipe10, 10, "wipeleft")->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TransitionVsXfade, Push35, 35, "slideleft")->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TransitionVsXfade, CrossFade119, 119, "fade")->Iterations(5)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TransitionVsXfade, Dissolve132, 132, "dissolve")
    ->Iterations(5)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TransitionVsXfade, ThroughBlack179, 179, "fadeblack")
    ->Iterations(5)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TransitionVsXfade, Mask181, 181, "fade")->Iterations(5)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // QProcess and the private temporary folder expect an application object.
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
