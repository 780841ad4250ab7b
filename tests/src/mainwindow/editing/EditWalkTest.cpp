// Every edit the menu bar and the timeline offer, run through the window as a user runs it: each is
// one undo step, Undo gives back the saved project as it was before and Redo as it was after.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/EditWalkSupport.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/censor/FormCensorship.h"
#include "src/clipeditors/FormEditPreset.h"
#include "src/clipeditors/curves/FormCurves.h"
#include "src/clipeditors/panel/BackgroundSection.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panel/EnhanceSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/ImageSection.h"
#include "src/clipeditors/panel/MotionSection.h"
#include "src/clipeditors/panel/SoundSection.h"
#include "src/clipeditors/panel/SpeedSection.h"
#include "src/cutting/DlgCrop.h"
#include "src/cutting/DlgCutPhoto.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/effects/ImageEffect.h"
#include "src/effects/ToneEffects.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqImage.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqStroke.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/mainwindow/catalogues/EffectsPage.h"
#include "src/mainwindow/catalogues/TransitionApply.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/LayerSpeedPage.h"
#include "src/mainwindow/editing/RemovePausesEntry.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/MediaPanelAdapter.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/mediapanels/MediaPanelHost.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/SpeedScale.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/project/storage/ContainerXML.h"
#include "src/project/storage/ProjectStream.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/VolumeMapControl.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/layers/PreviewMouseDrive.h"
#include "tests/src/mainwindow/media/MediaFixture.h"
#include "tests/src/mainwindow/media/TitleTemplates.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSlider>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::PreviewPage;
using testsupport::TFormAnswer;
using testsupport::TModalAnswers;
using testsupport::WaitFor;

// Inside the support's namespace: its helpers are found first, whatever the files built with this one
// name theirs.
namespace editwalk
{

namespace
{

// One row of a walk. Name goes into the failure trace, Select prepares the starting state, and Run
// makes the edit and returns whether it had the effect the case looks for. The two are kept apart
// because WalkEdits takes its snapshot between them: what Select changes belongs to the state Undo
// must give back, what Run changes belongs to the step under test.
struct TEditCase {
    const char *Name;
    std::function<void()> Select;
    // A false result ends the whole walk, so a case returns false when a control it needs is
    // missing or disabled, or when the project did not take the expected value.
    std::function<bool()> Run;
    // The items the edit may change besides the selected ones (read after Select).
    std::function<TTargets()> Also = nullptr;
};

// Runs each edit from the project as it stands: one record, every stored item the edit is not about
// keeps its values, Undo and Redo through the tool strip give back the saved project from before and
// after, and the menu's Undo returns to the start for the next.
void WalkEdits(TMainForm &F, const std::vector<TEditCase> &Cases)
{
    // The cast gives null both when no component has this name and when it is of another class, so
    // the two assertions below cover a renamed button as well as one whose type changed.
    auto *undo = dynamic_cast<TSpeedButton *>(F.FindComponent(QStringLiteral("SpeedButtonUndo")));
    auto *redo = dynamic_cast<TSpeedButton *>(F.FindComponent(QStringLiteral("SpeedButtonRedo")));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    // A failed ASSERT inside the loop returns from this function only: the remaining cases are
    // skipped, while the calling test goes on with whatever follows its call.
    for (const TEditCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        // Each edit starts from the whole project, with its own history.
        F.ClearHistory();
        // Clearing the selection first keeps what an earlier case left selected out of this case's
        // targets, where it would excuse changes the edit has no business making.
        DeselectEverything(F);
        // Select may also write to the project directly, for instance to switch something on that
        // the edit then switches off. Such a change comes before the snapshot, so Undo has to keep
        // it and the cases after this one start with it in place.
        c.Select();
        const std::string before = SavedText(F);
        const TStoredItems itemsBefore = StoredItems(F);
        // Read before the edit runs, because an edit may delete, replace or deselect the very
        // items it works on. Also is called at the same point for the same reason, so its keys and
        // indices refer to the project before the edit.
        TTargets targets = SelectedItems(Model(F));
        if (c.Also)
            targets.merge(c.Also());
        // Counted after Select, so a record made while the case was being prepared is not taken
        // for one of the edit's own.
        const int32_t records = F.History()->Count();
        ASSERT_TRUE(c.Run());
        // A step left open would take every later edit into it.
        EXPECT_FALSE(F.History()->Locked()) << "the edit left its step open";
        const std::string after = SavedText(F);
        // Without this check an edit that did nothing would satisfy the text comparisons for Undo
        // and Redo, since all the states would be equal.
        EXPECT_NE(after, before);
        // The values of every stored item outside the targets are compared, which catches an edit
        // that gives a correct undo step and yet changes a neighbour along the way.
        ExpectUntouchedKept(itemsBefore, StoredItems(F), targets);
        // Exactly one record: none would leave the edit out of reach of Undo, and two would make a
        // single Undo stop halfway through it.
        EXPECT_EQ(F.History()->Count(), records + 1);
        // The tool strip's Undo and Redo, as the user sees and presses them.
        ASSERT_TRUE(undo->Enabled());
        undo->Click();
        EXPECT_EQ(SavedText(F), before);
        ASSERT_TRUE(redo->Enabled());
        redo->Click();
        // Redo is compared with the text taken right after the edit, so anything the edit put in
        // the project but the record did not store shows up here.
        EXPECT_EQ(SavedText(F), after);
        // Back to the project as set up, for the next edit, through the menu this time.
        ASSERT_TRUE(ClickMenuItem(F, QStringLiteral("MenuItemUndo")));
        EXPECT_EQ(SavedText(F), before);
    }
}

// A new project built step by step through the window, saved after some of the steps: one Undo
// after another gives back the project as it was before each step, and Redo each state after it;
// a save is no step and never makes Undo reach past one.
TEST_F(MainWindowTest, SavesBetweenEditsLeaveEveryStepToItsOwnUndo)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    // The photos' length typed in the clip panel of the first photo, then given to all photos.
    const auto lengthToAllPhotos = [](TMainForm &F, const char *Seconds) {
        // Selects the first photo, opens its clip panel, types the length and presses the button
        // that gives it to all photos. Index 2 is right only after the first two steps: the added
        // files are clip, clip, photo, and moving the second clip to the beginning swaps the clips
        // but leaves the photo third.
        TTimeLineModel &m = Model(F);
        m.SelectFrame(2, false, false);
        if (!ClickMenuItem(F, QStringLiteral("PopupMenuTimeLineEdit")) || !F.ClipOptions().Visible())
            return false;
        TDurationSection &d = *F.ClipOptions().Panel()->Duration;
        TsWzDecimalSpinEdit *edit = d.DecimalSpinEditLength;
        // The three calls stand for one spell of typing: focus in, new text, focus out. The length
        // is meant to be taken in by the time OnExit returns, before the button is looked at.
        edit->OnEnter(edit);
        edit->SetText(QString::fromLatin1(Seconds));
        edit->OnExit(edit);
        if (!d.ButtonApplyAllPhotos->Enabled())
            return false;
        d.ButtonApplyAllPhotos->Click();
        // The edit takes whole seconds here and the items store milliseconds, so "15" is looked
        // for as 15000.
        const int64_t ms = QString::fromLatin1(Seconds).toLongLong() * 1000;
        // Items of type 1 are the video clips, which the button must leave alone, so only the
        // others are checked. One photo with a different length makes the step fail.
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i)
            if (m.FrameList()->GetFrame(i)->DataPointer()->TypeItem != 1 &&
                m.FrameList()->GetFrame(i)->DataPointer()->Duration != ms)
                return false;
        return true;
    };
    // Run gets the window as a parameter because the same list of steps is played on a new window
    // for each saving pattern.
    struct TStep {
        const char *Name;
        std::function<bool(TMainForm &)> Run;
    };
    // The order matters: the move needs the second clip to exist, and the two length steps need
    // the photos of the first and the third step. Each step has to succeed on the result of the
    // ones before it.
    const std::vector<TStep> steps = {
        {"two clips and a photo added",
         [&](TMainForm &F) {
             return AddFilesAndWait(F, {media->Clip, media->Clip2, media->Jpeg}, 3);
         }},
        {"the second clip moved to the beginning",
         [](TMainForm &F) {
             Model(F).SelectFrame(1, false, false);
             return ClickMenuItem(F, QStringLiteral("PopupMenuTimeLineMoveBegin"));
         }},
        {"another photo added", [&](TMainForm &F) { return AddThroughWindow(F, media->Png, false); }},
        {"a music file added", [&](TMainForm &F) { return AddThroughWindow(F, media->Mp3, true); }},
        {"15 s to all photos", [&](TMainForm &F) { return lengthToAllPhotos(F, "15"); }},
        {"21 s to all photos", [&](TMainForm &F) { return lengthToAllPhotos(F, "21"); }},
    };
    // After which steps the project is saved.
    const struct {
        const char *Name;
        // Zero-based indices into steps. The pattern {1, 4} therefore saves after the move to the
        // beginning and after the 15 s length, and leaves the 21 s length unsaved.
        std::set<size_t> SavedAfter;
    } cases[] = {
        {"never saved", {}},
        {"saved as the first test run did", {1, 4}},
        {"saved after every step", {0, 1, 2, 3, 4, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared inside the loop so that each pattern saves into its own empty folder. The
        // window is released at the end of the body, before this folder goes out of scope.
        testsupport::TempDir dir;
        const QString path = dir.file(QStringLiteral("u1.zerazo"));
        TMainForm &f = Make();
        f.FormShow(nullptr);
        // The list starts with the state of the new window, so states[0] is the project before any
        // step and states[i + 1] the one after steps[i]. Six steps give seven states.
        std::vector<std::string> states = {SavedText(f)};
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(steps[i].Name);
            ASSERT_TRUE(steps[i].Run(f));
            EXPECT_FALSE(f.History()->Locked()) << "the step was left open";
            if (c.SavedAfter.count(i))
                SaveThroughMenu(f, path);
            // Taken after the optional save, so the state holds whatever saving itself may do to
            // the project.
            states.push_back(SavedText(f));
        }
        // With i counting from 6 down to 1, each turn undoes steps[i - 1] and must arrive at
        // states[i - 1]. The first turn undoes the 21 s length and compares with the state after
        // the 15 s one.
        for (size_t i = steps.size(); i > 0; --i) {
            SCOPED_TRACE(std::string("Undo of ") + steps[i - 1].Name);
            ASSERT_TRUE(f.CanUndo());
            f.SpeedButtonUndoClick();
            EXPECT_EQ(SavedText(f), states[i - 1]);
        }
        // The history must be used up after exactly as many undos as there were steps. A save that
        // had made a record of its own would leave one over.
        EXPECT_FALSE(f.CanUndo());
        // Redo walks the same states upwards: turn i repeats steps[i - 1] and must arrive at
        // states[i], ending at the state after the last step.
        for (size_t i = 1; i <= steps.size(); ++i) {
            SCOPED_TRACE(std::string("Redo of ") + steps[i - 1].Name);
            ASSERT_TRUE(f.CanRedo());
            f.SpeedButtonRedoClick();
            EXPECT_EQ(SavedText(f), states[i]);
        }
        // The window goes before the next pattern calls Make, so no history, selection or file
        // name is carried from one pattern to the next.
        Form.reset();
    }
}

// A window holding a video clip and two photos joined by transitions, music and a voice record.
class EditWalkTest : public MainWindowTest
{
protected:
    // Leaves the project in the layout the tests' fixed indices rely on: clip 0 is the video,
    // clips 1 and 2 are photos, and the music row and the voice row hold one track of 1000 ms
    // each. The preparation itself is not in the history when a test starts.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        // Skipping in SetUp also keeps the test body from running, so the tests can use Media
        // without a check of their own.
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Jpeg, Media->Png}, 3));
        // The same track goes into both rows. Duration and CutEnd are set to the same value, so
        // the track starts uncut and a trim or a divide can be checked against 1000 ms.
        for (TTrackList *list : {Model(f).TrackList(), Model(f).RecordsTrackList()}) {
            auto *track = new TMusicTrack(list);
            track->FileName = Media->Mp3;
            track->Duration = track->CutEnd = 1000;
            list->AddTrack(track, true);
        }
        // The three added clips would otherwise stay as undoable steps, and tests that expect an
        // exact record count or nothing to undo would start from the wrong number.
        f.ClearHistory();
        DeselectEverything(f);
    }
    TMainForm &F() { return *Form; }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

