// The timeline's context menus as a user opens them: which entries show and which act, for each
// selection.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/TimelineMenus.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <set>
#include <string>

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

namespace
{

// Works on the menus without putting them on the screen: a test sets a selection, runs the menu's
// popup handler through Open, then reads the entries by name or clicks them.
class TimelineMenusTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        // The clip menu's cases depend on this order: the video comes first and so cannot move
        // towards the beginning, the PNG photo comes last and cannot move towards the end, and the
        // JPEG photo between them can do both.
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Jpeg, Media->Png}, 3));
        DeselectEverything(f);
    }

    // Only the handler that prepares the entries runs; no menu appears and nothing waits for a
    // choice. The entries keep the state of the last call, so a test must open the menu again
    // after each change of the selection.
    TPopupMenu *Open(const char *Menu)
    {
        auto *popup = FindNamed<TPopupMenu>(*Form, Menu);
        popup->OnPopup(popup);
        return popup;
    }
    TMenuItem *Item(const char *Name) { return FindNamed<TMenuItem>(*Form, Name); }
    // Looks at the entry alone and not at the menus above it. A false result does not tell whether
    // the entry is hidden or merely disabled; tests that need the difference ask Item directly.
    bool On(const char *Name) { return Item(Name)->Enabled() && Item(Name)->Visible(); }

    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

TEST_F(TimelineMenusTest, TheTimelineOffersItsMenusByRow)
{
    TTimeLineEx *t = Form->TimeLineControl();
    EXPECT_EQ(t->PopupMenu(), FindNamed<TPopupMenu>(*Form, "PopupMenuTimeLine"));
    EXPECT_EQ(t->PopupTracksMenu, FindNamed<TPopupMenu>(*Form, "PopupMenuTimeLineMusic"));
    EXPECT_EQ(t->PopupLayersMenu, FindNamed<TPopupMenu>(*Form, "PopupMenuTimeLineLayer"));
    EXPECT_EQ(t->PopupVideoLayersMenu, FindNamed<TPopupMenu>(*Form, "PopupMenuTimeLineVideoLayer"));
    EXPECT_EQ(t->PopupSlideTrackMenu, FindNamed<TPopupMenu>(*Form, "PopupMenuTimeLineSlideTrack"));
}

