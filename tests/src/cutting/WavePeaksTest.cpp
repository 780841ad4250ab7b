// The waveform ruler's peaks: the byte grid and its folding, copying and coverage, the painter's
// track form, and the extraction thread on small tones made with ffmpeg.
#include "src/cutting/ruler/WavePeaks.h"
#include "src/cutting/ruler/WaveExtractThread.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/SysUtils.h"
#include "tests/common/MainThreadWait.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Inside the namespace, so that its names win over the timeline's twins.
namespace audiowave
{

using mediafixtures::Make;
using testsupport::WaitUntil;

namespace
{

// Channels copies of a tone at Scale of full scale, 16-bit PCM. At Hz equal to the peaks a second
// each peak holds one whole period, so every peak is the sine's mean amplitude, Scale × 2 / π.
QString Tone(const QString &Name, int Channels, int Rate, int Seconds, double Scale = 0.5, int Hz = 2205)
{
    QStringList One;
    for (int I = 0; I < Channels; ++I)
        One << QStringLiteral("%1*sin(2*PI*%2*t)").arg(Scale).arg(Hz);
    return Make(
        Name,
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("aevalsrc=%1:s=%2:d=%3").arg(One.join(QLatin1Char('|'))).arg(Rate).arg(Seconds),
         QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"), QStringLiteral("wav")});
}

std::vector<uint8_t> Samples(std::initializer_list<int16_t> Values)
{
    std::vector<uint8_t> Bytes;
    for (int16_t V : Values) {
        Bytes.push_back(uint8_t(uint16_t(V) & 0xFF));
        Bytes.push_back(uint8_t(uint16_t(V) >> 8));
    }
    return Bytes;
}

uint8_t At(const TWavePaintData &D, int I)
{
    return uint8_t(D.WaveData[I]);
}

// Whether every peak in [From, To) lies within Lo..Hi.
bool PeaksWithin(const TWavePaintData &D, int From, int To, int Lo, int Hi)
{
    for (int I = From; I < To; ++I)
        if (At(D, I) < Lo || At(D, I) > Hi)
            return false;
    return To > From;
}

// A ruler's worker watching one track, started at once.
struct TWatched {
    TAudioTrack Track;
    int Repaints = 0;
    // Runs on the main thread at each publish, the first one 10 s into a long file.
    std::function<void()> OnRepaint;
    std::unique_ptr<TThreadExtractWaves> Thread;

    explicit TWatched(const QString &FileName, int64_t CutBegin, int64_t CutEnd)
    {
        Track.FileName = FileName;
        Track.CutBegin = CutBegin;
        Track.CutEnd = CutEnd;
        Thread = std::make_unique<TThreadExtractWaves>(
            [this] {
                ++Repaints;
                if (OnRepaint)
                    OnRepaint();
            },
            &Track);
    }
    const TWavePaintData &Data() const { return *Track.WavePaintData(); }
    bool Covered() const { return Data().EqualsTrack(&Track) && !Thread->IsExtracting(); }
};

} // namespace

TEST(WavePaintData, GridFollowsTheDecodedRateAndChannels)
{
    struct TCase {
        int32_t Rate, Channels, Pps, Spp;
    } const Cases[] = {
        {44100, 2, 2205, 40},  {48000, 2, 2400, 40}, {96000, 2, 4800, 40},
        {48000, 6, 2400, 120}, {32000, 6, 2205, 90}, // an odd rate keeps the last grid, 32000 / 2205 ≈ 15
                                                     // frames a peak
    };
    for (const TCase &C : Cases) {
        TWavePaintData D;
        D.SamplaRate = C.Rate;
        D.Channels = C.Channels;
        D.EndTime = 2000;
        D.Init();
        EXPECT_EQ(D.PixelsPerSecond, C.Pps) << C.Rate;
        EXPECT_EQ(D.SamplesPerPixels, C.Spp) << C.Rate;
        EXPECT_EQ(D.WaveData.size(), 2 * C.Pps) << C.Rate;
    }
}

TEST(WavePaintData, PeaksAreMeanAmplitudesCarriedAcrossBuffers)
{
    TWavePaintData D;
    D.Channels = 1;
    D.EndTime = 10;
    D.Init();
    D.SamplesPerPixels = 4;
    double Value = 0;
    int32_t Count = 0;
    // 16384 is half scale: mean |s| of {16384, -16384, 0, 0} is a quarter → 64; the second peak
    // straddles two buffers.
    const auto A = Samples({16384, -16384, 0, 0, -32768, -32768});
    const auto B = Samples({-32768, -32768, 1});
    D.ReadWaveData(A.data(), int32_t(A.size()), Value, Count);
    EXPECT_EQ(D.WaveDataPos, 1);
    EXPECT_EQ(Count, 2);
    D.ReadWaveData(B.data(), int32_t(B.size()), Value, Count);
    EXPECT_EQ(At(D, 0), 64);
    EXPECT_EQ(At(D, 1), 255);
    EXPECT_EQ(D.WaveDataPos, 2);
    EXPECT_EQ(Count, 1);

    // Peaks past the array are counted, not stored.
    D.WaveDataPos = int32_t(D.WaveData.size());
    D.ReadWaveData(A.data(), 8, Value, Count);
    EXPECT_EQ(D.WaveDataPos, int32_t(D.WaveData.size()) + 1);
}

TEST(WavePaintData, ResizeCopyAndCoverage)
{
    TWavePaintData D;
    D.FileName = QStringLiteral("/a/Tone.wav");
    D.EndTime = 1000;
    D.Init();
    D.WaveData[3] = char(200);
    D.WaveData[7] = char(90);
    D.WaveDataPos = 2000;
    D.EndTime = 2;
    D.UpdateLenWaveData();
    EXPECT_EQ(D.WaveData.size(), 4); // 2 ms at 2205 a second
    EXPECT_EQ(D.WaveDataPos, 3);
    EXPECT_EQ(At(D, 3), 200);

    TWavePaintData Copy;
    Copy.Assign(&D);
    EXPECT_EQ(Copy.MaxWaveVolume(), 200);
    EXPECT_EQ(Copy.WaveDataPos, 3);
    Copy.Clear();
    EXPECT_EQ(Copy.MaxWaveVolume(), 200); // a clear keeps the scale of the last copy
    EXPECT_EQ(Copy.PixelsPerSecond, 2205);

    TAudioTrack T;
    EXPECT_TRUE(D.EqualsTrack(nullptr));
    T.FileName = QStringLiteral("/A/tone.WAV");
    T.CutEnd = 2;
    EXPECT_TRUE(D.EqualsTrack(&T)); // names compare without case
    T.CutEnd = 3;
    EXPECT_FALSE(D.EqualsTrack(&T));
    D.EndTimeIsEndDecode = true; // the file ended there: nothing more to come
    EXPECT_TRUE(D.EqualsTrack(&T));
}

TEST(AudioTrack, FadesShrinkInProportionWhenLongerThanTheCut)
{
    struct TCase {
        bool Enabled;
        int32_t In, Out;
        int64_t Cut;
        int32_t WantIn, WantOut;
    } const Cases[] = {
        {false, 500, 500, 4000, 0, 0},
        {true, 500, 1500, 4000, 500, 1500},
        {true, 1000, 3000, 2000, 500, 1500},
        {true, 1000, 2000, 1000, 333, 666},
    };
    for (const TCase &C : Cases) {
        TAudioTrack T;
        T.FadersEnabled = C.Enabled;
        T.FaderIn = C.In;
        T.FaderOut = C.Out;
        T.CutBegin = 100;
        T.CutEnd = 100 + C.Cut;
        EXPECT_EQ(T.GetActualFaderIn(), C.WantIn) << C.Cut;
        EXPECT_EQ(T.GetActualFaderOut(), C.WantOut) << C.Cut;
    }
}

TEST(AudioTrack, CopyLeavesTheRectangleAndClearKeepsLoadFull)
{
    TAudioTrack A;
    A.FileName = QStringLiteral("x.wav");
    A.CutBegin = 10;
    A.CutEnd = 20;
    A.LoadFull = true;
    A.TrackRect = Rect(1, 2, 3, 4);
    A.WavePaintData()->FileName = QStringLiteral("x.wav");
    TAudioTrack B;
    B.Assign(&A);
    EXPECT_TRUE(B.EqualsTrack(&A));
    EXPECT_TRUE(B.LoadFull);
    EXPECT_EQ(B.TrackRect, TRect());
    EXPECT_EQ(B.WavePaintData()->FileName, QStringLiteral("x.wav"));
    B.Clear();
    EXPECT_TRUE(B.FileName.isEmpty());
    EXPECT_TRUE(B.LoadFull);
    EXPECT_EQ(B.VolumeTrack, 100);
    EXPECT_FALSE(B.EqualsTrack(nullptr));
}

// The track form draws the cut inside the rectangle less its border, bars standing on the bottom.
TEST(WavePaintData, TrackFormDrawsTheCutInsideTheBorder)
{
    TWavePaintData D;
    D.FileName = QStringLiteral("t.wav");
    D.EndTime = 1000;
    D.Init();
    // The second half second is full scale, the first silent.
    for (int I = 1103; I < D.WaveData.size(); ++I)
        D.WaveData[I] = char(255);
    D.WaveDataPos = int32_t(D.WaveData.size());
    TAudioTrack T;
    T.FileName = D.FileName;
    T.CutEnd = 1000;
    TBitmap32 B(120, 40);
    const TColor32 Bg = 0xFF000000, Wave = 0xFF141414;
    B.Clear(Bg);
    // 100 px for one second; the border leaves x 11..108, a full bar stands on row 28 and is
    // 17 rows high.
    D.PaintWaveData(&B, &T, Wave, Rect(10, 10, 110, 30), 1, false, nullptr, 0, 100.0, 1.0);
    EXPECT_EQ(B.Pixel(30, 28), Bg);
    EXPECT_EQ(B.Pixel(80, 28), Wave);
    EXPECT_EQ(B.Pixel(80, 12), Wave);
    EXPECT_EQ(B.Pixel(80, 11), Bg);
    EXPECT_EQ(B.Pixel(80, 29), Bg);
    EXPECT_EQ(B.Pixel(110, 20), Bg);
}

TEST(ThreadExtractWaves, TonesGiveTheirGridAndMeanAmplitude)
{
    // A half-scale sine's mean amplitude is 1/π of full scale: 255 / π ≈ 81.
    struct TCase {
        const char *Name;
        int Channels, Rate, Hz, Pps, Spp, Lo, Hi;
    } const Cases[] = {
        {"wavepeak-stereo44.wav", 2, 44100, 2205, 2205, 40, 79, 83},
        // Decoded as stereo: the one channel goes to both at its own level.
        {"wavepeak-mono44.wav", 1, 44100, 2205, 2205, 40, 79, 83},
        {"wavepeak-stereo32.wav", 2, 32000, 2205, 2205, 40, 79, 83}, // resampled to 44.1 kHz
        {"wavepeak-six48.wav", 6, 48000, 2400, 2400, 120, 79, 83},   // keeps its six channels
    };
    for (const TCase &C : Cases) {
        const QString File = Tone(QString::fromLatin1(C.Name), C.Channels, C.Rate, 2, 0.5, C.Hz);
        ASSERT_FALSE(File.isEmpty()) << C.Name;
        TWatched W(File, 0, 2000);
        W.Thread->Start();
        ASSERT_TRUE(WaitUntil([&] { return W.Covered(); })) << C.Name;
        const TWavePaintData &D = W.Data();
        EXPECT_FALSE(D.IsErrorOpen) << C.Name;
        EXPECT_EQ(D.PixelsPerSecond, C.Pps) << C.Name;
        EXPECT_EQ(D.SamplesPerPixels, C.Spp) << C.Name;
        EXPECT_NEAR(D.WaveDataPos, 2 * C.Pps, 3) << C.Name;
        EXPECT_TRUE(PeaksWithin(D, 10, D.WaveDataPos - 10, C.Lo, C.Hi)) << C.Name << " " << int(At(D, 100));
        EXPECT_EQ(D.MaxWaveVolume(), *std::max_element(D.WaveData.begin(), D.WaveData.end())) << C.Name;
        EXPECT_GE(W.Repaints, 1) << C.Name;
    }
}

TEST(ThreadExtractWaves, ACutAfterOneSecondSeeksAndStopsPastItsEnd)
{
    const QString File = Tone(QStringLiteral("wavepeak-stereo44-6s.wav"), 2, 44100, 6);
    ASSERT_FALSE(File.isEmpty());
    TWatched W(File, 2000, 3000);
    W.Thread->Start();
    ASSERT_TRUE(WaitUntil([&] { return W.Covered(); }));
    const TWavePaintData &D = W.Data();
    // Decoding started near 1.9 s: what lies before stays silent, the cut is filled in place.
    EXPECT_TRUE(PeaksWithin(D, 0, 1800 * 2205 / 1000, 0, 0));
    EXPECT_TRUE(PeaksWithin(D, 2000 * 2205 / 1000, 2990 * 2205 / 1000, 79, 83));
    EXPECT_GT(D.EndTime, 3000);
    EXPECT_LT(D.EndTime, 3500);
    EXPECT_FALSE(D.EndTimeIsEndDecode);
    EXPECT_EQ(D.WaveData.size(), Round(D.EndTime / 1000.0 * 2205));
}

TEST(ThreadExtractWaves, BadFilesAreMarkedAndNotTriedAgain)
{
    const QString Text = mediafixtures::TextFileNamedMp4();
    for (const QString &File : {Text, QStringLiteral("/nonexistent/none.wav")}) {
        TWatched W(File, 0, 1000);
        W.Thread->Start();
        ASSERT_TRUE(WaitUntil([&] { return W.Data().IsErrorOpen; })) << File.toStdString();
        const int Repaints = W.Repaints;
        WaitUntil([] { return false; }, 900);
        EXPECT_EQ(W.Repaints, Repaints) << File.toStdString();
    }
}

// While the ruler locks invalidation the peaks still arrive, but nothing is repainted for them.
TEST(ThreadExtractWaves, LockedInvalidationStillDeliversPeaks)
{
    const QString File = Tone(QStringLiteral("wavepeak-stereo44.wav"), 2, 44100, 2);
    TWatched W(File, 0, 2000);
    W.Thread->LockInvalidate = true;
    W.Thread->Start();
    ASSERT_TRUE(WaitUntil([&] { return W.Covered(); }));
    EXPECT_EQ(W.Repaints, 0);
}

// A new file named during a pass ends it; the old file's peaks never reach the renamed track.
TEST(ThreadExtractWaves, ANewFileDuringAPassGetsOnlyItsOwnPeaks)
{
    const QString Loud = Tone(QStringLiteral("wavepeak-stereo44-12s.wav"), 2, 44100, 12);
    const QString Soft = Tone(QStringLiteral("wavepeak-quarter44.wav"), 2, 44100, 2, 0.25);
    TWatched W(Loud, 0, 12000);
    W.OnRepaint = [&] {
        if (W.Track.FileName == Loud) {
            W.Track.FileName = Soft;
            W.Track.CutEnd = 2000;
        }
    };
    W.Thread->Start();
    ASSERT_TRUE(WaitUntil([&] { return W.Track.FileName == Soft && W.Covered(); }));
    const TWavePaintData &D = W.Data();
    EXPECT_EQ(D.FileName, Soft);
    EXPECT_EQ(D.EndTime, 2000);
    EXPECT_TRUE(PeaksWithin(D, 10, D.WaveDataPos - 10, 39, 42)); // 255 / 2π
}

// Destroying the owner while a press holds extraction must return: a stop ends the pause.
TEST(ThreadExtractWaves, DestroyingAPausedWorkerReturns)
{
    const QString File = Tone(QStringLiteral("wavepeak-stereo44-12s.wav"), 2, 44100, 12);
    for (bool MidPass : {false, true}) {
        auto W = std::make_unique<TWatched>(File, 0, 12000);
        // Mid pass: the first publish, 10 s into the file, pauses as a press on the ruler would.
        if (MidPass)
            W->OnRepaint = [&W] { W->Thread->PauseExtract(); };
        else
            W->Thread->PauseExtract();
        W->Thread->Start();
        if (MidPass) {
            ASSERT_TRUE(WaitUntil([&] { return W->Repaints > 0; }));
        }
        WaitUntil([] { return false; }, 100);
        if (MidPass) {
            EXPECT_TRUE(W->Thread->IsExtracting());
        }
        TThreadExtractWaves *Thread = W->Thread.get();
        std::atomic<bool> Done{false};
        std::thread Closer([&] {
            W->Thread.reset();
            Done = true;
        });
        // Only a hang fails: a loaded machine is slow to join the worker.
        const bool Returned = WaitUntil([&] { return Done.load(); }, 10000);
        EXPECT_TRUE(Returned) << "mid pass " << MidPass;
        if (!Returned)
            Thread->ResumeExtract(); // lets a hung worker go, so the test ends
        Closer.join();
    }
}

} // namespace audiowave
