/*
 * Tests the player for still pictures, templates and animated GIFs with small files written to a
 * temporary directory. In the playback test the player takes its time from a counter moved by
 * hand, so its position depends on the steps made and not on the speed of the machine, and the
 * test polls until the player's own thread has caught up. The other tests open paused and read the
 * position, size or frame straight after a call. Positions are in microseconds, while the clock,
 * the clip duration and the GIF duration are in milliseconds.
 */
#include "src/media/PlayerImage.h"
#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "src/media/PlayClipSettings.h"

#include <QFile>
#include <QImage>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A tick clock the test moves by hand.
struct FakeClock {
    // Starts just below the 32-bit wrap.
    std::atomic<uint32_t> Now{0xFFFFFFC0u};
    // The returned function holds this clock's address, so the clock has to outlive the player it
    // is given to. Now is atomic because the player reads it from its own thread while the test
    // moves it.
    TTickCountFunc Func()
    {
        return [this] { return Now.load(); };
    }
};

// Collects the states a player reports. Get returns a copy made under the lock, so the caller can
// walk through it while new states still arrive.
struct StateLog {
    std::mutex Lock;
    std::vector<TPlayState> States;
    void Add(TPlayState S)
    {
        std::lock_guard<std::mutex> g(Lock);
        States.push_back(S);
    }
    std::vector<TPlayState> Get()
    {
        std::lock_guard<std::mutex> g(Lock);
        return States;
    }
};

QString WritePng(const testsupport::TempDir &Dir)
{
    QImage img(64, 48, QImage::Format_ARGB32);
    img.fill(QColor(200, 100, 50));
    const QString path = Dir.file(QStringLiteral("still.png"));
    img.save(path);
    return path;
}

// A 1 x 1 GIF whose frames show palette entries 0, 1, 2 (red, green, blue) with the given delays
// in hundredths of a second.
QString WriteGif(const testsupport::TempDir &Dir, const std::vector<int> &Delays)
{
    QByteArray d("GIF89a");
    // The length is passed because the data holds zero bytes, at which a plain C string would end.
    d.append("\x01\x00\x01\x00\x81\x00\x00", 7);
    d.append("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    const char codes[3] = {'\x44', '\x4C', '\x54'};
    for (size_t i = 0; i < Delays.size(); ++i) {
        d.append("\x21\xF9\x04\x04", 4);
        // The delay takes two bytes, low byte first: 10 gives 0x0A and then 0x00. A delay above
        // 65535 would lose its upper bits.
        d.append(char(Delays[i] & 0xFF));
        d.append(char(Delays[i] >> 8));
        d.append("\x00\x00", 2);
        d.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        d.append("\x02\x02", 2);
        d.append(codes[i % 3]);
        d.append("\x01\x00", 2);
    }
    d.append('\x3B');
    const QString path = Dir.file(QStringLiteral("anim.gif"));
    QFile f(path);
    // WriteOnly empties an existing file, so a second call with the same directory replaces the
    // earlier GIF. The file is closed when f goes out of scope, before the caller opens the path.
    f.open(QIODevice::WriteOnly);
    f.write(d);
    return path;
}

// Calls P about every 2 ms until it returns true or the time runs out. P may have side effects:
// the playback test moves its clock from inside it.
template <class Pred> bool WaitUntil(Pred P, int TimeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (P())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last try after the deadline, so a condition met during the final sleep still counts.
    return P();
}
} // namespace

