// The titles page's title templates: the catalogue in its order, a category's titles in the
// visible browser, and a double click that queues the title.
#include "tests/src/mainwindow/layers/LayerTestSupport.h"
#include "tests/src/mainwindow/media/TitleTemplates.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/WindowPlacement.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/sharedforms/FormDrag.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "src/titles/NewItemMarks.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QMouseEvent>
#include <algorithm>
#include <optional>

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

namespace
{
// The titles page open on the title categories of an empty project, the given category chosen.
TImageEnMView *OpenTitles(TMainForm &F, int32_t Category)
{
    F.ButtonTitlesClick(nullptr);
    auto *titles = FindNamed<TListBox>(F, "ListBoxTitleCtg");
    titles->SetItemIndex(Category);
    F.LayerOptions().ListBoxTitleCtgClick(titles);
    return F.LayerOptions().ImageEnTitles();
}

QSize PreviewSize(TLayerOptionsPanel &P)
{
    return {P.PreviewTitleSlideImage()->Bitmap().Width(), P.PreviewTitleSlideImage()->Bitmap().Height()};
}

TPoint CellCentre(TImageEnMView *View, int32_t Index)
{
    return {View->ImageX(Index) + View->ThumbWidth() / 2, View->ImageY(Index) + View->ThumbHeight() / 2};
}
} // namespace

TEST_F(LayerPagesTest, AChosenTitleShowsItsPictureAndAMissingOneSaysSo)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    TImageEnMView *b = OpenTitles(f, 1);
    const int32_t three = FindTitle(b, QStringLiteral("3"));
    ASSERT_GE(three, 0);
    b->SetSelectedImage(three);
    p.ImageEnTitlesImageSelect(b, three);
    const QSize stored =
        QImageReader(testsupport::BinDir() + QStringLiteral("/Templates/TITLES/STANDART/3.jpg")).size();
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(PreviewSize(p), QSize(qRound(1080.0 / stored.height() * stored.width()), 1080));

    // A title whose picture went away: the message, and the picture shown before stays.
    b->SetImageBottomText(three, QStringLiteral("gone"));
    testsupport::TModalAnswers answers;
    answers.Box(mrOk);
    p.ImageEnTitlesImageSelect(b, three);
    ASSERT_EQ(answers.BoxTexts.size(), 1);
    EXPECT_EQ(answers.BoxTexts[0], MSG_ERR_OPEN_PREVIEW);
    EXPECT_EQ(PreviewSize(p).height(), 1080);
}

TEST_F(LayerPagesTest, ThePageTypeShowsOneBrowserAndArmsItsDragHintOnce)
{
    TMainForm &f = Start();
    f.SetShowDlgAfterTitles(false);
    TLayerOptionsPanel &p = f.LayerOptions();
    auto *texts = FindNamed<TImageEnMView>(f, "BrowserAddText");
    // The titles: their browser alone, the first one chosen and shown when asked.
    TImageEnMView *b = OpenTitles(f, 1);
    EXPECT_TRUE(b->Visible());
    EXPECT_FALSE(texts->Visible());
    b->Deselect();
    p.PanelTitlesTypeRefr(false);
    EXPECT_EQ(b->SelectedImage(), 0);
    EXPECT_EQ(PreviewSize(p).height(), 1080);
    b->SetSelectedImage(3);
    p.PanelTitlesTypeRefr(true);
    EXPECT_EQ(b->SelectedImage(), 3);

    // The titles hint is tried once a run.
    ASSERT_TRUE(p.TitlesHintTimer()->Enabled());
    p.TimerTitlesHintTimer(p.TitlesHintTimer());
    EXPECT_FALSE(p.TitlesHintTimer()->Enabled());
    EXPECT_EQ(p.TitlesHintTimer()->Tag(), 1);
    p.ButtonsTitleClick(2);
    EXPECT_FALSE(p.TitlesHintTimer()->Enabled());

    // The texts' hint waits for a clip on the storyboard and no layer yet.
    p.ButtonsTitleClick(1);
    EXPECT_TRUE(texts->Visible());
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(p.TextTitlesHintTimer()->Enabled());
    p.ButtonsTitleClick(2);
    b->SetSelectedImage(0);
    p.DropTitle(f.TimeLineControl()->ClientToScreen({40, 5}), 0);
    ASSERT_EQ(f.TimeLineControl()->Model()->FrameList()->Count(), 1);
    p.ButtonsTitleClick(1);
    ASSERT_TRUE(p.TextTitlesHintTimer()->Enabled());
    p.TimerTextTitlesHintTimer(p.TextTitlesHintTimer());
    EXPECT_EQ(p.TextTitlesHintTimer()->Tag(), 1);
    p.ButtonsTitleClick(1);
    EXPECT_FALSE(p.TextTitlesHintTimer()->Enabled());
}

