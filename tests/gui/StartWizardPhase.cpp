// The project wizard from the start screen's new-project choice: a clip, two photos and a panorama
// 9600 pixels wide added (a broken clip and a text named as a photo refused by name), the title slide wizard
// opened on the titles page and left, a start title made, edited and kept through the delete question, a
// track added, Escape in the cancel question twice over answered as going back with all of it, and the film
// generated under the progress dialog onto the storyboard and saved. Its name starts with StartScreen, so the
// run leaves the start screen to it.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "platform/vcl/Controls.h"
#include "src/mainwindow/MainForm.h"
#include "src/start/ProjectWizard.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

namespace
{

using gui::Main;

// The test body writes its input files under these names, the phase picks them in the file dialog,
// and the closing check searches the saved project for them, so each place has to use the same
// constant.
const char *const KStartWizardClip = "wizard-clip.mp4";
const char *const KPhotoBlue = "wizard-blue.png";
const char *const KStartWizardPhotoGreen = "wizard-green.png";
const char *const KTrack = "wizard-tone.mp3";
const char *const KStartWizardProject = "wizard.zerazo";
// The two names the wizard must refuse. The phase finds them in the error text with a plain
// substring search, so neither may be part of another input's name.
const char *const KBrokenClip = "broken.mp4";
const char *const KFakePhoto = "fake.jpg";
const char *const KPanorama = "wizard-panorama.jpg";

// Whether the control Name of the shown form FormName is enabled, read on the window's thread.
bool Enabled(gui::TGuiDriver &D, const char *FormName, const char *Name)
{
    // Finds the control by its own name and its owner's name. A control that isn't found counts as
    // disabled, so a wait for true also covers the time before the form exists.
    return D.OnMain([FormName, Name] {
        for (QWidget *w : QApplication::allWidgets()) {
            const TControl *c = TControl::FromWidget(w);
            // The owner has to match too: ButtonNext, for one, exists both in FormWizardProject
            // and in FormTitleWizard.
            if (c && c->Name() == QString::fromLatin1(Name) && c->Owner() &&
                c->Owner()->Name() == QString::fromLatin1(FormName))
                return c->Enabled();
        }
        return false;
    });
}

// The shown wizard's files (or, with Tracks, its music tracks); -1 while none shows.
int32_t WizardCount(gui::TGuiDriver &D, bool Tracks)
{
    // The answer -1 differs from an empty list's 0, so a check for an exact count fails when the
    // wizard has gone. The lambda declares no return type, so its returns must agree on one; the
    // cast of size() brings the file count to the same type as the -1.
    return D.OnMain([Tracks] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<TFormWizardProject *>(TControl::FromWidget(w)); f && w->isVisible())
                return Tracks ? f->TempTrackList->Count() : int32_t(f->FileItems.size());
        return -1;
    });
}

// The shown wizard's page; -1 while none shows.
int32_t StartWizardStep(gui::TGuiDriver &D)
{
    // The wizard is recognised by its class, not its name, and a hidden one is passed over. The -1
    // is cast because the lambda's two returns must have one type.
    return D.OnMain([] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = dynamic_cast<TFormWizardProject *>(TControl::FromWidget(w)); f && w->isVisible())
                return f->Step();
        return int32_t(-1);
    });
}

// Counts the frames on the main window's time line, not the wizard's own files, so it tells
// whether the generated film has reached the project.
int32_t StartWizardSlides(gui::TGuiDriver &D)
{
    return D.OnMain([] { return Main()->TimeLineModel()->FrameList()->Count(); });
}

} // namespace

