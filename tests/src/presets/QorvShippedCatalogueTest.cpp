// The newer catalogue the build writes beside the program.
#include "common/TestSupport.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/FileUtils.h"
#include "src/presets/QorvCodecs.h"
#include "src/presets/QorvVideoPresets.h"

#include <gtest/gtest.h>

#include <map>

using namespace Qorv;

namespace
{

// The catalogue is loaded once and shared by every test of the suite, so a test must only read it;
// a change made by one would reach those that run after it.
class QorvShippedCatalogue : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder ends in a slash because the file name is appended to it directly.
        const QString folder = testsupport::BinDir() + QStringLiteral("/Presets2/");
        ASSERT_TRUE(FileExists(folder + QStringLiteral("Presets.dat"))) << "build qv_presets2_data";
        Database = new TDatabasePresets;
        Database->LoadFromPath(folder, QString());
    }
    static void TearDownTestSuite()
    {
        delete Database;
        Database = nullptr;
    }

    // Visits devices in section, group, device order. The visitor returns nothing, so callers
    // gather results through captured references. An ASSERT inside a visitor leaves only that one
    // call, and the walk goes on with the next device.
    template <class F> static void ForEachDevice(F Visit)
    {
        for (int32_t s = 0; s < Database->CountSections(); ++s)
            for (int32_t g = 0; g < Database->CountGroups(s); ++g)
                for (int32_t d = 0; d < Database->GetGroup(s, g)->CountDevices(); ++d)
                    Visit(*Database->GetGroup(s, g)->GetDevice(d));
    }

    static TDatabasePresets *Database;
};

TDatabasePresets *QorvShippedCatalogue::Database = nullptr;

} // namespace

TEST_F(QorvShippedCatalogue, PositionsAndLabelsTheWizardReliesOn)
{
    ASSERT_EQ(Database->CountSections(), TDatabasePresets::SectionCount);
    // Section 1 needs at least four groups, sections 0 and 2 at least two, which covers the
    // positions read below.
    for (int32_t s = 0; s < 3; ++s)
        EXPECT_GE(Database->CountGroups(s), s == 1 ? 4 : 2) << s;

    // The formats short list has an "AVI" row.
    const TGroupDevices *formats = Database->GetGroup(0, 0);
    // The whole name must be AVI, in any letter case; a name that merely contains it does not
    // count.
    bool avi = false;
    for (int32_t d = 0; d < formats->CountDevices(); ++d)
        avi = avi || formats->GetDevice(d)->FullName.toUpper() == QLatin1String("AVI");
    EXPECT_TRUE(avi);

    // The user site is expected in the last group of section 2, so the index follows the count:
    // with two groups it is 1.
    const int32_t sites = Database->CountGroups(2);
    const TGroupDevices *website = Database->GetGroup(2, sites - 1);
    bool usersite = false;
    for (int32_t d = 0; d < website->CountDevices(); ++d)
        usersite = usersite || website->GetDevice(d)->SpecLabel.contains(QLatin1String("usersite"));
    EXPECT_TRUE(usersite);

    for (const char *label : {"usersite", "game-consoles", "tv-players", "dvd-pal", "dvd-ntsc"})
        EXPECT_NE(Database->GetDevice(QLatin1String(label)), nullptr) << label;
    // These are sought as parts of labels, in any letter case, so a label may hold more text than
    // the hint.
    for (const char *hint : {"mp4info", "aviinfo", "mkvinfo", "wmvinfo", "mpeginfo", "hevcinfo", "video4K"}) {
        bool found = false;
        ForEachDevice([&](const TDevicePresets &d) {
            found = found || d.SpecLabel.contains(QLatin1String(hint), Qt::CaseInsensitive);
        });
        EXPECT_TRUE(found) << hint;
    }

    const TDevicePresets *pal = Database->GetDevice(QStringLiteral("dvd-pal"));
    // Reads whichever preset is marked as default; the next test holds that index at 1.
    const TVideoEncodeParams &dvd = pal->GetPreset(pal->GetDefaultPreset())->OO;
    EXPECT_EQ(dvd.FrameSizeToStr(), QStringLiteral("720x576"));
    EXPECT_EQ(dvd.TargetType, QStringLiteral("dvd"));
    EXPECT_EQ(dvd.AudioCodec, QStringLiteral("ac3"));
    EXPECT_EQ(dvd.AudioSampleRate, 48000);
    EXPECT_EQ(Database->GetDevice(QStringLiteral("dvd-ntsc"))->GetPreset(0)->OO.FrameSizeToStr(),
              QStringLiteral("720x480"));
}

