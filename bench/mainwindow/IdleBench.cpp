// What the editor costs before and while a user does nothing: the time from the start to a window
// on the screen, and the processor time and threads of an idle minute after it. Run it under the
// display a user has (xvfb-run with QT_QPA_PLATFORM=xcb) to count the window system's share too.
#include "src/foundation/AppDataManager.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/tracking/TrackingAPI.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace
{

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int32_t ThreadCount()
{
    return int32_t(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

void RunEvents(int32_t Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// As the program starts the editor: modules, tracking, the window built and shown; the clock stops
// once the window system shows it.
void BM_StartToShownWindowThenIdleMinute(benchmark::State &State)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    const int32_t idleMs = int32_t(State.range(0)) * 1000;
    for (auto _ : State) {
        QElapsedTimer clock;
        clock.start();
        auto modules = std::make_unique<TEditorModules>();
        if (TrackingAPI && AppDataManager)
            TrackingAPI->InitSDK(QStringLiteral("bench"), ProgramVersion, QString(),
                                 AppDataManager->AppDirectory + QStringLiteral("Logs/"), QString());
        MainFormCreated = false;
        auto form = std::make_unique<TMainForm>(nullptr, QStringList{});
        form->Show();
        QWidget *w = form->Widget();
        while (!(w->windowHandle() && w->windowHandle()->isExposed()) && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double startMs = double(clock.nsecsElapsed()) / 1e6;

        // The start-up's deferred steps (first-show timers) settle before the minute is taken.
        RunEvents(5000);
        const double cpu0 = ProcessCpuSeconds();
        QElapsedTimer idle;
        idle.start();
        RunEvents(idleMs);
        const double wall = double(idle.nsecsElapsed()) / 1e9;
        const double cpu = ProcessCpuSeconds() - cpu0;

        State.counters["start_to_shown_ms"] = startMs;
        State.counters["idle_cpu_s"] = cpu;
        State.counters["idle_cpu_percent"] = 100.0 * cpu / wall;
        State.counters["threads"] = ThreadCount();
        State.SetIterationTime(wall);

        form.reset();
        if (TrackingAPI)
            TrackingAPI->FinalSDK();
        modules.reset();
    }
}
BENCHMARK(BM_StartToShownWindowThenIdleMinute)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
