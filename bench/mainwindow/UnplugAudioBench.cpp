// How long a clip's sound takes to become a file of its own: a 10-minute 1080p25 H.264 clip with
// 48 kHz stereo AAC, against the ffmpeg program doing the same encode on the same file in the same
// run. Goal: ratio (ours / ffmpeg) at or under 1.1.
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/EditorModules.h"
#include "src/mainwindow/editing/UnplugAudio.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Builds one ten-minute clip, then times TAudioUnplugger::Run on it and, once that has returned,
// an ffmpeg child encoding the same sound to MP3. Both figures are wall-clock seconds, and
// ffmpeg's includes starting the process. The module and application objects are set up ahead of
// the loop so that their cost stays out of the result. The global AppDataFolder points at a
// temporary folder during each pass and is put back after the loop.
void BM_UnplugAudio10Min1080p(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    // A plain picture keeps the clip quick to make; the sound is what is measured.
    const int rc = QProcess::execute(
        QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"),
                                   QStringLiteral("error"),
                                   QStringLiteral("-y"),
                                   QStringLiteral("-f"),
                                   QStringLiteral("lavfi"),
                                   QStringLiteral("-i"),
                                   QStringLiteral("testsrc2=s=1920x1080:r=25:d=600"),
                                   QStringLiteral("-f"),
                                   QStringLiteral("lavfi"),
                                   QStringLiteral("-i"),
                                   QStringLiteral("sine=f=440:r=48000:d=600,aformat=channel_layouts=stereo"),
                                   QStringLiteral("-c:v"),
                                   QStringLiteral("libx264"),
                                   QStringLiteral("-preset"),
                                   QStringLiteral("ultrafast"),
                                   QStringLiteral("-crf"),
                                   QStringLiteral("35"),
                                   QStringLiteral("-pix_fmt"),
                                   QStringLiteral("yuv420p"),
                                   QStringLiteral("-c:a"),
                                   QStringLiteral("aac"),
                                   QStringLiteral("-b:a"),
                                   QStringLiteral("192k"),
                                   clip});
    // execute returns a negative value when the program cannot be started or crashes, so this test
    // also covers a machine without ffmpeg.
    if (rc != 0) {
        State.SkipWithError("the clip could not be made");
        return;
    }
    // Built on the first call and not deleted, so a repeated run of this function reuses the same
    // object.
    static TEditorModules *Modules = new TEditorModules(false);
    (void)Modules;
    // Declared outside the loop so that an application made here outlives the form and the
    // unplugger of each pass.
    std::unique_ptr<TApplication> application;
    if (!Application)
        application = std::make_unique<TApplication>();
    const QString savedData = AppDataFolder;
    for (auto _ : State) {
        // Declared before the form and the unplugger, so the folder is removed after both are
        // destroyed.
        QTemporaryDir user;
        AppDataFolder = user.path() + QStringLiteral("/");
        TForm parent(nullptr);
        TAudioUnplugger unplugger(&parent);
        QElapsedTimer ours;
        ours.start();
        const QString result = unplugger.Run(clip, QStringLiteral("aac"));
        const double oursS = double(ours.nsecsElapsed()) / 1e9;
        // Leaves by break, not return: AppDataFolder must still be restored below, or it would go
        // on naming a folder that has been deleted.
        if (result.isEmpty()) {
            State.SkipWithError("nothing was made");
            break;
        }
        QElapsedTimer theirs;
        theirs.start();
        // -vn and -sn drop picture and subtitles. The clip's sound is already stereo at 48 kHz, so
        // -ac and -ar ask for no change of layout or rate.
        const int ffrc = QProcess::execute(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
             clip, QStringLiteral("-vn"), QStringLiteral("-sn"), QStringLiteral("-c:a"),
             QStringLiteral("libmp3lame"), QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-b:a"),
             QStringLiteral("192k"), QStringLiteral("-ar"), QStringLiteral("48000"),
             dir.filePath(QStringLiteral("ffmpeg.mp3"))});
        const double theirsS = double(theirs.nsecsElapsed()) / 1e9;
        if (ffrc != 0) {
            State.SkipWithError("ffmpeg failed");
            break;
        }
        State.counters["ours_s"] = oursS;
        State.counters["ffmpeg_s"] = theirsS;
        // For example, 6.6 s against 6.0 s gives 1.1.
        State.counters["ratio"] = oursS / theirsS;
        State.counters["ours_bytes"] = double(QFileInfo(result).size());
        // 192 kbit/s over 600 s is about 14,400,000 bytes; a very different ours_bytes means the
        // two encodes did not do equal work.
        State.counters["ffmpeg_bytes"] = double(QFileInfo(dir.filePath(QStringLiteral("ffmpeg.mp3"))).size());
    }
    AppDataFolder = savedData;
}
BENCHMARK(BM_UnplugAudio10Min1080p)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
