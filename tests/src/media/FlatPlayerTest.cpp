/*
 * Drives the player through OldMediaLib, a table of plain function pointers that work on an opaque
 * handle. The player's events arrive on its own threads and are gathered in one TSeen record under
 * its mutex, while the test thread polls that record until enough has come in. Pictures on show
 * are fetched as bitmap file bytes, and the counter drawn into each frame of the clip tells which
 * frame it is. The table has to be bound before use, which the fixture does ahead of each test,
 * and unloading the library empties it again.
 */
#include "platform/gr32/Bitmap32.h"
#include "src/media/DecoderOld.h"
#include "src/media/OldMediaLibrary.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// What the player's events report, from the player's threads.
struct TSeen {
    // Guards the fields below. The callbacks write them while the test is reading, so both sides
    // have to hold it.
    std::mutex M;
    std::vector<int64_t> Times, Positions;
    std::vector<TPlayState> States;
    int Opened = 0, Failed = 0;
    int32_t OpenedWidth = 0;
    void *Sender = nullptr;

    // Takes the lock itself, so it must not be called with M held: a std::mutex can't be locked
    // twice by one thread.
    size_t Count()
    {
        std::lock_guard L(M);
        return Times.size();
    }
};

// Each record pairs a function with a data pointer. The lambdas capture nothing, so they convert
// to function pointers and reach the test's data only through that pointer. S itself is not copied
// and has to live until the player is freed.
void Attach(void *H, TSeen &S)
{
    const TOldPlayerHookMethod Hook{[](void *Data, void *Sender, TBitmap32 *B, int64_t Pts, bool *) {
                                        auto &S = *static_cast<TSeen *>(Data);
                                        std::lock_guard L(S.M);
                                        // Counting only pictures of the clip's width makes each
                                        // entry in Times proof that a real picture came along.
                                        if (B && B->Width() == 640)
                                            S.Times.push_back(Pts);
                                        S.Sender = Sender;
                                    },
                                    &S};
    const TOldPlayStateMethod State{[](void *Data, void *, TPlayState St) {
                                        auto &S = *static_cast<TSeen *>(Data);
                                        std::lock_guard L(S.M);
                                        S.States.push_back(St);
                                    },
                                    &S};
    const TOldPositionMethod Position{[](void *Data, void *, int64_t Pts) {
                                          auto &S = *static_cast<TSeen *>(Data);
                                          std::lock_guard L(S.M);
                                          S.Positions.push_back(Pts);
                                      },
                                      &S};
    const TOldFileOpenMethod Open{[](void *Data, void *, int64_t, int32_t W, int32_t, int32_t *, int32_t *) {
                                      auto &S = *static_cast<TSeen *>(Data);
                                      std::lock_guard L(S.M);
                                      ++S.Opened;
                                      S.OpenedWidth = W;
                                  },
                                  &S};
    const TOldNotifyMethod Failed{[](void *Data, void *) {
                                      auto &S = *static_cast<TSeen *>(Data);
                                      std::lock_guard L(S.M);
                                      ++S.Failed;
                                  },
                                  &S};
    // The library keeps its own copies: the records may go.
    OldMediaLib.Player_SetVideoHookEvent(H, &Hook);
    OldMediaLib.Player_SetStateEvent(H, &State);
    OldMediaLib.Player_SetPositionEvent(H, &Position);
    OldMediaLib.Player_SetFileOpenEvent(H, &Open);
    OldMediaLib.Player_SetOpenFailedEvent(H, &Failed);
}

bool WaitUntil(const std::function<bool()> &Done)
{
    // Only a guard against a hang: decoding is slow on a loaded machine.
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Done is called without a lock held, so it may take one itself. It is tried before the clock
    // is looked at, so a condition already met succeeds at once.
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= End)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The picture on show through the picture protocol, and its time.
bool ShownFrame(void *H, TBitmap32 &B, int64_t &Pts)
{
    // Works in two steps: a call without a buffer gives the size in bytes, and a second call fills
    // a buffer of that size. The second call sets Pts again, so time and picture come from the
    // same call even if the player moved on in between.
    int64_t Size = 0;
    if (!OldMediaLib.Player_CurrentFramePTS(H, &Pts, nullptr, &Size) || Size <= 0)
        return false;
    std::vector<uint8_t> Buf(static_cast<size_t>(Size));
    return OldMediaLib.Player_CurrentFramePTS(H, &Pts, Buf.data(), &Size) && LoadBmp32(Buf.data(), Size, B);
}

