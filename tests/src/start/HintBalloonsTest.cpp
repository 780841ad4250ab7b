// The tool balloons: when they show, how they fade in, what the black-bar marking does meanwhile,
// and which closings count as seen.
#include "src/start/HintBalloons.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "platform/win/Registry.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{

class TRecordingBalloonHost : public TBalloonHintHost
{
public:
    TRecordingBalloonHost()
    {
        Main = std::make_unique<TForm>(nullptr);
        Main->SetBounds(0, 0, 800, 600);
        for (TBalloonKind k :
             {TBalloonKind::StretchInFrame, TBalloonKind::PanZoom, TBalloonKind::VideoLayers}) {
            auto *b = new TButton(Main.get());
            b->SetParent(Main.get());
            // The buttons are 50 wide and 60 apart, so neighbouring kinds leave a gap of 10 pixels
            // and never overlap.
            b->SetBounds(100 + 60 * int32_t(k), 500, 50, 30);
            Buttons[k] = b;
        }
        Main->Show();
    }
    TCustomForm *Window() override { return Main.get(); }
    // The constructor fills in all three kinds used here; for another kind the map would add and
    // return a null button.
    TControl *Anchor(TBalloonKind Kind) override { return Buttons[Kind]; }
    void SetAnchorHighlighted(TBalloonKind Kind, bool Value) override { Highlighted[Kind] = Value; }
    bool WindowActive() override { return true; }
    int32_t ClipCount() override { return Clips; }
    int32_t SelectedClipKind() override { return Selected; }
    void RefreshPreviewSource() override { ++Refreshes; }

    std::unique_ptr<TForm> Main;
    std::map<TBalloonKind, TButton *> Buttons;
    std::map<TBalloonKind, bool> Highlighted;
    int32_t Clips = 2;
    // 1 stands for a video and 2 for a photo, as the pan and zoom test uses them; -1 means no clip
    // is selected.
    int32_t Selected = 1;
    int32_t Refreshes = 0;
};

// Pan and zoom has two values, one for videos and one for photos, while the other balloons have
// one each.
const char *const SeenValues[] = {"FormHintStretchInFrame", "FormHintPanZoomVideoShow",
                                  "FormHintPanZoomPhotoShow", "FormHintVideoLayersShow"};

class HintBalloonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Application)
            FApp = std::make_unique<TApplication>();
        // The balloons change several option flags and the black-bar marking, so the whole
        // structure is copied and put back rather than single fields.
        Saved = ProgramOptions;
        ProgramOptions.FormHintStretchInFrame = ProgramOptions.HintStretchInFrame = true;
        ProgramOptions.FormHintPanZoomVideo = ProgramOptions.FormHintPanZoomPhoto = true;
        ProgramOptions.HintPanZoomFlag = ProgramOptions.FormHintVideoLayers = true;
        ProgramOptions.MarkPlayerBlackArea = false;
        Forget();
    }
    void TearDown() override
    {
        // The window goes first, so that nothing its destruction changes in the options or the
        // registry outlasts the two steps below.
        Host.reset();
        ProgramOptions = Saved;
        Forget();
    }
    static void Forget()
    {
        TRegistry reg;
        if (OpenSettingsKey(&reg))
            for (const char *v : SeenValues)
                reg.DeleteValue(QString::fromLatin1(v));
    }
    static bool Seen(const char *Value)
    {
        TRegistry reg;
        return OpenSettingsKey(&reg) && reg.ValueExists(QString::fromLatin1(Value));
    }
    // Runs the fade-in to its end; the number of ticks it took.
    static int32_t FadeIn(TFormHintBalloon &B)
    {
        int32_t ticks = 0;
        // The fade-in stops its own timer when it is done. The limit of 100 ends the loop if it
        // never does, and the caller's check of the tick count then fails.
        while (B.TimerShow->Enabled() && ticks < 100) {
            // The first call fetches the handler, the second runs it with the timer as its sender.
            B.TimerShow->OnTimer()(B.TimerShow);
            ++ticks;
        }
        return ticks;
    }

    std::unique_ptr<TApplication> FApp;
    std::unique_ptr<TRecordingBalloonHost> Host = std::make_unique<TRecordingBalloonHost>();
    TProgramOptions Saved;
};

} // namespace

