// The export and the preview of a project that uses what the editor offers, against x264 alone.
// Media made here: an H.264 clip and an MPEG-2 clip of 1080p25 with sound, photos of 2268 x 1512
// and 320 x 320, and a speech-like WAV with pauses a second longer than the film. The project (24 s
// by default): the H.264 clip sped up with curves, levels, a mosaic area, a blur area and the
// improvements page's unsharp masking at level 3 of 5; the large photo with pan-zoom and an HSL
// effect; the MPEG-2 clip slowed down with HSL, pan-zoom, a blur area and the page's median noise
// removal at level 3; the small photo with pan-zoom; 1 s cross-fades; a title card before them, a
// title over the whole film, the small photo as a picture layer, the WAV as music.
// It is exported with the "Full HD 1080p" device preset (x264 medium at 8 Mbit/s); then the frames
// the export composed (from a lossless export), as raw pictures converted as the export converts
// them, are encoded by the ffmpeg program with x264 at the same settings.
// Both runs are child processes measured with wait4 (wall, processor time, peak resident memory),
// on two cores (taskset) and on all, medians of the runs; the OpenGL drivers our export loaded are
// read from its memory maps while it runs. One more row exports on two cores with a render node
// that Mesa draws on the processor, as a virtual card without 3D is: a stand-in node is put in a
// private mount namespace (unshare) and Mesa is told to draw in software (LIBGL_ALWAYS_SOFTWARE);
// the program should learn from the display's driver that OpenGL is software and keep to its
// processor paths. The row is left out where that namespace cannot be made. The
// preview plays the same project in the main window for 10 s on two cores: the frames shown of
// those due, and the cores it kept busy.
// One more export on the two cores runs under the perf program, which samples it: the five
// functions of the program itself that took the most of its processor time are printed, with
// their shares (left out where perf is not installed or may not sample). Another runs under
// heaptrack: the heap at its peak and its largest holders are printed (left out without it).
// Goals: export wall at most 1.5 of x264 alone's on two cores and on all; peak at most 1.3 of its
// peak; the preview shows every frame due.
// With --digest it prints a digest of the composited frames, from a lossless export, to set
// against another build's (--program). --cores names the two cores (0,1 by default); run under
// taskset, name two of those it gives, and "all" are those it gives.
//   bench_rich_project [--seconds N] [--runs N] [--cores LIST] [--no-preview] [--no-export]
//                      [--no-profile] [--no-heap] [--digest] [--keep FOLDER]
//                      [--program PATH]
#include "bench/BenchMedia.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Curves.h"
#include "platform/rtl/Cores.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Thread.h"
#include "src/clipeditors/panel/FiltersSection.h"
#include "src/effects/Censors.h"
#include "src/effects/ImageFilters.h"
#include "src/effects/SimpleEffects.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/export/CommandLineExport.h"
#include "src/foundation/TempManager.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/MainFormGlobals.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/preview/Players.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/TemplateText.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int64_t RichTitleID = 31;
constexpr int64_t RichPictureID = 32;
constexpr int64_t RichCardTextID = 33;
constexpr int RichPreviewSeconds = 10;

// A picture from a gradient with squares of a twentieth of its sides.
bool RichPhoto(const QString &File, int W, int H)
{
    return bench::MakePhoto(File, {W, H}, Qt::darkGreen, Qt::cyan, 120, {W / 20, H / 20}, false);
}

struct TRichMedia {
    QString H264, Mpeg2, BigPhoto, SmallPhoto, Speech;
};

// The clips, photos and speech for a film of Seconds.
bool RichMakeMedia(const QDir &Dir, int Seconds, TRichMedia &M)
{
    M.H264 = Dir.filePath(QStringLiteral("walk.mp4"));
    M.Mpeg2 = Dir.filePath(QStringLiteral("camcorder.mpg"));
    M.BigPhoto = Dir.filePath(QStringLiteral("garden.jpg"));
    M.SmallPhoto = Dir.filePath(QStringLiteral("badge.png"));
    M.Speech = Dir.filePath(QStringLiteral("speech.wav"));
    // The speech runs a second past the film, as a recording chosen for it does.
    const QString d = QString::number(Seconds + 1);
    // Speech: bursts of a voiced tone, two seconds on, one off.
    return bench::MakeClip(M.H264, Seconds, 440) &&
           bench::MakeClip(M.Mpeg2, Seconds, 440, QStringLiteral("testsrc"),
                           {QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-b:v"),
                            QStringLiteral("12M"), QStringLiteral("-c:a"), QStringLiteral("mp2")}) &&
           RichPhoto(M.BigPhoto, 2268, 1512) && RichPhoto(M.SmallPhoto, 320, 320) &&
           bench::Ffmpeg(
               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("aevalsrc=if(lt(mod(t\\,3)\\,2)\\,0.4*sin(2*PI*(180+40*sin(7*t))*t)\\,0):s="
                               "48000:d=") +
                    d,
                M.Speech});
}

