// The overlay layers' state at a project time and the quiet interval around it, and the view's
// place in the player panel.
#include "src/mainwindow/media/VisibleLayerPass.h"
#include "platform/vcl/Application.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqShape.h"
#include "src/mainwindow/media/ViewFit.h"
#include "src/timeline/LayerTrack.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace
{

// Lies beyond the end of every layer used here, so the project's end can't be mistaken for a
// layer's end.
constexpr int64_t Duration = 10000;

// One text-row layer spanning Begin..End with its record set up by Setup.
struct TCase {
    const char *Name;
    int64_t Begin, End;
    std::function<void(TVyqRec &)> Setup;
    bool RowOn;
    int64_t Pos;
    // Runs from 0, fully shown, to 1, not seen at all.
    float Transparent;
    int64_t Prev, Next;
};

class VisibleLayerPassTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The view was made while the application existed, so it goes first.
        View.reset();
        FApplication.reset();
    }
    std::unique_ptr<TApplication> FApplication;
    void SetUp() override
    {
        // An application that already exists is used as it is. FApplication then stays null, and
        // TearDown leaves the shared one alone.
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        View = std::make_unique<TVyqProjectView>(nullptr);
        View->View()->Format()->SetSize({400, 300});
        View->View()->Empty();
        Page = dynamic_cast<TVyqPage *>(View->View()->Pages()->Items(0));
    }

    // Builds both halves of an overlay: the drawn layer on the page, and the track with the time
    // span whose record refers to it. Rec receives the track's own record, so changes made through
    // it are seen by the pass.
    TVyqLayer *AddLayer(TlayersList &List, int64_t Begin, int64_t End, TVyqRec **Rec)
    {
        auto *layer = VyqCreate<TVyqLayerShapeRect>(Page->Layers());
        layer->SetLocation({10, 10, 100, 100});
        auto *track = new TLayerTrack(&List);
        track->CutBegin = Begin;
        track->CutEnd = End;
        List.AddLayer(track, true);
        // The count is taken after the track was added, so the first layer gets 1 and the second
        // 2.
        track->AddVyqLayer(int64_t(List.Count()), layer);
        *Rec = track->GetVyqRecFromIndex(0);
        return layer;
    }

    std::unique_ptr<TVyqProjectView> View;
    TVyqPage *Page = nullptr;
};

} // namespace

