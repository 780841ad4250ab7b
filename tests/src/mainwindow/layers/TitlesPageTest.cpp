// The titles page's title templates: the catalogue in its order, a category's titles in the
// visible browser, and a double click that queues the title.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"
#include "tests/src/mainwindow/media/TitleTemplates.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/MenuBarPart.h"

#include <QDir>

using testsupport::FindNamed;
using testsupport::LayerPagesTest;
using testsupport::TempDir;

TEST_F(LayerPagesTest, TitlesAreListedByCategoryAndQueuedByDoubleClick)
{
    TMainForm &f = Start();
    TempDir program;
    const QString root = program.path() + QLatin1Char('/');
    const QString standard = root + QStringLiteral("Templates/TITLES/STANDART/");
    QDir().mkpath(standard);
    QDir().mkpath(root + QStringLiteral("Data/TitleImageCtg"));
    testsupport::WriteFileBytes(root + QStringLiteral("Data/TitleImageCtg/TitleCtgNames.dat"),
                                "[english]\nall_title=All titles\nlove=Love\n");
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (const char *name : {"t10", "t2", "lonely"}) {
        picture.save(standard + QLatin1String(name) + QStringLiteral(".jpg"), "JPG");
        if (QLatin1String(name) != QLatin1String("lonely"))
            testsupport::WriteFileBytes(standard + QLatin1String(name) + QStringLiteral(".brtz"), "x");
    }
    testsupport::TProgramFolderAt at(root);
    TLayerOptionsPanel &p = f.LayerOptions();
    p.ListCtgTitlesInit();
    p.SetTitleCatalogue({{}, {QStringLiteral("t10.jpg")}}, 2, p.TitleCategoryNames());
    auto *complex = p.ImageEnTitlesComplex();
    complex->Clear();
    p.LoadTitlesBrowser(complex, 1);
    ASSERT_EQ(complex->ImageCount(), 2);
    // Uncategorised first, then by category.
    EXPECT_EQ(complex->ImageBottomText(0), QStringLiteral("t2"));
    EXPECT_EQ(complex->ImageBottomText(1), QStringLiteral("t10"));

    auto *list = FindNamed<TListBox>(f, "ListBoxTitleCtg");
    ASSERT_EQ(list->Items().Count(), 2);
    list->SetItemIndex(1);
    p.ListBoxTitleCtgClick(list);
    ASSERT_EQ(p.ImageEnTitles()->ImageCount(), 1);
    EXPECT_EQ(p.ImageEnTitles()->ImageBottomText(0), QStringLiteral("t10"));
    list->SetItemIndex(0);
    p.ListBoxTitleCtgClick(list);
    EXPECT_EQ(p.ImageEnTitles()->ImageCount(), 2);

    // Nothing chosen: nothing queued; a chosen title goes to the queue with its template path.
    const size_t queued = f.AddFilesQueue()->NewFiles.size();
    p.ImageEnTitles()->Deselect();
    p.ImageEnTitlesDblClick(p.ImageEnTitles());
    EXPECT_EQ(f.AddFilesQueue()->NewFiles.size(), queued);
    p.ImageEnTitles()->SetSelectedImage(1);
    p.ImageEnTitlesDblClick(p.ImageEnTitles());
    ASSERT_EQ(f.AddFilesQueue()->NewFiles.size(), queued + 1);
    EXPECT_EQ(f.AddFilesQueue()->NewFiles.back().FileName, standard + QStringLiteral("t10"));
    f.AddFilesQueue()->NewFiles.clear();
}

// The project menu's add-text opens the titles page, where the text is chosen; it adds nothing.
TEST_F(LayerPagesTest, ProjectAddTextOpensTheTitlesPageAndAddsNothing)
{
    TMainForm &f = Start();
    auto *options = FindNamed<TPanel>(f, "PanelContainerOptions");
    options->SetVisible(true);
    const int32_t records = f.History()->Count();
    const int32_t layers = f.TimeLineControl()->Model()->LayersList()->Count();
    TMenuItem *item = f.MenuBar().Item("MenuItemProjectAddTitle");
    ASSERT_TRUE(item->Enabled());
    item->Click();
    EXPECT_EQ(f.SidePages()->ActivePage(), FindNamed<TTabSheet>(f, "PageTitles"));
    EXPECT_TRUE(f.SidePages()->Visible());
    EXPECT_FALSE(options->Visible());
    EXPECT_EQ(f.History()->Count(), records);
    EXPECT_EQ(f.TimeLineControl()->Model()->LayersList()->Count(), layers);
}

