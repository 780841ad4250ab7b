#include "platform/ffmedia/FFPlayer.h"
#include "MediaFixtures.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"

#include <QDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace mediafixtures;

namespace
{

using testsupport::ThreadCount;

// Keeps the main thread's call queue moving until Done or the time limit.
bool WaitUntil(const std::function<bool()> &Done, int Ms = 5000)
{
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= End)
            return false;
        CheckSynchronize(10);
    }
    return true;
}

int FrameCounter(TBitmap32 *B)
{
    if (!B)
        return -1;
    return ReadCounter(reinterpret_cast<const uint8_t *>(B->Bits()), B->Width() * 4, B->Width(), B->Height());
}

// Records what the player's events report.
struct TRecorder {
    std::mutex M;
    std::vector<int64_t> VideoTimes, AudioTimes, Positions;
    std::vector<TPlayState> States;
    int AudioRate = 0, AudioChannels = 0, Opened = 0, Failed = 0;
    int64_t AudioBytes = 0;

    void Attach(TFFPlayer &P)
    {
        P.SetOnVideoHook([this](TObject *, TBitmap32 *B, int64_t Pts, bool &) {
            std::lock_guard L(M);
            if (B && B->Width() > 0)
                VideoTimes.push_back(Pts);
        });
        P.SetOnAudioHook([this](TObject *, int64_t Pts, uint8_t *, int32_t Size, int32_t Rate, int32_t Ch) {
            std::lock_guard L(M);
            AudioTimes.push_back(Pts);
            AudioBytes += Size;
            AudioRate = Rate;
            AudioChannels = Ch;
        });
        P.SetOnPosition([this](TObject *, int64_t Pts) {
            std::lock_guard L(M);
            Positions.push_back(Pts);
        });
        P.SetOnPlayState([this](TObject *, TPlayState S) {
            std::lock_guard L(M);
            States.push_back(S);
        });
        P.SetOnFileOpen([this](TObject *, int64_t, int32_t, int32_t, int32_t &, int32_t &) {
            std::lock_guard L(M);
            ++Opened;
        });
        P.SetOnOpenFailed([this](TObject *) {
            std::lock_guard L(M);
            ++Failed;
        });
    }
    size_t VideoCount()
    {
        std::lock_guard L(M);
        return VideoTimes.size();
    }
    bool HasState(TPlayState S)
    {
        std::lock_guard L(M);
        return std::find(States.begin(), States.end(), S) != States.end();
    }
};

// A window's picture area: counts what it was given.
struct TRecordingSurface : TFFVideoSurface {
    std::atomic<int> Shown{0}, Cleared{0};
    std::atomic<int64_t> LastPts{-1};
    // The counter's frame number of the last picture shown.
    std::atomic<int> LastFrame{-1};
    std::atomic<TColor> Color{0};
    void ShowFrame(const TBitmap32 &Frame, int64_t Pts) override
    {
        if (Frame.Width() == 640 && Frame.Height() == 480) {
            LastPts = Pts;
            LastFrame = ReadCounter(reinterpret_cast<const uint8_t *>(Frame.Bits()), Frame.Width() * 4,
                                    Frame.Width(), Frame.Height());
            ++Shown;
        }
    }
    void ClearFrame(TColor BackColor) override
    {
        Color = BackColor;
        ++Cleared;
    }
};

bool Increasing(const std::vector<int64_t> &V)
{
    for (size_t I = 1; I < V.size(); ++I)
        if (V[I] <= V[I - 1])
            return false;
    return true;
}

class FFPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

} // namespace

