// A random walk of the editor's commands through the window, as a user would mix them: every step
// is one undo step that gives back the saved project before it, touches only its own items, and the
// whole history walks back to the start and forward to the end state by state.
//
// QV_EDIT_WALK_SEED and QV_EDIT_WALK_STEPS set the seed and the number of steps for a longer run.
// Each round of 25 steps is also walked back to its start and forward to its end; QV_EDIT_WALK_CHAINS=0
// leaves that out. QV_EDIT_WALK_SKIP leaves out the commands whose name holds its text, to look past a
// fault already known.
#include "tests/src/mainwindow/editing/EditWalkSupport.h"

#include "platform/win/Windows.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/mainwindow/catalogues/TransitionApply.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/timeline/MusicTrack.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <cstring>
#include <random>

using testsupport::AddFilesAndWait;
using testsupport::DeselectEverything;
using testsupport::MainWindowTest;

namespace editwalk
{

namespace
{

uint64_t FromEnvironment(const char *Name, uint64_t Default)
{
    const char *text = std::getenv(Name);
    return text && *text ? std::strtoull(text, nullptr, 10) : Default;
}

// One command of the walk. Choose selects what it acts on (false: not possible in this project);
// Run acts as the user does (false: the window refused). Also names what the command may change
// besides the selection, read after Choose.
struct TCommand {
    const char *Name;
    std::function<bool(std::mt19937 &)> Choose;
    std::function<bool()> Run;
    std::function<TTargets()> Also = nullptr;
    // The command answers its own file dialog; the others get Yes to any question they ask.
    bool OwnAnswers = false;
};

// The stored items whose values differ between two states, and the first differing place of the
// saved texts: a failure names what went wrong without the whole project.
std::string Difference(const std::string &Expected, const std::string &Actual,
                       const TStoredItems &ExpectedItems, const TStoredItems &ActualItems)
{
    std::string out;
    for (const auto &[key, values] : ExpectedItems) {
        const auto now = ActualItems.find(key);
        if (now == ActualItems.end())
            out += "\n  " + key + " is missing";
        else if (now->second != values)
            out += "\n  " + key + " differs";
    }
    for (const auto &[key, values] : ActualItems)
        if (!ExpectedItems.count(key))
            out += "\n  " + key + " is extra";
    const auto at = std::mismatch(Expected.begin(), Expected.end(), Actual.begin(), Actual.end());
    const size_t from = size_t(std::max<ptrdiff_t>(0, at.first - Expected.begin() - 80));
    out += "\n  expected ..." + Expected.substr(from, 200) + "\n  actual   ..." + Actual.substr(from, 200);
    return out;
}

// The project as saved, each embedded block by a digest wherever the container put it, the layer
// view's own document left out: it holds the layers laid out on a page of the preview's frame size,
// which follows the clip shown and the panel's layout, and Undo and Redo change the clip shown. The
// layers' stored values (their row's data) are compared.
std::string WalkText(TMainForm &F)
{
    const TSavedProject saved = SaveOf(F);
    TSimploXML directory;
    if (!directory.LoadFromString(saved.Directory) || !directory.Root())
        return "no project in the directory";
    const TElementDocXML &root = *directory.Root();
    QString out;
    Flatten(saved, root, out, {QStringLiteral("Layers")});
    const TBlockDocXML layers = root.ElementsByName(QStringLiteral("Layers"));
    if (!layers.empty())
        Flatten(saved, *layers.front(), out, {QStringLiteral("StreamLayersData")});
    return out.toStdString();
}

int32_t Pick(std::mt19937 &Rng, int32_t Count)
{
    return std::uniform_int_distribution<int32_t>(0, Count - 1)(Rng);
}

class EditModelWalkTest : public MainWindowTest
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
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Jpeg, Media->Png}, 3));
        for (TTrackList *list : {Model(f).TrackList(), Model(f).RecordsTrackList()}) {
            auto *track = new TMusicTrack(list);
            track->FileName = Media->Mp3;
            track->Duration = track->CutEnd = 1000;
            list->AddTrack(track, true);
        }
        // A fixed frame ratio: the automatic one follows the clips, and its page size is not kept in
        // step by every edit and its Undo yet.
        ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemProjectRatio16x9")));
        f.ClearHistory();
        DeselectEverything(f);
    }
    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

