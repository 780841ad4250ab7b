// The effect editor as a user meets it: a red clip, Video > Apply effects, the settings button
// docks the editor, a black-and-white effect added from it turns the preview grey, a brightness
// effect joins it, dragging its brightness slider brightens the preview and Undo takes that back;
// a curves effect's window takes a curve drawn on its graph and applied brightens the preview.
// The saved project opened again holds the effects.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{

using gui::Main;

// The clip's colour, (200, 50, 50), which the first step recognises by red above 150 and green
// below 90.
const QColor KRed(0xC8, 0x32, 0x32);
const QString KEffectEditorProject = QStringLiteral("effecteditor.zerazo");
const QString KEffectEditorState = QStringLiteral("effecteditor.txt");
const QString KPreview = QStringLiteral("VyqProjectView");
const QString KEffectEditorGraph = QStringLiteral("FormCurves.img32Graph");

// The clip's stored effects, in order, by class name.
QString Stored(gui::TGuiDriver &D)
{
    const QString text = gui::FirstClipEffects(D);
    QStringList kinds;
    for (const char *kind : {"TGrayScaleEffect", "TBCSHEffect", "TCurvesEffect"})
        if (text.contains(QLatin1String(kind)))
            kinds << QLatin1String(kind);
    return kinds.join(u',');
}

// Without an editor it gives -1000, which fails both checks made on it: above 50 after the drag
// and exactly 0 after Undo.
int BrightnessPosition(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TFormEditPreset *e = Main()->EffectsPage().EditPreset();
        return e ? int(e->TrackBarBrightness->Position()) : -1000;
    });
}

// Judges by channel spread alone, so black and white count as grey as well. Steps that care how
// light the picture is compare lightness besides.
bool EffectEditorIsGrey(const QColor &C)
{
    return std::max({C.red(), C.green(), C.blue()}) - std::min({C.red(), C.green(), C.blue()}) <= 16;
}

// The preview's middle once it is grey and stays so: after an edit a frame may still be on its way,
// and the first grey seen can be the one before the edit.
QColor SteadyGrey(gui::TGuiDriver &D, const QString &Preview)
{
    // Starts as an invalid colour, which equals no real reading, so the first sample can never
    // pass as steady.
    QColor last;
    D.WaitFor(QStringLiteral("the preview to settle on a grey"), [&] {
        const QColor c = gui::MiddleColour(D, Preview);
        const bool steady = EffectEditorIsGrey(c) && c == last;
        last = c;
        // Spaces the readings out; two taken at once could both show the same outdated frame.
        if (!steady)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return steady;
    });
    return last;
}

// Adds an effect through the editor's add button; the effect list answers with Kind.
void AddEffect(gui::TGuiDriver &D, const QString &Kind)
{
    D.OnMain([Kind] {
        // Kind is captured by value because the stored function is called after this one may have
        // returned.
        if (TFormEditPreset *e = Main()->EffectsPage().EditPreset())
            e->ChooseEffectType = [Kind] { return Kind; };
        return 0;
    });
    D.Click(QStringLiteral("BtnAddEffect"));
}

} // namespace

