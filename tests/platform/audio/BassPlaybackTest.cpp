// Playback through the process-wide output on the no-sound device, heard through a recorder.
#include "tests/platform/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

using audiofixtures::TOutputRecorder;

namespace
{

// Plays generated sine and constant-level files through BASS, then checks what was heard, when the
// syncs fired and when the output opens and closes. The BassPlayback fixture holds the no-sound
// device around each test and records its frames; the BassOutput tests take and drop the holds
// themselves, since the holds are their subject. Sync callbacks get a TSyncLog as their user
// pointer and append one entry per firing to each of its lists, under the recorder's lock, so a
// Rec.Wait condition may read them. Rec must be set before a sync can fire, and the log must
// outlive the syncs that point to it.
struct TSyncLog {
    TOutputRecorder *Rec = nullptr;
    std::vector<int> Fired; // 1 position, 2 end
    std::vector<std::thread::id> Threads;
    std::vector<QWORD> Positions;
    // Frames the recorder held when the sync ran, which places the sync on the time line of the
    // recording.
    std::vector<size_t> HeardAt;
    bool FreeOnSync = false;
};

// Position and count are taken before Notify: Count locks the same non-recursive mutex that Notify
// holds while it runs the lambda, so calling it in there would deadlock.
void Record(TSyncLog *Log, int Kind, DWORD Channel)
{
    const QWORD Pos = BASS_ChannelGetPosition(Channel, BASS_POS_BYTE);
    const size_t Heard = Log->Rec->Count();
    Log->Rec->Notify([&] {
        Log->Fired.push_back(Kind);
        Log->Threads.push_back(std::this_thread::get_id());
        Log->Positions.push_back(Pos);
        Log->HeardAt.push_back(Heard);
    });
    // Comes last, since the position above can only be read while the channel exists.
    if (Log->FreeOnSync)
        BASS_StreamFree(Channel);
}

void OnPos(HSYNC, DWORD Channel, DWORD, void *User)
{
    Record(static_cast<TSyncLog *>(User), 1, Channel);
}

void OnEnd(HSYNC, DWORD Channel, DWORD, void *User)
{
    Record(static_cast<TSyncLog *>(User), 2, Channel);
}

// Length is in bytes, hence half as many 16-bit samples. The Level file's 8192 becomes 16384,
// which still fits; a sample of 16384 or more would not.
void Double16(HDSP, DWORD, void *Buffer, DWORD Length, void *)
{
    auto *S = static_cast<int16_t *>(Buffer);
    for (DWORD i = 0; i < Length / 2; ++i)
        S[i] = int16_t(S[i] * 2);
}

float Peak(const std::vector<float> &V)
{
    float P = 0;
    for (float X : V)
        P = std::max(P, std::fabs(X));
    return P;
}

// Counts samples rather than finding the first and last one, so silence before, between or after
// sounds adds nothing. The few sine samples next to a zero crossing fall under the threshold too,
// so callers compare with a margin.
size_t Sounding(const std::vector<float> &V)
{
    size_t N = 0;
    for (float X : V)
        N += std::fabs(X) > 1e-4f;
    return N;
}

// Sign changes per second of sound, over the sounding samples of V (gaps of silence left out).
double CrossingsPerSecond(const std::vector<float> &V)
{
    // Exact zeros are dropped first, so the result doesn't depend on how much silence was recorded
    // around the sound.
    std::vector<float> Sound;
    for (float X : V)
        if (X != 0.0f)
            Sound.push_back(X);
    size_t Crossings = 0;
    for (size_t i = 1; i < Sound.size(); ++i)
        Crossings += (Sound[i - 1] < 0) != (Sound[i] < 0);
    // A sine crosses zero twice a period, so 440 Hz gives 880: half a second has 440 crossings in
    // 22050 samples, and 440 * 44100 / 22050 = 880. Without any sound the result is 0 instead of a
    // division by zero.
    return Sound.empty() ? 0 : double(Crossings) * 44100.0 / double(Sound.size());
}

// One hold on the no-sound device per test. TearDown expects that hold to be the last one, with no
// engine thread left after it, so a test that takes another hold must drop it itself.
class BassPlayback : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr)); }
    void TearDown() override
    {
        EXPECT_TRUE(BASS_Free());
        EXPECT_EQ(BassOutputThreadCount(), 0);
    }
    double Seconds(DWORD H)
    {
        return BASS_ChannelBytes2Seconds(H, BASS_ChannelGetPosition(H, BASS_POS_BYTE));
    }

    // Built before SetUp and destroyed after TearDown, so the sink is in place before the output
    // starts and is removed only once the output has been freed.
    TOutputRecorder Rec;
};

