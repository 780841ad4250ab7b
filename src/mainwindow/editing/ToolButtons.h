#pragma once
// The clip tool strip's state for the present selection, worked out without a window: which tool
// buttons apply, which hint the trim button shows and what the stretch button would do.
#include "platform/rtl/Types.h"

#include <QString>
#include <cstdint>
#include <functional>

class TTimeLineModel;
class TTrackList;

// What the preview document's active layer is, as far as the tools care.
struct TActiveLayerKind {
    bool Any = false;
    // A picture layer, and whether its image is a video or an animated GIF.
    bool Picture = false;
    bool Video = false;
    bool AnimatedGIF = false;
};

struct TToolButtonsState {
    bool Cut = false;
    bool Del = false;
    bool Rotate = false;
    bool PanZoom = false;
    bool Crop = false;
    bool Speed = false;
    bool Quality = false;
    bool AddVideoLayer = false;
    bool Censorship = false;
    bool StretchInFrame = false;
    bool Options = false;
    // The trim button speaks of tracks (music or voice tracks selected), else of clips.
    bool CutHintAudio = false;
    // The fit mode of the item last looked at (the last selected slide, else the current one); -1.
    int32_t LastTp = -1;
};

// The slide the tools work on: the timeline's frame index brought inside the slide list (the last
// slide when beyond it, -1 without slides).
int32_t ToolFrameIndex(const TTimeLineModel &Model);
// The tool buttons for the selection; FrameIndex as ToolFrameIndex gives it.
TToolButtonsState ToolButtonsState(const TTimeLineModel &Model, int32_t FrameIndex, TPoint ProjectRatio,
                                   const TActiveLayerKind &Active);
// The balloon text of track Index of a music or voice row: its title (or its file's name) over its
// cut length; empty for an index outside the row.
QString TrackHintText(const TTrackList &Tracks, int32_t Index);

class TlayersList;
class TVideoLayerTrack;

// The video layers of Layers meet the removed interval [Start, End) of the timeline (ms): one that
// starts inside it is stopped (StopPlayer), one running across Start loses its picture's cut by
// the part removed (its track follows the picture).
void TrimVideoLayersToInterval(TlayersList &Layers, int64_t Start, int64_t End,
                               const std::function<void(TVideoLayerTrack &)> &StopPlayer);
