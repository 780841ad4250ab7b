// The clip panel's noise and sharpness block over a bare host: the records the choices write, one
// undo step per focus of a combo, per drag and per spell of typing, and the reset after a black
// GPU result.
#include "src/clipeditors/panel/FiltersSection.h"

#include "platform/vcl/SkinControls.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/foundation/Posbar.h"
#include "src/foundation/SpinEdits.h"
#include "src/media/PlayerNewFrameHook.h"
#include "tests/src/clipeditors/PanelSectionsTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Drives the noise and sharpness controls by calling their handlers, and reads the outcome from
// the host: the photo's filter records, the undo steps and the usage events. The form is built
// over the host, and Refresh fills the controls from the clip's records with FRefrData held true
// around it. A test that changes the records directly must repeat that refresh before touching a
// control. The first test needs no form and checks the record calculations alone.
class FiltersSectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Form = std::make_unique<TFormOptions>(nullptr, &Host);
        // The form owns the section; this plain pointer is valid only as long as Form is.
        Filters = dynamic_cast<TFiltersSection *>(Form->Filters.get());
        ASSERT_NE(Filters, nullptr);
        Form->ShowCategory(TOptionsCategory::Improvement);
        Form->Services().FRefrData = true;
        Filters->Refresh();
        Form->Services().FRefrData = false;
    }
    // The flag is global and outlives the form, so a check left pending would reach the next test.
    void TearDown() override { GPUFilterCheckPending = false; }
    // A choice made with the mouse while the combo has the focus.
    void Choose(TsComboBox *Box, int32_t Index)
    {
        // In the VCL, setting ItemIndex from code does not raise OnChange, so the handler is
        // called by hand.
        Box->SetItemIndex(Index);
        Box->OnChange(Box);
    }

    // Declared before Form, which points to it, so that it is destroyed after the form.
    testsupport::TPanelSectionsHost Host;
    std::unique_ptr<TFormOptions> Form;
    TFiltersSection *Filters = nullptr;
};

} // namespace

TEST(ClipFiltersTest, ChoicesAndStrengthsMakeTheRecords)
{
    struct TCase {
        int32_t SharpIndex;
        int64_t SharpPos;
        int32_t NoiseIndex;
        int64_t NoisePos;
        TSharpnessFilterType Sharp;
        float Alpha;
        int32_t Core, SharpRadius;
        TNoiseReductionFilterType Noise;
        int32_t NoiseRadius, Window;
    };
    // With the position held to 0 to 5, sharpness gets alpha = position + 1, core = position - 1
    // and radius = position; noise gets radius = position and window = 2 * radius + 1. Position 3
    // gives 4, 2 and 3, and noise position 2 gives a window of 5. In the last row 9 becomes 5 and
    // -4 becomes 0.
    const TCase Cases[] = {
        {0, 0, 0, 0, sftNone, 1, -1, 0, nftNone, 0, 1},
        {1, 3, 1, 2, sftSharpen, 4, 2, 3, nftMedian, 2, 5},
        {3, 5, 3, 5, sftMasking, 6, 4, 5, nftGaussian, 5, 11},
        // No choice counts as none; positions beyond the bar are held to it.
        {-1, 9, -1, -4, sftNone, 6, 4, 5, nftNone, 0, 1},
    };
    for (const TCase &C : Cases) {
        TUpdateVideo U;
        // A value of its own, to show that WriteRecords leaves this field alone.
        U.SharpnessFilter.Threshold = 0.5f;
        ClipFilters::WriteRecords(U, C.SharpIndex, C.SharpPos, C.NoiseIndex, C.NoisePos);
        SCOPED_TRACE(C.SharpIndex);
        EXPECT_EQ(U.SharpnessFilter.FilterType, C.Sharp);
        EXPECT_EQ(U.SharpnessFilter.alpha, C.Alpha);
        EXPECT_EQ(U.SharpnessFilter.TypeCoreConvolution, C.Core);
        EXPECT_EQ(U.SharpnessFilter.Radius, C.SharpRadius);
        EXPECT_EQ(U.SharpnessFilter.Threshold, 0.5f) << "not the block's to write";
        EXPECT_EQ(U.NoiseReductionFilter.FilterType, C.Noise);
        EXPECT_EQ(U.NoiseReductionFilter.Radius, C.NoiseRadius);
        EXPECT_EQ(U.NoiseReductionFilter.MaxWindowSize, C.Window);
    }
    // Only the processor's sharpening goes unchecked.
    EXPECT_FALSE(ClipFilters::RunsOnGpu(true, 1));
    // The first argument tells sharpness from noise, the second is the combo's index. Index 1 is
    // the processor's choice for sharpness but a GPU one for noise, and index 0 runs nothing.
    EXPECT_TRUE(ClipFilters::RunsOnGpu(true, 2));
    EXPECT_TRUE(ClipFilters::RunsOnGpu(false, 1));
    EXPECT_FALSE(ClipFilters::RunsOnGpu(false, 0));
}

