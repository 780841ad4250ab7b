// The preview's layer menu: restacking the active layer, and cut, copy and paste of the selected
// layer tracks through the clipboard.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Menus.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/LayerClipboard.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"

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
