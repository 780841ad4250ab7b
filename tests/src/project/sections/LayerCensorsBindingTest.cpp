/*
 * Builds a layer with two censor areas, turns it into XML text with SaveLayersToXml and loads that
 * text twice into one list with LoadLayersFromXml. The same TEffectsLayerCensors is handed to both
 * calls and carries the censor part. The loaded areas are then compared with the source objects,
 * which stay alive in the first list.
 */
#include "src/project/LayerCensorsBinding.h"

#include "src/project/LayerSections.h"
#include "src/timeline/LayerTrack.h"

#include <gtest/gtest.h>

// A layer's censor areas saved through a layers section come back into the effects library's
// censor list field by field, and loading the section again replaces rather than adds areas.
TEST(LayerCensorsBinding, CensorAreasTravelThroughTheLayersSection)
{
    const TEffectsLayerCensors io;
    TlayersList row;
    auto *layer = new TLayerTrack(&row);
    layer->SetID(3);
    layer->AddVyqLayer(4, nullptr);
    layer->Censors = std::make_shared<TCensors>();
    TCensors &c = *layer->Censors;
    c.AngleRotate = 270;
    c.VFlip = true;
    c.SrcSize = TPoint{640, 480};
    TCensorArea &a = *c.GetCensorArea(c.AddCensorship());
    a.SetMode(tcmColor);
    a.SetShape(tcsEllipse);
    a.Color = 0x0000FF;
    a.Pixelization = 40;
    a.Visible = false;
    // Removes any key points the new area came with, so the counts below are exactly three and
    // none. The mode, shape and colour set before it must survive the call.
    a.ClearAll();
    for (int i = 0; i < 3; ++i) {
        TCensorKeyPoint &k = *a.GetCensorKeyPoint(a.AddKeyPoint());
        k.Time = 1000 * i;
        k.Visible = i != 1;
        k.Rect = TFloatRect{0.1f * i, 0.2f, 0.5f, 0.25f + 0.1f * i};
        // Set here but expected to be false after loading: the selection does not travel with the
        // key point.
        k.Select = true;
    }
    TCensorArea &b = *c.GetCensorArea(c.AddCensorship());
    b.ClearAll();
    b.BlurRadius = 17;
    row.AddLayer(layer, false);

    const QString text = SaveLayersToXml(&row, lrkLayers, &io);
    TlayersList loaded;
    // Adding instead of replacing would show in the second pass as two layers or four areas.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        LoadLayersFromXml(text, &loaded, lrkLayers, nullptr, &io);
        ASSERT_EQ(loaded.Count(), 1);
        const TCensors *r = loaded.GetLayer(0)->Censors.get();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->AngleRotate, 270);
        EXPECT_TRUE(r->VFlip);
        EXPECT_FALSE(r->HFlip);
        EXPECT_EQ(r->SrcSize, (TPoint{640, 480}));
        ASSERT_EQ(r->Count(), 2);
        const TCensorArea &ra = *r->GetCensorArea(0);
        EXPECT_EQ(ra.Mode(), tcmColor);
        EXPECT_EQ(ra.Shape(), tcsEllipse);
        EXPECT_EQ(ra.Color, 0x0000FF);
        EXPECT_EQ(ra.Pixelization, 40);
        EXPECT_FALSE(ra.Visible);
        EXPECT_EQ(ra.Intensity, a.Intensity);
        ASSERT_EQ(ra.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const TCensorKeyPoint &k = ra.FCensorKeyPoints[size_t(i)];
            const TCensorKeyPoint &s = a.FCensorKeyPoints[size_t(i)];
            EXPECT_EQ(k.Time, s.Time);
            EXPECT_EQ(k.Visible, s.Visible);
            EXPECT_EQ(k.Rect, s.Rect);
            EXPECT_FALSE(k.Select);
        }
        EXPECT_EQ(r->GetCensorArea(1)->BlurRadius, 17);
        EXPECT_EQ(r->GetCensorArea(1)->Count(), 0);
    }
}
