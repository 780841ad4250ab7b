// The shared volume popup: placing and rebinding, the fade-in, what the owner hears from slider
// steps, a timed close and a hide, and which window handles are the popup's.
#include "src/cutting/VolumePopup.h"

#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Windows.h"
#include "src/foundation/Posbar.h"
#include "tests/common/MainThreadWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <vector>

using testsupport::WaitUntil;

namespace
{

struct THeard {
    bool Mute;
    int32_t Volume;
};

// An owner as the cutting tools are: its own mute and volume fields and a callback.
struct TOwner {
    bool Mute = true;
    int32_t Volume = 70;
    std::vector<THeard> Heard;
    TVolumeChangeEvent Callback()
    {
        return [this](TObject *, bool NewMute, int32_t NewVolume) { Heard.push_back({NewMute, NewVolume}); };
    }
};

class VolumePopup : public ::testing::Test
{
protected:
    void TearDown() override { FreeVolumeCuttingPopup(); }
    static TFormVolumeCuttingVideo *Popup() { return VolumeCuttingPopup(); }
    static void Step(int64_t Position)
    {
        Popup()->PosBarVolume->SetPosition(Position);
        Popup()->PosBarVolume->OnChangePosMoving(Popup()->PosBarVolume, msProgress, Position);
    }
    static void TimeOut() { Popup()->TimerClose->OnTimer()(Popup()->TimerClose); }
};

} // namespace

TEST_F(VolumePopup, ShowsAboveThePointFadesInAndRebindsWithoutASecondFade)
{
    EXPECT_FALSE(IsVolumeCuttingPopupActive());
    TOwner A, B;
    B.Volume = 20;
    ShowVolumeCuttingPopup(nullptr, 400, 300, A.Callback(), &A.Mute, &A.Volume, 128);
    ASSERT_TRUE(IsVolumeCuttingPopupActive());
    EXPECT_EQ(Popup()->Left(), 400 - 21);
    EXPECT_EQ(Popup()->Top(), 300 - 90);
    EXPECT_EQ(Popup()->PosBarVolume->Max(), 128);
    EXPECT_EQ(Popup()->PosBarVolume->Position(), 70);
    EXPECT_TRUE(Popup()->TimerShow->Enabled());
    EXPECT_TRUE(Popup()->TimerClose->Enabled());
    ASSERT_TRUE(WaitUntil([] { return !Popup()->TimerShow->Enabled(); }, 3000));
    EXPECT_EQ(Popup()->AlphaBlendValue(), 255);

    TFormVolumeCuttingVideo *First = Popup();
    ShowVolumeCuttingPopup(nullptr, 500, 200, B.Callback(), &B.Mute, &B.Volume, 128);
    EXPECT_EQ(Popup(), First);
    EXPECT_EQ(Popup()->Left(), 500 - 21);
    EXPECT_EQ(Popup()->PosBarVolume->Position(), 20);
    EXPECT_FALSE(Popup()->TimerShow->Enabled());
    EXPECT_EQ(Popup()->AlphaBlendValue(), 255);
    Step(33);
    EXPECT_TRUE(A.Heard.empty());
    ASSERT_EQ(B.Heard.size(), 1u);
}

TEST_F(VolumePopup, TheOwnerHearsEachStepAndTheCloseButNotAHide)
{
    TOwner O;
    ShowVolumeCuttingPopup(nullptr, 100, 100, O.Callback(), &O.Mute, &O.Volume, 128);
    Step(40);
    Step(90);
    ASSERT_EQ(O.Heard.size(), 2u);
    EXPECT_EQ(O.Heard[1].Volume, 90);
    EXPECT_TRUE(O.Heard[1].Mute); // always the owner's own mute flag
    EXPECT_EQ(O.Volume, 70);      // the owner applies the value itself

    TimeOut();
    EXPECT_FALSE(IsVolumeCuttingPopupActive());
    EXPECT_TRUE(Popup()->AnimClose());
    ASSERT_EQ(O.Heard.size(), 3u);
    EXPECT_EQ(O.Heard[2].Volume, 90);

    ShowVolumeCuttingPopup(nullptr, 100, 100, O.Callback(), &O.Mute, &O.Volume, 128);
    HideVolumeCuttingPopup();
    EXPECT_FALSE(IsVolumeCuttingPopupActive());
    EXPECT_FALSE(Popup()->TimerClose->Enabled());
    EXPECT_EQ(O.Heard.size(), 3u);
}

