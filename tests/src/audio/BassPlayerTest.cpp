// The audio player over the sound layer, on the no-sound device.
#include "src/audio/BassPlayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Thread.h"
#include "src/timeline/VolumeMapControl.h"
#include "tests/platform/audio/AudioFixtures.h"

#include <gtest/gtest.h>

#include "tests/common/MainThreadWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <thread>

namespace
{

// Runs TBassPlayer on real streams: generated sine files are opened, played, sought, faded and
// muted, and the outcome is read from the player's getters or straight from the BASS channel. The
// fixture holds the device for the length of a test, and Make hands out initialised players whose
// pause events feed one shared counter. File name, range, speed and fades are set on a closed
// player, because Open works from them. End events arrive on the test's own thread while WaitUntil
// runs, so tests wait for them by count. Tests outside the fixture cover a player before Init, the
// gain arithmetic and the release of the output.
class BassPlayerTest : public ::testing::Test
{
protected:
    // The first hold chooses the device: the no-sound one, whatever the players ask for.
    void SetUp() override { ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr)); }
    // Players are locals of the test body and are gone by now, so this releases the fixture's own
    // hold; a failure means that something else already gave it up.
    void TearDown() override { EXPECT_TRUE(BASS_Free()); }

    // Tempo names the tempo library, which has to happen before Init; the tests that change the
    // speed ask for it. A failed Init is only recorded, since ASSERT cannot be used in a function
    // that returns a value, and the player is returned all the same.
    std::unique_ptr<TBassPlayer> Make(bool Tempo = false)
    {
        auto P = std::make_unique<TBassPlayer>(nullptr);
        if (Tempo)
            P->BassFXLibrary = QStringLiteral("bass_fx.dll");
        EXPECT_TRUE(P->Init(nullptr));
        // The handler captures the fixture, so a player must not outlive the test that made it.
        P->OnPause = [this](TObject *) { ++Pauses; };
        return P;
    }

    // Running total over a whole test. GoogleTest builds a new fixture object for each test, so it
    // starts at zero every time.
    int Pauses = 0;
};

} // namespace

// Calls that need the sound library raise one and the same message before Init, while Close,
// SetSpeed and FreeBass work without it.
TEST(BassPlayerBare, StreamOperationsRaiseBeforeInit)
{
    TBassPlayer P(nullptr);
    EXPECT_FALSE(P.IsBassLoaded());
    const QString NotFound = QStringLiteral("Не найден компонент для воспроизведения аудио.");
    // Wrapped as functions so that one loop can check them all; the casts drop the results of the
    // two getters.
    const std::function<void()> Raising[] = {[&] { P.Open(); },           [&] { P.Play(); },
                                             [&] { P.Pause(); },          [&] { P.Stop(); },
                                             [&] { (void)P.Position(); }, [&] { (void)P.Length(); },
                                             [&] { P.SetVolume(50); },    [&] { P.ClearParams(); }};
    for (const auto &Call : Raising) {
        try {
            Call();
            // Reached only when the call returned normally. An exception of a type other than
            // Exception is not caught here and fails the whole test.
            ADD_FAILURE() << "no exception";
        } catch (const Exception &E) {
            EXPECT_EQ(E.Message(), NotFound);
        }
    }
    EXPECT_FALSE(P.Close()) << "nothing open: no check";
    P.SetSpeed(2.0f);
    EXPECT_EQ(P.Speed(), 2.0f);
    // Zero, negative, infinite and NaN speeds give 1. The speed is 2 when the loop starts, so the
    // first pass shows that a bad value resets the speed instead of keeping the old one.
    for (float Bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        P.SetSpeed(Bad);
        EXPECT_EQ(P.Speed(), 1.0f);
    }
    EXPECT_FALSE(P.FreeBass());
}

