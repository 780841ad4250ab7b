// The video cutting tool as a user reaches it: Tools › the cutting entry, a counter clip chosen, two
// fragments marked by dragging the ruler's markers, and both saved in the source's own format; the
// preview and the ruler show the clip and the markers, and each file keeps the source's codecs and
// its fragment's length; then the whole clip is saved in another format through the export dialog;
// last an MPEG-TS clip whose sound runs on past its pictures is saved whole in its own format.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "src/cutting/DlgCuttingVideo.h"
#include "src/cutting/ruler/TimePosbar.h"
#include "src/cutting/ruler/TimePosbarBlock.h"
#include "src/cutting/ruler/TimePosbarLayers.h"
#include "src/foundation/ExportDialogVariant.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/MainFormEditing.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QWidget>

#include <cmath>
#include <utility>
#include <vector>

namespace
{

using gui::Main;

// The test body at the end makes this clip before the phase starts. The tool opens it twice, and
// the second opening relies on the fragments the first save left behind.
const QString KCuttingToolClip = QStringLiteral("counter.mp4");
// The #XX in the typed name gives way to the fragment's number in two digits, counted from one:
// the test looks for "piece 01.mp4" and "piece 02.mp4".
const QString KCuttingToolOutput = QStringLiteral("piece #XX.mp4");
// This name has no #XX, so the number comes after the name and a space: "other 01.mp4" and "other
// 02.mp4".
const QString KOtherOutput = QStringLiteral("other.mp4");
// Used both to make the clip and to check the fragment the tool opens with. It must stay above the
// last cut's end, 12 s, or the second fragment could not be marked.
constexpr int KCuttingToolClipSeconds = 14;
// 5.72 s of pictures over 6.06 s of sound.
const QString KLongSoundClip = QStringLiteral("long-sound.ts");
// One fragment is saved under this name, so the file to look for is "whole 01.ts".
const QString KLongSoundOutput = QStringLiteral("whole #XX.ts");
// The fragments the story marks, milliseconds.
const std::vector<std::pair<int64_t, int64_t>> KCuts = {{2000, 5000}, {10000, 12000}};

// Gives null when there is no main window and also when the tool is closed; the steps below wait
// for that null to know that the tool has gone. The callers run it inside OnMain or WaitForMain,
// because it reads live window objects.
TFormCuttingVideo *CuttingTool()
{
    TMainForm *f = Main();
    return f ? f->EditingHost().CuttingVideo : nullptr;
}

// Marker Index's body on the screen, and the pixels one millisecond takes.
std::pair<QPoint, double> MarkerOnScreen(gui::TGuiDriver &D, int32_t Index)
{
    // The place and the scale are read in one call on the main thread, so both belong to the same
    // state of the ruler. The tool must be open, since its pointer is used without a check.
    return D.OnMain([Index] {
        TTimePosbar &ruler = *CuttingTool()->TimePosbar;
        TTimePosbarBlock &block = *ruler.TimePosbarBlock();
        for (const TMarkerDrawInfo &m : block.LayerMarkers->VisibleMarkers)
            if (m.Index == Index) {
                // The middle of the marker's width, 6 pixels above its bottom edge: a rectangle
                // from 100 to 110 with its bottom at 40 gives the point (105, 34).
                const QPoint local((m.Rect.Left + m.Rect.Right) / 2, m.Rect.Bottom - 6);
                // The ruler knows milliseconds per pixel and the drag needs the reverse: 20 ms per
                // pixel gives 0.05 pixels per millisecond.
                return std::pair{ruler.Widget()->mapToGlobal(local), 1.0 / block.MsPerPx()};
            }
        // A negative x tells that the marker is not among the visible ones; DragMarker turns that
        // into a failed step before it moves the mouse.
        return std::pair{QPoint(-1, -1), 0.0};
    });
}

// Drags marker Index with the mouse to about Ms on the ruler.
void DragMarker(gui::TGuiDriver &D, int32_t Index, int64_t Ms)
{
    const auto [at, pxPerMs] = MarkerOnScreen(D, Index);
    D.Expect(at.x() >= 0, QStringLiteral("marker %1 is not on the ruler").arg(Index));
    // The present time comes from the ruler's own marker, not from the time the story asked for
    // earlier, so the distance is right even when a former drag landed a little off.
    const int64_t now = D.OnMain([Index] {
        return CuttingTool()->TimePosbar->TimePosbarBlock()->LayerMarkers->Markers()[size_t(Index)].Time;
    });
    // The distance in whole pixels: from 0 to 2000 ms at 0.05 pixels per millisecond is 100 pixels
    // to the right, and a negative result drags to the left. Rounding costs up to half a pixel of
    // time, which is one reason why the fragments are compared with a tolerance.
    const int dx = int(std::lround(double(Ms - now) * pxPerMs));
    D.Drag(at, at + QPoint(dx, 0), 12);
    // A drag of zero pixels leaves the time as it was, and waiting for it to change would end in a
    // timeout.
    if (dx != 0)
        D.WaitForMain(QStringLiteral("marker %1 to move").arg(Index), [Index, now] {
            // This waits for the time to differ from the old one, not for it to equal Ms. How near
            // the drag came is checked afterwards on the fragments.
            return CuttingTool()
                       ->TimePosbar->TimePosbarBlock()
                       ->LayerMarkers->Markers()[size_t(Index)]
                       .Time != now;
        });
}

// The bounds of a fragment in milliseconds. The -1 defaults mean that there is no such fragment,
// and since the waits ask for a begin of exactly 0, they cannot take a missing fragment for a
// whole clip.
struct TCutTimes {
    int64_t Begin = -1, End = -1;
};

TCutTimes Fragment(gui::TGuiDriver &D, int32_t Index)
{
    // The two times are copied out on the main thread, so the caller holds no reference into the
    // tool's list, which may change or go away later.
    return D.OnMain([Index] {
        TFormCuttingVideo *t = CuttingTool();
        // The waits call this while a clip is still loading, so a closed tool or a list that is
        // too short is an ordinary answer here and not a failure.
        if (!t || Index >= t->Fragments().Count())
            return TCutTimes{};
        const TCutRec &c = t->Fragments().Cuts()[size_t(Index)];
        return TCutTimes{c.CutBegin, c.CutEnd};
    });
}

// The blocks of File's first sound, as ffprobe counts them; -1 when it cannot tell.
int SoundBlocks(const QString &File)
{
    QProcess probe;
    // With -count_packets ffprobe reads the file through and counts what it finds instead of
    // trusting a header; csv=p=0 prints the bare number without the section's name.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-count_packets"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 File});
    // False comes both after 30 s without an end and when ffprobe could not be started, so a
    // machine without it gets -1 as well.
    if (!probe.waitForFinished(30000))
        return -1;
    bool ok = false;
    // A transport stream lists the stream under its program too: the first count is the one.
    const int blocks = QString::fromLatin1(probe.readAllStandardOutput())
                           .split(u'\n', Qt::SkipEmptyParts)
                           .value(0)
                           .toInt(&ok);
    // Empty output makes value(0) an empty string, which toInt refuses, so a file without sound
    // gives -1 and not 0.
    return ok ? blocks : -1;
}

} // namespace

