// 500 clips over 20 distinct 1080p files pasted from the clipboard's stream into an empty project,
// against opening a saved project of the same clips. A figure to compare (goal: the paste takes at
// most 1.5 times as long as the open). Both leave the slide pictures to a worker: /0 stops when the
// clips are in the project (the worker is stopped with the document), /1 when every slide has its
// picture. Then 300 text tracks copied onto the clipboard, and pasted from it at the cursor.
#include "platform/rtl/FileUtils.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/ClipPaste.h"
#include "src/mainwindow/editing/LayerTrackCopies.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/AddMediaHost.h"
#include "src/project/FrameVolumeMap.h"
#include "src/project/LayerClipboard.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Times two pairs of operations on data built once and kept for the whole process. Data() makes
// the video files, adds them through the add-files queue, writes the copy stream, then pastes that
// stream once to get the saved project, so the paste and the open handle the same clips. Layers()
// holds the text tracks, which the copy benchmark writes to the clipboard and the paste benchmark
// reads back from it. The clip pastes, the opens and the track pastes each go into a fresh target,
// so nothing piles up between iterations.
constexpr int Files = 20;
constexpr int Clips = 500;

// Takes the window's place for the queue: the timer is only a flag, which Data() polls, and
// messages and events are dropped. A file that could not be added therefore shows only in the
// slide count.
class TQuietHost : public TAddMediaHost
{
public:
    void SetAddTimerEnabled(bool Value) override { TimerEnabled = Value; }
    void ShowMessage(const QString &, uint32_t) override {}
    void SendEvent(const QString &, const QStringList &) override {}
    bool TimerEnabled = false;
};

// The 20 clips, the stream a copy of 500 clips over them writes, and the saved project of the same.
struct TPasteData {
    QTemporaryDir Dir;
    // Read again by each paste, first in Data() and then in the benchmark's iterations, so a paste
    // has to leave it readable from the start.
    std::unique_ptr<TProjectStream> Stream;
    QString Project;
    // Set only at the last step, so an early return from Data() leaves it false and one test
    // covers every failure.
    bool Made = false;
};

// The hue turns by 18 degrees a file, from 0 to 342 for the 20 files, so no two have the same
// picture.
bool MakeClip(const QString &Name, int Index)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc2=s=1920x1080:r=25:d=1,hue=h=%1").arg(Index * 18), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), Name});
    // The wait also fails when ffmpeg cannot start or takes over 120 s; the exit code means
    // something only after a normal exit.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

const TPasteData &Data()
{
    // Runs on the first call only, ahead of the timed loops. A failed result is kept as well, so
    // later benchmarks skip at once instead of trying again.
    static TPasteData D = [] {
        TPasteData R;
        TempManagerInitialization();
        InstallVideoItemServices();
        QStringList names;
        for (int i = 0; i < Files; ++i) {
            names << R.Dir.filePath(QStringLiteral("clip%1.mp4").arg(i));
            if (!MakeClip(names.back(), i))
                return R;
        }
        // Declared before the editor that points to it, and so destroyed after it; the other
        // timeline and editor pairs keep this order too.
        TTimeLineModel timeline;
        TProjectVideoEditor source;
        source.StoryBoard = &timeline;
        TQuietHost host;
        TAddFilesQueue queue(source, host);
        queue.AddFiles(names, false);
        // No event loop runs here, so the timer's handler is called by hand until the queue
        // switches the flag off through the host.
        while (host.TimerEnabled)
            queue.TimerAddNewFilesTimer();
        if (timeline.FrameList()->Count() != Files)
            return R;
        // What a copy of 500 selected clips puts on the clipboard.
        R.Stream = std::make_unique<TProjectStream>();
        TElementDocXML *root = R.Stream->AddElementXML(QStringLiteral("Cut"), nullptr);
        for (int i = 0; i < Clips; ++i) {
            // Goes round the 20 slides: clips 0, 20, 40 and so on come from file 0, which makes 25
            // clips a file.
            TFrame *slide = timeline.FrameList()->GetFrame(i % Files);
            slide->DataPointer()->SaveToStream(root, R.Stream.get());
            SaveFrameVolumeMapToStream(slide, root, R.Stream.get());
        }
        R.Stream->FlushXML();
        // The same 500 clips as a saved project.
        TTimeLineModel pastedTimeline;
        TProjectVideoEditor pasted;
        pasted.StoryBoard = &pastedTimeline;
        TClipPasteHost quiet;
        // A short paste must not be saved, or the open would be timed on fewer clips than the
        // paste.
        if (PasteClipsFromStream(*R.Stream, pasted, -1, quiet).Inserted != Clips)
            return R;
        R.Project = R.Dir.filePath(QStringLiteral("clips.zerazo"));
        pasted.SaveProject(R.Project, false, false);
        R.Made = FileExists(R.Project);
        return R;
    }();
    return D;
}

