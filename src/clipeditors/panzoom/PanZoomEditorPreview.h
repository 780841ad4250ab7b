#pragma once
// What the two motion editors compute without a window: the effect range and its texts, the
// snapping of a dragged range marker, frame steps of the range ends, the typed photo length, the
// rectangles' turn between the stored and the shown picture, the drop-down entry of a preset and the
// window's size on a screen. Times are microseconds unless named otherwise.
#include "platform/gr32/GR32.h"
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>

struct TPanZoomInfo;

namespace panzoomedit
{

// The bar's effect range: 0 .. Max, Begin <= End.
struct TEffectRange {
    int64_t Max = 0;
    int64_t Begin = 0;
    int64_t End = 0;
};

// The range of a clip's motion. CutBeginMs is the clip's cut begin (0 for photos), CutDurationMs its
// cut length. A negative TimeBgn or Duration means the whole clip; a stored range that lies beyond
// the clip is clamped into it.
TEffectRange RangeFromInfo(const TPanZoomInfo &Info, int64_t CutBeginMs, int64_t CutDurationMs);
// Writes the range back: TimeBgn = CutBeginMs + Begin / 1000, Duration = (End - Begin) / 1000.
void RangeToInfo(const TEffectRange &Range, int64_t CutBeginMs, TPanZoomInfo &Info);

// "00:00:01.000 - 00:00:03.500".
QString CutText(const TEffectRange &Range);

// A typed range field read against the current range. Caret: the text cursor's place.
struct TCutEditResult {
    TEffectRange Range;
    bool BeginChanged = false; // the begin is to be set (and sought)
    bool EndChanged = false;   // the end is to be set (and sought)
    bool Rewrite = false;      // the texts are to be rewritten (begin >= end was mended)
};
TCutEditResult ParseCutText(const QString &Text, const TEffectRange &Current, int32_t Caret);

// The snapping of a dragged range marker to the play position.
enum TMagneticState : int32_t {
    mgFree = 0,     // free
    mgSnapped = 1,  // snapped to the play position
    mgReleased = 2, // left the zone (or started on the other marker): no more snapping this drag
    mgStartedOn = 3 // started on the play position: no snapping until moved out of the zone
};
// The state a marker drag starts in. BeginMarker: the range begin is dragged.
TMagneticState MagneticStart(bool BeginMarker, int64_t Position, const TEffectRange &Range);
// One move of the dragged marker to Value: the new state and the value it takes (Position when it
// snaps). UnitsPerPixel: the bar's range per pixel of its width.
struct TMagneticMove {
    TMagneticState State = mgFree;
    int64_t Value = 0;
};
TMagneticMove MagneticMove(TMagneticState State, int64_t Value, int64_t Position, double UnitsPerPixel);
// Snapping within this many pixels.
constexpr int32_t MagneticPixels = 10;

// A range end moved by one frame on the frame grid. Tag 1 begin later, 2 begin earlier, 3 end later,
// 4 end earlier; the result is clamped to 0 .. Range.Max and keeps Begin <= End.
TEffectRange StepRangeEnd(const TEffectRange &Range, int32_t Tag, double FrameDuration);

// The length typed in the photo editor committed: Seconds clamped to MinSeconds .. MaxSeconds; a
// new Max moves the range end (and a begin beyond it, to Max - MinCutSize) inside.
constexpr double PhotoLengthMinSeconds = 0.5;
constexpr double PhotoLengthMaxSeconds = 9999.0;
TEffectRange CommitPhotoLength(const TEffectRange &Range, double Seconds, int64_t MinCutSize);

// Rectangles (fractions of the picture) between the stored, un-turned frame and the frame shown
// turned by the clip's Angle (-90, 90, 180; other angles map unchanged).
TFloatRect ShownFromStored(const TFloatRect &R, int32_t Angle);
TFloatRect StoredFromShown(const TFloatRect &R, int32_t Angle);

// The drop-down entry a clip's PresetIndex selects in a list of Count presets: 0 the custom entry,
// k the k-th preset; 0 when the index names no listed preset.
int32_t PresetEntryFromIndex(int32_t PresetIndex, int32_t Count);

// The editor's size on a screen: 80 % of the smaller of Screen and WorkArea (div 10 * 8), or the
// stored width and height (Stored.X, Stored.Y, each 0 when absent), never beyond the work area nor
// below MinSize.
TPoint EditorWindowSize(TPoint Screen, TPoint WorkArea, TPoint Stored, TPoint MinSize);

} // namespace panzoomedit
