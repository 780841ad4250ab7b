// The preview engine in real time. Playback: two 10 s 1080p25 H.264 clips with sound and a 1 s
// dissolve, played at 800 x 450 while the benchmark does the main window's tick every 20 ms (the ring
// picture composed at the frame size, the dissolve drawn by the transition progress). Reported: the
// distinct pictures composed per frame of the project (goal 1.0) and the process's processor share.
// Scrub: waiting seeks of one to five frames either way on an open clip whose pictures around the
// targets were decoded before (a first sweep over the region), from the request to the picture in
// the ring, as a share of 40 ms (goal: 95th percentile at most 1.0); seeks to pictures not decoded
// before are given as a figure.
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Thread.h"
#include "src/effects/TransitionStep.h"
#include "src/foundation/TempManager.h"
#include "src/media/PlayerCustom.h"
#include "src/preview/Players.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{

using TClock = std::chrono::steady_clock;

double CpuSeconds()
{
    rusage U{};
    getrusage(RUSAGE_SELF, &U);
    return double(U.ru_utime.tv_sec + U.ru_stime.tv_sec) +
           double(U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

void ToVcl(const TBitmap32 &B, TBitmap &V)
{
    V.SetPixelFormat(pf32bit);
    V.SetSize(B.Width(), B.Height());
    for (int32_t Y = 0; Y < B.Height(); ++Y)
        std::memcpy(V.ScanLine(Y), B.ScanLine(Y), size_t(B.Width()) * 4);
}

struct TBenchProject {
    QTemporaryDir Dir;
    TTimeLineModel TimeLine;
    std::vector<std::unique_ptr<TVideoItemFile>> Items;
    bool Ok = false;

    explicit TBenchProject(int Seconds)
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        TempManagerInitialization();
        InstallVideoItemServices();
        const QString Clip = Dir.filePath(QStringLiteral("clip.mp4"));
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"),
                           QStringLiteral("error"),
                           QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("testsrc=s=1920x1080:r=25:d=%1").arg(Seconds),
                           QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("sine=f=440:d=%1").arg(Seconds),
                           QStringLiteral("-c:v"),
                           QStringLiteral("libx264"),
                           QStringLiteral("-preset"),
                           QStringLiteral("veryfast"),
                           QStringLiteral("-g"),
                           QStringLiteral("25"),
                           QStringLiteral("-pix_fmt"),
                           QStringLiteral("yuv420p"),
                           QStringLiteral("-c:a"),
                           QStringLiteral("aac"),
                           QStringLiteral("-shortest"),
                           QStringLiteral("-y"),
                           Clip});
        int64_t Start = 0;
        for (int I = 0; I < 2; ++I) {
            auto C = std::make_unique<TVideoItemFile>();
            if (!C->LoadFromFileVideo(Clip))
                return;
            C->CutBegin = 0;
            C->CutEnd = Seconds * 1000;
            C->Transition.Duration = 1000;
            C->Transition.Index = 0;
            C->time_offset_us = Start;
            C->SetID(I + 1);
            Start += (C->CutEnd - C->Transition.Duration) * 1000;
            TimeLine.AddEmptyFrame()->SetDataPointer(C.get());
            Items.push_back(std::move(C));
        }
        Ok = true;
    }
};

