// Undo snapshots of a 1,000-clip project: taking one, and restoring one that changes nothing. The
// argument 1 gives the photos their blank layer documents (as added photos have them), 0 none.
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Windows.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/TempManager.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/HistoryRestore.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/TimeLineModel.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace
{

struct TBigProject {
    explicit TBigProject(bool BlankLayers)
    {
        TempManagerInitialization();
        InstallVideoItemServices();
        Doc.StoryBoard = &TimeLine;
        QImage Image(64, 36, QImage::Format_ARGB32);
        Image.fill(0xFF336699);
        // The process's private temporary folder goes with the process.
        const QString Picture =
            IncludeTrailingPathDelimiter(GetTempPath()) + NewGuidString() + QStringLiteral(".png");
        Image.save(Picture);
        for (int i = 0; i < 1000; ++i) {
            auto *Photo = new TVideoItemPhoto;
            Photo->PhotoFile = Picture;
            Photo->Duration = 3000 + i;
            Photo->Transition.Duration = 500;
            if (!BlankLayers)
                Photo->LayersData.clear();
            Doc.AddItem(Photo, true);
        }
        Doc.WaitForSlidePictures(60000);
    }
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THistoryHost Host;
};

TBigProject &Project(bool BlankLayers)
{
    static TBigProject Bare(false);
    static TBigProject Blank(true);
    return BlankLayers ? Blank : Bare;
}

void BM_HistorySnapshot1000(benchmark::State &State)
{
    TBigProject &P = Project(State.range(0) != 0);
    // As in the history: the pictures are shared with the slides and clips, not copied, and each
    // snapshot is written into the same scratch stream before it is packed.
    TMemoryStream Scratch;
    for (auto _ : State) {
        THistoryVERecord Record;
        Record.FillFromVideoEditor(&P.Doc, &P.Host, &Scratch);
        // The pack runs on a worker; the history waits for it before the next capture.
        Record.ReleaseScratch();
        State.counters["MB"] = double(Scratch.Size()) / 1e6;
    }
}
BENCHMARK(BM_HistorySnapshot1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_HistoryRestoreUnchanged1000(benchmark::State &State)
{
    TBigProject &P = Project(State.range(0) != 0);
    THistoryVERecord Record;
    Record.FillFromVideoEditor(&P.Doc, &P.Host);
    for (auto _ : State)
        benchmark::DoNotOptimize(PasteToVideoEditor(Record, &P.Doc, &P.Host, true, true));
}
BENCHMARK(BM_HistoryRestoreUnchanged1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first restore of a record also reads its directory.
void BM_HistoryFirstRestoreUnchanged1000(benchmark::State &State)
{
    TBigProject &P = Project(State.range(0) != 0);
    THistoryVERecord Record;
    Record.FillFromVideoEditor(&P.Doc, &P.Host);
    for (auto _ : State) {
        State.PauseTiming();
        Record.SnapshotStream()->SimploXML()->Clear();
        State.ResumeTiming();
        benchmark::DoNotOptimize(PasteToVideoEditor(Record, &P.Doc, &P.Host, true, true));
    }
}
BENCHMARK(BM_HistoryFirstRestoreUnchanged1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
