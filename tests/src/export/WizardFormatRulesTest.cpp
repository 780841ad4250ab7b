// The first page's rules without a window: quality radios, frame fitting, size texts, the settings
// dialog's number and key filters, the user preset, the catalogue renames and category names.
#include "src/export/WizardFormatRules.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvCodecs.h"
#include "src/presets/QorvVideoPresets.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qorv;

namespace
{

// A device with Count presets; the last one is the user's when WithUser is set.
std::unique_ptr<TDevicePresets> MakeDevice(int32_t Count, bool WithUser)
{
    // Count of 0 skips the loop and gives a device with no presets, which the test of an empty
    // device relies on.
    auto device = std::make_unique<TDevicePresets>(nullptr);
    for (int32_t i = 0; i < Count; ++i) {
        auto preset = std::make_unique<TPreset>(device.get());
        preset->OO.FileExt = QStringLiteral("mp4");
        preset->OO.VideoCodec = QStringLiteral("h264");
        // Each preset gets its own bitrate, 1000000 for index 0, 2000000 for index 1 and so on, so
        // a later check can tell which preset it is looking at.
        preset->OO.VideoBitrate = 1000000 * (i + 1);
        // Tag 1 marks the user's preset and 0 a preset of the format. With Count 3 and WithUser
        // set, the tags are 0, 0, 1.
        preset->Tag = WithUser && i == Count - 1 ? 1 : 0;
        device->AddPreset(std::move(preset));
    }
    return device;
}

TVideoCodec &Codec(const char *Id)
{
    // The lookup takes a whole set of encode parameters, so a blank one is filled with just the
    // codec id. The caller gets a reference to the object the format manager found, not a copy of
    // it.
    TVideoEncodeParams oo;
    oo.VideoCodec = QString::fromLatin1(Id);
    TVideoCodec *codec = FormatManager().SearchVideoCodec(oo);
    EXPECT_NE(codec, nullptr) << Id;
    return *codec;
}

} // namespace

TEST(WizardQuality, RadiosChooseTheDefaultPreset)
{
    // Checked is the radio set before the call and After the one the call returns. Low to Manual
    // tell which radios end up enabled, and Preset is the device's default index afterwards.
    struct TRow {
        int32_t Count;
        bool WithUser;
        TQualityChoice Checked;
        bool Low, Optimal, High, Manual;
        TQualityChoice After;
        int32_t Preset;
    };
    // The user's preset is left out when the radios are mapped. Three format presets give low,
    // optimal and high the indexes 0, 1 and 2; two give optimal 0 and high 1; one gives optimal 0.
    // Manual takes the last index. A checked radio that ends up disabled falls back to optimal:
    // with two presets, one of them the user's, qcHigh returns qcOptimal and preset 0.
    const TRow rows[] = {
        {3, false, qcLow, true, true, true, false, qcLow, 0},
        {3, false, qcOptimal, true, true, true, false, qcOptimal, 1},
        {3, false, qcHigh, true, true, true, false, qcHigh, 2},
        // Three presets with the user's last: low is off, high is the second, optimal the first.
        {3, true, qcLow, false, true, true, true, qcOptimal, 0},
        {3, true, qcHigh, false, true, true, true, qcHigh, 1},
        {3, true, qcManual, false, true, true, true, qcManual, 2},
        // Two presets with the user's: high is off, optimal is the first.
        {2, true, qcHigh, false, true, false, true, qcOptimal, 0},
        {2, true, qcManual, false, true, false, true, qcManual, 1},
        {2, false, qcOptimal, false, true, true, false, qcOptimal, 0},
        {2, false, qcHigh, false, true, true, false, qcHigh, 1},
        // One preset: only optimal, which takes it.
        {1, false, qcHigh, false, true, false, false, qcOptimal, 0},
        {4, true, qcLow, true, true, true, true, qcLow, 0},
        {4, true, qcOptimal, true, true, true, true, qcOptimal, 1},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(testing::Message()
                     << r.Count << " presets, user " << r.WithUser << ", checked " << r.Checked);
        // A new device for each row, because ApplyQuality sets the default preset on the device it
        // is given and a row must not start from the previous one's choice.
        auto device = MakeDevice(r.Count, r.WithUser);
        TQualityRadios radios;
        EXPECT_EQ(ApplyQuality(*device, r.Checked, radios), r.After);
        EXPECT_EQ(radios.Low, r.Low);
        EXPECT_EQ(radios.Optimal, r.Optimal);
        EXPECT_EQ(radios.High, r.High);
        EXPECT_EQ(radios.Manual, r.Manual);
        EXPECT_EQ(device->GetDefaultPreset(), r.Preset);
    }
}

