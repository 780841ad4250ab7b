// How fast the preview's step buttons answer: 100 steps forward, then 100 back, on a 1080p25 H.264
// clip whose key frames lie 10 s apart, each timed from the click to its new frame on the layer
// view's page, as a share of one frame's time (40 ms). Goal: the 95th percentile at or under 1.
#include "bench/BenchMedia.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Thread.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// Makes a clip with ffmpeg, opens it in a real main form and drives the form's own step handlers
// one at a time. Idle is the gate the whole run shares: the load, the first seek and the steps
// wait on it, so that a step starts from a settled player. TimedStep gives one step's
// milliseconds, and Percentile boils each direction's list down to counters. Those counters are
// the result; the benchmark's own time also holds the loading and the first seek.
constexpr double FrameMs = 40.0;
constexpr int32_t Steps = 100;

// True only with a file open, no seek running, and the seek timer both off and back at a zero tag;
// any of these left over means the position may still change.
bool Idle(TMainForm &F)
{
    TPlayers *p = F.Preview().Players();
    return p->FilePlayIndex() >= 0 && !p->Seeking(true) && !p->SeekTimerEnabled() && p->SeekTimerTag() == 0;
}

// Nearest rank on a sorted copy, so the caller's list keeps its order. With 100 values, 0.95 gives
// 0.95 * 99 + 0.5 = 94.55, cut to index 94; 0.5 gives index 50, the upper of the two middle
// values.
double Percentile(std::vector<double> V, double P)
{
    // An empty list has to leave here, as size() - 1 would wrap round to a huge index.
    if (V.empty())
        return 0;
    std::sort(V.begin(), V.end());
    return V[std::min(V.size() - 1, size_t(P * double(V.size() - 1) + 0.5))];
}

// One step: the click, then until the position moved and the compositor drew it.
double TimedStep(TMainForm &F, bool Forward)
{
    // Read before the click, as the handler itself may already move the position.
    const int32_t before = F.Preview().Position();
    QElapsedTimer clock;
    clock.start();
    if (Forward)
        F.ButtonNextStepClick(nullptr);
    else
        F.ButtonBackStepClick(nullptr);
    // Idle can still hold from before the click took effect, so the position must differ as well;
    // testing for a difference serves both directions.
    bench::RunUntil(
        [&] { return Idle(F) && F.Preview().Position() != before && !F.Preview().PositionUpdatePending(); },
        10000);
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_FrameSteps1080p(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("steps1080.mp4"));
    // A key frame every 250 frames at 25 a second makes one per 10 s; the equal minimum and the
    // scene-cut threshold of 0 keep the encoder from adding others. The call blocks until ffmpeg
    // ends, and a program that cannot be started gives a nonzero code too.
    const int rc =
        QProcess::execute(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"),
                                                     QStringLiteral("error"),
                                                     QStringLiteral("-y"),
                                                     QStringLiteral("-f"),
                                                     QStringLiteral("lavfi"),
                                                     QStringLiteral("-i"),
                                                     QStringLiteral("testsrc2=s=1920x1080:r=25:d=20"),
                                                     QStringLiteral("-c:v"),
                                                     QStringLiteral("libx264"),
                                                     QStringLiteral("-preset"),
                                                     QStringLiteral("veryfast"),
                                                     QStringLiteral("-g"),
                                                     QStringLiteral("250"),
                                                     QStringLiteral("-keyint_min"),
                                                     QStringLiteral("250"),
                                                     QStringLiteral("-sc_threshold"),
                                                     QStringLiteral("0"),
                                                     QStringLiteral("-pix_fmt"),
                                                     QStringLiteral("yuv420p"),
                                                     clip});
    if (rc != 0) {
        State.SkipWithError("the clip could not be made");
        return;
    }
    static TEditorModules *Modules = new TEditorModules();
    (void)Modules;
    InstallVideoItemServices();
    // Declared ahead of the loop, so an application made here outlives the forms.
    std::unique_ptr<TApplication> application;
    if (!Application)
        application = std::make_unique<TApplication>();
    for (auto _ : State) {
        MainFormCreated = false;
        auto form = std::make_unique<TMainForm>(nullptr, QStringList{});
        form->FormShow(nullptr);
        form->SetBounds(0, 0, 1280, 800);
        form->Show();
        auto *item = new TVideoItemFile;
        // The item is not in the project yet, so a failed load has to delete it here.
        if (!item->LoadFromFileVideo(clip)) {
            delete item;
            State.SkipWithError("the clip did not load");
            break;
        }
        form->ProjectEditor()->AddItem(item, true);
        form->ProjectEditor()->GetProjectDuration();
        form->UpdateProgressBar();
        form->AfterProjectLoaded();
        form->EnablePlayerConrtols(true);
        bench::RunUntil([&] { return Idle(*form); }, 20000);
        // Away from the key frame, as most steps are.
        form->Preview().SetPosition(3000);
        // The same instant as the position's 3000 ms, in microseconds.
        form->FFPlayersSeek(3000000, true, true);
        bench::RunUntil([&] { return Idle(*form); }, 20000);
        // The three position counters show whether the steps really moved: at 40 ms each, 100
        // steps from 3000 lead to 7000, and 100 back lead to 3000 again.
        State.counters["start_ms"] = form->Preview().Position();
        std::vector<double> next, back;
        for (int32_t n = 0; n < Steps; ++n)
            next.push_back(TimedStep(*form, true) / FrameMs);
        State.counters["after_next_ms"] = form->Preview().Position();
        // Goes on from where the forward steps ended. At 7000 ms the picture is 175 frames past
        // the key frame at 0, where decoding from scratch has to begin.
        for (int32_t n = 0; n < Steps; ++n)
            back.push_back(TimedStep(*form, false) / FrameMs);
        State.counters["next_p50"] = Percentile(next, 0.5);
        State.counters["next_p95"] = Percentile(next, 0.95);
        State.counters["back_p50"] = Percentile(back, 0.5);
        State.counters["back_p95"] = Percentile(back, 0.95);
        State.counters["end_position_ms"] = form->Preview().Position();
        // Closes the form while the application and the clip's folder still exist.
        form.reset();
    }
}
// The single iteration already holds 200 timed steps. The counters are assigned, not summed, so
// with more iterations only the last would show.
BENCHMARK(BM_FrameSteps1080p)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
