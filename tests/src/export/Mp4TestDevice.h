#pragma once
// A device of one default MP4 preset (H.264, AAC at 44.1 kHz stereo) of the given size and picture
// bitrate, for the export dialogs' tests.
#include "src/presets/wz_Presets.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace exporttest
{

inline std::unique_ptr<wz::TDevicePresets> Mp4Device(const QString &FrameSize, int32_t VideoBitrate)
{
    auto device = std::make_unique<wz::TDevicePresets>(nullptr);
    auto preset = std::make_unique<wz::TPreset>(device.get());
    InitOldOutputOptions(preset->OO);
    preset->OO.FileExt = QStringLiteral("mp4");
    preset->OO.VideoCodec = QStringLiteral("libx264");
    preset->OO.AudioCodec = QStringLiteral("aac");
    preset->OO.FrameSize = FrameSize;
    preset->OO.FrameRate = QStringLiteral("25");
    preset->OO.VideoBitrate = VideoBitrate;
    preset->OO.AudioBitrate = 128000;
    preset->OO.AudioSampleRate = 44100;
    preset->OO.AudioChannels = 2;
    preset->Default = true;
    device->AddPreset(std::move(preset));
    return device;
}

} // namespace exporttest
