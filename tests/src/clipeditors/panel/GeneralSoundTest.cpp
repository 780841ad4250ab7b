// The sound section: the bar, the percent, the clip's Volume and gain both ways; one undo step per
// gesture and none for a gesture that ends where it began; the mute marks the project changed.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "src/clipeditors/panel/SoundSection.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "tests/src/clipeditors/panel/PanelTestHost.h"

#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace
{

using paneltest::TPanelTestHost;

TEST(GeneralSoundTest, BarPercentAndClipValuesFollowEachOther)
{
    // The bar has two scales: 0 to 500 covers 0 to 100 %, and 500 to 1000 covers 100 to 600 %. So
    // 750 is 100 + 250 = 350 %. Up to 100 % Volume follows the bar on a scale of 128, with 499
    // giving 127.7, rounded to 128; above that it stays at 128 and the gain alone grows. Position
    // 1200 is held to 1000.
    struct {
        int64_t Bar;
        double Percent;
        int32_t Volume;
        double Gain;
    } const cases[] = {
        {0, 0, 0, 0},         {250, 50, 64, 0.5},    {499, 99.8, 128, 0.998}, {500, 100, 128, 1.0},
        {750, 350, 128, 3.5}, {1000, 600, 128, 6.0}, {1200, 600, 128, 6.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bar);
        // Both start at -1, a value no case expects, so an output that was left unwritten fails
        // the check.
        int32_t volume = -1;
        double gain = -1;
        ClipVolume::BarToClip(c.Bar, volume, gain);
        EXPECT_EQ(volume, c.Volume);
        EXPECT_DOUBLE_EQ(gain, c.Gain);
        EXPECT_DOUBLE_EQ(ClipVolume::BarToPercent(c.Bar), c.Percent);
    }
    // Back from a clip: a stored gain of 2.0 shows at 600 (200 %).
    EXPECT_EQ(ClipVolume::ClipToBar(64, 0.5), 250);
    // A gain of 2.0 is 200 %, which is 100 steps above the middle of the bar.
    EXPECT_EQ(ClipVolume::ClipToBar(128, 2.0), 600);
    // Values past the scale are held: a gain of 9.0 shows at the bar's end, and a Volume of 500
    // counts as full volume.
    EXPECT_EQ(ClipVolume::ClipToBar(128, 9.0), 1000);
    EXPECT_EQ(ClipVolume::ClipToBar(500, 1.0), 500);
    // Typed percents: above 600 and junk are held to the bar.
    EXPECT_EQ(ClipVolume::PercentToBar(50), 250);
    EXPECT_EQ(ClipVolume::PercentToBar(350), 750);
    EXPECT_EQ(ClipVolume::PercentToBar(5000), 1000);
    EXPECT_EQ(ClipVolume::PercentToBar(-3), 0);
    // NaN falls back to 100 %, the middle of the bar, and not to silence.
    EXPECT_EQ(ClipVolume::PercentToBar(std::numeric_limits<double>::quiet_NaN()), 500);
}

// Gives each test a form that shows one selected video, at full volume and a gain of 1.0. The
// tests call the section's handlers directly and read the results from the clip, its frame and the
// host's records.
struct SoundFixture : ::testing::Test {
    SoundFixture()
    {
        host.Select(host.AddVideo());
        form = std::make_unique<TFormOptions>(nullptr, &host);
        form->RefrOptions();
        sound = form->Sound.get();
    }
    TVideoItem &Item() { return *host.ItemAt(0); }
    // Plays a whole mouse gesture in the order the section expects: press, begin, a move for each
    // position, end. The bar's position is set before each moving call, because the handler takes
    // no argument and has to read it from the bar.
    void Drag(std::initializer_list<int64_t> Positions)
    {
        TPosbar &bar = *sound->PosBarAudioVolume;
        sound->PosBarAudioVolumeMouseDown();
        sound->PosBarAudioVolumeChangePosBegin();
        for (const int64_t p : Positions) {
            bar.SetPosition(p);
            sound->PosBarAudioVolumeChangePosMoving();
        }
        sound->PosBarAudioVolumeChangePosEnd();
    }
    // The form holds a pointer to the host, so the host is declared first and destroyed last. The
    // sound pointer is borrowed from the form and does not own the section.
    TPanelTestHost host;
    std::unique_ptr<TFormOptions> form;
    TSoundSection *sound = nullptr;
};

TEST_F(SoundFixture, ADragThatEndsWhereItBeganRecordsNothing)
{
    // The drag passes 700 but ends at 500, its starting position, so the gesture as a whole
    // changed nothing.
    Drag({700, 500});
    EXPECT_TRUE(host.Records.empty());
    EXPECT_EQ(Item().Volume, 128);
    EXPECT_DOUBLE_EQ(Item().GainVolume, 1.0);

    // The drag passes 200 % and ends at 750, which is 350 %: Volume stays at 128 and the gain
    // becomes 3.5 in both the item and its frame.
    Drag({600, 750});
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(Item().Volume, 128);
    EXPECT_DOUBLE_EQ(Item().GainVolume, 3.5);
    EXPECT_DOUBLE_EQ(host.FrameAt(0)->GainVolume, 3.5);
    EXPECT_DOUBLE_EQ(sound->EditAudioVolumePrc->Value(), 350);
    EXPECT_TRUE(host.Modified);
    host.Undo();
    EXPECT_DOUBLE_EQ(Item().GainVolume, 1.0);
    // The usage event goes out once in the run, after the first completed change.
    Drag({250});
    EXPECT_EQ(host.Events, QStringList{QStringLiteral("EdVolume")});
}

TEST_F(SoundFixture, TypingIsOneStepAndTypingBackIsNone)
{
    TsWzDecimalSpinEdit &edit = *sound->EditAudioVolumePrc;
    sound->EditAudioVolumePrcEnter();
    // 150 % is a passing value; the 50 % that remains on exit is position 250 and Volume 64.
    edit.SetValue(150);
    edit.SetValue(50);
    sound->EditAudioVolumePrcExit();
    ASSERT_EQ(host.Records.size(), 1u);
    EXPECT_EQ(sound->PosBarAudioVolume->Position(), 250);
    EXPECT_EQ(Item().Volume, 64);

    // This spell starts at the 50 % left by the first one and returns to it by way of 80 %, so the
    // record count stays at one.
    sound->EditAudioVolumePrcEnter();
    edit.SetValue(80);
    edit.SetValue(50);
    sound->EditAudioVolumePrcExit();
    EXPECT_EQ(host.Records.size(), 1u);
}

TEST_F(SoundFixture, MuteIsOneStepAndMarksTheProjectChanged)
{
    sound->SpeedButtonMuteClick();
    EXPECT_TRUE(Item().Mute);
    EXPECT_TRUE(host.Modified);
    EXPECT_EQ(host.Records.size(), 1u);
    EXPECT_FALSE(sound->PosBarAudioVolume->Enabled());
    EXPECT_FALSE(sound->EditAudioVolumePrc->Enabled());
    EXPECT_EQ(sound->MutePicture, 1);
    // The undo changes the clip, and RefrOptions then reads the clip back into the controls. The
    // bar's state is checked after both.
    host.Undo();
    form->RefrOptions();
    EXPECT_FALSE(Item().Mute);
    EXPECT_TRUE(sound->PosBarAudioVolume->Enabled());
}

// A container narrower than the row's design still shows the percent edit: the bar gives way.
TEST(GeneralSoundTest, TheVolumeRowFitsThePanelsWidth)
{
    TPanelTestHost host;
    host.Select(host.AddVideo());
    TFormOptions form(nullptr, &host);
    form.RefrOptions();
    TSoundSection &sound = *form.Sound;
    // Form widths and the bar's least width there: the design's, a narrow and a wide container.
    const std::pair<int32_t, int32_t> cases[] = {{430, 15}, {560, 120}, {659, 200}, {1400, 400}};
    for (const auto &[width, barWidth] : cases) {
        SCOPED_TRACE(width);
        form.SetClientWidth(width);
        form.Realign();
        const TPanel &row = *sound.PanelAudioVolumeCntrl;
        // Maps the control's corner into the scroll box's coordinates and asks whether its whole
        // rectangle lies in the visible part, so a control cut off at the edge fails as well.
        const auto inView = [&](const TControl &C) {
            const QRect shown = form.ScrollBox->Widget()->rect();
            const QPoint at = C.Widget()->mapTo(form.ScrollBox->Widget(), QPoint(0, 0));
            return shown.contains(QRect(at, C.Widget()->size()));
        };
        EXPECT_TRUE(inView(*sound.EditAudioVolumePrc));
        EXPECT_TRUE(inView(*sound.SpeedButtonAudioUnplug));
        // The unplug button ends exactly at the row's right edge, whatever the width.
        EXPECT_EQ(sound.SpeedButtonAudioUnplug->Left() + sound.SpeedButtonAudioUnplug->Width(), row.Width());
        // The strict comparisons keep the order mute button, bar, percent edit, with at least a
        // pixel free on each side of the bar.
        EXPECT_GT(sound.PosBarAudioVolume->Left(),
                  sound.SpeedButtonMute->Left() + sound.SpeedButtonMute->Width());
        EXPECT_LT(sound.PosBarAudioVolume->Left() + sound.PosBarAudioVolume->Width(),
                  sound.EditAudioVolumePrc->Left());
        EXPECT_GE(sound.PosBarAudioVolume->Width(), barWidth);
        // The row stops growing at 600, even in the 1400 wide form.
        EXPECT_LE(row.Width(), 600);
    }
}

TEST(GeneralSoundTest, AVideoWithoutSoundOrDetachedShowsItsControlsOff)
{
    TPanelTestHost host;
    const int32_t silent = host.AddVideo(4000, 0);
    const int32_t detached = host.AddVideo(4000, 1);
    host.ItemAt(detached)->AudioUnplugged = true;
    host.ItemAt(detached)->Volume = 64;
    host.FrameAt(detached)->GainVolume = 0.5;
    TFormOptions form(nullptr, &host);
    host.Select(silent);
    form.RefrOptions();
    TSoundSection &s = *form.Sound;
    EXPECT_FALSE(s.SpeedButtonAudioUnplug->Enabled());
    EXPECT_FALSE(s.SpeedButtonMute->Enabled());
    EXPECT_FALSE(s.PosBarAudioVolume->Enabled());
    // A clip without sound shows the neutral position, 500 or 100 %, on its disabled controls.
    EXPECT_EQ(s.PosBarAudioVolume->Position(), 500);
    EXPECT_DOUBLE_EQ(s.EditAudioVolumePrc->Value(), 100);

    host.Select(detached);
    form.RefrOptions();
    // The detached clip keeps the unplug button on while its mute button and percent edit are off.
    // The bar still shows the stored volume: 64 with a gain of 0.5 is position 250.
    EXPECT_TRUE(s.SpeedButtonAudioUnplug->Enabled());
    EXPECT_EQ(s.UnplugPicture, 5);
    EXPECT_FALSE(s.SpeedButtonMute->Enabled());
    EXPECT_FALSE(s.EditAudioVolumePrc->Enabled());
    EXPECT_EQ(s.PosBarAudioVolume->Position(), 250);
    s.SpeedButtonAudioUnplugClick();
    // The section passes the request on to the host, once, and makes no undo record of its own.
    EXPECT_EQ(host.Detaches, std::vector<bool>{true});
    EXPECT_TRUE(host.Records.empty());
}

} // namespace
