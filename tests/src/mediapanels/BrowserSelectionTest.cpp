// The selection gestures both media browsers share: Ctrl toggles one thumbnail, a Shift release
// selects the range from the anchor, a plain release moves the anchor, a drag takes the selection.
#include "src/mediapanels/BrowserSelection.h"

#include "platform/views/ImageEnMView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

using namespace mediapages;

namespace
{

class BrowserSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        View = std::make_unique<TImageEnMView>(nullptr);
        View->SetBounds(0, 0, 400, 400);
        View->SetThumbWidth(50);
        View->SetThumbHeight(50);
        View->SetEnableMultiSelect(true);
        QImage Picture(50, 50, QImage::Format_RGB32);
        Picture.fill(Qt::gray);
        for (int32_t I = 0; I < 6; ++I)
            View->AppendImage(Picture);
    }
    // A point inside thumbnail I.
    TPoint At(int32_t I) const { return {View->ImageX(I) + 25, View->ImageY(I) + 25}; }
    std::unique_ptr<TImageEnMView> View;
};

TEST_F(BrowserSelectionTest, CtrlTogglesOneThumbnail)
{
    View->SelectImages({1, 3});
    ToggleSelected(*View, 4);
    EXPECT_EQ(View->MultiSelectedImages(), (std::vector<int32_t>{1, 3, 4}));
    ToggleSelected(*View, 3);
    EXPECT_EQ(View->MultiSelectedImages(), (std::vector<int32_t>{1, 4}));
}

TEST_F(BrowserSelectionTest, ReleasesMoveTheAnchorOrSelectARange)
{
    const struct {
        bool Shift;
        std::vector<int32_t> Before;
        int32_t Anchor, End;
        std::vector<int32_t> After;
        int32_t AnchorAfter;
    } Cases[] = {
        {false, {2}, 0, 4, {2}, 4},           // a plain release: the anchor moves, nothing else
        {true, {2}, 1, 4, {1, 2, 3, 4}, 1},   // from the anchor to the released one
        {true, {4}, 5, 2, {2, 3, 4, 5}, 5},   // backwards
        {true, {3, 1}, -1, 5, {3, 4, 5}, -1}, // no anchor: from the first selected
        {true, {}, 1, 4, {}, 1},              // nothing selected: nothing to extend
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(&C - Cases);
        View->Deselect();
        View->SelectImages(C.Before);
        int32_t Anchor = C.Anchor;
        TShiftState Shift;
        if (C.Shift)
            Shift.Include(ssShift);
        const TPoint P = At(C.End);
        ReleaseSelection(*View, Shift, P.X, P.Y, Anchor);
        EXPECT_EQ(View->MultiSelectedImages(), C.After);
        EXPECT_EQ(Anchor, C.AnchorAfter);
    }
}

TEST_F(BrowserSelectionTest, ADragTakesTheSelectionOrTheCurrentThumbnail)
{
    EXPECT_TRUE(DraggedIndexes(*View).empty());
    View->SetSelectedImage(2);
    EXPECT_EQ(DraggedIndexes(*View), std::vector<int32_t>{2});
    View->SelectImages({0, 5});
    EXPECT_EQ(DraggedIndexes(*View), (std::vector<int32_t>{0, 5}));
}

} // namespace