// The layer document: a 1920 x 1080 page with a title low on it and the small photo top right.
QString RichLayerDocument(const QString &Picture)
{
    return bench::TextLayerDocument(RichTitleID, QStringLiteral("Our summer"), [&](TVyqPage &Page) {
        auto *picture = VyqCreate<TVyqLayerPicture>(Page.Layers());
        picture->SetID(RichPictureID);
        picture->Image()->LoadImageEn(Picture, false);
        picture->SetLocation(TFloatRect{1500.0f, 80.0f, 1820.0f, 400.0f});
    });
}

// The colour effects of a clip as the effects page stores them.
QString RichEffects(bool Tones, bool Hsl)
{
    TVideoEffectsManager manager;
    if (Tones) {
        auto *curves = dynamic_cast<TCurvesEffect *>(manager.CreateEffByType(eftCurvesEffect));
        curves->FCurves.points[0][8][0] = 128;
        curves->FCurves.points[0][8][1] = 150;
        CurvesCalculateChannel(curves->FCurves, 0);
        curves->Enabled = true;
        manager.AddImageEffect(curves);
        auto *levels = dynamic_cast<TLevelsEffect *>(manager.CreateEffByType(eftLevelsEffect));
        levels->FActiveLevels->InputMinValues[0] = 12;
        levels->FActiveLevels->InputMaxValues[0] = 240;
        levels->Enabled = true;
        manager.AddImageEffect(levels);
    }
    if (Hsl) {
        auto *hsl = dynamic_cast<THSLCorrectEffect *>(manager.CreateEffByType(eftHSLCorrectEffect));
        hsl->FH = 20;
        hsl->FS = 80;
        hsl->FL = 5;
        hsl->Enabled = true;
        manager.AddImageEffect(hsl);
    }
    return manager.SaveToString();
}

void RichCensor(TVideoItem &Item, TCensorMode Mode, const TFloatRect &Rect)
{
    Item.CreateCensors();
    TCensorArea &area = *Item.Censors()->GetCensorArea(Item.Censors()->AddCensorship());
    area.SetMode(Mode);
    if (area.Count() == 0)
        area.AddKeyPoint(0);
    area.GetCensorKeyPoint(0)->Rect = Rect;
}

// Saves the project; its length in ms.
int64_t RichSaveProject(const QString &File, const TRichMedia &M, int Seconds)
{
    TTimeLineModel timeline;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeline;
    doc.SetRatio(16, 9);
    // Five items of a fifth of the film each, before the cross-fades take their share back.
    const int64_t part = int64_t(Seconds) * 1000 / 5 + 800;
    const auto video = [&](const QString &File, float Speed) {
        auto *v = new TVideoItemFile;
        if (!v->LoadFromFileVideo(File)) {
            delete v;
            return static_cast<TVideoItemFile *>(nullptr);
        }
        v->CutBegin = 0;
        v->CutEnd = std::min<int64_t>(int64_t(double(part) * Speed), v->FileDuration() / 1000 - 40);
        v->UpdateVideo.SpeedVideo = Speed;
        v->Duration = int64_t(double(v->CutEnd - v->CutBegin) / Speed);
        v->Transition = {0, 1000};
        return v;
    };
    const auto photo = [&](const QString &File, TPoint Size) {
        auto *p = new TVideoItemPhoto;
        p->PhotoFile = File;
        p->PhotoSize = Size;
        p->OrigSize = Size;
        p->Duration = part;
        p->Transition = {0, 1000};
        p->PanZoomInfo.Apply = true;
        p->PanZoomInfo.RectBgn = TFloatRect{0, 0, 1, 1};
        p->PanZoomInfo.RectEnd = TFloatRect{0.15f, 0.1f, 0.75f, 0.7f};
        return p;
    };
    TVideoItemFile *walk = video(M.H264, 1.5f);
    TVideoItemFile *camcorder = video(M.Mpeg2, 0.75f);
    if (!walk || !camcorder)
        return -1;
    walk->EffectsData = RichEffects(true, false);
    RichCensor(*walk, tcmMosaic, TFloatRect{0.1f, 0.1f, 0.35f, 0.4f});
    RichCensor(*walk, tcmBlur, TFloatRect{0.6f, 0.55f, 0.9f, 0.9f});
    // The improvements page's choices at the middle of their bars: a handheld walk sharpened by
    // unsharp masking, the camcorder's noise taken out by the median filter.
    ClipFilters::WriteRecords(walk->UpdateVideo, sftMasking, 3, nftNone, 0);
    ClipFilters::WriteRecords(camcorder->UpdateVideo, sftNone, 0, nftMedian, 3);
    camcorder->EffectsData = RichEffects(false, true);
    camcorder->PanZoomInfo.Apply = true;
    camcorder->PanZoomInfo.RectBgn = TFloatRect{0.2f, 0.2f, 0.8f, 0.8f};
    camcorder->PanZoomInfo.RectEnd = TFloatRect{0, 0, 1, 1};
    RichCensor(*camcorder, tcmBlur, TFloatRect{0.55f, 0.5f, 0.85f, 0.85f});
    TVideoItemPhoto *garden = photo(M.BigPhoto, {2268, 1512});
    garden->EffectsData = RichEffects(false, true);
    TVideoItemPhoto *badge = photo(M.SmallPhoto, {320, 320});
    badge->Transition.Duration = 0;
    auto *card = new TVideoItemTitles;
    card->LayersData =
        UnescapeTemplateText(bench::TextLayerDocument(RichCardTextID, QStringLiteral("Summer")));
    card->Duration = part;
    card->Transition = {0, 1000};
    doc.AddItem(card, true);
    doc.AddItem(walk, true);
    doc.AddItem(garden, true);
    doc.AddItem(camcorder, true);
    doc.AddItem(badge, true);
    const int64_t length =
        card->Duration + walk->Duration + garden->Duration + camcorder->Duration + badge->Duration - 4000;

    doc.SetLayersData(RichLayerDocument(M.SmallPhoto));
    const auto layer = [&](int64_t ID, int64_t Begin, int64_t End) {
        auto *track = new TLayerTrack(timeline.LayersList());
        track->CutBegin = Begin;
        track->CutEnd = End;
        track->SetID(ID + 100);
        track->AddVyqLayer(ID, nullptr);
        timeline.LayersList()->AddLayer(track, false);
    };
    layer(RichTitleID, 0, length);
    layer(RichPictureID, length / 4, 3 * length / 4);
    auto *speech = new TMusicTrack(timeline.TrackList());
    speech->FileName = M.Speech;
    speech->Duration = int64_t(Seconds + 1) * 1000;
    speech->CutEnd = std::min<int64_t>(speech->Duration, length);
    speech->SetTimeStart(0);
    timeline.TrackList()->AddTrack(speech, true);
    doc.SaveProject(File, false, false);
    return length;
}

