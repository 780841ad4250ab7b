// The project's life in the real window: new, open, save, save as, the questions before a project
// is replaced or the window closes, the command line, the backup offer and the hand-over.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/OtherCopy.h"
#include "tests/src/mainwindow/shell/PhotoProjects.h"

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Mailslot.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "src/foundation/SettingsKey.h"
#include "src/foundation/StringTable.h"
#include "src/mainwindow/editing/EditTransaction.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/MusicTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

// Gives each test a real photo and a real two-second clip in a temporary directory, plus helpers
// that fill a window's project and describe what it holds.
class ProjectLifecycle : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base prepares the window environment first. A failed assertion below makes the
        // framework skip the test body, so no test runs without its media.
        MainWindowTest::SetUp();
        QImage img(64, 36, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        PhotoFile = Dir.file(QStringLiteral("photo.png"));
        ASSERT_TRUE(img.save(PhotoFile));
        ClipFile = Dir.file(QStringLiteral("clip.mp4"));
        ASSERT_TRUE(testsupport::RunFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"),
                                            QStringLiteral("-i"), QStringLiteral("testsrc=s=64x36:r=10:d=2"),
                                            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")},
                                           ClipFile));
    }

    // A clip and a photo, put in through the document.
    void Fill(TMainForm &F)
    {
        // The items are handed to the document by AddItem and not freed here.
        auto *clip = new TVideoItemFile;
        ASSERT_TRUE(clip->LoadFromFileVideo(ClipFile));
        clip->Transition.Duration = 500;
        F.ProjectEditor()->AddItem(clip, true);
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = PhotoFile;
        photo->Duration = 3000;
        photo->Transition.Duration = 500;
        F.ProjectEditor()->AddItem(photo, true);
        // A fixed ratio with the automatic one off gives Summary the same first line for every
        // filled project.
        F.ProjectEditor()->SetRatio(16, 9);
        F.ProjectEditor()->SetAutoRatio(false);
        // Set explicitly, because the tests of the save questions depend on a changed project.
        F.ProjectEditor()->SetModified(true);
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(F.TimeLineControl()->Model()->FrameList()->Count(), 2);
    }

    // A project of one window's filling saved at Path; that window is gone again.
    void WriteFilled(const QString &Path)
    {
        TMainForm &writer = Make();
        Fill(writer);
        writer.ProjectEditor()->SaveProject(Path, false, false);
        // Destroys the window, so `writer` must not be used after this. The next Make() starts
        // from a new one.
        Form.reset();
    }

    // What the project holds: its ratio and each slide's kind, length and file. The slide pictures
    // are left out: a reopened project makes them again in the background.
    static QStringList Summary(TMainForm &F)
    {
        // The first entry is the ratio, followed by one entry per slide in timeline order, so a
        // changed order shows up as a difference too.
        QStringList out{QStringLiteral("%1:%2 auto %3")
                            .arg(F.ProjectEditor()->Ratio().X)
                            .arg(F.ProjectEditor()->Ratio().Y)
                            .arg(F.ProjectEditor()->AutoRatio())};
        TFrameList *frames = F.TimeLineControl()->Model()->FrameList();
        for (int32_t i = 0; i < frames->Count(); ++i) {
            const TVideoItem *item = frames->GetFrame(i)->DataPointer();
            QString file;
            // TypeItem decides which cast is valid: 1 is a clip, 2 a photo. Any other kind is
            // listed with an empty file name.
            if (item->TypeItem == 1)
                file = static_cast<const TVideoItemFile *>(item)->VideoFile;
            else if (item->TypeItem == 2)
                file = static_cast<const TVideoItemPhoto *>(item)->PhotoFile;
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(item->TypeItem)
                       .arg(frames->GetFrame(i)->Duration())
                       .arg(item->Transition.Duration)
                       .arg(file);
        }
        return out;
    }

    static int32_t Slides(TMainForm &F) { return F.TimeLineControl()->Model()->FrameList()->Count(); }

    testsupport::TempDir Dir;
    QString PhotoFile;
    QString ClipFile;
};

} // namespace

TEST_F(ProjectLifecycle, SaveAsNewAndReopenGiveTheSameProject)
{
    TMainForm &f = Make();
    Fill(f);
    const QString path = Dir.file(QStringLiteral("film.zerazo"));
    TModalAnswers answers;
    // The answer is queued before the command, because the file dialog asks for it while the
    // handler runs.
    answers.File(path);
    f.MenuItemFileSaveProjectAsClick(nullptr);
    ASSERT_TRUE(FileExists(path));
    EXPECT_EQ(f.ProjectEditor()->PrjFileName(), path);
    EXPECT_FALSE(f.ProjectEditor()->Modified());
    // Taken before the new project empties the timeline, to be compared with the reopened one.
    const QStringList saved = Summary(f);

    f.MI_NewProjectClick(nullptr);
    EXPECT_EQ(Slides(f), 0);
    EXPECT_TRUE(f.ProjectEditor()->PrjFileName().isEmpty());
    EXPECT_EQ(f.ProjectEditor()->Ratio().X, 16);
    EXPECT_EQ(f.ProjectEditor()->Ratio().Y, 9);

    ASSERT_TRUE(f.OpenProjectWithSavePrompt(path));
    EXPECT_EQ(Slides(f), 2);
    // Joined into one string, so that a mismatch prints both projects in readable form.
    EXPECT_EQ(Summary(f).join(u'|').toStdString(), saved.join(u'|').toStdString());
    // Neither step may ask anything: the project was just saved when the new one began, and the
    // new one was unchanged when the file was opened.
    EXPECT_TRUE(answers.BoxTexts.isEmpty());
}

