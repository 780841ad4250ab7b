// The window's own menu bar: labels built from the menu tree, each menu's refresh as it opens, the
// navigation between the bar's menus while one is open, and the menu items' key combinations.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <functional>
#include <vector>

using testsupport::FindNamed;
using testsupport::MainWindowTest;

namespace
{

// Checks the window's own menu bar, from the labels and popups built out of the menu tree to the
// refresh on opening, the arrow keys and the shortcuts. Tests that need no open menu call
// MenuBarPopupMenuPopup directly, which refreshes the items as an opening menu would, and then
// read or click them. The navigation tests go through RunWithOpenMenus, where a polling timer acts
// on the menus as they open. The helpers read Form, so Make has to come before them.
class MenuBarTest : public MainWindowTest
{
protected:
    TPopupMenu *Popup(int Index) { return Form->MenuBar().Popup(Index); }
    TsLabel *Label(int Index) { return Form->MenuBar().Label(Index); }

    // Runs each step in turn while a bar menu is open (each step once a menu shows), opening the
    // first menu with a press on Label(First); ends when the steps are done and no menu is open.
    void RunWithOpenMenus(int First, std::vector<std::function<void(QMenu *)>> Steps)
    {
        size_t next = 0;
        // Set when a bar menu is about to show and cleared before each step, so that a step waits
        // for a newly opened menu and never runs twice on the same one.
        bool shown = false;
        // The context object of the connections below. They end when it is destroyed at the end of
        // this function, so no menu opened later writes to the local flag.
        QObject guard;
        for (int32_t i = 0; i < Form->MenuBar().Count(); ++i)
            QObject::connect(Form->MenuBar().Popup(i)->Items()->SubMenu(), &QMenu::aboutToShow, &guard,
                             [&] { shown = true; });
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast gives null when there is no popup or when it is not a menu, and the step
            // then waits for a later tick.
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || !shown || next >= Steps.size())
                return;
            // Cleared before the step runs, because the step itself may open the next menu and set
            // the flag again.
            shown = false;
            Steps[next++](menu);
        });
        poll.start();
        // The polling must already run here: the press can stay inside the menu's event loop, and
        // then only the timer reaches the open menus.
        Form->MenuBarLabelMouseDown(Label(First), mbLeft, TShiftState(), 0, 0);
        // Once the press has returned, five seconds bound the wait, so a menu that does not open
        // fails the test instead of hanging it.
        const QDeadlineTimer deadline(5000);
        while ((next < Steps.size() || QApplication::activePopupWidget()) && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        poll.stop();
        // These assertions leave only this helper; the calling test goes on and makes its own
        // checks.
        ASSERT_EQ(next, Steps.size());
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    }

    static void Press(QMenu *Menu, int Key)
    {
        // Sent straight to the menu, so the key arrives whichever window has the focus.
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
        QApplication::sendEvent(Menu, &press);
    }
};

} // namespace