// The composited frames: the project exported losslessly (PNG pictures keep the composed pixels as
// they are; the encoder's own colour conversion is not in them). The film's file, or empty when the
// export failed.
QString RichLosslessFilm(const QString &Quorvel, const QDir &Dir, const QString &Project)
{
    const QString presetFile = Dir.filePath(QStringLiteral("lossless.preset"));
    Qorv::TPreset preset(nullptr);
    preset.OO.FileExt = QStringLiteral("mkv");
    preset.OO.VideoCodec = QStringLiteral("png");
    preset.OO.VideoBitrate = 0;
    preset.OO.VideoFrameW = 1920;
    preset.OO.VideoFrameH = 1080;
    preset.OO.VideoFrameRate = QStringLiteral("25");
    preset.OO.AudioCodec = QStringLiteral("pcm_s16le");
    preset.OO.AudioChannels = 2;
    preset.OO.AudioSampleRate = 48000;
    SavePresetFile(presetFile, preset);
    const QString film = Dir.filePath(QStringLiteral("lossless.mkv"));
    const QString log = Dir.filePath(QStringLiteral("lossless.txt"));
    const bench::TChildRun run =
        bench::RunChild({Quorvel, QStringLiteral("--export"), Project, QStringLiteral("--preset"), presetFile,
                         QStringLiteral("--out"), film},
                        log, log + QStringLiteral(".err"));
    return run.Status == 0 ? film : QString();
}

// The digest of the composited frames, decoded and hashed. Empty when the export or the hash failed.
QString RichFrameDigest(const QString &Quorvel, const QDir &Dir, const QString &Project)
{
    const QString film = RichLosslessFilm(Quorvel, Dir, Project);
    if (film.isEmpty())
        return QString();
    QProcess hash;
    hash.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                QStringLiteral("-i"), film, QStringLiteral("-map"), QStringLiteral("0:v"),
                QStringLiteral("-f"), QStringLiteral("md5"), QStringLiteral("-")});
    const bool hashed = hash.waitForFinished(600000) && hash.exitCode() == 0;
    QFile::remove(film);
    return hashed ? QString::fromLatin1(hash.readAllStandardOutput().trimmed()) : QString();
}

double RichLength(const QString &File)
{
    TFFDecoder decoder;
    if (!decoder.LoadFile(File) || decoder.VideoStreamCount() == 0)
        return -1;
    return double(decoder.GetFileStreamInfo().Duration) / 1e6;
}

// ---- the preview, in a child process of its own

double RichProcessCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Opens Project in the main window, plays it for RichPreviewSeconds and prints the frames shown
// (distinct frame positions the preview stood at), the frames due and the cores kept busy.
int RichPreviewChild(const QString &Project)
{
    static TEditorModules *Modules = new TEditorModules();
    (void)Modules;
    std::unique_ptr<TApplication> application;
    if (!Application)
        application = std::make_unique<TApplication>();
    TProjectBackups::DelBkpFromRegisrty();
    MainFormCreated = false;
    auto form = std::make_unique<TMainForm>(nullptr, QStringList{});
    form->Show();
    form->FormShow(nullptr);
    form->SetBounds(0, 0, 1280, 800);
    if (!form->OpenProjectWithSavePrompt(Project)) {
        std::printf("preview: the project did not open\n");
        return 1;
    }
    TPlayers *players = form->Preview().Players();
    bench::RunUntil(
        [&] {
            return players->FilePlayIndex() >= 0 && !players->Seeking(true) && !players->SeekTimerEnabled() &&
                   players->SeekTimerTag() == 0;
        },
        30000);
    form->ButtonPlayClick(nullptr);
    if (!bench::RunUntil([&] { return players->Playing(); }, 10000)) {
        std::printf("preview: playback did not start\n");
        return 1;
    }
    std::set<int32_t> shown;
    const int32_t first = form->Preview().Position();
    const double cpu0 = RichProcessCpu();
    QElapsedTimer clock;
    clock.start();
    bench::RunUntil(
        [&] {
            shown.insert(form->Preview().Position() / 40);
            return clock.elapsed() >= RichPreviewSeconds * 1000 || !players->Playing();
        },
        RichPreviewSeconds * 1000 + 5000);
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    const double cores = (RichProcessCpu() - cpu0) / wall;
    const int32_t last = form->Preview().Position();
    form->ButtonPlayClick(nullptr);
    // Due: the frames of the time that passed; covered: those the position went over.
    std::printf("preview %zu %d %.2f %d\n", shown.size(), int(std::lround(wall * 25)), cores,
                int((last - first) / 40) + 1);
    std::fflush(stdout);
    form.reset();
    TProjectBackups::DelBkpFromRegisrty();
    return 0;
}

QStringList RichOnCores(const QString &Cores, const QStringList &Args)
{
    return Cores.isEmpty() ? Args
                           : QStringList{QStringLiteral("taskset"), QStringLiteral("-c"), Cores} + Args;
}

// The OpenGL drivers (file names) in the memory maps of process Pid.
void RichGLDrivers(const std::string &Pid, std::set<QString> &Drivers)
{
    std::ifstream maps("/proc/" + Pid + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.rfind('/');
        if (slash == std::string::npos || line.find(".so", slash) == std::string::npos)
            continue;
        const std::string name = line.substr(slash + 1);
        if (name.find("_dri.so") != std::string::npos || name.starts_with("libgallium") ||
            name.starts_with("libEGL_mesa") || name.starts_with("libGLX_mesa"))
            Drivers.insert(QString::fromStdString(name));
    }
}

// RunChild, and the OpenGL drivers the child's memory maps showed while it ran: a driver stays
// mapped from the first context to the exit, since the display is never closed.
bench::TChildRun RichRunWatched(const QStringList &Args, const QString &OutFile, const QString &ErrFile,
                                std::set<QString> &Drivers)
{
    std::atomic<pid_t> runner{0};
    std::atomic<bool> done{false};
    bench::TChildRun run;
    std::thread thread([&] {
        runner = gettid();
        run = bench::RunChild(Args, OutFile, ErrFile);
        done = true;
    });
    // The child is the runner thread's; taskset, env and unshare exec, so it keeps its id.
    while (!done) {
        if (const pid_t tid = runner; tid != 0) {
            std::ifstream children("/proc/self/task/" + std::to_string(tid) + "/children");
            for (std::string pid; children >> pid;)
                RichGLDrivers(pid, Drivers);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    thread.join();
    return run;
}

// Args run with a render node that OpenGL draws on by the processor: one stands in (an empty file:
// Mesa, told to draw in software, opens none) on an overlay of /dev in a mount namespace of the
// run's own; Folder holds the
// overlay's layers. Where a render node is there already, only Mesa is told. The run fails before
// Args when the namespace cannot be made.
QStringList RichForcedGL(const QString &Folder, const QStringList &Args)
{
    static const char *const Script = R"(set -e
t=$1; shift
if ! ls /dev/dri/renderD* >/dev/null 2>&1; then
  mount -t tmpfs tmpfs "$t"
  mkdir "$t/dev" "$t/up" "$t/work"
  mount --rbind /dev "$t/dev"
  mount -t overlay overlay -o "lowerdir=$t/dev,upperdir=$t/up,workdir=$t/work" /dev
  for m in shm pts mqueue hugepages; do
    if mountpoint -q "$t/dev/$m"; then mount --rbind "$t/dev/$m" "/dev/$m"; fi
  done
  mkdir -p /dev/dri
  : >/dev/dri/renderD128
fi
exec "$@")";
    QStringList unshare{QStringLiteral("env"), QStringLiteral("LIBGL_ALWAYS_SOFTWARE=1"),
                        QStringLiteral("unshare")};
    if (geteuid() != 0)
        unshare << QStringLiteral("--map-root-user");
    return unshare + QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                 QStringLiteral("private"), QStringLiteral("sh"),
                                 QStringLiteral("-c"),      QString::fromLatin1(Script),
                                 QStringLiteral("sh"),      Folder} +
           Args;
}

