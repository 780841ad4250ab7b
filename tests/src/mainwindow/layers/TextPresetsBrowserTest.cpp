// The add-text browser in the real window: which presets it lists and in what order, when a drag
// starts, and what a drop on the preview adds.
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/AfterAddTextLayerForm.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/sharedforms/FormDrag.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/NewTextStyles.h"
#include "tests/common/EventLoopWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/MediaFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QElapsedTimer>
#include <QImage>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::PressAndMove;
using testsupport::PreviewPage;

namespace
{
using testsupport::WaitFor;

// A program folder with five preset pictures, one of them without its style file, and a sort list
// that puts "zeta" first.
class TextPresetsBrowserTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FSavedProgramFolder = ProgramFolder;
        const QString styles = Folder.path() + QStringLiteral("/Data/LabelStyles/");
        ASSERT_NO_FATAL_FAILURE(testsupport::WriteTextPresets(styles));
        TMainForm &f = Make();
        ProgramFolder = Folder.path() + QLatin1Char('/');
        f.LayerOptions().NewTextStyles()->SortStrings = {QStringLiteral("zeta")};
        f.InitTextPresetsBrowsers();
        FindNamed<TImageEnMView>(f, "BrowserAddText")->SetBounds(0, 0, 400, 300);
        f.SetShowDlgAfterAddTextLayer(true);
    }
    void TearDown() override
    {
        ProgramFolder = FSavedProgramFolder;
        MainWindowTest::TearDown();
    }
    TMainForm &F() { return *Form; }
    int32_t TextLayerCount()
    {
        int32_t n = 0;
        TVyqPage *page = PreviewPage(F());
        for (int32_t i = 0; page != nullptr && i < page->Layers()->Count(); ++i)
            n += dynamic_cast<TVyqLayerText *>(page->Layers()->Items(i)) != nullptr;
        return n;
    }
    testsupport::TempDir Folder;
    // Any message box would stop the test: it is answered and counted.
    testsupport::TModalAnswers Answers;
    // The dialog that follows an added text closes as its button closes it.
    testsupport::TFormAnswer<TFormAfterAddTextLayer> TextDialogs{
        [](TFormAfterAddTextLayer &D) { D.SetModalResult(mrOk); }};

private:
    QString FSavedProgramFolder;
};

} // namespace

TEST_F(TextPresetsBrowserTest, ListsPresetsWithAStyleFileBySortListThenNaturally)
{
    TImageEnMView *b = FindNamed<TImageEnMView>(F(), "BrowserAddText");
    QStringList names;
    for (int32_t i = 0; i < b->ImageCount(); ++i)
        names << b->ImageBottomText(i);
    EXPECT_EQ(names, (QStringList{"zeta", "alpha", "b 2", "b 10"}));
    EXPECT_EQ(b->ImageFileName(0), Folder.path() + QStringLiteral("/Data/LabelStyles/zeta.png"));
    EXPECT_EQ(FindNamed<TImageEnMView>(F(), "BrowserTextPresets")->ImageCount(), 4);
    EXPECT_EQ(b->GetImage(0).size(), QSize(109, 40));
}

TEST_F(TextPresetsBrowserTest, ADragStartsOnlyPastThreePixels)
{
    PressAndMove(F(), 1, 3, -3);
    EXPECT_FALSE(F().LayerOptions().IsCatalogueDragging());
    EXPECT_EQ(F().LayerOptions().DragForm(), nullptr);
    EXPECT_EQ(FindNamed<TImageEnMView>(F(), "BrowserAddText")->Tag(), 0);

    PressAndMove(F(), 1, 0, 4);
    EXPECT_TRUE(F().LayerOptions().IsCatalogueDragging());
    ASSERT_NE(F().LayerOptions().DragForm(), nullptr);
    EXPECT_EQ(F().LayerOptions().CatalogueDraggedIndex(), 1);
    EXPECT_EQ(FindNamed<TImageEnMView>(F(), "BrowserAddText")->SelectedImage(), 1);
    EXPECT_EQ(FindNamed<TImageEnMView>(F(), "BrowserAddText")->Tag(), 1);

    // The click that follows a drag start applies nothing and clears the mark.
    F().BrowserAddTextClick(FindNamed<TImageEnMView>(F(), "BrowserAddText"));
    EXPECT_EQ(FindNamed<TImageEnMView>(F(), "BrowserAddText")->Tag(), 0);

    // Released far from the preview and the timeline: nothing is added and the drag ends.
    F().LayerOptions().DragForm()->SetBounds(-5000, -5000, F().LayerOptions().DragForm()->Width(),
                                             F().LayerOptions().DragForm()->Height());
    F().BrowserAddTextMouseUp(FindNamed<TImageEnMView>(F(), "BrowserAddText"), mbLeft, TShiftState(), 0, 0);
    EXPECT_FALSE(F().LayerOptions().IsCatalogueDragging());
    EXPECT_EQ(F().LayerOptions().DragForm(), nullptr);
    EXPECT_EQ(TextLayerCount(), 0);
    EXPECT_TRUE(Answers.BoxTexts.isEmpty());
}

