// The export of a short project from the command line against two other ways of making the same
// film: melt with luma dissolves, and the ffmpeg program's concatenation (no transitions). Five 8 s
// 1080p25 clips with tones, four 1 s dissolves (36 s); every run is a child process measured with
// wait4 (wall time, peak resident memory), three times each, medians compared. The same project
// with a text over the whole film and a 4000 x 3000 photo zoomed in after the clips (40 s) is
// exported too.
// Goals: our wall time at most 0.8 of melt's and 1.1 of the concatenation's; peak at most 600 MiB
// for both projects.
#include "platform/ffmedia/FFDecoder.h"
#include "src/export/CommandLineExport.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{

constexpr int Clips = 5;
constexpr int ClipSeconds = 8;
constexpr int Runs = 3;
constexpr int PhotoSeconds = 5;
constexpr int64_t TextID = 21;

struct TRun {
    double Wall = -1;   // seconds
    double PeakMiB = 0; // resident
    int Status = -1;
};

// Runs the program with its arguments, standard output into OutFile; wall time and peak memory.
TRun Spawn(const QString &Program, const QStringList &Args, const QString &OutFile)
{
    TRun run;
    std::vector<QByteArray> store;
    store.push_back(Program.toLocal8Bit());
    for (const QString &a : Args)
        store.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = OutFile.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.PeakMiB = double(usage.ru_maxrss) / 1024.0;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Length in seconds, and whether the file has both a picture and a sound.
double CheckedLength(const QString &File, bool &BothStreams)
{
    TFFDecoder decoder;
    BothStreams = false;
    if (!decoder.LoadFile(File))
        return -1;
    BothStreams = decoder.VideoStreamCount() > 0 && decoder.AudioStreamCount() > 0;
    return double(decoder.GetFileStreamInfo().Duration) / 1e6;
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.empty() ? 0 : Values[Values.size() / 2];
}

bool Ffmpeg(const QStringList &Args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                  QStringLiteral("error"), QStringLiteral("-y")} +
                                          Args);
    return p.waitForFinished(600000) && p.exitCode() == 0;
}

struct TWay {
    const char *Name;
    std::vector<double> Walls, Peaks;
    double Audio = 0, Video = 0; // our passes, seconds (mean of the runs)
};

// A photo as a camera takes it: 4000 x 3000, a gradient with coloured squares, as a JPEG.
bool MakePhoto(const QString &File)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QPainter paint(&photo);
    QLinearGradient fill(0, 0, 4000, 3000);
    fill.setColorAt(0, Qt::darkBlue);
    fill.setColorAt(1, Qt::yellow);
    paint.fillRect(photo.rect(), fill);
    for (int i = 0; i < 200; ++i)
        paint.fillRect((i * 397) % 3800, (i * 211) % 2800, 200, 200,
                       QColor::fromHsv((i * 37) % 360, 200, 220));
    paint.end();
    return photo.save(File, "JPEG", 90);
}

// The project's layer document: one 1920 x 1080 page with a white text low on it.
QString TextLayerDocument()
{
    RegisterVyqLibraryClasses();
    TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
    view->Format()->SetSize({1920.0f, 1080.0f});
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    auto *text = VyqCreate<TVyqLayerText>(page->Layers());
    text->SetID(TextID);
    text->Text()->SetFont(QStringLiteral("DejaVu Sans"));
    text->Text()->SetText(QStringLiteral("Summer holidays"));
    text->Fill()->SetMode(fm_Solid);
    text->Fill()->SetSolid(0xFFFFFFFFu);
    text->SetLocation(TFloatRect{160.0f, 820.0f, 1760.0f, 1000.0f});
    QString out;
    view->SaveToString(out);
    return EscapeTemplateText(out);
}