// Escape closes the popup at once, and the owner hears the value as at any close; other keys leave
// it open.
TEST_F(VolumePopup, EscapeClosesThePopup)
{
    TOwner O;
    ShowVolumeCuttingPopup(nullptr, 100, 100, O.Callback(), &O.Mute, &O.Volume, 128);
    Step(40);
    QWidget *w = Popup()->Widget();
    w->setFocus();
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(w, &other);
    EXPECT_TRUE(IsVolumeCuttingPopupActive());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &escape);
    EXPECT_FALSE(IsVolumeCuttingPopupActive());
    EXPECT_FALSE(Popup()->TimerClose->Enabled());
    ASSERT_EQ(O.Heard.size(), 2u);
    EXPECT_EQ(O.Heard[1].Volume, 40);
}

TEST_F(VolumePopup, WithoutACallbackTheVolumeArrivesAtTheTimedClose)
{
    TOwner O;
    ShowVolumeCuttingPopup(nullptr, 100, 100, nullptr, &O.Mute, &O.Volume, 128);
    Step(100);
    EXPECT_EQ(O.Volume, 70);
    TimeOut();
    EXPECT_EQ(O.Volume, 100);
}

TEST_F(VolumePopup, OnlyAVisiblePopupOwnsHandles)
{
    EXPECT_FALSE(IsVolumeCuttingPopupHandle(nullptr));
    TOwner O;
    ShowVolumeCuttingPopup(nullptr, 100, 100, O.Callback(), &O.Mute, &O.Volume, 128);
    TFormVolumeCuttingVideo *P = Popup();
    EXPECT_TRUE(IsVolumeCuttingPopupHandle(P->Handle()));
    EXPECT_TRUE(IsVolumeCuttingPopupHandle(P->PanelMain->Handle()));
    TForm Other(nullptr);
    EXPECT_FALSE(IsVolumeCuttingPopupHandle(Other.Handle()));
    HideVolumeCuttingPopup();
    EXPECT_FALSE(IsVolumeCuttingPopupHandle(P->Handle()));
    FreeVolumeCuttingPopup();
    EXPECT_EQ(VolumeCuttingPopup(), nullptr);
}

// Where the popup goes for a button 30 x 30 at (500, 400) in a window (0, 0)-(800, 600): above it when
// that covers nothing to keep clear, else below, else beside it; always inside the window.
TEST(VolumePopupPlace, TheFirstPlaceInsideTheWindowThatCoversNothingToKeep)
{
    const TRect button = Bounds(500, 400, 30, 30);
    const TPoint size{42, 90};
    const TRect window = Rect(0, 0, 800, 600);
    const TRect ruler = Rect(500, 320, 530, 398); // over the button's top, clear of its sides
    const TRect barBelow = Rect(500, 435, 540, 600);
    const TRect rightSide = Rect(530, 300, 800, 600);
    const struct {
        const char *What;
        TRect Button, Window;
        std::vector<TRect> Keep;
        TPoint At;
    } cases[] = {
        {"room above", button, window, {}, {494, 310}},
        {"a ruler above: below", button, window, {ruler}, {494, 430}},
        {"below leaves the window: on the right", button, Rect(0, 0, 800, 480), {ruler}, {530, 370}},
        {"nor right: on the left", button, window, {ruler, barBelow, rightSide}, {458, 370}},
        {"a button at the window's edge: slid in", Bounds(780, 400, 20, 30), window, {}, {758, 310}},
        {"no place fits: above", button, Rect(460, 380, 560, 460), {}, {494, 310}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(VolumeCuttingPopupPlace(c.Button, size, c.Window, c.Keep), c.At);
    }
}
