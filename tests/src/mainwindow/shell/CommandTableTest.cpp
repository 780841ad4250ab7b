// The command table: every menu item and tool button is made from it with its text, key, click and
// state; the list of commands still to come is the only source of "Not available yet"; a language
// switch re-captions every command.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/mainwindow/editing/TimelineMenus.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

using testsupport::MainWindowTest;

namespace
{

// The tests build a main form with Make(), walk the rows of MainWindowCommands() and look up the
// component each row names, on the form or through the menu bar, to compare it with the row.
// Enabled states and hints are not read straight away: a test first changes the project or the
// selection, then calls the popup handlers that a user would trigger, then looks. The language
// tests change process-wide settings such as the program folder, so they run on a second fixture
// that restores them.
class CommandTableTest : public MainWindowTest
{
protected:
    // Gives null both when the form has no component of that name and when the name belongs to
    // something that is not a control, such as a menu item. Callers that dereference the result
    // assert on it first.
    static TControl *Button(TMainForm &F, const char *Name)
    {
        return dynamic_cast<TControl *>(F.FindComponent(QString::fromLatin1(Name)));
    }
    // The language items are off when their file is missing, which is not the table's list.
    static bool IsLanguageItem(const TCommand &C)
    {
        // The null check is needed because building a string_view from a null pointer is
        // undefined. The test is on the parent, so only direct children of MI_Language match.
        return std::string_view(C.Parent ? C.Parent : "") == "MI_Language";
    }
};

} // namespace

TEST_F(CommandTableTest, EveryRowIsOneComponentWhereTheTableSaysWithItsTextKeyAndClick)
{
    TMainForm &f = Make();
    TMenuBarPart &bar = f.MenuBar();
    QSet<QString> names;
    for (const TCommand &c : MainWindowCommands()) {
        if (c.IsSeparator())
            continue;
        SCOPED_TRACE(c.Name);
        // Each command once.
        EXPECT_FALSE(names.contains(QString::fromLatin1(c.Name)));
        // Inserted after the check above, since the other way round each name would look like a
        // duplicate of itself.
        names.insert(QString::fromLatin1(c.Name));
        // A tool button row has no menu item behind it, so only its click is compared and the rest
        // of the loop, which reads a menu item, is skipped.
        if (c.Flags & cfToolButton) {
            TControl *button = Button(f, c.Name);
            ASSERT_NE(button, nullptr);
            // A handler is expected only when the row has one and the command is not on the list.
            // A listed row with an OnClick in the table must still give a button without one.
            EXPECT_EQ(bool(button->OnClick), c.OnClick && !IsNotAvailableYet(c.Name));
            continue;
        }
        TMenuItem *item = bar.Item(c.Name);
        ASSERT_NE(item, nullptr);
        // The bar's own lookup and the form's lookup by name must lead to the same object, since
        // other code may use either.
        EXPECT_EQ(f.FindComponent(QString::fromLatin1(c.Name)), item);
        EXPECT_EQ(item->Caption(), QString::fromUtf16(c.Caption));
        EXPECT_EQ(item->ShortCut(), c.ShortCut);
        EXPECT_EQ(item->Tag(), c.Tag);
        EXPECT_EQ(item->Visible(), !(c.Flags & cfHidden));
        EXPECT_EQ(item->RadioItem(), bool(c.Flags & cfRadio));
        EXPECT_EQ(bool(item->OnClick), c.OnClick && !IsNotAvailableYet(c.Name));
        // In its parent's menu; a top-level item's entries went to its label's drop-down menu.
        if (c.Parent) {
            TMenuItem *parent = bar.Item(c.Parent);
            ASSERT_NE(parent, nullptr);
            // A parent without a parent of its own is a top-level item. Its entries hang under the
            // drop-down menu with the same index: for a parent at position 2 of the main menu, the
            // item's parent must be Popup(2)->Items(), not the top-level item itself.
            if (!FindCommand(c.Parent)->Parent) {
                const int32_t top = bar.MainMenu()->Items()->IndexOf(parent);
                // A parent missing from the main menu gives a negative index, which must not reach
                // Popup() below.
                ASSERT_GE(top, 0);
                EXPECT_EQ(item->Parent(), bar.Popup(top)->Items());
            } else {
                EXPECT_EQ(item->Parent(), parent);
            }
        } else {
            EXPECT_EQ(item->Parent(), bar.MainMenu()->Items());
        }
        // A menu row can also name a tool button that runs the same command. That button needs a
        // handler without exception, even if the row is on the list.
        if (c.Button) {
            TControl *button = Button(f, c.Button);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(bool(button->OnClick));
        }
    }
    // The keys as the menus show them.
    const std::pair<const char *, TShortCut> keys[] = {{"MI_NewProject", ShortCut('N', scCtrl)},
                                                       {"MenuItemFileOpenProject", ShortCut('O', scCtrl)},
                                                       {"MenuItemFileSaveProject", ShortCut('S', scCtrl)},
                                                       {"MenuItemUndo", ShortCut('Z', scCtrl)},
                                                       {"MenuItemRedo", ShortCut('R', scCtrl)},
                                                       {"MenuItemEditCopyClpbrd", ShortCut('C', scCtrl)},
                                                       {"MenuItemEditPaste", ShortCut('V', scCtrl)}};
    // The loop above compares each item with its row, so a wrong key in the table would pass
    // there. These keys are written out to pin the table itself.
    for (const auto &[name, key] : keys)
        EXPECT_EQ(bar.Item(name)->ShortCut(), key) << name;
}