namespace
{
// The key events a list gets for one press of Key.
void Press(TListBox *List, uint16_t Key)
{
    uint16_t k = Key;
    List->OnKeyDown(List, k, {});
    List->OnKeyUp(List, k, {});
}

int32_t FindTitle(TImageEnMView *View, const QString &Name)
{
    for (int32_t i = 0; i < View->ImageCount(); ++i)
        if (View->ImageBottomText(i) == Name)
            return i;
    return -1;
}
} // namespace

// The shipped catalogue: the text categories over the title ones act as one list; the side button
// opens an empty project on the titles.
TEST_F(LayerPagesTest, CategoryColumnHopsBetweenTextsAndTitles)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *texts = FindNamed<TListBox>(f, "ListBoxSimpleTextCtg");
    auto *titles = FindNamed<TListBox>(f, "ListBoxTitleCtg");
    ASSERT_GE(texts->Count(), 2);
    // Six built-in categories and the addition pack's.
    ASSERT_EQ(titles->Count(), 7);
    EXPECT_EQ(p.ImageEnTitlesComplex()->ImageCount(), 27);

    // Down inside the text list moves as usual; Down on its last row goes to the first title row.
    texts->SetItemIndex(0);
    Press(texts, VK_DOWN);
    EXPECT_EQ(p.TitlesPageType(), 1);
    texts->SetItemIndex(texts->Count() - 1);
    Press(texts, VK_DOWN);
    EXPECT_EQ(titles->ItemIndex(), 0);
    EXPECT_EQ(texts->ItemIndex(), -1);
    EXPECT_EQ(p.TitlesPageType(), 2);
    EXPECT_TRUE(p.ImageEnTitles()->Visible());
    EXPECT_FALSE(FindNamed<TImageEnMView>(f, "BrowserAddText")->Visible());
    EXPECT_EQ(p.ImageEnTitles()->ImageCount(), 27);
    // Home on the first title row goes to the first text row; End on the last text row to the
    // last title row, the pack's.
    Press(titles, VK_HOME);
    EXPECT_EQ(texts->ItemIndex(), 0);
    EXPECT_EQ(titles->ItemIndex(), -1);
    EXPECT_EQ(p.TitlesPageType(), 1);
    EXPECT_TRUE(FindNamed<TImageEnMView>(f, "BrowserAddText")->Visible());
    texts->SetItemIndex(texts->Count() - 1);
    Press(texts, VK_END);
    EXPECT_EQ(titles->ItemIndex(), 6);
    EXPECT_EQ(p.ImageEnTitles()->ImageCount(), 3);
    EXPECT_EQ(p.ImageEnTitles()->ImageBottomText(0).left(8), QStringLiteral("seasons\\"));
    // Up on a later title row stays in the list.
    titles->SetItemIndex(3);
    Press(titles, VK_UP);
    EXPECT_EQ(p.TitlesPageType(), 2);
}

TEST_F(LayerPagesTest, AnotherTitleCategoryKeepsTheSameTitleChosen)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *titles = FindNamed<TListBox>(f, "ListBoxTitleCtg");
    titles->SetItemIndex(0);
    p.ListBoxTitleCtgClick(titles);
    const int32_t three = FindTitle(p.ImageEnTitles(), QStringLiteral("3"));
    ASSERT_GE(three, 0);
    p.ImageEnTitles()->SetSelectedImage(three);
    // The openings hold it: still chosen.
    titles->SetItemIndex(1);
    p.ListBoxTitleCtgClick(titles);
    ASSERT_EQ(p.ImageEnTitles()->ImageCount(), 5);
    EXPECT_EQ(p.ImageEnTitles()->ImageBottomText(p.ImageEnTitles()->SelectedImage()), QStringLiteral("3"));
    // The endings do not: their first title.
    titles->SetItemIndex(2);
    p.ListBoxTitleCtgClick(titles);
    EXPECT_EQ(p.ImageEnTitles()->SelectedImage(), 0);
    EXPECT_EQ(p.ImageEnTitles()->ImageBottomText(0), QStringLiteral("6"));
}

