// The tools panel's category column and the undo hint in the main window: how the column fits
// the panel, which category shows active, where the hint stands as the window changes, and that
// the hint is drawn in the window and leaves it its keys.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ImagePanel.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/ToolsPanel.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/sharedforms/FormHintHistory.h"

#include <QKeyEvent>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

const char *const Categories[] = {"ButtonImportFiles", "ButtonTitles",  "ButtonLayers",
                                  "ButtonTransitions", "ButtonEffects", "ButtonTools"};
const char *const Icons[] = {"ImageViewImportFiles", "ImageViewTitles",  "ImageViewLayers",
                             "ImageViewTransitions", "ImageViewEffects", "ImageViewTools"};

class ToolsPanelTest : public MainWindowTest
{
protected:
    // The undo hint's bubble: its bottom-left corner on the screen, its rectangle in the window.
    static TPoint Corner(const TFormHintHistory &Hint)
    {
        return Hint.Image->ClientToScreen({0, Hint.Image->Height()});
    }
};

} // namespace

TEST(ToolsColumnLayout, ButtonsShareAPanelTooLowForThem)
{
    struct TCase {
        int32_t Panel, Top, Visible, Preferred;
        double Scale;
        TToolsColumnLayout Want;
    };
    const TCase cases[] = {
        // 290 shared by six: 48 each, the texts 6 pixels higher than at the preferred 60.
        {300, 5, 6, 60, 1.0, {290, 48, 13}}, {500, 5, 6, 60, 1.0, {360, 60, 19}},
        {370, 5, 6, 60, 1.0, {360, 60, 19}}, {300, 5, 5, 60, 1.0, {290, 58, 18}},
        {400, 2, 6, 90, 1.5, {396, 66, 0}},  {300, 5, 0, 60, 1.0, {0, 0, 0}},
    };
    for (const TCase &c : cases) {
        const TToolsColumnLayout l = ToolsColumnLayout(c.Panel, c.Top, c.Visible, c.Preferred, c.Scale);
        EXPECT_EQ(l.InnerHeight, c.Want.InnerHeight) << c.Panel << " " << c.Visible;
        EXPECT_EQ(l.ButtonHeight, c.Want.ButtonHeight) << c.Panel << " " << c.Visible;
        EXPECT_EQ(l.IconTop, c.Want.IconTop) << c.Panel << " " << c.Visible;
    }
}

