#pragma once
// The preview's arithmetic without players: where a project time falls on the storyboard, the
// sizes items are decoded and shown at, the file player's filter text and the transition masks.
// Project and player times are microseconds; item lengths, cuts and transitions milliseconds.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

class TVideoItem;

// The times of one storyboard item. Raises EAssertionFailed for a kind outside 1..4.
struct TItemSpan {
    int32_t Kind = 0;
    int64_t Start = 0;     // s: project us
    int64_t CutBgn = 0;    // c: ms
    int64_t CutEnd = 0;    // d: ms
    double Speed = 1.0;    // v
    int64_t TransMs = 0;   // T: overlap at the item's end, ms
    int64_t EndUs() const; // e = s + (d - c) x 1000 / v
};
TItemSpan ItemSpan(const TVideoItem &Item);

// One frame less one millisecond of a video item with a known rate, in us; 0 otherwise.
int64_t FrameCorrectionUs(const TVideoItem &Item);

using TItemList = std::vector<const TVideoItem *>;

// The item playing at project time Time and its player time; (-1, -1) when none. Stop, when set,
// ends the search with nothing.
void TimeToCurrentPTS(const TItemList &Items, int32_t FrameCutIndex, int64_t Time, int32_t &IndexVideo,
                      int64_t &PTS, const std::atomic<bool> *Stop = nullptr);
// The item under project time APTS; -1 inside the transition into the next item.
int32_t GetFrameIndexFromPTS(const TItemList &Items, int32_t FrameCutIndex, int64_t APTS,
                             const std::atomic<bool> *Stop = nullptr);
// Project time of a player time of the item (CurrentPTS < 0: the item's start).
int64_t ProjectPosition(const TVideoItem &Item, int64_t CurrentPTS);
// Where the next item starts when prepared while the current one plays at CurrentPTS.
int64_t TransitionOffset(const TVideoItem &Current, int64_t CurrentPTS);

// Size fitted into Fw x Fh keeping the picture's proportions; a turned picture has its sides swapped.
TPoint FitFrameSize(TPoint Size, int32_t Fw, int32_t Fh, bool Turned = false);
// The picture size an item of any kind records.
TPoint ItemPictureSize(const TVideoItem &Item);

// The decode limit of a photo of W x H (-1 x -1 when its size is unknown): near 3840 x 2160.
TPoint PhotoDecodeLimit(int32_t W, int32_t H, TPoint OrigSize, TPoint PhotoSize);

// What the file player's filter text is built from.
struct TFilterTextInput {
    int32_t Brightness = 0, Contrast = 0, Saturation = 0, Hue = 0;
    bool AutoContrastAndSatur = false;
    int32_t VideoStabFilter = 0;
    bool Dvd = false;
    bool Deinterlace = false; // the engine's switch and an interlaced file
    TPoint OrigSize{0, 0};
    TPoint VideoSize{0, 0};
    TPoint ItemSize{0, 0};
    bool Crop = false;
    TPoint CropSrcSize{0, 0};
    int32_t CropAngle = 0;
    int32_t CropW = 0, CropH = 0;
    int32_t MetaAngle = 0; // the file's rotation tag
    int32_t ItemAngle = 0; // rotation by the item's effects
    int32_t FrameWidth_ = 0, FrameHeight_ = 0;
    int32_t MaxFilterHeight = 630;
};
// The colour part, optional deinterlacing, the downscale and stabilisation. The scale is left out
// when a size it divides by is zero.
QString VideoFilterText(const TFilterTextInput &In);
// MaxFrameFilterHeight brought into 1..1080 (630 when not positive).
int32_t ClampedFilterHeight(int32_t Value);
// The scale filter of a video layer drawn at LocW x LocH.
QString LayerScaleFilter(double LocW, double LocH, int32_t MaxFilterHeight);

// Transitions: the style of a stored index, its mask file (empty below 181 or above 240) and the
// width masks are made at.
int32_t TransitionNumberOf(int32_t TransitionIndex);
QString TransitionMaskFile(int32_t Number);
int32_t TransitionMaskWidth(int32_t FrameWidth);