TEST_F(VisibleLayerPassTest, LayerStateAndQuietIntervalAtATime)
{
    auto none = [](TVyqRec &) {};
    // Half way through the 1000 ms, the layer is half way from 1 to its own 0.2: 1 - 0.5 * 0.8 =
    // 0.6.
    auto fadeIn = [](TVyqRec &R) {
        R.AnimationIn = TLayerAnimation{atArrival};
        R.AnimTimeIn = 1000;
        R.Transparent = 0.2;
    };
    // 3000 in and 2000 out on a 4000 span become 2400 and 1600: half way in is 1200 from the start.
    auto tooLong = [](TVyqRec &R) {
        R.AnimationIn = TLayerAnimation{atArrival};
        R.AnimationOut = TLayerAnimation{atDeparture};
        R.AnimTimeIn = 3000;
        R.AnimTimeOut = 2000;
    };
    // The interval tells how long the state stays as it is. In a still layer that is the whole
    // span, but during an animation it shrinks to one ms each side, as the next ms already looks
    // different. Before a layer it begins at the asked position itself, 2000, and ends at the
    // layer's start.
    const TCase cases[] = {
        {"at position 0 the interval is one ms each side", 1000, 5000, none, true, 0, 1.0f, -1, 1},
        {"inside a still layer: its span", 1000, 5000, none, true, 2000, 0.0f, 1000, 5000},
        {"before a layer: up to its start", 3000, 5000, none, true, 2000, 1.0f, 2000, 3000},
        {"after every layer: to the project's end", 1000, 5000, none, true, 6000, 1.0f, 0, Duration},
        {"a fade in half way", 1000, 5000, fadeIn, true, 1500, 0.6f, 1499, 1501},
        {"long animations share the span", 1000, 5000, tooLong, true, 2200, 0.5f, 2199, 2201},
        {"a row switched off hides by transparency", 1000, 5000, none, false, 2000, 1.0f, 1000, 5000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TlayersList list;
        TVyqRec *rec = nullptr;
        TVyqLayer *layer = AddLayer(list, c.Begin, c.End, &rec);
        c.Setup(*rec);
        TVisibleLayerPassInput in;
        in.TextLayers = &list;
        in.TextLayersOn = c.RowOn;
        in.ProjectDuration = Duration;
        int64_t prev = -1, next = -1;
        VisibleLayerPass(in, c.Pos, prev, next);
        EXPECT_NEAR(layer->Transparent(), c.Transparent, 1e-4);
        // The pass never hides a layer: one that must not show is fully transparent.
        EXPECT_TRUE(layer->Visible());
        EXPECT_EQ(prev, c.Prev);
        EXPECT_EQ(next, c.Next);
        // The page is shared by all cases while the list is new in each, so the layer has to be
        // removed here or it would stay on the page for the next case.
        Page->Layers()->Clear(true);
    }
}

TEST_F(VisibleLayerPassTest, NoLayersHoldTheWholeProject)
{
    TlayersList list;
    TVisibleLayerPassInput in;
    in.TextLayers = &list;
    in.ProjectDuration = Duration;
    int64_t prev = -1, next = -1;
    // An arbitrary position inside the project: with nothing to change, the interval doesn't
    // depend on it.
    VisibleLayerPass(in, 4321, prev, next);
    EXPECT_EQ(prev, 0);
    EXPECT_EQ(next, Duration);
}

TEST_F(VisibleLayerPassTest, TheActiveLayerAndTheSelectedTitleAreNotAnimated)
{
    TlayersList list;
    TVyqRec *activeRec = nullptr, *titleRec = nullptr;
    TVyqLayer *active = AddLayer(list, 3000, 5000, &activeRec);
    TVyqLayer *title = AddLayer(list, 3000, 5000, &titleRec);
    // Set on the record only, so finding 0.3 on the drawn layer proves that the pass copied it
    // there.
    titleRec->Transparent = 0.3;
    active->SetTransparent(0.25f);
    TVisibleLayerPassInput in;
    in.TextLayers = &list;
    in.ProjectDuration = Duration;
    in.Active = active;
    in.SelectedTitle = list.GetLayer(1);
    int64_t prev = -1, next = -1;
    // At 1000 both layers are still 2000 ms from their start, where an ordinary layer would become
    // fully transparent. The active one must keep the 0.25 it had, and the selected title must
    // show with its record's value.
    VisibleLayerPass(in, 1000, prev, next);
    EXPECT_FLOAT_EQ(active->Transparent(), 0.25f);
    EXPECT_NEAR(title->Transparent(), 0.3, 1e-6);
    EXPECT_FLOAT_EQ(title->ProgressAnimation(), -1.0f);
}

TEST(PreviewViewFit, PlaceOfTheViewInThePanel)
{
    // A Project of 0, 0 stands for the automatic ratio, and a Video of 0, 0 for no known size.
    struct TFit {
        const char *Name;
        int32_t W, H;
        TPoint Project, Video;
        bool Photo;
        TRect Expected;
    };
    // In the first case 1001 becomes 1000, the height is 1000 * 9 / 16 = 562 without the fraction,
    // and the top is (1000 - 562) / 2 = 219, so the bottom is 781. In the second the height
    // limits: 450 * 16 / 9 = 800 wide, leaving 400 on each side.
    const TFit cases[] = {
        {"fixed 16:9, width down to a multiple of 4",
         1001,
         1000,
         {16, 9},
         {0, 0},
         false,
         {0, 219, 1000, 781}},
        {"automatic, no video size: 16:9", 1600, 450, {0, 0}, {0, 0}, false, {400, 0, 1200, 450}},
        {"automatic with a photo and no video size: 16:9",
         1600,
         450,
         {0, 0},
         {0, 0},
         true,
         {400, 0, 1200, 450}},
        {"automatic from the video, a narrow panel", 400, 1000, {0, 0}, {4, 3}, false, {0, 350, 400, 650}},
        {"fixed 4:3 fits the height", 1000, 300, {4, 3}, {0, 0}, false, {300, 0, 700, 300}},
    };
    for (const TFit &c : cases) {
        SCOPED_TRACE(c.Name);
        // The ratio is settled first and then fitted into the panel, so each case checks the two
        // functions together.
        const TPoint ratio = PreviewViewRatio(c.Project, c.Video.X, c.Video.Y, c.Photo);
        EXPECT_EQ(PreviewViewRect(c.W, c.H, c.Project, ratio), c.Expected);
    }
}