// The five functions of Program that took the most of the sampled run's processor time, as perf
// reports them ("share% name"); empty when perf cannot sample here.
QStringList RichProfileTopFive(const QString &Program, const QString &Folder, const QStringList &Args)
{
    const QString data = Folder + QStringLiteral("/perf.data");
    const bench::TChildRun run =
        bench::RunChild(QStringList{QStringLiteral("perf"), QStringLiteral("record"), QStringLiteral("-F"),
                                    QStringLiteral("499"), QStringLiteral("-o"), data, QStringLiteral("--")} +
                            Args,
                        Folder + QStringLiteral("/perf.txt"), Folder + QStringLiteral("/perf.txt.err"));
    if (run.Status != 0)
        return {};
    QProcess report;
    report.start(QStringLiteral("perf"),
                 {QStringLiteral("report"), QStringLiteral("-i"), data, QStringLiteral("--no-children"),
                  QStringLiteral("--sort"), QStringLiteral("symbol"), QStringLiteral("--dsos"),
                  QFileInfo(Program).fileName(), QStringLiteral("--stdio"), QStringLiteral("-g"),
                  QStringLiteral("none")});
    const bool done = report.waitForFinished(600000) && report.exitCode() == 0;
    QFile::remove(data);
    if (!done)
        return {};
    // Rows read "  4.31%  [.] name": the shares of all samples, highest first.
    static const QRegularExpression Row(QStringLiteral("^\\s*([0-9.]+)%\\s+\\[\\.\\]\\s+(.*\\S)"));
    QStringList top;
    for (const QByteArray &line : report.readAllStandardOutput().split('\n')) {
        const QRegularExpressionMatch m = Row.match(QString::fromLocal8Bit(line));
        if (!m.hasMatch())
            continue;
        QString name = m.captured(2);
        name.remove(QRegularExpression(QStringLiteral("\\s+-\\s+-$")));
        if (name.size() > 110)
            name = name.left(107) + QStringLiteral("...");
        top << m.captured(1) + QStringLiteral("% ") + name;
        if (top.size() == 5)
            break;
    }
    return top;
}

// A frame of heaptrack's stacks without its parameters and source file: "TExportJob::Foo".
QString RichFrameName(QString Frame)
{
    Frame = Frame.trimmed();
    if (Frame.endsWith(QLatin1Char(')'))) {
        const qsizetype file = Frame.lastIndexOf(QStringLiteral(" ("));
        if (file > 0)
            Frame.truncate(file);
    }
    if (const qsizetype open = Frame.indexOf(QLatin1Char('(')); open > 0 && !Frame.startsWith(u"operator"))
        Frame.truncate(open);
    return Frame;
}

struct TRichHeap {
    double PeakMB = -1;
    QStringList Holders; // "  18.8 MB  holder", largest first
};