void BM_Paste500ClipsOf20Files(benchmark::State &State)
{
    const TPasteData &D = Data();
    if (!D.Made) {
        State.SkipWithError("the clips or the project could not be made");
        return;
    }
    for (auto _ : State) {
        // Built and destroyed inside the timed loop, so both figures hold the document's teardown
        // as well; the open benchmark does the same, which keeps the two comparable.
        TTimeLineModel timeline;
        TProjectVideoEditor editor;
        editor.StoryBoard = &timeline;
        TClipPasteHost host;
        // The count is checked because a paste that dropped clips would pass for a fast one.
        if (PasteClipsFromStream(*D.Stream, editor, -1, host).Inserted != Clips)
            State.SkipWithError("not every clip was pasted");
        if (State.range(0) != 0 && !editor.WaitForSlidePictures(600000))
            State.SkipWithError("the slide pictures did not come");
    }
}
// Wall time, since the slide pictures are made on a worker and the main thread's processor time
// would miss the wait for them.
BENCHMARK(BM_Paste500ClipsOf20Files)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

void BM_Open500ClipsOf20Files(benchmark::State &State)
{
    const TPasteData &D = Data();
    if (!D.Made) {
        State.SkipWithError("the clips or the project could not be made");
        return;
    }
    for (auto _ : State) {
        TTimeLineModel timeline;
        TProjectVideoEditor editor;
        editor.StoryBoard = &timeline;
        // The load comes first in the condition, as the slide count means nothing before it.
        if (!editor.LoadProject(D.Project) || timeline.FrameList()->Count() != Clips)
            State.SkipWithError("the project did not open whole");
        if (State.range(0) != 0 && !editor.WaitForSlidePictures(600000))
            State.SkipWithError("the slide pictures did not come");
    }
}
BENCHMARK(BM_Open500ClipsOf20Files)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

constexpr int LayerTracks = 300;

class TBenchTimeline : public TClipboardTimeline
{
public:
    TlayersList *LayersList() override { return Model.LayersList(); }
    TlayersList *VideoLayersList() override { return Model.VideoLayersList(); }
    TTrackList *TrackList() override { return Model.TrackList(); }
    TTrackList *RecordsTrackList() override { return Model.RecordsTrackList(); }
    // A fixed cursor, so each paste goes to the same time.
    int64_t TimePosition() const override { return 5000; }
    TTimeLineModel Model;
};

// A one-page document of 640 x 360 for the layers.
struct TBenchDoc {
    TVyqPtr<TVyqView> View;
    TBenchDoc()
    {
        // The comma expression turns the registration into a static's initial value, so it runs
        // once however many documents are made, and before the first view is created.
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        View.reset(VyqCreate<TVyqView>(nullptr));
        View->Format()->SetSize({640, 360});
        View->Empty();
        View->UnSelectLayer(false);
    }
    // Relies on the constructor having left a page at index 0; an item of another type would give
    // null.
    TVyqPage *Page() const { return dynamic_cast<TVyqPage *>(View->Pages()->Items(0)); }
};