TEST_F(LayerPagesTest, ShiftReleaseSelectsARangeAndADragLightsTheRowItIsFor)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    const bool savedSelectTrack = ProgramOptions.TimelineSelectTrack;
    ProgramOptions.TimelineSelectTrack = true;
    TImageEnMView *b = OpenTitles(f, 0);
    ASSERT_GT(b->Width(), b->ThumbWidth());
    ASSERT_GE(b->ImageCount(), 6);

    // A plain release sets the anchor; a shift release selects from it, either way.
    const TPoint one = CellCentre(b, 1), four = CellCentre(b, 4);
    p.ImageEnTitlesMouseDown(b, mbLeft, TShiftState{ssLeft}, one.X, one.Y);
    p.ImageEnTitlesMouseUp(b, mbLeft, {}, one.X, one.Y);
    EXPECT_EQ(p.TitlesStartIndex(), 1);
    p.ImageEnTitlesMouseUp(b, mbLeft, TShiftState{ssShift}, four.X, four.Y);
    std::vector<int32_t> chosen = b->MultiSelectedImages();
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int32_t>{1, 2, 3, 4}));
    const TPoint zero = CellCentre(b, 0);
    p.ImageEnTitlesMouseUp(b, mbLeft, TShiftState{ssShift}, zero.X, zero.Y);
    chosen = b->MultiSelectedImages();
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int32_t>{0, 1}));

    TTimeLineBlock &block = *f.TimeLineControl()->TimeLineBlock();
    auto *titles = FindNamed<TListBox>(f, "ListBoxTitleCtg");
    struct Case {
        int32_t Category;
        bool Several;
        bool Layers;
    };
    // Openings go to the storyboard, lower thirds over the video.
    for (const Case c : {Case{1, false, false}, Case{4, true, true}}) {
        titles->SetItemIndex(c.Category);
        p.ListBoxTitleCtgClick(titles);
        if (c.Several)
            b->SelectImages({0, 1});
        if (Mouse != nullptr)
            Mouse->SetCursorPos(f.TimeLineControl()->ClientToScreen({10, -50}));
        const TPoint at = CellCentre(b, 0);
        p.ImageEnTitlesMouseDown(b, mbLeft, TShiftState{ssLeft}, at.X, at.Y);
        p.ImageEnTitlesMouseMove(b, TShiftState{ssLeft}, at.X + 10, at.Y);
        ASSERT_TRUE(p.IsCatalogueDragging()) << c.Category;
        EXPECT_EQ(block.LayerLayers->Selected(), c.Layers) << c.Category;
        EXPECT_EQ(block.LayerSlides->Selected(), !c.Layers) << c.Category;
        ASSERT_NE(p.DragForm(), nullptr);
        EXPECT_EQ(p.DragForm()->Image2->Visible(), c.Several) << c.Category;
        EXPECT_EQ(p.DragForm()->Image1->Visible(), !c.Several) << c.Category;
        if (c.Several) {
            EXPECT_FALSE(p.DragForm()->Image2->Picture().isNull());
        }
        p.ImageEnTitlesMouseUp(b, mbLeft, {}, at.X + 10, at.Y);
        EXPECT_FALSE(block.LayerLayers->Selected());
        EXPECT_FALSE(block.LayerSlides->Selected());
    }
    ProgramOptions.TimelineSelectTrack = savedSelectTrack;
}

