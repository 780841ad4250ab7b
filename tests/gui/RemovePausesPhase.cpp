// The remove-pauses tool as a user reaches it: Tools › Remove pauses on a tone video silent from 4 to
// 6 s finds that pause, which the wave ruler shows; the first page's still follows the aspect menu;
// the video is saved 8.4 s long through the save wizard; then the clip menu's Remove pauses on the same video
// in the project replaces the clip by the two parts around its pause, which the storyboard and the saved
// project hold.
#include "DialogSteps.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "WaitSteps.h"

#include "src/audiotools/RemovePausesForm.h"
#include "src/cutting/ruler/WavePosbar.h"
#include "src/cutting/ruler/WavePosbarBlock.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{

using gui::Main;

const QString KClip = QStringLiteral("tone.mp4");
const QString KExportName = QStringLiteral("tone-no-pauses");
const QString KRemovePausesProject = QStringLiteral("no-pauses.zerazo");

TFormRemovingPauses *Tool()
{
    TMainForm *f = Main();
    return f ? f->EditingHost().RemovingPauses : nullptr;
}

// The found pauses as "begin-end" texts, milliseconds.
QStringList Pauses(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        QStringList out;
        if (TFormRemovingPauses *t = Tool())
            for (const TIntervalData &i : t->Intervals())
                out << QStringLiteral("%1-%2").arg(i.TimeStart).arg(i.TimeEnd);
        return out;
    });
}

// Whether the only pause lies within Slack ms of the silence less the 200 ms buffer at each side.
bool FoundTheSilence(const QStringList &Found, int Slack = 100)
{
    if (Found.size() != 1)
        return false;
    const int b = Found[0].section(QLatin1Char('-'), 0, 0).toInt();
    const int e = Found[0].section(QLatin1Char('-'), 1).toInt();
    return std::abs(b - 4200) <= Slack && std::abs(e - 5800) <= Slack;
}

void FindPauses(gui::TGuiDriver &D)
{
    D.Click(QStringLiteral("ButtonFindPauses"));
    D.WaitFor(
        QStringLiteral("the search to find the silence"), [&] { return FoundTheSilence(Pauses(D)); }, 60000);
    D.WaitFor(QStringLiteral("the progress window to close"),
              [&] { return !D.WindowShown(QStringLiteral("ProgressForm")); });
}

// The first pause's box on the ruler, on the screen.
QRect PauseOnRuler(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TFormRemovingPauses *t = Tool();
        if (!t)
            return QRect();
        for (const TIntervalDrawInfo &i :
             t->AudioWavePosbar->AudioWavePosbarBlock()->WaveLayerTime().VisibleIntervals)
            if (i.Index == 0 && i.Visible) {
                QWidget *w = t->AudioWavePosbar->Widget();
                return QRect(w->mapToGlobal(QPoint(i.Rect.Left, i.Rect.Top)),
                             w->mapToGlobal(QPoint(i.Rect.Right - 1, i.Rect.Bottom - 1)));
            }
        return QRect();
    });
}

QStringList Cuts(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        QStringList out;
        TMainForm *f = Main();
        if (!f)
            return out;
        TTimeLineModel &m = *f->TimeLineControl()->Model();
        for (int32_t i = 0; i < m.FrameList()->Count(); ++i) {
            const auto *clip =
                dynamic_cast<const TVideoItemFile *>(m.FrameList()->GetFrame(i)->DataPointer());
            out << (clip ? QStringLiteral("%1-%2").arg(clip->CutBegin).arg(clip->CutEnd) : QString());
        }
        return out;
    });
}

// The still of the first page as drawn: the box of what differs from the page's grey, down to the
// grey rows that part the picture from the file name under it.
double StillRatio(gui::TGuiDriver &D)
{
    const QImage shot = D.Grab(D.ControlRect(QStringLiteral("FormRemovingPauses.Image2")));
    int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
        bool marked = false;
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            if (std::abs(c.red() - 128) + std::abs(c.green() - 128) + std::abs(c.blue() - 128) > 30) {
                marked = true;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (!marked && right >= 0)
            break;
    }
    return right < 0 ? 0.0 : double(right - left + 1) / (bottom - top + 1);
}

} // namespace

