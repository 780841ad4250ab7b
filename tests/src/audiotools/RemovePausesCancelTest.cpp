// Cancel in the remove-pauses tool's progress window, by its button or by closing the window, ends the
// search it waits for at once: nothing more is listed, the list is left as it was, and a new search
// runs.
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/audiotools/RemovePausesHost.h"
#include "src/cutting/ruler/WavePosbar.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgressForm.h"
#include "src/foundation/TempManager.h"
#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <utility>

namespace
{

class TIdleHost : public TRemovePausesHost
{
public:
    bool DeinterlacingWanted() const override { return false; }
    int32_t SaveWithoutPauses(TForm *, TVideoWizardParams &, TVideoItemFile &,
                              const std::vector<TCutRec> &) override
    {
        return 0;
    }
    bool PutPartsInProject(const TVideoItemFile &, const std::vector<TCutRec> &, bool,
                           const std::function<bool(int32_t)> &) override
    {
        return false;
    }
    void UsageEvent(const QString &, const QString &) override {}
};

// The search hands every pause to the window while the worker waits: the first one is where the
// test cancels, with the search held in the middle of its work.
class TCancellingForm : public TFormRemovingPauses
{
public:
    using TFormRemovingPauses::TFormRemovingPauses;
    void StorePauseInterval(int32_t Index, const TPauseInterval &Interval) override
    {
        TFormRemovingPauses::StorePauseInterval(Index, Interval);
        ++Stores;
        if (const std::function<void()> act = std::exchange(OnFirstStore, nullptr))
            act();
    }
    void SearchProgress(int32_t Percent) override
    {
        TFormRemovingPauses::SearchProgress(Percent);
        ++Reports;
        if (const std::function<void()> act = std::exchange(OnFirstReport, nullptr))
            act();
    }
    int32_t Stores = 0;
    int32_t Reports = 0;
    std::function<void()> OnFirstStore;
    std::function<void()> OnFirstReport;
};

TProgressForm *RunningProgress()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = dynamic_cast<TProgressForm *>(TControl::FromWidget(w)); p && p->Modal())
            return p;
    return nullptr;
}

// Two minutes of a tone that falls silent for the last 3 s of every 10 s: twelve pauses.
bool MakePausedVideo(const QString &File)
{
    return testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("color=c=gray:s=64x48:r=5:d=120"), QStringLiteral("-f"),
                                   QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=f=440:r=8000:d=120"), QStringLiteral("-af"),
                                   QStringLiteral("volume=enable='gte(mod(t,10),7)':volume=0"),
                                   QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
                                   QStringLiteral("pcm_s16le"), QStringLiteral("-ac"), QStringLiteral("1")},
                                  File);
}

TEST(RemovePausesCancel, CancelStopsTheSearchItWaitsForAndListsNothing)
{
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    testsupport::TempDir dir;
    const QString source = dir.file(QStringLiteral("paused.mkv"));
    ASSERT_TRUE(MakePausedVideo(source));
    const struct {
        const char *Name;
        std::function<void(TProgressForm &)> Cancel;
    } routes[] = {
        {"Cancel button", [](TProgressForm &P) { P.CancelBtn->Click(); }},
        // The window's close box: the progress window takes it for a Cancel and stays until the work ends.
        {"window closed", [](TProgressForm &P) { P.Widget()->close(); }},
    };
    for (const auto &route : routes) {
        SCOPED_TRACE(route.Name);
        TIdleHost host;
        TCancellingForm form(nullptr, host);
        ASSERT_TRUE(form.LoadFile(source));
        QStringList boxes;
        testsupport::TFormAnswer<TMessageForm> ok([&boxes](TMessageForm &M) {
            boxes << (M.Message ? M.Message->Caption() : QString());
            M.SetModalResult(mrOk);
        });
        int32_t storesAtCancel = -1;
        bool cancelOffered = false;
        form.OnFirstStore = [&] {
            TProgressForm *progress = RunningProgress();
            ASSERT_NE(progress, nullptr);
            cancelOffered = progress->CancelBtn->Enabled();
            // Counted when Cancel is pressed, whichever way the press comes.
            const TNotifyEvent pressed = progress->CancelBtn->OnClick;
            progress->CancelBtn->OnClick = [&, pressed](TObject *Sender) {
                storesAtCancel = form.Stores;
                if (pressed)
                    pressed(Sender);
            };
            route.Cancel(*progress);
        };
        form.ButtonFindPausesClick();
        EXPECT_TRUE(cancelOffered);
        ASSERT_GE(storesAtCancel, 1);
        EXPECT_EQ(form.Stores, storesAtCancel) << "pauses were still listed after Cancel";
        EXPECT_TRUE(form.Intervals().empty());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], QString::fromUtf16(u"Процесс поиска остановлен пользователем."));
        // The search that follows runs from the start and to its end.
        boxes.clear();
        form.ButtonFindPausesClick();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(form.LastSearchError().isEmpty());
        EXPECT_EQ(form.Intervals().size(), 12u);
    }
}

