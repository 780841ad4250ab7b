// The capture device list and recording from a capture device through the encoder.
#include "platform/capture/CaptureDevices.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/capture/CaptureRecording.h"
#include "tests/platform/capture/HeldMicrophone.h"

#include <QFileInfo>

#include <condition_variable>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

TEST(CaptureDevicesTest, ListsFriendlyNamesOfTheKind)
{
    TCaptureDeviceTable Table;
    QStringList L{QStringLiteral("kept")};
    EXPECT_FALSE(EnumDirectShowDevices(L, ckAudio, false, Table)); // no microphone
    EXPECT_EQ(L, QStringList{QStringLiteral("kept")});

    Table.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Mic"), 44100, 1));
    Table.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Mic"), 48000, 2));
    Table.Add(ckVideo, {QStringLiteral("Camera"), QStringLiteral("v4l2"), QStringLiteral("/dev/video0")});
    EXPECT_TRUE(EnumDirectShowDevices(L, ckAudio, false, Table));
    EXPECT_EQ(L, (QStringList{QStringLiteral("kept"), QStringLiteral("Mic"), QStringLiteral("Mic")}));
    QStringList V;
    EXPECT_TRUE(EnumDirectShowDevices(V, ckVideo, true, Table));
    EXPECT_EQ(V, QStringList{QStringLiteral("video=Camera")});
    EXPECT_FALSE(EnumDirectShowDevices(V, 7, false, Table));

    TCaptureDevice D;
    ASSERT_TRUE(Table.Device(ckAudio, -1, D)); // no choice: the default, the first
    EXPECT_TRUE(D.Url.startsWith(QLatin1String("sine=frequency=440:sample_rate=44100")));
    ASSERT_TRUE(Table.Device(ckAudio, 1, D));
    EXPECT_TRUE(D.Url.contains(QLatin1String("48000")));
    EXPECT_FALSE(TCaptureDeviceTable().Device(ckAudio, 0, D));
}

TEST(CaptureDevicesTest, OnlyRealDevicesOfTheSystemListAreOffered)
{
    // What libavdevice lists on a machine with one sound card, and on one with none.
    const std::vector<TCaptureSource> AlsaCard = {
        {QStringLiteral("null"),
         QStringLiteral("Discard all samples (playback) or generate zero samples (capture)")},
        {QStringLiteral("default"),
         QStringLiteral("Default ALSA Output (currently PulseAudio Sound Server)")},
        {QStringLiteral("hw:CARD=PCH,DEV=0"),
         QStringLiteral("HDA Intel PCH, ALC892 Analog\nDirect hardware device")},
        {QStringLiteral("plughw:CARD=PCH,DEV=0"),
         QStringLiteral("HDA Intel PCH, ALC892 Analog\nHardware device")},
        {QStringLiteral("sysdefault:CARD=PCH"),
         QStringLiteral("HDA Intel PCH, ALC892 Analog\nDefault Audio Device")},
        {QStringLiteral("hw:CARD=Mic,DEV=0"), QStringLiteral("USB Mic\nDirect hardware device")},
    };
    const std::vector<TCaptureSource> Pulse = {
        {QStringLiteral("auto_null.monitor"), QStringLiteral("Monitor of Dummy Output")},
        {QStringLiteral("alsa_input.usb-mic"), QStringLiteral("USB Mic Mono")},
    };
    struct TCase {
        const char *Name;
        const char *Format;
        std::vector<TCaptureSource> Sources;
        QStringList Friendly;
        QStringList Urls;
    };
    const TCase Cases[] = {
        {"no card", "alsa", {AlsaCard[0]}, {}, {}},
        {"cards",
         "alsa",
         AlsaCard,
         {QStringLiteral("HDA Intel PCH, ALC892 Analog"), QStringLiteral("USB Mic")},
         {QStringLiteral("sysdefault:CARD=PCH"), QStringLiteral("hw:CARD=Mic,DEV=0")}},
        {"server without card", "pulse", {Pulse[0]}, {}, {}},
        {"server", "pulse", Pulse, {QStringLiteral("USB Mic Mono")}, {QStringLiteral("alsa_input.usb-mic")}},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        QStringList Friendly, Urls;
        for (const TCaptureDevice &D : RealCaptureDevices(QString::fromLatin1(C.Format), C.Sources)) {
            Friendly << D.FriendlyName;
            Urls << D.Url;
            EXPECT_EQ(D.Format, QString::fromLatin1(C.Format));
        }
        EXPECT_EQ(Friendly, C.Friendly);
        EXPECT_EQ(Urls, C.Urls);
    }
}

TEST(CaptureDevicesTest, SystemListAnswersWithoutASoundServer)
{
    // Whatever the machine has: the call returns, and a device it lists opens with its own format.
    QStringList L;
    const bool Any = EnumDirectShowDevices(L, ckAudio, false);
    EXPECT_EQ(Any, !L.isEmpty());
    for (const TCaptureDevice &D : TCaptureDeviceTable::FromSystem().Devices(ckAudio)) {
        EXPECT_TRUE(D.Format == QLatin1String("pulse") || D.Format == QLatin1String("alsa"))
            << D.Format.toStdString();
        EXPECT_NE(D.Url, QStringLiteral("null")) << "ALSA's null device records no microphone";
    }
}