// Waits up to 15 s for Done, looking every 20 ms.
bool BassOutputWaitUntil(const std::function<bool()> &Done)
{
    // The steady clock keeps the deadline right when the system time is changed.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!Done() && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Looks once more, so a condition that came true during the last sleep still counts.
    return Done();
}

} // namespace

TEST_F(BassPlayback, PositionGrowsAndTheEndSyncFiresOnceOnTheEventThread)
{
    const QString File = audiofixtures::Sine(1);
    ASSERT_FALSE(File.isEmpty());
    const HSTREAM H = BASS_StreamCreateFile(false, File, 0, 0, BASS_SAMPLE_FLOAT | BASS_UNICODE);
    ASSERT_NE(H, 0u) << BASS_ErrorGetCode();
    TSyncLog Log;
    Log.Rec = &Rec;
    ASSERT_NE(BASS_ChannelSetSync(H, BASS_SYNC_END, 0, &OnEnd, &Log), 0u);
    // Set out of order; they fire in the order heard, each once.
    ASSERT_NE(BASS_ChannelSetSync(H, BASS_SYNC_POS, BASS_ChannelSeconds2Bytes(H, 0.6), &OnPos, &Log), 0u);
    ASSERT_NE(BASS_ChannelSetSync(H, BASS_SYNC_POS, BASS_ChannelSeconds2Bytes(H, 0.3), &OnPos, &Log), 0u);
    EXPECT_EQ(Seconds(H), 0.0);
    ASSERT_TRUE(BASS_ChannelPlay(H, false));
    // The condition runs with the recorder's lock held, so it may use Seconds, Heard and the log's
    // lists, but not Count, Left or Right, which lock again.
    ASSERT_TRUE(Rec.Wait([&] { return Seconds(H) > 0.3; }));
    const double Early = Seconds(H);
    // The second half covers a late wake-up: with Early at 0.95 the position would have to pass
    // 1.05, which a one-second file never reaches, but by then all three syncs have fired.
    ASSERT_TRUE(Rec.Wait([&] { return Seconds(H) > Early + 0.1 || Log.Fired.size() == 3; }));
    ASSERT_TRUE(Rec.Wait([&] { return !Log.Fired.empty() && Log.Fired.back() == 2; }));
    // The sound heard so far is the whole file; then the device hears silence.
    const size_t AtEnd = Rec.Count();
    // 4410 frames are a tenth of a second, time enough for a sync that wrongly fires twice to show
    // up in the list.
    ASSERT_TRUE(Rec.Wait([&] { return Rec.Heard() > AtEnd + 4410; }));
    ASSERT_EQ(Log.Fired, (std::vector<int>{1, 1, 2}));
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(H, Log.Positions[0]), 0.3, 0.01);
    EXPECT_NEAR(BASS_ChannelBytes2Seconds(H, Log.Positions[1]), 0.6, 0.01);
    EXPECT_NE(Log.Threads[0], std::this_thread::get_id());
    EXPECT_NE(Log.Threads[0], Rec.Sink()) << "not on the device's thread";
    // One second is 44100 sounding frames; the margin of 600 is about 14 ms.
    EXPECT_NEAR(double(Sounding(Rec.Left())), 44100.0, 600.0);
    EXPECT_NEAR(Seconds(H), 1.0, 0.01);
    EXPECT_TRUE(BASS_StreamFree(H));
}

