// The panel's frame: which categories and General sections a clip kind shows, where a refresh
// moves a category the new clip cannot show, the category captions' offset, wheel scrolling and
// the stores that closing runs.
#include "src/clipeditors/panel/FormOptions.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"
#include "platform/views/Image32.h"
#include "src/clipeditors/hints/FormHintImprove.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/ProgramConsts.h"
#include "tests/src/clipeditors/panel/PanelTestHost.h"

#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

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

namespace
{

// The shown controls of the panel that hold no shown controls of their own, on the screen.
void CollectShownLeaves(const QWidget *W, const QWidget *Skip, std::vector<std::pair<QString, QRect>> &Out)
{
    bool leaf = true;
    for (const QObject *o : W->children())
        if (const auto *child = qobject_cast<const QWidget *>(o);
            child && child->isVisible() && TControl::FromWidget(const_cast<QWidget *>(child))) {
            leaf = false;
            if (child != Skip)
                CollectShownLeaves(child, Skip, Out);
        }
    if (!leaf)
        return;
    const TControl *c = TControl::FromWidget(const_cast<QWidget *>(W));
    const QRect at(W->mapToGlobal(QPoint(0, 0)), W->size());
    if (!at.isEmpty())
        Out.emplace_back(c ? c->Name() : QString(), at);
}

} // namespace

// Wherever the improvements button stands, the hint hangs from it inside the main window and covers
// none of the panel's other controls, on any of its pages.
TEST(FormOptionsTest, TheImprovementsHintCoversNoOtherControlOfThePanel)
{
    std::unique_ptr<TApplication> application;
    if (!Application)
        application = std::make_unique<TApplication>();
    TForm main(nullptr);
    main.SetBorderStyle(bsNone);
    main.SetBounds(60, 40, 1400, 860);
    Application->SetMainForm(&main);
    main.Show();
    const struct {
        const char *Kind;
        bool Video;
        int32_t Width;
    } cases[] = {{"photo", false, 435}, {"video", true, 435}, {"photo", false, 659}, {"video", true, 659}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Kind << " at " << c.Width);
        ProgramOptions.FormHintImprove = true;
        TPanelTestHost host;
        host.Select(c.Video ? host.AddVideo() : host.AddPhoto());
        TFormOptions form(nullptr, &host);
        form.SetParent(&main);
        form.SetBounds(127, 40, c.Width, 560);
        form.RefrOptions();
        form.Show();
        form.TimerHintImprove->OnTimer()(form.TimerHintImprove);
        ASSERT_TRUE(IsHintImproveVisible());
        const TImage32 *picture = FormHintImprove()->Image;
        const TPoint corner = picture->ClientToScreen({0, 0});
        const QRect balloon(corner.X, corner.Y, picture->Width(), picture->Height());
        const TPoint mainCorner = main.ClientToScreen({0, 0});
        EXPECT_TRUE(
            QRect(mainCorner.X, mainCorner.Y, main.ClientWidth(), main.ClientHeight()).contains(balloon));
        // Its pointer's tip is on the button.
        const TPoint button = form.ButtonCtgImprovement->ClientToScreen({0, 0});
        const QRect target(button.X, button.Y, form.ButtonCtgImprovement->Width(),
                           form.ButtonCtgImprovement->Height());
        EXPECT_TRUE(target.contains(corner.X + 37, corner.Y + 4));
        // Its lines stay on the bubble, clear of its close button.
        const TsLabel *lines = FormHintImprove()->LabelHint1;
        const QRect text(lines->Left(), lines->Top(), lines->Width(), lines->Height());
        const TImageButton *close = FormHintImprove()->ButtonCloseHint;
        EXPECT_TRUE(QRect(4, 12, picture->Width() - 7, picture->Height() - 13).contains(text));
        EXPECT_FALSE(text.intersects(QRect(close->Left(), close->Top(), close->Width(), close->Height())));
        for (int32_t page = 0; page < 5; ++page) {
            const auto category = TOptionsCategory(page);
            if (!form.CategoryButton(category)->Visible())
                continue;
            form.ShowCategory(category);
            form.Realign();
            std::vector<std::pair<QString, QRect>> shown;
            CollectShownLeaves(form.Widget(), form.ButtonCtgImprovement->Widget(), shown);
            for (const auto &[name, at] : shown)
                EXPECT_FALSE(at.intersects(balloon)) << "page " << page << ": " << name.toStdString();
        }
        form.Hide();
        FreeFormHintImprove();
    }
    ProgramOptions.FormHintImprove = false;
    Application->SetMainForm(nullptr);
}

// The panel's container hidden (another page of the main window opened): the hint goes with it.
TEST(FormOptionsTest, TheImprovementsHintGoesWhenThePanelsContainerHides)
{
    std::unique_ptr<TApplication> application;
    if (!Application)
        application = std::make_unique<TApplication>();
    TForm main(nullptr);
    main.SetBorderStyle(bsNone);
    main.SetBounds(60, 40, 1200, 800);
    Application->SetMainForm(&main);
    main.Show();
    ProgramOptions.FormHintImprove = true;
    {
        TPanel container(&main);
        container.SetParent(&main);
        container.SetBounds(120, 40, 659, 600);
        TPanelTestHost host;
        host.Select(host.AddPhoto());
        TFormOptions form(nullptr, &host);
        form.SetParent(&container);
        form.SetBounds(0, 0, 659, 600);
        form.Show();
        form.TimerHintImprove->OnTimer()(form.TimerHintImprove);
        ASSERT_TRUE(IsHintImproveVisible());
        container.SetVisible(false);
        EXPECT_FALSE(IsHintImproveVisible());
    }
    FreeFormHintImprove();
    ProgramOptions.FormHintImprove = false;
    Application->SetMainForm(nullptr);
}
