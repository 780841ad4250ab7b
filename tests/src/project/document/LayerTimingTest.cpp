// Layer animation records, the user-data layers document and the per-frame layer update.
#include "src/graphics/VyqLayerPolygon.h"
#include "src/project/layers/LayerAnimationRec.h"
#include "src/project/layers/VisibleLayerUpdate.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/SimploXML.h"

#include "DocFixture.h"

#include <gtest/gtest.h>

namespace
{
// A user-data document with one entry per (ID, CutBegin, CutEnd, TimeIn, TimeOut).
struct TEntry {
    // Rows fill these by position, so the order is part of the tables: {0, 4000, 12000, 500, 500}
    // is a zero ID, a cut from 4000 to 12000 and 500 in and out.
    int64_t ID, CutBegin, CutEnd, TimeIn, TimeOut;
};

// Takes the layer count from Entries, so an empty vector gives a well-formed document with
// LayersCount 0 and no children. What is not in TEntry is the same for each entry, and the tests
// compare against those fixed values.
QString UserData(int64_t Total, const std::vector<TEntry> &Entries)
{
    TDataXML xml;
    TElementDocXML *root = xml.AddElementXML(QStringLiteral("UserDataLayers"), nullptr);
    xml.WriteInteger(root, QStringLiteral("TotalDuration"), Total);
    xml.WriteInteger(root, QStringLiteral("LayersCount"), int64_t(Entries.size()));
    for (size_t k = 0; k < Entries.size(); ++k) {
        TElementDocXML *e = xml.AddElementXML(QStringLiteral("Layer_") + QString::number(k), root);
        xml.WriteInteger(e, QStringLiteral("ID"), Entries[k].ID);
        xml.WriteInteger(e, QStringLiteral("CutBegin"), Entries[k].CutBegin);
        xml.WriteInteger(e, QStringLiteral("CutEnd"), Entries[k].CutEnd);
        xml.WriteDouble(e, QStringLiteral("Transparent"), 0.25);
        TElementDocXML *in = xml.AddElementXML(QStringLiteral("LayerAnimationIn"), e);
        // The stored key and the set member differ in spelling: atLeftRollIn here is expected back
        // as atRollInLeft.
        xml.WriteBoolean(in, QStringLiteral("atLeftRollIn"), true);
        xml.WriteInteger(in, QStringLiteral("TypeAnimationIn"), tadCubicOut);
        xml.WriteInteger(in, QStringLiteral("TimeIn"), Entries[k].TimeIn);
        TElementDocXML *out = xml.AddElementXML(QStringLiteral("LayerAnimationOut"), e);
        xml.WriteBoolean(out, QStringLiteral("atDeparture"), true);
        xml.WriteInteger(out, QStringLiteral("TimeOut"), Entries[k].TimeOut);
        xml.WriteInteger(out, QStringLiteral("CornerDirection"), scdRightBottom);
    }
    return xml.SimploXML()->AsString(false);
}
} // namespace

