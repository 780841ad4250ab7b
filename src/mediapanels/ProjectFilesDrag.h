#pragma once
// Where files dragged out of the media bin land on the timeline: the row under the drop point
// decides between picture layers, video layers, the music or voice row and the storyboard, by the
// kinds the drag carries. Window-free; the bin asks the main window for the rows' places.
#include "platform/rtl/Types.h"

#include <cstdint>

namespace mediabin
{

struct TBinRow {
    int32_t Top = 0;
    int32_t Height = 0;
};

// The timeline's client geometry at the drop.
struct TBinDropGeometry {
    int32_t TimelineHeight = 0;
    int32_t TimelineRight = 0;
    // The time ruler's bottom edge (its top plus its height).
    int32_t RulerBottom = 0;
    TBinRow Layers, VideoLayers, Music, Records;
    int32_t SlideCount = 0;
};

struct TBinDragKinds {
    bool Videos = false;
    bool Photos = false;
    bool Audios = false;
    bool VideosOnly() const { return Videos && !Photos && !Audios; }
    bool PhotosOnly() const { return Photos && !Videos && !Audios; }
    bool AudiosOnly() const { return Audios && !Videos && !Photos; }
};

// How the timeline shows the drag: a clip, a track, a picture layer or a video layer.
enum TBinMovingMode : int32_t { bmmFrame, bmmTrack, bmmFrameLayer, bmmFrameVideoLayer };
TBinMovingMode BinMovingMode(const TBinDragKinds &Kinds);

enum class TBinDropTarget { None, VideoLayers, Layers, Music, Voice, Storyboard };

// A press moved far enough to become a drag: more than 4 pixels either way.
bool BinDragMoved(const TPoint &Press, const TPoint &Now);
// P is the dropped thumbnail's left edge at the pointer's height, in timeline client pixels;
// MouseDx, MouseDy where the thumbnail was pressed.
TBinDropTarget BinDropTarget(const TBinDropGeometry &G, const TPoint &P, int32_t MouseDx, int32_t MouseDy,
                             const TBinDragKinds &Kinds);

} // namespace mediabin
