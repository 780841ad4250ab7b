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

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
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

// A borderless main window shown at the given place, the panels' parent in the hint tests; makes
// the application when no test made one before.
struct TShownMainForm {
    std::unique_ptr<TApplication> App;
    TForm Main{nullptr};
    TShownMainForm(int32_t Left, int32_t Top, int32_t Width, int32_t Height)
        : App(Application ? nullptr : std::make_unique<TApplication>())
    {
        Main.SetBorderStyle(bsNone);
        Main.SetBounds(Left, Top, Width, Height);
        Application->SetMainForm(&Main);
        Main.Show();
    }
};

} // namespace

// The improvements hint: armed by a showing, offered 800 ms later at the improvements button of the
// panel docked in the main window, gone with the panel, and following the panel when it moves.
TEST(FormOptionsTest, ImprovementsHintStandsAtItsButtonAndFollowsThePanel)
{
    TShownMainForm shown(120, 80, 1000, 700);
    TForm &main = shown.Main;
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

// Wherever the improvements button stands, the hint hangs from it inside the main window at its
// full size, each of its lines whole on one line of the bubble.
TEST(FormOptionsTest, TheImprovementsHintHoldsItsLinesWholeAtItsButton)
{
    TShownMainForm shown(60, 40, 1400, 860);
    TForm &main = shown.Main;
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
        EXPECT_EQ(QSize(picture->Width(), picture->Height()), QSize(195, 115));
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
        // Its lines stay on the bubble, clear of its close button, none broken or cut.
        TsLabel *lines = FormHintImprove()->LabelHint1;
        const QRect text(lines->Left(), lines->Top(), lines->Width(), lines->Height());
        const TImageButton *close = FormHintImprove()->ButtonCloseHint;
        EXPECT_TRUE(QRect(4, 12, picture->Width() - 7, picture->Height() - 13).contains(text));
        EXPECT_FALSE(text.intersects(QRect(close->Left(), close->Top(), close->Width(), close->Height())));
        EXPECT_FALSE(lines->WordWrap());
        const QFontMetrics metrics(lines->Font().ToQFont());
        const QStringList captions = lines->Caption().split(QStringLiteral("\r\n"));
        EXPECT_EQ(captions.size(), 4);
        for (const QString &line : captions)
            EXPECT_LE(metrics.horizontalAdvance(line), lines->Width()) << line.toStdString();
        EXPECT_GE(lines->Height(), int32_t(captions.size()) * metrics.height());
        form.Hide();
        FreeFormHintImprove();
    }
    ProgramOptions.FormHintImprove = false;
    Application->SetMainForm(nullptr);
}

namespace
{

// Pixels of the hint's bubble colour within Area of the window.
int BubblePixels(TForm &Window, const QRect &Area)
{
    const QImage shot = Window.Widget()->grab().toImage();
    int count = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (const QColor c = shot.pixelColor(x, y); std::abs(c.red() - 0x33) < 4 &&
                                                        std::abs(c.green() - 0x3D) < 4 &&
                                                        std::abs(c.blue() - 0x61) < 4)
                ++count;
    return count;
}

} // namespace

// The user leaves the panel, with or without a press that starts the hint's fade-out: nothing of
// the hint stays over what shows in its place.
TEST(FormOptionsTest, LeavingThePanelTakesItsImprovementsHintWithItsFadeOut)
{
    TShownMainForm shown(60, 40, 1200, 800);
    TForm &main = shown.Main;
    enum class TLeave { PanelClosed, OtherPage, OtherClip };
    const struct {
        const char *Name;
        TLeave Leave;
        bool PressFirst;
    } cases[] = {{"panel closed after a press", TLeave::PanelClosed, true},
                 {"another page after a press", TLeave::OtherPage, true},
                 {"another clip", TLeave::OtherClip, false},
                 {"another clip after a press", TLeave::OtherClip, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ProgramOptions.FormHintImprove = true;
        TPanel container(&main);
        container.SetParent(&main);
        container.SetBounds(120, 40, 659, 600);
        TPanelTestHost host;
        const int32_t photo = host.AddPhoto();
        const int32_t video = host.AddVideo();
        host.Select(photo);
        TFormOptions form(nullptr, &host);
        form.SetParent(&container);
        form.SetBounds(0, 0, 659, 600);
        form.RefrOptions();
        form.Show();
        form.TimerHintImprove->OnTimer()(form.TimerHintImprove);
        ASSERT_TRUE(IsHintImproveVisible());
        TFormHintImprove *hint = FormHintImprove();
        while (hint->TimerShow->Enabled())
            hint->TimerShow->OnTimer()(hint->TimerShow);
        const QRect area(hint->Widget()->pos(), hint->Widget()->size());
        ASSERT_GT(BubblePixels(main, area), 1000);
        if (c.PressFirst)
            hint->FormDeactivate(hint);
        switch (c.Leave) {
        case TLeave::PanelClosed:
            form.Hide();
            break;
        case TLeave::OtherPage:
            container.SetVisible(false);
            break;
        case TLeave::OtherClip:
            host.Select(video);
            form.RefrOptions();
            break;
        }
        EXPECT_FALSE(IsHintImproveVisible());
        EXPECT_EQ(BubblePixels(main, area), 0);
        FreeFormHintImprove();
    }
    ProgramOptions.FormHintImprove = false;
    Application->SetMainForm(nullptr);
}

// The panel's container hidden (another page of the main window opened): the hint goes with it.
TEST(FormOptionsTest, TheImprovementsHintGoesWhenThePanelsContainerHides)
{
    TShownMainForm shown(60, 40, 1200, 800);
    TForm &main = shown.Main;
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