// Saves the project of the clips, each dissolving into the next; with Extras a photo follows the
// clips and a text runs over the whole film. Its length in seconds.
double SaveProject(const QString &File, const QStringList &Clips, const QString &Photo)
{
    const bool extras = !Photo.isEmpty();
    TTimeLineModel timeline;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeline;
    for (int i = 0; i < Clips.size(); ++i) {
        auto *video = new TVideoItemFile;
        video->VideoFile = Clips[i];
        video->Duration = ClipSeconds * 1000;
        video->CutEnd = ClipSeconds * 1000;
        video->SetAudioStreamCount(1);
        // The catalogue's first transition is the cross-fade, as melt's luma mix is.
        video->Transition.Index = 0;
        video->Transition.Duration = i + 1 < Clips.size() || extras ? 1000 : 0;
        doc.AddItem(video, true);
    }
    double seconds = Clips.size() * ClipSeconds - (Clips.size() - 1);
    if (extras) {
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = Photo;
        photo->PhotoSize = {4000, 3000};
        photo->OrigSize = {4000, 3000};
        photo->Duration = PhotoSeconds * 1000;
        photo->Transition.Duration = 0;
        // A slow zoom in, as the pan-zoom presets give a photo.
        photo->PanZoomInfo.Apply = true;
        photo->PanZoomInfo.RectBgn = TFloatRect{0, 0, 1, 1};
        photo->PanZoomInfo.RectEnd = TFloatRect{0.2f, 0.2f, 0.8f, 0.8f};
        photo->PanZoomInfo.TimeBgn = -1;
        doc.AddItem(photo, true);
        seconds += PhotoSeconds - 1;
        doc.SetLayersData(TextLayerDocument());
        auto *track = new TLayerTrack(timeline.LayersList());
        track->CutBegin = 0;
        track->CutEnd = int64_t(seconds * 1000);
        track->SetID(TextID + 100);
        track->AddVyqLayer(TextID, nullptr);
        timeline.LayersList()->AddLayer(track, false);
    }
    doc.SaveProject(File, false, false);
    return seconds;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    const QString quorvel = bin + QStringLiteral("/quorvel");
    if (QStandardPaths::findExecutable(QStringLiteral("melt")).isEmpty()) {
        std::fprintf(stderr, "melt is not installed: run bench/export/run\n");
        return 1;
    }

    // The clips: a moving test picture with a tone of its own each.
    QStringList clips;
    for (int i = 0; i < Clips; ++i) {
        const QString clip = dir.filePath(QStringLiteral("clip%1.mp4").arg(i));
        if (!Ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc2=s=1920x1080:r=25:d=%1").arg(ClipSeconds), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=f=%1:d=%2").arg(330 + 110 * i).arg(ClipSeconds),
                     QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                     QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                     QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), clip})) {
            std::fprintf(stderr, "the clips cannot be made\n");
            return 1;
        }
        clips << clip;
    }

    // The projects through the model, and the preset file of the export.
    const QString project = dir.filePath(QStringLiteral("bench.zerazo"));
    const QString extrasProject = dir.filePath(QStringLiteral("extras.zerazo"));
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    if (!MakePhoto(photo)) {
        std::fprintf(stderr, "the photo cannot be made\n");
        return 1;
    }
    const double length = SaveProject(project, clips, QString());
    const double extrasLength = SaveProject(extrasProject, clips, photo);
    const QString presetFile = dir.filePath(QStringLiteral("veryfast.preset"));
    {
        Qorv::TPreset preset(nullptr);
        preset.OO.FileExt = QStringLiteral("mp4");
        preset.OO.VideoCodec = QStringLiteral("h264");
        preset.OO.VideoPreset = QStringLiteral("h264_fast"); // x264 at veryfast
        // A preset's rate defaults to 2000 kbit/s; none leaves x264 at its constant quality 23.
        preset.OO.VideoBitrate = 0;
        preset.OO.VideoFrameW = 1920;
        preset.OO.VideoFrameH = 1080;
        preset.OO.VideoFrameRate = QStringLiteral("25");
        preset.OO.AudioCodec = QStringLiteral("aac");
        preset.OO.AudioChannels = 2;
        preset.OO.AudioSampleRate = 48000;
        preset.OO.AudioBitrate = 192000;
        SavePresetFile(presetFile, preset);
    }
    const QString list = dir.filePath(QStringLiteral("concat.txt"));
    {
        QFile f(list);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (const QString &clip : std::as_const(clips))
            f.write("file '" + clip.toLocal8Bit() + "'\n");
    }
    QStringList meltArgs;
    for (int i = 0; i < Clips; ++i) {
        meltArgs << clips[i];
        if (i > 0)
            meltArgs << QStringLiteral("-mix") << QStringLiteral("25") << QStringLiteral("-mixer")
                     << QStringLiteral("luma") << QStringLiteral("-mixer") << QStringLiteral("mix:-1");
    }
    const QString cores = QString::number(-int(std::max(1u, std::thread::hardware_concurrency())));

    // One export of Project by our program; false, told, when it failed or its film is not Seconds long.
    const auto exportOnce = [&](const QString &Project, double Seconds, TWay &Way) {
        const QString out = dir.filePath(QStringLiteral("ours.mp4"));
        const QString log = dir.filePath(QStringLiteral("ours.txt"));
        const TRun a = Spawn(quorvel,
                             {QStringLiteral("--export"), Project, QStringLiteral("--preset"), presetFile,
                              QStringLiteral("--out"), out},
                             log);
        bool both = false;
        const double made = CheckedLength(out, both);
        if (a.Status != 0 || !both || std::abs(made - Seconds) > 0.1) {
            std::fprintf(stderr, "our export of %s failed (status %d, %.2f s)\n", qPrintable(Project),
                         a.Status, made);
            return false;
        }
        Way.Walls.push_back(a.Wall);
        Way.Peaks.push_back(a.PeakMiB);
        // One progress line a second: the lines of each stage give its time.
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        const QByteArray lines = f.readAll();
        Way.Audio += double(lines.count("audio ")) / Runs;
        Way.Video += double(lines.count("video ")) / Runs;
        return true;
    };

    TWay ours{"quorvel", {}, {}}, melt{"melt", {}, {}}, concat{"ffmpeg concat", {}, {}};
    TWay extras{"quorvel", {}, {}};
    for (int r = 0; r < Runs; ++r) {
        if (!exportOnce(project, length, ours) || !exportOnce(extrasProject, extrasLength, extras))
            return 1;

        bool both = false;
        const QString meltOut = dir.filePath(QStringLiteral("melt.mp4"));
        const TRun m =
            Spawn(QStringLiteral("melt"),
                  meltArgs + QStringList{QStringLiteral("-consumer"), QStringLiteral("avformat:") + meltOut,
                                         QStringLiteral("vcodec=libx264"), QStringLiteral("preset=veryfast"),
                                         QStringLiteral("crf=23"), QStringLiteral("pix_fmt=yuv420p"),
                                         QStringLiteral("acodec=aac"), QStringLiteral("ab=192k"),
                                         QStringLiteral("real_time=") + cores},
                  dir.filePath(QStringLiteral("melt.txt")));
        const double meltLength = CheckedLength(meltOut, both);
        if (m.Status != 0 || !both || std::abs(meltLength - length) > 0.2) {
            std::fprintf(stderr, "melt failed (status %d, %.2f s)\n", m.Status, meltLength);
            return 1;
        }
        melt.Walls.push_back(m.Wall);
        melt.Peaks.push_back(m.PeakMiB);

        const QString concatOut = dir.filePath(QStringLiteral("concat.mp4"));
        const TRun c = Spawn(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-y"),
                              QStringLiteral("-f"),
                              QStringLiteral("concat"),
                              QStringLiteral("-safe"),
                              QStringLiteral("0"),
                              QStringLiteral("-i"),
                              list,
                              QStringLiteral("-c:v"),
                              QStringLiteral("libx264"),
                              QStringLiteral("-preset"),
                              QStringLiteral("veryfast"),
                              QStringLiteral("-crf"),
                              QStringLiteral("23"),
                              QStringLiteral("-pix_fmt"),
                              QStringLiteral("yuv420p"),
                              QStringLiteral("-c:a"),
                              QStringLiteral("aac"),
                              QStringLiteral("-b:a"),
                              QStringLiteral("192k"),
                              concatOut},
                             dir.filePath(QStringLiteral("concat.txt.log")));
        const double concatLength = CheckedLength(concatOut, both);
        if (c.Status != 0 || !both || std::abs(concatLength - 40.0) > 0.2) {
            std::fprintf(stderr, "the concatenation failed (status %d, %.2f s)\n", c.Status, concatLength);
            return 1;
        }
        concat.Walls.push_back(c.Wall);
        concat.Peaks.push_back(c.PeakMiB);
    }

    const double oursWall = Median(ours.Walls), meltWall = Median(melt.Walls),
                 concatWall = Median(concat.Walls);
    const double oursPeak = Median(ours.Peaks);
    std::printf("export of %d clips of %d s with %d dissolves, medians of %d runs\n", Clips, ClipSeconds,
                Clips - 1, Runs);
    for (const TWay *way : {&ours, &melt, &concat})
        std::printf("  %-14s wall %7.2f s  peak %7.1f MiB\n", way->Name, Median(way->Walls),
                    Median(way->Peaks));
    std::printf("  quorvel passes: audio about %.0f s, video about %.0f s\n", ours.Audio, ours.Video);
    std::printf("  wall / melt   %.2f (goal <= 0.80) %s\n", oursWall / meltWall,
                oursWall <= 0.8 * meltWall ? "met" : "NOT MET");
    std::printf("  wall / concat %.2f (goal <= 1.10) %s\n", oursWall / concatWall,
                oursWall <= 1.1 * concatWall ? "met" : "NOT MET");
    std::printf("  peak %.1f MiB (goal <= 600) %s\n", oursPeak, oursPeak <= 600 ? "met" : "NOT MET");
    const double extrasPeak = Median(extras.Peaks);
    std::printf("the same with a text over the film and a 4000 x 3000 photo after the clips\n");
    std::printf("  %-14s wall %7.2f s  peak %7.1f MiB\n", extras.Name, Median(extras.Walls), extrasPeak);
    std::printf("  quorvel passes: audio about %.0f s, video about %.0f s\n", extras.Audio, extras.Video);
    std::printf("  peak %.1f MiB (goal <= 600) %s\n", extrasPeak, extrasPeak <= 600 ? "met" : "NOT MET");
    TempManagerFinalization();
    return 0;
}
