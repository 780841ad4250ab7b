// The start screen as a new user meets it: the program opens on it, a damaged project opened from it
// (Ctrl+O and its own Open button) leaves it up after the error, as does a project of a later version
// after its one message asking for a newer program, New project and Project from scratch
// give the editor back, and Project > Ratio > X:Y at 160 x 90 reshapes the square preview.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "platform/vcl/Timer.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "tests/src/mainwindow/shell/PhotoProjects.h"

#include <QColor>
#include <QFile>
#include <QImage>

#include <cmath>

namespace
{

using gui::Main;

// The project's ratio, read on the window's thread.
TPoint ProjectRatio(gui::TGuiDriver &D)
{
    return D.OnMain([] { return Main()->ProjectEditor()->Ratio(); });
}

void ChooseRatio(gui::TGuiDriver &D, const char *Item)
{
    D.ClickMenu(
        {QStringLiteral("MenuBarLabel2"), QStringLiteral("MenuItemProjectRatio"), QString::fromLatin1(Item)});
    gui::WaitMenusClosed(D);
}

void TypeInto(gui::TGuiDriver &D, const QString &Edit, const QString &Text)
{
    D.Click(Edit);
    D.Keys(QStringLiteral("Ctrl+A"));
    D.Type(Text);
}

// The start screen's grey and its new-project button: the start screen is up.
void WaitStartScreen(gui::TGuiDriver &D)
{
    D.WaitShown(QStringLiteral("MainForm.ButtonNewProject"));
    D.WaitFor(QStringLiteral("the start screen's grey"), [&] {
        const QImage start = D.Grab(D.ControlRect(QStringLiteral("FormStart")));
        return gui::ShareNear(start, start.rect(), QColor(0xE0, 0xE0, 0xE0), 4) > 0.3;
    });
}

const QString KDamaged = QStringLiteral("bad.zerazo");
const QString KNewer = QStringLiteral("newer.zerazo");

} // namespace

