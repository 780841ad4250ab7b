// The style tab of the text page in the real window: the presets of its own category list, a click
// on a preset styling the active text as one undo step, and a category change keeping the chosen
// preset in view.
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/layers/LayerTestSupport.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/titles/NewTextStyles.h"
#include "tests/common/TestSupport.h"

#include <QImage>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::PreviewPage;

namespace
{
// A program folder with four presets ("bold", "mono", "sans", "serif" in browser order) and three
// text categories: all texts, "warm" (sans, serif) and "cold" (mono).
class TextStyleTabTest : public MainWindowTest
{
protected:
    // The files are written first, and ProgramFolder is pointed at them before the category list,
    // the style catalogue and the browsers are filled, since those calls are meant to find these
    // files. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // ProgramFolder outlives the test, so its value is kept here for TearDown to put back.
        FSavedProgramFolder = ProgramFolder;
        const QString data = Folder.path() + QStringLiteral("/Data/");
        QImage picture(109, 40, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        // Each style sets a single property. "bold" names no font, so applied after "mono" it
        // leaves Liberation Mono in place and only adds the bold flag; the undo test counts on
        // that.
        const std::pair<const char *, const char *> presets[] = {
            {"bold", "[Main]\nfsBold=1\n"},
            {"mono", "[Main]\nFontName=Liberation Mono\n"},
            {"sans", "[Main]\nFontName=DejaVu Sans\n"},
            {"serif", "[Main]\nFontName=Liberation Serif\n"}};
        for (const auto &[name, style] : presets) {
            const QString stem = data + QStringLiteral("LabelStyles/") + QString::fromUtf8(name);
            // A preset is a pair of files with one stem: the style in ".tdat" and its picture in
            // ".png".
            testsupport::WriteFileBytes(stem + QStringLiteral(".tdat"), style);
            ASSERT_TRUE(picture.save(stem + QStringLiteral(".png")));
        }
        // The order of the names gives the list index: 0 for all texts, 1 for warm, 2 for cold.
        // The numbers in the file below are these indexes, so "1 sans.png" puts sans among the
        // warm ones. "bold" has no line there and shows only under all texts.
        testsupport::WriteFileBytes(data + QStringLiteral("TitleImageCtg/TextCtgNames.dat"),
                                    "[english]\nall_text=All texts\nwarm=Warm\ncold=Cold\n");
        testsupport::WriteFileBytes(data + QStringLiteral("TitleImageCtg/TextPresetsCtg.dat"),
                                    "1 sans.png\n1 serif.png\n2 mono.png\n");
        TMainForm &f = Make();
        ProgramFolder = Folder.path() + QLatin1Char('/');
        f.FormShow(nullptr);
        f.LoadEmptyTemplate();
        f.LayerOptions().ListCtgTextsInit();
        f.LoadTextStylesCatalogue();
        // With no sort strings the presets stand by name, which fixes the indexes the tests use:
        // bold 0, mono 1, sans 2, serif 3.
        f.LayerOptions().NewTextStyles()->SortStrings.clear();
        f.InitTextPresetsBrowsers();
        // One column, one row in view: scrolling shows.
        FindNamed<TImageEnMView>(f, "BrowserTextStyle")->SetAlign(alNone);
        // A width of 140 has no room for a second picture of 109, and a height of 60 is less than
        // two rows of 40, so four presets leave plenty to scroll.
        FindNamed<TImageEnMView>(f, "BrowserTextStyle")->SetBounds(0, 0, 140, 60);
    }
    void TearDown() override
    {
        ProgramFolder = FSavedProgramFolder;
        MainWindowTest::TearDown();
    }
    TMainForm &F() { return *Form; }
    // Names come in browser order, so a name's position in the result is also its image index;
    // ClickPreset relies on this.
    QStringList Shown(TImageEnMView *View)
    {
        QStringList names;
        for (int32_t i = 0; i < View->ImageCount(); ++i)
            names << View->ImageBottomText(i);
        return names;
    }
    void ChooseCategory(int32_t Index)
    {
        FindNamed<TsListBox>(F(), "ListBoxCtgTextStyle")->SetItemIndex(Index);
        // The handler is called directly, after the index is set, because it works from the list's
        // chosen item.
        F().ListBoxCtgTextStyleClick(FindNamed<TsListBox>(F(), "ListBoxCtgTextStyle"));
    }
    // A new text on the preview, made active.
    TVyqLayerText *AddActiveText()
    {
        auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(F())->Layers());
        layer->Text()->SetText(QStringLiteral("Hello"));
        // No preset uses this font, so a font change by a preset shows, and an undo can be told by
        // its return.
        layer->Text()->SetFont(QStringLiteral("Liberation Sans"));
        F().AddVyqObjectToTimeLine(layer, 7000);
        F().LayerView()->View()->UnSelectLayer(false);
        F().LayerView()->View()->SelectLayer(layer, false);
        return layer;
    }
    // Clicks the preset of that name as the browser does: selected, then clicked.
    void ClickPreset(const QString &Name)
    {
        TImageEnMView *b = FindNamed<TImageEnMView>(F(), "BrowserTextStyle");
        const int32_t index = int32_t(Shown(b).indexOf(Name));
        // A missing name fails the test but returns from this helper only: the caller carries on
        // without the click.
        ASSERT_GE(index, 0) << Name.toStdString();
        b->SetSelectedImage(index);
        F().BrowserTextStyleClick(b);
    }
    testsupport::TempDir Folder;

private:
    QString FSavedProgramFolder;
};
} // namespace

