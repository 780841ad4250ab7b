#pragma once
// What a change of one clip's length or speed does to the rest of the timeline, without windows:
// the clip and its slide take the new value, transitions are capped, and the rows linked to the
// storyboard (Editor.Links) are cut, moved or rescaled so that they stay with the pictures. Start
// offsets are recomputed before each clip is worked on and after it, so that several clips changed
// in one gesture each move the linked rows from where they really stand. Times are milliseconds.
// The callers own the undo record, the preview, the cursor and the repaint.
#include <cstdint>
#include <vector>

class TProjectVideoEditor;
class TVideoItem;

// What the caller must bring in step after a ripple.
struct TRippleResult {
    // A clip's length or speed changed: start times were recomputed and the project marked
    // modified; status and progress bars, players' cut index and music envelopes' maximum follow.
    bool ClipsChanged = false;
    // Some item of a linked row was deleted, cut, moved or rescaled: the time view repaints.
    bool RowsChanged = false;
};

namespace ClipRipples
{

// Bounds of a still clip's length; anything outside is clamped to them.
constexpr int64_t MinLengthMs = 1;
constexpr int64_t MaxLengthMs = 10'800'000;

// A still clip (photo, slide or title) at Index gets NewMs: a shorter one deletes the linked rows'
// items in the stretch it gives up (cutting one running across its new end) and moves what follows
// back by the whole change, music and voice by that stretch only; a longer one moves what starts
// from its old end, less half its transition, later. Video clips and bad indices change nothing.
TRippleResult SetStillClipLength(TProjectVideoEditor &Editor, int32_t Index, int64_t NewMs);

// How many items of the linked rows SetStillClipLength(Index, NewMs) would delete: those that start
// in the stretch a shorter clip gives up. Its callers ask the user before such a loss.
int32_t LinkedItemsLostByLength(TProjectVideoEditor &Editor, int32_t Index, int64_t NewMs);

// The photo pan-zoom editor's length for the photo at Index: the same ripple as above, for photos
// only; the photo's pan-zoom is marked applied whether or not the length changed.
TRippleResult SetPhotoLengthFromPanZoom(TProjectVideoEditor &Editor, int32_t Index, int64_t NewMs);

// Whether another photo differs in length from the clip at SelectedIndex (a photo or title): the
// apply-to-all-photos button's enabled state.
bool CanApplyLengthToAllPhotos(const TProjectVideoEditor &Editor, int32_t SelectedIndex);
// Every other photo takes the length of the clip at SelectedIndex; titles, slides and videos keep
// theirs. A shrinking photo cuts the stretch it gives up out of every linked row; the layers after
// it move back by the whole change, music and voice by that stretch.
TRippleResult ApplyLengthToAllPhotos(TProjectVideoEditor &Editor, int32_t SelectedIndex);

// How many items of the linked rows ApplyLengthToAllPhotos(SelectedIndex) would delete.
int32_t LinkedItemsLostByApplyToAllPhotos(TProjectVideoEditor &Editor, int32_t SelectedIndex);

// A transition a speed change shortened to fit its clip, with the length it had before: a later
// speed at which it fits again gives that length back. Item and ID tell the clip whose transition
// (to the next clip) it is; an entry whose transition has since changed is forgotten.
struct TFittedTransition {
    const TVideoItem *Item = nullptr;
    int32_t ID = -1;
    int32_t Original = 0;
    int32_t Fitted = 0;
};
using TFittedTransitions = std::vector<TFittedTransition>;

// A speed factor read from a project or a control, inside the speed bar's range; NaN gives 1.
float ClampSpeed(double Speed);
// The transitions into and out of the video clip at Index are kept within half its length at its
// present speed; true when one changed. With Fitted, a transition an earlier speed change shortened
// gets back as much of its old length as now fits, and each one shortened is remembered there.
bool CorrectTransitionsToSpeed(TProjectVideoEditor &Editor, int32_t Index,
                               TFittedTransitions *Fitted = nullptr);
// The video clip at Index plays at Speed (clamped), shown as speed list entry SpeedItemIndex: the
// clip and its slide take it, the transitions are capped, the layers of the linked rows that start
// on the clip keep their place and length in its picture (an overlay video keeps its length), the
// tracks under it are rescaled, and everything after it moves exactly as the next clip does. A clip that is
// not a video, or already has that speed, is left alone (ClipsChanged false). Fitted as for
// CorrectTransitionsToSpeed.
TRippleResult ApplySpeedToClip(TProjectVideoEditor &Editor, int32_t Index, float Speed,
                               int32_t SpeedItemIndex, TFittedTransitions *Fitted = nullptr);

} // namespace ClipRipples
