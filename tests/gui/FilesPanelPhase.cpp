// The files tab as a user meets it: the panel's add button takes a photo and a short clip into the
// bin, their thumbnails show, the clip plays in the preview, a thumbnail dragged onto the storyboard
// becomes a clip, and the sound page opens and goes back to the bin.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"

#include "src/mainwindow/MainForm.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"
#include "src/timeline/control/TimeLineSlides.h"

#include <QColor>
#include <QImage>

namespace
{

const QColor KPhoto(220, 30, 30);
const QColor KClip(30, 60, 220);

int Slides()
{
    TMainForm *F = gui::Main();
    return F ? F->TimeLineModel()->FrameList()->Count() : -1;
}

} // namespace

GUI_PHASE(FilesPanel)
{
    QImage Photo(320, 240, QImage::Format_RGB32);
    Photo.fill(KPhoto);
    D.Expect(Photo.save(C.File(QStringLiteral("photo.png"))), QStringLiteral("the photo was not made"));
    D.Expect(gui::MakeColourClip(C.File(QStringLiteral("clip.mp4")), KClip, 2),
             QStringLiteral("the clip was not made"));

    D.Run(QStringLiteral("the files tab's add button takes both into the bin"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.Shot(QStringLiteral("files-start"));
        D.Click(QStringLiteral("ButtonAddFiles"));
        gui::ChooseFiles(D, C.Work, {QStringLiteral("photo.png"), QStringLiteral("clip.mp4")});
        D.WaitShown(QStringLiteral("ImageEnFiles"), 20000);
    });

    QRect Bin;
    D.Run(QStringLiteral("their thumbnails show"), [&] {
        Bin = D.ControlRect(QStringLiteral("ImageEnFiles"));
        D.WaitFor(
            QStringLiteral("the photo's and the clip's thumbnails"),
            [&] {
                const QImage Shot = D.Grab(Bin);
                return gui::ShareNear(Shot, Shot.rect(), KPhoto) > 0.01 &&
                       gui::ShareNear(Shot, Shot.rect(), KClip) > 0.01;
            },
            30000);
        D.Shot(QStringLiteral("files-bin"));
        D.Expect(Slides() == 0, QStringLiteral("the bin's files went onto the storyboard by themselves"));
    });

    D.Run(QStringLiteral("the clip plays in place"), [&] {
        const QImage Shot = D.Grab(Bin);
        const QRect Thumb = gui::ColourBox(Shot, Shot.rect(), KClip, 40, 100).translated(Bin.topLeft());
        D.Expect(Thumb.isValid(), QStringLiteral("no clip thumbnail"));
        D.Drag(Thumb.center(), Thumb.center(), 1);
        D.WaitShown(QStringLiteral("ButtonPlayFootage"), 20000);
        D.Click(QStringLiteral("ButtonPlayFootage"));
        D.WaitShown(QStringLiteral("PanelBinVideo"), 20000);
        const QRect Video = D.ControlRect(QStringLiteral("PanelBinVideo"));
        D.WaitFor(
            QStringLiteral("the clip's picture in the preview"),
            [&] {
                const QImage Frame = D.Grab(Video);
                return gui::ShareNear(Frame, Frame.rect(), KClip) > 0.2;
            },
            20000);
        D.Shot(QStringLiteral("files-playing"));
    });

    D.Run(QStringLiteral("the photo dragged onto the storyboard becomes a clip"), [&] {
        const QImage Shot = D.Grab(Bin);
        const QRect Thumb = gui::ColourBox(Shot, Shot.rect(), KPhoto, 40, 100).translated(Bin.topLeft());
        D.Expect(Thumb.isValid(), QStringLiteral("no photo thumbnail"));
        const QRect Line = D.ControlRect(QStringLiteral("TimeLine"));
        const int SlidesY = D.OnMain([] {
            const TTimeLineLayerSlides &L = *gui::Main()->TimeLineControl()->TimeLineBlock()->LayerSlides;
            return L.Top() + L.Height() / 2;
        });
        const QRect Row(Line.left() + 150, Line.top() + SlidesY - 2, 4, 4);
        D.Drag(Thumb.center(), Row.center(), 12);
        D.WaitFor(
            QStringLiteral("one clip on the storyboard"),
            [&] { return D.OnMain([] { return Slides(); }) == 1; }, 20000);
        D.Shot(QStringLiteral("files-dropped"));
    });

    D.Run(QStringLiteral("the sound page opens and Back returns to the bin"), [&] {
        D.Click(QStringLiteral("ButtonAddSound"));
        D.WaitShown(QStringLiteral("FrameAddSounds"), 20000);
        D.Shot(QStringLiteral("files-sounds"));
        D.Click(QStringLiteral("ButtonBack"));
        D.WaitShown(QStringLiteral("ImageEnFiles"), 20000);
        gui::SaveAndExitStep(D, C.File(QStringLiteral("files.zerazo")));
    });
}

TEST(GuiStory, TheFilesTabAddsShowsPlaysAndDropsFiles)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun Run(QStringLiteral("filespanel"));
    ASSERT_TRUE(Run.RunPhase(QStringLiteral("FilesPanel")));
}
