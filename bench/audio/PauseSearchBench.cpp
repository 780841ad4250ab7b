// The pause search of a 60-minute 44.1 kHz stereo AAC file (made here with the FFmpeg libraries,
// cached in the process's private temporary folder) against the ffmpeg program's silence filter
// (`ffmpeg -i file -af silencedetect=n=-22dB:d=1 -f null -`), timed in the same run. The counter
// "ratio" is our processor time over theirs (goal: at most 1.0); "wall_ratio" compares the clocks. "rescan_s"
// is a second search of the same file at another threshold, which scans the held envelope without decoding.
#include "bench/BenchRace.h"
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"
#include "src/audio/ThreadSearchPauses.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>

namespace
{

using bench::CpuSeconds;
using bench::Since;

// Builds a long synthetic recording once, then lets our search and the ffmpeg program look for the
// same pauses in it, one after the other in each iteration. The recording is computed sample by
// sample and encoded on worker threads, so its cost stays outside the timed part. The search
// reports through callbacks that bump counters, and the main thread serves its queue until a
// counter moves. Times are summed over the iterations and averaged at the end, while the pause
// counts come from the last iteration.
constexpr int Rate = 44100;
constexpr int64_t Minutes = 60;

// A 10 s cycle like speech: 6 s of tone, a 1.5 s pause, 2.1 s of tone, a 0.4 s breath; the pauses
// keep a faint hiss as recordings do.
int16_t SampleAt(int64_t Frame)
{
    // Position within the 441000-frame cycle: frame 485100 gives 44100, so T is 1.0 and falls in
    // the first tone.
    const int64_t InCycle = Frame % (int64_t(Rate) * 10);
    const double T = double(InCycle) / Rate;
    const bool Sound = T < 6.0 || (T >= 7.5 && T < 9.6);
    // A multiplicative hash serves as noise that is the same on every run. Its top 12 bits, 0 to
    // 4095, become a hiss between -60 and just under 60.
    const uint32_t Hash = uint32_t(Frame) * 2654435761u;
    const double Hiss = double(int32_t(Hash >> 20) - 2048) / 2048.0 * 60.0;
    if (!Sound)
        return int16_t(Hiss);
    // Swell runs from 0.2 to 1.0, so the loudest sample is about 12060 and fits 16 bits.
    const double Swell = 0.6 + 0.4 * std::sin(2 * M_PI * 0.7 * double(Frame) / Rate);
    return int16_t(12000.0 * Swell * std::sin(2 * M_PI * 330.0 * double(Frame) / Rate) + Hiss);
}

// Gives the path of the recording, making it on the first call. An empty result means the encoding
// failed; Path then stays unset.
QString Source()
{
    static QString Path;
    if (!Path.isEmpty())
        return Path;
    const QString File = GetTempPath() + QStringLiteral("pauses-bench.m4a");
    if (QFileInfo(File).size() > 0)
        return Path = File;
    const int64_t Total = Minutes * 60 * Rate;
    int64_t Sent = 0;
    TWaveInputAdapter Wave;
    Wave.OnReadWaveData = [&Sent, Total](TWaveInputAdapter *, uint8_t *Data, const TInputWaveInfo &Info) {
        if (Sent >= Total)
            return ReadEnd;
        // One stereo frame of 16-bit samples takes 4 bytes, hence the division here and the byte
        // count returned. The last block is cut to the frames still owed.
        const int N = int(std::min<int64_t>(Info.FrameSize / 4, Total - Sent));
        auto *S = reinterpret_cast<int16_t *>(Data);
        for (int I = 0; I < N; ++I, ++Sent)
            S[2 * I] = S[2 * I + 1] = SampleAt(Sent);
        return N * 4;
    };
    TFFEncoder E;
    // The wait below sleeps without serving the main thread's queue, so the end must be reported
    // directly from the encoder's thread; the flags are atomic for that reason.
    E.TriggerEventInMainThread = false;
    std::atomic<bool> Done{false}, Ok{false};
    E.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &I) {
        if (I.TaskIndex == -1) {
            // Ok is set before Done, so the waiting thread reads the final result once it sees
            // Done.
            Ok = I.Finished;
            Done = true;
        }
    };
    TInputOptions In;
    In.Options = "-f waveinput -ar 44100 -ac 2 -sample_fmt s16";
    TOutputOptions Out;
    Out.Options = "-c:a aac -b:a 128k";
    if (E.AddTask(Wave.Name(), In) < 0 || E.SetOutput(0, File, Out) < 0 || !E.Start(1))
        return QString();
    while (!Done)
        QThread::msleep(20);
    if (Ok && QFileInfo(File).size() > 0)
        Path = File;
    return Path;
}

