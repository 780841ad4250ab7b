// The panel's frame: which categories and General sections a clip kind shows, where a refresh
// moves a category the new clip cannot show, the category captions' offset, wheel scrolling and
// the stores that closing runs.
#include "src/clipeditors/panel/FormOptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/hints/FormHintImprove.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/src/clipeditors/panel/PanelTestHost.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using paneltest::TPanelTestHost;

struct TKindCase {
    const char *Name;
    int32_t (*Add)(TPanelTestHost &);
    bool Speed, Motion, Cut, Flip, Sound, Titles;
};

TEST(FormOptionsTest, EachClipKindShowsItsCategoriesAndGeneralSections)
{
    const TKindCase cases[] = {
        {"video", [](TPanelTestHost &H) { return H.AddVideo(); }, true, true, true, true, true, false},
        {"photo", [](TPanelTestHost &H) { return H.AddPhoto(); }, false, true, false, true, false, false},
        {"slide", [](TPanelTestHost &H) { return H.AddSlide(); }, false, false, false, false, false, false},
        {"title", [](TPanelTestHost &H) { return H.AddTitle(); }, false, false, false, false, false, true},
    };
    for (const TKindCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TPanelTestHost host;
        host.Select(c.Add(host));
        TFormOptions form(nullptr, &host);
        form.RefrOptions();
        EXPECT_TRUE(form.ButtonCtgGeneral->Visible());
        EXPECT_EQ(form.ButtonCtgSpeed->Visible(), c.Speed);
        EXPECT_EQ(form.ButtonCtgMotion->Visible(), c.Motion);
        EXPECT_TRUE(form.ButtonCtgQuality->Visible());
        EXPECT_TRUE(form.ButtonCtgImprovement->Visible());
        EXPECT_EQ(form.Duration->PanelCut->Visible(), c.Cut);
        EXPECT_EQ(form.Duration->PanelDurPhoto->Visible(), !c.Cut);
        EXPECT_EQ(form.PanelEditFlip->Visible(), c.Flip);
        EXPECT_EQ(form.PanelAudioVolume->Visible(), c.Sound);
        EXPECT_EQ(form.PanelEditTitles->Visible(), c.Titles);
        // The column from the top: General, Speed, Motion, Image, Improvements.
        EXPECT_LT(form.ButtonCtgGeneral->Top(), form.ButtonCtgQuality->Top());
        EXPECT_LT(form.ButtonCtgQuality->Top(), form.ButtonCtgImprovement->Top());
        if (c.Motion) {
            EXPECT_LT(form.ButtonCtgMotion->Top(), form.ButtonCtgQuality->Top());
        }
    }
}

TEST(FormOptionsTest, ARefreshMovesACategoryTheNewClipCannotShow)
{
    struct {
        TOptionsCategory Current;
        int32_t Kind;
        TOptionsCategory After;
    } const cases[] = {
        {TOptionsCategory::Speed, 3, TOptionsCategory::Quality},
        {TOptionsCategory::Speed, 2, TOptionsCategory::Quality},
        {TOptionsCategory::Speed, 1, TOptionsCategory::Speed},
        {TOptionsCategory::Motion, 4, TOptionsCategory::General},
        {TOptionsCategory::Motion, 2, TOptionsCategory::Motion},
        {TOptionsCategory::Improvement, 4, TOptionsCategory::Improvement},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CategoryAfterRefresh(c.Current, c.Kind), c.After) << int(c.Current) << " kind " << c.Kind;

    // Through the panel: a slide selected while Speed shows opens Image.
    TPanelTestHost host;
    const int32_t video = host.AddVideo();
    const int32_t slide = host.AddSlide();
    host.Select(video);
    TFormOptions form(nullptr, &host);
    form.ButtonCtgGeneralClick(form.ButtonCtgSpeed);
    ASSERT_EQ(form.CurrentCategory(), TOptionsCategory::Speed);
    host.Select(slide);
    form.RefrOptions();
    EXPECT_EQ(form.CurrentCategory(), TOptionsCategory::Quality);
    EXPECT_TRUE(form.ButtonCtgQuality->Down());
    EXPECT_FALSE(form.ButtonCtgSpeed->Down());
    EXPECT_TRUE(form.PanelQuality->Visible());
    EXPECT_FALSE(form.PanelSpeed->Visible());
}

TEST(FormOptionsTest, CategoryCaptionsAndWheel)
{
    // Captions start 16 px in; a caption too wide shifts all of them left, never below 0.
    EXPECT_EQ(CategoryTextOffset(167, 100), 16);
    EXPECT_EQ(CategoryTextOffset(167, 151), 16);
    EXPECT_EQ(CategoryTextOffset(167, 152), 15);
    EXPECT_EQ(CategoryTextOffset(167, 400), 0);
    // 10 px a wheel message, down for a negative delta, within the range.
    EXPECT_EQ(WheelScrollPosition(0, -120, 300), 10);
    EXPECT_EQ(WheelScrollPosition(50, 120, 300), 40);
    EXPECT_EQ(WheelScrollPosition(5, 120, 300), 0);
    EXPECT_EQ(WheelScrollPosition(295, -120, 300), 300);
}

