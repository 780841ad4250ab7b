#include "src/clipeditors/panel/SpeedSection.h"

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SkinControls.h"
#include "src/foundation/Languages.h"
#include "src/project/SpeedScale.h"
#include "tests/common/TestSupport.h"
#include "tests/src/clipeditors/panel/SectionTestHost.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>
#include <utility>

using sectiontest::TSectionTestHost;

namespace
{

struct TSpeedFixture {
    TSpeedFixture()
    {
        Host.AddVideo(10000);
        Host.AddVideo(8000);
        Host.AddPhoto();
        Host.Selected = 0;
        Form = std::make_unique<TFormOptions>(nullptr, &Host);
        Form->ShowCategory(TOptionsCategory::Speed);
    }
    TSpeedSection &Section() { return static_cast<TSpeedSection &>(*Form->Speed); }
    float SpeedOf(int32_t Index) const { return Host.ItemAt(Index)->UpdateVideo.SpeedVideo; }

    TSectionTestHost Host;
    std::unique_ptr<TFormOptions> Form;
};

} // namespace

TEST(SpeedSectionTest, APressOnTheBarJumpsTheThumbUnderThePointer)
{
    struct Case {
        int32_t X;
        int32_t Position;
    };
    // A bar 391 pixels wide; the two ends lie beyond the range and are clamped.
    const Case cases[] = {{12, -75}, {13, -74}, {196, 88}, {379, 250}, {0, -75}, {391, 250}};
    for (const Case &c : cases)
        EXPECT_EQ(SpeedScale::PositionOfPress(SpeedScale::BarMin, SpeedScale::BarMax, 391, c.X, 7),
                  c.Position)
            << c.X;
    // Too narrow to aim on: the thumb stays.
    EXPECT_EQ(SpeedScale::PositionOfPress(SpeedScale::BarMin, SpeedScale::BarMax, 20, 10, 7), 7);

    TSpeedFixture f;
    TSpeedSection &s = f.Section();
    s.SpeedBar->SetWidth(391);
    for (const Case &c : cases) {
        s.PointerInBar = [&] { return c.X; };
        s.SpeedBarMouseDown();
        EXPECT_EQ(s.SpeedBar->Position(), c.Position) << c.X;
        // While the button is held the list shows "other".
        EXPECT_EQ(s.SpeedBox->ItemIndex(), c.Position == 0 ? 3 : SpeedScale::OtherIndex) << c.X;
        s.SpeedBarMouseUp();
    }
}

