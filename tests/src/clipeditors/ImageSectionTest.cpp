// The clip panel's image rows and automatic improvements over a bare host, and live over real
// preview players: values in force, one undo step per drag, typing or click, and the colour change
// reaching the picture on show.
#include "src/clipeditors/panel/ImageSection.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"
#include "src/clipeditors/panel/EnhanceSection.h"
#include "src/clipeditors/panel/FiltersSection.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/foundation/Languages.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/foundation/TempManager.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemServicesBinding.h"
#include "src/timeline/Frame.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ffmedia/MediaFixtures.h"
#include "tests/src/clipeditors/PanelSectionsTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{

// Calls the panel's bar, edit and box handlers directly, in the order a user's input would raise
// them, and compares three things after each: the stored values of the item, the undo steps the
// host recorded and the state of the controls. The fixture builds the form over the host in SetUp,
// so a test that changes the host's selection has to call Open again before it acts. With no clip
// selected the values land in Host.Photo. The last test replaces the bare host's preview with a
// real clip and players, then measures the shown pixels before and after a drag.
class ImageSectionTest : public ::testing::Test
{
protected:
    void SetUp() override { Open(); }
    // Builds a new form each time, so Image and Enhance are fetched again: they point into the
    // form and do not own the sections. FRefrData is true only around the two Refresh calls and is
    // false again before a test raises a handler.
    void Open()
    {
        Form = std::make_unique<TFormOptions>(nullptr, &Host);
        Image = dynamic_cast<TImageSection *>(Form->Image.get());
        Enhance = dynamic_cast<TEnhanceSection *>(Form->Enhance.get());
        ASSERT_TRUE(Image && Enhance);
        Form->ShowCategory(TOptionsCategory::Quality);
        Form->Services().FRefrData = true;
        Image->Refresh();
        Enhance->Refresh();
        Form->Services().FRefrData = false;
    }
    // One whole drag with a single move. The begin handler gets the position from before
    // SetPosition, so a target equal to the current position makes a drag that ends where it
    // began.
    void Drag(TPosbar *Bar, int64_t To)
    {
        Bar->OnChangePosBegin(Bar, msProgress, Bar->Position());
        Bar->SetPosition(To);
        Bar->OnChangePosMoving(Bar, msProgress, To);
        Bar->OnChangePosEnd(Bar, msProgress, To);
    }
    // One spell of typing: a single enter and exit around as many changes as there are values.
    // Passing {4, 45} therefore raises two changes that should share one undo step.
    void Type(TsWzDecimalSpinEdit *Edit, std::initializer_list<double> Values)
    {
        Edit->OnEnter(Edit);
        for (const double V : Values) {
            Edit->SetValue(V);
            Edit->OnChange(Edit);
        }
        Edit->OnExit(Edit);
    }

    // Declared before Form, so it is destroyed after it; the form is given this host's address.
    testsupport::TPanelSectionsHost Host;
    std::unique_ptr<TFormOptions> Form;
    TImageSection *Image = nullptr;
    TEnhanceSection *Enhance = nullptr;
};

} // namespace

TEST(ClipImageTest, ValuesInForceAndTheReset)
{
    // The arguments run with contrast second and saturation third, and without the automatic
    // improvement both come back as given.
    const ClipImage::TValues Plain = ClipImage::InForce(5, -10, 30, 7, false);
    EXPECT_EQ(Plain.Contrast, -10);
    EXPECT_EQ(Plain.Saturation, 30);
    const ClipImage::TValues Auto = ClipImage::InForce(0, 0, 0, 0, true);
    EXPECT_EQ(Auto.Contrast, 20);
    EXPECT_EQ(Auto.Saturation, 20);
    EXPECT_EQ(Auto.Brightness, 0);
    EXPECT_TRUE(ClipImage::ResetEnabled(Auto, false, false)) << "the improvement alone is something to reset";
    // With all values zero and both flags off there is nothing to reset; the next two checks raise
    // one flag at a time to show that either is enough alone.
    EXPECT_FALSE(ClipImage::ResetEnabled({}, false, false));
    EXPECT_TRUE(ClipImage::ResetEnabled({}, true, false));
    EXPECT_TRUE(ClipImage::ResetEnabled({}, false, true));
}

TEST_F(ImageSectionTest, DragsAreOneStepAndNoneWhenTheyEndWhereTheyBegan)
{
    // The fresh photo has brightness 0, so this drag begins and ends at 0.
    Drag(Image->BrightnessBarMain, 0);
    EXPECT_TRUE(Host.Steps.empty());
    Drag(Image->BrightnessBarMain, 30);
    ASSERT_EQ(Host.Steps.size(), 1u);
    // A step keeps the state from before the change: it holds 0 while the photo already holds 30.
    EXPECT_EQ(Host.Steps[0].Brightness, 0);
    EXPECT_EQ(Host.Photo.UpdateVideo.Brightness, 30);
    EXPECT_EQ(Image->EditBrightnessMain->Value(), 30) << "the edit follows the bar";
    EXPECT_TRUE(Image->MoreClearButton->Enabled());
    // Out to 80 and back to 30 in one drag: still nothing.
    TPosbar *Bar = Image->BrightnessBarMain;
    // Drag would move only once, so the handlers are raised one by one to pass through 80 on the
    // way back to 30.
    Bar->OnChangePosBegin(Bar, msProgress, 30);
    Bar->SetPosition(80);
    Bar->OnChangePosMoving(Bar, msProgress, 80);
    Bar->SetPosition(30);
    Bar->OnChangePosEnd(Bar, msProgress, 30);
    EXPECT_EQ(Host.Steps.size(), 1u);
}

