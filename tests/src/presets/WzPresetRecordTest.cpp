/*
 * Tests how a preset is stored in an XML project file, read back, repaired, copied and fitted to
 * its source. The storage tests share one path: PresetFile makes a root in a scratch file, an
 * element "P" is filled by SaveToXML or by hand, the file is closed and opened again, and
 * LoadFromXML reads the element into a new TPreset. Reopening ensures that values come from the
 * file and not from the writer's memory. The later tests work on objects alone, covering copying,
 * the size, rate and bitrate modes, and queries over a device's presets.
 */
#include "src/presets/wz_Presets.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

using namespace wz;

namespace
{

// A container held in a scratch file; the preset element is the root's child "P".
class PresetFile
{
public:
    // The file is only named here. NewRoot must be called before anything is written.
    PresetFile() { F.SetFileName(Tmp.file(QStringLiteral("p.dat"))); }
    // Opens the file for writing and adds the root; a null parent is what makes the element the
    // root.
    TElementDocXML *NewRoot()
    {
        F.OpenFile(false);
        return F.AddElementXML(QStringLiteral("Root"), nullptr);
    }
    // Flushes before closing so that the written elements reach the file, then opens it for
    // reading. Callers must go on with the root returned here and not the one from NewRoot.
    TElementDocXML *Reopen()
    {
        F.FlushXML();
        F.CloseFile();
        F.OpenFile(true);
        return F.GetRoot();
    }
    // Declared before the project file, so it is destroyed after it: the file object is gone
    // before its directory is removed.
    testsupport::TempDir Tmp;
    TProjectFile F;
};

} // namespace

TEST(WzPresetRecord, AnEmptyElementReadsAsTheDefaults)
{
    PresetFile P;
    TElementDocXML *Root = P.NewRoot();
    // Adds the element with no children, so each key is missing when it is read.
    P.F.AddElementXML(QStringLiteral("P"), Root);
    Root = P.Reopen();
    TPreset Preset(nullptr);
    Preset.LoadFromXML(&P.F, Root, QStringLiteral("P"));
    // These are reading defaults and differ from those of a new preset: a missing FileExt gives an
    // empty string, while a newly made TPreset starts with "mp4".
    const TOldOutputOptions &O = Preset.OO;
    EXPECT_TRUE(O.FileExt.isEmpty());
    EXPECT_TRUE(O.VideoCodec.isEmpty());
    EXPECT_TRUE(O.AudioCodec.isEmpty());
    EXPECT_EQ(O.FrameRate, QStringLiteral("24"));
    EXPECT_EQ(O.AudioVolume, 256);
    EXPECT_EQ(O.AudioSyncMethod, 0);
    EXPECT_EQ(O.Tag, 0);
    EXPECT_EQ(O.TargetType, ttIgnore);
    EXPECT_EQ(O.NormType, ntAuto);
    // For these numbers -1 stands for a value that is not set. Zero would not do as the expected
    // result, since it could be a stored value.
    for (int32_t V : {O.PacketSize, O.MuxRate, O.AudioChannels, O.AudioSampleRate, O.AudioBitrate,
                      O.AudioBitRateTolerance, O.GroupPictureSize, O.VideoBitrate, O.VideoMaxRate,
                      O.VideoMinRate, O.VideoBitRateTolerance, O.VideoBufSize, O.VideoSyncMethod})
        EXPECT_EQ(V, -1);
    EXPECT_FLOAT_EQ(O.MuxDelay, -1);
    // The flags are joined into one check, so a failure says that one of them is set but not
    // which.
    EXPECT_FALSE(O.DisableAudio || O.DisableVideo || O.DisableSubtitle || O.InputSync || O.CopyTimestamp);
    EXPECT_FALSE(Preset.Default);
    EXPECT_EQ(Preset.FrameSizeMode, fsmSize);
    EXPECT_EQ(Preset.VideoBitrateMode, vbmBitrate);
}

