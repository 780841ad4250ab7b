// The preset's short codec ids become encoder names with the switches some of them need.
#include "src/export/PresetOutputOptions.h"
#include "platform/ffmedia/FFEncoder.h"
#include "platform/ffmedia/FFTypes.h"
#include "src/presets/QorvVideoPresets.h"
#include "tests/common/ProgramFolderScope.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// Builds a complete preset of 1280x720 at 4 Mbit/s with stereo sound, so each test changes just
// the values it is about. The preset name and the target stay empty unless given, which selects
// neither an encoder preset nor a DVD target.
Qorv::TPreset MakePreset(const char *Video, const char *Audio, const char *VideoPreset = "",
                         const char *Target = "")
{
    Qorv::TPreset preset(nullptr);
    preset.OO.FileExt = QStringLiteral("mp4");
    preset.OO.VideoCodec = QLatin1String(Video);
    preset.OO.AudioCodec = QLatin1String(Audio);
    preset.OO.VideoPreset = QLatin1String(VideoPreset);
    preset.OO.TargetType = QLatin1String(Target);
    preset.OO.VideoFrameW = 1280;
    preset.OO.VideoFrameH = 720;
    preset.OO.VideoFrameRate = QStringLiteral("25");
    preset.OO.VideoBitrate = 4000000;
    preset.OO.VideoAspectRatio = QStringLiteral("16:9");
    preset.OO.AudioChannels = 2;
    preset.OO.AudioBitrate = 192000;
    preset.OO.AudioSampleRate = 44100;
    return preset;
}

// The rate switches of the encoder's option text, in their order.
QString RateOptions(const TOutputOptions &Output)
{
    // Matches the switch together with its value and leaves the audio rate out, since only b:v is
    // accepted after the dash. The pattern is static and so compiled only once.
    static const QRegularExpression rate(QStringLiteral("-(b:v|maxrate|bufsize) \\S+"));
    QStringList found;
    for (const QRegularExpressionMatch &m : rate.globalMatch(QString::fromUtf8(Output.Options)))
        found << m.captured();
    return found.join(QLatin1Char(' '));
}

} // namespace

TEST(PresetOutputOptions, CodecIdsBecomeEncoderNames)
{
    struct TRow {
        const char *Video, *Audio, *VideoPreset;
        const char *ExpectVideo, *ExpectAudio, *ExpectPreset, *ExpectTag;
    };
    // The name expected for AAC depends on the encoders present: libfaac is taken when it exists,
    // otherwise aac. That is why AAC is checked after the loop and not as a row of the table.
    const QString aac =
        FFEncoderExists(QStringLiteral("libfaac")) ? QStringLiteral("libfaac") : QStringLiteral("aac");
    // Empty expectations are checked too: a plain codec must leave the preset and the tag empty.
    // In this table just divx brings a tag, and h265 is the only codec to bring a preset without
    // being asked for one.
    const TRow rows[] = {
        {"h264", "mp3", "", "libx264", "libmp3lame", "", ""},
        {"xvid", "ac3", "", "libxvid", "ac3", "", ""},
        {"divx", "wma7", "", "mpeg4", "wmav1", "", "DIVX"},
        {"wmv7", "wma8", "", "wmv1", "wmav2", "", ""},
        {"vp9", "ogg", "", "libvpx-vp9", "libvorbis", "", ""},
        {"vp8", "mp2", "", "libvpx", "mp2", "", ""},
        {"wmv8", "pcm", "", "wmv2", "pcm_s16le", "", ""},
        {"h263plus", "flac", "", "h263p", "flac", "", ""},
        {"flv", "dts", "", "flv", "dts", "", ""},
        {"dvvideo", "mp3", "", "dvvideo", "libmp3lame", "", ""},
        // Ids are compared exactly: an upper-case id goes to the encoder as it is.
        {"H264", "MP3", "", "H264", "MP3", "", ""},
        {"h265", "mp3", "", "libx265", "libmp3lame", "libx265-default", ""},
        // The preset table runs last and wins over the video mapping's preset.
        {"h265", "mp3", "h264_fast", "libx265", "libmp3lame", "libx264-fast", ""},
        {"h264", "mp3", "h264_mobile", "libx264", "libmp3lame", "mobile.ffpreset", ""},
        {"h264", "mp3", "h264_ultrafast", "libx264", "libmp3lame", "libx264-ultrafast", ""},
        {"h264", "mp3", "other", "libx264", "libmp3lame", "", ""},
    };
    for (const TRow &row : rows) {
        // New options for each row, so that a tag or preset set by one row cannot make a later one
        // pass or fail.
        TOldOutputOptions options;
        PresetToOldOutputOptions(options, MakePreset(row.Video, row.Audio, row.VideoPreset));
        SCOPED_TRACE(std::string(row.Video) + "/" + row.Audio + "/" + row.VideoPreset);
        EXPECT_EQ(options.VideoCodec, QLatin1String(row.ExpectVideo));
        EXPECT_EQ(options.AudioCodec, QLatin1String(row.ExpectAudio));
        EXPECT_EQ(options.VideoPreset, QLatin1String(row.ExpectPreset));
        EXPECT_EQ(options.VideoTag, QLatin1String(row.ExpectTag));
    }
    TOldOutputOptions options;
    PresetToOldOutputOptions(options, MakePreset("h264", "aac"));
    EXPECT_EQ(options.AudioCodec, aac);
    // The two numbers of the preset, 1280 and 720, are joined into one text with an x between
    // them.
    EXPECT_EQ(options.FrameSize, QStringLiteral("1280x720"));
    EXPECT_EQ(options.FrameRate, QStringLiteral("25"));
    EXPECT_EQ(options.FrameAspectRatio, QStringLiteral("16:9"));
    EXPECT_EQ(options.VideoBitrate, 4000000);
    EXPECT_EQ(options.FileExt, QStringLiteral("mp4"));
}