// Walks one player through its modes and checks the result, the mode and the pause count after
// each call.
TEST_F(BassPlayerTest, ModesResultsAndPauseEvents)
{
    const QString File = audiofixtures::Sine(2);
    ASSERT_FALSE(File.isEmpty());
    auto P = Make();
    // After Init a player with nothing open answers zero here, where a player without Init raises.
    EXPECT_EQ(P->Position(), 0);
    EXPECT_EQ(P->Length(), 0);

    // A missing file, an empty name, and a file that exists but holds no audio: the test program
    // itself.
    for (const QString &Bad :
         {QStringLiteral("/nonexistent.mp3"), QString(), QCoreApplication::applicationFilePath()}) {
        P->FileName = Bad;
        EXPECT_EQ(P->Open(), 0u) << Bad.toStdString();
        EXPECT_EQ(P->Mode(), bsmClose);
    }
    P->FileName = File;
    ASSERT_NE(P->Open(), 0u);
    EXPECT_EQ(P->FileInfo().chans, 2u);
    // Lengths and positions are in milliseconds, so the two-second tone gives 2000.
    EXPECT_EQ(P->Length(), 2000);

    // The rows run in order on the same player, and each starts from the mode the row above left,
    // so they cannot be reordered or run alone.
    struct {
        const char *Step;
        std::function<bool()> Call;
        bool Result;
        TBassPlayerMode Mode;
        // The total so far, not the events of this step. Stop leaves the player in bsmPause and
        // raises the count from 1 to 2, closing raises it to 3, and the calls on a closed player
        // leave it at 3.
        int Pauses;
    } Steps[] = {{"pause before play", [&] { return P->Pause(); }, false, bsmOpen, 0},
                 {"play", [&] { return P->Play(); }, true, bsmPlay, 0},
                 {"pause", [&] { return P->Pause(); }, true, bsmPause, 1},
                 {"resume", [&] { return P->Play(); }, true, bsmPlay, 1},
                 {"stop", [&] { return P->Stop(); }, true, bsmPause, 2},
                 {"close", [&] { return P->Close(); }, true, bsmClose, 3},
                 {"close again", [&] { return P->Close(); }, false, bsmClose, 3},
                 {"play closed", [&] { return P->Play(); }, false, bsmClose, 3},
                 {"stop closed", [&] { return P->Stop(); }, false, bsmClose, 3}};
    for (const auto &S : Steps) {
        SCOPED_TRACE(S.Step);
        EXPECT_EQ(S.Call(), S.Result);
        EXPECT_EQ(P->Mode(), S.Mode);
        EXPECT_EQ(Pauses, S.Pauses);
    }
    EXPECT_EQ(P->Position(), 0);
    EXPECT_EQ(P->StreamHandle(), 0u);
}

// One player takes all the files in turn, so a refused file must also leave it fit to open the
// next one.
TEST_F(BassPlayerTest, BadFilesStayClosedAndAVideoPlaysItsSound)
{
    const QString Wav = audiofixtures::Sine(1);
    ASSERT_FALSE(Wav.isEmpty());
    testsupport::TempDir Dir;
    const QByteArray Bytes = testsupport::ReadFileBytes(Wav);
    testsupport::WriteFileBytes(Dir.file(QStringLiteral("empty.wav")), QByteArray());
    // Twenty bytes end inside the header of a WAV file, whose usual shortest form takes 44 bytes.
    testsupport::WriteFileBytes(Dir.file(QStringLiteral("truncated.wav")), Bytes.left(20));
    testsupport::WriteFileBytes(Dir.file(QStringLiteral("text.mp3")), QByteArray("no sound in here\n"));
    auto P = Make(true);
    // The last name is never written, so it stands for a file that is missing.
    for (const char *Name : {"empty.wav", "truncated.wav", "text.mp3", "gone.wav"}) {
        P->FileName = Dir.file(QLatin1String(Name));
        EXPECT_EQ(P->Open(), 0u) << Name;
        EXPECT_EQ(P->Mode(), bsmClose);
        EXPECT_EQ(P->Length(), 0);
    }
    const QString Video = mediafixtures::Make(
        QStringLiteral("video_with_sound.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=s=64x48:r=10:d=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=f=440:d=1"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-shortest"), QStringLiteral("-f"), QStringLiteral("mp4")});
    ASSERT_FALSE(Video.isEmpty());
    P->FileName = Video;
    ASSERT_NE(P->Open(), 0u);
    // AAC stores sound in blocks of 1024 samples, so the decoded length need not be exactly one
    // second; 60 ms allows for a few blocks.
    EXPECT_NEAR(double(P->Length()), 1000.0, 60.0);
    int Ends = 0;
    P->OnEndPlaying = [&](TObject *) { ++Ends; };
    ASSERT_TRUE(P->Play());
    // The first end is awaited before the next file is opened, so that a count of 2 can only come
    // from the second stream.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ends == 1; }));

    // A file deleted while it plays ends its stream.
    const QString Copy = Dir.file(QStringLiteral("copy.wav"));
    testsupport::WriteFileBytes(Copy, Bytes);
    P->FileName = Copy;
    ASSERT_NE(P->Open(), 0u);
    ASSERT_TRUE(P->Play());
    ASSERT_TRUE(QFile::remove(Copy));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ends == 2; }));
    EXPECT_EQ(P->Mode(), bsmClose);
}

