// A full-HD document page of three stroked and shadowed text layers and one picture layer: painting the
// rendered layers onto the page, and rendering them anew before painting.
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqShape.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace
{
// Times painting alone against rendering plus painting, on one page built the same way for both.
// The fixture's constructor fills the page and renders each layer once, before the timed loop
// starts, so setup is not counted. BM_PaintFullHdPage then repeats only Paint, while
// BM_RenderAndPaintFullHdPage first renders every layer again, so the gap between the two figures
// is the cost of rendering. Nothing on the page changes between rounds, so each round repeats the
// same work.
struct FullHdPage {
    QTemporaryDir dir;
    // Members are initialised in declaration order, and view, page and layers each depend on the
    // one before, so they must stay in this order. dir comes first and is therefore destroyed
    // last, which keeps the picture file in place until the view is gone.
    TVyqPtr<TVyqView> view{MakeView()};
    TVyqPage *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    TVyqLayerCollection *layers = page->Layers();
    TBitmap32 target{1920, 1080};

    static TVyqView *MakeView()
    {
        RegisterVyqFormatClasses();
        RegisterVyqShapeClasses();
        RegisterVyqPageClasses();
        RegisterVyqViewClasses();
        auto *view = VyqCreate<TVyqView>(nullptr);
        view->Format()->SetSize({1920, 1080});
        view->Empty();
        return view;
    }

    FullHdPage()
    {
        page->Fill()->SetSolid(0xFF304070);
        QImage picture(800, 600, QImage::Format_ARGB32);
        // Red follows the column, green the row and blue the diagonal, each wrapping at 256: pixel
        // (300, 10) becomes (44, 10, 54).
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        const QString file = dir.filePath(QStringLiteral("picture.png"));
        picture.save(file);
        auto *image = VyqCreate<TVyqLayerPicture>(layers);
        image->Image()->SetFileName(file);
        image->SetPosition(TFloatRect{100, 100, 900, 700});
        Render(image);
        const QString lines[] = {QStringLiteral("Our summer"), QStringLiteral("by the sea"),
                                 QStringLiteral("2026")};
        for (int i = 0; i < 3; ++i) {
            auto *text = VyqCreate<TVyqLayerText>(layers);
            text->Text()->SetFont(QStringLiteral("DejaVu Sans"));
            text->Text()->SetText(lines[i]);
            text->Fill()->SetSolid(0xFFFFFFFF);
            text->Stroke()->SetEnable(true);
            text->Stroke()->SetWidth(0.05f);
            auto *shadow = text->Effects()->FindIs<TVyqEffectShadow>();
            shadow->SetSmooth(4);
            shadow->SetEnable(true);
            // The boxes are 230 high and start 280 apart, so the third spans 710 to 940 and fits
            // the 1080 rows before it is turned.
            text->SetPosition(TFloatRect{960, 150.0f + i * 280, 1800, 380.0f + i * 280});
            text->SetAngle(i * 10.0f);
            Render(text);
        }
    }
    // An update opened and closed with no change between is how a layer is made to render here.
    // The constructor calls it once a layer's settings are complete.
    static void Render(TVyqLayer *Layer)
    {
        Layer->BeginUpdate();
        Layer->EndUpdate(2);
    }
    void Paint() { page->Paint(&target, TVyqPaintFlag{pf_Bitmap}); }
};

void BM_PaintFullHdPage(benchmark::State &state)
{
    FullHdPage page;
    for (auto _ : state) {
        page.Paint();
        benchmark::DoNotOptimize(page.target.Bits());
    }
}
BENCHMARK(BM_PaintFullHdPage)->Unit(benchmark::kMillisecond);

void BM_RenderAndPaintFullHdPage(benchmark::State &state)
{
    FullHdPage page;
    for (auto _ : state) {
        // The cast is unchecked, so the collection must hold nothing but layers.
        for (TVyqObject *item : page.layers->ItemList())
            FullHdPage::Render(static_cast<TVyqLayer *>(item));
        page.Paint();
        benchmark::DoNotOptimize(page.target.Bits());
    }
}
BENCHMARK(BM_RenderAndPaintFullHdPage)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must come
    // first. It also replaces a value set from outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
