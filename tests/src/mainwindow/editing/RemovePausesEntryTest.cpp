// The remove-pauses tool's result put into the project: in place of a clip or after the last, one
// undo step, and a stop that leaves the project as it was.
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/editing/WindowTimeline.h"

#include "src/mainwindow/editing/HistoryManager.h"
#include "src/mainwindow/editing/RemovePausesEntry.h"
#include "src/project/VideoItemFile.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/src/mainwindow/media/MediaFixture.h"

#include <vector>

using testsupport::AddFilesAndWait;
using testsupport::MainWindowTest;
using testsupport::Model;

namespace
{

// Starts each test with five copies of one clip on the slide row and an empty history.
class RemovePausesEntryTest : public MainWindowTest
{
protected:
    // A skip or a failed assertion in here keeps the test body from running, so a body can use
    // Media and Form without testing them for null.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Media = mediatest::MediaFiles();
        if (Media == nullptr)
            GTEST_SKIP() << "ffmpeg could not make the media files";
        TMainForm &f = Make();
        f.FormShow(nullptr);
        ASSERT_TRUE(AddFilesAndWait(f, {Media->Clip, Media->Clip, Media->Clip, Media->Clip, Media->Clip}, 5));
        // Adding the clips must not count as steps of the test.
        f.ClearHistory();
    }
    const mediatest::TMediaFiles *Media = nullptr;
};

// The begin and end of each slide's cut, in row order. Two such lists are equal only if the number
// of slides and their cuts agree, which makes the list a short picture of the row. A slide that is
// no video file gives -1, -1.
std::vector<std::pair<int64_t, int64_t>> Cuts(TTimeLineModel &M)
{
    std::vector<std::pair<int64_t, int64_t>> out;
    for (int32_t i = 0; i < M.FrameList()->Count(); ++i) {
        const auto *item = dynamic_cast<const TVideoItemFile *>(M.FrameList()->GetFrame(i)->DataPointer());
        out.emplace_back(item ? item->CutBegin : -1, item ? item->CutEnd : -1);
    }
    return out;
}

} // namespace

TEST_F(RemovePausesEntryTest, ThePartsGoInAsOneUndoStepAndAStopLeavesTheProjectAsItWas)
{
    TMainForm &f = *Form;
    TTimeLineModel &m = Model(f);
    TVideoItemFile source;
    ASSERT_TRUE(source.LoadFromFileVideo(Media->Clip));
    // One pause in the middle of the 2 s clip leaves two parts.
    const std::vector<TCutRec> pauses = {{800, 1200}};
    const struct {
        const char *Name;
        bool Replace;
        int32_t StopAt; // the progress call that answers stop; 0: none
        bool Result;
        // From five clips: a replacement takes one out and puts two in, 5 - 1 + 2 = 6; adding
        // gives 5 + 2 = 7; a stop leaves 5.
        int32_t Clips;
    } cases[] = {
        {"replace clip 3", true, 0, true, 6},
        {"after the last", false, 0, true, 7},
        {"replace, stopped after the first part", true, 1, false, 5},
        {"replace, stopped after the last part", true, 2, false, 5},
        {"add, stopped after the first part", false, 1, false, 5},
    };
    // All cases share one window. Each has to end with the five clips it began with, through the
    // undo or through the stop, and the size check below guards that for the next one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        f.ClearHistory();
        // Clip 3 is the one replaced. When the parts are added instead, they go after the last
        // clip, although this one is selected.
        m.SelectFrame(2, false, false);
        const auto before = Cuts(m);
        ASSERT_EQ(before.size(), 5u);
        const int32_t records = f.History()->Count();
        int32_t calls = 0;
        TMainFormRemovePausesHost host(f);
        // The callback returns false at call number StopAt. Calls are counted from 1, so 0 never
        // stops. A stop at call 2, when both parts are done, must still take everything back.
        EXPECT_EQ(host.PutPartsInProject(source, pauses, c.Replace,
                                         [&calls, &c](int32_t) { return ++calls != c.StopAt; }),
                  c.Result);
        EXPECT_EQ(m.FrameList()->Count(), c.Clips);
        if (!c.Result) {
            EXPECT_EQ(Cuts(m), before);
            EXPECT_EQ(f.History()->Count(), records);
            continue;
        }
        EXPECT_EQ(f.History()->Count(), records + 1);
        // Where the first part is expected: in the replaced clip's place, or right after the five
        // clips, at index 5.
        const int32_t at = c.Replace ? 2 : 5;
        const auto after = Cuts(m);
        EXPECT_EQ(after[size_t(at)], std::make_pair(int64_t(0), int64_t(800)));
        EXPECT_EQ(after[size_t(at + 1)].first, 1200);
        // The last part runs to the end of the source, and the length of an encoded file need not
        // be exactly 2000 ms, hence the tolerance.
        EXPECT_NEAR(double(after[size_t(at + 1)].second), 2000, 50);
        f.SpeedButtonUndoClick();
        EXPECT_EQ(m.FrameList()->Count(), 5);
        EXPECT_EQ(Cuts(m), before);
    }
}