TEST_F(CommandTableTest, OnlyTheListedCommandsAreNotAvailableAndStayOffWhateverTheProject)
{
    TMainForm &f = Make();
    f.StartPanel()->SetVisible(false);
    TTimeLineModel *model = f.TimeLineModel();
    // With frames 0 to 2 and frame 1 selected, the clip has a neighbour on each side, so moving it
    // to the beginning and moving it to the end would both change the order.
    for (int i = 0; i < 3; ++i)
        model->AddEmptyFrame();
    model->SelectFrame(1, false, false);
    // The popup handlers bring the item states up to date. No menu really opens here, so they are
    // called by hand, and only after the frames and the selection are in place.
    for (int32_t i = 0; i < f.MenuBar().Count(); ++i)
        f.MenuBarPopupMenuPopup(f.MenuBar().Popup(i));
    // A name on the list must belong to a table row or at least to a component of the form, so a
    // renamed or misspelt command shows up here.
    for (const char *name : CommandsNotAvailableYet())
        EXPECT_TRUE(FindCommand(name) || f.FindComponent(QString::fromLatin1(name))) << name;
    for (const TCommand &c : MainWindowCommands()) {
        // Tool button rows are left out because the checks below read a menu item.
        if (c.IsSeparator() || (c.Flags & cfToolButton) || IsLanguageItem(c))
            continue;
        SCOPED_TRACE(c.Name);
        TMenuItem *item = f.MenuBar().Item(c.Name);
        // A command can be off by the fixed list or by a second check that also takes the form.
        const bool later = IsNotAvailableYet(c.Name) || IsNotAvailableYetForClips(f, c.Name);
        // The hint is compared in both directions: a command that is off this way must carry it
        // and any other must not. The enabled state is tested in one direction only, because an
        // available command may be off for reasons of its own.
        EXPECT_EQ(item->Hint() == MenuItemNotAvailableHint(), later);
        if (later) {
            EXPECT_FALSE(item->Enabled());
        }
    }
    // With clips and one selected, the available clip commands came on as their menus opened.
    for (const char *name : {"MenuItemEditDelete", "MenuItemEditMoveBegin", "MenuItemEditMoveEnd",
                             "MenuItemFileCreateAvi", "MenuItemExportProject", "MenuItemProjectAddTitle"})
        EXPECT_TRUE(f.MenuBar().Item(name)->Enabled()) << name;
}

