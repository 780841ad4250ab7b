// A random walk of the editor's commands through the window, as a user would mix them: every step
// is one undo step that gives back the saved project before it, touches only its own items, and the
// whole history walks back to the start and forward to the end state by state. After each step the
// walk's own timing model says where every layer, video layer, music and voice piece and transition
// must be, and the step fails on any of them elsewhere. Some commands come after a press where a user
// presses (a few pixels inside a clip's edge, in a transition's overlap, on a piece too short to see
// but for its marker, on a layer too short to see but for its skin, on empty row space of the sound
// and the layer rows) with the play head left elsewhere: the press must select what it lands on, and
// the command must act on what is drawn selected.
//
// QV_EDIT_WALK_SEED and QV_EDIT_WALK_STEPS set the seed and the number of steps for a longer run.
// Each round of 25 steps is also walked back to its start and forward to its end; QV_EDIT_WALK_CHAINS=0
// leaves that out. QV_EDIT_WALK_SKIP leaves out the commands whose name holds its text, to look past a
// fault already known (several texts split by '|'). The long run by hand, seeds 1 to 20 of 5000
// steps side by side: scripts/edit-walk 20 5000.
#include "tests/src/mainwindow/editing/EditWalkModel.h"
#include "tests/src/mainwindow/editing/EditWalkSupport.h"

#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panel/ImageSection.h"
#include "src/foundation/ImageScrollBar.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SpinEdits.h"
#include "src/mainwindow/catalogues/EffectStackEdits.h"
#include "src/mainwindow/catalogues/TransitionApply.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/timeline/MusicTrack.h"
#include "src/timelinecontrol/StoryBoardView.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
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
// besides the selection, read after Choose. Timing brings the model's timing from before the step
// to what it must be after it (After: the window's, for the clips the step made); without it
// nothing may move.
struct TCommand {
    const char *Name;
    std::function<bool(std::mt19937 &)> Choose;
    std::function<bool()> Run;
    std::function<TTargets()> Also = nullptr;
    std::function<void(TWalkTimes &Expected, const TWalkTimes &After)> Timing = nullptr;
    // The command answers its own file dialog; the others get Yes to any question they ask.
    bool OwnAnswers = false;
    // Its own items are what the timeline or the storyboard draws selected after Choose's press.
    bool DrawnTargets = false;
    // Drawn a quarter as often as the others: it waits for the preview's seeks.
    bool Seldom = false;
};

// The clip of After that Before lacks: the one a step added.
const TWalkClip *NewClip(const TWalkTimes &Before, const TWalkTimes &After, size_t &At)
{
    for (size_t i = 0; i < After.Clips.size(); ++i)
        if (Before.IndexOf(After.Clips[i].Id) < 0) {
            At = i;
            return &After.Clips[i];
        }
    return nullptr;
}

