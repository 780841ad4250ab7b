#pragma once
// The clip menu's proportion commands: a video clip shown at 4:3, 5:4 or 16:9, or at what its
// file says. They touch the clip's aspect fields only; the window then lets the project ratio,
// thumbnail and preview follow.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <functional>

class THistoryVEManager;
class TVideoItem;

enum class TClipProportion : uint8_t { Auto, R4x3, R5x4, R16x9 };

// What the automatic choice reads of a file.
struct TFileAspect {
    bool Opened = false;
    TPoint Size{0, 0}; // the first video stream's width and height
    bool HasDAR = false;
    TPoint DAR{0, 0};
};
using TFileAspectReader = std::function<TFileAspect(const QString &FileName)>;
// Through a decoder of the media engine, closed again before it returns.
TFileAspect ReadFileAspect(const QString &FileName);

enum class TProportionResult : uint8_t {
    NotAVideo, // no clip, or not a video file: nothing changed
    Done,
    Failed // automatic, with a zero term in the display aspect: the pixel aspect stays unset
};

// Sets the clip's proportions and, on success, its size to the display size.
TProportionResult ApplyClipProportion(TVideoItem *Item, TClipProportion Proportion,
                                      const TFileAspectReader &Read);

// The window's share of the commands.
class TClipProportionHost
{
public:
    virtual ~TClipProportionHost() = default;
    // After a change: project ratio, stored template, the clip's thumbnail, preview frames.
    virtual void ProportionApplied(int32_t) {}
    // The main player opened again; after every command on a video clip, failed or not.
    virtual void ReloadMainPlayer() {}
};

// The command on the clip at FrameIndex, as one undo step. False when nothing was done or the
// automatic choice failed.
bool ClipProportionCommand(TVideoItem *Item, int32_t FrameIndex, TClipProportion Proportion,
                           THistoryVEManager *History, TClipProportionHost &Host,
                           const TFileAspectReader &Read = ReadFileAspect);