// The main window's tool test re-applies the background rule: a fitted video shows the section
// before its sound while stretch-in-frame is enabled, and General shrinks when it goes.
TEST(FormOptionsTest, TheToolStateShowsOrHidesTheBackgroundSection)
{
    TPanelTestHost host;
    host.Select(host.AddVideo());
    host.ItemAt(0)->PositionInfo.Tp = 1;
    host.StretchEnabled = true;
    TFormOptions form(nullptr, &host);
    form.RefrOptions();
    ASSERT_TRUE(form.PanelEditBackground->Visible());
    EXPECT_LE(form.PanelEditBackground->Top(), form.PanelAudioVolume->Top());
    const int32_t withBackground = form.PanelGeneral->Height();

    host.StretchEnabled = false;
    form.ApplyBackgroundToolRule();
    EXPECT_FALSE(form.PanelEditBackground->Visible());
    EXPECT_LT(form.PanelGeneral->Height(), withBackground);
    host.StretchEnabled = true;
    form.ApplyBackgroundToolRule();
    EXPECT_TRUE(form.PanelEditBackground->Visible());
    EXPECT_EQ(form.PanelGeneral->Height(), withBackground);

    // A clip not placed by fitting never shows it.
    host.ItemAt(0)->PositionInfo.Tp = 0;
    form.ApplyBackgroundToolRule();
    EXPECT_FALSE(form.PanelEditBackground->Visible());
}

TEST(FormOptionsTest, ClosingStoresAPendingEffectChangeAndHidesTheContainer)
{
    TPanelTestHost host;
    host.Select(host.AddPhoto());
    TFormOptions form(nullptr, &host);
    form.Services().fModifyQuality = true;
    form.Services().RestartSynchr();
    form.ButtonCloseClick(form.ButtonOptionsClose);
    EXPECT_EQ(host.EffectStores, 1);
    EXPECT_EQ(host.Synchs, 1);
    EXPECT_FALSE(form.Services().TimerSynchr->Enabled());
    EXPECT_EQ(host.Hides, 1);
    EXPECT_TRUE(form.TrackingSourceImprove.isEmpty());
}

TEST(FormOptionsTest, ShowingThePanelStopsAVoiceRecording)
{
    TPanelTestHost host;
    host.Select(host.AddPhoto());
    TFormOptions form(nullptr, &host);
    EXPECT_EQ(host.RecordingStops, 0);
    form.Show();
    EXPECT_EQ(host.RecordingStops, 1);
    form.Close();
}

TEST(FormOptionsTest, WithoutASelectedClipNothingIsRefreshed)
{
    TPanelTestHost host;
    host.AddPhoto();
    TFormOptions form(nullptr, &host);
    form.RefrOptions();
    form.ButtonCtgGeneralClick(form.ButtonCtgMotion);
    EXPECT_TRUE(host.Records.empty());
    TFormOptions bare(nullptr, nullptr);
    bare.RefrOptions();
    bare.ButtonCloseClick(nullptr);
}

} // namespace

// The improvements hint: armed by a showing, offered 800 ms later at the improvements button of the
// panel docked in the main window, gone with the panel, and following the panel when it moves.
TEST(FormOptionsTest, ImprovementsHintStandsAtItsButtonAndFollowsThePanel)
{
    std::unique_ptr<TApplication> application;
    if (!Application)
        application = std::make_unique<TApplication>();
    TForm main(nullptr);
    main.SetBorderStyle(bsNone);
    main.SetBounds(120, 80, 1000, 700);
    Application->SetMainForm(&main);
    main.Show();
    ProgramOptions.FormHintImprove = true;
    TPanelTestHost host;
    host.Select(host.AddVideo());
    {
        TFormOptions form(nullptr, &host);
        form.SetParent(&main);
        form.SetBounds(300, 40, 659, 600);
        EXPECT_FALSE(form.TimerHintImprove->Enabled());
        form.Show();
        EXPECT_EQ(form.TimerHintImprove->Interval(), 800u);
        ASSERT_TRUE(form.TimerHintImprove->Enabled());
        form.TimerHintImprove->OnTimer()(form.TimerHintImprove);
        EXPECT_FALSE(form.TimerHintImprove->Enabled());
        ASSERT_TRUE(IsHintImproveVisible());
        const auto at = [&] { return FormHintImprove()->Image->ClientToScreen({0, 0}); };
        const auto button = [&] {
            return form.ButtonCtgImprovement->ClientToScreen({15, form.ButtonCtgImprovement->Height() - 6});
        };
        EXPECT_EQ(at(), button());
        // The full list, over the main window.
        EXPECT_TRUE(FormHintImprove()->LabelHint1->Visible());
        EXPECT_EQ(FormHintImprove()->Host(), &main);
        form.SetBounds(360, 90, 659, 600);
        EXPECT_EQ(at(), button());
        // Hidden, the panel disarms its timer and the hint goes at its next fade step.
        form.Hide();
        EXPECT_FALSE(FormHintImprove()->ContextVisible());
    }
    EXPECT_FALSE(FormHintImprove()->ContextVisible());
    FreeFormHintImprove();
    ProgramOptions.FormHintImprove = false;
    Application->SetMainForm(nullptr);
}
