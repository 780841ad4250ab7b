// The save-video commands in the variant of the older create-video dialog: each opens the dialog at
// its kind, the main window fills its pages from the shipped catalogue, the DVD choice reaches the
// wizard's DVD mode, and the HD route saves the project to the end page.
#include "src/export/FormCreateVideo.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/export/FrameQuality.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizard.h"
#include "src/foundation/ExportDialogVariant.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/media/MainFormRenderHost.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <functional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

template <class F> bool WaitFor(F &&Done, int TimeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

struct TForgetBackups {
    TForgetBackups() { TProjectBackups::DelBkpFromRegisrty(); }
    ~TForgetBackups() { TProjectBackups::DelBkpFromRegisrty(); }
};

// The variant of the older dialog for one test.
struct TOlderDialog {
    QString Saved = ExportDialogVariant;
    TOlderDialog() { ExportDialogVariant = QStringLiteral("expdialog=1"); }
    ~TOlderDialog() { ExportDialogVariant = Saved; }
};

int32_t Slides(TMainForm &F)
{
    return F.TimeLineControl()->Model()->FrameList()->Count();
}

void AddClips(TMainForm &F, const QStringList &Files)
{
    const int32_t before = Slides(F);
    F.AddFilesQueue()->AddFiles(Files, false);
    ASSERT_TRUE(WaitFor([&] {
        return Slides(F) == before + Files.size() && !FindNamed<TTimer>(F, "TimerAddNewFiles")->Enabled();
    }));
}

// Drives the open dialog from the event loop: Step runs at each tick while it shows and returns
// true once it is done with it; a dialog still open after TimeoutMs is closed.
class TDialogDriver
{
public:
    TDialogDriver(std::function<bool(TFormCreateVideo &)> AStep, int TimeoutMs) : FStep(std::move(AStep))
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this, TimeoutMs] { Tick(TimeoutMs); });
        FTimer.start();
        FClock.start();
    }
    bool TimedOut = false;
    int32_t Opened = 0;

private:
    void Tick(int TimeoutMs)
    {
        TFormCreateVideo *dialog = OpenCreateVideoForm();
        if (!dialog || !dialog->Visible())
            return;
        QWidget *window = dialog->Widget();
        if (!window->property("driven").toBool()) {
            window->setProperty("driven", true);
            ++Opened;
            FDone = false;
            FClock.restart();
        }
        if (!FDone && !FBusy) {
            FBusy = true;
            FDone = FStep(*dialog);
            FBusy = false;
        }
        if (!FDone && FClock.elapsed() > TimeoutMs) {
            TimedOut = true;
            FDone = true;
            dialog->SetModalResult(mrCancel);
        }
    }
    std::function<bool(TFormCreateVideo &)> FStep;
    bool FDone = false;
    bool FBusy = false;
    QTimer FTimer;
    QElapsedTimer FClock;
};

QString MakeClip(const testsupport::TempDir &Dir, const QString &Name, int Seconds)
{
    const QString path = Dir.file(Name);
    return testsupport::RunFfmpeg(
               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=s=320x180:r=25:d=%1").arg(Seconds), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=f=440:d=%1").arg(Seconds),
                QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest")},
               path)
               ? path
               : QString();
}

} // namespace

