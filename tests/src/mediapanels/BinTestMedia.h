#pragma once
// Media files of the media bin's tests, made once per run with the ffmpeg program: a turned clip,
// an anamorphic PAL clip, sounds with and without a cover, a photo and two broken "videos".
#include <QString>

namespace bintest
{

struct TBinMedia {
    QString Folder, Turned, Anamorphic, Mp3, Mp3Cover, Jpeg, Truncated, TextAsVideo;
};

// Null when ffmpeg could not make them.
const TBinMedia *Media();

} // namespace bintest