TEST(WzPresetRecord, WritesTheKeysInOrderAndReadsThemBack)
{
    // The values differ from the defaults checked in the test above, so a key that is lost in
    // writing or reading shows up as a mismatch.
    TPreset A(nullptr);
    TOldOutputOptions &O = A.OO;
    A.Default = true;
    O.FileExt = QStringLiteral("mkv");
    O.ForceFormat = QStringLiteral("matroska");
    O.PacketSize = 2048;
    O.MuxRate = 10080000;
    O.MuxDelay = 0.7f;
    O.MuxPreload = 0.5f;
    O.AudioCodec = QStringLiteral("ac3");
    O.AudioPreset = QStringLiteral("ap");
    O.DisableAudio = true;
    O.AudioVolume = 300;
    O.AudioChannels = 6;
    O.AudioSampleRate = 48000;
    O.AudioBitrate = 448000;
    O.AudioBitRateTolerance = 5;
    // Cyrillic text checks that letters outside Latin-1 survive the file.
    O.AudioLanguage = QStringLiteral("рус");
    O.AudioSyncMethod = 1;
    O.AudioTag = QStringLiteral("at");
    O.VideoCodec = QStringLiteral("libx264");
    O.VideoPreset = QStringLiteral("libx264-hq");
    O.DisableVideo = true;
    // The trailing zero is deliberate: it is kept in the file but dropped on reading.
    O.FrameRate = QStringLiteral("29.970");
    O.FrameSize = QStringLiteral("1280x720");
    O.FrameAspectRatio = QStringLiteral("16:9");
    O.GroupPictureSize = 12;
    O.VideoBitrate = 4000000;
    O.VideoMaxRate = 5000000;
    O.VideoMinRate = 1000000;
    O.VideoBitRateTolerance = 7;
    O.VideoBufSize = 1835008;
    O.VideoSyncMethod = 2;
    O.VideoTag = QStringLiteral("avc1");
    O.VideoLanguage = QStringLiteral("eng");
    O.SubtitleCodec = QStringLiteral("srt");
    O.SubtitlePreset = QStringLiteral("sp");
    O.DisableSubtitle = true;
    O.SubtitleLanguage = QStringLiteral("deu");
    O.InputSync = true;
    O.CopyTimestamp = true;
    O.TargetType = ttDVD;
    O.NormType = ntNTSC;
    O.NormDefault = ntNTSC;
    // The angle brackets must be escaped in the XML, or the element could not be read back.
    O.ExtOptions = QStringLiteral("-g 25 <x>");
    O.Tag = 9;
    A.FrameSizeMode = fsmOriginalSize;
    A.FrameRateMode = frmOriginalRate;
    A.VideoBitrateMode = vbmAuto;

    // The preset is saved, the file reopened, and the raw element is examined before a second
    // preset loads it. A fault in writing can thus be told from one in reading.
    PresetFile P;
    TElementDocXML *Root = P.NewRoot();
    A.SaveToXML(&P.F, Root, QStringLiteral("P"));
    Root = P.Reopen();
    ASSERT_NE(Root, nullptr);
    // The expected child names in file order. A key added to SaveToXML needs an entry here at the
    // same place.
    const QStringList Keys = {"Default",
                              "FileExt",
                              "ForceFormat",
                              "PacketSize",
                              "MuxRate",
                              "MuxDelay",
                              "MuxPreload",
                              "AudioCodec",
                              "AudioPreset",
                              "DisableAudio",
                              "AudioVolume",
                              "AudioChannels",
                              "AudioSampleRate",
                              "AudioBitrate",
                              "AudioBitRateTolerance",
                              "AudioLanguage",
                              "AudioSyncMethod",
                              "AudioTag",
                              "VideoCodec",
                              "VideoPreset",
                              "DisableVideo",
                              "FrameRate",
                              "FrameSize",
                              "FrameAspectRatio",
                              "GroupPictureSize",
                              "VideoBitrate",
                              "VideoMaxRate",
                              "VideoMinRate",
                              "VideoBitRateTolerance",
                              "VideoBufSize",
                              "VideoSyncMethod",
                              "VideoTag",
                              "VideoLanguage",
                              "SubtitleCodec",
                              "SubtitlePreset",
                              "DisableSubtitle",
                              "SubtitleLanguage",
                              "InputSync",
                              "CopyTimestamp",
                              "TargetType",
                              "NormType",
                              "NormDefault",
                              "ExtOptions",
                              "Tag",
                              "FSM",
                              "FRM",
                              "VBM"};
    TElementDocXML *E = P.F.GetElementXML(QStringLiteral("P"), Root);
    // Stops the test here, since the loop below would otherwise go through a null pointer.
    ASSERT_NE(E, nullptr);
    QStringList Written;
    for (const auto &C : E->Elements())
        Written << C->Name();
    // Comparing whole lists catches a missing, extra, repeated or misplaced key.
    EXPECT_EQ(Written, Keys);
    // True is stored as -1, not as 1 or as a word.
    EXPECT_EQ(P.F.ReadString(E, QStringLiteral("DisableAudio"), {}), QStringLiteral("-1"));
    EXPECT_EQ(P.F.ReadString(E, QStringLiteral("FrameRate"), {}), QStringLiteral("29.970"));
    // Enumerations are stored by ordinal, here 3 for ttDVD. Reordering the enumerators would
    // change the meaning of files already written.
    EXPECT_EQ(P.F.ReadString(E, QStringLiteral("TargetType"), {}), QStringLiteral("3"));

    TPreset B(nullptr);
    B.LoadFromXML(&P.F, Root, QStringLiteral("P"));
    // A copy of what was saved, changed only where reading is meant to differ: the rate "29.970"
    // comes back as "29.97".
    TOldOutputOptions Want = O;
    Want.FrameRate = QStringLiteral("29.97"); // the shortest form
    const TOldOutputOptions &G = B.OO;
    EXPECT_EQ(G.FileExt, Want.FileExt);
    EXPECT_EQ(G.ForceFormat, Want.ForceFormat);
    EXPECT_EQ(G.PacketSize, Want.PacketSize);
    EXPECT_EQ(G.MuxRate, Want.MuxRate);
    // Mux times are floats that have passed through text, so they are compared with a small
    // tolerance.
    EXPECT_FLOAT_EQ(G.MuxDelay, Want.MuxDelay);
    EXPECT_FLOAT_EQ(G.MuxPreload, Want.MuxPreload);
    EXPECT_EQ(G.AudioCodec, Want.AudioCodec);
    EXPECT_EQ(G.AudioPreset, Want.AudioPreset);
    EXPECT_EQ(G.DisableAudio, Want.DisableAudio);
    EXPECT_EQ(G.AudioVolume, Want.AudioVolume);
    EXPECT_EQ(G.AudioChannels, Want.AudioChannels);
    EXPECT_EQ(G.AudioSampleRate, Want.AudioSampleRate);
    EXPECT_EQ(G.AudioBitrate, Want.AudioBitrate);
    EXPECT_EQ(G.AudioBitRateTolerance, Want.AudioBitRateTolerance);
    EXPECT_EQ(G.AudioLanguage, Want.AudioLanguage);
    EXPECT_EQ(G.AudioSyncMethod, Want.AudioSyncMethod);
    EXPECT_EQ(G.AudioTag, Want.AudioTag);
    EXPECT_EQ(G.VideoCodec, Want.VideoCodec);
    EXPECT_EQ(G.VideoPreset, Want.VideoPreset);
    EXPECT_EQ(G.DisableVideo, Want.DisableVideo);
    EXPECT_EQ(G.FrameRate, Want.FrameRate);
    EXPECT_EQ(G.FrameSize, Want.FrameSize);
    EXPECT_EQ(G.FrameAspectRatio, Want.FrameAspectRatio);
    EXPECT_EQ(G.GroupPictureSize, Want.GroupPictureSize);
    // The bitrate mode is vbmAuto, yet the stored number returns unchanged: loading does not
    // compute a new bitrate. That happens in SetFrameSize, tested further down.
    EXPECT_EQ(G.VideoBitrate, Want.VideoBitrate);
    EXPECT_EQ(G.VideoMaxRate, Want.VideoMaxRate);
    EXPECT_EQ(G.VideoMinRate, Want.VideoMinRate);
    EXPECT_EQ(G.VideoBitRateTolerance, Want.VideoBitRateTolerance);
    EXPECT_EQ(G.VideoBufSize, Want.VideoBufSize);
    EXPECT_EQ(G.VideoSyncMethod, Want.VideoSyncMethod);
    EXPECT_EQ(G.VideoTag, Want.VideoTag);
    EXPECT_EQ(G.VideoLanguage, Want.VideoLanguage);
    EXPECT_EQ(G.SubtitleCodec, Want.SubtitleCodec);
    EXPECT_EQ(G.SubtitlePreset, Want.SubtitlePreset);
    EXPECT_EQ(G.DisableSubtitle, Want.DisableSubtitle);
    EXPECT_EQ(G.SubtitleLanguage, Want.SubtitleLanguage);
    EXPECT_EQ(G.InputSync, Want.InputSync);
    EXPECT_EQ(G.CopyTimestamp, Want.CopyTimestamp);
    EXPECT_EQ(G.TargetType, Want.TargetType);
    EXPECT_EQ(G.NormType, Want.NormType);
    EXPECT_EQ(G.NormDefault, Want.NormDefault);
    EXPECT_EQ(G.ExtOptions, Want.ExtOptions);
    EXPECT_EQ(G.Tag, Want.Tag);
    EXPECT_TRUE(B.Default);
    EXPECT_EQ(B.FrameSizeMode, fsmOriginalSize);
    EXPECT_EQ(B.FrameRateMode, frmOriginalRate);
    EXPECT_EQ(B.VideoBitrateMode, vbmAuto);
    // No key holds this size. It is derived on loading from the FrameSize text "1280x720".
    EXPECT_EQ(B.FirstFrameSize, (TSize{1280, 720}));
}

