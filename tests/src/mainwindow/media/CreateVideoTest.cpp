// The create-video commands: transitions capped before an export, the empty-project message, the
// save-video items and button opening the wizard in their modes, and an export through the wizard
// with the real driver.
#include "src/mainwindow/media/CreateVideo.h"
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/StringTable.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timeline/control/TimeLineEx.h"
#include "tests/common/TestSupport.h"

#include <functional>
#include <memory>
#include <vector>

using testsupport::MainWindowTest;
using testsupport::TModalAnswers;

namespace
{

struct TClipSpec {
    int64_t Length; // ms: a video's cut or a still's duration
    int32_t Transition;
    bool Video = false;
    float Speed = 1.0f;
};

// Slides over their items, as the storyboard holds them; the items are owned here.
struct TSlides {
    explicit TSlides(const std::vector<TClipSpec> &Specs)
    {
        for (const TClipSpec &s : Specs) {
            std::unique_ptr<TVideoItem> item;
            if (s.Video) {
                auto video = std::make_unique<TVideoItemFile>();
                video->CutBegin = 30000;
                video->CutEnd = 30000 + s.Length;
                video->UpdateVideo.SpeedVideo = s.Speed;
                item = std::move(video);
            } else {
                item = std::make_unique<TVideoItemPhoto>();
                item->Duration = s.Length;
            }
            item->Transition.Duration = s.Transition;
            auto *frame = new TFrame(TimeLine.FrameList());
            frame->SetDataPointer(item.get());
            frame->SetEffectDuration(s.Transition);
            TimeLine.FrameList()->AddFrame(frame);
            Items.push_back(std::move(item));
        }
    }
    TTimeLineModel TimeLine;
    std::vector<std::unique_ptr<TVideoItem>> Items;
};

} // namespace

TEST(CreateVideoRules, TransitionsAreCappedToHalfOfEitherNeighbour)
{
    struct TRow {
        const char *Name;
        std::vector<TClipSpec> Clips;
        bool Changed;
        std::vector<int32_t> Expect;
    };
    const TRow rows[] = {
        {"own half, then the next clip's half", {{2000, 1500}, {600, 0}}, true, {300, 0}},
        {"every transition fits", {{2000, 1000}, {2000, 1000}, {3000, 500}}, false, {1000, 1000, 500}},
        {"a cut video counts its cut at any speed", {{800, 1000, true, 2.0f}, {5000, 0}}, true, {400, 0}},
        {"the last clip has only its own half", {{3000, 500}, {900, 700}}, true, {450, 450}},
        {"a long next clip leaves the own half", {{1000, 900}, {10000, 0}}, true, {500, 0}},
        {"odd lengths are truncated", {{1001, 900}, {999, 900}}, true, {499, 499}},
    };
    for (const TRow &row : rows) {
        TSlides slides(row.Clips);
        EXPECT_EQ(CapTransitionsToNeighbours(*slides.TimeLine.FrameList()), row.Changed) << row.Name;
        for (size_t i = 0; i < row.Expect.size(); ++i) {
            EXPECT_EQ(slides.Items[i]->Transition.Duration, row.Expect[i]) << row.Name << " " << i;
            EXPECT_EQ(slides.TimeLine.FrameList()->GetFrame(int32_t(i))->EffectDuration(), row.Expect[i])
                << row.Name << " " << i;
        }
    }
}

TEST_F(MainWindowTest, AnEmptyProjectGetsTheMessageAndNoWizard)
{
    TMainForm &f = Make();
    ASSERT_EQ(f.TimeLine->Model()->FrameList()->Count(), 0);
    const std::vector<std::pair<const char *, std::function<void()>>> commands = {
        {"button", [&] { f.ButtonConvert->Click(); }},
        {"AVI item", [&] { f.MenuItemFileCreateAvi->Click(); }},
        {"Internet item", [&] { f.MenuItemFileCreateInternet->Click(); }},
    };
    for (const auto &[name, run] : commands) {
        TModalAnswers answers;
        answers.Box(IDOK);
        f.TimerPrjBakup->SetEnabled(false);
        run();
        EXPECT_TRUE(answers.AllUsed()) << name;
        ASSERT_EQ(answers.BoxTexts.size(), 1) << name;
        EXPECT_TRUE(answers.BoxTexts[0].startsWith(CAPTION_MSG_ADD_CLIP)) << name;
        // Nothing else happened: the backup timer was not touched.
        EXPECT_FALSE(f.TimerPrjBakup->Enabled()) << name;
        EXPECT_TRUE(f.SaveYouTubeParamTracker.isEmpty()) << name;
    }
}
