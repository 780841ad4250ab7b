// Cancel in the remove-pauses tool's progress window, by its button or by closing the window, ends the
// search it waits for at once: nothing more is listed, the list is left empty, and a new search runs.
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
    int32_t Stores = 0;
    std::function<void()> OnFirstStore;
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

} // namespace
