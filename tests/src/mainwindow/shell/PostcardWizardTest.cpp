// The postcard command of the main window: the File and Tools items and the start screen's card
// button open the wizard over a disabled window and give the window back; a changed project is
// offered for saving first; the window answers the wizard's questions; a finished postcard opens in
// the editor.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/export/VideoWizard.h"
#include "src/export/VideoWizardParams.h"
#include "src/foundation/ImageButton.h"
#include "src/mainwindow/catalogues/TransitionsPage.h"
#include "src/mainwindow/shell/CommandTable.h"
#include "src/mainwindow/shell/MenuBarPart.h"
#include "src/mainwindow/shell/PostcardWizard.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/mainwindow/shell/StartScreen.h"
#include "src/postcard/Generation.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/project/ProjectBackups.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/start/FormStart.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QTimer>
#include <functional>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TFormAnswer;
using testsupport::TModalAnswers;

namespace
{

// Adds a watcher for the modal wizard to the main window fixture. The command returns only after
// the wizard has closed, so a test has to arm the watcher first, run the command, and read the
// notes afterwards.
class PostcardCommandTest : public MainWindowTest
{
protected:
    // Closes every wizard shown with Cancel, noting what the window looked like meanwhile.
    struct TCancelWizard {
        explicit TCancelWizard(TMainForm &Form) : F(Form) {}
        TMainForm &F;
        // The starting values are ones the tests would reject: an enabled window and -1 templates.
        // A wizard that never opened therefore cannot pass for one that was seen.
        bool WindowEnabled = true;
        QString Title;
        QString Caption;
        int32_t Templates = -1;
        // Declared last, so the fields it writes already exist when it is armed and still exist
        // while it is torn down. The lambda holds this, so the object must stay where it was
        // built.
        TFormAnswer<TFormWizardPostcard> Answer{[this](TFormWizardPostcard &W) {
            WindowEnabled = F.Enabled();
            Title = Application->Title();
            Caption = W.Caption();
            Templates = W.BrowserTemplates->ImageCount();
            W.SetModalResult(mrCancel);
        }};
    };
};

// Gives the position of a template by its exact name, or -1 when there is none. Callers pass the
// result to the template browser, so the browser has to list the templates in the same order as
// Templates().
int32_t WizardIndexOf(const TFormWizardPostcard &Form, const char *Name)
{
    for (size_t i = 0; i < Form.Templates().size(); ++i)
        if (Form.Templates()[i].Name == QLatin1String(Name))
            return int32_t(i);
    return -1;
}

} // namespace

TEST_F(PostcardCommandTest, BothMenuItemsOpenTheWizardOverADisabledWindowAndGiveItBack)
{
    for (const char *name : {"ItemNewWizardPostcard", "MI_VideoCardNew"}) {
        SCOPED_TRACE(name);
        TMainForm &f = Make();
        f.StartPanel()->SetVisible(false);
        // A known title set beforehand shows both halves of the exchange: the wizard's caption
        // replaces it while the wizard is open, and this text must be back afterwards.
        Application->SetTitle(QStringLiteral("Quorvel"));
        EXPECT_FALSE(IsNotAvailableYet(name));
        TMenuItem *item = f.MenuBar().Item(name);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->Enabled());
        EXPECT_NE(item->Hint(), MenuItemNotAvailableHint());

        TCancelWizard wizard(f);
        item->Click();
        // Reading the count straight after Click works because the whole wizard, including its
        // Cancel, runs inside that call.
        EXPECT_EQ(wizard.Answer.Shown, 1);
        EXPECT_FALSE(wizard.WindowEnabled);
        EXPECT_EQ(wizard.Title, wizard.Caption);
        EXPECT_FALSE(wizard.Caption.isEmpty());
        // The shipped templates are offered.
        EXPECT_EQ(wizard.Templates, 4);
        EXPECT_TRUE(f.Enabled());
        EXPECT_EQ(Application->Title(), QStringLiteral("Quorvel"));
        // The window is destroyed before the next pass makes its own, so the second menu item
        // starts from a fresh window instead of one that has already run the wizard.
        Form.reset();
    }
}