GUI_PHASE(RemovePauses)
{
    D.Run(QStringLiteral("Tools › Remove pauses opens the tool on its first page"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.ClickMenu({QStringLiteral("MenuBarLabel4"), QStringLiteral("MI_RemovingPauses")});
        D.WaitWindow(QStringLiteral("FormRemovingPauses"));
        D.WaitShown(QStringLiteral("sBitBtnAddVideo"));
        D.Shot(QStringLiteral("pauses-first-page"));
    });

    D.Run(QStringLiteral("the tone video is chosen and its pause found"), [&] {
        D.Click(QStringLiteral("sBitBtnAddVideo"));
        gui::ChooseFile(D, C.File(KClip));
        D.WaitShown(QStringLiteral("AudioWavePosbar"), 20000);
        FindPauses(D);
        QRect pause;
        D.WaitFor(QStringLiteral("the pause on the ruler"), [&] {
            pause = PauseOnRuler(D);
            return !pause.isEmpty();
        });
        // The ruler draws the wave once it has read it: the tone's wave fills the ruler beside the
        // pause; inside it only the ground shows.
        const QRect ruler = D.ControlRect(QStringLiteral("AudioWavePosbar"));
        const QRect inside = pause.adjusted(pause.width() / 5, 0, -pause.width() / 5, 0) & ruler;
        const QRect before = inside.translated(-pause.width() * 3 / 2, 0) & ruler;
        D.WaitFor(QStringLiteral("the wave drawn beside the pause and not in it"), [&] {
            const QImage strip = D.Grab(ruler);
            const QColor ground(strip.pixel(inside.center() - ruler.topLeft()));
            const double quiet = gui::ShareNear(strip, inside.translated(-ruler.topLeft()), ground, 12);
            const double loud = gui::ShareNear(strip, before.translated(-ruler.topLeft()), ground, 12);
            return quiet > 0.8 && loud < quiet - 0.2;
        });
        D.Shot(QStringLiteral("pauses-found"));
    });

    D.Run(QStringLiteral("the pauses page's hint closes with its button; the time shows beside the length"),
          [&] {
              D.WaitShown(QStringLiteral("FormRemovingPauses.PanelHint"));
              D.Click(QStringLiteral("FormRemovingPauses.ButtonCloseHint"));
              D.WaitGone(QStringLiteral("FormRemovingPauses.PanelHint"));
              const QString time = D.ControlText(QStringLiteral("FormRemovingPauses.LabelCurTime"));
              D.Expect(time.contains(QLatin1Char(':')) && time.contains(QLatin1Char('.')),
                       QStringLiteral("the time reads \"%1\"").arg(time));
              D.Shot(QStringLiteral("pauses-hint-closed"));
          });

    D.Run(QStringLiteral("Back shows the still; its aspect menu reshapes it and automatic restores it"), [&] {
        D.Click(QStringLiteral("FormRemovingPauses.ButtonBack"));
        D.WaitShown(QStringLiteral("sBitBtnAddVideo"));
        const auto near = [&](double Ratio) { return std::abs(StillRatio(D) - Ratio) < 0.05; };
        D.WaitFor(QStringLiteral("the still at 16:9"), [&] { return near(16.0 / 9.0); });
        const QPoint at = D.ControlRect(QStringLiteral("FormRemovingPauses.Image2")).center();
        D.ContextMenu(at, {QStringLiteral("PopupMenuVideoDAR"), QStringLiteral("PopupMenuVideoDAR4_3")});
        D.WaitFor(QStringLiteral("the still at 4:3"), [&] { return near(4.0 / 3.0); });
        D.Shot(QStringLiteral("pauses-still-4-3"));
        D.ContextMenu(at, {QStringLiteral("PopupMenuVideoDAR"), QStringLiteral("PopupMenuVideoDARAuto")});
        D.WaitFor(QStringLiteral("the still back at 16:9"), [&] { return near(16.0 / 9.0); });
        D.Click(QStringLiteral("FormRemovingPauses.ButtonNext"));
        D.WaitShown(QStringLiteral("AudioWavePosbar"));
        D.Settle(300);
    });

    D.Run(QStringLiteral("Save, then Save video: the wizard writes the video without the pause"), [&] {
        D.Click(QStringLiteral("FormRemovingPauses.ButtonSave"));
        D.WaitShown(QStringLiteral("ButtonOtherFormats"));
        D.Settle(300);
        D.Shot(QStringLiteral("pauses-result-page"));
        D.Click(QStringLiteral("ButtonOtherFormats"));
        gui::SaveThroughVideoWizard(D, KExportName, C.Work, QString(), QStringLiteral("pauses-saved"));
        D.WaitForMain(
            QStringLiteral("the tool closed"), [] { return Tool() == nullptr; }, 20000);
        const QString out = C.File(KExportName + QStringLiteral(".mp4"));
        const double seconds = gui::ProbeMedia(out).Seconds;
        D.Expect(std::abs(seconds - 8.4) <= 0.1, QStringLiteral("the saved video lasts %1 s").arg(seconds));
    });

    D.Run(QStringLiteral("the clip menu's Remove pauses replaces the clip by the parts around its pause"),
          [&] {
              gui::AddFileThroughButton(D, C.File(KClip), 1);
              const QRect box = gui::SlideRowBox(D, 0);
              D.Display().Click(box.center());
              gui::WaitClipCurrent(D, 0);
              D.ContextMenu(box.center(), {QStringLiteral("PopupMenuRemovingPauses")});
              D.WaitWindow(QStringLiteral("FormRemovingPauses"));
              D.WaitShown(QStringLiteral("AudioWavePosbar"), 20000);
              FindPauses(D);
              D.Click(QStringLiteral("FormRemovingPauses.ButtonSave"));
              D.WaitShown(QStringLiteral("ButtonAddToProject"));
              D.Settle(300);
              D.Shot(QStringLiteral("pauses-replace-page"));
              D.Click(QStringLiteral("ButtonAddToProject"));
              D.WaitForMain(
                  QStringLiteral("the tool closed"), [] { return Tool() == nullptr; }, 30000);
              D.WaitFor(QStringLiteral("two clips"), [&] { return Cuts(D).size() == 2; });
              const QStringList cuts = Cuts(D);
              D.Expect(cuts[0].startsWith(QStringLiteral("0-")) &&
                           FoundTheSilence({cuts[0].section(QLatin1Char('-'), 1) + QLatin1Char('-') +
                                            cuts[1].section(QLatin1Char('-'), 0, 0)}),
                       QStringLiteral("the clips' cuts are ") + cuts.join(QStringLiteral(", ")));
              gui::CloseUndoHint(D);
              // Two clip boxes with the video's colourful picture, and no third.
              const auto shows = [&] {
                  for (int32_t i = 0; i < 2; ++i) {
                      const QRect b = gui::SlideRowBox(D, i);
                      if (b.isEmpty() || gui::ShareNotDark(D.Grab(b), QRect(QPoint(0, 0), b.size())) < 0.3)
                          return false;
                  }
                  return gui::SlideRowBox(D, 2).isEmpty();
              };
              D.WaitFor(QStringLiteral("the storyboard to show two clips"), shows);
              D.Shot(QStringLiteral("pauses-replaced"));
          });

    D.Run(QStringLiteral("the saved project holds both parts"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KRemovePausesProject));
        const QByteArray saved = testsupport::ReadFileBytes(C.File(KRemovePausesProject));
        // The project's directory of elements is UTF-16 text.
        const QString name = QFileInfo(C.File(KClip)).fileName();
        const QByteArray wide(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
        D.Expect(saved.count(wide) >= 2,
                 QStringLiteral("the saved project names the video %1 times").arg(saved.count(wide)));
        gui::ExitThroughMenu(D);
    });
}

TEST(GuiStory, RemovePausesSavesAToneVideoWithoutItsSilenceAndReplacesItsClip)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("pauses"));
    // A 10 s tone with a test picture, silent from 4.0 to 6.0 s.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-y"),
                                        QStringLiteral("-v"),
                                        QStringLiteral("error"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("lavfi"),
                                        QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=320x180:r=25:d=10"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("lavfi"),
                                        QStringLiteral("-i"),
                                        QStringLiteral("sine=f=440:d=10"),
                                        QStringLiteral("-af"),
                                        QStringLiteral("volume=enable='between(t,4,6)':volume=0"),
                                        QStringLiteral("-c:v"),
                                        QStringLiteral("libx264"),
                                        QStringLiteral("-preset"),
                                        QStringLiteral("ultrafast"),
                                        QStringLiteral("-pix_fmt"),
                                        QStringLiteral("yuv420p"),
                                        QStringLiteral("-c:a"),
                                        QStringLiteral("aac"),
                                        QStringLiteral("-shortest")},
                                       run.File(KClip)));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("RemovePauses")));
}