TEST(CaptureDevicesTest, RecordsForTheTimeItRunsLessItsPause)
{
    testsupport::TempDir Dir;
    struct TCase {
        const char *Name;
        int PauseMs;
        double Seconds;
    };
    for (const TCase &C : {TCase{"plain", 0, 2.0}, TCase{"paused", 1000, 2.0}}) {
        SCOPED_TRACE(C.Name);
        TFFEncoder E;
        const QString File = Dir.file(QString::fromLatin1(C.Name) + QStringLiteral(".wav"));
        capturetest::TRecordTimes Times;
        const QString Err = capturetest::Record(E, SineCaptureStandIn(QStringLiteral("Mic"), 44100, 1), File,
                                                "-acodec pcm_s16le -ar 44100 -ac 1", 2000, C.PauseMs, &Times);
        ASSERT_TRUE(Err.isEmpty()) << Err.toStdString();
        const capturetest::TWritten W = capturetest::Probe(File);
        ASSERT_TRUE(W.Error.isEmpty()) << W.Error.toStdString();
        // What was seen on the clock bounds the record however slow the machine is, give or take a
        // block of sound at either end and around the pause.
        constexpr int64_t Slack = 150;
        const auto Ms = int64_t(W.Seconds * 1000);
        EXPECT_GE(Ms, Times.Least - Slack);
        EXPECT_LE(Ms, Times.Most + Slack);
        EXPECT_NEAR(W.Seconds, C.Seconds, 0.1 + (Times.Most - Times.Least) / 1000.0);
    }
}

TEST(CaptureDevicesTest, AudioHookSeesCapturedFrames)
{
    testsupport::TempDir Dir;
    TFFEncoder E;
    std::atomic<int> Frames{0}, Channels{0};
    E.OnAudioInputHook = [&](TFFEncoder *, const TAudioHookInfo &I) {
        if (I.Frame && I.Frame->nb_samples > 0)
            ++Frames;
        Channels = I.Channels;
    };
    const QString Err = capturetest::Record(E, SineCaptureStandIn(QStringLiteral("Mic"), 48000, 2),
                                            Dir.file(QStringLiteral("h.wav")), "-acodec pcm_s16le", 500);
    ASSERT_TRUE(Err.isEmpty()) << Err.toStdString();
    EXPECT_GT(Frames.load(), 5);
    EXPECT_EQ(Channels.load(), 2);
}

// A stop while the microphone holds its next block of sound: Stop returns without waiting for
// that block, and what the encoder took before it is in the record. A stop while the device is
// still opening leaves either nothing (it took no sound: no file, no error) or what it took.
TEST(CaptureDevicesTest, AStopKeepsWhatWasCapturedAndNeverWaitsForTheDevice)
{
    enum TWhen { wOpening, wHoldingNextBlock };
    struct TCase {
        const char *Name;
        TWhen When;
    };
    // The device reads about 5 s of its sound to learn its layout before it opens.
    constexpr int32_t KBlocks = 256;
    const auto Check = [](const TCase &C) {
        testsupport::TempDir Dir;
        capturetest::THeldMicrophone Mic(Dir.path());
        ASSERT_TRUE(Mic.Made());
        const QString File = Dir.file(QStringLiteral("Recording1.mp3"));
        TFFEncoder E;
        std::mutex Lock;
        std::condition_variable Heard;
        int64_t Samples = 0;
        E.OnAudioInputHook = [&](TFFEncoder *, const TAudioHookInfo &I) {
            std::lock_guard L(Lock);
            Samples += I.Frame ? I.Frame->nb_samples : 0;
            Heard.notify_all();
        };
        const TCaptureDevice D = Mic.Device();
        const int32_t T = E.AddTask(CaptureInputName(D), CaptureInputOptions(D));
        ASSERT_GE(T, 0) << E.LastErrMsg().toStdString();
        TOutputOptions O;
        O.Options = "-acodec libmp3lame -ar 44100 -ac 1 -b:a 128k";
        ASSERT_GE(E.SetOutput(T, File, O), 0) << E.LastErrMsg().toStdString();
        ASSERT_TRUE(E.Start(1));
        ASSERT_TRUE(Mic.Plug()) << "the device never opened";
        int64_t Taken = 0;
        if (C.When == wOpening) {
            // The device is still reading its header: the stop comes before any sound.
            E.Stop(false);
            Mic.Speak(KBlocks, [&] { return E.Working(); });
        } else {
            // Once the encoder took all there is, the device's next read waits for more.
            ASSERT_TRUE(Mic.Speak(KBlocks, [&] { return E.Working(); }));
            std::unique_lock L(Lock);
            ASSERT_TRUE(Heard.wait_for(L, std::chrono::seconds(10), [&] {
                return Samples >= KBlocks * capturetest::THeldMicrophone::BlockSamples;
            })) << Samples;
            Taken = Samples;
        }
        auto Stopped = std::async(std::launch::async, [&] { E.Stop(true); });
        const bool Returned = Stopped.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        Mic.Unplug(); // lets a stop that waits on the device's read go on
        Stopped.wait();
        EXPECT_TRUE(Returned) << "Stop waited for the device's next block";
        const auto End = E.TakeRunEnd();
        ASSERT_TRUE(End.has_value());
        EXPECT_FALSE(End->Exception) << End->ExceptionMsg.toStdString();
        if (C.When == wOpening && !QFileInfo::exists(File))
            return; // a cancel
        ASSERT_TRUE(QFileInfo::exists(File));
        EXPECT_GT(QFileInfo(File).size(), 0);
        const capturetest::TWritten W = capturetest::Probe(File);
        ASSERT_TRUE(W.Error.isEmpty()) << W.Error.toStdString();
        // The coder's delay and padding aside, every sample taken before the stop is kept.
        EXPECT_GE(W.Seconds + 0.06, double(Taken) / capturetest::THeldMicrophone::Rate);
    };
    for (const TCase &C : {TCase{"while opening", wOpening},
                           TCase{"while the device holds its next block", wHoldingNextBlock}}) {
        SCOPED_TRACE(C.Name);
        Check(C);
    }
}