TEST(WizardQuality, ADeviceWithoutPresetsEnablesNothing)
{
    auto device = MakeDevice(0, false);
    TQualityRadios radios;
    // With nothing to choose from, the checked value comes back unchanged even though its own
    // radio is disabled, and the default index stays at -1.
    EXPECT_EQ(ApplyQuality(*device, qcOptimal, radios), qcOptimal);
    EXPECT_FALSE(radios.Low || radios.Optimal || radios.High || radios.Manual);
    EXPECT_EQ(device->GetDefaultPreset(), -1);
}

TEST(WizardFrameFitting, FramesFollowTheProjectProportions)
{
    struct TRow {
        const char *Codec;
        int32_t W0, H0;
        float Proportions;
        int32_t W, H;
    };
    // Proportions are width divided by height. At 4/3 the height of 1080 is kept and the width
    // becomes 1080 * 4 / 3 = 1440. At 0.5625 the frame turns upright, with the long side of 1920
    // as its height. At 2.3333 the held width gives 1920 / 2.3333 = 822.9, which ends as 824, a
    // multiple of four.
    const TRow rows[] = {
        {"h264", 1920, 1080, 1.7778f, 1920, 1080},
        {"h264", 1920, 1080, 4.0f / 3, 1440, 1080},
        {"h264", 1920, 1080, 0.5625f, 1080, 1920},
        // 2520 wide is too wide without 4K: the width is held at 1920.
        {"mpeg2pal", 1920, 1080, 2.3333f, 1920, 824},
        // A 4K original keeps its size although the codec has no 4K flag.
        {"divx", 2560, 1440, 1.7778f, 2560, 1440},
        // A codec of fixed sizes takes the listed size nearest in pixels.
        {"h263", 1920, 1080, 1.7778f, 176, 144},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(testing::Message() << r.Codec << " " << r.W0 << "x" << r.H0 << " at " << r.Proportions);
        TVideoCodec &codec = Codec(r.Codec);
        // Noted before the call so that the last check of the loop can show the fitting left the
        // codec's flag as it was. The codec is held by reference, so a changed flag would outlast
        // the call.
        const bool had4K = codec.Support4K;
        const TFrameSize size = FitFrameToProportions(codec, r.W0, r.H0, r.Proportions);
        EXPECT_EQ(size.W, r.W);
        EXPECT_EQ(size.H, r.H);
        EXPECT_EQ(codec.Support4K, had4K);
    }
}

TEST(WizardFrameFitting, OnlyFormatPresetsOfAKnownCodecAreFitted)
{
    // One preset goes through three cases that must leave it alone and then one that must change
    // it. The last case shows that the earlier ones were stopped by their own condition and not by
    // something else in the setup.
    TPreset preset(nullptr);
    preset.OO.VideoCodec = QStringLiteral("h264");
    preset.OO.VideoFrameOriginalW = 1920;
    preset.OO.VideoFrameOriginalH = 1080;
    preset.OO.VideoFrameW = 1920;
    preset.OO.VideoFrameH = 1080;

    // A negative proportion leaves the frame as it is, even for a format preset of a known codec.
    FitPresetFrame(preset, -1.0f);
    EXPECT_EQ(preset.OO.VideoFrameW, 1920);
    preset.Tag = 1;
    FitPresetFrame(preset, 4.0f / 3);
    EXPECT_EQ(preset.OO.VideoFrameW, 1920);
    // The tag goes back to 0 so that the unknown codec is the only reason left for not fitting.
    preset.Tag = 0;
    preset.OO.VideoCodec = QStringLiteral("unknown");
    FitPresetFrame(preset, 4.0f / 3);
    EXPECT_EQ(preset.OO.VideoFrameW, 1920);
    preset.OO.VideoCodec = QStringLiteral("h264");
    FitPresetFrame(preset, 4.0f / 3);
    EXPECT_EQ(preset.OO.VideoFrameW, 1440);
    EXPECT_EQ(preset.OO.VideoFrameH, 1080);
}

