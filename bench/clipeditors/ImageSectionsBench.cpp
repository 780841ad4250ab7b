// The image and filter choices of a photo clip at 1920 x 1080 on one core: a bar step re-applies
// the clip's picture with the new values. The counter "ratio" is the mean time over one 60 Hz frame
// (16.7 ms); the goal is at most 1.
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "src/clipeditors/panel/BackgroundValues.h"
#include "src/clipeditors/panel/FiltersSection.h"
#include "src/compose/FramePlacement.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/SimpleEffects.h"
#include "src/foundation/TempManager.h"
#include "src/media/PlayerNew.h"
#include "src/preview/Players.h"
#include "src/preview/VideoFilterCommands.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace
{

void FillPhoto(TBitmap32 &B)
{
    for (int32_t y = 0; y < B.Height(); ++y) {
        TColor32 *row = B.ScanLine(y);
        for (int32_t x = 0; x < B.Width(); ++x)
            row[x] = Color32(uint8_t(x * 5 + y), uint8_t(y * 3 + x), uint8_t(x ^ y), 0xFF);
    }
}

// Clips make widgets: a bench that makes one needs the application object first.
std::unique_ptr<QApplication> NeedApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return nullptr;
    return std::make_unique<QApplication>(argc, argv);
}

template <typename F> void RatioLoop(benchmark::State &State, F Step)
{
    TBitmap32 source(1920, 1080), frame(1920, 1080);
    FillPhoto(source);
    double seconds = 0;
    int32_t position = 0;
    for (auto _ : State) {
        State.PauseTiming();
        frame.Assign(source);
        State.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        Step(frame, position);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(frame.Bits());
        position = (position + 7) % 200;
    }
    const double mean = State.iterations() > 0 ? seconds / double(State.iterations()) : 0;
    State.counters["ratio"] = mean / (1.0 / 60);
}

// A brightness bar step: the clip's system colour effect takes the bars and redraws the photo.
void BM_ImageBarStep(benchmark::State &State)
{
    TSysBCSHEffect effect;
    effect.Enabled = true;
    RatioLoop(State, [&](TBitmap32 &frame, int32_t position) {
        effect.SetValues(TBCSHValues{position - 100, 20, 20, 0});
        effect.OnPaint32(frame);
    });
}
BENCHMARK(BM_ImageBarStep)->Unit(benchmark::kMillisecond);

// A sharpness bar step with the processor's sharpening: strength 1..5 is alpha 2..6.
void BM_ProcessorSharpenStep(benchmark::State &State)
{
    RatioLoop(State,
              [](TBitmap32 &frame, int32_t position) { SharpenBitmap32(frame, float(position % 5 + 2)); });
}
BENCHMARK(BM_ProcessorSharpenStep)->Unit(benchmark::kMillisecond);

// A blur bar step on a portrait photo fitted into a 1920 x 1080 frame: the bars are stored in the
// clip and the frame is drawn again over the blurred margins.
void BM_BlurBarStep(benchmark::State &State)
{
    const auto app = NeedApplication();
    TVideoItemPhoto clip;
    clip.BlurInfo.UseBackgroundBlur = true;
    TBitmap32 picture(864, 1080);
    FillPhoto(picture);
    RatioLoop(State, [&](TBitmap32 &frame, int32_t position) {
        BackgroundValues::ApplyBars(
            clip, {BackgroundValues::RadiusMin + position % 12, 100 + position / 2, 180}, {1920, 1080});
        compose::DrawBlurredMargins(clip.BlurInfo, 1, picture, frame);
    });
}
BENCHMARK(BM_BlurBarStep)->Unit(benchmark::kMillisecond);

// A sharpness step of the processor's kind as the panel makes it: the choice written into the clip,
// then the photo's picture taken again from its original and sharpened, as the image player does.
void BM_ProcessorSharpenClipStep(benchmark::State &State)
{
    const auto app = NeedApplication();
    TVideoItemPhoto clip;
    TBitmap32 original(1920, 1080);
    FillPhoto(original);
    RatioLoop(State, [&](TBitmap32 &frame, int32_t position) {
        ClipFilters::WriteRecords(clip.UpdateVideo, 1, position % 5 + 1, 0, 0);
        frame.Assign(original);
        SharpenBitmap32(frame, clip.UpdateVideo.SharpnessFilter.alpha);
    });
}
BENCHMARK(BM_ProcessorSharpenClipStep)->Unit(benchmark::kMillisecond);

// A paused video clip's contrast step: the live commands, the slot's refreshed copy and the seek
// that shows the picture again, until the picture is in the ring.
void BM_LiveFilterCommandToFrame(benchmark::State &State)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int argc = 1;
    char name[] = "bench";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    TempManagerInitialization();
    InstallVideoItemServices();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("testsrc.mp4"));
    if (QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=s=640x480:r=25:d=2"), QStringLiteral("-pix_fmt"),
                           QStringLiteral("yuv420p"), file}) != 0) {
        State.SkipWithError("no ffmpeg program");
        return;
    }
    TVideoItemFile clip;
    if (!clip.LoadFromFileVideo(file)) {
        State.SkipWithError("clip not opened");
        return;
    }
    clip.CutEnd = 2000;
    clip.SetID(1);
    TTimeLineModel timeline;
    timeline.AddEmptyFrame()->SetDataPointer(&clip);
    TPlayers players(&timeline);
    players.Seek(400000, true, true);
    TPlayerContext &slot = *players.MainContext();
    int32_t contrast = 0;
    for (auto _ : State) {
        contrast = contrast == 0 ? -60 : 0;
        clip.UpdateVideo.Contrast = contrast;
        for (const TLiveFilterCommand &c : VideoFilterCommands(clip.UpdateVideo))
            slot.PlayerNew()->FFPlayer()->SendVideoFilterCommand(c.Target, c.Command, c.Argument);
        slot.RefreshItem(clip);
        players.Seek(400000, true, false);
    }
}
BENCHMARK(BM_LiveFilterCommandToFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
