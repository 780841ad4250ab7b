#include "src/mediapanels/ProjectFilesDrag.h"

#include <algorithm>
#include <cstdlib>

namespace mediabin
{

TBinMovingMode BinMovingMode(const TBinDragKinds &Kinds)
{
    if (Kinds.AudiosOnly())
        return bmmTrack;
    if (Kinds.PhotosOnly())
        return bmmFrameLayer;
    if (Kinds.VideosOnly())
        return bmmFrameVideoLayer;
    return bmmFrame;
}

bool BinDragMoved(const TPoint &Press, const TPoint &Now)
{
    return std::abs(Now.X - Press.X) > 4 || std::abs(Now.Y - Press.Y) > 4;
}

TBinDropTarget BinDropTarget(const TBinDropGeometry &G, const TPoint &P, int32_t MouseDx, int32_t MouseDy,
                             const TBinDragKinds &Kinds)
{
    const bool Inside =
        P.Y >= 0 && P.Y - MouseDy <= G.TimelineHeight && P.X >= 0 && P.X - MouseDx <= G.TimelineRight;
    if (!Inside)
        return TBinDropTarget::None;
    auto Hit = [&](const TBinRow &Row) {
        return P.Y >= std::max(G.RulerBottom, Row.Top) && P.Y <= Row.Top + Row.Height;
    };
    if (G.SlideCount > 0 && Hit(G.VideoLayers))
        return TBinDropTarget::VideoLayers;
    if (Kinds.PhotosOnly() && G.SlideCount > 0 && Hit(G.Layers))
        return TBinDropTarget::Layers;
    if (Kinds.AudiosOnly() && P.Y >= std::max(G.RulerBottom, G.Music.Top) &&
        P.Y - MouseDy <= G.TimelineHeight)
        return Hit(G.Music) ? TBinDropTarget::Music : TBinDropTarget::Voice;
    return TBinDropTarget::Storyboard;
}

} // namespace mediabin