TEST_F(TimelineMenusTest, TheClipMenuFollowsTheSelection)
{
    TTimeLineModel &m = Model(*Form);
    // One selection and the entries expected to act or not to act with it. Entries that matter to
    // a case but appear in neither list are checked by name after the loops or not at all.
    struct TCase {
        const char *Name;
        int32_t Select; // -1: nothing
        std::vector<const char *> Enabled, Disabled;
    };
    const TCase cases[] = {
        {"nothing",
         -1,
         {},
         {"PopupMenuTimeLineMoveBegin", "PopupMenuTimeLineMoveEnd", "PopupMenuTimeLineDelete",
          "PopupMenuFlip", "MI_AddSoundMarker", "PopupMenuTimeLineFileInfo"}},
        {"the video",
         0,
         {"PopupMenuTimeLineMoveEnd", "PopupMenuTimeLineDelete", "PopupMenuFlip", "PopupMenuTimeStab",
          "MI_AddSoundMarker"},
         {"PopupMenuTimeLineMoveBegin"}},
        {"a photo",
         1,
         {"PopupMenuTimeLineMoveBegin", "PopupMenuTimeLineMoveEnd", "PopupMenuFlip"},
         {"PopupMenuTimeStab", "MI_AddSoundMarker"}},
        {"the last photo", 2, {"PopupMenuTimeLineMoveBegin", "PopupMenuFlip"}, {"PopupMenuTimeLineMoveEnd"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The selection of the case before is cleared first. The current clip is a separate value
        // from the selection, so the case with nothing selected also sets the index to -1;
        // otherwise the menu could still work on the clip that was current.
        DeselectEverything(*Form);
        if (c.Select >= 0)
            m.SelectFrame(c.Select, false, false);
        else
            m.SetFrameIndex(-1);
        Open("PopupMenuTimeLine");
        for (const char *name : c.Enabled)
            EXPECT_TRUE(On(name)) << name;
        for (const char *name : c.Disabled)
            EXPECT_FALSE(On(name)) << name;
        // The transition entries are away; the proportions and later entries never act.
        EXPECT_FALSE(Item("MI_EffectsDurations")->Visible());
        EXPECT_FALSE(Item("PopupMenuTimeLineDARItems")->Visible());
        EXPECT_FALSE(Item("PopupMenuTimeLineLanguage")->Visible());
        // These two entries follow the selection in different ways: one stays in the menu and is
        // disabled, the other disappears, hence the different checks.
        EXPECT_EQ(Item("PopupMenuTimeLineEdit")->Enabled(), c.Select >= 0);
        EXPECT_EQ(Item("PopupMenuTimeLineStretchInFrame")->Visible(), c.Select >= 0);
    }
}

TEST_F(TimelineMenusTest, TheRemoveEffectsRowFollowsTheClipsOwnStackAndClearsOnlyThatClip)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    // Gives the effects of a preset to clip 1 only. The history is cleared after it, so that the
    // single record expected at the end can only be the removal.
    ASSERT_TRUE(ApplyPresetToClip(*f.ProjectEditor(), f.History(), 1,
                                  ProgramFolder + "Data/Presets/01_Retro/old_film.eff", 1, 0));
    f.ClearHistory();
    // The effects page's copy holds the other clip's effects: the row goes by the clip's own.
    LoadClipEffects(*f.ProjectEditor(), 1, f.ManagerEffects());
    // Clip 2 has no effects of its own while the manager of the page holds those of clip 1. An
    // entry that went by the manager would wrongly be on here.
    m.SelectFrame(2, false, false);
    Open("PopupMenuTimeLine");
    EXPECT_FALSE(On("PopupMenuTimeLineClearEffect"));
    // The opposite case: the manager is empty and clip 1 still has its effects, so the entry must
    // be on.
    f.ManagerEffects().ClearEffects();
    DeselectEverything(f);
    m.SelectFrame(1, false, false);
    Open("PopupMenuTimeLine");
    ASSERT_TRUE(On("PopupMenuTimeLineClearEffect"));
    // The effects of the two other clips are joined into one string before the click and compared
    // afterwards, which shows that clearing touched neither of them.
    const QString others = m.FrameList()->GetFrame(0)->DataPointer()->EffectsData +
                           m.FrameList()->GetFrame(2)->DataPointer()->EffectsData;
    Item("PopupMenuTimeLineClearEffect")->OnClick(Item("PopupMenuTimeLineClearEffect"));
    // The stack is read back from the project into a new manager, so the check sees what is stored
    // for the clip and not what the page happens to hold.
    TVideoEffectsManager stack;
    LoadClipEffects(*f.ProjectEditor(), 1, stack);
    EXPECT_EQ(stack.ImageEffectsCount(), 0);
    EXPECT_EQ(m.FrameList()->GetFrame(0)->DataPointer()->EffectsData +
                  m.FrameList()->GetFrame(2)->DataPointer()->EffectsData,
              others);
    EXPECT_EQ(f.History()->Count(), 1);
}

TEST_F(TimelineMenusTest, ATransitionShowsOnlyTheTransitionEntriesWithLengthsThatFit)
{
    TTimeLineModel &m = Model(*Form);
    // Selects the transition stored with the first clip, not the clip itself; that is what turns
    // the same menu from clip entries to transition entries.
    m.FrameList()->GetFrame(0)->SetSelectEffect(true);
    TPopupMenu *menu = Open("PopupMenuTimeLine");
    EXPECT_EQ(menu->Tag(), 0);
    EXPECT_TRUE(Item("MI_EffectsDurations")->Visible());
    EXPECT_TRUE(Item("MI_DeleteAllEffects")->Visible());
    EXPECT_FALSE(Item("PopupMenuTimeLineDelete")->Visible());
    EXPECT_FALSE(Item("PopupMenuTimeLineMoveEnd")->Visible());
    // The clips are 2 s and 3 s long or more: a 1 s transition fits, 2 s and longer do not.
    const int32_t half =
        std::min(m.FrameList()->GetFrame(0)->Duration(), m.FrameList()->GetFrame(1)->Duration()) / 2;
    // A length is offered only up to half of the shorter neighbour. With clips of 2000 and 3000 ms
    // the limit is 1000, so a tag of 1000 is enabled and one of 2000 is not. The limit is worked
    // out from the model because the real lengths come from the media files.
    for (const char *name : {"MI_EffectsDur1", "MI_EffectsDur2", "MI_EffectsDur3", "MI_EffectsDur10"})
        EXPECT_EQ(Item(name)->Enabled(), Item(name)->Tag() <= half) << name;
}

TEST_F(TimelineMenusTest, TheLayerMenusFollowTheLayerSelection)
{
    TTimeLineModel &m = Model(*Form);
    // The layer is built by hand with no file behind it, so it needs a length and an audio stream
    // of its own; with the stream it counts as having sound that can still be separated.
    auto *video = new TVideoLayerTrack(m.VideoLayersList());
    video->CutEnd = 1000;
    video->AudioStreamCount = 1;
    m.VideoLayersList()->AddLayer(video, true);
    DeselectEverything(*Form);
    Open("PopupMenuTimeLineVideoLayer");
    EXPECT_FALSE(On("ItemDeleteVideoLayer"));
    EXPECT_FALSE(On("ItemVideoLayerAddPoint"));
    // The same menu is opened before and after this selection, so the entries that come on do so
    // because of the selected layer and not merely because one exists.
    m.SelectVideoLayer(0);
    Open("PopupMenuTimeLineVideoLayer");
    EXPECT_TRUE(On("ItemDeleteVideoLayer"));
    EXPECT_TRUE(On("ItemVideoLayerAddPoint"));
    EXPECT_FALSE(Item("ItemVideoLayerRecoverAudio")->Visible());
    // Once the sound is separated, the entries that act on it are off.
    video->AudioUnplugged = true;
    // Changing the track does not touch the entries; they follow only when the popup handler runs
    // again.
    Open("PopupMenuTimeLineVideoLayer");
    EXPECT_TRUE(Item("ItemVideoLayerRecoverAudio")->Visible());
    EXPECT_FALSE(Item("ItemVideoLayerUnplugAudio")->Visible());
    EXPECT_FALSE(On("ItemVideoLayerAddPoint"));
    // The other layer menu is opened while the video layer is still the selected one. Deleting
    // applies to it, while cutting and automatic cropping are not offered.
    Open("PopupMenuTimeLineLayer");
    EXPECT_TRUE(On("ItemDeleteLayer"));
    EXPECT_FALSE(On("ItemCutLayer"));
    EXPECT_FALSE(Item("ItemLayerSetAutoCrop")->Visible());
}

// The crop button's menu lets the button come up with the next message; the rotate button's menu
// leaves the Edit menu's turns off without a picture clip.
TEST_F(TimelineMenusTest, TheCropAndRotateButtonMenus)
{
    // Comparing parents shows that the entries sit directly in the popup's root and not in a
    // submenu or in another menu of the same form.
    for (const char *name : {"ItemStretchInFrame", "ItemFitInFrame", "ItemCrop"})
        EXPECT_EQ(Item(name)->Parent(), FindNamed<TPopupMenu>(*Form, "PopupMenuCrop")->Items()) << name;
    for (const char *name : {"MI_RotateRight", "MI_RotateLeft", "MI_RotateReset"})
        EXPECT_EQ(Item(name)->Parent(), FindNamed<TPopupMenu>(*Form, "PopupMenuFrameRotate")->Items())
            << name;
    Open("PopupMenuCrop");
    EXPECT_TRUE(Form->FPopupMenuCropPopup);
    // A message with only its number filled in is handed straight to the form's handler. Opening
    // the crop menu set the flag, and the next message, here a mouse move, has to clear it.
    TMsg msg{};
    msg.message = WM_MOUSEMOVE;
    bool handled = false;
    Form->ApplicationEventsMessage(msg, handled);
    EXPECT_FALSE(Form->FPopupMenuCropPopup);

    // Without a current clip the popup handler of the rotate button must also reach over to the
    // Edit menu: the two entries checked here belong to that menu and not to the one being opened.
    Model(*Form).SetFrameIndex(-1);
    Open("PopupMenuFrameRotate");
    EXPECT_FALSE(Item("MenuItemEditRotateRight")->Enabled());
    EXPECT_FALSE(Item("MenuItemEditRotateLeft")->Enabled());
}

// The video layer's volume row opens the layer's options, its sound switched on first.
TEST_F(TimelineMenusTest, TheVideoLayerVolumeRowOpensItsOptionsWithTheSoundOn)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    DeselectEverything(f);
    TVideoLayerTrack *track = m.VideoLayersList()->GetVideoLayer(0);
    track->SetSelect(true);
    // Muted beforehand, so that the false expected after the click can only come from the command
    // switching the sound on.
    track->Mute = true;
    Open("PopupMenuTimeLineVideoLayer");
    ASSERT_TRUE(On("ItemVideoLayerChangeVolume"));
    Item("ItemVideoLayerChangeVolume")->Click();
    EXPECT_FALSE(track->Mute);
    EXPECT_TRUE(f.LayerOptions().OptionsContainerVisible());
}