// Two hours of a tone that falls silent for the last 3 s of every 10 s, at a low rate over a tiny
// picture: made once and kept in the build folder, as it takes a while to make.
QString LongPausedVideo()
{
    const QString folder = testsupport::BinDir() + QStringLiteral("/TestFixtures");
    const QString file = folder + QStringLiteral("/paused-2h.mkv");
    if (QFileInfo(file).isFile())
        return file;
    QDir().mkpath(folder);
    // Made beside its place and moved there whole: a run cut short leaves no half file behind.
    const QString making =
        folder + QStringLiteral("/paused-2h.%1.mkv").arg(QCoreApplication::applicationPid());
    const bool made = testsupport::RunFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=gray:s=32x24:r=1:d=7200"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=f=440:r=8000:d=7200"), QStringLiteral("-af"),
         QStringLiteral("volume=enable='gte(mod(t,10),7)':volume=0"), QStringLiteral("-c:v"),
         QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
         QStringLiteral("-b:a"), QStringLiteral("8k"), QStringLiteral("-ac"), QStringLiteral("1")},
        making);
    if (!made || !QFile::rename(making, file))
        QFile::remove(making);
    return QFileInfo(file).isFile() ? file : QString();
}

// A click as the mouse gives it: a disabled widget takes none.
void ClickCentre(QWidget *W)
{
    const QPointF at(W->width() / 2.0, W->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, W->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &e);
    }
}