TEST_F(FiltersSectionTest, ChoicesWhileTheComboHasTheFocusAreOneStep)
{
    // Entering the combo begins the span that makes one undo step; both choices below fall into
    // it.
    Filters->SharpnessBox->OnEnter(Filters->SharpnessBox);
    Choose(Filters->SharpnessBox, 2);
    EXPECT_TRUE(GPUFilterCheckPending);
    Choose(Filters->SharpnessBox, 1);
    EXPECT_FALSE(GPUFilterCheckPending) << "the processor's sharpening needs no check";
    Filters->SharpnessBox->OnExit(Filters->SharpnessBox);
    ASSERT_EQ(Host.Steps.size(), 1u);
    // The step holds the state before the first choice, not the one between the two.
    EXPECT_EQ(Host.Steps[0].SharpnessFilter.FilterType, sftNone) << "the step restores the clip before";
    EXPECT_EQ(Host.Photo.UpdateVideo.SharpnessFilter.FilterType, sftSharpen);
    EXPECT_EQ(Host.Events, std::vector<QString>{QStringLiteral(" EdSharp/SharpPhoto")});
    EXPECT_TRUE(Filters->SharpnessBar->Enabled());
    // Back to none in a new focus: a step of its own, no usage event.
    Filters->SharpnessBox->OnEnter(Filters->SharpnessBox);
    // With no filter chosen there is no strength to set, so the bar and its edit are switched off
    // below.
    Choose(Filters->SharpnessBox, 0);
    Filters->SharpnessBox->OnExit(Filters->SharpnessBox);
    EXPECT_EQ(Host.Steps.size(), 2u);
    EXPECT_EQ(Host.Events.size(), 1u);
    EXPECT_FALSE(Filters->SharpnessBar->Enabled());
    EXPECT_FALSE(Filters->SharpnessLevelEdit->Enabled());
}

TEST_F(FiltersSectionTest, ADragIsOneStepAndNoneWhenItEndsWhereItBegan)
{
    Host.Photo.UpdateVideo.NoiseReductionFilter = TNoiseReductionFilter{nftMedian, 2, 3, 30, 5};
    // The record was changed behind the panel, so the controls are refilled to bring the bar to 2,
    // where both drags begin.
    Form->Services().FRefrData = true;
    Filters->Refresh();
    Form->Services().FRefrData = false;
    TPosbar *Bar = Filters->NoiseBar;
    // The first drag goes 2, 5, 2 and the second 2, 5, 4. The first must put the clip back to 2,
    // or the second's step would restore the wrong radius.
    for (const int64_t End : {int64_t(2), int64_t(4)}) {
        Bar->OnChangePosBegin(Bar, msProgress, 2);
        Bar->SetPosition(5);
        Bar->OnChangePosMoving(Bar, msProgress, 5);
        Bar->SetPosition(End);
        Bar->OnChangePosEnd(Bar, msProgress, End);
    }
    ASSERT_EQ(Host.Steps.size(), 1u) << "the drag back to 2 left no step";
    EXPECT_EQ(Host.Steps[0].NoiseReductionFilter.Radius, 2);
    EXPECT_EQ(Host.Photo.UpdateVideo.NoiseReductionFilter.Radius, 4);
    // The window follows the radius: 2 * 4 + 1 = 9.
    EXPECT_EQ(Host.Photo.UpdateVideo.NoiseReductionFilter.MaxWindowSize, 9);
    EXPECT_EQ(Filters->NoiseLevelEdit->Value(), 4) << "the edit follows the bar";
}

