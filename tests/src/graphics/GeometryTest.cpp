// Geometry bases: location, border and margin, rotation, corner points and alignment.
#include "src/graphics/VyqGraphicEx.h"

#include <gtest/gtest.h>

namespace
{
// Records the level of every notification.
class TProbe : public TVyqGraphic3
{
public:
    // One entry for each notification, oldest first.
    QList<int32_t> mLevels;

protected:
    void DoUpdate() override { mLevels.append(UpdateLevel()); }
};

// Rotated points come from sine and cosine in float, so they are compared with a small tolerance.
void ExpectNear(const TFloatPoint &a, const TFloatPoint &b)
{
    EXPECT_NEAR(a.X, b.X, 1e-3);
    EXPECT_NEAR(a.Y, b.Y, 1e-3);
}
} // namespace

TEST(VyqGeometry, DefaultsClampsAndStoredXml)
{
    auto g = VyqMake<TVyqGraphic1>();
    EXPECT_EQ(g->Location(), (TFloatRect{0, 0, 100, 100}));
    QString text;
    ASSERT_TRUE(g->SaveToString(text));
    // The location still has its default value and is left out of the document.
    EXPECT_FALSE(text.contains(QLatin1String("Location")));

    g->SetLocation({-20000, 5, 30000, 10});
    // Each edge is limited to the range -10000 to 10000.
    EXPECT_EQ(g->Location(), (TFloatRect{-10000, 5, 10000, 10}));
    // The two proportions are width by height and height by width: the rectangle is 20000 by 5,
    // giving 4000 and 0.00025.
    EXPECT_EQ(g->LocationProp(), (TFloatPoint{4000, 0.00025f}));
    // With no height there is nothing to divide by, and the ratio reads 1.
    g->SetLocationHeight(0);
    EXPECT_EQ(g->LocationProp().X, 1.0f);

    auto g2 = VyqMake<TVyqGraphic2>();
    g2->SetBorder({-5, 10, 10, 10});
    EXPECT_EQ(g2->Border(), (TFloatRect{0, 10, 10, 10}));

    // Design scale: properties read and write design units, XML keeps stored ones.
    auto doc = VyqMake<TVyqGraphic>();
    doc->OnGetDesign = [](TObject *, float &s) { s = 2; };
    auto *scaled = VyqCreate<TVyqGraphic3>(nullptr);
    TVyqPtr<TVyqGraphic3> hold(scaled);
    scaled->OnGetDesign = doc->OnGetDesign;
    // Stored as 25 by 20 at a scale of 2, which is what the XML shows. The angle below is not a
    // length and is written unscaled.
    scaled->SetLocation({0, 0, 50, 40});
    EXPECT_EQ(scaled->Location(), (TFloatRect{0, 0, 50, 40}));
    scaled->SetAngle(30);
    ASSERT_TRUE(scaled->SaveToString(text));
    EXPECT_TRUE(text.contains(QLatin1String("Location.X2=\"25\" Location.Y2=\"20\"")));
    EXPECT_TRUE(text.contains(QLatin1String("Angle=\"30\"")));
    auto back = VyqMake<TVyqGraphic3>();
    ASSERT_TRUE(back->LoadFromString(text));
    // This object has no design callback, so it shows the stored units directly.
    EXPECT_EQ(back->Location(), (TFloatRect{0, 0, 25, 20}));
    EXPECT_EQ(back->Angle(), 30.0f);
}

TEST(VyqGeometry, PositionAndClientThroughBorderAndMargin)
{
    auto g = VyqMake<TVyqGraphic2>();
    g->SetBorder({10, 10, 10, 10});
    g->SetMargin({1, 2, 3, 4});
    g->SetPosition({0, 0, 100, 100});
    // Position is the outer rectangle and Location lies inside it by the border: 0 + 10 and 100 -
    // 10.
    EXPECT_EQ(g->Location(), (TFloatRect{10, 10, 90, 90}));
    EXPECT_EQ(g->Position(), (TFloatRect{0, 0, 100, 100}));
    // Client lies inside Location by the margin: left 10 + 1, top 10 + 2, right 90 - 3, bottom 90
    // - 4.
    EXPECT_EQ(g->Client(), (TFloatRect{11, 12, 87, 86}));
    g->SetClientSize({10, 10});
    // The margin is added back to the client size: 10 + 1 + 3 is 14 wide and 10 + 2 + 4 is 16
    // high, from the unchanged corner (10, 10).
    EXPECT_EQ(g->Location(), (TFloatRect{10, 10, 24, 26}));
    g->SetBorderEnable(false);
    g->SetPosition({0, 0, 100, 100});
    EXPECT_EQ(g->Location(), (TFloatRect{0, 0, 100, 100}));

    TFloatRect pos{5, 6, 20, 30}, loc{7, 8, 18, 28}, client{9, 10, 16, 26};
    // Shifts the three rectangles by the corner of the first, here (5, 6), so that Position starts
    // at the origin and the distances between them stay.
    TVyqGraphic2::LocalPosition(pos, loc, client);
    EXPECT_EQ(pos, (TFloatRect{0, 0, 15, 24}));
    EXPECT_EQ(loc, (TFloatRect{2, 2, 13, 22}));
    EXPECT_EQ(client, (TFloatRect{4, 4, 11, 20}));
}

