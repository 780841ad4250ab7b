// The titles and pictures pages' browsers: all of them filled from the shipped catalogues as the
// window does at its start (goal: under 150 ms on one core), and a pictures category of 200
// stickers chosen (goal: under 100 ms until the thumbnails on screen are drawn; the time until all
// 200 are drawn is the second figure). The thumbnails load on the browser's own thread, so the CPU
// column counts the whole process.
#include "platform/views/ImageEnMView.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/titles/PictureCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <tuple>

namespace
{

TImageEnMView *PicturesBrowser(TMainForm &F)
{
    return dynamic_cast<TImageEnMView *>(F.FindComponent(QStringLiteral("BrowserPictures")));
}

// Made on first use and freed before the application (FreeTitlesPagesWindow), so that the window's players
// and sound output stop and the process can end.
std::unique_ptr<TEditorModules> Modules;
std::unique_ptr<TMainForm> Form;

TMainForm &Window()
{
    if (!Form) {
        Modules = std::make_unique<TEditorModules>();
        Form = std::make_unique<TMainForm>(nullptr, QStringList{});
        // The hidden window lays out nothing: the pictures browser gets about the size it has in a
        // 1600×1000 window (the side pages less the category column), so that as many thumbnails
        // are on screen as a user sees there.
        if (auto *pictures = PicturesBrowser(*Form)) {
            pictures->SetAlign(alNone);
            pictures->SetBounds(pictures->Left(), pictures->Top(), 520, 600);
        }
    }
    return *Form;
}

// The cells on screen now.
int32_t CellsOnScreen(const TImageEnMView &B)
{
    int32_t n = 0;
    for (int32_t i = 0; i < B.ImageCount() && B.ImageY(i) < B.Height(); ++i)
        n += B.ImageY(i) + B.ThumbHeight() > 0 ? 1 : 0;
    return n;
}

// Runs the event loop until the browser's cells on screen (or all of them) have their thumbnails,
// then draws it. False after 10 s.
bool WaitUntilDrawn(TImageEnMView &B, bool All)
{
    const auto ready = [&B, All] {
        for (int32_t i = 0; i < B.ImageCount(); ++i) {
            if (!All && B.ImageY(i) >= B.Height())
                break;
            if (B.ImageLoading(i) && (All || B.ImageY(i) + B.ThumbHeight() > 0))
                return false;
        }
        return true;
    };
    // The loader's results arrive as events; the tick bounds each wait for them.
    QTimer tick;
    tick.start(20);
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    benchmark::DoNotOptimize(B.Widget()->grab().size());
    return true;
}

void BM_TitlesAndPicturesBrowsersAtStart(benchmark::State &State)
{
    TMainForm &f = Window();
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *texts = dynamic_cast<TImageEnMView *>(f.FindComponent(QStringLiteral("BrowserTextPresets")));
    if (texts == nullptr) {
        State.SkipWithError("no text presets browser");
        return;
    }
    TImageEnMView *pictures = PicturesBrowser(f);
    int64_t items = 0;
    for (auto _ : State) {
        p.ImageEnTitlesComplex()->Clear();
        p.LoadTitlesBrowser(p.ImageEnTitlesComplex(), 1);
        p.LoadTextPresetsBrowser(texts);
        p.LoadPicturesBrowserAll();
        // Each browser with its folder and highest icon, as the window fills them.
        const std::tuple<const char *, const char *, int32_t> animations[] = {
            {"BrowserTextAnimationIn", "TextIn", 12},
            {"BrowserTextAnimationOut", "TextOut", 9},
            {"BrowserClipartAnimationIn", "ClipartIn", 11},
            {"BrowserClipartAnimationOut", "ClipartOut", 9},
        };
        items = p.ImageEnTitlesComplex()->ImageCount() + texts->ImageCount();
        for (const auto &[name, folder, highest] : animations) {
            auto *browser = dynamic_cast<TImageEnMView *>(f.FindComponent(QLatin1String(name)));
            if (browser == nullptr)
                continue;
            p.LoadAnimationBrowser(browser, ProgramFolder + QStringLiteral("Data/AnimLayer/%1/").arg(folder),
                                   highest);
            items += browser->ImageCount();
        }
        if (pictures != nullptr && !WaitUntilDrawn(*pictures, false))
            State.SkipWithError("the pictures on screen were not drawn");
    }
    State.counters["items"] = double(items);
}
BENCHMARK(BM_TitlesAndPicturesBrowsersAtStart)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The window's second category, read from a program folder that holds 200 stickers in it.
class TStickerProgram
{
public:
    TStickerProgram()
    {
        Keys =
            LoadPictureCategories(ProgramFolder + QStringLiteral("Data/Pictures/"), GetLanguageName()).Keys;
        if (Keys.size() < 2)
            return;
        const QString folder =
            Program.path() + QStringLiteral("/Data/Pictures/") + Keys[1].toLower() + QLatin1Char('/');
        QDir().mkpath(folder);
        QImage sticker(256, 256, QImage::Format_ARGB32);
        for (int i = 0; i < 200; ++i) {
            sticker.fill(QColor::fromHsv(i * 7 % 360, 200, 230, 200));
            sticker.save(folder + QStringLiteral("%1.png").arg(i, 3, 10, QLatin1Char('0')));
        }
        Shipped = ProgramFolder;
        ProgramFolder = Program.path() + QLatin1Char('/');
    }
    ~TStickerProgram()
    {
        if (!Shipped.isEmpty())
            ProgramFolder = Shipped;
    }
    bool Ready() const { return !Shipped.isEmpty(); }

private:
    QStringList Keys;
    QTemporaryDir Program;
    QString Shipped;
};

// Until the category is usable (All false: the thumbnails on screen drawn) or all 200 are drawn.
void PicturesCategory(benchmark::State &State, bool All)
{
    TMainForm &f = Window();
    TLayerOptionsPanel &p = f.LayerOptions();
    TImageEnMView *pictures = PicturesBrowser(f);
    TStickerProgram program;
    if (pictures == nullptr || !program.Ready()) {
        State.SkipWithError("no pictures browser or category");
        return;
    }
    int32_t onScreen = 0;
    for (auto _ : State) {
        p.LoadPicturesBrowser(1);
        if (!WaitUntilDrawn(*pictures, All)) {
            State.SkipWithError("the thumbnails were not drawn");
            break;
        }
        onScreen = CellsOnScreen(*pictures);
    }
    State.counters["stickers"] = double(pictures->ImageCount() - 1);
    State.counters["on_screen"] = double(onScreen);
}

void BM_PicturesCategoryOf200Stickers(benchmark::State &State)
{
    PicturesCategory(State, false);
}
BENCHMARK(BM_PicturesCategoryOf200Stickers)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PicturesCategoryOf200StickersAllDrawn(benchmark::State &State)
{
    PicturesCategory(State, true);
}
BENCHMARK(BM_PicturesCategoryOf200StickersAllDrawn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

void FreeTitlesPagesWindow()
{
    Form.reset();
    Modules.reset();
}