TEST_F(EditModelWalkTest, RandomEditsAreEachOneExactUndoStepThatTouchesOnlyItsOwnItems)
{
    const uint64_t seed = FromEnvironment("QV_EDIT_WALK_SEED", 20270101);
    const uint64_t steps = FromEnvironment("QV_EDIT_WALK_STEPS", 200);
    const bool chains = FromEnvironment("QV_EDIT_WALK_CHAINS", 1) != 0;
    std::mt19937 rng(uint32_t(seed & 0xFFFFFFFFu));
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    testsupport::TempDir dir;
    const QString project = dir.file(QStringLiteral("walk.zerazo"));

    const auto clips = [&] { return m.FrameList()->Count(); };
    const auto startMs = [&](int32_t i) {
        return m.FrameList()->GetFrame(i)->DataPointer()->time_offset_us / 1000;
    };
    const auto isPhoto = [&](int32_t i) { return m.FrameList()->GetFrame(i)->DataPointer()->TypeItem != 1; };
    const auto selectClip = [&](int32_t i) {
        m.SelectFrame(i, false, false);
        return true;
    };
    const auto somePhoto = [&](std::mt19937 &R) {
        std::vector<int32_t> photos;
        for (int32_t i = 0; i < clips(); ++i)
            if (isPhoto(i))
                photos.push_back(i);
        return !photos.empty() && selectClip(photos[size_t(Pick(R, int32_t(photos.size())))]);
    };
    const auto anyClip = [&](std::mt19937 &R) { return selectClip(Pick(R, clips())); };
    const auto menu = [&](const char *Name) {
        return [&f, Name] { return ClickMenuItem(f, QString::fromLatin1(Name)); };
    };
    // A menu command that may ask first, answered Yes.
    const auto menuYes = [&](const char *Name) {
        return [&f, Name] {
            TModalAnswers answers;
            answers.Box(IDYES);
            return ClickMenuItem(f, QString::fromLatin1(Name));
        };
    };
    // The layers of the rows an added or deleted layer shares: the rows close up.
    const auto layers = [&] { return AllLayers(m); };
    // Edits that shift the clips move the layers and the sound rows linked to them along, and a
    // deletion takes the layers in its range: those are the edit's too. A clip's new neighbours or
    // length fit the transitions to them (no longer than half the shorter clip). The other clips
    // keep their values.
    const auto shifted = [&] {
        TTargets targets = AllLayers(m);
        targets.merge(TransitionsAt(m)());
        for (TTrackList *row : {m.TrackList(), m.RecordsTrackList()})
            for (int32_t i = 0; i < row->Count(); ++i)
                targets.insert((row == m.TrackList() ? "music " : "voice ") +
                               std::to_string(row->GetTrack(i)->ID()));
        return targets;
    };
    // The clip a command without a selection acts on, drawn by its Choose.
    int32_t chosen = 0;
    const auto chooseClip = [&](std::mt19937 &R) {
        chosen = Pick(R, clips());
        return true;
    };
    const auto chosenAndShifted = [&] {
        TTargets targets = shifted();
        targets.insert({ClipKey(m, chosen), TransitionKey(m, chosen), TransitionKey(m, chosen - 1)});
        return targets;
    };
    // The selected photo's panel opened on its length: Type the length typed as the user types it
    // (the edit takes the focus and loses it), or else Apply to all photos clicked.
    const auto photoLength = [&](int32_t Seconds, bool Type) {
        return [&f, Seconds, Type] {
            if (!ClickMenuItem(f, QStringLiteral("PopupMenuTimeLineEdit")) || !f.ClipOptions().Visible())
                return false;
            TDurationSection &d = *f.ClipOptions().Panel()->Duration;
            bool done = true;
            if (Type) {
                TypeClipLength(f, Seconds);
            } else if (d.ButtonApplyAllPhotos->Enabled()) {
                d.ButtonApplyAllPhotos->Click();
            } else {
                done = false;
            }
            f.ClipOptions().Close();
            return done;
        };
    };
    const auto someSound = [&](TTrackList *Row, std::mt19937 &R, bool Record) {
        if (Row->Count() == 0)
            return false;
        const int32_t i = Pick(R, Row->Count());
        if (Record)
            m.SelectRecord(i);
        else
            m.SelectMusic(i);
        return true;
    };

    const std::vector<TCommand> commands = {
        {"Project > Add video and photo, a photo", [&](std::mt19937 &) { return clips() < 6; },
         [&] { return AddThroughWindow(f, Media->Jpeg, false); }, shifted, true},
        {"Edit > Delete, a clip", [&](std::mt19937 &R) { return clips() > 1 && anyClip(R); },
         menuYes("MenuItemEditDelete"), shifted},
        {"Clip menu > Move to the beginning", anyClip, menu("PopupMenuTimeLineMoveBegin"), shifted},
        {"Clip menu > Move to the end", anyClip, menu("PopupMenuTimeLineMoveEnd"), shifted},
        {"Divide, a clip",
         [&](std::mt19937 &R) {
             if (clips() >= 6)
                 return false;
             const int32_t i = Pick(R, clips());
             selectClip(i);
             PlaceCursor(f, startMs(i) + m.FrameList()->GetFrame(i)->Duration() / 2);
             return true;
         },
         [&] { return ClickTool(f, "SpeedButtonToolsDivide"); }, shifted},
        {"Trim, a photo", somePhoto,
         [&] {
             const auto answer = WhenPhotoLengthShown(1.5 + Pick(rng, 5) * 0.5);
             return ClickTool(f, "SpeedButtonToolsCut");
         },
         shifted},
        {"Clip panel, a photo's length typed", somePhoto,
         [&] { return photoLength(2 + Pick(rng, 4), true)(); }, shifted},
        {"Transition menu > 1 s",
         [&](std::mt19937 &R) {
             m.FrameList()->GetFrame(Pick(R, clips()))->SetSelectEffect(true);
             return true;
         },
         menu("MI_EffectsDur1"), shifted},
        {"Transition menu > Delete the transition",
         [&](std::mt19937 &R) {
             m.FrameList()->GetFrame(Pick(R, clips()))->SetSelectEffect(true);
             return true;
         },
         menu("MI_EffectsDelete"), shifted},
        {"Transitions page, a drop on a clip", chooseClip,
         [&] { return DropTransitionOnClip(*f.ProjectEditor(), f.History(), chosen, 7); }, chosenAndShifted},
        {"Effects page, a preset", chooseClip,
         [&] {
             return ApplyPresetToClip(*f.ProjectEditor(), f.History(), chosen,
                                      ProgramFolder + "Data/Presets/01_Retro/old_film.eff", 1, 0);
         },
         [&] { return TTargets{ClipKey(m, chosen)}; }},
        {"Edit > Rotate clockwise", anyClip, menu("MenuItemEditRotateRight")},
        {"Clip panel, Apply to all photos", somePhoto, [&] { return photoLength(0, false)(); },
         [&] {
             TTargets targets = shifted();
             for (int32_t i = 0; i < clips(); ++i)
                 targets.insert(ClipKey(m, i));
             return targets;
         }},
        {"Pictures as layers", [&](std::mt19937 &) { return m.LayersList()->Count() < 4; },
         [&] {
             const int32_t before = m.LayersList()->Count();
             f.AddFilesToLayers({Media->Jpeg}, Pick(rng, 3000));
             return m.LayersList()->Count() == before + 1;
         }},
        {"Layer menu > Delete",
         [&](std::mt19937 &R) {
             if (m.LayersList()->Count() == 0)
                 return false;
             m.LayersList()->GetLayer(Pick(R, m.LayersList()->Count()))->SetSelect(true);
             return true;
         },
         menuYes("ItemDeleteLayer"), layers},
        {"Edit > Duplicate, a layer",
         [&](std::mt19937 &R) {
             if (m.LayersList()->Count() == 0 || m.LayersList()->Count() >= 4)
                 return false;
             m.LayersList()->GetLayer(Pick(R, m.LayersList()->Count()))->SetSelect(true);
             return true;
         },
         menu("MenuItemEditDouble"), layers},
        {"Divide, the music",
         [&](std::mt19937 &R) {
             if (m.TrackList()->Count() == 0 || m.TrackList()->Count() >= 4)
                 return false;
             const int32_t i = Pick(R, m.TrackList()->Count());
             const TMusicTrack *t = m.TrackList()->GetTrack(i);
             // The cursor first, then the piece, as a user clicks the ruler and then the piece: a
             // cursor moved into another clip makes that clip the selection.
             PlaceCursor(f, t->TimeStart() + t->GetCutDuration() / 2);
             m.SelectMusic(i);
             return m.TrackList()->GetTrack(i)->Select();
         },
         [&] { return ClickTool(f, "SpeedButtonToolsDivide"); }},
        {"Edit > Delete, the music", [&](std::mt19937 &R) { return someSound(m.TrackList(), R, false); },
         menu("MenuItemEditDelete")},
        {"Edit > Delete, a voice record",
         [&](std::mt19937 &R) { return someSound(m.RecordsTrackList(), R, true); },
         menu("MenuItemEditDelete")},
        {"Edit > Duplicate, the music",
         [&](std::mt19937 &R) { return m.TrackList()->Count() < 4 && someSound(m.TrackList(), R, false); },
         menu("MenuItemEditDouble")},
        {"A clip copied, then Edit > Paste",
         [&](std::mt19937 &R) {
             if (clips() >= 6)
                 return false;
             selectClip(Pick(R, clips()));
             f.PopupMenuTimeLineCopyClpbrdClick(nullptr);
             DeselectEverything(f);
             return selectClip(Pick(R, clips()));
         },
         menu("MenuItemEditPaste"), shifted},
    };

    // Each round's states, from its start: Undo to the start and Redo to the end walk them all.
    constexpr uint64_t RoundSteps = 25;
    std::vector<std::string> states = {WalkText(f)};
    // What made each state, and its stored items, for the failure's message.
    std::vector<std::string> names = {"the round's start"};
    std::vector<TStoredItems> stored = {StoredItems(f)};
    const auto walkTheRound = [&] {
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(f.CanUndo()) << "Undo of round step " << i << ", " << names[i];
            f.SpeedButtonUndoClick();
            const std::string now = WalkText(f);
            // Which state of the round it gave instead, if any: an Undo one step short or too far.
            std::string instead = "no state of the round";
            for (size_t j = 0; j < states.size(); ++j)
                if (now == states[j])
                    instead = "the state after round step " + std::to_string(j);
            instead += " (the round:";
            for (size_t j = 1; j < names.size(); ++j)
                instead += " " + std::to_string(j) + ". " + names[j] + ";";
            instead += ")";
            ASSERT_TRUE(now == states[i - 1])
                << "Undo of round step " << i << ", " << names[i] << ", did not give back the state after "
                << names[i - 1] << " but " << instead << ":"
                << Difference(states[i - 1], now, stored[i - 1], StoredItems(f));
        }
        // One step per edit that changed the project: no empty step, no edit in two.
        ASSERT_FALSE(f.CanUndo()) << "more undo steps than edits in the round";
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(f.CanRedo()) << "Redo of round step " << i << ", " << names[i];
            f.SpeedButtonRedoClick();
            const std::string now = WalkText(f);
            ASSERT_TRUE(now == states[i]) << "Redo of round step " << i << ", " << names[i] << ":"
                                          << Difference(states[i], now, stored[i], StoredItems(f));
        }
        ASSERT_FALSE(f.CanRedo()) << "more redo steps than edits in the round";
    };

    QElapsedTimer clock;
    clock.start();
    std::map<std::string, int32_t> done;
    uint64_t step = 0;
    for (; step < steps && !HasFailure(); ++step) {
        const auto trace = [&](const char *Name) {
            return testing::Message()
                   << "seed " << seed << ", step " << step << ": " << Name << " (QV_EDIT_WALK_SEED=" << seed
                   << " QV_EDIT_WALK_STEPS=" << step + 1 << " reproduces it)";
        };
        if (step % RoundSteps == RoundSteps - 1) {
            SCOPED_TRACE(trace("File > Save, then Undo to the round's start and Redo to its end"));
            // A save between edits is no step of its own and leaves every step to its own Undo.
            const std::string before = WalkText(f);
            const int32_t records = f.History()->Count();
            SaveThroughMenu(f, project);
            EXPECT_TRUE(WalkText(f) == before) << "the save changed the project";
            EXPECT_EQ(f.History()->Count(), records) << "the save made an undo step";
            if (chains)
                walkTheRound();
            f.ClearHistory();
            states = {WalkText(f)};
            names = {"the round's start"};
            stored = {StoredItems(f)};
            continue;
        }
        const TCommand &c = commands[size_t(Pick(rng, int32_t(commands.size())))];
        if (const char *skip = std::getenv("QV_EDIT_WALK_SKIP"); skip && *skip && std::strstr(c.Name, skip))
            continue;
        SCOPED_TRACE(trace(c.Name));
        DeselectEverything(f);
        if (!c.Choose(rng))
            continue;
        const std::string before = WalkText(f);
        const TStoredItems itemsBefore = StoredItems(f);
        TTargets targets = SelectedItems(m);
        if (c.Also)
            targets.merge(c.Also());
        const std::pair<int32_t, int32_t> history{f.History()->Count(), f.History()->HistoryIndex()};
        bool ran = false;
        if (c.OwnAnswers) {
            ran = c.Run();
        } else {
            // A question left unanswered would hold the walk.
            TModalAnswers answers;
            for (int32_t i = 0; i < 4; ++i)
                answers.Box(IDYES);
            ran = c.Run();
        }
        ASSERT_FALSE(f.History()->Locked()) << "the step was left open";
        const std::string after = WalkText(f);
        if (!ran || after == before) {
            // An undo step it made anyway shows in the round's walk back to its start.
            EXPECT_TRUE(after == before) << "a refused command changed the project";
            // Nor an undo step that changes nothing: Undo would seem to do nothing once.
            EXPECT_EQ(std::make_pair(f.History()->Count(), f.History()->HistoryIndex()), history)
                << "a command that changed nothing left an undo step";
            continue;
        }
        ++done[c.Name];
        const TStoredItems itemsAfter = StoredItems(f);
        ExpectUntouchedKept(itemsBefore, itemsAfter, targets);
        ASSERT_TRUE(f.CanUndo());
        f.SpeedButtonUndoClick();
        const std::string undone = WalkText(f);
        ASSERT_TRUE(undone == before) << "one Undo did not give back the project before the step:"
                                      << Difference(before, undone, itemsBefore, StoredItems(f));
        ASSERT_TRUE(f.CanRedo());
        f.SpeedButtonRedoClick();
        const std::string redone = WalkText(f);
        ASSERT_TRUE(redone == after) << "Redo did not give back the project after the step:"
                                     << Difference(after, redone, itemsAfter, StoredItems(f));
        states.push_back(after);
        names.push_back(c.Name);
        stored.push_back(itemsAfter);
    }
    if (chains && !HasFailure())
        walkTheRound();
    std::string counts;
    for (const auto &[name, n] : done)
        counts += "\n  " + std::to_string(n) + " x " + name;
    std::cout << "edit walk: seed " << seed << ", " << step << " steps in " << clock.elapsed() << " ms"
              << counts << std::endl;
}

} // namespace editwalk
