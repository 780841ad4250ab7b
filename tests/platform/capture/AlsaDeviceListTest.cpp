// The ALSA capture list under a user's own ALSA configuration.
#include "platform/capture/CaptureDevices.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// Sets an environment variable for the scope and puts the old value back.
class TEnvScope
{
public:
    TEnvScope(const char *Name, const QString &Value) : FName(Name)
    {
        if (const char *Old = std::getenv(Name))
            FOld = Old;
        setenv(Name, Value.toLocal8Bit().constData(), 1);
    }
    ~TEnvScope()
    {
        if (FOld)
            setenv(FName, FOld->c_str(), 1);
        else
            unsetenv(FName);
    }
    TEnvScope(const TEnvScope &) = delete;
    TEnvScope &operator=(const TEnvScope &) = delete;

private:
    const char *FName;
    std::optional<std::string> FOld;
};

// ALSA reads only this file: the machine's own configuration stays out. Name hints are shown
// for definitions without a hint section, as the stock configuration does.
QString WriteAlsaConfig(const testsupport::TempDir &Dir, const QByteArray &Pcms)
{
    const QString Path = Dir.file(QStringLiteral("asound.conf"));
    testsupport::WriteFileBytes(Path, "defaults.namehint.showall on\n" + Pcms);
    return Path;
}

} // namespace

// A default PCM of the user's own, as ~/.asoundrc defines it, has no description.
TEST(AlsaDeviceListTest, ADefaultPcmWithoutADescriptionIsListedWithoutACrash)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempDir Dir;
    const TEnvScope Config(
        "ALSA_CONFIG_PATH",
        WriteAlsaConfig(Dir, "pcm.null { type null hint { description \"Discard all samples\" } }\n"
                             "pcm.!default { type plug slave.pcm \"null\" }\n"));
    // No sound server answers, so the list falls back to ALSA's.
    const TEnvScope Pulse("PULSE_SERVER", QStringLiteral("unix:") + Dir.file(QStringLiteral("no-server")));
    EXPECT_EXIT(
        {
            const TCaptureDeviceTable Table = TCaptureDeviceTable::FromSystem();
            // Neither entry belongs to a sound card: no microphone.
            std::_Exit(Table.Devices(ckAudio).empty() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// Names and descriptions as libavdevice's list gives them, for entries with every field and
// entries missing some; playback-only entries are left out.
TEST(AlsaDeviceListTest, CapturePcmsAreListedByNameAndLastDescriptionLine)
{
    struct TCase {
        const char *Name;
        QByteArray Pcms;
        std::vector<std::pair<QString, QString>> Expected;
    };
    const TCase Cases[] = {
        {"a description over lines gives its last",
         "pcm.mic { type null hint { description \"USB Mic\nHardware device\" } }\n",
         {{QStringLiteral("mic"), QStringLiteral("Hardware device")}}},
        {"a description ending in a line break is kept whole",
         "pcm.mic { type null hint { description \"USB Mic\n\" } }\n",
         {{QStringLiteral("mic"), QStringLiteral("USB Mic\n")}}},
        {"no description gives an empty one",
         "pcm.!default { type plug slave.pcm \"null\" }\n",
         {{QStringLiteral("default"), QString()}}},
        {"only entries that capture",
         "pcm.in { type null hint { description \"Line in|IOIDInput\" } }\n"
         "pcm.out { type null hint { description \"Speakers|IOIDOutput\" } }\n"
         "pcm.both { type null hint { description \"Either way\" } }\n",
         {{QStringLiteral("in"), QStringLiteral("Line in")},
          {QStringLiteral("both"), QStringLiteral("Either way")}}},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        testsupport::TempDir Dir;
        const TEnvScope Config("ALSA_CONFIG_PATH", WriteAlsaConfig(Dir, C.Pcms));
        std::vector<TCaptureSource> Sources{{QStringLiteral("kept"), QString()}};
        ASSERT_TRUE(AlsaCaptureSources(Sources));
        std::vector<std::pair<QString, QString>> Got;
        for (const TCaptureSource &S : Sources)
            Got.emplace_back(S.Name, S.Description);
        std::vector<std::pair<QString, QString>> Want{{QStringLiteral("kept"), QString()}};
        Want.insert(Want.end(), C.Expected.begin(), C.Expected.end());
        EXPECT_EQ(Got, Want);
    }
}

// Where every entry has a description, the list is libavdevice's own.
TEST(AlsaDeviceListTest, DescribedPcmsAreListedAsLibavdeviceListsThem)
{
    testsupport::TempDir Dir;
    const TEnvScope Config(
        "ALSA_CONFIG_PATH",
        WriteAlsaConfig(Dir, "pcm.null { type null hint { description \"Discard all samples\" } }\n"
                             "pcm.mic { type null hint { description \"USB Mic\nHardware device\" } }\n"
                             "pcm.out { type null hint { description \"Speakers|IOIDOutput\" } }\n"
                             "pcm.in { type null hint { description \"Line in\n|IOIDInput\" } }\n"));
    avdevice_register_all();
    const AVInputFormat *Alsa = av_find_input_format("alsa");
    ASSERT_NE(Alsa, nullptr);
    AVDeviceInfoList *List = nullptr;
    ASSERT_GE(avdevice_list_input_sources(Alsa, nullptr, nullptr, &List), 0);
    std::vector<std::pair<QString, QString>> Theirs;
    for (int I = 0; I < List->nb_devices; ++I)
        Theirs.emplace_back(QString::fromUtf8(List->devices[I]->device_name),
                            QString::fromUtf8(List->devices[I]->device_description));
    avdevice_free_list_devices(&List);

    std::vector<TCaptureSource> Sources;
    ASSERT_TRUE(AlsaCaptureSources(Sources));
    std::vector<std::pair<QString, QString>> Ours;
    for (const TCaptureSource &S : Sources)
        Ours.emplace_back(S.Name, S.Description);
    EXPECT_EQ(Ours, Theirs);
    EXPECT_EQ(Ours.size(), 3u);
}