TEST_F(BassPlayback, NothingIsMixedPastAPositionSync)
{
    const QString File = audiofixtures::Sine(2);
    ASSERT_FALSE(File.isEmpty());
    // Without BASS_SAMPLE_FLOAT the stream has 16-bit samples, so a stereo frame is 4 bytes; the
    // position check below relies on it.
    const HSTREAM H = BASS_StreamCreateFile(false, File, 0, 0, 0);
    ASSERT_NE(H, 0u);
    TSyncLog Log;
    Log.Rec = &Rec;
    Log.FreeOnSync = true; // as a player closes at its range end
    ASSERT_NE(BASS_ChannelSetSync(H, BASS_SYNC_POS, BASS_ChannelSeconds2Bytes(H, 0.5), &OnPos, &Log), 0u);
    ASSERT_NE(BASS_ChannelSetSync(H, BASS_SYNC_END, 0, &OnEnd, &Log), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(H, false));
    ASSERT_TRUE(Rec.Wait([&] { return !Log.Fired.empty(); }));
    const size_t At = Log.HeardAt[0];
    // Listens on for a tenth of a second after the sync, so that anything mixed past it would be
    // recorded and counted.
    ASSERT_TRUE(Rec.Wait([&] { return Rec.Heard() > At + 4410; }));
    EXPECT_EQ(Log.Fired, std::vector<int>{1});
    // Converted by hand, because the sync has freed the handle: 0.5 s is 22050 frames * 4 = 88200
    // bytes.
    EXPECT_NEAR(double(Log.Positions[0]) / (44100 * 4), 0.5, 0.01);
    EXPECT_NEAR(double(Sounding(Rec.Left())), 22050.0, 300.0) << "the heard sound ends at the sync";
    EXPECT_FALSE(BASS_StreamFree(H)) << "freed by the sync";
}

TEST_F(BassPlayback, PauseHoldsAndASeekWhilePlayingMovesOn)
{
    const QString File = audiofixtures::Sine(2);
    ASSERT_FALSE(File.isEmpty());
    const HSTREAM H = BASS_StreamCreateFile(false, File, 0, 0, BASS_SAMPLE_FLOAT);
    ASSERT_NE(H, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(H, false));
    ASSERT_TRUE(Rec.Wait([&] { return Seconds(H) > 0.2; }));
    ASSERT_TRUE(BASS_ChannelPause(H));
    EXPECT_FALSE(BASS_ChannelPause(H)) << "not playing";
    size_t From = Rec.Count();
    ASSERT_TRUE(Rec.Wait([&] { return Rec.Heard() > From + 4410; })); // what was mixed ahead is heard
    const double Held = Seconds(H);
    // Counted anew once the sound mixed ahead has run out, so the stretch checked below has to be
    // silent throughout.
    From = Rec.Count();
    ASSERT_TRUE(Rec.Wait([&] { return Rec.Heard() > From + 4410; }));
    // Compared exactly: a paused stream's position may not move at all.
    EXPECT_EQ(Seconds(H), Held);
    EXPECT_EQ(Sounding(Rec.Left(From)), 0u);

    ASSERT_TRUE(BASS_ChannelPlay(H, false));
    ASSERT_TRUE(Rec.Wait([&] { return Seconds(H) > Held + 0.05; }));
    ASSERT_TRUE(BASS_ChannelSetPosition(H, BASS_ChannelSeconds2Bytes(H, 1.5), BASS_POS_BYTE));
    // The new position has to be reported at once, before any sound from it is heard; the wait
    // that follows shows that playing goes on from there.
    EXPECT_GE(Seconds(H), 1.5);
    ASSERT_TRUE(Rec.Wait([&] { return Seconds(H) > 1.6; }));
    EXPECT_TRUE(BASS_ChannelStop(H));
    EXPECT_TRUE(BASS_StreamFree(H));
}

TEST_F(BassPlayback, VolumeDspAndASecondStreamSetTheLevel)
{
    const QString Stereo = audiofixtures::Level();
    const QString Mono = audiofixtures::MonoLevel();
    ASSERT_FALSE(Stereo.isEmpty());
    ASSERT_FALSE(Mono.isEmpty());
    // Level is the expected peak: the file's 0.25, doubled if Dsp is set, times Volume, times
    // Streams. With the DSP that is 0.25 * 2 * 0.5 = 0.25, against 0.125 for half volume alone.
    struct {
        const char *Name;
        float Volume;
        bool Dsp;
        int Streams;
        float Level;
        bool Mono = false;
    } Cases[] = {{"as made", 1.0f, false, 1, 0.25f},
                 {"half volume", 0.5f, false, 1, 0.125f},
                 {"doubled by a DSP before the volume", 0.5f, true, 1, 0.25f},
                 {"two streams sum", 1.0f, false, 2, 0.5f},
                 {"mono on both sides at its level", 1.0f, false, 1, 0.25f, true}};
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        const QString File = C.Mono ? Mono : Stereo;
        std::vector<HSTREAM> Hs;
        for (int i = 0; i < C.Streams; ++i) {
            Hs.push_back(BASS_StreamCreateFile(false, File, 0, 0, 0));
            ASSERT_NE(Hs.back(), 0u);
            ASSERT_TRUE(BASS_ChannelSetAttribute(Hs.back(), BASS_ATTRIB_VOL, C.Volume));
            if (C.Dsp) {
                ASSERT_NE(BASS_ChannelSetDSP(Hs.back(), &Double16, nullptr, 0), 0u);
            }
        }
        // The peak is taken from here on only; otherwise the 0.5 of the two summed streams would
        // still show in the mono case, which expects 0.25.
        const size_t From = Rec.Count();
        for (HSTREAM H : Hs)
            ASSERT_TRUE(BASS_ChannelPlay(H, false));
        // Waits on the stream started last, so all of them have sounded together by then; 0.4 s is
        // well inside the one-second files.
        ASSERT_TRUE(Rec.Wait([&] { return Seconds(Hs.back()) > 0.4; }));
        EXPECT_NEAR(Peak(Rec.Left(From)), C.Level, 0.01f);
        if (C.Mono) {
            EXPECT_NEAR(Peak(Rec.Right(From)), C.Level, 0.01f);
        }
        for (HSTREAM H : Hs)
            EXPECT_TRUE(BASS_StreamFree(H));
        const size_t Freed = Rec.Count(); // what was mixed ahead is heard before the next case
        ASSERT_TRUE(Rec.Wait([&] { return Rec.Heard() > Freed + 4410; }));
    }
}

