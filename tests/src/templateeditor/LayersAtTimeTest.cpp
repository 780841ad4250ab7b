// The layers of the edited page brought to a time: fades, squeezed animations, run lines, the
// quiet window, and the layer being edited left alone.
#include "src/templateeditor/LayersAtTime.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/templateeditor/TemplateUserData.h"

#include "EditorDoc.h"

#include <gtest/gtest.h>

namespace
{
// Holds what a pass needs between calls. Each show writes the quiet window back into prev and
// next, so a test reads them after the call, and lock is shared by its passes.
struct TPage {
    TEditorDoc doc;
    TLayerIdCounter ids;
    std::atomic<bool> lock{false};
    int64_t duration = 10000;
    int64_t prev = -1, next = -1;

    // Adds a text layer shown from Begin to End, in milliseconds, and returns its animation
    // record, so a test can set the animations afterwards.
    TLayerAnimationRec &layer(int64_t Begin, int64_t End)
    {
        auto *l = doc.add<TVyqLayerText>();
        AddLayerAnimationRec(l, duration, ids);
        TLayerAnimationRec &r = *LayerAnimationRecOf(l);
        r.LayerCutBegin = Begin;
        r.LayerCutEnd = End;
        return r;
    }
    bool show(int64_t T, const TVyqLayer *Active = nullptr)
    {
        return ShowLayersAtTime({doc.view.get(), Active, duration, &lock, nullptr}, T, prev, next);
    }
};
} // namespace

TEST(LayersAtTime, FadeInGoesFromClearToTheLayersOwn)
{
    TPage page;
    TLayerAnimationRec &r = page.layer(0, 4000);
    r.AnimationIn.Include(atArrival);
    r.AnimTimeIn = 1000;
    // Transparent runs from 1 for clear to 0 for opaque. At 500 of the 1000 ms fade half is left,
    // and from 1000 on the layer stays opaque.
    for (auto [t, want] : {std::pair{0, 1.0f}, {500, 0.5f}, {1000, 0.0f}, {3000, 0.0f}}) {
        page.show(t);
        EXPECT_FLOAT_EQ(r.Layer->Transparent(), want) << t;
    }
}

TEST(LayersAtTime, AnimationsLongerThanTheSpanShareIt)
{
    TPage page;
    // The span is 1000 ms long and the two fades ask for 2000 together, so each is cut by half.
    TLayerAnimationRec &r = page.layer(1000, 2000);
    r.AnimationIn.Include(atArrival);
    r.AnimationOut.Include(atDeparture);
    r.AnimTimeIn = 1000;
    r.AnimTimeOut = 1000;
    // Both are 500 ms now: half faded a quarter into the span, then again three quarters in.
    page.show(1250);
    EXPECT_FLOAT_EQ(r.Layer->Transparent(), 0.5f);
    page.show(1500);
    EXPECT_FLOAT_EQ(r.Layer->Transparent(), 0.0f);
    page.show(1750);
    EXPECT_FLOAT_EQ(r.Layer->Transparent(), 0.5f);
}

TEST(LayersAtTime, RunLineRunsOverTheWholeSpan)
{
    TPage page;
    TLayerAnimationRec &r = page.layer(0, 5000);
    r.AnimationIn.Include(atRunLineHoriz);
    // This length must be ignored: 2500 of the 5000 ms span gives 0.5, while a 300 ms run would
    // long be over.
    r.AnimTimeIn = 300;
    page.show(2500);
    EXPECT_FLOAT_EQ(r.Layer->ProgressAnimation(), 0.5f);
    EXPECT_NE(r.Layer->LayerAnimation(), laNone);
}

TEST(LayersAtTime, OutsideItsSpanALayerIsClearButVisible)
{
    TPage page;
    TLayerAnimationRec &r = page.layer(3000, 5000);
    page.show(1000);
    EXPECT_FLOAT_EQ(r.Layer->Transparent(), 1.0f);
    // A layer out of its time is hidden by transparency alone, and its visible flag is not
    // touched.
    EXPECT_TRUE(r.Layer->Visible());
    page.show(4000);
    EXPECT_FLOAT_EQ(r.Layer->Transparent(), 0.0f);
}

TEST(LayersAtTime, QuietWindowLiesBetweenTheNearestChanges)
{
    TPage page;
    page.layer(1000, 6000);
    page.layer(3000, 6000);
    page.show(1500); // the first pass changes the layers
    // A pass that changed something reports only 1 ms either side of its time. A second pass at
    // the same time finds nothing to change and gives the real bounds, here the starts at 1000 and
    // 3000.
    EXPECT_EQ(page.prev, 1499);
    EXPECT_EQ(page.next, 1501);
    page.show(1500);
    EXPECT_EQ(page.prev, 1000);
    EXPECT_EQ(page.next, 3000);
    page.show(5000);
    page.show(5000);
    // At 5000 both layers show, so the window runs from the later start to their common end.
    EXPECT_EQ(page.prev, 3000);
    EXPECT_EQ(page.next, 6000);
    // With nothing ahead the window spans the whole template.
    page.show(7000);
    page.show(7000);
    EXPECT_EQ(page.prev, 0);
    EXPECT_EQ(page.next, 10000);
}

TEST(LayersAtTime, TheEditedLayerIsLeftAsItIs)
{
    TPage page;
    TLayerAnimationRec &r = page.layer(3000, 5000);
    r.Layer->SetTransparent(0.3f);
    // At 1000 the layer is outside its span and would become fully clear; passing it as the active
    // one keeps the 0.3.
    page.show(1000, r.Layer);
    EXPECT_FLOAT_EQ(r.Layer->Transparent(), 0.3f);
}

TEST(LayersAtTime, APassWhileAnotherRunsDoesNothing)
{
    TPage page;
    TLayerAnimationRec &r = page.layer(3000, 5000);
    // Set by hand to act as a pass in progress. The call returns false and leaves the layer
    // opaque; once the lock is free, a pass runs and releases it again.
    page.lock = true;
    EXPECT_FALSE(page.show(1000));
    EXPECT_FLOAT_EQ(r.Layer->Transparent(), 0.0f);
    page.lock = false;
    EXPECT_TRUE(page.show(1000));
    EXPECT_FALSE(page.lock);
}
