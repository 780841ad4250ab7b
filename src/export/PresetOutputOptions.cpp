/*
 * Fills a TOldOutputOptions from a Qorv preset in one fixed pass. PresetToOldOutputOptions sets
 * defaults, copies the plain audio values, lets the audio mapper correct them, and then does the
 * same for the video side. The mappers write into the record they are given, so each builds on
 * what the steps before it left there. The DVD limits come last because they depend on the target
 * type and the bitrate already set. A codec id found in no table passes through unchanged as the
 * encoder name.
 */
#include "src/export/PresetOutputOptions.h"

#include "platform/ffmedia/FFTypes.h"
#include "src/presets/QorvVideoPresets.h"

#include <QLatin1String>

namespace
{

const QString CrLf = QStringLiteral("\r\n");

// New lines go in front, so the option added last stands first: an aac and divx preset gives
// "vstrict=unofficial", then "astrict=experimental", then the earlier text.
void PrependExtOption(TOldOutputOptions &Options, const QString &Line)
{
    Options.ExtOptions = Line + CrLf + Options.ExtOptions;
}

// The audio, video and encoder preset tables share this pair, so in the last of them Codec holds
// the name of an encoder preset.
struct TVideoRow {
    const char *Id;
    const char *Codec;
};

// What a stream for DVD players must carry: the video's peak rate and decoder buffer, and the DVD
// muxer's sector-sized packets at the disc's mux rate. They travel in their own fields because the
// render drops the target type, choosing frame size, rate and codec itself.
void SetDvdStreamLimits(TOldOutputOptions &Options)
{
    // A preset asking for 12000000 leaves with 9800000, while one asking for 6000000 keeps its own
    // bitrate.
    constexpr int32_t MaxVideoRate = 9800000;
    Options.ForceFormat = QStringLiteral("dvd");
    Options.VideoMaxRate = MaxVideoRate;
    Options.VideoBufSize = 1835008;
    Options.PacketSize = 2048;
    Options.MuxRate = 10080000;
    // The encoder refuses an average above the peak.
    if (Options.VideoBitrate > MaxVideoRate)
        Options.VideoBitrate = MaxVideoRate;
}

} // namespace

// Expects bitrate, sample rate and channels to be copied already, since aac and amr correct them
// in place: aac at 96000 Hz ends at 48000. Run before the copies, these corrections would be
// overwritten.
void MapPresetAudioCodec(TOldOutputOptions &Options, const Qorv::TPreset &Preset)
{
    const QString &id = Preset.OO.AudioCodec;
    Options.AudioCodec = id;
    if (id == QLatin1String("aac")) {
        // libfaac is taken only where the FFmpeg build has it. The switch below is added in both
        // cases.
        Options.AudioCodec =
            FFEncoderExists(QStringLiteral("libfaac")) ? QStringLiteral("libfaac") : QStringLiteral("aac");
        PrependExtOption(Options, QStringLiteral("astrict=experimental"));
        if (Options.AudioSampleRate > 48000)
            Options.AudioSampleRate = 48000;
        // This cap is for mono alone: one channel at 320000 becomes 256000, two channels keep
        // 320000.
        if (Options.AudioChannels == 1 && Options.AudioBitrate > 256000)
            Options.AudioBitrate = 256000;
        return;
    }
    // AMR narrowband is mono at 8000 Hz, so the preset's own values are replaced; 12200 is the
    // codec's highest bitrate.
    if (id == QLatin1String("amr")) {
        Options.AudioCodec = QStringLiteral("libopencore_amrnb");
        Options.AudioChannels = 1;
        Options.AudioBitrate = 12200;
        Options.AudioSampleRate = 8000;
        return;
    }
    static const TVideoRow Rows[] = {{"mp3", "libmp3lame"}, {"ac3", "ac3"},       {"wma7", "wmav1"},
                                     {"wma8", "wmav2"},     {"ogg", "libvorbis"}, {"mp2", "mp2"},
                                     {"pcm", "pcm_s16le"}};
    for (const TVideoRow &row : Rows)
        if (id == QLatin1String(row.Id)) {
            Options.AudioCodec = QLatin1String(row.Codec);
            return;
        }
}