// The widest walk: menu entries, the Delete key, row switches, and the transition and effect
// functions called without their page. Each case is undone before the next, so the indices refer
// to the fixture's layout throughout: 0 for the video, 1 and 2 for the photos.
TEST_F(EditWalkTest, EveryEditIsOneUndoStepThatUndoAndRedoWalkExactly)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    // Builds a Run function for a menu entry. Name is captured by value because the returned
    // function is called long after this call has ended; the window outlives the cases and is
    // captured by reference.
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    const auto key = [&] {
        PressDeleteOnTimeline(f);
        return true;
    };
    // The file dialog answered with a photo; done once the queue has added it.
    const auto addPhoto = [&] {
        TModalAnswers answers;
        answers.File(Media->Jpeg);
        // The count is kept from before the click, since the add is finished by a timer after the
        // menu handler has returned.
        const int32_t clips = m.FrameList()->Count();
        if (!ClickMenuItem(f, QStringLiteral("MenuItemProjectAddVideo")))
            return false;
        EXPECT_TRUE(answers.AllUsed());
        // Both conditions are needed. The clip can be in the list while the queue's timer is still
        // at work, and WalkEdits reads the record count and the open-step flag as soon as this
        // returns.
        return WaitFor([&] {
            return m.FrameList()->Count() == clips + 1 &&
                   !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled();
        });
    };
    // The file dialog answered with a video, laid over the project as a video layer.
    const auto addVideoLayer = [&](const char *Item) {
        return [&f, &m, Item, this] {
            // The prepared answer has to exist before the menu entry is clicked, because the entry
            // opens the file dialog. AllUsed then shows that the dialog did open and took the
            // file.
            TModalAnswers answers;
            answers.File(Media->Clip);
            const int32_t layers = m.VideoLayersList()->Count();
            if (!ClickMenuItem(f, QString::fromLatin1(Item)))
                return false;
            EXPECT_TRUE(answers.AllUsed());
            return m.VideoLayersList()->Count() == layers + 1;
        };
    };
    // A click on a switch left of a timeline row.
    const auto rowSwitch = [&](const char *Name) {
        return [&f, Name] {
            // The handler is called on the button directly. A missing button or one without a
            // handler fails the case instead of crashing the test.
            auto *button = FindNamed<TImageButton>(f, Name);
            if (!button || !button->OnClick)
                return false;
            button->OnClick(button);
            return true;
        };
    };
    // TransitionsAt returns a function, and the trailing call evaluates it at once. WalkEdits
    // calls this lambda after Select and before the edit, so with three clips it names the
    // transition of clip 2, the clip that is last before the move.
    const auto lastTransition = [&m] { return TransitionsAt(m, {m.FrameList()->Count() - 1})(); };
    // Cases that need an object name it in Select; those with an empty Select work on the whole
    // project or pass their index to the function they call. The latter list their targets in
    // Also, as the selection says nothing about them.
    const std::vector<TEditCase> cases = {
        {"Project > Overlay video on video", [] {}, addVideoLayer("MenuItemProjectAddVideoLayer")},
        {"Video > Picture in picture", [] {}, addVideoLayer("MenuItemVideoAddVideoLayer")},
        {"Pictures as layers", [] {},
         [&] {
             f.AddFilesToLayers({Media->Jpeg, Media->Png}, 500);
             return m.LayersList()->Count() == 2;
         }},
        {"Edit > Delete, a clip", [&] { m.SelectFrame(1, false, false); }, menu("MenuItemEditDelete")},
        {"Edit > Move to the beginning", [&] { m.SelectFrame(2, false, false); },
         menu("MenuItemEditMoveBegin")},
        // The clip that was last joins the moved one: its transition fits the shorter of the two.
        {"Edit > Move to the end", [&] { m.SelectFrame(0, false, false); }, menu("MenuItemEditMoveEnd"),
         lastTransition},
        {"Edit > Delete, the music", [&] { m.SelectMusic(0); }, menu("MenuItemEditDelete")},
        {"Project > Add video and photo", [] {}, addPhoto},
        // The project starts with the automatic ratio.
        {"Project > Ratio 4:3", [] {}, menu("MenuItemProjectRatio4x3")},
        {"Project > Ratio 1:1", [] {}, menu("MenuItemProjectRatio1x1")},
        {"Project > Ratio 9:16", [] {}, menu("MenuItemProjectRatio9x16")},
        {"Project > Ratio 16:9", [] {}, menu("MenuItemProjectRatio16x9")},
        {"Delete key, a clip", [&] { m.SelectFrame(0, false, false); }, key},
        {"Delete key, a transition", [&] { m.FrameList()->GetFrame(1)->SetSelectEffect(true); }, key},
        {"Delete key, the music", [&] { m.SelectMusic(0); }, key},
        {"Delete key, the voice record", [&] { m.SelectRecord(0); }, key},
        {"Transition menu > 1 s", [&] { m.FrameList()->GetFrame(1)->SetSelectEffect(true); },
         menu("MI_EffectsDur1")},
        {"Transition menu > Delete the transition",
         [&] { m.FrameList()->GetFrame(0)->SetSelectEffect(true); }, menu("MI_EffectsDelete")},
        {"Clip menu > Mirror", [&] { m.SelectFrame(1, false, false); }, menu("PopupMenuHFlip")},
        {"Clip menu > Stabilization", [&] { m.SelectFrame(0, false, false); }, menu("PopupMenuTimeStab")},
        {"Clip menu > Move to the end", [&] { m.SelectFrame(0, false, false); },
         menu("PopupMenuTimeLineMoveEnd"), lastTransition},
        {"Clip menu > Delete", [&] { m.SelectFrame(1, false, false); }, menu("PopupMenuTimeLineDelete")},
        {"Pan-zoom menu > Off",
         [&] {
             // The pan-zoom is switched on directly in the item, without a record, so that the Off
             // entry has something to switch off. Otherwise the saved text before and after would
             // be the same.
             m.SelectFrame(1, false, false);
             m.FrameList()->GetFrame(1)->DataPointer()->PanZoomInfo.Apply = true;
         },
         menu("MI_PanZoomOff")},
        {"Row switch, layers playback", [] {}, rowSwitch("ButtonLayersOn")},
        {"Row switch, layers link", [] {}, rowSwitch("ButtonLayersLink")},
        {"Row switch, video layers playback", [] {}, rowSwitch("ButtonVideoLayersOn")},
        {"Row switch, video layers link", [] {}, rowSwitch("ButtonVideoLayersLink")},
        {"Row switch, music playback", [] {}, rowSwitch("ButtonMusicOn")},
        {"Row switch, music link", [] {}, rowSwitch("ButtonMusicLink")},
        {"Row switch, voice playback", [] {}, rowSwitch("ButtonRecordsOn")},
        {"Row switch, voice link", [] {}, rowSwitch("ButtonRecordsLink")},
        {"A clip window's save, a crop", [] {},
         [&] {
             // What the crop dialog stores on OK, through the window's host.
             auto *item = m.FrameList()->GetFrame(0)->DataPointer();
             // The host runs the change as one edit of a storyboard clip, so the callback only
             // writes the crop values and opens no step itself.
             f.Hosts().ClipWindows.RunEdit(TClipEditKind::StoryboardClip, [item] {
                 item->CropInfo.FApply = true;
                 item->CropInfo.X = 8;
                 item->CropInfo.Y = 8;
                 item->CropInfo.W = 64;
                 item->CropInfo.H = 36;
             });
             return true;
         },
         ClipsAt(m, {0})},
        {"Transitions page, a double click", [] {},
         [&] {
             return GiveTransitionToClips(*f.ProjectEditor(), f.History(), {0, 1}, 60);
         },
         TransitionsAt(m, {0, 1})},
        {"Transitions page, to all clips", [] {},
         [&] { return GiveTransitionToAllClips(*f.ProjectEditor(), f.History(), 1001); }, TransitionsAt(m)},
        {"Transitions page, at random", [] {},
         [&] {
             // A generator with a fixed seed yields the same numbers in each run, so a failure of
             // this case can be repeated.
             std::mt19937 rng(1);
             return GiveRandomTransitions(*f.ProjectEditor(), f.History(), {61, 62}, rng);
         },
         TransitionsAt(m)},
        {"Transitions page, a drop on the last clip", [] {},
         [&] { return DropTransitionOnClip(*f.ProjectEditor(), f.History(), 2, 7); }, TransitionsAt(m, {2})},
        {"Effects page, a preset", [] {},
         [&] {
             return ApplyPresetToClip(*f.ProjectEditor(), f.History(), 1,
                                      ProgramFolder + "Data/Presets/01_Retro/old_film.eff", 1, 0);
         },
         ClipsAt(m, {1})},
        {"Effects page, strength 40", [] {},
         [&] { return SetClipEffectsStrength(*f.ProjectEditor(), f.History(), 0, 40); }, ClipsAt(m, {0})},
        {"Effects page, one drag of the strength bar",
         [&] {
             // The page has to be open before the bar can be dragged. Opening it belongs to
             // Select, so whatever that does to the project is in the snapshot already.
             m.SelectFrame(0, false, false);
             ClickMenuItem(f, QStringLiteral("MenuItemVideoEffect"));
         },
         [&] {
             // The drag goes to the Qt slider inside the bar, because pressing and releasing its
             // handle are what mark the beginning and the end of the gesture.
             auto *bar = qobject_cast<QSlider *>(f.EffectsPage().PosBarPresetVal->Widget());
             if (!bar)
                 return false;
             // What the mouse does to the bar: the handle pressed, moved, released.
             bar->setSliderDown(true);
             // Four positions between press and release must still give one record. A record for
             // each position would make the count in WalkEdits four instead of one.
             for (const int32_t at : {90, 75, 60, 40})
                 bar->setSliderPosition(at);
             bar->setSliderDown(false);
             return bar->value() == 40;
         }},
        {"Remove pauses, a clip replaced by its parts", [&] { m.SelectFrame(0, false, false); },
         [&] {
             // The source is loaded from the file as an item of its own, apart from the clip in
             // the project. If it cannot be read, the case fails before the project is touched.
             TVideoItemFile source;
             if (!source.LoadFromFileVideo(Media->Clip))
                 return false;
             TMainFormRemovePausesHost host(f);
             return host.PutPartsInProject(source, {{800, 1200}}, true, nullptr);
         }},
    };
    WalkEdits(f, cases);
}

// A title dropped from a title browser on the storyboard and a queued title card each come back
// from Undo and Redo as the add made them, their pictures included, whatever the project's shape.
TEST_F(EditWalkTest, AddedTitlesAreOneUndoStepThatUndoAndRedoWalkExactly)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    testsupport::TempDir program;
    const QString single = program.path() + QStringLiteral("/Templates/TITLES/SINGLE/");
    testsupport::WriteTitle(single + QStringLiteral("card.brtz"), {QStringLiteral("A day at the sea")});
    testsupport::WriteTitle(program.file(QStringLiteral("queued.brtz")), {QStringLiteral("The end")},
                            {960, 540});
    const testsupport::TProgramFolderAt at(program.path() + QLatin1Char('/'));
    f.SetShowDlgAfterTitles(false);
    // Fills the title browser with a single cell by hand and adds its title to the storyboard. The
    // cell's caption "card" is the name of the template file written above without its extension,
    // which ties the selected picture to that file.
    const auto drop = [&] {
        TImageEnMView &b = *f.LayerOptions().ImageEnTitlesSingle();
        b.Clear();
        b.SetEnableMultiSelect(false);
        QImage icon(8, 8, QImage::Format_ARGB32);
        icon.fill(Qt::gray);
        b.SetImageBottomText(b.AppendImage(icon), QStringLiteral("card"));
        b.SetSelectedImage(0);
        const int32_t clips = m.FrameList()->Count();
        // The result is judged by the number of clips, since a title that could not be loaded
        // would show only in a count that has not grown.
        f.AddNewFile(true, 1, &b);
        return m.FrameList()->Count() == clips + 1;
    };
    // Puts one title record in the queue and calls the timer's handler directly, so the add takes
    // place inside this call and needs no waiting.
    const auto queued = [&] {
        TAddFilesQueue &queue = *f.AddFilesQueue();
        const int32_t clips = m.FrameList()->Count();
        queue.NewFiles.push_back(TNewFileRec{nfkTitle, -1, program.file(QStringLiteral("queued"))});
        // The handler is called at most ten times. An entry that never leaves the queue then ends
        // in a failed count instead of an endless loop.
        for (int32_t i = 0; i < 10 && !queue.NewFiles.empty(); ++i)
            queue.TimerAddNewFilesTimer();
        return m.FrameList()->Count() == clips + 1;
    };
    // The status bar counts the clips there are, after an add and after its undo.
    const auto counted = [&](const std::function<bool()> &Add) {
        // Wraps an add and compares the status bar with the clip list right after it. Add is
        // captured by value, so the wrapper stays valid inside the case list, and its result is
        // passed on so that a failed add still fails the case.
        return [&f, &m, Add] {
            const bool added = Add();
            EXPECT_EQ(FindNamed<TLabel>(f, "LabelPrjClipCount")->Caption(),
                      CAPTION_NUMBER_CLIP + QStringLiteral(": ") + QString::number(m.FrameList()->Count()));
            return added;
        };
    };
    // The picture is drawn on the template's page brought to the project's shape, also where the
    // page's height comes out fractional (a 1280 wide page at 9:16).
    for (const TPoint ratio : {TPoint{0, 0}, TPoint{4, 3}, TPoint{9, 16}}) {
        SCOPED_TRACE(ratio.Y);
        // The shape is set outside the walk, which clears the history first, so it is the starting
        // state of both cases and not a step they have to undo.
        f.ProjectEditor()->SetRatio(ratio);
        WalkEdits(f, {{"A title dropped on the storyboard", [] {}, counted(drop)},
                      {"A queued title", [] {}, counted(queued)}});
        // Both adds have been undone by now, so the label has to be back at the fixture's three
        // clips. This covers the label after an Undo, which the wrapper above does not look at.
        EXPECT_EQ(FindNamed<TLabel>(f, "LabelPrjClipCount")->Caption(),
                  CAPTION_NUMBER_CLIP + QStringLiteral(": 3"));
    }
}

// The layer's right edge makes a page fraction that a float product does not give back exactly.
TEST_F(EditWalkTest, ADeletedTextLayerComesBackFromUndoAsItWas)
{
    TMainForm &f = F();
    AddTextLayer(f);
    f.ClearHistory();
    const std::string before = SavedText(f);
    Model(f).SelectLayer(0);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemEditDelete")));
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemUndo")));
    // The whole saved text is compared, so a coordinate that differs only in its last stored digit
    // after the round trip fails the test.
    EXPECT_EQ(SavedText(f), before);
}

// Walks adding, deleting and changing text layers. Two layers are used because the preview treats
// one inside its span and one outside it differently, and deleting either must bring back the
// stored values and not the ones the preview was showing.
TEST_F(EditWalkTest, EveryTextLayerEditIsOneUndoStepThatUndoAndRedoWalkExactly)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    // One layer under the time cursor and one outside its span, which the preview shows transparent.
    AddTextLayer(f);
    AddTextLayer(f, 3000, 4000);
    // Looked up each time: an undone delete brings the layer back as a new object.
    const auto shown = [&] {
        return dynamic_cast<TVyqLayerText *>(m.LayersList()->GetLayer(0)->GetVyqLayerFromIndex(0));
    };
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    const auto key = [&] {
        PressDeleteOnTimeline(f);
        return true;
    };
    // The shown layer selected on the timeline and in the preview, its text page open.
    const auto open = [&] {
        // The timeline and the preview each keep a selection of their own. The preview's is
        // cleared before the layer is selected, so that the options page opens for this one layer
        // and not for one left over from an earlier case.
        m.SelectLayer(0);
        f.LayerView()->View()->UnSelectLayer(false);
        f.LayerView()->View()->SelectLayer(shown(), false);
        f.LayerOptions().OpenLayerOptions();
    };
    const auto type = [&] {
        // The text is set on the memo and then read back from the layer, which shows that the
        // change went through the page's handler to the project.
        FindNamed<TMemo>(f, "MemoText")->SetText(QStringLiteral("A day at the sea"));
        return shown()->Text()->Text() == QStringLiteral("A day at the sea");
    };
    const auto gradient = [&] {
        FindNamed<TsRadioButton>(f, "RadioButtonTextGradient")->SetChecked(true);
        return shown()->Fill()->Mode() == fm_Gradient;
    };
    const std::vector<TEditCase> cases = {
        {"Titles page, add text", [] {},
         [&f] {
             f.ButtonAddTextClick(nullptr);
             return true;
         }},
        {"Edit > Delete, the shown text layer", [&] { m.SelectLayer(0); }, menu("MenuItemEditDelete")},
        {"Edit > Delete, the hidden text layer", [&] { m.SelectLayer(1); }, menu("MenuItemEditDelete")},
        {"Delete key, the shown text layer", [&] { m.SelectLayer(0); }, key},
        {"Delete key, the hidden text layer", [&] { m.SelectLayer(1); }, key},
        {"Text box, a new caption", open, type},
        {"Fill, gradient", open, gradient},
        {"Stroke pipette, a colour taken from the preview", open,
         [&] {
             // The button is put in its pressed state to arm the pipette; the message below then
             // stands for the click on the preview.
             FindNamed<TSpeedButton>(f, "ButtonPipetteTextConture")->SetDown(true);
             TMsg msg;
             msg.hwnd = f.LayerView();
             msg.message = WM_LBUTTONDOWN;
             // A Windows mouse message carries y in the upper 16 bits and x in the lower 16. The
             // value (3 << 16) | 4 is 196612 and means the point x = 4, y = 3 of the preview.
             msg.lParam = LPARAM((3 << 16) | 4);
             // Two things must hold: the pipette took the message as its own, and the picked
             // colour switched the stroke on, which a new text layer does not need to have.
             return f.LayerOptions().PipetteClick(msg) && shown()->Stroke()->Enable();
         }},
        {"Animation, a running line to appear", open,
         [&] {
             auto *in = FindNamed<TImageEnMView>(f, "BrowserTextAnimationIn");
             // Selecting the cell in code and calling the select handler are two separate steps
             // here; the handler is what gives the layer its animation, read back from the layer's
             // first record.
             in->SetSelectedImage(7);
             f.LayerOptions().BrowserTextAnimationInImageSelect(in, 7);
             return m.LayersList()->GetLayer(0)->FirtsVyqRec()->AnimationIn == TLayerAnimation{atRunLineVert};
         }},
        {"Preview, the shown text layer dragged with the mouse", open,
         [&] {
             // A press focuses the preview, which only a shown window can.
             f.Show();
             const TFloatRect before = shown()->Position();
             // The drag goes 30 pixels to the right and 20 down from the layer's middle. Only the
             // growth of the left edge is checked, as the exact page distance depends on the
             // preview's scale.
             testsupport::DragOnView(f, testsupport::LayerMiddle(*shown()), QPoint(30, 20));
             return shown()->Position().Left > before.Left;
         }},
    };
    f.ClearHistory();
    WalkEdits(f, cases);
}