// Selected text tracks of one caption each, one after another, rolling in and zooming out.
struct TLayerData {
    // The document stands before the timeline, so the tracks, whose records refer to its text
    // layers, are destroyed first.
    TBenchDoc Doc;
    TBenchTimeline TimeLine;
    // With 0 tracks this is the empty target of the paste benchmark.
    explicit TLayerData(int Tracks)
    {
        for (int i = 0; i < Tracks; ++i) {
            auto *track = new TLayerTrack(TimeLine.LayersList());
            TimeLine.LayersList()->AddLayer(track, true);
            // Starts lie 1000 apart and each track lasts 3000, so neighbours overlap: track 5 runs
            // from 5000 to 8000, while tracks 6 and 7 have already begun.
            track->CutBegin = 1000 * i;
            track->CutEnd = 1000 * i + 3000;
            auto *text = VyqCreate<TVyqLayerText>(Doc.Page()->Layers());
            text->Text()->SetText(QStringLiteral("Caption %1").arg(i));
            text->SetLocation({20, 20, 300, 80});
            // The ID must be set before AddVyqLayer, which is given it on the next line.
            text->SetID(TlayersList::GetNextID());
            TVyqRec *rec = track->GetVyqRecFromIndex(track->AddVyqLayer(text->ID(), text));
            rec->AnimationIn = {atRollInLeft};
            rec->AnimationOut = {atZoomOut};
            // Counted from the track's own start, not from the film's: 3000 for track 5 too,
            // though its CutEnd is 8000.
            rec->LayerCutEnd = 3000;
            rec->TotalDuration = 3000;
        }
    }
};

// What Edit > Copy writes for the tracks when all of them are selected.
bool CopyAllTracks(TLayerData &D, TProjectStream &Stream)
{
    TElementDocXML *root = Stream.AddElementXML(QStringLiteral("CutLayer"), nullptr);
    for (int32_t i = 0; i < D.TimeLine.LayersList()->Count(); ++i)
        CopyLayerTrackToStream(D.TimeLine.LayersList()->GetLayer(i), root, Stream, false);
    // Flushed after the last track and before the stream goes to the clipboard.
    Stream.FlushXML();
    return PutStreamOnClipboard(Stream);
}

TLayerData &Layers()
{
    static TLayerData D(LayerTracks);
    return D;
}

void BM_Copy300LayerTracks(benchmark::State &State)
{
    TLayerData &D = Layers();
    for (auto _ : State) {
        // A new stream each time, as the copy adds its elements to what is there.
        TProjectStream stream;
        if (!CopyAllTracks(D, stream))
            State.SkipWithError("the tracks did not reach the clipboard");
    }
}
BENCHMARK(BM_Copy300LayerTracks)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_Paste300LayerTracks(benchmark::State &State)
{
    TLayerData &D = Layers();
    {
        // Fills the clipboard here, so the benchmark does not depend on the copy one having run.
        // The block ends the stream's life, which leaves the clipboard as the only way to the
        // tracks.
        TProjectStream stream;
        if (!CopyAllTracks(D, stream)) {
            State.SkipWithError("the tracks did not reach the clipboard");
            return;
        }
    }
    int32_t pasted = 0;
    for (auto _ : State) {
        State.PauseTiming();
        // An empty target for each iteration, built off the clock.
        auto target = std::make_unique<TLayerData>(0);
        State.ResumeTiming();
        TProjectStream stream;
        // Reading the clipboard is part of the figure. A failed read gives -1, so the counter
        // tells it from a paste that added nothing.
        pasted = stream.LoadFromClipboard()
                     ? PasteLayerTracksFromStream(stream, target->Doc.View.get(), target->TimeLine)
                     : -1;
        // The target's teardown is kept out of the figure, unlike in the clip benchmarks above.
        State.PauseTiming();
        target.reset();
        State.ResumeTiming();
    }
    // Holds the last iteration's count; 300 means that the whole copy came back.
    State.counters["tracks_pasted"] = pasted;
}
BENCHMARK(BM_Paste300LayerTracks)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
