// The tools that make a project from the main window leave the open one alone until they really make
// theirs: a cancelled postcard wizard gives back the project as it was, and a result put into the
// project from the start screen shows in the editor.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/mainwindow/shell/PhotoProjects.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/audiotools/RemovePausesForm.h"
#include "src/cutting/ruler/WavePosbarBlock.h"
#include "src/foundation/ImageButton.h"
#include "src/postcard/WizardPostcardForm.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/start/FormStart.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <QImage>
#include <string>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TFormAnswer;
using testsupport::TModalAnswers;

namespace
{

class ToolsKeepProject : public MainWindowTest
{
protected:
    QString Picture(const char *Name, Qt::GlobalColor Colour = Qt::gray)
    {
        const QString path = Dir.file(QString::fromLatin1(Name));
        QImage image(640, 360, QImage::Format_RGB32);
        image.fill(Colour);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A project of two photos saved at Path by a window that is gone again.
    void Write(const QString &Path, const QString &Photo)
    {
        testsupport::SavePhotoProject(Make(), Path, Photo, {3000, 4000});
        Form.reset();
    }

    static QStringList Clips(TMainForm &F) { return testsupport::PhotoClips(F); }

    // What the user sees of the open project, as text a failure prints.
    static std::string Shown(TMainForm &F)
    {
        return QStringLiteral("%1 | %2 | %3 | %4")
            .arg(F.ProjectEditor()->PrjFileName(), F.Caption(), Clips(F).join(u','),
                 F.ProjectEditor()->Modified() ? QStringLiteral("modified") : QStringLiteral("as saved"))
            .toStdString();
    }

    // The open project as each case starts it: saved, saved and changed since, or never saved.
    enum class TStart { Saved, Changed, Untitled };
    TMainForm &Open(TStart Start, const QString &Saved)
    {
        TMainForm &f = Make();
        f.StartPanel()->SetVisible(false);
        if (Start == TStart::Untitled) {
            f.TimeLineModel()->AddEmptyFrame();
            f.ProjectEditor()->SetModified(true);
        } else {
            EXPECT_TRUE(f.OpenProjectWithSavePrompt(Saved));
            if (Start == TStart::Changed)
                f.ProjectEditor()->SetModified(true);
        }
        return f;
    }

    testsupport::TempDir Dir;
};

const char *NameOf(int32_t Start)
{
    static const char *const names[] = {"saved", "changed", "untitled"};
    return names[Start];
}

int32_t TemplateIndex(const TFormWizardPostcard &W, const char *Name)
{
    for (size_t i = 0; i < W.Templates().size(); ++i)
        if (W.Templates()[i].Name == QLatin1String(Name))
            return int32_t(i);
    return -1;
}

} // namespace

TEST_F(ToolsKeepProject, ACancelledPostcardWizardGivesBackTheProjectAsItWas)
{
    const QString saved = Dir.file(QStringLiteral("film.zerazo"));
    Write(saved, Picture("kept.png"));
    for (const TStart start : {TStart::Saved, TStart::Changed, TStart::Untitled}) {
        SCOPED_TRACE(NameOf(int32_t(start)));
        TMainForm &f = Open(start, saved);
        const std::string before = Shown(f);
        ASSERT_EQ(Clips(f).size(), start == TStart::Untitled ? 1 : 2);

        std::string during;
        TFormAnswer<TFormWizardPostcard> cancel([&](TFormWizardPostcard &W) {
            during = Shown(f);
            W.SetModalResult(mrCancel);
        });
        TModalAnswers answers;
        // A changed project is offered for saving; not saving it still keeps it until the wizard
        // makes the postcard.
        answers.Box(IDNO);
        f.ItemNewWizardPostcardClick(nullptr);
        EXPECT_EQ(cancel.Shown, 1);
        EXPECT_EQ(answers.BoxTexts.size(), start == TStart::Saved ? 0 : 1);
        EXPECT_EQ(during, before) << "behind the wizard";
        EXPECT_EQ(Shown(f), before) << "after the wizard";
        EXPECT_TRUE(f.Enabled());
        Form.reset();
    }
}

// The offer to save is the one New project makes for the same project, and its Cancel keeps it all.
TEST_F(ToolsKeepProject, ThePostcardOffersToSaveAsNewProjectDoesAndItsCancelKeepsEverything)
{
    const QString saved = Dir.file(QStringLiteral("film.zerazo"));
    Write(saved, Picture("kept.png"));
    for (const TStart start : {TStart::Changed, TStart::Untitled}) {
        SCOPED_TRACE(NameOf(int32_t(start)));
        QStringList usual;
        {
            TMainForm &f = Open(start, saved);
            TModalAnswers answers;
            answers.Box(IDCANCEL);
            f.MI_NewProjectClick(nullptr);
            usual = answers.BoxTexts;
            Form.reset();
        }
        ASSERT_EQ(usual.size(), 1);

        TMainForm &f = Open(start, saved);
        const std::string before = Shown(f);
        TFormAnswer<TFormWizardPostcard> wizard([](TFormWizardPostcard &W) { W.SetModalResult(mrCancel); });
        TModalAnswers answers;
        answers.Box(IDCANCEL);
        f.ItemNewWizardPostcardClick(nullptr);
        EXPECT_EQ(answers.BoxTexts.join(u'\n').toStdString(), usual.join(u'\n').toStdString());
        EXPECT_EQ(wizard.Shown, 0);
        EXPECT_EQ(Shown(f), before);
        EXPECT_TRUE(f.Enabled());
        Form.reset();
    }
}

// A finished postcard takes the place of the open project without asking a second time.
TEST_F(ToolsKeepProject, AFinishedPostcardReplacesTheProjectAfterOneOffer)
{
    const QString saved = Dir.file(QStringLiteral("film.zerazo"));
    Write(saved, Picture("kept.png"));
    const QStringList photos = {Picture("red.png", Qt::red), Picture("green.png", Qt::green)};
    for (const TStart start : {TStart::Saved, TStart::Changed}) {
        SCOPED_TRACE(NameOf(int32_t(start)));
        TMainForm &f = Open(start, saved);
        std::string during;
        int32_t step = -1;
        TFormAnswer<TFormWizardPostcard> finish([&](TFormWizardPostcard &W) {
            during = Shown(f);
            const int32_t friendship = TemplateIndex(W, "friendship");
            W.BrowserTemplates->SetSelectedImage(friendship);
            W.BrowserTemplatesImageSelect(friendship);
            W.ButtonNextClick(nullptr);
            W.AddFiles(photos);
            for (int i = 0; i < 3; ++i)
                W.ButtonNextClick(nullptr);
            step = W.Step();
            if (step != TFormWizardPostcard::PageFinish)
                W.SetModalResult(mrCancel);
            else
                W.ButtonEditPostcardClick();
        });
        TModalAnswers answers;
        answers.Box(IDNO);
        f.ItemNewWizardPostcardClick(nullptr);
        ASSERT_EQ(finish.Shown, 1);
        ASSERT_EQ(step, int32_t(TFormWizardPostcard::PageFinish));
        EXPECT_EQ(during.substr(0, during.find(' ')), saved.toStdString()) << "behind the wizard";
        EXPECT_EQ(answers.BoxTexts.size(), start == TStart::Saved ? 0 : 1);
        EXPECT_TRUE(f.ProjectEditor()->PrjFileName().isEmpty());
        EXPECT_EQ(f.TimeLineModel()->FrameList()->Count(), 3);
        for (const QString &photo : photos)
            EXPECT_TRUE(f.ProjectEditor()->ProjectFiles().contains(photo)) << photo.toStdString();
        EXPECT_TRUE(f.Enabled());
        Form.reset();
    }
}

TEST_F(ToolsKeepProject, RemovePausesAddedToTheProjectFromTheStartScreenOpensInTheEditor)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    TMainForm &f = Make();
    SetStartScreenAtFirstShow(f, true);
    f.Show();
    FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
    TFormStart *start = StartWindow(f);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(f.StartPanel()->Visible());

