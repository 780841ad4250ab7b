#pragma once
// TInputInfo: what a window knows of one source file read through a decoder: its name, its streams
// and the audio and subtitle streams chosen for it. Players read it; its owner fills and frees it.
#include "platform/ffmedia/FFTypes.h"
#include "src/media/FFmpegOptions.h"

#include <QString>
#include <cstdint>
#include <vector>

struct TAudioEncodeParams {
    // Stream number of the chosen audio stream; -1 for the default one.
    int32_t ActiveAudioStream = -1;
};

class TInputInfo
{
public:
    TOldInputOptions IO;
    std::vector<TVideoStreamInfo> VideoStreams;
    std::vector<TAudioStreamInfo> AudioStreams;
    std::vector<TSubtitleStreamInfo> SubtitleStreams;
    // Index into SubtitleStreams; negative for none.
    int32_t ActiveSubtitleStream = -1;
    // Stream number of the first subtitle stream.
    int32_t FFirstSubtitleStream = -1;
    TAudioEncodeParams AudioParams;
    // Filled for the file-information window: the file as opened, its container, the whole-file
    // values and the shown size of a clip (0 x 0 for a track).
    QString FileName;
    QString FormatName;
    TFileStreamInfo FileStreamInfo;
    int32_t FileWidth = 0;
    int32_t FileHeigth = 0;
};
