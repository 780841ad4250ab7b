#include "src/media/PlayerNewFrameHook.h"
#include "platform/gr32/Bitmap32.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerNew.h"

#include <vector>

namespace
{
class TTestPlayerNew : public TPlayerNew
{
public:
    void SetItem(TObject *Item) { FVideoItem = Item; }
};

struct HookFixture : ::testing::Test {
    TTestPlayerNew Player;
    TPlayClip Clip;
    std::vector<std::pair<int64_t, TSize>> Seen;
    void SetUp() override
    {
        Clip.Kind = pckVideoFile;
        Player.SetItem(&Clip);
        Player.SetOnVideoHook([this](TObject *, TBitmap32 *B, int64_t P, bool &) {
            Seen.push_back({P, TSize{B->Width(), B->Height()}});
        });
    }
};
} // namespace

TEST(BlurBackgroundFrame, OutputSizesAndMargins)
{
    struct Case {
        int32_t W, H;
        TPoint Ratio;
        int32_t OutW, OutH;
        TPoint FramePos;
    };
    for (const Case &c :
         {Case{640, 480, {16, 9}, 853, 480, {106, 0}}, Case{1280, 720, {4, 3}, 1280, 960, {0, 120}}}) {
        TPlayClip clip;
        clip.BlurInfo.UseBackgroundBlur = true;
        clip.BlurInfo.BlurRadius = 4;
        clip.BlurInfo.OutRatio = c.Ratio;
        clip.PositionTp = 1;
        TBitmap32 frame(c.W, c.H), out;
        frame.Clear(0xFFC08040u);
        TPlayerNewFrameHook::BlurBackgroundFrame(clip, frame, out);
        ASSERT_EQ(out.Width(), c.OutW);
        ASSERT_EQ(out.Height(), c.OutH);
        EXPECT_EQ(out.Pixel(c.FramePos.X, c.FramePos.Y), 0xFFC08040u);
        // The margins carry the blurred edge of a flat frame: its colour, opaque.
        EXPECT_EQ(out.Pixel(0, 0) >> 24, 0xFFu);
        EXPECT_NEAR(RedComponent(out.Pixel(0, 0)), 0xC0, 2);
    }
}

TEST_F(HookFixture, ZeroOutputRatioKeepsThePicture)
{
    Clip.BlurInfo.UseBackgroundBlur = true;
    Clip.BlurInfo.OutRatio = {0, 9};
    TPlayerNewFrameHook hook(Player);
    TBitmap32 frame(64, 48);
    bool update = false;
    hook.Run(&Player, &frame, 0, update);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].second.cx, 64);
    EXPECT_EQ(Seen[0].second.cy, 48);
}

TEST_F(HookFixture, PlainPathDropsEmptyAndEarlyPictures)
{
    Clip.CutBegin = 1000;
    Clip.FFrameDuration = 40;
    TPlayerNewFrameHook hook(Player);
    TBitmap32 empty, frame(32, 16);
    bool update = false;
    hook.Run(&Player, &empty, 2000000, update);
    hook.Run(&Player, &frame, 900000, update); // more than a frame before the cut start
    hook.Run(&Player, &frame, 970000, update); // within one frame
    hook.Run(&Player, &frame, 1500000, update);
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen[0].first, 970000);
    EXPECT_EQ(Seen[1].first, 1500000);
}

// The player's own hook entry runs every picture through the frame hook before the handler.
TEST_F(HookFixture, PlayerHookGoesThroughTheFrameHook)
{
    Clip.BlurInfo.UseBackgroundBlur = true;
    Clip.BlurInfo.BlurRadius = 2;
    Clip.BlurInfo.OutRatio = {16, 9};
    Clip.PositionTp = 1;
    TBitmap32 frame(640, 480), empty;
    frame.Clear(0xFF204060u);
    bool update = false;
    Player.PlayerVideoHookEvent(&Player, &empty, 0, update);
    Player.PlayerVideoHookEvent(&Player, &frame, 0, update);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].second.cx, 853);
    EXPECT_EQ(Seen[0].second.cy, 480);
    // The picture the player decoded stays as it was.
    EXPECT_EQ(frame.Width(), 640);

    TBitmap32 target;
    Player.BlurBackgroundFrame(frame, target);
    EXPECT_EQ(target.Width(), 853);

    // Without pan-zoom window no render thread is made.
    EXPECT_EQ(Player.RenderThread(), nullptr);
}