TEST_F(FFPlayerTest, OpenPausedPlayOneSecondThenStop)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    const int ThreadsBefore = testsupport::ThreadCountBeforeStarting();
    {
        TFFPlayer P;
        TRecorder R;
        R.Attach(P);
        TRecordingSurface Surface;
        P.SetBackColor(clRed);
        ASSERT_TRUE(P.Open(File, &Surface, true)) << P.LastErrMsg().toStdString();
        EXPECT_EQ(Surface.Cleared, 1);
        EXPECT_EQ(Surface.Color, clRed);
        EXPECT_EQ(R.Opened, 1);
        EXPECT_TRUE(P.Paused());
        // Opened paused: the first picture is shown once, and nothing more.
        ASSERT_TRUE(WaitUntil([&] { return R.VideoCount() >= 1; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(R.VideoCount(), 1u);
        EXPECT_EQ(FrameCounter(P.CurrentFrame()), 0);
        const int64_t Start = P.CurrentPTS();

        // Plays on at the clock's pace: a loaded machine may be slower to get there, never faster.
        const auto Resumed = std::chrono::steady_clock::now();
        P.Resume();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_TRUE(WaitUntil([&] { return P.CurrentPTS() - Start > 600000; }, 10000));
        const int64_t After = P.CurrentPTS();
        const int64_t Elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Resumed)
                .count();
        EXPECT_GT(After - Start, 600000);
        EXPECT_LT(After - Start, Elapsed + 500000);
        P.Stop(true);
        EXPECT_FALSE(P.HasPlayState());
        CheckSynchronize(0);
        std::lock_guard L(R.M);
        EXPECT_GE(R.VideoTimes.size(), 10u);
        EXPECT_EQ(size_t(Surface.Shown), R.VideoTimes.size());
        EXPECT_TRUE(Increasing(R.VideoTimes));
        EXPECT_TRUE(Increasing(R.Positions));
        EXPECT_EQ(R.States.front(), psPause);
        EXPECT_NE(std::find(R.States.begin(), R.States.end(), psResume), R.States.end());
        EXPECT_EQ(R.States.back(), psStop);
    }
    // A joined thread leaves the process's list a moment after the join returns.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= ThreadsBefore; }))
        << ThreadCount() << " " << ThreadsBefore;
}

TEST_F(FFPlayerTest, BadFilesFailWithReasonAndNoThread)
{
    const QString Cases[] = {Folder() + QStringLiteral("/missing.mp4"), TruncatedClip(), TextFileNamedMp4()};
    const int ThreadsBefore = testsupport::ThreadCountBeforeStarting();
    for (const QString &File : Cases) {
        SCOPED_TRACE(File.toStdString());
        ASSERT_FALSE(File.isEmpty());
        TFFPlayer P;
        TRecorder R;
        R.Attach(P);
        EXPECT_FALSE(P.Open(File, nullptr, false));
        EXPECT_EQ(R.Failed, 1);
        EXPECT_EQ(R.Opened, 0);
        EXPECT_FALSE(P.LastErrMsg().isEmpty());
        EXPECT_FALSE(P.HasPlayState());
        EXPECT_EQ(P.CurrentFrame(), nullptr);
        // A joined thread leaves the process's list a moment after the join returns.
        EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= ThreadsBefore; }))
            << ThreadCount() << " " << ThreadsBefore;
    }
}

TEST_F(FFPlayerTest, SeekWhilePausedShowsTheFrameAtTheTime)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    TFFPlayer P;
    ASSERT_TRUE(P.Open(File, nullptr, true));
    struct TCase {
        int64_t Time;
        int Frame;
    };
    // Forward, backward, then between two frames (the one on show at that time).
    for (TCase C : {TCase{2000000, 50}, TCase{1000000, 25}, TCase{3210000, 80}}) {
        SCOPED_TRACE(C.Time);
        P.Seek(C.Time, {}, true);
        EXPECT_FALSE(P.IsSeeking());
        int64_t Pts = -1;
        EXPECT_EQ(FrameCounter(P.CurrentFramePTS(Pts)), C.Frame);
        EXPECT_EQ(Pts, C.Frame * 40000);
    }
    // A step shows the next picture and stays paused.
    P.StepToNextFrame();
    ASSERT_TRUE(WaitUntil([&] { return P.CurrentPTS() == 81 * 40000; }));
    EXPECT_EQ(FrameCounter(P.CurrentFrame()), 81);
    EXPECT_TRUE(P.Paused());
    P.Stop(true);
}