// The steps form one chain: each starts on the wizard page where the previous one stopped, and the
// files, title and track added on the way are counted again later. A step moved or dropped changes
// what the following ones find.
GUI_PHASE(StartScreenWizard)
{
    D.Run(QStringLiteral("the wizard opens from the new-project choice"), [&] {
        // Most controls are addressed as form.control, because names such as ButtonNext and
        // ButtonCancel occur on several of the forms opened here.
        D.WaitShown(QStringLiteral("MainForm.ButtonNewProject"), 30000);
        D.Click(QStringLiteral("MainForm.ButtonNewProject"));
        D.WaitShown(QStringLiteral("FormCreateProject.ButtonWizardProject"));
        D.Click(QStringLiteral("FormCreateProject.ButtonWizardProject"));
        D.WaitShown(QStringLiteral("FormWizardProject.ButtonAddPhotos1"));
    });

    D.Run(QStringLiteral("a clip, two photos and a panorama are added, the broken files named"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonAddPhotos1"));
        // The folder is taken from the clip's path, and the names are relative to it. Each bad
        // file stands between good ones, so the later count also shows that loading goes on after
        // a refusal.
        gui::ChooseFiles(D, QFileInfo(C.File(QString::fromLatin1(KStartWizardClip))).path(),
                         {QString::fromLatin1(KStartWizardClip), QString::fromLatin1(KBrokenClip),
                          QString::fromLatin1(KPhotoBlue), QString::fromLatin1(KFakePhoto),
                          QString::fromLatin1(KStartWizardPhotoGreen), QString::fromLatin1(KPanorama)});
        D.WaitShown(QStringLiteral("Message"), 60000);
        // The text is read before OK is clicked, as the message is gone afterwards.
        const QString refused = D.ControlText(QStringLiteral("Message"));
        D.Expect(refused.contains(QString::fromLatin1(KBrokenClip)) &&
                     refused.contains(QString::fromLatin1(KFakePhoto)) &&
                     !refused.contains(QString::fromLatin1(KPhotoBlue)) &&
                     !refused.contains(QString::fromLatin1(KPanorama)),
                 QStringLiteral("the error says \"%1\"").arg(refused));
        D.Shot(QStringLiteral("wizard-refused-files"));
        D.ClickButton(QStringLiteral("OK"));
        D.WaitGone(QStringLiteral("Message"));
        // Six files were chosen and two refused, which leaves 6 - 2 = 4. The count is waited for,
        // not checked once, because it may still be rising when the message closes.
        D.WaitFor(QStringLiteral("four files"), [&] { return WizardCount(D, false) == 4; });
        D.WaitFor(QStringLiteral("the Next button"),
                  [&] { return Enabled(D, "FormWizardProject", "ButtonNext"); });
        D.Shot(QStringLiteral("wizard-files"));
    });

    D.Run(QStringLiteral("the title slide wizard opens on the titles page and is left"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonNext"));
        D.WaitShown(QStringLiteral("FormWizardProject.ButtonAddTitleBgn"));
        D.Click(QStringLiteral("FormWizardProject.ButtonAddTitleBgn"));
        D.WaitShown(QStringLiteral("FormTitleWizard.ButtonCancel"));
        D.WaitShown(QStringLiteral("FormTitleWizard.ViewerMenu"));
        D.Shot(QStringLiteral("title-wizard"));
        // Back being absent here is what lets the next step take its appearance as the sign of the
        // second page.
        D.Expect(!D.IsShown(QStringLiteral("FormTitleWizard.ButtonBack")),
                 QStringLiteral("Back shows on the first page"));
        D.Click(QStringLiteral("FormTitleWizard.ButtonCancel"));
        D.WaitGone(QStringLiteral("FormTitleWizard.ButtonCancel"));
        // The delete button stands for "there is a start title" throughout this phase: disabled
        // after the cancel here, enabled once a title is finished, and still enabled after the
        // delete question is answered No.
        D.Expect(!Enabled(D, "FormWizardProject", "ButtonDelTitleBgn"),
                 QStringLiteral("a cancelled title slide was kept"));
    });

    D.Run(QStringLiteral("a start title is chosen, edited and finished"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonAddTitleBgn"));
        D.WaitShown(QStringLiteral("FormTitleWizard.ButtonNext"));
        D.Click(QStringLiteral("FormTitleWizard.ButtonNext"));
        // Waiting for ButtonNext would prove nothing, since it is on the first page as well; Back
        // shows only after the page has changed.
        D.WaitShown(QStringLiteral("FormTitleWizard.ButtonBack"), 30000);
        D.Settle(500);
        D.Shot(QStringLiteral("title-editor"));
        // The same button now finishes the title, so this time the wait is for it to disappear.
        D.Click(QStringLiteral("FormTitleWizard.ButtonNext"));
        D.WaitGone(QStringLiteral("FormTitleWizard.ButtonNext"), 30000);
        D.WaitFor(QStringLiteral("the start title"),
                  [&] { return Enabled(D, "FormWizardProject", "ButtonDelTitleBgn"); });
    });

    D.Run(QStringLiteral("the start title opens in the template editor and is kept through the questions"),
          [&] {
              D.WaitShown(QStringLiteral("FormWizardProject.ButtonEditTitleBgn"));
              D.Expect(D.IsShown(QStringLiteral("FormWizardProject.ButtonAddTitleBgn1")),
                       QStringLiteral("no Replace button beside the start title"));
              D.Click(QStringLiteral("FormWizardProject.ButtonEditTitleBgn"));
              D.WaitShown(QStringLiteral("FormTEMPLATEWizard.ButtonApply"), 30000);
              D.Settle(500);
              D.Shot(QStringLiteral("wizard-title-editor"));
              D.Expect(!D.IsShown(QStringLiteral("FormTEMPLATEWizard.ButtonSaveTemplate")),
                       QStringLiteral("the editor offers saving the slide as a template"));
              // The editor is left through Cancel, and the wait for its Apply button to go keeps
              // the next click from reaching the wizard too early.
              D.Click(QStringLiteral("FormTEMPLATEWizard.ButtonCancel"));
              D.WaitGone(QStringLiteral("FormTEMPLATEWizard.ButtonApply"), 30000);
              // Answering No must leave the title in place: the finished film is expected to have
              // five slides, and the title is one of them.
              D.Click(QStringLiteral("FormWizardProject.ButtonDelTitleBgn"));
              D.WaitShown(QStringLiteral("No"));
              D.Shot(QStringLiteral("wizard-delete-title"));
              D.Click(QStringLiteral("No"));
              D.WaitGone(QStringLiteral("No"));
              D.Expect(Enabled(D, "FormWizardProject", "ButtonDelTitleBgn"),
                       QStringLiteral("No removed the start title"));
          });

    D.Run(QStringLiteral("a track goes onto the music page"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonNext"));
        D.WaitShown(QStringLiteral("FormWizardProject.ButtonAddMusicFromFile"));
        D.Click(QStringLiteral("FormWizardProject.ButtonAddMusicFromFile"));
        gui::ChooseFile(D, C.File(QString::fromLatin1(KTrack)));
        // A separate count from the files: true asks for the music tracks, so the four files don't
        // enter into it.
        D.WaitFor(QStringLiteral("the track"), [&] { return WizardCount(D, true) == 1; });
        // The list shows instead of the two large buttons; the volume and fades open over it.
        D.WaitShown(QStringLiteral("FormWizardProject.ListBoxMusic"));
        D.Expect(!D.IsShown(QStringLiteral("FormWizardProject.ButtonAddMusicFromFile")),
                 QStringLiteral("the empty-list buttons still show over the track"));
        D.Click(QStringLiteral("FormWizardProject.ButtonMusicFaders"));
        D.WaitShown(QStringLiteral("FormFaders.ButtonSave"));
        D.Shot(QStringLiteral("wizard-music-faders"));
        D.Click(QStringLiteral("FormFaders.ButtonSave"));
        D.WaitGone(QStringLiteral("FormFaders.ButtonSave"));
    });

    D.Run(QStringLiteral("Escape in the cancel question goes back to the wizard with its files and music"),
          [&] {
              // In each round the first Escape brings up the question and the second answers it.
              // The second round shows that the wizard can still ask, and still keep its contents,
              // after having gone back once.
              for (int round = 0; round < 2; ++round) {
                  D.Keys(QStringLiteral("Escape"));
                  const QString question = D.ControlText(QStringLiteral("Message"));
                  D.Expect(question.contains(QStringLiteral("lost")),
                           QStringLiteral("the question says \"%1\"").arg(question));
                  if (round == 0)
                      D.Shot(QStringLiteral("wizard-cancel-question"));
                  D.Keys(QStringLiteral("Escape"));
                  D.WaitGone(QStringLiteral("Message"));
                  // The pause gives a wizard that wrongly closes the time to do so; without it the
                  // check below could pass while the window is still on its way out.
                  D.Settle(300);
                  D.Expect(D.IsShown(QStringLiteral("FormWizardProject.ButtonClose")),
                           QStringLiteral("the wizard closed on Escape in its question"));
                  D.Expect(WizardCount(D, false) == 4 && WizardCount(D, true) == 1,
                           QStringLiteral("the wizard lost its files or music"));
              }
          });

    D.Run(QStringLiteral("an effect is tried on the clip and cleared on the effects page"), [&] {
        // Presses Next until the effects page is reached, however many pages lie between. Each
        // pass waits for the step to rise above the one it clicked on, so a slow page change can't
        // cause a second click that overshoots.
        for (int step = StartWizardStep(D); step < TFormWizardProject::PageEffects;
             step = StartWizardStep(D)) {
            D.Click(QStringLiteral("FormWizardProject.ButtonNext"));
            D.WaitFor(QStringLiteral("the wizard past page %1").arg(step),
                      [&] { return StartWizardStep(D) > step; });
        }
        D.WaitShown(QStringLiteral("FormWizardProject.BrowserEffects"));
        // The rectangle is taken once and used for both grabs, so the later comparison is between
        // pictures of the same area.
        const QRect view = D.ControlRect(QStringLiteral("FormWizardProject.VyqProjectView"));
        QImage plain;
        D.WaitFor(QStringLiteral("the preview to show the clip"), [&] {
            // The picture is stored inside the wait, so plain ends up as the very grab that passed
            // the colour test. Over half of it must be near the red the test body gives the clip,
            // which rules out an empty preview as the base for comparison.
            plain = D.Grab(view);
            return gui::ShareNear(plain, plain.rect(), QColor(0xD0, 0x20, 0x20), 60) > 0.5;
        });
        // The second category's first preset, right of the no-effect item.
        const QImage firstCategory =
            D.Grab(D.ControlRect(QStringLiteral("FormWizardProject.BrowserEffects")));
        // The browser was grabbed before this click, so any difference afterwards shows that the
        // new category has been drawn. Clicking a preset before that could hit an item of the
        // first category.
        D.Click(QStringLiteral("FormWizardProject.BtnNextCategory"));
        D.WaitFor(QStringLiteral("the next category's effects"), [&] {
            return D.Grab(D.ControlRect(QStringLiteral("FormWizardProject.BrowserEffects"))) != firstCategory;
        });
        D.Click(QStringLiteral("FormWizardProject.BrowserEffects"), 0.68, 0.15);
        D.WaitFor(QStringLiteral("the effect's clear button"),
                  [&] { return Enabled(D, "FormWizardProject", "SpeedButtonEffectClear"); });
        D.WaitFor(QStringLiteral("the preview to show the effect"), [&] { return D.Grab(view) != plain; });
        D.Shot(QStringLiteral("wizard-effect"));
        // The clip goes back to having no effect before the film is built.
        D.Click(QStringLiteral("FormWizardProject.SpeedButtonEffectClear"));
        D.WaitFor(QStringLiteral("the effect cleared"),
                  [&] { return !Enabled(D, "FormWizardProject", "SpeedButtonEffectClear"); });
    });

    D.Run(QStringLiteral("Finish builds the film onto the storyboard"), [&] {
        D.Click(QStringLiteral("FormWizardProject.ButtonFinish"));
        D.WaitGone(QStringLiteral("FormWizardProject.ButtonFinish"), 30000);
        // The title card, the clip, the two photos and the panorama.
        D.WaitFor(
            QStringLiteral("the generated film"), [&] { return StartWizardSlides(D) == 5; }, 30000);
        // This wait comes after the slide count on purpose: straight after Finish the progress
        // dialog might not be up yet, and a wait for its absence would succeed at once.
        D.WaitGone(QStringLiteral("FormProgressEvent.ButtonCancel"), 30000);
        D.WaitShown(QStringLiteral("ButtonAddFiles"));
        // The red clip follows the title card on the storyboard.
        D.WaitFor(QStringLiteral("the storyboard to show the generated clip"), [&] {
            const QImage board = D.Grab(D.ControlRect(QStringLiteral("TimeLine")));
            // The clip's picture is a small part of the time line, hence the low share. On an area
            // of 1000 by 200 pixels, 0.002 means more than 400 red pixels.
            return gui::ShareNear(board, board.rect(), QColor(0xD0, 0x20, 0x20), 60) > 0.002;
        });
        D.Shot(QStringLiteral("wizard-film"));
    });

    // The test body opens the project under this same name once the phase has ended.
    gui::SaveAndExitStep(D, C.File(QString::fromLatin1(KStartWizardProject)));
}