TEST(LayerAnimationRec, InitReinitAndCopy)
{
    TTestDoc doc;
    auto *a = doc.add<TVyqLayerText>();
    auto *b = doc.add<TVyqLayerText>();
    a->SetTransparent(0.5f);
    // The times in and out are half the duration, up to 1000: 1500 gives 750 each, while 5000
    // would give 2500 and is held to 1000.
    InitLayerAnimation(a, 1500);
    InitLayerAnimation(b, 5000);
    // Layers without an ID take the next two values of the counter.
    EXPECT_EQ(b->ID(), a->ID() + 1);
    EXPECT_EQ(NextLayerAnimationID(), b->ID() + 1);
    // This pointer is read after the later init and re-init calls, so those have to refill the
    // record in place rather than replace it.
    TLayerAnimationRec *r = LayerAnimationRecOf(a);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Layer, a);
    EXPECT_EQ(r->ID, a->ID());
    EXPECT_FLOAT_EQ(r->Transparent, 0.5f);
    EXPECT_EQ(r->AnimTimeIn, 750);
    EXPECT_EQ(r->AnimTimeOut, 750);
    EXPECT_EQ(LayerAnimationRecOf(b)->AnimTimeIn, 1000);
    EXPECT_EQ(r->RunLineHorizDirection, hLeftToRight);
    EXPECT_EQ(r->RunLineVertDirection, vBottomToTop);
    // 750 in and 750 out already add up to 1500, so a show time of 1500 means that they are
    // counted inside it, not taken off.
    EXPECT_EQ(GetLayerAnimationShowTime(*r), 1500);

    // A second init keeps the record; a re-init refills it but keeps directions and total.
    r->CornerDirectionIn = scdRightTop;
    // The corner and the effect are changed by hand as markers: the re-init has to keep the first
    // and empty the second. Passing 9000 instead of 1500 shows which fields a call has rewritten.
    r->AnimationIn.Include(atZoomIn);
    InitLayerAnimation(a, 9000);
    EXPECT_EQ(r->TotalDuration, 1500);
    ReinitLayerAnimation(a, 9000);
    EXPECT_EQ(r->CornerDirectionIn, scdRightTop);
    EXPECT_TRUE(r->AnimationIn.Empty());
    EXPECT_EQ(r->LayerCutEnd, 9000);
    EXPECT_EQ(r->TotalDuration, 1500);

    TVyqRec data;
    data.VyqID = 77;
    r->AnimationOut.Include(atZoomOut);
    r->TypeAnimationOut = tadBounceOut;
    AssignLayerAnimationToVyqData(*r, data);
    EXPECT_EQ(data.VyqID, 77);
    EXPECT_DOUBLE_EQ(data.Transparent, 0.5);
    EXPECT_TRUE(data.AnimationOut.Contains(atZoomOut));
    EXPECT_EQ(data.TypeAnimationOut, tadBounceOut);
    EXPECT_EQ(data.LayerCutEnd, 9000);
    EXPECT_EQ(data.CornerDirectionIn, scdRightTop);
}

TEST(LayerAnimationRec, UserDataFittedToDuration)
{
    struct Case {
        int64_t Total, Duration;
        TEntry Entry;
        int64_t Begin, End, TimeIn, TimeOut;
    };
    // Lengthening moves the end only: 12000 lies 8000 before 20000, so with 30000 it becomes
    // 22000. In the shortened rows both ends scale by 10000 / 20000. The 500s still fit the
    // resulting 3000 span and stay, but 3000 in and 3000 out exceed 4000, so they are halved to
    // 1500. With equal totals an end of 15000 is just held to 10000.
    const Case cases[] = {
        {20000, 10000, {0, 4000, 12000, 500, 500}, 2000, 5000, 500, 500},  // cut to 10000, then halved
        {20000, 30000, {0, 4000, 12000, 500, 500}, 4000, 22000, 500, 500}, // end keeps its distance
        {20000, 10000, {0, 0, 8000, 3000, 3000}, 0, 4000, 1500, 1500},     // times shrink with the span
        {10000, 10000, {0, 1000, 15000, 200, 300}, 1000, 10000, 200, 300},
        {0, -5, {0, 0, 0, 100, 100}, 0, -5, 100, 100}, // no scale from a zero total or empty span
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Total << " -> " << c.Duration);
        TTestDoc doc;
        auto *layer = doc.add<TVyqLayerText>();
        auto *unmatched = doc.add<TVyqLayerText>();
        layer->SetID(500);
        unmatched->SetID(501);
        TEntry e = c.Entry;
        // The table rows carry ID 0, so a copy gets the ID of the layer that should match. The
        // second entry, 999, belongs to neither layer and must not disturb the load.
        e.ID = 500;
        LoadLayersAnimationFromString(doc.view.get(), UserData(c.Total, {e, {999, 1, 2, 3, 4}}), c.Duration);
        const TLayerAnimationRec &r = *LayerAnimationRecOf(layer);
        EXPECT_EQ(r.LayerCutBegin, c.Begin);
        EXPECT_EQ(r.LayerCutEnd, c.End);
        EXPECT_EQ(r.AnimTimeIn, c.TimeIn);
        EXPECT_EQ(r.AnimTimeOut, c.TimeOut);
        EXPECT_EQ(r.TotalDuration, c.Duration);
        EXPECT_FLOAT_EQ(r.Transparent, 0.25f);
        EXPECT_TRUE(r.AnimationIn.Contains(atRollInLeft));
        EXPECT_EQ(r.TypeAnimationIn, tadCubicOut);
        EXPECT_TRUE(r.AnimationOut.Contains(atDeparture));
        EXPECT_EQ(r.CornerDirectionOut, scdRightBottom);
        // A layer whose entry names another ID keeps a fresh record over the whole item.
        const TLayerAnimationRec &u = *LayerAnimationRecOf(unmatched);
        EXPECT_EQ(u.LayerCutBegin, 0);
        EXPECT_EQ(u.LayerCutEnd, c.Total);
        EXPECT_TRUE(u.AnimationIn.Empty());
    }
}