// A two-hour file: the progress window, active as a window manager makes it, takes the click on
// Cancel at the search's first progress report; the search ends there, and the pause listed before
// Find pauses is the list again, still selected.
TEST(RemovePausesCancel, ClickingCancelEndsTheSearchOfALongFileAndKeepsTheListAsItWas)
{
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    const QString source = LongPausedVideo();
    ASSERT_FALSE(source.isEmpty());
    TIdleHost host;
    TCancellingForm form(nullptr, host);
    ASSERT_TRUE(form.LoadFile(source));
    form.Show();
    form.SetPlayhead(1000);
    form.ButtonAddFragmentClick();
    ASSERT_EQ(form.Intervals().size(), 1u);
    const int64_t begin = form.Intervals()[0].TimeStart, end = form.Intervals()[0].TimeEnd;
    form.SelectFragment(0);
    QStringList boxes;
    testsupport::TFormAnswer<TMessageForm> ok([&boxes](TMessageForm &M) {
        boxes << (M.Message ? M.Message->Caption() : QString());
        M.SetModalResult(mrOk);
    });
    // Only a hang guard: the search of the whole file would end the wait on its own.
    const QDeadlineTimer guard(60000);
    bool clickable = false;
    int32_t reportsAtCancel = -1, storesAtCancel = -1;
    form.OnFirstReport = [&] {
        TProgressForm *progress = RunningProgress();
        ASSERT_NE(progress, nullptr);
        progress->Widget()->activateWindow();
        while (!progress->Widget()->isActiveWindow() && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clickable = progress->CancelBtn->Widget()->isEnabled();
        reportsAtCancel = form.Reports;
        storesAtCancel = form.Stores;
        ClickCentre(progress->CancelBtn->Widget());
    };
    form.ButtonFindPausesClick();
    EXPECT_TRUE(clickable) << "Cancel could not be clicked";
    ASSERT_GE(reportsAtCancel, 1);
    // Whatever the search had sent before it saw the Cancel is delivered now.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Reports, reportsAtCancel) << "the search went on after Cancel";
    EXPECT_EQ(form.Stores, storesAtCancel) << "pauses were listed after Cancel";
    ASSERT_EQ(form.Intervals().size(), 1u);
    EXPECT_EQ(form.Intervals()[0].TimeStart, begin);
    EXPECT_EQ(form.Intervals()[0].TimeEnd, end);
    EXPECT_EQ(form.ListBoxCutting->Items().Count(), 1);
    EXPECT_EQ(form.ListBoxCutting->ItemIndex(), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QString::fromUtf16(u"Процесс поиска остановлен пользователем."));
    form.Hide();
}

// A search that fails (the file went away since it was chosen) tells why and leaves the pauses
// listed before it as they were.
TEST(RemovePausesCancel, AFailedSearchKeepsTheListAsItWas)
{
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    testsupport::TempDir dir;
    const QString source = dir.file(QStringLiteral("paused.mkv"));
    ASSERT_TRUE(MakePausedVideo(source));
    TIdleHost host;
    TCancellingForm form(nullptr, host);
    ASSERT_TRUE(form.LoadFile(source));
    form.SetPlayhead(1000);
    form.ButtonAddFragmentClick();
    ASSERT_EQ(form.Intervals().size(), 1u);
    form.SelectFragment(0);
    ASSERT_TRUE(QFile::remove(source));
    QStringList boxes;
    testsupport::TFormAnswer<TMessageForm> ok([&boxes](TMessageForm &M) {
        boxes << (M.Message ? M.Message->Caption() : QString());
        M.SetModalResult(mrOk);
    });
    form.ButtonFindPausesClick();
    EXPECT_FALSE(form.LastSearchError().isEmpty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], form.LastSearchError());
    ASSERT_EQ(form.Intervals().size(), 1u);
    EXPECT_EQ(form.Intervals()[0].TimeStart, 1000);
    EXPECT_EQ(form.ListBoxCutting->ItemIndex(), 0);
}

} // namespace

// A host that puts the parts in at many steps, each reported to the tool; at the first report an
// event queued for the tool's wait ends the application.
class TEndingHost : public TIdleHost
{
public:
    bool PutPartsInProject(const TVideoItemFile &, const std::vector<TCutRec> &, bool,
                           const std::function<bool(int32_t)> &Progress) override
    {
        for (int32_t step = 0; step < 1000; ++step) {
            ++Reports;
            if (step == 0)
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [] { Application->Terminate(); }, Qt::QueuedConnection);
            if (!Progress(step / 10)) {
                StoppedAt = Reports;
                return false;
            }
        }
        return true;
    }
    int32_t Reports = 0;
    int32_t StoppedAt = -1;
};

// The application's end while the parts go into the project stops the work at the report that
// serves it; the tool returns with nothing added and asks nothing.
TEST(RemovePausesCancel, ApplicationEndStopsAddingToTheProject)
{
    if (Application != nullptr)
        GTEST_SKIP() << "needs an application of its own to end";
    TempManagerInitialization();
    InstallVideoItemServices([] { return 16.0 / 9.0; });
    testsupport::TempDir dir;
    const QString source = dir.file(QStringLiteral("paused.mkv"));
    ASSERT_TRUE(MakePausedVideo(source));
    TApplication app;
    TEndingHost host;
    TFormRemovingPauses form(nullptr, host);
    ASSERT_TRUE(form.LoadFile(source));
    form.SetPlayhead(1000);
    form.ButtonAddFragmentClick();
    ASSERT_EQ(form.Intervals().size(), 1u);
    QStringList boxes;
    testsupport::TFormAnswer<TMessageForm> ok([&boxes](TMessageForm &M) {
        boxes << (M.Message ? M.Message->Caption() : QString());
        M.SetModalResult(mrOk);
    });
    form.ButtonAddToProjectClick();
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(host.StoppedAt, 1) << "the work went on after the application's end";
    EXPECT_EQ(host.Reports, 1);
    EXPECT_NE(form.ModalResult(), mrOk);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}