TEST_F(ProjectLifecycle, CancelInTheNewProjectQuestionKeepsTheModifiedProject)
{
    TMainForm &f = Make();
    Fill(f);
    ASSERT_TRUE(f.ProjectEditor()->Modified());
    TModalAnswers answers;
    // One answer for one question. Cancel must stop the command before anything is cleared.
    answers.Box(IDCANCEL);
    f.MI_NewProjectClick(nullptr);
    EXPECT_EQ(answers.BoxTexts, QStringList{MSG_PROJECT_NEW});
    EXPECT_EQ(Slides(f), 2);
    EXPECT_TRUE(f.ProjectEditor()->Modified());
}

// The clips that go take their selection with them: the clip tools that need one are disabled at
// once, and the docked options of the old track close, whatever empties the timeline.
TEST_F(ProjectLifecycle, EmptyingTheTimelineDisablesTheClipToolsAndClosesTheOldOptions)
{
    // Written by a window of its own, so that the cases below start with the file on disk and no
    // window open.
    const QString empty = Dir.file(QStringLiteral("empty.zerazo"));
    {
        TMainForm &writer = Make();
        writer.ProjectEditor()->SaveProject(empty, false, false);
        Form.reset();
    }
    // Three ways to empty the timeline, each with the answer to its one question: No where saving
    // the old project is offered, Yes where the clearing has to be confirmed.
    const struct {
        const char *Name;
        int32_t Answer;
        std::function<void(TMainForm &)> Next;
    } cases[] = {
        {"new project, not saving the old one", IDNO, [](TMainForm &F) { F.MI_NewProjectClick(nullptr); }},
        {"an empty project opened, not saving the old one", IDNO,
         [&](TMainForm &F) { ASSERT_TRUE(F.OpenProjectWithSavePrompt(empty)); }},
        {"the clips list cleared", IDYES, [](TMainForm &F) { F.MenuItemEditClearClick(nullptr); }},
    };
    const char *const tools[] = {"SpeedButtonToolsCut", "SpeedButtonToolsDel", "SpeedButtonOptions",
                                 "SpeedButtonAddVideoLayer"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = Make();
        f.FormShow(nullptr);
        Fill(f);
        TTimeLineModel &m = *f.TimeLineControl()->Model();
        auto *track = new TMusicTrack(m.TrackList());
        track->FileName = ClipFile;
        // Both are set to 2000, so the track is used in its full length.
        track->Duration = track->CutEnd = 2000;
        m.TrackList()->AddTrack(track, true);
        // With a frame selected the tools have to be enabled first; otherwise finding them
        // disabled at the end would prove nothing.
        m.SelectFrame(0, false, false);
        f.SpeedButtonsToolsTestEnable();
        for (const char *name : tools)
            ASSERT_TRUE(FindNamed<TControl>(f, name)->Enabled()) << name;
        // The selection moves from the frame to the track, so that the options opened next are
        // those of the sound track.
        m.DeselectAll(-1);
        track->SetSelect(true);
        f.MI_TimeLineMusicFadersClick(nullptr);
        ASSERT_TRUE(f.IsFormAudioOptionsVisible());

        TModalAnswers answers;
        answers.Box(c.Answer);
        c.Next(f);
        EXPECT_EQ(Slides(f), 0);
        for (const char *name : tools)
            EXPECT_FALSE(FindNamed<TControl>(f, name)->Enabled()) << name;
        EXPECT_FALSE(f.IsFormAudioOptionsVisible());
        // The panel that holds the docked options has to go as well, or an empty area would stay
        // in the window.
        EXPECT_FALSE(FindNamed<TControl>(f, "PanelContainerOptions")->Visible());
        // The next case needs a new window, with no selection or open options left from this one.
        Form.reset();
    }
}

TEST_F(ProjectLifecycle, YesThenACancelledSaveAsDoesNotOpenAnotherProject)
{
    TMainForm &f = Make();
    Fill(f);
    const QString other = Dir.file(QStringLiteral("other.zerazo"));
    // A saved project to open, written by a second document.
    f.ProjectEditor()->SaveProject(other, false, false);
    f.ProjectEditor()->AddItem(new TVideoItemPhoto, true);
    f.ProjectEditor()->SetModified(true);
    // Without a file name, a Yes to saving has to go through the Save As dialog.
    f.ProjectEditor()->SetPrjFileName(QString());

    TModalAnswers answers;
    answers.Box(IDYES);
    // An empty file name stands for a cancelled dialog.
    answers.File(QString());
    EXPECT_FALSE(f.OpenProjectWithSavePrompt(other));
    EXPECT_EQ(answers.FileDialogs, 1);
    // Still three slides: the two of the other file were not loaded, and the unsaved third one is
    // not lost.
    EXPECT_EQ(Slides(f), 3);
}

