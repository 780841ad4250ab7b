// The trim dialogs through the real window: the timeline's trim tool opens the clip's trim dialog,
// whose bar shows the blue markers; the end marker is dragged by the mouse, then a range typed key by
// key keeps its start, and the clip on the timeline gets the typed length. The music track's panel
// opens the same dialog for sound from its trim button, and Cancel leaves the track as it was.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"

#include "platform/vcl/Controls.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/foundation/Posbar.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QColor>
#include <QImage>

#include <algorithm>

namespace
{

using gui::Main;

const QString KTrimClip = QStringLiteral("green.mp4");
const QString KTrimTone = QStringLiteral("tone.mp3");
const QColor KTrimGreen(0x28, 0x78, 0x3C);
// The length of both the clip and the tone. The checks for a bar longer than 5000000 microseconds
// and the width sum after the trim depend on it.
constexpr int KTrimSeconds = 6;

// The first clip's cut in ms, "begin-end"; empty when there is none.
QString TrimClipCut(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TMainForm *f = Main();
        // The form is tested before the model is asked for, so a missing form, a missing model and
        // an empty frame list all end in the empty string.
        const TTimeLineModel *m = f ? f->TimeLineControl()->Model() : nullptr;
        if (!m || m->FrameList()->Count() == 0)
            return QString();
        // A frame whose data is not a video file also gives the empty string. The cut here is in
        // milliseconds, while the dialog's markers are in microseconds: 1000 here is 1000000
        // there.
        const auto *clip = dynamic_cast<const TVideoItemFile *>(m->FrameList()->GetFrame(0)->DataPointer());
        return clip ? QStringLiteral("%1-%2").arg(clip->CutBegin).arg(clip->CutEnd) : QString();
    });
}

// The open trim dialog's markers in microseconds and whether it trims sound; Begin is -1 when the
// dialog is not shown.
struct TTrimMarkers {
    // With these defaults a closed dialog fails each wait below: Begin is not 0, and End differs
    // from Max.
    int64_t Begin = -1, End = -1, Max = 0;
    bool Audio = false;
};

TTrimMarkers TrimMarkers(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TTrimMarkers m;
        // The form object may exist while it is hidden, so the pointer and the visibility are both
        // tested before its bar is read.
        if (FormCutVideo && FormCutVideo->Showing()) {
            m.Begin = FormCutVideo->ProgressBar->CutBegin();
            m.End = FormCutVideo->ProgressBar->CutEnd();
            m.Max = FormCutVideo->ProgressBar->Max();
            m.Audio = FormCutVideo->IsAudio();
        }
        return m;
    });
}

// The first and the last column of the trim bar where the markers' blue (plain or lit) is drawn, on the
// screen; both -1 when no blue is seen.
std::pair<int, int> TrimBlueColumns(gui::TGuiDriver &D, const QRect &Bar)
{
    // Scans the grabbed picture column by column from the left, so the first column with blue is
    // the left marker's edge and the last one the right marker's. The fixed pixel format keeps the
    // colour tests independent of the format the grab came in.
    const QImage shot = D.Grab(Bar).convertToFormat(QImage::Format_RGB32);
    int first = -1, last = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y) {
            // Blue must be strong and well above red: (60, 120, 200) passes with a difference of
            // 140, while a light grey of (200, 200, 200) fails with 0.
            const QColor px = shot.pixelColor(x, y);
            // The markers are lit while the pointer is on them.
            if (px.blue() > 150 && px.blue() - px.red() > 80) {
                if (first < 0)
                    first = x;
                last = x;
                // One blue pixel settles the column, so the rest of it is skipped.
                break;
            }
        }
    // Picture columns become screen columns by adding the bar's left: column 4 of a bar at 300 is
    // 304. The -1 is kept apart, as adding to it would give 299, a real-looking position.
    return {first < 0 ? -1 : Bar.left() + first, last < 0 ? -1 : Bar.left() + last};
}

// Waits for the dialog's bar to show a marker at each end of the cut.
QRect ExpectTrimMarkersDrawn(gui::TGuiDriver &D, const QString &Shot)
{
    const QRect bar = D.ControlRect(QStringLiteral("FormCutVideo.ProgressBar"));
    std::pair<int, int> blue;
    D.WaitFor(QStringLiteral("blue markers at both ends of the bar"), [&] {
        blue = TrimBlueColumns(D, bar);
        // Blue at two places more than half the bar apart means two markers, since a single one is
        // far narrower. The cut shown must therefore be longer than half the bar: an end at 60 %
        // of a 500 pixel bar gives about 300, above the 250 needed.
        return blue.first >= 0 && blue.second - blue.first > bar.width() / 2;
    });
    D.Shot(Shot);
    return bar;
}

// The first music track's cut in ms and its timeline box (timeline coordinates).
struct TTrimTrack {
    // Both members stay empty when there is no track; Box alone stays empty while the track is in
    // the model but not yet drawn.
    QString Cut;
    QRect Box;
};