// The layer pages' own controls and the preview's layer menu, each one step walked exactly.
TEST_F(EditWalkTest, EveryLayerPageAndLayerMenuEditIsOneUndoStepThatUndoAndRedoWalkExactly)
{
    // The text layer is added first and the picture second, so track 0 is the text and track 1 the
    // picture in all the cases below. The drag and list helpers find their control by name and
    // call its events in the order a user's gesture would.
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    AddTextLayer(f);
    // The layer is created on the preview's page first and only then handed to the timeline, so
    // that the page and the timeline refer to the same object.
    auto *picture = VyqCreate<TVyqLayerPicture>(PreviewPage(f)->Layers());
    picture->Bitmap()->SetSize(64, 48);
    f.AddVyqObjectToTimeLineAt(picture, 0, 1000, TLayerAnimation(), TLayerAnimation(), 1000, 1000);
    // Looked up each time: an undo brings the layers back as new objects.
    const auto layerOf = [&](int32_t Track) {
        return m.LayersList()->GetLayer(Track)->GetVyqLayerFromIndex(0);
    };
    const auto open = [&](int32_t Track) {
        return [&f, &m, layerOf, Track] {
            m.SelectLayer(Track);
            f.LayerView()->View()->UnSelectLayer(false);
            f.LayerView()->View()->SelectLayer(layerOf(Track), false);
            f.LayerOptions().OpenLayerOptions();
        };
    };
    const auto drag = [&f](const char *Name, int64_t To) {
        return [&f, Name, To] {
            auto *bar = FindNamed<TPosbar>(f, Name);
            // The begin event gets the old position and comes before the value changes; the moving
            // and the end events get the new one. The order brackets the change, so that it can be
            // recorded as one gesture.
            bar->OnChangePosBegin(bar, msProgress, bar->Position());
            bar->SetPosition(To);
            bar->OnChangePosMoving(bar, msProgress, To);
            bar->OnChangePosEnd(bar, msNone, To);
            return true;
        };
    };
    const auto choose = [&f](const char *Name, int32_t Index, std::function<void(TObject *)> Change) {
        return [&f, Name, Index, Change] {
            // The enter and exit handlers are called only where the list has them. Change is
            // passed in by the case, because the pages name their change handlers differently.
            auto *box = FindNamed<TsComboBox>(f, Name);
            if (box->OnEnter)
                box->OnEnter(box);
            box->SetItemIndex(Index);
            Change(box);
            if (box->OnExit)
                box->OnExit(box);
            return true;
        };
    };
    TLayerOptionsPanel &p = f.LayerOptions();
    const std::vector<TEditCase> cases = {
        {"Picture page, transparency drag", open(1), drag("TrackBarClipartAlpha", 40)},
        {"Picture page, bottom bar double click turns", open(1),
         [&] {
             f.PanelBottomClipartPropDblClick(nullptr);
             return true;
         }},
        {"Picture page, delete", open(1),
         [&] {
             f.ButtonDeleteClipartClick(nullptr);
             return m.LayersList()->Count() == 1;
         }},
        {"Picture page, sharpening", open(1),
         choose("SharpnessBox", 1, [&](TObject *S) { p.SharpnessBoxChange(S); })},
        {"Text page, stroke thickness drag", open(0), drag("ThickTextConture", 30)},
        {"Text page, transparency drag", open(0), drag("TrackBarTextAlpha", 25)},
        {"Text page, easing", open(0),
         choose("TextTypeInDirection", 5, [&](TObject *S) { p.TextTypeInDirectionChange(S); })},
        {"Text page, bold", open(0),
         [&] {
             auto *bold = FindNamed<TSpeedButton>(f, "ButtonFontStyle1");
             // The button is put down before its click handler runs, as a click on a toggle button
             // would leave it.
             bold->SetDown(true);
             bold->OnClick(bold);
             return true;
         }},
        {"Layer menu, send to back", open(1),
         [&] {
             p.PopupMenuVYQLevelBackgroundClick(nullptr);
             // Sending to the back is checked on the page's own layer order, where index 0 is
             // drawn first and so lies behind the others.
             return PreviewPage(f)->Layers()->IndexOf(layerOf(1)) == 0;
         }},
    };
    f.ClearHistory();
    WalkEdits(f, cases);
}

// The preview fades a layer outside its span to invisible on its own time; the saved project keeps
// the layer's resting transparency either way, and the preview keeps showing its fade.
TEST_F(EditWalkTest, TheSavedProjectDoesNotDependOnWhenThePreviewFadedALayer)
{
    TMainForm &f = F();
    TVyqLayerText *hidden = AddTextLayer(f, 3000, 4000);
    // The pass at the time shown follows the edit at once: the fade may be there already.
    ASSERT_TRUE(WaitFor([&] { return hidden->Transparent() == 1.0f; }));
    const std::string faded = SavedText(f);
    // Checked again after saving: writing the resting value to the file must not change what the
    // preview shows.
    EXPECT_EQ(hidden->Transparent(), 1.0f);
    // As it stood before the preview's pass.
    hidden->FastChangeTransparent = true;
    hidden->SetTransparent(0.0f);
    hidden->FastChangeTransparent = false;
    // The two texts were taken with the layer at 1 and at 0. If they are equal, the file holds the
    // resting transparency and not the momentary one.
    EXPECT_EQ(SavedText(f), faded);
}

namespace
{

// A press, moves and a release on the window's timeline, the pointer kept in step.
void DragOnTimeline(TMainForm &F, const std::vector<TPoint> &Path)
{
    // Sends the first point as a press, the last as a release and the ones between as moves. The
    // path needs at least two points, since a single one would leave the button pressed.
    QWidget *w = F.TimeLineControl()->Widget();
    for (size_t i = 0; i < Path.size(); ++i) {
        const QEvent::Type type = i == 0                 ? QEvent::MouseButtonPress
                                  : i + 1 == Path.size() ? QEvent::MouseButtonRelease
                                                         : QEvent::MouseMove;
        const QPointF local(Path[i].X, Path[i].Y);
        const QPointF global = w->mapToGlobal(local);
        // The program's own cursor position is set before each event, so that code asking for the
        // cursor and code reading the event find the same point.
        Mouse->SetCursorPos(TPoint{int32_t(global.x()), int32_t(global.y())});
        // Qt keeps two values apart: the button that caused the event and the buttons held during
        // it. A move has no causing button but the left one held; a release is caused by the left
        // button and holds none.
        QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::LeftButton,
                      Qt::NoModifier);
        // sendEvent delivers the event before it returns, so an event on the stack is enough and
        // the timeline has dealt with this point when the next one is sent.
        QApplication::sendEvent(w, &e);
    }
}

// Where each drag starts: the last clip's right trim handle, the middle of the text layer, the
// music's volume point.
struct TDragStarts {
    // Points in the timeline widget's own coordinates. A test names one of them through a pointer
    // to member, so that the point is looked up when the drag starts and not when the case is
    // written.
    TPoint Trim, Layer, VolumePoint;
};

// Called anew for each drag, because an edit and its Undo can change the layout. Resize comes
// first so that the visible rectangles are read for the current project.
TDragStarts DragStarts(TMainForm &F)
{
    TTimeLineEx &t = *F.TimeLineControl();
    t.Resize();
    TTimeLineBlock &b = *t.TimeLineBlock();
    TDragStarts s;
    // The last visible slide is taken for the last clip, which needs at least one slide and a
    // timeline wide enough to show the end of the film.
    const TRect clip = b.LayerSlides->VisibleSlides.back().Rect;
    // Two pixels inside the right edge and 30 below the top. For a slide with Right 500 and Top
    // 100 the press falls on (498, 130).
    s.Trim = TPoint{clip.Right - 2, clip.Top + 30};
    EXPECT_FALSE(b.LayerLayers->VisibleLayers.empty());
    if (!b.LayerLayers->VisibleLayers.empty()) {
        const TRect layer = b.LayerLayers->VisibleLayers.front().Rect;
        s.Layer = TPoint{(layer.Left + layer.Right) / 2, (layer.Top + layer.Bottom) / 2};
    }
    EXPECT_FALSE(b.LayerMusic->VisibleTracks.empty());
    // The checks above only report an empty row and go on, so front() is guarded here. Without a
    // marker the point keeps its default value and the case fails on its drag.
    if (!b.LayerMusic->VisibleTracks.empty() && !b.LayerMusic->VisibleTracks.front().SoundMarkers.empty())
        s.VolumePoint = b.LayerMusic->VisibleTracks.front().SoundMarkers.front().P;
    return s;
}

} // namespace

// Covers a trim, a layer move and a volume change made with the mouse, then a layer carried away
// and brought back, which must leave no record at all. The layer and the volume point are added
// first, because the fixture has neither.
TEST_F(EditWalkTest, EachTimelineDragIsOneUndoStepAndADragBackToWhereItBeganIsNone)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    AddTextLayer(f, 0, 3000);
    m.TrackList()->GetTrack(0)->VolumeMapControl()->AddPoint(TVolumePoint{500, 40}, true);
    f.ClearHistory();
    // Builds a drag from the chosen start by a distance in pixels. Going by the case names, 24
    // pixels are one second here: -24 shortens the clip by a second and 48 moves the layer by two.
    const auto drag = [&](TPoint TDragStarts::*Start, int32_t Dx, int32_t Dy) {
        return [&f, Start, Dx, Dy] {
            const TPoint p = DragStarts(f).*Start;
            // The path goes through half the distance, using integer division, and ends with two
            // equal points, so the release adds no movement. For a distance of -9 the offsets are
            // 0, -4, -9 and -9.
            DragOnTimeline(f, {p, TPoint{p.X + Dx / 2, p.Y + Dy / 2}, TPoint{p.X + Dx, p.Y + Dy},
                               TPoint{p.X + Dx, p.Y + Dy}});
            return true;
        };
    };
    // A drag works on what it grabs, which it does not select.
    const int32_t last = m.FrameList()->Count() - 1;
    const std::vector<TEditCase> cases = {
        {"Trim, the last clip a second shorter", [] {}, drag(&TDragStarts::Trim, -24, 0),
         [&m, last] {
             // Nothing is selected, so the trimmed clip is named here together with its own
             // transition and the one before it. With three clips that is clip 2 and the
             // transitions 2 and 1, which a shorter clip may have to shorten.
             return TTargets{ClipKey(m, last), TransitionKey(m, last), TransitionKey(m, last - 1)};
         }},
        {"Layer move, two seconds later", [] {}, drag(&TDragStarts::Layer, 48, 0),
         [&m] { return AllLayers(m); }},
        {"Volume point, dragged up", [] {}, drag(&TDragStarts::VolumePoint, 0, -9),
         [&m] { return TTargets{"music " + std::to_string(m.TrackList()->GetTrack(0)->ID())}; }},
    };
    WalkEdits(f, cases);

    // Dragged away and back before the release: nothing changed, nothing to undo.
    const struct {
        TPoint TDragStarts::*Start;
        TPoint Away;
    } backs[] = {{&TDragStarts::Layer, {30, 0}}};
    for (const auto &back : backs) {
        f.ClearHistory();
        DeselectEverything(f);
        const std::string before = SavedText(f);
        const TPoint p = DragStarts(f).*back.Start;
        // The third point is the start again, so the layer is back in its place before the button
        // is released on the fourth.
        DragOnTimeline(f, {p, TPoint{p.X + back.Away.X, p.Y + back.Away.Y}, p, p});
        // The comparison is with the state at the press. A gesture that has passed through other
        // positions but ended where it began must not leave a step that undoes nothing.
        EXPECT_EQ(f.History()->Count(), 0);
        EXPECT_FALSE(f.CanUndo());
        EXPECT_EQ(SavedText(f), before);
    }
}

// Walks duplicating, two cuts and two drops of a slide. All of them move later clips and the
// layers above them, so every case gets the same wider set of targets in the loop below.
TEST_F(EditWalkTest, TheClipMenusDuplicateAndCutAndASlideDropAreOneUndoStepEach)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    // The slide row's drop, as the timeline raises its events.
    const auto drop = [&](int32_t From, int32_t To) {
        // The model's move stands between the two window handlers. The first runs while the clips
        // are in their old order and the second after the move, so the record can hold both
        // states.
        return [&f, &m, From, To] {
            f.TimeLineBeforeMoveFrames(nullptr, To);
            m.MoveSelection(From, To);
            f.TimeLineMoveFrames(nullptr, To, true);
            return true;
        };
    };
    AddTextLayer(f, 500, 1000);
    std::vector<TEditCase> cases = {
        {"Clip menu > Duplicate", [&] { m.SelectFrame(1, false, false); }, menu("PopupMenuTimeLineDouble")},
        // The first clip holds the text layer: the cut asks before it takes it.
        {"Clip menu > Cut", [&] { m.SelectFrame(0, false, false); },
         [&] {
             // The layer from 500 to 1000 ms lies over the first clip, so this cut asks first. The
             // answer has to be ready before the menu click, and AllUsed is read after it to show
             // that the question came.
             TModalAnswers answers;
             answers.Box(IDYES);
             return menu("PopupMenuTimeLineCut")() && answers.AllUsed();
         }},
        {"Edit menu > Cut", [&] { m.SelectFrame(1, false, false); }, menu("MenuItemEditCut")},
        {"The first slide dropped last", [&] { m.SelectFrame(0, false, false); }, drop(0, 2)},
        {"The last slide dropped first", [&] { m.SelectFrame(2, false, false); }, drop(2, 0)},
    };
    // Also is filled in afterwards because it is the same for all the cases; the loop variable is
    // a reference so that the change reaches the list itself.
    for (TEditCase &c : cases)
        c.Also = [&m] {
            // The clip before the new place joins the moved one: its transition fits the two.
            TTargets targets = AllLayers(m);
            targets.merge(TransitionsAt(m, {m.FrameList()->Count() - 1})());
            return targets;
        };
    WalkEdits(f, cases);
}

