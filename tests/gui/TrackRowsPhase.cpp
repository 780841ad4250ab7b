// The music and voice rows as a user edits them: a tone on the music row is split at the time cursor
// and the first piece clicked, then the tool strip's Delete takes that piece; split again, the Delete
// key takes the piece clicked. A sound of the sound page dragged onto the voice row lands there,
// under the dragged thumbnail's left edge, and both rows stay drawn.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"

#include "platform/vcl/Controls.h"
#include "platform/views/ImageEnMView.h"
#include "src/mainwindow/MainForm.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <tuple>
#include <utility>

namespace
{

using gui::Main;

const QColor KClipColour(0x50, 0x64, 0xB4);
const QString KClip = QStringLiteral("clip.mp4");
const QString KTone = QStringLiteral("tone.mp3");
const QString KProject = QStringLiteral("rows.zerazo");
// The clip and the tone are both made this long, so the clicks at 2, 3 and 6 s all fall inside the
// tone.
constexpr int KSeconds = 12;

// The tracks of a row as "start-end" pieces in ms, the selected ones marked with a star.
QString Pieces(gui::TGuiDriver &D, bool Music)
{
    // The whole string is built in one OnMain call, on the thread that owns the model, and handed
    // back by value. No track pointer leaves the lambda.
    return D.OnMain([Music] {
        TMainForm *f = Main();
        // A missing main form gives the same empty string as a row without tracks.
        if (!f)
            return QString();
        const TTrackList &row =
            Music ? *f->TimeLineModel()->TrackList() : *f->TimeLineModel()->RecordsTrackList();
        QStringList out;
        for (int32_t i = 0; i < row.Count(); ++i) {
            const TMusicTrack *t = row.GetTrack(i);
            // A tone of 12000 ms split at 6000 with its first piece selected reads "0-6000*
            // 6000-12000". Each piece brings one hyphen, so callers count hyphens to count pieces,
            // and the star must stay last because a later step chops it off.
            out << QStringLiteral("%1-%2%3")
                       .arg(t->TimeStart())
                       .arg(t->TimeEnd())
                       .arg(t->Select() ? QStringLiteral("*") : QString());
        }
        return out.join(QLatin1Char(' '));
    });
}

// The screen point of a row (the music row, the voice row or the ruler) at time Ms, in the row's
// shown part.
enum class TRow { Ruler, Music, Voice };
// Works in timeline coordinates inside OnMain, then shifts the point by the control's screen
// corner. The height is read beforehand and captured, because the control's rectangle is asked for
// through the driver.
QPoint RowAt(gui::TGuiDriver &D, TRow Row, int64_t Ms)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    const QPoint p = D.OnMain([Row, Ms, h = line.height()] {
        TMainForm *f = Main();
        if (!f)
            return QPoint(-1, -1);
        const TTimeLineBlock &b = *f->TimeLineControl()->TimeLineBlock();
        // The three layers have types of their own, and the casts to their common base let one
        // conditional choose between them.
        const TTimeLineLayer &layer = Row == TRow::Ruler ? static_cast<const TTimeLineLayer &>(*b.LayerTime)
                                      : Row == TRow::Music
                                          ? static_cast<const TTimeLineLayer &>(*b.LayerMusic)
                                          : static_cast<const TTimeLineLayer &>(*b.LayerRecords);
        // A row may be scrolled partly under the ruler, so its usable part starts no higher than
        // one pixel below the ruler; otherwise the click could hit the ruler and move the cursor.
        // With the ruler's bottom at 24, a row at 30 that is 80 high and a control 200 high, top
        // is 30, bottom is min(110, 70, 188) = 70 and the point lies at y 50.
        const int top = Row == TRow::Ruler ? layer.Top() : std::max(layer.Top(), b.LayerTime->Bottom() + 1);
        // A track's bar on its first level; the voice row's one level.
        const int bottom = std::min({layer.Top() + layer.Height(), layer.Top() + 40, h - 12});
        // A strip under 4 pixels is too thin to click reliably; the -1 makes the Expect below fail
        // the step instead of clicking a neighbouring row.
        if (bottom - top < 4)
            return QPoint(-1, -1);
        // TimeToPx counts from time zero, so the scroll offset is taken off and the width of the
        // panel left of the rows is added.
        return QPoint(TimeLineLeftPanel + b.TimeToPx(Ms) - b.HPos(), (top + bottom) / 2);
    });
    // Just y is checked here: the caller has to pass a time that lies in the part of the timeline
    // scrolled into view.
    D.Expect(p.y() >= 0, QStringLiteral("the row is not shown"));
    return line.topLeft() + p;
}

