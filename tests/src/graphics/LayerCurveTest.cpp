// Curve layers: their points in documents, vertex and cluster moves with undo, refitting to the
// layer's rectangle and the drawn line of each mode.
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygon32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerCurve.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqXml.h"

#include <QString>

#include <gtest/gtest.h>

namespace
{
// Members are built in the order they are declared, so page must stay before layers and layers
// before curve, as each is the parent passed to the next. The test body gets raw pointers and
// deletes neither of them.
struct Doc {
    TVyqHistory history;
    TVyqPtr<TVyqGraphic3> page{VyqCreate<TVyqGraphic3>(nullptr)};
    TVyqLayerCollection *layers = VyqCreate<TVyqLayerCollection>(page.get());
    TVyqLayerCurve *curve = VyqCreate<TVyqLayerCurve>(layers);
    Doc()
    {
        layers->History = &history;
        curve->History = &history;
        page->SetLocation(TFloatRect{0, 0, 200, 200});
    }
    // The page goes while history still exists, since layers and curve hold pointers to it.
    ~Doc() { page.reset(); }
};

// Writes straight into the polygon instead of going through MovePoint. NewLine comes only between
// clusters, so cluster c is found at Points()[c].
void SetClusters(TVyqLayerCurve *Curve, const std::vector<std::vector<TFloatPoint>> &Clusters)
{
    TPolygon32 &p = *Curve->Polygon();
    p.Clear();
    for (size_t c = 0; c < Clusters.size(); ++c) {
        if (c > 0)
            p.NewLine();
        for (const TFloatPoint &pt : Clusters[c])
            p.Add(FixedPoint(pt));
    }
}

// Coordinates are 16.16 fixed point: 1.5 is stored as 98304, and 98304 / 65536 gives 1.5 again.
TFloatPoint At(const TVyqLayerCurve *Curve, size_t Cluster, size_t Vertex)
{
    const TFixedPoint f = Curve->Polygon()->Points()[Cluster][Vertex];
    return TFloatPoint{float(f.X / 65536.0), float(f.Y / 65536.0)};
}
} // namespace

TEST(VyqLayerCurve, ClustersTravelAsSemicolonTexts)
{
    auto curve = VyqMake<TVyqLayerCurve>();
    // Both 1.5 and 2.25 are exact in binary, so the values read back can be compared without a
    // tolerance.
    SetClusters(curve.get(), {{{10, 20}, {30, 40}}, {{1.5f, 2.25f}}});
    curve->SetMode(lcm_CubicSpline);
    QString xml;
    ASSERT_TRUE(curve->SaveToString(xml));
    EXPECT_TRUE(xml.contains(QStringLiteral(">10;20;30;40;</Cluster>"))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral(">1.5;2.25;</Cluster>"))) << qPrintable(xml);

    auto back = VyqMake<TVyqLayerCurve>();
    ASSERT_TRUE(back->LoadFromString(xml));
    ASSERT_EQ(back->Polygon()->Points().size(), 2u);
    EXPECT_EQ(At(back.get(), 0, 1), (TFloatPoint{30, 40}));
    EXPECT_EQ(At(back.get(), 1, 0), (TFloatPoint{1.5f, 2.25f}));
    EXPECT_EQ(back->Mode(), lcm_CubicSpline);

    // An odd number of coordinates leaves that cluster empty.
    xml.replace(QStringLiteral(">1.5;2.25;<"), QStringLiteral(">1,5;2;3;<"));
    ASSERT_TRUE(back->LoadFromString(xml));
    // The comma does not separate coordinates, so 1,5 then 2 then 3 makes three. The emptied
    // cluster keeps its place, and the count stays at 2.
    ASSERT_EQ(back->Polygon()->Points().size(), 2u);
    EXPECT_TRUE(back->Polygon()->Points()[1].empty());
}

TEST(VyqLayerCurve, BezierAnchorTakesItsHandlesAlong)
{
    // Anchors are at indices 0, 3 and 6, with the handles between them. Anchor 3 takes 2 and 4
    // along, the end anchors have one handle each, and handle 2 moves alone.
    const struct {
        int32_t vertex;
        std::vector<int32_t> moved;
    } cases[] = {{3, {2, 3, 4}}, {0, {0, 1}}, {6, {5, 6}}, {2, {2}}};
    for (const auto &c : cases) {
        // A new document for each case puts vertex v back at x = 10 * v, which the expected values
        // rely on.
        Doc d;
        SetClusters(d.curve, {{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}}});
        d.curve->SetMode(lcm_CubicBezier);
        const TFloatPoint target{At(d.curve, 0, size_t(c.vertex)).X + 5, 0};
        d.curve->MovePoint(0, c.vertex, target);
        for (int32_t v = 0; v < 7; ++v) {
            const bool moved = std::find(c.moved.begin(), c.moved.end(), v) != c.moved.end();
            // For vertex 3 the target is 35, so vertices 2, 3 and 4 end at 25, 35 and 45 and the
            // others keep their places.
            EXPECT_EQ(At(d.curve, 0, size_t(v)).X, float(v * 10 + (moved ? 5 : 0))) << c.vertex << " " << v;
        }
    }
}

