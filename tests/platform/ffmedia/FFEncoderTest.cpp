#include "platform/ffmedia/FFEncoder.h"
#include "MediaFixtures.h"
#include "platform/ffmedia/FFAdapters.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/ffmedia/FFEncodeCore.h"
#include "platform/ffmedia/FFJoiner.h"
#include "platform/ffmedia/FFLogger.h"
#include "platform/gr32/Bitmap32.h"

#include "platform/rtl/Cores.h"
#include "platform/vcl/SyncObjs.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

using namespace mediafixtures;

namespace
{

using testsupport::ThreadCount;

// Polls Done until it holds or Ms pass; whether it holds.
template <class F> bool EncoderTestPoll(F Done, int Ms)
{
    QElapsedTimer T;
    T.start();
    while (!Done() && T.elapsed() < Ms)
        QThread::msleep(2);
    return Done();
}

// Whether the threads the process has come back to Before; a joined thread leaves the process's
// list a moment after the join returns.
bool EncoderThreadsBackTo(int Before)
{
    return EncoderTestPoll([&] { return ThreadCount() <= Before; }, 5000);
}

// Starts the encoder and waits (events delivered) for the end of the whole run.
struct TRun {
    std::vector<TTerminateInfo> Ends;
    std::vector<TProgressInfo> Progress;
    bool Done = false;

