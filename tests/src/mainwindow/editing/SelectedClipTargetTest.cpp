// A clip clicked on the timeline near its edge or in a transition's overlap, the time cursor left on
// another clip: the preview then plays a clip other than the one drawn selected. Delete, its layers
// and the clip panel take the clip drawn selected.
#include "platform/gr32/Bitmap32.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/editing/ClipOptions.h"
#include "src/mainwindow/editing/ClipTiming.h"
#include "src/mainwindow/media/PreviewPart.h"
#include "src/preview/PlayerContext.h"
#include "src/preview/Players.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItem.h"
#include "src/timeline/LayerTrack.h"
#include "src/timelinecontrol/TimeLineBlock.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/timelinecontrol/TimeLineSlides.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using testsupport::AddFilesAndWait;
using testsupport::ClickTimeline;
using testsupport::MainWindowTest;
using testsupport::Model;
using testsupport::WaitFor;

namespace
{

// The stretch of the layer row that goes with clip Index, as a deletion of the clip takes it.
std::pair<int64_t, int64_t> OwnStretch(TTimeLineModel &M, int32_t Index)
{
    const TVideoItem &Item = *M.FrameList()->GetFrame(Index)->DataPointer();
    const int64_t Start = Item.time_offset_us / 1000;
    return {Start, std::llround(double(Start) + double(Item.GetCutDuration()) / Item.UpdateVideo.SpeedVideo -
                                Item.Transition.Duration)};
}

} // namespace

TEST_F(MainWindowTest, DeleteAndTheClipPanelTakeTheClipDrawnSelectedAfterAPressNearItsEdge)
{
    const mediatest::TMediaFiles *media = mediatest::MediaFiles();
    if (media == nullptr)
        GTEST_SKIP() << "ffmpeg could not make the media files";
    // Where the press lands, from the first two clips' drawn rectangles and half an overlap.
    const struct {
        const char *Name;
        int32_t (*X)(const TRect &First, const TRect &Second, int32_t Half);
    } cases[] = {
        {"near a clip's left edge", [](const TRect &, const TRect &S, int32_t) { return S.Left + 3; }},
        {"in a transition's overlap",
         [](const TRect &, const TRect &S, int32_t H) { return S.Left + H / 2; }},
        {"near a clip's right edge", [](const TRect &F, const TRect &, int32_t) { return F.Right - 3; }},
    };
    for (const auto &c : cases)
        for (const bool panel : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (panel ? ", the clip panel" : ", Delete"));
            TMainForm &f = Make();
            f.FormShow(nullptr);
            f.Show();
            ASSERT_TRUE(AddFilesAndWait(f, {media->Jpeg, media->Png, media->Jpeg}, 3));
            TTimeLineModel &m = Model(f);
            TProjectVideoEditor &editor = *f.ProjectEditor();
            for (int32_t i = 0; i < 2; ++i) {
                editor.Item(i)->Transition.Duration = 2000;
                m.FrameList()->GetFrame(i)->SetEffectDuration(2000);
            }
            InitTimesOffset(editor);
            f.TimeLineControl()->SetMode(tlmTimeLine);
            TTimeLineBlock &b = *f.TimeLineControl()->TimeLineBlock();
            while (b.TimeToPx(editor.GetProjectDuration()) >
                       f.TimeLineControl()->Width() - TimeLineLeftPanel - 40 &&
                   b.Scale() > 0.01)
                b.ScaleDown();
            // A text layer in the middle of each clip's own stretch.
            std::vector<int64_t> layers;
            for (int32_t i = 0; i < 3; ++i) {
                const auto [Start, End] = OwnStretch(m, i);
                auto *layer = new TLayerTrack(m.LayersList());
                layer->CutBegin = (Start + End) / 2;
                layer->CutEnd = layer->CutBegin + 100;
                m.LayersList()->AddLayer(layer, true);
                layers.push_back(layer->CutBegin);
            }
            f.TimeLineControl()->Resize();
            f.ClearHistory();
            const auto &slides = b.LayerSlides->VisibleSlides;
            ASSERT_EQ(slides.size(), 3u);
            const TRect first = slides[0].Rect, second = slides[1].Rect;
            // Each clip is drawn from the middle of one overlap to the middle of the next; half an overlap
            // lies on either side of the border. Above the transition's box, a press takes a clip.
            const int32_t half = b.TimeToPx(1000);
            ASSERT_GT(half, 8);
            ASSERT_EQ(first.Right, second.Left);
            const int32_t y = second.Top + 10;
            // The time cursor and the preview on the last clip.
            b.SetTimePosition((OwnStretch(m, 2).first + OwnStretch(m, 2).second) / 2);
            f.TimeLineMoveChangeTime(nullptr);
            ASSERT_TRUE(WaitFor([&] { return !f.Preview().PlayersBusy(); }));
            const int32_t x = c.X(first, second, half);
            ClickTimeline(f, QPointF(x, y));
            ASSERT_TRUE(WaitFor([&] { return !f.Preview().PlayersBusy(); }));
            QCoreApplication::processEvents();
            ASSERT_EQ(m.IsSelect(), 1);
            const int32_t target = m.FirstSelectFrame() ? m.FrameList()->IndexOf(m.FirstSelectFrame()) : -1;
            EXPECT_EQ(target, x < second.Left ? 0 : 1) << "the press selected a clip it did not land on";
            EXPECT_EQ(m.FrameIndex(), target) << "the current clip is not the one drawn selected";

            if (panel) {
                OpenClipOptions(f, TOptionsCategory::General);
                ASSERT_TRUE(f.ClipOptions().Visible());
                EXPECT_EQ(f.ClipOptions().ShownClipID(), editor.Item(target)->ID())
                    << "the panel shows another clip";
                Form.reset();
                continue;
            }

            const auto [Start, End] = OwnStretch(m, target);
            const int32_t id = editor.Item(target)->ID();
            f.DeleteSelectedClips();
            ASSERT_EQ(m.FrameList()->Count(), 2);
            for (int32_t i = 0; i < 2; ++i)
                EXPECT_NE(editor.Item(i)->ID(), id) << "another clip went";
            ASSERT_EQ(m.LayersList()->Count(), 2) << "the layers of another clip went";
            for (int32_t k = 0, j = 0; k < 3; ++k) {
                if (k == target)
                    continue;
                const int64_t shift = layers[size_t(k)] >= End ? End - Start : 0;
                EXPECT_EQ(m.LayersList()->GetLayer(j++)->CutBegin, layers[size_t(k)] - shift)
                    << "the layer of clip " << k;
            }
            Form.reset();
        }
}

