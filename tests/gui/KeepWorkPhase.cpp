// Work is not lost or changed without asking: a red clip saved as a project; another copy of the
// program then saves over the file, and File › Save project asks, drawn on top, whether to replace
// it, and No leaves the other copy's file as it was; File › the postcard item opens the wizard with
// the project still there, and its Cancel gives the same project back, red in the preview.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>

namespace
{

using gui::Main;

const QColor KRed(0xC8, 0x32, 0x32);
const QString KClip = QStringLiteral("red.mp4");
const QString KProject = QStringLiteral("keep.zerazo");

// Clips starts at -1, a value no real count gives, so a State taken without a main form fails the
// test for one clip instead of passing as an empty project.
struct TKeptState {
    int32_t Clips = -1;
    QString File;
    bool Modified = false;
};

TKeptState State(gui::TGuiDriver &D)
{
    // The three values are read in a single OnMain call, so they belong together: the file name is
    // not from before a change and the modified mark from after it.
    return D.OnMain([] {
        TKeptState s;
        if (TMainForm *f = Main()) {
            s.Clips = f->TimeLineModel()->FrameList()->Count();
            s.File = f->ProjectEditor()->PrjFileName();
            s.Modified = f->ProjectEditor()->Modified();
        }
        return s;
    });
}

bool Near(const QColor &A, const QColor &B)
{
    // The three channel differences are added up, and the sum must stay below 60. A mean of (190,
    // 60, 55) against KRed, which is (200, 50, 50), gives 10 + 10 + 5 = 25 and passes; black gives
    // 300 and fails.
    return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) < 60;
}

void ExpectRedPreview(gui::TGuiDriver &D, const QString &Shot)
{
    D.WaitFor(QStringLiteral("the red clip in the preview"), [&] {
        const QImage shot = D.Grab(D.ControlRect(QStringLiteral("VyqProjectView")));
        // The rectangle covers the middle quarter of each side, from 3/8 to 5/8: an 800x400 grab
        // gives 200x100 at 300,150. Borders or bars at the preview's edges stay out of the mean.
        const QRect middle(shot.width() * 3 / 8, shot.height() * 3 / 8, shot.width() / 4, shot.height() / 4);
        return Near(gui::MeanColour(shot, middle), KRed);
    });
    D.Shot(Shot);
}

} // namespace

GUI_PHASE(KeepWork)
{
    const QString project = C.File(KProject);
    D.Run(QStringLiteral("a red clip is added and saved as a project"), [&] {
        gui::PassStartScreen(D);
        gui::AddFileThroughButton(D, C.File(KClip), 1);
        gui::SaveProjectThroughMenu(D, project);
        D.WaitFor(QStringLiteral("the project saved under its name"),
                  [&] { return State(D).File == project && !State(D).Modified; });
        ExpectRedPreview(D, QStringLiteral("saved"));
    });

    QByteArray theirs;
    D.Run(QStringLiteral("another copy saves over the file; Save asks on top and No keeps its file"), [&] {
        // The added line makes the bytes differ from what the program itself wrote, so the
        // comparison at the end of this step can tell whether the file was written over.
        theirs = testsupport::ReadFileBytes(project) + "<!-- saved by another copy -->\n";
        testsupport::WriteFileBytes(project, theirs);
        QFile file(project);
        // The time can be set only on an open file, and ReadWrite opens it without emptying it.
        // One hour ahead puts the time clearly past that of the save just made, even if both
        // writes fall within the same tick of the file system's clock.
        D.Expect(file.open(QIODevice::ReadWrite) &&
                     file.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                      QFileDevice::FileModificationTime),
                 QStringLiteral("the file's time could not be set"));
        file.close();
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileSaveProject")});
        const QString text = D.ControlText(QStringLiteral("Message"));
        D.Expect(text.contains(QStringLiteral("changed elsewhere")) && text.contains(project),
                 QStringLiteral("the question says \"%1\"").arg(text));
        // Drawn: the question's dark letters on its light plate.
        D.WaitFor(QStringLiteral("the question drawn"), [&] {
            // Being present as a control does not prove the question is visible, so its pixels are
            // looked at: more than 2% of the box must lie near black.
            const QImage box = D.Grab(D.ControlRect(QStringLiteral("Message")));
            return gui::ShareNear(box, box.rect(), QColor(0, 0, 0), 120) > 0.02;
        });
        D.Shot(QStringLiteral("changed-elsewhere"));
        D.ClickButton(QStringLiteral("No"));
        D.WaitGone(QStringLiteral("Message"));
        D.Expect(testsupport::ReadFileBytes(project) == theirs,
                 QStringLiteral("the other copy's file was replaced"));
    });

    D.Run(QStringLiteral("the postcard wizard opens over the project and its Cancel gives it back"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("ItemNewWizardPostcard")});
        D.WaitShown(QStringLiteral("FormWizardPostcard.BrowserTemplates"), 30000);
        // Checked while the wizard is still open: a project closed on opening and loaded again on
        // Cancel would pass the later check but not this one.
        D.Expect(State(D).Clips == 1 && State(D).File == project,
                 QStringLiteral("the project was closed when the wizard opened"));
        D.Shot(QStringLiteral("postcard-open"));
        D.ClickButton(QStringLiteral("Cancel"));
        D.WaitGone(QStringLiteral("FormWizardPostcard.BrowserTemplates"), 15000);
        // One snapshot serves both the check and its message, so the text reports the very values
        // that failed.
        const TKeptState s = State(D);
        D.Expect(s.Clips == 1 && s.File == project,
                 QStringLiteral("after the wizard: %1 clips, file \"%2\"").arg(s.Clips).arg(s.File));
        ExpectRedPreview(D, QStringLiteral("postcard-closed"));
    });

    D.Run(QStringLiteral("the program ends"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        // The project was not changed here: Exit asks nothing.
        D.WaitProgramEnd(20000);
    });
}

TEST(GuiStory, AFileAnotherCopySavedIsAskedAboutAndThePostcardWizardKeepsTheProject)
{
    // The skip returns from the test at once, so it stands before the run is created and before
    // any clip is made.
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("keepwork"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(KClip), KRed, 4));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("KeepWork")));
}
