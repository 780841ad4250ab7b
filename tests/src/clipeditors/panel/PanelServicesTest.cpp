// The shared edit services: the click, drag and typing brackets keep one undo step per gesture
// and none for a gesture that ends where it began; the length edit's bracket records at once.
#include "src/clipeditors/panel/PanelServices.h"
#include "platform/vcl/Component.h"
#include "tests/src/clipeditors/panel/PanelTestHost.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

using paneltest::TPanelTestHost;

struct ServicesFixture : ::testing::Test {
    ServicesFixture() { host.Select(host.AddPhoto()); }
    TPanelTestHost host;
    TComponent owner{nullptr};
    TPanelServices services{&owner, &host};
};

TEST_F(ServicesFixture, DragBracketKeepsAStepOnlyWhenThePositionMoved)
{
    struct {
        int64_t Start, End;
        size_t Records;
    } const cases[] = {{500, 500, 0}, {500, 700, 1}, {0, 1000, 1}};
    for (const auto &c : cases) {
        host.Records.clear();
        TDragBracket drag;
        drag.Begin(services, c.Start);
        EXPECT_TRUE(drag.Active());
        EXPECT_EQ(drag.End(c.End), c.Records == 1);
        EXPECT_FALSE(drag.Active());
        EXPECT_EQ(host.Records.size(), c.Records) << c.Start << " -> " << c.End;
        EXPECT_EQ(host.Open, 0);
    }
}

TEST_F(ServicesFixture, TypingBracketArmsOnEnterAndRecordsOnTheFirstChange)
{
    TComponent edit(nullptr);
    TTypingBracket typing;
    typing.Enter(edit, 100);
    EXPECT_EQ(edit.Tag(), 2);
    typing.Changed(services, edit);
    typing.Changed(services, edit);
    EXPECT_EQ(edit.Tag(), 0);
    EXPECT_EQ(host.Records.size(), 1u);
    EXPECT_FALSE(typing.Exit(100));
    EXPECT_TRUE(host.Records.empty());

    typing.Enter(edit, 100);
    typing.Changed(services, edit);
    EXPECT_TRUE(typing.Exit(120));
    EXPECT_EQ(host.Records.size(), 1u);
    // Leaving without a change records nothing.
    typing.Enter(edit, 120);
    EXPECT_FALSE(typing.Exit(120));
    EXPECT_EQ(host.Records.size(), 1u);
}

TEST_F(ServicesFixture, ClickBracketAndTheHisStateBracket)
{
    services.RunClick([] { return false; });
    EXPECT_TRUE(host.Records.empty());
    services.RunClick([] { return true; });
    EXPECT_EQ(host.Records.size(), 1u);
    // An error inside the click leaves the history unlocked.
    EXPECT_THROW(services.RunClick([]() -> bool { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_EQ(host.Open, 0);

    // A spell of one control's changes is one step; a change of another control, or one after the
    // spell ended, is a step of its own, with the control's enter or without it.
    host.Records.clear();
    int lengthEdit = 0, sharpnessBox = 0;
    services.HisStateEnter();
    services.HisStateChanged(&lengthEdit);
    services.HisStateChanged(&lengthEdit);
    EXPECT_EQ(services.FHisState, 2);
    EXPECT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(host.Open, 0);
    services.HisStateChanged(&sharpnessBox);
    EXPECT_EQ(host.Records.size(), 2u);
    services.HisStateExit();
    EXPECT_EQ(services.FHisState, 0);
    services.HisStateChanged(&sharpnessBox);
    EXPECT_EQ(host.Records.size(), 3u);
    EXPECT_EQ(host.Open, 0);
}

TEST_F(ServicesFixture, TheStoreTimerStoresOnlyAPendingChangeAndTheSeekWaitsForNone)
{
    services.RestartSynchr();
    services.FlushSynchr();
    EXPECT_EQ(host.EffectStores, 0);
    EXPECT_EQ(host.Synchs, 1);
    services.fModifyQuality = true;
    services.RestartSynchr();
    services.FlushSynchr();
    EXPECT_EQ(host.EffectStores, 1);
    EXPECT_FALSE(services.fModifyQuality);
    // Not pending: nothing runs.
    services.FlushSynchr();
    EXPECT_EQ(host.Synchs, 2);

    host.Cursor = 1234;
    services.RestartRequiredSeek();
    services.TimerRequiredSeekTimer();
    EXPECT_EQ(host.Seeks, std::vector<int64_t>{1234000});
    EXPECT_FALSE(services.TimerRequiredSeek->Enabled());
}

TEST_F(ServicesFixture, UsageEventsGoOutOncePerRun)
{
    services.UsageOnce(TPanelUsage::Volume, QStringLiteral("EdVolume"));
    services.UsageOnce(TPanelUsage::Volume, QStringLiteral("EdVolume"));
    services.UsageOnce(TPanelUsage::Speed, QStringLiteral("EdSpeed"));
    EXPECT_EQ(host.Events, (QStringList{QStringLiteral("EdVolume"), QStringLiteral("EdSpeed")}));
}

} // namespace
