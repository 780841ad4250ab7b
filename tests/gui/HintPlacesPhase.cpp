// First-use hints stand by what they point at: the improvements hint of a photo's panel hangs
// from its button inside the window, its lines whole, and goes, its fade-out too, when the panel
// closes; the undo hint after a change applied in the panel points at the Undo button; the effects
// hint rings its places where the window shows them, and its close button stays inside the window,
// clear of the window's own buttons, after the window shrinks.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/clipeditors/hints/FormHintImprove.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/MainForm.h"
#include "src/sharedforms/FormHintHistory.h"
#include "src/sharedforms/HintOverlays.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace
{

using gui::Main;

// The test writes the fixtures under these names in the parent and the phase opens them in the
// child, so both must use the same constants.
const QString KHintClip = QStringLiteral("hint-clip.mp4");
const QString KHintPhoto = QStringLiteral("hint-photo.png");

// Finds a control by name among all widgets of the process. A hidden one counts as absent, which
// is how the phase sees that the panel has closed. Widgets belong to the GUI thread, so call it
// from inside a function given to OnMain or WaitForMain.
QWidget *HintShownWidget(const QString &Name)
{
    for (QWidget *w : QApplication::allWidgets())
        if (const TControl *c = TControl::FromWidget(w); c && c->Name() == Name && w->isVisible())
            return w;
    return nullptr;
}

// Pixels of the hint bubbles' colour within Area of the screen shot.
int BubblePixels(const QImage &Shot, const QRect &Area)
{
    // Area is cut to the shot, so a bubble partly off the screen reads no pixel outside it, and an
    // empty Area gives 0. Each channel may differ by up to 3: red 0x33 is 51, so 48 to 54 match.
    int count = 0;
    for (int y = std::max(Area.top(), 0); y <= std::min(Area.bottom(), Shot.height() - 1); ++y)
        for (int x = std::max(Area.left(), 0); x <= std::min(Area.right(), Shot.width() - 1); ++x)
            if (const QColor c = Shot.pixelColor(x, y); std::abs(c.red() - 0x33) < 4 &&
                                                        std::abs(c.green() - 0x3D) < 4 &&
                                                        std::abs(c.blue() - 0x61) < 4)
                ++count;
    return count;
}

// The improvements hint of the selected clip's panel: at its button, inside the window, its lines
// whole on the bubble. Answers where the bubble stands on the screen.
QRect ImprovementsHintHoldsItsLines(gui::TGuiDriver &D, int Clip, const QString &Shot)
{
    // Clips count from 0 here: the photo, added second, is asked for as 1.
    D.OnMain([Clip] {
        if (TMainForm *f = Main())
            f->TimeLineModel()->SelectFrame(Clip, false, false);
        return 0;
    });
    // A click on a disabled button does nothing, so the button has to be enabled first.
    gui::WaitMainControlEnabled(D, QStringLiteral("SpeedButtonOptions"));
    D.Click(QStringLiteral("SpeedButtonOptions"));
    D.WaitShown(QStringLiteral("FormOptions"));
    D.Click(QStringLiteral("ButtonCtgGeneral"));
    // The hint can be visible while it is still fading in; the fade counts as done once TimerShow
    // has stopped.
    D.WaitForMain(
        QStringLiteral("the improvements hint faded in"),
        [] { return IsHintImproveVisible() && !FormHintImprove()->TimerShow->Enabled(); }, 20000);
    QString fault;
    QRect balloon;
    // Each poll returns the text of the first rule that does not hold, and an empty text means
    // that all hold. The panel and the hint may still be settling, so a fault in one poll is not
    // yet a failure.
    D.WaitFor(QStringLiteral("the improvements hint at its button, its lines whole"), [&] {
        fault = D.OnMain([&balloon] {
            QWidget *panel = HintShownWidget(QStringLiteral("FormOptions"));
            QWidget *button = HintShownWidget(QStringLiteral("ButtonCtgImprovement"));
            TFormHintImprove *hint = FormHintImprove();
            if (!panel || !button || !hint || !hint->Visible())
                return QStringLiteral("no panel or hint");
            // Bubble, window and button have different parents, so their places are compared in
            // screen coordinates. OnMain hands back a result, so balloon is filled before the
            // driver reads it.
            balloon = QRect(hint->Image->Widget()->mapToGlobal(QPoint(0, 0)), hint->Image->Widget()->size());
            QWidget *window = panel->window();
            if (!QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(balloon))
                return QStringLiteral("the hint leaves the window");
            // The pointer's tip lies 37 px right of and 4 px below the bubble's corner: a bubble
            // at 500,300 needs the button to cover 537,304.
            if (!QRect(button->mapToGlobal(QPoint(0, 0)), button->size())
                     .contains(balloon.topLeft() + QPoint(37, 4)))
                return QStringLiteral("the hint's pointer is off its button");
            // The label's place counts from the bubble's own corner, so it is held against a
            // rectangle starting at 0,0.
            const TsLabel *lines = hint->LabelHint1;
            if (lines->WordWrap() ||
                !QRect(QPoint(0, 0), balloon.size())
                     .contains(QRect(lines->Left(), lines->Top(), lines->Width(), lines->Height())))
                return QStringLiteral("the hint's lines are broken or leave the bubble");
            // Measures each line in the label's own font. A line exactly as wide as the label
            // still fits; one pixel more is a cut line.
            const QFontMetrics metrics(lines->Font().ToQFont());
            for (const QString &line : lines->Caption().split(QStringLiteral("\r\n")))
                if (metrics.horizontalAdvance(line) > lines->Width())
                    return QStringLiteral("the line \"%1\" is cut").arg(line);
            return QString();
        });
        return fault.isEmpty();
    });
    D.Shot(Shot);
    return balloon;
}

} // namespace