TEST_F(TextPresetsBrowserTest, ADropOnThePreviewAddsAStyledTextWhereTheBoxLands)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = F();
    f.FormShow(nullptr);
    f.AddFilesQueue()->AddFiles({media->Jpeg}, false);
    // The clip's loading and the preview's next picture lay the view out again: its place is set
    // after both.
    ASSERT_TRUE(WaitFor([&] {
        return f.TimeLineControl()->Model()->FrameList()->Count() == 1 &&
               !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled() &&
               !FindNamed<TTimer>(f, "TimerLoadVideo")->Enabled() && !f.Preview().PositionUpdatePending() &&
               !f.Preview().SourceUpdatePending();
    }));
    f.LayerView()->SetBounds(0, 0, 320, 180);
    f.LayerView()->View()->Format()->SetSize({640, 360});
    f.LayerView()->SetViewScale({0.5f, 0.5f});
    const int32_t layersBefore = TextLayerCount();

    // A box wholly left of the preview is no preview drop, and misses the timeline too.
    PressAndMove(F(), 2, 10, 0);
    ASSERT_NE(f.LayerOptions().DragForm(), nullptr);
    const TPoint left = f.LayerView()->ClientToScreen({-f.LayerOptions().DragForm()->Width() - 20, 10});
    f.LayerOptions().DragForm()->SetBounds(left.X, left.Y, f.LayerOptions().DragForm()->Width(),
                                           f.LayerOptions().DragForm()->Height());
    f.BrowserAddTextMouseUp(FindNamed<TImageEnMView>(f, "BrowserAddText"), mbLeft, TShiftState(), 0, 0);
    EXPECT_EQ(TextLayerCount(), layersBefore);
    EXPECT_TRUE(Answers.BoxTexts.isEmpty());

    // A box starting near the right edge lies partly over the page: the text starts at its corner.
    PressAndMove(F(), 2, 10, 0);
    ASSERT_NE(f.LayerOptions().DragForm(), nullptr);
    const TPoint corner = f.LayerView()->ClientToScreen({300, 20});
    f.LayerOptions().DragForm()->SetBounds(corner.X, corner.Y, f.LayerOptions().DragForm()->Width(),
                                           f.LayerOptions().DragForm()->Height());
    f.BrowserAddTextMouseUp(FindNamed<TImageEnMView>(f, "BrowserAddText"), mbLeft, TShiftState(), 0, 0);
    ASSERT_EQ(TextLayerCount(), layersBefore + 1);
    EXPECT_EQ(TextDialogs.Shown, 1);
    auto *layer = dynamic_cast<TVyqLayerText *>(f.LayerView()->View()->GetActiveLayer());
    ASSERT_NE(layer, nullptr);
    // The shown page is fitted into the control: its scale is near the 0.5 asked for.
    const TFloatPoint scale = f.LayerView()->ViewScale();
    EXPECT_NEAR(scale.X, 0.5, 0.01);
    EXPECT_NEAR(layer->Position().Left, 300 / scale.X, 0.5);
    // The text dialog's update keeps the box inside the page: what crossed the right edge shrank
    // about its middle, so the top moved down.
    EXPECT_GE(layer->Position().Top, 20 / scale.Y - 0.5);
    EXPECT_LE(layer->Location().Right, PreviewPage(f)->Location().Right + 0.5);
    EXPECT_EQ(layer->Text()->Font(), QStringLiteral("Liberation Serif"));
    // The preset has no stroke of its own: the drop's thin one stays.
    EXPECT_NEAR(layer->Stroke()->Width(), 0.002, 1e-6);
    EXPECT_EQ(f.ProjectEditor()->TextStyleCurIndex, 2);
    EXPECT_FALSE(f.LayerOptions().IsCatalogueDragging());
    ASSERT_EQ(f.TimeLineControl()->Model()->LayersList()->List().size(), 1u);
    EXPECT_EQ(f.TimeLineControl()->Model()->LayersList()->List()[0]->GetVyqLayerFromIndex(0), layer);

    // The drop leaves no drag mark behind: the next add-text command applies its preset.
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserAddText")->Tag(), 0);
    f.ButtonAddTextClick(nullptr);
    auto *next = dynamic_cast<TVyqLayerText *>(f.LayerView()->View()->GetActiveLayer());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, layer);
    EXPECT_EQ(next->Text()->Font(), QStringLiteral("Liberation Serif"));
}

TEST_F(TextPresetsBrowserTest, ADoubleClickAddsTheChosenPresetAsOneUndoStepOnceThereIsASlide)
{
    TMainForm &f = F();
    FindNamed<TImageEnMView>(f, "BrowserAddText")->SetSelectedImage(3);
    f.BrowserAddTextDblClick(FindNamed<TImageEnMView>(f, "BrowserAddText"));
    EXPECT_EQ(Answers.BoxTexts.size(), 1);
    EXPECT_EQ(TextLayerCount(), 0);

    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    f.FormShow(nullptr);
    f.AddFilesQueue()->AddFiles({media->Jpeg}, false);
    ASSERT_TRUE(WaitFor([&] {
        return f.TimeLineControl()->Model()->FrameList()->Count() == 1 &&
               !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
    }));
    const int32_t records = f.History()->Count();
    const int32_t layers = TextLayerCount();
    FindNamed<TImageEnMView>(f, "BrowserAddText")->SetSelectedImage(3);
    f.BrowserAddTextDblClick(FindNamed<TImageEnMView>(f, "BrowserAddText"));
    EXPECT_EQ(TextLayerCount(), layers + 1);
    EXPECT_EQ(TextDialogs.Shown, 1);
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_EQ(f.ProjectEditor()->TextStyleCurIndex, 3);
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserAddText")->SelectedImage(), 3);
    auto *layer = dynamic_cast<TVyqLayerText *>(f.LayerView()->View()->GetActiveLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Text()->Font(), QStringLiteral("Liberation Serif"));
}
