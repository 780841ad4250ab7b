/*
 * Pins the exact FFmpeg option text that an old-style options record turns into, both for the full
 * conversion and for the audio-only one. A table case starts from a fresh mp4 record, lets a small
 * setup function change a few fields, converts the record and compares the whole string, so the
 * order of the options and the spaces between them count too. Other tests cover the hook fields,
 * preset lookup, record defaults, time texts and the choice of AAC encoder. Two of them change
 * process-wide state, the program folder and the default locale, which they save first and put
 * back when done.
 */
#include "src/media/FFmpegOptions.h"
#include "common/TestSupport.h"
#include "src/foundation/ProgramConsts.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

#include <functional>

namespace
{

struct TOptionCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *Name;
    // Gets the output record as well, so that a case can put text into it before the conversion
    // runs.
    std::function<void(TOldOutputOptions &, TOutputOptions &)> Setup;
    // Playback speed that the start time is divided by: 1500000 at speed 2.0 is written as
    // 00:00:00.750.
    double Speed;
    QString Expected; // with "AAC" standing for the best AAC encoder
};

// The extension is set apart from the name because the rules under test go by FileExt. Cases
// change it to .flv or .vob and leave the name ending in .mp4.
TOldOutputOptions Mp4()
{
    TOldOutputOptions O;
    InitOldOutputOptions(O);
    O.FileName = QStringLiteral("/out/film.mp4");
    O.FileExt = QStringLiteral(".mp4");
    return O;
}

// The volume filter is written even at the default volume, where 256 counts as 1.0. The spaces at
// both ends belong to the text: an option that follows brings its own leading space, so two spaces
// stand between them.
const QString Vol = QStringLiteral(" -af \"volume=1.0\" ");

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TOptionCase. A failing case then prints its name and not the raw bytes of the struct.
void PrintTo(const TOptionCase &C, std::ostream *Os)
{
    *Os << C.Name;
}

// Holds no state; it only ties the parameter type to the tests.
class FullOptionText : public ::testing::TestWithParam<TOptionCase>
{
};

TEST_P(FullOptionText, GivesExactText)
{
    const TOptionCase &C = GetParam();
    TOldOutputOptions O = Mp4();
    TOutputOptions Out;
    // Runs before the conversion and on both records, since option text already in Out is kept and
    // can keep an option from being written again.
    C.Setup(O, Out);
    OldOutputOptionsToParams(O, Out, C.Speed);
    QString Expected = C.Expected;
    // Which AAC encoder is best depends on the FFmpeg libraries in use, so the table can't name
    // it. The replacement is case-sensitive: a lower-case "aac" in an expected text stays as it
    // is.
    Expected.replace(QStringLiteral("AAC"), BestAacEncoder());
    EXPECT_EQ(QString::fromUtf8(Out.Options), Expected);
    EXPECT_EQ(Out.FileName, O.FileName);
}

using O_ = TOldOutputOptions;
using T_ = TOutputOptions;

