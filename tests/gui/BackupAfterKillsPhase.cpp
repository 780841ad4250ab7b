// Work kept through kills: a saved project of three clips, a caption and music is opened from the
// command line, its last clip deleted and the program killed once its backup is written, twice in a row.
// Each start asks once about the backup; Yes gives the work whole (caption, music, preview) and
// still the project's; Escape opens the saved project and keeps the backup for the next start.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "TitlesSteps.h"

#include "platform/vcl/Timer.h"
#include "src/foundation/MessageBox.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QApplication>
#include <QColor>
#include <QCryptographicHash>
#include <QFile>

#include <csignal>
#include <unistd.h>

namespace
{

using gui::Main;

struct TKillClip {
    const char *File;
    QColor Colour;
};
// The order matters: deletions take the last clip, so the red one is first in every phase, and its
// colour is the one looked for in the preview.
const TKillClip KKillClips[] = {{"kill-red.mp4", QColor(0xE6, 0x3C, 0x1E)},
                                {"kill-green.mp4", QColor(0x28, 0xBE, 0x3C)},
                                {"kill-blue.mp4", QColor(0x46, 0x46, 0xE6)}};
const QString KKillTone = QStringLiteral("kill-tone.mp3");
const QString KKillProject = QStringLiteral("dq.zerazo");
// Has the project's base name and is looked for in the same folder.
const QString KKillBackup = QStringLiteral("dq.bkpve");

// The counts start at -1 so that a missing window can't be taken for an empty project; no wait
// below expects a negative count.
struct TKillState {
    int32_t Clips = -1;
    int32_t Layers = -1;
    int32_t Music = -1;
    QString File;
    bool Modified = false;
};

// All values are read in one call on the window's thread, so they belong to the same moment.
TKillState KillState(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TKillState s;
        if (TMainForm *f = Main()) {
            s.Clips = f->TimeLineModel()->FrameList()->Count();
            s.Layers = f->TimeLineModel()->LayersList()->Count();
            s.Music = f->TimeLineModel()->TrackList()->Count();
            s.File = f->ProjectEditor()->PrjFileName();
            s.Modified = f->ProjectEditor()->Modified();
        }
        return s;
    });
}

// Empty means the file can't be read. Even an empty file has a SHA-1 of 20 bytes, so an empty
// result can't be mistaken for the hash of a file that is there.
QByteArray BackupHash(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// Call it on the window's thread, as it looks into the form's components. A missing window, a
// missing component and a timer that is off all give false.
bool TimerOn(const char *Name)
{
    auto *t = Main() ? dynamic_cast<TTimer *>(Main()->FindComponent(QString::fromLatin1(Name))) : nullptr;
    return t && t->Enabled();
}

// The start has done all it does: the project given is open, the offers are over, the backups run.
bool StartDone()
{
    TMainForm *f = Main();
    // All three timers count: the start and backup-loading ones must be off, and the backup one
    // on. The last also keeps a window whose timers can't be found from passing as ready.
    return f && f->Enabled() && !TimerOn("TimerStart") && !TimerOn("TimerLoadBkp") &&
           TimerOn("TimerPrjBakup");
}

// The message boxes shown now, on the window's thread.
QList<quintptr> Questions()
{
    // The addresses serve just to tell one box from another. They are plain numbers because a box
    // may be gone by the time the caller compares them, and they must not be turned back into
    // pointers.
    QList<quintptr> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && dynamic_cast<TMessageForm *>(TControl::FromWidget(w)))
            out << quintptr(w);
    return out;
}