// Polls every 100 ms for up to 8 s, since the model changes some time after the click or key. The
// whole string must match, so times, order and selection stars are all part of the expectation.
void ExpectPieces(gui::TGuiDriver &D, bool Music, const QString &Want, const QString &What)
{
    // Declared outside the loop so that the failure message can show the last state read.
    QString got;
    const bool reached = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < deadline) {
            got = Pieces(D, Music);
            if (got == Want)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }();
    // The three texts go into a single arg call, which fills all the places in one pass; a percent
    // sign inside one of them is not taken for another place.
    D.Expect(reached, QStringLiteral("%1: the row holds %2, not %3").arg(What, got, Want));
}

// The tone split at 6 s and its first piece clicked: two pieces, the first one selected.
void SplitAndPickFirst(gui::TGuiDriver &D)
{
    // The end is read from the model, not assumed to be 12000, so the exact strings below hold for
    // whatever length the tone was given. The row must already hold the tone as track 0.
    const int64_t end = D.OnMain([] { return Main()->TimeLineModel()->TrackList()->GetTrack(0)->TimeEnd(); });
    // 3 s lies well inside the unsplit tone. The star expected next proves that the click selected
    // it before the divide tool is used.
    D.Display().Click(RowAt(D, TRow::Music, 3000));
    ExpectPieces(D, true, QStringLiteral("0-%1*").arg(end), QStringLiteral("the click on the tone"));
    // Keeps the next click from being joined with this one into a double click.
    D.PastDoubleClick();
    D.Display().Click(RowAt(D, TRow::Ruler, 6000));
    // A click lands on a whole pixel, which may stand for many milliseconds, so the cursor is
    // accepted within 200 ms of 6 s.
    D.WaitFor(QStringLiteral("the time cursor near 6 s"), [&] {
        return D.OnMain([] {
            TMainForm *f = Main();
            return f && std::abs(f->TimeLineControl()->TimeLineBlock()->TimePosition() - 6000) < 200;
        });
    });
    // The exact cursor position becomes the expected cut. If the click put the cursor at 5987, the
    // pieces must meet at 5987, not at 6000.
    const int64_t cut = D.OnMain([] { return Main()->TimeLineControl()->TimeLineBlock()->TimePosition(); });
    D.Click(QStringLiteral("SpeedButtonToolsDivide"));
    D.WaitFor(QStringLiteral("two pieces"), [&] { return Pieces(D, true).count(QLatin1Char('-')) == 2; });
    D.Shot(QStringLiteral("split"));
    D.PastDoubleClick();
    // 2 s is far enough from the cut near 6 s to hit the first piece for certain.
    D.Display().Click(RowAt(D, TRow::Music, 2000));
    // The place %1 occurs twice and one arg call fills both. A cut of 5987 and an end of 12000
    // give "0-5987* 5987-12000": the first piece selected, the second not.
    ExpectPieces(D, true, QStringLiteral("0-%1* %1-%2").arg(cut).arg(end),
                 QStringLiteral("the first piece clicked"));
    D.Shot(QStringLiteral("first-piece-picked"));
}

// The first sound of the sound page on the screen, near the foot of its thumbnail (a press on the
// wave plays it instead), and the press's distance from the thumbnail's left edge.
std::pair<QPoint, int> FirstSound(gui::TGuiDriver &D)
{
    const QRect area = D.ControlRect(QStringLiteral("ImageEnSounds"));
    // Filled anew by each poll, so after the wait it holds the point from the poll that succeeded.
    std::pair<QPoint, int> at{QPoint(-1, -1), 0};
    D.WaitFor(QStringLiteral("the sound page to show a sound"), [&] {
        at = D.OnMain([] {
            const TImageEnMView *view = nullptr;
            // Looks through all widgets for the visible one that is the control's own widget and
            // carries the name. The dynamic_cast leaves the view null if a control of that name
            // has another class, and the wait then goes on.
            for (QWidget *w : QApplication::allWidgets())
                if (const TControl *c = TControl::FromWidget(w);
                    c && c->Widget() == w && w->isVisible() && c->Name() == QLatin1String("ImageEnSounds"))
                    view = dynamic_cast<const TImageEnMView *>(c);
            // A page that is not there or still has no sounds gives x = -1, which the wait below
            // reads as not ready.
            if (!view || view->ImageCount() == 0)
                return std::pair<QPoint, int>{QPoint(-1, -1), 0};
            // The press is at the thumbnail's middle, 8 pixels above its foot. A thumbnail 120
            // wide and 90 high at (10, 5) gives the point (70, 87) and a distance of 60 to its
            // left edge.
            const int dx = view->ThumbWidth() / 2;
            return std::pair<QPoint, int>{
                QPoint(view->ImageX(0) + dx, view->ImageY(0) + view->ThumbHeight() - 8), dx};
        });
        return at.first.x() >= 0;
    });
    // The image position is relative to the view, so the view's screen corner is added; the
    // distance needs no shift.
    return {area.topLeft() + at.first, at.second};
}