TEST_F(ToolsPanelTest, TheColumnFollowsThePanelAndShowsOneCategoryActive)
{
    TMainForm &f = Make();
    auto *panel = FindNamed<TPanel>(f, "PanelTools");
    auto *inner = FindNamed<TPanel>(f, "PanelTools_");
    ASSERT_TRUE(panel && inner);
    // The window's layout leaves the panel lower than six buttons of 75 need: they share it.
    const int32_t h = (panel->Height() - 4) / 6;
    ASSERT_LT(h, 75);
    EXPECT_EQ(inner->Height(), panel->Height() - 4);
    const int32_t iconTop = 19 - (75 - h) / 2;
    for (const char *name : Categories) {
        auto *b = FindNamed<TImageButton>(f, name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->Height(), h) << name;
        EXPECT_EQ(b->OffsetTextY(), iconTop + 1) << name;
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(FindNamed<TImageView>(f, Icons[k])->Top(), iconTop + h * k) << Icons[k];
    // A taller panel gives the buttons their own height back.
    panel->SetAlign(alNone);
    panel->SetHeight(600);
    EXPECT_EQ(FindNamed<TImageButton>(f, "ButtonTools")->Height(), 75);
    EXPECT_EQ(inner->Height(), 450);

    f.PanelToolsRefrButtons(3);
    for (int k = 0; k < 6; ++k) {
        auto *b = FindNamed<TImageButton>(f, Categories[k]);
        EXPECT_EQ(b->Down(), k == 3) << Categories[k];
        EXPECT_EQ(b->Font().Color, k == 3 ? TColor(0xF6F0E7) : TColor(0x613D33)) << Categories[k];
        EXPECT_EQ(FindNamed<TImageView>(f, Icons[k])->ImageIndex(), 2 * k + (k == 3 ? 1 : 0));
    }
    // Another index leaves the buttons as they are.
    f.PanelToolsRefrButtons(9);
    EXPECT_TRUE(FindNamed<TImageButton>(f, "ButtonTransitions")->Down());
    // The files and titles buttons run their pages' commands.
    EXPECT_TRUE(bool(FindNamed<TImageButton>(f, "ButtonImportFiles")->OnClick));
    EXPECT_TRUE(bool(FindNamed<TImageButton>(f, "ButtonTitles")->OnClick));
}

TEST_F(ToolsPanelTest, TheFirstEditOffersTheUndoHintWhichFollowsTheUndoButton)
{
    TMainForm &f = Make();
    ProgramOptions.FormHintHistory = true;
    auto *undo = FindNamed<TSpeedButton>(f, "SpeedButtonUndo");
    auto *panel = FindNamed<TsPanel>(f, "PanelUndoRedoBtns");
    ASSERT_TRUE(undo && panel);
    EXPECT_EQ(undo->Parent(), panel);
    EXPECT_EQ(FindNamed<TSpeedButton>(f, "SpeedButtonRedo")->Parent(), panel);

    f.History()->Lock();
    f.History()->Unlock();
    ASSERT_TRUE(IsFormHintHistoryVisible());
    TFormHintHistory *hint = FormHintHistory();
    TPoint at = undo->ClientToScreen({13, 5});
    EXPECT_EQ(Corner(*hint), at);
    EXPECT_TRUE(panel->SkinData().CustomColor());

    f.SetBounds(f.Left() + 40, f.Top() + 30, f.Width() + 100, f.Height() + 60);
    f.FormResize(&f);
    at = undo->ClientToScreen({13, 5});
    EXPECT_EQ(Corner(*hint), at);

    hint->ButtonCloseHintClick(hint);
    EXPECT_FALSE(panel->SkinData().CustomColor());
    EXPECT_FALSE(ProgramOptions.FormHintHistory);
}

TEST_F(ToolsPanelTest, TheUndoHintIsDrawnInTheWindowAndCtrlSStillSaves)
{
    TMainForm &f = Make();
    f.Show();
    QCoreApplication::processEvents();
    ProgramOptions.FormHintHistory = true;
    int saves = 0;
    TMenuItem *save = f.MenuBar().Item("MenuItemFileSaveProject");
    ASSERT_NE(save, nullptr);
    save->SetEnabled(true);
    save->OnClick = [&saves](TObject *) { ++saves; };
    const auto grab = [&f] {
        QCoreApplication::processEvents();
        return f.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage before = grab();

    f.History()->Lock();
    f.History()->Unlock();
    ASSERT_TRUE(IsFormHintHistoryVisible());
    TFormHintHistory *hint = FormHintHistory();
    while (hint->TimerShow->Enabled())
        hint->TimerShowTimer(hint->TimerShow);
    // A child of the window as big as its bubble, not a window of its own.
    EXPECT_FALSE(hint->Widget()->isWindow());
    EXPECT_EQ(hint->Widget()->parentWidget(), f.Widget());
    const QRect bubble = hint->Widget()->geometry();
    EXPECT_EQ(bubble.size(), QSize(hint->Image->Width(), hint->Image->Height()));

    // Outside the bubble and the Undo panel it marks, the window shows as it did.
    const QImage after = grab();
    ASSERT_EQ(after.size(), before.size());
    const auto *panel = FindNamed<TControl>(f, "PanelUndoRedoBtns");
    const TPoint p = f.ScreenToClient(panel->ClientToScreen({0, 0}));
    const QRect marked(p.X, p.Y, panel->Width(), panel->Height());
    int compared = 0, changed = 0;
    for (int y = 4; y < after.height(); y += 16)
        for (int x = 4; x < after.width(); x += 16) {
            if (bubble.contains(x, y) || marked.contains(x, y))
                continue;
            ++compared;
            changed += after.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
        }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(QColor(after.pixel(bubble.left() + 5, bubble.top() + 40)), QColor(0x33, 0x3D, 0x61));

    // Ctrl+S goes where the system sends it, the focused widget or else the active window, and
    // saves while the hint shows.
    QWidget *target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    if (target == nullptr)
        target = f.Widget();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(IsFormHintHistoryVisible());
}
