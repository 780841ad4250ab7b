// A clip's slide icons and thumbnail made again after its settings change, also when the project asks
// from a worker thread or the clip's file has gone. On the main thread the icons come at once and the
// thumbnail once the handler's thread drew it, for the slide that still shows the item.
#include "src/mainwindow/editing/ItemRefreshHandler.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Timer.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/media/AddFilesQueue.h"
#include "src/mainwindow/shell/ProjectRatio.h"
#include "src/project/ItemEditing.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <gtest/gtest.h>
#include <thread>

using testsupport::AddFilesAndWait;
using testsupport::FindNamed;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::WaitFor;

namespace
{

constexpr TColor Red = 0x0000FF; // as the items store colours: blue, green, red from the top byte
constexpr TColor32 Green = 0xFF00FF00;
constexpr int32_t WaitMs = 20000;

bool Reddish(TColor32 C)
{
    const int32_t R = (C >> 16) & 0xFF, G = (C >> 8) & 0xFF, B = C & 0xFF;
    return R > 200 && G < 60 && B < 60;
}

class ItemRefreshWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip}, 1));
        Slide = Model(f).FrameList()->GetFrame(0);
        Clip = dynamic_cast<TVideoItemFile *>(Slide->DataPointer());
        ASSERT_NE(Clip, nullptr);
    }

    void Raise(int32_t Index, TBitmap32 &Preview)
    {
        Form->ProjectEditor()->OnAfterUpdateItem(Index, Clip, &Preview);
    }

    const mediatest::TMediaFiles *Media = nullptr;
    TFrame *Slide = nullptr;
    TVideoItemFile *Clip = nullptr;
};

TEST_F(ItemRefreshWindowTest, AnUpdatedClipGetsItsSlideIconsAndThumbnail)
{
    TMainForm &f = *Form;
    Model(f).SetFrameIndex(0);
    // The left half of the 16:9 clip, fitted on red into the 16:9 frame: red bars either side.
    Clip->Mute = true;
    Clip->CropInfo.FApply = true;
    Clip->CropInfo.SrcSize = Clip->VideoSize;
    Clip->CropInfo.X = 0;
    Clip->CropInfo.Y = 0;
    Clip->CropInfo.W = Clip->VideoSize.X / 2;
    Clip->CropInfo.H = Clip->VideoSize.Y;
    Clip->PositionInfo.Tp = 1;
    Clip->SetUseBackgroundColor(true);
    Clip->SetBackgroundColor(Red);
    f.ProjectEditor()->UpdateItem(f.LayerView(), {});

    EXPECT_TRUE(Slide->MuteIconVisible());
    EXPECT_TRUE(Slide->CropIconVisible());
    EXPECT_FALSE(Slide->CutIconVisible());
    ASSERT_TRUE(f.ItemRefresh()->Wait(WaitMs));
    const TBitmap32 *Thumb = Slide->Bitmap32();
    ASSERT_NE(Thumb, nullptr);
    ASSERT_FALSE(Thumb->Empty());
    const int32_t Mid = Thumb->Height() / 2;
    EXPECT_TRUE(Reddish(Thumb->Pixel(1, Mid)));
    EXPECT_TRUE(Reddish(Thumb->Pixel(Thumb->Width() - 2, Mid)));
    EXPECT_FALSE(Reddish(Thumb->Pixel(Thumb->Width() / 2, Mid)));
}

TEST_F(ItemRefreshWindowTest, TheCutIconFollowsTheCutAgainstTheFile)
{
    const int64_t End = Clip->CutEnd;
    const struct {
        int64_t Begin, End;
        bool Cut;
    } Cases[] = {{0, End, false}, {0, End - 1, true}, {1, End, true}};
    for (const auto &c : Cases) {
        Clip->CutBegin = c.Begin;
        Clip->CutEnd = c.End;
        TBitmap32 Preview(64, 36);
        Raise(0, Preview);
        ASSERT_TRUE(Form->ItemRefresh()->Wait(WaitMs));
        EXPECT_EQ(Slide->CutIconVisible(), c.Cut) << c.Begin << ".." << c.End;
    }
}

// Opening the file would hold up the main thread (and a playing preview): the thread reads it, and
// what depends on it comes with the thumbnail.
TEST_F(ItemRefreshWindowTest, AClipsFileIsReadOffTheMainThreadAndItsTurnComesWithTheThumbnail)
{
    // The file has no turn; the project says it had a quarter turn, so the slide's turn icon shows.
    Clip->MetaInfo.AngleRotate = 90;
    Slide->SetRotateIconVisible(true);
    TBitmap32 Preview(64, 36);
    Raise(0, Preview);
    EXPECT_EQ(Clip->MetaInfo.AngleRotate, 90);
    EXPECT_TRUE(Slide->RotateIconVisible());

    ASSERT_TRUE(Form->ItemRefresh()->Wait(WaitMs));
    EXPECT_EQ(Clip->MetaInfo.AngleRotate, 0);
    EXPECT_FALSE(Slide->RotateIconVisible());
}