TEST_F(HintBalloonsTest, StretchInFrameBlinksTheBlackBarsAndIsSeenOnceClosed)
{
    ShowHintStretchInFrame(*Host, 100, 495);
    TFormHintBalloon *b = HintBalloon(TBalloonKind::StretchInFrame);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(IsHintStretchInFrameVisible());
    EXPECT_TRUE(Host->Highlighted[TBalloonKind::StretchInFrame]);
    EXPECT_EQ(b->Image->Width(), 215);
    EXPECT_EQ(b->LabelHint->Caption(), QString::fromUtf16(u"Убрать черные полосы"));
    // 51 ticks bring the opacity to 255, an average of 5 a tick.
    EXPECT_EQ(FadeIn(*b), 51);
    EXPECT_EQ(b->AlphaBlendValue(), 255);
    // On after the fade-in, off 1.3 s later, on again.
    EXPECT_TRUE(ProgramOptions.MarkPlayerBlackArea);
    EXPECT_TRUE(b->TimerPlayer->Enabled());
    // Each call of this handler flips the marking, so two calls bring it back to on.
    b->TimerPlayerTimer(b->TimerPlayer);
    EXPECT_FALSE(ProgramOptions.MarkPlayerBlackArea);
    b->TimerPlayerTimer(b->TimerPlayer);
    EXPECT_TRUE(ProgramOptions.MarkPlayerBlackArea);
    EXPECT_TRUE(b->TimerClose->Enabled());
    EXPECT_EQ(b->TimerClose->Interval(), 15000u);

    // Closing hides the balloon but does not free it, which is why b can still be read below.
    b->ButtonCloseHintClick(b->ButtonCloseHint);
    EXPECT_FALSE(IsHintStretchInFrameVisible());
    EXPECT_FALSE(ProgramOptions.MarkPlayerBlackArea);
    EXPECT_FALSE(b->TimerPlayer->Enabled());
    EXPECT_FALSE(Host->Highlighted[TBalloonKind::StretchInFrame]);
    EXPECT_FALSE(ProgramOptions.FormHintStretchInFrame);
    EXPECT_FALSE(ProgramOptions.HintStretchInFrame);
    EXPECT_TRUE(Seen("FormHintStretchInFrame"));
    // Seen: never again.
    ShowHintStretchInFrame(*Host, 100, 495);
    EXPECT_FALSE(IsHintStretchInFrameVisible());
}

TEST_F(HintBalloonsTest, AToolGoneDuringTheFadeInClosesItUnrecorded)
{
    ShowHintStretchInFrame(*Host, 100, 495);
    TFormHintBalloon *b = HintBalloon(TBalloonKind::StretchInFrame);
    ASSERT_NE(b, nullptr);
    // The first tick finds the button enabled and the fade goes on. The tool is checked again on
    // every tick, so the next one, with the button disabled, closes the balloon.
    b->TimerShow->OnTimer()(b->TimerShow);
    Host->Buttons[TBalloonKind::StretchInFrame]->SetEnabled(false);
    b->TimerShow->OnTimer()(b->TimerShow);
    EXPECT_FALSE(IsHintStretchInFrameVisible());
    EXPECT_TRUE(ProgramOptions.FormHintStretchInFrame);
    EXPECT_FALSE(Seen("FormHintStretchInFrame"));
    EXPECT_EQ(b->TimerShow->Tag(), 0);

    // The close routine without recording leaves it pending too; with recording it is seen.
    Host->Buttons[TBalloonKind::StretchInFrame]->SetEnabled(true);
    ShowHintStretchInFrame(*Host, 100, 495);
    CloseHintStretchInFrame(false);
    EXPECT_TRUE(ProgramOptions.FormHintStretchInFrame);
    ShowHintStretchInFrame(*Host, 100, 495);
    CloseHintStretchInFrame(true);
    EXPECT_FALSE(ProgramOptions.FormHintStretchInFrame);
}