// The one backup question of the start, answered by Answer ("Yes" clicked, or the Escape key); a
// second question, by either route, fails the step.
void AnswerTheOneQuestion(gui::TGuiDriver &D, const QString &Answer, const QString &Shot)
{
    QList<quintptr> shown;
    D.WaitFor(
        QStringLiteral("the backup question"),
        [&] {
            shown = D.OnMain([] { return Questions(); });
            return !shown.isEmpty();
        },
        60000);
    // Read before the answer, as the box is gone afterwards and the failure message further down
    // quotes it.
    const QString text = D.ControlText(QStringLiteral("Message"));
    D.Shot(Shot);
    D.Expect(shown.size() == 1,
             QStringLiteral("%1 questions at once, on top \"%2\"").arg(shown.size()).arg(text));
    // Escape goes in as a key press; other answers are names of controls to click.
    if (Answer == QLatin1String("Escape"))
        D.Keys(Answer);
    else
        D.Click(Answer);
    // Until the start has done all it does, with the question answered gone.
    QList<quintptr> after;
    D.WaitFor(
        QStringLiteral("the start to end or a second question"),
        [&] {
            after = D.OnMain([] { return Questions(); });
            // The answered box may still be on its way out and must not count as a second one. If
            // box A was answered, a list of A alone means waiting on, while A and B, or B alone,
            // ends the wait and fails the step.
            after.removeAll(shown.front());
            // Both conditions are checked in one call on the window's thread, so no box can open
            // between them.
            return !after.isEmpty() || D.OnMain([] { return StartDone() && Questions().isEmpty(); });
        },
        60000);
    if (!after.isEmpty()) {
        const QString again = D.ControlText(QStringLiteral("Message"));
        D.Shot(Shot + QStringLiteral("-again"));
        D.Fail(QStringLiteral("the backup question came twice: \"%1\", then \"%2\"").arg(text, again));
    }
}

// The project as the window shows it: Clips clips, the first of Colour filling the preview, the
// caption drawn on it and the music on its row.
void ExpectWhole(gui::TGuiDriver &D, int32_t Clips, const QColor &Colour, const QString &Shot)
{
    // The model is checked first, then the music row, then the pixels of the preview: a failure
    // thus tells whether the work itself was lost or just isn't drawn.
    D.WaitFor(QStringLiteral("%1 clips, the caption and the music").arg(Clips), [&] {
        const TKillState s = KillState(D);
        return s.Clips == Clips && s.Layers == 1 && s.Music == 1;
    });
    const bool musicShown = D.OnMain([] {
        TMainForm *f = Main();
        return f && !f->TimeLineControl()->TimeLineBlock()->LayerMusic->VisibleTracks.empty();
    });
    D.Expect(musicShown, QStringLiteral("the music row shows no music"));
    // The clip's colour over most of the page; the caption, drawn over it, takes a part.
    double share = 0;
    const auto drawn = [&] {
        const QImage page = D.Grab(D.ControlRect(QStringLiteral("VyqProjectView")));
        share = gui::ShareNear(page, page.rect(), Colour, 40);
        // The lower limit asks for the clip, the upper one for something drawn over it. On a page
        // of 100000 pixels, more than 50000 and fewer than 99500 must be near the colour; a bare
        // clip without its caption would come close to 100 % and fail.
        return share > 0.5 && share < 0.995;
    };
    // Until reports the outcome instead of ending the step, so the picture is taken in either case
    // before the check.
    const bool shown = D.Until(drawn, 20000);
    D.Shot(Shot);
    D.Expect(shown,
             QStringLiteral("the preview shows the first clip on %1 % of its page, with the caption over "
                            "the rest")
                 .arg(int(share * 100)));
}

// Deletes the last clip (the caption, at the start, stays with the first) and waits for the backup
// beside the project to hold the change.
void DeleteLastClipAndWaitForTheBackup(gui::TGuiDriver &D, const gui::TPhaseContext &C)
{
    // Count and hash are both taken before the deletion. Were the hash read later, a backup
    // written in the meantime would look like the old one and the wait below would run out.
    const int32_t before = KillState(D).Clips;
    const QByteArray old = BackupHash(C.File(KKillBackup));
    // Rows count from 0, so with three clips the click goes to box 2.
    D.Display().Click(gui::ExpectedSlideRowBox(D, before - 1).center());
    // Delete acts on the selection, so the key has to wait until the click has selected this clip.
    D.WaitForMain(QStringLiteral("the last clip selected"), [before] {
        TMainForm *f = Main();
        return f && f->TimeLineModel()->FrameList()->Count() == before &&
               f->TimeLineModel()->FrameList()->GetFrame(before - 1)->Select();
    });
    D.Keys(QStringLiteral("Delete"));
    D.WaitFor(QStringLiteral("the clip deleted"), [&] { return KillState(D).Clips == before - 1; });
    D.WaitFor(
        QStringLiteral("the backup written beside the project"),
        [&] {
            const QByteArray now = BackupHash(C.File(KKillBackup));
            // Any readable backup will do if there was none before; otherwise its content must
            // have changed, as a file left by an earlier run proves nothing about this deletion.
            return !now.isEmpty() && now != old;
        },
        60000);
}