TEST(PresetOutputOptions, AacAmrAndDivxChangeTheirValues)
{
    // AAC: rate capped at 48000 Hz; a mono bitrate capped at 256000, a stereo one kept.
    Qorv::TPreset stereo = MakePreset("h264", "aac");
    // Both values lie above the AAC limits. The rate comes down from 96000 to 48000 while the
    // stereo bitrate of 320000 passes unchanged.
    stereo.OO.AudioSampleRate = 96000;
    stereo.OO.AudioBitrate = 320000;
    TOldOutputOptions options;
    PresetToOldOutputOptions(options, stereo);
    EXPECT_EQ(options.AudioSampleRate, 48000);
    EXPECT_EQ(options.AudioBitrate, 320000);
    // Each extra option is a line of its own and ends with a carriage return and line feed, the
    // last one included.
    EXPECT_EQ(options.ExtOptions, QStringLiteral("astrict=experimental\r\n"));
    // Copied after the changes above, so the mono preset also asks for 320000 and only the channel
    // count differs. That alone lowers the bitrate to 256000.
    Qorv::TPreset mono = stereo;
    mono.OO.AudioChannels = 1;
    PresetToOldOutputOptions(options, mono);
    EXPECT_EQ(options.AudioBitrate, 256000);

    // AMR always ends mono, 8000 Hz, 12200 bit/s.
    PresetToOldOutputOptions(options, MakePreset("h263", "amr"));
    EXPECT_EQ(options.AudioCodec, QStringLiteral("libopencore_amrnb"));
    EXPECT_EQ(options.AudioChannels, 1);
    EXPECT_EQ(options.AudioSampleRate, 8000);
    EXPECT_EQ(options.AudioBitrate, 12200);

    // The video switch goes in front of the audio one.
    PresetToOldOutputOptions(options, MakePreset("divx", "aac"));
    EXPECT_EQ(options.ExtOptions, QStringLiteral("vstrict=unofficial\r\nastrict=experimental\r\n"));
}