// Every row of the menu bar, the tool buttons and the timeline's menus: a row a user can see and
// click has a handler, holds other rows, or is on the "Not available yet" list, and a listed row is
// off with its hint whatever is selected.
TEST_F(CommandTableTest, EveryRowAUserCanClickActsHoldsRowsOrIsListedAsNotAvailable)
{
    TMainForm &f = Make();
    f.StartPanel()->SetVisible(false);
    // Rows of both tables go into one list, so a parent can be found whichever table holds it. A
    // separator is dropped by its own test or by a caption of "-". The list keeps pointers into
    // the tables, not copies.
    std::vector<const TCommand *> rows;
    for (const std::span<const TCommand> table : {MainWindowCommands(), TimelineMenuCommands()})
        for (const TCommand &c : table)
            if (!c.IsSeparator() && std::u16string_view(c.Caption) != u"-")
                rows.push_back(&c);
    const auto find = [&rows](std::string_view Name) -> const TCommand * {
        for (const TCommand *c : rows)
            if (Name == c->Name)
                return c;
        return nullptr;
    };
    // Names are compared by content through string_view, as two equal literals need not share an
    // address.
    const auto holdsRows = [&rows](const TCommand &C) {
        return std::any_of(rows.begin(), rows.end(), [&C](const TCommand *R) {
            return R->Parent && std::string_view(R->Parent) == C.Name;
        });
    };
    // Climbs from the row through its parents and stops at a row with no parent, or with one that
    // is not in the list. A row without cfHidden under a hidden parent is therefore hidden too:
    // the first step finds nothing, the second finds the parent's flag.
    const auto hidden = [&find](const TCommand &C) {
        for (const TCommand *r = &C; r; r = r->Parent ? find(r->Parent) : nullptr)
            if (r->Flags & cfHidden)
                return true;
        return false;
    };
    // The recent projects' menu is filled as the list of projects changes.
    const auto filledLater = [](const TCommand &C) {
        return std::string_view(C.Name) == "MenuItemFileOpenRecentFiles";
    };
    for (const TCommand *c : rows) {
        SCOPED_TRACE(c->Name);
        // This pass looks at the tables alone, before any component state matters.
        if (!hidden(*c) && !holdsRows(*c) && !filledLater(*c)) {
            EXPECT_TRUE(c->OnClick || IsNotAvailableYet(c->Name));
        }
    }
    // Stricter than the test before: a component of that name is not enough, the name must be a
    // row of one of the two tables.
    for (const char *name : CommandsNotAvailableYet())
        EXPECT_NE(find(name), nullptr) << name;

    // As the user finds them: nothing selected, a clip, a video layer, a music track.
    TTimeLineModel &m = *f.TimeLineModel();
    for (int i = 0; i < 3; ++i)
        m.AddEmptyFrame();
    auto *video = new TVideoLayerTrack(m.VideoLayersList());
    video->CutEnd = 1000;
    video->AudioStreamCount = 1;
    m.VideoLayersList()->AddLayer(video, true);
    // The text names the state in failure messages, and the function brings it about. The
    // functions hold the model by reference and run while the form is alive.
    const std::pair<const char *, std::function<void()>> selections[] = {
        {"nothing", [] {}},
        {"a clip", [&m] { m.SelectFrame(1, false, false); }},
        {"a video layer", [&m] { m.SelectVideoLayer(0); }},
    };
    for (const auto &[what, select] : selections) {
        SCOPED_TRACE(what);
        // Clears what the previous round selected, so that the states do not pile up: without it
        // the layer round would still have frame 1 selected. It also clears a selection left by
        // adding the layer.
        m.DeselectAll(-1);
        m.DeselectVideoLayers(-1);
        select();
        // The tool buttons and each kind of menu have their own refresh, and they must run after
        // the selection has changed.
        f.SpeedButtonsToolsTestEnable();
        for (int32_t i = 0; i < f.MenuBar().Count(); ++i)
            f.MenuBarPopupMenuPopup(f.MenuBar().Popup(i));
        for (const char *name : TimelineMenuNames())
            if (auto *popup = dynamic_cast<TPopupMenu *>(f.FindComponent(QString::fromLatin1(name)));
                popup && popup->OnPopup)
                popup->OnPopup(popup);
        for (const TCommand *c : rows) {
            if (IsLanguageItem(*c))
                continue;
            SCOPED_TRACE(c->Name);
            auto *component = f.FindComponent(QString::fromLatin1(c->Name));
            ASSERT_NE(component, nullptr);
            if (auto *item = dynamic_cast<TMenuItem *>(component)) {
                bool shown = true;
                // An item counts as shown only if it and each item above it are visible, so the
                // climb ends at the first hidden one.
                for (TMenuItem *i = item; i && shown; i = i->Parent())
                    shown = i->Visible();
                if (IsNotAvailableYet(c->Name)) {
                    // Tested for hidden rows as well: being out of sight does not excuse a listed
                    // command from being off.
                    EXPECT_FALSE(item->Enabled());
                    EXPECT_EQ(item->Hint(), MenuItemNotAvailableHint());
                } else if (shown && item->Enabled() && item->Count() == 0 && !holdsRows(*c)) {
                    // An item with entries opens instead of acting, so it needs no handler.
                    // Count() alone does not tell, because the entries of a top-level item live in
                    // its drop-down menu, so the condition asks holdsRows as well.
                    EXPECT_TRUE(bool(item->OnClick));
                }
            } else if (auto *button = dynamic_cast<TControl *>(component)) {
                if (IsNotAvailableYet(c->Name)) {
                    EXPECT_FALSE(button->Enabled());
                    EXPECT_EQ(button->Hint(), MenuItemNotAvailableHint());
                } else if (button->Enabled()) {
                    // A button that is off in this state may lack a handler, as it cannot be
                    // clicked.
                    EXPECT_TRUE(bool(button->OnClick));
                }
            }
        }
    }
}

