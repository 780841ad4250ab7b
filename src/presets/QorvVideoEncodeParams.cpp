/*
 * Holds the encode settings of one preset and moves them to and from XML child elements. Clear
 * supplies the defaults that the other methods rest on: CopyFrom and LoadFromXML both start from
 * it, so a missing source or field ends in a known value. SaveToString runs SaveToXML on a
 * temporary container to get a text that presets can be compared by.
 */
#include "src/presets/QorvVideoEncodeParams.h"

#include "platform/rtl/Exceptions.h"
#include "src/presets/QorvPresetFile.h"
#include "src/project/storage/SimploXML.h"

#include <limits>

namespace Qorv
{

namespace
{

// Integers wider than 32 bits keep the default, as a text that is not a number does.
int32_t ReadInt32(const TPresetFile &File, TElementDocXML *Element, const QString &Tag, int32_t Default)
{
    // The value is read in 64 bits and checked before narrowing, since a plain cast of 4294967297
    // would give 1.
    const int64_t value = File.ReadInteger(Element, Tag, Default);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return Default;
    return int32_t(value);
}

} // namespace

// These values are also the fallbacks of LoadFromXML, so changing one changes what a stored preset
// lacking that field loads as.
void TVideoEncodeParams::Clear()
{
    FileExt = QStringLiteral("mp4");
    DisableVideo = false;
    DisableAudio = false;
    TargetType.clear();
    VideoFrameW = 640;
    VideoFrameH = 480;
    VideoCodec = QStringLiteral("mpeg4");
    VideoPreset.clear();
    // The frame rate is kept as text, unlike the other numeric settings, and is stored and read
    // back as a string.
    VideoFrameRate = QStringLiteral("30");
    VideoBitrate = 2000000;
    VideoAspectRatio.clear();
    VideoFrameOriginalW = 640;
    VideoFrameOriginalH = 480;
    AudioCodec = QStringLiteral("mp3");
    AudioChannels = 2;
    AudioBitrate = 128000;
    AudioSampleRate = 44100;
}

void TVideoEncodeParams::CopyFrom(const TVideoEncodeParams *VideoEncodeParams)
{
    Clear();
    if (VideoEncodeParams)
        *this = *VideoEncodeParams;
}

QString TVideoEncodeParams::FrameSizeToStr() const
{
    return QString::number(VideoFrameW) + QLatin1Char('x') + QString::number(VideoFrameH);
}

void TVideoEncodeParams::SaveToXML(TPresetFile *PresetFile, TElementDocXML *Element) const
{
    if (!PresetFile)
        return;
    // A null Element writes straight under the document's root instead of under a preset's own
    // element.
    TElementDocXML *e = Element ? Element : PresetFile->GetRoot();
    // The tag names here must match those in LoadFromXML; a tag renamed on one side would quietly
    // load as its default. A new field belongs in Clear and in both lists, and adding it here also
    // makes it count in comparisons through SaveToString.
    PresetFile->WriteString(e, QStringLiteral("FileExt"), FileExt);
    PresetFile->WriteBoolean(e, QStringLiteral("DisableVideo"), DisableVideo);
    PresetFile->WriteBoolean(e, QStringLiteral("DisableAudio"), DisableAudio);
    PresetFile->WriteString(e, QStringLiteral("TargetType"), TargetType);
    PresetFile->WriteInteger(e, QStringLiteral("VideoFrameW"), VideoFrameW);
    PresetFile->WriteInteger(e, QStringLiteral("VideoFrameH"), VideoFrameH);
    PresetFile->WriteString(e, QStringLiteral("VideoCodec"), VideoCodec);
    PresetFile->WriteString(e, QStringLiteral("VideoPreset"), VideoPreset);
    PresetFile->WriteString(e, QStringLiteral("VideoFrameRate"), VideoFrameRate);
    PresetFile->WriteInteger(e, QStringLiteral("VideoBitrate"), VideoBitrate);
    PresetFile->WriteString(e, QStringLiteral("VideoAspectRatio"), VideoAspectRatio);
    PresetFile->WriteString(e, QStringLiteral("AudioCodec"), AudioCodec);
    PresetFile->WriteInteger(e, QStringLiteral("AudioChannels"), AudioChannels);
    PresetFile->WriteInteger(e, QStringLiteral("AudioBitrate"), AudioBitrate);
    PresetFile->WriteInteger(e, QStringLiteral("AudioSampleRate"), AudioSampleRate);
}

// A true result means there was an element to read, even if it held none of the fields; on false
// the object holds the defaults.
bool TVideoEncodeParams::LoadFromXML(TPresetFile *PresetFile, TElementDocXML *Element)
{
    Clear();
    if (!PresetFile)
        return false;
    TElementDocXML *e = Element ? Element : PresetFile->GetRoot();
    if (!e)
        return false;
    const TPresetFile &f = *PresetFile;
    // Each field passes its own current value as the default, which is the one Clear has just set.
    FileExt = f.ReadString(e, QStringLiteral("FileExt"), FileExt);
    DisableVideo = f.ReadBoolean(e, QStringLiteral("DisableVideo"), DisableVideo);
    DisableAudio = f.ReadBoolean(e, QStringLiteral("DisableAudio"), DisableAudio);
    TargetType = f.ReadString(e, QStringLiteral("TargetType"), TargetType);
    VideoFrameW = ReadInt32(f, e, QStringLiteral("VideoFrameW"), VideoFrameW);
    VideoFrameH = ReadInt32(f, e, QStringLiteral("VideoFrameH"), VideoFrameH);
    // The original size is not stored, so it is taken from the frame size just read. Both lines
    // must follow the reads of VideoFrameW and VideoFrameH, or they would keep 640 x 480.
    VideoFrameOriginalW = VideoFrameW;
    VideoFrameOriginalH = VideoFrameH;
    VideoCodec = f.ReadString(e, QStringLiteral("VideoCodec"), VideoCodec);
    VideoPreset = f.ReadString(e, QStringLiteral("VideoPreset"), VideoPreset);
    VideoFrameRate = f.ReadString(e, QStringLiteral("VideoFrameRate"), VideoFrameRate);
    VideoBitrate = ReadInt32(f, e, QStringLiteral("VideoBitrate"), VideoBitrate);
    VideoAspectRatio = f.ReadString(e, QStringLiteral("VideoAspectRatio"), VideoAspectRatio);
    AudioCodec = f.ReadString(e, QStringLiteral("AudioCodec"), AudioCodec);
    AudioChannels = ReadInt32(f, e, QStringLiteral("AudioChannels"), AudioChannels);
    AudioBitrate = ReadInt32(f, e, QStringLiteral("AudioBitrate"), AudioBitrate);
    AudioSampleRate = ReadInt32(f, e, QStringLiteral("AudioSampleRate"), AudioSampleRate);
    return true;
}

QString TVideoEncodeParams::SaveToString() const
{
    QString text;
    try {
        TPresetFile file;
        // The temporary container has no stream; the fields go under a fresh Preset element in its
        // document.
        SaveToXML(&file, file.AddElementXML(QStringLiteral("Preset"), nullptr));
        text = file.SimploXML()->AsString(true);
    } catch (...) {
        // The form is only compared; whatever was built stands.
        LogSwallowedException("TVideoEncodeParams.SaveToString");
    }
    // Tag brackets and escaped brackets inside values get different marks, so the two stay
    // distinct: a tag named Preset becomes **ot**Preset**ct**, while an escaped &lt; becomes
    // &lmpt;.
    text.replace(QLatin1Char('<'), QLatin1String("**ot**"));
    text.replace(QLatin1Char('>'), QLatin1String("**ct**"));
    text.replace(QLatin1String("&gt;"), QLatin1String("&gmpt;"));
    text.replace(QLatin1String("&lt;"), QLatin1String("&lmpt;"));
    return QStringLiteral("*VIDEOENCODEPARAMS*") + text;
}

} // namespace Qorv