// Covers clamped seeks, the end of a set range, and a seek on a player that closed itself at that
// end.
TEST_F(BassPlayerTest, SeeksClampAndReopenAfterTheEnd)
{
    const QString File = audiofixtures::Sine(1);
    ASSERT_FALSE(File.isEmpty());
    auto P = Make();
    int Ends = 0;
    // Filled by the end event and compared below with the test's own thread. The two being equal
    // is also why Ends needs no lock.
    std::thread::id EndThread;
    P->OnEndPlaying = [&](TObject *Sender) {
        EXPECT_EQ(Sender, P.get());
        EXPECT_EQ(P->Mode(), bsmClose) << "closed before the event";
        EndThread = std::this_thread::get_id();
        ++Ends;
    };
    P->FileName = File;
    ASSERT_NE(P->Open(), 0u);
    // A seek before the start lands on 0 and one past the end on the file's 1000 ms. The last pair
    // shows that a stream placed at its end can still be moved back.
    for (auto [To, At] : {std::pair<int64_t, int64_t>{-100, 0}, {400, 400}, {99999, 1000}, {250, 250}}) {
        P->SetPosition(To);
        EXPECT_EQ(P->Position(), At) << To;
    }
    P->Close(); // the range is set after closing, before Open
    P->MinPosition = 0;
    P->MaxPosition = 300;
    ASSERT_NE(P->Open(), 0u);
    // Starting at 100 with the range ending at 300 leaves about 200 ms to play, well short of the
    // one-second file.
    P->SetPosition(100);
    ASSERT_TRUE(P->Play());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ends > 0; }));
    EXPECT_EQ(EndThread, std::this_thread::get_id());
    // The range is dropped when playback ends, so the next opening runs to the end of the file.
    EXPECT_EQ(P->MaxPosition, 0);
    // 600 lies past the old range end of 300, so reaching it shows that the limit is gone. The
    // player is closed here, and the seek opens the file by itself.
    P->SetPosition(600);
    EXPECT_EQ(P->Mode(), bsmOpen) << "reopened by the seek";
    EXPECT_EQ(P->Position(), 600);
    ASSERT_TRUE(P->Play());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Ends > 1; })) << "the end of the file, without a range";
    EXPECT_EQ(Ends, 2);
}

// Open shortens FaderIn and FaderOut when together they are longer than the range, giving each
// half of it.
TEST_F(BassPlayerTest, FadesShrinkToTheRangeInFileTime)
{
    const QString File = audiofixtures::Sine(2);
    ASSERT_FALSE(File.isEmpty());
    struct {
        // Min is a position in the file, while Max is counted at the set speed. With 1000, 2500
        // and speed 2 the file part runs from 1000 to 5000, which takes 2000 ms to hear, so two
        // fades of 1500 become 1000 each and two of 900 stay.
        int64_t Min, Max;
        float Speed;
        int64_t In, Out, NewIn, NewOut;
    } Cases[] = {
        {0, 4000, 1.0f, 3000, 3000, 2000, 2000},    // a range of 4000 ms
        {0, 0, 1.0f, 3000, 3000, 0, 0},             // no range end: no fades
        {0, 4000, 1.0f, 1000, 1000, 1000, 1000},    // they fit
        {1000, 2500, 2.0f, 1500, 1500, 1000, 1000}, // 4000 ms of file, fades last twice as long there
        {1000, 2500, 2.0f, 900, 900, 900, 900},
    };
    auto P = Make(true);
    P->FileName = File;
    for (const auto &C : Cases) {
        P->Close();
        P->MinPosition = C.Min;
        P->MaxPosition = C.Max;
        P->SetSpeed(C.Speed);
        // Open writes the shortened values back into these fields, so each case has to set both
        // again.
        P->FaderIn = C.In;
        P->FaderOut = C.Out;
        ASSERT_NE(P->Open(), 0u);
        EXPECT_EQ(P->FaderIn, C.NewIn) << C.Min << ".." << C.Max << " x" << C.Speed;
        EXPECT_EQ(P->FaderOut, C.NewOut);
    }
}