TEST(WzPresetRecord, StoredPresetsAreFixedUpOnReading)
{
    // The first group of texts is what the file holds, and the Want fields are what the loaded
    // preset must hold after repair. WantRate is the audio sample rate; WantFrameRate is the video
    // one.
    struct TCase {
        const char *What;
        const char *Ext, *Video, *Audio, *Size, *Rate;
        const char *WantExt, *WantVideo, *WantAudio;
        int32_t WantChannels, WantRate;
        const char *WantFrameRate;
    };
    // The repairs depend on container and codecs together. Sound in mp3 moves a 3gp preset to avi
    // and turns h263 into h263p, but the last row, already in avi, keeps h263. PCM in 3gp keeps
    // its container and becomes mono AMR at 8000 instead of 2 channels at 44100. A rate that
    // cannot be read becomes 24, the same as a missing one.
    const TCase Cases[] = {
        {"mp3 in 3gp goes to avi as H.263+", "3gp", "h263", "libmp3lame", "320x240", "15", "avi", "h263p",
         "libmp3lame", 2, 44100, "15"},
        {"PCM in 3gp becomes AMR-NB", "3gp", "h263", "pcm_s16le", "176x144", "15", "3gp", "h263",
         "libopencore_amrnb", 1, 8000, "15"},
        {"AAC in mp4 goes to 3gp", "mp4", "h263", "libfaac", "176x144", "12", "3gp", "h263", "libfaac", 2,
         44100, "12"},
        {"old AAC name", "mp4", "libx264", "aac", "1280x720", "30", "mp4", "libx264", "libfaac", 2, 44100,
         "30"},
        {"comma rate", "avi", "libxvid", "libmp3lame", "640x480", "29,97", "avi", "libxvid", "libmp3lame", 2,
         44100, "29.97"},
        {"rate in words", "avi", "libxvid", "libmp3lame", "640x480", "fast", "avi", "libxvid", "libmp3lame",
         2, 44100, "24"},
        {"mp3 H.263 in avi stays", "avi", "h263", "libmp3lame", "128x96", "12", "avi", "h263", "libmp3lame",
         2, 44100, "12"},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.What);
        PresetFile P;
        TElementDocXML *Root = P.NewRoot();
        // The keys are written by hand and not with SaveToXML, so that the file can hold values
        // such as a worded rate or an impossible ordinal.
        TElementDocXML *E = P.F.AddElementXML(QStringLiteral("P"), Root);
        P.F.WriteString(E, QStringLiteral("FileExt"), QLatin1String(C.Ext));
        P.F.WriteString(E, QStringLiteral("VideoCodec"), QLatin1String(C.Video));
        P.F.WriteString(E, QStringLiteral("AudioCodec"), QLatin1String(C.Audio));
        P.F.WriteString(E, QStringLiteral("FrameSize"), QLatin1String(C.Size));
        P.F.WriteString(E, QStringLiteral("FrameRate"), QLatin1String(C.Rate));
        // The same sound settings go into each row, so the 1 and 8000 expected in the AMR row can
        // come only from the repair.
        P.F.WriteInteger(E, QStringLiteral("AudioChannels"), 2);
        P.F.WriteInteger(E, QStringLiteral("AudioSampleRate"), 44100);
        P.F.WriteInteger(E, QStringLiteral("AudioBitrate"), 128000);
        // Out-of-range ordinals and numbers read as their defaults.
        P.F.WriteInteger(E, QStringLiteral("TargetType"), 200);
        // The number is above 2147483647, the largest 32-bit integer. Reading must fall back to -1
        // and not wrap round or stop at the limit.
        P.F.WriteString(E, QStringLiteral("VideoBitrate"), QStringLiteral("99999999999"));
        Root = P.Reopen();
        TPreset Preset(nullptr);
        Preset.LoadFromXML(&P.F, Root, QStringLiteral("P"));
        EXPECT_EQ(Preset.OO.FileExt, QLatin1String(C.WantExt));
        EXPECT_EQ(Preset.OO.VideoCodec, QLatin1String(C.WantVideo));
        EXPECT_EQ(Preset.OO.AudioCodec, QLatin1String(C.WantAudio));
        EXPECT_EQ(Preset.OO.AudioChannels, C.WantChannels);
        EXPECT_EQ(Preset.OO.AudioSampleRate, C.WantRate);
        EXPECT_EQ(Preset.OO.FrameRate, QLatin1String(C.WantFrameRate));
        // Expected alike in each row, because the bad ordinal and the oversized number are written
        // whatever the codecs are.
        EXPECT_EQ(Preset.OO.TargetType, ttIgnore);
        EXPECT_EQ(Preset.OO.VideoBitrate, -1);
    }
}