// A paused seek back to a picture shown a moment ago reaches the window's picture area as well, with
// or without a hook that looks at the pictures.
TEST_F(FFPlayerTest, PausedSeeksBackShowTheirPictureOnTheSurface)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    for (const bool hook : {false, true}) {
        SCOPED_TRACE(hook ? "with a hook" : "without a hook");
        TFFPlayer P;
        if (hook)
            P.SetOnVideoHook([](TObject *, TBitmap32 *, int64_t, bool &) {});
        TRecordingSurface Surface;
        ASSERT_TRUE(P.Open(File, &Surface, true)) << P.LastErrMsg().toStdString();
        // Forward frame by frame, then back over the same pictures.
        for (const int N : {25, 26, 27, 26, 25}) {
            SCOPED_TRACE(N);
            P.Seek(N * 40000, {sfBackward}, true);
            ASSERT_EQ(FrameCounter(P.CurrentFrame()), N);
            ASSERT_TRUE(WaitUntil([&] { return Surface.LastPts == N * 40000; }));
            EXPECT_EQ(Surface.LastFrame, N);
        }
        P.Stop(true);
    }
}

// The picture on show at a time is the last one that began at or before it, however long it stays
// on show: a seek to just before a picture's start shows the one before it, whether decoded again or
// kept from a seek a moment ago. Pictures of the base rate fall on times rounded to whole
// microseconds; with every tenth one left out, the one before a gap stays for two frames' time.
TEST_F(FFPlayerTest, ASeekJustBeforeAPictureShowsTheOneBeforeIt)
{
    for (const QString &File : {Counter30Clip(), Counter30GapsClip()}) {
        SCOPED_TRACE(File.toStdString());
        ASSERT_FALSE(File.isEmpty());
        std::vector<int64_t> Times;
        std::vector<int> Frames;
        {
            TFFDecoder D;
            ASSERT_TRUE(D.LoadFile(File));
            TBitmap32 B;
            while (D.Decode(-1) && D.CopyToBitmap(B)) {
                Times.push_back(D.FrameInfo().PTS);
                Frames.push_back(FrameCounter(&B));
            }
        }
        ASSERT_GE(Times.size(), 40u);
        TFFPlayer P;
        ASSERT_TRUE(P.Open(File, nullptr, true)) << P.LastErrMsg().toStdString();
        // Cold, then over pictures decoded a moment ago.
        for (int Pass = 0; Pass < 2; ++Pass)
            for (const size_t I : {size_t(4), size_t(13), size_t(30), size_t(3)}) {
                SCOPED_TRACE(testing::Message() << "pass " << Pass << ", picture " << I);
                P.Seek(Times[I + 1] - 1, {}, true);
                EXPECT_FALSE(P.IsSeeking());
                int64_t Pts = -1;
                EXPECT_EQ(FrameCounter(P.CurrentFramePTS(Pts)), Frames[I]);
                EXPECT_EQ(Pts, Times[I]);
            }
        P.Stop(true);
    }
}

struct TPlayerSeekClip {
    const char *Name;
    QString (*Make)();
};