// SIGKILL can't be caught, so no destructor, exit handler or closing code of the program gets to
// tidy up the backup. What lies on the disk at this moment is what the next start finds.
[[noreturn]] void KillTheProgram(gui::TGuiDriver &D)
{
    D.Shot(QStringLiteral("killed"));
    // Text still held in the stream's buffer would be lost with the process.
    std::fflush(stderr);
    ::kill(::getpid(), SIGKILL);
    // Keeps the promise not to return, should the signal take a moment to arrive.
    for (;;)
        ::pause();
}

} // namespace

// Leaves the saved project that all later phases start from: three clips, one caption and one
// music track, with no kill involved.
GUI_PHASE(KillsMakeProject)
{
    D.Run(QStringLiteral("three clips, a caption and music are saved as a project"), [&] {
        QStringList names;
        for (const TKillClip &c : KKillClips)
            names << QString::fromLatin1(c.File);
        gui::AddFilesThroughButton(D, C.Work, names, 3);
        gui::AddTextThroughTitlesPage(D);
        D.Display().Click(gui::MusicRowPoint(D, 300), 3);
        D.ClickShownMenuItem(QStringLiteral("ItemAddMusic"));
        gui::ChooseFile(D, C.File(KKillTone));
        D.WaitFor(QStringLiteral("the music on its row"), [&] { return KillState(D).Music == 1; });
        // Checked before saving, so that a fault in making the project isn't taken later for a
        // loss through a kill.
        ExpectWhole(D, 3, KKillClips[0].Colour, QStringLiteral("made"));
    });
    gui::SaveAndExitStep(D, C.File(KKillProject));
}

// The first start with the project on the command line. The program ended normally before, so a
// question about a backup would be wrong here.
GUI_PHASE(KillsFirstRun)
{
    D.Run(QStringLiteral("the project opens without a question"), [&] {
        // The wait comes first: a question could still turn up while the start is under way, and
        // looking for it too early would miss it.
        D.WaitForMain(
            QStringLiteral("the start to end"), [] { return StartDone(); }, 60000);
        D.Expect(!D.IsShown(QStringLiteral("Message")), QStringLiteral("a question at the first start"));
        ExpectWhole(D, 3, KKillClips[0].Colour, QStringLiteral("opened"));
    });
    D.Run(QStringLiteral("a clip is deleted, the backup written, and the program killed"), [&] {
        DeleteLastClipAndWaitForTheBackup(D, C);
        // The step doesn't return from here, so the kill has to be the last thing the phase does;
        // the test expects this end of the process.
        KillTheProgram(D);
    });
}

GUI_PHASE(KillsSecondRun)
{
    D.Run(QStringLiteral("one question; Yes gives the work whole"), [&] {
        AnswerTheOneQuestion(D, QStringLiteral("Yes"), QStringLiteral("asked"));
        // Two clips: the three saved ones less the one deleted before the first kill. The project
        // file still holds three, so the count also shows that the backup was loaded.
        ExpectWhole(D, 2, KKillClips[0].Colour, QStringLiteral("restored"));
    });
    D.Run(QStringLiteral("another clip is deleted, the backup written, and the program killed"), [&] {
        // Deletes from the restored work, so the backup now has to hold the changes of both runs,
        // one clip being left.
        DeleteLastClipAndWaitForTheBackup(D, C);
        KillTheProgram(D);
    });
}