TEST_F(MainWindowTest, InTheOlderVariantEachSaveCommandOpensTheDialogAtItsKind)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    const QString clip = MakeClip(dir, QStringLiteral("clip.mp4"), 1);
    ASSERT_FALSE(clip.isEmpty());
    AddClips(f, {clip});

    using TPage = TsTabSheet *TFormCreateVideo::*;
    struct TRow {
        const char *Name;
        std::function<void()> Run;
        TPage Page;
        const char *ConvBtn;
    };
    const TRow rows[] = {
        {"button", [&] { FindNamed<TSpeedButton>(f, "ButtonConvert")->Click(); },
         &TFormCreateVideo::PageVideoButtons, ""},
        {"AVI", [&] { f.MenuBar().Item("MenuItemFileCreateAvi")->Click(); }, &TFormCreateVideo::PageQuality,
         "AVI"},
        {"HD", [&] { f.MenuBar().Item("MenuItemFileCreateHD")->Click(); }, &TFormCreateVideo::PageQuality,
         "HD"},
        {"devices", [&] { f.MenuBar().Item("MenuItemFileCreateDevice")->Click(); },
         &TFormCreateVideo::PagePresets, "Device"},
        {"Internet", [&] { f.MenuBar().Item("MenuItemFileCreateInternet")->Click(); },
         &TFormCreateVideo::PageSitePresets, "Internet"},
        {"other formats", [&] { f.MenuBar().Item("MenuItemFileCreateFormats")->Click(); },
         &TFormCreateVideo::PagePresets, "Other"},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        f.SaveVideoDriver().ConvBtn.clear();
        TPage shown = nullptr;
        QString convBtn;
        QString sizeText;
        bool backupDuring = true;
        bool hostAnswers = false;
        TModalAnswers answers;
        TDialogDriver driver(
            [&](TFormCreateVideo &d) {
                for (TPage page : {&TFormCreateVideo::PagePresets, &TFormCreateVideo::PageQuality,
                                   &TFormCreateVideo::PageSitePresets, &TFormCreateVideo::PageVideoButtons})
                    if (d.PageControlMain->ActivePage() == d.*page)
                        shown = page;
                convBtn = f.SaveVideoDriver().ConvBtn;
                backupDuring = FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled();
                // The render host answers for the open dialog: its gauges are the dialog's.
                TMainFormRenderHost host(f);
                host.SetGauge(egDialogAudio, 42);
                hostAnswers = host.CreateVideoOpen() && d.GaugeAudio->Progress() == 42 &&
                              host.Gauge(egDialogAudio) == 42;
                d.GaugeAudio->SetProgress(0);
                if (d.FrameQuality)
                    sizeText = d.FrameQuality->EditFrameSize->Text();
                d.SpeedButtonExit->Click();
                return true;
            },
            20000);
        row.Run();
        EXPECT_EQ(driver.Opened, 1);
        EXPECT_FALSE(driver.TimedOut);
        EXPECT_EQ(shown, row.Page);
        EXPECT_EQ(convBtn, QLatin1String(row.ConvBtn));
        EXPECT_FALSE(backupDuring);
        EXPECT_TRUE(hostAnswers);
        EXPECT_TRUE(FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled());
        // The HD page starts at the 720-line size of the shipped catalogue.
        if (std::string(row.Name) == "HD") {
            EXPECT_EQ(sizeText, QStringLiteral("1280x720"));
        }
        EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'|').toStdString();
        EXPECT_EQ(OpenCreateVideoForm(), nullptr);
        EXPECT_EQ(OpenVideoWizard(), nullptr);
        EXPECT_FALSE(TMainFormRenderHost(f).CreateVideoOpen());
    }
}

TEST_F(MainWindowTest, TheOlderDialogsDvdChoiceOpensTheWizardsDvdMode)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    const QString clip = MakeClip(dir, QStringLiteral("clip.mp4"), 1);
    ASSERT_FALSE(clip.isEmpty());
    AddClips(f, {clip});

    for (const char *how : {"button", "item"}) {
        SCOPED_TRACE(how);
        int32_t wizardMode = -1;
        int32_t wizards = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (TFormVideoWizard *w = OpenVideoWizard(); w && w->Visible() && wizardMode < 0) {
                ++wizards;
                wizardMode = w->VideoWizardParams.Mode;
                w->CloseWizard(vwrClosed);
            }
        });
        closer.start(20);
        TDialogDriver driver(
            [&](TFormCreateVideo &d) {
                // The wizard comes only once the dialog has gone.
                EXPECT_EQ(OpenVideoWizard(), nullptr);
                d.ButtonDVD->Click();
                return true;
            },
            20000);
        if (std::string(how) == "button")
            FindNamed<TSpeedButton>(f, "ButtonConvert")->Click();
        else
            f.MenuBar().Item("MenuItemFileCreateDVD")->Click();
        EXPECT_EQ(driver.Opened, std::string(how) == "button" ? 1 : 0);
        EXPECT_EQ(wizards, 1);
        EXPECT_EQ(wizardMode, 4);
    }
}

TEST_F(MainWindowTest, TheOlderDialogSavesTheProjectThroughTheHdRoute)
{
    testsupport::TempDir dir;
    TForgetBackups forget;
    TOlderDialog older;
    TMainForm &f = Make();
    f.FormShow(nullptr);
    const QString clip = MakeClip(dir, QStringLiteral("clip.mp4"), 3);
    ASSERT_FALSE(clip.isEmpty());
    QImage photo(320, 180, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString photoFile = dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoFile));
    AddClips(f, {clip, photoFile});

    const QString output = dir.file(QStringLiteral("film.mp4"));
    TModalAnswers answers;
    answers.File(output);
    bool ended = false;
    QString outputSize;
    TDialogDriver driver(
        [&](TFormCreateVideo &d) {
            if (d.PageControlMain->ActivePage() == d.PageQuality && !d.RenderForm) {
                outputSize = d.FrameQuality->EditFrameSize->Text();
                d.SpeedButtonNext->Click();
                return false;
            }
            if (d.PageControlMain->ActivePage() != d.PageEndConvert)
                return false;
            ended = true;
            d.SpeedButtonExit->Click();
            return true;
        },
        300000);
    f.MenuBar().Item("MenuItemFileCreateHD")->Click();
    ASSERT_TRUE(ended) << (driver.TimedOut ? "timed out " : "") << answers.BoxTexts.join(u'|').toStdString();
    EXPECT_EQ(answers.BoxTexts, QStringList{MSG_END_CONVERT});
    ASSERT_TRUE(FileExists(output));
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 output});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const QString streams = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(streams.contains(QStringLiteral("video")) && streams.contains(QStringLiteral("audio")))
        << streams.toStdString();
    EXPECT_FALSE(outputSize.isEmpty());
}
