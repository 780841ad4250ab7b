// The capture device list and recording from a capture device through the encoder.
#include "platform/capture/CaptureDevices.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/capture/CaptureRecording.h"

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