TEST_F(ProjectLifecycle, SaveOfAnOlderProjectWritesTheCurrentExtensionBesideIt)
{
    TMainForm &f = Make();
    Fill(f);
    const QString older = Dir.file(QStringLiteral("old.zuvor"));
    f.ProjectEditor()->SaveProject(older, false, false);
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(older));
    // Enabled by hand, so that the command does not depend on whether the menu has been refreshed
    // since the project was opened.
    f.MenuBar().Item("MenuItemFileSaveProject")->SetEnabled(true);
    f.MenuItemFileSaveProjectClick(f.MenuBar().Item("MenuItemFileSaveProject"));
    // Only the extension changes: old.zuvor is saved as old.zerazo in the same folder, and the
    // window goes on with the new file.
    const QString current = Dir.file(QStringLiteral("old.zerazo"));
    EXPECT_TRUE(FileExists(current));
    EXPECT_TRUE(FileExists(older));
    EXPECT_EQ(f.ProjectEditor()->PrjFileName(), current);
}

TEST_F(ProjectLifecycle, ClosingAsksAboutAChangedProjectAndCancelKeepsTheWindow)
{
    TMainForm &f = Make();
    Fill(f);
    TModalAnswers answers;
    // Answers are used in the order they are queued: Cancel for the first attempt to close, No for
    // the second.
    answers.Box(IDCANCEL);
    answers.Box(IDNO);
    // Starts as true, so the false below must come from the handler. The second call starts from
    // that false, so its true must come from the handler as well.
    bool canClose = true;
    f.FormCloseQuery(nullptr, canClose);
    EXPECT_FALSE(canClose);
    f.FormCloseQuery(nullptr, canClose);
    EXPECT_TRUE(canClose);
    EXPECT_EQ(answers.BoxTexts, (QStringList{MSG_QUERY_SAVE_PROJECT, MSG_QUERY_SAVE_PROJECT}));
}

// Every change of a saved project is asked about before another project replaces it or the window
// closes, the deletion of its last clip too; an unchanged one is not.
TEST_F(ProjectLifecycle, AChangedSavedProjectIsAskedAboutAlsoWhenItsLastClipWent)
{
    const QString path = Dir.file(QStringLiteral("one.zerazo"));
    const QString other = Dir.file(QStringLiteral("other.zerazo"));
    // Each way leaves the project once, with its own set of answers, and returns true only if
    // exactly the one save question was shown.
    const struct {
        const char *Name;
        // Whether the window asked; the question answered No.
        std::function<bool(TMainForm &)> Leave;
    } ways[] = {
        {"another project opened",
         [&](TMainForm &F) {
             TModalAnswers answers;
             answers.Box(IDNO);
             EXPECT_TRUE(F.OpenProjectWithSavePrompt(other));
             return answers.BoxTexts == QStringList{MSG_QUERY_SAVE_PROJECT};
         }},
        {"the window closed",
         [](TMainForm &F) {
             TModalAnswers answers;
             answers.Box(IDNO);
             // Starts as false, so that the expected true is set by the handler and not left over.
             bool canClose = false;
             F.FormCloseQuery(nullptr, canClose);
             EXPECT_TRUE(canClose);
             return answers.BoxTexts == QStringList{MSG_QUERY_SAVE_PROJECT};
         }},
    };
    for (const auto &way : ways) {
        // Each way runs twice, and `deleted` is also the expected result: asked after the
        // deletion, not asked when nothing changed.
        for (const bool deleted : {true, false}) {
            SCOPED_TRACE(std::string(way.Name) + (deleted ? ", the only clip deleted" : ", unchanged"));
            TMainForm &f = Make();
            auto *photo = new TVideoItemPhoto;
            photo->PhotoFile = PhotoFile;
            photo->Duration = 3000;
            f.ProjectEditor()->AddItem(photo, true);
            // The previous pass left this file behind. Removed, it cannot bring up a question
            // about overwriting.
            QFile::remove(path);
            {
                // The scope ends these answers before the way being tested sets up its own.
                TModalAnswers answers;
                answers.File(path);
                f.MenuItemFileSaveProjectAsClick(nullptr);
            }
            ASSERT_FALSE(f.ProjectEditor()->Modified());
            // QFile::copy does not overwrite, so the copy of the previous pass has to go first.
            QFile::remove(other);
            ASSERT_TRUE(QFile::copy(path, other));
            if (deleted) {
                f.TimeLineControl()->Model()->SelectFrame(0, false, false);
                // The timeline is empty after this, yet the project differs from its file and must
                // still count as changed.
                f.DeleteSelectedClips();
                ASSERT_EQ(Slides(f), 0);
            }
            EXPECT_EQ(way.Leave(f), deleted);
            Form.reset();
        }
    }
}

