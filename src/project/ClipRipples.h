#pragma once
// What a change of one clip's length or speed does to the rest of the timeline, without windows:
// the clip and its slide take the new value, transitions are capped, and the rows linked to the
// storyboard (Editor.Links) are cut, moved or rescaled so that they stay with the pictures. Start
// offsets are recomputed before each clip is worked on and after it, so that several clips changed
// in one gesture each move the linked rows from where they really stand. Times are milliseconds.
// The callers own the undo record, the preview, the cursor and the repaint.
#include <cstdint>

class TProjectVideoEditor;

// What the caller must bring in step after a ripple.
struct TRippleResult {
    // A clip's length or speed changed: start times were recomputed; status and progress bars,
    // players' cut index, music envelopes' maximum and the project's Modified follow.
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

// The photo pan-zoom editor's length for the photo at Index: the same ripple as above, for photos
// only; the photo's pan-zoom is marked applied whether or not the length changed.
TRippleResult SetPhotoLengthFromPanZoom(TProjectVideoEditor &Editor, int32_t Index, int64_t NewMs);

// Whether another photo or title clip differs in length from the one at SelectedIndex (itself a
// photo or title): the apply-to-all button's enabled state.
bool CanApplyLengthToAllPhotos(const TProjectVideoEditor &Editor, int32_t SelectedIndex);
// Every other photo and title clip takes the length of the one at SelectedIndex. A shrinking clip
// cuts the stretch it gives up out of every linked row, all rows moving back by that stretch.
TRippleResult ApplyLengthToAllPhotos(TProjectVideoEditor &Editor, int32_t SelectedIndex);

// A speed factor read from a project or a control, inside the speed bar's range; NaN gives 1.
float ClampSpeed(double Speed);
// The transitions into and out of the video clip at Index are kept within half its length at its
// present speed; true when one changed.
bool CorrectTransitionsToSpeed(TProjectVideoEditor &Editor, int32_t Index);
// The video clip at Index plays at Speed (clamped), shown as speed list entry SpeedItemIndex: the
// clip and its slide take it, the transitions are capped, and the linked rows under the clip are
// rescaled and those after it moved by the change of length. A clip that is not a video, or
// already has that speed, is left alone (ClipsChanged false).
TRippleResult ApplySpeedToClip(TProjectVideoEditor &Editor, int32_t Index, float Speed,
                               int32_t SpeedItemIndex);

} // namespace ClipRipples
