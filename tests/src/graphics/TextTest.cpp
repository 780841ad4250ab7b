// Text: setter limits, measuring, layout in a rectangle, rotation, partial drawing, fitting the
// owner, adaptive size, undo and XML.
#include "platform/gr32/Polygon32.h"
#include "src/graphics/VyqGraphicEx.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqXml.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// Tests use a face that every machine here has; the mapping of other names is the window layer's.
const QString kFace = QStringLiteral("DejaVu Sans");

TVyqPtr<TVyqText> NewText(const QString &text, float height = 40)
{
    auto t = VyqMake<TVyqText>();
    t->SetFont(kFace);
    t->SetHeight(height);
    t->SetText(text);
    return t;
}

TFloatRect BoundsOf(const TPolygon32 &p)
{
    const TFixedRect r = p.GetBoundingRect();
    return {float(r.Left / 65536.0), float(r.Top / 65536.0), float(r.Right / 65536.0),
            float(r.Bottom / 65536.0)};
}

// An owner that records into a history and holds one text.
struct Owned {
    TVyqHistory history;
    TVyqPtr<TVyqGraphic3> owner{VyqCreate<TVyqGraphic3>(nullptr)};
    TVyqText *text = nullptr;
    Owned()
    {
        owner->History = &history;
        owner->SetLocation({100, 100, 200, 150});
        text = VyqCreate<TVyqText>(owner.get());
        text->SetFont(kFace);
        history.SetEnable(true);
    }
    ~Owned()
    {
        text->Free();
        owner.reset();
    }
};
} // namespace

TEST(VyqText, SetterLimits)
{
    auto t = NewText("A");
    t->SetHeight(20000);
    EXPECT_EQ(t->Height(), 10000.0f);
    t->SetSkew({-0.5f, 2});
    EXPECT_EQ(t->Skew(), (TFloatPoint{0, 1}));
    t->SetScale({200, 0.5f});
    EXPECT_EQ(t->Scale(), (TFloatPoint{100, 0.5f}));
    t->SetLineOffset(3);
    EXPECT_EQ(t->LineOffset(), 1.0f);
    t->SetAngle(-90);
    EXPECT_EQ(t->Angle(), 270.0f);
}

TEST(VyqText, EmptyTextGivesNeutralResults)
{
    for (const float height : {40.0f, 0.0f}) {
        auto t = NewText("", height);
        EXPECT_TRUE(t->Strings().isEmpty());
        float w = -1, h = -1;
        t->CallSize(w, h, true);
        EXPECT_EQ(w, 0.0f);
        EXPECT_EQ(h, 0.0f);
        TPolygon32 p;
        t->DrawPolygon(&p, {0, 0, 100, 100});
        EXPECT_EQ(p.PointCount(), 0);
        const TFloatRect r{5, 5, 60, 30};
        EXPECT_EQ(t->AdaptiveRect(r, false), r);
        EXPECT_EQ(t->AdaptiveRect(r, true), r);
    }
    // A font of height 0 has no outlines: nothing to measure, nothing to fit.
    auto zero = NewText("Abc", 0);
    float w = -1, h = -1;
    zero->CallSize(w, h, false);
    EXPECT_EQ(w, 0.0f);
    const TFloatRect r{0, 0, 50, 20};
    EXPECT_EQ(zero->AdaptiveRect(r, false), r);
}

TEST(VyqText, LinesStackWithLineOffset)
{
    auto one = NewText("Hg");
    auto two = NewText("Hg\nHg");
    float w1, h1, w2, h2;
    one->CallSize(w1, h1, false);
    two->CallSize(w2, h2, false);
    EXPECT_GT(w1, 0);
    EXPECT_FLOAT_EQ(w1, w2);
    // The default offset adds no gap: a second line adds the line height plus its descent.
    EXPECT_GT(h2, h1 + 40);
    two->SetLineOffset(0.8f);
    float w3, h3;
    two->CallSize(w3, h3, false);
    EXPECT_NEAR(h3 - h2, 40 * 0.5f, 1e-3);
    // Scaled measuring scales both directions.
    two->SetScale({2, 0.5f});
    float ws, hs;
    two->CallSize(ws, hs, true);
    EXPECT_NEAR(ws, 2 * w3, 0.05);
    EXPECT_NEAR(hs, 0.5f * h3, 0.05);
}