TEST_F(ItemRefreshWindowTest, FromAWorkerItDrawsTheThumbnailAndLeavesTheSlide)
{
    Clip->Mute = true;
    Slide->SetMuteIconVisible(false);
    TBitmap32 Preview(64, 36);
    Preview.Clear(0);
    std::thread Worker([&] { Raise(-1, Preview); });
    Worker.join();
    EXPECT_FALSE(Slide->MuteIconVisible());
    EXPECT_EQ(Preview.Width(), 64);
    // The clip's frame, not the cleared bitmap nor the black around a picture.
    EXPECT_NE(Preview.Pixel(32, 18) & 0xFFFFFFu, 0u);

    // The same on the main thread with -1 names no slide either.
    Raise(-1, Preview);
    EXPECT_FALSE(Slide->MuteIconVisible());
}

TEST_F(ItemRefreshWindowTest, AfterARatioChangeAWorkersRefreshTakesTheNewShape)
{
    TMainForm &f = *Form;
    f.Ratio()->ChoiceClick(rc9x16);
    ASSERT_EQ(f.ProjectEditor()->Ratio(), (TPoint{9, 16}));
    const TPoint board = f.ProjectEditor()->StoryBoardRatio;
    ASSERT_LT(board.X, board.Y);
    // No refresh ran on the main thread since: the copy came with the ratio change.
    const TItemRefreshSizes kept = f.ItemRefresh()->KeptSizes();
    EXPECT_EQ(kept.ProjectRatio, (TPoint{9, 16}));
    EXPECT_EQ(kept.StoryBoardRatio, board);
    TBitmap32 Preview;
    std::thread Worker([&] { Raise(-1, Preview); });
    Worker.join();
    ASSERT_FALSE(Preview.Empty());
    EXPECT_EQ(Preview.Width(), board.X);
    EXPECT_EQ(Preview.Height(), board.Y);

    // Undo and Redo of the fixed ratio bring the storyboard, the copy and the menus along.
    const TPoint before = f.ProjectEditor()->StoryBoardRatio;
    f.SpeedButtonUndoClick();
    ASSERT_NE(f.ProjectEditor()->Ratio(), (TPoint{9, 16}));
    const TPoint undone = f.ProjectEditor()->StoryBoardRatio;
    EXPECT_GT(undone.X, undone.Y);
    EXPECT_EQ(f.ItemRefresh()->KeptSizes().StoryBoardRatio, undone);
    EXPECT_NE(f.Ratio()->CheckedChoice, rc9x16);
    f.SpeedButtonRedoClick();
    EXPECT_EQ(f.ProjectEditor()->Ratio(), (TPoint{9, 16}));
    EXPECT_EQ(f.ProjectEditor()->StoryBoardRatio, before);
    EXPECT_EQ(f.ItemRefresh()->KeptSizes().StoryBoardRatio, before);
    EXPECT_EQ(f.ItemRefresh()->KeptSizes().ProjectRatio, (TPoint{9, 16}));
    EXPECT_EQ(f.Ratio()->CheckedChoice, rc9x16);
}

TEST_F(ItemRefreshWindowTest, AClipWhoseFileWentKeepsItsIcons)
{
    Clip->VideoFile = Media->Folder + QStringLiteral("/gone.mp4");
    Clip->CutBegin = 0;
    Slide->SetCutIconVisible(true);
    TBitmap32 Preview(64, 36);
    Raise(0, Preview);
    ASSERT_TRUE(Form->ItemRefresh()->Wait(WaitMs));
    EXPECT_TRUE(Slide->CutIconVisible());

    TItemRefreshSizes Sizes;
    Sizes.StoryBoardRatio = {64, 36};
    TBitmap32 Own;
    const TItemRefreshIcons Icons = RefreshItemThumbnail(*Clip, Sizes, Own);
    EXPECT_FALSE(Icons.CutKnown);
}