// The screen box of track Index of a row, a little inside its bar; empty when there is none.
QRect TrackBox(gui::TGuiDriver &D, bool Music, int32_t Index)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    const QRect r = D.OnMain([Music, Index] {
        TMainForm *f = Main();
        const TTimeLineBlock &b = *f->TimeLineControl()->TimeLineBlock();
        const TTrackList &row =
            Music ? *f->TimeLineModel()->TrackList() : *f->TimeLineModel()->RecordsTrackList();
        const TMusicTrack *t = row.GetTrack(Index);
        // A missing track gives an empty rectangle, which Drawn counts as not drawn, so a wait on
        // it goes on polling.
        if (!t)
            return QRect();
        const TTimeLineLayer &layer = Music ? static_cast<const TTimeLineLayer &>(*b.LayerMusic)
                                            : static_cast<const TTimeLineLayer &>(*b.LayerRecords);
        // The same mapping from time to pixels as in RowAt; the two must stay in step for clicks
        // and grabs to meet.
        const int left = TimeLineLeftPanel + b.TimeToPx(t->TimeStart()) - b.HPos();
        const int right = TimeLineLeftPanel + b.TimeToPx(t->TimeEnd()) - b.HPos();
        // Music tracks are stacked in levels 40 pixels apart, and a negative level is treated as
        // the first. A track on level 1 starts 40 pixels below the layer's top; the voice row has
        // no such shift.
        const int top = layer.Top() + (Music ? std::max(0, t->Level()) * 40 : 0);
        // At most the first 60 pixels of the bar are taken, less a margin. A bar from 100 to 400
        // with top 50 gives corners (104, 58) and (156, 80), both included, so 53 by 23 pixels. A
        // bar narrower than 8 pixels turns its corners round and counts as empty.
        return QRect(QPoint(left + 4, top + 8), QPoint(std::min(right, left + 60) - 4, top + 30));
    });
    return r.isEmpty() ? r : r.translated(line.topLeft());
}

// The middle of track Index's bar as the row draws it, on the screen; (-1, -1) when it is not drawn.
QPoint TrackMiddle(gui::TGuiDriver &D, bool Music, int32_t Index)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    // Takes the rectangle the layer recorded for its visible tracks instead of computing one from
    // times. Entries are matched by Index, since an entry's place in the visible list need not be
    // the track's number.
    const QPoint p = D.OnMain([Music, Index] {
        const TTimeLineBlock &b = *Main()->TimeLineControl()->TimeLineBlock();
        const TTimeLineLayerTracks &row = Music ? *b.LayerMusic : *b.LayerRecords;
        for (const TTrackDrawInfo &e : row.VisibleTracks)
            if (e.Index == Index)
                return QPoint((e.Rect.Left + e.Rect.Right) / 2, (e.Rect.Top + e.Rect.Bottom) / 2);
        return QPoint(-1, -1);
    });
    // Stops the step before a click could go to a point that belongs to no track.
    D.Expect(p.x() >= 0, QStringLiteral("track %1 is not drawn").arg(Index));
    return line.topLeft() + p;
}

// The box is drawn: it differs from the same box further along its row, where nothing lies.
bool Drawn(gui::TGuiDriver &D, const QRect &Box)
{
    // The comparison needs blank row 420 pixels to the right; a track lying there too would make a
    // drawn box look empty.
    const QRect beside = Box.translated(420, 0);
    // The empty box is ruled out first, so nothing is grabbed for it. More than a quarter of the
    // pixels must differ: a box of 53 by 23 has 1219, so at least 305. The margin keeps a thin
    // line such as the cursor from counting as a track.
    return !Box.isEmpty() &&
           gui::DifferentPixels(D.Grab(Box), D.Grab(beside)) > Box.width() * Box.height() / 4;
}

