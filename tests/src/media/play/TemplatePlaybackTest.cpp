#include "common/TestSupport.h"
#include "platform/gr32/Bitmap32.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqShape.h"
#include "src/media/PlayClipSettings.h"
#include "src/media/PlayerImage.h"
#include "src/project/storage/DataXML.h"
#include "src/project/storage/SimploXML.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
constexpr TColor32 Red = 0xFFFF0000u, Green = 0xFF00FF00u;

// A 400 x 300 red page with a green rectangle over its centre half; with Timed the rectangle shows
// only during the first 500 ms of a 1000 ms template.
QString MakeTemplate(bool Timed)
{
    TVyqProjectView control(nullptr);
    TVyqView *view = control.View();
    view->Format()->SetSize({400, 300});
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    page->Fill()->SetSolid(Red);
    auto *layer = VyqCreate<TVyqLayerShapeRect>(page->Layers());
    layer->SetLocation({100, 75, 300, 225});
    layer->Fill()->SetSolid(Green);
    layer->SetID(7);
    if (Timed) {
        TDataXML xml;
        TElementDocXML *root = xml.AddElementXML(QStringLiteral("UserDataLayers"), nullptr);
        xml.WriteInteger(root, QStringLiteral("TotalDuration"), 1000);
        xml.WriteInteger(root, QStringLiteral("LayersCount"), 1);
        TElementDocXML *item = xml.AddElementXML(QStringLiteral("Layer_0"), root);
        xml.WriteInteger(item, QStringLiteral("ID"), 7);
        xml.WriteInteger(item, QStringLiteral("CutBegin"), 0);
        xml.WriteInteger(item, QStringLiteral("CutEnd"), 500);
        view->SetUserData(xml.SimploXML()->AsString(false));
    }
    QString text;
    EXPECT_TRUE(view->SaveToString(text));
    return text;
}

struct TemplateFixture : ::testing::Test {
    testsupport::TempDir Dir;
    TPlayerImage Player;
    TPlayClip Clip;
    void SetUp() override
    {
        Player.SetTriggerEventInMainThread(false);
        Clip.Duration = 1000;
        Clip.Kind = pckOther;
        ASSERT_TRUE(
            Player.Open(Dir.file(QStringLiteral("title.brtz")), &Clip, nullptr, nullptr, true, 320, 180));
    }
    TColor32 Centre()
    {
        return Player.CurrentFrame()->Pixel(Player.FrameWidth() / 2, Player.FrameHeight() / 2);
    }
};
} // namespace

TEST_F(TemplateFixture, RendersThePageAtTheFrameRatio)
{
    Player.SetFilterHeight(0);
    ASSERT_TRUE(Player.LoadImageFromTemplate(MakeTemplate(false), Dir.path(), TPoint{4, 3}));
    EXPECT_FALSE(Player.LayersAnimation());
    EXPECT_EQ(Player.FrameWidth(), 400);
    EXPECT_EQ(Player.FrameHeight(), 300);
    EXPECT_EQ(Centre(), Green);
    EXPECT_EQ(Player.CurrentFrame()->Pixel(10, 10), Red);

    // A new output height renders the template again at that height and restarts at 0.
    Player.Seek(int64_t(300000), TSeekFlags(), false);
    Player.SetFilterHeight(150);
    EXPECT_EQ(Player.FrameHeight(), 150);
    EXPECT_EQ(Player.FrameWidth(), 200);
    EXPECT_EQ(Player.CurrentPTS(), 0);
    EXPECT_EQ(Centre(), Green);
}

TEST_F(TemplateFixture, TimedLayersFollowThePosition)
{
    Player.SetDuration(1000000);
    ASSERT_TRUE(Player.LoadImageFromTemplate(MakeTemplate(true), Dir.path(), TPoint{4, 3}));
    ASSERT_TRUE(Player.LayersAnimation());
    EXPECT_EQ(Centre(), Green);
    Player.Seek(int64_t(750000), TSeekFlags(), false);
    Player.VyqUpdateLayers();
    EXPECT_EQ(Centre(), Red);
    // Until the position leaves the quiet interval nothing needs repainting.
    EXPECT_LE(Player.VyqPrevTime(), 750);
    EXPECT_GE(Player.VyqNextTime(), 750);
    Player.UpdateTemplateLayers(100);
    EXPECT_EQ(Centre(), Green);
}

TEST_F(TemplateFixture, TextThatDoesNotLoadIsReported)
{
    EXPECT_FALSE(Player.LoadImageFromTemplate(QStringLiteral("<?xml version=\"1.0\"?><broken"), Dir.path(),
                                              TPoint{16, 9}));
    // The black frame of Open stays.
    EXPECT_EQ(Player.FrameWidth(), 320);
    EXPECT_EQ(Player.CurrentFrame()->Pixel(5, 5), 0xFF000000u);
}

// While playing, the timing thread hides the layer once the position leaves its span.
TEST(TemplatePlayback, TimingThreadUpdatesLayersWhilePlaying)
{
    testsupport::TempDir dir;
    std::atomic<uint32_t> now{1000};
    TPlayClip clip;
    TPlayerImage player([&now] { return now.load(); });
    player.SetTriggerEventInMainThread(false);
    ASSERT_TRUE(player.Open(dir.file(QStringLiteral("t.brtz")), &clip, nullptr, nullptr, true, 320, 180));
    player.SetDuration(1000000);
    ASSERT_TRUE(player.LoadImageFromTemplate(MakeTemplate(true), dir.path(), TPoint{4, 3}));
    auto centre = [&] {
        return player.CurrentFrame()->Pixel(player.FrameWidth() / 2, player.FrameHeight() / 2);
    };
    EXPECT_EQ(centre(), Green);
    player.Resume();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.CurrentPTS() < 650000 && std::chrono::steady_clock::now() < end) {
        now += 20;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(player.CurrentPTS(), 650000);
    player.Pause();
    player.StopThread();
    EXPECT_EQ(centre(), Red);
}

// Paused, a seek or a frame step alone shows the layers as they stand at the new position: a layer
// that appears later in the title is there once the position reaches it, and gone before.
TEST_F(TemplateFixture, APausedSeekOrStepShowsTheLayersAtTheNewPosition)
{
    Player.SetDuration(1000000);
    Player.SetFrameRate(TAVRational{25, 1});
    ASSERT_TRUE(Player.LoadImageFromTemplate(MakeTemplate(true), Dir.path(), TPoint{4, 3}));
    ASSERT_TRUE(Player.LayersAnimation());
    const struct {
        const char *Move;
        int64_t To; // µs, or -1 for a step forward, -2 for a step back
        TColor32 Centre;
    } moves[] = {
        {"seek past the layer's span", 750000, Red},
        {"seek into it", 200000, Green},
        {"seek to its last frame", 480000, Green},
        {"step out of it", -1, Red},
        {"step back into it", -2, Green},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.Move);
        if (m.To == -1)
            Player.StepToNextFrame();
        else if (m.To == -2)
            Player.StepToPreviousFrame();
        else
            Player.Seek(m.To, TSeekFlags(), false);
        EXPECT_EQ(Centre(), m.Centre);
    }
}
