// A 30-layer animated title playing in the editor: per 20 ms tick of the preview the layers are
// brought to the time and the 960 x 540 page is painted again; and the template saved as a file.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/LayersAtTime.h"
#include "src/templateeditor/TemplateFile.h"
#include "src/templateeditor/TemplateUserData.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace
{
constexpr int LayerCount = 30;
constexpr int64_t Duration = 10000;
constexpr int64_t Tick = 20;

QTemporaryDir *Folder = nullptr;

struct TBenchTitle {
    TBenchTitle()
    {
        RegisterVyqLibraryClasses();
        View.reset(VyqCreate<TVyqView>(nullptr));
        View->Format()->SetUnits(u_Px);
        View->Format()->SetDpi(96);
        View->Format()->SetSize({960, 540});
        View->Empty();
        View->UnSelectLayer(false);
        View->Resize(960, 540);
        auto *page = dynamic_cast<TVyqPage *>(View->Pages()->Items(0));
        page->Fill()->SetMode(fm_Solid);
        page->Fill()->SetSolid(0xFF203040);
        const QString picture = Folder->path() + QStringLiteral("/picture.png");
        QImage image(320, 240, QImage::Format_ARGB32);
        image.fill(QColor(200, 120, 40));
        image.save(picture);
        // Texts, shapes and pictures in turn, each shown for a part of the title with a fade, a
        // roll or a run line.
        const TLayerAnimationType ins[] = {atArrival, atRollInLeft, atZoomIn, atRunLineHoriz,
                                           atMoveFromCorner};
        const TLayerAnimationType outs[] = {atDeparture, atRollOutRight, atZoomOut, atDeparture,
                                            atMoveToCorner};
        for (int i = 0; i < LayerCount; ++i) {
            TVyqLayer *layer = nullptr;
            switch (i % 3) {
            case 0: {
                auto *text = VyqCreate<TVyqLayerText>(page->Layers());
                text->Text()->SetText(QStringLiteral("Title line %1").arg(i));
                text->Stroke()->SetEnable(true);
                layer = text;
                break;
            }
            case 1: {
                auto *shape = VyqCreate<TVyqLayerShapeRect>(page->Layers());
                shape->Fill()->SetSolid(0xFF3060C0);
                layer = shape;
                break;
            }
            default: {
                auto *pic = VyqCreate<TVyqLayerPicture>(page->Layers());
                pic->Image()->SetAutoProp(true);
                pic->Image()->SetFileName(picture);
                layer = pic;
            }
            }
            if (TVyqEffectShadow *shadow = layer->Effects()->FindIs<TVyqEffectShadow>())
                shadow->SetEnable(i % 2 == 0);
            const float x = float(i % 6) * 150, y = float(i / 6) * 100;
            layer->SetLocation({x, y, x + 220, y + 90});
            AddLayerAnimationRec(layer, Duration, Ids);
            TLayerAnimationRec &rec = *LayerAnimationRecOf(layer);
            rec.LayerCutBegin = (i * 137) % 4000;
            rec.LayerCutEnd = std::min<int64_t>(Duration, rec.LayerCutBegin + 5000 + (i * 71) % 1000);
            rec.AnimationIn.Include(ins[i % 5]);
            rec.AnimationOut.Include(outs[i % 5]);
            rec.AnimTimeIn = 1000;
            rec.AnimTimeOut = 800;
        }
    }
    ~TBenchTitle() { FreeLayerAnimationRecs(View.get()); }

    // One tick of the playing preview: the pass when the time left the quiet window, then the
    // repaint of the page.
    void PlayTick()
    {
        T = (T + Tick) % Duration;
        if (T <= Prev || T >= Next)
            ShowLayersAtTime({View.get(), nullptr, Duration, &Lock, nullptr}, T, Prev, Next);
        View->Paint(View->Buffer(), TVyqPaintFlag{pf_Bitmap});
    }

    TVyqPtr<TVyqView> View;
    TLayerIdCounter Ids;
    std::atomic<bool> Lock{false};
    int64_t T = 0, Prev = -1, Next = -1;
};

// The share of the page's pixels that show a layer.
double Covered(const TBitmap32 &Page)
{
    // No layer reaches the bottom right corner.
    const TColor32 ground = *Page.PixelPtr(Page.Width() - 10, Page.Height() - 10);
    int64_t shown = 0;
    for (int32_t y = 0; y < Page.Height(); ++y)
        for (int32_t x = 0; x < Page.Width(); ++x)
            shown += *Page.PixelPtr(x, y) != ground;
    return double(shown) / double(int64_t(Page.Width()) * Page.Height());
}

void BM_PlayTick(benchmark::State &State)
{
    TBenchTitle title;
    // Once through the title first: a page that never changes would time nothing.
    double least = 1, most = 0;
    for (int64_t t = 0; t < Duration; t += Tick) {
        title.PlayTick();
        if (title.T % 500 == 0) {
            const double covered = Covered(*title.View->Buffer());
            least = std::min(least, covered);
            most = std::max(most, covered);
        }
    }
    if (most - least < 0.05) {
        State.SkipWithError("the layers do not come and go");
        return;
    }
    for (auto _ : State)
        title.PlayTick();
    State.counters["layers"] = LayerCount;
    State.counters["covered_min"] = least;
    State.counters["covered_max"] = most;
}
BENCHMARK(BM_PlayTick)->Unit(benchmark::kMillisecond);

// The pass alone, every tick (no quiet window), to see its share.
void BM_LayerPass(benchmark::State &State)
{
    TBenchTitle title;
    int64_t t = 0, prev = -1, next = -1;
    for (auto _ : State) {
        t = (t + Tick) % Duration;
        prev = next = -1;
        ShowLayersAtTime({title.View.get(), nullptr, Duration, &title.Lock, nullptr}, t, prev, next);
    }
}
BENCHMARK(BM_LayerPass)->Unit(benchmark::kMillisecond);

// Saving the template: its records as text, the packed document and its 960-wide thumbnail.
void BM_SaveTemplate(benchmark::State &State)
{
    TBenchTitle title;
    const QString path = Folder->path() + QStringLiteral("/Bench.brtz");
    const QString doc = Folder->path() + QStringLiteral("/doc");
    QDir().mkpath(doc);
    for (auto _ : State) {
        title.View->SetUserData(LayersUserDataToXML(title.View.get(), Duration, QString(), false));
        if (!SaveTemplateFile(title.View.get(), path, doc, false, {}).isEmpty()) {
            State.SkipWithError("the template was not written");
            break;
        }
    }
    State.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_SaveTemplate)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("TMPDIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Folder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
