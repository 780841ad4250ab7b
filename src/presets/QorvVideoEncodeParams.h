#pragma once
// The encode settings of one export in the newer preset model, stored as child elements of a
// preset's element and compared through a one-line text form.
#include <QString>
#include <cstdint>

class TElementDocXML;

namespace Qorv
{

class TPresetFile;

class TVideoEncodeParams
{
public:
    TVideoEncodeParams() { Clear(); }

    void Clear();
    // Copies every field; a null source leaves the cleared values.
    void CopyFrom(const TVideoEncodeParams *VideoEncodeParams);
    // "640x480".
    QString FrameSizeToStr() const;
    // Appends the stored fields to Element (null: the document's root, which must exist).
    void SaveToXML(TPresetFile *PresetFile, TElementDocXML *Element) const;
    // Clears, then reads the stored fields; false when there is no container or element to read.
    bool LoadFromXML(TPresetFile *PresetFile, TElementDocXML *Element);
    // The stored fields as one line without angle brackets, headed "*VIDEOENCODEPARAMS*".
    QString SaveToString() const;

    QString FileExt;
    bool DisableVideo = false;
    bool DisableAudio = false;
    QString TargetType;
    int32_t VideoFrameW = 0;
    int32_t VideoFrameH = 0;
    QString VideoCodec;
    QString VideoPreset;
    QString VideoFrameRate;
    int32_t VideoBitrate = 0;
    QString VideoAspectRatio;
    // The size the preset was defined with; not stored.
    int32_t VideoFrameOriginalW = 0;
    int32_t VideoFrameOriginalH = 0;
    QString AudioCodec;
    int32_t AudioChannels = 0;
    int32_t AudioBitrate = 0;
    int32_t AudioSampleRate = 0;
};

} // namespace Qorv