TEST_F(TextStyleTabTest, TheStyleTabListsThePresetsOfItsOwnCategory)
{
    TMainForm &f = F();
    EXPECT_EQ(FindNamed<TsListBox>(f, "ListBoxCtgTextStyle")->Items().Text(),
              FindNamed<TListBox>(f, "ListBoxSimpleTextCtg")->Items().Text());

    // Opening the tab with no category chosen lists every preset and chooses the first category.
    FindNamed<TsListBox>(f, "ListBoxCtgTextStyle")->SetItemIndex(-1);
    AddActiveText();
    f.LayerOptions().OpenLayerOptions();
    f.ImageButtonTextOptionClick(FindNamed<TImageButton>(f, "ImageButtonTextStyle"));
    ASSERT_TRUE(FindNamed<TPanel>(f, "PanelPageTextStyle")->Visible());
    EXPECT_EQ(FindNamed<TsListBox>(f, "ListBoxCtgTextStyle")->ItemIndex(), 0);
    EXPECT_EQ(Shown(FindNamed<TImageEnMView>(f, "BrowserTextStyle")),
              (QStringList{"bold", "mono", "sans", "serif"}));
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextStyle")->ThumbWidth(), 109);
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextStyle")->ThumbHeight(), 40);

    // Each browser follows its own list.
    FindNamed<TListBox>(f, "ListBoxSimpleTextCtg")->SetItemIndex(2);
    // The two lists are set to different categories, cold here and warm below, so a browser that
    // followed the wrong list would show the wrong names.
    f.LayerOptions().ListBoxSimpleTextCtgClick(FindNamed<TListBox>(f, "ListBoxSimpleTextCtg"));
    ChooseCategory(1);
    EXPECT_EQ(Shown(FindNamed<TImageEnMView>(f, "BrowserTextStyle")), (QStringList{"sans", "serif"}));
    EXPECT_EQ(Shown(FindNamed<TImageEnMView>(f, "BrowserAddText")), (QStringList{"mono"}));
    // Copying the presets into the add-text browser again still respects that browser's category:
    // "mono" alone, not all four.
    f.CopyTexts(FindNamed<TImageEnMView>(f, "BrowserTextPresets"),
                FindNamed<TImageEnMView>(f, "BrowserAddText"), true);
    EXPECT_EQ(Shown(FindNamed<TImageEnMView>(f, "BrowserAddText")), (QStringList{"mono"}));
}

