// The web-cam recording tool as a user reaches it: Tools > the web-cam entry, the camera turned on
// through the connection dialog shows its moving picture, three seconds are recorded and added to
// the project; the clip shows on the storyboard and the saved project holds it.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"

#include "platform/capture/CaptureGraph.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <set>

namespace
{

// The phase looks for this name without its ending in the saved project, so the text used there
// must change along with it.
const QString KRecording = QStringLiteral("webcam clip.mkv");
const QString KWebcamProject = QStringLiteral("webcam.zerazo");
// The shortest and longest the recording can be from what the phase saw, in seconds.
const QString KSpan = QStringLiteral("webcam-span.txt");

// Distinct colours in a picture, counted coarsely: the test picture has many, black has one.
int Colours(const QImage &Shot)
{
    // Every fourth pixel in both directions is looked at, and the mask keeps the upper four bits
    // of a channel and drops alpha: 0xFF123456 counts as 0x103050. Small noise therefore does not
    // pass for many colours.
    std::set<uint32_t> Seen;
    for (int Y = 0; Y < Shot.height(); Y += 4)
        for (int X = 0; X < Shot.width(); X += 4)
            Seen.insert(Shot.pixel(X, Y) & 0xF0F0F0);
    return int(Seen.size());
}

struct TProbe {
    QStringList Streams;
    // Stays at -1 when ffprobe could not be run or did not finish, which lies below the shortest
    // length the test accepts.
    double Seconds = -1;
};

// Asks ffprobe for the file's streams and format as JSON. Codec names keep the order of the
// streams in the file, and the test compares that order too.
TProbe Probe(const QString &File)
{
    QProcess P;
    P.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
             QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), File});
    TProbe R;
    if (!P.waitForFinished(30000))
        return R;
    const QJsonObject Info = QJsonDocument::fromJson(P.readAllStandardOutput()).object();
    for (const QJsonValue &S : Info.value(QStringLiteral("streams")).toArray())
        R.Streams << S.toObject().value(QStringLiteral("codec_name")).toString();
    // ffprobe writes the duration as a JSON string, so it is read as text and then converted;
    // reading it as a number would give 0.
    R.Seconds = Info.value(QStringLiteral("format"))
                    .toObject()
                    .value(QStringLiteral("duration"))
                    .toString()
                    .toDouble();
    return R;
}

} // namespace