TEST_F(PostcardCommandTest, AChangedProjectIsOfferedForSavingFirst)
{
    TMainForm &f = Make();
    f.StartPanel()->SetVisible(false);
    // One frame gives the project content that can be counted afterwards. The modified flag is set
    // explicitly on the next line, so the question about saving does not depend on what adding a
    // frame does to it.
    f.TimeLineModel()->AddEmptyFrame();
    f.ProjectEditor()->SetModified(true);
    TCancelWizard wizard(f);
    TModalAnswers answers;

    // Cancel: no wizard, the project as it was.
    answers.Box(IDCANCEL);
    // The box is shown and answered inside this call, which is why its answer had to be queued
    // first.
    f.ItemNewWizardPostcardClick(nullptr);
    EXPECT_EQ(answers.BoxTexts.size(), 1);
    EXPECT_EQ(wizard.Answer.Shown, 0);
    EXPECT_TRUE(f.ProjectEditor()->Modified());
    EXPECT_EQ(f.TimeLineModel()->FrameList()->Count(), 1);

    // No: the wizard comes, and its Cancel leaves the project as it was.
    answers.Box(IDNO);
    f.ItemNewWizardPostcardClick(nullptr);
    // Both counters run over the whole test: this is the second box, but the first wizard, because
    // the cancelled attempt opened none.
    EXPECT_EQ(answers.BoxTexts.size(), 2);
    EXPECT_EQ(wizard.Answer.Shown, 1);
    EXPECT_TRUE(f.ProjectEditor()->Modified());
    EXPECT_EQ(f.TimeLineModel()->FrameList()->Count(), 1);
    EXPECT_TRUE(f.Enabled());
}

TEST_F(PostcardCommandTest, TheStartScreensCardButtonOpensTheWizardAndACancelKeepsTheStartScreen)
{
    TMainForm &f = Make();
    // This must be chosen before Show, since it is the first show that acts on it.
    SetStartScreenAtFirstShow(f, true);
    f.Show();
    // Stopped straight after the show, so that its handler cannot fire later in the test and
    // change the window being checked.
    FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
    TFormStart *start = StartWindow(f);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->ButtonCard->Enabled());
    // The position is compared as well as the visibility, because a panel moved out of view would
    // still report itself visible.
    const int32_t top = f.StartPanel()->Top();

    TCancelWizard wizard(f);
    start->ButtonCardClick(start->ButtonCard);
    EXPECT_EQ(wizard.Answer.Shown, 1);
    EXPECT_FALSE(wizard.WindowEnabled);
    EXPECT_TRUE(f.StartPanel()->Visible());
    EXPECT_EQ(f.StartPanel()->Top(), top);
    // The start window is looked up again instead of using the earlier pointer, which would dangle
    // if the command had destroyed and remade the window.
    EXPECT_TRUE(StartWindow(f) && StartWindow(f)->Visible());
    EXPECT_TRUE(f.Enabled());
}

// The two buttons are told apart by their type alone, as they carry no name here. Menu items share
// one type, so their name decides: the File item gives "Menu" and the Tools item "MenuTools". An
// item with another name, or no sender, gives an empty text.
TEST(PostcardWizardSource, TheSenderNamesWhereTheWizardWasStarted)
{
    TImageButtonExt startButton(nullptr);
    TImageButton panelButton(nullptr);
    TMenuItem fileItem(nullptr);
    fileItem.SetName(QStringLiteral("ItemNewWizardPostcard"));
    TMenuItem toolsItem(nullptr);
    toolsItem.SetName(QStringLiteral("MI_VideoCardNew"));
    TMenuItem otherItem(nullptr);
    otherItem.SetName(QStringLiteral("MI_NewProject"));
    const std::pair<const TObject *, const char *> cases[] = {
        {&startButton, "ButtonStart"}, {&panelButton, "Button"}, {&fileItem, "Menu"},
        {&toolsItem, "MenuTools"},     {&otherItem, ""},         {nullptr, ""},
    };
    for (const auto &[sender, source] : cases)
        EXPECT_EQ(PostcardWizardSource(sender), QLatin1String(source)) << source;
}

