// The titles page's first-use overlays: where they point, and their timers armed once per run by
// the type of catalogue shown.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/mainwindow/layers/TitlesHintPlaces.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <memory>

using testsupport::AddSlide;
using testsupport::LayerPagesTest;

TEST(TitlesHintPlaces, TheMarkersRingTheSecondColumnWhenThreeFitElseTheFirst)
{
    const struct {
        int32_t ViewWidth, ViewY;
        TRect Titles, Texts;
    } cases[] = {
        // (ViewWidth - 17 - 4) div 100 is 3: the second column, at 2 x 10 + 100; the markers
        // stand 2 pixels out on every side of the thumbnail.
        {321, 0, {118, 4, 222, 84}, {118, 86, 222, 166}},
        // Two columns only: the first, at 10.
        {320, 0, {8, 4, 112, 84}, {8, 86, 112, 166}},
        // Scrolled down by 30: the thumbnails and their markers stand higher.
        {320, 30, {8, -26, 112, 54}, {8, 56, 112, 136}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ViewWidth);
        THintThumbGrid g;
        g.ViewWidth = c.ViewWidth;
        g.ScrollBarWidth = 17;
        g.ThumbWidth = 100;
        g.ThumbHeight = 76;
        g.HorzBorder = 10;
        g.VertBorder = 6;
        g.ViewY = c.ViewY;
        EXPECT_EQ(TitlesHintMarker(g), c.Titles);
        EXPECT_EQ(TextTitlesHintMarker(g), c.Texts);
    }
}

TEST(TitlesHintPlaces, TheTimelineSpotsFollowTheFirstClipAndTheRulers)
{
    const struct {
        const char *Name;
        int32_t FirstSlideWidth, WindowWidth, LayersTop;
        TRect Clips, Layers;
    } cases[] = {
        {"no clips", -1, 1200, 40, {91, 300, 376, 350}, {596, 500, 746, 530}},
        {"a wide clip, half the window", 900, 1000, 40, {91, 300, 591, 350}, {811, 500, 961, 530}},
        {"a narrow clip, 30 at least", 12, 1000, 40, {91, 300, 121, 350}, {595, 500, 745, 530}},
        // Under the ruler: its height and the part above the timeline's top come off.
        {"layers scrolled under the ruler", 100, 1000, -5, {91, 300, 191, 350}, {595, 500, 745, 525}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TTitlesHintSpots s =
            TitlesHintSpots(TPoint{91, 300}, 50, c.FirstSlideWidth, c.WindowWidth, TPoint{0, 500},
                            c.LayersTop, 30 + 20 * (c.LayersTop < 0), 20);
        EXPECT_EQ(s.Clips, c.Clips);
        EXPECT_EQ(s.Layers, c.Layers);
    }
}

TEST_F(LayerPagesTest, TheTitlesPageArmsTheHintOfTheShownTypeOncePerRun)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    TTimer *titles = p.TitlesHintTimer();
    TTimer *texts = p.TextTitlesHintTimer();
    ASSERT_FALSE(titles->Enabled());
    // An empty project opens on the titles: their hint is armed, the texts' is not.
    f.ButtonTitlesClick(nullptr);
    ASSERT_EQ(p.TitlesPageType(), 2);
    EXPECT_TRUE(titles->Enabled());
    EXPECT_FALSE(texts->Enabled());
    // Tried once (the overlay was seen before, so nothing shows), never armed again this run.
    p.TimerTitlesHintTimer(titles);
    EXPECT_FALSE(titles->Enabled());
    EXPECT_EQ(titles->Tag(), 1);
    p.ButtonsTitleClick(2);
    EXPECT_FALSE(titles->Enabled());

    // The texts without clips: no hint; with a clip and no text layer: armed.
    p.ButtonsTitleClick(1);
    EXPECT_FALSE(texts->Enabled());
    AddSlide(f);
    p.ButtonsTitleClick(1);
    EXPECT_TRUE(texts->Enabled());
    p.TimerTextTitlesHintTimer(texts);
    EXPECT_EQ(texts->Tag(), 1);
    p.ButtonsTitleClick(1);
    EXPECT_FALSE(texts->Enabled());
}