TEST_F(MenuBarTest, TheBarHasOneLabelPerTopLevelItemWithItsEntriesAndNoNativeMenu)
{
    TMainForm &f = Make();
    ASSERT_EQ(size_t(f.MenuBar().Count()), 7u);
    // The form has no native menu attached, although the tree with its seven top items still
    // exists as the source of the bar.
    EXPECT_EQ(f.Menu(), nullptr);
    EXPECT_EQ(f.MenuBar().MainMenu()->Items()->Count(), 7);
    const std::vector<TMenuItem *> tops{
        f.MenuBar().Item("MainMenuFile"),    f.MenuBar().Item("MainMenuEdit"),
        f.MenuBar().Item("MainMenuProject"), f.MenuBar().Item("MainMenuVideo"),
        f.MenuBar().Item("MI_Tools"),        f.MenuBar().Item("MI_Settings"),
        f.MenuBar().Item("MainMenuHelp")};
    // Starts below zero so that a first label at 0 also passes; after that each label must lie
    // further right than the one before.
    int32_t left = -1;
    for (size_t i = 0; i < tops.size(); ++i) {
        SCOPED_TRACE(i);
        TsLabel *label = f.MenuBar().Label(int32_t(i));
        EXPECT_EQ(label->Caption(), tops[i]->Caption());
        EXPECT_TRUE(label->Visible());
        EXPECT_EQ(label->Parent(), f.MenuBarPanel());
        EXPECT_GT(label->Left(), left);
        left = label->Left();
        // The entries are moved, not copied: the top item is empty and its popup holds them.
        EXPECT_EQ(tops[i]->Count(), 0);
        EXPECT_GT(f.MenuBar().Popup(int32_t(i))->Items()->Count(), 0);
    }
    // The entries moved in their order; options and deinterlacing head the settings menu.
    TMenuItem *file = Popup(0)->Items();
    EXPECT_EQ(file->Items(0), f.MenuBar().Item("MI_NewProject"));
    EXPECT_EQ(file->Items(file->Count() - 1), f.MenuBar().Item("MenuItemFileExit"));
    TMenuItem *settings = Popup(5)->Items();
    EXPECT_EQ(settings->Items(0), f.MenuBar().Item("MenuItemProgramOptions"));
    EXPECT_EQ(settings->Items(1), f.MenuBar().Item("MenuItemDeinterlacing"));
    EXPECT_TRUE(settings->Items(2)->IsLine());
    EXPECT_EQ(settings->Items(3), f.MenuBar().Item("MI_Language"));
    // Each separator of the bar's menus draws as a line: a separator with a text is a heading.
    int32_t lines = 0;
    for (int32_t i = 0; i < f.MenuBar().Count(); ++i)
        for (QAction *a : f.MenuBar().Popup(i)->Items()->SubMenu()->actions())
            if (a->isSeparator()) {
                ++lines;
                EXPECT_TRUE(a->text().isEmpty());
            }
    // Makes sure the loop really met separators, as its check would also pass with none.
    EXPECT_GT(lines, 10);
    // Items of windows still to come stay off, with the hint.
    for (const char *name : CommandsNotAvailableYet()) {
        // Names without an item in this menu tree are passed over.
        if (TMenuItem *item = f.MenuBar().Item(name)) {
            EXPECT_FALSE(item->Enabled()) << name;
            EXPECT_EQ(item->Hint(), MenuItemNotAvailableHint()) << name;
        }
    }
    // The screen recorder's item works.
    EXPECT_TRUE(f.MenuBar().Item("MI_ScreenCam")->Enabled());
    // The cutting tool is there: its item works.
    EXPECT_TRUE(f.MenuBar().Item("MI_Cutting")->Enabled());
    EXPECT_NE(f.MenuBar().Item("MI_Cutting")->Hint(), MenuItemNotAvailableHint());
    EXPECT_FALSE(f.MenuBar().Item("MI_TextToSpeech")->Visible());
    EXPECT_FALSE(f.MenuBar().Item("MI_SocialNetwork")->Visible());
}

TEST_F(MenuBarTest, EachMenuRefreshesItsItemsForTheProjectAsItOpens)
{
    TMainForm &f = Make();
    // The start window blocks saving and adding, which would hide the effect of the clips and the
    // selection.
    FindNamed<TPanel>(f, "sPanelStart")->SetVisible(false);
    TTimeLineModel *model = f.TimeLineModel();
    // The undo manager's state of Undo and Redo stays.
    f.MenuBar().Item("MenuItemUndo")->SetEnabled(true);
    // Undo and Redo get opposite states, so a refresh that forced both the same way would show up.
    f.MenuBar().Item("MenuItemRedo")->SetEnabled(false);

    struct Case {
        int Clips;
        int Selected; // -1: none
        bool Delete, MoveBegin, MoveEnd, AddVideo, Save;
    };
    const Case cases[] = {
        {0, -1, false, false, false, true, true}, {3, -1, false, false, false, true, true},
        {3, 0, true, false, true, true, true},    {3, 1, true, true, true, true, true},
        {3, 2, true, true, false, true, true},
    };
    // With 3 clips, the first cannot move to the beginning, the last cannot move to the end, and
    // the middle one can do both. Without a selection neither move nor delete is possible, however
    // many clips there are.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Clips << " clips, selected " << c.Selected);
        model->FrameList()->Clear();
        for (int i = 0; i < c.Clips; ++i)
            model->AddEmptyFrame();
        // Comes after the clips are added, so that the cases with -1 have no selection even if
        // adding made one.
        model->ClearSelection();
        if (c.Selected >= 0)
            model->SelectFrame(c.Selected, false, false);
        for (int i = 0; i < 4; ++i)
            f.MenuBarPopupMenuPopup(Popup(i));
        EXPECT_EQ(f.MenuBar().Item("MenuItemEditDelete")->Enabled(), c.Delete);
        EXPECT_EQ(f.MenuBar().Item("MenuItemEditMoveBegin")->Enabled(), c.MoveBegin);
        EXPECT_EQ(f.MenuBar().Item("MenuItemEditMoveEnd")->Enabled(), c.MoveEnd);
        EXPECT_EQ(f.MenuBar().Item("MenuItemProjectAddVideo")->Enabled(), c.AddVideo);
        EXPECT_EQ(f.MenuBar().Item("MenuItemFileSaveProject")->Enabled(), c.Save);
        EXPECT_EQ(f.MenuBar().Item("MenuItemExportProject")->Enabled(), c.Clips > 0);
        // The save-video items need a clip; commands of windows still to come stay off whatever
        // the project holds.
        for (TMenuItem *m :
             {f.MenuBar().Item("MenuItemFileCreateAvi"), f.MenuBar().Item("MenuItemFileCreateDVD"),
              f.MenuBar().Item("MenuItemFileCreateHD"), f.MenuBar().Item("MenuItemFileCreateDevice"),
              f.MenuBar().Item("MenuItemFileCreateInternet"), f.MenuBar().Item("MenuItemFileCreateFormats")})
            EXPECT_EQ(m->Enabled(), c.Clips > 0) << m->Name().toStdString();
        // Copy and cut need a selected clip just as delete does, so they share its column.
        EXPECT_EQ(f.MenuBar().Item("MenuItemEditCopyClpbrd")->Enabled(), c.Delete);
        EXPECT_EQ(f.MenuBar().Item("MenuItemEditCut")->Enabled(), c.Delete);
        EXPECT_FALSE(f.MenuBar().Item("MenuItemCensor")->Enabled());
        EXPECT_TRUE(f.MenuBar().Item("MenuItemUndo")->Enabled());
        EXPECT_FALSE(f.MenuBar().Item("MenuItemRedo")->Enabled());
    }
    // While the start window shows, nothing can be saved or added.
    FindNamed<TPanel>(f, "sPanelStart")->SetVisible(true);
    // The refresh has to run again, since the items keep their last state until their menu opens.
    f.MenuBarPopupMenuPopup(Popup(0));
    f.MenuBarPopupMenuPopup(Popup(2));
    EXPECT_FALSE(f.MenuBar().Item("MenuItemFileSaveProject")->Enabled());
    EXPECT_FALSE(f.MenuBar().Item("MenuItemFileSaveProjectAs")->Enabled());
    EXPECT_FALSE(f.MenuBar().Item("MenuItemProjectAddVideo")->Enabled());
}

