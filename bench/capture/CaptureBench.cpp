// Recording 30 s from a stand-in camera at 1280x720 and 30 fps with a stand-in microphone, through
// the recording tool's task (mpeg4 9000k, MP3 256k), against the ffmpeg program given the same inputs
// and options in the same run. Counters: the CPU seconds of each, "ratio" ours over the program's
// (goal at most 1.1), and the frames each wrote (900 wanted).
#include "src/mediapanels/WebcamRecording.h"

#include "platform/ffmedia/FFCore.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace
{

constexpr int Seconds = 30;

double CpuSeconds(int Who)
{
    rusage U{};
    getrusage(Who, &U);
    return double(U.ru_utime.tv_sec + U.ru_stime.tv_sec) +
           double(U.ru_utime.tv_usec + U.ru_stime.tv_usec) / 1e6;
}

// Counts the packets of the best video stream without decoding them. A file that cannot be opened
// gives -1; one without video gives 0, as the negative stream number matches no packet.
int64_t VideoFrames(const QString &File)
{
    ffcore::TDemuxer D;
    if (!D.Open(File, QString()).isEmpty())
        return -1;
    AVFormatContext *C = const_cast<AVFormatContext *>(D.Context());
    const int V = av_find_best_stream(C, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int64_t N = 0;
    AVPacket *P = av_packet_alloc();
    while (P && av_read_frame(C, P) >= 0) {
        N += P->stream_index == V;
        // Each packet's data is released before the next read reuses the packet.
        av_packet_unref(P);
    }
    av_packet_free(&P);
    return N;
}

void BM_WebcamRecording(benchmark::State &State)
{
    QTemporaryDir Dir;
    auto Cam = TStandInCamera::Make(QStringLiteral("Cam"));
    TCaptureDeviceTable Table;
    Table.AddStandIn(Cam);
    const TCaptureDevice Mic = SineCaptureStandIn(QStringLiteral("Mic"), 44100, 1);
    Table.Add(ckAudio, Mic);
    // The source holds a reference to the local Table, so Table must outlive its use by the graph.
    TCaptureGraph::Instance().SetDeviceSource([&Table] { return Table; });
    TRecordOptions O;
    O.FrameSize = {1280, 720};
    O.FPS = 30;
    for (auto _ : State) {
        const QString Ours = Dir.filePath(QStringLiteral("ours.mkv"));
        const double Before = CpuSeconds(RUSAGE_SELF);
        TWebcamRecorder R;
        // The main thread sleeps during the recording and serves no queued calls, so events must
        // not wait for it.
        R.Encoder().TriggerEventInMainThread = false;
        const QString E = R.Start(O, QStringLiteral("Cam"), QStringLiteral("Mic"), Ours);
        if (!E.isEmpty()) {
            State.SkipWithError(E.toStdString().c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(Seconds));
        R.Stop(true);
        // Read after Stop, so the work done while stopping counts as ours.
        const double OurCpu = CpuSeconds(RUSAGE_SELF) - Before;

        // The program, with the same inputs and the same option texts.
        TCaptureGraph::Instance().CreateGraph(QStringLiteral("Cam"), nullptr, false);
        const TCaptureDevice Video = TCaptureGraph::Instance().Camera()->Input();
        const QString Theirs = Dir.filePath(QStringLiteral("theirs.mkv"));
        QStringList Args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                         QStringLiteral("error"),        QStringLiteral("-y"),
                         QStringLiteral("-f"),           QStringLiteral("lavfi"),
                         QStringLiteral("-i"),           Video.Url,
                         QStringLiteral("-f"),           QStringLiteral("lavfi"),
                         QStringLiteral("-i"),           Mic.Url,
                         QStringLiteral("-t"),           QString::number(Seconds)};
        // Splitting at spaces gives the program one argument per word, so no single option value
        // may contain a space.
        Args += QString::fromLatin1(WebcamOutputOptions(true, O.FPS, true))
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        Args << Theirs;
        const double ChildBefore = CpuSeconds(RUSAGE_CHILDREN);
        QProcess P;
        P.start(QStringLiteral("ffmpeg"), Args);
        // Allows 90 s for a 30 s recording. A program that fails to start also ends up here.
        if (!P.waitForFinished((Seconds + 60) * 1000) || P.exitCode() != 0) {
            State.SkipWithError(P.readAllStandardError().constData());
            return;
        }
        const double TheirCpu = CpuSeconds(RUSAGE_CHILDREN) - ChildBefore;
        State.counters["ours_cpu_s"] = OurCpu;
        State.counters["ffmpeg_cpu_s"] = TheirCpu;
        State.counters["ratio"] = TheirCpu > 0 ? OurCpu / TheirCpu : 0;
        State.counters["ours_frames"] = double(VideoFrames(Ours));
        State.counters["ffmpeg_frames"] = double(VideoFrames(Theirs));
    }
    TCaptureGraph::Instance().CreateGraph(QString(), nullptr, false);
    // Drops the reference to Table before it goes out of scope.
    TCaptureGraph::Instance().SetDeviceSource(nullptr);
}

// The counters are assigned, not summed, so they describe a single run; one iteration is fixed to
// match.
BENCHMARK(BM_WebcamRecording)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Created before the benches run, and benchmark::Initialize then takes its own flags out of
    // the arguments.
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
