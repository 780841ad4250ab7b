// The first click after a window or a hint has gone does what it says: once the program options
// close, the window is active again, one click opens the File menu and one click on a side button
// opens its page; once the effects hint over the window is dismissed, one click on the layers
// button opens the layers page and one click opens the File menu; a click under the picture of a
// window that fades out reaches the window below it.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "platform/vcl/Forms.h"
#include "platform/win/Regions.h"
#include "platform/win/Registry.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/MainForm.h"
#include "src/sharedforms/HintOverlays.h"

#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace
{

using gui::Main;

const QString KFirstClickClip = QStringLiteral("firstclick.mp4");
const QString KFirstClickFadingForm = QStringLiteral("FirstClickFadingForm");

bool FirstClickMenuShown(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(w) != nullptr && w->isVisible())
                return true;
        return false;
    });
}

bool FirstClickSectionDown(gui::TGuiDriver &D, const QString &Button)
{
    return D.OnMain([Button] {
        TMainForm *f = Main();
        auto *b = f ? dynamic_cast<TImageButton *>(f->FindComponent(Button)) : nullptr;
        return b && b->Down();
    });
}

// The program options opened from the menu and cancelled.
void FirstClickOptionsOpenedAndCancelled(gui::TGuiDriver &D)
{
    D.ClickMenu({QStringLiteral("MenuBarLabel5"), QStringLiteral("MenuItemProgramOptions")});
    D.WaitWindow(QStringLiteral("FormProgramOptions"));
    D.WaitShown(QStringLiteral("FormProgramOptions.ButtonCancel"));
    D.Click(QStringLiteral("FormProgramOptions.ButtonCancel"));
    D.WaitFor(QStringLiteral("the options to close"),
              [&] { return !D.WindowShown(QStringLiteral("FormProgramOptions")); });
}

// One click on Button; its page is awaited. A second click would hide a lost first one.
void FirstClickOpensSection(gui::TGuiDriver &D, const QString &Button)
{
    D.Click(Button, 0.5, 0.85);
    D.WaitFor(Button + QStringLiteral(" down after one click"),
              [&] { return FirstClickSectionDown(D, Button); });
}

// The fading pictures of windows now on the screen.
QList<QLabel *> FirstClickFadingPictures()
{
    QList<QLabel *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<QLabel *>(w); l && l->isVisible() && !l->pixmap().isNull())
            found.append(l);
    return found;
}

// A red window over the File menu's label is hidden with a fade long enough to click through its
// picture (the hints and popups fade for a second); the click opens the menu below.
void FirstClickThroughAFadingPicture(gui::TGuiDriver &D)
{
    const QRect label = D.ControlRect(QStringLiteral("MenuBarLabel0"));
    const QRect over = label.adjusted(-8, -8, 8, 8);
    D.OnMain([over] {
        auto *form = new TForm(Main()); // the main window frees it
        form->SetName(KFirstClickFadingForm);
        form->SetBorderStyle(bsNone);
        form->SetColor(clRed);
        form->SetBounds(over.left(), over.top(), over.width(), over.height());
        form->Show();
    });
    D.WaitFor(QStringLiteral("the red window over the File menu"), [&] {
        return gui::ShareNear(D.Grab(label), QRect(QPoint(), label.size()), QColor(255, 0, 0), 40) > 0.9;
    });
    uint32_t window = 0;
    const bool hidden = D.OnMain([&window] {
        auto *form = dynamic_cast<TForm *>(Main()->FindComponent(KFirstClickFadingForm));
        if (!form)
            return false;
        window = uint32_t(form->Widget()->winId());
        return AnimateWindow(form->Handle(), 120000, AW_BLEND | AW_HIDE);
    });
    D.Expect(hidden, QStringLiteral("the red window did not start to fade"));
    // The window itself gone from the server, not only from the program: a click before that
    // would land on it.
    D.WaitFor(QStringLiteral("the red window unmapped"), [&] { return !D.Display().Viewable(window); });
    D.WaitFor(QStringLiteral("its picture on the screen"), [&] {
        return D.OnMain([] { return FirstClickFadingPictures().size() == 1; }) &&
               gui::ShareNear(D.Grab(label), QRect(QPoint(), label.size()), QColor(255, 0, 0), 60) > 0.9;
    });
    D.Display().Click(label.center());
    D.WaitFor(QStringLiteral("the File menu open after one click through the picture"),
              [&] { return FirstClickMenuShown(D); });
    D.Shot(QStringLiteral("menu-through-picture"));
    D.Expect(D.OnMain([] { return FirstClickFadingPictures().size() == 1; }),
             QStringLiteral("the picture was gone before the click"));
    D.Display().PressKeys(QStringLiteral("Escape"));
    gui::WaitMenusClosed(D);
    D.OnMain([] {
        for (QLabel *l : FirstClickFadingPictures())
            l->close();
    });
}

} // namespace