TEST(WzPresetRecord, CopyKeepsParentAndAutoFlag)
{
    TPreset A(nullptr), B(nullptr);
    A.Default = true;
    A.OO.VideoCodec = QStringLiteral("libvpx");
    A.FirstFrameSize = {640, 360};
    A.FrameRateMode = frmOriginalRate;
    // Set on the source so that the check on the copy means something: B must keep its own false
    // and not take this true.
    A.IsSetAutoSettings = true;
    B.CopyFrom(&A);
    EXPECT_TRUE(B.Default);
    EXPECT_EQ(B.OO.VideoCodec, QStringLiteral("libvpx"));
    EXPECT_EQ(B.FirstFrameSize, (TSize{640, 360}));
    EXPECT_EQ(B.FrameRateMode, frmOriginalRate);
    EXPECT_FALSE(B.IsSetAutoSettings);
    // A null source is accepted and changes nothing, so Default is still true from the copy
    // before.
    B.CopyFrom(nullptr);
    EXPECT_TRUE(B.Default);
    // A new preset's own defaults.
    TPreset C(nullptr);
    // A new preset starts with usable values, in contrast to one read from an empty element, whose
    // extension and codecs are empty.
    EXPECT_EQ(C.OO.FileExt, QStringLiteral("mp4"));
    EXPECT_EQ(C.OO.VideoBitrate, 572000);
    EXPECT_EQ(C.OO.AudioCodec, QStringLiteral("libmp3lame"));
}