TEST(LayerAnimationRec, UserDataIgnoredWithoutLayers)
{
    TTestDoc doc;
    auto *layer = doc.add<TVyqLayerText>();
    LoadLayersAnimationFromString(doc.view.get(), QString(), 1000);
    // A document with a total but no entries has the same result as empty text: no record is made.
    // In the test above, where entries exist, even the unmatched layer gets one.
    LoadLayersAnimationFromString(doc.view.get(), UserData(1000, {}), 1000);
    EXPECT_EQ(LayerAnimationRecOf(layer), nullptr);
}

TEST(VisibleLayerUpdate, CasesOfOneLayer)
{
    // One layer shown from 1000 to 5000 ms of a 6000 ms item, 1000 ms in and out.
    struct Case {
        const char *Name;
        TLayerAnimation In, Out;
        TTypeAnimDirection EaseIn;
        uint8_t Direction; // type, corner or run-line direction, by member
        float T;
        int64_t Duration, Time;
        float Transparent;
        TVyqLayerAnimation Phase;
        float Progress;
        // Expected quiet interval around Time. During an effect, and outside the span, it is Time
        // - 1 to Time + 1, so it covers no other frame time; otherwise it reaches to the cut or to
        // the start of an out effect.
        int64_t Prev, Next;
    };
    // An item of 3000 keeps the end 1000 short of its own, giving 1000 to 2000; at 1500 that would
    // put the end before the begin, so both scale by 1500 / 6000 to 250 and 1250. Departure at
    // 4500 is half way through 4000 to 5000: 0.2 + 0.8 * 0.5 = 0.6. Cubic easing turns 0.5 into
    // 0.125, yet the run line stays at 0.5, as it measures (3000 - 1000) / 4000 over the whole
    // span without easing. Direction 7 matches no phase, but progress is still computed.
    const Case cases[] = {
        {"still inside", {}, {}, tadLinear, 0, 0, 6000, 3000, 0, laNone, 0, 1000, 5000},
        {"before span", {}, {}, tadLinear, 0, 0, 6000, 500, 1, laNone, 0, 499, 501},
        {"after span", {}, {}, tadLinear, 0, 0, 6000, 5500, 1, laNone, 1, 5499, 5501},
        {"shorter item", {}, {}, tadLinear, 0, 0, 3000, 1500, 0, laNone, 0, 1000, 2000},
        {"much shorter item", {}, {}, tadLinear, 0, 0, 1500, 1100, 0, laNone, 1, 250, 1250},
        {"longer item", {}, {}, tadLinear, 0, 0, 8000, 6000, 0, laNone, 1, 1000, 7000},
        {"time zero", {}, {}, tadLinear, 0, 0, 6000, 0, 1, laNone, 0, -1, 1},
        {"arrival", {atArrival}, {}, tadLinear, 0, 0, 6000, 1500, 0.5f, laNone, 1, 1499, 1501},
        {"eased arrival", {atArrival}, {}, tadCubicIn, 0, 0, 6000, 1500, 0.125f, laNone, 1, 1499, 1501},
        {"departure", {}, {atDeparture}, tadLinear, 0, 0.2f, 6000, 4500, 0.6f, laNone, 1, 4499, 4501},
        {"roll in", {atRollInLeft}, {}, tadLinear, 0, 0, 6000, 1250, 0, laRollInLeft, 0.25f, 1249, 1251},
        {"eased roll in",
         {atRollInLeft},
         {},
         tadCubicIn,
         0,
         0,
         6000,
         1500,
         0,
         laRollInLeft,
         0.125f,
         1499,
         1501},
        {"after roll in", {atRollInLeft}, {}, tadLinear, 0, 0, 6000, 3000, 0, laNone, 1, 1000, 5000},
        {"zoom out", {}, {atZoomOut}, tadLinear, 0, 0, 6000, 4750, 0, laZoomOut, 0.75f, 4749, 4751},
        {"before zoom out", {}, {atZoomOut}, tadLinear, 0, 0, 6000, 3000, 0, laNone, 0, 1000, 4000},
        // Only out members hold the end of the quiet interval back.
        {"in member in the out set", {}, {atZoomIn}, tadLinear, 0, 0, 6000, 3000, 0, laNone, 0, 1000, 5000},
        {"run line",
         {atRunLineHoriz},
         {},
         tadCubicIn,
         hRightToLeft,
         0,
         6000,
         3000,
         0,
         laRunLineRightToLeft,
         0.5f,
         2999,
         3001},
        {"corner",
         {atMoveFromCorner},
         {},
         tadLinear,
         scdRightTop,
         0,
         6000,
         1500,
         0,
         laMoveFromCornerRT,
         0.5f,
         1499,
         1501},
        {"bad direction", {atDrawByDirection}, {}, tadLinear, 7, 0, 6000, 1500, 0, laNone, 0.5f, 1499, 1501},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestDoc doc;
        auto *layer = doc.add<TVyqLayerText>();
        layer->SetID(1);
        InitLayerAnimation(layer, 6000);
        TLayerAnimationRec &r = *LayerAnimationRecOf(layer);
        r.LayerCutBegin = 1000;
        r.LayerCutEnd = 5000;
        r.AnimTimeIn = r.AnimTimeOut = 1000;
        r.Transparent = c.T;
        r.AnimationIn = c.In;
        r.AnimationOut = c.Out;
        r.TypeAnimationIn = c.EaseIn;
        // One number is cast to all three direction types, since the member in the row's In set
        // decides which of them matters.
        r.TypeDirectionIn = TTypeDirection(c.Direction);
        r.CornerDirectionIn = TCornerDirection(c.Direction);
        r.RunLineHorizDirection = TRunLineHorizDirection(c.Direction);
        // No row expects -7, so an output that the call leaves unset fails the comparison; -1
        // would not do, as the time zero row expects it.
        int64_t prev = -7, next = -7;
        bool busy = false;
        VyqUpdateVisibleLayer(doc.view.get(), c.Time, prev, next, c.Duration, busy);
        EXPECT_FALSE(busy);
        // Outside its span the layer stays visible and is hidden by a transparency of 1 instead.
        EXPECT_TRUE(layer->Visible());
        EXPECT_NEAR(layer->Transparent(), c.Transparent, 1e-6);
        EXPECT_EQ(layer->LayerAnimation(), c.Phase);
        EXPECT_NEAR(layer->ProgressAnimation(), c.Progress, 1e-6);
        EXPECT_EQ(prev, c.Prev);
        EXPECT_EQ(next, c.Next);
    }
}

