// The duration section and the apply-to-all-photos button: what the length edit does to the
// selected still clips, its undo step, its widened range, and the button's enabled state.
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/panel/DurationSection.h"
#include "src/clipeditors/panel/TitleSection.h"
#include "src/foundation/SpinEdits.h"
#include "src/timeline/LayerTrack.h"
#include "tests/src/clipeditors/panel/PanelTestHost.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

namespace
{

using paneltest::TPanelTestHost;

// The second argument is the edit's minimum in seconds, and the result is whole milliseconds. A
// value below the minimum gives the minimum: 0.1 against 0.5 is 500, and -4 against 0.3 is 300.
TEST(GeneralDurationTest, TheEditsValueInMilliseconds)
{
    EXPECT_EQ(LengthEditMs(3, 0.5), 3000);
    EXPECT_EQ(LengthEditMs(2.999, 0.5), 2999);
    EXPECT_EQ(LengthEditMs(0.1, 0.5), 500);
    EXPECT_EQ(LengthEditMs(-4, 0.3), 300);
    // NaN compares false with everything, so a plain "less than the minimum" check would let it
    // through; the expected result is the minimum.
    EXPECT_EQ(LengthEditMs(std::numeric_limits<double>::quiet_NaN(), 0.5), 500);
}

TEST(GeneralDurationTest, TypingTwoValuesInAPauseIsOneChangeAndOneStep)
{
    TPanelTestHost host;
    const int32_t photo = host.AddPhoto(5000);
    host.Select(photo);
    TFormOptions form(nullptr, &host);
    form.RefrOptions();
    TDurationSection &d = *form.Duration;
    EXPECT_DOUBLE_EQ(d.DecimalSpinEditLength->Value(), 5);
    // The enter and exit handlers are called directly, so the test does not depend on real
    // keyboard focus.
    d.DecimalSpinEditLengthEnter();
    // 4 and then 45 is what the edit holds while "45" is typed digit by digit. The 4 must not
    // reach the clip, or the photo would shrink to 4 s for a moment and take an extra undo step.
    d.DecimalSpinEditLength->SetValue(4);
    d.DecimalSpinEditLength->SetValue(45);
    // The running timer is the pause: while it is enabled the new value waits and the clip still
    // has its 5000 ms.
    EXPECT_TRUE(d.TimerDecimalSpinEditLengthChange->Enabled());
    EXPECT_EQ(host.ItemAt(photo)->Duration, 5000);
    // Leaving the edit ends the pause early. It stops the timer and applies the last value, 45 s,
    // without waiting for the timer to fire.
    d.DecimalSpinEditLengthExit();
    EXPECT_FALSE(d.TimerDecimalSpinEditLengthChange->Enabled());
    EXPECT_EQ(host.ItemAt(photo)->Duration, 45000);
    // The item and its frame on the time line each hold a duration, so a length change has to
    // write both.
    EXPECT_EQ(host.FrameAt(photo)->Duration(), 45000);
    EXPECT_EQ(host.Records.size(), 1u);
    EXPECT_TRUE(host.Modified);
    // The single record was taken before the first value, so the undo returns to 5000 and not to
    // the passing 4000.
    host.Undo();
    EXPECT_EQ(host.ItemAt(photo)->Duration, 5000);
}

// The edit's arrows step the length by a second, never below the minimum; a spell of clicks is one
// change and one step.
TEST(GeneralDurationTest, TheArrowsStepTheLengthInOneStep)
{
    // The sign of Clicks picks the arrow and its size the number of clicks. In the last case 1000
    // ms less a second would be 0, which is held at the 500 ms minimum.
    const struct {
        const char *Name;
        int64_t Length;
        int32_t Clicks;
        int64_t Expected;
    } cases[] = {
        {"up twice", 5000, 2, 7000},
        {"down twice", 5000, -2, 3000},
        {"down past the minimum", 1000, -1, 500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TPanelTestHost host;
        const int32_t photo = host.AddPhoto(c.Length);
        host.Select(photo);
        TFormOptions form(nullptr, &host);
        form.RefrOptions();
        TsWzDecimalSpinEdit &edit = *form.Duration->DecimalSpinEditLength;
        for (int32_t i = 0; i < std::abs(c.Clicks); ++i) {
            if (c.Clicks > 0)
                edit.UpClick();
            else
                edit.DownClick();
        }
        // No exit handler is called here, so FlushPending brings the waiting change into the clip
        // before the checks read it.
        form.Duration->FlushPending();
        EXPECT_EQ(host.ItemAt(photo)->Duration, c.Expected);
        EXPECT_EQ(host.Records.size(), 1u);
        host.Undo();
        EXPECT_EQ(host.ItemAt(photo)->Duration, c.Length);
    }
}

TEST(GeneralDurationTest, SeveralSelectedClipsTakeTheLengthButVideosKeepTheirs)
{
    TPanelTestHost host;
    const int32_t a = host.AddPhoto(5000), video = host.AddVideo(4000), b = host.AddPhoto(2000),
                  c = host.AddTitle(7000);
    // Select picks the first clip; the others are then added to the selection one by one through
    // their frames, giving a mixed selection of two photos, a video and a title.
    host.Select(a);
    for (const int32_t i : {video, b, c})
        host.FrameAt(i)->SetSelect(true);
    // The title is made the last selected clip, which the check further down expects to hold after
    // the length change.
    host.TimeLine.FrameList()->SetLastSelectIndex(c);
    TFormOptions form(nullptr, &host);
    form.RefrOptions();
    TDurationSection &d = *form.Duration;
    d.DecimalSpinEditLengthEnter();
    d.DecimalSpinEditLength->SetValue(3);
    d.DecimalSpinEditLengthExit();
    EXPECT_EQ(host.ItemAt(a)->Duration, 3000);
    EXPECT_EQ(host.ItemAt(b)->Duration, 3000);
    EXPECT_EQ(host.ItemAt(c)->Duration, 3000);
    EXPECT_EQ(host.FrameAt(video)->Duration(), 4000);
    // Applying a length must not disturb the selection: the video stays selected too, although its
    // length was left alone.
    for (const int32_t i : {a, video, b, c})
        EXPECT_TRUE(host.FrameAt(i)->Select()) << i;
    EXPECT_EQ(host.TimeLine.FrameList()->LastSelectIndex(), c);
    // Start times follow the new lengths.
    EXPECT_EQ(host.ItemAt(video)->time_offset_us, 3000000);
    // The second photo starts after the first photo's new 3000 ms and the video's unchanged 4000
    // ms: 7000 ms, or 7000000 in the microseconds of this field.
    EXPECT_EQ(host.ItemAt(b)->time_offset_us, 7000000);
}

TEST(GeneralDurationTest, AShortTitleWidensTheEditForGoodAndLessIsTheMinimumAtOnce)
{
    TPanelTestHost host;
    const int32_t title = host.AddTitle(300);
    const int32_t photo = host.AddPhoto(5000);
    host.Select(title);
    TFormOptions form(nullptr, &host);
    form.RefrOptions();
    TDurationSection &d = *form.Duration;
    // A 300 ms title is shorter than the half second that is otherwise the minimum, so the edit's
    // range is lowered to let it show the real length.
    EXPECT_DOUBLE_EQ(d.DecimalSpinEditLength->MinValue(), 0.3);
    host.Select(photo);
    form.RefrOptions();
    // Going on to a 5 s photo does not raise the minimum again.
    EXPECT_DOUBLE_EQ(d.DecimalSpinEditLength->MinValue(), 0.3);
    d.DecimalSpinEditLengthEnter();
    d.DecimalSpinEditLength->SetText(QStringLiteral("0.1"));
    // Below the minimum: applied at once as the minimum, no pause.
    EXPECT_EQ(host.ItemAt(photo)->Duration, 300);
    // The value was applied while it was typed, so leaving the edit has nothing more to do and
    // must not add a second record.
    d.DecimalSpinEditLengthExit();
    EXPECT_EQ(host.Records.size(), 1u);
}

TEST(GeneralDurationTest, AVideoGetsTheTrimButton)
{
    TPanelTestHost host;
    host.Select(host.AddVideo());
    TFormOptions form(nullptr, &host);
    form.RefrOptions();
    form.Duration->ButtonCut->Click();
    EXPECT_EQ(host.Trims, 1);
    // The project holds one video and no photo, so there is nothing the button could apply a
    // length to.
    EXPECT_FALSE(form.Duration->ButtonApplyAllPhotos->Enabled());
}

TEST(GeneralDurationTest, ApplyToAllPhotosChangesTheOthersOnceInOneStep)
{
    TPanelTestHost host;
    const int32_t first = host.AddPhoto(5000), second = host.AddPhoto(3000), video = host.AddVideo(2000),
                  third = host.AddPhoto(5000);
    host.Select(first);
    TFormOptions form(nullptr, &host);
    form.RefrOptions();
    TDurationSection &d = *form.Duration;
    // The button is on because one other photo, at 3000 ms, differs from the selected one's 5000
    // ms. The third photo already matches.
    EXPECT_TRUE(d.ButtonApplyAllPhotos->Enabled());
    d.ButtonApplyAllPhotosClick();
    EXPECT_EQ(host.ItemAt(second)->Duration, 5000);
    EXPECT_EQ(host.ItemAt(third)->Duration, 5000);
    EXPECT_EQ(host.FrameAt(video)->Duration(), 2000);
    EXPECT_EQ(host.Records.size(), 1u);
    // All photos now have 5000 ms, so the button goes off. The handler is still called directly
    // below, which shows that it checks for itself and does not rely on the disabled button.
    EXPECT_FALSE(d.ButtonApplyAllPhotos->Enabled());
    // Nothing left to change: a second click records nothing.
    d.ButtonApplyAllPhotosClick();
    EXPECT_EQ(host.Records.size(), 1u);
}

// Two photos of 7 s with a picture layer over the first from 4.04 s to 5 s.
struct TLayerOverPhoto {
    TLayerOverPhoto()
    {
        First = Host.AddPhoto(7000);
        Second = Host.AddPhoto(7000);
        auto *layer = new TLayerTrack(Host.TimeLine.LayersList());
        // The layer's times lie within the first photo, which covers 0 to 7000 ms. Cutting that
        // photo to 4000 ms uncovers the layer, while cutting it to 5000 ms ends exactly where the
        // layer ends.
        layer->CutBegin = 4040;
        layer->CutEnd = 5000;
        Host.TimeLine.LayersList()->AddLayer(layer, true);
    }
    int32_t Layers() const { return Host.TimeLine.LayersList()->Count(); }
    TPanelTestHost Host;
    int32_t First = 0, Second = 0;
};

TEST(GeneralDurationTest, AShorterClipAsksBeforeItDeletesALayerOverTheStretchItGivesUp)
{
    // Answer is the reply the host gives if it is asked, Questions how often it should be asked,
    // and Length and Layers what should remain afterwards.
    struct TCase {
        const char *Name;
        const char *Typed;
        bool Answer;
        int32_t Questions;
        int64_t Length;
        int32_t Layers;
    };
    // Typing 4 gives up 4000 to 7000 ms, and the layer at 4040 to 5000 lies in that stretch, so
    // the question comes. Typing 5 gives up 5000 to 7000, which merely touches the layer's end and
    // does not count as an overlap.
    const TCase cases[] = {
        {"refused: the photo and its layer stay", "4", false, 1, 7000, 1},
        {"confirmed: the layer goes with the stretch", "4", true, 1, 4000, 0},
        {"the layer ends where the photo now ends: nothing asked", "5", false, 0, 5000, 1},
        {"a longer photo loses nothing", "9", false, 0, 9000, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TLayerOverPhoto f;
        f.Host.Select(f.First);
        // The reply is set before the edit is used, since the question comes while the length is
        // being applied.
        f.Host.Answer = c.Answer;
        TFormOptions form(nullptr, &f.Host);
        form.RefrOptions();
        TDurationSection &d = *form.Duration;
        d.DecimalSpinEditLengthEnter();
        d.DecimalSpinEditLength->SetText(QString::fromLatin1(c.Typed));
        d.DecimalSpinEditLengthExit();
        EXPECT_EQ(f.Host.Questions.size(), c.Questions);
        EXPECT_EQ(f.Host.ItemAt(f.First)->Duration, c.Length);
        EXPECT_EQ(f.Layers(), c.Layers);
        // After a refusal the edit has to go back to the clip's 7 s and not keep showing the typed
        // 4.
        EXPECT_DOUBLE_EQ(d.DecimalSpinEditLength->Value(), double(c.Length) / 1000);
        // A refused length leaves no step behind.
        EXPECT_EQ(f.Host.Records.size(), c.Length != 7000 ? 1u : 0u);
    }

    // The apply-to-all button asks in the same way.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        TLayerOverPhoto f;
        f.Host.Select(f.Second);
        f.Host.Answer = answer;
        // The second photo is shortened directly, in both the item and its frame and without the
        // section, so no undo record exists before the click.
        f.Host.ItemAt(f.Second)->Duration = 4000;
        f.Host.FrameAt(f.Second)->SetDuration(4000);
        TFormOptions form(nullptr, &f.Host);
        form.RefrOptions();
        // The selected second photo's 4000 ms goes to the first photo, which would give up the
        // stretch under the layer.
        form.Duration->ButtonApplyAllPhotosClick();
        EXPECT_EQ(f.Host.Questions.size(), 1);
        EXPECT_EQ(f.Host.ItemAt(f.First)->Duration, answer ? 4000 : 7000);
        EXPECT_EQ(f.Layers(), answer ? 0 : 1);
        EXPECT_EQ(f.Host.Records.size(), answer ? 1u : 0u);
    }
}

TEST(GeneralTitleTest, TheButtonOpensTheTitleEditorOnATitleOnly)
{
    TPanelTestHost host;
    const int32_t photo = host.AddPhoto(), title = host.AddTitle();
    TFormOptions form(nullptr, &host);
    host.Select(photo);
    // With a photo selected the handler must do nothing. The final check proves it, because the
    // list of opened editors holds the title alone.
    form.Titles->ButtonEditTitlesClick();
    host.Select(title);
    form.RefrOptions();
    EXPECT_TRUE(form.PanelEditTitles->Visible());
    form.Titles->ButtonEditTitles->Click();
    EXPECT_EQ(host.TitleEditorOpened, std::vector<int32_t>{title});
}

} // namespace
