// Sounds that overlap on the music row: a sound added through the files tab with the play head over
// the music lands on a second level of the row, and that level is drawn with it; the saved project,
// opened again, draws both levels.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace
{

using gui::Main;

const QColor KLevelsClipColour(0x3C, 0x8C, 0x50);
const QString KLevelsClip = QStringLiteral("levels-clip.mp4");
const QString KLevelsTone = QStringLiteral("levels-tone.mp3");
const QString KLevelsShort = QStringLiteral("levels-short.wav");
const QString KLevelsProject = QStringLiteral("levels.zerazo");
constexpr int KLevelsSeconds = 12;

bool MakeShortWav(const QString &Path)
{
    return testsupport::RunFfmpeg({QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
                                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=f=880:d=3"), QStringLiteral("-c:a"),
                                   QStringLiteral("pcm_s16le")},
                                  Path);
}

// The music row's pieces as "level:start-end", in row order.
QString MusicPieces(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        if (!f)
            return QString();
        const TTrackList &row = *f->TimeLineModel()->TrackList();
        QStringList out;
        for (int32_t i = 0; i < row.Count(); ++i) {
            const TMusicTrack *t = row.GetTrack(i);
            out << QStringLiteral("%1:%2-%3").arg(t->Level()).arg(t->TimeStart()).arg(t->TimeEnd());
        }
        return out.join(QLatin1Char(' '));
    });
}

// Where music piece Index lies on the screen by its time and level (a little inside its bar), and
// the same box at a time on its level where nothing lies; empty when the piece's bar is outside the
// timeline's shown rows (under the ruler or the scroll bar).
std::pair<QRect, QRect> PieceAndEmptyBox(gui::TGuiDriver &D, int32_t Index)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    const auto boxes = D.OnMain([Index, h = line.height()] {
        TMainForm *f = Main();
        const TTimeLineBlock &b = *f->TimeLineControl()->TimeLineBlock();
        const TTrackList &row = *f->TimeLineModel()->TrackList();
        const TMusicTrack *t = row.GetTrack(Index);
        if (!t)
            return std::pair<QRect, QRect>();
        const int left = TimeLineLeftPanel + b.TimeToPx(t->TimeStart()) - b.HPos();
        const int right = TimeLineLeftPanel + b.TimeToPx(t->TimeEnd()) - b.HPos();
        const int top = b.LayerMusic->Top() + t->Level() * 40;
        if (top + 30 > h - 12 || top + 8 <= b.LayerTime->Bottom())
            return std::pair<QRect, QRect>();
        int64_t free = t->TimeEnd() + 1000;
        for (int32_t i = 0; i < row.Count(); ++i)
            if (const TMusicTrack *o = row.GetTrack(i); o->Level() == t->Level())
                free = std::max(free, o->TimeEnd() + 1000);
        const int empty = TimeLineLeftPanel + b.TimeToPx(free) - b.HPos();
        const QRect piece(QPoint(left + 4, top + 8), QPoint(std::min(right, left + 60) - 4, top + 30));
        return std::pair<QRect, QRect>(piece, piece.translated(empty - piece.left(), 0));
    });
    return {boxes.first.translated(line.topLeft()), boxes.second.translated(line.topLeft())};
}

// Music piece Index is drawn where it lies: its box differs from empty space of its level.
bool PieceDrawn(gui::TGuiDriver &D, int32_t Index)
{
    const auto [piece, empty] = PieceAndEmptyBox(D, Index);
    return !piece.isEmpty() &&
           gui::DifferentPixels(D.Grab(piece), D.Grab(empty)) > piece.width() * piece.height() / 4;
}

void ExpectBothLevelsDrawn(gui::TGuiDriver &D, const QString &When)
{
    D.WaitFor(QStringLiteral("the music drawn on the first level ") + When, [&] { return PieceDrawn(D, 0); });
    D.WaitFor(QStringLiteral("the added sound drawn on the second level ") + When,
              [&] { return PieceDrawn(D, 1); });
}

} // namespace

GUI_PHASE(SoundLevels)
{
    D.Run(QStringLiteral("a clip is added and the music row's menu adds the music"), [&] {
        gui::AddFileThroughButton(D, C.File(KLevelsClip), 1);
        D.Display().Click(gui::MusicRowPoint(D, 300), 3);
        D.ClickShownMenuItem(QStringLiteral("ItemAddMusic"));
        gui::ChooseFile(D, C.File(KLevelsTone));
        D.WaitFor(QStringLiteral("the music on the music row"), [&] { return !MusicPieces(D).isEmpty(); });
        gui::CloseUndoHint(D);
    });

    D.Run(QStringLiteral("with the play head over the music, Files › Add audio files adds a short sound: "
                         "it lies on the music row's second level and is drawn there"),
          [&] {
              const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
              const QPoint ruler = D.OnMain([] {
                  const TTimeLineBlock &b = *Main()->TimeLineControl()->TimeLineBlock();
                  return QPoint(TimeLineLeftPanel + b.TimeToPx(3000) - b.HPos(),
                                b.LayerTime->Top() + b.LayerTime->Height() / 2);
              });
              D.PastDoubleClick();
              D.Display().Click(line.topLeft() + ruler);
              D.WaitFor(QStringLiteral("the play head near 3 s"), [&] {
                  return D.OnMain([] { return std::abs(Main()->Preview().Position() - 3000) < 300; });
              });
              const int64_t at = D.OnMain([] { return Main()->Preview().Position(); });
              D.Click(QStringLiteral("ButtonAddMusic"));
              gui::ChooseFile(D, C.File(KLevelsShort));
              D.WaitFor(QStringLiteral("two pieces on the music row"),
                        [&] { return MusicPieces(D).count(QLatin1Char(':')) == 2; });
              D.Shot(QStringLiteral("sound-added"));
              D.Expect(
                  MusicPieces(D).section(QLatin1Char(' '), 1, 1).startsWith(QStringLiteral("1:%1-").arg(at)),
                  QStringLiteral("the music row holds %1, not the sound at %2 ms on the second level")
                      .arg(MusicPieces(D))
                      .arg(at));
              ExpectBothLevelsDrawn(D, QStringLiteral("after the add"));
              D.Shot(QStringLiteral("levels-drawn"));
          });

    gui::SaveAndExitStep(D, C.File(KLevelsProject));
}

GUI_PHASE(SoundLevelsReopen)
{
    D.Run(QStringLiteral("the saved project opens with both levels of the music row drawn"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        D.WaitFor(
            QStringLiteral("two pieces on the music row"),
            [&] { return MusicPieces(D).count(QLatin1Char(':')) == 2; }, 30000);
        ExpectBothLevelsDrawn(D, QStringLiteral("in the opened project"));
        D.Shot(QStringLiteral("reopened"));
    });
    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, ASoundAddedOverTheMusicIsDrawnOnTheMusicRowsSecondLevel)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("sound-levels"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(KLevelsClip), KLevelsClipColour, KLevelsSeconds));
    ASSERT_TRUE(gui::MakeTone(run.File(KLevelsTone), KLevelsSeconds));
    ASSERT_TRUE(MakeShortWav(run.File(KLevelsShort)));
    ASSERT_TRUE(gui::RunAndReopen(run, QStringLiteral("SoundLevels"), QStringLiteral("SoundLevelsReopen"),
                                  KLevelsProject));
}
