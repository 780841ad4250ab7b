// Saving a project over a file that exists asks first, and a No leaves the file as it was.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"
#include "src/foundation/ProgramConsts.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/project/ProjectVideoEditor.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

using testsupport::MainWindowTest;

namespace
{

// Answers, at their show events, the file dialog with a typed name (none: the proposed one) and the question
// it asks with a button; after a No the file dialog, still open, is cancelled.
class TSaveOverAnswers : public QObject
{
public:
    TSaveOverAnswers(QString Typed, QMessageBox::StandardButton Answer)
        : FTyped(std::move(Typed)), FAnswer(Answer)
    {
        // The filter sits on the application, so it also sees dialogs created deep inside a menu
        // handler, which the test has no pointer to. The handler blocks in the dialog's own event
        // loop, so this object must exist before the handler is called.
        qApp->installEventFilter(this);
    }
    ~TSaveOverAnswers() override { qApp->removeEventFilter(this); }
    int32_t FileDialogs = 0;
    QStringList Questions;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Child widgets get show events too; only top-level windows count, so one dialog is
        // counted and answered once.
        if (Event->type() != QEvent::Show || !Watched->isWidgetType() ||
            !static_cast<QWidget *>(Watched)->isWindow())
            return false;
        if (auto *dialog = qobject_cast<QFileDialog *>(Watched)) {
            ++FileDialogs;
            FDialog = dialog;
            // Queued, so the answer runs from the event loop after the show event is done. With
            // this object as context, a call still pending when it is destroyed is dropped.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!FDialog)
                        return;
                    // Qt's own file dialog gives its name field this object name. An empty FTyped
                    // leaves the proposed name in place.
                    if (auto *edit = FDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                        edit && !FTyped.isEmpty())
                        edit->setText(FTyped);
                    // accept() is protected in QFileDialog, so it is called by name through the
                    // meta-object.
                    QMetaObject::invokeMethod(FDialog, "accept");
                },
                Qt::QueuedConnection);
        } else if (auto *box = qobject_cast<QMessageBox *>(Watched)) {
            Questions << box->text();
            QPointer<QMessageBox> alive(box);
            QMetaObject::invokeMethod(
                this,
                [this, alive] {
                    if (alive)
                        if (QAbstractButton *b = alive->button(FAnswer))
                            b->click();
                    // A No only closes the question. The file dialog would stay open and the save
                    // call would never return, so it is rejected here.
                    if (FAnswer == QMessageBox::No && FDialog)
                        FDialog->reject();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString FTyped;
    QMessageBox::StandardButton FAnswer;
    QPointer<QFileDialog> FDialog;
};

class SaveOverQuestion : public MainWindowTest
{
protected:
    testsupport::TempDir Dir;
};

TEST_F(SaveOverQuestion, SavingOverAnExistingFileAsksAndOnlyYesReplacesIt)
{
    struct Case {
        const char *Name;
        bool SaveAs; // File > Save project as..., else Save of a project never saved
        QMessageBox::StandardButton Answer;
    } cases[] = {
        {"victim.mp4", true, QMessageBox::No},
        {"victim.mp4", true, QMessageBox::Yes},
        // Named like the new project: Enter in the proposed name replaces it only after a Yes.
        {"", false, QMessageBox::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.SaveAs ? " save as, " : " save, ") +
                     (c.Answer == QMessageBox::Yes ? "yes" : "no"));
        TMainForm &f = Make();
        // An empty Name stands for the name the save dialog proposes: the project's own name with
        // the extension added.
        const QString name =
            *c.Name ? QString::fromLatin1(c.Name) : f.ProjectEditor()->Name + QStringLiteral(".zerazo");
        const QString victim = Dir.file(name);
        const QByteArray before("not a project, somebody's video");
        // Written again in each round, because the Yes round replaces the content of the same
        // victim.mp4.
        testsupport::WriteFileBytes(victim, before);
        const QString folder = ProgramOptions.FPathPrj;
        // This option is global to the process, so it is put back right after the save, before an
        // ASSERT can leave the test early.
        ProgramOptions.FPathPrj = Dir.path() + QLatin1Char('/');
        TSaveOverAnswers answers(c.SaveAs ? victim : QString(), c.Answer);
        if (c.SaveAs) {
            f.MenuItemFileSaveProjectAsClick(nullptr);
        } else {
            f.MenuBar().Item("MenuItemFileSaveProject")->SetEnabled(true);
            f.MenuItemFileSaveProjectClick(f.MenuBar().Item("MenuItemFileSaveProject"));
        }
        ProgramOptions.FPathPrj = folder;
        EXPECT_EQ(answers.FileDialogs, 1);
        // An ASSERT, because the next check reads the first element.
        ASSERT_EQ(answers.Questions.size(), 1);
        EXPECT_TRUE(answers.Questions[0].contains(name)) << answers.Questions[0].toStdString();
        if (c.Answer == QMessageBox::No) {
            EXPECT_EQ(testsupport::ReadFileBytes(victim), before);
            // An empty file name shows that the refused path was not taken over as the project's
            // own.
            EXPECT_TRUE(f.ProjectEditor()->PrjFileName().isEmpty());
        } else {
            EXPECT_NE(testsupport::ReadFileBytes(victim), before);
            EXPECT_EQ(QFileInfo(f.ProjectEditor()->PrjFileName()).fileName(), name);
        }
        // Destroys this round's window before the next Make(); f must not be used after this.
        Form.reset();
    }
}

TEST_F(SaveOverQuestion, SavingOverAProjectAnotherCopyChangedAsksAndOnlyYesReplacesIt)
{
    const QByteArray theirs("<another copy's project>");
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        TMainForm &f = Make();
        const QString project = Dir.file(QStringLiteral("shared.zerazo"));
        ASSERT_TRUE(f.WriteProjectFile(project));
        {
            // Our own saves and a reopen are no change made elsewhere.
            testsupport::TModalAnswers none;
            // No answers are queued here, so an unexpected question shows up as a text in
            // BoxTexts.
            f.MenuItemFileSaveProjectClick(nullptr);
            f.ProjectOpen(project);
            f.MenuItemFileSaveProjectClick(nullptr);
            EXPECT_EQ(none.BoxTexts, QStringList());
        }
        // The other copy's save, an hour later by the file's clock.
        testsupport::WriteFileBytes(project, theirs);
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The explicit hour makes the time differ from the one left by our last save, even when
        // both writes fall within the same clock tick. The file has to be open for setFileTime to
        // work.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        file.close();
        // Set by hand so that both outcomes can be told apart: a Yes must clear the flag, a No
        // must leave it set.
        f.ProjectEditor()->SetModified(true);

        testsupport::TModalAnswers answers;
        answers.Box(yes ? IDYES : IDNO);
        f.MenuItemFileSaveProjectClick(nullptr);
        ASSERT_EQ(answers.BoxTexts.size(), 1);
        EXPECT_TRUE(answers.BoxTexts[0].contains(project)) << answers.BoxTexts[0].toStdString();
        if (yes) {
            EXPECT_NE(testsupport::ReadFileBytes(project), theirs);
            EXPECT_FALSE(f.ProjectEditor()->Modified());
        } else {
            EXPECT_EQ(testsupport::ReadFileBytes(project), theirs);
            EXPECT_TRUE(f.ProjectEditor()->Modified()) << "nothing was saved";
        }
        Form.reset();
        // The next round creates the file anew, without the future time stamp.
        QFile::remove(project);
    }
}

} // namespace