// Makes the input files, runs the phase on them, then reads the saved project from disk as a check
// independent of the window.
TEST(GuiStory, TheProjectWizardBuildsAFilmFromTheStartScreen)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("startwizard"));
    // This red is the colour the phase looks for in the preview and on the storyboard, so the
    // three places must change together.
    ASSERT_TRUE(
        gui::MakeColourClip(run.File(QString::fromLatin1(KStartWizardClip)), QColor(0xD0, 0x20, 0x20), 3));
    for (const auto &[name, colour] :
         {std::pair{KPhotoBlue, Qt::blue}, std::pair{KStartWizardPhotoGreen, Qt::green}}) {
        QImage photo(320, 240, QImage::Format_RGB32);
        photo.fill(colour);
        ASSERT_TRUE(photo.save(run.File(QString::fromLatin1(name))));
    }
    QImage panorama(9600, 300, QImage::Format_RGB32);
    panorama.fill(Qt::darkCyan);
    ASSERT_TRUE(panorama.save(run.File(QString::fromLatin1(KPanorama))));
    ASSERT_TRUE(gui::MakeTone(run.File(QString::fromLatin1(KTrack)), 5));
    for (const auto &[name, bytes] :
         {std::pair{KBrokenClip, "broken!"}, std::pair{KFakePhoto, "This is text, not a picture.\n"}}) {
        // The file object is destroyed at the end of each pass, which closes it and flushes the
        // bytes to disk before the phase starts.
        QFile file(run.File(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A failed phase ends the test here, so a project that was never saved isn't reported as a
    // second failure.
    ASSERT_TRUE(run.RunPhase(QStringLiteral("StartScreenWizard")));
    QFile project(run.File(QString::fromLatin1(KStartWizardProject)));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly)) << "no saved project";
    const QByteArray saved = project.readAll();
    // The project's file names are UTF-16 text.
    for (const char *file : {KStartWizardClip, KPhotoBlue, KStartWizardPhotoGreen, KPanorama, KTrack}) {
        const QString name = QString::fromLatin1(file);
        // The length is given explicitly because UTF-16 text of plain letters is full of zero
        // bytes, which would otherwise end the string. Each unit takes two bytes:
        // "wizard-clip.mp4" has 15 characters, so 30 bytes are searched for. EXPECT lets the loop
        // go on and report each name that is absent.
        EXPECT_TRUE(saved.contains(QByteArray(reinterpret_cast<const char *>(name.utf16()), name.size() * 2)))
            << file << " is not in the saved project";
    }
}
