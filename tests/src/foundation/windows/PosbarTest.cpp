/*
 * Drives a position bar with synthetic mouse events and checks the position, the cut range and the
 * events it reports. The fixture records the begin, moving and end callbacks in one list, so their
 * order can be compared as well as their contents. Most expected values follow from the track
 * width: a pixel offset on the track, divided by its width and multiplied by the range, gives the
 * position.
 */
#include "src/foundation/Posbar.h"

#include "PictureControlsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace picturetest;

namespace
{
struct TEventRecord {
    char Kind; // 'b'egin, 'm'oving, 'e'nd
    TMovingState State;
    int64_t Position;
    bool operator==(const TEventRecord &) const = default;
};

void PrintTo(const TEventRecord &E, std::ostream *Os)
{
    *Os << E.Kind << "/" << E.State << "/" << E.Position;
}

// A 200-pixel bar without pictures: the track is the whole width, one pixel is (Max - Min) / 200.
class PosbarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FHost.SetColor(clWhite);
        FHost.SetBounds(0, 0, 220, 40);
        FBar = new TPosbar(&FHost);
        FBar->SetParent(&FHost);
        FBar->SetBounds(0, 0, 200, 24);
        FBar->SetMax(1000);
        // Builds one handler for each kind of event; the three append to the same list, which
        // keeps the order in which they were called.
        auto rec = [this](char Kind) {
            return [this, Kind](TObject *, TMovingState S, int64_t P) { FEvents.push_back({Kind, S, P}); };
        };
        FBar->OnChangePosBegin = rec('b');
        FBar->OnChangePosMoving = rec('m');
        FBar->OnChangePosEnd = rec('e');
    }

    TWinControl FHost{nullptr};
    TPosbar *FBar = nullptr;
    std::vector<TEventRecord> FEvents;
};
} // namespace

TEST_F(PosbarTest, DraggingNearTheMagnetSnapsAndBeyondItReleases)
{
    FBar->SetMagneticValue(500);
    FBar->SetUseMagnetization(true);
    ASSERT_EQ(FBar->BarWidth(), 200);
    // A press moves the position at once: 50 * 1000 / 200 = 250.
    Press(FBar, 50, 12);
    EXPECT_EQ(FBar->Position(), 250);
    MoveHeld(FBar, 106, 12); // maps to 530: within ten pixels (k = 5)
    EXPECT_EQ(FBar->Position(), 500);
    MoveHeld(FBar, 108, 12);
    EXPECT_EQ(FBar->Position(), 500);
    MoveHeld(FBar, 112, 12); // 560: pulled away
    EXPECT_EQ(FBar->Position(), 560);
    MoveHeld(FBar, 102, 12); // free for the rest of this drag
    EXPECT_EQ(FBar->Position(), 510);
    Release(FBar, 102, 12);
    EXPECT_EQ(FBar->Position(), 510);
    // One begin, four moves and one end. The moving event reports the snapped 500, not the 530
    // under the pointer.
    ASSERT_EQ(FEvents.size(), 6u);
    EXPECT_EQ(FEvents[1], (TEventRecord{'m', msProgress, 500}));
    EXPECT_EQ(FEvents.back(), (TEventRecord{'e', msProgress, 510}));

    // A release while snapped keeps the magnet value; the next press snaps again.
    Press(FBar, 50, 12);
    // Pixel 98 maps to 490, within the magnet's 50 units, so the bar shows 500; the release must
    // not put the raw 490 back.
    MoveHeld(FBar, 98, 12);
    Release(FBar, 98, 12);
    EXPECT_EQ(FBar->Position(), 500);
}

TEST_F(PosbarTest, DragStartingOnTheMagnetNeverSnaps)
{
    FBar->SetMagneticValue(500);
    FBar->SetUseMagnetization(true);
    FBar->SetPosition(500);
    Press(FBar, 100, 12);
    // Pixel 104 maps to 520, close enough to snap in an ordinary drag. Snapping here would hold
    // the bar at the value the user is trying to leave.
    MoveHeld(FBar, 104, 12);
    EXPECT_EQ(FBar->Position(), 520);
    Release(FBar, 104, 12);
    EXPECT_EQ(FBar->Position(), 520);
}

TEST_F(PosbarTest, PressesReportTheirDragState)
{
    Press(FBar, 20, 12); // jumps at once
    EXPECT_EQ(FBar->Position(), 100);
    Release(FBar, 20, 12);
    // The right button still reports begin and end, with the state msNone, but it neither moves
    // the position nor causes a moving event.
    Press(FBar, 150, 12, Qt::RightButton);
    MoveHeld(FBar, 160, 12, Qt::RightButton);
    Release(FBar, 160, 12, Qt::RightButton);
    const std::vector<TEventRecord> expected = {
        {'b', msProgress, 100}, {'e', msProgress, 100}, {'b', msNone, 100}, {'e', msNone, 100}};
    EXPECT_EQ(FEvents, expected);
}

