// The main window's construction: what a user waits for between the start and the first show.
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

void BM_MainWindowConstruction(benchmark::State &State)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    static TEditorModules *Modules = new TEditorModules();
    (void)Modules;
    for (auto _ : State) {
        auto form = std::make_unique<TMainForm>(nullptr, QStringList{});
        benchmark::DoNotOptimize(form.get());
        form.reset();
    }
}
BENCHMARK(BM_MainWindowConstruction)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
