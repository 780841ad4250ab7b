// The timeline model at project scale: 2,000 slides, 500 layers on a few levels, 200 music tracks.
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <benchmark/benchmark.h>

namespace
{
void Fill(TTimeLineModel &m)
{
    for (int i = 0; i < 2000; ++i) {
        TFrame *f = m.AddEmptyFrame();
        f->SetDuration(3000 + (i % 7) * 250);
        f->SetCutRight(f->Duration());
        if (i % 10 == 3)
            f->SetSelect(true);
    }
    for (int i = 0; i < 500; ++i) {
        auto *l = new TLayerTrack(m.LayersList());
        l->CutBegin = int64_t(i) * 9000;
        l->CutEnd = l->CutBegin + 4000 + (i % 5) * 3000;
        l->SetLevel(i % 3);
        m.LayersList()->AddLayer(l, true);
    }
    for (int i = 0; i < 200; ++i) {
        auto *t = new TMusicTrack(m.TrackList());
        t->SetTimeStart(int64_t(i) * 30000);
        t->CutEnd = 25000 + (i % 4) * 5000;
        t->Duration = 60000;
        t->SetLevel(i % 2);
        m.TrackList()->AddTrack(t, true);
    }
}

void BM_MoveSelection(benchmark::State &state)
{
    TTimeLineModel m;
    Fill(m);
    bool toFront = true;
    for (auto _ : state) {
        const int32_t from = m.FrameList()->IndexOf(m.FirstSelectFrame());
        m.MoveSelection(from, toFront ? 0 : m.FrameList()->Count() - 1);
        toFront = !toFront;
    }
}
BENCHMARK(BM_MoveSelection)->Unit(benchmark::kMicrosecond);

void BM_InsertAtFront(benchmark::State &state)
{
    TTimeLineModel m;
    Fill(m);
    int32_t overlay = -1;
    for (auto _ : state) {
        m.InsertEmptyFrame(0);
        auto *layer = new TLayerTrack(m.LayersList());
        layer->CutEnd = 2000;
        m.LayersList()->InsertLayer(0, layer, true, overlay);
        auto *track = new TMusicTrack(m.TrackList());
        track->CutEnd = 2000;
        m.TrackList()->InsertTrack(0, track, true, overlay);
        state.PauseTiming();
        m.DelFrame(0);
        m.LayersList()->DelLayer(0);
        m.TrackList()->DelTrack(0, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertAtFront)->Unit(benchmark::kMicrosecond);

// Start of every slide on the time line, plus the lengths of the layer and track rows.
void BM_LayoutTimes(benchmark::State &state)
{
    TTimeLineModel m;
    Fill(m);
    for (auto _ : state) {
        double sum = 0;
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i)
            sum += m.GetPreviusDuration(m.FrameList()->GetFrame(i));
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(m.LayersList()->GetAllTimeLength());
        benchmark::DoNotOptimize(m.TrackList()->GetAllTimeLength(false));
    }
}
BENCHMARK(BM_LayoutTimes)->Unit(benchmark::kMicrosecond);

// Shifting everything after a slide, with level fitting, as a slide move does.
void BM_ShiftLayersAndTracks(benchmark::State &state)
{
    TTimeLineModel m;
    Fill(m);
    int64_t move = 1500;
    for (auto _ : state) {
        m.MoveLayers(m.LayersList(), 100000, move);
        m.MoveTracks(m.TrackList(), 100000, move);
        move = -move;
    }
}
BENCHMARK(BM_ShiftLayersAndTracks)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