TEST(PlayerImage, PlaysStillForItsDurationThenReportsEndAndPause)
{
    testsupport::TempDir dir;
    FakeClock clock;
    StateLog log;
    TPlayClip clip;
    clip.Kind = pckPhoto;
    clip.Duration = 2000;
    {
        TPlayerImage player(clock.Func());
        player.SetTriggerEventInMainThread(false);
        player.SetOnState([&](TObject *, TPlayState S) { log.Add(S); });
        ASSERT_TRUE(player.Open(WritePng(dir), &clip, nullptr, nullptr, false, 0, 0))
            << player.LastErrMsg().toStdString();
        EXPECT_EQ(player.Duration(), 2000000);
        EXPECT_EQ(player.FrameWidth(), 64);
        EXPECT_EQ(player.PlayState(), psResume);

        // A step across the wrap of the tick counter is a small step.
        clock.Now += 100;
        ASSERT_TRUE(WaitUntil([&] { return player.CurrentPTS() > 0; }));
        EXPECT_EQ(player.CurrentPTS(), 100000);

        // 100 ms per step of the clock: the position follows the clock, not the wall.
        bool ended = WaitUntil([&] {
            if (player.PlayState() == psPause)
                return true;
            // Each poll that finds the player not yet paused adds 100 ms, so the remaining 1900 ms
            // take at least 19 polls. The clock may run ahead of the player, but the position
            // still has to stop at exactly 2000000.
            clock.Now += 100;
            return false;
        });
        ASSERT_TRUE(ended);
        EXPECT_EQ(player.CurrentPTS(), 2000000);
        const auto states = log.Get();
        ASSERT_GE(states.size(), 3u);
        // Read from the back because earlier states may come before these: the end is reported
        // first, then the pause.
        EXPECT_EQ(states[states.size() - 3], psResume);
        EXPECT_EQ(states[states.size() - 2], psEnd);
        EXPECT_EQ(states.back(), psPause);

        // The clock goes on, the paused player does not.
        clock.Now += 5000;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(player.CurrentPTS(), 2000000);

        // The stop wakes the player's idle waits (50 ms at most): the bound only catches a hang.
        const auto t0 = std::chrono::steady_clock::now();
        player.StopThread();
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
    }
}

TEST(PlayerImage, OpenErrorsSeekClampsAndStoredSettings)
{
    testsupport::TempDir dir;
    TPlayerImage player;
    player.SetTriggerEventInMainThread(false);
    // A plain int read without waiting, so the callback has to have run by the time Open returns.
    int failed = 0;
    player.SetOnOpenFailed([&](TObject *) { ++failed; });
    EXPECT_FALSE(player.Open(dir.file(QStringLiteral("missing.png")), nullptr, nullptr, nullptr, true, 0, 0));
    EXPECT_EQ(player.LastErrMsg(), QStringLiteral("Open file error: file not exists"));
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(player.FileName().isEmpty());
    // With no file open, Resume has nothing to play and leaves the state at psStop.
    player.Resume();
    EXPECT_EQ(player.PlayState(), psStop);

    // A template name needs no file.
    EXPECT_TRUE(
        player.Open(dir.file(QStringLiteral("title.brtz")), nullptr, nullptr, nullptr, true, 320, 180));
    // There is no picture to measure, so the size comes from the last two arguments.
    EXPECT_EQ(player.FrameWidth(), 320);

    ASSERT_TRUE(player.Open(WritePng(dir), nullptr, nullptr, nullptr, true, 0, 0));
    // A seek is held within the clip: 99 s ends at the duration and -5 ends at 0.
    player.Seek(int64_t(99000000), TSeekFlags(), false);
    EXPECT_EQ(player.CurrentPTS(), player.Duration());
    player.Seek(int64_t(-5), TSeekFlags(), false);
    EXPECT_EQ(player.CurrentPTS(), 0);
    player.StepToPreviousFrame();
    // The step back is not held at zero as a seek is: 0 - 20000 = -20000.
    EXPECT_EQ(player.CurrentPTS(), -20000);

    player.SetAudioVolume(200);
    // The volume is capped at 128, so 200 is cut down to it.
    EXPECT_EQ(player.AudioVolume(), 128);
    player.SetFrameRate(TAVRational{25, 0});
    // A zero denominator gives no usable rate, so a frame lasts 40000 microseconds, as at 25
    // frames a second.
    EXPECT_EQ(player.DurFrame(), 40000);
}

