/*
 * Hands colour values to VideoFilterText and checks a cut against the file length, keeping no
 * state.
 */
#include "src/mainwindow/editing/ItemRefresh.h"

#include "src/preview/PreviewTiming.h"
#include "src/project/VideoItem.h"

QString ItemRefreshFilterText(const TUpdateVideo &Values)
{
    TFilterTextInput in;
    in.Brightness = Values.Brightness;
    in.Contrast = Values.Contrast;
    in.Saturation = Values.Saturation;
    in.Hue = Values.Hue;
    // No sizes: the picture is decoded at its own size.
    return VideoFilterText(in);
}

bool ItemCutIconShown(int64_t CutBegin, int64_t CutEnd, int64_t FileDurationUs)
{
    // Microseconds become whole milliseconds, rounded down: a length of 5000900 gives 5000, so a
    // cut from 0 to 5000 shows no icon.
    return CutBegin > 0 || CutEnd < FileDurationUs / 1000;
}
