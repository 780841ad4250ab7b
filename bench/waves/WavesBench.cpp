// Waveforms of a 30-minute 44.1 kHz stereo AAC file. First the music thread against the ffmpeg
// program decoding the same file to 16-bit stereo (`ffmpeg -i file -ac 2 -ar 44100 -f s16le -` to
// null), timed in the same run; the counter "ratio" is ours over theirs (goal: at most 1.2). Then the
// three item threads extract three such files while a 10 ms timer runs on the main thread; the
// counter "lateness_ratio" is its largest lateness over one 40 ms preview frame (goal: at most 1.0).
// The same timer then runs as long again with nothing extracting ("idle_" counters): on a shared
// machine that is the noise the first figure has to be read against. Run it pinned to two cores.
#include "platform/win/Windows.h"
#include "src/preview/WaveExtractThreads.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/WavePaintData.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace
{

constexpr int Seconds = 1800;

// Made once per run in the process's private temporary folder.
QString Source()
{
    static QString Path;
    if (!Path.isEmpty())
        return Path;
    const QString File = GetTempPath() + QStringLiteral("waves-bench.m4a");
    QProcess P;
    P.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=f=440:r=44100:d=%1").arg(Seconds), QStringLiteral("-ac"),
             QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
             QStringLiteral("128k"), File});
    P.waitForFinished(-1);
    if (QFileInfo(File).size() > 0)
        Path = File;
    return Path;
}

double Since(std::chrono::steady_clock::time_point T0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

struct TLateness {
    double Worst = 0; // milliseconds
    double P99 = 0;
    // Share of the ticks later than one 40 ms preview frame.
    double Over40 = 0;
};

// Runs the main loop with a 10 ms timer until Done: how late its ticks came.
TLateness Lateness(const std::function<bool()> &Done)
{
    std::vector<double> Late;
    // A loop of its own: ending the application's loop would close the main thread's call queue.
    QEventLoop Loop;
    QTimer Timer;
    Timer.setTimerType(Qt::PreciseTimer);
    Timer.setInterval(10);
    auto Last = std::chrono::steady_clock::now();
    QObject::connect(&Timer, &QTimer::timeout, [&] {
        const auto Now = std::chrono::steady_clock::now();
        Late.push_back(std::chrono::duration<double, std::milli>(Now - Last).count() - 10.0);
        Last = Now;
        if (Done())
            Loop.quit();
    });
    Timer.start();
    Loop.exec();
    TLateness R;
    if (!Late.empty()) {
        std::sort(Late.begin(), Late.end());
        R.Worst = Late.back();
        R.P99 = Late[std::min(Late.size() - 1, Late.size() * 99 / 100)];
        R.Over40 = double(std::count_if(Late.begin(), Late.end(), [](double L) { return L > 40.0; })) /
                   double(Late.size());
    }
    return R;
}

TMusicTrack *AddTrack(TTrackList &List, const QString &File)
{
    auto *T = new TMusicTrack(&List);
    T->FileName = File;
    T->CutEnd = int64_t(Seconds) * 1000;
    T->LoadFull = true;
    List.AddTrack(T, true);
    return T;
}

void BM_MusicThreadVsFfmpeg(benchmark::State &State)
{
    const QString File = Source();
    if (File.isEmpty()) {
        State.SkipWithError("could not make the file");
        return;
    }
    double Ours = 0, Theirs = 0;
    for (auto _ : State) {
        TTrackList Music, Voice;
        const TWavePaintData *D = AddTrack(Music, File)->WavePaintData();
        auto T0 = std::chrono::steady_clock::now();
        {
            TThreadExtractWaves Thread(nullptr, &Music, &Voice);
            Thread.Start();
            while (!D->EndTimeIsEndDecode && !D->IsErrorOpen)
                CheckSynchronize(5);
            Ours += Since(T0);
        }
        if (D->IsErrorOpen) {
            State.SkipWithError("the thread could not read the file");
            return;
        }

        auto T1 = std::chrono::steady_clock::now();
        QProcess P;
        P.setStandardOutputFile(QProcess::nullDevice());
        P.start(QStringLiteral("ffmpeg"),
                {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                 QStringLiteral("-i"), File, QStringLiteral("-ac"), QStringLiteral("2"),
                 QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-f"),
                 QStringLiteral("s16le"), QStringLiteral("-")});
        P.waitForFinished(-1);
        Theirs += Since(T1);
    }
    const double Runs = double(State.iterations());
    State.counters["ours_s"] = Ours / Runs;
    State.counters["ffmpeg_s"] = Theirs / Runs;
    State.counters["ratio"] = Theirs > 0 ? Ours / Theirs : 0;
}

void BM_MainThreadTimerWhileThreeThreadsExtract(benchmark::State &State)
{
    const QString File = Source();
    if (File.isEmpty()) {
        State.SkipWithError("could not make the file");
        return;
    }
    QStringList Copies{File};
    for (int I = 1; I < 3; ++I) {
        const QString Copy = GetTempPath() + QStringLiteral("waves-bench-%1.m4a").arg(I);
        if (!QFileInfo::exists(Copy))
            QFile::copy(File, Copy);
        Copies << Copy;
    }
    TLateness Idle, Busy;
    double Took = 0;
    for (auto _ : State) {
        TTrackList Music, Voice;
        TFrameList Frames;
        TlayersList Layers;
        const TWavePaintData *Track = AddTrack(Music, Copies[0])->WavePaintData();
        TFrame *Clip = Frames.GetFrame(Frames.AddEmptyFrame());
        Clip->SetFileName(Copies[1]);
        Clip->WavePaintData()->FileName = Copies[1];
        Clip->SetCutRight(Seconds * 1000);
        auto *Layer = new TVideoLayerTrack(&Layers);
        Layer->VideoFileName = Copies[2];
        Layer->WavePaintData()->FileName = Copies[2];
        Layer->VideoCutEnd = int64_t(Seconds) * 1000000;
        Layers.AddLayer(Layer, true);
        auto Done = [&] {
            return Track->EndTimeIsEndDecode && Clip->WavePaintData()->EndTimeIsEndDecode &&
                   Layer->WavePaintData()->EndTimeIsEndDecode;
        };

        const auto T0 = std::chrono::steady_clock::now();
        {
            TTimeLineWaves Waves(nullptr, &Music, &Voice, &Frames, &Layers);
            Busy = Lateness(Done);
        }
        const double Span = Since(T0);
        Took += Span;
        // The same timer as long again with nothing extracting, for the machine's own noise.
        const auto I0 = std::chrono::steady_clock::now();
        Idle = Lateness([&] { return Since(I0) > Span; });
    }
    State.counters["extract_s"] = Took / double(State.iterations());
    State.counters["worst_late_ms"] = Busy.Worst;
    State.counters["p99_late_ms"] = Busy.P99;
    State.counters["idle_worst_late_ms"] = Idle.Worst;
    State.counters["idle_p99_late_ms"] = Idle.P99;
    State.counters["over_40ms_share"] = Busy.Over40;
    State.counters["idle_over_40ms_share"] = Idle.Over40;
    State.counters["lateness_ratio"] = Busy.Worst / 40.0;
    State.counters["idle_lateness_ratio"] = Idle.Worst / 40.0;
}

BENCHMARK(BM_MusicThreadVsFfmpeg)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainThreadTimerWhileThreeThreadsExtract)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
