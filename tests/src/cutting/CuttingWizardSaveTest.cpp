// The cutting tool saving through the save-video wizard with the real driver and job: stopping a save
// brings the tool back, and files in the way are asked about once, by the names the save writes.
#include "src/cutting/ClipWindowsHost.h"
#include "src/cutting/DlgCuttingVideo.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/MaskEdit.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "src/export/SaveVideoDriver.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/TempManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/render/HeadlessRenderHost.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ffmedia/MediaFixtures.h"
#include "tests/src/export/WizardGuard.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The main window's side of a job as far as the wizard sees it: the wizard's end notice and the
// driver's questions go where the main window sends them.
class TWizardRenderHost : public THeadlessRenderHost
{
public:
    using THeadlessRenderHost::THeadlessRenderHost;
    bool IsFormCuttingVideoOpen() override { return true; }
    bool VideoWizardOpen() override { return OpenVideoWizard() != nullptr; }
    int32_t VideoWizardMode() override { return 6; }
    void NotifyVideoWizardFinished(const QString &FileName, bool Success, int32_t PageMode) override
    {
        ::NotifyVideoWizardFinished(FileName, Success, PageMode);
    }
    int32_t MessageBox(const QString &Text, uint32_t Flags, const QString &Caption) override
    {
        return ShowMessageBoxStyled(Text, Flags, Caption, nullptr);
    }
    void ExportStage(TExportStage Stage) override
    {
        if (OnStage)
            OnStage(Stage);
    }
    void ExportFinished(const QString &FileName, bool Success) override
    {
        THeadlessRenderHost::ExportFinished(FileName, Success);
        if (OnEnd)
            OnEnd();
    }
    std::function<void(TExportStage)> OnStage;
    std::function<void()> OnEnd;
};

struct TWizardSavingHost : TClipWindowsHost {
    TWizardSavingHost() : Render(&Doc, &TimeLine), Driver(Render) { Doc.StoryBoard = &TimeLine; }
    bool DeinterlacingWanted() const override { return false; }
    QString ProgramTempFolder() const override { return QString(); }
    void RunEdit(TClipEditKind, const std::function<void()> &Edit) override { Edit(); }
    TExportSource *ExportSource() override { return &Render; }
    TSaveVideoDriver *SaveVideoDriver() override { return &Driver; }
    bool ConversionEnded() const override { return Ended; }
    void SetConversionEnded(bool Value) override { Ended = Value; }

    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
    TWizardRenderHost Render;
    TSaveVideoDriver Driver;
    bool Ended = false;
};

void Later(std::function<void()> Action)
{
    QMetaObject::invokeMethod(qApp, std::move(Action), Qt::QueuedConnection);
}

// A question shown while the wizard runs: its text, whether it belonged to the wizard.
struct TAsked {
    QString Text;
    bool OwnedByWizard = false;
};

class CuttingWizardSaveTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TempManagerInitialization();
        InstallVideoItemServices([] { return 16.0 / 9.0; });
    }
    void SetUp() override
    {
        if (!Application)
            FApplication = std::make_unique<TApplication>();
        FOwnLog = AppLog == nullptr;
        if (FOwnLog)
            AppLogInitialization();
        FProgramFolder = ProgramFolder;
        ProgramFolder = testsupport::BinDir() + QLatin1Char('/');
    }
    void TearDown() override
    {
        ProgramFolder = FProgramFolder;
        if (FOwnLog)
            AppLogFinalization();
        FApplication.reset();
    }

    // On the wizard's show: the MP4 format, Dir and Name, then Save; a wizard that started no job
    // is closed.
    static void SaveAsMp4(TFormVideoWizard &Wizard, const QString &Folder, const QString &Name)
    {
        Wizard.ButtonMode1->Click();
        for (int32_t i = 0; i < Wizard.ListBoxFormats->Count(); ++i)
            if (Wizard.ListBoxFormats->Items().Strings(i).contains(QLatin1String("MP4"),
                                                                   Qt::CaseInsensitive)) {
                Wizard.ListBoxFormats->SetItemIndex(i);
                Wizard.ListBoxFormatsClick(Wizard.ListBoxFormats);
                break;
            }
        Wizard.EditPath->SetText(Folder);
        Wizard.EditFileName->SetText(Name);
        Wizard.ButtonSave->Click();
        if (Wizard.PageControlMain->ActivePage() == Wizard.PageParams)
            Wizard.ButtonCloseBottom1->Click();
    }

    // The tool on its save page over Source with fragments ending at EndsMs.
    static void ToSavePage(TFormCuttingVideo &Form, const QString &Source, std::initializer_list<int> EndsMs)
    {
        ASSERT_TRUE(Form.OpenSourceVideo(Source));
        int begin = 0;
        for (const int end : EndsMs) {
            if (begin > 0)
                Form.AddFragment();
            Form.CutBeginEdit->SetText(
                QStringLiteral("00:00:%1.000").arg(begin / 1000, 2, 10, QLatin1Char('0')));
            Form.CutBeginEditExit();
            Form.CutEndEdit->SetText(QStringLiteral("00:00:%1.000").arg(end / 1000, 2, 10, QLatin1Char('0')));
            Form.CutEndEditExit();
            begin = end;
        }
        // None given: the one over the whole file.
        ASSERT_EQ(Form.Fragments().Count(), std::max(1, int32_t(EndsMs.size())));
        Form.ButtonNextClick();
        ASSERT_EQ(Form.ActivePage(), 2);
        ASSERT_TRUE(Form.ButtonOtherFormats->Enabled());
    }

    static QStringList Files(const QString &Folder)
    {
        return QDir(Folder).entryList(QDir::Files, QDir::Name);
    }

    testsupport::TempDir Dir;

