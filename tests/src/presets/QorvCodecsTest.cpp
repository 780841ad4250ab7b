// Codec and container tables: the containers, the value lists and the size rules.
#include "src/presets/QorvCodecs.h"
#include "platform/rtl/StringList.h"
#include "src/foundation/StringTable.h"
#include "src/presets/QorvVideoEncodeParams.h"

#include <gtest/gtest.h>

using namespace Qorv;

namespace
{

// An empty list and a list of one empty string both give an empty text, so the tests check the
// getters' return values as well.
QString Joined(const TStrings &Strings)
{
    QStringList lines;
    for (int32_t i = 0; i < Strings.Count(); ++i)
        lines << Strings[i];
    return lines.join(QLatin1Char(','));
}

TVideoEncodeParams Params(const char *Ext, const char *Video = "mpeg4", const char *Audio = "mp3")
{
    TVideoEncodeParams p;
    p.FileExt = QString::fromLatin1(Ext);
    p.VideoCodec = QString::fromLatin1(Video);
    p.AudioCodec = QString::fromLatin1(Audio);
    return p;
}

} // namespace

TEST(QorvCodecs, ContainerTable)
{
    TFormatManager manager;
    const struct {
        int32_t Index;
        const char *Ext;
        // An empty Video text marks a format without video: GetVideoCodecs then returns false and
        // the list must come back empty.
        const char *Video;
        const char *Audio;
    } rows[] = {
        {0, "mp4", "MPEG4,H.264,HEVC,XviD", "AAC,MP3,DTS"},
        {2, "avi", "XviD,DivX,H.264,WMV8,WMV7,MPEG4,MJPEG,H.263,H.263+", "MP3,AC3,WMAV7,WMAV8,PCM"},
        {4, "webm", "Google VP8,Google VP9", "OGG"},
        {8, "mpg", "MPEG2 PAL,MPEG2 NTSC,MPEG1 PAL,MPEG1 NTSC", "MP2,MP3,AC3"},
        {12, "3gp", "H.263,MPEG4,H.264", "AMR,AAC"},
        {15, "ts", "MPEG2 PAL,MPEG2 NTSC,H.264", "AC3"},
        {16, "aac", "", "AAC"},
        {23, "wma", "", "WMAV7,WMAV8"},
    };
    EXPECT_EQ(manager.CountFormats(), 24);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Ext);
        const TMediaFormat *format = manager.GetFormat(r.Index);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->Ext(), QLatin1String(r.Ext));
        TStringList video, audio;
        // The stale entry proves that the list is emptied first, even for aac, where no video
        // codec follows.
        video.Add(QStringLiteral("stale"));
        EXPECT_EQ(format->GetVideoCodecs(&video), *r.Video != '\0');
        EXPECT_EQ(Joined(video), QLatin1String(r.Video));
        EXPECT_TRUE(format->GetAudioCodecs(&audio));
        EXPECT_EQ(Joined(audio), QLatin1String(r.Audio));
        if (video.Count() > 0) {
            // The entry carries a pointer to the format's own codec object, not to a copy.
            EXPECT_EQ(video.Objects(0), format->GetVideoCodec(0));
        }
    }
    // Valid indexes run from 0 to 23; outside them the result is null, not an exception.
    EXPECT_EQ(manager.GetFormat(24), nullptr);
    EXPECT_EQ(manager.GetFormat(-1), nullptr);
    // Each container has codec objects of its own.
    EXPECT_NE(manager.GetFormat(0)->GetVideoCodec(1), manager.GetFormat(1)->GetVideoCodec(1));
    // mp4 has four video codecs, 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(manager.GetFormat(0)->GetVideoCodec(4), nullptr);
}

