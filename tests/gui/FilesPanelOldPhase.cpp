// The files tab as it comes by default: the start page with its four big buttons and two links, its
// "add video and photo" button takes a clip onto the storyboard through the file dialog, and the
// footage page opens from the page bar and goes back to the start page.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"

#include "src/mainwindow/MainForm.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"

#include <QColor>
#include <QImage>

namespace
{

const QColor KClip(30, 160, 60);
// White and the page's grey are 7 levels apart in each channel, 255 against 248. The tolerance of
// 3 passed in the checks below is small enough to tell a button face from the page.
const QColor KButtonFace(255, 255, 255);
const QColor KPage(0xF8, 0xF8, 0xF8);

// Reads the form's model directly, so it is called through OnMain. The -1 keeps a missing main
// form from passing for an empty storyboard.
int Slides()
{
    TMainForm *F = gui::Main();
    return F ? F->TimeLineModel()->FrameList()->Count() : -1;
}

} // namespace

GUI_PHASE(FilesPanelOld)
{
    // The clip must be in the work folder before the second step, whose dialog waits until the
    // folder's list shows it.
    D.Expect(gui::MakeColourClip(C.File(QStringLiteral("clip.mp4")), KClip, 2),
             QStringLiteral("the clip was not made"));

    D.Run(QStringLiteral("the files tab shows the start page with its buttons and links"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddVideos"), 30000);
        for (const char *Name :
             {"ButtonAddVideos", "ButtonAddMusic", "ButtonMusicCollection", "ButtonAddVideoCard"}) {
            const QString Button = QString::fromLatin1(Name);
            // The button is grabbed anew at each try, since it may be shown before it is painted.
            // The 0.6 leaves room for its icon and caption.
            D.WaitFor(Button + QStringLiteral(" to show its white face"), [&] {
                const QImage Face = D.Grab(D.ControlRect(Button));
                return gui::ShareNear(Face, Face.rect(), KButtonFace, 3) > 0.6;
            });
        }
        // The buttons cover much of the page, so a share of 0.3 in the page's grey is enough.
        D.WaitFor(QStringLiteral("the start page drawn grey"), [&] {
            const QImage Page = D.Grab(D.ControlRect(QStringLiteral("PanelAddFiles")));
            return gui::ShareNear(Page, Page.rect(), KPage, 3) > 0.3;
        });
        D.Shot(QStringLiteral("files-old-start"));
        for (const char *Name : {"LabelAddFile1", "LabelWeb", "LabelScreenCam", "ImageViewWeb"})
            D.Expect(D.IsShown(QString::fromLatin1(Name)),
                     QString::fromLatin1(Name) + QStringLiteral(" is missing"));
        D.Expect(!D.IsShown(QStringLiteral("LabelTextToSpeech")), QStringLiteral("the hidden link shows"));
        D.Expect(!D.IsShown(QStringLiteral("ImageEnFiles")),
                 QStringLiteral("the bin of the other panel shows"));
    });

    D.Run(QStringLiteral("add video and photo takes a clip through the file dialog"), [&] {
        D.Click(QStringLiteral("ButtonAddVideos"));
        gui::ChooseFiles(D, C.Work, {QStringLiteral("clip.mp4")});
        // Taking in a clip goes on after the dialog has closed, hence the long wait. The count
        // must be exactly 1, so a clip added twice fails.
        D.WaitFor(
            QStringLiteral("one clip on the storyboard"),
            [&] { return D.OnMain([] { return Slides(); }) == 1; }, 30000);
        D.Shot(QStringLiteral("files-old-added"));
    });

    D.Run(QStringLiteral("the footage page opens and the start page comes back"), [&] {
        D.Click(QStringLiteral("ButtonAddFootages"));
        D.WaitShown(QStringLiteral("FrameAddFootages"), 20000);
        D.Expect(!D.IsShown(QStringLiteral("ButtonAddVideos")),
                 QStringLiteral("the start page stays over it"));
        D.Shot(QStringLiteral("files-old-footage"));
        // On this panel the page bar's ButtonAddFiles leads back to the start page and opens no
        // dialog. Both waits are needed: the start page must appear and the footage page must go.
        D.Click(QStringLiteral("ButtonAddFiles"));
        D.WaitShown(QStringLiteral("ButtonAddVideos"), 20000);
        D.WaitGone(QStringLiteral("FrameAddFootages"), 10000);
        D.Shot(QStringLiteral("files-old-back"));
        gui::SaveAndExitStep(D, C.File(QStringLiteral("files-old.zerazo")));
    });
}

TEST(GuiStory, TheDefaultFilesTabAddsAClipAndOpensTheFootagePage)
{
    // Without a display the story is skipped rather than failed, before any run is set up.
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun Run(QStringLiteral("filespanelold"));
    ASSERT_TRUE(Run.RunPhase(QStringLiteral("FilesPanelOld")));
}
