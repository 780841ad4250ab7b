// A music track's options through the real window: a clip is added, the music row's menu adds a tone,
// the Video menu opens the docked options of the selected track, a typed volume of 200 % (undone and
// redone) and the speed mark 2.0 are set, checked on the dialog and the timeline in pixels, and the
// saved project carries both.
#include "DialogSteps.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/AudioOptionsForm.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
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

const QColor KClipColour(0x28, 0x78, 0x3C);
const QString KClip = QStringLiteral("clip.mp4");
const QString KTone = QStringLiteral("tone.mp3");
const QString KProject = QStringLiteral("tracks.zerazo");
// The length of both the clip and the tone, in seconds.
constexpr int KToneSeconds = 6;

using gui::Main;

// The first music track, read on the window's thread: its volume, speed and timeline box (in the
// timeline's coordinates; empty when not drawn).
struct TTrackState {
    // These defaults stand for "no track yet": a gain or speed of 0 and an empty box meet none of
    // the conditions waited for below, so the waits go on until a track is there.
    bool Exists = false;
    double Gain = 0;
    float Speed = 0;
    QRect Box;
};

// The state is filled on the window's thread and handed back as a copy, so the caller holds no
// pointer into the program's model while the window goes on working.
TTrackState FirstMusic(gui::TGuiDriver &D)
{
    return D.OnMain([] {
        TTrackState s;
        TMainForm *f = Main();
        if (!f || f->TimeLineModel()->TrackList()->Count() == 0)
            return s;
        const TMusicTrack *t = f->TimeLineModel()->TrackList()->GetTrack(0);
        s.Exists = true;
        s.Gain = t->GainVolume;
        s.Speed = t->Speed();
        const auto &shown = f->TimeLineControl()->TimeLineBlock()->LayerMusic->VisibleTracks;
        // A QRect made of two points includes both, so 1 is taken off the right and bottom edges.
        // Left 100 and Right 160 thus give a width of 60, not 61.
        if (!shown.empty())
            s.Box = QRect(QPoint(shown.front().Rect.Left, shown.front().Rect.Top),
                          QPoint(shown.front().Rect.Right - 1, shown.front().Rect.Bottom - 1));
        return s;
    });
}

// How many pixels of the picture differ from the other (both of one size).
// The saved project's first music track: its volume gain and speed; negative when not found.
std::pair<double, double> SavedMusic(const QString &Name)
{
    // Reads the file itself, after the program has ended, so the values checked are those that
    // were really written and not those the window held.
    TProjectFile file;
    file.SetFileName(Name);
    file.OpenFile(true);
    TElementDocXML *root = file.GetRoot();
    if (!root)
        return {-1, -1};
    // The tracks are an XML document of their own, kept as a string inside the project's XML, and
    // so need a second parse.
    TDataXML tracks;
    if (!tracks.SimploXML()->LoadFromString(file.ReadString(root, QStringLiteral("MusicsData"), QString())) ||
        !tracks.GetRoot())
        return {-1, -1};
    TElementDocXML *item = tracks.GetElementXML(QStringLiteral("Item_0"), tracks.GetRoot());
    if (!item)
        return {-1, -1};
    // A value missing from the item reads as -1, which can't pass for the expected 2.0.
    return {tracks.ReadDouble(item, QStringLiteral("GainVolume"), -1),
            tracks.ReadDouble(item, QStringLiteral("Speed"), -1)};
}

} // namespace

