// Presses on the layer and video layer rows of the shown window, then the Delete key: a press on
// empty row space lets the layer clicked before go, so Delete takes no layer; a press where a narrow
// layer's skin stands out of its bar takes that layer alone, and Delete takes only it.
#include "tests/src/mainwindow/editing/EditWalkSupport.h"
#include "tests/src/mainwindow/editing/TwoPhotosTimelineTest.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QApplication>
#include <QKeyEvent>

using testsupport::AddFilesAndWait;
using testsupport::ClickTimeline;
using testsupport::DeselectEverything;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::WaitFor;

namespace
{

class LayerPressDeleteTest : public testsupport::TwoPhotosTimelineTest
{
protected:
    // Where row Row draws the layer of list List with ID Id; Left -1 when it draws none.
    TRect BarOf(TTimeLineLayerLayers &Row, TlayersList &List, int64_t Id)
    {
        F().TimeLineControl()->Resize();
        for (const TLayerDrawInfo &v : Row.VisibleLayers)
            if (const TLayerTrack *l = List.GetLayer(v.Index); l && l->ID() == Id)
                return v.Rect;
        return TRect{-1, -1, -1, -1};
    }
    TLayerTrack *Find(TlayersList &List, int64_t Id)
    {
        for (int32_t i = 0; i < List.Count(); ++i)
            if (List.GetLayer(i)->ID() == Id)
                return List.GetLayer(i);
        return nullptr;
    }
    bool Has(TlayersList &List, int64_t Id) { return Find(List, Id) != nullptr; }
    int32_t Selected() { return Model(F()).IsLayersSelect() + Model(F()).IsVideoLayersSelect(); }
    // A click, the preview's seek it starts let finish, as a user waits for the frame.
    void Press(int32_t X, int32_t Y)
    {
        ClickTimeline(F(), QPointF(X, Y));
        EXPECT_TRUE(WaitFor([&] { return !F().Preview().PlayersBusy(); }))
            << "the preview's seek after a press";
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(LayerPressDeleteTest, APressOnEmptyLayerRowSpaceLetsTheLayerGoAndANarrowLayerIsTakenWhereverItIsDrawn)
{
    TTimeLineModel &m = Model(F());
    TTimeLineBlock &b = Block();
    TlayersList &texts = *m.LayersList();
    TlayersList &videos = *m.VideoLayersList();
    editwalk::AddTextLayer(F(), 500, 3500);
    // Under 3 pixels on the whole film.
    editwalk::AddTextLayer(F(), 7000, 7020);
    F().AddFilesToVideoLayers({Media->Clip}, 500);
    ASSERT_EQ(texts.Count(), 2);
    ASSERT_EQ(videos.Count(), 1);
    const int64_t wide = texts.GetLayer(0)->CutBegin < texts.GetLayer(1)->CutBegin ? texts.GetLayer(0)->ID()
                                                                                   : texts.GetLayer(1)->ID();
    const int64_t narrow =
        texts.GetLayer(0)->ID() == wide ? texts.GetLayer(1)->ID() : texts.GetLayer(0)->ID();
    const int64_t video = videos.GetLayer(0)->ID();
    F().ClearHistory();
    DeselectEverything(F());
    TTimeLineLayerLayers &textRow = *b.LayerLayers;
    TTimeLineLayerLayers &videoRow = *b.LayerVideoLayers;
    const auto middle = [](const TRect &R) { return TPoint{(R.Left + R.Right) / 2, R.Top + 12}; };
    // Empty space on each row: half-way between its layer's end and the narrow layer's start.
    const auto emptyOf = [&](TTimeLineLayerLayers &Row, TlayersList &List, int64_t Id) {
        const TRect r = BarOf(Row, List, Id);
        return TPoint{(r.Right + BarOf(textRow, texts, narrow).Left) / 2, r.Top + 12};
    };

    struct TCase {
        const char *Name;
        bool VideoClicked;
        bool VideoRowPressed;
    };
    const TCase cases[] = {{"a layer clicked, then its row's empty space", false, false},
                           {"a layer clicked, then the video row's empty space", false, true},
                           {"a video layer clicked, then its row's empty space", true, true},
                           {"a video layer clicked, then the layer row's empty space", true, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        DeselectEverything(F());
        const TPoint on =
            c.VideoClicked ? middle(BarOf(videoRow, videos, video)) : middle(BarOf(textRow, texts, wide));
        Press(on.X, on.Y);
        ASSERT_EQ(Selected(), 1) << "the click on the layer does not select it alone";
        const TPoint empty =
            c.VideoRowPressed ? emptyOf(videoRow, videos, video) : emptyOf(textRow, texts, wide);
        Press(empty.X, empty.Y);
        EXPECT_EQ(Selected(), 0) << "a press on empty row space keeps the layer clicked before selected";
        PressDelete();
        EXPECT_TRUE(Has(texts, wide) && Has(texts, narrow)) << "Delete took a layer not drawn selected";
        EXPECT_TRUE(Has(videos, video)) << "Delete took the video layer, which was not drawn selected";
        EXPECT_EQ(m.FrameList()->Count(), 2);
    }

    // The narrow layer pressed on its skin on either side of its bar, after the wide one was
    // clicked, the film zoomed out as far as a user zooms to see it whole: it is selected and stays
    // so once the preview shows the frame at the play head.
    const TStretchDrawer &skin = textRow.FTrackDrawer.NormalDrawer;
    for (const bool far : {false, true})
        for (const int32_t at : {-3, 0, 1, 4}) {
            SCOPED_TRACE(testing::Message()
                         << (far ? "zoomed out, " : "") << "pressed " << at << " px from the bar's left end");
            DeselectEverything(F());
            const TPoint on = middle(BarOf(textRow, texts, wide));
            Press(on.X, on.Y);
            const double scale = b.Scale();
            while (far && b.TimeToPx(1000) > 3 && b.Scale() > 0.01)
                b.ScaleDown();
            const TRect bar = BarOf(textRow, texts, narrow);
            ASSERT_LE(bar.Width(), 3);
            ASSERT_TRUE(skin.BitmapLeft && skin.BitmapLeft->Width() > bar.Width());
            ASSERT_TRUE(skin.BitmapRight && skin.BitmapRight->Width() > bar.Width());
            Press(at == -3  ? bar.Right - skin.BitmapRight->Width()
                  : at == 4 ? bar.Left + skin.BitmapLeft->Width() - 1
                            : bar.Left + at,
                  bar.Top + 12);
            b.SetScale(scale);
            F().TimeLineControl()->Resize();
            EXPECT_TRUE(Find(texts, narrow)->Select()) << "the press on the narrow layer's skin misses it";
            EXPECT_EQ(Selected(), 1) << "the layer clicked before stays selected";
        }
    PressDelete();
    EXPECT_FALSE(Has(texts, narrow)) << "Delete left the narrow layer pressed";
    EXPECT_TRUE(Has(texts, wide)) << "Delete took the layer clicked before";
    EXPECT_TRUE(Has(videos, video));
}