int FlatCounter(const TBitmap32 &B)
{
    // Pixels are 32 bits wide with no padding at the row ends, so a row takes Width * 4 bytes.
    return mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4, B.Width(),
                                      B.Height());
}

class FlatPlayer : public ::testing::Test
{
protected:
    // The dummy driver lets SDL open audio on a machine without a sound device. It has to be set
    // before the first player opens audio.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override { BindOldMediaLibrary(); }
};

} // namespace

TEST_F(FlatPlayer, PlaysSeeksAndSharesItsDecoder)
{
    const QString File = mediafixtures::CounterClip();
    ASSERT_FALSE(File.isEmpty());
    TSeen Seen;
    void *H = OldMediaLib.Player_Create();
    ASSERT_NE(H, nullptr);
    Attach(H, Seen);
    // The pointer from utf16() belongs to File, which therefore has to stay alive and unchanged
    // during the call. The last argument opens the file paused.
    ASSERT_TRUE(OldMediaLib.Player_Open(H, reinterpret_cast<const char16_t *>(File.utf16()), nullptr, true));
    // Opening does not wait for the first picture, so it has to reach the hook before a shown
    // frame can be asked for.
    ASSERT_TRUE(WaitUntil([&] { return Seen.Count() >= 1; }));
    EXPECT_TRUE(OldMediaLib.Player_Paused(H));
    EXPECT_EQ(OldMediaLib.Player_GetFrameWidth(H), 640);
    EXPECT_EQ(OldMediaLib.Player_GetFrameHeight(H), 480);
    TVideoStreamInfoOld VI;
    ASSERT_TRUE(OldMediaLib.Player_FirstVideoStreamInfo(H, &VI));
    EXPECT_EQ(VI.Width, 640);
    // The denominator is raised to at least 1, so that an unset rate fails the check instead of
    // dividing by zero.
    EXPECT_EQ(VI.FrameRateNum / std::max(VI.FrameRateDen, 1), 25);

    TBitmap32 B;
    int64_t Pts = -1;
    ASSERT_TRUE(ShownFrame(H, B, Pts));
    EXPECT_EQ(B.Width(), 640);
    EXPECT_EQ(FlatCounter(B), 0);
    EXPECT_EQ(Pts, 0);

    // Paused, a waited seek shows the frame at the time.
    OldMediaLib.Player_SeekA(H, 2000000, 0, true);
    // The seek was told to wait, so it has to be over when the call returns.
    EXPECT_FALSE(OldMediaLib.Player_GetSeeking(H));
    ASSERT_TRUE(ShownFrame(H, B, Pts));
    // At 25 frames a second a frame lasts 40000 microseconds, so the time 2000000 belongs to frame
    // 50.
    EXPECT_EQ(FlatCounter(B), 50);
    EXPECT_EQ(Pts, 2000000);
    // Relative seek, in seconds.
    OldMediaLib.Player_SeekB(H, -1.0, 0, true);
    ASSERT_TRUE(ShownFrame(H, B, Pts));
    // One second back from 2000000 is 1000000, which is frame 25.
    EXPECT_EQ(FlatCounter(B), 25);

    OldMediaLib.Player_Resume(H);
    // Played on until pictures and a position came through while playing, however many a slow
    // machine drops.
    ASSERT_TRUE(WaitUntil([&] {
        // Asked before the lock is taken, so that no call into the library runs while an event
        // callback is waiting for M. The limit lies 0.3 seconds past the frame that playback
        // resumed from.
        if (OldMediaLib.Player_CurrentPTS(H) <= 1300000)
            return false;
        std::lock_guard L(Seen.M);
        return Seen.Times.size() >= 5 && !Seen.Positions.empty();
    }));
    EXPECT_EQ(OldMediaLib.Player_PlayState(H), psResume);

    // The player's decoder answers the decoder entries; freeing that handle leaves the player alone.
    void *D = OldMediaLib.Player_GetDecoder(H);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(OldMediaLib.Decoder_VideoStreamCount(D), 1);
    // The clip has no audio, which is answered with -1.
    EXPECT_EQ(OldMediaLib.Decoder_FirstAudioStreamIndex(D), -1);
    // Takes the address of the handle and sets it to null.
    OldMediaLib.Decoder_Free(&D);
    EXPECT_EQ(D, nullptr);
    EXPECT_EQ(OldMediaLib.Decoder_VideoStreamCount(OldMediaLib.Player_GetDecoder(H)), 1);

    OldMediaLib.Player_Stop(H, true);
    EXPECT_EQ(OldMediaLib.Player_PlayState(H), psStop);
    // Freed before the lock below is taken, because an event sent during the call would need the
    // same mutex.
    OldMediaLib.Player_Free(&H);
    EXPECT_EQ(H, nullptr);
    std::lock_guard L(Seen.M);
    EXPECT_EQ(Seen.Opened, 1);
    EXPECT_EQ(Seen.OpenedWidth, 640);
    EXPECT_EQ(Seen.Failed, 0);
    EXPECT_GE(Seen.Times.size(), 5u);
    EXPECT_FALSE(Seen.Positions.empty());
    ASSERT_FALSE(Seen.States.empty());
    // The file was opened paused, so the pause is the first state reported.
    EXPECT_EQ(Seen.States.front(), psPause);
    EXPECT_EQ(Seen.States.back(), psStop);
    EXPECT_NE(Seen.Sender, nullptr);
}