TEST_F(MenuBarTest, ArrowsMoveToTheNeighbouringMenusAndWrapAround)
{
    Make();
    std::vector<int32_t> opened;
    const auto record = [&](QMenu *) { opened.push_back(Form->MenuBar().OpenIndex()); };
    // Traced over seven menus: 0, Right to 1, Left to 0, Left past the start to 6, Right past the
    // end to 0, where the last step closes the menu. Each step records the index before it presses
    // its key.
    RunWithOpenMenus(0, {
                            [&](QMenu *m) {
                                record(m);
                                Press(m, Qt::Key_Right);
                            },
                            [&](QMenu *m) {
                                record(m);
                                Press(m, Qt::Key_Left);
                            },
                            [&](QMenu *m) {
                                record(m);
                                Press(m, Qt::Key_Left);
                            },
                            [&](QMenu *m) {
                                record(m);
                                Press(m, Qt::Key_Right);
                            },
                            [&](QMenu *m) {
                                record(m);
                                m->close();
                            },
                        });
    EXPECT_EQ(opened, (std::vector<int32_t>{0, 1, 0, 6, 0}));
    // The menu popped last stays marked until the next message; the press handler opens none twice.
    EXPECT_EQ(Form->MenuBarPanel()->Tag(), 1);
}

TEST_F(MenuBarTest, RightOnAnEntryWithASubMenuStaysAndAltEndsTheNavigation)
{
    TMainForm &f = Make();
    FindNamed<TPanel>(f, "sPanelStart")->SetVisible(false);
    std::vector<int32_t> opened;
    bool subMenuShown = false;
    RunWithOpenMenus(2, {
                            [&](QMenu *m) {
                                opened.push_back(f.MenuBar().OpenIndex());
                                // Ratio has a submenu, so Right opens that instead of going on to
                                // the next menu of the bar.
                                m->setActiveAction(f.MenuBar().Item("MenuItemProjectRatio")->Action());
                                Press(m, Qt::Key_Right);
                                // Noted before Alt is pressed, since that ends the navigation.
                                subMenuShown =
                                    f.MenuBar().Item("MenuItemProjectRatio")->SubMenu()->isVisible();
                                EXPECT_EQ(f.MenuBar().OpenIndex(), 2);
                                Press(m, Qt::Key_Alt);
                                EXPECT_EQ(f.MenuBar().OpenIndex(), -1);
                                // Closes whatever is still open, submenu first; otherwise the
                                // helper would wait until its deadline and fail.
                                while (QWidget *w = QApplication::activePopupWidget())
                                    w->close();
                            },
                        });
    // One entry only: Right did not lead to a neighbouring menu.
    EXPECT_EQ(opened, (std::vector<int32_t>{2}));
    EXPECT_TRUE(subMenuShown);
}

