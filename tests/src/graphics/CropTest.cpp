// The crop frame: handle drags with and without the proportion lock, the control key, the
// minimum size, grid snapping, undo of the crop mode and persistence.
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqCrop.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqGrid.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqView.h"
#include "src/graphics/VyqXml.h"

#include <gtest/gtest.h>

namespace
{
struct Crop {
    TVyqPtr<TVyqView> view{VyqCreate<TVyqView>(nullptr)};
    TVyqPage *page = nullptr;
    TVyqCropLayer *crop = nullptr;
    explicit Crop(const TFloatRect &Rect)
    {
        view->Format()->SetSize({640, 360});
        view->Empty();
        page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
        crop = page->CropLayer();
        page->SetCropLocation(Rect);
    }
    // Presses on handle position Index and moves the pointer by (dx, dy) screen pixels.
    void DragHandle(int32_t Index, float dx, float dy, TShiftState Shift = {})
    {
        const TFloatPoint at = crop->ViewToScreen(crop->GetCornerPosition(Index), false);
        crop->MouseDown(mbLeft, Shift, at);
        crop->MouseMove(Shift, {at.X + dx, at.Y + dy});
        crop->MouseUp(mbLeft, Shift, {at.X + dx, at.Y + dy});
    }
};
} // namespace

TEST(VyqCrop, HandleDrags)
{
    struct Case {
        const char *name;
        bool prop;
        int32_t index;
        float dx, dy;
        TFloatRect expected;
    };
    const Case cases[] = {
        {"bottom-right grows, top-left fixed", false, 8, 20, 10, {100, 100, 320, 210}},
        {"locked grows with width", true, 8, 20, 0, {100, 100, 320, 210}},
        {"locked ignores vertical motion", true, 8, 0, 10, {100, 100, 300, 200}},
        {"body moves", false, 4, -30, 15, {70, 115, 270, 215}},
        {"left edge", false, 3, 25, 0, {125, 100, 300, 200}},
    };
    for (const Case &c : cases) {
        Crop f({100, 100, 300, 200});
        f.crop->SetProp(c.prop);
        f.DragHandle(c.index, c.dx, c.dy);
        EXPECT_EQ(f.crop->Position(), c.expected) << c.name;
        EXPECT_FALSE(f.crop->Drag()) << c.name;
    }
}

TEST(VyqCrop, ControlKeyMinimumAndGrid)
{
    Crop f({100, 100, 300, 200});
    // Holding control inverts the lock for the drag and releasing it restores the lock.
    const TFloatPoint at = f.crop->ViewToScreen(f.crop->GetCornerPosition(8), false);
    f.crop->MouseDown(mbLeft, {}, at);
    f.crop->MouseMove(TShiftState{ssCtrl}, {at.X + 20, at.Y});
    EXPECT_TRUE(f.crop->Prop());
    EXPECT_EQ(f.crop->Position(), (TFloatRect{100, 100, 320, 210}));
    f.crop->MouseMove({}, {at.X + 20, at.Y});
    EXPECT_FALSE(f.crop->Prop());
    f.crop->MouseUp(mbLeft, {}, at);

    Crop small({100, 100, 300, 200});
    small.DragHandle(8, -500, -500);
    EXPECT_EQ(small.crop->Position(), (TFloatRect{100, 100, 110, 105}));

    Crop snap({100, 100, 293, 200});
    snap.page->GridRect()->SetCenter(false);
    snap.page->GridRect()->SetEnable(true);
    snap.DragHandle(8, 2, 0);
    EXPECT_EQ(snap.crop->Position(), (TFloatRect{100, 100, 300, 200}));
}

TEST(VyqCrop, UndoAndPersistence)
{
    Crop f({10, 20, 110, 120});
    f.view->History->SetEnable(true);
    f.crop->SetCropMode(true);
    f.view->History->Undo();
    EXPECT_FALSE(f.crop->CropMode());

    TVyqXml xml;
    f.crop->SaveNoteProp(xml.Root(), nullptr);
    for (int32_t i = 0; i < xml.Root()->PropertyCount(); ++i)
        EXPECT_TRUE(xml.Root()->PropertyName(i).startsWith(QStringLiteral("Location")))
            << xml.Root()->PropertyName(i).toStdString();
    EXPECT_NE(xml.Root()->FindNote(QStringLiteral("TVyqEffectCollection")), nullptr);

    f.crop->SetCropMode(true);
    f.crop->SetTransparent(2);
    EXPECT_EQ(f.crop->Transparent(), 1.0f);
    QString text;
    ASSERT_TRUE(f.crop->SaveToString(text));
    Crop g({0, 0, 50, 50});
    ASSERT_TRUE(g.crop->LoadFromString(text));
    EXPECT_TRUE(g.crop->CropMode());
    EXPECT_TRUE(g.crop->HitAlpha());
    EXPECT_EQ(g.crop->Location(), (TFloatRect{10, 20, 110, 120}));
}