TEST_F(HintBalloonsTest, PanZoomShownForAVideoAndClosedOnAPhotoIsSeenForBoth)
{
    Host->Selected = 1;
    ShowHintPanZoom(*Host, 160, 495);
    TFormHintBalloon *b = HintBalloon(TBalloonKind::PanZoom);
    ASSERT_NE(b, nullptr);
    b->TimerShow->OnTimer()(b->TimerShow);
    EXPECT_EQ(b->LabelHint->Caption(), QString::fromUtf16(u"Оживите ваше видео с эффектом движения!"));
    // Shown again while up: only the countdown starts over.
    ShowHintPanZoom(*Host, 160, 495);
    EXPECT_TRUE(b->TimerShow->Enabled());
    FadeIn(*b);
    // The selection changes while the balloon is up. Closing must not go by the clip selected at
    // that moment alone, or the video flag would stay set and the balloon would return.
    Host->Selected = 2;
    b->TimerClose->OnTimer()(b->TimerClose);
    EXPECT_FALSE(IsHintPanZoomVisible());
    // AnimClose tells the two endings apart: true when the countdown closes the balloon, false
    // when the user presses its close button, as the video layers test checks.
    EXPECT_TRUE(b->AnimClose());
    EXPECT_FALSE(ProgramOptions.FormHintPanZoomPhoto);
    EXPECT_FALSE(ProgramOptions.FormHintPanZoomVideo);
    EXPECT_FALSE(ProgramOptions.HintPanZoomFlag);
    EXPECT_TRUE(Seen("FormHintPanZoomPhotoShow"));
    EXPECT_TRUE(Seen("FormHintPanZoomVideoShow"));

    // Nothing without a wanted clip.
    ProgramOptions.FormHintPanZoomVideo = true;
    Host->Selected = -1;
    ShowHintPanZoom(*Host, 160, 495);
    EXPECT_FALSE(IsHintPanZoomVisible());
}

TEST_F(HintBalloonsTest, VideoLayersNeedClipsAndLongTextsWidenTheBalloon)
{
    // With no clips the call is refused without being recorded, so the same call succeeds once
    // there are three.
    Host->Clips = 0;
    ShowHintVideoLayers(*Host, 220, 495);
    EXPECT_FALSE(IsHintVideoLayersVisible());
    Host->Clips = 3;
    ShowHintVideoLayers(*Host, 220, 495);
    ASSERT_TRUE(IsHintVideoLayersVisible());
    TFormHintBalloon *b = HintBalloon(TBalloonKind::VideoLayers);
    EXPECT_GE(b->Image->Width(), 330);
    FadeIn(*b);
    b->ButtonCloseHintClick(b->ButtonCloseHint);
    EXPECT_FALSE(b->AnimClose());
    EXPECT_FALSE(ProgramOptions.FormHintVideoLayers);
    EXPECT_TRUE(Seen("FormHintVideoLayersShow"));

    // The second argument is the least width. One long text in the list is enough to exceed it,
    // even beside a short one.
    EXPECT_EQ(BalloonWidthFor({QStringLiteral("short")}, 330), 330);
    const QString longText(60, QLatin1Char('W'));
    EXPECT_GT(BalloonWidthFor({QStringLiteral("short"), longText}, 330), 330);
}

// A tool button near the window's right edge: the balloon keeps its whole text inside the window.
TEST_F(HintBalloonsTest, ABalloonAtTheWindowsRightEdgeStaysInsideIt)
{
    TButton *button = Host->Buttons[TBalloonKind::StretchInFrame];
    button->SetLeft(Host->Main->ClientWidth() - button->Width());
    // Balloons are placed in screen co-ordinates. In a client area 800 wide the button starts at
    // 750 and the point lies at 747, so a bubble 215 wide starting there would end at 962 and has
    // to be moved left.
    const TPoint at = button->ClientToScreen({-3, 5});
    ShowHintStretchInFrame(*Host, at.X, at.Y);
    TFormHintBalloon *b = HintBalloon(TBalloonKind::StretchInFrame);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->Visible());
    // The balloon and the main window have different origins, so the bubble's corner goes through
    // screen co-ordinates before it is compared with the window's width.
    const TPoint right = Host->Main->ScreenToClient(
        b->ClientToScreen({b->Image->Left() + b->Image->Width(), b->Image->Top() + b->Image->Height()}));
    EXPECT_LE(right.X, Host->Main->ClientWidth());
    // Only the horizontal place gives way; the bubble's bottom edge stays at the height asked for.
    EXPECT_EQ(right.Y, Host->Main->ScreenToClient(at).Y);
    b->CloseHint(false);
}

