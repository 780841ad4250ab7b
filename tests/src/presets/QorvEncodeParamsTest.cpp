// Encode parameters: defaults, stored form, reading back and the one-line form.
#include "src/presets/QorvPresetFile.h"
#include "src/presets/QorvVideoEncodeParams.h"
#include "src/project/storage/SimploXML.h"

#include <gtest/gtest.h>

using namespace Qorv;

namespace
{

// Takes the first direct child whose name matches exactly, case included. The marker text keeps a
// missing element apart from an empty one.
QString ChildText(const TElementDocXML *Element, const char *Name)
{
    for (const auto &c : Element->Elements())
        if (c->Name() == QLatin1String(Name))
            return c->Text();
    return QStringLiteral("<missing>");
}

} // namespace

TEST(QorvEncodeParams, FreshObjectWritesItsDefaultsInOrder)
{
    TVideoEncodeParams params;
    EXPECT_EQ(params.FrameSizeToStr(), QStringLiteral("640x480"));
    TPresetFile file;
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Preset"), nullptr);
    // Null as the element means the root of the file, so the values land in the Preset element
    // added above.
    params.SaveToXML(&file, nullptr);
    const char *const order[] = {"FileExt",        "DisableVideo", "DisableAudio",     "TargetType",
                                 "VideoFrameW",    "VideoFrameH",  "VideoCodec",       "VideoPreset",
                                 "VideoFrameRate", "VideoBitrate", "VideoAspectRatio", "AudioCodec",
                                 "AudioChannels",  "AudioBitrate", "AudioSampleRate"};
    ASSERT_EQ(root->Elements().size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(root->Elements()[i]->Name(), QLatin1String(order[i]));
    EXPECT_EQ(ChildText(root, "FileExt"), QStringLiteral("mp4"));
    EXPECT_EQ(ChildText(root, "DisableVideo"), QStringLiteral("0"));
    EXPECT_EQ(ChildText(root, "VideoBitrate"), QStringLiteral("2000000"));
    EXPECT_EQ(ChildText(root, "AudioSampleRate"), QStringLiteral("44100"));

    // A negative size is written as it is, neither clamped nor replaced.
    params.VideoFrameW = -2;
    EXPECT_EQ(params.FrameSizeToStr(), QStringLiteral("-2x480"));
}

TEST(QorvEncodeParams, ReadingTakesDefaultsForMissingOrBadValues)
{
    TPresetFile file;
    TElementDocXML *root = file.AddElementXML(QStringLiteral("Preset"), nullptr);
    file.WriteString(root, QStringLiteral("videocodec"), QStringLiteral("h264"));
    // Neither this nor the AudioBitrate below can be read as a 32-bit integer: one has a fraction,
    // the other exceeds 2147483647. Both fields take their defaults, 2000000 and 128000, with no
    // rounding or cutting.
    file.WriteString(root, QStringLiteral("VideoBitrate"), QStringLiteral("1500000.5"));
    file.WriteString(root, QStringLiteral("VideoFrameH"), QStringLiteral("720"));
    file.WriteString(root, QStringLiteral("AudioBitrate"), QStringLiteral("99999999999"));
    file.WriteString(root, QStringLiteral("DisableAudio"), QStringLiteral("true"));

    TVideoEncodeParams params;
    // FileExt is absent from the file, so loading has to replace this avi with the default mp4
    // instead of keeping it.
    params.FileExt = QStringLiteral("avi");
    ASSERT_TRUE(params.LoadFromXML(&file, root));
    EXPECT_EQ(params.FileExt, QStringLiteral("mp4"));
    EXPECT_EQ(params.VideoCodec, QStringLiteral("h264"));
    EXPECT_EQ(params.VideoBitrate, 2000000);
    EXPECT_EQ(params.VideoFrameW, 640);
    // The original size follows the size just read, whether stored or default: 640 is the default
    // width, 720 comes from the file.
    EXPECT_EQ(params.VideoFrameOriginalW, 640);
    EXPECT_EQ(params.VideoFrameOriginalH, 720);
    EXPECT_EQ(params.AudioBitrate, 128000);
    EXPECT_TRUE(params.DisableAudio);

    params.VideoCodec = QStringLiteral("xvid");
    // Even a failed load resets the fields: xvid becomes the default mpeg4, so a caller cannot
    // count on the old values after false.
    EXPECT_FALSE(params.LoadFromXML(nullptr, root));
    EXPECT_EQ(params.VideoCodec, QStringLiteral("mpeg4"));
    TPresetFile empty;
    EXPECT_FALSE(params.LoadFromXML(&empty, nullptr));
}

TEST(QorvEncodeParams, StoredFieldsRoundTripAndCopy)
{
    TVideoEncodeParams a;
    a.FileExt = QStringLiteral("mkv");
    a.DisableVideo = true;
    a.TargetType = QStringLiteral("dvd");
    a.VideoFrameW = 1920;
    a.VideoFrameH = 1080;
    a.VideoCodec = QStringLiteral("h265");
    a.VideoPreset = QStringLiteral("h264_hq");
    a.VideoFrameRate = QStringLiteral("29.97");
    a.VideoBitrate = 8000000;
    a.VideoAspectRatio = QStringLiteral("16:9");
    a.AudioCodec = QStringLiteral("ac3");
    a.AudioChannels = 6;
    a.AudioBitrate = 448000;
    a.AudioSampleRate = 48000;
    TPresetFile file;
    a.SaveToXML(&file, file.AddElementXML(QStringLiteral("Preset"), nullptr));
    TVideoEncodeParams b;
    ASSERT_TRUE(b.LoadFromXML(&file, nullptr));
    // SaveToString covers the stored fields in one comparison. The original size is not part of
    // that text and needs its own check below.
    EXPECT_EQ(b.SaveToString(), a.SaveToString());
    EXPECT_EQ(b.VideoFrameOriginalW, 1920);

    TVideoEncodeParams c;
    c.CopyFrom(&b);
    EXPECT_EQ(c.SaveToString(), a.SaveToString());
    // Copying from null is a reset to the defaults.
    c.CopyFrom(nullptr);
    EXPECT_EQ(c.SaveToString(), TVideoEncodeParams().SaveToString());
}

TEST(QorvEncodeParams, OneLineForm)
{
    TVideoEncodeParams params;
    const QString fresh = params.SaveToString();
    // After the prefix comes the XML with its opening angle brackets written as **ot** and the
    // closing ones as **ct**. Of the three asterisks in a row, the first ends the prefix and the
    // other two begin **ot**.
    EXPECT_TRUE(fresh.startsWith(QStringLiteral("*VIDEOENCODEPARAMS***ot**?xml")));
    EXPECT_TRUE(fresh.contains(QStringLiteral("**ot**FileExt**ct**mp4**ot**/FileExt**ct**")));
    EXPECT_FALSE(fresh.contains(QLatin1Char('<')));
    EXPECT_FALSE(fresh.contains(QLatin1Char('>')));

    params.VideoAspectRatio = QStringLiteral("<4>");
    const QString escaped = params.SaveToString();
    // Two layers of escaping meet here: the XML form turns the brackets of the value into its lt
    // and gt entities, and the one-line form rewrites these as lmpt and gmpt, so they stay
    // distinct from the brackets of the tags.
    EXPECT_TRUE(escaped.contains(QStringLiteral("&lmpt;4&gmpt;")));
    EXPECT_FALSE(escaped.contains(QStringLiteral("&lt;")));

    TVideoEncodeParams other;
    other.VideoFrameOriginalW = 1234;
    EXPECT_EQ(other.SaveToString(), fresh);
}
