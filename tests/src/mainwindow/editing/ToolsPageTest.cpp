// The tools page of the main window: the section button opens it, the list reads the window's
// selection, and a row runs the window's own command.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/ImageButton.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/editing/ToolsPage.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/project/VideoItem.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;

namespace
{

// Each test starts from a form holding a video as clip 0, a photo as clip 1 and one picture layer,
// with an empty history and nothing selected, so whatever a test then finds selected or recorded
// comes from its own steps.
class ToolsPageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        // The skip comes before Make, and a skip in SetUp keeps the test body from running, so F()
        // is not called without a form.
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Jpeg}, 2));
        f.AddFilesToLayers({Media->Jpeg}, 300);
        ASSERT_EQ(Model(f).LayersList()->Count(), 1);
        // Filling the project may leave records and a selection behind; clearing both lets a test
        // expect exactly one record after one command.
        f.ClearHistory();
        DeselectEverything(f);
    }
    TMainForm &F() { return *Form; }
    // Selects one clip alone. The frame's select flag and the model's current frame index are set
    // separately, and Index must be that of an existing clip.
    void SelectClip(int32_t Index)
    {
        DeselectEverything(F());
        Model(F()).FrameList()->GetFrame(Index)->SetSelect(true);
        Model(F()).SetFrameIndex(Index);
    }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

TEST_F(ToolsPageTest, SectionButtonShowsTheListOnItsPage)
{
    TMainForm &f = F();
    EXPECT_FALSE(IsNotAvailableYet("ButtonTools"));
    auto *button = FindNamed<TImageButton>(f, "ButtonTools");
    ASSERT_TRUE(button && button->OnClick);
    button->OnClick(button);
    TToolsPage &page = f.ToolsPage();
    EXPECT_EQ(f.SidePages()->ActivePage(), page.PageTools);
    EXPECT_TRUE(page.Shown());
    EXPECT_TRUE(button->Down());
    TListBox *list = page.FFrameTools->ListTools;
    EXPECT_EQ(list->Count(), ToolCount);
    // The list lives on the page, its frame stays hidden.
    TControl *c = list;
    // The walk ends at the panel or, past the topmost parent, at null, so a list placed elsewhere
    // fails the comparison below.
    while (c && c != page.PanelToolsMain)
        c = c->Parent();
    EXPECT_EQ(c, page.PanelToolsMain);
    EXPECT_FALSE(page.FFrameTools->Visible());
}

TEST_F(ToolsPageTest, SelectionIsReadFromTheWindow)
{
    TMainForm &f = F();
    TToolsPage &page = f.ToolsPage();
    TToolsSelection s = page.ToolsSelection();
    EXPECT_FALSE(s.VideoOrPhotoClip || s.VideoLayer || s.PictureLayer || s.Transition);
    // HasSlides speaks of the clips in the project, so it holds even with nothing selected.
    EXPECT_TRUE(s.HasSlides);

    SelectClip(0);
    s = page.ToolsSelection();
    EXPECT_TRUE(s.VideoClip);
    EXPECT_TRUE(s.VideoOrPhotoClip);
    SelectClip(1);
    s = page.ToolsSelection();
    EXPECT_FALSE(s.VideoClip);
    EXPECT_TRUE(s.VideoOrPhotoClip);

    DeselectEverything(f);
    TLayerTrack *picture = Model(f).LayersList()->GetLayer(0);
    picture->SetSelect(true);
    // The layer is selected twice, as a track in the timeline and as a bitmap in the layer view.
    f.LayerView()->View()->SelectLayer(picture->GetVyqLayerFromIndex(0), false);
    s = page.ToolsSelection();
    EXPECT_TRUE(s.PictureLayer);
    EXPECT_FALSE(s.VideoLayer);
}

TEST_F(ToolsPageTest, RotateRowTurnsTheSelectedClipAsOneStep)
{
    TMainForm &f = F();
    SelectClip(1);
    TFrameTools &tools = *f.ToolsPage().FFrameTools;
    // The test asks only that the angle changes, so the old one has to be read before the click.
    const int32_t before = Model(f).FrameList()->GetFrame(1)->DataPointer()->GetAngleRotate();
    // A row's index is the number of its TToolId, and the click handler is called directly, so the
    // row must be chosen first.
    tools.ListTools->SetItemIndex(int32_t(TToolId::Rotate));
    tools.ListToolsClick(tools.ListTools);
    EXPECT_EQ(f.History()->Count(), 1);
    EXPECT_NE(Model(f).FrameList()->GetFrame(1)->DataPointer()->GetAngleRotate(), before);
    EXPECT_EQ(tools.ListTools->ItemIndex(), -1);
}

TEST_F(ToolsPageTest, CensorshipRowIsGreyOnlyWithoutTheEditor)
{
    TMainForm &f = F();
    SelectClip(0);
    TFrameTools &tools = *f.ToolsPage().FFrameTools;
    ASSERT_NE(f.EditingHost().Censorship, nullptr);
    EXPECT_TRUE(tools.IsToolEnabled(int32_t(TToolId::Censorship)));
    // This second owner keeps the editor alive while the host's pointer is empty, so the same
    // object can be put back at the end.
    const std::shared_ptr<TCensorshipTool> editor = f.EditingHost().Censorship;
    f.EditingHost().Censorship.reset();
    EXPECT_FALSE(tools.IsToolEnabled(int32_t(TToolId::Censorship)));
    // Cropping stays enabled for the same clip, which shows that the missing editor greys the row
    // and not the selection.
    EXPECT_TRUE(tools.IsToolEnabled(int32_t(TToolId::Cropping)));
    f.EditingHost().Censorship = editor;
}