// A preset that follows its source takes what its modes say, and its bitrate from the source's size.
TEST(WzPresetRecord, FollowsItsSourceAsItsModesSay)
{
    // The three modes and the source's frame rate go in; the texts and the bitrate are what the
    // preset must hold afterwards. The source's size is 1280x720 in each row.
    const struct {
        TFrameSizeMode Size;
        TFrameRateMode Rate;
        TVideoBitrateMode Bitrate;
        float SourceRate;
        const char *FrameSize, *FrameRate;
        int32_t VideoBitrate;
    } cases[] = {
        {fsmSize, frmRate, vbmBitrate, 25.f, "640x480", "30", 1000000},
        {fsmOriginalSize, frmRate, vbmBitrate, 25.f, "1280x720", "30", 1000000},
        {fsmSize, frmOriginalRate, vbmBitrate, 23.976f, "640x480", "23.98", 1000000},
        // A codec the table lacks counts 1.0: 0.3611 x 921600 x 25 / 1.8, whole thousands.
        {fsmSize, frmRate, vbmAuto, 25.f, "640x480", "30", 4622000},
    };
    for (const auto &c : cases) {
        TPreset p(nullptr);
        p.OO.FrameSize = QStringLiteral("640x480");
        p.OO.FrameRate = QStringLiteral("30");
        p.OO.VideoBitrate = 1000000;
        // A name missing from the codec table gives the neutral factor 1.0, so the automatic
        // bitrate below does not depend on the table's entries.
        p.OO.VideoCodec = QStringLiteral("no-such-codec");
        p.FrameSizeMode = c.Size;
        p.FrameRateMode = c.Rate;
        p.VideoBitrateMode = c.Bitrate;
        // The modes and the preset's own values must be set first, because this call reads them to
        // decide which ones to replace.
        p.SetFrameSize(TSize{1280, 720}, c.SourceRate);
        EXPECT_EQ(p.OO.FrameSize, QLatin1String(c.FrameSize));
        // A rate taken from the source is written with two decimals, so 23.976 becomes "23.98".
        EXPECT_EQ(p.OO.FrameRate, QLatin1String(c.FrameRate));
        // The automatic row works from the source and not from the preset's own 640x480 at 30:
        // 1280 x 720 is 921600, and 0.3611 x 921600 x 25 / 1.8 is 4622080, cut to 4622000.
        EXPECT_EQ(p.OO.VideoBitrate, c.VideoBitrate);
        // The flag is raised even in the first row, where the modes leave size, rate and bitrate
        // as they were.
        EXPECT_TRUE(p.IsSetAutoSettings);
    }
}