class TList : public TPauseIntervalList
{
public:
    TPauseIntervals Items;
    TPauseIntervals PauseIntervals() const override { return Items; }
    void StorePauseInterval(int32_t Index, const TPauseInterval &Interval) override
    {
        // An index equal to the size appends and a smaller one replaces; a larger one would fall
        // outside the vector.
        if (Index == int32_t(Items.size()))
            Items.push_back(Interval);
        else
            Items[size_t(Index)] = Interval;
    }
};

// Starts a search and serves the main thread until it ends; false on an error.
bool Search(TThreadSearchPauses &Thread, int &Ends, int &Errors)
{
    const int Before = Ends;
    Thread.StartSearchPauses();
    // Errors raise Ends too, otherwise a failed search would keep this loop waiting forever.
    while (Ends == Before)
        CheckSynchronize(5);
    return Errors == 0;
}

void BM_PauseSearchVsSilencedetect(benchmark::State &State)
{
    const QString File = Source();
    if (File.isEmpty()) {
        State.SkipWithError("could not make the file");
        return;
    }
    double Ours = 0, Rescan = 0, Theirs = 0, OursCpu = 0, TheirsCpu = 0;
    size_t Found = 0, Refound = 0, TheirFound = 0;
    for (auto _ : State) {
        TList List;
        int Ends = 0, Errors = 0;
        {
            // Declared after List and the counters, so the thread object goes before what it
            // refers to.
            TThreadSearchPauses Thread(&List);
            Thread.OnWorkFinished = [&](TObject *) { ++Ends; };
            Thread.OnWorkError = [&](TObject *, const QString &) {
                ++Ends;
                ++Errors;
            };
            // -22 dB is an amplitude ratio of about 0.079, which 0.08 matches closely. Both sides
            // ask for at least one second, so the 1.5 s pause is long enough and the 0.4 s breath
            // is not.
            Thread.SetVolumeThreshold(0.08);
            Thread.SetMinDurationPause(1000);
            Thread.SetSofteningBufferDuration(200);
            const auto T0 = std::chrono::steady_clock::now();
            const double C0 = CpuSeconds(RUSAGE_SELF);
            Thread.SetFileName(File);
            if (!Search(Thread, Ends, Errors)) {
                State.SkipWithError("the search could not read the file");
                return;
            }
            Ours += Since(T0);
            OursCpu += CpuSeconds(RUSAGE_SELF) - C0;
            Found = List.Items.size();
            // Emptied so that Refound counts only the second search's intervals.
            List.Items.clear();
            const auto T1 = std::chrono::steady_clock::now();
            Thread.SetVolumeThreshold(0.02);
            Search(Thread, Ends, Errors);
            Rescan += Since(T1);
            Refound = List.Items.size();
        }

        QProcess P;
        P.setStandardOutputFile(QProcess::nullDevice());
        const auto T2 = std::chrono::steady_clock::now();
        const double C2 = CpuSeconds(RUSAGE_CHILDREN);
        P.start(QStringLiteral("ffmpeg"),
                {QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-i"), File,
                 QStringLiteral("-af"), QStringLiteral("silencedetect=n=-22dB:d=1"), QStringLiteral("-f"),
                 QStringLiteral("null"), QStringLiteral("-")});
        if (!P.waitForStarted(10000)) {
            State.SkipWithError("the ffmpeg program is not there: no figure to compare with");
            return;
        }
        P.waitForFinished(-1);
        Theirs += Since(T2);
        // RUSAGE_CHILDREN covers only children already waited for, so it is read after
        // waitForFinished.
        TheirsCpu += CpuSeconds(RUSAGE_CHILDREN) - C2;
        // The filter logs one silence_end line per silence to standard error, which is why the log
        // level is not lowered in the arguments.
        TheirFound = size_t(QString::fromUtf8(P.readAllStandardError()).count(QStringLiteral("silence_end")));
    }
    bench::SetCpuRaceCounters(State, Ours, Theirs, OursCpu, TheirsCpu);
    const double Runs = double(State.iterations());
    State.counters["rescan_s"] = Rescan / Runs;
    State.counters["pauses"] = double(Found);
    State.counters["pauses_at_2pct"] = double(Refound);
    State.counters["ffmpeg_silences"] = double(TheirFound);
}

BENCHMARK(BM_PauseSearchVsSilencedetect)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::RunBenchmarks<QCoreApplication>(argc, argv);
}
