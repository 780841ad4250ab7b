// The postcard wizard's editor step: preparing it for each shipped template filled with 1080p
// files made here (goal: under 2 s each), and playing the prepared postcard in the wizard's
// 800x450 preview, measured as distinct frames composed over 25 per second (goal: 1.0).
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Thread.h"
#include "platform/views/ImageEnMView.h"
#include "src/postcard/PostcardHost.h"
#include "src/postcard/WizardEditor.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/preview/Players.h"
#include "src/project/VideoItemServicesBinding.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <set>

namespace
{

// Two benchmarks drive the wizard form from code, through a host that returns empty answers and a
// temporary user folder. TBenchEnv makes the input files, and ToMusicStep walks a form from the
// template page to the music page, failing if a page is not reached. From there one benchmark
// times PrepareEditorStep for each template, while the other moves on to the editor, plays the
// postcard and counts distinct frames. Neither starts its clock before the form has passed the
// music step.
class TBenchHost : public TPostcardHost
{
public:
    explicit TBenchHost(const QString &Folder) : FFolder(Folder) {}
    TForm *MainWindow() override { return nullptr; }
    QString AppDataPath() const override { return FFolder; }
    QString UserPostcardTemplatesFolder() const override { return FFolder; }
    const TBitmap32 *DownloadIcon() const override { return nullptr; }
    const TBitmap32 *TransitionIcon(int32_t) const override { return nullptr; }
    QStringList RunOpenDialog(const TPostcardOpenDialog &) override { return {}; }
    void ProjectOpenFromStream(TMemoryStream &) override {}
    void SetProjectRatio(TPoint, postcard::TRatioItem) override {}
    void NewProject() override {}

private:
    QString FFolder;
};

QString Shipped()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Templates/POSTCARD/STANDART/");
}