// The preview shows the clip under the time cursor: after every seek and after a Delete, whether the
// clip deleted was the one shown or another.
namespace
{

class PreviewAtCursorTest : public MainWindowTest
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
        f.Show();
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Jpeg, Media->Png, Media->Jpeg, Media->Png}, 4));
        f.TimeLineControl()->SetMode(tlmTimeLine);
        TTimeLineBlock &b = *f.TimeLineControl()->TimeLineBlock();
        while (b.TimeToPx(f.ProjectEditor()->GetProjectDuration()) >
                   f.TimeLineControl()->Width() - TimeLineLeftPanel - 40 &&
               b.Scale() > 0.01)
            b.ScaleDown();
        f.TimeLineControl()->Resize();
        Settle();
    }
    TMainForm &F() { return *Form; }
    TTimeLineBlock &Block() { return *F().TimeLineControl()->TimeLineBlock(); }

    void Settle()
    {
        EXPECT_TRUE(WaitFor([&] { return !F().Preview().PlayersBusy(); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(WaitFor([&] { return !F().Preview().PlayersBusy(); }));
    }

    int64_t Start(int32_t Index) { return F().ProjectEditor()->Item(Index)->time_offset_us / 1000; }

    // The clip under the time cursor; in a transition's overlap the earlier one, whose picture the
    // transition starts from.
    int32_t AtCursor()
    {
        const int64_t t = Block().TimePosition();
        for (int32_t i = 0; i < Model(F()).FrameList()->Count(); ++i) {
            const TVideoItem &item = *F().ProjectEditor()->Item(i);
            if (t < Start(i) + std::llround(double(item.GetCutDuration()) / item.UpdateVideo.SpeedVideo))
                return i;
        }
        return Model(F()).FrameList()->Count() - 1;
    }

    // The time cursor moved as a click on the ruler moves it.
    void PlaceCursor(int64_t Ms)
    {
        Block().SetTimePosition(Ms);
        F().TimeLineMoveChangeTime(nullptr);
        Settle();
    }

    void ExpectShowsTheClipAtTheCursor()
    {
        const int32_t at = AtCursor();
        TPlayers *players = F().Preview().Players();
        ASSERT_NE(players, nullptr);
        const TPlayerContext *shown = players->MainContext();
        ASSERT_NE(shown, nullptr);
        const auto item = shown->Item();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->FID, F().ProjectEditor()->Item(at)->ID())
            << "the preview shows another clip than the one under the cursor, clip " << at;
        EXPECT_EQ(shown->IndexVideo(), at);
        EXPECT_EQ(players->FilePlayIndex(), at);
    }

    // The picture the preview composes now, as its pixels.
    std::vector<TColor32> Shown()
    {
        TBitmap32 frame;
        EXPECT_TRUE(F().Preview().Players()->ComposeCurrentFrame(frame));
        return std::vector<TColor32>(frame.Bits(),
                                     frame.Bits() + size_t(frame.Width()) * size_t(frame.Height()));
    }

    const mediatest::TMediaFiles *Media = nullptr;
};

} // namespace