GUI_PHASE(KillsEscape)
{
    D.Run(QStringLiteral("one question; Escape opens the saved project"), [&] {
        AnswerTheOneQuestion(D, QStringLiteral("Escape"), QStringLiteral("asked"));
        // Three clips again, as neither killed run saved: turning the backup down must show the
        // project file as it was.
        ExpectWhole(D, 3, KKillClips[0].Colour, QStringLiteral("saved-project"));
        D.Expect(!KillState(D).Modified, QStringLiteral("the saved project shows as changed"));
    });
    D.Run(QStringLiteral("Exit keeps the backup"), [&] {
        gui::ExitThroughMenu(D);
        // Escape puts the question off and doesn't discard the work, so the file has to outlast a
        // normal exit too; the next phase restores from it.
        D.Expect(QFile::exists(C.File(KKillBackup)), QStringLiteral("the backup went on Exit"));
    });
}

GUI_PHASE(KillsRestoreAndSave)
{
    D.Run(QStringLiteral("one question; Yes gives the work of both runs whole"), [&] {
        AnswerTheOneQuestion(D, QStringLiteral("Yes"), QStringLiteral("asked"));
        // One clip is left of three, as each killed run deleted one. Two would mean that just the
        // first run's work came back.
        ExpectWhole(D, 1, KKillClips[0].Colour, QStringLiteral("restored"));
        const TKillState s = KillState(D);
        // Restored work must carry the project's own path, or a save would go elsewhere, and must
        // count as changed, since it differs from the saved file.
        D.Expect(s.File == C.File(KKillProject) && s.Modified,
                 QStringLiteral("the restored work is \"%1\", %2")
                     .arg(s.File, s.Modified ? QStringLiteral("changed") : QStringLiteral("unchanged")));
    });
    D.Run(QStringLiteral("Ctrl+S saves the project under its name"), [&] {
        D.Keys(QStringLiteral("Ctrl+S"));
        D.WaitFor(QStringLiteral("the project saved"), [&] {
            const TKillState s = KillState(D);
            // Either outcome ends the wait: a dialog asking for a name is then reported by the
            // check below at once, instead of as a timeout.
            return !s.Modified || D.WindowShown(QStringLiteral("Save project"));
        });
        D.Expect(!KillState(D).Modified, QStringLiteral("Ctrl+S asked for a name"));
        // Once the work is in the project file the backup has no more use, and one left behind
        // would bring the question up again at the next start.
        D.WaitFor(QStringLiteral("the backup gone"), [&] { return !QFile::exists(C.File(KKillBackup)); });
    });
    D.Run(QStringLiteral("Exit closes the saved project"), [&] { gui::ExitThroughMenu(D); });
}

// Runs five phases over one folder, and their order is the story. The clips shown go 3 when made,
// 3 in the first run, 2 in the second, 3 after Escape and 1 after the last restore, while the
// project file holds three until the save at the end.
TEST(GuiStory, AProjectKilledTwiceIsAskedAboutOnceAndRestoredWhole)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("backup-after-kills"));
    for (const TKillClip &c : KKillClips)
        ASSERT_TRUE(gui::MakeColourClip(run.File(QString::fromLatin1(c.File)), c.Colour, 3));
    ASSERT_TRUE(gui::MakeTone(run.File(KKillTone), 8));
    // Handed to the later phases as the program's argument, so that they open the project as from
    // a command line. The first phase goes without, as it makes the file.
    const QStringList project{run.File(KKillProject)};
    ASSERT_TRUE(run.RunPhase(QStringLiteral("KillsMakeProject")));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("KillsFirstRun"), project, 180000, gui::TPhaseEnd::Killed));
    // Checked between the phases as well, so that a missing backup is reported here and not as a
    // question that never comes in the next phase.
    ASSERT_TRUE(QFile::exists(run.File(KKillBackup)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("KillsSecondRun"), project, 180000, gui::TPhaseEnd::Killed));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("KillsEscape"), project));
    ASSERT_TRUE(QFile::exists(run.File(KKillBackup)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("KillsRestoreAndSave"), project));
    // After the save and a normal exit nothing may be left to ask about.
    EXPECT_FALSE(QFile::exists(run.File(KKillBackup)));
}
