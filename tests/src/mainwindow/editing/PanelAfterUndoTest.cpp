// The clip panel left open across an Undo: when the Undo takes its clip away the panel goes, so
// none of its controls edits the clip selected in its place; when its clip stays, it stays.
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/OptionsPanelHost.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/project/VideoItem.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

using testsupport::AddFilesAndWait;
using testsupport::MainWindowTest;
using testsupport::Model;

namespace
{

TEST_F(MainWindowTest, TheClipPanelClosesWhenAnUndoTakesItsClipAway)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    const struct {
        const char *Name;
        int32_t PanelOn; // the photo (0) or its copy (1)
        bool Stays;
    } cases[] = {{"panel on the copy", 1, false}, {"panel on the photo", 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {media->Jpeg}, 1));
        TTimeLineModel &m = Model(f);
        m.SelectFrame(0, false, false);
        f.MenuItemEditDoubleClick(nullptr);
        ASSERT_EQ(m.FrameList()->Count(), 2);
        m.SelectFrame(c.PanelOn, false, false);
        OpenClipOptions(f, TOptionsCategory::General);
        ASSERT_TRUE(f.ClipOptions().Visible());

        f.SpeedButtonUndoClick();
        ASSERT_EQ(m.FrameList()->Count(), 1);
        EXPECT_EQ(f.ClipOptions().Visible(), c.Stays);
        if (!c.Stays && f.ClipOptions().Visible()) {
            // What the Flip box would do: it must not reach the photo left.
            f.ClipOptions().Host().MirrorClip(false, true);
            bool horizontal = false, vertical = false;
            m.FrameList()->GetFrame(0)->DataPointer()->GetFlips(horizontal, vertical);
            EXPECT_FALSE(horizontal) << "the photo left was flipped";
        }
        Form.reset();
    }
}

} // namespace