// Preset and tag are cleared first, so that a record used before carries neither over to another
// codec. The norm and target fields are written only by the MPEG rows.
void MapPresetVideoCodec(TOldOutputOptions &Options, const Qorv::TPreset &Preset)
{
    const QString &id = Preset.OO.VideoCodec;
    Options.VideoCodec = id;
    Options.VideoPreset.clear();
    Options.VideoTag.clear();
    if (id == QLatin1String("divx")) {
        Options.VideoCodec = QStringLiteral("mpeg4");
        Options.VideoTag = QStringLiteral("DIVX");
        PrependExtOption(Options, QStringLiteral("vstrict=unofficial"));
        return;
    }
    struct TNormRow {
        const char *Id;
        const char *Codec;
        TOptionNormType_ Norm;
    };
    // Two ids share one encoder here and the norm keeps them apart: "mpeg2ntsc" gives mpeg2video
    // with ntNTSC.
    static const TNormRow NormRows[] = {{"mpeg2pal", "mpeg2video", ntPAL},
                                        {"mpeg2ntsc", "mpeg2video", ntNTSC},
                                        {"mpeg1pal", "mpeg1video", ntPAL},
                                        {"mpeg1ntsc", "mpeg1video", ntNTSC}};
    for (const TNormRow &row : NormRows)
        if (id == QLatin1String(row.Id)) {
            Options.VideoCodec = QLatin1String(row.Codec);
            Options.NormType = row.Norm;
            Options.NormDefault = row.Norm;
            if (Preset.OO.TargetType == QLatin1String("dvd"))
                Options.TargetType = ttDVD;
            return;
        }
    // The encoder preset is set here because the table in MapPresetVideoPreset has only h264 rows.
    if (id == QLatin1String("h265")) {
        Options.VideoCodec = QStringLiteral("libx265");
        Options.VideoPreset = QStringLiteral("libx265-default");
        return;
    }
    static const TVideoRow Rows[] = {{"h264", "libx264"}, {"mpeg4", "mpeg4"},    {"xvid", "libxvid"},
                                     {"wmv7", "wmv1"},    {"vp9", "libvpx-vp9"}, {"vp8", "libvpx"},
                                     {"wmv8", "wmv2"},    {"h263", "h263"},      {"flv", "flv"},
                                     {"mjpeg", "mjpeg"},  {"h263plus", "h263p"}};
    for (const TVideoRow &row : Rows)
        if (id == QLatin1String(row.Id)) {
            Options.VideoCodec = QLatin1String(row.Codec);
            return;
        }
}

// An empty or unlisted id leaves what MapPresetVideoCodec put there, so this has to run after it;
// in the other order its choice would be cleared.
void MapPresetVideoPreset(TOldOutputOptions &Options, const Qorv::TPreset &Preset)
{
    const QString &id = Preset.OO.VideoPreset;
    if (id.isEmpty())
        return;
    static const TVideoRow Rows[] = {
        {"h264_mobile", "mobile.ffpreset"}, {"h264_default", "libx264-default"},
        {"h264_hq", "libx264-hq"},          {"h264_medium", "libx264-medium"},
        {"h264_fast", "libx264-fast"},      {"h264_ultrafast", "libx264-ultrafast"}};
    for (const TVideoRow &row : Rows)
        if (id == QLatin1String(row.Id)) {
            Options.VideoPreset = QLatin1String(row.Codec);
            return;
        }
}

void PresetToOldOutputOptions(TOldOutputOptions &Options, const Qorv::TPreset &Preset)
{
    const Qorv::TVideoEncodeParams &p = Preset.OO;
    // The defaults go in first, for the fields no step below writes; called later, this could undo
    // what the steps wrote.
    InitOldOutputOptions(Options);
    Options.FileExt = p.FileExt;
    Options.DisableAudio = p.DisableAudio;
    Options.DisableVideo = p.DisableVideo;
    Options.AudioBitrate = p.AudioBitrate;
    Options.AudioSampleRate = p.AudioSampleRate;
    Options.AudioChannels = p.AudioChannels;
    MapPresetAudioCodec(Options, Preset);
    Options.FrameSize = p.FrameSizeToStr();
    Options.VideoBitrate = p.VideoBitrate;
    Options.FrameRate = p.VideoFrameRate;
    Options.FrameAspectRatio = p.VideoAspectRatio;
    MapPresetVideoCodec(Options, Preset);
    MapPresetVideoPreset(Options, Preset);
    if (Options.TargetType == ttDVD)
        SetDvdStreamLimits(Options);
}