TEST_F(PostcardCommandTest, TheWindowAnswersTheWizard)
{
    TMainForm &f = Make();
    f.StartPanel()->SetVisible(false);
    // The path is passed without a closing slash and AppDataPath() must add it, because folder
    // names are appended to it directly.
    TMainFormPostcardHost host(f, QStringLiteral("/data/user"));
    EXPECT_EQ(host.MainWindow(), &f);
    EXPECT_EQ(host.AppDataPath(), QStringLiteral("/data/user/"));
    EXPECT_TRUE(host.UserPostcardTemplatesFolder().startsWith(QStringLiteral("/data/user/")));
    EXPECT_TRUE(host.UserPostcardTemplatesFolder().endsWith(QStringLiteral("/Templates/POSTCARD/STANDART/")));
    // The catalogue is loaded first so that index 0 has an icon. The assertion that it is not null
    // keeps the comparison after it from passing with two null pointers.
    f.TransitionsPage().LoadCatalogue();
    ASSERT_NE(f.TransitionsPage().TransitionIcon(0), nullptr);
    EXPECT_EQ(host.TransitionIcon(0), f.TransitionsPage().TransitionIcon(0));
    EXPECT_EQ(host.TransitionIcon(-1), nullptr);

    // The open dialog: the chosen file, nothing when cancelled.
    testsupport::TempDir dir;
    const QString photo = dir.file(QStringLiteral("a.png"));
    testsupport::WriteFileBytes(photo, "x");
    TModalAnswers answers;
    // Answers are used in the order they are queued: the first dialog returns the photo, and the
    // second gets an empty name, which stands for Cancel and must come back as an empty list.
    answers.File(photo);
    answers.File(QString());
    TPostcardOpenDialog settings;
    settings.InitialDir = dir.path();
    EXPECT_EQ(host.RunOpenDialog(settings), QStringList{photo});
    EXPECT_TRUE(host.RunOpenDialog(settings).isEmpty());
    EXPECT_EQ(answers.FileDialogs, 2);

    // The postcard's ratio and the ratio item it checks.
    const std::tuple<TPoint, postcard::TRatioItem, TRatioChoice> ratios[] = {
        {{9, 16}, postcard::TRatioItem::Ratio9x16, rc9x16},
        {{4, 3}, postcard::TRatioItem::Ratio4x3, rc4x3},
        {{2, 1}, postcard::TRatioItem::RatioXxY, rcXxY},
    };
    // The ratios differ from row to row, so a call that did nothing would leave the previous row's
    // ratio and fail. 2:1 has no item of its own here and is shown by the free rcXxY choice, while
    // the editor still holds exactly 2:1.
    for (const auto &[ratio, item, choice] : ratios) {
        host.SetProjectRatio(ratio, item);
        EXPECT_EQ(f.ProjectEditor()->Ratio(), ratio);
        // Setting a ratio for the postcard also has to switch automatic ratio off.
        EXPECT_FALSE(f.ProjectEditor()->AutoRatio());
        EXPECT_EQ(f.Ratio()->CheckedChoice, choice);
    }
}

TEST_F(PostcardCommandTest, AFinishedPostcardOpensInTheEditor)
{
    // The user's photos, outside the program's folder (its own files are never project files).
    testsupport::TempDir dir;
    QStringList files;
    for (const Qt::GlobalColor colour : {Qt::red, Qt::green}) {
        QImage photo(640, 360, QImage::Format_RGB32);
        photo.fill(colour);
        // The number is the list's size before the append, so the files become photo0.png and
        // photo1.png.
        files << dir.file(QStringLiteral("photo%1.png").arg(files.size()));
        ASSERT_TRUE(photo.save(files.back()));
    }
    {
        TMainForm &f = Make();
        f.StartPanel()->SetVisible(false);
        // Stays -1 if the lambda never gets as far as reading the step, which the assertion after
        // the command then reports.
        int32_t finishStep = -1;
        TFormAnswer<TFormWizardPostcard> answer([&](TFormWizardPostcard &W) {
            // Two photos fill the friendship template; its texts stay as they are.
            const int32_t friendship = WizardIndexOf(W, "friendship");
            W.BrowserTemplates->SetSelectedImage(friendship);
            // The handler is called by hand after the selection is set, so the test does not
            // depend on the setter raising the event.
            W.BrowserTemplatesImageSelect(friendship);
            W.ButtonNextClick(nullptr);
            W.AddFiles(files);
            // With the Next before the photos were added, this makes four steps to the finish
            // page. A page that refuses to go on leaves Step() short of PageFinish.
            for (int i = 0; i < 3; ++i)
                W.ButtonNextClick(nullptr);
            finishStep = W.Step();
            // On a wrong page the wizard is cancelled, so that the modal call ends and the
            // assertion below can fail; otherwise the test would hang in the open wizard.
            if (finishStep != TFormWizardPostcard::PageFinish)
                W.SetModalResult(mrCancel);
            else
                W.ButtonEditPostcardClick();
        });
        f.ItemNewWizardPostcardClick(f.MenuBar().Item("ItemNewWizardPostcard"));
        ASSERT_EQ(answer.Shown, 1);
        ASSERT_EQ(finishStep, int32_t(TFormWizardPostcard::PageFinish));

        TProjectVideoEditor &editor = *f.ProjectEditor();
        // Two photos give three slides, so slides and photos do not match one to one; the photos
        // are looked for in the project's file list instead.
        EXPECT_EQ(f.TimeLineModel()->FrameList()->Count(), 3);
        for (const QString &file : files)
            EXPECT_TRUE(editor.ProjectFiles().contains(file)) << file.toStdString();
        // The postcard arrives as a project that has no file name yet.
        EXPECT_TRUE(editor.PrjFileName().isEmpty());
        // The expected item is worked out from the editor's own ratio. This checks that menu and
        // editor agree, not that the template has a particular ratio.
        EXPECT_EQ(f.Ratio()->CheckedChoice, CurrentRatioChoice(editor.AutoRatio(), editor.Ratio()));
        EXPECT_TRUE(f.Enabled());
        // The window belongs to the fixture and would outlive the local folder, so it is destroyed
        // here while the photos still exist.
        Form.reset();
    }
}

