// The older create-video dialog through the real window: a user whose stored variant is the older
// dialog adds a clip, picks File › Save HD video, confirms the quality page and the file name, and
// follows the export to the end page; the file is checked with ffprobe.
#include "ExportVariant.h"
#include "FileSteps.h"
#include "GuiPhase.h"
#include "TestSupport.h"

#include "platform/rtl/DateTime.h"
#include "platform/win/Registry.h"
#include "src/foundation/ExportDialogVariant.h"

#include <QColor>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace
{

// The test writes the clip under this name and the second phase adds it under the same name, so
// both sides must keep using these constants. The length serves twice, as the length of the clip
// made and as the duration expected of the export.
const QColor KClipColour(0xE6, 0x3C, 0x1E);
const QString KClip = QStringLiteral("olderclip.mp4");
const QString KOutput = QStringLiteral("older-export.mp4");
constexpr int KClipSeconds = 3;

} // namespace

namespace gui
{

// Runs the registry write inside the program through OnMain and brings back whether the key
// opened, so a failure is reported by Expect in the driver and not inside the program. The story
// stores the variant in one phase and checks it in the next.
void StoreExportDialogVariant(TGuiDriver &D, bool Older)
{
    // The minute of the stored date chooses: even for the older dialog, odd for the wizard.
    const bool written = D.OnMain([Older] {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        // The second argument lets the key be created, so a user who has no stored settings yet is
        // handled too.
        if (!reg.OpenKey(QStringLiteral("Software\\Microsoft\\ZOZUVU\\"), true))
            return false;
        // Older stores 10:00, whose minute 0 is even; otherwise 10:01 is stored, whose minute is
        // odd. The rest of the stored value is the same for both.
        reg.WriteDateTime(QStringLiteral("Mode260"), EncodeDateTime(2024, 5, 1, 10, Older ? 0 : 1, 0, 0));
        return true;
    });
    D.Expect(written, QStringLiteral("the export dialog's variant could not be stored"));
}

} // namespace gui

// This phase must come first: it stores the variant and leaves through the menu, so that
// SaveHdThroughOlderDialog begins with a new start of the program.
GUI_PHASE(ChooseOlderDialog)
{
    D.Run(QStringLiteral("the stored variant is the older dialog"), [&] {
        D.WaitShown(QStringLiteral("MainForm"), 30000);
        gui::StoreExportDialogVariant(D, true);
        gui::ExitThroughMenu(D);
    });
}