TEST_F(ProjectLifecycle, AFailedSaveAtClosingKeepsTheWindow)
{
    TMainForm &f = Make();
    Fill(f);
    // The project's file lies in a folder that is gone: the write fails.
    const QString gone = Dir.file(QStringLiteral("gone/film.zerazo"));
    // Only the name is set and nothing is written, so the first write happens in the closing step
    // below.
    f.ProjectEditor()->SetPrjFileName(gone);
    TModalAnswers answers;
    // Yes to saving, then OK to the message about the failed write, which makes the two boxes
    // counted below.
    answers.Box(IDYES);
    answers.Box(IDOK);
    bool canClose = true;
    f.FormCloseQuery(nullptr, canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(answers.BoxTexts.size(), 2);
    // The window stays open with unsaved work, so the backups have to go on.
    EXPECT_TRUE(FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled());
}

// Name serves twice: as the extension of the project file and as the start of the test's name.
struct TCommandLineCase {
    const char *Name;
    // "%t" stands for a text file that is no project.
    QStringList Params; // "%p" stands for the project file
    bool Opens;
};

// Joins the fixture above with the parameter interface, so the cases can use Fill, Slides and Dir.
class CommandLine : public ProjectLifecycle, public ::testing::WithParamInterface<TCommandLineCase>
{
};

TEST_P(CommandLine, OpensTheFirstProjectAmongTheParameters)
{
    QString project;
    {
        TMainForm &writer = Make();
        Fill(writer);
        const QString name = GetParam().Name;
        // For the first case this is film.ZeRaZo, which shows that the extension is recognised
        // whatever its letter case.
        project = Dir.file(QStringLiteral("film.") + name);
        writer.ProjectEditor()->SaveProject(project, false, false);
        Form.reset();
    }
    const QString text = Dir.file(QStringLiteral("notes.txt"));
    testsupport::WriteFileBytes(text, "notes");
    QStringList params;
    // The paths exist only at run time, so the placeholders are replaced here and not in the table
    // of cases.
    for (const QString &p : GetParam().Params)
        params << (p == QLatin1String("%p") ? project : p == QLatin1String("%t") ? text : p);
    TMainForm &f = Make(params);
    f.FormShow(nullptr);
    EXPECT_TRUE(FindNamed<TTimer>(f, "TimerStart")->Enabled());
    EXPECT_EQ(FindNamed<TTimer>(f, "TimerStart")->Interval(), 100u);
    // The handler is called directly instead of waiting the 100 ms. It has to switch its timer
    // off, or the start would be repeated.
    f.TimerStartTimer(nullptr);
    EXPECT_FALSE(FindNamed<TTimer>(f, "TimerStart")->Enabled());
    // In the last case the project file exists too, but only the text file is passed, so the
    // timeline stays empty.
    EXPECT_EQ(Slides(f), GetParam().Opens ? 2 : 0);
    EXPECT_TRUE(FindNamed<TPanel>(f, "PanelMain")->Visible());
}

// The resulting names are ZeRaZoOpens, zuvorOpens and zerazoNot. The framework requires them to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Params, CommandLine,
    ::testing::Values(TCommandLineCase{"ZeRaZo", {QStringLiteral("%p")}, true},
                      TCommandLineCase{"zuvor", {QStringLiteral("%t"), QStringLiteral("%p")}, true},
                      TCommandLineCase{"zerazo", {QStringLiteral("%t")}, false}),
    [](const auto &Info) { return std::string(Info.param.Name) + (Info.param.Opens ? "Opens" : "Not"); });

TEST_F(ProjectLifecycle, ABackupOfAnUnsavedProjectIsOfferedAtTheNextStartAndNoDeletesIt)
{
    // Set before the first window is made, so that it holds for both windows of this test.
    OfferLastBackup = true;
    QString backup;
    {
        TMainForm &f = Make();
        Fill(f);
        // Calling the timer's handler writes the backup at once, without waiting for its period.
        f.TimerPrjBakupTimer(nullptr);
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        // The path is kept in the settings, which outlive the window; this is what a later start
        // can find the backup by.
        backup = reg.ReadString(QStringLiteral("LastBackupFile"));
        ASSERT_FALSE(backup.isEmpty());
        EXPECT_TRUE(FileExists(backup));
        // The window goes without its closing steps, as after a crash.
        Form.reset();
    }
    ASSERT_TRUE(FileExists(backup));
    TMainForm &f = Make();
    f.FormShow(nullptr);
    EXPECT_TRUE(FindNamed<TTimer>(f, "TimerLoadBkp")->Enabled());
    TModalAnswers answers;
    answers.Box(IDNO);
    f.TimerLoadBkpTimer(nullptr);
    EXPECT_EQ(answers.BoxTexts, QStringList{MSG_QUE_CREATE_BACKUP});
    EXPECT_FALSE(FileExists(backup));
    // After the answer the regular backups of the new session have to run.
    EXPECT_TRUE(FindNamed<TTimer>(f, "TimerPrjBakup")->Enabled());
}