TEST_F(LayerPagesTest, SideButtonOpensAnEmptyProjectOnTheTitles)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    ASSERT_EQ(f.TimeLineControl()->Model()->FrameList()->Count(), 0);
    ASSERT_EQ(p.TitlesPageType(), 1);
    f.ButtonTitlesClick(nullptr);
    EXPECT_EQ(p.TitlesPageType(), 2);
    EXPECT_EQ(FindNamed<TListBox>(f, "ListBoxTitleCtg")->ItemIndex(), 0);
    // The next opening goes back to the texts.
    f.ButtonTitlesClick(nullptr);
    EXPECT_EQ(p.TitlesPageType(), 1);
    EXPECT_EQ(FindNamed<TListBox>(f, "ListBoxSimpleTextCtg")->ItemIndex(), 0);
}

TEST_F(LayerPagesTest, ADroppedTitleGoesToTheStoryboardThePreviewOrNowhere)
{
    TMainForm &f = Start();
    f.SetShowDlgAfterTitles(false);
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *titles = FindNamed<TListBox>(f, "ListBoxTitleCtg");
    titles->SetItemIndex(1);
    p.ListBoxTitleCtgClick(titles);
    p.ImageEnTitles()->SetSelectedImage(0);
    f.ClearHistory();
    auto *frames = f.TimeLineControl()->Model()->FrameList();
    // Outside the timeline and the preview: nothing, no step, the title still chosen.
    p.DropTitle({-10000, -10000}, 0);
    EXPECT_EQ(frames->Count(), 0);
    EXPECT_EQ(f.History()->Count(), 0);
    EXPECT_EQ(p.ImageEnTitles()->SelectedImage(), 0);
    // On the preview of an empty project: nothing either (there is nothing to lay it over).
    p.DropTitle(f.LayerView()->ClientToScreen({20, 20}), 0);
    EXPECT_EQ(frames->Count(), 0);
    // Anywhere on the timeline of an empty project: onto the storyboard, one step.
    p.DropTitle(f.TimeLineControl()->ClientToScreen({40, 5}), 0);
    ASSERT_EQ(frames->Count(), 1);
    EXPECT_EQ(f.History()->Count(), 1);
    // A lower third dropped on the preview lies over the clip as layers, one step.
    titles->SetItemIndex(4);
    p.ListBoxTitleCtgClick(titles);
    p.ImageEnTitles()->SetSelectedImage(2);
    const int32_t layers = f.TimeLineControl()->Model()->LayersList()->Count();
    p.DropTitle(f.LayerView()->ClientToScreen({20, 20}), 2);
    EXPECT_GT(f.TimeLineControl()->Model()->LayersList()->Count(), layers);
    EXPECT_EQ(frames->Count(), 1);
    EXPECT_EQ(f.History()->Count(), 2);
}

TEST_F(LayerPagesTest, TheTypeBarSharesItsWidthAndMarksTheShownTypeInBold)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *bar = FindNamed<TPanel>(f, "PanelTitlesType");
    auto *single = FindNamed<TSpeedButton>(f, "ButtonTitleSingle");
    auto *complex = FindNamed<TSpeedButton>(f, "ButtonTitleComplex");
    auto *separator = FindNamed<TShape>(f, "ImageShapeTitle2");
    auto *stripe = FindNamed<TShape>(f, "ImageSelectTitles");
    // The category column switches the type: the bar stays hidden, the all type's button too.
    EXPECT_FALSE(bar->Visible());
    EXPECT_FALSE(FindNamed<TSpeedButton>(f, "ButtonTitleAll")->Visible());
    EXPECT_EQ(single->Tag(), 1);
    EXPECT_EQ(complex->Tag(), 2);
    bar->SetWidth(302);
    const int32_t width = (302 - FindNamed<TShape>(f, "ImageShapeTitle1")->Width()) / 2;
    for (int32_t type : {2, 1}) {
        SCOPED_TRACE(type);
        TSpeedButton *shown = type == 1 ? single : complex;
        TSpeedButton *other = type == 1 ? complex : single;
        (type == 1 ? single : complex)->Click();
        ASSERT_EQ(p.TitlesPageType(), type);
        EXPECT_EQ(single->Left(), 0);
        EXPECT_EQ(single->Width(), width);
        EXPECT_EQ(separator->Left(), width - 1);
        EXPECT_EQ(complex->Left(), separator->Left() + separator->Width());
        EXPECT_EQ(complex->Width(), width);
        EXPECT_TRUE(shown->Font().Style.Contains(fsBold));
        EXPECT_FALSE(other->Font().Style.Contains(fsBold));
        EXPECT_EQ(stripe->Left(), shown->Left() + (shown->Width() - stripe->Width()) / 2);
    }
}