TEST(PlayerImage, OutputHeightAndForcedAspect)
{
    testsupport::TempDir dir;
    TPlayerImage player;
    player.SetTriggerEventInMainThread(false);
    player.SetFilterHeight(24);
    ASSERT_TRUE(player.Open(WritePng(dir), nullptr, nullptr, nullptr, true, 0, 0));
    // The width follows the output height: 64 * 24 / 48 = 32.
    EXPECT_EQ(player.FrameWidth(), 32);
    EXPECT_EQ(player.FrameHeight(), 24);
    player.SetAspectRatio(2.0f);
    // The frame is built again with the forced aspect, which sets the width from the height: 24 *
    // 2.0 = 48.
    player.RefrCurrentFrame();
    EXPECT_EQ(player.FrameWidth(), 48);
    EXPECT_EQ(player.FrameHeight(), 24);
}

TEST(PlayerImage, AnimatedGifVariableDelays)
{
    testsupport::TempDir dir;
    TPlayerImage player;
    player.SetTriggerEventInMainThread(false);
    ASSERT_TRUE(player.Open(WriteGif(dir, {10, 10, 20}), nullptr, nullptr, nullptr, true, 0, 0))
        << player.LastErrMsg().toStdString();
    ASSERT_TRUE(player.AnimatedGIF());
    EXPECT_EQ(player.GifParams().FrameRatMode, frmVar);
    // The sum 100 + 100 + 200 ms; the unequal delays are what make the frame rate mode variable.
    EXPECT_EQ(player.GifParams().Duration, 400);
    EXPECT_EQ(player.GifParams().ImageCount, 3);
    EXPECT_EQ(player.DurFrame(), 100000);

    struct Case {
        int64_t T;
        int32_t Index;
    };
    // The frames start at 0, 100000 and 200000, and a negative time gives the first one. 650000
    // lies past the total of 400000 and gives 2, which is both the last frame and the one at
    // 650000 - 400000 = 250000.
    for (const Case &c : {Case{-5000, 0}, Case{50000, 0}, Case{150000, 1}, Case{250000, 2}, Case{650000, 2}})
        EXPECT_EQ(player.GifFrameIndex(c.T), c.Index) << c.T;

    // The frame a seek delivers.
    TColor32 shown = 0;
    // The colour is read straight after Seek with no wait, so the hook has to run before Seek
    // returns.
    player.SetOnVideoHook([&](TObject *, TBitmap32 *B, int64_t, bool &) { shown = B->Pixel(0, 0); });
    player.SetVideoHook(true);
    const TColor32 colours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    player.Seek(int64_t(250000), TSeekFlags(), false);
    EXPECT_EQ(shown, colours[2]);
    player.Seek(int64_t(150000), TSeekFlags(), false);
    EXPECT_EQ(shown, colours[1]);
}

TEST(PlayerImage, GifSpecialCases)
{
    testsupport::TempDir dir;
    TPlayerImage player;
    player.SetTriggerEventInMainThread(false);
    // Delay 0 plays at 40 ms per frame.
    ASSERT_TRUE(player.Open(WriteGif(dir, {0, 0}), nullptr, nullptr, nullptr, true, 0, 0));
    EXPECT_EQ(player.GifParams().FrameRatMode, frmConst);
    EXPECT_EQ(player.DurFrame(), 40000);
    // 45000 / 40000 is just over 1, so the second frame is due.
    EXPECT_EQ(player.GifFrameIndex(45000), 1);
    // A single image is a still picture.
    ASSERT_TRUE(player.Open(WriteGif(dir, {10}), nullptr, nullptr, nullptr, true, 0, 0));
    EXPECT_FALSE(player.AnimatedGIF());
    // Without an animation there is no frame index, hence -1; the picture is still there in
    // CurrentFrame.
    EXPECT_EQ(player.GifFrameIndex(0), -1);
    EXPECT_EQ(player.CurrentFrame()->Pixel(0, 0), 0xFFFF0000u);
}
