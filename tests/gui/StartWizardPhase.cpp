// The project wizard from the start screen's new-project choice: a clip added, the title slide
// wizard opened on the titles page and left, and the film generated under the progress dialog onto
// the storyboard. Its name starts with StartScreen, so the run leaves the start screen to it.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "platform/vcl/Controls.h"
#include "src/mainwindow/MainForm.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>

namespace
{

using gui::Main;

const char *const KClip = "wizard-clip.mp4";
const char *const KProject = "wizard.zerazo";

// Whether the control Name of the shown form FormName is enabled, read on the window's thread.
bool Enabled(gui::TGuiDriver &D, const char *FormName, const char *Name)
{
    return D.OnMain([FormName, Name] {
        for (QWidget *w : QApplication::allWidgets()) {
            const TControl *c = TControl::FromWidget(w);
            if (c && c->Name() == QString::fromLatin1(Name) && c->Owner() &&
                c->Owner()->Name() == QString::fromLatin1(FormName))
                return c->Enabled();
        }
        return false;
    });
}

int32_t Slides(gui::TGuiDriver &D)
{
    return D.OnMain([] { return Main()->TimeLineModel()->FrameList()->Count(); });
}

} // namespace

GUI_PHASE(StartScreenWizard)
{
    D.Run(QStringLiteral("the wizard opens from the new-project choice"), [&] {
        D.WaitShown(QStringLiteral("MainForm.ButtonNewProject"), 30000);
        D.Click(QStringLiteral("MainForm.ButtonNewProject"));
        D.WaitShown(QStringLiteral("FormCreateProject.ButtonWizardProject"));
        D.Click(QStringLiteral("FormCreateProject.ButtonWizardProject"));
        D.WaitShown(QStringLiteral("FormWizardProject.ButtonAddPhotos1"));
    });

    D.Run(QStringLiteral("a clip goes onto the files page"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonAddPhotos1"));
        gui::ChooseFile(D, C.File(QString::fromLatin1(KClip)));
        D.WaitFor(QStringLiteral("the Next button"),
                  [&] { return Enabled(D, "FormWizardProject", "ButtonNext"); });
        D.Shot(QStringLiteral("wizard-files"));
    });

    D.Run(QStringLiteral("the title slide wizard opens on the titles page and is left"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonNext"));
        D.WaitShown(QStringLiteral("FormWizardProject.ButtonAddTitleBgn"));
        D.Click(QStringLiteral("FormWizardProject.ButtonAddTitleBgn"));
        D.WaitShown(QStringLiteral("FormTitleWizard.ButtonCancel"));
        D.Settle(300);
        D.Shot(QStringLiteral("title-wizard"));
        D.Expect(D.IsShown(QStringLiteral("FormTitleWizard.ViewerMenu")),
                 QStringLiteral("the template thumbnails are not shown"));
        D.Expect(!D.IsShown(QStringLiteral("FormTitleWizard.ButtonBack")),
                 QStringLiteral("Back shows on the first page"));
        D.Click(QStringLiteral("FormTitleWizard.ButtonCancel"));
        D.WaitGone(QStringLiteral("FormTitleWizard.ButtonCancel"));
        D.Expect(!Enabled(D, "FormWizardProject", "ButtonDelTitleBgn"),
                 QStringLiteral("a cancelled title slide was kept"));
    });

    D.Run(QStringLiteral("a start title is chosen, edited and finished"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonAddTitleBgn"));
        D.WaitShown(QStringLiteral("FormTitleWizard.ButtonNext"));
        D.Click(QStringLiteral("FormTitleWizard.ButtonNext"));
        D.WaitShown(QStringLiteral("FormTitleWizard.ButtonBack"), 30000);
        D.Settle(500);
        D.Shot(QStringLiteral("title-editor"));
        D.Click(QStringLiteral("FormTitleWizard.ButtonNext"));
        D.WaitGone(QStringLiteral("FormTitleWizard.ButtonNext"), 30000);
        D.WaitFor(QStringLiteral("the start title"),
                  [&] { return Enabled(D, "FormWizardProject", "ButtonDelTitleBgn"); });
    });

    D.Run(QStringLiteral("an effect is tried on the clip and cleared on the effects page"), [&] {
        for (int i = 0; i < 4 && !D.IsShown(QStringLiteral("FormWizardProject.ButtonFinish")); ++i) {
            D.Click(QStringLiteral("FormWizardProject.ButtonNext"));
            D.Settle(200);
        }
        D.WaitShown(QStringLiteral("FormWizardProject.BrowserEffects"));
        D.Settle(1000);
        const QRect view = D.ControlRect(QStringLiteral("FormWizardProject.VyqProjectView"));
        const QImage plain = D.Grab(view);
        D.Expect(gui::ShareNear(plain, plain.rect(), QColor(0xD0, 0x20, 0x20), 60) > 0.5,
                 QStringLiteral("the preview does not show the clip"));
        // The second category's first preset, right of the no-effect item.
        D.Click(QStringLiteral("FormWizardProject.BtnNextCategory"));
        D.Settle(500);
        D.Click(QStringLiteral("FormWizardProject.BrowserEffects"), 0.68, 0.15);
        D.WaitFor(QStringLiteral("the effect's clear button"),
                  [&] { return Enabled(D, "FormWizardProject", "SpeedButtonEffectClear"); });
        D.Settle(800);
        D.Shot(QStringLiteral("wizard-effect"));
        D.Expect(D.Grab(view) != plain, QStringLiteral("the preview does not show the effect"));
        D.Click(QStringLiteral("FormWizardProject.SpeedButtonEffectClear"));
        D.WaitFor(QStringLiteral("the effect cleared"),
                  [&] { return !Enabled(D, "FormWizardProject", "SpeedButtonEffectClear"); });
    });

    D.Run(QStringLiteral("Finish builds the film onto the storyboard"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonFinish"));
        D.WaitGone(QStringLiteral("FormWizardProject.ButtonFinish"), 30000);
        D.WaitFor(
            QStringLiteral("the generated clip"), [&] { return Slides(D) == 1; }, 30000);
        D.WaitGone(QStringLiteral("FormProgressEvent.ButtonCancel"), 30000);
        D.WaitShown(QStringLiteral("ButtonAddFiles"));
        D.Settle(800);
        D.Shot(QStringLiteral("wizard-film"));
        // The red clip follows the title card on the storyboard.
        const QImage board = D.Grab(D.ControlRect(QStringLiteral("TimeLine")));
        D.Expect(gui::ShareNear(board, board.rect(), QColor(0xD0, 0x20, 0x20), 60) > 0.002,
                 QStringLiteral("the storyboard does not show the generated clip"));
    });

    gui::SaveAndExitStep(D, C.File(QString::fromLatin1(KProject)));
}

TEST(GuiStory, TheProjectWizardBuildsAFilmFromTheStartScreen)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("startwizard"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(QString::fromLatin1(KClip)), QColor(0xD0, 0x20, 0x20), 3));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("StartScreenWizard")));
    EXPECT_TRUE(QFile::exists(run.File(QString::fromLatin1(KProject))));
}
