/*
 * Tests the player class that wraps the FFmpeg player: speed settings, seeking, stepping, events,
 * logging, and the start and end of the player unit. Hooks and state events run on the player's
 * threads, so the tests lock or use atomics for what they share and poll with a time limit where a
 * call does not wait. A captured log shows which calls reached the inner player. Order of lifetime
 * matters throughout: the log is made before a player that plays, and the player is stopped or
 * deleted before the data its callbacks use is gone.
 */
#include "src/media/PlayerNew.h"
#include "platform/ffmedia/FFPlayer.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Thread.h"
#include "src/foundation/AppLog.h"
#include "src/media/DecoderCustom.h"
#include "src/media/DvdSources.h"
#include "src/media/OldMediaLibrary.h"
#include "src/media/PlayerUnit.h"
#include "tests/common/CaptureLog.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace mediafixtures;

namespace
{

using testsupport::ThreadCount;

using testsupport::TCaptureLog;

bool AnyContains(const QStringList &Lines, const QString &Text)
{
    for (const QString &L : Lines)
        if (L.contains(Text))
            return true;
    return false;
}

class PlayerNewTest : public ::testing::Test
{
protected:
    // Lets audio open on a machine without a sound device, and has to be in place before the first
    // player is made.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

} // namespace

// Normal speed keeps the audio clock and other speeds use the external one. The frame drop value
// is ten times the speed but not below 10, so 0.5 and 0.99 both give 10.
TEST_F(PlayerNewTest, SpeedSetsClockAndFrameDrop)
{
    struct TCase {
        double Speed;
        Tav_sync_type Sync;
        int32_t Drop;
    };
    // Halves round to even: 1.25 gives 12.
    const TCase Cases[] = {{1.0, stAudio, 10},     {2.0, stExternal, 20}, {0.5, stExternal, 10},
                           {1.25, stExternal, 12}, {1.5, stExternal, 15}, {0.99, stExternal, 10}};
    // One player goes through all the cases, so each call also has to undo what the speed before
    // it had set.
    TPlayerNew P;
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Speed);
        P.SetPlaybackSpeed(C.Speed);
        EXPECT_DOUBLE_EQ(P.PlaybackSpeed(), C.Speed);
        EXPECT_EQ(P.SyncType(), C.Sync);
        EXPECT_EQ(P.framedrop(), C.Drop);
    }
}

TEST_F(PlayerNewTest, SettingsWithoutFile)
{
    TPlayerNew P;
    EXPECT_EQ(P.framedrop(), 10);
    EXPECT_FALSE(P.TriggerEventInMainThread());
    EXPECT_EQ(P.VideoHookBitsPixel(), 32);
    // With no file open, a frame counts as 40000 microseconds, the length at 25 frames a second.
    EXPECT_EQ(P.FrameDuration(), 40000);
    EXPECT_TRUE(P.AVLibLoaded());
    ASSERT_NE(P.Decoder(), nullptr);

    P.SetVideoFilters(QStringLiteral("scale=w=320:h=-1, yadif"));
    EXPECT_TRUE(P.Deinterlace());
    EXPECT_EQ(P.VideoFilters(), QStringLiteral("scale=w=320:h=-1, yadif"));
    P.SetVideoFilters(QStringLiteral("yadif"));
    EXPECT_FALSE(P.Deinterlace());

    P.SetAudioVolume(77);
    EXPECT_EQ(P.AudioVolume(), 77);

    TCaptureLog Log;
    P.Seek(int64_t(1000000), TSeekFlags{sfBackward}, true);
    EXPECT_TRUE(AnyContains(Log.Taken(), QStringLiteral("TPlayerNew.Seek bgn")));
    EXPECT_TRUE(AnyContains(Log.Taken(), QStringLiteral("TPlayerNew.Seek end")));
    // Without a file the seek logs its start and end but is not passed on to the inner player.
    EXPECT_FALSE(AnyContains(Log.Taken(), QStringLiteral("(FPlayer).Seek")));
    EXPECT_EQ(P.CurrentFrame(), nullptr);
    EXPECT_FALSE(P.Seeking());
}