TEST(PresetOutputOptions, MpegNormsAndTheDvdTarget)
{
    struct TRow {
        const char *Video, *Target, *ExpectCodec;
        TOptionNormType_ Norm;
        TOptionTargetType_ ExpectTarget;
    };
    // The target counts only in its exact lower-case form and only with an MPEG codec that names a
    // norm: "DVD" is ignored, and so is "dvd" together with h264. The norm itself does not depend
    // on the target, as mpeg1pal with an empty one shows.
    const TRow rows[] = {
        {"mpeg2pal", "dvd", "mpeg2video", ntPAL, ttDVD},   {"mpeg2pal", "DVD", "mpeg2video", ntPAL, ttIgnore},
        {"mpeg2ntsc", "dvd", "mpeg2video", ntNTSC, ttDVD}, {"mpeg1pal", "", "mpeg1video", ntPAL, ttIgnore},
        {"mpeg1ntsc", "dvd", "mpeg1video", ntNTSC, ttDVD}, {"h264", "dvd", "libx264", ntAuto, ttIgnore},
    };
    for (const TRow &row : rows) {
        TOldOutputOptions options;
        PresetToOldOutputOptions(options, MakePreset(row.Video, "mp2", "", row.Target));
        SCOPED_TRACE(std::string(row.Video) + "/" + row.Target);
        EXPECT_EQ(options.VideoCodec, QLatin1String(row.ExpectCodec));
        EXPECT_EQ(options.NormType, row.Norm);
        // For a codec without a norm, the default norm is left open here and only NormType is
        // pinned.
        if (row.Norm != ntAuto) {
            EXPECT_EQ(options.NormDefault, row.Norm);
        }
        EXPECT_EQ(options.TargetType, row.ExpectTarget);
        // A DVD target brings what players need of the stream: peak rate, buffer and DVD muxing.
        const bool dvd = row.ExpectTarget == ttDVD;
        // Without a DVD target the numbers must stay at -1, their unset value, and the format must
        // stay empty. A change that sets them for MPEG in general would fail on the rows with an
        // ignored target.
        EXPECT_EQ(options.ForceFormat, dvd ? QStringLiteral("dvd") : QString());
        EXPECT_EQ(options.VideoMaxRate, dvd ? 9800000 : -1);
        EXPECT_EQ(options.VideoBufSize, dvd ? 1835008 : -1);
        EXPECT_EQ(options.PacketSize, dvd ? 2048 : -1);
        EXPECT_EQ(options.MuxRate, dvd ? 10080000 : -1);
        // 4000000 is below the DVD peak of 9800000, so the preset's own rate is kept in every row.
        EXPECT_EQ(options.VideoBitrate, 4000000);
    }
    // An average above the peak would be refused by the encoder: it is brought down to the peak.
    Qorv::TPreset fast = MakePreset("mpeg2pal", "ac3", "", "dvd");
    // 12000000 is above the peak rate that the dvd target sets, so the average is lowered to
    // 9800000.
    fast.OO.VideoBitrate = 12000000;
    TOldOutputOptions options;
    PresetToOldOutputOptions(options, fast);
    EXPECT_EQ(options.VideoBitrate, 9800000);
}

TEST(PresetOutputOptions, APresetRateIsTheEncoderAverageAndNoRateLeavesItsQualityMode)
{
    struct TRow {
        const char *Video, *Target;
        int32_t Bitrate;
        const char *Expect;
    };
    // Zero and -1 both mean that no rate was asked for, and then no rate switch may appear at all.
    // The average is written in thousands, so 4000000 becomes 4000k, while peak and buffer are
    // written in full. In the first DVD row the average is cut to the peak before it is written,
    // hence 9800k.
    const TRow rows[] = {
        // No rate: the encoder keeps its own quality mode (x264's constant quality).
        {"h264", "", 0, ""},
        {"h264", "", -1, ""},
        {"h265", "", 0, ""},
        {"h264", "", 4000000, "-b:v 4000k"},
        {"mpeg4", "", 2000000, "-b:v 2000k"},
        {"mpeg2pal", "dvd", 12000000, "-b:v 9800k -maxrate 9800000 -bufsize 1835008"},
        {"mpeg2ntsc", "dvd", 6000000, "-b:v 6000k -maxrate 9800000 -bufsize 1835008"},
    };
    for (const TRow &row : rows) {
        Qorv::TPreset preset = MakePreset(row.Video, "aac", "", row.Target);
        // MakePreset always fills in 4000000, so the rate has to be overwritten even in the rows
        // that want none.
        preset.OO.VideoBitrate = row.Bitrate;
        TOldOutputOptions options;
        PresetToOldOutputOptions(options, preset);
        TOutputOptions output;
        // Goes through both conversions, preset to old options and old options to switches, so a
        // rate lost or invented in either step shows up in the text.
        OldOutputOptionsToParams(options, output, 1.0);
        SCOPED_TRACE(std::string(row.Video) + " " + std::to_string(row.Bitrate));
        EXPECT_EQ(RateOptions(output), QLatin1String(row.Expect)) << output.Options.toStdString();
    }
}