// The thumb taken by its middle and let go on a mark gives that mark's speed: the marks stand
// where the bar puts its thumb for their speeds. (Between two marks the speed is the one under the
// pointer; a click on a mark gives its speed exactly.)
TEST(SpeedSectionTest, TheThumbDraggedOntoAMarkGivesItsSpeed)
{
    TSpeedFixture f;
    f.Form->SetBounds(0, 0, 460, 700);
    f.Form->Show();
    TSpeedSection &s = f.Section();
    auto *bar = static_cast<QSlider *>(s.SpeedBar->Widget());
    const auto send = [&](QEvent::Type Type, int X) {
        const QPointF at(X, bar->height() / 2);
        QMouseEvent e(Type, at, bar->mapToGlobal(at), Qt::LeftButton,
                      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    for (const int32_t mark : {0, 3, 5, 9, 13}) {
        QStyleOptionSlider o;
        o.initFrom(bar);
        o.orientation = Qt::Horizontal;
        o.minimum = bar->minimum();
        o.maximum = bar->maximum();
        o.sliderPosition = o.sliderValue = bar->value();
        const int grab =
            bar->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, bar).center().x();
        TImage *tick = s.Image_MarkerBand[size_t(mark)];
        const int target = tick->Widget()->mapTo(bar->window(), QPoint(tick->Width() / 2, 0)).x() -
                           bar->mapTo(bar->window(), QPoint(0, 0)).x();
        s.PointerInBar = [&] { return grab; };
        send(QEvent::MouseButtonPress, grab);
        send(QEvent::MouseMove, (grab + target) / 2);
        send(QEvent::MouseMove, target);
        send(QEvent::MouseButtonRelease, target);
        // Within the pixel aimed at: a step of the bar is less than a pixel wide here.
        EXPECT_NEAR(s.SpeedBar->Position(), SpeedScale::BarMin + 25 * mark, 1) << "mark " << mark;
    }
}

TEST(SpeedSectionTest, TheBarSetsTheClipsSpeedAndTheValueText)
{
    TSpeedFixture f;
    TSpeedSection &s = f.Section();
    EXPECT_EQ(s.SpeedValueLabel->Caption(), "1x");
    EXPECT_FALSE(s.SpeedResetButton->Enabled());
    struct Case {
        int32_t Position;
        const char *Text;
        float Speed;
        int32_t ListIndex;
    };
    const Case cases[] = {{50, "2x", 2.0f, 5},     {51, "2.04x", 2.04f, 14}, {-75, "0.25x", 0.25f, 0},
                          {250, "10x", 10.0f, 13}, {25, "1.50x", 1.5f, 4},   {0, "1x", 1.0f, 3}};
    for (const Case &c : cases) {
        s.SpeedBar->SetTag(1);
        s.SpeedBar->SetPosition(c.Position);
        s.SpeedBarMouseUp();
        EXPECT_EQ(s.SpeedValueLabel->Caption(), c.Text) << c.Position;
        EXPECT_FLOAT_EQ(f.SpeedOf(0), c.Speed) << c.Position;
        EXPECT_FLOAT_EQ(s.PlaybackSpeed(), c.Speed) << c.Position;
        // A speed that is one of the list's selects it after the release; any other shows "other".
        EXPECT_EQ(s.SpeedBox->ItemIndex(), c.ListIndex) << c.Position;
        EXPECT_EQ(s.SpeedResetButton->Enabled(), c.Speed != 1.0f) << c.Position;
    }
    EXPECT_FLOAT_EQ(f.SpeedOf(1), 1.0f);
}

TEST(SpeedSectionTest, MarksAndResetAreOneStepEachAndAStepOnlyWhenTheSpeedChanges)
{
    TSpeedFixture f;
    TSpeedSection &s = f.Section();
    s.Image_MarkerBand0Click(s.Image_MarkerBand[5]);
    EXPECT_FLOAT_EQ(f.SpeedOf(0), 2.0f);
    EXPECT_EQ(s.SpeedBar->Position(), 50);
    EXPECT_EQ(f.Host.Kept, 1);
    s.SpeedLabel0Click(s.SpeedLabel[5]);
    EXPECT_EQ(f.Host.Kept, 1);
    EXPECT_EQ(f.Host.Dropped, 1);
    s.SpeedResetButtonClick(s.SpeedResetButton);
    EXPECT_FLOAT_EQ(f.SpeedOf(0), 1.0f);
    EXPECT_EQ(f.Host.Kept, 2);
    EXPECT_EQ(f.Host.Open, 0);
    // Only a mark picture or a mark label counts as a mark.
    s.Image_MarkerBand0Click(s.SpeedBox);
    s.SpeedLabel0Click(s.Image_MarkerBand[2]);
    EXPECT_EQ(f.Host.Kept + f.Host.Dropped, 3);
}

// Each choice is a step of its own, whether the list keeps the focus between them or not; a key on
// the bar is one too, and a press on the bar is one until its release.
TEST(SpeedSectionTest, EveryGestureIsAStepOfItsOwnWhateverHasTheFocus)
{
    TSpeedFixture f;
    TSpeedSection &s = f.Section();
    const auto choose = [&](float Speed) {
        s.SpeedBox->SetItemIndex(SpeedScale::ListIndexOfSpeed(Speed));
        s.SpeedBox->OnChange(s.SpeedBox);
    };
    s.SpeedBoxEnter(s.SpeedBox);
    for (const float speed : {2.0f, 1.0f, 0.5f})
        choose(speed);
    s.SpeedBoxExit(s.SpeedBox);
    EXPECT_FLOAT_EQ(f.SpeedOf(0), 0.5f);
    EXPECT_EQ(f.Host.Kept, 3);
    // The bar with the focus: two keys, then a drag.
    s.SpeedBarEnter(s.SpeedBar);
    s.SpeedBar->SetPosition(25);
    s.SpeedBar->SetPosition(50);
    EXPECT_EQ(f.Host.Kept, 5);
    s.SpeedBar->SetTag(1);
    for (const int32_t p : {60, 70, 80})
        s.SpeedBar->SetPosition(p);
    EXPECT_EQ(f.Host.Open, 1);
    s.SpeedBarMouseUp();
    s.SpeedBarExit(s.SpeedBar);
    EXPECT_EQ(f.Host.Kept, 6);
    EXPECT_EQ(f.Host.Dropped, 0);
    EXPECT_EQ(f.Host.Open, 0);
}

// A speed change shortens a transition only when it no longer fits half the clip, and a later
// speed at which it fits again gives it back its length.
TEST(SpeedSectionTest, ATransitionTheSpeedShortenedComesBackWhenItFitsAgain)
{
    struct TCase {
        const char *Name;
        int64_t Cut;
        int32_t Before, After; // the clip's transition and the one into it
        int32_t AtDouble;
    };
    const TCase cases[] = {
        {"3 s at 2x: both shortened to 1.5 s", 6000, 2000, 1800, 1500},
        {"5 s at 2x: both still fit", 10000, 2000, 1800, -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TSectionTestHost host;
        host.AddPhoto(8000);
        const int32_t video = host.AddVideo(c.Cut);
        host.AddPhoto(8000);
        for (const auto &[index, length] : {std::pair{0, c.After}, std::pair{video, c.Before}}) {
            host.ItemAt(index)->Transition.Duration = length;
            host.FrameAt(index)->SetEffectDuration(length);
        }
        host.Selected = video;
        for (int32_t i = 0; i < 3; ++i)
            host.FrameAt(i)->SetSelect(i == video);
        TFormOptions form(nullptr, &host);
        form.ShowCategory(TOptionsCategory::Speed);
        auto &s = static_cast<TSpeedSection &>(*form.Speed);
        s.Image_MarkerBand0Click(s.Image_MarkerBand[5]);
        ASSERT_FLOAT_EQ(host.ItemAt(video)->UpdateVideo.SpeedVideo, 2.0f);
        EXPECT_EQ(host.ItemAt(video)->Transition.Duration, c.AtDouble < 0 ? c.Before : c.AtDouble);
        EXPECT_EQ(host.ItemAt(0)->Transition.Duration, c.AtDouble < 0 ? c.After : c.AtDouble);
        s.SpeedResetButtonClick(s.SpeedResetButton);
        EXPECT_FLOAT_EQ(host.ItemAt(video)->UpdateVideo.SpeedVideo, 1.0f);
        EXPECT_EQ(host.ItemAt(video)->Transition.Duration, c.Before);
        EXPECT_EQ(host.FrameAt(video)->EffectDuration(), c.Before);
        EXPECT_EQ(host.ItemAt(0)->Transition.Duration, c.After);
        // The reset and its transitions are one step.
        EXPECT_EQ(host.Kept, 2);
    }
}

// A refresh that shows a changed speed lays the timeline out again for the slide's icon; every bar
// move shows the player's position.
TEST(SpeedSectionTest, TheTimelineAndThePositionFollowTheSpeed)
{
    TSpeedFixture f;
    TSpeedSection &s = f.Section();
    const int32_t shows = f.Host.PositionShows;
    s.SpeedBar->SetTag(1);
    s.SpeedBar->SetPosition(50);
    s.SpeedBarMouseUp();
    EXPECT_GT(f.Host.PositionShows, shows);
    f.Host.ItemAt(1)->UpdateVideo.SpeedVideo = 0.5f;
    f.Host.Selected = 1;
    const int32_t relayouts = f.Host.IconRelayouts;
    f.Form->RefrOptions();
    EXPECT_GT(f.Host.IconRelayouts, relayouts);
    EXPECT_TRUE(f.Host.FrameAt(1)->SpeedIconVisible());
}

TEST(SpeedSectionTest, ARefreshWithSeveralVideosSelectedChangesNoClip)
{
    TSpeedFixture f;
    f.Host.ItemAt(0)->UpdateVideo.SpeedVideo = 2.0f;
    f.Host.ItemAt(0)->UpdateVideo.SpeedItemIndex = 5;
    for (int32_t i = 0; i < 3; ++i)
        f.Host.FrameAt(i)->SetSelect(true);
    f.Form->RefrOptions();
    TSpeedSection &s = f.Section();
    EXPECT_EQ(s.SpeedBar->Position(), 50);
    EXPECT_EQ(s.SpeedValueLabel->Caption(), "2x");
    EXPECT_EQ(s.SpeedBox->ItemIndex(), 5);
    EXPECT_FLOAT_EQ(f.SpeedOf(0), 2.0f);
    EXPECT_FLOAT_EQ(f.SpeedOf(1), 1.0f);
    EXPECT_EQ(f.Host.Modified, 0);
    EXPECT_EQ(f.Host.Kept + f.Host.Dropped, 0);
}

TEST(SpeedSectionTest, ABarMoveGivesEverySelectedVideoTheSpeedAndSkipsPhotos)
{
    TSpeedFixture f;
    for (int32_t i = 0; i < 3; ++i)
        f.Host.FrameAt(i)->SetSelect(true);
    f.Section().SpeedBar->SetPosition(50);
    EXPECT_FLOAT_EQ(f.SpeedOf(0), 2.0f);
    EXPECT_FLOAT_EQ(f.SpeedOf(1), 2.0f);
    EXPECT_FLOAT_EQ(f.SpeedOf(2), 1.0f);
    EXPECT_EQ(f.Host.FrameAt(0)->Speed(), 2.0f);
    EXPECT_TRUE(f.Host.FrameAt(1)->SpeedIconVisible());
    EXPECT_GT(f.Host.Resyncs, 0);
    EXPECT_GT(f.Host.Modified, 0);
    EXPECT_TRUE(f.Host.Events.contains("EdSpeed::"));
}

TEST(SpeedSectionTest, ABadSpeedFromTheProjectIsShownInsideTheBarAndNotWrittenBack)
{
    TSpeedFixture f;
    for (float bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f}) {
        f.Host.ItemAt(0)->UpdateVideo.SpeedVideo = bad;
        f.Form->RefrOptions();
        TSpeedSection &s = f.Section();
        EXPECT_GE(s.SpeedBar->Position(), SpeedScale::BarMin);
        EXPECT_LE(s.SpeedBar->Position(), SpeedScale::BarMax);
        EXPECT_TRUE(s.PlaybackSpeed() >= 0.25f && s.PlaybackSpeed() <= 10.0f) << bad;
        EXPECT_EQ(f.Host.Modified, 0) << bad;
    }
}

TEST(SpeedSectionTest, APhotoTakesNoSpeedFromTheBar)
{
    TSpeedFixture f;
    f.Host.Selected = 2;
    TSpeedSection &s = f.Section();
    const QString text = s.SpeedValueLabel->Caption();
    s.SpeedBar->SetPosition(100);
    EXPECT_EQ(s.SpeedValueLabel->Caption(), text);
    EXPECT_FLOAT_EQ(f.SpeedOf(2), 1.0f);
    EXPECT_EQ(f.Host.Resyncs, 0);
}

TEST(SpeedSectionTest, TheSectionsTakeTheirEnglishTextsFromTheShippedLanguageFile)
{
    TSpeedFixture f;
    f.Section().SpeedBox->SetItemIndex(14);
    TMemIniFile ini(testsupport::BinDir() + QStringLiteral("/Lang/English.ini"));
    TranslateComponents({f.Form.get()}, &ini, QStringLiteral("VERSION240"));
    TSpeedSection &s = f.Section();
    EXPECT_EQ(s.SpeedBox->Items()[0], "Slow down 4 times");
    EXPECT_EQ(s.SpeedBox->Items()[14], "Other value");
    EXPECT_EQ(s.SpeedBox->ItemIndex(), 14);
    EXPECT_EQ(s.SpeedResetButton->Caption(), "Reset");
    const auto caption = [&](const char *Name) {
        auto *control = dynamic_cast<TControl *>(f.Form->FindComponent(QString::fromLatin1(Name)));
        return control ? control->Caption() : QString();
    };
    EXPECT_EQ(caption("PanelSpeedCaptionLabel"), "Video speed");
    EXPECT_EQ(caption("PanelMotionCaptionLabel"), "Motion effect");
    EXPECT_EQ(caption("CheckBoxBgrBlur"), "Blurred background");
    EXPECT_EQ(caption("LabelBarBlurTransparent"), "Opacity:");
}
