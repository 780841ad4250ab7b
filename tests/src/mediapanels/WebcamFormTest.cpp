// The web-cam recording tool on stand-in devices: the live picture, a recording, and a camera that
// goes away in the middle of one.
#include "src/mediapanels/WebcamForm.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/mediapanels/RecordingPlayer.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"

#include "platform/vcl/SkinControls.h"
#include "platform/win/Windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

struct THost : TWebcamHost {
    QStringList Added, Events;
    bool AddRecording(const QString &FileName) override
    {
        Added << FileName;
        return true;
    }
    void UsageEvent(const QString &Name, const QString &Value) override
    {
        Events << Name + QLatin1Char('=') + Value;
    }
};

// Answers every message box, keeping its text.
struct TBoxAnswerer {
    QStringList Boxes;
    QTimer Timer;
    TBoxAnswerer()
    {
        Timer.setInterval(5);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            for (QWidget *W : QApplication::topLevelWidgets())
                if (auto *F =
                        dynamic_cast<TMessageForm *>(W->isVisible() ? TControl::FromWidget(W) : nullptr)) {
                    Boxes << (F->Message ? F->Message->Caption() : QString());
                    F->SetModalResult(IDOK);
                }
        });
        Timer.start();
    }
};

} // namespace

TEST(WebcamFormTest, PreviewRecordAndCameraLostMidRecording)
{
    auto Cam = TStandInCamera::Make(QStringLiteral("Cam"));
    TCaptureDeviceTable Table;
    Table.AddStandIn(Cam);
    Table.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Mic"), 44100, 1));
    TCaptureGraph::Instance().SetDeviceSource([&Table] { return Table; });
    testsupport::TempDir Dir;
    THost Host;
    TBoxAnswerer Answer;
    {
        TFormCaptureWeb F(nullptr, Host);
        F.RecordOptions.Path = Dir.path() + QStringLiteral("/typed/missing"); // made on the first recording
        F.FormActivate(&F);
        EXPECT_FALSE(F.CameraOn());
        EXPECT_EQ(F.cboVideoDevices, (QStringList{QStringLiteral("Cam"), QStringLiteral("Не выбрано")}));
        EXPECT_EQ(F.cboAudioDevices, (QStringList{QStringLiteral("Mic"), QStringLiteral("Без звука")}));
        EXPECT_FALSE(F.ButtonStart->Enabled());

        // Turned on: the moving picture shows.
        F.VideoIndex = 0;
        F.AudioIndex = 0;
        F.cboVideoDevicesChange();
        ASSERT_TRUE(F.CameraOn());
        EXPECT_TRUE(F.ButtonStart->Enabled());
        EXPECT_TRUE(F.ButtonWebCamOptions->Enabled());
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !F.ShownPicture().isNull(); }, 10000));
        const QImage First = F.ShownPicture();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return F.ShownPicture() != First; }, 10000));

        // A full recording ends with the result buttons and the file kept as the current recording.
        F.ButtonStartClick(&F);
        ASSERT_TRUE(F.Recording());
        testsupport::WaitUntil([] { return false; }, 1500);
        F.ButtonStartClick(&F);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return F.ButtonAddToPrj->Visible(); }, 10000));
        EXPECT_TRUE(QFileInfo(RecordFileName).size() > 0);
        EXPECT_TRUE(RecordFileName.startsWith(Dir.path() + QStringLiteral("/typed/missing/")));
        // It plays in the window's player, opened at its start.
        EXPECT_TRUE(F.PanelPlayer->Visible());
        EXPECT_FALSE(F.ButtonStart->Visible());
        ASSERT_TRUE(testsupport::WaitUntil([&] { return F.PanelPlayer->ButtonPlay->Enabled(); }, 10000));
        EXPECT_GT(F.PanelPlayer->FDuration, 1000000);
        EXPECT_TRUE(F.PanelPlayer->Player().Paused());

        // Again, and the camera is pulled out: stopped with the message, the partial file kept, camera off.
        F.ButtonNewRecordClick(&F); // the unsaved one is offered for saving: the answer OK is not Yes
        EXPECT_FALSE(F.PanelPlayer->Visible());
        EXPECT_TRUE(F.ButtonStart->Visible());
        F.ButtonStartClick(&F);
        ASSERT_TRUE(F.Recording());
        testsupport::WaitUntil([] { return false; }, 1500);
        Table.Remove(ckVideo, QStringLiteral("Cam"));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !F.Recording() && !F.CameraOn(); }, 10000));
        EXPECT_TRUE(
            Answer.Boxes.contains(QStringLiteral("Веб-камера отключена пользователем. Запись остановлена.")))
            << Answer.Boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(QFileInfo(RecordFileName).size() > 0);
        EXPECT_FALSE(F.ButtonAddToPrj->Visible());
    }
    TCaptureGraph::Instance().SetDeviceSource(nullptr);
}

TEST(WebcamFormTest, NoFolderRefusesTheRecording)
{
    auto Cam = TStandInCamera::Make(QStringLiteral("Cam"));
    TCaptureDeviceTable Table;
    Table.AddStandIn(Cam);
    TCaptureGraph::Instance().SetDeviceSource([&Table] { return Table; });
    THost Host;
    TBoxAnswerer Answer;
    // No folder (it could not be made), or a relative one typed in the settings.
    for (const QString &Path : {QString(), QStringLiteral("typed/relative")}) {
        Answer.Boxes.clear();
        TFormCaptureWeb F(nullptr, Host);
        F.RecordOptions.Path = Path;
        F.FormActivate(&F);
        F.VideoIndex = 0;
        F.cboVideoDevicesChange();
        F.ButtonStartClick(&F);
        EXPECT_FALSE(F.Recording());
        EXPECT_TRUE(RecordFileName.isEmpty());
        EXPECT_TRUE(testsupport::WaitUntil([&] { return !Answer.Boxes.isEmpty(); }, 2000));
        EXPECT_TRUE(F.ButtonStart->Enabled()); // the live picture goes on
        EXPECT_TRUE(TCaptureGraph::Instance().Running());
    }
    TCaptureGraph::Instance().SetDeviceSource(nullptr);
}
