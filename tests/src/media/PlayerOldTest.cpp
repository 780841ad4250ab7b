/*
 * Drives the old media player wrapper against the real library and checks what it plays and what
 * it returns when the library gives it nothing. Calls go from the wrapper through the function
 * pointers in the global OldMediaLib, so a test can swap one entry, or empty the whole table, and
 * watch the result. Decoded pictures are identified by a counter read out of their pixels, which
 * ties a seek to an exact frame. The tests share that table, so it has to be bound again after one
 * of them has changed it.
 */
#include "src/media/PlayerOld.h"
#include "platform/gr32/Bitmap32.h"
#include "src/media/DecoderOld.h"
#include "src/media/OldMediaLibrary.h"
#include "tests/platform/ffmedia/MediaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace
{

// Polls Done on the calling thread and returns false once 20 seconds pass without it holding. Done
// is tested before the deadline, so a condition that already holds returns without sleeping.
bool WaitForOldPlayer(const std::function<bool()> &Done)
{
    // Only a guard against a hang: decoding is slow on a loaded machine.
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Done()) {
        if (std::chrono::steady_clock::now() >= End)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Reads the frame number out of the pixels. The row stride passed is Width * 4 bytes, 2560 for 640
// columns, so the bitmap has to hold 32-bit pixels with no padding between rows.
int Counter(const TBitmap32 &B)
{
    return mediafixtures::ReadCounter(reinterpret_cast<const uint8_t *>(B.Bits()), B.Width() * 4, B.Width(),
                                      B.Height());
}

// Decoder handles that Decoder_Free was asked to free while the spy is in place.
std::vector<void *> FreedDecoders;

// Binds the library table before and after a test, so that a replaced entry does not carry over
// into the next one.
class PlayerOld : public ::testing::Test
{
protected:
    // SDL reads this variable when it starts its audio, so it is set before the suite makes its
    // first player; with the dummy driver no sound device is needed.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override { BindOldMediaLibrary(); }
    void TearDown() override { BindOldMediaLibrary(); }
};

} // namespace

TEST_F(PlayerOld, PlaysPausedSeeksStopsAndLeavesItsDecoderToTheLibrary)
{
    const QString File = mediafixtures::CounterClip();
    ASSERT_FALSE(File.isEmpty());
    FreedDecoders.clear();
    const auto RealFree = OldMediaLib.Decoder_Free;
    // The lambda captures nothing, as a plain function pointer requires, so the handles go to a
    // vector at namespace scope. The spy frees nothing; it only notes the handle, or null when H
    // itself is null.
    OldMediaLib.Decoder_Free = [](void **H) { FreedDecoders.push_back(H ? *H : nullptr); };
    void *PlayerDecoder = nullptr;
    {
        TPlayerOld P;
        ASSERT_NE(P.PPlayer(), nullptr);
        auto *D = dynamic_cast<TDecoderOld *>(P.Decoder());
        ASSERT_NE(D, nullptr);
        // Kept outside the block because it is compared after the player is gone; by then only the
        // pointer's value is used.
        PlayerDecoder = D->Decoder();
        EXPECT_EQ(PlayerDecoder, OldMediaLib.Player_GetDecoder(P.PPlayer()));

        // Atomic because the callbacks may run on another thread while the test polls.
        std::atomic<int> Hooked{0};
        std::atomic<TObject *> Sender{nullptr};
        P.SetOnVideoHook([&](TObject *S, TBitmap32 *B, int64_t, bool &) {
            if (B && B->Width() == 640)
                ++Hooked;
            Sender = S;
        });
        std::atomic<int> Opened{0};
        P.SetOnFileOpen([&](TObject *, int64_t, int32_t, int32_t, int32_t &, int32_t &) { ++Opened; });

        ASSERT_TRUE(P.Open(File, nullptr, nullptr, nullptr, true, 0, 0));
        EXPECT_EQ(P.FileName(), File);
        ASSERT_TRUE(WaitForOldPlayer([&] { return Hooked >= 1; }));
        EXPECT_EQ(Sender.load(), &P);
        EXPECT_EQ(Opened.load(), 1);
        EXPECT_TRUE(P.Paused());
        EXPECT_EQ(P.FrameWidth(), 640);
        EXPECT_EQ(P.FrameDuration(), 40000);
        EXPECT_EQ(D->VideoStreamCount(), 1);

        TBitmap32 *B = P.CurrentFrame();
        ASSERT_NE(B, nullptr);
        EXPECT_EQ(B->Width(), 640);
        EXPECT_EQ(B->Height(), 480);
        EXPECT_EQ(Counter(*B), 0);

        P.Seek(int64_t(2000000), TSeekFlags(), true);
        int64_t Pts = -1;
        ASSERT_NE(P.CurrentFramePTS(Pts), nullptr);
        // B was fetched before the seek and is read again here, so this relies on the player
        // putting the new frame into the same bitmap. At 40000 microseconds a frame, 2000000 /
        // 40000 = frame 50.
        EXPECT_EQ(Counter(*B), 50);
        EXPECT_EQ(Pts, 2000000);
        // Relative, in seconds.
        P.Seek(-1.0, TSeekFlags(), true);
        ASSERT_NE(P.CurrentFramePTS(Pts), nullptr);
        // From 2 s back by 1 s is 1000000 microseconds, and 1000000 / 40000 = frame 25.
        EXPECT_EQ(Counter(*B), 25);

        P.Resume();
        // Playback goes on from 1000000, so passing 1300000 takes more than seven frames of real
        // progress; the position left by the seek is not enough.
        ASSERT_TRUE(WaitForOldPlayer([&] { return P.CurrentPTS() > 1300000; }));
        EXPECT_EQ(P.PlayState(), psResume);
        P.Stop(true);
        EXPECT_EQ(P.PlayState(), psStop);
    }
    // Put back only after the block has destroyed the player, since a free made by its destructor
    // has to land in the spy.
    OldMediaLib.Decoder_Free = RealFree;
    // The player frees its decoder itself; the wrapper must not.
    EXPECT_EQ(std::count(FreedDecoders.begin(), FreedDecoders.end(), PlayerDecoder), 0);
}

TEST_F(PlayerOld, BadFilesAndAMissingLibraryGiveNeutralValues)
{
    {
        TPlayerOld P;
        EXPECT_FALSE(P.Open(mediafixtures::TextFileNamedMp4(), nullptr, nullptr, nullptr, false, 0, 0));
        EXPECT_EQ(P.FileName(), QString());
        EXPECT_FALSE(P.LastErrMsg().isEmpty());
        EXPECT_EQ(P.CurrentFrame(), nullptr);
        EXPECT_EQ(P.PlayState(), psStop);
    }

    // Without the library no player is made; with an empty table a live handle reaches nothing.
    UnloadOldMediaLibrary();
    // Made while nothing is bound, so it starts with a null handle, whereas Emptied gets a real
    // handle first and loses the table afterwards. The loop holds both to the same expectations.
    TPlayerOld Unloaded;
    EXPECT_EQ(Unloaded.PPlayer(), nullptr);
    EXPECT_EQ(Unloaded.Decoder(), nullptr);
    BindOldMediaLibrary();
    TPlayerOld Emptied;
    ASSERT_NE(Emptied.PPlayer(), nullptr);
    // The whole table is copied so that it can be put back at the end of the test, before Emptied
    // is destroyed and its live handle may need the library again.
    const TOldMediaLibrary Saved = OldMediaLib;
    OldMediaLib = TOldMediaLibrary();
    for (TPlayerOld *P : {&Unloaded, &Emptied}) {
        SCOPED_TRACE(P == &Unloaded ? "unloaded" : "empty table");
        const QString Clip = mediafixtures::CounterClip();
        EXPECT_FALSE(P->Open(Clip, nullptr, nullptr, nullptr, true, 0, 0));
        EXPECT_EQ(P->FileName(), QString());
        P->SetOnVideoHook([](TObject *, TBitmap32 *, int64_t, bool &) {});
        P->SetVideoFilters(QStringLiteral("hflip"));
        // The filter text comes back although the library cannot be reached, so the wrapper has to
        // keep it itself.
        EXPECT_EQ(P->VideoFilters(), QStringLiteral("hflip"));
        P->Seek(int64_t(1000000), TSeekFlags(), true);
        P->Stop(true);
        EXPECT_EQ(P->VideoDriver(), vdDefault);
        EXPECT_EQ(P->AudioVolume(), 128);
        EXPECT_FALSE(P->Mute());
        EXPECT_FALSE(P->TriggerEventInMainThread());
        EXPECT_EQ(P->AudioStreamIndex(), -1);
        EXPECT_EQ(P->SubtitleStreamIndex(), -1);
        EXPECT_EQ(P->FirstSubtitleStreamIndex(), -1);
        EXPECT_EQ(P->FrameWidth(), 0);
        EXPECT_EQ(P->VideoHookBitsPixel(), 0);
        EXPECT_FALSE(P->Seeking());
        EXPECT_EQ(P->AspectRatio(), 0.0f);
        EXPECT_EQ(P->CurrentPTS(), 0);
        EXPECT_EQ(P->PlayState(), psStop);
        EXPECT_FALSE(P->Paused());
        EXPECT_FALSE(P->AVLibLoaded());
        EXPECT_FALSE(P->SDLLibLoaded());
        EXPECT_FALSE(P->LoadSDLLib(QString(), QString()));
        EXPECT_TRUE(P->LoadAVLib(QString(), true));
        EXPECT_EQ(P->CurrentFrame(), nullptr);
        EXPECT_EQ(P->LastErrMsg(), QString());
        EXPECT_EQ(P->FirstVideoStreamInfo().FrameRate.den, 0);
        EXPECT_EQ(P->FrameDuration(), 40000);
    }
    OldMediaLib = Saved;
}

TEST_F(PlayerOld, FrameDurationFollowsTheFirstVideoStreamsRate)
{
    // Static so that the captureless lambda below can read it; the loop changes the rate without
    // replacing the table entry again.
    static TAVRational Rate;
    TPlayerOld P;
    ASSERT_NE(P.PPlayer(), nullptr);
    OldMediaLib.Player_FirstVideoStreamInfo = [](void *, TVideoStreamInfoOld *V) {
        V->FrameRateNum = Rate.num;
        V->FrameRateDen = Rate.den;
        return true;
    };
    const struct {
        TAVRational Rate;
        // Microseconds per frame, 1000000 * den / num with the fraction dropped: 1000000 * 1001 /
        // 30000 = 33366.67 gives 33366. A zero denominator, with or without a zero numerator,
        // gives 40000.
        int64_t Duration;
    } Cases[] = {{{25, 1}, 40000}, {{30000, 1001}, 33366}, {{0, 0}, 40000}, {{24, 0}, 40000}};
    for (const auto &C : Cases) {
        Rate = C.Rate;
        EXPECT_EQ(P.FrameDuration(), C.Duration) << C.Rate.num << "/" << C.Rate.den;
    }
}
