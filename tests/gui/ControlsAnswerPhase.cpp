// Controls answer where a user presses them: each section button of the left column opens its page
// from a press on its icon, the player's Play button starts and pauses the preview from a press
// anywhere on it, and the save-video window answers on its DVD page in English and French, reached
// from its own entries and from the older dialog's DVD choice.
#include "ExportVariant.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "platform/vcl/SkinControls.h"
#include "src/export/VideoWizard.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/Players.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <utility>

namespace
{

using gui::Main;

const QString KControlsClip = QStringLiteral("controls-clip.mp4");

// Reads the section button itself, though the press goes to the icon's place. A missing form, or a
// component that is no TImageButton, counts as not down.
bool ControlsSectionDown(gui::TGuiDriver &D, const QString &Button)
{
    return D.OnMain([Button] {
        TMainForm *f = Main();
        auto *b = f ? dynamic_cast<TImageButton *>(f->FindComponent(Button)) : nullptr;
        return b && b->Down();
    });
}

// Also false while the form or its players do not exist. That is no false "paused" in the Play
// step, because the wait for a pause follows one that has already seen the preview playing.
bool ControlsPlaying(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        return f && f->Preview().Players() && f->Preview().Players()->Playing();
    });
}

// -1 stands for a missing form and cannot be confused with the start of the preview, which is 0.
int32_t ControlsCursorMs(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        return f ? f->Preview().Position() : -1;
    });
}

// The wizard's DVD page: the DVD button down, the DVD settings shown and the list holding the three
// DVD choices.
void ControlsExpectDvdPage(gui::TGuiDriver &D, const QString &Language)
{
    D.Click(QStringLiteral("FormVideoWizard.ButtonMode4"));
    D.WaitFor(Language + QStringLiteral(": the DVD page"), [&] {
        return D.OnMain([] {
            TFormVideoWizard *w = OpenVideoWizard();
            // The button being down does not yet prove that the page has changed or that its list
            // is filled, so all three must hold in the same look. The wizard is asked for anew in
            // each look and no pointer to it is kept between them.
            return w && w->ButtonMode4->Down() && w->PageControlModes->ActivePage() == w->PageModeDVD &&
                   w->ListBoxFormats->Count() == 3;
        });
    });
    D.Settle(500);
    D.Shot(Language + QStringLiteral("-dvd-page"));
    D.Expect(D.IsShown(QStringLiteral("FormVideoWizard.ComboBoxDVDType")),
             Language + QStringLiteral(": the DVD page shows no PAL/NTSC choice"));
    // Leaves the DVD page again, which shows that the mode buttons work in both directions.
    D.Click(QStringLiteral("FormVideoWizard.ButtonMode1"));
    D.WaitFor(Language + QStringLiteral(": back on the formats page"), [&] {
        return D.OnMain([] {
            TFormVideoWizard *w = OpenVideoWizard();
            return w && w->PageControlModes->ActivePage() == w->PageModeFormat;
        });
    });
}

// The DVD page from the save button and from each save item of the File menu.
void ControlsDvdFromEveryEntry(gui::TGuiDriver &D, const QString &Language)
{
    // The empty entry stands for the save button; the others are File menu items clicked by name.
    const QStringList entries{QString(), QStringLiteral("MenuItemFileCreateFormats"),
                              QStringLiteral("MenuItemFileCreateDevice"),
                              QStringLiteral("MenuItemFileCreateHD")};
    for (const QString &item : entries) {
        // Begins the messages and the picture names, so the entries do not overwrite one another's
        // pictures: "French from the button" gives "French from the button-dvd-page".
        const QString from =
            Language + QStringLiteral(" from ") + (item.isEmpty() ? QStringLiteral("the button") : item);
        if (item.isEmpty())
            D.Click(QStringLiteral("ButtonConvert"));
        else
            D.ClickMenu({QStringLiteral("MenuBarLabel0"), item});
        D.WaitWindow(QStringLiteral("FormVideoWizard"));
        D.WaitShown(QStringLiteral("FormVideoWizard.ButtonMode4"));
        D.Settle(500);
        ControlsExpectDvdPage(D, from);
        D.Click(QStringLiteral("FormVideoWizard.ButtonCloseBottom1"));
        // The wizard must be gone before the next entry is tried, or the next wait for its window
        // could be met by the one still closing.
        D.WaitGone(QStringLiteral("FormVideoWizard.ButtonMode4"));
        D.Settle(500);
    }
}