// Runs inside the started program and leaves three files for the test: the recording, the project
// and the span of lengths. The steps build on one another, from the plugged-in camera to the clip
// on the storyboard.
GUI_PHASE(Webcam)
{
    D.Run(QStringLiteral("a stand-in camera and microphone are plugged in"), [&] {
        // The main window must be up before the devices are replaced, and the replacement must
        // come before the tool is opened in the next step.
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        D.OnMain([] {
            TCaptureGraph::Instance().SetDeviceSource([] {
                // The source is a function that may be called again, so the camera is static: each
                // table it returns holds the same camera. The microphone is made anew for each
                // table.
                static const std::shared_ptr<TStandInCamera> Cam =
                    TStandInCamera::Make(QStringLiteral("Test camera"));
                TCaptureDeviceTable T;
                T.AddStandIn(Cam);
                T.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Test microphone"), 44100, 1));
                return T;
            });
        });
    });

    D.Run(QStringLiteral("Tools > the web-cam entry opens the tool; the camera is turned on"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel4"), QStringLiteral("MI_CaptureWeb")});
        D.WaitWindow(QStringLiteral("FormCaptureWeb"));
        D.Shot(QStringLiteral("webcam-off"));
        D.Click(QStringLiteral("FormCaptureWeb.ButtonConnection"));
        D.WaitWindow(QStringLiteral("FormWebConnect"));
        D.Settle(300);
        D.Shot(QStringLiteral("webcam-connect"));
        D.Click(QStringLiteral("FormWebConnect.ButtonConnect"));
        D.WaitFor(QStringLiteral("the connection dialog to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormWebConnect")); });
    });

    D.Run(QStringLiteral("the camera's moving picture shows"), [&] {
        const QRect Area = D.ControlRect(QStringLiteral("FormCaptureWeb.PanelPreview"));
        // A plain or black area has one or very few colours, so more than 20 means that a real
        // picture has arrived.
        D.WaitFor(QStringLiteral("the camera's picture"), [&] { return Colours(D.Grab(Area)) > 20; });
        // Grabbed after the picture has shown; taken earlier, the change from an empty panel to
        // the first picture would pass for movement.
        const QImage First = D.Grab(Area);
        D.WaitFor(QStringLiteral("the picture to move"), [&] { return D.Grab(Area) != First; });
        D.Shot(QStringLiteral("webcam-live"));
    });

    D.Run(QStringLiteral("the settings flip the camera; cancelled, the flip is put back"), [&] {
        const auto Flip = [&] {
            return D.OnMain([] {
                TCamera *C = TCaptureGraph::Instance().Camera();
                // Without a camera the answer is -1, which is neither of the values waited for
                // below, so a lost camera cannot pass as a flip or as its undoing.
                return C ? C->FlipMode() : -1;
            });
        };
        D.Click(QStringLiteral("FormCaptureWeb.ButtonWebCamOptions"));
        D.WaitWindow(QStringLiteral("FormWebCamSettings"));
        D.Settle(300);
        D.Shot(QStringLiteral("webcam-settings"));
        D.Click(QStringLiteral("FormWebCamSettings.chkVertFlip"), 0.05); // on its box
        // The flip is waited for while the dialog is still open: the choice must reach the camera
        // at once, or its being put back after closing would prove nothing.
        D.WaitFor(QStringLiteral("the camera to flip"), [&] { return Flip() == 2; });
        D.Click(QStringLiteral("FormWebCamSettings.ButtonClose"));
        D.WaitFor(QStringLiteral("the settings to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormWebCamSettings")); });
        D.WaitFor(QStringLiteral("the flip to be put back"), [&] { return Flip() == 0; });
    });

    D.Run(QStringLiteral("three seconds are recorded"), [&] {
        // The recording's length is checked against the time it was seen running, not against the
        // three seconds slept, which a slow machine stretches.
        QElapsedTimer clock;
        // Started before the click, so the time from here to the end of the recording is longer
        // than the recording can be.
        clock.start();
        D.Click(QStringLiteral("FormCaptureWeb.ButtonStart"));
        D.WaitShown(QStringLiteral("FormCaptureWeb.PanelStatus"));
        const qint64 running = clock.elapsed();
        D.Settle(3000);
        D.Shot(QStringLiteral("webcam-recording"));
        const qint64 stopClick = clock.elapsed();
        D.Click(QStringLiteral("FormCaptureWeb.ButtonStart"));
        D.WaitShown(QStringLiteral("FormCaptureWeb.ButtonAddToPrj"), 20000);
        const qint64 stopped = clock.elapsed();
        // The bounds go through a file because the test that checks them runs outside this
        // program. With running 400, stopClick 3600 and stopped 4500 ms it holds "2.6 5.1": 3.2 -
        // 0.6 and 4.5 + 0.6 seconds. The single space is what the test splits at.
        testsupport::WriteFileBytes(C.File(KSpan), QByteArray::number((stopClick - running) / 1000.0 - 0.6) +
                                                       ' ' + QByteArray::number(stopped / 1000.0 + 0.6));
        D.Shot(QStringLiteral("webcam-recorded"));
    });

    D.Run(QStringLiteral("the recording plays in the tool's player"), [&] {
        const QRect Area = D.ControlRect(QStringLiteral("FormCaptureWeb.PanelVideoPreview"));
        D.WaitFor(QStringLiteral("the recording's first picture"),
                  [&] { return Colours(D.Grab(Area)) > 20; });
        // Taken before Play is clicked, so that a later difference comes from playing and not from
        // the first picture appearing.
        const QImage First = D.Grab(Area);
        D.Click(QStringLiteral("FormCaptureWeb.ButtonPlay"));
        D.WaitFor(QStringLiteral("the recording to play"), [&] { return D.Grab(Area) != First; });
        D.Shot(QStringLiteral("webcam-player"));
        D.Click(QStringLiteral("FormCaptureWeb.ButtonPlay")); // paused again
    });

    D.Run(QStringLiteral("the recording is added to the project"), [&] {
        D.Click(QStringLiteral("FormCaptureWeb.ButtonAddToPrj"));
        // The recording is saved under the name that the test later probes, so both must use
        // KRecording.
        gui::ChooseFile(D, C.File(KRecording));
        D.WaitFor(QStringLiteral("the tool to close"),
                  [&] { return !D.WindowShown(QStringLiteral("FormCaptureWeb")); });
        D.WaitFor(
            QStringLiteral("the status to count 1 clip"),
            [&] { return D.ControlText(QStringLiteral("LabelPrjClipCount")).contains(QLatin1Char('1')); },
            30000);
        D.WaitFor(
            QStringLiteral("the clip's picture on the storyboard"),
            [&] { return Colours(D.Grab(gui::SlideRowBox(D, 0))) > 12; }, 20000);
        D.Shot(QStringLiteral("webcam-storyboard"));
    });

    D.Run(QStringLiteral("the saved project holds the recording"), [&] {
        gui::SaveProjectThroughMenu(D, C.File(KWebcamProject));
        const QByteArray Saved = testsupport::ReadFileBytes(C.File(KWebcamProject));
        const QString Name = QStringLiteral("webcam clip");
        // The project may hold the name as UTF-16 or as UTF-8, so both byte forms are searched
        // for. The wide form has two bytes for each of the 11 characters, 22 in all, in the
        // machine's byte order.
        const QByteArray Wide(reinterpret_cast<const char *>(Name.utf16()), Name.size() * 2);
        D.Expect(Saved.contains(Wide) || Saved.contains(Name.toUtf8()),
                 QStringLiteral("the saved project does not name the recording"));
        gui::ExitThroughMenu(D);
    });
}

// The phase checks what the user sees; what is left for the test is the recorded file itself,
// which it probes after the program has ended.
TEST(GuiStory, AWebcamRecordingLandsOnTheStoryboard)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun Run(QStringLiteral("webcam"));
    ASSERT_TRUE(Run.RunPhase(QStringLiteral("Webcam")));
    const TProbe P = Probe(Run.File(KRecording));
    // Checks the number, kind and order of streams at once: picture first, then sound. A failed
    // probe gives an empty list and fails here.
    EXPECT_EQ(P.Streams, (QStringList{QStringLiteral("mpeg4"), QStringLiteral("mp3")}));
    const QList<QByteArray> span = testsupport::ReadFileBytes(Run.File(KSpan)).split(' ');
    // Two parts are needed before they are indexed; a missing or damaged span file stops the test
    // here.
    ASSERT_EQ(span.size(), 2);
    EXPECT_GE(P.Seconds, span[0].toDouble());
    EXPECT_LE(P.Seconds, span[1].toDouble());
}