// Speed and volume work for a clip, layers and tracks.
TEST_F(CommandTableTest, SpeedAndVolumeServeAClipAsWellAsLayersAndTracks)
{
    TMainForm &f = Make();
    f.StartPanel()->SetVisible(false);
    TTimeLineModel &m = *f.TimeLineModel();
    m.AddEmptyFrame();
    auto *video = new TVideoLayerTrack(m.VideoLayersList());
    video->CutEnd = 1000;
    m.VideoLayersList()->AddLayer(video, true);
    TMenuItem *speed = f.MenuBar().Item("MenuItemSpeed");
    TMenuItem *volume = f.MenuBar().Item("MenuItemVolume");
    // The main menu's items and the popups share their index, so the position of MainMenuVideo
    // also picks the popup to refresh.
    const auto openVideoMenu = [&f] {
        for (int32_t i = 0; i < f.MenuBar().Count(); ++i)
            if (f.MenuBar().MainMenu()->Items()->Items(i)->Name() == QLatin1String("MainMenuVideo"))
                f.MenuBarPopupMenuPopup(f.MenuBar().Popup(i));
    };
    // Speed and volume serve several kinds of selection. One left over from another kind could
    // turn the items on and hide a fault in the kind under test.
    const auto deselect = [&m] {
        m.DeselectAll(-1);
        m.DeselectLayers(-1);
        m.DeselectVideoLayers(-1);
        m.DeselectTracks();
    };
    // The new layer comes selected: the clip alone is chosen.
    deselect();
    m.SelectFrame(0, false, false);
    openVideoMenu();
    // A clip's speed and volume are on its properties panel.
    for (TMenuItem *item : {speed, volume}) {
        EXPECT_TRUE(item->Enabled());
        // For a clip any other hint would do, while for a layer, below, the hint must be empty.
        EXPECT_NE(item->Hint(), MenuItemNotAvailableHint());
    }
    deselect();
    m.SelectVideoLayer(0);
    // The items keep the state of the last popup, so the menu is opened again after the selection
    // changes.
    openVideoMenu();
    for (TMenuItem *item : {speed, volume}) {
        EXPECT_TRUE(item->Enabled());
        EXPECT_TRUE(item->Hint().isEmpty());
    }
}