TEST_F(HintBalloonsTest, AResizedWindowTakesVisibleBalloonsToTheirButtons)
{
    // Both start at 10, away from their buttons, so the corners can only match below if the move
    // really happened.
    ShowHintStretchInFrame(*Host, 10, 495);
    ShowHintPanZoom(*Host, 10, 495);
    TFormHintBalloon *stretch = HintBalloon(TBalloonKind::StretchInFrame);
    TFormHintBalloon *pan = HintBalloon(TBalloonKind::PanZoom);
    ASSERT_NE(stretch, nullptr);
    ASSERT_NE(pan, nullptr);
    // The buttons move as a resize would move them.
    Host->Buttons[TBalloonKind::StretchInFrame]->SetLeft(300);
    Host->Buttons[TBalloonKind::PanZoom]->SetLeft(400);
    MoveVisibleHintBalloons(*Host);
    // The offset from the button differs by kind: 3 pixels left of its edge for the black-bar
    // balloon, 13 pixels inside it for pan and zoom.
    const TPoint s = Host->Buttons[TBalloonKind::StretchInFrame]->ClientToScreen({-3, 5});
    const TPoint p = Host->Buttons[TBalloonKind::PanZoom]->ClientToScreen({13, 5});
    // The bubble's bottom-left corner is at the point.
    const auto corner = [](TFormHintBalloon *B) {
        return B->ClientToScreen({B->Image->Left(), B->Image->Top() + B->Image->Height()});
    };
    EXPECT_EQ(corner(stretch).X, s.X);
    EXPECT_EQ(corner(stretch).Y, s.Y);
    EXPECT_EQ(corner(pan).X, p.X);
    EXPECT_EQ(corner(pan).Y, p.Y);

    // A closed balloon stays where it was.
    stretch->CloseHint(false);
    const int32_t left = stretch->Image->Left();
    Host->Buttons[TBalloonKind::StretchInFrame]->SetLeft(200);
    MoveVisibleHintBalloons(*Host);
    EXPECT_EQ(stretch->Image->Left(), left);
}

TEST_F(HintBalloonsTest, TheSkinAnimatesWindowsWhileABalloonShowsAndDialogsAfterwards)
{
    TsSkinManager skin(nullptr);
    skin.SetActive(true);
    for (auto show : {ShowHintStretchInFrame, ShowHintPanZoom, ShowHintVideoLayers}) {
        // Cleared before every round, so a flag found set afterwards was set by this show call and
        // not by the previous balloon.
        skin.AnimEffects.FormShow.Active = skin.AnimEffects.FormHide.Active = false;
        skin.AnimEffects.DialogShow.Active = false;
        // The host's defaults, two clips and a selected video, meet the conditions of all three
        // balloons.
        show(*Host, 100, 495);
        EXPECT_TRUE(skin.AnimEffects.FormShow.Active);
        EXPECT_TRUE(skin.AnimEffects.FormHide.Active);
        EXPECT_TRUE(skin.AnimEffects.DialogShow.Active);
        // The outer loop holds functions, not kinds, so every kind is tried and whichever balloon
        // is visible gets closed.
        for (TBalloonKind k :
             {TBalloonKind::StretchInFrame, TBalloonKind::PanZoom, TBalloonKind::VideoLayers})
            if (TFormHintBalloon *b = HintBalloon(k); b && b->Visible())
                b->CloseHint(false);
        // Closing turns the window animations off again but leaves the dialog animation on.
        EXPECT_FALSE(skin.AnimEffects.FormShow.Active);
        EXPECT_FALSE(skin.AnimEffects.FormHide.Active);
        EXPECT_TRUE(skin.AnimEffects.DialogShow.Active);
    }
    skin.SetActive(false);
}