GUI_PHASE(StartScreenFirstStart)
{
    D.Run(QStringLiteral("a first start shows the start screen"), [&] {
        D.WaitShown(QStringLiteral("MainForm.ButtonNewProject"), 30000);
        D.Expect(!D.IsShown(QStringLiteral("ButtonAddFiles")), QStringLiteral("the editor shows beside it"));
        // The start screen's grey around its light buttons and the blue of the new-project icon.
        D.WaitFor(QStringLiteral("the start screen's grey"), [&] {
            const QImage start = D.Grab(D.ControlRect(QStringLiteral("FormStart")));
            return gui::ShareNear(start, start.rect(), QColor(0xE0, 0xE0, 0xE0), 4) > 0.3;
        });
        D.WaitFor(QStringLiteral("the new-project button's plate and icon"), [&] {
            const QImage button = D.Grab(D.ControlRect(QStringLiteral("MainForm.ButtonNewProject")));
            return gui::ShareNear(button, button.rect(), QColor(0xF4, 0xF4, 0xF4), 4) > 0.4 &&
                   gui::ShareNear(button, button.rect(), QColor(0x1E, 0x88, 0xE5), 40) > 0.002;
        });
        for (const char *name : {"ButtonOpenProject", "ButtonCutting", "ButtonRemovePauses", "ButtonCard"}) {
            const QString button = QStringLiteral("MainForm.") + QString::fromLatin1(name);
            D.WaitFor(button + QStringLiteral(" shown whole"), [&] { return D.IsFullyShown(button); });
        }
        D.Shot(QStringLiteral("start-screen"));
    });

    D.Run(QStringLiteral("a damaged project opened from the start screen leaves it up"), [&] {
        // The start timer, which puts the start screen up once more, has done: the screen stays as
        // the steps leave it.
        D.WaitForMain(QStringLiteral("the start timer to have run"), [] {
            const auto *timer = dynamic_cast<TTimer *>(Main()->FindComponent(QStringLiteral("TimerStart")));
            return timer && !timer->Enabled();
        });
        // Ctrl+O, then the start screen's own Open button.
        for (const bool shortcut : {true, false}) {
            if (shortcut)
                D.Keys(QStringLiteral("Ctrl+O"));
            else
                D.Click(QStringLiteral("MainForm.ButtonOpenProject"));
            gui::ChooseFile(D, C.File(KDamaged));
            D.ClickButton(QStringLiteral("OK"));
            WaitStartScreen(D);
            D.Expect(!D.IsShown(QStringLiteral("ButtonAddFiles")),
                     QStringLiteral("the editor shows beside the start screen"));
            D.Shot(shortcut ? QStringLiteral("start-screen-after-ctrl-o")
                            : QStringLiteral("start-screen-after-open"));
        }
    });

    D.Run(QStringLiteral("a project of a later version gets one message and leaves the start screen up"),
          [&] {
              D.Click(QStringLiteral("MainForm.ButtonOpenProject"));
              gui::ChooseFile(D, C.File(KNewer));
              D.WaitShown(QStringLiteral("Message"));
              const QString text = D.ControlText(QStringLiteral("Message"));
              const QString newer = D.OnMain([] { return MSG_PROJECT_LOAD; });
              D.Expect(text.simplified() == newer.simplified(),
                       QStringLiteral("the message says \"%1\"").arg(text));
              D.Shot(QStringLiteral("newer-project-message"));
              D.ClickButton(QStringLiteral("OK"));
              WaitStartScreen(D);
              D.Expect(!D.IsShown(QStringLiteral("Message")), QStringLiteral("a second message follows"));
              D.Expect(!D.IsShown(QStringLiteral("ButtonAddFiles")),
                       QStringLiteral("the editor shows beside the start screen"));
          });

    D.Run(QStringLiteral("New project, then Project from scratch, gives the editor back"), [&] {
        D.Click(QStringLiteral("MainForm.ButtonNewProject"));
        D.WaitShown(QStringLiteral("FormCreateProject.ButtonWizardProject"));
        D.Shot(QStringLiteral("new-project-choice"));
        D.Click(QStringLiteral("FormCreateProject.ButtonNewProject"));
        D.WaitShown(QStringLiteral("ButtonAddFiles"));
        D.WaitGone(QStringLiteral("MainForm.ButtonNewProject"));
        // The panels are painted, not the start screen's bare grey.
        D.WaitFor(QStringLiteral("the timeline painted"), [&] {
            const QImage timeline = D.Grab(D.ControlRect(QStringLiteral("PanelTimeLine")));
            return gui::ShareNear(timeline, timeline.rect(), QColor(0xE0, 0xE0, 0xE0), 4) < 0.5 &&
                   gui::ShareNotDark(timeline, timeline.rect()) > 0.5;
        });
        D.WaitFor(QStringLiteral("a 16:9 project"), [&] {
            const TPoint r = ProjectRatio(D);
            return r.X == 16 && r.Y == 9;
        });
        D.Shot(QStringLiteral("editor"));
    });

    D.Run(QStringLiteral("Project > Ratio > X:Y at 160 x 90 reshapes the square preview"), [&] {
        ChooseRatio(D, "MenuItemProjectRatio1x1");
        D.WaitFor(QStringLiteral("a square preview"), [&] {
            const QRect square = D.ControlRect(QStringLiteral("VyqProjectView"));
            return std::abs(square.width() - square.height()) <= 2;
        });
        ChooseRatio(D, "MenuItemProjectRatioXxY");
        D.WaitShown(QStringLiteral("FormCustomRatio.sDecimalSpinEditWidth"));
        TypeInto(D, QStringLiteral("FormCustomRatio.sDecimalSpinEditWidth"), QStringLiteral("160"));
        TypeInto(D, QStringLiteral("FormCustomRatio.sDecimalSpinEditHeight"), QStringLiteral("90"));
        D.WaitFor(QStringLiteral("the proportion label"), [&] {
            return D.ControlText(QStringLiteral("FormCustomRatio.LabelRatio")) == QStringLiteral("16:9");
        });
        D.Shot(QStringLiteral("custom-ratio"));
        D.Click(QStringLiteral("FormCustomRatio.ButtonSave"));
        D.WaitGone(QStringLiteral("FormCustomRatio.ButtonSave"));
        D.WaitFor(QStringLiteral("a 160:90 project"), [&] {
            const TPoint r = ProjectRatio(D);
            return r.X == 160 && r.Y == 90;
        });
        QRect wide;
        D.WaitFor(QStringLiteral("a 16:9 preview"), [&] {
            wide = D.ControlRect(QStringLiteral("VyqProjectView"));
            return std::abs(double(wide.width()) / wide.height() - 16.0 / 9) < 0.03;
        });
        // The reshaped preview shows its page: the same colour across the picture's width.
        D.WaitFor(QStringLiteral("the preview to show one page"), [&] {
            const QImage shot = D.Grab(wide);
            const QColor mid = shot.pixelColor(shot.width() / 2, shot.height() / 2);
            return gui::ShareNear(shot, shot.rect(), mid, 8) > 0.8;
        });
        D.Shot(QStringLiteral("preview-160x90"));
    });

    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, TheProgramOpensOnItsStartScreenAndItsNewProjectGivesTheEditor)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("startscreen"));
    {
        // A text file under a project's name.
        QFile damaged(run.File(KDamaged));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("This is a shopping list, not a project.\n");
    }
    testsupport::WriteNewerProject(run.File(KNewer));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("StartScreenFirstStart")));
}