// The steps build on each other: the tone is added, selected, made louder, made faster and then
// saved. The test at the end starts this phase by its name and reads the project it leaves.
GUI_PHASE(AudioOptions)
{
    D.Run(QStringLiteral("a clip is added"), [&] { gui::AddFileThroughButton(D, C.File(KClip), 1); });

    D.Run(QStringLiteral("the music row's menu adds the tone"), [&] {
        // The third mouse button opens the row's menu; the item is then picked by its component
        // name.
        D.Display().Click(gui::MusicRowPoint(D, 300), 3);
        D.ClickShownMenuItem(QStringLiteral("ItemAddMusic"));
        gui::ChooseFile(D, C.File(KTone));
        // Waits for a drawn box and not just for a track in the model, as the next step clicks
        // inside that box.
        D.WaitFor(QStringLiteral("the tone on the music row"), [&] { return !FirstMusic(D).Box.isEmpty(); });
        D.Shot(QStringLiteral("tone-added"));
    });

    // Kept outside the steps: the speed step compares the track's later width with this one,
    // measured at normal speed.
    QRect box;
    D.Run(QStringLiteral("the selected tone's options open from the Video menu"), [&] {
        // The box is in the timeline's coordinates, so the control's top left corner is added
        // below to get the point to click on the display.
        box = FirstMusic(D).Box;
        // Above the middle: the volume line runs lower down.
        D.Display().Click(D.ControlRect(QStringLiteral("TimeLine")).topLeft() +
                          QPoint(box.center().x(), box.top() + box.height() / 3));
        D.WaitFor(QStringLiteral("the click on the tone to select one track"), [&] {
            // The text reads like "1 tracks, 0 clips selected". Without a main window it is empty,
            // and the wait goes on.
            const QString picked = D.OnMain([] {
                TMainForm *f = Main();
                return f ? QStringLiteral("%1 tracks, %2 clips selected")
                               .arg(f->TimeLineModel()->IsTracksSelect())
                               .arg(f->TimeLineModel()->IsSelect())
                         : QString();
            });
            return picked.startsWith(QLatin1Char('1'));
        });
        D.ClickMenu({QStringLiteral("MenuBarLabel3"), QStringLiteral("MenuItemVolume")});
        D.WaitShown(QStringLiteral("FormAudioOptions"));
        D.WaitShown(QStringLiteral("EditAudioVolumePrc"));
        D.Expect(D.IsFullyShown(QStringLiteral("PosBarAudioVolume")),
                 QStringLiteral("the volume bar is not wholly on the screen"));
        // Just the start is compared, so whatever follows the number in the field doesn't matter.
        D.Expect(D.ControlText(QStringLiteral("EditAudioVolumePrc")).startsWith(QStringLiteral("100")),
                 QStringLiteral("the volume reads %1, not 100 %")
                     .arg(D.ControlText(QStringLiteral("EditAudioVolumePrc"))));
        D.Shot(QStringLiteral("options-open"));
    });

    D.Run(QStringLiteral("a typed volume of 200 % moves the bar and reaches the track"), [&] {
        // The gain is a factor, 200 % being 2.0. Binary floating point holds 2.0 exactly, so the
        // plain comparison is sound.
        gui::TypeVolume(D, 200, QStringLiteral("the track's gain to become 2"),
                        [&] { return FirstMusic(D).Gain == 2.0; });
        D.Shot(QStringLiteral("volume-200"));
    });

    D.Run(QStringLiteral("Undo takes the volume back to 100 %, Redo to 200 % again"), [&] {
        D.Click(QStringLiteral("SpeedButtonUndo"));
        D.WaitFor(QStringLiteral("the track's gain to become 1"), [&] { return FirstMusic(D).Gain == 1.0; });
        D.Shot(QStringLiteral("volume-undone"));
        D.Click(QStringLiteral("SpeedButtonRedo"));
        D.WaitFor(QStringLiteral("the track's gain to become 2 again"),
                  [&] { return FirstMusic(D).Gain == 2.0; });
        D.WaitShown(QStringLiteral("EditAudioVolumePrc"));
        // The track is checked first and the dialog after it: Redo must reach the model and also
        // the field that shows it.
        D.WaitFor(QStringLiteral("the dialog to read 200 %"), [&] {
            return D.ControlText(QStringLiteral("EditAudioVolumePrc")).startsWith(QStringLiteral("200"));
        });
        D.Shot(QStringLiteral("volume-redone"));
    });

    D.Run(QStringLiteral("the speed page's mark 2.0 doubles the speed and halves the track's box"), [&] {
        D.Click(QStringLiteral("ButtonCtgSpeed"));
        D.WaitShown(QStringLiteral("SpeedBar"));
        D.Click(QStringLiteral("SpeedLabel5"));
        D.WaitFor(QStringLiteral("the track's speed to become 2"),
                  [&] { return FirstMusic(D).Speed == 2.0f; });
        D.Expect(
            D.ControlText(QStringLiteral("SpeedValueLabel")) == QStringLiteral("2x"),
            QStringLiteral("the speed label reads %1").arg(D.ControlText(QStringLiteral("SpeedValueLabel"))));
        // The button belongs to the window's thread, so its state is read there; a missing window
        // or options form counts as a failure.
        D.Expect(D.OnMain([] {
            TMainForm *f = Main();
            return f && f->AudioOptions() && f->AudioOptions()->SpeedResetButton->Enabled();
        }),
                 QStringLiteral("the reset button stays disabled"));
        QRect halved;
        D.WaitFor(QStringLiteral("the track's box to halve"), [&] {
            halved = FirstMusic(D).Box;
            // Four pixels of slack allow for rounding to whole pixels: for a box 300 wide at
            // first, a width from 148 to 152 passes.
            return std::abs(halved.width() * 2 - box.width()) <= 4;
        });
        D.Shot(QStringLiteral("speed-2"));
    });

    // Must come last, as the test reads gain and speed from the file saved here.
    gui::SaveAndExitStep(D, C.File(KProject));
}

TEST(GuiStory, AMusicTracksVolumeAndSpeedAreSetInItsOptionsAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("audio-options"));
    // The media files have to exist before the phase starts, since its file dialogs choose them by
    // path. A failure here ends the test at once, as nothing later could work.
    ASSERT_TRUE(gui::MakeColourClip(run.File(KClip), KClipColour, KToneSeconds));
    ASSERT_TRUE(gui::MakeTone(run.File(KTone), KToneSeconds));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("AudioOptions")));
    // Both values are 2: the undone volume was redone before the save, and the speed was set after
    // it.
    const auto [gain, speed] = SavedMusic(run.File(KProject));
    EXPECT_DOUBLE_EQ(gain, 2.0);
    EXPECT_DOUBLE_EQ(speed, 2.0);
}