// The heap at its peak in a run of Args under heaptrack, and its largest holders: each block is
// counted to the innermost two functions of the program's own sources that asked for it, and the
// library function it went through. Empty when heaptrack is not installed or the run failed.
TRichHeap RichHeapAtPeak(const QString &Folder, const QString &Cores, const QStringList &Args, int Count)
{
    TRichHeap heap;
    const QString data = Folder + QStringLiteral("/heap");
    for (const QString &old : QDir(Folder).entryList({QStringLiteral("heap.*")}))
        QFile::remove(Folder + QLatin1Char('/') + old);
    const bench::TChildRun run = bench::RunChild(
        RichOnCores(Cores, QStringList{QStringLiteral("heaptrack"), QStringLiteral("-o"), data} + Args),
        Folder + QStringLiteral("/heap.txt"), Folder + QStringLiteral("/heap.txt.err"));
    const QStringList recorded =
        QDir(Folder).entryList({QStringLiteral("heap.*.zst"), QStringLiteral("heap.zst"),
                                QStringLiteral("heap.gz"), QStringLiteral("heap.*.gz")});
    if (run.Status != 0 || recorded.isEmpty())
        return heap;
    const QString stacks = Folder + QStringLiteral("/heap.stacks");
    QProcess print;
    print.start(QStringLiteral("heaptrack_print"),
                {QStringLiteral("-f"), Folder + QLatin1Char('/') + recorded.first(), QStringLiteral("-p"),
                 QStringLiteral("0"), QStringLiteral("-a"), QStringLiteral("0"), QStringLiteral("-T"),
                 QStringLiteral("0"), QStringLiteral("--flamegraph-cost-type"), QStringLiteral("peak"),
                 QStringLiteral("-F"), stacks});
    const bool printed = print.waitForFinished(900000) && print.exitCode() == 0;
    QFile::remove(Folder + QLatin1Char('/') + recorded.first());
    if (!printed)
        return heap;
    // Each line: the frames from the outermost, split by ';', then the bytes held at the peak.
    static const QRegularExpression Ours(QStringLiteral("\\([A-Za-z0-9_]+\\.cpp\\)$"));
    static const QRegularExpression Plumbing(QStringLiteral(
        "^(std::|0x|operator new|__|malloc|calloc|realloc|av_malloc|av_mallocz|posix_memalign)"));
    std::map<QString, double> held;
    double total = 0;
    QFile f(stacks);
    if (!f.open(QIODevice::ReadOnly))
        return heap;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
        if (space <= 0)
            continue;
        const double bytes = line.mid(space + 1).toDouble();
        const QStringList frames = line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        total += bytes;
        QStringList ours;
        qsizetype inner = -1;
        for (qsizetype i = frames.size() - 1; i >= 0 && ours.size() < 2; --i)
            if (Ours.match(frames[i].trimmed()).hasMatch()) {
                if (inner < 0)
                    inner = i;
                ours << RichFrameName(frames[i]);
            }
        QString key = ours.isEmpty() ? QStringLiteral("(outside the program's own code)") : ours.join(u" < ");
        for (qsizetype i = inner + 1; inner >= 0 && i < frames.size(); ++i) {
            const QString name = RichFrameName(frames[i]);
            if (!Plumbing.match(name).hasMatch()) {
                key += QStringLiteral(", in ") + name;
                break;
            }
        }
        held[key] += bytes;
    }
    f.close();
    QFile::remove(stacks);
    std::vector<std::pair<double, QString>> sorted;
    for (const auto &[key, bytes] : held)
        sorted.emplace_back(bytes, key);
    std::sort(sorted.begin(), sorted.end(), [](const auto &A, const auto &B) { return A.first > B.first; });
    heap.PeakMB = total / 1e6;
    for (size_t i = 0; i < sorted.size() && int(i) < Count; ++i)
        heap.Holders
            << QStringLiteral("%1 MB  %2").arg(sorted[i].first / 1e6, 6, 'f', 1).arg(sorted[i].second);
    return heap;
}

} // namespace

