// A length typed for a photo in the clip panel is one undo step, however many layers the new length
// deletes or moves: one Undo gives back every layer as it was, one Redo the state after the typing
// (the preview's layer document without the deleted layers), and Apply to all photos right after it
// still joins the typing's step.
#include "tests/src/mainwindow/editing/EditWalkSupport.h"

#include "platform/win/Windows.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/clipeditors/panzoom/FormPanZoomPhotoEditor.h"
#include "src/foundation/SpinEdits.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/HistoryManager.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <functional>
#include <string>

using testsupport::AddFilesAndWait;
using testsupport::MainWindowTest;
using testsupport::Model;

namespace photolengthundo
{

using editwalk::StoredItems;
using editwalk::TModalAnswers;

int64_t StartOf(TTimeLineModel &M, int32_t Index)
{
    return M.FrameList()->GetFrame(Index)->DataPointer()->time_offset_us / 1000;
}

int64_t EndOf(TTimeLineModel &M, int32_t Index)
{
    return StartOf(M, Index) + M.FrameList()->GetFrame(Index)->DataPointer()->Duration;
}

// The keys of the items that differ between two states, for a short failure message.
std::string Differing(const editwalk::TStoredItems &A, const editwalk::TStoredItems &B)
{
    std::string out;
    for (const auto &[key, values] : A)
        if (const auto at = B.find(key); at == B.end() || at->second != values)
            out += ' ' + key;
    for (const auto &[key, values] : B)
        if (!A.count(key))
            out += ' ' + key;
    return out;
}

TEST_F(MainWindowTest, APhotosTypedLengthIsOneUndoStepThatGivesBackItsLayers)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    const struct {
        const char *Name;
        // The layers' starts, from the first photo's end (7 s photos, 2 s transitions).
        std::vector<int64_t> Layers;
        // The first photo's new length, from its length now.
        double Seconds;
        bool ApplyToAll;
        int32_t LayersLeft;
    } cases[] = {
        {"shorter: two picture layers in the stretch given up go, the one after moves back",
         {-4000, -3000, 300},
         -5.0,
         false,
         1},
        {"shorter, then Apply to all photos in the same step", {-4000, -3000, 300}, -5.0, true, 0},
        {"longer: the layers after the photo move later", {-4000, 300}, 2.0, false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {media->Jpeg, media->Png}, 2));
        TTimeLineModel &m = Model(f);
        ASSERT_GT(EndOf(m, 0) - StartOf(m, 0), 5000);
        for (const int64_t at : c.Layers)
            f.AddFilesToLayers({media->Jpeg}, EndOf(m, 0) + at);
        ASSERT_EQ(m.LayersList()->Count(), int32_t(c.Layers.size()));
        m.SelectFrame(0, false, false);
        OpenClipOptions(f, TOptionsCategory::General);
        ASSERT_TRUE(f.ClipOptions().Visible());
        f.ClearHistory();
        const auto before = StoredItems(f);
        {
            TModalAnswers answers;
            answers.Box(IDYES);
            answers.Box(IDYES);
            editwalk::TypeClipLength(f, double(EndOf(m, 0) - StartOf(m, 0)) / 1000 + c.Seconds);
            if (c.ApplyToAll) {
                TDurationSection &d = *f.ClipOptions().Panel()->Duration;
                ASSERT_TRUE(d.ButtonApplyAllPhotos->Enabled());
                d.ButtonApplyAllPhotos->Click();
            }
        }
        f.ClipOptions().Close();
        EXPECT_EQ(m.LayersList()->Count(), c.LayersLeft);
        // Nothing saved in between: Undo and Redo work on what the edit left.
        ASSERT_TRUE(f.CanUndo());
        f.SpeedButtonUndoClick();
        EXPECT_EQ(Differing(StoredItems(f), before), "") << "one Undo did not give back these";
        EXPECT_FALSE(f.CanUndo()) << "the typed length took more than one step";
        ASSERT_TRUE(f.CanRedo());
        f.SpeedButtonRedoClick();
        EXPECT_FALSE(f.CanRedo());
        EXPECT_EQ(m.LayersList()->Count(), c.LayersLeft);
        // The preview's document holds the rows' layers and no layer the length deleted.
        int64_t pictures = 0;
        for (int32_t i = 0; i < m.LayersList()->Count(); ++i)
            pictures += m.LayersList()->GetLayer(i)->VyqCount();
        EXPECT_EQ(testsupport::PreviewPage(f)->Layers()->Count(), pictures);
        const auto after = StoredItems(f);
        f.SpeedButtonUndoClick();
        EXPECT_EQ(Differing(StoredItems(f), before), "");
        f.SpeedButtonRedoClick();
        EXPECT_EQ(Differing(StoredItems(f), after), "") << "Redo did not give back these";
        EXPECT_FALSE(f.History()->Locked());
        Form.reset();
    }
}

// A photo's length of 2 s (it was 7 s, with two layers in the stretch it gives up) from the trim
// tool's length window or the motion editor: Undo and Redo without a save between leave the
// preview's document with the rows' layers.
TEST_F(MainWindowTest, APhotoLengthFromItsWindowsLeavesThePreviewWithTheRowsLayers)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    const struct {
        const char *Name;
        std::function<void(TMainForm &)> SetLength;
    } cases[] = {
        {"the trim tool",
         [](TMainForm &F) {
             const auto answer = editwalk::WhenPhotoLengthShown(2);
             EXPECT_TRUE(editwalk::ClickTool(F, "SpeedButtonToolsCut"));
         }},
        {"the motion editor",
         [](TMainForm &F) {
             testsupport::TFormAnswer<TFormPanZoomPhotoEditor> answer([](TFormPanZoomPhotoEditor &D) {
                 D.EditDurationSlide->SetValue(2);
                 D.ButtonSaveClick(nullptr);
             });
             F.MI_PanZoomSetupClick(nullptr);
             EXPECT_EQ(answer.Shown, 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {media->Jpeg, media->Png}, 2));
        TTimeLineModel &m = Model(f);
        ASSERT_GT(EndOf(m, 0) - StartOf(m, 0), 5000);
        for (const int64_t at : {-4000, -3000, 300})
            f.AddFilesToLayers({media->Jpeg}, EndOf(m, 0) + at);
        ASSERT_EQ(m.LayersList()->Count(), 3);
        m.SelectFrame(0, false, false);
        f.ClearHistory();
        const auto before = StoredItems(f);
        const auto pictures = [&] {
            int64_t n = 0;
            for (int32_t i = 0; i < m.LayersList()->Count(); ++i)
                n += m.LayersList()->GetLayer(i)->VyqCount();
            return n;
        };
        {
            TModalAnswers answers;
            answers.Box(IDYES);
            c.SetLength(f);
        }
        ASSERT_EQ(EndOf(m, 0) - StartOf(m, 0), 2000);
        EXPECT_EQ(m.LayersList()->Count(), 1);
        f.SpeedButtonUndoClick();
        EXPECT_EQ(Differing(StoredItems(f), before), "");
        EXPECT_FALSE(f.CanUndo());
        f.SpeedButtonRedoClick();
        EXPECT_EQ(m.LayersList()->Count(), 1);
        EXPECT_EQ(testsupport::PreviewPage(f)->Layers()->Count(), pictures());
        Form.reset();
    }
}

} // namespace photolengthundo