TEST(VyqLayerCurve, MovesAreUndoneAndRedone)
{
    Doc d;
    SetClusters(d.curve, {{{10, 10}, {50, 30}}, {{20, 80}, {60, 90}}});
    d.history.SetEnable(true);
    // A move to the vertex's present position changes nothing and must not leave an undo step.
    d.curve->MovePoint(0, 1, At(d.curve, 0, 1));
    EXPECT_EQ(d.history.Count(), 0);

    d.curve->MovePoint(0, 1, TFloatPoint{70, 40});
    ASSERT_EQ(d.history.Count(), 1);
    d.history.Undo();
    EXPECT_EQ(At(d.curve, 0, 1), (TFloatPoint{50, 30}));
    d.history.Redo();
    EXPECT_EQ(At(d.curve, 0, 1), (TFloatPoint{70, 40}));

    // MovePoints takes an offset, whereas MovePoint takes a target: (20, 80) plus (5, -5) gives
    // (25, 75), in cluster 1 only.
    d.curve->MovePoints(1, TFloatPoint{5, -5});
    EXPECT_EQ(At(d.curve, 1, 0), (TFloatPoint{25, 75}));
    EXPECT_EQ(At(d.curve, 0, 0), (TFloatPoint{10, 10}));
    d.history.Undo();
    EXPECT_EQ(At(d.curve, 1, 0), (TFloatPoint{20, 80}));
    d.history.Redo();
    EXPECT_EQ(At(d.curve, 1, 0), (TFloatPoint{25, 75}));
}

TEST(VyqLayerCurve, PointsFollowTheClientRectangle)
{
    Doc d;
    SetClusters(d.curve, {{{10, 10}, {50, 30}, {30, 60}}});
    // Fitting the client to the points first makes the next change a pure stretch. Doubling the
    // width turns the distance of 40 between x = 10 and x = 50 into 80, while heights stay.
    d.curve->SetClient(d.curve->PointsBound());
    const TFloatRect c = d.curve->Client();
    d.curve->SetClient(TFloatRect{c.Left, c.Top, c.Left + 2 * (c.Right - c.Left), c.Bottom});
    EXPECT_NEAR(At(d.curve, 0, 1).X - At(d.curve, 0, 0).X, 80, 1e-3);
    EXPECT_NEAR(At(d.curve, 0, 2).Y, 60, 1e-3);

    // Points on one vertical line stay on it, at the client's left.
    SetClusters(d.curve, {{{40, 10}, {40, 50}}});
    // The points have no width to scale from, so x takes the new left edge, 100. Their height
    // still maps from 10..50 to 20..60, which brings the second point to 60.
    d.curve->SetClient(TFloatRect{100, 20, 150, 60});
    EXPECT_EQ(At(d.curve, 0, 0).X, 100.0f);
    EXPECT_EQ(At(d.curve, 0, 1).X, 100.0f);
    EXPECT_EQ(At(d.curve, 0, 1).Y, 60.0f);
}

TEST(VyqLayerCurve, SmoothedClustersJoinIntoOneLine)
{
    Doc d;
    d.curve->Fill()->SetPersent(false);
    d.curve->Fill()->SetWidth(3);
    // The first line ends at (70, 10) and the second starts at (10, 70), so a join between them
    // passes near (40, 40).
    SetClusters(d.curve, {{{10, 10}, {40, 10}, {70, 10}}, {{10, 70}, {40, 70}, {70, 70}}});
    d.curve->SetClient(d.curve->PointsBound());
    // Returns the strongest alpha in a square of 13 x 13 pixels around that middle, as a smoothed
    // line need not cross it exactly.
    auto render = [&](TVyqLayerCurveMode Mode) {
        d.curve->SetMode(Mode);
        // The buffer is read only after this pair of calls, so that it shows the mode just set.
        d.curve->BeginUpdate();
        d.curve->EndUpdate(2);
        const TBitmap32 &b = *d.curve->Buffer();
        // The middle of the diagonal between the clusters' ends, in buffer pixels.
        const TFloatRect loc = d.curve->Location();
        const int32_t x = int32_t(40 - loc.Left), y = int32_t(40 - loc.Top);
        uint32_t best = 0;
        for (int32_t yy = y - 6; yy <= y + 6; ++yy)
            for (int32_t xx = x - 6; xx <= x + 6; ++xx)
                best = std::max(best, b.Pixel(xx, yy) >> 24);
        return best;
    };
    // The flat lines at y = 10 and y = 70 are 30 away from the middle and the search reaches 6, so
    // only a joining line could leave alpha there.
    EXPECT_EQ(render(lcm_Flat), 0u);
    EXPECT_GT(render(lcm_CubicSpline), 128u);
    // Both lines of the flat drawing are there.
    d.curve->SetMode(lcm_Flat);
    // The last render left the spline in the buffer, so the flat lines have to be drawn again
    // before they are probed.
    d.curve->BeginUpdate();
    d.curve->EndUpdate(2);
    const TFloatRect loc = d.curve->Location();
    EXPECT_GT(d.curve->Buffer()->Pixel(int32_t(40 - loc.Left), int32_t(10 - loc.Top)) >> 24, 128u);
    EXPECT_GT(d.curve->Buffer()->Pixel(int32_t(40 - loc.Left), int32_t(70 - loc.Top)) >> 24, 128u);
}
