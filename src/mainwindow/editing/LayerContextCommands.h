#pragma once
// The layer rows' and the clip menu's small commands, and the edit button that opens the options
// fitting the timeline's selection.
#include <cstdint>

class TMainForm;
class TObject;
class TTimeLineModel;

// The current clip's own sound on or off, as one step; nothing without a main player.
void ToggleClipSound(TMainForm &F);
// The preview's active layer turned by Degrees clockwise, as one step; nothing without one.
void RotateActiveLayer(TMainForm &F, int32_t Degrees);
// The animation page of the selected layer (its first object made active when none is).
void OpenLayerAnimation(TMainForm &F);
// The video layer's options on their general page.
void EditVideoLayer(TMainForm &F);
// The edit button: the text or picture page of the active layer, the tracks' options, else the
// container closed. Quiet leaves out the note that a clip's options are still to come (the timeline's
// double click asks quietly).
void OpenOptionsOfSelection(TMainForm &F, bool Quiet);

// The pan-zoom entry: the motion menu for a clip with motion (under the tool button, or at the
// pointer for the timeline), else the motion setup; nothing for other clips and senders.
void PanZoomEntry(TMainForm &F, TObject *Sender);
// What a click on an icon drawn on a clip, a layer (VideoRow: on the video-layer row) or a track
// does; Icon is the timeline's icon kind.
void RunSlideIcon(TMainForm &F, int32_t Icon);
void RunLayerIcon(TMainForm &F, int32_t Icon, bool VideoRow);
void RunTrackIcon(TMainForm &F, int32_t Icon);

// True when clips are selected and every selected one is a video file.
bool SelectedSlidesAreVideos(const TTimeLineModel &Model);
