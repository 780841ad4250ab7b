// The time a slide picture costs the main thread: the copy of the item's settings, the layer
// document's load and print, and the hand-back to the slide, for a photo, a 1080p clip and a slide
// made from the blank template (whose page is printed).
// The rest of the picture is made on the refresher thread and is reported beside it.
#include "platform/gr32/Bitmap32.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqRegistry.h"
#include "src/preview/Refresher.h"
#include "src/preview/RefresherHost.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

using TClock = std::chrono::steady_clock;

// Stands in for the main window with fixed sizes and its own timeline. The canvas lock and the
// repaint are empty, so the timed hand-back holds no waiting for a canvas and no window drawing.
class TBenchHost : public TRefresherHost
{
public:
    TTimeLineModel *TimeLine() override { return &Model; }
    TPoint ProjectRatio() override { return {16, 9}; }
    TPoint VideoFrameSize() override { return {1920, 1080}; }
    TFloatPoint LayerViewFormatSize() override { return {1920, 1080}; }
    TPoint ThumbnailSize() override { return {160, 90}; }
    TPoint StoryBoardRatio() override { return {16, 9}; }
    void LockCanvas() override {}
    void UnlockCanvas() override {}
    void Repaint() override {}

    TTimeLineModel Model;
};

// The three slides every run draws on. Members are destroyed in reverse order, so Host with its
// timeline goes before Items, and the raw item pointers in the frames never outlive the items. Dir
// goes last, after whatever was made from its files.
struct TBenchSlides {
    TBenchSlides()
    {
        TempManagerInitialization();
        RegisterVyqLibraryClasses();
        QImage Img(1920, 1080, QImage::Format_RGB32);
        Img.fill(0xFF204060);
        const QString Photo = Dir.filePath(QStringLiteral("photo.jpg"));
        Img.save(Photo);
        const QString Clip = Dir.filePath(QStringLiteral("clip.mp4"));
        QProcess::execute(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("testsrc=s=1920x1080:r=25:d=4"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-y"), Clip});
        // The items' fields are filled by hand, not by a probe, so the sizes here must match the
        // picture and the clip made above.
        auto *P = new TVideoItemPhoto;
        P->SetID(1);
        P->PhotoFile = Photo;
        P->PhotoSize = P->Size = {1920, 1080};
        Add(P);
        auto *V = new TVideoItemFile;
        V->SetID(2);
        V->TypeItem = 1;
        V->VideoFile = Clip;
        V->VideoSize = {1920, 1080};
        // The second half of the 4 s clip: at 25 pictures a second the cut begins at picture 50.
        V->CutBegin = 2000;
        V->CutEnd = 4000;
        Add(V);
        auto *T = new TVideoItemSlide;
        T->SetID(3);
        Add(T);
    }
    // Items owns the item and the frame gets the bare pointer. The order of the calls fixes the
    // frame index that the benchmark's argument picks: photo 0, clip 1, template slide 2.
    void Add(TVideoItem *Item)
    {
        Items.emplace_back(Item);
        auto *F = new TFrame(Host.Model.FrameList());
        F->SetDataPointer(Item);
        Host.Model.FrameList()->AddFrame(F);
    }

    QTemporaryDir Dir;
    std::vector<std::unique_ptr<TVideoItem>> Items;
    TBenchHost Host;
    TPreviewQueue Queue;
};

TBenchSlides &Slides()
{
    // Built at the first call, which comes from a running benchmark and so after main has made the
    // QApplication. Later runs reuse it, and ffmpeg starts only once.
    static TBenchSlides S;
    return S;
}

// Two times come out of one loop: the iteration time covers the whole slide, the counter only what
// went through Timed.
void BM_SlidePicture(benchmark::State &State)
{
    TBenchSlides &B = Slides();
    const int32_t Index = int32_t(State.range(0));
    TClock::duration Main{};
    // Runs the call at once on this thread and adds its time to Main. The renderer gets it too, so
    // the calls it passes back are counted with those made here.
    const auto Timed = [&Main](const std::function<void()> &Call) {
        const auto T0 = TClock::now();
        Call();
        Main += TClock::now() - T0;
    };
    TItemPreviewRenderer Renderer(Timed, {});
    const auto Slide = [&] {
        TItemPreviewSettings S;
        Timed([&] {
            S = CopyItemPreviewSettings(*B.Host.Model.FrameList()->GetFrame(Index)->DataPointer());
            S.ProjectRatio = B.Host.ProjectRatio();
            S.VideoFrameSize = B.Host.VideoFrameSize();
            S.StoryBoardRatio = B.Host.StoryBoardRatio();
            S.LayerViewFormatSize = B.Host.LayerViewFormatSize();
        });
        TRefreshedSlide R;
        R.ItemIndex = Index;
        R.FID = S.FID;
        // Not wrapped in Timed: work that Render does not pass back through it shows up in the
        // iteration time alone.
        R.Paint = Renderer.Render(S, R.Icons);
        Timed([&] { StoreItemPreview(B.Host, B.Queue, R); });
    };
    // The first load of a layer document sets up what every later one reuses.
    Slide();
    // Drops the warm-up slide's share. State.iterations() does not count that slide, so after 10
    // iterations Main would otherwise hold 11 slides divided by 10.
    Main = {};
    for (auto _ : State)
        Slide();
    State.counters["main_ms_per_slide"] =
        std::chrono::duration<double, std::milli>(Main).count() / double(State.iterations());
}
BENCHMARK(BM_SlidePicture)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgNames({"slide"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Made before the benchmark library reads the arguments, as Qt takes its own options out of
    // argv first.
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