TEST(WizardFormatInfo, SizeEstimatesAndHints)
{
    struct TSizeRow {
        int64_t Video, Audio, DurationMs;
        const char *Text;
    };
    // Rates are in bits per second and the result is in megabytes of 1024 * 1024 bytes. The first
    // row is 8128000 * 60 / 8 = 60960000 bytes, or 58.1, shown as 58. The second is 2032000 bytes,
    // or 1.94, shown as 1.9 because sizes below 5120 KB keep one decimal.
    const TSizeRow sizes[] = {
        {8000000, 128000, 60000, "58"},
        {8000000, 128000, 2000, "1.9"},
        {0, 0, 60000, "0.0"},
        // 5120 KB is the first size shown whole.
        {5120 * 8192, 0, 1000, "5"},
    };
    for (const TSizeRow &r : sizes)
        EXPECT_EQ(SizeEstimateText(r.Video, r.Audio, r.DurationMs), QLatin1String(r.Text)) << r.DurationMs;
    EXPECT_EQ(FrameSizeInfoText(1920, 1080, QStringLiteral("29.97"), QStringLiteral("58")),
              QStringLiteral("1920 x 1080, 29.97 ") + CAPTION_FPS_2 + QStringLiteral("  \u2014  58 ") +
                  CAPTION_VW_MB);
    // Without a frame rate, the comma and the rate's unit go as well, so no stray separator is
    // left after the size.
    EXPECT_EQ(FrameSizeInfoText(1920, 1080, QString(), QStringLiteral("58")),
              QStringLiteral("1920 x 1080  \u2014  58 ") + CAPTION_VW_MB);

    struct THintRow {
        const char *Label;
        const QString *Text;
    };
    // The rows hold pointers to the captions, so the rows that expect no hint need a real empty
    // string to point to.
    const QString none;
    // The words are found inside a longer label and in either letter case. When a label holds both
    // aviinfo and mp4info, the MP4 text is the one returned.
    const THintRow hints[] = {
        {"MP4INFO", &CAPTION_VW_INFO_FORMAT_MP4},
        {"aviinfo;mp4info", &CAPTION_VW_INFO_FORMAT_MP4},
        {"hd video4k", &CAPTION_VW_INFO_FORMAT_4K},
        {"mpeginfo", &CAPTION_VW_INFO_FORMAT_MPEG},
        {"usersite", &none},
        {"", &none},
    };
    for (const THintRow &r : hints)
        EXPECT_EQ(FormatHintText(QLatin1String(r.Label)), *r.Text) << r.Label;
    EXPECT_EQ(DVDQualityHintText(qcHigh), CAPTION_VW_MEMO_DVD_3);
    EXPECT_TRUE(DVDQualityHintText(qcManual).isEmpty());
}

TEST(WizardSettingsText, NearestValueIndex)
{
    TStringList rates;
    for (const char *r : {"10", "15", "23.97", "25", "29.97", "30"})
        rates.Add(QLatin1String(r));
    TStringList kbits;
    for (const char *r : {"128 Kbit", "192 Kbit", "256 Kbit"})
        kbits.Add(QLatin1String(r));
    struct TRow {
        const TStrings *List;
        const char *Text;
        float Default;
        int32_t Index;
    };
    const TStringList empty;
    // The text is read as a number and the closest entry wins, so 24 picks 23.97. On a tie the
    // earlier entry is taken: 12.5 gives 10, and 224 gives 192 rather than 256. Text with no
    // number uses Default instead, and an empty list gives -1.
    const TRow rows[] = {
        {&rates, "29.97", 30, 4}, {&rates, "24", 30, 2},   {&rates, "", 30, 5},
        {&rates, "fps", 25, 3},   {&rates, "12.5", 30, 0}, {&kbits, "200", 256, 1},
        {&kbits, "224", 256, 1},  {&kbits, "", 256, 2},    {&empty, "25", 30, -1},
    };
    for (const TRow &r : rows)
        EXPECT_EQ(FindNearestValueIndex(*r.List, QLatin1String(r.Text), r.Default), r.Index) << r.Text;
}