TEST_F(LayerPagesTest, SeveralChosenTitlesDragTogetherFromAPressOnOneOfThem)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    TImageEnMView *b = OpenTitles(f, 0);
    ASSERT_GE(b->ImageCount(), 3);
    QWidget *w = b->Widget();
    const auto send = [w](QEvent::Type Type, const TPoint &At) {
        const QPointF at(At.X, At.Y);
        const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(Type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // Dropped above the timeline, so nothing is added.
    if (Mouse != nullptr)
        Mouse->SetCursorPos(f.TimeLineControl()->ClientToScreen({10, -50}));
    b->SelectImages({0, 1, 2});
    const TPoint at = CellCentre(b, 1);
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseMove, {at.X + 12, at.Y});
    ASSERT_TRUE(p.IsCatalogueDragging());
    ASSERT_NE(p.DragForm(), nullptr);
    EXPECT_TRUE(p.DragForm()->Image2->Visible());
    send(QEvent::MouseButtonRelease, {at.X + 12, at.Y});
    EXPECT_EQ(b->MultiSelectedImagesCount(), 3);
    // A click without a drag chooses that title alone.
    send(QEvent::MouseButtonPress, at);
    send(QEvent::MouseButtonRelease, at);
    EXPECT_EQ(b->MultiSelectedImages(), (std::vector<int32_t>{1}));
}

TEST_F(LayerPagesTest, ANewTitleWearsTheBadgeAtItsTopRight)
{
    TMainForm &f = Start();
    TLayerOptionsPanel &p = f.LayerOptions();
    TImageEnMView *b = OpenTitles(f, 1);
    b->Deselect();
    const int32_t three = FindTitle(b, QStringLiteral("3"));
    const int32_t other = three == 0 ? 1 : 0;
    ASSERT_GE(three, 0);
    p.NewTitleMarks()->StringsNames.clear();
    const QImage before = b->Widget()->grab().toImage();
    p.NewTitleMarks()->StringsNames = {QStringLiteral("3")};
    const QImage after = b->Widget()->grab().toImage();
    // Pixels changed in the top right quarter of a cell.
    const auto changed = [&](int32_t Index) {
        int32_t n = 0;
        for (int32_t y = b->ImageY(Index); y < b->ImageY(Index) + b->ThumbHeight() / 2; ++y)
            for (int32_t x = b->ImageX(Index) + b->ThumbWidth() / 2; x < b->ImageX(Index) + b->ThumbWidth();
                 ++x)
                n += before.pixel(x, y) != after.pixel(x, y);
        return n;
    };
    EXPECT_GT(changed(three), 20);
    EXPECT_EQ(changed(other), 0);
}

namespace
{
struct TCategoryColumn {
    TPanel *Panel;
    TScrollBox *Box;
    TListBox *Texts;
    TListBox *Titles;
};

TCategoryColumn CategoryColumn(TMainForm &F)
{
    return {FindNamed<TPanel>(F, "PanelTitleCtg"), FindNamed<TScrollBox>(F, "ScrollBoxTitleCtg"),
            FindNamed<TListBox>(F, "ListBoxSimpleTextCtg"), FindNamed<TListBox>(F, "ListBoxTitleCtg")};
}

// The titles page shown on a main window Height pixels tall.
void ShowTitlesAt(TMainForm &F, int32_t Height)
{
    if (!F.Visible()) {
        F.Show();
        QApplication::processEvents();
    }
    F.SetBounds(0, 0, 1400, Height);
    F.SidePages()->SetVisible(true);
    F.SidePages()->SetActivePage(FindNamed<TTabSheet>(F, "PageTitles"));
    QApplication::processEvents();
}
} // namespace