// The clipboard carries clips without their layers, so a cut that would take layers with the clips
// says so first: No leaves the project and the clipboard as they were, Yes cuts (the layers go
// with the clips), and the pasted clip goes again with one Undo. A cut that takes no layer asks
// nothing.
TEST_F(EditWalkTest, ACutThatTakesLayersAsksFirstAndItsPasteIsOneUndoStep)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    // Clip starts are stored in microseconds and layer times in milliseconds, hence the division:
    // an offset of 2000000 is 2000 ms.
    const auto startMs = [&](int32_t i) {
        return m.FrameList()->GetFrame(i)->DataPointer()->time_offset_us / 1000;
    };
    // The layer runs from 300 to 800 ms after the start of clip 1, so it belongs to that clip and
    // the cuts of clip 1 are the ones that would take it.
    AddTextLayer(f, startMs(1) + 300, startMs(1) + 800);
    // Reads the clipboard through the project's own stream and returns the type of each clip on
    // it. An empty result means that the clipboard held nothing the stream could read.
    const auto clipboardKinds = [] {
        std::vector<int32_t> kinds;
        TProjectStream stream;
        if (stream.LoadFromClipboard() && stream.GetRoot())
            for (TElementDocXML *item : stream.GetRoot()->ElementsByName(QStringLiteral("Item")))
                kinds.push_back(stream.ReadInteger(item, QStringLiteral("TypeItem"), 0));
        return kinds;
    };
    DeselectEverything(f);
    m.SelectFrame(0, false, false);
    // A known clip goes on the clipboard first. It is the video, type 1, while the clip to be cut
    // is a photo, type 2, so a declined cut that had overwritten the clipboard would show.
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemEditCopyClpbrd")));
    ASSERT_EQ(clipboardKinds(), std::vector<int32_t>{1});

    m.SelectFrame(1, false, false);
    const std::string before = SavedText(f);
    {
        TModalAnswers answers;
        answers.Box(IDNO);
        ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemEditCut")));
        EXPECT_TRUE(answers.AllUsed());
        EXPECT_EQ(answers.BoxTexts.size(), 1);
    }
    // After No the project, the history and the clipboard must all be untouched, so the question
    // has to come before any of the three is changed.
    EXPECT_EQ(SavedText(f), before);
    EXPECT_EQ(f.History()->Count(), 0);
    EXPECT_EQ(clipboardKinds(), std::vector<int32_t>{1});

    // Selected again, so that the second cut starts from the same selection whatever the declined
    // one did to it.
    m.SelectFrame(1, false, false);
    {
        TModalAnswers answers;
        answers.Box(IDYES);
        ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemEditCut")));
        EXPECT_TRUE(answers.AllUsed());
    }
    // One clip and its layer are gone within a single record, and the clipboard now holds the
    // photo.
    EXPECT_EQ(m.FrameList()->Count(), 2);
    EXPECT_EQ(m.LayersList()->Count(), 0);
    EXPECT_EQ(f.History()->Count(), 1);
    EXPECT_EQ(clipboardKinds(), std::vector<int32_t>{2});

    m.SelectFrame(0, false, false);
    const std::string beforePaste = SavedText(f);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemEditPaste")));
    ASSERT_EQ(m.FrameList()->Count(), 3);
    // Clip 0 was the video, type 1, before the paste. Type 2 at this index shows that the photo
    // went in front of the selected clip.
    EXPECT_EQ(m.FrameList()->GetFrame(0)->DataPointer()->TypeItem, 2);
    EXPECT_EQ(f.History()->Count(), 2);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemUndo")));
    EXPECT_EQ(SavedText(f), beforePaste);

    // No answers are prepared on purpose. The cut of the last photo takes no layer, so the list of
    // shown boxes must stay empty.
    TModalAnswers answers;
    m.SelectFrame(1, false, false);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemEditCut")));
    EXPECT_EQ(m.FrameList()->Count(), 1);
    EXPECT_TRUE(answers.BoxTexts.isEmpty());
}

// A picture layer dragged onto the slide row becomes the first clip; a picture whose file is gone
// stays a layer and leaves nothing to undo.
TEST_F(EditWalkTest, APictureLayerDroppedOnTheSlideRowBecomesAClipInOneUndoStep)
{
    // Two picture layers are made, and the file behind the second is then deleted. The first can
    // become a clip; the second is used for the refused drop once it is the only layer left.
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    testsupport::TempDir dir;
    const QString gone = dir.file(QStringLiteral("gone.jpg"));
    // A copy is used so that the shared media file is not the one removed. It has to exist until
    // the layers have been added.
    ASSERT_TRUE(QFile::copy(Media->Jpeg, gone));
    f.AddFilesToLayers({Media->Png, gone}, 500);
    ASSERT_EQ(m.LayersList()->Count(), 2);
    ASSERT_TRUE(QFile::remove(gone));
    const int32_t clips = m.FrameList()->Count();
    const auto drop = [&](int32_t Track) {
        return [&f, &m, Track] {
            // The drop takes the layer that was selected last on its row, so the index is set
            // first; the final 0 is the place on the slide row.
            m.LayersList()->SetLastSelectIndex(Track);
            f.TimeLineMoveLayerToLayerSlides(f.TimeLineControl()->TimeLineBlock()->LayerLayers.get(), 0);
            return true;
        };
    };
    WalkEdits(f, {{"The picture layer onto the slide row", [] {}, drop(0), [&m] { return AllLayers(m); }}});

    // The walk has undone its drop, so it is made once more to look at the resulting clip.
    ASSERT_TRUE(drop(0)());
    ASSERT_EQ(m.FrameList()->Count(), clips + 1);
    const TVideoItem *item = m.FrameList()->GetFrame(0)->DataPointer();
    ASSERT_EQ(item->TypeItem, 2);
    // The new clip gets a length of 7000 ms of its own and no transition after it.
    EXPECT_EQ(item->Duration, 7000);
    EXPECT_EQ(item->Transition.Duration, 0);
    ASSERT_EQ(m.LayersList()->Count(), 1);

    // The history is cleared between the two drops, so a count of 0 below speaks for the refused
    // one alone.
    f.ClearHistory();
    const std::string before = SavedText(f);
    {
        TModalAnswers answers;
        // The drop tells the user about the missing file, and the prepared answer closes that
        // message. The layer at index 0 is now the one whose picture was deleted.
        answers.Box(IDOK);
        ASSERT_TRUE(drop(0)());
    }
    EXPECT_EQ(m.FrameList()->Count(), clips + 1);
    EXPECT_EQ(m.LayersList()->Count(), 1);
    EXPECT_EQ(f.History()->Count(), 0);
    EXPECT_EQ(SavedText(f), before);
}

namespace
{

// While kept, runs Act on the trim dialog as it shows, then accepts it.
[[nodiscard]] std::unique_ptr<TFormAnswer<TFormCutVideo>>
WhenTrimShown(std::function<void(TFormCutVideo &)> Act)
{
    // The function object is moved into the answer, which therefore does not depend on the
    // caller's copy. The returned pointer must be held while the dialog opens, because the answer
    // works only as long as it lives.
    return std::make_unique<TFormAnswer<TFormCutVideo>>([Act = std::move(Act)](TFormCutVideo &D) {
        Act(D);
        // The cut is set from code, so the flag for a changed cut is set here too, before the
        // result that closes the dialog.
        D.CutModified = true;
        D.SetModalResult(mrOk);
    });
}

} // namespace

// A footage clip dragged from the media page to the end of the main row is one undo step and leaves
// the overlay clips where they were: one under the main row's clips, one past the end of the film.
TEST_F(EditWalkTest, AFootageDroppedAtTheEndOfTheMainRowMovesNoOtherWork)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const int64_t length = f.ProjectEditor()->GetProjectDuration();
    // The first overlay starts at 8000 ms and has to lie under the main row, so the film must be
    // clearly longer than that.
    ASSERT_GT(length, 9000);
    f.AddFilesToVideoLayers({Media->Clip}, 8000);
    // This overlay starts four seconds after the end of the film, where no clip of the main row
    // holds it. A longer main row must not push it along.
    f.AddFilesToVideoLayers({Media->Clip}, length + 4000);
    ASSERT_EQ(m.VideoLayersList()->Count(), 2);
    // The begin and end times are sorted, so the comparison is about positions and does not depend
    // on the order of the tracks in the list.
    const auto spans = [&m] {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (int32_t i = 0; i < m.VideoLayersList()->Count(); ++i)
            out.emplace_back(m.VideoLayersList()->GetLayer(i)->CutBegin,
                             m.VideoLayersList()->GetLayer(i)->CutEnd);
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto placed = spans();
    ASSERT_EQ(placed.front().first, 8000);
    testsupport::TempDir dir;
    mediapages::TMainFormAddMediaHost host(f);
    const auto drop = [&](const QString &Footage) {
        return [&f, &m, &host, Footage] {
            const int32_t clips = m.FrameList()->Count();
            // The call must report one accepted footage, but the clip itself arrives through the
            // queue. The wait below therefore looks for the clip and for the timer to have
            // stopped.
            if (DropFootages(host, {Footage}) != 1)
                return false;
            const auto *timer = dynamic_cast<TTimer *>(f.FindComponent(QStringLiteral("TimerAddNewFiles")));
            return timer && WaitFor([&] { return m.FrameList()->Count() == clips + 1 && !timer->Enabled(); });
        };
    };
    // A footage of two seconds, and one too short for a transition of its own.
    const QString two = dir.file("nature.plvcvdt");
    const QString brief = dir.file("spark.plvcvdt");
    // The footage files are ordinary test videos copied under the footage extension.
    ASSERT_TRUE(QFile::copy(Media->Clip, two));
    ASSERT_TRUE(QFile::copy(Media->Short, brief));
    // The clip's own: the transition that now leads into it.
    const auto joining = [&m] { return TransitionsAt(m, {m.FrameList()->Count() - 1})(); };
    WalkEdits(
        f, {{"Footage page > a clip dropped at the end of the main row", [] {}, drop(two), joining},
            {"Footage page > a short clip dropped at the end of the main row", [] {}, drop(brief), joining}});
    // The walk has undone both drops. Here they are made one after the other and kept, so the
    // overlays are checked against a main row that grows twice.
    for (const QString &footage : {two, brief}) {
        SCOPED_TRACE(footage.toStdString());
        ASSERT_TRUE(drop(footage)());
        EXPECT_EQ(spans(), placed);
    }
}