// The steps build on one another: the first save leaves the fragments that the second opening
// expects to find, and each round closes the tool so that the next can open it from the menu. The
// phase checks the tool's state and the files of the other format; the files in the source's
// format are probed by the test body after the phase has ended.
GUI_PHASE(CuttingTool)
{
    D.Run(QStringLiteral("Tools › the cutting entry opens the tool on its first page"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.ClickMenu({QStringLiteral("MenuBarLabel4"), QStringLiteral("MI_Cutting")});
        D.WaitWindow(QStringLiteral("FormCuttingVideo"));
        D.WaitShown(QStringLiteral("sBitBtnAddVideo"));
        D.Shot(QStringLiteral("cutting-first-page"));
    });

    D.Run(QStringLiteral("the counter clip is chosen: the cutting page shows it"), [&] {
        D.Click(QStringLiteral("sBitBtnAddVideo"));
        gui::ChooseFile(D, C.File(KCuttingToolClip));
        D.WaitShown(QStringLiteral("TimePosbar"), 20000);
        // A freshly opened clip gets one fragment from 0 to its end. The end may lie between 13900
        // and 14100 ms, since the length of a coded file need not be exactly 14 s.
        D.WaitFor(QStringLiteral("the first fragment to span the clip"), [&] {
            const TCutTimes whole = Fragment(D, 0);
            return whole.Begin == 0 && std::abs(whole.End - KCuttingToolClipSeconds * 1000) <= 100;
        });
        // The player shows the clip's picture, not the black of an empty screen.
        D.WaitFor(QStringLiteral("the clip's picture on the player"), [&] {
            // The picture is grabbed anew on each try, because it may reach the player later than
            // the page itself appears.
            const QImage preview = D.Grab(D.ControlRect(QStringLiteral("Panel1")));
            // Fewer than nine tenths of the panel may be near black: black bars around the picture
            // are allowed, an empty screen is not.
            return gui::ShareNear(preview, preview.rect(), QColor(Qt::black), 20) < 0.9;
        });
    });

    D.Run(QStringLiteral("two fragments are marked by dragging the markers"), [&] {
        // Marker 0 is the begin of the current fragment and marker 1 its end. From 0..14000 the
        // begin goes to 2000 and then the end to 5000, so the begin stays before the end at each
        // moment.
        DragMarker(D, 0, KCuts[0].first);
        DragMarker(D, 1, KCuts[0].second);
        D.Click(QStringLiteral("ButtonAddCutting"));
        D.WaitFor(QStringLiteral("a second fragment"),
                  [&] { return D.OnMain([] { return CuttingTool()->Fragments().Count() == 2; }); });
        // The markers now stand for the new fragment. The pause lets the ruler take them over
        // before DragMarker reads their places.
        D.Settle(300);
        // The new fragment begins at the first one's end: its end comes in first.
        DragMarker(D, 1, KCuts[1].second);
        // The end already stands near 12000, so the begin can go from about 5000 to 10000 without
        // passing it.
        DragMarker(D, 0, KCuts[1].first);
        // Both fragments are checked after the last drag, so this also shows that marking the
        // second left the first alone. With 200 ms either way, the first may begin at 1800 to 2200
        // and end at 4800 to 5200.
        for (int32_t i = 0; i < 2; ++i) {
            const TCutTimes t = Fragment(D, i);
            D.Expect(std::abs(t.Begin - KCuts[size_t(i)].first) <= 200 &&
                         std::abs(t.End - KCuts[size_t(i)].second) <= 200,
                     QStringLiteral("fragment %1 is %2..%3").arg(i + 1).arg(t.Begin).arg(t.End));
        }
        // The ruler draws both markers where their times are.
        const QImage shot = D.Shot(QStringLiteral("cutting-two-fragments"));
        const QRect ruler = D.ControlRect(QStringLiteral("TimePosbar"));
        // Grabbed from the same rectangle whose corner is subtracted below, so that a point on the
        // screen becomes a pixel of this image.
        const QImage strip = D.Grab(ruler);
        for (int32_t i = 0; i < 2; ++i) {
            // MarkerOnScreen answers in screen coordinates: with the ruler's corner at (300, 500),
            // a marker at (450, 520) is the pixel (150, 20) of the strip.
            const QPoint at = MarkerOnScreen(D, i).first - ruler.topLeft();
            // Against the ground at the ruler's left end, on the same row.
            const QColor c(strip.pixel(at)), ground(strip.pixel(2, at.y()));
            // The differences of the three channels are added up: (200, 60, 60) on a ground of
            // (40, 40, 40) gives 160 + 20 + 20 = 200 and passes, while a marker of (50, 50, 50)
            // gives 30 and counts as not drawn.
            D.Expect(std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                             std::abs(c.blue() - ground.blue()) >
                         40,
                     QStringLiteral("marker %1 shows %2 on the ruler, ground %3")
                         .arg(i)
                         .arg(c.name(), ground.name()));
        }
        (void)shot;
    });

    D.Run(QStringLiteral("Save, then the source format: the fragments are written"), [&] {
        D.Click(QStringLiteral("ButtonSave"));
        D.WaitShown(QStringLiteral("ButtonSourceFormat"));
        D.Settle(300);
        D.Shot(QStringLiteral("cutting-save-page"));
        D.Click(QStringLiteral("ButtonSourceFormat"));
        gui::ChooseFile(D, C.File(KCuttingToolOutput));
        // A short save may be over before its gauge is seen: its progress or its end will do.
        D.WaitFor(
            QStringLiteral("the save's progress or its end"),
            [&] { return D.IsShown(QStringLiteral("GaugeVideo")) || D.IsShown(QStringLiteral("OK")); },
            20000);
        // The gauge is asked for again, since the wait above also ends when OK is already there;
        // then there is no progress to take a picture of.
        if (D.IsShown(QStringLiteral("GaugeVideo")))
            D.Shot(QStringLiteral("cutting-progress"));
        D.WaitShown(QStringLiteral("OK"), 120000);
        D.Click(QStringLiteral("OK"));
        D.WaitShown(QStringLiteral("ButtonOpenFolderFile"));
        D.Shot(QStringLiteral("cutting-end-page"));
        D.Click(QStringLiteral("SpeedButtonExit"));
        // A save that ended well closes the tool.
        D.WaitForMain(
            QStringLiteral("the tool closed"), [] { return CuttingTool() == nullptr; }, 20000);
    });

    D.Run(
        QStringLiteral(
            "the tool again on the same clip: the saved fragments are back, saved in another format "
            "through the export dialog"),
        [&] {
            // The older dialog, whatever the clock chose at this start.
            D.OnMain([] {
                ExportDialogVariant = QStringLiteral("expdialog=1");
                return 0;
            });
            D.ClickMenu({QStringLiteral("MenuBarLabel4"), QStringLiteral("MI_Cutting")});
            D.WaitWindow(QStringLiteral("FormCuttingVideo"));
            D.Click(QStringLiteral("sBitBtnAddVideo"));
            gui::ChooseFile(D, C.File(KCuttingToolClip));
            D.WaitShown(QStringLiteral("TimePosbar"), 20000);
            // The first opening gave a single fragment over the whole clip. Waiting for the count
            // of two keeps the checks below from reading the list before the saved fragments are
            // in it.
            D.WaitFor(QStringLiteral("the saved fragments to come back"), [&] {
                return D.OnMain([] { return CuttingTool()->Fragments().Count(); }) == int32_t(KCuts.size());
            });
            // The same 200 ms as when they were marked, measured against the wanted times and not
            // against what the first round reached.
            for (int32_t i = 0; i < int32_t(KCuts.size()); ++i) {
                const TCutTimes t = Fragment(D, i);
                D.Expect(
                    std::abs(t.Begin - KCuts[size_t(i)].first) <= 200 &&
                        std::abs(t.End - KCuts[size_t(i)].second) <= 200,
                    QStringLiteral("fragment %1 came back as %2..%3").arg(i + 1).arg(t.Begin).arg(t.End));
            }
            D.Click(QStringLiteral("ButtonSave"));
            D.WaitShown(QStringLiteral("ButtonOtherFormats"));
            D.Click(QStringLiteral("ButtonOtherFormats"));
            // The dialog opens on its formats, MP4 chosen; Next leads to the quality page.
            D.WaitShown(QStringLiteral("SpeedButtonNext"), 20000);
            D.Settle(300);
            D.Shot(QStringLiteral("cutting-other-format"));
            D.Click(QStringLiteral("SpeedButtonNext"));
            // The button SpeedButtonNext is on the page before as well, so its being shown would
            // not tell the pages apart; the frame size box does. Without this wait the second
            // click could still fall on the first page.
            D.WaitShown(QStringLiteral("EditFrameSize"), 20000);
            D.Settle(500);
            D.Click(QStringLiteral("SpeedButtonNext"));
            gui::ChooseFile(D, C.File(KOtherOutput));
            D.WaitShown(QStringLiteral("OK"), 180000);
            D.Click(QStringLiteral("OK"));
            D.WaitShown(QStringLiteral("SpeedButtonExit"));
            D.Click(QStringLiteral("SpeedButtonExit"));
            D.WaitForMain(
                QStringLiteral("the tool closed"), [] { return CuttingTool() == nullptr; }, 20000);
            // The pattern also matches a plain "other.mp4" and higher numbers, so the count of two
            // below rules out a missing file and a surplus one alike.
            const QStringList made = QDir(C.Work).entryList({QStringLiteral("other*.mp4")}, QDir::Files);
            D.Expect(made.size() == int(KCuts.size()),
                     QStringLiteral("written: %1").arg(made.join(QStringLiteral(", "))));
            for (size_t i = 0; i < KCuts.size(); ++i) {
                // The number is padded to two digits with a zero: i = 0 gives "other 01.mp4".
                const QString name = QStringLiteral("other %1.mp4").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
                const gui::TMediaProbe p = gui::ProbeMedia(C.File(name));
                // The wanted length follows from the cut: (5000 - 2000) / 1000 = 3 s for the first
                // and 2 s for the second.
                const double seconds = double(KCuts[i].second - KCuts[i].first) / 1000.0;
                // Here it is enough that pictures and sound exist, whatever their codecs. Each end
                // of a fragment may be off by 200 ms, 0.4 s together, and the limit of 0.5 s
                // leaves a little room beyond that for the file itself.
                D.Expect(
                    !p.Video.isEmpty() && !p.Audio.isEmpty() && std::abs(p.Seconds - seconds) < 0.5,
                    QStringLiteral("%1 has %2/%3 and lasts %4 s").arg(name, p.Video, p.Audio).arg(p.Seconds));
            }
        });

    D.Run(
        QStringLiteral("an MPEG-TS clip whose sound outlasts its pictures is saved whole in its own format"),
        [&] {
            D.ClickMenu({QStringLiteral("MenuBarLabel4"), QStringLiteral("MI_Cutting")});
            D.WaitWindow(QStringLiteral("FormCuttingVideo"));
            D.Click(QStringLiteral("sBitBtnAddVideo"));
            gui::ChooseFile(D, C.File(KLongSoundClip));
            D.WaitShown(QStringLiteral("TimePosbar"), 20000);
            // The pictures end at 5.72 s, so an end of 6000 ms or more can only come from the
            // sound. A fragment cut to the pictures would lose the last blocks, which the test
            // body counts.
            D.WaitFor(QStringLiteral("the fragment to reach the end of the sound"), [&] {
                const TCutTimes whole = Fragment(D, 0);
                return whole.Begin == 0 && whole.End >= 6000;
            });
            // No marker is touched in this round, so what is saved is the whole fragment the tool
            // opened with.
            D.Click(QStringLiteral("ButtonSave"));
            D.WaitShown(QStringLiteral("ButtonSourceFormat"));
            D.Click(QStringLiteral("ButtonSourceFormat"));
            gui::ChooseFile(D, C.File(KLongSoundOutput));
            D.WaitShown(QStringLiteral("OK"), 120000);
            D.Click(QStringLiteral("OK"));
            D.WaitShown(QStringLiteral("ButtonOpenFolderFile"));
            D.Click(QStringLiteral("SpeedButtonExit"));
            D.WaitForMain(
                QStringLiteral("the tool closed"), [] { return CuttingTool() == nullptr; }, 20000);
        });

    D.Run(QStringLiteral("Exit"), [&] { gui::ExitThroughMenu(D); });
}