TEST(VyqGeometry, UpdateLevelsAndHistory)
{
    TVyqHistory history;
    auto list = VyqMake<TVyqObjectList2>();
    list->History = &history;
    auto *g = VyqCreate<TProbe>(list.get());
    history.SetEnable(true);
    // Drops the notifications that came from creating the object.
    g->mLevels.clear();

    g->SetLocation({10, 0, 110, 100}); // a move
    g->SetLocation({10, 0, 120, 100}); // wider
    g->SetAngle(90);
    g->SetLocation({10, 0, 120, 100}); // the same value: nothing
    // The level tells what changed: 0 for a move, 2 for a new size, 1 for the angle. The repeated
    // rectangle gives neither a notification nor an undo step.
    EXPECT_EQ(g->mLevels, (QList<int32_t>{0, 2, 1}));
    EXPECT_EQ(history.Count(), 3);

    // Angles are brought into the range from 0 up to but not including 360: 360 and 720 both
    // become 0.
    for (auto [in, out] : {std::pair{-90.0f, 270.0f}, {360.0f, 0.0f}, {720.0f, 0.0f}, {400.0f, 40.0f}}) {
        g->SetAngle(in);
        EXPECT_EQ(g->Angle(), out) << in;
    }
    while (history.UndoEnable())
        history.Undo();
    EXPECT_EQ(g->Angle(), 0.0f);
    EXPECT_EQ(g->Location(), (TFloatRect{0, 0, 100, 100}));
    // The list points at the history, so it goes while the history still exists.
    list.reset();
}

TEST(VyqGeometry, CornersBoundsAndAlignment)
{
    auto g = VyqMake<TVyqGraphic3>();
    g->SetPosition({0, 0, 200, 100});
    ExpectNear(g->GetCornerPosition(8), {200, 100});
    // Corner 9 lies 35 above the middle of the top edge.
    ExpectNear(g->GetCornerPosition(9), {100, -35});
    g->SetAngle(90);
    // A quarter turn about the centre (100, 50) swaps width and height and leaves the centre in
    // place.
    const TFloatRect b = g->BoundPosition();
    EXPECT_NEAR(b.Right - b.Left, 100, 1e-3);
    EXPECT_NEAR(b.Bottom - b.Top, 200, 1e-3);
    EXPECT_NEAR((b.Left + b.Right) / 2, 100, 1e-3);
    EXPECT_NEAR((b.Top + b.Bottom) / 2, 50, 1e-3);
    // A positive angle turns counter-clockwise on screen: the top-left goes to the bottom-left.
    ExpectNear(g->GetCornerPosition(0), {50, 150});

    // With corner 8 aligned, a wider Location keeps the bottom-right Position corner in place.
    TVyqHistory history;
    auto list = VyqMake<TVyqObjectList2>();
    list->History = &history;
    auto *a = VyqCreate<TVyqGraphic3>(list.get());
    a->SetLocation({0, 0, 100, 50});
    a->SetAngle(30);
    // Switched on after the starting rectangle and angle are set, so undo cannot go back past
    // them.
    history.SetEnable(true);
    const TFloatRect before = a->Location();
    a->SetCornerAlign(8);
    const TFloatPoint fixed = a->GetCornerPosition(8);
    const TFloatPoint topLeft = a->GetCornerPosition(0);
    // Without alignment a turned object would shift its corners when its size changes. Here the
    // location is moved along with the widening, and the top left corner gives way instead.
    a->SetLocationWidth(150);
    a->SetCornerAlign(-1);
    ExpectNear(a->GetCornerPosition(8), fixed);
    EXPECT_NE(a->GetCornerPosition(0).X, topLeft.X);
    EXPECT_NEAR(a->LocationWidth(), 150, 1e-3);
    // One undo step brings the rectangle from before the aligned change back.
    ASSERT_EQ(history.Count(), 1);
    // The widening and the shift that holds the corner form one step, so a single undo is enough.
    history.Undo();
    EXPECT_EQ(a->Location(), before);
    list.reset();
}