class FFPlayerExactSeek : public ::testing::TestWithParam<TPlayerSeekClip>
{
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

// The pictures' times come from a decode from the start; a paused seek shows the picture of the time.
TEST_P(FFPlayerExactSeek, PausedSeekShowsThePictureOfTheTime)
{
    const QString File = GetParam().Make();
    ASSERT_FALSE(File.isEmpty());
    std::vector<int64_t> Times;
    {
        TFFDecoder D;
        ASSERT_TRUE(D.LoadFile(File));
        while (D.Decode(-1))
            Times.push_back(D.FrameInfo().PTS);
    }
    ASSERT_EQ(Times.size(), 125u);
    const int Last = int(Times.size()) - 1;
    TFFPlayer P;
    ASSERT_TRUE(P.Open(File, nullptr, true)) << P.LastErrMsg().toStdString();
    // Inside the first group, its first frame, the last of a group, just after a key frame, the last.
    for (int N : {5, 0, 11, 13, 60, Last}) {
        SCOPED_TRACE(testing::Message() << "frame " << N);
        P.Seek(Times[size_t(N)] + 20000, {}, true);
        EXPECT_FALSE(P.IsSeeking());
        int64_t Pts = -1;
        EXPECT_EQ(FrameCounter(P.CurrentFramePTS(Pts)), N);
        EXPECT_EQ(Pts, Times[size_t(N)]);
    }
    P.Stop(true);
}

INSTANTIATE_TEST_SUITE_P(Containers, FFPlayerExactSeek,
                         ::testing::Values(TPlayerSeekClip{"MpegPs", &CounterPs},
                                           TPlayerSeekClip{"MpegTs", &CounterTsBFrames},
                                           TPlayerSeekClip{"Mp4", &CounterClip},
                                           TPlayerSeekClip{"Mkv", &CounterMkv},
                                           TPlayerSeekClip{"Avi", &CounterAvi}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(FFPlayerTest, SoundReachesTheHookAndTheEndIsReported)
{
    const QString File = ToneClip();
    ASSERT_FALSE(File.isEmpty());
    const int ThreadsBefore = testsupport::ThreadCountBeforeStarting();
    {
        TFFPlayer P;
        TRecorder R;
        R.Attach(P);
        P.AudioHook = true;
        P.SetPlaybackSpeed(2.0);
        P.SetSyncType(stExternal);
        ASSERT_TRUE(P.Open(File, nullptr, false)) << P.LastErrMsg().toStdString();
        // 2 s of film at double speed.
        ASSERT_TRUE(WaitUntil([&] { return R.HasState(psEnd); }, 8000));
        P.Stop(true);
        std::lock_guard L(R.M);
        ASSERT_FALSE(R.AudioTimes.empty());
        EXPECT_TRUE(Increasing(R.AudioTimes));
        EXPECT_EQ(R.AudioChannels, 2);
        EXPECT_GT(R.AudioRate, 0);
        EXPECT_TRUE(Increasing(R.VideoTimes));
        EXPECT_GE(R.VideoTimes.size(), 40u);
    }
    // A joined thread leaves the process's list a moment after the join returns.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= ThreadsBefore; }))
        << ThreadCount() << " " << ThreadsBefore;
}

TEST_F(FFPlayerTest, EqCommandChangesThePictureOnShow)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    TFFPlayer P;
    P.SetVideoFilters(QStringLiteral("eq"));
    ASSERT_TRUE(P.Open(File, nullptr, true));
    P.Seek(1000000, {}, true);
    auto Brightness = [&] {
        TBitmap32 *B = P.CurrentFrame();
        int64_t Sum = 0;
        for (int I = 0; B && I < B->Width() * B->Height(); ++I)
            Sum += B->Bits()[I] & 0xFF;
        return Sum;
    };
    const int64_t Before = Brightness();
    ASSERT_GT(Before, 0);
    EXPECT_EQ(
        P.SendVideoFilterCommand(QStringLiteral("eq"), QStringLiteral("brightness"), QStringLiteral("0.5")),
        0);
    // The picture already waiting to be shown was filtered before the command: the second step
    // shows one filtered after it.
    P.StepToNextFrame();
    ASSERT_TRUE(WaitUntil([&] { return P.CurrentPTS() == 1040000; }));
    P.StepToNextFrame();
    ASSERT_TRUE(WaitUntil([&] { return P.CurrentPTS() == 1080000; }));
    EXPECT_GT(Brightness(), Before * 5 / 4);
    P.Stop(true);
}

TEST_F(FFPlayerTest, SeekMarksRefreshAndCorrectedTimes)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    TFFPlayer P;
    EXPECT_FALSE(P.HasVideoState());
    EXPECT_FALSE(P.SeekPending());
    TBitmap32 Copy;
    int64_t Pts = 0;
    EXPECT_FALSE(P.CopyCurrentFrame(Copy, Pts));
    TRecorder R;
    R.Attach(P);
    ASSERT_TRUE(P.Open(File, nullptr, true));
    EXPECT_TRUE(P.HasVideoState());

    // The landed picture reports the seek's target when correction is on.
    P.CorrectFramePTS = true;
    P.Seek(1010000, {}, true);
    EXPECT_FALSE(P.SeekPending());
    EXPECT_EQ(P.CurrentPTS(), 1010000);
    ASSERT_TRUE(P.CopyCurrentFrame(Copy, Pts));
    EXPECT_EQ(Pts, 1010000);
    EXPECT_EQ(FrameCounter(&Copy), 25);
    // A seek's wait ends when its picture is on show; the decoding thread hands that picture to the
    // hook a moment later, so a count of hook calls starts only once the hook has seen it.
    auto HookSaw = [&](int64_t Pts) {
        return WaitUntil([&] {
            std::lock_guard L(R.M);
            return !R.VideoTimes.empty() && R.VideoTimes.back() == Pts;
        });
    };
    P.CorrectFramePTS = false;
    P.Seek(2010000, {}, true);
    EXPECT_EQ(P.CurrentPTS(), 2000000);
    // A few pictures on, the player decodes on; a few back, it searches or takes a picture decoded on
    // the way: all land exactly.
    for (auto [Time, Frame] : {std::pair{2130000, 53}, std::pair{2170000, 54}, std::pair{2050000, 51}}) {
        SCOPED_TRACE(Time);
        P.Seek(Time, {}, true);
        EXPECT_FALSE(P.IsSeeking());
        EXPECT_EQ(P.CurrentPTS(), Frame * 40000);
        EXPECT_EQ(FrameCounter(P.CurrentFrame()), Frame);
        ASSERT_TRUE(HookSaw(Frame * 40000));
    }

    // Back to a picture shown a moment ago: it comes from the player's cache at once, and playing on
    // goes on from the picture after it.
    P.Seek(2130000, {}, true);
    ASSERT_TRUE(HookSaw(2120000));
    const size_t Shown = R.VideoCount();
    P.Seek(2050000, {}, false);
    EXPECT_FALSE(P.IsSeeking());
    EXPECT_EQ(P.CurrentPTS(), 2040000);
    EXPECT_EQ(FrameCounter(P.CurrentFrame()), 51);
    EXPECT_EQ(R.VideoCount(), Shown + 1);
    P.StepToNextFrame();
    ASSERT_TRUE(WaitUntil([&] { return P.CurrentPTS() == 52 * 40000; }));
    EXPECT_EQ(FrameCounter(P.CurrentFrame()), 52);

    // The picture on show goes through the hook again.
    ASSERT_TRUE(HookSaw(52 * 40000));
    const size_t Before = R.VideoCount();
    P.RefreshCurrentFrame();
    EXPECT_EQ(R.VideoCount(), Before + 1);

    // Pictures decoded on the way to a target (from the key frame at 72 to 82) were never shown;
    // a seek back to one of them is served from the cache at once too.
    P.Seek(3290000, {}, true);
    EXPECT_EQ(FrameCounter(P.CurrentFrame()), 82);
    ASSERT_TRUE(HookSaw(82 * 40000));
    for (const int Frame : {77, 72, 81}) {
        SCOPED_TRACE(Frame);
        P.Seek(Frame * 40000 + 10000, {}, false);
        EXPECT_FALSE(P.IsSeeking());
        EXPECT_EQ(P.CurrentPTS(), Frame * 40000);
        EXPECT_EQ(FrameCounter(P.CurrentFrame()), Frame);
    }
    // Playing on from a picture of the cache goes on with the picture after it.
    const size_t Played = R.VideoCount();
    P.Resume();
    ASSERT_TRUE(WaitUntil([&] { return R.VideoCount() >= Played + 2; }));
    P.Pause();
    {
        std::lock_guard L(R.M);
        EXPECT_EQ(R.VideoTimes[Played], 82 * 40000);
    }

    // An abort is remembered until the next seek; a stale seeking mark can be cleared.
    P.Seek(4000000, {}, false);
    P.SeekAbort();
    EXPECT_TRUE(P.SeekAborted());
    EXPECT_FALSE(P.IsSeeking());
    P.ResetSeekingFlag();
    EXPECT_FALSE(P.IsSeeking());
    P.Seek(3000000, {}, true);
    EXPECT_FALSE(P.SeekAborted());
    P.Stop(true);
    EXPECT_FALSE(P.HasVideoState());
}

// The player never applies a file's rotation: whoever shows the pictures turns them (the preview's
// filter text and composition read the rotation themselves).
TEST_F(FFPlayerTest, TurnedClipPlaysAsStored)
{
    const QString File = RotatedClip();
    ASSERT_FALSE(File.isEmpty());
    TFFPlayer P;
    ASSERT_TRUE(P.Open(File, nullptr, true)) << P.LastErrMsg().toStdString();
    P.Seek(400000, {}, true);
    TBitmap32 *B = P.CurrentFrame();
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Width(), 640);
    EXPECT_EQ(B->Height(), 480);
    EXPECT_EQ(FrameCounter(B), 10);
    P.Stop(true);
}

