#pragma once
// What the benches that race an outside program share: clock and processor seconds, the race's
// counters, and a main that runs the registered benches under a Qt application.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <type_traits>

namespace bench
{

inline double Since(std::chrono::steady_clock::time_point T0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

// Processor seconds, user and system, of this process's threads (RUSAGE_SELF) or of its waited-for
// children (RUSAGE_CHILDREN).
inline double CpuSeconds(int Who)
{
    rusage u{};
    getrusage(Who, &u);
    const auto s = [](const timeval &T) { return double(T.tv_sec) + double(T.tv_usec) / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// The sums over the runs as averages: "ours_s", "ffmpeg_s", their processor seconds, "ratio" (our
// processor time over the program's) and "wall_ratio" (the clocks).
inline void SetCpuRaceCounters(benchmark::State &State, double Ours, double Theirs, double OursCpu,
                               double TheirsCpu)
{
    const double runs = double(State.iterations());
    State.counters["ours_s"] = Ours / runs;
    State.counters["ffmpeg_s"] = Theirs / runs;
    State.counters["ours_cpu_s"] = OursCpu / runs;
    State.counters["ffmpeg_cpu_s"] = TheirsCpu / runs;
    State.counters["ratio"] = TheirsCpu > 0 ? OursCpu / TheirsCpu : 0;
    State.counters["wall_ratio"] = Theirs > 0 ? Ours / Theirs : 0;
}

// One run of a race on the clock: Ours, then Theirs; "ours_s", TheirsName and "ratio" (our time over
// the program's).
inline void RaceOnClock(benchmark::State &State, const std::function<void()> &Ours,
                        const std::function<void()> &Theirs, const char *TheirsName)
{
    auto start = std::chrono::steady_clock::now();
    Ours();
    const double ours = Since(start);
    start = std::chrono::steady_clock::now();
    Theirs();
    const double theirs = Since(start);
    State.counters["ours_s"] = ours;
    State.counters[TheirsName] = theirs;
    State.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

// The bench program's main under an application of type TApp; a widget application draws offscreen
// unless a platform is set.
template <class TApp> int RunBenchmarks(int argc, char **argv)
{
    if constexpr (!std::is_same_v<TApp, QCoreApplication>)
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    TApp app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
