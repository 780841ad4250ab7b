// Saving and loading a large project: 1,000 storyboard items and 300 layers.
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

struct TBenchProject {
    TBenchProject()
    {
        static const bool ready = (TempManagerInitialization(), InstallVideoItemServices(), true);
        (void)ready;
        Doc.StoryBoard = &TimeLine;
        QImage image(32, 18, QImage::Format_ARGB32);
        image.fill(0xFF204060);
        const QString picture = Dir.filePath(QStringLiteral("photo.png"));
        image.save(picture);
        for (int i = 0; i < 1000; ++i) {
            auto *photo = new TVideoItemPhoto;
            photo->PhotoFile = picture;
            photo->Duration = 3000 + i % 7 * 250;
            photo->Transition.Duration = 1000;
            Doc.AddItem(photo, true);
        }
        for (int i = 0; i < 300; ++i) {
            auto *layer = new TLayerTrack(TimeLine.LayersList());
            layer->Title = QStringLiteral("Layer %1").arg(i);
            layer->CutBegin = int64_t(i) * 2000;
            layer->CutEnd = layer->CutBegin + 4000;
            TimeLine.LayersList()->AddLayer(layer, true);
        }
        Doc.SetLayersData(QStringLiteral("&п;&»;&ї;&#60;?xml version=\"1.0\"?><Template/>"));
        File = Dir.filePath(QStringLiteral("big.zerazo"));
    }

    QTemporaryDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    QString File;
};

TBenchProject &Project()
{
    static TBenchProject project;
    return project;
}

void BM_SaveProject(benchmark::State &state)
{
    TBenchProject &p = Project();
    for (auto _ : state)
        p.Doc.SaveProject(p.File, false, true);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State &state)
{
    TBenchProject &p = Project();
    p.Doc.SaveProject(p.File, false, true);
    TTimeLineModel timeline;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeline;
    for (auto _ : state) {
        if (!doc.LoadProject(p.File) || doc.Count() != 1000)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Items make working folders under the per-user folders: keep them out of the user's own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