bool MakeClip(const QString &Path)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=s=1920x1080:r=25:d=8"),
             QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("4"),
             Path});
    // The exit code means something only once the process has finished, so a timeout after two
    // minutes or a program that did not start is ruled out first.
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// Serves both queues by hand: calls handed over by other threads through CheckSynchronize, and
// Qt's own events. The clock is read only between rounds, so a call can last somewhat longer than
// Ms.
void Pump(int Ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms) {
        CheckSynchronize(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Ok turns true only after all two clips and four photos are written; an early return leaves it
// false, so test it before using the lists. The files vanish with Dir, so this object must outlive
// any form that was given their paths.
struct TFiles {
    QTemporaryDir Dir;
    QStringList Videos;
    QStringList Photos;
    bool Ok = false;
    TFiles()
    {
        for (int i = 0; i < 2; ++i) {
            const QString clip = Dir.filePath(QStringLiteral("clip%1.mp4").arg(i));
            if (!MakeClip(clip))
                return;
            Videos << clip;
        }
        for (int i = 0; i < 4; ++i) {
            QImage photo(1920, 1080, QImage::Format_RGB32);
            // Each photo gets its own colour: photo 0 is (0, 120, 200) and photo 3 is (120, 120,
            // 110).
            photo.fill(QColor(40 * i, 120, 200 - 30 * i));
            const QString path = Dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            if (!photo.save(path))
                return;
            Photos << path;
        }
        Ok = true;
    }
};

// Steps the wizard to its music page with the files template Index asks for.
bool ToMusicStep(TFormWizardPostcard &Form, int32_t Index, const TFiles &Files)
{
    // The choice takes two calls, the browser's selected image and then the form's handler for it,
    // and both come before Next leaves the page.
    Form.BrowserTemplates->SetSelectedImage(Index);
    Form.BrowserTemplatesImageSelect(Index);
    Form.ButtonNextClick(nullptr);
    if (Form.Step() != TFormWizardPostcard::PageFiles)
        return false;
    // Need is read after the template has been chosen. mid returns at most what the lists hold, so
    // a need for three videos would yield two; the final step check tells whether the wizard moved
    // on.
    Form.AddFiles(Files.Videos.mid(0, Form.Need().Videos) + Files.Photos.mid(0, Form.Need().Photos));
    Form.ButtonNextClick(nullptr);
    return Form.Step() == TFormWizardPostcard::PageMusic;
}

// What both benchmarks start from: the files made, the wizard's services and a user folder.
struct TBenchEnv {
    TFiles Files;
    QTemporaryDir User;
    // Must stay below User: members are initialised in order of declaration and Host takes its
    // folder from User. On destruction Host goes first, then the folder.
    TBenchHost Host{User.path() + QStringLiteral("/")};
    TBenchEnv() { InstallVideoItemServices(); }
};

void BM_PrepareEditorStep(benchmark::State &State)
{
    TBenchEnv env;
    if (!env.Files.Ok) {
        State.SkipWithError("no ffmpeg program for the files");
        return;
    }
    const TFiles &files = env.Files;
    TBenchHost &host = env.Host;
    double slowest = 0;
    for (auto _ : State) {
        // Serves only to learn how many templates there are.
        TFormWizardPostcard probe(nullptr, host, Shipped());
        const int32_t count = int32_t(probe.Templates().size());
        for (int32_t i = 0; i < count; ++i) {
            // A new form for each template, so that nothing loaded for the previous one shortens
            // or lengthens the next preparation.
            TFormWizardPostcard form(nullptr, host, Shipped());
            if (!ToMusicStep(form, i, files)) {
                State.SkipWithError("a template did not reach the music step");
                return;
            }
            const QString file = Shipped() + form.Templates()[size_t(i)].Name + QStringLiteral(".vpt");
            // Building the form and stepping to the music page are left out of the measured time.
            const auto start = std::chrono::steady_clock::now();
            const bool ok = form.PrepareEditorStep(file, true);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!ok) {
                State.SkipWithError("a template was not prepared");
                return;
            }
            // One counter per template, named after it: "holiday" reports as "holiday_s".
            State.counters[form.Templates()[size_t(i)].Name.toStdString() + "_s"] = s;
            slowest = std::max(slowest, s);
        }
    }
    State.counters["slowest_s"] = slowest;
}
BENCHMARK(BM_PrepareEditorStep)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayPostcard(benchmark::State &State)
{
    TBenchEnv env;
    if (!env.Files.Ok) {
        State.SkipWithError("no ffmpeg program for the files");
        return;
    }
    const TFiles &files = env.Files;
    TBenchHost &host = env.Host;
    TFormWizardPostcard form(nullptr, host, Shipped());
    // Found by name, since its position in the list is not fixed; -1 means it is not there.
    int32_t holiday = -1;
    for (size_t i = 0; i < form.Templates().size(); ++i)
        if (form.Templates()[i].Name == QLatin1String("holiday"))
            holiday = int32_t(i);
    if (holiday < 0 || !ToMusicStep(form, holiday, files)) {
        State.SkipWithError("the holiday template is missing");
        return;
    }
    // Next on the music page leads into the editor step; half a second of pumping then lets queued
    // work run before playback starts.
    form.ButtonNextClick(nullptr);
    Pump(500);
    double ratio = 0;
    for (auto _ : State) {
        TPlayers &players = *form.EditorParts().Players;
        // Keyed by file index and timestamp together, because two files can share a timestamp. A
        // set ignores repeats, so a frame sampled twice counts once.
        std::set<std::pair<int32_t, int64_t>> composed;
        TBitmap32 out;
        form.ButtonPlayClick();
        const auto start = std::chrono::steady_clock::now();
        // Ends when playback stops, or after 30 seconds so that a postcard that keeps playing
        // cannot hang the run.
        while (form.GetPreviewPlaying() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            // A frame lasts 40 ms at 25 per second, so sampling about every 20 ms leaves some time
            // for composing before one is missed. Pumping comes before the lock, so no handler
            // runs here while this thread holds it.
            Pump(20);
            std::lock_guard lock(players.CS_TimerView());
            int64_t pts = 0;
            if (players.ComposeCurrentFrame(out, &pts))
                composed.insert({players.FilePlayIndex(), pts});
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // 250 distinct frames in 10 s give 250 / (25 * 10) = 1.0, and 200 give 0.8. The test
        // avoids a division by zero.
        ratio = s > 0 ? double(composed.size()) / (25.0 * s) : 0;
        State.counters["played_s"] = s;
    }
    State.counters["frames_ratio"] = ratio;
}
BENCHMARK(BM_PlayPostcard)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