// The tracks' options, opened from the Video menu on the selected music track or voice record: each
// edit on either of its pages is one undo step.
TEST_F(EditWalkTest, EveryTrackOptionsEditIsOneUndoStepThatUndoAndRedoWalkExactly)
{
    // Covers the volume, fade, mute, speed and trim controls for the music track and the voice
    // record. The helpers fetch the dialog and its controls when a case runs, through pointers to
    // members, because the case list is built before the dialog is first opened.
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const auto dialog = [&f]() -> TFormAudioOptions & { return *f.AudioOptions(); };
    // The first music track (or voice record) selected, its options opened on one of the pages;
    // Prepare sets the track up beforehand.
    const auto open = [&](bool Voice, bool Speed, std::function<void(TMusicTrack &)> Prepare = nullptr) {
        return [&f, &m, Voice, Speed, Prepare] {
            TTrackList *list = Voice ? m.RecordsTrackList() : m.TrackList();
            // The track is prepared before the dialog opens, so the controls show the prepared
            // values. As this is part of Select, it also lies before the snapshot.
            if (Prepare)
                Prepare(*list->GetTrack(0));
            if (Voice)
                m.SelectRecord(0);
            else
                m.SelectMusic(0);
            ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemVolume")));
            ASSERT_TRUE(f.IsFormAudioOptionsVisible());
            TFormAudioOptions &d = *f.AudioOptions();
            // The page is chosen by calling the category handler with the button as its sender.
            d.ButtonCtgGeneralClick(Speed ? d.ButtonCtgSpeed : d.ButtonCtgGeneral);
        };
    };
    // A spell of typing: the edit gets the focus, takes the text, loses the focus.
    const auto type = [&](TsWzDecimalSpinEdit *TFormAudioOptions::*Edit, const char *Text) {
        return [dialog, Edit, Text] {
            // Focus in, text and focus out make one spell of typing, which must end as one closed
            // step.
            TsWzDecimalSpinEdit *e = dialog().*Edit;
            e->OnEnter(e);
            e->SetText(QString::fromLatin1(Text));
            e->OnExit(e);
            return true;
        };
    };
    const auto click = [&](TSpeedButton *TFormAudioOptions::*Control) {
        return [dialog, Control] {
            // The enabled state is checked because the handler is called directly, which would
            // otherwise get past a button the user could not press.
            auto *c = dialog().*Control;
            if (!c->Enabled() || !c->OnClick)
                return false;
            c->OnClick(c);
            return true;
        };
    };
    const std::vector<TEditCase> cases = {
        {"Volume typed, the music", open(false, false), type(&TFormAudioOptions::EditAudioVolumePrc, "250")},
        {"Volume bar dragged, the voice record", open(true, false),
         [&] {
             TFormAudioOptions &d = dialog();
             // Mouse down and begin come before the three positions, end comes after them. The
             // whole gesture has to make one record, though each position changes the volume.
             d.PosBarAudioVolumeMouseDown();
             d.PosBarAudioVolumeChangePosBegin();
             for (int64_t p : {600, 700, 800}) {
                 d.PosBarAudioVolume->SetPosition(p);
                 d.PosBarAudioVolumeChangePosMoving();
             }
             d.PosBarAudioVolumeChangePosEnd();
             return true;
         }},
        {"Fade-in typed with the fades off, the music",
         open(false, false, [](TMusicTrack &T) { T.FadersEnabled = false; }),
         type(&TFormAudioOptions::EditFaderIn, "0.5")},
        {"Fades switched on, the voice record",
         open(true, false, [](TMusicTrack &T) { T.FadersEnabled = false; }),
         [&] {
             dialog().CheckBoxFaders->SetChecked(true);
             return true;
         }},
        {"Fades applied to the whole voice row", open(true, false),
         [&] {
             TFormAudioOptions &d = dialog();
             for (TsWzDecimalSpinEdit *e : {d.EditFaderIn, d.EditFaderOut}) {
                 // Tag is 1 only while the value is put in the edit and is 0 again before the
                 // button is pressed. The case counts on the button alone making the record, for
                 // both fade lengths together.
                 e->SetTag(1);
                 e->SetValue(0.25);
                 e->SetTag(0);
             }
             return click(&TFormAudioOptions::ButtonApplyAllTracks)();
         }},
        {"Mute, the music", open(false, false), click(&TFormAudioOptions::SpeedButtonMute)},
        {"Speed picked in the list, the voice record", open(true, true),
         [&] {
             TFormAudioOptions &d = dialog();
             d.SpeedBoxEnter(d.SpeedBox);
             // Index 1 of the list is the speed 0.5. The enter and exit calls around it stand for
             // the list getting and losing the focus.
             d.SpeedBox->SetItemIndex(1);
             d.SpeedBoxChange(d.SpeedBox);
             d.SpeedBoxExit(d.SpeedBox);
             return m.RecordsTrackList()->GetTrack(0)->Speed() == 0.5f;
         }},
        {"Speed bar dragged, the music", open(false, true),
         [&] {
             TFormAudioOptions &d = dialog();
             d.SpeedBarEnter(d.SpeedBar);
             // Tag 1 marks the bar as being dragged until the mouse is released. Of the positions
             // 10, 30 and 50 only the last counts for the result, and 50 is the speed 2.0.
             d.SpeedBar->SetTag(1);
             for (int32_t p : {10, 30, 50})
                 d.SpeedBar->SetPosition(p);
             d.SpeedBarMouseUp();
             d.SpeedBarExit(d.SpeedBar);
             return m.TrackList()->GetTrack(0)->Speed() == 2.0f;
         }},
        {"Speed label 4.0 clicked, the music", open(false, true),
         [&] {
             TsLabel *label = dialog().SpeedLabel[7];
             label->OnClick(label);
             return m.TrackList()->GetTrack(0)->Speed() == 4.0f;
         }},
        {"Speed reset, the voice record", open(true, true, [](TMusicTrack &T) { T.SetSpeed(2.0f); }),
         click(&TFormAudioOptions::SpeedResetButton)},
        {"Trimming set from the panel, the music", open(false, false),
         [&] {
             // The dialog works in microseconds and the track in milliseconds: 1000000 less 300000
             // is 700000 in the dialog, and the track must end at 700. The answer is held in a
             // variable because the dialog opens during the click that follows.
             const auto answer = WhenTrimShown(
                 [](TFormCutVideo &D) { D.ProgressBar->SetCutEnd(D.ProgressBar->CutEnd() - 300000); });
             if (!click(&TFormAudioOptions::ButtonCut)())
                 return false;
             // The panel shows the trimmed length at once.
             EXPECT_EQ(dialog().LabelDurrationValue->Caption(), UsToTimeStr(700'000, false, true));
             return m.TrackList()->GetTrack(0)->CutEnd == 700;
         }},
    };
    WalkEdits(f, cases);
    EXPECT_FALSE(f.History()->Locked());
}

// The clip properties panel, opened from the timeline's menu on the selected clip: each gesture on
// its General category is one undo step.
TEST_F(EditWalkTest, EveryClipPanelEditIsOneUndoStepThatUndoAndRedoWalkExactly)
{
    // The General category's sound and length controls, each opened afresh from a menu entry. Clip
    // 0, the video, has the sound; clip 1 is a photo and has a length that can be typed.
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const auto panel = [&f]() -> TFormOptions & { return *f.ClipOptions().Panel(); };
    const auto open = [&](int32_t Clip, const char *Entry) {
        // A failed assertion in here leaves only this function; Run is still called afterwards and
        // has the closed panel to deal with.
        return [&f, &m, Clip, Entry] {
            m.SelectFrame(Clip, false, false);
            ASSERT_TRUE(ClickMenuItem(f, QString::fromLatin1(Entry)));
            ASSERT_TRUE(f.ClipOptions().Visible());
        };
    };
    // A spell of typing: the edit gets the focus, takes the text, loses the focus.
    const auto type = [](TsWzDecimalSpinEdit *Edit, const char *Text) {
        Edit->OnEnter(Edit);
        Edit->SetText(QString::fromLatin1(Text));
        Edit->OnExit(Edit);
        return true;
    };
    const std::vector<TEditCase> cases = {
        {"Clip panel, volume bar dragged", open(0, "PopupMenuTimeLineVolume"),
         [&] {
             TSoundSection &s = *panel().Sound;
             if (!s.PosBarAudioVolume->Enabled())
                 return false;
             s.PosBarAudioVolumeMouseDown();
             s.PosBarAudioVolumeChangePosBegin();
             for (int64_t p : {600, 700, 800}) {
                 s.PosBarAudioVolume->SetPosition(p);
                 s.PosBarAudioVolumeChangePosMoving();
             }
             s.PosBarAudioVolumeChangePosEnd();
             return true;
         }},
        {"Clip panel, volume typed", open(0, "PopupMenuTimeLineEdit"),
         [&] { return type(panel().Sound->EditAudioVolumePrc, "40"); }},
        {"Clip panel, mute", open(0, "PopupMenuTimeLineEdit"),
         [&] {
             TSpeedButton *mute = panel().Sound->SpeedButtonMute;
             if (!mute->Enabled())
                 return false;
             mute->OnClick(mute);
             return true;
         }},
        {"Clip panel, a photo's length typed", open(1, "PopupMenuTimeLineEdit"),
         [&] { return type(panel().Duration->DecimalSpinEditLength, "3"); }},
        {"Clip panel, volume raised with the edit's arrow", open(0, "PopupMenuTimeLineEdit"),
         [&] {
             // A click on the arrow comes without the focus events, so this case shows that the
             // edit makes a complete step without them.
             panel().Sound->EditAudioVolumePrc->UpClick();
             return true;
         }},
        {"Clip panel, a length typed and given to all photos", open(1, "PopupMenuTimeLineEdit"),
         [&] {
             // The typing and the button press must end as a single record, although the length
             // has been taken over by the first photo before the button is pressed. Photo 2, which
             // nobody selected, shows that the length was passed on.
             type(panel().Duration->DecimalSpinEditLength, "4");
             TButton *all = panel().Duration->ButtonApplyAllPhotos;
             if (!all->Enabled())
                 return false;
             all->Click();
             return m.FrameList()->GetFrame(2)->DataPointer()->Duration == 4000;
         },
         [&] {
             // The photos' new lengths move what follows them.
             TTargets targets = ClipsAt(m, {0, 1, 2})();
             targets.merge(TransitionsAt(m)());
             targets.merge(AllLayers(m));
             return targets;
         }},
    };
    WalkEdits(f, cases);
}

// The other categories' gestures: each marks the project changed and is one undo step.
TEST_F(EditWalkTest, TheClipPanelsOtherCategoriesAreOneUndoStepEach)
{
    // Covers speed, image, motion, improvement and background. Each case also looks at the
    // project's changed flag, since a record in the history does not prove that the project counts
    // as unsaved.
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const auto panel = [&f]() -> TFormOptions & { return *f.ClipOptions().Panel(); };
    const auto open = [&](int32_t Clip, const char *Entry, TOptionsCategory Category) {
        return [&f, &m, Clip, Entry, Category] {
            m.SelectFrame(Clip, false, false);
            ASSERT_TRUE(ClickMenuItem(f, QString::fromLatin1(Entry)));
            ASSERT_TRUE(f.ClipOptions().Visible());
            f.ClipOptions().Panel()->ShowCategory(Category);
            // Cleared after the panel has opened, so that the flag read at the end of a case was
            // raised by the gesture and not by opening the panel.
            f.ProjectEditor()->SetModified(false);
        };
    };
    const auto modified = [&f] { return f.ProjectEditor()->Modified(); };
    const auto drag = [](TPosbar *Bar, int64_t To) {
        Bar->OnChangePosBegin(Bar, msProgress, Bar->Position());
        Bar->SetPosition(To);
        Bar->OnChangePosMoving(Bar, msProgress, To);
        Bar->OnChangePosEnd(Bar, msProgress, To);
    };
    // A shorter clip moves what follows it and the rows linked to the clips.
    const auto later = [&m] {
        TTargets t = TransitionsAt(m)();
        t.merge(AllLayers(m));
        // Starts at 1, because clip 0 is the selected one and is among the targets already.
        for (int32_t i = 1; i < m.FrameList()->Count(); ++i)
            t.insert(ClipKey(m, i));
        // The keys are built from a row's prefix and the track's ID, "music " or "voice ", to
        // match the names of the stored items.
        for (const auto &[row, kind] :
             {std::pair{m.TrackList(), "music "}, std::pair{m.RecordsTrackList(), "voice "}})
            for (int32_t i = 0; i < row->Count(); ++i)
                t.insert(kind + std::to_string(row->GetTrack(i)->ID()));
        return t;
    };
    const std::vector<TEditCase> cases = {
        {"Clip panel, speed bar dragged", open(0, "MenuItemSpeed", TOptionsCategory::Speed),
         [&] {
             auto &s = static_cast<TSpeedSection &>(*panel().Speed);
             s.SpeedBarEnter(s.SpeedBar);
             s.SpeedBar->SetTag(1);
             for (int32_t p : {10, 30, 50})
                 s.SpeedBar->SetPosition(p);
             s.SpeedBarMouseUp();
             s.SpeedBarExit(s.SpeedBar);
             // Position 50 of the bar is the speed 2, which a float holds exactly, so a plain
             // comparison is enough.
             return m.FrameList()->GetFrame(0)->DataPointer()->UpdateVideo.SpeedVideo == 2.0f && modified();
         },
         later},
        {"Clip panel, brightness dragged", open(1, "PopupMenuTimeBrightness", TOptionsCategory::Quality),
         [&] {
             drag(static_cast<TImageSection &>(*panel().Image).BrightnessBarMain, 40);
             return m.FrameList()->GetFrame(1)->DataPointer()->UpdateVideo.Brightness != 0 && modified();
         }},
        {"Clip panel, a motion preset picked", open(1, "PopupMenuTimeLineEdit", TOptionsCategory::Motion),
         [&] {
             auto &s = static_cast<TMotionSection &>(*panel().Motion);
             // The case picks cell 2, so the browser needs at least three cells.
             if (s.BrowserMotion->ImageCount() < 3)
                 return false;
             s.BrowserMotion->SetSelectedImage(2);
             s.BrowserMotionImageSelect(2);
             return m.FrameList()->GetFrame(1)->DataPointer()->PanZoomInfo.Apply && modified();
         }},
        {"Clip panel, automatic contrast", open(1, "PopupMenuTimeImprovement", TOptionsCategory::Improvement),
         [&] {
             TCheckBox *box = static_cast<TEnhanceSection &>(*panel().Enhance).AutoContrastAndSaturBox;
             // The box is inverted instead of set, so the case makes a change whatever state the
             // clip starts in.
             box->SetChecked(!box->Checked());
             return modified();
         }},
        {"Clip panel, flipped", open(1, "PopupMenuTimeLineEdit", TOptionsCategory::General),
         [&] {
             TCheckBox *box = static_cast<TBackgroundSection &>(*panel().Background).CheckBoxHFlip;
             box->SetChecked(true);
             return modified();
         }},
        {"Clip panel, a background colour picked from the preview",
         open(1, "PopupMenuTimeLineEdit", TOptionsCategory::General),
         [&] {
             auto &s = static_cast<TBackgroundSection &>(*panel().Background);
             // The click arms the pipette. The message below goes through the window's own message
             // handler, with x = 4 and y = 3 packed as for a mouse press on the preview.
             s.ButtonPipetteBackground->Click();
             TMsg msg;
             msg.hwnd = f.LayerView();
             msg.message = WM_LBUTTONDOWN;
             msg.lParam = LPARAM((3 << 16) | 4);
             bool handled = false;
             f.ApplicationEventsMessage(msg, handled);
             // The message must be taken, the pipette put away again, and the photo must use the
             // picked background. A pipette left armed would take the next click as well.
             return handled && !s.PipetteArmed() &&
                    m.FrameList()->GetFrame(1)->DataPointer()->UseBackgroundColor() && modified();
         }},
    };
    WalkEdits(f, cases);
    EXPECT_FALSE(f.History()->Locked());
}

// The photos dragged onto the picture layer row and the video onto the video layer row, each one
// undo step; the photos' layers keep their spacing from the drop.
TEST_F(EditWalkTest, SlidesDroppedOnTheLayerRowsBecomeLayersInOneUndoStepEach)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const auto selectPhotos = [&m] {
        // SelectFrame makes clip 1 the selection, and SetSelect then adds clip 2 to it. In the
        // other order the first photo's selection could replace the second's.
        m.SelectFrame(1, false, false);
        m.FrameList()->GetFrame(2)->SetSelect(true);
    };
    const auto photosDrop = [&f] {
        f.TimeLineMoveSlideToLayers(nullptr, 500);
        return true;
    };
    WalkEdits(f, {{"The photos onto the picture layer row", selectPhotos, photosDrop},
                  {"The video onto the video layer row", [&m] { m.SelectFrame(0, false, false); },
                   [&f] {
                       // Dropped later than the cursor goes: the saved layer's shown time stays at its start.
                       f.TimeLineMoveSlideToVideoLayers(nullptr, 2000);
                       return true;
                   }}});

    // The walk undid both drops. The photos are dropped once more to look at the layers, with a
    // fresh history so that the record count at the end is exact.
    f.ClearHistory();
    DeselectEverything(f);
    selectPhotos();
    // Read before the drop, as the clip leaves the main row with it.
    const int64_t first = m.FrameList()->GetFrame(1)->DataPointer()->GetCutDuration();
    ASSERT_TRUE(photosDrop());
    ASSERT_EQ(m.FrameList()->Count(), 1);
    ASSERT_EQ(m.LayersList()->Count(), 2);
    std::vector<int64_t> begins;
    for (int32_t i = 0; i < m.LayersList()->Count(); ++i) {
        const TLayerTrack *track = m.LayersList()->GetLayer(i);
        begins.push_back(track->CutBegin);
        const auto *picture = dynamic_cast<TVyqLayerPicture *>(track->GetVyqLayerFromIndex(0));
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->Image()->IsVideo());
    }
    // The tracks may stand in either order, so their starts are sorted before the comparison.
    std::sort(begins.begin(), begins.end());
    // The first layer starts at the drop and the second one photo length later. If the first photo
    // lasts 5000 ms, the starts are 500 and 5500.
    EXPECT_EQ(begins, (std::vector<int64_t>{500, 500 + first}));
    EXPECT_EQ(f.History()->Count(), 1);
}

namespace
{

// While kept, answers the crop window as it shows: Act on it, then OK.
[[nodiscard]] std::unique_ptr<TFormAnswer<TFormCrop>> WhenCropShown(std::function<void(TFormCrop &)> Act)
{
    // Works like the trim answer: it must be kept alive while the window opens, and it closes the
    // window with OK after Act has made its change.
    return std::make_unique<TFormAnswer<TFormCrop>>([Act = std::move(Act)](TFormCrop &D) {
        Act(D);
        D.SetModalResult(mrOk);
    });
}

// A still clip's length and the transition after a clip, as a loaded project may hold them.
void SetLength(TTimeLineModel &M, int32_t Index, int32_t Ms)
{
    // The length is held twice, in the project's item and in the timeline's slide, and the slide's
    // cut has to span it. All of these are set together so that the two sides agree. No record is
    // made and the clip starts are not recalculated, so InitTimesOffset has to follow.
    TFrame *slide = M.FrameList()->GetFrame(Index);
    slide->DataPointer()->Duration = Ms;
    slide->SetCutLeft(0);
    slide->SetCutRight(Ms);
    slide->SetDuration(Ms);
}

void SetTransition(TTimeLineModel &M, int32_t Index, int32_t Ms)
{
    // The transition, too, is stored in the item and in the slide; setting just one would leave
    // the timeline and the saved project with different lengths.
    TFrame *slide = M.FrameList()->GetFrame(Index);
    slide->DataPointer()->Transition.Duration = Ms;
    slide->SetEffectDuration(Ms);
}

// While kept, answers the censorship window as it shows: one area added, then Save.
[[nodiscard]] std::unique_ptr<TFormAnswer<TFormCensorship>> WhenCensorshipShown()
{
    return std::make_unique<TFormAnswer<TFormCensorship>>([](TFormCensorship &D) {
        D.ButtonAddArea_Click(nullptr);
        D.SetModalResult(mrOk);
    });
}

} // namespace

