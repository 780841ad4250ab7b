// The program's modal windows over the shown main window: each stays above the main window while it
// runs and takes Escape as Cancel; a load cancelled at a missing file is not reported as damage.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/cutting/DlgCrop.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/layers/AfterAddTextLayerForm.h"
#include "src/mainwindow/layers/AfterTitlesForm.h"
#include "src/project/DlgFileNotFound.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "tests/common/TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>

#include <functional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

// What a modal window showed while it ran.
struct TSeen {
    QString Name;
};

// Once a modal form shows, notes it, then sends Escape where the window
// system would: to the focused widget, else to the window. A window that does not close within a
// few seconds is ended with -1 so that the test fails instead of hanging.
class TEscapeWhenShown
{
public:
    explicit TEscapeWhenShown(TSeen &Seen) : FSeen(Seen)
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }

private:
    void Poll()
    {
        if (FSent) {
            if (FForm && FForm->Modal() && FDeadline.hasExpired())
                FForm->SetModalResult(-1);
            return;
        }
        QWidget *w = QApplication::activeModalWidget();
        auto *form = w ? dynamic_cast<TCustomForm *>(TControl::FromWidget(w)) : nullptr;
        if (!form || !form->Modal() || !w->isVisible())
            return;
        // One more round first: the window's show handlers place the focus.
        if (++FRounds < 3)
            return;
        FForm = form;
        FSeen.Name = form->Name();
        QWidget *focus = QApplication::focusWidget();
        QWidget *target = focus && focus->window() == w ? focus : w;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
        QApplication::sendEvent(target, &release);
        FSent = true;
        FDeadline.setRemainingTime(3000);
    }

    TSeen &FSeen;
    QTimer FTimer;
    TCustomForm *FForm = nullptr;
    int FRounds = 0;
    bool FSent = false;
    QDeadlineTimer FDeadline;
};

class ModalDialogs : public MainWindowTest
{
protected:
    // The window shown and active, without its start-up steps.
    TMainForm &MakeShown()
    {
        TMainForm &f = Make();
        f.Show();
        FindNamed<TTimer>(f, "TimerStart")->SetEnabled(false);
        FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
        f.Widget()->activateWindow();
        const QDeadlineTimer deadline(3000);
        while (Screen->ActiveForm() != &f && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return f;
    }

    testsupport::TempDir Dir;
};

TEST_F(ModalDialogs, EscapeCancelsEachAndLeavesNoModalWindow)
{
    TMainForm &main = MakeShown();
    ASSERT_EQ(Screen->ActiveForm(), &main);
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    TVideoItemPhoto photo;
    photo.PhotoFile = Dir.file(QStringLiteral("photo.png"));
    ASSERT_TRUE(picture.save(photo.PhotoFile));
    photo.PhotoSize = {64, 36};
    photo.PositionInfo = {1, 0, 0, 1920, 1080};

    const struct {
        const char *Name;
        std::function<int32_t()> Run;
        int32_t Cancelled;
    } cases[] = {
        {"project file not found",
         [this] {
             QString missing = Dir.file(QStringLiteral("gone.mp4"));
             return ShowFileNotFound(missing);
         },
         mrAbort},
        {"titles after a title",
         [] {
             TFormAfterTitles dialog(nullptr);
             return dialog.ShowModal();
         },
         mrCancel},
        {"titles after a text",
         [&main] {
             TFormAfterAddTextLayer dialog(main);
             return dialog.ShowModal();
         },
         mrCancel},
        {"save video",
         [] {
             TVideoWizardParams params;
             InitVideoWizardParams(params);
             return ShowVideoWizard(nullptr, params);
         },
         vwrClosed},
        {"crop",
         [&photo] {
             return ShowCropForVideoItem(&photo, 0, nullptr, {16, 9});
         },
         mrCancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TSeen seen;
        int32_t result = 0;
        {
            TEscapeWhenShown escape(seen);
            result = c.Run();
        }
        EXPECT_FALSE(seen.Name.isNull()) << "no modal window showed";
        EXPECT_EQ(result, c.Cancelled);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Cancel at a missing file stops the load and says nothing of damage; the file stays as it was.
TEST_F(ModalDialogs, CancelAtAMissingFileIsNoDamage)
{
    const QString project = Dir.file(QStringLiteral("film.zerazo"));
    const QString picture = Dir.file(QStringLiteral("photo.png"));
    {
        TMainForm &writer = Make();
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(Qt::gray);
        ASSERT_TRUE(image.save(picture));
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = picture;
        photo->Duration = 3000;
        writer.ProjectEditor()->AddItem(photo, true);
        writer.ProjectEditor()->SaveProject(project, false, false);
        Form.reset();
    }
    ASSERT_TRUE(QFile::remove(picture));
    const QByteArray stored = testsupport::ReadFileBytes(project);

    TMainForm &f = Make();
    TModalAnswers answers;
    bool asked = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = dynamic_cast<TFormFileNotFound *>(TControl::FromWidget(w));
                dialog && dialog->Modal() && !asked) {
                asked = true;
                dialog->ButtonCancel->Click();
            }
    });
    poll.start();
    EXPECT_TRUE(f.OpenProjectWithSavePrompt(project));
    poll.stop();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(f.ProjectEditor()->LoadCancelled());
    EXPECT_FALSE(answers.BoxTexts.contains(MSG_ERR_PROJECT_LOAD))
        << answers.BoxTexts.join(u'|').toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(project), stored);
}

} // namespace
