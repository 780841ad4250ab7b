// Layers moved, sized and turned with the mouse on the preview: each drag one undo step, the other
// layers of a title following the dragged one, a released layer kept on the page, and the timeline's
// layer rows following the preview's selection.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "src/graphics/VyqFormat.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/PreviewMouse.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "tests/src/mainwindow/layers/PreviewMouseDrive.h"

#include <QCoreApplication>

using testsupport::DragOnView;
using testsupport::LayerMiddle;
using testsupport::LayerPagesTest;
using testsupport::PreviewPage;

namespace
{

class PreviewMouseTest : public LayerPagesTest
{
protected:
    TMainForm &Shown()
    {
        TMainForm &f = Start();
        f.SetBounds(0, 0, 1200, 800);
        f.Show();
        QCoreApplication::processEvents();
        return f;
    }
    static void Activate(TMainForm &F, TVyqLayer *Layer)
    {
        F.LayerView()->View()->UnSelectLayer(false);
        F.LayerView()->View()->SelectLayer(Layer, false);
    }
};

} // namespace

TEST_F(PreviewMouseTest, ADragIsOneUndoStepAndAPressWithoutMovementIsNone)
{
    TMainForm &f = Shown();
    TVyqLayerText *layer = AddText(f);
    Activate(f, layer);
    f.ClearHistory();
    const TFloatRect start = layer->Position();

    // Pressed and released on the spot: no step, the history unlocked.
    DragOnView(f, LayerMiddle(*layer), QPoint(0, 0), 0);
    EXPECT_EQ(f.History()->Count(), 0);
    EXPECT_FALSE(f.History()->Locked());
    EXPECT_EQ(layer->Position(), start);

    DragOnView(f, LayerMiddle(*layer), QPoint(40, 24));
    EXPECT_GT(layer->Position().Left, start.Left);
    EXPECT_GT(layer->Position().Top, start.Top);
    EXPECT_EQ(f.History()->Count(), 1);
    EXPECT_FALSE(f.History()->Locked());
    EXPECT_FALSE(f.LayerOptions().PreviewMouse().Dragging());
    EXPECT_TRUE(f.ProjectEditor()->Modified());
    // The stored layers hold the new place.
    const QString moved = f.ProjectEditor()->LayersData();

    f.SpeedButtonUndoClick();
    auto *back = dynamic_cast<TVyqLayer *>(TrackOf(f, 0)->GetVyqLayerFromIndex(0));
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->Position().Left, start.Left, 0.01);
    EXPECT_NEAR(back->Position().Top, start.Top, 0.01);
    f.SpeedButtonRedoClick();
    f.SaveTemplate();
    EXPECT_EQ(f.ProjectEditor()->LayersData(), moved);
}

TEST_F(PreviewMouseTest, ALayerDraggedOffThePageKeepsFiveTimesTheViewScaleOnIt)
{
    TMainForm &f = Shown();
    TVyqLayerPicture *layer = AddPicture(f);
    Activate(f, layer);
    TVyqProjectView *view = f.LayerView();
    const float page = view->View()->Format()->PaperSize().X;
    // Far past the right edge of the view.
    DragOnView(f, LayerMiddle(*layer), QPoint(view->Width() * 3, 0));
    const TFloatRect l = layer->Location();
    EXPECT_NEAR(l.Left, page - 5 * view->ViewScale().X, 0.01);
    EXPECT_FALSE(f.History()->Locked());
}