TEST_F(FiltersSectionTest, TypingBackToTheStartLeavesNoStep)
{
    // The numbers 3, 1 and 2 are what position 2 writes (position + 1, position - 1, position), so
    // typing 2 again rebuilds the same record.
    Host.Photo.UpdateVideo.SharpnessFilter = TSharpnessFilter{sftSharpen, 3, 1, 2, 0.02f, 0.5f};
    Form->Services().FRefrData = true;
    Filters->Refresh();
    Form->Services().FRefrData = false;
    TsWzDecimalSpinEdit *Edit = Filters->SharpnessLevelEdit;
    struct TCase {
        std::vector<double> Typed;
        size_t Steps;
    };
    // Steps is the running total over both spells: typing 4 and then 2 ends at the start and adds
    // none, typing 3 adds the first.
    for (const TCase &C : {TCase{{4, 2}, 0}, TCase{{3}, 1}}) {
        Edit->OnEnter(Edit);
        for (const double V : C.Typed) {
            Edit->SetValue(V);
            Edit->OnChange(Edit);
        }
        Edit->OnExit(Edit);
        // Counted only after OnExit, which closes the spell of typing.
        EXPECT_EQ(Host.Steps.size(), C.Steps);
    }
    EXPECT_EQ(Filters->SharpnessBar->Position(), 3);
    EXPECT_EQ(Host.Photo.UpdateVideo.SharpnessFilter.Radius, 3);
}

TEST_F(FiltersSectionTest, ABlackGpuResultResetsOnlyTheGpuChoicesOfAShownPanel)
{
    // One choice of each sort: sharpening at index 1 runs on the processor, the noise filter on
    // the GPU, so only the second may be reset.
    Host.Photo.UpdateVideo.SharpnessFilter.FilterType = sftSharpen;
    Host.Photo.UpdateVideo.NoiseReductionFilter.FilterType = nftMedian;
    Form->Services().FRefrData = true;
    Filters->Refresh();
    Form->Services().FRefrData = false;
    // Hidden, the panel keeps its choices.
    ResetOptionsSharpnessAndNoise(Form.get());
    // Still the median filter: the call changes nothing until the form is shown.
    EXPECT_EQ(Filters->NoiseBox->ItemIndex(), 1);
    Form->Show();
    ResetOptionsSharpnessAndNoise(Form.get());
    EXPECT_EQ(Filters->SharpnessBox->ItemIndex(), 1) << "the processor's sharpening stays";
    EXPECT_EQ(Filters->NoiseBox->ItemIndex(), 0);
    EXPECT_EQ(Host.Photo.UpdateVideo.NoiseReductionFilter.FilterType, nftNone);
    EXPECT_EQ(Host.Photo.UpdateVideo.SharpnessFilter.FilterType, sftSharpen);
    EXPECT_TRUE(Host.Steps.empty()) << "without the combo's focus no step is taken";
    // Neither of the choices that remain, processor sharpening and no noise filter, runs on the
    // GPU, so there is nothing to check.
    EXPECT_FALSE(GPUFilterCheckPending);
    // A null form must be accepted; the call only has to return.
    ResetOptionsSharpnessAndNoise(nullptr);
}