// The older dialog's DVD choice hands over to the wizard's DVD page: the wizard stands whole on the
// screen and its page shows its own texts, not one flat colour.
void ControlsExpectOlderDvdWizard(gui::TGuiDriver &D, const QString &From)
{
    D.WaitWindow(QStringLiteral("FormVideoWizard"), 30000);
    // No mode button is pressed here, unlike in ControlsExpectDvdPage: the wizard has to arrive on
    // its DVD page by itself.
    D.WaitFor(From + QStringLiteral(": the wizard on its DVD page"), [&] {
        return D.OnMain([] {
            TFormVideoWizard *w = OpenVideoWizard();
            return w && w->ButtonMode4->Down() && w->PageControlModes->ActivePage() == w->PageModeDVD &&
                   w->ListBoxFormats->Count() == 3;
        });
    });
    const QRect screen = D.Display().ScreenRect();
    for (const char *name : {"FormVideoWizard.LabelDVDTitle", "FormVideoWizard.ComboBoxDVDType",
                             "FormVideoWizard.ListBoxFormats", "FormVideoWizard.ButtonMode4"}) {
        const QString control = QString::fromLatin1(name);
        D.WaitFor(
            From + QStringLiteral(": %1 drawn on the screen").arg(control),
            [&] {
                const auto shown = D.FindControl(control);
                // A control reaching even partly past the screen's edge keeps the wait going, so a
                // wizard placed half outside does not pass.
                if (!shown || !screen.contains(*shown))
                    return false;
                const QImage picture = D.Grab(*shown);
                // In a flat area all pixels lie near the mean colour and the share is 1. Below
                // 0.995, a 200x20 control has more than 20 of its 4000 pixels off the mean, as
                // text or a drawn frame gives.
                return gui::ShareNear(picture, picture.rect(), gui::MeanColour(picture, picture.rect()), 8) <
                       0.995;
            },
            30000);
    }
    // The screen shows the window as it draws itself, not what stood there before it.
    D.WaitFor(
        From + QStringLiteral(": the screen shows the wizard as drawn"),
        [&] {
            // Position and picture are taken in one trip to the main thread, so they belong to the
            // same moment. Both pictures are turned into RGB32 to be compared in one format.
            const auto drawn = D.OnMain([] {
                TFormVideoWizard *w = OpenVideoWizard();
                QWidget *window = w ? w->Widget() : nullptr;
                return window ? std::make_pair(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()),
                                               window->grab().toImage().convertToFormat(QImage::Format_RGB32))
                              : std::make_pair(QRect(), QImage());
            });
            const QRect area = drawn.first.intersected(screen);
            // With no wizard the rectangle is empty and fails here too. The least size keeps a
            // sliver of the window from being compared and passed.
            if (area.width() < 400 || area.height() < 300 || drawn.second.isNull())
                return false;
            // Cuts from the window's own picture the part that lies on the screen. A window at
            // (-10, 20) has an area starting at (0, 20), so the copy starts at (10, 0) in the
            // window's picture.
            const QImage own = drawn.second.copy(area.translated(-drawn.first.topLeft()));
            const QImage onScreen = D.Grab(area).convertToFormat(QImage::Format_RGB32);
            // Up to one pixel in fifty may differ, 9600 for an area of 800x600. That forgives
            // small details but not another window's picture left standing there.
            return gui::DifferentPixels(own, onScreen) < own.width() * own.height() / 50;
        },
        30000);
    D.Shot(From + QStringLiteral("-older-dvd"));
    D.Click(QStringLiteral("FormVideoWizard.ButtonCloseBottom1"));
    D.WaitGone(QStringLiteral("FormVideoWizard.ButtonMode4"));
    D.Settle(500);
}

// The older dialog's DVD button and the File menu's DVD item, each to the wizard's DVD page.
void ControlsOlderDvdFromEachEntry(gui::TGuiDriver &D, const QString &Language)
{
    D.Click(QStringLiteral("ButtonConvert"));
    D.WaitShown(QStringLiteral("ButtonDVD"), 30000);
    // The button can be present before the dialog has its full size, so the press waits until the
    // whole button is in view.
    D.WaitFor(Language + QStringLiteral(": the DVD button shown whole"),
              [&] { return D.IsFullyShown(QStringLiteral("ButtonDVD")); });
    D.Settle(500);
    D.Click(QStringLiteral("ButtonDVD"));
    ControlsExpectOlderDvdWizard(D, Language + QStringLiteral(" from the older dialog's DVD button"));
    // Looked at after the wizard has been closed again, so the older dialog must have gone for
    // good and not just have been covered.
    D.Expect(!D.IsShown(QStringLiteral("ButtonDVD")),
             Language + QStringLiteral(": the older dialog stays open"));

    D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileCreateDVD")});
    ControlsExpectOlderDvdWizard(D, Language + QStringLiteral(" from MenuItemFileCreateDVD"));
}

// Settings > Language > Item; done once the window has taken the language Index.
void ControlsChooseLanguage(gui::TGuiDriver &D, const char *Item, int32_t Index)
{
    // The click alone does not prove the change: LanguageIndex is awaited on the main thread, and
    // then the closing of the menus, so the next press does not land on an open menu.
    D.ClickMenu({QStringLiteral("MenuBarLabel5"), QStringLiteral("MI_Language"), QString::fromLatin1(Item)});
    D.WaitForMain(QStringLiteral("the language %1 taken").arg(QString::fromLatin1(Item)),
                  [Index] { return LanguageIndex == Index; });
    gui::WaitMenusClosed(D);
}

} // namespace

