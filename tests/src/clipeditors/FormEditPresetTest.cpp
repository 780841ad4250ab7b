/*
 * Checks the fixed rules of the effect preset form, without loading an effect into it. Free
 * functions give the page and height for an effect kind, and these are compared with a table. A
 * newly built form then shows the ranges and list sizes its controls start with, which limit what
 * a stored effect can display. Last, UpdateBtns derives the state of the buttons and the strength
 * panel from the rows and the selection of the list of applied effects, so it has to run after
 * each change to that list.
 */
#include "src/clipeditors/FormEditPreset.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/SpinEdits.h"

#include <memory>

#include <gtest/gtest.h>

TEST(FormEditPreset, EachKindShowsItsPageAtItsHeight)
{
    // Index 0 alone does not identify a kind. Grey scale and channel rotation have nothing to set
    // and get height 0, while eftNone, eftFrameShiftEffect and the unknown kind 200 share page 0
    // at height 150.
    const struct {
        int32_t Kind, Index, Height;
    } cases[] = {{eftNone, 0, 150},
                 {eftGrayScaleEffect, 0, 0},
                 {eftRotateChannelEffect, 0, 0},
                 {eftBCSHEffect, 1, 150},
                 {eftHSLCorrectEffect, 2, 120},
                 {eftVignetteEffect, 4, 210},
                 {eftSepiaEffect, 5, 115},
                 {eftPixelizedEffect, 6, 150},
                 {eftNewCoolMaskEffect, 8, 145},
                 {eftLevelsEffect, 11, 350},
                 {eftPhotoNoise_Effect, 13, 80},
                 {eftNewCoolLightEffect, 15, 290},
                 {eftToningEffect, 18, 170},
                 {eftCurvesEffect, 20, 100},
                 {eftShakeEffect, 21, 110},
                 {eftVillusEffect, 22, 110},
                 {eftHorizLineEffect, 23, 125},
                 {eftVertLineEffect, 24, 110},
                 {eftFrameShiftEffect, 0, 150},
                 {200, 0, 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Kind);
        EXPECT_EQ(EffectPageOf(c.Kind).Index, c.Index);
        EXPECT_EQ(EffectPageOf(c.Kind).Height, c.Height);
    }
    // Small heights are raised to a floor of 35, while a large one loses 2: 300 gives 298.
    EXPECT_EQ(EffectPageMinHeight(20), 35);
    EXPECT_EQ(EffectPageMinHeight(300), 298);
    // Five thumbnails make three rows.
    EXPECT_EQ(VideoOverlayPageHeight(5, 60, 10, 70), 3 * 70 + 70 + 30);
}

TEST(FormEditPreset, ControlsKeepTheirRanges)
{
    auto form = std::make_unique<TFormEditPreset>(nullptr);
    // These limits go together with the loading code. The overlay speed bar, for example, spans
    // -75 to 75, exactly the span of OverlaySpeedPosition.
    const struct {
        TTrackBar *Bar;
        int32_t Min, Max;
    } bars[] = {{form->TrackBarCurrentAlpha, 0, 255},
                {form->TrackBarBrightness, -100, 100},
                {form->TrackBarContrast, -100, 100},
                {form->TrackBarSaturation, -100, 100},
                {form->TrackBarHue, -180, 180},
                {form->TrackBarLightness, -255, 255},
                {form->TrackBarVignette1, 80, 120},
                {form->TrackBarVignette2, 0, 255},
                {form->TrackBarScaleSmooth, 2, 10},
                {form->TrackBarPizelizationX, 2, 100},
                {form->TrackBarPhotoNoiseVal, 1, 255},
                {form->TrackBarSunlightMaskZoom, 100, 170},
                {form->TrackBarMaskSaturation, -100, 100},
                {form->TrackBarSecureImageNewMaskSize, 0, 100},
                {form->TrackBarSecureImageNewMaskX, 0, 100},
                {form->TrackBarSecureImageNewMaskY, 0, 100},
                {form->TrackBarShakeSpeed, 0, 10},
                {form->TrackBarVillusSpeed, 0, 10},
                {form->TrackBarVDeltaHeight, 5, 120},
                {form->TrackBarSpeedShift, 2, 50},
                {form->TrackBarSpeedVideoEff, -75, 75}};
    for (const auto &b : bars) {
        // The bar's name goes into the failure message, since the row alone would not tell which
        // control is wrong.
        SCOPED_TRACE(b.Bar->Name().toStdString());
        EXPECT_EQ(b.Bar->Min(), b.Min);
        EXPECT_EQ(b.Bar->Max(), b.Max);
        // A position past the end must be held by the bar itself: for the 80 to 120 bar, 170 comes
        // back as 120.
        b.Bar->SetPosition(b.Max + 50);
        EXPECT_EQ(b.Bar->Position(), b.Max);
    }
    EXPECT_EQ(form->WzSpinEditHLineCount->MinValue(), 1);
    EXPECT_EQ(form->WzSpinEditHLineCount->MaxValue(), 4);
    EXPECT_EQ(form->ComboBoxToningGradStyle->Items().Count(), 23);
    // The number of entries sets which stored indexes are valid. With five entries these are 0 to
    // 4, so a stored 9 has no entry to show.
    EXPECT_EQ(form->ComboBoxShakeHoriz->Items().Count(), 5);
    EXPECT_EQ(form->ListBoxNewCoolMaskEffect->Items().Count(), 3);
    // -1 stands for "no row yet", as 0 would already be the first row.
    EXPECT_EQ(form->OldSelectedIDX, -1);
}

TEST(FormEditPreset, ButtonsFollowTheListSelection)
{
    auto form = std::make_unique<TFormEditPreset>(nullptr);
    TListBox &list = *form->ListBoxApplyedEffects;
    // An empty stack: only adding is possible and no strength shows.
    form->UpdateBtns();
    EXPECT_TRUE(form->BtnAddEffect->Enabled());
    EXPECT_FALSE(form->BtnDeleteEffectApply->Enabled());
    EXPECT_FALSE(form->BtnClearEffectsApply->Enabled());
    EXPECT_FALSE(form->PanelCurrentAlpha->Visible());
    for (const char *name : {"Grey", "Sepia", "Noise"})
        list.Items().Add(QString::fromLatin1(name));
    // With three rows, the first cannot move up and the last cannot move down; only the middle one
    // can do both.
    const struct {
        int32_t Row;
        bool Up, Down;
    } rows[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.Row);
        list.SetItemIndex(r.Row);
        // The buttons are brought up to date by this call, made after the row is set and before
        // any state is read.
        form->UpdateBtns();
        EXPECT_EQ(form->BtnPresetItemUp->Enabled(), r.Up);
        EXPECT_EQ(form->BtnPresetItemDown->Enabled(), r.Down);
        // Deleting and the strength panel depend only on there being a selected row, so they hold
        // for all three positions.
        EXPECT_TRUE(form->BtnDeleteEffectApply->Enabled());
        EXPECT_TRUE(form->PanelCurrentAlpha->Visible());
    }
}