TEST_F(ItemRefreshWindowTest, ASlidesThumbnailComesLaterAsTheMainThreadWouldHaveDrawnIt)
{
    TMainForm &f = *Form;
    Clip->Mute = true;
    Slide->SetMuteIconVisible(false);
    // What the project does with the picture it raises the event with: it keeps it on the slide,
    // here brought down to 32 x 32.
    const TPoint Bound{32, 32};
    TBitmap32 Preview(64, 36);
    Preview.Clear(Green);
    Raise(0, Preview);
    KeepSlidePicture(*Slide, Preview, Bound);
    // The icons at once; the picture given is left as it was.
    EXPECT_TRUE(Slide->MuteIconVisible());
    EXPECT_EQ(Preview.Pixel(32, 18), Green);
    EXPECT_EQ(Slide->Bitmap32()->Pixel(16, 9), Green);
    EXPECT_TRUE(f.ItemRefresh()->ThumbnailsPending());

    ASSERT_TRUE(f.ItemRefresh()->Wait(WaitMs));
    EXPECT_FALSE(f.ItemRefresh()->ThumbnailsPending());
    // The same pixels the slide kept when the thumbnail was drawn there and then.
    TBitmap32 Drawn(64, 36);
    RefreshItemThumbnail(*Clip, f.ItemRefresh()->KeptSizes(), Drawn);
    TFrame Expected(nullptr);
    KeepSlidePicture(Expected, Drawn, Bound);
    const TBitmap32 &Thumb = *Slide->Bitmap32();
    ASSERT_EQ(Thumb.Width(), Expected.Bitmap32()->Width());
    ASSERT_EQ(Thumb.Height(), Expected.Bitmap32()->Height());
    for (int32_t y = 0; y < Thumb.Height(); ++y)
        for (int32_t x = 0; x < Thumb.Width(); ++x)
            ASSERT_EQ(Thumb.Pixel(x, y), Expected.Bitmap32()->Pixel(x, y)) << x << "," << y;
    EXPECT_NE(Thumb.Pixel(16, 9), Green);
}

// The thumbnail is drawn from a copy: the item may go, or take another file, before it comes.
TEST_F(ItemRefreshWindowTest, AThumbnailForAnItemThatWentOrChangedIsDropped)
{
    TMainForm &f = *Form;
    enum TChange { Deleted, FileReplaced };
    for (const TChange Change : {Deleted, FileReplaced}) {
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip2}, 2));
        ASSERT_TRUE(f.ItemRefresh()->Wait(WaitMs));
        TBitmap32 Shown(64, 36);
        Shown.Clear(Green);
        for (int32_t i = 0; i < 2; ++i)
            Model(f).FrameList()->GetFrame(i)->SetBitmap32(&Shown);
        auto *First = dynamic_cast<TVideoItemFile *>(Model(f).FrameList()->GetFrame(0)->DataPointer());
        ASSERT_NE(First, nullptr);
        TBitmap32 Preview(64, 36);
        f.ProjectEditor()->OnAfterUpdateItem(0, First, &Preview);
        if (Change == Deleted)
            f.ProjectEditor()->Delete(0);
        else
            First->VideoFile = Media->Clip2 == First->VideoFile ? Media->Clip : Media->Clip2;
        ASSERT_TRUE(f.ItemRefresh()->Wait(WaitMs)) << Change;
        // No slide took the picture: the one in the item's place, or the changed one, keeps its own.
        for (int32_t i = 0; i < Model(f).FrameList()->Count(); ++i)
            EXPECT_EQ(Model(f).FrameList()->GetFrame(i)->Bitmap32()->Pixel(32, 18), Green) << Change << i;
        // One slide for the next case.
        while (Model(f).FrameList()->Count() > 1)
            f.ProjectEditor()->Delete(Model(f).FrameList()->Count() - 1);
    }
}

TEST_F(ItemRefreshWindowTest, AWholeProjectSnapshotWaitsForTheThumbnailsInTheMaking)
{
    TMainForm &f = *Form;
    TBitmap32 Preview(64, 36);
    Preview.Clear(Green);
    Raise(0, Preview);
    Slide->SetBitmap32(&Preview);
    ASSERT_TRUE(f.ItemRefresh()->ThumbnailsPending());
    // The snapshot keeps the slides' pictures: the clip's, not the one given for the time being.
    f.History()->AddRecord(thssrtStandard);
    EXPECT_FALSE(f.ItemRefresh()->ThumbnailsPending());
    EXPECT_NE(Slide->Bitmap32()->Pixel(32, 18), Green);
}

TEST_F(ItemRefreshWindowTest, ClosingTheWindowWithAThumbnailInTheMakingStopsItsThread)
{
    TBitmap32 Preview(64, 36);
    Raise(0, Preview);
    Raise(0, Preview);
    EXPECT_TRUE(Form->ItemRefresh()->ThumbnailsPending());
    // The fixture frees the window: its handler joins the thread after the picture in hand.
}

} // namespace
