// The probe's adapter detection and its answers on a machine without the vendors' adapters.
#include "src/export/HardwareProbe.h"
#include "platform/ffmedia/FFDecoder.h"
#include "platform/win/Windows.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

// A DRM class folder with one card per vendor id.
void MakeCards(const TempDir &Dir, const QStringList &VendorIds)
{
    // The list index becomes the card number, so a first id of "0x10de" gives card0/device/vendor
    // with that id and a line feed. The reader of the folder therefore has to cope with the
    // trailing line feed.
    for (int i = 0; i < VendorIds.size(); ++i) {
        const QString card = Dir.file(QStringLiteral("card%1").arg(i));
        testsupport::WriteFileBytes(card + QStringLiteral("/device/vendor"), VendorIds[i].toLatin1() + "\n");
        // A connector entry names the same card again and is passed over.
        QDir().mkpath(card + QStringLiteral("-HDMI-A-1"));
    }
}

QString ProbeClip()
{
    return testsupport::BinDir() + QStringLiteral("/Resources/Qorv Software.265");
}

} // namespace

TEST(HardwareProbe, VendorWordsOfTheAdapterDescriptions)
{
    struct TRow {
        const char *Description;
        bool Nvidia, Intel, Amd;
    };
    // The maker's name alone does not set the AMD flag: the Radeon row sets it, while the FirePro
    // row, which also starts with "AMD", leaves all three flags false.
    const TRow rows[] = {
        {"Intel(R) UHD Graphics 630", false, true, false},
        {"AMD Radeon RX 580", false, false, true},
        {"AMD FirePro W5100", false, false, false},
        {"NVIDIA GeForce GTX 1060", true, false, false},
        {"Microsoft Basic Display Adapter", false, false, false},
    };
    for (const TRow &row : rows) {
        const TAdapterFlags flags = AdapterFlagsFromDescriptions({QLatin1String(row.Description)});
        SCOPED_TRACE(row.Description);
        EXPECT_EQ(flags.Nvidia, row.Nvidia);
        EXPECT_EQ(flags.Intel, row.Intel);
        EXPECT_EQ(flags.Amd, row.Amd);
    }
    // Flags add up over the list, so two descriptions set two flags in one result. The spellings
    // "nvidia" and "INTEL" also show that letter case does not matter.
    const TAdapterFlags both =
        AdapterFlagsFromDescriptions({QStringLiteral("nvidia quadro"), QStringLiteral("INTEL HD")});
    EXPECT_TRUE(both.Nvidia && both.Intel && !both.Amd);
}

TEST(HardwareProbe, AdaptersComeFromTheVendorIdsOfTheCards)
{
    TempDir dir;
    // The fourth id belongs to none of the three vendors. Its card still has to yield a
    // description, but that description must set no flag.
    MakeCards(dir, {QStringLiteral("0x10de"), QStringLiteral("0x8086"), QStringLiteral("0x1002"),
                    QStringLiteral("0x1af4")});
    const QStringList descriptions = DisplayDeviceDescriptions(dir.path());
    // Four cards and four connector entries lie in the folder. A size of 8 would mean that the
    // connectors were counted as cards.
    ASSERT_EQ(descriptions.size(), 4);
    const TAdapterFlags flags = AdapterFlagsFromDescriptions(descriptions);
    EXPECT_TRUE(flags.Nvidia && flags.Intel && flags.Amd);
    // A class folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(DisplayDeviceDescriptions(dir.file(QStringLiteral("none"))).isEmpty());
}

TEST(HardwareProbe, WithoutTheAdaptersEveryAnswerIsFalseAndNoFileIsLeft)
{
    TempDir dir;
    MakeCards(dir, {QStringLiteral("0x1af4")});
    // The names in the temp folder are listed before the probe and compared afterwards, so a
    // working file that the probe leaves behind shows up as an extra name.
    const QStringList before = QDir(GetTempPath()).entryList(QDir::Files);
    // The result is a global that outlives a probe. Setting one flag beforehand proves that the
    // probe clears old answers and does not merely leave false values untouched.
    HardwareCodecSupport.NvidiaEncoder = true;
    ProbeHardwareEncoders(dir.path(), ProbeClip());
    const THardwareCodecSupport &s = HardwareCodecSupport;
    EXPECT_FALSE(s.NvidiaDecoder || s.NvidiaEncoder || s.IntelDecoder || s.IntelEncoder || s.AmdDecoder ||
                 s.AmdEncoder);
    EXPECT_EQ(QDir(GetTempPath()).entryList(QDir::Files), before);

    // No test clip: all false as well.
    ProbeHardwareEncoders(dir.path(), dir.file(QStringLiteral("missing.265")));
    EXPECT_FALSE(HardwareCodecSupport.IntelEncoder);
}

TEST(HardwareProbe, TheShippedClipDecodesWithANamedDecoder)
{
    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadFile(ProbeClip())) << decoder.LastErrMsg().toStdString();
    // Zero means that the named decoder worked and a negative value means failure, so the result
    // must not be read as a boolean.
    EXPECT_EQ(decoder.TestGPUVideoDecoder(-1, QStringLiteral("hevc")), 0);
    EXPECT_LT(decoder.TestGPUVideoDecoder(-1, QStringLiteral("no_such_decoder")), 0);
    // An audio decoder cannot decode a picture.
    EXPECT_LT(decoder.TestGPUVideoDecoder(-1, QStringLiteral("mp3")), 0);
    // The test leaves the decoder's own reading alone.
    EXPECT_TRUE(decoder.Decode());
}