    explicit TRun(TFFEncoder &E)
    {
        E.OnTerminate = [this](TFFEncoder *, const TTerminateInfo &I) {
            Ends.push_back(I);
            Done = Done || I.TaskIndex == -1;
        };
        E.OnProgress = [this](TFFEncoder *, const TProgressInfo &I) { Progress.push_back(I); };
    }
    bool StartAndWait(TFFEncoder &E, int TimeoutMs = 60000)
    {
        if (!E.Start(1))
            return false;
        QElapsedTimer T;
        T.start();
        while (!Done && T.elapsed() < TimeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return Done;
    }
    const TTerminateInfo *Whole() const
    {
        for (const TTerminateInfo &I : Ends)
            if (I.TaskIndex == -1)
                return &I;
        return nullptr;
    }
};

// Runs one task from Src with the input options In into Out with the output options OutOpts.
::testing::AssertionResult RunOne(const QString &Src, const QByteArray &In, const QString &Out,
                                  const QByteArray &OutOpts)
{
    TFFEncoder E;
    TRun Run(E);
    TInputOptions I;
    I.Options = In;
    if (E.AddTask(Src, I) != 0)
        return ::testing::AssertionFailure() << E.LastErrMsg().toStdString();
    TOutputOptions O;
    O.Options = OutOpts;
    if (E.SetOutput(0, Out, O) != 0)
        return ::testing::AssertionFailure() << E.LastErrMsg().toStdString();
    if (!Run.StartAndWait(E))
        return ::testing::AssertionFailure() << "the run did not end";
    if (!Run.Whole()->Finished)
        return ::testing::AssertionFailure() << Run.Whole()->ExceptionMsg.toStdString();
    return ::testing::AssertionSuccess();
}

struct TProbe {
    int Width = 0, Height = 0, Frames = 0, AudioStreams = 0;
    int64_t Duration = 0, AudioDuration = 0;
    int FirstCounter = -1;
};

TProbe Probe(const QString &File)
{
    TProbe P;
    TFFDecoder D;
    if (!D.LoadFile(File))
        return P;
    TVideoStreamInfo V;
    if (D.GetFirstVideoStreamInfo(V)) {
        P.Width = V.Width;
        P.Height = V.Height;
    }
    TAudioStreamInfo A;
    if (D.GetFirstAudioStreamInfo(A))
        P.AudioDuration = A.DurationScaled;
    P.AudioStreams = D.AudioStreamCount();
    P.Duration = D.GetFileStreamInfo().Duration;
    while (D.VideoStreamCount() > 0 && D.Decode(-1)) {
        if (P.Frames == 0) {
            const TBitmapDesc *B = D.GetBitmapPtr();
            P.FirstCounter = ReadCounter(static_cast<const uint8_t *>(B->bmBits), B->bmWidthBytes, B->bmWidth,
                                         B->bmHeight);
        }
        ++P.Frames;
    }
    return P;
}

TColor32 FedColour(int64_t Frame)
{
    return Color32(uint8_t(Frame * 5), 128, uint8_t(255 - Frame * 5));
}

} // namespace

TEST(FFEncodeOptions, ParsesTheOptionTextsTheExportsBuild)
{
    ffenc::TOutputDesc D;
    ASSERT_EQ(ffenc::ParseOutputOptions(" -ss 00:00:02.000 -t 3 -vf \"scale=320:240\" -c:v libx264 -preset "
                                        "veryfast -crf 23 -profile:v high -c:a aac -b:a 128k -ac 2 -ar 48000 "
                                        "-r 30000/1001 -aspect 16:9 -pix_fmt yuv420p -strict -2 -async 1 "
                                        "-map 0:v:0 -map 1:a -af \"volume=1.0\" -threads 2",
                                        D),
              QString());
    EXPECT_EQ(D.Start, 2000000);
    EXPECT_EQ(D.Duration, 3000000);
    EXPECT_EQ(D.VideoFilters, QStringLiteral("scale=320:240"));
    EXPECT_EQ(D.AudioFilters, QStringLiteral("volume=1.0"));
    EXPECT_EQ(D.VideoCodec, QStringLiteral("libx264"));
    EXPECT_EQ(D.AudioCodec, QStringLiteral("aac"));
    EXPECT_EQ(D.AudioBitRate, 128000);
    EXPECT_EQ(D.Rate.num, 30000);
    EXPECT_EQ(D.Rate.den, 1001);
    EXPECT_EQ(D.Aspect.num, 16);
    ASSERT_EQ(D.Maps.size(), 2u);
    EXPECT_EQ(D.Maps[1].Input, 1);
    EXPECT_EQ(D.Maps[1].Kind, 'a');
    auto Has = [](const ffenc::TOptionList &L, const char *K, const char *V) {
        for (const auto &[Key, Value] : L)
            if (Key == K && Value == V)
                return true;
        return false;
    };
    EXPECT_TRUE(Has(D.VideoOpts, "preset", "veryfast"));
    EXPECT_TRUE(Has(D.VideoOpts, "crf", "23"));
    EXPECT_TRUE(Has(D.VideoOpts, "profile", "high"));
    EXPECT_FALSE(Has(D.AudioOpts, "preset", "veryfast"));

    ffenc::TOutputDesc Dvd;
    ASSERT_EQ(ffenc::ParseOutputOptions("-target pal-dvd", Dvd), QString());
    EXPECT_EQ(Dvd.Format, QStringLiteral("dvd"));
    EXPECT_EQ(Dvd.VideoCodec, QStringLiteral("mpeg2video"));
    EXPECT_EQ(Dvd.Height, 576);

    // A preset file's lines become codec options; a value may hold an option list of its own.
    testsupport::TempDir Dir;
    const QString Preset = Dir.file(QStringLiteral("libx264-fast.ffpreset"));
    {
        QFile F(Preset);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("# speed first\npreset=veryfast\ncrf=20\nx264-params=lookahead-threads=4:ref=1\n");
    }
    ffenc::TOutputDesc Pre;
    ASSERT_EQ(ffenc::ParseOutputOptions("-c:v libx264 -fpre " + Preset.toUtf8(), Pre), QString());
    EXPECT_TRUE(Has(Pre.VideoOpts, "preset", "veryfast"));
    EXPECT_TRUE(Has(Pre.VideoOpts, "crf", "20"));
    EXPECT_TRUE(Has(Pre.VideoOpts, "x264-params", "lookahead-threads=4:ref=1"));
    // The same preset for a codec that knows none of its keys but one: the others are left out.
    ffenc::TOutputDesc Mpeg4;
    ASSERT_EQ(ffenc::ParseOutputOptions("-c:v mpeg4 -fpre " + Preset.toUtf8(), Mpeg4), QString());
    EXPECT_FALSE(Has(Mpeg4.VideoOpts, "preset", "veryfast"));
    EXPECT_FALSE(Has(Mpeg4.VideoOpts, "crf", "20"));
    EXPECT_TRUE(ffenc::ParseOutputOptions("-fpre " + Dir.file(QStringLiteral("none.ffpreset")).toUtf8(), Pre)
                    .contains(QLatin1String("none.ffpreset")));

    ffenc::TInputDesc In;
    ASSERT_EQ(ffenc::ParseInputOptions("-f frameinput -input_type canvas -pix_fmt bgr24 -r 30000/1001 -s "
                                       "1280x720",
                                       In),
              QString());
    EXPECT_EQ(In.Width, 1280);
    EXPECT_EQ(In.Rate.den, 1001);
}

TEST(FFEncodeOptions, RejectsWhatItDoesNotSupportNamingTheOption)
{
    struct TCase {
        const char *Text;
        bool Input;
        const char *Named;
    } Cases[] = {
        {"-c:v libx264 -foo 1", false, "-foo"},
        {"-c:v mpeg4 -crf 23", false, "-crf"}, // only some encoders know -crf
        {"-t soon", false, "-t"},
        {"-s 0x0", false, "-s"},
        {"-map x:v", false, "-map"},
        {"-target vcd", false, "vcd"},
        {"-ss", false, "-ss"},
        {"-bar 2", true, "-bar"},
        {"-r fast", true, "-r"},
    };
    for (const TCase &C : Cases) {
        QString E;
        if (C.Input) {
            ffenc::TInputDesc D;
            E = ffenc::ParseInputOptions(C.Text, D);
        } else {
            ffenc::TOutputDesc D;
            E = ffenc::ParseOutputOptions(C.Text, D);
        }
        EXPECT_TRUE(E.contains(QLatin1String(C.Named))) << C.Text << " -> " << E.toStdString();
    }
}

TEST(FFEncodeOptions, TheContainerComesFromTheFormatElseFromTheName)
{
    struct TCase {
        const char *File, *Format, *Muxer;
    } Cases[] = {
        {"out.mp4", "", "mp4"},
        {"out.mpg", "", "mpeg"},
        {"TEMP_DVD_VIDEO_1.vob", "", "dvd"}, // a VOB is for a DVD title set
        {"OUT.VOB", "", "dvd"},
        {"out.vob", "svcd", "svcd"},
    };
    for (const TCase &C : Cases) {
        ffenc::TMuxer M;
        ASSERT_EQ(M.Create(QDir::temp().filePath(QLatin1String(C.File)), QLatin1String(C.Format)), QString())
            << C.File;
        EXPECT_STREQ(M.Format()->name, C.Muxer) << C.File << " " << C.Format;
    }
}

TEST(FFEncoder, FrameAndWaveInputsToMp4)
{
    testsupport::TempDir Dir;
    const QString Out = Dir.file(QStringLiteral("adapters.mp4"));
    TFrameInputAdapter Frames;
    TWaveInputAdapter Wave;
    std::atomic<int> Closed{0};
    Frames.OnReadFrameCanvas = [](TFrameInputAdapter *, TBitmap32 &Canvas, const TInputFrameInfo &Info) {
        if (Info.FrameNumber >= 50)
            return ReadEnd;
        EXPECT_EQ(Info.TimeStamp, Info.FrameNumber * 40000);
        Canvas.Clear(FedColour(Info.FrameNumber));
        return ReadFrameOk;
    };
    Frames.OnReadClose = [&Closed](TFrameInputAdapter *) { ++Closed; };
    constexpr int Rate = 44100, Amplitude = 16384;
    int64_t Sent = 0;
    Wave.OnReadWaveData = [&Sent](TWaveInputAdapter *, uint8_t *Data, const TInputWaveInfo &Info) {
        const int64_t Total = 2 * Rate;
        if (Sent >= Total)
            return ReadEnd;
        const int N = int(std::min<int64_t>(Info.FrameSize / 4, Total - Sent));
        auto *S = reinterpret_cast<int16_t *>(Data);
        for (int I = 0; I < N; ++I, ++Sent)
            S[2 * I] = S[2 * I + 1] = int16_t(Amplitude * std::sin(2 * M_PI * 1000.0 * double(Sent) / Rate));
        return N * 4;
    };
    Wave.OnReadClose = [&Closed](TWaveInputAdapter *) { ++Closed; };

    TFFEncoder E;
    TRun Run(E);
    TInputOptions Vi;
    Vi.Options = "-f frameinput -input_type canvas -pix_fmt bgr24 -r 25 -s 320x240";
    const int T = E.AddTask(Frames.Name(), Vi);
    ASSERT_EQ(T, 0) << E.LastErrMsg().toStdString();
    TInputOptions Ai;
    Ai.Options = "-f waveinput -ar 44100 -ac 2 -sample_fmt s16";
    ASSERT_EQ(E.AddInput(T, Wave.Name(), Ai), 1) << E.LastErrMsg().toStdString();
    TOutputOptions O;
    O.Options = "-c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p -c:a aac -b:a 192k";
    ASSERT_EQ(E.SetOutput(T, Out, O), 0) << E.LastErrMsg().toStdString();
    ASSERT_TRUE(Run.StartAndWait(E));
    ASSERT_NE(Run.Whole(), nullptr);
    EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
    EXPECT_EQ(Closed.load(), 2);
    ASSERT_FALSE(Run.Progress.empty());
    EXPECT_NEAR(double(Run.Progress.back().CurrentDuration), 2e6, 60000.0);

    const TProbe P = Probe(Out);
    EXPECT_EQ(P.Width, 320);
    EXPECT_EQ(P.Height, 240);
    EXPECT_EQ(P.Frames, 50);
    EXPECT_EQ(P.AudioStreams, 1);
    EXPECT_NEAR(double(P.Duration), 2e6, 60000.0);
    EXPECT_NEAR(double(P.AudioDuration), 2e6, 60000.0);

    // Frame 10 shows the colour fed at frame 10; the tone keeps its level.
    TFFDecoder D;
    ASSERT_TRUE(D.LoadFile(Out));
    for (int I = 0; I <= 10; ++I)
        ASSERT_TRUE(D.Decode(-1));
    const TBitmapDesc *B = D.GetBitmapPtr();
    const uint8_t *Px = static_cast<const uint8_t *>(B->bmBits) + 120 * B->bmWidthBytes + 160 * 4;
    const TColor32 Want = FedColour(10);
    EXPECT_NEAR(Px[2], RedComponent(Want), 6);
    EXPECT_NEAR(Px[1], GreenComponent(Want), 6);
    EXPECT_NEAR(Px[0], BlueComponent(Want), 6);

    D.DesireAudioChannels = 2;
    D.DesireAudioSampleRate = Rate;
    double Sum = 0;
    int64_t Count = 0;
    while (D.DecodeAudio(-1)) {
        const auto *S = reinterpret_cast<const int16_t *>(D.WaveInfo().Buffer);
        for (int I = 0; I < D.WaveInfo().Size / 2; ++I, ++Count)
            Sum += double(S[I]) * S[I];
    }
    ASSERT_GT(Count, 0);
    EXPECT_NEAR(std::sqrt(Sum / double(Count)) / (Amplitude / std::sqrt(2.0)), 1.0, 0.05);
}

// The sound of a film is coded on a thread of its own beside the pictures: it comes out as the
// same samples as when the sound is coded alone, all of them.
TEST(FFEncoder, SoundCodedBesideThePicturesIsTheSoundCodedAlone)
{
    const QString Src = ToneClip();
    ASSERT_FALSE(Src.isEmpty());
    testsupport::TempDir Dir;
    const auto encode = [&](const QString &Out, const QByteArray &Options) {
        TFFEncoder E;
        TRun Run(E);
        EXPECT_EQ(E.AddTask(Src, TInputOptions{}), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = Options;
        EXPECT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
        EXPECT_TRUE(Run.StartAndWait(E));
        return Run.Whole() != nullptr && Run.Whole()->Finished;
    };
    const auto samples = [](const QString &File, int64_t &Count) {
        TFFDecoder D;
        QCryptographicHash H(QCryptographicHash::Md5);
        Count = 0;
        if (!D.LoadFile(File))
            return QByteArray();
        D.DesireAudioChannels = 2;
        D.DesireAudioSampleRate = 44100;
        while (D.DecodeAudio(-1)) {
            H.addData(QByteArrayView(reinterpret_cast<const char *>(D.WaveInfo().Buffer), D.WaveInfo().Size));
            Count += D.WaveInfo().Size / 4;
        }
        return H.result();
    };
    const QString Alone = Dir.file(QStringLiteral("alone.m4a")), Film = Dir.file(QStringLiteral("film.mp4"));
    ASSERT_TRUE(encode(Alone, "-vn -c:a aac -b:a 128k"));
    ASSERT_TRUE(encode(Film, "-c:v libx264 -preset ultrafast -c:a aac -b:a 128k"));
    int64_t AloneCount = 0, FilmCount = 0;
    const QByteArray AloneSum = samples(Alone, AloneCount), FilmSum = samples(Film, FilmCount);
    EXPECT_NEAR(double(FilmCount), 2.0 * 44100, 2048);
    EXPECT_EQ(FilmCount, AloneCount);
    EXPECT_EQ(FilmSum, AloneSum);
    EXPECT_EQ(Probe(Film).Frames, 50);
}

// A late sound input lets the pictures go on while it waits for its first samples, though never
// further ahead than the muxer interleaves: the film has all its pictures and the same sound, laid
// out in the file as when the sound was there from the start.
TEST(FFEncoder, ALateSoundLetsThePicturesGoOnAndComesWhole)
{
    constexpr int Rate = 44100;
    struct TCase {
        int Frames;           // pictures of the film, at 25 a second
        int BeginAfter;       // the sound begins once this many pictures were read and HoldMs more passed
        int HoldMs;           // time for the pictures to run on as far as they may
        int MinRead, MaxRead; // pictures read when the sound began
    };
    for (const TCase &C : {TCase{50, 25, 0, 25, 50}, TCase{200, 100, 1500, 100, 135}}) {
        SCOPED_TRACE(C.Frames);
        testsupport::TempDir Dir;
        // Late, then in time; the films of both.
        QByteArray Films[2];
        int ReadWhenBegun = -1;
        for (int Late = 1; Late >= 0; --Late) {
            const QString Out = Dir.file(QStringLiteral("late%1.mp4").arg(Late));
            TFrameInputAdapter Frames;
            TWaveInputAdapter Wave;
            Wave.Late = Late == 1;
            std::atomic<int> Read{0};
            Frames.OnReadFrameCanvas = [&](TFrameInputAdapter *, TBitmap32 &Canvas,
                                           const TInputFrameInfo &Info) {
                if (Info.FrameNumber >= C.Frames)
                    return ReadEnd;
                Canvas.Clear(FedColour(Info.FrameNumber));
                Read = int(Info.FrameNumber) + 1;
                return ReadFrameOk;
            };
            // Counted in pictures, not time, so a slow machine reads as many before the sound; a
            // reader that stops short still gets its sound after the guard.
            QElapsedTimer Waited, Held;
            Waited.start();
            bool Begun = !Wave.Late;
            int64_t Sent = 0;
            Wave.OnReadWaveData = [&](TWaveInputAdapter *, uint8_t *Data, const TInputWaveInfo &Info) {
                if (!Begun) {
                    if (Read < C.BeginAfter && Waited.elapsed() < 30000)
                        return ReadTryAgain;
                    if (!Held.isValid())
                        Held.start();
                    if (Held.elapsed() < C.HoldMs)
                        return ReadTryAgain;
                    Begun = true;
                    ReadWhenBegun = Read;
                }
                const int64_t Total = int64_t(C.Frames) * Rate / 25;
                if (Sent >= Total)
                    return ReadEnd;
                const int N = int(std::min<int64_t>(Info.FrameSize / 4, Total - Sent));
                auto *S = reinterpret_cast<int16_t *>(Data);
                for (int I = 0; I < N; ++I, ++Sent)
                    S[2 * I] = S[2 * I + 1] =
                        int16_t(8000 * std::sin(2 * M_PI * 440.0 * double(Sent) / Rate));
                return N * 4;
            };
            TFFEncoder E;
            TRun Run(E);
            TInputOptions Vi;
            Vi.Options = "-f frameinput -input_type canvas -pix_fmt bgr24 -r 25 -s 160x120";
            ASSERT_EQ(E.AddTask(Frames.Name(), Vi), 0) << E.LastErrMsg().toStdString();
            TInputOptions Ai;
            Ai.Options = "-f waveinput -ar 44100 -ac 2 -sample_fmt s16";
            ASSERT_EQ(E.AddInput(0, Wave.Name(), Ai), 1) << E.LastErrMsg().toStdString();
            TOutputOptions O;
            O.Options = "-c:v libx264 -preset ultrafast -threads 1 -pix_fmt yuv420p -c:a aac -b:a 128k";
            ASSERT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
            ASSERT_TRUE(Run.StartAndWait(E));
            ASSERT_NE(Run.Whole(), nullptr);
            ASSERT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
            EXPECT_EQ(Probe(Out).Frames, C.Frames);
            QFile F(Out);
            ASSERT_TRUE(F.open(QIODevice::ReadOnly));
            Films[Late] = F.readAll();
        }
        EXPECT_GE(ReadWhenBegun, C.MinRead);
        EXPECT_LE(ReadWhenBegun, C.MaxRead);
        EXPECT_TRUE(Films[0] == Films[1]) << "the films differ";
    }
}

// The composed pictures are converted ahead of the graph on several threads (a scale to their own
// size changes nothing); another filter keeps the conversion in the graph. Both give the same bytes.
TEST(FFEncoder, FrameInputPicturesConvertAsTheGraphWould)
{
    constexpr int W = 320, H = 240, Count = 4;
    TFrameInputAdapter Frames;
    Frames.OnReadFrameCanvas = [](TFrameInputAdapter *, TBitmap32 &Canvas, const TInputFrameInfo &Info) {
        if (Info.FrameNumber >= Count)
            return ReadEnd;
        // Noise: any difference in the chroma filter shows.
        uint32_t X = 2463534242u + uint32_t(Info.FrameNumber);
        for (int Y = 0; Y < Canvas.Height(); ++Y) {
            TColor32 *Row = Canvas.ScanLine(Y);
            for (int I = 0; I < Canvas.Width(); ++I) {
                X ^= X << 13;
                X ^= X >> 17;
                X ^= X << 5;
                Row[I] = X | 0xFF000000u;
            }
        }
        return ReadFrameOk;
    };
    struct TCase {
        const char *PixFmt;
        int FrameBytes;
    };
    for (const TCase &C : {TCase{"yuv420p", W * H * 3 / 2}, TCase{"yuv422p", W * H * 2}}) {
        SCOPED_TRACE(C.PixFmt);
        testsupport::TempDir Dir;
        QByteArray Outputs[2];
        for (int Filtered = 0; Filtered < 2; ++Filtered) {
            const QString Out = Dir.file(QStringLiteral("out%1.yuv").arg(Filtered));
            TFFEncoder E;
            TRun Run(E);
            TInputOptions I;
            I.Options = QByteArray("-f frameinput -input_type canvas -pix_fmt bgr24 -r 25 -s ") +
                        QByteArray::number(W) + 'x' + QByteArray::number(H);
            ASSERT_EQ(E.AddTask(Frames.Name(), I), 0) << E.LastErrMsg().toStdString();
            TOutputOptions O;
            O.Options = QByteArray(Filtered ? "-vf null " : "-vf \"scale=320:240\" ") +
                        "-f rawvideo -c:v rawvideo -pix_fmt " + C.PixFmt + " -s " + QByteArray::number(W) +
                        'x' + QByteArray::number(H) + " -an";
            ASSERT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
            ASSERT_TRUE(Run.StartAndWait(E));
            ASSERT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
            QFile F(Out);
            ASSERT_TRUE(F.open(QIODevice::ReadOnly));
            Outputs[Filtered] = F.readAll();
        }
        EXPECT_EQ(Outputs[0].size(), Count * C.FrameBytes);
        EXPECT_TRUE(Outputs[0] == Outputs[1]);
    }
}

// Pictures drawn ahead on a thread of the encoder's own: the same bytes as pictures drawn when each
// is needed, never more ahead than asked, a handler's failure ends the task with its message.
TEST(FFEncoder, FrameInputDrawnAhead)
{
    constexpr int W = 160, H = 120, Count = 30, Ahead = 2;
    std::atomic<int> Drawn{0}, Calls{0};
    std::atomic<int> ThrowAt{-1};
    TFrameInputAdapter Frames;
    Frames.OnReadFrameCanvas = [&](TFrameInputAdapter *Sender, TBitmap32 &Canvas,
                                   const TInputFrameInfo &Info) {
        if (Info.FrameNumber >= Count)
            return ReadEnd;
        if (Info.FrameNumber == ThrowAt)
            throw std::runtime_error("the clip's decoder is gone");
        // Every third picture is not ready at the first call.
        if (Calls++ % 3 == 0) {
            Sender->WakeReader();
            return ReadTryAgain;
        }
        Canvas.Clear(FedColour(Info.FrameNumber));
        Drawn = int(Info.FrameNumber) + 1;
        return ReadFrameOk;
    };
    auto Encode = [&](int AheadFrames, const QString &Out, bool Hook, int &MostAhead) {
        Frames.AheadFrames = AheadFrames;
        Drawn = 0;
        Calls = 0;
        MostAhead = 0;
        TFFEncoder E;
        TRun Run(E);
        int Encoded = 0;
        E.OnVideoOutputHook = [&](TFFEncoder *, THookInfo *Info) {
            // The drawing goes on while this picture is held, up to the canvases it has.
            QElapsedTimer T;
            T.start();
            while (AheadFrames > 0 && Drawn < std::min(Count, Encoded + 1 + AheadFrames) &&
                   T.elapsed() < 5000)
                QThread::msleep(1);
            MostAhead = std::max(MostAhead, Drawn - (Encoded + 1));
            ++Encoded;
            Info->Update = false;
        };
        TInputOptions I;
        I.Options = "-f frameinput -input_type canvas -pix_fmt bgr24 -r 25 -s 160x120";
        EXPECT_EQ(E.AddTask(Frames.Name(), I), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = "-f rawvideo -c:v rawvideo -pix_fmt yuv420p -an";
        O.VideoOutputHook = Hook;
        EXPECT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
        EXPECT_TRUE(Run.StartAndWait(E));
        return Run.Whole() ? *Run.Whole() : TTerminateInfo();
    };

    testsupport::TempDir Dir;
    QByteArray Bytes[2];
    for (int Ahead : {0, Ahead}) {
        SCOPED_TRACE(Ahead);
        int MostAhead = 0;
        const QString Out = Dir.file(QStringLiteral("ahead%1.yuv").arg(Ahead));
        const TTerminateInfo End = Encode(Ahead, Out, false, MostAhead);
        EXPECT_TRUE(End.Finished) << End.ExceptionMsg.toStdString();
        QFile F(Out);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        Bytes[Ahead ? 1 : 0] = F.readAll();
    }
    EXPECT_EQ(Bytes[0].size(), Count * W * H * 3 / 2);
    EXPECT_TRUE(Bytes[0] == Bytes[1]);

    // Held at each picture, the drawing runs exactly as far ahead as it may.
    int MostAhead = 0;
    const int Before = testsupport::ThreadCountBeforeStarting();
    TTerminateInfo End = Encode(Ahead, Dir.file(QStringLiteral("held.yuv")), true, MostAhead);
    EXPECT_TRUE(End.Finished) << End.ExceptionMsg.toStdString();
    EXPECT_EQ(MostAhead, Ahead);

    ThrowAt = 12;
    End = Encode(Ahead, Dir.file(QStringLiteral("failed.yuv")), false, MostAhead);
    EXPECT_FALSE(End.Finished);
    EXPECT_TRUE(End.ExceptionMsg.contains(QLatin1String("the clip's decoder is gone")))
        << End.ExceptionMsg.toStdString();
    EXPECT_TRUE(EncoderThreadsBackTo(Before)) << ThreadCount() << " " << Before;
}

TEST(FFEncoder, TranscodesACutOfAFile)
{
    const QString Src = CounterClip();
    ASSERT_FALSE(Src.isEmpty());
    struct TCase {
        const char *In;
        const char *Out;
    } Cases[] = {
        {"-ss 2 -accurate_seek", "-t 2 -vf scale=320:240 -c:v libx264 -preset ultrafast"},
        {"", "-ss 00:00:02.000 -t 2 -s 320x240 -c:v mpeg4 -q:v 2 -f avi"},
    };
    for (const TCase &C : Cases) {
        testsupport::TempDir Dir;
        const QString Out = Dir.file(QStringLiteral("cut.mkv"));
        TFFEncoder E;
        TRun Run(E);
        TInputOptions I;
        I.Options = C.In;
        ASSERT_EQ(E.AddTask(Src, I), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = C.Out;
        ASSERT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
        ASSERT_TRUE(Run.StartAndWait(E));
        EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
        const TProbe P = Probe(Out);
        EXPECT_EQ(P.Width, 320) << C.Out;
        EXPECT_EQ(P.Height, 240);
        EXPECT_EQ(P.Frames, 50) << C.Out;
        EXPECT_EQ(P.FirstCounter, 50) << C.Out; // the picture shown at 2 s comes first
    }
}

// x264 writes its settings into the film; the value of Key there, -1 when it is not written.
int X264Setting(const QString &File, const QByteArray &Key)
{
    QFile F(File);
    if (!F.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray Bytes = F.readAll();
    const int At = Bytes.indexOf(" " + Key + "=");
    return At < 0 ? -1 : Bytes.mid(At + Key.size() + 2, 4).split(' ').front().toInt();
}

// x264 sizes its lookahead from the frame threads, which are held to a few: it gets half the
// processors and at least four unless the options choose, at most one for 128 rows of the picture.
TEST(FFEncoder, TheX264LookaheadGetsHalfTheProcessorsAndAtLeastFourUnlessTheOptionsChoose)
{
    const QString Src = CounterClip();
    ASSERT_FALSE(Src.isEmpty());
    // x264 running on one thread, as on a one-core machine, has no lookahead threads to share.
    const bool OneThread = rtl::UsableCores() == 1;
    const int Expected = OneThread ? 1 : std::min(std::max(rtl::UsableCores() / 2, 4), 8);
    struct TCase {
        const char *Options;
        int Lookahead;
        int Ref;
    } Cases[] = {
        {"", Expected, -1},
        {"-x264-params ref=1", Expected, 1},
        {"-x264-params lookahead-threads=3:ref=2", OneThread ? 1 : 3, 2},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Options);
        testsupport::TempDir Dir;
        const QString Out = Dir.file(QStringLiteral("tall.mp4"));
        ASSERT_TRUE(
            RunOne(Src, "", Out,
                   QByteArray("-t 0.4 -vf scale=256:1024 -c:v libx264 -preset veryfast ") + C.Options));
        EXPECT_EQ(X264Setting(Out, "lookahead_threads"), C.Lookahead);
        if (C.Ref > 0) {
            EXPECT_EQ(X264Setting(Out, "ref"), C.Ref);
        }
    }
    // A picture of few rows keeps x264's own lookahead.
    testsupport::TempDir Dir;
    const QString Out = Dir.file(QStringLiteral("low.mp4"));
    ASSERT_TRUE(RunOne(Src, "", Out, "-t 0.4 -vf scale=256:128 -c:v libx264 -preset veryfast"));
    EXPECT_EQ(X264Setting(Out, "lookahead_threads"), 1);
}

// An output's length is the time of its own frames: a filter that speeds the picture up or slows it
// down reads as much more or less of the input.
TEST(FFEncoder, AnOutputLengthCountsTheFilteredTime)
{
    const QString Src = CounterClip();
    ASSERT_FALSE(Src.isEmpty());
    struct TCase {
        const char *Out;
        int Frames;
    } Cases[] = {
        {"-t 1 -vf setpts=0.5*PTS -r 25 -c:v mpeg4 -q:v 2 -f avi", 25},
        {"-t 2 -vf setpts=0.5*PTS -r 25 -c:v mpeg4 -q:v 2 -f avi", 50},
        {"-t 2 -vf setpts=2*PTS -r 25 -c:v mpeg4 -q:v 2 -f avi", 50},
        {"-t 2 -vf setpts=PTS/1.5 -r 25 -c:v mpeg4 -q:v 2 -f avi", 50},
    };
    for (const TCase &C : Cases) {
        testsupport::TempDir Dir;
        const QString Out = Dir.file(QStringLiteral("cut.avi"));
        TFFEncoder E;
        TRun Run(E);
        ASSERT_EQ(E.AddTask(Src), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = C.Out;
        ASSERT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
        ASSERT_TRUE(Run.StartAndWait(E));
        EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
        EXPECT_EQ(Probe(Out).Frames, C.Frames) << C.Out;
    }
}

TEST(FFEncoder, JoinerAndStreamCopy)
{
    const QString Src = ToneClip();
    ASSERT_FALSE(Src.isEmpty());
    testsupport::TempDir Dir;
    TFFJoiner J;
    for (int I = 0; I < 3; ++I)
        ASSERT_TRUE(J.Add(Src)) << J.LastErrMsg().toStdString();
    EXPECT_FALSE(J.Add(Dir.file(QStringLiteral("missing.mp4"))));

    TFFEncoder E;
    TRun Run(E);
    TInputOptions I;
    I.Options = "-f ffjoin";
    ASSERT_EQ(E.AddTask(J.Name(), I), 0) << E.LastErrMsg().toStdString();
    TOutputOptions O;
    O.Options = "-c:v libx264 -preset ultrafast -c:a aac";
    const QString Joined = Dir.file(QStringLiteral("joined.mp4"));
    ASSERT_EQ(E.SetOutput(0, Joined, O), 0);
    // A copy of the source's streams as a second task.
    ASSERT_EQ(E.AddTask(Src), 1);
    O.Options = "-c copy";
    const QString Copied = Dir.file(QStringLiteral("copy.mkv"));
    ASSERT_EQ(E.SetOutput(1, Copied, O), 1);
    ASSERT_TRUE(Run.StartAndWait(E));
    EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
    EXPECT_FALSE(J.Locked());

    const TProbe P = Probe(Joined);
    EXPECT_EQ(P.Frames, 150);
    EXPECT_NEAR(double(P.Duration), 6e6, 100000.0);
    EXPECT_NEAR(double(P.AudioDuration), 6e6, 100000.0);
    const TProbe C = Probe(Copied);
    EXPECT_EQ(C.Frames, 50);
    EXPECT_EQ(C.AudioStreams, 1);
}

TEST(FFEncoder, FrameOutputAndHooks)
{
    const QString Src = CounterClip();
    ASSERT_FALSE(Src.isEmpty());
    TFrameOutputAdapter Sink;
    TFFEncoder E;
    E.Tag = 7;
    TRun Run(E);
    std::vector<int> Seen;
    std::vector<int64_t> Times;
    // The pixels the input hook painted, and how often the output hook was given those very pixels
    // rather than a copy of them.
    const TColor32 *Painted = nullptr;
    int Same = 0;
    E.OnVideoInputHook = [&](TFFEncoder *, THookInfo *Info) {
        // Paints block 6 white: the counter read after the filters gains 64.
        for (int Y = 0; Y < 16; ++Y)
            for (int X = 192; X < 224; ++X)
                *Info->Bitmap->PixelPtr(X, Y) = Color32(255, 255, 255);
        Painted = Info->Bitmap->Bits();
    };
    E.OnVideoOutputHook = [&](TFFEncoder *Sender, THookInfo *Info) {
        EXPECT_EQ(Sender->Tag, 7);
        Same += Info->Bitmap->Bits() == Painted ? 1 : 0;
        Seen.push_back(ReadCounter(reinterpret_cast<const uint8_t *>(Info->Bitmap->Bits()),
                                   Info->Bitmap->Width() * 4, Info->Bitmap->Width(), Info->Bitmap->Height()));
        Times.push_back(Info->PTS);
        Info->StopHook = Seen.size() >= 10;
    };
    TInputOptions I;
    I.Options = "-ss 1";
    ASSERT_EQ(E.AddTask(Src, I), 0);
    TOutputOptions O;
    O.Options = "-f rawrgb -pix_fmt bgr32 -an";
    O.VideoInputHook = true;
    ASSERT_EQ(E.SetOutput(0, Sink.Name(), O), 0) << E.LastErrMsg().toStdString();
    ASSERT_TRUE(Run.StartAndWait(E));
    EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
    ASSERT_EQ(Seen.size(), 10u); // StopHook ends the calls
    for (int K = 0; K < 10; ++K) {
        EXPECT_EQ(Seen[size_t(K)], (25 + K) | 64);
        EXPECT_EQ(Times[size_t(K)], K * 40000);
    }
    EXPECT_EQ(Same, 10);
}

// A frame input's pictures to a raw output with an output hook. At the input's own size the hook is
// given the very pixels the canvas was drawn on, and they are drawn on again for the next picture:
// one block for the whole run, no copy. Resized, the hook's pictures are the graph's. A hook that
// resizes its bitmap (as the export's does on a failure) leaves the next canvas at its size.
TEST(FFEncoder, ARawOutputHookIsGivenTheFrameInputsOwnCanvas)
{
    constexpr int Count = 12, Resized = 3;
    struct TCase {
        const char *Name;
        const char *Size; // the output's, or empty for the input's own
        bool Own;
        bool Resizes; // the hook resizes its bitmap at picture Resized
    };
    for (const TCase &C : {TCase{"own size", "", true, false}, TCase{"resized", " -s 80x60", false, false},
                           TCase{"the hook resizes its bitmap", "", false, true}}) {
        SCOPED_TRACE(C.Name);
        std::mutex Lock;
        std::vector<const TColor32 *> Drawn, Given;
        std::vector<TColor32> Seen;
        TFrameInputAdapter Frames;
        Frames.OnReadFrameCanvas = [&](TFrameInputAdapter *, TBitmap32 &Canvas, const TInputFrameInfo &Info) {
            if (Info.FrameNumber >= Count)
                return ReadEnd;
            Canvas.Clear(FedColour(Info.FrameNumber));
            std::lock_guard<std::mutex> L(Lock);
            Drawn.push_back(Canvas.Bits());
            return ReadFrameOk;
        };
        TFrameOutputAdapter Sink;
        TFFEncoder E;
        TRun Run(E);
        E.OnVideoOutputHook = [&](TFFEncoder *, THookInfo *Info) {
            std::lock_guard<std::mutex> L(Lock);
            Given.push_back(Info->Bitmap->Bits());
            Seen.push_back(*Info->Bitmap->PixelPtr(Info->Bitmap->Width() / 2, Info->Bitmap->Height() / 2));
            if (C.Resizes && Seen.size() == size_t(Resized))
                Info->Bitmap->SetSize(8, 8);
        };
        TInputOptions I;
        I.Options = "-f frameinput -input_type canvas -pix_fmt bgr24 -r 25 -s 160x120";
        ASSERT_EQ(E.AddTask(Frames.Name(), I), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = QByteArray("-f rawrgb -pix_fmt bgr32 -an -r 25 -vsync 1") + C.Size;
        O.VideoOutputHook = true;
        ASSERT_EQ(E.SetOutput(0, Sink.Name(), O), 0) << E.LastErrMsg().toStdString();
        ASSERT_TRUE(Run.StartAndWait(E));
        EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
        ASSERT_EQ(Seen.size(), size_t(Count));
        for (int K = 0; K < Count; ++K)
            EXPECT_EQ(Seen[size_t(K)], FedColour(K)) << "picture " << K;
        if (C.Own) {
            EXPECT_EQ(std::vector<const TColor32 *>(Drawn.begin(), Drawn.begin() + Count), Given);
            EXPECT_EQ(std::set<const TColor32 *>(Drawn.begin(), Drawn.end()).size(), 1u);
        }
    }
}

// A file's pictures at another speed: the input hook draws each picture the rate keeps once, the
// ones it drops not at all, and the output is what the rate makes of the drawn pictures.
TEST(FFEncoder, TheInputHookDrawsThePicturesTheRateKeepsOnce)
{
    const QString Src = CounterClip();
    ASSERT_FALSE(Src.isEmpty());
    struct TRunSeen {
        std::vector<int> Drawn;       // the picture numbers the input hook was given
        std::vector<int64_t> DrawnAt; // and their times
        std::vector<int> Shown;       // the counters the output hook read
    };
    const auto RunAt = [&](const QByteArray &Filter, bool Hooked) {
        TRunSeen Seen;
        TFrameOutputAdapter Sink;
        TFFEncoder E;
        TRun Run(E);
        if (Hooked)
            E.OnVideoInputHook = [&](TFFEncoder *, THookInfo *Info) {
                TBitmap32 &B = *Info->Bitmap;
                Seen.Drawn.push_back(ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4,
                                                 B.Width(), B.Height()));
                Seen.DrawnAt.push_back(Info->PTS);
                for (int Y = 0; Y < 16; ++Y)
                    for (int X = 192; X < 224; ++X)
                        *B.PixelPtr(X, Y) = Color32(255, 255, 255);
            };
        E.OnVideoOutputHook = [&](TFFEncoder *, THookInfo *Info) {
            const TBitmap32 &B = *Info->Bitmap;
            Seen.Shown.push_back(ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4,
                                             B.Width(), B.Height()));
        };
        EXPECT_EQ(E.AddTask(Src), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = "-t 2 -vf " + Filter + " -r 25 -f rawrgb -pix_fmt bgr32 -an";
        O.VideoInputHook = Hooked;
        EXPECT_EQ(E.SetOutput(0, Sink.Name(), O), 0) << E.LastErrMsg().toStdString();
        EXPECT_TRUE(Run.StartAndWait(E));
        EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
        return Seen;
    };
    for (const char *Filter : {"setpts=PTS/1.5", "setpts=2*PTS"}) {
        SCOPED_TRACE(Filter);
        const TRunSeen Plain = RunAt(Filter, false), Hooked = RunAt(Filter, true);
        ASSERT_EQ(Plain.Shown.size(), 50u);
        std::vector<int> Painted;
        for (const int N : Plain.Shown)
            Painted.push_back(N | 64);
        EXPECT_EQ(Hooked.Shown, Painted);
        // Each picture shown drawn once, in order, at its time on the input's clock.
        std::vector<int> Kept = Plain.Shown;
        Kept.erase(std::unique(Kept.begin(), Kept.end()), Kept.end());
        EXPECT_EQ(Hooked.Drawn, Kept);
        ASSERT_EQ(Hooked.DrawnAt.size(), Hooked.Drawn.size());
        for (size_t K = 0; K < Hooked.Drawn.size(); ++K)
            EXPECT_EQ(Hooked.DrawnAt[K], int64_t(Hooked.Drawn[K]) * 40000) << "picture " << Hooked.Drawn[K];
    }
}

namespace
{

// The hook's pictures of Clip decoded to a raw output with Options, appended to Got until it holds
// Size bytes.
void RawHookPictures(const QString &Clip, const QByteArray &Options, qsizetype Size, QByteArray &Got)
{
    TFrameOutputAdapter Sink;
    TFFEncoder E;
    TRun Run(E);
    E.OnVideoOutputHook = [&](TFFEncoder *, THookInfo *Info) {
        const TBitmap32 &B = *Info->Bitmap;
        Got.append(reinterpret_cast<const char *>(B.Bits()), qsizetype(B.Width()) * B.Height() * 4);
        Info->StopHook = Got.size() >= Size;
    };
    ASSERT_EQ(E.AddTask(Clip), 0) << E.LastErrMsg().toStdString();
    TOutputOptions O;
    O.Options = Options;
    ASSERT_EQ(E.SetOutput(0, Sink.Name(), O), 0) << E.LastErrMsg().toStdString();
    ASSERT_TRUE(Run.StartAndWait(E));
    EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
}

} // namespace

TEST(FFEncoder, RawHookPicturesAreTheFilterGraphsOwn)
{
    // Each clip's hook pictures against the graph's scale and conversion run by the ffmpeg program.
    struct TCase {
        const char *Name;
        const char *Make; // the clip's picture format and colour tags
        int W, H;         // the output size; 0 keeps the clip's
    };
    const TCase Cases[] = {
        {"4:2:0 untagged, resized", "-pix_fmt yuv420p", 96, 72},
        {"4:2:0 BT.709, own size", "-pix_fmt yuv420p -colorspace bt709 -color_range tv", 0, 0},
        {"4:2:0 full range, resized", "-pix_fmt yuvj420p -color_range pc", 120, 90},
        {"4:4:4 BT.709, enlarged", "-pix_fmt yuv444p -colorspace bt709", 200, 150},
        {"4:2:2 with a filter first", "-pix_fmt yuv422p -vf hflip", 0, 0},
        // rows that are not whole blocks of 16 pixels
        {"4:2:0 to 232 wide", "-pix_fmt yuv420p", 232, 186},
    };
    constexpr int Count = 3;
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        testsupport::TempDir Dir;
        const QString Clip = Dir.file(QStringLiteral("clip.mkv"));
        const QStringList Make = QString::fromLatin1(C.Make).split(QLatin1Char(' '));
        const bool Filter = Make.contains(QStringLiteral("-vf"));
        QStringList MakeArgs{QStringLiteral("-f"),   QStringLiteral("lavfi"),
                             QStringLiteral("-i"),   QStringLiteral("testsrc2=s=160x120:r=25:d=0.2"),
                             QStringLiteral("-c:v"), QStringLiteral("ffv1")};
        for (int K = 0; K < Make.size(); ++K)
            if (Make[K] == QLatin1String("-vf"))
                ++K; // the filter is the decoder's, not the clip's
            else
                MakeArgs << Make[K];
        ASSERT_TRUE(testsupport::RunFfmpeg(MakeArgs, Clip));
        const QString Scale = C.W > 0 ? QStringLiteral("scale=%1:%2,").arg(C.W).arg(C.H) : QString();
        const QString Reference = Dir.file(QStringLiteral("reference.bgra"));
        ASSERT_TRUE(testsupport::RunFfmpeg(
            {QStringLiteral("-i"), Clip, QStringLiteral("-vf"),
             (Filter ? QStringLiteral("hflip,") : QString()) + Scale + QStringLiteral("format=bgra"),
             QStringLiteral("-frames:v"), QString::number(Count), QStringLiteral("-f"),
             QStringLiteral("rawvideo")},
            Reference));
        QFile F(Reference);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        const QByteArray Expected = F.readAll();

        const int Frame = (C.W > 0 ? C.W * C.H : 160 * 120) * 4;
        ASSERT_EQ(Expected.size(), Count * Frame);
        QByteArray Got;
        RawHookPictures(
            Clip,
            QByteArray("-f rawrgb -pix_fmt bgr32 -an -r 25") + (Filter ? " -vf hflip" : "") +
                (C.W > 0 ? " -s " + QByteArray::number(C.W) + 'x' + QByteArray::number(C.H) : QByteArray()),
            Expected.size(), Got);
        ASSERT_EQ(Got.size(), Expected.size());
        EXPECT_TRUE(Got == Expected);
    }
}

TEST(FFEncoder, NeutralColourFiltersLeaveABgraPictureAsItWas)
{
    // A picture that reaches the graph as BGRA (after a hook drew on it) comes out as it went in.
    testsupport::TempDir Dir;
    const QString Clip = Dir.file(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(
        testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc2=s=160x120:r=25:d=0.2"), QStringLiteral("-c:v"),
                                QStringLiteral("ffv1"), QStringLiteral("-pix_fmt"), QStringLiteral("bgra")},
                               Clip));
    constexpr int Count = 3;
    const QString Reference = Dir.file(QStringLiteral("reference.bgra"));
    ASSERT_TRUE(
        testsupport::RunFfmpeg({QStringLiteral("-i"), Clip, QStringLiteral("-frames:v"),
                                QString::number(Count), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("bgra")},
                               Reference));
    QFile F(Reference);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const QByteArray Expected = F.readAll();
    ASSERT_EQ(Expected.size(), Count * 160 * 120 * 4);

    QByteArray Got;
    RawHookPictures(Clip, "-f rawrgb -pix_fmt bgr32 -an -r 25 -vf eq=1:0:1,hue=b=0:s=1:H=0", Expected.size(),
                    Got);
    ASSERT_EQ(Got.size(), Expected.size());
    EXPECT_TRUE(Got == Expected);
}

TEST(FFEncoder, DecodedPicturesGoFromTheHookToAnEncoderUnconverted)
{
    constexpr int W = 160, H = 120, Count = 10;
    testsupport::TempDir Dir;
    // A lossless 4:2:0 clip and its pictures as the ffmpeg program decodes them, planar and 32-bit.
    const QString Clip = Dir.file(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc2=s=160x120:r=25:d=0.4"),
                                        QStringLiteral("-c:v"), QStringLiteral("ffv1"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                       Clip));
    const auto Raw = [&](const QString &Name, const QStringList &Args) {
        const QString Out = Dir.file(Name);
        EXPECT_TRUE(testsupport::RunFfmpeg(QStringList{QStringLiteral("-i"), Clip} + Args +
                                               QStringList{QStringLiteral("-f"), QStringLiteral("rawvideo")},
                                           Out));
        QFile F(Out);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    };
    const QByteArray Planar =
        Raw(QStringLiteral("clip.yuv"), {QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    const QByteArray Bgra =
        Raw(QStringLiteral("clip.bgra"), {QStringLiteral("-vf"), QStringLiteral("format=bgra")});
    ASSERT_EQ(Planar.size(), Count * W * H * 3 / 2);
    ASSERT_EQ(Bgra.size(), Count * W * H * 4);

    // The hook is offered each picture at the output's size, and converts it only when it asks.
    std::vector<TVideoPicture> Pictures;
    QByteArray Converted;
    {
        TFrameOutputAdapter Sink;
        TFFEncoder E;
        E.HookPicture = true;
        TRun Run(E);
        E.OnVideoOutputHook = [&](TFFEncoder *, THookInfo *Info) {
            ASSERT_NE(Info->Picture, nullptr);
            EXPECT_TRUE(Info->Picture->StandardYuv());
            Pictures.push_back(*Info->Picture);
            ASSERT_TRUE(Info->FillBitmap && Info->FillBitmap());
            const TBitmap32 &B = *Info->Bitmap;
            Converted.append(reinterpret_cast<const char *>(B.Bits()), qsizetype(B.Width()) * B.Height() * 4);
        };
        ASSERT_EQ(E.AddTask(Clip), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = "-f rawrgb -pix_fmt bgr32 -an -r 25";
        ASSERT_EQ(E.SetOutput(0, Sink.Name(), O), 0) << E.LastErrMsg().toStdString();
        ASSERT_TRUE(Run.StartAndWait(E));
        EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
    }
    ASSERT_EQ(int(Pictures.size()), Count);
    EXPECT_TRUE(Converted == Bgra);
    // A resized output's hook gets its bitmap as before.
    {
        TFrameOutputAdapter Sink;
        TFFEncoder E;
        E.HookPicture = true;
        TRun Run(E);
        int Offered = 0, Hooked = 0;
        E.OnVideoOutputHook = [&](TFFEncoder *, THookInfo *Info) {
            Offered += Info->Picture != nullptr;
            Hooked += Info->Bitmap->Width() == 80 && Info->Bitmap->Height() == 60;
        };
        ASSERT_EQ(E.AddTask(Clip), 0);
        TOutputOptions O;
        O.Options = "-f rawrgb -pix_fmt bgr32 -an -r 25 -s 80x60";
        ASSERT_EQ(E.SetOutput(0, Sink.Name(), O), 0) << E.LastErrMsg().toStdString();
        ASSERT_TRUE(Run.StartAndWait(E));
        EXPECT_EQ(Offered, 0);
        EXPECT_EQ(Hooked, Count);
    }

    // A frame input that gives those pictures: in the encoder's format they are encoded as decoded;
    // in another they are converted as their 32-bit pictures drawn on the canvas would be.
    TFrameInputAdapter Frames;
    Frames.AheadFrames = 2;
    bool Give = true;
    Frames.OnReadFrameCanvas = [&](TFrameInputAdapter *, TBitmap32 &Canvas, const TInputFrameInfo &Info) {
        if (Info.FrameNumber >= Count)
            return ReadEnd;
        const auto N = size_t(Info.FrameNumber);
        if (Give && Info.Picture != nullptr)
            *Info.Picture = Pictures[N];
        else
            std::memcpy(Canvas.Bits(), Converted.constData() + N * W * H * 4, size_t(W) * H * 4);
        return ReadFrameOk;
    };
    const auto Encode = [&](const QString &Name, const QByteArray &PixFmt) {
        TFFEncoder E;
        TRun Run(E);
        TInputOptions I;
        I.Options = "-f frameinput -input_type canvas -pix_fmt bgr24 -r 25 -s 160x120";
        EXPECT_EQ(E.AddTask(Frames.Name(), I), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = "-f rawvideo -c:v rawvideo -an -pix_fmt " + PixFmt;
        const QString Out = Dir.file(Name);
        EXPECT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
        EXPECT_TRUE(Run.StartAndWait(E));
        EXPECT_TRUE(Run.Whole() && Run.Whole()->Finished);
        QFile F(Out);
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    };
    EXPECT_TRUE(Encode(QStringLiteral("given.yuv"), "yuv420p") == Planar);
    const QByteArray Given444 = Encode(QStringLiteral("given444.yuv"), "yuv444p");
    Give = false;
    const QByteArray Drawn444 = Encode(QStringLiteral("drawn444.yuv"), "yuv444p");
    EXPECT_EQ(Given444.size(), Count * W * H * 3);
    EXPECT_TRUE(Given444 == Drawn444);
}

TEST(FFEncoder, PlainPicturesAndTheirCrossFade)
{
    testsupport::TempDir Dir;
    // The first picture of a clip made with these options.
    const auto First = [&](const QString &Make, int Size = 64) {
        const QString Clip = Dir.file(QStringLiteral("c%1.mkv").arg(qHash(Make + QString::number(Size))));
        TVideoPicture P;
        if (!testsupport::RunFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                QStringLiteral("-i"),
                                                QStringLiteral("testsrc2=s=%1x48:r=25:d=0.08").arg(Size),
                                                QStringLiteral("-c:v"), QStringLiteral("ffv1")} +
                                        Make.split(QLatin1Char(' ')),
                                    Clip))
            return P;
        TFrameOutputAdapter Sink;
        TFFEncoder E;
        E.HookPicture = true;
        TRun Run(E);
        E.OnVideoOutputHook = [&](TFFEncoder *, THookInfo *Info) {
            if (Info->Picture != nullptr && P.Empty())
                P = *Info->Picture;
        };
        TOutputOptions O;
        O.Options = "-f rawrgb -pix_fmt bgr32 -an";
        if (E.AddTask(Clip) == 0 && E.SetOutput(0, Sink.Name(), O) == 0)
            Run.StartAndWait(E);
        return P;
    };
    struct TRow {
        const char *Make;
        bool Standard;
    };
    for (const TRow &Row :
         {TRow{"-pix_fmt yuv420p", true},
          TRow{"-pix_fmt yuv420p -colorspace smpte170m -color_range tv", true},
          TRow{"-pix_fmt yuv420p -colorspace bt709", false}, TRow{"-pix_fmt yuvj420p -color_range pc", false},
          TRow{"-pix_fmt yuv444p", false}}) {
        const TVideoPicture P = First(QString::fromLatin1(Row.Make));
        ASSERT_FALSE(P.Empty()) << Row.Make;
        EXPECT_EQ(P.StandardYuv(), Row.Standard) << Row.Make;
    }

    // Every sample is weighted as a 32-bit cross-fade weights each channel.
    const TVideoPicture A = First(QStringLiteral("-pix_fmt yuv420p -vf hflip"));
    const TVideoPicture B = First(QStringLiteral("-pix_fmt yuv420p -vf vflip"));
    ASSERT_FALSE(A.Empty() || B.Empty());
    TPictureBlender Blender;
    for (const int Weight : {0, 1, 100, 128, 255, 256}) {
        TVideoPicture Out;
        ASSERT_TRUE(Blender.Blend(A, B, Weight, Out)) << Weight;
        ASSERT_EQ(Out.Width(), 64);
        ASSERT_EQ(Out.Height(), 48);
        for (int Plane = 0; Plane < 3; ++Plane) {
            const int PW = Plane == 0 ? 64 : 32, PH = Plane == 0 ? 48 : 24;
            for (int Y = 0; Y < PH; Y += 5)
                for (int X = 0; X < PW; X += 3) {
                    const auto At = [&](const TVideoPicture &P) {
                        return int(P.Frame()->data[Plane][Y * P.Frame()->linesize[Plane] + X]);
                    };
                    ASSERT_EQ(At(Out), (At(A) * (256 - Weight) + At(B) * Weight) >> 8)
                        << Weight << " plane " << Plane << " at " << X << "," << Y;
                }
        }
    }
    // Pictures of other sizes or formats are not blended.
    TVideoPicture Out;
    EXPECT_FALSE(Blender.Blend(A, First(QStringLiteral("-pix_fmt yuv420p"), 96), 128, Out));
    EXPECT_FALSE(Blender.Blend(A, First(QStringLiteral("-pix_fmt yuv444p")), 128, Out));
    EXPECT_FALSE(Blender.Blend(A, TVideoPicture(), 128, Out));
}

TEST(FFEncoder, FailuresEndWithAClearMessageAndNoThread)
{
    const QString Src = ToneClip();
    ASSERT_FALSE(Src.isEmpty());
    testsupport::TempDir Dir;
    const QString Out = Dir.file(QStringLiteral("x.mp4"));
    TFFEncoder E;
    TRun Run(E);

    // Refused while the task is built.
    EXPECT_EQ(E.AddTask(Src, TInputOptions{QString(), "-bogus 1", {}, 0, nullptr}), -1);
    EXPECT_TRUE(E.LastErrMsg().contains(QLatin1String("-bogus")));
    EXPECT_EQ(
        E.AddTask(QStringLiteral("12345"), TInputOptions{QString(), "-f frameinput -s 8x8", {}, 0, nullptr}),
        -1);
    ASSERT_EQ(E.AddTask(Src), 0);
    TOutputOptions O;
    O.Options = "-c:v libx264 -c:a libfaac";
    EXPECT_EQ(E.SetOutput(0, Out, O), -1);
    EXPECT_TRUE(E.LastErrMsg().contains(QLatin1String("libfaac")));
    O.Options = "-c:v libx264 -frobnicate 3";
    EXPECT_EQ(E.SetOutput(0, Out, O), -1);
    EXPECT_TRUE(E.LastErrMsg().contains(QLatin1String("-frobnicate")));

    // Refused when run: hardware this machine lacks, and a task left without an output.
    const int Before = testsupport::ThreadCountBeforeStarting();
    O.Options = "-c:v h264_nvenc -c:a aac";
    ASSERT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
    ASSERT_EQ(E.AddTask(Src), 1);
    ASSERT_TRUE(Run.StartAndWait(E));
    ASSERT_EQ(Run.Ends.size(), 3u);
    EXPECT_EQ(Run.Ends[0].TaskIndex, 0);
    EXPECT_TRUE(Run.Ends[0].Exception);
    EXPECT_TRUE(Run.Ends[0].ExceptionMsg.contains(QLatin1String("h264_nvenc")))
        << Run.Ends[0].ExceptionMsg.toStdString();
    EXPECT_TRUE(Run.Ends[1].Exception);
    EXPECT_TRUE(Run.Ends[1].ExceptionMsg.contains(QLatin1String("no output")));
    EXPECT_FALSE(Run.Whole()->Finished);
    EXPECT_TRUE(Run.Whole()->Exception);
    E.Stop(true);
    EXPECT_FALSE(E.Working());
    EXPECT_TRUE(EncoderThreadsBackTo(Before)) << ThreadCount() << " " << Before;
}

TEST(FFEncoder, TheEndOfARunIsGivenOnceToWhoeverAsksFirst)
{
    const QString Src = ToneClip();
    ASSERT_FALSE(Src.isEmpty());
    testsupport::TempDir Dir;
    TFFEncoder E;
    TRun Run(E);
    ASSERT_EQ(E.AddTask(Src), 0);
    TOutputOptions O;
    O.Options = "-vn -c:a pcm_s16le";
    ASSERT_EQ(E.SetOutput(0, Dir.file(QStringLiteral("tone.wav")), O), 0) << E.LastErrMsg().toStdString();
    EXPECT_FALSE(E.TakeRunEnd());

    // Ended, its end event still queued for the main thread: the record is there already.
    ASSERT_TRUE(E.Start(1));
    QElapsedTimer T;
    T.start();
    while (E.Working() && T.elapsed() < 60000)
        QThread::msleep(5);
    E.Stop(true);
    const std::optional<TTerminateInfo> End = E.TakeRunEnd();
    ASSERT_TRUE(End);
    EXPECT_EQ(End->TaskIndex, -1);
    EXPECT_TRUE(End->Finished) << End->ExceptionMsg.toStdString();
    EXPECT_FALSE(E.TakeRunEnd());

    // A new run has a record of its own; one stopped at its first sound did not finish.
    QCoreApplication::processEvents();
    Run.Done = false;
    ASSERT_TRUE(Run.StartAndWait(E));
    EXPECT_TRUE(E.TakeRunEnd());
    // Held at its first sound until the stop is asked, so a fast run cannot end first.
    TSimpleEvent AtSound, StopAsked;
    E.OnAudioInputHook = [&](TFFEncoder *, const TAudioHookInfo &) {
        AtSound.SetEvent();
        StopAsked.WaitFor(20000);
    };
    ASSERT_TRUE(E.Start(1));
    EXPECT_EQ(AtSound.WaitFor(20000), wrSignaled);
    E.Stop(false);
    StopAsked.SetEvent();
    E.Stop(true);
    const std::optional<TTerminateInfo> Stopped = E.TakeRunEnd();
    ASSERT_TRUE(Stopped);
    EXPECT_FALSE(Stopped->Finished);
}

TEST(FFEncoder, PauseAndStopMidEncode)
{
    testsupport::TempDir Dir;
    TFrameInputAdapter Frames;
    std::atomic<int64_t> Pulled{0};
    Frames.OnReadFrameCanvas = [&Pulled](TFrameInputAdapter *, TBitmap32 &Canvas,
                                         const TInputFrameInfo &Info) {
        Canvas.Clear(FedColour(Info.FrameNumber)); // never ends by itself
        ++Pulled;
        return ReadFrameOk;
    };
    // An endless tone, coded on a thread of its own beside the pictures.
    TWaveInputAdapter Wave;
    Wave.OnReadWaveData = [](TWaveInputAdapter *, uint8_t *Data, const TInputWaveInfo &Info) {
        std::memset(Data, 0x10, size_t(Info.FrameSize));
        return Info.FrameSize;
    };
    // Drawn on the encoder's thread, and ahead on a thread of its own; with sound.
    const struct {
        int Ahead;
        bool Sound;
    } Cases[] = {{0, false}, {2, false}, {2, true}};
    for (const auto &C : Cases) {
        const int Ahead = C.Ahead;
        SCOPED_TRACE(testing::Message() << Ahead << (C.Sound ? " with sound" : ""));
        Frames.AheadFrames = Ahead;
        Pulled = 0;
        const int Before = testsupport::ThreadCountBeforeStarting();
        {
            TFFEncoder E;
            E.TriggerEventInMainThread = false;
            TInputOptions I;
            I.Options = "-f frameinput -input_type canvas -pix_fmt bgr24 -r 25 -s 640x480";
            ASSERT_EQ(E.AddTask(Frames.Name(), I), 0);
            TInputOptions Ai;
            Ai.Options = "-f waveinput -ar 48000 -ac 2 -sample_fmt s16";
            if (C.Sound) {
                ASSERT_EQ(E.AddInput(0, Wave.Name(), Ai), 1) << E.LastErrMsg().toStdString();
            }
            TOutputOptions O;
            O.Options = C.Sound ? "-c:v libx264 -preset medium -c:a aac" : "-c:v libx264 -preset medium";
            ASSERT_EQ(E.SetOutput(0, Dir.file(QStringLiteral("long.mp4")), O), 0);
            std::atomic<bool> Stopped{false};
            E.OnTerminate = [&Stopped](TFFEncoder *, const TTerminateInfo &Info) {
                if (Info.TaskIndex == -1)
                    Stopped = !Info.Finished && !Info.Exception;
            };
            ASSERT_TRUE(E.Start(1));
            ASSERT_TRUE(EncoderTestPoll([&] { return Pulled >= 20; }, 30000));
            E.Pause();
            EXPECT_TRUE(E.Paused());
            QThread::msleep(100);
            const int64_t AtPause = Pulled;
            QThread::msleep(200);
            EXPECT_LE(Pulled - AtPause, 1);
            E.Resume();
            EXPECT_TRUE(EncoderTestPoll([&] { return Pulled > AtPause; }, 10000));
            QElapsedTimer T;
            T.start();
            E.Stop(true);
            EXPECT_LT(T.elapsed(), 10000); // only a hang; a loaded machine is slow to stop
            EXPECT_FALSE(E.Working());
            EXPECT_TRUE(Stopped);
        }
        EXPECT_TRUE(EncoderThreadsBackTo(Before)) << ThreadCount() << " " << Before;
    }
}

TEST(FFLogger, PassesLibraryLinesWhileActive)
{
    TFFLogger L;
    std::vector<std::pair<int, QString>> Lines;
    L.OnLog = [&Lines](TFFLogger *, int32_t Level, const QString &Text) { Lines.emplace_back(Level, Text); };
    av_log(nullptr, AV_LOG_ERROR, "before %d\n", 1);
    L.SetActive(true);
    av_log(nullptr, AV_LOG_ERROR, "during %d\n", 2);
    L.SetActive(false);
    av_log(nullptr, AV_LOG_ERROR, "after %d\n", 3);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].first, AV_LOG_ERROR);
    EXPECT_EQ(Lines[0].second, QStringLiteral("during 2"));
}

TEST(FFEncoder, AWriteThatFailsFailsTheTaskNamingTheFileAndTheCause)
{
    // A full device: the writes fail in the middle, at the trailer or only at the flush of the
    // last buffer when the file is closed.
    const QString Src = ToneClip();
    ASSERT_FALSE(Src.isEmpty());
    const char *Cases[] = {
        "-t 3 -vn -c:a pcm_s16le -f matroska",
        "-t 0.1 -vn -c:a pcm_s16le -f matroska",
        "-t 0.1 -vn -c:a aac -f mp4",
        "-t 0.1 -vn -c:a pcm_s16le -f wav",
    };
    for (const char *Options : Cases) {
        TFFEncoder E;
        TRun Run(E);
        ASSERT_EQ(E.AddTask(Src), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = Options;
        ASSERT_EQ(E.SetOutput(0, QStringLiteral("/dev/full"), O), 0) << E.LastErrMsg().toStdString();
        ASSERT_TRUE(Run.StartAndWait(E));
        ASSERT_NE(Run.Whole(), nullptr);
        EXPECT_FALSE(Run.Whole()->Finished) << Options;
        EXPECT_TRUE(Run.Whole()->Exception) << Options;
        EXPECT_TRUE(Run.Whole()->ExceptionMsg.contains(QLatin1String("/dev/full")))
            << Options << ": " << Run.Whole()->ExceptionMsg.toStdString();
        EXPECT_TRUE(Run.Whole()->ExceptionMsg.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
            << Options << ": " << Run.Whole()->ExceptionMsg.toStdString();
    }
}

TEST(FFEncoder, ASubtitleStreamIsWrittenAloneAsText)
{
    const QString Src = CounterWithSubtitles();
    ASSERT_FALSE(Src.isEmpty());
    struct TCase {
        const char *Options;
        const char *Error; // null: the .ass file carries both lines at their times
    } Cases[] = {
        {"-an -vn -scodec ssa -map 0:s:0", nullptr},
        {"-an -vn -scodec ssa -map 0:s:1", nullptr},
        {"-map 0:s", nullptr},
        {"-an -vn -scodec ssa -map 0:s:2", "no subtitle stream 2"},
        {"-map 0:s:0 -map 0:v", "written alone"},
    };
    for (const TCase &C : Cases) {
        testsupport::TempDir Dir;
        const QString Out = Dir.file(QStringLiteral("lines.ass"));
        TFFEncoder E;
        TRun Run(E);
        ASSERT_EQ(E.AddTask(Src, TInputOptions()), 0);
        TOutputOptions O;
        O.Options = C.Options;
        ASSERT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
        ASSERT_TRUE(Run.StartAndWait(E)) << C.Options;
        const TTerminateInfo *W = Run.Whole();
        ASSERT_TRUE(W);
        if (C.Error) {
            EXPECT_TRUE(Run.Ends.front().ExceptionMsg.contains(QLatin1String(C.Error)))
                << C.Options << " -> " << Run.Ends.front().ExceptionMsg.toStdString();
            continue;
        }
        EXPECT_TRUE(W->Finished) << C.Options << " " << W->ExceptionMsg.toStdString();
        QFile F(Out);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly)) << C.Options;
        const QByteArray Text = F.readAll();
        EXPECT_TRUE(Text.contains("[Script Info]")) << Text.constData();
        EXPECT_TRUE(Text.contains("0:00:01.00,0:00:02.50")) << Text.constData();
        EXPECT_TRUE(Text.contains("First line")) << Text.constData();
        EXPECT_TRUE(Text.contains("0:00:03.00,0:00:04.00")) << Text.constData();
        EXPECT_TRUE(Text.contains("Second line")) << Text.constData();
    }
}

// A copy cut by the input's seek starts at the key frame at or before the cut. MP4 hides the lead-in
// behind an edit list, so the cut frame shows first; Matroska starts at that key frame, never after
// the cut. The end keeps what the last shown frames refer to, B-frames included.
TEST(FFEncoder, ACopyCutByTheInputSeekStartsAtTheKeyFrameBeforeIt)
{
    const QString Plain = CounterClip();  // key frames every 12 frames, no B-frames
    const QString BFrames = CounterMkv(); // B-frames and open groups of 12
    ASSERT_FALSE(Plain.isEmpty());
    ASSERT_FALSE(BFrames.isEmpty());
    struct TCase {
        const QString &Src;
        const char *Out;
        const char *Start;
        int Cut;      // frame number at the cut
        int Earliest; // first frame number allowed: the cut, or the key frame before it
        int Late;     // frames after the end that reordered pictures before it may bring along
    } Cases[] = {
        {Plain, "cut.mp4", "1.2", 30, 30, 0},   {Plain, "cut.mkv", "1.2", 30, 24, 0},
        {Plain, "cut.mp4", "0.96", 24, 24, 0},  {BFrames, "cut.mp4", "1.2", 30, 30, 3},
        {BFrames, "cut.mkv", "1.2", 30, 18, 3},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(QStringLiteral("%1 from %2 s into %3")
                         .arg(QFileInfo(C.Src).fileName(), QLatin1String(C.Start), QLatin1String(C.Out))
                         .toStdString());
        testsupport::TempDir Dir;
        const QString Out = Dir.file(QLatin1String(C.Out));
        ASSERT_TRUE(RunOne(C.Src, QByteArray("-ss ") + C.Start, Out, "-t 2 -map 0:v:0 -c copy"));
        const TProbe P = Probe(Out);
        EXPECT_GE(P.FirstCounter, C.Earliest);
        EXPECT_LE(P.FirstCounter, C.Cut);
        // 2 s is 50 frames from the cut; the lead-in a container shows comes on top.
        EXPECT_GE(P.Frames, 50 + C.Cut - P.FirstCounter - 1);
        EXPECT_LE(P.Frames, 50 + C.Cut - P.FirstCounter + 1 + C.Late);
        // Without reordering the edit list ends the length within a frame of the cut's.
        if (C.Earliest == C.Cut && C.Late == 0) {
            EXPECT_NEAR(double(P.Duration), 2e6, 40000.0);
        }
    }
}

// A copy with reordered pictures ends where it was asked to, wherever the end falls in a group. Every
// picture shown before the end is there; MP4 shows none after it (its edit list hides the pictures
// that those refer to), Matroska at most the references of the last group.
TEST(FFEncoder, ACopyWithReorderedPicturesEndsAtItsLength)
{
    const QString Mp4 = CounterMp4BFrames();
    const QString Mkv = CounterMkv();
    ASSERT_FALSE(Mp4.isEmpty());
    ASSERT_FALSE(Mkv.isEmpty());
    struct TCase {
        const QString &Src;
        const char *Out;
        const char *Start; // null: from the start of the file
        int Cut, Frames;
        int Late; // pictures after the end the container may show
    } Cases[] = {
        {Mp4, "end.mp4", "1.2", 30, 20, 0},  {Mp4, "end.mp4", "1.2", 30, 21, 0},
        {Mp4, "end.mp4", "1.2", 30, 22, 0},  {Mp4, "end.mp4", "1.2", 30, 23, 0},
        {Mp4, "end.mp4", nullptr, 0, 27, 0}, {Mkv, "end.mkv", nullptr, 0, 27, 3},
        {Mkv, "end.mkv", "1.2", 30, 21, 3},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(QStringLiteral("%1 frames from %2 of %3")
                         .arg(C.Frames)
                         .arg(C.Cut)
                         .arg(QFileInfo(C.Src).fileName())
                         .toStdString());
        testsupport::TempDir Dir;
        const QString Out = Dir.file(QLatin1String(C.Out));
        ASSERT_TRUE(RunOne(C.Src, C.Start ? QByteArray("-ss ") + C.Start : QByteArray(), Out,
                           "-t " + QByteArray::number(C.Frames * 0.04, 'f', 2) + " -map 0:v:0 -c copy"));
        TFFDecoder D;
        ASSERT_TRUE(D.LoadFile(Out));
        std::vector<int> Shown;
        while (D.Decode(-1)) {
            const TBitmapDesc *B = D.GetBitmapPtr();
            Shown.push_back(ReadCounter(static_cast<const uint8_t *>(B->bmBits), B->bmWidthBytes, B->bmWidth,
                                        B->bmHeight));
        }
        // Matroska shows the lead-in from the key frame before the cut too.
        if (C.Late > 0)
            while (!Shown.empty() && Shown.front() < C.Cut)
                Shown.erase(Shown.begin());
        std::vector<int> Wanted;
        for (int N = C.Cut; N < C.Cut + C.Frames; ++N)
            Wanted.push_back(N);
        ASSERT_GE(Shown.size(), Wanted.size());
        EXPECT_LE(Shown.size(), Wanted.size() + size_t(C.Late));
        EXPECT_EQ(std::vector<int>(Shown.begin(), Shown.begin() + std::ptrdiff_t(Wanted.size())), Wanted);
        if (C.Late == 0) {
            EXPECT_NEAR(double(D.GetFileStreamInfo().Duration), C.Frames * 40000.0, 20000.0);
        }
    }
}

// Whether a container takes a file's streams as they are is asked without writing anything.
TEST(FFEncoder, WhetherAContainerTakesCopiedStreamsIsAskedWithoutWriting)
{
    const QString Mov = CounterMovWithPcm();
    ASSERT_FALSE(Mov.isEmpty());
    testsupport::TempDir Dir;
    // The QuickTime file under an MP4 name, as phones and users rename them.
    const QString Renamed = Dir.file(QStringLiteral("renamed.mp4"));
    ASSERT_TRUE(QFile::copy(Mov, Renamed));
    struct TCase {
        QString Src;
        const char *Out;
        bool Takes;
    } Cases[] = {
        {Renamed, "out.mp4", false},
        {Mov, "out.mov", true},
        {Mov, "out.mkv", true},
        {CounterClip(), "out.mp4", true},
        {Dir.file(QStringLiteral("missing.mp4")), "out.mp4", false},
    };
    for (const TCase &C : Cases) {
        const QString Out = Dir.file(QLatin1String(C.Out));
        QString Reason;
        EXPECT_EQ(CanCopyStreamsInto(C.Src, Out, &Reason), C.Takes) << C.Out;
        EXPECT_EQ(Reason.isEmpty(), C.Takes) << Reason.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Out));
    }
}

namespace
{

// Where the first run of digital silence of at least 5 ms starts in File's sound, and the sound's
// length, in seconds; -1 for none.
double EncoderFirstSilence(const QString &File, double &Seconds)
{
    TFFDecoder D;
    D.DesireAudioChannels = 1;
    D.DesireAudioSampleRate = 44100;
    D.AudioOnly = true;
    Seconds = -1;
    if (!D.LoadFile(File))
        return -1;
    int64_t Sample = 0, QuietFrom = -1;
    double Found = -1;
    while (D.DecodeAudio(-1)) {
        const TWaveInfo &W = D.WaveInfo();
        const auto *S = reinterpret_cast<const int16_t *>(W.Buffer);
        for (int32_t I = 0; I < W.Size / 2; ++I, ++Sample) {
            if (std::abs(int(S[I])) > 2)
                QuietFrom = -1;
            else if (QuietFrom < 0)
                QuietFrom = Sample;
            else if (Found < 0 && Sample - QuietFrom >= 220)
                Found = QuietFrom / 44100.0;
        }
    }
    Seconds = Sample / 44100.0;
    return Found;
}

} // namespace

// A cut's sound starts on its first sample and keeps its times in a container that picks its time
// bases when it writes its header (Matroska's milliseconds).
TEST(FFEncoder, ACutsSoundStartsAtItsSampleInAnyContainer)
{
    testsupport::TempDir Dir;
    // A coded tone with a mark of digital silence from 1.0 to 1.2 s.
    const QString Src = Dir.file(QStringLiteral("marked.mp4"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=f=440:r=44100:d=3"), QStringLiteral("-af"),
                                        QStringLiteral("volume=enable='between(t,1,1.2)':volume=0"),
                                        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                                        QStringLiteral("192k")},
                                       Src));
    const char *Outs[] = {"-t 1 -c:a pcm_s16le -f matroska", "-t 1 -c:a aac -b:a 192k -f mp4"};
    for (const char *Options : Outs) {
        SCOPED_TRACE(Options);
        const QString Out =
            Dir.file(QStringLiteral("cut.") + (QByteArray(Options).contains("mp4") ? "mp4" : "mkv"));
        TFFEncoder E;
        TRun Run(E);
        TInputOptions I;
        // 0.5 s lies inside a block of the coded tone.
        I.Options = "-ss 0.5";
        ASSERT_EQ(E.AddTask(Src, I), 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = Options;
        ASSERT_EQ(E.SetOutput(0, Out, O), 0) << E.LastErrMsg().toStdString();
        ASSERT_TRUE(Run.StartAndWait(E));
        EXPECT_TRUE(Run.Whole()->Finished) << Run.Whole()->ExceptionMsg.toStdString();
        double Seconds = 0, Whole = 0;
        // Where the coder of the source put the mark's edge counts, not the second it was made at.
        EXPECT_NEAR(EncoderFirstSilence(Out, Seconds), EncoderFirstSilence(Src, Whole) - 0.5, 0.003);
        EXPECT_NEAR(Seconds, 1.0, 0.025);
    }
}

// A picture stream whose last step is long (a still held before the end, a gap between fragments)
// is ended with the rate filter's copies pulled one by one: none wait queued at the sink.
TEST(FFEncoder, TheGraphsEndLeavesNoPicturesQueuedAtItsSink)
{
    TFFLogger L;
    std::mutex Lock;
    QStringList Queued;
    L.OnLog = [&](TFFLogger *, int32_t, const QString &Text) {
        if (Text.contains(QLatin1String("queued"))) {
            std::lock_guard<std::mutex> G(Lock);
            Queued << Text;
        }
    };
    L.SetActive(true);
    ffenc::TGraph Graph;
    ASSERT_TRUE(Graph
                    .BuildVideo(64, 36, AV_PIX_FMT_YUV420P, AVRational{1, AV_TIME_BASE}, AVRational{1, 1},
                                QStringLiteral("fps=25/1,format=pix_fmts=yuv420p"))
                    .isEmpty());
    AVFrame *Picture = av_frame_alloc();
    ASSERT_NE(Picture, nullptr);
    Picture->width = 64;
    Picture->height = 36;
    Picture->format = AV_PIX_FMT_YUV420P;
    ASSERT_GE(av_frame_get_buffer(Picture, 0), 0);
    AVFrame *Out = av_frame_alloc();
    int Pulled = 0;
    // Two pictures 8 s apart: the end comes 8 s after the second, 16 s of pictures at 25 a second.
    for (const int64_t Pts : {int64_t(0), int64_t(8000000), int64_t(-1)}) {
        if (Pts >= 0) {
            Picture->pts = Pts;
            ASSERT_GE(Graph.Push(Picture), 0);
        } else {
            ASSERT_GE(Graph.Push(nullptr), 0);
        }
        while (Graph.Pull(Out) >= 0) {
            ++Pulled;
            av_frame_unref(Out);
        }
    }
    av_frame_free(&Out);
    av_frame_free(&Picture);
    L.SetActive(false);
    EXPECT_EQ(Pulled, 400);
    std::lock_guard<std::mutex> G(Lock);
    EXPECT_TRUE(Queued.isEmpty()) << Queued.join(QLatin1Char('\n')).toStdString();
}