// Both lists take one item height from the column's height, are as high as their rows, stand one
// gap apart inside the column, and the column scrolls when they do not fit.
TEST_F(LayerPagesTest, TheCategoryListsShareTheColumnAndScrollWhenTooLong)
{
    TMainForm &f = Start();
    ASSERT_FLOAT_EQ(ScreenScale, 1.0f);
    const TCategoryColumn c = CategoryColumn(f);
    ASSERT_GE(c.Texts->Count(), 2);
    ASSERT_EQ(c.Titles->Count(), 7);
    // Twenty text categories, read from another program folder.
    TempDir program;
    const QString root = program.path() + QLatin1Char('/');
    QDir().mkpath(root + QStringLiteral("Data/TitleImageCtg"));
    QByteArray names = "[english]\n";
    for (int i = 0; i < 20; ++i)
        names += "ctg" + QByteArray::number(i) + "=Category " + QByteArray::number(i) + "\n";
    testsupport::WriteFileBytes(root + QStringLiteral("Data/TitleImageCtg/TextCtgNames.dat"), names);
    const int32_t shipped = c.Texts->Count();
    const auto fillTexts = [&](bool Many) {
        std::optional<testsupport::TProgramFolderAt> at;
        if (Many)
            at.emplace(root);
        f.LayerOptions().ListCtgTextsInit();
        ASSERT_EQ(c.Texts->Count(), Many ? 20 : shipped);
    };
    struct Case {
        const char *Name;
        int32_t WindowHeight;
        bool ManyTexts;
        bool Scrolls;
    };
    const Case cases[] = {{"tall: the largest rows", 1000, false, false},
                          {"shorter: smaller rows that still fit", 760, false, false},
                          {"too many: the smallest rows and a scroll bar", 760, true, true},
                          {"tall but still too many", 1000, true, true},
                          {"the shipped ones again", 1000, false, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Name);
        fillTexts(k.ManyTexts);
        ShowTitlesAt(f, k.WindowHeight);
        const int32_t item = c.Texts->ItemHeight();
        EXPECT_EQ(c.Titles->ItemHeight(), item);
        EXPECT_EQ(c.Texts->Height(), item * c.Texts->Count() + 10);
        EXPECT_EQ(c.Titles->Height(), item * c.Titles->Count() + 10);
        const int32_t gap = c.Texts->Margins().Top();
        EXPECT_EQ(c.Titles->Margins().Top(), gap);
        EXPECT_EQ(c.Texts->Top(), gap);
        EXPECT_EQ(c.Titles->Top(), c.Texts->Top() + c.Texts->Height() + c.Texts->Margins().Bottom() + gap);
        const int32_t bottom = c.Titles->Top() + c.Titles->Height();
        TControlScrollBar &bar = c.Box->VertScrollBar();
        EXPECT_EQ(bar.Visible(), k.Scrolls);
        EXPECT_EQ(bottom > c.Box->Height(), k.Scrolls);
        // Beside a scroll bar the lists narrow so that the bar hides no part of them.
        const int32_t room = c.Box->Width() - (k.Scrolls ? SystemVScrollWidth() : 0);
        EXPECT_EQ(c.Texts->Left() + c.Texts->Width() + c.Texts->Margins().Right(), room);
        EXPECT_EQ(c.Titles->Width(), c.Texts->Width());
        if (k.Scrolls) {
            EXPECT_EQ(item, 23);
            EXPECT_EQ(gap, 1);
            // The last title category can be scrolled into view.
            bar.SetPosition(bottom);
            EXPECT_EQ(bar.Position(), bottom - c.Box->Height());
            bar.SetPosition(0);
        } else if (k.WindowHeight == 1000) {
            EXPECT_EQ(item, 30);
            EXPECT_EQ(gap, 7);
        } else {
            EXPECT_GT(item, 23);
            EXPECT_LT(item, 30);
        }
    }
}

// Refilled from a folder with no categories, both lists keep the smallest rows and height.
TEST_F(LayerPagesTest, EmptyCategoryListsKeepTheSmallestRowsAndHeight)
{
    TMainForm &f = Start();
    const TCategoryColumn c = CategoryColumn(f);
    ShowTitlesAt(f, 1000);
    ASSERT_EQ(c.Texts->ItemHeight(), 30);
    TempDir program;
    testsupport::TProgramFolderAt at(program.path() + QLatin1Char('/'));
    TLayerOptionsPanel &p = f.LayerOptions();
    p.ListCtgTextsInit();
    p.ListCtgTitlesInit();
    ASSERT_EQ(c.Texts->Count(), 0);
    ASSERT_EQ(c.Titles->Count(), 0);
    for (TListBox *list : {c.Texts, c.Titles}) {
        EXPECT_EQ(list->ItemHeight(), 23);
        EXPECT_EQ(list->Height(), 25);
    }
    EXPECT_FALSE(c.Box->VertScrollBar().Visible());
}