TEST_F(PlayerNewTest, PlaysThroughTheHookAndStepsAndSeeks)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    // Made before the player, so that it outlives the player's threads.
    TCaptureLog Log;
    TPlayerNew P;
    std::mutex M;
    std::vector<int64_t> Times;
    std::vector<TPlayState> States;
    TObject *StateSender = nullptr;
    // Comes in on a player thread, hence the lock around the shared vectors.
    P.SetOnVideoHook([&](TObject *, TBitmap32 *, int64_t Pts, bool &) {
        std::lock_guard L(M);
        Times.push_back(Pts);
    });
    P.SetOnState([&](TObject *Sender, TPlayState S) {
        std::lock_guard L(M);
        States.push_back(S);
        StateSender = Sender;
    });
    ASSERT_TRUE(P.Open(File, nullptr, nullptr, nullptr, true, 0, 0)) << P.LastErrMsg().toStdString();
    EXPECT_EQ(P.FrameDuration(), 40000);
    EXPECT_EQ(P.Decoder()->VideoStreamCount(), 1);
    EXPECT_EQ(P.FirstVideoStreamInfo().Width, 640);

    P.Seek(int64_t(2000000), TSeekFlags{}, true);
    // The whole logged text is compared, with its double spaces and the empty brackets that stand
    // for no flags.
    EXPECT_TRUE(
        AnyContains(Log.Taken(), QStringLiteral("(FPlayer).Seek [APTS= 2000000  ASeekFlags= ()  AWait=1]")));
    EXPECT_EQ(P.CurrentPTS(), 2000000);
    P.StepToNextFrame();
    EXPECT_TRUE(P.Paused());
    // A step returns before the new frame is up, so the time is polled for up to 1000 * 10 ms. One
    // frame on from 2000000 is 2040000.
    for (int I = 0; I < 1000 && P.CurrentPTS() != 2040000; ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(P.CurrentPTS(), 2040000);
    P.StepToPreviousFrame();
    for (int I = 0; I < 1000 && P.CurrentPTS() != 2000000; ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(P.CurrentPTS(), 2000000);

    // The picture on show goes through the hook once more. The step back's own picture reaches the
    // hook just after the time changed: counted once it did.
    size_t Before = 0;
    for (int I = 0; I < 1000; ++I) {
        {
            // Held only inside this block, so the hook can add its picture while the loop sleeps.
            std::lock_guard L(M);
            Before = Times.size();
            // At least three pictures have come by then: one for the seek and one for each of the
            // two steps.
            if (Before >= 3 && Times.back() == 2000000)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Called with M free, because the hook it sets off locks M. The hook has run by the time the
    // call returns, so exactly one more entry can be expected.
    P.RefrCurrentFrame();
    {
        std::lock_guard L(M);
        ASSERT_EQ(Times.size(), Before + 1);
        EXPECT_EQ(Times.back(), 2000000);
        // Events name the inner player as their sender, not the TPlayerNew that the handler was
        // set on.
        EXPECT_EQ(StateSender, static_cast<TObject *>(P.FFPlayer()));
        EXPECT_NE(std::find(States.begin(), States.end(), psStep), States.end());
    }
    // M and the vectors are declared after P and so are destroyed before it. Waiting for the stop
    // here keeps a late hook call from using them.
    P.Stop(true);
}

TEST_F(PlayerNewTest, StepEndsItsWaitWhenThePauseNeverTakes)
{
    const QString File = CounterClip();
    ASSERT_FALSE(File.isEmpty());
    TCaptureLog Log;
    TPlayerNew P;
    // Every pause and step is undone at once, so the player never reads as paused.
    std::atomic<int> Undone{0};
    P.SetOnState([&](TObject *, TPlayState S) {
        if (S == psStep || S == psPause) {
            ++Undone;
            // Resuming from inside the state event takes the pause back before the waiting step
            // can see it.
            P.Resume();
        }
    });
    ASSERT_TRUE(P.Open(File, nullptr, nullptr, nullptr, true, 0, 0)) << P.LastErrMsg().toStdString();
    QElapsedTimer T;
    T.start();
    P.StepToNextFrame();
    const qint64 Waited = T.elapsed();
    EXPECT_FALSE(P.Paused());
    // 5000 ms is the limit that the step's wait has to run out. The wide upper bound leaves room
    // for a slow machine.
    EXPECT_GE(Waited, 5000);
    EXPECT_LT(Waited, 20000);
    EXPECT_GT(Undone, 1); // the pause was asked for again once the step had not taken
    EXPECT_TRUE(AnyContains(
        Log.Taken(), QStringLiteral("TPlayerNew.StepToNextFrame: the player did not pause within 5000 ms")));
    EXPECT_TRUE(AnyContains(Log.Taken(), QStringLiteral("TPlayerNew.StepToNextFrame end")));
    // The handler uses Undone, which is destroyed before P, so it is taken off first.
    P.SetOnState(nullptr);
    P.Stop(true);
}

TEST_F(PlayerNewTest, FreedWhilePlayingLeavesNoThread)
{
    const QString File = ToneClip();
    ASSERT_FALSE(File.isEmpty());
    // Counted before the first player exists, so that a thread left over from either round shows
    // up as extra.
    const int ThreadsBefore = testsupport::ThreadCountBeforeStarting();
    for (int Round = 0; Round < 2; ++Round) {
        auto *P = new TPlayerNew;
        // Declared inside the round and still alive at the delete, so the hook can count until the
        // player is gone.
        std::atomic<int> Frames{0}; // counted on the player's threads
        P->SetOnVideoHook([&](TObject *, TBitmap32 *, int64_t, bool &) { ++Frames; });
        ASSERT_TRUE(P->Open(File, nullptr, nullptr, nullptr, false, 0, 0));
        // Freed once it plays (the first picture may take a while on a loaded machine).
        const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Frames == 0 && std::chrono::steady_clock::now() < End)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Lets playback run a little longer, so that the delete meets threads at work.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        delete P;
        // Shows that the player did play; otherwise an unchanged thread count would prove little.
        EXPECT_GT(Frames, 0);
    }
    // A joined thread leaves the process's list a moment after the join returns.
    const auto Settle = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ThreadCount() > ThreadsBefore && std::chrono::steady_clock::now() < Settle)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_LE(ThreadCount(), ThreadsBefore);
}

TEST_F(PlayerNewTest, BadFileIsLoggedAndAnsweredFalse)
{
    const QString File = TextFileNamedMp4();
    ASSERT_FALSE(File.isEmpty());
    TPlayerNew P;
    int Failed = 0;
    P.SetOnOpenFailed([&](TObject *) { ++Failed; });
    TCaptureLog Log;
    EXPECT_FALSE(P.Open(File, nullptr, nullptr, nullptr, false, 0, 0));
    // Checked straight after Open, so the event has to arrive before Open returns.
    EXPECT_EQ(Failed, 1);
    EXPECT_FALSE(P.LastErrMsg().isEmpty());
    // The log line has to carry the same message that LastErrMsg gives the caller.
    EXPECT_TRUE(AnyContains(Log.Taken(), QStringLiteral("TPlayerNew.Open = false: ") + P.LastErrMsg()));
}

TEST_F(PlayerNewTest, UnitStartUpRunsOnce)
{
    TCaptureLog Log;
    PlayerUnitInitialization();
    // The second call must do nothing, which the single start and end lines in the log show.
    PlayerUnitInitialization();
    EXPECT_EQ(Log.Taken().filter(QStringLiteral("wzFFMpegOld: initialization bgn")).size(), 1);
    EXPECT_EQ(Log.Taken().filter(QStringLiteral("wzFFMpegOld: initialization end")).size(), 1);
    // The older back end and the DVD sources come up with the unit and go with it.
    EXPECT_NE(OldMediaLibraryHandle(), nullptr);
    EXPECT_NE(DVDRipper, nullptr);
    // One call ends the unit although it was started twice: starts are not counted.
    PlayerUnitFinalization();
    EXPECT_EQ(OldMediaLibraryHandle(), nullptr);
    EXPECT_EQ(DVDRipper, nullptr);
}
