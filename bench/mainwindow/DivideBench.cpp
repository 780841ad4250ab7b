// A clip divided in the middle of a 1,000-clip project with its undo record, as the divide command
// takes it: the snapshot before the edit, the split, the record kept.
#include "platform/rtl/FileUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/TempManager.h"
#include "src/mainwindow/editing/DivideClip.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace
{

struct TDivideProject {
    TDivideProject()
    {
        TempManagerInitialization();
        InstallVideoItemServices();
        Doc.StoryBoard = &TimeLine;
        History.SetVEContainer(&Doc);
        History.SetOwnerForm(&Host);
        QImage Image(64, 36, QImage::Format_ARGB32);
        Image.fill(0xFF336699);
        // The process's private temporary folder goes with the process.
        const QString Picture =
            IncludeTrailingPathDelimiter(GetTempPath()) + NewGuidString() + QStringLiteral(".png");
        Image.save(Picture);
        for (int i = 0; i < 1000; ++i) {
            auto *Photo = new TVideoItemPhoto;
            Photo->PhotoFile = Picture;
            Photo->Duration = 60000;
            Photo->Transition.Duration = 500;
            Photo->LayersData.clear();
            Doc.AddItem(Photo, true);
        }
        Doc.WaitForSlidePictures(60000);
    }
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THistoryHost Host;
    THistoryVEManager History;
};

void BM_DivideWithRecord1000(benchmark::State &State)
{
    static TDivideProject P;
    // Each round halves a clip not divided before, so the project grows by one clip a round and
    // repeated runs time the same edit.
    static int32_t Target = 300;
    for (auto _ : State) {
        if (Target >= P.TimeLine.FrameList()->Count()) {
            State.SkipWithError("no undivided clip is left");
            break;
        }
        TEditTransaction Edit(&P.History, thssrtStandard);
        const bool Done = DivideClip(P.Doc, Target, 30000);
        Target += 2;
        Edit.Commit(Done);
        if (!Done) {
            State.SkipWithError("the divide was refused");
            break;
        }
    }
    State.counters["clips"] = double(P.TimeLine.FrameList()->Count());
}
BENCHMARK(BM_DivideWithRecord1000)->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace
