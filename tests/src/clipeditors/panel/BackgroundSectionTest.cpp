#include "src/clipeditors/panel/BackgroundSection.h"

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/foundation/ImagePanel.h"
#include "src/foundation/Posbar.h"
#include "tests/src/clipeditors/panel/SectionTestHost.h"

#include <gtest/gtest.h>
#include <optional>

using sectiontest::TSectionTestHost;

namespace
{

constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;

struct TBackgroundFixture {
    TBackgroundFixture()
    {
        Host.AddPhoto();
        Host.AddVideo();
        Host.Selected = 0;
        Form = std::make_unique<TFormOptions>(nullptr, &Host);
        Section().ChooseColour = [this](TColor &Colour) {
            ++Dialogs;
            Opened = Colour;
            if (!Answer)
                return false;
            Colour = *Answer;
            return true;
        };
    }
    TBackgroundSection &Section() { return static_cast<TBackgroundSection &>(*Form->Background); }
    TVideoItem &Item() { return *Host.ItemAt(Host.Selected); }
    // A drag of Bar through Positions, released on the last.
    void Drag(TPosbar *Bar, std::initializer_list<int32_t> Positions)
    {
        Section().BarBlurRadiusChangePosBegin(Bar);
        for (int32_t p : Positions) {
            Bar->SetPosition(p);
            Section().BarBlurRadiusChangePosMoving();
        }
        Section().BarBlurRadiusChangePosEnd(Bar);
    }

    TSectionTestHost Host;
    std::unique_ptr<TFormOptions> Form;
    std::optional<TColor> Answer;
    TColor Opened = -1;
    int32_t Dialogs = 0;
};

} // namespace

TEST(BackgroundSectionTest, ABlurDragIsOneStepAndNoneWhenItEndsWhereItBegan)
{
    TBackgroundFixture f;
    TBackgroundSection &s = f.Section();
    f.Form->RefrOptions();
    ASSERT_EQ(s.BarBlurRadius->Position(), 6);
    f.Drag(s.BarBlurRadius, {9, 12, 6});
    EXPECT_EQ(f.Host.Kept, 0);
    EXPECT_EQ(f.Host.Dropped, 1);
    EXPECT_DOUBLE_EQ(f.Item().BlurInfo.BlurRadius, 6);
    EXPECT_FALSE(s.TimerBlur->Enabled());

    f.Drag(s.BarBlurScale, {130, 150});
    EXPECT_EQ(f.Host.Kept, 1);
    EXPECT_DOUBLE_EQ(f.Item().BlurInfo.BlurScale, 1.5);
    f.Drag(s.BarBlurTransparent, {255});
    EXPECT_EQ(f.Item().BlurInfo.BlurTransparent, 255);
    EXPECT_EQ(f.Host.Kept, 2);
    EXPECT_EQ(f.Host.Open, 0);
    EXPECT_TRUE(f.Host.Events.contains("EdBlur::"));
}

TEST(BackgroundSectionTest, ColourAndBlurRadiosAreOneStepEachAndExcludeEachOther)
{
    TBackgroundFixture f;
    TBackgroundSection &s = f.Section();
    f.Item().SetBackgroundColor(Red);
    f.Form->RefrOptions();
    // Neither background: the colour radio shows, black; switching it off and on starts black.
    EXPECT_TRUE(s.CheckBoxBackground->Checked());
    EXPECT_EQ(s.ShapeBackground->Brush().Color, 0);
    s.CheckBoxBgrBlur->SetChecked(true);
    EXPECT_TRUE(f.Item().BlurInfo.UseBackgroundBlur);
    EXPECT_FALSE(s.CheckBoxBackground->Checked());
    EXPECT_EQ(f.Host.Kept, 1);
    s.CheckBoxBackground->SetChecked(true);
    EXPECT_TRUE(f.Item().UseBackgroundColor());
    EXPECT_FALSE(f.Item().BlurInfo.UseBackgroundBlur);
    EXPECT_FALSE(s.CheckBoxBgrBlur->Checked());
    EXPECT_EQ(f.Host.Kept, 2);
    EXPECT_EQ(f.Host.Open, 0);

    // A refresh sets the radios without a step.
    f.Form->RefrOptions();
    EXPECT_EQ(f.Host.Kept + f.Host.Dropped, 2);
}