TEST(VyqText, FittedMultiLineTextStaysInsideItsRectangle)
{
    const TFloatRect rect{20, 30, 320, 130};
    for (const int h : {0, 1, 2})
        for (const int v : {0, 1, 2}) {
            auto t = NewText("First line\nSecond, longer line\nend", 30);
            t->SetHAlign(TVyqTextHAlign(h));
            t->SetVAlign(TVyqTextVAlign(v));
            const TFloatRect fit = t->AdaptiveRect(rect, false);
            TPolygon32 p;
            t->DrawPolygon(&p, fit);
            ASSERT_GT(p.PointCount(), 0);
            const TFloatRect b = BoundsOf(p);
            SCOPED_TRACE(testing::Message() << "align " << h << "," << v);
            EXPECT_GE(b.Left, rect.Left - 1);
            EXPECT_GE(b.Top, rect.Top - 1);
            EXPECT_LE(b.Right, rect.Right + 1);
            EXPECT_LE(b.Bottom, rect.Bottom + 1);
            // Stretched to fill: the block's height is the rectangle's.
            EXPECT_NEAR(b.Bottom - b.Top, rect.Bottom - rect.Top, 1.5);
        }
    // Keeping proportions only lowers the font until the text is narrow enough.
    auto t = NewText("A rather long line of text", 60);
    t->AdaptiveRect({0, 0, 200, 100}, true);
    EXPECT_EQ(t->Scale(), (TFloatPoint{1, 1}));
    float w, h;
    t->CallSize(w, h, false);
    EXPECT_LE(w, 201);
    EXPECT_GE(t->Height(), 1.0f);
    // Prop never leaves the font below 1.
    t->AdaptiveRect({0, 0, 3, 3}, true);
    EXPECT_GE(t->Height(), 1.0f);
}

TEST(VyqText, AdaptiveRectOnAFilledRectangleChangesNothing)
{
    auto t = NewText("Fill\nme", 30);
    float w, h;
    t->CallSize(w, h, true);
    const TFloatRect r{10, 10, 10 + std::round(w) + 1, 10 + std::round(h) - 1};
    EXPECT_EQ(t->AdaptiveRect(r, false), r);
    EXPECT_EQ(t->Height(), 30.0f);
    EXPECT_EQ(t->Scale(), (TFloatPoint{1, 1}));
}

TEST(VyqText, RotatedOutlinesFollowTheTurnedRectangle)
{
    const TFloatRect rect{50, 40, 250, 140};
    const float cx = 150, cy = 90;
    auto flat = NewText("Turn me\nround", 30);
    flat->SetHAlign(tah_Center);
    flat->SetVAlign(tav_Center);
    TPolygon32 p0;
    flat->DrawPolygon(&p0, rect);
    const TFloatRect b0 = BoundsOf(p0);

    // A quarter turn counter-clockwise on screen maps (dx, dy) to (dy, -dx) about the centre.
    auto quarter = NewText("Turn me\nround", 30);
    quarter->SetHAlign(tah_Center);
    quarter->SetVAlign(tav_Center);
    quarter->SetAngle(90);
    TPolygon32 p90;
    quarter->DrawPolygon(&p90, rect);
    const TFloatRect b90 = BoundsOf(p90);
    EXPECT_NEAR(b90.Left, cx + (b0.Top - cy), 0.05);
    EXPECT_NEAR(b90.Right, cx + (b0.Bottom - cy), 0.05);
    EXPECT_NEAR(b90.Top, cy - (b0.Right - cx), 0.05);
    EXPECT_NEAR(b90.Bottom, cy - (b0.Left - cx), 0.05);

    // At any angle every outline point, turned back, lies in the unturned bounds.
    auto any = NewText("Turn me\nround", 30);
    any->SetHAlign(tah_Center);
    any->SetVAlign(tav_Center);
    any->SetAngle(30);
    TPolygon32 p30;
    any->DrawPolygon(&p30, rect);
    ASSERT_GT(p30.PointCount(), 0);
    const double rad = 30 * std::numbers::pi / 180;
    for (const TArrayOfFixedPoint &c : p30.Points())
        for (const TFixedPoint &pt : c) {
            const double dx = pt.X / 65536.0 - cx, dy = pt.Y / 65536.0 - cy;
            // Inverse of (dx cos + dy sin, -dx sin + dy cos).
            const double x = dx * std::cos(rad) - dy * std::sin(rad) + cx;
            const double y = dx * std::sin(rad) + dy * std::cos(rad) + cy;
            EXPECT_GE(x, b0.Left - 0.05);
            EXPECT_LE(x, b0.Right + 0.05);
            EXPECT_GE(y, b0.Top - 0.05);
            EXPECT_LE(y, b0.Bottom + 0.05);
        }
}

