#include "src/mainwindow/editing/RowMoves.h"

#include "src/graphics/VyqLayerBitmap.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace
{

bool SelectedSlidesAre(const TTimeLineModel &Model, int32_t TypeItem)
{
    const TFrameList &Frames = *Model.FrameList();
    for (int32_t i = 0; i < Frames.Count(); ++i) {
        const TFrame *Slide = Frames.GetFrame(i);
        if (Slide->Select() && (!Slide->DataPointer() || Slide->DataPointer()->TypeItem != TypeItem))
            return false;
    }
    return true;
}

} // namespace

bool MayDropSlidesOnLayers(const TTimeLineModel &Model)
{
    const TFrameList &Frames = *Model.FrameList();
    if (Frames.Count() <= 1)
        return false;
    if (const TFrame *Current = Frames.GetFrame(Model.FrameIndex()); Current && Current->Select())
        if (!Current->DataPointer() || Current->DataPointer()->TypeItem != 2)
            return false;
    return SelectedSlidesAre(Model, 2);
}

bool MayDropSlidesOnVideoLayers(const TTimeLineModel &Model)
{
    return Model.FrameList()->Count() > 1 && SelectedSlidesAre(Model, 1);
}

bool MayDropLayersOnSlides(const TTimeLineModel &Model)
{
    const TlayersList &Row = *Model.LayersList();
    for (int32_t i = 0; i < Row.Count(); ++i) {
        const TLayerTrack *Track = Row.GetLayer(i);
        if (Track->Select() &&
            (Track->VyqCount() != 1 || !dynamic_cast<TVyqLayerPicture *>(Track->GetVyqLayerFromIndex(0))))
            return false;
    }
    return true;
}
