// A speed-bar step of the clip panel on a 2,000-clip project with every link on: the clip's new
// speed, its transitions, and the rescale and move of 500 layers, 200 music and 100 voice tracks.
// The counter "ratio" is the mean time over one 60 Hz frame (16.7 ms); the goal is at most 1.
#include "src/project/ClipRipples.h"
#include "src/project/ClipTiming.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{

// The timeline bench's project shape, with video clips behind the slides.
void FillProject(TProjectVideoEditor &Editor, TTimeLineModel &Model)
{
    Editor.StoryBoard = &Model;
    Editor.Links = {true, true, true, true};
    for (int32_t i = 0; i < 2000; ++i) {
        auto Item = std::make_unique<TVideoItemFile>();
        const int32_t Length = 3000 + (i % 7) * 250;
        Item->CutEnd = Length;
        Item->SetFrameDuration(40);
        Item->Transition.Duration = 500;
        TFrame *Slide = Model.AddEmptyFrame();
        Slide->SetDataPointer(Item.get());
        Slide->SetDuration(Length);
        Slide->SetCutRight(Length);
        Slide->SetEffectDuration(500);
        Editor.List.push_back(std::move(Item));
    }
    for (int32_t i = 0; i < 500; ++i) {
        auto *Layer = new TLayerTrack(Model.LayersList());
        Layer->CutBegin = int64_t(i) * 9000;
        Layer->CutEnd = Layer->CutBegin + 4000 + (i % 5) * 3000;
        Layer->SetLevel(i % 3);
        Model.LayersList()->AddLayer(Layer, true);
    }
    for (TTrackList *Row : {Model.TrackList(), Model.RecordsTrackList()})
        for (int32_t i = 0; i < (Row == Model.TrackList() ? 200 : 100); ++i) {
            auto *Track = new TMusicTrack(Row);
            Track->SetTimeStart(int64_t(i) * 30000);
            Track->CutEnd = 25000 + (i % 4) * 5000;
            Track->Duration = 60000;
            Track->SetLevel(i % 2);
            Row->AddTrack(Track, true);
        }
    InitTimesOffset(Editor);
}

void BM_SpeedBarStepAllLinks(benchmark::State &State)
{
    // The document's parts are widgets' objects; the bench's main makes no application.
    int Argc = 1;
    char Name[] = "bench";
    char *Argv[] = {Name, nullptr};
    std::unique_ptr<QApplication> App;
    if (!QCoreApplication::instance())
        App = std::make_unique<QApplication>(Argc, Argv);
    TTimeLineModel Model;
    TProjectVideoEditor Editor;
    FillProject(Editor, Model);
    // The bar's neighbouring positions, back and forth, on a clip in the middle of the project.
    const float Speeds[] = {1.96f, 2.0f};
    int32_t Step = 0;
    double Seconds = 0;
    for (auto _ : State) {
        const auto T0 = std::chrono::steady_clock::now();
        const TRippleResult Result = ClipRipples::ApplySpeedToClip(Editor, 1000, Speeds[Step++ % 2], 14);
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
        benchmark::DoNotOptimize(Result);
    }
    const double Mean = State.iterations() > 0 ? Seconds / double(State.iterations()) : 0;
    State.counters["ratio"] = Mean / (1.0 / 60);
}
BENCHMARK(BM_SpeedBarStepAllLinks)->Unit(benchmark::kMicrosecond);

} // namespace
