// Saving fragments in the source's format: eight fragments of 10 to 60 s of a 10-minute 1080p25
// H.264/AAC file with 250-frame groups, saved by the cutting job into MP4 and MKV, against the ffmpeg
// program run once per fragment (`-ss S -i src -t L -map 0:v:0 -map 0:a -c copy out`) on the same
// cuts in the same run. Outputs are checked first: frame counts within one of the program's, and MP4
// fragments showing the cut's frame first. The counters are the medians of three runs and "ratio",
// ours over the program's wall time.
#include "platform/ffmedia/FFDecoder.h"
#include "src/cutting/CuttingSave.h"
#include "src/export/SaveVideoDriver.h"
#include "src/foundation/TempManager.h"
#include "src/presets/QorvVideoPresets.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/ExportJob.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/timeline/TimeLineModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

// Starts and lengths in milliseconds, none on a key frame.
const std::vector<TCutRec> Cuts = {{13360, 23360},   {75520, 100520},  {140200, 200200}, {212080, 227080},
                                   {290400, 330400}, {355840, 385840}, {431000, 481000}, {527760, 547760}};

// The bench's own folder in the temporary folder: the source is made once and kept there.
QString Folder()
{
    // The folder outlives the process, so later runs find the ten-minute source already encoded.
    // Only the output folders inside it are removed.
    const QString dir = QDir::tempPath() + QStringLiteral("/quorvel-bench-cutting");
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

// Returns true only when the program started, ended within the time limit and exited with code 0.
// A program that is not installed fails at waitForStarted, which is how the benchmark finds out
// that ffmpeg is missing. Arguments go as a list without a shell, so spaces in paths need no
// quoting.
bool Run(const QString &Program, const QStringList &Args, int TimeoutMs = 1200000)
{
    QProcess p;
    p.start(Program, Args);
    if (!p.waitForStarted(10000))
        return false;
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        // Waits for the killed process to end before the QProcess object is destroyed.
        p.waitForFinished(5000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The source in Ext's container (".mp4" encoded, ".mkv" the same streams copied).
QString Source(const QString &Ext)
{
    const QString mp4 = Folder() + QStringLiteral("/source-1080p25-g250.mp4");
    // The size is 0 for a missing file as well as for an empty one, so one test covers both.
    if (QFileInfo(mp4).size() == 0) {
        // Encoding goes to a side name that is renamed only after success, so an interrupted run
        // never leaves a half-written file that a later run would take for the source. The name
        // still ends in .mp4 because ffmpeg picks the container from the extension.
        const QString part = mp4 + QStringLiteral(".part.mp4");
        // A group of 250 frames at 25 per second puts a key frame every 10 s, and the equal
        // minimum with scene detection off keeps others from appearing between them. The first
        // cut, at 13.36 s, therefore starts 3.36 s after the key frame at 10 s.
        if (!Run(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"),
                                            QStringLiteral("-loglevel"),
                                            QStringLiteral("error"),
                                            QStringLiteral("-y"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("testsrc2=s=1920x1080:r=25:d=600"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("sine=f=440:r=48000:d=600"),
                                            QStringLiteral("-c:v"),
                                            QStringLiteral("libx264"),
                                            QStringLiteral("-preset"),
                                            QStringLiteral("ultrafast"),
                                            QStringLiteral("-g"),
                                            QStringLiteral("250"),
                                            QStringLiteral("-keyint_min"),
                                            QStringLiteral("250"),
                                            QStringLiteral("-sc_threshold"),
                                            QStringLiteral("0"),
                                            QStringLiteral("-pix_fmt"),
                                            QStringLiteral("yuv420p"),
                                            QStringLiteral("-c:a"),
                                            QStringLiteral("aac"),
                                            QStringLiteral("-threads"),
                                            QStringLiteral("3"),
                                            part}) ||
            !QFile::rename(part, mp4)) {
            // Reached when either the encoding or the rename fails. The empty string tells the
            // caller that there is no source.
            QFile::remove(part);
            return QString();
        }
    }
    if (Ext == QLatin1String(".mp4"))
        return mp4;
    // Made from the MP4 by stream copy, so both containers hold the same encoded pictures and
    // sound, and the MP4 must exist first even when only MKV is asked for.
    const QString mkv = Folder() + QStringLiteral("/source-1080p25-g250.mkv");
    if (QFileInfo(mkv).size() == 0) {
        const QString part = mkv + QStringLiteral(".part.mkv");
        if (!Run(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y"), QStringLiteral("-i"), mp4, QStringLiteral("-c"),
                  QStringLiteral("copy"), part}) ||
            !QFile::rename(part, mkv)) {
            QFile::remove(part);
            return QString();
        }
    }
    return mkv;
}

// A host on which the cutting tool is open.
class TCuttingHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;
    bool IsFormCuttingVideoOpen() override { return true; }
};

// Our job saves every fragment into Out/"Cut NN.ext"; its wall time in seconds, or -1.
double SaveByJob(const QString &SourceFile, const QString &Out)
{
    TTimeLineModel timeLine;
    TProjectVideoEditor doc;
    doc.StoryBoard = &timeLine;
    TCuttingHost host(&doc, &timeLine);
    host.FWizardOpen = true;
    TSaveVideoDriver driver(host);
    Qorv::TPreset preset(nullptr);
    TVideoItemFile source;
    // The item is described by hand rather than loaded, so these values must match what Source()
    // makes: 600 s is 600000 ms, at 1920 x 1080.
    source.VideoFile = SourceFile;
    source.Duration = 600000;
    source.VideoSize = {1920, 1080};
    TCuttingSaving saving;
    saving.SourceOpened();
    // Answers the questions of the saving without a user: the name is the one set in Chosen, with
    // an empty name counting as a refusal, and replacing files is always agreed to.
    struct TName : TCuttingSaveAsk {
        QString Chosen;
        bool AskFileName(QString &Name) override { return !(Name = Chosen).isEmpty(); }
        bool AskReplace(const QStringList &) override { return true; }
    } ask;
    // The #XX part stands for the fragment's number, and Check() later looks for "Cut 01.mp4",
    // "Cut 02.mp4" and so on. The extension is the source's own, as the format is kept.
    ask.Chosen = Out + QStringLiteral("/Cut #XX.") + QFileInfo(SourceFile).suffix();
    // The clock starts after the objects are made but before the name is chosen, so the
    // preparation of the save is part of the measured time.
    const auto t0 = std::chrono::steady_clock::now();
    const QString name = saving.ChooseSourceFormatName(ask, ask.Chosen, SourceFile, int32_t(Cuts.size()));
    saving.HandOver(driver, source, Cuts);
    if (!driver.CanStartSaveVideo(nullptr, name, &preset, 0, false) || !driver.StartSaveVideo(nullptr))
        return -1;
    QDeadlineTimer deadline(600000);
    // Waits until the host reports the end, the job is stopped or ten minutes have passed,
    // processing this thread's events meanwhile. Leaving the loop does not mean success;
    // FinishedSuccess decides that below.
    while (!host.Finished && !(driver.Job() != nullptr && driver.Job()->StopConvert) &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Time and result are taken before FinishSaveVideo, so the closing work is not timed.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const bool ok = host.FinishedSuccess;
    driver.FinishSaveVideo(nullptr);
    return ok ? seconds : -1;
}

// The ffmpeg program once per fragment into Out/"ffmpeg NN.ext"; its wall time in seconds, or -1.
double SaveByProgram(const QString &SourceFile, const QString &Out)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < Cuts.size(); ++i) {
        const QString out = Out + QStringLiteral("/ffmpeg %1.").arg(i + 1, 2, 10, QLatin1Char('0')) +
                            QFileInfo(SourceFile).suffix();
        // Placed before -i, -ss seeks in the input instead of reading up to the cut. Times are
        // given in seconds with three decimals: the first cut becomes -ss 13.360 and -t 10.000.
        if (!Run(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y"), QStringLiteral("-ss"),
                  QString::number(Cuts[i].CutBegin / 1000.0, 'f', 3), QStringLiteral("-i"), SourceFile,
                  QStringLiteral("-t"), QString::number((Cuts[i].CutEnd - Cuts[i].CutBegin) / 1000.0, 'f', 3),
                  QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-map"),
                  QStringLiteral("0:a"), QStringLiteral("-c"), QStringLiteral("copy"), out}))
            return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Pictures shown (decoded, an edit list's hidden ones left out) and the first of them.
struct TShown {
    int Frames = 0;
    std::vector<uint8_t> First;
};

// Decodes the whole file, because the number of pictures shown is known only at the end. A file
// that does not load gives 0 pictures and an empty First.
TShown Shown(const QString &File)
{
    TShown s;
    TFFDecoder decoder;
    if (!decoder.LoadFile(File))
        return s;
    while (decoder.Decode(-1)) {
        if (s.Frames++ == 0) {
            const TBitmapDesc *b = decoder.GetBitmapPtr();
            const auto *bits = static_cast<const uint8_t *>(b->bmBits);
            // Copies the bytes out, since the bitmap belongs to the decoder, which goes on to
            // later pictures and is gone when the function returns. The size is the row width in
            // bytes times the height, so any row padding is included.
            s.First.assign(bits, bits + size_t(b->bmWidthBytes) * size_t(b->bmHeight));
        }
    }
    return s;
}

// The source's picture shown at Ms.
std::vector<uint8_t> PictureAt(const QString &File, int64_t Ms)
{
    TFFDecoder decoder;
    // Seek takes microseconds, so 13360 ms becomes 13360000. Any failure gives an empty picture,
    // which MeanDifference treats as wholly different.
    if (!decoder.LoadFile(File) || !decoder.Seek(Ms * 1000) || !decoder.Decode(-1))
        return {};
    const TBitmapDesc *b = decoder.GetBitmapPtr();
    const auto *bits = static_cast<const uint8_t *>(b->bmBits);
    return std::vector<uint8_t>(bits, bits + size_t(b->bmWidthBytes) * size_t(b->bmHeight));
}

// Mean absolute difference per byte, from 0 for equal pictures to 255. Pictures of different
// sizes, or empty ones, get the full 255, so a picture that could not be read never passes for a
// match.
double MeanDifference(const std::vector<uint8_t> &A, const std::vector<uint8_t> &B)
{
    if (A.size() != B.size() || A.empty())
        return 255;
    double sum = 0;
    for (size_t i = 0; i < A.size(); ++i)
        sum += std::abs(int(A[i]) - int(B[i]));
    return sum / double(A.size());
}

// What differs between our fragments and the program's; empty when they agree.
QString Check(const QString &SourceFile, const QString &Out, bool ExactStart)
{
    const QString ext = QFileInfo(SourceFile).suffix();
    for (size_t i = 0; i < Cuts.size(); ++i) {
        // The number is padded to two digits, giving "01.mp4" for the first fragment, and must
        // follow the same pattern as the names written by SaveByJob and SaveByProgram.
        const QString nn = QStringLiteral("%1.").arg(i + 1, 2, 10, QLatin1Char('0')) + ext;
        const TShown ours = Shown(Out + QStringLiteral("/Cut ") + nn);
        const TShown theirs = Shown(Out + QStringLiteral("/ffmpeg ") + nn);
        std::printf("  %s fragment %zu: %d pictures, the program's %d\n", qPrintable(ext), i + 1, ours.Frames,
                    theirs.Frames);
        // One picture of difference is allowed, as the two may round the end of a cut differently.
        if (std::abs(ours.Frames - theirs.Frames) > 1)
            return QStringLiteral("fragment %1: %2 pictures, the program's %3")
                .arg(i + 1)
                .arg(ours.Frames)
                .arg(theirs.Frames);
        // Compared with the source itself, not with the program's fragment. The caller asks for
        // this only for MP4, whose edit list can hide the pictures between the key frame and the
        // cut. A mean difference of up to 2 in 255 is accepted.
        if (ExactStart && MeanDifference(ours.First, PictureAt(SourceFile, Cuts[i].CutBegin)) > 2.0)
            return QStringLiteral("fragment %1 does not start on the cut's picture").arg(i + 1);
    }
    return QString();
}

// Takes its own copy to sort, so the caller's order is kept. Three runs of 5, 3 and 4 s give 4,
// the element at index 1; an even count would give the upper of the two middle values.
double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2];
}

void BM_CuttingCopyVsFfmpeg(benchmark::State &State, const char *Ext)
{
    // Asked first, with a short limit of 10 s, so that a machine without ffmpeg skips the
    // benchmark before any long work begins.
    if (!Run(QStringLiteral("ffmpeg"), {QStringLiteral("-version")}, 10000)) {
        State.SkipWithError("no ffmpeg program: nothing to compare with");
        return;
    }
    const QString source = Source(QLatin1String(Ext));
    if (source.isEmpty()) {
        State.SkipWithError("could not make the source");
        return;
    }
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    const QString out = Folder() + QStringLiteral("/out") + QLatin1String(Ext);
    std::vector<double> ours, theirs;
    for (auto _ : State) {
        for (int run = 0; run < 3; ++run) {
            // Every run starts with an empty folder, so neither side has files to replace and
            // Check() cannot read fragments left by an earlier run.
            QDir(out).removeRecursively();
            QDir().mkpath(out);
            const double a = SaveByJob(source, out);
            const double b = SaveByProgram(source, out);
            if (a < 0 || b < 0) {
                State.SkipWithError(a < 0 ? "the job failed" : "the ffmpeg program failed");
                return;
            }
            // Only the first run is checked, since it means decoding all sixteen fragments. It
            // happens after both times are taken and so does not count in them. A fault ends the
            // benchmark without counters and leaves the output folder in place.
            if (run == 0) {
                const QString fault = Check(source, out, QLatin1String(Ext) == QLatin1String(".mp4"));
                if (!fault.isEmpty()) {
                    State.SkipWithError(qPrintable(fault));
                    return;
                }
            }
            ours.push_back(a);
            theirs.push_back(b);
        }
    }
    // Removes the fragments only; the source beside them stays for the next time.
    QDir(out).removeRecursively();
    const double o = Median(ours), t = Median(theirs);
    State.counters["ours_s"] = o;
    State.counters["ffmpeg_s"] = t;
    State.counters["ratio"] = t > 0 ? o / t : 0;
}

// Each container is a benchmark of its own with its own output folder. One iteration is enough
// because the three runs behind the medians are made inside it.
BENCHMARK_CAPTURE(BM_CuttingCopyVsFfmpeg, mp4, ".mp4")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_CuttingCopyVsFfmpeg, mkv, ".mkv")->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
