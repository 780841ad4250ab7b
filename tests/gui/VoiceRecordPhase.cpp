// A voice-over through the real window: a clip is added, a double click on the empty voice row opens
// the microphone recording dialog, two seconds are recorded from a stand-in sound source and added;
// the record shows on the voice row (pixels) and the saved project carries it.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "platform/capture/CaptureDevices.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/VoiceRecordAdapter.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"
#include "src/timeline/control/TimeLineRows.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace
{

const QColor KClipColour(0x28, 0x3C, 0x78);
const QString KClip = QStringLiteral("clip.mp4");
const QString KProject = QStringLiteral("voice.zerazo");
constexpr int KClipSeconds = 6;

using gui::Main;

// The voice row's first track box on the screen (empty when none is drawn) and the row's band.
struct TVoiceRow {
    QRect Row;
    QRect Track;
    int64_t Duration = 0;
};

TVoiceRow VoiceRow(gui::TGuiDriver &D)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    return D.OnMain([line] {
        TVoiceRow r;
        TMainForm *f = Main();
        if (!f)
            return r;
        const TTimeLineLayerTracks &row = *f->TimeLineControl()->TimeLineBlock()->LayerRecords;
        const int top = std::max(row.Top(), 0);
        const int bottom = std::min(row.Top() + row.Height(), line.height());
        if (bottom - top >= 4)
            r.Row = QRect(line.left(), line.top() + top, line.width(), bottom - top);
        if (!row.VisibleTracks.empty()) {
            const TRect &b = row.VisibleTracks.front().Rect;
            r.Track =
                QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1)).translated(line.topLeft());
        }
        if (f->TimeLineModel()->RecordsTrackList()->Count() > 0)
            r.Duration = f->TimeLineModel()->RecordsTrackList()->GetTrack(0)->Duration;
        return r;
    });
}

// How many of the area's pixels differ clearly from its top-left corner's colour.
int DifferentPixels(const QImage &Shot)
{
    const QColor corner = Shot.pixelColor(0, 0);
    int n = 0;
    for (int y = 0; y < Shot.height(); ++y)
        for (int x = 0; x < Shot.width(); ++x) {
            const QColor c = Shot.pixelColor(x, y);
            n += std::abs(c.red() - corner.red()) + std::abs(c.green() - corner.green()) +
                     std::abs(c.blue() - corner.blue()) >
                 60;
        }
    return n;
}

// The saved project's voice tracks' file names.
QStringList SavedVoices(const QString &Name)
{
    TProjectFile file;
    file.SetFileName(Name);
    file.OpenFile(true);
    TElementDocXML *root = file.GetRoot();
    QStringList names;
    if (!root)
        return names;
    TDataXML tracks;
    if (!tracks.SimploXML()->LoadFromString(
            file.ReadString(root, QStringLiteral("RecordsData"), QString())) ||
        !tracks.GetRoot())
        return names;
    for (int i = 0;; ++i) {
        TElementDocXML *item = tracks.GetElementXML(QStringLiteral("Item_%1").arg(i), tracks.GetRoot());
        if (!item)
            break;
        names << tracks.ReadString(item, QStringLiteral("FileName"), QString());
    }
    return names;
}

} // namespace

GUI_PHASE(VoiceRecord)
{
    D.Run(QStringLiteral("a clip is added"), [&] { gui::AddFileThroughButton(D, C.File(KClip), 1); });

    const QString records = C.File(QStringLiteral("records"));
    D.OnMain([records] {
        // No microphone on the test machine: a sine stands in for it.
        TCaptureDeviceTable devices;
        devices.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Test microphone"), 44100, 1));
        if (TMainForm *f = Main())
            f->Hosts().Voice.Devices = devices;
        ProgramOptions.FAudioRecordsPath = records;
        return true;
    });

    QRect empty;
    D.Run(QStringLiteral("a double click on the empty voice row opens the recording dialog"), [&] {
        // The voice row lies below the music row: the timeline's splitter is dragged up to make room.
        if (VoiceRow(D).Row.height() < 30) {
            const QRect bar = D.ControlRect(QStringLiteral("SplitterTimeLine"));
            D.Display().MoveTo(bar.center());
            D.Display().ButtonDown(1);
            for (int dy = 20; dy <= 300; dy += 20) {
                D.Display().MoveTo(bar.center() - QPoint(0, dy));
                D.Settle(30);
            }
            D.Display().ButtonUp(1);
            D.Settle(500);
        }
        const TVoiceRow row = VoiceRow(D);
        D.Expect(!row.Row.isEmpty(), QStringLiteral("the voice row is not shown"));
        D.Expect(row.Track.isEmpty(), QStringLiteral("the voice row holds a track already"));
        empty = QRect(row.Row.left() + 200, row.Row.top() + 2, 120, row.Row.height() - 4);
        D.Shot(QStringLiteral("before"));
        D.Display().DoubleClick(QPoint(row.Row.left() + 300, row.Row.center().y()));
        D.WaitShown(QStringLiteral("FormAudioRecord"));
        D.WaitShown(QStringLiteral("ButtonStartRecord"));
        D.Shot(QStringLiteral("dialog"));
    });

    D.Run(QStringLiteral("two seconds are recorded and added"), [&] {
        D.Click(QStringLiteral("ButtonStartRecord"));
        D.WaitShown(QStringLiteral("ButtonStopRecord"));
        D.Settle(1000);
        D.Shot(QStringLiteral("recording"));
        D.Settle(1000);
        D.Click(QStringLiteral("ButtonStopRecord"));
        D.WaitShown(QStringLiteral("ButtonPlayRecord"));
        D.Shot(QStringLiteral("recorded"));
        D.Click(QStringLiteral("ButtonSave"));
        D.WaitGone(QStringLiteral("FormAudioRecord"));
        D.WaitFor(QStringLiteral("the record on the voice row"),
                  [&] { return !VoiceRow(D).Track.isEmpty(); });
        D.Settle(300);
        const TVoiceRow row = VoiceRow(D);
        D.Expect(row.Duration >= 1800 && row.Duration <= 2500,
                 QStringLiteral("the record lasts %1 ms").arg(row.Duration));
        D.Shot(QStringLiteral("added"));
        const QRect box = row.Track.adjusted(2, 2, -2, -2);
        D.Expect(box.width() > 10, QStringLiteral("the record's box is %1 wide").arg(box.width()));
        // The record's box is drawn (its wave and frame), where the row was plain before.
        const int drawn = DifferentPixels(D.Grab(box));
        D.Expect(drawn > box.width(),
                 QStringLiteral("only %1 pixels of the record's box are drawn").arg(drawn));
    });

    gui::SaveAndExitStep(D, C.File(KProject));
}

TEST(GuiStory, AVoiceOverIsRecordedOnTheVoiceRowAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("voice-record"));
    ASSERT_TRUE(gui::MakeColourClip(run.File(KClip), KClipColour, KClipSeconds));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("VoiceRecord")));
    const QStringList voices = SavedVoices(run.File(KProject));
    ASSERT_EQ(voices.size(), 1);
    EXPECT_TRUE(voices[0].startsWith(run.File(QStringLiteral("records")))) << voices[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(voices[0]));
}
