#pragma once
// Three plays with a pause between them long enough for the sound layer to close an idle card: a
// window that holds the card keeps it open, so no play waits for the card to open again.
#include "platform/audio/Bass.h"
#include "tests/common/MainThreadWait.h"

#include <gtest/gtest.h>

namespace testsupport
{

// Play starts the sound and waits until it is heard; Pause stops it. Both report through gtest.
template <typename FPlay, typename FPause> void PlayAcrossQuietSpells(FPlay Play, FPause Pause)
{
    const uint64_t Opens = BassOutputDeviceOpens();
    for (int Round = 0; Round < 3; ++Round) {
        SCOPED_TRACE(Round);
        Play(Round);
        if (::testing::Test::HasFatalFailure())
            return;
        Pause();
        if (::testing::Test::HasFatalFailure() || Round == 2)
            break;
        const uint64_t Spells = BassLongQuietSpells();
        EXPECT_TRUE(WaitUntil([Spells] { return BassLongQuietSpells() > Spells; }, 15000));
    }
    EXPECT_EQ(BassOutputDeviceOpens(), Opens);
}

} // namespace testsupport
