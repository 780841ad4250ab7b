// A text's look changed on its page: a clip, a text added from the titles page, its section headers
// titled and its colour picker drawn, its fill and stroke coloured through the colour dialog, both
// checked in the preview's pixels; Undo takes the stroke colour back, and the project saved and
// opened again shows the coloured text without it.
#include "DialogSteps.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TitlesSteps.h"

#include "platform/gr32/GR32.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/MainForm.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

namespace
{

// A dark blue ground, far from the fill and the stroke. Those two swap their red and green
// channels, so neither the clip nor one of them adds to the pixel count of the other.
const QColor KClipColour(0x14, 0x14, 0x50);
const QColor KFill(0xE6, 0x1E, 0x1E);
const QColor KStroke(0x1E, 0xE6, 0x1E);
const QString KClip = QStringLiteral("ground.mp4");
const QString KProject = QStringLiteral("text-look.zerazo");

using gui::Main;

// The first text layer's fill and its stroke's colour when it shows, as the window holds them.
struct TTextLook {
    bool Found = false;
    QColor Fill;
    bool Stroke = false;
    // Stays an invalid QColor while no stroke shows. That is unequal to KStroke, so a comparison
    // with != holds both for a stroke of another colour and for none.
    QColor StrokeColour;
};

// Takes the whole look in one call on the main thread, so the fields of one result belong
// together. Two calls in one condition are two separate looks.
TTextLook Look(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TTextLook look;
        TMainForm *f = Main();
        if (f == nullptr)
            return look;
        const TTimeLineModel &m = *f->TimeLineControl()->Model();
        if (m.LayersList()->Count() == 0)
            return look;
        // The first layer of the first row. A layer that is not a text casts to null and leaves
        // Found false, the same answer as for an empty project.
        const auto *text =
            dynamic_cast<TVyqLayerText *>(m.LayersList()->GetLayer(0)->GetVyqLayerFromIndex(0));
        if (text == nullptr || text->Fill() == nullptr)
            return look;
        look.Found = true;
        const TColor32 c = text->Fill()->Solid();
        // Built from red, green and blue alone, so the alpha is full and the result can be
        // compared with KFill by ==.
        look.Fill = QColor(int(RedComponent(c)), int(GreenComponent(c)), int(BlueComponent(c)));
        look.Stroke = text->Stroke() != nullptr && text->Stroke()->Enable();
        if (look.Stroke) {
            const TColor32 s = text->Stroke()->Solid();
            look.StrokeColour = QColor(int(RedComponent(s)), int(GreenComponent(s)), int(BlueComponent(s)));
        }
        return look;
    });
}

// How many preview pixels show Colour.
int PreviewPixels(gui::TGuiDriver &D, const QColor &Colour)
{
    const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
    const QImage shot = D.Grab(page);
    // Turns the share back into a count, as letters and their outline cover too little for a share
    // to say much: 0.001 of a 400 by 300 page is 120 pixels.
    return int(gui::ShareNear(shot, QRect(QPoint(), page.size()), Colour, 40) * page.width() * page.height());
}

// How many pixels of a light control are dark: its text or picture.
int DarkPixels(const QImage &Shot)
{
    int dark = 0;
    // value() is the largest of the three channels, so a pixel counts as dark when all of them are
    // below 120. A strong red such as 230, 30, 30 does not count. The comparison adds 0 or 1.
    for (int y = 0; y < Shot.height(); ++y)
        for (int x = 0; x < Shot.width(); ++x)
            dark += Shot.pixelColor(x, y).value() < 120;
    return dark;
}

// Twenty pixels is the line between shown and not shown. With Shown false the wait ends as soon as
// fewer than 20 remain, so a few stray pixels of a similar colour don't hold it up.
void WaitPreviewPixels(gui::TGuiDriver &D, const QColor &Colour, bool Shown, const QString &What)
{
    D.WaitFor(What, [&] { return (PreviewPixels(D, Colour) >= 20) == Shown; });
}

} // namespace