// With a video or a photo selected, every command of the Edit and Video menus, the clip tool strip,
// the tools tab and the clip menu that is on does something the user sees: an undo step, a message
// or dialog, another page or panel, the clipboard or the selection. Trim and crop open windows of
// their own that EditWalkTest drives.
TEST_F(TimelineMenusTest, EveryClipCommandThatIsOnDoesSomethingForTheClip)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    // Keeps the texts of the message boxes and the number of file dialogs; the snapshots below
    // read both, so a command that only shows a message still counts as having done something.
    TModalAnswers answers;
    // The context object of the connection. When it goes, the connection goes too, so the lambda
    // is not called after the test with a reference to a counter that no longer exists.
    QObject watch;
    int32_t clipboard = 0;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &watch,
                     [&clipboard] { ++clipboard; });
    // Everything that counts as a visible effect. The defaulted comparison covers every field, so
    // a command with a new kind of effect needs a field here or it will look as if it had done
    // nothing.
    struct TSeen {
        int32_t Records;
        qsizetype Boxes;
        int32_t Dialogs;
        bool SidePages;
        const void *Page;
        bool Options;
        int32_t Clips, Index, Selected, VideoLayers, Tracks, Clipboard;
        bool operator==(const TSeen &) const = default;
    };
    const auto seen = [&] {
        // The values are given by position and must keep the order of the fields above; several
        // neighbours are plain integers, and swapping two of them would still compile.
        return TSeen{f.History()->Count(),
                     answers.BoxTexts.size(),
                     answers.FileDialogs,
                     f.SidePages()->Visible(),
                     f.SidePages()->ActivePage(),
                     f.LayerOptions().OptionsContainerVisible(),
                     m.FrameList()->Count(),
                     m.FrameIndex(),
                     m.IsSelect(),
                     m.VideoLayersList()->Count(),
                     m.TrackList()->Count(),
                     clipboard};
    };
    // Trim, crop, the motion set-up, censorship, pause removal, the file information and the music
    // library open windows of their own (their tests drive them); a volume point goes where the menu
    // was opened, which a menu opened without the mouse does not have (the volume point tests cover it).
    const std::set<std::string> ownWindows = {
        "SpeedButtonToolsCut",       "SpeedButtonToolsCrop",        "PopupMenuTimeCut",
        "MI_AddSoundMarker",         "SpeedButtonToolsPanZoom",     "MenuItemCensor",
        "SpeedButtonCensorship",     "PopupMenuRemovingPauses",     "MenuItemInfoFile",
        "PopupMenuTimeLineFileInfo", "MenuItemVideoAudioCollection"};
    // Pointers into the command tables, not copies, so the tables must stay in place while the
    // list is in use.
    std::vector<const TCommand *> rows;
    for (const TCommand &c : MainWindowCommands()) {
        // A command without a parent has a null pointer here, and a string_view must not be built
        // from null, so it becomes an empty name that matches no menu.
        const std::string_view parent = c.Parent ? c.Parent : "";
        // Entries of the two menus are taken whatever their initial state, as the selection
        // decides later whether they are on. Tool buttons are taken only if the table enables them
        // or they are marked as not available yet.
        if (!c.IsSeparator() && (parent == "MainMenuEdit" || parent == "MainMenuVideo" ||
                                 ((c.Flags & cfToolButton) && (c.Enabled || IsNotAvailableYet(c.Name)))))
            rows.push_back(&c);
    }
    const std::set<std::string_view> clipMenu = {"PopupMenuTimeLine", "PopupMenuTimeTools", "PopupMenuFlip",
                                                 "PopupMenuTimeLineDARItems"};
    for (const TCommand &c : TimelineMenuCommands())
        if (c.Name && *c.Name && c.Parent && clipMenu.contains(c.Parent))
            rows.push_back(&c);
    TTabSheet *page = f.SidePages()->ActivePage();
    int32_t clicked = 0;
    // Clip 0 is the video and clip 1 a photo. Every command runs for both, since one that is off
    // for the photo may be on for the video and the reverse.
    for (const int32_t clip : {0, 1}) {
        for (const TCommand *c : rows) {
            if (ownWindows.contains(c->Name))
                continue;
            SCOPED_TRACE(testing::Message() << "clip " << clip << ", " << c->Name);
            // With an empty history, the undo at the end of the pass takes back this command only
            // and cannot reach into earlier ones.
            f.ClearHistory();
            DeselectEverything(f);
            m.SelectFrame(clip, false, false);
            // The time cursor inside the clip, where a division can cut it.
            const TVideoItem *item = m.FrameList()->GetFrame(clip)->DataPointer();
            // The middle of the clip on the project's time line, in milliseconds: an offset of
            // 2000000 microseconds and a duration of 3000 give 2000 + 1500 = 3500. At either end
            // of the clip a division would have nothing to cut.
            const int64_t inside = item->time_offset_us / 1000 + item->Duration / 2;
            f.Preview().SetPosition(int32_t(inside));
            f.TimeLineControl()->TimeLineBlock()->SetTimePosition(inside);
            // Tool buttons, menu bar and clip menu each work out their state separately, so all
            // three are refreshed for the new selection. Without this the checks below would read
            // the states left by the command before.
            f.SpeedButtonsToolsTestEnable();
            for (int32_t i = 0; i < f.MenuBar().Count(); ++i)
                f.MenuBarPopupMenuPopup(f.MenuBar().Popup(i));
            Open("PopupMenuTimeLine");
            auto *component = f.FindComponent(QString::fromLatin1(c->Name));
            ASSERT_NE(component, nullptr);
            // Taken after the selecting and refreshing, so that only what the command itself does
            // can make a difference.
            const TSeen before = seen();
            if (auto *entry = dynamic_cast<TMenuItem *>(component)) {
                bool shown = true;
                // An entry can be visible by itself inside a hidden submenu, where a user could
                // not reach it, so every menu above it has to be visible as well.
                for (TMenuItem *i = entry; i && shown; i = i->Parent())
                    shown = i->Visible();
                // Hidden and disabled entries are passed over, and so are those with children,
                // which only open a submenu.
                if (!shown || !entry->Enabled() || entry->Count() > 0)
                    continue;
                entry->Click();
            } else if (auto *button = dynamic_cast<TControl *>(component)) {
                // A tool button the strip has no room for is reached through its "»" menu.
                if (!button->Enabled())
                    continue;
                // An enabled button without a handler is still counted and compared, so it fails
                // the check below instead of passing unnoticed.
                if (button->OnClick)
                    button->OnClick(button);
            }
            ++clicked;
            // Some effects arrive through queued events, so these run before the second snapshot
            // is taken.
            QCoreApplication::processEvents();
            EXPECT_FALSE(seen() == before);
            // Back to the project as set up.
            if (f.CanUndo())
                f.SpeedButtonUndoClick();
            // An options panel left open would already be open in the next snapshot, and a command
            // that opens it would then seem to do nothing. The side pages are put back below for
            // the same reason.
            if (f.LayerOptions().OptionsContainerVisible())
                f.LayerOptions().ButtonOptionsCloseClick(nullptr);
            f.SidePages()->SetVisible(true);
            f.SidePages()->SetActivePage(page);
            // Later passes use the clips by index, so the test stops here if the undo did not
            // bring back all three.
            ASSERT_EQ(m.FrameList()->Count(), 3);
        }
    }
    // Disabled entries are skipped silently, so a fault that switched everything off would leave
    // nothing to compare. This minimum makes such a run fail.
    EXPECT_GT(clicked, 20);
}