// Covers the speed, sound, crop, fit and censorship tools on a clip or a video layer. The video
// layer is added before the walk, so the speed cases find it at index 0 each time.
TEST_F(EditWalkTest, TheClipToolsAreOneUndoStepEach)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    // A drag of the speed bar over several positions, as the mouse and focus events bring it.
    const auto dragSpeed = [&] {
        TLayerSpeedPage &page = f.LayerSpeedPage();
        f.SpeedBarEnter(page.SpeedBar);
        f.SpeedBarMouseDown(page.SpeedBar, mbLeft, {}, 0, 0);
        // Four positions between mouse down and mouse up are one gesture. The last one, 50, must
        // show as "2x" on the label and give the layer a speed of 2.
        for (const int32_t p : {10, 25, 40, 50})
            page.SpeedBar->SetPosition(p);
        f.SpeedBarMouseUp(page.SpeedBar, mbLeft, {}, 0, 0);
        f.SpeedBarExit(page.SpeedBar);
        EXPECT_EQ(page.SpeedValueLabel->Caption(), QStringLiteral("2x"));
        return m.VideoLayersList()->GetVideoLayer(0)->Speed() == 2.0f;
    };
    const auto chooseSpeed = [&] {
        TLayerSpeedPage &page = f.LayerSpeedPage();
        f.SpeedBoxEnter(page.SpeedBox);
        // Index 6 of the list is the speed 3. The bar has to follow to position 75, and the reset
        // button must become available because the speed is no longer the normal one.
        page.SpeedBox->SetItemIndex(6);
        f.SpeedBoxChange(page.SpeedBox);
        f.SpeedBoxExit(page.SpeedBox);
        EXPECT_EQ(page.SpeedBar->Position(), 75);
        EXPECT_TRUE(page.SpeedResetButton->Enabled());
        return m.VideoLayersList()->GetVideoLayer(0)->Speed() == 3.0f;
    };
    const auto crop = [&] {
        const auto answer = WhenCropShown([](TFormCrop &D) { D.MoreClearButtonClick(D.MoreClearButton); });
        f.ItemCropClick(nullptr);
        // The handler returns nothing, so the number of windows shown tells whether the crop
        // window came up at all.
        EXPECT_EQ(answer->Shown, 1) << "crop window";
        return true;
    };
    const auto censor = [&] {
        const auto answer = WhenCensorshipShown();
        const bool clicked = ClickMenuItem(f, QStringLiteral("MenuItemCensor"));
        // The expected count depends on the menu click: without a click no window may appear, and
        // the case fails through the returned value.
        EXPECT_EQ(answer->Shown, clicked ? 1 : 0) << "censorship window";
        return clicked;
    };
    const std::vector<TEditCase> cases = {
        {"Speed bar, one drag", [&] { m.SelectVideoLayer(0); }, dragSpeed},
        {"Speed list, three times faster", [&] { m.SelectVideoLayer(0); }, chooseSpeed},
        {"Clip menu > Detach the sound", [&] { m.SelectFrame(0, false, false); },
         menu("PopupMenuTimeLineUnplugAudio")},
        {"Clip menu > Restore the sound",
         [&] {
             m.SelectFrame(0, false, false);
             // The item and the slide each have this flag. Both are set, so that the clip looks
             // detached to either side before the sound is restored.
             m.FrameList()->GetFrame(0)->DataPointer()->AudioUnplugged = true;
             m.FrameList()->GetFrame(0)->AudioUnplugged = true;
         },
         menu("PopupMenuTimeLineRecoverAudio")},
        {"Video layer menu > Detach the sound", [&] { m.SelectVideoLayer(0); },
         menu("ItemVideoLayerUnplugAudio")},
        {"Clip menu > Stretch in frame",
         [&] {
             m.SelectFrame(1, false, false);
             m.FrameList()->GetFrame(1)->DataPointer()->PositionInfo.Tp = 1;
         },
         menu("PopupMenuTimeLineStretchInFrame")},
        {"Crop of a photo through the crop window", [&] { m.SelectFrame(1, false, false); }, crop},
        {"Video > Censorship, an area on a photo", [&] { m.SelectFrame(1, false, false); }, censor},
    };
    WalkEdits(f, cases);

    // Nothing selected: the fit is refused and leaves nothing to undo.
    f.ClearHistory();
    // The menu entry works on selected clips. With none selected it must return without opening a
    // step, or an empty record would appear in the history.
    DeselectEverything(f);
    f.ItemFitInFrameClick(nullptr);
    EXPECT_EQ(f.History()->Count(), 0);
}

// A key step of the focused speed bar is a step of its own: it keeps no step open that a later
// edit or key step would join.
TEST_F(EditWalkTest, AKeyStepOfTheFocusedSpeedBarIsAStepOfItsOwn)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    m.SelectVideoLayer(0);
    f.ClearHistory();
    TLayerSpeedPage &page = f.LayerSpeedPage();
    TVideoLayerTrack *layer = m.VideoLayersList()->GetVideoLayer(0);
    // The bar gets the focus but no mouse press, as with the keyboard. SetPosition then stands for
    // the key step, and the record must be complete while the focus is still there.
    f.SpeedBarEnter(page.SpeedBar);
    page.SpeedBar->SetPosition(50);
    const float first = layer->Speed();
    ASSERT_NE(first, 1.0f);
    EXPECT_EQ(f.History()->Count(), 1);
    // Another edit, the bar keeping the focus.
    {
        // A committed transaction counts as a record even with no change inside. Had the bar kept
        // its step open, this edit would have joined it and the count would not have reached 2.
        TEditTransaction edit(f.History(), hssrtOnlyLayers);
        edit.Commit();
    }
    EXPECT_EQ(f.History()->Count(), 2);
    page.SpeedBar->SetPosition(10);
    // Losing the focus must add nothing: the two key steps and the edit between them make exactly
    // three records.
    f.SpeedBarExit(page.SpeedBar);
    ASSERT_NE(layer->Speed(), first);
    EXPECT_EQ(f.History()->Count(), 3);
    EXPECT_FALSE(f.History()->Locked());
    f.SpeedButtonUndoClick();
    // The layer is fetched again instead of using the pointer from above, because an Undo can
    // bring layers back as new objects. One Undo takes back the second key step only.
    EXPECT_EQ(m.VideoLayersList()->GetVideoLayer(0)->Speed(), first);
}

// Walks dividing and trimming for a video, a photo, the music and a video layer. A divide needs
// both a selection and a cursor inside the selected piece, so Select sets the two together.
TEST_F(EditWalkTest, TheToolStripsDivideAndTrimAreOneUndoStepEach)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const auto tool = [&](const char *Name) { return [&f, Name] { return ClickTool(f, Name); }; };
    const auto trimmed = [&](std::function<void(TFormCutVideo &)> Act) {
        return [&f, Act] {
            // The answer lives until the click has returned. As a temporary it would be gone
            // before the trim window opened.
            const auto answer = WhenTrimShown(Act);
            return ClickTool(f, "SpeedButtonToolsCut");
        };
    };
    const std::vector<TEditCase> cases = {
        {"Divide, the video clip",
         [&] {
             m.SelectFrame(0, false, false);
             PlaceCursor(f, 700);
         },
         tool("SpeedButtonToolsDivide")},
        {"Divide, the music",
         [&] {
             m.SelectMusic(0);
             PlaceCursor(f, 400);
         },
         tool("SpeedButtonToolsDivide")},
        {"Clip menu > Divide",
         [&] {
             m.SelectFrame(0, false, false);
             PlaceCursor(f, 500);
         },
         [&] { return ClickMenuItem(f, QStringLiteral("PopupMenuTimeLineDivide")); }},
        {"Trim, the video clip", [&] { m.SelectFrame(0, false, false); },
         trimmed([](TFormCutVideo &D) { D.ProgressBar->SetCutBegin(D.ProgressBar->CutBegin() + 500000); })},
        {"Trim, the music", [&] { m.SelectMusic(0); },
         trimmed([](TFormCutVideo &D) { D.ProgressBar->SetCutEnd(D.ProgressBar->CutEnd() - 300000); })},
        {"Trim, a photo", [&] { m.SelectFrame(1, false, false); },
         [&] {
             const auto answer = WhenPhotoLengthShown(2.5);
             return ClickTool(f, "SpeedButtonToolsCut");
         }},
        // Only the transitions beside the divided clip are the divide's to fit.
        {"Divide, the last photo after two transitions",
         [&] {
             SetLength(m, 2, 4000);
             SetTransition(m, 0, 1000);
             SetTransition(m, 1, 500);
             // Recalculates the clip starts after the lengths and transitions were changed
             // directly; the cursor position below is derived from one of them.
             InitTimesOffset(*f.ProjectEditor());
             m.SelectFrame(2, false, false);
             // The cursor stands 1000 ms into the photo of 4000 ms, so its first part is 1000 ms
             // long and leaves room for a transition of half that, 500 ms. The transition of 1000
             // ms between clips 0 and 1 does not touch the photo and must stay.
             PlaceCursor(f, m.FrameList()->GetFrame(2)->DataPointer()->time_offset_us / 1000 + 1000);
         },
         tool("SpeedButtonToolsDivide")},
        // Last: the video layer stays in the project.
        {"Divide, a video layer",
         [&] {
             f.AddFilesToVideoLayers({Media->Clip}, 0);
             DeselectEverything(f);
             // Select adds the layer before the snapshot, so Undo does not remove it. The last
             // index is used because the layer just added stands there.
             m.SelectVideoLayer(m.VideoLayersList()->Count() - 1);
             PlaceCursor(f, 1000);
         },
         [&] {
             const int32_t layers = m.VideoLayersList()->Count();
             return ClickTool(f, "SpeedButtonToolsDivide") && m.VideoLayersList()->Count() == layers + 1;
         }},
    };
    WalkEdits(f, cases);
}

// A music piece divided or duplicated under a piece on the level above that starts with it: the new
// piece has the highest ID and starts at the cursor or with its source, so in start order it comes
// after the piece above, where the list read back by Undo and Redo puts it.
TEST_F(EditWalkTest, AMusicPieceDividedOrDuplicatedUnderAnotherIsOneExactStep)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    // A second piece of 600 ms is added to the same row from the same start. It goes to level 1
    // above the fixture's piece of 1000 ms, as the assertions below confirm.
    auto *above = new TMusicTrack(m.TrackList());
    above->FileName = Media->Mp3;
    above->Duration = above->CutEnd = 600;
    int32_t overlay = -1;
    m.TrackList()->AddTrack(above, true, overlay);
    ASSERT_EQ(m.TrackList()->Count(), 2);
    ASSERT_EQ(m.TrackList()->GetTrack(1), above);
    ASSERT_EQ(above->Level(), 1);
    f.ClearHistory();
    DeselectEverything(f);
    const std::vector<TEditCase> cases = {
        {"Divide, the music",
         [&] {
             // The cursor first: a cursor moved into another clip would select that clip.
             PlaceCursor(f, 500);
             m.SelectMusic(0);
         },
         [&] { return ClickTool(f, "SpeedButtonToolsDivide") && m.TrackList()->Count() == 3; }},
        // The copy is the selection, and the row's last selected index follows it to its place.
        {"Edit > Duplicate, the music", [&] { m.SelectMusic(0); },
         [&] {
             // With two pieces before the edit the copy must be the third, at index 2. The count
             // alone would not show whether the row's selection points to the copy or still to its
             // source.
             return ClickMenuItem(f, QStringLiteral("MenuItemEditDouble")) && m.TrackList()->Count() == 3 &&
                    m.TrackList()->LastSelectIndex() == 2 && m.TrackList()->GetTrack(2)->Select();
         }},
    };
    WalkEdits(f, cases);
}

// A trim that leaves a transition longer than half a clip shortens it within the trim's own undo
// step, and the sound detached from the clip after it starts with its clip again; the transitions
// not beside the clip stay.
TEST_F(EditWalkTest, ATrimFitsTheTransitionsBesideTheClipInItsOwnStep)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    // The two photos, then the video with its sound detached.
    m.SelectFrame(0, false, false);
    // Moving clip 0 to the end turns video, photo, photo into photo, photo, video, so that the
    // video has a transition in front of it and its sound follows the start of the last clip.
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemEditMoveEnd")));
    ASSERT_TRUE(m.FrameList()->GetFrame(2)->DataPointer()->TypeItem == 1);
    // Photos of 4000 ms leave room for transitions of up to 2000 ms. The two of 1000 ms therefore
    // fit before the trims, and any shortening seen later comes from a trim.
    SetLength(m, 0, 4000);
    SetLength(m, 1, 4000);
    SetTransition(m, 0, 1000);
    SetTransition(m, 1, 1000);
    InitTimesOffset(*f.ProjectEditor());
    DeselectEverything(f);
    m.SelectFrame(2, false, false);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("PopupMenuTimeLineUnplugAudio")));
    // Finds the detached sound by its flag, since the row also holds the fixture's music. It is
    // looked up at each use because an Undo may replace the track objects.
    const auto sound = [&]() -> const TMusicTrack * {
        for (int32_t i = 0; i < m.TrackList()->Count(); ++i)
            if (m.TrackList()->GetTrack(i)->IsUnplugged)
                return m.TrackList()->GetTrack(i);
        return nullptr;
    };
    ASSERT_NE(sound(), nullptr);
    const auto start = [&](int32_t Index) {
        return m.FrameList()->GetFrame(Index)->DataPointer()->time_offset_us / 1000;
    };
    ASSERT_EQ(sound()->TimeStart(), start(2));

    // One trim with the transitions expected after it. Clip is the index to select, and the list
    // has one entry for each clip, of which the last is not compared.
    struct TRow {
        const char *Name;
        int32_t Clip;
        std::function<bool()> Trim;
        std::vector<int32_t> Transitions; // after the trim, clip by clip
    };
    const TRow rows[] = {
        // 1.5 s of video leaves room for 0.75 s on each side.
        {"the video's end in the trim window",
         2,
         [&] {
             const auto answer = WhenTrimShown(
                 [](TFormCutVideo &D) { D.ProgressBar->SetCutEnd(D.ProgressBar->CutEnd() - 500000); });
             return ClickTool(f, "SpeedButtonToolsCut");
         },
         {1000, 750, 0}},
        {"the second photo's length",
         1,
         [&] {
             // The second photo stands between both transitions. Cut to 1500 ms it leaves 750 ms
             // on either side, so both go from 1000 to 750, while the trim of the last clip
             // shortens only the one before it.
             const auto answer = WhenPhotoLengthShown(1.5);
             return ClickTool(f, "SpeedButtonToolsCut");
         },
         {750, 750, 0}},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        f.ClearHistory();
        DeselectEverything(f);
        m.SelectFrame(row.Clip, false, false);
        const std::string before = SavedText(f);
        ASSERT_TRUE(row.Trim());
        EXPECT_EQ(f.History()->Count(), 1);
        // The last clip has no transition after it: its stored value plays no part.
        for (int32_t i = 0; i < 2; ++i) {
            // The stored transition and the slide's are both compared, so a trim that updates one
            // and forgets the other fails here.
            EXPECT_EQ(m.FrameList()->GetFrame(i)->DataPointer()->Transition.Duration,
                      row.Transitions[size_t(i)])
                << i;
            EXPECT_EQ(m.FrameList()->GetFrame(i)->EffectDuration(), row.Transitions[size_t(i)]) << i;
        }
        // The video's own trim keeps its sound in step (a photo before it moves the video alone).
        if (row.Clip == 2) {
            EXPECT_EQ(sound()->TimeStart(), start(2));
        }
        ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemUndo")));
        // One Undo must bring back the clip, its transitions and the sound's start together, which
        // is what makes the adjustment part of the trim's step.
        EXPECT_EQ(SavedText(f), before);
    }
}

