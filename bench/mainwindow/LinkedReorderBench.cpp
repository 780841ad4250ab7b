// A slide dropped on the last place of a 1,000-clip storyboard with every row linked: 300 layers and
// 100 music tracks follow it, and the drop takes its undo record.
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Windows.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/TempManager.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LinkedReorder.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace
{

constexpr int32_t Clips = 1000;

struct TLinkedProject {
    TLinkedProject()
    {
        TempManagerInitialization();
        InstallVideoItemServices();
        Doc.StoryBoard = &TimeLine;
        History.SetVEContainer(&Doc);
        History.SetOwnerForm(&Host);
        Doc.Links = TRowLinks{true, true, true, true};
        QImage Image(64, 36, QImage::Format_ARGB32);
        Image.fill(0xFF336699);
        // The process's private temporary folder goes with the process.
        const QString Picture =
            IncludeTrailingPathDelimiter(GetTempPath()) + NewGuidString() + QStringLiteral(".png");
        Image.save(Picture);
        for (int32_t i = 0; i < Clips; ++i) {
            auto *Photo = new TVideoItemPhoto;
            Photo->PhotoFile = Picture;
            Photo->Duration = 3000;
            Photo->Transition.Duration = 500;
            Photo->LayersData.clear();
            Doc.AddItem(Photo, true);
        }
        Doc.WaitForSlidePictures(60000);
        InitTimesOffset(Doc);
        // Spread over the whole storyboard (2500 ms a clip).
        for (int32_t i = 0; i < 300; ++i) {
            auto *Layer = new TLayerTrack(TimeLine.LayersList());
            Layer->CutBegin = int64_t(i) * 8000 + 200;
            Layer->CutEnd = Layer->CutBegin + 1000;
            TimeLine.LayersList()->AddLayer(Layer, true);
        }
        for (int32_t i = 0; i < 100; ++i) {
            auto *Track = new TMusicTrack(TimeLine.TrackList());
            Track->Duration = Track->CutEnd = 2000;
            Track->SetTimeStart(int64_t(i) * 25000 + 100);
            TimeLine.TrackList()->AddTrack(Track, true);
        }
        TimeLine.OnBeforeMoveFrame = [this](TObject *, int32_t From, int32_t To) {
            if (Reorder.Open())
                Reorder.Move(From, To);
            else
                MoveLinkedRowsWithSlide(Doc, From, To);
        };
    }
    // Record: as the window drops, with the undo record; else the rows' move alone.
    void Drop(int32_t From, int32_t To, bool Record)
    {
        TimeLine.SelectFrame(From, false, false);
        if (Record)
            Reorder.Begin();
        TimeLine.MoveSelection(From, To);
        if (Record)
            Reorder.End(true);
        else {
            Doc.MoveItem();
            InitTimesOffset(Doc);
        }
    }
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    THistoryHost Host;
    THistoryVEManager History;
    TSlideReorder Reorder{&History, Doc};
};

void BM_LinkedReorderToLast1000(benchmark::State &State)
{
    static TLinkedProject P;
    const bool Record = State.range(0) != 0;
    for (auto _ : State) {
        P.Drop(0, Clips - 1, Record);
        State.PauseTiming();
        P.Drop(Clips - 1, 0, false);
        P.History.Clear();
        State.ResumeTiming();
    }
    State.counters["layers"] = P.TimeLine.LayersList()->Count();
    State.counters["tracks"] = P.TimeLine.TrackList()->Count();
}
// 1: with the undo record (the figure a user waits for); 0: the rows' move alone.
BENCHMARK(BM_LinkedReorderToLast1000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
