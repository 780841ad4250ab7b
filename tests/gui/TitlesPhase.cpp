// Texts and titles through the menus: Project > Add text, the text typed, its fill colour and a
// coloured shadow set on its page; Video > Add caption opens the titles, and a caption title is laid
// over the clip. The preview shows them, and the project saved and opened again keeps the text, its
// fill and shadow and the title.
#include "DialogSteps.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TitlesSteps.h"
#include "WaitSteps.h"

#include "platform/gr32/GR32.h"
#include "src/graphics/VyqEffect.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqLayer.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqText.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/titles/TextLayerRules.h"

#include <QColor>
#include <QImage>

namespace
{

// The clip is dark blue, so its red and green (20 each) lie about 210 below the text's red and the
// shadow's green. A patch of either colour on the preview therefore cannot come from the clip.
const QColor KTitlesClipColour(0x14, 0x14, 0x50);
const QColor KTitlesFill(0xE6, 0x1E, 0x1E);
const QColor KShadow(0x1E, 0xE6, 0x1E);
// The shipped caption "22" writes in bright yellow letters.
const QColor KTitlesCaptionInk(0xFF, 0xFF, 0x00);
const QString KTyped = QStringLiteral("HELLO TITLES");
const QString KTitlesClip = QStringLiteral("ground.mp4");
const QString KTitlesProject = QStringLiteral("titles-story.zerazo");
// The captions' row in the title categories.
constexpr int KTitlesCaptions = 5;

using gui::Main;

// Alpha is dropped and the result is opaque, like the constants above, so the comparisons with ==
// depend on red, green and blue alone.
QColor Rgb(TColor32 C)
{
    return QColor(int(RedComponent(C)), int(GreenComponent(C)), int(BlueComponent(C)));
}

// The first text layer with the typed text, as the window holds it, and how many layer tracks the
// project has.
struct TTextState {
    // While this is false, Text is empty and both colours are default, invalid QColors, which
    // equal none of the constants. Waits on those fields then keep waiting rather than pass by
    // accident.
    bool Found = false;
    QString Text;
    QColor Fill;
    bool Shadow = false;
    QColor ShadowColour;
    // Counted even when no text layer is found; stays 0 while there is no main form.
    int Tracks = 0;
};

// The layers are read inside OnMain and copied into a plain struct, so the caller holds no pointer
// into the model. Each call takes a new snapshot, and a condition that calls it twice may see two
// different moments.
TTextState TextState(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TTextState s;
        TMainForm *f = Main();
        if (f == nullptr)
            return s;
        const TTimeLineModel &m = *f->TimeLineControl()->Model();
        s.Tracks = int(m.LayersList()->Count());
        for (int32_t t = 0; t < m.LayersList()->Count() && !s.Found; ++t) {
            // Just the first layer of each track is looked at. The cast gives null for a layer of
            // another kind, and that track is passed over.
            const auto *text =
                dynamic_cast<TVyqLayerText *>(m.LayersList()->GetLayer(t)->GetVyqLayerFromIndex(0));
            if (text == nullptr || text->Fill() == nullptr)
                continue;
            // The layer on track 0 is accepted whatever it reads, because the first step waits for
            // it before KTyped has been typed. On later tracks the text must match, so a caption
            // title's own text is not mistaken for the story's.
            if (t > 0 && text->Text()->Text() != KTyped)
                continue;
            s.Found = true;
            s.Text = text->Text()->Text();
            s.Fill = Rgb(text->Fill()->Solid());
            if (const TVyqEffectShadow *shadow = FirstShadow(*text)) {
                // The colour is recorded even when the shadow is switched off, so callers test
                // Shadow and ShadowColour together.
                s.Shadow = shadow->Enable();
                s.ShadowColour = Rgb(shadow->Color());
            }
        }
        return s;
    });
}

// The grabbed image starts at its own (0, 0), so the search rectangle has the page's size but not
// its screen position.
bool TitlesPreviewShows(gui::TGuiDriver &D, const QColor &Colour, int MinPixels)
{
    const QRect page = D.ControlRect(QStringLiteral("VyqProjectView"));
    return !gui::ColourBox(D.Grab(page), QRect(QPoint(), page.size()), Colour, 40, MinPixels).isEmpty();
}

void WaitPreview(gui::TGuiDriver &D, const QColor &Colour, int MinPixels, const QString &What)
{
    D.WaitFor(
        What, [&] { return TitlesPreviewShows(D, Colour, MinPixels); }, 20000);
}

// The checks share one snapshot, so they describe the same moment. The messages carry the values
// found, to show what was lost in saving.
void ExpectSaved(gui::TGuiDriver &D, const TTextState &S)
{
    D.Expect(S.Text == KTyped, QStringLiteral("the text reads \"%1\"").arg(S.Text));
    D.Expect(S.Fill == KTitlesFill, QStringLiteral("the text's fill is %1").arg(S.Fill.name()));
    D.Expect(S.Shadow && S.ShadowColour == KShadow,
             QStringLiteral("the text's shadow is %1").arg(S.ShadowColour.name()));
    // The text takes one track, so a caption title that survived brings the count to at least 2.
    D.Expect(S.Tracks >= 2, QStringLiteral("%1 layer tracks: no title beside the text").arg(S.Tracks));
}

} // namespace