TEST(WzPresetRecord, DeviceLargestSizeAndCodecsOverItsPresets)
{
    TDevicePresets d(nullptr);
    // Two presets share libx264 with different sizes, and 3840x2160 appears under two codecs, so
    // the query has to look at size and codec together.
    for (const auto &[size, codec] : {std::pair{"1280x720", "libx264"},
                                      {"3840x2160", "libx264"},
                                      {"3840x2160", "libx265"},
                                      {"720x576", ""}}) {
        auto p = std::make_unique<TPreset>(&d);
        p->OO.FrameSize = QLatin1String(size);
        p->OO.VideoCodec = QLatin1String(codec);
        // Ownership of the preset passes to the device, so p must not be used after this line.
        d.AddPreset(std::move(p));
    }
    // The largest libx264 preset is 3840x2160, but the answer for that codec is held to 1920x1080,
    // a size that no preset here has. The libx265 answer is not reduced.
    EXPECT_EQ(d.GetMaxFrameSize(QStringLiteral("libx264")), (TPoint{1920, 1080}));
    EXPECT_EQ(d.GetMaxFrameSize(QStringLiteral("libx265")), (TPoint{3840, 2160}));
    // A codec that none of the presets uses gives 0 by 0, so callers can tell it from a real size.
    EXPECT_EQ(d.GetMaxFrameSize(QStringLiteral("mpeg2video")), (TPoint{0, 0}));
    EXPECT_TRUE(d.CodecExist(QStringLiteral("libx265")));
    // An empty name does not count as a codec.
    EXPECT_FALSE(d.CodecExist(QString()));
}