TEST_F(ProjectLifecycle, AProjectHandedOverByAnotherCopyOpensAndAMissingPathIsSkipped)
{
    QString project = Dir.file(QStringLiteral("handed.zerazo"));
    WriteFilled(project);
    TMainForm &f = Make();
    // A name inside the test's own directory keeps the slot apart from that of a running program
    // or another test.
    const QString name = Dir.file(QStringLiteral("slot"));
    f.SetMailslot(std::make_unique<TInstanceMailslot>(name));
    ASSERT_TRUE(f.InstanceMailslot()->IsOpen());
    // The other copy sends from its own process; here a thread stands for it while this thread
    // serves the mailslot.
    std::atomic<bool> done{false};
    // Plain variables are enough: the other thread writes them, and this one reads them only after
    // join().
    bool sentMissing = false, sentProject = false;
    std::thread other([&] {
        sentMissing = SendToRunningCopy(Dir.file(QStringLiteral("missing.zerazo")), name);
        sentProject = SendToRunningCopy(project, name);
        done = true;
    });
    QElapsedTimer t;
    t.start();
    // Handling events here is what serves the sender; blocking in join() straight away could leave
    // both threads waiting for each other.
    while (!done && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joined before the first assertion, because leaving the test with a thread still joinable
    // would end the whole process.
    other.join();
    ASSERT_TRUE(sentMissing);
    ASSERT_TRUE(sentProject);
    // A timeout of 0 only checks that the arrival has been signalled, without waiting for it.
    EXPECT_TRUE(f.InstanceMailslot()->Event().WaitFor(0));
    f.InstanceParams();
    // Two slides: the missing path, sent first, did not keep the project after it from opening.
    EXPECT_EQ(Slides(f), 2);
    EXPECT_EQ(f.ProjectEditor()->PrjFileName(), project);
}

TEST_F(ProjectLifecycle, MediaGivenAtStartOrHandedOverJoinTheProjectAsDroppedFilesDo)
{
    // Settled means the expected count and a stopped queue timer together; the count alone could
    // be right while files are still being added. The final call gives the verdict after a timeout
    // too.
    const auto settled = [](TMainForm &F, int32_t Count) {
        QElapsedTimer t;
        t.start();
        const auto done = [&] {
            return Slides(F) == Count && !FindNamed<TTimer>(F, "TimerAddNewFiles")->Enabled();
        };
        while (!done() && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    // Given at start without a project: a new project with the clip and the photo.
    TMainForm &f = Make({ClipFile, PhotoFile});
    const QString name = Dir.file(QStringLiteral("slot"));
    // The slot is in place before the window is shown and its start steps run.
    f.SetMailslot(std::make_unique<TInstanceMailslot>(name));
    ASSERT_TRUE(f.InstanceMailslot()->IsOpen());
    f.FormShow(nullptr);
    f.TimerStartTimer(nullptr);
    ASSERT_TRUE(settled(f, 2));

    // Handed over by another copy: the photo joins the open project.
    ASSERT_TRUE(testsupport::HandOverFromAnotherCopy({PhotoFile}, name));
    // Takes in whatever has arrived, just as for a project handed over.
    f.InstanceParams();
    ASSERT_TRUE(settled(f, 3));
    // Media do not name a project: it stays without a file name through both additions.
    EXPECT_EQ(f.ProjectEditor()->PrjFileName(), QString());
}

// Media files that do not decode, given at start or handed over, are named in one message, each
// of them and none of the good ones; the good ones join the project.
TEST_F(ProjectLifecycle, BrokenMediaGivenAtStartOrHandedOverAreNamedInOneMessage)
{
    // Four ways to be broken: a few junk bytes, text under a picture's extension, an empty file,
    // and a file of the right kind of size with no content.
    const QString seven = Dir.file(QStringLiteral("seven.mp4"));
    testsupport::WriteFileBytes(seven, "broken!");
    const QString text = Dir.file(QStringLiteral("text.jpg"));
    testsupport::WriteFileBytes(text, "This is text, not a picture.\n");
    const QString zero = Dir.file(QStringLiteral("zero.wav"));
    testsupport::WriteFileBytes(zero, "");
    const QString sparse = Dir.file(QStringLiteral("sparse.mp4"));
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing to 1 << 20 gives 1048576 bytes that read as zeros, without writing any of them.
        ASSERT_TRUE(f.resize(1 << 20));
    }
    const QStringList broken{seven, text, zero, sparse};
    const auto settled = [](TMainForm &F, int32_t Count) {
        QElapsedTimer t;
        t.start();
        const auto done = [&] {
            return Slides(F) == Count && !FindNamed<TTimer>(F, "TimerAddNewFiles")->Enabled();
        };
        while (!done() && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    // The count is asserted first because the checks below index the only text. A failure there
    // leaves just this lambda, not the test.
    const auto namesEachBrokenOne = [&](const QStringList &Texts) {
        ASSERT_EQ(Texts.size(), 1) << Texts.join(u'|').toStdString();
        for (const QString &file : broken)
            EXPECT_TRUE(Texts[0].contains(QFileInfo(file).fileName())) << Texts[0].toStdString();
        EXPECT_FALSE(Texts[0].contains(QStringLiteral("clip.mp4"))) << Texts[0].toStdString();
        EXPECT_FALSE(Texts[0].contains(QStringLiteral("photo.png"))) << Texts[0].toStdString();
    };

    // The broken files come first, so the good ones are reached only if the broken ones do not
    // stop the queue.
    TMainForm &f = Make(broken + QStringList{ClipFile, PhotoFile});
    const QString name = Dir.file(QStringLiteral("slot"));
    f.SetMailslot(std::make_unique<TInstanceMailslot>(name));
    ASSERT_TRUE(f.InstanceMailslot()->IsOpen());
    f.FormShow(nullptr);
    // The offer of a backup would come up during the event loop below, and its box would be
    // counted among the messages.
    FindNamed<TTimer>(f, "TimerLoadBkp")->SetEnabled(false);
    {
        // Scoped to the start, so that the message for the files handed over later is counted on
        // its own.
        TModalAnswers answers;
        f.TimerStartTimer(nullptr);
        ASSERT_TRUE(settled(f, 2));
        namesEachBrokenOne(answers.BoxTexts);
    }

    // Handed over as a second copy hands them: in one message, which the window may take in as it
    // arrives.
    TModalAnswers answers;
    ASSERT_TRUE(testsupport::HandOverFromAnotherCopy(broken + QStringList{PhotoFile, ClipFile}, name));
    f.InstanceParams();
    // Four slides: the two from the start and the same two files once more.
    ASSERT_TRUE(settled(f, 4));
    namesEachBrokenOne(answers.BoxTexts);
}

TEST_F(ProjectLifecycle, APathHandedOverThatIsNoProjectLeavesTheOpenProjectAndDoesNotWait)
{
    const QString project = Dir.file(QStringLiteral("film.zerazo"));
    WriteFilled(project);
    TMainForm &f = Make();
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
    const QStringList before = Summary(f);
    const QString caption = f.Caption();

    const QString text = Dir.file(QStringLiteral("notes.zerazo"));
    // The extension is that of a project but the content is plain text, so the refusal must come
    // from reading it.
    testsupport::WriteFileBytes(text, "root:x:0:0:root:/root:/bin/bash\n");
    const QString fifo = Dir.file(QStringLiteral("pipe.zerazo"));
    // A named pipe: opening it for reading in the usual way blocks until somebody opens the
    // writing end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = Dir.file(QStringLiteral("folder.zerazo"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A text file, a pipe, an endless device, a folder and a path that does not exist. Only the
    // first is a regular file.
    const QString bad[] = {text, fifo, QStringLiteral("/dev/zero"), folder,
                           Dir.file(QStringLiteral("missing.zerazo"))};

    const QString name = Dir.file(QStringLiteral("slot"));
    f.SetMailslot(std::make_unique<TInstanceMailslot>(name));
    ASSERT_TRUE(f.InstanceMailslot()->IsOpen());
    std::atomic<bool> done{false};
    int sent = 0;
    std::thread other([&] {
        for (const QString &path : bad)
            sent += SendToRunningCopy(path, name) ? 1 : 0;
        done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    other.join();
    // Sending succeeds for all five, since the sender does not judge the paths; the decision is
    // made by the receiving window.
    ASSERT_EQ(sent, 5);

    // A reader of the pipe would wait there for a writer. The write end opens only while a reader
    // holds the pipe, so a probe from this side finds such a reader whenever it comes, lets it go
    // and counts it: a wait shows as a count, never as time.
    std::atomic<bool> handled{false};
    std::atomic<int> readers{0};
    std::thread probe([&] {
        while (!handled) {
            // O_NONBLOCK makes the open fail at once when nobody reads. Without it the probe would
            // itself wait in open(), and join() would not return.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ++readers;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    TModalAnswers answers;
    answers.Box(IDOK);
    f.InstanceParams();
    // Set only after the window has dealt with every path, so the probe watches during the whole
    // handling and then ends.
    handled = true;
    probe.join();
    EXPECT_EQ(readers, 0);
    // Only the regular file is reported; nothing was asked about the open project.
    EXPECT_EQ(answers.BoxTexts, QStringList{MSG_ERR_PROJECT_LOAD});
    // Slides, file name and caption together show that none of the five paths touched the open
    // project.
    EXPECT_EQ(Summary(f).join(u'|').toStdString(), before.join(u'|').toStdString());
    EXPECT_EQ(f.ProjectEditor()->PrjFileName(), project);
    EXPECT_EQ(f.Caption(), caption);
}

TEST_F(ProjectLifecycle, AFailedOpenShowsTheProjectTheWindowReallyHolds)
{
    const QString project = Dir.file(QStringLiteral("film.zerazo"));
    WriteFilled(project);
    TMainForm &f = Make();
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
    ASSERT_EQ(Slides(f), 2);
    const QString caption = f.Caption();
    // Makes sure the caption carries the project's name; otherwise comparing captions later would
    // say little.
    ASSERT_TRUE(caption.startsWith(QStringLiteral("film"))) << caption.toStdString();

    // A file that is no project: the open project stays, under its own title.
    const QString junk = Dir.file(QStringLiteral("junk.zerazo"));
    testsupport::WriteFileBytes(junk, "not a project");
    {
        TModalAnswers answers;
        // One OK for the one message expected. The scope keeps it apart from the answers of the
        // second part.
        answers.Box(IDOK);
        f.ProjectOpen(junk);
        EXPECT_EQ(answers.BoxTexts, QStringList{MSG_ERR_PROJECT_LOAD});
    }
    EXPECT_EQ(Slides(f), 2);
    EXPECT_EQ(f.ProjectEditor()->PrjFileName(), project);
    EXPECT_EQ(f.Caption(), caption);

    // A project of a later version is no damaged one: it is refused with its one message, and the
    // open project stays, under its own title.
    const QString newer = Dir.file(QStringLiteral("newer.zerazo"));
    testsupport::WriteNewerProject(newer);
    {
        TModalAnswers answers;
        answers.Box(IDOK);
        // One answer more than needed: should a second message appear, it gets an answer and shows
        // up in the list compared below.
        answers.Box(IDOK);
        f.ProjectOpen(newer);
        // A text of its own, different from the one for a file that is no project.
        EXPECT_EQ(answers.BoxTexts, QStringList{MSG_PROJECT_LOAD});
    }
    EXPECT_EQ(Slides(f), 2);
    EXPECT_EQ(f.ProjectEditor()->PrjFileName(), project);
    EXPECT_EQ(f.Caption(), caption);
}

// A project handed over in memory (the postcard wizard's film) opens as a file does, without a
// file name; one that does not load leaves a new empty project.
TEST_F(ProjectLifecycle, AProjectFromMemoryOpensWithoutAFileNameAndABadOneLeavesANewProject)
{
    TMainForm &writer = Make();
    Fill(writer);
    // Taken while the writer still exists; the window is destroyed before the comparison.
    const QStringList filled = Summary(writer);
    TMemoryStream stream;
    writer.ProjectEditor()->SaveProject(&stream, true);
    Form.reset();
    ASSERT_GT(stream.Size(), 0);

    TMainForm &f = Make();
    const QString oldFolder = ProgramOptions.FPathPrj;
    // The stream is handed over standing at its end, so opening it has to go back to the start by
    // itself.
    stream.SetPosition(stream.Size());
    f.ProjectOpenFromStream(stream);
    EXPECT_EQ(Summary(f).join(u'|').toStdString(), filled.join(u'|').toStdString());
    EXPECT_TRUE(f.ProjectEditor()->PrjFileName().isEmpty());
    // A project without a file has no folder, so the remembered project folder must stay as it
    // was.
    EXPECT_EQ(ProgramOptions.FPathPrj, oldFolder);
    // The window has to accept input again after loading, and after the failed load below as well.
    EXPECT_TRUE(f.Enabled());

    TMemoryStream junk;
    const QByteArray bytes("not a project");
    junk.Write(bytes.constData(), int32_t(bytes.size()));
    TModalAnswers answers;
    answers.Box(IDOK);
    f.ProjectOpenFromStream(junk);
    EXPECT_EQ(answers.BoxTexts, QStringList{MSG_ERR_PROJECT_LOAD});
    // Unlike a failed open from a file, which keeps the open project, this leaves none of the
    // former slides.
    EXPECT_EQ(Slides(f), 0);
    EXPECT_TRUE(f.Enabled());
}

TEST_F(ProjectLifecycle, ADamagedProjectIsRefusedByItsItemAndTheOpenProjectStays)
{
    const QString project = Dir.file(QStringLiteral("film.zerazo"));
    WriteFilled(project);
    TMainForm &f = Make();
    ASSERT_TRUE(f.OpenProjectWithSavePrompt(project));
    // Marked as changed, so that a save question would appear if the window asked before finding
    // the file unreadable.
    f.ProjectEditor()->SetModified(true);
    const QStringList before = Summary(f);
    const QString caption = f.Caption();

    // Three photos; the second one's close tag is misspelt. A container with nothing embedded:
    // the unit count, the directory text, the position of the count.
    const QString photo =
        QStringLiteral("<Item><TypeItem>2</TypeItem><FileName>%1</FileName><Duration>2000</%2>"
                       "</Item>");
    // Only the closing tag varies. The damaged item uses the clip's path where the others use the
    // photo's, so the message can be checked for naming the right item. Passing both texts to one
    // arg() call replaces them in a single pass, so a percent sign in a path does no harm.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<Project>") +
                         photo.arg(PhotoFile, QStringLiteral("Duration")) +
                         photo.arg(ClipFile, QStringLiteral("Duraton")) +
                         photo.arg(PhotoFile, QStringLiteral("Duration")) + QStringLiteral("</Project>");
    QByteArray bytes;
    // Counted in UTF-16 units, not bytes: a text of n units fills 2n bytes, so the file is 4 + 2n
    // + 8 bytes long.
    const int32_t count = int32_t(text.size());
    bytes.append(reinterpret_cast<const char *>(&count), sizeof(count));
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // Nothing is embedded before the count, so the count stands at the very start of the file, at
    // position 0.
    const int64_t position = 0;
    bytes.append(reinterpret_cast<const char *>(&position), sizeof(position));
    const QString damaged = Dir.file(QStringLiteral("damaged.zerazo"));
    testsupport::WriteFileBytes(damaged, bytes);

    const QString refusal =
        MSG_ERR_PROJECT_LOAD + QStringLiteral("\r\nThe item \"%1\" cannot be read.").arg(ClipFile);
    // Opened directly and as a path handed over: the one message, no question about the changed
    // project, which stays whole under its own name.
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver ? "handed over" : "opened");
        TModalAnswers answers;
        // One answer only, for the refusal.
        answers.Box(IDOK);
        if (handedOver)
            EXPECT_FALSE(f.OpenProjectWithSavePrompt(damaged));
        else
            f.ProjectOpen(damaged);
        EXPECT_EQ(answers.BoxTexts, QStringList{refusal});
        EXPECT_EQ(Summary(f).join(u'|').toStdString(), before.join(u'|').toStdString());
        EXPECT_EQ(f.ProjectEditor()->PrjFileName(), project);
        EXPECT_EQ(f.Caption(), caption);
        // A refused file must not clear the mark that the project has unsaved changes.
        EXPECT_TRUE(f.ProjectEditor()->Modified());
    }
}

TEST_F(ProjectLifecycle, StatusBarShowsTheClipCountAndDurationOrTheEmptyText)
{
    TMainForm &f = Make();
    f.UpdateStatusBar();
    EXPECT_EQ(FindNamed<TLabel>(f, "LabelPrjDuration")->Caption(), CAPTION_COUNT0_CLIP);
    // With no clips the count is hidden and the duration label carries the text for an empty
    // project.
    EXPECT_FALSE(FindNamed<TLabel>(f, "LabelPrjClipCount")->Visible());
    Fill(f);
    f.UpdateStatusBar();
    EXPECT_EQ(FindNamed<TLabel>(f, "LabelPrjClipCount")->Caption(),
              CAPTION_NUMBER_CLIP + QStringLiteral(": 2"));
    // The last digit of the seconds is left open: a clip of two seconds and a photo of three stay
    // below ten, whatever the transitions take away.
    EXPECT_TRUE(FindNamed<TLabel>(f, "LabelPrjDuration")
                    ->Caption()
                    .startsWith(CAPTION_PROJECT_DURATION + QStringLiteral(":  00:00:0")));
    // The ratio set by Fill, shown on the button.
    EXPECT_EQ(FindNamed<TSpeedButton>(f, "ButtonPrjRatio")->Caption(), QStringLiteral("16:9"));
}

// An edit, and an undo, bring the backup timer's next tick near, and that tick writes the project
// as they left it; the period comes back after it. A process ended without its window's help then
// keeps the last edit.
TEST_F(ProjectLifecycle, TheBackupFollowsEachEditAndUndoAtTheTimersNextTick)
{
    TMainForm &f = Make();
    Fill(f);
    TTimer *timer = FindNamed<TTimer>(f, "TimerPrjBakup");
    // A first tick writes a backup to compare with and leaves the timer at its normal period,
    // which is read next.
    f.TimerPrjBakupTimer(nullptr);
    const uint32_t period = timer->Interval();
    const QString backup = f.ProjectEditor()->Backups().FFileNameBkp;
    ASSERT_TRUE(FileExists(backup));
    // The same picture under a new name. The name occurs nowhere else in the project, so finding
    // it in the backup shows that the new slide was written.
    const QString second = Dir.file(QStringLiteral("second-photo.png"));
    ASSERT_TRUE(QFile::copy(PhotoFile, second));
    // Reads the file anew at each call and looks for the name's UTF-16 bytes, two per character
    // and without a terminating zero.
    const auto backupHasSecond = [&] {
        // The container stores its texts in UTF-16.
        const QString name = QStringLiteral("second-photo.png");
        return testsupport::ReadFileBytes(backup).contains(
            QByteArray(reinterpret_cast<const char *>(name.utf16()), name.size() * 2));
    };
    ASSERT_FALSE(backupHasSecond());
    {
        // The change goes through the history, so that it can be undone below. The transaction is
        // committed and closed before the checks begin.
        TEditTransaction edit(f.History(), thssrtStandard);
        auto *photo = new TVideoItemPhoto;
        photo->PhotoFile = second;
        photo->Duration = 3000;
        f.ProjectEditor()->AddItem(photo, true);
        f.ProjectEditor()->SetModified(true);
        edit.Commit();
    }
    ASSERT_EQ(Slides(f), 3);
    // Each step is checked before and after a tick. After the edit the backup first lacks the
    // second photo and then has it; after the undo it still has it and then no longer does.
    for (const char *step : {"edit", "undo"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "undo") {
            ASSERT_TRUE(f.History()->Undo());
            ASSERT_EQ(Slides(f), 2);
        }
        // The edit or undo has cut the wait to a second at most. The tick itself is then called by
        // hand, so the test does not wait for it.
        EXPECT_LE(timer->Interval(), 1000u);
        EXPECT_EQ(backupHasSecond(), std::string(step) == "undo");
        f.TimerPrjBakupTimer(nullptr);
        EXPECT_EQ(backupHasSecond(), std::string(step) == "edit");
        // The tick restores the normal period, so the short wait applies once per change.
        EXPECT_EQ(timer->Interval(), period);
    }
}
