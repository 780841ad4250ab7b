// The titles and pictures pages' browsers: all of them filled from the shipped catalogues as the
// window does at its start (goal: under 150 ms on one core), and a pictures category of 200
// stickers chosen (goal: under 100 ms).
#include "platform/views/ImageEnMView.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/titles/PictureCatalogue.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <tuple>

namespace
{

TMainForm &Window()
{
    static TEditorModules *Modules = new TEditorModules();
    (void)Modules;
    static TMainForm *Form = new TMainForm(nullptr, QStringList{});
    return *Form;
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
    }
    State.counters["items"] = double(items);
}
BENCHMARK(BM_TitlesAndPicturesBrowsersAtStart)->Unit(benchmark::kMillisecond);

void BM_PicturesCategoryOf200Stickers(benchmark::State &State)
{
    TMainForm &f = Window();
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *pictures = dynamic_cast<TImageEnMView *>(f.FindComponent(QStringLiteral("BrowserPictures")));
    const QStringList keys =
        LoadPictureCategories(ProgramFolder + QStringLiteral("Data/Pictures/"), GetLanguageName()).Keys;
    if (pictures == nullptr || keys.size() < 2) {
        State.SkipWithError("no pictures browser or category");
        return;
    }
    // The window's second category, read from a program folder that holds 200 stickers in it.
    QTemporaryDir program;
    const QString folder =
        program.path() + QStringLiteral("/Data/Pictures/") + keys[1].toLower() + QLatin1Char('/');
    QDir().mkpath(folder);
    QImage sticker(256, 256, QImage::Format_ARGB32);
    for (int i = 0; i < 200; ++i) {
        sticker.fill(QColor::fromHsv(i * 7 % 360, 200, 230, 200));
        sticker.save(folder + QStringLiteral("%1.png").arg(i, 3, 10, QLatin1Char('0')));
    }
    const QString shipped = ProgramFolder;
    ProgramFolder = program.path() + QLatin1Char('/');
    for (auto _ : State)
        p.LoadPicturesBrowser(1);
    ProgramFolder = shipped;
    State.counters["stickers"] = double(pictures->ImageCount() - 1);
}
BENCHMARK(BM_PicturesCategoryOf200Stickers)->Unit(benchmark::kMillisecond);

} // namespace