// Where Vol stands in an expected text fixes the order of the options. Video bit rate, peak rate,
// buffer size and aspect go before the volume filter; start time, size filters, container, sample
// rate and codecs go after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullOptionText,
    ::testing::Values(
        TOptionCase{"Default", [](O_ &, T_ &) {}, 1.0, Vol},
        TOptionCase{"Volume384", [](O_ &O, T_ &) { O.AudioVolume = 384; }, 1.0, " -af \"volume=1.5\" "},
        TOptionCase{"Volume200", [](O_ &O, T_ &) { O.AudioVolume = 200; }, 1.0, " -af \"volume=0.8\" "},
        TOptionCase{"StartAtDoubleSpeed", [](O_ &O, T_ &) { O.TimeStart = 1500000; }, 2.0,
                    Vol + " -ss 00:00:00.750"},
        TOptionCase{"StartAndLength",
                    [](O_ &O, T_ &) {
                        // 3725123456 microseconds are 1 hour, 2 minutes and 5.123456 seconds,
                        // written with three decimals as 01:02:05.123.
                        O.TimeStart = 3725123456;
                        O.TimeLength = 10000000;
                    },
                    1.0, Vol + " -ss 01:02:05.123 -t 00:00:10.000"},
        TOptionCase{"CallerStartKept",
                    [](O_ &O, T_ &Out) {
                        // A start time the caller has already written wins: the 5 seconds set
                        // below add no second -ss.
                        Out.Options = " -ss 00:00:01.000";
                        O.TimeStart = 5000000;
                    },
                    1.0, " -ss 00:00:01.000" + Vol},
        TOptionCase{"SizeAfterFilters",
                    [](O_ &O, T_ &) {
                        // The size turns into a scale filter put behind the caller's own filters,
                        // joined by a comma and a space. FFmpeg runs a chain from left to right,
                        // so yadif still sees the unscaled lines.
                        O.FrameSize = QStringLiteral("1280x720");
                        O.VideoFilters = QStringLiteral("yadif");
                    },
                    1.0, Vol + " -vf \"yadif, scale=1280:720\""},
        TOptionCase{"SizeFreeWidth", [](O_ &O, T_ &) { O.FrameSize = QStringLiteral("-1x480"); }, 1.0,
                    Vol + " -vf \"scale=w=-1:h=480\""},
        TOptionCase{"SizeFreeHeight", [](O_ &O, T_ &) { O.FrameSize = QStringLiteral("640x-1"); }, 1.0,
                    Vol + " -vf \"scale=w=640:h=-1\""},
        TOptionCase{"FlvRate48000",
                    [](O_ &O, T_ &) {
                        // A rate of 48000 is replaced by 44100 for .flv, while the 22050 of the
                        // next case goes through unchanged.
                        O.FileExt = QStringLiteral(".flv");
                        O.AudioSampleRate = 48000;
                    },
                    1.0, Vol + " -ar 44100"},
        TOptionCase{"FlvRate22050",
                    [](O_ &O, T_ &) {
                        O.FileExt = QStringLiteral(".flv");
                        O.AudioSampleRate = 22050;
                    },
                    1.0, Vol + " -ar 22050"},
        TOptionCase{"Dts6Channels",
                    [](O_ &O, T_ &) {
                        // With dts the bit rate gives no -b:a, and six channels give no -ac. Two
                        // channels, as in the next case, do write -ac 2.
                        O.AudioCodec = QStringLiteral("dts");
                        O.AudioChannels = 6;
                        O.AudioBitrate = 768000;
                    },
                    1.0, Vol + " -c:a dts -strict -2"},
        TOptionCase{"Dts2Channels",
                    [](O_ &O, T_ &) {
                        O.AudioCodec = QStringLiteral("dts");
                        O.AudioChannels = 2;
                    },
                    1.0, Vol + " -ac 2 -c:a dts -strict -2"},
        TOptionCase{"DivxWithoutRate", [](O_ &O, T_ &) { O.VideoCodec = QStringLiteral("divx"); }, 1.0,
                    Vol + " -c:v mpeg4 -tag:v DIVX -vstrict unofficial -r 15000/1001"},
        TOptionCase{"DivxTagOnOtherCodec",
                    [](O_ &O, T_ &) {
                        // The DIVX tag alone is enough for -tag:v and -vstrict unofficial,
                        // whatever the codec is. The rate is given here, so the 15000/1001 that
                        // the divx codec gets without one does not appear.
                        O.VideoCodec = QStringLiteral("xvid");
                        O.VideoTag = QStringLiteral("DIVX");
                        O.FrameRate = QStringLiteral("25");
                    },
                    1.0, Vol + " -r 25 -c:v libxvid -tag:v DIVX -vstrict unofficial"},
        TOptionCase{"Mp3WithBitRate",
                    [](O_ &O, T_ &) {
                        // Short codec names are turned into encoder names, here mp3 into
                        // libmp3lame, and 192000 is written in thousands as 192k.
                        O.AudioCodec = QStringLiteral("mp3");
                        O.AudioBitrate = 192000;
                        O.AudioSampleRate = 44100;
                        O.AudioChannels = 2;
                    },
                    1.0, Vol + " -ac 2 -ar 44100 -c:a libmp3lame -b:a 192k"},
        TOptionCase{"AacAndX264",
                    [](O_ &O, T_ &) {
                        // An AAC codec asked for by name is kept and not swapped for the best
                        // encoder. It also brings -astrict experimental with it.
                        O.AudioCodec = QStringLiteral("aac");
                        O.VideoCodec = QStringLiteral("x264");
                        O.VideoBitrate = 2500000;
                        O.FrameAspectRatio = QStringLiteral("16:9");
                    },
                    1.0, " -b:v 2500k -aspect 16:9" + Vol + " -c:a aac -astrict experimental -c:v libx264"},
        TOptionCase{"X265", [](O_ &O, T_ &) { O.VideoCodec = QStringLiteral("libx265"); }, 1.0,
                    Vol + " -c:v libx265 -vstrict experimental"},
        // The frame rate goes out with audio "copy" too.
        TOptionCase{"RateWithAudioCopy",
                    [](O_ &O, T_ &) {
                        // Copied audio is never decoded, so it can't be filtered or remixed: both
                        // the volume filter and the channel count drop out of the text.
                        O.AudioCodec = QStringLiteral("copy");
                        O.FrameRate = QStringLiteral("30000/1001");
                        O.AudioChannels = 2;
                    },
                    1.0, " -r 30000/1001 -c:a copy"},
        TOptionCase{"VideoCopyHasNoFilters",
                    [](O_ &O, T_ &) {
                        // The filter and the bit rate need an encoder, so both are dropped for
                        // copied video. The volume filter stays, because the audio is not being
                        // copied.
                        O.VideoCodec = QStringLiteral("copy");
                        O.VideoFilters = QStringLiteral("yadif");
                        O.VideoBitrate = 1000000;
                    },
                    1.0, Vol + " -c:v copy"},
        TOptionCase{"Mkv", [](O_ &O, T_ &) { O.FileExt = QStringLiteral(".mkv"); }, 1.0, Vol + " -c:v h264"},
        // Extensions match whole: ".m" and ".cd" are parts of rule extensions, not rules.
        TOptionCase{"PartOfExtension", [](O_ &O, T_ &) { O.FileExt = QStringLiteral(".m"); }, 1.0, Vol},
        TOptionCase{"PartOfVcd", [](O_ &O, T_ &) { O.FileExt = QStringLiteral(".cd"); }, 1.0, Vol},
        TOptionCase{"SvcdPal",
                    [](O_ &O, T_ &) {
                        // The norm gives the first half of the target and the extension the second
                        // half: PAL and .svcd make pal-svcd.
                        O.FileExt = QStringLiteral(".svcd");
                        O.NormType = ntPAL;
                    },
                    1.0, Vol + " -target pal-svcd"},
        TOptionCase{"VobNtsc",
                    [](O_ &O, T_ &) {
                        // The second half need not repeat the extension: .vob stands for the dvd
                        // target.
                        O.FileExt = QStringLiteral(".vob");
                        O.NormType = ntNTSC;
                    },
                    1.0, Vol + " -target ntsc-dvd"},
        // A DVD stream's peak rate and buffer go with the encoded video, the muxer's values always.
        TOptionCase{"DvdStreamLimits",
                    [](O_ &O, T_ &) {
                        // Only the video bit rate is shortened, 6000000 to 6000k. Peak rate,
                        // buffer size and mux rate are written out in full.
                        O.FileExt = QStringLiteral(".mpg");
                        O.VideoCodec = QStringLiteral("mpeg2video");
                        O.VideoBitrate = 6000000;
                        O.ForceFormat = QStringLiteral("dvd");
                        O.VideoMaxRate = 9800000;
                        O.VideoBufSize = 1835008;
                        O.PacketSize = 2048;
                        O.MuxRate = 10080000;
                    },
                    1.0,
                    " -b:v 6000k -maxrate 9800000 -bufsize 1835008" + Vol +
                        " -f dvd -packetsize 2048 -muxrate 10080000 -c:v mpeg2video"},
        TOptionCase{"DvdLimitsOfCopiedVideo",
                    [](O_ &O, T_ &) {
                        O.VideoCodec = QStringLiteral("copy");
                        O.ForceFormat = QStringLiteral("dvd");
                        O.VideoMaxRate = 9800000;
                        O.VideoBufSize = 1835008;
                        O.PacketSize = 2048;
                    },
                    1.0, Vol + " -f dvd -packetsize 2048 -c:v copy"},
        TOptionCase{"Webm", [](O_ &O, T_ &) { O.FileExt = QStringLiteral(".webm"); }, 1.0,
                    Vol + " -f webm -c:a libvorbis -c:v libvpx"},
        TOptionCase{"Psp", [](O_ &O, T_ &) { O.FileExt = QStringLiteral(".psp"); }, 1.0,
                    Vol + " -f psp -ar 24000 -r 15000/1001 -c:a AAC -astrict experimental -c:v mpeg4"},
        TOptionCase{"AmrIn3gp",
                    [](O_ &O, T_ &) {
                        // Narrow-band AMR is mono at 8000 Hz and ends at 12.2 kbit/s. One channel
                        // and that rate are therefore written though the case sets neither, and
                        // the 64000 asked for comes down to 12.2k.
                        O.FileExt = QStringLiteral(".3gp");
                        O.AudioCodec = QStringLiteral("libopencore_amrnb");
                        O.AudioBitrate = 64000;
                    },
                    1.0, Vol + " -ac 1 -ar 8000 -c:a libopencore_amrnb -b:a 12.2k"},
        TOptionCase{"Wma", [](O_ &O, T_ &) { O.FileExt = QStringLiteral(".wma"); }, 1.0,
                    Vol + " -vn -c:a wmav2"},
        TOptionCase{"Disabled",
                    [](O_ &O, T_ &) {
                        // Channel count and frame rate go unwritten once their stream is off. Each
                        // switch carries a space on both sides, hence the double spaces between
                        // them.
                        O.DisableAudio = true;
                        O.DisableVideo = true;
                        O.DisableSubtitle = true;
                        O.AudioChannels = 2;
                        O.FrameRate = QStringLiteral("25");
                    },
                    1.0, " -an  -vn  -sn "},
        TOptionCase{"SubtitleCodec", [](O_ &O, T_ &) { O.SubtitleCodec = QStringLiteral("mov_text"); }, 1.0,
                    Vol + " -c:s mov_text"},
        // A preset file that does not exist is left out.
        TOptionCase{"MissingPreset",
                    [](O_ &O, T_ &) { O.VideoPreset = QStringLiteral("C:\\Presets\\libx264-none.ffpreset"); }, 1.0,
                    Vol}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// The conversion also carries over fields that are not option text. The same record is put through
// both conversions to show what the audio one leaves out.
TEST(FullOptionTextHooks, HookSwitchesAndRecordFields)
{
    TOldOutputOptions O = Mp4();
    // Zero stands for "not set" here: the full conversion turns it into 32 bits.
    O.VideoHookBitsPixel = 0;
    O.AudioHook = true;
    O.VideoOutputHook = true;
    O.Tag = 7;
    // Only the address of Marker matters, as Data has to come out as the same pointer.
    int Marker = 0;
    O.Data = &Marker;
    TOutputOptions Out;
    OldOutputOptionsToParams(O, Out, 1.0);
    EXPECT_EQ(Out.VideoHookBitsPixel, 32);
    EXPECT_TRUE(Out.AudioOutputHook);
    EXPECT_TRUE(Out.VideoOutputHook);
    EXPECT_FALSE(Out.VideoInputHook);
    EXPECT_EQ(Out.Tag, 7);
    EXPECT_EQ(Out.Data, &Marker);

    TOutputOptions Audio;
    OldOutputOptionsToAudioParams(O, Audio);
    // The video hook fields stay at zero and false although the record asks for a video hook; the
    // audio hook is still taken over.
    EXPECT_EQ(Audio.VideoHookBitsPixel, 0);
    EXPECT_FALSE(Audio.VideoOutputHook);
    EXPECT_TRUE(Audio.AudioOutputHook);
}

// A preset is looked up by its file name in the LibAV2 folder under ProgramFolder, so a path from
// another machine still finds the local file.
TEST(FullOptionTextPreset, ExistingPresetFromLibraryFolder)
{
    testsupport::TempDir Dir;
    // ProgramFolder is a global that other tests read too, so its value is kept for putting back
    // at the end.
    const QString Saved = ProgramFolder;
    // The closing slash is needed, because the folder name is simply joined on below.
    ProgramFolder = Dir.path() + QLatin1Char('/');
    QDir().mkpath(ProgramFolder + QStringLiteral("LibAV2"));
    const QString Preset = ProgramFolder + QStringLiteral("LibAV2/libx264-fast.ffpreset");
    // An empty file will do: the option text names the preset and holds nothing of its content.
    QFile F(Preset);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.close();

    TOldOutputOptions O = Mp4();
    // The outer spaces and the foreign folder have to vanish. What is left, libx264-fast.ffpreset,
    // is joined to the LibAV2 folder.
    O.VideoPreset = QStringLiteral(" C:\\Presets\\libx264-fast.ffpreset ");
    TOutputOptions Out;
    OldOutputOptionsToParams(O, Out, 1.0);
    EXPECT_EQ(QString::fromUtf8(Out.Options), Vol + QStringLiteral(" -fpre \"%1\"").arg(Preset));

    // Without a folder part the preset adds nothing.
    O.VideoPreset = QStringLiteral("libx264-fast.ffpreset");
    // A second record is needed, since text already in an output record is kept and the first one
    // holds -fpre.
    TOutputOptions Out2;
    OldOutputOptionsToParams(O, Out2, 1.0);
    EXPECT_EQ(QString::fromUtf8(Out2.Options), Vol);
    ProgramFolder = Saved;
}

// 200 / 256 is 0.78125, written as 0.8. A German locale would write 0,8, and FFmpeg reads a comma
// in a filter text as the start of the next filter.
TEST(FullOptionTextLocale, CommaLocaleStillWritesPoint)
{
    // A QLocale made without arguments copies the current default, so it has to be made before the
    // default is changed.
    const QLocale Saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TOldOutputOptions O = Mp4();
    O.AudioVolume = 200;
    TOutputOptions Out;
    OldOutputOptionsToParams(O, Out, 1.0);
    // Put back before the check, as the text has already been made by then.
    QLocale::setDefault(Saved);
    EXPECT_EQ(QString::fromUtf8(Out.Options), QStringLiteral(" -af \"volume=0.8\" "));
}

TEST(AudioOptionText, Cases)
{
    struct TCase {
        std::function<void(TOldOutputOptions &)> Setup;
        QString Expected;
    };
    const TCase Cases[] = {
        {[](TOldOutputOptions &) {}, Vol},
        // The volume stays even with audio switched off; no speed division of the times.
        {[](TOldOutputOptions &O) {
             O.DisableAudio = true;
             O.DisableVideo = true;
             O.TimeStart = 1500000;
         },
         Vol + " -ss 00:00:01.500 -an  -vn "},
        {[](TOldOutputOptions &O) { O.FileExt = QStringLiteral(".psp"); },
         Vol + " -f psp -ar 24000 -r 15000/1001 -c:a AAC -astrict experimental"},
        {[](TOldOutputOptions &O) {
             // Unlike the full text, the audio text keeps channel count and bit rate for copied
             // audio. Only the volume filter goes.
             O.AudioCodec = QStringLiteral("copy");
             O.AudioChannels = 2;
             O.AudioBitrate = 128000;
         },
         " -ac 2 -c:a copy -b:a 128k"},
        // No video options in the audio text.
        {[](TOldOutputOptions &O) {
             // The .vob extension adds nothing here either, though it leads to a -target in the
             // full text.
             O.VideoCodec = QStringLiteral("x264");
             O.FrameSize = QStringLiteral("640x480");
             O.FrameRate = QStringLiteral("25");
             O.FileExt = QStringLiteral(".vob");
         },
         Vol},
    };
    for (const TCase &C : Cases) {
        // Made anew for each case, so that no field set by one case reaches the next.
        TOldOutputOptions O = Mp4();
        C.Setup(O);
        TOutputOptions Out;
        OldOutputOptionsToAudioParams(O, Out);
        QString Expected = C.Expected;
        Expected.replace(QStringLiteral("AAC"), BestAacEncoder());
        EXPECT_EQ(QString::fromUtf8(Out.Options), Expected);
    }
}

TEST(OptionRecords, Defaults)
{
    TOldOutputOptions O;
    // Fields are filled with other values first, to show that the init function resets a used
    // record and doesn't rely on a fresh one.
    O.AudioVolume = 5;
    O.FileName = QStringLiteral("x");
    InitOldOutputOptions(O);
    EXPECT_EQ(O.AudioVolume, 256);
    EXPECT_TRUE(O.FileName.isEmpty());
    // NoTime is what keeps -ss out of the text, just as the -1 channels below keep out -ac.
    EXPECT_EQ(O.TimeStart, NoTime);
    EXPECT_EQ(O.VideoHookBitsPixel, 32);
    EXPECT_EQ(O.AudioChannels, -1);
    TOldInputOptions I;
    I.ProgramID = 3;
    InitOldInputOptions(I);
    EXPECT_EQ(I.ProgramID, -1);
    EXPECT_EQ(I.TimeStart, NoTime);
}

// Times are rounded to whole milliseconds with halves going to the even one: 1500 gives 1.5 and
// becomes 2, while 2500 gives 2.5 and becomes 2 as well. Rounding carries upwards, so 59999600
// turns into a full minute. Negative times give zero, and hours run past 99.
TEST(TimeTexts, FFmpegTime)
{
    const std::pair<int64_t, const char *> Cases[] = {
        {0, "00:00:00.000"},        {-5000000, "00:00:00.000"},      {1500, "00:00:00.002"},
        {2500, "00:00:00.002"},     {750000, "00:00:00.750"},        {3725123456, "01:02:05.123"},
        {59999600, "00:01:00.000"}, {360000000000, "100:00:00.000"},
    };
    for (const auto &[Time, Text] : Cases)
        EXPECT_EQ(MicrosecondsToFFmpegTime(Time), QLatin1String(Text)) << Time;
    // The exact form keeps all six decimals and rounds nothing, so 166666 stays .166666.
    const std::pair<int64_t, const char *> Exact[] = {{0, "00:00:00.000000"},
                                                      {-5, "00:00:00.000000"},
                                                      {166666, "00:00:00.166666"},
                                                      {3725123456, "01:02:05.123456"}};
    for (const auto &[Time, Text] : Exact)
        EXPECT_EQ(MicrosecondsToFFmpegTimeExact(Time), QLatin1String(Text)) << Time;
}

// Hours appear only when there are some or when they are forced. Rounding comes before that
// choice: 3599999999 rounds to 3600 seconds and is therefore shown with hours, as 01:00:00.
TEST(TimeTexts, DisplayTime)
{
    struct TCase {
        int64_t Time;
        bool ForceHours, WithMs;
        const char *Text;
    };
    const TCase Cases[] = {
        {59999600, false, false, "01:00"},      {3600000000, false, false, "01:00:00"},
        {61000000, false, true, "01:01.000"},   {5000000, true, false, "00:00:05"},
        {3599999999, false, false, "01:00:00"}, {125250000, false, true, "02:05.250"},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(FormatMicrosecondsTime(C.Time, C.ForceHours, C.WithMs), QLatin1String(C.Text)) << C.Time;
}

TEST(BestAac, IsAKnownEncoder)
{
    const QString Name = BestAacEncoder();
    // The plain "aac" name passes by itself as the fallback; another name has to be an encoder
    // that the FFmpeg libraries really have.
    EXPECT_TRUE(Name == QLatin1String("aac") || FFEncoderExists(Name));
    EXPECT_TRUE(FFEncoderExists(QStringLiteral("aac")));
    EXPECT_FALSE(FFEncoderExists(QStringLiteral("no-such-encoder")));
}

} // namespace
