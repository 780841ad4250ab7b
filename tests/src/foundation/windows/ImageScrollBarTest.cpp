#include "src/foundation/ImageScrollBar.h"

#include "PictureControlsTestSupport.h"

#include <QCursor>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace picturetest;

namespace
{
// A 150 x 17 horizontal bar on a white host; content 100, page 10.
class ImageScrollBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost.SetColor(clWhite);
        FHost.SetBounds(0, 0, 170, 40);
        FBar = new TImageScrollBar(&FHost);
        FBar->SetParent(&FHost);
        FBar->SetBounds(0, 0, 150, 17);
        FBar->OnChange = [this](TObject *) { ++FChanges; };
    }
    void Paint() { FImage = Grab(&FHost); }

    TWinControl FHost{nullptr};
    TImageScrollBar *FBar = nullptr;
    int FChanges = 0;
    QImage FImage;
};

// Runs events for Ms milliseconds, or until Done.
template <typename Pred> void Pump(int Ms, Pred Done)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < Ms && !Done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

TEST_F(ImageScrollBarTest, ShortThumbIsRaisedToTwentyPixels)
{
    FBar->SetPosition(45);
    Paint();
    EXPECT_EQ(FBar->ThumbW, 20); // 10 / 100 of 150 is 15
    EXPECT_EQ(FBar->ThumbX, 65); // half of 150 - 20
}

TEST_F(ImageScrollBarTest, NarrowThumbIsLaidOutFromItsPieces)
{
    FBar->SetThumbL(*SolidPicture(5, 9, QColor(255, 0, 0)));
    FBar->SetThumbR(*SolidPicture(5, 9, QColor(0, 255, 0)));
    FBar->SetThumbC(*SolidPicture(4, 9, QColor(0, 0, 255)));
    FBar->SetThumbCenter(*SolidPicture(6, 5, QColor(0, 0, 0)));
    FBar->SetPosition(45);
    Paint();
    // 20 < ends 10 + 20 + middle 6: x = half of (150 - 30); the stored length adds both ends.
    EXPECT_EQ(FBar->ThumbX, 60);
    EXPECT_EQ(FBar->ThumbW, 30);
    EXPECT_EQ(FImage.pixel(62, 8), qRgb(255, 0, 0));
    EXPECT_EQ(FImage.pixel(66, 4), qRgb(0, 0, 255)); // the middle, stretched over 10 pixels
    EXPECT_EQ(FImage.pixel(72, 8), qRgb(0, 0, 0));   // grip centred on the unextended length
    EXPECT_EQ(FImage.pixel(77, 4), qRgb(0, 255, 0));
}

TEST_F(ImageScrollBarTest, PositionWritesAreLimited)
{
    const struct {
        int Write, Expected, Changes;
    } cases[] = {{50, 50, 1}, {50, 50, 0}, {95, 90, 1}, {-3, 0, 1}, {0, 0, 0}};
    for (const auto &c : cases) {
        FChanges = 0;
        FBar->SetPosition(c.Write);
        EXPECT_EQ(FBar->Position(), c.Expected) << c.Write;
        EXPECT_EQ(FChanges, c.Changes) << c.Write;
    }
}

TEST_F(ImageScrollBarTest, DragKeepsThePointerOffsetInsideTheThumb)
{
    Paint();
    ASSERT_EQ(FBar->ThumbX, 0);
    Press(FBar, 5, 8);
    EXPECT_EQ(FBar->DragMode(), sbdmThumb);
    MoveHeld(FBar, 70, 8);
    EXPECT_EQ(FBar->Position(), 45); // (70 - 5) / 130 of 90
    Paint();
    EXPECT_EQ(FBar->ThumbX, 65);
    Release(FBar, 70, 8);
    EXPECT_EQ(FBar->DragMode(), sbdmNone);
}

TEST_F(ImageScrollBarTest, NothingToScrollPaintsAnEmptyBar)
{
    FBar->SetBackgroundC(*SolidPicture(1, 5, QColor(128, 128, 128)));
    FBar->SetThumbC(*SolidPicture(4, 9, QColor(0, 0, 255)));
    const struct {
        int Max, PageSize;
    } cases[] = {{0, 10}, {10, 10}, {5, 10}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Max << "/" << c.PageSize);
        FBar->SetMax(c.Max);
        FBar->SetPageSize(c.PageSize);
        Paint();
        EXPECT_EQ(FImage.pixel(75, 8), qRgb(128, 128, 128)); // the track, no thumb
        Press(FBar, 75, 8);
        MoveHeld(FBar, 100, 8);
        Release(FBar, 100, 8);
        EXPECT_EQ(FBar->Position(), 0);
    }
}

TEST_F(ImageScrollBarTest, VerticalBarSwapsItsSizeAndLaysOutDownward)
{
    FBar->SetKind(sbVertical);
    EXPECT_EQ(FBar->Width(), 17);
    EXPECT_EQ(FBar->Height(), 150);
    FBar->SetPageSize(20);
    FBar->SetPosition(80);
    Paint();
    EXPECT_EQ(FBar->ThumbH, 30);  // no minimum length here
    EXPECT_EQ(FBar->ThumbY, 120); // the end of the track
    Press(FBar, 8, 10);
    EXPECT_EQ(FBar->DragMode(), sbdmTop);
    Release(FBar, 8, 10);
}

TEST_F(ImageScrollBarTest, HeldTrackStepsTowardThePointer)
{
    FHost.Widget()->show();
    FBar->SetLargeChange(40); // steps of 10
    Paint();
    const TPoint target = FBar->ClientToScreen(TPoint{140, 8});
    QCursor::setPos(target.X, target.Y);
    if (::Mouse->CursorPos().X != target.X)
        GTEST_SKIP() << "this platform does not move the pointer";
    Press(FBar, 140, 8);
    EXPECT_EQ(FBar->Position(), 0);                         // no step before the first tick
    Pump(20000, [this] { return FBar->Position() == 90; }); // the bound only guards against a hang
    EXPECT_EQ(FBar->Position(), 90); // stops at the end; the pointer is beyond the thumb
    Release(FBar, 140, 8);

    FBar->SetPosition(0);
    FBar->SetLargeChange(3); // a quarter of 3 is 0: never moves
    Paint();
    Press(FBar, 140, 8);
    Pump(200, [] { return false; });
    Release(FBar, 140, 8);
    EXPECT_EQ(FBar->Position(), 0);
}