// x264 writes its settings into the stream: a preset without a rate encodes at constant quality 23,
// one with a rate at that average.
TEST(PresetOutputOptions, X264GetsConstantQualityOrTheAverageThePresetAsks)
{
    // Locals are destroyed in reverse order: the scope on the working directory ends before the
    // folder it entered is removed.
    testsupport::TempDir dir;
    // The preset file is looked up in the program folder, whatever the working directory.
    const testsupport::ProgramFolderScope program;
    const testsupport::CurrentDirScope cwd(dir.path());
    const QString source = dir.file(QStringLiteral("source.mkv"));
    // One second of a moving test pattern, 25 frames, stored with the lossless ffv1 codec. It has
    // no sound, which is why the presets below turn audio off.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc2=s=320x240:r=25:d=1"), QStringLiteral("-c:v"),
                                        QStringLiteral("ffv1")},
                                       source));
    struct TRow {
        int32_t Bitrate;
        const char *Mode, *Value;
    };
    // x264 reports its rate in kbit/s, so 1000000 reads as bitrate=1000. The value 23.0 is the
    // encoder's own default, which shows that nothing from the preset replaced it.
    for (const TRow &row : {TRow{0, "rc=crf", "crf=23.0"}, TRow{1000000, "rc=abr", "bitrate=1000"}}) {
        Qorv::TPreset preset = MakePreset("h264", "aac", "h264_fast");
        preset.OO.VideoFrameW = 320;
        preset.OO.VideoFrameH = 240;
        preset.OO.DisableAudio = true;
        preset.OO.VideoBitrate = row.Bitrate;
        TOldOutputOptions options;
        PresetToOldOutputOptions(options, preset);
        // The conversion leaves a bare name, here libx264-fast. The full path is put in front of
        // it before the options become switches, since the working directory is an empty temporary
        // folder.
        options.VideoPreset = testsupport::BinDir() + QStringLiteral("/LibAV2/") + options.VideoPreset;
        TOutputOptions output;
        OldOutputOptionsToParams(options, output, 1.0);
        // The options are one text split at spaces, so the added switch needs its leading space.
        output.Options += " -pix_fmt yuv420p";
        // Makes sure that a preset file really is passed on; otherwise the checks below would only
        // describe an encoder run without one.
        ASSERT_TRUE(output.Options.contains("-fpre")) << output.Options.toStdString();

        const QString out = dir.file(QStringLiteral("out%1.mp4").arg(row.Bitrate));
        TFFEncoder encoder;
        bool done = false;
        bool finished = false;
        // Only the call with task index -1 ends the wait; calls that carry a real index are passed
        // over. Two flags are kept because a run can end without having finished properly.
        encoder.OnTerminate = [&](TFFEncoder *, const TTerminateInfo &Info) {
            if (Info.TaskIndex == -1) {
                done = true;
                finished = Info.Finished;
            }
        };
        // A new encoder is made for each row, so its first task has index 0. For SetOutput, 0 is
        // the sign of success.
        const int32_t task = encoder.AddTask(source, TInputOptions());
        ASSERT_EQ(task, 0) << encoder.LastErrMsg().toStdString();
        ASSERT_EQ(encoder.SetOutput(task, out, output), 0) << encoder.LastErrMsg().toStdString();
        ASSERT_TRUE(encoder.Start(1));
        QElapsedTimer clock;
        clock.start();
        // Start does not wait for the encoding, so the loop keeps handling events until the
        // callback has set done. The clock ends it after 60 seconds, and the check that follows
        // then fails instead of the test hanging.
        while (!done && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(done && finished);
        // Read only after the run has ended, when the file is complete. The settings stand in the
        // stream as plain text, so a search through the raw bytes finds them without parsing the
        // MP4.
        const QByteArray bytes = testsupport::ReadFileBytes(out);
        EXPECT_TRUE(bytes.contains(row.Mode)) << row.Mode;
        EXPECT_TRUE(bytes.contains(row.Value)) << row.Value;
    }
}
