// The export of a short project from the command line against other ways of making the same film:
// melt with luma dissolves (when it is installed), the ffmpeg program's concatenation (no
// transitions), and x264 alone encoding our film's own frames, as raw pictures, at the preset's
// settings. Five 8 s 1080p25 clips with tones, four 1 s dissolves (36 s); every run is a child
// process measured with wait4 (wall time, peak resident memory), three times each, medians
// compared. The decode of the clips alone is timed too, every picture of every clip decoded into
// the 32-bit pictures the export composes, with the export's decoder threads: on few cores our
// export cannot take less than x264 alone and that decode one after the other, the bound its wall
// time is set against. The same project with a text over the whole film and a 4000 x 3000 photo
// zoomed in after the clips (40 s) is exported too. Run under taskset, every child keeps to the
// cores given.
// Goals: our wall time at most 0.8 of melt's, 1.1 of the concatenation's and 1.15 of x264 alone's;
// peak at most 600 MiB for both projects.
//   bench_export [--keep]
#include "bench/BenchMedia.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/rtl/Cores.h"
#include "src/export/CommandLineExport.h"
#include "src/foundation/TempManager.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

constexpr int Clips = 5;
constexpr int ClipSeconds = 8;
constexpr int Runs = 3;
constexpr int PhotoSeconds = 5;
constexpr int64_t TextID = 21;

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

struct TWay {
    const char *Name;
    std::vector<double> Walls, Peaks;
    double Audio = 0, Video = 0; // our passes, seconds (mean of the runs)
};

