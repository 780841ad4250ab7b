#pragma once
// Filter texts of the clip player's colour correction, rebuild and subtitles.
#include "src/project/VideoItem.h"

#include <QString>
#include <cstdint>

struct TBCSHValues;

// "eq=<contrast>:0:1, hue=b=..:s=..:H=.." from the effect stack's values (the eq part only with a
// contrast); points as decimal separators whatever the locale.
QString ColourFilterText(const TBCSHValues &V);
// A file name as the subtitles filter reads it: backslashes become slashes, then ":", "[", "]",
// "," and ";" are escaped.
QString EscapeSubtitleFileName(const QString &Name);

// What the rebuild of an open file's filter text depends on.
struct TClipRebuildSettings {
    // Empty unless the colour correction is on.
    QString ColourPart;
    bool Deshake = false;
    bool Deinterlaced = false;
    QString ExtFile;
    TCropInfo Crop;
    bool NoRotateApplyFilter = false;
    int32_t AngleRotate = 0;
    QString SubtitleExtFile;
    int32_t ExtSubtitleIndex = -1;
    // The newest subtitle file extracted from the source; empty for none.
    QString ExtractedSubtitle;
};
// Colour, stabiliser, deinterlacer, crop, rotation and subtitles.
QString ClipRebuildFilterText(const TClipRebuildSettings &S);
