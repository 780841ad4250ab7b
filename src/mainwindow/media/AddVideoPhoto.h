#pragma once
// One video or photo entry of the pending-files queue made into a storyboard clip: stream facts or
// the picture read, the file's rotation applied, the project's frame size taken from a first clip,
// the file accepted or refused with a message, the clip inserted, the first-use hints prepared and
// the usage events sent.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

class TAddMediaHost;
class TProjectVideoEditor;

// What a step reads and writes of its batch.
struct TAddMediaContext {
    TProjectVideoEditor &Editor;
    TAddMediaHost &Host;
    // Storyboard index of the batch's first clip, -1 before it.
    int32_t &FirstAddFrameIndex;
    // The batch's source named in usage events; empty for sources not reported.
    const QString &AddFileMode;
};

struct TAddClipResult {
    bool Added = false;
    // A video clip was added (the automatic ratio may follow it).
    bool Video = false;
    // The video-layers hint is due.
    bool VideoLayersHint = false;
    // The clip's storyboard index, -1 when none was added.
    int32_t Index = -1;
};

// Video entries (queue kinds 0 and 10). Drop inserts at Index, else the clip is appended.
TAddClipResult AddVideoFromQueue(TAddMediaContext &Context, const QString &FileName, bool Drop,
                                 int32_t Index);
// Picture entries (queue kinds 1 and 11).
TAddClipResult AddPhotoFromQueue(TAddMediaContext &Context, const QString &FileName, bool Drop,
                                 int32_t Index);

// The shape class sent with "AddMainVideo": "16:9", "4:3", "1:1", "3:4", "9:16" within 5 percent of
// the displayed height, else "Другие".
QString VideoRatioClass(TPoint VideoSize, TPoint OrigDAR, int32_t AngleRotate);
// The length bucket sent with "AddMainVideo", from whole seconds of DurationMs.
QString VideoDurationBucket(int64_t DurationMs);
// Height of a frame Width wide in the ratio (Round of Width / X x Y), raised to even.
int32_t EvenRatioHeight(int32_t Width, double RatioX, double RatioY);
// The ratio the project shows: its fixed ratio, else its frame size, else 16:9.
TPoint GetEditorRatio(const TProjectVideoEditor &Editor);
