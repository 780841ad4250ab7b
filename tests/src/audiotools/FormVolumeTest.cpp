// The volume popup: where it shows, how the bar and the mute button follow each other, and what it
// reports to its caller.
#include "src/audiotools/FormVolume.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/StringTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// Exercises the one shared volume popup, which ShowVolumePopup opens and VolumePopup returns. The
// caller passes its mute flag and volume, the maximum and an optional handler: with a handler,
// changes are reported to it, and without one the closing popup leaves its state in the caller's
// variables. The bar and the mute button are two views of one state, while OldVolume holds the
// volume an unmute returns to. As the popup is shared, it is freed after each test.
class FormVolume : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApp = std::make_unique<TApplication>();
    }
    // Runs before the fixture's members are destroyed, so the popup goes while the application
    // object still exists.
    void TearDown() override { FreeVolumePopup(); }
    // Moves the bar as a drag step does.
    static void Drag(int64_t Position)
    {
        // Setting the position is not enough for a report; the handler for the end of a move is
        // called as well.
        VolumePopup()->PosBarVolume->SetPosition(Position);
        VolumePopup()->PosBarVolumeChangePosEnd(VolumePopup()->PosBarVolume);
    }
    std::unique_ptr<TApplication> FApp;
};

struct TReport {
    bool Mute;
    int32_t Volume;
    bool operator==(const TReport &) const = default;
};

} // namespace

TEST_F(FormVolume, ShowsCentredAboveThePointAndAnswersForItsWindowsOnlyWhenShown)
{
    EXPECT_FALSE(IsVolumePopupActive());
    EXPECT_FALSE(IsVolumePopupHandle(nullptr));
    bool Mute = false;
    int32_t Volume = 40;
    ShowVolumePopup(nullptr, 100, 500, nullptr, Mute, Volume, 100);
    TFormVolume &P = *VolumePopup();
    // For the point 100, 500 the left edge lies 21 pixels to the left and the top 90 pixels above.
    EXPECT_EQ(P.Left(), 79);
    EXPECT_EQ(P.Top(), 410);
    EXPECT_TRUE(IsVolumePopupActive());
    EXPECT_TRUE(IsVolumePopupHandle(P.Handle()));
    EXPECT_EQ(P.PosBarVolume->Position(), 40);
    EXPECT_EQ(P.ButtonMute->Hint(), CAPTION_SOUND_OFF);
    CloseVolumePopup();
    EXPECT_FALSE(IsVolumePopupActive());
    // The handle belongs to the same popup as before; once closed, it must no longer be claimed.
    EXPECT_FALSE(IsVolumePopupHandle(P.Handle()));
}

TEST_F(FormVolume, BarAndMuteButtonFollowEachOther)
{
    struct TCase {
        const char *Name;
        bool Mute;
        int32_t Volume;
        int64_t AfterUnmute; // the bar after the mute button is clicked once
    };
    // With 70 remembered, unmuting returns to 70. With 0 it would stay silent, so it goes to the
    // maximum passed in, 100.
    const TCase Cases[] = {
        {"muted keeps the volume to come back to", true, 70, 70},
        {"nothing to come back to: the maximum", true, 0, 100},
    };
    for (const TCase &C : Cases) {
        SCOPED_TRACE(C.Name);
        bool Mute = C.Mute;
        int32_t Volume = C.Volume;
        std::vector<TReport> Reports;
        ShowVolumePopup(
            nullptr, 100, 500,
            [&](TObject *, bool M, int32_t V) {
                Reports.push_back({M, V});
            },
            Mute, Volume, 100);
        TFormVolume &P = *VolumePopup();
        // A muted popup shows the bar at 0 whatever volume was passed, and keeps that volume in
        // OldVolume.
        EXPECT_EQ(P.PosBarVolume->Position(), 0);
        EXPECT_EQ(P.OldVolume(), C.Volume);
        EXPECT_EQ(P.ButtonMute->Hint(), CAPTION_SOUND_ON);
        P.ButtonMuteClick(P.ButtonMute);
        EXPECT_FALSE(P.ButtonMute->Down());
        EXPECT_EQ(P.PosBarVolume->Position(), C.AfterUnmute);
        P.ButtonMuteClick(P.ButtonMute);
        EXPECT_TRUE(P.ButtonMute->Down());
        EXPECT_EQ(P.PosBarVolume->Position(), 0);
        // Two clicks, two reports: opening the popup muted and moving the bar from code add none.
        // The cast is needed because a braced list refuses to narrow a 64-bit value.
        EXPECT_EQ(Reports, (std::vector<TReport>{{false, int32_t(C.AfterUnmute)}, {true, 0}}));
        CloseVolumePopup();
    }

    bool Mute = false;
    int32_t Volume = 50;
    std::vector<TReport> Reports;
    ShowVolumePopup(
        nullptr, 0, 0,
        [&](TObject *, bool M, int32_t V) {
            Reports.push_back({M, V});
        },
        Mute, Volume, 100);
    // Dragging to 0 presses the mute button and dragging away from 0 releases it, with one report
    // per step.
    Drag(20);
    Drag(0);
    EXPECT_TRUE(VolumePopup()->ButtonMute->Down());
    Drag(35);
    EXPECT_FALSE(VolumePopup()->ButtonMute->Down());
    EXPECT_EQ(Reports, (std::vector<TReport>{{false, 20}, {true, 0}, {false, 35}}));
    EXPECT_EQ(VolumePopup()->OldVolume(), 35);
}

TEST_F(FormVolume, ClosingReportsToTheHandlerOrWritesTheVariables)
{
    for (const bool Handler : {true, false}) {
        SCOPED_TRACE(Handler ? "handler" : "variables");
        bool Mute = false;
        int32_t Volume = 50;
        std::vector<TReport> Reports;
        // Left empty in the second pass, which is what makes the popup use the variables.
        TVolumeChangeEvent Change;
        if (Handler)
            Change = [&](TObject *, bool M, int32_t V) { Reports.push_back({M, V}); };
        ShowVolumePopup(nullptr, 0, 0, Change, Mute, Volume, 100);
        Drag(0);
        // Ten seconds without use.
        VolumePopup()->TimerCloseTimer(VolumePopup()->TimerClose);
        EXPECT_TRUE(VolumePopup()->AnimClose());
        EXPECT_FALSE(IsVolumePopupActive());
        if (Handler) {
            // The first report comes from the drag, the second from closing. The caller's
            // variables keep their old values, as the handler is the only way out here.
            EXPECT_EQ(Reports, (std::vector<TReport>{{true, 0}, {true, 0}}));
            EXPECT_FALSE(Mute);
            EXPECT_EQ(Volume, 50);
        } else {
            EXPECT_TRUE(Mute);
            EXPECT_EQ(Volume, 0);
        }
    }
}

TEST_F(FormVolume, AFailingHandlerKeepsTheVolumeToComeBackTo)
{
    bool Mute = false;
    int32_t Volume = 60;
    ShowVolumePopup(
        nullptr, 0, 0, [](TObject *, bool, int32_t) { throw std::runtime_error("gone"); }, Mute, Volume, 100);
    Drag(30);
    // The exception does not escape the drag, and the remembered volume stays 60 instead of
    // becoming 30: a value the handler did not accept is not one to return to.
    EXPECT_EQ(VolumePopup()->OldVolume(), 60);
}
