// The text categories of the add-text browser in the real window: the category list, which
// presets each category shows, the new-item badge on a drawn preset and the timeline's feedback
// while a preset is dragged.
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/sharedforms/FormDrag.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/titles/NewTextStyles.h"
#include "tests/common/TestSupport.h"

#include <QImage>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::PressAndMove;

namespace
{
// A program folder with four presets (and a picture without its style file), three categories
// named in the names file ("cold" without a caption) and a catalogue with a few bad lines.
class TextCategoriesListTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FSavedProgramFolder = ProgramFolder;
        FSavedSelectTrack = ProgramOptions.TimelineSelectTrack;
        const QString data = Folder.path() + QStringLiteral("/Data/");
        ASSERT_NO_FATAL_FAILURE(testsupport::WriteTextPresets(data + QStringLiteral("LabelStyles/")));
        testsupport::WriteFileBytes(data + QStringLiteral("TitleImageCtg/TextCtgNames.dat"),
                                    "[english]\nall_text=All texts\nwarm=Warm\ncold=\n");
        testsupport::WriteFileBytes(data + QStringLiteral("TitleImageCtg/TextPresetsCtg.dat"),
                                    "1 zeta.png\n1 B 2.png\n2 alpha.png\n1 orphan.png\n9 alpha.png\n"
                                    "2 gone.png\nwarm alpha.png\n");
        TMainForm &f = Make();
        ProgramFolder = Folder.path() + QLatin1Char('/');
        f.LayerOptions().ListCtgTextsInit();
        f.LoadTextStylesCatalogue();
        f.LayerOptions().NewTextStyles()->SortStrings = {QStringLiteral("zeta")};
        f.LayerOptions().NewTextStyles()->StringsNames = {QStringLiteral("alpha")};
        f.InitTextPresetsBrowsers();
        FindNamed<TImageEnMView>(f, "BrowserAddText")->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override
    {
        ProgramFolder = FSavedProgramFolder;
        ProgramOptions.TimelineSelectTrack = FSavedSelectTrack;
        MainWindowTest::TearDown();
    }
    TMainForm &F() { return *Form; }
    QStringList Shown()
    {
        QStringList names;
        for (int32_t i = 0; i < FindNamed<TImageEnMView>(F(), "BrowserAddText")->ImageCount(); ++i)
            names << FindNamed<TImageEnMView>(F(), "BrowserAddText")->ImageBottomText(i);
        return names;
    }
    void Release()
    {
        if (F().LayerOptions().DragForm())
            F().LayerOptions().DragForm()->SetBounds(-5000, -5000, F().LayerOptions().DragForm()->Width(),
                                                     F().LayerOptions().DragForm()->Height());
        F().BrowserAddTextMouseUp(FindNamed<TImageEnMView>(F(), "BrowserAddText"), mbLeft, TShiftState(), 0,
                                  0);
    }
    testsupport::TempDir Folder;
    testsupport::TModalAnswers Answers;

private:
    QString FSavedProgramFolder;
    bool FSavedSelectTrack = true;
};
} // namespace

TEST_F(TextCategoriesListTest, ListHoldsTheKeysWithTheirCaptionsAndStartsOnTheFirst)
{
    TListBox *list = FindNamed<TListBox>(F(), "ListBoxSimpleTextCtg");
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Items().Get(0), QStringLiteral("all_text"));
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(F().GetTitleCategoryName(QStringLiteral("warm")), QStringLiteral("Warm"));
    EXPECT_EQ(F().GetTitleCategoryName(QStringLiteral("cold")), QStringLiteral("cold"));
    ASSERT_EQ(F().LayerOptions().TextCategoryPresets().size(), 3u);
    EXPECT_TRUE(F().IsTextPresetInCategory(1, QStringLiteral("B 2")));
    EXPECT_FALSE(F().IsTextPresetInCategory(2, QStringLiteral("zeta")));
    EXPECT_FALSE(F().IsTextPresetInCategory(3, QStringLiteral("alpha")));

    // Refilled, as after a change of the UI language: the chosen category stays, no caption twice.
    list->SetItemIndex(1);
    F().LayerOptions().ListCtgTextsInit();
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(F().LayerOptions().TitleCategoryNames().filter(QStringLiteral("warm=")).size(), 1);
}

TEST_F(TextCategoriesListTest, CopyTextsShowsThePresetsOfTheChosenCategory)
{
    // A category the list gained after the catalogue was read lies outside it.
    FindNamed<TListBox>(F(), "ListBoxSimpleTextCtg")->Items().Add(QStringLiteral("late"));
    struct TCase {
        int32_t Category;
        QStringList Names;
    } cases[] = {
        {0, {"zeta", "alpha", "b 2", "b 10"}},
        {1, {"zeta", "b 2"}},
        {2, {"alpha"}},
        {-1, {"zeta", "alpha", "b 2", "b 10"}},
        {3, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Category);
        FindNamed<TListBox>(F(), "ListBoxSimpleTextCtg")->SetItemIndex(c.Category);
        F().CopyTexts(FindNamed<TImageEnMView>(F(), "BrowserTextPresets"),
                      FindNamed<TImageEnMView>(F(), "BrowserAddText"), true);
        EXPECT_EQ(Shown(), c.Names);
    }
}

