// A clip's thumbnail after an edit: the frame at its cut start of a 1080p H.264 clip with
// 250-frame groups, through its colour values, hue and a sepia effect, fitted to a storyboard
// thumbnail; against the ffmpeg program making the same picture (eq, hue, scale, one frame) in
// the same run. Goal: ratio (ours / ffmpeg) at or under 1.0.
#include "platform/gr32/Bitmap32.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/mainwindow/editing/ItemRefresh.h"
#include "src/mainwindow/editing/ItemRefreshHandler.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{

bool MakeClip(const QString &Path)
{
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc2=s=1920x1080:r=25:d=20"), QStringLiteral("-c:v"),
                              QStringLiteral("libx264"), QStringLiteral("-preset"),
                              QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("250"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), Path}) == 0;
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2];
}

void BM_ClipThumbnailAgainstFfmpeg(benchmark::State &State)
{
    QTemporaryDir Dir;
    const QString Clip = Dir.filePath(QStringLiteral("clip.mp4"));
    if (!MakeClip(Clip)) {
        State.SkipWithError("the clip could not be made");
        return;
    }
    InstallVideoItemServices();
    TVideoItemFile Item;
    Item.TypeItem = 1;
    Item.VideoFile = Clip;
    Item.Duration = 20000;
    Item.CutEnd = 20000;
    Item.UpdateVideo.Brightness = 10;
    Item.UpdateVideo.Contrast = 20;
    Item.UpdateVideo.Saturation = 30;
    Item.UpdateVideo.Hue = 40;
    {
        TVideoEffectsManager Stack;
        Stack.AddImageEffect(Stack.CreateEffByType(eftSepiaEffect));
        Item.EffectsData = Stack.SaveToString();
    }
    TItemRefreshSizes Sizes;
    Sizes.ProjectRatio = {16, 9};
    Sizes.VideoFrame = {1920, 1080};
    Sizes.StoryBoardRatio = {160, 90};
    // Frames a second apart from the middle of the first group to its end: each seek decodes
    // from the group's key frame, as a thumbnail after a trim does.
    const int64_t Starts[] = {4000, 5000, 6000, 7000, 8000, 9000};
    // The program's own colour filter, then the thumbnail's size.
    const QString Filter = ItemRefreshFilterText(Item.UpdateVideo) + QStringLiteral(", scale=160:90");
    std::vector<double> Ours, Theirs;
    for (auto _ : State) {
        for (int64_t Start : Starts) {
            Item.CutBegin = Start;
            TBitmap32 Preview;
            QElapsedTimer T;
            T.start();
            RefreshItemThumbnail(Item, Sizes, Preview);
            Ours.push_back(double(T.nsecsElapsed()) / 1e6);
            if (Preview.Empty()) {
                State.SkipWithError("no thumbnail was made");
                return;
            }
            T.restart();
            const int rc = QProcess::execute(
                QStringLiteral("ffmpeg"),
                {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                 QStringLiteral("-ss"), QString::number(double(Start) / 1000.0, 'f', 3), QStringLiteral("-i"),
                 Clip, QStringLiteral("-vf"), Filter, QStringLiteral("-frames:v"), QStringLiteral("1"),
                 Dir.filePath(QStringLiteral("ffmpeg.png"))});
            Theirs.push_back(double(T.nsecsElapsed()) / 1e6);
            if (rc != 0) {
                State.SkipWithError("ffmpeg failed");
                return;
            }
        }
    }
    State.counters["ours_ms"] = Median(Ours);
    State.counters["ffmpeg_ms"] = Median(Theirs);
    State.counters["ratio"] = Median(Ours) / Median(Theirs);
}
BENCHMARK(BM_ClipThumbnailAgainstFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