// The music row draws its one track where it lies and nothing before it, where the deleted piece
// was.
void ExpectDrawnAlone(gui::TGuiDriver &D, const QString &When)
{
    // Track 0 is the remaining piece only once the deletion has reached the model, so callers run
    // ExpectPieces first. The box is worked out once, and the wait is for the painting alone.
    const QRect kept = TrackBox(D, true, 0);
    D.WaitFor(QStringLiteral("the piece kept drawn ") + When, [&] { return Drawn(D, kept); });
    const QPoint gone = RowAt(D, TRow::Music, 2000);
    // A patch 40 pixels wide around the 2 s mark, where the deleted piece had been clicked, at the
    // height of the kept piece. For a mark at x 300 it covers 280 to 319.
    const QRect where(gone.x() - 20, kept.top(), 40, kept.height());
    D.WaitFor(QStringLiteral("nothing drawn where the deleted piece was ") + When,
              [&] { return !Drawn(D, where); });
}

} // namespace

// The steps build on each other: each one starts from the rows, the selection and the undo history
// that the one before left, so they can't be reordered or dropped singly.
GUI_PHASE(TrackRows)
{
    D.Run(QStringLiteral("a clip is added and the music row's menu adds the tone"), [&] {
        gui::AddFileThroughButton(D, C.File(KClip), 1);
        // This click brings up the row's menu, from which the next line picks its item.
        D.Display().Click(gui::MusicRowPoint(D, 300), 3);
        D.ClickShownMenuItem(QStringLiteral("ItemAddMusic"));
        gui::ChooseFile(D, C.File(KTone));
        D.WaitFor(QStringLiteral("the tone on the music row"), [&] { return !Pieces(D, true).isEmpty(); });
        gui::CloseUndoHint(D);
    });

    D.Run(QStringLiteral(
              "the tone split, its first piece clicked and the tool strip's Delete: the first piece goes"),
          [&] {
              SplitAndPickFirst(D);
              // Taken before the deletion: from "0-5987* 5987-12000" it keeps "5987-12000".
              // Expecting exactly this afterwards shows that the second piece stays at its time,
              // does not slide to zero and does not become selected.
              const QString second = Pieces(D, true).section(QLatin1Char(' '), 1, 1);
              D.Click(QStringLiteral("SpeedButtonToolsDel"));
              ExpectPieces(D, true, second, QStringLiteral("the tool strip's Delete"));
              ExpectDrawnAlone(D, QStringLiteral("after the tool strip's Delete"));
              D.Shot(QStringLiteral("deleted-by-button"));
              // One Undo must bring back the deleted piece. The split is still in place after it,
              // which the next step relies on.
              D.Click(QStringLiteral("SpeedButtonUndo"));
              D.WaitFor(QStringLiteral("Undo to bring the first piece back"),
                        [&] { return Pieces(D, true).count(QLatin1Char('-')) == 2; });
          });

    D.Run(QStringLiteral("split again, the first piece clicked and the Delete key: the first piece goes"),
          [&] {
              // The second Undo takes back the split itself. SplitAndPickFirst needs a single tone
              // starting at 0, so the wait for one piece must come before it.
              D.Click(QStringLiteral("SpeedButtonUndo"));
              D.WaitFor(QStringLiteral("Undo to join the tone again"),
                        [&] { return Pieces(D, true).count(QLatin1Char('-')) == 1; });
              SplitAndPickFirst(D);
              const QString second = Pieces(D, true).section(QLatin1Char(' '), 1, 1);
              D.Keys(QStringLiteral("Delete"));
              ExpectPieces(D, true, second, QStringLiteral("the Delete key"));
              ExpectDrawnAlone(D, QStringLiteral("after the Delete key"));
              D.Shot(QStringLiteral("deleted-by-key"));
          });

    D.Run(QStringLiteral(
              "a sound of the sound page dragged onto the voice row lands there, where its thumbnail's "
              "left edge is dropped, and both rows stay drawn"),
          [&] {
              D.Click(QStringLiteral("ButtonAddSound"));
              D.WaitShown(QStringLiteral("ImageEnSounds"), 20000);
              const auto [from, grab] = FirstSound(D);
              QPoint to;
              // The drop point is given as a function that finds the voice row when it is called,
              // and it leaves its last answer in the outer variable, from which the expected start
              // time is worked out below.
              D.DragOnto(
                  from,
                  [&] {
                      to = RowAt(D, TRow::Voice, 6000);
                      return to;
                  },
                  12);
              // Waits for a change on either row, so a sound that lands on the music row ends the
              // wait, and the two checks below report what each row holds.
              D.WaitFor(
                  QStringLiteral("a track on either row"),
                  [&] { return !Pieces(D, false).isEmpty() || Pieces(D, true).count(QLatin1Char('-')) > 1; },
                  20000);
              D.Shot(QStringLiteral("sound-dropped"));
              D.Expect(Pieces(D, true).count(QLatin1Char('-')) == 1,
                       QStringLiteral("the music row holds ") + Pieces(D, true));
              D.Expect(Pieces(D, false).count(QLatin1Char('-')) == 1,
                       QStringLiteral("the voice row holds ") + Pieces(D, false));
              const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
              // The track must start under the thumbnail's left edge, not under the pointer. With
              // the drop at x 700, the timeline's left at 100 and the press 60 from the edge, x is
              // 540 in timeline coordinates.
              const auto [start, want, px] = D.OnMain([x = to.x() - line.left() - grab] {
                  TMainForm *f = Main();
                  // An edge dropped left of time zero is expected at 0. The last value is the
                  // tolerance: the time that 3 pixels stand for at the current zoom.
                  return std::tuple<int64_t, int64_t, int64_t>{
                      f->TimeLineModel()->RecordsTrackList()->GetTrack(0)->TimeStart(),
                      std::max<int64_t>(0, f->TimeLineControl()->GetTimeForPosition(x)),
                      f->TimeLineControl()->TimeLineBlock()->PxToTime(3)};
              });
              D.Expect(std::abs(start - want) <= px,
                       QStringLiteral("the sound starts at %1 ms, not at %2 ms").arg(start).arg(want));
              D.WaitFor(QStringLiteral("the sound drawn on the voice row"),
                        [&] { return Drawn(D, TrackBox(D, false, 0)); });
              D.WaitFor(QStringLiteral("the tone drawn on the music row"),
                        [&] { return Drawn(D, TrackBox(D, true, 0)); });
              D.Shot(QStringLiteral("rows-drawn"));
          });

    D.Run(QStringLiteral(
              "the tone clicked, then the sound on the voice row: the Delete key takes the sound and "
              "the tone stays"),
          [&] {
              D.PastDoubleClick();
              // The remaining piece no longer starts at 0, so the click goes to the middle of its
              // drawn bar and not to a fixed time.
              D.Display().Click(TrackMiddle(D, true, 0));
              D.WaitFor(QStringLiteral("the tone selected"), [&] { return Pieces(D, true).endsWith(u'*'); });
              // The music row holds one track, so its star is the last character: "5987-12000*"
              // becomes "5987-12000", the text expected once the tone is no longer selected.
              const QString tone = Pieces(D, true).chopped(1);
              // Read while the tone is the selected track. The text has to be without a star,
              // because one is added to it for the check after the click.
              const QString sound = Pieces(D, false);
              D.PastDoubleClick();
              // Kept for the end of the step: once the sound is deleted, there is no drawn bar
              // left to look its place up from.
              const QPoint at = TrackMiddle(D, false, 0);
              D.Display().Click(at);
              ExpectPieces(D, false, sound + QLatin1Char('*'), QStringLiteral("the click on the sound"));
              // Selection goes across the rows: picking the sound must also take the star off the
              // tone, or the Delete key would act on both.
              ExpectPieces(D, true, tone, QStringLiteral("the click on the sound"));
              D.Shot(QStringLiteral("sound-picked"));
              D.Keys(QStringLiteral("Delete"));
              // An empty string stands for a row with no tracks left.
              ExpectPieces(D, false, QString(),
                           QStringLiteral("the Delete key after the click on the sound"));
              ExpectPieces(D, true, tone, QStringLiteral("the Delete key after the click on the sound"));
              // A patch of 6 by 12 pixels around the clicked point. Of its 72 pixels at most 18
              // may differ from the row further right for the sound to count as gone.
              const QRect gone(at.x() - 3, at.y() - 6, 6, 12);
              D.WaitFor(QStringLiteral("nothing drawn where the sound was"), [&] { return !Drawn(D, gone); });
              D.WaitFor(QStringLiteral("the tone drawn on the music row"),
                        [&] { return Drawn(D, TrackBox(D, true, 0)); });
              D.Shot(QStringLiteral("sound-deleted"));
          });

    gui::SaveAndExitStep(D, C.File(KProject));
}

TEST(GuiStory, TheMusicAndVoiceRowsDeleteWhatIsSelectedAndTakeDroppedSoundsWhereDropped)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("track-rows"));
    // Both files must exist before the phase starts, since it chooses them by the same names
    // through C.File. A failed ASSERT ends the test there, so the window is not started without
    // its media.
    ASSERT_TRUE(gui::MakeColourClip(run.File(KClip), KClipColour, KSeconds));
    ASSERT_TRUE(gui::MakeTone(run.File(KTone), KSeconds));
    // The name must be the one given to GUI_PHASE above.
    ASSERT_TRUE(run.RunPhase(QStringLiteral("TrackRows")));
}