TEST_F(CommandTableTest, UndoAndRedoFollowTheHistoryOnTheMenuAndTheToolButtonsAlike)
{
    TMainForm &f = Make();
    TControl *undo = Button(f, "SpeedButtonUndo");
    TControl *redo = Button(f, "SpeedButtonRedo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // The states are compared with the form's own CanUndo() and CanRedo(), so the test makes no
    // assumption about whether the new form has a history.
    f.UndoRedoTestEnable();
    EXPECT_EQ(undo->Enabled(), f.CanUndo());
    EXPECT_EQ(f.MenuBar().Item("MenuItemUndo")->Enabled(), f.CanUndo());
    EXPECT_EQ(redo->Enabled(), f.CanRedo());
    EXPECT_EQ(f.MenuBar().Item("MenuItemRedo")->Enabled(), f.CanRedo());
    // Opening the edit menu leaves their state to the history.
    f.MenuBar().Item("MenuItemUndo")->SetEnabled(!f.CanUndo());
    // The item was just given the opposite of its true state. If CanUndo() is false, it is now on
    // and must still be on afterwards; a handler that worked the state out again would turn it
    // off.
    f.MainMenuEditDrawItem(nullptr);
    EXPECT_EQ(f.MenuBar().Item("MenuItemUndo")->Enabled(), !f.CanUndo());
}

TEST_F(CommandTableTest, TheShippedEnglishFileCaptionsEveryCommand)
{
    TMainForm &f = Make();
    TMemIniFile ini(testsupport::BinDir() + QStringLiteral("/Lang/English.ini"));
    // The form is captioned from the same file that the expected texts are read from, so the loop
    // finds both keys missing from the file and texts that never reached their component.
    TranslateComponents({&f}, &ini, QString());
    for (const TCommand &c : MainWindowCommands()) {
        for (const char *name : {c.Name, c.Button}) {
            if (!name || !*name)
                continue;
            SCOPED_TRACE(name);
            // Picture buttons carry their caption as Text.
            auto *picture = dynamic_cast<TImageButton *>(Button(f, name));
            // The key depends on the kind of component: a picture button named X is looked up as
            // MainForm.X.Text, anything else under the key that CommandLanguageKey gives.
            const QString key = picture ? QStringLiteral("MainForm.%1.Text").arg(QLatin1String(name))
                                        : CommandLanguageKey(name);
            const QString text = ini.ReadString(QStringLiteral("MainForm"), key, QString());
            // A missing key gives the empty default. Without this check, a component with no
            // caption would match it and pass.
            ASSERT_FALSE(text.isEmpty());
            if (TMenuItem *item = f.MenuBar().Item(name)) {
                EXPECT_EQ(item->Caption(), text);
            } else if (auto *button = dynamic_cast<TSpeedButton *>(Button(f, name))) {
                EXPECT_EQ(button->Caption(), text);
            } else if (picture) {
                EXPECT_EQ(picture->Text(), text);
            } else {
                // A name that is neither a menu item nor one of the two button kinds fails, so no
                // row goes by unchecked.
                ADD_FAILURE() << "no component";
            }
        }
    }
}

namespace
{

// A program folder of its own for a made-up language file; the built-in texts, the program folder
// and the stored choice come back at the end.
class CommandLanguageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        FOldFolder = ProgramFolder;
        FOldLanguage = LanguageIndex;
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // This folder is not there, so the switch to English finds no language file and the
        // built-in texts return. The real folder is set again only after that.
        ProgramFolder = FDir.path() + QStringLiteral("/none/");
        SetLanguage(LANG_ENGLISH, true);
        // Put back after SetLanguage, so that whatever index the call leaves is replaced.
        LanguageIndex = FOldLanguage;
        ProgramFolder = FOldFolder;
        TRegistry reg;
        // A language switch can store the choice in the settings. The value is removed so that it
        // does not reach later tests.
        if (OpenSettingsKey(&reg) && reg.ValueExists(QStringLiteral("Language")))
            reg.DeleteValue(QStringLiteral("Language"));
    }
    static TControl *Button(TMainForm &F, const char *Name)
    {
        return dynamic_cast<TControl *>(F.FindComponent(QString::fromLatin1(Name)));
    }

    // As a member it outlasts TearDown, which still uses its path.
    testsupport::TempDir FDir;
    QString FOldFolder;
    int32_t FOldLanguage = 0;
};

} // namespace

TEST_F(CommandLanguageTest, ALanguageSwitchReCaptionsEveryItemButtonAndLabel)
{
    testsupport::TempDir &dir = FDir;
    // Each name gets a text made from itself, such as "FR MenuItemUndo" for MenuItemUndo, so a
    // caption that landed on the wrong component is noticed too.
    QByteArray text = "[MainForm]\n";
    for (const TCommand &c : MainWindowCommands())
        for (const char *name : {c.Name, c.Button})
            if (name && *name)
                text += CommandLanguageKey(name).toUtf8() + "=FR " + name + "\n";
    testsupport::WriteFileBytes(dir.file(QStringLiteral("Lang/French.ini")), text);

    TMainForm &f = Make();
    // The form already exists, so the switch has to re-caption live components. The folder must be
    // set first, with its closing slash, because the language file is looked for under it.
    ProgramFolder = dir.path() + QLatin1Char('/');
    f.SwitchLanguage(LANG_FRENCH);
    for (const TCommand &c : MainWindowCommands()) {
        for (const char *name : {c.Name, c.Button}) {
            if (!name || !*name)
                continue;
            SCOPED_TRACE(name);
            const QString expected = QStringLiteral("FR ") + QString::fromLatin1(name);
            if (TMenuItem *item = f.MenuBar().Item(name)) {
                EXPECT_EQ(item->Caption(), expected);
            } else if (auto *button = dynamic_cast<TSpeedButton *>(Button(f, name))) {
                EXPECT_EQ(button->Caption(), expected);
            }
        }
    }
    // The labels are controls apart from the main menu's items and have to follow the switch too.
    // Label i is expected to show the text made for item i.
    for (int32_t i = 0; i < f.MenuBar().Count(); ++i)
        EXPECT_EQ(f.MenuBar().Label(i)->Caption(),
                  QStringLiteral("FR ") + f.MenuBar().MainMenu()->Items()->Items(i)->Name());
}