private:
    std::unique_ptr<TApplication> FApplication;
    QString FProgramFolder;
    bool FOwnLog = false;
};

// A long, tiny source: re-encoding it lasts far longer than the way from the start to the stop.
QString LongSource()
{
    return mediafixtures::Make(QStringLiteral("long-tiny.mp4"),
                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("testsrc=s=64x48:r=2:d=7200"), QStringLiteral("-c:v"),
                                QStringLiteral("libx264"), QStringLiteral("-preset"),
                                QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
                                QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
}

} // namespace

// Stop is pressed as the job enters its first working stage and its question answered Yes as it
// shows: the wizard closes, the tool is back on its save page and no part of the output is left.
TEST_F(CuttingWizardSaveTest, StoppingASaveReturnsToTheToolAndLeavesNoPart)
{
    const QString source = LongSource();
    ASSERT_FALSE(source.isEmpty());
    TWizardSavingHost host;
    TFormCuttingVideo form(nullptr, &host);
    ToSavePage(form, source, {});
    form.Show();

    const QString folder = Dir.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    bool stopPressed = false;
    host.Render.OnStage = [&](TExportStage Stage) {
        if (stopPressed || (Stage != TExportStage::Audio && Stage != TExportStage::Video))
            return;
        stopPressed = true;
        Later([] {
            if (TFormVideoWizard *wizard = OpenVideoWizard())
                wizard->ButtonCancelConvert->Click();
        });
    };
    QStringList asked;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &Box) {
        asked << (Box.Message ? Box.Message->Caption() : QString());
        Box.SetModalResult(IDYES);
    });
    testsupport::TFormAnswer<TFormVideoWizard> wizard(
        [&](TFormVideoWizard &W) { SaveAsMp4(W, folder, QStringLiteral("long")); });
    {
        testsupport::TWizardGuard guard;
        form.ButtonOtherFormatsClick();
    }
    EXPECT_TRUE(stopPressed);
    EXPECT_EQ(OpenVideoWizard(), nullptr);
    ASSERT_EQ(asked.size(), 1) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(asked[0],
              ReadLangString(QStringLiteral("VERSION240"), QStringLiteral("MSG_VW_QUE_STOP_CONVERT"),
                             QStringLiteral("Прервать сохранение видео?")));
    EXPECT_EQ(form.ActivePage(), 2);
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(form.ButtonOtherFormats->Enabled());
    EXPECT_TRUE(form.ButtonSourceFormat->Enabled());
    EXPECT_FALSE(form.Converted());
    EXPECT_EQ(Files(folder), QStringList());
    form.Hide();
}

// Two fragments named "precious" write "precious 01.mp4" and "precious 02.mp4", never "precious.mp4":
// one question, of the wizard, names the file that would go; Yes replaces it, No leaves all as it was.
TEST_F(CuttingWizardSaveTest, FilesInTheWayAreAskedAboutOnceByTheNamesWritten)
{
    const QString source = mediafixtures::CounterClip();
    ASSERT_FALSE(source.isEmpty());
    struct TRow {
        const char *Case;
        int32_t Reply;
        bool Replaced;
    } rows[] = {{"no", IDNO, false}, {"yes", IDYES, true}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Case);
        const QString folder = Dir.file(QLatin1String(row.Case));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString named = QDir(folder).filePath(QStringLiteral("precious.mp4"));
        const QString first = QDir(folder).filePath(QStringLiteral("precious 01.mp4"));
        testsupport::WriteFileBytes(named, QByteArray("mine"));
        testsupport::WriteFileBytes(first, QByteArray("mine too"));

        TWizardSavingHost host;
        TFormCuttingVideo form(nullptr, &host);
        ToSavePage(form, source, {1000, 2000});
        form.Show();
        host.Render.OnEnd = [] {
            Later([] {
                if (TFormVideoWizard *wizard = OpenVideoWizard())
                    wizard->ButtonCloseBottom2->Click();
            });
        };
        QList<TAsked> asked;
        testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &Box) {
            asked << TAsked{Box.Message ? Box.Message->Caption() : QString(),
                            OpenVideoWizard() != nullptr && Box.Owner() == OpenVideoWizard()};
            Box.SetModalResult(row.Reply);
        });
        testsupport::TFormAnswer<TFormVideoWizard> wizard(
            [&](TFormVideoWizard &W) { SaveAsMp4(W, folder, QStringLiteral("precious")); });
        {
            testsupport::TWizardGuard guard;
            form.ButtonOtherFormatsClick();
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].Text.contains(QStringLiteral("precious 01.mp4"))) << asked[0].Text.toStdString();
        EXPECT_FALSE(asked[0].Text.contains(QStringLiteral("precious.mp4"))) << asked[0].Text.toStdString();
        EXPECT_TRUE(asked[0].OwnedByWizard);

        EXPECT_EQ(testsupport::ReadFileBytes(named), QByteArray("mine"));
        EXPECT_EQ(testsupport::ReadFileBytes(first) != QByteArray("mine too"), row.Replaced);
        EXPECT_EQ(QFile::exists(QDir(folder).filePath(QStringLiteral("precious 02.mp4"))), row.Replaced);
        EXPECT_EQ(form.Converted(), row.Replaced);
        form.Hide();
    }
}