// UpdateVolume works out the volume for the current position from MaxVolume, the fades and the two
// envelopes, multiplied as percentages: envelopes of 50 and 80 give 40, and a half-done fade under
// a MaxVolume of 50 gives 25.
TEST_F(BassPlayerTest, VolumeTickAppliesEnvelopesFadesAndMaxVolume)
{
    const QString File = audiofixtures::Sine(2);
    ASSERT_FALSE(File.isEmpty());
    TVolumeMapControl Track, Main;
    // Both envelopes are flat, so the expected volume does not hang on the exact time at which
    // they are read.
    Track.AddPoint({0, 50}, false);
    Track.AddPoint({2000, 50}, false);
    Main.AddPoint({0, 80}, false);
    Main.AddPoint({100000, 80}, false);
    struct {
        const char *Name;
        int64_t Min, Max;
        float Speed;
        int64_t In, Out;
        int32_t MaxVolume;
        bool WithTrack, WithMain;
        // A file position. At speed 2 a fade-in of 400 covers 800 ms of file, from 200 to 1000, so
        // 600 is its middle. The range end of 900 is 1800 in the file and a fade-out of 300 starts
        // at 1200, so 1500 is the middle of that.
        int64_t Pos;
        int32_t Volume;
    } Cases[] = {
        {"no fade or envelope: MaxVolume", 0, 2000, 1.0f, 0, 0, 70, false, false, 500, 70},
        {"middle of the fade-in", 0, 2000, 1.0f, 1000, 0, 100, false, false, 500, 50},
        {"after the fade-in", 0, 2000, 1.0f, 400, 0, 100, false, false, 500, 100},
        {"middle of the fade-out", 0, 2000, 1.0f, 0, 1000, 100, false, false, 1500, 50},
        {"fade-out with MaxVolume", 0, 2000, 1.0f, 0, 1000, 50, false, false, 1500, 25},
        {"track envelope", 0, 2000, 1.0f, 0, 0, 100, true, false, 700, 50},
        {"main envelope on project time", 0, 2000, 1.0f, 0, 0, 100, false, true, 700, 80},
        {"both envelopes", 0, 2000, 1.0f, 0, 0, 100, true, true, 700, 40},
        {"speed 2: fade-in in file time", 200, 900, 2.0f, 400, 0, 100, false, false, 600, 50},
        {"speed 2: fade-out in file time", 200, 900, 2.0f, 0, 300, 100, false, false, 1500, 50},
        {"speed 2: past the fade-in", 200, 900, 2.0f, 400, 300, 100, false, false, 1100, 100},
    };
    auto P = Make(true);
    // Shows that the player asks its owner for the project time, which the main envelope is read
    // at.
    int64_t Asked = 0;
    P->OnGetTotalTimeEvent = [&](TObject *, int64_t &Time) {
        ++Asked;
        Time = 5000;
    };
    P->FileName = File;
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Name);
        // Drops what the previous case left behind. The file name is given again after it, before
        // Open needs it.
        P->ClearParams();
        P->FileName = File;
        P->MinPosition = C.Min;
        P->MaxPosition = C.Max;
        P->SetSpeed(C.Speed);
        P->FaderIn = C.In;
        P->FaderOut = C.Out;
        P->MaxVolume = C.MaxVolume;
        P->VolumeMapControlTrack = C.WithTrack ? &Track : nullptr;
        P->VolumeMapControlMain = C.WithMain ? &Main : nullptr;
        ASSERT_NE(P->Open(), 0u);
        // The stream is placed but not played, so the position stands still and the result is
        // exact.
        P->SetPosition(C.Pos);
        ASSERT_EQ(P->Position(), C.Pos);
        P->UpdateVolume();
        EXPECT_EQ(P->Volume(), C.Volume);
    }
    EXPECT_GT(Asked, 0);
    P->Lock();
    // The last case left the volume at 100, so a 3 that survives the update shows that the lock
    // held it back.
    P->SetVolume(3);
    P->UpdateVolume();
    EXPECT_EQ(P->Volume(), 3) << "a locked player is left alone";
    P->UnLock();
}