TEST(VisibleLayerUpdate, ActiveLayerAndBusyGuard)
{
    TTestDoc doc;
    auto *layer = doc.add<TVyqLayerText>();
    InitLayerAnimation(layer, 6000);
    LayerAnimationRecOf(layer)->LayerCutBegin = 1000;
    int64_t prev = 0, next = 0;
    // A true flag on entry makes the call return without work. At 500 the layer is before its
    // begin of 1000 and would otherwise get transparency 1, so the 0 and the untouched next show
    // that nothing ran.
    bool busy = true;
    VyqUpdateVisibleLayer(doc.view.get(), 500, prev, next, 6000, busy);
    EXPECT_TRUE(busy);
    EXPECT_EQ(next, 0);
    EXPECT_FLOAT_EQ(layer->Transparent(), 0);

    // The layer being edited is left alone: nothing changes over the whole item.
    doc.view->SelectLayer(layer, false);
    busy = false;
    VyqUpdateVisibleLayer(doc.view.get(), 500, prev, next, 6000, busy);
    EXPECT_FLOAT_EQ(layer->Transparent(), 0);
    EXPECT_EQ(prev, 0);
    EXPECT_EQ(next, 6000);

    // Two layers: the quiet interval is the narrowest.
    doc.view->UnSelectLayer(false);
    auto *second = doc.add<TVyqLayerText>();
    InitLayerAnimation(second, 6000);
    // Around 3000 the later begin and the earlier end win: 2000 over 1000 and 4000 over 5000.
    LayerAnimationRecOf(layer)->LayerCutEnd = 5000;
    LayerAnimationRecOf(second)->LayerCutBegin = 2000;
    LayerAnimationRecOf(second)->LayerCutEnd = 4000;
    VyqUpdateVisibleLayer(doc.view.get(), 3000, prev, next, 6000, busy);
    VyqUpdateVisibleLayer(doc.view.get(), 3000, prev, next, 6000, busy);
    EXPECT_EQ(prev, 2000);
    EXPECT_EQ(next, 4000);
}
