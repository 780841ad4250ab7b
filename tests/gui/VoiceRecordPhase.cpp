// A voice-over through the real window: a clip is added, a double click on the empty voice row opens
// the microphone recording dialog, two seconds are recorded from a stand-in sound source and added;
// the record shows on the voice row (pixels) and the saved project carries it.
#include "FileSteps.h"
#include "GuiPhase.h"
#include "MainWindowSteps.h"
#include "TestSupport.h"
#include "VoiceSteps.h"

#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/media/VoiceRecordAdapter.h"
#include "src/mainwindow/shell/MainFormHosts.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineBlock.h"
#include "src/timeline/control/TimeLineEx.h"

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

} // namespace

GUI_PHASE(VoiceRecord)
{
    D.Run(QStringLiteral("a clip is added"), [&] { gui::AddFileThroughButton(D, C.File(KClip), 1); });

    const QString records = C.File(QStringLiteral("records"));
    D.OnMain([records] {
        if (TMainForm *f = Main())
            gui::UseStandInMicrophone(*f, records);
        return true;
    });

    QRect empty;
    D.Run(QStringLiteral("a double click on the empty voice row opens the recording dialog"), [&] {
        gui::GiveVoiceRowRoom(D);
        const gui::TVoiceTrack row = gui::FirstVoiceTrack(D);
        D.Expect(!row.Row.isEmpty(), QStringLiteral("the voice row is not shown"));
        D.Expect(row.Box.isEmpty(), QStringLiteral("the voice row holds a track already"));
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
                  [&] { return !gui::FirstVoiceTrack(D).Box.isEmpty(); });
        D.Settle(300);
        const gui::TVoiceTrack row = gui::FirstVoiceTrack(D);
        D.Expect(row.Duration >= 1800 && row.Duration <= 2500,
                 QStringLiteral("the record lasts %1 ms").arg(row.Duration));
        D.Shot(QStringLiteral("added"));
        gui::ExpectRecordDrawn(D, row.Box);
    });

    gui::SaveAndExitStep(D, C.File(KProject));
}

TEST(GuiStory, AVoiceOverIsRecordedOnTheVoiceRowAndSaved)
{
    if (!gui::HaveDisplay())
        GTEST_SKIP() << "needs an X server: ctest runs it under xvfb-run";
    gui::RunVoiceStory(QStringLiteral("voice-record"), QStringLiteral("VoiceRecord"), KClip, KClipColour,
                       KClipSeconds, KProject, QStringLiteral("records"));
}