TEST_F(PreviewMouseTest, TheLayersOfATitleAboveTheDraggedOneFollowIt)
{
    TMainForm &f = Shown();
    // Three layers of one title, bottom to top on the page.
    TVyqLayerText *bottom = AddText(f, QStringLiteral("one"));
    TLayerTrack *track = TrackOf(f, 0);
    auto *middle = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    middle->Text()->SetText(QStringLiteral("two"));
    auto *top = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
    top->Text()->SetText(QStringLiteral("three"));
    f.AddVyqLayerToTrack(track, middle);
    f.AddVyqLayerToTrack(track, top);
    // Apart, so that each is pressed on its own.
    const auto place = [](TVyqLayer *L, float X, float Y) {
        const TFloatRect p = L->Position();
        TVyqUpdateBracket b(*L);
        L->SetPosition({X, Y, X + p.Width(), Y + p.Height()});
    };
    const float h = bottom->Position().Height();
    place(bottom, 50, 20);
    place(middle, 50, 20 + 2 * h);
    place(top, 50, 20 + 4 * h);
    const auto left = [](TVyqLayer *L) { return L->Position().Left; };

    const struct {
        const char *Name;
        TVyqLayer *Dragged;
        bool MiddleFollows, TopFollows;
    } cases[] = {{"the bottom one", bottom, true, true}, {"the top one", top, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const float b0 = left(bottom), m0 = left(middle), t0 = left(top), d0 = left(c.Dragged);
        Activate(f, c.Dragged);
        DragOnView(f, LayerMiddle(*c.Dragged), QPoint(30, 0));
        const float moved = left(c.Dragged) - d0;
        ASSERT_GT(moved, 1);
        if (c.Dragged != bottom) {
            EXPECT_FLOAT_EQ(left(bottom), b0);
        }
        EXPECT_NEAR(left(middle) - m0, c.MiddleFollows ? moved : 0, 0.01);
        if (c.Dragged != top) {
            EXPECT_NEAR(left(top) - t0, c.TopFollows ? moved : 0, 0.01);
        }
    }
}

TEST_F(PreviewMouseTest, AClearedActiveLayerDeselectsTheLayerRows)
{
    TMainForm &f = Shown();
    TVyqLayerText *layer = AddText(f);
    Activate(f, layer);
    // Selected as a click on its row selects it (the timeline selects rows only over slides).
    TrackOf(f, 0)->SetSelect(true);
    ASSERT_TRUE(TrackOf(f, 0)->Select());
    f.LayerView()->View()->UnSelectLayer(true);
    EXPECT_FALSE(TrackOf(f, 0)->Select());
}

// The title editor's Yes, as a double click over a title slide will give it: a record only when
// something changed, and the slide keeps the effects whether or not the preview shows it.
TEST_F(PreviewMouseTest, ATitleEditedFromThePreviewIsOneUndoStepAndKeepsItsEffects)
{
    TMainForm &f = Start();
    auto *title = new TVideoItemTitles();
    f.SaveTemplate();
    const QString layers = f.ProjectEditor()->LayersData();
    title->LayersData = layers;
    const int32_t index = f.ProjectEditor()->AddItem(title, true);
    ASSERT_GE(index, 0);
    ASSERT_FALSE(layers.isEmpty());
    const QString effects = QStringLiteral("[Effects]\nCount=0\n");
    const struct {
        const char *Name;
        QString Template, Effects;
        int32_t Records;
    } cases[] = {
        {"nothing changed", layers, QString(), 0},
        {"the effects changed", layers, effects, 1},
        {"the template changed", layers + QLatin1Char(' '), QString(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        f.ClearHistory();
        TVideoItem *item = f.ProjectEditor()->Item(index);
        item->LayersData = layers;
        item->EffectsData.clear();
        f.LayerOptions().PreviewMouse().TitleEditorAccepted(index, c.Template, c.Effects);
        EXPECT_EQ(f.History()->Count(), c.Records);
        EXPECT_FALSE(f.History()->Locked());
        EXPECT_EQ(item->LayersData, c.Template);
        EXPECT_EQ(item->EffectsData, c.Effects);
        if (c.Records == 0)
            continue;
        f.SpeedButtonUndoClick();
        EXPECT_EQ(f.ProjectEditor()->Item(index)->LayersData, layers);
        EXPECT_TRUE(f.ProjectEditor()->Item(index)->EffectsData.isEmpty());
    }
}