TEST_F(MenuBarTest, MenuKeysRunTheirItemsAndCtrlYIsNoRedo)
{
    TMainForm &f = Make();
    int undone = 0, redone = 0;
    // Counters take the place of the real handlers, so the test needs nothing to undo or redo.
    f.MenuBar().Item("MenuItemUndo")->OnClick = [&](TObject *) { ++undone; };
    f.MenuBar().Item("MenuItemRedo")->OnClick = [&](TObject *) { ++redone; };
    f.MenuBar().Item("MenuItemUndo")->SetEnabled(false);
    f.MenuBar().Item("MenuItemRedo")->SetEnabled(true);

    // The keys reach the form before any control sees them.
    const auto key = [&](int QtKey) {
        QKeyEvent press(QEvent::KeyPress, QtKey, Qt::ControlModifier);
        QApplication::sendEvent(f.Widget(), &press);
    };
    key(Qt::Key_R);
    EXPECT_EQ(redone, 1);
    key(Qt::Key_Y);
    // Still 1 after Ctrl+Y, so Redo answers to Ctrl+R alone of these two.
    EXPECT_EQ(redone, 1);
    EXPECT_FALSE(f.IsShortCut('Y', TShiftState{ssCtrl}));
    // Undo is off: its key runs nothing and is not taken.
    EXPECT_FALSE(f.IsShortCut('Z', TShiftState{ssCtrl}));
    EXPECT_EQ(undone, 0);
    // A key of no item is left to the control.
    EXPECT_FALSE(f.IsShortCut('Q', TShiftState{ssCtrl}));
    // IsShortCut also runs the item when it takes the key, which is why the count goes from 1 to
    // 2.
    EXPECT_TRUE(f.IsShortCut('R', TShiftState{ssCtrl}));
    EXPECT_EQ(redone, 2);
}

TEST_F(MenuBarTest, TheRatioItemsSwitchTheProjectRatioAndShowTheChoice)
{
    TMainForm &f = Make();
    f.MenuBar().Item("MenuItemProjectRatio4x3")->Click();
    // Choosing a fixed ratio ends the automatic one.
    EXPECT_FALSE(f.ProjectEditor()->AutoRatio());
    EXPECT_EQ(f.ProjectEditor()->Ratio().X, 4);
    EXPECT_EQ(f.ProjectEditor()->Ratio().Y, 3);
    EXPECT_EQ(FindNamed<TSpeedButton>(f, "ButtonPrjRatio")->Caption(), QStringLiteral("4:3"));
    // The check marks are brought up to date as the menu opens, so the handler runs before they
    // are read.
    f.MenuBarPopupMenuPopup(Popup(2));
    EXPECT_TRUE(f.MenuBar().Item("MenuItemProjectRatio4x3")->Checked());
    EXPECT_FALSE(f.MenuBar().Item("MenuItemProjectRatio16x9")->Checked());

    f.MenuBar().Item("MenuItemProjectRatio9x16")->Click();
    EXPECT_EQ(f.ProjectEditor()->Ratio().X, 9);
    EXPECT_EQ(f.ProjectEditor()->Ratio().Y, 16);
    f.MenuBarPopupMenuPopup(Popup(2));
    EXPECT_TRUE(f.MenuBar().Item("MenuItemProjectRatio9x16")->Checked());
    EXPECT_FALSE(f.MenuBar().Item("MenuItemProjectRatio4x3")->Checked());
    // The custom ratio item opens its window.
    EXPECT_TRUE(f.MenuBar().Item("MenuItemProjectRatioXxY")->Enabled());
}

TEST_F(MenuBarTest, TheEditMenuDeletesAndMovesTheSelectedClips)
{
    TMainForm &f = Make();
    TTimeLineModel *model = f.TimeLineModel();
    for (int i = 0; i < 3; ++i) {
        auto *photo = new TVideoItemPhoto;
        photo->Duration = 3000;
        f.ProjectEditor()->AddItem(photo, true);
    }
    ASSERT_EQ(model->FrameList()->Count(), 3);
    // Keeps the frames in their first order, so the moved one can be recognised by its pointer
    // afterwards.
    std::vector<TFrame *> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(model->FrameList()->GetFrame(i));
    // The last of three clips is chosen, because the first has no way to move further forward.
    model->ViewSelectFrame(2, false, false);
    // Refreshes the items for the new selection; before that they could still be disabled from an
    // earlier state.
    f.MenuBarPopupMenuPopup(Popup(1));
    ASSERT_TRUE(f.MenuBar().Item("MenuItemEditMoveBegin")->Enabled());
    f.MenuBar().Item("MenuItemEditMoveBegin")->Click();
    EXPECT_EQ(model->FrameList()->GetFrame(0), frames[2]);

    // Selected anew by position, so the deletion does not depend on what the move left selected.
    model->ViewSelectFrame(1, false, false);
    f.MenuBarPopupMenuPopup(Popup(1));
    ASSERT_TRUE(f.MenuBar().Item("MenuItemEditDelete")->Enabled());
    f.MenuBar().Item("MenuItemEditDelete")->Click();
    EXPECT_EQ(model->FrameList()->Count(), 2);
}
