/*
 * Copies a layer's censor areas between the live TCensors list and the plain TLayerCensorsData
 * record, in both directions. Get fills the record from the list, and Add builds new areas from a
 * record. Add appends, so replacing a layer's areas means calling ClearAreas first. Key points
 * travel as raw leading bytes of TCensorKeyPoint, not field by field.
 */
#pragma once
// The layer sections' access to a layer's censor areas, over the effects library's censor list.
// Header only: it is compiled into code that links the effects library (the project model does
// not), which hands an instance to the layer-section functions.
#include "src/effects/Censors.h"
#include "src/project/LayerSections.h"
#include "src/timeline/LayerTrack.h"

#include <algorithm>
#include <cstring>
#include <memory>

class TEffectsLayerCensors final : public TLayerCensorsIO
{
public:
    bool Get(const TLayerTrack &Layer, TLayerCensorsData &Data) const override
    {
        // Data is reset only after this check, so a false result leaves the caller's record
        // untouched.
        const TCensors *c = Layer.Censors.get();
        if (!c || c->Count() == 0)
            return false;
        Data = TLayerCensorsData{};
        Data.AngleRotate = c->AngleRotate;
        Data.VFlip = c->VFlip;
        Data.HFlip = c->HFlip;
        Data.SrcSize = c->SrcSize;
        for (int32_t i = 0; i < c->Count(); ++i) {
            const TCensorArea &a = *c->GetCensorArea(i);
            TLayerCensorArea d;
            d.ID = a.ID();
            d.Visible = a.Visible;
            d.Pixelization = a.Pixelization;
            d.Intensity = a.Intensity;
            d.BlurRadius = a.BlurRadius;
            d.Mode = a.Mode();
            d.Color = int64_t(a.Color);
            d.Shape = a.Shape();
            // The stored record is the key point's leading bytes: time, visibility, rectangle.
            for (const TCensorKeyPoint &k : a.FCensorKeyPoints)
                d.KeyPoints.emplace_back(reinterpret_cast<const char *>(&k), LayerCensorKeyPointSize);
            Data.Areas.push_back(std::move(d));
        }
        return true;
    }

    void ClearAreas(TLayerTrack &Layer) const override
    {
        // The emptied list object stays with the layer; a layer without one does not get one here.
        if (Layer.Censors)
            Layer.Censors->Clear();
    }

    void Add(TLayerTrack &Layer, const TLayerCensorsData &Data) const override
    {
        if (!Layer.Censors)
            Layer.Censors = std::make_shared<TCensors>();
        TCensors &c = *Layer.Censors;
        // These values belong to the whole list, so adding to a layer that already has areas
        // overwrites them for the old areas too.
        c.AngleRotate = Data.AngleRotate;
        c.VFlip = Data.VFlip;
        c.HFlip = Data.HFlip;
        c.SrcSize = Data.SrcSize;
        for (const TLayerCensorArea &d : Data.Areas) {
            TCensorArea &a = *c.GetCensorArea(c.AddCensorship());
            // A field missing from the record keeps the value the new area was created with.
            if (d.Visible)
                a.Visible = *d.Visible;
            if (d.Pixelization)
                a.Pixelization = uint8_t(*d.Pixelization);
            if (d.Intensity)
                a.Intensity = uint8_t(*d.Intensity);
            if (d.BlurRadius)
                a.BlurRadius = uint8_t(*d.BlurRadius);
            if (d.Mode)
                a.SetMode(TCensorMode(*d.Mode));
            if (d.Color)
                a.Color = TColor(*d.Color);
            if (d.Shape)
                a.SetShape(TCensorShape(*d.Shape));
            // Clears the new area's key points first, so that it ends up with just the recorded
            // ones.
            a.ClearAll();
            for (const QByteArray &k : d.KeyPoints) {
                TCensorKeyPoint *point = a.GetCensorKeyPoint(a.AddKeyPoint());
                // A short record fills only the leading bytes and leaves the rest of the new point
                // as created; a longer one is cut at LayerCensorKeyPointSize. Reordering the first
                // fields of TCensorKeyPoint would change the meaning of records already stored.
                std::memcpy(static_cast<void *>(point), k.constData(),
                            size_t(std::min<qsizetype>(k.size(), LayerCensorKeyPointSize)));
                // Set after the copy, so a restored point starts unselected whatever the bytes
                // held.
                point->Select = false;
            }
        }
    }
};