// Whether Name holds one of the '|'-separated texts of QV_EDIT_WALK_SKIP.
bool Skipped(const char *Name)
{
    const char *skip = std::getenv("QV_EDIT_WALK_SKIP");
    if (!skip || !*skip)
        return false;
    for (const QString &text : QString::fromUtf8(skip).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (QString::fromUtf8(Name).contains(text))
            return true;
    return false;
}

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
        // Two pieces on each sound row, one over the first clip and one further on, and between them
        // on the voice row a sound too short to see but for its marker.
        using TPieces = std::vector<std::pair<int64_t, int64_t>>;
        for (const auto &[list, pieces] :
             {std::pair{Model(f).TrackList(), TPieces{{0, 1000}, {6000, 1000}}},
              std::pair{Model(f).RecordsTrackList(), TPieces{{400, 1000}, {3000, 70}, {6000, 1000}}}})
            for (const auto &[start, length] : pieces) {
                auto *track = new TMusicTrack(list);
                track->FileName = Media->Mp3;
                track->Duration = track->CutEnd = length;
                track->SetTimeStart(start);
                list->AddTrack(track, true);
            }
        // A fixed frame ratio: the automatic one follows the clips, and its page size is not kept in
        // step by every edit and its Undo yet.
        ASSERT_TRUE(ClickMenuItem(f, QStringLiteral("MenuItemProjectRatio16x9")));
        // The time scale: its rows take the clicks and drops of the walk.
        f.TimeLineControl()->SetMode(tlmTimeLine);
        f.TransitionsPage().LoadCatalogue();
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
    // The clip a command acts on, drawn by its Choose, and the piece or layer.
    int32_t chosen = 0;
    std::string chosenItem;
    // The transition of the clip last copied, as the clipboard holds it.
    int64_t copiedTransition = 0;
    const auto selectClip = [&](int32_t i) {
        chosen = i;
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
    // A time somewhere on the film, for a new layer.
    const auto anyTime = [&](std::mt19937 &R) {
        const TWalkTimes t = TimesOf(f);
        return t.Clips.empty()
                   ? 0
                   : Pick(R, int32_t(t.StartMs(t.Clips.size() - 1) + t.Shown(t.Clips.size() - 1)));
    };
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
    const auto chooseClip = [&](std::mt19937 &R) {
        chosen = Pick(R, clips());
        return true;
    };
    const auto chosenClip = [&] {
        return TTargets{ClipKey(m, chosen), TransitionKey(m, chosen), TransitionKey(m, chosen - 1)};
    };
    // A photo's length typed in the clip panel, and what it was, for the step that types it back.
    std::optional<int64_t> lengthToTypeBack;
    int32_t typedBackClip = -1;
    // The selected photo's panel opened on its length: Type the length typed as the user types it
    // (the edit takes the focus and loses it), or else Apply to all photos clicked.
    const auto photoLength = [&](double Seconds, bool Type) {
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
        chosenItem = (Record ? "voice " : "music ") + std::to_string(Row->GetTrack(i)->ID());
        if (Record)
            m.SelectRecord(i);
        else
            m.SelectMusic(i);
        return true;
    };
    const auto gone = [&](TWalkTimes &E, const TWalkTimes &) {
        E.Rows.erase(chosenItem);
        E.Gone.insert(chosenItem);
    };
    // The timeline laid out, the row's entry for a piece, and a click on its middle once the row is
    // scrolled into view as a user scrolls.
    const auto clickPiece = [&](TTimeLineLayerTracks &Row, int32_t Index) {
        TTimeLineEx &t = *f.TimeLineControl();
        t.Resize();
        if (TImageScrollBar *bar = t.VertScrollBar(); bar && Row.Top() + Row.Height() / 2 >= t.Height())
            bar->SetPosition(bar->Max());
        t.Resize();
        Row.UpdateVisibleTracks();
        for (const TTrackDrawInfo &entry : Row.VisibleTracks)
            if (entry.Index == Index && entry.Rect.Right - entry.Rect.Left > 6 &&
                entry.Rect.Left >= TimeLineLeftPanel && entry.Rect.Right <= t.Width() &&
                entry.Rect.Top >= 0 && (entry.Rect.Top + entry.Rect.Bottom) / 2 < t.Height()) {
                ClickOnTimeline(f, TPoint{(entry.Rect.Left + entry.Rect.Right) / 2,
                                          (entry.Rect.Top + entry.Rect.Bottom) / 2});
                return true;
            }
        return false;
    };
    TTimeLineBlock &block = *f.TimeLineControl()->TimeLineBlock();
    // A transition's place clicked on the slide row: the clip before it. Only where its icon is
    // drawn: a transition of no length (or after the last clip) shows none there, and a click at its
    // place lands on a clip.
    const auto clickTransition = [&](int32_t Clip) {
        if (Clip < 0 || Clip >= clips() - 1 || m.FrameList()->GetFrame(Clip)->EffectDuration() <= 0)
            return false;
        TTimeLineEx &t = *f.TimeLineControl();
        t.Resize();
        // The slides row scrolled up out of view is scrolled back, as a user scrolls.
        if (TImageScrollBar *bar = t.VertScrollBar(); bar && block.LayerSlides->Top() < 0)
            bar->SetPosition(0);
        t.Resize();
        block.LayerSlides->UpdateVisibleSlides();
        for (const TSlideDrawInfo &entry : block.LayerSlides->VisibleSlides)
            // Only a place in view whose icon is drawn takes the click (none for a transition of
            // no length, nor one of 8 pixels or less; the slides row may be scrolled out of view).
            if (entry.Index == Clip && entry.TransitionRect.Width() > 8 &&
                entry.TransitionRect.Left >= TimeLineLeftPanel && entry.TransitionRect.Right <= t.Width() &&
                entry.TransitionRect.Top >= 0 && entry.TransitionRect.Bottom <= t.Height()) {
                const TRect &r = entry.TransitionRect;
                ClickOnTimeline(f, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
                return true;
            }
        return false;
    };
    int32_t tile = 0;
    // The transitions page's steps go on along the film for a few steps.
    bool continuingAlong = false;
    // A double-click on tile `tile` of the transitions page: the transition clicked before takes it.
    const auto doubleClickTile = [&] {
        TImageEnMView &view = *f.TransitionsPage().ImageEnMViewTransitions;
        const int32_t wanted = int32_t(view.ImageTag(tile));
        view.SetSelectedImage(tile);
        view.OnDblClick(&view);
        const TFrame *clicked = m.FrameList()->GetFrame(chosen);
        EXPECT_EQ(clicked->EffectIndex(), wanted)
            << "the transition after clip " << chosen << " did not take the tile double-clicked";
        return true;
    };

    // The presses where a user presses, each with the play head left on another clip first (or on
    // any clip, for a press on the sound rows): the command after the press acts on what the press
    // left drawn selected, and the press selects what it lands on.
    const auto playHeadElsewhere = [&](std::mt19937 &R, int32_t Away) {
        const TWalkTimes t = TimesOf(f);
        std::vector<size_t> others;
        for (size_t i = 0; i < t.Clips.size(); ++i)
            if (int32_t(i) != Away)
                others.push_back(i);
        if (others.empty())
            return;
        const size_t i = others[size_t(Pick(R, int32_t(others.size())))];
        PlaceCursor(f, t.StartMs(i) + t.Shown(i) / 2);
    };
    // A press and its release at At, the preview's seek it starts let finish (a user waits for the
    // frame): false when the press made an undo step of its own.
    const auto press = [&](TPoint At) {
        const std::pair<int32_t, int32_t> history{f.History()->Count(), f.History()->HistoryIndex()};
        ClickOnTimeline(f, At);
        EXPECT_TRUE(WaitFor([&] { return !f.Preview().PlayersBusy(); }))
            << "the preview's seek after a press";
        const bool none = std::make_pair(f.History()->Count(), f.History()->HistoryIndex()) == history;
        EXPECT_TRUE(none) << "the press at " << At.X << ", " << At.Y << " made an undo step";
        return none;
    };
    // The right end of what the timeline's rows can be pressed on.
    const auto rowsRight = [&] {
        TTimeLineEx &t = *f.TimeLineControl();
        const TImageScrollBar *bar = t.VertScrollBar();
        return bar && bar->Visible() ? bar->Left() : t.Width();
    };
    // The clip the press left drawn selected, which the command acts on; Clip is the one the
    // press landed on.
    const auto takeDrawn = [&](int32_t Clip, const std::string &Where) {
        const std::vector<int32_t> drawn = DrawnClips(m);
        std::string shown;
        for (const int32_t i : drawn)
            shown += " " + std::to_string(i);
        EXPECT_TRUE(drawn.size() == 1 && drawn.front() == Clip)
            << "the press " << Where << " of clip " << Clip << " left clips"
            << (shown.empty() ? " none" : shown) << " drawn selected";
        if (drawn.size() != 1)
            return false;
        chosen = drawn.front();
        return true;
    };
    // Clips a press may land on: photos only for a command about a photo's length.
    const auto pressable = [&](int32_t Clip, bool PhotosOnly) {
        return Clip >= 0 && Clip < clips() && (!PhotosOnly || isPhoto(Clip));
    };
    // The timeline with its slides row in view and laid out; the entry drawn for Clip.
    const auto slideEntry = [&](int32_t Clip) -> std::optional<TSlideDrawInfo> {
        TTimeLineEx &t = *f.TimeLineControl();
        t.Resize();
        if (TImageScrollBar *bar = t.VertScrollBar(); bar && block.LayerSlides->Top() < 0)
            bar->SetPosition(0);
        t.Resize();
        block.LayerSlides->UpdateVisibleSlides();
        for (const TSlideDrawInfo &entry : block.LayerSlides->VisibleSlides)
            if (entry.Index == Clip)
                return entry;
        return std::nullopt;
    };
    // A press on the slides row at X, in the band above where transitions' icons are drawn.
    const auto pressSlides = [&](std::mt19937 &R, int32_t X) {
        const int32_t y = block.LayerSlides->Top() + 3 + Pick(R, 14);
        if (X < TimeLineLeftPanel || X >= rowsRight() || y < 0 || y >= f.TimeLineControl()->Height())
            return false;
        return press(TPoint{X, y});
    };
    // A few pixels inside a clip's left or right edge as the timeline draws it.
    const auto nearEdgeOnTimeline = [&](std::mt19937 &R, bool PhotosOnly) {
        const int32_t clip = Pick(R, clips());
        if (!pressable(clip, PhotosOnly))
            return false;
        const bool left = Pick(R, 2) == 0;
        const int32_t in = 2 + Pick(R, 3);
        playHeadElsewhere(R, clip);
        const std::optional<TSlideDrawInfo> e = slideEntry(clip);
        if (!e || e->Rect.Width() < 16)
            return false;
        const int32_t x = left ? e->Rect.Left + in : e->Rect.Right - 1 - in;
        return pressSlides(R, x) &&
               takeDrawn(clip, std::to_string(in) + " px inside the " + (left ? "left" : "right") +
                                   " edge, on the timeline,");
    };
    // The middle of a transition's overlap, on the pixel left or right of it: the end of the clip
    // before or the start of the clip after, as drawn.
    const auto inOverlapOnTimeline = [&](std::mt19937 &R, bool PhotosOnly) {
        if (clips() < 2)
            return false;
        const int32_t before = Pick(R, clips() - 1);
        const int64_t transition = m.FrameList()->GetFrame(before)->EffectDuration();
        const int32_t clip = before + Pick(R, 2);
        if (transition <= 0 || block.TimeToPx(transition) < 4 || !pressable(clip, PhotosOnly))
            return false;
        playHeadElsewhere(R, clip);
        const std::optional<TSlideDrawInfo> a = slideEntry(before), b = slideEntry(before + 1);
        if (!a || !b || a->Rect.Width() < 8 || b->Rect.Width() < 8)
            return false;
        const int32_t x = clip == before ? b->Rect.Left - 1 : b->Rect.Left;
        return pressSlides(R, x) && takeDrawn(clip, "in the transition's overlap after clip " +
                                                        std::to_string(before) + ", on the timeline,");
    };
    // A few pixels inside a clip's picture's left or right edge on the storyboard, scrolled to it
    // as a user scrolls.
    const auto nearEdgeOnStoryboard = [&](std::mt19937 &R, bool PhotosOnly) {
        const int32_t clip = Pick(R, clips());
        if (!pressable(clip, PhotosOnly))
            return false;
        const bool left = Pick(R, 2) == 0;
        const int32_t in = 2 + Pick(R, 3);
        playHeadElsewhere(R, clip);
        TTimeLineEx &t = *f.TimeLineControl();
        t.SetMode(tlmStoryBoard);
        t.Resize();
        TStoryBoardBlock &s = *t.StoryBoardBlock();
        s.MoveToFrame(clip);
        const TImageScrollBar *bar = t.ScrollBar();
        const TRect r = s.ThumbRect(s.CellLeft(clip, bar ? bar->Position() : 0));
        const int32_t x = left ? r.Left + in : r.Right - 1 - in;
        if (r.Width() < 16 || x < 0 || x >= t.Width() || !press(TPoint{x, (r.Top + r.Bottom) / 2})) {
            t.SetMode(tlmTimeLine);
            return false;
        }
        if (!takeDrawn(clip, std::to_string(in) + " px inside the " + std::string(left ? "left" : "right") +
                                 " edge, on the storyboard,")) {
            t.SetMode(tlmTimeLine);
            return false;
        }
        return true;
    };
    // A sound row laid out and scrolled into view.
    const auto showRow = [&](TTimeLineLayerTracks &Row) {
        TTimeLineEx &t = *f.TimeLineControl();
        t.Resize();
        if (TImageScrollBar *bar = t.VertScrollBar(); bar && Row.Top() + Row.Height() / 2 >= t.Height())
            bar->SetPosition(bar->Max());
        t.Resize();
        Row.UpdateVisibleTracks();
        return Row.Top() >= 0 && Row.Top() + Row.Height() / 2 < t.Height();
    };
    // Where a piece is drawn: its skin's end pieces are drawn whole however short it is, so a piece
    // under their width shows a marker wider than its own length.
    const auto drawnSpan = [&](const TTimeLineLayerTracks &Row, const TTrackDrawInfo &E) {
        const TStretchDrawer &d = Row.FTrackDrawer.NormalDrawer;
        const int32_t l = d.BitmapLeft ? d.BitmapLeft->Width() : 0,
                      r = d.BitmapRight ? d.BitmapRight->Width() : 0;
        return std::pair{std::min(E.Rect.Left, E.Rect.Right - r), std::max(E.Rect.Right, E.Rect.Left + l)};
    };
    const auto rowKey = [&](const TTimeLineLayerTracks &Row, int32_t Index) {
        const bool music = &Row == block.LayerMusic.get();
        return std::string(music ? "music " : "voice ") +
               std::to_string((music ? m.TrackList() : m.RecordsTrackList())->GetTrack(Index)->ID());
    };
    // The pieces drawn selected go with a Delete.
    const auto drawnPiecesGone = [&](TWalkTimes &E, const TWalkTimes &) {
        for (const std::string &key : DrawnPieces(m)) {
            E.Rows.erase(key);
            E.Gone.insert(key);
        }
    };
    // Music or voice clicked first, as the user selects a piece before pressing elsewhere.
    const auto clickSomePiece = [&](std::mt19937 &R) {
        TTrackList *row = Pick(R, 2) == 0 ? m.TrackList() : m.RecordsTrackList();
        if (row->Count() == 0)
            row = row == m.TrackList() ? m.RecordsTrackList() : m.TrackList();
        if (row->Count() == 0)
            return false;
        return clickPiece(row == m.TrackList() ? *block.LayerMusic : *block.LayerRecords,
                          Pick(R, row->Count()));
    };

    std::vector<TCommand> commands = {
        {"Project > Add video and photo, a photo", [&](std::mt19937 &) { return clips() < 6; },
         [&] { return AddThroughWindow(f, Media->Jpeg, false); }, nullptr,
         [&](TWalkTimes &E, const TWalkTimes &A) {
             // Added at the end: nothing before it moves.
             size_t at = 0;
             if (const TWalkClip *c = NewClip(E, A, at))
                 E.Clips.insert(E.Clips.begin() + std::ptrdiff_t(at), *c);
         },
         true},
        {"Edit > Delete, a clip", [&](std::mt19937 &R) { return clips() > 1 && anyClip(R); },
         menuYes("MenuItemEditDelete"), nullptr,
         [&](TWalkTimes &E, const TWalkTimes &) { E.DeleteClip(size_t(chosen)); }},
        {"Clip menu > Move to the beginning",
         [&](std::mt19937 &R) { return clips() > 1 && selectClip(1 + Pick(R, clips() - 1)); },
         menu("PopupMenuTimeLineMoveBegin"), nullptr,
         [&](TWalkTimes &E, const TWalkTimes &) { E.MoveClip(size_t(chosen), 0); }},
        {"Clip menu > Move to the end",
         [&](std::mt19937 &R) { return clips() > 1 && selectClip(Pick(R, clips() - 1)); },
         menu("PopupMenuTimeLineMoveEnd"), nullptr,
         [&](TWalkTimes &E, const TWalkTimes &) { E.MoveClip(size_t(chosen), E.Clips.size() - 1); }},
        // Moves that move nothing: no step either.
        {"Clip menu > Move to the beginning, the first clip", [&](std::mt19937 &) { return selectClip(0); },
         menu("PopupMenuTimeLineMoveBegin")},
        {"Clip menu > Move to the end, the last clip",
         [&](std::mt19937 &) { return selectClip(clips() - 1); }, menu("PopupMenuTimeLineMoveEnd")},
        {"Edit > Select all, then Clip menu > Move to the beginning",
         [&](std::mt19937 &) { return ClickMenuItem(f, QStringLiteral("MenuItemEditSelectAll")); },
         menu("PopupMenuTimeLineMoveBegin")},
        {"Divide, a clip",
         [&](std::mt19937 &R) {
             if (clips() >= 6)
                 return false;
             const int32_t i = Pick(R, clips());
             selectClip(i);
             const int64_t length = m.FrameList()->GetFrame(i)->Duration();
             PlaceCursor(f, startMs(i) + length / 2);
             // A clip is divided at the preview's position: one that has not come to the chosen
             // clip yet would divide another, as it would for a user who divides before the frame
             // is shown.
             const int64_t shown = f.Preview().Position();
             return shown > startMs(i) && shown < startMs(i) + length;
         },
         [&] { return ClickTool(f, "SpeedButtonToolsDivide"); }, nullptr,
         [&](TWalkTimes &E, const TWalkTimes &A) {
             // The two parts fill the clip's place, at the lengths the cursor gave them.
             size_t at = 0;
             const TWalkClip *second = NewClip(E, A, at);
             const int32_t first = A.IndexOf(E.Clips[size_t(chosen)].Id);
             if (second && first >= 0)
                 E.Divide(size_t(chosen), A.Clips[size_t(first)], *second);
         }},
        {"Trim, a photo", somePhoto,
         [&] {
             tile = 3 + Pick(rng, 5);
             const auto answer = WhenPhotoLengthShown(tile * 0.5);
             return ClickTool(f, "SpeedButtonToolsCut");
         },
         nullptr, [&](TWalkTimes &E, const TWalkTimes &) { E.TrimPhoto(size_t(chosen), tile * 500); }},
        {"Clip panel, a photo's length typed", somePhoto,
         [&] {
             tile = 2 + Pick(rng, 4);
             return photoLength(tile, true)();
         },
         nullptr, [&](TWalkTimes &E, const TWalkTimes &) { E.SetPhotoLength(size_t(chosen), tile * 1000); }},
        {"Clip panel, a photo's length shortened",
         [&](std::mt19937 &R) {
             return somePhoto(R) && m.FrameList()->GetFrame(chosen)->DataPointer()->Duration > 1000;
         },
         [&] {
             const int64_t was = m.FrameList()->GetFrame(chosen)->DataPointer()->Duration;
             tile = int32_t(std::max<int64_t>(500, was / 2 / 100 * 100));
             if (!photoLength(tile / 1000.0, true)())
                 return false;
             lengthToTypeBack = was;
             typedBackClip = m.FrameList()->GetFrame(chosen)->DataPointer()->ID();
             return true;
         },
         nullptr, [&](TWalkTimes &E, const TWalkTimes &) { E.SetPhotoLength(size_t(chosen), tile); }},
        // Drawn only right after the step before, on the same photo.
        {"Clip panel, the photo's length typed back",
         [&](std::mt19937 &) {
             for (int32_t i = 0; lengthToTypeBack && i < clips(); ++i)
                 if (m.FrameList()->GetFrame(i)->DataPointer()->ID() == typedBackClip)
                     return selectClip(i);
             return false;
         },
         [&] { return photoLength(double(*lengthToTypeBack) / 1000.0, true)(); }, nullptr,
         // The longer length follows the lengthening rule, not the rows before the shortening: a
         // layer the shorter photo cut stays cut, and one that now starts at the middle of the
         // photo's outgoing transition or after it moves with the next clip.
         [&](TWalkTimes &E, const TWalkTimes &) { E.SetPhotoLength(size_t(chosen), *lengthToTypeBack); }},
        {"Transition menu > 1 s",
         [&](std::mt19937 &R) {
             // A click on its place, as the user picks the transition the menu acts on.
             chosen = Pick(R, clips());
             return clickTransition(chosen);
         },
         menu("MI_EffectsDur1"), nullptr,
         [&](TWalkTimes &E, const TWalkTimes &) { E.TransitionFromMenu(size_t(chosen), 1000); }},
        {"Transition menu > Delete the transition",
         [&](std::mt19937 &R) {
             // A click on its place, as the user picks the transition the menu acts on.
             chosen = Pick(R, clips());
             return clickTransition(chosen);
         },
         menu("MI_EffectsDelete"), nullptr,
         [&](TWalkTimes &E, const TWalkTimes &) { E.SetTransition(size_t(chosen), 0); }},
        {"Transitions page, a drop on a clip", chooseClip,
         [&] { return DropTransitionOnClip(*f.ProjectEditor(), f.History(), chosen, 7); }, chosenClip,
         [&](TWalkTimes &E, const TWalkTimes &A) {
             // The dropped transition takes the first length it can have; the rows follow it.
             const std::string key = "transition " + E.Clips[size_t(chosen)].Id;
             E.ChosenTransitions.insert(key);
             const int32_t at = A.IndexOf(E.Clips[size_t(chosen)].Id);
             if (at >= 0)
                 E.SetTransition(size_t(chosen), A.Clips[size_t(at)].Transition);
         }},
        {"Transitions page, a transition's place clicked and a tile double-clicked",
         [&](std::mt19937 &R) {
             if (clips() < 2)
                 return false;
             TTransitionsPage &page = f.TransitionsPage();
             if (page.ImageEnMViewTransitions->ImageCount() < 2)
                 page.LoadCatalogue();
             if (page.ImageEnMViewTransitions->ImageCount() < 2)
                 return false;
             // Along the film from a transition after a clip clicked before, the selection as
             // the last double-click left it.
             if (continuingAlong) {
                 chosen = (chosen + 1) % (clips() - 1);
             } else {
                 selectClip(Pick(R, clips()));
                 chosen = Pick(R, clips() - 1);
             }
             tile = Pick(R, page.ImageEnMViewTransitions->ImageCount());
             return clickTransition(chosen);
         },
         [&] { return doubleClickTile(); }, [&] { return TTargets{TransitionKey(m, chosen)}; }},
        {"Transitions page, a transition's place clicked on the storyboard and a tile double-clicked",
         [&](std::mt19937 &R) {
             if (clips() < 2 || f.TransitionsPage().ImageEnMViewTransitions->ImageCount() < 2)
                 return false;
             // Along the film from a transition after a clip clicked before, the selection as
             // the last double-click left it.
             if (continuingAlong) {
                 chosen = (chosen + 1) % (clips() - 1);
             } else {
                 selectClip(Pick(R, clips()));
                 chosen = Pick(R, clips() - 1);
             }
             tile = Pick(R, f.TransitionsPage().ImageEnMViewTransitions->ImageCount());
             TTimeLineEx &t = *f.TimeLineControl();
             t.SetMode(tlmStoryBoard);
             t.Resize();
             TStoryBoardBlock &s = *t.StoryBoardBlock();
             const int32_t x =
                 s.CellLeft(chosen, 0) + (s.Metrics.LeftRight + s.ThumbWidth() + s.GetFrameWidth()) / 2;
             const TPoint at{x, s.Metrics.Top + s.ContentHeight() / 2};
             int32_t index = -1;
             TPoint grab;
             if (s.GetHitInfo(at.X, at.Y, index, grab) != sbmEffect || index != chosen) {
                 t.SetMode(tlmTimeLine);
                 return false;
             }
             ClickOnTimeline(f, at);
             return true;
         },
         [&] {
             const bool done = doubleClickTile();
             f.TimeLineControl()->SetMode(tlmTimeLine);
             return done;
         },
         [&] { return TTargets{TransitionKey(m, chosen)}; }},
        {"Effects page, a preset", chooseClip,
         [&] {
             return ApplyPresetToClip(*f.ProjectEditor(), f.History(), chosen,
                                      ProgramFolder + "Data/Presets/01_Retro/old_film.eff", 1, 0);
         },
         [&] { return TTargets{ClipKey(m, chosen)}; }},
        {"Edit > Rotate clockwise", anyClip, menu("MenuItemEditRotateRight")},
        {"Clip panel, image brightness typed", anyClip,
         [&] {
             if (!ClickMenuItem(f, QStringLiteral("PopupMenuTimeBrightness")) || !f.ClipOptions().Visible())
                 return false;
             f.ClipOptions().Panel()->ShowCategory(TOptionsCategory::Quality);
             auto &image = static_cast<TImageSection &>(*f.ClipOptions().Panel()->Image);
             TypeInto(image.EditBrightnessMain, image.EditBrightnessMain->Value() == 20 ? -20 : 20);
             f.ClipOptions().Close();
             return true;
         }},
        {"Clip panel, Apply to all photos", somePhoto, [&] { return photoLength(0, false)(); },
         [&] {
             TTargets targets;
             for (int32_t i = 0; i < clips(); ++i)
                 targets.insert(ClipKey(m, i));
             return targets;
         },
         [&](TWalkTimes &E, const TWalkTimes &) {
             E.SetAllPhotoLengths(size_t(chosen), E.Clips[size_t(chosen)].Cut);
         }},
        {"Pictures as layers", [&](std::mt19937 &) { return m.LayersList()->Count() < 4; },
         [&] {
             const int32_t before = m.LayersList()->Count();
             f.AddFilesToLayers({Media->Jpeg}, anyTime(rng));
             return m.LayersList()->Count() == before + 1;
         }},
        {"A picture dropped on the layer row",
         [&](std::mt19937 &R) {
             if (m.LayersList()->Count() >= 4)
                 return false;
             tile = std::clamp(anyTime(R), 200, 20000);
             return true;
         },
         [&] {
             TTimeLineEx &t = *f.TimeLineControl();
             t.Resize();
             if (TImageScrollBar *bar = t.VertScrollBar(); bar)
                 bar->SetPosition(0);
             t.Resize();
             const int32_t layers = m.LayersList()->Count(), slides = clips();
             int32_t x = TimeLineLeftPanel + block.TimeToPx(tile) - block.HPos();
             // A time scrolled out of view is dropped on the middle of the view: beside the
             // timeline the drop is the window's, which adds to the film.
             if (x < TimeLineLeftPanel || x >= t.Width())
                 x = (TimeLineLeftPanel + t.Width()) / 2;
             const bool dropped = DropOnTimeline(
                 f, {Media->Jpeg}, TPoint{x, block.LayerLayers->Top() + block.LayerLayers->Height() / 2});
             WaitFor([&] { return !FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled(); });
             EXPECT_EQ(clips(), slides) << "the picture dropped on the layer row went into the main row";
             EXPECT_EQ(m.LayersList()->Count(), layers + 1)
                 << "the picture dropped on the layer row made no layer";
             return dropped;
         }},
        {"Layer menu > Delete",
         [&](std::mt19937 &R) {
             if (m.LayersList()->Count() == 0)
                 return false;
             TLayerTrack *l = m.LayersList()->GetLayer(Pick(R, m.LayersList()->Count()));
             chosenItem = "layer " + std::to_string(l->ID());
             l->SetSelect(true);
             return true;
         },
         menuYes("ItemDeleteLayer"), nullptr, gone},
        {"Edit > Duplicate, a layer",
         [&](std::mt19937 &R) {
             if (m.LayersList()->Count() == 0 || m.LayersList()->Count() >= 4)
                 return false;
             m.LayersList()->GetLayer(Pick(R, m.LayersList()->Count()))->SetSelect(true);
             return true;
         },
         menu("MenuItemEditDouble")},
        {"Divide, the music",
         [&](std::mt19937 &R) {
             if (m.TrackList()->Count() == 0 || m.TrackList()->Count() >= 4)
                 return false;
             const int32_t i = Pick(R, m.TrackList()->Count());
             const TMusicTrack *t = m.TrackList()->GetTrack(i);
             chosenItem = "music " + std::to_string(t->ID());
             // The cursor first, then the piece, as a user clicks the ruler and then the piece: a
             // cursor moved into another clip makes that clip the selection.
             PlaceCursor(f, t->TimeStart() + t->GetCutDuration() / 2);
             m.SelectMusic(i);
             return m.TrackList()->GetTrack(i)->Select();
         },
         [&] { return ClickTool(f, "SpeedButtonToolsDivide"); }, nullptr,
         [&](TWalkTimes &E, const TWalkTimes &A) {
             // The piece ends at the cursor; its second part is new.
             if (A.Rows.count(chosenItem))
                 E.Rows[chosenItem].End = A.Rows.at(chosenItem).End;
             E.Reshaped.insert(chosenItem);
         }},
        {"Edit > Delete, the music", [&](std::mt19937 &R) { return someSound(m.TrackList(), R, false); },
         menu("MenuItemEditDelete"), nullptr, gone},
        {"Edit > Delete, a voice record",
         [&](std::mt19937 &R) { return someSound(m.RecordsTrackList(), R, true); },
         menu("MenuItemEditDelete"), nullptr, gone},
        // A piece selected on one sound row, then one clicked on the other: Delete takes the clicked one.
        {"Sound rows, a click on the other row's piece, then Delete",
         [&](std::mt19937 &R) {
             const bool voiceFirst = Pick(R, 2) == 1;
             TTrackList *first = voiceFirst ? m.RecordsTrackList() : m.TrackList();
             TTrackList *second = voiceFirst ? m.TrackList() : m.RecordsTrackList();
             if (first->Count() == 0 || second->Count() == 0 || !someSound(first, R, voiceFirst))
                 return false;
             const int32_t i = Pick(R, second->Count());
             chosenItem = (voiceFirst ? "music " : "voice ") + std::to_string(second->GetTrack(i)->ID());
             return clickPiece(voiceFirst ? *block.LayerMusic : *block.LayerRecords, i);
         },
         [&] {
             PressDeleteOnTimeline(f);
             return true;
         },
         [&] { return TTargets{chosenItem}; }, gone},
        {"Edit > Duplicate, the music",
         [&](std::mt19937 &R) { return m.TrackList()->Count() < 4 && someSound(m.TrackList(), R, false); },
         menu("MenuItemEditDouble")},
        {"A clip copied, then Edit > Paste",
         [&](std::mt19937 &R) {
             if (clips() >= 6)
                 return false;
             selectClip(Pick(R, clips()));
             copiedTransition = m.FrameList()->GetFrame(chosen)->DataPointer()->Transition.Duration;
             f.PopupMenuTimeLineCopyClpbrdClick(nullptr);
             DeselectEverything(f);
             return selectClip(Pick(R, clips()));
         },
         menu("MenuItemEditPaste"), nullptr,
         [&](TWalkTimes &E, const TWalkTimes &A) {
             size_t at = 0;
             if (const TWalkClip *c = NewClip(E, A, at)) {
                 // The room a pasted clip makes is its length less the transition it was copied
                 // with; a transition then fitted to its new neighbours moves the rows from its
                 // old middle.
                 TWalkClip pasted = *c;
                 pasted.Transition = copiedTransition;
                 E.InsertClip(at, pasted);
             }
         }},
    };

    // Each press with each command after it: Delete, Cut (and Paste at the next step), Rotate, Move
    // to the beginning, the clip panel's length.
    bool pasteCut = false;
    struct TPress {
        const char *Name;
        std::function<bool(std::mt19937 &, bool)> Press;
    };
    const std::vector<TPress> presses = {
        {"Timeline, a press near a clip's edge", nearEdgeOnTimeline},
        {"Timeline, a press in a transition's overlap", inOverlapOnTimeline},
        {"Storyboard, a press near a clip's edge", nearEdgeOnStoryboard},
    };
    // Back to the time scale, the walk's view, once the command after a storyboard press ran.
    const auto backToTimeline = [&](std::function<bool()> Run) {
        return [&f, Run] {
            const bool ran = Run();
            f.TimeLineControl()->SetMode(tlmTimeLine);
            return ran;
        };
    };
    std::deque<std::string> pressNames;
    for (const TPress &p : presses) {
        const auto add = [&](const char *Then, bool PhotosOnly, int32_t MinClips, std::function<bool()> Run,
                             std::function<void(TWalkTimes &, const TWalkTimes &)> Timing) {
            pressNames.push_back(std::string(p.Name) + ", then " + Then);
            TCommand c{pressNames.back().c_str(),
                       [&, Press = p.Press, PhotosOnly, MinClips](std::mt19937 &R) {
                           return clips() >= MinClips && Press(R, PhotosOnly);
                       },
                       backToTimeline(std::move(Run)), nullptr, std::move(Timing)};
            c.DrawnTargets = c.Seldom = true;
            commands.push_back(std::move(c));
        };
        add(
            "Delete", false, 2,
            [&] {
                PressDeleteOnTimeline(f);
                return true;
            },
            [&](TWalkTimes &E, const TWalkTimes &) { E.DeleteClip(size_t(chosen)); });
        add(
            "Edit > Cut", false, 2,
            [&] {
                const int32_t before = clips();
                copiedTransition = m.FrameList()->GetFrame(chosen)->DataPointer()->Transition.Duration;
                const bool ran = ClickMenuItem(f, QStringLiteral("MenuItemEditCut"));
                pasteCut = ran && clips() == before - 1;
                return ran;
            },
            [&](TWalkTimes &E, const TWalkTimes &) { E.DeleteClip(size_t(chosen)); });
        add("Edit > Rotate clockwise", false, 1, menu("MenuItemEditRotateRight"), nullptr);
        add("Clip menu > Move to the beginning", false, 2, menu("PopupMenuTimeLineMoveBegin"),
            [&](TWalkTimes &E, const TWalkTimes &) { E.MoveClip(size_t(chosen), 0); });
        add(
            "Clip panel, the photo's length typed", true, 1,
            [&] {
                tile = 2 + Pick(rng, 4);
                return photoLength(tile, true)();
            },
            [&](TWalkTimes &E, const TWalkTimes &) { E.SetPhotoLength(size_t(chosen), tile * 1000); });
    }
    // Drawn only right after a Cut: the clip cut pasted back after a clip selected.
    commands.push_back({"Edit > Paste, the clip cut",
                        [&](std::mt19937 &R) { return clips() < 7 && selectClip(Pick(R, clips())); },
                        menu("MenuItemEditPaste"), nullptr,
                        [&](TWalkTimes &E, const TWalkTimes &A) {
                            size_t at = 0;
                            if (const TWalkClip *c = NewClip(E, A, at)) {
                                TWalkClip pasted = *c;
                                pasted.Transition = copiedTransition;
                                E.InsertClip(at, pasted);
                            }
                        }});
    const size_t pasteCutCommand = commands.size() - 1;
    // A piece selected, then a press on the rows where nothing is drawn: the press lets the piece
    // go, and a Delete after it takes nothing.
    {
        TCommand c{"Sound rows, a piece clicked, then a press on empty row space, then Delete",
                   [&](std::mt19937 &R) {
                       playHeadElsewhere(R, -1);
                       if (!clickSomePiece(R))
                           return false;
                       TTimeLineLayerTracks &row = Pick(R, 2) == 0 ? *block.LayerMusic : *block.LayerRecords;
                       if (!showRow(row))
                           return false;
                       const int32_t y = row.Top() + std::min(row.Height(), 40) / 2;
                       for (int32_t tries = 0; tries < 20; ++tries) {
                           const int32_t x = TimeLineLeftPanel + 4 +
                                             Pick(R, std::max(1, rowsRight() - TimeLineLeftPanel - 8));
                           bool empty = true;
                           for (const TTrackDrawInfo &e : row.VisibleTracks) {
                               const auto [l, r] = drawnSpan(row, e);
                               if (x >= l - 3 && x <= r + 3 && y >= e.Rect.Top - 3 && y <= e.Rect.Bottom + 3)
                                   empty = false;
                           }
                           if (!empty)
                               continue;
                           const TTargets was = DrawnPieces(m);
                           if (!press(TPoint{x, y}))
                               return false;
                           const TTargets now = DrawnPieces(m);
                           EXPECT_TRUE(now.empty())
                               << "a press on empty row space at " << x << ", " << y << " of the "
                               << (&row == block.LayerMusic.get() ? "music" : "voice") << " row, with "
                               << Listed(was) << " selected before, left " << Listed(now)
                               << " drawn selected";
                           return DrawnClips(m).empty();
                       }
                       return false;
                   },
                   [&] {
                       PressDeleteOnTimeline(f);
                       return true;
                   },
                   nullptr, drawnPiecesGone};
        c.DrawnTargets = true;
        commands.push_back(std::move(c));
    }
    // A piece too short to see but for its marker, pressed on itself or on the marker beside it
    // after another piece was clicked: the press selects it alone, and Delete takes it.
    {
        TCommand c{"Sound rows, a press on a piece under 3 px wide or on its marker, then Delete",
                   [&](std::mt19937 &R) {
                       playHeadElsewhere(R, -1);
                       clickSomePiece(R);
                       std::vector<std::pair<TTimeLineLayerTracks *, TTrackDrawInfo>> narrow;
                       for (TTimeLineLayerTracks *row : {block.LayerMusic.get(), block.LayerRecords.get()}) {
                           row->UpdateVisibleTracks();
                           for (const TTrackDrawInfo &e : row->VisibleTracks)
                               if (e.Rect.Right - e.Rect.Left < 3)
                                   narrow.emplace_back(row, e);
                       }
                       if (narrow.empty())
                           return false;
                       const auto &[picked, entry] = narrow[size_t(Pick(R, int32_t(narrow.size())))];
                       TTimeLineLayerTracks &row = *picked;
                       const int32_t index = entry.Index;
                       if (!showRow(row))
                           return false;
                       const TTrackDrawInfo *e = nullptr;
                       for (const TTrackDrawInfo &v : row.VisibleTracks)
                           if (v.Index == index)
                               e = &v;
                       if (!e)
                           return false;
                       const auto [l, r] = drawnSpan(row, *e);
                       const int32_t x = l + Pick(R, std::max(1, r - l));
                       const int32_t y = (e->Rect.Top + e->Rect.Bottom) / 2;
                       // Nothing else drawn there, and all of it in view.
                       for (const TTrackDrawInfo &v : row.VisibleTracks) {
                           const auto [vl, vr] = drawnSpan(row, v);
                           if (v.Index != index && x >= vl - 2 && x <= vr + 2 && y >= v.Rect.Top &&
                               y <= v.Rect.Bottom)
                               return false;
                       }
                       if (l < TimeLineLeftPanel || r >= rowsRight())
                           return false;
                       const std::string key = rowKey(row, index);
                       const TTargets was = DrawnPieces(m);
                       if (!press(TPoint{x, y}))
                           return false;
                       const TTargets now = DrawnPieces(m);
                       EXPECT_TRUE(now == TTargets{key})
                           << "a press at " << x << ", " << y << " on " << key << ", drawn from "
                           << e->Rect.Left << " to " << e->Rect.Right << " px with its marker from " << l
                           << " to " << r << ", with " << Listed(was) << " selected before, left "
                           << Listed(now) << " drawn selected";
                       chosenItem = key;
                       return DrawnClips(m).empty();
                   },
                   [&] {
                       PressDeleteOnTimeline(f);
                       return true;
                   },
                   nullptr, drawnPiecesGone};
        c.DrawnTargets = true;
        commands.push_back(std::move(c));
    }

    // The layer rows laid out and scrolled into view, as a user scrolls up to them.
    const auto showLayerRows = [&] {
        TTimeLineEx &t = *f.TimeLineControl();
        t.Resize();
        if (TImageScrollBar *bar = t.VertScrollBar(); bar && block.LayerLayers->Top() < 0)
            bar->SetPosition(0);
        t.Resize();
        block.LayerLayers->UpdateVisibleLayers();
        block.LayerVideoLayers->UpdateVisibleLayers();
        return block.LayerLayers->Top() >= 0;
    };
    using TLayerRow = std::pair<TTimeLineLayerLayers *, TlayersList *>;
    const std::vector<TLayerRow> layerRows = {{block.LayerLayers.get(), m.LayersList()},
                                              {block.LayerVideoLayers.get(), m.VideoLayersList()}};
    const auto layerKey = [&](const TLayerRow &Row, int32_t Index) {
        return std::string(Row.second == m.LayersList() ? "layer " : "video layer ") +
               std::to_string(Row.second->GetLayer(Index)->ID());
    };
    // Where a layer is drawn: its skin's ends are drawn whole however short it is.
    const auto layerSpan = [&](const TTimeLineLayerLayers &Row, const TLayerDrawInfo &E) {
        const TStretchDrawer &d = Row.FTrackDrawer.NormalDrawer;
        const int32_t l = d.BitmapLeft ? d.BitmapLeft->Width() : 0,
                      r = d.BitmapRight ? d.BitmapRight->Width() : 0;
        return std::pair{std::min(E.Rect.Left, E.Rect.Right - r), std::max(E.Rect.Right, E.Rect.Left + l)};
    };
    // Whether a layer of Row other than Skip is drawn within Margin pixels of (X, Y).
    const auto layerNear = [&](const TTimeLineLayerLayers &Row, int32_t X, int32_t Y, int32_t Margin,
                               int32_t Skip) {
        for (const TLayerDrawInfo &e : Row.VisibleLayers) {
            const auto [l, r] = layerSpan(Row, e);
            if (e.Index != Skip && X >= l - Margin && X <= r + Margin && Y >= e.Rect.Top - Margin &&
                Y <= e.Rect.Bottom + Margin)
                return true;
        }
        return false;
    };
    const auto drawnLayersGone = [&](TWalkTimes &E, const TWalkTimes &) {
        for (const std::string &key : DrawnLayers(m)) {
            E.Rows.erase(key);
            E.Gone.insert(key);
        }
    };
    // A layer wide enough to click on its body clicked, as a user selects it before pressing
    // elsewhere; false when none is in view.
    const auto clickSomeLayer = [&](std::mt19937 &R) {
        if (!showLayerRows())
            return false;
        std::vector<std::pair<TLayerRow, TPoint>> bodies;
        for (const TLayerRow &row : layerRows)
            for (const TLayerDrawInfo &e : row.first->VisibleLayers) {
                const TRect &r = e.Rect;
                if (r.Width() <= 24 || r.Left < TimeLineLeftPanel || r.Right >= rowsRight() || r.Top < 0 ||
                    r.Bottom >= f.TimeLineControl()->Height())
                    continue;
                // Off the badges, which open their own tools.
                for (int32_t y = r.Bottom - 4; y > r.Top + 2; y -= 6) {
                    const TPoint at{(r.Left + r.Right) / 2, y};
                    const THitTestInfoLayer h = row.first->HitTestLayerAtPos(at.X, at.Y, -1);
                    if (h.IsLayer && h.IsBtnEffect == btnNone && h.LayerIndex == e.Index &&
                        !h.IsSoundMarker && !h.IsSoundLine) {
                        bodies.emplace_back(row, at);
                        break;
                    }
                }
            }
        if (bodies.empty())
            return false;
        const auto &[row, at] = bodies[size_t(Pick(R, int32_t(bodies.size())))];
        return press(at) && DrawnLayers(m).size() == 1;
    };
    // A layer selected, then a press on a layer row where nothing is drawn: the press lets the
    // layer go, and a Delete after it takes nothing.
    {
        TCommand c{"Layer rows, a layer clicked, then a press on empty row space, then Delete",
                   [&](std::mt19937 &R) {
                       playHeadElsewhere(R, -1);
                       if (!clickSomeLayer(R))
                           return false;
                       const TLayerRow &row = layerRows[size_t(Pick(R, 2))];
                       TTimeLineLayerLayers &layer = *row.first;
                       const int32_t level = layer.LevelHeight();
                       const int32_t y = layer.Top() + 4 + Pick(R, std::max(1, layer.Height() - 8));
                       if (y < 0 || y >= f.TimeLineControl()->Height() || level <= 0)
                           return false;
                       for (int32_t tries = 0; tries < 20; ++tries) {
                           const int32_t x = TimeLineLeftPanel + 4 +
                                             Pick(R, std::max(1, rowsRight() - TimeLineLeftPanel - 8));
                           if (layerNear(layer, x, y, 3, -1))
                               continue;
                           const TTargets was = DrawnLayers(m);
                           if (!press(TPoint{x, y}))
                               return false;
                           const TTargets now = DrawnLayers(m);
                           EXPECT_TRUE(now.empty())
                               << "a press on empty row space at " << x << ", " << y << " of the "
                               << (row.second == m.LayersList() ? "layer" : "video layer") << " row, with "
                               << Listed(was) << " selected before, left " << Listed(now)
                               << " drawn selected";
                           return DrawnClips(m).empty() && DrawnPieces(m).empty();
                       }
                       return false;
                   },
                   [&] {
                       PressDeleteOnTimeline(f);
                       return true;
                   },
                   nullptr, drawnLayersGone};
        c.DrawnTargets = true;
        commands.push_back(std::move(c));
    }
    // The zoom and the scroll the narrow layer's press found, given back after its Delete.
    std::optional<std::pair<double, int32_t>> zoomBack;
    const auto giveZoomBack = [&] {
        if (!zoomBack)
            return;
        block.SetScale(zoomBack->first);
        f.TimeLineControl()->Resize();
        if (TImageScrollBar *bar = f.TimeLineControl()->ScrollBar())
            bar->SetPosition(zoomBack->second);
        f.TimeLineControl()->Resize();
        zoomBack.reset();
    };
    // The layers under 3 pixels wide, by row and list index.
    const auto narrowLayers = [&] {
        std::vector<std::pair<size_t, int32_t>> narrow;
        for (size_t k = 0; k < layerRows.size(); ++k)
            for (const TLayerDrawInfo &e : layerRows[k].first->VisibleLayers)
                if (e.Rect.Right - e.Rect.Left < 3)
                    narrow.emplace_back(k, e.Index);
        return narrow;
    };
    // A layer too short to see but for its skin's ends, pressed on itself or on its skin beside it
    // after another layer or a piece was clicked: the press selects it alone, and Delete takes it.
    // With none that short at the walk's zoom, the timeline is zoomed out as a user zooms out until
    // one is, and zoomed back after the Delete.
    const auto pressNarrowLayer = [&](std::mt19937 &R) {
        playHeadElsewhere(R, -1);
        if (!clickSomeLayer(R))
            clickSomePiece(R);
        if (!showLayerRows())
            return false;
        std::vector<std::pair<size_t, int32_t>> narrow = narrowLayers();
        if (narrow.empty()) {
            const TLayerRow &row = layerRows[size_t(Pick(R, 2))];
            if (row.second->Count() == 0)
                return false;
            const TLayerTrack *l = row.second->GetLayer(Pick(R, row.second->Count()));
            TImageScrollBar *bar = f.TimeLineControl()->ScrollBar();
            zoomBack = std::pair{block.Scale(), bar ? bar->Position() : 0};
            // The zoom-out button, as a user zooms out.
            for (int32_t i = 0; i < 40 && block.TimeToPx(l->GetSpeedCutEnd() - l->CutBegin) > 2; ++i)
                f.TimeLineControl()->ScaleButtonClick(false);
            if (!showLayerRows())
                return false;
            narrow = narrowLayers();
            if (narrow.empty())
                return false;
        }
        const auto [k, index] = narrow[size_t(Pick(R, int32_t(narrow.size())))];
        const TLayerRow &row = layerRows[k];
        const TLayerDrawInfo *e = nullptr;
        for (const TLayerDrawInfo &v : row.first->VisibleLayers)
            if (v.Index == index)
                e = &v;
        if (!e)
            return false;
        const auto [l, r] = layerSpan(*row.first, *e);
        const int32_t x = l + Pick(R, std::max(1, r - l));
        const int32_t y = e->Rect.Top + 2 + Pick(R, std::max(1, e->Rect.Height() - 4));
        // Nothing else drawn there, and all of it in view (the rows draw from the pixel after the
        // left panel's edge).
        if (layerNear(*row.first, x, y, 2, index) || l <= TimeLineLeftPanel || r >= rowsRight() ||
            e->Rect.Top < 0 || e->Rect.Bottom >= f.TimeLineControl()->Height())
            return false;
        const std::string key = layerKey(row, index);
        const TRect bar = e->Rect;
        const TTargets was = DrawnItems(m);
        const THitTestInfoLayer hit = row.first->HitTestLayerAtPos(x, y, -1);
        if (!press(TPoint{x, y}))
            return false;
        const TTargets now = DrawnLayers(m);
        EXPECT_TRUE(now == TTargets{key})
            << "a press at " << x << ", " << y << " on " << key << ", drawn from " << bar.Left << " to "
            << bar.Right << " px with its skin from " << l << " to " << r << ", with " << Listed(was)
            << " selected before, left " << Listed(now) << " drawn selected (the hit test before the press: "
            << (hit.LayerIndex >= 0 ? layerKey(row, hit.LayerIndex) : std::string("nothing"))
            << (hit.IsLeftCut    ? ", left border"
                : hit.IsRigthCut ? ", right border"
                : hit.IsLayer    ? ", body"
                                 : "")
            << "; play head at " << block.TimePosition() << " ms)";
        chosenItem = key;
        return DrawnClips(m).empty() && DrawnPieces(m).empty();
    };
    {
        TCommand c{"Layer rows, a press on a layer under 3 px wide or on its skin beside it, then Delete",
                   [&](std::mt19937 &R) {
                       const bool pressed = pressNarrowLayer(R);
                       if (!pressed)
                           giveZoomBack();
                       return pressed;
                   },
                   [&] {
                       PressDeleteOnTimeline(f);
                       giveZoomBack();
                       return true;
                   },
                   nullptr, drawnLayersGone};
        c.DrawnTargets = true;
        commands.push_back(std::move(c));
    }

    int32_t alongLeft = 0;
    size_t alongCommand = 0;
    size_t typeBack = 0;
    while (std::strcmp(commands[typeBack].Name, "Clip panel, the photo's length typed back") != 0)
        ++typeBack;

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
                << Difference(states[i - 1], now, stored[i - 1], StoredItems(f))
                << "\n  now:" << Describe(TimesOf(f));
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
    // Steps whose command ran and rightly changed nothing, as a Delete after a press on empty space.
    std::map<std::string, int32_t> unchanged;
    std::map<std::string, int64_t> spent;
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
        // A length typed is typed back at the next step, transitions are set along the film for a
        // few steps; otherwise any command.
        const bool typingBack = lengthToTypeBack.has_value();
        const bool pastingCut = !typingBack && pasteCut;
        pasteCut = false;
        continuingAlong = !typingBack && !pastingCut && alongLeft > 0;
        size_t drawn = typingBack        ? typeBack
                       : pastingCut      ? pasteCutCommand
                       : continuingAlong ? alongCommand
                                         : size_t(Pick(rng, int32_t(commands.size())));
        // The paste after a cut is drawn only right after it; the presses on clips, which wait for
        // the preview's seeks, a quarter as often as the others, to keep the walk's time.
        if (!typingBack && !pastingCut && !continuingAlong)
            while (drawn == pasteCutCommand || (commands[drawn].Seldom && Pick(rng, 4) != 0))
                drawn = size_t(Pick(rng, int32_t(commands.size())));
        const TCommand &c = commands[drawn];
        if (continuingAlong)
            --alongLeft;
        else if (std::strncmp(c.Name, "Transitions page, a transition's place", 38) == 0)
            alongLeft = 3, alongCommand = drawn;
        if (Skipped(c.Name)) {
            alongLeft = 0;
            lengthToTypeBack.reset();
            continue;
        }
        SCOPED_TRACE(trace(c.Name));
        QElapsedTimer stepClock;
        stepClock.start();
        // The time each command's steps took, checks included, for the long runs' figures.
        const struct TStepTime {
            QElapsedTimer &Clock;
            int64_t &Sum;
            ~TStepTime() { Sum += Clock.elapsed(); }
        } stepTime{stepClock, spent[c.Name]};
        if (!continuingAlong)
            DeselectEverything(f);
        const bool chosenOk = c.Choose(rng);
        if (typingBack)
            lengthToTypeBack.reset();
        if (!chosenOk)
            continue;
        const std::string before = WalkText(f);
        const TStoredItems itemsBefore = StoredItems(f);
        const TWalkTimes timesBefore = TimesOf(f);
        TTargets targets = c.DrawnTargets ? DrawnItems(m) : SelectedItems(m);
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
            if (ran)
                ++unchanged[c.Name];
            // An undo step it made anyway shows in the round's walk back to its start.
            EXPECT_TRUE(after == before) << "a refused command changed the project";
            // Nor an undo step that changes nothing: Undo would seem to do nothing once.
            EXPECT_EQ(std::make_pair(f.History()->Count(), f.History()->HistoryIndex()), history)
                << "a command that changed nothing left an undo step";
            continue;
        }
        ++done[c.Name];
        const TStoredItems itemsAfter = StoredItems(f);
        const TWalkTimes timesAfter = TimesOf(f);
        TWalkTimes expected = timesBefore;
        if (c.Timing)
            c.Timing(expected, timesAfter);
        // The transitions beside a selected clip are predicted too: only the rows' own items of
        // the step are left out.
        TTargets ownRows;
        for (const std::string &key : targets)
            if (key.rfind("transition ", 0) != 0 && key.rfind("clip ", 0) != 0)
                ownRows.insert(key);
        const std::string moved = TimingDifference(expected, timesAfter, ownRows);
        EXPECT_TRUE(moved.empty()) << "the rows are not where the timing rules put them:" << moved
                                   << "\n  before:" << Describe(timesBefore)
                                   << "\n  after: " << Describe(timesAfter);
        targets.insert(expected.Reshaped.begin(), expected.Reshaped.end());
        targets.insert(expected.Gone.begin(), expected.Gone.end());
        ExpectUntouchedKept(WithoutTiming(itemsBefore), WithoutTiming(itemsAfter), targets);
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
        counts += "\n  " + std::to_string(n) + " x " + name + " (" + std::to_string(spent[name]) + " ms)";
    for (const auto &[name, n] : unchanged)
        counts += "\n  " + std::to_string(n) + " x " + name + ", nothing changed";
    std::cout << "edit walk: seed " << seed << ", " << step << " steps in " << clock.elapsed() << " ms"
              << counts << std::endl;
}

} // namespace editwalk