GUI_PHASE(SaveHdThroughOlderDialog)
{
    D.Run(QStringLiteral("the window starts with the older dialog's variant"), [&] {
        D.WaitShown(QStringLiteral("ButtonAddFiles"), 30000);
        // Asks the running program which variant it holds instead of reading the registry again,
        // so the value's way from the store into the program is tested too.
        D.Expect(D.OnMain([] { return OlderExportDialogChosen(); }),
                 QStringLiteral("the variant is not the older dialog's"));
    });

    D.Run(QStringLiteral("a clip is added"), [&] { gui::AddFileThroughButton(D, C.File(KClip), 1); });

    D.Run(QStringLiteral("File › Save HD video opens the dialog on its quality page"), [&] {
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileCreateHD")});
        D.WaitShown(QStringLiteral("EditFrameSize"), 20000);
        // Waiting for the whole Next button lets the page settle first. The check for a missing
        // Back button could otherwise pass merely because the page was not laid out yet.
        D.WaitFor(QStringLiteral("Next shown whole"),
                  [&] { return D.IsFullyShown(QStringLiteral("SpeedButtonNext")); });
        D.Shot(QStringLiteral("quality-page"));
        D.Expect(!D.IsShown(QStringLiteral("SpeedButtonBack")),
                 QStringLiteral("Back shows on the first page of the HD route"));
    });

    D.Run(QStringLiteral("Next asks for the file and the export runs to the end page"), [&] {
        D.Click(QStringLiteral("SpeedButtonNext"));
        gui::ChooseFile(D, C.File(KOutput));
        // A short save may be over before its gauge is seen: its progress or its end will do.
        D.WaitFor(
            QStringLiteral("the save's progress or its end"),
            [&] { return D.IsShown(QStringLiteral("GaugeVideo")) || D.IsShown(QStringLiteral("OK")); },
            20000);
        // The wait above also ends on the OK box, so the gauge may already be gone and its picture
        // is optional.
        if (D.IsShown(QStringLiteral("GaugeVideo")))
            D.Shot(QStringLiteral("progress-page"));
        // The end is told in a box over the end page.
        D.WaitShown(QStringLiteral("OK"), 180000);
        D.Shot(QStringLiteral("end-box"));
        // The box has to be answered before the end page's own buttons are looked for and used.
        D.Click(QStringLiteral("OK"));
        D.WaitShown(QStringLiteral("ButtonOpenFile"));
    });

    D.Run(QStringLiteral("the end page shows its three buttons"), [&] {
        for (const char *name : {"ButtonOpenFile", "ButtonOpenFolderFile", "ButtonOpenFilePlayer"}) {
            const QString button = QString::fromLatin1(name);
            D.WaitFor(button + QStringLiteral(" shown whole"), [&] { return D.IsFullyShown(button); });
            // A button shows its caption: not one flat colour.
            D.WaitFor(button + QStringLiteral(" to show its caption"), [&] {
                // The button is grabbed anew at each try. A flat button equals its own mean
                // colour, giving a share of 1; for a 100 x 30 button, at least 16 of the 3000
                // pixels must lie away from the mean to get below 0.995.
                const QImage picture = D.Grab(D.ControlRect(button));
                const QColor mean = gui::MeanColour(picture, picture.rect());
                return gui::ShareNear(picture, picture.rect(), mean, 8) < 0.995;
            });
        }
        D.Shot(QStringLiteral("end-page"));
        D.Expect(!D.IsShown(QStringLiteral("SpeedButtonPause")), QStringLiteral("Pause shows after the end"));
    });

    D.Run(QStringLiteral("the dialog closes and the program ends without saving the project"), [&] {
        D.Click(QStringLiteral("SpeedButtonExit"));
        D.WaitGone(QStringLiteral("ButtonOpenFile"));
        D.ClickMenu({QStringLiteral("MenuBarLabel0"), QStringLiteral("MenuItemFileExit")});
        // The added clip was not saved in a project, so leaving raises a question, and No must be
        // answered before the program can end.
        D.WaitShown(QStringLiteral("No"));
        D.Click(QStringLiteral("No"));
        D.WaitProgramEnd(20000);
    });
}

TEST(GuiStory, SaveHdVideoThroughTheOlderDialog)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::TGuiRun run(QStringLiteral("older-dialog"));
    // The clip needs sound as well as a picture, because the export is later required to hold an
    // audio stream.
    ASSERT_TRUE(gui::MakeSoundingClip(run.File(KClip), KClipColour, KClipSeconds));

    ASSERT_TRUE(run.RunPhase(QStringLiteral("ChooseOlderDialog")));
    ASSERT_TRUE(run.RunPhase(QStringLiteral("SaveHdThroughOlderDialog")));

    const QString output = run.File(KOutput);
    // QFileInfo gives size 0 for a file that does not exist, so this one check covers both a
    // missing and an empty export.
    ASSERT_TRUE(QFileInfo(output).size() > 0) << "no export";
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                 QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), output});
    // This is also false when ffprobe could not be started, so a machine without it stops here.
    ASSERT_TRUE(probe.waitForFinished(30000));
    // Output that is not valid JSON gives an empty object: both flags then stay false and the
    // duration becomes 0, which fails the expectations below.
    const QJsonObject info = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    bool video = false;
    bool audio = false;
    for (const QJsonValue &stream : info.value(QStringLiteral("streams")).toArray()) {
        const QString type = stream.toObject().value(QStringLiteral("codec_type")).toString();
        video = video || type == QLatin1String("video");
        audio = audio || type == QLatin1String("audio");
    }
    EXPECT_TRUE(video);
    EXPECT_TRUE(audio);
    const double seconds = info.value(QStringLiteral("format"))
                               .toObject()
                               .value(QStringLiteral("duration"))
                               .toString()
                               .toDouble();
    // Passes from 2.8 to 3.2 seconds, which leaves room for the rounding to whole video and audio
    // frames.
    EXPECT_NEAR(seconds, KClipSeconds, 0.2);
}