TEST_F(ImageSectionTest, TypedValuesAreClampedAndTypingBackLeavesNoStep)
{
    // 5 is typed and then taken back to 0 before the edit is left, so begin and end values are
    // equal.
    Type(Image->EditContrastMain, {5, 0});
    EXPECT_TRUE(Host.Steps.empty());
    EXPECT_EQ(Host.Photo.UpdateVideo.Contrast, 0);
    // 4 then 45 in one spell of typing is one step.
    Type(Image->EditSaturationMain, {4, 45});
    EXPECT_EQ(Host.Steps.size(), 1u);
    EXPECT_EQ(Host.Photo.UpdateVideo.Saturation, 45);
    TsWzDecimalSpinEdit *Edit = Image->EditBrightnessMain;
    Edit->OnEnter(Edit);
    // 150 is beyond the range. The bar stands at 100 right after the change, while the edit's own
    // number is checked only after Return, so a half-typed value need not be rewritten under the
    // user.
    Edit->SetValue(150);
    Edit->OnChange(Edit);
    EXPECT_EQ(Image->BrightnessBarMain->Position(), 100);
    uint16_t Key = VK_RETURN;
    Edit->OnKeyDown(Edit, Key, {});
    EXPECT_EQ(Edit->Value(), 100);
    Edit->OnExit(Edit);
    EXPECT_EQ(Host.Photo.UpdateVideo.Brightness, 100);
    // One step from the saturation typing and one from this spell; Return followed by leaving the
    // edit must not record two.
    EXPECT_EQ(Host.Steps.size(), 2u);
}

TEST_F(ImageSectionTest, AutomaticImprovementAndResetAreOneStepEach)
{
    Enhance->AutoContrastAndSaturBox->SetChecked(true);
    Enhance->AutoContrastAndSaturBox->OnClick(Enhance->AutoContrastAndSaturBox);
    EXPECT_TRUE(Host.Photo.UpdateVideo.AutoContrastAndSatur);
    EXPECT_EQ(Host.Photo.UpdateVideo.Contrast, 0) << "the +20 is applied, never stored";
    // FApplied holds the values in force, here the stored 0 plus 20.
    EXPECT_EQ(Image->FApplied.Contrast, 20);
    EXPECT_TRUE(Image->MoreClearButton->Enabled());
    ASSERT_EQ(Host.Steps.size(), 1u);
    Drag(Image->HueBarMain, -40);
    Image->MoreClearButton->OnClick(Image->MoreClearButton);
    // The click, the hue drag and the reset make three. The reset clears the hue and the automatic
    // flag together in its single step.
    EXPECT_EQ(Host.Steps.size(), 3u);
    EXPECT_FALSE(Host.Photo.UpdateVideo.AutoContrastAndSatur);
    EXPECT_EQ(Host.Photo.UpdateVideo.Hue, 0);
    EXPECT_FALSE(Enhance->AutoContrastAndSaturBox->Checked());
    EXPECT_FALSE(Image->MoreClearButton->Enabled());
}

TEST_F(ImageSectionTest, StabilisationGoesThroughTheMainWindowsSwitch)
{
    TVideoItemFile Video;
    Video.TypeItem = 1;
    // Set before Open, because the form from SetUp was built with nothing selected.
    Host.Selected = &Video;
    Open();
    EXPECT_TRUE(Enhance->VideoStabFilterBox->Visible());
    // Belongs to the form, so it is set after Open has replaced the old one.
    Form->TrackingSourceImprove = QStringLiteral("TimelineTools");
    for (const bool On : {true, false}) {
        Enhance->VideoStabFilterBox->SetChecked(On);
        Enhance->VideoStabFilterBox->OnClick(Enhance->VideoStabFilterBox);
        EXPECT_EQ(Video.UpdateVideo.VideoStabFilter, On ? 1 : 0);
    }
    EXPECT_EQ(Host.Steps.size(), 2u) << "each click is a step of the switch";
    EXPECT_EQ(Host.Modified, 2);
    EXPECT_EQ(Host.Events, std::vector<QString>{QStringLiteral("EdStabilization/TimelineTools")})
        << "the usage event goes once per opening from the tools";
    // A photo has no stabilisation to switch.
    Host.Selected = nullptr;
    // The form is built again without the clip. This also takes Video out of the fixture's use
    // before the local object ends, since the fixture outlives it.
    Open();
    EXPECT_FALSE(Enhance->VideoStabFilterBox->Visible());
}