// A worker thread opens and stops the file over and over (as the preview's layer loader does) while
// this thread reads and drives the same player: every call sees an open state or none, never a freed
// one, and every thread the player started is gone at the end.
TEST_F(FFPlayerTest, CallsFromOtherThreadsSurviveOpenAndStop)
{
    const QString File = ToneClip();
    ASSERT_FALSE(File.isEmpty());
    const int ThreadsBefore = testsupport::ThreadCountBeforeStarting();
    {
        TFFPlayer P;
        std::atomic<bool> Done{false};
        std::atomic<int> Opened{0}, Failed{0};
        // A fixed number of rounds, not a time: a loaded machine opens fewer files a second.
        constexpr int Rounds = 8;
        std::thread Worker([&] {
            for (int I = 0; I < Rounds; ++I) {
                if (P.Open(File, nullptr, I % 2 == 0))
                    ++Opened;
                else
                    ++Failed;
                std::this_thread::sleep_for(std::chrono::milliseconds(I % 3 * 5));
                P.Stop(true);
            }
            Done = true;
        });
        TBitmap32 Frame;
        int64_t Pts = 0;
        for (int I = 0; !Done; ++I) {
            P.Paused();
            P.HasPlayState();
            P.PlayState();
            P.CurrentPTS();
            P.IsSeeking();
            P.SeekPending();
            P.SeekAborted();
            P.CopyCurrentFrame(Frame, Pts);
            P.CurrentFramePTS(Pts);
            switch (I % 64) {
            case 0:
                P.TogglePause();
                break;
            case 16:
                P.Seek(500000, {}, false);
                break;
            case 32:
                P.SetPlaybackSpeed(I % 128 == 32 ? 2.0 : 1.0);
                break;
            case 48:
                P.StepToNextFrame();
                break;
            case 63:
                P.Stop(I % 256 == 63);
                break;
            default:
                break;
            }
        }
        Worker.join();
        EXPECT_EQ(Opened, Rounds);
        EXPECT_EQ(Failed, 0) << P.LastErrMsg().toStdString();
        EXPECT_FALSE(P.HasPlayState());
        CheckSynchronize(0);
    }
    // A joined thread leaves the process's list a moment after the join returns.
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= ThreadsBefore; }))
        << ThreadCount() << " " << ThreadsBefore;
}

