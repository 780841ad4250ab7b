// The preview's layer menu: restacking the active layer, and cut, copy and paste of the selected
// layer tracks through the clipboard, pasted where the menu was opened.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/LayerClipboard.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timelinecontrol/TimeLineBlock.h"

#include <memory>
#include <vector>

using testsupport::AddSlide;
using testsupport::FindNamed;
using testsupport::LayerPagesTest;
using testsupport::PreviewPage;

namespace
{

using LayerClipboardCommandsTest = LayerPagesTest;

bool ItemEnabled(TMainForm &F, const char *Name)
{
    return FindNamed<TMenuItem>(F, Name)->Enabled();
}

void Activate(TMainForm &F, TVyqLayer *Layer)
{
    F.LayerView()->View()->UnSelectLayer(false);
    F.LayerView()->View()->SelectLayer(Layer, false);
}

void Place(TVyqLayer *L, float X, float Y)
{
    const TFloatRect p = L->Position();
    TVyqUpdateBracket b(*L);
    L->SetPosition({X, Y, X + p.Width(), Y + p.Height()});
}

} // namespace

TEST_F(LayerClipboardCommandsTest, RestackingMovesTheActiveLayerAndStopsAtTheEnds)
{
    TMainForm &f = Start();
    TVyqLayerPicture *bottom = AddPicture(f);
    TVyqLayerPicture *middle = AddPicture(f);
    TVyqLayerPicture *top = AddPicture(f);
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *layers = PreviewPage(f)->Layers();
    ASSERT_EQ(layers->IndexOf(top), 2);

    Activate(f, top);
    p.PopupMenuVYQPopup(nullptr);
    EXPECT_FALSE(ItemEnabled(f, "PopupMenuVYQLevelUp"));
    EXPECT_FALSE(ItemEnabled(f, "PopupMenuVYQLevelForeground"));
    EXPECT_TRUE(ItemEnabled(f, "PopupMenuVYQLevelDown"));
    EXPECT_FALSE(FindNamed<TMenuItem>(f, "PopupMenuVYQLayerEdit")->Visible());
    p.PopupMenuVYQLevelUpClick(nullptr);
    EXPECT_EQ(layers->IndexOf(top), 2);

    const int32_t records = f.History()->Count();
    p.PopupMenuVYQLevelBackgroundClick(nullptr);
    EXPECT_EQ(layers->IndexOf(top), 0);
    EXPECT_EQ(layers->IndexOf(bottom), 1);
    EXPECT_EQ(f.History()->Count(), records + 1);
    p.PopupMenuVYQPopup(nullptr);
    EXPECT_FALSE(ItemEnabled(f, "PopupMenuVYQLevelDown"));
    EXPECT_FALSE(ItemEnabled(f, "PopupMenuVYQLevelBackground"));

    Activate(f, middle);
    p.PopupMenuVYQLevelForegroundClick(nullptr);
    EXPECT_EQ(layers->IndexOf(middle), 2);
    p.PopupMenuVYQLevelDownClick(nullptr);
    EXPECT_EQ(layers->IndexOf(middle), 1);
    // The stored template keeps the order.
    f.SpeedButtonUndoClick();
    EXPECT_EQ(PreviewPage(f)->Layers()->Count(), 3);
}

TEST_F(LayerClipboardCommandsTest, CopyPutsTheSelectedTracksIntoOneStreamAndCutNeedsThem)
{
    TMainForm &f = Start();
    AddText(f, QStringLiteral("First"));
    AddPicture(f);
    TTimeLineModel *model = f.TimeLineControl()->Model();
    // A video-layer track beside them: each row has its own selection.
    auto *video = new TVideoLayerTrack(model->VideoLayersList());
    int32_t level = 0;
    model->VideoLayersList()->AddLayer(video, true, level);
    video->CutEnd = 2000;
    model->LayersList()->GetLayer(0)->SetSelect(true);
    video->SetSelect(true);
    f.LayerOptions().PopupMenuVYQItemCopyLayerClick(nullptr);

    TProjectStream stream;
    ASSERT_TRUE(stream.LoadFromClipboard());
    ASSERT_NE(stream.GetRoot(), nullptr);
    EXPECT_EQ(stream.GetRoot()->Name(), QStringLiteral("CutLayer"));
    const auto items = stream.GetRoot()->ElementsByName(QStringLiteral("LayerItem"));
    ASSERT_EQ(items.size(), 2u);
    // The text track first, then the video-layer track.
    EXPECT_EQ(stream.ReadString(items[0], QStringLiteral("Title"), QString()), QStringLiteral("First"));
    EXPECT_EQ(stream.ReadString(items[1], QStringLiteral("ClassName"), QString()),
              QStringLiteral("TVideoLayerTrack"));
    EXPECT_TRUE(ClipboardHasLayers());

    // Nothing selected: nothing reaches the clipboard and the cut deletes nothing, not even the
    // active layer.
    model->LayersDeselect(-1);
    model->DeselectVideoLayers(-1);
    Activate(f, PreviewPage(f)->Layers()->Items(0) != nullptr
                    ? dynamic_cast<TVyqLayer *>(PreviewPage(f)->Layers()->Items(0))
                    : nullptr);
    const int32_t records = f.History()->Count();
    f.LayerOptions().PopupMenuVYQItemCutLayerClick(nullptr);
    EXPECT_EQ(PreviewPage(f)->Layers()->Count(), 2);
    EXPECT_EQ(model->LayersList()->Count(), 2);
    EXPECT_EQ(f.History()->Count(), records);

    // Selected, the cut removes what it copied.
    model->LayersList()->GetLayer(1)->SetSelect(true);
    f.LayerView()->View()->UnSelectLayer(false);
    f.LayerOptions().PopupMenuVYQItemCutLayerClick(nullptr);
    EXPECT_EQ(model->LayersList()->Count(), 1);
    EXPECT_EQ(f.History()->Count(), records + 1);
}