// Storing the choice takes a start of its own: this one saves it and exits, and the next phase
// finds it. False stands for the wizard, true for the older dialog.
GUI_PHASE(ControlsAnswerVariant)
{
    D.Run(QStringLiteral("the stored export window is the save-video wizard"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        gui::StoreExportDialogVariant(D, false);
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(ControlsAnswer)
{
    D.Run(QStringLiteral("a clip is added"), [&] { gui::AddFileThroughButton(D, C.File(KControlsClip), 1); });

    D.Run(QStringLiteral("a press on a section's icon opens its page"), [&] {
        // Pairs the button whose state is read with the icon whose place is pressed. Both names
        // must belong to the same section, or the wait looks at the wrong button.
        const struct {
            const char *Button, *Icon;
        } sections[] = {{"ButtonTransitions", "ImageViewTransitions"},
                        {"ButtonEffects", "ImageViewEffects"},
                        {"ButtonTitles", "ImageViewTitles"},
                        {"ButtonLayers", "ImageViewLayers"},
                        {"ButtonTools", "ImageViewTools"},
                        {"ButtonImportFiles", "ImageViewImportFiles"}};
        for (const auto &s : sections) {
            const QString button = QString::fromLatin1(s.Button);
            // The pointer goes where the icon is drawn, whatever takes the press there.
            D.Display().Click(D.ControlRect(QString::fromLatin1(s.Icon)).center());
            D.WaitFor(button + QStringLiteral(" down after a press on its icon"),
                      [&] { return ControlsSectionDown(D, button); });
            D.Settle(300);
        }
    });

    D.Run(QStringLiteral("Play starts and pauses the preview from a press anywhere on it"), [&] {
        gui::CloseUndoHint(D);
        // Play is pressed at x and pause at 1 - x, so 0.2 starts and 0.8 pauses, then the other
        // way round. Together with 0.5, 0.35 and 0.65 this covers the button's left, middle and
        // right.
        for (const double x : {0.5, 0.2, 0.8, 0.35}) {
            const int32_t before = ControlsCursorMs(D);
            D.Click(QStringLiteral("ButtonPlay"), x, 0.5);
            // The playing state alone is not enough: the cursor must also have left the place it
            // had before the press.
            D.WaitFor(QStringLiteral("the preview playing after a press at %1").arg(x),
                      [&] { return ControlsPlaying(D) && ControlsCursorMs(D) != before; });
            D.Click(QStringLiteral("ButtonPlay"), 1 - x, 0.5);
            D.WaitFor(QStringLiteral("the preview paused after a press at %1").arg(1 - x),
                      [&] { return !ControlsPlaying(D); });
            D.Settle(300);
        }
    });

    D.Run(QStringLiteral("the save-video window's DVD button shows the DVD page"),
          [&] { ControlsDvdFromEveryEntry(D, QStringLiteral("English")); });

    D.Run(QStringLiteral("in French too"), [&] {
        D.Settle(500);
        ControlsChooseLanguage(D, "MI_French", LANG_FRENCH);
        ControlsDvdFromEveryEntry(D, QStringLiteral("French"));
        // Back to English, so the rest of the phase, saving and leaving through the menus, runs in
        // the language it started with.
        ControlsChooseLanguage(D, "MI_English", LANG_ENGLISH);
    });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("controls.zerazo")));
}

GUI_PHASE(ControlsAnswerOlderVariant)
{
    D.Run(QStringLiteral("the stored export window is the older dialog"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        gui::StoreExportDialogVariant(D, true);
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(ControlsAnswerOlderDvd)
{
    // This is a new start that does not open the earlier project, so it needs its own clip before
    // the export windows are tried.
    D.Run(QStringLiteral("a clip is added"), [&] { gui::AddFileThroughButton(D, C.File(KControlsClip), 1); });

    D.Run(QStringLiteral("the older dialog's DVD choice shows the wizard's DVD page"),
          [&] { ControlsOlderDvdFromEachEntry(D, QStringLiteral("English")); });

    D.Run(QStringLiteral("in French too"), [&] {
        D.Settle(500);
        ControlsChooseLanguage(D, "MI_French", LANG_FRENCH);
        ControlsOlderDvdFromEachEntry(D, QStringLiteral("French"));
        ControlsChooseLanguage(D, "MI_English", LANG_ENGLISH);
    });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("controls-older.zerazo")));
}

// The order of the phases matters: the two variant phases store which export window opens, and the
// phase after each relies on that. A failed phase ends the test, since those behind it would meet
// the wrong window.
TEST(GuiStory, SectionIconsPlayAndTheDvdPageAnswerAPress)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("controls"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(KControlsClip), QColor(0xD0, 0x20, 0x20), 4));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("ControlsAnswerVariant")));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("ControlsAnswer")));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("ControlsAnswerOlderVariant")));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("ControlsAnswerOlderDvd")));
}