TEST_F(ImageSectionTest, EnglishTextsFromTheShippedLanguageFile)
{
    TMemIniFile Ini(testsupport::BinDir() + QStringLiteral("/Lang/English.ini"));
    // The texts come from two sections of the language file, so the same form is translated twice:
    // this pass covers the buttons and list entries, the later one the strength captions.
    TranslateComponents({Form.get()}, &Ini, QStringLiteral("VERSION250"));
    EXPECT_EQ(Image->MoreClearButton->Caption(), QStringLiteral("Reset"));
    EXPECT_EQ(Enhance->AutoLevelsBox->Caption(), QStringLiteral("Auto levels"));
    auto *Filters = dynamic_cast<TFiltersSection *>(Form->Filters.get());
    ASSERT_NE(Filters, nullptr);
    EXPECT_EQ(Filters->NoiseBox->Items()[1], QStringLiteral("Median filter"));
    EXPECT_EQ(Filters->SharpnessBox->Items()[3], QStringLiteral("Soft focus"));
    // The strength captions over the two bars.
    TranslateComponents({Form.get()}, &Ini, QStringLiteral("FormOptions"));
    for (TLabel *Level : {Filters->LabelSharpnessLevelCaption, Filters->LabelNoiseLevelCaption}) {
        ASSERT_NE(Level, nullptr);
        EXPECT_EQ(Level->Caption(), QStringLiteral("Strength"));
    }
}

// A video clip on show in real players: a contrast drag flattens the picture the preview shows once
// its seek ran, without opening the clip again.
TEST_F(ImageSectionTest, AContrastDragChangesTheShownPicture)
{
    // SDL reads this variable when its audio starts, so it has to be set before the players exist;
    // the test then needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempManagerInitialization();
    InstallVideoItemServices();
    const QString File =
        mediafixtures::Make(QStringLiteral("panel-testsrc.mp4"),
                            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("testsrc=s=640x480:r=25:d=2"), QStringLiteral("-pix_fmt"),
                             QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4")});
    if (File.isEmpty())
        GTEST_SKIP() << "no ffmpeg program for the fixtures";
    TVideoItemFile Clip;
    ASSERT_TRUE(Clip.LoadFromFileVideo(File));
    // The cut is in milliseconds and covers the whole generated two seconds.
    Clip.CutBegin = 0;
    Clip.CutEnd = 2000;
    Clip.SetID(1);
    TTimeLineModel TimeLine;
    TimeLine.AddEmptyFrame()->SetDataPointer(&Clip);
    TPlayers Players(&TimeLine);
    // Seeks in microseconds: 400000 is the same moment as the host's PositionMs of 400.
    Players.Seek(400000, true, true);
    Host.Selected = &Clip;
    Host.PlayersPtr = &Players;
    Host.PositionMs = 400;
    Open();
    // The spread of the picture's brightness on show.
    const auto Spread = [&Players] {
        TPlayerContext *C = Players.MainContext();
        TFrameRec &F = C->FFrames[size_t(C->IdxFramePlay.load())];
        // The slot stays locked while its pixels are read, so a player thread cannot change the
        // picture midway.
        TSlotLock L(F, QStringLiteral("test"));
        const TBitmap32 &B = *F.BmpOrig;
        // Starting from the opposite limits lets the first sample set both. An empty bitmap would
        // give -255 and fail the check on Before.
        int Lo = 255, Hi = 0;
        for (int Y = 0; Y < B.Height(); Y += 4)
            for (int X = 0; X < B.Width(); X += 4) {
                const TColor32 P = B.ScanLine(Y)[X];
                // The weights add up to 1000, so the result stays within 0 to 255: white gives 255
                // and pure red 255 * 299 / 1000 = 76.
                const int L =
                    int((((P >> 16) & 0xFF) * 299 + ((P >> 8) & 0xFF) * 587 + (P & 0xFF) * 114) / 1000);
                Lo = std::min(Lo, L);
                Hi = std::max(Hi, L);
            }
        return Hi - Lo;
    };
    const int Before = Spread();
    // The later check asks for less than half of this, which would mean little if the picture were
    // flat to begin with.
    ASSERT_GT(Before, 100);
    Drag(Image->ContrastBarMain, -100);
    EXPECT_EQ(Clip.UpdateVideo.Contrast, -100);
    EXPECT_EQ(Host.Steps.size(), 1u);
    // The new seek comes after the drag's handlers, so measuring before it could still find the
    // old picture.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Host.Seeks > 0; })) << "the preview is seeked again";
    // Lowest contrast leaves the brightness flat; the colours' own brightness differences remain.
    EXPECT_LT(Spread(), Before / 2);
    EXPECT_FALSE(Players.DropOlderItems()) << "the clip was not opened again";
}