TEST_F(TextCategoriesListTest, ChoosingACategoryKeepsThePresetChosenByName)
{
    TImageEnMView *b = FindNamed<TImageEnMView>(F(), "BrowserAddText");
    auto choose = [&](int32_t Category) {
        FindNamed<TListBox>(F(), "ListBoxSimpleTextCtg")->SetItemIndex(Category);
        F().LayerOptions().ListBoxSimpleTextCtgClick(FindNamed<TListBox>(F(), "ListBoxSimpleTextCtg"));
    };
    b->SetSelectedImage(2); // "b 2"
    choose(1);
    ASSERT_EQ(Shown(), (QStringList{"zeta", "b 2"}));
    EXPECT_EQ(b->SelectedImage(), 1);

    // Not in the new category, and its place lies past the new list's end: nothing is chosen.
    choose(2);
    ASSERT_EQ(Shown(), (QStringList{"alpha"}));
    EXPECT_EQ(b->SelectedImage(), -1);

    // Not in the new category, its place inside the new list: the first preset is chosen.
    choose(0);
    b->SetSelectedImage(1); // "alpha"
    choose(1);
    EXPECT_EQ(b->SelectedImage(), 0);
    EXPECT_EQ(b->ViewY(), 0);
}

TEST_F(TextCategoriesListTest, TheNewBadgeIsDrawnAtTheTopRightOfAMarkedPresetOnly)
{
    TImageEnMView *b = FindNamed<TImageEnMView>(F(), "BrowserAddText");
    ASSERT_EQ(Shown().indexOf(QStringLiteral("alpha")), 1);
    const QImage shot = b->Widget()->grab().toImage();
    const int32_t badge = F().LayerOptions().NewItemBadge().width();
    ASSERT_GT(badge, 0);
    // Just inside the badge's left edge, half way down it, and just left of it.
    auto probe = [&](int32_t Index, int32_t Dx) {
        return shot.pixelColor(b->ImageX(Index) + b->ThumbWidth() - badge + Dx,
                               b->ImageY(Index) + 2 + F().LayerOptions().NewItemBadge().height() / 2);
    };
    const QColor marked = probe(1, 1);
    EXPECT_GT(marked.red(), 180);
    EXPECT_LT(marked.green(), 90);
    EXPECT_EQ(probe(1, -2), QColor(Qt::white));
    EXPECT_EQ(probe(0, 1), QColor(Qt::white));
    // Nothing is marked above the badge's top.
    EXPECT_EQ(shot.pixelColor(b->ImageX(1) + b->ThumbWidth() - badge + 1, b->ImageY(1)), QColor(Qt::white));
}

TEST_F(TextCategoriesListTest, ADragHighlightsTheLayersRowUntilTheReleaseWhenTheOptionAsks)
{
    TTimeLineLayer *row = F().TimeLineControl()->TimeLineBlock()->LayerLayers.get();
    ProgramOptions.TimelineSelectTrack = true;
    PressAndMove(F(), 1, 0, 4);
    ASSERT_TRUE(F().LayerOptions().IsCatalogueDragging());
    EXPECT_TRUE(row->Selected());
    // The timeline draws the frame of the highlight along the row's top.
    TTimeLineEx *timeline = F().TimeLineControl();
    timeline->SetMode(tlmTimeLine);
    timeline->SetBounds(0, 0, 640, 300);
    const QImage shot = timeline->Widget()->grab().toImage();
    const int32_t top =
        std::max(row->Top() - row->FSelectOffset, timeline->TimeLineBlock()->LayerTime->Bottom() + 1);
    EXPECT_EQ(shot.pixelColor(TimeLineLeftPanel + 40, top), QColor(0x33, 0xB2, 0xCD));
    // Moves of the running drag keep it.
    F().BrowserAddTextMouseMove(FindNamed<TImageEnMView>(F(), "BrowserAddText"), TShiftState{ssLeft}, 200,
                                200);
    EXPECT_TRUE(row->Selected());
    Release();
    EXPECT_FALSE(row->Selected());
    EXPECT_FALSE(F().LayerOptions().IsCatalogueDragging());

    ProgramOptions.TimelineSelectTrack = false;
    PressAndMove(F(), 1, 0, 4);
    ASSERT_TRUE(F().LayerOptions().IsCatalogueDragging());
    EXPECT_FALSE(row->Selected());
    Release();

    // A press and release without a drag leaves no highlight either.
    ProgramOptions.TimelineSelectTrack = true;
    PressAndMove(F(), 1, 1, 1);
    EXPECT_FALSE(row->Selected());
    Release();
    EXPECT_FALSE(row->Selected());
}

TEST_F(TextCategoriesListTest, ADragScrollsTheTimelineBackToTheLayersRow)
{
    TTimeLineEx *timeline = F().TimeLineControl();
    timeline->SetMode(tlmTimeLine);
    timeline->SetBounds(0, 0, 640, 150);
    timeline->UpdateVertScrollBar();
    TImageScrollBar *bar = timeline->VertScrollBar();
    ASSERT_GT(bar->Max(), bar->PageSize());
    bar->SetPosition(bar->Max());
    TTimeLineBlock *block = timeline->TimeLineBlock();
    ASSERT_LT(block->LayerLayers->Bottom(), block->LayerTime->Height() + 35);

    PressAndMove(F(), 1, 0, 4);
    ASSERT_TRUE(F().LayerOptions().IsCatalogueDragging());
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(block->LayerLayers->Top(), block->LayerTime->Bottom() + 1);
    Release();

    // With the row in view a drag leaves the scroll alone.
    const int32_t top = block->LayerLayers->Top();
    PressAndMove(F(), 1, 0, 4);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(block->LayerLayers->Top(), top);
    Release();
}