int main(int argc, char *argv[])
{
    // The children read and write settings in a folder of the run's own, never the user's.
    std::unique_ptr<QTemporaryDir> home;
    if (argc < 2 || std::strcmp(argv[1], "--preview-child") != 0) {
        home = std::make_unique<QTemporaryDir>();
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, (home->path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const auto option = [&](const char *Name, const QString &Default) {
        const int i = int(args.indexOf(QLatin1String(Name)));
        return i > 0 && i + 1 < args.size() ? args[i + 1] : Default;
    };
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    if (args.size() > 2 && args[1] == QLatin1String("--preview-child"))
        return RichPreviewChild(args[2]);

    const int seconds = std::clamp(option("--seconds", QStringLiteral("24")).toInt(), 4, 120);
    const int runs = std::clamp(option("--runs", QStringLiteral("3")).toInt(), 1, 9);
    const QString twoCores = option("--cores", QStringLiteral("0,1"));
    QTemporaryDir temp;
    const QString keep = option("--keep", QString());
    QDir dir(keep.isEmpty() ? temp.path() : keep);
    QDir().mkpath(dir.path());
    const QString bin = QCoreApplication::applicationDirPath();
    // Another build of the program (beside the same data folder) to set against this one.
    const QString quorvel = option("--program", bin + QStringLiteral("/quorvel"));

    TRichMedia media;
    if (!RichMakeMedia(dir, seconds, media)) {
        std::fprintf(stderr, "the media cannot be made\n");
        return 1;
    }
    const QString project = dir.filePath(QStringLiteral("rich.zerazo"));
    const int64_t length = RichSaveProject(project, media, seconds);
    if (length <= 0) {
        std::fprintf(stderr, "the project cannot be made\n");
        return 1;
    }
    const QString film = dir.filePath(QStringLiteral("ours.mp4"));
    const QString raw = dir.filePath(QStringLiteral("frames.yuv"));
    const QString alone = dir.filePath(QStringLiteral("x264.mp4"));
    const QString frames = QString::number(length * 25 / 1000);
    std::printf(
        "a rich project of %.2f s at 1920 x 1080, 25 frames a second (%s frames), \"Full HD 1080p\"\n",
        double(length) / 1000, qPrintable(frames));

    struct TRichSide {
        std::vector<double> Walls, Cpus, Peaks;
    };
    const auto report = [](const char *Name, const TRichSide &S) {
        std::printf("  %-12s wall %7.2f s  cpu %7.2f s  peak %7.1f MiB\n", Name, bench::Median(S.Walls),
                    bench::Median(S.Cpus), bench::Median(S.Peaks));
    };
    bool rawMade = false;
    // Two cores, all, and two cores with a render node drawn by the processor.
    struct TRichRow {
        QString Cores;
        bool ForcedGL;
    };
    std::vector<TRichRow> rows;
    if (!args.contains(QStringLiteral("--no-export")))
        rows = {{twoCores, false}, {QString(), false}, {twoCores, true}};
    const QString nsFolder = dir.filePath(QStringLiteral("gl-namespace"));
    QDir().mkpath(nsFolder);
    for (const TRichRow &row : rows) {
        TRichSide ours, x264;
        std::set<QString> drivers;
        if (row.ForcedGL &&
            bench::RunChild(RichForcedGL(nsFolder, {QStringLiteral("true")}), QStringLiteral("/dev/null"))
                    .Status != 0) {
            std::printf("export on cores %s with a render node drawn by the processor: left out, no mount "
                        "namespace with a "
                        "stand-in render node can be made here (unshare, mount rights)\n",
                        qPrintable(row.Cores));
            continue;
        }
        for (int r = 0; r < runs; ++r) {
            const QStringList exportArgs{quorvel,
                                         QStringLiteral("--export"),
                                         project,
                                         QStringLiteral("--preset"),
                                         QStringLiteral("Full HD 1080p"),
                                         QStringLiteral("--out"),
                                         film};
            const bench::TChildRun a = RichRunWatched(
                RichOnCores(row.Cores, row.ForcedGL ? RichForcedGL(nsFolder, exportArgs) : exportArgs),
                dir.filePath(QStringLiteral("ours.txt")), dir.filePath(QStringLiteral("ours.txt.err")),
                drivers);
            const double made = RichLength(film);
            if (a.Status != 0 || std::abs(made - double(length) / 1000) > 0.2) {
                std::fprintf(stderr, "our export failed (status %d, %.2f s)\n", a.Status, made);
                return 1;
            }
            ours.Walls.push_back(a.Wall);
            ours.Cpus.push_back(a.Cpu);
            ours.Peaks.push_back(a.PeakMiB);
            // The same frames for x264 alone: the pictures our export composed, converted as it
            // converts them for its encoder (not our film decoded again, whose pictures the encoder
            // has smoothed: x264 takes about 3 % less time over those).
            if (!rawMade) {
                const QString composed = RichLosslessFilm(quorvel, dir, project);
                rawMade = !composed.isEmpty() &&
                          bench::Ffmpeg({QStringLiteral("-i"), composed, QStringLiteral("-sws_flags"),
                                         QStringLiteral("bicubic+full_chroma_inp"), QStringLiteral("-f"),
                                         QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                         QStringLiteral("yuv420p"), raw});
                if (!composed.isEmpty())
                    QFile::remove(composed);
                if (!rawMade) {
                    std::fprintf(stderr, "the raw frames cannot be made\n");
                    return 1;
                }
            }
            const bench::TChildRun x = bench::RunChild(
                RichOnCores(row.Cores,
                            {QStringLiteral("ffmpeg"), QStringLiteral("-y"), QStringLiteral("-f"),
                             QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                             QStringLiteral("yuv420p"), QStringLiteral("-s"), QStringLiteral("1920x1080"),
                             QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-i"), raw,
                             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                             QStringLiteral("medium"), QStringLiteral("-b:v"), QStringLiteral("8M"), alone}),
                dir.filePath(QStringLiteral("x264.txt")), dir.filePath(QStringLiteral("x264.txt.err")));
            if (x.Status != 0) {
                std::fprintf(stderr, "x264 alone failed (status %d)\n", x.Status);
                return 1;
            }
            x264.Walls.push_back(x.Wall);
            x264.Cpus.push_back(x.Cpu);
            x264.Peaks.push_back(x.PeakMiB);
        }
        // All the cores this process may use: under taskset, those given.
        const int32_t all = rtl::UsableCores();
        std::printf("export on %s%s, medians of %d runs\n",
                    row.Cores.isEmpty() ? qPrintable(QStringLiteral("all %1 cores").arg(all))
                                        : qPrintable(QStringLiteral("cores %1").arg(row.Cores)),
                    row.ForcedGL ? " with a render node drawn by the processor" : "", runs);
        report("quorvel", ours);
        report("x264 alone", x264);
        QStringList names(drivers.begin(), drivers.end());
        std::printf("  OpenGL drivers our export loaded: %s\n",
                    names.isEmpty() ? "none" : qPrintable(names.join(QStringLiteral(", "))));
        const double wall = bench::Median(ours.Walls) / bench::Median(x264.Walls);
        const double cpu = bench::Median(ours.Cpus) / bench::Median(x264.Cpus);
        const double peak = bench::Median(ours.Peaks) / bench::Median(x264.Peaks);
        // Each run's two sides follow each other: their ratio holds when the machine's speed drifts
        // from one run to the next, as the ratio of the medians does not.
        std::vector<double> paired;
        for (size_t i = 0; i < ours.Walls.size() && i < x264.Walls.size(); ++i)
            paired.push_back(ours.Walls[i] / x264.Walls[i]);
        // The software render node's row shows what such a machine costs against the others; the
        // goals are theirs.
        if (row.ForcedGL)
            std::printf("  wall / x264 %.2f\n", wall);
        else
            std::printf("  wall / x264 %.2f (goal <= 1.50) %s\n", wall, wall <= 1.5 ? "met" : "NOT MET");
        if (!paired.empty())
            std::printf("  wall / x264 run by run, median %.2f (from %.2f to %.2f)\n", bench::Median(paired),
                        *std::min_element(paired.begin(), paired.end()),
                        *std::max_element(paired.begin(), paired.end()));
        std::printf("  cpu  / x264 %.2f\n", cpu);
        if (row.ForcedGL)
            std::printf("  peak / x264 %.2f\n", peak);
        else
            std::printf("  peak / x264 %.2f (goal <= 1.30) %s\n", peak, peak <= 1.3 ? "met" : "NOT MET");
    }
    QFile::remove(raw);

    if (!args.contains(QStringLiteral("--no-export")) && !args.contains(QStringLiteral("--no-profile"))) {
        const QStringList top = RichProfileTopFive(
            quorvel, dir.path(),
            RichOnCores(twoCores, {quorvel, QStringLiteral("--export"), project, QStringLiteral("--preset"),
                                   QStringLiteral("Full HD 1080p"), QStringLiteral("--out"), film}));
        if (top.isEmpty()) {
            std::printf("profile of the export on cores %s: left out, the perf program cannot sample here\n",
                        qPrintable(twoCores));
        } else {
            std::printf("profile of the export on cores %s, the program's own functions with the most of its "
                        "processor time:\n",
                        qPrintable(twoCores));
            for (const QString &row : top)
                std::printf("  %s\n", qPrintable(row));
        }
    }

    if (!args.contains(QStringLiteral("--no-export")) && !args.contains(QStringLiteral("--no-heap"))) {
        const TRichHeap heap =
            RichHeapAtPeak(dir.path(), twoCores,
                           {quorvel, QStringLiteral("--export"), project, QStringLiteral("--preset"),
                            QStringLiteral("Full HD 1080p"), QStringLiteral("--out"), film},
                           12);
        if (heap.PeakMB < 0) {
            std::printf(
                "heap of the export on cores %s: left out, the heaptrack program cannot record here\n",
                qPrintable(twoCores));
        } else {
            std::printf(
                "heap of the export on cores %s at its peak (heaptrack; x264's own blocks are not in it): "
                "%.1f MB, the largest holders:\n",
                qPrintable(twoCores), heap.PeakMB);
            for (const QString &row : heap.Holders)
                std::printf("  %s\n", qPrintable(row));
        }
    }

    // Frames the same as another build's show the same digest.
    if (args.contains(QStringLiteral("--digest"))) {
        const QString digest = RichFrameDigest(quorvel, dir, project);
        if (digest.isEmpty()) {
            std::fprintf(stderr, "the lossless export failed\n");
            return 1;
        }
        std::printf("composited frames %s\n", qPrintable(digest));
    }

    if (!args.contains(QStringLiteral("--no-preview"))) {
        const QString log = dir.filePath(QStringLiteral("preview.txt"));
        const bench::TChildRun p =
            bench::RunChild(RichOnCores(twoCores, {QCoreApplication::applicationFilePath(),
                                                   QStringLiteral("--preview-child"), project}),
                            log, log + QStringLiteral(".err"));
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        const QList<QByteArray> words = f.readAll().trimmed().split(' ');
        if (p.Status != 0 || words.size() != 5 || words[0] != "preview") {
            std::fprintf(stderr, "the preview failed (status %d)\n", p.Status);
            return 1;
        }
        const int shownFrames = words[1].toInt(), due = words[2].toInt();
        std::printf("preview on cores %s for %d s\n", qPrintable(twoCores), RichPreviewSeconds);
        std::printf(
            "  frames shown %d of %d due (goal: all) %s; the position went over %d; cores busy %.2f\n",
            shownFrames, due, shownFrames >= due ? "met" : "NOT MET", words[4].toInt(), words[3].toDouble());
    }
    TempManagerFinalization();
    return 0;
}