TEST(VyqText, PartialDrawingCountsCharactersOtherThanSpaces)
{
    const TFloatRect rect{0, 0, 400, 200};
    const auto draw = [&](const QString &text, int32_t count, TFloatRect *filter) {
        auto t = NewText(text);
        TPolygon32 p;
        if (count < 0) {
            t->DrawPolygon(&p, rect);
        } else {
            TFloatRect f{};
            t->DrawPolygon(&p, rect, count, f);
            if (filter)
                *filter = f;
        }
        return p.Points();
    };
    EXPECT_EQ(draw("abc\nde", 4, nullptr), draw("abc\nd", -1, nullptr));
    EXPECT_EQ(draw("abc\nde", 99, nullptr), draw("abc\nde", -1, nullptr));
    EXPECT_EQ(draw("ab cd ef", 5, nullptr), draw("ab cd e", -1, nullptr));
    // Nothing of the first line, and the drawing stops there.
    TFloatRect filter{1, 1, 1, 1};
    const auto none = draw("abc\nde", 0, &filter);
    for (const auto &c : none)
        EXPECT_TRUE(c.empty());
    EXPECT_EQ(filter.Left, rect.Left);
    EXPECT_GT(filter.Bottom, 0.0f);

    // A cut right-aligned line starts where the whole line will stand.
    auto full = NewText("abcdef");
    full->SetHAlign(tah_Right);
    TPolygon32 whole, part;
    full->DrawPolygon(&whole, rect);
    TFloatRect f{};
    full->DrawPolygon(&part, rect, 3, f);
    EXPECT_NEAR(BoundsOf(part).Left, BoundsOf(whole).Left, 0.01);
    EXPECT_LT(BoundsOf(part).Right, BoundsOf(whole).Right - 10);
}

TEST(VyqText, ChangesResizeTheOwnerAroundTheAlignedCorner)
{
    Owned o;
    o.text->SetHAlign(tah_Right);
    o.text->SetVAlign(tav_Top);
    o.text->SetText("Hi");
    const TFloatPoint topRight = o.owner->GetCornerPosition(2);
    const float width = o.owner->ClientWidth();
    float w, h;
    o.text->CallSize(w, h, true);
    EXPECT_NEAR(width, w, 1e-3);
    EXPECT_NEAR(o.owner->ClientHeight(), h, 1e-3);

    o.text->SetText("Hi there, longer");
    EXPECT_GT(o.owner->ClientWidth(), width);
    EXPECT_NEAR(o.owner->GetCornerPosition(2).X, topRight.X, 1e-3);
    EXPECT_NEAR(o.owner->GetCornerPosition(2).Y, topRight.Y, 1e-3);
    EXPECT_EQ(o.owner->CornerAlign(), -1);

    // Angle and alignment leave the owner's size alone.
    const TFloatRect before = o.owner->Location();
    o.text->SetAngle(45);
    o.text->SetHAlign(tah_Center);
    o.text->SetVAlign(tav_Bottom);
    EXPECT_EQ(o.owner->Location(), before);
}

TEST(VyqText, UndoRestoresTextLinesAndStyle)
{
    Owned o;
    // Each user action is one note, the owner's resizing included.
    const auto action = [&](auto body) {
        o.history.BeginChange(o.text);
        body();
        o.history.EndChange();
    };
    action([&] { o.text->SetText("one\ntwo"); });
    action([&] { o.text->SetStyle({fsBold, fsUnderline}); });
    action([&] { o.text->SetText("three"); });
    ASSERT_EQ(o.history.Count(), 3);
    o.history.Undo();
    EXPECT_EQ(o.text->Text(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(o.text->Strings(), (QStringList{"one", "two"}));
    o.history.Undo();
    EXPECT_FALSE(o.text->Style().Contains(fsBold));
    o.history.Redo();
    EXPECT_TRUE(o.text->Style().Contains(fsBold));
    o.history.Redo();
    EXPECT_EQ(o.text->Strings(), (QStringList{"three"}));
}

TEST(VyqText, XmlDefaultsAndRoundTrip)
{
    auto t = NewText("Two\nlines");
    t->SetStyle({fsItalic});
    t->SetSkew({0.25f, 0});
    QString xml;
    ASSERT_TRUE(t->SaveToString(xml));
    // A new text's alignment and spacing differ from the XML defaults, so they are written.
    EXPECT_TRUE(xml.contains(QStringLiteral("HAlign=\"0\""))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("LineOffset=")));
    auto back = VyqMake<TVyqText>();
    ASSERT_TRUE(back->LoadFromString(xml));
    EXPECT_EQ(back->Text(), t->Text());
    EXPECT_EQ(back->Strings(), (QStringList{"Two", "lines"}));
    EXPECT_EQ(back->Font(), kFace);
    EXPECT_TRUE(back->Style().Contains(fsItalic));
    EXPECT_EQ(back->Skew(), (TFloatPoint{0.25f, 0}));
    EXPECT_EQ(back->HAlign(), tah_Left);
    EXPECT_EQ(back->LineOffset(), 0.3f);
    QString again;
    ASSERT_TRUE(back->SaveToString(again));
    EXPECT_EQ(again, xml);

    // Without the three attributes a text loads centred with line offset 0.
    QString bare = xml;
    bare.remove(QRegularExpression(QStringLiteral(" (HAlign|VAlign|LineOffset)=\"[^\"]*\"")));
    auto centred = VyqMake<TVyqText>();
    ASSERT_TRUE(centred->LoadFromString(bare));
    EXPECT_EQ(centred->HAlign(), tah_Center);
    EXPECT_EQ(centred->VAlign(), tav_Center);
    EXPECT_EQ(centred->LineOffset(), 0.0f);
}
