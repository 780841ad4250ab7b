// The two texts every layer edit and undo step writes and reads: the layers parameters snapshot and
// the layers template text of 300 text layers, written and read back unchanged.
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGradient.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/titles/LayersParams.h"
#include "src/titles/LayersTemplate.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int LayerCount = 300;

struct TBenchDoc {
    TBenchDoc()
    {
        RegisterVyqLibraryClasses();
        View = std::make_unique<TVyqProjectView>(nullptr);
        TVyqView *view = View->View();
        view->Format()->SetUnits(u_Px);
        view->Format()->SetDpi(96);
        view->Format()->SetSize({1920, 1080});
        view->Empty();
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
        auto *track = new TLayerTrack(TimeLine.LayersList());
        track->SetID(1);
        for (int i = 1; i <= LayerCount; ++i) {
            auto *layer = VyqCreate<TVyqLayerText>(page->Layers());
            layer->SetID(i);
            layer->Text()->SetText(QStringLiteral("Title number %1").arg(i));
            layer->Fill()->SetMode(fm_Gradient);
            layer->Fill()->Gradient()->SetColors({0xFF102030, 0xFFFFFFFF});
            layer->Stroke()->SetEnable(true);
            layer->Effects()->FindIs<TVyqEffectShadow>()->SetEnable(true);
            layer->SetLocation(
                {float(i % 20) * 90, float(i % 12) * 80, float(i % 20) * 90 + 400, float(i % 12) * 80 + 120});
            track->AddVyqLayer(i, layer);
        }
        TimeLine.LayersList()->AppendDirect(std::unique_ptr<TLayerTrack>(track));
        Target.View = View.get();
        Target.TimeLine = &TimeLine;
        Target.Project = &Project;
        // The page already has the output frame's size, as it has between edits.
        Target.FrameWidth = 1920;
        Target.FrameHeight = 1080;
    }

    // Writes both texts, reads them back and answers the snapshot written.
    QString RoundTrip()
    {
        QString text;
        View->View()->SaveToString(text);
        Project.SetLayersData(EscapeTemplateText(text));
        const QString params = GetVYQParamsLayers(*View, TimeLine);
        LoadLayersTemplateText(Target, true, QString());
        LoadVyqParamsLayersFromString(*View, TimeLine, params);
        return params;
    }

    TTimeLineModel TimeLine;
    TProjectVideoEditor Project;
    std::unique_ptr<TVyqProjectView> View;
    TLayersTemplateTarget Target;
};

void BM_LayerTextsRoundTrip(benchmark::State &State)
{
    TBenchDoc doc;
    // The first round trip gives the page's crop layer its size; from then on both texts must come
    // back byte for byte.
    doc.RoundTrip();
    const QString firstParams = doc.RoundTrip();
    const QString layersData = doc.Project.LayersData();
    QString params;
    for (auto _ : State)
        params = doc.RoundTrip();
    if (params != firstParams || doc.Project.LayersData() != layersData)
        State.SkipWithError("the texts changed on reading them back");
    State.counters["layers"] = LayerCount;
}
BENCHMARK(BM_LayerTextsRoundTrip)->Unit(benchmark::kMillisecond);

// The four steps apart, to see where the time goes: writing the template text, writing the
// snapshot, reading the template text, reading the snapshot.
void BM_Step(benchmark::State &State)
{
    TBenchDoc doc;
    QString text;
    doc.View->View()->SaveToString(text);
    doc.Project.SetLayersData(EscapeTemplateText(text));
    const QString params = GetVYQParamsLayers(*doc.View, doc.TimeLine);
    for (auto _ : State) {
        switch (State.range(0)) {
        case 0:
            doc.View->View()->SaveToString(text);
            benchmark::DoNotOptimize(EscapeTemplateText(text).size());
            break;
        case 1:
            benchmark::DoNotOptimize(GetVYQParamsLayers(*doc.View, doc.TimeLine).size());
            break;
        case 2:
            LoadLayersTemplateText(doc.Target, true, QString());
            break;
        default:
            LoadVyqParamsLayersFromString(*doc.View, doc.TimeLine, params);
        }
    }
}
BENCHMARK(BM_Step)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
} // namespace

// The pages benchmarks' window, freed while the application lives.
void FreeTitlesPagesWindow();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeTitlesPagesWindow();
    return 0;
}