TEST(QorvCodecs, Searches)
{
    TFormatManager manager;
    // The extension is compared without regard to case but otherwise as it stands, so a leading or
    // trailing dot finds nothing.
    EXPECT_EQ(manager.SearchFormat(Params("MP4")), 0);
    EXPECT_EQ(manager.SearchFormat(Params(".mp4")), -1);
    EXPECT_EQ(manager.SearchFormat(Params("mp4.")), -1);
    EXPECT_EQ(manager.SearchFormat(Params("WAV")), 22);

    const TMediaFormat &mp4 = *manager.GetFormat(0);
    // The result is the position in the container's list: H.264 follows MPEG4, so 1. Within a
    // container case is ignored, while the search through the manager below finds h264 but not
    // H264.
    EXPECT_EQ(mp4.SearchVideoCodec(Params("mp4", "H264")), 1);
    EXPECT_EQ(mp4.SearchVideoCodec(Params("mp4", "vp8")), -1);
    EXPECT_EQ(mp4.SearchAudioCodec(Params("mp4", "h264", "DTS")), 2);
    EXPECT_EQ(manager.SearchVideoCodec(Params("mp4", "H264")), nullptr);
    ASSERT_NE(manager.SearchVideoCodec(Params("mp4", "h264")), nullptr);
    EXPECT_EQ(manager.SearchVideoCodec(Params("mp4", "h264"))->GetUserName(), QStringLiteral("H.264"));

    // The manager also knows a codec that no container offers. The loop checks that dvvideo is
    // missing from all 24 of them, so a codec found by the manager need not be available in the
    // chosen container.
    const TVideoCodec *dv = manager.SearchVideoCodec(Params("mp4", "dvvideo"));
    ASSERT_NE(dv, nullptr);
    EXPECT_EQ(dv->GetUserName(), QStringLiteral("DV"));
    for (int32_t i = 0; i < manager.CountFormats(); ++i)
        EXPECT_EQ(manager.GetFormat(i)->SearchVideoCodec(Params("x", "dvvideo")), -1) << i;

    // The shown name is looked up from the VideoCodec field, not fixed by the class; a name that
    // is not known comes back as it stands.
    TMPEG4Codec renamed;
    renamed.VideoCodec = QStringLiteral("mystery");
    EXPECT_EQ(renamed.GetUserName(), QStringLiteral("mystery"));
    // Repeated calls return one shared manager, hence the comparison of addresses.
    EXPECT_EQ(&FormatManager(), &FormatManager());
}

TEST(QorvCodecs, VideoValueLists)
{
    TStringList list;
    TDIVXCodec divx;
    EXPECT_TRUE(divx.GetFrameSizeValues(&list));
    EXPECT_EQ(list.Count(), 13);
    EXPECT_EQ(list[12], QStringLiteral("1920x1080"));
    // The unit is added to each value after a space; an empty one, as for h264 below, leaves the
    // bare number.
    EXPECT_TRUE(divx.GetFrameRateValues(&list, QStringLiteral("fps")));
    EXPECT_EQ(Joined(list), QStringLiteral("10 fps,15 fps,20 fps,23.97 fps,24 fps,25 fps,29.97 fps,30 fps"));
    // Without presets the getter returns false and does not clear the list, so the eight frame
    // rates from the call before are still there.
    EXPECT_FALSE(divx.GetPresetsValues(&list));
    EXPECT_EQ(list.Count(), 8); // untouched

    TH264Codec h264;
    h264.GetFrameSizeValues(&list);
    EXPECT_EQ(list[list.Count() - 1], QStringLiteral("3840x2160"));
    h264.GetFrameRateValues(&list, QString());
    EXPECT_EQ(list[list.Count() - 1], QStringLiteral("60"));
    EXPECT_TRUE(h264.GetPresetsValues(&list));
    EXPECT_EQ(Joined(list),
              QStringLiteral("h264_mobile,h264_default,h264_hq,h264_medium,h264_fast,h264_ultrafast"));
    EXPECT_TRUE(h264.GetBitrateValues(&list, QString()));
    EXPECT_EQ(list.Count(), 17);
    EXPECT_EQ(list[16], QStringLiteral("25000"));

    TH263NormalCodec h263;
    h263.GetFrameSizeValues(&list);
    EXPECT_EQ(Joined(list), QStringLiteral("128x96,176x144"));
    TH263PlusCodec h263plus;
    h263plus.GetFrameRateValues(&list, QStringLiteral("fps"));
    EXPECT_EQ(Joined(list), QStringLiteral("12 fps,15 fps,23.97 fps"));
}