TEST_F(PosbarTest, GaugeFillsUpToThePosition)
{
    FBar->SetForeColor(clBlack);
    FBar->SetPosition(500);
    const QImage img = Grab(&FHost);
    EXPECT_EQ(img.pixel(50, 12), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(150, 12), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(150, 2), qRgb(255, 255, 255)); // outside the 10-pixel band
}

TEST_F(PosbarTest, ZeroRangeOrNoTrackPaintsAnEmptyBar)
{
    FBar->SetForeColor(clBlack);
    // With Max equal to Min there is no range to divide by, so painting and dragging must cope
    // with it and leave the position at 0.
    FBar->SetMax(0);
    EXPECT_EQ(FBar->Position(), 0);
    QImage img = Grab(&FHost);
    EXPECT_EQ(img.pixel(100, 12), qRgb(255, 255, 255));
    Press(FBar, 120, 12);
    MoveHeld(FBar, 130, 12);
    Release(FBar, 130, 12);
    EXPECT_EQ(FBar->Position(), 0);

    // A control no longer than its thumb has no track at all.
    FBar->SetMax(1000);
    FBar->SetThumbImage(*SolidPicture(30, 24, QColor(0, 0, 255)));
    FBar->SetWidth(20);
    EXPECT_LE(FBar->BarWidth(), 0);
    // Magnetization converts pixels to positions as well, so it is switched on to take that path
    // with no usable track.
    FBar->SetUseMagnetization(true);
    Press(FBar, 10, 12);
    MoveHeld(FBar, 15, 12);
    Release(FBar, 15, 12);
    EXPECT_EQ(FBar->Position(), 0);
    img = Grab(&FHost);
    EXPECT_FALSE(img.isNull());
}

struct TCutCase {
    const char *Name;
    int64_t Begin, MinCutSize, End, ExpBegin, ExpEnd; // written in this order
};

TEST(PosbarCut, RangeWritesKeepOrderAndMinimumSize)
{
    // The begin is kept and the end gives way: 600 followed by 400 gives 600 to 600. The minimum
    // size outranks the maximum, so 950 with a size of 100 ends at 1050 although Max is 1000.
    const TCutCase cases[] = {
        {"inside", 200, 0, 700, 200, 700},
        {"begin below min", -50, 0, 700, 0, 700},
        {"end above max", 200, 0, 5000, 200, 1000},
        {"end before begin", 600, 0, 400, 600, 600},
        {"min size pushes end past max", 950, 100, 960, 950, 1050},
        {"min size keeps begin before end", 990, 50, 1000, 990, 1040},
    };
    for (const TCutCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPosbar bar(nullptr);
        bar.SetMax(1000);
        // Opens the range to its full width first, so that the begin written next is not judged
        // against the end a new bar starts with.
        bar.SetCutEnd(1000);
        bar.SetCutBegin(c.Begin);
        bar.SetMinCutSize(c.MinCutSize);
        bar.SetCutEnd(c.End);
        EXPECT_EQ(bar.CutBegin(), c.ExpBegin);
        EXPECT_EQ(bar.CutEnd(), c.ExpEnd);
    }
}

TEST_F(PosbarTest, DraggingTheRightMarkerMovesTheCutEnd)
{
    FBar->SetCutMode(true);
    FBar->SetCutLeftImage(*SolidPicture(10, 6, QColor(255, 0, 0)));
    FBar->SetCutRightImage(*SolidPicture(10, 6, QColor(0, 255, 0)));
    FBar->SetCutBegin(0);
    FBar->SetCutEnd(500);
    ASSERT_EQ(FBar->BarWidth(), 180); // 200 less both markers
    Grab(&FHost);                     // a paint places the markers
    // The right marker stands at x = 10 + 90 = 100, under the bar (y = 7 + 10).
    Press(FBar, 100, 19);
    // The marker is dragged 36 pixels, from track pixel 90 to 126, and 126 * 1000 / 180 = 700.
    MoveHeld(FBar, 136, 19);
    Release(FBar, 136, 19);
    EXPECT_EQ(FBar->CutEnd(), 700); // track pixel 126 of 180
    // Both events carry the same 50 although the cut end went from 500 to 700, so a handler has to
    // read CutEnd for the new value.
    EXPECT_EQ(FEvents.front(), (TEventRecord{'b', msRightCut, 50}));
    EXPECT_EQ(FEvents.back(), (TEventRecord{'e', msRightCut, 50}));
}

TEST(PosbarMapping, LongValuesMapWithoutOverflow)
{
    TPosbar bar(nullptr);
    bar.SetBounds(0, 0, 400, 24);
    // This maximum does not fit in 32 bits. One of the 400 pixels is worth 25,000,000, and pixels
    // beyond either end are limited to 0 and Max.
    bar.SetMax(10'000'000'000LL);
    EXPECT_EQ(bar.PixelToPosition(200), 5'000'000'000LL);
    EXPECT_EQ(bar.PixelToPosition(1), 25'000'000LL);
    EXPECT_EQ(bar.PixelToPosition(500), 10'000'000'000LL);
    EXPECT_EQ(bar.PixelToPosition(-5), 0);
}