TTrimTrack TrimFirstTrack(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TTrimTrack s;
        TMainForm *f = Main();
        if (!f || f->TimeLineModel()->TrackList()->Count() == 0)
            return s;
        const TMusicTrack *t = f->TimeLineModel()->TrackList()->GetTrack(0);
        s.Cut = QStringLiteral("%1-%2").arg(t->CutBegin).arg(t->CutEnd);
        // The first visible entry is taken for track 0, which holds here because the phase puts a
        // single tone on the row.
        const auto &shown = f->TimeLineControl()->TimeLineBlock()->LayerMusic->VisibleTracks;
        // QRect includes its second corner, so one is taken off the right and bottom edges: a bar
        // from 100 to 160 becomes 100 to 159, still 60 wide.
        if (!shown.empty())
            s.Box = QRect(QPoint(shown.front().Rect.Left, shown.front().Rect.Top),
                          QPoint(shown.front().Rect.Right - 1, shown.front().Rect.Bottom - 1));
        return s;
    });
}

} // namespace

GUI_PHASE(TrimDialogs)
{
    // Measured while the clip is whole, and compared with the narrower box after OK.
    QRect wholeBox;
    D.Run(QStringLiteral("a clip is added"), [&] {
        gui::AddFileThroughButton(D, C.File(KTrimClip), 1);
        wholeBox = gui::ExpectedSlideRowBox(D, 0);
        // Only the start is checked; the end is left open, as the file's exact length is not fixed
        // here.
        D.Expect(TrimClipCut(D).startsWith(QStringLiteral("0-")),
                 QStringLiteral("the clip starts cut at ") + TrimClipCut(D));
    });

    QRect bar;
    D.Run(QStringLiteral("the trim tool opens the trim dialog with blue markers at the clip's ends"), [&] {
        D.WaitFor(QStringLiteral("the trim tool to apply to the clip"), [&] {
            return D.OnMain([] {
                // While the button is disabled, each poll asks the form to test its tool buttons
                // again, so the wait does not depend on some other event doing so.
                auto *b =
                    dynamic_cast<TControl *>(Main()->FindComponent(QStringLiteral("SpeedButtonToolsCut")));
                if (b && !b->Enabled())
                    Main()->SpeedButtonsToolsTestEnable();
                return b && b->Enabled();
            });
        });
        D.Click(QStringLiteral("SpeedButtonToolsCut"));
        D.WaitWindow(QStringLiteral("FormCutVideo"));
        D.WaitFor(QStringLiteral("the bar to span the clip"), [&] {
            const TTrimMarkers m = TrimMarkers(D);
            // A range above 5 s shows that the bar has received the 6 s clip's length. Without
            // that test, a bar still at Max 0 with both markers at 0 would pass.
            return m.Begin == 0 && m.Max > 5000000 && m.End == m.Max;
        });
        bar = ExpectTrimMarkersDrawn(D, QStringLiteral("trim-dialog"));
    });

    D.Run(QStringLiteral("the end marker dragged by the mouse moves the cut's end"), [&] {
        // The marker's edge is taken from the picture, so the drag starts where the marker is
        // really drawn. The step before has already waited for the blue to be there.
        const int right = TrimBlueColumns(D, bar).second;
        // Inside the right marker, which hangs under the bar from the cut's end rightwards.
        const QPoint from(right - 3, bar.bottom() - 2);
        // Multiplying before dividing keeps the integer sum exact: a bar 500 wide at 300 gives 300
        // + 3000 / 10 = 600.
        D.Drag(from, QPoint(bar.left() + bar.width() * 6 / 10, from.y()), 12);
        D.WaitFor(QStringLiteral("the end near 60 % of the clip"), [&] {
            const TTrimMarkers m = TrimMarkers(D);
            // The pointer holds the marker a little beside the cut's end, so a band is accepted:
            // for 6000000 microseconds, anything between 3000000 and 4200000.
            return m.End > m.Max / 2 && m.End < m.Max * 7 / 10;
        });
        D.Expect(TrimMarkers(D).Begin == 0, QStringLiteral("the drag moved the start marker"));
        ExpectTrimMarkersDrawn(D, QStringLiteral("end-dragged"));
    });

    D.Run(QStringLiteral("a range typed key by key keeps its start"), [&] {
        D.Click(QStringLiteral("FormCutVideo.CutEdit"));
        // Moves the caret to the start of the field, so the typed range begins at its first digit
        // wherever the click had put the caret.
        D.Keys(QStringLiteral("Home"));
        D.Type(QStringLiteral("00:00:01.000 - 00:00:03.000"));
        // The markers must follow the typing itself, so this is checked before the field is left.
        D.WaitFor(QStringLiteral("the markers at 1 s and 3 s"), [&] {
            const TTrimMarkers m = TrimMarkers(D);
            return m.Begin == 1000000 && m.End == 3000000;
        });
        D.Keys(QStringLiteral("Tab"));
        // A wait for the right values would succeed at once, because they are already set. The
        // pause gives the handling of the lost focus time to run, so that a change made by it is
        // seen.
        D.Settle(300);
        const TTrimMarkers m = TrimMarkers(D);
        D.Expect(m.Begin == 1000000 && m.End == 3000000,
                 QStringLiteral("leaving the field left the cut at %1 - %2").arg(m.Begin).arg(m.End));
        D.Expect(D.ControlText(QStringLiteral("FormCutVideo.CutEdit")) ==
                     QStringLiteral("00:00:01.000 - 00:00:03.000"),
                 QStringLiteral("the field reads ") + D.ControlText(QStringLiteral("FormCutVideo.CutEdit")));
        D.Shot(QStringLiteral("range-typed"));
    });

    D.Run(QStringLiteral("OK gives the timeline's clip the 2 s cut"), [&] {
        D.Click(QStringLiteral("FormCutVideo.ButtonSave"));
        D.WaitFor(QStringLiteral("the trim dialog to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormCutVideo")); });
        // The dialog's 1000000 and 3000000 microseconds must reach the clip as 1000 and 3000 ms.
        D.WaitFor(QStringLiteral("the clip cut from 1 s to 3 s"),
                  [&] { return TrimClipCut(D) == QStringLiteral("1000-3000"); });
        D.WaitFor(QStringLiteral("the clip's box a third as wide"), [&] {
            const QRect box = gui::SlideRowBox(D, 0);
            // The 2 s left of 6 s should take a third of the width, so the new width times 6 / 2
            // is compared with the whole one: 100 pixels against 300. The 12 pixels allowed apply
            // to the tripled width, about 4 pixels of the box itself.
            return !box.isEmpty() && std::abs(box.width() * KTrimSeconds / 2 - wholeBox.width()) <= 12;
        });
        D.Shot(QStringLiteral("clip-trimmed"));
    });

    QString toneCut;
    D.Run(QStringLiteral("a tone is added on the music row and its panel opened"), [&] {
        D.Display().Click(gui::MusicRowPoint(D, 300), 3);
        D.ClickShownMenuItem(QStringLiteral("ItemAddMusic"));
        gui::ChooseFile(D, C.File(KTrimTone));
        D.WaitFor(QStringLiteral("the tone on the music row"),
                  [&] { return !TrimFirstTrack(D).Box.isEmpty(); });
        // The box is in timeline coordinates, so the control's screen corner is added for the
        // click. A bar with top 100 and height 30 is clicked at y 110.
        const QRect box = TrimFirstTrack(D).Box;
        // Above the middle: the volume line runs lower down.
        D.Display().Click(D.ControlRect(QStringLiteral("TimeLine")).topLeft() +
                          QPoint(box.center().x(), box.top() + box.height() / 3));
        // The panel opened from the menu works on the selected track, so the selection must be
        // there before the menu is used.
        D.WaitForMain(QStringLiteral("the tone selected"),
                      [] { return Main() && Main()->TimeLineModel()->IsTracksSelect() == 1; });
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemVolume")});
        D.WaitShown(QStringLiteral("FormAudioOptions"));
        D.WaitShown(QStringLiteral("ButtonCut"));
        // Read before the trim dialog opens; this is what Cancel must leave unchanged.
        toneCut = TrimFirstTrack(D).Cut;
        D.Shot(QStringLiteral("track-panel"));
    });

    D.Run(
        QStringLiteral("the panel's trim button opens the sound's trim dialog; Cancel keeps the track"), [&] {
            D.Click(QStringLiteral("ButtonCut"));
            D.WaitWindow(QStringLiteral("FormCutVideo"));
            D.WaitFor(QStringLiteral("the dialog to trim the tone's sound"), [&] {
                const TTrimMarkers m = TrimMarkers(D);
                // The same form serves clips and sounds, so the Audio flag tells which one it is
                // trimming. A range from 0 to Max also shows that the clip's earlier cut of 1 to 3
                // s has not been carried over.
                return m.Audio && m.Begin == 0 && m.Max > 5000000 && m.End == m.Max;
            });
            ExpectTrimMarkersDrawn(D, QStringLiteral("sound-trim-dialog"));
            D.Click(QStringLiteral("FormCutVideo.ButtonClose"));
            D.WaitFor(QStringLiteral("the trim dialog to close"),
                      [&] { return !D.WindowShown(QStringLiteral("FormCutVideo")); });
            D.Expect(TrimFirstTrack(D).Cut == toneCut,
                     QStringLiteral("Cancel cut the tone at %1, not %2").arg(TrimFirstTrack(D).Cut, toneCut));
            // Cancel in the sound's dialog must leave the clip's cut alone too, since both are
            // edited through one form.
            D.Expect(TrimClipCut(D) == QStringLiteral("1000-3000"),
                     QStringLiteral("the sound's trim changed the clip to ") + TrimClipCut(D));
        });

    gui::SaveAndExitStep(D, C.File(QStringLiteral("trimmed.zerazo")));
}

TEST(GuiStory, TheTrimDialogsShowMarkersTakeDragsAndTypedRangesAndOpenFromTheTrackPanel)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("trim-dialogs"));
    // The phase picks both files by these names, so they are made before it runs.
    ASSERT_TRUE(gui::MakeColourClip(run.File(KTrimClip), KTrimGreen, KTrimSeconds));
    ASSERT_TRUE(gui::MakeTone(run.File(KTrimTone), KTrimSeconds));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("TrimDialogs")));
}
