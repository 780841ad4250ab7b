// The timeline model at project scale: 2,000 slides, 500 layers on a few levels, 200 music tracks;
// and the timeline control painting, scrolling and zooming such a project offscreen.
#include "platform/gr32/Bitmap32.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timeline/WavePaintData.h"
#include "src/timelinecontrol/StoryBoardView.h"
#include "src/timelinecontrol/TimeLineBitmaps.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include "platform/vcl/Controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace
{
// Puts the same project into an empty model for each model benchmark. All values come from the
// loop index, so runs are comparable. The slides last about 7,500 s together, and the layers and
// tracks begin within that span.
void Fill(TTimeLineModel &m)
{
    for (int i = 0; i < 2000; ++i) {
        TFrame *f = m.AddEmptyFrame();
        f->SetDuration(3000 + (i % 7) * 250);
        f->SetCutRight(f->Duration());
        // Selects slides 3, 13, 23 and so on up to 1993: 200 slides that are not next to each
        // other, so a move has to gather them from the whole list.
        if (i % 10 == 3)
            f->SetSelect(true);
    }
    for (int i = 0; i < 500; ++i) {
        auto *l = new TLayerTrack(m.LayersList());
        l->CutBegin = int64_t(i) * 9000;
        // Lengths run from 4 to 16 s while layers start every 9 s, so some overlap the next one.
        // Layers of one level start 27 s apart and therefore never overlap each other.
        l->CutEnd = l->CutBegin + 4000 + (i % 5) * 3000;
        l->SetLevel(i % 3);
        m.LayersList()->AddLayer(l, true);
    }
    for (int i = 0; i < 200; ++i) {
        auto *t = new TMusicTrack(m.TrackList());
        t->SetTimeStart(int64_t(i) * 30000);
        // The cuts last 25 to 40 s with a start every 30 s. Alternating between two levels leaves
        // 60 s between starts on one level, so no two tracks there collide.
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
        // The previous iteration has moved the selection, so its first index is looked up anew.
        // This lookup is part of the measured time.
        const int32_t from = m.FrameList()->IndexOf(m.FirstSelectFrame());
        m.MoveSelection(from, toFront ? 0 : m.FrameList()->Count() - 1);
        // Changing ends each time gives every iteration a real move; with a fixed target the
        // selection would already be there from the second one on.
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
        // The three new items are taken out again with the clock stopped. This keeps the lists at
        // their original size, so the time does not depend on how many iterations came before.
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
        // The results go nowhere else, so without these calls the compiler could drop the work
        // being timed.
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
        // The next pass takes back this one's shift, +1500 then -1500, so the items do not drift
        // away over many iterations.
        move = -move;
    }
}
BENCHMARK(BM_ShiftLayersAndTracks)->Unit(benchmark::kMicrosecond);
// Expects Duration in the same unit as the track's times. The name and end time are set before
// Init, and the sample count is read from WaveData only after it, so the loop fits whatever size
// the buffer has then.
void FillWave(TWavePaintData &W, int64_t Duration)
{
    W.FileName = QStringLiteral("sound.mp3");
    W.EndTime = Duration;
    W.Init();
    // The samples run 0, 53, 106, 39 and so on, staying within 0 to 119. That fits a signed char
    // and gives a jagged wave instead of a flat line.
    for (int32_t k = 0; k < W.WaveData.size(); ++k)
        W.WaveData[k] = char((k * 53) % 120);
    W.WaveDataPos = int32_t(W.WaveData.size());
}

// A 1920 x 720 control on the project above, every slide with a thumbnail, a waveform in memory and
// a few volume points. Zoom 0 fits the project to the width.
struct TControlProject {
    // With fewer than 2,000 clips the project has slides only, since the layer, music, voice and
    // video loops all test Clips as well as their own index. A positive Zoom is used as the scale
    // itself.
    explicit TControlProject(int64_t Clips, double Zoom)
    {
        C = std::make_unique<TTimeLineEx>(nullptr);
        C->SetBounds(0, 0, 1920, 720);
        C->SetMode(tlmTimeLine);
        TTimeLineModel &m = *C->Model();
        TBitmap32 thumb(160, 90);
        thumb.Clear(0xFF6A8CAF);
        int64_t total = 0;
        for (int64_t i = 0; i < Clips; ++i) {
            TFrame *f = m.AddEmptyFrame();
            f->SetName(QStringLiteral("Clip %1").arg(i));
            f->SetDuration(int32_t(3000 + (i % 7) * 250));
            f->SetCutRight(f->Duration());
            f->SetEffectDuration(i % 3 ? 1000 : 0);
            f->SetBitmap32(&thumb);
            f->SetEffectIconVisible(true);
            f->SetSoundIconVisible(true);
            TWavePaintData &w = *f->WavePaintData();
            w.FileName = QStringLiteral("clip%1.mp4").arg(i);
            w.EndTime = f->Duration();
            w.Init();
            for (int32_t k = 0; k < w.WaveData.size(); ++k)
                w.WaveData[k] = char((k * 37) % 120);
            w.WaveDataPos = int32_t(w.WaveData.size());
            f->VolumeMapControl()->AddPoint(TVolumePoint{500, 80}, true);
            f->VolumeMapControl()->AddPoint(TVolumePoint{2500, 40}, true);
            // A transition overlaps its neighbour, so its time is taken off. Clip 0 adds 3000 and
            // clip 1 adds 3250 - 1000 = 2250, making 5250 after two. The fit to the width below
            // uses this total.
            total += f->Duration() - f->EffectDuration();
        }
        for (int i = 0; i < 500 && Clips >= 2000; ++i) {
            auto *l = new TLayerTrack(m.LayersList());
            l->CutBegin = int64_t(i) * 9000;
            l->CutEnd = l->CutBegin + 4000 + (i % 5) * 3000;
            l->SetLevel(i % 3);
            m.LayersList()->AddLayer(l, true);
        }
        for (int i = 0; i < 200 && Clips >= 2000; ++i) {
            auto *t = new TMusicTrack(m.TrackList());
            t->SetTimeStart(int64_t(i) * 30000);
            t->CutEnd = 25000 + (i % 4) * 5000;
            t->Duration = 60000;
            t->SetLevel(i % 2);
            t->Title = QStringLiteral("Song %1 with a rather long title").arg(i);
            // The wave covers the track's whole 60 s and not just the cut, so Duration has to be
            // set before this call.
            FillWave(*t->WavePaintData(), t->Duration);
            t->VolumeMapControl()->AddPoint(TVolumePoint{1000, 80}, true);
            t->VolumeMapControl()->AddPoint(TVolumePoint{20000, 40}, true);
            m.TrackList()->AddTrack(t, true);
        }
        // Every other row filled too: voice-overs, and video layers with sound and envelope.
        for (int i = 0; i < 200 && Clips >= 2000; ++i) {
            auto *t = new TMusicTrack(m.RecordsTrackList());
            // Each voice-over starts 5 s after a music track and lasts 12 s. With 30 s between
            // starts they never overlap, so no level is set.
            t->SetTimeStart(int64_t(i) * 30000 + 5000);
            t->CutEnd = 12000;
            t->Duration = 12000;
            t->Title = QStringLiteral("Voice %1").arg(i);
            FillWave(*t->WavePaintData(), t->Duration);
            m.RecordsTrackList()->AddTrack(t, true);
        }
        for (int i = 0; i < 300 && Clips >= 2000; ++i) {
            auto *l = new TVideoLayerTrack(m.VideoLayersList());
            l->CutBegin = int64_t(i) * 20000;
            l->VideoCutBgn = 0;
            l->VideoCutEnd = 15000000;
            l->VideoMaxDuration = 20000000;
            // The end comes from the layer's own calculation, so it is asked for after the start
            // and the video cut have been set.
            l->CutEnd = l->GetSpeedCutEnd();
            l->SetLevel(i % 2);
            l->Title = QStringLiteral("overlay%1.mp4").arg(i);
            FillWave(*l->WavePaintData(), 20000);
            l->VolumeMapControl()->AddPoint(TVolumePoint{2000, 70}, true);
            l->VolumeMapControl()->AddPoint(TVolumePoint{9000, 30}, true);
            m.VideoLayersList()->AddLayer(l, true);
        }
        Skin.ApplyTo(*C);
        C->Resize();
        if (Zoom > 0)
            C->TimeLineBlock()->SetScale(Zoom);
        else
            C->TimeLineBlock()->SetScaleToDuration(total);
        // Laid out again after the scale change, so that the scroll bar is read below in its new
        // state. The middle position puts the painted part inside the project instead of at its
        // start.
        C->Resize();
        C->ScrollBar()->SetPosition(C->ScrollBar()->Max() / 2);
    }
    // Declared before C so that it is destroyed after it: the control never outlives the skin that
    // was applied to it.
    TTimeLineSkinPreset Skin;
    std::unique_ptr<TTimeLineEx> C;
};

// Zoom argument: 0 fits the project, else the scale.
void BM_ControlRepaint(benchmark::State &state)
{
    TControlProject p(state.range(0), double(state.range(1)));
    for (auto _ : state)
        p.C->PaintBuffer();
    // Only 0 and 12 are registered as zoom values. Another value would need its own label here.
    state.SetLabel(state.range(1) == 0 ? "fit" : "zoom 12");
}
// The 200-clip cases have slides only, so the difference from 2,000 clips includes the extra rows
// as well as the number of slides.
BENCHMARK(BM_ControlRepaint)
    ->Args({200, 0})
    ->Args({200, 12})
    ->Args({2000, 0})
    ->Args({2000, 12})
    ->Unit(benchmark::kMillisecond);

// A page of scrolling: re-layout and repaint.
void BM_ControlPageScroll(benchmark::State &state)
{
    TControlProject p(2000, double(state.range(0)));
    TImageScrollBar &sb = *p.C->ScrollBar();
    int32_t dir = 1;
    for (auto _ : state) {
        // Turns round when the next page would pass either end. With Max 10000, a page of 1000 and
        // position 8500, going on would give 9500, above the limit of 9000, so the direction flips
        // and the position becomes 7500.
        if (sb.Position() + dir * sb.PageSize() < 0 ||
            sb.Position() + dir * sb.PageSize() > sb.Max() - sb.PageSize())
            dir = -dir;
        sb.SetPosition(sb.Position() + dir * sb.PageSize());
        p.C->PaintBuffer();
    }
}
BENCHMARK(BM_ControlPageScroll)->Arg(0)->Arg(12)->Unit(benchmark::kMillisecond);

// One zoom step with its layout and repaint, in and out in turn.
void BM_ControlZoomStep(benchmark::State &state)
{
    TControlProject p(2000, 12);
    bool up = true;
    for (auto _ : state) {
        up ? p.C->TimeLineBlock()->ScaleUp() : p.C->TimeLineBlock()->ScaleDown();
        // Alternating in and out keeps the scale near its starting value, so later iterations do
        // not measure a different zoom.
        up = !up;
        p.C->Resize();
        p.C->PaintBuffer();
    }
}
BENCHMARK(BM_ControlZoomStep)->Unit(benchmark::kMillisecond);

// The storyboard of the 2,000 clips and 200 music tracks, scrolled to the middle.
void BM_StoryBoardRepaint(benchmark::State &state)
{
    TControlProject p(2000, 12);
    TTimeLineEx &c = *p.C;
    // The project was built in time line mode, so the new size and mode need their own layout
    // before the scroll range is read for the middle position.
    c.SetBounds(0, 0, 1920, 253);
    c.SetMode(tlmStoryBoard);
    c.Resize();
    c.ScrollBar()->SetPosition(c.ScrollBar()->Max() / 2);
    for (auto _ : state)
        c.PaintBuffer();
}
BENCHMARK(BM_StoryBoardRepaint)->Unit(benchmark::kMillisecond);

// Delivers one mouse event directly to the control's widget. sendEvent returns only after the
// handlers have run, so their work falls within the caller's timing and the event can live on the
// stack.
void SendMouse(TTimeLineEx &C, QEvent::Type Type, int X, int Y)
{
    const QPointF local(X, Y);
    const QPointF global = C.Widget()->mapToGlobal(local);
    // The cursor is moved first, so code that asks Mouse for the position sees the same point as
    // the event carries.
    Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
    // Follows Qt's convention: a move names no button as its cause but reports the left one as
    // held, while a release names the left button and reports none held.
    QMouseEvent e(Type, local, global, Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  Type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton),
                  Qt::NoModifier);
    QApplication::sendEvent(C.Widget(), &e);
}

