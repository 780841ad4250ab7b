// 900 frames of 1080p BGRA through TFrameInputAdapter to libx264 (veryfast, CRF 23) against the ffmpeg
// program fed the same frames on its standard input, timed in the same run; the counter "ratio" is
// ours over theirs. Both make 4:2:0 pictures so that the encoders do the same work.
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/gr32/Bitmap32.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// Sixteen distinct pictures take about 133 MB, where 900 would take about 7.5 GB. Frame 16 shows
// picture 0 again.
constexpr int W = 1920, H = 1080, Count = 900, Distinct = 16;

// A few moving pictures, repeated.
std::vector<std::vector<uint32_t>> MakeFrames()
{
    std::vector<std::vector<uint32_t>> F(Distinct, std::vector<uint32_t>(size_t(W) * H));
    // The fixed seed gives the same pictures on every run. It is not reset between pictures, so
    // the noise differs from one to the next.
    uint32_t Seed = 12345;
    for (int I = 0; I < Distinct; ++I)
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X) {
                Seed = Seed * 1103515245u + 12345u;
                const uint32_t Noise = (Seed >> 24) & 15;
                // Each picture shifts the red ramp by 8 pixels and the green one by 4 lines. At X
                // 100, Y 50 in picture 2, red is 116, green 58 and blue 86 plus noise of 0 to 15.
                // With blue in the lowest byte, a little-endian machine stores the bytes in the
                // bgra order that ffmpeg is told to read.
                const uint32_t R = uint32_t(X + I * 8) & 255, G = uint32_t(Y + I * 4) & 255;
                const uint32_t B = uint32_t((X ^ Y) + Noise) & 255;
                F[size_t(I)][size_t(Y) * W + size_t(X)] = 0xFF000000u | (R << 16) | (G << 8) | B;
            }
    return F;
}

double Seconds(std::chrono::steady_clock::time_point T0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

void BM_EncodeFrameInputVsFfmpeg(benchmark::State &State)
{
    const auto Frames = MakeFrames();
    const QString Dir = QDir::tempPath();
    const QString Ours = Dir + QStringLiteral("/qv_encode_bench_ours.mp4");
    const QString Theirs = Dir + QStringLiteral("/qv_encode_bench_theirs.mp4");
    double OurTime = 0, TheirTime = 0;
    for (auto _ : State) {
        // Declared before the encoder, so the adapter and its callback still exist while the
        // encoder is destroyed.
        TFrameInputAdapter In;
        In.OnReadFrameCanvas = [&Frames](TFrameInputAdapter *, TBitmap32 &Canvas,
                                         const TInputFrameInfo &Info) {
            // Frames 0 to 899 are delivered and number 900 ends the input, the same count that is
            // written to ffmpeg below.
            if (Info.FrameNumber >= Count)
                return ReadEnd;
            // The copy takes 8294400 bytes in one piece, so the canvas must be 1920 x 1080 with
            // 32-bit pixels and no gaps between lines. Change the size in the option string
            // together with W and H.
            std::memcpy(Canvas.Bits(), Frames[size_t(Info.FrameNumber % Distinct)].data(), size_t(W) * H * 4);
            return ReadFrameOk;
        };
        TFFEncoder E;
        // The wait below only sleeps and processes no events, so the end must not depend on
        // delivery through the main thread. The flags are atomic because the callback may come
        // from another thread.
        E.TriggerEventInMainThread = false;
        std::atomic<bool> Done{false}, Ok{false};
        E.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &I) {
            if (I.TaskIndex == -1) {
                // Ok is stored before Done, so once the wait sees Done the result is final.
                Ok = I.Finished;
                Done = true;
            }
        };
        TInputOptions Io;
        Io.Options = "-f frameinput -input_type canvas -pix_fmt bgr24 -r 25 -s 1920x1080";
        TOutputOptions Oo;
        Oo.Options = "-c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p";
        auto T0 = std::chrono::steady_clock::now();
        if (E.AddTask(In.Name(), Io) < 0 || E.SetOutput(0, Ours, Oo) < 0 || !E.Start(1)) {
            State.SkipWithError("could not start the encoder");
            return;
        }
        while (!Done)
            QThread::msleep(5);
        OurTime += Seconds(T0);
        if (!Ok) {
            State.SkipWithError(E.LastErrMsg().toUtf8().constData());
            return;
        }

        const QByteArray Cmd =
            "ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgra -s 1920x1080 "
            "-r 25 -i - -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p " +
            Theirs.toUtf8();
        auto T1 = std::chrono::steady_clock::now();
        FILE *P = popen(Cmd.constData(), "w");
        if (!P) {
            State.SkipWithError("could not run ffmpeg");
            return;
        }
        // A full pipe blocks the write, so ffmpeg's own pace is part of its time.
        for (int I = 0; I < Count; ++I)
            fwrite(Frames[size_t(I % Distinct)].data(), 4, size_t(W) * H, P);
        // Closing the pipe tells ffmpeg that the input has ended, and pclose waits for it to exit.
        // The clock is read after that so that the last frames and the finished file are counted.
        pclose(P);
        TheirTime += Seconds(T1);
    }
    QFile::remove(Ours);
    QFile::remove(Theirs);
    const double Runs = double(State.iterations());
    State.counters["ours_s"] = OurTime / Runs;
    State.counters["ffmpeg_s"] = TheirTime / Runs;
    State.counters["ratio"] = TheirTime > 0 ? OurTime / TheirTime : 0;
}

BENCHMARK(BM_EncodeFrameInputVsFfmpeg)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
