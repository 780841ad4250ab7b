// A drag of the text page's transparency slider on a project of 300 text layers, through the
// slider's own handlers: the value to the layer, the undo record and the layers template text.
// Goal: a step under 16 ms on one core (a drag at 60 Hz).
#include "platform/vcl/Application.h"
#include "src/foundation/Posbar.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int TextLayers = 300;

struct TDragWindow {
    TDragWindow()
    {
        static TEditorModules *Modules = new TEditorModules(false);
        (void)Modules;
        if (!Application)
            App = std::make_unique<TApplication>();
        Form = std::make_unique<TMainForm>(nullptr, QStringList{});
        Form->FormShow(nullptr);
        Form->LoadEmptyTemplate();
        TVyqView *view = Form->LayerView()->View();
        auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
        for (int i = 1; i <= TextLayers; ++i) {
            Layer = VyqCreate<TVyqLayerText>(page->Layers());
            Layer->Text()->SetText(QStringLiteral("Title number %1").arg(i));
            Form->AddVyqObjectToTimeLine(Layer, 7000);
        }
        view->UnSelectLayer(false);
        view->SelectLayer(Layer, false);
        Form->LayerOptions().OpenLayerOptions();
        Bar = dynamic_cast<TPosbar *>(Form->FindComponent(QStringLiteral("TrackBarTextAlpha")));
    }
    // The slider moved to Position as a drag moves it.
    void Move(int64_t Position)
    {
        Bar->SetPosition(Position);
        Bar->OnChangePosMoving(Bar, msProgress, Position);
    }
    // The next position, back and forth between 50 and 100 %.
    int64_t Next()
    {
        FStep = FStep >= 49 ? -49 : FStep + 1;
        return 100 - (FStep < 0 ? -FStep : FStep);
    }

    std::unique_ptr<TApplication> App;
    std::unique_ptr<TMainForm> Form;
    TVyqLayerText *Layer = nullptr;
    TPosbar *Bar = nullptr;

private:
    int FStep = 0;
};

TDragWindow &Window()
{
    static TDragWindow *W = new TDragWindow();
    return *W;
}

bool Ready(benchmark::State &State, const TDragWindow &W)
{
    if (W.Bar == nullptr || !W.Bar->Enabled()) {
        State.SkipWithError("no transparency slider for the text layer");
        return false;
    }
    return true;
}

// One step of a drag already under way: the undo record was taken at the press.
void BM_TextAlphaDragMove300(benchmark::State &State)
{
    TDragWindow &w = Window();
    if (!Ready(State, w))
        return;
    w.Bar->OnChangePosBegin(w.Bar, msProgress, w.Bar->Position());
    for (auto _ : State)
        w.Move(w.Next());
    w.Bar->OnChangePosEnd(w.Bar, msNone, w.Bar->Position());
    State.counters["layers"] = TextLayers;
}
BENCHMARK(BM_TextAlphaDragMove300)->Unit(benchmark::kMillisecond);

// A whole drag of one step: press (the undo record), move, release (the record kept).
void BM_TextAlphaDragOfOneStep300(benchmark::State &State)
{
    TDragWindow &w = Window();
    if (!Ready(State, w))
        return;
    const int32_t records = w.Form->History()->Count();
    int64_t drags = 0;
    for (auto _ : State) {
        const int64_t to = w.Next();
        w.Bar->OnChangePosBegin(w.Bar, msProgress, w.Bar->Position());
        w.Move(to);
        w.Bar->OnChangePosEnd(w.Bar, msNone, to);
        ++drags;
    }
    if (w.Form->History()->Count() == records)
        State.SkipWithError("the drags left no undo record");
    State.counters["layers"] = TextLayers;
    State.counters["drags"] = double(drags);
}
BENCHMARK(BM_TextAlphaDragOfOneStep300)->Unit(benchmark::kMillisecond);

} // namespace
