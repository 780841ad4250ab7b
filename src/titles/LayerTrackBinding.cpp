#include "src/titles/LayerTrackBinding.h"

#include "src/effects/ImageFilters.h"
#include "src/foundation/AppLog.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/project/PreviewDocHelpers.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

namespace
{
template <class F> void ForEachTrack(TTimeLineModel &TimeLine, F Body)
{
    for (TlayersList *list : {TimeLine.LayersList(), TimeLine.VideoLayersList()})
        if (list != nullptr)
            for (const auto &track : list->List())
                if (track)
                    Body(*track);
}

bool FirstPageHasLayers(TVyqProjectView &View)
{
    TVyqView *view = View.View();
    if (view == nullptr || view->Pages()->Count() == 0)
        return false;
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    return page != nullptr && page->Layers()->Count() > 0;
}
} // namespace

void BindLayerTracks(TVyqProjectView &View, TTimeLineModel &TimeLine, const char *Routine)
{
    // Cleared first, so that a record whose layer is gone never keeps a freed one.
    ForEachTrack(TimeLine, [](TLayerTrack &Track) {
        for (int64_t j = 0; j < Track.VyqCount(); ++j)
            Track.SetVyqLayerToIndex(j, nullptr);
    });
    if (!FirstPageHasLayers(View))
        return;
    ForEachTrack(TimeLine, [&](TLayerTrack &Track) {
        for (int64_t j = 0; j < Track.VyqCount(); ++j) {
            const int64_t id = Track.GetVyqIDFromIndex(j);
            TVyqLayer *layer = FindProjectViewLayerByID(&View, id);
            if (layer == nullptr) {
                if (AppLog != nullptr)
                    AppLog->LogE(QString::fromLatin1(Routine) + QStringLiteral(": Layer not found ") +
                                 QString::number(id));
                throw EAssertionFailed(QStringLiteral("Layer not found"));
            }
            Track.SetVyqLayerToIndex(j, layer);
        }
    });
}
