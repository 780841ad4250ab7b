// The preview shows the frame at the time cursor after every edit and every seek: a film of photos and
// videos, each one colour, with transitions; photos deleted by the key, the Edit menu and the
// right-click menu, cut, undone and redone, in the timeline and the storyboard view, while the cursor
// stands on them or elsewhere; seeks by the ruler, the play head, a clip, Home, End and the arrows.
// Each time the drawn preview's middle is read and matched to the clip under the cursor, or within a
// transition's overlap to a mix of its two clips.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "WaitSteps.h"

#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

using gui::Main;

// One clip of the test film. File is a bare name without a folder, and Colour is both what the
// test paints into that file and what the preview is later compared with, so the two ends agree by
// sharing this table.
struct TFilmClip {
    const char *File;
    QColor Colour;
};
// Photos and videos one after another, each its own colour.
const TFilmClip KFilm[] = {
    {"p-red.png", QColor(0xC8, 0x32, 0x32)},     {"v-green.mp4", QColor(0x32, 0xB4, 0x46)},
    {"p-blue.png", QColor(0x32, 0x50, 0xC8)},    {"v-yellow.mp4", QColor(0xD2, 0xC8, 0x32)},
    {"p-magenta.png", QColor(0xC8, 0x32, 0xC8)}, {"p-cyan.png", QColor(0x32, 0xC8, 0xC8)}};
// An index into KFilm is the identity of a clip throughout this code, and the literal numbers in
// the steps below mean these places: 0 red, 1 green, 2 blue, 3 yellow, 4 magenta, 5 cyan.
// Reordering the table changes what those steps click and delete.
constexpr int KFilmCount = int(std::size(KFilm));
// Near a clip's border the picture may be either clip's: a frame's time either side.
constexpr int64_t KBorderMs = 120;

// Compares the name without its folder, since the project holds a path and KFilm only a name. The
// match is exact, and -1 means the file is none of the film's.
int FilmIndexOf(const QString &File)
{
    const QString name = QFileInfo(File).fileName();
    for (int i = 0; i < KFilmCount; ++i)
        if (name == QLatin1String(KFilm[i].File))
            return i;
    return -1;
}

// A clip of the film as the project holds it now: which file, where it starts and how long it lasts
// on the timeline (ms).
struct TPlaced {
    // Index into KFilm, or -1 for a clip whose file is not in the table. It names the picture, not
    // the place: after a divide two clips carry the same value.
    int Film = -1;
    int64_t Start = 0;
    // Includes the overlaps with both neighbours, so with transitions the next clip starts before
    // Start + Length.
    int64_t Length = 0;
};

// Clips stands in timeline order, so a position in the vector is also the frame's index in the
// model. PlacedIndex and the clicks that take an index depend on that.
struct TFilmNow {
    std::vector<TPlaced> Clips;
    int64_t Cursor = 0;
};

// Reads the clips and the cursor within one OnMain call and hands back plain numbers, so callers
// hold no pointers into the project. Each call reads afresh; after an edit an older result no
// longer fits.
TFilmNow FilmNow(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TFilmNow now;
        TMainForm *f = Main();
        // With no main form or project editor the result is an empty film at cursor 0 rather than
        // a failure, so a polling caller just tries again.
        if (!f || !f->ProjectEditor())
            return now;
        const TTimeLineModel &m = *f->TimeLineControl()->Model();
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i) {
            const TVideoItem *item = m.FrameList()->GetFrame(i)->DataPointer();
            const auto *video = dynamic_cast<const TVideoItemFile *>(item);
            const auto *photo = dynamic_cast<const TVideoItemPhoto *>(item);
            TPlaced p;
            // A clip is a video, a photo or neither; the last kind gets a name that matches
            // nothing and so the index -1, but it still takes its place in the vector to keep the
            // indexes in step.
            p.Film = FilmIndexOf(video ? video->VideoFile : photo ? photo->PhotoFile : QString());
            // The project keeps the offset in microseconds, everything here counts in
            // milliseconds: 4500000 becomes 4500.
            p.Start = item ? item->time_offset_us / 1000 : 0;
            // The cut duration is counted at normal speed, so it is divided by the speed to get
            // the time taken on the timeline: 12000 ms at speed 2 last 6000 ms.
            p.Length = item ? std::llround(double(item->GetCutDuration()) / item->UpdateVideo.SpeedVideo) : 0;
            now.Clips.push_back(p);
        }
        now.Cursor = f->TimeLineControl()->TimeLineBlock()->TimePosition();
        return now;
    });
}

QString FilmNames(const std::vector<int> &Films)
{
    // Used for messages only. An index of -1 must be caught here because it cannot be looked up in
    // KFilm.
    QStringList l;
    for (const int i : Films)
        l << (i >= 0 ? QString::fromLatin1(KFilm[i].File) : QStringLiteral("nothing known"));
    return l.join(QStringLiteral(" or "));
}

