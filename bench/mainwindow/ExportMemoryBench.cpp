// What the editor keeps after exports from its window: a project of three 1080p clips, a text over
// the film and a 4000 x 3000 photo is opened, then saved three times as an MP4 through the
// save-video wizard, as a user does. The resident size is read before and after each export.
// Goal: after the second and the third export the editor is within 10 % of its size after the first.
#include "bench/BenchMedia.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace
{

constexpr int ClipCount = 3;
constexpr int ClipSeconds = 6;
constexpr int PhotoSeconds = 5;
constexpr int64_t TextID = 21;
constexpr int Exports = 3;

// A line of /proc/self/status in MiB.
double StatusMiB(const char *Key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(Key))
            return line.mid(int(qstrlen(Key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void RunEvents(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The clips, the photo and the project in Dir; the project's name, empty when a file cannot be made.
QString MakeProject(const QTemporaryDir &Dir)
{
    QStringList clips;
    for (int i = 0; i < ClipCount; ++i) {
        const QString clip = Dir.filePath(QStringLiteral("clip%1.mp4").arg(i));
        if (!bench::MakeClip(clip, ClipSeconds, 330 + 110 * i))
            return {};
        clips << clip;
    }
    const QString photo = Dir.filePath(QStringLiteral("photo.jpg"));
    if (!bench::MakePhoto(photo, {4000, 3000}, Qt::darkBlue, Qt::yellow, 200, {200, 200}, true))
        return {};
    const QString project = Dir.filePath(QStringLiteral("holiday.zerazo"));
    TTimeLineModel timeline;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeline;
    for (const QString &clip : std::as_const(clips)) {
        auto *video = new TVideoItemFile;
        video->VideoFile = clip;
        video->Duration = ClipSeconds * 1000;
        video->CutEnd = ClipSeconds * 1000;
        video->SetAudioStreamCount(1);
        video->Transition.Index = 0;
        video->Transition.Duration = 1000;
        doc.AddItem(video, true);
    }
    auto *picture = new TVideoItemPhoto;
    picture->PhotoFile = photo;
    picture->PhotoSize = {4000, 3000};
    picture->OrigSize = {4000, 3000};
    picture->Duration = PhotoSeconds * 1000;
    picture->PanZoomInfo.Apply = true;
    picture->PanZoomInfo.RectBgn = TFloatRect{0, 0, 1, 1};
    picture->PanZoomInfo.RectEnd = TFloatRect{0.2f, 0.2f, 0.8f, 0.8f};
    picture->PanZoomInfo.TimeBgn = -1;
    doc.AddItem(picture, true);
    doc.SetLayersData(bench::TextLayerDocument(TextID, QStringLiteral("Summer holidays")));
    auto *track = new TLayerTrack(timeline.LayersList());
    track->CutBegin = 0;
    track->CutEnd = (ClipCount * ClipSeconds + PhotoSeconds - ClipCount) * 1000;
    track->SetID(TextID + 100);
    track->AddVyqLayer(TextID, nullptr);
    timeline.LayersList()->AddLayer(track, false);
    doc.SaveProject(project, false, false);
    return QFileInfo::exists(project) ? project : QString();
}

// Saves the open project as Folder/Name.mp4 through the wizard, as a user does: the MP4 format,
// the name and folder typed in, Save, and Close on the final page once the job has ended. False when
// the wizard did not reach its final page in time or showed a message.
bool ExportThroughWizard(TMainForm &Form, const QString &Folder, const QString &Name)
{
    bool saved = false, done = false, failed = false, ended = false;
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Any message box ends the run: the export did not go as a user expects.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                if (auto *box = dynamic_cast<TMessageForm *>(TControl::FromWidget(w))) {
                    failed = true;
                    box->SetModalResult(2);
                }
        TFormVideoWizard *wizard = OpenVideoWizard();
        if (wizard == nullptr || !wizard->Visible() || done)
            return;
        if (!saved) {
            saved = true;
            TStrings &items = wizard->ListBoxFormats->Items();
            for (int32_t i = 0; i < items.Count(); ++i)
                if (items[i] == QLatin1String("MP4")) {
                    wizard->ListBoxFormats->SetItemIndex(i);
                    wizard->ListBoxFormatsClick(wizard->ListBoxFormats);
                    break;
                }
            wizard->EditFileName->SetText(Name);
            wizard->EditPath->SetText(Folder);
            wizard->ButtonSave->Click();
            return;
        }
        ended = wizard->PageControlMain->ActivePage() == wizard->PageFinal &&
                Form.SaveVideoDriver().Job() == nullptr;
        if (ended || failed || clock.elapsed() > 600000) {
            done = true;
            wizard->ButtonCloseBottom2->Click();
        }
    });
    tick.start();
    Form.MenuBar().Item("MenuItemFileCreateHD")->Click();
    return ended && !failed && QFileInfo::exists(Folder + QLatin1Char('/') + Name + QStringLiteral(".mp4"));
}

void BM_EditorSizeAfterThreeExports(benchmark::State &State)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    QTemporaryDir dir;
    const QString project = MakeProject(dir);
    if (project.isEmpty()) {
        State.SkipWithError("the media files could not be made");
        return;
    }
    const QString folder = dir.filePath(QStringLiteral("videos"));
    QDir().mkpath(folder);
    static TEditorModules *Modules = new TEditorModules();
    (void)Modules;
    std::unique_ptr<TApplication> application;
    if (!Application)
        application = std::make_unique<TApplication>();
    for (auto _ : State) {
        TProjectBackups::DelBkpFromRegisrty();
        MainFormCreated = false;
        auto form = std::make_unique<TMainForm>(nullptr, QStringList{});
        form->Show();
        form->FormShow(nullptr);
        if (!form->OpenProjectWithSavePrompt(project)) {
            State.SkipWithError("the project did not open");
            break;
        }
        RunEvents(3000);
        State.counters["rss_before_mib"] = StatusMiB("VmRSS:");
        double total = 0;
        double first = 0;
        for (int n = 1; n <= Exports; ++n) {
            QElapsedTimer clock;
            clock.start();
            if (!ExportThroughWizard(*form, folder, QStringLiteral("holiday%1").arg(n))) {
                State.SkipWithError("an export failed");
                break;
            }
            total += double(clock.nsecsElapsed()) / 1e9;
            // What settles after the wizard has closed (deferred deletes, the preview's seek).
            RunEvents(2000);
            const double rss = StatusMiB("VmRSS:");
            if (n == 1)
                first = rss;
            State.counters["rss_after_" + std::to_string(n) + "_mib"] = rss;
            State.counters["heap_used_after_" + std::to_string(n) + "_mib"] =
                double(mallinfo2().uordblks) / 1048576.0;
            State.counters["heap_free_after_" + std::to_string(n) + "_mib"] =
                double(mallinfo2().fordblks) / 1048576.0;
            if (n > 1)
                State.counters["growth_" + std::to_string(n) + "_percent"] =
                    first > 0 ? 100.0 * (rss - first) / first : 0;
        }
        State.counters["peak_mib"] = StatusMiB("VmHWM:");
        State.SetIterationTime(total);
        form.reset();
        TProjectBackups::DelBkpFromRegisrty();
    }
}
BENCHMARK(BM_EditorSizeAfterThreeExports)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
