// Frames per second of an export's video pass at 1280 x 720 and 1920 x 1080: two 4-second H.264
// clips joined by a 1-second cross-fade, decoded, composed and encoded to MPEG-4 Part 2 with no
// window, the way the export runs it. The counter "fps" is output frames over the wall time of the
// pass, "ms_per_frame" its inverse.
#include "platform/transitions/PSEffects.h"
#include "platform/transitions/StyleSets.h"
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
constexpr int FramesOut = (2 * Seconds - 1) * 25;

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

int32_t CrossFadeStyle()
{
    for (int32_t n = 1; n < PSFirstMaskStyle; ++n)
        if (PSEffects[size_t(n)].Proc == &pstrans::CrossFade)
            return n;
    return 0;
}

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
        first->Transition.Index = CrossFadeStyle();
        first->Transition.Duration = 1000;
        AddClip(doc, b);

        TfrmMain form(nullptr, &host);
        form.FFrameWidth = w;
        form.FFrameHeight = h;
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
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            CheckSynchronize(1);
            if (form.TimerFree->Enabled())
                break;
        }
        seconds += clock.nsecsElapsed() / 1e9;
        if (!form.TimerFree->Enabled() && !host.FinishedSuccess) {
            State.SkipWithError("the pass did not finish");
            return;
        }
    }
    State.counters["fps"] = FramesOut * double(State.iterations()) / seconds;
    State.counters["ms_per_frame"] = seconds * 1000 / (FramesOut * double(State.iterations()));
}
BENCHMARK(BM_VideoPass)
    ->Arg(720)
    ->Arg(1080)
    ->ArgNames({"height"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
