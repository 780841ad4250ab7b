// The footage page's preview in the real window stops when the files tab is left and when the title
// page takes the shared preview area.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/FilesPanelAdapter.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mediapanels/FilesPanelNew.h"
#include "src/mediapanels/FootagePage.h"
#include "src/mediapanels/FootagePlayer.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/FilesPanelOption.h"

#include <functional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

// One way of ending the preview. Name labels failures in the trace, and Leave acts on the window
// it is given, so both ways go through the same start and the same checks.
struct TStopCase {
    const char *Name;
    std::function<void(TMainForm &)> Leave;
};

} // namespace

TEST_F(MainWindowTest, FootagePreviewStopsWhenTheFilesTabIsLeftOrTheTitlePageTakesThePreview)
{
    const QString clip = testsupport::BinDir() + QStringLiteral("/Templates/FOOTAGES/BASE/forest.plvcvdt");
    const testsupport::TFilesPanelOptionScope option(true);
    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.Show();
    const TStopCase cases[] = {
        {"files tab left",
         [](TMainForm &F) {
             F.SidePages()->SetActivePage(FindNamed<TTabSheet>(F, "PageTitles"));
             PageControlChange(F);
         }},
        {"title preview",
         [](TMainForm &F) { F.LayerOptions().StartPlayTitlePreview(QStringLiteral("/no/title")); }},
    };
    // Both cases share one window. The first leaves it on the titles page, so each round goes back
    // to the files page and starts the clip afresh, which also shows that a stopped preview can
    // play again.
    for (const TStopCase &c : cases) {
        SCOPED_TRACE(c.Name);
        f.SidePages()->SetActivePage(FindNamed<TTabSheet>(f, "PageFiles"));
        PageControlChange(f);
        TFramePanelFilesNew *panel = FilesPanelOf(f);
        ASSERT_NE(panel, nullptr);
        f.MenuBar().Item("MenuItemProjectAddFootage")->Click();
        mediapages::TFrameAddFootages &footages = *panel->FrameAddFootages();
        footages.StartPlayFootage(clip);
        ASSERT_NE(footages.FramePlayerFootage(), nullptr);
        const mediapages::TFramePlayerFootage &player = *footages.FramePlayerFootage();
        // Loading must be over and playback running before Leave is called, or the stopped state
        // checked below could simply mean that the clip had never begun.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return player.IsPlayng() && !player.Loading(); }, 10000));
        c.Leave(f);
        // There is no wait here: the player has to be closed by the time Leave returns. It is read
        // through the reference taken earlier, so the stop must not destroy the player object.
        EXPECT_TRUE(player.Closed());
        EXPECT_FALSE(player.IsPlayng());
    }
}
