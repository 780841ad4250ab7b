// First-use hints stand by what they point at and cover nothing else: the improvements hint of a
// photo's panel hangs from its button over none of the panel's other controls, inside the window,
// and goes when another page takes the panel's place; the undo hint after a change applied in the
// panel points at the Undo button; the effects hint rings its places where the window
// shows them, and its close button stays inside the window, clear of the window's own buttons, after the
// window shrinks.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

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
#include <QImage>
#include <QStringList>
#include <QWidget>

namespace
{

using gui::Main;

const QString KHintClip = QStringLiteral("hint-clip.mp4");
const QString KHintPhoto = QStringLiteral("hint-photo.png");

QWidget *HintShownWidget(const QString &Name)
{
    for (QWidget *w : QApplication::allWidgets())
        if (const TControl *c = TControl::FromWidget(w); c && c->Name() == Name && w->isVisible())
            return w;
    return nullptr;
}

// The shown controls under Root that hold no shown controls, but Skip, that Area covers.
void HintCoveredControls(const QWidget *Root, const QWidget *Skip, const QRect &Area, QStringList &Out)
{
    bool leaf = true;
    for (const QObject *o : Root->children()) {
        const auto *child = qobject_cast<const QWidget *>(o);
        if (child == nullptr || !child->isVisible() || !TControl::FromWidget(const_cast<QWidget *>(child)))
            continue;
        leaf = false;
        if (child != Skip)
            HintCoveredControls(child, Skip, Area, Out);
    }
    const QRect at(Root->mapToGlobal(QPoint(0, 0)), Root->size());
    if (leaf && !at.isEmpty() && at.intersects(Area))
        Out << TControl::FromWidget(const_cast<QWidget *>(Root))->Name();
}

// The improvements hint of the selected clip's panel: at its button, inside the window, over none of
// the panel's other controls.
void ImprovementsHintCoversNothing(gui::TGuiDriver &D, int Clip, const QString &Shot)
{
    D.OnMain([Clip] {
        if (TMainForm *f = Main())
            f->TimeLineModel()->SelectFrame(Clip, false, false);
        return 0;
    });
    gui::WaitMainControlEnabled(D, QStringLiteral("SpeedButtonOptions"));
    D.Click(QStringLiteral("SpeedButtonOptions"));
    D.WaitShown(QStringLiteral("FormOptions"));
    D.Click(QStringLiteral("ButtonCtgGeneral"));
    D.WaitForMain(
        QStringLiteral("the improvements hint"), [] { return IsHintImproveVisible(); }, 20000);
    QString fault;
    D.WaitFor(QStringLiteral("the improvements hint over no other control of the panel"), [&] {
        fault = D.OnMain([] {
            QWidget *panel = HintShownWidget(QStringLiteral("FormOptions"));
            QWidget *button = HintShownWidget(QStringLiteral("ButtonCtgImprovement"));
            TFormHintImprove *hint = FormHintImprove();
            if (!panel || !button || !hint || !hint->Visible())
                return QStringLiteral("no panel or hint");
            const QRect balloon(hint->Image->Widget()->mapToGlobal(QPoint(0, 0)),
                                hint->Image->Widget()->size());
            QWidget *window = panel->window();
            if (!QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(balloon))
                return QStringLiteral("the hint leaves the window");
            if (!QRect(button->mapToGlobal(QPoint(0, 0)), button->size())
                     .contains(balloon.topLeft() + QPoint(37, 4)))
                return QStringLiteral("the hint's pointer is off its button");
            QStringList covered;
            HintCoveredControls(panel, button, balloon, covered);
            return covered.join(QLatin1Char(' '));
        });
        return fault.isEmpty();
    });
    D.Shot(Shot);
}

} // namespace

GUI_PHASE(HintPlaces)
{
    D.Run(QStringLiteral("a clip and a photo are added"), [&] {
        gui::AddFileThroughButton(D, C.File(KHintClip), 1);
        gui::AddFileThroughButton(D, C.File(KHintPhoto), 2);
    });

    D.Run(QStringLiteral("the photo's improvements hint covers no other control of its panel"),
          [&] { ImprovementsHintCoversNothing(D, 1, QStringLiteral("photo-hint")); });

    D.Run(QStringLiteral("a length applied in the panel: the undo hint points at the Undo button"), [&] {
        D.Click(QStringLiteral("DecimalSpinEditLength"));
        D.Keys(QStringLiteral("Ctrl+A"));
        D.Type(QStringLiteral("3"));
        D.Keys(QStringLiteral("Tab"));
        D.Click(QStringLiteral("ButtonOptionsClose"));
        D.WaitForMain(
            QStringLiteral("the undo hint"), [] { return IsFormHintHistoryVisible(); }, 20000);
        D.WaitFor(QStringLiteral("the undo hint's pointer on the Undo button"), [&] {
            const QRect undo = D.ControlRect(QStringLiteral("SpeedButtonUndo"));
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
            return bubbleSized && !balloon.isEmpty() && undo.adjusted(0, -8, 0, 0).contains(tip) &&
                   balloon.bottom() < undo.bottom();
        });
        D.Shot(QStringLiteral("undo-hint"));
        gui::CloseUndoHint(D);
    });

    D.Run(QStringLiteral("the effects hint rings its list where the window shows it"), [&] {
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
        const QRect ring = D.OnMain([] {
            THintOverlay *o = OpenHintOverlay(THintOverlayKind::Effects);
            if (!o || o->Targets.empty())
                return QRect();
            const TRect &r = o->Targets[0].Rect;
            return QRect(o->Widget()->mapToGlobal(QPoint(r.Left, r.Top)), QSize(r.Width(), r.Height()));
        });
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
                          if (!o || !f || f->Width() != 1100)
                              return false;
                          const QWidget *b = o->ButtonClose->Widget();
                          const QRect close(o->Widget()->mapToGlobal(b->pos()), b->size());
                          const QRect window(f->Widget()->mapToGlobal(QPoint(0, 0)), f->Widget()->size());
                          const QWidget *strip = HintShownWidget(QStringLiteral("PanelMainTop"));
                          const bool clear =
                              !strip || close.top() >= strip->mapToGlobal(QPoint(0, strip->height())).y();
                          return window.contains(close) && clear && close.right() > window.right() - 60;
                      });
                  });
              D.Shot(QStringLiteral("effects-hint-shrunk"));
              D.Display().PressKeys(QStringLiteral("Escape"));
              D.WaitForMain(QStringLiteral("the effects hint gone"), [] { return !IsEffectsHintVisible(); });
          });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("hint-places.zerazo")));
}

TEST(GuiStory, HintsStandByWhatTheyPointAtAndCoverNothingElse)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("hint-places"));
    ASSERT_TRUE(gui::MakeSoundingClip(run.File(KHintClip), QColor(0x20, 0x70, 0x40), 2, QSize(320, 240)));
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(0x90, 0x40, 0x30));
    ASSERT_TRUE(photo.save(run.File(KHintPhoto)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("HintPlaces")));
}
