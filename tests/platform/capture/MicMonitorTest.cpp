// The microphone monitor over stand-in sound sources, and the mixer with and without a sound server.
#include "platform/capture/MicMonitor.h"
#include "platform/capture/MicMixer.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/capture/HeldMicrophone.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace
{

// Points the sound server's address somewhere nothing listens for the life of the object.
class TNoSoundServer
{
public:
    TNoSoundServer()
    {
        FOld = qgetenv("PULSE_SERVER");
        FHad = qEnvironmentVariableIsSet("PULSE_SERVER");
        qputenv("PULSE_SERVER", QByteArray("unix:" + FDir.path().toUtf8() + "/no-such-socket"));
    }
    ~TNoSoundServer()
    {
        if (FHad)
            qputenv("PULSE_SERVER", FOld);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
    bool FHad = false;
};

} // namespace

TEST(MicMonitorTest, HandsOnBlocksOf1024FramesInTheAskedChannels)
{
    struct TCase {
        const char *Name;
        int32_t SourceChannels;
        int32_t Channels;
    };
    for (const TCase &C :
         {TCase{"mono", 1, 1}, TCase{"stereo from mono", 1, 2}, TCase{"mono from stereo", 2, 1}}) {
        SCOPED_TRACE(C.Name);
        TMicMonitor M;
        std::mutex Lock;
        std::atomic<int32_t> Blocks{0};
        int32_t Frames = 0, Channels = 0, Peak = 0;
        M.OnBlock = [&](const int16_t *S, int32_t F, int32_t Ch) {
            std::lock_guard<std::mutex> G(Lock);
            Frames = F;
            Channels = Ch;
            for (int32_t I = 0; I < F * Ch; ++I)
                Peak = std::max(Peak, std::abs(int32_t(S[I])));
            ++Blocks;
        };
        ASSERT_TRUE(
            M.Open(SineCaptureStandIn(QStringLiteral("Mic"), 44100, C.SourceChannels), 44100, C.Channels));
        for (int I = 0; I < 1000 && Blocks.load() < 5; ++I)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        M.Close();
        const int32_t After = Blocks.load();
        ASSERT_GE(After, 5);
        std::lock_guard<std::mutex> G(Lock);
        EXPECT_EQ(Frames, TMicMonitor::BlockFrames);
        EXPECT_EQ(Channels, C.Channels);
        EXPECT_GT(Peak, 1000); // the stand-in's sine is heard
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(Blocks.load(), After); // closed means joined: nothing more arrives
        EXPECT_FALSE(M.Running());
    }
}

TEST(MicMonitorTest, TheSystemsDefaultMicrophoneHandsOnBlocksWhenThereIsOne)
{
    // ALSA's "null" discards what it is given and makes silence up: no microphone.
    TCaptureDevice Device;
    for (const TCaptureDevice &D : TCaptureDeviceTable::FromSystem().Devices(ckAudio))
        if (D.Url != QStringLiteral("null")) {
            Device = D;
            break;
        }
    if (Device.Url.isEmpty())
        GTEST_SKIP() << "this computer lists no microphone";
    TMicMonitor M;
    std::atomic<int32_t> Blocks{0};
    M.OnBlock = [&](const int16_t *, int32_t Frames, int32_t Channels) {
        if (Frames == TMicMonitor::BlockFrames && Channels == 1)
            ++Blocks;
    };
    if (!M.Open(Device, 44100, 1))
        GTEST_SKIP() << "the microphone " << Device.FriendlyName.toStdString()
                     << " is listed but cannot be opened";
    for (int I = 0; I < 1000 && Blocks.load() < 3; ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    M.Close();
    EXPECT_GE(Blocks.load(), 3) << Device.FriendlyName.toStdString();
    EXPECT_FALSE(M.Running());
}

TEST(MicMonitorTest, ADeviceThatDoesNotOpenStartsNothing)
{
    TMicMonitor M;
    std::promise<bool> Opened;
    M.OnOpen = [&](bool Ok) { Opened.set_value(Ok); };
    // The device's kind is known: its opening is the monitor's, and it fails there.
    EXPECT_TRUE(M.Open({QStringLiteral("Gone"), QStringLiteral("lavfi"), QStringLiteral("no_such_filter=1")},
                       44100, 1));
    EXPECT_FALSE(Opened.get_future().get());
    M.Close();
    EXPECT_FALSE(M.Running());
    M.OnOpen = nullptr;
    EXPECT_FALSE(M.Open({QStringLiteral("Gone"), QStringLiteral("no_such_format"), QString()}, 44100, 1));
    EXPECT_FALSE(M.Running());
}

// A microphone that takes its time to open does not hold up whoever opens the monitor.
TEST(MicMonitorTest, OpenReturnsBeforeTheDeviceHasOpened)
{
    testsupport::TempDir Dir;
    capturetest::THeldMicrophone Mic(Dir.path());
    ASSERT_TRUE(Mic.Made());
    TMicMonitor M;
    std::atomic<bool> Heard{false};
    std::promise<void> FirstBlock;
    M.OnBlock = [&](const int16_t *, int32_t, int32_t) {
        if (!Heard.exchange(true))
            FirstBlock.set_value();
    };
    auto Opening = std::async(std::launch::async, [&] { return M.Open(Mic.Device(), 44100, 1); });
    const bool Returned = Opening.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The device opens once it has sound to read; the monitor then hands it on.
    ASSERT_TRUE(Mic.Plug());
    Mic.Speak(256, [&] { return !Heard.load(); });
    EXPECT_TRUE(Returned) << "Open waited for the device";
    EXPECT_TRUE(Opening.get());
    // The first block the monitor hands on answers; the bound only ends a run that never hears.
    FirstBlock.get_future().wait_for(std::chrono::seconds(10));
    EXPECT_TRUE(Heard.load());
    Mic.Unplug();
    M.Close();
}

TEST(MicMixerTest, WithoutASoundServerThereIsNoMixer)
{
    TNoSoundServer NoServer;
    TMicMixer Mixer;
    EXPECT_FALSE(Mixer.Open(QString()));
    EXPECT_FALSE(Mixer.IsOpen());
    bool Muted = false;
    uint16_t Volume = 0;
    EXPECT_FALSE(Mixer.GetMute(Muted));
    EXPECT_FALSE(Mixer.GetVolume(Volume));
    EXPECT_FALSE(Mixer.SetMute(true));
    EXPECT_FALSE(Mixer.SetVolume(100));
    EXPECT_FALSE(Mixer.PollChanges());
}

TEST(MicMixerTest, RealServerVolumeAndMuteComeBackAsWritten)
{
    TMicMixer Mixer;
    if (!Mixer.Open(QString()))
        GTEST_SKIP() << "no sound server on this computer";
    bool Muted = false;
    uint16_t Volume = 0;
    if (!Mixer.GetMute(Muted) || !Mixer.GetVolume(Volume))
        GTEST_SKIP() << "the sound server has no recording source";
    // Put back what the user had, whatever happens below.
    struct TRestore {
        TMicMixer &M;
        bool Muted;
        uint16_t Volume;
        ~TRestore()
        {
            M.SetMute(Muted);
            M.SetVolume(Volume);
        }
    } Restore{Mixer, Muted, Volume};
    ASSERT_TRUE(Mixer.SetVolume(30000));
    uint16_t Read = 0;
    ASSERT_TRUE(Mixer.GetVolume(Read));
    EXPECT_NEAR(Read, 30000, 700);
    ASSERT_TRUE(Mixer.SetMute(!Muted));
    bool ReadMuted = Muted;
    ASSERT_TRUE(Mixer.GetMute(ReadMuted));
    EXPECT_EQ(ReadMuted, !Muted);
}