TEST(WizardSettingsText, TypedFrameSizesAndBitrates)
{
    struct TKeyRow {
        char16_t Key;
        char16_t FrameSize;
        char16_t Bitrate;
    };
    // A 0 means the key is swallowed. Separators, including two Cyrillic letters, turn into a
    // plain x for frame sizes and are refused for bitrates. Control characters 8, 22 and 3 pass
    // both filters, so backspace, paste and copy keep working.
    const TKeyRow keys[] = {
        {u'7', u'7', u'7'},     {u'x', u'x', 0},     {u'*', u'x', 0},      {u'X', u'x', 0},
        {u'-', u'x', 0},        {u'?', u'x', 0},     {u'\u0445', u'x', 0}, {u'\u0427', u'x', 0},
        {u'a', 0, 0},           {u' ', 0, 0},        {u'.', 0, 0},         {char16_t(8), 8, 8},
        {char16_t(22), 22, 22}, {char16_t(3), 3, 3},
    };
    for (const TKeyRow &k : keys) {
        EXPECT_EQ(FilterFrameSizeKey(QChar(k.Key)), QChar(k.FrameSize)) << int(k.Key);
        EXPECT_EQ(FilterBitrateKey(QChar(k.Key)), QChar(k.Bitrate)) << int(k.Key);
    }

    EXPECT_EQ(CleanFrameSizeText(QStringLiteral("1000*562")), QStringLiteral("1000x562"));
    // The escape takes exactly four hex digits, so the text after the Cyrillic letter is 20a. The
    // space and the a are dropped and the letter becomes x.
    EXPECT_EQ(CleanFrameSizeText(QStringLiteral("12 80\u044720a")), QStringLiteral("1280x20"));
    EXPECT_EQ(CleanBitrateText(QStringLiteral("2 500"), QStringLiteral("Kbit")), QStringLiteral("2500 Kbit"));
    // Text without digits still gets the unit, which leaves a leading space and no number.
    EXPECT_EQ(CleanBitrateText(QStringLiteral("abc"), QStringLiteral("Kbit")), QStringLiteral(" Kbit"));

    struct TSizeRow {
        const char *Text;
        int32_t W, H;
    };
    // Each side is rounded up to a multiple of four: 562 becomes 564, 1921 becomes 1924 and 1081
    // becomes 1084. Text without numbers gives 640 by 480.
    const TSizeRow sizes[] = {
        {"1000x562", 1000, 564},   {"1000*562", 1000, 564}, {"x", 640, 480},
        {"1921x1081", 1924, 1084}, {"", 640, 480},
    };
    for (const TSizeRow &s : sizes) {
        const TFrameSize size = StoredFrameSize(QLatin1String(s.Text));
        EXPECT_EQ(size.W, s.W) << s.Text;
        EXPECT_EQ(size.H, s.H) << s.Text;
    }
}

TEST(WizardUserPreset, ApplyingTwiceKeepsOneUserPreset)
{
    auto device = MakeDevice(3, false);
    // The preset as it was before editing. StoreUserPreset compares the edited copy with it to
    // decide whether there is anything to store.
    TPreset taken(nullptr);
    taken.CopyFrom(device->GetPreset(1));

    TPreset edited(nullptr);
    edited.CopyFrom(&taken);
    // Letter case alone is no change.
    edited.OO.VideoCodec = QStringLiteral("H264");
    EXPECT_FALSE(StoreUserPreset(*device, taken, edited));
    EXPECT_EQ(device->CountPresets(), 3);

    edited.OO.VideoBitrate = 7000000;
    EXPECT_TRUE(StoreUserPreset(*device, taken, edited));
    ASSERT_EQ(device->CountPresets(), 4);
    // The first real change appends a preset after the three of the format and marks it with tag
    // 1.
    EXPECT_EQ(device->GetPresetWithTag(1), 3);
    EXPECT_EQ(device->GetPreset(3)->OO.VideoBitrate, 7000000);

    // The baseline is still the format's preset, so this counts as a change again. The stored user
    // preset is overwritten in place and the count stays at 4.
    edited.OO.VideoBitrate = 9000000;
    EXPECT_TRUE(StoreUserPreset(*device, taken, edited));
    ASSERT_EQ(device->CountPresets(), 4);
    EXPECT_EQ(device->GetPreset(3)->Tag, 1);
    EXPECT_EQ(device->GetPreset(3)->OO.VideoBitrate, 9000000);
    // The format preset the edit began from keeps its 1000000 * 2, so storing never writes back to
    // it.
    EXPECT_EQ(device->GetPreset(1)->OO.VideoBitrate, 2000000);
}

