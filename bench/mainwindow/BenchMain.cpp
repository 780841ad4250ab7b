// Entry of the main window's benchmarks: each of the folder's other files registers its own.
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // A display given from outside (xvfb-run with xcb) is kept: the idle figure counts its share.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