TEST_F(PreviewAtCursorTest, EverySeekShowsTheClipUnderTheCursor)
{
    const int64_t length = Start(1);
    ASSERT_GT(length, 100);
    // Jumps forward and back, to a neighbour and far, to a clip's first and last moments.
    const int64_t times[] = {Start(0) + length / 2, Start(3) + length / 2, Start(1) + length / 2,
                             Start(2) + 10,         Start(2) - 10,         Start(0) + 10,
                             Start(3) - 10,         Start(1) + 10};
    for (const int64_t t : times) {
        SCOPED_TRACE(testing::Message() << "the cursor at " << t << " ms");
        PlaceCursor(t);
        ExpectShowsTheClipAtTheCursor();
    }
}

TEST_F(PreviewAtCursorTest, ADeleteShowsTheClipThatComesUnderTheCursor)
{
    TTimeLineModel &m = Model(F());
    const struct {
        const char *Name;
        int32_t Deleted, Cursor;
    } cases[] = {
        {"the clip shown", 1, 1},
        {"a clip before the one shown", 0, 2},
        {"a clip after the one shown", 3, 1},
        {"the last clip, shown", 3, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(m.FrameList()->Count(), 4);
        PlaceCursor(Start(c.Cursor) + (Start(1) - Start(0)) / 2);
        ExpectShowsTheClipAtTheCursor();
        m.SelectFrame(c.Deleted, false, false);
        F().DeleteSelectedClips();
        ASSERT_EQ(m.FrameList()->Count(), 3);
        Settle();
        ExpectShowsTheClipAtTheCursor();
        ASSERT_TRUE(F().CanUndo());
        F().SpeedButtonUndoClick();
        Settle();
        testsupport::DeselectEverything(F());
    }
}

// The photo on show is deleted: the preview's pixels become those of the photo that comes under the
// cursor, and Undo and Redo bring back what each state shows.
TEST_F(PreviewAtCursorTest, ADeletedPhotoLeavesThePreviewPicture)
{
    TTimeLineModel &m = Model(F());
    const int64_t half = (Start(1) - Start(0)) / 2;
    PlaceCursor(Start(2) + half);
    const std::vector<TColor32> next = Shown();
    PlaceCursor(Start(1) + half);
    const std::vector<TColor32> deleted = Shown();
    ASSERT_NE(next, deleted) << "the fixture's neighbouring photos must look different";

    m.SelectFrame(1, false, false);
    F().DeleteSelectedClips();
    ASSERT_EQ(m.FrameList()->Count(), 3);
    Settle();
    ExpectShowsTheClipAtTheCursor();
    EXPECT_TRUE(Shown() == next) << "after the Delete the preview still shows the deleted photo";

    ASSERT_TRUE(F().CanUndo());
    F().SpeedButtonUndoClick();
    Settle();
    ExpectShowsTheClipAtTheCursor();
    EXPECT_TRUE(Shown() == deleted) << "after Undo the preview does not show the photo back";

    ASSERT_TRUE(F().CanRedo());
    F().SpeedButtonRedoClick();
    Settle();
    ExpectShowsTheClipAtTheCursor();
    EXPECT_TRUE(Shown() == next) << "after Redo the preview still shows the deleted photo";
}
