// The web-cam recording tool on stand-in devices: the live picture, a recording, and a camera that
// goes away in the middle of one.
#include "src/mediapanels/WebcamForm.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/MessageBox.h"
#include "src/mediapanels/RecordingPlayer.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/capture/HangingListing.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/ffmedia/AlsaListProgram.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>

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

// A device listing that hangs holds up neither the tool's opening, nor its connection dialog, nor the
// window: the window answers while the listing program runs, nothing can be turned on meanwhile, and
// a window that closes stops the listing.
TEST(WebcamFormTest, AHangingDeviceListingLeavesTheWindowAnswering)
{
    testsupport::TempDir Dir;
    const THangingListing Listing(Dir.path());
    TCaptureGraph::Instance().SetDeviceSource(nullptr);
    THost Host;
    struct TCase {
        const char *Name;
        std::function<std::shared_ptr<TForm>()> Open;
        std::function<bool(TForm &)> Startable;
    };
    const TCase Cases[] = {
        {"the tool",
         [&Host] {
             auto F = std::make_shared<TFormCaptureWeb>(nullptr, Host);
             F->FormActivate(F.get());
             return F;
         },
         [](TForm &F) { return static_cast<TFormCaptureWeb &>(F).ButtonStart->Enabled(); }},
        {"its connection dialog",
         [] {
             auto F = std::make_shared<TFormWebConnect>(nullptr);
             F->InitDevices();
             F->TimerDevicesTimer(F.get());
             return F;
         },
         [](TForm &F) { return static_cast<TFormWebConnect &>(F).ButtonConnect->Enabled(); }},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        QFile::remove(Listing.PidFile());
        std::shared_ptr<TForm> F = C.Open();
        ASSERT_TRUE(testsupport::WaitUntil([&] { return Listing.Started(); }, 10000))
            << "the listing never ran";
        const int Hung = Listing.Pid();
        ASSERT_GT(Hung, 0);
        EXPECT_EQ(kill(Hung, 0), 0) << "the window opened only after the listing program was killed";
        bool Answered = false;
        QTimer::singleShot(0, [&] { Answered = true; });
        EXPECT_TRUE(testsupport::WaitUntil([&] { return Answered; }, 10000));
        EXPECT_EQ(kill(Hung, 0), 0) << "the window answered only after the listing program was killed";
        EXPECT_FALSE(C.Startable(*F));
        F.reset();
        EXPECT_EQ(kill(Hung, 0), -1) << "the listing program outlives the window";
        EXPECT_EQ(errno, ESRCH);
    }
}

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
        // Stopped once more than a second is in, however slowly the pictures come.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return F.FCurrentDuration > 1'100'000; }, 30000));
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
        // Pulled out once some of the recording is written.
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return F.FCurrentDuration > 0 && F.FCurrentSize > 0; }, 30000));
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

namespace
{

// The darkest grey of a control's picture: its text on a light button.
int WebcamDarkestGrey(TControl *C)
{
    const QImage Shot = C->Widget()->grab().toImage();
    int Darkest = 255;
    for (int Y = 0; Y < Shot.height(); ++Y)
        for (int X = 0; X < Shot.width(); ++X)
            Darkest = std::min(Darkest, qGray(Shot.pixel(X, Y)));
    return Darkest;
}

} // namespace

TEST(WebcamFormTest, WithoutACameraTheButtonsThatNeedOneLookDisabledAndTurnOnSaysSo)
{
    TCaptureDeviceTable Table;
    TCaptureGraph::Instance().SetDeviceSource([&Table] { return Table; });
    THost Host;
    {
        TFormCaptureWeb F(nullptr, Host);
        F.Show();
        F.FormActivate(&F);
        EXPECT_FALSE(F.ButtonStart->Enabled());
        EXPECT_FALSE(F.ButtonWebCamOptions->Enabled());
        // Greyed, not drawn as the enabled buttons beside them.
        const int Enabled = WebcamDarkestGrey(F.ButtonClose);
        EXPECT_LT(Enabled, 80);
        EXPECT_GT(WebcamDarkestGrey(F.ButtonStart), Enabled + 60);
        EXPECT_GT(WebcamDarkestGrey(F.ButtonWebCamOptions), Enabled + 60);
        // Turning on tells that there is no camera, and its connect button is greyed too.
        bool Shown = false;
        QString Listed;
        int Connect = 0;
        testsupport::TFormAnswer<TFormWebConnect> Connecting([&](TFormWebConnect &D) {
            Shown = true;
            if (D.ComboBoxVDevice->ItemIndex() >= 0)
                Listed = D.ComboBoxVDevice->Items()[D.ComboBoxVDevice->ItemIndex()];
            Connect = D.ButtonConnect->Enabled()
                          ? 0
                          : WebcamDarkestGrey(D.ButtonConnect) - WebcamDarkestGrey(D.ButtonCancel);
            D.SetModalResult(mrCancel);
        });
        F.ButtonConnectionClick(&F);
        EXPECT_TRUE(Shown);
        EXPECT_EQ(Listed, QString::fromUtf16(u"Устройства не найдены"));
        EXPECT_GT(Connect, 60);
        F.Hide();
    }
    TCaptureGraph::Instance().SetDeviceSource(nullptr);
}