// Two divides with the cursor at a place that splits nothing, and then the star on the timeline,
// which must set the options timer going.
TEST_F(EditWalkTest, ARefusedDivideLeavesNoRecordAndTheStarRestartsTheOptionsTimer)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const std::string before = SavedText(f);
    // The music ends at 1000 ms: a cursor after it divides nothing.
    m.SelectMusic(0);
    PlaceCursor(f, 1500);
    // The handler is called directly and returns nothing, so a refusal is read from the unchanged
    // history and project after both attempts.
    f.SpeedButtonToolsDivideClick(nullptr);
    // The last photo at its very end neither.
    DeselectEverything(f);
    m.SelectFrame(2, false, false);
    const TVideoItem *last = m.FrameList()->GetFrame(2)->DataPointer();
    // The start plus the whole length is the first moment after the photo. A divide there would
    // leave a second part of no length.
    PlaceCursor(f, last->time_offset_us / 1000 + last->Duration);
    f.SpeedButtonToolsDivideClick(nullptr);
    EXPECT_EQ(f.History()->Count(), 0);
    EXPECT_FALSE(f.CanUndo());
    EXPECT_EQ(SavedText(f), before);

    auto *timer = FindNamed<TTimer>(f, "TimerShowOptions");
    ASSERT_NE(timer, nullptr);
    // Stopped beforehand, so that finding it running afterwards can only be the work of the star
    // click.
    timer->SetEnabled(false);
    f.TimeLineControl()->OnStarClick(f.TimeLineControl(), 0);
    EXPECT_TRUE(timer->Enabled());
}
// Walks the Edit menu's duplicate, cut, paste and rotate entries over clips, a text layer, the
// music and the voice record.
TEST_F(EditWalkTest, CutsDuplicatesAndPastesAreOneUndoStepEach)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    AddTextLayer(f, 200, 1200);
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    const auto layer = [&] { m.LayersList()->GetLayer(0)->SetSelect(true); };
    const std::vector<TEditCase> cases = {
        {"Edit > Duplicate, a text layer", layer, menu("MenuItemEditDouble")},
        {"Edit > Duplicate, the music", [&] { m.SelectMusic(0); }, menu("MenuItemEditDouble")},
        {"Edit > Duplicate, the voice record", [&] { m.SelectRecord(0); }, menu("MenuItemEditDouble")},
        {"Edit > Cut, a text layer", layer, menu("MenuItemEditCut")},
        {"Edit > Cut, the music", [&] { m.SelectMusic(0); }, menu("MenuItemEditCut")},
        {"Edit > Paste, a clip",
         [&] {
             m.SelectFrame(1, false, false);
             f.PopupMenuTimeLineCopyClpbrdClick(nullptr);
         },
         menu("MenuItemEditPaste")},
        {"Edit > Paste, a text layer",
         [&] {
             layer();
             f.TimeLineCopyClpbrdSelectedLayers();
         },
         menu("MenuItemEditPaste")},
        {"Edit > Paste, the music",
         [&] {
             m.SelectMusic(0);
             f.TimeLineCopyClpbrdSelectedTracks();
         },
         menu("MenuItemEditPaste")},
        {"Edit > Rotate clockwise", [&] { m.SelectFrame(1, false, false); }, menu("MenuItemEditRotateRight")},
        {"Edit > Rotate counter-clockwise", [&] { m.SelectFrame(2, false, false); },
         menu("MenuItemEditRotateLeft")},
    };
    WalkEdits(f, cases);
}

// A turn of a picture layer and the switch for a clip's sound. The turn needs the layer selected
// both on its row and in the preview, so Select sets both.
TEST_F(EditWalkTest, LayerTurnsAndTheClipSoundAreOneUndoStepEach)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    f.AddFilesToLayers({Media->Jpeg}, 300);
    ASSERT_EQ(m.LayersList()->Count(), 1);
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    // The picture layer selected on its row and active in the preview.
    const auto picture = [&] {
        m.LayersList()->GetLayer(0)->SetSelect(true);
        f.LayerView()->View()->SelectLayer(m.LayersList()->GetLayer(0)->GetVyqLayerFromIndex(0), false);
    };
    const std::vector<TEditCase> cases = {
        {"Edit > Rotate clockwise, a picture layer", picture, menu("MenuItemEditRotateRight")},
        {"Clip menu > Sound off", [&] { m.SelectFrame(0, false, false); }, menu("PopupMenuTimeLineSound")},
    };
    WalkEdits(f, cases);
}

// Covers the delete entries of the two layer menus and the speed page's mark and reset button on a
// video layer.
TEST_F(EditWalkTest, TheLayerMenusDeleteAndTheSpeedMarksAreOneUndoStepEach)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    f.AddFilesToLayers({Media->Jpeg}, 300);
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(m.LayersList()->Count(), 1);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    const auto videoLayer = [&] { m.VideoLayersList()->GetLayer(0)->SetSelect(true); };
    const auto click = [&](TControl *Control) {
        // The control is captured as a pointer when the list is built, so it has to exist by then
        // and stay the same through the walk.
        return [Control] {
            if (!Control || !Control->OnClick)
                return false;
            Control->OnClick(Control);
            return true;
        };
    };
    TLayerSpeedPage &speed = f.LayerSpeedPage();
    const std::vector<TEditCase> cases = {
        {"Layer menu > Delete, a picture layer beside a selected clip",
         [&] {
             // A clip is selected along with the layer, so the entry is tried with a mixed
             // selection. It is named for the layer, and the clip is there to be passed over.
             m.SelectFrame(0, false, false);
             m.LayersList()->GetLayer(0)->SetSelect(true);
         },
         menu("ItemDeleteLayer")},
        {"Video layer menu > Delete", videoLayer, menu("ItemDeleteVideoLayer")},
        {"Speed mark 2.0, a video layer", videoLayer, click(speed.MarkLabels[5])},
        {"Speed reset, a video layer at 0.5",
         [&] {
             videoLayer();
             TVideoLayerTrack *layer = m.VideoLayersList()->GetVideoLayer(0);
             layer->SetSpeed(0.5f);
             // The speed is set directly, so the end of the layer has to be brought in line with
             // it by hand. At half speed the layer runs longer, and without this the walk would
             // start from a speed and a length that disagree.
             layer->CutEnd = layer->GetSpeedCutEnd();
         },
         click(speed.SpeedResetButton)},
    };
    WalkEdits(f, cases);
}

// Covers the remaining clip menu rows. Several of them choose a value, so Select first gives the
// clip a different one; choosing the value already held would leave the saved text as it was.
TEST_F(EditWalkTest, TheClipMenusSoundProportionLanguageAndEffectRowsAreOneUndoStepEach)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    f.AddFilesToVideoLayers({Media->Clip}, 0);
    ASSERT_EQ(m.VideoLayersList()->Count(), 1);
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    auto *video = dynamic_cast<TVideoItemFile *>(m.FrameList()->GetFrame(0)->DataPointer());
    ASSERT_NE(video, nullptr);
    const auto videoClip = [&] { m.SelectFrame(0, false, false); };
    // The video layer selected on its row and active in the preview, its sound off.
    const auto mutedLayer = [&] {
        TVideoLayerTrack *track = m.VideoLayersList()->GetVideoLayer(0);
        track->SetSelect(true);
        // The sound is switched off directly, which gives the Volume entry a muted layer to work
        // on.
        track->Mute = true;
        f.LayerView()->View()->SelectLayer(track->GetVyqLayerFromIndex(0), false);
    };
    const std::vector<TEditCase> cases = {
        {"Sound strip menu > Sound off, the clip", videoClip, menu("ItemSlideTrackSound")},
        {"Clip menu > Mirror upside down", videoClip, menu("PopupMenuVFlip")},
        {"Video layer menu > Volume, a layer whose sound is off", mutedLayer,
         menu("ItemVideoLayerChangeVolume")},
        {"Clip menu > Proportions 4:3", videoClip, menu("PopupMenuTimeLineDAR4_3")},
        {"Clip menu > Proportions 5:4", videoClip, menu("PopupMenuTimeLineDAR5_4")},
        {"Clip menu > Proportions 16:9",
         [&] {
             videoClip();
             // Starting from 4:3 makes the choice of 16:9 a change in the stored proportion.
             video->DARUserInfo = {4, 3};
         },
         menu("PopupMenuTimeLineDAR16_9")},
        {"Clip menu > Proportions from the file",
         [&] {
             videoClip();
             // The user's proportion and the file's own are both set, so the automatic entry has a
             // stored choice to drop.
             video->DARUserInfo = video->DARInfo = {4, 3};
         },
         menu("PopupMenuTimeLineDARAuto")},
        {"Clip menu > Sound language",
         [&] {
             videoClip();
             // With two sound streams there is a second one to change to.
             video->SetAudioStreamCount(2);
         },
         menu("PopupMenuTimeLineLanguage")},
        {"Clip menu > Remove effects",
         [&] {
             ApplyPresetToClip(*f.ProjectEditor(), f.History(), 0,
                               ProgramFolder + "Data/Presets/01_Retro/old_film.eff", 1, 0);
             // Applying the preset makes a record. It is cleared so that the history is empty when
             // the removal is measured.
             f.ClearHistory();
             videoClip();
             // The window's effects manager is loaded with the clip's effects, as the entry is to
             // work on the same stack that the clip stores.
             f.ManagerEffects().LoadFromString(video->EffectsData, true, false);
         },
         menu("PopupMenuTimeLineClearEffect")},
    };
    WalkEdits(f, cases);
}

// Opening the curves window on curves that were not preloaded resets them. The test checks that
// this reset is stored, yet makes no undo step when the window is then cancelled.
TEST_F(EditWalkTest, ACurvesWindowCancelledAtItsFirstOpeningLeavesNoUndoStep)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    TEffectsPage &page = f.EffectsPage();
    TVideoEffectsManager stack;
    LoadClipEffects(*f.ProjectEditor(), 1, stack);
    stack.ClearImageEffects();
    TImageEffect *curves = stack.CreateEffByType(eftCurvesEffect);
    curves->Enabled = true;
    stack.AddImageEffect(curves);
    // Stores a stack whose only effect is the curves effect, so index 0 means that effect in the
    // editor, the manager and the stored clip alike.
    StoreClipEffects(*f.ProjectEditor(), f.History(), 1, stack);
    m.SelectFrame(1, false, false);
    ClickMenuItem(f, QStringLiteral("MenuItemVideoEffect"));
    page.SpeedButtonEffectsModeClick(nullptr);
    TFormEditPreset *form = page.EditPreset();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->ListBoxApplyedEffects->ItemIndex(), 0);

    // Curves stored by an older version: not preloaded, a table entry off the identity.
    auto *working = dynamic_cast<TCurvesEffect *>(f.ManagerEffects().GetImageEffect(0));
    ASSERT_NE(working, nullptr);
    working->FPreload = false;
    // A single entry is moved off the identity, which gives the opening something to reset. Saving
    // the stack afterwards puts this state in the clip.
    working->FCurves.curve[0][10] = 99;
    page.SaveManagerEffect();

    // The window's own opening and Cancel, without its modal loop.
    form->OpenCurvesWindow = [form] {
        TFormCurves window(nullptr, form->Host, *form->Tone);
        window.OpenFor(0);
        window.ButtonCloseClick(nullptr);
        return false;
    };
    const int32_t records = f.History()->Count();
    form->ButtonCurvesClick();
    EXPECT_EQ(f.History()->Count(), records);
    // The opening's reset stays: the next opening starts from the stored curves.
    LoadClipEffects(*f.ProjectEditor(), 1, stack);
    const auto *stored = dynamic_cast<TCurvesEffect *>(stack.GetImageEffect(0));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->FPreload);
}

// Covers adding, changing and removing an effect in the settings editor. The latter two start from
// a clip with exactly one brightness effect, so that the first list entry is known.
TEST_F(EditWalkTest, TheEffectEditorsAddDragAndRemoveAreOneUndoStepEach)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    TEffectsPage &page = f.EffectsPage();
    // The clip selected with one brightness effect.
    const auto withBrightness = [&] {
        // Builds the starting stack apart from the window's manager and stores it in clip 1. This
        // happens in Select, so the record it may make is not counted.
        TVideoEffectsManager stack;
        LoadClipEffects(*f.ProjectEditor(), 1, stack);
        stack.ClearImageEffects();
        TImageEffect *e = stack.CreateEffByType(eftBCSHEffect);
        e->Enabled = true;
        stack.AddImageEffect(e);
        StoreClipEffects(*f.ProjectEditor(), f.History(), 1, stack);
        m.SelectFrame(1, false, false);
    };
    // The page in its settings mode, the editor filled from the clip.
    const auto editor = [&]() -> TFormEditPreset * {
        ClickMenuItem(f, QStringLiteral("MenuItemVideoEffect"));
        page.SpeedButtonEffectsModeClick(nullptr);
        TFormEditPreset *form = page.EditPreset();
        // Returns null when the editor does not exist or is hidden, and the cases turn that into a
        // failure.
        return form != nullptr && form->Visible() ? form : nullptr;
    };
    const std::vector<TEditCase> cases = {
        {"Effect settings > Add an effect", [&] { m.SelectFrame(2, false, false); },
         [&] {
             TFormEditPreset *form = editor();
             if (form == nullptr)
                 return false;
             // Replaces the window that asks for the type, so the add runs without a dialog
             // waiting for an answer.
             form->ChooseEffectType = [] { return QStringLiteral("eftGrayScaleEffect"); };
             form->BtnAddEffectClick();
             return form->ListBoxApplyedEffects->Items().Count() == 1;
         }},
        {"Effect settings > Drag the brightness", withBrightness,
         [&] {
             TFormEditPreset *form = editor();
             if (form == nullptr || form->ListBoxApplyedEffects->ItemIndex() != 0)
                 return false;
             auto *slider = static_cast<QSlider *>(form->TrackBarBrightness->Widget());
             // The handle is held down while the positions change, so the three values are one
             // drag and must give one record when it is released.
             slider->setSliderDown(true);
             for (int32_t p : {10, 20, 30})
                 form->TrackBarBrightness->SetPosition(p);
             slider->setSliderDown(false);
             return true;
         }},
        {"Effect settings > Remove the effect", withBrightness,
         [&] {
             TFormEditPreset *form = editor();
             if (form == nullptr || form->ListBoxApplyedEffects->ItemIndex() != 0)
                 return false;
             form->BtnDeleteEffectApplyClick();
             return form->ListBoxApplyedEffects->Items().Count() == 0;
         }},
    };
    WalkEdits(f, cases);
}