// What a clip window reads of the running state: frame-step mode, the end of the stream, and the
// surface drawn again after a resize or a recreation.
TEST_F(FFPlayerTest, StepModeEndOfStreamAndScreenRedraws)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    TFFPlayer P;
    TRecordingSurface Surface;
    ASSERT_TRUE(P.Open(File, &Surface, true)) << P.LastErrMsg().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Surface.Shown > 0; }));
    EXPECT_FALSE(P.FrameStepMode());
    EXPECT_FALSE(P.EndOfStream());

    P.StepToNextFrame();
    EXPECT_TRUE(P.FrameStepMode());
    EXPECT_EQ(P.PlayState(), psStep);
    P.LeaveFrameStepMode();
    EXPECT_FALSE(P.FrameStepMode());
    EXPECT_TRUE(P.Paused());
    EXPECT_EQ(P.PlayState(), psPause);
    P.StepToNextFrame();
    P.Seek(1000000, {}, true);
    EXPECT_FALSE(P.FrameStepMode()) << "a seek leaves frame-step mode";

    // The seek's own frame reaches the surface from the player's thread, after the pictures of the
    // steps before it: count once it has.
    ASSERT_TRUE(WaitUntil([&] { return Surface.LastPts == 1000000; }));
    const int Shown = Surface.Shown, Cleared = Surface.Cleared;
    P.UploadScreen();
    EXPECT_EQ(Surface.Shown, Shown + 1);
    EXPECT_EQ(Surface.Cleared, Cleared);
    P.SetBackColor(TColor(0x123456));
    P.RecreateScreen();
    EXPECT_EQ(Surface.Cleared, Cleared + 1);
    EXPECT_EQ(Surface.Color, TColor(0x123456));
    EXPECT_EQ(Surface.Shown, Shown + 2);

    P.Seek(4900000, {}, true);
    P.Resume();
    ASSERT_TRUE(WaitUntil([&] { return P.EndOfStream(); }, 5000));
    EXPECT_EQ(P.PicturesWaiting(), 0);
    P.Seek(0, {}, true);
    EXPECT_FALSE(P.EndOfStream()) << "a seek clears the end";
    P.Stop(true);
    EXPECT_FALSE(P.EndOfStream());
    EXPECT_FALSE(P.FrameStepMode());
}