// "Save the video postcard" opens the postcard in the editor and goes on to the save-video wizard.
TEST_F(PostcardCommandTest, ASavedPostcardGoesOnToTheSaveVideoWizard)
{
    testsupport::TempDir dir;
    QStringList files;
    for (const Qt::GlobalColor colour : {Qt::red, Qt::green}) {
        QImage photo(640, 360, QImage::Format_RGB32);
        photo.fill(colour);
        files << dir.file(QStringLiteral("photo%1.png").arg(files.size()));
        ASSERT_TRUE(photo.save(files.back()));
    }
    // Backup entries are cleared before the window is made and again at the end, so that this run
    // neither meets earlier ones nor passes its own on.
    TProjectBackups::DelBkpFromRegisrty();
    {
        TMainForm &f = Make();
        f.StartPanel()->SetVisible(false);
        int32_t saveWizards = 0;
        int32_t slidesThen = -1;
        QTimer closer;
        // The save-video wizard is not handled by the postcard answer, so a timer looks for it
        // every 20 ms. It notes the slide count before closing the wizard, which shows what the
        // editor held at that moment.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // The pointer is null while no such wizard exists, and the visibility test keeps one
            // that has already been closed from being counted again.
            if (TFormVideoWizard *w = OpenVideoWizard(); w && w->Visible()) {
                ++saveWizards;
                slidesThen = f.TimeLineModel()->FrameList()->Count();
                w->CloseWizard(vwrClosed);
            }
        });
        // Started before the command, because the save-video wizard may appear while the command
        // is still running as well as after it.
        closer.start(20);
        TFormAnswer<TFormWizardPostcard> answer([&](TFormWizardPostcard &W) {
            const int32_t friendship = WizardIndexOf(W, "friendship");
            W.BrowserTemplates->SetSelectedImage(friendship);
            W.BrowserTemplatesImageSelect(friendship);
            W.ButtonNextClick(nullptr);
            W.AddFiles(files);
            for (int i = 0; i < 3; ++i)
                W.ButtonNextClick(nullptr);
            if (W.Step() != TFormWizardPostcard::PageFinish)
                W.SetModalResult(mrCancel);
            else
                W.ButtonSavePostcardClick();
        });
        f.ItemNewWizardPostcardClick(f.MenuBar().Item("ItemNewWizardPostcard"));
        ASSERT_EQ(answer.Shown, 1);
        // Waits up to 20 seconds and returns as soon as the timer has seen a wizard, whether that
        // happened during the command or only now.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return saveWizards > 0; }, 20000));
        // The timer's lambda refers to the window, so it must be stopped before the window is
        // destroyed.
        closer.stop();
        EXPECT_EQ(saveWizards, 1);
        // The wizard saves the postcard itself, already in the editor.
        EXPECT_EQ(slidesThen, 3);
        Form.reset();
    }
    TProjectBackups::DelBkpFromRegisrty();
}
