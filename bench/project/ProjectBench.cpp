// Saving and loading large projects: 1,000 photo items and 300 layers, and 1,000 clip items over
// 100 distinct 1080p H.264 files.
#include "src/foundation/ProductInfo.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{

void Prepare()
{
    static const bool ready = (TempManagerInitialization(), InstallVideoItemServices(), true);
    (void)ready;
}

struct TBenchProject {
    TBenchProject()
    {
        Prepare();
        Doc.StoryBoard = &TimeLine;
        QImage image(32, 18, QImage::Format_ARGB32);
        image.fill(0xFF204060);
        const QString picture = Dir.filePath(QStringLiteral("photo.png"));
        image.save(picture);
        for (int i = 0; i < 1000; ++i) {
            auto *photo = new TVideoItemPhoto;
            photo->PhotoFile = picture;
            photo->Duration = 3000 + i % 7 * 250;
            photo->Transition.Duration = 1000;
            Doc.AddItem(photo, true);
        }
        for (int i = 0; i < 300; ++i) {
            auto *layer = new TLayerTrack(TimeLine.LayersList());
            layer->Title = QStringLiteral("Layer %1").arg(i);
            layer->CutBegin = int64_t(i) * 2000;
            layer->CutEnd = layer->CutBegin + 4000;
            TimeLine.LayersList()->AddLayer(layer, true);
        }
        Doc.SetLayersData(QStringLiteral("&п;&»;&ї;&#60;?xml version=\"1.0\"?><Template/>"));
        File = Dir.filePath(QStringLiteral("big.zerazo"));
    }

    QTemporaryDir Dir;
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    QString File;
};

TBenchProject &Project()
{
    static TBenchProject project;
    return project;
}

void BM_SaveProject(benchmark::State &state)
{
    TBenchProject &p = Project();
    for (auto _ : state)
        p.Doc.SaveProject(p.File, false, true);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void LoadPhotoProject(benchmark::State &state, bool PicturesAfterLoad)
{
    TBenchProject &p = Project();
    p.Doc.SaveProject(p.File, false, true);
    TTimeLineModel timeline;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeline;
    doc.SlidePicturesAfterLoad = PicturesAfterLoad;
    double pictures = 0;
    for (auto _ : state) {
        if (!doc.LoadProject(p.File) || doc.Count() != 1000)
            state.SkipWithError("load failed");
        // The slide pictures that follow in the background are not timed; they are all in before
        // the next load starts.
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!doc.WaitForSlidePictures(60000))
            state.SkipWithError("slide pictures not made");
        pictures +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["pictures_after_ms"] = pictures / double(std::max<int64_t>(state.iterations(), 1));
}

void BM_LoadProject(benchmark::State &state)
{
    LoadPhotoProject(state, true);
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the slide pictures made during the load, as loads did before: the two compare on
// one machine at one time.
void BM_LoadProjectPicturesDuringLoad(benchmark::State &state)
{
    LoadPhotoProject(state, false);
}
BENCHMARK(BM_LoadProjectPicturesDuringLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The clips, made once with the ffmpeg program into a cache folder beside the executable: 1 s of
// 1920x1080 H.264 with an AAC tone each, the tone differing from file to file.
constexpr int ClipFiles = 100;
constexpr int ClipItems = 1000;

QStringList Clips()
{
    const QString dir =
        QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/bench/project-clips");
    QDir().mkpath(dir);
    QStringList clips;
    for (int i = 0; i < ClipFiles; ++i) {
        const QString path = dir + QStringLiteral("/clip%1.mp4").arg(i, 3, 10, QLatin1Char('0'));
        if (QFileInfo(path).size() <= 0) {
            QProcess p;
            p.start(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                     QStringLiteral("error"),        QStringLiteral("-y"),
                     QStringLiteral("-f"),           QStringLiteral("lavfi"),
                     QStringLiteral("-i"),           QStringLiteral("testsrc2=s=1920x1080:r=25:d=1"),
                     QStringLiteral("-f"),           QStringLiteral("lavfi"),
                     QStringLiteral("-i"),           QStringLiteral("sine=f=%1:d=1").arg(200 + i * 10),
                     QStringLiteral("-c:v"),         QStringLiteral("libx264"),
                     QStringLiteral("-preset"),      QStringLiteral("ultrafast"),
                     QStringLiteral("-pix_fmt"),     QStringLiteral("yuv420p"),
                     QStringLiteral("-c:a"),         QStringLiteral("aac"),
                     QStringLiteral("-shortest"),    path});
            p.waitForFinished(120000);
            if (QFileInfo(path).size() <= 0)
                return {};
        }
        clips.append(path);
    }
    return clips;
}

// A project file of 1,000 clip items, ten on each file with different cuts, written straight into
// the container from one probed item per file (so that making it does not probe 1,000 times).
struct TClipProject {
    TClipProject()
    {
        Prepare();
        const QStringList clips = Clips();
        if (clips.size() != ClipFiles)
            return;
        std::vector<std::unique_ptr<TVideoItemFile>> items;
        for (const QString &clip : clips) {
            auto item = std::make_unique<TVideoItemFile>();
            if (!item->LoadFromFileVideo(clip))
                return;
            item->Transition.Duration = 200;
            items.push_back(std::move(item));
        }
        File = Dir.filePath(QStringLiteral("clips.zerazo"));
        TProjectFile out;
        out.SetFileName(File);
        out.OpenFile(false);
        TElementDocXML *root = out.AddElementXML(QStringLiteral("Project"), nullptr);
        TElementDocXML *version = out.AddElementXML(QStringLiteral("VersionInfo"), root);
        int32_t major = 0, minor = 0;
        GetVersionNumbers(major, minor);
        out.WriteInteger(version, QStringLiteral("MajNumber"), major);
        out.WriteInteger(version, QStringLiteral("MinNumber"), minor);
        for (int i = 0; i < ClipItems; ++i) {
            TVideoItemFile &item = *items[size_t(i % ClipFiles)];
            item.SetID(i + 1);
            item.CutBegin = (i / ClipFiles) * 40;
            item.CutEnd = item.Duration - (i / ClipFiles) * 20;
            item.SaveToFile(root, &out);
        }
        out.FlushXML();
        out.CloseFile();
        Ready = true;
    }

    QTemporaryDir Dir;
    QString File;
    bool Ready = false;
};

TClipProject &ClipProject()
{
    static TClipProject project;
    return project;
}

void BM_LoadClipProject(benchmark::State &state)
{
    TClipProject &p = ClipProject();
    if (!p.Ready) {
        state.SkipWithError("could not make the clips");
        return;
    }
    std::unique_ptr<TTimeLineModel> timeline;
    std::unique_ptr<TProjectVideoEditor> doc;
    for (auto _ : state) {
        // Each load on a new document; freeing the last one (and stopping its slide pictures) is
        // not timed.
        state.PauseTiming();
        doc.reset();
        timeline = std::make_unique<TTimeLineModel>();
        doc = std::make_unique<TProjectVideoEditor>();
        doc->StoryBoard = timeline.get();
        state.ResumeTiming();
        if (!doc->LoadProject(p.File) || doc->Count() != ClipItems)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadClipProject)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Items make working folders under the per-user folders: keep them out of the user's own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