GUI_PHASE(EffectEditor)
{
    D.Run(QStringLiteral("a red clip is added"), [&] {
        gui::AddFilesThroughButton(D, C.Work, {QStringLiteral("red.mp4")}, 1);
        gui::WaitMiddleColour(
            D, KPreview, QStringLiteral("red"),
            [](const QColor &c) { return c.red() > 150 && c.green() < 90; }, QStringLiteral("added"));
    });

    D.Run(QStringLiteral("Video > Apply effects and the settings button dock the editor"), [&] {
        // The effects page has to be open before its settings button can be pressed, and the later
        // steps need the editor that this button docks.
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemVideoEffect")});
        D.WaitShown(QStringLiteral("BrowserImages"));
        D.Click(QStringLiteral("SpeedButtonEffectsMode"));
        D.WaitShown(QStringLiteral("ListBoxApplyedEffects"));
        D.WaitShown(QStringLiteral("SpeedButtonSavePreset"));
        D.Shot(QStringLiteral("settings"));
    });

    D.Run(QStringLiteral("a black-and-white effect added turns the preview grey"), [&] {
        AddEffect(D, QStringLiteral("eftGrayScaleEffect"));
        // Waiting on the clip first separates an effect that was not added from a preview that was
        // not redrawn.
        D.WaitFor(QStringLiteral("the clip to hold the effect"),
                  [&] { return Stored(D) == "TGrayScaleEffect"; });
        gui::WaitMiddleColour(D, KPreview, QStringLiteral("grey"), EffectEditorIsGrey,
                              QStringLiteral("grey"));
    });

    // The new effect starts out neutral, so the preview should look as before; a picture that lost
    // its grey would mean the first effect was dropped or replaced.
    D.Run(QStringLiteral("a brightness effect added keeps the preview grey"), [&] {
        AddEffect(D, QStringLiteral("eftBCSHEffect"));
        D.WaitFor(QStringLiteral("the clip to hold both effects"),
                  [&] { return Stored(D) == "TGrayScaleEffect,TBCSHEffect"; });
        gui::WaitMiddleColour(D, KPreview, QStringLiteral("grey"), EffectEditorIsGrey,
                              QStringLiteral("two-effects"));
    });

    D.Run(QStringLiteral("dragging the brightness slider brightens the preview; Undo takes it back"), [&] {
        D.WaitShown(QStringLiteral("TrackBarBrightness"));
        // This reading is the base for two later comparisons, so a frame still on its way from the
        // previous step would shift both.
        const QColor before = SteadyGrey(D, KPreview);
        // The full text and not the list of names, because moving the slider changes a value
        // inside an effect and leaves the names alone.
        const QString stored = gui::FirstClipEffects(D);
        const QRect bar = D.ControlRect(QStringLiteral("TrackBarBrightness"));
        // Starts at the middle, where the thumb stands at 0, and stops 4 pixels short of the right
        // end to stay on the control.
        D.Drag(bar.center(), QPoint(bar.right() - 4, bar.center().y()));
        D.WaitFor(QStringLiteral("the clip to hold the new brightness"),
                  [&] { return gui::FirstClipEffects(D) != stored; });
        // A gain above 40 is well beyond noise: from a lightness of 100, the picture has to reach
        // at least 141. It must also stay grey, so both effects are at work.
        gui::WaitMiddleColour(
            D, KPreview, QStringLiteral("brighter grey"),
            [&](const QColor &c) { return EffectEditorIsGrey(c) && c.lightness() > before.lightness() + 40; },
            QStringLiteral("brighter"));
        D.Expect(BrightnessPosition(D) > 50,
                 QStringLiteral("the slider stands at %1").arg(BrightnessPosition(D)));
        D.Click(QStringLiteral("SpeedButtonUndo"));
        // Undo has to restore the stored text exactly, not merely move the brightness back near
        // its old value.
        D.WaitFor(QStringLiteral("the clip's brightness to come back"),
                  [&] { return gui::FirstClipEffects(D) == stored; });
        // The picture gets a small tolerance that the stored text does not: from 100, anything
        // from 88 to 112 is accepted.
        gui::WaitMiddleColour(
            D, KPreview, QStringLiteral("the grey before the drag"),
            [&](const QColor &c) { return std::abs(c.lightness() - before.lightness()) <= 12; },
            QStringLiteral("undone"));
        // Shows that the editor's own control follows Undo, besides the clip and the preview.
        D.Expect(BrightnessPosition(D) == 0,
                 QStringLiteral("after Undo the slider stands at %1").arg(BrightnessPosition(D)));
    });

    D.Run(QStringLiteral("a curve drawn in the curves window and applied brightens the preview"), [&] {
        // Read before the curves effect is added, so the final comparison covers adding the effect
        // and applying the curve together.
        const QColor before = gui::MiddleColour(D, KPreview);
        AddEffect(D, QStringLiteral("eftCurvesEffect"));
        D.WaitFor(QStringLiteral("the clip to hold the curves effect"),
                  [&] { return Stored(D) == "TGrayScaleEffect,TBCSHEffect,TCurvesEffect"; });
        D.WaitShown(QStringLiteral("ButtonCurves"));
        // Taken once the effect is in the clip. A later difference then means that the curve was
        // applied, not that the effect was added.
        const QString stored = gui::FirstClipEffects(D);
        D.Click(QStringLiteral("ButtonCurves"));
        D.WaitWindow(QStringLiteral("FormCurves"));
        D.WaitShown(QStringLiteral("FormCurves.img32Graph"));
        // Clear of the grid lines at the quarters; the straight curve crosses it at 70 % down.
        double straight = -1;
        // Waits for a reading between 0.65 and 0.75, so the graph is known to be drawn before the
        // drag. The starting -1 is out of that range, and the value found is kept as the height to
        // compare with.
        D.WaitFor(QStringLiteral("the straight curve across the column at 70 %"), [&] {
            straight = gui::DarkRowAt(D, KEffectEditorGraph, 0.3);
            return std::abs(straight - 0.7) < 0.05;
        });
        const QRect graph = D.ControlRect(QStringLiteral("FormCurves.img32Graph"));
        // Pulls the curve's midpoint from half height up to a fifth from the top, which maps
        // middle tones to lighter ones.
        D.Drag(graph.center(), QPoint(graph.center().x(), graph.top() + graph.height() / 5));
        // Measured at the same column as before, away from the dragged point: from 0.7, the curve
        // has to rise above 0.5. Smaller numbers are higher up.
        D.WaitFor(QStringLiteral("the drawn curve across the column above %1").arg(straight - 0.2), [&] {
            const double lifted = gui::DarkRowAt(D, KEffectEditorGraph, 0.3);
            // A negative reading is no position on the graph, yet it would pass the second test,
            // so it is turned away first.
            return lifted >= 0 && lifted < straight - 0.2;
        });
        D.Shot(QStringLiteral("curve-drawn"));
        D.Click(QStringLiteral("FormCurves.ButtonApply"));
        // The clip is looked at after the window has closed, so the change is one that outlasts
        // it.
        D.WaitGone(QStringLiteral("FormCurves.img32Graph"));
        D.WaitFor(QStringLiteral("the clip to hold the drawn curve"),
                  [&] { return gui::FirstClipEffects(D) != stored; });
        // Grey clip, neutral brightness and lifted curve add up to a lighter grey: from 100, at
        // least 131.
        gui::WaitMiddleColour(
            D, KPreview, QStringLiteral("a lighter grey"),
            [&](const QColor &c) { return EffectEditorIsGrey(c) && c.lightness() > before.lightness() + 30; },
            QStringLiteral("curve-applied"));
    });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KEffectEditorProject));
        // Stores the effect names alone, so the reopening phase compares which effects are there
        // and not their settings.
        testsupport::WriteFileBytes(C.File(KEffectEditorState), Stored(D).toUtf8());
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(EffectEditorReopen)
{
    D.Run(QStringLiteral("the saved project holds both effects"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QString saved = QString::fromUtf8(testsupport::ReadFileBytes(C.File(KEffectEditorState)));
        // An empty list can mean that the project is still loading, so the comparison waits until
        // at least one effect is found.
        D.WaitFor(
            QStringLiteral("the clip"), [&] { return !Stored(D).isEmpty(); }, 30000);
        D.Expect(Stored(D) == saved, QStringLiteral("reopened as %1, saved as %2").arg(Stored(D), saved));
        // Shows that the effects are applied to the picture after loading, not just listed in the
        // project.
        gui::WaitMiddleColour(D, KPreview, QStringLiteral("grey"), EffectEditorIsGrey,
                              QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, EffectsAddedInTheEditorShowOnThePreviewAndAreSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("effecteditor"));
    // The clip has to be in the run's folder before the first phase adds it by name.
    ASSERT_TRUE(gui::MakeColourClip(run.File(QStringLiteral("red.mp4")), KRed, 6));
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("EffectEditor"), QStringLiteral("EffectEditorReopen"),
                                  KEffectEditorProject));
}