TEST(GuiStory, TwoFragmentsMarkedInTheCuttingToolAreSavedInTheSourceFormat)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("cutting"));
    // A counter picture with sound, a key frame every second.
    ASSERT_TRUE(
        testsupport::RunFfmpeg({QStringLiteral("-y"),
                                QStringLiteral("-v"),
                                QStringLiteral("error"),
                                QStringLiteral("-f"),
                                QStringLiteral("lavfi"),
                                QStringLiteral("-i"),
                                QStringLiteral("testsrc=s=320x180:r=25:d=%1").arg(KCuttingToolClipSeconds),
                                QStringLiteral("-f"),
                                QStringLiteral("lavfi"),
                                QStringLiteral("-i"),
                                QStringLiteral("sine=f=440:d=%1").arg(KCuttingToolClipSeconds),
                                QStringLiteral("-c:v"),
                                QStringLiteral("libx264"),
                                QStringLiteral("-g"),
                                QStringLiteral("25"),
                                QStringLiteral("-preset"),
                                QStringLiteral("ultrafast"),
                                QStringLiteral("-pix_fmt"),
                                QStringLiteral("yuv420p"),
                                QStringLiteral("-c:a"),
                                QStringLiteral("aac"),
                                QStringLiteral("-shortest")},
                               run.File(KCuttingToolClip)));
    // There is no -shortest here, unlike in the clip above: it would cut the sound down to the
    // pictures and take away the very case this clip is for.
    ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-y"),
                                        QStringLiteral("-v"),
                                        QStringLiteral("error"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("lavfi"),
                                        QStringLiteral("-i"),
                                        QStringLiteral("testsrc=s=320x180:r=25:d=5.72"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("lavfi"),
                                        QStringLiteral("-i"),
                                        QStringLiteral("sine=f=440:r=44100:d=6.03"),
                                        QStringLiteral("-c:v"),
                                        QStringLiteral("libx264"),
                                        QStringLiteral("-g"),
                                        QStringLiteral("25"),
                                        QStringLiteral("-preset"),
                                        QStringLiteral("ultrafast"),
                                        QStringLiteral("-pix_fmt"),
                                        QStringLiteral("yuv420p"),
                                        QStringLiteral("-c:a"),
                                        QStringLiteral("aac"),
                                        QStringLiteral("-f"),
                                        QStringLiteral("mpegts")},
                                       run.File(KLongSoundClip)));
    // The checks below read files the phase has written, so they are pointless when it failed.
    ASSERT_TRUE(run.RunPhase(QStringLiteral("CuttingTool")));

    for (size_t i = 0; i < KCuts.size(); ++i) {
        const QString file = run.File(QStringLiteral("piece %1.mp4").arg(i + 1, 2, 10, QLatin1Char('0')));
        SCOPED_TRACE(file.toStdString());
        // QFileInfo gives size 0 for a file that does not exist, so this covers a missing file as
        // well as an empty one.
        ASSERT_TRUE(QFileInfo(file).size() > 0);
        const gui::TMediaProbe p = gui::ProbeMedia(file);
        // The clip was made with libx264 and aac, so these are the source's codecs.
        EXPECT_EQ(p.Video, QStringLiteral("h264"));
        EXPECT_EQ(p.Audio, QStringLiteral("aac"));
        // The story's drags land within a few frames of the wanted times.
        EXPECT_NEAR(p.Seconds, double(KCuts[i].second - KCuts[i].first) / 1000.0, 0.5);
    }
    // The whole MPEG-TS clip keeps every block of its sound.
    const int source = SoundBlocks(run.File(KLongSoundClip));
    // An AAC block holds 1024 samples: 6.03 s at 44100 Hz is 265923 samples, about 260 blocks.
    // This also keeps the next check honest, since two failed counts would both be -1 and would
    // compare as equal.
    EXPECT_GT(source, 250);
    EXPECT_EQ(SoundBlocks(run.File(QStringLiteral("whole 01.ts"))), source);
}
