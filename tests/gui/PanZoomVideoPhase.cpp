// A video clip's motion as a user sets it: the still picture of the clip looks the same at its start
// and end; the pan-zoom tool button opens the motion editor with the clip's frames in its views and
// preview, a preset picked from its list and OK make the main preview differ between the clip's start
// and its end, and the saved project opened again keeps the preset and the motion.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "PanZoomSteps.h"
#include "TestSupport.h"

#include <QColor>

namespace
{

const QString KClip = QStringLiteral("square.mp4");
const QString KProject = QStringLiteral("panzoomvideo.zerazo");
const QString KState = QStringLiteral("panzoomvideo.txt");
const QString KEditor = QStringLiteral("FormPanZoomVideoEditor");
const QColor KBlue(0x32, 0x50, 0xC8);

} // namespace

GUI_PHASE(PanZoomVideo)
{
    D.Run(QStringLiteral("a clip of one still picture is added and shows no motion"), [&] {
        gui::AddFileThroughButton(D, C.File(KClip), 1);
        D.Settle(800);
        const int change = gui::PreviewChangeOverClip(D, KBlue, QStringLiteral("still"));
        D.Expect(change <= 2, QStringLiteral("the clip moves before any motion is set (%1)").arg(change));
    });

    D.Run(QStringLiteral("the pan-zoom tool opens the editor showing the clip"),
          [&] { gui::OpenPanZoomEditor(D, KEditor, QStringLiteral("PanelPreview"), KBlue); });

    D.Run(QStringLiteral("a preset picked from the list and OK give the clip its motion"), [&] {
        gui::PickFirstPresetAndOk(D, KEditor);
        const QString motion = gui::FirstClipMotion(D);
        D.Expect(motion.startsWith(QStringLiteral("1 ")) && !motion.startsWith(QStringLiteral("1 0 ")) &&
                     !motion.endsWith(u' '),
                 QStringLiteral("the clip's motion after OK is \"%1\"").arg(motion));
        const int change = gui::PreviewChangeOverClip(D, KBlue, QStringLiteral("moving"));
        D.Expect(change > 20, QStringLiteral("the preview barely changes over the clip (%1)").arg(change));
    });

    D.Run(QStringLiteral("the project is saved and the program ends"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KProject));
        testsupport::WriteFileBytes(C.File(KState), gui::FirstClipMotion(D).toUtf8());
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(PanZoomVideoReopen)
{
    D.Run(QStringLiteral("the saved project holds the clip's motion"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        const QString saved = QString::fromUtf8(testsupport::ReadFileBytes(C.File(KState)));
        D.WaitFor(
            QStringLiteral("the clip"), [&] { return !gui::FirstClipMotion(D).isEmpty(); }, 30000);
        D.Expect(gui::FirstClipMotion(D) == saved,
                 QStringLiteral("reopened as %1, saved as %2").arg(gui::FirstClipMotion(D), saved));
        D.Settle(1500);
        const int change = gui::PreviewChangeOverClip(D, KBlue, QStringLiteral("reopened"));
        D.Expect(change > 20, QStringLiteral("the reopened preview barely changes (%1)").arg(change));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, APresetMotionSetOnAVideoMovesThePreviewAndIsSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("panzoomvideo"));
    // A square in the middle and one in a corner: a zoom or a pan moves them on the preview.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=0x3250C8:s=320x180,drawbox=x=130:y=60:w=60:h=60:color=white:t=fill,"
                        "drawbox=x=10:y=10:w=40:h=40:color=yellow:t=fill"),
         QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("25"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KClip)));
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("PanZoomVideo"), QStringLiteral("PanZoomVideoReopen"),
                                  KProject));
}
