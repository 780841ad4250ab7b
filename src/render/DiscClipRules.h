#pragma once
// The decode rules of a disc-title clip, read by the older media library: the source size its
// decode size is worked out from, and the filter text in the library's own colour options.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TVideo;

namespace render
{

// The size of a W x H title as the decode size rules take it: the display aspect is applied only
// where the clip is sized against the project's canvas (fill, positioned, cropped); fitted clips
// measure the stored picture and are placed by their display aspect when shown.
TPoint DiscClipSourceSize(const TVideo &Video, int32_t W, int32_t H);

// Deinterlacing first, then the speed, then the colour as "nativeeq=B:C,nativehue=H:S".
QString DiscClipFilterText(const TVideo &Video, bool Deinterlace);

// A title's groups of frames are not indexed: a seek lands on the first whole group after the point
// sought, up to a group past the cut. The decode is sought this much before the cut (source time,
// microseconds), longer than a disc's longest group.
constexpr int64_t DiscSeekLeadUs = 1000000;

// Where the decode of a title cut at Start (source time) is sought (-1: not sought, read from the
// beginning) and how much source time after that is decoded and dropped before the cut's frame.
struct TDiscSeek {
    int64_t Seek = -1;
    int64_t Drop = 0;
};
TDiscSeek DiscClipSeek(int64_t Start);

} // namespace render