// The steps build on each other and cannot be reordered: the photo's hint gives the area checked
// after the panel closes, the changed length brings the undo hint, and the effects hint opened in
// one step is measured in the next. The last step saves and exits, since RunPhase expects the
// program to end by itself.
GUI_PHASE(HintPlaces)
{
    D.Run(QStringLiteral("a clip and a photo are added"), [&] {
        gui::AddFileThroughButton(D, C.File(KHintClip), 1);
        gui::AddFileThroughButton(D, C.File(KHintPhoto), 2);
    });

    // Lives outside the steps because the next one looks at this part of the screen after the hint
    // has gone.
    QRect improvements;
    D.Run(QStringLiteral("the photo's improvements hint holds its lines whole at its button"),
          [&] { improvements = ImprovementsHintHoldsItsLines(D, 1, QStringLiteral("photo-hint")); });

    D.Run(QStringLiteral("a length applied in the panel: the undo hint points at the Undo button"), [&] {
        // Ctrl+A selects the old length, so the typed 3 replaces it instead of being added to it.
        D.Click(QStringLiteral("DecimalSpinEditLength"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(QStringLiteral("3"));
        D.Keys(QStringLiteral("Tab"));
        D.Click(QStringLiteral("ButtonOptionsClose"));
        // The press on the close button starts the hint's fade-out; the panel gone, nothing of the
        // hint stays over the page in its place.
        D.WaitForMain(QStringLiteral("the panel closed"),
                      [] { return !HintShownWidget(QStringLiteral("FormOptions")); });
        // Looks at the pixels on the screen and not at the hint's visible flag, so a remnant of
        // the fade-out is found too; a single pixel of the bubble's colour fails the step.
        D.Expect(BubblePixels(D.Shot(QStringLiteral("panel-closed")), improvements) == 0,
                 QStringLiteral("the improvements hint stays over the files page"));
        D.WaitForMain(
            QStringLiteral("the undo hint"), [] { return IsFormHintHistoryVisible(); }, 20000);
        D.WaitFor(QStringLiteral("the undo hint's pointer on the Undo button"), [&] {
            const QRect undo = D.ControlRect(QStringLiteral("SpeedButtonUndo"));
            // A hidden hint gives an empty rectangle. The isEmpty test below has to reject it,
            // because its corners would still yield a tip, at 21,-1.
            const QRect balloon = D.OnMain([] {
                TFormHintHistory *h = FormHintHistory();
                return h && h->Visible()
                           ? QRect(h->Image->Widget()->mapToGlobal(QPoint(0, 0)), h->Image->Widget()->size())
                           : QRect();
            });
            // The pointer's tip: 21 px in from the bubble's left, at its bottom.
            const QPoint tip(balloon.left() + 21, balloon.bottom());
            // The hint is no bigger than its bubble: a larger one fades in from the window's corner.
            const bool bubbleSized = D.OnMain([] {
                TFormHintHistory *h = FormHintHistory();
                return h && h->Widget()->size() == h->Image->Widget()->size();
            });
            // The tip may stand up to 8 px above the button, and the bubble must end above the
            // button's last row. With the button on rows 700 to 729, the bubble's bottom may lie
            // on rows 692 to 728.
            return bubbleSized && !balloon.isEmpty() && undo.adjusted(0, -8, 0, 0).contains(tip) &&
                   balloon.bottom() < undo.bottom();
        });
        D.Shot(QStringLiteral("undo-hint"));
        gui::CloseUndoHint(D);
    });

    D.Run(QStringLiteral("the effects hint rings its list where the window shows it"), [&] {
        // The child marked this hint as seen before the program started, so the mark has to go
        // before the button is clicked. A failed removal is reported here instead of showing up
        // later as a timeout.
        const bool unmarked = D.OnMain([] {
            TRegistry reg;
            return OpenSettingsKey(&reg) && reg.DeleteValue(HintOverlayValueName(THintOverlayKind::Effects));
        });
        D.Expect(unmarked, QStringLiteral("the effects hint's mark could not be removed"));
        D.Click(QStringLiteral("ButtonEffects"), 0.5, 0.85);
        D.WaitForMain(
            QStringLiteral("the effects hint over the window"), [] { return IsEffectsHintVisible(); }, 30000);
        // The clip's panel went with the files page: its hint went with it.
        D.WaitForMain(QStringLiteral("the improvements hint gone with its panel"),
                      [] { return !IsHintImproveVisible(); });
        const QRect list = D.ControlRect(QStringLiteral("ListBoxPresetCategoryesList"));
        // The target's rectangle counts from the overlay's corner and is mapped to the screen to
        // compare with the list. No overlay or no target gives an empty rectangle, which the check
        // below refuses.
        const QRect ring = D.OnMain([] {
            THintOverlay *o = OpenHintOverlay(THintOverlayKind::Effects);
            if (!o || o->Targets.empty())
                return QRect();
            const TRect &r = o->Targets[0].Rect;
            return QRect(o->Widget()->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
        });
        // The ring must start exactly at the list's top left corner; it may be narrower than the
        // list but must not pass its right edge. The heights are printed for the reader and not
        // compared.
        D.Expect(!ring.isEmpty() && ring.left() == list.left() && ring.top() == list.top() &&
                     ring.right() <= list.right(),
                 QStringLiteral("the ring at %1,%2 %3x%4, the list at %5,%6 %7x%8")
                     .arg(ring.x())
                     .arg(ring.y())
                     .arg(ring.width())
                     .arg(ring.height())
                     .arg(list.x())
                     .arg(list.y())
                     .arg(list.width())
                     .arg(list.height()));
        D.Shot(QStringLiteral("effects-hint"));
    });

    D.Run(QStringLiteral("the window shrinks: the hint's close button stays inside it, under its buttons"),
          [&] {
              D.OnMain([] {
                  if (TMainForm *f = Main())
                      f->SetBounds(f->Left(), f->Top(), 1100, 760);
                  return 0;
              });
              D.WaitFor(
                  QStringLiteral("the close button inside the shrunk window, clear of its buttons"), [&] {
                      return D.OnMain([] {
                          THintOverlay *o = OpenHintOverlay(THintOverlayKind::Effects);
                          TMainForm *f = Main();
                          // Until the form has its new width the answer is no, so the places from
                          // before the shrinking cannot pass the check.
                          if (!o || !f || f->Width() != 1100)
                              return false;
                          const QWidget *b = o->ButtonClose->Widget();
                          const QRect close(o->Widget()->mapToGlobal(b->pos()), b->size());
                          const QRect window(f->Widget()->mapToGlobal(QPoint(0, 0)), f->Widget()->size());
                          // The top of the close button must be at or below the first row under
                          // this strip: a strip 40 px high at row 100 asks for row 140 or lower.
                          // With the strip hidden there is nothing to keep clear of.
                          const QWidget *strip = HintShownWidget(QStringLiteral("PanelMainTop"));
                          const bool clear =
                              !strip || close.top() >= strip->mapToGlobal(QPoint(0, strip->height())).y();
                          // Being inside is not enough: the button must also end in the window's
                          // last 60 columns. With the window's right edge at 1099, its own right
                          // edge must lie between 1040 and 1099, so a button left in the middle
                          // fails.
                          return window.contains(close) && clear && close.right() > window.right() - 60;
                      });
                  });
              D.Shot(QStringLiteral("effects-hint-shrunk"));
              // The overlay lies over the window, so it has to be gone before the last step works
              // with the window's own controls.
              D.Display().PressKeys(QStringLiteral("Escape"));
              D.WaitForMain(QStringLiteral("the effects hint gone"), [] { return !IsEffectsHintVisible(); });
          });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("hint-places.zerazo")));
}

TEST(GuiStory, HintsStandByWhatTheyPointAtAndCoverNothingElse)
{
    // Skips before the run object exists, so no folders are made for a test that cannot run.
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("hint-places"));
    // The fixtures must exist before the phase starts. Their colours are far from the bubble's,
    // green 0x70 and red 0x90 against 0x3D and 0x33, so a picture of them on the page is not
    // counted as a remnant of the hint.
    ASSERT_TRUE(gui::MakeSoundingClip(run.File(KHintClip), QColor(0x20, 0x70, 0x40), 2, QSize(320, 240)));
    QImage photo(320, 240, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved.
    photo.fill(QColor(0x90, 0x40, 0x30));
    ASSERT_TRUE(photo.save(run.File(KHintPhoto)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("HintPlaces")));
}