TEST_F(BassPlayback, TempoShortensTheSoundAtTheSamePitch)
{
    // Source is the length of the file in seconds, Heard the length of the sound that should come
    // out: at +50% tempo 1.5 s is played in 1.5 / 1.5 = 1 s.
    struct {
        const char *Name;
        QString File;
        float Tempo;
        double Source, Heard;
    } Cases[] = {
        {"tempo +50% on 44100 Hz stereo",
         audiofixtures::Tone(QStringLiteral("sine440_1500ms.wav"),
                             QStringLiteral("sine=f=440:r=44100:d=1.5")),
         50.0f, 1.5, 1.0},
        {"5.1 at 22050 Hz mixed down",
         audiofixtures::Tone(QStringLiteral("sine440_51_22k.wav"), QStringLiteral("sine=f=440:r=22050:d=0.5"),
                             6),
         0.0f, 0.5, 0.5},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        ASSERT_FALSE(C.File.isEmpty());
        // A decode stream makes no sound of its own; the tempo stream made from it is the one that
        // gets played.
        const HSTREAM Dec =
            BASS_StreamCreateFile(false, C.File, 0, 0, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
        ASSERT_NE(Dec, 0u);
        const HSTREAM H = BASS_FX_TempoCreate(Dec, 0);
        ASSERT_NE(H, 0u) << BASS_ErrorGetCode();
        EXPECT_EQ(BASS_FX_TempoGetSource(H), Dec);
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(H, BASS_ChannelGetLength(H, BASS_POS_BYTE)), C.Source, 0.01);
        ASSERT_TRUE(BASS_ChannelSetAttribute(H, BASS_ATTRIB_TEMPO, C.Tempo));
        TSyncLog Log;
        Log.Rec = &Rec;
        ASSERT_NE(BASS_ChannelSetSync(H, BASS_SYNC_END, 0, &OnEnd, &Log), 0u);
        const size_t From = Rec.Count();
        ASSERT_TRUE(BASS_ChannelPlay(H, false));
        ASSERT_TRUE(Rec.Wait([&] { return !Log.Fired.empty(); }));
        const std::vector<float> Heard = Rec.Left(From);
        EXPECT_NEAR(double(Sounding(Heard)) / 44100.0, C.Heard, 0.03);
        // Tells a tempo change from plain faster playback, which would raise 440 Hz to 660 and
        // give 1320 crossings a second.
        EXPECT_NEAR(CrossingsPerSecond(Heard), 880.0, 880.0 * 0.03);
        // At +50% the position ends near 1.5 although only one second was heard.
        EXPECT_NEAR(Seconds(H), C.Source, 0.05) << "positions in source terms";
        EXPECT_TRUE(BASS_StreamFree(H));
        EXPECT_FALSE(BASS_StreamFree(Dec)) << "freed with its tempo stream";
    }
}