TEST_F(QorvShippedCatalogue, EveryDeviceHasLowOptimalHighThatGrowAndIcons)
{
    int32_t devices = 0;
    ForEachDevice([&](const TDevicePresets &d) {
        SCOPED_TRACE(d.FullName.toStdString());
        ++devices;
        EXPECT_FALSE(d.IconImage()->Empty());
        // Fatal, because the loop below reads presets 0, 1 and 2.
        ASSERT_EQ(d.CountPresets(), 3);
        EXPECT_EQ(d.GetDefaultPreset(), 1);
        // Compares neighbours: k = 1 sets low against optimal, k = 2 optimal against high.
        for (int32_t k = 1; k < 3; ++k) {
            const TVideoEncodeParams &lo = d.GetPreset(k - 1)->OO;
            const TVideoEncodeParams &hi = d.GetPreset(k)->OO;
            // Audio may stay level between steps when there is video, since the video rate must
            // then rise. A preset without video has only audio left to grow, so there it must rise
            // strictly.
            EXPECT_LE(lo.AudioBitrate, hi.AudioBitrate) << k;
            if (hi.DisableVideo) {
                EXPECT_LT(lo.AudioBitrate, hi.AudioBitrate) << k;
            } else {
                EXPECT_LT(lo.VideoBitrate, hi.VideoBitrate) << k;
            }
        }
    });
    // Without this count an empty catalogue would pass, as the visitor would not run at all.
    EXPECT_GT(devices, 40);
    for (int32_t s = 0; s < 3; ++s)
        for (int32_t g = 0; g < Database->CountGroups(s); ++g)
            EXPECT_EQ(Database->GetGroup(s, g)->IconImage()->Width(), 16) << s << " " << g;
}

TEST_F(QorvShippedCatalogue, EveryPresetsCodecsAndValuesAreAllowedByItsContainer)
{
    const TFormatManager &manager = FormatManager();
    ForEachDevice([&](const TDevicePresets &d) {
        for (int32_t k = 0; k < d.CountPresets(); ++k) {
            const TVideoEncodeParams &oo = d.GetPreset(k)->OO;
            SCOPED_TRACE((d.FullName + QLatin1Char(' ') + QString::number(k)).toStdString());
            const TMediaFormat *format = manager.GetFormat(manager.SearchFormat(oo));
            // A container that is not found comes back as null, and everything below reads through
            // this pointer.
            ASSERT_NE(format, nullptr) << oo.FileExt.toStdString();
            EXPECT_GE(format->SearchAudioCodec(oo), 0) << oo.AudioCodec.toStdString();
            // An audio-only preset must sit in a container that lists no video codecs, and it has
            // no picture values to check.
            if (oo.DisableVideo) {
                EXPECT_EQ(format->CountVideoCodecs(), 0);
                continue;
            }
            const int32_t v = format->SearchVideoCodec(oo);
            // Fatal, because v is the index of the codec fetched next.
            ASSERT_GE(v, 0) << oo.VideoCodec.toStdString();
            const TVideoCodec *codec = format->GetVideoCodec(v);
            EXPECT_TRUE(codec->SupportFrameSize(oo.VideoFrameW, oo.VideoFrameH))
                << oo.FrameSizeToStr().toStdString();
            EXPECT_TRUE(codec->SupportFrameRate(oo.VideoFrameRate));
            // An empty preset name asks nothing of the codec; a filled one needs a codec that
            // takes presets.
            if (!oo.VideoPreset.isEmpty()) {
                EXPECT_TRUE(codec->SupportPresets);
            }
        }
    });
}

TEST_F(QorvShippedCatalogue, DevicesThatPlayAnyRateKeepTheFilmsOwnAndFixedOnesKeepTheirs)
{
    // The devices that need one rate, with the rate of each preset.
    const std::map<QString, QStringList> fixed = {
        {QStringLiteral("DVD (PAL)"), {"25", "25", "25"}},
        {QStringLiteral("DVD (NTSC)"), {"29.97", "29.97", "29.97"}},
        {QStringLiteral("MPEG-2"), {"25", "25", "25"}},
        {QStringLiteral("3GP"), {"15", "15", "15"}},
        {QStringLiteral("Basic phone 176x144"), {"12", "15", "15"}},
        {QStringLiteral("Pocket video player 320x240"), {"25", "25", "25"}},
        {QStringLiteral("Digital photo frame 1024x600"), {"25", "25", "25"}},
    };
    int32_t open = 0;
    ForEachDevice([&](const TDevicePresets &d) {
        SCOPED_TRACE(d.FullName.toStdString());
        QStringList rates;
        // Audio-only presets add no rate, so a purely audio device ends with an empty list and is
        // left out of the open count.
        for (int32_t k = 0; k < d.CountPresets(); ++k)
            if (!d.GetPreset(k)->OO.DisableVideo)
                rates << d.GetPreset(k)->OO.VideoFrameRate;
        if (rates.isEmpty())
            return;
        // Matched by exact full name. A fixed-rate device missing from the table falls into the
        // other branch and fails there on its non-empty rates.
        const auto f = fixed.find(d.FullName);
        if (f != fixed.end()) {
            EXPECT_EQ(rates, f->second);
        } else {
            // An empty rate keeps the film's own. Whole lists are compared, so there must be
            // exactly three presets with video.
            EXPECT_EQ(rates, QStringList({QString(), QString(), QString()}));
            ++open;
        }
    });
    EXPECT_GE(open, 54);
}