GUI_PHASE(TextPanel)
{
    D.Run(QStringLiteral("a clip and a text from the titles page"), [&] {
        gui::AddFileThroughButton(D, C.File(KClip), 1);
        gui::AddTextThroughTitlesPage(D);
        D.WaitFor(QStringLiteral("the text layer"), [&] { return Look(D).Found; });
        // The hint is closed before the picture is taken and the text page is worked on.
        gui::CloseUndoHint(D);
        D.Shot(QStringLiteral("text-added"));
    });

    D.Run(QStringLiteral("the text page's fill colour paints the text"), [&] {
        // The Edit button opens the page of the text just added.
        if (!D.IsShown(QStringLiteral("MemoText")))
            D.Click(QStringLiteral("SpeedButtonOptions"));
        D.WaitShown(QStringLiteral("MemoText"));
        // The fill section opens from its folded header.
        if (!D.IsShown(QStringLiteral("ShapeTextSolid"))) {
            D.Click(QStringLiteral("PanelTitleTextBg"));
            D.WaitShown(QStringLiteral("ShapeTextSolid"));
        }
        // Each section's header names it, and the colour picker shows its dropper.
        for (const char *title : {"LabelTitleTextBg", "LabelTitleTextShadow", "LabelTitleTextConture"}) {
            const QString name = QString::fromLatin1(title);
            // Grabs the label again on each try, as it may be painted a moment after its section
            // appears. Fifteen dark pixels are enough for a short title, while an empty light
            // header has none.
            D.WaitFor(QStringLiteral("%1 to show its title").arg(name),
                      [&] { return DarkPixels(D.Grab(D.ControlRect(name))) >= 15; });
        }
        D.WaitFor(QStringLiteral("the colour picker to show its dropper"), [&] {
            return DarkPixels(D.Grab(D.ControlRect(QStringLiteral("ButtonPipetteTextSolid")))) >= 15;
        });
        D.Shot(QStringLiteral("fill-section"));
        gui::ChooseColour(D, QStringLiteral("ShapeTextSolid"), KFill);
        // The layer has to hold the exact colour. The preview is then asked for pixels near it,
        // because the edges of letters blend with the ground.
        D.WaitFor(QStringLiteral("the layer's fill"), [&] { return Look(D).Fill == KFill; });
        WaitPreviewPixels(D, KFill, true, QStringLiteral("the text's fill on the preview"));
        D.Shot(QStringLiteral("filled"));
    });

    D.Run(QStringLiteral("a stroke colour shows the stroke"), [&] {
        if (!D.IsShown(QStringLiteral("ShapeTextConture"))) {
            D.Click(QStringLiteral("PanelTitleTextConture"));
            D.WaitShown(QStringLiteral("ShapeTextConture"));
        }
        D.Settle(300);
        gui::ChooseColour(D, QStringLiteral("ShapeTextConture"), KStroke);
        // The flag is checked along with the colour: choosing a colour also has to switch the
        // stroke on.
        D.WaitFor(QStringLiteral("the layer's stroke"),
                  [&] { return Look(D).Stroke && Look(D).StrokeColour == KStroke; });
        WaitPreviewPixels(D, KStroke, true, QStringLiteral("the stroke on the preview"));
        D.Shot(QStringLiteral("stroked"));
    });

    D.Run(QStringLiteral("Undo gives the stroke its style's look back and keeps the fill"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        // The stroke's flag is not asked for, since the text's style may bring a stroke of its
        // own; the chosen colour merely has to be gone. The fill still being KFill shows that one
        // step was undone and not two, and it rules out a missing layer.
        D.WaitFor(QStringLiteral("the stroke undone"),
                  [&] { return Look(D).StrokeColour != KStroke && Look(D).Fill == KFill; });
        WaitPreviewPixels(D, KStroke, false, QStringLiteral("no stroke on the preview"));
        WaitPreviewPixels(D, KFill, true, QStringLiteral("the fill still on the preview"));
        D.Shot(QStringLiteral("undone"));
    });

    gui::SaveAndExitStep(D, C.File(KProject));
}

// Runs on the project that the first phase saved after its Undo, so it checks what was stored and
// not what was left in memory.
GUI_PHASE(TextPanelReopen)
{
    D.Run(QStringLiteral("the saved project shows the filled text without its stroke"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        D.WaitFor(
            QStringLiteral("the text layer"), [&] { return Look(D).Found; }, 30000);
        // One look after the wait serves both checks. They are not waited for: a layer that has
        // been found must already have its stored colours.
        const TTextLook look = Look(D);
        D.Expect(look.Fill == KFill, QStringLiteral("the reopened text's fill is %1").arg(look.Fill.name()));
        D.Expect(look.StrokeColour != KStroke, QStringLiteral("the reopened text keeps the undone stroke"));
        WaitPreviewPixels(D, KFill, true, QStringLiteral("the text's fill on the preview"));
        D.Shot(QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, ATextsFillAndStrokeAreSetOnItsPageUndoneSavedAndReopened)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("text-panel"));
    // The clip has to be in the run's folder before the first phase, which adds it by this name.
    ASSERT_TRUE(gui::MakeColourClip(run.File(KClip), KClipColour, 8));
    ASSERT_TRUE(
        gui::RunAndReopen(run, QStringLiteral("TextPanel"), QStringLiteral("TextPanelReopen"), KProject));
}