TEST_F(BassPlayback, AQuietSpellIsHeardAsSilenceAndTheNextStartPlaysWhole)
{
    const QString File = audiofixtures::Sine(1);
    ASSERT_FALSE(File.isEmpty());
    TSyncLog Log;
    Log.Rec = &Rec;
    const HSTREAM First = BASS_StreamCreateFile(false, File, 0, 0, BASS_SAMPLE_FLOAT);
    ASSERT_NE(First, 0u);
    ASSERT_NE(BASS_ChannelSetSync(First, BASS_SYNC_END, 0, &OnEnd, &Log), 0u);
    ASSERT_TRUE(BASS_ChannelPlay(First, false));
    // Both streams write to the same log, so its size tells how many of them have ended.
    ASSERT_TRUE(Rec.Wait([&] { return Log.Fired.size() == 1; }));
    // Quiet for a while: the clock still hands on the silence it hears.
    const size_t AtEnd = Rec.Count();
    // A full second of silence has to reach the recorder, so frames keep coming while nothing
    // plays.
    ASSERT_TRUE(Rec.Wait([&] { return Rec.Heard() > AtEnd + 44100; }));
    const size_t From = Rec.Count();

    const HSTREAM Second = BASS_StreamCreateFile(false, File, 0, 0, BASS_SAMPLE_FLOAT);
    ASSERT_NE(Second, 0u);
    ASSERT_NE(BASS_ChannelSetSync(Second, BASS_SYNC_END, 0, &OnEnd, &Log), 0u);
    const size_t AtPlay = Rec.Count();
    ASSERT_TRUE(BASS_ChannelPlay(Second, false));
    ASSERT_TRUE(Rec.Wait([&] { return Log.Fired.size() == 2; }));
    EXPECT_NEAR(double(Sounding(Rec.Left(From))), 44100.0, 600.0) << "the second sound is heard whole";
    // A start that waited for the quiet spell would come a second late; a busy machine may delay
    // the mixer by up to half of that (seen: a third, under heavy load with the heap checked).
    EXPECT_LT(Log.HeardAt[1] - AtPlay, size_t(44100 + 22050)) << "and at once";
    // Counted over the whole recording, this shows that the first sound was heard whole as well: 2
    // * 44100 frames.
    EXPECT_NEAR(double(Sounding(Rec.Left())), 88200.0, 1200.0);
    EXPECT_TRUE(BASS_StreamFree(First));
    EXPECT_TRUE(BASS_StreamFree(Second));
}