void BM_Playback(benchmark::State &State)
{
    TBenchProject P(10);
    if (!P.Ok) {
        State.SkipWithError("no ffmpeg program for the clips");
        return;
    }
    InstallMaskTransitions();
    double Ratio = 0, Cpu = 0, Transition = 0;
    for (auto _ : State) {
        TPlayers E(&P.TimeLine);
        E.Seek(0, true, true);
        std::set<std::pair<int32_t, int64_t>> Composed;
        TBitmap32 Out, Next;
        TBitmap VOut, VNext;
        int TransitionFrames = 0;
        const double Cpu0 = CpuSeconds();
        const auto T0 = TClock::now();
        E.Resume();
        auto Tick = T0;
        while (TClock::now() - T0 < std::chrono::seconds(25) && (E.Playing() || E.FilePlayIndex() < 1)) {
            Tick += std::chrono::milliseconds(20);
            // The main thread serves the players' calls until the next tick is due.
            while (TClock::now() < Tick)
                CheckSynchronize(int(std::max<int64_t>(
                    1, std::chrono::duration_cast<std::chrono::milliseconds>(Tick - TClock::now()).count())));
            std::lock_guard G(E.CS_TimerView());
            int64_t Pts = 0;
            if (!E.ComposeCurrentFrame(Out, &Pts))
                continue;
            Composed.insert({E.FilePlayIndex(), Pts});
            const float Progress = E.ProgressTransition();
            TPlayerContext *N = E.GetNextPlayerContext();
            if (Progress > 0 && Progress < 1 && N) {
                TFrameRec &F = N->FFrames[size_t(N->IdxFramePlay.load())];
                TSlotLock L(F, QStringLiteral("bench"));
                if (!F.processed) {
                    N->FrameApplyEffects(F);
                    F.processed = true;
                }
                ToVcl(Out, VOut);
                ToVcl(*F.BmpEff, VNext);
                DrawTransitionStep(Progress, VOut, VNext, VOut.Width(), VOut.Height(), 0, nullptr);
                ++TransitionFrames;
            }
        }
        const double Wall = std::chrono::duration<double>(TClock::now() - T0).count();
        Cpu = (CpuSeconds() - Cpu0) / Wall;
        Ratio = double(Composed.size()) / (25.0 * 19.0);
        Transition = TransitionFrames;
        E.Pause();
    }
    State.counters["frames_ratio"] = Ratio;
    State.counters["cpu_share"] = Cpu;
    State.counters["dissolve_ticks"] = Transition;
}
BENCHMARK(BM_Playback)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One waiting seek of the engine to Target; the time until the picture is in the ring, in 40 ms.
double TimedSeek(TPlayers &E, int64_t Target)
{
    const auto T0 = TClock::now();
    E.Seek(Target, true, false);
    TPlayerContext *C = E.MainContext();
    while (C->FFrames[size_t(C->IdxFramePlay.load())].PTS != Target &&
           TClock::now() - T0 < std::chrono::seconds(2))
        CheckSynchronize(1);
    return std::chrono::duration<double, std::milli>(TClock::now() - T0).count() / 40.0;
}

void BM_Scrub(benchmark::State &State)
{
    TBenchProject P(10);
    if (!P.Ok) {
        State.SkipWithError("no ffmpeg program for the clips");
        return;
    }
    // A random walk of one to five pictures either way around picture 100.
    std::mt19937 Rng(7);
    std::uniform_int_distribution<int> Step(1, 5);
    std::vector<int64_t> Walk;
    int64_t Frame = 100;
    for (int64_t I = 0; I < State.max_iterations; ++I) {
        Frame = std::clamp<int64_t>(Frame + (Rng() % 2 ? 1 : -1) * Step(Rng), 50, 200);
        Walk.push_back(Frame);
    }
    const auto [Low, High] = std::minmax_element(Walk.begin(), Walk.end());
    TPlayers E(&P.TimeLine);
    E.Seek(4000000, true, true);
    // The user's first sweep over the region decodes its pictures; the walk then scrubs it again.
    for (int64_t F = *Low; F <= *High; ++F)
        TimedSeek(E, F * 40000);
    E.Seek(4000000, true, true);
    std::vector<double> Shares;
    size_t Next = 0;
    for (auto _ : State)
        Shares.push_back(TimedSeek(E, Walk[Next++ % Walk.size()] * 40000));
    std::sort(Shares.begin(), Shares.end());
    if (!Shares.empty()) {
        State.counters["p50_share_of_40ms"] = Shares[Shares.size() / 2];
        State.counters["p95_share_of_40ms"] = Shares[std::min(Shares.size() - 1, Shares.size() * 95 / 100)];
    }
}
BENCHMARK(BM_Scrub)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seeks to pictures never decoded before, each in another group of pictures than the last one:
// the player goes back to a key frame and decodes on to the target.
void BM_SeekUncached(benchmark::State &State)
{
    TBenchProject P(10);
    if (!P.Ok) {
        State.SkipWithError("no ffmpeg program for the clips");
        return;
    }
    TPlayers E(&P.TimeLine);
    E.Seek(4000000, true, true);
    // Groups of 25 pictures visited in turn, first 8 then 17 pictures past their key frame.
    std::vector<int64_t> Frames;
    for (const int Offset : {8, 17})
        for (const int Group : {1, 5, 2, 6, 3, 7, 4, 8})
            Frames.push_back(Group * 25 + Offset);
    std::vector<double> Shares;
    size_t Next = 0;
    for (auto _ : State) {
        Shares.push_back(TimedSeek(E, Frames[Next++ % Frames.size()] * 40000));
    }
    std::sort(Shares.begin(), Shares.end());
    if (!Shares.empty()) {
        State.counters["p50_share_of_40ms"] = Shares[Shares.size() / 2];
        State.counters["max_share_of_40ms"] = Shares.back();
    }
}
BENCHMARK(BM_SeekUncached)->Iterations(16)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