// The steps build on each other: the clip at index 0 is what the text and later the caption lie
// over, and the last step saves the project that TitlesReopen loads.
GUI_PHASE(Titles)
{
    D.Run(QStringLiteral("Project > Add text adds a text over a clip"), [&] {
        gui::AddFileThroughButton(D, C.File(KTitlesClip), 1);
        gui::AddTextThroughTitlesPage(D);
        D.WaitFor(QStringLiteral("the text layer"), [&] { return TextState(D).Found; });
        gui::CloseUndoHint(D);
        if (!D.IsShown(QStringLiteral("MemoText")))
            D.Click(QStringLiteral("SpeedButtonOptions"));
        D.WaitShown(QStringLiteral("MemoText"));
    });

    D.Run(QStringLiteral("the typed text goes into the layer"), [&] {
        D.Click(QStringLiteral("MemoText"));
        // Selecting what the memo already holds makes the typing replace it. Otherwise the old
        // words would stay beside the new ones and the exact comparison with KTyped would never
        // hold.
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(KTyped);
        D.WaitFor(QStringLiteral("the layer's text"), [&] { return TextState(D).Text == KTyped; });
    });

    D.Run(QStringLiteral("a fill colour and a coloured shadow show on the preview"), [&] {
        if (!D.IsShown(QStringLiteral("ShapeTextSolid"))) {
            D.Click(QStringLiteral("PanelTitleTextBg"));
            D.WaitShown(QStringLiteral("ShapeTextSolid"));
        }
        D.Settle(300);
        gui::ChooseColour(D, QStringLiteral("ShapeTextSolid"), KTitlesFill);
        // The model is waited for before the preview, so a failure tells whether the colour missed
        // the layer or was not drawn.
        D.WaitFor(QStringLiteral("the layer's fill"), [&] { return TextState(D).Fill == KTitlesFill; });
        WaitPreview(D, KTitlesFill, 20, QStringLiteral("the text's fill on the preview"));
        if (!D.IsShown(QStringLiteral("ShapeTextShadow"))) {
            D.Click(QStringLiteral("PanelTitleTextShadow"));
            D.WaitShown(QStringLiteral("ShapeTextShadow"));
        }
        D.Settle(300);
        gui::ChooseColour(D, QStringLiteral("ShapeTextShadow"), KShadow);
        D.Settle(300);
        // A click on the check box toggles it, so it is clicked just when choosing the colour has
        // left the shadow off; otherwise the click would switch it off again.
        if (!TextState(D).Shadow)
            D.Click(QStringLiteral("CheckBoxTextShadow"));
        D.WaitFor(QStringLiteral("the layer's shadow"),
                  [&] { return TextState(D).Shadow && TextState(D).ShadowColour == KShadow; });
        WaitPreview(D, KShadow, 20, QStringLiteral("the shadow on the preview"));
        D.Shot(QStringLiteral("text-styled"));
    });

    D.Run(QStringLiteral("Video > Add caption lays a caption title over the clip"), [&] {
        // The caption is for the clip: the clip is chosen first.
        D.Display().Click(gui::SlideRowBox(D, 0).center());
        // The menu command acts on the current clip, so the selection must have arrived before the
        // menu opens.
        gui::WaitClipCurrent(D, 0);
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemVideoZUZ")});
        gui::ChooseTitleCategory(D, KTitlesCaptions);
        D.Display().DoubleClick(gui::BrowserCellCentre(D, QStringLiteral("ImageEnTitles"), 1));
        gui::ApplyTitleTexts(D);
        // The text already holds a track, so a count of 2 shows that the title has been laid.
        D.WaitFor(QStringLiteral("the title's tracks"), [&] { return TextState(D).Tracks >= 2; });
        // The player comes back to show the project.
        D.Click(QStringLiteral("ButtonImportFiles"), 0.5, 0.85);
        WaitPreview(D, KTitlesCaptionInk, 150, QStringLiteral("the caption's letters on the preview"));
        // Finding the red again shows that adding the caption neither removed nor covered the
        // text.
        WaitPreview(D, KTitlesFill, 20, QStringLiteral("the text's fill still on the preview"));
        D.Shot(QStringLiteral("caption-added"));
    });

    gui::SaveAndExitStep(D, C.File(KTitlesProject));
}

// Runs on the project saved by the Titles phase and changes nothing in it before leaving through
// the menu.
GUI_PHASE(TitlesReopen)
{
    D.Run(QStringLiteral("the saved project keeps the text, its look and the title"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        D.WaitFor(
            QStringLiteral("the text layer"), [&] { return TextState(D).Found; }, 30000);
        // Found says little by itself, since a text layer on track 0 counts whatever it reads; the
        // exact comparisons are made here on a fresh snapshot.
        ExpectSaved(D, TextState(D));
        // At the start only the text is due: the caption's track begins later.
        WaitPreview(D, KTitlesFill, 20, QStringLiteral("the text's fill on the preview"));
        D.Shot(QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, ATextTypedColouredAndShadowedAndACaptionTitleAreSavedAndReopened)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("titles"));
    // The clip must exist before the first phase adds it by the same name; if it cannot be made,
    // the assertion ends the test before a phase starts.
    ASSERT_TRUE(gui::MakeColourClip(run.File(KTitlesClip), KTitlesClipColour, 8));
    ASSERT_TRUE(
        gui::RunAndReopen(run, QStringLiteral("Titles"), QStringLiteral("TitlesReopen"), KTitlesProject));
}