namespace
{

// A gesture returns nothing: WalkGestures judges it by the saved text and the record count alone.
struct TGesture {
    const char *Name;
    std::function<void()> Run;
};

// Gestures made one after the other: each takes one undo step, and each Undo, latest first, gives
// back the project as it was just before that gesture.
void WalkGestures(TMainForm &F, const std::vector<TGesture> &Gestures)
{
    // One saved text for each gesture, taken just before it. Unlike WalkEdits, nothing is undone
    // between gestures, so a step left open by one would swallow the next and the count would stay
    // behind.
    std::vector<std::string> before;
    for (const TGesture &g : Gestures) {
        SCOPED_TRACE(g.Name);
        before.push_back(SavedText(F));
        const int32_t records = F.History()->Count();
        g.Run();
        EXPECT_NE(SavedText(F), before.back());
        EXPECT_EQ(F.History()->Count(), records + 1);
    }
    // The index is tested and then lowered, so an unsigned counter ends correctly at 0. Three
    // gestures are undone in the order 2, 1, 0.
    for (size_t i = Gestures.size(); i-- > 0;) {
        SCOPED_TRACE(std::string("undo of ") + Gestures[i].Name);
        ASSERT_TRUE(ClickMenuItem(F, QStringLiteral("MenuItemUndo")));
        EXPECT_EQ(SavedText(F), before[i]);
    }
}

} // namespace

// Each section of the clip panel, several changes in a row as a user makes them: every change is
// its own step, whatever control keeps the focus between them.
TEST_F(EditWalkTest, EveryChangeInEachClipPanelSectionIsAnUndoStepOfItsOwn)
{
    // Each block opens one section on a cleared history and makes several changes without leaving
    // it. A section that opened its step on focus and closed it on leaving would join them into
    // one.
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    const auto panel = [&f]() -> TFormOptions & { return *f.ClipOptions().Panel(); };
    const auto open = [&](int32_t Clip, const char *Entry, TOptionsCategory Category) {
        f.ClearHistory();
        DeselectEverything(f);
        m.SelectFrame(Clip, false, false);
        ASSERT_TRUE(ClickMenuItem(f, QString::fromLatin1(Entry)));
        ASSERT_TRUE(f.ClipOptions().Visible());
        f.ClipOptions().Panel()->ShowCategory(Category);
    };
    const auto choose = [&](float Speed) {
        return [&, Speed] {
            TsComboBox *box = static_cast<TSpeedSection &>(*panel().Speed).SpeedBox;
            // The list index is looked up from the speed, so the gestures can be written as
            // speeds. Only the change handler is called, with no focus events in between.
            box->SetItemIndex(SpeedScale::ListIndexOfSpeed(Speed));
            box->OnChange(box);
        };
    };
    // Box is a pointer to member, so the same function serves all the check boxes and finds the
    // current panel when it runs.
    const auto toggle = [&](auto Box) {
        return [&, Box] {
            TCheckBox *box = static_cast<TEnhanceSection &>(*panel().Enhance).*Box;
            box->SetChecked(!box->Checked());
        };
    };
    const auto type = [&](const char *Text) {
        return [&, Text] {
            TsWzDecimalSpinEdit *edit = panel().Duration->DecimalSpinEditLength;
            edit->OnEnter(edit);
            edit->SetText(QString::fromLatin1(Text));
            edit->OnExit(edit);
        };
    };
    const auto drag = [&](TPosbar *TImageSection::*Bar, int64_t To) {
        return [&, Bar, To] {
            TPosbar *bar = static_cast<TImageSection &>(*panel().Image).*Bar;
            bar->OnChangePosBegin(bar, msProgress, bar->Position());
            bar->SetPosition(To);
            bar->OnChangePosMoving(bar, msProgress, To);
            bar->OnChangePosEnd(bar, msProgress, To);
        };
    };
    {
        SCOPED_TRACE("speed");
        open(0, "MenuItemSpeed", TOptionsCategory::Speed);
        auto &s = static_cast<TSpeedSection &>(*panel().Speed);
        // The list keeps the focus through the three choices.
        s.SpeedBoxEnter(s.SpeedBox);
        WalkGestures(f, {{"trim",
                          [&] {
                              // The trim is made while the speed list still has the focus, so an
                              // edit from outside the panel is among the steps that must stay
                              // apart.
                              const auto answer = WhenTrimShown([](TFormCutVideo &D) {
                                  D.ProgressBar->SetCutBegin(D.ProgressBar->CutBegin() + 300000);
                              });
                              ASSERT_TRUE(ClickTool(f, "SpeedButtonToolsCut"));
                          }},
                         {"2x", choose(2.0f)},
                         {"1x", choose(1.0f)},
                         {"0.5x", choose(0.5f)}});
        // The focus leaves only after the whole walk and its undos, so no step can owe its end to
        // the list losing the focus.
        s.SpeedBoxExit(s.SpeedBox);
    }
    {
        SCOPED_TRACE("improvements");
        open(0, "PopupMenuTimeImprovement", TOptionsCategory::Improvement);
        // The first box is toggled again at the end. Its two changes cancel each other in value
        // but have to remain separate steps, with the other boxes' steps between them.
        WalkGestures(f, {{"overall improvement", toggle(&TEnhanceSection::AutoContrastAndSaturBox)},
                         {"automatic levels", toggle(&TEnhanceSection::AutoLevelsBox)},
                         {"stabilisation", toggle(&TEnhanceSection::VideoStabFilterBox)},
                         {"overall improvement off", toggle(&TEnhanceSection::AutoContrastAndSaturBox)}});
    }
    {
        SCOPED_TRACE("image");
        open(1, "PopupMenuTimeBrightness", TOptionsCategory::Quality);
        // Brightness is dragged twice with contrast in between, so the second drag must not be
        // added to the first one's step.
        WalkGestures(f, {{"brightness", drag(&TImageSection::BrightnessBarMain, 40)},
                         {"contrast", drag(&TImageSection::ContrastBarMain, -30)},
                         {"brightness again", drag(&TImageSection::BrightnessBarMain, 10)}});
    }
    {
        SCOPED_TRACE("duration and mirror");
        open(1, "PopupMenuTimeLineEdit", TOptionsCategory::General);
        const auto flip = [&](bool Vertical) {
            return [&, Vertical] {
                auto &b = static_cast<TBackgroundSection &>(*panel().Background);
                TCheckBox *box = Vertical ? b.CheckBoxVFlip : b.CheckBoxHFlip;
                // Inverting the box makes a change in whichever state the clip is.
                box->SetChecked(!box->Checked());
            };
        };
        WalkGestures(
            f,
            {{"3 s", type("3")}, {"5 s", type("5")}, {"mirrored", flip(false)}, {"upside down", flip(true)}});
    }
    {
        SCOPED_TRACE("sound");
        open(0, "PopupMenuTimeLineEdit", TOptionsCategory::General);
        const auto volume = [&](const char *Text) {
            return [&, Text] {
                TsWzDecimalSpinEdit *edit = panel().Sound->EditAudioVolumePrc;
                edit->OnEnter(edit);
                edit->SetText(QString::fromLatin1(Text));
                edit->OnExit(edit);
            };
        };
        const auto mute = [&] {
            TSpeedButton *button = panel().Sound->SpeedButtonMute;
            button->OnClick(button);
        };
        // Two volumes typed in the same edit, then the mute button: three steps, though the same
        // section handles them all.
        WalkGestures(f, {{"40 %", volume("40")}, {"250 %", volume("250")}, {"muted", mute}});
    }
    {
        SCOPED_TRACE("motion");
        open(1, "PopupMenuTimeLineEdit", TOptionsCategory::Motion);
        auto &s = static_cast<TMotionSection &>(*panel().Motion);
        // The gestures pick the cells 2 and 3, so four cells are needed.
        ASSERT_GE(s.BrowserMotion->ImageCount(), 4);
        const auto pick = [&](int32_t Cell) {
            return [&, Cell] {
                s.BrowserMotion->SetSelectedImage(Cell);
                s.BrowserMotionImageSelect(Cell);
            };
        };
        WalkGestures(f, {{"first preset", pick(2)}, {"second preset", pick(3)}});
    }
    EXPECT_FALSE(f.History()->Locked());
}

// A panel whose clip an Undo takes away closes; no control is left acting on nothing.
TEST_F(EditWalkTest, AnUndoThatTakesThePanelsClipAwayClosesThePanel)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    // A photo added while no clip was selected, then chosen and opened in the panel.
    {
        // The photo is added inside a transaction of its own, so one Undo removes exactly this
        // clip. The starts are recalculated before the commit, which makes them part of the
        // recorded state.
        TEditTransaction edit(f.History(), thssrtStandard);
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = Media->Jpeg;
        photo->Duration = 3000;
        photo->Transition.Duration = 0;
        f.ProjectEditor()->AddItem(photo, true);
        InitTimesOffset(*f.ProjectEditor());
        edit.Commit();
    }
    ASSERT_EQ(m.FrameList()->Count(), 4);
    m.SelectFrame(3, false, false);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("PopupMenuTimeLineEdit")));
    ASSERT_TRUE(f.ClipOptions().Visible());
    // The clip shown in the panel is the one this Undo removes, so the panel has lost its object
    // at this point.
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemUndo")));
    ASSERT_EQ(m.FrameList()->Count(), 3);
    // Two outcomes are accepted: a closed panel, or one that has moved to a clip still in the
    // project. In the second case the length shown must be that clip's, in seconds: 5000 ms reads
    // as 5.
    if (f.ClipOptions().Visible()) {
        // Left open, it shows the clip the undo selected.
        ASSERT_GE(m.FrameIndex(), 0);
        EXPECT_DOUBLE_EQ(f.ClipOptions().Panel()->Duration->DecimalSpinEditLength->Value(),
                         double(m.FrameList()->GetFrame(m.FrameIndex())->DataPointer()->Duration) / 1000);
    }
}

// The effect settings show and change the clip selected on the timeline, not the one an earlier
// window read them for.
TEST_F(EditWalkTest, TheEffectSettingsEditTheClipSelectedOnTheTimeline)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    TEffectsPage &page = f.EffectsPage();
    // The photo's panel opened and closed.
    m.SelectFrame(1, false, false);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("PopupMenuTimeLineEdit")));
    f.ClipOptions().Close();
    // A preset dropped on the video while the photo is still current, then the video selected.
    ClickMenuItem(f, QStringLiteral("MenuItemVideoEffect"));
    ASSERT_GT(page.BrowserImages->ImageCount(), 0);
    // The preset goes to clip 0 by index while clip 1 is still the selected one, so the editor's
    // manager and the timeline's selection can refer to different clips.
    page.ApplyEffectToSlide(0, 0);
    const QString videoEffects = m.FrameList()->GetFrame(0)->DataPointer()->EffectsData;
    const QString photoEffects = m.FrameList()->GetFrame(1)->DataPointer()->EffectsData;
    ASSERT_FALSE(videoEffects.trimmed().isEmpty());
    m.SelectFrame(0, true, false);
    page.SpeedButtonEffectsModeClick(nullptr);
    TFormEditPreset *form = page.EditPreset();
    ASSERT_NE(form, nullptr);
    // The stored effects are read into a manager of their own, so the number shown in the editor
    // is compared with the clip and not with the window's working copy.
    TVideoEffectsManager stored;
    LoadClipEffects(*f.ProjectEditor(), 0, stored);
    EXPECT_EQ(form->ListBoxApplyedEffects->Items().Count(), stored.ImageEffectsCount());
    EXPECT_EQ(f.ManagerEffects().fFrameIndex, 0);
    form->ChooseEffectType = [] { return QStringLiteral("eftGrayScaleEffect"); };
    form->BtnAddEffectClick();
    // The added effect has to change the video's stored effects and leave the photo's exactly as
    // they were. This is where a stale clip index in the manager would show.
    EXPECT_NE(m.FrameList()->GetFrame(0)->DataPointer()->EffectsData, videoEffects);
    EXPECT_EQ(m.FrameList()->GetFrame(1)->DataPointer()->EffectsData, photoEffects);
}

// A curves window cancelled after an Undo leaves Redo able to bring the undone edit back.
TEST_F(EditWalkTest, ACancelledCurvesWindowLeavesTheRedoStepsAlone)
{
    TMainForm &f = F();
    TTimeLineModel &m = Model(f);
    TEffectsPage &page = f.EffectsPage();
    TVideoEffectsManager stack;
    LoadClipEffects(*f.ProjectEditor(), 1, stack);
    stack.ClearImageEffects();
    TImageEffect *curves = stack.CreateEffByType(eftCurvesEffect);
    curves->Enabled = true;
    stack.AddImageEffect(curves);
    // The curves are stored before the duplicate and its Undo. Stored later, their record could
    // remove the Redo step the test is about.
    StoreClipEffects(*f.ProjectEditor(), f.History(), 1, stack);
    m.SelectFrame(2, false, false);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("PopupMenuTimeLineDouble")));
    ASSERT_EQ(m.FrameList()->Count(), 4);
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemUndo")));
    ASSERT_EQ(m.FrameList()->Count(), 3);
    // One undone step must be waiting for Redo before the window opens, otherwise the check after
    // the cancel would mean nothing.
    ASSERT_TRUE(f.History()->RedoActive());

    m.SelectFrame(1, true, false);
    ClickMenuItem(f, QStringLiteral("MenuItemVideoEffect"));
    page.SpeedButtonEffectsModeClick(nullptr);
    TFormEditPreset *form = page.EditPreset();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->ListBoxApplyedEffects->ItemIndex(), 0);
    // Opens and cancels the curves window without its modal loop. Opening may store a reset of the
    // curves, so the test makes sure that even this leaves the waiting Redo in place.
    form->OpenCurvesWindow = [form] {
        TFormCurves window(nullptr, form->Host, *form->Tone);
        window.OpenFor(0);
        window.ButtonCloseClick(nullptr);
        return false;
    };
    form->ButtonCurvesClick();
    ASSERT_TRUE(f.History()->RedoActive());
    // Carrying out the Redo goes further than asking whether it is available: the duplicate has to
    // come back as the fourth clip.
    ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemRedo")));
    EXPECT_EQ(m.FrameList()->Count(), 4);
}

} // namespace editwalk
