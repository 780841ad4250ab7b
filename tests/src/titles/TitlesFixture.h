/*
 * Builds a small 640 x 360 pixel document in memory next to a timeline model, so title code can
 * run without a window. Tests add pages and layers to the document, then tracks whose records pair
 * a layer ID with a pointer to that layer. Layers must be added before the tracks that name them,
 * because the pointer is looked up when the track is made. A closing check compares those pointers
 * with the document after the code under test has changed it.
 */
#pragma once
// A preview document over a timeline with layer tracks, for the tests of this folder.
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqView.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <memory>

namespace titlesfixture
{

struct TPreview {
    TPreview()
    {
        // A static initialiser, so the classes are registered once per process however many
        // previews are made, and before the first view is built.
        static const bool registered = (RegisterVyqLibraryClasses(), true);
        (void)registered;
        Control = std::make_unique<TVyqProjectView>(nullptr);
        View()->Format()->SetUnits(u_Px);
        View()->Format()->SetDpi(96);
        View()->Format()->SetSize({640, 360});
        View()->Empty();
        View()->UnSelectLayer(false);
    }
    TVyqView *View() const { return Control->View(); }
    int32_t PageCount() const { return View()->Pages()->Count(); }
    TVyqPage *Page(int32_t Index = 0) const
    {
        return dynamic_cast<TVyqPage *>(View()->Pages()->Items(Index));
    }
    TVyqPage *AddPage() const { return VyqCreate<TVyqPage>(View()->Pages()); }
    // The page must exist, as its pointer is used unchecked. IDs are not checked for duplicates,
    // and Find() returns the first match in page order.
    template <class T> T *Add(int64_t ID, int32_t PageIndex = 0) const
    {
        T *layer = VyqCreate<T>(Page(PageIndex)->Layers());
        layer->SetID(ID);
        return layer;
    }
    TVyqLayer *Layer(int32_t PageIndex, int32_t Index) const
    {
        return dynamic_cast<TVyqLayer *>(Page(PageIndex)->Layers()->Items(Index));
    }
    TVyqLayer *Find(int64_t ID) const
    {
        for (int32_t p = 0; p < PageCount(); ++p)
            for (int32_t i = 0; i < Page(p)->Layers()->Count(); ++i)
                if (Layer(p, i)->ID() == ID)
                    return Layer(p, i);
        return nullptr;
    }
    int32_t LayerCount() const
    {
        int32_t n = 0;
        for (int32_t p = 0; p < PageCount(); ++p)
            n += Page(p)->Layers()->Count();
        return n;
    }
    // A track of the layers row (or of the video-layer row) naming the layers of IDs.
    TLayerTrack *AddTrack(std::initializer_list<int64_t> IDs, bool Video = false)
    {
        // IDs must not be empty, as the first one also becomes the track's ID: {4, 7} makes track
        // 4 with records for layers 4 and 7. An ID not in the document is recorded with a null
        // layer.
        TlayersList *list = Video ? TimeLine.VideoLayersList() : TimeLine.LayersList();
        TLayerTrack *track = Video ? new TVideoLayerTrack(list) : new TLayerTrack(list);
        track->SetID(*IDs.begin());
        for (int64_t id : IDs)
            track->AddVyqLayer(id, Find(id));
        // The list takes ownership here; the returned pointer is for access and must not be
        // deleted.
        list->AppendDirect(std::unique_ptr<TLayerTrack>(track));
        return track;
    }

    // Declared before Control and so destroyed after it: the tracks outlive the document they
    // point into.
    TTimeLineModel TimeLine;
    std::unique_ptr<TVyqProjectView> Control;
};

// Every record of every layer track points at a layer of the document with its ID, or at none.
inline bool RecordsPointIntoDocument(const TPreview &P)
{
    for (TlayersList *list : {P.TimeLine.LayersList(), P.TimeLine.VideoLayersList()})
        for (const auto &track : list->List())
            for (int64_t j = 0; j < track->VyqCount(); ++j) {
                TVyqLayer *layer = track->GetVyqLayerFromIndex(j);
                // The stored pointer is compared, not followed, so a record left pointing at a
                // deleted layer is reported without touching its memory.
                if (layer != nullptr && P.Find(track->GetVyqIDFromIndex(j)) != layer)
                    return false;
            }
    return true;
}

} // namespace titlesfixture
