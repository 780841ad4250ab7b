// The titles page's title templates: the catalogue in its order, a category's titles in the
// visible browser, and a double click that queues the title.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"
#include "tests/src/mainwindow/media/TitleTemplates.h"

#include "platform/rtl/StringList.h"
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
