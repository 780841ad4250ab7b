// The export dialog on its own, and the export command of the window from its menu item to the
// written folder.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/ProjectExportForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TempDir;
using testsupport::TFormAnswer;
using testsupport::TModalAnswers;

// Free space comes from a stub and the folders lie in a temporary directory, so the outcome does
// not hang on how full the real disk is.
TEST_F(MainWindowTest, ExportDialogNeedsRoomAndAMakeableFolder)
{
    TempDir dir;
    QDir().mkpath(dir.file("has"));
    // The search climbs until a folder exists: "has/not/yet/" goes up past "yet" and "not" to
    // "has", and the result carries no trailing slash. An empty path gives an empty result.
    EXPECT_EQ(NearestExistingFolder(dir.file("has/not/yet/")), dir.file("has"));
    EXPECT_EQ(NearestExistingFolder(dir.file("has")), dir.file("has"));
    EXPECT_EQ(NearestExistingFolder(QString()), QString());

    TFormPrjExport form(nullptr);
    form.NeedSize = 1000;
    QString asked;
    int64_t free = 0;
    // The stub captures by reference, so each case sets its own free space by assigning `free`,
    // and `asked` shows which folder the form measured.
    form.FreeSpace = [&](const QString &Folder) {
        asked = Folder;
        return free;
    };
    struct TCase {
        const char *Path;
        int64_t Free;
        bool Enabled;
    };
    // With 1000 bytes needed, exactly 1000 free is enough and 999 is not. The last case has plenty
    // of room but a blank path, which alone keeps the button off.
    const TCase cases[] = {
        {"has/new/", 5000, true}, {"has", 1000, true}, {"has", 999, false}, {"  ", 5000, false}};
    for (const TCase &c : cases) {
        free = c.Free;
        // A blank path is passed on as it stands; joined to the temporary directory it would no
        // longer be blank.
        const QString path = QString::fromLatin1(c.Path).trimmed().isEmpty()
                                 ? QString::fromLatin1(c.Path)
                                 : dir.file(QString::fromLatin1(c.Path));
        // Two cases in a row use "has". Emptying the field first makes the second one a real
        // change of text, so that the new free space is read.
        form.EditPath->SetText(QString());
        form.EditPath->SetText(path);
        EXPECT_EQ(form.ButtonExport->Enabled(), c.Enabled) << c.Path;
        EXPECT_EQ(form.FreeAvailable, c.Free) << c.Path;
        EXPECT_EQ(form.LabelFreeSize->Font().Color, c.Free < 1000 ? clMaroon : clBlack) << c.Path;
        // "has/new/" does not exist yet, so its space is asked of "has", the nearest folder that
        // does. The blank case is left out of this check.
        if (!path.trimmed().isEmpty()) {
            EXPECT_EQ(asked, dir.file("has")) << c.Path;
        }
    }

    // Accepting: a new folder is made; a full one asks first; one that cannot be made says so.
    form.EditPath->SetText(dir.file("has/new"));
    // The result is reset before each click, so that an mrOk left by an earlier one cannot pass
    // for a new one.
    form.SetModalResult(mrNone);
    form.ButtonExport->Click();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_TRUE(QDir(dir.file("has/new")).exists());

    // One file makes the folder made above a non-empty one. No leaves the dialog open with mrNone,
    // Yes accepts.
    testsupport::WriteFileBytes(dir.file("has/new/x"), "x");
    for (const int32_t answer : {IDNO, IDYES}) {
        TModalAnswers answers;
        answers.Box(answer);
        form.SetModalResult(mrNone);
        form.ButtonExport->Click();
        EXPECT_EQ(answers.BoxTexts, QStringList{MSG_FOLDER_NOT_EMPTY});
        EXPECT_EQ(form.ModalResult(), answer == IDYES ? mrOk : mrNone);
    }

    TModalAnswers answers;
    answers.Box(IDOK);
    // "x" is a plain file, so no folder can be made below it.
    form.EditPath->SetText(dir.file("has/new/x/below-a-file"));
    form.SetModalResult(mrNone);
    form.ButtonExport->Click();
    EXPECT_EQ(form.ModalResult(), mrNone);
    ASSERT_EQ(answers.BoxTexts.size(), 1);
    EXPECT_TRUE(answers.BoxTexts[0].contains(dir.file("has/new/x/below-a-file")));
}

TEST_F(MainWindowTest, ExportCommandWritesTheFolderAndLeavesTheProjectAsItWas)
{
    TempDir dir;
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString photo = dir.file("src/photo.png");
    QDir().mkpath(dir.file("src"));
    ASSERT_TRUE(img.save(photo));

    TMainForm &f = Make();
    f.FormShow(nullptr);
    f.AddFilesQueue()->AddFiles({photo}, false);
    QElapsedTimer t;
    t.start();
    // Both conditions count: the frame must be in the model and the timer of the adding queue must
    // have stopped. After 20 seconds the loop gives up and the assertion below reports it.
    while ((f.TimeLineControl()->Model()->FrameList()->Count() < 1 ||
            FindNamed<TTimer>(f, "TimerAddNewFiles")->Enabled()) &&
           t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(f.TimeLineControl()->Model()->FrameList()->Count(), 1);
    // The check at the end that the project is still changed means something only if it was
    // changed before.
    ASSERT_TRUE(f.ProjectEditor()->Modified());

    const QString target = dir.file("out/trip");
    int64_t need = 0;
    QString proposed;
    // The callback plays the user while the dialog is up. It copies size and path into locals, so
    // that they can be checked once the command has returned.
    TFormAnswer<TFormPrjExport> dialog([&](TFormPrjExport &d) {
        need = d.NeedSize;
        proposed = d.EditPath->Text();
        d.EditPath->SetText(target);
        d.ButtonExport->Click();
    });
    TModalAnswers boxes;
    // No to the offer to open the exported folder.
    boxes.Box(IDNO);
    f.MainMenuFileDrawItem(nullptr);
    ASSERT_TRUE(f.MenuBar().Item("MenuItemExportProject")->Enabled());
    f.MenuBar().Item("MenuItemExportProject")->Click();
    EXPECT_EQ(dialog.Shown, 1);
    // Strictly more than the photo, since the project file needs room as well.
    EXPECT_GT(need, QFileInfo(photo).size());
    // A project never saved is proposed under the untitled project's name.
    EXPECT_TRUE(proposed.contains(ProjectDefaultTitle)) << proposed.toStdString();
    EXPECT_EQ(boxes.BoxTexts, QStringList{MSG_OPEN_EXPORT_FOLDER});

    EXPECT_TRUE(QFileInfo::exists(target + "/Image/photo.png"));
    EXPECT_EQ(QDir(target).entryList({QStringLiteral("*.zerazo")}, QDir::Files).size(), 1);
    // The open project: still without a file name, still changed; the backup timer runs again.
    EXPECT_TRUE(f.ProjectEditor()->PrjFileName().isEmpty());
    EXPECT_TRUE(f.ProjectEditor()->Modified());
    EXPECT_TRUE(FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled());
}
