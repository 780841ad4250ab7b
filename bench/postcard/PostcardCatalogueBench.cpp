// Listing 100 templates as the postcard wizard opens (placeholder counts read, demo lengths probed),
// against the ffprobe program reading the 100 demos' durations in the same run. The templates are
// copies of the shipped ones. The counter "ratio" is our wall time over the program's (goal: at
// most 2).
#include "bench/BenchRace.h"
#include "src/postcard/TemplateCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

constexpr int TemplateCount = 100;

// TemplateCount copies of the shipped templates in Folder; their demos.
QStringList MakeTemplates(const QString &Folder)
{
    const QString shipped =
        QCoreApplication::applicationDirPath() + QStringLiteral("/Templates/POSTCARD/STANDART/");
    const QStringList names = postcard::ListTemplateNames(shipped);
    QStringList demos;
    if (names.isEmpty())
        return demos;
    for (int i = 0; i < TemplateCount; ++i) {
        const QString from = shipped + names[i % names.size()];
        const QString to = Folder + QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0'));
        for (const char *ext : {".vpt", ".jpg", ".mp4", ".Info", ".vptex"})
            QFile::copy(from + QLatin1String(ext), to + QLatin1String(ext));
        demos << to + QStringLiteral(".mp4");
    }
    return demos;
}

void BM_PostcardCatalogueVsFfprobe(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/STANDART/");
    QDir().mkpath(folder);
    const QStringList demos = MakeTemplates(folder);
    if (demos.isEmpty()) {
        State.SkipWithError("the shipped templates are missing");
        return;
    }
    const auto ours = [&folder] {
        const auto entries = postcard::LoadTemplateCatalogue(folder, QString());
        benchmark::DoNotOptimize(entries.size());
    };
    const auto theirs = [&demos] {
        for (const QString &demo : demos) {
            QProcess p;
            p.start(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                     demo});
            p.waitForFinished(60000);
        }
    };
    for (auto _ : State)
        bench::RaceOnClock(State, ours, theirs, "ffprobe_s");
}

BENCHMARK(BM_PostcardCatalogueVsFfprobe)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::RunBenchmarks<QApplication>(argc, argv);
}
