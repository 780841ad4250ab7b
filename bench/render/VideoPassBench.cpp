// Frames per second of an export's video pass at 1280 x 720 and 1920 x 1080: two 4-second H.264
// clips joined by a 1-second cross-fade, decoded, composed and encoded to MPEG-4 Part 2 with no
// window, the way the export runs it. The counter "fps" is output frames over the wall time of the
// pass, "ms_per_frame" its inverse.
//
// BM_Compose times the composition of one 1920 x 1080 output frame alone, the clips' frames already
// delivered: a plain frame handed over, and a frame in a cross-fade.
#include "platform/ffmedia/FFAdapters.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/transitions/PSEffects.h"
#include "platform/transitions/StyleSets.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/FrmMain.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/render/RenderClipList.h"
#include "src/render/Video.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

constexpr int Seconds = 4;
// The cross-fade overlaps the clips by one second: (2 * 4 - 1) * 25 = 175 frames. The counters
// divide by this, so it must follow the clip length, the fade and the frame rate set below.
constexpr int FramesOut = (2 * Seconds - 1) * 25;

// Source is the name of an ffmpeg test source. False when the program does not start, runs past
// two minutes or exits with an error.
bool MakeClip(const QString &Path, const QString &Source, int W, int H)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("%1=s=%2x%3:r=25").arg(Source).arg(W).arg(H), QStringLiteral("-t"),
                  QString::number(Seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"), Path});
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

// Finds the style by its drawing procedure, so the benchmark does not depend on its place in the
// table. The search begins at 1, which leaves 0 to mean that none matched.
int32_t CrossFadeStyle()
{
    for (int32_t n = 1; n < PSFirstMaskStyle; ++n)
        if (PSEffects[size_t(n)].Proc == &pstrans::CrossFade)
            return n;
    return 0;
}

// Nothing is probed here: the length has to agree with what MakeClip wrote. The clip starts
// without a transition; the returned pointer lets the caller set one once the item is in the
// project.
TVideoItemFile *AddClip(TProjectVideoEditor &Doc, const QString &File)
{
    auto *item = new TVideoItemFile;
    item->VideoFile = File;
    item->Duration = Seconds * 1000;
    item->CutEnd = Seconds * 1000;
    item->PARInfo = {1, 1};
    item->DARInfo = {16, 9};
    item->Transition.Duration = 0;
    Doc.AddItem(item, true);
    return item;
}

// Clips are made once per run, while project, host and form are new in each iteration. The
// iteration time includes that set-up; the two counters use only the clock around the pass.
void BM_VideoPass(benchmark::State &State)
{
    const int h = int(State.range(0)), w = h * 16 / 9;
    const QString size = QStringLiteral("%1x%2").arg(w).arg(h);
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.mp4")), b = dir.filePath(QStringLiteral("b.mp4"));
    if (!MakeClip(a, QStringLiteral("testsrc2"), w, h) || !MakeClip(b, QStringLiteral("mandelbrot"), w, h)) {
        State.SkipWithError("the ffmpeg program could not make the clips");
        return;
    }
    double seconds = 0;
    for (auto _ : State) {
        TTimeLineModel timeLine;
        TProjectVideoEditor doc;
        doc.StoryBoard = &timeLine;
        THeadlessRenderHost host(&doc, &timeLine);
        host.FProgramTemp = dir.filePath(QStringLiteral("temp/project.tmp"));
        TVideoItemFile *first = AddClip(doc, a);
        // The transition sits on the outgoing clip and covers the joint to the next one. Its 1000
        // ms is the second taken off in FramesOut.
        first->Transition.Index = CrossFadeStyle();
        first->Transition.Duration = 1000;
        AddClip(doc, b);

        TfrmMain form(nullptr, &host);
        form.FFrameWidth = w;
        form.FFrameHeight = h;
        // The rate is given to both the form's field and the convert options; 25 is also the
        // clips' rate and the one FramesOut counts with.
        form.EditFPS->SetText(QStringLiteral("25"));
        form.ConvertOO.FrameSize = size;
        form.ConvertOO.FrameRate = QStringLiteral("25");
        form.ConvertOO.VideoCodec = QStringLiteral("mpeg4");
        form.ConvertOO.VideoBitrate = 8000000;
        form.EndFileName = dir.filePath(QStringLiteral("out.mp4"));
        if (!FillProjectClipList(form, doc, timeLine, [](int32_t Index) { return Index; })) {
            State.SkipWithError("the clip list could not be made");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        form.StartVideoCreate();
        // The pass ends with the encoder's terminate event, which arms the form's end timer.
        while (!host.Finished && clock.elapsed() < 600000) {
            // No exec() runs here, so this loop must serve both the Qt events and the calls other
            // threads hand to the main thread. Without the second, a thread waiting on such a call
            // would never go on.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            CheckSynchronize(1);
            // Leaving as soon as the timer is armed keeps its interval out of the measured time.
            if (form.TimerFree->Enabled())
                break;
        }
        seconds += clock.nsecsElapsed() / 1e9;
        // An armed timer or a success reported by the host counts as an end. Ten minutes without
        // either, or a host that finished without success while the timer is off, fails the run.
        if (!form.TimerFree->Enabled() && !host.FinishedSuccess) {
            State.SkipWithError("the pass did not finish");
            return;
        }
    }
    // With three iterations that is 525 frames: in 10.5 s they give 50 fps and 20 ms per frame.
    State.counters["fps"] = FramesOut * double(State.iterations()) / seconds;
    State.counters["ms_per_frame"] = seconds * 1000 / (FramesOut * double(State.iterations()));
}
// The count is fixed because each iteration is a whole export.
BENCHMARK(BM_VideoPass)
    ->Arg(720)
    ->Arg(1080)
    ->ArgNames({"height"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Sets up by hand the parts of the form that composing reads and calls the frame reader directly.
// No export is started, so neither decoding nor encoding is in the time.
void BM_Compose(benchmark::State &State)
{
    const bool transition = State.range(0) != 0;
    constexpr int32_t w = 1920, h = 1080;
    // In microseconds. The time stamp moves on by 40000, one frame at 25 fps, and wraps at half of
    // this: 1799960000 is followed by 0. It thus stays inside the output and in the first half of
    // the fade, however many iterations run.
    constexpr int64_t hour = 3600000000;
    TTimeLineModel timeLine;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeLine;
    THeadlessRenderHost host(&doc, &timeLine);
    TfrmMain form(nullptr, &host);
    form.FFrameWidth = w;
    form.FFrameHeight = h;
    for (int32_t i = 0; i < 2; ++i) {
        form.VideoList.push_back(std::make_unique<TVideo>(&form));
        form.VideoList.back()->SetTag(i);
    }
    form.VideoList[0]->Transition.Index = CrossFadeStyle();
    form.FinishConvert = hour;
    // One fade as long as the output puts every time stamp inside it; with the list left empty
    // each frame is a plain one.
    if (transition)
        form.FFadePositions = {render::TFade{0, hour}};
    // The work pictures as the job makes them.
    for (TBitmap *bitmap : {form.FSource.get(), form.FDestination.get()}) {
        bitmap->SetPixelFormat(pf32bit);
        bitmap->SetSize(w, h);
    }
    form.VyqBitMap2->SetSize(w, h);
    // Each channel repeats after 256 steps: pixel (300, 10) gets 44, 10 and 54. Filled before the
    // loop, so it is not timed.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            form.VyqBitMap2->SetPixel(x, y, Color32(x & 0xFF, y & 0xFF, (x + y) & 0xFF));
    TBitmap32 canvas;
    canvas.SetSize(w, h);
    TInputFrameInfo info;
    for (auto _ : State) {
        // The decoders have delivered: the outgoing clip's frame, and in a transition the incoming one's.
        for (int32_t i = 0; i < (transition ? 2 : 1); ++i) {
            // No decoder answers here, so request and delivery are both marked by hand before each
            // read, for clip 0 alone when there is no transition.
            form.VideoList[size_t(i)]->RequestFrame();
            form.VideoList[size_t(i)]->FrameDelivered();
        }
        if (form.FIAReadFrameCanvas(form.FIA.get(), canvas, info) != 0) {
            State.SkipWithError("no frame was composed");
            break;
        }
        // Round within the hour the output lasts.
        info.TimeStamp = (info.TimeStamp + 40000) % (hour / 2);
    }
}
BENCHMARK(BM_Compose)->Arg(0)->Arg(1)->ArgNames({"transition"})->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform when it is constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