// The menu's copy writes what a save writes: the layer at rest, whatever fade the preview had set.
TEST_F(LayerClipboardCommandsTest, ALayerCopiedWhileFadedIsWrittenAtItsRestingTransparency)
{
    TMainForm &f = Start();
    TVyqLayer *layer = AddText(f, QStringLiteral("fading"));
    TLayerTrack *track = f.TimeLineControl()->Model()->LayersList()->GetLayer(0);
    track->GetVyqRecFromIndex(0)->Transparent = 0.25;
    layer->FastChangeTransparent = true;
    layer->SetTransparent(0.9f);
    layer->FastChangeTransparent = false;
    track->SetSelect(true);
    f.LayerOptions().PopupMenuVYQItemCopyLayerClick(nullptr);

    TProjectStream stream;
    ASSERT_TRUE(stream.LoadFromClipboard());
    TElementDocXML *item = stream.GetRoot()->Elements().front().get();
    TElementDocXML *params = stream.GetElementXML(QStringLiteral("VyqLayer_0"),
                                                  stream.GetElementXML(QStringLiteral("VyqData"), item));
    ASSERT_NE(params, nullptr);
    EXPECT_DOUBLE_EQ(stream.ReadDouble(params, QStringLiteral("Transparent"), -1), 0.25);
    // The preview's fade is back once the copy is done.
    EXPECT_FLOAT_EQ(layer->Transparent(), 0.9f);
}

TEST_F(LayerClipboardCommandsTest, PastingIntoAProjectWithoutSlidesDoesNothing)
{
    TMainForm &f = Start();
    AddText(f);
    TTimeLineModel *model = f.TimeLineControl()->Model();
    model->LayersList()->GetLayer(0)->SetSelect(true);
    f.LayerOptions().PopupMenuVYQItemCopyLayerClick(nullptr);
    ASSERT_EQ(model->FrameList()->Count(), 0);
    const int32_t records = f.History()->Count();

    f.LayerOptions().PopupMenuVYQItemPasteLayerClick(nullptr);

    EXPECT_EQ(model->LayersList()->Count(), 1);
    EXPECT_EQ(f.History()->Count(), records);
}

TEST_F(LayerClipboardCommandsTest, APastedTrackLandsWithItsActiveLayersCornerAtTheRightClickPoint)
{
    struct TCase {
        const char *Name;
        int32_t Layers;
    };
    for (const TCase &c : {TCase{"one layer", 1}, TCase{"a title of three", 3}}) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = Start();
        AddSlide(f);
        TVyqLayerText *first = AddText(f, QStringLiteral("one"));
        Place(first, 40, 30);
        for (int32_t i = 1; i < c.Layers; ++i) {
            auto *more = VyqCreate<TVyqLayerText>(PreviewPage(f)->Layers());
            more->Text()->SetText(QStringLiteral("more"));
            f.AddVyqLayerToTrack(TrackOf(f, 0), more);
            Place(more, 40 + 25.0f * i, 30 + 60.0f * i);
        }
        ASSERT_EQ(TrackOf(f, 0)->IsComplex(), c.Layers > 1);
        TTimeLineModel *model = f.TimeLineControl()->Model();
        model->LayersDeselect(-1);
        TrackOf(f, 0)->SetSelect(true);
        f.LayerOptions().PopupMenuVYQItemCopyLayerClick(nullptr);
        ASSERT_TRUE(ClipboardHasLayers());
        const auto corners = [](TLayerTrack *T) {
            std::vector<TFloatRect> r;
            for (int64_t i = 0; i < T->VyqCount(); ++i)
                r.push_back(T->GetVyqLayerFromIndex(i)->Position());
            return r;
        };
        TLayerTrack *original = TrackOf(f, 0);
        const std::vector<TFloatRect> before = corners(original);

        const TPoint click{210, 150};
        f.LayerOptions().SetLayerMenuPoint(click);
        const int32_t records = f.History()->Count();
        f.LayerOptions().PopupMenuVYQItemPasteLayerClick(nullptr);

        ASSERT_EQ(model->LayersList()->Count(), 2);
        EXPECT_EQ(f.History()->Count(), records + 1);
        TVyqLayer *active = f.LayerView()->GetActiveLayer();
        ASSERT_NE(active, nullptr);
        TLayerTrack *pasted = f.TimeLineControl()->TimeLineBlock()->FindLayerTrack(active);
        ASSERT_NE(pasted, nullptr);
        ASSERT_NE(pasted, original);
        const TFloatPoint scale = f.LayerView()->ViewScale();
        EXPECT_NEAR(active->Position().Left, click.X / scale.X, 0.01);
        EXPECT_NEAR(active->Position().Top, click.Y / scale.Y, 0.01);
        // Every layer moved alike: the placement within the title and the sizes are kept.
        const std::vector<TFloatRect> after = corners(pasted);
        ASSERT_EQ(after.size(), before.size());
        const float dx = after[0].Left - before[0].Left, dy = after[0].Top - before[0].Top;
        for (size_t i = 0; i < after.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(after[i].Left - before[i].Left, dx, 0.01);
            EXPECT_NEAR(after[i].Top - before[i].Top, dy, 0.01);
            EXPECT_NEAR(after[i].Width(), before[i].Width(), 0.01);
            EXPECT_NEAR(after[i].Height(), before[i].Height(), 0.01);
        }
        // The original stays where it was.
        EXPECT_NEAR(corners(original)[0].Left, before[0].Left, 0.01);
        Form.reset();
    }
}