TEST(BackgroundSectionTest, TheColourDialogOpensOnTheClipsColourAndCancelChangesNothing)
{
    TBackgroundFixture f;
    TBackgroundSection &s = f.Section();
    f.Item().SetBackgroundColor(Green);
    f.Form->RefrOptions();
    s.ShapeBackgroundMouseDown();
    // No background in use: the dialog opens black; cancelled, nothing is recorded.
    EXPECT_EQ(f.Opened, 0);
    EXPECT_EQ(f.Host.Kept + f.Host.Dropped, 0);
    EXPECT_EQ(f.Host.Redraws, 0);

    f.Answer = Red;
    s.ShapeBackgroundMouseDown();
    EXPECT_TRUE(f.Item().UseBackgroundColor());
    EXPECT_EQ(f.Item().BackgroundColor(), Red);
    EXPECT_EQ(s.ShapeBackground->Brush().Color, Red);
    EXPECT_EQ(f.Host.Kept, 1);
    EXPECT_GT(f.Host.Redraws, 0);
    // The colour the clip already has records nothing.
    s.ShapeBackgroundMouseDown();
    EXPECT_EQ(f.Opened, Red);
    EXPECT_EQ(f.Host.Kept, 1);
    EXPECT_EQ(f.Host.Open, 0);
}

TEST(BackgroundSectionTest, FlipsGoThroughTheMainWindowAndOnlyForVideosAndPhotos)
{
    TBackgroundFixture f;
    TBackgroundSection &s = f.Section();
    f.Form->RefrOptions();
    s.CheckBoxHFlip->SetChecked(true);
    s.CheckBoxVFlip->SetChecked(true);
    EXPECT_EQ(f.Host.Mirrors, (QStringList{"H:1", "V:1"}));

    auto *title = new TVideoItemTitles;
    title->TypeItem = 4;
    f.Host.Selected = f.Host.Doc.AddItem(title, true);
    f.Host.Mirrors.clear();
    s.CheckBoxHFlip->SetChecked(false);
    s.CheckBoxBgrBlur->SetChecked(true);
    f.Answer = Red;
    s.ShapeBackgroundMouseDown();
    EXPECT_TRUE(f.Host.Mirrors.isEmpty());
    EXPECT_FALSE(title->BlurInfo.UseBackgroundBlur);
    EXPECT_FALSE(title->UseBackgroundColor());
    EXPECT_EQ(f.Dialogs, 0);
    EXPECT_EQ(f.Host.Kept + f.Host.Dropped, 0);
}

TEST(BackgroundSectionTest, TheBlurOptionsShowOnlyUnderTheCheckedBlurRadio)
{
    TBackgroundFixture f;
    TBackgroundSection &s = f.Section();
    f.Form->RefrOptions();
    EXPECT_EQ(s.PanelBlgrBlurOption->Height(), 0);
    s.CheckBoxBgrBlur->SetChecked(true);
    EXPECT_EQ(s.PanelBlgrBlurOption->Height(), s.CheckBoxBlurFlip->Top() + s.CheckBoxBlurFlip->Height() + 3);
    EXPECT_EQ(f.Form->PanelEditBackground->Height(),
              s.PanelBlgrBlurOption->Top() + s.PanelBlgrBlurOption->Height());
    EXPECT_EQ(f.Form->PanelScroll->Height(), f.Form->PanelGeneral->Height() + 10);
}

// The pipette arms the preview's picker; a picked colour replaces a blurred background as one step,
// and only a video or photo takes one.
TEST(BackgroundSectionTest, ThePipettePicksTheColourBackgroundAsOneStep)
{
    TBackgroundFixture f;
    TBackgroundSection &s = f.Section();
    f.Item().BlurInfo.UseBackgroundBlur = true;
    f.Form->RefrOptions();
    ASSERT_TRUE(s.ButtonPipetteBackground->Enabled());
    s.ButtonPipetteBackground->Click();
    EXPECT_TRUE(s.PipetteArmed());
    EXPECT_TRUE(f.Host.PipetteCursor);

    s.ReleasePipette();
    EXPECT_FALSE(s.PipetteArmed());
    EXPECT_FALSE(f.Host.PipetteCursor);
    s.TakePipetteColour(Green);
    EXPECT_TRUE(f.Item().UseBackgroundColor());
    EXPECT_EQ(f.Item().BackgroundColor(), Green);
    EXPECT_FALSE(f.Item().BlurInfo.UseBackgroundBlur);
    EXPECT_TRUE(s.CheckBoxBackground->Checked());
    EXPECT_FALSE(s.CheckBoxBgrBlur->Checked());
    EXPECT_EQ(s.ShapeBackground->Brush().Color, Green);
    EXPECT_EQ(f.Host.Kept, 1);
    EXPECT_EQ(f.Host.Modified, 1);
    EXPECT_GT(f.Host.Redraws, 0);
    // The same colour again records nothing.
    s.TakePipetteColour(Green);
    EXPECT_EQ(f.Host.Kept, 1);
    EXPECT_EQ(f.Host.Open, 0);
}
