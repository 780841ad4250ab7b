// The catalogue pages' figures:
// - the effect preview video of a 1080p clip (empty stack) against the ffmpeg program doing the
//   same job in the same run (goal: at most 1.3 times its time), with the processor time of each;
// - the thumbnails of 40 shipped presets drawn from a 1080p frame by the thumbnail thread, with the
//   longest pause of the window's thread meanwhile (goal: none over 16 ms), and of that pause the
//   longest the thread was itself at work (its own processor time: a busy machine adds waits for a
//   processor to the first figure, never to this one).
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Thread.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/effects/UpdaterCurrPresetPage.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/FolderHelpers.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/catalogues/EffectPreviewVideo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include <sys/resource.h>

namespace
{

// The calling thread's processor time, in milliseconds.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor time, in seconds, of this process (all its threads) or of its ended child processes.
double ProcessCpuS(int Who)
{
    rusage u{};
    getrusage(Who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QString Scratch(const QString &Name)
{
    return IncludeTrailingPathDelimiter(GetTempPath()) + NewGuidString() + Name;
}

// 20 s of 1080p30 H.264 with a sine track, made once.
const QString &Clip1080()
{
    static const QString clip = [] {
        const QString file = Scratch(QStringLiteral("-1080.mp4"));
        QProcess p;
        p.start(QStringLiteral("ffmpeg"),
                {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=30:d=20", "-f", "lavfi",
                 "-i", "sine=d=20", "-c:v", "libx264", "-preset", "veryfast", "-c:a", "aac", "-shortest",
                 file});
        p.waitForFinished(300000);
        return p.exitCode() == 0 && QFile::exists(file) ? file : QString();
    }();
    return clip;
}

void BM_EffectPreviewVideo1080pAgainstFfmpeg(benchmark::State &State)
{
    const QString clip = Clip1080();
    if (clip.isEmpty()) {
        State.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    TVideoEffectsManager stack;
    TEffectPreviewSource source;
    source.File = clip;
    source.Width = 1920;
    source.Height = 1080;
    source.CutBeginMs = 2000;
    source.CutEndMs = 20000;
    double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
    for (auto _ : State) {
        const QString out = Scratch(QStringLiteral(".mkv"));
        QElapsedTimer t;
        t.start();
        const double cpu = ProcessCpuS(RUSAGE_SELF);
        {
            TEffectPreviewVideo video(source, stack, out);
            // The window's thread sleeps between the encoder's events, as the program's event loop does.
            QEventLoop loop;
            video.OnEnded = [&loop] { loop.quit(); };
            QTimer::singleShot(300000, &loop, &QEventLoop::quit);
            if (!video.Start()) {
                State.SkipWithError("the preview video could not start");
                return;
            }
            if (!video.Ended())
                loop.exec();
            if (!video.Ended()) {
                State.SkipWithError("the preview video did not end within 5 minutes");
                return;
            }
        }
        ours = double(t.nsecsElapsed()) / 1e9;
        oursCpu = ProcessCpuS(RUSAGE_SELF) - cpu;
        State.SetIterationTime(ours);
        QFile::remove(out);

        const QString ref = Scratch(QStringLiteral(".mkv"));
        t.restart();
        const double childCpu = ProcessCpuS(RUSAGE_CHILDREN);
        QProcess p;
        p.start(QStringLiteral("ffmpeg"),
                {"-v",         "error",          "-y",   "-ss",   "2",     "-t", "15", "-i", clip,
                 "-vf",        "scale=1280:720", "-c:v", "mpeg4", "-q:v",  "7",  "-r", "30", "-c:a",
                 "libmp3lame", "-b:a",           "256k", "-ar",   "44100", ref});
        p.waitForFinished(300000);
        theirs = double(t.nsecsElapsed()) / 1e9;
        theirsCpu = ProcessCpuS(RUSAGE_CHILDREN) - childCpu;
        QFile::remove(ref);
    }
    State.counters["ours_s"] = ours;
    State.counters["ffmpeg_s"] = theirs;
    State.counters["ours_cpu_s"] = oursCpu;
    State.counters["ffmpeg_cpu_s"] = theirsCpu;
    State.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_EffectPreviewVideo1080pAgainstFfmpeg)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

class TThumbHost : public IPresetThumbnailHost
{
public:
    QString PresetCategoryCaption() override { return QStringLiteral("bench"); }
    void StorePresetThumbnail(int32_t, const TBitmap32 &) override { ++Stored; }
    int32_t PresetFrameIndex() override { return 0; }
    int32_t Stored = 0;
};

void BM_ThumbnailsOf40PresetsFrom1080p(benchmark::State &State)
{
    // The shipped catalogue lies beside the program.
    ProgramFolder = QCoreApplication::applicationDirPath() + u'/';
    QStringList presets;
    const QDir root(ProgramFolder + QStringLiteral("Data/Presets/"));
    for (const QFileInfo &f : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QFileInfo &p : QDir(f.filePath()).entryInfoList({"*.eff"}, QDir::Files, QDir::Name))
            presets << p.filePath();
    if (presets.size() < 40) {
        State.SkipWithError("fewer than 40 shipped presets found");
        return;
    }
    presets = presets.mid(0, 40);
    TBitmap32 frame;
    frame.SetSize(1920, 1080);
    for (int32_t y = 0; y < 1080; ++y)
        for (int32_t x = 0; x < 1920; ++x)
            frame.ScanLine(y)[x] = Color32(uint8_t(x), uint8_t(y), uint8_t(x ^ y));
    double longestStallMs = 0;
    double longestBusyMs = 0;
    for (auto _ : State) {
        TImageEnMView browser(nullptr);
        for (const QString &p : presets) {
            const int32_t i = browser.AppendImage(QImage(160, 90, QImage::Format_ARGB32));
            browser.SetImageFileName(i, p);
            browser.SetImageTag(i, TUpdaterCurrPresetPage::TagToDraw);
        }
        TThumbHost host;
        QElapsedTimer t;
        t.start();
        TUpdaterCurrPresetPage updater(true, &browser, &host);
        updater.SetOriginalBitmap(frame);
        updater.Start();
        QElapsedTimer slice;
        while (host.Stored < int32_t(presets.size()) && t.elapsed() < 120000) {
            slice.start();
            const double cpu = ThreadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            CheckSynchronize(0);
            longestStallMs = std::max(longestStallMs, double(slice.nsecsElapsed()) / 1e6);
            longestBusyMs = std::max(longestBusyMs, ThreadCpuMs() - cpu);
        }
        State.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        updater.Stop();
        if (host.Stored < int32_t(presets.size()))
            State.SkipWithError("not every thumbnail was drawn");
    }
    State.counters["thumbnails"] = double(presets.size());
    State.counters["longest_stall_ms"] = longestStallMs;
    State.counters["longest_busy_ms"] = longestBusyMs;
}
BENCHMARK(BM_ThumbnailsOf40PresetsFrom1080p)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
