// The titles page from its side button: with nothing on the storyboard it opens on the title
// categories; a category chosen in the column, a title added by double click shows in the preview;
// a caption dragged onto the preview lies over it, Undo and Redo take it off and back; the
// project saved and opened again shows both.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TitlesSteps.h"

#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <optional>
#include <vector>

namespace
{

// The shipped titles the story uses, neither animated (so whole from their first frame): "3" (an
// opening on a yellow page with a pink rule) and "22" (a caption in bright yellow letters; over the
// video only its texts are laid).
const QColor KOpeningPage(0xFF, 0xD1, 0x66);
const QColor KOpeningRule(0xEF, 0x47, 0x6F);
const QColor KCaptionInk(0xFF, 0xFF, 0x00);
const QString KTitlesPageProject = QStringLiteral("titled.zerazo");
// Rows of the title categories: all titles, openings, endings, celebrations, lower thirds, captions.
constexpr int KOpenings = 1;
constexpr int KCaptions = 5;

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

// The title preview's still picture stands in the player's place, showing Colour over at least
// MinPixels.
void ExpectTitlePreview(gui::TGuiDriver &D, const QColor &Colour, int MinPixels, const QString &What)
{
    D.WaitFor(What, [&] {
        if (D.IsShown(QStringLiteral("VyqProjectView")))
            return false;
        const std::optional<QRect> area = D.FindControl(QStringLiteral("PreviewTitleSlideImage"));
        return area.has_value() &&
               !gui::ColourBox(D.Grab(*area), QRect(QPoint(), area->size()), Colour, 30, MinPixels).isEmpty();
    });
}

// The frame the timeline draws round the row a dragged item is meant for.
const QColor KRowLit(0x33, 0xB2, 0xCD);
constexpr uint32_t KShift = 0xffe1;

int TitlesChosen(gui::TGuiDriver &D)
{
    return D.OnMain([] { return gui::Main()->LayerOptions().ImageEnTitles()->MultiSelectedImagesCount(); });
}

// The colour just left of each of the first cells of the titles browser, where the selection frame
// is drawn.
std::vector<QColor> CellEdges(gui::TGuiDriver &D, int Count)
{
    const QRect area = D.ControlRect(QStringLiteral("ImageEnTitles"));
    const QImage shot = D.Grab(area);
    const std::vector<QPoint> points = D.OnMain([Count] {
        TImageEnMView *b = gui::Main()->LayerOptions().ImageEnTitles();
        std::vector<QPoint> at;
        for (int i = 0; i < Count && i < b->ImageCount(); ++i)
            at.emplace_back(b->ImageX(i) - 2, b->ImageY(i) + b->ThumbHeight() / 2);
        return at;
    });
    std::vector<QColor> edges;
    for (const QPoint &p : points)
        edges.push_back(shot.rect().contains(p) ? shot.pixelColor(p) : QColor());
    return edges;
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
        // The caption under the icon.
        D.Click(QStringLiteral("ButtonTitles"), 0.5, 0.85);
        D.WaitShown(QStringLiteral("ImageEnTitles"));
        D.WaitShown(QStringLiteral("ListBoxTitleCtg"));
        D.Expect(!D.IsShown(QStringLiteral("BrowserAddText")), QStringLiteral("the text presets still show"));
        D.WaitFor(QStringLiteral("every title listed"), [&] { return TitlesShown(D) >= 24; });
        D.Shot(QStringLiteral("titles-page"));
    });

    D.Run(QStringLiteral("the openings category shows its five titles"), [&] {
        gui::ChooseTitleCategory(D, KOpenings);
        D.WaitFor(QStringLiteral("five openings"), [&] { return TitlesShown(D) == 5; });
        D.Shot(QStringLiteral("openings"));
    });

    D.Run(QStringLiteral("a chosen opening shows its picture in the player's place"), [&] {
        D.Expect(D.IsShown(QStringLiteral("VyqProjectView")),
                 QStringLiteral("the player hidden before a choice"));
        D.Display().Click(gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 2));
        ExpectTitlePreview(D, KOpeningPage, 20000,
                           QStringLiteral("the opening's page in the player's place"));
        ExpectTitlePreview(D, KOpeningRule, 200,
                           QStringLiteral("the opening's pink rule in the player's place"));
        D.Shot(QStringLiteral("opening-chosen"));
    });

    D.Run(QStringLiteral("an animated opening played to its end shows the title round its play mark"), [&] {
        // The first opening is animated: at its end the play button stands over its last frame.
        D.Display().Click(gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 0));
        D.WaitShown(QStringLiteral("ButtonPlayFootage"), 60000);
        D.Settle();
        const QRect button = D.ControlRect(QStringLiteral("ButtonPlayFootage"));
        const QImage around = D.Grab(button.adjusted(-6, 0, 0, 0));
        D.Shot(QStringLiteral("opening-played"));
        // The button's corner, off its round mark, shows what lies just left of the button.
        const QColor beside = around.pixelColor(1, around.height() / 2);
        const QColor corner = around.pixelColor(7, 1);
        D.Expect(std::abs(beside.red() - corner.red()) < 24 &&
                     std::abs(beside.green() - corner.green()) < 24 &&
                     std::abs(beside.blue() - corner.blue()) < 24,
                 QStringLiteral("the play button's corner is %1, the title beside it %2")
                     .arg(corner.name(), beside.name()));
    });

    D.Run(QStringLiteral("a shift click chooses a run of openings"), [&] {
        D.Display().Click(gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 0));
        D.WaitFor(QStringLiteral("the first opening chosen"), [&] { return TitlesChosen(D) == 1; });
        std::vector<QColor> one;
        D.WaitFor(QStringLiteral("a frame round the first opening"), [&] {
            one = CellEdges(D, 5);
            return one.size() == 5 && one[0] != one[4];
        });
        D.Display().KeyDown(KShift);
        D.Display().Click(gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 3));
        D.Display().KeyUp(KShift);
        D.WaitFor(QStringLiteral("four openings chosen"), [&] { return TitlesChosen(D) == 4; });
        D.WaitFor(QStringLiteral("frames round the first four openings and not the fifth"), [&] {
            const std::vector<QColor> run = CellEdges(D, 5);
            if (run.size() != 5)
                return false;
            for (int i = 0; i < 5; ++i)
                if ((run[size_t(i)] == one[0]) != (i < 4))
                    return false;
            return true;
        });
        D.Shot(QStringLiteral("openings-run"));
    });

    D.Run(QStringLiteral("an opening dragged over the timeline lights the clips row"), [&] {
        const QRect timeline = D.ControlRect(QStringLiteral("TimeLine"));
        D.Expect(
            gui::ColourBox(D.Grab(timeline), QRect(QPoint(), timeline.size()), KRowLit, 12, 60).isEmpty(),
            QStringLiteral("a row lit before the drag"));
        const QPoint from = gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 1);
        D.Display().MoveTo(from);
        D.Display().ButtonDown(1);
        for (int i = 1; i <= 12; ++i) {
            D.Display().MoveTo(from + (timeline.center() - from) * i / 12);
            D.Settle(40);
        }
        D.WaitFor(QStringLiteral("the clips row lit"), [&] {
            return !gui::ColourBox(D.Grab(timeline), QRect(QPoint(), timeline.size()), KRowLit, 12, 60)
                        .isEmpty();
        });
        D.Shot(QStringLiteral("opening-dragged"));
        // Let go back over the browser: nothing is added and the row goes dark.
        D.Display().MoveTo(from);
        D.Settle(100);
        D.Display().ButtonUp(1);
        D.WaitFor(QStringLiteral("the row dark again"), [&] {
            return gui::ColourBox(D.Grab(timeline), QRect(QPoint(), timeline.size()), KRowLit, 12, 60)
                .isEmpty();
        });
        D.Settle(500);
        D.Expect(D.OnMain([] { return gui::Main()->TimeLineControl()->Model()->FrameList()->Count(); }) == 0,
                 QStringLiteral("a clip added by a drop outside"));
    });

    D.Run(QStringLiteral("a double click adds the third opening to the storyboard"), [&] {
        D.Display().DoubleClick(gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 2));
        gui::ApplyTitleTexts(D);
        D.WaitFor(QStringLiteral("the status to count one clip"), [&] {
            return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('1'));
        });
        ExpectPreview(D, KOpeningPage, 2000, true, QStringLiteral("the opening's page in the preview"));
        ExpectPreview(D, KOpeningRule, 40, true, QStringLiteral("the opening's pink rule in the preview"));
        D.Shot(QStringLiteral("opening-added"));
    });

    D.Run(QStringLiteral("a caption dragged onto the preview lies over the opening"), [&] {
        ExpectPreview(D, KCaptionInk, 150, false, QStringLiteral("no yellow letters before the drop"));
        const QRect preview = D.ControlRect(QStringLiteral("VyqProjectView"));
        gui::ChooseTitleCategory(D, KCaptions);
        D.WaitFor(QStringLiteral("four captions"), [&] { return TitlesShown(D) == 4; });
        // The chosen caption's picture stands in the player's place until the drop.
        D.WaitGone(QStringLiteral("VyqProjectView"));
        const QPoint from = gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 1);
        D.Drag(from, preview.center(), 16);
        gui::ApplyTitleTexts(D);
        ExpectPreview(D, KCaptionInk, 150, true, QStringLiteral("the yellow letters in the preview"));
        ExpectPreview(D, KOpeningPage, 2000, true, QStringLiteral("the opening still under it"));
        D.Shot(QStringLiteral("caption-dropped"));
    });

    D.Run(QStringLiteral("Undo takes the caption off, Redo lays it again"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        ExpectPreview(D, KCaptionInk, 150, false, QStringLiteral("the yellow letters gone after Undo"));
        D.Click(QStringLiteral("SpeedButtonRedo"));
        ExpectPreview(D, KCaptionInk, 150, true, QStringLiteral("the yellow letters back after Redo"));
    });

    D.Run(QStringLiteral("the files page gives the player its place back"), [&] {
        D.Display().Click(gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 1));
        ExpectTitlePreview(D, KCaptionInk, 150, QStringLiteral("the chosen caption in the player's place"));
        D.Click(QStringLiteral("ButtonImportFiles"), 0.5, 0.85);
        D.WaitGone(QStringLiteral("PreviewTitleSlideImage"));
        ExpectPreview(D, KOpeningPage, 2000, true,
                      QStringLiteral("the project's opening back in the player"));
        ExpectPreview(D, KCaptionInk, 150, true, QStringLiteral("the project's caption back in the player"));
        D.Shot(QStringLiteral("files-page"));
    });

    gui::SaveAndExitStep(D, C.File(KTitlesPageProject));
}

GUI_PHASE(TitlesPageReopen)
{
    D.Run(QStringLiteral("the saved project shows the opening with the caption over it"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        ExpectPreview(D, KOpeningPage, 2000, true, QStringLiteral("the opening's page in the preview"));
        ExpectPreview(D, KCaptionInk, 150, true, QStringLiteral("the yellow letters in the preview"));
        D.Shot(QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, TitlesFromTheTitlesPageAreAddedByDoubleClickAndDragAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("titles-page"));
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("TitlesPage"), QStringLiteral("TitlesPageReopen"),
                                  KTitlesPageProject));
}
