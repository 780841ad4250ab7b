// The program options window and the about box, on their own and through the window's menu.
#include "src/mainwindow/shell/MenuBarPart.h"
#include "tests/src/mainwindow/MainWindowFixture.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include "platform/gr32/Canvas.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "src/foundation/ProductInfo.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/SettingsKey.h"
#include "src/mainwindow/shell/AboutForm.h"
#include "src/mainwindow/shell/ProgramOptionsForm.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "src/tracking/TrackingAPI.h"

#include <QFontMetrics>
#include <vector>

using testsupport::MainWindowTest;
using testsupport::TFormAnswer;

// A vendor's switch can be used only if the probe found that vendor, and it is ticked only if the
// stored option is on as well.
TEST_F(MainWindowTest, HardwareSwitchesFollowWhatTheProbeFound)
{
    struct TCase {
        bool Found;
        bool Stored;
        bool Enabled;
        bool Checked;
    };
    // In the first row the option is stored as on but no hardware was found, so the box is
    // disabled and also unticked. The third row shows the reverse: found hardware enables the box
    // without ticking it.
    const TCase cases[] = {{false, true, false, false},
                           {false, false, false, false},
                           {true, false, true, false},
                           {true, true, true, true}};
    const TProgramOptions saved = ProgramOptions;
    for (const TCase &c : cases) {
        // The options are set before the form is built, because the form is checked straight after
        // construction, with no separate step to load them.
        ProgramOptions.GPU_Nvidia = ProgramOptions.GPU_Intel = ProgramOptions.GPU_Amd = c.Stored;
        TGpuVendorsFound found;
        found.Nvidia = found.Intel = found.Amd = c.Found;
        TFormProgramOptions form(nullptr, found);
        for (TCheckBox *b : {form.CheckBoxGPUNVidia, form.CheckBoxGPUIntel, form.CheckBoxGPUAmd}) {
            EXPECT_EQ(b->Enabled(), c.Enabled) << b->Name().toStdString();
            EXPECT_EQ(b->Checked(), c.Checked) << b->Name().toStdString();
        }
        EXPECT_TRUE(form.CheckBoxUseNewPanelFiles->Visible());
        EXPECT_EQ(form.ClientWidth(), 524);
        // The bar starts at 0 for a height of 180, so 900 is the position for 1080.
        EXPECT_EQ(form.TrackBarQuality->Max(), 900);
        // Each logo sits in the middle of its check box's height.
        form.CheckBoxGPUIntel->SetHeight(31);
        // Changing a child's height does not resize the form, so the handler is called directly. A
        // logo 15 high would then sit (31 - 15) / 2 = 8 below the top of its box.
        form.FormResize(&form);
        EXPECT_EQ(form.ImageGPUIntel->Top(),
                  form.CheckBoxGPUIntel->Top() + (31 - form.ImageGPUIntel->Height()) / 2);
    }
    ProgramOptions = saved;
}

TEST_F(MainWindowTest, TrackingStartsUntickedOnAFirstStartAndTickingSwitchesItOn)
{
    TMainForm &f = Make();
    {
        // A first start: the settings hold no tracking switch.
        TRegistry reg;
        ASSERT_TRUE(OpenSettingsKey(&reg));
        // Deleted after the window is made, so that nothing done while making it can put the value
        // back. The inner block also ends the registry object's life before the switch is read.
        reg.DeleteValue(QStringLiteral("TrackingDisabled"));
    }
    ASSERT_FALSE(TTrackingAPI::IsEnabledAPIInRegistry());
    // The order matters: both passes expect to find the box unticked. The second pass therefore
    // also shows that saving an unticked box kept tracking off, and only then ticks it.
    for (const bool tick : {false, true}) {
        TFormAnswer<TFormProgramOptions> answer([&](TFormProgramOptions &o) {
            EXPECT_FALSE(o.CheckBoxTracking->Checked());
            o.CheckBoxTracking->SetChecked(tick);
            o.ButtonSave->Click();
        });
        f.MenuBar().Item("MenuItemProgramOptions")->Click();
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_EQ(TTrackingAPI::IsEnabledAPIInRegistry(), tick);
    }
    // Tracking is switched off again, because the last pass left it on in the stored settings.
    TTrackingAPI::DisableAPIInRegistry();
}

