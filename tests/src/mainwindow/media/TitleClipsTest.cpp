// Title clips through the window: titles dropped from a title browser on the storyboard and title
// entries of the add queue, their places, the project size a first title sets, the undo step, the
// picture each clip keeps and the title text dialog.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/Image32.h"
#include "platform/views/ImageEnMView.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/ProgressForm.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPacked.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/layers/AfterTitlesForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/media/TitleTemplates.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <functional>

using testsupport::MainWindowTest;
using testsupport::TProgramFolderAt;
using testsupport::WriteTitle;

namespace
{

// Both events go straight to the browser's widget, so no real pointer is needed. They land 5
// pixels inside the picture's top left corner, and the control key makes each click add to the
// selection instead of replacing it.
void CtrlClick(TImageEnMView &Browser, int32_t Index)
{
    QWidget *w = Browser.Widget();
    const QPointF at(Browser.ImageX(Index) + 5, Browser.ImageY(Index) + 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::ControlModifier);
    QApplication::sendEvent(w, &press);
    // A release event reports the buttons still held after it, hence NoButton here where the press
    // has LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::ControlModifier);
    QApplication::sendEvent(w, &release);
}

// Answers each title text dialog that shows with Result, after Fill.
class TTitleDialogAnswers
{
public:
    // The dialog opens and closes inside the call that drops the title, so the test can't answer
    // it from its next statement. A 10 ms timer, started here, answers from the event loop that
    // runs meanwhile. The object must therefore exist before the drop.
    TTitleDialogAnswers(TModalResult Result, std::function<void(TFormAfterTitles &)> Fill = {})
        : FResult(Result), FFill(std::move(Fill))
    {
        FTimer.setInterval(10);
        // The lambda keeps a bare this. That holds because the timer is a member and ends with the
        // object, so no tick can reach a dead one.
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    // Counts dialogs answered, not polls; tests read it to prove that a dialog came up at all.
    int32_t Shown = 0;

private:
    void Poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = dynamic_cast<TFormAfterTitles *>(TControl::FromWidget(w));
            // A form that already has a result may still be visible at the next tick. Without the
            // ModalResult test it would be filled and counted twice.
            if (form == nullptr || !w->isVisible() || form->ModalResult() != mrNone)
                continue;
            ++Shown;
            if (FFill)
                FFill(*form);
            // The result comes last because it ends the dialog: what Fill typed has to be in the
            // boxes by then.
            form->SetModalResult(FResult);
        }
    }
    TModalResult FResult;
    std::function<void(TFormAfterTitles &)> FFill;
    QTimer FTimer;
};

class TitleClipsTest : public MainWindowTest
{
protected:
    // The title text dialog is off unless asked for, since a test without TTitleDialogAnswers has
    // nobody to close it. A test that calls this in a loop resets Form at the end of each round,
    // so every round begins with a new window and an empty project.
    TMainForm &Start(bool Dialog = false)
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.LoadEmptyTemplate();
        f.SetShowDlgAfterTitles(Dialog);
        return f;
    }
    // The simple-titles folder of the stand-in program folder.
    QString Single() const { return Program.path() + QStringLiteral("/Templates/TITLES/SINGLE/"); }
    // The titles Names, selected in this order in the simple-titles browser, dropped at Index.
    void Drop(TMainForm &F, const QStringList &Names, int32_t Index)
    {
        // The browser is emptied first, so that picture i is title i of Names. It also needs a
        // size, because the clicks are aimed at the places its layout gives the pictures.
        TImageEnMView &b = *F.LayerOptions().ImageEnTitlesSingle();
        b.Clear();
        b.SetVisible(true);
        b.SetBounds(0, 0, 600, 400);
        b.SetEnableMultiSelect(true);
        // The picture is only a filler; the text under it is what tells one title from another.
        QImage icon(8, 8, QImage::Format_ARGB32);
        icon.fill(Qt::gray);
        for (const QString &name : Names)
            b.SetImageBottomText(b.AppendImage(icon), name);
        for (int32_t i = 0; i < b.ImageCount(); ++i)
            CtrlClick(b, i);
        // A failed ASSERT here leaves only this helper, and the calling test runs on. Its own
        // checks of the slides then fail too.
        ASSERT_EQ(b.MultiSelectedImagesCount(), Names.size());
        // The program folder is switched just for the drop: at ends with this function and puts
        // the former folder back.
        const TProgramFolderAt at(Program.path() + QLatin1Char('/'));
        F.AddNewFile(true, Index, &b);
    }
    static TTimeLineModel &Model(TMainForm &F) { return *F.TimeLineControl()->Model(); }
    static TVideoItemTitles *TitleAt(TMainForm &F, int32_t Slide)
    {
        // Gives null both for a slide that isn't there and for one that holds something other than
        // a title, so callers can test a single pointer.
        TFrame *frame = Model(F).FrameList()->GetFrame(Slide);
        return frame ? dynamic_cast<TVideoItemTitles *>(frame->DataPointer()) : nullptr;
    }
    // The first text of each slide's title, in slide order.
    static QStringList SlideTexts(TMainForm &F)
    {
        QStringList texts;
        for (int32_t i = 0; i < Model(F).FrameList()->Count(); ++i) {
            const TVideoItemTitles *t = TitleAt(F, i);
            // A slide without a known text still adds an entry, so the list keeps one entry per
            // slide and a stray clip shows up as a question mark in the comparison.
            QString found = QStringLiteral("?");
            for (const char *name : {"a", "b", "t1", "t2", "t3"})
                if (t && t->LayersData.contains(QStringLiteral(">%1<").arg(QString::fromLatin1(name))))
                    found = QString::fromLatin1(name);
            texts << found;
        }
        return texts;
    }
    // The fixture is built anew for each test, so templates written by one test are not there for
    // the next.
    testsupport::TempDir Program;
};

} // namespace