// The mouse steps of a layer drag: the overlay follows, nothing is laid out again.
void BM_LayerDragMoveSteps(benchmark::State &state)
{
    TControlProject p(2000, 12);
    TTimeLineEx &c = *p.C;
    const TTimeLineLayerLayers &row = *c.TimeLineBlock()->LayerLayers;
    // Takes the middle one of the layers now visible. The rectangle is copied, so it keeps its
    // values even if the row is laid out again during the drag.
    const TRect r = row.VisibleLayers.at(row.VisibleLayers.size() / 2).Rect;
    // The layer may begin left of the visible part. With Left at -300 the press lands at x = 112,
    // with Left at 640 at x = 652.
    const TPoint from{std::max(r.Left, 100) + 12, r.Top + 10};
    SendMouse(c, QEvent::MouseButtonPress, from.X, from.Y);
    // This first move comes before the loop, so whatever starting the drag costs stays out of the
    // figure.
    SendMouse(c, QEvent::MouseMove, from.X + 10, from.Y);
    int32_t step = 0;
    for (auto _ : state) {
        // The step wraps at 200, which keeps the pointer within 10 to 209 pixels right of the
        // press and 0 to 39 below it. Step 45, for example, gives +55 and +5. Consecutive events
        // always differ in position.
        step = (step + 1) % 200;
        SendMouse(c, QEvent::MouseMove, from.X + 10 + step, from.Y + step % 40);
    }
    SendMouse(c, QEvent::MouseButtonRelease, from.X, from.Y);
}
BENCHMARK(BM_LayerDragMoveSteps)->Unit(benchmark::kMicrosecond);
} // namespace

// The order matters: Qt picks its platform when the application object is built, so the variable
// is set before that, and the application has to exist before a benchmark creates a control.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