// Muting silences the channel while the player keeps the volume to return to, including one set
// during the mute.
TEST_F(BassPlayerTest, MuteRestoresTheVolume)
{
    const QString File = audiofixtures::Sine(1);
    ASSERT_FALSE(File.isEmpty());
    auto P = Make();
    P->FileName = File;
    ASSERT_NE(P->Open(), 0u);
    P->SetVolume(60);
    EXPECT_EQ(P->Volume(), 60);
    P->SetMute(true);
    // Starts at 1 so that the zero checked below must come from the channel, not from the
    // variable's first value.
    float V = 1;
    ASSERT_TRUE(BASS_ChannelGetAttribute(P->StreamHandle(), BASS_ATTRIB_VOL, &V));
    EXPECT_EQ(V, 0.0f);
    P->SetMute(false);
    EXPECT_EQ(P->Volume(), 60);
    P->SetMute(true);
    P->SetVolume(40); // silent while muted, heard after
    ASSERT_TRUE(BASS_ChannelGetAttribute(P->StreamHandle(), BASS_ATTRIB_VOL, &V));
    EXPECT_EQ(V, 0.0f);
    P->SetMute(false);
    EXPECT_EQ(P->Volume(), 40);
}

// ApplyGain changes a buffer in place. It takes the size in bytes, the channel count, the sample
// format flags and the gain.
TEST(BassPlayerGain, DspOnEachSampleWidth)
{
    int16_t S16[] = {1000, -1000, 20000, -20000};
    // Eight bytes are four 16-bit samples, two for each channel. 20000 times 2 is 40000, which is
    // held at 32767, and the negative one at -32768.
    TBassPlayer::ApplyGain(S16, sizeof(S16), 2, 0, 2.0);
    EXPECT_EQ(std::vector<int16_t>(std::begin(S16), std::end(S16)),
              (std::vector<int16_t>{2000, -2000, 32767, -32768}));
    float F[] = {0.25f, -0.75f};
    TBassPlayer::ApplyGain(F, sizeof(F), 1, BASS_SAMPLE_FLOAT, 2.0);
    EXPECT_EQ(F[0], 0.5f);
    EXPECT_EQ(F[1], -1.5f) << "float samples are not clamped";
    uint8_t B[] = {100, 200};
    // 200 times 1.5 is 300, more than a byte holds, so it stops at 255.
    TBassPlayer::ApplyGain(B, sizeof(B), 2, BASS_SAMPLE_8BITS, 1.5);
    EXPECT_EQ(B[0], 150);
    EXPECT_EQ(B[1], 255);
    // Only a gain above 1 touches the samples: at 0.5 the 1000 stays and does not become 500.
    for (double Gain : {1.0, 0.5}) {
        int16_t Same[] = {1000, -3};
        TBassPlayer::ApplyGain(Same, sizeof(Same), 2, 0, Gain);
        EXPECT_EQ(Same[0], 1000) << "no change at gain " << Gain;
    }
    // A channel count of zero leaves the buffer as it was.
    int16_t NoChannels[] = {1000};
    TBassPlayer::ApplyGain(NoChannels, sizeof(NoChannels), 0, 0, 2.0);
    EXPECT_EQ(NoChannels[0], 1000);
}

// Kept outside the fixture, because a hold on the device from there would keep the output from
// closing with the players.
TEST(BassPlayerLife, TheLastPlayerClosesTheOutput)
{
    const QString File = audiofixtures::Sine(1);
    ASSERT_FALSE(File.isEmpty());
    {
        // Both players live in this inner block, so that they are destroyed before the thread
        // count is checked.
        TBassPlayer A(nullptr), B(nullptr);
        ASSERT_TRUE(A.Init(nullptr));
        ASSERT_TRUE(B.Init(nullptr));
        A.FileName = B.FileName = File;
        ASSERT_NE(A.Open(), 0u);
        ASSERT_NE(B.Open(), 0u);
        ASSERT_TRUE(A.Play());
        ASSERT_TRUE(B.Play());
        ASSERT_TRUE(A.Init(nullptr)) << "re-initialising one player";
        EXPECT_EQ(A.Mode(), bsmClose);
        EXPECT_EQ(B.Mode(), bsmPlay) << "leaves the other playing";
        EXPECT_GT(BassOutputThreadCount(), 0);
    }
    EXPECT_EQ(BassOutputThreadCount(), 0);
}