TEST(BassOutput, HoldsOpenAndCloseTheOutput)
{
    const QString File = audiofixtures::Sine(1);
    ASSERT_FALSE(File.isEmpty());
    // With no hold on an output, a stream meant for playing is refused and there is nothing to
    // free.
    EXPECT_EQ(BASS_StreamCreateFile(false, File, 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_Free());

    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr)); // a second hold keeps the first output
    const HSTREAM H = BASS_StreamCreateFile(false, File, 0, 0, 0);
    ASSERT_NE(H, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(H, false));
    EXPECT_EQ(BASS_StreamCreateFile(false, QStringLiteral("/nonexistent.wav"), 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // Drops one hold of two, so the threads keep running; only the second free stops them and ends
    // the stream.
    EXPECT_TRUE(BASS_Free());
    EXPECT_EQ(BassOutputThreadCount(), 3);
    EXPECT_TRUE(BASS_Free());
    EXPECT_EQ(BassOutputThreadCount(), 0);
    EXPECT_FALSE(BASS_ChannelPlay(H, false)) << "the last hold freed the playing streams";
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    // SDL's dummy driver in tests: the default device opens and plays.
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    // The number of threads depends on the device: two here, three on the no-sound device above.
    EXPECT_EQ(BassOutputThreadCount(), 2);
    const HSTREAM D = BASS_StreamCreateFile(false, File, 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(D, false));
    EXPECT_TRUE(BASS_Free());
    EXPECT_EQ(BassOutputThreadCount(), 0);
}

// A program that ends with the output still held (its modules never freed) still ends: the
// engine stops and joins its threads as it goes.
TEST(BassOutput, AProgramEndsWithTheOutputStillHeld)
{
    // The child process runs the test program anew instead of going on from a fork, so it doesn't
    // inherit a state left by threads of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the static destructors with the output still held, which is the case under
    // test. _Exit skips them, so code 3 can only mean that the output didn't start.
    EXPECT_EXIT(
        {
            if (!BASS_Init(0, 44100, 0, nullptr, nullptr) || BassOutputThreadCount() == 0)
                std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(BassOutput, TheSoundCardClosesWhileNothingPlaysAndAStartOpensItAgain)
{
    const QString File = audiofixtures::Sine(1);
    ASSERT_FALSE(File.isEmpty());
    // SDL's dummy driver in tests stands for the sound card.
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    EXPECT_TRUE(BassOutputDeviceOpen());
    EXPECT_TRUE(BassOutputWaitUntil([] { return !BassOutputDeviceOpen(); })) << "closed while nothing plays";

    // Atomic because the sync counts on a thread of the engine while the test reads. It is passed
    // as the user pointer, since a lambda with captures can't be a plain callback.
    std::atomic<int> Ends{0};
    const HSTREAM H = BASS_StreamCreateFile(false, File, 0, 0, BASS_SAMPLE_FLOAT);
    ASSERT_NE(H, 0u);
    ASSERT_NE(BASS_ChannelSetSync(
                  H, BASS_SYNC_END, 0,
                  [](HSYNC, DWORD, DWORD, void *U) { ++*static_cast<std::atomic<int> *>(U); }, &Ends),
              0u);
    // The second round uses the same stream and sync. Playing with restart set takes the stream
    // back from its end, and Ends goes from 1 to 2.
    for (int Round = 0; Round < 2; ++Round) {
        SCOPED_TRACE(Round);
        ASSERT_TRUE(BASS_ChannelPlay(H, true));
        EXPECT_TRUE(BassOutputWaitUntil([] { return BassOutputDeviceOpen(); }))
            << "opened again by the start";
        EXPECT_TRUE(BassOutputWaitUntil([&] { return Ends.load() == Round + 1; })) << "played to its end";
        EXPECT_NEAR(BASS_ChannelBytes2Seconds(H, BASS_ChannelGetPosition(H, BASS_POS_BYTE)), 1.0, 0.01);
        EXPECT_TRUE(BassOutputWaitUntil([] { return !BassOutputDeviceOpen(); })) << "closed again after it";
    }
    EXPECT_TRUE(BASS_Free());
    EXPECT_EQ(BassOutputThreadCount(), 0);
    EXPECT_FALSE(BassOutputDeviceOpen());
}

// A keeper holds the sound card open through quiet spells, paused, so a start needs no second
// opening; taken while the card is closed it opens it at once, and once it goes the card closes again.
TEST(BassOutput, AKeeperHoldsTheSoundCardOpenThroughQuietSpells)
{
    const QString File = audiofixtures::Sine(1);
    ASSERT_FALSE(File.isEmpty());
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    // Lets the card close first, so that the open card seen below is the keeper's doing and not
    // left over from BASS_Init.
    ASSERT_TRUE(BassOutputWaitUntil([] { return !BassOutputDeviceOpen(); }));
    const HSTREAM H = BASS_StreamCreateFile(false, File, 0, 0, BASS_SAMPLE_FLOAT);
    ASSERT_NE(H, 0u);
    {
        // Needs a name: an unnamed temporary would be gone at the end of this line, and the hold
        // with it.
        const TBassDeviceKeeper Keeper;
        EXPECT_TRUE(BassOutputDeviceOpen()) << "opened by the keeper";
        // The count is compared at the end, because a card that closed and opened again in between
        // would look open at both checks.
        const uint64_t Opens = BassOutputDeviceOpens();
        ASSERT_TRUE(BASS_ChannelPlay(H, true));
        EXPECT_TRUE(BassOutputWaitUntil([H] { return BASS_ChannelGetPosition(H, BASS_POS_BYTE) > 0; }));
        ASSERT_TRUE(BASS_ChannelPause(H));
        // Read after the pause, so the wait below needs a quiet spell counted since then, however
        // long that takes on a busy machine.
        const uint64_t Spells = BassLongQuietSpells();
        EXPECT_TRUE(BassOutputWaitUntil([Spells] { return BassLongQuietSpells() > Spells; }));
        EXPECT_TRUE(BassOutputDeviceOpen());
        const QWORD Paused = BASS_ChannelGetPosition(H, BASS_POS_BYTE);
        ASSERT_TRUE(BASS_ChannelPlay(H, false));
        EXPECT_TRUE(
            BassOutputWaitUntil([H, Paused] { return BASS_ChannelGetPosition(H, BASS_POS_BYTE) > Paused; }));
        EXPECT_EQ(BassOutputDeviceOpens(), Opens);
        // Paused before the keeper goes, so that neither the keeper nor a playing stream holds the
        // card open.
        ASSERT_TRUE(BASS_ChannelPause(H));
    }
    EXPECT_TRUE(BassOutputWaitUntil([] { return !BassOutputDeviceOpen(); })) << "closed once the keeper went";
    EXPECT_TRUE(BASS_StreamFree(H));
    EXPECT_TRUE(BASS_Free());
}
