#pragma once
// What a clip's refresh after an update works out without a window: the decoder's colour filter
// and whether the slide shows its cut icon.
#include <QString>
#include <cstdint>

struct TUpdateVideo;

// The colour values as the decoder's filter text: contrast through "eq", brightness, saturation and
// hue through "hue", with points whatever the locale.
QString ItemRefreshFilterText(const TUpdateVideo &Values);
// A clip shows its cut icon when its cut (ms) leaves out part of a file FileDurationUs long.
bool ItemCutIconShown(int64_t CutBegin, int64_t CutEnd, int64_t FileDurationUs);
