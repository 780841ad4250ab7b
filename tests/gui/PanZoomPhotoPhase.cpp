// A photo's motion as a user sets it: the photo is added and shows the same picture over its length;
// the pan-zoom tool button opens the motion editor with the photo in its views and preview, a preset
// picked from its list and OK make the main preview show the photo differently at the clip's start
// and later on, and the saved project opened again keeps the preset and the motion.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "PanZoomSteps.h"
#include "TestSupport.h"

namespace
{

const gui::TPanZoomStory KStory{QStringLiteral("square.png"),
                                QStringLiteral("panzoomphoto.zerazo"),
                                QStringLiteral("panzoomphoto.txt"),
                                QStringLiteral("FormPanZoomPhotoEditor"),
                                QStringLiteral("Image32Preview"),
                                QStringLiteral("photo"),
                                QColor(0x32, 0x50, 0xC8)};

} // namespace

GUI_PHASE(PanZoomPhoto)
{
    gui::PanZoomStoryPhase(D, C, KStory);
}

GUI_PHASE(PanZoomPhotoReopen)
{
    gui::PanZoomStoryReopenPhase(D, C, KStory);
}

TEST(GuiStory, APresetMotionSetOnAPhotoMovesThePreviewAndIsSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("panzoomphoto"));
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        gui::PanZoomFixtureFilter(), QStringLiteral("-frames:v"),
                                        QStringLiteral("1")},
                                       run.File(KStory.Medium)));
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("PanZoomPhoto"), QStringLiteral("PanZoomPhotoReopen"),
                                  KStory.Project));
}