    bool added = false;
    TFormAnswer<TFormRemovingPauses> tool([&](TFormRemovingPauses &T) {
        // One pause in the middle of the 2 s clip leaves two parts.
        if (T.LoadFile(media->Clip)) {
            T.SetPlayhead(800);
            T.ButtonAddFragmentClick();
            added = T.Intervals().size() == 1;
        }
        if (added)
            T.ButtonAddToProjectClick();
        if (T.ModalResult() != mrOk)
            T.SetModalResult(mrCancel);
    });
    TModalAnswers answers;
    start->ButtonRemovePausesClick(start->ButtonRemovePauses);
    ASSERT_EQ(tool.Shown, 1);
    ASSERT_TRUE(added);
    EXPECT_TRUE(answers.BoxTexts.isEmpty()) << answers.BoxTexts.join(u'\n').toStdString();
    EXPECT_EQ(f.TimeLineModel()->FrameList()->Count(), 2);
    EXPECT_FALSE(f.StartPanel()->Visible());
    EXPECT_FALSE(StartWindow(f) && StartWindow(f)->Visible());
    EXPECT_TRUE(f.MainPanel()->Visible());
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelTimeLine")->Visible());
    EXPECT_TRUE(f.Enabled());
    EXPECT_TRUE(f.ProjectEditor()->Modified());

    // New project now offers the added clips for saving: they were in the project on view.
    answers.Box(IDCANCEL);
    f.MI_NewProjectClick(nullptr);
    EXPECT_EQ(answers.BoxTexts.size(), 1);
    EXPECT_EQ(f.TimeLineModel()->FrameList()->Count(), 2);
}
