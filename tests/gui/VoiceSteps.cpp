/*
 * Gives the voice stories their shared steps: finding the voice row and its first record, making
 * room for the row, supplying a microphone, and checking the record on the screen and in the saved
 * project. The steps run on the driver's side and reach the form through OnMain, except
 * UseStandInMicrophone, which is called on the main thread already. FirstVoiceTrack is the base
 * that the polling steps call again for a fresh view. The microphone is either a sine put into the
 * form or a sound server, which must be ready before the program is started because it is found
 * through the environment.
 */
#include "VoiceSteps.h"

#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"

#include "platform/capture/CaptureDevices.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/shell/MainFormHosts.h"

#include "src/audiotools/FrameAudioRecord.h"
#include "src/mainwindow/MainForm.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/ProjectFile.h"
#include "src/project/storage/SimploXML.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineRows.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace gui
{

// Joins two sources in one look on the main thread: Row and Box come from the timeline's layout,
// Start and Duration from the model. A record can therefore have a length before it has a box, and
// callers wait for both.
TVoiceTrack FirstVoiceTrack(gui::TGuiDriver &D)
{
    const QRect line = D.ControlRect(QStringLiteral("TimeLine"));
    return D.OnMain([line] {
        TVoiceTrack r;
        TMainForm *f = Main();
        if (!f)
            return r;
        const TTimeLineLayerTracks &row = *f->TimeLineControl()->TimeLineBlock()->LayerRecords;
        // The row is cut to the visible timeline. In a timeline 200 high, a row at 180 with height
        // 40 gives a band of 20; one at 198 gives 2, which is under 4 and counts as not shown.
        const int top = std::max(row.Top(), 0);
        const int bottom = std::min(row.Top() + row.Height(), line.height());
        if (bottom - top >= 4)
            r.Row = QRect(line.left(), line.top() + top, line.width(), bottom - top);
        if (!row.VisibleTracks.empty()) {
            const TRect &b = row.VisibleTracks.front().Rect;
            // The corners given to QRect belong to the rectangle, hence the -1: Left 10 and Right
            // 110 become 10 to 109, a width of 100. The shift then turns timeline positions into
            // screen positions.
            r.Box =
                QRect(QPoint(b.Left, b.Top), QPoint(b.Right - 1, b.Bottom - 1)).translated(line.topLeft());
        }
        if (f->TimeLineModel()->RecordsTrackList()->Count() > 0) {
            const TMusicTrack *t = f->TimeLineModel()->RecordsTrackList()->GetTrack(0);
            r.Start = t->TimeStart();
            r.Duration = t->Duration;
        }
        return r;
    });
}

int DifferentPixels(const QImage &Shot)
{
    const QColor corner = Shot.pixelColor(0, 0);
    int n = 0;
    for (int y = 0; y < Shot.height(); ++y)
        for (int x = 0; x < Shot.width(); ++x) {
            const QColor c = Shot.pixelColor(x, y);
            // The comparison adds 1 or 0. The three channel differences are summed and must exceed
            // 60: against a corner of 40, 40, 40 the colour 60, 60, 60 sums to 60 and is not
            // counted, while 61, 60, 60 is.
            n += std::abs(c.red() - corner.red()) + std::abs(c.green() - corner.green()) +
                     std::abs(c.blue() - corner.blue()) >
                 60;
        }
    return n;
}

QStringList SavedVoices(const QString &Project)
{
    TProjectFile file;
    file.SetFileName(Project);
    file.OpenFile(true);
    TElementDocXML *root = file.GetRoot();
    QStringList names;
    if (!root)
        return names;
    // The voice tracks are an XML text stored inside the project's own XML, so a second document
    // is loaded from that string. If either cannot be read, the list stays empty and the caller's
    // count check fails.
    TDataXML tracks;
    if (!tracks.SimploXML()->LoadFromString(
            file.ReadString(root, QStringLiteral("RecordsData"), QString())) ||
        !tracks.GetRoot())
        return names;
    // Items are numbered from 0 without a stored count, so the first missing number ends the list:
    // Item_0 and Item_1 without Item_2 give two names.
    for (int i = 0;; ++i) {
        TElementDocXML *item = tracks.GetElementXML(QStringLiteral("Item_%1").arg(i), tracks.GetRoot());
        if (!item)
            break;
        names << tracks.ReadString(item, QStringLiteral("FileName"), QString());
    }
    return names;
}

void GiveVoiceRowRoom(TGuiDriver &D)
{
    if (FirstVoiceTrack(D).Row.height() >= 30)
        return;
    const QRect bar = D.ControlRect(QStringLiteral("SplitterTimeLine"));
    D.Display().MoveTo(bar.center());
    D.Display().ButtonDown(1);
    // The bar is dragged in 15 small moves with a pause after each, so that the program can follow
    // the pointer. Positions are counted from the bar's place before the drag, because the bar
    // itself moves.
    for (int dy = 20; dy <= 300; dy += 20) {
        D.Display().MoveTo(bar.center() - QPoint(0, dy));
        D.Settle(30);
    }
    D.Display().ButtonUp(1);
    D.WaitFor(QStringLiteral("the voice row shown"), [&] { return !FirstVoiceTrack(D).Row.isEmpty(); });
}

void ExpectRecordDrawn(TGuiDriver &D, const QRect &Box)
{
    // The margin also moves the corner that DifferentPixels compares with to a point inside the
    // box, away from its outer edge.
    const QRect box = Box.adjusted(2, 2, -2, -2);
    D.Expect(box.width() > 10, QStringLiteral("the record's box is %1 wide").arg(box.width()));
    // The record's box is drawn (its wave and frame), where the row was plain before.
    D.WaitFor(QStringLiteral("the record's box drawn"),
              [&] { return DifferentPixels(D.Grab(box)) > box.width(); });
}

void WaitMicrophoneListed(TGuiDriver &D)
{
    D.WaitFor(QStringLiteral("the microphone listed"), [&] {
        // A finished list without a device is not enough, so both are asked for in the same look.
        return D.OnMain([] {
            TMainForm *f = Main();
            return f && f->Hosts().Voice.Frame && f->Hosts().Voice.Frame->DevicesListed() &&
                   f->Hosts().Voice.Frame->HasDevice();
        });
    });
}

void UseStandInMicrophone(TMainForm &Form, const QString &Records)
{
    TCaptureDeviceTable devices;
    devices.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Test microphone"), 44100, 1));
    Form.Hosts().Voice.Devices = devices;
    ProgramOptions.FAudioRecordsPath = Records;
}

// The ASSERT macros need a function returning void and leave just this function. The clip is made
// before the phase that adds it, and the project is read after the phase that saves it.
void RunVoiceStory(const QString &Story, const QString &Phase, const QString &Clip, const QColor &Colour,
                   int Seconds, const QString &Project, const QString &Records)
{
    TGuiRun run(Story);
    ASSERT_TRUE(MakeColourClip(run.File(Clip), Colour, Seconds));
    ASSERT_TRUE(run.RunPhase(Phase));
    const QStringList voices = SavedVoices(run.File(Project));
    ASSERT_EQ(voices.size(), 1);
    EXPECT_TRUE(voices[0].startsWith(run.File(Records))) << voices[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(voices[0]));
}

void ExpectRecordLength(TGuiDriver &D, int64_t Duration, const TRecordSpan &Span)
{
    // A frame of sound at either end, and the encoder's last block.
    constexpr int64_t Slack = 250;
    // With NotRunning 1260, Running 1330, StopClick 3400 and Stopped 3900, the length must lie
    // between 3400 - 1330 - 250 = 1820 ms and 3900 - 1260 + 250 = 2890 ms.
    const int64_t least = Span.StopClick - Span.Running - Slack;
    const int64_t most = Span.Stopped - Span.NotRunning + Slack;
    D.Expect(Duration >= least && Duration <= most,
             QStringLiteral("the record lasts %1 ms, not %2 to %3 ms").arg(Duration).arg(least).arg(most));
}

// An empty FWhy means that the server answered and PULSE_SERVER was changed. Both early returns
// fill it first, and the destructor relies on this to know whether there is a variable to put
// back.
TOwnSoundServer::TOwnSoundServer(const TGuiRun &Run)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (program.isEmpty() || pactl.isEmpty()) {
        FWhy = QStringLiteral("needs a sound server: the programs pulseaudio and pactl (Debian packages "
                              "pulseaudio and pulseaudio-utils)");
        return;
    }
    // The program's own home and runtime folders (beside the work folder), so that nothing of the
    // machine's sound setup is read or touched.
    const QString top = QDir::cleanPath(Run.Work() + QStringLiteral("/.."));
    const QString runtime = top + QStringLiteral("/runtime");
    const QString socket = runtime + QStringLiteral("/pulse-native");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), top + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), top + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    FServer = std::make_unique<QProcess>();
    FServer->setProcessEnvironment(env);
    // Error output is merged in so that the server's own complaint reaches the text of FWhy below.
    FServer->setProcessChannelMode(QProcess::MergedChannels);
    // Without daemonize the server stays the child process that FServer watches and ends. With -n
    // it loads no default script, so it has just the two modules named here, and the idle time of
    // -1 keeps it from leaving while no client is connected.
    FServer->start(program,
                   {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                    QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                    QStringLiteral("--load=module-sine-source source_name=mic frequency=440")});
    const QByteArray server = "unix:" + QFile::encodeName(socket);
    // Ready once it answers; a server that ends or does not answer in time gives no sound.
    const QDeadlineTimer deadline(15000);
    bool ready = false;
    while (!ready && !deadline.hasExpired() && FServer->state() != QProcess::NotRunning) {
        if (!QFileInfo::exists(socket)) {
            // This wait paces the loop and also lets QProcess notice that the server has ended,
            // since no event loop runs here.
            FServer->waitForReadyRead(100);
            continue;
        }
        QProcess ask;
        ask.start(pactl, {QStringLiteral("--server=") + QString::fromLocal8Bit(server),
                          QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")});
        // The answer must contain the source name given to the sine module; a server that answers
        // before that source exists is asked again.
        ready =
            ask.waitForFinished(5000) && ask.exitCode() == 0 && ask.readAllStandardOutput().contains("mic");
        if (!ready)
            FServer->waitForReadyRead(100);
    }
    if (!ready) {
        FWhy = QStringLiteral("needs a sound server: pulseaudio did not start with a sine microphone: ") +
               QString::fromLocal8Bit(FServer->readAll());
        return;
    }
    // The program the run starts inherits it.
    FHadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    // qgetenv gives the same empty value for an unset and an empty variable, so FHadServer keeps
    // them apart for the destructor.
    FOldServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", server);
}

TOwnSoundServer::~TOwnSoundServer()
{
    if (FWhy.isEmpty() && FServer) {
        if (FHadServer)
            qputenv("PULSE_SERVER", FOldServer);
        else
            qunsetenv("PULSE_SERVER");
    }
    // This does not depend on FWhy: a server that started but was not ready in time has to be
    // ended too. It gets 5 seconds to leave by itself before it is killed.
    if (FServer && FServer->state() != QProcess::NotRunning) {
        FServer->terminate();
        if (!FServer->waitForFinished(5000)) {
            FServer->kill();
            FServer->waitForFinished(5000);
        }
    }
}

} // namespace gui