// A photo as a camera takes it: 4000 x 3000, a gradient with coloured squares, as a JPEG.
bool MakePhoto(const QString &File)
{
    return bench::MakePhoto(File, {4000, 3000}, Qt::darkBlue, Qt::yellow, 200, {200, 200}, true);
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
        doc.SetLayersData(bench::TextLayerDocument(TextID, QStringLiteral("Summer holidays")));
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

// The decode alone, in a child of its own: every picture of each file in turn, into the 32-bit
// pictures the export composes, with as many decoder threads as the export's inputs take (one on
// two cores or fewer, else two). The pictures decoded, or -1 when a file cannot be read.
int DecodeChild(int Count, char *Files[])
{
    const int threads = rtl::UsableCores() <= 2 ? 1 : 2;
    int64_t pictures = 0;
    for (int i = 0; i < Count; ++i) {
        TFFDecoder decoder;
        decoder.VideoThreads = threads;
        if (!decoder.LoadFile(QString::fromLocal8Bit(Files[i])) || decoder.VideoStreamCount() == 0) {
            std::printf("-1\n");
            return 1;
        }
        while (decoder.Decode())
            ++pictures;
    }
    std::printf("%lld\n", static_cast<long long>(pictures));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && std::strcmp(argv[1], "--decode-child") == 0)
        return DecodeChild(argc - 2, argv + 2);
    QApplication app(argc, argv);
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    QTemporaryDir dir;
    // --keep leaves the media, the projects and the films behind, to be exported again by hand.
    if (QCoreApplication::arguments().contains(QStringLiteral("--keep"))) {
        dir.setAutoRemove(false);
        std::fprintf(stderr, "kept in %s\n", qPrintable(dir.path()));
    }
    const QString bin = QCoreApplication::applicationDirPath();
    const QString quorvel = bin + QStringLiteral("/quorvel");
    const bool meltThere = !QStandardPaths::findExecutable(QStringLiteral("melt")).isEmpty();
    if (!meltThere)
        std::fprintf(stderr, "melt is not installed (bench/export/run installs it): its rows are left out\n");

    // The clips: a moving test picture with a tone of its own each.
    QStringList clips;
    for (int i = 0; i < Clips; ++i) {
        const QString clip = dir.filePath(QStringLiteral("clip%1.mp4").arg(i));
        if (!bench::MakeClip(clip, ClipSeconds, 330 + 110 * i)) {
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
        const bench::TChildRun a =
            bench::RunChild({quorvel, QStringLiteral("--export"), Project, QStringLiteral("--preset"),
                             presetFile, QStringLiteral("--out"), out},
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
    TWay extras{"quorvel", {}, {}}, x264{"x264 alone", {}, {}}, decode{"decode alone", {}, {}};
    const QString raw = dir.filePath(QStringLiteral("frames.yuv"));
    bool rawMade = false;
    for (int r = 0; r < Runs; ++r) {
        if (!exportOnce(project, length, ours))
            return 1;
        // The same frames for x264 alone: our film's pictures, decoded once into raw frames.
        if (!rawMade &&
            !(rawMade = bench::Ffmpeg({QStringLiteral("-i"), dir.filePath(QStringLiteral("ours.mp4")),
                                       QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), raw}))) {
            std::fprintf(stderr, "the raw frames cannot be made\n");
            return 1;
        }
        if (!exportOnce(extrasProject, extrasLength, extras))
            return 1;
        // The preset's video settings: x264 at veryfast and its constant quality 23, no sound.
        const bench::TChildRun x = bench::RunChild(
            {QStringLiteral("ffmpeg"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-s"),
             QStringLiteral("1920x1080"), QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-i"),
             raw, QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
             QStringLiteral("veryfast"), QStringLiteral("-crf"), QStringLiteral("23"),
             dir.filePath(QStringLiteral("x264.mp4"))},
            dir.filePath(QStringLiteral("x264.txt")));
        if (x.Status != 0) {
            std::fprintf(stderr, "x264 alone failed (status %d)\n", x.Status);
            return 1;
        }
        x264.Walls.push_back(x.Wall);
        x264.Peaks.push_back(x.PeakMiB);
        const QString decodeLog = dir.filePath(QStringLiteral("decode.txt"));
        const bench::TChildRun d = bench::RunChild(
            QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--decode-child")} + clips,
            decodeLog);
        QFile decoded(decodeLog);
        decoded.open(QIODevice::ReadOnly);
        if (const int pictures = decoded.readAll().trimmed().toInt();
            d.Status != 0 || pictures < Clips * (ClipSeconds * 25 - 1)) {
            std::fprintf(stderr, "the decode alone failed (status %d, %d pictures)\n", d.Status, pictures);
            return 1;
        }
        decode.Walls.push_back(d.Wall);
        decode.Peaks.push_back(d.PeakMiB);

        bool both = false;
        if (meltThere) {
            const QString meltOut = dir.filePath(QStringLiteral("melt.mp4"));
            const bench::TChildRun m = bench::RunChild(
                QStringList{QStringLiteral("melt")} + meltArgs +
                    QStringList{QStringLiteral("-consumer"), QStringLiteral("avformat:") + meltOut,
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
        }

        const QString concatOut = dir.filePath(QStringLiteral("concat.mp4"));
        const bench::TChildRun c = bench::RunChild({QStringLiteral("ffmpeg"),
                                                    QStringLiteral("-y"),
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

    QFile::remove(raw);
    const double oursWall = bench::Median(ours.Walls), meltWall = bench::Median(melt.Walls),
                 concatWall = bench::Median(concat.Walls), x264Wall = bench::Median(x264.Walls);
    const double oursPeak = bench::Median(ours.Peaks);
    std::printf("export of %d clips of %d s with %d dissolves, medians of %d runs\n", Clips, ClipSeconds,
                Clips - 1, Runs);
    for (const TWay *way : {&ours, &melt, &concat, &x264, &decode})
        if (!way->Walls.empty())
            std::printf("  %-14s wall %7.2f s  peak %7.1f MiB\n", way->Name, bench::Median(way->Walls),
                        bench::Median(way->Peaks));
    std::printf("  quorvel passes: audio about %.0f s, video about %.0f s\n", ours.Audio, ours.Video);
    if (meltThere)
        std::printf("  wall / melt   %.2f (goal <= 0.80) %s\n", oursWall / meltWall,
                    oursWall <= 0.8 * meltWall ? "met" : "NOT MET");
    std::printf("  wall / concat %.2f (goal <= 1.10) %s\n", oursWall / concatWall,
                oursWall <= 1.1 * concatWall ? "met" : "NOT MET");
    std::printf("  wall / x264   %.2f (goal <= 1.15) %s\n", oursWall / x264Wall,
                oursWall <= 1.15 * x264Wall ? "met" : "NOT MET");
    const double decodeWall = bench::Median(decode.Walls);
    std::printf("  wall / (x264 + decode) %.2f (the bound on few cores: 1.00)\n",
                oursWall / (x264Wall + decodeWall));
    std::printf("  peak %.1f MiB (goal <= 600) %s\n", oursPeak, oursPeak <= 600 ? "met" : "NOT MET");
    const double extrasPeak = bench::Median(extras.Peaks);
    std::printf("the same with a text over the film and a 4000 x 3000 photo after the clips\n");
    std::printf("  %-14s wall %7.2f s  peak %7.1f MiB\n", extras.Name, bench::Median(extras.Walls),
                extrasPeak);
    std::printf("  quorvel passes: audio about %.0f s, video about %.0f s\n", extras.Audio, extras.Video);
    std::printf("  peak %.1f MiB (goal <= 600) %s\n", extrasPeak, extrasPeak <= 600 ? "met" : "NOT MET");
    TempManagerFinalization();
    return 0;
}