TEST_F(MainWindowTest, OptionsCommandAppliesOnlyWhenAccepted)
{
    TMainForm &f = Make();
    ASSERT_TRUE(f.MenuBar().Item("MenuItemProgramOptions")->Enabled());
    const TProgramOptions saved = ProgramOptions;
    const int32_t savedHeight = MaxFrameFilterHeight;
    // Start values are fixed so that the first window has a known state: 630 corresponds to bar
    // position 630 - 180 = 450.
    MaxFrameFilterHeight = 630;
    ProgramOptions.TimelineSelectTrack = false;
    f.TimeLineControl()->FDrawVolumePointOnlySelectTrack = true;
    struct TCase {
        TModalResult Result;
        int32_t Bar;
        int32_t Height;
    };
    // The height is the bar position plus 180. Cancel with the bar at 0 keeps 630; accepting gives
    // 0 + 180 = 180, 900 + 180 = 1080 and 450 + 180 = 630. Each row starts from the state the
    // previous one left.
    const TCase cases[] = {{mrCancel, 0, 630}, {mrOk, 0, 180}, {mrOk, 900, 1080}, {mrOk, 450, 630}};
    for (const TCase &c : cases) {
        TFormAnswer<TFormProgramOptions> answer([&](TFormProgramOptions &o) {
            // The window comes filled with the current state.
            EXPECT_EQ(o.TrackBarQuality->Position(), MaxFrameFilterHeight - 180);
            // The check box says the opposite of the field: ticked means volume points are drawn
            // on every track, not only on the selected one.
            EXPECT_EQ(o.CheckBoxAlwaysDrawVolumePoint->Checked(),
                      !f.TimeLineControl()->FDrawVolumePointOnlySelectTrack);
            EXPECT_EQ(o.CheckBoxTracking->Checked(), TTrackingAPI::IsEnabledAPIInRegistry());
            o.TrackBarQuality->SetPosition(c.Bar);
            // Both boxes are flipped, not set to a fixed value, so each accepted pass makes a real
            // change and a cancelled one has something to discard.
            o.CheckBoxAlwaysDrawVolumePoint->SetChecked(!o.CheckBoxAlwaysDrawVolumePoint->Checked());
            o.CheckBoxTimelineSelectTrack->SetChecked(!o.CheckBoxTimelineSelectTrack->Checked());
            (c.Result == mrOk ? o.ButtonSave : o.ButtonCancel)->Click();
        });
        // Both values are read before the click, since the command may already have changed them
        // when it returns.
        const bool drawBefore = f.TimeLineControl()->FDrawVolumePointOnlySelectTrack;
        const bool selectBefore = ProgramOptions.TimelineSelectTrack;
        f.MenuBar().Item("MenuItemProgramOptions")->Click();
        EXPECT_EQ(answer.Shown, 1);
        EXPECT_EQ(MaxFrameFilterHeight, c.Height);
        EXPECT_EQ(f.TimeLineControl()->FDrawVolumePointOnlySelectTrack,
                  c.Result == mrOk ? !drawBefore : drawBefore);
        EXPECT_EQ(ProgramOptions.TimelineSelectTrack, c.Result == mrOk ? !selectBefore : selectBefore);
    }
    MaxFrameFilterHeight = savedHeight;
    ProgramOptions = saved;
}

TEST_F(MainWindowTest, AboutBoxShowsTheProgramAndOpensItsPages)
{
    {
        TAboutForm about(nullptr);
        EXPECT_EQ(about.TextLabel1->Caption(), ProgramName);
        EXPECT_TRUE(
            about.TextLabel3->Caption().contains(ProgramVersion + QStringLiteral(" (64-bit version)")));
        EXPECT_TRUE(about.TextLabel5->Caption().endsWith(QStringLiteral(": ") + CompanyName));
        EXPECT_EQ(Application->Title(), ProgramName);
        QStringList opened;
        // The opener is replaced by one that only records the address, so no browser starts and
        // the order of the two pages can be compared.
        about.OpenAddress = [&opened](const QString &A) { opened << A; };
        about.SiteLabel1->OnClick(about.SiteLabel1);
        about.SiteLabel2->OnClick(about.SiteLabel2);
        EXPECT_EQ(opened, (QStringList{SiteRootUrl, SupportUrl}));
    }
    TMainForm &f = Make();
    ASSERT_TRUE(f.MenuBar().Item("MenuItemHelpAbout")->Enabled());
    // The box opened from the menu is modal, so the answer that presses its close button has to be
    // in place before the click.
    TFormAnswer<TAboutForm> answer([](TAboutForm &a) { a.CloseButton->Click(); });
    f.MenuBar().Item("MenuItemHelpAbout")->Click();
    EXPECT_EQ(answer.Shown, 1);
}

TEST_F(MainWindowTest, ProgramOptionsTextsStayOffTheirControls)
{
    // All three vendors are reported as found, so the hardware group is laid out with its switches
    // enabled.
    TFormProgramOptions form(nullptr, TGpuVendorsFound{true, true, true});
    for (TPanel *group : {form.GroupBoxQuality, form.GroupBoxOther, form.GroupBoxGPU}) {
        SCOPED_TRACE(group->Name().toStdString());
        // The group's title is a label along its top, not the panel's caption across its middle.
        EXPECT_FALSE(group->ShowCaption());
        // Only visible controls are collected, since a hidden one may share its place with another
        // without harm.
        std::vector<TControl *> shown;
        for (int32_t i = 0; i < group->ControlCount(); ++i)
            if (group->Controls(i)->Visible())
                shown.push_back(group->Controls(i));
        bool titled = false;
        for (size_t i = 0; i < shown.size(); ++i) {
            const TControl &c = *shown[i];
            const TRect r = c.BoundsRect();
            EXPECT_LE(r.Right, group->Width()) << c.Name().toStdString();
            EXPECT_LE(r.Bottom, group->Height()) << c.Name().toStdString();
            if (dynamic_cast<const TLabel *>(&c)) {
                titled = titled || c.Caption() == group->Caption();
                // The text is wrapped at the label's actual width with 1000 pixels of height to
                // spare, so the result is the height the whole text needs. A width beyond the
                // label's means that a single word does not fit.
                const QRect need =
                    QFontMetrics(c.Font().ToQFont())
                        .boundingRect(QRect(0, 0, r.Width(), 1000), Qt::TextWordWrap, c.Caption());
                EXPECT_LE(need.width(), r.Width()) << c.Caption().toStdString();
                EXPECT_LE(need.height(), r.Height()) << c.Caption().toStdString();
            }
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (size_t k = i + 1; k < shown.size(); ++k) {
                const TRect o = shown[k]->BoundsRect();
                // One gap in either direction is enough, and touching edges count as apart: a
                // right edge at 100 beside a left edge at 100 does not overlap.
                const bool apart =
                    r.Right <= o.Left || o.Right <= r.Left || r.Bottom <= o.Top || o.Bottom <= r.Top;
                EXPECT_TRUE(apart) << c.Name().toStdString() << " / " << shown[k]->Name().toStdString();
            }
        }
        // At least one visible label must carry the panel's own caption, because the panel itself
        // does not draw it.
        EXPECT_TRUE(titled);
    }
}
