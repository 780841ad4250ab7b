// The files page's editing: moving selected thumbnails, turning, trimming, clearing and adding a
// folder, with FileItems kept beside the browser.
#include "src/postcard/FilesStep.h"
#include "src/postcard/WizardPostcardForm.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/cutting/DlgCrop.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/foundation/MessageBox.h"
#include "src/postcard/PostcardHost.h"
#include "src/project/VideoItemServicesBinding.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"
#include "tests/src/postcard/WizardTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using testsupport::TempDir;
using namespace wizardtest;

// Replays the returned swaps on a list of old places, so the order of the swaps is checked along
// with their result. The selection is passed by reference and comes back rewritten to the new
// places, in rising order.
TEST(FilesEditing, MovesOfSelectedThumbnails)
{
    // Moving {1, 2} of four right swaps 2 with 3 and then 1 with 2: 0 1 2 3 becomes 0 1 3 2, then
    // 0 3 1 2. Lowest first would carry thumbnail 1 two places on. A thumbnail with no free place
    // ahead stays, as 0 does when {0, 2} goes left, and index 7 of four is dropped from the
    // selection.
    struct Case {
        std::vector<int32_t> Selected;
        int32_t Count;
        bool Left;
        std::vector<int32_t> Order; // the thumbnails' old places, in their new order
        std::vector<int32_t> After;
    } cases[] = {
        {{0, 1}, 4, true, {0, 1, 2, 3}, {0, 1}}, {{1, 2}, 4, false, {0, 3, 1, 2}, {2, 3}},
        {{2, 1}, 4, true, {1, 2, 0, 3}, {0, 1}}, {{0, 2}, 4, true, {0, 2, 1, 3}, {0, 1}},
        {{3}, 4, false, {0, 1, 2, 3}, {3}},      {{1, 3}, 5, false, {0, 2, 1, 4, 3}, {2, 4}},
        {{7}, 4, true, {0, 1, 2, 3}, {}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> selected = c.Selected;
        std::vector<int32_t> order(size_t(c.Count));
        for (int32_t i = 0; i < c.Count; ++i)
            order[size_t(i)] = i;
        for (const auto &[from, to] : postcard::MoveSelectedFiles(selected, c.Count, c.Left))
            std::swap(order[size_t(from)], order[size_t(to)]);
        // The failure text reads front(), so a case needs at least one selected index.
        EXPECT_EQ(order, c.Order) << c.Selected.front() << (c.Left ? " left" : " right");
        EXPECT_EQ(selected, c.After) << c.Selected.front();
    }
}

// Quarter turns go 90 at a time and 270 closes the circle. An angle that is no quarter turn falls
// back to 0 and is not advanced: 45 gives 0, not 135.
TEST(FilesEditing, RotateGoesRoundToZero)
{
    EXPECT_EQ(postcard::NextRotateAngle(0), 90);
    EXPECT_EQ(postcard::NextRotateAngle(90), 180);
    EXPECT_EQ(postcard::NextRotateAngle(180), 270);
    EXPECT_EQ(postcard::NextRotateAngle(270), 0);
    EXPECT_EQ(postcard::NextRotateAngle(45), 0);
}

// Starts each test with three entries: birthday.mp4 at 0, holiday_bg1.jpg at 1 and wedding.mp4 at
// 2. The indexes in the tests below rest on this order.
class FilesEditingForm : public TFilesPageTest
{
protected:
    void SetUp() override
    {
        // Open fills the media services as the main window does at start; trimming and cropping
        // probe through them.
        Open();
        // A fatal assertion inside Open returns from Open alone, so without this check SetUp would
        // go on to use the form.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(form->AddFiles(HolidayFiles()), 3);
    }
    // Reads FileItems and not the browser. Tests of the order therefore compare the images as
    // well, to see that both lists moved together.
    QStringList Names() const
    {
        QStringList names;
        for (const TWizardFileItem &i : form->FileItems)
            names << QFileInfo(i.FileName).fileName();
        return names;
    }
};

TEST_F(FilesEditingForm, MoveButtonsKeepTheEntriesBesideTheirThumbnails)
{
    // Thumbnails are recognised by their pixels: this is birthday.mp4's picture, looked for again
    // after each move.
    const QImage first = form->BrowserFiles->GetImage(0);
    form->BrowserFiles->SelectImages({0});
    form->UpdateComponents();
    EXPECT_FALSE(form->ButtonMoveFile1->Enabled());
    EXPECT_TRUE(form->ButtonMoveFile2->Enabled());
    // False moves right, true moves left. Entries 0 and 1 change places.
    form->ButtonMoveFileClick(false);
    EXPECT_EQ(Names(), QStringList({"holiday_bg1.jpg", "birthday.mp4", "wedding.mp4"}));
    EXPECT_EQ(form->BrowserFiles->GetImage(1), first);
    // The selection goes with the moved thumbnail, so pressing again would move the same file on.
    EXPECT_EQ(form->BrowserFiles->MultiSelectedImages(), std::vector<int32_t>{1});
    // Now birthday.mp4 and wedding.mp4 are selected. Both go one place left and the photo passes
    // behind them to place 2.
    form->BrowserFiles->SelectImages({1, 2});
    form->ButtonMoveFileClick(true);
    EXPECT_EQ(Names(), QStringList({"birthday.mp4", "wedding.mp4", "holiday_bg1.jpg"}));
    EXPECT_EQ(form->BrowserFiles->GetImage(0), first);
}

// Entry 1 is a photo and entry 0 a video: cutting and muting show for the video alone. The tag of
// the button equals the index of the selected entry.
TEST_F(FilesEditingForm, ClipButtonsFollowTheSelectedKind)
{
    form->BrowserFiles->SetSelectedImage(1);
    form->UpdateComponents();
    EXPECT_TRUE(form->ButtonRotate->Visible());
    EXPECT_TRUE(form->ButtonCrop->Visible());
    EXPECT_FALSE(form->ButtonCut->Visible());
    EXPECT_FALSE(form->ButtonMute->Visible());
    EXPECT_EQ(form->ButtonCrop->Tag(), 1);
    form->BrowserFiles->SetSelectedImage(0);
    form->UpdateComponents();
    EXPECT_TRUE(form->ButtonCut->Visible());
    EXPECT_TRUE(form->ButtonMute->Visible());
    EXPECT_EQ(form->ButtonCut->Tag(), 0);
}

// The angle runs 90, 180, 270, 0. The last picture must equal the first pixel for pixel, so any
// loss gathered over the turns would show here.
TEST_F(FilesEditingForm, FourTurnsBringTheFirstLookBack)
{
    form->BrowserFiles->SetSelectedImage(0);
    form->UpdateComponents();
    const QImage before = form->BrowserFiles->GetImage(0);
    form->ButtonRotateClick();
    EXPECT_EQ(form->FileItems[0].RotateAngle, 90);
    const QImage turned = form->BrowserFiles->GetImage(0);
    EXPECT_NE(turned, before);
    for (int i = 0; i < 3; ++i)
        form->ButtonRotateClick();
    EXPECT_EQ(form->FileItems[0].RotateAngle, 0);
    EXPECT_EQ(form->BrowserFiles->GetImage(0), before);
    EXPECT_EQ(form->FileItems[1].RotateAngle, 0);
}

TEST_F(FilesEditingForm, TrimConfirmedUnchangedKeepsTheCut)
{
    form->BrowserFiles->SetSelectedImage(2);
    form->UpdateComponents();
    const TWizardFileItem before = form->FileItems[2];
    int32_t shown = 0;
    // Looks for the dialog every 10 ms and queues itself again until it shows, for about 5 s (500
    // tries).
    std::function<void(int)> answer = [&](int Tries) {
        QTimer::singleShot(10, QCoreApplication::instance(), [&, Tries] {
            if (FormCutVideo && FormCutVideo->Showing()) {
                ++shown;
                FormCutVideo->SetModalResult(1);
            } else if (Tries > 0) {
                answer(Tries - 1);
            }
        });
    };
    // Queued before the click, because the click returns after the dialog has closed and the timer
    // has to fire while it is open.
    answer(500);
    form->ButtonCutClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(form->FileItems[2].CutBegin, before.CutBegin);
    EXPECT_EQ(form->FileItems[2].Duration, before.Duration);

    // A file gone since it was added: the message, no dialog.
    form->FileItems[2].FileName = dir.file(QStringLiteral("gone.mp4"));
    testsupport::TFormAnswer<TMessageForm> message([](TMessageForm &M) { M.SetModalResult(mrOk); });
    form->ButtonCutClick();
    EXPECT_EQ(message.Shown, 1);
    EXPECT_EQ(shown, 1);
}

// Runs Act on the crop dialog once it shows, then ends it with Result.
void WhenCropShown(std::function<void(TFormCrop &)> Act, int32_t Result, int Tries = 500)
{
    // The lambda copies its captures, since this function returns before the timer fires. After
    // about 5 s without a dialog the chain ends. Call it before the click that opens the dialog.
    QTimer::singleShot(10, QCoreApplication::instance(), [=] {
        if (FormCrop && FormCrop->Showing()) {
            Act(*FormCrop);
            FormCrop->SetModalResult(Result);
        } else if (Tries > 0) {
            WhenCropShown(Act, Result, Tries - 1);
        }
    });
}

TEST_F(FilesEditingForm, CropTakesTheDialogsFrameOnlyOnOk)
{
    form->BrowserFiles->SetSelectedImage(1);
    form->UpdateComponents();
    const QImage before = form->BrowserFiles->GetImage(1);
    // Item 3 of the proportions box is 4:3, which the accepted crop below confirms: 360 * 4 / 3 =
    // 480.
    const auto toFourByThree = [](TFormCrop &D) {
        D.CropProportionsBox->SetItemIndex(3);
        D.CropWEditChange(D.CropProportionsBox);
    };
    // The same change is made and then cancelled, so what happens inside the dialog must not reach
    // the entry or its thumbnail.
    WhenCropShown(toFourByThree, mrCancel);
    form->ButtonCropClick();
    EXPECT_FALSE(form->FileItems[1].CropInfo.FApply);
    EXPECT_EQ(form->BrowserFiles->GetImage(1), before);

    WhenCropShown(toFourByThree, mrOk);
    form->ButtonCropClick();
    const TCropInfo &crop = form->FileItems[1].CropInfo;
    EXPECT_TRUE(crop.FApply);
    EXPECT_EQ(crop.H, 360);
    EXPECT_EQ(crop.W, 480);
    EXPECT_NE(form->BrowserFiles->GetImage(1), before);
    // The other entries are untouched.
    EXPECT_FALSE(form->FileItems[0].CropInfo.FApply);
}

TEST_F(FilesEditingForm, ClearAsksFirst)
{
    // The answerer holds reply by reference, so one object says No to the first question and Yes
    // to the second.
    TModalResult reply = mrNo;
    testsupport::TFormAnswer<TMessageForm> answer([&](TMessageForm &M) { M.SetModalResult(reply); });
    form->ButtonClearFilesClick();
    EXPECT_EQ(answer.Shown, 1);
    EXPECT_EQ(form->FileItems.size(), 3u);
    reply = mrYes;
    form->ButtonClearFilesClick();
    EXPECT_EQ(answer.Shown, 2);
    // The entries and the thumbnails must be emptied together, as one index addresses both.
    EXPECT_TRUE(form->FileItems.empty());
    EXPECT_EQ(form->BrowserFiles->ImageCount(), 0);
}

TEST_F(FilesEditingForm, AddFolderTakesWhatIsMissing)
{
    testsupport::TFormAnswer<TMessageForm> answer([](TMessageForm &M) { M.SetModalResult(mrOk); });
    form->BrowserFiles->SelectImages({0, 2});
    // Takes out both videos, leaving the photo, so the page is two videos short.
    form->DeleteSelectedFiles();
    ASSERT_EQ(Names(), QStringList({"holiday_bg1.jpg"}));

    const QString folder = dir.file(QStringLiteral("mine/"));
    QDir().mkpath(folder);
    // A folder with nothing to take adds no entry and shows one message.
    EXPECT_EQ(form->AddFolder(folder), 0);
    EXPECT_EQ(answer.Shown, 1);

    for (const char *name : {"holiday.mp4", "birthday.mp4", "friendship.mp4", "wedding.jpg"})
        QFile::copy(Shipped() + QLatin1String(name), folder + QLatin1String(name));
    testsupport::WriteFileBytes(folder + QStringLiteral("notes.txt"), "x");
    // Two videos are missing and no photo, so wedding.jpg and notes.txt stay out. The files are
    // taken by name, not in the order they were copied: birthday.mp4 and friendship.mp4 come
    // before holiday.mp4.
    EXPECT_EQ(form->AddFolder(folder), 2);
    EXPECT_EQ(Names(), QStringList({"holiday_bg1.jpg", "birthday.mp4", "friendship.mp4"}));
    EXPECT_EQ(form->BrowserFiles->ImageCount(), 3);
}

// The application's end while many files load: the loading stops at the progress step that serves
// it, with the first file in and the others left out.
TEST_F(TFilesPageTest, ApplicationEndStopsLoadingFiles)
{
    // The test terminates the application, which must not be one that other tests share.
    if (Application != nullptr)
        GTEST_SKIP() << "needs an application of its own to end";
    TApplication app;
    Open();
    ASSERT_FALSE(HasFatalFailure());
    QStringList files = HolidayFiles();
    // More than four files show the progress window, whose steps serve the events.
    for (const char *name : {"a.txt", "b.txt"}) {
        files << dir.file(QLatin1String(name));
        testsupport::WriteFileBytes(files.back(), "x");
    }
    // Queued, so it does not run here but when events are next served, which happens inside
    // AddFiles.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { Application->Terminate(); }, Qt::QueuedConnection);
    EXPECT_EQ(form->AddFiles(files), 1);
    EXPECT_TRUE(app.Terminated());
    EXPECT_EQ(form->FileItems.size(), 1u);
    // The form goes first, while app is alive. As a local, app is destroyed at the end of this
    // body, before the fixture's members.
    form.reset();
}

} // namespace