TEST(WizardCatalogue, FixedGroupsAndDevicesAreRenamed)
{
    TDatabasePresets &db = PresetDatabase();
    ReloadPresetDatabase(testsupport::BinDir() + QStringLiteral("/Presets2/"), QString());
    // The checks below index groups back from the end, down to devices - 3, so the test stops here
    // if the catalogue did not load.
    ASSERT_GE(db.CountGroups(1), 4);
    RenameWizardCatalogue(db);
    const int32_t devices = db.CountGroups(1);
    // Groups are checked by their place from the end: the last one of kind 2 and the last three of
    // kind 1.
    EXPECT_EQ(db.GetGroup(2, db.CountGroups(2) - 1)->Name, QStringLiteral("Your website"));
    EXPECT_EQ(db.GetGroup(1, devices - 1)->Name, QStringLiteral("Other"));
    EXPECT_EQ(db.GetGroup(1, devices - 2)->Name, QStringLiteral("Players"));
    EXPECT_EQ(db.GetGroup(1, devices - 3)->Name, QStringLiteral("Consoles"));
    EXPECT_EQ(db.GetDevice(QStringLiteral("usersite"))->ShortName, QStringLiteral("Your website"));
    EXPECT_EQ(db.GetDevice(QStringLiteral("game-consoles"))->FullName, QStringLiteral("Consoles"));
    EXPECT_EQ(db.GetDevice(QStringLiteral("tv-players"))->ShortName, QStringLiteral("TV"));

    // An empty catalogue has nothing to rename.
    ReloadPresetDatabase(testsupport::BinDir() + QStringLiteral("/missing/"), QString());
    // Renaming must cope with there being no last group to index. The test leaves the catalogue
    // empty, so a later test that needs presets has to load them first, as this one does.
    RenameWizardCatalogue(db);
    EXPECT_EQ(db.CountGroups(1), 0);
}

TEST(WizardCatalogue, CategoryNamesFollowTheLanguage)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("PresetsCtgNames.dat"));
    // The entries cover spaces around the equals sign and at the end of the line, a name with no
    // text, and a second language that translates just one of the names.
    testsupport::WriteFileBytes(file, "[english]\n"
                                      "Other=Other devices\n"
                                      "Players = Media players \n"
                                      "Blank=\n"
                                      "[german]\n"
                                      "Other=Andere\n");
    TStringList names;
    // The section is matched without regard to letter case. A name the German section lacks is
    // shown as its own key and is not looked up in the English one.
    ReadCategoryNames(file, QStringLiteral("German"), names);
    EXPECT_EQ(CategoryDisplayName(names, QStringLiteral("Other")), QStringLiteral("Andere"));
    EXPECT_EQ(CategoryDisplayName(names, QStringLiteral("Players")), QStringLiteral("Players"));

    // A language with no section falls back to English, and the list's earlier German content is
    // replaced. The count is 2 because the entry with no text is left out, so Blank is later shown
    // as its own key.
    ReadCategoryNames(file, QStringLiteral("French"), names);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_EQ(CategoryDisplayName(names, QStringLiteral("Players")), QStringLiteral("Media players"));
    EXPECT_EQ(CategoryDisplayName(names, QStringLiteral("Blank")), QStringLiteral("Blank"));
    EXPECT_EQ(CategoryDisplayName(names, QStringLiteral("Phones")), QStringLiteral("Phones"));

    // A file that does not exist must still clear the list, which holds two names at this point.
    ReadCategoryNames(dir.file(QStringLiteral("none.dat")), QStringLiteral("English"), names);
    EXPECT_EQ(names.Count(), 0);
}
