#include "src/media/PlayerNewFrameHook.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/win/Windows.h"
#include "src/foundation/StringTable.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerNew.h"

#include <thread>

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

// A handler asking for a redraw gets the pan-zoom picture turned and mirrored as the clip is,
// fitted in the middle of the remembered size on the back colour.
TEST(PlayerNewFrameHook, RedrawAfterUpdateTurnsAndFitsThePanZoomPicture)
{
    constexpr TColor32 Back = 0xFF102030u, Mark = 0xFFFF0000u, Body = 0xFF00FF00u;
    struct Case {
        int32_t Angle;
        bool FlipH;
        TPoint MarkAt; // where the top-left marker of the picture ends up
        TPoint BackAt; // a point of the back colour (none when negative)
    };
    // Picture 160 x 90 drawn back into 120 x 90.
    for (const Case &c : {Case{0, false, {3, 15}, {60, 5}},   // 120 x 68 band in the middle
                          Case{90, false, {80, 3}, {10, 45}}, // 51 x 90 column, marker top right
                          Case{0, true, {115, 15}, {60, 5}}}) {
        TPlayClip clip;
        clip.Angle = c.Angle;
        clip.FlipH = c.FlipH;
        TBitmap32 panned(160, 90), shown(160, 90);
        panned.Clear(Body);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                panned.SetPixel(x, y, Mark);
        TPlayerNewFrameHook::RedrawTurnedPanZoom(clip, panned, shown, 120, 90, Back);
        ASSERT_EQ(shown.Width(), 120) << c.Angle;
        ASSERT_EQ(shown.Height(), 90) << c.Angle;
        EXPECT_EQ(shown.Pixel(c.BackAt.X, c.BackAt.Y), Back) << c.Angle;
        EXPECT_EQ(shown.Pixel(c.MarkAt.X, c.MarkAt.Y) & 0xFFFFFF, Mark & 0xFFFFFF) << c.Angle;
        EXPECT_EQ(shown.Pixel(60, 45) & 0xFFFFFF, Body & 0xFFFFFF) << c.Angle;
    }
}

// Filters that turned a visible picture black are reported once, with the message for the GL
// version, and the picture goes on unfiltered; a sound result or a worker thread shows nothing.
TEST(GpuFilterCheck, BlackResultIsReportedOnceAndUndone)
{
    struct Case {
        QString Version;
        bool FilteredBlack;
        const QString *Message; // null: nothing shown
    };
    for (const Case &c :
         {Case{QStringLiteral("2.1 Mesa 23.2"), true, &MSG_GL_VERSION_FILTERS},
          Case{QStringLiteral("4.5 (Compatibility Profile) Mesa 23.2"), true, &MSG_ERROR_GPU_FILTERS},
          Case{QStringLiteral("no version"), true, &MSG_GL_VERSION_FILTERS},
          Case{QStringLiteral("4.5"), false, nullptr}}) {
        TBitmap32 orig(8, 8), filtered(8, 8);
        orig.Clear(clBlack32);
        orig.SetPixel(3, 2, 0xFF808080u);
        filtered.Clear(c.FilteredBlack ? clBlack32 : 0xFF7F7F7Fu);
        std::vector<std::pair<QString, uint32_t>> shown;
        int resets = 0;
        TGpuFilterCheck check{[&](const QString &t, uint32_t f) {
                                  shown.push_back({t, f});
                              },
                              [&] { ++resets; }};
        GPUFilterCheckPending = true;
        EXPECT_EQ(CheckGpuFilterResult(orig, filtered, c.Version, check), c.Message != nullptr)
            << c.Version.toStdString();
        EXPECT_FALSE(GPUFilterCheckPending);
        // Once only: the flag is gone.
        EXPECT_FALSE(CheckGpuFilterResult(orig, filtered, c.Version, check));
        if (!c.Message) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(filtered.Pixel(0, 0), 0xFF7F7F7Fu);
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, *c.Message);
        EXPECT_EQ(shown[0].second, MB_ICONINFORMATION);
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(filtered.Pixel(3, 2), 0xFF808080u);
    }
    // Off the main thread the check waits for a frame on the main thread.
    TBitmap32 orig(4, 4), filtered(4, 4);
    orig.Clear(0xFFFFFFFFu);
    filtered.Clear(clBlack32);
    GPUFilterCheckPending = true;
    bool result = true;
    std::thread worker([&] { result = CheckGpuFilterResult(orig, filtered, QStringLiteral("4.5"), {}); });
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(GPUFilterCheckPending);
    GPUFilterCheckPending = false;
}