TEST_F(TextStyleTabTest, ClicksOnOneTextStyleItAsOneUndoStepAndLeaveTheBrowserDeselected)
{
    TMainForm &f = F();
    TVyqLayerText *first = AddActiveText();
    ChooseCategory(0);
    FindNamed<TImageEnMView>(f, "BrowserTextStyle")
        ->SetViewY(FindNamed<TImageEnMView>(f, "BrowserTextStyle")->MaxViewY());
    const int32_t viewY = FindNamed<TImageEnMView>(f, "BrowserTextStyle")->ViewY();
    // At 0 the later check that the view stayed put would also pass for a browser that jumps back
    // to the top.
    ASSERT_GT(viewY, 0);
    // Counted after the text was added, so that only what the click records makes a difference.
    const int32_t records = f.History()->Count();
    // Cleared so that the flag found set below comes from the click.
    f.ProjectEditor()->SetModified(false);

    ClickPreset(QStringLiteral("serif"));
    EXPECT_EQ(first->Text()->Font(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(f.History()->Count(), records + 1);
    EXPECT_FALSE(f.History()->Locked());
    EXPECT_EQ(f.ProjectEditor()->TextStyleCurIndex, 3);
    EXPECT_TRUE(f.ProjectEditor()->Modified());
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextStyle")->SelectedImage(), -1);
    EXPECT_EQ(FindNamed<TImageEnMView>(f, "BrowserTextStyle")->ViewY(), viewY);

    // Another text starts a step of its own; its further clicks join that step.
    TVyqLayerText *second = AddActiveText();
    // Taken after the second text is added: the two clicks that follow may raise it by one in
    // total.
    const int32_t afterAdd = f.History()->Count();
    ClickPreset(QStringLiteral("mono"));
    ClickPreset(QStringLiteral("bold"));
    EXPECT_EQ(second->Text()->Font(), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(second->Text()->Style().Contains(fsBold));
    EXPECT_EQ(f.History()->Count(), afterAdd + 1);

    // One undo takes both of the second text's styles back and leaves the first text's.
    f.SpeedButtonUndoClick();
    // Both texts are still there, so the undo took back the styling and not the adding of the
    // second text.
    ASSERT_EQ(PreviewPage(f)->Layers()->Count(), 2);
    // The texts are fetched again by position, because an undo may put other objects in place of
    // first and second.
    auto *firstNow = dynamic_cast<TVyqLayerText *>(PreviewPage(f)->Layers()->Items(0));
    auto *secondNow = dynamic_cast<TVyqLayerText *>(PreviewPage(f)->Layers()->Items(1));
    ASSERT_NE(firstNow, nullptr);
    ASSERT_NE(secondNow, nullptr);
    EXPECT_EQ(firstNow->Text()->Font(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(secondNow->Text()->Font(), QStringLiteral("Liberation Sans"));
    EXPECT_FALSE(secondNow->Text()->Style().Contains(fsBold));
}

TEST_F(TextStyleTabTest, WithoutAnActiveTextAClickChangesNothing)
{
    TMainForm &f = F();
    ChooseCategory(0);
    auto *picture = VyqCreate<TVyqLayerPicture>(PreviewPage(f)->Layers());
    picture->Bitmap()->SetSize(100, 100);
    f.AddVyqObjectToTimeLine(picture, 7000);
    // A value other than serif's index 3, so that a click which wrote its index would be noticed.
    f.ProjectEditor()->TextStyleCurIndex = 1;
    // Two cases: no active layer at all, and an active layer that is a picture and not a text.
    for (TVyqLayer *active : {static_cast<TVyqLayer *>(nullptr), static_cast<TVyqLayer *>(picture)}) {
        f.LayerView()->View()->UnSelectLayer(false);
        if (active != nullptr)
            f.LayerView()->View()->SelectLayer(active, false);
        f.ProjectEditor()->SetModified(false);
        const int32_t records = f.History()->Count();
        ClickPreset(QStringLiteral("serif"));
        EXPECT_EQ(f.History()->Count(), records);
        EXPECT_FALSE(f.ProjectEditor()->Modified());
        EXPECT_EQ(f.ProjectEditor()->TextStyleCurIndex, 1);
    }
}

TEST_F(TextStyleTabTest, ACategoryClickKeepsTheChosenPresetInViewByName)
{
    TMainForm &f = F();
    TImageEnMView *b = FindNamed<TImageEnMView>(f, "BrowserTextStyle");
    ChooseCategory(0);

    // "serif", last of all, is second of the warm ones: its row is scrolled into view.
    b->SetSelectedImage(3);
    b->ScrollToImage(3);
    // The preset is found again by name, not by index: serif moves from 3 to 1, and index 3 does
    // not exist among the two warm ones.
    ChooseCategory(1);
    EXPECT_EQ(FindNamed<TsListBox>(f, "ListBoxCtgTextStyle")->ItemIndex(), 1);
    ASSERT_EQ(Shown(b), (QStringList{"sans", "serif"}));
    EXPECT_GE(b->ImageY(1), 0);
    EXPECT_LE(b->ImageY(1) + b->ThumbHeight(), b->ClientHeight());
    // The second row ends at 80 or lower while the browser is 60 high, so it can be wholly in view
    // only if scrolled.
    EXPECT_GT(b->ViewY(), 0);
    // The name served for scrolling only; the refilled browser has nothing selected.
    EXPECT_EQ(b->SelectedImage(), -1);

    // A name the new category lacks: back to the top.
    b->SetSelectedImage(1);
    // Index 1 was serif among the warm ones, and cold holds just mono. The selection had to be
    // made anew because the previous category click cleared it.
    ChooseCategory(2);
    EXPECT_EQ(Shown(b), (QStringList{"mono"}));
    EXPECT_EQ(b->ViewY(), 0);
    EXPECT_EQ(b->SelectedImage(), -1);
}
