// Where a drag out of the media bin lands: the row under the drop and the kinds carried decide.
#include "src/mediapanels/ProjectFilesDrag.h"

#include <gtest/gtest.h>

using namespace mediabin;

namespace
{

// Stacks the rows without overlap: each pair is a top and a height, so layers cover 30 to 70,
// video layers 70 to 110, music 170 to 210 and records 210 to 250. The gap from 110 to 170 belongs
// to no listed row, which is why the cases at Y 140 expect the storyboard.
TBinDropGeometry Rows(int32_t Slides)
{
    TBinDropGeometry G;
    G.TimelineHeight = 260;
    G.TimelineRight = 1000;
    G.RulerBottom = 30;
    G.Layers = {30, 40};
    G.VideoLayers = {70, 40};
    G.Music = {170, 40};
    G.Records = {210, 40};
    // Zero slides turns drops on both layer rows into storyboard drops; the sound rows still
    // accept theirs.
    G.SlideCount = Slides;
    return G;
}

struct TDropCase {
    const char *What;
    TBinDragKinds Kinds;
    int32_t Slides;
    TPoint At;
    TBinDropTarget Expected;
};

TEST(ProjectFilesDragTest, TheRowAndTheKindsChooseTheTarget)
{
    // The flags are positional: video, photo, sound.
    const TBinDragKinds Photos{false, true, false}, Videos{true, false, false}, Mixed{true, true, false},
        Sounds{false, false, true};
    // The last case uses 1011 so that the point is still beyond the right edge of 1000 after
    // taking off the 10 passed below: 1011 - 10 = 1001.
    const TDropCase Cases[] = {
        {"photos on the layer row", Photos, 2, {50, 50}, TBinDropTarget::Layers},
        {"photos on the layer row, empty storyboard", Photos, 0, {50, 50}, TBinDropTarget::Storyboard},
        {"a photo and a video on the layer row", Mixed, 2, {50, 50}, TBinDropTarget::Storyboard},
        {"videos on the video layer row", Videos, 2, {50, 90}, TBinDropTarget::VideoLayers},
        {"videos on the video layer row, empty storyboard", Videos, 0, {50, 90}, TBinDropTarget::Storyboard},
        {"photos on the video layer row", Photos, 2, {50, 90}, TBinDropTarget::VideoLayers},
        {"sounds on the music row", Sounds, 0, {50, 180}, TBinDropTarget::Music},
        {"sounds on the voice row", Sounds, 0, {50, 230}, TBinDropTarget::Voice},
        {"sounds above the music row", Sounds, 2, {50, 140}, TBinDropTarget::Storyboard},
        {"videos on the storyboard", Videos, 2, {50, 140}, TBinDropTarget::Storyboard},
        {"on the ruler", Photos, 2, {50, 20}, TBinDropTarget::Storyboard},
        {"left of the timeline", Photos, 2, {-1, 50}, TBinDropTarget::None},
        {"above the timeline", Photos, 2, {50, -1}, TBinDropTarget::None},
        {"right of the timeline", Photos, 2, {1011, 50}, TBinDropTarget::None},
    };
    for (const TDropCase &C : Cases)
        EXPECT_EQ(BinDropTarget(Rows(C.Slides), C.At, 10, 5, C.Kinds), C.Expected) << C.What;
}

TEST(ProjectFilesDragTest, ModesAndTheFourPixelBand)
{
    EXPECT_EQ(BinMovingMode({false, false, true}), bmmTrack);
    EXPECT_EQ(BinMovingMode({false, true, false}), bmmFrameLayer);
    EXPECT_EQ(BinMovingMode({true, false, false}), bmmFrameVideoLayer);
    // Video together with sound has no row of its own, so the mode falls back to the general one.
    EXPECT_EQ(BinMovingMode({true, false, true}), bmmFrame);
    // Each axis is judged separately: 4 pixels on both is about 5.7 diagonally, yet still no drag,
    // while 5 on either one is enough.
    EXPECT_FALSE(BinDragMoved({100, 100}, {104, 96}));
    EXPECT_TRUE(BinDragMoved({100, 100}, {105, 100}));
    EXPECT_TRUE(BinDragMoved({100, 100}, {100, 95}));
}

} // namespace