TEST_F(FlatPlayer, BadFilesAndSettings)
{
    TSeen Seen;
    void *H = OldMediaLib.Player_Create();
    ASSERT_NE(H, nullptr);
    Attach(H, Seen);
    // The file exists and has a video's extension but holds text, so opening fails on the content
    // and not on a missing file.
    const QString Bad = mediafixtures::TextFileNamedMp4();
    EXPECT_FALSE(OldMediaLib.Player_Open(H, reinterpret_cast<const char16_t *>(Bad.utf16()), nullptr, false));
    int32_t Size = 0;
    // Without a buffer the call only reports the size of the message.
    EXPECT_TRUE(OldMediaLib.Player_LastErrMsg(H, nullptr, &Size));
    EXPECT_GT(Size, 0);
    int64_t Bytes = 0;
    EXPECT_FALSE(OldMediaLib.Player_CurrentFrame(H, nullptr, &Bytes));
    {
        // The block lets go of the lock before the library is called again.
        std::lock_guard L(Seen.M);
        EXPECT_EQ(Seen.Failed, 1);
        EXPECT_EQ(Seen.Opened, 0);
    }
    // Settings read back as set.
    OldMediaLib.Player_SetAudioVolume(H, 64);
    EXPECT_EQ(OldMediaLib.Player_GetAudioVolume(H), 64);
    OldMediaLib.Player_SetDeinterlace(H, true);
    EXPECT_TRUE(OldMediaLib.Player_GetDeinterlace(H));
    OldMediaLib.Player_SetFrameDrop(H, 3);
    EXPECT_EQ(OldMediaLib.Player_GetFrameDrop(H), 3);
    // No file is open, so the number is stored without being checked against real streams.
    OldMediaLib.Player_SetAudioStream(H, 2);
    EXPECT_EQ(OldMediaLib.Player_GetAudioStream(H), 2);
    OldMediaLib.Player_Free(&H);

    // A null handle answers the neutral values.
    EXPECT_FALSE(OldMediaLib.Player_Open(nullptr, u"x.mp4", nullptr, false));
    EXPECT_EQ(OldMediaLib.Player_GetAudioVolume(nullptr), 128);
    EXPECT_EQ(OldMediaLib.Player_GetAudioStream(nullptr), -1);
    EXPECT_EQ(OldMediaLib.Player_PlayState(nullptr), psStop);
    EXPECT_EQ(OldMediaLib.Player_GetDecoder(nullptr), nullptr);
    EXPECT_EQ(OldMediaLib.Player_GetFrameWidth(nullptr), 0);
    EXPECT_FALSE(OldMediaLib.Player_CurrentFrame(nullptr, nullptr, &Bytes));
    // Stop and Free have no result to compare; the test only needs them to return.
    OldMediaLib.Player_Stop(nullptr, true);
    OldMediaLib.Player_Free(nullptr);

    // Once the library is unloaded no player can be made.
    UnloadOldMediaLibrary();
    // Unloading sets the table's entries to null, so a caller has to look at the pointer before
    // calling through it.
    EXPECT_EQ(OldMediaLib.Player_Create, nullptr);
    // Bound again, so that whatever runs after this test finds the table filled.
    BindOldMediaLibrary();
}
