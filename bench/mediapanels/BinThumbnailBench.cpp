// Thumbnails of 200 mixed files (1080p H.264, 4000 x 3000 JPEG, MP3; made once with the ffmpeg
// program in the process's private temporary folder) through the media bin's thumbnail thread,
// against `ffmpeg -ss <middle> -i file -frames:v 1 -s 140x104` per file, timed in the same run.
// "ratio" is our processor time over theirs (goal: at most 1.0); "main_ms_per_item" the main
// thread's time per item spent in the thread's synchronous calls (goal: at most 2 ms).
#include "bench/BenchRace.h"
#include "platform/vcl/Thread.h"
#include "platform/win/Windows.h"
#include "src/mediapanels/BinPreviewThreads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

namespace
{

using namespace mediabin;
using bench::CpuSeconds;
using bench::Since;

// Copies three generated sources to kFiles names, gives the list to TThreadPreview through a small
// host, and serves the thread's synchronous calls until each item is settled. One ffmpeg child per
// file follows, run in sequence. Wall and processor times add up over the passes, with our share
// read from RUSAGE_SELF and ffmpeg's from RUSAGE_CHILDREN. The sources and copies stay on disk, so
// a later run that finds them skips making them.
constexpr int kFiles = 200;

// RUSAGE_CHILDREN counts a child only after it has ended and been waited for, so the wait, which
// has no time limit, is also what makes ffmpeg's processor time visible. A program that cannot be
// started gives false.
bool RunFfmpeg(const QStringList &Args)
{
    QProcess P;
    P.setStandardOutputFile(QProcess::nullDevice());
    P.setStandardErrorFile(QProcess::nullDevice());
    P.start(QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-y"), QStringLiteral("-hide_banner")} + Args);
    return P.waitForFinished(-1) && P.exitCode() == 0;
}

// The 200 files: copies of three sources, so every one is read from its own name.
QStringList Sources()
{
    static QStringList Files;
    if (!Files.isEmpty())
        return Files;
    const QString Dir = GetTempPath() + QStringLiteral("bin-bench/");
    QDir().mkpath(Dir);
    const QString Clip = Dir + QStringLiteral("src.mp4"), Photo = Dir + QStringLiteral("src.jpg"),
                  Sound = Dir + QStringLiteral("src.mp3");
    if (!QFileInfo::exists(Clip) &&
        !RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=6", "-c:v", "libx264", "-preset",
                    "veryfast", "-pix_fmt", "yuv420p", Clip}))
        return {};
    if (!QFileInfo::exists(Photo) &&
        !RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=4000x3000", "-frames:v", "1", "-q:v", "3", Photo}))
        return {};
    if (!QFileInfo::exists(Sound) &&
        !RunFfmpeg({"-f", "lavfi", "-i", "sine=f=440:d=30", "-c:a", "libmp3lame", Sound}))
        return {};
    const QString Kinds[] = {Clip, Photo, Sound};
    // I = 4 takes Kinds[1] and becomes f4.jpg. The 200 names split into 67 clips, 67 photos and 66
    // sounds. QFile::copy refuses to overwrite, hence the check for an existing copy.
    for (int I = 0; I < kFiles; ++I) {
        const QString &From = Kinds[I % 3];
        const QString To = Dir + QStringLiteral("f%1.%2").arg(I).arg(QFileInfo(From).suffix());
        if (!QFileInfo::exists(To) && !QFile::copy(From, To))
            return {};
        Files << To;
    }
    return Files;
}

// Answers the thread with fixed values: the first item counts as the first visible one, and the
// thumbnail size equals the 140x104 asked of ffmpeg, so both sides scale to the same target.
class TBenchHost : public TBinThumbHost
{
public:
    TBinList &ThumbList() override { return List; }
    int32_t FirstVisibleItem() const override { return 0; }
    QSize ThumbSize() const override { return {140, 104}; }
    QImage PhotoPlaceholder() const override { return {}; }
    void ThumbnailChanged(int32_t) override { ++Changed; }
    // Given-up items count as settled too; otherwise one file without a thumbnail would keep the
    // waiting loop running forever. An empty list is settled at once.
    bool Settled() const
    {
        for (const TBinItem &Item : List.Items())
            if (BinState(Item.Tag) != bsMade && BinState(Item.Tag) != bsGivenUp)
                return false;
        return true;
    }
    TBinList List;
    int Changed = 0;
};

void BM_BinThumbnailsVsFfmpeg(benchmark::State &State)
{
    const QStringList Files = Sources();
    if (Files.isEmpty()) {
        State.SkipWithError("the ffmpeg program could not make the files");
        return;
    }
    double Ours = 0, OursCpu = 0, Main = 0, Theirs = 0, TheirsCpu = 0;
    int Made = 0;
    for (auto _ : State) {
        TBenchHost Host;
        Host.List.AppendNew(Files);
        const auto T0 = std::chrono::steady_clock::now();
        // RUSAGE_SELF covers all threads of the process, so the thumbnail work and the main
        // thread's polling are both included.
        const double C0 = CpuSeconds(RUSAGE_SELF);
        {
            // The inner block destroys the thread object before the clocks are read and before
            // Host goes away, since the thread works on Host's list.
            TThreadPreview Thread(Host);
            Thread.ResumeLoad();
            while (!Host.Settled()) {
                const auto S = std::chrono::steady_clock::now();
                // A zero timeout returns at once. Only rounds that ran a call are added to Main;
                // the others sleep 200 microseconds, because spinning would inflate OursCpu.
                if (CheckSynchronize(0))
                    Main += Since(S);
                else
                    QThread::usleep(200);
            }
        }
        Ours += Since(T0);
        OursCpu += CpuSeconds(RUSAGE_SELF) - C0;
        // Reset in each pass, so the counter gives the last pass while the times are sums.
        Made = 0;
        for (const TBinItem &Item : Host.List.Items())
            Made += BinState(Item.Tag) == bsMade ? 1 : 0;

        const QString Out = GetTempPath() + QStringLiteral("bin-bench/out.png");
        const auto T1 = std::chrono::steady_clock::now();
        const double C1 = CpuSeconds(RUSAGE_CHILDREN);
        for (int I = 0; I < Files.size(); ++I) {
            // Follows the order of Kinds in Sources: every third file from 0 is a 6-second clip,
            // whose middle is 3. Change the two together.
            const QString Middle = I % 3 == 0 ? QStringLiteral("3") : QStringLiteral("0");
            // The result is not checked: the sounds hold no picture for ffmpeg to write, yet the
            // time of those runs still counts.
            RunFfmpeg({"-ss", Middle, "-i", Files[I], "-frames:v", "1", "-s", "140x104", Out});
        }
        Theirs += Since(T1);
        TheirsCpu += CpuSeconds(RUSAGE_CHILDREN) - C1;
    }
    bench::SetCpuRaceCounters(State, Ours, Theirs, OursCpu, TheirsCpu);
    const double Runs = double(State.iterations());
    // Main is in seconds: 0.3 s in one pass is 300 ms over 200 items, or 1.5 ms each.
    State.counters["main_ms_per_item"] = Main * 1000 / Runs / kFiles;
    State.counters["made"] = Made;
}

BENCHMARK(BM_BinThumbnailsVsFfmpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::RunBenchmarks<QCoreApplication>(argc, argv);
}
