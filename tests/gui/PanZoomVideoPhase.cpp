// A video clip's motion as a user sets it: the still picture of the clip looks the same at its start
// and end; the pan-zoom tool button opens the motion editor with the clip's frames in its views and
// preview, a preset picked from its list and OK make the main preview differ between the clip's start
// and its end, and the saved project opened again keeps the preset and the motion.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "PanZoomSteps.h"
#include "TestSupport.h"

namespace
{

const gui::TPanZoomStory KStory{QStringLiteral("square.mp4"),
                                QStringLiteral("panzoomvideo.zerazo"),
                                QStringLiteral("panzoomvideo.txt"),
                                QStringLiteral("FormPanZoomVideoEditor"),
                                QStringLiteral("PanelPreview"),
                                QStringLiteral("clip"),
                                QColor(0x32, 0x50, 0xC8)};

} // namespace

GUI_PHASE(PanZoomVideo)
{
    gui::PanZoomStoryPhase(D, C, KStory);
}

GUI_PHASE(PanZoomVideoReopen)
{
    gui::PanZoomStoryReopenPhase(D, C, KStory);
}

TEST(GuiStory, APresetMotionSetOnAVideoMovesThePreviewAndIsSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("panzoomvideo"));
    // A clip of one still picture: only a motion makes its start and end differ.
    ASSERT_TRUE(testsupport::RunFfmpeg(
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), gui::PanZoomFixtureFilter(), QStringLiteral("-t"),
         QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
        run.File(KStory.Medium)));
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("PanZoomVideo"), QStringLiteral("PanZoomVideoReopen"),
                                  KStory.Project));
}
