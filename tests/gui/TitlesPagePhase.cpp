// The titles page from its side button: with nothing on the storyboard it opens on the title
// categories; a category chosen in the column, a title added by double click shows in the preview;
// a lower third dragged onto the preview lies over it, Undo and Redo take it off and back; the
// project saved and opened again shows both.
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "TitlesSteps.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>

#include <chrono>
#include <thread>

namespace
{

// The shipped titles the story uses: "1" (an opening on a deep blue page with a golden rule) and
// "18" (a lower third on a red band).
const QColor KOpeningPage(0x1B, 0x2A, 0x49);
const QColor KOpeningRule(0xF2, 0xB1, 0x34);
const QColor KLowerThirdBand(0xE6, 0x39, 0x46);
const QString KProject = QStringLiteral("titled.zerazo");
// Rows of the title categories: all titles, openings, endings, celebrations, lower thirds.
constexpr int KOpenings = 1;
constexpr int KLowerThirds = 4;

// The preview's pixels hold Colour over at least MinPixels.
bool PreviewShows(gui::TGuiDriver &D, const QColor &Colour, int MinPixels)
{
    const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
    return !gui::ColourBox(D.Grab(page), QRect(QPoint(), page.size()), Colour, 30, MinPixels).isEmpty();
}

void ExpectPreview(gui::TGuiDriver &D, const QColor &Colour, int MinPixels, bool Shown, const QString &What)
{
    D.WaitFor(
        What, [&] { return PreviewShows(D, Colour, MinPixels) == Shown; }, 20000);
}

void ChooseTitleCategory(gui::TGuiDriver &D, int Row)
{
    const QRect list = D.ControlRect(QStringLiteral("ListBoxTitleCtg"));
    constexpr int itemHeight = 32;
    D.Display().Click(QPoint(list.left() + 60, list.top() + Row * itemHeight + itemHeight / 2));
    D.WaitFor(QStringLiteral("category %1 chosen").arg(Row), [&] {
        return D.OnMain([Row] {
            auto *list =
                dynamic_cast<TListBox *>(gui::Main()->FindComponent(QStringLiteral("ListBoxTitleCtg")));
            return list != nullptr && list->ItemIndex() == Row;
        });
    });
    D.Settle(300);
}

// The dialog that offers a new title's texts comes (when it does) at once: it is applied as it is.
void ApplyTitleTexts(gui::TGuiDriver &D)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (D.IsShown(QStringLiteral("FormAfterTitles.ButtonApply"))) {
            D.Settle(300);
            D.Click(QStringLiteral("FormAfterTitles.ButtonApply"));
            D.WaitGone(QStringLiteral("FormAfterTitles.ButtonApply"));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

int TitlesShown(gui::TGuiDriver &D)
{
    return D.OnMain([] { return gui::Main()->LayerOptions().ImageEnTitles()->ImageCount(); });
}

} // namespace

GUI_PHASE(TitlesPage)
{
    D.Run(QStringLiteral("the side button opens the titles page on the title categories"), [&] {
        D.WaitShown(QStringLiteral("ButtonTitles"), 30000);
        D.Click(QStringLiteral("ButtonTitles"));
        D.WaitShown(QStringLiteral("ImageEnTitles"));
        D.WaitShown(QStringLiteral("ListBoxTitleCtg"));
        D.Expect(!D.IsShown(QStringLiteral("BrowserAddText")), QStringLiteral("the text presets still show"));
        D.WaitFor(QStringLiteral("every title listed"), [&] { return TitlesShown(D) >= 24; });
        D.Shot(QStringLiteral("titles-page"));
    });

    D.Run(QStringLiteral("the openings category shows its five titles"), [&] {
        ChooseTitleCategory(D, KOpenings);
        D.WaitFor(QStringLiteral("five openings"), [&] { return TitlesShown(D) == 5; });
        D.Shot(QStringLiteral("openings"));
    });

    D.Run(QStringLiteral("a double click adds the first opening to the storyboard"), [&] {
        D.Display().DoubleClick(gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 0));
        ApplyTitleTexts(D);
        D.WaitFor(QStringLiteral("the status to count one clip"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('1'));
        });
        ExpectPreview(D, KOpeningPage, 2000, true, QStringLiteral("the opening's page in the preview"));
        ExpectPreview(D, KOpeningRule, 40, true, QStringLiteral("the opening's golden rule in the preview"));
        D.Shot(QStringLiteral("opening-added"));
    });

    D.Run(QStringLiteral("a lower third dragged onto the preview lies over the opening"), [&] {
        ChooseTitleCategory(D, KLowerThirds);
        D.WaitFor(QStringLiteral("five lower thirds"), [&] { return TitlesShown(D) == 5; });
        ExpectPreview(D, KLowerThirdBand, 200, false, QStringLiteral("no red band before the drop"));
        const QPoint from = gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 2);
        const QRect preview = D.ControlRect(QStringLiteral("VyqProjectView"));
        D.Drag(from, preview.center(), 16);
        ApplyTitleTexts(D);
        ExpectPreview(D, KLowerThirdBand, 200, true, QStringLiteral("the red band in the preview"));
        ExpectPreview(D, KOpeningPage, 2000, true, QStringLiteral("the opening still under it"));
        D.Shot(QStringLiteral("lower-third-dropped"));
    });

    D.Run(QStringLiteral("Undo takes the lower third off, Redo lays it again"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        ExpectPreview(D, KLowerThirdBand, 200, false, QStringLiteral("the red band gone after Undo"));
        D.Click(QStringLiteral("SpeedButtonRedo"));
        ExpectPreview(D, KLowerThirdBand, 200, true, QStringLiteral("the red band back after Redo"));
    });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        const QString path = C.File(KProject);
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
        D.WaitShown(QStringLiteral("fileNameEdit"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(path);
        D.Keys(QStringLiteral("Return"));
        D.WaitGone(QStringLiteral("fileNameEdit"));
        D.WaitFor(QStringLiteral("the project file"), [&] { return QFileInfo(path).size() > 0; });
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitProgramEnd(20000);
    });
}

GUI_PHASE(TitlesPageReopen)
{
    D.Run(QStringLiteral("the saved project shows the opening with the lower third over it"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        ExpectPreview(D, KOpeningPage, 2000, true, QStringLiteral("the opening's page in the preview"));
        ExpectPreview(D, KLowerThirdBand, 200, true, QStringLiteral("the red band in the preview"));
        D.Shot(QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitProgramEnd(20000);
    });
}

TEST(GuiStory, TitlesFromTheTitlesPageAreAddedByDoubleClickAndDragAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("titles-page"));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("TitlesPage")));
    const QString project = run.File(KProject);
    ASSERT_GT(QFileInfo(project).size(), 0) << "no saved project";
    ASSERT_TRUE(run.RunPhase(QStringLiteral("TitlesPageReopen"), {project}));
}