GUI_PHASE(FirstClick)
{
    D.Run(QStringLiteral("a clip is added"),
          [&] { gui::AddFileThroughButton(D, C.File(KFirstClickClip), 1); });

    D.Run(QStringLiteral("once the options close, the window is active and one click opens the File menu"),
          [&] {
              FirstClickOptionsOpenedAndCancelled(D);
              D.WaitFor(QStringLiteral("the main window active again"),
                        [&] { return D.WindowActive(QStringLiteral("MainForm")); });
              D.Click(QStringLiteral("MenuBarLabel0"));
              D.WaitFor(QStringLiteral("the File menu open after one click"),
                        [&] { return FirstClickMenuShown(D); });
              D.Shot(QStringLiteral("file-menu"));
              D.Display().PressKeys(QStringLiteral("Escape"));
              gui::WaitMenusClosed(D);
          });

    D.Run(QStringLiteral("once the effects hint is dismissed, one click opens the layers page"), [&] {
        const bool unmarked = D.OnMain([] {
            TRegistry reg;
            return OpenSettingsKey(&reg) && reg.DeleteValue(HintOverlayValueName(THintOverlayKind::Effects));
        });
        D.Expect(unmarked, QStringLiteral("the effects hint's mark could not be removed"));
        FirstClickOpensSection(D, QStringLiteral("ButtonEffects"));
        D.WaitForMain(
            QStringLiteral("the effects hint over the window"), [] { return IsEffectsHintVisible(); }, 30000);
        D.Shot(QStringLiteral("effects-hint"));
        // Away from its places: the hint only goes.
        const QRect window = D.ControlRect(QStringLiteral("MainForm"));
        D.Display().Click(window.topLeft() + QPoint(window.width() / 2, 12));
        D.WaitForMain(QStringLiteral("the effects hint gone"), [] { return !IsEffectsHintVisible(); });
        FirstClickOpensSection(D, QStringLiteral("ButtonLayers"));
        D.Click(QStringLiteral("MenuBarLabel0"));
        D.WaitFor(QStringLiteral("the File menu open after one click"),
                  [&] { return FirstClickMenuShown(D); });
        D.Display().PressKeys(QStringLiteral("Escape"));
        gui::WaitMenusClosed(D);
    });

    D.Run(QStringLiteral("once the options close, one click opens the titles page"), [&] {
        FirstClickOptionsOpenedAndCancelled(D);
        FirstClickOpensSection(D, QStringLiteral("ButtonTitles"));
    });

    D.Run(QStringLiteral("a click under the picture of a fading window reaches the window below"),
          [&] { FirstClickThroughAFadingPicture(D); });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("firstclick.zerazo")));
}

TEST(GuiStory, TheFirstClickAfterAWindowOrAHintHasGoneIsTaken)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("firstclick"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(KFirstClickClip), QColor(0x30, 0x70, 0xC0), 3));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("FirstClick")));
}