TEST(QorvCodecs, SizeAndRateRules)
{
    TMPEG4Codec wide;
    TMPEG4Codec narrow;
    narrow.Support4K = false;
    TH263NormalCodec h263;
    TH263PlusCodec h263plus;
    // The width must be at least 8, the height at least 0. The width may go up to 8192, or to 1920
    // with Support4K off. The H.263 codecs accept set sizes, not a range: 320 x 240 fails for
    // H.263+ although the larger 352 x 288 passes.
    const struct {
        const TVideoCodec *Codec;
        int32_t W, H;
        bool Expected;
    } sizes[] = {
        {&narrow, 1920, 1920, true}, {&narrow, 1921, 1080, false}, {&wide, 8192, 8192, true},
        {&wide, 8193, 100, false},   {&wide, 7, 100, false},       {&wide, 8, 0, true},
        {&wide, 100, -1, false},     {&h263, 176, 144, true},      {&h263, 352, 288, false},
        {&h263plus, 352, 288, true}, {&h263plus, 320, 240, false}, {&h263, 128, 96, true},
    };
    for (const auto &s : sizes)
        EXPECT_EQ(s.Codec->SupportFrameSize(s.W, s.H), s.Expected) << s.W << "x" << s.H;

    EXPECT_TRUE(wide.SupportFrameRate(QStringLiteral("anything")));
    EXPECT_TRUE(h263.SupportFrameRate(QStringLiteral("15")));
    // Rates are compared as text here, so 15.0 does not match 15 although the numbers are equal.
    // The MPEG4 codec above accepts even a text that is no number.
    EXPECT_FALSE(h263.SupportFrameRate(QStringLiteral("15.0")));
    EXPECT_FALSE(h263.SupportFrameRate(QStringLiteral("23.97")));
    EXPECT_TRUE(h263plus.SupportFrameRate(QStringLiteral("23.97")));
}

TEST(QorvCodecs, AudioValueLists)
{
    TAACCodec aac;
    TAMRCodec amr;
    TAC3Codec ac3;
    TFLACCodec flac;
    TOGGCodec ogg;
    TPCMCodec pcm;
    TDTSCodec dts;
    TWMA8Codec wma8;
    TMP2Codec mp2;
    // The expected channel names come from the string table, so the test does not depend on their
    // wording.
    const QString mono = CAPTION_VW_MONO, stereo = CAPTION_VW_STEREO, surround = CAPTION_SOUND_5_1;
    const struct {
        TAudioCodec *Codec;
        QString Channels;
        QString Samples;
        QString Bitrates;
        bool HasBitrates;
    } rows[] = {
        {&aac, mono + ',' + stereo, "8000,11025,22050,32000,44100,48000,96000",
         "32,56,64,96,128,160,192,224,256,320", true},
        {&amr, mono, "8000", "12.2", true},
        {&ac3, mono + ',' + stereo + ',' + surround, "32000,44100,48000",
         "32,56,64,96,128,160,192,224,256,320,448,640", true},
        {&flac, mono + ',' + stereo, "8000,11025,22050,32000,44100,48000,96000,192000", "", false},
        {&ogg, mono + ',' + stereo + ',' + surround, "8000,11025,22050,32000,44100,48000",
         "32,56,64,96,128,160,192,224,256,320,500", true},
        {&pcm, mono + ',' + stereo, "8000,11025,22050,32000,44100,48000,192000", "", false},
        {&dts, mono + ',' + stereo + ',' + surround, "32000,44100,48000", "", false},
        {&wma8, mono + ',' + stereo, "8000,11025,22050,32000,44100,48000",
         "32,56,64,96,128,160,192,224,256,320,512", true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Codec->AudioCodec.toStdString());
        TStringList list;
        list.Add(QStringLiteral("stale"));
        EXPECT_TRUE(r.Codec->GetChannelsValues(&list));
        EXPECT_EQ(Joined(list), r.Channels);
        EXPECT_TRUE(r.Codec->GetSampleValues(&list, QString()));
        EXPECT_EQ(Joined(list), r.Samples);
        // The list still holds the sample rates at this point. For flac, pcm and dts the call
        // returns false but empties it all the same, unlike GetPresetsValues of the DivX codec,
        // which leaves the list as it was.
        EXPECT_EQ(r.Codec->GetBitrateValues(&list, QString()), r.HasBitrates);
        EXPECT_EQ(Joined(list), r.Bitrates);
    }
    TStringList list;
    ac3.GetBitrateValues(&list, QStringLiteral("kbit/s"));
    EXPECT_EQ(list.Count(), 12);
    EXPECT_EQ(list[11], QStringLiteral("640 kbit/s"));
    // This agrees with the channel list, where amr offers mono alone.
    EXPECT_FALSE(amr.SupportStereo);
    EXPECT_TRUE(mp2.SupportStereo);
    EXPECT_EQ(mp2.GetUserName(), QStringLiteral("MP2"));
    EXPECT_EQ(wma8.GetUserName(), QStringLiteral("WMAV8"));
}