TEST_F(TitleClipsTest, DroppedTitlesLandInSelectionOrderFromTheDropAsOneUndoStep)
{
    // Each template's file name is also its only text, which lets SlideTexts read the order of the
    // dropped files back from the clips.
    for (const char *name : {"a", "b", "t1", "t2", "t3"})
        WriteTitle(Single() + QString::fromLatin1(name) + QStringLiteral(".brtz"),
                   {QString::fromLatin1(name)});
    struct TCase {
        const char *Name;
        QStringList Before;
        int32_t Index;
        QStringList After;
    };
    // In the second case t1 goes to index 1, t2 to 2 and t3 to 3, which pushes b from 1 to 4.
    // Inserting all three at index 1 would give t3, t2, t1 instead.
    const TCase cases[] = {
        {"three at index 2", {"a", "b"}, 2, {"a", "b", "t1", "t2", "t3"}},
        {"three between two", {"a", "b"}, 1, {"a", "t1", "t2", "t3", "b"}},
        // A negative index starts at the beginning and keeps the selection's order.
        {"index -1", {}, -1, {"t1", "t2", "t3"}},
        {"index -1 before clips", {"a"}, -1, {"t1", "t2", "t3", "a"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = Start();
        if (!c.Before.isEmpty())
            Drop(f, c.Before, 0);
        ASSERT_EQ(SlideTexts(f), c.Before);
        // Counted after the drop that sets up Before, so the difference below belongs to the
        // tested drop alone.
        const int32_t records = f.History()->Count();
        Drop(f, {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")}, c.Index);
        EXPECT_EQ(SlideTexts(f), c.After);
        EXPECT_EQ(f.History()->Count(), records + 1);
        EXPECT_FALSE(f.History()->Locked());
        // One undo has to bring back Before exactly, which shows that the single record covers all
        // three titles.
        f.SpeedButtonUndoClick();
        EXPECT_EQ(SlideTexts(f), c.Before);
        Form.reset();
    }
}

// Three or more titles show the waiting window; its Cancel ends the drop after the title in work,
// and what was added is still one undo step.
TEST_F(TitleClipsTest, ManyTitlesShowTheWaitingWindowWhoseCancelStopsTheDrop)
{
    for (const char *name : {"t1", "t2", "t3", "t4"})
        WriteTitle(Single() + QString::fromLatin1(name) + QStringLiteral(".brtz"),
                   {QString::fromLatin1(name)});
    TMainForm &f = Start();
    // Stays 0 until the waiting window is seen, so it tells both whether the window came and how
    // many steps it announced.
    int32_t shownMax = 0;
    // A negative value means that the watcher only looks; the second drop arms it.
    int32_t cancelAt = -1;
    QTimer watch;
    // An interval of 0 fires whenever events are processed, so the watcher gets its turn in the
    // middle of a drop.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ProgressForm == nullptr || !ProgressForm->Visible())
            return;
        shownMax = ProgressForm->ProgressBar->Max();
        // The Stop test keeps Cancel from being pressed again while the drop winds down.
        if (cancelAt >= 0 && Model(f).FrameList()->Count() >= cancelAt && !ProgressForm->Stop)
            ProgressForm->CancelBtnClick(ProgressForm->CancelBtn);
    });
    watch.start();
    Drop(f, {QStringLiteral("t1"), QStringLiteral("t2")}, 0);
    EXPECT_EQ(shownMax, 0) << "two titles go without it";
    ASSERT_EQ(Model(f).FrameList()->Count(), 2);

    const int32_t records = f.History()->Count();
    // Two clips are already there, so 3 means that the first title of the new drop has arrived.
    cancelAt = 3;
    Drop(f, {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4")}, 2);
    EXPECT_EQ(shownMax, 4);
    const int32_t added = Model(f).FrameList()->Count() - 2;
    // How many titles get in before Cancel is noticed depends on when the timer runs, so the test
    // accepts 1 to 3 rather than an exact number.
    EXPECT_GE(added, 1);
    EXPECT_LT(added, 4);
    EXPECT_EQ(ProgressForm, nullptr);
    EXPECT_EQ(f.History()->Count(), records + 1);
    f.SpeedButtonUndoClick();
    EXPECT_EQ(Model(f).FrameList()->Count(), 2);
}

TEST_F(TitleClipsTest, TheFirstTitleSetsTheProjectSize)
{
    WriteTitle(Single() + QStringLiteral("wide.brtz"), {QStringLiteral("wide")}, {1280, 720});
    struct TCase {
        TPoint Ratio;
        int32_t Height;
    };
    // A ratio of 0, 0 takes the shape of the title: 720 * 720 / 1280 is 405, and the even 406 is
    // expected. With 4:3 set, the project's ratio wins over the title's: 720 * 3 / 4 = 540.
    for (const TCase &c : {TCase{{0, 0}, 406}, TCase{{4, 3}, 540}}) {
        SCOPED_TRACE(c.Height);
        TMainForm &f = Start();
        f.ProjectEditor()->SetRatio(c.Ratio);
        Drop(f, {QStringLiteral("wide")}, 0);
        ASSERT_EQ(Model(f).FrameList()->Count(), 1);
        EXPECT_EQ(f.ProjectEditor()->VideoWidth, 720);
        EXPECT_EQ(f.ProjectEditor()->VideoHeigth, c.Height);
        Form.reset();
    }
}

TEST_F(TitleClipsTest, QueuedTitlesAreFoundByPathAndByNameAndKeepTheirPicture)
{
    // By path: the entry names the template without its extension.
    const QString byPath = Program.path() + QStringLiteral("/elsewhere/t1");
    WriteTitle(byPath + QStringLiteral(".brtz"), {QStringLiteral("t1")});
    // By name: the titles page's folder holds the template and its preview picture.
    const QString titles = Single();
    WriteTitle(titles + QStringLiteral("t2.brtz"), {QStringLiteral("t2")});
    QImage preview(16, 9, QImage::Format_RGB32);
    preview.fill(Qt::blue);
    ASSERT_TRUE(preview.save(titles + QStringLiteral("t2.jpg")));

    TMainForm &f = Start();
    const int32_t records = f.History()->Count();
    TAddFilesQueue &queue = *f.AddFilesQueue();
    queue.NewFiles.push_back(TNewFileRec{nfkTitle, -1, byPath});
    // No such folder exists, so only the last part of the path, t2, can lead to the template among
    // the simple titles.
    queue.NewFiles.push_back(TNewFileRec{nfkTitle, -1, QStringLiteral("somewhere/t2")});
    {
        const TProgramFolderAt at(Program.path() + QLatin1Char('/'));
        // The timer's handler is called by hand. The limit of 10 rounds makes an entry that is
        // never taken fail the checks below instead of hanging the test.
        for (int32_t i = 0; i < 10 && !queue.NewFiles.empty(); ++i)
            queue.TimerAddNewFilesTimer();
    }
    EXPECT_EQ(SlideTexts(f), QStringList({QStringLiteral("t1"), QStringLiteral("t2")}));
    EXPECT_EQ(f.History()->Count(), records + 1) << "one batch, one undo step";
    // The usage event names what the last entry was found as.
    EXPECT_EQ(QFileInfo(queue.LastTitleFile).fileName(), QStringLiteral("t2.jpg"));
    for (int32_t i = 0; i < 2; ++i) {
        const TVideoItemTitles *t = TitleAt(f, i);
        ASSERT_NE(t, nullptr);
        // The picture the project and the file information read is there, at the title's size.
        EXPECT_TRUE(t->TitleFile.startsWith(t->VyqTempDir()));
        EXPECT_TRUE(t->TitleFile.endsWith(QStringLiteral(".jpg")));
        // Reading the picture back proves that it is a complete image, not just a name in the
        // clip.
        const QImage written(t->TitleFile);
        EXPECT_EQ(written.size(), QSize(t->TitleSize.X, t->TitleSize.Y));
        EXPECT_EQ(t->TitleTemplateFile, t->VyqTempDir() + QStringLiteral("ClearTemplate.brtz"));
        EXPECT_TRUE(QFileInfo::exists(t->TitleTemplateFile));
    }
}

TEST_F(TitleClipsTest, BadTemplatesStillMakeAClipOfWhatLoads)
{
    WriteTitle(Single() + QStringLiteral("long.brtz"), {QStringLiteral("long")}, {1280, 720},
               QStringLiteral("<UserData><TotalDuration>4000</TotalDuration></UserData>"));
    WriteTitle(Single() + QStringLiteral("odd.brtz"), {QStringLiteral("odd")}, {1280, 720},
               QStringLiteral("<UserData><TotalDuration>four</TotalDuration></UserData>"));
    TMainForm &f = Start();
    // The third title, gone, has no file at all, yet it must still make a slide.
    Drop(f, {QStringLiteral("long"), QStringLiteral("odd"), QStringLiteral("gone")}, 0);
    ASSERT_EQ(Model(f).FrameList()->Count(), 3);
    EXPECT_EQ(TitleAt(f, 0)->Duration, 4000);
    // The word four is no number, so the clip is expected to have the duration of a freshly made
    // title item.
    EXPECT_EQ(TitleAt(f, 1)->Duration, TVideoItemTitles().Duration);
    // A missing template gives the empty document's clip; the project keeps a usable size.
    EXPECT_GT(f.ProjectEditor()->VideoHeigth, 0);
    EXPECT_EQ(f.ProjectEditor()->VideoWidth, 720);
}

TEST_F(TitleClipsTest, TheTitleTextDialogRewritesTheClipAndLeavesNoPreviewFile)
{
    WriteTitle(Single() + QStringLiteral("card.brtz"), {QStringLiteral("sample")});
    TMainForm &f = Start(true);
    int32_t shownBoxes = 0;
    TTitleDialogAnswers answers(mrOk, [&](TFormAfterTitles &Dialog) {
        // Counts only if the first box shows, as it should for a template with one text.
        shownBoxes += Dialog.EditText[0]->Visible() ? 1 : 0;
        Dialog.EditText[0]->SetText(QStringLiteral("Anna"));
    });
    Drop(f, {QStringLiteral("card")}, 0);
    EXPECT_EQ(answers.Shown, 1);
    EXPECT_EQ(shownBoxes, 1);
    const TVideoItemTitles *t = TitleAt(f, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->LayersData.contains(QStringLiteral(">Anna<")));
    // The typed text must replace the sample, not join it.
    EXPECT_FALSE(t->LayersData.contains(QStringLiteral(">sample<")));
    const QStringList left = QDir(f.ProgramTempFolder()).entryList({QStringLiteral("*PreviewTitle.jpg")});
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(f.ShowDlgAfterTitles());
    EXPECT_EQ(f.LayerOptions().PreviewTitleSlideImage()->ScaleMode(), smOptimal);
}

// Cancel, Escape or the close box: the title does not come, and nothing is left to undo.
TEST_F(TitleClipsTest, ACancelledTitleTextDialogLeavesTheProjectAsItWas)
{
    WriteTitle(Single() + QStringLiteral("card.brtz"), {QStringLiteral("sample")});
    TMainForm &f = Start(true);
    {
        // This answerer lives only for the first drop. If it were still polling later, it could
        // accept the dialogs that are meant to be cancelled.
        TTitleDialogAnswers keep(mrOk);
        Drop(f, {QStringLiteral("card")}, 0);
    }
    ASSERT_EQ(Model(f).FrameList()->Count(), 1);
    const QString before = TitleAt(f, 0)->LayersData;
    const int32_t records = f.History()->Count();
    TTitleDialogAnswers cancel(
        mrCancel, [](TFormAfterTitles &Dialog) { Dialog.EditText[0]->SetText(QStringLiteral("Anna")); });
    // Tries a place before the existing clip and one after it, as both could disturb the clip or
    // the slide count.
    for (const int32_t at : {0, 1}) {
        Drop(f, {QStringLiteral("card")}, at);
        // The timeline's frames and the project's items are counted separately, so a cancelled
        // title left behind in just one of them is noticed.
        EXPECT_EQ(Model(f).FrameList()->Count(), 1) << at;
        EXPECT_EQ(f.ProjectEditor()->Count(), 1) << at;
    }
    EXPECT_EQ(cancel.Shown, 2);
    // The text typed before Cancel must not end up in the clip that was already there.
    EXPECT_EQ(TitleAt(f, 0)->LayersData, before);
    EXPECT_EQ(f.History()->Count(), records);
}