// Which film clip the drawn preview shows in its middle; -1 for none of them (black, a blend).
int PreviewFilm(const QImage &Shot)
{
    // The middle quarter of the width and height, from 3/8 to 5/8: for a 320 by 180 shot that is
    // 80 by 45 pixels starting at 120, 67. Averaging an area evens out small flaws of scaling and
    // video compression.
    const QRect middle(Shot.width() * 3 / 8, Shot.height() * 3 / 8, Shot.width() / 4, Shot.height() / 4);
    const QColor c = gui::MeanColour(Shot, middle);
    // The distance is the sum of the three channel differences and must stay under 90. Half red,
    // half green is about (125, 115, 60), 150 away from either, so it counts as no clip.
    int best = -1, bestDist = 90;
    for (int i = 0; i < KFilmCount; ++i) {
        const QColor &k = KFilm[i].Colour;
        const int d =
            std::abs(c.red() - k.red()) + std::abs(c.green() - k.green()) + std::abs(c.blue() - k.blue());
        // The nearest colour has to win, not the first one within reach: blue and cyan are only
        // 120 apart, so a colour between them can be under 90 from both.
        if (d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

// Whether the preview's middle is a mix of two of the clips Films, as a fade between them draws it: its
// colour lies near the line between theirs.
bool OnAMix(const QImage &Shot, const std::vector<int> &Films)
{
    // The same middle area as in PreviewFilm, so both judge the same pixels. The entries of Films
    // must be valid indexes into KFilm, and fewer than two of them give false.
    const QRect middle(Shot.width() * 3 / 8, Shot.height() * 3 / 8, Shot.width() / 4, Shot.height() / 4);
    const QColor c = gui::MeanColour(Shot, middle);
    const double p[3] = {double(c.red()), double(c.green()), double(c.blue())};
    for (size_t i = 0; i < Films.size(); ++i)
        for (size_t j = i + 1; j < Films.size(); ++j) {
            // Treats the colours as points in red, green, blue space: the blend of a and b at
            // share t is a + t * (b - a), so a fade moves along the straight line from one to the
            // other.
            const QColor &a = KFilm[Films[i]].Colour, &b = KFilm[Films[j]].Colour;
            const double u[3] = {double(a.red()), double(a.green()), double(a.blue())};
            const double d[3] = {double(b.red() - a.red()), double(b.green() - a.green()),
                                 double(b.blue() - a.blue())};
            // The dot product with d divided by d's squared length gives the share t of the
            // nearest blend. For red to green at (125, 115, 60), dot is 19900 and len 39800, so t
            // is 0.5.
            double dot = 0, len = 0;
            for (int k = 0; k < 3; ++k) {
                dot += (p[k] - u[k]) * d[k];
                len += d[k] * d[k];
            }
            // The clamp keeps t between the two clips, so either pure colour passes but nothing
            // beyond them does. Two pieces of one divided clip have the same colour and len 0; t
            // is then 0 and the test is the plain distance to that colour.
            const double t = len > 0 ? std::clamp(dot / len, 0.0, 1.0) : 0.0;
            double dist = 0;
            for (int k = 0; k < 3; ++k)
                dist += (p[k] - u[k] - t * d[k]) * (p[k] - u[k] - t * d[k]);
            // Straight-line distance here, not the sum of differences used in PreviewFilm, so the
            // two limits cannot be compared number by number.
            if (std::sqrt(dist) < 40)
                return true;
        }
    return false;
}

// The story's eye: after each step the still preview is matched to the clip under the cursor. Within a
// transition's overlap the preview may show either clip or their blend; past the film's end anything.
class TPreviewWatch
{
public:
    explicit TPreviewWatch(gui::TGuiDriver &D) : FD(D) {}

    void Check(const QString &Label)
    {
        // The picture is awaited before the film is read: the shot has to be the settled one, and
        // the cursor and clips read afterwards are those it is judged by. A caller first waits for
        // its edit to reach the project.
        const QImage shot = gui::WaitPreviewStill(FD);
        const TFilmNow now = FilmNow(FD);
        // Collects the clips at the cursor, each widened by the border on both sides. A clip from
        // 2000 lasting 4000 ms counts for cursors from 1880 up to, but not including, 6120, so at
        // a plain joint both neighbours are in the list.
        std::vector<int> under;
        for (const TPlaced &p : now.Clips)
            if (now.Cursor >= p.Start - KBorderMs && now.Cursor < p.Start + p.Length + KBorderMs)
                under.push_back(p.Film);
        const int shows = PreviewFilm(shot);
        const QRect middle(shot.width() * 3 / 8, shot.height() * 3 / 8, shot.width() / 4, shot.height() / 4);
        const QString seen = shows >= 0
                                 ? FilmNames({shows})
                                 : QStringLiteral("the colour %1").arg(gui::MeanColour(shot, middle).name());
        // One clip under the cursor must be matched exactly; two or more accept any blend,
        // including either pure colour. With none, past the end or in an empty film, the look
        // counts as right.
        bool right = true;
        if (under.size() == 1)
            right = shows == under.front();
        else if (under.size() > 1)
            right = OnAMix(shot, under);
        // Nowhere on the preview, not even in a transition's part of it, shows a clip that is not at
        // the cursor (a deleted one above all).
        QStringList strays;
        // Looks at the whole picture, not just the middle, because a transition that uncovers the
        // frame piece by piece can have a correct middle and a foreign clip beside it. A share up
        // to 0.03 is let pass.
        if (!under.empty())
            for (int i = 0; i < KFilmCount; ++i)
                if (std::find(under.begin(), under.end(), i) == under.end() &&
                    gui::ShareNear(shot, shot.rect(), KFilm[i].Colour, 30) > 0.03)
                    strays << QString::fromLatin1(KFilm[i].File);
        right = right && strays.isEmpty();
        std::fprintf(
            stderr, "[gui] preview %s: cursor %lld ms, under it %s, shows %s%s%s\n", qPrintable(Label),
            static_cast<long long>(now.Cursor), qPrintable(FilmNames(under)), qPrintable(seen),
            qPrintable(strays.isEmpty() ? QString()
                                        : QStringLiteral(" and parts of ") + strays.join(QLatin1Char(','))),
            right ? "" : "  <-- WRONG");
        ++FChecks;
        // A wrong look is kept with a screenshot and the story goes on, so one run reports all of
        // them. The test fails on these only when ExpectAllRight is called.
        if (!right) {
            FD.Shot(QStringLiteral("wrong-") + QString(Label).replace(QLatin1Char(' '), QLatin1Char('-')));
            FWrong << QStringLiteral("%1 (cursor %2 ms, under it %3, shows %4%5)")
                          .arg(Label)
                          .arg(now.Cursor)
                          .arg(FilmNames(under), seen,
                               strays.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" and parts of ") + strays.join(QLatin1Char(',')));
        }
    }

    // Must come after the last Check, as it judges what has been gathered so far.
    void ExpectAllRight()
    {
        std::fprintf(stderr, "[gui] preview checks: %d, wrong: %d\n", FChecks, int(FWrong.size()));
        FD.Expect(FWrong.isEmpty(),
                  QStringLiteral("the preview showed another clip than the one at the cursor: ") +
                      FWrong.join(QStringLiteral("; ")));
    }

private:
    // Held by reference: the driver has to outlive the watch.
    gui::TGuiDriver &FD;
    int FChecks = 0;
    // One readable line for each wrong look. The list being empty is the condition for passing.
    QStringList FWrong;
};

// The index on the timeline of the film's clip Film; -1 when it is not in the project.
int32_t PlacedIndex(gui::TGuiDriver &D, int Film)
{
    // The first match wins. While a film clip is there twice, after a divide or when the same
    // photo is added again, this gives the earlier one on the timeline.
    const TFilmNow now = FilmNow(D);
    for (size_t i = 0; i < now.Clips.size(); ++i)
        if (now.Clips[i].Film == Film)
            return int32_t(i);
    return -1;
}

// The middle of the film clip's own stretch, outside the overlaps with its neighbours (ms).
int64_t MiddleOf(gui::TGuiDriver &D, int Film)
{
    // The film is read here and again in PlacedIndex, so no edit may be under way between the two,
    // or the index would belong to another list.
    const TFilmNow now = FilmNow(D);
    const int32_t i = PlacedIndex(D, Film);
    D.Expect(i >= 0, QStringLiteral("%1 is not on the timeline").arg(QLatin1String(KFilm[Film].File)));
    const TPlaced &p = now.Clips[size_t(i)];
    // The clip's own stretch runs from the end of the clip before to the start of the clip after.
    // With clips at 0 to 5000, 3000 to 8000 and 6000 to 11000 the second one's is 5000 to 6000,
    // and its middle 5500.
    const int64_t from = i > 0 ? now.Clips[size_t(i) - 1].Start + now.Clips[size_t(i) - 1].Length : p.Start;
    const int64_t to = size_t(i) + 1 < now.Clips.size() ? now.Clips[size_t(i) + 1].Start : p.Start + p.Length;
    // Clamped to the clip itself, so that a gap beside it could not pull the point outside.
    return (std::max(from, p.Start) + std::min(to, p.Start + p.Length)) / 2;
}

// The ruler's point at time Ms, on the screen.
QPoint RulerAt(gui::TGuiDriver &D, int64_t Ms)
{
    // Time becomes pixels from the film's start; the left panel's width is added and the
    // horizontal scroll taken off. A time that is scrolled away gives a point outside the visible
    // ruler, while differences between two points do not depend on the scroll.
    return D.OnMain([Ms] {
        TMainForm *f = Main();
        const TTimeLineBlock &b = *f->TimeLineControl()->TimeLineBlock();
        return f->TimeLineControl()->Widget()->mapToGlobal(
            QPoint(TimeLineLeftPanel + b.TimeToPx(Ms) - b.HPos(), 8));
    });
}

// Near: within a few pixels, as a hand on the play head's knob lands.
void WaitCursorNear(gui::TGuiDriver &D, int64_t Ms, const QString &What, int64_t Within = 200)
{
    // Kept outside the waiting lambda so that a failure reports the last position seen, not only
    // that the wait ran out.
    int64_t at = FilmNow(D).Cursor;
    D.Until(
        [&] {
            at = FilmNow(D).Cursor;
            return std::llabs(at - Ms) < Within;
        },
        15000);
    D.Expect(std::llabs(at - Ms) < Within,
             QStringLiteral("%1: the cursor stands at %2 ms, not %3").arg(What).arg(at).arg(Ms));
}

void ClickRuler(gui::TGuiDriver &D, int64_t Ms)
{
    // Waits out the double-click time first, so that a press soon after another click is not taken
    // as its second half.
    D.PastDoubleClick();
    D.Display().Click(RulerAt(D, Ms));
    WaitCursorNear(D, Ms, QStringLiteral("the cursor at %1 ms").arg(Ms));
}

// Clicks the film clip's box on the slide row (or the storyboard) at share X of its width, and waits
// until it is the clip drawn selected.
void ClickClip(gui::TGuiDriver &D, int Film, double X = 0.5)
{
    // Looked up at the time of the click, because deleting or moving clips shifts the indexes. In
    // the storyboard X plays no part: the tile is pressed in its middle.
    const int32_t i = PlacedIndex(D, Film);
    if (D.OnMain([] { return Main()->TimeLineControl()->Model()->Mode() == tlmStoryBoard; })) {
        // The storyboard's tile is found by its picture, as the eye finds it.
        const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
        const QImage shot = D.Grab(line);
        const QRect tile = gui::ColourBox(shot, shot.rect(), KFilm[Film].Colour, 30, 400);
        D.Expect(!tile.isEmpty(),
                 QStringLiteral("the storyboard shows no tile of %1").arg(QLatin1String(KFilm[Film].File)));
        D.PastDoubleClick();
        // The tile was found within the grabbed picture, so the control's corner is added to get
        // back to screen coordinates.
        D.Display().Click(line.topLeft() + tile.center());
        gui::WaitClipCurrent(D, i);
        return;
    }
    const QRect box = gui::ExpectedSlideRowBox(D, i);
    int x = box.left() + int(box.width() * X);
    // Left of the picture the box shows the transition from the clip before, which a press selects.
    if (i > 0 && D.OnMain([] { return Main()->TimeLineControl()->Model()->Mode() == tlmTimeLine; }))
        x = std::max(x, gui::ExpectedTransitionBox(D, i - 1).right() + 4);
    D.PastDoubleClick();
    D.Display().Click(QPoint(x, box.center().y()));
    gui::WaitClipCurrent(D, i);
}

// The middle of the overlap between the film clip Film and the clip after it (ms).
int64_t OverlapAfter(gui::TGuiDriver &D, int Film)
{
    // From the next clip's start to this clip's end is the overlap: with an end at 5000 and a next
    // start at 3000 the result is 4000. Without a transition both are the same and the result is
    // the joint.
    const TFilmNow now = FilmNow(D);
    const int32_t i = PlacedIndex(D, Film);
    D.Expect(i >= 0 && size_t(i) + 1 < now.Clips.size(),
             QStringLiteral("no clip after %1").arg(QLatin1String(KFilm[Film].File)));
    const TPlaced &p = now.Clips[size_t(i)];
    return (now.Clips[size_t(i) + 1].Start + p.Start + p.Length) / 2;
}

// The film clip selected by a click on it, then the play head dragged to Ms, which leaves it
// selected.
void SelectAndPlaceCursor(gui::TGuiDriver &D, int Film, int64_t Ms)
{
    // The click comes first because it moves the cursor onto the clip; placing the cursor before
    // it would be lost.
    ClickClip(D, Film, 0.6);
    const int32_t i = PlacedIndex(D, Film);
    D.PastDoubleClick();
    D.Drag(RulerAt(D, FilmNow(D).Cursor), RulerAt(D, Ms), 12);
    // The drag may miss by up to 600 ms. In the middle of a 2000 ms overlap there are 1000 ms to
    // each side, so the cursor is still within it.
    WaitCursorNear(D, Ms, QStringLiteral("the play head dragged"), 600);
    // The edit that follows acts on the selection, so exactly one clip must be selected and it
    // must be this one; otherwise the story would delete another clip and judge the wrong thing.
    D.Expect(D.OnMain([i] {
        const TTimeLineModel &m = *Main()->TimeLineControl()->Model();
        return m.IsSelect() == 1 && m.FrameList()->GetFrame(i)->Select();
    }),
             QStringLiteral("%1 is no longer selected").arg(QLatin1String(KFilm[Film].File)));
}

void WaitFilmCount(gui::TGuiDriver &D, size_t Count, const QString &What)
{
    D.WaitFor(What, [&] { return FilmNow(D).Clips.size() == Count; });
}

void WaitGoneFromFilm(gui::TGuiDriver &D, int Film, size_t Count)
{
    // The count is awaited first, as it shows that the edit has arrived; the second test then
    // makes sure it was this clip that went and not a neighbour.
    WaitFilmCount(D, Count, QStringLiteral("%1 clips left").arg(Count));
    D.Expect(PlacedIndex(D, Film) < 0,
             QStringLiteral("%1 is still on the timeline").arg(QLatin1String(KFilm[Film].File)));
}

void Undo(gui::TGuiDriver &D, size_t Count)
{
    // An open menu would take the click meant for the button, so it has to be gone first. Count is
    // the number of clips expected once the step is undone.
    gui::WaitMenusClosed(D);
    D.Click(QStringLiteral("SpeedButtonUndo"));
    WaitFilmCount(D, Count, QStringLiteral("Undo to give back %1 clips").arg(Count));
}

void Redo(gui::TGuiDriver &D, size_t Count)
{
    gui::WaitMenusClosed(D);
    D.Click(QStringLiteral("SpeedButtonRedo"));
    WaitFilmCount(D, Count, QStringLiteral("Redo to leave %1 clips").arg(Count));
}

void EditMenu(gui::TGuiDriver &D, const QString &Item)
{
    // Two menu commands can follow each other closely; the earlier menu must have closed before
    // the bar is clicked again.
    gui::WaitMenusClosed(D);
    D.ClickMenu({QStringLiteral("MenuBarLabel1"), Item});
}

} // namespace

// One long story on a single project, so each step starts from what the one before left. Every
// step that removes, adds or moves clips ends with all six back in their first order, which the
// later steps need because they address clips by fixed numbers. The transitions and the green
// video's double speed stay for the whole story.
GUI_PHASE(PreviewAfterEdits)
{
    TPreviewWatch watch(D);
    const size_t all = size_t(KFilmCount);
    // A click on the ruler in the middle of each clip there is.
    const auto SeekTour = [&](const QString &After) {
        // The list is taken once, since seeking changes no clip; MiddleOf reads the positions anew
        // for each click.
        const TFilmNow now = FilmNow(D);
        for (const TPlaced &p : now.Clips) {
            ClickRuler(D, MiddleOf(D, p.Film));
            watch.Check(
                QStringLiteral("%1, ruler click on %2").arg(After, QLatin1String(KFilm[p.Film].File)));
        }
    };

    D.Run(QStringLiteral("the film is added, with 2 s transitions, and the timeline zoomed in"), [&] {
        QStringList names;
        for (const TFilmClip &c : KFilm)
            names << QString::fromLatin1(c.File);
        gui::AddFilesThroughButton(D, C.Work, names, KFilmCount);
        gui::CloseUndoHint(D);
        const int width = D.ControlRect(QStringLiteral("TimeLine")).width();
        // Zooms until the film fills more than half of the control's width. The steps below press
        // single clips and transitions and drop the play head within a time limit, all of which
        // get harder the fewer pixels a second has.
        gui::ZoomTimelineIn(D, [&] {
            const TFilmNow now = FilmNow(D);
            const int64_t end = now.Clips.empty() ? 0 : now.Clips.back().Start + now.Clips.back().Length;
            return RulerAt(D, end).x() - RulerAt(D, 0).x() > width / 2;
        });
        // Stops before the last clip, which has none after it: item i holds the transition between
        // clips i and i + 1. One that already has a duration is left as it is.
        for (int32_t i = 0; i + 1 < KFilmCount; ++i) {
            const int32_t duration =
                D.OnMain([i] { return Main()->ProjectEditor()->Item(i)->Transition.Duration; });
            if (duration > 0)
                continue;
            D.ContextMenu(gui::ExpectedTransitionBox(D, i).center(),
                          {QStringLiteral("MI_EffectsDurations"), QStringLiteral("MI_EffectsDur2")});
            D.WaitForMain(QStringLiteral("the transition after clip %1 lasting 2 s").arg(i),
                          [i] { return Main()->ProjectEditor()->Item(i)->Transition.Duration == 2000; });
        }
        D.Shot(QStringLiteral("film"));
        watch.Check(QStringLiteral("the film just added"));
        const TFilmNow now = FilmNow(D);
        for (const TPlaced &p : now.Clips)
            std::fprintf(stderr, "[gui] film: %s at %lld for %lld ms\n", KFilm[p.Film].File,
                         static_cast<long long>(p.Start), static_cast<long long>(p.Length));
    });

    D.Run(QStringLiteral("the green video plays at double speed, set on the clip panel's mark"), [&] {
        ClickClip(D, 1);
        gui::WaitMainControlEnabled(D, QStringLiteral("SpeedButtonOptions"));
        D.Click(QStringLiteral("SpeedButtonOptions"));
        D.WaitShown(QStringLiteral("FormOptions"));
        D.Click(QStringLiteral("ButtonCtgSpeed"));
        D.WaitShown(QStringLiteral("Image_MarkerBand5"));
        D.Click(QStringLiteral("Image_MarkerBand5"));
        // Read from the project rather than from the panel, so the step passes only when the speed
        // has reached the clip. The value 2 is exact as a float, so == is enough.
        D.WaitForMain(QStringLiteral("the green video at double speed"),
                      [] { return Main()->ProjectEditor()->Item(1)->UpdateVideo.SpeedVideo == 2.0f; });
        D.Click(QStringLiteral("ButtonOptionsClose"));
        D.WaitGone(QStringLiteral("FormOptions"));
        const TFilmNow now = FilmNow(D);
        for (const TPlaced &p : now.Clips)
            std::fprintf(stderr, "[gui] film: %s at %lld for %lld ms\n", KFilm[p.Film].File,
                         static_cast<long long>(p.Start), static_cast<long long>(p.Length));
    });

    D.Run(QStringLiteral("seeks by the ruler, the play head, a clip, Home, End and the arrows"), [&] {
        for (int i = 0; i < KFilmCount; ++i) {
            ClickRuler(D, MiddleOf(D, i));
            watch.Check(QStringLiteral("ruler click on %1").arg(QLatin1String(KFilm[i].File)));
        }
        // The loop above ends on clip 5, so these drags go back, forward, back and forward again,
        // each over several clips.
        for (const int to : {1, 4, 2, 5}) {
            const int64_t at = FilmNow(D).Cursor;
            const int64_t want = MiddleOf(D, to);
            D.PastDoubleClick();
            D.Drag(RulerAt(D, at), RulerAt(D, want), 12);
            WaitCursorNear(D, want, QStringLiteral("the play head dragged"), 600);
            watch.Check(QStringLiteral("play head dragged onto %1").arg(QLatin1String(KFilm[to].File)));
        }
        // The preview has to follow a click on a clip too, not just a seek on the ruler: back to
        // 3, back to 0, then forward to 4.
        for (const int film : {3, 0, 4}) {
            ClickClip(D, film);
            watch.Check(QStringLiteral("click on %1").arg(QLatin1String(KFilm[film].File)));
        }
        D.Keys(QStringLiteral("Home"));
        D.Settle(300);
        watch.Check(QStringLiteral("Home"));
        // If the cursor stops exactly at the film's end, the border still counts the last clip as
        // under it, and the cyan photo is expected.
        D.Keys(QStringLiteral("End"));
        D.Settle(300);
        watch.Check(QStringLiteral("End"));
        ClickRuler(D, MiddleOf(D, 2));
        for (int k = 0; k < 3; ++k)
            D.Keys(QStringLiteral("Right"));
        // No position is expected after these keys, so there is a short pause instead of a wait;
        // Check then judges by wherever the cursor is.
        D.Settle(300);
        watch.Check(QStringLiteral("Right arrow thrice"));
        D.Keys(QStringLiteral("Left"));
        D.Settle(300);
        watch.Check(QStringLiteral("Left arrow"));
        // The arrows step the selection from the clip clicked.
        ClickClip(D, 2);
        watch.Check(QStringLiteral("click on the blue photo before the arrows"));
        // Goes 2, 3, 4 and back to 3. Film numbers can be used as timeline indexes here because
        // the film is in its first order.
        D.Keys(QStringLiteral("Right"));
        gui::WaitClipCurrent(D, 3);
        watch.Check(QStringLiteral("Right arrow from the blue photo"));
        D.Keys(QStringLiteral("Right"));
        gui::WaitClipCurrent(D, 4);
        watch.Check(QStringLiteral("Right arrow again"));
        D.Keys(QStringLiteral("Left"));
        gui::WaitClipCurrent(D, 3);
        watch.Check(QStringLiteral("Left arrow back"));
        SeekTour(QStringLiteral("after the arrows"));
    });

    D.Run(QStringLiteral("the clip after the one on show deleted while paused, then played across"), [&] {
        ClickRuler(D, MiddleOf(D, 1));
        watch.Check(QStringLiteral("green video shown"));
        ClickClip(D, 2, 0.6);
        // The click moved the cursor onto the photo: the play head is dragged back onto the video,
        // which leaves the photo selected.
        const int64_t back = MiddleOf(D, 1) + 1500;
        D.PastDoubleClick();
        D.Drag(RulerAt(D, FilmNow(D).Cursor), RulerAt(D, back), 12);
        WaitCursorNear(D, back, QStringLiteral("the play head dragged back"), 600);
        watch.Check(QStringLiteral("green video near its end, the blue photo selected"));
        // Delete has to hit the blue photo while the green video is on show, so the selection is
        // confirmed after the drag.
        D.Expect(D.OnMain([] {
            const TTimeLineModel &m = *Main()->TimeLineControl()->Model();
            return m.IsSelect() == 1 && m.FrameList()->GetFrame(2)->Select();
        }),
                 QStringLiteral("the blue photo is no longer selected"));
        EditMenu(D, QStringLiteral("MenuItemEditDelete"));
        WaitGoneFromFilm(D, 2, all - 1);
        watch.Check(QStringLiteral("the clip after the one shown deleted"));
        D.Keys(QStringLiteral("Space"));
        // Taken after the deletion, which moved the yellow video to an earlier time.
        const int64_t past = MiddleOf(D, 3);
        D.WaitFor(
            QStringLiteral("the film to play into the yellow video"),
            [&] { return FilmNow(D).Cursor > past - 1500; }, 30000);
        D.Keys(QStringLiteral("Space"));
        // Two readings 300 ms apart that agree mean playback has stopped; a look taken while it
        // still ran would compare the shot with a later cursor.
        D.WaitFor(QStringLiteral("the film to stop"), [&] {
            const int64_t a = FilmNow(D).Cursor;
            D.Settle(300);
            return FilmNow(D).Cursor == a;
        });
        watch.Check(QStringLiteral("played across the place of the deleted photo"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the Delete of the next clip"));
    });

    D.Run(QStringLiteral("the cursor in a transition's overlap, either clip of it deleted or cut"), [&] {
        // Later tells which side of the overlap Film is on: true for the second clip, false for
        // the first. Command is the Delete key or else the name of an Edit menu item.
        const struct {
            int Film;
            bool Later;
            const char *Command;
        } cases[] = {{3, true, "Delete"},  {2, false, "Delete"}, {3, true, "MenuItemEditCut"},
                     {1, false, "Delete"}, {2, true, "Delete"},  {4, true, "MenuItemEditDelete"}};
        for (const auto &c : cases) {
            // Finds the clip the overlap comes after. For film 3 with Later it is the one before
            // it, blue, so the cursor stands between blue and yellow and yellow goes; for film 2
            // without Later it is the same overlap, but blue goes.
            const int before = c.Later ? FilmNow(D).Clips[size_t(PlacedIndex(D, c.Film)) - 1].Film : c.Film;
            const QString what = QStringLiteral("%1 in the overlap after %2, %3")
                                     .arg(QLatin1String(KFilm[c.Film].File),
                                          QLatin1String(KFilm[before].File), QLatin1String(c.Command));
            SelectAndPlaceCursor(D, c.Film, OverlapAfter(D, before));
            watch.Check(QStringLiteral("before ") + what);
            if (QLatin1String(c.Command) == QLatin1String("Delete"))
                D.Keys(QStringLiteral("Delete"));
            else
                EditMenu(D, QLatin1String(c.Command));
            WaitGoneFromFilm(D, c.Film, all - 1);
            watch.Check(what);
            // Brings the film back before the next case, which looks up its clips and times again.
            Undo(D, all);
            watch.Check(QStringLiteral("Undo of ") + what);
        }
    });

    D.Run(QStringLiteral("the photo on show, clicked on the timeline, is deleted with the key; Undo, Redo"),
          [&] {
              ClickRuler(D, MiddleOf(D, 2));
              watch.Check(QStringLiteral("blue photo shown"));
              ClickClip(D, 2);
              D.Keys(QStringLiteral("Delete"));
              WaitGoneFromFilm(D, 2, all - 1);
              watch.Check(QStringLiteral("Delete key on the photo shown"));
              Undo(D, all);
              watch.Check(QStringLiteral("Undo of the Delete"));
              Redo(D, all - 1);
              watch.Check(QStringLiteral("Redo of the Delete"));
              SeekTour(QStringLiteral("after the Redo"));
              // A single Undo must bring the photo back after the whole tour, so the seeks may not
              // leave steps of their own in the undo history.
              Undo(D, all);
              watch.Check(QStringLiteral("Undo again"));
          });

    D.Run(QStringLiteral("a photo before the cursor, clicked near its edge, is deleted with the key"), [&] {
        ClickRuler(D, MiddleOf(D, 4));
        watch.Check(QStringLiteral("magenta photo shown"));
        // A tenth of the width can fall on the transition from the green video; ClickClip then
        // moves the press just right of it, so the photo itself is selected.
        ClickClip(D, 2, 0.1);
        watch.Check(QStringLiteral("click near the blue photo's left edge"));
        D.Keys(QStringLiteral("Delete"));
        WaitGoneFromFilm(D, 2, all - 1);
        watch.Check(QStringLiteral("Delete key on a photo before the cursor"));
        SeekTour(QStringLiteral("after the Delete before the cursor"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the Delete before the cursor"));
    });

    D.Run(QStringLiteral("Edit > Delete, the right-click Delete and Edit > Cut on the photo shown"), [&] {
        ClickRuler(D, MiddleOf(D, 4));
        ClickClip(D, 4);
        EditMenu(D, QStringLiteral("MenuItemEditDelete"));
        WaitGoneFromFilm(D, 4, all - 1);
        watch.Check(QStringLiteral("Edit > Delete on the magenta photo shown"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of Edit > Delete"));

        ClickRuler(D, MiddleOf(D, 0));
        ClickClip(D, 0);
        D.ContextMenu(gui::ExpectedSlideRowBox(D, PlacedIndex(D, 0)).center(),
                      {QStringLiteral("PopupMenuTimeLineDelete")});
        WaitGoneFromFilm(D, 0, all - 1);
        watch.Check(QStringLiteral("right-click Delete on the red photo shown"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the right-click Delete"));

        ClickRuler(D, MiddleOf(D, 2));
        ClickClip(D, 2);
        EditMenu(D, QStringLiteral("MenuItemEditCut"));
        WaitGoneFromFilm(D, 2, all - 1);
        watch.Check(QStringLiteral("Edit > Cut on the blue photo shown"));
        SeekTour(QStringLiteral("after the Cut"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the Cut"));
    });

    D.Run(QStringLiteral("the film played and paused, then the photo on show deleted"), [&] {
        ClickRuler(D, MiddleOf(D, 1));
        D.Keys(QStringLiteral("Space"));
        D.WaitFor(
            QStringLiteral("the film to play into the blue photo"),
            [&] { return FilmNow(D).Cursor > MiddleOf(D, 2) - 300; }, 30000);
        D.Keys(QStringLiteral("Space"));
        D.WaitFor(QStringLiteral("the film to stop"), [&] {
            const int64_t a = FilmNow(D).Cursor;
            D.Settle(300);
            return FilmNow(D).Cursor == a;
        });
        watch.Check(QStringLiteral("paused"));
        // The clip is asked from the model, not taken to be the blue photo: playback runs on for a
        // moment before the pause takes hold.
        const int32_t at = D.OnMain([] { return Main()->TimeLineControl()->Model()->FrameIndex(); });
        const int film = FilmNow(D).Clips[size_t(at)].Film;
        ClickClip(D, film, 0.7);
        D.Keys(QStringLiteral("Delete"));
        WaitGoneFromFilm(D, film, all - 1);
        watch.Check(QStringLiteral("Delete after a pause"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the Delete after a pause"));
    });

    D.Run(QStringLiteral("a clip divided, a clip moved to the beginning and the end, each undone"), [&] {
        ClickRuler(D, MiddleOf(D, 3));
        ClickClip(D, 3);
        D.ContextMenu(gui::ExpectedSlideRowBox(D, PlacedIndex(D, 3)).center(),
                      {QStringLiteral("PopupMenuTimeLineDivide")});
        // Both pieces keep the yellow file, so the film holds index 3 twice and the count is 7.
        // With the cursor at their joint Check gets the pair 3, 3 and expects plain yellow.
        WaitFilmCount(D, all + 1, QStringLiteral("the yellow video divided"));
        watch.Check(QStringLiteral("divide"));
        SeekTour(QStringLiteral("after the divide"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the divide"));

        ClickRuler(D, MiddleOf(D, 0));
        ClickClip(D, 4);
        EditMenu(D, QStringLiteral("MenuItemEditMoveBegin"));
        // A move leaves the number of clips unchanged, so the wait looks at the clip's place
        // instead of the count.
        D.WaitFor(QStringLiteral("the magenta photo first"), [&] { return PlacedIndex(D, 4) == 0; });
        watch.Check(QStringLiteral("move to the beginning"));
        SeekTour(QStringLiteral("after the move to the beginning"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the move"));

        ClickRuler(D, MiddleOf(D, 5));
        ClickClip(D, 0);
        EditMenu(D, QStringLiteral("MenuItemEditMoveEnd"));
        D.WaitFor(QStringLiteral("the red photo last"), [&] { return PlacedIndex(D, 0) == KFilmCount - 1; });
        watch.Check(QStringLiteral("move to the end"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the move to the end"));
        SeekTour(QStringLiteral("after the moves undone"));
    });

    D.Run(QStringLiteral("the clip list cleared and the clearing undone; an added photo undone"), [&] {
        ClickRuler(D, MiddleOf(D, 2));
        EditMenu(D, QStringLiteral("MenuItemEditClear"));
        D.ClickButton(QStringLiteral("Yes"));
        WaitFilmCount(D, 0, QStringLiteral("the clip list empty"));
        D.Settle(500);
        // A file dialog may be open once the list is empty. It is closed if it is there, since the
        // click on Undo has to reach the main window.
        if (D.IsShown(QStringLiteral("fileNameEdit"))) {
            D.Keys(QStringLiteral("Escape"));
            D.WaitGone(QStringLiteral("fileNameEdit"));
        }
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the clearing"));
        SeekTour(QStringLiteral("after the clearing undone"));

        ClickRuler(D, MiddleOf(D, 5));
        // The blue photo is added a second time, making 7 clips of which two have the index 2. The
        // Undo must take away one of them and leave the six.
        gui::AddFileThroughButton(D, C.File(QLatin1String(KFilm[2].File)), KFilmCount + 1);
        watch.Check(QStringLiteral("a photo added"));
        Undo(D, all);
        watch.Check(QStringLiteral("Undo of the add"));
        SeekTour(QStringLiteral("after the add undone"));
    });

    D.Run(QStringLiteral("in the storyboard view a photo is deleted with the key and undone"), [&] {
        ClickRuler(D, MiddleOf(D, 4));
        D.Click(QStringLiteral("ButtonModeStoryboard"));
        D.Settle(500);
        watch.Check(QStringLiteral("storyboard shown"));
        // From here until the timeline is back, clips are reached only through ClickClip, which
        // finds the tile by colour; the ruler is not used in this view.
        ClickClip(D, 4);
        watch.Check(QStringLiteral("storyboard click on the magenta photo"));
        D.Keys(QStringLiteral("Delete"));
        WaitGoneFromFilm(D, 4, all - 1);
        watch.Check(QStringLiteral("storyboard Delete key"));
        Undo(D, all);
        watch.Check(QStringLiteral("storyboard Undo"));
        ClickClip(D, 2);
        watch.Check(QStringLiteral("storyboard click on the blue photo"));
        ClickClip(D, 1);
        D.Keys(QStringLiteral("Delete"));
        WaitGoneFromFilm(D, 1, all - 1);
        watch.Check(QStringLiteral("storyboard Delete of the green video"));
        Undo(D, all);
        watch.Check(QStringLiteral("storyboard Undo of the green video's Delete"));
        D.Click(QStringLiteral("ButtonModeTimeLine"));
        D.Settle(500);
        watch.Check(QStringLiteral("back on the timeline"));
        // Back on the ruler, the tour shows whether the edits made in the other view left the
        // clips' times and pictures matching.
        SeekTour(QStringLiteral("after the storyboard"));
    });

    D.Run(QStringLiteral("every look showed the clip at the cursor"), [&] { watch.ExpectAllRight(); });

    // Comes last, as it ends the program. The question on leaving is answered with No, and the
    // step passes once the program has ended within 20 seconds.
    D.Run(QStringLiteral("Exit"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        D.WaitShown(QStringLiteral("No"));
        D.Click(QStringLiteral("No"));
        D.WaitProgramEnd(20000);
    });
}

TEST(GuiStory, ThePreviewShowsTheClipAtTheCursorAfterEditsAndSeeks)
{
    // Skips rather than fails where there is no display, as no window could be opened or grabbed.
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("preview-after-edits"));
    // The files must exist before the phase starts, because it picks them by these names from the
    // work folder. At 12 s the green video takes 6 s at double speed; 2 s transitions on both
    // sides leave 2 s of its own for MiddleOf to aim at.
    for (const TFilmClip &c : KFilm) {
        const QString path = run.File(QString::fromLatin1(c.File));
        if (path.endsWith(QLatin1String(".mp4"))) {
            // Long enough that at double speed a stretch outside the transitions is left.
            ASSERT_TRUE(gui::MakeColourClip(path, c.Colour, 12)) << c.File;
        } else {
            // A photo is a single flat colour, so each part of it drawn in the preview can be told
            // from the other clips.
            QImage photo(320, 180, QImage::Format_RGB32);
            photo.fill(c.Colour);
            ASSERT_TRUE(photo.save(path)) << c.File;
        }
    }
    ASSERT_TRUE(run.RunPhase(QStringLiteral("PreviewAfterEdits"), {}, 400000));
}
