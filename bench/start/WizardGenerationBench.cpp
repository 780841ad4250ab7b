// A 200-item film from the project wizard: 150 photos and 50 clips with transitions and two
// tracks, built through a host that keeps the slides as the storyboard would. The figure is the
// wall time of the generation.
#include "platform/vcl/Application.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/start/ProjectWizardGeneration.h"
#include "src/start/ProjectWizardHost.h"
#include "src/timeline/MusicTrack.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// The host holds just enough state to be asked again: SlideCount reads the size of Slides, so it
// grows with each AppendItem, and MusicList hands out the host's own Music by reference. The other
// calls do nothing or return a fixed answer, which keeps their cost out of the figure.
class TKeepingHost : public TProjectWizardHost
{
public:
    bool StartScreenShown() override { return false; }
    void NewProject() override {}
    // One host serves all the iterations, and this is the one place in the class that empties
    // Slides. Without it the items of earlier runs would pile up.
    void BeginGeneration() override { Slides.clear(); }
    void EndGeneration(bool) override {}
    int32_t TransitionCatalogueCount() override { return 40; }
    int32_t SlideCount() override { return int32_t(Slides.size()); }
    void FitZoomToDuration(int64_t) override {}
    bool AppendItem(std::unique_ptr<TVideoItem> Item, const TWizardSlideIcons &) override
    {
        // The list takes over ownership, so an item lives until the next clear or the end of the
        // host.
        Slides.push_back(std::move(Item));
        return true;
    }
    void CorrectLastTransition() override {}
    void SetSlideTransition(int32_t, int32_t, int32_t) override {}
    TTrackList &MusicList() override { return Music; }
    void FinishGeneration() override {}
    std::unique_ptr<TVideoItem> CreateTitleItem(const QString &, const QString &, int32_t, int32_t) override
    {
        return nullptr;
    }
    TProjectFunnel Funnel() override { return {}; }
    void SetFunnel(const TProjectFunnel &) override {}
    void SendEvent(const QString &, const QString &) override {}

    std::vector<std::unique_ptr<TVideoItem>> Slides;
    TTrackList Music;
};

void BM_WizardGeneration200(benchmark::State &State)
{
    InstallVideoItemServices();
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    QImage p(1920, 1080, QImage::Format_RGB32);
    p.fill(Qt::darkCyan);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=s=1920x1080:r=25:d=10"), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"), clip});
    // ffmpeg encodes while the photo is saved, and then gets up to two minutes to finish. The exit
    // code is read last because it means something only after the process has ended.
    if (!dir.isValid() || !p.save(photo) || !ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        State.SkipWithError("could not make the media");
        return;
    }
    TWizardProjectChoices choices;
    for (int32_t i = 0; i < 200; ++i) {
        TWizardFileItem item;
        // Every fourth item is a clip: 3, 7, 11 and so on up to 199, which gives 50 clips and 150
        // photos. They all point to the same two files on disk.
        item.FileName = i % 4 == 3 ? clip : photo;
        item.IsVideoFile = i % 4 == 3;
        item.TypeFile = item.IsVideoFile ? TWizardTypeFile::wtfVideo : TWizardTypeFile::wtfImage;
        // Times are in milliseconds, so 10000 is the full length of the 10-second test clip.
        item.Duration = item.IsVideoFile ? 10000 : 7000;
        item.MaxDuration = item.Duration;
        choices.Files.push_back(item);
    }
    TTrackList tracks;
    // The film's items add up to 150 x 7 s + 50 x 10 s = 1550 s, while the two cuts give only 90 s
    // of music.
    for (int64_t cut : {60000, 30000}) {
        auto *t = new TMusicTrack(&tracks);
        t->FileName = QStringLiteral("song.mp3");
        t->CutEnd = cut;
        tracks.AddTrack(t, true);
    }
    // choices keeps plain pointers to tracks and, below, to effects, so both locals have to
    // outlive the timed loop.
    choices.Tracks = &tracks;
    choices.Transitions = TWizardTransitionKind::Set;
    choices.TransitionSet = {5, 9, 12};
    TVideoEffectsManager effects;
    choices.Effects = &effects;
    TKeepingHost host;
    for (auto _ : State) {
        GenerateWizardProject(host, choices, [](int32_t, int32_t) { return true; });
        benchmark::DoNotOptimize(host.Slides.size());
    }
    // Read after the loop, this is what the host holds after the last iteration, not a sum over
    // the runs.
    State.counters["slides"] = double(host.Slides.size());
}

// The fixed count stops the library from picking its own number of repetitions for such a long
// step.
BENCHMARK(BM_WizardGeneration200)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
